// Scan-to-line time of the counter sale (ven07) over a catalogue of
// 1,000,000 titles: a code typed into the code box and Enter, until the line
// is saved with the title's counters, the reorder proposal and the totals,
// and shown in the grid. Sales of 200 lines each; prints the median and the
// 99th percentile, on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL. It is not a test and never fails on time.
//
//   bench_ven07 [titles] [sales]   (default 1000000 titles, 5 sales of 200 lines)

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "sales/ven07.h"
#include "sales/windows.h"
#include "shell/session.h"
#include "testinstallation.h"
#include "ui/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kLinesPerSale = 200;
constexpr int kRowsPerInsert = 500;
constexpr int kPublishers = 20;

class SilentMessages final : public MessageService {
public:
    int shown = 0;
    int show(const QString& prompt, int, const QString&) override
    {
        ++shown;
        std::fprintf(stderr, "%s\n", qPrintable(prompt));
        return Msg::AnswerOk;
    }
};

QString code(int i)
{
    return QStringLiteral("97888%1").arg(i, 8, 10, QLatin1Char('0'));
}

QString publisher(int i)
{
    return QStringLiteral("EDITORE %1").arg(i % kPublishers);
}

// The catalogue in one transaction, through one prepared statement of many rows.
void fill(Database& db, int titles)
{
    static const char* columns[] = {"codart", "desart", "autore", "editore", "distrib", "ivart", "prezzo",
                                    "przpub", "sconto", "costo", "cosmp", "qgia", "valgia", "tipges"};
    const int n = int(std::size(columns));
    const auto statement = [&](int rows) {
        QStringList values;
        for (int r = 0; r < rows; ++r) {
            QStringList params;
            for (int c = 0; c < n; ++c) params.append(QStringLiteral(":%1_%2").arg(QLatin1String(columns[c])).arg(r));
            values.append(u'(' + params.join(u',') + u')');
        }
        QStringList names;
        for (const char* c : columns) names.append(QLatin1String(c));
        return QStringLiteral("INSERT INTO articoli (%1) VALUES %2").arg(names.join(u','), values.join(u','));
    };
    Transaction tx(db);
    for (int p = 0; p < kPublishers; ++p)
        insertRow(db, QStringLiteral("editori"),
                  {{QStringLiteral("codeditore"), p + 1}, {QStringLiteral("dsceditore"), publisher(p)},
                   {QStringLiteral("cogru"), p % 2}});
    Query insert(db, statement(kRowsPerInsert));
    for (int first = 0; first < titles; first += kRowsPerInsert) {
        const int rows = std::min(kRowsPerInsert, titles - first);
        std::optional<Query> tail;
        if (rows != kRowsPerInsert) tail.emplace(db, statement(rows));
        Query& q = tail ? *tail : insert;
        for (int r = 0; r < rows; ++r) {
            const int i = first + r;
            const Currency price = Currency::fromUnits(50000 + (i % 400) * 1000);
            const Currency cost = price.mulDiv(70, 100);
            const QVariant values[] = {code(i), QStringLiteral("TITOLO DI CATALOGO %1").arg(i),
                                       QStringLiteral("AUTORE %1").arg(i % 5000), publisher(i),
                                       QStringLiteral("DISTRIBUTORE"), QStringLiteral("51"),
                                       QVariant::fromValue(price), QVariant::fromValue(price.mulDiv(95, 100)), 5.0,
                                       QVariant::fromValue(cost), QVariant::fromValue(cost), 10,
                                       QVariant::fromValue(cost * 10), QStringLiteral("M")};
            for (int c = 0; c < n; ++c) q.bind(QStringLiteral("%1_%2").arg(QLatin1String(columns[c])).arg(r), values[c]);
        }
        q.exec();
    }
    tx.commit();
}

// A code typed into the box and Enter; the time until the line is shown.
double scan(Ven07* w, const QString& text)
{
    QElapsedTimer t;
    t.start();
    w->eanw->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w->eanw, &press);
    QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

double percentile(QList<double> v, double p)
{
    if (v.isEmpty()) return 0;
    std::sort(v.begin(), v.end());
    return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size()))));
}

void bench(const char* engine, int titles, int sales)
{
    qputenv("QUILLMAR_TEST_ENGINE", engine);
    const Schema schema = companySchema();
    TestInstallation inst(schema);
    if (!inst.skipReason().isEmpty()) {
        std::printf("ven07 %-10s saltato: %s\n", engine, qPrintable(inst.skipReason()));
        return;
    }
    seedCompanyDatabase(inst.db(), 1, QStringLiteral("LIBRERIA BENCH"));
    QElapsedTimer timer;
    timer.start();
    fill(inst.db(), titles);
    // A shop's catalogue has its statistics; a table just filled has none.
    inst.db().execute(QStringLiteral("ANALYZE"));
    std::printf("ven07 %-10s %d titoli generati in %.1f s\n", engine, titles, double(timer.elapsed()) / 1000);

    SilentMessages messages;
    SystemClock clock;
    Session session(inst.paths(), messages, clock, schema);
    session.setDati(inst.openAnother());
    session.cod_utente = 1;
    session.anno_contabile = qint16(clock.today().year());
    WindowRegistry registry(session, messages);
    registerSalesWindows(registry);
    auto* w = qobject_cast<Ven07*>(registry.open(QStringLiteral("ven07")));
    QCoreApplication::processEvents();

    QRandomGenerator rnd(20260316);
    QList<double> all, firstLines, lastLines;
    for (int s = 0; s < sales; ++s) {
        for (int l = 0; l < kLinesPerSale; ++l) {
            const double ms = scan(w, code(int(rnd.bounded(titles))));
            all.append(ms);
            if (l == 0) firstLines.append(ms);
            if (l == kLinesPerSale - 1) lastLines.append(ms);
        }
        if (w->righe().size() != kLinesPerSale) std::fprintf(stderr, "righe: %lld\n", qlonglong(w->righe().size()));
        scan(w, QString());   // closes the sale: the next one begins
    }
    std::printf("ven07 %-10s codice + Invio -> riga salvata e mostrata, %d vendite da %d righe:\n", engine, sales,
                kLinesPerSale);
    std::printf("  mediana %.2f ms, 99%% %.2f ms, massimo %.2f ms (%lld righe)\n", percentile(all, 0.5),
                percentile(all, 0.99), percentile(all, 1.0), qlonglong(all.size()));
    std::printf("  prima riga (numera la vendita) mediana %.2f ms; duecentesima riga mediana %.2f ms\n",
                percentile(firstLines, 0.5), percentile(lastLines, 0.5));
    if (messages.shown > 0) std::printf("  ATTENZIONE: %d messaggi durante la prova\n", messages.shown);
    registry.closeAll();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int titles = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    const int sales = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    bench("sqlite", titles, sales);
    bench("postgresql", titles, sales);
    return 0;
}
