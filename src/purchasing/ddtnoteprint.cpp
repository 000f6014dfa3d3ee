/*
 * Turns stored order lines into printed forms: a supplier note, a load and a load's
 * counter-invoice, on a page scaled to 450 x 650. The two line queries go through one reader that
 * keeps nulls as empty cells. A `Documento` supplies the columns and title, `testap` draws the
 * head of a page, and the rows are placed below the Y it returns. The note and the load share one
 * row loop, while the counter-invoice has its own, which fits texts to their columns; the totals
 * come last, on the page then open. Font, weight and pen position carry over from call to call,
 * and several Y values are read back from the pen, so the order of the drawing calls matters.
 */
#include "purchasing/ddtnoteprint.h"

#include "db/query.h"
#include "print/page.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

namespace {

// A NULL column becomes an invalid QVariant, so its cell prints empty and not as a zero.
// `scontiImporti` says how the discounts are read, as Currency or as plain numbers; both end up as
// double, which is what the print patterns expect.
QList<RigaStampa> leggi(Query& q, bool scontiImporti)
{
    QList<RigaStampa> out;
    auto soldi = [&q](const QString& c) { return q.isNull(c) ? QVariant() : QVariant::fromValue(q.currency(c)); };
    auto numero = [&q](const QString& c) { return q.isNull(c) ? QVariant() : QVariant(q.number(c)); };
    while (q.next()) {
        RigaStampa r;
        r.codice = q.text(u"articoli"_s);
        r.codafo = q.text(u"codafo"_s);
        r.desgru = q.text(u"desgru"_s);
        r.descrizione = q.text(u"descrizione"_s);
        r.um = q.text(u"unitam"_s);
        r.iva = q.text(u"iva"_s);
        r.bflag2 = q.text(u"bflag2"_s);
        r.quanci = numero(u"quanci"_s);
        r.costob = soldi(u"costob"_s);
        r.costof = soldi(u"costof"_s);
        r.totale = soldi(u"totrig"_s);
        // The pointers and the column names run in parallel, entry i of one filling entry i of the
        // other. They point into this pass's `r`, so they must be used before it is appended.
        QVariant* sconti[] = {&r.sco1, &r.sco2, &r.sco3};
        const QString campi[] = {u"sc1ord"_s, u"sc2ord"_s, u"sc3ord"_s};
        for (int i = 0; i < 3; ++i)
            *sconti[i] = q.isNull(campi[i])        ? QVariant()
                         : scontiImporti ? QVariant(q.currency(campi[i]).toDouble())
                                         : QVariant(q.number(campi[i]));
        out.append(r);
    }
    return out;
}

struct Colonna {
    // Left and right edge, in page units.
    double da, a;
    QString titolo;
};

// What tells the two documents apart.
struct Documento {
    QString titolo;
    // Where the title starts within the 100 to 300 box of the top band.
    double titoloX;
    QList<Colonna> colonne;
    // True for the load and its counter-invoice: it picks the address lines in the header and, in
    // the shared row loop, the cell contents and the page end.
    bool carico;
};

// The thirteen columns: the two documents part only in the first four edges
// and the second heading.
QList<Colonna> colonne(bool carico)
{
    const QList<double> bordi = carico ? QList<double>{10, 50, 90, 210, 225} : QList<double>{10, 50, 80, 200, 215};
    const QList<double> resto{245, 275, 295, 315, 335, 350, 380, 420, 430};
    const QStringList titoli{u"Codice"_s, carico ? u"Editore"_s : u"Cod.Forn."_s, u" Descrizione"_s, u"UM"_s,
                             u"Q.tà"_s, u"C.base"_s, u"Sco1"_s, u"Sco2"_s, u"Sco3"_s, u"S.M."_s, u"C.fin."_s,
                             u"Importo"_s, u"Iva"_s};
    // Five edges and nine more make 14, one more than the 13 titles, because column i runs from
    // x[i] to x[i + 1]. A new column needs an edge here, a title, and a cell at the same index in
    // both `celle` and `celleControfattura`.
    const QList<double> x = bordi + resto;
    QList<Colonna> out;
    for (int i = 0; i < titoli.size(); ++i) out.append({x[i], x[i + 1], titoli[i]});
    return out;
}

const Documento& documentoCarico()
{
    // Built at the first call and then shared by reference, so the columns are not rebuilt for
    // each print.
    static const Documento d{u"CARICO FORN. Nr.  "_s, 102, colonne(true), true};
    return d;
}

const Documento& documentoNota()
{
    static const Documento d{u"DDT distrib Nr.  "_s, 110, colonne(false), false};
    return d;
}

// `soldi` must match what the variant holds: true for a Currency, false for a plain number. Null
// gives an empty text.
QString conPattern(const QVariant& v, QStringView pattern, bool soldi)
{
    if (v.isNull() || !v.isValid()) return QString();
    return soldi ? v.value<Currency>().format(pattern) : formatNumber(v.toDouble(), pattern);
}

QString semplice(double v)
{
    // Up to 15 significant digits with no padding: 3 gives "3" and 12.5 gives "12,5".
    QString s = QString::number(v, 'g', 15);
    return s.replace(u'.', u',');
}

void testo(Page& page, double x, double y, const QString& t)
{
    page.moveTo(x, y);
    page.print(t);
}

struct IntestazioneStampa {
    // The print date is formatted in `testap`; the other values arrive as finished text.
    QDate oggi;
    QString numero, data, des_utente, des_distributore;
    QStringList sinistra;       // the address lines, at T + 15 / 25 (load) or T + 20 (note)
    // Label and value pairs for the right-hand box, one line each, 10 units apart.
    QList<std::pair<QString, QString>> destra;
    // The top of the second band less 5; read back from the page when negative.
    double y0 = -1;
};

// `testap`: the page header; returns the top of the column-heading band.
double testap(Page& page, const Documento& d, const IntestazioneStampa& t)
{
    // Thick lines for the header only; the width goes back to 1 before returning, so the row boxes
    // are thin.
    page.setPenWidth(3);
    page.moveTo(10, 20);
    page.setFontSize(10);
    page.setBold(false);
    page.box(10, 25, 100, 45);
    testo(page, 35, 30, t.oggi.toString(u"dd/MM/yyyy"_s));
    page.setFontName(u"times new roman"_s);
    page.box(100, 25, 300, 45);
    page.setFontSize(12);
    page.setBold(true);
    testo(page, d.titoloX, 30, d.titolo + u" "_s + t.numero + u"  Del  "_s + t.data);
    page.box(300, 25, 430, 45);
    page.setFontSize(10);
    page.moveTo(305, 30);
    page.printLine(t.des_utente.left(25));
    // Without a given `y0` the second band hangs from where the pen stands after the user's name,
    // so it follows the font's line height. With 40 the band runs from 45 to 85, the headings from
    // 90 to 105, and 90 is returned.
    const double y1 = t.y0 >= 0 ? t.y0 : std::round(page.currentY());
    const double top = y1 + 5;
    page.box(10, top, 300, y1 + 45);
    page.box(300, top, 430, y1 + 45);
    testo(page, 15, top + 5, u"distrib : "_s + t.des_distributore.leftJustified(45));
    const QString blank12(12, u' ');
    if (d.carico) {
        // The counter-invoice leaves the box's second and third lines empty.
        if (!t.sinistra.isEmpty()) {
            testo(page, 15, top + 15, blank12 + t.sinistra.value(0));
            testo(page, 15, top + 25, blank12 + t.sinistra.value(1));
        }
    } else {
        testo(page, 15, top + 20, blank12 + t.sinistra.value(0));
        // Bold goes off before the right-hand lines are drawn, so the note prints them plain while
        // the load's stay bold.
        page.setBold(false);
    }
    for (int i = 0; i < t.destra.size(); ++i)
        testo(page, 305, top + 5 + 10 * i, t.destra[i].first + t.destra[i].second);
    page.setBold(false);
    page.moveTo(10, y1 + 45);
    page.setFontSize(8);
    page.setBold(true);
    for (const Colonna& c : d.colonne) {
        page.box(c.da, y1 + 50, c.a, y1 + 65);
        const bool iva = d.carico && c.titolo == u"Iva";
        testo(page, c.da + (iva ? 1 : 2), y1 + 52, c.titolo);
    }
    page.setBold(false);
    page.setPenWidth(1);
    return y1 + 50;
}

// One text per column, in the order of `colonne`: the row loop indexes this list by column number,
// so a missing entry would run past its end. The "S.M." cell is left empty here, whereas the
// counter-invoice fills it from `bflag2`.
QStringList celle(const Documento& d, const RigaStampa& r)
{
    QString q;
    if (r.quanci.isValid() && !r.quanci.isNull()) q = semplice(r.quanci.toDouble());
    QString fin;
    if (r.costof.isValid() && !r.costof.isNull()) fin = costoFinale(r.costof.value<Currency>());
    return {r.codice,
            d.carico ? r.desgru.left(10) : r.codafo,
            d.carico ? r.descrizione.left(30) : r.descrizione,
            r.um,
            q,
            conPattern(r.costob, u"###,##0.00", true),
            conPattern(r.sco1, u"#0.00", false),
            conPattern(r.sco2, u"#0.00", false),
            conPattern(r.sco3, u"#0.00", false),
            QString(),
            fin,
            conPattern(r.totale, u"###,##0.00", true),
            r.iva};
}

// The rows, page after page; returns the pen's Y after the last one and
// whether the last page holds no row yet.
std::pair<double, bool> righeStampate(Page& page, const Documento& d, const IntestazioneStampa& t, const QList<RigaStampa>& righe)
{
    // The header is drawn before the loop, so a document without lines still gets its page and
    // headings.
    double y = testap(page, d, t);
    bool prima = true;
    for (const RigaStampa& r : righe) {
        // After a header `y` is the top of the headings, which are 15 high, so 20 leaves a gap of
        // 5. After a row it is the pen's Y, and 10 more starts the next box.
        y += prima ? 20 : 10;
        prima = false;
        const QStringList c = celle(d, r);
        page.setFontSize(8);
        page.setBold(false);
        for (int i = 0; i < d.colonne.size(); ++i) {
            page.box(d.colonne[i].da, y, d.colonne[i].a, y + 10);
            // The pen is moved even when the cell is empty, because its Y is read back after the
            // last column. A row at 200 whose last cell is empty leaves it at 202, and the next
            // row starts at 212.
            page.moveTo(d.colonne[i].da + 2, y + 2);
            if (!c[i].isEmpty()) page.print(c[i]);
        }
        y = std::round(page.currentY());
        // The load ends a page inside a band 30 units deep, which rows 12 apart cannot jump over.
        // The note goes on past 620, below the place of its totals, and `stampaNota` deals with
        // that.
        const bool fine = d.carico ? (y >= 570 && y <= 600) : y > 620;
        if (fine) {
            // The new page opens at once, even after the last row. It then holds only a header,
            // and the flag returned tells the caller that the totals need no further page.
            page.newPage();
            y = testap(page, d, t);
            prima = true;
        }
    }
    return {prima ? page.currentY() : y, prima};
}

// The value starts 50 units from the left edge however wide the label is, so a label must fit in
// that space.
void casella(Page& page, double da, double a, double y, const QString& etichetta, const QString& valore)
{
    page.box(da, y, a, y + 20);
    if (!etichetta.isEmpty()) testo(page, da + 2, y + 2, etichetta);
    if (!valore.isEmpty()) testo(page, da + 50, y + 2, valore);
}

// The counter-invoice's cells: every amount grouped with two decimals.
QStringList celleControfattura(const RigaStampa& r)
{
    // A missing quantity leaves the cell empty; a present one gets a space on each side.
    QString q;
    if (r.quanci.isValid() && !r.quanci.isNull()) q = u" "_s + semplice(r.quanci.toDouble()) + u" "_s;
    return {r.codice,
            r.desgru.left(10),
            r.descrizione.left(30),
            r.um,
            q,
            conPattern(r.costob, u"###,##0.00", true),
            conPattern(r.sco1, u"#0.00", false),
            conPattern(r.sco2, u"#0.00", false),
            conPattern(r.sco3, u"#0.00", false),
            r.bflag2,
            conPattern(r.costof, u"###,##0.00", true),
            conPattern(r.totale, u"###,##0.00", true),
            r.iva};
}

// The weight stays set after the call, so later text that does not set its own inherits it.
void etichetta(Page& page, double x, double y, const QString& t, bool bold)
{
    page.setBold(bold);
    testo(page, x, y, t);
}

} // namespace

