#pragma once
// The pick-list every lookup window is made of: a code box and a name box
// above a grid. Each change of a box lists the rows whose code (or name) is
// not below the typed value, sorted by it; Enter moves from the code box to
// the name box and from there to the grid, Down arrow goes to the grid, Esc
// closes without a choice; Enter on the grid (and, where the window allows
// it, a double-click) picks the row, hands it to the window that opened the
// pick-list (OpenRequest::handBack) and closes. A typed code is read as the
// whole number it begins with (no number: 0).
//
// More search boxes (an address...) list the rows whose column is not below
// the typed text. A pick-list may list, on Enter in the name box, the names
// that contain the text; and may close when it refuses a choice (the partner
// pick-lists do, after their message).
//
// The grid reads its rows a page at a time (ListModel), in the order of the
// search and then of the key, so a keystroke over a large table costs one page.
//
// A pick-list is configured by data (table, columns, the code and name
// fields); a window with rules of its own overrides the hooks.

#include "ui/formwindow.h"
#include "ui/listing.h"

#include <QLineEdit>
#include <QTableView>

class Database;
class QGridLayout;
class QHBoxLayout;
class ListModel;
class QPushButton;
class QTabWidget;

class PickListWindow : public FormWindow {
    Q_OBJECT
public:
    struct Column {
        QString field;      // a column of the table (or an expression named `field` by `expression`)
        QString heading;
        int twips = 0;      // width; 0 keeps the grid's default
        QString expression; // when set: "<expression> AS field"
    };
    // A further search box: the rows whose `field` is not below the text, by `field`.
    struct Search {
        QString box;        // given name
        QString label;
        QString field;
    };
    struct Config {
        QString name;                  // given name of the window
        QString caption;
        QString table;                 // FROM
        QList<Column> columns;
        QString codeField;             // compared with the code box; empty: the code box does not filter
        bool numericCode = true;       // the code box's text is read as a number (not a number: 0)
        QString nameField;             // compared with the name box
        QString keyField;              // the row's key, re-read when the row is picked (default codeField)
        // A key of several fields (a chart of accounts: group, account,
        // sub-account), in place of keyField: the row picked is re-read by
        // them among the rows of the window's condition.
        QStringList keyFields;
        QString condition;             // a fixed condition of every list
        QVariantMap conditionValues;   // the values it binds
        QString codeLabel = QStringLiteral("Codice ");
        QString nameLabel = QStringLiteral("Descrizione ");
        QString codeBoxName = QStringLiteral("codcw");
        QString nameBoxName = QStringLiteral("ricw");
        QString gridName = QStringLiteral("flex2");
        int selectorTwips = 150;       // the narrow fixed first column
        bool pickOnDoubleClick = true;
        bool escapeInGrid = true;      // Esc in the grid closes (as in the boxes)
        bool closeWhenRefused = false; // a choice that accept() refuses closes the window all the same
        bool startByName = true;       // the first list is sorted by name
        // The opener's value holding the code typed in its code box (e.g.
        // "cod_cliente"): a code other than 0 shows in the code box and the
        // first list begins at it, as if typed here.
        QString typedCodeValue;
        int page = 200;                // rows read at a time, more as the grid scrolls (0: all at once)
        // Tabs around the boxes and the grid: the first holds them, the
        // others are empty. None: no tabs.
        QStringList tabs;
        QList<Search> searches;        // below the name box, in this order
        bool nameContainsOnEnter = false;   // Enter in the name box: the names containing the text
    };

    PickListWindow(Session& session, WindowRegistry& registry, Config config);

    QLineEdit* codeBox() const { return codeBox_; }
    // Where a window adds its own buttons, below the grid.
    QGridLayout* form() const { return form_; }
    QLineEdit* nameBox() const { return nameBox_; }
    QTableView* grid() const { return grid_; }
    // A further search box by its given name.
    QLineEdit* searchBox(const QString& name) const;
    const Config& config() const { return config_; }
    // The tabs around the boxes and the grid (nullptr without tabs), and one page of them.
    QTabWidget* tabs() const { return tabs_; }
    QWidget* tabPage(int index) const;

    // Takes the hand-back, then lists as the window opens.
    void prepare(const OpenRequest& request) override;

    // The value of a field in a row of the list.
    QVariant cell(int row, const QString& field) const;
    int rowCount() const;
    // Picks the current row of the grid (what Enter on the grid does).
    void pick();
    // Lists the last list again (a record changed meanwhile).
    void reload() override;

protected:
    // What one list shows: the configured table and columns, and the
    // condition and order of this refresh. Only texts of the code go into the
    // SQL; every value is bound.
    struct Listing {
        QList<Column> columns;
        QString condition;
        QVariantMap values;
        QString orderBy;
        PlannerSettings planner;   // the way the search chose (db/listquery.h)
    };
    void showList(const Listing& listing);
    // The table listed from now on (a window that lists one of several tables).
    void setTable(const QString& table) { config_.table = table; }
    // The fixed condition of every list from now on (the rows of the record
    // the opener names), with the values it binds.
    void setCondition(const QString& condition, const QVariantMap& values)
    {
        config_.condition = condition;
        config_.conditionValues = values;
    }
    // The columns of the last list shown.
    const QList<Column>& shownColumns() const { return shown_; }
    Listing byCode(const QString& typed) const;
    Listing byName(const QString& typed) const;
    // The configured condition joined with a search box's.
    Listing bySearch(const SearchRule& rule, const QString& typed) const;
    // A button in the row below the grid.
    QPushButton* addButton(const QString& name, const QString& caption, const QString& toolTip = QString());

    // Hooks. opened: the first list (default: from the typed code the opener
    // hands over, otherwise all rows by name, or by code).
    virtual void opened(const OpenRequest& request);
    virtual void codeChanged(const QString& text);
    virtual void nameChanged(const QString& text);
    // Enter in the name box, when the names containing the text are listed then.
    virtual void nameEntered(const QString& text);
    // The picked row, re-read by its key; nullopt when it is gone (nothing is handed back).
    virtual std::optional<Choice> choiceFor(int row);
    // Last word on a choice (a suspended record is refused with a message).
    virtual bool accept(const Choice& choice) { Q_UNUSED(choice); return true; }
    // After the choice has been handed back, before the window closes.
    virtual void picked(const Choice& choice) { Q_UNUSED(choice); }
    // Hands a choice back (accept() having the last word) and closes; no
    // choice (a row gone meanwhile) only closes.
    void hand(const std::optional<Choice>& choice);

    bool eventFilter(QObject* watched, QEvent* event) override;
    Database& database() const;

    OpenRequest request_;

private:
    void setWidths(const QList<Column>& columns);

    Config config_;
    QGridLayout* form_;
    QLineEdit* codeBox_;
    QLineEdit* nameBox_;
    QTableView* grid_;
    QList<QLineEdit*> searchBoxes_;
    QHBoxLayout* buttons_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    ListModel* model_;
    QList<Column> shown_;
    std::optional<Listing> last_;
};
