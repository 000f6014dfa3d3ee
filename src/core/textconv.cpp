#include "core/textconv.h"

#include "core/currency.h"

QString togli_punti(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return QString();
    if (value.metaType() == QMetaType::fromType<Currency>()) return togli_punti(value.value<Currency>());
    QString s;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to fifteen significant digits, without thousands separators.
        s = QString::number(value.toDouble(), 'g', 15);
        break;
    default:
        s = value.toString();
        s.remove(u'.');
        break;
    }
    s.replace(u',', u'.');
    return s;
}

QString togli_punti(const Currency& value)
{
    return value.toPlainText();
}

QString punto_virgola(QStringView importo_testo)
{
    QString out;
    for (qsizetype i = 0; i < 15 && i < importo_testo.size(); ++i) {
        const QChar c = importo_testo[i];
        if (c == u' ') continue;
        out += c == u'.' ? QChar(u',') : c;
    }
    return out;
}

QString filtra_testo(QString& testo)
{
    if (testo.trimmed().isEmpty()) testo = QStringLiteral("ABCD");
    QString s = testo;
    for (QChar c : {u'"', u'\'', u',', u'-', u'.', u'/', u':', u';', u'`', u'&', u'à'})
        s.replace(c, u' ');
    s = s.toUpper();
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u' ') out += c;
    }
    return out;
}

QString pulisci_testo(QString& testo)
{
    if (testo.trimmed().isEmpty()) return QString();
    QString s = testo;
    s.replace(u'è', u'e').replace(u'à', u'a').replace(u'ò', u'o').replace(u'ì', u'i').replace(u'ù', u'u');
    for (QChar c : {u'\'', u'"', u'/', u'?', u'[', u']', u'<', u'>'})
        s.replace(c, u' ');
    testo = s;
    return s;
}
