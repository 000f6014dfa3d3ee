// The accounting package's journal export (a month of invoices, credit notes
// and delivery notes among many documents) and the head office's journal
// rows, on SQLite and, when QUILLMAR_TEST_PG names a server, on PostgreSQL;
// each beside a bare SELECT of the same rows. Prints the times and never
// fails on time. Default sizes run in seconds; "--full" takes the full ones
// (5,000 invoices and 2,000 delivery notes in the month among 200,000
// documents and 50,000 customers; 500,000 journal rows).

#include "accounting/headoffice.h"
#include "accounting/journalexport.h"
#include "engines.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Whole batches of 2,000 on both engines.
struct Sizes {
    // Also the modulus that spreads documents and journal rows over the customers, so it must not
    // be 0.
    int customers = 6000;
    int invoices = 16000;    // one in thirty in the month
    int notes = 4000;        // one in twenty-five in the month
    int journal = 50000;
};

// Writes the four tables from the row index alone, so each run and each engine gets the same data.
// Customers are numbered from 1 to `n.customers`, and the documents point back to them with `i %
// n.customers + 1`.
void fill(Database& db, const Sizes& n)
{
    // Two customers in three have 0 in `codconta`; the others get their own account, 700003 for i
    // = 3. One in fifty has state S.
    insertMany(db, u"clienti"_s, {u"codcliente"_s, u"dsccliente"_s, u"indirizzo"_s, u"citta"_s, u"cap"_s, u"codconta"_s,
                                  u"codpagamento"_s, u"stato"_s},
               n.customers, [](int i) {
                   return QVariantList{i + 1, u"CLIENTE %1"_s.arg(i + 1), u"VIA %1"_s.arg(i), u"ROMA"_s, u"00100"_s,
                                       i % 3 ? 0 : 700000 + i, i % 40, i % 50 ? u"A"_s : u"S"_s};
               });
    insertMany(db, u"fatte"_s,
               {u"codutente"_s, u"anno"_s, u"numero"_s, u"codtipdoc"_s, u"tipodoc"_s, u"dataor"_s, u"cliente"_s,
                u"dsccliente"_s, u"numfa"_s, u"codpagamento"_s, u"totale"_s, u"imp01"_s, u"iva01"_s, u"imp02"_s,
                u"iva02"_s, u"spese"_s, u"ivaspe"_s},
               n.invoices, [&](int i) {
                   // The month is March 2026. An invoice outside it takes its month from `i % 12`,
                   // and the value 2, which would give March, is turned into January. Without
                   // that, far more than one in thirty would fall inside the range.
                   const bool month = i % 30 == 0;
                   // Tested before the deferred type, so i = 91, a multiple of both 7 and 13, is a
                   // credit note. Its total and taxable amounts are negative.
                   const bool credit = i % 7 == 0;
                   const qint64 sign = credit ? -1 : 1;
                   // One invoice in eleven belongs to company user 2, so the exports and SELECTs
                   // for user 1 have rows to pass over even inside the month. By default 534
                   // invoices fall in March and 48 of them are user 2's, which leaves 486.
                   return QVariantList{i % 11 == 1 ? 2 : 1, 2026, i + 1, u"  "_s,
                                       credit ? u"NCREDCLI"_s : i % 13 == 0 ? u"FATTDIFF"_s : u"FATTIMM"_s,
                                       month ? QDate(2026, 3, 1 + i % 31) : QDate(2026, 1 + (i % 12 == 2 ? 0 : i % 12), 1 + i % 28),
                                       i % n.customers + 1, u"CLIENTE %1"_s.arg(i % n.customers + 1), i + 1, i % 40,
                                       sign * qint64(1220000 + i), sign * qint64(1000000), u"22"_s,
                                       i % 2 ? sign * qint64(500000) : qint64(0), u"4"_s, qint64(50000), u"22"_s};
               });
    insertMany(db, u"bolte"_s,
               {u"codutente"_s, u"anno"_s, u"numero"_s, u"codtipdoc"_s, u"tipodoc"_s, u"dataor"_s, u"cliente"_s,
                u"dsccliente"_s, u"codpagamento"_s, u"totale"_s},
               n.notes, [&](int i) {
                   // Notes outside the month are dated from May to October, so none of them strays
                   // into March. One in nine is on consignment, in the month or out of it.
                   const bool month = i % 25 == 0;
                   return QVariantList{1, 2026, i + 1, u"  "_s, i % 9 == 0 ? u"DDTCONDEP"_s : u"DDTVEN"_s,
                                       month ? QDate(2026, 3, 1 + i % 31) : QDate(2026, 5 + i % 6, 1 + i % 28),
                                       i % n.customers + 1, u"CLIENTE %1"_s.arg(i % n.customers + 1), i % 40,
                                       qint64(610000 + i)};
               });
    insertMany(db, u"pnota"_s,
               {u"codutente"_s, u"tipoiva"_s, u"datare"_s, u"codpnota"_s, u"nriga"_s, u"sottoco"_s, u"importod"_s,
                u"importoa"_s},
               n.journal, [&](int i) {
                   // One row in five on an account that is no customer.
                   return QVariantList{1 + i % 2, u" "_s, QDate(2020, 1, 1).addDays(i % 2500), i + 1, 1,
                                       i % 5 ? i % n.customers + 1 : 9000000 + i, qint64(i % 1000) * 10000,
                                       qint64(0)};
               });
}

