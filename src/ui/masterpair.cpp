#include "ui/masterpair.h"

#include "core/currency.h"
#include "db/database.h"
#include "db/query.h"
#include "db/schema.h"
#include "shell/session.h"
#include "ui/entrymanners.h"
#include "ui/registry.h"
#include "ui/values.h"
#include "shell/settings.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

// --- Fields ---------------------------------------------------------------

RecordField textField(QLineEdit* box, const QString& column)
{
    return RecordField{column, box, [box](const QVariant& v) { box->setText(v.toString()); },
                       [box]() -> std::optional<QVariant> { return box->text(); }, [box] { box->clear(); }};
}

RecordField memoField(QPlainTextEdit* box, const QString& column)
{
    return RecordField{column, box, [box](const QVariant& v) { box->setPlainText(v.toString()); },
                       [box]() -> std::optional<QVariant> { return box->toPlainText(); }, [box] { box->clear(); }};
}

RecordField wholeField(QLineEdit* box, const QString& column, const QString& whenEmpty, int bits)
{
    return RecordField{column, box,
                       [box, whenEmpty](const QVariant& v) {
                           box->setText(v.isNull() ? whenEmpty : QString::number(v.toLongLong()));
                       },
                       [box, bits]() -> std::optional<QVariant> { return QVariant(leadingWhole(box->text(), bits)); },
                       [box] { box->clear(); }};
}

RecordField moneyField(QLineEdit* box, const QString& column)
{
    return RecordField{column, box,
                       [box](const QVariant& v) {
                           const Currency c = currencyFromVariant(v);
                           box->setText(c.isZero() ? QStringLiteral("0") : c.format(u"#,###,##0.00##"));
                       },
                       [box]() -> std::optional<QVariant> {
                           const auto c = Currency::parse(box->text().trimmed());
                           return QVariant(qlonglong(c ? c->units() : 0));
                       },
                       [box] { box->setText(QStringLiteral("0")); }};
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
                               if (keepWhenEmpty) return std::nullopt;
                               return QVariant(QMetaType::fromType<QDate>());
                           }
                           const auto d = typedDate(box->text(), today);
                           return d ? QVariant(*d) : QVariant(QMetaType::fromType<QDate>());
                       },
                       [box] { box->clear(); }};
}

RecordField choiceField(QComboBox* box, const QString& column)
{
    return RecordField{column, box,
                       [box](const QVariant& v) {
                           const int i = v.isNull() || v.toLongLong() == 0 ? -1 : box->findData(v.toLongLong());
                           box->setCurrentIndex(i);
                       },
                       [box]() -> std::optional<QVariant> {
                           return QVariant(box->currentIndex() < 0 ? 0 : box->currentData().toLongLong());
                       },
                       [box] { box->setCurrentIndex(-1); }};
}

RecordField choiceTextField(QComboBox* box, const QString& column)
{
    return RecordField{column, box, [box](const QVariant& v) { box->setEditText(v.toString()); },
                       [box]() -> std::optional<QVariant> { return box->currentText(); },
                       [box] {
                           box->setCurrentIndex(-1);
                           box->setEditText(QString());
                       }};
}

void fillChoices(QComboBox* box, const QList<MasterItem>& items)
{
    box->clear();
    for (const MasterItem& i : items) box->addItem(i.name, i.key.toLongLong());
    box->setCurrentIndex(-1);
}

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
    return !isBlank(box) && !typedDate(box->text(), today);
}

bool holdsBadMoney(const QLineEdit* box)
{
    return !isBlank(box) && !Currency::parse(box->text().trimmed());
}

// --- Shared base ----------------------------------------------------------

namespace {

// Brings the tab pages that hold `w` to the front.
void bringForward(QWidget* w)
{
    for (QWidget* page = w; page; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr) tabs->setCurrentWidget(page);
    }
}

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

