/*
 * Builds the in-memory declaration of tables, keys, indexes and references, and the SQL fragments
 * whose text depends on the engine or on case folding. The Table methods return the table itself,
 * so a declaration is one chain, and its order matters: a column comes before the key that names
 * it, and the key before keyGained. Contradictions they check for throw std::logic_error while the
 * schema is being declared. referenceInUse then reads the finished Schema against the live
 * database. The folding functions nest REPLACE calls around an expression, so the database does
 * the folding itself.
 */
#include "db/schema.h"

#include "core/fixedtext.h"
#include "core/textconv.h"
#include "db/catalog.h"
#include "db/query.h"

#include <QHash>

#include <stdexcept>
#include <utility>

Table::Table(QString name) : name_(name.toLower()) {}

Table& Table::add(const QString& name, ColumnType type, int size)
{
    // The lookup ignores case, so "Code" after "code" counts as a duplicate.
    if (column(name)) throw std::logic_error(("duplicate column " + name_ + "." + name).toStdString());
    columns_.append(Column{name.toLower(), type, size});
    return *this;
}

Table& Table::text(const QString& name, int size) { return add(name, ColumnType::Text, size); }
Table& Table::memo(const QString& name) { return add(name, ColumnType::Memo); }
Table& Table::int16(const QString& name) { return add(name, ColumnType::Int16); }
Table& Table::int32(const QString& name) { return add(name, ColumnType::Int32); }
Table& Table::int64(const QString& name) { return add(name, ColumnType::Int64); }
Table& Table::currency(const QString& name) { return add(name, ColumnType::Currency); }
Table& Table::real(const QString& name) { return add(name, ColumnType::Double); }
Table& Table::date(const QString& name) { return add(name, ColumnType::Date); }
Table& Table::dateTime(const QString& name) { return add(name, ColumnType::DateTime); }
Table& Table::blob(const QString& name) { return add(name, ColumnType::Blob); }

Table& Table::rowId(const QString& name)
{
    if (!key_.isEmpty()) throw std::logic_error(("row identity beside a key on " + name_).toStdString());
    // The column has to exist before primaryKey looks it up. As the key is then set, a later
    // primaryKey on the same table throws.
    add(name, ColumnType::RowId);
    return primaryKey({name});
}

Table& Table::identity(const QString& name)
{
    if (!identity_.isEmpty()) throw std::logic_error(("second row identity on " + name_).toStdString());
    // A gained key is made again by rebuilding the table around its key, which an identity holds on SQLite.
    if (!keyGained_.isEmpty()) throw std::logic_error(("row identity beside a gained key on " + name_).toStdString());
    // The column has the same type as a rowId but stays out of key_; identity_ alone marks it.
    add(name, ColumnType::RowId);
    identity_ = name.toLower();
    return *this;
}

Table& Table::primaryKey(const QStringList& columns)
{
    // Only a key that already holds columns is refused: a call with an empty list sets nothing,
    // and a later one still goes through.
    if (!key_.isEmpty()) throw std::logic_error(("second key on " + name_).toStdString());
    for (const QString& c : columns) {
        if (!column(c)) throw std::logic_error(("key on unknown column " + name_ + "." + c).toStdString());
        key_.append(c.toLower());
    }
    return *this;
}

Table& Table::keyGained(const QString& name, const QVariant& older)
{
    // Both conditions need earlier calls: the column declared, then primaryKey naming it.
    if (!column(name) || !key_.contains(name.toLower()))
        throw std::logic_error(("key gained on a column out of the key " + name_ + "." + name).toStdString());
    // The counterpart of the check in identity(), so the two exclude each other whichever is
    // called first.
    if (!identity_.isEmpty()) throw std::logic_error(("gained key beside a row identity on " + name_).toStdString());
    keyGained_.append({name.toLower(), older});
    return *this;
}

Table& Table::index(const QString& name, const QStringList& columns)
{
    QStringList cols;
    for (const QString& c : columns) cols.append(c.toLower());
    indexes_.append(Index{name.toLower(), cols, false});
    return *this;
}

Table& Table::unique(const QString& name, const QStringList& columns, const QString& where)
{
    index(name, columns);
    // index() has just appended its entry, so last() is this index; nothing may be appended
    // between the two calls.
    indexes_.last().unique = true;
    indexes_.last().where = where;
    return *this;
}

Table& Table::caselessIndex(const QString& name, const QStringList& columns)
{
    index(name, columns);
    indexes_.last().caseless = true;
    return *this;
}

Table& Table::retiredIndex(const QString& name)
{
    retiredIndexes_.append(name.toLower());
    return *this;
}

