/*
 * Draws a run of invoices on a page of 520 by 680 units, frame and values together. For each
 * invoice stampaFattureA4 has one Run print a header page, the body rows and, on the last page,
 * the foot. testap2 must come before any body row: it counts the page, clears the row count, sets
 * through cornice the Y where the columns end, and leaves the current line where the first row
 * begins. Rows then flow down from the current Y, while foot values stand at fixed places. The
 * same row and foot can also be printed alone, inside a frame the caller draws.
 */
#include "printing/invoicea4.h"
#include "core/invoicerefs.h"

#include "print/page.h"
#include "printing/ddtprint.h"

#include <QTime>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Printing {

namespace {

const QString kTimes = u"times new roman"_s;
const QString kTerminal = u"TERMINAL"_s;
const QString kImporto = u"###,##0.00"_s;
const QString kTotale = u"###,###,##0.00"_s;
// Where the destination and the customer boxes end, less a margin.
constexpr double kDestraSede = 248, kDestraCliente = 508;

// A negative count gives an empty string. numeroInColonna depends on this when a number is wider
// than its column.
QString blanks(int n)
{
    return QString(qMax(0, n), u' ');
}

// A box from (x1, y1) to (x2, y2), with its label at (lx, ly) in font size `size`. Coordinates are
// page units, so they hold only after setScale(520, 680).
struct Riquadro {
    double x1, y1, x2, y2;
    double lx, ly;
    QString etichetta;
    double size;
};

// The labelled boxes of the page frame, in drawing order.
const QList<Riquadro>& riquadri()
{
    // cornice picks boxes 4, 5 and 11 of this list by index, counted from 0: the tax codes, the
    // transport reason and the first column head. A box inserted before them shifts those special
    // cases onto the wrong boxes unless the indexes there change too.
    static const QList<Riquadro> boxes{
        {2, 100, 250, 170, 3, 102, u"LUOGO DI DESTINAZIONE"_s, 5},
        {250, 100, 510, 170, 251, 102, u"CESSIONARIO:DOMICILIO O RESIDENZA"_s, 5},
        {2, 170, 50, 190, 3, 172, u"COD.CLIENTE"_s, 5},
        {50, 170, 80, 190, 51, 172, u"COD.AG."_s, 5},
        {80, 170, 220, 190, 81, 172, u"PARTITA IVA E CODICE FISCALE CLIENTE"_s, 5},
        {220, 170, 300, 190, 221, 172, u"CAUSALE DEL TRASPORTO"_s, 5},
        {300, 170, 400, 190, 301, 172, u"DATA"_s, 5},
        {400, 170, 480, 190, 401, 172, u"NUMERO"_s, 5},
        {480, 170, 510, 190, 481, 172, u"PAGINA"_s, 5},
        {2, 190, 170, 210, 3, 192, u"MODALITA DI PAGAMENTO"_s, 5},
        {170, 190, 510, 210, 171, 192, u"BANCA D'APPOGGIO"_s, 5},
        // The first column head is drawn in its own colour (see below).
        {2, 210, 70, 220, 4, 212, u" COD.ARTICOLO"_s, 8},
        {70, 210, 270, 220, 74, 212, u"DESCRIZIONE ARTICOLO"_s, 8},
        {270, 210, 290, 220, 272, 212, u"U.M."_s, 8},
        {290, 210, 340, 220, 292, 212, u"QUANTITA'"_s, 8},
        {340, 210, 400, 220, 342, 212, u"PREZZO V."_s, 8},
        {400, 210, 420, 220, 402, 212, u"SC."_s, 8},
        {420, 210, 490, 220, 422, 212, u"IMPORTO"_s, 8},
        {490, 210, 510, 220, 492, 212, u"IVA"_s, 8},
    };
    return boxes;
}

const QList<Riquadro>& riquadriPiede()
{
    // Here cornice finds its two special boxes, "TRASPORTO" and "TOTALE IMPONIBILE", by their
    // label text, so rewording either label also changes what the older layout draws. The stamp
    // duty's box lies over the right end of the VAT total's, from X 430.
    static const QList<Riquadro> boxes{
        {2, 512, 30, 572, 3, 514, u"COD.IVA"_s, 5},
        {30, 512, 130, 572, 31, 514, u"DESCRIZIONE"_s, 5},
        {130, 512, 230, 572, 131, 514, u"IMPONIBILE"_s, 5},
        {230, 512, 330, 572, 231, 514, u"IMPOSTA"_s, 5},
        {330, 512, 450, 532, 331, 514, u"TOTALE IMPONIBILE"_s, 5},
        {450, 512, 510, 532, 451, 514, u"TRASPORTO"_s, 5},
        {330, 532, 510, 552, 331, 534, u"TOTALE IVA"_s, 5},
        {330, 552, 510, 572, 331, 554, u"NETTO A PAGARE"_s, 5},
        {430, 532, 510, 552, 431, 534, u"BOLLI(Es.ART.15)"_s, 5},
        {2, 572, 120, 592, 3, 574, u"ASPETTO ESTERIORE DEI BENI"_s, 5},
        {120, 572, 240, 592, 121, 574, u"NUMERO COLLI"_s, 5},
        {240, 572, 300, 592, 241, 574, u"PESO KG"_s, 5},
        {300, 572, 400, 592, 301, 574, u"PORTO"_s, 5},
        {2, 592, 150, 612, 3, 594, u"TRASPORTO A CURA DEL"_s, 5},
        {150, 592, 300, 612, 151, 594, u"DATA RITIRO-INIZIO TRASPORTO"_s, 5},
        {300, 592, 400, 612, 301, 594, u"ORA DEL RITIRO"_s, 5},
        {400, 572, 510, 612, 401, 574, u"FIRMA DEL VETTORE O DEL CONDUCENTE"_s, 5},
        {2, 612, 200, 652, 3, 614, u"VETTORE CONDUCENTE"_s, 5},
        {200, 612, 400, 652, 201, 614, u"ANNOTAZIONI-VARIAZIONI"_s, 5},
        {400, 612, 510, 652, 401, 614, u"FIRMA DEL CESSIONARIO"_s, 5},
    };
    return boxes;
}

// One run: the page and its counters.
class Run {
public:
    // Page, company and variant are kept as references, not copies, so they must outlive the Run.
    Run(Page& page, const SocietaA4& societa, const VarianteA4& variante) : p_(page), s_(societa), v_(variante)
    {
    }

