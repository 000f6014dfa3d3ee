#pragma once
// "Cancellazione Dati": deletes the supplier and customer due dates and the
// journal lines of a chosen year for the company in use, and the distributors
// and customers that nothing uses. The kinds ticked run in a fixed order; each
// one done shows its "Fatto !".

#include "shell/datadeletion.h"
#include "ui/formwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

class Uti01 : public FormWindow {
    Q_OBJECT
public:
    Uti01(Session& session, WindowRegistry& registry);

    QCheckBox* Check3;     // "Scadenze Fornitori"
    QCheckBox* Check4;     // "Scadenze Clienti"
    QCheckBox* Check5;     // "Prima Nota"
    QCheckBox* Check2;     // "Fornitori"
    QCheckBox* Check1;     // "Clienti"
    QComboBox* DBCombo1;   // year of the supplier due dates
    QComboBox* DBCombo2;   // year of the customer due dates
    QComboBox* DBCombo3;   // year of the journal
    QLabel* Label7;        // "Fatto !" of each kind, in the order above
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label1;
    QLabel* Label6;
    QPushButton* Command1; // OK
    QPushButton* Command2; // closes

    void esegui();

private:
    struct Step {
        Shell::DeletionKind kind;
        QCheckBox* check;
        QComboBox* year;   // nullptr for distributors and customers
        QLabel* done;
        QString name;      // for the question and the report
    };
    QList<Step> steps_;

    void caricaAnni();
    // Runs one kind; false when the whole run must stop.
    bool eseguiPasso(const Step& step);
};