// Fills the tables, then times each export next to plain reads of the same tables. The reads come
// first and change nothing, so the exports find the data as `fill` left it.
void bench(TestInstallation& inst, const char* engine, const Sizes& n)
{
    Database& db = inst.db();
    QElapsedTimer t;
    t.start();
    fill(db, n);
    std::printf("%s: %d customers, %d invoices, %d delivery notes, %d journal rows written: %.1f ms\n", engine,
                n.customers, n.invoices, n.notes, n.journal, ms(t));
    // Deleted with its contents when the function returns, so the exported files do not outlive
    // the run.
    QTemporaryDir folder;

    const QDate dal(2026, 3, 1), al(2026, 3, 31);
    // Calling `start` on a running timer sets it back to zero, which is how each section below
    // begins.
    t.start();
    qint64 rows = 0;
    {
        // Both dates are inclusive, as 1 and 31 March both hold documents. `rows` runs on through
        // the second query: with the default sizes 486 invoices and 160 notes make 646.
        Query q(db, u"SELECT * FROM fatte WHERE codutente = 1 AND anno = 2026 AND dataor >= :dal AND dataor <= :al"_s);
        q.bind(u"dal"_s, dal).bind(u"al"_s, al).exec();
        while (q.next()) ++rows;
        Query b(db, u"SELECT * FROM bolte WHERE codutente = 1 AND anno = 2026 AND dataor >= :dal AND dataor <= :al"_s);
        b.bind(u"dal"_s, dal).bind(u"al"_s, al).exec();
        while (b.next()) ++rows;
    }
    std::printf("%s: bare SELECT of the month's documents: %lld rows, %.1f ms\n", engine, rows, ms(t));
    t.start();
    // Given the same user, year and dates as the two SELECTs above, so the times can be set side
    // by side.
    const Accounting::JournalExport::Outcome o =
        Accounting::JournalExport::esporta(db, Accounting::JournalExport::Request{1, 2026, dal, al, true, folder.filePath(u"fe"_s)});
    std::printf("%s: journal export: %lld invoices, %lld credit notes, %lld delivery notes, %lld lines, %lld "
                "customers: %.1f ms\n",
                engine, o.fatture, o.noteCredito, o.ddt, o.righe, o.clienti, ms(t));

    t.start();
    // Reset, since the count of documents is still in it.
    rows = 0;
    {
        // No join and no order: this is the bare cost of fetching the journal.
        Query q(db, u"SELECT codpnota, datare, sottoco, importod, importoa FROM pnota"_s);
        q.exec();
        while (q.next()) ++rows;
    }
    std::printf("%s: bare SELECT of the journal: %lld rows, %.1f ms\n", engine, rows, ms(t));
    t.start();
    rows = 0;
    {
        // The inner join drops the rows whose account is no customer: numbers from 9000000 up
        // match nothing in `clienti`, so 40000 of the default 50000 rows remain. The gap between
        // this time and the one before is the cost of join and sort, to be told apart from the
        // export's own work.
        Query q(db, u"SELECT p.codpnota, p.datare, p.sottoco, p.importod, p.importoa FROM pnota p "
                    "JOIN clienti c ON c.codcliente = p.sottoco ORDER BY p.codutente, p.datare, p.codpnota, p.nriga"_s);
        q.exec();
        while (q.next()) ++rows;
    }
    std::printf("%s: the same joined with the customers, in order: %lld rows, %.1f ms\n", engine, rows, ms(t));
    t.start();
    // Times the whole call, reading and writing together.
    const Accounting::HeadOffice::Outcome h = Accounting::HeadOffice::trx_cli(db, folder.filePath(u"kv"_s));
    std::printf("%s: head-office journal rows: %lld written: %.1f ms\n", engine, h.written, ms(t));
    t.start();
    const Accounting::HeadOffice::Outcome c = Accounting::HeadOffice::esportaClienti(db, folder.filePath(u"kv"_s));
    std::printf("%s: head-office customers: %lld written: %.1f ms\n", engine, c.written, ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Sizes n;
    // The flag is accepted in any position and other arguments are ignored. The full sizes give
    // the month its figures: 150000 / 30 = 5000 invoices and 50000 / 25 = 2000 notes.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--full") == 0) n = Sizes{50000, 150000, 50000, 500000};
    // The lambda is there to pass the sizes along, as the callback receives only the installation
    // and the engine name.
    forEachEngine("exports", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, n); });
    return 0;
}
