#include "exchange/cataloguestore.h"

#include "core/textconv.h"
#include "db/query.h"
#include "db/transaction.h"
#include "titles/schema.h"

#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace Exchange {

namespace {

// Titles in one statement, far below the engines' limits on values: on
// PostgreSQL each statement is a round trip to the server; on SQLite each
// statement makes the titles' full-text table write out what it holds.
constexpr qsizetype kRowsPerStatementPostgres = 100;
constexpr qsizetype kRowsPerStatementSqlite = 50;

// The columns of a new title: a value of its own (the `fixed` value left
// invalid) or a default fixed here, written into the statement.
struct NewColumn {
    QString name;
    QVariant fixed;
};

const QList<NewColumn>& newTitleColumns()
{
    static const QList<NewColumn> columns = [] {
        QList<NewColumn> c;
        for (const char* own :
             {"codart", "desart", "autore", "collana", "datacre", "codedi", "editore", "distrib", "codistrib", "prezzo",
              "przpub", "costo", "cosmp", "ivart", "tipo", "sco1", "sco2", "sco3", "sconto", "datreg", "ar_tipo",
              "ar_numero", "ar_statoed", "ar_datapub", "ar_datafuoricat", "ar_dispo", "ar_dettagli", "ar_ordina",
              "ar_dataprev", "ar_ristampa"})
            c.append({QString::fromLatin1(own), QVariant()});
        // The searches' folded texts, written with the row as the database
        // folds them: a first load, whose folding triggers are away, leaves
        // the rebuild of the search indexes no row to fold again (where the
        // triggers are there, they write the same texts).
        c.append({Titles::kFoldedTitle, QVariant()});
        c.append({Titles::kFoldedAuthor, QVariant()});
        // The defaults of a new title: counters at 0, one blank in the texts
        // the title card fills, black and white pages, every unit "PZ".
        for (const char* zero : {"qinv", "qacq", "qven", "qgia", "qres", "ncollana", "qtario", "pagine", "qtares",
                                 "qtatre", "rivista"})
            c.append({QString::fromLatin1(zero), 0});
        for (int m = 1; m <= 12; ++m) c.append({u"q%1"_s.arg(m), 0});
        for (const char* blank : {"tipart", "docente", "facolta", "area", "corsodl", "aster", "annoacc", "formato",
                                  "depos", "abstract", "fdvd", "cartaco", "cartate"})
            c.append({QString::fromLatin1(blank), u" "_s});
        c.append({u"sem"_s, 1});
        c.append({u"cfu"_s, 1});
        c.append({u"umart"_s, u"PZ"_s});
        c.append({u"fcol"_s, u"B/N"_s});
        c.append({u"codafo"_s, u""_s});
        return c;
    }();
    return columns;
}

// A default as the statement holds it: the texts fixed above have no quotes.
QString literal(const QVariant& fixed)
{
    return fixed.typeId() == QMetaType::QString ? u'\'' + fixed.toString() + u'\'' : fixed.toString();
}

QVariant money(Currency c)
{
    return QVariant(qlonglong(c.units()));
}

QVariant text(const std::optional<QString>& s)
{
    return s ? QVariant(*s) : QVariant(QMetaType::fromType<QString>());
}

// A null text folds to NULL, as the database's UPPER gives it.
QVariant folded(const std::optional<QString>& s)
{
    return s && !s->isNull() ? QVariant(searchFold(*s)) : QVariant(QMetaType::fromType<QString>());
}

QVariant whole(const std::optional<qint32>& n)
{
    return n ? QVariant(*n) : QVariant(QMetaType::fromType<int>());
}

// The values of a new title's own columns, in their order.
QVariantList newTitleValues(const CatalogueTitle& t)
{
    const AriannaFields& a = t.arianna;
    QVariantList v{t.codart,          text(t.desart),  text(t.autore),  text(t.collana), t.datacre,
                   whole(t.codedi),   t.editore,       t.distrib,       t.codistrib,     money(t.prezzo),
                   money(t.przpub),   money(t.costo),  money(t.cosmp),  text(t.ivart),   t.tipo,
                   t.sco1,            t.sco2,          t.sco3,          t.sconto,        t.datreg,
                   text(a.tipo),      whole(a.numero)};
    for (const auto* f : {&a.statoed, &a.datapub, &a.datafuoricat, &a.dispo, &a.dettagli, &a.ordina, &a.dataprev,
                          &a.ristampa})
        v.append(text(*f));
    v.append(folded(t.desart));
    v.append(folded(t.autore));
    return v;
}

// Binds the values of a new title from position `at`; returns the next position.
int bindNewTitle(QSqlQuery& q, int at, const CatalogueTitle& t)
{
    for (const QVariant& v : newTitleValues(t)) q.bindValue(at++, v);
    return at;
}

// A prepared statement of SQLite's own, let go with its holder.
struct SqliteStatement {
    sqlite3* connection = nullptr;
    sqlite3_stmt* statement = nullptr;
    SqliteStatement() = default;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement() { sqlite3_finalize(statement); }
};

// A value bound as Qt's driver binds it (a null text or an invalid date as
// NULL, a date as its ISO text), texts as UTF-8 held in `texts` until the
// statement has run.
int bindSqlite(sqlite3_stmt* s, int at, const QVariant& v, QList<QByteArray>& texts)
{
    const auto text = [&](const QString& t) {
        if (t.isNull()) return sqlite3_bind_null(s, at);
        texts.append(t.toUtf8());
        return sqlite3_bind_text(s, at, texts.last().constData(), int(texts.last().size()), SQLITE_STATIC);
    };
    if (v.isNull()) return sqlite3_bind_null(s, at);
    switch (v.typeId()) {
    case QMetaType::QString: return text(*static_cast<const QString*>(v.constData()));
    case QMetaType::QDate: return v.toDate().isValid() ? text(v.toDate().toString(Qt::ISODate)) : sqlite3_bind_null(s, at);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Bool: return sqlite3_bind_int(s, at, v.toInt());
    case QMetaType::LongLong:
    case QMetaType::UInt: return sqlite3_bind_int64(s, at, v.toLongLong());
    case QMetaType::Double: return sqlite3_bind_double(s, at, v.toDouble());
    default: return text(v.toString());
    }
}

// A value as a COPY stream carries it: NULL as \N (a null text too, as a
// bound one goes in), backslashes and line ends escaped.
void copyValue(QByteArray& out, const QVariant& v)
{
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull())) {
        out += "\\N";
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QDate: out += v.toDate().toString(Qt::ISODate).toLatin1(); return;
    case QMetaType::Double: out += QByteArray::number(v.toDouble(), 'g', 17); return;
    case QMetaType::QString: break;
    default: out += v.toString().toLatin1(); return;
    }
    for (const char c : v.toString().toUtf8()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// A column an update writes: the type its value is given on PostgreSQL
// (a list of values has no column to take it from), and whether a NULL
// keeps the stored value.
struct Changed {
    const char* name;
    const char* type;
    bool keep;
};

// What every update writes: the publisher code, the kind, the service's fields.
constexpr Changed kUpdated[] = {
    {"codedi", "smallint", true},      {"tipo", "text", false},          {"ar_tipo", "text", true},
    {"ar_numero", "integer", true},    {"ar_statoed", "text", true},     {"ar_datapub", "text", true},
    {"ar_datafuoricat", "text", true}, {"ar_dispo", "text", true},       {"ar_dettagli", "text", true},
    {"ar_ordina", "text", true},       {"ar_dataprev", "text", true},    {"ar_ristampa", "text", true},
};
// What an update whose price moved writes besides.
constexpr Changed kPriced[] = {
    {"prezzo", "bigint", false},          {"costo", "bigint", false},           {"cosmp", "bigint", false},
    {"przpub", "bigint", false},          {"sco1", "double precision", false},  {"sco2", "double precision", false},
    {"sco3", "double precision", false},  {"sconto", "double precision", false}, {"desart", "text", true},
    {"autore", "text", true},             {"collana", "text", true},            {"ivart", "text", true},
};

// Several titles updated by one statement, from a list of values whose
// first column is the code.
QString updateSql(bool priced, qsizetype rows, bool postgres)
{
    const auto value = [postgres](const char* type) {
        return postgres ? u"CAST(? AS %1)"_s.arg(QString::fromLatin1(type)) : u"?"_s;
    };
    QStringList sets, values{value("text")};
    int column = 1;
    const auto add = [&](const Changed& c) {
        const QString name = QString::fromLatin1(c.name);
        const QString v = u"v.column%1"_s.arg(++column);
        sets.append(c.keep ? u"%1 = COALESCE(%2, articoli.%1)"_s.arg(name, v) : u"%1 = %2"_s.arg(name, v));
        values.append(value(c.type));
    };
    for (const Changed& c : kUpdated) add(c);
    if (priced)
        for (const Changed& c : kPriced) add(c);
    const QString row = u'(' + values.join(u", "_s) + u')';
    return u"UPDATE articoli SET %1 FROM (VALUES %2) AS v WHERE articoli.codart = v.column1"_s.arg(
        sets.join(u", "_s), QStringList(rows, row).join(u", "_s));
}

QString insertSql(qsizetype rows)
{
    QStringList names, values;
    for (const NewColumn& c : newTitleColumns()) {
        names.append(c.name);
        values.append(c.fixed.isValid() ? literal(c.fixed) : u"?"_s);
    }
    const QString row = u'(' + values.join(u", "_s) + u')';
    return u"INSERT INTO articoli (%1) VALUES %2"_s.arg(names.join(u", "_s), QStringList(rows, row).join(u", "_s));
}

// Binds an update's values from position `at`, in the order of updateSql.
int bindUpdate(QSqlQuery& q, int at, const CatalogueTitle& t, bool priced)
{
    const auto put = [&q, &at](const QVariant& v) { q.bindValue(at++, v); };
    const AriannaFields& a = t.arianna;
    put(t.codart);
    put(whole(t.codedi));
    put(t.tipo);
    put(text(a.tipo));
    put(whole(a.numero));
    for (const auto* f : {&a.statoed, &a.datapub, &a.datafuoricat, &a.dispo, &a.dettagli, &a.ordina, &a.dataprev,
                          &a.ristampa})
        put(text(*f));
    if (priced) {
        for (Currency c : {t.prezzo, t.costo, t.cosmp, t.przpub}) put(money(c));
        for (double d : {t.sco1, t.sco2, t.sco3, t.sconto}) put(d);
        for (const auto* f : {&t.desart, &t.autore, &t.collana, &t.ivart}) put(text(*f));
    }
    return at;
}

} // namespace

