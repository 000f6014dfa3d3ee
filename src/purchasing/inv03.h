#pragma once
// The way into the inventories, both captioned "Gestione Inventari": the
// selection inv03 (type, last number of its series, year, dates, numbers;
// "Gestione" lists, "Nuovo" opens the editor on the next number) and the
// list inv01 (the matching heads, their totals, the printed list, the way
// into the editor). The selection's year goes to the list and the editor
// only: the session's working year stays as it is. Closing the list brings
// the selection back on the list's year.

#include "purchasing/inventory.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class Page;
class RecordForm;

class Inv03 : public FormWindow {
    Q_OBJECT
public:
    Inv03(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QComboBox* DBCombo1;
    QLineEdit *ultimow, *Annow, *data1w, *data2w, *numer1w, *numer2w;
    QPushButton *Command1, *Command2, *Command3;

    QString cod_tipo_doc() const { return cod_tipo_doc_; }
    QString serie_num_doc() const { return serie_; }

private:
    void tipoScelto();
    void gestione();
    void nuovo();
    QString cod_tipo_doc_, serie_;
    qint16 anno_ = 0;   // the year the counter is shown for
    QList<Inventari::TipoDocumento> tipi_;
    RecordForm* form_;
};

class Inv01 : public FormWindow {
    Q_OBJECT
public:
    Inv01(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    void reload() override;

    QTableView* flex1;
    QLabel *Label1, *Label2, *Label3;
    QLineEdit *timpw, *tivaw, *totaw;
    QPushButton *Command5, *Command4, *Command1, *Command2, *Command3;

    const QList<Inventari::RigaElenco>& righe() const { return righe_; }
    const Inventari::Selezione& selezione() const { return sel_; }
    // "Stampa Elenco": the rows shown and the three boxes.
    void stampa();
    void stampa(Page& page);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Apertura { Gestione, DoppioClic, Invio };
    void carica();
    void caltot();
    void apri(Apertura modo);
    Inventari::Selezione sel_;
    QString serie_;
    QList<Inventari::RigaElenco> righe_;
    bool caricato_ = false;
};
