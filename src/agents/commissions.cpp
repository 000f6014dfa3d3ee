/*
 * Keeps an agent's commission rates per price list and per title, reads the agent's invoices for a
 * selection, and works out and prints what each invoice earns. fatturato() builds the invoice rows
 * with their lines and totals; calcolaProvvigioni() sets those rows against the two rate tables
 * and returns one result per row; stampaProvvigioni() pairs rows and results by position. The rows
 * must therefore keep their order and number between calculation and print. The save functions
 * check the typed text first and return a Refusal naming the box, in which case nothing is
 * written.
 */
#include "agents/commissions.h"

#include "common/castelletto.h"
#include "core/boxvalues.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "print/boxedlist.h"
#include "print/page.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace Agents {

void declareAgentTables(Schema& s)
{
    // The key allows one rate per agent and price list. The description is a copy stored with the
    // rate, so provvigioni() can list the rates without reading `listini`.
    s.add(Table(u"provvigioni"_s)
              .int32(u"codage"_s)
              .text(u"codlis"_s, 2)
              .text(u"dsclistino"_s, 25)
              .currency(u"provvi"_s)
              .primaryKey({u"codage"_s, u"codlis"_s}));
    s.reference(u"provvigioni"_s, u"codage"_s, u"agenti"_s, u"codage"_s);
    // The key adds the title, so a title can have a different row under each price list of the
    // same agent.
    s.add(Table(u"provviart"_s)
              .int32(u"codage"_s)
              .text(u"codlis"_s, 2)
              .text(u"codart"_s, 15)
              .text(u"desart"_s, 100)
              .currency(u"premi"_s)
              .currency(u"pro1"_s)
              .currency(u"pre1"_s)
              .currency(u"pro2"_s)
              .currency(u"pre2"_s)
              .currency(u"pro3"_s)
              .currency(u"pre3"_s)
              .text(u"dsclistino"_s, 25)
              .primaryKey({u"codage"_s, u"codlis"_s, u"codart"_s}));
    s.reference(u"provviart"_s, u"codage"_s, u"agenti"_s, u"codage"_s);
    s.reference(u"provviart"_s, u"codart"_s, u"articoli"_s, u"codart"_s);
}

QString finestraAgente(Database& db, qint64 code)
{
    // COUNT(*) gives a row even for an unknown code, so the test is on the count and not on
    // whether a row came back.
    const bool known = scalar(db, u"SELECT COUNT(*) FROM agenti WHERE codage = :c"_s, {{u"c"_s, code}}).toInt() > 0;
    return known ? u"ute02"_s : u"ute02a"_s;
}

// --- Rates per price list ----------------------------------------------------------

QList<Provvigione> provvigioni(Database& db, qint64 codage)
{
    Query q = run(db, u"SELECT codlis, dsclistino, provvi FROM provvigioni WHERE codage = :a ORDER BY codlis"_s,
                  {{u"a"_s, codage}});
    QList<Provvigione> out;
    while (q.next()) out.append({q.text(u"codlis"_s), q.text(u"dsclistino"_s), q.currency(u"provvi"_s)});
    return out;
}

// Also serves as the existence check when a rate is saved: a price list with an empty description
// still returns a value, and only an unknown code gives nullopt.
std::optional<QString> descrizioneListino(Database& db, const QString& codlis)
{
    Query q = run(db, u"SELECT dsclistino FROM listini WHERE codlis = :c"_s, {{u"c"_s, codlis.trimmed()}});
    if (!q.next()) return std::nullopt;
    return q.text(u"dsclistino"_s);
}

