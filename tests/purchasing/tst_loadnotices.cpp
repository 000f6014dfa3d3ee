// The arrival notices through the recording device: golden pages for one,
// five and eight reservations (no blank page after a full one), a blank slot
// for a reservation without a name, the title and author cut in the first
// slot only, and one PDF read back.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "purchasing/loadnotices.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

namespace {

// A fixed day keeps the golden pages the same whenever the test runs.
const QDate kOggi(2026, 6, 15);

// Each number differs by field and by row, so swapped fields show up: reservation 1 has 1 copy
// arrived, 2 booked and a deposit of 12.5, while the later ones have no deposit.
QList<AvvisoArrivo> avvisi(int n)
{
    QList<AvvisoArrivo> out;
    for (int i = 1; i <= n; ++i) {
        AvvisoArrivo a;
        a.dsccliente = u"CLIENTE %1"_s.arg(i);
        a.descrizione = u"TITOLO %1"_s.arg(i);
        a.autorev = u"AUTORE %1"_s.arg(i);
        a.distribv = u"MESSAGGERIE LIBRARIE"_s;
        a.colli = i;
        a.quantita = i + 1;
        a.acconto = i == 1 ? 12.5 : 0.0;
        out.append(a);
    }
    return out;
}

// The recording is read only after endDoc(), whose result is ignored here so that an empty list
// can be recorded too.
QString record(const QList<AvvisoArrivo>& list)
{
    RecordingDevice rec;
    Page page(rec);
    stampaAvvisi(page, list, kOggi);
    page.endDoc();
    return rec.text();
}

// The blank at the end of a prefix such as "page " keeps it from matching a longer word. Lines
// stay in drawing order.
QStringList lines(const QString& recording, const QString& prefix)
{
    QStringList out;
    for (const QString& l : recording.split(u'\n'))
        if (l.startsWith(prefix)) out << l;
    return out;
}

} // namespace

class TestLoadNotices : public QObject {
    Q_OBJECT

private slots:
    // The page counts pin four slots to a page: 5 needing two pages rules out more than four, and
    // 8 fitting on two rules out fewer.
    void matchesGolden_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("golden");
        QTest::addColumn<int>("pages");
        QTest::newRow("1") << 1 << u"purchasing/avvisi_1.txt"_s << 1;
        QTest::newRow("5") << 5 << u"purchasing/avvisi_5.txt"_s << 2;
        QTest::newRow("8") << 8 << u"purchasing/avvisi_8.txt"_s << 2;
    }
    void matchesGolden()
    {
        QFETCH(int, count);
        QFETCH(QString, golden);
        QFETCH(int, pages);
        const QString rec = record(avvisi(count));
        QVERIFY(rec.startsWith(u"begin 650x450 landscape"_s));
        QCOMPARE(lines(rec, u"page "_s).size(), pages);
        // One box is drawn for each named reservation, and avvisi() names them all.
        QCOMPARE(lines(rec, u"box "_s).size(), count);
        QUILLMAR_COMPARE_GOLDEN(rec, golden);
    }

    // With an empty list the document must never begin, even though record() still calls endDoc().
    void nothingToPrint() { QVERIFY(!record({}).contains(u"begin"_s)); }

    // The second of three has no name: its slot stays blank, the third takes slot 3.
    void unnamedLeavesSlotBlank()
    {
        QList<AvvisoArrivo> list = avvisi(3);
        // An invalid variant is what counts as having no name.
        list[1].dsccliente = QVariant();
        const QStringList boxes = lines(record(list), u"box "_s);
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].startsWith(u"box 5 20 145 420"_s), qPrintable(boxes[0]));
        // Slots are 140 apart, so the third starts at 5 + 2 * 140 = 285. Had the blank slot been
        // closed up, this box would start at 145.
        QVERIFY2(boxes[1].startsWith(u"box 285 20 425 420"_s), qPrintable(boxes[1]));
        // An empty name is still a name.
        list[1].dsccliente = QString();
        // The variant now holds a QString, which makes it valid even though the string is null, so
        // all three boxes are drawn.
        QCOMPARE(lines(record(list), u"box "_s).size(), 3);
    }

    void titleCutInTheFirstSlotOnly()
    {
        QList<AvvisoArrivo> list = avvisi(2);
        const QString lungo = u"UN TITOLO DI QUARANTA CARATTERI ESATTI.."_s;
        QCOMPARE(lungo.size(), 40);
        // Title and author share the same text, so each slot contributes two matching lines to the
        // counts below.
        for (AvvisoArrivo& a : list) a.descrizione = a.autorev = lungo;
        const QStringList texts = lines(record(list), u"text "_s);
        // The closing quote matters: without it the 30-character start would also match the uncut
        // texts and the count would be 4.
        QCOMPARE(texts.filter(u'"' + lungo.left(30) + u'"').size(), 2);
        QCOMPARE(texts.filter(u'"' + lungo + u'"').size(), 2);
        // Text sits 2 to the right of its box edge, so x = 7 belongs to the slot at 5 and x = 147
        // to the one at 145.
        QVERIFY(texts.filter(u"text 7 60 "_s).first().contains(lungo.left(30) + u'"'));
        QVERIFY(texts.filter(u"text 147 60 "_s).first().contains(lungo + u'"'));
    }

    void readBackFromPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"avvisi.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampaAvvisi(page, avvisi(2), kOggi);
        // The document has to be ended, and its report checked, before the file is read back.
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        // Line breaks and repeated blanks become single spaces, so the expected strings do not
        // depend on how the PDF text is laid out.
        const QString text = pdfText(file).simplified();
        for (const QString& expected : {u"CLIENTE 1"_s, u"CLIENTE 2"_s, u"Data Arrivo: 15/06/2026"_s, u"TITOLO 1"_s,
                                        u"Copie arrivate : 1"_s, u"Copie prenotate : 2"_s, u"Acconto : 12,5"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    }
};

QTEST_MAIN(TestLoadNotices)
#include "tst_loadnotices.moc"
