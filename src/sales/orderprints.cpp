/*
 * Draws the customer order documents on a Page: the quote, the production sheet and the order
 * list. The quote and the production sheet each run one query, set orientation and scale, and pass
 * its rows one by one to a class that holds the drawing position and the running quantity. Their
 * header must be drawn first, because it sets the position from which the rows step down, and it
 * is drawn again at each page change; the totals row comes last. The order list has no such class:
 * its rows are turned into texts and handed to printBoxedList.
 */
#include "sales/orderprints.h"

#include "common/castelletto.h"
#include "db/query.h"
#include "print/page.h"

#include <optional>
#include <span>

using namespace Qt::StringLiterals;

namespace Sales::OrdiniClienti {

namespace {

const QString kTimes = u"times new roman"_s;

// The names u, a and n must match the placeholders :u, :a and :n of both queries in the file.
QVariantMap keyValues(const OrderKey& k)
{
    return {{u"u"_s, k.codutente}, {u"a"_s, k.anno}, {u"n"_s, k.numero}};
}

// Keeps an empty field apart from a zero: a null leaves its cell blank and leaves the line's
// amount uncomputed, while a stored 0 is printed and multiplied like any other number.
std::optional<Currency> importoDi(const Query& q, const QString& field)
{
    if (q.isNull(field)) return std::nullopt;
    return q.currency(field);
}

// The ordered copies of a line; none when the field holds no value.
std::optional<Currency> colliDi(const Query& q)
{
    std::optional<Currency> c;
    if (!q.isNull(u"colli"_s)) c = Currency::fromWhole(q.integer(u"colli"_s));
    return c;
}

QString semplice(const std::optional<Currency>& c)
{
    return c ? numeroSemplice(*c) : QString();
}

QString conSchema(const std::optional<Currency>& c, QStringView pattern)
{
    return c ? c->format(pattern) : QString();
}

// A panel box through a pattern: its text read as an Italian number; an
// empty box prints nothing, a text that is no number prints as it is.
QString box(const QString& text, QStringView pattern)
{
    if (text.trimmed().isEmpty()) return QString();
    const std::optional<Currency> c = Currency::parse(text.trimmed());
    return c ? c->format(pattern) : text;
}

// Gives exactly 25 characters whatever the length of the name: it is first padded or cut to 30,
// then its left 25 are kept. A name of 12 characters ends with 13 blanks.
QString azienda(const QString& des_utente)
{
    return des_utente.leftJustified(30, u' ', true).left(25);
}

// The boxed cells of a row: each drawn, its text 2 right of and 2 below its
// top-left corner, continuing the line, and ending inside the cell: a
// description cut at its edge, any other text whole (smaller when long).
struct Cursore {
    Page& p;
    // The left, right, top and bottom of the cell being drawn. The two y values hold for a whole
    // row, so they must be set, by a header or by nuovaRiga, before any cell of that row is drawn.
    int stampa_x = 0, stampa_x2 = 0, stampa_y = 0, stampa_y2 = 0;

