/*
 * Shows a table as a list that can be searched, sorted and filtered by state, and opens or deletes
 * the row chosen in it; a small entry dialog asks which state to list first. The dialog passes its
 * answer as "filtro_stato" in an OpenRequest, and prepare() of the list turns it into the first
 * condition. Searches, heading clicks and the state switch change the shared condition_, values_,
 * order_ and descending_, then call requery(), which builds the SELECT from them. The choice lives
 * in selected_, selectedKey_ and selectedName_, filled by selectRow() and read by the methods that
 * open or delete.
 */
#include "ui/recordlist.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "db/schema.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are tested.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A list sorted by a text column is in alphabetical order whatever the case.
QString listOrder(const Schema& schema, const QString& table, const QString& field)
{
    // A table or column the schema does not know leaves c null, and the field is then sorted by
    // its plain name, as numbers and dates are.
    const Table* t = schema.table(table);
    const Column* c = t ? t->column(field) : nullptr;
    return c && (c->type == ColumnType::Text || c->type == ColumnType::Memo) ? caseless(field) : field;
}

} // namespace

// Opens the editor on a new record whose number is already worked out, closing the window the
// request came from. Without a database nothing happens.
void openNewRecord(FormWindow& from, const MasterTable& table, const QString& editor, const QString& codeValue)
{
    if (!from.session().dati()) return;
    qint64 next = 0;
    try {
        // The number is read before anything closes: if the database fails here, the message
        // appears and the calling window stays open.
        next = MasterRecords(*from.session().dati(), from.session().schema, table).nextKey();
    } catch (const DbError& e) {
        from.showDbError(e, Msg::Critical);
        return;
    }
    OpenRequest r;
    r.values.insert(codeValue, next);
    from.close();
    from.registry().open(editor, r);
}

// Any state other than 'A' and 'S', including the blank that stands for no filter, gets the
// caption for all rows.
QString stateCaption(QChar state)
{
    if (state == u'A') return QStringLiteral("           A T T I V I");
    if (state == u'S') return QStringLiteral("           S O S P E S I ");
    return QStringLiteral("           T U T T I ");
}

// --- List ---------------------------------------------------------------------