    void fattura(const FatturaA4& f, bool first)
    {
        // testap2 adds 1 before it prints the number, so 0 here makes this invoice start at page
        // 1. Otherwise the count carries on from the invoice before: two invoices of two pages
        // each are numbered 1 to 4 instead of 1, 2, 1, 2.
        if (!v_.pagineDellaRun) num_pagina_ = 0;
        // The first invoice uses the page that is already open; a new page here would leave a
        // blank sheet in front.
        if (!first) p_.newPage();
        testap2(f);
        // An invoice without lines: its header page alone.
        if (f.righe.isEmpty()) return;
        for (const RigaA4& r : f.righe) {
            riga(r);
            // As many rows a page as the column frame holds: the next row
            // would end below it (the frame with the references box ends
            // at 485).
            const bool piena = wholeUnits(p_.currentY()) + 4 + p_.ascent() > fondo_;
            // The count goes up whichever condition ends the page, and testap2 sets it back to 0.
            // The test also follows the last row: an invoice whose last row is the 23rd of its
            // page gets a further page with header, empty columns and foot.
            if (++righe_pagina_ == v_.righePagina || piena) {
                p_.newPage();
                testap2(f);
            }
        }
        // The foot has fixed places, and its reference lines start at Y 490, so rows that have
        // passed Y 480 would run into it. It then moves to a page of its own, with the full
        // header.
        if (v_.controlloPiede && wholeUnits(p_.currentY()) > 480) {
            p_.newPage();
            testap2(f);
        }
        piede(f);
    }

