#pragma once
// "Stampa Inventario": one inventory printed on the printer the program is
// using, as one job with the copies asked. Opened by the inventory list
// (inv01 "Stampa") and editor (inv02's print button) with the number, its
// date and the year they work on; the print is of that year and the login
// company, whatever the shown boxes hold.

#include "ui/formwindow.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Page;
class WindowRegistry;

class Prt14 : public FormWindow {
    Q_OBJECT
public:
    Prt14(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel *Label1, *Label3, *Label4, *Label2, *Label5, *Label6, *Label7;
    QLineEdit *ninizw, *dataw, *Annow, *copiew;
    QPushButton *Command1, *Command6;

    qint16 anno() const { return anno_; }
    // The print on a page of the caller's; false (with its message shown)
    // when nothing is printed.
    bool stampa(Page& page);

private:
    void stampa();
    qint16 anno_ = 0;
};

// How the inventory windows open it: number, date and year.
void apriStampaInventario(WindowRegistry& registry, qint32 numero, QDate data, qint16 anno);
