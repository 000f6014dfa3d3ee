// Delivery notes: "Calcola Totali" over 50,000 notes of one series and year
// (the list read and summed), opening a 2,000-row note with its totals, the
// note made from an order of 2,000 lines, and "Elimina" of a 2,000-row note.
// Prints the times on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL. It is not a test and never fails on time.

#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "documents/ddt.h"
#include "documents/ddtlist.h"
#include "documents/ddtorder.h"
#include "engines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Writes everything the four timings read: `notes` headers, rows for note 1 alone, and order 9
// with its lines. Customer 2 is not written here; bench() inserts it first.
void fill(Database& db, int notes, int rows, int orderLines)
{
    Transaction tx(db);
    run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES ('DDTVEN', 'DDT vendita', 'SI', 'B1', 'B')"_s);
    // The counter is left at the last note written, so that a note made later from this series
    // does not start from a number already taken.
    run(db, u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'B1', 2026, :n)"_s, {{u"n"_s, notes}});
    run(db, u"INSERT INTO articoli (codart, desart, ivart, prezzo, qgia, tipges) VALUES ('9788804668237', 'T', '04', 100000, 0, 'M')"_s);
    Query h(db, u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, flagfa, totale) "
                "VALUES (1, 2026, :n, 'B1', 'DDTVEN', :d, 2, 'ROSSI MARIO', 'B', :t)"_s);
    // The totals run from 0 to 99 and start over: 50,000 notes hold 500 such rounds of 4,950, so
    // they add up to 2,475,000.
    for (int n = 1; n <= notes; ++n)
        h.bind(u"n"_s, n).bind(u"d"_s, QDate(2026, 6, 15)).bind(u"t"_s, Currency::fromWhole(n % 100)).exec();
    // Only note 1 gets rows. Its header total comes from the loop above and is not the sum of
    // these rows.
    Query r(db, u"INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, articoli, tipmov, quantita, colli, prezzo, "
                "totrig, bflag1, bflag2) VALUES (1, 2026, 1, 'B1', :b, '9788804668237', 'AR', 2, 0, 100000, 200000, 'V', 'B')"_s);
    for (int b = 1; b <= rows; ++b) r.bind(u"b"_s, b).exec();
    // Year 2026 and number 9 must match what bench() puts in the request, or the order would not
    // be the one meant.
    run(db, u"INSERT INTO testa (codutente, anno, numero, cliente, dsccliente, flagfa) VALUES (1, 2026, 9, 2, 'ROSSI MARIO', 'L')"_s);
    Query m(db, u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, articoli, colli, quantita, prezzo, totrig, iva, "
                "bflag1, bflag2, tipmov) VALUES (1, 2026, 9, :b, '9788804668237', 3, 20000, 100000, 200000, '04', 'V', 'O', 'AR')"_s);
    for (int b = 1; b <= orderLines; ++b) m.bind(u"b"_s, b).exec();
    tx.commit();
}

// Runs the four steps on one filled database, in an order that matters: the list is read before
// another note is made, and note 1 is opened before Elimina removes it. Each t.start() begins the
// count afresh.
void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    run(db, u"INSERT INTO clienti (codcliente, dsccliente, stato) VALUES (2, 'ROSSI MARIO', 'A')"_s);
    fill(db, 50000, 2000, 2000);
    // A fixed day, the same as the date of the notes, keeps the work independent of the day the
    // program runs.
    const FixedClock clock(QDate(2026, 6, 15));
    QElapsedTimer t;

    t.start();
    const QList<Documents::Ddt::RigaElenco> list = Documents::Ddt::elenco(db, Documents::Ddt::Selezione{1, u"B1"_s, 2026, {}, {}, 0, 0, 0, {}, 0, u" "_s});
    const Documents::Ddt::TotaliElenco tot = Documents::Ddt::totaliElenco(list);
    // The order in which arguments are evaluated is unspecified, so ms(t) may include the
    // formatting of the amount; that is one value against 50,000 notes.
    std::printf("%s: Calcola Totali, %lld notes listed and summed (%s): %.1f ms\n", engine, qint64(tot.bolle),
                qPrintable(tot.importo.format(u"#,###,##0.00")), ms(t));

    // Number 1 is the only note with rows; any other would time an empty one.
    const Documents::Ddt::RifBolla note{1, 2026, 1, u"B1"_s};
    t.start();
    const QList<QVariantMap> rows = Documents::Ddt::leggiRighe(db, note);
    const Documents::Ddt::Totali totals = Documents::Ddt::caltot(rows);
    std::printf("%s: opening a %lld-row note with its totals (%s): %.1f ms\n", engine, qint64(rows.size()),
                qPrintable(totals.netto.format(u"#,###,##0.00")), ms(t));

    // Read before the clock starts, so it is not counted in the making of the note; Elimina uses
    // it again below.
    const Documents::Ddt::TipoBolla tipo = Documents::Ddt::leggiTipo(db, u"DDTVEN"_s);
    Documents::Ddt::Elabora e;
    e.codutente = 1;
    e.anno = 2026;
    e.ordine = 9;
    e.cod_tipo_doc = u"DDTVEN"_s;
    e.tipo = tipo;
    e.trasporto.data_doc = QDate(2026, 6, 15);
    t.start();
    const Documents::Ddt::EsitoElabora out = Documents::Ddt::elabora(db, clock, e);
    std::printf("%s: note %d made from an order of 2000 lines: %.1f ms\n", engine, out.numero, ms(t));

    // Last, because it takes away the note that the opening step reads.
    t.start();
    Documents::Ddt::elimina(db, clock, note, u"B"_s, tipo);
    std::printf("%s: Elimina of a 2000-row note: %.1f ms\n", engine, ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    forEachEngine("ddt", bench);
    return 0;
}
