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

namespace {

// A character of Latin-1 that the invoice's Latin fields accept as it is.
bool latino1(char16_t u)
{
    return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF);
}

QChar maiuscola(QChar c)
{
    // A capital outside Latin-1 ("ÿ" -> "Ÿ", "µ" -> Greek mu) keeps the letter as it is.
    const QChar u = c.toUpper();
    return latino1(u.unicode()) ? u : c;
}

} // namespace

QString testo_fattura(QStringView testo)
{
    QString out;
    out.reserve(testo.size());
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (u == 0xA0 || u < 0x20 || (u >= 0x7F && u < 0xA0)) {
            out += u' ';
        } else if (latino1(u)) {
            out += maiuscola(c);
        } else if (u == 0x2018 || u == 0x2019 || u == 0x201A || u == 0x201B || u == 0x2032 || u == 0x02BC) {
            out += u'\'';
        } else if (u == 0x201C || u == 0x201D || u == 0x201E || u == 0x201F || u == 0x2033) {
            out += u'"';
        } else if ((u >= 0x2010 && u <= 0x2015) || u == 0x2212) {
            out += u'-';
        } else if (u == 0x2026) {
            out += QStringLiteral("...");
        } else if (u == 0x20AC) {
            out += QStringLiteral("EUR");
        } else if (u == 0x0152 || u == 0x0153) {
            out += QStringLiteral("OE");
        } else if (u == 0x0141 || u == 0x0142) {
            out += u'L';
        } else if (u == 0x0110 || u == 0x0111) {
            out += u'D';
        } else if (u == 0x0126 || u == 0x0127) {
            out += u'H';
        } else if (u == 0x0131) {
            out += u'I';
        } else if (c.isLetter()) {
            // The base letter of a letter with a mark Latin-1 lacks ("č", "ő").
            QString base;
            for (const QChar d : QString(c).normalized(QString::NormalizationForm_KD))
                if (d.category() != QChar::Mark_NonSpacing) base += d;
            bool buona = !base.isEmpty();
            for (const QChar d : base) buona = buona && latino1(d.unicode()) && d.isLetter();
            if (buona)
                for (const QChar d : base) out += maiuscola(d);
            else
                out += c;   // left for the writer to refuse
        } else {
            out += c;
        }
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

namespace {

// The characters the code page puts in 0x80-0x9F, in byte order; 0 where the
// byte is unassigned.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

QByteArray toWindows1252(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i)
            if (kWindows1252High[i] != 0 && kWindows1252High[i] == u) byte = char(0x80 + i);
        out.append(byte);
    }
    return out;
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // An unassigned byte keeps its own value, as Windows reads it.
        *d++ = u >= 0x80 && u < 0xA0 && kWindows1252High[u - 0x80] != 0 ? kWindows1252High[u - 0x80] : char16_t(u);
    }
    return out;
}

const QList<std::pair<QChar, QChar>>& foldedLetters()
{
    // The blocks' letters whose one-letter upper case differs: Unicode's
    // simple mapping, which is PostgreSQL's UPPER() (two-letter upper cases,
    // such as "ß" -> "SS", are left out as it leaves them).
    static const QList<std::pair<QChar, QChar>> letters = [] {
        QList<std::pair<QChar, QChar>> out;
        for (char16_t u = 0x00A0; u <= 0x017F; ++u) {
            const QChar c(u);
            if (c.isLetter() && c.toUpper() != c) out.append({c, c.toUpper()});
        }
        return out;
    }();
    return letters;
}

QString searchFold(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z') out += QChar(char16_t(u - 32));
        else if (u >= 0x00A0 && u <= 0x017F && c.isLetter()) out += c.toUpper();
        else out += c;
    }
    return out;
}
