#include "printing/ddtprint.h"

#include "print/page.h"
#include "printing/invoicea4.h"
#include "printing/invoicecontinuous.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace Printing {

// ---- heading and frame ----

namespace {

using Casella = CasellaCornice;

// The frame of a delivery-note page, in drawing order: each box before its
// label. The header rows and the transport and closing rows are the same on
// both prints; the columns and the valued print's totals differ.
const Casella kTestata[] = {
    {2, 100, 250, 170, u"LUOGO DI DESTINAZIONE", 3, 102, 5},
    {250, 100, 510, 170, u"CESSIONARIO:DOMICILIO O RESIDENZA", 251, 102, 5},
    {2, 170, 50, 190, u"COD.CLIENTE", 3, 172, 5},
    {50, 170, 80, 190, u"COD.AG.", 51, 172, 5},
    {80, 170, 200, 190, u"PARTITA IVA O CODICE FISCALE CLIENTE", 81, 172, 5},
    {200, 170, 300, 190, u"CAUSALE DEL TRASPORTO", 201, 172, 5},
    {300, 170, 400, 190, u"DATA", 301, 172, 5},
    {400, 170, 480, 190, u"NUMERO", 401, 172, 5},
    {480, 170, 510, 190, u"PAGINA", 481, 172, 5},
    {2, 190, 170, 210, u"MODALITA DI PAGAMENTO", 3, 192, 5},
    {170, 190, 510, 210, u"BANCA D'APPOGGIO", 171, 192, 5},
};

const Casella kColonne[] = {
    {2, 210, 100, 220, u"CODICE ARTICOLO", 10, 212, 9, true},
    {100, 210, 400, 220, u"DESCRIZIONE ARTICOLO", 150, 212, 9},
    {400, 210, 430, 220, u"U.M.", 405, 212, 9},
    {430, 210, 510, 220, u"QUANTITA'", 450, 212, 9},
    {2, 220, 100, 570, nullptr, 0, 0, 5},
    {100, 220, 400, 570, nullptr, 0, 0, 5},
    {400, 220, 430, 570, nullptr, 0, 0, 5},
    {430, 220, 510, 570, nullptr, 0, 0, 5},
};

const Casella kColonneValorizzato[] = {
    {2, 210, 70, 220, u" COD.ARTICOLO", 4, 212, 8, true},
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
    {330, 512, 450, 532, u"TOTALE IMPONIBILE", 331, 514, 5},
    {450, 512, 510, 532, u"TRASPORTO", 451, 514, 5},
    {330, 532, 510, 552, u"TOTALE IVA", 331, 534, 5},
    {430, 532, 510, 552, u"BOLLI(Es.ART.15)", 431, 534, 5},
    {330, 552, 510, 572, u"NETTO A PAGARE", 331, 554, 5},
};

const Casella kPiede[] = {
    {2, 572, 120, 592, u"ASPETTO ESTERIORE DEI BENI", 3, 574, 5},
    {120, 572, 240, 592, u"NUMERO COLLI", 121, 574, 5},
    {240, 572, 300, 592, u"PESO KG", 241, 574, 5},
    {300, 572, 400, 592, u"PORTO", 301, 574, 5},
    {2, 592, 150, 612, u"TRASPORTO A CURA DEL", 3, 594, 5},
    {150, 592, 300, 612, u"DATA RITIRO-INIZIO TRASPORTO", 151, 594, 5},
    {300, 592, 400, 612, u"ORA DEL RITIRO", 301, 594, 5},
    {400, 572, 510, 612, u"FIRMA DEL VETTORE O DEL CONDUCENTE", 401, 574, 5},
    {2, 612, 200, 652, u"VETTORE CONDUCENTE", 3, 614, 5},
    {200, 612, 400, 652, u"ANNOTAZIONI-VARIAZIONI", 201, 614, 5},
    {400, 612, 510, 652, u"FIRMA DEL CESSIONARIO", 401, 614, 5},
};

void at(Page& page, double x, double y, const QString& text)
{
    page.moveTo(x, y);
    page.print(text);
}

// The next line of a block: 2 units below where the last line end left the print.
double prossimaRiga(const Page& page)
{
    return wholeUnits(page.currentY()) + 2;
}

QString blanks(int n)
{
    return QString(qMax(0, n), u' ');
}

// The last page's notes over the lines of their box, and the carrier in its
// box; in the font in effect.
void noteECarrier(Page& page, const DdtStampa& d, const QString& note)
{
    page.printWrapped(205, 618, 398, 650, 10, note);
    if (d.vettore)
        stampaVettore(page, {d.vettore->nome, d.vettore->indirizzo, d.vettore->cap, d.vettore->citta,
                             d.vettore->provincia});
}

} // namespace

