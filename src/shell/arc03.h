#pragma once
// "Selezione Immagine": assigns a picture file to a title as its cover. The
// opener passes the title's code as "cod_articolo"; after a confirmed choice
// its hand-back receives the title's "codart" and new "copertina", so the
// editor that opened the chooser shows the new cover.

#include "shell/archivewindow.h"

#include <QGroupBox>
#include <QRadioButton>

class Arc03 : public ArchiveWindow {
    Q_OBJECT
public:
    Arc03(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    QRadioButton* rete;     // "Rete"
    QRadioButton* loca;     // "Locale"
    QGroupBox* locaper;     // drive and folder lists
    QLineEdit* retew;       // the network folder
    QLineEdit* lineaw;      // the chosen picture, as clicked or typed

    const QString& cod_articolo() const { return codArticolo_; }
    void sceltaRete();
    void sceltaLocale();
    void conferma();

private:
    void carica();

    QString codArticolo_;
    HandBack handBack_;
};
