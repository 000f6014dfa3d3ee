/*
 * Removes a numbered header that has no lines and steps its counter back, or leaves both alone.
 * Inside one transaction the header is locked, the lines are looked for, the number is released
 * and the header is deleted, in that order. Only the path that deletes reaches the commit.
 */
#include "common/emptydocument.h"

#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

EmptyOutcome removeEmptyDocument(Database& db, const EmptyDocument& d)
{
    Transaction tx(db);
    QString headerKey = d.headerKey;
    QVariantMap headerValues = d.headerValues;
    if (d.identity != 0) {
        // The parentheses keep the whole caller's condition under the id test, even if it contains
        // an OR.
        headerKey = u"("_s + headerKey + u") AND id = :identita_testata"_s;
        headerValues.insert(u"identita_testata"_s, d.identity);
    }
    // The header held: a line saved at another workstation waits, or came first.
    if (lockRows(db, d.headers, headerKey, headerValues) == 0) return EmptyOutcome::NotEmpty;
    if (scalar(db, u"SELECT 1 FROM %1 WHERE %2"_s.arg(d.lines, d.lineKey), d.lineValues).isValid())
        return EmptyOutcome::NotEmpty;
    // Given back only while it is the last number: one conditional update.
    if (NumberCounters::documents(db).release(d.counter, d.number) == NumberCounters::Outcome::Unchanged)
        return EmptyOutcome::Kept;
    // Reached on NoCounter as well as Changed: a missing counter row does not keep the header.
    run(db, u"DELETE FROM %1 WHERE %2"_s.arg(d.headers, headerKey), headerValues);
    tx.commit();
    return EmptyOutcome::Removed;
}

QString noLinesLostMessage(qint32 number)
{
    return u"ATTENZIONE !!!! Il documento n. %1 non ha righe: resta in archivio perché la connessione al database "
           "si è interrotta ..."_s.arg(number);
}

QString noLinesMessage(qint32 number)
{
    return u"ATTENZIONE !!!! Il documento n. %1 non ha righe: resta in archivio perché è già stato dato un numero "
           "successivo ..."_s.arg(number);
}
