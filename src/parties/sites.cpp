/*
 * Reads, numbers, adds, changes and deletes delivery sites for customers and distributors with the
 * same code. A SiteOwner supplies the table and column names that go into the SQL text, while
 * codes and values are bound as parameters. A save goes through storeSite, addSite or changeSite,
 * each writing in its own transaction. Expected obstacles come back as a Refusal, false or a
 * SiteDeletion value; other database errors pass on as exceptions.
 */
#include "parties/sites.h"

#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/database.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

#include <QSqlRecord>
#include <limits>

using namespace Qt::StringLiterals;

namespace Parties {

const SiteOwner& customerSites()
{
    static const SiteOwner s{u"sedi"_s, u"codcliente"_s, u"dsccliente"_s, u"clienti"_s, u"codcliente"_s, u"dsccliente"_s};
    return s;
}

const SiteOwner& distributorSites()
{
    static const SiteOwner s{u"sedid"_s, u"coddis"_s, u"dscdis"_s, u"distributori"_s, u"coddistrib"_s, u"dscdistrib"_s};
    return s;
}

namespace {

// Column names are lowered so that callers can look them up by one spelling, whatever case the
// driver reports.
std::optional<QVariantMap> firstRow(Query& q)
{
    if (!q.next()) return std::nullopt;
    QVariantMap row;
    const QSqlRecord rec = q.raw().record();
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toLower(), q.value(i));
    return row;
}

bool siteExists(Database& db, const SiteOwner& sites, qint64 owner, qint64 code)
{
    return scalar(db, u"SELECT 1 FROM %1 WHERE %2 = :o AND codsed = :s"_s.arg(sites.table, sites.ownerField),
                  {{u"o"_s, owner}, {u"s"_s, code}})
        .isValid();
}

} // namespace

// MAX over no rows is Null, which reads as 0 and gives 1. At the top of the range the result stays
// at 32767, a number already taken, which addSite then refuses as used instead of letting it wrap
// to a negative one.
qint16 nextSiteCode(Database& db, const SiteOwner& sites, qint64 owner)
{
    const QVariant highest = scalar(db, u"SELECT MAX(codsed) FROM %1 WHERE %2 = :o"_s.arg(sites.table, sites.ownerField),
                                    {{u"o"_s, owner}});
    return qint16(qMin<qint64>(highest.toLongLong() + 1, std::numeric_limits<qint16>::max()));
}

std::optional<QVariantMap> readSite(Database& db, const SiteOwner& sites, qint64 owner, qint64 code)
{
    // codsed is a 16-bit column, so no row can have such a number and the query is not run.
    if (code < std::numeric_limits<qint16>::min() || code > std::numeric_limits<qint16>::max()) return std::nullopt;
    Query q = run(db, u"SELECT * FROM %1 WHERE %2 = :o AND codsed = :s"_s.arg(sites.table, sites.ownerField),
                  {{u"o"_s, owner}, {u"s"_s, code}});
    return firstRow(q);
}

std::optional<qint16> siteCode(const QString& typed)
{
    const std::optional<qint64> n = typedCode(typed, 16);
    if (!n || *n < 1) return std::nullopt;
    return qint16(*n);
}

std::optional<Refusal> addSite(Database& db, const SiteOwner& sites, qint64 owner, const QString& ownerName,
                               const QString& typedCode, const QVariantMap& values)
{
    const std::optional<qint16> code = siteCode(typedCode);
    if (!code) return Refusal{u"codsed"_s, kSedeCodiceErrato};
    // The key and the owner's name go in after the caller's values and replace entries of the same
    // name, so values cannot move the site to another owner or number.
    QVariantMap row = values;
    row.insert(sites.ownerField, owner);
    row.insert(u"codsed"_s, *code);
    row.insert(sites.ownerName, fixedText(ownerName, 45));
    try {
        Transaction tx(db);
        // The owner held first: a deletion of it at another workstation
        // either waits and takes the new site along, or has gone before.
        if (lockRows(db, sites.master, sites.masterKey + u" = :o"_s, {{u"o"_s, owner}}) == 0)
            return Refusal{QString(), kModificatoAltrove};
        // Gives the ordinary answer for a number in use; the catch below covers a row that gets in
        // between this check and the insert.
        if (siteExists(db, sites, owner, *code)) return Refusal{u"codsed"_s, kSedeCodiceUsato};
        insertRow(db, sites.table, row);
        tx.commit();
    } catch (const DbError& e) {
        // Another workstation has just added a site under this number.
        if (!e.isDuplicateKey()) throw;
        return Refusal{u"codsed"_s, kSedeCodiceUsato};
    }
    return std::nullopt;
}