RecordListWindow::RecordListWindow(Session& session, WindowRegistry& registry, Config config)
    : FormWindow(session, registry, config.name), config_(std::move(config))
{
    // The base class is initialised before config_, so config.name is read before config is moved
    // from.
    setWindowTitle(config_.caption);
    auto* searches = new QGridLayout;
    int column = 0;
    for (const Search& s : config_.searches) {
        QLineEdit* box = makeSearchBox(this, s.box, this);
        searches->addWidget(new QLabel(s.label, this), 0, column);
        searches->addWidget(box, 1, column++);
        // boxes_ keeps the order of config_.searches: eventFilter() finds a box's Search by its
        // index here, so every search must add exactly one box.
        boxes_.append(box);
        // textEdited fires for the user's typing but not for setText(), so putting emptyText into
        // the box below does not start the search a second time.
        if (s.onChange || s.build || s.clearsChoice)
            connect(box, &QLineEdit::textEdited, this, [this, s, box](const QString& typed) {
                QString t = typed;
                // An emptied box falls back to its emptyText, and the search then runs on that
                // text instead of on an empty one.
                if (t.isEmpty() && !s.emptyText.isEmpty()) {
                    box->setText(s.emptyText);
                    t = s.emptyText;
                }
                // The choice is dropped before the new rows arrive, so the buttons cannot act on a
                // row picked before this typing.
                if (s.clearsChoice) {
                    selected_.reset();
                    selectedKey_.reset();
                    selectedName_.clear();
                }
                // A search with its own build ignores the rule, so an empty SearchRule is enough
                // here; build also wins when onChange is set.
                if (s.build)
                    search(s, SearchRule(), t);
                else if (s.onChange)
                    search(s, *s.onChange, t);
            });
    }
    deslisw = new QLineEdit(this);
    deslisw->setObjectName(QStringLiteral("deslisw"));
    deslisw->setReadOnly(true);
    deslisw->setFocusPolicy(Qt::NoFocus);
    deslisw->setStyleSheet(QStringLiteral("color: #ff0000; font-weight: bold; background-color: #90ee90;"));
    auto* state = new QHBoxLayout;
    state->addWidget(new QLabel(config_.stateLabel, this));
    state->addWidget(deslisw, 1);

    model_ = new ListModel(this);
    showFailures(model_, Msg::Critical);
    flex1 = makeListGrid(this, QStringLiteral("flex1"), config_.selectorTwips, model_, this);
    connect(flex1, &QTableView::clicked, this, [this](const QModelIndex& i) { selectRow(i.row()); });
    connect(flex1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (!config_.openOnDoubleClick) return;
        selectRow(i.row());
        visualizza();
    });
    connect(flex1->horizontalHeader(), &QHeaderView::sectionClicked, this, &RecordListWindow::sortBy);

    buttons_ = new QHBoxLayout;
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons_->addWidget(b);
        return b;
    };
    Command1 = button("Command1", QStringLiteral("Cambia"));
    command2 = button("command2", QStringLiteral("Nuovo"));
    Command4 = button("Command4", QStringLiteral("Visualizza/Modifica"));
    Command6 = button("Command6", QStringLiteral("Elimina"));
    buttons_->addStretch();
    Cmdesc = button("Cmdesc", QStringLiteral("Uscita"));
    Cmdesc->setToolTip(QStringLiteral("Uscita programma"));
    Command1->setVisible(config_.stateSwitch);
    // Enter on this button is handled in eventFilter(), which can close the list as it opens the
    // editor; a mouse click goes straight to visualizza().
    Command4->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &RecordListWindow::cambia);
    connect(command2, &QPushButton::clicked, this, &RecordListWindow::nuovo);
    connect(Command4, &QPushButton::clicked, this, &RecordListWindow::visualizza);
    connect(Command6, &QPushButton::clicked, this, &RecordListWindow::elimina);
    connect(Cmdesc, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    if (!config_.heading.isEmpty()) {
        Label1 = new QLabel(config_.heading, this);
        Label1->setObjectName(QStringLiteral("Label1"));
        QFont big = Label1->font();
        big.setPointSize(big.pointSize() + 4);
        big.setBold(true);
        Label1->setFont(big);
        layout->addWidget(Label1, 0, Qt::AlignHCenter);
    }
    layout->addLayout(searches);
    layout->addLayout(state);
    layout->addWidget(flex1, 1);
    layout->addLayout(buttons_);
    resize(900, 520);
    // The button is looked up by object name, so this must come after the buttons are created and
    // named. Those added later with addButton() are not found here.
    if (!config_.escapeButton.isEmpty()) setCancelButton(findChild<QPushButton*>(config_.escapeButton));
    columns_ = config_.columns;
    // Without explicit key fields the table's own key is used. From here on the list is never
    // empty, which the calls to keyFields().first() rely on.
    if (config_.keyFields.isEmpty()) config_.keyFields = QStringList{config_.table.keyField};
}

const QStringList& RecordListWindow::keyFields() const
{
    return config_.keyFields;
}

// The button goes right after Command6, so the last one added stands nearest to it: adding A and
// then B gives Elimina, B, A.
QPushButton* RecordListWindow::addButton(const QString& name, const QString& caption, const QString& toolTip)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setToolTip(toolTip);
    buttons_->insertWidget(buttons_->indexOf(Command6) + 1, b);
    return b;
}

QLineEdit* RecordListWindow::searchBox(const QString& name) const
{
    for (QLineEdit* box : boxes_)
        if (box->objectName() == name) return box;
    return nullptr;
}

