// Returns to distributors from the METEOR file on both engines: the returns
// and lines the records give, their order and numbers, and every refusal
// leaving the database and the counter as they were.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "stock/handheld/terminalreturns.h"
#include "faults.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace Stock::ResiTerminale;

namespace {
// FixedClock hands this date to the import, so the year 2026 picks the counter row and 17/12/2026
// becomes the date of the notes.
const QDate kOggi(2026, 12, 17);

// Builds one record of 57 characters: the code padded to 35 columns, the quantity to 5, then 17
// filler characters. The filler is not blank, so a quantity read past its column would pick up an
// x. A quantity such as "  2" keeps its leading blanks, since only the right side is padded.
QString meteor(const QString& code, const QString& qty)
{
    return code.leftJustified(35, u' ') + qty.leftJustified(5, u' ') + QString(17, u'x');
}
} // namespace

// Each data row starts from a newly seeded company whose B2 counter for 2026 stands at 20, so the
// first note of a run is 21. A test writes the terminal file into a temporary directory, runs
// importa on it for company 1, then reads reste (one row per note), resmo (one row per line) and
// numeri back through SQL. The refusal tests compare the same row total and counter with their
// values before the run.
class TestTerminalReturns : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<QTemporaryDir> dir_;
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql) { return scalar(db(), sql); }
    // Reads the one row the import should advance. With the row deleted the query yields no value,
    // which converts to 0; the refusal without a counter relies on that.
    qint64 counter() { return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'B2' AND anno = 2026"_s).toLongLong(); }
    // Headers and lines are added together, so a note left without lines and a line left without a
    // note both change the total.
    qint64 written() { return value(u"SELECT (SELECT COUNT(*) FROM reste) + (SELECT COUNT(*) FROM resmo)"_s).toLongLong(); }
    QString path() { return dir_->filePath(u"eacq.dat"_s); }
    void write(const QStringList& lines)
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines) f.write(l.toLatin1() + "\r\n");
    }
    // Runs the import for company 1. When a list is given, each progress value is appended to it
    // in order; otherwise the callback ignores them.
    Esito importRun(QList<qint32>* bar = nullptr)
    {
        return importa(db(), clock_, path(), 1, [bar](qint32 v) { if (bar) bar->append(v); });
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        dir_ = std::make_unique<QTemporaryDir>();
        App::seedCompanyDatabase(db(), 1, u"LIBRERIA DI PROVA"_s);
        // The B2 rows are cleared before the insert, so the counters below are the ones the tests
        // count from whatever the seeding put there.
        run(db(), u"DELETE FROM numeri WHERE tipo = 'B2'"_s);
        // The rows for 2025 and for company 2 are decoys: a lookup that missed the year or the
        // company would number from 71 or 51 instead of 21.
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'B2', 2026, 20), "
                  "(1, 'B2', 2025, 70), (2, 'B2', 2026, 50)"_s);
        // ALF is the beginning of ALFA, so a match by prefix could give customer 3 where 5 is
        // expected. L'ALBERO carries an apostrophe into whatever looks the name up.
        run(db(), u"INSERT INTO distributori (coddistrib, dscdistrib) VALUES (5, 'ALFA'), (7, 'BETA'), "
                  "(9, 'L''ALBERO'), (3, 'ALF')"_s);
        // Most codes here have twelve characters, while the records often carry thirteen. The
        // costs 23450 and 23550 sit halfway between two hundreds to show the rounding: the
        // expected prices are 23400 and 23600, both the even hundred. An empty distrib and a
        // description longer than thirty characters cover two more cases.
        run(db(), u"INSERT INTO articoli (codart, desart, ivart, umart, costo, distrib, editore) VALUES "
                  "('978880400000', 'UNA DESCRIZIONE MOLTO LUNGA CHE SUPERA TRENTA', '04', 'PZ', 23450, 'BETA', 'ZETA'), "
                  "('978880400001', 'ALFA MONDO', '22', 'CF', 100000, 'ALFA', 'MONDO'), "
                  "('978880400002', 'ALFA ADELPHI', '04', 'PZ', 23550, 'ALFA', 'ADELPHI'), "
                  "('978880400003', 'SENZA DISTRIBUTORE', '04', 'PZ', 10000, '', 'XENIA'), "
                  "('978880400004', 'ALBERO', '04', 'PZ', 10000, 'L''ALBERO', 'E'), "
                  "('12345678', 'CORTO', '04', 'PZ', 10000, 'ALFA', 'BREVE'), "
                  "('9788804668237', 'I PROMESSI SPOSI', '04', 'PZ', 84000, 'BETA', 'MONDADORI')"_s);
    }
    void cleanup()
    {
        inst_.reset();
        dir_.reset();
    }

    // Each written line as numero|dsccliente|cliente|bns|articoli|desfor|quantita|prezzo|totrig.
    void lines_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("expected");
        // BETA comes first in the file, yet ALFA gets 21 and BETA 22, because notes follow the
        // distributor's name. Within ALFA, ADELPHI goes before MONDO, again against file order.
        // bns runs on from one note to the next: 1, 2, 3. The price is rounded before it is
        // multiplied: 23450 becomes 23400, times 3 gives 70200, not a rounded 70350. The
        // quantities are padded in three different ways.
        QTest::newRow("two distributors, lines by publisher, bns across")
            << QStringList{meteor(u"9788804000009"_s, u"3"_s), meteor(u"9788804000018"_s, u"00001"_s),
                           meteor(u"9788804000027"_s, u"  2"_s)}
            << QStringList{u"21|ALFA|5|1|978880400002|ADELPHI|2|23600|47200"_s,
                           u"21|ALFA|5|2|978880400001|MONDO|1|100000|100000"_s,
                           u"22|BETA|7|3|978880400000|ZETA|3|23400|70200"_s};
        // Equal codes are not added up to 5 copies; each record keeps its own line, and the two
        // stay in file order.
        QTest::newRow("one code twice: two lines")
            << QStringList{meteor(u"978880400001"_s, u"1"_s), meteor(u"978880400001"_s, u"4"_s)}
            << QStringList{u"21|ALFA|5|1|978880400001|MONDO|1|100000|100000"_s,
                           u"21|ALFA|5|2|978880400001|MONDO|4|100000|400000"_s};
        // An unknown code and a title without distributor share one note with customer 0. The
        // unknown one is stored cut to twelve characters, with "." as publisher and price 0; "."
        // sorts before XENIA, so it takes bns 1 although it came second in the file.
        QTest::newRow("missing code and empty distributor")
            << QStringList{meteor(u"9788804000036"_s, u"2"_s), meteor(u"1111111111111"_s, u"1"_s)}
            << QStringList{u"21|NO DISTRIBUTORE|0|1|111111111111|.|1|0|0"_s,
                           u"21|NO DISTRIBUTORE|0|2|978880400003|XENIA|2|10000|20000"_s};
        // The eight-character code must match although it is shorter than twelve, and L'ALBERO
        // must be found as customer 9 with its apostrophe intact.
        QTest::newRow("apostrophe, short code, names sorted")
            << QStringList{meteor(u"9788804000045"_s, u"1"_s), meteor(u"12345678"_s, u"1"_s)}
            << QStringList{u"21|ALFA|5|1|12345678|BREVE|1|10000|10000"_s,
                           u"22|L'ALBERO|9|2|978880400004|E|1|10000|10000"_s};
        // A title coded by its whole EAN, as the demo codes them, is found as
        // read; one coded by twelve characters by those.
        QTest::newRow("whole EAN, then twelve characters")
            << QStringList{meteor(u"9788804668237"_s, u"2"_s), meteor(u"9788804000009"_s, u"1"_s)}
            << QStringList{u"21|BETA|7|1|9788804668237|MONDADORI|2|84000|168000"_s,
                           u"21|BETA|7|2|978880400000|ZETA|1|23400|23400"_s};
        // Blank lines are no records: no line of 0 copies to "NO DISTRIBUTORE".
        QTest::newRow("blank lines left out")
            << QStringList{meteor(u"978880400001"_s, u"1"_s), QString(), QString(57, u' '),
                           meteor(u"978880400002"_s, u"2"_s)}
            << QStringList{u"21|ALFA|5|1|978880400002|ADELPHI|2|23600|47200"_s,
                           u"21|ALFA|5|2|978880400001|MONDO|1|100000|100000"_s};
    }
    void lines()
    {
        QFETCH(QStringList, records);
        QFETCH(QStringList, expected);
        write(records);
        const Esito e = importRun();
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.anno, qint16(2026));
        QCOMPARE(e.righe, int(expected.size()));
        // The join uses all four parts of a note's key, so a line whose company, year, number or
        // type did not match its header would drop out of the result. Ordering by bns alone is
        // enough, since it runs across the notes of a run.
        Query l = run(db(), u"SELECT t.numero, t.dsccliente, t.cliente, m.bns, m.articoli, m.desfor, m.quantita, "
                            "m.prezzo, m.totrig FROM resmo m JOIN reste t ON t.codutente = m.codute AND "
                            "t.anno = m.bannoc AND t.numero = m.bnumer AND t.codtipdoc = m.codtipdoc ORDER BY m.bns"_s);
        QStringList got;
        while (l.next())
            got << QString::number(l.integer(u"numero"_s)) + u'|' + l.text(u"dsccliente"_s) + u'|'
                    + QString::number(l.integer(u"cliente"_s)) + u'|' + QString::number(l.integer(u"bns"_s)) + u'|'
                    + l.text(u"articoli"_s).trimmed() + u'|' + l.text(u"desfor"_s) + u'|'
                    + QString::number(l.integer(u"quantita"_s)) + u'|'
                    + QString::number(l.currency(u"prezzo"_s).units()) + u'|'
                    + QString::number(l.currency(u"totrig"_s).units());
        QCOMPARE(got, expected);
        const qint64 returns = value(u"SELECT COUNT(*) FROM reste"_s).toLongLong();
        // The counter moves by one per note, not per line: three lines in two notes take it from
        // 20 to 22.
        QCOMPARE(counter(), 20 + returns);
        QCOMPARE(e.numeri.size(), returns);
        // A successful import leaves the terminal file where it was.
        QVERIFY(QFile::exists(path()));
    }

    // Two workstations importing one file at once: the second waits for the
    // counter and numbers its notes after the first's, each note whole with
    // its lines, as two clerks typing the file would.
    void twoWorkstationsImportOneFile()
    {
        // The lock query below uses FOR UPDATE and the test needs two sessions competing for one
        // row, so the other engine is skipped.
        if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
        write({meteor(u"978880400001"_s, u"1"_s), meteor(u"978880400000"_s, u"2"_s)});
        Esito got[2];
        // The query locks the very counter row both imports need. Each run uses its own connection
        // and stores its result in its own slot of got.
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM numeri WHERE codutente = 1 AND tipo = 'B2' AND anno = 2026 FOR UPDATE"_s,
                                       [&](Database& own, int which) { got[which] = importa(own, clock_, path(), 1); });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QList<qint32> numeri;
        for (const Esito& e : got) {
            QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
            QCOMPARE(e.righe, 2);
            numeri += e.numeri;
        }
        // Either workstation may win the counter, so the numbers are sorted before comparing. Two
        // runs of two notes each must use 21 to 24 with no gap and no duplicate.
        std::sort(numeri.begin(), numeri.end());
        QCOMPARE(numeri, (QList<qint32>{21, 22, 23, 24}));
        QCOMPARE(counter(), 24);
        // Each note one distributor's, with its one line.
        Query q = run(db(), u"SELECT t.numero, t.dsccliente, COUNT(m.bns) AS n FROM reste t JOIN resmo m ON "
                            "m.codute = t.codutente AND m.bannoc = t.anno AND m.bnumer = t.numero AND "
                            "m.codtipdoc = t.codtipdoc GROUP BY t.numero, t.dsccliente ORDER BY t.numero"_s);
        QStringList notes;
        while (q.next()) notes << q.text(u"dsccliente"_s) + u':' + QString::number(q.integer(u"n"_s));
        // The alternation shows that each run took its two numbers together; interleaved runs
        // could have given ALFA, ALFA, BETA, BETA.
        QCOMPARE(notes, (QStringList{u"ALFA:1"_s, u"BETA:1"_s, u"ALFA:1"_s, u"BETA:1"_s}));
    }

    void headerAndLineFields()
    {
        write({meteor(u"9788804000009"_s, u"3"_s)});
        QList<qint32> bar;
        const Esito e = importRun(&bar);
        QVERIFY(!e.refusal);
        // One record reports twice, because the import passes over the records two times, and a
        // single step already fills the bar to 1000.
        QCOMPARE(bar, (QList<qint32>{1000, 1000}));
        Query h = run(db(), u"SELECT * FROM reste"_s);
        QVERIFY(h.next());
        QCOMPARE(h.integer(u"anno"_s), 2026);
        QCOMPARE(h.integer(u"numero"_s), 21);
        QCOMPARE(h.integer(u"codutente"_s), 1);
        QCOMPARE(h.text(u"codtipdoc"_s), u"B2"_s);
        QCOMPARE(h.date(u"dataor"_s), kOggi);
        QCOMPARE(h.integer(u"codsede"_s), 0);
        QCOMPARE(h.text(u"dscsede"_s), u"."_s);
        QVERIFY(h.text(u"regis"_s).isEmpty());
        QCOMPARE(h.integer(u"commesso"_s), 0);
        QCOMPARE(h.text(u"codlis"_s), u"01"_s);
        QCOMPARE(h.text(u"tipodoc"_s).trimmed(), u"DDTRESFOR"_s);
        QCOMPARE(h.integer(u"agente"_s), 0);
        QCOMPARE(h.text(u"causa"_s), u"Reso"_s);
        QCOMPARE(h.text(u"scontrino"_s), u"."_s);
        QCOMPARE(h.currency(u"bolli"_s), Currency());
        Query l = run(db(), u"SELECT * FROM resmo"_s);
        QVERIFY(l.next());
        // The record held thirteen digits; the line stores the twelve-character code under which
        // the title was found.
        QCOMPARE(l.text(u"eanrig"_s).trimmed(), u"978880400000"_s);
        QCOMPARE(l.text(u"codtipdoc"_s), u"B2"_s);
        QCOMPARE(l.integer(u"imballo"_s), 1);
        // colli follows the copies returned, here 3, while imballo stays 1.
        QCOMPARE(l.integer(u"colli"_s), 3);
        // The description is cut to its first thirty characters, which ends it in the middle of
        // "CHE".
        QCOMPARE(l.text(u"descrizione"_s), u"UNA DESCRIZIONE MOLTO LUNGA CH"_s);
        QCOMPARE(l.text(u"iva"_s), u"04"_s);
        QCOMPARE(l.text(u"unitam"_s), u"PZ"_s);
    }

    // 601 records: a step of 2 would reach 1202; the bar stays full instead.
    void barWithinRange()
    {
        write(QStringList(601, meteor(u"978880400001"_s, u"1"_s)));
        QList<qint32> bar;
        QVERIFY(!importRun(&bar).refusal);
        // Two passes over 601 records give 1202 reports. Index 600 is the last report of the first
        // pass, held at 1200, and index 601 starts the second pass again at one step, 2.
        QCOMPARE(bar.size(), 1202);
        QCOMPARE(*std::max_element(bar.cbegin(), bar.cend()), 1200);
        QCOMPARE(bar.at(600), 1200);
        QCOMPARE(bar.at(601), 2);
        QCOMPARE(value(u"SELECT MAX(bns) FROM resmo"_s).toInt(), 601);
    }

    // An unknown code is no refusal: the line is written with a fixed description and VAT code, a
    // blank unit and no price, so the copies still appear on a note.
    void notFoundLine()
    {
        write({meteor(u"1111111111111"_s, u"2"_s)});
        QVERIFY(!importRun().refusal);
        Query l = run(db(), u"SELECT * FROM resmo"_s);
        QVERIFY(l.next());
        QCOMPARE(l.text(u"descrizione"_s), kNonTrovato);
        QCOMPARE(l.text(u"iva"_s), u"51"_s);
        QCOMPARE(l.text(u"unitam"_s).trimmed(), QString());
        QCOMPARE(l.currency(u"prezzo"_s), Currency());
    }

    // kind selects what refusals() spoils before the import; message is a part of the expected
    // refusal text. The row for the failure midway has none, because that case ends in an
    // exception.
    void refusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed quantity") << 0 << u"eacq.dat, riga 2: quantità non valido ..."_s;
        QTest::newRow("copies with decimals") << 6 << u"eacq.dat, riga 2: quantità non valido ..."_s;
        // The two records make notes 21 and 22. Taking 22 beforehand means the clash concerns the
        // second note, and the first must not remain either.
        QTest::newRow("next number used") << 1 << numeroUsato(2026, 22);
        QTest::newRow("no B2 counter") << 2 << u"B2"_s;
        QTest::newRow("failure midway") << 3 << QString();
        QTest::newRow("empty file") << 4 << u"non contiene dati"_s;
        QTest::newRow("missing file") << 5 << kFileNonEsiste;
    }
    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        // The first record is good in each case, and the spoiled quantity stands in the second,
        // hence "riga 2" in the messages. "1O" ends in the letter O, not a zero.
        write({meteor(u"9788804000009"_s, u"3"_s),
               meteor(u"9788804000018"_s, kind == 0 ? u"1O"_s : kind == 6 ? u"1.5"_s : u"1"_s)});
        // Opening with Truncate empties the file just written, and the temporary QFile closes it
        // at the end of the statement. The file still exists, which separates this case from the
        // missing one.
        if (kind == 4) QFile(path()).open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (kind == 5) QFile::remove(path());
        if (kind == 1)
            run(db(), u"INSERT INTO reste (codutente, anno, numero, codtipdoc, dsccliente, cliente) "
                      "VALUES (1, 2026, 22, 'B2', 'ALTRO', 0)"_s);
        if (kind == 2) run(db(), u"DELETE FROM numeri WHERE codutente = 1 AND anno = 2026"_s);
        // The failure strikes the line with bns 2, after the line with bns 1 has been inserted, so
        // the check below proves that work already done is rolled back.
        if (kind == 3) injectFailure(db(), u"resmo"_s, u"INSERT"_s, u"NEW.bns = 2"_s);
        // Taken after the setup, so the ALTRO note planted for kind 1 counts as already there.
        const qint64 before = written();
        bool threw = false;
        Esito e;
        try {
            e = importRun();
        } catch (const std::exception&) {
            threw = true;
        }
        if (kind == 3) {
            // The injected failure is removed before the first check, so a failed check cannot
            // leave it in place.
            removeFailure(db(), u"resmo"_s);
            QVERIFY(threw);
        } else {
            QVERIFY(e.refusal);
            QVERIFY2(e.refusal->message.contains(message), qPrintable(e.refusal->message));
            QCOMPARE(e.fileMancante, kind == 5);
        }
        QCOMPARE(written(), before);
        // For kind 2 the row was deleted and must not be created by the refused run, so the count
        // reads 0.
        QCOMPARE(counter(), kind == 2 ? 0 : 20);
        if (kind == 1) QCOMPARE(value(u"SELECT dsccliente FROM reste"_s).toString(), u"ALTRO"_s);
        QCOMPARE(QFile::exists(path()), kind != 5);
    }

    // Company 0 stands for no company chosen; the import refuses it before writing anything, even
    // with a good file present.
    void noCompany()
    {
        write({meteor(u"9788804000009"_s, u"3"_s)});
        const Esito e = importa(db(), clock_, path(), 0);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kAziendaMancante);
        QCOMPARE(written(), 0);
    }
};

// The import needs no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestTerminalReturns)
#include "tst_terminalreturns.moc"
