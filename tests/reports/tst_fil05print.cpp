// The listing of the sales by title and customer search through the
// recording device: golden pages for the control break (customers 5, 5, 7;
// a zero-sum customer then another; rows of no customer (0) first;
// two titles sharing a description; Italian number patterns) and for a rule
// reaching the foot of the page; the period line with empty dates; the print
// at a column of the page layer; one PDF read back.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "reports/fil05print.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Reports::VenditeTitolo;

namespace {

const QDate kOggi(2026, 6, 15);

RigaListino riga(const QString& codart, const QString& desart, qint64 cliente, const QString& nome, double qua,
                 double valore, double prezzo, double sconto)
{
    return RigaListino{codart, desart, nome, cliente, Currency::fromDouble(qua), Currency::fromDouble(valore),
                       Currency::fromDouble(prezzo), Currency::fromDouble(sconto)};
}

QList<RigaListino> controlBreak()
{
    return {
        // Rows of no customer (0), without a discount: one line before the others.
        riga(u"9788800000011"_s, u"ALFA"_s, 0, u"BANCO"_s, 1, 10, 10, 0),
        riga(u"9788800000011"_s, u"ALFA"_s, 0, u"BANCO 2"_s, 2, 20, 10, 0),
        // Customers 5, 5, 7: one line for 5 with the second's price and discount.
        riga(u"9788800000011"_s, u"ALFA"_s, 5, u"ROSSI"_s, 1, 9, 10, 10),
        riga(u"9788800000011"_s, u"ALFA"_s, 5, u"ROSSI"_s, 1233, 9.5, 12.5, 5),
        riga(u"9788800000011"_s, u"ALFA"_s, 7, u"BIANCHI"_s, 1, 18.5, 18.5, 0),
        // The same description under another code: a title of its own;
        // a customer whose quantities add up to 0, then another.
        riga(u"9788800000028"_s, u"ALFA"_s, 5, u"ROSSI"_s, 1, 10, 10, 0),
        riga(u"9788800000028"_s, u"ALFA"_s, 5, u"ROSSI"_s, -1, -10, 10, 0),
        riga(u"9788800000028"_s, u"ALFA"_s, 7, u"BIANCHI"_s, 3, 30, 10, 0),
    };
}

QStringList texts(const RecordingDevice& rec)
{
    QStringList out;
    for (const QString& l : rec.lines())
        if (l.startsWith(u"text "_s)) out << l.section(u'"', 1, 1);
    return out;
}

} // namespace

class TestFil05Print : public QObject {
    Q_OBJECT

private slots:
    void controlBreakGolden()
    {
        RecordingDevice rec;
        Page page(rec);
        stampa(page, controlBreak(), kOggi, u"01/01/2026"_s, u"15/06/2026"_s);
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), u"reports/fil05_listino.txt"_s);
        const QStringList t = texts(rec);
        // Customer 5 once, its sums and the second row's price and discount.
        QCOMPARE(t.count(u"5"_s), 2);   // once per title
        QVERIFY(t.contains(u"1.234"_s));
        QVERIFY(t.contains(u"12,50"_s));
        QVERIFY(t.contains(u"5,00"_s));
        QVERIFY(t.contains(u"18,50"_s));
        QCOMPARE(t.count(u"0"_s), 2);   // the rows of customer 0, then a zero-sum customer's quantity
        QCOMPARE(t.count(kTotaliArticolo), 2);
    }

    void ruleAtTheFootOfThePage()
    {
        // Enough customer lines that the second title's rule reaches 620.
        QList<RigaListino> rows;
        for (int c = 1; c <= 49; ++c) rows << riga(u"1111111111111"_s, u"ALFA"_s, c, u"CLIENTE"_s, 1, 1, 1, 0);
        rows << riga(u"2222222222222"_s, u"BETA"_s, 1, u"CLIENTE"_s, 1, 1, 1, 0);
        RecordingDevice rec;
        Page page(rec);
        stampa(page, rows, kOggi, u""_s, u""_s);
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), u"reports/fil05_listino_pagina.txt"_s);
        // The last title's totals on page 2, 5 units below its heading boxes.
        const QStringList lines = rec.lines();
        int page2 = lines.indexOf(u"page 2"_s);
        QVERIFY(page2 > 0);
        int lastBoxBottom = 0;
        for (int i = page2; i < lines.size(); ++i)
            if (lines[i].startsWith(u"box "_s) && lines[i].endsWith(u"pen 3"_s))
                lastBoxBottom = lines[i].section(u' ', 4, 4).toInt();
        const QString totals = lines.filter(u"\"Totali articolo -->\""_s).last();
        QCOMPARE(lines.indexOf(totals) > page2, true);
        QCOMPARE(totals.section(u' ', 2, 2).toInt(), lastBoxBottom + 5);
        // The rule stayed on page 1, at 620 or below.
        const QStringList rules = lines.mid(0, page2).filter(u"line 10 "_s);
        QVERIFY(!rules.isEmpty());
        QVERIFY(rules.last().section(u' ', 2, 2).toInt() >= 620);
        // Empty dates: the fixed texts alone.
        QVERIFY(texts(rec).contains(u"Dal  Al  "_s));
    }

    void printAtColumn()
    {
        RecordingDevice rec;
        Page page(rec);
        page.setScale(450, 650);
        page.setFontName(u"courier new"_s);
        page.setFontSize(10);
        const double w = page.textWidth(u"0123456789"_s) / 10;   // a fixed-pitch font
        page.moveTo(0, 100);
        page.printAtColumn(5, u"AB"_s);
        QVERIFY(qAbs(page.currentX() - (4 * w + page.textWidth(u"AB"_s))) < 0.05);
        const double y = page.currentY();
        // Past the column: the next line.
        page.printAtColumn(2, u"C"_s, true);
        QVERIFY(page.currentY() > y);
        page.endDoc();
        const QStringList l = rec.lines().filter(u"text "_s);
        QCOMPARE(l.size(), 2);
        QVERIFY(l[1].section(u' ', 2, 2).toDouble() > y);
    }

    void readBackFromPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"vendite.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampa(page, controlBreak(), kOggi, u"01/01/2026"_s, u"15/06/2026"_s);
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        const QString text = pdfText(file).simplified();
        for (const QString& expected :
             {u"FATTURATO VENDITE ARTICOLO/CLIENTI"_s, u"Dal 01/01/2026 Al 15/06/2026"_s,
              u"C o d i c e Descrizione Qua.tà Prz_Cop Sconto Vendita"_s, u"9788800000011 ALFA"_s,
              u"5 ROSSI"_s, u"1.234 12,50 5,00 18,50"_s, u"Totali articolo -->"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    }
};

QTEST_MAIN(TestFil05Print)
#include "tst_fil05print.moc"
