#pragma once
// A numbered document an editor created (its header is written as soon as
// the party or the date is confirmed) and closed without a single line.
//
// removeEmptyDocument takes the header away, and gives its number back to
// the counter, when the number is still the counter's last (or no counter
// gives the document's numbers): no gap is left in the numbering. When a
// later number has been given meanwhile, here or at another workstation, the
// header stays, so the numbers run on without a gap; the editor then says the
// document has no lines (noLinesMessage). Header, lines and counter are read
// and written in one transaction, the header held first, so a line saved
// meanwhile at another workstation keeps the document.

#include "common/counters.h"

#include <QString>
#include <QVariantMap>

class Database;

struct EmptyDocument {
    QString headers;           // the header table ("fatte")
    QString headerKey;         // the condition finding the header, over headerValues
    QVariantMap headerValues;
    QString lines;             // the line table ("fatmo")
    QString lineKey;           // the condition finding its lines, over lineValues
    QVariantMap lineValues;
    CounterKey counter;        // the counter that gave the number
    qint32 number = 0;
    // The identity of the header the editor created (its `id`), when the
    // table has one: a header under the same number that another workstation
    // made once this one was deleted is not this document, and stays.
    qint64 identity = 0;
};

enum class EmptyOutcome {
    Removed,    // header deleted, number given back
    Kept,       // a later number exists: the header stays
    NotEmpty,   // a line was saved meanwhile, or the header is gone: nothing done
};

EmptyOutcome removeEmptyDocument(Database& db, const EmptyDocument& document);

// What the editor says of a document that stays without lines.
QString noLinesMessage(qint32 number);
// What it says when the document could not be taken away, the session with
// the database lost meanwhile: it stays, without lines.
QString noLinesLostMessage(qint32 number);
