#include "db/query.h"

#include <QSqlError>
#include <QSqlRecord>

Query::Query(Database& db, const QString& sql, bool forwardOnly) : q_(db.connection()), sql_(sql)
{
    // PostgreSQL reads a forward-only result a row at a time, and a statement
    // run while such a result is open throws its remaining rows away: a loop
    // that writes for each row it reads would stop early without a word. On
    // PostgreSQL every result is therefore read whole when it runs.
    q_.setForwardOnly(forwardOnly && db.engine() != Engine::Postgres);
    if (!q_.prepare(sql)) {
        const QSqlError e = q_.lastError();
        throw DbError(QStringLiteral("Errore del database nella preparazione dell'istruzione."), sql, e.text(),
                      e.nativeErrorCode());
    }
}

Query& Query::bind(const QString& name, const QVariant& value)
{
    const QString placeholder = name.startsWith(u':') ? name : u':' + name;
    if (value.metaType() == QMetaType::fromType<Currency>())
        q_.bindValue(placeholder, QVariant(qlonglong(value.value<Currency>().units())));
    else
        q_.bindValue(placeholder, value);
    return *this;
}

Query& Query::bind(const QString& name, Currency value)
{
    return bind(name, QVariant(qlonglong(value.units())));
}

Query& Query::bind(const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) bind(it.key(), it.value());
    return *this;
}

Query& Query::exec()
{
    if (!q_.exec()) {
        const QSqlError e = q_.lastError();
        throw DbError(QStringLiteral("Errore del database."), sql_, e.text(), e.nativeErrorCode());
    }
    return *this;
}

QVariant Query::value(const QString& column) const
{
    const int i = q_.record().indexOf(column);
    if (i < 0) throw DbError(QStringLiteral("Colonna %1 assente nel risultato.").arg(column), sql_);
    return q_.value(i);
}

QVariant Query::value(int index) const
{
    return q_.value(index);
}

QVariantMap Query::row() const
{
    QVariantMap out;
    const QSqlRecord rec = q_.record();
    for (int i = 0; i < rec.count(); ++i) out.insert(rec.fieldName(i).toLower(), q_.value(i));
    return out;
}

QString Query::text(const QString& column) const
{
    return value(column).toString();
}

qint64 Query::integer(const QString& column) const
{
    return value(column).toLongLong();
}

double Query::number(const QString& column) const
{
    return value(column).toDouble();
}

Currency Query::currency(const QString& column) const
{
    return currencyFromVariant(value(column));
}

QDate Query::date(const QString& column) const
{
    return dateFromVariant(value(column));
}

QDateTime Query::dateTime(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return QDateTime();
    if (v.typeId() == QMetaType::QString) return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    return v.toDateTime();
}

Query run(Database& db, const QString& sql, const QVariantMap& values)
{
    Query q(db, sql);
    q.bind(values);
    q.exec();
    return q;
}

void insertRow(Database& db, const QString& table, const QVariantMap& values)
{
    QStringList cols, params;
    QVariantMap bound;
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        cols.append(u'"' + it.key() + u'"');
        const QString p = QStringLiteral("v%1").arg(i);
        params.append(u':' + p);
        bound.insert(p, it.value());
    }
    run(db, QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, cols.join(u','), params.join(u',')), bound);
}

QVariant scalar(Database& db, const QString& sql, const QVariantMap& values)
{
    Query q = run(db, sql, values);
    return q.next() ? q.value(0) : QVariant();
}

Currency currencyFromVariant(const QVariant& v)
{
    if (v.isNull()) return Currency();
    // A row made by the logic holds its amounts as they are.
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
    return Currency::fromUnits(v.toLongLong());
}

std::optional<Currency> optionalCurrencyFromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return currencyFromVariant(v);
}

QDate dateFromVariant(const QVariant& v)
{
    if (v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    // SQLite keeps dates as ISO text, with or without a time.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}
