// The customer listing and the customer labels written to PDF, against the
// bare selection query they read. Prints the times on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL; never fails on time.
// Default 5,000 customers run in seconds; "--full" takes 100,000.

#include "db/query.h"
#include "db/schema.h"
#include "engines.h"
#include "print/page.h"
#include "print/printers.h"
#include "printing/masterlisting.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// Fills a test installation's database with made-up customers, then times two bare queries and two
// print jobs over them. Each print job reads its own rows and draws them to a PDF in a temporary
// directory. One timer is restarted before each step, so every figure stands alone and a print can
// be set against the queries above it.
void bench(TestInstallation& inst, const char* engine, int customers)
{
    Database& db = inst.db();
    QElapsedTimer t;
    t.start();
    insertMany(db, u"clienti"_s,
               {u"codcliente"_s, u"dsccliente"_s, u"indirizzo"_s, u"cap"_s, u"citta"_s, u"provincia"_s, u"agente"_s,
                u"stato"_s, u"codpagamento"_s},
               customers, [&](int i) {
                   // The names are all different and come in scattered order, because the prime
                   // 7919 divides neither 5,000 nor 100,000. With 5,000 customers, code 2 gets
                   // 002919 and code 3 gets 000838. A customer count that is a multiple of 7919
                   // would repeat one name throughout.
                   return QVariantList{i + 1, u"Cliente %1"_s.arg((i * 7919) % customers, 6, 10, QChar(u'0')),
                                       u"VIA ROMA %1"_s.arg(i % 200), u"40100"_s, u"BOLOGNA"_s, u"BO"_s, i % 20,
                                       i % 9 ? u"A"_s : u"S"_s, i % 5};
               });
    std::printf("%s: %d customers written: %.1f ms\n", engine, customers, ms(t));

    t.start();
    qint64 bare = 0;
    // Stepping through every row makes the time cover fetching them, not just starting the query.
    for (Query q = run(db, u"SELECT * FROM clienti ORDER BY dsccliente"_s); q.next();) ++bare;
    std::printf("%s: bare query by name (%lld rows): %.1f ms\n", engine, bare, ms(t));
    t.start();
    bare = 0;
    for (Query q = run(db, u"SELECT dsccliente FROM clienti WHERE "_s + caseless(u"dsccliente"_s) + u" >= "_s +
                               caseless(u":da"_s) + u" AND "_s + caseless(u"dsccliente"_s) + u" <= "_s +
                               caseless(u":a"_s) + u" ORDER BY "_s + caseless(u"dsccliente"_s),
                           {{u"da"_s, u""_s}, {u"a"_s, u"zz"_s}});
         q.next();)
        ++bare;
    std::printf("%s: bare caseless range (%lld rows): %.1f ms\n", engine, bare, ms(t));

    // Declared outside the two print blocks, so each page and its device are destroyed before the
    // directory is removed.
    QTemporaryDir dir;
    t.start();
    {
        const QList<QVariantMap> rows = clientiRows(db, OrdineClienti::Alfabetico, 0, StatoClienti::Tutti);
        auto device = Printers(dir.path()).openPdf(dir.filePath(u"prt06.pdf"_s));
        Page page(*device);
        stampaClienti(page, rows, {QDate(2026, 6, 15), u"BENCH"_s, 0, QString()});
        std::printf("%s: prt06 to PDF (%d pages): %.1f ms\n", engine, page.endDoc().pages, ms(t));
    }
    t.start();
    {
        const QList<QVariantMap> rows = etichetteRows(db, QString(), QString());
        auto device = Printers(dir.path()).openPdf(dir.filePath(u"prt07.pdf"_s));
        Page page(*device);
        stampaEtichette(page, rows);
        std::printf("%s: prt07 to PDF (%d pages): %.1f ms\n", engine, page.endDoc().pages, ms(t));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, because Qt picks its platform plugin while
    // QGuiApplication is being constructed.
    offscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    int customers = 5000;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--full") == 0) customers = 100000;
    forEachEngine("prt06/prt07", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, customers); });
    return 0;
}