Table& Table::fillFactor(int percent)
{
    // Zero is refused here because it is the field's own value for "not set".
    if (percent < 10 || percent > 100) throw std::logic_error(("fill factor out of 10-100 on " + name_).toStdString());
    fillFactor_ = percent;
    return *this;
}

Table& Table::engineIndex(Engine engine, const QString& name, const QStringList& statements)
{
    engineIndexes_.append(EngineIndex{engine, name.toLower(), statements});
    return *this;
}

const Column* Table::column(const QString& name) const
{
    // The pointer leads into columns_ and may dangle once another column is added; use it before
    // the declaration goes on.
    for (const Column& c : columns_)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

Table& Schema::add(Table table)
{
    if (this->table(table.name()))
        throw std::logic_error(("table declared twice: " + table.name()).toStdString());
    // The reference returned is good until the next add, which may move the list's elements.
    tables_.append(std::move(table));
    return tables_.last();
}

void Schema::reference(const QString& table, const QString& column, const QString& master,
                       const QString& masterColumn, const QString& only)
{
    // The empty column2 is what marks a reference by a single column. Neither table is looked up,
    // so a reference may be declared before the tables it names.
    references_.append(
        Reference{table.toLower(), column.toLower(), master.toLower(), masterColumn.toLower(), only, {}, {}});
}

void Schema::reference(const QString& table, const std::pair<QString, QString>& columns, const QString& master,
                       const std::pair<QString, QString>& masterColumns)
{
    references_.append(Reference{table.toLower(), columns.first.toLower(), master.toLower(),
                                 masterColumns.first.toLower(), QString(), columns.second.toLower(),
                                 masterColumns.second.toLower()});
}

void Schema::secret(const QString& table, const QString& column)
{
    // Here the table and its column must already be declared, unlike in reference().
    const Table* t = this->table(table);
    if (!t || !t->column(column))
        throw std::logic_error(("secret on unknown column " + table + "." + column).toStdString());
    secrets_.append(SecretColumn{table.toLower(), column.toLower()});
}

const Table* Schema::table(const QString& name) const
{
    for (const Table& t : tables_)
        if (t.name().compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QList<Reference> Schema::referencesTo(const QString& master) const
{
    QList<Reference> out;
    for (const Reference& r : references_)
        if (r.master.compare(master, Qt::CaseInsensitive) == 0) out.append(r);
    return out;
}

std::optional<Reference> referenceInUse(Database& db, const Schema& schema, const QString& master,
                                        const QVariant& key, const QVariant& key2)
{
    // Read once, before the loop; each reference then costs at most one query, and the first one
    // with a matching row ends the search.
    const QStringList present = existingTables(db);
    for (const Reference& r : schema.referencesTo(master)) {
        QString actual;
        // The name is taken as the database spells it, because a quoted identifier has to match in
        // case on PostgreSQL.
        for (const QString& t : present)
            if (t.compare(r.table, Qt::CaseInsensitive) == 0) actual = t;
        if (actual.isEmpty()) continue;
        // A text code may be kept padded to the width of the referring
        // column (document types are) or trimmed: either form is a use.
        QVariant trimmed = key, padded = key;
        if (key.typeId() == QMetaType::QString) {
            trimmed = rightTrimmed(key.toString());
            const Table* t = schema.table(r.table);
            const Column* c = t ? t->column(r.column) : nullptr;
            // Width 0 stands for a column that is undeclared, not Text or without a size: the
            // trimmed form is then bound twice. A key that is not text is likewise bound twice,
            // unchanged.
            const int width = c && c->type == ColumnType::Text ? c->size : 0;
            padded = width > 0 ? fixedText(trimmed.toString(), width) : trimmed;
        }
        QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 IN (:k1, :k2)").arg(quoted(actual), quoted(r.column));
        // The parentheses keep an OR inside the condition from widening the whole WHERE.
        if (!r.only.isEmpty()) sql += QStringLiteral(" AND (%1)").arg(r.only);
        // Without its second part the key names every row of its first: any of them is a use.
        const bool pair = !r.column2.isEmpty() && key2.isValid();
        if (pair) sql += QStringLiteral(" AND %1 = :k3").arg(quoted(r.column2));
        Query q(db, sql);
        q.bind(QStringLiteral("k1"), trimmed).bind(QStringLiteral("k2"), padded);
        // Bound only when the text names :k3, under the same test that added it.
        if (pair) q.bind(QStringLiteral("k3"), key2);
        q.exec();
        if (q.next()) return r;
    }
    return std::nullopt;
}

QString columnSqlType(const Database& db, const Column& c)
{
    const bool pg = db.engine() == Engine::Postgres;
    switch (c.type) {
    // A Text column declared with size 0 becomes VARCHAR(255).
    case ColumnType::Text: return QStringLiteral("VARCHAR(%1)").arg(c.size > 0 ? c.size : 255);
    case ColumnType::Memo: return QStringLiteral("TEXT");
    case ColumnType::Int16: return QStringLiteral("SMALLINT");
    case ColumnType::Int32: return QStringLiteral("INTEGER");
    case ColumnType::Int64:
    // Amounts are stored as whole ten-thousandths: 12.34 is kept as 123400.
    case ColumnType::Currency: return QStringLiteral("BIGINT");
    case ColumnType::Double: return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case ColumnType::Date: return QStringLiteral("DATE");
    case ColumnType::DateTime: return pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
    case ColumnType::Blob: return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    // SQLite numbers an INTEGER key itself (it is the row's own number).
    case ColumnType::RowId: return pg ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY") : QStringLiteral("INTEGER");
    }
    return QStringLiteral("TEXT");
}

namespace {

// The accented letters of Italian, lower and upper case.
constexpr std::pair<char16_t, char16_t> kAccented[] = {
    {u'à', u'À'}, {u'è', u'È'}, {u'é', u'É'}, {u'ì', u'Ì'}, {u'í', u'Í'},
    {u'î', u'Î'}, {u'ò', u'Ò'}, {u'ó', u'Ó'}, {u'ù', u'Ù'}, {u'ú', u'Ú'},
};

// The most letters one expression turns: SQLite's parser nests some thirty
// calls, less what the statement around the expression takes.
constexpr int kTurnedAtOnce = 20;

QString replaced(QString e, QChar lower, QChar upper)
{
    // One arg() call fills all three places in a single pass, so a "%2" inside the expression is
    // not taken for a place. The letters go between the quotes unescaped, so an apostrophe must
    // never be among them.
    return QStringLiteral("REPLACE(%1, '%2', '%3')").arg(e, lower, upper);
}

} // namespace

QString caseless(const QString& expression)
{
    // Made once per expression (a column, a value's name): a search's
    // condition asks it of every column it could compare, at every key.
    thread_local QHash<QString, QString> made;
    const auto it = made.constFind(expression);
    if (it != made.cend()) return *it;
    QString e = expression;
    // Each turn wraps the previous one, the first pair innermost. An index on an expression serves
    // only queries with the same expression, so changing the pairs or their order parts new
    // searches from indexes already built.
    for (const auto& [lower, upper] : kAccented) e = replaced(e, QChar(lower), QChar(upper));
    // Emptied whole at 512 entries, which bounds the memory each thread holds; dropped expressions
    // are simply made again.
    if (made.size() >= 512) made.clear();
    return made.insert(expression, QStringLiteral("UPPER(%1)").arg(e)).value();
}

QString caselessFor(const QString& expression, const QString& typed)
{
    const QString word = searchFold(typed);
    QString e = expression;
    int turned = 0;
    for (const auto& [lower, upper] : foldedLetters()) {
        if (!word.contains(upper)) continue;
        // Only letters found in the word are counted, and the 21st stops the loop before it is
        // added, so at most 20 calls nest. A word folded to "PERÒ" needs just one:
        // UPPER(REPLACE(x, 'ò', 'Ò')).
        if (++turned > kTurnedAtOnce) break;
        e = replaced(e, lower, upper);
    }
    return QStringLiteral("UPPER(%1)").arg(e);
}

QString FoldGroup::lowerCase() const
{
    QString out = QStringLiteral("[");
    for (const auto& [lower, upper] : letters) out += lower;
    return out + u']';
}

QString FoldGroup::turned(const QString& expression) const
{
    // No UPPER is added here, so ASCII letters stay as they are in the expression.
    QString e = expression;
    for (const auto& [lower, upper] : letters) e = replaced(e, lower, upper);
    return e;
}

const QList<FoldGroup>& foldGroups()
{
    static const QList<FoldGroup> groups = [] {
        QList<FoldGroup> out;
        for (const auto& letter : foldedLetters()) {
            // A new group opens only when a letter is waiting for it, so none is empty: 45 letters
            // would make groups of 20, 20 and 5.
            if (out.isEmpty() || out.last().letters.size() >= kTurnedAtOnce) out.append(FoldGroup{});
            out.last().letters.append(letter);
        }
        return out;
    }();
    return groups;
}

QString quoted(const QString& identifier)
{
    QString s = identifier;
    // A quote inside the name is doubled so that it cannot end the identifier: a"b becomes "a""b".
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}