// Loads the list the first time only. With no database loaded_ stays false, so a later call can
// still do the loading; once it is set, a further request changes nothing.
void RecordListWindow::prepare(const OpenRequest& request)
{
    if (loaded_ || !session().dati()) return;
    loaded_ = true;
    const QString state = request.values.value(QStringLiteral("filtro_stato")).toString();
    // Only "A" and "S" are taken as filters; a blank, a missing value or any other text lists
    // every state.
    state_ = state == u"A" || state == u"S" ? state.at(0) : QChar(u' ');
    condition_ = config_.firstCondition;
    values_.clear();
    if (state_ != u' ' && !config_.stateField.isEmpty()) {
        const QString byState = config_.stateField + QStringLiteral(" = :state");
        // The brackets keep a first condition that contains OR whole: "a OR b" becomes "(a OR b)
        // AND " followed by the state test.
        condition_ = condition_.isEmpty() ? byState : QStringLiteral("(%1) AND %2").arg(condition_, byState);
        values_.insert(QStringLiteral("state"), QString(state_));
    }
    order_ = listOrder(session().schema, config_.table.table, config_.table.nameField);
    descending_ = false;
    requery();
    deslisw->setText(stateCaption(state_));
}

// Rebuilds the whole SELECT from the current columns, conditions and order and gives it to the
// grid. It does not touch the choice, so a row chosen earlier may no longer be among those listed.
void RecordListWindow::requery()
{
    QStringList fields;
    for (const Column& c : columns_) fields.append(c.field);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(fields.join(QStringLiteral(", ")), config_.table.table);
    // The scope applies on top of whatever search or state filter is active, which is why it is
    // kept apart from condition_ and added at every query.
    const SearchCondition fixed = scope();
    QStringList conditions;
    if (!fixed.condition.isEmpty()) conditions.append(QStringLiteral("(%1)").arg(fixed.condition));
    if (!condition_.isEmpty()) conditions.append(QStringLiteral("(%1)").arg(condition_));
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The key fields come last in the order so that rows with the same sort value, such as two
    // equal names, keep a definite sequence.
    sql += QStringLiteral(" ORDER BY %1 %2, %3")
               .arg(order_, descending_ ? QStringLiteral("DESC") : QStringLiteral("ASC"), keyFields().join(QStringLiteral(", ")));
    QVariantMap values = values_;
    // Scope values are inserted last and replace any of the same name, so a placeholder in the
    // scope must not reuse one of condition_, such as "state".
    for (auto it = fixed.values.cbegin(); it != fixed.values.cend(); ++it) values.insert(it.key(), it.value());
    try {
        model_->setQuery(*session().dati(), sql, values, config_.page);
    } catch (const DbError& e) {
        showDbError(e, Msg::Critical);
        return;
    }
    for (int i = 0; i < columns_.size(); ++i) model_->setHeaderData(i, Qt::Horizontal, columns_[i].heading);
    vedo();
}

// Does nothing until prepare() has loaded the list, since order_ is not set before then.
void RecordListWindow::reload()
{
    if (loaded_) requery();
}

// Applies the configured widths again after each successful query. A column with no positive width
// is left as the grid has it.
void RecordListWindow::vedo()
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].twips > 0) setListColumnWidth(flex1, i, columns_[i].twips);
}

// Replaces the current condition, values and order with those of this search; conditions from two
// boxes are not combined. The order starts ascending again.
void RecordListWindow::search(const Search& box, const SearchRule& rule, const QString& typed)
{
    // The switch to the other columns must come before requery(), which reads columns_ for the
    // SELECT and the headings. It lasts beyond this search, as sorting and later searches go on
    // using columns_.
    if (box.otherColumns && !config_.otherColumns.isEmpty()) columns_ = config_.otherColumns;
    const SearchCondition c = box.build ? box.build(typed) : searchCondition(rule, typed);
    condition_ = c.condition;
    values_ = c.values;
    order_ = c.orderBy;
    descending_ = false;
    requery();
}

void RecordListWindow::sortBy(int section)
{
    if (section < 0 || section >= columns_.size()) return;
    const QString field = columns_[section].field;
    // Headings of columns not named in sortable do nothing, and leave the direction as it was.
    if (!config_.sortable.contains(field)) return;
    // Each click on a heading turns the list's direction, whichever column was sorted before.
    descending_ = !descending_;
    // The list opens ascending, so the first heading click sorts descending, and a second click,
    // even on another column, sorts ascending.
    order_ = listOrder(session().schema, config_.table.table, field);
    requery();
}