std::optional<Controfattura> leggiControfattura(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    // The left join keeps a load whose distributor is no longer in the table; the name then comes
    // from the header's own `dscfornitore`.
    Query h = run(db,
                  u"SELECT t.*, d.dscdistrib FROM testaof t LEFT JOIN distributori d ON d.coddistrib = t.codfor "
                  "WHERE t.codutente = :codutente AND t.anno = :anno AND t.numero = :numero"_s,
                  {{u"codutente"_s, codutente}, {u"anno"_s, anno}, {u"numero"_s, numero}});
    if (!h.next()) return std::nullopt;
    // `oggi` and `des_utente` are not read from the database: the caller sets them before
    // printing.
    Controfattura c;
    c.numero = numero;
    c.dataor = h.date(u"dataor"_s);
    c.datafa = h.date(u"datafa"_s);
    // Left invalid when NULL, so the invoice number prints as nothing and not as 0.
    if (!h.isNull(u"numfa"_s)) c.numfa = qint32(h.number(u"numfa"_s));
    for (int i = 0; i < 3; ++i) {
        // The columns are numbered with two digits: i = 0 reads imp01, ims01 and iva01, and i = 2
        // reads those ending in 03.
        const QString n = QString::number(i + 1).rightJustified(2, u'0');
        c.imp[i] = h.currency(u"imp"_s + n);
        c.ims[i] = h.currency(u"ims"_s + n);
        c.iva[i] = h.text(u"iva"_s + n);
    }
    c.spese = h.currency(u"spese"_s);
    c.arro = h.currency(u"arro"_s);
    c.totimp = h.currency(u"totimp"_s);
    c.totiva = h.currency(u"totiva"_s);
    c.totale = h.currency(u"totale"_s);
    c.sconto1 = h.number(u"sconto1"_s);
    c.sconto2 = h.number(u"sconto2"_s);
    c.des_distributore = h.text(u"dscdistrib"_s).trimmed();
    if (c.des_distributore.isEmpty()) c.des_distributore = h.text(u"dscfornitore"_s).trimmed();
    Purchasing::Carichi::Carico k;
    k.codutente = codutente;
    k.anno = anno;
    k.numero = numero;
    c.righe = righeStampaCarico(db, k);
    return c;
}

