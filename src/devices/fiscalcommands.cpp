/*
 * Builds the command texts for a fiscal printer: sale receipts, balance prints, vouchers, tests,
 * department totals and the daily closing. The functions only return FiscalJob values, ordered
 * lists of commands with optional failure messages, and send nothing themselves. saleClosing ties
 * the sale together: it chooses between the App receipt and the ordinary one, then passes the
 * ordered lines and sales total of the latter to the balance print, and makes a voucher when the
 * customer is owed money. Text from outside generally passes through fiscalText, because a slash
 * separates the fields of a command.
 */
#include "devices/fiscalcommands.h"

#include "core/fixedtext.h"

#include <algorithm>

namespace {

// DepartmentPattern serves both the amounts inside commands and those printed on the balance; only
// the former are then turned into the point form by commandAmount.
const QString DepartmentPattern = QStringLiteral("#,###,##0.00");
const QString TotalPattern = QStringLiteral("###,###,##0.00");
const QString VoucherPattern = QStringLiteral("###,##0.00");

// The text is joined on as it is, so callers clean names and other outside text with fiscalText
// first.
QString line(const QString& text) { return QString::fromUtf16(FiscalText::Line) + text; }
QString lineBold(const QString& text) { return QString::fromUtf16(FiscalText::LineBold) + text; }
QString rule() { return line(QString::fromUtf16(FiscalText::Rule)); }

// The command form of an amount formatted through a pattern: the Italian text
// with its thousands dots removed and the decimal comma turned into a point.
QString commandAmount(Currency value, const QString& pattern)
{
    // The dots must go before the comma is replaced, or the new decimal point would be removed
    // with them: 1.234,50 becomes 1234,50 and then 1234.50.
    QString s = value.format(pattern);
    s.remove(u'.');
    s.replace(u',', u'.');
    return s;
}

} // namespace

QStringList FiscalJob::texts() const
{
    QStringList out;
    out.reserve(commands.size());
    for (const FiscalCommand& c : commands) out << c.text;
    return out;
}

void FiscalJob::add(const QString& text, const QString& failureMessage)
{
    commands.append(FiscalCommand{text, failureMessage});
}

// Commands added as a list carry no failure message of their own; one that needs it is added
// singly.
void FiscalJob::add(const QStringList& texts)
{
    for (const QString& t : texts) add(t);
}

QString fiscalAmount(Currency value)
{
    return commandAmount(value, DepartmentPattern);
}

// Makes outside text fit to stand inside a command. Control and format characters and line or
// paragraph separators are dropped, and a slash becomes a hyphen, since it would otherwise start a
// new field and shift those after it: "AC/DC" followed by a line break gives "AC-DC".
QString fiscalText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            continue;
        default:
            break;
        }
        out += c == u'/' ? QChar(u'-') : c;
    }
    return out;
}

// An empty result means that no lottery command is to be sent. The code is cleaned before it is
// fitted to 8 characters, so dropped characters do not use up places.
QString lotteryCodeField(QStringView code)
{
    const QString cleaned = fiscalText(code);
    if (cleaned.trimmed().isEmpty()) return QString();
    return fixedText(cleaned, 8);
}

// The department appears twice, padded to two digits in the printed label and plain in its own
// field: department 3 with 12.50 gives "3/S/REPARTO 03//1/12.50/3//".
QString departmentCommand(int department, Currency amount)
{
    const QString dep = QString::number(department);
    return QStringLiteral("3/S/REPARTO %1//1/%2/%3//")
        .arg(dep.rightJustified(2, u'0'), fiscalAmount(amount), dep);
}

QString totalCommand(Currency total)
{
    return QStringLiteral("5/1/") + commandAmount(total.rounded(2), TotalPattern) + QStringLiteral("////");
}

