#pragma once
// A table edited in a grid: every field of the table as a column, rows
// changed, added and deleted in place, each row written when the cursor
// leaves it. A new row is typed into the empty row at the foot of the grid
// (marked "*"): typing there makes it a row of the table, and a new empty
// row shows below; a row started and left empty is dropped without a word. A row the database refuses (a code already in use) is reported
// in plain Italian and stays on screen to be corrected; the other rows are
// untouched. Money and date columns are shown and typed the Italian way.
// A text typed into a cell is limited to its column's width. The Delete key
// deletes the current row (after the question), as the button does.
//
// TableGrid is one such grid; TableGridWindow is a window holding one, and a
// window with several tables (one tab each) holds several.

#include "ui/formwindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

class FormWindow;
class QSqlTableModel;
class Table;
class TableGridRows;

class TableGrid : public QWidget {
    Q_OBJECT
public:
    struct Config {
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
        // Characters a cell takes at most, where fewer than the column's width.
        QMap<QString, int> maxLengths;
        // Rows may be changed, never added or deleted (neither by button nor by key).
        bool rowsFixed = false;
    };

    // The grid shows its messages through the window that holds it.
    TableGrid(FormWindow* window, Config config, QWidget* parent = nullptr);

    QTableView* grid() const { return grid_; }
    QSqlTableModel* model() const { return model_; }
    const Config& config() const { return config_; }

    // Reads the table (unless a row is being edited) and sets the widths.
    void load();
    // Writes the row being edited; false (with the message shown) when refused.
    bool submitRow();
    // Starts a new row in the empty row at the foot, the cursor in its first cell.
    void addRow();
    // A cell of the empty row at the foot (invalid when rows are fixed).
    QModelIndex footIndex(int column) const;
    // Deletes the current row after a question; refuses a row in use.
    void deleteRow();
    // The table's declaration, for column kinds, widths and keys.
    const Table* declaration() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportFailure();
    bool keyMissing();
    // Makes the empty foot row a new row of the table (after writing the row
    // being edited) and puts the cursor on its `column`; that cell, or an
    // invalid index when it cannot start.
    QModelIndex startRow(int column);
    // Drops the new row when nothing was typed in it; true when dropped.
    bool dropUntouchedNew();
    FormWindow* window_;
    Config config_;
    int pendingNew_ = -1;      // the row added and not yet written
    bool starting_ = false;    // the cursor is moving onto a row just started
    bool removing_ = false;    // rows are leaving the model
    QTableView* grid_;
    QSqlTableModel* model_;
    TableGridRows* rows_;      // the table's rows and the empty row at the foot
};

class TableGridWindow : public FormWindow {
    Q_OBJECT
public:
    struct Config : TableGrid::Config {
        QString name;                     // given name of the window
        QString caption;
        // The buttons that close the window, each captioned "Uscita".
        QStringList exitButtons{QStringLiteral("Command1")};
    };

    TableGridWindow(Session& session, WindowRegistry& registry, Config config);

    TableGrid* tableGrid() const { return table_; }
    QTableView* grid() const { return table_->grid(); }
    QSqlTableModel* model() const { return table_->model(); }
    QLabel* Label2;            // the company name
    QPushButton* nuovaRiga;
    QPushButton* eliminaRiga;
    QPushButton* Command1;     // exit

    bool submitRow() { return table_->submitRow(); }
    void addRow() { table_->addRow(); }
    void deleteRow() { table_->deleteRow(); }

    void prepare(const OpenRequest& request) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    const Table* declaration() const { return table_->declaration(); }

private:
    TableGrid* table_;
};