void stampaControfattura(Page& page, const Controfattura& c)
{
    const Documento& d = documentoCarico();
    const QString fattura = c.numfa.isNull() ? QString() : QString::number(c.numfa.toInt());
    const IntestazioneStampa t{c.oggi, QString::number(c.numero), c.dataor.toString(u"dd/MM/yyyy"_s),
                               c.des_utente, c.des_distributore, {},
                               {{u"Fattura For. : "_s, fattura},
                                {u"Data Fattura: "_s, c.datafa.toString(u"dd/MM/yyyy"_s)}},
                               // 30 and one size-10 line of the face the layout was made for: rows from 110.
                               40};
    page.setScale(450, 650);
    page.setFontName(u"times new roman"_s);
    double titoli = testap(page, d, t);
    // The foot of what was drawn last, headings or row; the closing box starts here, also on a
    // page that has no rows.
    double fondo = titoli + 15;          // `stampa_y2`
    double y = titoli;
    bool prima = true;
    double quantita = 0;
    for (const RigaStampa& r : c.righe) {
        const double top = prima ? titoli + 20 : y + 10;
        prima = false;
        const QStringList celle = celleControfattura(r);
        page.setFontName(u"times new roman"_s);
        page.setFontSize(8);
        page.setBold(false);
        for (int i = 0; i < d.colonne.size(); ++i) {
            const Colonna& k = d.colonne[i];
            page.box(k.da, top, k.a, top + 10);
            // Needed before the empty-cell test: the Y read after the loop must belong to this row
            // even when its last cell prints nothing.
            page.moveTo(k.da + 2, top + 2);
            if (celle[i].isEmpty()) continue;
            // Inside its column: the publisher, description and unit cut,
            // the EAN and the figures whole (smaller when too long).
            if (i >= 1 && i <= 3) page.printCut(k.da + 2, top + 2, k.a - 1, celle[i]);
            else page.printWhole(k.da + 2, top + 2, k.a - 1, celle[i]);
        }
        fondo = top + 10;
        // Summed across all the pages, since the total is printed once at the end; a null quantity
        // adds nothing.
        if (r.quanci.isValid() && !r.quanci.isNull()) quantita += r.quanci.toDouble();
        y = std::round(page.currentY());
        // With rows from 110 and the pen left 2 below each top, the 40th row stands at 578 and
        // reads back 580, which ends the page. Its foot at 588 still leaves room for the closing
        // box down to 600.
        if (y >= 570 && y <= 600) {
            page.newPage();
            titoli = testap(page, d, t);
            fondo = titoli + 15;
            prima = true;
        }
    }
    page.setPenWidth(1);
    page.setFontName(u"MS Sans Serif"_s);
    page.setFontSize(10);
    page.setBold(false);
    page.box(10, fondo, 430, 600);
    const double bordi[] = {10, 130, 180, 250, 300, 370, 430};
    for (int i = 0; i < 6; ++i) page.box(bordi[i], 600, bordi[i + 1], 640);
    etichetta(page, 12, 602, u"Imponibile"_s, false);
    etichetta(page, 62, 602, u"Iva"_s, false);
    etichetta(page, 82, 602, u"Imposta"_s, false);
    // Three VAT slots at 610, 620 and 630. An empty `iva` text is skipped, but both amounts print
    // even when they are zero.
    for (int i = 0; i < 3; ++i) {
        const double yy = 610 + 10 * i;
        etichetta(page, 12, yy, c.imp[i].format(u"###,##0.00"), true);
        if (!c.iva[i].isEmpty()) etichetta(page, 62, yy, c.iva[i], true);
        etichetta(page, 82, yy, c.ims[i].format(u"###,##0.00"), true);
    }
    etichetta(page, 132, 602, u"Quantità"_s, false);
    // The label just drawn turned bold off, and `printWhole` does not go through `etichetta`.
    page.setBold(true);
    page.printWhole(145, 620, 178, formatNumber(quantita, u"###,##0"));   // inside its box
    etichetta(page, 182, 602, u"Trasporto"_s, false);
    etichetta(page, 182, 622, u"Arrotondamenti"_s, false);
    etichetta(page, 182, 610, c.spese.format(u"###,##0.00"), true);
    etichetta(page, 182, 632, c.arro.format(u"###,##0.00"), true);
    etichetta(page, 252, 602, u"Sconto 1"_s, false);
    etichetta(page, 252, 622, u"Sconto 2"_s, false);
    etichetta(page, 252, 610, formatNumber(c.sconto1, u"##0.00"), true);
    etichetta(page, 252, 630, formatNumber(c.sconto2, u"##0.00"), true);
    // These totals are the ones stored in the load's header; only the quantity is added up from
    // the rows.
    etichetta(page, 302, 602, u"Tot.imponibile"_s, false);
    etichetta(page, 302, 622, u"Tot.imposta"_s, false);
    etichetta(page, 302, 610, c.totimp.format(u"###,##0.00"), true);
    etichetta(page, 302, 632, c.totiva.format(u"###,##0.00"), true);
    etichetta(page, 372, 602, u"TOTALE"_s, false);
    etichetta(page, 372, 612, c.totale.format(u"###,##0.00"), true);
}

