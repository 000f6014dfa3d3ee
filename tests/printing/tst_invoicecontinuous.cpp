// The continuous-form invoice against golden recordings: the page break at
// 23 lines, the line columns and marks, the four VAT slots with the carriage
// rule, the transport block, the header rows with the bank account.

#include "golden.h"
#include "recordedpages.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "printing/invoicecontinuous.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// Fills just the company name and the bank coordinates; pageBreak looks for the account in "Cin: X
// C/C: 000000123456", built from cin and conto_bancario.
SocietaA4 societa()
{
    SocietaA4 s;
    s.dscutente = u"EDIZIONI MORVELLA SRL"_s;
    s.banca = u"BANCA DI ESEMPIO"_s;
    s.abi = u"05428"_s;
    s.cab = u"11101"_s;
    s.cin = u"X"_s;
    s.conto_bancario = u"000000123456"_s;
    return s;
}

// The article code pads n to four digits, so n = 47 gives 9788800000047 and a test can find one
// row by its code alone. The amount agrees with the price: 5 copies at 2.50 make 12.50.
RigaA4 riga(int n)
{
    RigaA4 r;
    r.articoli = u"978880000%1"_s.arg(n, 4, 10, QChar(u'0'));
    r.descrizione = u"TITOLO DI PROVA NUMERO %1"_s.arg(n);
    r.unitam = u"CP"_s;
    r.quantita = 5;
    r.prezzo = Currency::fromDouble(2.5);
    r.totrig = Currency::fromDouble(12.5);
    r.iva = u"04"_s;
    r.bflag1 = u"V"_s;
    return r;
}

// The tax is worked out from the code read as a rate, so "22" on 50 gives 11.00; a code that is
// not a number would count as 0 percent. An empty breve becomes no value at all rather than an
// empty string.
std::optional<RiepilogoA4> slot(const QString& code, int whole, const QString& breve = QString())
{
    return RiepilogoA4{code, breve.isEmpty() ? std::nullopt : std::optional<QString>(breve), Currency::fromWhole(whole),
                       Currency::fromWhole(whole).percent(code.toInt())};
}

// The totals follow the number of lines, while the VAT slot stays at 100 whatever that number is.
// The slot list has seven entries, mostly empty, because the tests assign to f.slot[1] and
// f.slot[2] by index.
FatturaA4 fattura(int lines)
{
    FatturaA4 f;
    f.numero = 31;
    f.cliente = 4;
    f.dataor = QDate(2026, 6, 15);
    // The type is padded with blanks to 13 characters.
    f.tipodoc = u"FATTIMM      "_s;
    f.testos = u"FATTURA IMMEDIATA"_s;
    f.stafi = u"NO"_s;
    f.destinatario = {u"BIBLIOTECA COMUNALE"_s, QString(), u"PIAZZA GRANDE 1"_s, u"40100"_s, u"BOLOGNA"_s, u"BO"_s,
                      u"09876543210"_s, QString()};
    f.pagamento = u"RIMESSA DIRETTA"_s;
    f.porto = u"FRANCO"_s;
    for (int n = 1; n <= lines; ++n) f.righe.append(riga(n));
    f.totimp = Currency::fromDouble(12.5 * lines);
    f.totiva = f.totimp.percent(4);
    f.totale = f.totimp + f.totiva;
    f.slot = {slot(u"04"_s, 100), {}, {}, {}, {}, {}, {}};
    return f;
}

// The device is declared before the page that writes to it, so it is destroyed after it. The
// document is ended before the text is read, and ending it also yields the page count.
QString record(const FatturaA4& f, int* pages = nullptr)
{
    RecordingDevice rec;
    Page page(rec);
    stampaFatturaModulo(page, societa(), f);
    const PrintReport report = page.endDoc();
    if (pages) *pages = report.pages;
    return rec.text();
}

} // namespace