    // The print centre's file prints these around a frame of its own.
    void rigaSola(const RigaA4& r) { riga(r); }
    void piedeSolo(const FatturaA4& f) { piede(f); }

private:
    // The next row of a block: 2 units below the current line, also when
    // the row then prints nothing.
    double nextRow()
    {
        // This moves the page's current line as well as returning it, so two calls in a row go
        // down 4 units. Call it once for each row and keep the result when two texts share the
        // row, as destinatari does.
        const double y = wholeUnits(p_.currentY()) + 2;
        p_.setCurrentY(y);
        return y;
    }

    void at(double x, double y, const QString& text)
    {
        p_.moveTo(x, y);
        p_.print(text);
    }
    void lineAt(double x, double y, const QString& text)
    {
        // Ending the line matters to the callers: nextRow and the other steps that read currentY
        // then measure from below this text.
        p_.moveTo(x, y);
        p_.printLine(text);
    }

    void testap2(const FatturaA4& f)
    {
        // The steps depend on their order: the number is raised before destinatari prints it, and
        // destinatari comes last because it leaves the current Y from which riga takes the first
        // body row.
        ++num_pagina_;
        righe_pagina_ = 0;
        p_.setPenWidth(4);

        // Heading.
        p_.setFontName(kTimes);
        // The older layout keeps the weight the page starts with: after a
        // bold last line the heading and the frame labels print bold.
        if (!v_.precedente) p_.setBold(false);
        p_.setFontSize(15);
        // The heading is always exactly 25 characters: a longer one is cut, a 7-letter one gets 18
        // trailing blanks.
        lineAt(300, 45, f.testos.left(25).leftJustified(25, u' '));
        p_.setFontSize(8);
        lineAt(300, 60, u"(D.P.R. 472 del 14/08/1996 - D.P.R. del 21/12/1996)"_s);
        if (!v_.precedente) intestazioneRiferimenti(f);
        cornice();
        if (v_.precedente) societaPrecedente();
        else societa();
        destinatari(f);
    }

    void intestazioneRiferimenti(const FatturaA4& f)
    {
        p_.setFontSize(10);
        p_.setBold(true);
        // Receipt and order each have a fixed row, Y 75 and Y 85, so when one is absent the other
        // does not move up.
        if (numeroScontrino(f.scontrino)) at(300, 75, riferimentoScontrino(f.scontrino, f.datasco));
        if (!f.numord.isEmpty()) at(300, 85, riferimentoOrdine(f.numord));
        p_.setFontSize(8);
        // cornice sets its own font and sizes but not the weight, so without this the frame labels
        // would print bold.
        p_.setBold(false);
    }

    void cornice()
    {
        p_.setFontName(kTerminal);
        const QList<Riquadro>& top = riquadri();
        for (qsizetype i = 0; i < top.size(); ++i) {
            // A copy, because the older layout changes some boxes and the list is shared by every
            // page printed afterwards.
            Riquadro b = top[i];
            // The older layout moves the edge between these two boxes from X 220 to X 200. Both
            // must change together, or they would overlap or leave a gap.
            if (v_.precedente && i == 4) b = {80, 170, 200, 190, 81, 172, u"PARTITA IVA O CODICE FISCALE CLIENTE"_s, 5};
            if (v_.precedente && i == 5) b = {200, 170, 300, 190, 201, 172, b.etichetta, 5};
            if (i == 11) p_.box(b.x1, b.y1, b.x2, b.y2, QColor(1, 0, 0));
            else p_.box(b.x1, b.y1, b.x2, b.y2);
            p_.setFontSize(b.size);
            lineAt(b.lx, b.ly, b.etichetta);
        }
        // Nine edges make eight columns. They repeat the X values of the column heads in riquadri,
        // so a column moved there must be moved here and in riga as well.
        static const double columns[] = {2, 70, 270, 290, 340, 400, 420, 490, 510};
        // The older layout and the range copy have no references box: the columns reach Y 510.
        const bool riquadro = v_.riquadroRiferimenti && !v_.precedente;
        const double fondo = riquadro ? 485 : 510;
        // Kept for fattura, which compares the end of the next row with it after each row printed.
        fondo_ = fondo;
        for (int i = 0; i < 8; ++i) p_.box(columns[i], 220, columns[i + 1], fondo);
        if (riquadro) p_.box(2, 485, 510, 510);
        for (const Riquadro& piede : riquadriPiede()) {
            Riquadro b = piede;
            // Without the transport charge's box, the taxable total's box takes over its space and
            // ends at X 510 instead of 450.
            if (v_.precedente && b.etichetta == u"TRASPORTO"_s) continue;
            if (v_.precedente && b.etichetta == u"TOTALE IMPONIBILE"_s) b.x2 = 510;
            p_.box(b.x1, b.y1, b.x2, b.y2);
            p_.setFontSize(b.size);
            lineAt(b.lx, b.ly, b.etichetta);
        }
    }

