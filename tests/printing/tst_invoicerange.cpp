// The range copy of the A4 invoice against golden recordings: each invoice's
// pages numbered from 1, the break after the 23rd row with no footer check,
// the discount always, no references and no reference box, empty carrier
// lines without a carrier, every VAT slot.

#include "a4vectors.h"
#include "golden.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

using namespace A4Vectors;

namespace {

// Records the whole list as one document in the range layout. Page numbers given to pageLines
// therefore count from the start of the run, not from the start of an invoice.
QString recordRange(const QList<FatturaA4>& fatture, int* pages = nullptr, const SocietaA4& s = societa())
{
    return record(fatture, OpzioniA4{false}, pages, variantePdfIntervallo(), s);
}

// Counts body rows by their unit at x 272, so it needs rows whose unit is "PZ". A row with
// quantity 0 prints no unit and would not be counted.
int rows(const QStringList& page)
{
    return countMatching(page, u"^text 272 \\d+ \"PZ\"$"_s);
}

} // namespace

// Each test builds its invoices afresh from the shared A4 fixtures and looks at the recorded text,
// so the tests don't depend on each other's order.
class TestInvoiceRange : public QObject {
    Q_OBJECT
private slots:
    // No rows, 22, 23, 24 and 50 rows: 1 + 1 + 2 + 2 + 3 pages, each
    // invoice's pages from 1, footer values on its last page only.
    void pagesOfTheRange()
    {
        int pages = 0;
        QList<FatturaA4> fatture{fattura(1, 0), fattura(2, 22), fattura(3, 23), fattura(4, 24), fattura(5, 50)};
        // Every invoice gets a reference, so that its absence from the recording, checked at the
        // end, is the layout's doing and not due to empty data.
        for (FatturaA4& f : fatture) f.cig = u"Z1234567AB"_s;
        const QString all = recordRange(fatture, &pages);
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/fatture_intervallo.txt"_s);
        // Checked before the loop, which reads one recorded page for each expected entry.
        QCOMPARE(pages, 9);
        // What one page must show: the invoice number, the page number within that invoice, the
        // number of body rows and whether the net amount is printed.
        struct Expect {
            int numero, pagina, righe;
            bool piede;
        };
        // Exactly 23 rows turn the page, leaving a second page with no rows and the totals; 50
        // rows split into 23, 23 and 4. The invoice without rows has one page, and no net amount
        // is expected on it.
        const QList<Expect> expected{{1, 1, 0, false}, {2, 1, 22, true}, {3, 1, 23, false}, {3, 2, 0, true},
                                     {4, 1, 23, false}, {4, 2, 1, true},  {5, 1, 23, false}, {5, 2, 23, false},
                                     {5, 3, 4, true}};
        for (int i = 0; i < expected.size(); ++i) {
            const QStringList p = pageLines(all, i + 1);
            const Expect& e = expected[i];
            const QString where = u"page %1"_s.arg(i + 1);
            // The invoice number prints at x 425 and the page number at x 485 in the same form, so
            // the x is what tells them apart. The page's label goes with the check, since one loop
            // covers all nine pages.
            QVERIFY2(countMatching(p, u"^text 425 177 \" %1 \"$"_s.arg(e.numero)) == 1, qPrintable(where));
            QVERIFY2(countMatching(p, u"^text 485 177 \" %1 \"$"_s.arg(e.pagina)) == 1, qPrintable(where));
            QVERIFY2(rows(p) == e.righe, qPrintable(where));
            // The amount itself is at x 410, Y 556. Its caption is tested apart because it prints
            // on pages without the amount too.
            QVERIFY2(countMatching(p, u"^text 410 556 "_s) == (e.piede ? 1 : 0), qPrintable(where));
            // The whole frame on every page, captions of the footer included.
            QVERIFY2(countMatching(p, u"^text 331 554 \"NETTO A PAGARE\"$"_s) == 1, qPrintable(where));
            // The name beside "I D E M", the data row at 177.
            QVERIFY(p.contains(u"text 15 112 \"I D E M\""_s));
            QVERIFY(p.contains(u"text 280 112 \"BIBLIOTECA COMUNALE\""_s));
            QVERIFY(p.contains(u"text 230 177 \"VENDITA\""_s));
        }
        // No references and no reference box; the columns reach Y 510.
        QVERIFY(!all.contains(u"CIG = "_s));
        QVERIFY(!all.contains(u"box 2 485 510 510"_s));
        // One box for each of the nine pages: the last column is drawn at full height whether or
        // not the page has a footer.
        QCOMPARE(countMatching(all.split(u'\n'), u"^box 490 220 510 510 pen 4$"_s), 9);
    }

