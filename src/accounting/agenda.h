#pragma once
// The due-date month agendas: one month as 37 day cells (cell k in row
// (k − 1) / 7, column (k − 1) % 7, Monday first), placed from `calendario`,
// and the cells on which an unpaid due date of the company and kind falls.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

class Database;

namespace Accounting::Agenda {

inline constexpr int kCelle = 37;

struct Mese {
    int anno = 0, mese = 0;
    QList<QString> celle = QList<QString>(kCelle + 1);   // 1..37: the day shown, empty when none
    QList<QDate> data_cella = QList<QDate>(kCelle + 1);  // 1..37: the due date painted there
    QDate primo, ultimo;                                 // the month's first and last day read

    bool dipinta(int k) const { return data_cella.value(k).isValid(); }
    // The first painted day in cell order (invalid: none).
    QDate primaDipinta() const;
};

// `contro`: the month's `calendario` rows and the unpaid ("No") due dates of
// the company of kind `tipmov` ("F" suppliers, "C" customers) falling in it.
// A month without calendar rows is an empty grid.
Mese mese(Database& db, qint16 company, const QString& tipmov, int anno, int mese);

// The year as it travels between the agendas, in two digits: below 50 the
// 2000s, from 50 the 1900s.
int annoDaDueCifre(int anno);

// The list of a painted day of the supplier agenda: the company's unpaid
// supplier due dates falling on `giorno`, with the agenda's columns (Codice,
// NrDoc, DataDoc, Importo, DataSca, Pagato, Datapag, Tipo, Note) and the
// distributor's name (Distributore).
struct ScadenzeGiorno {
    QString sql;
    QVariantMap values;
};
ScadenzeGiorno scadenzeFornitori(qint16 company, QDate giorno);

} // namespace Accounting::Agenda
