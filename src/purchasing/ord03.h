#pragma once
// The way into the supplier orders, both captioned "Gestione Ordini a
// Distributori": the selection ord03 (type of new orders, year, dates,
// numbers, distributor, state; "Gestione" lists, "Nuovo" opens the editor on
// a new order) and the list ord05 (the matching headers, their totals, the
// way into the editor). The selection's year goes to the list and the editor
// only: the session's working year stays as it is.

#include "purchasing/orders.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

class Page;
class RecordForm;

// The distributor boxes of a selection: F3 or a double click in the code,
// F3 in the name, open the picker for04, whose choice fills them. True when
// the event was such a request.
struct BoxDistributore {
    QLineEdit *codforw, *desforw, *indirw, *capw, *localiw;
};
bool sceltaDistributore(FormWindow* window, QObject* watched, QEvent* event, const BoxDistributore& box);

class Ord03 : public FormWindow {
    Q_OBJECT
public:
    Ord03(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QComboBox* DBCombo1;
    QLineEdit *Annow, *ultimow, *numer1w, *numer2w, *data1w, *data2w;
    QLineEdit *codforw, *desforw, *indirw, *capw, *localiw;
    QRadioButton *Option1, *Option2, *Option4;
    QPushButton *Command1, *Command2, *Command3;

    QString cod_tipo_doc() const { return cod_tipo_doc_; }
    QString serie_num_doc() const { return serie_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tipoScelto();
    void anagr();
    void gestione();
    void nuovo();
    QString cod_tipo_doc_, serie_;
    qint16 anno_ = 0;   // the year the counter is looked up with
    RecordForm* form_;
};

class Ord05 : public FormWindow {
    Q_OBJECT
public:
    Ord05(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    // The query again, for the windows that changed an order; the totals stay.
    void reload() override;

    QTableView* flex1;
    QLabel *Label1, *Label2, *Label3;
    QLineEdit *timpw, *tivaw, *totaw;
    QPushButton *Command4, *Command1, *Command2, *Command5, *Command3;

    const QList<Ordini::RigaElenco>& righe() const { return righe_; }
    // "Stampa Elenco": the rows shown and the three boxes, on the current printer.
    void stampa();
    void stampa(Page& page);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carica();
    void apri(const QString& message);
    void calcolaTotali();
    Ordini::Selezione sel_;
    RifDocumento tipo_;
    QList<Ordini::RigaElenco> righe_;
};
