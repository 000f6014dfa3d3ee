/*
 * Turns a selection of delivery notes into rows, totals and a printed list. `elenco` builds one
 * query from the filters that are set and copies the result into `RigaElenco` values;
 * `totaliElenco` and `stampaElencoBolle` then work on that list alone and do not read the database
 * again. The printed totals come in as ready texts, so the caller has to run `totaliElenco` and
 * format its result before printing if the band is to be filled.
 */
#include "documents/ddtlist.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "print/page.h"
#include "common/counters.h"

using namespace Qt::StringLiterals;

namespace Documents::Ddt {

std::optional<qint32> ultimoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno)
{
    return NumberCounters::documents(db).last(CounterKey{codutente, serie, anno});
}

QList<RigaElenco> elenco(Database& db, const Selezione& s)
{
    // Each filter is a fixed condition; its value is bound.
    QString sql = u"SELECT dataor, numero, dsccliente, dscsede, totale, flagfa, tipodoc, anno, codlis, codtipdoc, colli "
                  "FROM bolte WHERE codutente = :u AND codtipdoc = :s AND anno = :a"_s;
    // The series is matched against `codtipdoc`; the document type is the separate column
    // `tipodoc`.
    QVariantMap v{{u"u"_s, s.codutente}, {u"s"_s, fixedText(s.serie, 2)}, {u"a"_s, s.anno}};
    // Adds a condition together with its bound value. The placeholder names must differ, since a
    // second insert under the same name would replace the first value.
    const auto add = [&](const QString& condition, const QString& name, const QVariant& value) {
        sql += u" AND "_s + condition;
        v.insert(name, value);
    };
    if (s.cod_trasp_sel != 0) add(u"codtra = :t"_s, u"t"_s, s.cod_trasp_sel);
    if (!s.modo_elenco.trimmed().isEmpty()) add(u"flagfa = :f"_s, u"f"_s, s.modo_elenco);
    if (s.data_dal.isValid()) add(u"dataor >= :d1"_s, u"d1"_s, s.data_dal);
    if (s.data_al.isValid()) add(u"dataor <= :d2"_s, u"d2"_s, s.data_al);
    // Both bounds are inclusive and independent: from 10 with 0 as the end lists number 10 and all
    // that follow.
    if (s.numero_dal != 0) add(u"numero >= :n1"_s, u"n1"_s, s.numero_dal);
    if (s.numero_al != 0) add(u"numero <= :n2"_s, u"n2"_s, s.numero_al);
    if (s.cod_cliente != 0) add(u"cliente = :c"_s, u"c"_s, s.cod_cliente);
    const QString name = fixedText(s.des_cliente, 45);
    // A name that begins with a blank sets no filter; any other must equal the stored name, not
    // just begin it.
    if (!name.startsWith(u' ')) add(u"dsccliente = :dc"_s, u"dc"_s, name);
    sql += u" ORDER BY numero"_s;
    QList<RigaElenco> out;
    Query q = run(db, sql, v);
    while (q.next()) {
        RigaElenco r;
        r.data = q.date(u"dataor"_s);
        r.numero = qint32(q.integer(u"numero"_s));
        r.cliente = q.text(u"dsccliente"_s);
        r.sede = q.text(u"dscsede"_s);
        // A null total stays unset instead of becoming zero.
        if (!q.isNull(u"totale"_s)) r.totale = q.currency(u"totale"_s);
        r.stato = q.text(u"flagfa"_s);
        r.tipo = q.text(u"tipodoc"_s);
        r.anno = qint16(q.integer(u"anno"_s));
        r.codlis = q.text(u"codlis"_s);
        r.codtipdoc = q.text(u"codtipdoc"_s);
        r.colli = qint32(q.integer(u"colli"_s));
        out.append(r);
    }
    return out;
}

TotaliElenco totaliElenco(const QList<RigaElenco>& righe)
{
    TotaliElenco t;
    for (const RigaElenco& r : righe) {
        ++t.bolle;
        // A note without a total is counted but adds nothing: totals of 10.00, unset and 5.50 give
        // 3 notes and 15.50.
        if (r.totale) t.importo += *r.totale;
    }
    return t;
}

void stampaElencoBolle(Page& page, const ListHeading& heading, const QList<RigaElenco>& righe, const QString& timpw,
                       const QString& totaw)
{
    static const BoxedList list{u"  ELENCO BOLLE "_s, 450, 650, 50, 300, 445, {2, 40, 80, 190, 290, 330, 370, 405},
                                {u"Numero"_s, u" Data "_s, u" Cliente  "_s, u"  Sede   "_s, u" Nr.Colli"_s,
                                 u" Stato "_s, u"  Tipo "_s}};
    QList<QStringList> lines;
    lines.reserve(righe.size());
    // The seven texts must keep the order of the seven captions above.
    for (const RigaElenco& r : righe)
        lines.append({QString::number(r.numero), listDate(r.data), r.cliente.left(30), r.sede.left(25),
                      QString::number(r.colli), r.stato, r.tipo});
    printBoxedList(page, list, heading, lines,
                   {{2, 70, u" Totali "_s, 4, {}, 0},
                    {70, 140, {}, 0, {}, 0},
                    {140, 240, u"Tot.importo"_s, 142, timpw, 190},
                    {240, 340, {}, 0, {}, 0},
                    {340, 445, u"Totale bolle ="_s, 342, totaw, 390}});
}

} // namespace Documents::Ddt
