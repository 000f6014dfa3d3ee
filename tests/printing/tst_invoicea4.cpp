// The A4 invoice against golden recordings: a run of three invoices (new
// pages, page numbers running on, 23 + 1 lines, exactly 23 lines with the
// totals on a page of their own), the body columns, the references, and the
// VAT summary's placement with five codes and with seven codes and a
// charge; one run read back from a PDF file.

#include "core/invoicerefs.h"
#include "a4vectors.h"
#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "printing/centreframe.h"
#include "printing/invoicea4.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

using namespace A4Vectors;

class TestInvoiceA4 : public QObject {
    Q_OBJECT
private slots:
    // The receipt line (H3) only when `scontrino` holds a receipt number:
    // the invoice editor stores ".", sale and confirmed invoices "0". The
    // same on the A4 invoice and on the print centre's frame.
    void receiptLine_data()
    {
        QTest::addColumn<QString>("scontrino");
        QTest::addColumn<bool>("stampato");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blank") << u"   "_s << false;
        QTest::newRow("editor's dot") << u"."_s << false;
        QTest::newRow("zero") << u"0"_s << false;
        QTest::newRow("zeros") << u" 00 "_s << false;
        QTest::newRow("a receipt") << u"123"_s << true;
        QTest::newRow("a receipt with blanks") << u" 45 "_s << true;
    }
    void receiptLine()
    {
        QFETCH(QString, scontrino);
        QFETCH(bool, stampato);
        QCOMPARE(numeroScontrino(scontrino), stampato);
        FatturaA4 f = fattura(57, 1);
        f.scontrino = scontrino;
        f.datasco = QDate(2026, 6, 14);
        const QString a4 = record({f});
        QCOMPARE(a4.contains(u"Scontrino Nr."_s), stampato);
        if (stampato) QVERIFY(a4.contains(u"text 300 75 \"Scontrino Nr.   "_s + scontrino + u"  Del  14/06/2026\""_s));
        TestataCentro t;
        t.scontrino = scontrino;
        t.datasco = f.datasco;
        RecordingDevice rec;
        Page page(rec);
        page.setScale(520, 680);
        testap2(page, t, 1);
        page.endDoc();
        QCOMPARE(rec.text().contains(u"Scontrino Nr."_s), stampato);
    }

    // Invoice 1: a receipt (H3), a site, a CIG, two lines. Invoice 2: an
    // order (H4), no site, no CIG, 23 lines. Invoice 3: exactly 22 lines,
    // as many as the column frame (down to the references box at 485) holds.
    void runOfThree()
    {
        FatturaA4 a = fattura(57, 2);
        a.scontrino = u"123"_s;
        a.datasco = QDate(2026, 6, 14);
        a.cig = u"Z1234567AB"_s;
        a.sede = SedeA4{u"SEDE DI VIA VERDI"_s, u"VIA VERDI 7"_s, u"40121"_s, u"BOLOGNA"_s, u"BO"_s};
        FatturaA4 b = fattura(58, 23);
        b.numord = u"77"_s;
        FatturaA4 c = fattura(59, 22);
        int pages = 0;
        const QString all = record({a, b, c}, &pages);
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/fatture_a4_tre.txt"_s);
        QCOMPARE(pages, 5);

        // Page numbers run on across the invoices, each invoice from a new page.
        for (int n = 1; n <= 5; ++n) {
            const QStringList lines = pageLines(all, n);
            QVERIFY2(lines.contains(u"text 485 177 \" %1 \""_s.arg(n)), qPrintable(QString::number(n)));
        }
        QVERIFY(pageLines(all, 1).contains(u"text 425 177 \" 57 \""_s));
        QVERIFY(pageLines(all, 2).contains(u"text 425 177 \" 58 \""_s));
        QVERIFY(pageLines(all, 4).contains(u"text 425 177 \" 59 \""_s));

        // 23 lines: 22 on page 2, the 23rd alone on page 3 with the totals.
        QCOMPARE(countMatching(pageLines(all, 2), u"^text 272 \\d+ \"PZ\"$"_s), 22);
        QCOMPARE(countMatching(pageLines(all, 3), u"^text 272 \\d+ \"PZ\"$"_s), 1);
        QCOMPARE(countMatching(pageLines(all, 2), u"^text 410 556 "_s), 0);
        QCOMPARE(countMatching(pageLines(all, 3), u"^text 410 556 "_s), 1);
        // Exactly 22: the totals on a page without lines.
        QCOMPARE(countMatching(pageLines(all, 4), u"^text 272 \\d+ \"PZ\"$"_s), 22);
        QCOMPARE(countMatching(pageLines(all, 4), u"^text 410 556 "_s), 0);
        QCOMPARE(countMatching(pageLines(all, 5), u"^text 272 \\d+ \"PZ\"$"_s), 0);
        QCOMPARE(countMatching(pageLines(all, 5), u"^text 410 556 \"457,60\"$"_s), 1);

        // H3 and the site on the first invoice only; H4 on the second;
        // "I D E M" where there is no site; the CIG of the first only.
        QCOMPARE(countMatching(pageLines(all, 1), u"^text 300 75 \"Scontrino Nr.   123  Del  14/06/2026\"$"_s), 1);
        QCOMPARE(countMatching(pageLines(all, 1), u"^text 15 112 \"SEDE DI VIA VERDI\"$"_s), 1);
        QCOMPARE(countMatching(pageLines(all, 1), u"^text 250 490 \"CIG = Z1234567AB\"$"_s), 1);
        QCOMPARE(countMatching(pageLines(all, 2), u"^text 300 75 "_s), 0);
        QCOMPARE(countMatching(pageLines(all, 2), u"^text 300 85 \"Ordine Nr.   77\"$"_s), 1);
        QCOMPARE(countMatching(pageLines(all, 2), u"^text 15 112 \"I D E M\"$"_s), 1);
        QCOMPARE(countMatching(pageLines(all, 3), u"^text 250 490 "_s), 0);
        QCOMPARE(countMatching(all.split(u'\n'), u"^box 2 210 70 220 pen 4 #010000$"_s), 5);
    }

