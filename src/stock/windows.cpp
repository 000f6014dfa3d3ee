/*
 * Ties each window name of this area to a function that builds the window for a given session and
 * registry; registering builds none of them.
 */
#include "stock/windows.h"

#include "stock/acqmetex.h"
#include "stock/ricdatform.h"
#include "stock/ricord.h"
#include "stock/ricres.h"
#include "stock/trxinv.h"
#include "ui/registry.h"

void registerStockWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("acqmetex"), [](Session& s, WindowRegistry& r) { return new Acqmetex(s, r); });
    registry.add(QStringLiteral("ricdat"), [](Session& s, WindowRegistry& r) { return new RicdatForm(s, r); });
    registry.add(QStringLiteral("ricord"), [](Session& s, WindowRegistry& r) { return new Ricord(s, r); });
    registry.add(QStringLiteral("ricres"), [](Session& s, WindowRegistry& r) { return new Ricres(s, r); });
    // The two inventory names keep their capital T, the same spelling their constructors pass to
    // FormWindow; a name changed here has to change there too.
    registry.add(QStringLiteral("Trxinvme2"), [](Session& s, WindowRegistry& r) { return new Trxinvme2(s, r); });
    registry.add(QStringLiteral("Trxinvpdt"), [](Session& s, WindowRegistry& r) { return new Trxinvpdt(s, r); });
}
