#pragma once
// The distributor statistics' result (sta01w): this workstation's rows of
// `stati01` as the run of sta01 left them, one per distributor or per title
// and distributor, with the discount and margin its load writes into each
// row and the run's totals. Closing it brings sta01 forward.

#include "reports/statsprint.h"
#include "ui/formwindow.h"

class ListModel;
class Page;
class QCloseEvent;
class QLineEdit;
class QPushButton;
class QTableView;

class Sta01w : public FormWindow {
    Q_OBJECT
public:
    Sta01w(Session& session, WindowRegistry& registry);
    // Values: "modo_elenco", "data_dal", "data_al" (a date; none: no bound),
    // "des_distrib_sel", "anno_sel", "cod_utente", "des_utente". Read once.
    void prepare(const OpenRequest& request) override;

    QLineEdit *desdisw, *data1w, *data2w;
    QTableView* DBGrid1;
    QList<QLineEdit*> mew;   // mew(1) .. mew(6)
    QPushButton *Command1, *Command2;
    QPushButton* Command3;   // "Uscita"

    ListModel* model() const { return model_; }

    // "Stampa": the list on the current printer, which stays current.
    void stampa();
    void stampa(Page& page, const QList<Reports::Statistiche::RigaDistributori>& righe);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void carica();
    void vedo();

    ListModel* model_;
    bool perTitolo_ = false;
    QDate data_dal_, data_al_;
    bool loaded_ = false;
};
