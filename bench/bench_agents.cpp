// An agent's turnover list and commission report over the agent's invoices
// (default 1,000 of 10 lines with 5,000 title rates; "--full": 10,000 and
// 50,000), beside one bare aggregate query of the same sums. Prints the times
// on SQLite and, when QUILLMAR_TEST_PG names a server, on PostgreSQL. It
// never fails on time.

#include "agents/commissions.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "engines.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

// Invoices of agent 1 alone: fill() writes twice as many, the other half for agent 2, so that the
// selection has rows to leave out.
int gInvoices = 1000;
int gRates = 5000;
constexpr int kLines = 10;

QString title(int n)
{
    // Pads n to ten digits after 978, so codes are 13 characters long: title(42) gives
    // 9780000000042. No check digit is computed.
    return u"978%1"_s.arg(n, 10, 10, QLatin1Char('0'));
}

void fill(Database& db)
{
    run(db, u"INSERT INTO agenti (codage, dscagente) VALUES (1, 'ROSSI'), (2, 'BIANCHI')"_s);
    run(db, u"INSERT INTO listini (codlis, dsclistino) VALUES ('P1', 'UNO'), ('P2', 'DUE')"_s);
    run(db, u"INSERT INTO provvigioni (codage, codlis, dsclistino, provvi) VALUES (1, 'P1', 'UNO', 50000), "
            "(1, 'P2', 'DUE', 30000)"_s);
    // Each title takes two consecutive rows, one per price list, so 5,000 rates cover titles 0 to
    // 2,499. The invoice lines draw on titles 0 to 4,999, so half of those titles have no rate of
    // their own here.
    insertMany(db, u"provviart"_s, {u"codage"_s, u"codlis"_s, u"codart"_s, u"pro1"_s}, gRates,
               [](int i) { return QVariantList{1, i % 2 ? u"P1"_s : u"P2"_s, title(i / 2), 100000}; });
    insertMany(db, u"fatte"_s,
               {u"codutente"_s, u"anno"_s, u"numero"_s, u"codtipdoc"_s, u"tipodoc"_s, u"dataor"_s, u"dsccliente"_s,
                u"dscsede"_s, u"codlis"_s, u"agente"_s, u"totimp"_s, u"totiva"_s, u"totale"_s},
               gInvoices * 2, [](int i) {
                   // Two rows share each number and differ by document type and agent: i = 0 is
                   // number 1, F1, agent 1, and i = 1 is number 1, F2, agent 2. n % 360 keeps each
                   // date inside the selected year.
                   const int n = i / 2 + 1;
                   // 1250 is a multiple of 25, so imp / 25 leaves no remainder: n = 1 gives
                   // 1001250, then 40050 and a total of 1041300.
                   const qint64 imp = 1000000 + qint64(n % 97) * 1250;
                   return QVariantList{1, 2026, n, i % 2 ? u"F2"_s : u"F1"_s, u"FATTURA"_s, QDate(2026, 1, 1).addDays(n % 360),
                                       u"CLIENTE %1"_s.arg(n % 500), u"SEDE"_s, n % 2 ? u"P1"_s : u"P2"_s,
                                       i % 2 ? 2 : 1, imp, imp / 25, imp + imp / 25};
               });
    insertMany(db, u"fatmo"_s,
               {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"codtipdoc"_s, u"bns"_s, u"tipmov"_s, u"articoli"_s,
                u"quantita"_s, u"costof"_s, u"totrig"_s},
               gInvoices * 2 * kLines, [](int i) {
                   const int doc = i / kLines;
                   return QVariantList{1, 2026, doc / 2 + 1, doc % 2 ? u"F2"_s : u"F1"_s, i % kLines + 1,
                                       i % kLines == 0 ? u"TX"_s : u"AR"_s, title((i * 7) % (gRates)), 1 + i % 3,
                                       7125, 100000};
               });
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    QElapsedTimer t;
    t.start();
    fill(db);
    std::printf("%s: %d invoices of the agent, %d lines each, %d title rates written: %.1f ms\n", engine, gInvoices,
                kLines, gRates, ms(t));
    // Statistics as a table in use has them (freshly filled, the planner takes the tables for empty).
    db.execute(u"ANALYZE"_s);

    Agents::SelezioneFatturato s;
    s.agente = 1;
    s.codutente = 1;
    s.anno = 2026;
    t.restart();
    const Agents::Fatturato f = Agents::fatturato(db, s);
    std::printf("%s: age01 list, totals and cost (%lld rows): %.1f ms\n", engine, qlonglong(f.righe.size()), ms(t));

    t.restart();
    const Agents::Provvigioni p = Agents::calcolaProvvigioni(db, 1, f.righe);
    // The clock runs on from here, so the report's time printed below includes this part.
    const double reckon = ms(t);
    RecordingDevice rec;
    Page page(rec);
    const Agents::BoxFatturato box = Agents::boxFatturato(f);
    Agents::stampaProvvigioni(page, {{QDate(2026, 6, 15), u"DITTA"_s, {}, {}}, 1, u"ROSSI"_s, box.timpw, box.margiw},
                              f.righe, p);
    const PrintReport report = page.endDoc();
    std::printf("%s: commission report (%d pages; of which the commissions %.1f ms): %.1f ms\n", engine,
                report.pages, reckon, ms(t));

    t.restart();
    // The cost sits in its own subquery: joining the lines to the outer invoices would count each
    // invoice's totals once per line, ten times over.
    Query q = run(db,
                  u"SELECT SUM(f.totimp), SUM(f.totiva), SUM(f.totale), "
                  "(SELECT SUM(m.quantita * m.costof) FROM fatmo m JOIN fatte g ON g.codutente = m.codute "
                  "AND g.anno = m.bannoc AND g.numero = m.bnumer AND g.codtipdoc = m.codtipdoc "
                  "WHERE g.anno = :a AND g.codutente = 1 AND g.agente = 1 AND m.tipmov = 'AR') "
                  "FROM fatte f WHERE f.anno = :a AND f.codutente = 1 AND f.agente = 1"_s,
                  {{u"a"_s, 2026}});
    q.next();
    std::printf("%s: one bare aggregate of the same sums: %.1f ms\n", engine, ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before the application object, since Qt chooses its platform plugin in that
    // constructor.
    offscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    if (app.arguments().contains(u"--full"_s)) {
        gInvoices = 10000;
        gRates = 50000;
    }
    forEachEngine("bench_agents", bench);
    return 0;
}