namespace {

template <size_t N>
void caselle(Page& page, const Casella (&elenco)[N])
{
    disegnaCaselle(page, elenco);
}

// The frame: header rows, the print's own columns (and totals), the footer.
template <size_t N>
void cornice(Page& page, const Casella (&colonne)[N])
{
    page.setFontName(u"TERMINAL"_s);
    caselle(page, kTestata);
    caselle(page, colonne);
    caselle(page, kPiede);
}

// Company block, site and recipient, the document row; the position left
// where the payment row begins.
void datiTestata(Page& page, const SocietaDdt& s, const DdtStampa& d, const IndirizzoDdt& destinatario, int pagina,
                 LayoutDdt layout = LayoutDdt::Corrente, double fineNome = 510)
{
    const bool a4 = layout == LayoutDdt::FoglioA4;
    page.setFontName(u"times new roman"_s);
    page.setFontSize(20);
    page.setBold(true);
    // A long name prints smaller rather than off the page or on the heading.
    page.printWhole(15, 22, fineNome, s.dscutente);
    page.setFontSize(10);
    page.setBold(false);
    page.moveTo(15, 42);
    page.printLine(a4 ? s.legaleIndirizzo : s.indirizzo);
    double y = prossimaRiga(page);
    if (a4)
        at(page, 15, y, s.legaleCap + blanks(5) + s.legaleLocalita + blanks(2) + s.legalePr);
    else
        at(page, 15, y, s.cap + blanks(5) + s.localita + blanks(2) + s.pr);
    page.moveTo(245, y + 2);
    page.printLine(u" "_s);
    y = prossimaRiga(page);
    if (a4) {
        page.moveTo(15, y);
        page.printLine(u"Tel. "_s + s.tel1 + u" Fax  "_s + s.fax);
        page.moveTo(15, prossimaRiga(page));
    } else {
        at(page, 15, y, u"Tel. "_s + u" "_s + s.tel1 + u" "_s + u"Fax"_s + u" "_s + s.fax);
        page.moveTo(15, y + 10);
    }
    page.printLine(u"P.Iva :"_s + blanks(5) + s.piva);

    // Site and recipient, each whole inside its box (smaller when long).
    const auto cliente = [&](double yy, const QString& text) {
        page.printWhole(280, yy, 508, text);
        page.printLine();
    };
    const auto riga = [&](double yy, const QString& sede, const QString& testo) {
        if (d.sede) page.printWhole(15, yy, 248, sede);
        cliente(yy, testo);
    };
    page.setBold(true);
    page.printWhole(15, 112, 248, d.sede ? d.sede->nome : u"I D E M"_s);
    cliente(112, destinatario.nome);
    page.setBold(false);
    const IndirizzoDdt sede = d.sede.value_or(IndirizzoDdt());
    riga(prossimaRiga(page), sede.indirizzo, destinatario.indirizzo);
    riga(prossimaRiga(page), sede.cap + blanks(5) + sede.citta, destinatario.cap + blanks(5) + destinatario.citta);
    riga(prossimaRiga(page), sede.provincia, destinatario.provincia);

    // Document row.
    at(page, 5, 177, numberItem(d.cliente));
    at(page, 85, 177, d.piva);
    page.printWhole(220, 177, 298, d.causa);
    at(page, 325, 177, d.dataor.isValid() ? dateItem(d.dataor) : QString());
    at(page, 425, 177, numberItem(d.numero));
    page.moveTo(485, 177);
    page.printLine(numberItem(pagina));
}

// Terms and bank; the body begins one line below 212. The A4 sheet gives
// the bank's coordinates, stepped from where its name ends.
void rigaPagamento(Page& page, const SocietaDdt& s, const QString& pagamento, LayoutDdt layout = LayoutDdt::Corrente)
{
    // The terms inside their box, the bank's name leaving room for its
    // coordinates (each smaller when long).
    page.printWhole(5, 197, 168, pagamento);
    if (layout == LayoutDdt::FoglioA4) {
        page.printLine();
        page.printWhole(175, 197, 508 - 150 - page.textWidth(u"C/C: "_s + s.conto_bancario), s.banca);
        const double x = wholeUnits(page.currentX()) + 10;
        at(page, x, 197, u"Abi: "_s + s.abi);
        at(page, x + 50, 197, u"Cab: "_s + s.cab);
        at(page, x + 100, 197, u"Cin: "_s + s.cin);
        at(page, x + 140, 197, u"C/C: "_s + s.conto_bancario);
    } else {
        page.printWhole(175, 197, 508, u"IBAN:"_s + u" "_s + s.iban);
    }
    page.moveTo(0, 212);
    page.printLine();
}

// The transport values in the boxes of the note's foot: the carriage at
// `xPorto`, the departure time where the print has a box for it.
void valoriTrasporto(Page& page, const DdtStampa& d, double xPorto, bool ora)
{
    valoreTrasporto(page, 10, 578, d.aspetto);
    valoreTrasporto(page, 150, 578, d.colli ? numberItem(*d.colli) : QString());
    valoreTrasporto(page, 260, 578, d.peso ? numberItem(*d.peso) : QString());
    valoreTrasporto(page, xPorto, 578, d.porto);
    valoreTrasporto(page, 30, 598, d.acura);
    valoreTrasporto(page, 200, 598, d.dataus.isValid() ? dateItem(d.dataus) : QString());
    if (ora) valoreTrasporto(page, 350, 598, d.oraus.isValid() ? d.oraus.time().toString(u"hh:mm"_s) : QString());
}

} // namespace

