#pragma once
// The turnover and purchase statistics runs (sta10, sta11) and the ABC list,
// called for the purchase and sales figures' tests: their header shares names with the
// distributor statistics', so they are reached from a file of their own.

#include <QString>
#include <QStringList>

class Database;

// sta11 over the period, then this workstation's rows of stati03 as
// "codart|qua|cofart|valven|valcos|przven|cosmp|ricarica" by code, and the
// ABC list's "codart|Quantita|Costo_MP" rows; a refused run gives its message.
QStringList purchaseStatisticsRows(Database& db, const QString& postazione, const QString& dal, const QString& al);
QStringList abcRows(Database& db, const QString& postazione);
// sta10 from `dal` to `al` (empty: every date): "codart|qua|valven|valcos|ricarica|cofart" by code.
QStringList turnoverRows(Database& db, const QString& postazione, const QString& dal = {}, const QString& al = {});