struct CatalogueStore::Statements {
    // By shape, for one title and for a group.
    std::optional<Query> titles[3][2];
    std::optional<Query> publisher, mapping;
    // SQLite: the new titles' insert of a group.
    SqliteStatement inserts;
};

CatalogueStore::CatalogueStore(Database& db) : db_(db), st_(std::make_unique<Statements>()) {}

CatalogueStore::~CatalogueStore() = default;

void CatalogueStore::writeTitles(const QList<const CatalogueTitle*>& titles)
{
    QList<const CatalogueTitle*> shapes[3];
    for (const CatalogueTitle* t : titles) {
        if (!t->changed) continue;
        const Shape shape = !t->stored ? Shape::Insert : t->prices ? Shape::PricedUpdate : Shape::Update;
        shapes[int(shape)].append(t);
    }
    for (const Shape shape : {Shape::Update, Shape::PricedUpdate, Shape::Insert}) {
        const QList<const CatalogueTitle*>& rows = shapes[int(shape)];
        if (shape == Shape::Insert && rows.size() > 1) {
            if (db_.engine() == Engine::Postgres)
                copyTitles(rows);
            else
                insertTitles(rows);
            continue;
        }
        // Whole groups of the engine's size, then the rest one by one: two
        // statements prepared a shape in a run, whatever the batches.
        const qsizetype group = db_.engine() == Engine::Postgres ? kRowsPerStatementPostgres : kRowsPerStatementSqlite;
        qsizetype from = 0;
        for (; from + group <= rows.size(); from += group) writeGroup(shape, rows, from, group);
        for (; from < rows.size(); ++from) writeGroup(shape, rows, from, 1);
    }
}

