#pragma once
// The way into the delivery notes, both captioned "Gestione DDT": the
// selection bol05 (type, year, dates, numbers, customer, carrier, invoicing
// state; "Gestione" lists, "Nuovo" opens the editor on a new note) and the
// list bol10 (the matching notes, their totals, the printed list, the way
// into the editor and into a note's print). The selection's year goes to the list and the editor
// only: the session's working year stays as it is.

#include "documents/ddtlist.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

class RecordForm;

class Bol05 : public FormWindow {
    Q_OBJECT
public:
    Bol05(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QComboBox* DBCombo1;
    QLineEdit *ultimow, *data1w, *data2w, *numer1w, *numer2w, *Annow;
    QLineEdit *codcliw, *descliw, *indirw, *capw, *localiw, *codtraw, *destraw;
    QRadioButton *Option3, *Option4, *Option5;
    QPushButton *Command1, *Command2, *Command3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tipoScelto();
    void gestione();
    void nuovo();
    QString cod_tipo_doc_, serie_;
    RecordForm* form_;
};

class Bol10 : public FormWindow {
    Q_OBJECT
public:
    Bol10(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    void reload() override;

    QTableView* flex1;
    QLabel *Label1, *Label2;
    QLineEdit *totaw, *timpw;
    QPushButton *Command5, *Command2, *Command1, *Command4, *Command3;

    const QList<Ddt::RigaElenco>& righe() const { return righe_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carica();
    void apri(const QString& message, bool conSerie);
    void stampaElenco();
    Ddt::Selezione sel_;
    QList<Ddt::RigaElenco> righe_;
};