    void societa()
    {
        p_.setFontName(kTimes);
        p_.setFontSize(16);
        p_.setBold(true);
        p_.printWhole(15, 22, 510, s_.dscutente);
        p_.setFontSize(10);
        p_.setBold(false);
        // Measured from the company name's line, so the address block follows the name if that is
        // moved. The rows after it chain through nextRow in the same way.
        lineAt(15, wholeUnits(p_.currentY()) + 20, s_.dint);
        at(15, nextRow(), s_.dcap + blanks(5) + s_.dloc + blanks(2) + s_.dpr);
        // The town's row is printed without ending its line. This blank ends it, so that the
        // telephone row starts a full line lower.
        lineAt(245, nextRow(), u" "_s);
        lineAt(15, nextRow(), u"Tel:"_s + blanks(2) + s_.tel1 + blanks(2) + u"Fax:"_s + blanks(2) + s_.fax);
        lineAt(15, nextRow(), u"P.Iva :"_s + blanks(5) + s_.piva + blanks(2) + u"C.F."_s + blanks(2) + s_.codfis);
    }

    void societaPrecedente()
    {
        p_.setFontName(kTimes);
        p_.setFontSize(20);
        p_.setBold(true);
        // A long name prints smaller rather than off the page.
        p_.printWhole(15, 22, 510, s_.dscutente);
        p_.setFontSize(10);
        p_.setBold(false);
        lineAt(15, wholeUnits(p_.currentY()) + 20, s_.indirizzo);
        at(15, nextRow(), s_.cap + blanks(5) + s_.localita + blanks(2) + s_.pr);
        lineAt(245, nextRow(), u" "_s);
        lineAt(15, nextRow(), s_.telfax);
        lineAt(15, nextRow(), u"P.Iva :"_s + blanks(5) + s_.piva);
    }

