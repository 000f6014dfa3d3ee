#pragma once
// The serial cash register's command set and the jobs built from it. Pure
// logic over plain data: the counter sale and the invoice windows gather
// their values and hand them in here; a job is then sent by CashRegister
// (devices/cashregister.h).
//
// Commands are plain text written back to back, nothing between them and
// nothing read back:
//   amount digits + "H1R" / "H3R" / "H4R"   a line on department 1 (new
//                                           titles, invoices), 3 (used copies
//                                           sold) or 4 (used copies bought)
//   "9M" + amount digits + "H?R"            the same line, negative
//   "1T"                                    totals and closes the receipt
//   "j", then "\"text\"@" per line, "J"     a block of printed text
// Amount digits are the amount in hundredths with no sign or separator:
// 12,50 -> "1250", 0,50 -> "050", 0 -> "000".

#include "core/currency.h"
#include "devices/fiscalcommands.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace RegisterCommand {
inline constexpr QLatin1String Negative("9M");
inline constexpr QLatin1String Close("1T");
inline constexpr QLatin1String OpenText("j");
inline constexpr QLatin1String CloseText("J");
// The amounts the 10-character field holds.
inline constexpr Currency Largest = Currency::fromUnits(9999999900);    // 999.999,99
inline constexpr Currency Smallest = Currency::fromUnits(-999999900);   // -99.999,99
} // namespace RegisterCommand

// An amount as the register takes it: written "###,##0.00" into a field of
// 10 characters; its digits, in order, are the amount in hundredths, and a
// "-" in the field marks it negative.
struct RegisterAmount {
    QString digits;
    bool negative = false;
    bool fits = true;   // false: the amount does not fit the field
};
RegisterAmount registerAmount(Currency amount);

// One department line: "1250H1R", or "9M800H4R" for a negative amount.
// The amount must fit the field (see registerAmount).
QString departmentLine(int department, Currency amount);

// One line of a text block: the text with control characters, '"' and '@'
// removed (they would end the line or the block early), in double quotes,
// then "@".
QString registerTextLine(QStringView text);

// A command as the register reads it: single bytes of its code page.
QByteArray registerBytes(QStringView command);

// What goes to the register at one opening of the port.
struct RegisterJob {
    QString name;            // what is sent, for messages ("scontrino")
    QStringList commands;    // each written as it stands, in order
    // Set when the job cannot be sent (an amount outside the field); then
    // `commands` is empty and nothing may reach the register.
    QString refusal;

    bool isEmpty() const { return commands.isEmpty(); }
    QByteArray bytes() const { return registerBytes(commands.join(QString())); }   // all of it, back to back
};

// The receipt of a counter sale. `lines` in any order (they are sent largest
// total first); `net` is the sale's net total (an empty box counts as 0);
// `app` the "App" box. A new-title line goes on department 1 when the net
// total is above 0 (negative with "9M"), or when it is 0 or more and the net
// total is below 0 with "App" ticked; a used copy of 0 or more goes on
// department 3, a negative one on department 4 ("9M") when the net total is
// above 0. "1T" follows when any line was sent; no line sent: an empty job.
RegisterJob saleReceipt(const QList<ReceiptLine>& lines, Currency net, bool app);

// One amount (an invoice total) as a receipt of its own: the department-1
// line, then "1T" unless `close` is false (the clerk closes the receipt on
// the register).
RegisterJob singleAmountReceipt(Currency amount, bool close = true);

// The voucher text that follows a sale of negative net total: the title, the
// validity to the expiry date (dd/mm/yyyy; nothing after "fino al" when not
// set), a blank line, the customer's name and the net total as the window
// shows it.
RegisterJob voucherText(VoucherTitle title, const QDate& expiry, const QString& customerName,
                        const QString& netTotalShown);
