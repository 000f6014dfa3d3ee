/*
 * Turns the rows of the order list and of the load list into rows of text cells and hands them,
 * with heading and totals, to the shared document list printer.
 */
#include "purchasing/orderlistprint.h"

#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

void stampaElencoOrdini(Page& page, ListHeading heading, const QList<RigaElenco>& rows, const BoxTotaliElenco& box)
{
    QList<QStringList> lines;
    lines.reserve(rows.size());
    for (const RigaElenco& r : rows) {
        std::optional<Currency> iva;
        // Without a taxable amount the VAT cell stays empty; a missing total counts as zero. A
        // total of 122.00 on 100.00 taxable gives 22.00.
        if (r.imponibile) iva = r.totale.value_or(Currency()) - *r.imponibile;
        lines.append({listPlain(QString::number(r.numero)), listDate(r.data), listParty(r.distrib), QString(),
                      listAmount(r.imponibile), listAmount(iva), listAmount(r.totale), r.tipodoc});
    }
    printDocumentList(page, u"ELENCO ORDINI distributori"_s, heading, lines, box);
}

} // namespace Purchasing::Ordini

namespace Purchasing::Carichi {

void stampaElencoCarichi(Page& page, ListHeading heading, const QList<RigaElencoCarichi>& rows,
                         const Purchasing::Ordini::BoxTotaliElenco& box)
{
    QList<QStringList> lines;
    lines.reserve(rows.size());
    // The cells must keep the same order as in the order list, empty fourth cell included, since
    // both go through printDocumentList. Here the VAT comes from the row and is not worked out.
    for (const RigaElencoCarichi& r : rows)
        lines.append({listPlain(QString::number(r.numero)), listDate(r.data), listParty(r.distrib), QString(),
                      listAmount(r.imponibile), listAmount(r.iva), listAmount(r.totale), r.tipodoc});
    printDocumentList(page, u"ELENCO CARICHI DISTRIBUTORI"_s, heading, lines, box);
}

} // namespace Purchasing::Carichi
