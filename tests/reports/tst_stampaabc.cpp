// The printed ABC list of purchases through the recording device: goldens
// for an empty list and for 50 rows (the totals on page 2 under a fresh
// head), the head's title by document kind, rounding of the printed values,
// each print numbering its pages from 1, and one PDF read back.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "reports/statistiche.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

namespace {

// Fixed values keep the goldens independent of the day of the run. The firm's name is longer than
// the head prints: titoloPerTipo expects only its first 25 characters.
TestaAbc testa(const QString& tipo = QString())
{
    return {QDate(2026, 6, 15), tipo, u"LIBRERIA ALFA DI ESEMPIO E FIGLI"_s, QString(),
            u"Acquisti dal 01/01/2026 Al 15/06/2026"_s};
}

QList<RigaAbc> righe(int n)
{
    QList<RigaAbc> out;
    for (int i = 1; i <= n; ++i) {
        RigaAbc r;
        r.Codice = u"97888%1"_s.arg(i, 8, 10, QChar(u'0')).leftJustified(15, u' ');
        r.Descrizione = u"TITOLO %1"_s.arg(i);
        r.UM = u"PZ"_s;
        // Units are ten-thousandths. Row 1 costs 1,1251, just past the tie, and prints 1,13; its
        // Valore_Costo of 1,1350 is an exact tie and goes to the even 1,14.
        r.Costo_MP = Currency::fromUnits(11250 + i);   // 1,1250 + ...
        // Every seventh row has no quantity at all, which is not a zero: 7 rows out of 50.
        r.Quantita = i % 7 == 0 ? std::optional<Currency>() : Currency::fromWhole(i);
        r.Valore_Costo = Currency::fromUnits(11350 * i);
        r.Gruppo = u"NARRATIVA"_s;
        out.append(r);
    }
    return out;
}

// The printed texts in drawing order. section() takes what stands between the first two quotation
// marks, so a text with such a mark inside would come back cut.
QStringList testi(const RecordingDevice& rec)
{
    QStringList out;
    for (const QString& l : rec.lines())
        if (l.startsWith(u"text "_s)) out << l.section(u'"', 1, 1);
    return out;
}

} // namespace

// Prints through a fresh device and Page in each test, ends the document with endDoc, and only
// then reads back what was drawn.
class TestStampaAbc : public QObject {
    Q_OBJECT

private slots:
    void golden_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("golden");
        QTest::newRow("vuota") << 0 << u"reports/lista_abc_0.txt"_s;
        QTest::newRow("50") << 50 << u"reports/lista_abc_50.txt"_s;
    }
    void golden()
    {
        QFETCH(int, n);
        QFETCH(QString, golden);
        RecordingDevice rec;
        Page page(rec);
        // The totals are handed over as finished texts, not worked out from the rows, so the empty
        // list passes empty ones.
        stampa(page, testa(), righe(n), n ? TotaliAbc{u"1.234"_s, u"14.470,25"_s} : TotaliAbc{});
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), golden);
        if (n == 50) {
            // The totals row on page 2, under the head of that page.
            const QString t = rec.text();
            // The line breaks pin the match to a whole line. indexOf gives the first match, so the
            // checks below also prove that the totals row does not appear on page 1.
            const qsizetype secondaPagina = t.indexOf(u"\npage 2\n"_s);
            QVERIFY(secondaPagina > 0);
            QVERIFY(t.indexOf(u" Totali "_s) > secondaPagina);
            QVERIFY(t.indexOf(u"15/06/2026  2"_s) > secondaPagina);
        }
    }

    void titoloPerTipo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("titolo");
        QTest::newRow("F") << u"F"_s << u"   FATTURATO PER ARTICOLO "_s;
        QTest::newRow("B") << u"B"_s << u" TOTALI BOLLE PER ARTICOLO "_s;
        // A single blank is a kind with a title of its own, unlike the null kind below.
        QTest::newRow("blank") << u" "_s << u"    TOTALI PER ARTICOLO "_s;
        QTest::newRow("nessuno") << QString() << QString();
    }
    void titoloPerTipo()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, titolo);
        RecordingDevice rec;
        Page page(rec);
        stampa(page, testa(tipo), righe(1), {});
        page.endDoc();
        // The first text is the date with the page number, so the title is at index 1; without a
        // title the firm's name moves up to that place.
        const QStringList t = testi(rec);
        // An empty title prints nothing.
        QCOMPARE(t.at(1), titolo.isEmpty() ? u"LIBRERIA ALFA DI ESEMPIO "_s : titolo);
        QVERIFY(t.contains(u"distributori: TUTTI"_s));
        QVERIFY(t.contains(u"Gruppi:"_s));
        // Costo_MP and Valore_Costo rounded to cents half to even; the quantity as stored.
        QVERIFY(t.contains(u"1,13"_s));
        QVERIFY(t.contains(u"1,14"_s));
        // contains() compares whole texts, so the page number inside the date line cannot satisfy
        // this.
        QVERIFY(t.contains(u"1"_s));
        // The two last totals carry their labels only.
        QCOMPARE(t.last(), u"Marg.M.="_s);
        QVERIFY(t.contains(u" Valore Ven. ="_s));
        QVERIFY(t.contains(u"Marg.M.="_s));
    }

    void ognunaDaPaginaUno()
    {
        for (int volta = 0; volta < 2; ++volta) {
            RecordingDevice rec;
            Page page(rec);
            stampa(page, testa(), righe(3), {});
            page.endDoc();
            QCOMPARE(testi(rec).first(), u"15/06/2026  1"_s);
        }
    }

    void pdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"abc.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampa(page, testa(u"F"_s), righe(2), {u"3"_s, u"3,41"_s});
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        // simplified() folds runs of blanks, so the title is looked for without its leading ones.
        const QString text = pdfText(file).simplified();
        for (const QString& expected :
             {u"FATTURATO PER ARTICOLO"_s, u"Acquisti dal 01/01/2026 Al 15/06/2026"_s, u"TITOLO 2"_s,
              u"Codice"_s, u"Costo M.P."_s, u"Valore Costo"_s, u"Totali"_s, u"Q.tà = 3"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    }
};

QTEST_MAIN(TestStampaAbc)
#include "tst_stampaabc.moc"