QString costoFinale(Currency costo)
{
    QString s = costo.rounded(2).toPlainText();
    // Zeros are cut only behind a decimal point, otherwise "100" would shrink to "1". So 12.50
    // becomes "12,5" and 12.00 loses its point too, giving "12".
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s.replace(u'.', u',');
}

QList<RigaStampa> righeStampaNota(Database& db, const RifOrdine& rif)
{
    Query q = run(db,
                  u"SELECT * FROM ordini WHERE codutente = :codutente AND bnumer = :numero AND bannoc = :anno "
                  "ORDER BY bannoc, bnumer, bns"_s,
                  {{u"codutente"_s, rif.codutente}, {u"anno"_s, rif.anno}, {u"numero"_s, rif.numero}});
    // The note's discounts are read as Currency, as `righeNota` does for the window.
    return leggi(q, true);
}

QList<RigaStampa> righeStampaCarico(Database& db, const Purchasing::Carichi::Carico& c, bool perDescrizione)
{
    // `bns` settles ties, so lines with the same description keep a fixed order.
    Query q = run(db,
                  u"SELECT * FROM ordinif WHERE codutente = :codutente AND bnumer = :numero AND bannoc = :anno "_s +
                      (perDescrizione ? u"ORDER BY descrizione, bns"_s : u"ORDER BY bannoc, bnumer, bns"_s),
                  {{u"codutente"_s, c.codutente}, {u"anno"_s, c.anno}, {u"numero"_s, c.numero}});
    return leggi(q, false);
}

