/*
 * Builds and runs a lookup window from a Config. Text typed in a box becomes a Listing through
 * byCode(), byName() or bySearch(), and showList() turns that into SQL for the model behind the
 * grid. Picking goes the other way: pick() finds the row, choiceFor() re-reads the whole record by
 * its key, and hand() asks accept(), delivers the choice to the opener, calls picked() and closes.
 * prepare() has to come before a pick, since it stores the request whose hand-back is used and
 * starts the first list.
 */
#include "ui/picklist.h"

#include "db/query.h"
#include "db/schema.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "core/boxvalues.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A column without an expression goes in by its field name; one with field tot and expression a +
// b becomes "a + b AS tot", so the result column still carries the name in field.
QString selectList(const QList<PickListWindow::Column>& columns)
{
    QStringList parts;
    for (const auto& c : columns)
        parts.append(c.expression.isEmpty() ? c.field : c.expression + QStringLiteral(" AS ") + c.field);
    return parts.join(QStringLiteral(", "));
}

} // namespace

// The base class is initialised first, so config.name is read before config is moved into config_.
// From there on the body must use config_, as the parameter has been emptied.
PickListWindow::PickListWindow(Session& session, WindowRegistry& registry, Config config)
    : FormWindow(session, registry, config.name), config_(std::move(config))
{
    if (config_.keyField.isEmpty()) config_.keyField = config_.codeField;
    setWindowTitle(config_.caption);
    codeBox_ = makeSearchBox(this, config_.codeBoxName, this);
    nameBox_ = makeSearchBox(this, config_.nameBoxName, this);
    model_ = new ListModel(this);
    showFailures(model_, Msg::Ok);
    grid_ = makeListGrid(this, config_.gridName, config_.selectorTwips, model_, this);

    QWidget* page = this;
    if (!config_.tabs.isEmpty()) {
        tabs_ = new QTabWidget(this);
        tabs_->setObjectName(QStringLiteral("SSTab1"));
        page = new QWidget(tabs_);
        tabs_->addTab(page, config_.tabs.first());
        for (qsizetype i = 1; i < config_.tabs.size(); ++i) tabs_->addTab(new QWidget(tabs_), config_.tabs.at(i));
        auto* outer = new QVBoxLayout(this);
        outer->addWidget(tabs_);
    }
    // The boxes and the grid were made as children of the window; adding them to this layout moves
    // them to page, which is the first tab when there are tabs.
    form_ = new QGridLayout(page);
    form_->addWidget(new QLabel(config_.codeLabel, page), 0, 0);
    form_->addWidget(codeBox_, 0, 1);
    form_->addWidget(new QLabel(config_.nameLabel, page), 1, 0);
    form_->addWidget(nameBox_, 1, 1);
    int row = 2;
    for (const Search& search : config_.searches) {
        QLineEdit* box = makeSearchBox(this, search.box, this);
        form_->addWidget(new QLabel(search.label, page), row, 0);
        form_->addWidget(box, row++, 1);
        searchBoxes_.append(box);
        // textEdited fires for the user's typing and not for setText(), so code that fills a box
        // has to ask for the list itself, as opened() does.
        connect(box, &QLineEdit::textEdited, this, [this, search](const QString& t) {
            showList(bySearch(SearchRule{SearchRule::Match::AtLeast, search.field, {}}, t));
        });
    }
    form_->addWidget(grid_, row++, 0, 1, 2);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    form_->addLayout(buttons_, row, 0, 1, 2);
    resize(640, 480);

    connect(codeBox_, &QLineEdit::textEdited, this, [this](const QString& t) { codeChanged(t); });
    connect(nameBox_, &QLineEdit::textEdited, this, [this](const QString& t) { nameChanged(t); });
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (config_.pickOnDoubleClick) pick();
    });
}

Database& PickListWindow::database() const
{
    // Dereferences dati() without a test; prepare() returns before the first list when there is no
    // database.
    return *session().dati();
}

void PickListWindow::prepare(const OpenRequest& request)
{
    request_ = request;
    if (!session().dati()) return;
    opened(request);
}