void CatalogueStore::writeGroup(Shape shape, const QList<const CatalogueTitle*>& titles, qsizetype from,
                                qsizetype count)
{
    std::optional<Query>& slot = st_->titles[int(shape)][count == 1 ? 0 : 1];
    if (!slot)
        slot.emplace(db_, shape == Shape::Insert
                              ? insertSql(count)
                              : updateSql(shape == Shape::PricedUpdate, count, db_.engine() == Engine::Postgres));
    Query& q = *slot;
    int at = 0;
    for (qsizetype k = 0; k < count; ++k) {
        const CatalogueTitle& t = *titles.at(from + k);
        at = shape == Shape::Insert ? bindNewTitle(q.raw(), at, t)
                                    : bindUpdate(q.raw(), at, t, shape == Shape::PricedUpdate);
    }
    if (count == 1) {
        try {
            q.exec();
        } catch (const DbError& e) {
            throw StoreError(e, titles.at(from)->line);
        }
        return;
    }
    // A refusal rolls back to here and the titles go one by one, to name the one refused.
    Transaction step(db_);
    try {
        q.exec();
        step.commit();
    } catch (const DbError& e) {
        step.rollback();
        for (qsizetype k = 0; k < count; ++k) writeGroup(shape, titles, from + k, 1);
        throw StoreError(e, titles.at(from)->line);
    }
}