void testap2(Page& page, const SocietaDdt& s, const DdtStampa& d, int pagina, LayoutDdt layout)
{
    page.setPenWidth(4);
    page.setFontName(u"times new roman"_s);
    page.setBold(false);
    page.setFontSize(15);
    at(page, 300, 30, u"DOCUMENTO"_s);
    at(page, 300, 45, u"DI TRASPORTO (D.d.t.)"_s);
    page.setFontSize(8);
    at(page, 300, 60, u"(D.P.R. 472 del 14/08/1996)"_s);
    cornice(page, kColonne);
    datiTestata(page, s, d, d.destinatario, pagina, layout, 298);
    rigaPagamento(page, s, d.pagamento, layout);
}

void testap4(Page& page, const SocietaDdt& s, const DdtStampa& d, int pagina)
{
    page.setPenWidth(4);
    page.setBold(false);
    page.setFontName(u"times new roman"_s);
    page.setFontSize(15);
    page.moveTo(300, 45);
    page.printLine(d.testos);
    page.setFontSize(8);
    page.moveTo(300, 60);
    page.printLine(u"(D.P.R. 472 del 14/08/1996 - D.P.R. del 21/12/1996)"_s);
    cornice(page, kColonneValorizzato);
    if (d.distributore) {
        // A distributor has no sites of the customer's.
        DdtStampa f = d;
        f.sede.reset();
        datiTestata(page, s, f, *d.distributore, pagina);
    } else {
        datiTestata(page, s, d, d.destinatario, pagina);
    }
    const bool condep = d.tipodoc.trimmed() == u"DDTCONDEP"_s;
    rigaPagamento(page, s, condep ? u"Scadenza a 6 mesi dalla data consegna"_s : d.pagamento);
    page.setBold(false);
}

