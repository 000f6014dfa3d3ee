#pragma once
// "Piano dei Conti": the editors of the chart of accounts, opened by the
// lists on the row taken there (its key under "gruppo", "conto", "sottoco";
// none: a new row).
//  - pco01, a sub-account: its group and account chosen in two lists (the
//    account proposing the next sub-account of the pair); a refused save
//    marks the box at fault and keeps what was typed; a saved one leaves the
//    pair chosen with the next number proposed.
//  - pco01c, an account (its group chosen in a list, proposing the next
//    account), and pco01g, a group: a refused save empties both boxes; a row
//    that is there is rewritten only after a question; after a save the list
//    behind reads its rows again, and closing shows it.

#include "accounting/chart.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class RecordForm;

class Pco01 : public FormWindow {
    Q_OBJECT
public:
    Pco01(Session& session, WindowRegistry& registry);

    QComboBox* DBCombo1;   // groups
    QLineEdit* gruppow;    // the group chosen
    QComboBox* DBCombo2;   // accounts
    QLineEdit* contow;     // the account chosen
    QLineEdit* codicew;
    QLineEdit* descriw;
    QLineEdit* tipow;
    QLabel* Label4;
    QPushButton* Command4; // save
    QPushButton* Command6; // exit

    // Loads the row handed (a different one than shown: loaded again).
    void prepare(const OpenRequest& request) override;
    void chooseGroup(int index);
    void chooseAccount(int index);
    void salva();

private:
    void load(const Accounting::Chart::Key& key);

    RecordForm* form_;
    std::optional<Accounting::Chart::Key> loaded_;
    qint16 gruppo_ = 0;
    qint16 conto_ = 0;
};

class ChartNodeEditor : public FormWindow {
    Q_OBJECT
public:
    ChartNodeEditor(Session& session, WindowRegistry& registry, Accounting::Chart::Level level);

    QComboBox* DBCombo1 = nullptr;   // groups (the account editor's)
    QLineEdit* codicew;
    QLineEdit* descriw;
    QLabel* Label4;
    QPushButton* Command4;   // save
    QPushButton* Command6;   // exit

    void prepare(const OpenRequest& request) override;
    void chooseGroup(int index);
    void salva();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load(const Accounting::Chart::Key& key);
    void azzera();
    QString listName() const;

    Accounting::Chart::Level level_;
    std::optional<Accounting::Chart::Key> loaded_;
    qint16 gruppo_ = 0;
};
