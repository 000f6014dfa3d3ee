#pragma once
// "Prenotazioni Cliente" (ven07p): the reservations of one year, those of
// the sale's customer (every customer's with the generic one), opened
// modally by "Tutti" of the counter sale. The clerk marks the reservations
// being collected (any character key, Enter, the space bar or a double
// click toggles the mark, stored in the reservation at once) and
// "Conferma" takes the marked ones of the sale's customer into the sale.
//
// What the opener hands over (OpenRequest::values): "anno_vendita_sel" (the
// year listed), "cod_cliente" and "des_cliente", the sale "num_doc_nuovo"
// of year "anno_contabile" ("archivio_vendite" 2: the archive), its date
// "dataor" and price list "cod_listino". "Uscita" and "Conferma" hand back
// to OpenRequest::handBack the sale (with its number, when the takeover
// numbered it) and the customer as "num_doc_nuovo" and "cod_cliente"; the
// close box hands back nothing.

#include "sales/reservationtakeover.h"
#include "ui/formwindow.h"
#include "ui/listing.h"

#include <QPushButton>
#include <QTableView>

class Ven07p : public FormWindow {
    Q_OBJECT
public:
    Ven07p(Session& session, WindowRegistry& registry);

    QTableView* flex1 = nullptr;
    QPushButton* Command4;   // "Conferma"
    QPushButton* Command3;   // "Uscita"

    void prepare(const OpenRequest& request) override;

    // Toggles the mark of the grid's current row.
    void segna();
    // A heading clicked: columns 5, 7 and 8 sort, after the state.
    void ordina(int column);
    void conferma();   // `carica_pre`, then as "Uscita"
    void uscita();

    int rowCount() const;
    QVariant cell(int row, const QString& field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void vedo();
    void consegna();

    ListModel* model_;
    OpenRequest request_;
    qint16 anno_ = 0;          // the year listed
    Sales::SaleTables tables_;
    Sales::SaleKey key_;
    qint32 cod_cliente_ = 1;
    QDate dataor_;
    QString codlis_;
    Sales::OrdinePrenotazioni ordine_ = Sales::OrdinePrenotazioni::Numero;
    QString verso_;            // this window's own direction: the first sort is descending
};
