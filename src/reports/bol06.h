#pragma once
// The movement lists bol06, bol06a, bol09 and bol09a: one window, configured
// by its member (reports/drilldown.h). Each opening (the search run again
// while the list is open included) lists this workstation's rows of
// `stati01` afresh, totals them and fills the caption and header boxes from
// what the opener hands: "data_dal", "data_al" (dates or serial day
// numbers, 0 for no bound), "cod_distributore", "des_distributore",
// "cod_articolo", "des_articolo_sel" and, for bol09a's order, "cod_tipo_doc".
// A double-click or Enter on a row opens its document in its editor, always
// the row's own; closing bol06a or bol09a shows the purchase search.

#include "reports/drilldown.h"
#include "reports/movementgrid.h"
#include "ui/formwindow.h"

#include <optional>

class ListModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class MovementListWindow : public FormWindow {
    Q_OBJECT
public:
    MovementListWindow(Session& session, WindowRegistry& registry, const Reports::Movimenti::Membro& membro);

    void prepare(const OpenRequest& request) override;
    // Opens the document of the grid's current row.
    void apri();

    int rowCount() const;
    // A cell of a data row by the query's name for it.
    QVariant cell(int row, const QString& alias) const;
    QString heading(int column) const;
    const Reports::Movimenti::Membro& membro() const { return m_; }

    QTableView* flex1;
    QPushButton* Command2;
    QLineEdit* totalBox;       // quansw, quanw or Imporw
    QLabel* totalLabel;
    QGroupBox* Frame1 = nullptr;
    QLineEdit *data1w = nullptr, *data2w = nullptr, *codforw = nullptr, *desforw = nullptr, *desartw = nullptr,
              *codartw = nullptr, *desutew = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void vedo();

    const Reports::Movimenti::Membro& m_;
    ListModel* model_;
};

// The movement lists and the document search's invoice list (fil03), registered
// together (reports/windows.cpp).
void registerDrillDownWindows(WindowRegistry& registry);
