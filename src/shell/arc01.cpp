/*
 * Shows the recorded archive path, lets the user pick another database file and records the
 * choice. The constructor loads the path into fileScelto_, shows it in lineaw and moves the lists
 * to its folder; conferma writes fileScelto_ back and then reloads the main window.
 */
#include "shell/arc01.h"

#include "shell/archives.h"
#include "session/session.h"
#include "ui/registry.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>

Arc01::Arc01(Session& session, WindowRegistry& registry)
    : ArchiveWindow(session, registry, QStringLiteral("arc01"), {QStringLiteral("*") + Shell::databaseExtension()})
{
    setWindowTitle(QStringLiteral("Selezione Archivio"));
    lineaw = riquadroFile("lineaw");
    // What confirming records is the file clicked in the list.
    lineaw->setReadOnly(true);
    Command3 = new QPushButton(QStringLiteral("Command3"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("Sfoglia le cartelle di rete"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Selezionare il percorso "), this), 0, 0);
    grid->addWidget(liste->Drive1, 1, 0);
    grid->addWidget(liste->Dir1, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selezionare l'archivio desiderato"), this), 0, 1);
    grid->addWidget(liste->File1, 1, 1, 2, 1);
    grid->addWidget(Command3, 3, 0);
    componi(grid, QStringLiteral("Archivio dati in Linea"), lineaw);

    connect(Command1, &QPushButton::clicked, this, &Arc01::conferma);
    connect(Command3, &QPushButton::clicked, this, &Arc01::sfogliaCartella);

    fileScelto_ = Shell::ArchivePath::read(session.paths);
    // Only the display uses native separators; conferma writes fileScelto_, not this text.
    lineaw->setText(QDir::toNativeSeparators(fileScelto_));
    liste->vaiA(cartellaDi(fileScelto_));
}

// A failed write leaves the window open with the choice intact, so the user can try again. The
// path is written before the reload, so the main window reloads with the new record in place.
void Arc01::conferma()
{
    QString error;
    if (!Shell::ArchivePath::write(session().paths, fileScelto_, &error)) {
        mostra_msg(QStringLiteral("Attenzione !!! Impossibile registrare l'archivio in %1.\n%2")
                       .arg(QDir::toNativeSeparators(Shell::ArchivePath::file(session().paths)), error),
                   Msg::Critical);
        return;
    }
    close();
    // The main window may not be registered, hence the test.
    if (FormWindow* main = registry().find(QStringLiteral("main"))) main->reload();
}