MasterPairWindow::MasterPairWindow(Session& session, WindowRegistry& registry, const QString& name,
                                   const QString& caption, MasterTable table)
    : FormWindow(session, registry, name), table_(std::move(table))
{
    setWindowTitle(caption);
    nameRow_ = new QGridLayout;
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow_);
    layout->addWidget(body_, 1);
    layout->addLayout(buttons_);
}

void MasterPairWindow::limitToColumn(QLineEdit* box, const QString& column) const
{
    const Table* t = session().schema.table(table_.table);
    const Column* c = t ? t->column(column) : nullptr;
    if (c && c->type == ColumnType::Text && c->size > 0 && box->maxLength() > c->size) box->setMaxLength(c->size);
}

void MasterPairWindow::place(QGridLayout* grid, int row, int column, const QString& label, QWidget* box, int span)
{
    auto* l = new QLabel(label, box->parentWidget());
    l->setBuddy(box);
    grid->addWidget(l, row, column);
    grid->addWidget(box, row, column + 1, 1, span);
}

void MasterPairWindow::setEntryChain(const QList<QWidget*>& chain)
{
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QWidget* w = chain.at(i);
        EntryManners::setOwnEnter(w);
        w->installEventFilter(this);
        if (i + 1 < chain.size())
            enterNext_.insert(w, chain.at(i + 1));
        else if (qobject_cast<QAbstractButton*>(w))
            enterNext_.insert(w, nullptr);   // clicked by Enter
    }
}

bool MasterPairWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!isEnter(event)) return FormWindow::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    const auto it = enterNext_.constFind(w);
    if (it == enterNext_.cend()) return false;
    if (QWidget* next = it.value()) {
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view()->isVisible()) return false;
        bringForward(next);
        next->setFocus();
    } else {
        static_cast<QAbstractButton*>(w)->click();
    }
    return true;
}

void MasterPairWindow::addField(RecordField field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field.box)) limitToColumn(line, field.column);
    fields_.append(std::move(field));
}

void MasterPairWindow::addCheck(RecordCheck check)
{
    checks_.append(std::move(check));
}

bool MasterPairWindow::runChecks()
{
    for (const RecordCheck& c : checks_) {
        if (!c.fails()) continue;
        mostra_msg(c.message, c.style);
        if (c.onFail)
            c.onFail();
        else if (c.box)
            c.box->setFocus();
        return false;
    }
    return true;
}

void MasterPairWindow::clearFields()
{
    for (const RecordField& f : fields_) f.clear();
}

void MasterPairWindow::showRow(const QVariantMap& row)
{
    for (const RecordField& f : fields_) f.show(row.value(f.column.toLower()));
}

QVariantMap MasterPairWindow::rowValues() const
{
    QVariantMap values;
    for (const RecordField& f : fields_)
        if (const auto v = f.value()) values.insert(f.column, *v);
    return values;
}

MasterRecords MasterPairWindow::records() const
{
    return MasterRecords(*session().dati(), session().schema, table_);
}

QPushButton* MasterPairWindow::addButton(const QString& name, const RecordButton& button, QWidget* before)
{
    auto* b = new QPushButton(button.caption, this);
    b->setObjectName(name);
    b->setToolTip(button.toolTip);
    const int at = before ? buttons_->indexOf(before) : -1;
    if (at >= 0)
        buttons_->insertWidget(at, b);
    else
        buttons_->addWidget(b);
    return b;
}

void MasterPairWindow::showError(const DbError& e)
{
    mostra_msg(e.fullText(), Msg::Critical, QStringLiteral("Error!"));
}

// --- List window ------------------------------------------------------------

