#include "purchasing/linecost.h"

#include "core/boxvalues.h"
#include "core/currency.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

namespace {

// A box read in the Italian form; nullopt when it is not a number.
std::optional<double> number(const QString& text)
{
    const std::optional<Currency> c = typedAmount(text);
    if (!c) return std::nullopt;
    return c->toDouble();
}

} // namespace

std::optional<ScontoMerce> scontoMerce(QStringView testo)
{
    const QStringView first = testo.left(5);
    const qsizetype plus = first.indexOf(u'+');
    if (plus < 0) return std::nullopt;
    // Each side read as a plain number parser reads it (leadingDecimal).
    return ScontoMerce{roundHalfEven(leadingDecimal(first.left(plus)), 0),
                       roundHalfEven(leadingDecimal(first.mid(plus + 1)), 0)};
}

double ScontoMerce::applica(double x) const
{
    if (pagate == 0 || pagate + omaggio == 0) return x;
    return roundHalfEven(pagate * x / (pagate + omaggio), 5);
}

EsitoCosto calcos(BoxCosto box)
{
    EsitoCosto out;
    double x = 0;
    if (!number(box.costofw)) {
        out.avviso = Refusal{u"costofw"_s, kCostoFinito, Msg::Information, -1};
    } else {
        // An empty cover cost reads 0; blanks before a number are no part of it.
        if (box.costobw.trimmed().isEmpty()) box.costobw = u"0"_s;
        x = number(box.costobw).value_or(0);
        box.costobw = formatShown(x, u"0.00");
        for (const QString* d : {&box.sco1w, &box.sco2w, &box.sco3w}) x = x - number(*d).value_or(0) * x / 100;
        if (const std::optional<ScontoMerce> sm = scontoMerce(box.smw)) {
            if (sm->pagate != 0 && sm->pagate + sm->omaggio <= 0)
                out.avviso = Refusal{u"smw"_s, kScontoMerce, Msg::Information, -1};
            else
                x = sm->applica(x);
        }
    }
    if (box.conaiw.isEmpty()) box.conaiw = u"0"_s;
    x += number(box.conaiw).value_or(0);
    box.costofw = formatShown(x, u"0.00");
    out.box = box;
    return out;
}

} // namespace Purchasing::Ordini
