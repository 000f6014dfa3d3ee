#pragma once
// The way into the customer orders: the selection ven05 (type, year, dates,
// numbers, customer, state; "Gestione" lists, "Nuovo" opens the order window
// on a new order) and the list ven06 (the matching orders, their count and
// open copies, the way into the order window). The year chosen goes to the
// list and the order window only: the session's working year stays as it is.

#include "sales/customerorders.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

class Page;
class RecordForm;
struct PartyBoxes;

class Ven05 : public FormWindow {
    Q_OBJECT
public:
    Ven05(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QComboBox* DBCombo1;
    QLineEdit *data1w, *data2w, *numer1w, *numer2w, *Annow;
    QLineEdit *codcliw, *descliw, *indirw, *capw, *localiw;
    QRadioButton *ape, *bol, *fat, *tut;
    QPushButton *Command1, *Command2, *Command3;

    QString cod_tipo_doc() const { return cod_tipo_doc_; }
    QString serie_num_doc() const { return serie_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tipoScelto();
    void gestione();
    void nuovo();
    std::optional<qint16> anno();
    PartyBoxes partyBoxes() const;
    QString cod_tipo_doc_, serie_;
    RecordForm* form_;
};

class Ven06 : public FormWindow {
    Q_OBJECT
public:
    Ven06(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    void reload() override;

    QTableView* flex1;
    QLabel *Label2, *Label3;
    QLineEdit *totaw, *timpw;
    QPushButton *Command4, *Command5, *Command2, *Command3;

    const QList<OrdiniClienti::RigaOrdine>& righe() const { return righe_; }
    const OrdiniClienti::Selezione& selezione() const { return sel_; }
    // "Stampa Elenco" on a page; the button sends it to the current printer.
    void stampa(Page& page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carica();
    void caltot();
    void gestione();
    OrdiniClienti::Selezione sel_;
    QList<OrdiniClienti::RigaOrdine> righe_;
};

namespace OrdiniClienti {
// The selection as the order road hands it on, and back.
QVariantMap valoriSelezione(const Selezione& s);
Selezione selezioneDa(const QVariantMap& v, qint16 codutente, qint16 anno);
} // namespace OrdiniClienti