namespace {

const QString kNonNumerico = u"Dati numerici non validi !!!"_s;

// Adds the row under its key, or rewrites it when the key is there.
void scrivi(Database& db, const QString& table, const QVariantMap& key, const QVariantMap& values)
{
    // The update and the insert that may follow it are committed as one step.
    Transaction t(db);
    QStringList where, sets;
    // The prefixes keep key and value placeholders apart in the one map. Table and column names go
    // into the SQL text as they are, so callers pass them as literals; only the values are bound.
    QVariantMap bound;
    for (auto it = key.cbegin(); it != key.cend(); ++it) {
        where << it.key() + u" = :k_"_s + it.key();
        bound.insert(u"k_"_s + it.key(), it.value());
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << it.key() + u" = :v_"_s + it.key();
        bound.insert(u"v_"_s + it.key(), it.value());
    }
    Query q = run(db, u"UPDATE "_s + table + u" SET "_s + sets.join(u", "_s) + u" WHERE "_s + where.join(u" AND "_s), bound);
    // No affected row is taken to mean that the key is new. This relies on the database counting a
    // matched row even when its values stay the same; otherwise an unchanged save would go on to
    // insert a duplicate key.
    if (q.rowsAffected() == 0) {
        QVariantMap row = key;
        row.insert(values);
        insertRow(db, table, row);
    }
    t.commit();
}

// The same map gives the conditions and the bound values, so each placeholder has its column's
// name. The map needs at least one entry, or the WHERE clause is left without a condition.
bool elimina(Database& db, const QString& table, const QVariantMap& key)
{
    QStringList where;
    for (auto it = key.cbegin(); it != key.cend(); ++it) where << it.key() + u" = :"_s + it.key();
    return run(db, u"DELETE FROM "_s + table + u" WHERE "_s + where.join(u" AND "_s), key).rowsAffected() > 0;
}

// A rate or price as its box shows it: "10,5", "0".
QString mostra(Currency c)
{
    return c.toPlainText().replace(u'.', u',');
}

} // namespace

std::optional<Refusal> salvaProvvigione(Database& db, qint64 codage, const QString& codlis,
                                        const QString& dsclistino, const QString& provvi)
{
    const QString code = codlis.trimmed();
    // The empty test comes first and spares the query. The trimmed code is the one checked and the
    // one stored, so later lookups by trimmed code find it.
    if (code.isEmpty() || !descrizioneListino(db, code))
        return Refusal{u"codlis"_s, u"ATTENZIONE ! ! ! . Selezionare prima un Listino !!!"_s, Msg::Critical};
    const auto rate = readNumber(provvi, {NumberKind::Percentage, true});
    if (!rate) return Refusal{u"provvi"_s, kNonNumerico, Msg::Critical};
    // The description is cut to the 25 characters declared for its column.
    scrivi(db, u"provvigioni"_s, {{u"codage"_s, codage}, {u"codlis"_s, code}},
           {{u"dsclistino"_s, dsclistino.left(25)}, {u"provvi"_s, QVariant::fromValue(*rate)}});
    return std::nullopt;
}

bool eliminaProvvigione(Database& db, qint64 codage, const QString& codlis)
{
    return elimina(db, u"provvigioni"_s, {{u"codage"_s, codage}, {u"codlis"_s, codlis.trimmed()}});
}

// --- Rates per title ------------------------------------------------------------------

namespace {

// The position in this list ties a column to its field: numeri() and the box list in provviart()
// must follow the same order. A new number has to be added to all three and to the SELECT in
// provviart().
const QStringList kNumeri{u"premi"_s, u"pro1"_s, u"pre1"_s, u"pro2"_s, u"pre2"_s, u"pro3"_s, u"pre3"_s};

// The pointers lead into the row passed in, so they are valid only as long as that row lives.
QList<const QString*> numeri(const ProvviArt& r)
{
    return {&r.premi, &r.pro1, &r.pre1, &r.pro2, &r.pre2, &r.pro3, &r.pre3};
}

} // namespace

QList<ProvviArt> provviart(Database& db, qint64 codage, const QString& codlis)
{
    Query q = run(db,
                  u"SELECT codart, desart, premi, pro1, pre1, pro2, pre2, pro3, pre3 FROM provviart "
                  "WHERE codage = :a AND codlis = :l ORDER BY codart"_s,
                  {{u"a"_s, codage}, {u"l"_s, codlis.trimmed()}});
    QList<ProvviArt> out;
    while (q.next()) {
        // Sets the code and the description only; the seven numbers start empty and the loop below
        // fills them by position.
        ProvviArt r{q.text(u"codart"_s), q.text(u"desart"_s)};
        QList<QString*> boxes{&r.premi, &r.pro1, &r.pre1, &r.pro2, &r.pre2, &r.pro3, &r.pre3};
        for (int i = 0; i < kNumeri.size(); ++i) *boxes[i] = mostra(q.currency(kNumeri[i]));
        out.append(r);
    }
    return out;
}