// The new titles of a batch in one COPY stream: on PostgreSQL, rows sent
// as data in bulk go in several times faster than statements of values.
void CatalogueStore::copyTitles(const QList<const CatalogueTitle*>& titles)
{
    // Qt's driver hands its connection out under the name of the struct.
    const QVariant handle = db_.connection().driver()->handle();
    const bool connection = qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0;
    if (!connection || !*static_cast<PGconn* const*>(handle.data()))
        throw DbError(u"Connessione al database non disponibile."_s);
    PGconn* pg = *static_cast<PGconn* const*>(handle.data());
    QStringList names;
    for (const NewColumn& c : newTitleColumns()) names.append(c.name);
    const QByteArray sql = u"COPY articoli (%1) FROM STDIN"_s.arg(names.join(u", "_s)).toUtf8();
    QByteArray data;
    for (const CatalogueTitle* t : titles) {
        const QVariantList own = newTitleValues(*t);
        qsizetype k = 0;
        for (const NewColumn& c : newTitleColumns()) {
            if (k > 0) data += '\t';
            copyValue(data, c.fixed.isValid() ? c.fixed : own.at(k));
            ++k;
        }
        data += '\n';
    }
    // A refusal rolls back to here and the titles go one by one, to name the one refused.
    Transaction step(db_);
    const auto failed = [&](PGresult* result) {
        const QString text = QString::fromUtf8(PQerrorMessage(pg));
        const QString code = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
        return DbError(u"Errore del database."_s, QString::fromUtf8(sql), text.trimmed(), code);
    };
    try {
        PGresult* r = PQexec(pg, sql.constData());
        const bool copying = PQresultStatus(r) == PGRES_COPY_IN;
        if (!copying) {
            const DbError e = failed(r);
            PQclear(r);
            throw e;
        }
        PQclear(r);
        const bool sent = PQputCopyData(pg, data.constData(), int(data.size())) == 1;
        PQputCopyEnd(pg, sent ? nullptr : "invio non riuscito");
        std::optional<DbError> error;
        while ((r = PQgetResult(pg)) != nullptr) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && !error) error = failed(r);
            PQclear(r);
        }
        if (error) throw *error;
        step.commit();
    } catch (const DbError& e) {
        step.rollback();
        for (qsizetype k = 0; k < titles.size(); ++k) writeGroup(Shape::Insert, titles, k, 1);
        throw StoreError(e, titles.first()->line);
    }
}

