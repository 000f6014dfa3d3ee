#pragma once
// The order window ven02: one customer order's header (number, date,
// customer, payment terms, delivery site, carrier), saved by `creot` at each
// Enter in a header box or choice of terms; "Elimina" removes the order; the
// return button goes back to the list. It works on the order's own year,
// never on the session's. Closing it with the line row or a header box typed
// and not saved asks first. The logic is in sales/customerorders.h.

#include "sales/customerorders.h"
#include "sales/orderlines.h"
#include "sales/orderprints.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

class Page;

class LineTitle;

class Ven02 : public FormWindow {
    Q_OBJECT
public:
    Ven02(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    void rereadShown() override;
    // The order read again (after the price-list grid added lines to it).
    void reload() override;

    QLineEdit *numerw, *dataw, *oracreazw, *datachiuw, *orachiuw;
    QLineEdit *codcliw, *descliw, *codpagw;
    QComboBox* DBCombo5;
    QLineEdit *codsedw, *desedew, *indsedw, *locsedw, *telefonow;
    QLineEdit *codtraw, *destraw;
    QPushButton *Command1, *Command2, *Command5, *Command4, *Command11, *Command10, *Command8, *Command3, *Command7,
        *Command6;
    QPushButton *Command9, *Command12, *Command13, *Command14;   // picture buttons
    // Ours: the price-list grid art07i on this order (number, year, price list).
    QPushButton* immlis;

    // The line entry row, the line grid and the totals panel.
    QLineEdit *bnsw, *codarw, *eanw, *descrw, *lottow, *colliw, *quanw, *prezzow, *scow, *sco2w, *Ivaw, *umw, *Statow;
    QTableView* flex1;
    QLineEdit *totcolw, *quantiw, *totimpw, *totscw, *impnew, *totivaw, *totalew, *perscow;

    const Sales::OrdiniClienti::OrderKey& ordine() const { return key_; }
    // The line entry's state: the selected line (0: a new one), note mode,
    // the first line number the grid shows.
    qint32 riga_sel() const { return riga_sel_; }
    bool modoNota() const { return tipo_riga_ == u"NO"; }
    qint32 primaRiga() const { return prima_; }
    QStandardItemModel* righe() const { return righe_; }
    const Sales::OrdiniClienti::Totali& totali() const { return totali_; }
    bool nuovo() const { return nuovo_; }
    // "FATTURA" refused for the window's life (consignment terms chosen).
    bool fatturaBloccata() const { return fatturaBloccata_; }
    // The order sheet ("Stampa") and the quote ("Preventivo") on a page
    // (ven02prints.cpp); the buttons send them to the current printer.
    void stampa(Page& page);
    void stampa_pre(Page& page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the order the request names; `id`: the order shown read again,
    // another under its number not taken for it.
    void apri(const OpenRequest& request, qint64 id);
    bool anagr();
    bool creot();
    void scegliPagamento();
    void elimina();
    void torna(bool senzaCliente);
    void clienteScelto(const Choice& c);
    void apriCliente(bool editor);
    void pagamentoMostrato(const QString& tdsc, const QString& tip_doc);

    // The lines (ven02lines.cpp).
    QLayout* buildLines();
    void apriLinee();            // on load: all lines, the panel, title mode
    bool filtroLinee(QObject* watched, QEvent* event);
    void dear();
    void carica();
    void caltot();
    void leggiRighe(qint32 prima);
    void seleziona(const QModelIndex& index);
    void cancellaRiga();
    void annulla();
    void note();
    void svuotaRiga();
    void modoTitolo(bool nota);
    void scontoOrdine();
    void ddt(bool controlla);
    void fattura();
    void apriTitoli();
    // The prints (ven02prints.cpp).
    void collegaStampe();
    Sales::OrdiniClienti::TestaStampa testaStampa() const;

    Sales::OrdiniClienti::OrderKey key_;
    bool nuovo_ = true;
    QVariantMap selezione_;
    qint32 cod_cliente_ = 0, cod_agente_sel_ = 0, cod_pagamento_ = 0;
    qint16 cod_sede_sel_ = 0;
    QString des_cliente_, cod_listino_, stato_cliente_, flag_bolla_fattura_, tipo_ddt_pagamento_, esito_scelta_anag_;
    double sconto_cliente_ = 0;
    bool fatturaBloccata_ = false;
    QPointer<QWidget> editor_;   // the customer record opened from here
    QString tipo_riga_ = QStringLiteral("AR");
    qint32 riga_sel_ = 0;
    qint64 riga_id_ = 0;               // the selected line's identity
    ChangeWatch* testata_ = nullptr;   // the header's boxes, saved at each Enter
    ChangeWatch* riga_ = nullptr;      // the line row's boxes
    LineTitle* titolo_ = nullptr;      // the title the line's boxes hold
    qint32 prima_ = 0;
    QStandardItemModel* righe_ = nullptr;
    Sales::OrdiniClienti::Totali totali_;
};
