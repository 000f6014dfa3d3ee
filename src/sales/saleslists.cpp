/*
 * Turns a sales selection into SQL for the header list and the sold-lines list, and adds up the
 * rows that come back, without reaching a database itself. The selection travels between windows
 * as a QVariantMap, written by toValues and read by fromValues, so both must use the same keys.
 * Each query builder collects conditions and bound values side by side, then joins them to a
 * SELECT whose table names come from the selection's tables. The totals read stored values and
 * count null as zero. caltot also depends on the order of its lines, because the progressive
 * column is a running sum.
 */
#include "sales/saleslists.h"

#include "common/castelletto.h"
#include "common/venduto.h"
#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

// A publisher's name as the lines store it: at most 45 characters, trailing
// blanks not significant.
QString publisherName(const QString& name)
{
    // The cut comes before the trimming, so a blank left at the end by the cut goes too. The
    // result is compared with RTRIM(editorev).
    QString n = name.left(45);
    while (n.endsWith(u' ')) n.chop(1);
    return n;
}

// Conditions that join with AND, their values bound.
struct Conditions {
    QStringList parts;
    QVariantMap values;
    // The name must match the placeholder in the condition and be used once per query: inserting
    // it again would replace the earlier value.
    void add(const QString& condition, const QString& name, const QVariant& value)
    {
        parts.append(condition);
        values.insert(name, value);
    }
    // A part that contains OR must bring its own parentheses, as AND binds tighter. Both builders
    // add year and company first, so the text after WHERE is not empty.
    QString joined() const { return parts.join(u" AND "_s); }
};

} // namespace

// The flag statistiche travels as the text "X" under the key tipo_statistica, not as a bool.
QVariantMap SalesSelection::toValues() const
{
    return {{u"archivio_vendite"_s, archivio_vendite},
            {u"anno_sel"_s, anno_sel},
            {u"data_dal"_s, data_dal},
            {u"data_al"_s, data_al},
            {u"numero_dal"_s, numero_dal},
            {u"numero_al"_s, numero_al},
            {u"cod_cliente"_s, cod_cliente},
            {u"des_cliente"_s, des_cliente},
            {u"cod_distributore"_s, cod_distributore},
            {u"des_editore_filtro"_s, des_editore_filtro},
            {u"usato_acquisto"_s, usato_acquisto},
            {u"solo_testi_nuovi"_s, solo_testi_nuovi},
            {u"tipo_statistica"_s, statistiche ? u"X"_s : QString()}};
}

// Missing numbers and dates come out as 0 or invalid, which the query builders read as no bound.
// The year has no such reading: a missing one is searched for as year 0.
SalesSelection SalesSelection::fromValues(const QVariantMap& v)
{
    SalesSelection s;
    // Anything other than 1 selects the archive, so a stored 0 becomes 2, while a missing key
    // gives 1.
    s.archivio_vendite = v.value(u"archivio_vendite"_s, 1).toInt() == 1 ? 1 : 2;
    s.anno_sel = qint16(v.value(u"anno_sel"_s).toInt());
    s.data_dal = v.value(u"data_dal"_s).toDate();
    s.data_al = v.value(u"data_al"_s).toDate();
    s.numero_dal = v.value(u"numero_dal"_s).toInt();
    s.numero_al = v.value(u"numero_al"_s).toInt();
    s.cod_cliente = v.value(u"cod_cliente"_s).toInt();
    s.des_cliente = v.value(u"des_cliente"_s).toString();
    s.cod_distributore = v.value(u"cod_distributore"_s).toInt();
    s.des_editore_filtro = v.value(u"des_editore_filtro"_s).toString();
    s.usato_acquisto = v.value(u"usato_acquisto"_s).toBool();
    s.solo_testi_nuovi = v.value(u"solo_testi_nuovi"_s).toBool();
    s.statistiche = v.value(u"tipo_statistica"_s).toString() == u"X";
    return s;
}

