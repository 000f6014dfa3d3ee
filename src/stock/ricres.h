#pragma once
// ricres: returns to distributors from the METEOR file kv/eacq.dat, one
// return per distributor of the titles read. Works on the login company and
// the current calendar year; the session's working year never changes. A
// successful run closes the window without a message; a refused one says
// why and leaves the window ready for another try.

#include "ui/formwindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

class Ricres : public FormWindow {
    Q_OBJECT
public:
    Ricres(Session& session, WindowRegistry& registry);

    QLabel *Label3, *desutew;
    QProgressBar* ProgressBar1;
    QPushButton* Command1;   // "Crea Resi"
    QPushButton* Annulla;

    void prepare(const OpenRequest& request) override;
    QString percorso() const;

private:
    void crea();
};
