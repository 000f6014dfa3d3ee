#pragma once
// The consignment check: the selection ven09 ("Gestione Conto Deposito
// Clienti": year, dates, numbers, one customer or all, one title or all,
// movements or totals) and the check ven10a ("Controllo Conto Deposito": the
// work table's rows of this workstation, their balances and totals, the
// printed list, the way into each row's delivery note). The selection's year
// goes to the check only: the session's working year stays as it is.
//
// The selection is on the selection kit (ui/documentselection.h): no
// document type, the year offered among the archive's years, no "Nuovo", the
// customer with its province; its boxes stand its own way (the title and the
// options above the customer, the bounds under it).

#include "sales/consignment.h"
#include "ui/documentselection.h"
#include "ui/formwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

class Ven09 : public DocumentSelectionWindow {
    Q_OBJECT
public:
    Ven09(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    // DBCombo1 ("Anno"), data1w, data2w, numer1w, numer2w, the customer's
    // boxes with its province (prw), Command1 ("Gestione") and Command3
    // ("Uscita") are the kit's.
    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    QLineEdit *codar1w, *desar1w;
    QRadioButton *mov, *tot, *clie, *test;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void annoScelto(qint16 anno) override;
    void cercaTitolo();
    void gestione() override;
    qint16 anno_ = 0;
};

class Ven10a : public FormWindow {
    Q_OBJECT
public:
    Ven10a(Session& session, WindowRegistry& registry);
    ~Ven10a() override;
    void prepare(const OpenRequest& request) override;

    QTableView* flex1;
    QGroupBox* ftot;
    QLineEdit *qconsw, *qfattw, *qrimaw, *contaw, *timpw, *totaw;
    QLabel* Label2;
    QPushButton *Command5, *Command2, *Command4, *Command3;

    const QList<Sales::Consignment::Riga>& righe() const { return righe_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void mostra();
    void calcolaTotali();
    void ordina(int column);
    void apri();
    void stampaElenco();
    Sales::Consignment::Selezione sel_;
    QList<Sales::Consignment::Riga> righe_;
    Sales::Consignment::Ordine ordine_ = Sales::Consignment::Ordine::Iniziale;
    bool discendente_ = false;
};
