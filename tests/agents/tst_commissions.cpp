// Agents' rates, turnover and commissions on both engines: one row per key,
// refusals that write nothing, the turnover's selection, cost and margin, the
// commission of each invoice and the printed report.

#include "agentfixture.h"
#include "agents/commissions.h"
#include "db/masterrecords.h"
#include "golden.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "titles/codechange.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Agents;

// costAndMargin_data has a column of whole line lists, and test data columns need a type known to
// the meta-type system.
Q_DECLARE_METATYPE(QList<RigaProva>)

namespace {

// Company 1 is fixed; agent 1 and 2026 are the defaults of FatturaProva too, so selezione() finds
// invoices written with no other fields.
SelezioneFatturato selezione(int agente = 1, int anno = 2026)
{
    SelezioneFatturato s;
    s.agente = agente;
    s.codutente = 1;
    s.anno = anno;
    return s;
}

int pages(const RecordingDevice& rec)
{
    return int(rec.lines().filter(QRegularExpression(u"^page "_s)).size());
}

// The y of a text on the last page; -1 when it is not there.
double lastY(const RecordingDevice& rec, const QString& text)
{
    // The first loop ends on the start of the last page, the second returns the first match after
    // it. Split at spaces, a text line has the y as its third field; the text itself is what
    // stands between the first two quotes.
    const QStringList lines = rec.lines();
    qsizetype from = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(u"page "_s)) from = i;
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i].startsWith(u"text "_s) && lines[i].section(u'"', 1, 1) == text)
            return lines[i].section(u' ', 2, 2).toDouble();
    return -1;
}

} // namespace

// init() calls apri() before each test and each data row, so the tests share no rows and those
// counting a whole table start from the fixture's content. The salva functions return a refusal or
// nothing, so a negated call means stored. Figures flow one way: fatturato() selects the invoices,
// calcolaProvvigioni() works on its rows, and stampaProvvigioni() prints both.
class TestCommissions : public QObject, private AgentDatabase {
    Q_OBJECT

private slots:
    void init()
    {
        if (const QString skip = apri(); !skip.isEmpty()) QSKIP(qPrintable(skip));
    }

