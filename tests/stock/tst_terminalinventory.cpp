// Inventories from the METEOR and PDT3100 files on both engines: the lines
// as the records give them, the counters, and every refusal leaving the
// database and the file as they were.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/claim.h"
#include "db/query.h"
#include "purchasing/inventory.h"
#include "purchasing/inventorystock.h"
#include "shell/installation.h"
#include "stock/handheld/terminalinventory.h"
#include "stock/handheld/terminalorders.h"
#include "stock/handheld/terminalreturns.h"
#include "faults.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Stock::InventarioTerminale;

namespace {
// Today for the clock-driven imports: its year selects the 2026 row of the IV counter that init()
// inserts, and the METEOR header must carry this very date in dataor.
const QDate kOggi(2026, 12, 17);

// Builds one METEOR record of 57 characters: code in columns 1-35, quantity in 36-40, then 17
// filler characters. The filler is letters, so reading past the quantity field would spoil the
// number. leftJustified pads but does not cut, so a longer code or quantity would shift the
// columns after it.
QString meteor(const QString& code, const QString& qty)
{
    return code.leftJustified(35, u' ') + qty.leftJustified(5, u' ') + QString(17, u'x');
}
// Builds one PDT3100 record, also 57 characters: 17 of filler, the code in columns 18-30, the
// quantity in 31-36, 21 more of filler. A quantity is padded on its left unless it already fills
// six characters; a test passes "12" followed by four blanks to get a left-aligned one.
QString pdt(const QString& code, const QString& qty)
{
    return QString(17, u'x') + code.leftJustified(13, u' ') + qty.rightJustified(6, u' ') + QString(21, u'y');
}
} // namespace

// Runs the terminal imports against a fresh company database and a fresh folder for each test row.
// The tests write a file with the record builders, import it through meteorRun() or pdtRun(), then
// read back the header (invte), the lines (invmo), the IV counter and the file itself. Refusals
// are checked by comparing written() and counter() with their state before the import.
class TestTerminalInventory : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstallation> inst_;
    // Holds the handheld files, so whether an import deleted or kept its file can be checked
    // without touching anything else.
    std::unique_ptr<QTemporaryDir> dir_;
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    // The last inventory number given to codutente 1 in 2026. With the row deleted this reads 0,
    // which is what the "no counter" rows expect.
    qint64 counter() { return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'IV' AND anno = 2026"_s).toLongLong(); }
    // Headers and lines added together: one figure that changes if a refused import leaves either
    // behind.
    qint64 written() { return value(u"SELECT (SELECT COUNT(*) FROM invte) + (SELECT COUNT(*) FROM invmo)"_s).toLongLong(); }
    QString path(const QString& name) { return dir_->filePath(name); }
    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        // A failed QVERIFY here returns from this helper and not from the test that called it; the
        // test is still recorded as failed.
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A title's stock counters as qinv|qgia|valgia|cosmp (money in ten-thousandths).
    QString stock(const QString& codart)
    {
        Query q = run(db(), u"SELECT qinv, qgia, valgia, cosmp FROM articoli WHERE codart = :c"_s, {{u"c"_s, codart}});
        // A distinct word instead of numbers, so a title that was never stored cannot be taken for
        // one with zero stock.
        if (!q.next()) return u"missing"_s;
        return QString::number(q.integer(u"qinv"_s)) + u'|' + QString::number(q.integer(u"qgia"_s)) + u'|'
            + QString::number(q.currency(u"valgia"_s).units()) + u'|' + QString::number(q.currency(u"cosmp"_s).units());
    }
    // Each line as bns|articoli|eanrig|descrizione|quantita.
    QStringList lineSummary()
    {
        // Ordered by line number because the tests compare the whole list, positions included.
        // Text is trimmed so trailing blanks in a column do not count as a difference.
        Query l = run(db(), u"SELECT bns, articoli, eanrig, descrizione, quantita FROM invmo ORDER BY bns"_s);
        QStringList got;
        while (l.next())
            got << QString::number(l.integer(u"bns"_s)) + u'|' + l.text(u"articoli"_s).trimmed() + u'|'
                    + l.text(u"eanrig"_s).trimmed() + u'|' + l.text(u"descrizione"_s).trimmed() + u'|'
                    + QString::number(l.number(u"quantita"_s));
        return got;
    }
    // Writes the lines with the terminator between them and after the last one. Latin-1 gives one
    // byte per character, which keeps the fixed columns in place. An empty list would still write
    // one terminator, so a file of zero bytes has to be made another way.
    void write(const QString& name, const QStringList& lines, const QByteArray& end = "\r\n")
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QString::fromLatin1(end)).toLatin1() + end);
    }
    // Imports eacq.dat for codutente 1 and commesso 3, the two values meteorFourLines() looks for
    // in the header. The progress callback is set on every run and drops its values when the
    // caller passes no list.
    Esito meteorRun(QList<qint32>* bar = nullptr)
    {
        AvanzamentoMeteor a;
        a.barra = [bar](qint32 v) { if (bar) bar->append(v); };
        return importaMeteor(db(), clock_, path(u"eacq.dat"_s), {1, 3}, a);
    }
    // Imports dati.txt under a number the caller chooses; 11 is the one after the counter's 10.
    // Date and codlis differ from what a METEOR import stores (17/12/2026 and "01"), so the header
    // shows whether they came from the request.
    Esito pdtRun(qint32 numero = 11)
    {
        RichiestaPdt r;
        r.h = {1, 3};
        r.codlis = u"02"_s;
        r.data = QDate(2026, 11, 30);
        r.anno = 2026;
        r.numero = numero;
        return importaPdt(db(), path(u"dati.txt"_s), r);
    }

