/*
 * Deletes either one year's rows of one company or the master rows that nothing uses. deleteData
 * chooses by kind: the dated kinds run a fixed statement through deleteOfYear, while distributors
 * and customers go through deleteUnreferenced, which builds one WHERE clause from the schema's
 * registered references and the caller's rules. Each path commits only at its end, so an exception
 * on the way leaves the data as it was.
 */
#include "shell/datadeletion.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "db/upgrade.h"

#include <QDate>

namespace Shell {

namespace {

// An undeclared column (null) counts as not numeric, so against a numeric one it is compared as
// text.
bool numeric(const Column* c)
{
    if (!c) return false;
    switch (c->type) {
    case ColumnType::Int16:
    case ColumnType::Int32:
    case ColumnType::Int64:
    case ColumnType::Currency:
    case ColumnType::Double: return true;
    default: return false;
    }
}

const Column* declaredColumn(const Schema& schema, const QString& table, const QString& column)
{
    const Table* t = schema.table(table);
    return t ? t->column(column) : nullptr;
}

// The statement must use both :dal and :al. For 2023 they are 2023-01-01 and 2024-01-01: a row of
// 31 December 2023 at 18:00 goes, one of 1 January 2024 stays.
int deleteOfYear(Database& db, const QString& sql, const QVariantMap& values, int year)
{
    QVariantMap bound = values;
    // Half-open: a date stored with a time still falls inside its year.
    bound.insert(QStringLiteral("dal"), QDate(year, 1, 1));
    bound.insert(QStringLiteral("al"), QDate(year + 1, 1, 1));
    Transaction tx(db);
    const int n = run(db, sql, bound).rowsAffected();
    tx.commit();
    return n;
}

} // namespace

bool isDated(DeletionKind kind)
{
    return kind == DeletionKind::ScadenzeFornitori || kind == DeletionKind::ScadenzeClienti
           || kind == DeletionKind::PrimaNota;
}

// The texts are names from rightsFields, the keys under which an operator's rights are kept.
QString deletionRight(DeletionKind kind)
{
    switch (kind) {
    case DeletionKind::Fornitori: return QStringLiteral("fornitori");
    case DeletionKind::Clienti: return QStringLiteral("clienti");
    default: return QString();
    }
}

DeletionResult deleteUnreferenced(Database& db, const Schema& schema, const QString& table, const QString& key,
                                  const UnreferencedRules& rules)
{
    const QStringList present = existingTables(db);
    // Finds the spelling the database itself uses, since a quoted name is case-sensitive in
    // PostgreSQL. An empty result means the table does not exist, and the code below relies on
    // that.
    auto actualName = [&](const QString& name) {
        for (const QString& t : present)
            if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
        return QString();
    };
    const QString master = actualName(table);
    if (master.isEmpty()) return {};

    // One statement for all rows: a row goes only when no referring table
    // holds its key. Columns of different kinds are compared as text.
    const Column* keyColumn = declaredColumn(schema, table, key);
    // Qualified with the table name because the key is used inside subqueries: a bare name would
    // bind to a column of the same name in the referring table, which would then be compared with
    // itself.
    const QString masterKey = quoted(master) + u'.' + quoted(key);
    QStringList unused;
    for (const Reference& r : schema.referencesTo(table)) {
        const QString other = actualName(r.table);
        // A table the database does not have cannot refer to anything, and naming it would make
        // the whole statement fail.
        if (other.isEmpty()) continue;
        const QString otherColumn = QStringLiteral("r.") + quoted(r.column);
        // PostgreSQL refuses to compare a number with a text column, hence the cast when only one
        // side is numeric.
        const bool sameKind = numeric(declaredColumn(schema, r.table, r.column)) == numeric(keyColumn);
        QString test = sameKind ? QStringLiteral("%1 = %2").arg(otherColumn, masterKey)
                                : QStringLiteral("CAST(%1 AS VARCHAR(255)) = CAST(%2 AS VARCHAR(255))")
                                      .arg(otherColumn, masterKey);
        // Limits the reference to the rows for which it holds; other rows do not keep the master
        // row.
        if (!r.only.isEmpty()) test += QStringLiteral(" AND (%1)").arg(r.only);
        if (!r.column2.isEmpty())
            test += QStringLiteral(" AND r.%1 = %2.%3").arg(quoted(r.column2), quoted(master), quoted(r.masterColumn2));
        // The alias r keeps the two sides apart even when a table refers to itself. A NULL in the
        // referring column equals no key, so it keeps no row.
        unused.append(QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 r WHERE %2)").arg(quoted(other), test));
    }
    QVariantMap values;
    for (int i = 0; i < rules.keptKeys.size(); ++i) {
        // Each kept key gets its own bound name. For customers this adds one condition, codcliente
        // <> :kept0, with the value 1.
        const QString name = QStringLiteral("kept%1").arg(i);
        unused.append(QStringLiteral("%1 <> :%2").arg(masterKey, name));
        values.insert(name, rules.keptKeys[i]);
    }
    for (const UnreferencedRules::Use& use : rules.alsoUsedBy) {
        bool there = true;
        // A rule counts only when all its tables exist, as its select could not run otherwise.
        for (const QString& t : use.tables) there = there && !actualName(t).isEmpty();
        if (there) unused.append(QStringLiteral("NOT EXISTS (%1)").arg(use.select.arg(masterKey)));
    }
    // With no reference and no rule the clause is empty, and the DELETE takes every row of the
    // table.
    const QString where = unused.isEmpty() ? QString() : QStringLiteral(" WHERE ") + unused.join(QStringLiteral(" AND "));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(master));

