#pragma once
// The customer editor: "Gestione Clienti" (cli05) and the publishing-house
// variant "Editoria-Gestione Clienti" (cli05b). One window shows one customer
// to view, change, create or delete it. The opener names the customer in
// OpenRequest::values["cod_cliente"] (absent or 0: a new customer) and may
// pass a hand-back, which receives the saved customer's row (customerChoice,
// with `da_editore` true); with none, an open customer list is refreshed.
//
// What the editor is working on lives in the window: the boxes' texts and its
// own choices (payment terms, agent, invoice customer, switches, ledger key).

#include "parties/customer.h"
#include "ui/formwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

class Cli05 : public FormWindow {
    Q_OBJECT
public:
    Cli05(Session& session, WindowRegistry& registry, CustomerEditor editor);

    void prepare(const OpenRequest& request) override;

    CustomerEditor editor() const { return editor_; }
    // The code of the customer in the window; 0 for a new one not yet saved.
    qint32 cod_cliente() const { return work_.codcliente; }
    // The editor's own choices (codes, switches, ledger key) as the save will write them.
    const Cliente& working() const { return work_; }

    // Frame "Cliente".
    QLineEdit* Codicew;
    QLineEdit* desclw;
    QLineEdit* descli2w;
    QTabWidget* SSTab1;
    // "Dati Generali".
    QLineEdit* codfiw;
    QLineEdit* pivaw;
    QLineEdit* indirw;
    QLineEdit* capw;
    QLineEdit* cittaw;
    QLineEdit* provw;
    QLineEdit* naziow;   // the e-mail address
    QLineEdit* tel1w;
    QLineEdit* tel2w;
    QLineEdit* faxw;
    QLineEdit* bancaw;
    QLineEdit* abiww;
    QLineEdit* cabww;
    QLineEdit* ccw;
    QLineEdit* Ibanw;
    QLineEdit* codcontaw;
    QLineEdit* cuuw = nullptr;        // cli05 only
    QLineEdit* ipaw = nullptr;        // cli05 only
    QCheckBox* Check2;   // "Attivo"
    QCheckBox* Check1;   // "Sospeso"
    // "Altri Dati".
    QLineEdit* pecw = nullptr;        // cli05 only
    QLineEdit* codiceaew = nullptr;   // cli05 only
    QLineEdit* sconw;
    QLineEdit* dtattiw;
    QPlainTextEdit* notew;
    QLineEdit* fidow;
    QLineEdit* impbolw;
    QCheckBox* Check3;   // foreign customer / external data
    QCheckBox* Check4;   // "Fatt.Unica"
    QCheckBox* Check5;   // no rounding of sale prices
    QCheckBox* Check6;   // stamp duty
    QRadioButton* Option1;   // "Bolla"
    QRadioButton* Option2;   // "Fattura"
    QComboBox* DBCombo1;     // agent
    QComboBox* DBCombo2;     // payment terms
    QComboBox* DBCombo3 = nullptr;   // billing document type, cli05 only
    QComboBox* DBCombo4;     // invoice customer
    QComboBox* DBCombo5 = nullptr;   // nation, cli05 only
    QComboBox* DBCombo6;     // second payment terms
    // "Movimenti" ("Prenotazioni" in cli05b).
    QTableWidget* vendite;
    QTableWidget* contod;
    // Buttons.
    QPushButton* Command4;   // save
    QPushButton* Command3;   // delete
    QPushButton* Command1;   // "Sedi "
    QPushButton* Command6;   // exit

    void creo();       // the save
    void elimina();    // the deletion
    void uscita();     // leaves without saving
    void chiaro();     // normal colours back
    void azzera();     // clears the boxes and the editor's choices
    void anagr();      // shows the descriptions of the chosen codes
    void vedo_tutto(); // fills the history grids

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box(const QString& name, int maxLength, QWidget* parent);
    QComboBox* list(const QString& name, QWidget* parent);
    void build();
    void fillLists();
    void load(qint32 code);
    void display(const Cliente& c);
    void paint(QWidget* w);
    void refuse(const CustomerRefusal& refusal);
    void bringForward(QWidget* w);
    void picked(QComboBox* combo);
    void showPayment(qint32 code);
    void handBack(qint32 code);
    int columnWidth(const QString& column) const;

    CustomerEditor editor_;
    Cliente work_;
    OpenRequest request_;
    QHash<QWidget*, QWidget*> enterNext_;   // where Enter leads
    QList<QWidget*> painted_;               // what chiaro restores
    QList<QWidget*> paintOnFocus_;
    QList<QWidget*> paintOnClick_;
};
