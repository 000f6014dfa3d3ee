/*
 * Reads what surrounds the rows of one invoice and draws it as the page frame. leggiTestataCentro
 * gathers company, document, customer, destination and payment data in one TestataCentro; testap2
 * draws from it without touching the database, so it can run again for each page with another page
 * number. Boxes and captions come from constant tables. The drawing leans on the Page's current
 * font and cursor, so its steps cannot be reordered freely.
 */
#include "printing/centreframe.h"

#include "core/fixedtext.h"
#include "core/invoicerefs.h"
#include "db/query.h"
#include "print/page.h"
#include "printing/invoicea4.h"

using namespace Qt::StringLiterals;

namespace Printing {

namespace {

// One box by its corners, with its caption. The caption must end in a null character, as these
// literals do, because QString::fromUtf16 reads up to it when given no length.
struct Casella {
    int x1, y1, x2, y2;
    const char16_t* etichetta;
};

// Neighbours share edges: the first box ends at x 250, where the second begins. Moving an edge
// means changing each box that uses it.
const Casella kCaselleAlte[] = {
    {2, 100, 250, 170, u"LUOGO DI DESTINAZIONE"},
    {250, 100, 510, 170, u"CESSIONARIO:DOMICILIO O RESIDENZA"},
    {2, 170, 50, 190, u"COD.CLIENTE"},
    {50, 170, 80, 190, u"COD.AG."},
    {80, 170, 220, 190, u"PARTITA IVA E CODICE FISCALE CLIENTE"},
    {220, 170, 300, 190, u"CAUSALE DEL TRASPORTO"},
    {300, 170, 400, 190, u"DATA"},
    {400, 170, 480, 190, u"NUMERO"},
    {480, 170, 510, 190, u"PAGINA"},
    {2, 190, 170, 210, u"MODALITA DI PAGAMENTO"},
    {170, 190, 510, 210, u"BANCA D'APPOGGIO"},
};

struct Colonna {
    int x1, x2;
    const char16_t* titolo;
    int xTitolo;
};

// Used twice, for the title boxes from y 210 to 220 and for the column boxes from 220 to 510, so
// titles and columns keep the same edges. Each x2 is the next x1, from 2 through to 510.
const Colonna kColonne[] = {
    {2, 70, u" COD.ARTICOLO", 4},         {70, 270, u"DESCRIZIONE ARTICOLO", 74}, {270, 290, u"U.M.", 272},
    {290, 340, u"QUANTITA'", 292},        {340, 400, u"PREZZO V.", 342},           {400, 420, u"SC.", 402},
    {420, 490, u"IMPORTO", 422},          {490, 510, u"IVA", 492},
};

// BOLLI lies inside the right end of TOTALE IVA, as both reach x 510; its left edge leaves 330 to
// 430 for the VAT total.
const Casella kCaselleBasse[] = {
    {2, 512, 30, 572, u"COD.IVA"},
    {30, 512, 130, 572, u"DESCRIZIONE"},
    {130, 512, 230, 572, u"IMPONIBILE"},
    {230, 512, 330, 572, u"IMPOSTA"},
    {330, 512, 450, 532, u"TOTALE IMPONIBILE"},
    {450, 512, 510, 532, u"TRASPORTO"},
    {330, 532, 510, 552, u"TOTALE IVA"},
    {430, 532, 510, 552, u"BOLLI(Es.ART.15)"},
    {330, 552, 510, 572, u"NETTO A PAGARE"},
    {2, 572, 120, 592, u"ASPETTO ESTERIORE DEI BENI"},
    {120, 572, 240, 592, u"NUMERO COLLI"},
    {240, 572, 300, 592, u"PESO KG"},
    {300, 572, 400, 592, u"PORTO"},
    {2, 592, 150, 612, u"TRASPORTO A CURA DEL"},
    {150, 592, 300, 612, u"DATA RITIRO-INIZIO TRASPORTO"},
    {300, 592, 400, 612, u"ORA DEL RITIRO"},
    {400, 572, 510, 612, u"FIRMA DEL VETTORE O DEL CONDUCENTE"},
    {2, 612, 200, 652, u"VETTORE CONDUCENTE"},
    {200, 612, 400, 652, u"ANNOTAZIONI-VARIAZIONI"},
    {400, 612, 510, 652, u"FIRMA DEL CESSIONARIO"},
};

void caselle(Page& page, const Casella* first, const Casella* last)
{
    for (const Casella* c = first; c != last; ++c) {
        page.box(c->x1, c->y1, c->x2, c->y2);
        page.moveTo(c->x1 + 1, c->y1 + 2);
        page.printLine(QString::fromUtf16(c->etichetta));
    }
}

QString numero(qint64 n)
{
    return u" "_s + QString::number(n) + u" "_s;
}

QString data(QDate d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// Keeps NULL apart from empty text, since testap2 tests these fields for a value before printing
// them.
std::optional<QString> testoOpzionale(const Query& q, const QString& campo)
{
    return q.isNull(campo) ? std::nullopt : std::optional<QString>(q.text(campo));
}

} // namespace

// Returns nothing just when the company has no row. A missing invoice still gives the company's
// fields, and a missing customer, destination or payment leaves its own fields at their defaults,
// so the frame is drawn with gaps.
std::optional<TestataCentro> leggiTestataCentro(Database& db, qint16 codutente, qint16 anno, qint32 num,
                                                const QString& serie)
{
    TestataCentro t;
    Query u = run(db, u"SELECT * FROM utenti WHERE codutente = :c"_s, {{u"c"_s, codutente}});
    if (!u.next()) return std::nullopt;
    for (auto [campo, valore] : {std::pair{u"dscutente"_s, &t.dscutente}, {u"dint"_s, &t.dint}, {u"dcap"_s, &t.dcap},
                                 {u"dloc"_s, &t.dloc}, {u"dpr"_s, &t.dpr}, {u"tel1"_s, &t.tel1}, {u"fax"_s, &t.fax},
                                 {u"piva"_s, &t.piva}, {u"codfis"_s, &t.codfis}, {u"banca"_s, &t.banca},
                                 {u"iban"_s, &t.iban}})
        *valore = u.text(campo);
    Query f = run(db, u"SELECT * FROM fatte WHERE codutente = :c AND anno = :a AND numero = :n AND codtipdoc = :s"_s,
                  {{u"c"_s, codutente}, {u"a"_s, anno}, {u"n"_s, num}, {u"s"_s, fixedText(serie, 2)}});
    if (!f.next()) return t;
    t.scontrino = testoOpzionale(f, u"scontrino"_s);
    t.datasco = f.date(u"datasco"_s);
    t.numord = testoOpzionale(f, u"numord"_s);
    t.causa = f.text(u"causa"_s);
    t.dataor = f.date(u"dataor"_s);
    t.numero = qint32(f.integer(u"numero"_s));
    t.codCliente = f.integer(u"cliente"_s);
    const qint64 codsede = f.integer(u"codsede"_s);
    // The document's payment, else the customer's (0: none).
    bool conPagamento = !f.isNull(u"codpagamento"_s);
    // NULL alone hands over to the customer's payment. With NULL here and 30 at the customer, 30
    // is looked up; a stored 0 stays 0.
    qint64 pagamento = conPagamento ? f.integer(u"codpagamento"_s) : 0;
    const QString tipo = f.text(u"tipodoc"_s).trimmed();
    // The type is matched both trimmed and at 13 characters, so a code stored either way is found.
    Query d = run(db, u"SELECT testos, archi FROM tipodoc WHERE coddoc = :t OR coddoc = :p"_s,
                  {{u"t"_s, tipo}, {u"p"_s, fixedText(tipo, 13)}});
    const bool distributore = d.next() && d.text(u"archi"_s).trimmed() == u"F"_s;
    t.testos = d.isNull(u"testos"_s) ? QString() : d.text(u"testos"_s);

    Query c = run(db, u"SELECT * FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, t.codCliente}});
    if (c.next()) {
        t.nome = c.text(u"dsccliente"_s);
        t.descli2 = c.text(u"descli2"_s);
        t.indirizzo = c.text(u"indirizzo"_s);
        t.cap = c.text(u"cap"_s);
        t.citta = c.text(u"citta"_s);
        t.provincia = c.text(u"provincia"_s);
        t.clientePiva = testoOpzionale(c, u"piva"_s);
        t.clienteCodfis = testoOpzionale(c, u"codfis"_s);
        if (!conPagamento && !c.isNull(u"codpagamento"_s)) {
            pagamento = c.integer(u"codpagamento"_s);
            conPagamento = true;
        }
    }
    // Comes after the customer read, which would otherwise overwrite this name. The address and
    // tax codes remain those found in clienti.
    if (distributore)
        t.nome = scalar(db, u"SELECT dscdistrib FROM distributori WHERE coddistrib = :c"_s, {{u"c"_s, t.codCliente}})
                     .toString();
    Query s = run(db, u"SELECT * FROM sedi WHERE codcliente = :c AND codsed = :s"_s,
                  {{u"c"_s, t.codCliente}, {u"s"_s, codsede}});
    if (s.next()) {
        // Assigned even when the name is empty: testap2 takes a value here as the sign that a
        // destination was found.
        t.desede = s.text(u"desede"_s);
        t.sedeIndirizzo = s.text(u"indirizzo"_s);
        t.sedeCap = s.text(u"cap"_s);
        t.sedeCitta = s.text(u"citta"_s);
        t.sedeProvincia = s.text(u"provincia"_s);
    }
    Query p = run(db, u"SELECT tdsc, tiporata FROM tabsca WHERE tcod = :t"_s, {{u"t"_s, pagamento}});
    if (p.next()) {
        t.pagamento = p.text(u"tdsc"_s);
        if (!p.isNull(u"tiporata"_s)) t.flagEtichetta = p.text(u"tiporata"_s);
    }
    return t;
}

void testap2(Page& page, const TestataCentro& t, int pagina)
{
    page.setPenWidth(4);
    // Heading and legal line: "times new roman", not bold.
    page.setFontName(u"times new roman"_s);
    page.setBold(false);
    // The last argument chooses whether the row is ended or the cursor stays on it, which matters
    // to below(), as that works from the current Y.
    const auto at = [&page](double x, double y, double size, const QString& text, bool fine) {
        page.setFontSize(size);
        page.moveTo(x, y);
        fine ? page.printLine(text) : page.print(text);
    };
    at(300, 45, 15, t.testos, true);
    at(300, 60, 8, u"(D.P.R. 472 del 14/08/1996 - D.P.R. del 21/12/1996)"_s, true);
    page.setBold(true);
    if (t.scontrino && numeroScontrino(*t.scontrino)) at(300, 75, 10, riferimentoScontrino(*t.scontrino, t.datasco), false);
    if (t.numord) at(300, 85, 10, riferimentoOrdine(*t.numord), false);
    page.setFontSize(8);
    page.setBold(false);

    page.setFontName(u"TERMINAL"_s);
    page.setFontSize(5);
    caselle(page, std::begin(kCaselleAlte), std::end(kCaselleAlte));
    page.setFontSize(8);
    for (const Colonna& c : kColonne) {
        // The address comparison picks out the first column, and works because c is a reference
        // into the table. QColor(1, 0, 0) is not equal to black, so a recording device writes it
        // after that box.
        page.box(c.x1, 210, c.x2, 220, &c == kColonne ? QColor(1, 0, 0) : page.color());
        page.moveTo(c.xTitolo, 212);
        page.printLine(QString::fromUtf16(c.titolo));
    }
    page.setFontSize(5);
    for (const Colonna& c : kColonne) page.box(c.x1, 220, c.x2, 510);
    caselle(page, std::begin(kCaselleBasse), std::end(kCaselleBasse));

    page.setFontName(u"times new roman"_s);
    const auto below = [&page](double x) { page.moveTo(x, page.currentY() + 2); };
    page.setBold(true);
    at(15, 22, 16, t.dscutente, false);
    page.setBold(false);
    at(15, 42, 10, t.dint, true);
    below(15);
    page.print(t.dcap + u"     "_s + t.dloc + u"  "_s + t.dpr);
    // The address was written with print, so this blank is what ends its row before the telephone
    // row is placed.
    page.moveTo(245, page.currentY() + 2);
    page.printLine(u" "_s);
    below(15);
    page.printLine(u"Tel:"_s + u"  "_s + t.tel1 + u"  "_s + u"Fax:"_s + u"  "_s + t.fax);
    below(15);
    page.printLine(u"P.Iva :"_s + u"     "_s + t.piva + u"  "_s + u"C.F."_s + u"  "_s + t.codfis);

    // Destination on the left, customer on the right, one Y for both.
    const bool sede = t.desede.has_value();
    // Stands row by row beside destra: the second entry is empty to face the customer's second
    // name, and the loop needs five entries in both lists. Without a destination, I D E M is the
    // one text on this side.
    const QStringList sinistra{sede ? *t.desede : u"I D E M"_s, QString(), sede ? t.sedeIndirizzo : QString(),
                               sede ? t.sedeCap + u"     "_s + t.sedeCitta : QString(),
                               sede ? t.sedeProvincia : QString()};
    const QStringList destra{t.nome, t.descli2, t.indirizzo, t.cap + u"     "_s + t.citta, t.provincia};
    page.setFontSize(10);
    double y = 112;
    for (int r = 0; r < 5; ++r) {
        page.setBold(r < 2);
        // Names and addresses whole inside their boxes (smaller when long).
        if (!sinistra[r].isEmpty()) page.printWhole(15, y, 248, sinistra[r]);
        page.printWhole(280, y, 508, destra[r]);
        page.printLine();
        y = page.currentY() + 2;
    }
    page.setBold(false);

    at(5, 177, 10, numero(t.codCliente), false);
    if (t.clientePiva) at(85, 177, 8, *t.clientePiva, false);
    if (t.clienteCodfis) at(130, 177, 8, *t.clienteCodfis, false);
    page.printWhole(230, 177, 298, t.causa);
    page.printLine();
    at(325, 177, 10, data(t.dataor), false);
    at(425, 177, 10, numero(t.numero), false);
    at(485, 177, 10, numero(pagina), true);

    page.printWhole(5, 197, 168, t.pagamento);
    page.printLine();
    // The bank's name leaves room for the IBAN (smaller when long).
    const QString iban = u"IBAN:"_s + u" "_s + t.iban;
    // The IBAN is measured first. If it is 150 wide, the name may reach 508 - 10 - 150 = 348, so
    // the IBAN starts at 358 at most and ends by 508.
    page.printWhole(175, 197, 508 - 10 - page.textWidth(iban), t.banca);
    page.printWhole((t.banca.isEmpty() ? 175 : page.currentX()) + 10, 197, 508, iban);
    page.setBold(false);
    // Sets the cursor from a fixed height, so where the first row goes does not depend on how tall
    // the texts above came out; stampa2 prints its rows from here.
    page.moveTo(0, 212);
    page.printLine();
}

} // namespace Printing
