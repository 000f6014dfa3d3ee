#pragma once
// The network fiscal printer's text command set and the print jobs built from
// it. Pure logic over plain data: the counter sale, the voucher window and the
// daily closing gather their values and hand them in here; nothing in this file
// reads the database, touches a widget or opens a connection. A job is then run
// by FiscalPrinter (devices/fiscalprinter.h).
//
// Commands are "/"-separated fields, the first being the command code. Amounts
// inside a command carry a decimal point and two decimals; amounts inside a
// printed text line keep the Italian form ("1.234,50").

#include "core/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// One command of a job. failureMessage, when set, is what the clerk sees if
// this very command fails (the test print has its own sentences); otherwise
// the printer client explains the failure itself.
struct FiscalCommand {
    QString text;
    QString failureMessage;
};

// A print job: one connection, its commands in order, then close.
struct FiscalJob {
    QString name;                 // what is printed, for messages ("scontrino fiscale")
    QList<FiscalCommand> commands;
    QString openFailureMessage;   // shown when no connection can be opened

    bool isEmpty() const { return commands.isEmpty(); }
    QStringList texts() const;
    void add(const QString& text, const QString& failureMessage = QString());
    void add(const QStringList& texts);
};

// ---- Fields -----------------------------------------------------------------

// An amount inside a command: point as decimal mark, two decimals, no thousands
// separator, "-" when negative (1234.5 -> "1234.50", -7.5 -> "-7.50").
QString fiscalAmount(Currency value);

// Free text placed into a command (names, addresses, operator, voucher
// reference, lottery code): control characters are dropped and the field
// separator "/" becomes "-", so no text can add a field or a command.
QString fiscalText(QStringView text);

// The lottery code as sent: cleaned, cut or filled with blanks to 8 characters.
// Empty when the code is blank.
QString lotteryCodeField(QStringView code);

// ---- Data handed in ---------------------------------------------------------

// One line of the open sale (a `venmot` row), as the receipt needs it.
struct ReceiptLine {
    QChar usato = u'N';   // 'N' new copy, 'U' used copy, 'A' voucher line
    Currency amount;      // `totrig`: the line total with its discount

    bool isUsed() const { return usato == u'U'; }
    // Negative as the receipt sees it: the total shows a minus sign at two decimals.
    bool isNegative() const { return amount.rounded(2) < Currency(); }
};

// The company's settings row (`utenti`) fields that head non-fiscal prints.
struct CompanyHeader {
    QString dscutente;    // company name
    QString indirizzo;
    QString cap;
    QString localita;
    QString piva;
    QString codfis;
    QString tel1;
};

// ---- Building blocks --------------------------------------------------------

namespace FiscalText {
inline constexpr char16_t Rule[] = u"- - - - - - - - - - - - - - - - - - - - -";
inline constexpr char16_t Line[] = u"7/1/1/";        // ordinary text line
inline constexpr char16_t LineBold[] = u"7/1/2/";    // text line in the second style
inline constexpr char16_t EndNonFiscal[] = u"m/";
inline constexpr char16_t Feed[] = u"w/1/1";
} // namespace FiscalText

// A sale amount in department 1 (new titles) or 3 (used titles).
QString departmentCommand(int department, Currency amount);
// The total of a receipt.
QString totalCommand(Currency total);

// The company header of the non-fiscal prints; nothing when the row is missing.
QStringList companyHeaderCommands(const std::optional<CompanyHeader>& company);

// ---- Receipts of a sale ------------------------------------------------------

struct SaleReceiptInput {
    QList<ReceiptLine> lines;   // the open sale's lines, in entry order
    // The net amount the receipt covers: the lines' net, deposits paid
    // before included (`Txttot` when the sale took none).
    Currency net;
    bool app = false;           // the "App" box
    QString lotteryCode;        // the lottery-code box, as typed
};

struct ReceiptJob {
    // Empty when no line goes to the printer: then no receipt is opened at all.
    FiscalJob job;
    // The lines as the receipt walked them, largest total first; the balance
    // print walks them in the same order.
    QList<ReceiptLine> orderedLines;
    Currency totaleVendite;     // the total sent: the amounts sent as sales
    bool lotteryCodeSent = false;

    bool issued() const { return !job.isEmpty(); }
};

