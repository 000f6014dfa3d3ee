#pragma once
// The sales clerks of the company database: "Gestione Operatori" chooses a
// clerk, changes its password (after the old one) and rights, deletes it;
// "Inserimento  Operatori" adds one. Passwords are kept as salted hashes.

#include "ui/formwindow.h"

#include <QCheckBox>
#include <QHash>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QLayout;

// The frame "Abilitazioni" both windows show: Check1 .. Check13.
class ClerkRightsBoxes {
public:
    void build(QWidget* parent, QLayout* into);
    QHash<QString, bool> diritti() const;
    void mostra(const QHash<QString, bool>& diritti);
    void clear();
    QList<QCheckBox*> boxes;
};

class Com01 : public FormWindow {
    Q_OBJECT
public:
    Com01(Session& session, WindowRegistry& registry);

    QComboBox* DBCombo1;   // "Operatore"
    QLineEdit* passw;      // "Vecchia Password"
    QLineEdit* npassw;     // "Nuova Password"
    QLabel* passLabel;
    QLabel* npassLabel;
    QPushButton* Command1; // new clerk
    QPushButton* Command2; // "Modifica Password"
    QPushButton* Command4; // save
    QPushButton* Command3; // "Elimina"
    QPushButton* Command6; // exit
    ClerkRightsBoxes rights;

    void prepare(const OpenRequest& request) override;

    // Choosing a clerk in the list (a click or a pick, not typing).
    void scegli(int index);
    void modificaPassword();
    // Enter in the old-password box.
    void vecchiaPassword();
    void aggiorna();
    void elimina();
    void nuovo();

    qint16 codice() const { return codcommesso_; }

private:
    void carica();

    qint16 codcommesso_ = 0;
    QString password_;          // stored password of the clerk chosen
    bool vecchiaVerificata_ = false;
};

class Com01a : public FormWindow {
    Q_OBJECT
public:
    Com01a(Session& session, WindowRegistry& registry);

    QLineEdit* descaw;     // "Operatore"
    QLineEdit* passw;      // "PassWord"
    QPushButton* Command4; // "Conferma categoria"
    QPushButton* Command6; // back to the list
    ClerkRightsBoxes rights;

    void prepare(const OpenRequest& request) override;
    void conferma();
    void uscita();
};
