/*
 * Prints one invoice's values at the places of a continuous form, drawing no boxes. ModuloContinuo
 * repeats testataModulo on each page, prints up to 23 rows at a fixed pitch, then the VAT summary,
 * the totals and, if asked for, the transport data. The summary must precede the transport data,
 * because the notes start below its last row. The form has a limited number of summary rows and
 * further ones are not printed, so rifiutoModulo has to be asked before stampaFatturaModulo, which
 * does not check.
 */
#include "printing/invoicecontinuous.h"

#include "print/page.h"

#include <QTime>

using namespace Qt::StringLiterals;

namespace Printing {

namespace {

const QString kImporto = u"###,##0.00"_s;
const QString kTotale = u"###,###,##0.00"_s;
const QString kOmaggioModulo = u"OMAGGIO"_s;

QString blanks(int n)
{
    return QString(qMax(0, n), u' ');
}

void atPos(Page& page, double x, double y, const QString& text)
{
    page.moveTo(x, y);
    page.print(text);
}

void lineAtPos(Page& page, double x, double y, const QString& text)
{
    page.moveTo(x, y);
    page.printLine(text);
}

} // namespace

// Only the first lines have a fixed Y; the later ones are measured from the line before, so a line
// added or left out moves everything below it. The function keeps no state: the page number comes
// from the caller.
void testataModulo(Page& page, const SocietaA4& s, const FatturaA4& f, int pagina, bool dpr)
{
    page.setFontName(u"times new roman"_s);
    page.setFontSize(10);
    const DestinatarioA4& d = f.destinatario;
    const std::optional<SedeA4>& sede = f.sede;
    page.setBold(false);
    atPos(page, 15, 110, sede ? sede->desede : u"I D E M"_s);
    page.setBold(true);
    // The name whole on the page (smaller when long).
    page.printWhole(275, 112, 515, d.nome + blanks(1) + numberItem(f.cliente));
    page.printLine();
    page.setBold(false);
    double y = wholeUnits(page.currentY()) + 2;
    if (sede) atPos(page, 15, y, sede->indirizzo);
    lineAtPos(page, 275, y, d.indirizzo);
    y = wholeUnits(page.currentY()) + 2;
    if (sede) atPos(page, 15, y, sede->cap + blanks(5) + sede->citta);
    lineAtPos(page, 275, y, d.cap + blanks(5) + d.citta + blanks(2) + d.provincia);
    // Both sides start from this one reading, 2 units below it on the left and 4 on the right.
    // Only the right text ends the line.
    const double dd = wholeUnits(page.currentY());
    if (sede) atPos(page, 15, dd + 2, sede->provincia);
    lineAtPos(page, 275, dd + 4, u"P.Iva"_s + blanks(2) + d.piva);
    lineAtPos(page, 150, wholeUnits(page.currentY()) + 20, f.testos.left(25).leftJustified(25, u' '));
    const double ff = wholeUnits(page.currentY()) + 2;
    // The decree text shares its row with the invoice number. Its smaller size is undone at once
    // so that the number prints at 10, and the number prints with or without it.
    if (dpr) {
        page.setFontSize(8);
        atPos(page, 150, ff, u"(D.P.R. 472 del 14/08/1996 - D.P.R. del 21/12/1996)"_s);
        page.setFontSize(10);
    }
    lineAtPos(page, 440, ff, numberItem(f.numero));
    const double g = wholeUnits(page.currentY()) + 10;
    atPos(page, 115, g, f.pagamento);
    lineAtPos(page, 430, g + 2, dateItem(f.dataor));
    const double h = wholeUnits(page.currentY()) + 10;
    // The bank row ends before the page number (smaller when long).
    page.printWhole(80, h, 445,
                    s.banca + blanks(1) + u"Cin:"_s + blanks(1) + s.cin + blanks(1) + u"C/C:"_s + blanks(1)
                        + s.conto_bancario + blanks(35) + s.abi + blanks(10) + s.cab);
    lineAtPos(page, 450, h, numberItem(pagina));
    page.setBold(false);
    page.setPenWidth(1);
}

namespace {

// Prints a single invoice once. It keeps references to its three arguments, which must live until
// stampa returns.
class ModuloContinuo {
public:
    ModuloContinuo(Page& page, const SocietaA4& societa, const FatturaA4& f) : p_(page), s_(societa), f_(f) {}

