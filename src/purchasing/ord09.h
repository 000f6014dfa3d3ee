#pragma once
// The way into the distributor loads: the selection ord09 ("Gestione
// Carichi Distributori": the type, its last number, dates, numbers and a
// distributor; "Gestione" lists, "Nuovo" opens the editor on a new load) and
// the list ord10 ("Gestione DDT e Fatture Distributori": the loads of the
// type, company and working year, their totals, the way into the editor).
// The load's year goes to the editor only: the session's year stays.

#include "purchasing/loaddoc.h"
#include "ui/documentlist.h"
#include "ui/documentselection.h"

class QLabel;
class QTableView;

class Ord09 : public DocumentSelectionWindow {
    Q_OBJECT
public:
    Ord09(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    void gestione() override;
    void nuovo() override;

private:
    std::optional<qint32> readSeries() override;
    void partyEntered() override;
    void dataDigitata(const QString& text);
    bool codiceNumerico();
    qint16 anno_carico_ = 0;
};

class Ord10 : public DocumentListOf<Purchasing::Carichi::RigaElencoCarichi, Purchasing::Carichi::SelezioneCarichi> {
    Q_OBJECT
public:
    Ord10(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    // The same query again, in the order last chosen; the totals stay.
    void reload() override;

    // A click on a heading: columns 1 to 4 sort in the shared direction.
    void intestazione(int column);
    void gestione();
    void calcolaTotali();

private:
    void carica();
    void apri(int row, bool disabilita);
    void manage() override { gestione(); }
    void totals() override { calcolaTotali(); }
    void doubleClicked(const QModelIndex& index) override;
    void entered() override;
    // "Stampa Elenco": the rows in the list's order and the three boxes as they stand.
    void printList(Page& page) override;
    QString serie_;
    Purchasing::Carichi::OrdineElenco ordine_ = Purchasing::Carichi::OrdineElenco::Numero;
    bool discendente_ = true;
};
