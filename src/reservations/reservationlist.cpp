/*
 * Turns the reservation list's selection into a parameterised query, adds up its totals and lays
 * out the printed list. A Selection travels between windows as a QVariantMap, and listQuery turns
 * it into SQL text plus the values bound to it. The caller runs that query, feeds rows one at a
 * time to ListTotals, and hands the two formatted totals to stampaElenco as finished text. Nothing
 * here touches the database or keeps state between calls, apart from constant tables built on
 * first use.
 */
#include "reservations/reservationlist.h"

#include "common/castelletto.h"
#include "db/query.h"
#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Reservations {

QVariantMap Selection::toValues() const
{
    return {{u"anno_vendita_sel"_s, anno_vendita_sel}, {u"modo_vendita"_s, modo_vendita},
            {u"data_dal"_s, data_dal},                 {u"data_al"_s, data_al},
            {u"numero_dal"_s, numero_dal},             {u"numero_al"_s, numero_al},
            {u"num_vendita_sel"_s, num_vendita_sel},   {u"cod_cliente"_s, cod_cliente},
            {u"des_cliente"_s, des_cliente}};
}

// Reads back the keys toValues writes, so a field added to one must be added to the other. A
// missing key gives 0, an invalid date or an empty text, which listQuery takes as no bound; a
// missing modo_vendita falls back to "P".
Selection Selection::fromValues(const QVariantMap& v)
{
    Selection s;
    s.anno_vendita_sel = qint16(v.value(u"anno_vendita_sel"_s).toInt());
    s.modo_vendita = v.value(u"modo_vendita"_s, u"P"_s).toString();
    s.data_dal = v.value(u"data_dal"_s).toDate();
    s.data_al = v.value(u"data_al"_s).toDate();
    s.numero_dal = v.value(u"numero_dal"_s).toInt();
    s.numero_al = v.value(u"numero_al"_s).toInt();
    s.num_vendita_sel = v.value(u"num_vendita_sel"_s).toInt();
    s.cod_cliente = v.value(u"cod_cliente"_s).toInt();
    s.des_cliente = v.value(u"des_cliente"_s).toString();
    return s;
}

const QStringList& listHeadings()
{
    // Same order as the columns selected in listQuery. That query ends with one more, `id`, which
    // has no heading here.
    static const QStringList h{u"Anno"_s,  u"Data"_s,   u"Codice"_s, u"Descrizione"_s, u"Cliente"_s, u"Editore"_s,
                               u"Prezzo"_s, u"Przsco"_s, u"quantita"_s, u"Totale"_s,    u"Numero"_s,  u"bns"_s,
                               u"codute"_s, u"bflag1"_s, u"distribv"_s, u"colli"_s,     u"acconto"_s};
    return h;
}

// Each optional condition adds its text and its bound value together, so the placeholders and the
// map stay in step. A modo_vendita not tested below, such as "T", adds no condition on the state.
ListQuery listQuery(const Selection& sel, qint16 codutente, ListOrder order, bool descending)
{
    ListQuery q;
    q.sql = u"SELECT bannoc AS anno, bdator AS data, articoli AS codice, descrizione, dsccliente AS cliente, "
            "editorev AS editore, prezzo, przsco, quantita, totrig AS totale, bnumer AS numero, bns, codute, bflag1, "
            "distribv, colli, acconto, id FROM prenotazioni WHERE bannoc = :anno AND codute = :codute"_s;
    q.values = {{u"anno"_s, sel.anno_vendita_sel}, {u"codute"_s, codutente}};
    // "S" and "X" keep what is still reserved or ordered; the parentheses
    // keep the pair together with the other conditions.
    if (sel.modo_vendita == u"P")
        q.sql += u" AND bflag1 <> 'V'"_s;
    else if (sel.modo_vendita == u"S" || sel.modo_vendita == u"X")
        q.sql += u" AND (bflag1 = 'P' OR bflag1 = 'O')"_s;
    else if (sel.modo_vendita == u"V")
        q.sql += u" AND bflag1 = 'V'"_s;
    if (sel.data_dal.isValid()) {
        q.sql += u" AND bdator >= :dal"_s;
        q.values.insert(u"dal"_s, sel.data_dal);
    }
    if (sel.data_al.isValid()) {
        q.sql += u" AND bdator <= :al"_s;
        q.values.insert(u"al"_s, sel.data_al);
    }
    // A picked number overrides the typed range: with 12 picked and a range of 5 to 40, both
    // bounds become 12 and one number is listed.
    const qint32 dal = sel.num_vendita_sel ? sel.num_vendita_sel : sel.numero_dal;
    const qint32 al = sel.num_vendita_sel ? sel.num_vendita_sel : sel.numero_al;
    if (dal != 0) {
        q.sql += u" AND bnumer >= :ndal"_s;
        q.values.insert(u"ndal"_s, dal);
    }
    if (al != 0) {
        q.sql += u" AND bnumer <= :nal"_s;
        q.values.insert(u"nal"_s, al);
    }
    if (sel.cod_cliente != 0 && sel.cod_cliente != 1) {
        // `cliente` here is the stored customer code, not the select list's alias of the same
        // name, which holds the customer's name.
        q.sql += u" AND cliente = :cliente"_s;
        q.values.insert(u"cliente"_s, sel.cod_cliente);
    }
    const QString dir = descending ? u" DESC"_s : u" ASC"_s;
    switch (order) {
    // By number the direction is ignored and the order is ascending. The other sorts use it on
    // their text column, then break ties by ascending number.
    case ListOrder::Numero: q.sql += u" ORDER BY bnumer"_s; break;
    case ListOrder::Descrizione: q.sql += u" ORDER BY descrizione"_s + dir + u", bnumer"_s; break;
    case ListOrder::Cliente: q.sql += u" ORDER BY dsccliente"_s + dir + u", bnumer"_s; break;
    case ListOrder::Editore: q.sql += u" ORDER BY editorev"_s + dir + u", bnumer"_s; break;
    }
    return q;
}

