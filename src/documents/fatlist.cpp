#include "documents/fatlist.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Documents::Fatture {

namespace {

constexpr qint32 kPagina = 22;

// An amount as the printer gives a value by itself: decimal comma, no
// thousands, no trailing zeros; nothing for none.
QString valore(const std::optional<Currency>& c)
{
    return c ? c->toPlainText().replace(u'.', u',') : QString();
}

// A name cut to its cell and filled with blanks; nothing for none.
QString cella(const QString& text, int width)
{
    return text.trimmed().isEmpty() ? QString() : text.left(width).leftJustified(width);
}

} // namespace

namespace {

// The selection's conditions, each fixed, with its value bound.
QString condizioni(const SelezioneElenco& s, qint32 daNumero, QVariantMap& v)
{
    QString sql = u" WHERE anno = :a AND codutente = :u AND codtipdoc = :s AND tipodoc = :t"_s;
    v = {{u"a"_s, s.anno}, {u"u"_s, s.codutente}, {u"s"_s, fixedText(s.serie, 2)}, {u"t"_s, fixedText(s.tipo, 13)}};
    const auto add = [&](const QString& condition, const QString& name, const QVariant& value) {
        sql += u" AND "_s + condition;
        v.insert(name, value);
    };
    if (s.data_dal.isValid()) add(u"dataor >= :d1"_s, u"d1"_s, s.data_dal);
    if (s.data_al.isValid()) add(u"dataor <= :d2"_s, u"d2"_s, s.data_al);
    if (s.numero_dal != 0) add(u"numero >= :n1"_s, u"n1"_s, s.numero_dal);
    if (s.numero_al != 0) add(u"numero <= :n2"_s, u"n2"_s, s.numero_al);
    if (s.cod_cliente != 0) {
        add(s.raggruppa ? u"codfat = :c"_s : u"cliente = :c"_s, u"c"_s, s.cod_cliente);
    } else {
        // A name counts only when given with no code.
        const QString name = fixedText(s.des_cliente, 45);
        if (!name.startsWith(u' ')) add(u"dsccliente = :dc"_s, u"dc"_s, name);
    }
    if (daNumero != 0) add(u"numero >= :p"_s, u"p"_s, daNumero);
    return sql;
}

std::optional<Currency> importo(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<Currency>(currencyFromVariant(v));
}

} // namespace

QList<RigaElencoFattura> elencoFatture(Database& db, const SelezioneElenco& s, Ordine ordine, qint32 daNumero)
{
    QVariantMap v;
    QString sql = u"SELECT dataor, numero, dsccliente, dscsede, totimp, totiva, totale, tipodoc, anno, codlis, "
                  "codtipdoc, gxml FROM fatte"_s + condizioni(s, daNumero, v);
    static const QString kCampi[] = {u"numero"_s, u"dataor"_s, u"dsccliente"_s};
    sql += u" ORDER BY "_s + kCampi[int(ordine.campo)] + (ordine.discendente ? u" DESC"_s : u" ASC"_s);
    QList<RigaElencoFattura> out;
    Query q = run(db, sql, v);
    // By position, in the order selected: a year's list may hold tens of thousands of rows.
    while (q.next()) {
        RigaElencoFattura r;
        r.data = dateFromVariant(q.value(0));
        r.numero = qint32(q.value(1).toLongLong());
        r.cliente = q.value(2).toString();
        r.sede = q.value(3).toString();
        r.imponibile = importo(q.value(4));
        r.iva = importo(q.value(5));
        r.totale = importo(q.value(6));
        r.tipo = q.value(7).toString();
        r.anno = qint16(q.value(8).toLongLong());
        r.codlis = q.value(9).toString();
        r.num = q.value(10).toString();
        r.gxml = q.value(11).toString();
        out.append(r);
    }
    return out;
}

int contaFatture(Database& db, const SelezioneElenco& s)
{
    QVariantMap v;
    const QString where = condizioni(s, 0, v);
    return scalar(db, u"SELECT COUNT(*) FROM fatte"_s + where, v).toInt();
}

ElencoIniziale elencoIniziale(Database& db, const SelezioneElenco& s)
{
    // A long selection opens on its last numbers: from the count up.
    const int count = contaFatture(db, s);
    if (count > kPagina) return ElencoIniziale{elencoFatture(db, s, {}, count), count};
    return ElencoIniziale{elencoFatture(db, s), 0};
}

qint32 paginaAvanti(std::optional<qint32> corrente)
{
    return corrente ? *corrente + kPagina : 1;
}

qint32 paginaIndietro(std::optional<qint32> corrente)
{
    return corrente && *corrente > kPagina ? *corrente - kPagina : 1;
}

TotaliFatture totaliFatture(const QList<RigaElencoFattura>& righe)
{
    TotaliFatture t;
    for (const RigaElencoFattura& r : righe) {
        if (r.imponibile) t.imponibile += *r.imponibile;
        if (r.iva) t.iva += *r.iva;
        if (r.totale) t.totale += *r.totale;
    }
    return t;
}

void stampaElencoFatture(Page& page, const ListHeading& heading, const QList<RigaElencoFattura>& righe,
                         const QString& timpw, const QString& tivaw, const QString& totaw)
{
    // The rows start right under the column heads, and on a page with no row
    // the totals band stands over the lower part of the heads.
    static const BoxedList list = [] {
        BoxedList l{u" ELENCO FATTURE "_s, 450, 650, 50, 300, 445, {2, 40, 80, 190, 290, 330, 370, 410, 445},
                    {u"Numero"_s, u" Data "_s, u" Cliente  "_s, u"  Sede   "_s, u" Imponibile"_s, u"  Iva  "_s,
                     u" Totale "_s, u"  Tipo "_s}};
        l.firstRow = 15;
        l.emptyPageTotals = 5;
        l.eachBound = true;
        l.truncate = true;
        return l;
    }();
    QList<QStringList> lines;
    lines.reserve(righe.size());
    for (const RigaElencoFattura& r : righe)
        lines.append({QString::number(r.numero), listDate(r.data), cella(r.cliente, 30), cella(r.sede, 25),
                      valore(r.imponibile), valore(r.iva), valore(r.totale), r.tipo});
    printBoxedList(page, list, heading, lines,
                   {{2, 70, u" Totali "_s, 4, {}, 0},
                    {70, 140, {}, 0, {}, 0},
                    {140, 240, u"Imponibile ="_s, 142, timpw, 190},
                    {240, 340, u" Iva  ="_s, 242, tivaw, 290},
                    {340, 445, u"Totale ="_s, 342, totaw, 390}});
}

} // namespace Documents::Fatture
