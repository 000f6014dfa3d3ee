/*
 * Starts the desktop program: it builds the application object, the services and one session,
 * registers the windows against that session and hands control to the event loop.
 */
#include "app/schema.h"
#include "app/windows.h"
#include "core/clock.h"
#include "core/paths.h"
#include "sales/heartbeat.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/messagebox.h"
#include "ui/registry.h"

#include <QApplication>

int main(int argc, char** argv)
{
    Paths::keepNewFilesPrivate();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmar"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMAR_VERSION));
    EntryManners::install(app);

    // Messages, clock and schema are declared before the session that is given them, so they are
    // destroyed after it.
    DialogMessageService messages;
    SystemClock clock;
    const Schema schema = App::companySchema();
    Session session(Paths::fromEnvironment(), messages, clock, schema);
    // The holds this program's tills put on sales stay its own while it runs.
    Sales::BattitoProgramma battito(session);
    WindowRegistry registry(session, messages);
    registerAllWindows(registry);

    startProgram(session, registry);
    return app.exec();
}
