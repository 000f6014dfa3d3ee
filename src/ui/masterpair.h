#pragma once
// The list and entry window pair of a small master table named by a whole
// number (payment terms, payment methods, banks, clerks...).
//
// The list window chooses a row in a combo of the rows' descriptions, shows
// its fields in the window's boxes, saves the chosen row with its confirm
// button once the window's checks pass, and deletes it after a Yes/No
// question unless another table still uses it (the references declared with
// the schema), giving the window's own sentence. Save and delete act only on
// the row chosen in this window. Its "new" button closes it and opens the
// entry window, which gives the new row the last number in key order plus one
// (1 on an empty table), taken again inside the saving transaction, and opens
// the list again when it has saved (or, where the window wants it, when it is
// left).
//
// A window of the family is a configuration (table, names, messages) plus its
// boxes, each bound to a column by a RecordField, and its checks.
//
// The record editor is the third member: a window opened on one row by its
// number (a number without a row is a new record), which saves it and
// closes, or deletes it after a Yes/No question unless other tables use it.
// An open list of the records is reloaded after either.
//
// The boxes, checks and Enter chains are the window's RecordForm (form()).

#include "core/messages.h"
#include "ui/formwindow.h"
#include "ui/formkit.h"
#include "db/masterrecords.h"
#include "ui/recordform.h"

#include <QDate>
#include <QHash>
#include <functional>
#include <optional>

class DbError;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The windows of the family call the kit's combo fill by its old name.
using Form::fillChoices;

// A check made before a save, naming its box. The first that fails refuses
// the record through the window's form (message, cursor and mark on the box).
struct RecordCheck {
    QWidget* box = nullptr;
    std::function<bool()> fails;
    QString message;
    int style = Msg::Critical;
    // When set, runs after the message instead of moving the cursor (a combo
    // marked in colour while the cursor stays where it was).
    std::function<void()> onFail;
};

// Tests shared by the windows' checks.
bool isBlank(const QLineEdit* box);
bool isBlankOrZero(const QLineEdit* box);      // empty, or a text whose number is 0
bool holdsBadDate(const QLineEdit* box, QDate today);   // not empty and not a date
bool holdsBadMoney(const QLineEdit* box);      // not empty and not an amount

struct RecordButton {
    QString caption;
    QString toolTip;
};

// What both windows of a pair share: the boxes bound to the row, the checks,
// the layout (name row, the window's own body, buttons).
class MasterPairWindow : public FormWindow {
    Q_OBJECT
public:
    // The window's own boxes go here, in a layout the window gives it.
    QWidget* body() const { return body_; }
    const MasterTable& table() const { return table_; }

    // The boxes bound to the row, the checks and the Enter chains.
    RecordForm* form() const { return form_; }
    // Binds a box to its column; a text box takes the column's width as its limit.
    void addField(RecordField field);
    // Adds a check, made after those added before it.
    void addCheck(RecordCheck check);
    // Limits a text box to the declared width of a column of the table.
    void limitToColumn(QLineEdit* box, const QString& column) const;
    // A label and its box on a grid row.
    static void place(QGridLayout* grid, int row, int column, const QString& label, QWidget* box, int span = 1);
    // Enter in each field of `chain` moves to the next, bringing its tab page
    // to the front; Enter on a button that ends a chain clicks it. Several
    // chains may lead into one another.
    void setEntryChain(const QList<QWidget*>& chain);

protected:
    MasterPairWindow(Session& session, WindowRegistry& registry, const QString& name, const QString& caption,
                     MasterTable table);

    // Runs the checks in order; false (with the message shown) at the first that fails.
    bool runChecks();
    void clearFields();
    void showRow(const QVariantMap& row);
    // The columns a save writes, from the boxes.
    QVariantMap rowValues() const;
    MasterRecords records() const;
    // A button in the bottom row, at its end or before `before`.
    QPushButton* addButton(const QString& name, const RecordButton& button, QWidget* before = nullptr);
    void showError(const DbError& e);

    QGridLayout* nameRow_;

private:
    MasterTable table_;
    RecordForm* form_;
    QWidget* body_;
    QHBoxLayout* buttons_;
};

class MasterListWindow : public MasterPairWindow {
    Q_OBJECT
public:
    struct Config {
        QString name;                  // given name, "pag01"
        QString caption;
        MasterTable table;
        QString entryWindow;           // opened by "new"
        QString comboLabel;
        QString nameMissing;           // the first check: no description in the combo
        QString deleteQuestion;        // Yes/No before a deletion
        QString inUseMessage;          // a row that others use
        int inUseStyle = Msg::Critical;
        QMap<qint64, QString> fixedRows;   // rows never deleted, with the reason
        bool closeAfterDelete = false; // the window closes once a row is deleted
        RecordButton nuovo{QStringLiteral("Nuovo"), QString()};
        RecordButton elimina{QStringLiteral("Elimina"), QString()};
        RecordButton conferma{QStringLiteral("Conferma"), QString()};
        RecordButton uscita{QStringLiteral("Uscita"), QStringLiteral("Uscita programma")};
    };

    MasterListWindow(Session& session, WindowRegistry& registry, Config config);

    QComboBox* DBCombo1;       // the rows, by description
    QPushButton* Command1;     // new
    QPushButton* Command3;     // delete
    QPushButton* Command4;     // save
    QPushButton* Command6;     // exit

    // Reads the list the first time the window opens.
    void prepare(const OpenRequest& request) override;

