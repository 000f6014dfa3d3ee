/*
 * Keeps each title's count of reserved copies in step with its reservations, in two ways: a
 * relative move for a single change, and a full recount that compares the sums due with the counts
 * stored and writes only the differences. Both need a transaction already opened by the caller and
 * match a title's code with or without its trailing blanks.
 */
#include "common/reservedcopies.h"

#include "common/titlecode.h"
#include "db/query.h"

#include <QHash>

using namespace Qt::StringLiterals;

bool contaTraLePrenotate(QStringView stato)
{
    // These states must stay the same as those in kStatiPrenotati, which the recount uses, or
    // moves and recount would disagree.
    const QStringView s = stato.trimmed();
    return s == u"P" || s == u"O" || s == u"A" || s == u"I";
}

void muoviPrenotate(Database& db, const QString& codice, qint64 copie)
{
    Q_ASSERT(db.transactionDepth() > 0);
    if (copie == 0) return;
    const TitleCode c = TitleCode::of(codice);
    // The sum is done in the statement itself, so no earlier read can go stale: -2 on a count of 5
    // leaves 3. A code without a title changes no row and is not reported.
    run(db, u"UPDATE articoli SET qpreno = COALESCE(qpreno, 0) + :q WHERE codart IN (:padded, :trimmed)"_s,
        {{u"q"_s, copie}, {u"padded"_s, c.padded()}, {u"trimmed"_s, c.trimmed}});
}

int ricontaPrenotate(Database& db)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // What the reservations hold, by the code without its trailing blanks.
    QHash<QString, qint64> dovute;
    for (Query q = run(db, u"SELECT articoli, SUM(quantita) FROM prenotazioni WHERE bflag1 IN ("_s + kStatiPrenotati
                               + u") GROUP BY articoli"_s);
         q.next();) {
        const TitleCode code = TitleCode::of(q.value(0).toString());
        // Groups that differ only in trailing blanks are added together: 3 copies under "AB" and 2
        // under "AB " make 5.
        if (!code.blank) dovute[code.trimmed] += q.value(1).toLongLong();
    }
    // What the titles say: those that count any, and those the reservations name.
    QHash<QString, qint64> dette;
    for (Query q = run(db, u"SELECT codart, qpreno FROM articoli WHERE qpreno IS NOT NULL AND qpreno <> 0"_s); q.next();)
        dette.insert(TitleCode::of(q.value(0).toString()).trimmed, q.value(1).toLongLong());
    Query title(db, u"SELECT qpreno FROM articoli WHERE codart IN (:padded, :trimmed)"_s);
    Query write(db, u"UPDATE articoli SET qpreno = :q WHERE codart IN (:padded, :trimmed)"_s);
    int changed = 0;
    const auto set = [&](const QString& code, qint64 q) {
        const TitleCode c = TitleCode::of(code);
        write.bind(u":q"_s, q).bind(u":padded"_s, c.padded()).bind(u":trimmed"_s, c.trimmed).exec();
        if (write.rowsAffected() > 0) ++changed;
    };
    for (auto it = dovute.cbegin(); it != dovute.cend(); ++it) {
        if (dette.contains(it.key())) {
            if (dette.value(it.key()) != it.value()) set(it.key(), it.value());
            continue;
        }
        // A title that counts none (or none yet: a null count) and should.
        if (it.value() == 0) continue;
        // Looked up first because a reservation may name a code that has no title; such a code is
        // skipped.
        const TitleCode c = TitleCode::of(it.key());
        title.bind(u":padded"_s, c.padded()).bind(u":trimmed"_s, c.trimmed).exec();
        const bool there = title.next();
        title.raw().finish();
        if (there) set(it.key(), it.value());
    }
    // Titles that still count copies but have no counting reservation left go back to zero.
    for (auto it = dette.cbegin(); it != dette.cend(); ++it)
        if (!dovute.contains(it.key())) set(it.key(), 0);
    return changed;
}