// Qt Test runs each private slot as a test of its own. The tests share no state: each builds its
// invoice and its recording from the helpers above.
class TestInvoiceContinuous : public QObject {
    Q_OBJECT
private slots:
    // The break falls after the 23rd row even when no row follows, so 23 lines give a second page
    // with totals and no rows. With 47 lines the pages hold 23, 23 and 1.
    void pageBreak()
    {
        int pages = 0;
        const QString exact = record(fattura(23), &pages);
        QCOMPARE(pages, 2);
        // Article codes print at x 17, so counting the texts there counts the body rows of a page.
        QCOMPARE(countMatching(pageLines(exact, 1), u"^text 17 "_s), 23);
        QCOMPARE(countMatching(pageLines(exact, 2), u"^text 17 "_s), 0);
        // 23 rows of 12.50 make 287.50, and the sum is found on the page without rows.
        QVERIFY(pageLines(exact, 2).contains(u"text 400 555 \"287,50\""_s));

        const QString all = record(fattura(47), &pages);
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/fattura_modulo_pagine.txt"_s);
        QCOMPARE(pages, 3);
        // Row 47 is the first of its page, so it prints at Y 265, where the body begins.
        QVERIFY(pageLines(all, 3).contains(u"text 17 265 \"9788800000047\""_s));
        // Every page repeats the party block and numbers itself.
        QVERIFY(pageLines(all, 3).contains(u"text 275 112 \"BIBLIOTECA COMUNALE  4 \""_s));
        // The pattern is anchored at both ends so that only the page number at x 450 matches,
        // whatever its Y.
        QCOMPARE(countMatching(pageLines(all, 3), u"^text 450 \\d+ \" 3 \"$"_s), 1);
        // The bank row: the account after "C/C:".
        QVERIFY(all.contains(u"Cin: X C/C: 000000123456"_s));
        QVERIFY(!all.contains(u"\"CORRIERE"_s));
    }

