#pragma once
// The record a window edits, owned by the window: its boxes bound to columns,
// the checks made before a save, and where Enter goes.
//
//   form_ = new RecordForm(this, u"clienti"_s);       // text boxes limited to the columns' widths
//   form_->add(textField(desclw, u"dsccliente"_s));
//   form_->add(moneyField(fidow, u"fido"_s));
//   form_->checkFilled(u"dsccliente"_s, kRagioneSociale);
//   form_->setEntryChain({desclw, indirw, fidow, Command4});
//   form_->show(row);  ...  if (!form_->check()) return;  save(form_->values());
//
// A refusal (the logic's or a check's) names a column: the form shows its
// message, brings forward the tab page of the box bound to that column, puts
// the cursor there and marks the box until the next check.

#include "core/refusal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

class ChangeWatch;
class FormWindow;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// A box of the form and the column it shows and writes.
struct RecordField {
    QString column;
    QWidget* box = nullptr;
    std::function<void(const QVariant&)> show;        // the stored value (null when the column is empty)
    std::function<std::optional<QVariant>()> value;   // what a save writes; nullopt leaves the stored value
    std::function<void()> clear;                      // the box emptied
    // Whether the box holds what its kind reads (an amount, a date); empty is
    // readable. Unset: always.
    std::function<bool()> readable;
    // The other option of a pair of options, watched with the box.
    QWidget* also = nullptr;
};

// Text, as typed.
RecordField textField(QLineEdit* box, const QString& column);
RecordField memoField(QPlainTextEdit* box, const QString& column);
// A whole number: an empty column shows `whenEmpty`; a save writes the number
// the text begins with ("30gg" is 30, no number is 0), within `bits` bits.
RecordField wholeField(QLineEdit* box, const QString& column, const QString& whenEmpty = QString(), int bits = 16);
// A whole number that may be missing: an empty column shows an empty box
// and an emptied box writes no number (null).
RecordField optionalWholeField(QLineEdit* box, const QString& column);
// Money typed as every number box takes it ("1234,50", "12.5"), stored in
// ten-thousandths; an empty column and 0 show "0"; a text that is no amount
// writes 0. A box to type in shows the pattern without its thousands.
RecordField moneyField(QLineEdit* box, const QString& column, const QString& pattern = QStringLiteral("#,###,##0.00##"));
// A date "dd/MM/yyyy", typed with or without its slashes. An emptied box
// leaves the stored date when `keepWhenEmpty`, otherwise it writes no date;
// a text that is no date writes no date.
RecordField dateField(QLineEdit* box, const QString& column, QDate today, bool keepWhenEmpty);
// A check box ticked when the column holds `on`; a save writes `on` or `off`.
RecordField checkField(QCheckBox* box, const QString& column, const QString& on, const QString& off);
// Two options: `first` chosen when the column holds `firstValue`, `second`
// otherwise. A save writes the value of the option chosen; with neither
// chosen (a cleared form) it leaves the stored value.
RecordField optionField(QAbstractButton* first, QAbstractButton* second, const QString& column,
                        const QString& firstValue, const QString& secondValue);
// A combo of rows of another table, bound to their number; no choice writes 0.
RecordField choiceField(QComboBox* box, const QString& column);
// An editable combo of texts, stored as its text: a stored text that the list
// lacks shows as it is.
RecordField choiceTextField(QComboBox* box, const QString& column);
// Shown, never written (a code that does not change, a total).
RecordField shownField(QLineEdit* box, const QString& column);

class RecordForm : public QObject {
    Q_OBJECT
public:
    // A form of `window`, which shows its messages. With a `table`, a text box
    // bound to one of its columns takes the column's width as its limit.
    explicit RecordForm(FormWindow* window, const QString& table = QString());

    // --- Boxes ---
    void add(RecordField field);
    // Limits a text box to the declared width of a column of the form's table.
    void limitToColumn(QLineEdit* box, const QString& column) const;
    // A box the form reaches by `column` without showing or writing it (the
    // name box a window writes itself): refusals of the column land on it.
    void addBox(const QString& column, QWidget* box);
    // A box the form neither shows nor writes whose typing is a change all
    // the same (the name box the window writes itself).
    void watch(QWidget* box);
    // How the box of `column` shows a refusal, in place of taking the cursor
    // and the mark (a combo turned light green, the cursor staying put).
    void onRefused(const QString& column, std::function<void()> show);
    QWidget* boxOf(const QString& column) const;
    QString columnOf(const QWidget* box) const;
    const QList<RecordField>& fields() const { return fields_; }

    // --- Checks, made in the order added ---
    void addCheck(std::function<std::optional<Refusal>()> check);
    void addCheck(const QString& column, std::function<bool()> fails, const QString& message, int style = Msg::Critical);
    // The box of `column` holds nothing but blanks.
    void checkFilled(const QString& column, const QString& message, int style = Msg::Critical);
    // The box of `column` holds text its kind cannot read (an amount, a date).
    void checkReadable(const QString& column, const QString& message, int style = Msg::Critical);

    // --- Enter ---
    // Enter in each box of `chain` moves to the next, bringing its tab page
    // forward; Enter on a button that ends a chain clicks it. Chains may lead
    // into one another.
    void setEntryChain(const QList<QWidget*>& chain);
    // Enter in `box` runs `procedure`, then moves to `next` when given, unless
    // the procedure refused or put the cursor elsewhere. With neither, Enter
    // does nothing there.
    void onEnter(QWidget* box, std::function<void()> procedure, QWidget* next = nullptr);
    // A date box where day and month typed as four digits ("1503") become
    // the date of this year ("15/03/2026") as the fourth digit is typed; four
    // characters that are no date show the date message, the text staying.
    void dayMonthDate(QLineEdit* box);

    // --- The record ---
    // Every bound box shows its column of `row` (matched whatever its case);
    // a column the row lacks shows as empty.
    void show(const QVariantMap& row);
    // Only the columns in `values` are shown again; the other boxes stay.
    void showValues(const QVariantMap& values);
    // The columns a save writes, from the boxes.
    QVariantMap values() const;
    void clear();
    // The first check that fails, nothing shown.
    std::optional<Refusal> firstFailure() const;
    // Shows the refusal and puts the cursor on its box (see above).
    void refuse(const Refusal& refusal);
    // Takes the marks away and runs the checks; false (refused) at the first
    // that fails.
    bool check();

    // --- What the user typed ---
    // A box changed by hand since the record was shown, cleared or saved;
    // closing the window asks before dropping it (FormWindow).
    bool modified() const;
    // What the boxes hold is saved (a save that leaves them on screen).
    void markSaved();
    // A form that holds no record to save (a selection's bounds, a search):
    // closing asks nothing for it.
    void setGuarded(bool guarded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Place {
        QWidget* box = nullptr;
        std::function<void()> refused;
    };
    struct Enter {
        std::function<void()> procedure;
        QWidget* next = nullptr;
        bool click = false;
    };
    const RecordField* field(const QString& column) const;
    void unmarkAll();
    void watchEnter(QWidget* box, std::optional<Enter> enter);

    FormWindow* window_;
    ChangeWatch* watch_;
    QString table_;
    QList<RecordField> fields_;
    QHash<QString, Place> places_;   // by lower-case column
    QList<std::function<std::optional<Refusal>()>> checks_;
    QHash<QWidget*, Enter> enter_;
    QList<QWidget*> marked_;
    int refusals_ = 0;
};
