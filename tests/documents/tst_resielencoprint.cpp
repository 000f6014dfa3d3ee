// "Stampa Elenco" of the return list through the recording device: golden
// pages at 49, 50 and 51 returns, names cut, day 0 for a missing bound,
// amounts as stored in the rows beside the boxes' texts in the band, an
// empty list, and one PDF read back.

#include "documents/resielenco.h"
#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Documents::Resi;

namespace {

// Both date bounds are null on purpose, and the name runs past the 25 characters the heading is
// expected to keep, so one heading exercises the missing dates and the cut together.
const ListHeading kHeading{QDate(2026, 6, 15), u"LIBRERIA ALFA DI ESEMPIO E FIGLI"_s, QDate(), QDate()};

// Row 1 alone carries the overlong names; the rows after it have a short distributor and no
// branch, so cut and uncut cells stand on the same page.
QList<RigaElencoReso> righe(int n)
{
    QList<RigaElencoReso> out;
    for (int i = 1; i <= n; ++i) {
        RigaElencoReso r;
        r.numero = i;
        // The remainder keeps the day between 1 and 28, valid for any row count: row 27 falls on
        // 28 May and row 28 starts again at 1 May.
        r.data = QDate(2026, 5, 1 + i % 28);
        r.distributore = i == 1 ? u"UN DISTRIBUTORE DAL NOME MOLTO PIU LUNGO DI TRENTA"_s : u"MESSAGGERIE LIBRARIE"_s;
        r.sede = i == 1 ? u"UNA SEDE DAL NOME LUNGO OLTRE VENTICINQUE"_s : QString();
        // An amount has 10000 units to the whole, so 125000 is 12,5, the text valuesAndCuts looks
        // for.
        r.imponibile = Currency::fromUnits(125000);
        r.iva = Currency::fromUnits(5000);
        r.totale = Currency::fromUnits(130000);
        r.tipo = u"DDTRESFOR    "_s;
        r.anno = 2026;
        out.append(r);
    }
    return out;
}

// Takes what stands between the first two double quotes of each recorded text line. Recording
// order is kept, and the checks with indexOf and endsWith depend on it.
QStringList texts(const RecordingDevice& rec)
{
    QStringList out;
    for (const QString& l : rec.lines())
        if (l.startsWith(u"text "_s)) out << l.section(u'"', 1, 1);
    return out;
}

} // namespace

class TestResiElencoPrint : public QObject {
    Q_OBJECT

private slots:
    void matchesGolden_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("golden");
        QTest::newRow("49") << 49 << u"documents/elenco_resi_49.txt"_s;
        QTest::newRow("50") << 50 << u"documents/elenco_resi_50.txt"_s;
        QTest::newRow("51") << 51 << u"documents/elenco_resi_51.txt"_s;
        QTest::newRow("empty") << 0 << u"documents/elenco_resi_0.txt"_s;
    }
    void matchesGolden()
    {
        QFETCH(int, rows);
        QFETCH(QString, golden);
        RecordingDevice rec;
        Page page(rec);
        // The three band texts are the same for 0, 49, 50 and 51 rows: they are handed in ready
        // made and are not a sum of the rows.
        stampaElencoResi(page, kHeading, righe(rows), u"6.250,00"_s, u"250,00"_s, u"6.500,00"_s);
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), golden);
    }

    void valuesAndCuts()
    {
        RecordingDevice rec;
        Page page(rec);
        stampaElencoResi(page, kHeading, righe(2), u"25,00"_s, QString(), QString());
        page.endDoc();
        const QStringList t = texts(rec);
        QVERIFY(t.contains(u"ELENCO RESI DISTRIBUTORI"_s));
        QVERIFY(t.contains(u"LIBRERIA ALFA DI ESEMPIO "_s));
        // Names are cut by character count, even inside a word: 30 for the distributor, 25 for the
        // branch, which therefore ends in a lone O.
        QVERIFY(t.contains(u"UN DISTRIBUTORE DAL NOME MOLTO"_s));
        QVERIFY(t.contains(u"UNA SEDE DAL NOME LUNGO O"_s));
        QVERIFY(t.contains(u"Distributore "_s));
        QVERIFY(t.contains(u" 12,5"_s));     // as stored in the row
        QVERIFY(t.contains(u"25,00"_s));     // the box's text in the band
        QVERIFY(t.contains(u"Dal "_s + QString(10, u' ') + u"30/12/1899"_s + QString(10, u' ') + u"Al"_s
                           + QString(10, u' ') + u"30/12/1899"_s));
        QVERIFY(t.indexOf(u" 1"_s) < t.indexOf(u" 2"_s));
    }

    void emptyBoxesCaptionsOnly()
    {
        RecordingDevice rec;
        Page page(rec);
        stampaElencoResi(page, kHeading, righe(1), QString(), QString(), QString());
        page.endDoc();
        const QStringList t = texts(rec);
        QVERIFY(t.contains(u"Imponibile ="_s));
        // With empty boxes the caption has nothing after its equals sign, and it must still be the
        // last text recorded.
        QVERIFY(t.endsWith(u"Totale ="_s));
    }

    void readBackFromPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"resi.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampaElencoResi(page, kHeading, righe(2), u"25,00"_s, u"1,00"_s, u"26,00"_s);
        // The document has to be ended before the file is read back, and its report says whether
        // the PDF was written.
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        // Runs of blanks and line breaks shrink to one blank, so the expected strings don't depend
        // on column gaps or padding.
        const QString text = pdfText(file).simplified();
        for (const QString& expected :
             {u"ELENCO RESI DISTRIBUTORI"_s, u"Dal 30/12/1899 Al 30/12/1899"_s,
              u"Numero Data Distributore Sede Imponibile Iva Totale Tipo"_s, u"MESSAGGERIE LIBRARIE"_s,
              u"DDTRESFOR"_s, u"Imponibile = 25,00"_s, u"Totale = 26,00"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    }
};

QTEST_MAIN(TestResiElencoPrint)
#include "tst_resielencoprint.moc"
