#include "purchasing/inventorylist.h"

#include "print/page.h"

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

void stampaEsitoConferma(Page& page, const ListHeading& heading, qint32 numero, const EsitoConferma& esito)
{
    if (esito.mancanti.isEmpty() && esito.differenze.isEmpty()) return;
    page.setScale(450, 650);
    page.setFontName(u"Courier New"_s);
    page.setFontSize(9);
    const auto riga = [&page](const QList<std::pair<double, QString>>& cells, bool right = false) {
        if (page.currentY() > 630) page.newPage(), page.setCurrentY(20);
        const double y = page.currentY();
        for (const auto& [x, text] : cells) {
            page.setCurrentY(y);
            if (right && x > 200) page.printRight(x, text);
            else page.setCurrentX(x), page.print(text);
        }
        page.setCurrentY(y + page.lineHeight());
    };
    page.setCurrentY(20);
    riga({{20, u"CONFERMA INVENTARIO N. %1"_s.arg(numero)}, {300, listDate(heading.oggi)}});
    riga({{20, heading.des_utente.left(25)}});
    page.setCurrentY(page.currentY() + page.lineHeight());
    if (!esito.mancanti.isEmpty()) {
        riga({{20, u"Titoli non trovati in anagrafica"_s}});
        riga({{20, u"Codice"_s}, {110, u"Descrizione"_s}, {380, u"Quantità"_s}, {430, u"Totale"_s}}, true);
        for (const Mancante& m : esito.mancanti)
            riga({{20, m.codice.trimmed()}, {110, m.descrizione.left(40)}, {380, QString::number(m.quantita)},
                  {430, QString::number(m.totale)}},
                 true);
        page.setCurrentY(page.currentY() + page.lineHeight());
    }
    if (!esito.differenze.isEmpty()) {
        riga({{20, u"Costi diversi dall'anagrafica"_s}});
        riga({{20, u"Codice"_s}, {330, u"Costo riga"_s}, {430, u"Costo titolo"_s}}, true);
        for (const DifferenzaCosto& d : esito.differenze)
            riga({{20, d.codice.trimmed()}, {330, d.prezzo.format(u"###,##0.00")},
                  {430, d.costo.format(u"###,##0.00")}},
                 true);
    }
}

} // namespace Inventari
