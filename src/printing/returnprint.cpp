/*
 * Reads returns from the database and draws them on pages laid out in fixed units. stampaResi is
 * the entry: leggiResa loads the returns of the range, then stampaPagineResa draws them one after
 * another on a single Page. testap2Resa draws the frame and headings of a page and leaves the
 * print position where the body starts; the rows then advance from the page's current y.
 * figureResa works out the VAT and total figures, which are needed before the rows because some
 * free copies print according to them.
 */
#include "printing/returnprint.h"

#include "core/fixedtext.h"
#include "db/database.h"
#include "db/query.h"
#include "print/page.h"
#include "printing/invoicea4.h"
#include "tables/tipodoc.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace Printing {

namespace {

// The header rows of the return's frame.
const CasellaCornice kTestataResa[] = {
    {2, 100, 250, 170, u"LUOGO DI DESTINAZIONE", 3, 102, 5},
    {250, 100, 510, 170, u"DESTINATARIO", 251, 102, 5},
    {2, 170, 50, 190, u"COD.DISTR.", 3, 172, 5},
    {50, 170, 80, 190, u"COD.AG.", 51, 172, 5},
    {80, 170, 200, 190, u"PARTITA IVA ", 81, 172, 5},
    {200, 170, 300, 190, u"CAUSALE DEL TRASPORTO", 201, 172, 5},
    {300, 170, 400, 190, u"DATA", 301, 172, 5},
    {400, 170, 480, 190, u"NUMERO", 401, 172, 5},
    {480, 170, 510, 190, u"PAGINA", 481, 172, 5},
    {2, 190, 170, 210, u"MODALITA DI PAGAMENTO", 3, 192, 5},
    {170, 190, 510, 210, u"BANCA D'APPOGGIO", 171, 192, 5},
};

// The column strip, the body columns and the VAT and total boxes.
const CasellaCornice kColonneResa[] = {
    {2, 210, 70, 220, u" COD.ARTICOLO", 4, 212, 8},
    {70, 210, 270, 220, u"DESCRIZIONE ARTICOLO", 74, 212, 8},
    {270, 210, 290, 220, u"U.M.", 272, 212, 8},
    {290, 210, 340, 220, u"QUANTITA'", 292, 212, 8},
    {340, 210, 400, 220, u"PREZZO V.", 342, 212, 8},
    {400, 210, 420, 220, u"SC.", 402, 212, 8},
    {420, 210, 490, 220, u"IMPORTO", 422, 212, 8},
    {490, 210, 510, 220, u"IVA", 492, 212, 8},
    {2, 220, 70, 510, nullptr, 0, 0, 5},
    {70, 220, 270, 510, nullptr, 0, 0, 5},
    {270, 220, 290, 510, nullptr, 0, 0, 5},
    {290, 220, 340, 510, nullptr, 0, 0, 5},
    {340, 220, 400, 510, nullptr, 0, 0, 5},
    {400, 220, 420, 510, nullptr, 0, 0, 5},
    {420, 220, 490, 510, nullptr, 0, 0, 5},
    {490, 220, 510, 510, nullptr, 0, 0, 5},
    {2, 512, 30, 572, u"COD.IVA", 3, 514, 5},
    {30, 512, 130, 572, u"DESCRIZIONE", 31, 514, 5},
    {130, 512, 230, 572, u"IMPONIBILE", 131, 514, 5},
    {230, 512, 330, 572, u"IMPOSTA", 231, 514, 5},
    {330, 512, 510, 532, u"TOTALE IMPONIBILE", 331, 514, 5},
    {330, 532, 420, 552, u"TOTALE IVA", 331, 534, 5},
    {420, 532, 510, 552, u"TOTALE COPIE", 421, 534, 5},
    {330, 552, 510, 572, u"NETTO A PAGARE", 331, 554, 5},
};

const QString kImporto = u"###,##0.00"_s;
const QString kQuantita = u"###,##0"_s;

// Ends no line, for pieces that share a row. fineRiga ends it, and that is what prossimaRiga
// measures from, so the last piece of a row has to go through fineRiga or a printLine.
void at(Page& page, double x, double y, const QString& text)
{
    page.moveTo(x, y);
    page.print(text);
}

void fineRiga(Page& page, double x, double y, const QString& text)
{
    page.moveTo(x, y);
    page.printLine(text);
}

// The next line of a block: 2 units below where the last line end left the print.
double prossimaRiga(const Page& page)
{
    return wholeUnits(page.currentY()) + 2;
}

// A negative count gives an empty string; importoInColonna reaches that with amounts of ten digits
// or more.
QString blanks(int n)
{
    return QString(qMax(0, n), u' ');
}

// Each row is placed from where the one before ended, so a change of font size or a row added
// above moves those below.
void societa(Page& page, const SocietaDdt& s)
{
    page.setFontName(u"times new roman"_s);
    page.setFontSize(15);
    page.setBold(true);
    // A long name prints smaller rather than on the heading.
    page.printWhole(15, 22, 298, s.dscutente);
    page.setBold(false);
    page.setFontSize(10);
    fineRiga(page, 15, wholeUnits(page.currentY()) + 20, s.indirizzo);
    const double y = prossimaRiga(page);
    at(page, 15, y, s.cap + blanks(5) + s.localita + blanks(2) + s.pr);
    // The town row was printed without a line end. This blank, 2 units lower, ends the line and so
    // pushes the telephone row down.
    fineRiga(page, 245, y + 2, u" "_s);
    fineRiga(page, 15, prossimaRiga(page), u"Tel.:"_s + blanks(2) + s.tel1 + blanks(2) + u"Fax"_s + blanks(1) + s.fax);
    fineRiga(page, 15, prossimaRiga(page), u"P.Iva :"_s + blanks(5) + s.piva);
}

// Fills two boxes side by side, the destination seat on the left and the addressee on the right.
// The right-hand piece comes second and ends the line, so both columns go down together.
void destinazione(Page& page, const ResaStampa& d)
{
    page.setFontName(u"times new roman"_s);
    page.setFontSize(10);
    // Each whole inside its box (smaller when long).
    const auto parte = [&](double y, const QString& text) {
        page.printWhole(280, y, 508, text);
        page.printLine();
    };
    page.setBold(true);
    page.printWhole(15, 112, 248, d.sede ? d.sede->nome : u"I D E M"_s);
    parte(112, d.destinatario.nome);
    page.setBold(false);
    // An empty address stands in for a missing seat, so the arguments of riga can be built; riga
    // then skips the left column.
    const IndirizzoDdt sede = d.sede.value_or(IndirizzoDdt());
    const IndirizzoDdt& p = d.destinatario;
    const auto riga = [&](const QString& diSede, const QString& diParte) {
        // Read once for both columns: after parte has ended the line, currentY belongs to the next
        // row.
        const double y = prossimaRiga(page);
        if (d.sede) page.printWhole(15, y, 248, diSede);
        parte(y, diParte);
    };
    riga(sede.indirizzo, p.indirizzo);
    riga(sede.cap + blanks(5) + sede.citta, p.cap + blanks(5) + p.citta);
    riga(sede.provincia, p.provincia);
}

// The amount column: the blanks come from the digits of the stored line
// total, so a number of up to six whole digits takes 13 characters.
QString importoInColonna(Currency importo, Currency totrig)
{
    // From four digits on the thousands separator takes a place, hence one blank less. 250.00 has
    // m = 3, so 7 blanks and 6 characters; 1,234.50 has m = 4, so 5 blanks and 8 characters: 13
    // both times.
    const int m = int(QString::number(qint64(std::floor(totrig.toDouble()))).size());
    return blanks(m < 4 ? 10 - m : 9 - m) + importo.format(kImporto);
}

} // namespace

