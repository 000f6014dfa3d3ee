#include "titles/reorder.h"

#include "core/boxvalues.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Titles {

namespace {

// `column` holds the code `code` with or without trailing blanks (filled to
// 15 characters), the two ways titles are stored: an equality the column's
// index serves.
QString stessoCodice(const QString& column, const QString& code)
{
    return u"%1 IN (rtrim(%2), substr(rtrim(%2) || '               ', 1, 15))"_s.arg(column, code);
}

// The proposals and where their titles are.
const QString kSceltaDa = u" FROM scelta s JOIN articoli a ON "_s + stessoCodice(u"a.codart"_s, u"s.codart"_s)
    + u" WHERE s.aster = 'S'"_s;
const QString kSceltaOrdine = u"COALESCE(s.distrib, ''), COALESCE(s.desart, ''), s.codart"_s;

// The longest idle period a date can be taken back by.
constexpr qint64 kGiorniMassimi = 36500;

// The criteria's condition joined to `also`, with WHERE when there is one.
QString dove(const SearchCondition& c, const QString& also = {})
{
    QStringList parts;
    if (!c.condition.isEmpty()) parts.append(u"("_s + c.condition + u")"_s);
    if (!also.isEmpty()) parts.append(also);
    return parts.isEmpty() ? QString() : u" WHERE "_s + parts.join(u" AND "_s);
}

} // namespace

QString elencoScelta()
{
    // Read through the selection, a page at a time in its order: row n is
    // position n even when a proposal or a title goes meanwhile.
    return u"SELECT s.distrib, x.codart, s.desart, a.umart, s.quantita, s.qtario, a.qgia FROM selart x "
           "LEFT JOIN articoli a ON "_s
        + stessoCodice(u"a.codart"_s, u"x.codart"_s) + u" LEFT JOIN scelta s ON "_s
        + stessoCodice(u"s.codart"_s, u"x.codart"_s) + u" ORDER BY x.cnt"_s;
}

qint64 ricostruisciSelezione(Database& db)
{
    Transaction tx(db);
    // One rebuild at a time: another workstation's waits, then rebuilds over it.
    lockNumbering(db, u"selart", 0);
    run(db, u"DELETE FROM selart"_s);
    run(db, u"INSERT INTO selart (cnt, codart) SELECT ROW_NUMBER() OVER (ORDER BY %1), rtrim(a.codart)"_s.arg(
                kSceltaOrdine)
                + kSceltaDa);
    const qint64 rows = scalar(db, u"SELECT COUNT(*) FROM selart"_s).toLongLong();
    tx.commit();
    return rows;
}

QString elencoRiordino()
{
    return u"SELECT rtrim(codart) AS codart, desart, umart, qtario, qgia, distrib FROM articoli WHERE qtario > 0 "
           "ORDER BY COALESCE(distrib, ''), COALESCE(desart, ''), codart"_s;
}

std::optional<int> periodoInattivita(const QString& typed)
{
    if (!isWholeNumber(typed)) return std::nullopt;
    const qint64 days = leadingNumber(typed);
    if (days < 1 || days > kGiorniMassimi) return std::nullopt;
    return int(days);
}

qint64 proposteResa(Database& db, const CriteriTitoli& criteri, QDate oggi, int giorni)
{
    SearchCondition c = condizioneTitoli(ricercaTesto(db), criteri);
    QVariantMap values = c.values;
    // Each use of the limit has its own name: not every driver binds a name twice.
    for (const char* name : {"limven1", "limcar1", "limven2", "limcar2"})
        values.insert(QString::fromLatin1(name), oggi.addDays(-giorni));
    Transaction tx(db);
    // Only the titles whose proposal changes are written: a row rewritten
    // costs every index of the table on PostgreSQL.
    const QString proposta = u"CASE WHEN qgia > 0 AND (dultven IS NULL OR dultven < :limven%1) "
                             "AND (dultcar IS NULL OR dultcar < :limcar%1) THEN qgia ELSE 0 END"_s;
    Query q = run(db,
                  u"UPDATE articoli SET qtares = "_s + proposta.arg(1)
                      + dove(c, u"(qtares IS NULL OR qtares <> %1)"_s.arg(proposta.arg(2))),
                  values);
    const qint64 changed = q.raw().numRowsAffected();
    tx.commit();
    return changed;
}

Inventario registraInventario(Database& db, qint16 codutente, const CriteriTitoli& criteri, const QDateTime& ora)
{
    const SearchCondition c = condizioneTitoli(ricercaTesto(db), criteri);
    Inventario inv;
    inv.tipo = criteri.parziale() ? u"PARZIALE"_s : u"TOTALE"_s;
    Transaction tx(db);
    // Whole sums on both engines: money is held in ten-thousandths.
    Query q = run(db,
                  u"SELECT COUNT(*), CAST(COALESCE(SUM(qgia), 0) AS BIGINT), "
                  "CAST(COALESCE(SUM(qgia * COALESCE(prezzo, 0)), 0) AS BIGINT), "
                  "CAST(COALESCE(SUM(valgia), 0) AS BIGINT) FROM articoli"_s
                      + dove(c, u"qgia > 0"_s),
                  c.values);
    if (q.next()) {
        inv.nrtitoli = q.value(0).toLongLong();
        inv.giacenza = q.value(1).toLongLong();
        inv.valpc = Currency::fromUnits(q.value(2).toLongLong());
        inv.valcos = Currency::fromUnits(q.value(3).toLongLong());
    }
    insertRow(db, u"invtot"_s,
              {{u"codutente"_s, codutente},
               {u"dataor"_s, ora.date()},
               {u"ora"_s, ora},
               {u"nrtitoli"_s, inv.nrtitoli},
               {u"giacenza"_s, inv.giacenza},
               {u"valpc"_s, QVariant::fromValue(inv.valpc)},
               {u"valcos"_s, QVariant::fromValue(inv.valcos)},
               {u"tipo"_s, inv.tipo}});
    tx.commit();
    return inv;
}

} // namespace Titles
