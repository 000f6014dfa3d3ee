// Documents of 60 lines with every field at its longest, printed through
// the recording device: each text ends inside its column (and above the
// frame's foot), inside the box it starts in or on the page, and the totals
// the page prints are the sums of what it shows. One case a layout.

#include "printextent.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "printing/ddtprint.h"
#include "printing/invoicea4.h"
#include "printing/invoicecontinuous.h"
#include "printing/returnprint.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// 53 characters: longer than any page heading holds at its size.
const QString kNomeLungo = u"EDIZIONI E LIBRERIE RIUNITE DEL CENTRO STORICO S.R.L."_s;
const QString kDescrizione = u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"_s;

SocietaA4 societaA4()
{
    SocietaA4 s;
    s.dscutente = kNomeLungo;
    s.dint = u"VIA DEI LIBRAI 12"_s;
    s.indirizzo = u"VIA DEI LIBRAI 12"_s;
    s.banca = u"BANCA"_s;
    s.piva = u"01234567890"_s;
    return s;
}

SocietaDdt societaDdt()
{
    SocietaDdt s;
    s.dscutente = kNomeLungo;
    s.indirizzo = u"VIA DEI LIBRAI 12"_s;
    s.piva = u"01234567890"_s;
    s.iban = u"IT60X0542811101000000123456"_s;
    return s;
}

Currency euro(double v)
{
    return Currency::fromDouble(v);
}

// Line n: 1.000 + n copies at 1.234,567 less 12,5 %, a 13-digit code.
RigaA4 rigaA4(int n)
{
    RigaA4 r;
    r.articoli = u"97888%1"_s.arg(n, 8, 10, QChar(u'0'));
    r.descrizione = kDescrizione;
    r.unitam = u"PZ"_s;
    r.quantita = 1000 + n;
    r.prezzo = euro(1234.567);
    r.sconto = 12.5;
    r.totrig = (r.prezzo * Currency::fromDouble(r.quantita)).mulDiv(875, 1000).rounded(2);
    r.iva = u"04"_s;
    r.bflag1 = u"V"_s;
    return r;
}

FatturaA4 fatturaA4()
{
    FatturaA4 f;
    f.numero = 7;
    f.dataor = QDate(2026, 6, 15);
    f.testos = u"FATTURA"_s;
    f.stafi = u"SI"_s;
    f.destinatario.nome = u"BIBLIOTECA COMUNALE"_s;
    f.vettore = VettoreA4{u"CORRIERE"_s, u"VIA ROMA 3"_s, u"20100"_s, u"MILANO"_s, u"MI"_s};
    for (int n = 1; n <= 60; ++n) {
        f.righe << rigaA4(n);
        f.totimp += f.righe.last().totrig;
    }
    f.totiva = f.totimp.percent(4).rounded(2);
    f.totale = f.totimp + f.totiva;
    f.slot = {RiepilogoA4{u"04"_s, u"IVA 4%"_s, f.totimp, f.totiva}, {}, {}, {}, {}, {}, {}};
    return f;
}

QString registra(const std::function<void(Page&)>& stampa)
{
    RecordingDevice rec;
    Page page(rec);
    stampa(page);
    page.endDoc();
    return rec.text();
}

// The amounts a column shows over every page of the print.
qint64 colonna(const RecordedPrint& p, double x1, double x2, double y1, double y2)
{
    qint64 sum = 0;
    for (int page = 1; page <= p.pages; ++page) sum += sumOfColumn(p, page, x1, y1, x2, y2);
    return sum;
}

std::optional<qint64> valoreA(const RecordedPrint& p, double x1, double y1, double x2, double y2)
{
    // The one amount of a box (its caption aside).
    QList<qint64> amounts;
    for (const PrintedText& t : p.textsIn(p.pages, x1, y1, x2, y2))
        if (const auto c = printedCents(t.text)) amounts << *c;
    return amounts.size() == 1 ? std::optional<qint64>(amounts[0]) : std::nullopt;
}

