#include "ui/picklist.h"

#include "db/query.h"
#include "shell/session.h"
#include "ui/entrymanners.h"
#include "ui/values.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

int twipsToPixels(int twips)
{
    return twips / 15;
}

QString selectList(const QList<PickListWindow::Column>& columns)
{
    QStringList parts;
    for (const auto& c : columns)
        parts.append(c.expression.isEmpty() ? c.field : c.expression + QStringLiteral(" AS ") + c.field);
    return parts.join(QStringLiteral(", "));
}

} // namespace

PickListWindow::PickListWindow(Session& session, WindowRegistry& registry, Config config)
    : FormWindow(session, registry, config.name), config_(std::move(config))
{
    if (config_.keyField.isEmpty()) config_.keyField = config_.codeField;
    setWindowTitle(config_.caption);
    codeBox_ = new QLineEdit(this);
    codeBox_->setObjectName(config_.codeBoxName);
    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName(config_.nameBoxName);
    for (QLineEdit* box : {codeBox_, nameBox_}) {
        EntryManners::setOwnEnter(box);
        box->installEventFilter(this);
    }
    grid_ = new QTableView(this);
    grid_->setObjectName(config_.gridName);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setFixedWidth(twipsToPixels(config_.selectorTwips));
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->installEventFilter(this);
    model_ = new QSqlQueryModel(this);
    grid_->setModel(model_);

    QWidget* page = this;
    if (!config_.tabs.isEmpty()) {
        auto* tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("SSTab1"));
        page = new QWidget(tabs);
        tabs->addTab(page, config_.tabs.first());
        for (qsizetype i = 1; i < config_.tabs.size(); ++i) tabs->addTab(new QWidget(tabs), config_.tabs.at(i));
        auto* outer = new QVBoxLayout(this);
        outer->addWidget(tabs);
    }
    form_ = new QGridLayout(page);
    form_->addWidget(new QLabel(config_.codeLabel, page), 0, 0);
    form_->addWidget(codeBox_, 0, 1);
    form_->addWidget(new QLabel(config_.nameLabel, page), 1, 0);
    form_->addWidget(nameBox_, 1, 1);
    form_->addWidget(grid_, 2, 0, 1, 2);
    resize(640, 480);

    connect(codeBox_, &QLineEdit::textEdited, this, [this](const QString& t) { codeChanged(t); });
    connect(nameBox_, &QLineEdit::textEdited, this, [this](const QString& t) { nameChanged(t); });
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (config_.pickOnDoubleClick) pick();
    });
}

Database& PickListWindow::database() const
{
    return *session().dati();
}

void PickListWindow::prepare(const OpenRequest& request)
{
    request_ = request;
    if (!session().dati()) return;
    opened(request);
}

void PickListWindow::opened(const OpenRequest&)
{
    showList(config_.startByName || config_.codeField.isEmpty() ? byName(QString()) : byCode(QString()));
}

PickListWindow::Listing PickListWindow::byCode(const QString& typed) const
{
    Listing l{config_.columns, config_.condition, config_.conditionValues, config_.codeField};
    if (config_.codeField.isEmpty()) {
        l.orderBy = config_.nameField;
        return l;
    }
    const QString cond = config_.codeField + QStringLiteral(" >= :pick_code");
    l.condition = l.condition.isEmpty() ? cond : QStringLiteral("(%1) AND %2").arg(l.condition, cond);
    if (config_.numericCode) {
        l.values.insert(QStringLiteral("pick_code"), leadingWhole(typed, 64));
    } else {
        l.values.insert(QStringLiteral("pick_code"), typed.isNull() ? QStringLiteral("") : typed);
    }
    return l;
}

PickListWindow::Listing PickListWindow::byName(const QString& typed) const
{
    Listing l{config_.columns, config_.condition, config_.conditionValues, config_.nameField};
    const QString cond = config_.nameField + QStringLiteral(" >= :pick_name");
    l.condition = l.condition.isEmpty() ? cond : QStringLiteral("(%1) AND %2").arg(l.condition, cond);
    l.values.insert(QStringLiteral("pick_name"), typed.isNull() ? QStringLiteral("") : typed);   // "" lists all, NULL nothing
    return l;
}

void PickListWindow::codeChanged(const QString& text)
{
    if (!config_.codeField.isEmpty()) showList(byCode(text));
}

void PickListWindow::nameChanged(const QString& text)
{
    showList(byName(text));
}

void PickListWindow::showList(const Listing& listing)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(listing.columns), config_.table);
    if (!listing.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + listing.condition;
    if (!listing.orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + listing.orderBy;
    if (config_.limit > 0) sql += QStringLiteral(" LIMIT %1").arg(config_.limit);
    try {
        Query q(database(), sql, false);
        q.bind(listing.values).exec();
        model_->setQuery(std::move(q.raw()));
    } catch (const DbError& e) {
        mostra_msg(e.fullText(), Msg::Ok, QStringLiteral("Error!"));
        return;
    }
    shown_ = listing.columns;
    for (int i = 0; i < listing.columns.size(); ++i)
        model_->setHeaderData(i, Qt::Horizontal, listing.columns[i].heading);
    setWidths(listing.columns);
    if (model_->rowCount() > 0) grid_->selectRow(0);
}

void PickListWindow::setWidths(const QList<Column>& columns)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].twips > 0) grid_->setColumnWidth(i, twipsToPixels(columns[i].twips));
}

int PickListWindow::rowCount() const
{
    while (model_->canFetchMore()) model_->fetchMore();
    return model_->rowCount();
}

QVariant PickListWindow::cell(int row, const QString& field) const
{
    const int col = model_->record().indexOf(field);
    if (col < 0 || row < 0) return QVariant();
    return model_->data(model_->index(row, col));
}

std::optional<Choice> PickListWindow::choiceFor(int row)
{
    const QVariant key = cell(row, config_.keyField);
    if (!key.isValid()) return std::nullopt;
    QStringList fields;
    for (const auto& c : config_.columns)
        fields.append(c.expression.isEmpty() ? c.field : c.expression + QStringLiteral(" AS ") + c.field);
    try {
        Query q = run(database(),
                      QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(config_.table, config_.keyField),
                      {{QStringLiteral("k"), key}});
        if (!q.next()) return std::nullopt;
        QVariantMap values;
        const QSqlRecord rec = q.raw().record();
        for (int i = 0; i < rec.count(); ++i) values.insert(rec.fieldName(i).toLower(), q.value(i));
        return Choice(values);
    } catch (const DbError& e) {
        mostra_msg(e.fullText(), Msg::Ok, QStringLiteral("Error!"));
        return std::nullopt;
    }
}

void PickListWindow::pick()
{
    const QModelIndex current = grid_->currentIndex();
    const int row = current.isValid() ? current.row() : (model_->rowCount() > 0 ? 0 : -1);
    if (row < 0) return;
    const std::optional<Choice> choice = choiceFor(row);
    if (choice) {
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
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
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