int stampaPagineDdt(Page& page, const SocietaDdt* societa, const DdtStampa& d, LayoutDdt layout)
{
    const bool a4 = layout == LayoutDdt::FoglioA4;
    int pagina = 1;
    const auto testata = [&] {
        if (societa) testap2(page, *societa, d, pagina, layout);
        page.setFontName(u"times new roman"_s);
        page.setFontSize(10);
        page.setBold(false);
    };
    testata();
    int righe = 0;
    for (const RigaDdt& r : d.righe) {
        const double y = wholeUnits(page.currentY()) + 10;
        at(page, 5, y, r.articoli);
        // A description is cut where the unit column begins.
        QString descrizione = r.descrizione;
        while (!descrizione.isEmpty() && 105 + page.textWidth(descrizione) > 400) descrizione.chop(1);
        at(page, 105, y, descrizione);
        page.printCut(405, y, 429, r.unitam);
        if (a4) {
            at(page, 455, y, numeroInColonna(r.quantita, u"###,##0.00"_s, 7));
        } else {
            // The mark in the quantity's box, before the quantity: the
            // unit's box holds the unit alone.
            if (r.bflag1 == u"O"_s) at(page, 435, y, u"OM"_s);
            else if (r.bflag1 == u"S"_s) at(page, 435, y, u"SM"_s);
            at(page, 465, y, numeroInColonna(r.quantita, u"###,##0.00"_s, 7));
        }
        if (++righe == kRigheDdtPagina) {
            page.newPage();
            ++pagina;
            testata();
            righe = 0;
        }
    }
    page.setFontSize(10);
    page.setBold(true);
    valoriTrasporto(page, d, 315, !a4);
    // The older window's sheet prints the notes whole, the others their first 90 characters.
    noteECarrier(page, d, a4 ? d.note : d.note.left(90));
    page.setBold(false);
    return pagina;
}

namespace {

void fineRiga(Page& page, double x, double y, const QString& text)
{
    page.moveTo(x, y);
    page.printLine(text);
}

// One body row of the valued print; the last item ends the line.
void rigaValorizzata(Page& page, const RigaDdt& r, const OpzioniDdtValorizzato& o)
{
    page.setFontSize(8);
    page.setBold(r.descrizione.startsWith(u"Rif"_s));
    const double y = wholeUnits(page.currentY()) + 4;
    std::optional<double> sotto;   // where a mark below the row leaves the print
    // Each value inside its column: the description cut where the unit
    // begins, codes and figures whole (smaller when too long).
    page.printWhole(4, y, 69, r.articoli);
    if (o.perRiga) o.perRiga(r);
    page.printCut(72, y, 269, r.descrizione);
    fineRiga(page, 272, y, page.fitText(r.unitam, 17));
    if (r.quantita == 0) return;
    const QString importo = u"###,##0.00"_s;
    const double sottoY = y + page.lineHeight();
    page.printWhole(300, y, 339, numeroInColonna(r.daFatturare.value_or(r.quantita), importo, 7));
    if (r.prezzo != Currency()) page.printWhole(348, y, 399, prezzoStampato(r.prezzo));
    if (r.sconto != 0) {
        page.printWhole(402, y, 419, formatNumber(r.sconto, importo));
    } else if (o.segnoSottoRiga && (r.bflag1 == u"O"_s || r.bflag1 == u"S"_s)) {
        // Below the row, under its code; the next row starts below the mark.
        page.moveTo(4, sottoY);
        page.printLine(r.bflag1 == u"O"_s ? u"Omaggio"_s : u"Sconto Merce"_s);
        sotto = page.currentY();
    }
    if (r.bflag1 == u"S"_s)
        fineRiga(page, 430, y, u"Sconto Merce"_s);
    else if (r.bflag1 == u"O"_s)
        fineRiga(page, 430, y, u"OMAGGIO"_s);
    else
        page.printWhole(430, y, 489, numeroInColonna(r.totrig.toDouble(), importo, 10));
    fineRiga(page, 492, y, r.totrig != Currency() ? r.iva : u"  "_s);
    if (r.daFatturare) {
        page.printCut(72, sottoY, 269, u"Quantità consegnata"_s);
        page.printWhole(300, sottoY, 339, numeroInColonna(r.quantita, importo, 7));
        sotto = sottoY + page.lineHeight();
    }
    if (sotto) page.setCurrentY(*sotto);
}

} // namespace

