#pragma once
// A table edited in a grid: every field of the table as a column, rows
// changed, added and deleted in place, each row written when the cursor
// leaves it. A row the database refuses (a code already in use) is reported
// in plain Italian and stays on screen to be corrected; the other rows are
// untouched. Money and date columns are shown and typed the Italian way.

#include "ui/formwindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

class QSqlTableModel;
class Table;

class TableGridWindow : public FormWindow {
    Q_OBJECT
public:
    struct Config {
        QString name;                     // given name of the window
        QString caption;
        QString table;
        QStringList orderBy;              // columns of the order
        QList<int> widthsTwips;           // widths of the first columns
        QString gridName = QStringLiteral("DBGrid1");
        // Rows of one company or year only: the columns are hidden and new
        // rows take these values.
        QMap<QString, qint64> fixed;
        // The sentence shown when a row in use elsewhere is to be deleted;
        // empty: a generic one.
        QString inUseMessage;
    };

    TableGridWindow(Session& session, WindowRegistry& registry, Config config);

    QTableView* grid() const { return grid_; }
    QSqlTableModel* model() const { return model_; }
    QLabel* Label2;            // the company name
    QPushButton* nuovaRiga;
    QPushButton* eliminaRiga;
    QPushButton* Command1;     // exit

    // Writes the row being edited; false (with the message shown) when refused.
    bool submitRow();
    // Adds an empty row at the end and puts the cursor on it.
    void addRow();
    // Deletes the current row after a question; refuses a row in use.
    void deleteRow();

    void prepare(const OpenRequest& request) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The table's declaration, for column kinds and keys.
    const Table* declaration() const;

private:
    void reportFailure();
    Config config_;
    int pendingNew_ = -1;      // the row added and not yet written
    QTableView* grid_;
    QSqlTableModel* model_;
};