void RecordListWindow::cambia()
{
    // From all or from suspended the list goes to active, from active to suspended; this button
    // does not lead back to all. The sort order and direction are kept.
    state_ = state_ == u'A' ? QChar(u'S') : QChar(u'A');
    condition_ = config_.stateField + QStringLiteral(" = :state");
    values_ = {{QStringLiteral("state"), QString(state_)}};
    deslisw->setText(stateCaption(state_));
    requery();
}

int RecordListWindow::rowCount() const
{
    return fetchedRows(model_);
}

QVariant RecordListWindow::cell(int row, const QString& field) const
{
    return cellOf(model_, row, field);
}

// Makes a grid row the choice. selected_ (the first key field), selectedKey_ (all of them) and
// selectedName_ are set and cleared together, and callers that test only selected_ rely on that to
// read the key.
void RecordListWindow::selectRow(int row)
{
    QVariantMap key;
    for (const QString& field : keyFields()) {
        const QVariant v = cell(row, field);
        if (!v.isValid() || v.isNull()) return;   // no row there: the choice stays
        key.insert(field, v);
    }
    const qint64 own = key.value(keyFields().first()).toLongLong();
    // With two key fields, a row whose first one is 0 clears the choice, while 7 is accepted. In a
    // list with a single key field, 0 is a value like any other.
    if (keyFields().size() > 1 && own == 0) {
        // A row without the list's own value (an account row in a list of sub-accounts) is no choice.
        selected_.reset();
        selectedKey_.reset();
        selectedName_.clear();
        return;
    }
    selected_ = own;
    selectedKey_ = key;
    selectedName_ = cell(row, config_.table.nameField).toString();
}

// The old choice is cleared first because selectRow() keeps it when the row has no key; otherwise
// a stale row could pass for the current one.
void RecordListWindow::takeCurrent()
{
    selected_.reset();
    selectedKey_.reset();
    selectedName_.clear();
    const QModelIndex current = flex1->currentIndex();
    if (current.isValid()) selectRow(current.row());
}

// Tells whether a row with this key still meets the scope and the condition in force. For two key
// fields the test begins "a = :list_key0 AND b = :list_key1". The key must not be empty, which
// selectRow() ensures by filling in every key field.
bool RecordListWindow::listed(const QVariantMap& key) const
{
    // Asked of the database: the grid may not have read every page.
    QStringList conditions;
    QVariantMap values = values_;
    int n = 0;
    for (auto it = key.cbegin(); it != key.cend(); ++it, ++n) {
        // The numbered placeholder names keep the key's values from colliding with those already
        // in values_.
        conditions.append(QStringLiteral("%1 = :list_key%2").arg(it.key()).arg(n));
        values.insert(QStringLiteral("list_key%1").arg(n), it.value());
    }
    const SearchCondition fixed = scope();
    if (!fixed.condition.isEmpty()) conditions.append(QStringLiteral("(%1)").arg(fixed.condition));
    for (auto it = fixed.values.cbegin(); it != fixed.values.cend(); ++it) values.insert(it.key(), it.value());
    if (!condition_.isEmpty()) conditions.append(QStringLiteral("(%1)").arg(condition_));
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(config_.table.table, conditions.join(QStringLiteral(" AND ")));
    return scalar(*session().dati(), sql, values).isValid();
}

// Either the number is worked out now and the list closes, or the editor opens with 0 in place of
// a number and the list stays open behind it.
void RecordListWindow::nuovo()
{
    if (!config_.newNumberedAtSave) {
        openNewRecord(*this, config_.table, editorName(), config_.codeValue);
        return;
    }
    OpenRequest r;
    if (!config_.codeValue.isEmpty()) r.values.insert(config_.codeValue, 0);
    registry().open(editorName(), r);
}

void RecordListWindow::visualizza()
{
    // With takeCurrentRow the grid's current row decides, whatever was clicked before; without it
    // the last choice stands.
    if (config_.takeCurrentRow) takeCurrent();
    if (!selected_) {
        mostra_msg(config_.noSelection, Msg::Critical);
        return;
    }
    OpenRequest r;
    if (!config_.codeValue.isEmpty()) r.values.insert(config_.codeValue, *selected_);
    // The row's key by field name too (an editor of rows with several key fields reads them so).
    for (auto it = selectedKey_->cbegin(); it != selectedKey_->cend(); ++it) r.values.insert(it.key(), it.value());
    registry().open(editorName(), r);
}

