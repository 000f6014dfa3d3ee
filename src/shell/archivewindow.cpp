/*
 * Gives windows that pick a file their shared behaviour. A click in the lists is stored in
 * fileScelto_ and echoed in the box made by riquadroFile, while a folder picked through sfoglia
 * moves those same lists. The box is made first and then handed to componi with the grid. Command2
 * closes the window here; Command1 is only placed, with no action connected.
 */
#include "shell/archivewindow.h"

#include "db/database.h"
#include "session/session.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ArchiveWindow::ArchiveWindow(Session& session, WindowRegistry& registry, const QString& name,
                             const QStringList& patterns)
    : FormWindow(session, registry, name)
{
    liste = new FolderLists(this, patterns);
    Command1 = new QPushButton(QStringLiteral("Conferma"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Uscita"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    sfoglia = [](QWidget* owner, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, QStringLiteral("Select a network computer or share."), start);
    };
    connect(liste, &FolderLists::fileScelto, this, [this](const QString& path) {
        fileScelto_ = path;
        // riquadro_ stays null until riquadroFile is called, hence the test. fileScelto_ keeps the
        // path as received; only the box shows the platform's separators.
        if (riquadro_) riquadro_->setText(QDir::toNativeSeparators(path));
    });
}

QLineEdit* ArchiveWindow::riquadroFile(const char* name)
{
    riquadro_ = new QLineEdit(this);
    riquadro_->setObjectName(QString::fromLatin1(name));
    return riquadro_;
}

void ArchiveWindow::componi(QGridLayout* grid, const QString& label, QLineEdit* box)
{
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(label, this));
    line->addWidget(box, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(line);
    main->addLayout(buttons);
    resize(660, 440);
}

QString ArchiveWindow::sfogliaCartella()
{
    const QString folder = sfoglia(this, liste->cartella());
    if (!folder.isEmpty()) liste->vaiA(folder);
    return folder;
}

QString ArchiveWindow::cartellaDi(const QString& path) const
{
    const Session& s = session();
    // The candidates are tried in order; a PostgreSQL address is replaced by an empty string
    // because it names no folder. Only the parent folder has to exist: C:/dati/x.db gives C:/dati
    // even when x.db itself is missing.
    for (const QString& p : {path, Database::isPostgresAddress(s.percorso_dati) ? QString() : s.percorso_dati}) {
        if (p.trimmed().isEmpty()) continue;
        const QFileInfo fi(QDir::fromNativeSeparators(p.trimmed()));
        if (fi.absoluteDir().exists()) return fi.absolutePath();
    }
    return s.paths.base();
}
