/*
 * Reads a supplier order with its distributor, company and lines, and draws it on paper as a form
 * with a header, a grid of rows and a closing band of totals. leggiOrdineStampa fills an
 * OrdineStampa from the database; stampaOrdine works from that alone and repeats the header
 * through testap on each new page. Positions are in the 450 by 650 units set at the start of the
 * drawing. Marking the order as printed is a separate call, left to the caller.
 */
#include "purchasing/orderprint.h"
#include "purchasing/orders_p.h"

#include "db/query.h"
#include "print/page.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

namespace {

const QString kFace = u"TERMINAL"_s;

// Prints from the given point without fitting the text to a box, so it suits short texts such as
// dates and labels.
void testo(Page& page, double x, double y, const QString& t)
{
    page.moveTo(x, y);
    page.print(t);
}

// The right edges of the header's boxes: a text is cut (a name, an address)
// or printed smaller (a number) so that it ends inside its box.
constexpr double kSinistra = 228, kDestra = 438;

// Up to 15 significant digits with a decimal comma and no trailing zeros, a blank on both sides:
// 2.5 gives " 2,5 " and 12 gives " 12 ".
QString numero(double v)
{
    QString s = QString::number(v, 'g', 15);
    return u" "_s + s.replace(u'.', u',') + u" "_s;
}

// One column of the grid: left edge, right edge and heading.
struct Cella {
    double da, a;
    QString titolo;
};

// The one source of the column edges, used for the headings and for the rows, so the two stay
// aligned. Each column starts where the one before ends, from 10 to 440. stampaOrdine goes through
// these by index beside its own lists of texts and font sizes, so a column added or moved here
// must be added or moved there too.
const QList<Cella>& celle()
{
    static const QList<Cella> c{{10, 70, u"Codice"_s},     {70, 240, u"Descrizione oggetto"_s},
                                {240, 305, u"Autore"_s},   {305, 350, u"Editore"_s},
                                {350, 380, u"Q.tà Ord."_s}, {380, 395, u"Tre."_s},
                                {395, 440, u" Importo"_s}};
    return c;
}

// `testap`: the page header and the column titles.
void testap(Page& page, const OrdineStampa& o)
{
    // Thick lines for the header; the pen goes back to 1 at the end, so the rows drawn afterwards
    // get thin ones.
    page.setPenWidth(3);
    page.setFontSize(10);
    page.setBold(false);
    page.box(10, 25, 100, 45);
    testo(page, 35, 30, o.oggi.toString(u"dd/MM/yyyy"_s));
    page.setFontName(kFace);
    page.box(100, 25, 270, 45);
    page.setFontSize(14);
    page.setBold(true);
    page.printWhole(105, 30, 268, o.des_utente.left(25).leftJustified(25));
    page.box(270, 25, 440, 45);
    page.setFontSize(10);
    page.printWhole(275, 30, kDestra, u"ORDINE Nr.   "_s + QString::number(o.numero) + u"  Del  "_s + o.dataor.toString(u"dd/MM/yyyy"_s));
    page.box(10, 45, 230, 95);
    page.box(230, 45, 440, 95);
    page.box(230, 95, 440, 145);
    // Without a valid delivery date the label is still printed, leaving room to write one by hand.
    testo(page, 235, 45, u"Consegna entro il: "_s + (o.dataco.isValid() ? o.dataco.toString(u"dd/MM/yyyy"_s) : QString()));
    // The delivery name alone decides: when it is blank, name, street and town all come from the
    // company's own address, and the other delivery fields are ignored even if filled.
    const bool proprio = o.dest.trimmed().isEmpty();
    page.printCut(255, 55, kDestra, u"A:  "_s + (proprio ? o.dscutente : o.dest));
    page.printCut(255, 65, kDestra, u"     "_s + (proprio ? o.uIndirizzo : o.dint));
    page.printCut(255, 75, kDestra, proprio ? u"     "_s + o.uCap + u"  "_s + o.uLocalita + u"  "_s + o.uPr
                                            : u"     "_s + o.dcap + u"  "_s + o.dloc + u"  "_s + o.dpr);
    page.printWhole(235, 85, kDestra, u"Codice libreria: "_s + o.codlib);
    page.printCut(15, 50, kSinistra, u"Spett: "_s + numero(o.codfor) + o.dscdistrib.leftJustified(45));
    page.printCut(15, 60, kSinistra, u"        "_s + o.indirizzo);
    page.printCut(15, 70, kSinistra, u"        "_s + o.cap + u"  "_s + o.citta + u" "_s + o.provincia);
    page.printWhole(15, 80, kSinistra, u"Tel: "_s + o.telefono1 + u"  Fax:  "_s + o.fax);
    page.setBold(false);
    testo(page, 235, 95, u"Fatturare a: "_s);
    page.setBold(true);
    page.printCut(255, 105, kDestra, o.dscutente);
    page.printCut(255, 115, kDestra, o.uIndirizzo);
    page.printCut(255, 125, kDestra, o.uCap + u"  "_s + o.uLocalita + u" "_s + o.uPr);
    page.printWhole(255, 135, kDestra, u"P.Iva :  "_s + o.piva + u" C.Fisc.:  "_s + o.codfis);
    page.box(10, 95, 230, 145);
    page.setFontSize(8);
    // The column titles right below the address boxes (which end at 145),
    // right above the first row (at 160).
    for (const Cella& c : celle()) {
        page.box(c.da, 145, c.a, 160);
        page.printWhole(c.da + 2, 147, c.a - 1, c.titolo);
    }
    page.setBold(false);
    page.setPenWidth(1);
}

} // namespace