ListQuery salesHeaderQuery(const SalesSelection& sel, qint16 codutente)
{
    const SaleTables t = sel.tables();
    Conditions c;
    c.add(u"t.anno = :anno"_s, u"anno"_s, sel.anno_sel);
    c.add(u"t.codutente = :codutente"_s, u"codutente"_s, codutente);
    if (sel.data_dal.isValid()) c.add(u"t.dataor >= :dal"_s, u"dal"_s, sel.data_dal);
    if (sel.data_al.isValid()) c.add(u"t.dataor <= :al"_s, u"al"_s, sel.data_al);
    if (sel.numero_dal != 0) c.add(u"t.numero >= :ndal"_s, u"ndal"_s, sel.numero_dal);
    if (sel.numero_al != 0) c.add(u"t.numero <= :nal"_s, u"nal"_s, sel.numero_al);
    if (sel.cod_cliente != 0) c.add(u"t.cliente = :cliente"_s, u"cliente"_s, sel.cod_cliente);
    // A name that begins with a blank sets no filter. Otherwise it is cut to 45 characters and
    // trimmed at the end to match the RTRIM in the condition.
    if (!sel.des_cliente.isEmpty() && !sel.des_cliente.startsWith(u' ')) {
        QString name = sel.des_cliente.left(45);
        while (name.endsWith(u' ')) name.chop(1);
        c.add(u"RTRIM(t.dsccliente) = :dsccliente"_s, u"dsccliente"_s, name);
    }
    // The code only switches the filter on; the comparison is by name. EXISTS keeps one row per
    // sale however many lines match, where a join would repeat the header. The condition needs its
    // own t.sql call because it is appended after the SELECT's placeholders have been filled.
    if (sel.cod_distributore != 0)
        c.add(t.sql(u"EXISTS (SELECT 1 FROM {righe} r WHERE r.codute = t.codutente AND r.bannoc = t.anno "
                    "AND r.bnumer = t.numero AND RTRIM(r.editorev) = :editore)"_s),
              u"editore"_s, publisherName(sel.des_editore_filtro));
    ListQuery q;
    // The aliases are part of the contract with the window: gestione looks up the fields Numero
    // and Anno by name.
    q.sql = t.sql(u"SELECT t.anno AS Anno, t.dataor AS Data, t.numero AS Numero, t.cliente AS CodCli, "
                  "t.dsccliente AS Ragsoc, t.imponibile AS Imponibile, t.tipopag AS TipoPag, t.totsconto AS TotSconto, "
                  "t.totale AS Totale, t.agente AS Agente, t.codlis AS codlis FROM {testata} t WHERE "_s)
            + c.joined() + u" ORDER BY t.numero"_s;
    q.values = c.values;
    return q;
}

