#pragma once
// "Gestione Bolle Fornitori " (ord02b): one supplier delivery note, found by
// the distributor's number and date within the company in use
// (OpenRequest::values "num_bolla_forn_sel", and "data_seriale" as a date or
// a serial day number). Enter in the distributor, reference and delivery
// date boxes rewrites the header; "Cancella Bolla" turns the note back into
// an open order (purchasing/ddtnote.h); "Stampa" prints it and closes.
// The supplier-order list ord05, when open, is read again after each change.

#include "purchasing/ddtnote.h"
#include "ui/formwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class Ord02b : public FormWindow {
    Q_OBJECT
public:
    Ord02b(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    // The note to show; false (and a message) when there is none.
    bool apri(const QString& numbol, QDate datbol);
    void creot();
    void cancellaBolla();
    void stampa();

    const Purchasing::Ordini::NotaFornitore& nota() const { return nota_; }

    QLineEdit *codforw, *desforw, *riforw, *datacow, *numerw, *dataw, *numbolw, *datbolw, *numfaw, *datfaw, *indirw,
        *capw, *cittaw, *pivaw, *totcow, *qcow;
    QLabel *lblBolla, *lblBollaDel, *lblFatt, *lblFattDel;
    QTableView* flex1;
    QPushButton *Command6, *Command4, *Command2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void anagr();
    void scelta(bool salva);
    void scheda();
    void vedo();
    void aggiornaElenco();

    Purchasing::Ordini::NotaFornitore nota_;
    QList<Purchasing::Ordini::RigaNota> righe_;
    bool trovata_ = false;
    QStandardItemModel* model_;
};