    // The eight rows step 10 units from Y 265, so riga(n) prints at 255 + 10n: the discount row 3
    // at 285, the two "S" rows at 295 and 305, the large amounts at 315. The checks below find
    // their row by this Y, so a row inserted in the middle moves all those after it.
    void lineColumns()
    {
        FatturaA4 f = fattura(0);
        RigaA4 rif = riga(1);
        rif.descrizione = u"Rif. DDT 12"_s;
        RigaA4 maiuscolo = riga(2);
        maiuscolo.descrizione = u"RIF. DDT 13"_s;
        RigaA4 sconto = riga(3);
        sconto.sconto = 10;
        sconto.bflag1 = u"O"_s;
        RigaA4 merce = riga(4);
        merce.bflag1 = u"S"_s;
        RigaA4 merceZero = riga(5);
        merceZero.bflag1 = u"S"_s;
        merceZero.totrig = Currency();
        RigaA4 grande = riga(6);
        grande.quantita = 1234;
        grande.totrig = Currency::fromWhole(1234);
        RigaA4 zero = riga(7);
        zero.quantita = 0;
        RigaA4 vuota = riga(8);
        vuota.quantita = 0;
        // Tells a row with no quantity from one whose quantity is 0: row 7 prints "0,00" at Y 325,
        // while row 8 prints nothing in that column at Y 335.
        vuota.senzaQuantita = true;
        f.righe = {rif, maiuscolo, sconto, merce, merceZero, grande, zero, vuota};
        const QString all = record(f);
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/fattura_modulo_righe.txt"_s);
        const QStringList l = all.split(u'\n');
        // "Rif": code and description bold, the unit not.
        const qsizetype code = l.indexOf(u"text 17 265 \"9788800000001\""_s);
        // The font is recorded just before the text it applies to, so the entry above the code
        // tells its weight.
        QVERIFY(code > 0 && l[code - 1].endsWith(u" bold"_s));
        const qsizetype unit = l.indexOf(u"text 259 265 \"CP\""_s);
        // The last font recorded between the code and the unit is the one the unit prints in. The
        // slice must hold at least one font entry, as last() needs a list that is not empty.
        QVERIFY(unit > 0 && !l.mid(code, unit - code).filter(u"font"_s).last().endsWith(u" bold"_s));
        // The match on "Rif" respects case: "RIF. DDT 13" stays in the normal weight.
        QVERIFY(!l.mid(l.indexOf(u"text 17 275 \"9788800000002\""_s) - 1, 1).first().endsWith(u" bold"_s));
        // A discount prints no mark; "SM" and "Sconto Merce" only with an
        // amount. The discount or mark ends before the amount's figures (the
        // amount at 410 after its blanks), at 415 when there is room.
        const auto ends = [&](const QString& text, double y) {
            // Adds the recorded x to the text's width, measured on a separate page set to times
            // new roman 10, which gives the right edge. Without a matching line it returns -1, and
            // the "> 0" in the checks below turns that into a failure instead of letting it pass
            // the upper limit.
            const QString line = l.filter(QRegularExpression(u"^text \\S+ %1 \"%2\"$"_s.arg(y).arg(text))).value(0);
            RecordingDevice probe;
            Page page(probe);
            page.setFontName(u"times new roman"_s);
            page.setFontSize(10);
            return line.isEmpty() ? -1.0 : line.split(u' ').value(1).toDouble() + page.textWidth(text);
        };
        // An amount such as 12,50 is recorded at x 410 with eight blanks in front, so its first
        // figure stands this much further right.
        const double blanks8 = [] {
            RecordingDevice probe;
            Page page(probe);
            page.setFontName(u"times new roman"_s);
            page.setFontSize(10);
            return page.textWidth(QString(8, u' '));
        }();
        QVERIFY(ends(u"10,00"_s, 285) > 0 && ends(u"10,00"_s, 285) <= 410 + blanks8 - 2.9);
        QVERIFY(!all.contains(u" 285 \"OM\""_s));
        // "Sconto Merce" has no leading blanks, so the mark has to end before x 410 itself,
        // without the allowance used for the discount above.
        QVERIFY(ends(u"SM"_s, 295) > 0 && ends(u"SM"_s, 295) <= 410 - 2.9);
        QVERIFY(has(all, u"text 410 295 \"Sconto Merce\""_s));
        QVERIFY(!has(all, u"text 410 305 \"Sconto Merce\""_s));
        QVERIFY(has(all, u"text 415 305 \"SM\""_s));   // no amount: room at 415
        // Blanks before the quantity and the amount.
        QVERIFY(has(all, u"text 280 265 \"      5,00\""_s));
        QVERIFY(has(all, u"text 280 315 \"  1.234,00\""_s));
        QVERIFY(has(all, u"text 410 265 \"        12,50\""_s));
        QVERIFY(has(all, u"text 410 315 \"     1.234,00\""_s));
        QVERIFY(has(all, u"text 280 325 \"      0,00\""_s));
        QVERIFY(!all.contains(u"text 280 335 "_s));
        QVERIFY(has(all, u"text 17 335 \"9788800000008\""_s));
    }