void PickListWindow::opened(const OpenRequest& request)
{
    if (!config_.typedCodeValue.isEmpty() && !config_.codeField.isEmpty()) {
        const QVariant typed = request.values.value(config_.typedCodeValue);
        // With a numeric code a missing or unreadable value becomes "0", which the next test
        // treats as no code, so the window falls through to the full first list.
        const QString code = config_.numericCode ? QString::number(typed.toLongLong()) : typed.toString().trimmed();
        if (!code.isEmpty() && code != u"0") {
            codeBox_->setText(code);
            codeChanged(code);
            return;
        }
    }
    showList(config_.startByName || config_.codeField.isEmpty() ? byName(QString()) : byCode(QString()));
}

PickListWindow::Listing PickListWindow::byCode(const QString& typed) const
{
    // Without a code field there is nothing to compare, so the typed text is ignored and the fixed
    // condition's rows are listed by name.
    if (config_.codeField.isEmpty())
        return Listing{config_.columns, config_.condition, config_.conditionValues, caseless(config_.nameField)};
    return bySearch(SearchRule{config_.numericCode ? SearchRule::Match::AtLeastNumber : SearchRule::Match::AtLeast,
                               config_.codeField, {}},
                    typed);
}

PickListWindow::Listing PickListWindow::byName(const QString& typed) const
{
    return bySearch(SearchRule{SearchRule::Match::AtLeast, config_.nameField, {}}, typed);
}

PickListWindow::Listing PickListWindow::bySearch(const SearchRule& rule, const QString& typed) const
{
    // pick_typed is the placeholder name for the typed value. The configured conditionValues must
    // not use the same name, because the insert() below replaces the value of an equal key.
    const SearchCondition c = searchCondition(rule, typed, QStringLiteral("pick_typed"));
    Listing l{config_.columns, config_.condition, config_.conditionValues, c.orderBy};
    // The parentheses keep an OR inside the fixed condition together: "a = 1 OR b = 2" joined with
    // a search gives "(a = 1 OR b = 2) AND ...", so the search narrows both halves.
    if (!c.condition.isEmpty())
        l.condition = l.condition.isEmpty() ? c.condition : QStringLiteral("(%1) AND %2").arg(l.condition, c.condition);
    for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) l.values.insert(it.key(), it.value());
    return l;
}

QLineEdit* PickListWindow::searchBox(const QString& name) const
{
    for (QLineEdit* box : searchBoxes_)
        if (box->objectName() == name) return box;
    return nullptr;
}

QWidget* PickListWindow::tabPage(int index) const
{
    return tabs_ ? tabs_->widget(index) : nullptr;
}

QPushButton* PickListWindow::addButton(const QString& name, const QString& caption, const QString& toolTip)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setToolTip(toolTip);
    buttons_->addWidget(b);
    return b;
}

void PickListWindow::codeChanged(const QString& text)
{
    if (!config_.codeField.isEmpty()) showList(byCode(text));
}

void PickListWindow::nameChanged(const QString& text)
{
    showList(byName(text));
}

void PickListWindow::nameEntered(const QString& text)
{
    showList(bySearch(SearchRule{SearchRule::Match::Contains, config_.nameField, {}}, text));
}

void PickListWindow::showList(const Listing& listing)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(listing.columns), config_.table);
    if (!listing.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + listing.condition;
    // The key after the search's order gives every row one place, so the pages follow one another.
    QStringList order;
    if (!listing.orderBy.isEmpty()) order.append(listing.orderBy);
    // A single key is left out when the search already sorts by exactly that field: order nome
    // with key codice gives "ORDER BY nome, codice", order codice gives just "ORDER BY codice". A
    // key of several fields is appended whatever the order is.
    if (!config_.keyFields.isEmpty())
        order.append(config_.keyFields);
    else if (!config_.keyField.isEmpty() && listing.orderBy != config_.keyField)
        order.append(config_.keyField);
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    try {
        model_->setQuery(database(), sql, listing.values, config_.page, listing.planner);
    } catch (const DbError& e) {
        showDbError(e);
        return;
    }
    // Recorded after setQuery() has gone through, so when it throws a DbError, shown_ and last_
    // still describe the previous listing and reload() repeats that one.
    shown_ = listing.columns;
    last_ = listing;
    for (int i = 0; i < listing.columns.size(); ++i)
        model_->setHeaderData(i, Qt::Horizontal, listing.columns[i].heading);
    setWidths(listing.columns);
    if (model_->rowCount() > 0) grid_->selectRow(0);
}

