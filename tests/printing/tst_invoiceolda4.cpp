// The older A4 invoice layout against golden recordings: one invoice a
// document with pages from 1, whole descriptions with their units, every
// discount, the totals where the lines end, the company's older address and
// bank coordinates, the recipient without a second name line or tax code.

#include "golden.h"
#include "recordedpages.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "printing/invoicea4.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

SocietaA4 societa(const QString& nome = u"EDIZIONI MORVELLA SRL"_s)
{
    SocietaA4 s;
    s.dscutente = nome;
    s.dint = u"NON STAMPATO"_s;
    s.tel1 = u"000"_s;
    s.fax = u"111"_s;
    s.codfis = u"CFNONSTAMPATO"_s;
    s.iban = u"IBANNONSTAMPATO"_s;
    s.piva = u"01234567890"_s;
    s.banca = u"BANCA POPOLARE DI ESEMPIO"_s;
    s.indirizzo = u"VIA DEI LIBRAI 12"_s;
    s.cap = u"20121"_s;
    s.localita = u"MILANO"_s;
    s.pr = u"MI"_s;
    s.abi = u"05428"_s;
    s.cab = u"11101"_s;
    s.cin = u"X"_s;
    s.conto_bancario = u"000000123456"_s;
    s.telfax = u"Tel. 02 1234567 Fax  02 7654321"_s;
    return s;
}

RigaA4 riga(int n)
{
    RigaA4 r;
    r.articoli = u"978880000%1"_s.arg(n, 4, 10, QChar(u'0'));
    r.descrizione = u"TITOLO DI PROVA NUMERO %1"_s.arg(n);
    r.unitam = u"CP"_s;
    r.quantita = 2;
    r.prezzo = Currency::fromWhole(10);
    r.totrig = Currency::fromWhole(20);
    r.iva = u"04"_s;
    r.bflag1 = u"V"_s;
    return r;
}

std::optional<RiepilogoA4> slot(const QString& code, int whole)
{
    return RiepilogoA4{code, u"IVA %1%"_s.arg(code.toInt()), Currency::fromWhole(whole),
                       Currency::fromWhole(whole).percent(code.toInt())};
}

FatturaA4 fattura(qint32 numero, int lines)
{
    FatturaA4 f;
    f.numero = numero;
    f.cliente = 4;
    f.dataor = QDate(2026, 6, 15);
    f.causa = u"VENDITA"_s;
    f.tipodoc = u"FATTIMM      "_s;
    f.testos = u"FATTURA IMMEDIATA"_s;
    f.stafi = u"SI"_s;
    f.scontrino = u"123"_s;   // never printed by this layout
    f.numord = u"77"_s;
    f.cig = u"Z1234567AB"_s;
    f.destinatario = {u"BIBLIOTECA COMUNALE"_s, u"SECONDA RIGA"_s, u"PIAZZA GRANDE 1"_s, u"40100"_s, u"BOLOGNA"_s,
                      u"BO"_s, u"09876543210"_s, u"CODFISCCLIENTE1"_s};
    f.pagamento = u"RIMESSA DIRETTA"_s;
    f.porto = u"FRANCO"_s;
    for (int n = 1; n <= lines; ++n) f.righe.append(riga(n));
    f.totimp = Currency::fromWhole(20 * lines);
    f.totiva = f.totimp.percent(4);
    f.totale = f.totimp + f.totiva;
    f.slot = {slot(u"04"_s, 20 * lines), {}, {}, {}, {}, {}, {}};
    f.spese = RiepilogoA4{u"22"_s, u"IVA 22%"_s, Currency::fromWhole(5), Currency::fromWhole(1)};
    f.vettore = VettoreA4{u"CORRIERE VELOCE"_s, u"VIA ROMA 3"_s, u"20100"_s, u"MILANO"_s, u"MI"_s};
    return f;
}

// One invoice, one document.
QString record(const FatturaA4& f, const SocietaA4& s = societa(), int* pages = nullptr)
{
    RecordingDevice rec;
    Page page(rec);
    stampaFattureA4(page, s, {f}, {}, variantePrecedente());
    const PrintReport report = page.endDoc();
    if (pages) *pages = report.pages;
    return rec.text();
}

bool hasMatch(const QString& all, const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(all).hasMatch();
}

} // namespace

