// Invoices: the totals of a 2,000-line invoice, computed from its stored
// lines with the VAT summary (as opening shows them) and written to the
// header (as `cal` stores them); then the deletion of that invoice, its
// lines made from the lines of 20 delivery notes of 100 lines (one of them
// on consignment), which get them back. Prints the times on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL. It never fails on time.

#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "documents/fattura.h"
#include "engines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Builds one long invoice whose lines each point back to a delivery note line, then times its
// totals, shown and stored, and its deletion. `fill` writes both sides of that link and they must
// agree, because the deletion works on the notes that the invoice lines name. The document types
// and the article are inserted only after the totals, just before the deletion that reads the
// type.
constexpr int kFirstNote = 7;
// Shared by the links on the invoice lines and by the loop that writes the notes; both must use
// the same value.
constexpr int kNoteLines = 100;

void fill(Database& db, int rows)
{
    Transaction tx(db);
    run(db, u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, fl1ts) "
            "VALUES (1, 2026, 1, 'FA', 'FATTIMM', '2026-06-15', 2, 'ROSSI MARIO', 'F')"_s);
    // Each line is 2 pieces at 101250, hence the 202500 bound as its total.
    Query r(db, u"INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, articoli, tipmov, quantita, colli, prezzo, "
                "sconto, totrig, iva, bflag1, annobo, numbo, codtipdocbo, bnsbo) VALUES (1, 2026, 1, 'FA', :b, "
                "'9788804668237', 'AR', 2, 2, 101250, :s, :t, :i, :k, 2026, :n, 'B1', :bo)"_s);
    // The four VAT codes rotate with the line number, so the summary has several rates to group:
    // 500 lines each for 2000 rows.
    const char* codes[] = {"04", "22", "10", "05"};
    for (int b = 1; b <= rows; ++b)
        r.bind(u"b"_s, b)
            .bind(u"s"_s, double(b % 3) * 5)
            .bind(u"t"_s, Currency::fromUnits(202500))
            .bind(u"i"_s, QString::fromLatin1(codes[b % 4]))
            .bind(u"k"_s, b % 50 == 0 ? u"O"_s : u"V"_s)
            .bind(u"n"_s, kFirstNote + (b - 1) / kNoteLines)
            .bind(u"bo"_s, (b - 1) % kNoteLines + 1)
            .exec();
    Query h(db, u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, flagfa, cliente) "
                "VALUES (1, 2026, :n, 'B1', :t, 'F', 2)"_s);
    Query n(db, u"INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, articoli, quantita, bflag2) "
                "VALUES (1, 2026, :n, 'B1', :b, '9788804668237', 2, 'F')"_s);
    // The division rounds up, so a last, partly used note is still written: 2000 rows give 20
    // notes, 2050 would give 21, each with its full 100 lines.
    for (int note = kFirstNote; note < kFirstNote + (rows + kNoteLines - 1) / kNoteLines; ++note) {
        // Only the first note is on consignment, so the deletion meets both kinds.
        h.bind(u"n"_s, note).bind(u"t"_s, note == kFirstNote ? u"DDTCONDEP"_s : u"DDTVEN"_s).exec();
        for (int b = 1; b <= kNoteLines; ++b) n.bind(u"n"_s, note).bind(u"b"_s, b).exec();
    }
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    fill(db, 2000);
    // The key of the one invoice that `fill` writes.
    const Documents::Fatture::RifFattura rif{1, 2026, 1, u"FA"_s};
    QElapsedTimer t;
    t.start();
    Documents::Fatture::EsitoTotali shown = Documents::Fatture::caltot(db, rif, u"2"_s, u"22"_s, false);
    std::printf("%s: totals of a 2000-line invoice shown (%s): %.1f ms\n", engine,
                qPrintable(shown.totali.totale.format(u"#,###,##0.00")), ms(t));
    t.start();
    // The same call as before except for the last argument, so the difference between the two
    // times is the cost of storing.
    Documents::Fatture::EsitoTotali stored = Documents::Fatture::caltot(db, rif, u"2"_s, u"22"_s, true);
    std::printf("%s: totals of a 2000-line invoice stored (%s): %.1f ms\n", engine,
                qPrintable(stored.totali.totale.format(u"#,###,##0.00")), ms(t));
    run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES ('FATTIMM', 'Fattura', 'SI', 'FA', 'V'), "
            "('DDTVEN', 'DDT vendita', 'SI', 'B1', 'B'), ('DDTCONDEP', 'DDT conto deposito', 'NO', 'B1', 'B')"_s);
    run(db, u"UPDATE tipodoc SET conto_dep = 'SI' WHERE coddoc = 'DDTCONDEP'"_s);
    // The one article that all the invoice and note lines carry.
    run(db, u"INSERT INTO articoli (codart, desart, ivart, prezzo, qgia, tipges) VALUES ('9788804668237', 'T', '04', "
            "100000, 0, 'M')"_s);
    // Fixed to the invoice's own date, so the outcome does not depend on the day of the run.
    const FixedClock clock(QDate(2026, 6, 15));
    t.start();
    Documents::Fatture::elimina(db, clock, rif, Documents::Fatture::leggiTipo(db, u"FATTIMM"_s));
    // Read before the count below, which would otherwise be added to the deletion time.
    const double deleted = ms(t);
    // `fill` wrote these lines with F, so those now at B are the ones the deletion gave back.
    const qint64 open = scalar(db, u"SELECT COUNT(*) FROM bolmo WHERE bflag2 = 'B'"_s).toLongLong();
    std::printf("%s: deleting a 2000-line invoice made from 20 delivery notes (%lld lines given back): %.1f ms\n",
                engine, open, deleted);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    forEachEngine("fat02", bench);
    return 0;
}
