#pragma once
// "Prenotazioni Clienti" (Ord13a): the reservations waiting for the title of
// the load line just saved; a click on one opens "Conferma quantità
// prenotata" (Ord13c), which gives it copies ("Assegna") or takes it back
// ("Toglie"). The free count starts at the copies of the title this load
// delivered that no reservation holds yet, and the grid keeps its rows,
// showing what each confirmation wrote. The back button (or closing the
// window) reloads the load editor and opens a new load line.

#include "purchasing/ord13.h"

#include <QLabel>

class QStandardItemModel;

struct AssegnaCopie {
    Purchasing::Carichi::Carico carico;
    QString cod_articolo;
    QString des_articolo_sel;
    qint32 quantita_arrivata = 0;
    QString stato_ordine;            // "E": the supplier order was fulfilled (set by the supplier-order windows)
    std::shared_ptr<EditoreCarico> editore;
};

class Ord13a : public FormWindow {
    Q_OBJECT
public:
    Ord13a(Session& session, WindowRegistry& registry);

    void apri(const AssegnaCopie& a);
    // A click on row `row` of the grid (0 the first reservation).
    void scegli(int row);
    qint32 copie_da_assegnare() const { return libere_; }
    int rowCount() const;
    QString cell(int row, int column) const;   // the grid's columns, 1 "Data" to 7 "bannoc", 8 the identity (hidden)

    QLineEdit *codarw, *desarw, *quanciw;
    QTableView* flex1;
    QPushButton* Command2;   // back

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void vedo();

    QStandardItemModel* model_;
    AssegnaCopie a_;
    qint32 libere_ = 0;
};

struct ConfermaCopie {
    Purchasing::Carichi::Carico carico;
    qint16 anno = 0;                 // `anno_vendita_sel`
    qint32 numero = 0;               // `num_vendita_sel`
    qint64 id = 0;                   // the reservation's identity as the grid read it
    QString descrizione;
    QString conta;                   // the row's "Q_Cons"
    QString stato;                   // the row's "Stato"
    QString articoli;                // the title the window lists
    qint32 libere = 0;
    QString stato_ordine;
    // What was written: "colli", "bflag1" and the free copies "libere".
    HandBack ritorno;
};

class Ord13c : public FormWindow {
    Q_OBJECT
public:
    Ord13c(Session& session, WindowRegistry& registry);

    void apri(const ConfermaCopie& c);
    // "Assegna" (Enter in the count box checks the supplier order first).
    void assegna(bool daInvio);
    void toglie();

    QLabel* Label1;
    QLineEdit* quanciw;
    QPushButton *Command2, *Command3, *Command1;

private:
    // The reservation as the grid showed it: a write finds it so, or refuses.
    Purchasing::Carichi::Mostrata mostrata() const;

    ConfermaCopie c_;
};
