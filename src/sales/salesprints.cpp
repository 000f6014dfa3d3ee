#include "sales/salesprints.h"

#include "print/page.h"

using namespace Qt::StringLiterals;

namespace {

// A totals cell: its label and value, each at its own x.
struct TotalCell {
    double x1, x2;
    QString label;
    double labelX;
    QString value;
    double valueX;
};

// The shape of one printed list.
struct BoxedList {
    double width, height;
    int rowsPerPage;
    double split;            // where the title and period cells end
    double right;            // right edge of the heading bands
    QList<double> edges;     // column edges, shared by heads and rows
    QStringList heads;
};

QString shortDate(QDate d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// The chosen period; a missing upper bound is left out rather than shown
// as a date that was never chosen.
QString period(const SalesPrintHeading& h)
{
    if (!h.data_dal.isValid()) return QString();
    const QString gap(10, u' ');
    QString text = u"Dal "_s + gap + shortDate(h.data_dal);
    if (h.data_al.isValid()) text += gap + u"Al"_s + gap + shortDate(h.data_al);
    return text;
}

class BoxedPrinter {
public:
    BoxedPrinter(Page& page, const BoxedList& list, const SalesPrintHeading& heading)
        : p_(page), l_(list), h_(heading) {}

    void print(const QList<QStringList>& rows, const QList<TotalCell>& totals)
    {
        p_.setScale(l_.width, l_.height);
        ventep();
        for (const QStringList& row : rows) {
            placeRow(10);
            p_.setFontSize(8);
            p_.setBold(false);
            for (int c = 0; c + 1 < l_.edges.size(); ++c) cell(l_.edges[c], l_.edges[c + 1], row.value(c), l_.edges[c] + 2);
            if (++righe_pagina_ == l_.rowsPerPage) {
                p_.newPage();
                ventep();
            }
        }
        // On a page with no row yet the totals take the place of the first row.
        p_.setFontSize(10);
        p_.setBold(true);
        p_.setPenWidth(1);
        placeRow(20);
        for (const TotalCell& t : totals) {
            p_.box(t.x1, stampa_y_, t.x2, stampa_y2_);
            text(t.labelX, t.label);
            text(t.valueX, t.value);
        }
    }

private:
    void placeRow(int height)
    {
        stampa_y_ = first_ ? headTop_ + 20 : stampa_y_ + 10;
        stampa_y2_ = stampa_y_ + height;
        first_ = false;
    }
    void text(double x, const QString& s)
    {
        if (s.isEmpty()) return;
        p_.moveTo(x, stampa_y_ + 2);
        p_.print(s);
    }
    void cell(double x1, double x2, const QString& s, double x)
    {
        p_.box(x1, stampa_y_, x2, stampa_y2_);
        text(x, s);
    }

    // The page heading; leaves the next row as the first of its page.
    void ventep()
    {
        righe_pagina_ = 0;
        p_.setPenWidth(3);
        p_.setFontName(u"times new roman"_s);
        stampa_y_ = 25;
        stampa_y2_ = 45;
        p_.box(2, stampa_y_, 100, stampa_y2_);
        p_.setFontSize(10);
        p_.setBold(false);
        p_.moveTo(27, 30);
        p_.print(shortDate(h_.oggi));
        p_.box(100, stampa_y_, l_.split, stampa_y2_);
        p_.setFontSize(14);
        p_.setBold(true);
        p_.moveTo(125, 30);
        p_.print(u"  ELENCO VENDITE "_s);
        p_.box(l_.split, stampa_y_, l_.right, stampa_y2_);
        p_.setFontSize(10);
        p_.moveTo(l_.split + 5, 30);
        p_.printLine(h_.des_utente.left(25));

        stampa_y_ = wholeUnits(p_.currentY()) + 5;
        stampa_y2_ = stampa_y_ + 20;
        p_.box(2, stampa_y_, l_.split, stampa_y2_);
        const QString when = period(h_);
        if (!when.isEmpty()) {
            p_.moveTo(7, stampa_y_ + 5);
            p_.print(when);
        }
        p_.box(l_.split, stampa_y_, l_.right, stampa_y2_);
        p_.moveTo(l_.split + 5, stampa_y_ + 5);
        p_.printLine();

        p_.setBold(false);
        p_.setFontSize(8);
        stampa_y_ = wholeUnits(p_.currentY()) + 5;
        stampa_y2_ = stampa_y_ + 15;
        p_.setBold(true);
        for (int c = 0; c < l_.heads.size(); ++c) cell(l_.edges[c], l_.edges[c + 1], l_.heads[c], l_.edges[c] + 2);
        p_.setBold(false);
        p_.setPenWidth(1);
        headTop_ = stampa_y_;
        first_ = true;
    }

    Page& p_;
    const BoxedList& l_;
    const SalesPrintHeading& h_;
    int stampa_y_ = 0, stampa_y2_ = 0;
    int headTop_ = 0;
    int righe_pagina_ = 0;
    bool first_ = true;
};

QString priceText(Currency amount)
{
    return amount.format(u"#,###.00");
}

} // namespace

QString plainAmount(const std::optional<Currency>& amount)
{
    if (!amount) return QString();
    QString s = amount->toPlainText();
    s.replace(u'.', u',');
    return s;
}

void stampaElencoVendite(Page& page, const SalesPrintHeading& heading, const QList<SalesHeaderRow>& rows,
                         const SalesHeaderTotals& totals)
{
    static const BoxedList list{450, 650, 50, 300, 445, {2, 40, 80, 190, 290, 330, 370},
                                {u"Numero"_s, u" Data "_s, u" Cliente  "_s, u" Imponibile "_s, u" Sconto "_s,
                                 u" Totale "_s}};
    QList<QStringList> lines;
    lines.reserve(rows.size());
    for (const SalesHeaderRow& r : rows)
        lines.append({QString::number(r.numero), shortDate(r.data), r.ragsoc.left(30), plainAmount(r.imponibile),
                      plainAmount(r.totsconto), plainAmount(r.totale)});
    BoxedPrinter(page, list, heading)
        .print(lines, {{2, 70, u" Totali "_s, 4, {}, 0},
                       {70, 140, {}, 0, {}, 0},
                       {140, 240, u"Importo lordo="_s, 142, totals.contaw, 190},
                       {240, 340, u" Sconto="_s, 242, totals.timpw, 290},
                       {340, 445, u"Importo Netto="_s, 342, totals.totaw, 400}});
}

void stampaElencoRighe(Page& page, const SalesPrintHeading& heading, const QList<SoldLineRow>& rows,
                       const SoldLinesPrintTotals& totals)
{
    static const BoxedList list{650, 450, 35, 350, 495, {2, 30, 65, 215, 275, 395, 515, 545, 575, 595, 625},
                                {u"Numero"_s, u" Data "_s, u" Testo  "_s, u" ISBN  "_s, u" Autore   "_s,
                                 u" Editore"_s, u" Prezzo "_s, u" Prezzo "_s, u" q.tà "_s, u" Totale "_s}};
    QList<QStringList> lines;
    lines.reserve(rows.size());
    for (const SoldLineRow& r : rows)
        lines.append({QString::number(r.numero), shortDate(r.data), r.descrizione.left(30), r.codice,
                      r.autore.left(20), r.editore.left(20), priceText(r.prezzo), priceText(r.przsco),
                      QString::number(r.quantita), priceText(r.totale)});
    BoxedPrinter(page, list, heading)
        .print(lines, {{2, 65, u" Totali "_s, 4, {}, 0},
                       {65, 205, u"Importo lordo="_s, 67, totals.contaw, 125},
                       {205, 325, u" Sconto="_s, 207, totals.timpw, 255},
                       {325, 475, u"Importo Netto="_s, 327, totals.totaw, 385},
                       {475, 625, u"quantità="_s, 477, totals.quantiw, 535}});
}
