/*
 * Draws lists of boxed cells on a Page, and builds the document lists on top of that general
 * printer. BoxedPrinter draws a heading, places rows below it, starts a new page with a new
 * heading when one is full, and closes with the totals. Its methods share the top and bottom of
 * the current band, `stampa_y_` and `stampa_y2_`, which must be set before any cell or text is
 * drawn. The small functions at the end turn values into the texts the cells show.
 */
#include "print/boxedlist.h"

#include "print/page.h"

using namespace Qt::StringLiterals;

QString listDate(QDate d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

namespace {

// The chosen period; a missing bound is left out rather than shown as a
// date that was never chosen.
QString period(const ListHeading& h, bool eachBound, bool boundLabels)
{
    const QString gap(10, u' ');
    // Tested first, so it overrides `eachBound`: both labels print even when neither date is
    // valid.
    if (boundLabels) return u"Dal "_s + gap + listDate(h.data_dal) + gap + u"Al"_s + gap + listDate(h.data_al);
    // Without `eachBound` an upper bound alone prints nothing.
    if (!h.data_dal.isValid() && !eachBound) return QString();
    QString text;
    if (h.data_dal.isValid()) text = u"Dal "_s + gap + listDate(h.data_dal);
    // The gap only separates the two bounds; an upper bound alone starts directly with its label.
    if (h.data_al.isValid()) text += (text.isEmpty() ? QString() : gap) + u"Al"_s + gap + listDate(h.data_al);
    return text;
}

// Lives for one printing only: it keeps references to the list and heading, which must outlast it.
class BoxedPrinter {
public:
    BoxedPrinter(Page& page, const BoxedList& list, const ListHeading& heading)
        : p_(page), l_(list), h_(heading) {}

    void print(const QList<QStringList>& rows, const QList<TotalCell>& totals)
    {
        p_.setScale(l_.width, l_.height);
        ventep();
        for (const QStringList& row : rows) {
            placeRow(10);
            p_.setFontSize(8);
            p_.setBold(false);
            const int cells = l_.rowCells > 0 ? l_.rowCells : int(l_.edges.size()) - 1;
            // A row shorter than the cell count gets empty boxes, since value() returns an empty
            // text past the end. The second test keeps `rowCells` from reaching past the last
            // edge.
            for (int c = 0; c < cells && c + 1 < l_.edges.size(); ++c) cell(l_.edges[c], l_.edges[c + 1], row.value(c), l_.edges[c] + 2);
            // The break follows the row that fills the page, without looking whether another
            // comes. When the last row fills it, the totals therefore stand on a new page under
            // their own heading.
            if (++righe_pagina_ == l_.rowsPerPage) {
                p_.newPage();
                ventep();
            }
        }
        // On a page with no row yet the totals take the place of the first row.
        p_.setFontSize(10);
        p_.setBold(true);
        p_.setPenWidth(1);
        if (first_ && l_.emptyPageTotals >= 0) {
            // Measured from the top of the column heads and without placeRow(), so `firstRow`
            // plays no part here.
            stampa_y_ = headTop_ + int(l_.emptyPageTotals);
            stampa_y2_ = stampa_y_ + 20;
        } else {
            placeRow(20);
        }
        for (const TotalCell& t : totals) {
            p_.box(t.x1, stampa_y_, t.x2, stampa_y2_);
            text(t.labelX, t.label);
            text(t.valueX, t.value);
        }
    }

private:
    void placeRow(int height)
    {
        // Rows are 10 units tall and each starts 10 below the one before. With heads at 70 and
        // `firstRow` 20, rows start at 90, 100, 110; a totals band after them starts at 120, flush
        // with the last row, and ends at 140.
        stampa_y_ = first_ ? headTop_ + int(l_.firstRow) : stampa_y_ + 10;
        stampa_y2_ = stampa_y_ + height;
        first_ = false;
    }
    void text(double x, const QString& s)
    {
        if (s.isEmpty()) return;
        p_.moveTo(x, stampa_y_ + 2);
        p_.print(s);
    }
    // A cell and its text, whole inside it (smaller when long).
    void cell(double x1, double x2, const QString& s, double x)
    {
        p_.box(x1, stampa_y_, x2, stampa_y2_);
        if (s.isEmpty()) return;
        // The type shrinks for this one text only, so a long cell doesn't change the size of its
        // neighbours.
        p_.printWhole(x, stampa_y_ + 2, x2, s);
    }

    // The page heading; leaves the next row as the first of its page.
    void ventep()
    {
        righe_pagina_ = 0;
        p_.setPenWidth(3);
        if (!l_.dateInPrinterFace) p_.setFontName(u"times new roman"_s);
        if (l_.bands) l_.bands(p_, h_);
        else standardBands();

        p_.setBold(false);
        p_.setFontSize(8);
        // The heads hang from where the bands left the print position, so the last thing `bands`
        // prints decides their height on the page.
        stampa_y_ = lineY() + 5;
        stampa_y2_ = stampa_y_ + 15;
        p_.setBold(true);
        // `edges` must hold at least one entry more than `heads`: each head reads the edge on its
        // right without a test, unlike the cells of a row.
        for (int c = 0; c < l_.heads.size(); ++c) cell(l_.edges[c], l_.edges[c + 1], l_.heads[c], l_.edges[c] + 2);
        p_.setBold(false);
        p_.setPenWidth(1);
        // Kept apart from `stampa_y_`, which moves on with the rows, because the first row and the
        // totals of an empty page are both measured from here.
        headTop_ = stampa_y_;
        first_ = true;
    }

    void standardBands()
    {
        stampa_y_ = 25;
        stampa_y2_ = 45;
        p_.box(2, stampa_y_, 100, stampa_y2_);
        p_.setFontSize(10);
        p_.setBold(false);
        p_.moveTo(27, 30);
        p_.print(listDate(h_.oggi));
        p_.setFontName(u"times new roman"_s);
        p_.box(100, stampa_y_, l_.split, stampa_y2_);
        p_.setFontSize(14);
        p_.setBold(true);
        p_.moveTo(125, 30);
        p_.print(l_.title);
        p_.box(l_.split, stampa_y_, l_.right, stampa_y2_);
        p_.setFontSize(10);
        p_.moveTo(l_.split + 5, 30);
        // Printed last in its band and with a line end, because lineY() below reads the position
        // this leaves. Drawing a box after it would move that position to the box's corner.
        p_.printLine(h_.des_utente.left(25));

        stampa_y_ = lineY() + 5;
        stampa_y2_ = stampa_y_ + 20;
        p_.box(2, stampa_y_, l_.split, stampa_y2_);
        const QString when = period(h_, l_.eachBound, l_.boundLabels);
        if (!when.isEmpty()) {
            p_.moveTo(7, stampa_y_ + 5);
            p_.print(when);
        }
        p_.box(l_.split, stampa_y_, l_.right, stampa_y2_);
        p_.moveTo(l_.split + 5, stampa_y_ + 5);
        // Ends the line even when the text is empty; the column heads need that step down.
        p_.printLine(l_.besidePeriod);
        if (l_.lineAfterPeriod) p_.printLine();
    }

    int lineY() const
    {
        // At 42.6 the cut gives 42 and the nearest unit 43, which shifts everything below by one.
        return l_.truncate ? int(p_.currentY()) : wholeUnits(p_.currentY());
    }

    Page& p_;
    const BoxedList& l_;
    const ListHeading& h_;
    int stampa_y_ = 0, stampa_y2_ = 0;
    int headTop_ = 0;
    int righe_pagina_ = 0;
    bool first_ = true;
};

} // namespace

void printBoxedList(Page& page, const BoxedList& list, const ListHeading& heading, const QList<QStringList>& rows,
                    const QList<TotalCell>& totals)
{
    BoxedPrinter(page, list, heading).print(rows, totals);
}

QString listPlain(const QString& plain)
{
    QString s = plain;
    // "12.50" becomes " 12,50" and "-3.00" stays unpadded as "-3,00", so the digits of both begin
    // at the same character.
    s.replace(u'.', u',');
    return s.startsWith(u'-') ? s : QStringLiteral(" ") + s;
}

QString listAmount(const std::optional<Currency>& c)
{
    return c ? listPlain(c->toPlainText()) : QString();
}

QString listParty(const QString& name)
{
    return name.left(30).leftJustified(30, u' ');
}

void printDocumentList(Page& page, const QString& title, ListHeading heading, const QList<QStringList>& lines,
                       const DocumentListTotals& totals, const QString& head3, const QList<double>& edges)
{
    BoxedList list{title, 450, 650, 50, 300, 445,
                   {2, 40, 80, 190, 290, 330, 370, 410, 445},
                   {u"Numero"_s, u" Data "_s, head3, u"  Sede   "_s, u" Imponibile"_s, u"  Iva  "_s,
                    u" Totale "_s, u"  Tipo "_s}};
    // Replacement edges must number nine, since the list always has eight heads.
    if (!edges.isEmpty()) list.edges = edges;
    list.emptyPageTotals = 10;
    list.eachBound = true;
    static const QDate dayZero(1899, 12, 30);
    // `heading` is this function's own copy, so the caller's period stays unset.
    if (!heading.data_dal.isValid()) heading.data_dal = dayZero;
    if (!heading.data_al.isValid()) heading.data_al = dayZero;
    printBoxedList(page, list, heading, lines,
                   {{2, 70, u" Totali "_s, 4, {}, 0},
                    {70, 140, {}, 0, {}, 0},
                    {140, 240, u"Imponibile ="_s, 142, totals.timpw, 190},
                    {240, 340, u" Iva  ="_s, 242, totals.tivaw, 290},
                    {340, 445, u"Totale ="_s, 342, totals.totaw, 390}});
}
