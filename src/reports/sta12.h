#pragma once
// "Lista ABC Acquisti" (sta12): this workstation's rows of stati03 as the
// last purchase statistics run left them, in the order of the run's sort
// choice, with the totals of the whole list, the searches by description and
// by code, "Aggiorna CMP" (the average costs into the titles) and "Stampa".
// Opened by sta11 with values "tipo_ordinamento", "data_dal", "data_al".

#include "ui/formwindow.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class ListModel;

class Sta12 : public FormWindow {
    Q_OBJECT
public:
    Sta12(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel* Label1;
    QLineEdit *deslisw, *ricw, *codw, *gruw, *forw, *totcow, *totscw;
    QTableView* DBGrid1;
    QPushButton *Command4, *Command1, *Cmdesc;

    QString cod_articolo;   // the selected row's code

    void aggiorna();
    void stampa();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cerca(const QString& campo, const QString& testo);
    void mostra(const QString& sql, const QVariantMap& valori);
    void vedo();

    ListModel* model_;
    QString sql_;
    QVariantMap valori_;
};
