#pragma once
// "Statistica Vendite " (sta03v): the archived counter-sale lines of one
// publisher, company, year and period (handed over by its opener, the
// publisher statistics), one grid row per line, with five totals; opening it
// rewrites each sold line's margin (reports/titlesales.h). "Visualizza testo"
// opens the title editor on the row chosen; "Aggiorna Costi" gives every line
// its title's current cost, then closes this window and its opener.

#include "reports/titlesales.h"
#include "ui/formwindow.h"

class ListModel;
class QCloseEvent;
class QLineEdit;
class QPushButton;
class QTableView;

class Sta03v : public FormWindow {
    Q_OBJECT
public:
    Sta03v(Session& session, WindowRegistry& registry);
    // Values: "cod_utente", "anno_sel", "data_dal", "data_al" (a date; none
    // or 0: no bound), "des_editore_filtro", "testi" (the statistics run's
    // Reports::Statistiche::Testi; none: every line but the vouchers). Read
    // once, at the first opening.
    void prepare(const OpenRequest& request) override;

    QLineEdit* desutew;
    QLineEdit *data1w, *data2w;
    QTableView* DBGrid1;
    QList<QLineEdit*> mew;   // mew1 .. mew6: totals 1 to 6
    QPushButton *Command1, *Command5, *Command2;

    // The title of the row chosen; empty until a row is chosen.
    const QString& cod_articolo() const { return cod_articolo_; }
    ListModel* model() const { return model_; }

    void vedo();
    void visualizzaTesto();
    void aggiornaCosti();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void carica();
    void rigaScelta();

    Reports::Statistiche::SceltaDettaglio scelta_;
    ListModel* model_;
    QString cod_articolo_;
    bool loaded_ = false;
    bool chiudeOpener_ = false;
};
