/*
 * Ties the boxes of a window to the columns of a record. The functions at the top each build a
 * RecordField, a set of closures that show, read back, clear and sometimes test one box;
 * RecordForm runs through them in show(), values() and clear(). A ChangeWatch follows the same
 * boxes and is settled by show() and clear(), so modified() answers from it. Checks added
 * beforehand yield a Refusal, which refuse() reports and marks on its box. An event filter carries
 * Enter from box to box.
 */
#include "ui/recordform.h"

#include "core/currency.h"
#include "core/dates.h"
#include "db/query.h"
#include "db/schema.h"
#include "session/session.h"
#include "ui/changewatch.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/formwindow.h"
#include "core/boxvalues.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>

// --- Fields ---------------------------------------------------------------

RecordField textField(QLineEdit* box, const QString& column)
{
    // The members are given in order: column, box, show, value, clear, readable, and optionally a
    // second box to watch. An empty readable means checkReadable() has nothing to object to.
    return RecordField{column, box, [box](const QVariant& v) { box->setText(v.toString()); },
                       [box]() -> std::optional<QVariant> { return box->text(); }, [box] { box->clear(); }, {}};
}

RecordField memoField(QPlainTextEdit* box, const QString& column)
{
    return RecordField{column, box, [box](const QVariant& v) { box->setPlainText(v.toString()); },
                       [box]() -> std::optional<QVariant> { return box->toPlainText(); }, [box] { box->clear(); }, {}};
}

RecordField wholeField(QLineEdit* box, const QString& column, const QString& whenEmpty, int bits)
{
    return RecordField{column, box,
                       [box, whenEmpty](const QVariant& v) {
                           // A null shows as whenEmpty, but reading back yields a number in every
                           // case, so null does not survive a round trip. optionalWholeField() is
                           // the variant that keeps it.
                           box->setText(v.isNull() ? whenEmpty : QString::number(v.toLongLong()));
                       },
                       [box, bits]() -> std::optional<QVariant> { return QVariant(leadingWhole(box->text(), bits)); },
                       [box] { box->clear(); }, {}};
}

RecordField optionalWholeField(QLineEdit* box, const QString& column)
{
    return RecordField{column, box,
                       [box](const QVariant& v) {
                           // The stored value may have decimals and is rounded to the nearest
                           // whole, halves away from zero: 2.5 shows as 3.
                           box->setText(v.isNull() ? QString() : QString::number(qint64(std::llround(v.toDouble()))));
                       },
                       [box]() -> std::optional<QVariant> {
                           const QString t = box->text().trimmed();
                           // An empty box reads back as null, while text that is not a number
                           // reads back as 0.
                           return t.isEmpty() ? QVariant() : QVariant(qlonglong(t.toLongLong()));
                       },
                       [box] { box->clear(); }, {}};
}

RecordField moneyField(QLineEdit* box, const QString& column, const QString& pattern)
{
    // A box to type in shows no points parting thousands, a point typed being
    // the decimal sign; a read-only one shows the pattern whole.
    const QString typed = QString(pattern).remove(u',');
    return RecordField{column, box,
                       [box, pattern, typed](const QVariant& v) {
                           const Currency c = currencyFromVariant(v);
                           box->setText(c.isZero() ? QStringLiteral("0") : c.format(box->isReadOnly() ? pattern : typed));
                       },
                       [box]() -> std::optional<QVariant> {
                           // Read-only is asked at each call, so a box that is locked or unlocked
                           // later is parsed in the form it is shown in. Unreadable text gives 0
                           // units, the same as a real zero; the readable test below is what tells
                           // them apart.
                           const auto c = box->isReadOnly() ? shownAmount(box->text()) : typedAmount(box->text());
                           return QVariant(qlonglong(c ? c->units() : 0));
                       },
                       [box] { box->setText(QStringLiteral("0")); },
                       [box] {
                           return box->text().trimmed().isEmpty()
                                  || (box->isReadOnly() ? shownAmount(box->text()) : typedAmount(box->text()));
                       }};
}

