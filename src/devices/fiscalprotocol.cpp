#include "devices/fiscalprotocol.h"

namespace FiscalProtocol {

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

bool completesDocument(const QString& command)
{
    const QString c = code(command);
    return c == u"5" || c == u"m" || c == u"j";
}

bool belongsToDocument(const QString& command)
{
    const QString c = code(command);
    if (c == u"W" || c == u"3" || c == u"I" || c == u"x") return true;
    // "7/0/..." only shows a message on the printer's display.
    return c == u"7" && !command.startsWith(u"7/0/");
}

} // namespace FiscalProtocol
