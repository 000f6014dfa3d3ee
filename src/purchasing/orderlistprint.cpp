#include "purchasing/orderlistprint.h"

#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

// A value as the record set gives it: plain decimals with a comma, a blank
// in place of a plus sign; nothing for none.
QString semplice(const QString& plain)
{
    QString s = plain;
    s.replace(u'.', u',');
    return s.startsWith(u'-') ? s : u" "_s + s;
}

QString importo(const std::optional<Currency>& c)
{
    return c ? semplice(c->toPlainText()) : QString();
}

// The distributor lists share one shape: their title, rows already as text.
void stampaElencoDistributori(Page& page, const QString& title, ListHeading heading, const QList<QStringList>& lines,
                              const BoxTotaliElenco& box, const QString& head3, const QList<double>& edges)
{
    BoxedList list{title, 450, 650, 50, 300, 445,
                   {2, 40, 80, 190, 290, 330, 370, 410, 445},
                   {u"Numero"_s, u" Data "_s, head3, u"  Sede   "_s, u" Imponibile"_s, u"  Iva  "_s,
                    u" Totale "_s, u"  Tipo "_s}};
    if (!edges.isEmpty()) list.edges = edges;
    list.emptyPageTotals = 10;
    list.eachBound = true;
    static const QDate dayZero(1899, 12, 30);
    if (!heading.data_dal.isValid()) heading.data_dal = dayZero;
    if (!heading.data_al.isValid()) heading.data_al = dayZero;
    printBoxedList(page, list, heading, lines,
                   {{2, 70, u" Totali "_s, 4, {}, 0},
                    {70, 140, {}, 0, {}, 0},
                    {140, 240, u"Imponibile ="_s, 142, box.timpw, 190},
                    {240, 340, u" Iva  ="_s, 242, box.tivaw, 290},
                    {340, 445, u"Totale ="_s, 342, box.totaw, 390}});
}

QString rigaDistributore(const QString& distrib)
{
    return distrib.left(30).leftJustified(30, u' ');
}

void stampaElencoOrdini(Page& page, ListHeading heading, const QList<RigaElenco>& rows, const BoxTotaliElenco& box)
{
    QList<QStringList> lines;
    lines.reserve(rows.size());
    for (const RigaElenco& r : rows) {
        std::optional<Currency> iva;
        if (r.imponibile) iva = r.totale.value_or(Currency()) - *r.imponibile;
        lines.append({semplice(QString::number(r.numero)), listDate(r.data), rigaDistributore(r.distrib),
                      QString(), importo(r.imponibile), importo(iva), importo(r.totale), r.tipodoc});
    }
    stampaElencoDistributori(page, u"ELENCO ORDINI distributori"_s, heading, lines, box);
}

} // namespace Purchasing::Ordini

namespace Purchasing::Carichi {

void stampaElencoCarichi(Page& page, ListHeading heading, const QList<RigaElencoCarichi>& rows,
                         const Purchasing::Ordini::BoxTotaliElenco& box)
{
    QList<QStringList> lines;
    lines.reserve(rows.size());
    for (const RigaElencoCarichi& r : rows)
        lines.append({Purchasing::Ordini::semplice(QString::number(r.numero)), listDate(r.data),
                      Purchasing::Ordini::rigaDistributore(r.distrib), QString(), Purchasing::Ordini::importo(r.imponibile),
                      Purchasing::Ordini::importo(r.iva), Purchasing::Ordini::importo(r.totale), r.tipodoc});
    Purchasing::Ordini::stampaElencoDistributori(page, u"ELENCO CARICHI DISTRIBUTORI"_s, heading, lines, box);
}

} // namespace Purchasing::Carichi