MasterListWindow::MasterListWindow(Session& session, WindowRegistry& registry, Config config)
    : MasterPairWindow(session, registry, config.name, config.caption, config.table), config_(std::move(config))
{
    DBCombo1 = new QComboBox(this);
    DBCombo1->setObjectName(QStringLiteral("DBCombo1"));
    DBCombo1->setEditable(true);
    DBCombo1->setInsertPolicy(QComboBox::NoInsert);
    if (DBCombo1->lineEdit()) limitToColumn(DBCombo1->lineEdit(), config_.table.nameField);
    nameRow_->addWidget(new QLabel(config_.comboLabel, this), 0, 0);
    nameRow_->addWidget(DBCombo1, 0, 1);
    nameRow_->setColumnStretch(1, 1);

    Command1 = addButton(QStringLiteral("Command1"), config_.nuovo);
    Command3 = addButton(QStringLiteral("Command3"), config_.elimina);
    Command4 = addButton(QStringLiteral("Command4"), config_.conferma);
    Command6 = addButton(QStringLiteral("Command6"), config_.uscita);

    connect(DBCombo1, &QComboBox::activated, this, &MasterListWindow::choose);
    connect(Command1, &QPushButton::clicked, this, &MasterListWindow::nuovo);
    connect(Command3, &QPushButton::clicked, this, &MasterListWindow::elimina);
    connect(Command4, &QPushButton::clicked, this, &MasterListWindow::salva);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);

    addCheck(RecordCheck{DBCombo1, [this] { return DBCombo1->currentText().trimmed().isEmpty(); },
                         config_.nameMissing, Msg::Critical, {}});
}

void MasterListWindow::prepare(const OpenRequest&)
{
    if (loaded_ || !session().dati()) return;
    loaded_ = true;
    restart();
}

void MasterListWindow::loadList()
{
    try {
        fillChoices(DBCombo1, records().list());
    } catch (const DbError& e) {
        showError(e);
    }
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
    clearFields();
    chosen_.reset();
    if (index < 0 || index >= DBCombo1->count()) return;
    const QVariant key = DBCombo1->itemData(index);
    try {
        const auto row = records().read(key);
        if (!row) return;
        chosen_ = key;
        DBCombo1->setEditText(row->value(config_.table.nameField.toLower()).toString());
        showRow(*row);
        rowShown(*row);
    } catch (const DbError& e) {
        showError(e);
    }
}