int stampaPagineDdtValorizzato(Page& page, const SocietaDdt* societa, const DdtStampa& d, const RiepilogoDdt& riepilogo,
                               const OpzioniDdtValorizzato& opzioni)
{
    int pagina = 1;
    const auto testata = [&] {
        page.setFontName(u"times new roman"_s);
        page.setFontSize(15);
        if (societa) testap4(page, *societa, d, pagina);
        page.setFontName(u"times new roman"_s);
        page.setFontSize(10);
        page.setBold(false);
    };
    testata();
    int righe = 0;
    for (const RigaDdt& r : d.righe) {
        rigaValorizzata(page, r, opzioni);
        // As many rows a page as the column frame (down to 510) holds: a
        // row with its mark below it takes two lines.
        const bool piena = wholeUnits(page.currentY()) + 4 + page.lineHeight() + page.ascent() > 510;
        if (++righe == kRigheDdtValorizzatoPagina || piena) {
            page.newPage();
            ++pagina;
            testata();
            righe = 0;
        }
    }
    page.setFontSize(10);
    page.setBold(false);
    const QString importo = u"###,##0.00"_s;
    valoriTrasporto(page, d, 320, true);

    // The VAT rows by the invoice's placement, the free copies' after the
    // sold ones and marked, then the totals.
    QList<int> numeri;
    QList<const SlotIva*> righeIva;
    for (int n = 0; n < CastellettoIva::Slots; ++n)
        if (riepilogo.vendite[n].imponibile != Currency()) {
            numeri << n + 1;
            righeIva << &riepilogo.vendite[n];
        }
    for (int n = 0; n < CastellettoIva::Slots; ++n)
        if (riepilogo.omaggi[n].imponibile != Currency()) {
            numeri << CastellettoIva::Slots + 1 + n;
            righeIva << &riepilogo.omaggi[n];
        }
    const QList<PostoRiepilogo> posti = posizioniRiepilogo(numeri);
    for (qsizetype i = 0; i < righeIva.size(); ++i) {
        page.setFontSize(posti[i].size);
        fineRiga(page, 5, posti[i].y, righeIva[i]->codice);
        page.printCut(35, posti[i].y, 128, righeIva[i]->descrizione.trimmed());
        page.printLine();
        fineRiga(page, 141, posti[i].y, righeIva[i]->imponibile.format(importo));
        fineRiga(page, 241, posti[i].y, righeIva[i]->imposta.format(importo));
    }
    page.setFontSize(10);
    // The totals from the same figures as the rows above them: the taxable
    // total is the sold rows' sum, the VAT every row's, the amount to pay
    // the two with the charge.
    const Currency spese = d.spese.value_or(Currency());
    page.printWhole(410, 516, 448, riepilogo.imponibile().format(importo));
    page.printWhole(380, 536, 428, riepilogo.imposta().format(importo));
    page.printWhole(471, 520, 508, spese.format(importo));
    page.setBold(true);
    page.printWhole(410, 556, 508, riepilogo.daPagare(spese).format(importo));
    page.setBold(false);
    noteECarrier(page, d, d.notaNulla ? QString() : d.note.left(90));
    return pagina;
}

// ---- the continuous form ----

namespace {

// The form's header is the invoice form's: the note in its shapes.
SocietaA4 societaModulo(const SocietaDdt& s)
{
    SocietaA4 a;
    a.banca = s.banca;
    a.abi = s.abi;
    a.cab = s.cab;
    a.cin = s.cin;
    a.conto_bancario = s.conto_bancario;
    return a;
}

FatturaA4 testataModuloDdt(const DdtStampa& d)
{
    FatturaA4 f;
    f.numero = d.numero;
    f.cliente = d.cliente;
    f.dataor = d.dataor;
    f.testos = d.testos;
    f.pagamento = d.pagamento;
    const IndirizzoDdt& c = d.destinatario;
    f.destinatario.nome = c.nome;
    f.destinatario.indirizzo = c.indirizzo;
    f.destinatario.cap = c.cap;
    f.destinatario.citta = c.citta;
    f.destinatario.provincia = c.provincia;
    f.destinatario.piva = d.piva;
    if (d.sede) f.sede = SedeA4{d.sede->nome, d.sede->indirizzo, d.sede->cap, d.sede->citta, d.sede->provincia};
    return f;
}

} // namespace

