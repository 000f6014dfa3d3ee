#pragma once
// The way into the distributor loads: the selection ord09 ("Gestione
// Carichi Distributori": the type, its last number, dates, numbers and a
// distributor; "Gestione" lists, "Nuovo" opens the editor on a new load) and
// the list ord10 ("Gestione DDT e Fatture Distributori": the loads of the
// type, company and working year, their totals, the way into the editor).
// The load's year goes to the editor only: the session's year stays.

#include "purchasing/loaddoc.h"
#include "ui/formwindow.h"

class Page;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class Ord09 : public FormWindow {
    Q_OBJECT
public:
    Ord09(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QComboBox* DBCombo1;
    QLineEdit *ultimow, *data1w, *data2w, *numer1w, *numer2w, *Annow, *codforw, *desforw, *indirw, *capw, *localiw;
    QPushButton *Command1, *Command2, *Command3;

    void gestione();
    void nuovo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tipoScelto();
    void anagr();
    void dataDigitata(const QString& text);
    QString cod_tipo_doc_, serie_;
    qint16 anno_carico_ = 0;
};

class Ord10 : public FormWindow {
    Q_OBJECT
public:
    Ord10(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    // The same query again, in the order last chosen; the totals stay.
    void reload() override;

    QTableView* flex1;
    QLabel *Label1, *Label2, *Label3;
    QLineEdit *timpw, *tivaw, *totaw;
    QPushButton *Command4, *Command5, *Command2, *Command3;

    const QList<Carichi::RigaElencoCarichi>& righe() const { return righe_; }
    // A click on a heading: columns 1 to 4 sort in the shared direction.
    void intestazione(int column);
    void gestione();
    void calcolaTotali();
    // "Stampa Elenco": the rows in the list's order and the three boxes as they stand.
    void stampa();
    void stampa(Page& page);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carica();
    void apri(int row, bool disabilita);
    Carichi::SelezioneCarichi sel_;
    QString serie_;
    Carichi::OrdineElenco ordine_ = Carichi::OrdineElenco::Numero;
    bool discendente_ = true;
    QList<Carichi::RigaElencoCarichi> righe_;
};