    Transaction tx(db);
    // The result comes from two counts inside the transaction: 120 rows before and 90 after give
    // 30 deleted and 90 kept. Kept therefore includes the rows spared by keptKeys.
    const int before = scalar(db, count).toInt();
    // Must run before the master rows go: each statement finds its rows through a select of the
    // keys about to be deleted, and after the DELETE that select would return none.
    for (const UnreferencedRules::Use& rows : rules.ownRows) {
        bool there = true;
        for (const QString& t : rows.tables) there = there && !actualName(t).isEmpty();
        if (there)
            run(db, rows.select.arg(QStringLiteral("SELECT %1 FROM %2%3").arg(masterKey, quoted(master), where)), values);
    }
    run(db, QStringLiteral("DELETE FROM %1").arg(quoted(master)) + where, values);
    const int after = scalar(db, count).toInt();
    tx.commit();
    return DeletionResult{before - after, after};
}

// The company and the year matter only for the dated kinds; distributors and customers are deleted
// across all companies, and both arguments are ignored.
DeletionResult deleteData(Database& db, const Schema& schema, DeletionKind kind, qint16 cod_utente, int year)
{
    const QVariantMap company{{QStringLiteral("u"), cod_utente}};
    switch (kind) {
    case DeletionKind::ScadenzeFornitori:
    case DeletionKind::ScadenzeClienti: {
        QVariantMap values = company;
        // Supplier and customer due dates share one table and differ only in `tipmov`.
        values.insert(QStringLiteral("t"), kind == DeletionKind::ScadenzeFornitori ? QStringLiteral("F")
                                                                                  : QStringLiteral("C"));
        return DeletionResult{deleteOfYear(db,
                                           QStringLiteral("DELETE FROM scadenze WHERE codutente = :u AND tipmov = :t "
                                                          "AND datascadenza >= :dal AND datascadenza < :al"),
                                           values, year),
                              0};
    }
    case DeletionKind::PrimaNota:
        return DeletionResult{deleteOfYear(db,
                                           QStringLiteral("DELETE FROM pnota WHERE codutente = :u "
                                                          "AND datascadenza >= :dal AND datascadenza < :al"),
                                           company, year),
                              0};
    case DeletionKind::Fornitori: return deleteUnreferenced(db, schema, QStringLiteral("distributori"), QStringLiteral("coddistrib"));
    case DeletionKind::Clienti: {
        UnreferencedRules rules;
        // Customer 1 is the generic counter customer of anonymous sales.
        rules.keptKeys = {1};
        // A customer invoiced to himself is not kept by his own row: with codfat 5 on customer 5
        // nothing is found, but codfat 5 on customer 8 keeps customer 5.
        rules.alsoUsedBy = {
            // The customer another one is invoiced to.
            {{QStringLiteral("clienti")},
             QStringLiteral("SELECT 1 FROM clienti f WHERE f.codfat = %1 AND f.codcliente <> f.codfat")},
            // Postings on the customer's own ledger account.
            {{QStringLiteral("pconti"), QStringLiteral("pnota")},
             QStringLiteral("SELECT 1 FROM pconti c JOIN pnota p ON p.codutente = c.codutente AND p.gruppo = c.gruppo "
                            "AND p.conto = c.conto AND p.sottoco = c.sottoco "
                            "WHERE c.sottoco = %1 AND c.stato = 'S' AND c.clifo = 'C'")},
        };
        // The ledger account of a customer goes with it.
        rules.ownRows = {{{QStringLiteral("pconti")},
                          QStringLiteral("DELETE FROM pconti WHERE stato = 'S' AND clifo = 'C' AND sottoco IN (%1)")}};
        return deleteUnreferenced(db, schema, QStringLiteral("clienti"), QStringLiteral("codcliente"), rules);
    }
    }
    return {};
}

QList<int> deletionYears(Database& db)
{
    QList<int> years;
    Query q = run(db, QStringLiteral("SELECT anno FROM anni WHERE anno >= 2000 ORDER BY anno"));
    while (q.next()) years.append(int(q.integer(QStringLiteral("anno"))));
    return years;
}

} // namespace Shell
