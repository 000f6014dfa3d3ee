#pragma once
// "Gestione inventario" (inv02): one inventory document. The head (number,
// date, the code of the box labelled "Trasportatore", the type) at the top,
// the boxes of one line, the grid of the lines and the totals with the VAT
// summary at the foot. The opener hands the document (type, series, year,
// number); the document is new exactly when no head of that company, year
// and number exists. Every save goes through purchasing/inventory.h.
//
// The confirmation opens inv04 on the document; the deletions give a
// confirmed line's copies back to its title. The print of the document is
// left for later, and its button says so. Closing it, or opening another
// document, with boxes typed and not saved asks first; a document created
// here and left without lines is taken away.

#include "purchasing/inventory.h"
#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class QStandardItemModel;

class LineTitle;

class Inv02 : public FormWindow {
    Q_OBJECT
public:
    Inv02(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    void rereadShown() override;

    // The head boxes.
    QLineEdit *numerw, *dataw, *codtraw, *destraw, *tipdocw;
    // The line boxes.
    QLineEdit *bnsw, *codarw, *eanw, *descrw, *quanw, *prezzow, *ivaw, *umw, *giacew;
    QTableView* dbgrid1;
    // The foot and the VAT panel.
    QLineEdit *quantiw, *timpw, *tivaw, *totalew, *Text14, *Text11, *Text16;
    QLabel* Label21;
    QLineEdit *iva1w, *iva2w, *iva3w, *iva4w, *iva5w, *impo1w, *impo2w, *impo3w, *impo4w, *impo5w;
    QLineEdit *imps1w, *Text4, *Text6, *Text7, *Text8, *Text2, *Text1, *Text3, *Text5, *Text9;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command6, *Command7, *Command8, *Command9, *Command10,
        *Command11;

    const Purchasing::Inventari::Documento& documento() const { return doc_; }
    const QString& tipo_riga() const { return tipo_riga_; }
    qint32 riga_sel() const { return riga_sel_; }

    // `creot` on Enter in the carrier box; `carica` the line save; `caltot` the totals.
    bool creot();
    void carica();
    void caltot();
    // Picking a row of the grid into the line boxes.
    void scegliRiga(int row);
    // Closes the editor and brings the list of its year and type forward, refreshed.
    void tornaAllElenco();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A document created here and left without lines is taken away.
    void leaving() override;

private:
    // `stesso`: the inventory shown read again, by its identity too.
    void apri(bool stesso = false);
    void leggiRighe();
    void posiziona();
    void dear();
    void nota();
    void aggiornaCosti();
    void svuota();
    void rifiuta(const Refusal& r);
    void nonDisponibile();
    // "Conferma Inventario", "Cancella riga", "Annulla", the whole document's
    // deletion and its print.
    void conferma();
    void cancellaRiga();
    void annulla();
    void cancellaTutto();
    void stampaInventario();
    Purchasing::Inventari::Intestazione intestazione() const;

    Purchasing::Inventari::Documento doc_;
    ChangeWatch* testata_ = nullptr;   // the head's boxes
    ChangeWatch* riga_ = nullptr;      // the line's boxes
    LineTitle* titolo_ = nullptr;      // the title the line's boxes hold
    bool nuovo_ = false;               // no head was stored when the document opened
    QStandardItemModel* lines_;
    QList<Purchasing::Inventari::RigaInventario> righe_;
    QString tipo_riga_ = QStringLiteral("AR");
    QString tipo_vendita_riga_ = QStringLiteral("V");
    QString flag_registrato_;
    qint32 riga_sel_ = 0;
    qint64 id_riga_ = 0;               // the identity of the line picked
    qint32 cod_trasp_sel_ = 0;
};
