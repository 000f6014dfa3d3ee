#include "common/counters.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

// What tells the two kinds of counter apart: table names are fixed here,
// never taken from input.
struct NumberCounters::Kind {
    QString table;
    QString codeColumn;
    QString templateSelect;
    QString missing;   // %1 series or register, %2 year
    QVariantMap (*newRow)(const Query& templ);
};

namespace {

QVariantMap newDocumentCounter(const Query& t)
{
    return {{u"tipo"_s, t.text(u"tipo"_s)}, {u"descrizione"_s, t.value(u"descrizione"_s)}};
}

QVariantMap newRegister(const Query& t)
{
    QVariantMap row{{u"codice"_s, t.text(u"tipo"_s)}, {u"tipo"_s, t.value(u"tipof"_s)}};
    for (const QString& f : {u"descrizione"_s, u"griva"_s, u"coiva"_s, u"soiva"_s, u"cauft"_s, u"caunc"_s})
        row.insert(f, t.value(f));
    return row;
}

// The key's condition; the series matches with or without its trailing blanks.
QString keyCondition(const QString& codeColumn)
{
    return u"codutente = :u AND anno = :a AND %1 IN (:s1, :s2)"_s.arg(codeColumn);
}

QVariantMap keyValues(const CounterKey& key)
{
    const QString padded = fixedText(key.serie, 2);
    return {{u"u"_s, key.codutente}, {u"a"_s, key.anno}, {u"s1"_s, padded}, {u"s2"_s, rightTrimmed(padded)}};
}

} // namespace

NumberCounters NumberCounters::documents(Database& db)
{
    static const Kind kind{u"numeri"_s, u"tipo"_s, u"SELECT tipo, descrizione FROM numtipo ORDER BY tipo"_s,
                           u"ATTENZIONE !!! Manca il numeratore %1 dell'anno %2: crearlo con "
                           "Tabelle - Numeratori - Crea Numeratori Nuovo Anno ..."_s,
                           newDocumentCounter};
    return NumberCounters(db, kind);
}

NumberCounters NumberCounters::registers(Database& db)
{
    static const Kind kind{u"pregistri"_s, u"codice"_s,
                           u"SELECT tipo, descrizione, tipof, griva, coiva, soiva, cauft, caunc FROM pnumtipo ORDER BY tipo"_s,
                           u"ATTENZIONE !!! Manca il registro %1 dell'anno %2: crearlo con "
                           "Tabelle - Numeratori - Crea Numeratori Contabili Anno Nuovo ..."_s,
                           newRegister};
    return NumberCounters(db, kind);
}

std::optional<qint32> NumberCounters::last(const CounterKey& key) const
{
    Query q = run(db_, u"SELECT ultnum FROM %1 WHERE %2"_s.arg(kind_.table, keyCondition(kind_.codeColumn)),
                  keyValues(key));
    if (!q.next()) return std::nullopt;
    return qint32(q.integer(u"ultnum"_s));
}

std::optional<qint32> NumberCounters::proposal(const CounterKey& key) const
{
    const std::optional<qint32> n = last(key);
    return n ? std::optional<qint32>(*n + 1) : std::nullopt;
}

std::optional<qint32> NumberCounters::take(const CounterKey& key)
{
    // One statement: the row stays locked by the caller's transaction until
    // it ends, so a second taker waits and gets the next number.
    Query q = run(db_,
                  u"UPDATE %1 SET ultnum = COALESCE(ultnum, 0) + 1 WHERE %2 RETURNING ultnum"_s.arg(
                      kind_.table, keyCondition(kind_.codeColumn)),
                  keyValues(key));
    if (!q.next()) return std::nullopt;
    return qint32(q.integer(u"ultnum"_s));
}

// One statement that changes the counter only when `condition` holds for the
// number (bound as :n and :n2); tells a counter left as it was from a missing one.
NumberCounters::Outcome NumberCounters::changeWhen(const CounterKey& key, const QString& change,
                                                   const QString& condition, qint32 numero)
{
    QVariantMap values = keyValues(key);
    values.insert(u"n"_s, numero);
    values.insert(u"n2"_s, numero);
    const Query q = run(db_,
                        u"UPDATE %1 SET %2 WHERE %3 AND %4"_s.arg(kind_.table, change, keyCondition(kind_.codeColumn),
                                                                 condition),
                        values);
    if (q.rowsAffected() > 0) return Outcome::Changed;
    return last(key) ? Outcome::Unchanged : Outcome::NoCounter;
}

NumberCounters::Outcome NumberCounters::raiseTo(const CounterKey& key, qint32 numero)
{
    return changeWhen(key, u"ultnum = :n"_s, u"(ultnum IS NULL OR ultnum < :n2)"_s, numero);
}

NumberCounters::Outcome NumberCounters::release(const CounterKey& key, qint32 numero)
{
    return changeWhen(key, u"ultnum = :n - 1"_s, u"ultnum = :n2"_s, numero);
}

QString NumberCounters::missingMessage(const CounterKey& key) const
{
    return kind_.missing.arg(rightTrimmed(key.serie)).arg(key.anno);
}

int NumberCounters::createYear(qint16 codutente, qint16 anno)
{
    Transaction tx(db_);
    QList<QVariantMap> rows;
    for (Query templ = run(db_, kind_.templateSelect); templ.next();) rows.append(kind_.newRow(templ));
    int added = 0;
    for (QVariantMap& row : rows) {
        const QString serie = row.value(kind_.codeColumn).toString();
        if (last(CounterKey{codutente, serie, anno})) continue;   // kept as it is, last number included
        row.insert(u"codutente"_s, codutente);
        row.insert(u"anno"_s, anno);
        row.insert(u"ultnum"_s, 0);
        // Another workstation opening the same year at the same moment made it.
        if (insertUnlessTaken(db_, kind_.table, row)) ++added;
    }
    tx.commit();
    return added;
}
