// "Stampa Elenco" of the invoice list through the recording device: golden
// pages for an empty list and at 50 and 51 rows (the page break, the totals
// band over the heads of a page left without rows), the places of the first
// row and the totals band, names cut, a missing bound, the totals band before
// "Calcola Totali", and one PDF read back.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "reports/invoicelist.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Reports::ElencoFatture;

namespace {

const ListHeading kHeading{QDate(2026, 6, 15), u"LIBRERIA ALFA DI ESEMPIO E FIGLI"_s, QDate(2026, 1, 1),
                           QDate(2026, 6, 30)};
const BoxTotali kBox{u"5.000,00"_s, u"200,00"_s, u"5.200,00"_s};

QList<RigaStampa> righe(int n)
{
    QList<RigaStampa> out;
    for (int i = 1; i <= n; ++i) {
        RigaStampa r;
        r.numero = i;
        r.data = QDate(2026, 3, 1 + i % 28);
        r.cliente = i == 1 ? u"UN CLIENTE DAL NOME MOLTO MOLTO PIU LUNGO DI TRENTA"_s : u"ROSSI MARIO"_s;
        r.sede = i == 1 ? u"UNA SEDE DAL NOME PIU LUNGO DI VENTICINQUE"_s : QString();
        r.tipodoc = i % 2 ? u"FATTIMM      "_s : u"DDTVEN       "_s;
        if (i % 2) r.totale = Currency::fromUnits(1220000 + i);
        else r.totale = Currency();
        if (i == 3) {
            r.imponibile = Currency::fromUnits(1000000);
            r.iva = Currency::fromUnits(220000);
        }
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

// The top of the boxes drawn on a page at x = 2 with the given pen, in order.
QList<int> leftBoxTops(const RecordingDevice& rec, int pageNumber, const QString& pen)
{
    QList<int> tops;
    int page = 0;
    for (const QString& l : rec.lines()) {
        if (l.startsWith(u"page "_s)) page = l.mid(5).toInt();
        if (page == pageNumber && l.startsWith(u"box 2 "_s) && l.endsWith(u"pen "_s + pen))
            tops << l.section(u' ', 2, 2).toInt();
    }
    return tops;
}

} // namespace

class TestFil03Print : public QObject {
    Q_OBJECT

private slots:
    void matchesGolden_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("golden");
        QTest::newRow("empty") << 0 << u"reports/controllo_documenti_0.txt"_s;
        QTest::newRow("50") << 50 << u"reports/controllo_documenti_50.txt"_s;
        QTest::newRow("51") << 51 << u"reports/controllo_documenti_51.txt"_s;
    }
    void matchesGolden()
    {
        QFETCH(int, rows);
        QFETCH(QString, golden);
        RecordingDevice rec;
        Page page(rec);
        stampa(page, kHeading, righe(rows), kBox);
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), golden);
    }

    // Where the rows and the totals band stand below the column heads.
    void placesOfRowsAndTotals_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("lastPage");   // row tops below the heads' top, then the totals band's
        QTest::newRow("empty") << 0 << 1 << QList<int>{10};
        QTest::newRow("50") << 50 << 2 << QList<int>{10};
        QTest::newRow("51") << 51 << 2 << QList<int>{20, 30};
    }
    void placesOfRowsAndTotals()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(QList<int>, lastPage);
        RecordingDevice rec;
        Page page(rec);
        stampa(page, kHeading, righe(rows), kBox);
        page.endDoc();
        QVERIFY(rec.text().contains(u"end pages %1"_s.arg(pages)));
        const QList<int> heads = leftBoxTops(rec, pages, u"3"_s);   // title, period, column heads
        QCOMPARE(heads.size(), 3);
        QList<int> below;
        for (int top : leftBoxTops(rec, pages, u"1"_s)) below << top - heads.last();
        QCOMPARE(below, lastPage);
    }

    void cellsAndTotalsBand()
    {
        RecordingDevice rec;
        Page page(rec);
        stampa(page, kHeading, righe(3), {});
        page.endDoc();
        const QStringList t = texts(rec);
        QVERIFY(t.contains(u"CONTROLLO DOCUMENTI"_s));
        QVERIFY(t.contains(u"LIBRERIA ALFA DI ESEMPIO "_s));
        QVERIFY(t.contains(u"UN CLIENTE DAL NOME MOLTO MOLT"_s));
        QVERIFY(t.contains(u"UNA SEDE DAL NOME PIU LUN"_s));
        QVERIFY(t.contains(QString(25, u' ')));          // an empty site: a blank cell
        QVERIFY(t.contains(u" 122,0003"_s));
        QVERIFY(t.contains(u"Dal "_s + QString(10, u' ') + u"01/01/2026"_s + QString(10, u' ') + u"Al"_s +
                           QString(10, u' ') + u"30/06/2026"_s));
        for (const QString& head : {u"Numero"_s, u" Data "_s, u" Cliente  "_s, u"  Sede   "_s, u" Imponibile"_s,
                                    u"  Iva  "_s, u" Totale "_s, u"  Tipo "_s})
            QVERIFY2(t.contains(head), qPrintable(head));
        // Printed before "Calcola Totali": the labels, no amounts.
        const int at = t.indexOf(u" Totali "_s);
        QCOMPARE(t.mid(at), (QStringList{u" Totali "_s, u"Imponibile ="_s, u" Iva  ="_s, u"Totale ="_s}));
        QVERIFY(t.indexOf(u" 1"_s) < t.indexOf(u" 2"_s));
    }

    // A bound left empty in the search prints nothing after its label.
    void missingBound_data()
    {
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        QTest::addColumn<QString>("period");
        const QString gap(10, u' ');
        QTest::newRow("no lower") << QDate() << QDate(2026, 6, 30)
                                  << u"Dal "_s + gap + gap + u"Al"_s + gap + u"30/06/2026"_s;
        QTest::newRow("no upper") << QDate(2026, 1, 1) << QDate()
                                  << u"Dal "_s + gap + u"01/01/2026"_s + gap + u"Al"_s + gap;
        QTest::newRow("none") << QDate() << QDate() << u"Dal "_s + gap + gap + u"Al"_s + gap;
    }
    void missingBound()
    {
        QFETCH(QDate, dal);
        QFETCH(QDate, al);
        QFETCH(QString, period);
        RecordingDevice rec;
        Page page(rec);
        ListHeading h = kHeading;
        h.data_dal = dal;
        h.data_al = al;
        stampa(page, h, righe(1), kBox);
        page.endDoc();
        QVERIFY2(texts(rec).contains(period), qPrintable(texts(rec).join(u'|')));
    }

    void readBackFromPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"controllo.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampa(page, kHeading, righe(2), kBox);
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        const QString text = pdfText(file).simplified();
        for (const QString& expected :
             {u"CONTROLLO DOCUMENTI"_s, u"LIBRERIA ALFA DI ESEMPIO"_s, u"Dal 01/01/2026 Al 30/06/2026"_s,
              u"Numero Data Cliente Sede Imponibile Iva Totale Tipo"_s, u"ROSSI MARIO"_s, u"FATTIMM"_s,
              u"Imponibile = 5.000,00"_s, u"Totale = 5.200,00"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    }
};

QTEST_MAIN(TestFil03Print)
#include "tst_fil03print.moc"
