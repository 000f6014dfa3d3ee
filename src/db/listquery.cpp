#include "db/listquery.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "core/boxvalues.h"
#include "core/textconv.h"

#include <QRegularExpression>
#include <QSqlRecord>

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
            // wildcards. A column kept folded (db/schema.h) is compared with
            // the word folded here the same way (the engine's UPPER doing what
            // lies beyond the Latin letters, as it did for the column); any
            // other column and the word are folded by the same SQL.
            QString pattern = rule.folded.isEmpty() ? typed : searchFold(typed);
            pattern.replace(u'!', QStringLiteral("!!")).replace(u'%', QStringLiteral("!%")).replace(u'_', QStringLiteral("!_"));
            if (!rule.folded.isEmpty())
                c.condition = QStringLiteral("%1 LIKE UPPER(:%2) ESCAPE '!'").arg(rule.folded, param);
            else
                c.condition = QStringLiteral("%1 LIKE %2 ESCAPE '!'")
                                  .arg(caselessFor(rule.field, typed), caselessFor(u':' + param, typed));
            c.values.insert(param, QStringLiteral("%") + pattern + QStringLiteral("%"));
        }
        break;
    }
    return c;
}

void readPlanned(Database& db, const PlannerSettings& planner, const std::function<void()>& read)
{
    readPlanned(db, planner, ReadCheck{}, read);
}

bool readPlanned(Database& db, const PlannerSettings& planner, const ReadCheck& check, const std::function<void()>& read)
{
    if ((planner.isEmpty() && check.isEmpty()) || db.engine() != Engine::Postgres) {
        if (!check.isEmpty()) {
            QVariantList row;
            Query q = run(db, check.sql);
            if (q.next())
                for (int c = 0; c < q.raw().record().count(); ++c) row.append(q.value(c));
            if (!check.holds(row)) return false;
        }
        read();
        return true;
    }
    // The settings made with the BEGIN of a transaction that only reads (a
    // savepoint inside the caller's, which may write: left as it is), the
    // check read in the same statement.
    Transaction tx(db, planner, check.isEmpty() ? QString() : check.sql);
    if (!check.isEmpty() && !check.holds(tx.readWithBegin())) return false;
    read();
    // Nothing was written: the settings go with the transaction.
    tx.rollback();
    return true;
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
    return model->data(model->index(row, col), Qt::EditRole);
}

std::function<QVariant(const QVariant&)> shownAsMoney(const QString& pattern)
{
    return [pattern](const QVariant& v) -> QVariant {
        if (v.isNull()) return QVariant();
        return currencyFromVariant(v).format(pattern);
    };
}

std::function<QVariant(const QVariant&)> shownAsDate()
{
    return [](const QVariant& v) -> QVariant {
        const QDate d = dateFromVariant(v);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QVariant();
    };
}

void ListModel::setShownAs(const QString& field, std::function<QVariant(const QVariant&)> shown)
{
    shown_.insert(field.toLower(), std::move(shown));
}

// --- ListModel ------------------------------------------------------------------

void ListModel::setQuery(Database& db, const QString& sql, const QVariantMap& values, int page,
                         const PlannerSettings& planner)
{
    setQuery(db, [q = PageQuery{sql, values, planner}](qsizetype) { return q; }, page);
}

void ListModel::setQuery(Database& db, std::function<PageQuery(qsizetype offset)> pages, int page)
{
    beginResetModel();
    db_ = &db;
    pages_ = std::move(pages);
    page_ = page;
    complete_ = false;
    record_.clear();
    rows_.clear();
    headings_.clear();
    written_.clear();
    static const QRegularExpression alias(
        QStringLiteral("\\bAS\\s+\"?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const PageQuery first = pages_(0);
    for (auto it = alias.globalMatch(first.sql); it.hasNext();) {
        const QString name = it.next().captured(1);
        written_.insert(name.toLower(), name);
    }
    try {
        rows_ = readPage(0, first);
    } catch (...) {
        complete_ = true;
        endResetModel();
        throw;
    }
    endResetModel();
}

QList<QList<QVariant>> ListModel::readPage(qsizetype offset, const PageQuery& asked)
{
    PageQuery query = asked;
    QList<QList<QVariant>> rows;
    bool more = false;
    // A check that did not hold: the way chosen again, from what holds now
    // (a second choice is read with no check of its own left to fail).
    for (int attempt = 0;; ++attempt) {
        QString sql = query.sql;
        // One row more than the page tells whether another page follows.
        if (page_ > 0) sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(page_ + 1).arg(offset);
        const bool read = readPlanned(*db_, query.planner, attempt < 2 ? query.check : ReadCheck{}, [&] {
            Query q(*db_, sql);
            q.bind(query.values).exec();
            if (record_.isEmpty()) record_ = q.raw().record();
            const int columns = record_.count();
            while (q.next()) {
                if (page_ > 0 && rows.size() == page_) {
                    more = true;   // more to come
                    return;
                }
                QList<QVariant> row;
                row.reserve(columns);
                for (int c = 0; c < columns; ++c) row.append(q.value(c));
                rows.append(std::move(row));
            }
        });
        if (read) break;
        query = pages_(offset);
    }
    if (!more) complete_ = true;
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
    if (!index.isValid() || index.row() >= rows_.size()) return QVariant();
    if (role == Qt::TextAlignmentRole) {
        // A number shown its way (an amount) stands to the right.
        if (!shown_.contains(record_.fieldName(index.column()).toLower())) return QVariant();
        const int type = rows_.at(index.row()).value(index.column()).typeId();
        // PostgreSQL's driver gives a positive 64-bit value as unsigned.
        const bool number = type == QMetaType::LongLong || type == QMetaType::ULongLong || type == QMetaType::Int
                            || type == QMetaType::UInt || type == QMetaType::Double;
        return number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    const QVariant stored = rows_.at(index.row()).value(index.column());
    if (role == Qt::DisplayRole && !shown_.isEmpty()) {
        const auto shown = shown_.constFind(record_.fieldName(index.column()).toLower());
        if (shown != shown_.cend()) return shown.value()(stored);
    }
    return stored;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < record_.count())
        return headings_.value(section, written_.value(record_.fieldName(section).toLower(), record_.fieldName(section)));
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
        added = readPage(rows_.size(), pages_(rows_.size()));
    } catch (const DbError& e) {
        complete_ = true;
        failure_ = e;
        emit failed(e.userText());
        return;
    }
    if (added.isEmpty()) return;
    beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size() + added.size()) - 1);
    rows_.append(std::move(added));
    endInsertRows();
}
