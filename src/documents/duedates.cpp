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
    return Row{Instalment{qint32(q.integer(u"codscadenza"_s)), qint16(q.integer(u"nrata"_s))},
               q.currency(u"importo"_s), q.currency(u"impsal"_s)};
}

const QString kColumns = u"SELECT codscadenza, nrata, importo, impsal FROM scadenze "_s;
const QString kByKey = u"codutente = :u AND codscadenza = :k AND nrata = :n"_s;
// The document's instalments of one kind; its type is matched apart.
const QString kByDocument = u"codutente = :u AND tipmov = :m AND annopa = :a AND RTRIM(numpa) = :p AND codclifor = :c"_s;
const QString kOfType = u" AND RTRIM(COALESCE(tipodoc, '')) = :t"_s;
// A delivery note's type: the delivery-note lists offer it.
const QString kNota = u"CASE WHEN EXISTS (SELECT 1 FROM tipodoc d WHERE RTRIM(d.coddoc) = RTRIM(scadenze.tipodoc) "
                      "AND d.posi = 'B') THEN 1 ELSE 0 END"_s;

void write(Database& db, qint16 company, const Row& r, Currency impsal, const QString& pagato, bool clearNote)
{
    QString sql = u"UPDATE scadenze SET impsal = :i, saldare = :s, pagato = :p, datapagamento = :d"_s;
    if (clearNote) sql += u", note = ''"_s;
    sql += u" WHERE codutente = :u AND codscadenza = :k AND nrata = :n"_s;
    run(db, sql,
        {{u"i"_s, QVariant::fromValue(impsal)}, {u"s"_s, QVariant::fromValue(r.importo - impsal)},
         {u"p"_s, pagato}, {u"d"_s, QVariant(QMetaType::fromType<QDate>())}, {u"u"_s, company},
         {u"k"_s, r.key.codscadenza}, {u"n"_s, r.key.nrata}});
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
    const QVariantMap key{{u"u"_s, company}, {u"k"_s, instalment.codscadenza}, {u"n"_s, instalment.nrata}, {u"m"_s, tipmov}};
    const QString where = kByKey + u" AND tipmov = :m"_s;
    lockRows(db, u"scadenze"_s, where, key);
    Query q = run(db, kColumns + u"WHERE "_s + where, key);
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
        QVariantMap key{{u"u"_s, company}, {u"k"_s, named->codscadenza}, {u"n"_s, named->nrata}, {u"m"_s, partita.tipmov}};
        if (!tipodoc.isEmpty()) key.insert(u"t"_s, tipodoc);
        const QString where = kByKey + u" AND tipmov = :m"_s + ofType;
        lockRows(db, u"scadenze"_s, where, key);
        Query q = run(db, kColumns + u"WHERE "_s + where, key);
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
                      u"SELECT codscadenza, nrata, importo, impsal, RTRIM(COALESCE(tipodoc, '')) AS documento, "_s + kNota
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
    write(db, company, *chosen, impsal, covers(impsal, chosen->importo) ? u"Si"_s : u"No"_s, false);
    tx.commit();
    return chosen->key;
}

bool reverseSettlement(Database& db, qint16 company, const Instalment& instalment, Currency amount)
{
    Transaction tx(db);
    const QVariantMap key{{u"u"_s, company}, {u"k"_s, instalment.codscadenza}, {u"n"_s, instalment.nrata}};
    lockRows(db, u"scadenze"_s, kByKey, key);
    Query q = run(db, kColumns + u"WHERE "_s + kByKey, key);
    const std::optional<Row> r = readRow(q);
    if (!r) return false;
    // What is still owed decides the mark: taking back one of two payments
    // of an instalment settled twice leaves it settled.
    const Currency impsal = std::max(r->impsal - amount, Currency());
    write(db, company, *r, impsal, covers(impsal, r->importo) ? u"Si"_s : u"No"_s, true);
    tx.commit();
    return true;
}

} // namespace Documents
