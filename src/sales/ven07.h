#pragma once
// The counter sale "Gestione Vendita " (ven07): the clerk scans or types
// title codes, each a line of the sale with its counters moved at once, and
// closes the sale with its receipt.
//
// What an opener hands over (OpenRequest):
//   documento.num_documento or values["num_doc_nuovo"]: the sale to show,
//     0 (or none) for a new sale;
//   documento.anno_documento: the sale's year when it is not the working
//     year; the window works on that year, the session keeps its own;
//   values["archivio_vendite"]: 2 for the archive `vente`/`venmo`;
//   values["doc_nuovo"] "S": no line needs looking at when it loads;
//   values["da_ven01"], values["da_ven01a"] "S": the sales list to show
//     again when the window closes.
// A request for a new sale while the window holds an open sale with lines
// only brings the window to the front.
//
// Everything the sale holds (its customer, the used-copy and voucher modes,
// the lottery code) lives in the window. The logic is in sale.h,
// saleline.h and saleclosing.h.

#include "devices/cashregister.h"
#include "sales/saleclosing.h"
#include "sales/saleline.h"
#include "titles/titletaker.h"
#include "ui/formwindow.h"
#include "ui/linesmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <memory>


class Ven07 : public FormWindow, public TitleTaker {
    Q_OBJECT
public:
    Ven07(Session& session, WindowRegistry& registry, std::shared_ptr<Sales::SaleReceipt> receipt);
    ~Ven07() override;

    void prepare(const OpenRequest& request) override;
    void rereadShown() override;

    // The sale shown and what the window holds for it.
    const Sales::SaleKey& chiave() const { return key_; }
    const Sales::SaleTables& tabelle() const { return tables_; }
    const Sales::ClienteVendita& cliente() const { return cliente_; }
    Usato usato() const { return usato_; }
    bool stampa_ricevuta_usato() const { return stampa_ricevuta_usato_; }
    bool buono_app() const { return buono_app_; }
    const QString& rif_buono() const { return rif_buono_; }
    const QString& codice_lotteria() const { return codice_lotteria_; }
    const QList<Sales::SaleLine>& righe() const { return lines_; }

    // Procedures other windows call on the sale.
    void caltot();                             // the totals shown again (after a line changed elsewhere)
    bool anagr();                              // the customer in `codcliw` becomes the sale's
    void creota(Sales::Riscrittura per = Sales::Riscrittura::Vendita);   // the header takes the window's customer and date
    void caricaCodice(const QString& code) override;   // the code into `eanw`, added as a line
    // The reorder lists hand their titles to the sale while it waits for
    // them: since its last opening or its last title search from `eanw`, no
    // reorder choice has loaded (its load calls nonAttendereTitoli()).
    bool attendeTitoli() const override { return attendeTitoli_; }
    void nonAttendereTitoli() override { attendeTitoli_ = false; }
    // A voucher spent into the sale `numero` from the open-voucher list: the
    // sale shown again, holding the voucher's customer for its receipt.
    void buonoPreso(qint32 numero, const QString& rif_buono);
    void logstato(const QString& text);        // one line of the load trace
    void tick();                               // Timer1: the active used-copy button blinks
    // The sale `numero` read again with its lines and totals (a window took
    // lines into it), then the customer `cod_cliente` made the sale's.
    void ricarica(qint32 numero, qint32 cod_cliente);
    // Where the customer editor, opened for the sale, hands the saved customer.
    HandBack newCustomerHandBack();

    // "Stampa": the sale on show on the current printer (ven07prints.cpp).
    void stampa();
    // Procedures no control invokes, ready to be called: the receipt of the
    // sale on the serial cash register with the voucher of a sale below zero
    // (sta_buo; false when it was not recorded or its text did not go out),
    // and the paper receipt of the used copies of the sale closed last.
    void sta_sco();
    bool sta_buo();
    void stampa2();
    // The sale whose receipt was sent last.
    const Sales::SaleKey& vendita_chiusa() const { return vendita_chiusa_; }

    // Every message of the sale leaves the focus in the code box, where the
    // next scan goes (never on a button just clicked); a handler that wants
    // the clerk in another box moves the focus there after the message.
    int mostra_msg(const QString& prompt, int style = 0, const QString& title = QString()) override;