    void destinatari(const FatturaA4& f)
    {
        const DestinatarioA4& d = f.destinatario;
        // Names and addresses whole inside their boxes (smaller when long).
        const auto sinistra = [&](double y, const QString& text) { p_.printWhole(15, y, kDestraSede, text); };
        // printWhole leaves the line open. The empty lineAt at the same Y ends it, even for an
        // empty text, and so the next nextRow gives the row below.
        const auto destra = [&](double y, const QString& text) {
            p_.printWhole(280, y, kDestraCliente, text);
            lineAt(p_.currentX(), y, QString());
        };
        p_.setBold(true);
        sinistra(112, f.sede ? f.sede->desede : u"I D E M"_s);
        destra(112, d.nome);
        // The older layout spends no row on a second name line.
        if (!v_.precedente) {
            // The row is taken before the test, so an empty second name still lowers the address
            // by 2 units. With nome2Sempre it costs a whole line.
            const double y = nextRow();
            if (v_.nome2Sempre || !d.nome2.isEmpty()) destra(y, d.nome2);
        }
        p_.setBold(false);
        const auto both = [&](const QString& left, const QString& right) {
            // One Y serves both boxes, which keeps destination and customer level. The right side
            // prints last and without a condition, because it is the one that ends the line.
            const double y = nextRow();
            if (f.sede) sinistra(y, left);
            destra(y, right);
        };
        // The arguments are built before `both` can test f.sede, so each one needs its own check:
        // reading through an empty optional is undefined behaviour.
        both(f.sede ? f.sede->indirizzo : QString(), d.indirizzo);
        both(f.sede ? f.sede->cap + blanks(5) + f.sede->citta : QString(), d.cap + blanks(5) + d.citta);
        both(f.sede ? f.sede->provincia : QString(), d.provincia);

        // Document row.
        at(5, 177, numberItem(f.cliente));
        // The reason for transport starts further left in the older layout because its box begins
        // at X 200 rather than 220. In both it ends at 298, two units inside the edge.
        if (v_.precedente) {
            at(85, 177, d.piva);
            p_.printWhole(220, 177, 298, f.causa);
        } else {
            documentoFiscale(d);
            p_.printWhole(230, 177, 298, f.causa);
        }
        lineAt(p_.currentX(), 177, QString());
        at(325, 177, dateItem(f.dataor));
        at(425, 177, numberItem(f.numero));
        lineAt(485, 177, numberItem(num_pagina_));

        // Payment terms and bank: the bank's name leaves room for its
        // coordinates (printed smaller when long).
        p_.printWhole(5, 197, 168, f.pagamento);
        lineAt(p_.currentX(), 197, QString());
        if (v_.precedente) {
            // Each number is the step from the start of the piece before, the first from the end
            // of the bank's name. A name ending at X 200 puts Abi at 210, Cab at 260, Cin at 310
            // and C/C at 350.
            const std::pair<double, QString> pezzi[] = {{10, u"Abi: "_s + s_.abi},
                                                        {50, u"Cab: "_s + s_.cab},
                                                        {50, u"Cin: "_s + s_.cin},
                                                        {40, u"C/C: "_s + s_.conto_bancario}};
            // The 150 is the sum of the four steps below (10 + 50 + 50 + 40). With the width of
            // the last piece also taken off, the account number ends at about X 508; if a step
            // changes, the 150 must change with it.
            p_.printWhole(175, 197, 508 - 150 - p_.textWidth(pezzi[3].second), s_.banca);
            // X and Y are read once, before the loop, since each `at` moves the current point.
            double x = wholeUnits(p_.currentX());
            const double y = wholeUnits(p_.currentY());
            for (const auto& [passo, testo] : pezzi) {
                x += passo;
                at(x, y, testo);
            }
        } else {
            const QString iban = u"IBAN:"_s + blanks(1) + s_.iban;
            // The name gives up the width of the IBAN and the 10 units between them, so both fit
            // on the row up to X 508.
            p_.printWhole(175, 197, 508 - 10 - p_.textWidth(iban), s_.banca);
            p_.printWhole(wholeUnits(p_.currentX()) + 10, wholeUnits(p_.currentY()), 508, iban);
        }
        p_.setBold(false);
        // This sets where the body begins: 15 units below the bank row and then one line further.
        // riga adds its own 4 units to that, so a change here shifts the rows of the page.
        lineAt(p_.currentX(), wholeUnits(p_.currentY()) + 15, QString());
    }

    // VAT number and tax code share one box, from X 85 and X 130, hence the smaller size. It goes
    // back to 10 at the end because the transport reason is printed next.
    void documentoFiscale(const DestinatarioA4& d)
    {
        if (!d.piva.isEmpty()) {
            p_.setFontSize(8);
            at(85, 177, d.piva);
        }
        if (!d.codfis.isEmpty()) {
            p_.setFontSize(8);
            at(130, 177, d.codfis);
        }
        p_.setFontSize(10);
    }