    // With porto filled, the first four slots print at Y 550 to 580 and the fifth, "05", is left
    // out. With porto empty, slot 1 still prints and slot 2 does not.
    void vatSlotsAndTransport()
    {
        FatturaA4 f = fattura(1);
        f.slot = {slot(u"04"_s, 100), slot(u"22"_s, 50, u"ORD"_s), slot(u"50"_s, 30, u"ESENTE"_s),
                  slot(u"10"_s, 20), slot(u"05"_s, 1), {}, {}};
        const QString filled = record(f);
        QUILLMAR_COMPARE_GOLDEN(filled, u"printing/fattura_modulo_iva.txt"_s);
        QVERIFY(has(filled, u"text 150 550 \"04\""_s));
        QVERIFY(has(filled, u"text 150 560 \"22\""_s));
        QVERIFY(has(filled, u"text 150 570 \"50\""_s));
        QVERIFY(has(filled, u"text 150 580 \"10\""_s));
        QVERIFY(!filled.contains(u"\"05\""_s));
        QVERIFY(filled.contains(u"ESENTE"_s));
        QVERIFY(!filled.contains(u"ORD"_s));
        QVERIFY(!filled.contains(u"text 80 520"_s));

        // The same invoice is changed in place, so the second recording keeps the five slots, and
        // the missing "22" comes from the header fields and not from the VAT data.
        f.porto.clear();
        f.stafi = u"SI"_s;
        f.acura = u"MITTENTE"_s;
        f.vettore = VettoreA4{u"CORRIERE VELOCE"_s, u"VIA ROMA 3"_s, u"20100"_s, u"MILANO"_s, u"MI"_s};
        const QString empty = record(f);
        QUILLMAR_COMPARE_GOLDEN(empty, u"printing/fattura_modulo_porto_vuoto.txt"_s);
        QVERIFY(has(empty, u"text 150 550 \"04\""_s));
        QVERIFY(!has(empty, u"text 150 560 \"22\""_s));
        QVERIFY(has(empty, u"text 80 520 \"MITTENTE\""_s));
        QVERIFY(has(empty, u"text 10 550 \"CORRIERE VELOCE\""_s));
    }

    // The form's four rows take the free copies' and the charge's rows too,
    // every amount to two decimals, the free copies' row marked; a document
    // with more rows than the form holds is refused for it, naming the A4.
    void freeCopiesChargeAndTooManyRows()
    {
        // The rows stack in the order slots, free copies, charge: "04" at Y 550, the free copies
        // at 560, the charge's "22" at 570.
        FatturaA4 f = fattura(2);
        f.righe[1].bflag1 = u"O"_s;
        f.slot = {slot(u"04"_s, 100), {}, {}, {}, {}, {}, {}};
        f.omaggi = {RiepilogoA4{u"04"_s, u"Omaggio"_s, Currency::fromDouble(12.5), Currency::fromDouble(0.5)}};
        f.spese = RiepilogoA4{u"22"_s, u"IVA 22%"_s, Currency::fromWhole(5), Currency::fromDouble(1.1)};
        // One slot, one free copies' row and one charge make three rows, within the four of the
        // form, so no refusal comes back.
        QVERIFY(!rifiutoModulo(f));
        const QString all = record(f);
        QVERIFY(has(all, u"text 200 550 \"100,00\""_s));
        QVERIFY(has(all, u"text 290 550 \"4,00\""_s));
        QVERIFY(has(all, u"text 200 560 \"12,50\""_s));
        QVERIFY(has(all, u"text 290 560 \"0,50\""_s));
        QVERIFY(all.contains(u"\"  OMAGGIO\""_s));
        QVERIFY(has(all, u"text 150 570 \"22\""_s));
        QVERIFY(has(all, u"text 290 570 \"1,10\""_s));
        // The free copy's row in the body: marked, its amount in no total.
        QVERIFY(has(all, u"text 410 275 \"OMAGGIO\""_s));
        QVERIFY(has(all, u"text 410 265 \"        12,50\""_s));
        // The fourth row is still accepted: the limit is inclusive.
        f.slot[1] = slot(u"10"_s, 10);
        QVERIFY(!rifiutoModulo(f));
        // This slot has the same code as the charge, yet the two are not merged: three slots, one
        // free copies' row and one charge make five.
        f.slot[2] = slot(u"22"_s, 10);
        const std::optional<QString> rifiuto = rifiutoModulo(f);
        // Stops the test when there is no refusal, before the value is read below.
        QVERIFY(rifiuto);
        // The message takes the invoice number, the rows needed and the rows the form holds, in
        // this order.
        QCOMPARE(*rifiuto, kTroppeRigheModulo.arg(31).arg(5).arg(4));
        QVERIFY(rifiuto->contains(u"Stampa su Foglio A4"_s));
    }
};

// The moc file is included after this line because the Q_OBJECT class is declared in a .cpp and
// not in a header.
QTEST_MAIN(TestInvoiceContinuous)
#include "tst_invoicecontinuous.moc"