std::optional<QString> descrizioneTitolo(Database& db, const QString& codart)
{
    Query q = run(db, u"SELECT desart FROM articoli WHERE codart = :c"_s, {{u"c"_s, codart.trimmed()}});
    if (!q.next()) return std::nullopt;
    return q.text(u"desart"_s);
}

std::optional<Refusal> salvaProvviArt(Database& db, qint64 codage, const QString& codlis,
                                      const QString& dsclistino, const ProvviArt& row)
{
    const QString code = row.codart.trimmed();
    if (code.isEmpty() || !descrizioneTitolo(db, code))
        return Refusal{u"codart"_s, u"Articolo inesistente !!!"_s, Msg::Critical};
    QVariantMap values{{u"desart"_s, row.desart}, {u"dsclistino"_s, dsclistino.left(25)}};
    const QList<const QString*> texts = numeri(row);
    // Stops at the first box that cannot be read, in the order of kNumeri, and the write comes
    // only after the loop, so a bad pre2 leaves the stored row as it was, pro1 included. The test
    // is on "pro" because premi and the price columns share just "pr" with the percentages.
    for (int i = 0; i < kNumeri.size(); ++i) {
        // The rates are percentages, the prizes amounts.
        const NumberKind kind = kNumeri[i].startsWith(u"pro") ? NumberKind::Percentage : NumberKind::Amount;
        const auto n = readNumber(*texts[i], {kind, true});
        if (!n) return Refusal{kNumeri[i], kNonNumerico, Msg::Critical};
        values.insert(kNumeri[i], QVariant::fromValue(*n));
    }
    scrivi(db, u"provviart"_s, {{u"codage"_s, codage}, {u"codlis"_s, codlis.trimmed()}, {u"codart"_s, code}}, values);
    return std::nullopt;
}

bool eliminaProvviArt(Database& db, qint64 codage, const QString& codlis, const QString& codart)
{
    return elimina(db, u"provviart"_s,
                   {{u"codage"_s, codage}, {u"codlis"_s, codlis.trimmed()}, {u"codart"_s, codart.trimmed()}});
}

// --- Turnover ----------------------------------------------------------------------

namespace {

// The selection's conditions on the invoice headers `f`, with their values.
QString condizioni(const SelezioneFatturato& s, QVariantMap& v)
{
    // Both reads in fatturato() use this text and these values, so the conditions may name only
    // columns of the header alias `f`. Company, year and agent are fixed; the others join only
    // when set. Bounds are inclusive: numbers from 10 to 20 list both 10 and 20.
    QString w = u" WHERE f.anno = :anno AND f.codutente = :ute AND f.agente = :age"_s;
    v.insert(u"anno"_s, s.anno);
    v.insert(u"ute"_s, s.codutente);
    v.insert(u"age"_s, s.agente);
    if (s.dal.isValid()) { w += u" AND f.dataor >= :dal"_s; v.insert(u"dal"_s, s.dal); }
    if (s.al.isValid()) { w += u" AND f.dataor <= :al"_s; v.insert(u"al"_s, s.al); }
    if (s.numeroDal != 0) { w += u" AND f.numero >= :ndal"_s; v.insert(u"ndal"_s, s.numeroDal); }
    if (s.numeroAl != 0) { w += u" AND f.numero <= :nal"_s; v.insert(u"nal"_s, s.numeroAl); }
    if (s.cliente != 0) { w += u" AND f.cliente = :cli"_s; v.insert(u"cli"_s, s.cliente); }
    return w;
}

// Number 12 of series "A" becomes "12|A". The series is needed because two series can hold the
// same number; year and company are left out because the selection fixes both.
QString chiave(qint64 numero, const QString& serie)
{
    return QString::number(numero) + u'|' + serie;
}

} // namespace

