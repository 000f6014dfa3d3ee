/*
 * Prepares the printed sales and voucher lists as rows of text and leaves the drawing to
 * printBoxedList. Each function pairs a fixed page layout with rows cut to fit their cells and a
 * totals row built from texts the caller has already formatted. The strings of a row are matched
 * to the headings by position, so layout and row must change together.
 */
#include "sales/salesprints.h"

#include "print/boxedlist.h"
#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

// Two fixed decimals and a thousands separator, unlike plainAmount, which the header and voucher
// lists use.
QString priceText(Currency amount)
{
    return amount.format(u"#,###.00");
}

} // namespace

QString plainAmount(const std::optional<Currency>& amount)
{
    // Only a missing amount leaves the cell empty; an amount of zero is still printed.
    if (!amount) return QString();
    QString s = amount->toPlainText();
    s.replace(u'.', u',');
    return s;
}

void stampaElencoVendite(Page& page, const SalesPrintHeading& heading, const QList<SalesHeaderRow>& rows,
                         const SalesHeaderTotals& totals)
{
    // Built once, at the first call. There are seven horizontal positions for six headings, since
    // each column needs both its edges. A new column takes one more position, one more heading and
    // one more string in every row.
    static const BoxedList list{u"  ELENCO VENDITE "_s, 450, 650, 50, 300, 445, {2, 40, 80, 190, 290, 330, 370},
                                {u"Numero"_s, u" Data "_s, u" Cliente  "_s, u" Imponibile "_s, u" Sconto "_s,
                                 u" Totale "_s}};
    QList<QStringList> lines;
    lines.reserve(rows.size());
    for (const SalesHeaderRow& r : rows)
        lines.append({QString::number(r.numero), listDate(r.data), r.ragsoc.left(30), plainAmount(r.imponibile),
                      plainAmount(r.totsconto), plainAmount(r.totale)});
    // Each totals cell gives its left and right edge, a label with its position, then a value with
    // its position. The cells adjoin: the first runs from 2 to 70 and the next starts at 70. That
    // second one is left empty on purpose, as spacing.
    printBoxedList(page, list, heading, lines, {{2, 70, u" Totali "_s, 4, {}, 0},
                       {70, 140, {}, 0, {}, 0},
                       {140, 240, u"Importo lordo="_s, 142, totals.contaw, 190},
                       {240, 340, u" Sconto="_s, 242, totals.timpw, 290},
                       {340, 445, u"Importo Netto="_s, 342, totals.totaw, 400}});
}

void stampaElencoAbbuoni(Page& page, const SalesPrintHeading& heading, const QList<VoucherListRow>& rows,
                         const VoucherListTotals& totals)
{
    // The heading "  Tipo " has no cell below it.
    static const BoxedList list = [] {
        BoxedList l{u"  ELENCO ORDINI "_s, 450, 650, 50, 300, 445, {2, 40, 80, 190, 290, 330, 370, 405},
                    {u"Numero"_s, u" Data "_s, u" Cliente  "_s, u"  Sede   "_s, u" Nr.Colli"_s, u" Stato "_s,
                     u"  Tipo "_s}};
        // Seven headings stand over six cells, so each row below supplies six strings.
        l.rowCells = 6;
        return l;
    }();
    QList<QStringList> lines;
    lines.reserve(rows.size());
    for (const VoucherListRow& r : rows)
        lines.append({QString::number(r.numero), listDate(r.data), r.cliente.left(30), r.sede.left(30),
                      QString::number(r.colli), plainAmount(r.totale)});
    // No period here: the second band stays empty.
    const ListHeading h{heading.oggi, heading.des_utente, QDate(), QDate()};
    // Takes h and not the caller's heading, whose period would otherwise be printed.
    printBoxedList(page, list, h, lines, {{2, 70, u" Totali "_s, 4, {}, 0},
                       {70, 140, {}, 0, {}, 0},
                       {140, 240, u"Importo lordo="_s, 142, totals.lordo, 190},
                       {240, 340, u" Sconto="_s, 242, totals.sconto, 290},
                       {340, 445, u"Importo Netto="_s, 342, totals.netto, 400}});
}

void stampaElencoRighe(Page& page, const SalesPrintHeading& heading, const QList<SoldLineRow>& rows,
                       const SoldLinesPrintTotals& totals)
{
    // The landscape layout: eleven positions for ten headings, and 35 rows to a page where the
    // portrait lists have 50.
    static const BoxedList list{u"  ELENCO VENDITE "_s, 650, 450, 35, 350, 495, {2, 30, 65, 215, 275, 395, 515, 545, 575, 595, 625},
                                {u"Numero"_s, u" Data "_s, u" Testo  "_s, u" ISBN  "_s, u" Autore   "_s,
                                 u" Editore"_s, u" Prezzo "_s, u" Prezzo "_s, u" q.tà "_s, u" Totale "_s}};
    QList<QStringList> lines;
    lines.reserve(rows.size());
    // The title is cut to 30 characters, author and publisher to 20, while the code prints whole.
    // Prices are not optional here, so a zero price is formatted like any other.
    for (const SoldLineRow& r : rows)
        lines.append({QString::number(r.numero), listDate(r.data), r.descrizione.left(30), r.codice,
                      r.autore.left(20), r.editore.left(20), priceText(r.prezzo), priceText(r.przsco),
                      QString::number(r.quantita), priceText(r.totale)});
    // The totals cells have their own edges (2, 65, 205, 325, 475, 625), which need not meet the
    // column edges above. They end at 625 like the columns, so a change in the table's width must
    // be made in both places.
    printBoxedList(page, list, heading, lines, {{2, 65, u" Totali "_s, 4, {}, 0},
                       {65, 205, u"Importo lordo="_s, 67, totals.contaw, 125},
                       {205, 325, u" Sconto="_s, 207, totals.timpw, 255},
                       {325, 475, u"Importo Netto="_s, 327, totals.totaw, 385},
                       {475, 625, u"quantità="_s, 477, totals.quantiw, 535}});
}

} // namespace Sales