    void cella(int x1, int x2, const QString& text, bool taglia = false)
    {
        stampa_x = x1;
        stampa_x2 = x2;
        p.box(stampa_x, stampa_y, stampa_x2, stampa_y2);
        // Comes after the box, so a cell without text still gets its frame and the row keeps its
        // grid.
        if (text.isEmpty()) return;
        if (taglia) p.printCut(stampa_x + 2, stampa_y + 2, stampa_x2 - 1, text);
        else p.printWhole(stampa_x + 2, stampa_y + 2, stampa_x2 - 1, text);
    }
    // A row of cells between the edges given, one text each; the cell
    // `descrizione` is cut.
    void celle(std::span<const int> bordi, std::span<const QString> testi, int descrizione = -1)
    {
        // N edges make N - 1 cells, and the shorter of the two lists ends the loop. Writing i + 1
        // < size, not i < size - 1, keeps an empty list of edges from wrapping round to a huge
        // unsigned limit. The default descrizione of -1 matches no index, so no cell is cut.
        for (size_t i = 0; i + 1 < bordi.size() && i < testi.size(); ++i)
            cella(bordi[i], bordi[i + 1], testi[i], int(i) == descrizione);
    }
    // A value that ends inside the cell from x1 to x2.
    void valore(double x, int x2, const QString& text)
    {
        if (!text.isEmpty()) p.printWhole(x, stampa_y + 2, x2 - 2, text);
    }
    // The next row of 20 units, right below the last.
    void nuovaRiga()
    {
        // Steps from the top of the row before, not from its bottom. After a column heading 15
        // units high with its top at 100, the first row goes from 120 to 140, 5 units below the
        // heading's bottom at 115.
        stampa_y += 20;
        stampa_y2 = stampa_y + 20;
    }
    void scrivi(double x, double y, const QString& text)
    {
        if (text.isEmpty()) return;
        p.moveTo(x, y);
        p.print(text);
    }
};

// The first header box: date, time and page number, in the face the
// printer carries when the header starts.
void dataOra(Page& p, const QDateTime& adesso, double xOra, const QString& pagina)
{
    p.setFontSize(10);
    p.setBold(false);
    p.moveTo(15, 30);
    p.print(listDate(adesso.date()));
    p.moveTo(xOra, 30);
    // The page text follows the time directly, so it must bring its own blank. numeroSemplice
    // supplies one for a positive number: page 2 at 09:05 prints as "09:05 2" on the quote, and
    // the production sheet puts three more blanks before it.
    p.print(adesso.time().toString(u"hh:mm"_s) + pagina);
}

// --- Quote ------------------------------------------------------------------------

const int kBordiPre[] = {10, 50, 120, 250, 270, 310, 340, 380, 430};

// Draws the quote in eight columns between the nine edges of kBordiPre. Call testa_pre once, riga
// for each line, then totali; riga calls testa_pre by itself on each further page. The page and
// the header data are held by reference and must outlive the object.
class Preventivo {
public:
    Preventivo(Page& page, const TestaStampa& t) : p_(page), c_{page}, t_(t) {}

    void testa_pre()
    {
        // The count is per page. Without this reset it would go on from 27 and the equality test
        // in riga would never be met again, so no third page would start.
        righe_pagina = 0;
        // Header frames are drawn with a pen of 3; the end of the method sets it back to 1 and
        // turns bold off for the rows that follow.
        p_.setPenWidth(3);
        p_.box(10, 25, 100, 45);
        dataOra(p_, t_.adesso, 60, numeroSemplice(Currency::fromWhole(p_.pageNumber())));
        p_.setFontName(kTimes);
        p_.setFontSize(14);
        p_.setBold(true);
        p_.box(100, 25, 300, 45);
        p_.printWhole(105, 30, 298, u"PREVENTIVO Nr.  "_s + u" "_s + t_.numerw + u"  Del  "_s + t_.dataw);
        p_.setFontSize(10);
        p_.box(300, 25, 430, 45);
        p_.moveTo(305, 30);
        p_.printLine(azienda(t_.des_utente));

        // The customer box hangs from the position reached after the company line, not from a
        // fixed y, so everything below it, rows included, moves along if that line changes height.
        const int y0 = wholeUnits(p_.currentY());
        p_.box(10, y0 + 5, 300, y0 + 45);
        // Each line whole inside its box (smaller when long).
        p_.printWhole(15, y0 + 10, 298, u"Cliente      : "_s + t_.des_cliente.leftJustified(45));
        p_.printWhole(15, y0 + 20, 298,
                      u"sede Consegna: "_s + t_.desedew + QString(20, u' ') + u"Tel. "_s + t_.telefonow);
        p_.printWhole(15, y0 + 30, 298, u"Indirizzo    : "_s + t_.indsedw + u"  "_s + t_.locsedw);
        p_.box(300, y0 + 5, 430, y0 + 45);
        c_.scrivi(305, y0 + 10, u"Note"_s);

        // Sets the column heading row by hand, 15 units high and flush with the customer box;
        // stampa_y is then the starting point for the nuovaRiga of the first line.
        c_.stampa_y = y0 + 45;
        c_.stampa_y2 = y0 + 60;
        const QString heads[] = {u"Codice"_s,   u" Barcode "_s, u" Descrizione"_s, u" UM"_s,
                                 u" Quantità"_s, u"colli"_s,     u"Prezzo V."_s,     u"Importo"_s};
        c_.celle(kBordiPre, heads);
        p_.setBold(false);
        p_.setPenWidth(1);
    }

