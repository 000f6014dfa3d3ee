/*
 * Makes outside text fit to store and stored text fit to write. readText deals with control
 * characters first and length second, and gives back a text or a reason, which refusedText puts
 * into the reported line. recordText serves reading and writing alike.
 */
#include "core/filetexts.h"

using namespace Qt::StringLiterals;

namespace {

QString code(QChar c)
{
    return u"0x"_s + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
}

} // namespace

bool controlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

QString recordText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\t') out += u' ';
        else if (!controlCharacter(c)) out += c;
    }
    return out;
}

FieldText readText(QStringView text, const TextRule& rule)
{
    FieldText out;
    if (rule.kind == TextKind::Code) {
        for (const QChar c : text)
            if (controlCharacter(c)) {
                out.why = u"carattere di controllo "_s + code(c);
                return out;
            }
        out.text = text.toString();
    } else {
        out.text = recordText(text);
    }
    // Blanks past the field's end carry nothing.
    while (rule.length > 0 && out.text.size() > rule.length && out.text.endsWith(u' ')) out.text.chop(1);
    // Still too long here means a character other than a blank past the end: with length 3, "ABC "
    // has already become "ABC", while "ABCD" is cut or refused.
    if (rule.length > 0 && out.text.size() > rule.length) {
        if (rule.tooLong == TooLong::Cut) {
            out.text.truncate(rule.length);
        } else {
            out.text.clear();
            out.why = u"più lungo di %1 caratteri"_s.arg(rule.length);
        }
    }
    return out;
}

QString xmlText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A pair is copied whole and i steps over its second half, which the surrogate test below
        // would otherwise drop.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') continue;
        out += c;
    }
    return out;
}

QString refusedText(const QString& what, QStringView text, const FieldText& read)
{
    QString shown;
    // trimmed() takes line ends and tabs off the edges too, so one found there can appear only in
    // the reason.
    for (const QChar c : text.trimmed()) shown += controlCharacter(c) ? u'<' + code(c) + u'>' : QString(c);
    return what + u" non valido \""_s + shown + u"\" ("_s + read.why + u')';
}
