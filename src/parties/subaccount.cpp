/*
 * Keeps one sub-account row of `pconti` in step with a partner and reads its description back. The
 * write looks up the descriptions of the group and account, tries to rename an existing row, and
 * inserts one only when the rename touched nothing, all before a single commit. Both directions
 * address the row by the same company, group, account and number, so what the write stores the
 * read finds.
 */
#include "parties/subaccount.h"

#include "db/query.h"
#include "db/transaction.h"

namespace Parties {

namespace {

QVariantMap bound(const LedgerPlace& place)
{
    return {{QStringLiteral("u"), place.company}, {QStringLiteral("g"), place.group}, {QStringLiteral("c"), place.account}};
}

// Gives an empty string when the query finds no row, so a chart without the group or account row
// does not stop the write. The SQL must select a column named `descrizione`.
QString firstText(Database& db, const QString& sql, const QVariantMap& values)
{
    Query q = run(db, sql, values);
    return q.next() ? q.text(QStringLiteral("descrizione")) : QString();
}

} // namespace

void writeSubAccount(Database& db, const LedgerPlace& place, qint32 code, const QString& name, const QString& clifo)
{
    Transaction tx(db);
    QVariantMap key = bound(place);
    const QString group = firstText(
        db, QStringLiteral("SELECT descrizione FROM pconti WHERE codutente = :u AND gruppo = :g AND stato = 'G'"), key);
    const QString account = firstText(
        db,
        QStringLiteral("SELECT descrizione FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c AND stato = 'C'"),
        key);
    // The number joins the key only now, as the two lookups above have no :s in their SQL.
    key.insert(QStringLiteral("s"), code);
    const QVariantMap values = {{QStringLiteral("tipo"), QStringLiteral("P")},
                                {QStringLiteral("stato"), QStringLiteral("S")},
                                {QStringLiteral("clifo"), clifo},
                                {QStringLiteral("descrizione"), name}};
    // Key and values share one map for the UPDATE, so their placeholder names must stay distinct
    // or one would overwrite the other.
    QVariantMap update = key;
    for (auto it = values.cbegin(); it != values.cend(); ++it) update.insert(it.key(), it.value());
    const QString rename = QStringLiteral("UPDATE pconti SET tipo = :tipo, stato = :stato, clifo = :clifo, "
                                          "descrizione = :descrizione WHERE codutente = :u AND gruppo = :g "
                                          "AND conto = :c AND sottoco = :s AND stato = 'S'");
    const Query renamed = run(db, rename, update);
    // For place {1, 20, 5} and code 137, zero rows means that 1/20/5/137 has no row in state S
    // yet.
    if (renamed.rowsAffected() == 0) {
        QVariantMap row = values;
        row.insert(QStringLiteral("codutente"), place.company);
        row.insert(QStringLiteral("gruppo"), place.group);
        row.insert(QStringLiteral("desgru"), group);
        row.insert(QStringLiteral("conto"), place.account);
        row.insert(QStringLiteral("descon"), account);
        row.insert(QStringLiteral("sottoco"), code);
        // Another workstation writing the same partner's sub-account at the
        // same moment added it: it is renamed instead.
        if (!insertUnlessTaken(db, QStringLiteral("pconti"), row)) run(db, rename, update);
    }
    tx.commit();
}

std::optional<QString> subAccountName(Database& db, const LedgerPlace& place, qint32 subAccount)
{
    QVariantMap key = bound(place);
    key.insert(QStringLiteral("s"), subAccount);
    Query q = run(db,
                  QStringLiteral("SELECT descrizione FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c "
                                 "AND sottoco = :s AND stato = 'S'"),
                  key);
    // No row gives nullopt, while a row with an empty description gives an empty string.
    if (!q.next()) return std::nullopt;
    return q.text(QStringLiteral("descrizione"));
}

} // namespace Parties