    void carrierBoxF4_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("window");
        QTest::newRow("an agent's code") << qint64(2) << u"ute02"_s;
        QTest::newRow("no agent") << qint64(99) << u"ute02a"_s;
        // An empty box counts as code 0, which no agent has, so it opens the new-agent window.
        QTest::newRow("empty box") << qint64(0) << u"ute02a"_s;
    }
    void carrierBoxF4()
    {
        QFETCH(qint64, code);
        QFETCH(QString, window);
        QCOMPARE(finestraAgente(db(), code), window);
    }

    void listRateAddedThenChanged()
    {
        QVERIFY(!salvaProvvigione(db(), 1, u"P1"_s, u"LISTINO UNO"_s, u"5"_s));
        // Same agent and price list, so the row takes the new name and rate: 10,5 is 105000
        // ten-thousandths.
        QVERIFY(!salvaProvvigione(db(), 1, u"P1"_s, u"LISTINO UNO BIS"_s, u"10,5"_s));
        const QList<Provvigione> rows = provvigioni(db(), 1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].codlis, u"P1"_s);
        QCOMPARE(rows[0].dsclistino, u"LISTINO UNO BIS"_s);
        QCOMPARE(rows[0].provvi, Currency::fromUnits(105000));
        // Another agent's rows are its own; an empty rate reads 0.
        QVERIFY(!salvaProvvigione(db(), 2, u"P1"_s, u"LISTINO UNO"_s, QString()));
        QCOMPARE(provvigioni(db(), 2).value(0).provvi, Currency());
        QCOMPARE(provvigioni(db(), 1).size(), 1);
        QVERIFY(eliminaProvvigione(db(), 1, u"P1"_s));
        // The result tells whether a row went, so the second call finds nothing and gives false.
        QVERIFY(!eliminaProvvigione(db(), 1, u"P1"_s));
        QVERIFY(provvigioni(db(), 1).isEmpty());
    }

    void listRateRefusals_data()
    {
        QTest::addColumn<QString>("codlis");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("column");
        QTest::newRow("no such price list") << u"ZZ"_s << u"5"_s << u"codlis"_s;
        QTest::newRow("no code") << u""_s << u"5"_s << u"codlis"_s;
        QTest::newRow("not a number") << u"P1"_s << u"cinque"_s << u"provvi"_s;
    }
    void listRateRefusals()
    {
        QFETCH(QString, codlis);
        QFETCH(QString, rate);
        QFETCH(QString, column);
        // The refusal carries the column at fault, and the count of 0 shows that nothing is left
        // half written.
        const auto refused = salvaProvvigione(db(), 1, codlis, u"X"_s, rate);
        QVERIFY(refused);
        QCOMPARE(refused->column, column);
        QCOMPARE(value(u"SELECT COUNT(*) FROM provvigioni"_s).toInt(), 0);
    }

    void titleRates()
    {
        ProvviArt r;
        r.codart = kLibro1;
        r.desart = u"I PROMESSI SPOSI"_s;
        r.pro1 = u"10,5"_s;
        QVERIFY(!salvaProvviArt(db(), 1, u"P1"_s, u"LISTINO UNO"_s, r));
        QList<ProvviArt> rows = provviart(db(), 1, u"P1"_s);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].pro1, u"10,5"_s);
        // Fields left empty are read back as 0.
        for (const QString& n : {rows[0].premi, rows[0].pre1, rows[0].pro2, rows[0].pre2, rows[0].pro3, rows[0].pre3})
            QCOMPARE(n, u"0"_s);
        // A second save changes the row; the same title under another price list is another row.
        r.pro1 = u"12"_s;
        // A dot is accepted as decimal sign and comes back as a comma.
        r.pre3 = u"1234.5"_s;
        QVERIFY(!salvaProvviArt(db(), 1, u"P1"_s, u"LISTINO UNO"_s, r));
        QVERIFY(!salvaProvviArt(db(), 1, u"P2"_s, u"LISTINO DUE"_s, r));
        rows = provviart(db(), 1, u"P1"_s);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].pro1, u"12"_s);
        QCOMPARE(rows[0].pre3, u"1234,5"_s);
        QCOMPARE(provviart(db(), 1, u"P2"_s).size(), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM provviart WHERE codart = :c"_s, {{u"c"_s, kLibro1}}).toInt(), 2);
        QCOMPARE(value(u"SELECT dsclistino FROM provviart WHERE codlis = 'P2'"_s).toString(), u"LISTINO DUE"_s);
        // Agent, price list and title together are the key, so the deletion under P1 leaves the
        // row of P2.
        QVERIFY(eliminaProvviArt(db(), 1, u"P1"_s, kLibro1));
        QVERIFY(provviart(db(), 1, u"P1"_s).isEmpty());
        QCOMPARE(provviart(db(), 1, u"P2"_s).size(), 1);
    }

    void titleRateRefusals_data()
    {
        QTest::addColumn<QString>("codart");
        QTest::addColumn<QString>("pre2");
        QTest::addColumn<QString>("column");
        QTest::newRow("not a title") << u"0000000000000"_s << u"1"_s << u"codart"_s;
        // 97888 begins the codes of the three titles, so a search by prefix would find one; the
        // whole code has to match.
        QTest::newRow("part of a code") << u"97888"_s << u"1"_s << u"codart"_s;
        QTest::newRow("not a number") << kLibro2 << u"1x"_s << u"pre2"_s;
    }
    void titleRateRefusals()
    {
        QFETCH(QString, codart);
        QFETCH(QString, pre2);
        QFETCH(QString, column);
        ProvviArt r;
        r.codart = codart;
        r.pre2 = pre2;
        const auto refused = salvaProvviArt(db(), 1, u"P1"_s, u"LISTINO UNO"_s, r);
        QVERIFY(refused);
        QCOMPARE(refused->column, column);
        QCOMPARE(value(u"SELECT COUNT(*) FROM provviart"_s).toInt(), 0);
    }

    // An agent named by a rate or a customer is kept; one named by nothing goes.
    void agentInUse()
    {
        const Schema schema = App::companySchema();
        MasterRecords agents(db(), schema, MasterTable{u"agenti"_s, u"codage"_s, u"dscagente"_s});
        QVERIFY(!salvaProvvigione(db(), 2, u"P1"_s, u"LISTINO UNO"_s, u"5"_s));
        QCOMPARE(agents.remove(2), MasterRecords::Deletion::InUse);
        insertRow(db(), u"agenti"_s, {{u"codage"_s, 3}, {u"dscagente"_s, u"VERDI"_s}});
        insertRow(db(), u"clienti"_s, {{u"codcliente"_s, 7}, {u"dsccliente"_s, u"CLIENTE"_s}, {u"agente"_s, 3}});
        QCOMPARE(agents.remove(3), MasterRecords::Deletion::InUse);
        QCOMPARE(agents.remove(1), MasterRecords::Deletion::Deleted);
    }

    void turnoverSelection()
    {
        // Invoices 2, 3 and 4 differ from the selection in agent, year and company in turn, so
        // they stay out of what agent 1 lists for 2026. The rest differ in date, series or
        // customer, for the narrower selections below.
        scriviFattura(db(), {.numero = 1, .totimp = euro(100)});
        scriviFattura(db(), {.numero = 2, .agente = 2, .totimp = euro(200)});
        scriviFattura(db(), {.numero = 3, .anno = 2025, .totimp = euro(300), .data = QDate(2025, 3, 10)});
        scriviFattura(db(), {.numero = 4, .codutente = 2, .totimp = euro(400)});
        scriviFattura(db(), {.numero = 5, .totimp = euro(500), .data = QDate(2026, 5, 1)});
        scriviFattura(db(), {.numero = 1, .serie = u"F2"_s, .totimp = euro(600)});
        insertRow(db(), u"clienti"_s, {{u"codcliente"_s, 9}, {u"dsccliente"_s, u"CLIENTE"_s}});
        scriviFattura(db(), {.numero = 6, .totimp = euro(700), .cliente = 9});

        // Gives number and series in list order, so one comparison checks both the selection and
        // the sorting.
        auto numbers = [this](const SelezioneFatturato& s) {
            QStringList out;
            for (const RigaFatturato& r : fatturato(db(), s).righe) out << QString::number(r.numero) + r.codtipdoc;
            return out.join(u' ');
        };
        // 1F2 was written after 5F1 and still comes before it: the list goes by number, then
        // series.
        QCOMPARE(numbers(selezione()), u"1F1 1F2 5F1 6F1"_s);
        QCOMPARE(numbers(selezione(1, 2025)), u"3F1"_s);
        QCOMPARE(numbers(selezione(2)), u"2F1"_s);
        SelezioneFatturato s = selezione();
        // Invoice 5 is of 1 May; the others of this selection keep the default 10 March, so 1
        // April parts them.
        s.dal = QDate(2026, 4, 1);
        QCOMPARE(numbers(s), u"5F1"_s);
        s = selezione();
        s.al = QDate(2026, 4, 1);
        QCOMPARE(numbers(s), u"1F1 1F2 6F1"_s);
        s = selezione();
        // 2, 3 and 4 are in the range but fail on agent, year or company: the criteria add up.
        s.numeroDal = 2;
        s.numeroAl = 5;
        QCOMPARE(numbers(s), u"5F1"_s);
        s = selezione();
        s.cliente = 9;
        QCOMPARE(numbers(s), u"6F1"_s);
        const Fatturato all = fatturato(db(), selezione());
        // 100 + 500 + 600 + 700 = 1900, and 4% of it is 76,00.
        QCOMPARE(all.imponibile, Currency::fromWhole(1900));
        QCOMPARE(all.iva, Currency::fromUnits(euro(1900) / 25));
        QVERIFY(fatturato(db(), selezione(7)).righe.isEmpty());
        QCOMPARE(boxFatturato(fatturato(db(), selezione(7))).timpw, QString());
    }

    void costAndMargin_data()
    {
        QTest::addColumn<qint64>("totimp");
        QTest::addColumn<QList<RigaProva>>("lines");
        QTest::addColumn<qint64>("cost");
        QTest::addColumn<QString>("margin");
        // A text line counts for nothing, although 3 copies at 10,00 would make 30,00.
        QTest::newRow("text lines only")
            << euro(100) << QList<RigaProva>{{.quantita = 3, .costof = euro(10), .tipmov = u"TX"_s}} << qint64(0)
            << u"100,00"_s;
        // 2 x 1,0125 = 2,025 goes to the even cent, 2,02, twice; 2 x 1,0135 = 2,027 goes to 2,03.
        // The cost is 6,07 and the margin 93,93. Rounding just the sum, 6,077, would give 6,08 and
        // 93,92.
        QTest::newRow("each line to the cent, half to even")
            << euro(100)
            << QList<RigaProva>{{kLibro1, 0, 2, 10125}, {kLibro2, 0, 2, 10125}, {kLibro3, 0, 2, 10135}}
            << qint64(20200 + 20200 + 20300) << u"93,93"_s;
        QTest::newRow("margin 25") << euro(1000) << QList<RigaProva>{{kLibro1, 0, 1, euro(750)}} << euro(750)
                                   << u"25,00"_s;
        QTest::newRow("cost above taxable") << euro(100) << QList<RigaProva>{{kLibro1, 0, 3, euro(50)}} << euro(150)
                                            << u"-50,00"_s;
        // A margin on 0 would divide by zero, so there is none and the box is blank.
        QTest::newRow("taxable 0") << qint64(0) << QList<RigaProva>{{kLibro1, 0, 1, euro(5)}} << euro(5) << QString();
    }
    void costAndMargin()
    {
        QFETCH(qint64, totimp);
        QFETCH(QList<RigaProva>, lines);
        QFETCH(qint64, cost);
        QFETCH(QString, margin);
        scriviFattura(db(), {.numero = 1, .totimp = totimp}, lines);
        // Lines of the same number in another company or series count for their own document only.
        scriviFattura(db(), {.numero = 1, .codutente = 2, .totimp = euro(1)}, {{kLibro1, 0, 1, euro(999)}});
        // The F9 invoice goes to agent 2 so that the list keeps one row; its line shares number,
        // year and company with the invoice under test, and a join without the series would add
        // its 999,00 to the cost.
        scriviFattura(db(), {.numero = 1, .serie = u"F9"_s, .agente = 2}, {{kLibro1, 0, 1, euro(999)}});
        const Fatturato f = fatturato(db(), selezione());
        QCOMPARE(f.righe.size(), 1);
        QCOMPARE(f.costo, Currency::fromUnits(cost));
        QCOMPARE(boxFatturato(f).margiw, margin);
        QCOMPARE(f.margine.has_value(), !margin.isEmpty());
    }

    void commissionOfInvoices()
    {
        // The worked example: 200 at the title's 10 and 800 at the list's 5.
        QVERIFY(!salvaProvvigione(db(), 1, u"P1"_s, u"L"_s, u"5"_s));
        QVERIFY(!salvaProvvigione(db(), 1, u"P3"_s, u"L"_s, u"5"_s));
        ProvviArt t;
        t.codart = kLibro1;
        t.pro1 = u"10"_s;
        QVERIFY(!salvaProvviArt(db(), 1, u"P1"_s, u"L"_s, t));
        // The same title's rate under P2 applies to no invoice of P3.
        t.codart = kLibro2;
        t.pro1 = u"50"_s;
        QVERIFY(!salvaProvviArt(db(), 1, u"P2"_s, u"L"_s, t));
        // Agent 2 has a rate of 50 for this title under P3; it must not reach agent 1's invoice 2,
        // which uses the same title and price list.
        QVERIFY(!salvaProvviArt(db(), 2, u"P3"_s, u"L"_s, t));

        // 200 x 10% + 800 x 5% = 20,00 + 40,00 = 60,00: kLibro2 has no rate of its own under P1,
        // so it falls to the list's.
        scriviFattura(db(), {.numero = 1, .totimp = euro(1000)}, {{kLibro1, euro(200)}, {kLibro2, euro(800)}});
        scriviFattura(db(), {.numero = 2, .codlis = u"P3"_s, .totimp = euro(246.9)}, {{kLibro2, euro(246.9)}});
        scriviFattura(db(), {.numero = 3, .codlis = u"P3"_s, .totimp = euro(247.1)});
        // No rate for P2, no price list: nothing, whatever the titles.
        scriviFattura(db(), {.numero = 4, .codlis = u"P2"_s, .totimp = euro(100)}, {{kLibro2, euro(100)}});
        scriviFattura(db(), {.numero = 5, .codlis = QString(), .totimp = euro(100)});
        // Title lines above the taxable amount leave a negative base.
        scriviFattura(db(), {.numero = 6, .totimp = euro(100)}, {{kLibro1, euro(150)}});

        const Fatturato f = fatturato(db(), selezione());
        const Provvigioni p = calcolaProvvigioni(db(), 1, f.righe);
        QCOMPARE(p.fatture.size(), 6);
        QCOMPARE(p.fatture[0].provvigione, Currency::fromWhole(60));
        QCOMPARE(p.fatture[0].percentuale, std::optional<Currency>(Currency::fromWhole(5)));
        // 5% of 246,90 is 12,345 and of 247,10 is 12,355. Both are exact halves and go to the even
        // cent: 12,34 and 12,36.
        QCOMPARE(p.fatture[1].provvigione, Currency::fromUnits(123400));   // 12,345
        QCOMPARE(p.fatture[2].provvigione, Currency::fromUnits(123600));   // 12,355
        // P2 has a title rate for agent 1 but no list rate, and without the list rate the title's
        // 50 does not count either.
        QVERIFY(!p.fatture[3].percentuale);
        QCOMPARE(p.fatture[3].provvigione, Currency());
        QVERIFY(!p.fatture[4].percentuale);
        // 150 x 10% = 15,00, and the base left over is 100 - 150 = -50, at 5% -2,50: 12,50 in all.
        QCOMPARE(p.fatture[5].provvigione, Currency::fromUnits(125000));
        // The total keeps the unrounded amounts.
        QCOMPARE(p.totale, Currency::fromUnits(600000 + 123450 + 123550 + 125000));
    }

    void freeCopiesNeitherEarnNorLeave()
    {
        // Taxable 112,00: 100,00 of a title at its rate of 10, 12,00 at the
        // list's 5; a free copy of that title (20,00) and a goods discount
        // (12,00) are not in it. 10,00 + 0,60 = 10,60 (counting the free copy
        // as sold: 12,00 - 0,40 = 11,60).
        QVERIFY(!salvaProvvigione(db(), 1, u"P1"_s, u"L"_s, u"5"_s));
        ProvviArt t;
        t.codart = kLibro1;
        t.pro1 = u"10"_s;
        QVERIFY(!salvaProvviArt(db(), 1, u"P1"_s, u"L"_s, t));
        scriviFattura(db(), {.numero = 7, .totimp = euro(112)},
                      {{kLibro1, euro(100), 5, 0, u"AR"_s, u"V"_s},
                       {kLibro1, euro(20), 1, 0, u"AR"_s, u"O"_s},
                       {kLibro2, euro(12), 1, 0, u"AR"_s, u"S"_s},
                       {kLibro3, euro(12), 1, 0, u"AR"_s, QString()}});
        const Fatturato f = fatturato(db(), selezione());
        const Provvigioni p = calcolaProvvigioni(db(), 1, f.righe);
        QCOMPARE(p.fatture.size(), 1);
        QCOMPARE(p.fatture[0].provvigione, Currency::fromUnits(106000));
        // Were the free copy counted, the bases would be 120,00 and -8,00; they would still add up
        // to 112,00, so the two are checked one by one as well as their sum.
        QCOMPARE(p.fatture[0].baseTitoli, Currency::fromWhole(100));
        QCOMPARE(p.fatture[0].baseListino, Currency::fromWhole(12));
        QCOMPARE(p.fatture[0].baseTitoli + p.fatture[0].baseListino, f.imponibile);
        QCOMPARE(p.totale, Currency::fromUnits(106000));
    }

    // The invoices made keep their commissions when a title's code changes:
    // the title's rate and its lines follow it together. 120,00 at the
    // list's 5 and 30,00 of the title at its 10, less a credit note of one
    // copy of it (15,00 at 10): 6,00 + 3,00 - 1,50.
    void commissionsStayAfterACodeChange()
    {
        QVERIFY(!salvaProvvigione(db(), 1, u"P1"_s, u"L"_s, u"5"_s));
        ProvviArt t;
        t.codart = kLibro2;
        t.pro1 = u"10"_s;
        QVERIFY(!salvaProvviArt(db(), 1, u"P1"_s, u"L"_s, t));
        scriviFattura(db(), {.numero = 1, .totimp = euro(150)}, {{kLibro1, euro(120), 8}, {kLibro2, euro(30), 2}});
        scriviFattura(db(), {.numero = 2, .totimp = euro(-15)}, {{kLibro2, euro(-15), -1}});
        // Total first, then one commission per invoice, as plain text, so that a single comparison
        // covers the figures before and after. The local name hides Agents::provvigioni within
        // this test.
        const auto provvigioni = [&] {
            const Provvigioni p = calcolaProvvigioni(db(), 1, fatturato(db(), selezione()).righe);
            QStringList out{p.totale.toPlainText()};
            for (const ProvvigioneFattura& f : p.fatture) out << f.provvigione.toPlainText();
            return out;
        };
        const QStringList before = provvigioni();
        // The credit note has a negative taxable amount and line, and its commission is taken
        // back: -15 x 10% = -1,50, so 9 becomes 7,50.
        QCOMPARE(before, (QStringList{u"7.5"_s, u"9"_s, u"-1.5"_s}));
        const QString nuovo = u"9788806999999"_s;
        QCOMPARE(int(Titles::cambiaCodice(db(), kLibro2, nuovo).esito), int(Titles::CambioCodice::Esito::Fatto));
        QCOMPARE(provvigioni(), before);
        // One row as before: the rate moved to the new code and was not copied.
        QCOMPARE(provviart(db(), 1, u"P1"_s).size(), 1);
        QCOMPARE(provviart(db(), 1, u"P1"_s).first().codart.trimmed(), nuovo);
    }

    void report_data()
    {
        QTest::addColumn<int>("invoices");
        // fromDate changes the printed heading, not the selection, which has no dates in either
        // row.
        QTest::addColumn<bool>("fromDate");
        QTest::addColumn<QString>("golden");
        QTest::newRow("two invoices") << 2 << true << u"agents/fatturato_agente.txt"_s;
        QTest::newRow("empty list") << 0 << false << u"agents/fatturato_agente_vuoto.txt"_s;
    }
    void report()
    {
        QFETCH(int, invoices);
        QFETCH(bool, fromDate);
        QFETCH(QString, golden);
        QVERIFY(!salvaProvvigione(db(), 1, u"P1"_s, u"L"_s, u"5"_s));
        // Invoice 2 is on P2, where the agent has no rate, so the report covers an invoice without
        // commission beside one that earns 12,34.
        for (int n = 1; n <= invoices; ++n)
            scriviFattura(db(), {.numero = n, .codlis = n == 2 ? u"P2"_s : u"P1"_s, .totimp = euro(246.9 * n)});
        const Fatturato f = fatturato(db(), selezione());
        const BoxFatturato box = boxFatturato(f);
        TestataProvvigioni t{{QDate(2026, 6, 15), u"LIBRERIA DI PROVA"_s, fromDate ? QDate(2026, 1, 1) : QDate(),
                              QDate(2026, 12, 31)},
                             1, u"ROSSI MARIO"_s, box.timpw, box.margiw};
        RecordingDevice rec;
        Page page(rec);
        stampaProvvigioni(page, t, f.righe, calcolaProvvigioni(db(), 1, f.righe));
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), golden);
    }

    void reportPages_data()
    {
        QTest::addColumn<int>("invoices");
        QTest::addColumn<int>("pages");
        QTest::addColumn<double>("totalsBelowHeads");
        // The first row is 20 below the heads, the next ones 10 apart, and the totals 10 below the
        // last: 20 + 480 + 10 = 510 for 49 rows. Page 1 holds 50 rows but then has no room for the
        // totals. With 51, the last row is at 20 on page 2 and the totals at 30.
        QTest::newRow("49") << 49 << 1 << 20.0 + 48 * 10 + 10;
        QTest::newRow("50: totals alone on page 2") << 50 << 2 << 10.0;
        QTest::newRow("51") << 51 << 2 << 30.0;
    }
    void reportPages()
    {
        QFETCH(int, invoices);
        QFETCH(int, pages);
        QFETCH(double, totalsBelowHeads);
        // Rows made by hand, as the layout depends on their number and not on their amounts.
        QList<RigaFatturato> rows(invoices);
        for (int i = 0; i < invoices; ++i) rows[i].numero = i + 1;
        Provvigioni none;
        none.fatture.resize(invoices);
        RecordingDevice rec;
        Page page(rec);
        stampaProvvigioni(page, TestataProvvigioni{{QDate(2026, 6, 15), u"DITTA"_s, {}, {}}, 1, u"ROSSI"_s, {}, {}},
                          rows, none);
        page.endDoc();
        // The local pages hides the function, hence the leading colons.
        QCOMPARE(::pages(rec), pages);
        // -1 would mean that the title is missing from the last page, so it has to be repeated on
        // page 2.
        QVERIFY(lastY(rec, u" FATTURATO AGENTE "_s) > 0);
        // The difference of two heights on the same page does not depend on the top margin.
        QCOMPARE(lastY(rec, u" Totali "_s) - lastY(rec, u"Numero"_s), totalsBelowHeads);
    }
};

QTEST_MAIN(TestCommissions)
#include "tst_commissions.moc"