// Draws everything on a page that does not depend on the rows; called for the first page and again
// after each page break. A null company leaves out the heading and the bank but keeps the frame.
// It changes font, size and bold, so callers must not count on the settings they had before.
void testap2Resa(Page& page, const SocietaDdt* s, const ResaStampa& d, int pagina)
{
    page.setPenWidth(4);
    page.setBold(false);
    page.setFontSize(15);
    fineRiga(page, 300, 45, d.testos.left(25).leftJustified(25, u' '));
    page.setFontSize(8);
    fineRiga(page, 300, 60, u"(D.P.R. 472 del 14/08/1996 - D.P.R. del 21/12/1996)"_s);
    page.setFontSize(15);
    page.setBold(true);
    fineRiga(page, 350, 70, u"RESA"_s);
    page.setBold(false);

    page.setFontName(u"TERMINAL"_s);
    disegnaCaselle(page, kTestataResa);
    disegnaCaselle(page, kColonneResa);
    disegnaCaselle(page, caselleTrasporto());

    if (s) societa(page, *s);
    destinazione(page, d);

    // Code row; "COD.AG." stays empty.
    at(page, 5, 177, numberItem(d.cliente));
    at(page, 85, 177, d.piva);
    page.printWhole(220, 177, 298, d.causa);
    page.printLine();
    // An invalid date leaves the box empty.
    at(page, 325, 177, d.dataor.isValid() ? dateItem(d.dataor) : QString());
    at(page, 425, 177, numberItem(d.numero));
    fineRiga(page, 485, 177, numberItem(pagina));

    // Terms, then the bank with its coordinates stepped from where its name ends.
    page.printWhole(5, 197, 168, d.pagamento);
    page.printLine();
    if (s) {
        // The bank's name leaves room for its coordinates (smaller when long).
        page.printWhole(175, 197, 508 - 150 - page.textWidth(u"C/C: "_s + s->conto_bancario), s->banca);
        // The last item starts 10 + 140 = 150 units after the name, which is the 150 taken off
        // above. If "C/C: " and its number are 60 wide, the name may reach 298, the items start at
        // 308, the account at 448, and it ends at 508.
        const double x = wholeUnits(page.currentX()) + 10;
        at(page, x, 197, u"Abi: "_s + s->abi);
        at(page, x + 50, 197, u"Cab: "_s + s->cab);
        at(page, x + 100, 197, u"Cin: "_s + s->cin);
        at(page, x + 140, 197, u"C/C: "_s + s->conto_bancario);
    }
    page.setBold(false);
    // The empty line sets the starting height of the body: the rows and group headings that follow
    // take their y from it.
    page.moveTo(0, 212);
    page.printLine();
}

