#pragma once
// "Piano dei Conti": the level chooser of the chart of accounts. "Elenco"
// closes it and opens the list of the level chosen (sub-accounts when it
// opens).

#include "ui/formwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

class Pco03 : public FormWindow {
    Q_OBJECT
public:
    Pco03(Session& session, WindowRegistry& registry);

    QGroupBox* Frame4;
    QRadioButton* Option1;   // "Gruppi"
    QRadioButton* Option2;   // "Conti"
    QRadioButton* Option3;   // "Sottoconti"
    QPushButton* Command1;   // "Elenco"
    QPushButton* Command2;   // exit
    QLabel* Label4;          // the company

    void elenco();
    // The level chosen: "G", "C" or "S".
    QChar filtro_stato() const;
};