// The full receipt of a sale (`sta_scoAxon`): "q/1", "q/4", "W/", the
// department amounts, the lottery code, the total, "q/5", "q/1".
ReceiptJob fiscalReceipt(const SaleReceiptInput& input);

// The App receipt (`sta_scoAxon_App`, and the voucher window's copy): "q/1",
// "W/", department 1 with the amount, the total. Empty for an amount that is
// not above zero.
FiscalJob appReceipt(Currency amount);

// The balance print that follows a receipt of a sale that took a voucher or
// a reservation's deposit (`sta_scoAxon_G`). voucherReference is the holder
// of the voucher spent; `deposits` the texts of the deposits paid before,
// printed after the vouchers and before the net amount they were taken off.
FiscalJob balancePrint(const QList<ReceiptLine>& orderedLines, Currency totaleVendite,
                       const QString& voucherReference, Currency net, const QStringList& deposits = {});

// ---- Voucher prints -----------------------------------------------------------

enum class VoucherTitle {
    App,            // "********   BUONO PER APP      *********"
    UsedPurchase,   // "          RICEVUTA ACQUISTO USATO"
    BookReturn,     // "          BUONO PER RESO LIBRO"
    HandEntry,      // "          RICEVUTA ACQUISTO " (the voucher entry window)
};
QString voucherTitleText(VoucherTitle title);
// The title of a voucher issued by a sale: App, else used-copy purchase, else book return.
VoucherTitle saleVoucherTitle(bool app, bool usedPurchase);

struct VoucherPrintInput {
    std::optional<CompanyHeader> company;
    VoucherTitle title = VoucherTitle::BookReturn;
    QDate expiry;             // `scadenza_buoni`; printed as dd-MM-yyyy, nothing when null
    QString customerName;     // the customer name box
    Currency value;           // the voucher's value, printed as it is
};
FiscalJob voucherPrint(const VoucherPrintInput& input);

// ---- The whole closing of a sale ----------------------------------------------

struct SaleClosingInput {
    SaleReceiptInput receipt;
    // Closed with "Stampa scontrino": with "App" ticked and an amount to pay
    // above zero the App receipt (of the receipt's net) is printed instead of
    // the full one. The code box always prints the full receipt.
    bool fromPrintButton = false;
    bool voucherTaken = false;      // `buono_app`
    // The deposits of reservations the sale sold, already off the net amount
    // ("Acconto prenotazione n. 1  5,00"): like a voucher they bring the
    // balance print.
    QStringList deposits;
    // What the customer pays (`Txttot`): the receipt's net less the
    // deposits; when not given, the receipt's net. It decides the App
    // receipt (above zero) and the voucher (below zero), and ends the
    // balance print; the receipts themselves cover the receipt's net.
    std::optional<Currency> toPay;
    bool usedPurchase = false;      // `stampa_ricevuta_usato` as it stands at the closing
    QString voucherReference;       // `rif_buono`
    std::optional<CompanyHeader> company;
    QDate voucherExpiry;            // `scadenza_buoni`
    QString customerName;           // the customer name box
};

struct SaleClosingPlan {
    ReceiptJob receipt;             // full or App receipt (check receipt.issued())
    bool appReceipt = false;
    std::optional<FiscalJob> balance;   // the balance print, when it follows
    std::optional<FiscalJob> voucher;   // the voucher print, for an amount to pay below zero
    Currency voucherValue;              // the value of that voucher (minus the amount to pay)
};

// Every print of a sale's closing, in the order they run.
SaleClosingPlan saleClosing(const SaleClosingInput& input);

// ---- Test print ----------------------------------------------------------------

// The "Test stampante" button's connection check ("7/0/1/CONTROLLO STAMPANTE").
// What the clerk reads when the printer cannot be reached.
QString printerNotConnectedMessage();
FiscalJob connectionCheck();
// The test print; device is printed after "DISPOSITIVO : " (may be empty).
FiscalJob testPrint(const QString& device = QString());

// ---- End of the day --------------------------------------------------------------

// The four department totals of the day under the company header
// (`sta_Reparti`), each as the text its box shows.
FiscalJob departmentTotals(const std::optional<CompanyHeader>& company, const std::array<QString, 4>& totals);
// The closing commands of the day (`chiusura_fiscale`): "x/7////" and the
// operator's "j/" command; the operator name is cut or filled to 20 characters.
FiscalJob closingCommands(const QString& operatorName);
