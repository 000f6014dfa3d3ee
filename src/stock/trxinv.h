#pragma once
// The inventory imports from the handheld terminals: Trxinvme2 (the METEOR
// file meteor/eacq.dat, into a new inventory of the current year numbered
// on series "IV") and Trxinvpdt (the PDT3100 file PDT3100/dati.txt, into the
// inventory numbered in the window). Both work on the login company and on
// their own year; the session's year and company never change.

#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

class Trxinvme2 : public FormWindow {
    Q_OBJECT
public:
    Trxinvme2(Session& session, WindowRegistry& registry);

    QLineEdit *annow, *mesew, *dataw, *Text1, *Text3, *desarw, *imbalw, *prezzw, *ivaw;
    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QPushButton* Command1;   // "Crea Inventario"
    QPushButton* Annulla;    // "Esci"

    void prepare(const OpenRequest& request) override;
    QString percorso() const;

private:
    void crea();
};

class Trxinvpdt : public FormWindow {
    Q_OBJECT
public:
    Trxinvpdt(Session& session, WindowRegistry& registry);

    QLineEdit *dataw, *annow, *Ultimow;
    QLabel* Label1;
    QPushButton* Command1;   // "Crea Inventario"
    QPushButton* Annulla;    // "Uscita"

    void prepare(const OpenRequest& request) override;
    QString percorso() const;

private:
    void inve1();
    bool tipoMancante_ = false;
};
