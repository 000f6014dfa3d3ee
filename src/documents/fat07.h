#pragma once
// The return editor "Gestione Documenti" (fat07): the header of one return
// to a distributor (number, date, distributor, site, price list, carrier,
// payment terms, stamp duty), its lines in a grid of the lines kit, its
// totals panel. The return is the one the opener names
// (OpenRequest::documento, doc_nuovo when the number is a proposal); the
// editor works on the return's year whatever the session's working year.
// The header is saved by Enter in the date box and by the distributor and
// site boxes' Enter, through Documents::Resi::creot. A line is filled from its title
// (typed, searched, or a line of the return chosen in the grid) and saved by
// Enter in its last boxes (`carica`); "Note" starts a text line, "Annulla"
// empties the row. The totals follow every save and delete, "Ricalcola
// Totali" and Enter in the stamp duty. "Cancella riga", the whole delete and
// the block are the logic's (Resi). F12 in the title code gives way to the
// return list (fat06); "Crea Doc" turns the titles' quantities to return
// into lines (Documents::Resi::creaDoc); the print hands the return to the return print.
// Closing it, or moving to another number, with the row or a header box typed
// and not saved asks first; a new return left without lines is taken away
// (documents/emptydocument.h).

#include "documents/resi.h"
#include "ui/formwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <array>

class DocumentLines;

class LineTitle;

class Fat07 : public FormWindow {
    Q_OBJECT
public:
    Fat07(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;
    void rereadShown() override;

    // Header.
    QLineEdit *numerw, *tipnumw, *dataw, *tipdocw, *codforw, *desforw, *codsedw, *desedew, *indisew, *codlisw,
        *deslisw, *codtraw, *destraw, *codpagw, *despagw;
    // Line row.
    QLineEdit *codarw, *eanw, *descrw, *quanw, *prezzow, *scow, *Ivaw, *umw, *statow, *giacew, *bnsw;
    // Totals panel.
    std::array<QLineEdit*, 5> ivaw{}, impow{}, impsw{};
    QLineEdit *timplw, *tsconw, *timpw, *tivaw, *totalew, *totscw, *quantiw, *bolliw;
    QPushButton *Command2, *Command12, *Command11, *Command4, *Command5, *Command8, *Command7, *Command3, *Command6,
        *Command10, *Command9, *Command1;

    DocumentLines* lines() const { return doc_; }
    const Documents::Resi::RifReso& documento() const { return t_.rif; }
    const QString& cod_tipo_reso() const { return t_.cod_tipo_reso; }
    const Documents::Resi::TipoReso& tipo() const { return tipo_; }
    bool nuovo() const { return t_.nuovo; }
    // The last choice of a distributor was taken ("A"), not refused as suspended ("S").
    QString esito_scelta_anag() const { return esito_; }
    // The line chosen for change (its number; 0: the row is a new line) and the row's kind ("AR", "NO").
    qint32 riga_sel() const { return riga_sel_; }
    // `creocli`: a paid due date for this return's distributor (nothing runs it
    // yet); its code, 0 when it could not be written.
    qint32 creocli();
    const QString& tipo_riga() const { return tipo_riga_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaving() override;

private:
    void build();
    // Shows the return `d` names (by its identity too when `id` is known:
    // the one this window showed); what was shown stays when the read fails.
    void apri(const RifDocumento& d, qint64 id = 0);
    bool compilaTestata();
    // The line row.
    void carica();
    void codiceArticolo();
    void dear();
    void scegliRiga(int line);
    void sort1();
    void nota();
    void annulla();
    void svuotaRiga();
    void rifiuta(const Refusal& r);
    void rileggiRighe();
    void caltot(bool scrivi);
    void mostraTotali(const Documents::Fatture::Totali& t);
    // Deleting and blocking.
    void cancellaRiga();
    void elimina();
    void blocca();
    void lista();
    void creaDoc();
    void anagr();
    bool creot();
    void confermaData();
    void confermaDistributore();
    void confermaSede();
    void vai(qint32 numero, bool proposto);
    void nuovoNumero();
    // The return this editor created, still without lines, taken away (or said to stay).
    void togliSeVuoto();

    DocumentLines* doc_ = nullptr;
    ChangeWatch* riga_ = nullptr;   // the line row's boxes
    LineTitle* titolo_ = nullptr;      // the title the line's boxes hold
    Documents::Resi::Testata t_;
    Documents::Resi::TipoReso tipo_;
    qint32 proposta_ = 0;   // the number proposed, 0: none
    QString esito_;
    qint32 riga_sel_ = 0;
    qint64 riga_id_ = 0;   // the identity of the line riga_sel_ names, as the grid read it
    QString tipo_riga_ = QStringLiteral("AR");
    QString cod_articolo_, cod_ean_;
};
