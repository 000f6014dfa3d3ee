#pragma once
// `lis03` "Codici Ean": the older archive maintenance panel. Its runs are a
// table (titles/maintenance/lis03runs.h); the window lays out their buttons
// and the labels beside them, and offers the choice of a price list, its
// own: it opens on the company's list and changes nothing else.

#include "titles/maintenancepanel.h"

class QComboBox;

class Lis03 : public MaintenancePanel {
    Q_OBJECT
public:
    Lis03(Session& session, WindowRegistry& registry);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QPushButton* Command2;
    QComboBox* DBCombo1;
    QLineEdit* Text1;       // a box without a role

    // The code of the chosen price list; empty when none.
    QString listinoScelto() const;

protected:
    void prepareRun(Titles::Maintenance::RunContext& ctx) override;
    // "Barcode" without a price list: back to the list's combo.
    void refusedByCheck() override;
};
