#pragma once
// "Gestione Fatture" (fil03): the documents the document search left in
// this workstation's rows of `stati02`, by number. Each opening (the search
// run again while the list is open included) reads the rows afresh and
// hides the totals again. "Calcola Totali" sums taxable amount, VAT and
// total; "Stampa Elenco" prints the list on the current printer with the
// period the opener hands ("data_dal", "data_al"); a double-click or Enter
// on a row opens its document (a delivery note in bol04, an invoice or
// credit note in fat02, in the row's year and series). Leaving the list
// shows the document search again.

#include "reports/invoicelist.h"
#include "ui/formwindow.h"

class ListModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class Fil03 : public FormWindow {
    Q_OBJECT
public:
    Fil03(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;
    void caltot();
    void stampa();
    void stampa(Page& page);
    void apri();

    int rowCount() const;
    QVariant cell(int row, const QString& alias) const;
    QString heading(int column) const;

    QTableView* flex1;
    QPushButton *Command5, *Command2, *Command4, *Command3;
    QLineEdit *timpw, *tivaw, *totaw;
    QLabel *Label2, *Label1, *Label3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void vedo();
    void mostraTotali(bool shown);

    ListModel* model_;
    QDate data_dal_, data_al_;
};
