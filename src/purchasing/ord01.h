#pragma once
// "Inserimento Testo" (Ord01): one line of the supplier order open in the
// editor. The opener names the order (OpenRequest::documento), the line
// ("num_riga", 0 or missing for a new one), a title code ("cod_articolo")
// and the HandBack that reloads the editor after each save. After a save
// attempt the window stays on the next new line, empty.
//
// F3 or a double click in the code box, F3 in the description box: the
// window closes and the title search opens with the supplier-order route; a
// title chosen there comes back to this window, opened afresh on a new line
// of the same order, while the editor that opened it is still open. The
// route travels with this search only, so a title chosen in a search opened
// elsewhere never lands in an order.

#include "purchasing/orders.h"
#include "ui/formwindow.h"

#include <QLineEdit>
#include <QPushButton>

class RecordForm;

class LineTitle;

class Ord01 : public FormWindow {
    Q_OBJECT
public:
    Ord01(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    // The line as stored by its number and identity (a new line stays
    // new), and the editor shows the order as stored.
    void rereadShown() override;

    // The title of `codarw` in the boxes; "Articolo inesistente" when none.
    void artico();

    QLineEdit *codarw, *eanw, *editorew, *desarw, *costobw, *sco1w, *sco2w, *sco3w, *smw, *conaiw, *costofw, *colliw,
        *quanciw, *ivaw, *umw;
    QPushButton *Command2, *Command1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cercaTitolo(const QString& descrizione);
    Purchasing::Ordini::BoxRiga boxes() const;
    void mostra(const Purchasing::Ordini::BoxRiga& box);
    void normalizza(QLineEdit* box);
    bool ricalcola();
    void salva(bool normalizzaQuantita);
    void nuovaRiga(const QString& codice);
    void svuota();

    RecordForm* form_;
    LineTitle* titolo_;   // the title the line's boxes hold
    Purchasing::Ordini::RifOrdine ordine_;
    qint32 num_riga_ = 0;
    qint64 id_riga_ = 0;   // the identity of the line shown; 0 for a new one
    HandBack editor_;
};