// Pads on the left to 11 characters: a text of 5 gets 6 blanks in front, one longer than 11 is
// left whole.
QString campoImporto(const QString& formatted)
{
    return formatted.rightJustified(11, u' ');
}

// Returns nothing only when the order's header is missing. A distributor or company that is not
// found leaves its fields empty, and the order is still returned with its lines.
std::optional<OrdineStampa> leggiOrdineStampa(Database& db, qint16 codutente, qint16 anno, qint32 num)
{
    const QVariantMap k{{u"u"_s, codutente}, {u"a"_s, anno}, {u"n"_s, num}};
    Query h = run(db, u"SELECT codfor, dataor, dataco FROM testao WHERE numero = :n AND anno = :a AND codutente = :u"_s, k);
    if (!h.next()) return std::nullopt;
    OrdineStampa o;
    o.numero = num;
    o.codfor = qint32(h.number(u"codfor"_s));
    o.dataor = h.date(u"dataor"_s);
    o.dataco = h.date(u"dataco"_s);
    Query d = run(db, u"SELECT * FROM distributori WHERE coddistrib = :c"_s, {{u"c"_s, o.codfor}});
    if (d.next()) {
        o.dscdistrib = d.text(u"dscdistrib"_s);
        o.indirizzo = d.text(u"indirizzo"_s);
        o.cap = d.text(u"cap"_s);
        o.citta = d.text(u"citta"_s);
        o.provincia = d.text(u"provincia"_s);
        o.telefono1 = d.text(u"telefono1"_s);
        o.fax = d.text(u"fax"_s);
        o.codlib = d.text(u"codlib"_s);
    }
    Query u = run(db, u"SELECT * FROM utenti WHERE codutente = :u"_s, {{u"u"_s, codutente}});
    if (u.next()) {
        o.dscutente = u.text(u"dscutente"_s);
        o.uIndirizzo = u.text(u"indirizzo"_s);
        o.uCap = u.text(u"cap"_s);
        o.uLocalita = u.text(u"località"_s);
        o.uPr = u.text(u"pr"_s);
        o.piva = u.text(u"piva"_s);
        o.codfis = u.text(u"codfis"_s);
        o.dest = u.text(u"dest"_s);
        o.dint = u.text(u"dint"_s);
        o.dcap = u.text(u"dcap"_s);
        o.dloc = u.text(u"dloc"_s);
        o.dpr = u.text(u"dpr"_s);
    }
    Query r = run(db, u"SELECT * FROM ordini WHERE codutente = :u AND bnumer = :n AND bannoc = :a "
                      "ORDER BY bannoc, bnumer, bns"_s, k);
    while (r.next()) {
        RigaOrdineStampa l;
        l.articoli = r.text(u"articoli"_s);
        l.descrizione = r.text(u"descrizione"_s);
        l.autoreo = r.text(u"autoreo"_s);
        l.editoreo = r.text(u"editoreo"_s);
        // Null columns are left as null variants, so the print can tell a missing value, which
        // gives a blank cell, from a zero, which is printed.
        if (!r.isNull(u"quantita"_s)) l.quantita = r.number(u"quantita"_s);
        if (!r.isNull(u"qtredic"_s)) l.qtredic = r.number(u"qtredic"_s);
        if (!r.isNull(u"costof"_s)) l.costof = QVariant::fromValue(r.currency(u"costof"_s));
        if (!r.isNull(u"totrig"_s)) l.totrig = QVariant::fromValue(r.currency(u"totrig"_s));
        o.righe.append(l);
    }
    return o;
}

