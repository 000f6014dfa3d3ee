#pragma once
// Every statement goes through Query: values travel only as named bound
// parameters (":name" in the text), never inside the SQL text, so typed text
// with quotes or SQL words reaches the database as a value. Failures throw
// DbError carrying the SQL text and the driver's message.

#include "core/currency.h"
#include "db/database.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class Query {
public:
    // Prepares `sql` on `db`. A query that a list model browses is not
    // forward-only.
    Query(Database& db, const QString& sql, bool forwardOnly = true);
    Query(Query&&) = default;
    Query& operator=(Query&&) = default;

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

private:
    QSqlQuery q_;
    QString sql_;
};

// Prepares, binds and runs one statement: run(db, "UPDATE t SET a = :a", {{"a", 1}}).
Query run(Database& db, const QString& sql, const QVariantMap& values = {});

// Inserts one row: the map's keys are the column names (fixed by the code,
// never typed text), its values are bound.
void insertRow(Database& db, const QString& table, const QVariantMap& values);

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(Database& db, const QString& sql, const QVariantMap& values = {});

// Value helpers shared by Query and the models.
Currency currencyFromVariant(const QVariant& v);
// An amount as stored; none for an empty (Null) column.
std::optional<Currency> optionalCurrencyFromVariant(const QVariant& v);
QDate dateFromVariant(const QVariant& v);
