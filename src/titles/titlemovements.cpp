/*
 * Recounts the monthly sales of a title and describes the queries behind its lists of movements.
 * The company's statistics setting picks the sales table once, in fonteVendite, and both the
 * recount and the sales list follow it, so their figures come from the same lines. calc_vend
 * reads, adds up by month and writes the result to the title, while the list functions touch no
 * data: they return SQL, headings and column hints for the caller to run and show.
 */
#include "titles/titlemovements.h"

#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Titles::Movimenti {

FonteVendite fonteVendite(const QString& tipo_statistica)
{
    // Anything but "F", a blank setting included, selects the counter sales. The names returned
    // are placed straight into SQL text, so they must stay fixed identifiers.
    if (tipo_statistica.trimmed() == u"F") return {u"fatmo"_s, u"prezzo"_s};
    return {u"venmo"_s, u"przsco"_s};
}

namespace {

// Every list orders its rows so that each has one place: the pages of a
// long list then follow one another.
QString lineKeyOrder(const QString& table)
{
    // In `fatmo` the document type is part of what tells lines apart, so it joins the order there.
    if (table == u"fatmo") return u"codute, codtipdoc, bns"_s;
    return u"codute, bns"_s;
}

} // namespace

Ricalcolo calc_vend(Database& db, const TitleCode& code, qint16 anno, const QString& tipo_statistica, QDate today)
{
    Ricalcolo r;
    const FonteVendite f = fonteVendite(tipo_statistica);
    QVariantMap values = codeValues(code);
    values.insert(u"anno"_s, anno);
    Query q = run(db,
                  u"SELECT bdator, quantita FROM %1 WHERE "_s.arg(f.table) + codeCondition(u"articoli"_s) +
                      u" AND bannoc = :anno ORDER BY bannoc DESC, bnumer DESC, "_s + lineKeyOrder(f.table),
                  values);
    int month = 1;   // an undated line counts where the line before it did
    while (q.next()) {
        const QDate d = q.date(u"bdator"_s);
        // Only the month of the date is used, not its year. With 2 copies in March, then 1
        // undated, then 4 in February, March gets 3 and February 4.
        if (d.isValid()) month = d.month();
        r.mesi[month - 1] += q.integer(u"quantita"_s);
    }
    // With today in May of the working year, q1 to q4 take January to April and qp takes May. For
    // another year the reference month is December, so q1 to q11 and qp are written. Without sales
    // lines, zeros are written.
    r.mese = today.year() == anno ? today.month() : 12;
    for (int m = 1; m < r.mese; ++m) r.campi.insert(u"q%1"_s.arg(m), r.mesi[m - 1]);
    r.campi.insert(u"qp"_s, r.mesi[r.mese - 1]);
    r.campi.insert(u"datval"_s, today);
    r.campi.insert(u"tipges"_s, u"H"_s);

    QStringList sets;
    QVariantMap update = codeValues(code);
    for (auto it = r.campi.cbegin(); it != r.campi.cend(); ++it) {
        // Each key of `campi` serves as column name and as placeholder, so a new entry must be
        // named exactly like its column in `articoli`.
        sets << it.key() + u" = :"_s + it.key();
        update.insert(it.key(), it.value());
    }
    Transaction tx(db);
    run(db, u"UPDATE articoli SET "_s + sets.join(u", "_s) + u" WHERE "_s + codeCondition(u"codart"_s), update);
    tx.commit();
    return r;
}

Elenco elencoCarichiTestata()
{
    // The inner join leaves out a line whose header is missing. Grid, headings and widths match
    // the loads list of elenchi, so the selected columns must keep the same order.
    return {u"carichi"_s,
            u"SELECT t.dataor AS dataor, m.bnumer AS bnumer, t.dscfornitore AS dscfornitore, m.quanci AS quanci, "
            "m.costob AS costob, m.sc1ord AS sc1ord, m.costof AS costof FROM ordinif m JOIN testaof t "
            "ON t.codutente = m.codutente AND t.anno = m.bannoc AND t.numero = m.bnumer WHERE "_s +
                codeCondition(u"m.articoli"_s) + u" ORDER BY m.bannoc DESC, m.bnumer DESC, m.codutente, m.bns"_s,
            {u"Data"_s, u"Numero"_s, u"Distributore"_s, u"Quantità"_s, u"Costob"_s, u"Sco1"_s, u"CostoF"_s},
            {1000, 800, 2000, 800, 900, 700, 900},
            {u"costob"_s, u"costof"_s},
            {u"dataor"_s}};
}