Fatturato fatturato(Database& db, const SelezioneFatturato& sel)
{
    Fatturato out;
    QVariantMap v;
    const QString where = condizioni(sel, v);
    Query q = run(db,
                  u"SELECT f.dataor, f.numero, f.dsccliente, f.dscsede, f.totimp, f.totiva, f.totale, f.tipodoc, "
                  "f.anno, f.codlis, f.codtipdoc FROM fatte f"_s
                      + where + u" ORDER BY f.numero, f.codtipdoc"_s,
                  v);
    // Maps an invoice's key to its position in out.righe, so the lines read later find their
    // invoice without a search.
    QHash<QString, qsizetype> at;
    while (q.next()) {
        RigaFatturato r;
        r.data = q.date(u"dataor"_s);
        r.numero = q.integer(u"numero"_s);
        r.cliente = q.text(u"dsccliente"_s);
        r.sede = q.text(u"dscsede"_s);
        r.imponibile = q.currency(u"totimp"_s);
        r.iva = q.currency(u"totiva"_s);
        r.totale = q.currency(u"totale"_s);
        r.tipo = q.text(u"tipodoc"_s);
        r.anno = int(q.integer(u"anno"_s));
        r.codlis = q.text(u"codlis"_s);
        r.codtipdoc = q.text(u"codtipdoc"_s);
        out.imponibile += r.imponibile;
        out.iva += r.iva;
        out.totale += r.totale;
        // Must come before the append: the size at this point is the index the row is about to
        // take.
        at.insert(chiave(r.numero, r.codtipdoc), out.righe.size());
        out.righe.append(r);
    }
    // With no invoices the totals stay zero and the margin stays unset, and the read of the lines
    // is skipped.
    if (out.righe.isEmpty()) return out;

    // Every line of the listed invoices in one read: the same selection on
    // their headers, the lines of the same company, year, number and series.
    Query m = run(db,
                  u"SELECT m.bnumer, m.codtipdoc, m.tipmov, m.articoli, m.quantita, m.costof, m.totrig, m.bflag1 "
                  "FROM fatmo m JOIN fatte f ON f.codutente = m.codute AND f.anno = m.bannoc "
                  "AND f.numero = m.bnumer AND f.codtipdoc = m.codtipdoc"_s
                      + where + u" ORDER BY m.bnumer, m.codtipdoc, m.bns"_s,
                  v);
    // Read by position: a large read, and the names cost a lookup each.
    while (m.next()) {
        const auto it = at.constFind(chiave(m.value(0).toLongLong(), m.value(1).toString()));
        // The two reads are separate statements, so a line whose header was not in the first one
        // is passed over.
        if (it == at.cend()) continue;
        RigaFatturato& r = out.righe[*it];
        // Every line is kept for the commission, whatever its type, with a flag telling whether it
        // belongs to the taxable amount. The cost below counts "AR" lines only and rounds each
        // one: 3 copies at 4.335 make 13.005, which adds 13.00.
        r.righe.append({m.value(3).toString(), currencyFromVariant(m.value(6)), rigaImponibile(m.value(7).toString())});
        // The quantity as stored, a fraction of a copy included.
        if (m.value(2).toString() == u"AR")
            out.costo += (currencyFromVariant(m.value(5)) * Currency::fromDouble(m.value(4).toDouble())).rounded(2);
    }
    // The margin is a percentage of the taxable total, not of the cost: 200 taxable with a cost of
    // 150 gives 25. A zero total would mean dividing by zero, so the margin is then left unset.
    if (!out.imponibile.isZero())
        out.margine = (out.imponibile.toDouble() - out.costo.toDouble()) / out.imponibile.toDouble() * 100.0;
    return out;
}

BoxFatturato boxFatturato(const Fatturato& f)
{
    // An empty list leaves the boxes blank rather than showing zeros.
    if (f.righe.isEmpty()) return {};
    BoxFatturato b{f.imponibile.format(u"#,###,##0.00"), f.iva.format(u"#,###,##0.00"), f.totale.format(u"###,##0.00"),
                   f.costo.format(u"#,###,##0.00"), QString()};
    if (f.margine) b.margiw = formatNumber(*f.margine, u"##0.00");
    return b;
}

// --- Commissions --------------------------------------------------------------------

