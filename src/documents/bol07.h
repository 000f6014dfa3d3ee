#pragma once
// The grids of the deferred-invoicing check (`ctrbolle`): `bol07` lists the
// delivery notes the check examined with their verdict and opens the
// delivery-note editor on the one chosen; `bol08` lists the same rows with
// fewer columns and only remembers the choice. Both list the rows of the
// company and workstation in use, in year and number order; the check
// writes them for this workstation (its name, or the opener's value
// "postazione").

#include "ui/formwindow.h"

#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class ListModel;

class CheckGridWindow : public FormWindow {
    Q_OBJECT
public:
    QTableView* flex1 = nullptr;
    QPushButton* Command2 = nullptr;

    void prepare(const OpenRequest& request) override;
    int rowCount() const;
    // The cell of a data row as the grid reads it back.
    QVariant cell(int row, int column) const;

protected:
    CheckGridWindow(Session& session, WindowRegistry& registry, const QString& name, bool full);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The choice of a data row (never the heading, never an empty grid).
    virtual void scelta(int row) = 0;
    virtual void caricato(const OpenRequest& request) = 0;

private:
    void sceltaCorrente();
    ListModel* model_ = nullptr;
    bool full_;
};

class Bol07 : public CheckGridWindow {
    Q_OBJECT
public:
    Bol07(Session& session, WindowRegistry& registry);
    QGroupBox* Frame1 = nullptr;
    QLineEdit *data1w = nullptr, *data2w = nullptr;

protected:
    void scelta(int row) override;
    void caricato(const OpenRequest& request) override;
};