    void bodyColumns()
    {
        FatturaA4 f = fattura(60, 0);
        RigaA4 text;
        text.articoli = u"NOTA"_s;
        text.descrizione = u"Rif. DDT 12 del 10/06/2026 e una descrizione oltre i quarantacinque"_s;
        RigaA4 twelve = riga(1);
        twelve.quantita = 12;
        twelve.sconto = 5;
        twelve.totrig = Currency::fromWhole(114);
        RigaA4 many = riga(2);
        many.quantita = 1234;
        many.totrig = Currency::fromWhole(12340);
        RigaA4 free = riga(3);
        free.bflag1 = u"O"_s;
        free.totrig = Currency();
        RigaA4 goods = riga(4);
        goods.bflag1 = u"S"_s;
        goods.totrig = Currency();
        f.righe = {text, twelve, many, free, goods};
        const QString all = record({f});
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/fattura_a4_righe.txt"_s);

        // A text line: code and 45 characters of description in bold, and
        // no unit (it has no copies).
        const QStringList lines = all.split(u'\n');
        const qsizetype first = lines.indexOf(QRegularExpression(u"^text 4 \\d+ \"NOTA\"$"_s));
        QVERIFY2(first > 0, qPrintable(all));
        const QString y = lines[first].split(u' ')[2];
        QVERIFY(lines[first - 1].startsWith(u"font \"times new roman\" 8 bold"_s));
        QCOMPARE(lines[first + 1], u"text 72 %1 \"Rif. DDT 12 del 10/06/2026 e una descrizione \""_s.arg(y));
        QVERIFY(lines[first + 2].startsWith(u"font "_s));   // the next line, not bold
        QVERIFY(!lines.contains(u"text 272 %1 \"PZ\""_s.arg(y)));
        // Quantities right-aligned: 12 after five blanks, 1234 after two.
        QVERIFY(all.contains(u" \"     12,00\"\n"_s));
        QVERIFY(all.contains(u" \"  1.234,00\"\n"_s));
        QVERIFY(all.contains(u" \"       114,00\"\n"_s));
        QVERIFY(all.contains(u" \"    12.340,00\"\n"_s));
        // The discount whenever a row has one (the row adds up: 12 x 10,000
        // less 5 % is 114,00); free copies and goods discounts.
        const qsizetype dodici = lines.indexOf(QRegularExpression(u"^text 300 \\d+ \"     12,00\"$"_s));
        QVERIFY(dodici > 0);
        QVERIFY(lines.contains(u"text 402 %1 \"5,00\""_s.arg(lines[dodici].split(u' ')[2])));
        QVERIFY(all.contains(u"\"OM\"\ntext 430 "_s));
        QVERIFY(all.contains(u"\"OMAGGIO\"\ntext 492 "_s));
        QVERIFY(all.contains(u"\"SM\"\ntext 430 "_s));
        QVERIFY(all.contains(u"\"Sconto Merce\"\ntext 492 "_s));
    }

