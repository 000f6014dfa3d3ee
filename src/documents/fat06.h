#pragma once
// "Gestione Resi a Fornitore" (fat06): the returns of the company and year
// the selection (fat05) or the editor's F12 names, of every type and series,
// by number, read once. A row opens in the editor (fat07) under its own
// number, year, type and series; "Stampa" hands one return to the return
// print; "Stampa Elenco" prints the list, "Calcola Totali" sums it. Closing
// it in any way brings the selection back.

#include "documents/resielenco.h"
#include "ui/documentlist.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

// Hands one return to the return print (prt13); until it exists, says so.
// `poiFat05`: the print shows the returns selection when it ends.
void apriStampaReso(FormWindow& from, const Documents::Resi::RifReso& rif, bool poiFat05 = false);
// The end of a print completion: `from`, the list and the editor close and
// the return goes to the return print (until it exists, the selection
// comes back as the print would bring it).
// `chiudiResi` false: `from` alone closes.
void concludiStampaReso(FormWindow& from, const Documents::Resi::RifReso& rif, bool chiudiResi = true);

class Fat06 : public DocumentListOf<Documents::Resi::RigaElencoReso, Documents::Resi::SelezioneResi> {
    Q_OBJECT
public:
    Fat06(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QList<QLabel*> etichette;

    void gestione();
    // "Stampa": the current return's print.
    void stampa();
    // "Stampa Elenco": the list on the current printer.
    void elenco();
    void caltot();

private:
    void vedo();
    void manage() override { gestione(); }
    void printDocument() override { stampa(); }
    void printList(Page& page) override;
    void totals() override { caltot(); }
};
