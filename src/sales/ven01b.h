#pragma once
// The open-voucher list "Abbuoni" (ven01b), opened by the counter sale's
// "Abbuoni": the company's open vouchers, newest first, with their totals
// worked out once at load; a search by customer name over every company;
// three sorts; "Conferma" spends the voucher of the current row into the
// sale open in ven07, which receives the sale's number and the voucher's
// customer through the hand-back it opened this window with; "Elimina"
// deletes an open voucher; "Inserimento" opens the voucher entry ven02a;
// "Stampa Elenco" prints the rows listed.
//
// What the opener hands over (OpenRequest::values): "num_doc_nuovo" the open
// sale (0: none yet), "anno_sel" its year, "archivio_vendite", and the sale's
// customer for a header written here: "cod_cliente", "des_cliente",
// "cod_listino".

#include "sales/saleslistwindow.h"
#include "sales/vouchers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

class VoucherGridModel;

class Ven01b : public FormWindow {
    Q_OBJECT
public:
    Ven01b(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;
    // After a message the clerk is back on the list.
    int mostra_msg(const QString& prompt, int style = 0, const QString& title = QString()) override;

    QTableView* flex1;
    QLineEdit* ricw;           // "Ricerca per Nome"
    QPushButton* Command1;     // "Inserimento"
    QPushButton* Command4;     // "Conferma"
    QPushButton* Command5;     // "Elimina"
    QPushButton* Command2;     // "Stampa Elenco"
    QPushButton* Command3;     // "Uscita"
    QLineEdit* totaw;          // "Totale Importo"
    QLineEdit* timpw;          // "Totale Sconto"
    QLabel* Label2;
    QLabel* Label3;
    QGroupBox* ftot;           // "Totali"
    QLineEdit* contaw;         // "Contanti"
    QLineEdit* assew;          // "Assegni"
    QLineEdit* bancow;         // "Bancomat"
    QLineEdit* cartaw;         // "C.Credito"

    // The grid's rows and their stored values.
    SalesGridModel* model() const;
    // The voucher chosen by the last click, double-click or Conferma (bnumer 0: none).
    const Sales::VoucherKey& selezione() const { return sel_; }

    void vedo();
    void caltot();
    void sortBy(int column);         // a heading clicked (model column)
    void cerca(const QString& text); // the search box changed
    void clickRow(int row);
    void doppioClick();
    void conferma();
    void carica_buo();
    void elimina();
    void inserimento();
    void uscita();
    void stampa();
    void stampa(Page& page);

private:
    bool list(const Sales::ListQuery& query);
    bool readRow(int row);

    VoucherGridModel* model_;
    Sales::ListQuery current_;              // the query listed now
    Sales::VoucherKey sel_;
    qint32 num_doc_nuovo_ = 0;
    qint16 anno_sel_ = 0;
    int archivio_ = 1;
    Sales::ClienteVendita cliente_;
    QString cod_listino_;
    HandBack sale_;                  // the sale window that receives a spent voucher
    bool descending_ = false;        // the sorts' own direction
};