    void riga(const RigaA4& r)
    {
        p_.setFontSize(8);
        p_.setBold(r.descrizione.startsWith(u"Rif"_s));
        // The row hangs from the current line, not from a row number: its pitch is the height of
        // the line just ended plus 4. The Y is kept because every column needs the same one.
        const double y = wholeUnits(p_.currentY()) + 4;
        // Each value inside its column: the description cut where the
        // unit begins, codes and figures whole (smaller when too long).
        p_.printWhole(4, y, 69, r.articoli);
        p_.printCut(72, y, 269, v_.precedente ? r.descrizione : r.descrizione.left(45));
        const QString unita = v_.precedente ? r.unitam : u"PZ"_s;
        // With quantity 0 the row stops here: price, discount, amount and VAT code are not
        // printed, whatever they hold. The line is still ended, or the next row would print over
        // this one.
        if (r.quantita == 0) {
            // A row without copies (a reference, a text) has no unit of its
            // own: the older layout prints the stored one.
            p_.moveTo(272, y);
            p_.printLine(v_.precedente ? p_.fitText(unita, 17) : QString());
            return;
        }
        p_.printCut(272, y, 289, unita);
        p_.printWhole(300, y, 339, numeroInColonna(r.quantita, kImporto, 7));
        if (r.prezzo != Currency()) p_.printWhole(348, y, 399, prezzoStampato(r.prezzo));
        // A discount wins over the OM and SM marks, since they share the column. A free copy with
        // a discount therefore shows the figure here and the word OMAGGIO in the amount column.
        if (r.sconto != 0) {
            p_.printWhole(402, y, 419, formatNumber(r.sconto, v_.precedente ? kImporto : u"#,##0.00"_s));
        } else if (r.bflag1 == u"O"_s) {
            at(402, y, u"OM"_s);
        } else if (r.bflag1 == u"S"_s) {
            at(402, y, u"SM"_s);
        }
        if (r.bflag1 == u"O"_s) at(430, y, u"OMAGGIO"_s);
        else if (r.bflag1 == u"S"_s) at(430, y, u"Sconto Merce"_s);
        else p_.printWhole(430, y, 489, numeroInColonna(r.totrig.toDouble(), kImporto, 10));
        // This ends the row's line, so it runs even when the amount is zero; two blanks then stand
        // in for the VAT code.
        lineAt(492, y, r.totrig != Currency() ? r.iva : blanks(2));
    }

    void piede(const FatturaA4& f)
    {
        // Both branches leave size 10 for the values of the foot: riferimenti prints in the size
        // the last row left and sets 10 when it is done.
        if (v_.precedente || !v_.riferimenti) p_.setFontSize(10);
        else riferimenti(f);
        p_.setBold(false);
        trasporto(f);
        const QString totali = v_.precedente ? kTotale : kImporto;
        if (v_.precedente) at(410, 516, f.totimp.format(totali));
        else at(350, 521, f.totimp.format(kImporto));
        // riepilogo changes the size from row to row and ends by setting it back to 10, on which
        // the totals after it rely.
        riepilogo(f);
        // The VAT total ends before the stamp duty's box.
        p_.printWhole(380, 536, 428, f.totiva.format(totali));
        at(475, 536, f.bolli.format(kImporto));
        p_.setBold(true);
        at(410, 556, f.totale.format(totali));
        p_.setBold(false);
        // The notes over the lines of their box.
        if (!f.note.isEmpty()) p_.printWrapped(205, 618, 398, 650, 10, f.note);
        if (f.vettore && !v_.precedente)
            stampaVettore(p_, {f.vettore->dsctraspo, f.vettore->indirizzo, f.vettore->cap, f.vettore->citta,
                               f.vettore->provincia});
    }

    void riferimenti(const FatturaA4& f)
    {
        // References, bold, in the size in effect.
        p_.setBold(true);
        // Each reference has its own X on the row at Y 490, so an absent one leaves its place
        // empty and the others stay put.
        if (!f.cuu.trimmed().isEmpty()) lineAt(10, 490, u"Riferimenti: CUU = "_s + f.cuu);
        const QString tipo = f.tipodoc.trimmed();
        if (tipo == u"FATTPA"_s || tipo == u"NCPA"_s) {
            lineAt(120, 490, u"IPA = "_s + f.ipa);
            lineAt(10, 500, u"SCISSIONE DEI PAGAMENTI ART. 17-TER DEL D.P.R. 633/72"_s);
        }
        if (!f.cig.trimmed().isEmpty()) lineAt(250, 490, u"CIG = "_s + f.cig);
        if (!f.cup.trimmed().isEmpty()) lineAt(370, 490, u"CUP = "_s + f.cup);
        p_.setFontSize(10);
    }

