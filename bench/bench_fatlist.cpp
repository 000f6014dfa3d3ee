// The invoice list over a year of 30,000 invoices (and as many of the year
// before, which the list must pass over): opening it, "Calcola" (the whole
// selection read and totalled), a page of 22, and the printed listing of
// the whole selection recorded. Prints the times on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL. It never fails on time.

#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"
#include "documents/fatlist.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "engines.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Writes two years of invoices and times the invoice list over the second one: opening, full read
// with totals, a page from the middle, a sort by date, and the printed listing. `fill` has to run
// first, and one selection is shared by all the reads. The rows and totals of the full read are
// kept for the listing at the end, which therefore measures layout alone and no database work.
constexpr int kInvoices = 30000;

// Numbers run from 1 to `kInvoices` in each year, so the two years differ only in `anno` and the
// date.
void fill(Database& db)
{
    // One transaction around all 60000 inserts; a commit for each row would make the filling far
    // slower.
    Transaction tx(db);
    // Prepared once and bound again for each row. Values are bound by name, so their order below
    // need not follow the statement.
    Query q(db, u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, "
                "dscsede, totimp, totiva, totale, gxml) VALUES (1, :a, :n, 'FA', :tipo, :d, :c, :dc, :ds, :i, :v, "
                ":t, ' ')"_s);
    for (const qint16 anno : {qint16(2025), qint16(2026)})
        for (int n = 1; n <= kInvoices; ++n) {
            // Amounts repeat every 997 invoices: n = 997 gives 100000 units, with VAT of 4000 and
            // a total of 104000.
            const Currency imponibile = Currency::fromUnits(100000 + qint64(n % 997) * 1250);
            const Currency iva = imponibile.percent(4).rounded(2);
            // The date grows with the number and stays inside the year: n = 1 adds 0 days and n =
            // 30000 adds 364, which is 31 December. Dividing by `kInvoices + 1` keeps the last one
            // from reaching 365.
            q.bind(u"a"_s, anno)
                .bind(u"tipo"_s, fixedText(u"FATTIMM"_s, 13))
                .bind(u"n"_s, n)
                .bind(u"d"_s, QDate(anno, 1, 1).addDays(n * 365 / (kInvoices + 1)))
                .bind(u"c"_s, 1 + n % 500)
                .bind(u"dc"_s, u"CLIENTE %1"_s.arg(1 + n % 500))
                .bind(u"ds"_s, n % 3 == 0 ? u"SEDE %1"_s.arg(n % 7) : QString())
                .bind(u"i"_s, imponibile)
                .bind(u"v"_s, iva)
                .bind(u"t"_s, imponibile + iva)
                .exec();
        }
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    QElapsedTimer t;
    t.start();
    fill(db);
    std::printf("%s: %d invoices in each of two years written: %.1f ms\n", engine, kInvoices, ms(t));

    Documents::Fatture::SelezioneElenco s;
    s.codutente = 1;
    // Half of the rows in the table are from 2025 and must not show up in the counts printed
    // below.
    s.anno = 2026;
    s.serie = u"FA"_s;
    s.tipo = u"FATTIMM"_s;
    t.start();
    const Documents::Fatture::ElencoIniziale opened = Documents::Fatture::elencoIniziale(db, s);
    std::printf("%s: list opened (%lld rows shown from %d): %.1f ms\n", engine, qint64(opened.righe.size()),
                opened.daNumero, ms(t));

    t.start();
    const QList<Documents::Fatture::RigaElencoFattura> all = Documents::Fatture::elencoFatture(db, s);
    // Adds up the rows already in memory, without another query.
    const Documents::Fatture::TotaliFatture tot = Documents::Fatture::totaliFatture(all);
    std::printf("%s: Calcola over %lld invoices (totale %s): %.1f ms\n", engine, qint64(all.size()),
                qPrintable(tot.totale.format(u"###,##0.00")), ms(t));

    t.start();
    // Same selection and default order, but starting from number 15000, to show what a page costs
    // far from the start.
    const QList<Documents::Fatture::RigaElencoFattura> page = Documents::Fatture::elencoFatture(db, s, {}, 15000);
    std::printf("%s: a page from number 15000 (%lld rows): %.1f ms\n", engine, qint64(page.size()), ms(t));

    t.start();
    const QList<Documents::Fatture::RigaElencoFattura> byDate =
        Documents::Fatture::elencoFatture(db, s, Documents::Fatture::Ordine{Documents::Fatture::CampoOrdine::Data, true});
    std::printf("%s: sorted by date, descending (%lld rows): %.1f ms\n", engine, qint64(byDate.size()), ms(t));

    t.start();
    // Declared before the page that draws on it, so it is destroyed after it.
    RecordingDevice rec;
    Page listing(rec);
    Documents::Fatture::stampaElencoFatture(listing, ListHeading{QDate(2026, 12, 31), u"BENCH"_s, QDate(), QDate()}, all,
                                 tot.imponibile.format(u"#,###,###0.00"), tot.iva.format(u"#,###,###0.00"),
                                 tot.totale.format(u"###,##0.00"));
    // Closing the document belongs to the timing, and its report supplies the page count.
    const PrintReport report = listing.endDoc();
    std::printf("%s: listing of the whole selection recorded (%d pages): %.1f ms\n", engine, report.pages, ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    // The listing measures its texts: fonts want a GUI application, no display.
    offscreenUnlessAsked();
    // Qt picks its platform plugin while this object is built, so the offscreen choice above has
    // to come first.
    QGuiApplication app(argc, argv);
    forEachEngine("fat01", bench);
    return 0;
}
