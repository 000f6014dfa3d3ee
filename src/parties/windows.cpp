#include "parties/windows.h"

#include "parties/cli05.h"
#include "ui/registry.h"

void registerPartiesWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("cli05"), [](Session& s, WindowRegistry& r) {
        return new Cli05(s, r, CustomerEditor::Standard);
    });
    registry.add(QStringLiteral("cli05b"), [](Session& s, WindowRegistry& r) {
        return new Cli05(s, r, CustomerEditor::Publishing);
    });
}
