#pragma once
// "Fatturazione Differita" (bol03): the period, customer, site and
// delivery-note type of a deferred invoicing, and the year, first number and
// date of its invoices. "Controllo" checks the open notes and lists them in
// bol07; "Crea Fatture" writes one invoice per customer; "Stampa Fatture"
// then hands the numbers written to the invoice print.
//
// The type chosen and the customer of the latest check are kept for the
// login. The "Anno" box is the window's own year: neither the check nor the
// run changes the session's working year.

#include "ui/formwindow.h"

#include "core/currency.h"
#include "core/refusal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

class RecordForm;
namespace Documents::Differita {
struct Selezione;
}

class Bol03 : public FormWindow {
    Q_OBJECT
public:
    Bol03(Session& session, WindowRegistry& registry);
    ~Bol03() override;
    void prepare(const OpenRequest& request) override;

    QLineEdit *data1w, *data2w, *codcliw, *descliw, *codsedw, *desedew, *annofaw, *numfaw, *datafaw;
    QComboBox* DBCombo2;
    QPushButton *Command1, *Command2, *Command3, *Command6;
    QLabel* Label10;
    QProgressBar* ProgressBar1;

    // What the window holds for the run and the print.
    qint32 cod_cliente() const { return cod_cliente_; }
    const QString& flag_fattura_unica() const { return flag_fattura_unica_; }
    Currency importo_bolli() const { return importo_bolli_; }
    qint16 anno() const { return anno_; }
    qint32 num_da() const { return num_da_; }
    qint32 num_a() const { return num_a_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void anagr();
    bool cercaCliente();
    void cercaSede();
    void annoEPrimoNumero();
    void preparaNuovaElaborazione();
    void tipoScelto();
    void controllo();
    void creaFatture();
    void stampaFatture();
    Documents::Differita::Selezione selezione() const;

    RecordForm* form_;
    qint32 cod_cliente_ = 0;
    qint16 cod_sede_sel_ = 0;
    QString flag_fattura_unica_ = QStringLiteral(" ");
    Currency importo_bolli_;
    QString serie_num_differita_, serie_num_fatt_;
    qint16 anno_ = 0;
    qint32 num_da_ = 0, num_a_ = 0;
};
