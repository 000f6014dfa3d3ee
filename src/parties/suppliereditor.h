#pragma once
// What the distributor and publisher editors share: the record's tax codes,
// address, telephones, bank, notes, payment terms and counter account
// ("Contropartita"), the state boxes, the save's checks and the Enter chain
// from box to box. Each editor lays the boxes out and adds its own.

#include "parties/subaccount.h"
#include "parties/editorboxes.h"
#include "ui/masterpair.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class SupplierEditor : public MasterEditorWindow, public PartyEditorBoxes {
    Q_OBJECT
public:
    QLineEdit* bancaw;
    QLineEdit* abiww;
    QLineEdit* cabww;
    QLineEdit* ccw;
    QPlainTextEdit* notew;
    QComboBox* DBCombo2;   // payment terms
    QLineEdit* grdw;       // counter account: group, account, sub-account
    QLineEdit* codw;
    QLineEdit* sodw;
    QLineEdit* desdw;      // the sub-account's description

    // Enter in `sodw`: shows the description of the counter account typed
    // and moves to the save button.
    void contropartita();
    // Shows the description of the counter account typed, when the chart of
    // the company in use has it; otherwise `desdw` keeps what it showed.
    void dcont();

protected:
    // `groupColumn` is the column of the counter account's group.
    SupplierEditor(Session& session, WindowRegistry& registry, Config config, const QString& groupColumn);

    // The check of the payment terms: the combo is marked and the cursor stays.
    RecordCheck paymentCheck();
    // Empties the contact boxes and the payment terms.
    void azzeraContatti();

    void rowLoaded(const std::optional<QVariantMap>& row) override;
    // Enter in `sodw` takes the counter account; elsewhere it follows the entry chain.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