void stampaNota(Page& page, const StampaNota& s, const QList<RigaStampa>& righe)
{
    const Documento& d = documentoNota();
    // `y0` is not given, so the header's second band is placed from the pen.
    const IntestazioneStampa t{s.oggi, s.numbolw, s.datbolw, s.des_utente, s.des_distributore,
                    {s.capw + u"  "_s + s.indirw + u"  "_s + s.cittaw},
                    {{u"Data Consegna : "_s, s.datacow}, {u"Rif.Ordine Nr.: "_s, s.numerw},
                     {u"Data Ordine   : "_s, s.dataw}}};
    page.setScale(450, 650);
    auto [y, nuova] = righeStampate(page, d, t, righe);
    // The pen is 2 below the last row's top and a row is 10 high, so 8 more reaches its foot: a
    // row at 500 reads back 502 and the frame starts at 510.
    double yf = std::round(y + 8);
    // Rows past the frame's foot: the totals go on a page of their own.
    if (!nuova && yf > 550) {
        page.newPage();
        testap(page, d, t);
        yf = std::round(page.currentY() + 8);
    }
    page.setFontSize(10);
    page.setBold(true);
    page.box(10, yf, 430, 550);
    // The taxable total is added up from the printed rows, skipping null amounts, while the
    // quantity is the window's own text.
    Currency somma;
    for (const RigaStampa& r : righe)
        if (r.totale.isValid() && !r.totale.isNull()) somma += r.totale.value<Currency>();
    casella(page, 10, 70, 550, u"TOTALI"_s, QString());
    casella(page, 70, 140, 550, u"Quantità ="_s, s.qcow);
    casella(page, 140, 240, 550, u"Imponibile ="_s, somma.format(u"###,##0.00"));
    casella(page, 240, 340, 550, QString(), QString());
    casella(page, 340, 430, 550, QString(), QString());
}

