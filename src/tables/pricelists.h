#pragma once
// Supplier price lists (`fistini`): reading, the code proposed for a new
// list, and the save with its checks. No widgets.

#include <QDate>
#include <QString>
#include <optional>

class Database;
class Schema;

namespace Tables {

struct PriceList {
    QString codlis;        // two letters or digits
    QString dsclistino;
    QDate datval;          // first day of validity
    QString note;
};

std::optional<PriceList> readPriceList(Database& db, const QString& codlis);

// The code a new list is offered: the last code with its second character
// raised by one ("01" -> "02", "A1" -> "A2"; "09" -> "10"). Empty when the
// raised code does not fit in two characters ("A9") or is taken; "01" on an
// empty table.
QString proposePriceListCode(Database& db);

enum class PriceListSave {
    Saved,
    Duplicate,   // another list has the code
    Missing,     // the list being changed is no longer there
    InUse,       // the code of a list that distributors name cannot change
};

// Adds a list (no `original`), or rewrites the list whose code was `original`
// (its code may change). A new list is marked `sel` "Si"; `perce` is 0.
PriceListSave savePriceList(Database& db, const Schema& schema, const std::optional<QString>& original,
                            const PriceList& list);

} // namespace Tables