// Builds the SET list from whatever columns values holds. The counter also advances on skipped
// columns: agente, codsed and desede give "agente = :v0, desede = :v2", which leaves a harmless
// gap in the parameter names.
bool changeSite(Database& db, const SiteOwner& sites, qint64 owner, qint64 code, const QVariantMap& values)
{
    QStringList sets;
    QVariantMap bound{{u"site_owner"_s, owner}, {u"site_code"_s, code}};
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        // The key and the owner's name are written when the site is made, never after.
        if (it.key() == sites.ownerField || it.key() == u"codsed" || it.key() == sites.ownerName) continue;
        const QString param = u"v%1"_s.arg(i);
        sets.append(u"%1 = :%2"_s.arg(it.key(), param));
        bound.insert(param, it.value());
    }
    // With no column left the UPDATE would have an empty SET list, so the result is just whether
    // the site exists.
    if (sets.isEmpty()) return siteExists(db, sites, owner, code);
    Transaction tx(db);
    Query q = run(db, u"UPDATE %1 SET %2 WHERE %3 = :site_owner AND codsed = :site_code"_s
                          .arg(sites.table, sets.join(u", "_s), sites.ownerField),
                  bound);
    const bool found = q.rowsAffected() > 0;
    tx.commit();
    return found;
}

// Opened on 3 with 5 typed: while site 3 exists it is rewritten and the 5 is ignored, since
// changeSite skips codsed. If 3 has gone, also between the read and the update, the site is added
// as 5 and code becomes 5. A refusal leaves code as it was.
std::optional<Refusal> storeSite(Database& db, const SiteOwner& sites, qint64 owner, const QString& ownerName,
                                 qint64& code, const QString& typedCode, const QVariantMap& values)
{
    if (readSite(db, sites, owner, code) && changeSite(db, sites, owner, code, values)) return std::nullopt;
    std::optional<Refusal> refused = addSite(db, sites, owner, ownerName, typedCode, values);
    if (!refused) code = *siteCode(typedCode);
    return refused;
}

// The existence check, the search for references and the DELETE share one transaction; Missing and
// InUse return before anything is changed.
SiteDeletion deleteSite(Database& db, const Schema& schema, const SiteOwner& sites, qint64 owner, qint64 code)
{
    Transaction tx(db);
    if (!readSite(db, sites, owner, code)) return SiteDeletion::Missing;
    if (referenceInUse(db, schema, sites.table, owner, code)) return SiteDeletion::InUse;
    run(db, u"DELETE FROM %1 WHERE %2 = :o AND codsed = :s"_s.arg(sites.table, sites.ownerField),
        {{u"o"_s, owner}, {u"s"_s, code}});
    tx.commit();
    return SiteDeletion::Deleted;
}

std::optional<QVariantMap> siteChoice(Database& db, const SiteOwner& sites, qint64 owner, qint64 code)
{
    std::optional<QVariantMap> site = readSite(db, sites, owner, code);
    if (!site) return std::nullopt;
    const bool customer = sites.table == customerSites().table;
    const QString extra = customer ? u", sconto, codlis"_s : QString();
    Query q = run(db, u"SELECT %1%2 FROM %3 WHERE %4 = :o"_s.arg(sites.masterName, extra, sites.master, sites.masterKey),
                  {{u"o"_s, owner}});
    if (const std::optional<QVariantMap> master = firstRow(q)) {
        // The owner's columns replace those of the same name. For a customer the current
        // dsccliente takes the place of the one stored with the site; for a distributor dscdistrib
        // is added beside the stored dscdis.
        for (auto it = master->cbegin(); it != master->cend(); ++it) site->insert(it.key(), it.value());
        if (customer)
            site->insert(u"dsclistino"_s, scalar(db, u"SELECT dsclistino FROM listini WHERE codlis = :l"_s,
                                                 {{u"l"_s, master->value(u"codlis"_s)}}));
    }
    return site;
}

} // namespace Parties