    // Frame of the sale.
    QLineEdit* numerw;
    QLineEdit* dataw;
    QLineEdit* codcliw;
    QLineEdit* descliw;
    QLineEdit* perscow;     // "% Sco."
    QLineEdit* eanw;        // "Codice Titolo e Descrizione"
    QLineEdit* descrw;
    QLineEdit* quantiw;     // "Quantità"
    QLineEdit* totcow;      // "Importo"
    QLineEdit* totscw;      // "Tot.Sconto"
    QLineEdit* Txttot;      // "Importo Netto": the line totals less the deposits
    QLabel* acconti;        // the deposits taken off, one a line ("Acconto prenotazione n. 1  5,00")
    QTableView* DBGrid1;
    QPlainTextEdit* txtStatus;
    // "Scontrino".
    QPushButton* Command8;  // "Stampa scontrino"
    QCheckBox* appF;        // "App"
    QCheckBox* arroto;      // "Arrotondamenti"
    QCheckBox* conta;       // "Contanti"
    QPushButton* Command10; // "Test stampante"
    QLineEdit* codicelotteriaw;
    // "Usato".
    QPushButton* Command7;  // "Vendita"
    QPushButton* Command3;  // "Acquisto"
    QTimer* Timer1;
    // " Prenotazioni".
    QComboBox* DBCombo4;
    QLineEdit* numprew;
    QPushButton* Command9;  // "Tutti"
    // Buttons.
    QPushButton* Command1;  // "Abbuoni"
    QPushButton* Command4;  // "Stampa"
    QPushButton* Command5;  // "Fattura"
    QPushButton* Command6;  // "Elimina"
    QPushButton* Command2;  // "Uscita"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool attendeTitoli_ = false;
    LinesSpec gridSpec();
    QVariantMap gridLine(const Sales::SaleLine& line) const;
    void build();
    void load();
    void newSale();
    void vedo();
    void showTotals(const Sales::SaleTotals& t);
    void reloadLines();
    void showScanned(const Sales::SaleLine& line);
    std::optional<Sales::DatiTestata> datiTestata();
    bool currentSaleDone() const;

    void eanwEnter();
    void carica(const QString& code);
    void caricap(qint16 anno, qint32 numero);
    void chiudi(bool fromPrintButton);
    void afterReceipt(const Sales::ClosingResult& closed, const Sales::ReceiptRequest& r);
    void stampaBuono(const Sales::ReceiptRequest& r);
    void offriBuonoDovuto();
    void codcliwEnter();
    void descliwEnter();
    void perscowEnter();
    void numprewEnter();
    void openCustomerPickList();
    void openCustomerEditor();
    void openTitleSearch();
    void titleChosen(const Choice& choice);
    void customerChosen(const Choice& choice, bool writeHeader);
    void showCustomer();
    void vendita();
    void acquisto();
    void paintModes();
    void testStampante();
    void abbuoni();
    void tutti();
    void elimina();
    void fattura();
    bool lineEdited(qint32 bns, Currency prezzo, Currency sconto);
    void appClicked(bool ticked);
    bool saleInDoubt();
    Sales::ReceiptRequest receiptRequest(bool fromPrintButton);
    void showRegisterFailure(const RegisterResult& r, const QString& more = QString());
    void lineSelected(int row);

    std::shared_ptr<Sales::SaleReceipt> receipt_;
    Sales::SaleTables tables_ = Sales::SaleTables::per(1);
    Sales::SaleKey key_;
    std::optional<Sales::SaleHeader> header_;
    std::optional<Sales::SaleTotals> totali_;   // the totals shown, which the next line moves
    QList<Sales::SaleLine> lines_;
    Sales::ClienteVendita cliente_;
    QString cod_listino_;
    qint32 cod_cli_fattura_ = 0;   // the sale's invoice number
    qint32 num_riga_ = 1;
    QString doc_nuovo_;
    QString mezzo_pagamento_;
    Usato usato_ = Usato::Nessuno;
    bool stampa_ricevuta_usato_ = false;
    bool buono_app_ = false;
    QString rif_buono_;
    QString codice_lotteria_;
    Sales::SaleKey vendita_chiusa_;   // `num_vendita_chiusa`
    bool da_ven01_ = false, da_ven01a_ = false;
    LinesModel* grid_ = nullptr;
    bool filling_ = false;
};