ListQuery soldLinesQuery(const SalesSelection& sel, qint16 codutente, SoldLinesOrder order, bool descending)
{
    const SaleTables t = sel.tables();
    Conditions c;
    c.add(u"bannoc = :anno"_s, u"anno"_s, sel.anno_sel);
    c.add(u"codute = :codute"_s, u"codute"_s, codutente);
    if (sel.cod_distributore != 0)
        c.add(u"RTRIM(editorev) = :editore"_s, u"editore"_s, publisherName(sel.des_editore_filtro));
    if (sel.data_dal.isValid()) c.add(u"bdator >= :dal"_s, u"dal"_s, sel.data_dal);
    if (sel.data_al.isValid()) c.add(u"bdator <= :al"_s, u"al"_s, sel.data_al);
    if (sel.numero_dal != 0) c.add(u"bnumer >= :ndal"_s, u"ndal"_s, sel.numero_dal);
    if (sel.numero_al != 0) c.add(u"bnumer <= :nal"_s, u"nal"_s, sel.numero_al);
    // These conditions bind no value and go straight into parts. Both flags together ask for 'U'
    // and 'N' at once, which no line can meet.
    if (sel.usato_acquisto) c.parts.append(u"usato = 'U'"_s);
    if (sel.solo_testi_nuovi) c.parts.append(u"usato = 'N'"_s);
    // COALESCE matters because a null usato compared with 'U' gives unknown and would drop the
    // line. The outer parentheses keep the OR from loosening the other filters.
    if (sel.statistiche)
        // Sales only: no voucher, no used copy bought from a customer. A line
        // without the used mark is a new copy.
        c.parts.append(u"(("_s + nonAbbuonoSql(u"articoli"_s)
                       + u" AND COALESCE(usato, '') <> 'U') OR (usato = 'U' AND quantita >= 0))"_s);

    QString orderBy;
    const QString direction = descending ? u" DESC"_s : u" ASC"_s;
    // Sale number ignores the direction. The other orders apply it to their own column only, and
    // ties still follow sale and line number upwards. A new order needs a case here, or ORDER BY
    // is left without a column.
    switch (order) {
    case SoldLinesOrder::Numero: orderBy = u"bnumer, bns"_s; break;
    case SoldLinesOrder::Descrizione: orderBy = u"descrizione"_s + direction + u", bnumer, bns"_s; break;
    case SoldLinesOrder::Autore: orderBy = u"autorev"_s + direction + u", bnumer, bns"_s; break;
    case SoldLinesOrder::Editore: orderBy = u"editorev"_s + direction + u", bnumer, bns"_s; break;
    }
    ListQuery q;
    q.sql = t.sql(u"SELECT bannoc AS Anno, bdator AS Data, articoli AS Codice, descrizione AS Descrizione, "
                  "autorev AS Autore, editorev AS Editore, prezzo AS Prezzo, przsco AS Przsco, quantita, "
                  "totrig AS Totale, przpro AS Progr, bnumer AS Numero, usato, bflag1, bflag2, costof, cosmp, "
                  "app18, bns FROM {righe} WHERE "_s)
            + c.joined() + u" ORDER BY "_s + orderBy;
    q.values = c.values;
    return q;
}

Currency amountOf(const QVariant& stored)
{
    return stored.isNull() ? Currency() : currencyFromVariant(stored);
}

void HeaderTotals::add(const QVariant& totsconto, const QVariant& tot)
{
    if (!totsconto.isNull()) sconto += currencyFromVariant(totsconto);
    if (!tot.isNull()) totale += currencyFromVariant(tot);
}

SoldLinesTotals caltot(const QList<SoldLineAmounts>& lines)
{
    SoldLinesTotals t;
    QString run;         // the publisher of the run in progress
    Currency running;
    t.progressivi.reserve(lines.size());
    for (const SoldLineAmounts& l : lines) {
        const qint64 quantita = l.quantita.isNull() ? 0 : l.quantita.toLongLong();
        // Both amounts are worked out again from price and quantity; the stored line total is used
        // only for uscitaCassa. A line with copertina 40 and netto 36 adds 4 to sconto, so
        // copertina equals netto plus sconto over the whole list.
        const Currency netto = importoRiga(amountOf(l.przsco), quantita, 0);
        const Currency copertina = importoRiga(amountOf(l.prezzo), quantita, 0);
        const bool usato = l.usato.trimmed() == u"U";
        // A used line with quantity 0 counts in neither of the two used totals.
        if (usato && quantita < 0) t.usatoAcquisto += netto;
        if (usato && quantita > 0) t.usatoVendita += netto;
        t.copie += quantita;
        if (l.app18 == 1) t.uscitaCassa += amountOf(l.totale);
        t.sconto += copertina - netto;
        t.netto += netto;
        t.copertina += copertina;
        // A line without a publisher continues the run in progress.
        const QString editore = l.editore.trimmed();
        // A change of publisher restarts the sum, even for one seen earlier. Cover amounts of 10
        // for A, 5 without a publisher, 7 for B and 3 for A give 10, 15, 7, 3.
        if (!editore.isEmpty() && editore != run) {
            run = editore;
            running = copertina;
        } else {
            running += copertina;
        }
        // One entry is added per line, so an index in progressivi is also the index of its line.
        t.progressivi.append(running);
    }
    return t;
}

} // namespace Sales
