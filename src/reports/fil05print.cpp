/*
 * Reads the gathered sales back in order and prints them as a listing broken by title and
 * customer. The printing makes one pass over the rows, adding up copies and value, and writes a
 * customer's line only once the next row shows that the customer or title has changed. It
 * therefore depends on the sort order of the query, and the last group is written after the loop.
 */
#include "reports/fil05print.h"

#include "common/titlecode.h"
#include "db/query.h"
#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Reports::VenditeTitolo {

namespace {

const QString kQuantita = u"###,###,##0"_s;
const QString kPrezzo = u"###,##0.00"_s;
const QString kSconto = u"##0.00"_s;
const QString kValore = u"###,###,##0.00"_s;
// Lowest position, on a page 650 units high, at which printing goes on; from here a new page is
// started.
constexpr int kFondoPagina = 620;

struct Cella {
    int larghezza;
    QString testo;
};

// Heading boxes from left to right, starting at x = 10: the widths add up to 430, so the last one
// ends at 440. The body prints at fixed positions of its own, so a changed width must be matched
// in stampa.
const QList<Cella>& celle()
{
    static const QList<Cella> c{{70, u"C o d i c e"_s}, {200, u"Descrizione"_s}, {40, u"Qua.tà"_s},
                                {40, u"Prz_Cop "_s},    {40, u"Sconto"_s},      {40, u"Vendita"_s}};
    return c;
}

void at(Page& page, double x, double y, const QString& testo)
{
    page.moveTo(x, y);
    page.print(testo);
}

} // namespace

QList<RigaListino> righeListino(Database& db, const QString& postazione)
{
    QList<RigaListino> out;
    Query q = run(db,
                  u"SELECT codart, desart, cliente, dsccliente, qua, valven, przven, ricarica FROM stati01 "
                  "WHERE postazione = :p ORDER BY desart, codart, cliente"_s,
                  {{u"p"_s, postazione}});
    // The fields are filled by position, and several neighbours share a type, so a swapped pair
    // would still compile.
    while (q.next())
        out.append(RigaListino{TitleCode::of(q.text(u"codart"_s)).trimmed, q.text(u"desart"_s),
                               q.text(u"dsccliente"_s), q.integer(u"cliente"_s), q.currency(u"qua"_s),
                               q.currency(u"valven"_s), q.currency(u"przven"_s), q.currency(u"ricarica"_s)});
    return out;
}

int testap(Page& page, QDate oggi, const QString& data1, const QString& data2)
{
    page.moveTo(10, 20);
    page.setFontSize(10);
    page.setBold(false);
    page.print(oggi.toString(u"dd/MM/yyyy"_s));
    page.setFontName(u"courier new"_s);
    page.setFontSize(14);
    page.setBold(true);
    page.printAtColumn(10, kTitoloListino, true);
    page.setFontSize(10);
    page.printAtColumn(40, u"Dal "_s + data1 + u" Al  "_s + data2, true);
    page.setBold(false);
    page.printLine();
    page.setCurrentX(10);
    page.setFontSize(8);
    int y = wholeUnits(page.currentY());
    page.setPenWidth(3);
    int x = 10;
    // Taken before y moves down by 5, so the boxes are 15 high: from y = 60 they span 65 to 80.
    const int y2 = y + 20;
    y += 5;
    page.setBold(true);
    for (const Cella& c : celle()) {
        const int x2 = x + c.larghezza;
        page.box(x, y, x2, y2);
        at(page, x + 2, y + 2, c.testo);
        x = x2;
    }
    // Leaves the cursor a line below the boxes; stampa takes its first y from there, and on later
    // pages from the returned edge.
    page.setCurrentY(y2);
    page.printLine();
    page.setBold(false);
    page.setPenWidth(1);
    return y2;
}

void stampa(Page& page, const QList<RigaListino>& righe, QDate oggi, const QString& data1, const QString& data2)
{
    page.setScale(450, 650);
    testap(page, oggi, data1, data2);
    int y = wholeUnits(page.currentY());
    // Tests the page's own position, not y, and resets y after a break, so callers add their next
    // step to y after calling it.
    const auto controllo = [&] {
        if (page.currentY() < kFondoPagina) return;
        page.newPage();
        y = testap(page, oggi, data1, data2);
    };

    const RigaListino* prec = nullptr;
    Currency cq, cv, tq, tv;
    // Prints the customer just finished, so prec must not be null. Copies and value are sums,
    // price and discount those of the last row: rows of 3 and 2 copies print 5 with the second
    // row's price.
    const auto rigaCliente = [&] {
        y += 10;
        at(page, 60, y, QString::number(prec->cliente));
        at(page, 100, y, prec->dsccliente.left(45).leftJustified(45, u' '));
        at(page, 300, y, cq.format(kQuantita));
        at(page, 340, y, prec->przven.format(kPrezzo));
        at(page, 370, y, prec->ricarica.format(kSconto));
        at(page, 410, y, cv.format(kValore));
        cq = cv = Currency();
    };
    const auto chiudiTitolo = [&](int fine) {
        y += 10;
        page.line(10, y, fine, y);
        controllo();
        y += 5;
        at(page, 100, y, kTotaliArticolo);
        at(page, 300, y, tq.format(kQuantita));
        at(page, 410, y, tv.format(kValore));
        controllo();
    };
    for (const RigaListino& r : righe) {
        // One break: a title is its description and its code; a title
        // change always closes the customer, whatever its quantity.
        const bool titolo = !prec || r.desart != prec->desart || r.codart != prec->codart;
        // The finished group must be written before prec and the sums take in the new row, and the
        // customer's line before the title's totals.
        if (prec && (titolo || r.cliente != prec->cliente)) rigaCliente();
        if (titolo) {
            if (prec) chiudiTitolo(440);
            y += 10;
            page.setBold(true);
            at(page, 10, y, r.codart);
            at(page, 70, y, r.desart);
            page.setBold(false);
            tq = tv = Currency();
        }
        prec = &r;
        cq += r.qua;
        cv += r.valven;
        tq += r.qua;
        tv += r.valven;
        controllo();
    }
    // With no rows the page carries its header alone; otherwise the last customer and title are
    // still pending and are written now.
    if (!prec) return;
    rigaCliente();
    chiudiTitolo(450);
}

} // namespace Reports::VenditeTitolo
