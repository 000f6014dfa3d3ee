#pragma once
// The production tables edited in place, one tab and one grid each:
// "Gestione Tabelle Produzione" (tab01). And the nations grid "Sigle
// Nazioni" (tab05).

#include "ui/tablegrid.h"

class QTabWidget;

class Tab01 : public FormWindow {
    Q_OBJECT
public:
    Tab01(Session& session, WindowRegistry& registry);

    QTabWidget* tab1;
    QLabel* Label2;            // the company name
    QPushButton* Command4;     // exit
    QPushButton* Command9;     // exit

    // The grid of a table ("facolta", "aree"...).
    TableGrid* grid(const QString& table) const;
    const QList<TableGrid*>& grids() const { return grids_; }

    void prepare(const OpenRequest& request) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QList<TableGrid*> grids_;
    int current_ = 0;
};

TableGridWindow::Config tab05Config();