// Without a company the list is empty, and adding it to a job changes nothing, so the print simply
// starts with its own title.
QStringList companyHeaderCommands(const std::optional<CompanyHeader>& company)
{
    if (!company) return {};
    const CompanyHeader& c = *company;
    return {
        lineBold(fiscalText(c.dscutente)),
        line(fiscalText(c.indirizzo + u' ' + c.cap + u' ' + c.localita)),
        line(QStringLiteral("P.IVA ") + fiscalText(c.piva) + QStringLiteral(" C.F. ") + fiscalText(c.codfis)),
        line(QStringLiteral("LIBRERIA TEL. ") + fiscalText(c.tel1)),
        rule(),
    };
}

ReceiptJob fiscalReceipt(const SaleReceiptInput& input)
{
    ReceiptJob r;
    r.job.name = QStringLiteral("scontrino fiscale");
    r.orderedLines = input.lines;
    // Largest line total first; lines of equal total keep their entry order.
    std::stable_sort(r.orderedLines.begin(), r.orderedLines.end(),
                     [](const ReceiptLine& a, const ReceiptLine& b) { return a.amount > b.amount; });

    const Currency zero;
    const Currency net = input.net;
    // Collected apart from the job, so that the opening commands are added only once there is at
    // least one line to follow them.
    QStringList departments;
    for (const ReceiptLine& l : r.orderedLines) {
        // Each line is rounded before it is sent and summed, so the total matches the lines: two
        // of 0.014 are sent as 0.01 each and total 0.02, where summing first would give 0.03.
        const Currency amount = l.amount.rounded(2);
        if (!l.isUsed()) {
            if (l.isNegative()) continue;      // vouchers and returns appear only on the balance print
            if (net > zero || (net < zero && !input.app)) {
                departments << departmentCommand(1, amount);
                r.totaleVendite += amount;
            } else if (net < zero) {
                departments << departmentCommand(1, -amount);   // App: the title goes against the voucher
            }
        } else if (!l.isNegative() && !input.app) {
            departments << departmentCommand(3, amount);
            r.totaleVendite += amount;
        }
    }
    // No line to send: no receipt is opened, and the lottery code, which only
    // belongs inside a receipt closed with its total, is not sent either.
    if (departments.isEmpty()) return r;

    // The order is fixed: opening commands, department lines, the lottery code if there is one,
    // the total, then the closing commands.
    r.job.add(QStringList{QStringLiteral("q/1"), QStringLiteral("q/4"), QStringLiteral("W/")});
    r.job.add(departments);
    const QString lottery = lotteryCodeField(input.lotteryCode);
    if (!lottery.isEmpty()) {
        r.job.add(QStringLiteral("I/") + lottery + QStringLiteral("/0/"));
        r.lotteryCodeSent = true;
    }
    r.job.add(totalCommand(r.totaleVendite));
    r.job.add(QStringList{QStringLiteral("q/5"), QStringLiteral("q/1")});
    return r;
}

// One department 1 line closed by a total of the same amount. An amount that rounds to zero or
// less gives a job with a name but no commands.
FiscalJob appReceipt(Currency amount)
{
    FiscalJob job;
    job.name = QStringLiteral("scontrino fiscale");
    if (amount.rounded(2) <= Currency()) return job;
    job.add(QStringList{QStringLiteral("q/1"), QStringLiteral("W/"), departmentCommand(1, amount),
                        totalCommand(amount)});
    return job;
}