class TestInvoiceOldA4 : public QObject {
    Q_OBJECT
private slots:
    // The body columns: a long description cut to its column, the unit, a discount, a
    // free copy, a quantity-0 line ending with its unit; customer 1 prints.
    void lines()
    {
        FatturaA4 f = fattura(41, 0);
        f.cliente = 1;
        RigaA4 lunga = riga(1);
        lunga.descrizione = u"UNA DESCRIZIONE MOLTO LUNGA CHE SUPERA I QUARANTACINQUE CARATTERI DI CERTO"_s;
        RigaA4 sconto = riga(2);
        sconto.sconto = 12.5;
        RigaA4 omaggio = riga(3);
        omaggio.bflag1 = u"O"_s;
        omaggio.totrig = Currency();
        RigaA4 zero = riga(4);
        zero.quantita = 0;
        zero.unitam = u"NR"_s;
        f.righe = {lunga, sconto, omaggio, zero};
        const QString all = record(f);
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/fattura_a4_precedente_righe.txt"_s);
        // The long description cut where the unit column begins.
        const QRegularExpressionMatch d = QRegularExpression(u"^text 72 \\d+ \"(UNA DESCRIZIONE[^\"]*)\"$"_s,
                                                             QRegularExpression::MultilineOption).match(all);
        QVERIFY(d.hasMatch() && lunga.descrizione.startsWith(d.captured(1)));
        QVERIFY(d.captured(1).size() < lunga.descrizione.size());
        QVERIFY(hasMatch(all, u"^text 272 \\d+ \"CP\"$"_s));
        QVERIFY(hasMatch(all, u"^text 402 \\d+ \"12,50\"$"_s));
        QVERIFY(hasMatch(all, u"^text 402 \\d+ \"OM\"$"_s));
        QVERIFY(hasMatch(all, u"^text 430 \\d+ \"OMAGGIO\"$"_s));
        QVERIFY(hasMatch(all, u"^text 272 \\d+ \"NR\"$"_s));
        QVERIFY(has(all, u"text 5 177 \" 1 \""_s));
    }

    // The header and the footer's differences from the current layout.
    void headerAndFooter()
    {
        FatturaA4 f = fattura(42, 2);
        f.totimp = Currency::fromDouble(1234567.5);
        int pages = 0;
        const QString all = record(f, societa(), &pages);
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/fattura_a4_precedente.txt"_s);
        QCOMPARE(pages, 1);
        QVERIFY(has(all, u"text 410 516 \"1.234.567,50\""_s));
        QVERIFY(!all.contains(u"Scontrino"_s));
        QVERIFY(!all.contains(u"Ordine Nr."_s));
        QVERIFY(!all.contains(u"CIG ="_s));
        QVERIFY(!all.contains(u"CORRIERE VELOCE"_s));
        QVERIFY(!all.contains(u"SECONDA RIGA"_s));
        QVERIFY(!all.contains(u"CODFISCCLIENTE1"_s));
        QVERIFY(!all.contains(u"NON STAMPATO"_s));
        QVERIFY(!all.contains(u"IBAN"_s));
        QVERIFY(!all.contains(u"C.F."_s));
        QVERIFY(!all.contains(u"\"TRASPORTO\""_s));
        QVERIFY(!hasMatch(all, u"^text 470 521 "_s));
        QVERIFY(all.contains(u"PARTITA IVA O CODICE FISCALE CLIENTE"_s));
        // The VAT number alone, size 10 at x 85; the reason at x 220.
        QVERIFY(has(all, u"text 85 177 \"09876543210\""_s));
        QVERIFY(has(all, u"text 220 177 \"VENDITA\""_s));
        // The address rows 2 units below the name: no row for a second name.
        const QStringList p1 = pageLines(all, 1);
        QVERIFY(p1.contains(u"text 280 112 \"BIBLIOTECA COMUNALE\""_s));
        // The bank coordinates stepped 10, 50, 50, 40 from the end of the
        // bank, whose name prints smaller so that they end inside the box.
        const QStringList banca = linesAt(all, 175, 197);
        QCOMPARE(banca, QStringList{u"\"BANCA POPOLARE DI ESEMPIO\""_s});
        QCOMPARE(fontAt(all, 175, 197), u"font \"times new roman\" 8"_s);
        QVERIFY(has(all, u"text 293 197 \"Abi: 05428\""_s));
        QVERIFY(has(all, u"text 343 197 \"Cab: 11101\""_s));
        QVERIFY(has(all, u"text 393 197 \"Cin: X\""_s));
        QVERIFY(has(all, u"text 433 197 \"C/C: 000000123456\""_s));
        {
            RecordingDevice probeRec;
            Page probe(probeRec);
            probe.setFontName(u"times new roman"_s);
            probe.setFontSize(10);
            QVERIFY(433 + probe.textWidth(u"C/C: 000000123456"_s) <= 510);
        }
        QVERIFY(has(all, u"text 15 22 \"EDIZIONI MORVELLA SRL\""_s));
        QVERIFY(all.contains(u"\"Tel. 02 1234567 Fax  02 7654321\""_s));
        QVERIFY(all.contains(u"\"P.Iva :     01234567890\""_s));
    }

