#include "ui/listing.h"

#include "core/currency.h"
#include "db/query.h"
#include "db/schema.h"
#include "shell/settings.h"
#include "ui/entrymanners.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>
#include <cmath>

qint64 typedNumber(const QString& typed)
{
    bool ok = false;
    const double v = typed.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v) && std::fabs(v) < 1e15) return qint64(roundHalfEven(v, 0));
    return leadingNumber(typed);
}

SearchCondition searchCondition(const SearchRule& rule, const QString& typed, const QString& param)
{
    SearchCondition c;
    // Texts are listed in alphabetical order whatever their case; numbers as they are.
    const bool text = rule.match != SearchRule::Match::AtLeastNumber;
    c.orderBy = !rule.orderBy.isEmpty() ? rule.orderBy : text ? caseless(rule.field) : rule.field;
    switch (rule.match) {
    case SearchRule::Match::AtLeast:
        // Both sides folded by the same SQL function; the caseless index on the column serves it.
        c.condition = QStringLiteral("%1 >= %2").arg(caseless(rule.field), caseless(u':' + param));
        c.values.insert(param, typed.isNull() ? QStringLiteral("") : typed);   // "" lists every named row, NULL none
        break;
    case SearchRule::Match::AtLeastNumber:
        c.condition = QStringLiteral("%1 >= :%2").arg(rule.field, param);
        c.values.insert(param, typedNumber(typed));
        break;
    case SearchRule::Match::Contains:
        if (typed.isEmpty()) break;
        {
            // The typed text is matched literally: its own % and _ are not
            // wildcards. Both sides folded by the same SQL, as the column is.
            QString pattern = typed;
            pattern.replace(u'!', QStringLiteral("!!")).replace(u'%', QStringLiteral("!%")).replace(u'_', QStringLiteral("!_"));
            const auto fold = [&](const QString& e) { return rule.foldedWhole ? caseless(e) : caselessFor(e, typed); };
            c.condition = QStringLiteral("%1 LIKE %2 ESCAPE '!'").arg(fold(rule.field), fold(u':' + param));
            c.values.insert(param, QStringLiteral("%") + pattern + QStringLiteral("%"));
        }
        break;
    }
    return c;
}

int twipsToPixels(int twips)
{
    return twips / 15;
}

namespace {

// Keeps every column of a grid at least as wide as the widest value it shows,
// in the grid's font, as rows come in and values change: a code or a date is
// never cut. Columns only widen; the widths a window gives are the floor.
class ColumnFitter : public QObject {
public:
    static constexpr const char* kName = "columnFitter";

    // It lives with the grid's heading, which goes before the grid's own
    // model when the grid is destroyed: a model that still signals then
    // reaches no fitter.
    explicit ColumnFitter(QTableView* grid) : QObject(grid->horizontalHeader()), grid_(grid)
    {
        setObjectName(QLatin1String(kName));
    }

    static ColumnFitter* of(QTableView* grid)
    {
        auto* f = static_cast<ColumnFitter*>(
            grid->horizontalHeader()->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
        if (!f) f = new ColumnFitter(grid);
        f->bind();
        return f;
    }

    // The width the values of `column` need (0 for a hidden column).
    int needed(int column) const { return widest(column, 0, model_ ? model_->rowCount() - 1 : -1); }

private:
    // Follows the grid's model, also when the grid is given another.
    void bind()
    {
        QAbstractItemModel* m = grid_->model();
        if (m == model_) return;
        if (model_) disconnect(model_, nullptr, this, nullptr);
        model_ = m;
        if (!m) return;
        connect(m, &QAbstractItemModel::modelReset, this, [this] { widen(0, model_->rowCount() - 1, 0, -1); });
        connect(m, &QAbstractItemModel::layoutChanged, this, [this] { widen(0, model_->rowCount() - 1, 0, -1); });
        connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
            if (!parent.isValid()) widen(first, last, 0, -1);
        });
        connect(m, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    widen(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column());
                });
        widen(0, m->rowCount() - 1, 0, -1);
    }

    int widest(int column, int first, int last) const
    {
        if (!model_ || grid_->isColumnHidden(column)) return 0;
        const QFontMetrics metrics(grid_->font());
        // The text's margins in a cell, and the grid line.
        const int margin = 2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1) + 2;
        const QLocale locale = grid_->locale();
        // A page of rows at a time is enough: the rows come in pages.
        last = std::min(last, first + 999);
        int width = 0;
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model_->index(row, column);
            const QVariant value = index.data(Qt::DisplayRole);
            if (value.isNull()) continue;
            auto* delegate = qobject_cast<QStyledItemDelegate*>(grid_->itemDelegateForIndex(index));
            const QString text = delegate ? delegate->displayText(value, locale) : value.toString();
            width = std::max(width, metrics.horizontalAdvance(text) + margin);
        }
        // No wider than the screen: a longer text cannot show whole anyway.
        if (const QScreen* screen = grid_->screen()) width = std::min(width, screen->availableGeometry().width());
        return width;
    }

    void widen(int first, int last, int firstColumn, int lastColumn)
    {
        if (!model_ || first > last) return;
        if (lastColumn < 0) lastColumn = model_->columnCount() - 1;
        for (int column = std::max(firstColumn, 0); column <= lastColumn; ++column) {
            const int width = widest(column, first, last);
            if (width > grid_->columnWidth(column)) grid_->setColumnWidth(column, width);
        }
    }

    QTableView* grid_;
    QPointer<QAbstractItemModel> model_;
};

} // namespace