    // Chooses the row at `index` of the combo's list (what picking it does).
    void choose(int index);
    void salva();
    void elimina();
    void nuovo();
    // The number of the row chosen in this window, if any.
    std::optional<QVariant> chosen() const { return chosen_; }

protected:
    const Config& config() const { return config_; }
    // After the boxes show a chosen row: the window's own extras.
    virtual void rowShown(const QVariantMap& row) { Q_UNUSED(row); }
    // Empties the boxes and the combo and reads the list again.
    void restart();

private:
    void loadList();

    Config config_;
    std::optional<QVariant> chosen_;
    bool loaded_ = false;
};

class MasterEntryWindow : public MasterPairWindow {
    Q_OBJECT
public:
    struct Config {
        QString name;                  // given name, "pag01a"
        QString caption;
        MasterTable table;
        QString listWindow;            // opened again after a save
        QString nameBox;               // given name of the description box
        QString nameLabel;
        QString nameMissing;           // the first check: no description
        QString keyBox;                // the box showing the new number; empty: not shown
        QString keyLabel;
        bool reopenListOnExit = true;  // leaving without a save opens the list too
        RecordButton conferma{QStringLiteral("Conferma"), QString()};
        RecordButton uscita{QStringLiteral("Uscita"), QStringLiteral("Uscita programma")};
    };

    MasterEntryWindow(Session& session, WindowRegistry& registry, Config config);

    QLineEdit* nameBox;
    QLineEdit* keyBox = nullptr;
    QPushButton* Command4;     // save
    QPushButton* Command6;     // exit

    // Proposes the new number and presets the boxes the first time it opens.
    void prepare(const OpenRequest& request) override;

    void salva();
    void esci();
    // The number proposed when the window opened, and the one the save gave.
    qint64 proposedKey() const { return proposed_; }
    std::optional<qint64> savedKey() const { return saved_; }

protected:
    const Config& config() const { return config_; }
    // The boxes of a new row (after they are emptied).
    virtual void presetNew() {}

private:
    Config config_;
    qint64 proposed_ = 0;
    std::optional<qint64> saved_;
    bool prepared_ = false;
};

class MasterEditorWindow : public MasterPairWindow {
    Q_OBJECT
public:
    struct Config {
        QString name;                  // given name, "for01"
        QString caption;
        MasterTable table;
        QString codeValue;             // the opener's value naming the row ("cod_distributore")
        QString keyBox = QStringLiteral("codfow");
        QString keyLabel = QStringLiteral("Codice");
        QString nameBox;
        QString nameLabel;
        int nameLength = 0;            // entry limit of the name (0: the column's width)
        QString nameMissing;           // the name check's message (see nameCheck)
        QString deleteQuestion;        // Yes/No, no icon
        QString refusedMessage;        // a deletion refused: rows in use, or a record never saved
        int refusedStyle = Msg::Critical;
        QList<qint64> keptRows;        // records never deleted: "Elimina" does nothing on them
        bool closeAfterDelete = false; // the window closes once its record is deleted
        QString listWindow;            // the records' list: reloaded after a save or a deletion when open
        bool exitShowsList = false;    // the exit button shows that list, opening it when it is closed
        // Opened again on another record while open, the window loads that
        // one; otherwise it keeps its record and its edits.
        bool followOpener = false;
        RecordButton conferma{QStringLiteral("Conferma"), QStringLiteral("Conferma dati modificati")};
        RecordButton elimina{QStringLiteral("Elimina"), QString()};
        RecordButton uscita{QStringLiteral("Uscita"), QStringLiteral("Uscita programma")};
    };

    MasterEditorWindow(Session& session, WindowRegistry& registry, Config config);

    QLineEdit* keyBox;
    QLineEdit* nameBox;
    QPushButton* Command4;     // save
    QPushButton* Command3;     // delete
    QPushButton* Command6;     // exit

    // Loads the row the first time the window opens; opened again while it
    // is open, it keeps its record and its edits (see followOpener).
    void prepare(const OpenRequest& request) override;

    // A window whose save or exit does more than the family's replaces them.
    virtual void salva();
    void elimina();
    virtual void esci();

    qint64 code() const { return code_; }
    // The row was there when the window loaded it (or it has been saved since).
    bool known() const { return known_; }
    std::optional<qint64> savedCode() const { return saved_; }

protected:
    const Config& config() const { return config_; }
    // The check of an empty name. Only an empty box fails: a name of blanks
    // is a name.
    RecordCheck nameCheck();
    // After the bound boxes show the row (nullopt: a new record).
    virtual void rowLoaded(const std::optional<QVariantMap>& row) { Q_UNUSED(row); }
    // What the save writes besides the bound boxes and the name.
    virtual QVariantMap heldValues() const { return {}; }
    // Writes the row in one transaction; returns the number it has.
    virtual qint64 store(qint64 code, bool known, const QVariantMap& values);
    // Writes the record from the boxes without the checks, the window staying
    // open, and has the records' list read again; false when the database
    // refused it (the error shown).
    bool scrivi();
    // What a done deletion empties (default: every bound box).
    virtual void azzera() { clearFields(); }
    // The row of `code` (default: read through the master table).
    virtual std::optional<QVariantMap> readRow(qint64 code);
    // Deletes the record (default: unless the schema's references use it).
    virtual MasterRecords::Deletion remove(qint64 code);
    // Shows the record of `code` (0: a new one) in the boxes.
    void load(qint64 code);

private:
    void reloadList() const;

    Config config_;
    qint64 code_ = 0;
    bool known_ = false;
    bool loaded_ = false;
    std::optional<qint64> saved_;
};
