#pragma once
// An agent's invoiced turnover: the selection "Fatturato Agenti" (age03) and
// the list of the agent's invoices with their totals, cost and margin
// (age01), which prints the commission report. The year chosen is the
// list's own: the session's working year stays as it is.

#include "agents/commissions.h"
#include "ui/formwindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Age03 : public FormWindow {
    Q_OBJECT
public:
    Age03(Session& session, WindowRegistry& registry);

    QComboBox* DBCombo1;
    QLineEdit *codcliw, *descliw, *indirw, *capw, *localiw;
    QLineEdit *data1w, *data2w, *numer1w, *numer2w, *Annow;
    QPushButton* Command1;     // "Elabora"
    QPushButton* Command3;     // "Uscita"

    void prepare(const OpenRequest& request) override;
    void anagr();
    void elabora();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apriCli04();
    void dataDigitata(QLineEdit* box);

    bool loaded_ = false;
    qint64 cod_agente_sel_ = 0;
    QString des_agente_sel_;
};

class Age01 : public FormWindow {
    Q_OBJECT
public:
    Age01(Session& session, WindowRegistry& registry);

    QTableWidget* flex1;
    QLineEdit *timpw, *tivaw, *totaw, *tcosw, *margiw;
    QLabel* Label5;
    QPushButton* Command2;     // "Stampa "
    QPushButton* Command4;     // "Gestione "
    QPushButton* Command3;     // "Uscita"

    void prepare(const OpenRequest& request) override;
    void apri();               // the current row's invoice
    void stampa();
    const Agents::Fatturato& elenco() const { return elenco_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Agents::SelezioneFatturato sel_;
    QString des_agente_sel_;
    Agents::Fatturato elenco_;
};
