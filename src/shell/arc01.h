#pragma once
// "Selezione Archivio": the user picks a database file; confirming records its
// path in the archive path file and reloads the main window. The database in
// use stays the one the login chose.

#include "shell/archivewindow.h"

class Arc01 : public ArchiveWindow {
    Q_OBJECT
public:
    Arc01(Session& session, WindowRegistry& registry);

    QLineEdit* lineaw;      // the chosen path
    QPushButton* Command3;  // the folder browser

    void conferma();
};
