#pragma once
// The reservation list "Gestione Prenotazioni Clienti" (ven01c): the
// reservations the selection (ven03c) chose, in number order or by the
// heading clicked ("Descrizione", "Cliente", "Editore"). "Gestione" opens the
// current row in the entry window (ven02p) in the reservation's own year and
// leaves the list open; "Calcola Totali" sums copies x discounted price and
// the deposits; "Stampa Elenco" prints the rows as listed. A key that types
// a character, Enter, Esc or Backspace takes the current reservation into
// today's counter sale (carica_pre), which the counter then shows; the list
// stays as it is. Closing the list brings the selection back.
//
// What the opener hands over: OpenRequest::values = Reservations::Selection::toValues().

#include "reservations/reservationlist.h"
#include "ui/formwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class ListModel;
class Page;

class Ven01c : public FormWindow {
    Q_OBJECT
public:
    Ven01c(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    QTableView* flex1;
    QPushButton* Command4;   // "Gestione"
    QPushButton* Command2;   // "Stampa Elenco"
    QPushButton* Command5;   // "Calcola Totali"
    QGroupBox* ftot;         // "Totali"
    QLabel* Label2;          // "Totale Acconti"
    QLineEdit* timpw;
    QLabel* Label3;          // "Totale Importo"
    QLineEdit* totaw;
    QPushButton* Command3;   // "Uscita"

    int rowCount() const;
    const Reservations::Selection& selection() const { return selection_; }
    // The reservation a double-click selected (number 0: none).
    qint32 num_vendita_sel() const { return num_vendita_sel_; }

    void gestione();
    void caltot();
    void stampa();
    void stampa(Page& page);
    // A key press in the list: the current reservation into today's counter
    // sale (the one the counter shows, else the one this list started, else
    // a new one), then the counter shows that sale.
    void carica_pre();
    qint32 num_doc_nuovo() const { return num_doc_nuovo_; }
    // A click on the heading of column `column` of the model (3 to 5 sort).
    void sortBy(int column);
    // Reads the list again with its selection and order (after a delete).
    void rilegge();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void carica();
    void seleziona();
    qint32 venditaAperta() const;
    QVariant stored(int row, int column) const;

    ListModel* model_;
    Reservations::Selection selection_;
    Reservations::ListOrder order_ = Reservations::ListOrder::Numero;
    bool descending_ = false;
    qint32 num_vendita_sel_ = 0;
    qint32 num_doc_nuovo_ = 0;
};