// The new titles of a batch through SQLite's own interface, in groups of
// the same statements: the values bound as they are, without the copies
// and conversions of Qt's driver (a name made and looked up for each place,
// the texts bound as UTF-16 for SQLite to turn into its UTF-8).
void CatalogueStore::insertTitles(const QList<const CatalogueTitle*>& titles)
{
    // Qt's driver hands its connection out under the name of the struct.
    const QVariant handle = db_.connection().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3* const*>(handle.data()))
        throw DbError(u"Connessione al database non disponibile."_s);
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.data());
    const auto failed = [connection](const QString& sql) {
        return DbError(u"Errore del database."_s, sql, QString::fromUtf8(sqlite3_errmsg(connection)),
                       QString::number(sqlite3_extended_errcode(connection)));
    };
    QList<QByteArray> texts;
    const auto insert = [&](qsizetype from, qsizetype count) {
        SqliteStatement& held = st_->inserts;
        if (held.connection != connection || !held.statement) {
            sqlite3_finalize(std::exchange(held.statement, nullptr));
            held.connection = connection;
            const QByteArray sql = insertSql(count).toUtf8();
            if (sqlite3_prepare_v3(connection, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                   &held.statement, nullptr) != SQLITE_OK)
                throw failed(QString::fromUtf8(sql));
        }
        sqlite3_stmt* s = held.statement;
        int at = 1;
        texts.clear();
        for (qsizetype k = 0; k < count; ++k)
            for (const QVariant& v : newTitleValues(*titles.at(from + k)))
                if (bindSqlite(s, at++, v, texts) != SQLITE_OK) throw failed(QString::fromUtf8(sqlite3_sql(s)));
        const int done = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (done != SQLITE_DONE) throw failed(QString::fromUtf8(sqlite3_sql(s)));
    };
    // A savepoint a group, as small as the driver's groups keep it (on a
    // catalogue with its indexes, what a savepoint holds grows with its rows);
    // a refusal rolls back to it and the group's titles go one by one, to
    // name the one refused. The rest, fewer than a group, go one by one.
    qsizetype from = 0;
    for (; from + kRowsPerStatementSqlite <= titles.size(); from += kRowsPerStatementSqlite) {
        Transaction step(db_);
        try {
            insert(from, kRowsPerStatementSqlite);
            step.commit();
        } catch (const DbError& e) {
            step.rollback();
            for (qsizetype k = 0; k < kRowsPerStatementSqlite; ++k) writeGroup(Shape::Insert, titles, from + k, 1);
            throw StoreError(e, titles.at(from)->line);
        }
    }
    for (; from < titles.size(); ++from) writeGroup(Shape::Insert, titles, from, 1);
}

// A key another workstation took meanwhile leaves the row out, and says so:
// one statement, no savepoint around it.
bool CatalogueStore::addPublisher(qint32 code, const QString& dsceditore)
{
    if (!st_->publisher)
        st_->publisher.emplace(
            db_, u"INSERT INTO editori (codeditore, stato, dsceditore, codfis, piva, indirizzo, cap, citta, provincia, "
                 "nazione, telefono1, telefono2, fax, banca, abi, cab, cc, codpagamento, note, codlif, agefor, cogru, "
                 "cogrup, cocon, cosot, coddistrib, dscdistrib, sconto, scoven) VALUES (:code, 'A', :name, '', '', '', "
                 "'', '', '', '', '', '', '', '', '', '', '', 2, '', '', 0, 0, 0, 0, 0, 0, ' ', 0, 0) "
                 "ON CONFLICT DO NOTHING"_s);
    return st_->publisher->bind(u"code"_s, code).bind(u"name"_s, dsceditore).exec().rowsAffected() > 0;
}

bool CatalogueStore::addMapping(const QString& codAri, const QString& dscEditore)
{
    if (!st_->mapping)
        st_->mapping.emplace(db_, u"INSERT INTO editori_arianna (cod_ari, dsceditore, codice_arianna, codice_kv) "
                                  "VALUES (:cod, :name, :cod2, 0) ON CONFLICT DO NOTHING"_s);
    Query& q = st_->mapping->bind(u"cod"_s, codAri).bind(u"cod2"_s, codAri).bind(u"name"_s, dscEditore);
    return q.exec().rowsAffected() > 0;
}

} // namespace Exchange
