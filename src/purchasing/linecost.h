#pragma once
// The finished cost of one copy of a supplier-order line (`calcos`): the
// base cost less three discounts in cascade, scaled by the goods discount
// ("copies paid+copies free", read from its first five characters), plus
// the CONAI levy. It works on the texts of the line editor's boxes and
// gives back what those boxes then show. No widgets.

#include "core/refusal.h"

#include <QString>
#include <optional>

namespace Purchasing::Ordini {

inline const QString kCostoFinito = QStringLiteral("Il costo finito non contiene dati validi !!!");
inline const QString kScontoMerce =
    QStringLiteral("ATTENZIONE !!!! Lo sconto merce deve avere più copie pagate che omaggio (es. 10+1) ...");

struct BoxCosto {
    QString costobw, sco1w, sco2w, sco3w, smw, conaiw, costofw;
};

struct EsitoCosto {
    BoxCosto box;                    // the boxes as they then show
    std::optional<Refusal> avviso;   // column "costofw" or "smw": the box to correct
};

// A finished cost that is not a number yields the CONAI levy alone (the
// discounts skipped, the base cost left as typed). A goods discount whose
// two numbers add up to 0 or less is refused and left out. A discount or a
// CONAI that is not a number counts 0.
EsitoCosto calcos(BoxCosto box);

// The goods discount "paid+free" read from the first five characters of
// its text, each number rounded to whole; nullopt without a "+" there.
struct ScontoMerce {
    double pagate = 0, omaggio = 0;
    // The unit cost `x` spread over the free copies too (5 decimals); `x`
    // itself when no copies are paid or the two add up to 0.
    double applica(double x) const;
};
std::optional<ScontoMerce> scontoMerce(QStringView testo);

} // namespace Purchasing::Ordini