// Prints one return and gives back its number of pages; the page number starts again at 1 for each
// return. The caller has already opened the page it starts on.
int stampaPagineResa(Page& page, const SocietaDdt* societa, const ResaStampa& d)
{
    int pagina = 1;
    int righe = 0;
    // The first frame's title is in the body's face too.
    page.setFontName(u"times new roman"_s);
    page.setFontSize(15);
    testap2Resa(page, societa, d, pagina);
    const auto contaRiga = [&] {
        // The count is checked after the row is added, so the break comes as soon as the page is
        // full, even if no row follows; the totals then go on the new page under a fresh frame.
        if (++righe == kRigheResaPagina) {
            page.newPage();
            testap2Resa(page, societa, d, ++pagina);
            righe = 0;
        }
    };

    // Worked out before the rows are printed because dedotto looks into the sold slots.
    const FigureDocumento figure = figureResa(d);
    // A free copy taken off its sold code prints as what it takes off.
    const auto dedotto = [&](const RigaResa& r) {
        // The row's code goes through fixedText at width 2 to compare with the slot's; free slots
        // are passed over.
        for (const SlotIva& v : figure.vendite)
            if (!v.libero() && v.codice == fixedText(r.iva, 2)) return true;
        return false;
    };

    Currency valoreGruppo;
    double quantitaGruppo = 0;
    double quantitaTotale = 0;   // `quantita_riga`: the copies of the document
    // Needed for rows without a publisher at the start: both names are then empty and equal, and
    // the first group would not open.
    bool primo = true;
    QString distributore;        // the heading's publisher
    QString editore;             // the current line's, or the last one given

    // Prints the sums as they stand and does not reset them; that is left to the code around the
    // calls.
    const auto totaleGruppo = [&] {
        const double y = wholeUnits(page.currentY()) + 4;
        page.setBold(true);
        at(page, 100, y, u"---------------------------------------------------- Totale Editore -----"_s);
        at(page, 310, y, formatNumber(quantitaGruppo, kQuantita));
        fineRiga(page, 440, y, valoreGruppo.format(kImporto) + u"  --------"_s);
        // Leaves a fixed step after the total: printed at y 300 it sets 304, and the next row, 4
        // lower, starts at 308.
        page.setCurrentY(y + 4);
    };

    for (const RigaResa& r : d.righe) {
        page.setFontSize(8);
        page.setBold(false);
        const QString desfor = r.desfor.trimmed();
        // A row without a publisher belongs to the last one named.
        if (!desfor.isEmpty()) editore = desfor;
        // The first ten characters decide, so "EDIZIONI ALFA" and "EDIZIONI ALTA" share a group
        // under the first name. This relies on leggiResa sorting the rows by publisher.
        if (primo || distributore.left(10) != editore.left(10)) {
            primo = false;
            if (quantitaGruppo != 0) {
                // The row is counted before the total is drawn, so if the page is full the break
                // comes first and the total lands on the new page.
                contaRiga();
                totaleGruppo();
            }
            // Every group starts from nothing, whether its total printed or not.
            valoreGruppo = Currency();
            quantitaGruppo = 0;
            const double y = wholeUnits(page.currentY()) + 4;
            page.setBold(true);
            if (!desfor.isEmpty()) {
                fineRiga(page, 4, y, u"EDITORE: "_s + desfor);
                distributore = desfor;
            } else {
                // No name to print, but the space of a heading is kept, and counted as a row
                // below.
                page.setCurrentY(y);
            }
            page.setBold(false);
            contaRiga();
        }

        // The cells of a row share this y. It has to be read before the first of them, because the
        // line ends in between move currentY.
        const double y = wholeUnits(page.currentY()) + 4;
        page.printWhole(4, y, 69, r.articoli);
        page.printCut(72, y, 269, r.descrizione.left(40));
        fineRiga(page, 272, y, page.fitText(r.unitam, 17));
        Currency importo;
        // A row with quantity 0 prints code, description and unit alone, and adds nothing to the
        // sums, though it still counts as a row of the page.
        if (r.quantita != 0) {
            fineRiga(page, 300, y, numeroInColonna(r.quantita, kQuantita, 7));
            if (r.prezzo != Currency()) fineRiga(page, 348, y, r.prezzo.format(kImporto));
            // The discount column has two uses: a percentage when there is one, otherwise "OM" or
            // "SM" for rows flagged "O" or "S".
            if (r.sconto == 0) {
                if (r.bflag1 == u"O"_s) fineRiga(page, 402, y, u"OM"_s);
                else if (r.bflag1 == u"S"_s) fineRiga(page, 402, y, u"SM"_s);
            } else {
                // The row adds up: its quantity by its price less this is its amount.
                page.printWhole(402, y, 419, formatNumber(r.sconto, kImporto));
                page.printLine();
            }
            // The stored line amount, its discount taken: the return as saved.
            importo = r.totrig;
            // The stored total is added also for rows whose amount column shows words or a
            // reversed sign, so the group total follows the saved values and not the printed text.
            valoreGruppo += importo;
            if (importo != Currency()) {
                QString testo = importoInColonna(importo, r.totrig);
                // A row flagged "S" shows words in place of its amount. One flagged "O" shows
                // "OMAGGIO", unless its code is among the sold slots: then a stored 12.00 prints
                // as -12.00.
                if (r.bflag1 == u"S"_s) testo = u"Sconto Merce"_s;
                else if (r.bflag1 == u"O"_s) testo = dedotto(r) ? importoInColonna(-importo, -r.totrig) : u"OMAGGIO"_s;
                page.printWhole(430, y, 489, testo);
                page.printLine();
            }
            // The VAT code is left blank on rows without an amount.
            fineRiga(page, 492, y, r.totrig != Currency() ? r.iva : blanks(2));
            quantitaTotale += r.quantita;
            quantitaGruppo += r.quantita;
        }
        contaRiga();
    }

    // The last group's total is not counted and never breaks the page.
    if (valoreGruppo != Currency()) {
        totaleGruppo();
        valoreGruppo = Currency();
        quantitaGruppo = 0;
    }

    page.setFontSize(10);
    page.setBold(false);
    valoreTrasporto(page, 10, 578, d.aspetto);
    // Packages and weight are optional: a missing value leaves the space empty instead of printing
    // a number.
    valoreTrasporto(page, 150, 578, d.colli ? numberItem(*d.colli) : QString());
    valoreTrasporto(page, 260, 578, d.peso ? numberItem(*d.peso) : QString());
    valoreTrasporto(page, 320, 578, d.porto);
    valoreTrasporto(page, 30, 598, d.acura);

    // The return's figures: every row of its summary (sold slots, free
    // copies, charge), placed as on the invoice; their VAT adds up to the
    // total VAT, the lines to the taxable total.
    fineRiga(page, 410, 516, figure.imponibile.format(kImporto));
    const QList<RigaRiepilogo> riepilogo = figure.righe();
    QList<int> numeri;
    int dopo = CastellettoIva::Slots + 1;
    // Sold rows keep their slot number and the others are numbered on from Slots + 1, so they
    // cannot clash. Sold slots 1 and 3 with one free-copy row give 1, 3 and Slots + 1;
    // posizioniRiepilogo returns the places, used below by the same index.
    for (const RigaRiepilogo& r : riepilogo) numeri << (r.tipo == RigaRiepilogo::Vendita ? r.slot : dopo++);
    const QList<PostoRiepilogo> posti = posizioniRiepilogo(numeri);
    for (qsizetype i = 0; i < riepilogo.size(); ++i) {
        page.setFontSize(posti[i].size);
        const double y = posti[i].y;
        at(page, 5, y, riepilogo[i].codice);
        // Free-copy rows have a description of their own; the rest take the short one of their
        // code. A code not found in d.aliquote prints without a description.
        if (riepilogo[i].tipo == RigaRiepilogo::Omaggio) at(page, 35, y, riepilogo[i].descrizione.trimmed());
        else if (const AliquoteIva::Aliquota* a = d.aliquote.trova(riepilogo[i].codice)) at(page, 35, y, a->dscbreve);
        at(page, 141, y, riepilogo[i].imponibile.format(kImporto));
        fineRiga(page, 241, y, riepilogo[i].imposta.format(kImporto));
    }
    page.setFontSize(10);
    fineRiga(page, 370, 538, figure.imposta.format(kImporto));
    // Adds up the quantities of the rows on every page of the return, unlike quantitaGruppo, which
    // restarts with each publisher.
    fineRiga(page, 450, 538, formatNumber(quantitaTotale, kQuantita));
    page.setBold(true);
    fineRiga(page, 410, 556, figure.totale.format(kImporto));
    page.setBold(false);
    if (!d.note.isEmpty()) page.printWrapped(205, 618, 398, 650, 10, d.note);
    return pagina;
}

