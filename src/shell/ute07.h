#pragma once
// "Gestione Società": the settings row `utenti` of the current company, in
// five pages. Some choices change the session's settings at once; "Conferma"
// stores the row (and the printers where the main window reads them) and
// returns to the companies list; "Uscita" reloads the main window.

#include "ui/formwindow.h"
#include "ui/recordform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <optional>

class Ute07 : public FormWindow {
    Q_OBJECT
public:
    Ute07(Session& session, WindowRegistry& registry);

    QTabWidget* SSTab1;
    QComboBox* DBCombo1;   // printer of invoices
    QComboBox* DBCombo2;   // "Anno contabile produzione"
    QComboBox* DBCombo3;   // printer of reservations and labels
    QComboBox* DBCombo4;   // "Anno contabile Co.Ge."
    QComboBox* DBCombo5;   // serial port of the fiscal cash register
    QComboBox* DBCombo6;   // "Aliquota Iva Trasporti"
    QRadioButton* arron;   // "No"
    QRadioButton* arros;   // "Si"
    QRadioButton* p1;      // invoices "Prt10 - A4"
    QRadioButton* p2;      // invoices "Sprint"
    QRadioButton* pp1;     // reservations "Prt10 - A4"
    QRadioButton* pp2;     // reservations "Sprint"
    QRadioButton* sfat;    // "Da file Fatture"
    QRadioButton* sven;    // "Da file Vendite"
    QCheckBox* miassl;     // "SSL"
    QPushButton* Command4; // "Conferma"
    QPushButton* Command6; // "Uscita"

    // Every text box of the window by its given name (desutew, passmw, ...).
    QLineEdit* box(const QString& name) const { return findChild<QLineEdit*>(name); }

    // Loads the current company (a new one when the request says so).
    void prepare(const OpenRequest& request) override;

    void conferma();
    void uscita();
    // Enter in the sub-account box of "Banca", "Cassa" or "Arr.incassi".
    void dcont(int row);

    qint16 codice() const { return cod_utente_; }
    bool nuova() const { return nuova_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An account of the ledger page: group, account, sub-account (none for
    // customers and suppliers) and its description.
    struct AccountRow {
        QLineEdit* gruppo;
        QLineEdit* conto;
        QLineEdit* sottoconto;
        QLineEdit* descrizione;
    };

    QWidget* generalPage();
    QWidget* ledgerPage();
    QWidget* otherPage();
    QWidget* mailPage();
    QWidget* webPage();
    void fillLists();
    void azzera();
    void carica();
    void cercaSottoconto(int row);
    // Shows the row of a list standing for `code`; a value not listed is
    // added (as `textIfMissing`) so that it is kept, not lost, by the save.
    static void scegliCodice(QComboBox* combo, const QVariant& code, const QString& textIfMissing);
    static void scegliTesto(QComboBox* combo, const QString& text);

    RecordForm* form_;
    QList<AccountRow> accounts_;
    qint16 cod_utente_ = 0;
    bool nuova_ = false;
    QString storedPassm_, storedMiapas_;     // as stored: never shown
    bool passmTyped_ = false, miapasTyped_ = false;
};
