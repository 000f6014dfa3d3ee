#pragma once
// A recorded print read back as the figures tests read it: each text with
// its place, one page of them, the amount at a place, the amounts of a
// column.

#include "common/castelletto.h"
#include "core/currency.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

// One text of a recorded print: its place and what it says.
struct Testo {
    double x = 0, y = 0;
    QString s;
};

inline QList<Testo> testi(const QString& recorded)
{
    static const QRegularExpression re(QStringLiteral("^text (\\S+) (\\S+) \"(.*)\"$"));
    QList<Testo> out;
    for (const QString& l : recorded.split(u'\n')) {
        const auto m = re.match(l);
        if (m.hasMatch()) out.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return out;
}

// The texts of each page, in page order.
inline QList<QList<Testo>> pagine(const QString& recorded)
{
    QList<QList<Testo>> out;
    const QStringList parti =
        recorded.split(QRegularExpression(QStringLiteral("^page \\d+\\n"), QRegularExpression::MultilineOption));
    for (qsizetype i = 1; i < parti.size(); ++i) out.append(testi(parti[i]));
    return out;
}

// The amount at exactly (x, y); nullopt when nothing or no amount is there.
inline std::optional<Currency> importoA(const QList<Testo>& t, double x, double y)
{
    for (const Testo& s : t)
        if (s.x == x && s.y == y) return Currency::parse(s.s.trimmed());
    return std::nullopt;
}

// The amounts printed at `x` between `y1` and `y2` (texts that are no amount left out).
inline QList<Currency> colonna(const QList<Testo>& t, double x, double y1, double y2)
{
    QList<Currency> out;
    for (const Testo& s : t)
        if (s.x == x && s.y > y1 && s.y < y2)
            if (const auto c = Currency::parse(s.s.trimmed())) out << *c;
    return out;
}

// The body rows between `y1` and `y2` whose amount (at 430) is not their
// quantity (at 300) by their price (at 348) less their discount (at 402),
// by the documents' arithmetic; a free copy's or goods discount's row (its
// mark at 402) says what it is instead.
inline QStringList righeCheNonSommano(const QList<Testo>& t, double y1, double y2)
{
    QStringList out;
    for (const Testo& a : t) {
        if (a.x != 430 || a.y <= y1 || a.y >= y2) continue;
        const std::optional<Currency> importo = Currency::parse(a.s.trimmed());
        const std::optional<Currency> q = importoA(t, 300, a.y), p = importoA(t, 348, a.y);
        if (!importo || !q || !p) continue;
        QString sconto;
        for (const Testo& m : t)
            if (m.x == 402 && m.y == a.y) sconto = m.s.trimmed();
        if (sconto == QStringLiteral("OM") || sconto == QStringLiteral("SM")) continue;
        const Currency atteso =
            importoRiga(*p, qint64(q->toDouble()), sconto.isEmpty() ? 0 : Currency::parse(sconto)->toDouble());
        if (atteso != *importo)
            out << QStringLiteral("%1 x %2 - %3 % = %4")
                       .arg(q->format(u"0.00"), p->format(u"0.000#"), sconto, importo->format(u"0.00"));
    }
    return out;
}
