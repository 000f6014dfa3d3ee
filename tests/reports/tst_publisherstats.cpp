// The publisher statistics' run over small sales fixtures, both levels:
// which lines count, how they group, which groups give a row, the checks of
// the boxes, and this workstation's rows replaced whole or not at all.

#include "db/transaction.h"
#include "faults.h"
#include "reports/publisherstats.h"
#include "reports/titlesales.h"
#include "statsfixture.h"
#include "testinstallation.h"

#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

// The data tables below keep these enums in a QVariant, between QTest::addColumn and QFETCH, so
// the type must be known to Qt's meta-type system.
Q_DECLARE_METATYPE(Reports::Statistiche::Testi)
Q_DECLARE_METATYPE(Reports::Statistiche::LivelloEditori)

namespace {

// A fixed "today" for the runs, so that the results don't depend on the day the tests are run.
const QDate kOggi(2026, 12, 17);

// One line: "title|author|publisher|qty|cover price|line total|unit cost|used|yyyy-mm-dd"
// ("~" for no value; the last two may be left out).
void writeSale(Database& db, const QString& line, int number)
{
    // Empty parts are kept by the split, so "T3|A||1|10|9|4" still has its quantity at 3 and
    // carries an empty publisher, which differs from the "~" of a missing one.
    const QStringList f = line.split(u'|');
    // The default holds only when the field is absent. A line that gives a date must therefore
    // give the used flag before it.
    const QDate date = QDate::fromString(f.value(8, u"2026-03-10"_s), Qt::ISODate);
    // Company 1 is the one scelta() asks for. The accounting year bannoc follows the line's date,
    // so a line dated 2025 also belongs to the year 2025.
    insertRow(db, u"venmo"_s,
              {{u"codute"_s, 1},
               {u"bannoc"_s, date.year()},
               {u"bnumer"_s, number},
               {u"bns"_s, 1},
               {u"articoli"_s, textOrNull(f.at(0))},
               {u"descrizione"_s, u"TITOLO "_s + f.at(0)},
               {u"autorev"_s, textOrNull(f.at(1))},
               {u"editorev"_s, textOrNull(f.at(2))},
               {u"quantita"_s, f.at(3).toInt()},
               {u"prezzo"_s, money(f.at(4))},
               {u"totrig"_s, money(f.at(5))},
               {u"costof"_s, money(f.at(6))},
               {u"usato"_s, textOrNull(f.value(7, u"N"_s))},
               {u"bdator"_s, date}});
}

// Numbers the lines from 1 in the order of the list. Tests depend on it: one expects the author of
// the first line, another updates the line with bnumer = 4.
void writeSales(Database& db, const QStringList& lines)
{
    int n = 1;
    for (const QString& l : lines) writeSale(db, l, n++);
}

} // namespace

// Each test writes sales lines into venmo, runs calc_editori and compares the rows it leaves in
// stati01, together with the counts and names it returns. Every test and every data row works on
// its own database, made in init() and dropped in cleanup(), so rows left behind by one can't
// reach the next.
class TestPublisherStats : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst_;
    // Valid only between init() and cleanup(), which own the installation behind it.
    Database& db() { return inst_->db(); }

    // A choice that passes the checks: company 1, the whole of 2026, no publisher code, this
    // workstation. Tests change the fields they are about, so a refusal comes from the changed
    // field alone.
    SceltaEditori scelta(LivelloEditori livello, Testi testi = Testi::Tutti) const
    {
        SceltaEditori s;
        s.testi = testi;
        s.livello = livello;
        s.codutente = 1;
        s.anno = 2026;
        s.data1 = u"01/01/2026"_s;
        s.data2 = u"31/12/2026"_s;
        s.desforw = kTutti;
        s.postazione = kPostazione;
        s.oggi = kOggi;
        return s;
    }

    // This workstation's rows: "desgru|desfor|desart|qua|valcop|valven|valcos|ricarica", sorted.
    QStringList rows(const QString& postazione = kPostazione)
    {
        QStringList out;
        // No ORDER BY here; the sort below gives the order that the expected lists must be written
        // in.
        Query q = run(db(),
                      u"SELECT desgru, desfor, desart, qua, valcop, valven, valcos, ricarica FROM stati01 "
                      "WHERE postazione = :p"_s,
                      {{u"p"_s, postazione}});
        while (q.next()) {
            QStringList r{q.text(u"desgru"_s), q.text(u"desfor"_s), q.text(u"desart"_s)};
            // The five figures are read as currency, the quantity included, and printed without
            // trailing zeros: 30 and 0.12, not 30.00.
            for (const char* c : {"qua", "valcop", "valven", "valcos", "ricarica"})
                r << q.currency(QString::fromLatin1(c)).toPlainText();
            out << r.join(u'|');
        }
        // "|" sorts after the letters, so a row with a blank name comes last in an expected list.
        out.sort();
        return out;
    }

    // Puts a row of an earlier run in the table. The raw 10000 is an amount in ten-thousandths and
    // reads back as 1, so rows() shows it as "VECCHIA|||0|0|1|0|0", with the columns left out
    // reading as 0.
    void oldRow(const QString& postazione = kPostazione)
    {
        run(db(), u"INSERT INTO stati01 (postazione, desgru, valven) VALUES (:p, 'VECCHIA', 10000)"_s,
            {{u"p"_s, postazione}});
    }