// Turns the rows and charges of a return into its VAT summary and totals without changing the
// return.
FigureDocumento figureResa(const ResaStampa& d)
{
    // Codes the company does not hold count at rate 0.
    AliquoteIva aliquote = d.aliquote;
    QList<RigaImporto> importi;
    for (const RigaResa& r : d.righe) {
        // The missing code goes into the local copy, so d.aliquote stays as loaded. It is added
        // before the row can be skipped, so codes of rows without quantity or amount are present
        // too.
        if (!aliquote.trova(r.iva)) aliquote.aggiungi({r.iva, QString(), 0, QString()});
        if (r.quantita == 0 || r.totrig == Currency()) continue;
        importi.append(RigaImporto::di(r.iva, r.bflag1, r.totrig, r.prezzo, qint64(r.quantita)));
    }
    return figureDocumento(aliquote, importi, OneriDocumento{d.bolli, d.ivabol, d.spese, d.ivaspe, d.imspes}, true);
}

// ---- reading ----

namespace {

// The four address tables share these column names; the name column differs, so the caller passes
// it. The query must already stand on a row.
IndirizzoDdt indirizzo(const Query& q, const QString& nome)
{
    return {q.text(nome), q.text(u"indirizzo"_s), q.text(u"cap"_s), q.text(u"citta"_s), q.text(u"provincia"_s)};
}

} // namespace

