/*
 * Keeps three linked lists showing one current folder: its volume, its sub-folders and its
 * matching files. Every move goes through vaiA, which settles on an existing folder, refills the
 * lists and then emits cartellaCambiata. The constructor fills only the volumes, so vaiA must be
 * called once before the other two lists show anything.
 */
#include "shell/folderlists.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QWidget>

namespace {

const QString kUp = QStringLiteral("..");

} // namespace

FolderLists::FolderLists(QWidget* owner, QStringList patterns) : QObject(owner), patterns_(std::move(patterns))
{
    Drive1 = new QComboBox(owner);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new QListWidget(owner);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    File1 = new QListWidget(owner);
    File1->setObjectName(QStringLiteral("File1"));
    riempiDrive();

    // `activated` comes only from the user's choice, so the setCurrentIndex in vaiA does not start
    // another move.
    connect(Drive1, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) vaiA(Drive1->itemData(index).toString());
    });
    connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (!item) return;
        vaiA(item->text() == kUp ? QFileInfo(cartella_).absolutePath() : QDir(cartella_).filePath(item->text()));
    });
    connect(File1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item) emit fileScelto(QDir(cartella_).filePath(item->text()));
    });
}

void FolderLists::riempiDrive()
{
    QStringList roots;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !roots.contains(v.rootPath())) roots.append(v.rootPath());
    if (!roots.contains(QDir::rootPath())) roots.prepend(QDir::rootPath());
    roots.sort();
    // The native form is shown, while the item data keeps Qt's form, which vaiA looks up with
    // findData.
    for (const QString& r : roots) Drive1->addItem(QDir::toNativeSeparators(r), r);
}

void FolderLists::vaiA(const QString& folder)
{
    // An empty name means the current directory. The loop then climbs until a folder exists:
    // /a/b/gone becomes /a/b. The root ends it in any case.
    QString path = QDir::cleanPath(QFileInfo(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath());
    while (!QFileInfo(path).isDir() && path != QDir::rootPath()) path = QFileInfo(path).absolutePath();
    cartella_ = path;

    Dir1->clear();
    const QDir dir(path);
    if (!dir.isRoot()) Dir1->addItem(kUp);
    Dir1->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    File1->clear();
    File1->addItems(dir.entryList(patterns_, QDir::Files, QDir::Name | QDir::IgnoreCase));

    const QString root = QStorageInfo(path).rootPath();
    const int drive = Drive1->findData(root);
    if (drive >= 0) Drive1->setCurrentIndex(drive);
    emit cartellaCambiata(path);
}

bool FolderLists::scegliFile(const QString& name)
{
    const QList<QListWidgetItem*> found = File1->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    File1->setCurrentItem(found.first());
    // setCurrentItem does not raise itemClicked, so it is emitted here to take the same path as a
    // mouse click.
    emit File1->itemClicked(found.first());
    return true;
}
