/*
 * Fills the window registry with one factory per purchasing window, each under a text key, and
 * adds the function through which the title editor writes into an order. The factories are lambdas
 * without captures that get the session and the registry as arguments, so a window is constructed
 * when its factory runs and nothing is held from the registration itself. Code that opens a window
 * by key depends on registerPurchasingWindows having run on that registry first.
 */
#include "purchasing/windows.h"

#include "purchasing/ord01.h"
#include "purchasing/ord01a.h"
#include "purchasing/ord01d.h"
#include "purchasing/ord02.h"
#include "purchasing/ord03.h"
#include "purchasing/ord04c.h"
#include "purchasing/ord02b.h"
#include "purchasing/ord04.h"
#include "purchasing/ord05a.h"
#include "purchasing/ord12.h"
#include "purchasing/ord09.h"
#include "purchasing/ord11.h"
#include "purchasing/ord13.h"
#include "purchasing/ord13a.h"
#include "purchasing/ord16.h"
#include "purchasing/inv02.h"
#include "purchasing/inv03.h"
#include "purchasing/prt14.h"
#include "purchasing/prt15.h"
#include "purchasing/prt16.h"
#include "purchasing/quickline.h"
#include "purchasing/art07i.h"
#include "purchasing/inv04.h"
#include "purchasing/inv05.h"
#include "purchasing/sta06.h"
#include "titles/orderproposal.h"
#include "ui/registry.h"

void registerPurchasingWindows(WindowRegistry& registry)
{
    // The lambda returns a bare pointer from new and keeps no copy, so whoever runs the factory
    // takes charge of the window. A new window needs the same two-argument constructor and a key
    // not yet in this list.
    registry.add(QStringLiteral("ord03"), [](Session& s, WindowRegistry& r) { return new Ord03(s, r); });
    // Ord05 has no header of its own name among the includes, and neither have Ord01c, Ord01e,
    // Ord10, Ord13c, Ord04b, Inv01, Inv06 and Art19. They are declared through other headers, so
    // an include that seems unrelated to any key may still be needed.
    registry.add(QStringLiteral("ord05"), [](Session& s, WindowRegistry& r) { return new Ord05(s, r); });
    // Some keys start with a capital and others do not, while the classes all do. The compiler
    // does not compare a key with its class, so a changed spelling still builds and shows only
    // when the window is asked for.
    registry.add(QStringLiteral("Ord01"), [](Session& s, WindowRegistry& r) { return new Ord01(s, r); });
    registry.add(QStringLiteral("Ord01a"), [](Session& s, WindowRegistry& r) { return new Ord01a(s, r); });
    registry.add(QStringLiteral("Ord01c"), [](Session& s, WindowRegistry& r) { return new Ord01c(s, r); });
    registry.add(QStringLiteral("Ord01e"), [](Session& s, WindowRegistry& r) { return new Ord01e(s, r); });
    registry.add(QStringLiteral("Ord01d"), [](Session& s, WindowRegistry& r) { return new Ord01d(s, r); });
    registry.add(QStringLiteral("ord02"), [](Session& s, WindowRegistry& r) { return new Ord02(s, r); });
    registry.add(QStringLiteral("ord16"), [](Session& s, WindowRegistry& r) { return new Ord16(s, r); });
    registry.add(QStringLiteral("ord09"), [](Session& s, WindowRegistry& r) { return new Ord09(s, r); });
    registry.add(QStringLiteral("ord10"), [](Session& s, WindowRegistry& r) { return new Ord10(s, r); });
    registry.add(QStringLiteral("ord11"), [](Session& s, WindowRegistry& r) { return new Ord11(s, r); });
    registry.add(QStringLiteral("Ord13"), [](Session& s, WindowRegistry& r) { return new Ord13(s, r); });
    registry.add(QStringLiteral("Ord13a"), [](Session& s, WindowRegistry& r) { return new Ord13a(s, r); });
    registry.add(QStringLiteral("Ord13c"), [](Session& s, WindowRegistry& r) { return new Ord13c(s, r); });
    registry.add(QStringLiteral("ord04c"), [](Session& s, WindowRegistry& r) { return new Ord04c(s, r); });
    registry.add(QStringLiteral("ord04b"), [](Session& s, WindowRegistry& r) { return new Ord04b(s, r); });
    registry.add(QStringLiteral("ord04"), [](Session& s, WindowRegistry& r) { return new Ord04(s, r); });
    registry.add(QStringLiteral("ord05a"), [](Session& s, WindowRegistry& r) { return new Ord05a(s, r); });
    registry.add(QStringLiteral("ord02b"), [](Session& s, WindowRegistry& r) { return new Ord02b(s, r); });
    registry.add(QStringLiteral("ord12"), [](Session& s, WindowRegistry& r) { return new Ord12(s, r); });
    registry.add(QStringLiteral("inv03"), [](Session& s, WindowRegistry& r) { return new Inv03(s, r); });
    registry.add(QStringLiteral("inv01"), [](Session& s, WindowRegistry& r) { return new Inv01(s, r); });
    registry.add(QStringLiteral("inv02"), [](Session& s, WindowRegistry& r) { return new Inv02(s, r); });
    registry.add(QStringLiteral("prt14"), [](Session& s, WindowRegistry& r) { return new Prt14(s, r); });
    registry.add(QStringLiteral("prt15"), [](Session& s, WindowRegistry& r) { return new Prt15(s, r); });
    registry.add(QStringLiteral("prt16"), [](Session& s, WindowRegistry& r) { return new Prt16(s, r); });
    registry.add(QStringLiteral("inv04"), [](Session& s, WindowRegistry& r) { return new Inv04(s, r); });
    registry.add(QStringLiteral("art07i"), [](Session& s, WindowRegistry& r) { return new Art07i(s, r); });
    registry.add(QStringLiteral("inv05"), [](Session& s, WindowRegistry& r) { return new Inv05(s, r); });
    registry.add(QStringLiteral("inv06"), [](Session& s, WindowRegistry& r) { return new Inv06(s, r); });
    registry.add(QStringLiteral("sta06"), [](Session& s, WindowRegistry& r) { return new Sta06(s, r); });
    registry.add(QStringLiteral("art19"), [](Session& s, WindowRegistry& r) { return new Art19(s, r); });

    // The title editor opened from an order's proposals writes its reorder
    // quantity into the order.
    registry.offer(Titles::PropostaOrdine{[](Database& db, const Clock& clock, const Titles::PropostaOrdine::Ordine& o,
                                             const QString& code, qint32 qtario, const QString& testo) {
        // The braces build the order reference by position: codutente, anno, numero, id. The id
        // goes along so that the order can be recognised by identity and not just by number.
        // Database and clock come with each call, so the stored function keeps no reference that
        // could outlive them, and the result of propostaInOrdine goes back to the caller
        // unchanged.
        return Purchasing::Ordini::propostaInOrdine(db, clock, {o.codutente, o.anno, o.numero, o.id}, code, qtario, testo);
    }});
}
