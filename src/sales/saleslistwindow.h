#pragma once
// What the two lists of counter sales share (the header list ven01 and the
// sold-lines list ven01a): the selection handed by ven03, a read-only grid
// over the list's query, "Gestione " and a double-click opening the row's
// sale in the counter sale (in the sale's own year and tables), "Stampa
// Elenco", and the sales selection shown again when the list closes.
//
// What the opener hands over: OpenRequest::values = Sales::SalesSelection::toValues().

#include "sales/saleslists.h"
#include "sales/salesprints.h"
#include "ui/formwindow.h"
#include "ui/listing.h"

#include <QPushButton>
#include <QTableView>
#include <functional>
#include <optional>

class Page;

// The caption of the sales lists: "Gestione Vendite Clienti", the company's
// code and name (30 characters) and the year.
QString gestioneVenditeCaption(const Session& session, qint16 anno);

// Prints a list on the program's current printer; what failed, or the PDF
// file made in place of a printer, is told in `window`.
void stampaElenco(FormWindow& window, const std::function<void(Page&)>& draw);

// The rows of a sales list: money and dates shown the Italian way, and a
// column whose shown value the window supplies (the progressive).
class SalesGridModel : public ListModel {
    Q_OBJECT
public:
    using ListModel::ListModel;

    // Columns by the names the query gives them.
    void setMoneyColumns(const QStringList& names) { money_ = names; }
    void setDateColumns(const QStringList& names) { dates_ = names; }
    void setShownColumn(const QString& name, std::function<QVariant(int row)> shown)
    {
        shownName_ = name;
        shown_ = std::move(shown);
    }

    // The stored value (EditRole) of a row's column; invalid when none.
    QVariant stored(int row, const QString& field) const;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringList money_, dates_;
    QString shownName_;
    std::function<QVariant(int row)> shown_;
};

class SalesListWindow : public FormWindow {
    Q_OBJECT
public:
    SalesListWindow(Session& session, WindowRegistry& registry, const QString& name);

    QTableView* flex1;
    QPushButton* Command4;   // "Gestione "
    QPushButton* Command2;   // "Stampa Elenco"
    QPushButton* Command3;   // "Uscita"

    // Reads the selection and lists it.
    void prepare(const OpenRequest& request) override;

    // "Gestione " and a double-click: the current row's sale in ven07.
    void gestione();
    // "Stampa Elenco" on the program's current printer.
    void stampa();
    // The same on the page given.
    virtual void stampa(Page& page) = 0;

    const Sales::SalesSelection& selection() const { return selection_; }
    SalesGridModel* model() const { return model_; }
    int rowCount() const { return model_->rowCount(); }

protected:
    // Lists the selection; called at every opening.
    virtual void carica() = 0;
    // Runs a query into the grid; false (message shown) when it failed.
    bool fill(const Sales::ListQuery& query);
    void setCaption();
    // Date, company and period at the head of every printed page.
    Sales::SalesPrintHeading printHeading() const;
    void setWidths(const QList<int>& twips);
    void closeEvent(QCloseEvent* event) override;

    Sales::SalesSelection selection_;
    SalesGridModel* model_;
};