// Opens another window on the chosen row, passing its code and name. It uses the choice as it
// stands and, unlike visualizza(), does not look at the current row.
void RecordListWindow::openOnChosen(const QString& window, const QString& nameValue, const QString& noSelection,
                                    int nameWidth)
{
    if (!selected_) {
        mostra_msg(noSelection, Msg::Critical);
        return;
    }
    OpenRequest r;
    r.values.insert(config_.codeValue, *selected_);
    // A positive nameWidth passes the name through fixedText(); 0 or less passes it as it was read
    // from the grid.
    r.values.insert(nameValue, nameWidth > 0 ? fixedText(selectedName_, nameWidth) : selectedName_);
    registry().open(window, r);
}

// Returns nothing when the record is deleted and the message to show when it is not; database
// errors are left to the caller's handler.
std::optional<QString> RecordListWindow::removeRecord(qint64 code)
{
    const auto done = MasterRecords(*session().dati(), session().schema, config_.table).remove(code);
    if (done == MasterRecords::Deletion::Deleted) return std::nullopt;
    return config_.refusedMessage;
}

// Only the first key field is passed on, since removeRecord() identifies a record by a single
// code.
std::optional<QString> RecordListWindow::removeRow(const QVariantMap& key)
{
    return removeRecord(key.value(keyFields().first()).toLongLong());
}

// Deletes the chosen row after a question. The choice is cleared and the list read again only when
// the deletion succeeds; a refusal, an error or any answer but Yes leaves both as they were.
void RecordListWindow::elimina()
{
    if (config_.takeCurrentRow) takeCurrent();
    // Rows listed in keptRows are never deleted, and the request ends without a message.
    if (selected_ && config_.keptRows.contains(*selected_)) return;
    bool chosen = false;
    // The refusal is set beforehand for the case where no listed row is chosen and withoutChoice
    // is empty: the question is still asked, and a Yes then ends in this message instead of a
    // deletion.
    std::optional<QString> refusal = config_.refusedMessage;
    try {
        // Only a row the list shows can be deleted from it.
        chosen = selectedKey_ && listed(*selectedKey_);
        if (!chosen && !config_.withoutChoice.isEmpty()) {
            mostra_msg(config_.withoutChoice, Msg::Critical);
            return;
        }
        if (mostra_msg(config_.deleteQuestion, Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes) return;
        if (chosen) refusal = removeRow(*selectedKey_);
    } catch (const DbError& e) {
        showDbError(e, Msg::Critical);
        return;
    }
    if (refusal) {
        mostra_msg(*refusal, Msg::Critical);
        return;
    }
    selected_.reset();
    selectedKey_.reset();
    selectedName_.clear();
    requery();
}

// Handles the keys of the grid, the open button and the search boxes. Returning true consumes the
// key, so the widget itself does not act on it as well.
bool RecordListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return FormWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == flex1) {
        if (!isEnter(key)) return false;
        const QModelIndex current = flex1->currentIndex();
        // In an empty list Enter is consumed without a message, as there is no row to open.
        if (model_->rowCount() == 0) return true;
        // With no current cell Enter takes the first row.
        selectRow(current.isValid() ? current.row() : 0);
        // Enter can have its own message and style for a missing choice; when none is configured,
        // visualizza() shows the general one.
        if (!selected_ && !config_.enterNoSelection.isEmpty()) {
            mostra_msg(config_.enterNoSelection, config_.enterNoSelectionStyle);
            return true;
        }
        visualizza();
        return true;
    }
    if (watched == Command4) {
        if (!isEnter(key)) return false;
        // The window is deleted only once this event is over.
        if (config_.closeOnButtonEnter) close();
        visualizza();
        return true;
    }
    // For an object that is not a line edit the cast gives null, which is not in boxes_, so the
    // index is -1 and the key passes on.
    const qsizetype i = boxes_.indexOf(qobject_cast<QLineEdit*>(watched));
    if (i < 0) return false;
    const Search& s = config_.searches.at(i);
    if (key->key() == Qt::Key_Down && s.downToGrid) {
        flex1->setFocus();
        return true;
    }
    if (!isEnter(key)) return false;
    // Enter searches on the text already in the box, so it works even for a box that does not
    // search while typing.
    if (s.onEnter) search(s, *s.onEnter, boxes_.at(i)->text());
    // The focus moves after the search has run, and to a widget found by its object name; an
    // unknown name leaves it where it is.
    if (!s.nextFocus.isEmpty())
        if (auto* next = findChild<QWidget*>(s.nextFocus)) next->setFocus();
    return true;
}

