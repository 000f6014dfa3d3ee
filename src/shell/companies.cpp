/*
 * Reads, writes and deletes company settings rows, and keeps the related printer and login records
 * in step. Rows travel as maps from column name to value, so saveCompany checks the names against
 * the declared schema before building SQL from them. Deletion first searches the other declared
 * tables for rows of the company and refuses if it finds one. Database errors are not caught here
 * but left to the caller.
 */
#include "shell/companies.h"

#include "core/paths.h"
#include "db/database.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "shell/controldb.h"
#include "shell/newcodes.h"
#include "session/secrets.h"

#include <QSqlRecord>
#include <stdexcept>

namespace Shell {

namespace {

const QString kTable = QStringLiteral("utenti");
const QString kKey = QStringLiteral("codutente");

QVariantMap code(qint16 codutente)
{
    return {{QStringLiteral("c"), codutente}};
}

// Column names cannot be bound as parameters and end up in the SQL text, so an undeclared one is
// rejected with logic_error before the transaction starts.
void checkColumns(const Schema& schema, const QVariantMap& columns)
{
    const Table* t = schema.table(kTable);
    if (!t) throw std::logic_error("utenti non dichiarata");
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        if (!t->column(it.key())) throw std::logic_error(("colonna sconosciuta utenti." + it.key()).toStdString());
}

} // namespace

QString indirizzoPecSdi()
{
    return QStringLiteral("sdi01@pec.fatturapa.it");
}

std::optional<QVariantMap> loadCompany(Database& db, qint16 codutente)
{
    Query q = run(db, QStringLiteral("SELECT * FROM utenti WHERE codutente = :c"), code(codutente));
    if (!q.next()) return std::nullopt;
    QVariantMap row;
    const QSqlRecord rec = q.raw().record();
    // Names are lowered so that callers can look them up as declared, whatever case the database
    // reports.
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toLower(), q.value(i));
    return row;
}

// Only a proposal: nothing is reserved, and saveCompany works out the code again when it inserts.
qint16 nextCompanyCode(Database& db)
{
    return qint16(nextCode(db, kTable, kKey));
}

qint16 saveCompany(Database& db, const Schema& schema, qint16 codutente, bool nuova, const QVariantMap& columns)
{
    checkColumns(schema, columns);
    QVariantMap row = columns;
    // The key comes from the parameter or the code generator, so an update can never move a row to
    // another company's code.
    row.remove(kKey);
    // An empty text is stored as such: Null would tell the settings' load to
    // keep what another company had.
    for (QVariant& v : row)
        if (v.metaType() == QMetaType::fromType<QString>() && v.toString().isNull()) v = QStringLiteral("");
    // A row made here has no default price list of its own: an empty one, so
    // that the cash register's port is never taken for a price list.
    QVariantMap added = row;
    if (!added.contains(QStringLiteral("listino"))) added.insert(QStringLiteral("listino"), QStringLiteral(""));

    Transaction tx(db);
    if (nuova) {
        // The code passed in is ignored for a new company. The caller must go on with the returned
        // one, which may differ from the one proposed.
        codutente = qint16(insertWithNextCode(db, kTable, kKey, added));
    } else if (!scalar(db, QStringLiteral("SELECT 1 FROM utenti WHERE codutente = :c"), code(codutente)).isValid()) {
        added.insert(kKey, codutente);
        insertRow(db, kTable, added);
    } else if (!row.isEmpty()) {
        // Uses row, not added: an update that does not mention listino must leave the stored price
        // list alone. Columns cap and email become cap = :v0 and email = :v1, with :c kept for the
        // company code. An empty map runs no UPDATE, which would have no SET list.
        QStringList sets;
        QVariantMap bound = code(codutente);
        int i = 0;
        for (auto it = row.cbegin(); it != row.cend(); ++it, ++i) {
            const QString p = QStringLiteral("v%1").arg(i);
            sets.append(quoted(it.key()) + QStringLiteral(" = :") + p);
            bound.insert(p, it.value());
        }
        run(db, QStringLiteral("UPDATE utenti SET %1 WHERE codutente = :c").arg(sets.join(QStringLiteral(", "))), bound);
    }
    tx.commit();
    return codutente;
}

// An engaged but empty typed value counts as typed and replaces the stored secret; only nullopt
// keeps it. A value already encrypted is returned unchanged, so repeated saves do not encrypt it
// twice.
QString protectedSecret(const SecretBox& box, const QString& stored, const std::optional<QString>& typed)
{
    if (typed) return box.encrypt(*typed);
    if (stored.isEmpty() || SecretBox::isEncrypted(stored)) return stored;
    return box.encrypt(stored);
}

