#include "ui/listing.h"

#include "core/currency.h"
#include "db/query.h"
#include "db/schema.h"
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
#include <limits>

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

    // What measuring a column's texts needs, taken once for all the columns.
    struct Measure {
        QFontMetrics metrics;
        int margin;      // the text's margins in a cell, and the grid line
        int widestChar;  // no text is wider than this per character
        int screen;      // no column wider than the screen
        QLocale locale;
    };
    Measure measure() const
    {
        const QFontMetrics metrics(grid_->font());
        const QScreen* screen = grid_->screen();
        return Measure{metrics, 2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1) + 2,
                       metrics.maxWidth(), screen ? screen->availableGeometry().width() : std::numeric_limits<int>::max(),
                       grid_->locale()};
    }

    // The width the texts of `column` need from row `first` to `last`; a text
    // that fits in `fits` whatever its letters is not measured.
    int widest(const Measure& m, int column, int first, int last, int fits = 0) const
    {
        if (!model_ || grid_->isColumnHidden(column)) return 0;
        // A page of rows at a time is enough: the rows come in pages.
        last = std::min(last, first + 999);
        int width = 0;
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model_->index(row, column);
            const QVariant value = index.data(Qt::DisplayRole);
            if (value.isNull()) continue;
            auto* delegate = qobject_cast<QStyledItemDelegate*>(grid_->itemDelegateForIndex(index));
            const QString text = delegate ? delegate->displayText(value, m.locale) : value.toString();
            if (qint64(text.size()) * m.widestChar + m.margin <= fits) continue;
            width = std::max(width, m.metrics.horizontalAdvance(text) + m.margin);
        }
        return std::min(width, m.screen);
    }
    int widest(int column, int first, int last) const { return widest(measure(), column, first, last); }

    void widen(int first, int last, int firstColumn, int lastColumn)
    {
        if (!model_ || first > last) return;
        if (lastColumn < 0) lastColumn = model_->columnCount() - 1;
        const Measure m = measure();
        for (int column = std::max(firstColumn, 0); column <= lastColumn; ++column) {
            const int width = widest(m, column, first, last, grid_->columnWidth(column));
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
