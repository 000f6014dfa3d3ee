#pragma once
// "Gestione Fatture Distributori" / "Gestione Bolle Distributori" (ord11):
// one distributor load, its distributor, numbers and dates, the grid of its
// lines and the quantity and amount totals. Lines are entered one at a time
// in Ord13, which this window stands behind (EditoreCarico). The window
// works on the load's own year, never on the session's.

#include "purchasing/loaddoc.h"
#include "ui/formwindow.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class EditoreCarico;

class Ord11 : public FormWindow {
    Q_OBJECT
public:
    Ord11(Session& session, WindowRegistry& registry);
    ~Ord11() override;

    // The load to show (number 0: a new load of that type, company and year).
    void apri(const Purchasing::Carichi::Carico& carico);
    // `Form_Load` again on the same load.
    void carica();

    // Enter in the distributor code box.
    void codice();
    // A valid distributor accepted: its data, the header rewritten when numbered.
    void inizio(qint32 codice);
    // A click on a grid cell (row 0: the first line; column 0 the fixed column).
    void cella(int row, int column);
    // Enter in the grid.
    void invio();
    void inserimento();
    void bloccaSblocca();
    void confermaStampa();
    void importaBolle();
    void elimina();
    // The load's printout; no control starts it. The window then closes.
    void stampa();

    const Purchasing::Carichi::Carico& carico() const { return carico_; }

    QLineEdit *codforw, *desforw, *indirw, *capw, *cittaw, *Provw, *pivaw, *numerw, *dataw, *fatforw, *datfatw,
        *annow, *totcow, *icow, *totivaw, *scow, *qcow, *totalew, *Txttot, *tcow;
    QLabel *lblFattura, *lblDdt;
    QPushButton *cmd7, *Command5, *Command1, *Command10, *Command3, *Command6, *Command2;
    QTableView* flex1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend struct Ord11Editore;
    void scelta();
    void editaDistributore();
    void anagr();
    void creot();
    void vedo();
    void caltot();
    void sort1();
    void pulsanti(bool attivi);
    void apriRiga(qint32 num_riga, const QString& codice, int riga, bool disabilita, qint64 id_riga = 0);
    void aggiornaElenco();
    void nonDisponibile();

    Purchasing::Carichi::Carico carico_;
    QList<Purchasing::Carichi::RigaCarico> righe_;
    Purchasing::Carichi::OrdineRighe ordine_ = Purchasing::Carichi::OrdineRighe::Riga;
    QStandardItemModel* model_;
    std::shared_ptr<EditoreCarico> editore_;
    bool nuovo_ = false;   // opened on a new load: leaving reopens the selection
};
