#pragma once
// What the title editor's tab "Movimenti" shows and recounts: the monthly
// sales recount of a title (`calc_vend`) and the five read-only lists of
// everything that moved it. No widgets here.
//
// Sales are invoice and credit-note lines (`fatmo`) when the company's
// statistics are kept on invoices (`tipo_statistica` "F"), archived
// counter-sale lines (`venmo`) otherwise.

#include "titles/titlerecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>

class Database;

namespace Titles::Movimenti {

// The sales table and the price column its list shows.
struct FonteVendite {
    QString table;
    QString price;
};
FonteVendite fonteVendite(const QString& tipo_statistica);

// The recount of one title's monthly sales in the working year.
struct Ricalcolo {
    std::array<qint64, 12> mesi{};   // copies sold in each month
    int mese = 12;                   // the reference month: today's in the working year, else December
    // What was written into the title: q1 .. q(mese - 1), qp, datval, tipges.
    QVariantMap campi;
};

// Recounts and writes the title's monthly sales: every line of the title in
// the working year, of any company, document type or kind, credit notes
// with their sign. A line without a date counts in the month of the line
// read before it (January for the first), in the order year then number
// descending. Months from the reference month on keep what they hold; `qp`
// takes the reference month, `datval` today and `tipges` "H". Throws DbError.
Ricalcolo calc_vend(Database& db, const TitleCode& code, qint16 anno, const QString& tipo_statistica, QDate today);

// One of the five lists: its grid, query, headings and column widths (twips).
struct Elenco {
    QString grid;
    QString sql;                // binds the code (codeValues)
    QStringList headings;
    QList<int> twips;           // by column, 0 for a column left as it is
    QStringList money;          // columns shown as amounts
    QStringList dates;          // columns shown as dates
    QVariantMap values = {};    // bound beside the code
    int shown = 0;              // the columns shown; those after them are hidden (0: all)
};

// The lists in the order they are read: loads (`carichi`), sales
// (`vendite`), supplier orders (`fordini`), inventory lines (`inve`) and
// reservations (`flex1`, with the company hidden after number and year): the
// title's rows of every company and year, with no filter on state. `anno` > 0 keeps the sales list to that year (after a
// recount).
QList<Elenco> elenchi(const QString& tipo_statistica);
Elenco elencoVendite(const QString& tipo_statistica, qint16 anno = 0);
// The loads list of the smaller editor (art03a): each line with the date and
// distributor of its header (`testaof` of the same company, year and
// number), by year and number descending.
Elenco elencoCarichiTestata();

} // namespace Titles::Movimenti
