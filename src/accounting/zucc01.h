#pragma once
// "Esportazione PrimaNota per AHR Zucchetti": the month's immediate invoices,
// customer credit notes and, on request, sale delivery notes written for the
// outside accounting package, with the customers file beside them.

#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

class Zucc01 : public FormWindow {
    Q_OBJECT
public:
    Zucc01(Session& session, WindowRegistry& registry);

    QLineEdit* Text6;          // "Anno contabile"
    QLineEdit* Text7;          // "Mese"
    QLabel* MeseW;
    QLineEdit* data1w;         // "Dalla Data"
    QLineEdit* Data2w;         // "Alla Data"
    QRadioButton* Flag_DDT_SI;
    QRadioButton* Flag__DDT_NO;
    QLineEdit* Text2;          // "Fatture"
    QLineEdit* Text3;          // "Note di Credito Clienti"
    QLineEdit* Text4;          // "DDT"
    QLineEdit* Text5;          // "Clienti"
    QLineEdit* Text8;          // "Record Prima Nota"
    QLineEdit* Text1;          // "Record clienti"
    QPlainTextEdit* txtStatus;
    QPushButton* Command1;     // the export
    QPushButton* Command2;     // exit

    int meseConfermato() const { return meseConfermato_; }

    // The month box's rule: a month not 0 sets the period to that whole month.
    void meseCambiato();
    // Enter in the month box: a month from 1 to 12 is confirmed and exported.
    void controlloMese();
    // The export button: the question, the month check or the run, and the closing message.
    void esporta();
    void elabora();

private:
    int meseConfermato_ = 0;
};
