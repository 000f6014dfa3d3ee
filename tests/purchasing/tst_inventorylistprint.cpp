// "Stampa Elenco" of the inventory list through the recording device: golden
// pages at 50, 51 and 101 heads and for an empty list (the page breaks, the
// totals band on a page left without rows), the empty customer and site
// cells, day 0 for bounds not chosen, the company name cut, the totals band
// before the totals were computed, and one PDF read back.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "purchasing/inventorylist.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

namespace {

const ListHeading kHeading{QDate(2026, 6, 15), u"LIBRERIA ALFA DI ESEMPIO E FIGLI"_s, QDate(), QDate()};
const Purchasing::Ordini::BoxTotaliElenco kBox{u"5.000,00"_s, u"200,00"_s, u"5.200,00"_s};

QList<RigaElenco> righe(int n)
{
    QList<RigaElenco> out;
    for (int i = 1; i <= n; ++i) {
        RigaElenco r;
        r.numero = i;
        r.data = QDate(2026, 6, 1 + i % 28);
        r.imponibile = Currency::fromUnits(1000000 + i * 5000);
        r.iva = i % 3 == 0 ? std::optional<Currency>() : Currency::fromUnits(40000);
        r.totale = Currency::fromUnits(1040000 + i * 5000);
        r.tipo = u"INVENTARIO"_s;
        r.anno = 2026;
        out.append(r);
    }
    return out;
}

QStringList texts(const RecordingDevice& rec)
{
    QStringList out;
    for (const QString& l : rec.lines())
        if (l.startsWith(u"text "_s)) out << l.section(u'"', 1, 1);
    return out;
}

} // namespace

class TestInventoryListPrint : public QObject {
    Q_OBJECT

private slots:
    void matchesGolden_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("golden");
        QTest::newRow("empty") << 0 << u"purchasing/elenco_inventari_0.txt"_s;
        QTest::newRow("50") << 50 << u"purchasing/elenco_inventari_50.txt"_s;
        QTest::newRow("51") << 51 << u"purchasing/elenco_inventari_51.txt"_s;
        QTest::newRow("101") << 101 << u"purchasing/elenco_inventari_101.txt"_s;
    }
    void matchesGolden()
    {
        QFETCH(int, rows);
        QFETCH(QString, golden);
        RecordingDevice rec;
        Page page(rec);
        stampaElencoInventari(page, kHeading, righe(rows), kBox);
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), golden);
    }

    // Amounts in the Italian form with their two decimals and thousands.
    void amountsWithTheirDecimals()
    {
        RigaElenco r = righe(1).first();
        r.imponibile = Currency::fromUnits(406000);     // 40,60
        r.iva = Currency::fromUnits(16240);             // 1,624 -> 1,62
        r.totale = Currency::fromUnits(12345000000);    // 1.234.500,00
        RecordingDevice rec;
        Page page(rec);
        stampaElencoInventari(page, kHeading, {r}, {});
        page.endDoc();
        const QStringList t = texts(rec);
        QVERIFY2(t.contains(u" 40,60"_s), qPrintable(t.join(u'|')));
        QVERIFY(t.contains(u" 1,62"_s));
        QVERIFY(t.contains(u" 1.234.500,00"_s));
    }

    void headingAndCells()
    {
        RecordingDevice rec;
        Page page(rec);
        stampaElencoInventari(page, kHeading, righe(3), {});
        page.endDoc();
        const QStringList t = texts(rec);
        QVERIFY(t.contains(u" ELENCO INVENTARI "_s));
        QVERIFY(t.contains(u"LIBRERIA ALFA DI ESEMPIO "_s));
        QVERIFY(!t.contains(u"LIBRERIA ALFA DI ESEMPIO E"_s));
        QVERIFY(t.contains(u" Cliente  "_s));
        QVERIFY(t.contains(u"  Sede   "_s));
        const QString period = u"Dal "_s + QString(10, u' ') + u"30/12/1899"_s + QString(10, u' ') + u"Al"_s +
                               QString(10, u' ') + u"30/12/1899"_s;
        QVERIFY(t.contains(period));
        // Plain amounts: decimal comma, no thousands mark, no trailing zeros; none for no amount.
        QVERIFY(t.contains(u" 100,50"_s));
        QVERIFY(t.contains(u" 4,00"_s));
        QVERIFY(t.indexOf(u" 1"_s) < t.indexOf(u" 2"_s));
        // Totals not computed: the captions alone.
        QVERIFY(t.contains(u"Imponibile ="_s));
        QVERIFY(!t.contains(u"5.000,00"_s));
        // The customer and site cells of a row hold no text.
        const QStringList lines = rec.lines();
        const qsizetype customer = lines.indexOf(u"box 80 83 190 93 pen 1"_s);
        QVERIFY(customer > 0);
        QCOMPARE(lines.at(customer + 1), u"box 190 83 290 93 pen 1"_s);
        QCOMPARE(lines.at(customer + 2), u"box 290 83 330 93 pen 1"_s);
    }

    void readBackFromPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"inventari.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampaElencoInventari(page, {QDate(2026, 6, 15), u"LIBRERIA ALFA"_s, QDate(2026, 1, 1), QDate(2026, 6, 30)},
                              righe(2), {u"20,00"_s, u"0,80"_s, u"20,80"_s});
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        const QString text = pdfText(file).simplified();
        for (const QString& expected :
             {u"ELENCO INVENTARI"_s, u"LIBRERIA ALFA"_s, u"Dal 01/01/2026 Al 30/06/2026"_s,
              u"Numero Data Cliente Sede Imponibile Iva Totale Tipo"_s, u"INVENTARIO"_s, u"Imponibile = 20,00"_s,
              u"Totale = 20,80"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    }
};

QTEST_MAIN(TestInventoryListPrint)
#include "tst_inventorylistprint.moc"