// Gives nullopt when the header row does not exist. Other gaps are tolerated: without the document
// type, the party, the seat or the payment text, the matching fields keep their empty values.
std::optional<ResaStampa> leggiResa(Database& db, qint16 codutente, qint32 numero, qint16 anno, const QString& serie)
{
    // Header and rows are looked up with the same two-character series, so both queries see the
    // same key.
    const QString s2 = fixedText(serie, 2);
    Query h(db, u"SELECT * FROM reste WHERE codutente = :u AND numero = :n AND anno = :y AND codtipdoc = :s"_s);
    h.bind(u"u"_s, codutente).bind(u"n"_s, numero).bind(u"y"_s, anno).bind(u"s"_s, s2).exec();
    if (!h.next()) return std::nullopt;
    ResaStampa d;
    d.numero = qint32(h.integer(u"numero"_s));
    d.cliente = qint32(h.integer(u"cliente"_s));
    const qint64 codsede = h.integer(u"codsede"_s);
    d.dataor = h.date(u"dataor"_s);
    d.causa = h.text(u"causa"_s);
    d.aspetto = h.text(u"aspetto"_s);
    d.porto = h.text(u"porto"_s);
    d.acura = h.text(u"acura"_s);
    d.note = h.text(u"note"_s);
    // NULL stays apart from 0 here, because the print leaves the space empty for a missing value.
    if (!h.isNull(u"colli"_s)) d.colli = qint32(h.integer(u"colli"_s));
    if (!h.isNull(u"peso"_s)) d.peso = h.number(u"peso"_s);
    const QString tipodoc = h.text(u"tipodoc"_s);
    const bool conPagamento = !h.isNull(u"codpagamento"_s);
    const qint64 codpagamento = conPagamento ? h.integer(u"codpagamento"_s) : 0;
    d.bolli = h.currency(u"bolli"_s);
    d.ivabol = h.text(u"ivabol"_s);
    d.spese = h.currency(u"spese"_s);
    d.ivaspe = h.text(u"ivaspe"_s);
    d.imspes = h.currency(u"imspes"_s);
    // The header's columns have been copied by now, so its query is closed before the next ones
    // run on the same database.
    h.raw().finish();

    // Stays false when the document type is not found, and the party is then looked up among the
    // customers.
    bool distributore = false;
    if (const auto tipo = Tables::leggiTipoDoc(db, tipodoc)) {
        d.testos = tipo->testos;
        // This flag picks the tables for both the party and its seat, so the two lookups must use
        // the same value.
        distributore = tipo->archi == u"F"_s;
    }
    {
        Query p(db, distributore ? u"SELECT * FROM distributori WHERE coddistrib = :c"_s
                                 : u"SELECT * FROM clienti WHERE codcliente = :c"_s);
        p.bind(u"c"_s, d.cliente).exec();
        if (p.next()) {
            d.destinatario = indirizzo(p, distributore ? u"dscdistrib"_s : u"dsccliente"_s);
            d.piva = p.text(u"piva"_s);
        }
    }
    {
        Query s(db, distributore ? u"SELECT * FROM sedid WHERE coddis = :c AND codsed = :s ORDER BY desede"_s
                                 : u"SELECT * FROM sedi WHERE codcliente = :c AND codsed = :s ORDER BY desede"_s);
        s.bind(u"c"_s, d.cliente).bind(u"s"_s, codsede).exec();
        // The first matching seat is taken; with none, d.sede stays empty and the print shows "I D
        // E M".
        if (s.next()) d.sede = indirizzo(s, u"desede"_s);
    }
    if (conPagamento)
        d.pagamento = scalar(db, u"SELECT tdsc FROM tabsca WHERE tcod = :t"_s, {{u"t"_s, codpagamento}}).toString();

    // The order matters to stampaPagineResa, which opens a group whenever the publisher changes:
    // unsorted rows would split a publisher into several groups. COALESCE puts NULL and empty
    // names together, and bns settles ties.
    Query r(db, u"SELECT articoli, descrizione, unitam, bflag1, iva, desfor, quantita, prezzo, totrig, sconto "
                "FROM resmo WHERE codute = :u AND bnumer = :n AND bannoc = :y AND codtipdoc = :s "
                "ORDER BY COALESCE(desfor, ''), COALESCE(descrizione, ''), bns"_s);
    r.bind(u"u"_s, codutente).bind(u"n"_s, numero).bind(u"y"_s, anno).bind(u"s"_s, s2).exec();
    while (r.next())
        d.righe << RigaResa{r.text(u"articoli"_s), r.text(u"descrizione"_s), r.text(u"unitam"_s),
                            r.text(u"bflag1"_s),   r.text(u"iva"_s),         r.text(u"desfor"_s),
                            r.number(u"quantita"_s), r.currency(u"prezzo"_s), r.currency(u"totrig"_s),
                            r.number(u"sconto"_s)};
    r.raw().finish();
    d.aliquote = AliquoteIva::carica(db);
    return d;
}

