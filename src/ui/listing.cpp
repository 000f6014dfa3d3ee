#include "ui/listing.h"

#include "shell/settings.h"
#include "ui/entrymanners.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

#include <cmath>

qint64 typedNumber(const QString& typed)
{
    bool ok = false;
    const double v = typed.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v) && std::fabs(v) < 1e15) return qint64(std::llround(v));
    return leadingNumber(typed);
}

SearchCondition searchCondition(const SearchRule& rule, const QString& typed, const QString& param)
{
    SearchCondition c;
    c.orderBy = rule.orderBy.isEmpty() ? rule.field : rule.orderBy;
    switch (rule.match) {
    case SearchRule::Match::AtLeast:
        c.condition = QStringLiteral("%1 >= :%2").arg(rule.field, param);
        c.values.insert(param, typed.isNull() ? QStringLiteral("") : typed);   // "" lists every named row, NULL none
        break;
    case SearchRule::Match::AtLeastNumber:
        c.condition = QStringLiteral("%1 >= :%2").arg(rule.field, param);
        c.values.insert(param, typedNumber(typed));
        break;
    case SearchRule::Match::Contains:
        if (typed.isEmpty()) break;
        {
            // The typed text is matched literally: its own % and _ are not wildcards.
            QString pattern = typed.toUpper();
            pattern.replace(u'!', QStringLiteral("!!")).replace(u'%', QStringLiteral("!%")).replace(u'_', QStringLiteral("!_"));
            c.condition = QStringLiteral("UPPER(%1) LIKE :%2 ESCAPE '!'").arg(rule.field, param);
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

QTableView* makeListGrid(QWidget* parent, const QString& name, int selectorTwips, QSqlQueryModel* model, QObject* filter)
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

int fetchedRows(QSqlQueryModel* model)
{
    while (model->canFetchMore()) model->fetchMore();
    return model->rowCount();
}

QVariant cellOf(const QSqlQueryModel* model, int row, const QString& field)
{
    const int col = model->record().indexOf(field);
    if (col < 0 || row < 0 || row >= model->rowCount()) return QVariant();
    return model->data(model->index(row, col));
}