    void stampa()
    {
        p_.setScale(520, 680);
        p_.setCopies(1);
        testata();
        for (const RigaA4& r : f_.righe) {
            riga(r);
            // The check also follows the last row, so with exactly 23 rows the summary and totals
            // go to a second page that has a header and no rows.
            if (++righe_pagina_ == 23) {
                p_.newPage();
                testata();
            }
        }
        p_.setFontSize(10);
        riepilogo();
        totali();
        if (f_.stafi.trimmed() == u"SI"_s) trasporto();
    }

private:
    void at(double x, double y, const QString& text)
    {
        p_.moveTo(x, y);
        p_.print(text);
    }
    void lineAt(double x, double y, const QString& text)
    {
        p_.moveTo(x, y);
        p_.printLine(text);
    }
    // The row base: the current Y to the nearest whole unit.
    double base() const { return wholeUnits(p_.currentY()); }

    void testata()
    {
        ++num_pagina_;
        righe_pagina_ = 0;
        testataModulo(p_, s_, f_, num_pagina_);
        // riga adds 10 before printing, so the first row is at Y 265 and the 23rd at 485, above
        // the transport values that start at Y 500.
        y_ = 255;
    }

    void riga(const RigaA4& r)
    {
        p_.setFontSize(10);
        const bool rif = r.descrizione.startsWith(u"Rif"_s);
        p_.setBold(rif);
        y_ += 10;
        // The form's columns: code 17-77, description 77-259.
        p_.printWhole(17, y_, 76, r.articoli);
        p_.printCut(77, y_, 257, r.descrizione);
        p_.setBold(false);
        at(259, y_, r.unitam);
        // A stored quantity of 0 prints as a number; only one stored empty leaves the column
        // blank.
        if (!r.senzaQuantita) at(280, y_, numeroInColonna(r.quantita, kImporto, 7));
        // The left limit for the discount mark: the start of the price column, or 3 units past the
        // end of a printed price. segnoModulo uses it when the mark has to move left.
        double sinistra = 360;
        if (r.prezzo != Currency()) {
            at(360, y_, prezzoStampato(r.prezzo));
            sinistra = p_.currentX() + 3;
        }
        // A free copy's amount is in no total: the row says what it is instead.
        QString importo;
        if (r.totrig != Currency())
            importo = r.bflag1 == u"S"_s   ? u"Sconto Merce"_s
                      : r.bflag1 == u"O"_s ? kOmaggioModulo
                                           : numeroInColonna(r.totrig.toDouble(), kImporto, 10);
        const QString segno = r.sconto != 0   ? formatNumber(r.sconto, u"##0.00")
                              : r.bflag1 == u"O"_s ? u"OM"_s
                              : r.bflag1 == u"S"_s ? u"SM"_s
                                                   : QString();
        // The amount is worked out before the mark is printed, because the mark's place depends on
        // where the amount's first visible character falls.
        segnoModulo(p_, 415, y_, sinistra, segno, importo);
        if (!importo.isEmpty()) at(410, y_, importo);
        lineAt(480, y_, r.iva);
    }

    // The form's four rows: the summary's rows in order (rifiutoModulo
    // refuses a document with more), every amount to two decimals, a free
    // copies' row marked.
    void riepilogo()
    {
        const QList<FatturaA4::RigaStampata> righe = f_.righeRiepilogo();
        // The code is printed twice, beside the taxable amount and beside the tax. Callers check
        // that row n exists before calling.
        const auto stampaRiga = [&](qsizetype n, double y) {
            const RiepilogoA4& r = *righe[n].riga;
            at(150, y, r.codice);
            at(200, y, r.imponibile.format(kImporto));
            at(260, y, r.codice);
            at(290, y, r.imposta.format(kImporto));
            // The description before the totals.
            if (righe[n].omaggio)
                p_.printCut(p_.currentX(), y, 398, blanks(2) + kOmaggioModulo);
            else if (r.descrizione && r.codice.trimmed().toInt() > 49)
                p_.printCut(p_.currentX(), y, 398, *r.descrizione);
            fondoRiepilogo_ = y;
        };
        p_.setBold(false);
        // Sets the height even when there is no summary row, since the rows below are measured
        // from the current Y.
        p_.moveTo(150, 550);
        if (!righe.isEmpty()) stampaRiga(0, 550);
        p_.moveTo(435, p_.currentY());
        // An empty `porto` ends the line here, which lowers the second summary row by that line.
        // Otherwise that row is 10 units below the first.
        if (f_.porto.trimmed().isEmpty()) p_.printLine(u" "_s);
        for (int n = 1; n < kRigheRiepilogoModulo; ++n) {
            const double y = base() + 10;
            if (n < righe.size()) stampaRiga(n, y);
            else if (n > 1) p_.moveTo(150, y);
        }
    }

