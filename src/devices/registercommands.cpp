/*
 * Builds the cash register's jobs from plain values and returns them unsent. The two receipt
 * builders pass amounts through registerAmount, which tells whether one can be sent and supplies
 * the digits that departmentLine writes. One amount outside the field turns the whole job into a
 * refusal, so an empty job has two meanings: with a refusal it must not be sent, without one there
 * was nothing to send.
 */
#include "devices/registercommands.h"

#include "core/textconv.h"

#include <algorithm>

namespace {

// The width counts sign, dots and comma, so a negative amount has one digit less: "999.999,99" and
// "-99.999,99" both fill it.
constexpr int FieldWidth = 10;

// The refusal of a job whose amount does not fit the register's field.
QString outOfFieldRefusal(Currency amount)
{
    return QStringLiteral("L'importo %1 non può essere battuto sul registratore di cassa (ammessi da %2 a %3): "
                          "nulla è stato inviato")
        .arg(amount.format(u"#,###,##0.00"), RegisterCommand::Smallest.format(u"#,###,##0.00"),
             RegisterCommand::Largest.format(u"#,###,##0.00"));
}

} // namespace

RegisterAmount registerAmount(Currency amount)
{
    // The field: the pattern's text cut to 10 characters or filled with
    // blanks, then its digits and its sign read back.
    const QString text = amount.format(u"###,##0.00");
    const QString field = text.left(FieldWidth).leftJustified(FieldWidth, u' ');
    RegisterAmount r;
    // Judged on the uncut text. 1.000.000,00 takes 12 characters, is cut to "1.000.000," and
    // leaves the digits 1000000, which would read as 10.000,00; so test fits before using the
    // digits.
    r.fits = text.size() <= FieldWidth;
    r.negative = field.contains(u'-');
    for (QChar c : field) {
        if (c >= u'0' && c <= u'9')
            r.digits += c;
    }
    return r;
}

QString departmentLine(int department, Currency amount)
{
    const RegisterAmount a = registerAmount(amount);
    const QString line = a.digits + u'H' + QString::number(department) + u'R';
    return a.negative ? QString(RegisterCommand::Negative) + line : line;
}

QString registerTextLine(QStringView text)
{
    QString out;
    out.reserve(text.size() + 3);
    out += u'"';
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control || c == u'"' || c == u'@')
            continue;
        out += c;
    }
    out += QStringLiteral("\"@");
    return out;
}

QByteArray registerBytes(QStringView command)
{
    return toWindows1252(command);
}

RegisterJob saleReceipt(const QList<ReceiptLine>& lines, Currency net, bool app)
{
    RegisterJob job;
    job.name = QStringLiteral("scontrino");
    QList<ReceiptLine> ordered = lines;
    // Largest line total first; lines of equal total keep their order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ReceiptLine& a, const ReceiptLine& b) { return a.amount > b.amount; });
    const Currency zero;
    for (const ReceiptLine& line : ordered) {
        const RegisterAmount a = registerAmount(line.amount);
        int department = 0;
        if (!line.isUsed()) {
            // With 20,00 new and -15,00 used the net is 5,00 and the job is "2000H1R",
            // "9M1500H4R", "1T". With 10,00 new and -15,00 used the net is -5,00, and with App
            // ticked "1000H1R", "1T" remain.
            if (net > zero || (!a.negative && net < zero && app))
                department = 1;
        } else if (!a.negative) {
            department = 3;
        } else if (net > zero) {
            department = 4;
        }
        if (department == 0)
            continue;
        // Tested after the department, so a line that stays off the receipt cannot cause a
        // refusal. The commands already gathered are dropped too, or half a receipt could be sent.
        if (!a.fits) {
            job.commands.clear();
            job.refusal = outOfFieldRefusal(line.amount);
            return job;
        }
        job.commands << departmentLine(department, line.amount);
    }
    if (!job.commands.isEmpty())
        job.commands << QString(RegisterCommand::Close);
    return job;
}

RegisterJob singleAmountReceipt(Currency amount, bool close)
{
    RegisterJob job;
    job.name = QStringLiteral("scontrino");
    if (!registerAmount(amount).fits) {
        job.refusal = outOfFieldRefusal(amount);
        return job;
    }
    // An amount of zero still makes a line, "000H1R".
    job.commands << departmentLine(1, amount);
    if (close) job.commands << QString(RegisterCommand::Close);
    return job;
}

RegisterJob voucherText(VoucherTitle title, const QDate& expiry, const QString& customerName,
                        const QString& netTotalShown)
{
    RegisterJob job;
    job.name = QStringLiteral("testo del buono");
    // A "J" inside a line does not end the block, because it stands between quotes.
    job.commands << QString(RegisterCommand::OpenText);
    const QString until = expiry.isValid() ? expiry.toString(u"dd/MM/yyyy") : QString();
    for (const QString& line : {voucherTitleText(title), QStringLiteral("Il presente buono ha validita "),
                                QStringLiteral("     fino al ") + until, QStringLiteral(" "), customerName,
                                netTotalShown})
        job.commands << registerTextLine(line);
    job.commands << QString(RegisterCommand::CloseText);
    return job;
}
