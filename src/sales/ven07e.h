#pragma once
// "Modifica Quantità" (ven07e): one line of a counter sale, opened modeless
// by a click on the line in the sale's grid. A new quantity rewrites the
// line's total and moves the title's counters by the difference; "Elimina
// riga" removes the line, giving back what it moved and reopening the
// voucher or reservation it took. A line of a registered, invoiced or
// archived sale is not changed.
//
// What the opener hands over: documento.anno_documento and num_documento
// (the sale), values "riga_sel" (the line number), "cod_articolo",
// "des_articolo_sel", "quantita_riga", "data_doc" and "archivio_vendite".
// The window works on that sale and line whatever the sale window shows
// later. When it is done it hands back to OpenRequest::handBack whether the
// sale changed ("aggiorna"): the sale window then shows its lines and totals
// again and empties its code and description boxes.

#include "sales/sale.h"
#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Ven07e : public FormWindow {
    Q_OBJECT
public:
    Ven07e(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    QLineEdit* quanciw;      // "Totale quantità"
    QLabel* Label4;          // the code
    QLabel* Label1;          // the description
    QLineEdit* umw;          // stays empty
    QPushButton* Command2;   // "Confermi modifiche"
    QPushButton* Command3;   // "Elimina riga"
    QPushButton* Command1;   // "Uscita senza registrare"

    void quanciwEnter();
    void confermi();
    void eliminaRiga();
    void uscita();

    const Sales::SaleKey& chiave() const { return key_; }
    qint32 riga() const { return riga_sel_; }

private:
    enum class Dopo { Chiudi, Resta };
    // Saves the quantity in the box into the line.
    Dopo carica();
    // The sale window shows the sale again.
    void aggiorna(bool changed);

    OpenRequest request_;
    Sales::SaleTables tables_;
    Sales::SaleKey key_;
    qint32 riga_sel_ = 0;
};
