#include "exchange/windows.h"

#include "exchange/aggcat.h"
#include "ui/registry.h"

void registerExchangeWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("Aggcat_02"), [](Session& s, WindowRegistry& r) {
        return new Aggcat(s, r, Aggcat::Variant::PrimoImpianto);
    });
    registry.add(QStringLiteral("Aggcat_03"), [](Session& s, WindowRegistry& r) {
        return new Aggcat(s, r, Aggcat::Variant::InvioSito);
    });
}