    // A distributor: its name, "I D E M" on the left; terms not found: B1
    // empty. The same telephone line whatever the company.
    void distributorAndTelephone()
    {
        FatturaA4 f = fattura(43, 1);
        f.destinatario = {u"DISTRIBUZIONE LIBRI SPA"_s, QString(), u"VIA EMILIA 9"_s, u"41100"_s, u"MODENA"_s,
                          u"MO"_s, u"05555555555"_s, QString()};
        f.pagamento.clear();
        const QString a = record(f, societa(u"PRIMA SRL"_s));
        const QString b = record(f, societa(u"SECONDA SRL"_s));
        QUILLMAR_COMPARE_GOLDEN(a, u"printing/fattura_a4_precedente_distributore.txt"_s);
        QVERIFY(has(a, u"text 15 112 \"I D E M\""_s));
        QVERIFY(has(a, u"text 280 112 \"DISTRIBUZIONE LIBRI SPA\""_s));
        QVERIFY(!hasMatch(a, u"^text 5 197 "_s));
        QString bSame = b;
        bSame.replace(u"SECONDA SRL"_s, u"PRIMA SRL"_s);
        QCOMPARE(bSame, a);
    }

    // Lines ending low keep the totals on their page; 23 lines turn the page;
    // a bold last line leaves the next page's heading and labels bold.
    void pagesAndWeight()
    {
        int pages = 0;
        const QString low = record(fattura(44, 22), societa(), &pages);
        QCOMPARE(pages, 1);
        QVERIFY(has(low, u"text 410 556 \"457,60\""_s));

        FatturaA4 f = fattura(45, 24);
        f.righe[22].descrizione = u"Rif. DDT 12 del 10/06/2026"_s;
        const QString all = record(f, societa(), &pages);
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/fattura_a4_precedente_grassetto.txt"_s);
        QCOMPARE(pages, 2);
        // Each invoice numbers its pages from 1.
        QVERIFY(pageLines(all, 1).contains(u"text 485 177 \" 1 \""_s));
        QVERIFY(pageLines(all, 2).contains(u"text 485 177 \" 2 \""_s));
        const QStringList p2 = pageLines(all, 2);
        const qsizetype h1 = p2.indexOf(QRegularExpression(u"^text 300 45 .*"_s));
        QVERIFY(h1 > 0);
        QVERIFY(p2[h1 - 1].startsWith(u"font"_s) && p2[h1 - 1].endsWith(u" bold"_s));
        const qsizetype label = p2.indexOf(u"text 3 102 \"LUOGO DI DESTINAZIONE\""_s);
        QVERIFY(label > 0);
        QVERIFY(p2.mid(0, label).filter(u"font"_s).last().endsWith(u" bold"_s));
    }

    // Five VAT codes: slots 4 and 5 after the first three, at Y 550 and 560.
    void fiveVatCodes()
    {
        FatturaA4 f = fattura(46, 1);
        f.spese.reset();
        f.slot = {slot(u"04"_s, 10), slot(u"05"_s, 10), slot(u"10"_s, 10), slot(u"20"_s, 10), slot(u"22"_s, 10),
                  {}, {}};
        const QString all = record(f);
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/fattura_a4_precedente_cinque_iva.txt"_s);
        QVERIFY(has(all, u"text 5 550 \"20\""_s));
        QVERIFY(has(all, u"text 5 560 \"22\""_s));
    }
};

QTEST_MAIN(TestInvoiceOldA4)
#include "tst_invoiceolda4.moc"
