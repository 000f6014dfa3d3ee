#pragma once
// "Stampe" ("Confermi Stampa Bolle di carico"): the older print of a range of
// delivery notes, on A4 sheets (never valued, with copies) or on the
// pre-printed continuous form (valued or not, companies up to 1). It prints
// the series and year of the last hand-over to the delivery-note print; the
// year box shows that year and is not read. Every button closes the window.

#include "ui/formwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Prt11b : public FormWindow {
    Q_OBJECT
public:
    Prt11b(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel *Label1, *Label4;
    QLineEdit *ninizw, *Nfiniw, *Annow, *copiew;
    QCheckBox *Check1, *Check2;
    QPushButton *Command1, *Command2, *Command6;

    // "V" valued, " " unvalued: the box clicked last.
    QString flag_valorizzata() const { return valorizzata_ ? QStringLiteral("V") : QStringLiteral(" "); }

private:
    void stampaA4();
    void moduloContinuo();
    bool valorizzata_ = false;
    qint16 anno_ = 0;
    QString serie_;
};
