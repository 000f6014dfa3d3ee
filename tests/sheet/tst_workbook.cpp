// Reading one sheet of a workbook: cells as text (numbers whole without
// decimals), an empty row, the sheet found whatever its case, and the
// errors for a missing file, a missing sheet and a file that is no workbook.

#include "sheet/workbook.h"

#include <QTemporaryDir>
#include <QtTest>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;
using namespace Sheet;

class TestWorkbook : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString xlsx_;

private slots:
    void initTestCase()
    {
        xlsx_ = dir_.filePath(u"etichette.xlsx"_s);
        lxw_workbook* wb = workbook_new(QFile::encodeName(xlsx_).constData());
        worksheet_write_string(workbook_add_worksheet(wb, "Altro"), 0, 0, "altro foglio", nullptr);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Foglio1");
        worksheet_write_string(ws, 0, 0, "Cognome e nome", nullptr);
        worksheet_write_string(ws, 1, 0, "Rossi Mario", nullptr);
        worksheet_write_string(ws, 1, 2, "Via Roma, 1 \"interno\" & C.", nullptr);
        worksheet_write_number(ws, 1, 3, 100, nullptr);
        worksheet_write_number(ws, 1, 4, 3.5, nullptr);
        worksheet_write_number(ws, 1, 5, -42, nullptr);
        worksheet_write_string(ws, 1, 6, "Città", nullptr);
        // Row 3 left empty.
        worksheet_write_string(ws, 3, 0, "Bianchi", nullptr);
        worksheet_write_string(ws, 3, 27, "colonna AB", nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
    }

    void cells_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("heading") << u"Foglio1"_s << 1 << 1 << u"Cognome e nome"_s;
        QTest::newRow("text") << u"Foglio1"_s << 2 << 1 << u"Rossi Mario"_s;
        QTest::newRow("empty cell in a row") << u"Foglio1"_s << 2 << 2 << QString();
        QTest::newRow("markup characters") << u"Foglio1"_s << 2 << 3 << u"Via Roma, 1 \"interno\" & C."_s;
        QTest::newRow("whole number without .0") << u"Foglio1"_s << 2 << 4 << u"100"_s;
        QTest::newRow("fraction") << u"Foglio1"_s << 2 << 5 << u"3.5"_s;
        QTest::newRow("negative") << u"Foglio1"_s << 2 << 6 << u"-42"_s;
        QTest::newRow("accented") << u"Foglio1"_s << 2 << 7 << u"Città"_s;
        QTest::newRow("empty row") << u"Foglio1"_s << 3 << 1 << QString();
        QTest::newRow("row after the empty one") << u"Foglio1"_s << 4 << 1 << u"Bianchi"_s;
        QTest::newRow("two-letter column") << u"Foglio1"_s << 4 << 28 << u"colonna AB"_s;
        QTest::newRow("beyond the data") << u"Foglio1"_s << 50 << 1 << QString();
        QTest::newRow("sheet name in another case") << u"FOGLIO1"_s << 2 << 1 << u"Rossi Mario"_s;
        QTest::newRow("the other sheet") << u"altro"_s << 1 << 1 << u"altro foglio"_s;
    }
    void cells()
    {
        QFETCH(QString, sheet);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        const SheetRead r = readSheet(xlsx_, sheet);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.sheet.cell(row, column), text);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("named");   // what the message names
        QTest::newRow("missing file") << u"nessuno.xlsx"_s << u"Foglio1"_s << u"nessuno.xlsx"_s;
        QTest::newRow("missing sheet") << u"etichette.xlsx"_s << u"Foglio2"_s << u"Foglio2"_s;
        QTest::newRow("not a workbook") << u"testo.xls"_s << u"Foglio1"_s << u"testo.xls"_s;
        QTest::newRow("a compound file that is no workbook") << u"ole.xls"_s << u"Foglio1"_s << u"ole.xls"_s;
        QTest::newRow("a zip that is no workbook") << u"archivio.xlsx"_s << u"Foglio1"_s << u"archivio.xlsx"_s;
    }
    void errors()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(QString, named);
        QFile t(dir_.filePath(u"testo.xls"_s));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("Cognome;Ente\nRossi;Scuola\n");
        t.close();
        QFile z(dir_.filePath(u"archivio.xlsx"_s));
        QVERIFY(z.open(QIODevice::WriteOnly));
        z.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));   // an empty zip archive
        z.close();
        QFile o(dir_.filePath(u"ole.xls"_s));
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\x01'));
        o.close();
        const SheetRead r = readSheet(dir_.filePath(file), sheet);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(named), qPrintable(r.error));
        QVERIFY(r.sheet.cells.isEmpty());
    }
};

QTEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