    void trasporto(const FatturaA4& f)
    {
        // The stored value is trimmed, but the comparison is case-sensitive: anything other than
        // "SI" leaves all these boxes empty.
        if (f.stafi.trimmed() == u"SI"_s) {
            const auto casella = [this](double x, double y, const QString& text) { valoreTrasporto(p_, x, y, text); };
            casella(10, 578, f.aspetto);
            casella(150, 578, f.colli ? numberItem(*f.colli) : QString());
            casella(260, 578, f.peso ? numberItem(*f.peso) : QString());
            casella(320, 578, f.porto);
            casella(30, 598, f.acura);
            casella(200, 598, f.dataus.isValid() ? dateItem(f.dataus) : QString());
            // The time is accepted with or without seconds: "08:30:00" and "08:30" both print as
            // 08:30. A text in neither form prints as stored rather than being lost.
            const QTime ora = QTime::fromString(f.oraus.trimmed(), u"HH:mm:ss"_s).isValid()
                ? QTime::fromString(f.oraus.trimmed(), u"HH:mm:ss"_s)
                : QTime::fromString(f.oraus.trimmed(), u"HH:mm"_s);
            casella(350, 598, ora.isValid() ? ora.toString(u"HH:mm"_s) : f.oraus);
        }
    }

    // VAT summary: sold slots, free copies, transport charge, stamp duty.
    void riepilogo(const FatturaA4& f)
    {
        // Two parallel lists: numbers[i] decides the place and rows[i] holds the values. The
        // pointers lead into the invoice, which must stay unchanged while they are in use.
        QList<int> numbers;
        QList<const RiepilogoA4*> rows;
        for (const FatturaA4::RigaStampata& r : f.righeRiepilogo()) {
            numbers.append(r.numero);
            rows.append(r.riga);
        }
        // The charge is repeated in the TRASPORTO box besides its summary row, but only when its
        // code has a description. The older layout has no such box.
        if (f.spese && f.spese->descrizione && !v_.precedente) at(470, 521, f.spese->imponibile.format(u"##0.00"));
        const QList<PostoRiepilogo> places = posizioniRiepilogo(numbers);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const RiepilogoA4& r = *rows[i];
            const double y = places[i].y;
            p_.setFontSize(places[i].size);
            at(5, y, r.codice);
            if (r.descrizione) at(35, y, *r.descrizione);
            at(141, y, r.imponibile.format(kImporto));
            at(241, y, r.imposta.format(kImporto));
        }
        p_.setFontSize(10);
    }

    Page& p_;
    const SocietaA4& s_;
    const VarianteA4& v_;
    int num_pagina_ = 0;
    int righe_pagina_ = 0;
    double fondo_ = 510;   // where this page's column frame ends
};

} // namespace

QList<FatturaA4::RigaStampata> FatturaA4::righeRiepilogo() const
{
    // The result points into this invoice's own members, so it is valid only as long as the
    // invoice lives and its lists are not changed.
    QList<RigaStampata> out;
    // An empty slot is skipped but keeps its number: with slots 1 and 3 filled, the rows are
    // numbered 1 and 3. Stopping at seven keeps these numbers below the 8 from which the others
    // start.
    for (qsizetype n = 0; n < slot.size() && n < 7; ++n)
        if (slot[n]) out.append({int(n) + 1, &*slot[n]});
    // One counter runs through the three groups, without gaps. Slots 1 and 3, one free copies' row
    // and a transport charge give 1, 3, 8, 9.
    int dopo = 8;
    for (const RiepilogoA4& o : omaggi) out.append({dopo++, &o, true});
    if (spese) out.append({dopo++, &*spese});
    if (bolli_iva) out.append({dopo++, &*bolli_iva});
    return out;
}

VarianteA4 variantePrecedente()
{
    // The reference flags keep their default of true, but have no effect: cornice and piede test
    // `precedente` first.
    VarianteA4 v;
    v.pagineDellaRun = false;
    v.controlloPiede = false;
    v.precedente = true;
    return v;
}

