/*
 * Lets small master tables be picked from, added to and edited, through three windows on one base.
 * The base lays out name row, body and buttons and hands boxes, checks and values to a RecordForm,
 * while rows travel between the windows and the database as column maps. A save runs the checks
 * first, then collects the boxes' values, then adds the name, which each window takes from its own
 * box. Database calls run inside attempt(), and a false return stops the step before any state
 * changes. Each prepare() must find an open database before its window reads anything.
 */
#include "ui/masterpair.h"

#include "core/currency.h"
#include "db/database.h"
#include "db/query.h"
#include "db/schema.h"
#include "session/session.h"
#include "ui/registry.h"
#include "core/boxvalues.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// --- Checks ---------------------------------------------------------------

bool isBlank(const QLineEdit* box)
{
    return box->text().trimmed().isEmpty();
}

bool isBlankOrZero(const QLineEdit* box)
{
    return isBlank(box) || leadingNumber(box->text()) == 0;
}

bool holdsBadDate(const QLineEdit* box, QDate today)
{
    // A blank box passes here, as it does for money: a window that requires the value needs a
    // separate check with isBlank().
    return !isBlank(box) && !typedDate(box->text(), today);
}

bool holdsBadMoney(const QLineEdit* box)
{
    return !isBlank(box) && !typedAmount(box->text());
}

// --- Shared base ----------------------------------------------------------

MasterPairWindow::MasterPairWindow(Session& session, WindowRegistry& registry, const QString& name,
                                   const QString& caption, MasterTable table)
    : FormWindow(session, registry, name), table_(std::move(table)), form_(new RecordForm(this, table_.table))
{
    setWindowTitle(caption);
    nameRow_ = new QGridLayout;
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    buttons_ = new QHBoxLayout;
    // The stretch goes in first, so buttons added later gather at the right. It also takes index 0
    // of this layout, which does no harm in addButton() because indexOf() counts it too.
    buttons_->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow_);
    layout->addWidget(body_, 1);
    layout->addLayout(buttons_);
}

void MasterPairWindow::limitToColumn(QLineEdit* box, const QString& column) const
{
    form_->limitToColumn(box, column);
}

void MasterPairWindow::place(QGridLayout* grid, int row, int column, const QString& label, QWidget* box, int span)
{
    Form::place(grid, row, column, label, box, span);
}

void MasterPairWindow::setEntryChain(const QList<QWidget*>& chain)
{
    form_->setEntryChain(chain);
}

void MasterPairWindow::addField(RecordField field)
{
    form_->add(std::move(field));
}

void MasterPairWindow::addCheck(RecordCheck check)
{
    // Stays empty for a check that names no box; such a check is added under the empty column
    // name.
    QString column;
    if (check.box) {
        column = form_->columnOf(check.box);
        if (column.isEmpty()) {
            // A box bound to no column is reached by its given name.
            column = check.box->objectName();
            form_->addBox(column, check.box);
        }
    }
    // The handler is registered under the same column name as the check, which is how a refusal
    // finds it.
    if (check.onFail) form_->onRefused(column, std::move(check.onFail));
    form_->addCheck(column, std::move(check.fails), check.message, check.style);
}

bool MasterPairWindow::runChecks()
{
    return form_->check();
}

void MasterPairWindow::clearFields()
{
    form_->clear();
}

void MasterPairWindow::showRow(const QVariantMap& row)
{
    form_->show(row);
}

QVariantMap MasterPairWindow::rowValues() const
{
    return form_->values();
}

MasterRecords MasterPairWindow::records() const
{
    // Built afresh at each call and dereferences dati(), so there must be an open database by
    // then; the prepare() methods return early when there is none.
    return MasterRecords(*session().dati(), session().schema, table_);
}

QPushButton* MasterPairWindow::addButton(const QString& name, const RecordButton& button, QWidget* before)
{
    QPushButton* b = Form::button(this, name, button.caption, button.toolTip);
    // -1 both when no `before` is given and when it is not in the button row; either way the new
    // button goes to the end.
    const int at = before ? buttons_->indexOf(before) : -1;
    if (at >= 0)
        buttons_->insertWidget(at, b);
    else
        buttons_->addWidget(b);
    return b;
}

void MasterPairWindow::showError(const DbError& e)
{
    showDbError(e, Msg::Critical);
}

// --- List window ------------------------------------------------------------

