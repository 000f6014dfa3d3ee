#pragma once
// The way into the supplier orders, both captioned "Gestione Ordini a
// Distributori": the selection ord03 (type of new orders, year, dates,
// numbers, distributor, state; "Gestione" lists, "Nuovo" opens the editor on
// a new order) and the list ord05 (the matching headers, their totals, the
// way into the editor). The selection's year goes to the list and the editor
// only: the session's working year stays as it is.

#include "purchasing/orders.h"
#include "ui/documentlist.h"
#include "ui/documentselection.h"

#include <QLabel>
#include <QTableView>

class Ord03 : public DocumentSelectionWindow {
    Q_OBJECT
public:
    Ord03(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QRadioButton *const Option1 = stateOption(0), *const Option2 = stateOption(1), *const Option4 = stateOption(2);

private:
    std::optional<qint32> readSeries() override;
    void gestione() override;
    void nuovo() override;
    qint16 anno_ = 0;   // the year the counter is looked up with
};

class Ord05 : public DocumentListOf<Purchasing::Ordini::RigaElenco, Purchasing::Ordini::Selezione> {
    Q_OBJECT
public:
    Ord05(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    // The query again, for the windows that changed an order; the totals stay.
    void reload() override;

private:
    void carica();
    void apri(const QString& message);
    void manage() override { apri(Purchasing::Ordini::kSelezionaFattura); }
    void doubleClicked(const QModelIndex&) override { apri(Purchasing::Ordini::kSelezionaOrdine); }
    void entered() override { apri(Purchasing::Ordini::kSelezionaOrdine); }
    void printDocument() override;
    // "Stampa Elenco": the rows shown and the three boxes.
    void printList(Page& page) override;
    void totals() override;
    RifDocumento tipo_;
};