RecordField dateField(QLineEdit* box, const QString& column, QDate today, bool keepWhenEmpty)
{
    return RecordField{column, box,
                       [box](const QVariant& v) {
                           const QDate d = dateFromVariant(v);
                           box->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
                       },
                       [box, today, keepWhenEmpty]() -> std::optional<QVariant> {
                           if (box->text().trimmed().isEmpty()) {
                               // nullopt leaves the column out of values() altogether, whereas the
                               // null date on the next line puts the column in with an empty
                               // value.
                               if (keepWhenEmpty) return std::nullopt;
                               return QVariant(QMetaType::fromType<QDate>());
                           }
                           const auto d = typedDate(box->text(), today);
                           // Text that is no date becomes a null date even with keepWhenEmpty,
                           // which covers empty boxes alone. checkReadable() is the way to stop
                           // such text first.
                           return d ? QVariant(*d) : QVariant(QMetaType::fromType<QDate>());
                       },
                       [box] { box->clear(); },
                       [box, today] { return box->text().trimmed().isEmpty() || typedDate(box->text(), today); }};
}

RecordField checkField(QCheckBox* box, const QString& column, const QString& on, const QString& off)
{
    // The stored value is trimmed before comparing, so padding does not matter. Whatever differs
    // from on, null included, unchecks the box.
    return RecordField{column, box, [box, on](const QVariant& v) { box->setChecked(v.toString().trimmed() == on); },
                       [box, on, off]() -> std::optional<QVariant> { return box->isChecked() ? on : off; },
                       [box] { box->setChecked(false); }, {}};
}

RecordField optionField(QAbstractButton* first, QAbstractButton* second, const QString& column,
                        const QString& firstValue, const QString& secondValue)
{
    return RecordField{column, first,
                       [=](const QVariant& v) { (v.toString().trimmed() == firstValue ? first : second)->setChecked(true); },
                       [=]() -> std::optional<QVariant> {
                           if (first->isChecked()) return firstValue;
                           if (second->isChecked()) return secondValue;
                           // With neither option chosen the column is left out of values().
                           return std::nullopt;
                       },
                       [=] {
                           // Exclusive options are only unchecked one by one with the exclusion off.
                           for (QAbstractButton* b : {first, second}) {
                               const bool exclusive = b->autoExclusive();
                               b->setAutoExclusive(false);
                               b->setChecked(false);
                               b->setAutoExclusive(exclusive);
                           }
                       },
                       {},
                       second};
}

RecordField choiceField(QComboBox* box, const QString& column)
{
    return RecordField{column, box,
                       [box](const QVariant& v) {
                           // Null, 0 and a code absent from the list all give index -1, shown as
                           // no choice, and index -1 reads back as 0.
                           const int i = v.isNull() || v.toLongLong() == 0 ? -1 : box->findData(v.toLongLong());
                           box->setCurrentIndex(i);
                       },
                       [box]() -> std::optional<QVariant> {
                           return QVariant(box->currentIndex() < 0 ? 0 : box->currentData().toLongLong());
                       },
                       [box] { box->setCurrentIndex(-1); }, {}};
}

RecordField choiceTextField(QComboBox* box, const QString& column)
{
    return RecordField{column, box, [box](const QVariant& v) { box->setEditText(v.toString()); },
                       [box]() -> std::optional<QVariant> { return box->currentText(); },
                       [box] {
                           box->setCurrentIndex(-1);
                           box->setEditText(QString());
                       },
                       {}};
}

RecordField shownField(QLineEdit* box, const QString& column)
{
    return RecordField{column, box, [box](const QVariant& v) { box->setText(v.toString()); },
                       [] { return std::optional<QVariant>(); }, [box] { box->clear(); }, {}};
}

// --- Form -------------------------------------------------------------------

namespace {

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QString textOf(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box)) return line->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(box)) return memo->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(box)) return combo->currentText();
    // Other kinds of widget, and a null box, count as empty. checkFilled() on such a column
    // therefore fails every time.
    return QString();
}

} // namespace

RecordForm::RecordForm(FormWindow* window, const QString& table)
    : QObject(window), window_(window), watch_(new ChangeWatch(window, this)), table_(table)
{
}

