/*
 * Converts between the printer's text lines and plain values, and classifies commands by their
 * code. Reading is strict: malformed input gives an invalid Reply or nullopt, so a caller cannot
 * mistake it for an answer. After a lost reply, documentMadeBy() derives the expected document
 * from the command sent, and sameDocument() compares it with what parseLastDocument() read. The
 * functions keep no state between calls.
 */
#include "devices/fiscalprotocol.h"

#include <QRegularExpression>

namespace FiscalProtocol {

// A bare "OK" or "OK " with data is accepted, while "OKAY" stays invalid. "ERR 12 no paper" gives
// code "12" and text "no paper"; an error without a code is invalid.
Reply parseReply(QStringView line)
{
    Reply r;
    if (line == u"OK") {
        r.valid = r.ok = true;
    } else if (line.startsWith(u"OK ")) {
        r.valid = r.ok = true;
        r.text = line.mid(3).toString();
    } else if (line.startsWith(u"ERR ")) {
        const QStringView rest = line.mid(4);
        const qsizetype space = rest.indexOf(u' ');
        r.code = (space < 0 ? rest : rest.left(space)).toString();
        r.text = space < 0 ? QString() : rest.mid(space + 1).toString();
        r.valid = !r.code.isEmpty();
    }
    return r;
}

QString okReply(const QString& data)
{
    return data.isEmpty() ? QStringLiteral("OK") : QStringLiteral("OK ") + data;
}

QString errReply(const QString& code, const QString& text)
{
    return QStringLiteral("ERR ") + code + u' ' + text;
}

QStringList fields(const QString& command)
{
    return command.split(u'/');
}

QString code(const QString& command)
{
    return command.section(u'/', 0, 0);
}

bool isSendable(const QString& command)
{
    return !command.isEmpty() && !command.contains(u'\r') && !command.contains(u'\n');
}

// The pattern requires a point and two decimals, with up to twelve digits before it. The point
// then becomes a comma for Currency::parse, so "1234.50" is parsed as "1234,50".
std::optional<Currency> amount(QStringView field)
{
    static const QRegularExpression form(QStringLiteral("^-?[0-9]{1,12}\\.[0-9]{2}$"));
    QString text = field.toString();
    if (!form.match(text).hasMatch()) return std::nullopt;
    return Currency::parse(text.replace(u'.', u','));
}

// Document 43, a receipt of 30 euro, becomes "43 S 30.00". None and Unknown give the number alone,
// which parseLastDocument() reads back as None for 0 and Unknown otherwise.
QString lastDocumentData(const PrinterDocument& document)
{
    QString data = QString::number(document.number);
    switch (document.kind) {
    case PrinterDocument::Kind::Receipt: {
        // The command form of an amount: a point and two decimals.
        QString total = document.total.value_or(Currency()).format(u"0.00");
        total.replace(u',', u'.');
        return data + QStringLiteral(" S ") + total;
    }
    case PrinterDocument::Kind::NonFiscal: return data + QStringLiteral(" N");
    case PrinterDocument::Kind::Closure: return data + QStringLiteral(" C");
    case PrinterDocument::Kind::None:
    case PrinterDocument::Kind::Unknown: break;
    }
    return data;
}

// The field count must fit the kind: "43 S" without a total and "43 N 1" are both refused, as is a
// negative number.
std::optional<PrinterDocument> parseLastDocument(QStringView data)
{
    const QList<QStringView> f = data.split(u' ', Qt::SkipEmptyParts);
    if (f.isEmpty()) return std::nullopt;
    PrinterDocument d;
    bool ok = false;
    d.number = f[0].toLongLong(&ok);
    if (!ok || d.number < 0) return std::nullopt;
    if (f.size() == 1) {
        d.kind = d.number == 0 ? PrinterDocument::Kind::None : PrinterDocument::Kind::Unknown;
        return d;
    }
    if (f[1] == u"S" && f.size() == 3) {
        d.kind = PrinterDocument::Kind::Receipt;
        d.total = amount(f[2]);
        if (!d.total) return std::nullopt;
    } else if (f[1] == u"N" && f.size() == 2) {
        d.kind = PrinterDocument::Kind::NonFiscal;
    } else if (f[1] == u"C" && f.size() == 2) {
        d.kind = PrinterDocument::Kind::Closure;
    } else {
        return std::nullopt;
    }
    return d;
}

bool completesDocument(const QString& command)
{
    const QString c = code(command);
    return c == u"5" || c == u"m" || c == u"j";
}

// The number stays 0 because the command does not carry it; run() compares numbers separately. A
// receipt's total is the third field, and if that is absent or malformed the total stays empty and
// sameDocument() fails.
PrinterDocument documentMadeBy(const QString& command)
{
    PrinterDocument d;
    const QString c = code(command);
    if (c == u"5") {
        d.kind = PrinterDocument::Kind::Receipt;
        const QStringList f = fields(command);
        if (f.size() > 2) d.total = amount(f[2]);
    } else if (c == u"m") {
        d.kind = PrinterDocument::Kind::NonFiscal;
    } else if (c == u"j") {
        d.kind = PrinterDocument::Kind::Closure;
    }
    return d;
}

// An Unknown expectation never matches, and a receipt needs a total on both sides.
bool sameDocument(const PrinterDocument& expected, const PrinterDocument& printed)
{
    if (expected.kind == PrinterDocument::Kind::Unknown || printed.kind != expected.kind) return false;
    if (expected.kind != PrinterDocument::Kind::Receipt) return true;
    return expected.total && printed.total && *expected.total == *printed.total;
}

// Decides whether run() may repeat a command after a lost reply. Case matters: "W" belongs to a
// document, "w" does not.
bool belongsToDocument(const QString& command)
{
    const QString c = code(command);
    if (c == u"W" || c == u"3" || c == u"I" || c == u"x") return true;
    // "7/0/..." only shows a message on the printer's display.
    return c == u"7" && !command.startsWith(u"7/0/");
}

} // namespace FiscalProtocol
