#pragma once
// "Ricezione Ordine da Terminalino Meteor ECO 486": starts the terminal
// vendor's transfer program and hides its button, so an opening starts it
// at most once. Opened by no menu; the orders it leaves are imported by
// acqmetex.

#include "ui/formwindow.h"

#include <QLabel>
#include <QPushButton>

class Ricord : public FormWindow {
    Q_OBJECT
public:
    Ricord(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel *Label3, *Image1, *Label2, *Label1;
    QPushButton *Command1, *Command2;

private:
    void scarica();
};