QList<PostoRiepilogo> posizioniRiepilogo(const QList<int>& rows)
{
    QList<PostoRiepilogo> places;
    // Rows outside the three fixed places. At size 10 there is room for two of them, at Y 550 and
    // 560.
    const qsizetype after = std::count_if(rows.begin(), rows.end(), [](int n) { return n > 3; });
    if (rows.size() > 7) {
        // Every row inside the box: its top from 518, the last baseline (0.75
        // of the size below its top, in these units) above 572, each row's
        // letters clear of the next (0.8 of the size).
        const double gaps = double(rows.size() - 1);
        // Sizes are tried from 8 down in halves, with the step rounded down to a half unit and
        // capped at 7. Nine rows: size 8 allows a step of 5.5 but needs 6.4, and 7.5 allows 5.5
        // but needs 6; size 7 allows 6 and needs 5.6. The last row is then at 518 + 8 x 6 = 566,
        // its baseline at 571.25.
        double size = 8, step = 7;
        for (; size > 4; size -= 0.5) {
            step = std::min(7.0, std::floor((571.5 - 518 - 0.75 * size) / gaps * 2) / 2);
            if (step >= 0.8 * size) break;
        }
        for (qsizetype i = 0; i < rows.size(); ++i) places.append({518.0 + step * double(i), size});
        return places;
    }
    // Slots 1, 4, 5 and 6 leave three rows for two places, so all four print in sequence at Y 520,
    // 527, 534 and 541. Seven rows, the most that get here, end at Y 562.
    if (after > 2) {
        for (qsizetype i = 0; i < rows.size(); ++i) places.append({520.0 + 7 * i, 8});
        return places;
    }
    // A slot up to 3 takes its place from its number, the others in order of arrival: rows 2, 5
    // and 8 print at Y 530, 550 and 560.
    int next = 0;
    for (int n : rows) {
        if (n <= 3) places.append({510.0 + 10 * n, 10});
        else places.append({550.0 + 10 * next++, 10});
    }
    return places;
}

namespace {

VarianteA4 varianteCentro()
{
    VarianteA4 v;
    v.riferimenti = false;
    return v;
}

} // namespace

void rigaCentroStampa(Page& page, const RigaA4& riga)
{
    // An empty company is enough, because riga and piede read nothing from it. The page needs the
    // 520 by 680 scale, a font and a current line before the call: the row prints 4 units below
    // that line.
    static const SocietaA4 societa;
    static const VarianteA4 variante = varianteCentro();
    Run(page, societa, variante).rigaSola(riga);
}

void piedeCentroStampa(Page& page, const FatturaA4& fattura)
{
    // No header is printed and the foot's values go to fixed places, wherever the current line is.
    // Starting a new page in time is left to the caller.
    static const SocietaA4 societa;
    static const VarianteA4 variante = varianteCentro();
    Run(page, societa, variante).piedeSolo(fattura);
}

void stampaFattureA4(Page& page, const SocietaA4& societa, const QList<FatturaA4>& fatture, const VarianteA4& variante)
{
    // The scale comes before the first print, as every coordinate here depends on it. One Run
    // serves the whole list, which is what lets page numbers continue between invoices.
    page.setScale(520, 680);
    Run run(page, societa, variante);
    for (qsizetype i = 0; i < fatture.size(); ++i) run.fattura(fatture[i], i == 0);
}

void stampaVettore(Page& page, const VettoreA4& v)
{
    page.printWhole(10, 622, 198, v.dsctraspo);
    page.printWhole(10, 632, 198, v.indirizzo);
    // Inside the carrier's box (down to 652), not on its edge.
    page.printWhole(10, 642, 198, v.cap + blanks(1) + v.citta + blanks(1) + v.provincia);
}

QString numeroInColonna(double value, const QString& pattern, int width)
{
    // floor keeps the decimals out of the count, while a minus sign is counted as a character.
    // From four characters on, one blank is given up for the thousands separator. In a width of
    // 10, 12.5 gets 8 blanks and 1234.5 gets 5, so both texts come to 13 characters.
    const int length = int(QString::number(qint64(std::floor(value))).size());
    const int n = length < 4 ? width - length : width - 1 - length;
    return blanks(n) + formatNumber(value, pattern);
}

QString prezzoStampato(Currency prezzo)
{
    return prezzo.format(u"###,##0.000#");
}

} // namespace Printing