Provvigioni calcolaProvvigioni(Database& db, qint64 codage, const QList<RigaFatturato>& righe)
{
    // Both rate tables are read whole for the agent before the loop, so no query runs per invoice
    // or per line.
    QHash<QString, Currency> listini;
    for (const Provvigione& p : provvigioni(db, codage)) listini.insert(p.codlis, p.provvi);
    QHash<QString, Currency> titoli;   // price list | title -> pro1
    Query q = run(db, u"SELECT codlis, codart, pro1 FROM provviart WHERE codage = :a"_s, {{u"a"_s, codage}});
    while (q.next())
        titoli.insert(q.value(0).toString().trimmed() + u'|' + q.value(1).toString().trimmed(), currencyFromVariant(q.value(2)));

    Provvigioni out;
    out.fatture.reserve(righe.size());
    for (const RigaFatturato& r : righe) {
        ProvvigioneFattura f;
        const QString lis = r.codlis.trimmed();
        // An invoice without a price list is treated like one whose list has no rate for the
        // agent.
        const auto rate = lis.isEmpty() ? listini.cend() : listini.constFind(lis);
        if (rate == listini.cend()) {
            // The empty result is still appended to keep results and rows aligned. Title rates are
            // not looked at here: without a rate for the price list itself the invoice earns
            // nothing.
            out.fatture.append(f);
            continue;
        }
        f.percentuale = *rate;
        // Starts as the whole taxable amount and shrinks by each line that has a title rate. With
        // 100 taxable, a list rate of 10 and a 30 line at 5, the line earns 1.50, the remaining 70
        // earns 7.00, and the invoice 8.50.
        Currency base = r.imponibile;
        Currency earned;
        for (const RigaCommissione& l : r.righe) {
            if (!l.imponibile) continue;
            const auto t = titoli.constFind(lis + u'|' + l.articoli.trimmed());
            // Only a missing row falls back to the list rate. A stored title rate of 0 counts as a
            // rate: the line leaves the base and earns nothing.
            if (t == titoli.cend()) continue;
            earned += (l.totrig * *t).mulDiv(1, 100);
            base -= l.totrig;
            f.baseTitoli += l.totrig;
        }
        earned += (base * *rate).mulDiv(1, 100);
        f.baseListino = base;
        // The total takes the amount before rounding, so it can differ from the sum of the printed
        // rows: two invoices earning 1.005 each show 1.00, while the total is 2.01.
        out.totale += earned;
        f.provvigione = earned.rounded(2);
        out.fatture.append(f);
    }
    return out;
}

void stampaProvvigioni(Page& page, const TestataProvvigioni& testa, const QList<RigaFatturato>& righe,
                       const Provvigioni& provvigioni)
{
    // Ten column edges enclose nine columns, so there are nine titles here and each row below
    // supplies nine cells in the same order.
    BoxedList list{u" FATTURATO AGENTE "_s, 450, 650, 50, 300, 445,
                   {2, 40, 80, 190, 290, 330, 350, 370, 410, 445},
                   {u"Numero"_s, u" Data "_s, u" Cliente  "_s, u"  Sede   "_s, u" Imponibile"_s, u"Lis"_s, u" % "_s,
                    u"Provvig."_s, u"  Tipo "_s}};
    list.emptyPageTotals = 10;
    list.besidePeriod = testa.des_agente_sel.left(35).leftJustified(35, u' ');
    list.lineAfterPeriod = true;
    QList<QStringList> lines;
    lines.reserve(righe.size());
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const RigaFatturato& r = righe[i];
        // value() returns an empty result when the position is past the end, so a short list
        // prints a blank rate and a zero commission instead of failing.
        const ProvvigioneFattura f = provvigioni.fatture.value(i);
        lines.append({listPlain(QString::number(r.numero)), listDate(r.data),
                      r.cliente.left(30).leftJustified(30, u' '), r.sede.left(25).leftJustified(25, u' '),
                      listAmount(r.imponibile), r.codlis,
                      f.percentuale ? f.percentuale->format(u"###,##0.00") : QString(),
                      listAmount(f.provvigione), r.tipo});
    }
    // The taxable total and the margin are printed as the text handed over in `testa`; only the
    // commission total is formatted here.
    printBoxedList(page, list, testa.heading, lines,
                   {{2, 70, u" Totali "_s, 4, {}, 0},
                    {70, 140, {}, 0, {}, 0},
                    {140, 240, u"Imponibile ="_s, 142, testa.timpw, 190},
                    {240, 340, u"% Marg. = "_s, 242, testa.margiw, 290},
                    {340, 445, u"Provvig. ="_s, 342, provvigioni.totale.format(u"###,###,##0.00"), 390}});
}

} // namespace Agents