const QList<double> kColonne{2, 70, 270, 290, 340, 400, 420, 490, 510};

} // namespace

class TestPrintFit : public QObject {
    Q_OBJECT
private slots:
    // The A4 invoice and its older layout: rows inside the column frame
    // (485 with the references box, 510 without), the company name on the
    // page, the carrier inside its box; the rows add up to the taxable total.
    void invoiceA4_data()
    {
        QTest::addColumn<bool>("precedente");
        QTest::addColumn<double>("fondo");
        QTest::newRow("current") << false << 485.0;
        QTest::newRow("older") << true << 510.0;
    }
    void invoiceA4()
    {
        QFETCH(bool, precedente);
        QFETCH(double, fondo);
        const FatturaA4 f = fatturaA4();
        const RecordedPrint p = readRecording(registra([&](Page& page) {
            stampaFattureA4(page, societaA4(), {f}, {}, precedente ? variantePrecedente() : VarianteA4());
        }));
        QStringList fuori = outsideColumns(p, kColonne, 222, fondo, 512);
        fuori += outsideBoxes(p);
        QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(u'\n')));
        // Every line printed once, its amount in the amount column.
        QCOMPARE(colonna(p, 420, 490, 222, 512), f.totimp.units() / 100);
        QCOMPARE(valoreA(p, 330, 514, 450, 530), std::optional<qint64>(f.totimp.units() / 100));
    }

    // The continuous invoice form: codes and descriptions in their columns.
    void invoiceContinuous()
    {
        const FatturaA4 f = fatturaA4();
        const RecordedPrint p = readRecording(registra([&](Page& page) { stampaFatturaModulo(page, societaA4(), f); }));
        const QStringList fuori = outsideColumns(p, {17, 77, 259, 280, 520}, 265, 500, 495);
        QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(u'\n')));
    }

    // The valued delivery note: rows (discounted, free copies with their
    // mark below) inside the frame, the long name on the page, the totals
    // inside their boxes; the VAT rows, the taxable total and the amount to
    // pay from the amounts the rows print.
    void ddtValued()
    {
        AliquoteIva aliquote;
        aliquote.aggiungi({u"04"_s, u"IVA 4%"_s, 4, u"4%"_s});
        aliquote.aggiungi({u"22"_s, u"IVA 22%"_s, 22, u"22%"_s});
        DdtStampa d;
        d.numero = 57;
        d.testos = u"DOCUMENTO DI TRASPORTO"_s;
        d.spese = euro(8.50);
        QList<RigaTotaliDdt> totali;
        for (int n = 1; n <= 60; ++n) {
            const RigaA4 a = rigaA4(n);
            RigaDdt r;
            r.articoli = a.articoli;
            r.descrizione = a.descrizione;
            r.unitam = a.unitam;
            r.quantita = a.quantita;
            r.prezzo = a.prezzo;
            r.sconto = n % 7 == 0 ? 0 : a.sconto;
            r.bflag1 = n % 7 == 0 ? u"O"_s : u"V"_s;
            r.totrig = a.totrig;
            r.iva = n % 2 ? u"04"_s : u"22"_s;
            d.righe << r;
            RigaTotaliDdt t;
            t.totrig = r.totrig;
            t.iva = r.iva;
            t.bflag1 = r.bflag1;
            t.prezzo = r.prezzo;
            t.quantita = r.quantita;
            t.sconto = r.sconto;
            totali << t;
        }
        const RiepilogoDdt riepilogo = riepilogoStampato(aliquote, totali);
        const SocietaDdt s = societaDdt();
        const RecordedPrint p = readRecording(
            registra([&](Page& page) { stampaPagineDdtValorizzato(page, &s, d, riepilogo); }));
        // The free copy's mark prints at the left edge below its row.
        QStringList fuori = outsideColumns(p, {0, 70, 270, 290, 340, 400, 420, 490, 510}, 222, 510, 512);
        fuori += outsideBoxes(p);
        QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(u'\n')));
        // Hand count: the sold rows' amounts make the taxable total and the
        // VAT rows; the amount to pay is taxable + VAT + the charge.
        qint64 venduto = 0, omaggi = 0;
        for (const RigaDdt& r : d.righe) {
            if (r.bflag1 == u"V"_s) venduto += r.totrig.units() / 100;
            if (r.bflag1 == u"O"_s) omaggi += r.totrig.units() / 100;
        }
        QCOMPARE(colonna(p, 420, 490, 222, 512), venduto);
        const auto imponibile = valoreA(p, 330, 514, 450, 530);
        QCOMPARE(imponibile, std::optional<qint64>(venduto));
        // The VAT rows: the sold ones and the free copies' own.
        QCOMPARE(sumOfColumn(p, p.pages, 130, 516, 230, 572), venduto + omaggi);
        const auto iva = valoreA(p, 330, 534, 430, 550);
        QVERIFY(iva);
        // A VAT summary's rows add up to its total, exactly.
        QCOMPARE(*iva, sumOfColumn(p, p.pages, 230, 516, 330, 572));
        QCOMPARE(valoreA(p, 330, 554, 510, 570), std::optional<qint64>(*imponibile + *iva + 850));
    }

    // The continuous delivery-note form: codes and descriptions in their columns.
    void ddtContinuous()
    {
        DdtStampa d;
        for (int n = 1; n <= 60; ++n) {
            const RigaA4 a = rigaA4(n);
            RigaDdt r;
            r.articoli = a.articoli;
            r.descrizione = a.descrizione;
            r.unitam = a.unitam;
            r.quantita = a.quantita;
            d.righe << r;
        }
        const RecordedPrint p =
            readRecording(registra([&](Page& page) { stampaPagineDdtModulo(page, societaDdt(), d, nullptr); }));
        const QStringList fuori = outsideColumns(p, {17, 77, 259, 280, 520}, 265, 500, 495);
        QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(u'\n')));
    }

    // The return: rows in their columns, the stored (discounted) amounts
    // printed, and the taxable total their sum.
    void returnPrint()
    {
        ResaStampa d;
        d.numero = 9;
        d.testos = u"DOCUMENTO DI RESA"_s;
        d.aliquote.aggiungi({u"04"_s, u"IVA 4%"_s, 4, u"4%"_s});
        qint64 somma = 0;
        for (int n = 1; n <= 60; ++n) {
            const RigaA4 a = rigaA4(n);
            RigaResa r;
            r.articoli = a.articoli;
            r.descrizione = a.descrizione;
            r.unitam = a.unitam;
            r.quantita = a.quantita;
            r.prezzo = a.prezzo;
            r.sconto = a.sconto;
            r.totrig = a.totrig;
            r.iva = u"04"_s;
            r.bflag1 = u"V"_s;
            r.desfor = n <= 30 ? u"EDITORE UNO"_s : u"EDITORE DUE"_s;
            d.righe << r;
            somma += r.totrig.units() / 100;
        }
        const SocietaDdt s = societaDdt();
        const RecordedPrint p = readRecording(registra([&](Page& page) {
            page.setScale(520, 680);
            stampaPagineResa(page, &s, d);
        }));
        // The publisher headings and group totals run across the row.
        QList<PrintedText> righe;
        for (const PrintedText& t : p.texts)
            if (!t.text.contains(u"EDITORE"_s) && !t.text.contains(u"-----"_s)) righe << t;
        RecordedPrint soloRighe = p;
        soloRighe.texts = righe;
        const QStringList fuori = outsideColumns(soloRighe, kColonne, 222, 510, 512);
        QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(u'\n')));
        QCOMPARE(colonna(soloRighe, 420, 490, 222, 512), somma);
        QCOMPARE(valoreA(p, 330, 514, 510, 530), std::optional<qint64>(somma));
    }
};

QTEST_MAIN(TestPrintFit)
#include "tst_printfit.moc"