void fitColumns(QTableView* grid)
{
    ColumnFitter::of(grid);
}

void setListColumnWidth(QTableView* grid, int column, int twips)
{
    const int needed = ColumnFitter::of(grid)->needed(column);
    grid->setColumnWidth(column,
                         std::max({twipsToPixels(twips), grid->horizontalHeader()->sectionSizeHint(column), needed}));
}

QTableView* makeListGrid(QWidget* parent, const QString& name, int selectorTwips, QAbstractItemModel* model, QObject* filter)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setFixedWidth(twipsToPixels(selectorTwips));
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->installEventFilter(filter);
    grid->setModel(model);
    fitColumns(grid);
    return grid;
}

QLineEdit* makeSearchBox(QWidget* parent, const QString& name, QObject* filter)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    EntryManners::setOwnEnter(box);
    box->installEventFilter(filter);
    return box;
}

int fetchedRows(ListModel* model)
{
    while (model->canFetchMore()) model->fetchMore();
    return model->rowCount();
}

QVariant cellOf(const ListModel* model, int row, const QString& field)
{
    const int col = model->record().indexOf(field);
    if (col < 0 || row < 0 || row >= model->rowCount()) return QVariant();
    return model->data(model->index(row, col));
}

// --- ListModel ------------------------------------------------------------------

void ListModel::setQuery(Database& db, const QString& sql, const QVariantMap& values, int page)
{
    beginResetModel();
    db_ = &db;
    sql_ = sql;
    values_ = values;
    page_ = page;
    complete_ = false;
    record_.clear();
    rows_.clear();
    headings_.clear();
    try {
        rows_ = readPage(0);
    } catch (...) {
        complete_ = true;
        endResetModel();
        throw;
    }
    endResetModel();
}

QList<QList<QVariant>> ListModel::readPage(qsizetype offset)
{
    QString sql = sql_;
    // One row more than the page tells whether another page follows.
    if (page_ > 0) sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(page_ + 1).arg(offset);
    Query q(*db_, sql);
    q.bind(values_).exec();
    if (record_.isEmpty()) record_ = q.raw().record();
    const int columns = record_.count();
    QList<QList<QVariant>> rows;
    while (q.next()) {
        if (page_ > 0 && rows.size() == page_) return rows;   // more to come
        QList<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) row.append(q.value(c));
        rows.append(std::move(row));
    }
    complete_ = true;
    return rows;
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : record_.count();
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return rows_.at(index.row()).value(index.column());
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < record_.count())
        return headings_.value(section, record_.fieldName(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= record_.count()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    headings_.insert(section, value);
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool ListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !complete_ && db_;
}

void ListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    QList<QList<QVariant>> added;
    try {
        added = readPage(rows_.size());
    } catch (const DbError& e) {
        complete_ = true;
        emit failed(e.fullText());
        return;
    }
    if (added.isEmpty()) return;
    beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size() + added.size()) - 1);
    rows_.append(std::move(added));
    endInsertRows();
}
