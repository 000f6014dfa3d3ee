#pragma once
// "Invio E-mail" (ali05): the newsletter shops of `email` with their send
// flags. A double-click on a row switches its flag between "SI" and "NO"
// ("OK", a shop already mailed, becomes "SI"); "Tutti SI" and "Tutti NO" set
// every row. A shop imported twice is two rows: each switches on its own,
// told apart by the table's row identity.
//
// "Invia" closes the list; when the title editor opened it (its request's
// handBack), the editor then mails its title card to the shops marked "SI".

#include "ui/formwindow.h"

class QPushButton;
class QSqlTableModel;
class QTableView;

class Ali05 : public FormWindow {
    Q_OBJECT
public:
    Ali05(Session& session, WindowRegistry& registry);

    QTableView* DBGrid1;
    QPushButton* Command4;     // "Tutti SI"
    QPushButton* Command5;     // "Tutti NO"
    QPushButton* Command3;     // "Invia"
    QPushButton* Command1;     // exit
    QPushButton* Command2;     // exit

    QSqlTableModel* model() const { return model_; }
    void prepare(const OpenRequest& request) override;

    // Switches the send flag of a row.
    void cambia(int row);
    // Sets every row's flag.
    void tutti(const QString& invia);

private:
    QSqlTableModel* model_;
    HandBack invia_;
};