    void riga(const Query& q)
    {
        c_.nuovaRiga();
        const std::optional<Currency> ordine = colliDi(q);
        // Two quantities are in play. The field colli goes under the title "Quantità" and into the
        // total, while the field quantita goes under the title "colli" and is the one multiplied
        // by the price: 3 at 12.50 gives 37.50.
        const std::optional<Currency> evasa = importoDi(q, u"quantita"_s);
        const std::optional<Currency> prezzo = importoDi(q, u"prezzo"_s);
        std::optional<Currency> importo;
        // The copies at the price, no discount, to the cent as the line rule takes them.
        if (evasa && prezzo) importo = CastellettoIva::alCentesimo(*evasa * *prezzo);
        const QString cells[] = {q.text(u"articoli"_s),    q.text(u"eanrig"_s),
                                 q.text(u"descrizione"_s), q.text(u"unitam"_s),
                                 semplice(ordine),         semplice(evasa),
                                 conSchema(prezzo, u"##,##0.000"), conSchema(importo, u"##,##0.00")};
        c_.celle(kBordiPre, cells, 2);
        // A line without colli counts as zero, and the sum runs on across pages, since testa_pre
        // does not touch it.
        quantita_riga += ordine.value_or(Currency());
        // The page changes as soon as row 27 is drawn, without looking whether another line
        // follows. An order of exactly 27 lines therefore has its totals on page 2, right under a
        // second header.
        if (++righe_pagina == 27) {
            p_.newPage();
            testa_pre();
        }
    }

    // Needs no page check of its own: row 27 has already opened a new page, so at most 26 rows
    // stand above the two rows of totals.
    void totali(const PannelloPreventivo& pan)
    {
        p_.setFontName(kTimes);
        p_.setFontSize(10);
        p_.setBold(true);
        // The label starts at the cell's left edge plus 2 and the value at x1 + dx, so dx must
        // leave room for the label and stay below the cell's width.
        struct Cella { int x1, x2; QString label, value; int dx; };
        // Each call first moves down one row, then draws its cells. For the cell from 40 to 140
        // with dx 50, the value starts at 90 and must end by 138.
        const auto fila = [&](std::initializer_list<Cella> cells) {
            c_.nuovaRiga();
            for (const Cella& k : cells) {
                c_.cella(k.x1, k.x2, k.label);
                c_.valore(k.x1 + k.dx, k.x2, k.value);
            }
        };
        fila({{10, 40, u" Totali "_s, {}, 50},
              {40, 140, u"Quantità ="_s, quantita_riga.format(u"#,###,##0.00"), 50},
              {140, 240, u"Colli ="_s, box(pan.totcolw, u"###,##0.00"), 50},
              {240, 430, u"Firma per accettazione"_s, {}, 50}});
        // The "Iva" cell is only 50 wide, hence its dx of 30: the value runs from 320 to 338. A dx
        // of 50 would start it on the right edge, at 340.
        fila({{40, 120, u"Imponibile ="_s, box(pan.totimpw, u"#,###,##0.00"), 50},
              {120, 200, u"Sconto ="_s, box(pan.totscw, u"###,##0.00"), 50},
              {200, 290, u"Imp.netto= "_s, box(pan.impnew, u"###,##0.00"), 50},
              {290, 340, u"Iva = "_s, box(pan.totivaw, u"###,##0.00"), 30},
              {340, 430, u"TOTALE = "_s, box(pan.totalew, u"###,##0.00"), 50}});
    }

private:
    Page& p_;
    Cursore c_;
    const TestaStampa& t_;
    int righe_pagina = 0;
    Currency quantita_riga;
};

// --- Order sheet ------------------------------------------------------------------

const int kBordiOrd[] = {10, 70, 270, 330, 370, 420, 470, 500, 540, 590, 640};

// Draws the production sheet in ten columns between the eleven edges of kBordiOrd. It follows the
// same order of calls as Preventivo, but changes page by position instead of by number of rows.
// The name riga has two uses: the public one draws an order line, the private one a text of the
// header.
class FoglioOrdine {
public:
    FoglioOrdine(Page& page, const TestaStampa& t) : p_(page), c_{page}, t_(t) {}

