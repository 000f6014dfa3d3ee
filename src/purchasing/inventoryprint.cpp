/*
 * Reads one inventory document into a self-contained structure and draws it as a paged form. All
 * queries run while reading; drawing then uses that structure alone. Each page opens with its
 * frame and company block, which leave the vertical position where the first row goes, and each
 * row moves that position on for the next. The page number and the rows on the page travel in a
 * small shared state, the quantity total in a running sum that the rows feed. The totals go into
 * the bottom boxes after the last row.
 */
#include "purchasing/inventoryprint.h"

#include "db/query.h"
#include "print/page.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace Purchasing::Inventari {

namespace {

const QString kTimes = u"times new roman"_s;
const QString kTerminal = u"TERMINAL"_s;
const QString kImporto = u"###,##0.00"_s;

// Two-digit suffix of the numbered head columns: 3 gives "03", as in `iva03`.
QString due(int i) { return QString::number(i).rightJustified(2, u'0'); }

// The characters of the value's whole part (the largest whole not above it).
int cifreIntere(double v) { return int(QString::number(qint64(std::floor(v))).size()); }

// `pagina` grows through the whole document, while `righe` counts the rows of the current page and
// restarts with each header.
struct Stato {
    int pagina = 0;
    int righe = 0;
};

// Must run before the first row of every page: it counts the page, clears the row count and sets
// the position the rows start from.
void testap2(Page& page, const DocumentoStampa& d, Stato& s)
{
    ++s.pagina;
    s.righe = 0;
    page.setPenWidth(4);
    page.setFontName(kTimes);
    page.setBold(false);
    page.setFontSize(12);
    page.printWhole(360, 15, 508, d.testos.left(25));

    page.setFontName(kTerminal);
    page.setFontSize(10);
    page.box(2, 10, 350, 100);
    page.box(352, 10, 510, 100);
    page.moveTo(355, 40);
    page.print(u"NUMERO"_s);
    page.moveTo(400, 40);
    page.print(numberItem(d.numero));
    page.moveTo(355, 60);
    page.print(u"DEL"_s);
    page.moveTo(400, 60);
    page.print(dateItem(d.dataor));
    page.setFontSize(8);
    page.moveTo(460, 90);
    page.print(u"PAGINA"_s);
    page.moveTo(495, 90);
    page.print(numberItem(s.pagina));

    // `da` and `a` are the column's left and right edges, `x` where its heading starts.
    struct Colonna {
        double da, a, x;
        QString titolo;
    };
    const Colonna colonne[] = {{2, 70, 4, u" COD.ARTICOLO"_s},    {70, 270, 74, u"DESCRIZIONE ARTICOLO"_s},
                               {270, 290, 272, u"U.M."_s},        {290, 350, 292, u"QUANTITA'"_s},
                               {350, 420, 352, u"COSTO FINITO"_s}, {420, 490, 422, u"IMPORTO"_s},
                               {490, 510, 492, u"IVA"_s}};
    for (const Colonna& c : colonne) {
        page.box(c.da, 105, c.a, 115);
        page.moveTo(c.x, 107);
        page.print(c.titolo);
    }
    page.setFontSize(5);
    // The bodies share the headings' edges and end at 540, the limit stampa2 tests before letting
    // another row onto the page.
    for (const Colonna& c : colonne) page.box(c.da, 115, c.a, 540);
    struct Riquadro {
        double x1, y1, x2, y2, tx, ty;
        QString titolo;
    };
    // The quantity box is drawn over the right part of the VAT total's box and so splits that row
    // at 430. The figures in `totali` follow the split: VAT ends by 428, quantity starts at 470.
    const Riquadro riquadri[] = {{2, 542, 30, 602, 3, 544, u"COD.IVA"_s},
                                 {30, 542, 130, 602, 31, 544, u"DESCRIZIONE"_s},
                                 {130, 542, 230, 602, 131, 544, u"IMPONIBILE"_s},
                                 {230, 542, 330, 602, 231, 544, u"IMPOSTA"_s},
                                 {330, 542, 510, 562, 331, 544, u"TOTALE IMPONIBILE"_s},
                                 {330, 562, 510, 582, 331, 564, u"TOTALE IVA"_s},
                                 {430, 562, 510, 582, 431, 564, u"QUANTITA)"_s},
                                 {330, 582, 510, 602, 331, 584, u"TOTALE IMPORTO"_s}};
    for (const Riquadro& r : riquadri) {
        page.box(r.x1, r.y1, r.x2, r.y2);
        page.moveTo(r.tx, r.ty);
        page.print(r.titolo);
    }

    // The company block.
    const SocietaStampa& c = d.societa;
    page.setFontName(kTimes);
    page.setFontSize(20);
    page.setBold(true);
    page.printWhole(15, 22, 348, c.dscutente);
    page.setBold(false);
    page.setFontSize(10);
    // From here each line is placed from where the previous one left the position, rounded to
    // whole units. A change of font size or spacing therefore moves everything below it, the first
    // row of the table included.
    int y = wholeUnits(page.currentY());
    page.moveTo(15, y + 20);
    page.printLine(c.indirizzo);
    y = wholeUnits(page.currentY());
    page.moveTo(15, y + 2);
    page.print(c.cap + QString(5, u' ') + c.localita + u"  "_s + c.pr);
    y = wholeUnits(page.currentY());
    page.moveTo(245, y + 2);
    page.printLine(u" "_s);
    y = wholeUnits(page.currentY());
    page.moveTo(15, y + 2);
    page.printLine(c.telfax);
    y = wholeUnits(page.currentY());
    page.moveTo(15, y + 2);
    page.printLine(u"P.Iva :"_s + QString(5, u' ') + c.piva);
    y = wholeUnits(page.currentY());
    // This last step sets the height of the first row, since `riga` starts from the current
    // position.
    page.moveTo(0, y + 15);
    page.printLine();
}

// Draws one line and adds its quantity to the running total. A line with quantity zero shows just
// its code, description and unit, without cost, amount or VAT code.
void riga(Page& page, const RigaStampa& r, double& quantitaTotale)
{
    page.setFontName(kTimes);
    page.setFontSize(8);
    page.setBold(r.descrizione.startsWith(u"Rif"_s));
    // All cells hang from this one height, and the row closes one line height below it, so a row
    // takes 4 units plus the line height.
    const double top = wholeUnits(page.currentY()) + 4;
    const auto at = [&](double x, const QString& t) {
        if (t.isEmpty()) return;
        page.moveTo(x, top);
        page.print(t);
    };
    // Each value inside its column: the description cut where the unit
    // begins, codes and figures whole (smaller when long).
    if (!r.articoli.isEmpty()) page.printWhole(4, top, 69, r.articoli);
    if (!r.descrizione.isEmpty()) page.printCut(72, top, 269, r.descrizione);
    if (!r.unitam.isEmpty()) page.printCut(272, top, 289, r.unitam);
    if (r.quantita != 0) {
        const int lq = cifreIntere(r.quantita);
        // Blanks bring the figure to ten characters: 12.5 has two whole digits and gets five
        // blanks before five characters, 1250 has four and gets two before eight. The base drops
        // by one from four digits on because the thousands separator takes a place.
        at(310, QString(lq < 4 ? 7 - lq : 6 - lq, u' ') + formatNumber(r.quantita, kImporto));
        // The cost column holds the discount or mark too: the cost then
        // ends before it.
        const QString segno = r.sconto != 0 ? formatNumber(r.sconto, kImporto)
                                            : r.bflag1 == u"O"_s ? u"OM"_s : r.bflag1 == u"S"_s ? u"SM"_s : QString();
        // A zero cost leaves its place empty; any other is shown with five decimals. Alone it ends
        // by 418, beside a discount or mark by 399, since that text starts at 402.
        if (r.prezzo != Currency()) {
            const QString prezzo = r.prezzo.format(u"###,##0.00000");
            if (segno.isEmpty()) page.printWhole(380, top, 418, prezzo);
            else page.printWholeRight(352, 399, top, prezzo);
        }
        if (!segno.isEmpty()) page.printWhole(402, top, 418, segno);
        // The flag decides this column even when a discount took the mark's place beside the cost:
        // a flagged line shows words here instead of its amount.
        if (r.bflag1 == u"S"_s) at(430, u"Sconto Merce"_s);
        else if (r.bflag1 == u"O"_s) at(430, u"OMAGGIO"_s);
        else {
            const int lt = cifreIntere(r.totrig.toDouble());
            // Same padding as the quantity, to thirteen characters: 250 gets seven blanks before
            // six characters, 1250 five before eight.
            at(430, QString(lt < 4 ? 10 - lt : 9 - lt, u' ') + r.totrig.format(kImporto));
        }
        // The VAT code appears only beside an amount that is not zero.
        at(492, r.totrig != Currency() ? r.iva : u"  "_s);
        quantitaTotale += r.quantita;
    }
    page.moveTo(0, top + page.lineHeight());
}

// Uses fixed positions inside the boxes testap2 drew, so the height of the last row does not
// matter.
void totali(Page& page, const DocumentoStampa& d, double quantitaTotale)
{
    page.setFontName(kTimes);
    page.setFontSize(10);
    page.setBold(false);
    const auto at = [&](double x, double y, const QString& t) {
        if (t.isEmpty()) return;
        page.moveTo(x, y);
        page.print(t);
    };
    at(450, 546, d.totimp.format(kImporto));
    // Each slot keeps its row: 10 apart from 550 while five fit the box,
    // all smaller and 7 apart when a sixth or seventh slot is filled.
    const bool fitti = d.slot[5].imponibile != Currency() || d.slot[6].imponibile != Currency();
    // At step 10 a sixth slot would start at 600, against a box ending at 602; at step 7 the
    // seventh starts at 592.
    const int passo = fitti ? 7 : 10;
    page.setFontSize(fitti ? 8 : 10);
    for (int i = 0; i < 7; ++i) {
        const SlotStampa& s = d.slot[i];
        // The taxable amount alone decides whether a slot is shown.
        if (s.imponibile == Currency()) continue;
        const double y = 550 + passo * i;
        at(5, y, s.iva);
        at(35, y, s.dscbreve);
        at(171, y, s.imponibile.format(kImporto));
        at(271, y, s.imposta.format(kImporto));
    }
    page.setFontSize(10);
    // Each total whole inside its box (smaller when long).
    page.printWhole(385, 566, 428, d.totiva.format(kImporto));
    page.printWhole(470, 566, 508, formatNumber(quantitaTotale, kImporto));
    page.setBold(true);
    at(450, 586, d.totale.format(kImporto));
    page.setBold(false);
}

} // namespace

