#pragma once
// The delivery-note editor "Gestione bolle" (bol04). Its header is a
// RecordForm, its rows a read-only grid of the lines kit; a row is edited in
// the frame "Riga selezionata" and written at once, with its stock movement,
// by the logic (documents/ddt.h). The note is the one the opener names
// (OpenRequest::documento); the editor works on the note's year whatever the
// session's working year. An opener naming another note while the editor is
// open reloads it on that note. Closing it, or loading another note, with a
// row or a box typed and not saved asks first; a new note left without rows
// is taken away (documents/emptydocument.h).

#include "documents/ddt.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

class DocumentLines;
class RecordForm;

class LineTitle;

class Bol04 : public FormWindow {
    Q_OBJECT
public:
    Bol04(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;
    void rereadShown() override;

    // Header.
    QLineEdit *tipdocw, *tipnumw, *numerw, *dataw;
    QLineEdit *codcliw, *descliw, *codpagw;
    QComboBox* DBCombo5;
    QLineEdit *codsedw, *desedew, *indsedw;
    QLineEdit *codtraw, *destraw;
    QLineEdit *codlisw, *deslisw;
    // Row frame.
    QGroupBox* Frame7;
    QLineEdit *bnsw, *codarw, *descrw, *quanw, *colliw, *lottow, *prezzow, *scow, *ivaw, *umw, *statow, *eanw;
    QPushButton *Command3, *Command7;
    // Totals.
    QLineEdit *quantiw, *qfatw, *imporw, *totscw, *impnew;
    // Functions.
    QGroupBox* Frame4;
    QPushButton *Command5, *Command6, *Command8, *Command1, *Command4, *Command2;

    DocumentLines* lines() const { return doc_; }
    const Documents::Ddt::RifBolla& nota() const { return t_.rif; }
    bool nuovo() const { return t_.nuovo; }
    QString tipo_riga() const { return tipo_riga_; }

    // The payment registration and its due date, which no control starts.
    void registraPagamento();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaving() override;

private:
    void build();
    // Shows the note `d` names (by its identity too when `id` is known: the
    // one this window showed); what was shown stays when the read fails.
    void carica(const RifDocumento& d, bool daSelezione, qint64 id = 0);
    void anagr();
    void ctrnum();
    bool creot();
    void caricaRiga();   // `carica`
    void dear();
    void caltot();
    void svuotaRiga(bool keepBatch);
    void selezionaRiga(int line);
    void cancella();
    void annulla();
    void note();
    void bloccaSblocca();
    void elimina();
    void fattura();
    void scegliPagamento();
    void headerFromBoxes();
    void nonDisponibile();
    void closeToList();
    void titleChosen(const Choice& c);
    // The note this editor created, still without rows, taken away (or said to stay).
    void togliSeVuota();

    DocumentLines* doc_ = nullptr;
    RecordForm* row_ = nullptr;
    LineTitle* titolo_ = nullptr;      // the title the line's boxes hold
    Documents::Ddt::Testata t_;
    Documents::Ddt::TipoBolla tipo_;
    QString tipo_riga_ = QStringLiteral("AR");
    QString tipo_ddt_pagamento_;
    double sconto_cliente_ = 0;
    qint32 riga_sel_ = 0;
    qint64 riga_id_ = 0;   // the identity of the row riga_sel_ names, as the grid read it
    QString cod_articolo2_;
    bool da_bol05_ = false;
    qint32 codpagamento2_ = 0;
};