void ListTotals::add(const QVariant& quantita, const QVariant& przsco, const QVariant& acconto)
{
    // A row without a discounted price adds nothing to the amount, but its deposit still counts.
    // The deposit is added once per row, not per copy: 3 copies at 9.50 with a deposit of 5 add
    // 28.50 and 5.
    if (!przsco.isNull()) importo += importoRiga(currencyFromVariant(przsco), quantita.toLongLong(), 0);
    if (!acconto.isNull()) acconti += currencyFromVariant(acconto);
}

QString ListTotals::timpw() const
{
    return acconti.format(u"#,###,##0.00");
}

QString ListTotals::totaw() const
{
    return importo.format(u"###,##0.00");
}

namespace {

// A number as the list prints it: decimal comma, no thousands separator,
// no trailing zeros, a blank before a positive one; nothing for none.
QString general(const QVariant& v, bool money)
{
    if (v.isNull()) return QString();
    QString s = money ? currencyFromVariant(v).toPlainText() : QString::number(v.toLongLong());
    s.replace(u'.', u',');
    // The minus sign takes the place of the blank: 12.5 prints as " 12,5" and -3 as "-3".
    return s.startsWith(u'-') ? s : u" "_s + s;
}

} // namespace

void stampaElenco(Page& page, const ListHeading& heading, const QList<PrintedRow>& rows, const QString& timpw,
                  const QString& totaw)
{
    // Nine column edges enclose eight columns, so the headings and the cells of each line below
    // must both number eight.
    static const BoxedList list{u"ELENCO PRENOTAZIONI "_s, 450, 650, 50, 300, 445,
                                {2, 45, 80, 190, 300, 330, 370, 410, 445},
                                {u"Codice"_s, u" Data "_s, u" Titolo  "_s, u" Cliente  "_s, u" Q.tà"_s, u" Prezzo "_s,
                                 u" Totale "_s, u" Acconto"_s}};
    QList<QStringList> lines;
    lines.reserve(rows.size());
    // Title and customer are cut to fit their columns. The Prezzo column shows the discounted
    // price while Totale is the stored one, so the printed totals need not add up to "Importo =".
    for (const PrintedRow& r : rows)
        lines.append({r.codice, listDate(r.data), r.descrizione.left(30), r.cliente.left(25),
                      general(r.quantita, false), general(r.przsco, true), general(r.totale, true),
                      general(r.acconto, true)});
    printBoxedList(page, list, heading, lines,
                   {{2, 70, u" Totali "_s, 4, {}, 0},
                    {70, 140, {}, 0, {}, 0},
                    {140, 240, {}, 0, {}, 0},
                    {240, 340, u"Acconti ="_s, 242, timpw, 290},
                    {340, 445, u"Importo ="_s, 342, totaw, 400}});
}

} // namespace Reservations