    // In the items a single blank parts the x from the text, and further blanks belong to the
    // text: "300       2,00" is x 300 and "2,00" with six blanks before it.
    void bodyRows_data()
    {
        QTest::addColumn<double>("quantita");
        QTest::addColumn<double>("sconto");
        QTest::addColumn<QString>("bflag1");
        QTest::addColumn<QString>("totrig");
        QTest::addColumn<QStringList>("items");   // "x text" after the code and description
        // A row without copies has no unit.
        QTest::newRow("quantity 0") << 0.0 << 0.0 << u"V"_s << u"0"_s << QStringList{};
        // A free copy prints "OM" in the discount column and "OMAGGIO" in place of the amount,
        // with two blanks where the VAT code would be.
        QTest::newRow("free copy") << 2.0 << 0.0 << u"O"_s << u"0"_s
                                   << QStringList{u"272 PZ"_s, u"300       2,00"_s, u"348 10,000"_s, u"402 OM"_s,
                                                  u"430 OMAGGIO"_s, u"492   "_s};
        // The discount takes the column where a mark would go. "Sconto Merce" prints here even
        // with an amount of 0, unlike on the continuous form.
        QTest::newRow("goods discount 5") << 2.0 << 5.0 << u"S"_s << u"0"_s
                                          << QStringList{u"272 PZ"_s, u"300       2,00"_s, u"348 10,000"_s,
                                                         u"402 5,00"_s, u"430 Sconto Merce"_s, u"492   "_s};
        QTest::newRow("quantity 5, amount 12.5") << 5.0 << 0.0 << u"V"_s << u"12,5"_s
                                                 << QStringList{u"272 PZ"_s, u"300       5,00"_s, u"348 10,000"_s,
                                                                u"430         12,50"_s, u"492 04"_s};
        // The thousands separator uses up blanks, so the column keeps its width: "1.500,00" has
        // five in front where "12,50" has eight.
        QTest::newRow("quantity 1234, amount 1500") << 1234.0 << 0.0 << u"V"_s << u"1500"_s
                                                    << QStringList{u"272 PZ"_s, u"300   1.234,00"_s, u"348 10,000"_s,
                                                                   u"430      1.500,00"_s, u"492 04"_s};
    }
    void bodyRows()
    {
        QFETCH(double, quantita);
        QFETCH(double, sconto);
        QFETCH(QString, bflag1);
        QFETCH(QString, totrig);
        QFETCH(QStringList, items);
        FatturaA4 f = fattura(7, 0);
        RigaA4 r = riga(1);
        r.descrizione = u"UNA DESCRIZIONE DI PROVA PIU LUNGA DI QUARANTACINQUE CARATTERI"_s;
        r.quantita = quantita;
        r.sconto = sconto;
        r.bflag1 = bflag1;
        // The parsed value is used directly, so each amount in the table above must be one that
        // Currency::parse accepts.
        r.totrig = *Currency::parse(totrig);
        // The second row is there to mark where the first one ends: the loop below collects texts
        // until it meets that row's code.
        f.righe = {r, riga(2)};
        const QStringList lines = recordRange({f}).split(u'\n');
        // Takes the Y from whichever line holds the code, then looks for that code at x 4 on the
        // same Y. If the code is missing or in another column the search gives -1 and the next
        // check fails.
        const qsizetype first = lines.indexOf(u"text 4 %1 \"9788800000001\""_s.arg(lines.filter(u"\"9788800000001\""_s)
                                                                                  .value(0)
                                                                                  .split(u' ')
                                                                                  .value(2)));
        QVERIFY(first > 0);
        const QString y = lines[first].split(u' ')[2];
        // The description is cut to its first 45 characters, which here ends inside
        // "QUARANTACINQUE".
        QCOMPARE(lines[first + 1], u"text 72 %1 \"UNA DESCRIZIONE DI PROVA PIU LUNGA DI QUARANT\""_s.arg(y));
        QStringList got;
        for (qsizetype i = first + 2; i < lines.size() && !lines[i].contains(u"9788800000002"_s); ++i) {
            // Font changes and boxes are recorded among the texts and don't count as items.
            if (!lines[i].startsWith(u"text "_s)) continue;
            const QStringList parts = lines[i].split(u' ');
            QCOMPARE(parts[2], y);
            // Takes what lies between the first and the last quote, since splitting at blanks
            // would lose the leading ones that are being tested.
            got.append(parts[1] + u' ' + lines[i].section(u'"', 1, -2));
        }
        QCOMPARE(got, items);
    }

