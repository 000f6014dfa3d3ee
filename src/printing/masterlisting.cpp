/*
 * Draws the master-table listings, the customer listing and two kinds of labels on a Page, from
 * frame descriptions and rows held as field maps. A listing runs in a fixed order: scale, header,
 * then `printRows`, which calls the header again after a page break. Header and rows share one
 * Cursor: the heading band leaves its top in `y`, and the rows step down from there. Rows must
 * first pass through `addPayment` where a frame prints "pagamento", which is looked up rather than
 * read with the row. The drawing functions here don't end the document; that is left to the
 * caller.
 */
#include "printing/masterlisting.h"

#include "core/outsidefields.h"
#include "db/query.h"
#include "db/schema.h"
#include "print/page.h"

#include <QHash>
#include <QRegularExpression>
#include <array>
#include <functional>

using namespace Qt::StringLiterals;

namespace Printing {

namespace {

// Shorthand for a text body; separator and font keep the defaults of ListingText.
ListingText t(const QStringList& fields, int cut = 0, bool bold = false)
{
    return ListingText{fields, cut, bold, false};
}
ListingText n(const QString& field)
{
    return ListingText{{field}, 0, false, true};
}

// The payment listings share their heading row word for word.
QList<ListingColumn> pagamentiColumns(const QList<ListingText>& bodies)
{
    // The widths add up to 400, so from the left edge at 10 the grid ends at 410 of the 450 units
    // across.
    const QList<double> widths{110, 20, 20, 20, 20, 20, 20, 20, 20, 130};
    const QStringList heads{u"Descrizione"_s, u"Rate"_s, u" GG1"_s, u" GG2"_s, u" GG3"_s,
                            u" GG4"_s,        u" GG5"_s, u" GG6"_s, u" FM"_s,  u" Note"_s};
    QList<ListingColumn> out;
    // `value(i)` gives an empty text when `bodies` is shorter than the ten columns, and an empty
    // text prints nothing.
    for (int i = 0; i < widths.size(); ++i) out << ListingColumn{widths[i], heads[i], {}, bodies.value(i), {}};
    return out;
}

QList<ListingFrame> makeFrames()
{
    QList<ListingFrame> out;
    ListingFrame d;
    d.name = u"prt01"_s;
    d.caption = u"Stampa Distributori"_s;
    d.label1 = u"Stampa Dati Distributori"_s;
    d.label5 = u"Stampa dati Distributori in ordine"_s;
    d.label2 = u"alfabetico."_s;
    d.sql = u"SELECT * FROM distributori ORDER BY dscdistrib"_s;
    d.title = u"STAMPA DATI distributori"_s;
    d.rowLimit = 27;
    d.twoLines = true;
    d.faceAfterDate = true;
    // The widths add up to 420, so the grid runs from 10 to 430. The body "= " is a literal blank,
    // not a field, and "pagamento" is put into the row by `addPayment`.
    d.columns = {
        {90, u"Ragione sociale"_s, u"Partita Iva"_s, t({u"dscdistrib"_s}, 23, true), t({u"piva"_s})},
        {100, u"Indirizzo"_s, u" Cap Città  Pr."_s, t({u"indirizzo"_s}, 25),
         t({u"cap"_s, u"citta"_s, u"provincia"_s})},
        {50, u" 1° Telefono"_s, u" 2° Telefono"_s, t({u"telefono1"_s}), t({u"telefono2"_s})},
        {50, u" Fax"_s, u" "_s, t({u"fax"_s}), t({u"= "_s})},
        {60, u"Banca"_s, u"Tipo Pagamento"_s, t({u"banca"_s}), t({u"pagamento"_s}, 15)},
        {70, u"C/C Banca"_s, u"ABI  CAB"_s, t({u"cc"_s}), t({u"abi"_s, u"cab"_s})},
    };
    out << d;

    ListingFrame p;
    p.name = u"prt03"_s;
    p.caption = u"Stampe"_s;
    p.label1 = u"Stampa Dati Pagamenti"_s;
    p.label5 = u"Stampa Pagamenti"_s;
    p.label2 = u"in ordine alfabetico."_s;
    p.sql = u"SELECT * FROM tabsca ORDER BY tdsc"_s;
    p.title = u"STAMPA DATI PAGAMENTI"_s;
    p.columns = pagamentiColumns({t({u"tdsc"_s}), n(u"tnrate"_s), n(u"tprima"_s), n(u"tseconda"_s), n(u"tterza"_s),
                                  n(u"tquarta"_s), n(u"tquinta"_s), n(u"tsesta"_s), t({u"finemese"_s}),
                                  t({u"note"_s})});
    out << p;

    // Starts as a copy of the frame above and keeps its caption, `label2` and row limit; a change
    // to those above reaches this one too.
    ListingFrame m = p;
    m.name = u"prt04"_s;
    m.label1 = u"Stampa Dati Modalità Pagamenti"_s;
    m.label5 = u"Stampa Modalità Pagamenti"_s;
    m.sql = u"SELECT * FROM pagamenti ORDER BY dscpagamento"_s;
    m.title = u"STAMPA DATI MODALITA PAGAMENTI"_s;
    // Six boxes stay empty on every row.
    m.columns = pagamentiColumns({t({u"dscpagamento"_s}), n(u"numrate"_s), n(u"incgiorni"_s), {}, {}, {}, {}, {}, {},
                                  t({u"note"_s})});
    out << m;
    return out;
}

// Null gives an empty text, not a zero. A whole 30 gives " 30"; the text "12.5" fails the
// whole-number conversion and gives " 12,5".
QString general(const QVariant& v)
{
    if (v.isNull()) return QString();
    bool whole = false;
    const qlonglong i = v.toLongLong(&whole);
    if (whole) return u" "_s + QString::number(i);
    QString s = QString::number(v.toDouble(), 'g', 15);
    return u" "_s + s.replace(u'.', u',');
}

// The frame's own print cursor.
struct Cursor {
    // `x` and `x2` are the left and right edges of the current column, `y` and `y2` the top and
    // bottom of the current row.
    double x = 0, x2 = 0, y = 0, y2 = 0;
    int righe_pagina = 0;
};

void startRow(Cursor& c, const ListingFrame& f)
{
    c.x = 10;
    c.x2 = 10 + f.columns.value(0).width;
}

// Call it with the index of the column just drawn: its right edge becomes the next left edge. In
// "prt01" column 0 spans 10 to 100, so column 1 spans 100 to 200. Past the last column the width
// is 0, and `startRow` must come before the next pass.
void nextColumn(Cursor& c, const ListingFrame& f, int i)
{
    c.x = c.x2;
    c.x2 = c.x + (i + 1 < f.columns.size() ? f.columns[i + 1].width : 0);
}

void headingRow(Page& page, const ListingFrame& f, Cursor& c, int top);

// Leaves the page in "courier new", size 8, not bold, which the rows rely on, and `c.y` at the top
// of the heading band.
void testap(Page& page, const ListingFrame& f, Cursor& c, QDate oggi)
{
    page.moveTo(10, 20);
    if (!f.faceAfterDate) page.setFontName(u"courier new"_s);
    page.setFontSize(10);
    page.setBold(false);
    page.print(dateItem(oggi));
    page.setFontName(u"courier new"_s);
    page.setFontSize(14);
    page.setBold(true);
    page.printLine(QString(15, u' ') + f.title);
    page.setFontSize(10);
    page.setBold(false);
    page.printLine();
    page.setCurrentX(10);
    page.setFontSize(8);
    headingRow(page, f, c, wholeUnits(page.currentY()) + 5);
}

// "pagamento": the payment terms' description, or "**********" for an
// absent or unknown code. The terms are read once per print.
void addPayment(Database& db, QList<QVariantMap>& rows)
{
    QHash<qint32, QString> terms;
    Query s = run(db, u"SELECT tcod, tdsc FROM tabsca"_s);
    while (s.next()) terms.insert(qint32(s.integer(u"tcod"_s)), s.text(u"tdsc"_s));
    for (QVariantMap& r : rows) {
        const QVariant code = r.value(u"codpagamento"_s);
        // A null code converts to 0, so it is sent straight to "not found"; otherwise it would
        // pick up the terms stored under code 0, if there were any.
        const auto it = code.isNull() ? terms.cend() : terms.constFind(qint32(code.toLongLong()));
        r.insert(u"pagamento"_s, it == terms.cend() ? u"**********"_s : it.value());
    }
}

// Expects the page in the body font, size 8, not bold, and puts it back that way, so one cell's
// bold or font doesn't spill into the next.
void printText(Page& page, const ListingFrame& f, const ListingText& b, const QVariantMap& row)
{
    if (b.bold) page.setBold(true);
    if (!b.font.isEmpty()) {
        page.setFontName(b.font);
        page.setFontSize(b.size);
    }
    page.print(listingText(b, row));
    if (b.bold) page.setBold(false);
    if (!b.font.isEmpty()) {
        page.setFontName(f.bodyFont);
        page.setFontSize(8);
    }
}

// The rows under the header `testap` printed, a break after the frame's limit
// with no look-ahead: a full last page is followed by a page with the header alone.
void printRows(Page& page, const ListingFrame& f, Cursor& c, const QList<QVariantMap>& rows,
               const std::function<void()>& testap)
{
    for (const QVariantMap& row : rows) {
        ++c.righe_pagina;
        // `c.y` still holds the heading's top, so one step of 20 lands just under the band: a
        // heading at 70 puts the first rows at 90 and 110.
        c.y += 20;
        c.y2 = c.y + 20;
        startRow(c, f);
        for (int i = 0; i < f.columns.size(); ++i) {
            page.box(c.x, c.y, c.x2, c.y2);
            page.moveTo(c.x + 2, c.y + 2);
            printText(page, f, f.columns[i].body1, row);
            nextColumn(c, f, i);
        }
        // The box drawn in the first pass is 20 high and already holds both lines, at 2 and 12
        // below its top; this pass adds texts alone, starting again from the first column.
        if (f.twoLines) {
            startRow(c, f);
            for (int i = 0; i < f.columns.size(); ++i) {
                page.moveTo(c.x + 2, c.y + 12);
                printText(page, f, f.columns[i].body2, row);
                nextColumn(c, f, i);
            }
        }
        if (c.righe_pagina >= f.rowLimit) {
            page.newPage();
            // The header sets `c.y` anew through the shared cursor; without it the rows would go
            // on from the bottom of the previous page.
            testap();
            c.righe_pagina = 0;
        }
    }
}

// This frame is not in the list `listingFrame` searches and has no `sql`: it is reached through
// `clientiFrame`, and its rows come from `clientiRows`.
ListingFrame makeClienti()
{
    ListingFrame c;
    c.name = u"prt06"_s;
    c.title = u"STAMPA DATI CLIENTI"_s;
    c.rowLimit = 27;
    c.twoLines = true;
    c.bodyFont = u"times new roman"_s;
    ListingText piva = t({u"piva"_s, u"codcliente"_s});
    piva.separator = u"   "_s;
    ListingText pagamento = t({u"pagamento"_s}, 30);
    pagamento.font = u"TERMINAL"_s;
    pagamento.size = 5;
    ListingText abicab = t({u"abi"_s, u"cab"_s});
    abicab.font = u"TERMINAL"_s;
    abicab.size = 5;
    c.columns = {
        {90, u"Ragione sociale"_s, u"Partita Iva   Codice"_s, t({u"dsccliente"_s}, 23, true), piva},
        {100, u"Indirizzo"_s, u" Cap Città  Pr."_s, t({u"indirizzo"_s}), t({u"cap"_s, u"citta"_s, u"provincia"_s})},
        {50, u" 1° Telefono"_s, u" 2° Telefono"_s, t({u"telefono1"_s}), t({u"telefono2"_s})},
        {50, u" Fax"_s, QString(), t({u"fax"_s}), t({u"= "_s})},
        {60, u"Banca"_s, u"Tipo Pagamento"_s, t({u"banca"_s}), pagamento},
        {70, u"C/C Banca"_s, u"ABI  CAB"_s, t({u"cc"_s}), abicab},
    };
    return c;
}

// The column heads, boxed at line width 3, bold, size 8, at `top`.
void headingRow(Page& page, const ListingFrame& f, Cursor& c, int top)
{
    page.setFontSize(8);
    page.setPenWidth(3);
    startRow(c, f);
    // Stays in the cursor after the heading is drawn, as the point `printRows` counts down from.
    c.y = top;
    c.y2 = top + 20;
    page.setBold(true);
    for (int i = 0; i < f.columns.size(); ++i) {
        page.box(c.x, c.y, c.x2, c.y2);
        page.moveTo(c.x + 2, c.y + 2);
        page.print(f.columns[i].head1);
        nextColumn(c, f, i);
    }
    if (f.twoLines) {
        startRow(c, f);
        for (int i = 0; i < f.columns.size(); ++i) {
            page.moveTo(c.x + 2, c.y + 12);
            page.print(f.columns[i].head2);
            nextColumn(c, f, i);
        }
    }
    page.setBold(false);
    // Back to the thin line for the row boxes; this also ends the width 3 that `testataClienti`
    // sets.
    page.setPenWidth(1);
}

// The three boxes span 10 to 100, 100 to 300 and 300 to 430, the same outer edges as the column
// grid. The agent band repeats them one step lower, and the column heads follow wherever the text
// position ends up.
void testataClienti(Page& page, const ListingFrame& f, Cursor& c, const TestataClienti& t)
{
    page.setPenWidth(3);
    page.moveTo(10, 20);
    page.box(10, 25, 100, 45);
    page.setFontSize(10);
    page.setBold(false);
    page.moveTo(35, 30);
    page.print(dateItem(t.oggi));
    page.setFontName(u"times new roman"_s);
    page.box(100, 25, 300, 45);
    page.setFontSize(14);
    page.setBold(true);
    page.moveTo(125, 30);
    page.print(f.title);
    page.box(300, 25, 430, 45);
    page.setFontSize(10);
    page.moveTo(305, 30);
    page.printLine(t.des_utente.left(25));
    page.printLine();
    page.setBold(false);
    page.setCurrentX(10);
    if (t.agente != 0) {
        const double top = page.currentY();
        page.box(10, top, 100, top + 20);
        page.box(100, top, 300, top + 20);
        page.box(300, top, 430, top + 20);
        page.moveTo(35, top + 5);
        page.print(u"AGENTE:  "_s + QString::number(t.agente));
        page.setBold(true);
        page.moveTo(125, top + 5);
        page.print(t.dscagente);
        page.setBold(false);
        page.moveTo(305, top + 5);
        // Printing a blank line moves the text position down, and the top of the column heads is
        // worked out from it.
        page.printLine(u" "_s);
        page.setCurrentX(10);
    }
    headingRow(page, f, c, wholeUnits(page.currentY() + 10));
}

} // namespace

const ListingFrame& clientiFrame()
{
    // Built on the first call and kept, so the reference stays valid for callers.
    static const ListingFrame frame = makeClienti();
    return frame;
}

QList<QVariantMap> clientiRows(Database& db, OrdineClienti ordine, qint32 agente, StatoClienti stato)
{
    QString sql = u"SELECT * FROM clienti"_s;
    QVariantMap values;
    // `stato` counts only in this branch; for the other orders it is ignored and customers of any
    // status are listed.
    if (ordine == OrdineClienti::Agente) {
        sql += u" WHERE agente = :agente"_s;
        values.insert(u"agente"_s, agente);
        if (stato == StatoClienti::Sospesi) sql += u" AND stato = 'S'"_s;
        if (stato == StatoClienti::Attivi) sql += u" AND stato <> 'S'"_s;
    }
    // By agent, by name and with no order chosen all sort by name.
    sql += ordine == OrdineClienti::Codice ? u" ORDER BY codcliente"_s : u" ORDER BY dsccliente"_s;
    QList<QVariantMap> rows;
    Query q = run(db, sql, values);
    while (q.next()) rows << q.row();
    addPayment(db, rows);
    return rows;
}

void stampaClienti(Page& page, const QList<QVariantMap>& rows, const TestataClienti& testata)
{
    const ListingFrame& f = clientiFrame();
    page.setScale(450, 650);
    Cursor c;
    // Ends by setting the body font and size, as `printText` expects them on the first page and
    // after a break.
    const auto testap = [&] {
        testataClienti(page, f, c, testata);
        page.setFontName(f.bodyFont);
        page.setFontSize(8);
    };
    testap();
    printRows(page, f, c, rows, testap);
}

QList<QVariantMap> etichetteRows(Database& db, const QString& da, const QString& a)
{
    // The same folding goes on the column and on both bounds, so like is compared with like. The
    // comparison is on the whole name: an upper bound "B" leaves out "Bianchi", which sorts after
    // it.
    const QString name = caseless(u"dsccliente"_s);
    QList<QVariantMap> rows;
    Query q = run(db,
                  u"SELECT dsccliente, indirizzo, cap, citta, provincia FROM clienti WHERE "_s + name +
                      u" >= "_s + caseless(u":da"_s) + u" AND "_s + name + u" <= "_s + caseless(u":a"_s) +
                      u" ORDER BY "_s + name,
                  // An empty lower bound is the empty text, never NULL.
                  {{u"da"_s, da.isNull() ? u""_s : da}, {u"a"_s, a.isEmpty() ? u"zz"_s : a}});
    while (q.next()) rows << q.row();
    return rows;
}

namespace {

// One label of a row, its parts cut or filled to their widths.
struct Etichetta {
    QString nome, indirizzo, cap, citta, provincia;
    static Etichetta of(const QVariantMap& r)
    {
        // Cuts, then fills: "Roma" becomes 20 characters with 16 blanks behind it. A field absent
        // from the row gives blanks alone, which is how `blank` makes an empty label from an empty
        // map.
        const auto fit = [&](const char* f, int n) { return r.value(QString::fromLatin1(f)).toString().left(n).leftJustified(n); };
        return {fit("dsccliente", 30), fit("indirizzo", 30), fit("cap", 5), fit("citta", 20), fit("provincia", 2)};
    }
    static Etichetta blank() { return of({}); }
};

void etiche(Page& page, const std::array<Etichetta, 3>& riga, int& righe_pagina)
{
    static constexpr double xs[3] = {15, 165, 310};
    // Where each label's texts end: 5 before the next label (150 across).
    static constexpr double fine[3] = {145, 295, 445};
    // Tops run 30, 140, 250, 360, 470 and 580 for the six rows of a sheet.
    const double top = 30 + 110 * righe_pagina;
    ++righe_pagina;
    page.setFontName(u"times new roman"_s);
    page.setFontSize(12);
    page.setBold(false);
    // Shared by the two lambdas below: `line` moves it from label to label, and `whole` reads it
    // to find the right edge of the label being drawn.
    int i = 0;
    const auto line = [&](double y, const std::function<void(const Etichetta&)>& draw) {
        for (i = 0; i < 3; ++i) {
            page.moveTo(xs[i], y);
            draw(riga[i]);
        }
        // One line end after the three labels, so they share a height and the next line can start
        // from `currentY`.
        page.printLine();
    };
    // Each text whole on its own label (smaller when long).
    const auto whole = [&](const QString& text) { page.printWhole(page.currentX(), page.currentY(), fine[i], text); };
    line(top, [&](const Etichetta&) { page.print(u"Gent.mo/ma"_s); });
    page.setBold(true);
    line(page.currentY() + 2, [&](const Etichetta& e) { whole(e.nome); });
    page.setBold(false);
    line(page.currentY() + 2, [&](const Etichetta& e) { whole(e.indirizzo); });
    line(page.currentY() + 2, [&](const Etichetta& e) {
        page.print(e.cap);
        page.setCurrentX(page.currentX() + 2);
        // The city starts where the postcode ended plus 2, so its room is what is left up to the
        // label's edge.
        whole(e.citta);
    });
    line(page.currentY() + 2, [&](const Etichetta& e) { page.print(e.provincia); });
    // The counter belongs to the caller and goes back to 0 with the new sheet, so the next row
    // starts at 30 again.
    if (righe_pagina == 6) {
        page.newPage();
        righe_pagina = 0;
    }
}

} // namespace

void stampaEtichette(Page& page, const QList<QVariantMap>& rows)
{
    int righe_pagina = 0;
    page.setScale(450, 650);
    std::array<Etichetta, 3> riga{Etichetta::blank(), Etichetta::blank(), Etichetta::blank()};
    int posizione = 0;
    for (const QVariantMap& r : rows) {
        riga[posizione++] = Etichetta::of(r);
        if (posizione == 3) {
            etiche(page, riga, righe_pagina);
            // Emptied after printing, or a short last row would repeat old labels: with four
            // customers the second row holds the fourth and two blanks.
            riga = {Etichetta::blank(), Etichetta::blank(), Etichetta::blank()};
            posizione = 0;
        }
    }
    // One or two customers left over still need their row.
    if (posizione > 0) etiche(page, riga, righe_pagina);
}

bool nomeEtichetteValido(const QString& name)
{
    static const QRegularExpression plain(u"^[^/\\\\:]+\\.xlsx?$"_s, QRegularExpression::CaseInsensitiveOption);
    // The pattern wants at least one character before the extension, in either case: "Elenco
    // 2.XLSX" passes, ".xls" alone does not. Its `$` also matches before a final line end, and the
    // `trimmed` comparison turns such a name away along with outer blanks.
    return plain.match(name).hasMatch() && !name.contains(u".."_s) && name.trimmed() == name;
}

QStringList colonneEtichetta(const QStringList& celle)
{
    QStringList out;
    // The result has seven entries even for a shorter row, since `value` gives an empty text past
    // the end; `stampa` indexes it from 0 to 6 without a check.
    for (int c = 1; c <= 7; ++c)
        out << readText(celle.value(c - 1), outsideField(u"etichette", u"colonna %1"_s.arg(c))).text;
    return out;
}

// Sets its own scale, 520 by 680, unlike the listings. `value` lets a short list print empty
// texts.
void sta_spedi(Page& page, const QStringList& c)
{
    page.setScale(520, 680);
    page.setBold(false);
    page.setFontSize(12);
    const QString cap = c.value(3), prov = c.value(5);
    // The label's order differs from the columns': the town (4) comes before the line that joins
    // postcode (3) and province (5).
    const QList<std::pair<QString, QString>> righe{
        {u"Destinatario:"_s, c.value(0)}, {u"Ente/Ist.:"_s, c.value(1)},
        {u"Indirizzo:"_s, c.value(2)},    {u"Località:"_s, c.value(4)},
        {u"C.A.P.  :"_s, cap + u"  Pr:  "_s + prov}, {u"Nazione:"_s, c.value(6)}};
    // The six lines fall at 30, 100, 170, 240, 310 and 380; the first value alone is bold and
    // starts 10 further right.
    double y = 30;
    for (int i = 0; i < righe.size(); ++i, y += 70) {
        page.moveTo(5, y);
        page.print(righe[i].first);
        page.moveTo(i == 0 ? 125 : 115, y);
        page.setBold(i == 0);
        page.print(righe[i].second);
        page.setBold(false);
    }
}

const ListingFrame* listingFrame(const QString& name)
{
    // Built once and not changed afterwards, so the returned pointers stay valid.
    static const QList<ListingFrame> frames = makeFrames();
    for (const ListingFrame& f : frames)
        if (f.name == name) return &f;
    return nullptr;
}

QString listingText(const ListingText& t, const QVariantMap& row)
{
    // Returns before the cut, so a text without fields isn't filled with blanks.
    if (t.fields.isEmpty()) return QString();
    QString s;
    if (t.number) {
        s = general(row.value(t.fields.first()));
    } else {
        // An empty field still takes its place between separators: with no postcode, "Roma" and
        // "RM" give "  Roma  RM".
        QStringList parts;
        for (const QString& f : t.fields)
            parts << (f.startsWith(u'=') ? f.mid(1) : row.value(f).toString());
        s = parts.join(t.separator);
    }
    // With a cut of 23, a name of 30 characters loses its last 7 and one of 10 gains 13 blanks.
    if (t.cut > 0) s = s.left(t.cut).leftJustified(t.cut, u' ');
    return s;
}

QList<QVariantMap> listingRows(Database& db, const ListingFrame& frame)
{
    QList<QVariantMap> rows;
    Query q = run(db, frame.sql);
    while (q.next()) rows << q.row();
    // Of the three frames this one alone prints "pagamento"; another frame using that field needs
    // the lookup here as well.
    if (frame.name == u"prt01"_s) addPayment(db, rows);
    return rows;
}

void stampaListing(Page& page, const ListingFrame& f, const QList<QVariantMap>& rows, QDate oggi)
{
    page.setScale(450, 650);
    Cursor c;
    c.righe_pagina = 0;
    testap(page, f, c, oggi);
    // The lambda hands over the same cursor, so a header after a page break resets the position
    // the rows continue from. With no rows the document is the header alone.
    printRows(page, f, c, rows, [&] { testap(page, f, c, oggi); });
}

} // namespace Printing