private slots:
    // QtTest calls this before each test and before each row of a data table.
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"statistiche"_s, [](Database& d) { fillStatsData(d); }));
        // Without a usable installation the test is skipped, not failed; db() must not be touched
        // before this check.
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        // The name is stored with blanks at its end, while the results expect it trimmed. The
        // discount of 20 is what its rows must show as ricarica.
        run(db(), u"INSERT INTO editori (codeditore, dsceditore, sconto, stato) VALUES (4, 'LATERZA  ', 20, 'A')"_s);
    }
    void cleanup() { inst_.reset(); }

    // An expected row reads as rows() writes it. Its last figure, ricarica, is the publisher's own
    // discount and isn't worked out from the amounts: the same 20|15|8 gives 30 for one publisher
    // and 25 for another, and 0 where the publisher is blank or unknown. "letti" counts the lines
    // read, which can be more than those behind the rows given.
    void runs_data()
    {
        QTest::addColumn<LivelloEditori>("livello");
        QTest::addColumn<Testi>("testi");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("data1");
        QTest::addColumn<QString>("data2");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("letti");
        const auto E = LivelloEditori::Editore;
        const auto T = LivelloEditori::TitoloEditore;
        const QString anno1 = u"01/01/2026"_s, anno2 = u"31/12/2026"_s;
        // T1 is new, T2 a used copy with quantity -1, T3 a used copy sold.
        const QStringList usati{u"T1|A|MONDADORI|1|20|15|8|N"_s, u"T2|A|MONDADORI|-1|10|-5|4|U"_s,
                                u"T3|A|MONDADORI|1|10|6|4|U"_s};
        // T1 and T3 add up to 20 + 10 = 30 cover, 15 + 6 = 21 sold and 8 + 4 = 12 cost. T2 is
        // missing from the sums and also from the 2 lines read.
        QTest::newRow("a used copy bought back never counts: all")
            << E << Testi::Tutti << usati << anno1 << anno2 << QString()
            << QStringList{u"MONDADORI|||2|30|21|12|30"_s} << 2;
        QTest::newRow("a used copy bought back never counts: used")
            << T << Testi::Usato << usati << anno1 << anno2 << QString()
            << QStringList{u"TITOLO T3|A|MONDADORI|1|10|6|4|30"_s} << 1;
        QTest::newRow("a used copy bought back never counts: new")
            << E << Testi::Nuovo << usati << anno1 << anno2 << QString()
            << QStringList{u"MONDADORI|||1|20|15|8|30"_s} << 1;
        // Two lines carry the flag A, but only the first is a voucher article; T2 is an ordinary
        // title with the same flag.
        const QStringList abbuoni{u"ABBUONO01|~|~|1|5|5|~|A"_s, u"T1|A|EINAUDI|1|20|15|8|N"_s,
                                  u"T2|A|EINAUDI|1|20|15|8|A"_s};
        // T1 and T2 count, 20 + 20 cover and 15 + 15 sold, so the flag A alone doesn't leave a
        // line out.
        QTest::newRow("all leaves the vouchers out")
            << E << Testi::Tutti << abbuoni << anno1 << anno2 << QString()
            << QStringList{u"EINAUDI|||2|40|30|16|25"_s} << 2;
        // Here the flag decides: both lines marked A give a row and T1 does not. The voucher's
        // missing cost counts as 0.
        QTest::newRow("vouchers take only the voucher lines")
            << T << Testi::Abbuoni << abbuoni << anno1 << anno2 << QString()
            << QStringList{u"TITOLO ABBUONO01|||1|5|5|0|0"_s, u"TITOLO T2|A|EINAUDI|1|20|15|8|25"_s} << 2;
        // T1 sells for 15 and comes back for -15, so its group ends at 0 and is dropped, though
        // all 3 lines were read.
        QTest::newRow("a title totalling 0 gives no row")
            << T << Testi::Tutti
            << QStringList{u"T1|A|EINAUDI|1|20|15|8"_s, u"T1|A|EINAUDI|-1|20|-15|8"_s, u"T2|B|EINAUDI|1|10|9|4"_s}
            << anno1 << anno2 << QString() << QStringList{u"TITOLO T2|B|EINAUDI|1|10|9|4|25"_s} << 3;
        // The amount sold decides, not the quantity or the cover price: this group has 1 copy at
        // 20 but sold for 0. One line read and no row is a different outcome from nothing found.
        QTest::newRow("every group totalling 0: no rows, lines found")
            << E << Testi::Tutti << QStringList{u"T1|A|EINAUDI|1|20|0|8"_s} << anno1 << anno2 << QString()
            << QStringList() << 1;
        // Both lines share the title, so they form one row although author and publisher differ.
        // Those two come from the line numbered 1, whose author is missing: the author stays blank
        // and isn't filled from the second line.
        QTest::newRow("the author of the first line")
            << T << Testi::Tutti << QStringList{u"T1|~|EINAUDI|1|20|15|8"_s, u"T1|ROSSI|MONDADORI|1|20|15|8"_s}
            << anno1 << anno2 << QString() << QStringList{u"TITOLO T1||EINAUDI|2|40|30|16|25"_s} << 2;
        // T1, T2 and T4 merge despite case, the added word and the trailing blanks: 3 + 10 + 5 =
        // 18 cover, the same sold, 1 + 5 + 2 = 8 cost.
        QTest::newRow("laterza in three spellings, one row")
            << E << Testi::Tutti
            << QStringList{u"T1|A|Laterza|1|3|3|1"_s, u"T2|A|laterza editori|1|10|10|5"_s,
                           u"T3|A|MONDADORI|1|1|1|0"_s, u"T4|A|LATERZA   |1|5|5|2"_s}
            << anno1 << anno2 << QString()
            << QStringList{u"LATERZA|||3|18|18|8|20"_s, u"MONDADORI|||1|1|1|0|30"_s} << 4;
        // A missing name, an empty one and one of blanks are the same group: 3 lines of 10, 9 and
        // 4 give 30, 27 and 12.
        QTest::newRow("blank publishers form one blank row")
            << E << Testi::Tutti
            << QStringList{u"T1|A|~|1|10|9|4"_s, u"T2|A|MONDADORI|1|20|15|8"_s, u"T3|A||1|10|9|4"_s,
                           u"T4|A|   |1|10|9|4"_s}
            << anno1 << anno2 << QString()
            << QStringList{u"MONDADORI|||1|20|15|8|30"_s, u"|||3|30|27|12|0"_s} << 4;
        // 0,125 lies halfway between 0.12 and 0.13 and goes to the even 0.12; 0,135 goes to 0.14.
        // Rounding halves up would give 0.13 for the first. T3 has no cost and counts as 0.
        QTest::newRow("costs rounded to the cent, halves to even")
            << T << Testi::Tutti
            << QStringList{u"T1|A|~|1|0,125|1|0,125"_s, u"T2|A|~|1|0,135|1|0,135"_s, u"T3|A|~|1|1|1|~"_s}
            << anno1 << anno2 << QString()
            << QStringList{u"TITOLO T1|A||1|0.12|1|0.12|0"_s, u"TITOLO T2|A||1|0.14|1|0.14|0"_s,
                           u"TITOLO T3|A||1|1|1|0|0"_s}
            << 3;
        // The code is typed with a blank before it and must still be found. T3 shows that cover
        // price and cost are per copy, 2 x 3 = 6 and 2 x 1 = 2, while the line total of 6 is taken
        // as it stands. Its publisher keeps the line's own spelling, trimmed; the longer name of
        // T1 becomes the stored one.
        QTest::newRow("a typed code filters by that publisher")
            << T << Testi::Tutti
            << QStringList{u"T1|A|laterza editori|1|10|10|5"_s, u"T2|A|MONDADORI|1|20|15|8"_s,
                           u"T3|B|Laterza  |2|3|6|1"_s}
            << anno1 << anno2 << u" 4"_s
            << QStringList{u"TITOLO T1|A|LATERZA|1|10|10|5|20"_s, u"TITOLO T3|B|Laterza|2|6|6|2|20"_s} << 2;
        // Both ends belong to the period: 1 and 29 February count, 16 + 17 = 33, while the days
        // just outside, with 15 and 18, do not.
        QTest::newRow("the period bounds the lines")
            << E << Testi::Tutti
            << QStringList{u"T1|A|EINAUDI|1|20|15|8|N|2024-01-31"_s, u"T1|A|EINAUDI|1|20|16|8|N|2024-02-01"_s,
                           u"T1|A|EINAUDI|1|20|17|8|N|2024-02-29"_s, u"T1|A|EINAUDI|1|20|18|8|N|2024-03-01"_s}
            << u"01/02/2024"_s << u"29/02/2024"_s << QString() << QStringList{u"EINAUDI|||2|40|33|16|25"_s} << 2;
        // With both dates empty the year of the choice, 2026, bounds the run and the line of 2025
        // stays out.
        QTest::newRow("an empty from-date takes the year chosen")
            << E << Testi::Tutti
            << QStringList{u"T1|A|EINAUDI|1|20|15|8|N|2026-06-01"_s, u"T1|A|EINAUDI|1|20|16|8|N|2025-06-01"_s}
            << QString() << QString() << QString() << QStringList{u"EINAUDI|||1|20|15|8|25"_s} << 1;
        // A run that finds nothing is not refused; it returns 0 lines and leaves no rows, the
        // earlier one included.
        QTest::newRow("nothing in the period")
            << E << Testi::Tutti << QStringList{u"T1|A|EINAUDI|1|20|15|8|N|2025-06-01"_s} << anno1 << anno2
            << QString() << QStringList() << 0;
        // 48 characters long, so both limits cut it. Per publisher the 45th is the R of the last
        // word.
        const QString lungo = u"EDIZIONI SCIENTIFICHE E LETTERARIE ITALIANE RIUN"_s;
        QTest::newRow("a long name: 45 characters per publisher")
            << E << Testi::Tutti << QStringList{u"T1|A|%1|1|20|15|8"_s.arg(lungo)} << anno1 << anno2 << QString()
            << QStringList{u"EDIZIONI SCIENTIFICHE E LETTERARIE ITALIANE R|||1|20|15|8|0"_s} << 1;
        // The 35th character is the blank after the fourth word, so the cut name shows 34. The
        // single arg() fills both %1, author and publisher.
        QTest::newRow("a long name: 35 characters per title")
            << T << Testi::Tutti << QStringList{u"T1|%1|%1|1|20|15|8"_s.arg(lungo)} << anno1 << anno2 << QString()
            << QStringList{u"TITOLO T1|EDIZIONI SCIENTIFICHE E LETTERARIE|EDIZIONI SCIENTIFICHE E LETTERARIE|1|20|15|8|0"_s}
            << 1;
    }
    void runs()
    {
        QFETCH(LivelloEditori, livello);
        QFETCH(Testi, testi);
        QFETCH(QStringList, lines);
        QFETCH(QString, data1);
        QFETCH(QString, data2);
        QFETCH(QString, codice);
        QFETCH(QStringList, expected);
        QFETCH(int, letti);
        writeSales(db(), lines);
        // Another company's line is never read.
        writeLine(db(), u"venmo"_s, u"T9|PDE|MONDADORI|1|20|15|8"_s, 99, 2);
        // No expected list contains this row, so each case also checks that the run removes what
        // the workstation had before, even when it writes nothing new.
        oldRow();
        SceltaEditori s = scelta(livello, testi);
        s.data1 = data1;
        s.data2 = data2;
        s.codice = codice;
        QList<int> passi;
        const EsitoEditori e = calc_editori(db(), s, [&](int v) { passi.append(v); });
        QVERIFY(!e.refusal);
        QCOMPARE(e.letti, qint64(letti));
        // Per publisher the progress callback comes once for each line read. The per-title steps
        // have their own test below.
        if (livello == LivelloEditori::Editore) QCOMPARE(passi.size(), letti);
        QCOMPARE(e.righe, int(expected.size()));
        QCOMPARE(rows(), expected);
        // Without a code the filter name is the "all" text and the code 0; with one they are the
        // stored name, trimmed, and its number.
        QCOMPARE(e.des_editore_filtro, codice.isEmpty() ? kTutti : u"LATERZA"_s);
        QCOMPARE(e.cod_editore, codice.isEmpty() ? 0 : 4);
    }

    // The title sales detail lists the lines its run read, and sums what
    // they sold as the run does: a voucher only under "Abbuoni", a free copy
    // of an older row at no value. "sales cover" over every publisher.
    void detailReadsTheRunsLines_data()
    {
        // Every title: 15 + 18 = 33 sold, and 20 + 2 x 10 + 12 = 52 cover. The free copy T3 adds
        // its 12 to the cover but nothing to the sales, which is why new copies give 15 against
        // 32.
        QTest::addColumn<Testi>("testi");
        QTest::addColumn<QString>("vendite");
        QTest::addColumn<QString>("copertina");
        QTest::newRow("every title") << Testi::Tutti << u"33,00"_s << u"52,00"_s;
        QTest::newRow("new copies") << Testi::Nuovo << u"15,00"_s << u"32,00"_s;
        QTest::newRow("used copies") << Testi::Usato << u"18,00"_s << u"20,00"_s;
        QTest::newRow("vouchers") << Testi::Abbuoni << u"5,00"_s << u"5,00"_s;
    }
    void detailReadsTheRunsLines()
    {
        QFETCH(Testi, testi);
        QFETCH(QString, vendite);
        QFETCH(QString, copertina);
        writeSales(db(), {u"ABBUONO01|~|~|1|5|5|~|A"_s, u"T1|A|EINAUDI|1|20|15|8|N"_s, u"T2|A|EINAUDI|2|10|18|6|U"_s,
                          u"T3|A|EINAUDI|1|12|12|6|N"_s});
        // Makes T3, the fourth line written, the free copy. Its line total stays 12 in the table,
        // so a plain sum of totrig would be wrong by that much.
        run(db(), u"UPDATE venmo SET bflag1 = 'O' WHERE bnumer = 4"_s);
        SceltaDettaglio d;
        d.codutente = 1;
        d.anno_sel = 2026;
        d.testi = testi;
        const TotaliDettaglio t = caricaDettaglio(db(), d);
        QCOMPARE(t.totali[2].format(u"0.00"), vendite);
        QCOMPARE(t.totali[0].format(u"0.00"), copertina);
        // A publisher's detail is its row of the run.
        if (testi == Testi::Abbuoni) return;
        // Under "Abbuoni" the publisher has no line, so the run would leave no row to compare
        // with; hence the return above.
        SceltaEditori s = scelta(LivelloEditori::Editore);
        s.testi = testi;
        QVERIFY(!calc_editori(db(), s).refusal);
        d.des_editore_filtro = u"EINAUDI"_s;
        QCOMPARE(currencyFromVariant(scalar(db(), u"SELECT valven FROM stati01 WHERE desgru = 'EINAUDI'"_s)),
                 caricaDettaglio(db(), d).totali[2]);
    }

    // Per title the value passed on grows by 100 with each line, so two lines give 100 and 200.
    // The voucher line moves the bar too.
    void perTitleProgressCountsEveryLineRead()
    {
        writeSales(db(), {u"ABBUONO1|~|~|1|5|5|~|A"_s, u"T1|A|EINAUDI|1|20|15|8"_s});
        QList<int> passi;
        calc_editori(db(), scelta(LivelloEditori::TitoloEditore), [&](int v) { passi.append(v); });
        QCOMPARE(passi, (QList<int>{100, 200}));
    }

    // "box" is the name of the field at fault, which the window uses to place the focus.
    void refusals_data()
    {
        QTest::addColumn<QString>("data1");
        QTest::addColumn<QString>("data2");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("digits without separators") << u"15032023"_s << QString() << QString() << u"data1w"_s
                                                   << kDataNonCorretta;
        QTest::newRow("to-date not a date") << u"01/01/2026"_s << u"abc"_s << QString() << u"data2w"_s
                                            << kDataNonCorretta;
        // Only two months long: what is refused is a period that touches two calendar years, not
        // its length.
        QTest::newRow("a period over two years") << u"01/12/2022"_s << u"31/01/2023"_s << QString() << u"data2w"_s
                                                 << kPeriodoDueAnni;
        // The empty from-date stands for the chosen year 2026, so a to-date in 2025 falls in
        // another year and is the box named.
        QTest::newRow("an empty from-date, a to-date of another year")
            << QString() << u"31/01/2025"_s << QString() << u"data2w"_s << kPeriodoDueAnni;
        QTest::newRow("code not a number") << QString() << QString() << u"abc"_s << u"codforw"_s
                                           << kCodiceEditoreNonNumerico;
        QTest::newRow("code of no publisher") << QString() << QString() << u"999999"_s << u"codforw"_s
                                              << kEditoreInesistente;
    }
    void refusals()
    {
        QFETCH(QString, data1);
        QFETCH(QString, data2);
        QFETCH(QString, codice);
        QFETCH(QString, box);
        QFETCH(QString, message);
        writeSales(db(), {u"T1|A|EINAUDI|1|20|15|8"_s});
        oldRow();
        // The level that takes a publisher code, so that the two code cases are reached.
        SceltaEditori s = scelta(LivelloEditori::TitoloEditore);
        s.data1 = data1;
        s.data2 = data2;
        s.codice = codice;
        bool progress = false;
        const EsitoEditori e = calc_editori(db(), s, [&](int) { progress = true; });
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(e.refusal->column, box);
        // A refusal must come before any line is read and before the table is touched: no
        // progress, and the earlier row still there.
        QVERIFY(!progress);
        QCOMPARE(rows(), QStringList{u"VECCHIA|||0|0|1|0|0"_s});
    }

    void februaryOfALeapYear()
    {
        QCOMPARE(periodoMese(2024, 2), std::make_pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    }

    // The table is shared by the workstations. A run replaces the rows under its own name and must
    // leave those of CASSA2.
    void otherWorkstationsKeepTheirRows()
    {
        writeSales(db(), {u"T1|A|EINAUDI|1|20|15|8"_s});
        oldRow(u"CASSA2"_s);
        oldRow();
        QCOMPARE(calc_editori(db(), scelta(LivelloEditori::Editore)).righe, 1);
        QCOMPARE(rows(u"CASSA2"_s), QStringList{u"VECCHIA|||0|0|1|0|0"_s});
        QCOMPARE(rows(), QStringList{u"EINAUDI|||1|20|15|8|25"_s});
    }

    void aFailureKeepsTheEarlierResult()
    {
        writeSales(db(), {u"T1|A|EINAUDI|1|20|15|8"_s, u"T2|A|MONDADORI|1|20|14|8"_s});
        QVERIFY(!calc_editori(db(), scelta(LivelloEditori::TitoloEditore)).refusal);
        const QStringList before = rows();
        QCOMPARE(before.size(), 2);
        // In a per-title run desgru holds the title, so this condition can only hit the
        // per-publisher run that follows. That run would replace both rows, and any delete or
        // insert left standing after the failure would show in the comparison.
        injectFailure(db(), u"stati01"_s, u"INSERT"_s, u"NEW.desgru = 'MONDADORI'"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, calc_editori(db(), scelta(LivelloEditori::Editore)));
        removeFailure(db(), u"stati01"_s);
        QCOMPARE(rows(), before);
        // With the fault removed the same connection must work again, which also shows that no
        // transaction was left open by the failed run.
        QCOMPARE(calc_editori(db(), scelta(LivelloEditori::Editore)).righe, 2);
    }
};

// No widgets here, so a core application is enough. The .moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPublisherStats)
#include "tst_publisherstats.moc"
