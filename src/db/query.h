#pragma once
// Every statement goes through Query: values travel only as named bound
// parameters (":name" in the text), never inside the SQL text, so typed text
// with quotes or SQL words reaches the database as a value. Failures throw
// DbError carrying the SQL text and the driver's message.
//
// A statement is prepared once per connection and text: when a Query is
// done with, its statement goes back to the connection (finished, its
// values cleared) and the next Query of the same text takes it up again.

#include "core/currency.h"
#include "db/database.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <utility>

class Query {
public:
    // Prepares `sql` on `db`, or takes up the statement prepared before with
    // the same text. A query that a list model browses is not forward-only.
    Query(Database& db, const QString& sql, bool forwardOnly = true);
    Query(Query&& other) noexcept;
    Query& operator=(Query&& other) noexcept;
    ~Query();

    // Binds a value to ":name" (the colon may be left out). Currency goes in as
    // its ten-thousandths, a null QVariant as NULL.
    Query& bind(const QString& name, const QVariant& value);
    Query& bind(const QString& name, Currency value);
    Query& bind(const QVariantMap& values);

    // Runs the statement with the values bound so far; may be run again after
    // binding new values (a prepared statement reused in a loop).
    Query& exec();

    bool next() { return q_.next(); }
    // Column values of the current row, by name or position.
    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }
    QString text(const QString& column) const;        // NULL reads as ""
    qint64 integer(const QString& column) const;      // NULL reads as 0
    double number(const QString& column) const;       // NULL reads as 0
    Currency currency(const QString& column) const;   // NULL reads as 0
    QDate date(const QString& column) const;          // NULL reads as an invalid date
    QDateTime dateTime(const QString& column) const;
    // The current row, by lower-case column names.
    QVariantMap row() const;

    int rowsAffected() const { return q_.numRowsAffected(); }
    QVariant lastInsertId() const { return q_.lastInsertId(); }
    const QString& sql() const { return sql_; }
    QSqlQuery& raw() { return q_; }
    // The statement handed over for good (to a Qt model): not kept for reuse.
    QSqlQuery release();

private:
    QSqlQuery q_;
    QString sql_;
    // The result's columns, read once a run (a column looked up by name).
    mutable std::optional<QSqlRecord> record_;
    // The names the statement's values go by, cleared when it goes back.
    QStringList names_;
    // Where the statement goes back to; expired once the connection is gone.
    std::weak_ptr<StatementCache> cache_;
    bool forwardOnly_ = true;
    Database* db_ = nullptr;
    // The session the statement was prepared on (Database::reopenings):
    // a statement of a lost session is prepared again before it runs.
    int generation_ = 0;

    // The statement and the names of its values.
    using Prepared = std::pair<QSqlQuery, QStringList>;
    static Prepared statement(Database& db, const QString& sql, bool forwardOnly);
    static QSqlQuery prepared(Database& db, const QString& sql, bool forwardOnly);
    Query(Database& db, const QString& sql, bool forwardOnly, Prepared&& prepared);
    void giveBack();
    // The statement prepared again on the session opened anew, with the
    // values bound so far.
    void renew();
};

// Prepares, binds and runs one statement: run(db, "UPDATE t SET a = :a", {{"a", 1}}).
Query run(Database& db, const QString& sql, const QVariantMap& values = {});

// Inserts one row: the map's keys are the column names (fixed by the code,
// never typed text), its values are bound.
void insertRow(Database& db, const QString& table, const QVariantMap& values);
// The same for a table with a row identity (Table::identity): the identity
// the database gave the new row, which it never gives again.
qint64 insertIdentified(Database& db, const QString& table, const QVariantMap& values,
                        const QString& identity = QStringLiteral("id"));

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(Database& db, const QString& sql, const QVariantMap& values = {});

// Value helpers shared by Query and the models.
Currency currencyFromVariant(const QVariant& v);
// An amount as stored; none for an empty (Null) column.
std::optional<Currency> optionalCurrencyFromVariant(const QVariant& v);
QDate dateFromVariant(const QVariant& v);
