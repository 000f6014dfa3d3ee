// "Stampa Elenco" of the load list through the recording device: golden
// pages at 49, 50 and 51 loads (the page break, the totals band over the
// heads of a page left without rows), day 0 for a missing bound, names cut,
// the list's order kept, and one PDF read back.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "purchasing/orderlistprint.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

namespace {

// The null lower bound is deliberate: it must print as day 0, 30/12/1899. The name has 32
// characters and is expected cut to 25, trailing space included.
const ListHeading kHeading{QDate(2026, 6, 15), u"LIBRERIA ALFA DI ESEMPIO E FIGLI"_s, QDate(), QDate(2026, 6, 30)};

// Loads in descending number, as the list first shows them.
QList<RigaElencoCarichi> righe(int n)
{
    QList<RigaElencoCarichi> out;
    for (int i = n; i >= 1; --i) {
        RigaElencoCarichi r;
        r.numero = i;
        // The day stays within 1 to 28, so the date is valid for any n: i = 27 gives 28 June, i =
        // 28 gives 1 June.
        r.data = QDate(2026, 6, 1 + i % 28);
        // Only the highest number, first in the list, carries the name to be cut; the other rows
        // show a name that fits.
        r.distrib = i == n ? u"UN DISTRIBUTORE DAL NOME MOLTO PIU LUNGO DI TRENTA"_s : u"MESSAGGERIE LIBRARIE"_s;
        // 10000 units make one whole, so the VAT below is 4 and row 3 has 100.0003 taxable. The
        // total keeps to taxable plus VAT.
        r.imponibile = Currency::fromUnits(1000000 + i);
        r.iva = Currency::fromUnits(40000);
        r.totale = Currency::fromUnits(1040000 + i);
        r.tipodoc = u"FATTACQIMM   "_s;
        out.append(r);
    }
    return out;
}

// Keeps the drawing order and takes what lies between the first two quotes of each text line, so
// fixture strings must not contain a quote themselves.
QStringList texts(const RecordingDevice& rec)
{
    QStringList out;
    for (const QString& l : rec.lines())
        if (l.startsWith(u"text "_s)) out << l.section(u'"', 1, 1);
    return out;
}

} // namespace

// Qt Test finds the private slots through the meta-object, and a slot ending in _data feeds the
// rows to the test of the same name. A new test therefore has to be a private slot.
class TestLoadListPrint : public QObject {
    Q_OBJECT

private slots:
    void matchesGolden_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("golden");
        QTest::newRow("49") << 49 << u"purchasing/elenco_carichi_49.txt"_s;
        QTest::newRow("50") << 50 << u"purchasing/elenco_carichi_50.txt"_s;
        QTest::newRow("51") << 51 << u"purchasing/elenco_carichi_51.txt"_s;
    }
    void matchesGolden()
    {
        QFETCH(int, rows);
        QFETCH(QString, golden);
        RecordingDevice rec;
        Page page(rec);
        // The totals arrive as ready-made strings and are not the sum of the rows, so changing
        // righe() leaves the band as it is.
        stampaElencoCarichi(page, kHeading, righe(rows), {u"5.000,00"_s, u"200,00"_s, u"5.200,00"_s});
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), golden);
    }

    void valuesAndOrder()
    {
        RecordingDevice rec;
        Page page(rec);
        stampaElencoCarichi(page, kHeading, righe(3), {});
        page.endDoc();
        const QStringList t = texts(rec);
        // contains() on a string list compares whole entries. The two cut names below therefore
        // match only at exactly 25 and 30 characters; an uncut name would fail.
        QVERIFY(t.contains(u"ELENCO CARICHI DISTRIBUTORI"_s));
        QVERIFY(t.contains(u"LIBRERIA ALFA DI ESEMPIO "_s));
        QVERIFY(t.contains(u"UN DISTRIBUTORE DAL NOME MOLTO"_s));
        QVERIFY(t.contains(u" 4"_s));   // the row's own VAT
        QVERIFY(t.contains(u"Dal "_s + QString(10, u' ') + u"30/12/1899"_s + QString(10, u' ') + u"Al"_s +
                           QString(10, u' ') + u"30/06/2026"_s));
        QVERIFY(t.indexOf(u" 3"_s) < t.indexOf(u" 2"_s));
        QVERIFY(t.indexOf(u" 2"_s) < t.indexOf(u" 1"_s));
    }

    void readBackFromPdf()
    {
        // Declared first so that it is destroyed last: the folder with the PDF outlives both the
        // page and the device.
        QTemporaryDir dir;
        const QString file = dir.filePath(u"carichi.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampaElencoCarichi(page, kHeading, righe(2), {u"20,00"_s, u"0,80"_s, u"20,80"_s});
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        // Runs of blanks collapse to one, which is why the expected period line has single spaces
        // here but ten in valuesAndOrder().
        const QString text = pdfText(file).simplified();
        for (const QString& expected :
             {u"ELENCO CARICHI DISTRIBUTORI"_s, u"LIBRERIA ALFA DI ESEMPIO"_s, u"Dal 30/12/1899 Al 30/06/2026"_s,
              u"Numero Data distrib Sede Imponibile Iva Totale Tipo"_s, u"MESSAGGERIE LIBRARIE"_s,
              u"FATTACQIMM"_s, u"Imponibile = 20,00"_s, u"Totale = 20,80"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    }
};

QTEST_MAIN(TestLoadListPrint)
#include "tst_loadlistprint.moc"
