#pragma once
// The voucher entry "Abbuoni" (ven02a), opened by "Inserimento" of the
// open-voucher list: the customer (by code, or from the customer pick-list)
// and the amount; "Conferma" checks the boxes, writes the voucher, prints it
// on the fiscal printer and closes, the voucher kept only once printed;
// "Elimina" deletes, after its question, the open voucher of the window's
// number; "Uscita" closes. A voucher written or deleted is handed back
// ({"numero"}) to the opener's HandBack, so its list shows it at once. The
// logic is in sales/voucherentry.h.

#include "ui/formwindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

class FiscalPrinter;
struct FiscalResult;
namespace Sales {
struct EsitoRicevuta;
} // namespace Sales

class Ven02a : public FormWindow {
    Q_OBJECT
public:
    Ven02a(Session& session, WindowRegistry& registry, std::shared_ptr<FiscalPrinter> printer);

    void prepare(const OpenRequest& request) override;

    QGroupBox* Frame1;
    QPushButton* Command1;   // "Conferma"
    QPushButton* Command6;   // "Elimina"
    QPushButton* Command9;   // "Uscita"
    QGroupBox* Frame2;       // "Inserimento Abbuoni"
    QLineEdit* numerw;       // "Numero"
    QLineEdit* dataprew;     // "Data "
    QLineEdit* oraw;         // "Ora"
    QLineEdit* codcliw;      // "Cliente": code
    QLineEdit* descliw;      // and name
    QLineEdit* accontow;     // "Importo"
    QLineEdit* desartw;      // "Descrizione"
    QCheckBox* appF;         // "App"

    qint32 numero_abbuono() const { return numero_abbuono_; }

    void anagr();            // the customer of the code box
    void carica();           // "Conferma"
    void elimina();          // "Elimina"
    // The App receipt of the amount box, which no control prints.
    FiscalResult sta_scoAxon();
    // The paper receipt of the voucher `numero_abbuono` on the workstation's
    // printer, under the date and customer shown; no control prints it.
    Sales::EsitoRicevuta stampa2();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openCustomerPickList();

    std::shared_ptr<FiscalPrinter> printer_;
    HandBack opener_;         // the list to show the voucher written or deleted
    qint32 numero_abbuono_ = 0;
    QString stato_cliente_;   // the state of the customer this window holds
};
