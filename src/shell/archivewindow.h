#pragma once
// What the archive windows share: their own drive, folder and file lists, the
// box that shows the file clicked, the confirm and close buttons, and the
// folder browser that stands in for the network browser.

#include "shell/folderlists.h"
#include "ui/formwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

class QGridLayout;

class ArchiveWindow : public FormWindow {
    Q_OBJECT
public:
    ArchiveWindow(Session& session, WindowRegistry& registry, const QString& name, const QStringList& patterns);

    FolderLists* liste;
    QPushButton* Command1;  // confirms
    QPushButton* Command2;  // closes

    // The folder browser (a folder dialog; tests put their own answer here).
    std::function<QString(QWidget* owner, const QString& start)> sfoglia;

    // The file last clicked in this window's list.
    const QString& file_scelto() const { return fileScelto_; }

protected:
    // The box (of that given name) where the file clicked is shown.
    QLineEdit* riquadroFile(const char* name);
    // Lays the window out: the lists' grid, the labelled box, the buttons.
    void componi(QGridLayout* grid, const QString& label, QLineEdit* box);
    // Asks the browser for a folder and moves the lists there; empty when
    // cancelled (the lists stay).
    QString sfogliaCartella();
    // The folder of `path` when it exists, else of the company database in
    // use, else the installation's base folder.
    QString cartellaDi(const QString& path) const;

    QString fileScelto_;

private:
    QLineEdit* riquadro_ = nullptr;
};
