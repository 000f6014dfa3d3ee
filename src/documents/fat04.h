#pragma once
// The older credit-note editor "Gestione Note Credito" (fat04): the header
// of one credit note (number, date, customer, site, price list), its lines
// in a grid of the lines kit, and the totals with the first two VAT rows.
// There is no save button: Enter in the line row's last boxes saves the line
// with the header (`carica`, Documents::NoteCredito::salvaRiga); a cell changed in the
// grid saves its line the same way. The note is the one the opener names
// (OpenRequest::documento), worked on in its own year; closing the window
// brings the invoice list (fat01) back, read again. Closing it with the row
// or a header box typed and not saved asks first.

#include "documents/notacredito.h"
#include "ui/formwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <array>

class DocumentLines;

class Fat04 : public FormWindow {
    Q_OBJECT
public:
    Fat04(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    // Header.
    QLineEdit *numerw, *dataw, *codcliw, *descliw, *codsedw, *desedew, *codlisw, *deslisw, *desutew;
    // Line row.
    QLineEdit *eanw, *codarw, *descrw, *quanw, *prezzow, *Ivaw, *umw, *bnsw;
    // Totals.
    std::array<QLineEdit*, 5> ivaw{}, impow{}, impsw{};
    QLineEdit *timpw, *tivaw, *totalew, *totscw, *quantiw;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7, *Command8;

    DocumentLines* lines() const { return doc_; }
    const Documents::NoteCredito::Testata& testata() const { return t_; }
    qint32 riga_sel() const { return riga_sel_; }
    const QString& tipo_riga() const { return tipo_riga_; }
    // The settlement by cheque (no control starts it): the note settled and
    // the window reopened on the next number; false when refused.
    bool salda_assegno();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void apri(const RifDocumento& d, QDate data_doc);
    void anagr();
    void ctrnum();
    void leggiTestata();
    void dear();
    void carica();
    std::optional<Refusal> salvaDaGriglia(QVariantMap& line);
    void rifiuta(const Refusal& r);
    void svuotaRiga();
    void scegliRiga(int line);
    void nota();
    void annulla();
    void cancellaRiga();
    void elimina();
    void rileggiRighe();
    void caltot();
    void mostraTotali(const Documents::NoteCredito::Totali& t);

    DocumentLines* doc_ = nullptr;
    ChangeWatch* riga_ = nullptr;   // the line row's boxes
    Documents::NoteCredito::Testata t_;
    QString tipo_;              // the document type the opener named
    QString cod_listino_;
    double sconto_cliente_ = 0;
    qint32 cod_pagamento_ = 0;
    qint32 riga_sel_ = 0;
    qint64 riga_id_ = 0;   // the identity of the line riga_sel_ names, as the grid read it
    QString tipo_riga_ = QStringLiteral("AR");
    QString cod_articolo_, cod_ean_;
};