// Writes to two databases, each on its own: the workstation's rows are committed before the
// control database is opened, and stay if that second step throws.
void saveCompanyPrinters(const Paths& paths, const QString& percorso_client, qint16 codutente,
                         const QString& stampante1, const QString& stampante2)
{
    const QVariantMap values = {{QStringLiteral("c"), codutente},
                                {QStringLiteral("p1"), stampante1},
                                {QStringLiteral("p2"), stampante2}};
    {
        auto workstation = Database::open(paths.printerDatabase(), Database::Open::CreateIfMissing);
        // The file may have been created just now, so its table must be brought into being before
        // the DELETE.
        upgradeSchema(*workstation, printerSchema());
        Transaction tx(*workstation);
        // Delete and insert together replace the row whether or not one existed; the transaction
        // keeps the old one if the insert fails.
        run(*workstation, QStringLiteral("DELETE FROM società WHERE codute = :c"), code(codutente));
        run(*workstation, QStringLiteral("INSERT INTO società (codute, stampante1, stampante2) VALUES (:c, :p1, :p2)"),
            values);
        tx.commit();
    }
    auto client = Database::open(percorso_client);
    run(*client, QStringLiteral("UPDATE società SET stampante1 = :p1, stampante2 = :p2 WHERE codute = :c"), values);
}

// Goes through the tables in schema order and stops at the first hit. A table with both key
// columns is searched by codutente only, and a declared table not present in this database is
// skipped.
std::optional<QString> companyDataTable(Database& db, const Schema& schema, qint16 codutente)
{
    const QStringList present = existingTables(db);
    for (const Table& t : schema.tables()) {
        if (t.name() == kTable) continue;
        const Column* c = t.column(kKey);
        if (!c) c = t.column(QStringLiteral("codute"));
        if (!c) continue;
        QString actual;
        // The name is matched without regard to case, but the query uses the database's own
        // spelling, because a quoted identifier can be case-sensitive.
        for (const QString& p : present)
            if (p.compare(t.name(), Qt::CaseInsensitive) == 0) actual = p;
        if (actual.isEmpty()) continue;
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :c LIMIT 1").arg(quoted(actual), quoted(c->name));
        if (scalar(db, sql, code(codutente)).isValid()) return t.name();
    }
    return std::nullopt;
}

CompanyDeletion deleteCompany(Database& db, const Schema& schema, Database& client, qint16 codutente)
{
    {
        Transaction tx(db);
        // Search and deletion share one transaction, and the search covers only tables declared in
        // the schema passed in.
        if (auto table = companyDataTable(db, schema, codutente))
            return {CompanyDeletion::InUse, *table};
        if (scalar(db, QStringLiteral("SELECT 1 FROM utenti WHERE codutente = :c"), code(codutente)).isValid()) {
            run(db, QStringLiteral("DELETE FROM utenti WHERE codutente = :c"), code(codutente));
            tx.commit();
            return {CompanyDeletion::Deleted, {}};
        }
    }
    // MIN returns a row even when nothing matches, with a null value, hence the isNull test. If
    // operators 3 and 7 both last chose this company, this call removes only the row of 3 and a
    // further call that of 7.
    const QVariant operatore =
        scalar(client, QStringLiteral("SELECT MIN(codope) FROM inizio WHERE codute = :c"), code(codutente));
    if (operatore.isNull()) return {CompanyDeletion::NotFound, {}};
    run(client, QStringLiteral("DELETE FROM inizio WHERE codope = :o AND codute = :c"),
        {{QStringLiteral("o"), operatore}, {QStringLiteral("c"), codutente}});
    return {CompanyDeletion::LoginDeleted, {}};
}

// The SQL runs as given with nothing bound, so it must be fixed text that selects at least two
// columns.
QList<MasterItem> codeTexts(Database& db, const QString& sql)
{
    QList<MasterItem> out;
    Query q = run(db, sql);
    while (q.next()) out.append(MasterItem{q.value(0), q.value(1).toString()});
    return out;
}

std::optional<QString> subAccountDescription(Database& db, qint16 codutente, int gruppo, int conto, qint64 sottoco)
{
    Query q = run(db,
                  QStringLiteral("SELECT descrizione FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c "
                                 "AND sottoco = :s AND stato = 'S'"),
                  {{QStringLiteral("u"), codutente},
                   {QStringLiteral("g"), gruppo},
                   {QStringLiteral("c"), conto},
                   {QStringLiteral("s"), sottoco}});
    // nullopt means no matching row; an account with a blank description still returns a value.
    if (!q.next()) return std::nullopt;
    return q.text(QStringLiteral("descrizione"));
}

} // namespace Shell
