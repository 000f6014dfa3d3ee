#pragma once
// The title editor's cost and public-price figures, worked out from the texts
// of its boxes. No widgets here: the editor hands the texts in by the boxes'
// names, and shows what comes back (and the refusal, when a box is wrong:
// its column is the box's name).
//
// Boxes read and written: przcow, scontow, przpuw (sale frame); cosbaw,
// sco1w, sco2w, sco3w, smw, addizw, cosfiw (purchase cost); cosmpw, dtcmpw
// (average cost).

#include "core/currency.h"
#include "core/refusal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>
#include <optional>

// Messages shared by the calculation and the save.
namespace Titles::TitleMessages {
inline const QString kPrezzoCopertina = QStringLiteral("Il prezzo di copertina non contiene dati validi !!!");
inline const QString kSconto = QStringLiteral("Lo Sconto non contiene dati validi !!!");
inline const QString kScontoVendita = QStringLiteral("Lo sconto non contiene dati validi !!!");
inline const QString kPrezzoPubblico = QStringLiteral("Il prezzo al pubblico non contiene dati validi !!!");
inline const QString kDatiNumerici = QStringLiteral("Dati numerici non validi !!!");
// A percentage discount that cannot be one.
inline const QString kScontoFuoriMisura = QStringLiteral("Lo sconto deve essere compreso tra 0 e 100 !!!");
// A goods discount whose copies do not add up.
inline const QString kScontoMerce =
    QStringLiteral("Lo sconto merce deve essere nella forma n+m, con numeri interi non negativi e n+m maggiore di zero !!!");
} // namespace Titles::TitleMessages

namespace Titles {

// The texts of the boxes by their names.
using BoxTexts = QHash<QString, QString>;

// The sale discount and the three purchase discounts, each a number by now:
// the first that lies beyond 0-100.
std::optional<Refusal> controllaSconti(const BoxTexts& boxes);

// A goods discount "n+m": n copies paid out of n + m received. A text without
// "+", or with nothing before it, charges every copy.
struct ScontoMerce {
    enum class Esito { Nessuno, Applica, NonValido };
    Esito esito = Esito::Nessuno;
    qint64 n = 0, m = 0;
};
ScontoMerce leggiScontoMerce(QStringView text);

// The finished cost from the cover price: the three purchase discounts in
// cascade (each discount rounded to the cent fraction of the currency before
// it is taken off), the goods discount, then the additional amount.
Currency costoFinito(Currency base, const double (&sconti)[3], const ScontoMerce& merce, Currency addizionale);

// `calcola`: the purchase cost, the average cost of a new title (or of one
// that has none) and the public price reformatted. `doc_nuovo`: the editor
// works on a new title. On a refusal the boxes keep what they held, with the
// zeroes put into empty boxes.
std::optional<Refusal> calcola(BoxTexts& boxes, bool doc_nuovo, QDate today);

// The public price of `calprz` from the cover price and the sale discount:
// with `arrotonda` (the company rounds its sale prices) the price is written
// as text and read back (fifteen significant digits), then moved up to the
// house's endings (publicPriceEnding, the same bands as the cost change of a
// load); otherwise it is rounded to the cent.
double prezzoPubblico(double copertina, double sconto, bool arrotonda);

// `calprz`: the public price from the cover price and the sale discount; a
// cover price of 0 leaves the public price as it was, only reformatted.
std::optional<Refusal> calprz(BoxTexts& boxes, bool arrotonda);

} // namespace Titles
