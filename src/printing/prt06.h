#pragma once
// "Clienti" ("Stampa Dati Clienti"): the customer master data as a ruled
// listing, by name, by code or for one agent (all, suspended or active
// ones). The print button runs once, then hides and the end notice shows.

#include "printing/masterlisting.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

class Prt06 : public FormWindow {
    Q_OBJECT
public:
    Prt06(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QGroupBox *Frame1, *Frame2;
    QRadioButton *Option1, *Option2, *Option3, *Option4, *Option5, *Option6;
    QComboBox* DBCombo1;
    QPushButton *Command2, *Command6;
    QLabel *Label1, *Label4;

    void stampa();

private:
    qint32 agente_ = 0;
};
