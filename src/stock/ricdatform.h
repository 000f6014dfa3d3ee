#pragma once
// "Trasferimento Dati da METEOR ": the carriers' terminal file UPLOAD.D
// imported into notes, invoices and return notes. The documents are filed
// under the window's year; the session's working year stays as it was.

#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

class RicdatForm : public FormWindow {
    Q_OBJECT
public:
    RicdatForm(Session& session, WindowRegistry& registry);

    QLineEdit* dataw;
    QLineEdit* annow;
    QLabel* Label3;
    QLabel* Label2;
    QPushButton* Command1;   // "Elabora"
    QPushButton* Annulla;
    QProgressBar* ProgressBar1;

    void prepare(const OpenRequest& request) override;
    void elabora();
    const QString& percorso() const { return percorso_; }

private:
    QString percorso_;
};