void RecordForm::add(RecordField field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field.box)) limitToColumn(line, field.column);
    addBox(field.column, field.box);
    watch_->watch(field.box);
    if (field.also) watch_->watch(field.also);
    // Moved in last, because the lines above still read field.
    fields_.append(std::move(field));
}

void RecordForm::limitToColumn(QLineEdit* box, const QString& column) const
{
    const Table* t = table_.isEmpty() ? nullptr : window_->session().schema.table(table_);
    const Column* c = t ? t->column(column) : nullptr;
    // The limit is only ever lowered: a column of size 30 cuts a box at 32767 down to 30, while a
    // box already limited to 10 keeps its 10.
    if (c && c->type == ColumnType::Text && c->size > 0 && box->maxLength() > c->size) box->setMaxLength(c->size);
}

void RecordForm::addBox(const QString& column, QWidget* box)
{
    Place& p = places_[column.toLower()];
    // The first box added for a column keeps the place. onRefused() may have created the place
    // earlier without a box, and it is then filled in here.
    if (!p.box) p.box = box;
}

void RecordForm::watch(QWidget* box)
{
    watch_->watch(box);
}

void RecordForm::onRefused(const QString& column, std::function<void()> show)
{
    places_[column.toLower()].refused = std::move(show);
}

QWidget* RecordForm::boxOf(const QString& column) const
{
    return places_.value(column.toLower()).box;
}

QString RecordForm::columnOf(const QWidget* box) const
{
    // The name comes back lower-cased, as the keys of places_ are, and not as it was given to
    // add().
    for (auto it = places_.cbegin(); it != places_.cend(); ++it)
        if (it.value().box == box) return it.key();
    return QString();
}

const RecordField* RecordForm::field(const QString& column) const
{
    for (const RecordField& f : fields_)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

void RecordForm::addCheck(std::function<std::optional<Refusal>()> check)
{
    checks_.append(std::move(check));
}

void RecordForm::addCheck(const QString& column, std::function<bool()> fails, const QString& message, int style)
{
    addCheck([column, fails = std::move(fails), message, style]() -> std::optional<Refusal> {
        if (!fails()) return std::nullopt;
        return Refusal{column, message, style};
    });
}

void RecordForm::checkFilled(const QString& column, const QString& message, int style)
{
    addCheck(column, [this, column] { return textOf(boxOf(column)).trimmed().isEmpty(); }, message, style);
}

void RecordForm::checkReadable(const QString& column, const QString& message, int style)
{
    addCheck(column, [this, column] {
        const RecordField* f = field(column);
        // A column without a field, or whose field has no readable test, passes.
        return f && f->readable && !f->readable();
    }, message, style);
}

void RecordForm::watchEnter(QWidget* box, std::optional<Enter> enter)
{
    EntryManners::setOwnEnter(box);
    box->installEventFilter(this);
    // A later entry for the same box replaces the earlier one whole, so onEnter() after
    // setEntryChain() also replaces the box's next step. Passing nullopt leaves an earlier entry
    // standing.
    if (enter) enter_.insert(box, std::move(*enter));
}

void RecordForm::setEntryChain(const QList<QWidget*>& chain)
{
    // For a chain of code, name and an OK button, Enter goes from code to name, from name to the
    // button, and on the button clicks it. A button in the middle of a chain just passes the focus
    // on.
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QWidget* w = chain.at(i);
        if (i + 1 < chain.size())
            watchEnter(w, Enter{{}, chain.at(i + 1), false});
        else if (qobject_cast<QAbstractButton*>(w))
            watchEnter(w, Enter{{}, nullptr, true});
        else
            watchEnter(w, std::nullopt);   // the last box keeps Enter for itself (or a chain that goes on from it)
    }
}

void RecordForm::onEnter(QWidget* box, std::function<void()> procedure, QWidget* next)
{
    watchEnter(box, Enter{std::move(procedure), next, false});
}

