#pragma once
// The sales header list (ven01): one row per counter sale chosen in ven03
// with "Selezione per Clienti", from today's headers or the archive.
// "Calcola Totali" sums the listed sales; "Stampa Elenco" prints the list
// with the totals as they stand.

#include "sales/saleslistwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

class Ven01 : public SalesListWindow {
    Q_OBJECT
public:
    Ven01(Session& session, WindowRegistry& registry);

    QPushButton* Command5;   // "Calcola Totali"
    QGroupBox* ftot;         // "Totali"
    QLineEdit* cartaw;       // "C.Credito"
    QLineEdit* contaw;       // "Contanti"
    QLineEdit* bancow;       // "Bancomat"
    QLineEdit* assew;        // "Assegni"
    QLineEdit* timpw;        // "Totale Sconto"
    QLineEdit* totaw;        // "Totale Importo"
    QLabel* Label2;
    QLabel* Label3;

    void caltot();
    using SalesListWindow::stampa;
    void stampa(Page& page) override;

protected:
    void carica() override;

private:
    void enableTotals(bool on);
};
