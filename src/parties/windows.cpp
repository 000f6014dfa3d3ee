/*
 * Fills the window registry with the customer, teacher and supplier windows, each under the short
 * text key it is opened by. Nothing is built here: an entry holds a function that takes the
 * session and the registry and makes the window when called. Some entries pass a ready-made
 * function, the others a lambda around a constructor. The site windows are added to the same
 * registry at the end.
 */
#include "parties/windows.h"

#include "parties/cli04.h"
#include "parties/cli05.h"
#include "parties/cli06.h"
#include "parties/customerlists.h"
#include "parties/for01.h"
#include "parties/for04.h"
#include "parties/for05.h"
#include "parties/partnerlists.h"
#include "parties/sitewindows.h"
#include "ui/registry.h"

void registerPartiesWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("cli02"), makeCli02);
    registry.add(QStringLiteral("cli03"), [](Session& s, WindowRegistry& r) { return new Cli03(s, r); });
    registry.add(QStringLiteral("cli04"), [](Session& s, WindowRegistry& r) { return new Cli04(s, r); });
    // One class serves two keys: `cli05` and `cli05b` differ only in the editor kind handed to the
    // constructor, so a change to Cli05 reaches both windows.
    registry.add(QStringLiteral("cli05"), [](Session& s, WindowRegistry& r) {
        return new Cli05(s, r, Parties::CustomerEditor::Standard);
    });
    registry.add(QStringLiteral("cli05b"), [](Session& s, WindowRegistry& r) {
        return new Cli05(s, r, Parties::CustomerEditor::Publishing);
    });
    registry.add(QStringLiteral("cli06"), [](Session& s, WindowRegistry& r) { return new Cli06(s, r); });
    registry.add(QStringLiteral("cli07"), makeCli07);
    registry.add(QStringLiteral("cli08"), makeCli08);
    registry.add(QStringLiteral("for01"), [](Session& s, WindowRegistry& r) { return new For01(s, r); });
    registry.add(QStringLiteral("for02"), makeFor02);
    registry.add(QStringLiteral("for03"), [](Session& s, WindowRegistry& r) { return new For03(s, r); });
    registry.add(QStringLiteral("for04"), [](Session& s, WindowRegistry& r) { return new For04(s, r); });
    registry.add(QStringLiteral("for04a"), [](Session& s, WindowRegistry& r) { return new For04a(s, r); });
    registry.add(QStringLiteral("for05"), [](Session& s, WindowRegistry& r) { return new For05(s, r); });
    registry.add(QStringLiteral("for06"), makeFor06);
    registry.add(QStringLiteral("for07"), makeFor07);
    registerSiteWindows(registry);
}
