#pragma once
// The selection of the stock-count list "Articoli" (art17): which titles
// ("Tutti", "Con Giacenza", "Senza Giacenza"), in which order ("Per codice",
// "Alfabetica", "Per fornitore") and, optionally, one distributor. Each
// choice is kept at once (scelta()); confirm ("Visualizza Listino") closes the
// window and prints the stock-count list (titles/stockcount.h) on the current
// printer, then tells where it went.

#include "titles/stockcount.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

class Art17 : public FormWindow {
    Q_OBJECT
public:
    Art17(Session& session, WindowRegistry& registry);

    QRadioButton* Option4;   // "Tutti"
    QRadioButton* Option5;   // "Con Giacenza"
    QRadioButton* Option6;   // "Senza Giacenza"
    QRadioButton* Option1;   // "Per codice"
    QRadioButton* Option2;   // "Alfabetica"
    QRadioButton* Option3;   // "Per fornitore"
    QComboBox* DBCombo2;     // "Selezione Fornitore"
    QPushButton* Command1;   // confirm
    QPushButton* Command2;   // close

    const Titles::SceltaConta& scelta() const { return scelta_; }
    // The search mode handed to the list: "G" once confirmed.
    QChar modo_ricerca_art() const { return modo_; }

    void conferma();

private:
    Titles::SceltaConta scelta_;
    QChar modo_ = u' ';
};
