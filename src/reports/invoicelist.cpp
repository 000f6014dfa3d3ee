/*
 * Reads the workstation's rows of `stati02` for the grid, the totals and the printed list, and
 * works out which editor a chosen row opens. One column table builds the grid's SELECT and names,
 * through its aliases, the values `apertura` looks up, so an alias changed in the table must
 * change there too. The printed list has its own query in the same order as the grid. `stampa`
 * takes the totals as finished texts and computes nothing itself.
 */
#include "reports/invoicelist.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "documents/ddt.h"
#include "documents/fattura.h"
#include "print/boxedlist.h"
#include "print/page.h"
#include "tables/tipodoc.h"

using namespace Qt::StringLiterals;
using Reports::Movimenti::Apertura;
using Reports::Movimenti::Editore;
using V = Reports::Movimenti::Valore;

namespace Reports::ElencoFatture {

// Built at the first call and shared afterwards. The order matters: headings and widths are
// applied by position and `kColonneVisibili` counts from the front, so the series and the origin
// must stay last. A width of 0 leaves the grid's own width.
const QList<Colonna>& colonne()
{
    static const QList<Colonna> c{{u"dataor"_s, u"data"_s, u"Data"_s, 1000, V::Data},
                                  {u"numero"_s, u"numero"_s, u"Numero"_s, 800, V::Numero},
                                  {u"dsccliente"_s, u"cliente"_s, u"Cliente"_s, 2000, V::Testo},
                                  {u"dscsede"_s, u"sede"_s, u"Sede"_s, 2500, V::Testo},
                                  {u"totimp"_s, u"imponibile"_s, u"Imponibile"_s, 0, V::Importo},
                                  {u"totiva"_s, u"iva"_s, u"Iva"_s, 0, V::Importo},
                                  {u"totale"_s, u"totale"_s, u"Totale"_s, 0, V::Importo},
                                  {u"tipodoc"_s, u"tipo"_s, u"Tipo"_s, 0, V::Testo},
                                  {u"anno"_s, u"anno"_s, u"anno"_s, 0, V::Numero},
                                  {u"codlis"_s, u"codlis"_s, u"codlis"_s, 0, V::Testo},
                                  {u"codtipdoc"_s, u"codtipdoc"_s, u"codtipdoc"_s, 0, V::Testo},
                                  {u"origine"_s, u"origine"_s, u"origine"_s, 0, V::Testo}};
    return c;
}

// Only the column list is put into the text; the workstation stays a bound parameter. `riga`
// settles the order of rows with the same number.
QString query()
{
    return u"SELECT %1 FROM stati02 WHERE postazione = :p ORDER BY numero, riga"_s.arg(Reports::Movimenti::campi(colonne()));
}

// An aggregate without GROUP BY returns one row even when the workstation has none, with a count
// of 0 and null sums. SUM passes over null amounts.
Totali totali(Database& db, const QString& postazione)
{
    Query q = run(db,
                  u"SELECT COUNT(*) AS righe, SUM(totimp) AS imp, SUM(totiva) AS iva, SUM(totale) AS tot "
                  "FROM stati02 WHERE postazione = :p"_s,
                  {{u"p"_s, postazione}});
    Totali t;
    if (q.next()) {
        t.righe = q.integer(u"righe"_s);
        t.imponibile = q.currency(u"imp"_s);
        t.iva = q.currency(u"iva"_s);
        t.totale = q.currency(u"tot"_s);
    }
    return t;
}

// Filled by position, so the order must stay that of the fields of `BoxTotali`: taxable amount,
// tax, total.
BoxTotali testiTotali(const Totali& t)
{
    return {t.imponibile.format(kFormatoImponibile), t.iva.format(kFormatoImponibile), t.totale.format(kFormatoTotale)};
}

// Checks from the cheapest to the dearest: number and year are tested before the database is read,
// then the series is settled, and last the document's header is looked up. `riga` is keyed by the
// aliases of `colonne()`. The caller must look at `refusal` before opening anything.
Apertura apertura(Database& db, qint16 cod_utente, const QVariantMap& riga)
{
    Apertura a;
    bool ok = false;
    a.numero = qint32(riga.value(u"numero"_s).toString().trimmed().toLongLong(&ok));
    a.anno = qint16(riga.value(u"anno"_s).toInt());
    a.cod_tipo_doc = fixedText(riga.value(u"tipo"_s).toString(), 13);
    a.data = Reports::Movimenti::dataDi(riga.value(u"data"_s));
    // `ok` turns false for text that is no number, such as a blank or "12A", and a plain 0 is
    // refused as well.
    if (!ok || a.numero == 0 || a.anno == 0) {
        a.refusal = Reports::Movimenti::refusedOpening(kSelezionaFattura);
        return a;
    }
    a.serie = fixedText(riga.value(u"codtipdoc"_s).toString(), 2);
    // A row without a series takes the numerator of its document type; if the type is not found,
    // the search goes on with the blank series.
    if (a.serie.trimmed().isEmpty())
        if (const auto t = Tables::leggiTipoDoc(db, a.cod_tipo_doc)) a.serie = fixedText(t->numeratore, 2);
    // Only "B" means a delivery note; whatever else the origin holds, blank included, is treated
    // as an invoice.
    const bool nota = riga.value(u"origine"_s).toString().trimmed() == kDaBolle;
    a.editore = nota ? Editore::Bol04 : Editore::Fat02;
    const Documents::RifDocumento rif{cod_utente, a.anno, a.numero, a.serie};
    // The header is read just to learn whether it exists, because the list is a stored copy and
    // the document may have been deleted since.
    const bool there = nota ? Documents::Ddt::leggiTestata(db, rif).has_value() : Documents::Fatture::leggiTestata(db, rif).has_value();
    if (!there) {
        a.refusal = Reports::Movimenti::refusedOpening(
            Reports::Movimenti::documentoAssente(a.cod_tipo_doc, a.numero, u"anno "_s + QString::number(a.anno)));
        // Taking the editor back makes `apriDocumento` do nothing, even if it is called with this
        // refused result.
        a.editore = Editore::Nessuno;
    }
    return a;
}

// The positions 0 to 7 follow the SELECT's field list, so a field added in the middle shifts the
// ones after it. Amounts stay optional to keep an empty field distinct from a zero.
QList<RigaStampa> righeStampa(Database& db, const QString& postazione)
{
    Query q = run(db,
                  u"SELECT numero, dataor, dsccliente, dscsede, totimp, totiva, totale, tipodoc FROM stati02 "
                  "WHERE postazione = :p ORDER BY numero, riga"_s,
                  {{u"p"_s, postazione}});
    QList<RigaStampa> out;
    // By position: a long list reads each value without looking its name up.
    auto amount = [&q](int column) { return optionalCurrencyFromVariant(q.value(column)); };
    while (q.next()) {
        RigaStampa r;
        r.numero = qint32(q.value(0).toLongLong());
        r.data = dateFromVariant(q.value(1));
        r.cliente = q.value(2).toString();
        r.sede = q.value(3).toString();
        r.imponibile = amount(4);
        r.iva = amount(5);
        r.totale = amount(6);
        r.tipodoc = q.value(7).toString();
        out.append(r);
    }
    return out;
}

// The nine edges from 2 to 445 bound eight columns, so edges, headings and the cells of each line
// must change together.
void stampa(Page& page, const ListHeading& heading, const QList<RigaStampa>& rows, const BoxTotali& box)
{
    BoxedList list{u"CONTROLLO DOCUMENTI"_s, 450, 650, 50, 300, 445,
                   {2, 40, 80, 190, 290, 330, 370, 410, 445},
                   {u"Numero"_s, u" Data "_s, u" Cliente  "_s, u"  Sede   "_s, u" Imponibile"_s, u"  Iva  "_s,
                    u" Totale "_s, u"  Tipo "_s}};
    list.emptyPageTotals = 10;
    list.boundLabels = true;
    list.dateInPrinterFace = true;
    QList<QStringList> lines;
    // Customer and branch are cut or filled to 30 and 25 characters; a name of 34 loses its last
    // four.
    lines.reserve(rows.size());
    for (const RigaStampa& r : rows)
        lines.append({listPlain(QString::number(r.numero)), listDate(r.data),
                      r.cliente.left(30).leftJustified(30, u' '), r.sede.left(25).leftJustified(25, u' '),
                      listAmount(r.imponibile), listAmount(r.iva), listAmount(r.totale), r.tipodoc});
    // The totals band has cells of its own, each starting where the one before ends, independent
    // of the columns above. In the third, from 140 to 240, the label stands at 142 and its amount
    // at 190.
    printBoxedList(page, list, heading,
                   lines,
                   {{2, 70, u" Totali "_s, 4, {}, 0},
                    {70, 140, {}, 0, {}, 0},
                    {140, 240, u"Imponibile ="_s, 142, box.timpw, 190},
                    {240, 340, u" Iva  ="_s, 242, box.tivaw, 290},
                    {340, 445, u"Totale ="_s, 342, box.totaw, 390}});
}

} // namespace Reports::ElencoFatture