    void testap()
    {
        p_.setPenWidth(3);
        p_.moveTo(10, 20);
        c_.stampa_y = 20;
        p_.box(10, 25, 150, 45);
        dataOra(p_, t_.adesso, 80, u"   "_s + numeroSemplice(Currency::fromWhole(p_.pageNumber())));
        p_.setFontName(kTimes);
        p_.box(150, 25, 480, 45);
        p_.setFontSize(14);
        p_.setBold(true);
        p_.moveTo(200, 30);
        p_.print(u" ORDINE Nr.  "_s + u" "_s + t_.numerw + u"  Del  "_s + t_.dataw);
        p_.box(480, 25, 640, 45);
        p_.setFontSize(10);
        p_.moveTo(485, 30);
        p_.printLine(azienda(t_.des_utente));

        const int y = wholeUnits(p_.currentY()) + 5;
        c_.stampa_y = y;
        c_.stampa_y2 = y + 40;
        p_.setFontName(kTimes);
        p_.setFontSize(10);
        p_.setBold(true);
        p_.box(10, y, 400, y + 40);
        // Each line whole inside its box (smaller when long).
        riga(15, y + 5, u"Cliente      : "_s + t_.des_cliente.leftJustified(45));
        riga(15, y + 15, u"sede Consegna: "_s + t_.desedew + QString(20, u' ') + u"Tel. "_s + t_.telefonow);
        riga(15, y + 25, u"Indirizzo    : "_s + t_.indsedw + u"  "_s + t_.locsedw);
        p_.box(400, y, 640, y + 40);
        // This box ends at 640, so the limit is given here; the default of 398 belongs to the
        // customer box, which ends at 400.
        riga(405, y + 5, u"Operatore"_s, 638);

        p_.setBold(false);
        p_.setFontSize(10);
        // The column headings start where the customer box ends and are 15 units high, as on the
        // quote.
        c_.stampa_y = c_.stampa_y2;
        c_.stampa_y2 = c_.stampa_y + 15;
        p_.setBold(true);
        const QString heads[] = {u"Codice"_s,    u" Descrizione"_s, u"Formato"_s, u"Q. Ord."_s,     u"Copertina"_s,
                                 u"Testo"_s,     u"Stampa"_s,       u"Allegato"_s, u"Oper.Stampa"_s, u"Finitura"_s};
        c_.celle(kBordiOrd, heads);
        p_.setBold(false);
        p_.setPenWidth(1);
    }

    void riga(const Query& q)
    {
        c_.nuovaRiga();
        const std::optional<Currency> colli = colliDi(q);
        // The texts must keep the order of kBordiOrd and of the headings. The last two columns
        // have no field behind them and print as empty frames.
        const QString cells[] = {q.text(u"articoli"_s), q.text(u"descrizione"_s), q.text(u"formato"_s),
                                 semplice(colli),        q.text(u"cartaco"_s),     q.text(u"cartate"_s),
                                 q.text(u"fcol"_s),      q.text(u"fdvd"_s),        QString(),
                                 QString()};
        c_.celle(kBordiOrd, cells, 1);
        totale += colli.value_or(Currency());
        // Tested after the row is drawn, so the row that reaches the foot stays on its page and
        // the next one goes under a new header. When it is the last line, the totals alone follow
        // on the new page.
        if (p_.currentY() >= kFondoFoglio) {
            p_.newPage();
            testap();
        }
    }

    void totali()
    {
        // Starts from the page's current position plus 5, not from the last row's top, so it also
        // works straight after a header when the order has no open line.
        c_.stampa_y = wholeUnits(p_.currentY());
        p_.setFontSize(10);
        p_.setBold(true);
        c_.stampa_y += 5;
        c_.stampa_y2 = c_.stampa_y + 20;
        c_.cella(10, 40, u" Totali "_s);
        c_.cella(40, 140, u"Quantità ="_s);
        c_.valore(90, 140, totale.format(u"#,###,##0.00"));
        c_.cella(140, 240, QString());
        c_.cella(240, 440, QString());
        c_.stampa_x = 440;
        c_.stampa_x2 = 640;
        p_.box(440, c_.stampa_y, 640, c_.stampa_y2);
        p_.moveTo(442, c_.stampa_y + 2);
        p_.printLine(u"Controllo "_s);
    }

private:
    // A header text that ends its line, whole inside its box (to `right`).
    void riga(double x, double y, const QString& text, double right = 398)
    {
        p_.printWhole(x, y, right, text);
        // Ends the line that printWhole leaves open, so that the page's current position moves on.
        p_.printLine();
    }

