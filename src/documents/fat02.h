#pragma once
// The invoice and credit-note editor "Gestione Documenti" (fat02). The header
// is a RecordForm, the lines a read-only grid of the lines kit; a line is
// typed in the row above the grid and written at once, header first, with
// its last price, stock movement and totals, by the logic
// (documents/fattura.h). The document is the one the opener names
// (OpenRequest::documento); the editor works on the document's year whatever
// the session's working year, and `nuovo`, `indietro` and `avanti` stay in it.
// Closing it, or moving to another number, with a line or a box typed and
// not saved asks first; a new invoice left without lines is taken away
// (documents/emptydocument.h).

#include "documents/fattura.h"
#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <array>

class DocumentLines;
class RecordForm;

class LineTitle;

class Fat02 : public FormWindow {
    Q_OBJECT
public:
    Fat02(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;
    void rereadShown() override;

    // Header.
    QLineEdit *numerw, *dataw, *tipdocw, *tipnumw;
    QLabel* Shape1;   // the lock mark: green open, red closed
    QLineEdit *codcliw, *descliw, *codsedw, *desedew, *indisew, *locasew, *codtraw, *destraw, *codpagw, *despagw;
    // Line row.
    QLineEdit *bnsw, *codarw, *descrw, *quanw, *prezzow, *scow, *Ivaw, *umw, *Statow;
    QPushButton *Command7, *Command3;
    // Totals panel.
    std::array<QLineEdit*, 5> ivaw{}, divaw{}, impow{}, impsw{};
    QLineEdit *timplw, *tsconw, *totscw, *timpw, *tivaw, *bolliw, *spesew, *totalew, *quantiw;
    QToolBar* Toolbar1;
    QProgressBar* ProgressBar1;   // the deletion of a long invoice

    DocumentLines* lines() const { return doc_; }
    const Documents::Fatture::RifFattura& documento() const { return t_.rif; }
    bool nuovo() const { return t_.nuovo; }
    bool chiusa() const { return chiusa_; }
    QString tipo_riga() const { return tipo_riga_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaving() override;

private:
    void build();
    // Shows the document `d` names (by its identity too when `id` is known:
    // the one this window showed); what was shown stays when the read fails.
    void carica(const RifDocumento& d, qint64 id = 0);
    bool anagr(bool annuncia);
    void headerFromBoxes();
    bool creot();
    void dataCambiata(const QString& text);
    void confermaData();
    void confermaCliente();
    void confermaSede();
    void dear();
    void caricaRiga();   // `carica` of the line row
    // The totals; with `preimposta` the stamp-duty box follows the rule
    // first (Documents::Fatture::bolliPreimpostati) and the totals take it.
    void caltot(bool scrivi, bool preimposta = true);
    void mostraTotali(const Documents::Fatture::Totali& t);
    void svuotaRiga();
    void selezionaRiga(int line);
    void note();
    void cancella();
    void elimina();
    void chiave();
    void vai(qint32 numero);
    void nuovoDocumento();   // `nuovo`
    void nonDisponibile();
    // "E-mail": the invoice's PDF copy to the company's own address.
    void inviaPdf();
    void mostraChiusa(bool chiusa);
    // The invoice this editor created, still without lines, taken away (or
    // said to stay); the typed boxes are dropped by then.
    void togliSeVuota();

    DocumentLines* doc_ = nullptr;
    RecordForm* row_ = nullptr;
    LineTitle* titolo_ = nullptr;      // the title the line's boxes hold
    Documents::Fatture::Testata t_;
    Documents::Fatture::TipoFattura tipo_;
    bool chiusa_ = false;
    bool accettato_ = false;   // the party in the boxes was found and is active
    QString tipo_riga_ = QStringLiteral("AR");
    QString cod_articolo_, cod_ean_;
    qint32 riga_sel_ = 0;
    qint64 riga_id_ = 0;   // the identity of the line riga_sel_ names, as the grid read it
    double sconto_cliente_ = 0;
    Currency bolli_cliente_;   // the customer's stamp duty, where type and customer carry it
    QString bolli_proposti_;   // what the stamp-duty box was last preset to
    QString ultimaData_;
};
