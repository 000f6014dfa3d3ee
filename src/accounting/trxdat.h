#pragma once
// "Utilità": the customers and the customers' journal rows written for the
// head office, each once per opening of the window.

#include "ui/formwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

class Trxdat : public FormWindow {
    Q_OBJECT
public:
    Trxdat(Session& session, WindowRegistry& registry);

    QLabel* Label5;
    QGroupBox* Frame1;
    QLineEdit* dataw;          // "Dal"
    QLineEdit* Text1;          // "Al"
    QPushButton* Command4;     // "Movimenti"
    QPushButton* Command3;     // "Clienti"
    QPushButton* Command2;     // exit
    QLabel* Label4;            // over "Movimenti" once it ran
    QLabel* Label2;            // over "Clienti" once it ran
    QProgressBar* ProgressBar1;

    void prepare(const OpenRequest& request) override;
    void clienti();
    void trx_cli();
};
