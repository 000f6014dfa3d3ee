#pragma once
// The login window: operator, company, year and password; records the
// choice, brings the company database up to date and hands over to the main
// window (loggedIn). Closing it without logging in ends the program.

#include "shell/login.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

class Database;

class Com02 : public FormWindow {
    Q_OBJECT
public:
    Com02(Session& session, WindowRegistry& registry);
    ~Com02() override;

    QComboBox* DBCombo1;   // operators
    QComboBox* DBCombo2;   // companies
    QComboBox* DBCombo3;   // years
    QLineEdit* passw;
    QLabel* percorso;
    QLabel* Label1;              // the upgrade's step, while it runs
    QProgressBar* ProgressBar1;  // the upgrade's progress
    QPushButton* Command4; // "Accedi"
    QPushButton* Command1; // "Uscita"

    void accedi();

signals:
    void loggedIn();

private:
    void carica();
    void sceltaOperatore(int index);
    void sceltaSocieta(int index);
    bool apriControllo();
    // The company database brought up to date, its progress shown.
    UpgradeReport aggiorna(Database& dati);

    std::unique_ptr<Database> client_;
    std::unique_ptr<Shell::LoginService> login_;
    std::optional<Shell::OperatorRow> operatore_;
};
