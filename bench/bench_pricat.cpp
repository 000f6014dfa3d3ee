// The catalogue reader over a generated file of 1,000,000 lines (or the
// number given as the first argument): reading it line by line unsplit,
// then through the import's line reader, split into fields, and with the
// fields the title writes read decoded. Prints times and rates; it is not a
// test and never fails on time.

#include "exchange/linereader.h"
#include "exchange/pricat.h"
#include "pricatgen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// The fields the title writes read.
constexpr int kRead[] = {1, 3, 5, 6, 8, 9, 10, 11, 12, 14, 15, 20, 21, 22, 23, 24, 26, 29, 30, 31, 33};

// Every line split into its fields; with `decode`, the fields the title
// writes read handed out as text, and the price read as a number.
qint64 splitAll(QFile& f, bool decode)
{
    Exchange::LineReader r(f);
    Exchange::Pricat::Line line;
    qint64 n = 0;
    while (r.next()) {
        line.split(r.line().toByteArray());
        n += line.commas();
        if (!decode) continue;
        for (int field : kRead) n += line.field(field).size();
        n += Exchange::Pricat::coverPrice(line).value.units() % 7;
    }
    return n;
}

struct Pass {
    const char* name;
    std::function<qint64(QFile&)> run;   // returns a figure that keeps the work from being optimised away
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pricat.txt"));
    CatalogueShape shape;
    shape.records = lines;
    const qint64 size = writeCatalogue(path, shape);
    std::printf("File generato: %lld righe, %.1f MB\n", lines, double(size) / 1e6);

    const QList<Pass> passes{
        {"QFile::readLine, non divise",
         [](QFile& f) {
             qint64 n = 0;
             char buffer[65536];
             while (f.readLine(buffer, sizeof buffer) > 0) ++n;
             return n;
         }},
        {"LineReader, non divise",
         [](QFile& f) {
             Exchange::LineReader r(f);
             qint64 n = 0;
             while (r.next()) n += r.line().size();
             return n;
         }},
        {"LineReader + tipo della riga",
         [](QFile& f) {
             Exchange::LineReader r(f);
             qint64 n = 0;
             while (r.next()) n += int(Exchange::Pricat::lineKind(r.line()));
             return n;
         }},
        {"LineReader + divisione in campi", [](QFile& f) { return splitAll(f, false); }},
        {"... + campi letti decodificati", [](QFile& f) { return splitAll(f, true); }},
    };
    double base = 0;
    for (const Pass& p : passes) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return 1;
        QElapsedTimer t;
        t.start();
        const qint64 figure = p.run(f);
        const double s = double(t.nsecsElapsed()) / 1e9;
        if (base == 0) base = s;
        std::printf("%-34s %8.3f s  %10.0f righe/s  %7.1f MB/s  x%.2f  (%lld)\n", p.name, s, double(lines) / s,
                    double(size) / 1e6 / s, s / base, figure);
    }
    return 0;
}
