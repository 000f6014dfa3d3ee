#pragma once
// The title editor's texts and box colours, shared by its source files.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Titles::Art03bStyle {

using namespace Qt::StringLiterals;

inline const QString kDataNonCorretta = u"La data registrazione inserita non è corretta !!!"_s;
inline const QStringList kMesi{u"Gen"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"Mag"_s, u"Giu"_s,
                        u"Lug"_s, u"Ago"_s, u"Set"_s, u"Ott"_s, u"Nov"_s, u"Dic"_s};

// Background colours of the boxes (the focused box is yellow whatever its colour).
inline const QColor kPrezzi(255, 192, 192);
inline const QColor kGrigio(224, 224, 224);
inline const QColor kGiacenza(255, 128, 128);
inline const QColor kUsato(255, 255, 0);
inline const QColor kPrenotati(192, 255, 192);
inline const QColor kBianco(255, 255, 255);
inline const QColor kMeseCorrente(255, 128, 128);

inline bool blank(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace Titles::Art03bStyle
