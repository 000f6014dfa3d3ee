#pragma once
// What a sale line counts for in every statistic, listing and export of
// sales: the one test of a voucher and the one rule of a line's sold value,
// each beside the SQL that the runs gathering their rows in the database
// select by, so a figure read a line at a time and one summed by a
// statement are the same figure.

#include "core/currency.h"

#include <QString>

// A voucher's line: its code begins "ABBUONO" (a gift voucher sold, a
// voucher booked as change, one spent). No title is sold on it and it sells
// no copy: every statistic, listing and export of sales leaves it out, but
// the publisher statistics' "Abbuoni", which count the vouchers alone.
bool rigaAbbuono(const QString& articoli);
// The same test as a condition on the code column `articoli`: true for a
// line that is no voucher (a line without a code among them).
QString nonAbbuonoSql(const QString& articoli);

// A line's sold value: its amount (`totrig`) when the line makes the
// taxable amount (`rigaImponibile` of its kind `bflag1`: a free copy and a
// goods discount sell nothing, though their copies went out), else 0; its
// copies count whatever its kind. On a counter line the kind is "V", or
// marks a voucher ("A" booked, "B" sold or spent): a voucher's line, where a
// statistic counts one, is worth its amount.
Currency valoreVenduto(const QString& articoli, const QString& bflag1, Currency totrig);
// The same value as an expression of the three columns (an empty amount is 0).
QString valoreVendutoSql(const QString& articoli, const QString& bflag1, const QString& totrig);
