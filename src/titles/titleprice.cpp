/*
 * Turns the texts of the price boxes into costs and prices and writes the results back as
 * formatted text. calcola runs its checks first, then hands the parsed figures to costoFinito;
 * calprz works out the public price through prezzoPubblico. The box map is the only state and is
 * changed in place, so a run starts from the texts the last one left. A returned Refusal names the
 * box to correct, while nullopt means the run went through.
 */
#include "titles/titleprice.h"

#include "common/stock.h"
#include "core/boxvalues.h"

#include <cmath>

using namespace Qt::StringLiterals;
using namespace Titles::TitleMessages;

namespace Titles {

namespace {

// The boxes' pattern, without points parting thousands: the box is read back.
const QString kImporto = u"##0.00"_s;

// The goods discount's numbers are whole numbers of 16 bits, as the house
// always wrote them.
constexpr qint64 kMaxCopie = 32767;

// A name the map does not hold yet is added with an empty text, so reading through here can make
// the map grow.
QString& box(BoxTexts& boxes, const QString& name)
{
    return boxes[name];
}

void zeroWhenEmpty(BoxTexts& boxes, std::initializer_list<QString> names)
{
    for (const QString& n : names)
        if (box(boxes, n).isEmpty()) box(boxes, n) = u"0"_s;
}

// Both ends are allowed: 0 and 100 pass.
bool discountOutOfRange(Currency c)
{
    return c < Currency() || c > Currency::fromWhole(100);
}

} // namespace

// A text that holds no number counts as 0 here and passes, so the number checks must come first,
// as calcola does.
std::optional<Refusal> controllaSconti(const BoxTexts& boxes)
{
    // A percentage beyond 0-100 would make the cost grow or go below zero.
    for (const QString& name : {u"scontow"_s, u"sco1w"_s, u"sco2w"_s, u"sco3w"_s})
        if (discountOutOfRange(typedAmount(boxes.value(name)).value_or(Currency())))
            return Refusal{name, kScontoFuoriMisura, Msg::Information};
    return std::nullopt;
}

ScontoMerce leggiScontoMerce(QStringView text)
{
    ScontoMerce s;
    const qsizetype plus = text.indexOf(u'+');
    if (plus < 0) return s;
    const double n = std::nearbyint(leadingDecimal(text.left(plus)));
    const double m = std::nearbyint(leadingDecimal(text.mid(plus + 1)));
    // The range is tested while the numbers are still doubles, before they become integers. With
    // negatives refused, n + m <= 0 catches "0+0", which would make costoFinito divide by zero.
    if (n < 0 || m < 0 || n > kMaxCopie || m > kMaxCopie || n + m <= 0) {
        s.esito = ScontoMerce::Esito::NonValido;
        return s;
    }
    s.n = qint64(n);
    s.m = qint64(m);
    // "0+3" charges every copy: applied as a share, 0 out of 3 would bring the cost to nothing.
    s.esito = s.n == 0 ? ScontoMerce::Esito::Nessuno : ScontoMerce::Esito::Applica;
    return s;
}

// Example: base 20, discounts 10, 5 and 0, goods "10+2", additional 1. 20 becomes 18, then 17.10;
// 17.10 * 10 / 12 is 14.25; the result is 15.25.
Currency costoFinito(Currency base, const double (&sconti)[3], const ScontoMerce& merce, Currency addizionale)
{
    Currency cost = base;
    for (const double discount : sconti) cost -= Currency::fromDouble(cost.toDouble() * discount / 100);
    if (merce.esito == ScontoMerce::Esito::Applica) {
        const double share = double(merce.n) * cost.toDouble() / double(merce.n + merce.m);
        cost = Currency::fromDouble(roundHalfEven(share, 5));
    }
    // Added last, so that no discount reduces it.
    return cost + addizionale;
}

std::optional<Refusal> calcola(BoxTexts& boxes, bool doc_nuovo, QDate today)
{
    zeroWhenEmpty(boxes, {u"przcow"_s, u"sco1w"_s, u"sco2w"_s, u"sco3w"_s, u"cosmpw"_s, u"cosfiw"_s, u"addizw"_s,
                          u"scontow"_s});
    const QList<QPair<QString, QString>> checks{
        {u"przcow"_s, kPrezzoCopertina}, {u"scontow"_s, kSconto},    {u"przpuw"_s, kPrezzoPubblico},
        {u"cosfiw"_s, kDatiNumerici},    {u"sco1w"_s, kDatiNumerici}, {u"sco2w"_s, kDatiNumerici},
        {u"sco3w"_s, kDatiNumerici},     {u"addizw"_s, kDatiNumerici},
    };
    // The first failing box in list order is the one reported. The values dereferenced further
    // down without a test rely on this loop.
    for (const auto& [name, message] : checks)
        if (!typedAmount(box(boxes, name))) return Refusal{name, message, Msg::Information};
    if (std::optional<Refusal> r = controllaSconti(boxes)) return r;
    const ScontoMerce merce = leggiScontoMerce(box(boxes, u"smw"_s));
    if (merce.esito == ScontoMerce::Esito::NonValido) return Refusal{u"smw"_s, kScontoMerce, Msg::Information};

    box(boxes, u"cosbaw"_s) = box(boxes, u"przcow"_s);
    const Currency base = typedAmount(box(boxes, u"cosbaw"_s)).value_or(Currency());
    const double sconti[3]{typedAmount(box(boxes, u"sco1w"_s))->toDouble(), typedAmount(box(boxes, u"sco2w"_s))->toDouble(),
                           typedAmount(box(boxes, u"sco3w"_s))->toDouble()};
    const Currency addizionale = *typedAmount(box(boxes, u"addizw"_s));
    const Currency cost = costoFinito(base, sconti, merce, addizionale);

    box(boxes, u"cosfiw"_s) = cost.format(kImporto);
    box(boxes, u"addizw"_s) = addizionale.format(u"##0.000");
    box(boxes, u"cosbaw"_s) = base.format(kImporto);
    const Currency medio = typedAmount(box(boxes, u"cosmpw"_s)).value_or(Currency());
    // A new title's average cost follows the finished cost at each run, even over an average
    // already there. An average that is no number reads as zero and is replaced too.
    if (medio.isZero() || doc_nuovo) {
        box(boxes, u"cosmpw"_s) = cost.format(kImporto);
        box(boxes, u"dtcmpw"_s) = today.toString(u"dd/MM/yyyy"_s);
    } else {
        box(boxes, u"cosmpw"_s) = medio.format(kImporto);
    }
    box(boxes, u"przpuw"_s) = typedAmount(box(boxes, u"przpuw"_s))->format(kImporto);
    return std::nullopt;
}

// Reading fifteen digits back removes binary noise: 17.999999999999996 becomes 18 before the
// ending is chosen.
double prezzoPubblico(double p, double s, bool arrotonda)
{
    const double v = p - p * (s / 100);
    if (!arrotonda) return roundHalfEven(v, 2);
    // The price goes through its text, as the box holds it, before the bands.
    const double x = QString::number(v, 'g', 15).toDouble();
    return publicPriceEnding(x, p);
}

std::optional<Refusal> calprz(BoxTexts& boxes, bool arrotonda)
{
    const std::optional<Currency> p = typedAmount(box(boxes, u"przcow"_s));
    if (!p) return Refusal{u"przcow"_s, kPrezzoCopertina, Msg::Information};
    if (box(boxes, u"scontow"_s).isEmpty()) box(boxes, u"scontow"_s) = u"0"_s;
    const std::optional<Currency> s = typedAmount(box(boxes, u"scontow"_s));
    if (!s) return Refusal{u"scontow"_s, kScontoVendita, Msg::Information};
    if (discountOutOfRange(*s)) return Refusal{u"scontow"_s, kScontoFuoriMisura, Msg::Information};

    if (!p->isZero()) {
        box(boxes, u"przpuw"_s) = formatNumber(prezzoPubblico(p->toDouble(), s->toDouble(), arrotonda), kImporto);
    } else if (const std::optional<Currency> shown = typedAmount(box(boxes, u"przpuw"_s))) {
        box(boxes, u"przpuw"_s) = shown->format(kImporto);
    }
    box(boxes, u"przcow"_s) = p->format(kImporto);
    // A zero discount is shown as an empty box, which the next run reads as 0 again.
    box(boxes, u"scontow"_s) = s->isZero() ? QString() : s->format(u"##0.00");
    return std::nullopt;
}

} // namespace Titles
