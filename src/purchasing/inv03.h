#pragma once
// The way into the inventories, both captioned "Gestione Inventari": the
// selection inv03 (type, last number of its series, year, dates, numbers;
// "Gestione" lists, "Nuovo" opens the editor on the next number) and the
// list inv01 (the matching heads, their totals, the printed list, the way
// into the editor). The selection's year goes to the list and the editor
// only: the session's working year stays as it is. Closing the list brings
// the selection back on the list's year.

#include "purchasing/inventory.h"
#include "ui/documentlist.h"
#include "ui/documentselection.h"

#include <QLabel>
#include <QTableView>

class Inv03 : public DocumentSelectionWindow {
    Q_OBJECT
public:
    Inv03(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

private:
    std::optional<qint32> readSeries() override;
    void gestione() override;
    void nuovo() override;
    qint16 anno_ = 0;   // the year the counter is shown for
    QList<Purchasing::Inventari::TipoDocumento> tipi_;
};

class Inv01 : public DocumentListOf<Purchasing::Inventari::RigaElenco, Purchasing::Inventari::Selezione> {
    Q_OBJECT
public:
    Inv01(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    void reload() override;

private:
    enum class Apertura { Gestione, DoppioClic, Invio };
    void carica();
    void apri(Apertura modo);
    void manage() override { apri(Apertura::Gestione); }
    void doubleClicked(const QModelIndex&) override { apri(Apertura::DoppioClic); }
    void entered() override { apri(Apertura::Invio); }
    void printDocument() override;
    // "Stampa Elenco": the rows shown and the three boxes.
    void printList(Page& page) override;
    void totals() override;
    OpenRequest selectionRequest() const override;
    QString serie_;
    bool caricato_ = false;
};
