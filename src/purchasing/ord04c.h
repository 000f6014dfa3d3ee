#pragma once
// "Gestione Carichi distributori" (ord04c): the confirmation of a load. The
// distributor document's number and date, packages, weight, notes, the
// transport reason and charge, two discounts and the rounding; the totals
// and the VAT rows; the customer reservations the load filled. "Registra e
// Stampa" posts the load, prints the arrival notices, closes the load
// windows and hands the load to its print. ord04b is the same window with
// two ticks: the notices and the load print only when ticked.

#include "purchasing/loadconfirm.h"
#include "ui/formwindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class Ord04c : public FormWindow {
    Q_OBJECT
public:
    Ord04c(Session& session, WindowRegistry& registry, const QString& name = QStringLiteral("ord04c"));
    void prepare(const OpenRequest& request) override;

    // The totals worked out again from the boxes.
    void caltot();
    // "Registra e Stampa".
    void registra();

    const Purchasing::Carichi::TotaliConferma& totali() const { return totali_; }
    const Purchasing::Carichi::RichiestaConferma& richiesta() const { return richiesta_; }

    QLineEdit *numordw, *annordw, *datordw, *numbow, *annobow, *datbolw, *colliw, *pesow, *notew, *spesew, *scotw,
        *sco1w, *sco2w, *arrow, *spesetw;
    QLineEdit *impmerw, *quantiw, *totscw, *timpw, *tivaw, *totalew;
    QLineEdit *iva[5], *impo[5], *imps[5], *ese[5];
    QComboBox* DBCombo4;
    QGroupBox *Frame2, *Frame3, *Frame7;
    QTableView* flex1;
    QPushButton *Command2, *Command6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // ord04b's ticks; ord04c always prints both.
    virtual bool etichette() const { return true; }
    virtual bool controfattura() const { return true; }
    QWidget* totalsArea_ = nullptr;

private:
    void invio(QObject* box);
    void causaleScelta();
    void fine();
    void stampaAvvisi();

    Purchasing::Carichi::RichiestaConferma richiesta_;
    Purchasing::Carichi::TotaliConferma totali_;
    QList<Purchasing::Carichi::Causale> causali_;
    QString flag_gestione_causale_;
    QStandardItemModel* model_;
};

class Ord04b : public Ord04c {
    Q_OBJECT
public:
    Ord04b(Session& session, WindowRegistry& registry);
    QCheckBox *Check1, *Check2;   // "Etichette", "Controfattura"

protected:
    bool etichette() const override;
    bool controfattura() const override;
};