// Draws the rows from top to bottom, adding up copies and amounts on the way, then closes the last
// page with the frame and the totals. The sums run across page breaks; only the row count and the
// vertical position start again on a new page.
void stampaOrdine(Page& page, const OrdineStampa& o)
{
    page.setScale(450, 650);
    testap(page, o);
    int righePagina = 0;
    double top = 140;
    // Lower edge of the last row drawn, where the closing frame starts. It begins at the lower
    // edge of the headings, so an order without lines gets an empty frame from 160 to 550.
    double fondo = 160;
    double quantita = 0;
    Currency imponibile;
    for (const RigaOrdineStampa& r : o.righe) {
        // The position is worked out from the previous row, except on the first row of a page:
        // rows start at 160, 175, 190 and so on.
        top = righePagina == 0 ? 160 : top + 15;
        QString q, tre, imp;
        if (!r.quantita.isNull()) q = campoImporto(formatNumber(r.quantita.toDouble(), u"###,###,###"));
        if (!r.qtredic.isNull()) tre = numero(r.qtredic.toDouble());
        if (!r.totrig.isNull()) imp = campoImporto(r.totrig.value<Currency>().format(u"###,###,##0.00"));
        const QStringList testi{r.articoli, r.descrizione.left(42), r.autoreo.left(15), r.editoreo.left(12), q, tre, imp};
        // One font size per column, in the order of celle().
        const double misure[] = {10, 8, 8, 8, 10, 10, 10};
        page.setFontName(kFace);
        page.setBold(false);
        for (int i = 0; i < celle().size(); ++i) {
            const Cella& c = celle()[i];
            page.setFontSize(misure[i]);
            // Drawn before the test for empty text, so a blank cell still has its border.
            page.box(c.da, top, c.a, top + 15);
            if (testi[i].trimmed().isEmpty()) continue;
            // Every value under its heading: texts cut to their cell, the
            // code whole (smaller when 13 digits), figures whole and
            // right-aligned on the cell's edge.
            if (i == 0) page.printWhole(c.da + 2, top + 2, c.a - 1, testi[i]);
            else if (i < 4) page.printCut(c.da + 2, top + 2, c.a - 1, testi[i]);
            else page.printWholeRight(c.da + 1, c.a - 2, top + 2, testi[i]);
        }
        fondo = top + 15;
        ++righePagina;
        // A line without a quantity adds nothing to either sum. The taxable total is worked out
        // again from cost and copies, not added up from the totrig printed in the row, so a line
        // without a cost counts its copies but no amount.
        if (!r.quantita.isNull()) {
            quantita += r.quantita.toDouble();
            // Each line's copies at its cost by the documents' line rule.
            if (!r.costof.isNull())
                imponibile += Currency::fromUnits(detail::importoCosto(r.costof.value<Currency>(), r.quantita.toDouble()));
        }
        // The 32nd row ends at 160 + 32 x 15 = 640, and one more would pass the page height of
        // 650. The break comes right after that row, so an order of exactly 32 lines closes on a
        // second page that has no rows.
        if (righePagina == 32) {
            page.newPage();
            testap(page, o);
            righePagina = 0;
            fondo = 160;
        }
    }
    // The frame and band need the page's foot: a last page of more than 26
    // rows hands them to a further page.
    if (righePagina > 26) {
        // With 26 rows the last one ends at 160 + 26 x 15 = 550, just where the totals band
        // starts; a 27th would end at 565, inside it.
        page.newPage();
        testap(page, o);
        fondo = 160;
    }
    page.setFontName(kFace);
    page.setFontSize(10);
    page.setBold(true);
    page.box(10, fondo, 440, 550);
    // Stays at zero, so the band's total equals the taxable amount.
    const Currency iva;
    // The edges of each box, its label and value, and the point where the value starts; the first
    // box has no value, so its 0 is not used.
    const struct {
        double da, a;
        QString etichetta, valore;
        double x;
    } band[] = {{10, 70, u"Ordinato"_s, QString(), 0},
                {70, 140, u"Q.tà ="_s, numero(quantita), 110},
                {140, 240, u"Imp.="_s, imponibile.format(u"###,##0.00"), 190},
                {240, 340, u"Iva ="_s, iva.format(u"###,##0.00"), 290},
                {340, 440, u" Totale ="_s, (imponibile + iva).format(u"###,##0.00"), 390}};
    for (const auto& b : band) {
        page.box(b.da, 550, b.a, 570);
        testo(page, b.da + 2, 552, b.etichetta);
        if (!b.valore.isEmpty()) page.printWhole(b.x, 552, b.a - 2, b.valore);
    }
}

// Sets the same mark as a successful mailing. A key that matches no order changes no row.
void segnaStampato(Database& db, qint16 codutente, qint16 anno, qint32 num)
{
    run(db, u"UPDATE testao SET stampato = 'S' WHERE codutente = :u AND anno = :a AND numero = :n"_s,
        {{u"u"_s, codutente}, {u"a"_s, anno}, {u"n"_s, num}});
}

} // namespace Purchasing::Ordini