Elenco elencoVendite(const QString& tipo_statistica, qint16 anno)
{
    const FonteVendite f = fonteVendite(tipo_statistica);
    Elenco e;
    e.grid = u"vendite"_s;
    // arg applies to the first literal alone, before the code condition is appended. The price
    // column is also the one named in `money`, so it is shown as an amount whichever table is
    // used.
    e.sql = u"SELECT bdator, quantita, %1 FROM %2 WHERE "_s.arg(f.price, f.table) + codeCondition(u"articoli"_s) +
            (anno > 0 ? u" AND bannoc = :anno"_s : QString()) + u" ORDER BY bannoc DESC, bnumer DESC, "_s +
            lineKeyOrder(f.table);
    e.headings = {u"Data"_s, u"Quantità"_s, u"PrzVen"_s};
    e.twips = {1100, 1000, 1000};
    e.money = {f.price};
    e.dates = {u"bdator"_s};
    // Bound under the same test that adds `:anno` to the query, so placeholder and value appear
    // together or not at all.
    if (anno > 0) e.values.insert(u"anno"_s, anno);
    return e;
}

QList<Elenco> elenchi(const QString& tipo_statistica)
{
    const QString code = codeCondition(u"articoli"_s);
    QList<Elenco> out;
    out.append({u"carichi"_s,
                u"SELECT bdator, bnumer, distribv, quanci, costob, sc1ord, costof FROM ordinif WHERE "_s + code +
                    u" ORDER BY codutente DESC, bannoc DESC, bnumer DESC, bns"_s,
                {u"Data"_s, u"Numero"_s, u"Distributore"_s, u"Quantità"_s, u"Costob"_s, u"Sco1"_s, u"CostoF"_s},
                {1000, 800, 2000, 800, 900, 700, 900},
                {u"costob"_s, u"costof"_s},
                {u"bdator"_s}});
    out.append(elencoVendite(tipo_statistica));
    out.append({u"fordini"_s,
                u"SELECT bdator, bnumer, quantita, costof, bflag1 FROM ordini WHERE "_s + code +
                    u" ORDER BY codutente, bannoc DESC, bnumer DESC, bns"_s,
                {u"Data"_s, u"Numero"_s, u"Qtà"_s, u"Costo"_s, u"St"_s},
                {1000, 700, 500, 700, 300},
                {u"costof"_s},
                {u"bdator"_s}});
    out.append({u"inve"_s,
                u"SELECT bdator, quantita, prezzo FROM invmo WHERE "_s + code +
                    u" ORDER BY bannoc DESC, bnumer DESC, codute, bns"_s,
                {u"Data"_s, u"Quantità"_s, u"Prezzo"_s},
                {1000, 700, 900},
                {u"prezzo"_s},
                {u"bdator"_s}});
    // The company is selected last and hidden by `shown` = 6, yet stays in the row:
    // TitleEditor::apriPrenotazioneDa reads it there to refuse other companies' reservations. The
    // empty braces only fill `values`, so that `shown` can follow.
    out.append({u"flex1"_s,
                u"SELECT bdator, dsccliente, quantita, bflag1, bnumer, bannoc, codute FROM prenotazioni WHERE "_s +
                    code + u" ORDER BY bannoc DESC, bnumer DESC, codute, bns"_s,
                {u"Data"_s, u"Cliente"_s, u"Quantità"_s, u"Sta"_s, u"bnumer"_s, u"bannoc"_s, u"codute"_s},
                {800, 2000, 700, 300, 0, 0, 0},
                {},
                {u"bdator"_s},
                {},
                6});
    return out;
}

} // namespace Titles::Movimenti