// --- Entry dialog ---------------------------------------------------------------

StateDialogWindow::StateDialogWindow(Session& session, WindowRegistry& registry, Config config)
    : FormWindow(session, registry, config.name), config_(std::move(config))
{
    setWindowTitle(config_.caption);
    Label2 = new QLabel(config_.heading, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont big = Label2->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label2->setFont(big);
    Frame4 = new QGroupBox(QStringLiteral("Selezione"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    // The three options share Frame4 as their parent, which is what makes Qt keep them mutually
    // exclusive.
    Option3 = new QRadioButton(QStringLiteral("Tutti"), Frame4);
    Option3->setObjectName(QStringLiteral("Option3"));
    Option1 = new QRadioButton(QStringLiteral("Attivi"), Frame4);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("Sospesi"), Frame4);
    Option2->setObjectName(QStringLiteral("Option2"));
    auto* options = new QVBoxLayout(Frame4);
    options->addWidget(Option3);
    options->addWidget(Option1);
    options->addWidget(Option2);

    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Elenco"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    buttons->addWidget(Command1);
    // The button for a new record exists only when an editor is configured, so nuovo() is
    // connected only where it has a window to open.
    if (!config_.editor.isEmpty()) {
        Command3 = new QPushButton(QStringLiteral("Nuovo"), this);
        Command3->setObjectName(QStringLiteral("Command3"));
        buttons->addWidget(Command3);
        connect(Command3, &QPushButton::clicked, this, &StateDialogWindow::nuovo);
    }
    buttons->addStretch();
    Command2 = new QPushButton(QStringLiteral("Uscita"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setToolTip(config_.exitToolTip);
    buttons->addWidget(Command2);
    connect(Command1, &QPushButton::clicked, this, &StateDialogWindow::elenco);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    // As in the list, the lookup by name has to follow the naming of the buttons.
    if (!config_.escapeButton.isEmpty()) setCancelButton(findChild<QPushButton*>(config_.escapeButton));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2, 0, Qt::AlignHCenter);
    layout->addWidget(Frame4);
    layout->addLayout(buttons);
}

void StateDialogWindow::prepare(const OpenRequest&)
{
    // A later request does not reset the option the user has picked in the meantime.
    if (prepared_) return;
    prepared_ = true;
    Option3->setChecked(true);
}

// Gives the letter the list expects as its filter: 'A' or 'S', and a blank when neither of those
// two options is chosen.
QChar StateDialogWindow::filtro_stato() const
{
    if (Option1->isChecked()) return u'A';
    if (Option2->isChecked()) return u'S';
    return u' ';
}

void StateDialogWindow::elenco()
{
    // The registry, the request and the list's name are all taken before close(), so the call that
    // opens the list needs nothing more from this dialog.
    WindowRegistry& windows = registry();
    OpenRequest r;
    r.values.insert(QStringLiteral("filtro_stato"), QString(filtro_stato()));
    const QString list = config_.listWindow;
    close();
    windows.open(list, r);
}

void StateDialogWindow::nuovo()
{
    // As with the list's own button, numbering now closes this dialog, while numbering at save
    // passes 0 and leaves it open.
    if (!config_.newNumberedAtSave) {
        openNewRecord(*this, config_.table, config_.editor, config_.codeValue);
        return;
    }
    OpenRequest r;
    r.values.insert(config_.codeValue, 0);
    registry().open(config_.editor, r);
}