bool RecordForm::eventFilter(QObject* watched, QEvent* event)
{
    if (!isEnter(event)) return QObject::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    const auto it = enter_.constFind(w);
    if (it == enter_.cend()) return false;
    // An open combo list takes Enter as its choice.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view()->isVisible()) return false;
    // A copy, because the procedure may register other Enter entries and so invalidate the
    // iterator.
    const Enter enter = it.value();
    if (enter.click) {
        static_cast<QAbstractButton*>(w)->click();
        return true;
    }
    if (enter.procedure) {
        // The procedure can stop the move in two ways: by refusing, or by putting the focus
        // elsewhere. The counter is needed because refuse() may set the focus back on this very
        // box, which the focus test alone would take for no objection.
        const int refusedBefore = refusals_;
        enter.procedure();
        if (refusals_ != refusedBefore || w->window()->focusWidget() != w) return true;
    }
    if (enter.next) {
        Form::bringForward(enter.next);
        enter.next->setFocus();
    }
    // Enter is consumed even when there is no next box.
    return true;
}

void RecordForm::dayMonthDate(QLineEdit* box)
{
    connect(box, &QLineEdit::textEdited, this, [this, box](const QString& text) {
        // Acts at the moment the text reaches four characters, such as 3112. The setText() below
        // does not emit textEdited, so the completed date does not come back through here.
        if (text.size() != 4) return;
        const CtrData r = ctr_data(text, window_->session().clock.today());
        if (r.esito == CtrData::Valida)
            box->setText(r.normalizzata.trimmed());
        else
            window_->mostra_msg(r.messaggio(), Msg::Information);
    });
}

void RecordForm::show(const QVariantMap& row)
{
    unmarkAll();
    // The column is looked up as written and then in lower case. One missing from the row arrives
    // as an invalid QVariant, so its box does not keep the previous record's content.
    for (const RecordField& f : fields_) f.show(row.contains(f.column) ? row.value(f.column) : row.value(f.column.toLower()));
    // Has to follow the filling, so that the values just shown become the state later changes are
    // measured against.
    watch_->settle();
}

void RecordForm::showValues(const QVariantMap& values)
{
    // Fields not named keep their content, and names without a field are skipped. Unlike show(),
    // this neither removes marks nor settles the watch.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (const RecordField* f = field(it.key())) f->show(it.value());
}

QVariantMap RecordForm::values() const
{
    QVariantMap values;
    for (const RecordField& f : fields_)
        if (const auto v = f.value()) values.insert(f.column, *v);
    return values;
}

void RecordForm::clear()
{
    unmarkAll();
    for (const RecordField& f : fields_) f.clear();
    watch_->settle();
}

bool RecordForm::modified() const
{
    return watch_->changed();
}

void RecordForm::markSaved()
{
    watch_->settle();
}

void RecordForm::setGuarded(bool guarded)
{
    watch_->setGuarding(guarded);
}

std::optional<Refusal> RecordForm::firstFailure() const
{
    // Checks run in the order they were added and stop at the first failure, so that order decides
    // which message the user sees.
    for (const auto& check : checks_)
        if (std::optional<Refusal> r = check()) return r;
    return std::nullopt;
}

void RecordForm::refuse(const Refusal& refusal)
{
    // Counted before anything else, so eventFilter() sees the refusal however this function ends.
    ++refusals_;
    unmarkAll();
    window_->mostra_msg(refusal.message, refusal.style);
    if (refusal.column.isEmpty()) return;
    // A copy of the place, so a refused procedure that changes places_ does not pull it away while
    // it runs.
    const Place place = places_.value(refusal.column.toLower());
    if (place.refused) {
        // A procedure given to onRefused() takes over completely: no focus is set and no box is
        // marked here.
        place.refused();
        return;
    }
    if (!place.box) return;
    Form::bringForward(place.box);
    place.box->setFocus();
    Form::mark(place.box);
    // Remembered so that unmarkAll() can remove the mark at the next check, refusal, show() or
    // clear().
    marked_.append(place.box);
}

bool RecordForm::check()
{
    unmarkAll();
    if (const std::optional<Refusal> r = firstFailure()) {
        refuse(*r);
        return false;
    }
    return true;
}

void RecordForm::unmarkAll()
{
    for (QWidget* box : std::as_const(marked_)) Form::unmark(box);
    marked_.clear();
}
