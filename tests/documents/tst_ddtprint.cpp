// The printed list of delivery notes: 49, 50 and 51 notes against golden
// recordings (the 50th row ends the first page; the totals band opening a
// page stands where a first row would), cut texts, and one list read back
// from a PDF file.

#include "documents/ddtlist.h"
#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Documents::Ddt;

namespace {

// Both tests print under this heading, so a change to it alters the golden recordings and the
// strings sought in the PDF. The last date is null: the period has a start and no end.
const ListHeading kHeading{QDate(2026, 6, 15), u"LIBRERIA ALFA DI ESEMPIO E FIGLI SRL"_s, QDate(2026, 6, 1), QDate()};

// Numbers run from 1 to n, so the last customer is "CLIENTE n". Row 1 alone carries the overlong
// customer and site; the other rows have no site.
QList<RigaElenco> notes(int n)
{
    QList<RigaElenco> rows;
    for (int i = 1; i <= n; ++i) {
        RigaElenco r;
        r.numero = i;
        r.data = QDate(2026, 6, 15);
        r.cliente = i == 1 ? u"UN CLIENTE DAL NOME MOLTO LUNGO DI QUARANTA"_s : u"CLIENTE %1"_s.arg(i);
        r.sede = i == 1 ? u"UNA SEDE DAL NOME LUNGHISSIMO DA TAGLIARE"_s : QString();
        r.colli = 2;
        r.stato = u"B"_s;
        r.tipo = u"DDTVEN       "_s;
        rows.append(r);
    }
    return rows;
}

// A failure comes back as a marker text in place of the output. The marker holds no form feed, so
// the caller's split gives a single piece and its page check fails.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return u"<%1 non riuscito>"_s.arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestDdtPrint : public QObject {
    Q_OBJECT
private slots:
    void goldens_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("49") << 49;
        QTest::newRow("50") << 50;
        QTest::newRow("51") << 51;
    }
    void goldens()
    {
        QFETCH(int, count);
        RecordingDevice rec;
        Page page(rec);
        // The amount is a fixed text, since the rows carry none to add up.
        stampaElencoBolle(page, kHeading, notes(count), u"1.234,50"_s, QString::number(count));
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), u"documents/elenco_bolle_%1.txt"_s.arg(count));
    }

    void readBackFromPdf()
    {
        // Declared first, so the directory is removed last, after the page and the device writing
        // into it are gone.
        QTemporaryDir dir;
        const QString file = dir.filePath(u"bolle.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampaElencoBolle(page, kHeading, notes(51), u"1.234,50"_s, u"51"_s);
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(report.pages, 2);
        // pdftotext ends each page with a form feed, so two pages split into three pieces, the
        // last one empty.
        const QStringList pages = run(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s}).split(u'\f');
        QVERIFY(pages.size() >= 2);
        // Column padding shrinks to single blanks, which lets the column titles be sought as one
        // string.
        const QString first = pages[0].simplified();
        for (const QString& expected : {u"ELENCO BOLLE"_s, u"LIBRERIA ALFA DI ESEMPIO"_s, u"Dal 01/06/2026"_s,
                                        u"Numero Data Cliente Sede Nr.Colli Stato Tipo"_s,
                                        u"UN CLIENTE DAL NOME MOLTO LUN"_s, u"UNA SEDE DAL NOME LUNGHIS"_s})
            QVERIFY2(first.contains(expected), qPrintable(expected + u" non trovato in: "_s + first));
        // The prefixes sought above would also be found in uncut text; only the missing full word
        // proves the cut.
        QVERIFY(!first.contains(u"LUNGHISSIMO"_s));
        const QString second = pages[1].simplified();
        QVERIFY(second.contains(u"ELENCO BOLLE"_s));
        QVERIFY(second.contains(u"CLIENTE 51"_s));
        QVERIFY2(second.contains(u"Tot.importo 1.234,50"_s), qPrintable(second));
        QVERIFY(second.contains(u"Totale bolle = 51"_s));
    }
};

QTEST_MAIN(TestDdtPrint)
#include "tst_ddtprint.moc"
