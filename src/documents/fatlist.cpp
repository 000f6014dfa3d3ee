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

// The selection's conditions, each fixed, with its value bound.
QString condizioni(const SelezioneElenco& s, qint32 daNumero, QVariantMap& v)
{
    CondizioniElenco c{u" WHERE anno = :a AND codutente = :u AND codtipdoc = :s AND tipodoc = :t"_s,
                       {{u"a"_s, s.anno}, {u"u"_s, s.codutente}, {u"s"_s, fixedText(s.serie, 2)},
                        {u"t"_s, fixedText(s.tipo, 13)}}};
    c.limiti(s.data_dal, s.data_al, s.numero_dal, s.numero_al);
    if (s.cod_cliente != 0) {
        c.aggiungi(s.raggruppa ? u"codfat = :c"_s : u"cliente = :c"_s, u"c"_s, s.cod_cliente);
    } else {
        // A name counts only when given with no code.
        const QString name = fixedText(s.des_cliente, 45);
        if (!name.startsWith(u' ')) c.aggiungi(u"dsccliente = :dc"_s, u"dc"_s, name);
    }
    if (daNumero != 0) c.aggiungi(u"numero >= :p"_s, u"p"_s, daNumero);
    v = c.valori;
    return c.sql;
}

} // namespace

QList<RigaElencoFattura> elencoFatture(Database& db, const SelezioneElenco& s, Ordine ordine, qint32 daNumero)
{
    QVariantMap v;
    QString sql = u"SELECT "_s + kColonneElenco + u", codtipdoc, gxml FROM fatte"_s + condizioni(s, daNumero, v);
    static const QString kCampi[] = {u"numero"_s, u"dataor"_s, u"dsccliente"_s};
    sql += u" ORDER BY "_s + kCampi[int(ordine.campo)] + (ordine.discendente ? u" DESC"_s : u" ASC"_s);
    QList<RigaElencoFattura> out;
    Query q = run(db, sql, v);
    while (q.next()) {
        RigaElencoFattura r;
        const int i = leggiRigaElenco(q, r, r.cliente);
        r.num = q.value(i).toString();
        r.gxml = q.value(i + 1).toString();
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