int stampaPagineDdtModulo(Page& page, const SocietaDdt& societa, const DdtStampa& d, const TotaliDdt* totali)
{
    const SocietaA4 s = societaModulo(societa);
    const FatturaA4 f = testataModuloDdt(d);
    const QString importo = u"###,##0.00"_s;
    int pagina = 0;
    int righe = 0;
    double y = 255;
    const auto testata = [&] {
        testataModulo(page, s, f, ++pagina, false);
        righe = 0;
        y = 255;   // whatever the party block took
    };
    testata();
    for (const RigaDdt& r : d.righe) {
        page.setFontSize(10);
        page.setBold(r.descrizione.startsWith(u"Rif"_s));
        y += 10;
        // The form's columns: code 17-77, description 77-259.
        page.printWhole(17, y, 76, r.articoli);
        page.printCut(77, y, 257, r.descrizione);
        page.setBold(false);
        at(page, 259, y, r.unitam);
        if (!r.senzaQuantita) at(page, 280, y, numeroInColonna(r.quantita, importo, 7));
        double sinistra = 360;
        if (totali && r.prezzo != Currency()) {
            at(page, 360, y, prezzoStampato(r.prezzo));
            sinistra = page.currentX() + 3;
        }
        // A free copy's amount is in no total: the row says what it is instead.
        QString valore;
        if (totali && r.totrig != Currency())
            valore = r.bflag1 == u"S"_s   ? u"Sconto Merce"_s
                     : r.bflag1 == u"O"_s ? u"OMAGGIO"_s
                                          : numeroInColonna(r.totrig.toDouble(), importo, 10);
        if (r.sconto == 0 && (r.bflag1 == u"O"_s || r.bflag1 == u"S"_s))
            segnoModulo(page, 402, y, sinistra, r.bflag1 == u"O"_s ? u"OM"_s : u"SM"_s, valore);
        if (!valore.isEmpty()) at(page, 410, y, valore);
        if (totali) at(page, 480, y, r.iva);
        if (++righe == kRigheDdtModuloPagina) {
            page.newPage();
            testata();
        }
    }
    page.setFontSize(10);
    page.setBold(false);
    // The carriage terms; the notes go 30 below where they leave the print.
    page.printWhole(433, 497, 518, d.porto);
    page.printLine();
    const double yNote = wholeUnits(page.currentY()) + 30;
    at(page, 80, 520, d.acura);
    page.printWhole(95, 500, 158, d.aspetto);
    at(page, 160, 500, d.colli ? numberItem(*d.colli) : QString());
    at(page, 300, 500, d.peso ? numberItem(*d.peso) : QString());
    at(page, 400, 510, d.dataus.isValid() ? dateItem(d.dataus) : QString());
    fineRiga(page, 450, 510, d.oraus.isValid() ? d.oraus.time().toString(u"hh:mm"_s) : QString());
    // The notes before the totals' column.
    page.printWrapped(118, yNote, 395, 580, 10, d.note);
    page.printLine();
    if (totali) {
        // The charge above the totals, with a caption (the form has none for
        // it): the total below is the amount to pay, the sum of the three.
        if (totali->spese != Currency()) {
            page.setFontSize(7);
            at(page, 400, 524, u"TRASPORTO"_s);
            page.setFontSize(12);
            page.printWhole(400, 533, 518, totali->spese.format(importo));
        }
        page.setFontSize(12);
        at(page, 400, 555, totali->totale_calc2.format(importo));
        at(page, 400, 580, totali->iva_spese.format(importo));
        page.setBold(true);
        fineRiga(page, 400, 600, totali->totale_calc3.format(importo));
    }
    page.setFontSize(10);
    page.setBold(false);
    return pagina;
}

// ---- the frame's boxes ----

void disegnaCaselle(Page& page, std::span<const CasellaCornice> elenco)
{
    for (const CasellaCornice& c : elenco) {
        if (c.colore1)
            page.box(c.x1, c.y1, c.x2, c.y2, QColor(1, 0, 0));
        else
            page.box(c.x1, c.y1, c.x2, c.y2);
        if (!c.etichetta) continue;
        page.setFontSize(c.size);
        at(page, c.lx, c.ly, QString::fromUtf16(c.etichetta));
    }
}

std::span<const CasellaCornice> caselleTrasporto()
{
    return kPiede;
}

void valoreTrasporto(Page& page, double x, double y, const QString& text)
{
    double right = 518;
    for (const CasellaCornice& c : kPiede)
        if (x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2) right = qMin(right, c.x2 - 2);
    page.printWhole(x, y, right, text);
}

} // namespace Printing
