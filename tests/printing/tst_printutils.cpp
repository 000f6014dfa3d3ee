// The print window's text utilities against their vectors: path completion
// and splitting (Windows and "/" paths), repeated text, status lines and the
// PDF file name.

#include "printing/printutils.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

// Pins the exact strings the helpers return, without opening a window or printing. Qt Test pairs a
// test slot with the slot of the same name plus _data: the data slot declares typed columns and
// adds named rows, then the test slot runs once per row and reads the columns back with QFETCH.
// Column names and types must therefore agree between the two slots. A failed QCOMPARE leaves the
// slot at once, so later checks on that row do not run.
class TestPrintUtils : public QObject {
    Q_OBJECT
private slots:
    void completePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("left");   // the argument afterwards
        QTest::newRow("folder") << u"C:\\dati"_s << u"C:\\dati\\"_s << u"C:\\dati"_s;
        QTest::newRow("root") << u"C:\\"_s << u"C:\\"_s << u"C:\\"_s;
        QTest::newRow("blanks around") << u"  C:\\dati  "_s << u"C:\\dati\\"_s << u"C:\\dati"_s;
        QTest::newRow("empty") << QString() << QString() << QString();
        // Blanks are not the same as no path: the argument is trimmed to nothing, yet a lone
        // backslash comes back, while the empty row above gives an empty result.
        QTest::newRow("blanks only") << u"   "_s << u"\\"_s << QString();
        // The separator added follows the path's own style, here "/" and not a backslash.
        QTest::newRow("unix folder") << u"/home/kv"_s << u"/home/kv/"_s << u"/home/kv"_s;
        QTest::newRow("unix ending") << u"/home/kv/"_s << u"/home/kv/"_s << u"/home/kv/"_s;
    }
    void completePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, result);
        QFETCH(QString, left);
        // This call comes before the check on path, because it trims its argument in place.
        QCOMPARE(CompletePath(path), result);
        QCOMPARE(path, left);
    }

    void splitPath_data()
    {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("drive");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("extension");
        // Must match the initial value of d in splitPath(), or the rows without a drive fail.
        const QString kept = u"<kept>"_s;   // the drive passed in, when none is named
        QTest::newRow("full") << u"C:\\dati\\ABCDF57.pdf"_s << u"C:"_s << u"C:\\dati"_s << u"ABCDF57.pdf"_s
                              << u"ABCDF57"_s << u"pdf"_s;
        // A file in the root keeps the backslash in its folder, "C:\", while deeper folders lose
        // the trailing one.
        QTest::newRow("root file") << u"C:\\F1.pdf"_s << u"C:"_s << u"C:\\"_s << u"F1.pdf"_s << u"F1"_s << u"pdf"_s;
        QTest::newRow("share") << u"\\\\server\\share\\doc.pdf"_s << u"\\\\server"_s << u"\\\\server\\share"_s
                               << u"doc.pdf"_s << u"doc"_s << u"pdf"_s;
        QTest::newRow("bare server") << u"\\\\server"_s << u"\\\\server"_s << QString() << QString() << QString()
                                     << QString();
        QTest::newRow("no folder") << u"doc.pdf"_s << kept << QString() << u"doc.pdf"_s << u"doc"_s << u"pdf"_s;
        // With no separator after the colon the drive is left alone, and the folder is the "C"
        // before it.
        QTest::newRow("drive colon") << u"C:doc.pdf"_s << kept << u"C"_s << u"doc.pdf"_s << u"doc"_s << u"pdf"_s;
        // Only the last dot splits: "a.b.pdf" gives "a.b" and "pdf".
        QTest::newRow("two dots") << u"a.b.pdf"_s << kept << QString() << u"a.b.pdf"_s << u"a.b"_s << u"pdf"_s;
        QTest::newRow("folder only") << u"C:\\dati\\"_s << u"C:"_s << u"C:\\dati"_s << QString() << QString()
                                     << QString();
        QTest::newRow("no extension") << u"C:\\dati\\LEGGIMI"_s << u"C:"_s << u"C:\\dati"_s << u"LEGGIMI"_s
                                      << u"LEGGIMI"_s << QString();
        QTest::newRow("slashes") << u"/home/kv/ABCDF57.pdf"_s << kept << u"/home/kv"_s << u"ABCDF57.pdf"_s
                                 << u"ABCDF57"_s << u"pdf"_s;
        QTest::newRow("network slashes") << u"//server/share/doc.pdf"_s << u"//server"_s << u"//server/share"_s
                                         << u"doc.pdf"_s << u"doc"_s << u"pdf"_s;
    }
    void splitPath()
    {
        QFETCH(QString, full);
        QFETCH(QString, drive);
        QFETCH(QString, path);
        QFETCH(QString, filename);
        QFETCH(QString, file);
        QFETCH(QString, extension);
        // Filled beforehand so that an output left unwritten shows: the "x" ones must be
        // overwritten even when the expected part is empty.
        QString d = u"<kept>"_s, p = u"x"_s, fn = u"x"_s, f = u"x"_s, e = u"x"_s;
        SplitPath(full, d, p, fn, f, e);
        QCOMPARE(d, drive);
        QCOMPARE(p, path);
        QCOMPARE(fn, filename);
        QCOMPARE(f, file);
        QCOMPARE(e, extension);
    }

    void replica_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("volte");
        QTest::addColumn<QString>("result");
        QTest::newRow("eleven zeros") << u"0"_s << 11 << u"00000000000"_s;
        QTest::newRow("none") << u" "_s << 0 << QString();
        QTest::newRow("negative") << u" "_s << -3 << QString();
        QTest::newRow("pieces") << u"ab"_s << 3 << u"ababab"_s;
    }
    void replica()
    {
        QFETCH(QString, testo);
        QFETCH(int, volte);
        QFETCH(QString, result);
        // Qualified because the slot of the same name hides the namespace function inside the
        // class.
        QCOMPARE(Printing::replica(testo, volte), result);
    }

    void logstatoLines()
    {
        QString status = logstato(QString(), QTime(9, 5, 7), u"1 Inizio"_s);
        QCOMPARE(status, u"09:05:07: 1 Inizio"_s);
        // The earlier status is passed back in; the line break goes between entries, with none
        // before the first or after the last.
        status = logstato(status, QTime(9, 5, 8), u"2 step"_s);
        QCOMPARE(status, u"09:05:07: 1 Inizio\r\n09:05:08: 2 step"_s);
    }

    void pdfName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("invoice") << u"C:\\prog"_s << u"ABCD"_s << u"FATTIMM      "_s << 57 << u"C:\\prog\\ABCDF57.pdf"_s;
        QTest::newRow("credit note") << u"/opt/q"_s << u"ABCD"_s << u"NOTACRED     "_s << 8 << u"/opt/q/ABCDN8.pdf"_s;
        // The prefix is padded with blanks to four characters, "AB" becoming "AB  ", and a blank
        // type gives N.
        QTest::newRow("blank type") << u"/opt/q"_s << u"AB"_s << u"             "_s << 3 << u"/opt/q/AB  N3.pdf"_s;
        // The F test is case-sensitive, so "fattimm" gives N; a folder already ending in "/" gets
        // no second one.
        QTest::newRow("lower f") << u"/opt/q/"_s << u"ABCD"_s << u"fattimm"_s << 3 << u"/opt/q/ABCDN3.pdf"_s;
    }
    void pdfName()
    {
        QFETCH(QString, folder);
        QFETCH(QString, prefix);
        QFETCH(QString, type);
        QFETCH(int, number);
        QFETCH(QString, name);
        QCOMPARE(nomeFilePdf(folder, prefix, type, number), name);
    }

    void copies()
    {
        // The extra parentheses keep the commas of the braced list from being read as macro
        // arguments.
        QCOMPARE(copieStampa(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s,
                                             u"10"_s}));
    }
};

// Supplies main(); the .moc is included below because the Q_OBJECT class is defined in a source
// file.
QTEST_MAIN(TestPrintUtils)
#include "tst_printutils.moc"
