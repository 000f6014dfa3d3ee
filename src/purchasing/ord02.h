#pragma once
// The supplier-order editor "Gestione Ordini a distributori" (ord02): the
// distributor, number and totals of one order, its lines (a read-only grid
// of the lines kit: lines are written one at a time by the line windows),
// the distributor's publishers with their marks, and the functions
// "Registra ", "Elimina " and "Evaso". Choosing the distributor (Enter in
// its boxes, or a pick in for04) creates the header with its number.
//
// The order is the one the opener names (OpenRequest::documento: type,
// series, year, number, doc_nuovo); the editor works on that year whatever
// the session's working year. Left or closed, it shows again the window
// that opened it: the selection ord03 after "Nuovo" (value "apri_nuovo"),
// otherwise the list ord05. An order created here and left without lines
// is taken away when the editor closes or opens another.

#include "purchasing/orderfill.h"
#include "purchasing/orders.h"
#include "ui/formwindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <memory>

class DocumentLines;
class SmtpClient;

class Ord02 : public FormWindow {
    Q_OBJECT
public:
    Ord02(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;
    void rereadShown() override;

    // The distributor `cod_distributore` into the editor: false when it is
    // suspended (said) or, with `refuseUnknown`, when no distributor has it.
    bool anagr(bool refuseUnknown = false);
    // The header saved: a new order numbered, an existing one rewritten.
    bool creot();

    QGroupBox *Frame6, *Frame5, *Frame3, *Frame4, *Frame1;
    QLineEdit *codforw, *desforw, *numerw, *totcow, *totalew;
    QTableView *flex2, *flex3;
    QLineEdit *data1w, *data2w;
    QCheckBox* tut;
    QPlainTextEdit* txtStatus;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7, *Command8;
    QPushButton *Command9, *Command10, *Command11;
    // "Listino": the distributor's price list (ord12); "Crea D.D.T.": the
    // order turned into the distributor's delivery note (ord04).
    QPushButton *Command12, *Command13;

    // The proposal grid flex3: a click in column 1 of a row opens the title
    // editor on the row's title (column 7), waiting for its reorder proposal.
    // Once the proposal is in the order, the lines are read again and column
    // 5 of the row shows the text typed.
    void apriTitoloProposta(int row);

    // "Cerca Scelta", "Solo prenotati", "Tutti", "Cerca" and "Invia e-mail".
    void car_sce();
    void solo_pre();
    void tutti();
    void cerca();
    // The sales of the period into flex3; false when a date box is wrong (said).
    bool ric_ven();
    void invia();
    // The mail client of "Invia e-mail"; tests put a stand-in in its place.
    void setMailClient(std::function<std::shared_ptr<SmtpClient>()> make) { mailClient_ = std::move(make); }

    DocumentLines* lines() const { return doc_; }
    QTableView* flex1() const;
    const Purchasing::Ordini::Testata& testata() const { return t_; }
    qint32 cod_distributore() const { return cod_distributore_; }
    QString cod_listino() const { return cod_listino_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // An order this editor created and left without lines is taken away.
    void leaving() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // `stesso`: the order shown read again, by its identity too.
    void carica(bool stesso = false);
    void caricaRighe();
    void caricaEditori();
    void caltot();
    void chiaro();
    void abilita();
    void daCodice();
    void daNome();
    void apriPicker(qint32 from);
    void apriScheda();
    void segnaEditore(const QModelIndex& index);
    void contro_s();
    void registra();
    void esci();
    void elimina();
    void evaso();
    void inserimento();
    void rigaCliccata(const QModelIndex& index);
    void stampa();
    void listino();
    void creaDdt();
    void aggiornaElenco();
    void propostaRicevuta(const Choice& c);
    void mostraVendite();
    void ordinaVendite(int column);
    void venditaCliccata(const QModelIndex& index);

    DocumentLines* doc_ = nullptr;
    Purchasing::Ordini::Testata t_;
    qint32 cod_distributore_ = 0;
    QString des_distributore_;
    QString cod_listino_;
    Currency copie_;
    bool apri_nuovo_ = false;
    bool carico_ = false;   // an order loaded (closing then shows its opener)
    // The last search's filter, kept for the re-sorts; its order and rows.
    Purchasing::Ordini::FiltroVendite filtro_;
    Purchasing::Ordini::OrdineVendite ordine_ = Purchasing::Ordini::OrdineVendite::Gia;
    bool discendente_ = false;
    QList<Purchasing::Ordini::RigaVendite> vendite_;
    int riga_griglia_sel_ = 0;
    std::function<std::shared_ptr<SmtpClient>()> mailClient_;
};
