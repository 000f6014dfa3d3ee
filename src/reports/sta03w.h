#pragma once
// The publisher statistics' result (sta03w): this workstation's rows of
// `stati01` as the run of sta03 left them, one per publisher or per title,
// with the discount and margin its load writes into each row and the run's
// totals. Three headers sort the grid; "Dettaglio" opens the sale lines of
// the chosen publisher (sta03v). Closing it brings sta03 forward.

#include "ui/formwindow.h"

class ListModel;
class Page;
class QCloseEvent;
class QLineEdit;
class QPushButton;
class QTableView;

class Sta03w : public FormWindow {
    Q_OBJECT
public:
    Sta03w(Session& session, WindowRegistry& registry);
    // Values: "modo_elenco", "data_dal", "data_al" (a date; none: no bound),
    // "anno_sel", "des_editore_filtro", "testi" (the run's choice of lines,
    // handed on to the detail), "cod_utente", "des_utente". Read once, at the
    // first opening.
    void prepare(const OpenRequest& request) override;

    QTableView* flex1;
    QList<QLineEdit*> mew;   // mew(0) .. mew(17)
    QLineEdit *data1w, *data2w, *desutew;
    QPushButton *Command1, *Command2, *Command3;

    ListModel* model() const { return model_; }
    // The publisher the detail window gets: the chosen row's, or the run's.
    const QString& des_editore_filtro() const { return des_editore_filtro_; }

    // "Stampa": the list in the grid's order on the current printer, which
    // stays current; per title when the run was per title.
    void stampa();
    void stampa(Page& page);
    void ordina(int colonna);
    void dettaglio();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void carica();
    void vedo();
    void rigaScelta();

    ListModel* model_;
    QString modo_elenco_;
    QDate data_dal_, data_al_;
    qint16 anno_sel_ = 0;
    qint16 cod_utente_ = 0;
    QString des_editore_filtro_;
    QVariant testi_;
    QString ordine_ = QStringLiteral("valcop");
    QString verso_;   // the last sort's direction; empty until a header is clicked
    bool loaded_ = false;
};
