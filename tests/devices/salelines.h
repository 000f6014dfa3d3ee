#pragma once
// Amounts and sale lines written briefly in the fiscal printer tests.

#include "devices/fiscalcommands.h"

// "12.50" or "-7.5" as an amount.
inline Currency eur(const QString& text)
{
    return Currency::parse(QString(text).replace(u'.', u',')).value();
}

// One sale line: its `usato` mark ('N', 'U', 'A') and its total.
inline ReceiptLine saleLine(QChar usato, const QString& amount)
{
    ReceiptLine l;
    l.usato = usato;
    l.amount = eur(amount);
    return l;
}
