// The statistics runs on both engines: the turnover over 50,000 invoices
// with 500,000 lines, the purchases over 300,000 load lines, 100,000 titles;
// one keystroke of the ABC list's search over 100,000 rows; each beside one
// bare GROUP BY of the same sums.

#include "db/listquery.h"
#include "engines.h"
#include "reports/statistiche.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Loads invoices and purchase loads into an otherwise small database, then times the two
// statistics runs, each followed by a plain GROUP BY over the same tables, and finally the queries
// behind the ABC list. The steps share one database and must keep their order: the data comes
// first, and the list is opened on the key BENCH only after both runs have been given that key. A
// single timer is restarted before each step, so no figure includes the previous one.
constexpr int kTitoli = 100000;
constexpr int kFatture = 50000;
// Must stay ten times kFatture, because riempi puts ten lines on each invoice with a literal 10.
// With more lines than that, the extra ones would point to invoices that do not exist and the
// joins would lose them.
constexpr int kRigheFattura = 500000;
constexpr int kCarichi = 30000;
// Bound to kCarichi in the same way, ten lines to a load.
constexpr int kRigheCarico = 300000;

// Wraps the index at kTitoli and pads it to eight digits, giving 13 characters: codice(7) is
// 9788800000007, and codice(100007) is the same title again.
QString codice(int i) { return u"97888%1"_s.arg(i % kTitoli, 8, 10, QChar(u'0')); }

// Writes headers and lines with matching keys, all for codutente 1 and year 2026, so the joins in
// main find a header for each line.
void riempi(Database& db)
{
    insertMany(db, u"fatte"_s, {u"codutente"_s, u"anno"_s, u"numero"_s, u"codtipdoc"_s, u"dataor"_s}, kFatture,
               [](int i) { return QVariantList{1, 2026, i + 1, u"F1"_s, QDate(2026, 1, 1).addDays(i % 360)}; });
    insertMany(db, u"fatmo"_s,
               {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"codtipdoc"_s, u"bns"_s, u"articoli"_s, u"descrizione"_s,
                u"unitam"_s, u"quantita"_s, u"costof"_s, u"totrig"_s},
               kRigheFattura, [](int i) {
                   return QVariantList{1, 2026, i / 10 + 1, u"F1"_s, i % 10 + 1, codice(i * 7), u"TITOLO"_s, u"PZ"_s,
                                       1 + i % 5, 50000 + i % 1000, 100000 + i % 3333};
               });
    insertMany(db, u"testaof"_s, {u"codutente"_s, u"anno"_s, u"numero"_s, u"dataor"_s}, kCarichi,
               [](int i) { return QVariantList{1, 2026, i + 1, QDate(2026, 1, 1).addDays(i % 360)}; });
    insertMany(db, u"ordinif"_s,
               {u"codutente"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"descrizione"_s, u"unitam"_s,
                u"quantita"_s, u"costof"_s, u"totrig"_s, u"iva"_s, u"annobo"_s},
               kRigheCarico, [](int i) {
                   // The step of 3 also reaches every title, so 300000 lines make three to a
                   // title.
                   return QVariantList{1, 2026, i / 10 + 1, i % 10 + 1, codice(i * 3), u"TITOLO"_s, u"PZ"_s,
                                       double(1 + i % 4), 40000 + i % 777, 60000 + i % 2222, u"04"_s, 0};
               });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    forEachEngine("statistiche", [](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        QElapsedTimer t;
        t.start();
        riempi(db);
        std::printf("statistiche %-10s dati: %.0f ms\n", engine, ms(t));

        t.restart();
        // The braces fill the selection by position, so a change in the order of its fields would
        // change what these values mean without a word from the compiler where the types still
        // fit.
        const auto f = Reports::Statistiche::fatturato(db, {1, u"BENCH"_s, QString(), QString(), u" "_s});
        std::printf("statistiche %-10s fatturato (%d fatture, %d righe): %d titoli in %.0f ms\n", engine, kFatture,
                    kRigheFattura, f.titoli, ms(t));
        t.restart();
        int gruppi = 0;
        // The join also compares codtipdoc, which both tables carry as F1. Reading the result to
        // its end counts the groups and brings the fetching of all the rows into the measured
        // time.
        Query g = run(db, u"SELECT m.articoli, SUM(m.quantita), SUM(m.totrig), SUM(m.costof * m.quantita) FROM fatte h "
                          "JOIN fatmo m ON m.codute = h.codutente AND m.bannoc = h.anno AND m.bnumer = h.numero "
                          "AND m.codtipdoc = h.codtipdoc WHERE h.codutente = 1 GROUP BY m.articoli"_s);
        while (g.next()) ++gruppi;
        std::printf("statistiche %-10s   GROUP BY nudo delle stesse somme: %d titoli in %.0f ms\n", engine, gruppi, ms(t));

        t.restart();
        const auto a = Reports::Statistiche::acquisti(db, {1, u"BENCH"_s, QString(), QString(), QString(), QString()});
        std::printf("statistiche %-10s acquisti (%d carichi, %d righe): %d titoli in %.0f ms\n", engine, kCarichi,
                    kRigheCarico, a.titoli, ms(t));
        t.restart();
        gruppi = 0;
        // The load tables are joined without a document type, on codutente, year and number alone.
        Query h = run(db, u"SELECT m.articoli, SUM(m.quantita), SUM(m.totrig), SUM(m.costof * m.quantita) FROM testaof h "
                          "JOIN ordinif m ON m.codutente = h.codutente AND m.bannoc = h.anno AND m.bnumer = h.numero "
                          "WHERE h.codutente = 1 GROUP BY m.articoli"_s);
        while (h.next()) ++gruppi;
        std::printf("statistiche %-10s   GROUP BY nudo delle stesse somme: %d titoli in %.0f ms\n", engine, gruppi, ms(t));

        // The ABC list: its load (the first page and the totals) and one keystroke of the description search.
        ListModel model;
        t.restart();
        const auto q = Reports::Statistiche::queryAbc(u"BENCH"_s, u"V"_s);
        // The model is reused by the searches below, and each setQuery replaces the list before
        // it.
        model.setQuery(db, q.sql, q.valori, 200);
        const auto tot = Reports::Statistiche::caltot(db, u"BENCH"_s);
        std::printf("statistiche %-10s sta12 apertura su %d righe (totali %s / %s): %.0f ms\n", engine, a.titoli,
                    qPrintable(tot.totcow), qPrintable(tot.totscw), ms(t));
        // Two successive keys, as typed. The generated lines are all described TITOLO, so the
        // second letter does not narrow the match among them.
        for (const QString& testo : {u"T"_s, u"TI"_s}) {
            t.restart();
            const auto r = Reports::Statistiche::queryRicerca(u"BENCH"_s, u"desart"_s, testo);
            model.setQuery(db, r.sql, r.valori, 200);
            std::printf("statistiche %-10s sta12 tasto \"%s\": %d righe mostrate in %.1f ms\n", engine,
                        qPrintable(testo), model.rowCount(), ms(t));
        }
        t.restart();
        // Ten of the thirteen characters of a code: after 97888 come 00050, the start of the codes
        // of titles 50000 to 50999. Unlike the description, this text separates a thousand titles
        // from the rest.
        const auto c = Reports::Statistiche::queryRicerca(u"BENCH"_s, u"codart"_s, u"9788800050"_s);
        model.setQuery(db, c.sql, c.valori, 200);
        std::printf("statistiche %-10s sta12 tasto per codice: %d righe mostrate in %.1f ms\n", engine,
                    model.rowCount(), ms(t));
    });
    return 0;
}