    // Only the exact case "Rif" turns a row bold. Both rows carry just a code and a description,
    // and the font recorded before each code shows its weight.
    void rifRowsBold()
    {
        FatturaA4 f = fattura(8, 0);
        RigaA4 a;
        a.articoli = u"NOTA1"_s;
        a.descrizione = u"Rif. DDT 12 del 10/06/2026"_s;
        RigaA4 b;
        b.articoli = u"NOTA2"_s;
        b.descrizione = u"RIF. DDT 13 del 10/06/2026"_s;
        f.righe = {a, b};
        const QStringList lines = recordRange({f}).split(u'\n');
        const qsizetype ia = lines.indexOf(QRegularExpression(u"^text 4 \\d+ \"NOTA1\"$"_s));
        const qsizetype ib = lines.indexOf(QRegularExpression(u"^text 4 \\d+ \"NOTA2\"$"_s));
        QVERIFY(lines[ia - 1].startsWith(u"font \"times new roman\" 8 bold"_s));
        QVERIFY(lines[ib - 1].startsWith(u"font \"times new roman\" 8"_s));
        // Needed beside the check above, whose prefix would match a bold font as well.
        QVERIFY(!lines[ib - 1].contains(u"bold"_s));
    }

    // Slot 2 empty and slot 3 on its own line; five codes: 4 and 5 at 550
    // and 560; a charge with a code unknown to the VAT table.
    void vatSummary()
    {
        // An empty slot keeps its line: nothing prints at Y 530, and slot 3 stays at 540 instead
        // of moving up.
        FatturaA4 a = fattura(9, 1);
        a.slot = {slot(u"04"_s, 20), {}, slot(u"22"_s, 30), {}, {}, {}, {}};
        const QStringList pa = pageLines(recordRange({a}), 1);
        QCOMPARE(countMatching(pa, u"^text \\d+ 530 "_s), 0);
        QVERIFY(pa.contains(u"text 5 540 \"22\""_s));

        FatturaA4 b = fattura(10, 1);
        static const QStringList vat{u"04"_s, u"05"_s, u"10"_s, u"22"_s, u"E1"_s};
        // The amounts are 10, 20, 30, 40 and 50, so "50,00" at Y 560 can only belong to the fifth
        // code.
        for (int n = 0; n < 5; ++n) b.slot[n] = slot(vat[n], 10 * (n + 1));
        const QString sb = recordRange({b});
        QUILLMAR_COMPARE_GOLDEN(sb, u"printing/fattura_intervallo_iva5.txt"_s);
        QVERIFY(has(sb, u"text 5 550 \"22\""_s));
        QVERIFY(has(sb, u"text 5 560 \"E1\""_s));
        QVERIFY(has(sb, u"text 141 560 \"50,00\""_s));

        FatturaA4 c = fattura(11, 1);
        // A charge without a description still prints its code, amount and tax, at Y 550; only the
        // description at x 35 is missing.
        c.spese = RiepilogoA4{u"X9"_s, std::nullopt, Currency::fromWhole(5), *Currency::parse(u"1,10"_s)};
        const QString sc = recordRange({c});
        QVERIFY(has(sc, u"text 5 550 \"X9\""_s));
        QVERIFY(has(sc, u"text 141 550 \"5,00\""_s));
        QVERIFY(has(sc, u"text 241 550 \"1,10\""_s));
        QCOMPARE(countMatching(sc.split(u'\n'), u"^text 470 521 "_s), 0);
        QCOMPARE(countMatching(sc.split(u'\n'), u"^text 35 550 "_s), 0);
    }

    // A later invoice without carrier: empty carrier lines, not the earlier carrier.
    void carrierOfEachInvoice()
    {
        // The invoice with a carrier comes first on purpose, since only in this order could its
        // carrier be carried over to the next page.
        FatturaA4 b = fattura(13, 1);
        b.vettore.reset();
        const QString all = recordRange({fattura(12, 1), b});
        QVERIFY(pageLines(all, 1).contains(u"text 10 622 \"CORRIERE VELOCE\""_s));
        const QStringList p2 = pageLines(all, 2);
        // Covers Y 620 to 649 at x 10, the area where the first invoice prints its carrier's name
        // at 622.
        QCOMPARE(countMatching(p2, u"^text 10 6[2-4]\\d "_s), 0);
    }

    // The IBAN 10 units after the bank's name: a longer name pushes it.
    void ibanAfterBank()
    {
        // Reads the x of the IBAN text for a given bank name. A missing IBAN gives 0, so the check
        // against 175 fails in that case too.
        const auto ibanX = [](const QString& banca) {
            const QStringList l = recordRange({fattura(14, 1)}, nullptr, societa(banca)).split(u'\n');
            return l.filter(u"\"IBAN: "_s).value(0).split(u' ').value(1).toDouble();
        };
        const double corto = ibanX(u"BANCA"_s);
        const double lungo = ibanX(u"BANCA POPOLARE DI ESEMPIO E DEL CIRCONDARIO"_s);
        QVERIFY(corto > 175);
        QVERIFY(lungo > corto + 50);
    }
};

// The moc file is included below because the class with Q_OBJECT lives in this .cpp.
QTEST_MAIN(TestInvoiceRange)
#include "tst_invoicerange.moc"