    Page& p_;
    Cursore c_;
    const TestaStampa& t_;
    Currency totale;
};

} // namespace

QString numeroSemplice(Currency value)
{
    const QString s = value.toPlainText().replace(u'.', u',');
    return s.startsWith(u'-') ? s : u" "_s + s;
}

void stampa_pre(Page& page, Database& db, const OrderKey& key, const TestaStampa& t, const PannelloPreventivo& p)
{
    // Preventivo::riga reads its fields by name, so a column added there must be added to this
    // SELECT too. Unlike the production sheet, it takes the lines whatever their bflag2.
    Query q = run(db,
                  u"SELECT articoli, eanrig, descrizione, unitam, colli, quantita, prezzo FROM movimenti "
                  "WHERE codute = :u AND bannoc = :a AND bnumer = :n ORDER BY bannoc, bnumer, bns"_s,
                  keyValues(key));
    // Orientation and scale must be set before the header, because every coordinate in Preventivo
    // is in units of a page 450 wide and 650 high.
    page.setOrientation(Page::Orientation::Portrait);
    page.setScale(450, 650);
    Preventivo pre(page, t);
    pre.testa_pre();
    bool righe = false;
    while (q.next()) {
        righe = true;
        pre.riga(q);
    }
    if (righe) pre.totali(p);
}

void stampaOrdine(Page& page, Database& db, const OrderKey& key, const TestaStampa& t)
{
    Query q = run(db,
                  u"SELECT articoli, descrizione, formato, colli, cartaco, cartate, fcol, fdvd FROM movimenti "
                  "WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bflag2 = 'O' "
                  "ORDER BY bannoc, bnumer, bns"_s,
                  keyValues(key));
    page.setOrientation(Page::Orientation::Landscape);
    page.setScale(650, 450);
    FoglioOrdine foglio(page, t);
    foglio.testap();
    while (q.next()) foglio.riga(q);
    // Runs even when no line was read: the sheet then shows its header and a total of zero.
    foglio.totali();
}

void stampaElencoOrdini(Page& page, ListHeading heading, const QList<RigaOrdine>& rows,
                        const QHash<qint32, qint64>& colli, const QString& timpw, const QString& totaw)
{
    // The nine edges make eight columns, so there are eight titles here and each line built below
    // must hold eight texts in the same order.
    BoxedList list{u"  ELENCO ORDINI "_s, 450, 650, 50, 300, 445,
                   {2, 40, 80, 190, 290, 330, 370, 410, 445},
                   {u"Numero"_s, u" Data "_s, u" Cliente  "_s, u"  Sede   "_s, u" Nr.Colli"_s, u" Stato "_s, QString(),
                    u"  Tipo "_s}};
    list.emptyPageTotals = 10;
    list.dateInPrinterFace = true;
    // A period with no upper bound prints the day 0 of the dates after "Al".
    if (heading.data_dal.isValid() && !heading.data_al.isValid()) heading.data_al = QDate(1899, 12, 30);
    QList<QStringList> lines;
    lines.reserve(rows.size());
    // A missing name or site stays an empty text and is not padded to a run of blanks. An order
    // with no entry in colli prints 0, the default that QHash::value gives.
    for (const RigaOrdine& r : rows)
        lines.append({numeroSemplice(Currency::fromWhole(r.numero)), listDate(r.data),
                      r.ragsoc.isEmpty() ? QString() : r.ragsoc.leftJustified(30, u' ', true), r.sede.isEmpty() ? QString() : r.sede.leftJustified(25, u' ', true),
                      numeroSemplice(Currency::fromWhole(colli.value(r.numero))), r.stato, QString(), r.stato});
    page.setOrientation(Page::Orientation::Portrait);
    printBoxedList(page, list, heading, lines,
                   {{2, 70, u" Totali "_s, 4, {}, 0},
                    {70, 140, {}, 0, {}, 0},
                    {140, 240, u"Totale Colli ="_s, 142, timpw, 190},
                    {240, 340, {}, 0, {}, 0},
                    {340, 445, u"Tot. Ordini ="_s, 342, totaw, 400}});
}

} // namespace Sales::OrdiniClienti
