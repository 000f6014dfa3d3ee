#include "purchasing/inventorylist.h"

using namespace Qt::StringLiterals;

namespace Inventari {

void stampaElencoInventari(Page& page, ListHeading heading, const QList<RigaElenco>& rows,
                           const Ordini::BoxTotaliElenco& box)
{
    QList<QStringList> lines;
    lines.reserve(rows.size());
    for (const RigaElenco& r : rows)
        lines.append({Ordini::semplice(QString::number(r.numero)), listDate(r.data), QString(), QString(),
                      Ordini::importo(r.imponibile), Ordini::importo(r.iva), Ordini::importo(r.totale), r.tipo});
    Ordini::stampaElencoDistributori(page, u" ELENCO INVENTARI "_s, heading, lines, box, u" Cliente  "_s);
}

} // namespace Inventari
