/*
 * Ties each window name to a function that builds the window. Openings by name depend on these
 * exact texts, as when ven03c hands its selection to "ven01c".
 */
#include "reservations/windows.h"

#include "reservations/ven01c.h"
#include "reservations/ven02p.h"
#include "reservations/ven03c.h"
#include "ui/registry.h"

void registerReservationWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("ven02p"), [](Session& s, WindowRegistry& r) { return new Ven02p(s, r); });
    registry.add(QStringLiteral("ven03c"), [](Session& s, WindowRegistry& r) { return new Ven03c(s, r); });
    registry.add(QStringLiteral("ven01c"), [](Session& s, WindowRegistry& r) { return new Ven01c(s, r); });
}
