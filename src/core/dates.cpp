/*
 * Converts dates to and from serial day numbers and checks dates typed by hand. The first ctr_data
 * brings a typed text to a form with slashes and lets parseItalianDate decide whether it is a real
 * date; the second wraps it for windows, showing the message and updating the caller's texts.
 */
#include "core/dates.h"

#include "core/fixedtext.h"
#include "core/messages.h"

namespace {
// This day is number 0, so 1 January 2000 is 36526 and earlier dates are negative.
const QDate kSerialEpoch(1899, 12, 30);
}

qint64 toSerialDay(QDate d)
{
    return kSerialEpoch.daysTo(d);
}

QDate fromSerialDay(qint64 serial)
{
    return kSerialEpoch.addDays(serial);
}

int expandYear(int typed, int digits)
{
    if (digits > 2) return typed;
    // "29" becomes 2029 and "30" becomes 1930.
    return typed < 30 ? 2000 + typed : 1900 + typed;
}

std::optional<QDate> parseItalianDate(QStringView text)
{
    const QStringView t = text.trimmed();
    const auto parts = t.split(u'/');
    if (parts.size() != 3) return std::nullopt;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        const QStringView p = parts[i];
        const int maxLen = i == 2 ? 4 : 2;
        if (p.isEmpty() || p.size() > maxLen) return std::nullopt;
        // Letting only ASCII digits through also excludes signs, so toInt cannot fail.
        for (QChar c : p)
            if (c < u'0' || c > u'9') return std::nullopt;
        values[i] = p.toInt();
    }
    const int year = expandYear(values[2], int(parts[2].size()));
    // Catches years typed with leading zeros, such as "0026", which expandYear leaves as 26.
    if (year < 100) return std::nullopt;
    const QDate d(year, values[1], values[0]);
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString CtrData::messaggio() const
{
    switch (esito) {
    case Vuota: return QStringLiteral("Inserire la data !!!");
    case NonValida: return QStringLiteral("La data inserita non è corretta !!!");
    case Valida: break;
    }
    return QString();
}

CtrData ctr_data(QStringView data_digitata, QDate today)
{
    const QString typed = fixedText(data_digitata, 10);
    CtrData r;
    if (typed.trimmed().isEmpty()) {
        r.esito = CtrData::Vuota;
        return r;
    }
    const qsizetype p1 = typed.indexOf(u'/') + 1;
    const qsizetype p2 = typed.indexOf(u'/', 3) + 1;
    // Positions are one-based, with 0 for no slash. The second search starts at index 3, so
    // "1503/2026" finds the same slash twice and is not taken as a date with its slashes.
    if (p1 != 0 && p2 != 0 && p1 != p2) {
        // Typed with its slashes: kept as typed when it is a date.
        if (parseItalianDate(typed)) {
            r.esito = CtrData::Valida;
            r.normalizzata = typed;
        }
        return r;
    }
    QString t = fixedText(QString(typed.mid(0, 2) + u'/' + typed.mid(2, 2) + u'/' + typed.mid(4, 4)), 10);
    // Index 6 is the first year digit. A blank there means no year was typed, so "1503" takes the
    // year of today.
    if (t[6] == u' ')
        t = t.left(6) + QString::number(today.year()).rightJustified(4, u'0');
    if (parseItalianDate(t)) {
        r.esito = CtrData::Valida;
        r.normalizzata = t;
        r.azzeraDigitata = true;
    }
    return r;
}

bool ctr_data(MessageService& messages, QDate today, QString& data_digitata, QString& data_normalizzata)
{
    const CtrData r = ctr_data(data_digitata, today);
    if (r.esito != CtrData::Valida) {
        mostra_msg(messages, r.messaggio(), Msg::Information);
        return false;
    }
    data_normalizzata = r.normalizzata;
    // Only a date typed as digits blanks the typed text; on failure both texts stay untouched.
    if (r.azzeraDigitata) data_digitata = QString(10, u' ');
    return true;
}