// ---- the run ----

QString EsitoStampaResi::messaggio() const
{
    // Both parts can apply: missing 12 and 14 gives a line ending in "12, 14", and a failed print
    // adds a second line. With neither, the text is empty and the caller shows nothing.
    QStringList parti;
    if (!mancanti.isEmpty()) {
        QStringList numeri;
        for (qint32 n : mancanti) numeri << QString::number(n);
        parti << u"Attenzione !!!, resi non presenti in archivio: "_s + numeri.join(u", "_s);
    }
    // Without returns no job was started, so the state of stampa says nothing and is not reported.
    if (resi > 0 && !stampa.ok) parti << u"Stampa del reso non riuscita: "_s + stampa.error;
    return parti.join(u"\n"_s);
}

// Loads the returns first and opens the device afterwards, so a range with no match creates no job
// and no file. The caller must have set r.apri.
EsitoStampaResi stampaResi(Database& db, const RichiestaStampaResi& r)
{
    EsitoStampaResi esito;
    // An inverted range or a count below 1 gives an empty result, with no missing numbers and no
    // message.
    if (r.num_da > r.num_a || r.copie < 1) return esito;
    QList<ResaStampa> rese;
    // The counter is wider than num_a, so a range ending at the largest qint32 still terminates.
    for (qint64 n = r.num_da; n <= r.num_a; ++n) {
        std::optional<ResaStampa> resa = leggiResa(db, r.codutente, qint32(n), r.anno, r.serie);
        if (resa) rese.append(std::move(*resa));
        else esito.mancanti << qint32(n);
    }
    if (rese.isEmpty()) return esito;
    const std::optional<SocietaDdt> societa = leggiSocietaDdt(db, r.codutente);
    std::unique_ptr<PageDevice> device = r.apri(r.stampante);
    // Page works on the device it is given, so the device is declared first and is destroyed after
    // it.
    Page page(*device);
    page.setCopies(r.copie);
    // The coordinates used throughout the drawing code are in these units: the frame's right edge
    // at 510 fits into a width of 520.
    page.setScale(520, 680);
    page.setDocumentName(u"Resi"_s);
    for (qsizetype i = 0; i < rese.size(); ++i) {
        // The break goes between returns, so the job neither starts nor ends with a blank page
        // because of it.
        if (i > 0) page.newPage();
        stampaPagineResa(page, societa ? &*societa : nullptr, rese[i]);
    }
    esito.stampa = page.endDoc();
    // Counts the returns sent, even if endDoc failed; callers look at stampa.ok as well before
    // reporting success.
    esito.resi = int(rese.size());
    return esito;
}

} // namespace Printing
