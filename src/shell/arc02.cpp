/*
 * Copies a database file, or a PostgreSQL database, under a new name. copia has the copy planned
 * first, shows a refusal or asks before replacing a file, and then carries the plan out. When the
 * source is the session's own PostgreSQL database, the connection is dropped before the copy and
 * opened again after it, whether the copy worked or not.
 */
#include "shell/arc02.h"

#include "db/database.h"
#include "shell/archives.h"
#include "session/session.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>

Arc02::Arc02(Session& session, WindowRegistry& registry)
    : ArchiveWindow(session, registry, QStringLiteral("arc02"), {QStringLiteral("*") + Shell::databaseExtension()})
{
    setWindowTitle(QStringLiteral("Creazione Nuovo archivio"));
    copiaw = riquadroFile("copiaw");
    copiaw->setReadOnly(true);
    nuovow = new QLineEdit(this);
    nuovow->setObjectName(QStringLiteral("nuovow"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Selezionare il persocorso desiderato"), this), 0, 0);
    grid->addWidget(liste->Drive1, 1, 0);
    grid->addWidget(liste->Dir1, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selezionare l'archivio da cui copiare"), this), 0, 1);
    grid->addWidget(liste->File1, 1, 1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("File selezionato"), this), 3, 0);
    grid->addWidget(copiaw, 3, 1);
    componi(grid, QStringLiteral("Digitare percorso/nome file"), nuovow);
    connect(Command1, &QPushButton::clicked, this, &Arc02::copia);

    // The company database starts as the source: on PostgreSQL it is the only
    // one the window can copy.
    const QString inUse = session.percorso_dati.trimmed();
    if (Database::isPostgresAddress(inUse)) {
        // Stored trimmed, because copia compares the plan's source with the trimmed session
        // address to see whether its own connection is in the way.
        fileScelto_ = inUse;
        copiaw->setText(Database::shownAddress(inUse));
    }
    liste->vaiA(cartellaDi(QString()));
}

// The window closes only after a successful copy; a refusal, a declined replacement or an error
// leaves it open with its fields as they were.
void Arc02::copia()
{
    Session& s = session();
    Shell::ArchiveCopy plan;
    try {
        // Planning for a PostgreSQL source already queries the server, so it can throw before
        // anything is copied.
        plan = Shell::planArchiveCopy(fileScelto_, nuovow->text(), liste->cartella(), s.percorso_dati);
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("Attenzione !!! Server dell'archivio non raggiungibile.\n%1").arg(told(e)),
                   Msg::Critical);
        return;
    }
    if (!plan.ok()) {
        showRefusal(*plan.refusal);
        return;
    }
    // The second button, No, is the default, so pressing Enter does not replace the file.
    if (plan.destinationExists
        && mostra_msg(QStringLiteral("Attenzione !!! Il file %1 esiste già. Vuoi sostituirlo ?")
                          .arg(QDir::toNativeSeparators(plan.destination)),
                      Msg::YesNo | Msg::Question | Msg::DefaultButton2)
               != Msg::AnswerYes)
        return;

    // A PostgreSQL database is copied only while nobody is connected to it:
    // this program's own connection too is closed for the copy.
    const bool own = plan.postgres && plan.source == s.percorso_dati.trimmed() && s.dati();
    // When this refuses, the connection has not been touched and there is nothing to reopen.
    if (own && !liberaArchivioInUso()) return;
    bool copied = false;
    // The error is kept as text, so that the connection is reopened before any message is shown.
    QString failure;
    try {
        copied = Shell::copyArchive(plan);
    } catch (const DbError& e) {
        failure = told(e);
    }
    if (own) riapriArchivioInUso();
    if (!failure.isEmpty()) {
        mostra_msg(QStringLiteral("Attenzione !!! Copia dell'archivio non riuscita.\n%1").arg(failure), Msg::Critical);
        return;
    }
    // False here means the database is in use: a refused plan, the other cause, returned above.
    if (!copied) {
        mostra_msg(QStringLiteral("Attenzione !!! L'archivio %1 è in uso da altre sessioni: "
                                  "non può essere copiato finché sono collegate.")
                       .arg(Database::shownAddress(plan.source)),
                   Msg::Critical);
        return;
    }
    close();
}

// Returns true only once the session has given up its connection. Hidden windows, this one and the
// main window do not stand in the way; the first other visible FormWindow stops the copy.
bool Arc02::liberaArchivioInUso()
{
    // Windows that work on the data hold the connection: they close first.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<FormWindow*>(w);
        if (!other || other == this || !other->isVisible() || other->objectName() == u"main") continue;
        mostra_msg(QStringLiteral("Attenzione !!! Chiudere le altre finestre prima di copiare l'archivio in uso."),
                   Msg::Critical);
        return false;
    }
    session().setDati(nullptr);
    return true;
}

// If opening throws, setDati is not reached and the session stays without a connection, as
// liberaArchivioInUso left it.
void Arc02::riapriArchivioInUso()
{
    Session& s = session();
    try {
        s.setDati(Database::open(s.percorso_dati));
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Impossibile aprire l'archivio della società %1.\n%2")
                       .arg(Database::shownAddress(s.percorso_dati), told(e)),
                   Msg::Critical);
    }
}
