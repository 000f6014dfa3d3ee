#pragma once
// "Creazione Nuovo archivio": copies a company database into a new archive.
// The source is a database file chosen in the lists, or, for a company whose
// database is on PostgreSQL, that database (copied into a new database of the
// same server, named by the new name).

#include "shell/archivewindow.h"

class Arc02 : public ArchiveWindow {
    Q_OBJECT
public:
    Arc02(Session& session, WindowRegistry& registry);

    QLineEdit* copiaw;      // the source chosen
    QLineEdit* nuovow;      // path and name of the copy, without extension

    void copia();

private:
    bool liberaArchivioInUso();
    void riapriArchivioInUso();
};