    void references_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("split");
        QTest::newRow("public administration, no IPA") << u"FATTPA       "_s << true;
        QTest::newRow("credit note to a public office") << u"NCPA         "_s << true;
        QTest::newRow("immediate") << u"FATTIMM      "_s << false;
    }
    void references()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, split);
        FatturaA4 f = fattura(61, 1);
        f.tipodoc = tipo;
        f.cuu = u"UFABCD"_s;
        f.cup = u"J12B34000000001"_s;
        const QString all = record({f});
        QCOMPARE(has(all, u"text 120 490 \"IPA = \""_s), split);
        QCOMPARE(has(all, u"text 10 500 \"SCISSIONE DEI PAGAMENTI ART. 17-TER DEL D.P.R. 633/72\""_s), split);
        QVERIFY(has(all, u"text 10 490 \"Riferimenti: CUU = UFABCD\""_s));
        QVERIFY(has(all, u"text 370 490 \"CUP = J12B34000000001\""_s));
    }

    // The row rule: a row that prints nothing still moves the next one 2
    // units down. Without a second name line the address starts 4 units
    // below the name's line end; with it, one line and 4 units lower.
    void recipientRows()
    {
        FatturaA4 one = fattura(70, 1);
        FatturaA4 two = fattura(71, 1);
        two.destinatario.nome2 = u"SEZIONE RAGAZZI"_s;
        const QStringList a = record({one}).split(u'\n');
        const QStringList b = record({two}).split(u'\n');
        const auto yOf = [](const QStringList& lines, const QString& text) {
            const qsizetype i = lines.indexOf(QRegularExpression(u"^text 280 \\d+ \""_s + text + u"\"$"_s));
            return i < 0 ? -1 : lines[i].split(u' ')[2].toInt();
        };
        const int p4 = yOf(a, u"PIAZZA GRANDE 1"_s);
        QCOMPARE(yOf(b, u"SEZIONE RAGAZZI"_s), p4 - 2);
        QVERIFY(yOf(b, u"PIAZZA GRANDE 1"_s) > p4 + 8);
        QVERIFY(a.contains(u"text 15 112 \"I D E M\""_s));
        QCOMPARE(countMatching(a, u"^text 15 1[2-9]\\d "_s), 0);   // no site: the left side stays empty
    }

    void missingTypePrintsEmptyHeading()
    {
        FatturaA4 a = fattura(62, 1);
        FatturaA4 b = fattura(63, 1);
        b.testos.clear();
        const QString all = record({a, b});
        QCOMPARE(pageLines(all, 1).filter(u"text 300 45 "_s).value(0), u"text 300 45 \"FATTURA IMMEDIATA        \""_s);
        QCOMPARE(pageLines(all, 2).filter(u"text 300 45 "_s).value(0), u"text 300 45 \"                         \""_s);
    }

    // Lines ending below Y 480 push the footer values onto a page of their
    // own; the range PDF's variant neither checks nor numbers across the run.
    void footerCheckAndVariant()
    {
        int lines = 1;
        while (true) {
            const QString all = record({fattura(67, lines)});
            if (countMatching(pageLines(all, 1), u"^text 410 556 "_s) == 0) break;
            ++lines;
            QVERIFY(lines < 23);
        }
        const QString pushed = record({fattura(67, lines)});
        QCOMPARE(countMatching(pageLines(pushed, 1), u"^text 272 \\d+ \"PZ\"$"_s), lines);
        QCOMPARE(countMatching(pageLines(pushed, 2), u"^text 272 \\d+ \"PZ\"$"_s), 0);
        QCOMPARE(countMatching(pageLines(pushed, 2), u"^text 410 556 "_s), 1);
        const QStringList body = pageLines(pushed, 1).filter(QRegularExpression(u"^text 272 \\d+ \"PZ\"$"_s));
        QVERIFY(body.last().split(u' ')[2].toInt() > 470);

        RecordingDevice rec;
        Page page(rec);
        VarianteA4 pdf;
        pdf.pagineDellaRun = false;
        pdf.controlloPiede = false;
        // Without the references box the columns reach 510: the rows that
        // filled the other page leave room for the totals.
        pdf.riquadroRiferimenti = false;
        stampaFattureA4(page, societa(), {fattura(68, lines), fattura(69, 1)}, pdf);
        QCOMPARE(page.endDoc().pages, 2);
        const QString all = rec.text();
        QCOMPARE(countMatching(pageLines(all, 1), u"^text 410 556 "_s), 1);
        QCOMPARE(countMatching(pageLines(all, 1), u"^text 485 177 \" 1 \"$"_s), 1);
        QCOMPARE(countMatching(pageLines(all, 2), u"^text 485 177 \" 1 \"$"_s), 1);
    }

    void withoutLinesPrintsHeaderAndGoesOn()
    {
        const QString all = record({fattura(64, 0), fattura(65, 1)});
        QCOMPARE(countMatching(pageLines(all, 1), u"^text 410 556 "_s), 0);
        QCOMPARE(countMatching(pageLines(all, 1), u"^text 425 177 \" 64 \"$"_s), 1);
        QCOMPARE(countMatching(pageLines(all, 2), u"^text 410 556 "_s), 1);
    }

    void summaryPlacement_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QList<double>>("ys");
        QTest::addColumn<double>("size");
        QTest::newRow("three") << QList<int>{1, 2, 3} << QList<double>{520, 530, 540} << 10.0;
        QTest::newRow("gap in place") << QList<int>{1, 3} << QList<double>{520, 540} << 10.0;
        QTest::newRow("five codes") << QList<int>{1, 2, 3, 4, 5} << QList<double>{520, 530, 540, 550, 560} << 10.0;
        QTest::newRow("charge alone") << QList<int>{1, 8} << QList<double>{520, 550} << 10.0;
        QTest::newRow("four and a charge") << QList<int>{1, 2, 3, 4, 8} << QList<double>{520, 530, 540, 550, 560}
                                           << 10.0;
        // More than seven rows: every one inside the box (down to 572), nearer.
        QTest::newRow("seven and a charge")
            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << QList<double>{518, 524.5, 531, 537.5, 544, 550.5, 557, 563.5}
            << 8.0;
        QTest::newRow("seven, free copies, charge, duty")
            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
            << QList<double>{518, 522.5, 527, 531.5, 536, 540.5, 545, 549.5, 554, 558.5, 563, 567.5} << 5.0;
        QTest::newRow("seven") << QList<int>{1, 2, 3, 4, 5, 6, 7}
                               << QList<double>{520, 527, 534, 541, 548, 555, 562} << 8.0;
        QTest::newRow("three after") << QList<int>{2, 4, 5, 6} << QList<double>{520, 527, 534, 541} << 8.0;
    }
    void summaryPlacement()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QList<double>, ys);
        QFETCH(double, size);
        const QList<PostoRiepilogo> places = posizioniRiepilogo(rows);
        QCOMPARE(places.size(), ys.size());
        for (qsizetype i = 0; i < places.size(); ++i) {
            QCOMPARE(places[i].y, ys[i]);
            QCOMPARE(places[i].size, size);
        }
    }

    void summaryGoldens_data()
    {
        QTest::addColumn<int>("codes");
        QTest::addColumn<bool>("charge");
        QTest::addColumn<QString>("golden");
        QTest::newRow("five codes") << 5 << false << u"fattura_a4_iva5.txt"_s;
        QTest::newRow("seven codes and a charge") << 7 << true << u"fattura_a4_iva8.txt"_s;
    }
    void summaryGoldens()
    {
        QFETCH(int, codes);
        QFETCH(bool, charge);
        QFETCH(QString, golden);
        FatturaA4 f = fattura(66, 1);
        static const QStringList vat{u"04"_s, u"05"_s, u"10"_s, u"22"_s, u"E1"_s, u"N2"_s, u"N4"_s};
        for (int n = 0; n < codes; ++n) f.slot[n] = slot(vat[n], 10 * (n + 1));
        f.slot[4]->descrizione.reset();   // a code missing from the VAT table
        if (charge) f.spese = RiepilogoA4{u"22"_s, u"IVA 22%"_s, Currency::fromWhole(5), *Currency::parse(u"1,10"_s)};
        const QString all = record({f});
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/"_s + golden);
        if (charge) {
            QVERIFY(has(all, u"text 470 521 \"5,00\""_s));
            QVERIFY(has(all, u"text 5 563.5 \"22\""_s));   // the eighth row, inside the box
        } else {
            QVERIFY(has(all, u"text 5 550 \"22\""_s));
            QVERIFY(has(all, u"text 5 560 \"E1\""_s));
            QVERIFY(has(all, u"text 141 560 \"50,00\""_s));
        }
    }

    void readBackFromPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"fatture.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        FatturaA4 a = fattura(57, 30);
        a.totale = *Currency::parse(u"1234,50"_s);
        stampaFattureA4(page, societa(), {a, fattura(58, 1)});
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(report.pages, 3);
        const QStringList pages = pdfText(file).split(u'\f');
        QVERIFY(pages.size() >= 3);
        const QString second = pages[1].simplified();
        for (const QString& expected : {u"NETTO A PAGARE"_s, u"1.234,50"_s, u"FATTURA IMMEDIATA"_s,
                                        u"EDIZIONI MORVELLA SRL"_s, u"BIBLIOTECA COMUNALE"_s, u"CORRIERE VELOCE"_s})
            QVERIFY2(second.contains(expected), qPrintable(expected + u" non trovato in: "_s + second));
        QVERIFY(!pages[0].contains(u"1.234,50"_s));
        QProcess info;
        info.start(u"pdfinfo"_s, {file});
        QVERIFY(info.waitForFinished(10000));
        QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(u"Pages:\\s+3\\n"_s)),
                 "pdfinfo: not 3 pages");
    }
};

QTEST_MAIN(TestInvoiceA4)
#include "tst_invoicea4.moc"