void stampaCarico(Page& page, const StampaCarico& s, const QList<RigaStampa>& righe)
{
    const Documento& d = documentoCarico();
    const IntestazioneStampa t{s.oggi, s.numerw, s.dataw, s.des_utente, s.des_distributore,
                    {s.indirw, s.capw + u"  "_s + s.cittaw + u"  "_s + s.Provw},
                    {{u"Fattura For. : "_s, s.fatforw}, {u"Data Fattura: "_s, s.datfatw}}};
    page.setScale(450, 650);
    auto [y, nuova] = righeStampate(page, d, t, righe);
    // A last row read back at 544 has its foot at 552, past the totals' top at 550, so they move
    // to a new page. When the row loop has just opened one, that page is used.
    if (!nuova && y + 8 > 550) {
        page.newPage();
        testap(page, d, t);
    }
    page.setFontSize(10);
    page.setBold(true);
    // Ordered totals in the first row, delivered ones in the second; the texts come from the
    // editor's boxes and nothing is recalculated from the lines.
    const std::pair<QString, QString> righeTotali[2][4] = {
        {{u"Quantità ="_s, s.totcow}, {u"Imponibile ="_s, s.Txttot}, {u"Imposta ="_s, s.totivaw}, {u" Totale ="_s, s.totalew}},
        {{u"Quantità ="_s, s.qcow}, {u"Imponibile ="_s, s.icow}, {u"Imposta ="_s, s.scow}, {u" Totale ="_s, s.tcow}}};
    const double bordi[] = {70, 140, 240, 340, 430};
    for (int r = 0; r < 2; ++r) {
        // The two bands stand at 550 and 570, each 20 high like the boxes of `casella`, so they
        // touch without overlapping.
        const double y0 = 550 + 20 * r;
        casella(page, 10, 70, y0, r == 0 ? u"Ordinato"_s : u"Consegnato"_s, QString());
        for (int i = 0; i < 4; ++i) casella(page, bordi[i], bordi[i + 1], y0, righeTotali[r][i].first, righeTotali[r][i].second);
    }
}

} // namespace Purchasing::Ordini
