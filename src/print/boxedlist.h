#pragma once
// A printed list of boxed cells (the sales lists, the delivery-note list):
// every page begins with the same heading bands (today's date, the title,
// the company name, the period chosen, the column heads), the rows follow
// one another below it, a fixed number to a page, and the totals band closes
// the last page. By default the first row stands 5 units below the column
// heads, a page with no row yet has its totals band in the place of the
// first row, the period prints only from a lower bound and the bands follow
// the printer's line to the nearest unit; a list may choose otherwise.

#include "core/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Page;

// What every page heading prints besides the title.
struct ListHeading {
    QDate oggi;
    QString des_utente;      // the company name; its first 25 characters print
    QDate data_dal, data_al; // the period chosen; invalid: no bound
};

// The shape of one printed list.
struct BoxedList {
    QString title;           // "  ELENCO VENDITE "
    double width, height;
    int rowsPerPage;
    double split;            // where the title and period cells end
    double right;            // right edge of the heading bands
    QList<double> edges;     // column edges, shared by heads and rows
    QStringList heads;
    // The options below are set by name, never by position.
    // Cells of a row, when fewer than the heads (a head with no cell below it);
    // 0: one below each head.
    int rowCells = 0;
    // The first row's top below the top of the column-head boxes.
    double firstRow = 20;
    // The totals band's top below the top of the column-head boxes on a page
    // with no row; negative: in the place of the first row.
    double emptyPageTotals = -1;
    // The period shows each bound given ("Dal ..." and/or "Al ..."), rather
    // than nothing without a lower bound.
    bool eachBound = false;
    // The period always shows both labels ("Dal ..." and "Al ..."), a
    // missing bound as nothing after its label.
    bool boundLabels = false;
    // The bands below the title follow the printer's line cut to a whole
    // unit, rather than to the nearest.
    bool truncate = false;
    // Printed in the cell beside the period (the agent of an agent's list),
    // optionally followed by an empty line before the column heads.
    QString besidePeriod;
    bool lineAfterPeriod = false;
    // Today's date prints in the face the printer carries when the heading
    // starts (its own face on the first page), the title's face only after it.
    bool dateInPrinterFace = false;
    // The list's own two heading bands (date and title, then period and
    // company), drawn in place of the standard ones; the column heads follow
    // 5 units below where they leave the print position.
    std::function<void(Page&, const ListHeading&)> bands;
};

// A totals cell: its label and value, each at its own x.
struct TotalCell {
    double x1, x2;
    QString label;
    double labelX;
    QString value;
    double valueX;
};

void printBoxedList(Page& page, const BoxedList& list, const ListHeading& heading, const QList<QStringList>& rows,
                    const QList<TotalCell>& totals);

// A date as the lists print it, "dd/MM/yyyy"; nothing for none.
QString listDate(QDate d);

// --- The document lists --------------------------------------------------------------
// The lists of orders, loads, returns, inventories and invoices share one
// shape: number, date, party, site, taxable amount, VAT, total and type, 50
// rows to a page under the list's title, then the totals band with whatever
// the list's three total boxes hold. A period bound not chosen prints as day
// 0 (30/12/1899).

// The list's total boxes as shown: taxable amount, VAT, total.
struct DocumentListTotals {
    QString timpw, tivaw, totaw;
};

// The third column is headed `head3` (the inventories' " Cliente  "); `edges`
// other than empty replace the column edges.
void printDocumentList(Page& page, const QString& title, ListHeading heading, const QList<QStringList>& lines,
                       const DocumentListTotals& totals, const QString& head3 = QStringLiteral(" distrib  "),
                       const QList<double>& edges = {});

// A value as the record set gives it: plain decimals with a comma, a blank
// in place of a plus sign; nothing for none.
QString listPlain(const QString& plain);
// An amount so, or nothing.
QString listAmount(const std::optional<Currency>& c);
// A party's name cut or padded to 30.
QString listParty(const QString& name);
