#include "common/titlecode.h"

#include "core/fixedtext.h"

using namespace Qt::StringLiterals;

TitleCode TitleCode::of(QStringView given)
{
    TitleCode c;
    c.trimmed = rightTrimmed(given.left(kTitleCodeLength));
    c.blank = c.trimmed.isEmpty() || c.trimmed.front().isSpace();
    return c;
}

QString TitleCode::padded() const
{
    return fixedText(trimmed, kTitleCodeLength);
}

QStringList codeForms(QStringView given)
{
    QStringList forms;
    for (const QStringView f : {given, given.left(12)}) {
        const TitleCode code = TitleCode::of(f);
        if (!code.blank && !forms.contains(code.trimmed)) forms.append(code.trimmed);
    }
    return forms;
}

QString codeCondition(const QString& column)
{
    // Every stored form of the code (no blanks up to 15 characters with
    // blanks) sorts between the code and the code filled with blanks; the
    // last test keeps only those forms.
    return u"%1 >= :code AND %1 <= :codepad AND rtrim(%1) = :codetrim"_s.arg(column);
}

QVariantMap codeValues(const TitleCode& code)
{
    return {{u"code"_s, code.trimmed}, {u"codepad"_s, code.padded()}, {u"codetrim"_s, code.trimmed}};
}