MasterListWindow::MasterListWindow(Session& session, WindowRegistry& registry, Config config)
    : MasterPairWindow(session, registry, config.name, config.caption, config.table), config_(std::move(config))
{
    DBCombo1 = Form::comboBox(this, QStringLiteral("DBCombo1"), true);
    limitToColumn(DBCombo1->lineEdit(), config_.table.nameField);
    form()->addBox(config_.table.nameField, DBCombo1);
    Form::place(nameRow_, 0, 0, config_.comboLabel, DBCombo1);
    nameRow_->setColumnStretch(1, 1);

    Command1 = addButton(QStringLiteral("Command1"), config_.nuovo);
    Command3 = addButton(QStringLiteral("Command3"), config_.elimina);
    Command4 = addButton(QStringLiteral("Command4"), config_.conferma);
    Command6 = addButton(QStringLiteral("Command6"), config_.uscita);

    // activated comes only from a choice by the user, so refilling the combo or setting its text
    // from code does not call choose().
    connect(DBCombo1, &QComboBox::activated, this, &MasterListWindow::choose);
    connect(Command1, &QPushButton::clicked, this, &MasterListWindow::nuovo);
    connect(Command3, &QPushButton::clicked, this, &MasterListWindow::elimina);
    connect(Command4, &QPushButton::clicked, this, &MasterListWindow::salva);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);

    // Added in the constructor, so it runs ahead of the checks a derived window adds in its own.
    addCheck(RecordCheck{DBCombo1, [this] { return DBCombo1->currentText().trimmed().isEmpty(); },
                         config_.nameMissing, Msg::Critical, {}});
}

void MasterListWindow::prepare(const OpenRequest&)
{
    // loaded_ is set only once a database is there: an opening without one leaves the first read
    // to a later opening.
    if (loaded_ || !session().dati()) return;
    loaded_ = true;
    restart();
}

void MasterListWindow::loadList()
{
    attempt([this] { fillChoices(DBCombo1, records().list()); }, Msg::Critical);
    // By default QComboBox makes the first item added to an empty list current and shows its text.
    // Blanking it keeps the combo from naming a row while chosen_ is empty.
    DBCombo1->setEditText(QString());
}

void MasterListWindow::restart()
{
    chosen_.reset();
    clearFields();
    loadList();
}

void MasterListWindow::choose(int index)
{
    // Boxes and choice are dropped before the read, and chosen_ is set only when the row has been
    // found. An index out of range, a failed read or a row deleted meanwhile therefore leaves
    // nothing chosen, and salva() and elimina() then do nothing.
    clearFields();
    chosen_.reset();
    if (index < 0 || index >= DBCombo1->count()) return;
    const QVariant key = DBCombo1->itemData(index);
    attempt([&] {
        const auto row = records().read(key);
        if (!row) return;
        chosen_ = key;
        DBCombo1->setEditText(row->value(config_.table.nameField.toLower()).toString());
        showRow(*row);
        rowShown(*row);
    }, Msg::Critical);
}

void MasterListWindow::salva()
{
    if (!runChecks()) return;
    if (!chosen_) return;   // only the row chosen here is ever rewritten
    QVariantMap values = rowValues();
    // The combo's text is the name to write, so typing over the description of the chosen row
    // renames it. The text is passed as typed, though the check trims it before testing for blank.
    values.insert(config_.table.nameField, DBCombo1->currentText());
    if (!attempt([&] { records().update(*chosen_, values); }, Msg::Critical)) return;
    restart();
}