void PickListWindow::setWidths(const QList<Column>& columns)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].twips > 0) setListColumnWidth(grid_, i, columns[i].twips);
}

void PickListWindow::reload()
{
    if (last_) showList(*last_);
}

int PickListWindow::rowCount() const
{
    return fetchedRows(model_);
}

QVariant PickListWindow::cell(int row, const QString& field) const
{
    return cellOf(model_, row, field);
}

std::optional<Choice> PickListWindow::choiceFor(int row)
{
    QStringList conditions;
    QVariantMap values;
    const QStringList key = config_.keyFields.isEmpty() ? QStringList{config_.keyField} : config_.keyFields;
    for (qsizetype i = 0; i < key.size(); ++i) {
        // The key is taken from the listed row, so its fields have to be readable there. An
        // invalid value means no choice, and hand() then closes the window without delivering
        // anything.
        const QVariant v = cell(row, key.at(i));
        if (!v.isValid()) return std::nullopt;
        // Each key field gets a numbered placeholder: fields a and b give "a = :pick_key0 AND b =
        // :pick_key1".
        conditions.append(QStringLiteral("%1 = :pick_key%2").arg(key.at(i)).arg(i));
        values.insert(QStringLiteral("pick_key%1").arg(i), v);
    }
    if (!config_.keyFields.isEmpty() && !config_.condition.isEmpty()) {
        // The key is unique only among the rows the window lists (one company's).
        conditions.append(QStringLiteral("(%1)").arg(config_.condition));
        for (auto it = config_.conditionValues.cbegin(); it != config_.conditionValues.cend(); ++it)
            values.insert(it.key(), it.value());
    }
    try {
        Query q = run(database(),
                      QStringLiteral("SELECT * FROM %1 WHERE %2").arg(config_.table, conditions.join(QStringLiteral(" AND "))),
                      values);
        if (!q.next()) return std::nullopt;
        // This map holds the re-read record and hides the bound values of the same name outside
        // the try. Field names are lower-cased, so whoever receives the choice can look them up in
        // one spelling.
        QVariantMap values;
        const QSqlRecord rec = q.raw().record();
        for (int i = 0; i < rec.count(); ++i) values.insert(rec.fieldName(i).toLower(), q.value(i));
        return Choice(values);
    } catch (const DbError& e) {
        showDbError(e);
        return std::nullopt;
    }
}

void PickListWindow::pick()
{
    const QModelIndex current = grid_->currentIndex();
    // With no current row the first one is taken; on an empty list row is -1 and the window stays
    // open.
    const int row = current.isValid() ? current.row() : (model_->rowCount() > 0 ? 0 : -1);
    if (row < 0) return;
    hand(choiceFor(row));
}

void PickListWindow::hand(const std::optional<Choice>& choice)
{
    if (choice) {
        // A refused choice leaves the window open for another pick unless closeWhenRefused is set;
        // in both cases nothing is delivered and picked() is not called.
        if (!accept(*choice)) {
            if (config_.closeWhenRefused) close();
            return;
        }
        request_.handBack.deliver(*choice);
        picked(*choice);
    }
    close();
}

bool PickListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return FormWindow::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == grid_) {
        if (enter) {
            pick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            if (config_.escapeInGrid) close();
            // Esc is consumed even when escapeInGrid is off, so it goes no further than the grid.
            return true;
        }
        // Other keys are left to the grid, which needs them for moving and scrolling.
        return false;
    }
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    // The list is replaced before the focus moves below, so the grid is entered with the names
    // containing the text already in it.
    if (enter && watched == nameBox_ && config_.nameContainsOnEnter) nameEntered(nameBox_->text());
    if (key == Qt::Key_Down || (enter && watched == nameBox_)) {
        grid_->setFocus();
        if (!grid_->currentIndex().isValid() && model_->rowCount() > 0) grid_->selectRow(0);
        return true;
    }
    if (enter && watched == codeBox_) {
        nameBox_->setFocus();
        return true;
    }
    return false;
}
