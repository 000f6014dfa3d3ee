#include "print/printfont.h"

#include <QFontDatabase>
#include <QHash>

namespace {

const QString serif = QStringLiteral("Liberation Serif");
const QString sans = QStringLiteral("Liberation Sans");
const QString mono = QStringLiteral("Liberation Mono");

const QHash<QString, QString>& faceByName()
{
    // TERMINAL is a fixed-pitch face; the metric-compatible Liberation faces
    // keep the widths of the Windows fonts the layouts were measured with.
    static const QHash<QString, QString> map{
        {QStringLiteral("times new roman"), serif},
        {QStringLiteral("courier new"), mono},
        {QStringLiteral("courier"), mono},
        {QStringLiteral("terminal"), mono},
        {QStringLiteral("arial"), sans},
        {QStringLiteral("ms sans serif"), sans},
    };
    return map;
}

} // namespace

namespace PrintFonts {

QString face(const QString& name)
{
    return faceByName().value(name.trimmed().toLower(), sans);
}

QStringList faces()
{
    return {serif, sans, mono};
}

bool installed(const QString& face)
{
    return QFontDatabase::families().contains(face, Qt::CaseInsensitive);
}

QFont qfont(const PrintFont& font)
{
    QFont f(face(font.name));
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Unhinted, unkerned outlines: a text measures the same at any resolution
    // and two pieces printed one after the other are as wide as both at once.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

} // namespace PrintFonts
