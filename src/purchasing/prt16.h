#pragma once
// "Stampa Controfattura Distributori": the loads of a range printed as the
// distributor's counter-invoice, one job each, on the printer chosen from
// this workstation's list. Opened by the load confirmation (ord04c, and
// ord04b when "Controfattura" is ticked) with the load's number and year;
// the print takes them from the hand-over, not from the shown boxes. After
// the run the load selection ord09 opens.

#include "ui/formwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Page;
class WindowRegistry;

class Prt16 : public FormWindow {
    Q_OBJECT
public:
    Prt16(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel *Label1, *Label3, *Label4, *Label2, *Label5, *Label6, *Label7, *Label8;
    QLineEdit *ninizw, *Nfiniw, *Annow, *copiew;
    QComboBox* DBCombo1;
    QPushButton *Command2, *Command6;

    // One load on a page of the caller's; false (its message shown) when
    // the load is not there and nothing was printed.
    bool stampa(Page& page, qint32 numero);
    // The copies box read: 0 when it holds no whole number of at least 1.
    int copie() const;

private:
    void stampa();
    qint32 num_da_ = 0, num_a_ = 0;
    qint16 anno_ = 0;
};
