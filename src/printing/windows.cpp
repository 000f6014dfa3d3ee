/*
 * Ties window names to the code that creates each window. Nothing is built during registration:
 * each name gets a function that makes a new window from the session and registry it is later
 * called with. Windows that need mail or a file opener receive it there as an argument.
 */
#include "printing/windows.h"

#include "printing/prt01.h"
#include "printing/prt06.h"
#include "printing/prt07.h"
#include "printing/lis05.h"
#include "printing/prt10.h"
#include "printing/prt10e.h"
#include "printing/prt10a.h"
#include "printing/prt10g.h"
#include "printing/prt10h.h"
#include "printing/prt11.h"
#include "printing/prt11b.h"
#include "printing/prt13.h"
#include "ui/registry.h"

#include <QDesktopServices>
#include <QUrl>

void registerPrintingWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("prt10"), [](Session& s, WindowRegistry& r) { return new Prt10(s, r); });
    // prt10e and prt10f share one class and differ only in the PDF copy they are given.
    // networkSmtp() runs when the window is made, not at registration.
    registry.add(QStringLiteral("prt10e"), [](Session& s, WindowRegistry& r) {
        return new Prt10Posta(s, r, Printing::CopiaPdf::Fattura, networkSmtp());
    });
    registry.add(QStringLiteral("prt10f"), [](Session& s, WindowRegistry& r) {
        return new Prt10Posta(s, r, Printing::CopiaPdf::Ddt, networkSmtp());
    });
    registry.add(QStringLiteral("prt10a"), [](Session& s, WindowRegistry& r) { return new Prt10a(s, r); });
    registry.add(QStringLiteral("prt11"), [](Session& s, WindowRegistry& r) { return new Prt11(s, r); });
    registry.add(QStringLiteral("prt11b"), [](Session& s, WindowRegistry& r) { return new Prt11b(s, r); });
    registry.add(QStringLiteral("prt13"), [](Session& s, WindowRegistry& r) { return new Prt13(s, r); });
    registry.add(QStringLiteral("prt10h"), [](Session& s, WindowRegistry& r) { return new Prt10h(s, r); });
    // The captured pointer stays valid after the loop because it points to a string literal. Each
    // name listed here must have a frame in listingFrame, whose result is dereferenced.
    for (const char* name : {"prt01", "prt03", "prt04"})
        registry.add(QString::fromLatin1(name), [name](Session& s, WindowRegistry& r) {
            return new Prt01(s, r, *Printing::listingFrame(QString::fromLatin1(name)));
        });
    registry.add(QStringLiteral("prt06"), [](Session& s, WindowRegistry& r) { return new Prt06(s, r); });
    registry.add(QStringLiteral("prt07"), [](Session& s, WindowRegistry& r) { return new Prt07(s, r); });
    registry.add(QStringLiteral("lis05"), [](Session& s, WindowRegistry& r) {
        return new Lis05(s, r, [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); });
    });
    registry.add(QStringLiteral("prt10g"), [](Session& s, WindowRegistry& r) { return new Prt10g(s, r, networkSmtp()); });
}
