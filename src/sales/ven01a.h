#pragma once
// The sold-lines list (ven01a): one row per line of the counter sales that
// ven03 chose (all titles, new or used copies only, or the statistics
// form). Its totals and the progressive cover amount of each publisher are
// computed once, in sale-number order, when the list opens; they are shown,
// never written. A click on the heading of the title, author or publisher
// re-sorts the list, each click turning the direction.

#include "sales/saleslistwindow.h"

#include <QGroupBox>
#include <QHash>
#include <QLineEdit>

class Ven01a : public SalesListWindow {
    Q_OBJECT
public:
    Ven01a(Session& session, WindowRegistry& registry);

    QGroupBox* ftot;         // "Totali"
    QLineEdit* contaw;       // "Importo Copertina"
    QLineEdit* usatoAw;      // "Usato Acquisto"
    QLineEdit* usatoVw;      // "Usato Vendita"
    QLineEdit* timpw;        // "Totale Sconto"
    QLineEdit* totaw;        // "Importo netto"
    QLineEdit* uscitaw;      // "Uscita Cassa"
    QLineEdit* quantiw;      // copies, hidden: printed only

    // A click on the heading of a column of the grid (model column).
    void sortBy(int column);
    bool descending() const { return descending_; }
    using SalesListWindow::stampa;
    void stampa(Page& page) override;

protected:
    void carica() override;

private:
    void caltot();
    bool list(Sales::SoldLinesOrder order);
    QString lineKey(int row) const;

    QHash<QString, Currency> progressivi_;
    bool descending_ = false;
};
