/*
 * Totals invoice or load lines per title, stores the results as one workstation's work rows, and
 * serves the purchase rows back as a list. Both runs follow one path: check the period, count the
 * documents, read the joined lines into `Totali`, then replace the old work rows inside a
 * transaction. Amounts stay whole numbers of ten-thousandths throughout, and ratios and products
 * go through the rounding helpers here. The list queries share one SELECT, whose column names the
 * row reader and the list window rely on. The last step copies average costs from such a list into
 * the titles.
 */
#include "reports/statistiche.h"

#include "common/castelletto.h"
#include "common/stock.h"
#include "common/titlecode.h"
#include "common/venduto.h"
#include "core/dates.h"
#include "core/messages.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace Reports::Statistiche {

namespace {

using Wide = __int128;

Wide potenza(int n)
{
    Wide p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// num / den to the nearest whole number, ties to even.
qint64 divisoPari(Wide num, Wide den)
{
    // The sign is moved to the numerator so that the remainder can be compared with a positive
    // divisor. The divisor must not be zero; `quoziente` tests for that before calling.
    if (den < 0) num = -num, den = -den;
    Wide q = num / den;
    Wide r = num % den;
    if (r < 0) r = -r;
    const Wide doppio = 2 * r;
    // Twice the remainder is compared with the divisor to find the half without fractions. 5/2
    // gives q = 2, a tie on an even number, and stays 2; 7/2 gives 3, odd, and becomes 4. The
    // direction comes from `num` because q may be 0: -3/4 must become -1.
    if (doppio > den || (doppio == den && q % 2 != 0)) q += num < 0 ? -1 : 1;
    return qint64(q);
}

// One work row being totalled, in the order its title was first met.
struct Totale {
    // `desfor` is filled only by the turnover run and `cofart` only by the purchase run; in the
    // other run each keeps its empty value.
    QString codart, desart, umart, desfor, desgru;
    Currency cofart, qua, valven, valcos;
};

// Collects the totals by code while keeping the order of first appearance. The hash holds
// positions and not pointers, because the list may move its elements as it grows.
class Totali {
public:
    // The returned reference holds only until the next call, which may append and move the rows.
    // `nuova` tells the caller to fill in the descriptions.
    Totale& riga(const QString& codart, bool& nuova)
    {
        const auto it = indice_.constFind(codart);
        nuova = it == indice_.constEnd();
        if (!nuova) return righe_[*it];
        indice_.insert(codart, int(righe_.size()));
        righe_.append(Totale{codart, {}, {}, {}, {}, {}, {}, {}, {}});
        return righe_.last();
    }
    const QList<Totale>& righe() const { return righe_; }

private:
    QHash<QString, int> indice_;
    QList<Totale> righe_;
};

// The 15-character code a work row is kept under: cut or filled with blanks.
QString codice15(const QString& articoli) { return articoli.left(kTitleCodeLength).leftJustified(kTitleCodeLength, u' '); }

// Gives a typed null when the figure has no meaning, so that a column can tell "not computable"
// from zero. The amount is worked out by the caller in either case, which is harmless as
// `quoziente` returns zero for a zero divisor.
QVariant valoreSe(bool condizione, Currency c)
{
    return condizione ? QVariant(qlonglong(c.units())) : QVariant(QMetaType::fromType<qlonglong>());
}

// Each valid date adds a condition and its bound value, both ends included; an invalid date leaves
// that side open. `campo` goes into the SQL as it is, so it must be a column name fixed in the
// code.
QString periodoWhere(QVariantMap& valori, const QDate& dal, const QDate& al, const QString& campo)
{
    QString w;
    if (dal.isValid()) w += u" AND "_s + campo + u" >= :dal"_s, valori.insert(u"dal"_s, dal);
    if (al.isValid()) w += u" AND "_s + campo + u" <= :al"_s, valori.insert(u"al"_s, al);
    return w;
}

std::optional<Refusal> leggiPeriodo(const QString& t1, const QString& t2, EsitoStatistica& e)
{
    const DataBox d1 = leggiData(t1);
    const DataBox d2 = leggiData(t2);
    // When both dates are wrong the first box is the one named. The period in `e` is filled only
    // once both have been accepted.
    if (!d1.valida || !d2.valida) return Refusal{d1.valida ? u"data2w"_s : u"data1w"_s, kDataErrata, Msg::Information};
    e.data_dal = d1.data;
    e.data_al = d2.data;
    return std::nullopt;
}

// Writes the rows, many to a statement: a run writes one row per title, and
// one statement per row costs a round trip each on a server.
void scriviRighe(Database& db, const QString& tabella, const QStringList& colonne, const QList<QVariantList>& righe)
{
    constexpr int kLotto = 200;
    // One group of placeholders, "(?,?,?)" for three columns, repeated once per row in the
    // statement.
    const QString una = u'(' + QStringList(colonne.size(), u"?"_s).join(u',') + u')';
    const auto istruzione = [&](int n) {
        return Query(db, u"INSERT INTO %1 (%2) VALUES %3"_s.arg(tabella, colonne.join(u','), QStringList(n, una).join(u',')));
    };
    // The statement for a full batch is built once and used again; a shorter last batch gets its
    // own. With 450 rows, two batches of 200 share `piena` and the last 50 use `resto`. No rows
    // means no statement at all.
    std::optional<Query> piena;
    for (qsizetype primo = 0; primo < righe.size(); primo += kLotto) {
        const int n = int(qMin<qsizetype>(kLotto, righe.size() - primo));
        std::optional<Query> resto;
        if (n == kLotto && !piena) piena.emplace(istruzione(kLotto));
        if (n < kLotto) resto.emplace(istruzione(n));
        Query& q = n == kLotto ? *piena : *resto;
        // Placeholders are numbered across the whole batch, so each row must hold exactly one
        // value per column, in the order of `colonne`.
        int i = 0;
        for (qsizetype r = primo; r < primo + n; ++r)
            for (const QVariant& v : righe[r]) q.raw().bindValue(i++, v);
        q.exec();
    }
}

QVariant soldi(Currency c) { return QVariant(qlonglong(c.units())); }

void stato(const Osservatore& o, const QString& testo)
{
    // A caller may leave a callback out; calling an empty `std::function` would throw.
    if (o.stato) o.stato(testo);
}

void barraVisibile(const Osservatore& o, bool si)
{
    if (o.barraVisibile) o.barraVisibile(si);
}

} // namespace

DataBox leggiData(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const std::optional<QDate> d = parseItalianDate(t);
    // A text that is no date is marked as not valid, apart from the empty box above, which returns
    // the default result.
    if (!d) return {false, QDate()};
    return {true, *d};
}

Avanzamento::Avanzamento(qint64 documenti, std::function<void(int)> mostra)
    : passo_(documenti > 0 ? Currency::fromWhole(50000).mulDiv(1, documenti) : Currency()), mostra_(std::move(mostra))
{
}

void Avanzamento::passo()
{
    // The callers step once per line while the step is sized per document, so the bar can fill up
    // before the end and start over. With a step of 12500 it shows 12500, 25000, 37500, 50000 and
    // then 12500 again.
    if (valore_ > Currency::fromWhole(40000)) valore_ = Currency();
    valore_ += passo_;
    if (mostra_) mostra_(valore());
}

Currency quoziente(Currency a, Currency b, int decimals)
{
    if (b.isZero()) return Currency();
    // The ten-thousandths cancel out in the division, so only the wanted decimals are scaled in.
    // 10 / 3 to 3 decimals is 100000 * 1000 / 30000, rounded to 3333, then times 10 gives 33330
    // units, or 3.333. The 128-bit type keeps the product from overflowing, and `decimals` must
    // lie between 0 and 4.
    const qint64 q = divisoPari(Wide(a.units()) * potenza(decimals), Wide(b.units()));
    return Currency::fromUnits(q * qint64(potenza(4 - decimals)));
}

Currency prodotto(Currency a, Currency b, int decimals)
{
    // Two amounts in ten-thousandths multiply to eight decimals, hence the 8. For 0.125 * 1 to 2
    // decimals, 1250 * 10000 / 1000000 is 12.5, a tie that goes to the even 12, and the result is
    // 0.12.
    const qint64 q = divisoPari(Wide(a.units()) * Wide(b.units()), potenza(8 - decimals));
    return Currency::fromUnits(q * qint64(potenza(4 - decimals)));
}

// --- Turnover ---------------------------------------------------------------

EsitoStatistica fatturato(Database& db, const SceltaFatturato& s, const Osservatore& o)
{
    EsitoStatistica e;
    // A refused date returns before anything is deleted, so the rows of the previous run stay.
    if ((e.refusal = leggiPeriodo(s.data1w, s.data2w, e))) return e;

    QVariantMap valori{{u"u"_s, s.codutente}};
    QString where = u" WHERE h.codutente = :u"_s;
    // Both a blank and an empty choice mean every state.
    if (s.filtro_stato != u" "_s && !s.filtro_stato.isEmpty()) {
        where += u" AND h.bflag1 = :stato"_s;
        valori.insert(u"stato"_s, s.filtro_stato);
    }
    where += periodoWhere(valori, e.data_dal, e.data_al, u"h.dataor"_s);

    stato(o, kSelezioneFatture);
    barraVisibile(o, true);
    // Counts invoices, not lines, to size the progress step and to tell an empty period from one
    // whose lines are all left out.
    const qint64 testate = scalar(db, u"SELECT COUNT(*) FROM fatte h"_s + where, valori).toLongLong();
    Totali totali;
    if (testate > 0) {
        // The lines of each invoice, matched with its series too: invoices of
        // two series may share a number. A text row (a note's reference
        // among them) sells nothing and is no title of the turnover, nor is
        // a voucher's line.
        Query q = run(db,
                      u"SELECT m.articoli, m.descrizione, m.unitam, m.desfor, m.desgru, m.quantita, m.totrig, m.costof, "
                      "m.bflag1 FROM fatte h JOIN fatmo m ON m.codute = h.codutente AND m.bannoc = h.anno "
                      "AND m.bnumer = h.numero AND m.codtipdoc = h.codtipdoc AND COALESCE(m.tipmov, '') <> 'NO' AND "_s +
                          nonAbbuonoSql(u"m.articoli"_s) + where + u" ORDER BY h.anno, h.numero, h.codtipdoc, m.bns"_s,
                      valori);
        Avanzamento bar(testate, o.barra);
        // Columns by position: the lines are many.
        while (q.next()) {
            bool nuova = false;
            Totale& t = totali.riga(codice15(q.value(0).toString()), nuova);
            // The descriptions come from the first line met, which by the query's order belongs to
            // the title's earliest invoice by year and number. Later lines add only amounts.
            if (nuova) {
                t.desart = q.value(1).toString();
                t.umart = q.value(2).toString();
                t.desfor = q.value(3).toString();
                t.desgru = q.value(4).toString();
            }
            const Currency quantita = Currency::fromWhole(q.value(5).toLongLong());
            t.qua += quantita;
            // What was invoiced is the taxable amount: a free copy or a goods
            // discount sells nothing, though its copies and cost went out.
            t.valven += valoreVenduto(q.value(0).toString(), q.value(8).toString(),
                                      currencyFromVariant(q.value(6)).rounded(2));
            // The cost is rounded to 2 decimals on each line and then summed, so the total can
            // differ slightly from rounding once at the end.
            t.valcos += prodotto(currencyFromVariant(q.value(7)), quantita, 2);
            bar.passo();
        }
        stato(o, kCalcoloTotali);
    }
    barraVisibile(o, false);

    // The old rows are deleted and the new ones written under one commit, so a failed insert does
    // not commit the deletion alone.
    Transaction tx(db);
    run(db, u"DELETE FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, s.postazione}});
    QList<QVariantList> righe;
    righe.reserve(totali.righe().size());
    // The values must stay in the order of the column names passed below. The margin is a share of
    // the sales value: 200 sold at a cost of 150 gives 50 * 100 / 200 = 25.00. The last column,
    // `cofart`, receives the average cost per copy here, not the field of the same name in
    // `Totale`.
    for (const Totale& t : totali.righe())
        righe.append({s.postazione, t.codart, t.desart, t.umart, t.desfor, t.desgru, s.codutente, soldi(t.qua),
                      soldi(t.valven), soldi(t.valcos),
                      valoreSe(!t.valven.isZero(), quoziente((t.valven - t.valcos) * 100, t.valven, 2)),
                      valoreSe(!t.qua.isZero(), quoziente(t.valven, t.qua, 3)),
                      valoreSe(!t.qua.isZero(), quoziente(t.valcos, t.qua, 3))});
    scriviRighe(db, u"stati01"_s,
                {u"postazione"_s, u"codart"_s, u"desart"_s, u"umart"_s, u"desfor"_s, u"desgru"_s, u"codutente"_s,
                 u"qua"_s, u"valven"_s, u"valcos"_s, u"ricarica"_s, u"przven"_s, u"cofart"_s},
                righe);
    tx.commit();
    e.titoli = int(totali.righe().size());
    // Set after the commit: a period without invoices still empties the workstation's rows, and
    // the message goes with that empty result.
    if (testate == 0) e.refusal = Refusal{QString(), kNessunMovimento, Msg::Information};
    return e;
}

// --- Purchases --------------------------------------------------------------

void svuota(Database& db, const QString& postazione)
{
    // Opens no transaction of its own, so it can run alone when the window opens or inside the one
    // `acquisti` holds.
    run(db, u"DELETE FROM stati03 WHERE postazione = :p"_s, {{u"p"_s, postazione}});
}

EsitoStatistica acquisti(Database& db, const SceltaAcquisti& s, const Osservatore& o)
{
    EsitoStatistica e;
    if ((e.refusal = leggiPeriodo(s.data1w, s.data2w, e))) return e;

    QVariantMap valori{{u"u"_s, s.codutente}};
    QString where = u" WHERE h.codutente = :u"_s + periodoWhere(valori, e.data_dal, e.data_al, u"h.dataor"_s);
    const qint64 carichi = scalar(db, u"SELECT COUNT(*) FROM testaof h"_s + where, valori).toLongLong();

    Transaction tx(db);
    svuota(db, s.postazione);
    stato(o, kSelezioneAcquisti);
    barraVisibile(o, true);
    // Committing here keeps the rows emptied, so the list that follows does not show an earlier
    // run.
    if (carichi == 0) {
        tx.commit();
        e.refusal = Refusal{QString(), kNessunMovimento, Msg::Information};
        return e;
    }

    // A box that starts with a blank counts as not filled in and sets no bound.
    const auto inUso = [](const QString& box) { return !box.isEmpty() && !box.startsWith(u' '); };
    QString intervallo;
    if (inUso(s.codar1w)) {
        intervallo += u" AND m.articoli >= :da"_s;
        // The lower bound has no trailing blanks, so the code itself is found whether it was
        // stored with or without them.
        valori.insert(u"da"_s, TitleCode::of(s.codar1w).trimmed);
    }
    if (inUso(s.codar2w)) {
        // Filled to 15 characters, so a code stored with its trailing blanks is still within the bound.
        intervallo += u" AND m.articoli <= :a"_s;
        valori.insert(u"a"_s, TitleCode::of(s.codar2w).padded());
    }
    Query q = run(db,
                  u"SELECT m.articoli, m.descrizione, m.unitam, m.desgru, m.quanci, m.costof, m.totrig, m.iva, "
                  "m.annobo, m.cofart FROM testaof h JOIN ordinif m ON m.codutente = h.codutente "
                  "AND m.bannoc = h.anno AND m.bnumer = h.numero"_s +
                      where + intervallo + u" ORDER BY h.numero, h.anno, m.articoli, m.bns"_s,
                  valori);
    Avanzamento bar(carichi, o.barra);
    Totali totali;
    // Columns by position: the lines are many. The copies bought are those
    // that arrived (`quanci`): a load line keeps beside them the copies still
    // on order when it was typed.
    while (q.next()) {
        const Currency quantita = Currency::fromDouble(q.value(4).toDouble());
        const Currency costof = currencyFromVariant(q.value(5));
        const QString iva = q.value(7).toString().trimmed();
        // "" and "00" count as zero, "22" does not: the number of '0' characters has to equal the
        // length.
        const bool ivaZero = iva.count(u'0') == iva.size();   // empty, or zeros
        // A text line, and a line taken over from an order or a delivery note at no cost, add nothing.
        if (quantita.isZero() && currencyFromVariant(q.value(9)).isZero() && ivaZero) continue;
        // A line that refers to a source document, with `annobo` not zero, is left out only when
        // its cost is zero; at a cost it is counted.
        if (q.value(8).toLongLong() != 0 && costof.isZero()) continue;
        bool nuova = false;
        Totale& t = totali.riga(codice15(q.value(0).toString()), nuova);
        if (nuova) {
            t.desart = q.value(1).toString();
            t.umart = q.value(2).toString();
            t.desgru = q.value(3).toString();
            // The list's `Costo_F` is the cost on the first line met for the title, in order of
            // load number; the average cost is worked out apart from it below.
            t.cofart = costof;
        }
        t.qua += quantita;
        t.valven += currencyFromVariant(q.value(6)).rounded(2);
        t.valcos += prodotto(quantita, costof, 2);
        bar.passo();
    }
    stato(o, kCalcoloTotali);
    barraVisibile(o, false);

    QList<QVariantList> righe;
    righe.reserve(totali.righe().size());
    // Averages are left null when the copies add up to zero, and the margin also when either value
    // is zero. Copies of 3 at a total cost of 10 store a `cosmp` of 3.333. The order must match
    // the column names below.
    for (const Totale& t : totali.righe())
        righe.append({s.postazione, t.codart, t.desart, t.umart, t.desgru, soldi(t.cofart), soldi(t.qua),
                      soldi(t.valven), soldi(t.valcos), s.codutente,
                      valoreSe(!t.qua.isZero(), quoziente(t.valven, t.qua, 3)),
                      valoreSe(!t.qua.isZero(), quoziente(t.valcos, t.qua, 3)),
                      valoreSe(!t.valven.isZero() && !t.valcos.isZero(),
                               quoziente((t.valven - t.valcos) * 100, t.valven, 2))});
    scriviRighe(db, u"stati03"_s,
                {u"postazione"_s, u"codart"_s, u"desart"_s, u"umart"_s, u"desgru"_s, u"cofart"_s, u"qua"_s,
                 u"valven"_s, u"valcos"_s, u"codutente"_s, u"przven"_s, u"cosmp"_s, u"ricarica"_s},
                righe);
    tx.commit();
    e.titoli = int(totali.righe().size());
    return e;
}

// --- ABC list of purchases --------------------------------------------------

namespace {

// The quoted names are looked up by `righeAbc` and by the list window, and their order is that of
// the window's column table. The text ends inside its WHERE, so callers can add a further AND or
// an ORDER BY.
const QString kTesta =
    u"SELECT codart AS \"Codice\", desart AS \"Descrizione\", umart AS \"UM\", cofart AS \"Costo_F\", "
    "cosmp AS \"Costo_MP\", qua AS \"Quantità\", valcos AS \"Valore_Costo\", desgru AS \"Gruppo\" "
    "FROM stati03 WHERE postazione = :p"_s;

// Keeps a null apart from zero, which the printing, the totals and the cost update each treat
// differently.
std::optional<Currency> importo(const Query& q, const QString& campo)
{
    if (q.isNull(campo)) return std::nullopt;
    return q.currency(campo);
}

} // namespace

QueryAbc queryAbc(const QString& postazione, const QString& tipo_ordinamento)
{
    QString ordine;
    // Any choice other than "A" or "Q" sorts by sales value, a column the list itself does not
    // show. The code comes last to give rows with equal keys a fixed order.
    if (tipo_ordinamento == u"A"_s) ordine = u" ORDER BY desart, codart"_s;
    else if (tipo_ordinamento == u"Q"_s) ordine = u" ORDER BY qua DESC, codart"_s;
    else ordine = u" ORDER BY valven DESC, codart"_s;
    return {kTesta + ordine, {{u"p"_s, postazione}}};
}

QueryAbc queryRicerca(const QString& postazione, const QString& campo, const QString& testo)
{
    // The field name becomes part of the SQL, so it is reduced to one of two known columns; the
    // typed text is bound as a value.
    const QString c = campo == u"codart"_s ? u"codart"_s : u"desart"_s;
    QString ordine = u" AND "_s + c + u" >= :t ORDER BY "_s + c;
    if (c != u"codart"_s) ordine += u", codart"_s;
    return {kTesta + ordine, {{u"p"_s, postazione}, {u"t"_s, testo}}};
}

QList<RigaAbc> righeAbc(Database& db, const QueryAbc& qa)
{
    QList<RigaAbc> out;
    Query q = run(db, qa.sql, qa.valori);
    while (q.next()) {
        RigaAbc r;
        r.Codice = q.text(u"Codice"_s);
        r.Descrizione = q.text(u"Descrizione"_s);
        r.UM = q.text(u"UM"_s);
        r.Gruppo = q.text(u"Gruppo"_s);
        r.Costo_F = importo(q, u"Costo_F"_s);
        r.Costo_MP = importo(q, u"Costo_MP"_s);
        r.Quantita = importo(q, u"Quantità"_s);
        r.Valore_Costo = importo(q, u"Valore_Costo"_s);
        out.append(r);
    }
    return out;
}

TotaliAbc caltot(const QList<RigaAbc>& righe)
{
    if (righe.isEmpty()) return {};
    Currency copie, valore;
    for (const RigaAbc& r : righe) {
        // A row without a quantity adds neither copies nor value, as in the SQL version below. A
        // missing value beside a known quantity counts as zero.
        if (!r.Quantita) continue;
        copie += *r.Quantita;
        valore += r.Valore_Costo.value_or(Currency());
    }
    return {copie.format(u"#,###,##0"), valore.format(u"###,##0.00")};
}

TotaliAbc caltot(Database& db, const QString& postazione)
{
    Query q = run(db,
                  u"SELECT COUNT(*) AS n, SUM(CASE WHEN qua IS NULL THEN NULL ELSE qua END) AS copie, "
                  "SUM(CASE WHEN qua IS NULL THEN NULL ELSE valcos END) AS valore FROM stati03 WHERE postazione = :p"_s,
                  {{u"p"_s, postazione}});
    // An aggregate query returns a row even for an empty table, so the count is what reveals that
    // there is nothing to total. The result is then the default one, not formatted zeros.
    if (!q.next() || q.integer(u"n"_s) == 0) return {};
    return {q.currency(u"copie"_s).format(u"#,###,##0"), q.currency(u"valore"_s).format(u"###,##0.00")};
}

int aggiorna(Database& db, const QList<RigaAbc>& righe)
{
    // The whole update goes through one commit, and the statement is prepared once and bound again
    // for each title.
    Transaction tx(db);
    // A cost corrected: the copies in stock are worth it from now on.
    Query upd(db, u"UPDATE articoli SET cosmp = :cosmp, valgia = "_s + valoreGiacenzaSql(u"qgia"_s, u":cosmp"_s)
                      + u" WHERE "_s + codeCondition(u"codart"_s));
    int scritti = 0;
    for (const RigaAbc& r : righe) {
        const TitleCode code = TitleCode::of(r.Codice);
        // A row without an average cost is skipped, so the title keeps the cost it has instead of
        // losing it to a null.
        if (!r.Costo_MP || code.trimmed.isEmpty()) continue;
        QVariantMap v = codeValues(code);
        // The same bound cost feeds both the `cosmp` column and the stock value computed from
        // `qgia`.
        v.insert(u"cosmp"_s, QVariant(qlonglong(r.Costo_MP->units())));
        upd.bind(v).exec();
        // A code that matches no title changes nothing and is not counted; a code matching several
        // records still counts once.
        scritti += upd.rowsAffected() > 0 ? 1 : 0;
    }
    tx.commit();
    return scritti;
}

QString periodo(QDate dal, QDate al, QDate oggi)
{
    const auto breve = [](QDate d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); };
    // A missing start leaves a gap after "dal", while a missing end is shown as today's date. This
    // concerns the caption only: the query itself had no upper bound.
    return u"Acquisti dal "_s + breve(dal) + u" Al "_s + breve(al.isValid() ? al : oggi);
}

} // namespace Reports::Statistiche
