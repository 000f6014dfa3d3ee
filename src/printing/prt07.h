#pragma once
// "Clienti" ("Stampa Etichette Clienti"): address labels of the customers
// whose name lies between the two bounds typed, on A4 sheets of 3 x 6. The
// print button runs once, then the bounds hide and the end notice shows; an
// error names itself instead.

#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Prt07 : public FormWindow {
    Q_OBJECT
public:
    Prt07(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel *Label1, *Label2, *Label3, *Label4, *label5, *Label6;
    QLineEdit *clidaw, *cliaaw;
    QPushButton *Command2, *Command6;

    // False when the run ended on an error (already shown).
    bool stampa();
};
