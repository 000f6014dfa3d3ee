#pragma once
// The list of a table of partners (distributors, publishers) in a read-only
// grid, and the entry dialog that opens it.
//
// The dialog chooses which rows the list shows by their state (all, active
// or suspended ones), opens the list, and may start a new record. The list
// narrows its rows through its search boxes (each replaces the whole
// condition, the state included; a search may also switch the list to its
// second set of columns for good), switches between active and suspended
// rows, sorts by the headings it allows (each click turns its own
// direction), and creates, opens or deletes a record through the record's
// editor. The row chosen in a list is that list's own: it is what the editor
// opens and what a deletion removes, and a deletion forgets it. The grid reads
// its rows a page at a time (ListModel). An editor that has saved or deleted
// a record asks the list to reload().
//
// Both windows are configurations; the record's editor is named, and opened
// with the record's number under the editor's own value name.

#include "ui/formwindow.h"
#include "db/masterrecords.h"
#include "ui/listing.h"

#include <optional>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// "Nuovo": the window closes and the record's editor opens on the next
// number (the last plus one, 1 on an empty table), handed under `codeValue`.
// The editor's save takes the number again if another workstation has
// meanwhile.
void openNewRecord(FormWindow& from, const MasterTable& table, const QString& editor, const QString& codeValue);

// The texts of the state box: " " all, "A" active, "S" suspended.
QString stateCaption(QChar state);

class RecordListWindow : public FormWindow {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString heading;
        int twips = 0;   // 0: the grid's default width
    };
    struct Search {
        QString box;                         // given name
        QString label;
        std::optional<SearchRule> onChange;  // each change of the text lists
        std::optional<SearchRule> onEnter;   // Enter lists
        QString nextFocus;                   // where Enter then moves (a box or a button)
        bool clearsChoice = false;           // each change of the text forgets the chosen row
        bool otherColumns = false;           // the search lists the second column set, from then on
    };
    struct Config {
        QString name;                  // given name, "for03"
        QString caption;
        MasterTable table;             // key, and the name that orders the first list
        QList<Column> columns;
        QList<Column> otherColumns;    // the second column set (see Search::otherColumns)
        QList<Search> searches;
        QStringList sortable;          // columns whose heading sorts the list
        QString stateField = QStringLiteral("stato");
        QString stateLabel;            // beside the state box
        QString editor;                // the record's editor
        QString codeValue;             // the value naming the record for the editor ("cod_distributore")
        QString noSelection;           // "Visualizza/Modifica" with no row chosen
        QString deleteQuestion;        // Yes/No, no icon
        QString refusedMessage;        // a deletion refused, or the chosen row not among those listed
        bool openOnDoubleClick = false;
        bool closeOnButtonEnter = false;   // Enter on "Visualizza/Modifica" closes the list before opening
        int selectorTwips = 300;
        bool stateSwitch = true;       // the button "Cambia"
        QList<qint64> keptRows;        // rows never deleted: "Elimina" does nothing on them
        // "Elimina" with no row chosen among those listed: this message at once
        // (empty: the question, then refusedMessage).
        QString withoutChoice;
        // "Nuovo" hands the editor 0 (its save numbers the record) and the
        // list stays open under it; otherwise the list closes and the editor
        // gets the next number.
        bool newNumberedAtSave = false;
        QString escapeButton;          // the button Esc acts as (empty: none)
        int page = 200;                // rows read at a time (0: all at once)
    };

    RecordListWindow(Session& session, WindowRegistry& registry, Config config);

    QTableView* flex1;
    QLineEdit* deslisw;
    QPushButton* Command1;     // "Cambia"
    QPushButton* command2;     // "Nuovo"
    QPushButton* Command4;     // "Visualizza/Modifica"
    QPushButton* Command6;     // "Elimina"
    QPushButton* Cmdesc;       // "Uscita"

    // The first opening lists the rows of the state handed in "filtro_stato".
    void prepare(const OpenRequest& request) override;

    void cambia();
    void nuovo();
    void visualizza();
    void elimina();
    // A click on a row: the row becomes the list's chosen one.
    void selectRow(int row);
    // Lists again with the same condition and order (after an editor's save or deletion).
    void reload() override;

    std::optional<qint64> selected() const { return selected_; }
    QString selectedName() const { return selectedName_; }
    QChar filtro_stato() const { return state_; }
    QLineEdit* searchBox(const QString& name) const;
    int rowCount() const;
    QVariant cell(int row, const QString& field) const;

protected:
    const Config& config() const { return config_; }
    // A further button, before "Uscita".
    QPushButton* addButton(const QString& name, const QString& caption, const QString& toolTip = QString());
    // Opens `window` on the chosen row: its number under the editor's value
    // name, its name under `nameValue` (cut or filled to `nameWidth` when not
    // 0). With no row chosen, `noSelection` (critical icon).
    void openOnChosen(const QString& window, const QString& nameValue, const QString& noSelection, int nameWidth = 0);
    // The editor opened on a record (default: the configured one).
    virtual QString editorName() const { return config_.editor; }
    // Deletes a record listed and chosen here; the refusal to show, or
    // nullopt once deleted (default: unless other tables use it).
    virtual std::optional<QString> removeRecord(qint64 code);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void requery();
    void search(const Search& box, const SearchRule& rule, const QString& typed);
    void sortBy(int section);
    void vedo();
    bool listed(qint64 code) const;

    Config config_;
    QList<Column> columns_;    // the column set in use
    ListModel* model_;
    QHBoxLayout* buttons_;
    QList<QLineEdit*> boxes_;
    QString condition_;
    QVariantMap values_;
    QString order_;
    bool descending_ = false;
    QChar state_ = u' ';
    std::optional<qint64> selected_;
    QString selectedName_;
    bool loaded_ = false;
};

class StateDialogWindow : public FormWindow {
    Q_OBJECT
public:
    struct Config {
        QString name;              // given name, "for02"
        QString caption;
        QString heading;           // Label2
        QString listWindow;        // opened by "Elenco" with the state chosen
        QString editor;            // opened by "Nuovo"; empty: no "Nuovo"
        QString codeValue;         // the value naming the new record for the editor
        MasterTable table;         // where the next number comes from
        QString exitToolTip;
        // "Nuovo" hands the editor 0 (its save numbers the record) and the
        // dialog stays open under it.
        bool newNumberedAtSave = false;
        QString escapeButton;      // the button Esc acts as (empty: none)
    };

    StateDialogWindow(Session& session, WindowRegistry& registry, Config config);

    QGroupBox* Frame4;
    QRadioButton* Option3;     // "Tutti"
    QRadioButton* Option1;     // "Attivi"
    QRadioButton* Option2;     // "Sospesi"
    QPushButton* Command1;     // "Elenco"
    QPushButton* Command3 = nullptr;   // "Nuovo"
    QPushButton* Command2;     // exit
    QLabel* Label2;

    // "Tutti" is chosen when the dialog first opens.
    void prepare(const OpenRequest& request) override;

    void elenco();
    void nuovo();
    QChar filtro_stato() const;

private:
    Config config_;
    bool prepared_ = false;
};
