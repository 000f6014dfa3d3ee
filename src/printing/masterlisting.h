#pragma once
// The master-table listings (distributors, payment terms, payment methods):
// one page frame drawn from a description, a grid of boxed cells 20 units
// high under a heading band repeated on every page, a fixed number of rows
// to a page. The print cursor and the row count are the frame's own.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Database;
class Page;

namespace Printing {

// One text of a cell: fields joined by two blanks (none: empty; a text
// starting with '=' prints as given), whole or cut/filled to `cut`
// characters, a number in general form after one blank.
struct ListingText {
    QStringList fields;
    int cut = 0;        // 0: whole
    bool bold = false;
    bool number = false;
    QString separator = QStringLiteral("  ");
    // Another font for this text alone (the body's font comes back after it).
    QString font;
    double size = 0;
};

struct ListingColumn {
    double width;
    QString head1, head2;
    ListingText body1, body2;
};

struct ListingFrame {
    QString name;            // window name, "prt01"
    QString caption, label1, label5, label2;
    QString sql;             // the fixed query with its ORDER BY
    QString title;
    QList<ListingColumn> columns;
    int rowLimit = 28;
    bool twoLines = false;
    // The date of the first page in the page's face, "courier new" after it.
    bool faceAfterDate = false;
    QString bodyFont = QStringLiteral("courier new");
};

// The three listings, by window name; null for another name.
const ListingFrame* listingFrame(const QString& name);

// The rows of a listing, in its query's order, with what it looks up
// ("pagamento" of the distributors: the payment terms' description, or
// "**********" for an absent or unknown code).
QList<QVariantMap> listingRows(Database& db, const ListingFrame& frame);

// The whole document: heading band, rows, page breaks (no look-ahead).
void stampaListing(Page& page, const ListingFrame& frame, const QList<QVariantMap>& rows, QDate oggi);

// The customer listing: by name (also when no order is chosen), by code, or
// the customers of one agent (0: those with no agent), all, suspended only
// or not suspended (a customer with no status is in neither).
enum class OrdineClienti { Nessuno, Alfabetico, Codice, Agente };
enum class StatoClienti { Tutti, Sospesi, Attivi };
QList<QVariantMap> clientiRows(Database& db, OrdineClienti ordine, qint32 agente, StatoClienti stato);

struct TestataClienti {
    QDate oggi;
    QString des_utente;   // its first 25 characters print
    qint32 agente = 0;    // 0: no agent band
    QString dscagente;
};
// The customer listing's document: its own header on every page, the
// frame's rows 27 to a page.
void stampaClienti(Page& page, const QList<QVariantMap>& rows, const TestataClienti& testata);
const ListingFrame& clientiFrame();

// The customer labels: names from `da` to `a` (empty: "zz") whatever their
// case, by name; printed three to a row, six rows to a sheet.
QList<QVariantMap> etichetteRows(Database& db, const QString& da, const QString& a);
void stampaEtichette(Page& page, const QList<QVariantMap>& rows);

// Labels from a workbook: a plain ".xls"/".xlsx" name of the label folder
// (no folder, "..", drive or path of its own); and one label, a document
// of one page, from the seven columns of a row.
bool nomeEtichetteValido(const QString& name);
void sta_spedi(Page& page, const QStringList& colonne);
// The seven columns a label prints, from the cells of a row of the
// workbook: each by its field's rule (core/outsidefields.h), so a line end
// inside a cell prints as a blank, never as a line of its own.
QStringList colonneEtichetta(const QStringList& celle);

// The text one cell prints for a row.
QString listingText(const ListingText& t, const QVariantMap& row);

} // namespace Printing
