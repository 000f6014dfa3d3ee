/*
 * Reads and writes the rows of commessi, turning the "Si"/"No" columns into a map of booleans and
 * back. The list from clerkRights drives both directions, so a right has to be named there to be
 * loaded or saved. Passwords pass through hashPassword on their way in and are compared by
 * clerkPasswordMatches; loadClerk hands out the stored form unchanged.
 */
#include "shell/clerks.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "shell/login.h"
#include "shell/newcodes.h"
#include "shell/passwords.h"

namespace Shell {

namespace {

const QString kSi = QStringLiteral("Si");
const QString kNo = QStringLiteral("No");

QVariantMap code(qint16 codcommesso)
{
    return {{QStringLiteral("c"), codcommesso}};
}

// Walks the fixed list rather than the map received: a right missing from diritti is written as
// "No", and an unknown key never becomes a column name.
void putRights(QVariantMap& values, const QHash<QString, bool>& diritti)
{
    for (const QString& f : clerkRights()) values.insert(f, diritti.value(f) ? kSi : kNo);
}

} // namespace

const QStringList& clerkRights()
{
    static const QStringList fields = {
        QStringLiteral("vendite"), QStringLiteral("scadenze"), QStringLiteral("articoli"),  QStringLiteral("pnota"),
        QStringLiteral("clienti"), QStringLiteral("grafici"),  QStringLiteral("barcode"),   QStringLiteral("tutto"),
        QStringLiteral("incassi"), QStringLiteral("fornitori"), QStringLiteral("utenti"),   QStringLiteral("inventari"),
        QStringLiteral("coge")};
    return fields;
}

QList<ListItem> clerkList(Database& db)
{
    QList<ListItem> out;
    // The code as second sort key keeps clerks of the same name in a steady order.
    Query q = run(db, QStringLiteral("SELECT codcommesso, dsccommesso FROM commessi ORDER BY dsccommesso, codcommesso"));
    while (q.next()) out.append(ListItem{qint32(q.integer(QStringLiteral("codcommesso"))), q.text(QStringLiteral("dsccommesso"))});
    return out;
}

std::optional<Clerk> loadClerk(Database& db, qint16 codcommesso)
{
    Query q = run(db, QStringLiteral("SELECT * FROM commessi WHERE codcommesso = :c"), code(codcommesso));
    if (!q.next()) return std::nullopt;
    Clerk c;
    c.codcommesso = codcommesso;
    c.dsccommesso = q.text(QStringLiteral("dsccommesso"));
    c.password = q.text(QStringLiteral("password"));
    // The comparison is exact after trimming: " Si " grants the right, while "SI", "No" or an
    // empty field does not.
    for (const QString& f : clerkRights()) c.diritti.insert(f, q.text(f).trimmed() == kSi);
    return c;
}

qint16 nextClerkCode(Database& db)
{
    return qint16(nextCode(db, QStringLiteral("commessi"), QStringLiteral("codcommesso")));
}

qint16 addClerk(Database& db, const QString& name, const QString& password, const QHash<QString, bool>& diritti)
{
    QVariantMap values = {{QStringLiteral("dsccommesso"), name}, {QStringLiteral("password"), hashPassword(password)}};
    putRights(values, diritti);
    return qint16(insertWithNextCode(db, QStringLiteral("commessi"), QStringLiteral("codcommesso"), values));
}

bool updateClerk(Database& db, qint16 codcommesso, const QString& name, const std::optional<QString>& newPassword,
                 const QHash<QString, bool>& diritti)
{
    QVariantMap values = {{QStringLiteral("dsccommesso"), name}};
    if (newPassword) values.insert(QStringLiteral("password"), hashPassword(*newPassword));
    putRights(values, diritti);
    QStringList sets;
    // Each key serves as both column and placeholder, as in "vendite = :vendite". The code is
    // bound as :c only after this loop, otherwise "c" would end up in the SET list as a column.
    for (auto it = values.cbegin(); it != values.cend(); ++it) sets.append(it.key() + QStringLiteral(" = :") + it.key());
    values.insert(QStringLiteral("c"), codcommesso);
    return run(db, QStringLiteral("UPDATE commessi SET %1 WHERE codcommesso = :c").arg(sets.join(QStringLiteral(", "))),
               values)
               .rowsAffected()
           > 0;
}

bool clerkPasswordMatches(const Clerk& clerk, QStringView typed)
{
    // An empty stored password is settled here and accepts nothing but an empty entry. For the
    // rest, any result other than No counts as a match.
    if (passwordKey(clerk.password).isEmpty()) return passwordKey(typed).isEmpty();
    return verifyPassword(typed, clerk.password) != PasswordMatch::No;
}

ClerkDeletion deleteClerk(Database& db, const Schema& schema, qint16 codcommesso)
{
    // The existence check, the reference check and the DELETE share one transaction. Both early
    // returns come before the DELETE, so they leave the clerk's row as it was.
    Transaction tx(db);
    if (!scalar(db, QStringLiteral("SELECT 1 FROM commessi WHERE codcommesso = :c"), code(codcommesso)).isValid())
        return {ClerkDeletion::NotFound};
    if (referenceInUse(db, schema, QStringLiteral("commessi"), codcommesso)) return {ClerkDeletion::InUse};
    run(db, QStringLiteral("DELETE FROM commessi WHERE codcommesso = :c"), code(codcommesso));
    tx.commit();
    return {ClerkDeletion::Deleted};
}

} // namespace Shell