void MasterListWindow::salva()
{
    if (!runChecks()) return;
    if (!chosen_) return;   // only the row chosen here is ever rewritten
    QVariantMap values = rowValues();
    values.insert(config_.table.nameField, DBCombo1->currentText());
    try {
        records().update(*chosen_, values);
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    restart();
}

void MasterListWindow::elimina()
{
    if (!chosen_) return;
    const QVariant key = *chosen_;
    if (const auto fixed = config_.fixedRows.constFind(key.toLongLong()); fixed != config_.fixedRows.cend()) {
        mostra_msg(fixed.value(), Msg::Critical);
        return;
    }
    if (mostra_msg(config_.deleteQuestion, Msg::YesNo) != Msg::AnswerYes) return;
    MasterRecords::Deletion done;
    try {
        done = records().remove(key);
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    if (done == MasterRecords::Deletion::InUse) mostra_msg(config_.inUseMessage, config_.inUseStyle);
    restart();
    if (done == MasterRecords::Deletion::Deleted && config_.closeAfterDelete) close();
}

void MasterListWindow::nuovo()
{
    WindowRegistry& windows = registry();
    const QString entry = config_.entryWindow;
    close();
    windows.open(entry);
}

// --- Entry window -----------------------------------------------------------

MasterEntryWindow::MasterEntryWindow(Session& session, WindowRegistry& registry, Config config)
    : MasterPairWindow(session, registry, config.name, config.caption, config.table), config_(std::move(config))
{
    int row = 0;
    if (!config_.keyBox.isEmpty()) {
        keyBox = new QLineEdit(this);
        keyBox->setObjectName(config_.keyBox);
        keyBox->setReadOnly(true);
        keyBox->setFocusPolicy(Qt::NoFocus);
        nameRow_->addWidget(new QLabel(config_.keyLabel, this), row, 0);
        nameRow_->addWidget(keyBox, row++, 1);
    }
    nameBox = new QLineEdit(this);
    nameBox->setObjectName(config_.nameBox);
    limitToColumn(nameBox, config_.table.nameField);
    nameRow_->addWidget(new QLabel(config_.nameLabel, this), row, 0);
    nameRow_->addWidget(nameBox, row, 1);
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
    try {
        proposed_ = records().nextKey();
    } catch (const DbError& e) {
        showError(e);
    }
    if (keyBox) keyBox->setText(QString::number(proposed_));
    clearFields();
    presetNew();
}

void MasterEntryWindow::salva()
{
    if (!runChecks()) return;
    QVariantMap values = rowValues();
    values.insert(config_.table.nameField, nameBox->text());
    try {
        saved_ = records().insert(values);
    } catch (const DbError& e) {
        showError(e);
        return;
    }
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
    keyBox = new QLineEdit(this);
    keyBox->setObjectName(config_.keyBox);
    keyBox->setReadOnly(true);
    keyBox->setFocusPolicy(Qt::NoFocus);
    keyBox->setAlignment(Qt::AlignCenter);
    nameBox = new QLineEdit(this);
    nameBox->setObjectName(config_.nameBox);
    if (config_.nameLength > 0) nameBox->setMaxLength(config_.nameLength);
    limitToColumn(nameBox, config_.table.nameField);
    nameRow_->addWidget(new QLabel(config_.keyLabel, this), 0, 0);
    nameRow_->addWidget(keyBox, 0, 1);
    nameRow_->addWidget(new QLabel(config_.nameLabel, this), 0, 2);
    nameRow_->addWidget(nameBox, 0, 3);
    nameRow_->setColumnStretch(3, 1);

    Command4 = addButton(QStringLiteral("Command4"), config_.conferma);
    Command3 = addButton(QStringLiteral("Command3"), config_.elimina);
    Command6 = addButton(QStringLiteral("Command6"), config_.uscita);
    connect(Command4, &QPushButton::clicked, this, &MasterEditorWindow::salva);
    connect(Command3, &QPushButton::clicked, this, &MasterEditorWindow::elimina);
    connect(Command6, &QPushButton::clicked, this, &MasterEditorWindow::esci);
}

RecordCheck MasterEditorWindow::nameCheck()
{
    return RecordCheck{nameBox, [this] { return nameBox->text().isEmpty(); }, config_.nameMissing, Msg::Critical, {}};
}

void MasterEditorWindow::prepare(const OpenRequest& request)
{
    if (!session().dati()) return;
    const qint64 asked = request.values.value(config_.codeValue).toLongLong();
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
    try {
        if (code_ > 0) row = records().read(code_);
    } catch (const DbError& e) {
        showError(e);
    }
    known_ = row.has_value();
    if (row) {
        nameBox->setText(row->value(config_.table.nameField.toLower()).toString());
        showRow(*row);
    }
    rowLoaded(row);
}

qint64 MasterEditorWindow::store(qint64 code, bool known, const QVariantMap& values)
{
    return records().store(code, known, values);
}

bool MasterEditorWindow::scrivi()
{
    QVariantMap values = rowValues();
    const QVariantMap held = heldValues();
    for (auto it = held.cbegin(); it != held.cend(); ++it) values.insert(it.key(), it.value());
    values.insert(config_.table.nameField, nameBox->text());
    try {
        saved_ = store(code_, known_, values);
    } catch (const DbError& e) {
        showError(e);
        return false;
    }
    code_ = *saved_;
    known_ = true;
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
    if (mostra_msg(config_.deleteQuestion, Msg::YesNo) != Msg::AnswerYes) return;
    MasterRecords::Deletion done = MasterRecords::Deletion::Missing;
    try {
        if (code_ > 0) done = records().remove(code_);
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    if (done != MasterRecords::Deletion::Deleted) {
        // Refused: the record is still there, and so is what the window shows.
        mostra_msg(config_.refusedMessage, config_.refusedStyle);
        return;
    }
    known_ = false;   // a save from here writes the record again under its number
    azzera();
    nameBox->clear();
    if (config_.closeAfterDelete) close();
    reloadList();
}
