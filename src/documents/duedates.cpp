#include "documents/duedates.h"

#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QDate>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Documents {

namespace {

struct Row {
    Instalment key;
    Currency importo, impsal;
};

std::optional<Row> readRow(Query& q)
{
    if (!q.next()) return std::nullopt;
    return Row{Instalment{qint32(q.integer(u"codscadenza"_s)), qint16(q.integer(u"nrata"_s)), q.integer(u"id"_s)},
               q.currency(u"importo"_s), q.currency(u"impsal"_s)};
}

const QString kColumns = u"SELECT codscadenza, nrata, importo, impsal, id FROM scadenze "_s;

// The instalment by its key, and by its identity when that is known: an
// instalment written since under a code given back is another.
struct ByKey {
    QString where;
    QVariantMap values;
};
ByKey byKey(qint16 company, const Instalment& i)
{
    ByKey k{u"codutente = :u AND codscadenza = :k AND nrata = :n"_s,
            {{u"u"_s, company}, {u"k"_s, i.codscadenza}, {u"n"_s, i.nrata}}};
    if (i.id != 0) {
        k.where += u" AND id = :id"_s;
        k.values.insert(u"id"_s, i.id);
    }
    return k;
}
// The document's instalments of one kind; its type is matched apart.
const QString kByDocument = u"codutente = :u AND tipmov = :m AND annopa = :a AND RTRIM(numpa) = :p AND codclifor = :c"_s;
const QString kOfType = u" AND RTRIM(COALESCE(tipodoc, '')) = :t"_s;
// A delivery note's type: the delivery-note lists offer it.
const QString kNota = u"CASE WHEN EXISTS (SELECT 1 FROM tipodoc d WHERE RTRIM(d.coddoc) = RTRIM(scadenze.tipodoc) "
                      "AND d.posi = 'B') THEN 1 ELSE 0 END"_s;

void write(Database& db, const Row& r, Currency impsal, const QString& pagato, bool clearNote)
{
    Q_ASSERT(db.transactionDepth() > 0);
    QString sql = u"UPDATE scadenze SET impsal = :i, saldare = :s, pagato = :p, datapagamento = :d"_s;
    if (clearNote) sql += u", note = ''"_s;
    // The row read held, by its identity.
    sql += u" WHERE id = :id"_s;
    run(db, sql,
        {{u"i"_s, QVariant::fromValue(impsal)}, {u"s"_s, QVariant::fromValue(r.importo - impsal)},
         {u"p"_s, pagato}, {u"d"_s, QVariant(QMetaType::fromType<QDate>())}, {u"id"_s, r.key.id}});
}

} // namespace

bool covers(Currency impsal, Currency importo)
{
    return importo >= Currency() ? impsal >= importo : impsal <= importo;
}

bool exceeds(Currency amount, Currency owed)
{
    return owed >= Currency() ? amount > owed : amount < owed;
}

std::optional<Currency> owedOn(Database& db, qint16 company, const Instalment& instalment, const QString& tipmov)
{
    Transaction tx(db);
    ByKey k = byKey(company, instalment);
    k.where += u" AND tipmov = :m"_s;
    k.values.insert(u"m"_s, tipmov);
    lockRows(db, u"scadenze"_s, k.where, k.values);
    Query q = run(db, kColumns + u"WHERE "_s + k.where, k.values);
    const std::optional<Row> r = readRow(q);
    tx.commit();
    if (!r) return std::nullopt;
    return r->importo - r->impsal;
}

std::optional<Instalment> settleInstalment(Database& db, qint16 company, const Partita& partita, qint32 codclifor,
                                           Currency amount, std::optional<Instalment> named)
{
    Transaction tx(db);
    const QString tipodoc = partita.tipodoc.trimmed();
    const QString ofType = tipodoc.isEmpty() ? QString() : kOfType;
    // The instalments are held before their settled amount is read: another
    // workstation settling the same document waits, then adds to what this
    // one wrote.
    std::optional<Row> chosen;
    if (named) {
        ByKey k = byKey(company, *named);
        k.values.insert(u"m"_s, partita.tipmov);
        if (!tipodoc.isEmpty()) k.values.insert(u"t"_s, tipodoc);
        k.where += u" AND tipmov = :m"_s + ofType;
        lockRows(db, u"scadenze"_s, k.where, k.values);
        Query q = run(db, kColumns + u"WHERE "_s + k.where, k.values);
        chosen = readRow(q);
    }
    if (!chosen) {
        QVariantMap document{{u"u"_s, company},
                             {u"m"_s, partita.tipmov},
                             {u"a"_s, partita.annopa},
                             {u"p"_s, partita.numpa.trimmed()},
                             {u"c"_s, codclifor}};
        if (!tipodoc.isEmpty()) document.insert(u"t"_s, tipodoc);
        const QString where = kByDocument + ofType;
        lockRows(db, u"scadenze"_s, where, document);
        // One document: the first in this order; then its lowest instalment
        // not yet settled.
        Query q = run(db,
                      u"SELECT codscadenza, nrata, importo, impsal, id, RTRIM(COALESCE(tipodoc, '')) AS documento, "_s + kNota
                          + u" AS nota FROM scadenze WHERE "_s + where
                          + u" ORDER BY nota, documento, nrata, codscadenza"_s,
                      document);
        std::optional<QString> documento;
        while (const std::optional<Row> r = readRow(q)) {
            const QString tipo = q.text(u"documento"_s);
            if (!documento) documento = tipo;
            if (tipo != *documento) break;
            chosen = r;
            if (!covers(r->impsal, r->importo)) break;
        }
    }
    if (!chosen) return std::nullopt;
    const Currency impsal = chosen->impsal + amount;
    write(db, *chosen, impsal, covers(impsal, chosen->importo) ? u"Si"_s : u"No"_s, false);
    tx.commit();
    return chosen->key;
}

bool reverseSettlement(Database& db, qint16 company, const Instalment& instalment, Currency amount)
{
    Transaction tx(db);
    const ByKey k = byKey(company, instalment);
    lockRows(db, u"scadenze"_s, k.where, k.values);
    Query q = run(db, kColumns + u"WHERE "_s + k.where, k.values);
    const std::optional<Row> r = readRow(q);
    if (!r) return false;
    // What is still owed decides the mark: taking back one of two payments
    // of an instalment settled twice leaves it settled.
    const Currency impsal = std::max(r->impsal - amount, Currency());
    write(db, *r, impsal, covers(impsal, r->importo) ? u"Si"_s : u"No"_s, true);
    tx.commit();
    return true;
}

} // namespace Documents