// The non-fiscal summary of how the sales total became the balance. It expects the lines and total
// that fiscalReceipt produced; saleClosing passes as `net` what the customer pays, which can
// differ from the receipt's net.
FiscalJob balancePrint(const QList<ReceiptLine>& orderedLines, Currency totaleVendite,
                       const QString& voucherReference, Currency net, const QStringList& deposits)
{
    FiscalJob job;
    job.name = QStringLiteral("stampa del saldo");
    job.add(rule());
    if (totaleVendite >= Currency())
        job.add(lineBold(QStringLiteral("SALDO SCONTRINO PER AMMINISTRAZIONE")));
    else
        job.add(line(QStringLiteral("        SALDO SCONTRINO  ")));
    if (!voucherReference.trimmed().isEmpty()) job.add(line(fiscalText(voucherReference)));
    job.add(rule());
    job.add(line(QStringLiteral("TOT.  VENDITE  ") + totaleVendite.format(DepartmentPattern)));
    for (const ReceiptLine& l : orderedLines) {
        // Only the lines left off the receipt or taken as deductions are listed, with the sign
        // turned: -8.00 prints as an ABBUONO of 8,00.
        if (!l.isNegative()) continue;
        const QString label = l.isUsed() ? QStringLiteral("ABBUONO     ") : QStringLiteral("ABBUONO       ");
        job.add(line(label + (-l.amount).format(DepartmentPattern)));
    }
    for (const QString& d : deposits) job.add(line(fiscalText(d)));
    job.add(rule());
    // A balance of exactly zero takes the second wording; a negative one is printed there with its
    // sign.
    if (net > Currency())
        job.add(line(QStringLiteral("NETTO A PAGARE  ") + net.format(DepartmentPattern)));
    else
        job.add(line(QStringLiteral("SALDO BUONO    ") + net.format(DepartmentPattern)));
    job.add(QString::fromUtf16(FiscalText::Feed));
    job.add(QString::fromUtf16(FiscalText::EndNonFiscal));
    return job;
}

