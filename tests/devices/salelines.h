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

// "N:10.00 U:-5.00 A:-50.00": one sale line per word, its `usato` mark and total.
inline QList<ReceiptLine> saleLines(const QString& words)
{
    QList<ReceiptLine> lines;
    for (const QString& word : words.split(u' ', Qt::SkipEmptyParts)) lines << saleLine(word[0], word.mid(2));
    return lines;
}
