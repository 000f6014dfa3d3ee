#pragma once
// The way into the customer orders: the selection ven05 (type, year, dates,
// numbers, customer, state; "Gestione" lists, "Nuovo" opens the order window
// on a new order) and the list ven06 (the matching orders, their count and
// open copies, the way into the order window). The year chosen goes to the
// list and the order window only: the session's working year stays as it is.

#include "sales/customerorders.h"
#include "ui/documentlist.h"
#include "ui/documentselection.h"

#include <QLabel>
#include <QTableView>

class Ven05 : public DocumentSelectionWindow {
    Q_OBJECT
public:
    Ven05(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QRadioButton *const ape = stateOption(0), *const bol = stateOption(1), *const fat = stateOption(2),
                       *const tut = stateOption(3);

private:
    std::optional<qint32> readSeries() override;
    std::optional<qint16> readYear() override;
    void gestione() override;
    void nuovo() override;
};

class Ven06 : public DocumentListOf<Sales::OrdiniClienti::RigaOrdine, Sales::OrdiniClienti::Selezione> {
    Q_OBJECT
public:
    Ven06(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    void reload() override;

private:
    void manage() override;
    void totals() override;
    void exit() override;
    // "Stampa Elenco" on a page; the button sends it to the current printer.
    void printList(Page& page) override;
};

namespace Sales::OrdiniClienti {
// The selection as the order road hands it on, and back.
QVariantMap valoriSelezione(const Selezione& s);
Selezione selezioneDa(const QVariantMap& v, qint16 codutente, qint16 anno);
} // namespace Sales::OrdiniClienti
