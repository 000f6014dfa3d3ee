#pragma once
// The invoice list (fat01): the documents the selection (fat03) names, in
// pages of 22 numbers, sorted by date, number or customer while the first
// row is current, with the totals of the whole selection ("Calcola"); a row
// opens in the editor. A DocumentListWindow with a toolbar in place of the
// buttons and its totals in a frame. Closing it in any way brings the
// selection back.

#include "documents/fatlist.h"
#include "ui/documentlist.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <optional>

class Fat01 : public DocumentListOf<Documents::Fatture::RigaElencoFattura, Documents::Fatture::SelezioneElenco> {
    Q_OBJECT
public:
    Fat01(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    void reload() override;

    // Sorting by the column under the mouse: only while row 1 is current.
    void ordina(int column);
    void avanti();
    void indietro();
    void calcola();
    // "Elenco": the printed list of the rows held, on the current printer.
    void elenco();
    // "Gestione Note Credito": the chosen credit note in the older editor
    // (fat04), when it can keep it whole; a new one when the list is empty.
    void noteCredito();

private:
    void manage() override { apri(); }
    void printDocument() override;
    void printList(Page& page) override;
    void totals() override { calcola(); }
    OpenRequest selectionRequest() const override;
    void mostra(const QList<Documents::Fatture::RigaElencoFattura>& righe, bool oltreFine);
    void vedo();
    void pagina(qint32 start);
    void apri();
    void intestazione();
    Documents::Fatture::Ordine ordine_;
    qint32 daNumero_ = 0;
    // The current record paging starts from; nullopt: past the last row.
    std::optional<qint32> corrente_;
    QAction* note_ = nullptr;   // enabled for a type entered in negative
};
