#pragma once
// The master-table listings ("Stampa Distributori", and "Stampe" for the
// payment terms and the payment methods): one window for the three, its
// texts and listing taken from the frame of its name. The upper button
// prints the whole table on the current printer and closes; the lower one
// closes.

#include "printing/masterlisting.h"
#include "ui/formwindow.h"

#include <QLabel>
#include <QPushButton>

// What the master-data print windows share: the red title label and the two
// picture buttons, print (`Command2`) and back (`Command6`, the cancel button).
QLabel* titoloStampa(QWidget* parent, const QString& text);
void pulsantiStampa(FormWindow* window, QPushButton*& stampa, QPushButton*& esci);

class Prt01 : public FormWindow {
    Q_OBJECT
public:
    Prt01(Session& session, WindowRegistry& registry, const Printing::ListingFrame& frame);
    void prepare(const OpenRequest& request) override;

    QLabel *Label1, *Label5, *Label2, *Label3;
    QPushButton *Command2, *Command6;

    void stampa();

private:
    const Printing::ListingFrame& frame_;
    QList<QVariantMap> rows_;
};
