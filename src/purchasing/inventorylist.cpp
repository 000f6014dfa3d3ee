/*
 * Turns inventory heads, the outcome of a confirmation and stock snapshots into printed listings.
 * The two lists reduce each row to text cells and hand them to the shared list printers, while the
 * confirmation report places its own rows and breaks its own pages. Data arrives already read, so
 * nothing here queries the database. Snapshot cells come from one function, which the print then
 * adapts to its six columns.
 */
#include "purchasing/inventorylist.h"

#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Purchasing::Inventari {

namespace {

// Amounts in the Italian form with their two decimals ("40,60", not "40,6").
QString importoElenco(const std::optional<Currency>& c)
{
    // An amount not stored gives an empty cell, so it stays distinct from a stored zero, which
    // prints its digits.
    return c ? u" "_s + c->format(u"###,##0.00") : QString();
}

} // namespace

void stampaElencoInventari(Page& page, ListHeading heading, const QList<RigaElenco>& rows,
                           const Purchasing::Ordini::BoxTotaliElenco& box)
{
    QList<QStringList> lines;
    lines.reserve(rows.size());
    for (const RigaElenco& r : rows)
        lines.append({listPlain(QString::number(r.numero)), listDate(r.data), QString(), QString(),
                      importoElenco(r.imponibile), importoElenco(r.iva), importoElenco(r.totale), r.tipo});
    printDocumentList(page, u" ELENCO INVENTARI "_s, heading, lines, box, u" Cliente  "_s);
}

void stampaEsitoConferma(Page& page, const ListHeading& heading, qint32 numero, const EsitoConferma& esito)
{
    if (esito.mancanti.isEmpty() && esito.differenze.isEmpty()) return;
    page.setScale(450, 650);
    page.setFontName(u"Courier New"_s);
    page.setFontSize(9);
    // Draws one row of cells at a common height. The height is read once and set again before each
    // cell, so a cell that moves the position cannot push the next one down.
    const auto riga = [&page](const QList<std::pair<double, QString>>& cells, bool right = false) {
        // The check comes before the row is drawn: beyond 630 of the 650 units the row starts a
        // new page at 20.
        if (page.currentY() > 630) page.newPage(), page.setCurrentY(20);
        const double y = page.currentY();
        for (const auto& [x, text] : cells) {
            page.setCurrentY(y);
            // With `right` set, only cells beyond x 200 take x as their right edge. The code at 20
            // and the description at 110 or less stay left-aligned, while figures at 380 and 430
            // line up on their last digit.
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

QStringList celleFotografia(const Fotografia& f)
{
    const auto valore = [](Currency c) { return c.toPlainText().replace(u'.', u','); };
    // The print depends on this order: it pads cells 2 and 3 and drops the last, so a cell added
    // or moved here must be matched there.
    return {listDate(f.data), f.ora.isValid() ? f.ora.time().toString(u"HH:mm:ss"_s) : QString(),
            QString::number(f.nrtitoli), QString::number(f.giacenza), valore(f.valpc), valore(f.valcos), f.tipo};
}

void stampaElencoFotografie(Page& page, const ListHeading& heading, const QList<Fotografia>& rows)
{
    BoxedList l;
    l.title = u" ELENCO INVENTARI "_s;
    l.width = 450;
    l.height = 650;
    l.rowsPerPage = 50;
    l.split = 300;
    l.right = 300;
    // Seven edges bound six columns, one for each heading and for each cell left once the kind is
    // dropped.
    l.edges = {2, 40, 80, 130, 180, 240, 300};
    l.heads = {u"Data"_s, u"Ora "_s, u"Nr.Titoli"_s, u" Giacenza  "_s, u" Valore P.C."_s, u" Valore Costo "_s};
    l.bands = [](Page& p, const ListHeading& h) {
        // A bound not chosen prints as day 0 of the calendar the dates count from.
        const auto giorno = [](QDate d) { return listDate(d.isValid() ? d : QDate(1899, 12, 30)); };
        p.box(2, 25, 100, 45);
        p.setFontSize(10);
        p.setBold(false);
        p.moveTo(27, 30);
        p.print(listDate(h.oggi));
        p.box(100, 25, 300, 45);
        p.setFontSize(14);
        p.setBold(true);
        p.moveTo(125, 30);
        p.print(u" ELENCO INVENTARI "_s);
        p.setFontSize(10);
        p.setBold(false);
        const double y = p.currentY();
        // The period box hangs from wherever the title left the position: with y at 30 it runs
        // from 50 to 70.
        p.box(2, y + 20, 300, y + 40);
        p.moveTo(7, y + 25);
        p.printLine(u"Dal   "_s + giorno(h.data_dal) + u"  Al  "_s + giorno(h.data_al) + QString(20, u' ')
                    + h.des_utente.left(25).leftJustified(25, u' '));
        p.printLine();
        p.setCurrentX(10);
    };
    QList<QStringList> cells;
    cells.reserve(rows.size());
    for (const Fotografia& f : rows) {
        QStringList c = celleFotografia(f);
        // Padding only lengthens a text, so a count longer than the width is kept whole.
        c[2] = c[2].leftJustified(30, u' ');
        c[3] = c[3].leftJustified(25, u' ');
        c.removeLast();
        cells.append(c);
    }
    printBoxedList(page, l, heading, cells, {});
}

} // namespace Purchasing::Inventari
