#pragma once
// The customer editor: "Gestione Clienti" (cli05) and the publishing-house
// variant "Editoria-Gestione Clienti" (cli05b), a record editor of the master
// family. One window shows one customer to view, change, create or delete it.
// The opener names the customer in OpenRequest::values["cod_cliente"]
// (absent or 0: a new customer) and may pass a hand-back, which receives the
// saved customer's row (customerChoice, with `da_editore` true); with none,
// an open customer list is refreshed. Every opening loads the customer again.
//
// The boxes are bound to the customer's columns; the editor's own choices
// (payment terms, agent, invoice customer, switches, state) are held in the
// window and written by the save (customer.h).

#include "parties/customer.h"
#include "parties/editorboxes.h"
#include "ui/masterpair.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

class Cli05 : public MasterEditorWindow, public PartyEditorBoxes {
    Q_OBJECT
public:
    Cli05(Session& session, WindowRegistry& registry, Parties::CustomerEditor editor);

    void prepare(const OpenRequest& request) override;

    Parties::CustomerEditor editor() const { return editor_; }
    // The code of the customer in the window; 0 for a new one not yet saved.
    qint32 cod_cliente() const { return qint32(code()); }
    // The editor's own choices (codes, switches, ledger key) as the save will write them.
    const Parties::Cliente& working() const { return work_; }

    // Frame "Cliente": the family's key and name boxes, and the second name.
    QLineEdit* Codicew;
    QLineEdit* desclw;
    QLineEdit* descli2w;
    QTabWidget* SSTab1;
    // "Dati Generali" (the address boxes are the PartyEditorBoxes').
    QLineEdit* bancaw;
    QLineEdit* abiww;
    QLineEdit* cabww;
    QLineEdit* ccw;
    QLineEdit* Ibanw;
    QLineEdit* codcontaw;
    QLineEdit* cuuw = nullptr;        // cli05 only
    QLineEdit* ipaw = nullptr;        // cli05 only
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
    QPushButton* Command1;   // "Sedi "

    void creo();             // the checks and the save, then the hand-back
    void uscita();           // leaves without saving
    void vedo_tutto();       // fills the history grids
    // The family's save and exit buttons run them.
    void salva() override { creo(); }
    void esci() override { uscita(); }

protected:
    std::optional<QVariantMap> readRow(qint64 code) override;
    void rowLoaded(const std::optional<QVariantMap>& row) override;
    MasterRecords::Deletion remove(qint64 code) override;

private:
    void fillLists();
    void showChoices();
    void picked(QComboBox* combo);
    void handBack(qint32 code);

    Parties::CustomerEditor editor_;
    Parties::Cliente work_;
    OpenRequest request_;
};