// Returns nullopt only when the head does not exist. A document type, VAT code or company not
// found leaves its texts unset, and the document still prints.
std::optional<DocumentoStampa> leggiStampa(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    // The same values serve the head and the line query, whose key columns have different names,
    // so the placeholders must stay `:u`, `:a` and `:n` in both.
    const QVariantMap key{{u"u"_s, codutente}, {u"a"_s, anno}, {u"n"_s, numero}};
    Query h = run(db, u"SELECT * FROM invte WHERE codutente = :u AND anno = :a AND numero = :n"_s, key);
    if (!h.next()) return std::nullopt;
    DocumentoStampa d;
    d.numero = numero;
    d.dataor = h.date(u"dataor"_s);
    d.tipodoc = h.text(u"tipodoc"_s);
    d.totimp = h.currency(u"totimp"_s);
    d.totiva = h.currency(u"totiva"_s);
    d.totale = h.currency(u"totale"_s);
    for (int i = 0; i < 7; ++i) {
        d.slot[i].iva = h.text(u"iva"_s + due(i + 1));
        d.slot[i].imponibile = h.currency(u"imp"_s + due(i + 1));
        d.slot[i].imposta = h.currency(u"ims"_s + due(i + 1));
    }
    Query t = run(db, u"SELECT testos FROM tipodoc WHERE coddoc = :t"_s, {{u"t"_s, d.tipodoc.trimmed()}});
    if (t.next()) d.testos = t.text(u"testos"_s);
    // Built once and bound again for each filled slot.
    Query a(db, u"SELECT dscbreve FROM aliquote WHERE codali = :c"_s);
    for (SlotStampa& s : d.slot) {
        if (s.imponibile == Currency()) continue;
        a.bind(u"c"_s, s.iva.trimmed()).exec();
        if (a.next()) s.dscbreve = a.text(u"dscbreve"_s);
    }
    Query c = run(db, u"SELECT dscutente, indirizzo, cap, località, pr, piva FROM utenti WHERE codutente = :u"_s,
                  {{u"u"_s, codutente}});
    if (c.next())
        d.societa = {c.text(u"dscutente"_s), c.text(u"indirizzo"_s), c.text(u"cap"_s),
                     c.text(u"località"_s),  c.text(u"pr"_s),        c.text(u"piva"_s), QString()};
    // Rows print by article code, with `bns` settling the order among lines of the same article.
    Query l = run(db,
                  u"SELECT articoli, descrizione, unitam, quantita, prezzo, sconto, bflag1, totrig, iva FROM invmo "
                  "WHERE codute = :u AND bannoc = :a AND bnumer = :n ORDER BY articoli, bns"_s,
                  key);
    while (l.next())
        d.righe.append({l.text(u"articoli"_s), l.text(u"descrizione"_s), l.text(u"unitam"_s), l.text(u"bflag1"_s),
                        l.text(u"iva"_s), l.number(u"quantita"_s), l.number(u"sconto"_s), l.currency(u"prezzo"_s),
                        l.currency(u"totrig"_s)});
    return d;
}

// Draws the whole document, header first, then rows with page breaks, then totals.
void stampa2(Page& page, const DocumentoStampa& d, int copie)
{
    page.setCopies(copie);
    // Every coordinate in the drawing functions counts in this 520 by 680 grid, so it is set
    // before anything is drawn.
    page.setScale(520, 680);
    page.setDocumentName(u"Inventario %1"_s.arg(d.numero));
    Stato s;
    double quantita = 0;
    testap2(page, d, s);
    for (const RigaStampa& r : d.righe) {
        riga(page, r, quantita);
        // As many lines a page as the column frame (down to 540) holds.
        const bool piena = wholeUnits(page.currentY()) + 4 + page.ascent() > 540;
        // `piena` tests where the next row's text would end: the rounded position, plus the 4
        // units `riga` adds, plus the ascent. The count stands first in the condition so that it
        // rises for every row. The break also follows a last row that fills the page, and the
        // totals then go on a page of their own.
        if (++s.righe >= kRighePagina || piena) {
            page.newPage();
            testap2(page, d, s);
        }
    }
    totali(page, d, quantita);
}

} // namespace Purchasing::Inventari
