#pragma once
// "Gestione Fatture" (fil03): the documents the document search left in
// this workstation's rows of `stati02`, by number. Each opening (the search
// run again while the list is open included) reads the rows afresh and
// hides the totals again. "Calcola Totali" sums taxable amount, VAT and
// total; "Stampa Elenco" prints the list on the current printer with the
// period the opener hands ("data_dal", "data_al"); a double-click or Enter
// on a row opens its document (a delivery note in bol04, an invoice or
// credit note in fat02, in the row's year and series); "Gestione " does
// nothing. Leaving the list shows the document search again.
//
// A DocumentListWindow over the search's query model: its selector column,
// the buttons before the totals in the tab order.

#include "reports/invoicelist.h"
#include "ui/documentlist.h"

class ListModel;

class Fil03 : public DocumentListWindow {
    Q_OBJECT
public:
    Fil03(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;
    // The current row's document.
    void apri();

    int rowCount() const;
    QVariant cell(int row, const QString& alias) const;
    QString heading(int column) const;

private:
    void totals() override;
    void printList(Page& page) override;
    void doubleClicked(const QModelIndex&) override { apri(); }
    void entered() override { apri(); }
    void selectionBack() override;
    void vedo();

    ListModel* model_;
    QDate data_dal_, data_al_;
};