QString voucherTitleText(VoucherTitle title)
{
    switch (title) {
    case VoucherTitle::App: return QStringLiteral("********   BUONO PER APP      *********");
    case VoucherTitle::UsedPurchase: return QStringLiteral("          RICEVUTA ACQUISTO USATO");
    case VoucherTitle::BookReturn: return QStringLiteral("          BUONO PER RESO LIBRO");
    case VoucherTitle::HandEntry: return QStringLiteral("          RICEVUTA ACQUISTO ");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new title is left out.
    return QString();
}

// The App mark wins over a used purchase when both are set.
VoucherTitle saleVoucherTitle(bool app, bool usedPurchase)
{
    if (app) return VoucherTitle::App;
    return usedPurchase ? VoucherTitle::UsedPurchase : VoucherTitle::BookReturn;
}

FiscalJob voucherPrint(const VoucherPrintInput& input)
{
    FiscalJob job;
    job.name = QStringLiteral("stampa del buono");
    job.add(companyHeaderCommands(input.company));
    job.add(line(voucherTitleText(input.title)));
    job.add(line(QStringLiteral("Il presente buono ha validita ")));
    // An invalid date leaves the place after "fino al" blank, and the voucher is still printed.
    const QString expiry = input.expiry.isValid() ? input.expiry.toString(u"dd-MM-yyyy") : QString();
    job.add(line(QStringLiteral("     fino al ") + expiry));
    job.add(line(QStringLiteral(" ")));
    job.add(rule());
    job.add(lineBold(fiscalText(input.customerName)));
    job.add(rule());
    // Printed text, so the amount keeps its Italian form and does not go through commandAmount.
    job.add(lineBold(QStringLiteral("Valore € ") + input.value.format(VoucherPattern)));
    job.add(QString::fromUtf16(FiscalText::EndNonFiscal));
    return job;
}

SaleClosingPlan saleClosing(const SaleClosingInput& input)
{
    SaleClosingPlan plan;
    const Currency zero;
    const Currency net = input.receipt.net;           // what the receipts cover
    const Currency pay = input.toPay.value_or(net);   // what the customer pays
    // All three conditions are needed: an App sale closed another way, or with nothing to pay,
    // goes through fiscalReceipt below.
    plan.appReceipt = input.fromPrintButton && input.receipt.app && pay > zero;
    if (plan.appReceipt) {
        plan.receipt.job = appReceipt(net);
        // These lines keep their entry order; only fiscalReceipt sorts them.
        plan.receipt.orderedLines = input.receipt.lines;
        return plan;   // no balance print and no voucher after an App receipt
    }
    plan.receipt = fiscalReceipt(input.receipt);
    // A balance print needs something to explain, a voucher taken or a deposit, and a receipt that
    // was really issued.
    if (!input.receipt.app && (input.voucherTaken || !input.deposits.isEmpty()) && plan.receipt.issued())
        plan.balance = balancePrint(plan.receipt.orderedLines, plan.receipt.totaleVendite,
                                    input.voucherReference, pay, input.deposits);
    // Money owed to the customer becomes a voucher with a positive value, so -12.00 gives 12.00;
    // at exactly zero there is none.
    if (pay < zero) {
        plan.voucherValue = -pay;
        // The title follows the sale's marks as they stood at the closing,
        // whether or not a balance print ran first.
        plan.voucher = voucherPrint({input.company, saleVoucherTitle(input.receipt.app, input.usedPurchase),
                                     input.voucherExpiry, input.customerName, plan.voucherValue});
    }
    return plan;
}

QString printerNotConnectedMessage()
{
    return QStringLiteral("Stampante Fiscale non collegata,controllare lo stato della stampante");
}

// The same message covers a port that does not open and a command that fails, so the operator
// reads one text in both cases.
FiscalJob connectionCheck()
{
    FiscalJob job;
    job.name = QStringLiteral("controllo della stampante");
    const QString message = printerNotConnectedMessage();
    job.openFailureMessage = message;
    job.add(QStringLiteral("7/0/1/CONTROLLO STAMPANTE"), message);
    return job;
}

// The opening and two of the first commands carry separate messages, so the text shown depends on
// how far the test got: cable, printer off or unconnected, power switch.
FiscalJob testPrint(const QString& device)
{
    FiscalJob job;
    job.name = QStringLiteral("stampa di prova");
    job.openFailureMessage = QStringLiteral(" Stampante Fiscale non collegata,controllare cavo di collegamento");
    job.add(QStringLiteral("a/"),
            QStringLiteral(" Stampante Fiscale spenta o non collegata ,controllare stampante o spegnere/accendere la stampante"));
    job.add(QStringLiteral("w/"));
    job.add(QStringLiteral("7/1/1/       VANDREL ROMA"),
            QStringLiteral(" Stampante Fiscale spenta,controllare tasto accensione"));
    // The device name needs cleaning here because it may be a path: /dev/ttyS0 prints as
    // -dev-ttyS0.
    job.add(QStringList{
        QStringLiteral("w/1/1"),
        QStringLiteral("7/1/1/  *    GRAZIE    *"),
        QStringLiteral("7/1/1/    PER AVER SCELTO "),
        QStringLiteral("7/1/1/    PRODOTTI  VANDREL "),
        QStringLiteral("7/1/1/        ****** "),
        QStringLiteral("7/1/1/---------------------------"),
        QStringLiteral("7/1/1/VANDREL TEST CASSA OK"),
        QStringLiteral("7/1/1/DISPOSITIVO : ") + fiscalText(device),
        QStringLiteral("w/1/1"),
        QStringLiteral("m/"),
    });
    return job;
}

// The four totals arrive as finished text and are printed unchanged, with neither formatting nor
// fiscalText; the entry at index 0 is labelled REPARTO 1.
FiscalJob departmentTotals(const std::optional<CompanyHeader>& company, const std::array<QString, 4>& totals)
{
    FiscalJob job;
    job.name = QStringLiteral("stampa dei totali per reparto");
    job.add(companyHeaderCommands(company));
    job.add(line(QStringLiteral("      TOTALI PER REPARTO ")));
    job.add(rule());
    for (int i = 0; i < 4; ++i)
        job.add(line(QStringLiteral("REPARTO %1  IMPORTO :").arg(i + 1) + totals[size_t(i)]));
    job.add(rule());
    job.add(QString::fromUtf16(FiscalText::EndNonFiscal));
    return job;
}

// The name is cleaned before it is fitted to 20 characters, so a slash in it cannot end its field
// early.
FiscalJob closingCommands(const QString& operatorName)
{
    FiscalJob job;
    job.name = QStringLiteral("chiusura giornaliera");
    job.add(QStringLiteral("x/7////"));
    job.add(QStringLiteral("j/OPERATORE: ") + fixedText(fiscalText(operatorName), 20)
            + QStringLiteral("/CASSA NUM. ") + QStringLiteral("///////0"));
    return job;
}
