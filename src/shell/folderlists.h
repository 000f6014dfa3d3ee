#pragma once
// The drive, folder and file lists of the archive windows. Each window has
// its own, with its own current folder: a file clicked in a window is always
// joined with the folder that window shows.
//
//   Drive1  the mounted volumes; choosing one moves the folder list to its root
//   Dir1    the folder's sub-folders (".." goes up); activating one enters it
//   File1   the folder's files that match the patterns; a click chooses one

#include <QComboBox>
#include <QListWidget>
#include <QObject>
#include <QStringList>

class QWidget;

class FolderLists : public QObject {
    Q_OBJECT
public:
    FolderLists(QWidget* owner, QStringList patterns);

    QComboBox* Drive1;
    QListWidget* Dir1;
    QListWidget* File1;

    // The folder whose files File1 shows.
    const QString& cartella() const { return cartella_; }
    // Moves the lists to a folder (the nearest existing one above it).
    void vaiA(const QString& folder);
    // Clicks the named file of File1; false when it is not listed.
    bool scegliFile(const QString& name);

signals:
    // The folder list moved.
    void cartellaCambiata(const QString& folder);
    // A file was clicked: its full path.
    void fileScelto(const QString& path);

private:
    void riempiDrive();

    QStringList patterns_;
    QString cartella_;
};
