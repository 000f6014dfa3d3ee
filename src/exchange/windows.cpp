/*
 * Ties window names to factories that build the exchange windows, so a window is constructed only
 * when its factory is called with a session and the registry.
 */
#include "exchange/windows.h"

#include "exchange/aggcat.h"
#include "exchange/aggcat01.h"
#include "exchange/ari04.h"
#include "exchange/ari06.h"
#include "exchange/ord06.h"
#include "ui/registry.h"

void registerExchangeWindows(WindowRegistry& registry)
{
    // Aggcat serves two names; the variant fixed here is all that tells Aggcat_02 from Aggcat_03.
    registry.add(QStringLiteral("Aggcat_02"), [](Session& s, WindowRegistry& r) {
        return new Aggcat(s, r, Aggcat::Variant::PrimoImpianto);
    });
    registry.add(QStringLiteral("Aggcat_03"), [](Session& s, WindowRegistry& r) {
        return new Aggcat(s, r, Aggcat::Variant::InvioSito);
    });
    registry.add(QStringLiteral("ARI_04"), [](Session& s, WindowRegistry& r) { return new Ari04(s, r); });
    // networkFtp() sits inside the lambda, so it is called for each window built, not at
    // registration.
    registry.add(QStringLiteral("aggcat_01"),
                 [](Session& s, WindowRegistry& r) { return new Aggcat01(s, r, networkFtp()); });
    registry.add(QStringLiteral("ARI_06"), [](Session& s, WindowRegistry& r) { return new Ari06(s, r, networkFtp()); });
    // Ord06a and Ord06b likewise share one class, Prodotti or Contatti.
    registry.add(QStringLiteral("Ord06a"),
                 [](Session& s, WindowRegistry& r) { return new Ord06(s, r, Ord06::Variante::Prodotti); });
    registry.add(QStringLiteral("Ord06b"),
                 [](Session& s, WindowRegistry& r) { return new Ord06(s, r, Ord06::Variante::Contatti); });
}