    void totali()
    {
        p_.setFontSize(12);
        at(400, 555, f_.totimp.format(kTotale));
        at(400, 580, f_.totiva.format(kTotale));
        p_.setBold(true);
        lineAt(400, 600, f_.totale.format(kTotale));
        p_.setFontSize(10);
        p_.setBold(false);
    }

    void trasporto()
    {
        at(80, 520, f_.acura);
        // Without a carrier its fields are empty strings, so the same calls run and put no name or
        // address on the form.
        const VettoreA4 v = f_.vettore.value_or(VettoreA4());
        // The carrier's lines end before the VAT rows (smaller when long).
        p_.printWhole(10, 550, 148, v.dsctraspo);
        p_.printWhole(10, 560, 148, v.indirizzo);
        p_.printWhole(10, 570, 148, v.cap + blanks(1) + v.citta + blanks(1) + v.provincia);
        p_.printWhole(95, 500, 158, f_.aspetto);
        at(160, 500, f_.colli ? numberItem(*f_.colli) : QString());
        at(300, 500, f_.peso ? numberItem(*f_.peso) : QString());
        at(400, 510, f_.dataus.isValid() ? dateItem(f_.dataus) : QString());
        QTime ora = QTime::fromString(f_.oraus.trimmed(), u"HH:mm:ss"_s);
        if (!ora.isValid()) ora = QTime::fromString(f_.oraus.trimmed(), u"HH:mm"_s);
        lineAt(450, 510, ora.isValid() ? ora.toString(u"HH:mm"_s) : f_.oraus);
        // The notes below the VAT rows and before the totals' column.
        p_.printWrapped(150, qMax(580.0, fondoRiepilogo_ + 10), 395, 620, 10, f_.note);
        p_.printLine();
    }

    Page& p_;
    const SocietaA4& s_;
    const FatturaA4& f_;
    int num_pagina_ = 0;
    int righe_pagina_ = 0;
    double y_ = 255;
    double fondoRiepilogo_ = 0;   // the last VAT row printed
};

} // namespace

void segnoModulo(Page& page, double x, double y, double sinistra, const QString& segno, const QString& importo)
{
    if (segno.isEmpty()) return;
    qsizetype blanks = 0;
    while (blanks < importo.size() && importo.at(blanks).isSpace()) ++blanks;
    // `fine` is the right limit for the mark: 3 units before the amount's first visible character,
    // or 478, just before the VAT code, when there is no amount. The 410 is the X where riga
    // prints the amount, and the two must stay equal.
    const double fine = importo.trimmed().isEmpty() ? 478 : 410 + page.textWidth(importo.left(blanks)) - 3;
    // If the digits start at X 450 the limit is 447: a mark 20 wide ends at 435 and stays at 415,
    // one 40 wide would end at 455 and is set to end at 447 instead. The words OMAGGIO and Sconto
    // Merce have no leading blanks, so the limit is 407 and the mark always moves left.
    if (x + page.textWidth(segno.trimmed()) <= fine) {
        page.moveTo(x, y);
        page.print(segno);
    } else {
        page.printWholeRight(sinistra, fine, y, segno);
    }
}

std::optional<QString> rifiutoModulo(const FatturaA4& fattura)
{
    const qsizetype righe = fattura.righeRiepilogo().size();
    // An empty result means that the invoice fits, and a count equal to the limit still does.
    // Otherwise the text returned carries the invoice number, its row count and the limit.
    if (righe <= kRigheRiepilogoModulo) return std::nullopt;
    return kTroppeRigheModulo.arg(fattura.numero).arg(righe).arg(kRigheRiepilogoModulo);
}

void stampaFatturaModulo(Page& page, const SocietaA4& societa, const FatturaA4& fattura)
{
    ModuloContinuo(page, societa, fattura).stampa();
}

} // namespace Printing
