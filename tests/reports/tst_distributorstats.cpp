// The distributor statistics' runs over small sales and load fixtures, both
// levels: what each group sums, which groups give a row, the checks of the
// boxes, and the work table of this workstation replaced whole or not at all.

#include "db/transaction.h"
#include "faults.h"
#include "reports/distributorstats.h"
#include "reports/titlesales.h"
#include "statsfixture.h"
#include "testinstallation.h"

#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

// QTest columns and QFETCH need these enums known to Qt's type system, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Reports::Statistiche::Dati)
Q_DECLARE_METATYPE(Reports::Statistiche::Livello)

namespace {

// A fixed day keeps the results independent of when the tests run; it lies in 2026, the year
// scelta() selects.
const QDate kOggi(2026, 12, 17);

// There is no mark for a missing value here: columns the 'VECCHIA' row never sets are expected as
// 0 in refusals().
QString plain(const Query& q, const QString& column)
{
    return q.currency(column).toPlainText();
}

} // namespace

// Each analysis test writes short line descriptions into venmo or ordinif, runs a calculation and
// compares this workstation's rows of stati01 as joined strings. The expected values are therefore
// whole rows, and one wrong column fails the comparison.
class TestDistributorStats : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst_;
    // Valid between init() and cleanup(), which create and drop the installation for each test.
    Database& db() { return inst_->db(); }

    // The plainest choice: company 1, year 2026, every distributor, and no dates or typed code.
    // Tests set just the boxes they are about.
    SceltaDistributori scelta(Dati dati, Livello livello) const
    {
        SceltaDistributori s;
        s.dati = dati;
        s.livello = livello;
        s.codutente = 1;
        s.anno_sel = 2026;
        s.desforw = kTutti;
        s.postazione = kPostazione;
        s.oggi = kOggi;
        return s;
    }

    // This workstation's rows: "codart|desgru|valven|valcos|valcop|ricarica|qua", sorted.
    QStringList rows(const QString& postazione = kPostazione)
    {
        QStringList out;
        Query q = run(db(),
                      u"SELECT codart, desgru, valven, valcos, valcop, ricarica, qua FROM stati01 "
                      "WHERE postazione = :p"_s,
                      {{u"p"_s, postazione}});
        while (q.next()) {
            out << QStringList{q.text(u"codart"_s),        q.text(u"desgru"_s),       plain(q, u"valven"_s),
                               plain(q, u"valcos"_s),      plain(q, u"valcop"_s),     plain(q, u"ricarica"_s),
                               plain(q, u"qua"_s)}
                       .join(u'|');
        }
        // Sorting here and not in SQL keeps the order the same whatever the database's collation.
        // Characters compare by code, and '|' comes after the letters, so "T1|PDE" precedes
        // "T1||15"; expected lists must be written in that order.
        out.sort();
        return out;
    }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"statistiche"_s, [](Database& d) { fillStatsData(d); }));
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanup() { inst_.reset(); }

    // Expected rows read code, group, sales, cost, cover value, publisher's discount, quantity;
    // the code is empty per distributor. `letti` counts the lines the run reports as read, which
    // can exceed those that add to a group.
    void analyses_data()
    {
        QTest::addColumn<Dati>("dati");
        QTest::addColumn<Livello>("livello");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("data1");
        QTest::addColumn<QString>("data2");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("letti");
        const auto V = Dati::Vendite;
        const auto A = Dati::Acquisti;
        const auto D = Livello::Distributore;
        const auto T = Livello::TitoloDistributore;

        // T2 is marked used: it is read, so letti is 2, but its 30 does not reach the sum and the
        // group keeps T1's 15, 8 and 20.
        QTest::newRow("used copies add nothing")
            << V << D
            << QStringList{u"T1|PDE|MONDADORI|1|20|15|8|N"_s, u"T2|PDE|MONDADORI|2|20|30|8|U"_s}
            << QString() << QString() << QString() << QStringList{u"|PDE|15|8|20|0|1"_s} << 2;
        // T1 has nothing but a used copy and disappears. The 30 in T2's row is MONDADORI's
        // discount from the fixture.
        QTest::newRow("a group of used copies only gives no row")
            << V << T << QStringList{u"T1|PDE|MONDADORI|1|20|15|8|U"_s, u"T2|PDE|MONDADORI|1|20|15|8|N"_s}
            << QString() << QString() << QString() << QStringList{u"T2|PDE|15|8|20|30|1"_s} << 2;
        QTest::newRow("a line without a used mark does not count")
            << V << D << QStringList{u"T1|PDE|MONDADORI|1|20|15|8|~"_s} << QString() << QString() << QString()
            << QStringList() << 1;
        // 15 and -15 cancel out, and a group whose sales come to zero is dropped although both
        // lines were read.
        QTest::newRow("sales summing to zero give no row")
            << V << D << QStringList{u"T1|PDE|~|1|20|15|8|N"_s, u"T1|PDE|~|-1|20|-15|8|N"_s} << QString()
            << QString() << QString() << QStringList() << 2;
        // The two PDE lines are not adjacent and still end in one group: 15+15 sales, 8+8 cost,
        // 20+20 cover value.
        QTest::newRow("a title through two distributors: a row each")
            << V << T
            << QStringList{u"T1|PDE|MONDADORI|1|20|15|8"_s, u"T1|MESSAGGERIE LIBRI|MONDADORI|2|20|30|8"_s,
                           u"T1|PDE|MONDADORI|1|20|15|8"_s}
            << QString() << QString() << QString()
            << QStringList{u"T1|MESSAGGERIE LIBRI|30|16|40|30|2"_s, u"T1|PDE|30|16|40|30|2"_s} << 3;
        // Cost and cover value are quantity times unit figure: 3 x 14 = 42 and 3 x 20 = 60. The
        // fixture has two publishers named EINAUDI, with discounts 25 and 99, and the one with the
        // lower code, 25, is expected.
        QTest::newRow("purchases: a title through two distributors")
            << A << T << QStringList{u"T1|PDE|EINAUDI|3|20|42|14"_s, u"T1|MESSAGGERIE LIBRI|~|1|20|14|14"_s}
            << QString() << QString() << QString()
            << QStringList{u"T1|MESSAGGERIE LIBRI|14|14|20|0|1"_s, u"T1|PDE|42|42|60|25|3"_s} << 2;
        // A null distributor and one of blanks fall into the same group, so T2 and T3 add up to
        // 9+9 sales, 4+4 cost and 10+10 cover value.
        QTest::newRow("no distributor: the blank group, per distributor")
            << V << D << QStringList{u"T1|PDE|~|1|20|15|8"_s, u"T2|~|~|1|10|9|4"_s, u"T3|  |~|1|10|9|4"_s}
            << QString() << QString() << QString() << QStringList{u"|PDE|15|8|20|0|1"_s, u"||18|8|20|0|2"_s} << 3;
        QTest::newRow("no distributor: the blank group, per title")
            << V << T << QStringList{u"T1|PDE|MONDADORI|1|20|15|8"_s, u"T1|~|MONDADORI|1|20|15|8"_s}
            << QString() << QString() << QString()
            << QStringList{u"T1|PDE|15|8|20|30|1"_s, u"T1||15|8|20|30|1"_s} << 2;
        // T1's first line has no publisher, so its discount is 0 even though the second names
        // MONDADORI. T2 starts with EINAUDI and keeps 25, and T3's publisher is not in the table,
        // which also gives 0.
        QTest::newRow("the publisher is the group's first line's")
            << V << T
            << QStringList{u"T1|PDE|~|1|20|15|8"_s, u"T1|PDE|MONDADORI|1|20|15|8"_s, u"T2|PDE|EINAUDI|1|10|9|4"_s,
                           u"T2|PDE|~|1|10|9|4"_s, u"T3|PDE|SCONOSCIUTO|1|10|9|4"_s}
            << QString() << QString() << QString()
            << QStringList{u"T1|PDE|30|16|40|0|2"_s, u"T2|PDE|18|8|20|25|2"_s, u"T3|PDE|9|4|10|0|1"_s} << 5;
        QTest::newRow("per distributor every row carries 0")
            << A << D << QStringList{u"T1|PDE|MONDADORI|1|20|15|8"_s} << QString() << QString() << QString()
            << QStringList{u"|PDE|15|8|20|0|1"_s} << 1;
        // 0.125 goes down to 0.12 and 0.135 up to 0.14, each to the even cent.
        QTest::newRow("costs rounded to the cent, halves to even")
            << V << T << QStringList{u"T1|PDE|~|1|0,125|1|0,125"_s, u"T2|PDE|~|1|0,135|1|0,135"_s} << QString()
            << QString() << QString() << QStringList{u"T1|PDE|1|0.12|0.12|0|1"_s, u"T2|PDE|1|0.14|0.14|0|1"_s}
            << 2;
        // writeLine() stores no used mark on a load line, so the U and the "~" never reach
        // ordinif. Both lines add up: 14+14, and a cover value of 20 + 2 x 10.
        QTest::newRow("purchases count every line")
            << A << D << QStringList{u"T1|PDE|~|1|20|14|14|U"_s, u"T2|PDE|~|2|10|14|7|~"_s} << QString()
            << QString() << QString() << QStringList{u"|PDE|28|28|40|0|3"_s} << 2;
        // Both ends of the period are included: the sales of 1 and 28 February, 16+17 = 33, count,
        // while the days just outside are not even read.
        QTest::newRow("the period bounds the lines")
            << V << D
            << QStringList{u"T1|PDE|~|1|20|15|8|N|2026-01-31"_s, u"T1|PDE|~|1|20|16|8|N|2026-02-01"_s,
                           u"T1|PDE|~|1|20|17|8|N|2026-02-28"_s, u"T1|PDE|~|1|20|18|8|N|2026-03-01"_s}
            << u"01/02/2026"_s << u"28/02/2026"_s << QString() << QStringList{u"|PDE|33|16|40|0|2"_s} << 2;
        // A reversed period within one year is no refusal; it simply selects nothing.
        QTest::newRow("from after to: no movements")
            << V << D << QStringList{u"T1|PDE|~|1|20|15|8"_s} << u"31/12/2026"_s << u"01/01/2026"_s << QString()
            << QStringList() << 0;
        // Without dates the year comes from anno_sel, 2026, so a line of 2025 is out of reach.
        QTest::newRow("another year: no movements")
            << A << D << QStringList{u"T1|PDE|~|1|20|15|8|N|2025-06-01"_s} << QString() << QString() << QString()
            << QStringList() << 0;
        // The from-date overrides the selected year 2026, and the run reports 2025 back in
        // anno_sel.
        QTest::newRow("the year read is the from-date's")
            << V << D << QStringList{u"T1|PDE|~|1|20|15|8|N|2025-12-15"_s, u"T1|PDE|~|1|20|16|8|N|2026-12-15"_s}
            << u"01/12/2025"_s << u"31/12/2025"_s << QString() << QStringList{u"|PDE|15|8|20|0|1"_s} << 1;
        // A voucher sold (no distributor, no cost), one booked as change
        // (under its customer's name) and one spent: no titles sold.
        QTest::newRow("vouchers are no titles")
            << V << D
            << QStringList{u"T1|PDE|~|1|20|15|8"_s, u"ABBUONO|~|~|1|10|10|0|A"_s, u"ABBUONO|ROSSI MARIO|~|1|5|5|0|A"_s,
                           u"ABBUONO        |ROSSI MARIO|~|1|-5|-5|0|~"_s}
            << QString() << QString() << QString() << QStringList{u"|PDE|15|8|20|0|1"_s} << 1;
        // letti stays 0, yet the progress callback still fires once for the voucher.
        QTest::newRow("vouchers only: no movements")
            << V << T << QStringList{u"ABBUONO|~|~|1|10|10|0|A"_s} << QString() << QString() << QString()
            << QStringList() << 0;
        QTest::newRow("purchases: every code counts")
            << A << D << QStringList{u"ABBUONO|PDE|~|1|10|10|10"_s} << QString() << QString() << QString()
            << QStringList{u"|PDE|10|10|10|0|1"_s} << 1;
        // The name is 47 characters long, so both limits cut it: 45 leaves the S of SRL, 35 ends
        // after the N of NAZIONALE.
        const QString lungo = u"DISTRIBUZIONE EDITORIALE LIBRARIA NAZIONALE SRL"_s;
        QTest::newRow("a long name: 45 characters per distributor")
            << V << D << QStringList{u"T1|%1|~|1|20|15|8"_s.arg(lungo)} << QString() << QString() << QString()
            << QStringList{u"|DISTRIBUZIONE EDITORIALE LIBRARIA NAZIONALE S|15|8|20|0|1"_s} << 1;
        QTest::newRow("a long name: 35 characters per title")
            << V << T << QStringList{u"T1|%1|~|1|20|15|8"_s.arg(lungo)} << QString() << QString() << QString()
            << QStringList{u"T1|DISTRIBUZIONE EDITORIALE LIBRARIA N|15|8|20|0|1"_s} << 1;
        // The blank before the typed 1 is ignored. The distributor's name also matches a line that
        // stores it with trailing blanks, and the PDE line is not counted as read.
        QTest::newRow("a typed code filters by that distributor")
            << V << T
            << QStringList{u"T1|PDE|~|1|20|15|8"_s, u"T1|MESSAGGERIE LIBRI   |~|1|20|14|8"_s,
                           u"T2|MESSAGGERIE LIBRI|~|1|10|9|4"_s}
            << QString() << QString() << u" 1"_s
            << QStringList{u"T1|MESSAGGERIE LIBRI|14|8|20|0|1"_s, u"T2|MESSAGGERIE LIBRI|9|4|10|0|1"_s} << 2;
        QTest::newRow("a typed code, purchases")
            << A << T << QStringList{u"T1|PDE|~|1|20|15|8"_s, u"T1|MESSAGGERIE LIBRI|~|1|20|14|8"_s} << QString()
            << QString() << u"2"_s << QStringList{u"T1|PDE|15|8|20|0|1"_s} << 1;
    }
    // Runs one data row through elabora(), which picks the analysis from `dati`, and checks the
    // result object, the progress calls and the stored rows against each other.
    void analyses()
    {
        QFETCH(Dati, dati);
        QFETCH(Livello, livello);
        QFETCH(QStringList, lines);
        QFETCH(QString, data1);
        QFETCH(QString, data2);
        QFETCH(QString, codice);
        QFETCH(QStringList, expected);
        QFETCH(int, letti);
        writeLines(db(), dati == Dati::Vendite ? u"venmo"_s : u"ordinif"_s, lines);
        // Another company's line is never read.
        writeLine(db(), dati == Dati::Vendite ? u"venmo"_s : u"ordinif"_s, u"T9|PDE|~|1|20|15|8"_s, 99, 2);
        // A leftover row of this workstation. It must be gone afterwards, also when the run finds
        // no movements and `expected` is empty.
        run(db(), u"INSERT INTO stati01 (postazione, desgru, valven) VALUES (:p, 'VECCHIA', 10000)"_s, {{u"p"_s, kPostazione}});

        SceltaDistributori s = scelta(dati, livello);
        s.data1 = data1;
        s.data2 = data2;
        s.codice = codice;
        QList<int> passi;
        const EsitoDistributori e = elabora(db(), s, [&](int v) { passi.append(v); });
        QVERIFY(!e.refusal);
        QCOMPARE(e.letti, qint64(letti));
        // A voucher's line is read, the bar stepping, and counts for nothing.
        const auto abbuoni = dati == Dati::Vendite ? lines.filter(QRegularExpression(u"^ABBUONO"_s)).size() : 0;
        // In the voucher row one title line and three ABBUONO lines give four steps while letti is
        // 1. Purchases add nothing extra, because there such a line is already in letti.
        QCOMPARE(passi.size(), letti + abbuoni);
        QCOMPARE(e.righe, int(expected.size()));
        QCOMPARE(rows(), expected);
        QCOMPARE(e.anno_sel, data1.isEmpty() ? 2026 : QDate::fromString(data1, u"dd/MM/yyyy"_s).year());
        // The rows written must carry the company of the run, here 1.
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM stati01 WHERE postazione = :p AND codutente <> 1"_s,
                        {{u"p"_s, kPostazione}})
                     .toInt(),
                 0);
        // With a typed code the result names the distributor it found, so the caller can show it;
        // without one the name stays at the value for all.
        if (!codice.isEmpty()) {
            QCOMPARE(e.cod_distributore, codice.trimmed().toInt());
            QCOMPARE(e.des_distrib_sel, codice.trimmed() == u"1" ? u"MESSAGGERIE LIBRI"_s : u"PDE"_s);
        } else {
            QCOMPARE(e.des_distrib_sel, kTutti);
        }
    }

    // `box` is the column named by the refusal, so that the user can be led to the field to
    // correct; it is empty when no field is at fault, as with the missing company.
    void refusals_data()
    {
        QTest::addColumn<int>("company");
        QTest::addColumn<QString>("data1");
        QTest::addColumn<QString>("data2");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("no company") << 0 << QString() << QString() << QString() << QString() << kSocietaNonSelezionata;
        QTest::newRow("31 February") << 1 << u"31/02/2026"_s << QString() << QString() << u"data1w"_s
                                     << kDataNonCorretta;
        QTest::newRow("to-date not a date") << 1 << u"01/01/2026"_s << u"abc"_s << QString() << u"data2w"_s
                                            << kDataNonCorretta;
        // The lines are read by year: the other year's would be left out unsaid.
        QTest::newRow("a period across the year") << 1 << u"15/12/2025"_s << u"31/01/2026"_s << QString() << u"data2w"_s
                                                  << kPeriodoDueAnni;
        // With no from-date the period starts in the selected year, 2026, so a to-date in 2025
        // crosses the year just as two explicit dates would.
        QTest::newRow("no from-date, a to-date of another year") << 1 << QString() << u"31/01/2025"_s << QString()
                                                                 << u"data2w"_s << kPeriodoDueAnni;
        QTest::newRow("code not a number") << 1 << QString() << QString() << u"abc"_s << u"codforw"_s
                                           << kCodiceNonNumerico;
        // All digits, but above 2147483647, so it does not fit an int and gets the same message as
        // a text.
        QTest::newRow("code beyond 32 bits") << 1 << QString() << QString() << u"99999999999"_s << u"codforw"_s
                                             << kCodiceNonNumerico;
        QTest::newRow("code of no distributor") << 1 << QString() << QString() << u"77"_s << u"codforw"_s
                                                << kDistributoreInesistente;
    }
    void refusals()
    {
        QFETCH(int, company);
        QFETCH(QString, data1);
        QFETCH(QString, data2);
        QFETCH(QString, codice);
        QFETCH(QString, box);
        QFETCH(QString, message);
        writeLines(db(), u"venmo"_s, {u"T1|PDE|~|1|20|15|8"_s});
        // The earlier result of this workstation must survive a refusal: the checks come before
        // the work table is touched.
        run(db(), u"INSERT INTO stati01 (postazione, desgru, valven) VALUES (:p, 'VECCHIA', 10000)"_s, {{u"p"_s, kPostazione}});
        SceltaDistributori s = scelta(Dati::Vendite, Livello::TitoloDistributore);
        s.codutente = qint16(company);
        s.data1 = data1;
        s.data2 = data2;
        s.codice = codice;
        // The sales and the purchase analysis make the same checks.
        for (const auto calc : {calc_ven, calc_acq}) {
            // Set anew for each analysis. It must stay false, because a refusal comes before the
            // first line is read.
            bool progress = false;
            const EsitoDistributori e = calc(db(), s, [&](int) { progress = true; });
            QVERIFY(e.refusal);
            QCOMPARE(e.refusal->message, message);
            QCOMPARE(e.refusal->column, box);
            QCOMPARE(e.letti, qint64(0));
            QVERIFY(!progress);
            QCOMPARE(rows(), QStringList{u"|VECCHIA|1|0|0|0|0"_s});
        }
    }

    // Both analyses write to stati01, where workstations share the table and only `postazione`
    // separates them. Replacing the rows of one must leave the CASSA2 row as it was.
    void otherWorkstationsKeepTheirRows()
    {
        writeLines(db(), u"venmo"_s, {u"T1|PDE|~|1|20|15|8"_s});
        run(db(), u"INSERT INTO stati01 (postazione, desgru, valven, qua) VALUES ('CASSA2', 'ALTRUI', 50000, 10000)"_s);
        QVERIFY(!calc_ven(db(), scelta(Dati::Vendite, Livello::Distributore)).refusal);
        QVERIFY(!calc_acq(db(), scelta(Dati::Acquisti, Livello::Distributore)).refusal);
        QCOMPARE(rows(u"CASSA2"_s), QStringList{u"|ALTRUI|5|0|0|0|1"_s});
        // The purchase run found nothing: this workstation's rows are emptied.
        QCOMPARE(rows(), QStringList());
    }

    // Replacing the work table has to be one transaction: if a write fails halfway, the rows of
    // the previous run must come back.
    void aFailureKeepsTheEarlierResult()
    {
        writeLines(db(), u"venmo"_s, {u"T1|PDE|~|1|20|15|8"_s, u"T2|MESSAGGERIE LIBRI|~|1|20|14|8"_s});
        QVERIFY(!calc_ven(db(), scelta(Dati::Vendite, Livello::TitoloDistributore)).refusal);
        const QStringList before = rows();
        QCOMPARE(before.size(), 2);
        // The next run is per distributor and has a group for each of the two, so an INSERT for
        // PDE is certain to happen and to fail.
        injectFailure(db(), u"stati01"_s, u"INSERT"_s, u"NEW.desgru = 'PDE'"_s);
        // A database failure leaves as an exception, whereas wrong input comes back as a refusal
        // in the result.
        QVERIFY_THROWS_EXCEPTION(DbError, calc_ven(db(), scelta(Dati::Vendite, Livello::Distributore)));
        // Has to go before the last run, which writes a PDE row again.
        removeFailure(db(), u"stati01"_s);
        QCOMPARE(rows(), before);
        // The connection goes on working after the failure.
        QVERIFY(!calc_ven(db(), scelta(Dati::Vendite, Livello::Distributore)).refusal);
        QCOMPARE(rows().size(), 2);
    }

    void manyRowsAreAllWritten()
    {
        QStringList lines;
        // Codes are padded to three digits so that text order equals numeric order; unpadded, T10
        // would sort before T2. The sale total is t+1, so each row can be recognised: position 100
        // holds T100 with 101.
        for (int t = 0; t < 205; ++t) lines << u"T%1|PDE|EINAUDI|1|20|%2|8"_s.arg(t, 3, 10, QChar(u'0')).arg(t + 1);
        writeLines(db(), u"venmo"_s, lines);
        const EsitoDistributori e = calc_ven(db(), scelta(Dati::Vendite, Livello::TitoloDistributore));
        QCOMPARE(e.righe, 205);
        const QStringList r = rows();
        QCOMPARE(r.size(), 205);
        QCOMPARE(r.first(), u"T000|PDE|1|8|20|25|1"_s);
        QCOMPARE(r.at(100), u"T100|PDE|101|8|20|25|1"_s);
        QCOMPARE(r.last(), u"T204|PDE|205|8|20|25|1"_s);
    }

    // The title sales detail over more lines than one statement writes.
    void detailWritesEveryLine()
    {
        QStringList lines;
        // n % 3 spreads the 150 lines evenly, 50 each for T0, T1 and T2, all sold at 8 with a cost
        // of 5.
        for (int n = 0; n < 150; ++n) lines << u"T%1|PDE|MONDADORI|1|10|8|5|N|2026-03-10|8"_s.arg(n % 3);
        writeLines(db(), u"venmo"_s, lines);
        run(db(), u"INSERT INTO articoli (codart, desart, costo) VALUES ('T1', 'UNO', 60000), ('T2', 'DUE', NULL)"_s);
        SceltaDettaglio d;
        d.codutente = 1;
        d.anno_sel = 2026;
        d.des_editore_filtro = u"MONDADORI"_s;
        const TotaliDettaglio t = caricaDettaglio(db(), d);
        // The first load writes a margin on each line: (8 - 5) / 8 is 37.5%, stored as 375000. The
        // second load finds them in place and writes none.
        QCOMPARE(t.margini, 150);
        QCOMPARE(t.totali[5].toPlainText(), u"37.5"_s);
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM venmo WHERE marg = 375000"_s).toInt(), 150);
        QCOMPARE(caricaDettaglio(db(), d).margini, 0);
        // T0 has no title, T1 costs 6, T2 holds no cost.
        QCOMPARE(aggiornaCosti(db(), d), 100);
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM venmo WHERE costof = 50000 AND articoli = 'T0'"_s).toInt(), 50);
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM venmo WHERE costof = 60000 AND articoli = 'T1'"_s).toInt(), 50);
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM venmo WHERE costof IS NULL AND articoli = 'T2'"_s).toInt(), 50);
        // A second update has nothing left to do, so a null cost against a title without cost
        // counts as equal and not as a change.
        QCOMPARE(aggiornaCosti(db(), d), 0);
    }

    // The bar moves by 100 up to 45100 and then starts over at 100, not at 0, so a long run keeps
    // it moving.
    void progressSteps_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("first line") << 0 << 100;
        QTest::newRow("at the top") << 45000 << 45100;
        QTest::newRow("past the top") << 45100 << 100;
    }
    void progressSteps()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QCOMPARE(passoAvanzamento(before), after);
    }

    // The last day depends on month and year: 2024 is a leap year and ends February on the 29th,
    // 2025 on the 28th.
    void monthPeriods_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("last");
        QTest::newRow("February of a leap year") << 2024 << 2 << QDate(2024, 2, 29);
        QTest::newRow("February") << 2025 << 2 << QDate(2025, 2, 28);
        QTest::newRow("April") << 2026 << 4 << QDate(2026, 4, 30);
    }
    void monthPeriods()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, last);
        // Both ends belong to the period, from the first to the last day of the month.
        const auto [from, to] = periodoMese(year, month);
        QCOMPARE(from, QDate(year, month, 1));
        QCOMPARE(to, last);
    }
};

QTEST_GUILESS_MAIN(TestDistributorStats)
#include "tst_distributorstats.moc"