void MasterListWindow::elimina()
{
    if (!chosen_) return;
    const QVariant key = *chosen_;
    // Fixed rows are refused before the question, so the user is never asked to confirm a deletion
    // that cannot happen.
    if (const auto fixed = config_.fixedRows.constFind(key.toLongLong()); fixed != config_.fixedRows.cend()) {
        mostra_msg(fixed.value(), Msg::Critical);
        return;
    }
    if (mostra_msg(config_.deleteQuestion, Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes) return;
    MasterRecords::Deletion done = MasterRecords::Deletion::Missing;
    if (!attempt([&] { done = records().remove(key); }, Msg::Critical)) return;
    if (done == MasterRecords::Deletion::InUse) mostra_msg(config_.inUseMessage, config_.inUseStyle);
    // Runs for every outcome, so a row that was in use is no longer chosen either, and one found
    // missing drops out of the list without a message.
    restart();
    if (done == MasterRecords::Deletion::Deleted && config_.closeAfterDelete) close();
}

void MasterListWindow::nuovo()
{
    // Registry and window name are taken before close(), so nothing of this window is read
    // afterwards.
    WindowRegistry& windows = registry();
    const QString entry = config_.entryWindow;
    close();
    windows.open(entry);
}

// --- Entry window -----------------------------------------------------------

MasterEntryWindow::MasterEntryWindow(Session& session, WindowRegistry& registry, Config config)
    : MasterPairWindow(session, registry, config.name, config.caption, config.table), config_(std::move(config))
{
    // With a key box the number takes row 0 and the name row 1; without one the name takes row 0
    // and keyBox stays null, which prepare() tests.
    int row = 0;
    if (!config_.keyBox.isEmpty()) {
        keyBox = Form::shownBox(this, config_.keyBox);
        Form::place(nameRow_, row++, 0, config_.keyLabel, keyBox);
    }
    nameBox = Form::lineBox(this, config_.nameBox);
    limitToColumn(nameBox, config_.table.nameField);
    form()->addBox(config_.table.nameField, nameBox);
    form()->watch(nameBox);
    Form::place(nameRow_, row, 0, config_.nameLabel, nameBox);
    nameRow_->setColumnStretch(1, 1);

    Command4 = addButton(QStringLiteral("Command4"), config_.conferma);
    Command6 = addButton(QStringLiteral("Command6"), config_.uscita);
    connect(Command4, &QPushButton::clicked, this, &MasterEntryWindow::salva);
    connect(Command6, &QPushButton::clicked, this, &MasterEntryWindow::esci);

    addCheck(RecordCheck{nameBox, [this] { return isBlank(nameBox); }, config_.nameMissing, Msg::Critical, {}});
}

void MasterEntryWindow::prepare(const OpenRequest&)
{
    if (prepared_ || !session().dati()) return;
    prepared_ = true;
    // Only a proposal for display: salva() keeps the number insert() returns, which can differ. If
    // the read fails, proposed_ stays 0.
    attempt([this] { proposed_ = records().nextKey(); }, Msg::Critical);
    if (keyBox) keyBox->setText(QString::number(proposed_));
    // Emptying must come before presetNew(), or it would wipe the window's presets.
    clearFields();
    presetNew();
}

void MasterEntryWindow::salva()
{
    if (!runChecks()) return;
    QVariantMap values = rowValues();
    values.insert(config_.table.nameField, nameBox->text());
    if (!attempt([&] { saved_ = records().insert(values); }, Msg::Critical)) return;
    // Must come before close(), which asks about unsaved changes in watched boxes, the name among
    // them.
    form()->markSaved();
    WindowRegistry& windows = registry();
    const QString list = config_.listWindow;
    close();
    windows.open(list);
}

void MasterEntryWindow::esci()
{
    WindowRegistry& windows = registry();
    const QString list = config_.listWindow;
    const bool reopen = config_.reopenListOnExit;
    close();
    if (reopen) windows.open(list);
}

// --- Record editor ------------------------------------------------------------

MasterEditorWindow::MasterEditorWindow(Session& session, WindowRegistry& registry, Config config)
    : MasterPairWindow(session, registry, config.name, config.caption, config.table), config_(std::move(config))
{
    keyBox = Form::shownBox(this, config_.keyBox);
    keyBox->setAlignment(Qt::AlignCenter);
    nameBox = Form::lineBox(this, config_.nameBox, config_.nameLength);
    limitToColumn(nameBox, config_.table.nameField);
    form()->addBox(config_.table.nameField, nameBox);
    form()->watch(nameBox);
    Form::place(nameRow_, 0, 0, config_.keyLabel, keyBox);
    Form::place(nameRow_, 0, 2, config_.nameLabel, nameBox);
    nameRow_->setColumnStretch(3, 1);

    Command4 = addButton(QStringLiteral("Command4"), config_.conferma);
    Command3 = addButton(QStringLiteral("Command3"), config_.elimina);
    Command6 = addButton(QStringLiteral("Command6"), config_.uscita);
    // salva() and esci() are virtual, and a connection through a member pointer reaches the
    // override, so a derived window must not connect these buttons again. elimina() is not
    // virtual; it varies through remove() and azzera().
    connect(Command4, &QPushButton::clicked, this, &MasterEditorWindow::salva);
    connect(Command3, &QPushButton::clicked, this, &MasterEditorWindow::elimina);
    connect(Command6, &QPushButton::clicked, this, &MasterEditorWindow::esci);
}

RecordCheck MasterEditorWindow::nameCheck()
{
    // Returned, not added: the constructor leaves it out, so each window passes it to addCheck()
    // at the place it wants in its own order.
    return RecordCheck{nameBox, [this] { return nameBox->text().isEmpty(); }, config_.nameMissing, Msg::Critical, {}};
}

void MasterEditorWindow::prepare(const OpenRequest& request)
{
    if (!session().dati()) return;
    const qint64 asked = request.values.value(config_.codeValue).toLongLong();
    // With followOpener, a window holding record 5 ignores a request for 5 but loads 9, replacing
    // what its boxes show. A request without the value reads as 0, a new record.
    if (loaded_ && (!config_.followOpener || asked == code_)) return;
    loaded_ = true;
    load(asked);
}

void MasterEditorWindow::load(qint64 code)
{
    code_ = code;
    saved_.reset();
    keyBox->setText(QString::number(code_));
    clearFields();
    nameBox->clear();
    std::optional<QVariantMap> row;
    // Numbers of 0 or below are never looked up; they leave `row` empty, and known_ false marks
    // the record as new for store().
    if (code_ > 0) attempt([&] { row = readRow(code_); }, Msg::Critical);
    known_ = row.has_value();
    if (row) {
        nameBox->setText(row->value(config_.table.nameField.toLower()).toString());
        showRow(*row);
    }
    // Called last, and for new records too, so the window's extras can rely on code_, known_ and
    // the boxes being set.
    rowLoaded(row);
}

std::optional<QVariantMap> MasterEditorWindow::readRow(qint64 code)
{
    return records().read(code);
}

MasterRecords::Deletion MasterEditorWindow::remove(qint64 code)
{
    return records().remove(code);
}

qint64 MasterEditorWindow::store(qint64 code, bool known, const QVariantMap& values)
{
    return records().store(code, known, values);
}

bool MasterEditorWindow::scrivi()
{
    QVariantMap values = rowValues();
    const QVariantMap held = heldValues();
    // Later inserts replace earlier ones: if a box gives a column 5 and heldValues() gives the
    // same column 10, 10 is written. The name goes in last and wins over both.
    for (auto it = held.cbegin(); it != held.cend(); ++it) values.insert(it.key(), it.value());
    values.insert(config_.table.nameField, nameBox->text());
    if (!attempt([&] { saved_ = store(code_, known_, values); }, Msg::Critical)) return false;
    // A new record takes the number store() returned: opened as 0 and stored as 12, it is then
    // code 12 and known, so another scrivi() rewrites row 12 and adds no second one.
    code_ = *saved_;
    known_ = true;
    form()->markSaved();
    reloadList();
    return true;
}

void MasterEditorWindow::salva()
{
    if (!runChecks() || !scrivi()) return;
    close();
}

void MasterEditorWindow::reloadList() const
{
    if (config_.listWindow.isEmpty()) return;
    // find() gives nothing when the list is not open, and then there is nothing to refresh.
    if (FormWindow* list = registry().find(config_.listWindow)) list->reload();
}

void MasterEditorWindow::esci()
{
    WindowRegistry& windows = registry();
    const QString list = config_.exitShowsList ? config_.listWindow : QString();
    close();
    if (!list.isEmpty()) windows.open(list);
}

void MasterEditorWindow::elimina()
{
    if (config_.keptRows.contains(code_)) return;
    if (mostra_msg(config_.deleteQuestion, Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes) return;
    MasterRecords::Deletion done = MasterRecords::Deletion::Missing;
    // A record with code 0 skips remove(), so `done` stays Missing and the refusal message below
    // covers it as well as a row in use.
    if (code_ > 0 && !attempt([&] { done = remove(code_); }, Msg::Critical)) return;
    if (done != MasterRecords::Deletion::Deleted) {
        // Refused: the record is still there, and so is what the window shows.
        mostra_msg(config_.refusedMessage, config_.refusedStyle);
        return;
    }
    known_ = false;   // a save from here writes the record again under its number
    azzera();
    nameBox->clear();
    // Comes after the emptying, so that the cleared boxes do not count as unsaved changes when the
    // window closes.
    form()->markSaved();
    if (config_.closeAfterDelete) close();
    reloadList();
}
