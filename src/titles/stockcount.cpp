/*
 * Prints the stock-count sheet: titles read from `articoli`, each with its recorded stock and a
 * blank rule for the counted quantity. The codes in `SceltaConta` are turned into the query's
 * filter and sort order, and separately into the words of the page heading, so the two readings
 * must change together. The heading leaves the cursor where the first row starts, and each row
 * leaves it where the next one starts; the page break relies on that position. The database is
 * only read.
 */
#include "titles/stockcount.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Titles {

namespace {

// Lowest edge a row may reach, in the units of the 450 by 650 scale set before printing.
constexpr double kBottom = 625;

// Trailing blanks go first, then at most `n` characters are kept, so that a long text stays within
// its column.
QString cut(const QVariant& v, int n)
{
    return rightTrimmed(v.toString()).left(n);
}

void testata(Page& page, const SceltaConta& s, QDate oggi, const QString& ditta, int pagina)
{
    page.setFontName(u"times new roman"_s);
    page.setFontSize(12);
    page.setBold(true);
    page.moveTo(0, 0);
    page.print(u"Lista Articoli per rilevazione Inventario"_s);
    page.setFontSize(8);
    page.setBold(false);
    page.printRight(450, u"Pag. %1"_s.arg(pagina));
    page.moveTo(0, 14);
    page.print(ditta);
    page.printRight(450, dateItem(oggi));
    QString selezione = s.modo_elenco == u"5" ? u"Con Giacenza"_s
                        : s.modo_elenco == u"6" ? u"Senza Giacenza"_s
                                                : u"Tutti"_s;
    const QString ordine = s.filtro_stato == u"1" ? u"Per codice"_s
                           : s.filtro_stato == u"2" ? u"Alfabetica"_s
                                                    : u"Per fornitore"_s;
    QString riga = u"Selezione: %1   Ordine di Stampa: %2"_s.arg(selezione, ordine);
    if (s.cod_distributore != 0) riga += u"   Fornitore: %1"_s.arg(rightTrimmed(s.des_distributore));
    page.moveTo(0, 26);
    page.print(riga);
    page.setFontName(u"courier new"_s);
    page.setBold(true);
    page.moveTo(0, 40);
    page.print(u"Codice"_s);
    page.moveTo(75, 40);
    page.print(u"Descrizione"_s);
    page.moveTo(280, 40);
    page.print(u"Distributore"_s);
    page.printRight(395, u"Giac."_s);
    page.moveTo(405, 40);
    page.print(u"Rilevato"_s);
    page.setBold(false);
    page.line(0, 50, 450, 50);
    page.moveTo(0, 53);
}

} // namespace

// Returns the number of titles printed. With no match it returns 0, but the first page still
// carries its heading.
int stampaListaConta(Page& page, Database& db, const SceltaConta& s, QDate oggi, const QString& ditta)
{
    QStringList where;
    QVariantMap values;
    if (s.modo_elenco == u"5") where.append(u"COALESCE(qgia, 0) > 0"_s);
    // A missing stock counts as zero, and negative stock is listed here too.
    if (s.modo_elenco == u"6") where.append(u"COALESCE(qgia, 0) <= 0"_s);
    if (s.cod_distributore != 0) {
        where.append(u"RTRIM(distrib) = :distrib"_s);
        // The distributor is matched by description; its code only switches the filter on.
        values.insert(u"distrib"_s, rightTrimmed(s.des_distributore));
    }
    // `codart` is the table's key, so ending with it settles ties between equal descriptions.
    const QString order = s.filtro_stato == u"1"   ? u"codart"_s
                          : s.filtro_stato == u"2" ? u"desart, codart"_s
                                                   : u"distrib, desart, codart"_s;
    QString sql = u"SELECT codart, desart, distrib, qgia FROM articoli"_s;
    if (!where.isEmpty()) sql += u" WHERE "_s + where.join(u" AND "_s);
    sql += u" ORDER BY "_s + order;
    Query q = run(db, sql, values);

    page.setScale(450, 650);
    page.setDocumentName(u"Lista Articoli per rilevazione Inventario"_s);
    int pagina = 1;
    int righe = 0;
    testata(page, s, oggi, ditta, pagina);
    page.setFontSize(8);
    while (q.next()) {
        // With a line height of 10, rows step by 12 from 53: the 47th, at 605, fits, while the
        // next, at 617, would end at 627 and opens a new page.
        if (page.currentY() + page.lineHeight() > kBottom) {
            page.newPage();
            testata(page, s, oggi, ditta, ++pagina);
            page.setFontSize(8);
        }
        const double y = page.currentY();
        const qint64 giacenza = q.integer(u"qgia"_s);
        page.moveTo(0, y);
        page.print(cut(q.value(u"codart"_s), 15));
        page.moveTo(75, y);
        page.print(cut(q.value(u"desart"_s), 38));
        page.moveTo(280, y);
        page.print(cut(q.value(u"distrib"_s), 18));
        page.setBold(giacenza > 0);
        page.printRight(395, QString::number(giacenza));
        page.setBold(false);
        page.line(405, y + page.lineHeight() - 1, 450, y + page.lineHeight() - 1);
        page.moveTo(0, y + page.lineHeight() + 2);
        ++righe;
    }
    return righe;
}

} // namespace Titles