private slots:
    // Runs before every test row, so counters, titles and files start out the same each time.
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        // Has to come before any use of db(): with a reason to skip, the test stops here and
        // nothing is seeded.
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        dir_ = std::make_unique<QTemporaryDir>();
        App::seedCompanyDatabase(db(), 1, u"LIBRERIA DI PROVA"_s);
        // Two users with different counters: an import for user 1 that took user 2's row would get
        // 51 instead of 11.
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'IV', 2026, 10), (2, 'IV', 2026, 50)"_s);
        // One title for each way of finding the unit cost: a cost of 2,50; a cost of zero; a NULL
        // cost. The last two fall back on the price, and their prices 12,345 and 12,355 sit
        // exactly between two cents to pin down the rounding. The distributor's name is longer
        // than 35 characters to show where it is cut.
        run(db(), u"INSERT INTO articoli (codart, desart, ivart, umart, prezzo, costo, distrib) VALUES "
                  "('978880400000', 'I PROMESSI SPOSI', '04', 'PZ', 120000, 25000, "
                  "'DISTRIBUTORE DAL NOME MOLTO LUNGO CHE SUPERA I 35'), "
                  "('000001234567', 'IL NOME DELLA ROSA', 'X', 'PZ', 123450, 0, ''), "
                  "('978000000002', 'LA COSCIENZA DI ZENO', '22', 'PZ', 123550, NULL, NULL)"_s);
    }
    void cleanup()
    {
        inst_.reset();
        dir_.reset();
    }

    void meteorFourLines()
    {
        write(u"eacq.dat"_s, {meteor(u"9788804000001"_s, u"00003"_s), meteor(u"9788804000001"_s, u"00000"_s),
                              meteor(u"0000012345678"_s, u"    2"_s), meteor(u"9780000000029"_s, u"1"_s)});
        QList<qint32> bar;
        const Esito e = meteorRun(&bar);
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        // Progress is in thousandths. These four records give steps of 250, and no final 1000 is
        // reported.
        QCOMPARE(bar, (QList<qint32>{250, 500, 750}));
        QCOMPARE(e.anno, qint16(2026));
        QCOMPARE(e.numero, 11);
        QCOMPARE(e.righe, 3);
        QCOMPARE(counter(), 11);
        // A successful METEOR import deletes its file, so the same count cannot be imported twice
        // by accident. The PDT3100 import leaves its file in place.
        QVERIFY(!QFile::exists(path(u"eacq.dat"_s)));
        Query h = run(db(), u"SELECT * FROM invte"_s);
        QVERIFY(h.next());
        QCOMPARE(h.integer(u"codutente"_s), 1);
        QCOMPARE(h.date(u"dataor"_s), kOggi);
        QCOMPARE(h.text(u"codlis"_s), u"01"_s);
        QCOMPARE(h.text(u"tipodoc"_s).trimmed(), u"INVENTARIO"_s);
        QCOMPARE(h.text(u"causa"_s), u"INVENT"_s);
        QCOMPARE(h.integer(u"commesso"_s), 3);
        QCOMPARE(h.integer(u"agente"_s), 0);
        QVERIFY(h.text(u"regis"_s).isEmpty());
        Query l = run(db(), u"SELECT * FROM invmo ORDER BY bns"_s);
        QStringList got;
        while (l.next())
            got << QString::number(l.integer(u"bns"_s)) + u'|' + l.text(u"articoli"_s) + u'|' + l.text(u"iva"_s) + u'|'
                    + QString::number(l.number(u"quantita"_s)) + u'|' + QString::number(l.currency(u"prezzo"_s).units())
                    + u'|' + QString::number(l.currency(u"totrig"_s).units()) + u'|' + l.text(u"bflag1"_s) + u'|'
                    + l.text(u"desfor"_s) + u'|' + QString::number(l.integer(u"imballo"_s)) + u'|'
                    + QString::number(l.number(u"colli"_s)) + u'|' + l.text(u"tipmov"_s);
        // Title lines, as typed ones: their deletion after the confirmation gives the copies back.
        QCOMPARE(got, (QStringList{
                          u"1|978880400000|04|3|25000|75000|V|DISTRIBUTORE DAL NOME MOLTO LUNGO C|1|3|AR"_s,
                          u"2|000001234567|X|2|123400|246800|V||1|2|AR"_s,
                          u"3|978000000002|22|1|123600|123600|V||1|1|AR"_s,
                      }));
    }

    // A code without a title still gets its line, with a placeholder description, VAT code 51 and
    // no value, so the counted copies stay visible in the inventory. A title read twice gives two
    // lines, not one with the quantities added.
    void meteorNotFoundAndTwice()
    {
        write(u"eacq.dat"_s, {meteor(u"1111111111111"_s, u"2"_s), meteor(u"9788804000001"_s, u"1"_s),
                              meteor(u"9788804000001"_s, u"1"_s)});
        const Esito e = meteorRun();
        QVERIFY(!e.refusal);
        Query l = run(db(), u"SELECT * FROM invmo WHERE bns = 1"_s);
        QVERIFY(l.next());
        QCOMPARE(l.text(u"descrizione"_s), kNonTrovato);
        QCOMPARE(l.text(u"iva"_s), u"51"_s);
        QCOMPARE(l.currency(u"prezzo"_s), Currency());
        QCOMPARE(l.currency(u"totrig"_s), Currency());
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo WHERE articoli = '978880400000'"_s).toInt(), 2);
    }

    // A confirmed METEOR inventory taken back line by line gives the same
    // stock as taken back whole.
    void meteorConfirmedThenDeleted_data()
    {
        QTest::addColumn<bool>("wholeDocument");
        QTest::addColumn<QString>("first");    // 978880400000 after the deletion
        QTest::addColumn<QString>("second");   // 000001234567
        // Before: 978880400000 qgia 10, valgia 25,00 (cost 2,50); 000001234567
        // qgia 4, valgia 49,36 (no cost: price 12,345 -> 12,34). Counted 3 and 2;
        // confirmed: 3|13|32,50 and 2|6|74,04.
        // Line 1 deleted: the first back to 0|10|25,00, cosmp 25,00 / 10 = 2,50;
        // the second stays confirmed, its cosmp 74,04 / 6 = 12,34.
        QTest::newRow("line deleted") << false << u"0|10|250000|25000"_s << u"2|6|740400|123400"_s;
        // The document deleted: both back; the second's cosmp 49,36 / 4 = 12,34.
        QTest::newRow("document deleted") << true << u"0|10|250000|25000"_s << u"0|4|493600|123400"_s;
    }
    void meteorConfirmedThenDeleted()
    {
        QFETCH(bool, wholeDocument);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // Sets the starting stock the expected figures are worked out from. Money is in
        // ten-thousandths: 250000 is 25,00 and 493600 is 49,36.
        run(db(), u"UPDATE articoli SET qinv = 0, qgia = 10, valgia = 250000, cosmp = 25000 WHERE codart = '978880400000'"_s);
        run(db(), u"UPDATE articoli SET qinv = 0, qgia = 4, valgia = 493600, cosmp = 0 WHERE codart = '000001234567'"_s);
        write(u"eacq.dat"_s, {meteor(u"9788804000001"_s, u"3"_s), meteor(u"0000012345678"_s, u"2"_s)});
        const Esito e = meteorRun();
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QVERIFY(!Purchasing::Inventari::conferma(db(), clock_, 1, 2026, e.numero, false).refusal);
        // Confirming adds the counted copies at the line's cost: 10 + 3 = 13 copies, 25,00 + 3 x
        // 2,50 = 32,50, and 32,50 / 13 leaves the average at 2,50.
        QCOMPARE(stock(u"978880400000"_s), u"3|13|325000|25000"_s);
        // The average cost follows the value the count brought.
        QCOMPARE(stock(u"000001234567"_s), u"2|6|740400|123400"_s);
        if (wholeDocument)
            Purchasing::Inventari::cancellaDocumento(db(), clock_, Purchasing::Inventari::Documento{1, 2026, e.numero, kTipo, kSerieMeteor});
        else
            QVERIFY(Purchasing::Inventari::cancellaRiga(db(), clock_, 1, 2026, e.numero, 1));
        QCOMPARE(stock(u"978880400000"_s), first);
        QCOMPARE(stock(u"000001234567"_s), second);
    }

    // A title is found by the code as the terminal read it, then by its
    // first 12 characters: a shop coding titles by the whole EAN (as the demo
    // does) and one coding them without the check digit both count.
    void titleByWholeEanOrTwelve_data()
    {
        QTest::addColumn<bool>("pdt3100");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("found");
        for (const bool p : {false, true}) {
            const char* const kind = p ? "PDT3100" : "METEOR";
            QTest::addRow("%s: the whole EAN", kind) << p << QStringList{u"9788804668237"_s} << u"9788804668237"_s;
            // The twelve-character code is inserted first, so the whole EAN cannot win merely by
            // being the earlier row.
            QTest::addRow("%s: both stored, the whole EAN first", kind)
                << p << QStringList{u"978880466823"_s, u"9788804668237"_s} << u"9788804668237"_s;
            QTest::addRow("%s: twelve characters", kind) << p << QStringList{u"978880466823"_s} << u"978880466823"_s;
        }
    }
    void titleByWholeEanOrTwelve()
    {
        QFETCH(bool, pdt3100);
        QFETCH(QStringList, stored);
        QFETCH(QString, found);
        // The stored forms start with the same stock, 8 copies at 8,40, and the description
        // repeats the code. The line and the stock figures then both tell which form was chosen.
        for (const QString& c : stored)
            run(db(), u"INSERT INTO articoli (codart, desart, ivart, umart, prezzo, costo, qinv, qgia, valgia, cosmp) "
                      "VALUES (:c, :d, '04', 'PZ', 120000, 84000, 0, 8, 672000, 84000)"_s,
                {{u"c"_s, c}, {u"d"_s, u"TITOLO "_s + c}});
        Esito e;
        if (pdt3100) {
            write(u"dati.txt"_s, {pdt(u"9788804668237"_s, u"3"_s)});
            e = pdtRun();
        } else {
            write(u"eacq.dat"_s, {meteor(u"9788804668237"_s, u"3"_s)});
            e = meteorRun();
        }
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        // METEOR's EAN text is the title code; PDT3100's the code read.
        QCOMPARE(lineSummary(), QStringList{u"1|"_s + found + u'|' + (pdt3100 ? u"9788804668237"_s : found)
                                            + u"|TITOLO "_s + found + u"|3"_s});
        // Confirmed: the title found takes the 3 copies at its cost 8,40
        // (valgia 67,20 + 25,20 = 92,40); any other stored form keeps its 8.
        const Purchasing::Inventari::EsitoConferma c = Purchasing::Inventari::conferma(db(), clock_, 1, 2026, e.numero, false);
        // No title may be reported missing at confirmation: the code stored on the line has to be
        // one that articoli knows, whichever form was found.
        QVERIFY(c.mancanti.isEmpty());
        for (const QString& code : stored)
            QCOMPARE(stock(code), code == found ? u"3|11|924000|84000"_s : u"0|8|672000|84000"_s);
    }

    // What transfer programs and editors leave in the file: a byte-order mark
    // and a closing Ctrl-Z are not data, blank lines are no records, and a
    // control character refuses the file naming line and column.
    void meteorFileBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");   // bns|articoli|eanrig|descrizione|quantita
        QTest::addColumn<QString>("refusal");
        const QByteArray a = meteor(u"9788804000001"_s, u"00003"_s).toLatin1();
        const QByteArray b = meteor(u"0000012345678"_s, u"00002"_s).toLatin1();
        const QStringList both{u"1|978880400000|978880400000|I PROMESSI SPOSI|3"_s,
                               u"2|000001234567|000001234567|IL NOME DELLA ROSA|2"_s};
        // The mark puts three bytes before the first record. Left in, they would shift its columns
        // and the first title would not be found.
        QTest::newRow("byte-order mark") << "\xef\xbb\xbf" + a + "\r\n" + b + "\r\n" << both << QString();
        QTest::newRow("Ctrl-Z at the end") << a + "\r\n" + b + "\r\n\x1a" << both << QString();
        // Covers an empty line and a line of 57 blanks, as wide as a real record. The last record
        // has no line end here and must still be read.
        QTest::newRow("blank lines") << a + "\r\n\r\n" + QByteArray(57, ' ') + "\r\n" + b << both << QString();
        QByteArray c1 = b;
        // Index 3 from zero is column 4 as the message counts it, and this record is the second in
        // the file, hence "riga 2, colonna 4".
        c1[3] = '\x81';
        QTest::newRow("C1 byte in a code") << a + "\r\n" + c1 + "\r\n" << QStringList{}
                                           << u"riga 2, colonna 4: carattere non ammesso (codice 0x81)"_s;
    }
    void meteorFileBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QFETCH(QString, refusal);
        // Written as raw bytes, since write() would add a line end and the missing one is part of
        // what is tested.
        writeBytes(u"eacq.dat"_s, bytes);
        const Esito e = meteorRun();
        if (!refusal.isEmpty()) {
            QVERIFY(e.refusal);
            QVERIFY2(e.refusal->message.contains(refusal), qPrintable(e.refusal->message));
            QCOMPARE(written(), 0);
            QCOMPARE(counter(), 10);
            QVERIFY(QFile::exists(path(u"eacq.dat"_s)));
            return;
        }
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(lineSummary(), expected);
    }

    void meteorRefusals_data()
    {
        // The number picks the fault the test sets up; the message is a piece the refusal must
        // contain. "failure midway" has no message because an exception is expected there, not a
        // refusal.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("number used") << 0 << Purchasing::Inventari::kNumeroInUso;
        QTest::newRow("no IV counter") << 1 << u"IV"_s;
        QTest::newRow("malformed") << 2 << u"eacq.dat, riga 2: quantità non valido ..."_s;
        QTest::newRow("nothing counted") << 3 << u"non contiene quantità"_s;
        QTest::newRow("failure midway") << 4 << u""_s;
        QTest::newRow("empty file") << 5 << u"non contiene quantità"_s;
    }
    void meteorRefusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        // The second quantity is "1O" with a letter O in place of the zero. Kind 2 keeps it; the
        // other kinds overwrite or clear it.
        QStringList lines{meteor(u"9788804000001"_s, u"3"_s), meteor(u"9788804000001"_s, u"1O"_s)};
        if (kind != 2) lines[1] = meteor(u"9788804000001"_s, kind == 3 ? u"0"_s : u"2"_s);
        // One blank quantity and one zero: neither counts as a copy, so the file is refused as
        // holding nothing.
        if (kind == 3) lines[0] = meteor(u"9788804000001"_s, u"   "_s);
        if (kind == 5) lines.clear();
        // Opening for writing creates the file with no bytes at all. write() with an empty list
        // would have put a line end in it.
        if (kind == 5) QFile(path(u"eacq.dat"_s)).open(QIODevice::WriteOnly);
        else write(u"eacq.dat"_s, lines);
        // Takes number 11, the one the import would draw from a counter standing at 10.
        if (kind == 0)
            run(db(), u"INSERT INTO invte (codutente, anno, numero, tipodoc) VALUES (1, 2026, 11, 'INVENTARIO')"_s);
        if (kind == 1) run(db(), u"DELETE FROM numeri WHERE codutente = 1"_s);
        if (kind == 4) injectFailure(db(), u"invmo"_s, u"INSERT"_s, u"NEW.bns = 2"_s);
        // Taken after the setup, because kind 0 adds a header of its own that must not be counted
        // against the import.
        const qint64 before = written();
        bool threw = false;
        Esito e;
        try {
            e = meteorRun();
        } catch (const std::exception&) {
            threw = true;
        }
        if (kind == 4) {
            // Removed before the check, since a failing QVERIFY leaves the test at once and the
            // lines after it would not run.
            removeFailure(db(), u"invmo"_s);
            QVERIFY(threw);
        } else {
            QVERIFY(e.refusal);
            QVERIFY2(e.refusal->message.contains(message), qPrintable(e.refusal->message));
        }
        QCOMPARE(written(), before);
        QCOMPARE(counter(), kind == 1 ? 0 : 10);
        // The file must survive every refusal and failure, so the count can be imported again once
        // the cause is removed.
        QVERIFY(QFile::exists(path(u"eacq.dat"_s)));
    }

    // A missing file sets its own flag besides the refusal, so a caller can tell it from a file
    // that was read and turned down.
    void meteorMissingFile()
    {
        const Esito e = meteorRun();
        QVERIFY(e.fileMancante);
        QCOMPARE(e.refusal->message, kFileNonPresente);
        QCOMPARE(written(), 0);
    }

    void pdtLines()
    {
        // Lines end in a bare CR here. The eight-digit code is filled with zeros on the left to
        // 13, giving 0000012345678 and so title 000001234567. The record with no code but 12
        // copies still becomes a line, while the one with a blank quantity is dropped: three lines
        // from four records.
        write(u"dati.txt"_s, {pdt(u"9788804000001"_s, u"3"_s), pdt(u"12345678"_s, u"000002"_s),
                              pdt(QString(), u"12    "_s), pdt(u"9788804000001"_s, u""_s)},
              "\r");
        const Esito e = pdtRun();
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.righe, 3);
        QCOMPARE(counter(), 11);
        QVERIFY(QFile::exists(path(u"dati.txt"_s)));
        Query h = run(db(), u"SELECT * FROM invte"_s);
        QVERIFY(h.next());
        QCOMPARE(h.date(u"dataor"_s), QDate(2026, 11, 30));
        QCOMPARE(h.text(u"codlis"_s), u"02"_s);
        QCOMPARE(h.integer(u"numero"_s), 11);
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo WHERE codute = 1"_s).toInt(), 3);
        Query l = run(db(), u"SELECT * FROM invmo ORDER BY bns"_s);
        QStringList got;
        while (l.next())
            got << l.text(u"articoli"_s) + u'|' + l.text(u"eanrig"_s) + u'|' + l.text(u"descrizione"_s) + u'|'
                    + l.text(u"iva"_s) + u'|' + QString::number(l.currency(u"costof"_s).units()) + u'|'
                    + QString::number(l.currency(u"totrig"_s).units()) + u'|' + l.text(u"tipmov"_s) + u'|'
                    + l.text(u"taglia"_s) + u'|' + QString::number(l.integer(u"commesso"_s));
        // eanrig keeps the 13 characters as read, unlike METEOR, which stores the title code
        // there. The empty code is stored as zeros, with the not-found text, VAT code 51 and no
        // value although 12 copies were counted.
        QCOMPARE(got, (QStringList{
                          u"978880400000|9788804000001|I PROMESSI SPOSI|04|25000|75000|AR|UNI|3"_s,
                          u"000001234567|0000012345678|IL NOME DELLA ROSA|X|123400|246800|AR|UNI|3"_s,
                          u"000000000000|0000000000000|AAA Testo non Trovato !!!!|51|0|0|AR|UNI|3"_s,
                      }));
    }

    // The chosen number is used as given, and the counter ends at the higher of the two: 4 against
    // 10 leaves 10, 30 against 10 gives 30. Lowering it would hand out numbers already passed.
    void pdtNumbers_data()
    {
        QTest::addColumn<qint32>("numero");
        QTest::addColumn<qint64>("counterAfter");
        QTest::newRow("below the counter: kept") << 4 << qint64(10);
        QTest::newRow("above: raised") << 30 << qint64(30);
    }
    void pdtNumbers()
    {
        QFETCH(qint32, numero);
        QFETCH(qint64, counterAfter);
        write(u"dati.txt"_s, {pdt(u"9788804000001"_s, u"1"_s)});
        const Esito e = pdtRun(numero);
        QVERIFY(!e.refusal);
        QCOMPARE(value(u"SELECT numero FROM invte"_s).toInt(), numero);
        QCOMPARE(counter(), counterAfter);
    }

    // Two workstations import the same file as inventory 30 at the same
    // moment, both having found the number free: one inventory is written,
    // the other workstation is refused and writes nothing.
    void pdtTwoWorkstationsOneInventory()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        write(u"dati.txt"_s, {pdt(u"9788804000001"_s, u"1"_s), pdt(u"9788804000001"_s, u"2"_s)});
        // One slot for each workstation, filled by index, so the two runs share no result.
        Esito got[2];
        // Both raise the counter once the number is decided.
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM numeri WHERE codutente = 1 AND tipo = 'IV' AND anno = 2026 "
                                       "FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           RichiestaPdt r;
                                           r.h = {1, 3};
                                           r.codlis = u"02"_s;
                                           r.data = QDate(2026, 11, 30);
                                           r.anno = 2026;
                                           r.numero = 30;
                                           got[which] = importaPdt(own, path(u"dati.txt"_s), r);
                                       });
        // Neither side may end in an exception: the loser has to get an ordinary refusal it can
        // show to the user.
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
        const Esito& refused = got[0].refusal ? got[0] : got[1];
        // Either message will do, because the loser may learn that the number is gone at different
        // points of its import.
        QVERIFY2(refused.refusal->message == kPresoAltrove || refused.refusal->message == Purchasing::Inventari::kNumeroInUso,
                 qPrintable(refused.refusal->message));
        QCOMPARE(value(u"SELECT COUNT(*) FROM invte"_s).toInt(), 1);
        // The two lines belong to the one inventory that was stored; four would mean the loser's
        // lines had been written as well.
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo"_s).toInt(), 2);
        QCOMPARE(counter(), 30);
    }

    // The handheld's count imported as inventory 30 while an inventory
    // editor opened at "Nuovo" stores its own 30 at the same moment: one
    // document is stored, the other side is told the number is taken, in
    // Italian; the import never joins the editor's inventory.
    void pdtAndEditorOnOneNumberAtOnce()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        write(u"dati.txt"_s, {pdt(u"9788804000001"_s, u"1"_s), pdt(u"9788804000001"_s, u"2"_s)});
        Esito importato;
        Purchasing::Inventari::EsitoRiga salvato;
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM numeri WHERE codutente = 1 AND tipo = 'IV' AND anno = 2026 "
                                       "FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           // Side 0 runs the import and side 1 the editor, each on
                                           // its own database connection.
                                           if (which == 0) {
                                               RichiestaPdt r;
                                               r.h = {1, 3};
                                               r.codlis = u"02"_s;
                                               r.data = QDate(2026, 11, 30);
                                               r.anno = 2026;
                                               r.numero = 30;
                                               importato = importaPdt(own, path(u"dati.txt"_s), r);
                                               return;
                                           }
                                           Purchasing::Inventari::Documento d{1, 2026, 30, kTipo, u"IV"_s};
                                           // Marks the document as a new one, so the editor's save
                                           // competes for number 30 instead of adding a line to an
                                           // inventory already there.
                                           d.nuovo = true;
                                           Purchasing::Inventari::RigaBox riga;
                                           riga.codarw = u"9788804000001"_s;
                                           riga.quanw = u"7"_s;
                                           salvato = Purchasing::Inventari::carica(
                                               own, d, Purchasing::Inventari::Intestazione{u"30"_s, u"30/11/2026"_s, 0},
                                               riga, QDate(2026, 11, 30));
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(!importato.refusal) + int(!salvato.refusal), 1);
        const std::optional<Refusal>& rifiuto = importato.refusal ? importato.refusal : salvato.refusal;
        QCOMPARE(rifiuto->message, Purchasing::Inventari::kNumeroInUso);
        QCOMPARE(value(u"SELECT COUNT(*) FROM invte"_s).toInt(), 1);
        // The line count shows whose document was stored: one line from the editor or two from the
        // import. Three would mean the two had been merged.
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo"_s).toInt(), importato.refusal ? 1 : 2);
    }

    void pdtRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("number used") << 0 << Purchasing::Inventari::kNumeroInUso;
        QTest::newRow("no counter") << 1 << u"IV"_s;
        QTest::newRow("no INVENTARIO type") << 2 << Purchasing::Inventari::kMancaTipo;
        QTest::newRow("missing file") << 3 << u"dati.txt non presente"_s;
        QTest::newRow("nothing counted") << 4 << u"non contiene quantità"_s;
        QTest::newRow("malformed") << 5 << u"riga 1: quantità non valido"_s;
    }
    void pdtRefusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        // Kind 3 writes no file. Kind 4 counts zero copies, and kind 5 has the letter O in "1O".
        if (kind != 3)
            write(u"dati.txt"_s, {pdt(u"9788804000001"_s, kind == 4 ? u"0"_s : kind == 5 ? u"1O"_s : u"1"_s)});
        // The occupying document is of another type, VARINVE: inventory numbers are shared between
        // types, so 11 is still refused.
        if (kind == 0)
            run(db(), u"INSERT INTO invte (codutente, anno, numero, tipodoc) VALUES (1, 2026, 11, 'VARINVE')"_s);
        if (kind == 1) run(db(), u"DELETE FROM numeri WHERE codutente = 1"_s);
        if (kind == 2) {
            run(db(), u"UPDATE invte SET tipodoc = NULL"_s);
            run(db(), u"DELETE FROM tipodoc WHERE coddoc = 'INVENTARIO'"_s);
            // The missing type is already reported when the import is prepared, before a file is
            // chosen. pdtRun() below checks that the import itself refuses too.
            QVERIFY(preparaPdt(db(), 1, 2026).refusal);
        }
        const qint64 before = written();
        const Esito e = pdtRun();
        QVERIFY(e.refusal);
        QVERIFY2(e.refusal->message.contains(message), qPrintable(e.refusal->message));
        QCOMPARE(e.fileMancante, kind == 3);
        QCOMPARE(written(), before);
        QCOMPARE(counter(), kind == 1 ? 0 : 10);
    }

    // The demo codes its titles by their whole EAN: every terminal import
    // finds them.
    void demoTitleInEveryImport()
    {
        if (inst_->engine() != Engine::Sqlite) QSKIP("the demo installation is on SQLite");
        QTemporaryDir dir;
        const Paths paths(dir.path());
        App::createDemo(paths, u"demo"_s, 2026);
        auto demo = Database::open(Shell::Installation::defaultCompanyDatabase(paths, 1));
        const QString file = dir.filePath(u"eacq.dat"_s);
        // Truncates the file so that each import sees a single record. The PDT3100 import leaves
        // its file behind, and the METEOR one deletes it, in which case it is created anew.
        const auto put = [&](const QString& line) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(line.toLatin1() + "\r\n");
        };
        const auto found = [&](const QString& sql) {
            Query q = run(*demo, sql);
            QVERIFY(q.next());
            QCOMPARE(q.text(u"articoli"_s).trimmed(), u"9788804668237"_s);
            QCOMPARE(q.text(u"descrizione"_s).trimmed(), u"I PROMESSI SPOSI"_s);
        };

        put(meteor(u"9788804668237"_s, u"2"_s));
        const Esito m = importaMeteor(*demo, clock_, file, {1, 0});
        QVERIFY2(!m.refusal, qPrintable(m.refusal ? m.refusal->message : QString()));
        found(u"SELECT articoli, descrizione FROM invmo WHERE bannoc = 2026 AND bnumer = %1"_s.arg(m.numero));

        put(pdt(u"9788804668237"_s, u"2"_s));
        RichiestaPdt r;
        r.h = {1, 0};
        r.data = kOggi;
        r.anno = 2026;
        // Uses the proposed number as a user accepting it would, because the METEOR import just
        // before has already taken one in the same year.
        r.numero = preparaPdt(*demo, 1, 2026).proposta;
        const Esito p = importaPdt(*demo, file, r);
        QVERIFY2(!p.refusal, qPrintable(p.refusal ? p.refusal->message : QString()));
        found(u"SELECT articoli, descrizione FROM invmo WHERE bannoc = 2026 AND bnumer = %1"_s.arg(p.numero));

        put(meteor(u"9788804668237"_s, u"2"_s));
        // Returns read the same record layout as the METEOR inventory but write to resmo, and they
        // give back a list of document numbers; one title needs just the first.
        const Stock::ResiTerminale::Esito resi = Stock::ResiTerminale::importa(*demo, clock_, file, 1);
        QVERIFY2(!resi.refusal, qPrintable(resi.refusal ? resi.refusal->message : QString()));
        found(u"SELECT articoli, descrizione FROM resmo WHERE bannoc = 2026 AND bnumer = %1"_s.arg(resi.numeri.first()));

        // The order record is laid out differently: nine characters come before the code, which
        // starts at column 10, then 30 blanks and a quantity of five characters, 57 in all.
        put(u"00001   2"_s + u"9788804668237"_s + QString(30, u' ') + u"    2"_s);
        const Stock::OrdiniTerminale::Esito ordini = Stock::OrdiniTerminale::creaOrdini(*demo, clock_, file, 1, kOggi);
        QVERIFY2(!ordini.refusal, qPrintable(ordini.refusal ? ordini.refusal->message : QString()));
        found(u"SELECT articoli, descrizione FROM movimenti WHERE codute = 1 AND bannoc = 2026 AND bnumer = %1"_s.arg(
            ordini.numeri.first()));
    }

    void pdtProposal()
    {
        // The proposal is the counter plus one, 10 + 1 = 11. The year 2025 has no counter row, and
        // there numbering starts from 1 instead of being refused.
        QCOMPARE(preparaPdt(db(), 1, 2026).proposta, 11);
        QCOMPARE(preparaPdt(db(), 1, 2025).proposta, 1);
        QCOMPARE(preparaPdt(db(), 1, 2026).serie, u"IV"_s);
    }
};

// Runs the tests with a core application and no GUI, so no display is needed. The .moc include
// below is required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTerminalInventory)
#include "tst_terminalinventory.moc"
