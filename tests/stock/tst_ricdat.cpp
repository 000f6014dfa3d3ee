// The carriers' terminal import on both engines: headers and lines as the
// terminals numbered them, return notes from the counter, every refusal
// leaving the database and the file as they were, and the invoice totals
// recomputed from their lines.

#include "app/schema.h"
#include "app/setup.h"
#include "shell/installation.h"
#include "core/clock.h"
#include "core/messages.h"
#include "db/claim.h"
#include "db/query.h"
#include "stock/handheld/ricdat.h"
#include "faults.h"
#include "ricdatfixture.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Most tests build a file in memory from the fixture's record builders, import it with importBytes
// and then read the tables directly. The tests about the file on disk go through importa instead.
// Each test works on its own copy of the seeded company in inst_, so counters start at 20, 0 and 5
// and the stock at 10 every time.
class TestRicdat : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstallation> inst_;
    // The day is fixed in December 2026, while the records carry dates of March 2012, so a
    // document date taken from the clock would show up at once.
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    // Filters by series alone, which is enough because the fixture gives each series a single row.
    qint64 counter(const QString& serie) { return value(u"SELECT ultnum FROM numeri WHERE tipo = :s"_s, {{u"s"_s, serie}}).toLongLong(); }
    // Adds up headers and lines of notes and invoices, so one number shows whether an import left
    // any row behind. Counters and stock are not in it and are checked on their own.
    qint64 written()
    {
        return value(u"SELECT (SELECT COUNT(*) FROM bolte) + (SELECT COUNT(*) FROM bolmo) + (SELECT COUNT(*) FROM fatte)"
                     " + (SELECT COUNT(*) FROM fatmo)"_s).toLongLong();
    }
    qint64 qgia() { return value(u"SELECT qgia FROM articoli WHERE codart = '12345'"_s).toLongLong(); }
    // Runs the two steps in the order they need: primoPasso reads the bytes, elabora takes its
    // result and writes. Nothing is checked in between, so a refusal is always read from the Esito
    // that elabora returns. The file name serves for the messages, and 1 and 2026 are the user and
    // the year of the documents written.
    Stock::Ricdat::Esito importBytes(const QByteArray& bytes)
    {
        const Stock::Ricdat::PrimoPasso p = Stock::Ricdat::primoPasso(db(), bytes, u"UPLOAD.D"_s);
        return Stock::Ricdat::elabora(db(), clock_, p, u"UPLOAD.D"_s, 1, 2026);
    }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"vettori"_s, [](Database& d) { fillCarrierData(d); }));
        // The reason is known only once the installation has been constructed, so the check
        // follows it.
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    // Drops the copy after each test, so nothing written by one is seen by the next.
    void cleanup() { inst_.reset(); }

    void headersAndLines()
    {
        // Seven lines in all, and the count matters: the line records are numbered after it. Kinds
        // B and V both become notes in series B2, kind F an invoice in F2. The last record has an
        // unknown type; it yields no document but still counts as a line.
        const QByteArray bytes = file({
            tf(5, 15, u"050312"_s, u"B"_s, 2),
            tf(5, 25, u"050312"_s, u"V"_s, 2),
            tf(5, 7, u"050312"_s, u"F"_s, 2),
            rf(5, 15, u"B"_s, u"12345"_s, u"R"_s, 2, 50, 0, 0, 0, 12500, 10000),
            rf(5, 15, u"B"_s, u"12345"_s, u"V"_s, 1, 0, 1000, 500, 0, 12500, 100000),
            rf(5, 7, u"F"_s, u"99999"_s, u"O"_s, 1, 0, 1000, 500, 300, 12500, 100000),
            u"XX ignored"_s,
        });
        const Stock::Ricdat::Esito e = importBytes(bytes);
        QVERIFY(!e.refusal);
        QCOMPARE(e.documenti, 3);
        // 15 under a counter at 20 leaves it; 25 raises it.
        QCOMPARE(counter(u"B2"_s), 25);
        // The invoice counter started at 0, so number 7 raises it.
        QCOMPARE(counter(u"F2"_s), 7);
        Query b = run(db(), u"SELECT * FROM bolte WHERE numero = 15"_s);
        QVERIFY(b.next());
        QCOMPARE(b.integer(u"cliente"_s), 2);   // positions 24-29, not 18-23
        // The date is read as day, month and two-digit year: 050312 is 5 March 2012.
        QCOMPARE(b.date(u"dataor"_s), QDate(2012, 3, 5));
        // The year comes from the argument and not from the document's date, which lies in 2012.
        QCOMPARE(b.integer(u"anno"_s), 2026);
        QCOMPARE(b.text(u"tipodoc"_s).trimmed(), u"DDTTRA"_s);
        QCOMPARE(b.text(u"flagfa"_s), u"B"_s);
        QCOMPARE(b.text(u"causa"_s), u"Vendita"_s);
        // Not in the record: this is the payment code the fixture gives customer 2.
        QCOMPARE(b.integer(u"codpagamento"_s), 3);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte WHERE numero = 25 AND TRIM(tipodoc) = 'DDTTRA'"_s).toInt(), 1);
        Query f = run(db(), u"SELECT * FROM fatte WHERE numero = 7"_s);
        QVERIFY(f.next());
        QCOMPARE(f.text(u"fl1ts"_s), u"F"_s);
        QCOMPARE(f.text(u"trxbloc"_s), u"S"_s);
        // Header amounts are in hundredths and a Currency unit is a ten-thousandth, so 2808 in the
        // file is 28.08, or 280800 units.
        QCOMPARE(f.currency(u"totale"_s), Currency::fromUnits(280800));
        QCOMPARE(f.currency(u"imp01"_s), Currency::fromUnits(270000));
        QCOMPARE(f.currency(u"totiva"_s), Currency::fromUnits(10800));
        QCOMPARE(f.text(u"oraus"_s), u"09:30"_s);

        // Lines numbered on from the file's 7 lines.
        Query l = run(db(), u"SELECT * FROM bolmo ORDER BY bns"_s);
        QVERIFY(l.next());
        // Seven lines in the file, so the first line record gets 8. The numbering runs on across
        // notes and invoices: 8 and 9 here, 10 on the invoice below.
        QCOMPARE(l.integer(u"bns"_s), 8);
        QCOMPARE(l.text(u"bflag1"_s), u"V"_s);
        // Kind R is stored with the flag V and a negative sign: the file's 10000 thousandths
        // become -10, and the quantity turns negative as well.
        QCOMPARE(l.currency(u"totrig"_s), Currency::fromWhole(-10));
        // 12500 thousandths are 12.50, which is 125000 units.
        QCOMPARE(l.currency(u"prezzo"_s), Currency::fromUnits(125000));
        QVERIFY(l.integer(u"quantita"_s) < 0);
        QVERIFY(l.next());
        // Discounts apply one after the other, not as a sum: 100 less 10 % is 90, and 90 less 5 %
        // is 85.50. Taking 15 % at once would give 85.
        QCOMPARE(l.currency(u"totrig"_s), Currency::fromUnits(855000));   // 100 less 10 % less 5 %
        QCOMPARE(l.number(u"scopro"_s), 5.0);                           // a note keeps its second discount
        Query fl = run(db(), u"SELECT * FROM fatmo"_s);
        QVERIFY(fl.next());
        QCOMPARE(fl.integer(u"bns"_s), 10);
        QCOMPARE(fl.text(u"bflag1"_s), u"S"_s);
        QCOMPARE(fl.number(u"scopro"_s), 10.0);                         // an invoice its first
        QCOMPARE(fl.number(u"sconto"_s), 3.0);
        // A title missing from the archive does not refuse the file; its line is stored with this
        // fixed text as description.
        QCOMPARE(fl.text(u"descrizione"_s), Stock::Ricdat::kArticoloNonTrovato);
        QCOMPARE(qgia(), 10);   // headers and lines move no stock
    }

    void returns_data()
    {
        QTest::addColumn<QString>("maga");
        QTest::addColumn<qint64>("stock");
        // Code 1 brings copies in and the codes 77 and 0 take them out: 10 + 3 - 1 - 2 - 4 leaves
        // 6.
        QTest::newRow("type moves stock") << u"SI"_s << qint64(10 + 3 - 1 - 2 - 4);
        QTest::newRow("type moves none") << u"NO"_s << qint64(10);
    }
    void returns()
    {
        QFETCH(QString, maga);
        QFETCH(qint64, stock);
        run(db(), u"UPDATE tipodoc SET maga = :m WHERE coddoc = 'DDTVEN4'"_s, {{u"m"_s, maga}});
        // A new note starts whenever the carrier or the kind of movement no longer fits the one
        // before: the first two records share note 6, carrier 7 gets note 7, and carrier 5 coming
        // back gets note 8 instead of joining note 6.
        const Stock::Ricdat::Esito e = importBytes(file({
            br(5, 3, u"12345"_s, 3, 0, 1),
            br(5, 1, u"12345"_s, 1, 0, 77),
            br(7, 1, u"12345"_s, 2, 0, 77),
            br(5, 1, u"12345"_s, 4, 0, 0),
        }));
        QVERIFY(!e.refusal);
        // Three notes from a counter at 5 take the numbers 6, 7 and 8.
        QCOMPARE(counter(u"B4"_s), 8);
        // The first record of the note decides: it has code 1, and the 77 that follows in the same
        // note does not change the reason.
        QCOMPARE(value(u"SELECT causa FROM bolte WHERE numero = 6"_s).toString(), u"Reso"_s);
        // A return note is made out to the carrier's own account, 90 for carrier 5 and 91 for
        // carrier 7, not to a shop customer.
        QCOMPARE(value(u"SELECT cliente FROM bolte WHERE numero = 6"_s).toInt(), 90);
        QCOMPARE(value(u"SELECT causa FROM bolte WHERE numero = 7"_s).toString(), u"Vendita"_s);
        QCOMPARE(value(u"SELECT cliente FROM bolte WHERE numero = 7"_s).toInt(), 91);
        // Code 0 gives no reason. Both null and an empty text are accepted as that.
        QVERIFY(value(u"SELECT causa FROM bolte WHERE numero = 8"_s).isNull()
                || value(u"SELECT causa FROM bolte WHERE numero = 8"_s).toString().isEmpty());
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bnumer = 6"_s).toInt(), 2);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bnumer = 7"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bnumer = 8"_s).toInt(), 1);
        Query l = run(db(), u"SELECT bns, quantita, totrig FROM bolmo WHERE bnumer = 6 ORDER BY quantita"_s);
        QVERIFY(l.next());
        // Return lines keep the line number found in their record, here 3, unlike the line records
        // of notes and invoices.
        QCOMPARE(l.integer(u"bns"_s), 3);
        QCOMPARE(l.integer(u"quantita"_s), -3);
        // The amount is worked out from the title's cost and not from its price: 3 copies at 8
        // make 24, negative like the quantity.
        QCOMPARE(l.currency(u"totrig"_s), Currency::fromWhole(-24));
        QCOMPARE(qgia(), stock);
    }

    // Two workstations import the same file at the same moment, both having
    // found its numbers free: one writes the return notes and moves the
    // stock, the other is refused and writes nothing.
    void twoWorkstationsImportOnce()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        run(db(), u"UPDATE tipodoc SET maga = 'SI' WHERE coddoc = 'DDTVEN4'"_s);
        const QByteArray bytes = file({
            br(5, 3, u"12345"_s, 3, 0, 1),
            br(5, 1, u"12345"_s, 1, 0, 77),
            br(7, 1, u"12345"_s, 2, 0, 77),
            br(5, 1, u"12345"_s, 4, 0, 0),
        });
        Stock::Ricdat::Esito got[2];
        // The statement locks the row of the title that both imports have to update. Each run gets
        // its own database and does both steps itself, and each writes its own element of got, so
        // the two share no result.
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '12345' FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           const FixedClock clock(kOggi);
                                           const Stock::Ricdat::PrimoPasso p = Stock::Ricdat::primoPasso(own, bytes, u"UPLOAD.D"_s);
                                           got[which] = Stock::Ricdat::elabora(own, clock, p, u"UPLOAD.D"_s, 1, 2026);
                                       });
        // Checked before the outcomes, since a run that ended in an error leaves its Esito
        // untouched, and that must not be taken for an import.
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        // Either run may win, so the test counts the successes and only then picks out the refused
        // one.
        QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
        const Stock::Ricdat::Esito& refused = got[0].refusal ? got[0] : got[1];
        QCOMPARE(refused.refusal->message, kPresoAltrove);
        QCOMPARE(refused.refusal->style, int(Msg::Critical));
        // The counter moved once, from 5 to 8. A second import going through would have left it at
        // 11.
        QCOMPARE(counter(u"B4"_s), 8);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte"_s).toInt(), 3);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo"_s).toInt(), 4);
        QCOMPARE(qgia(), 10 + 3 - 1 - 2 - 4);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // A valid note opens nearly every file below, so the refused record is the second line and
        // a refusal must also hold back a document that was fine by itself.
        const QString ok = tf(5, 30, u"050312"_s, u"B"_s, 2);
        QTest::newRow("unknown carrier") << file({ok, tf(8, 31, u"050312"_s, u"B"_s, 2)})
                                         << Stock::Ricdat::trasportatoreMancante(8);
        QTest::newRow("carrier without account") << file({ok, tf(9, 31, u"050312"_s, u"B"_s, 2)})
                                                 << Stock::Ricdat::clienteTrasportatoreMancante(u"NERI"_s);
        // Number 40 is taken because refusals() inserts a note and an invoice with that number
        // before the import.
        QTest::newRow("note number already in the database") << file({ok, tf(5, 40, u"050312"_s, u"B"_s, 2)})
                                                             << Stock::Ricdat::kBolleDuplicate;
        // Kinds B and V share one series, so the same number under both is a duplicate.
        QTest::newRow("note number twice in the file") << file({ok, tf(5, 30, u"050312"_s, u"V"_s, 2)})
                                                       << Stock::Ricdat::kBolleDuplicate;
        QTest::newRow("invoice number twice in the file")
            << file({ok, tf(5, 3, u"050312"_s, u"F"_s, 2), tf(5, 3, u"050312"_s, u"F"_s, 2)})
            << Stock::Ricdat::kFattureDuplicate;
        // 310212 has the form of a date but would be 31 February.
        QTest::newRow("date not a day") << file({ok, tf(5, 31, u"310212"_s, u"B"_s, 2)})
                                        << u"ATTENZIONE !!! File UPLOAD.D, riga 2: Data documento non valido ..."_s;
        QTest::newRow("number zero") << file({ok, tf(5, 0, u"050312"_s, u"B"_s, 2)})
                                     << u"ATTENZIONE !!! File UPLOAD.D, riga 2: Numero documento non valido ..."_s;
        QTest::newRow("unknown customer") << file({ok, tf(5, 31, u"050312"_s, u"B"_s, 77)})
                                          << u"ATTENZIONE !!! File UPLOAD.D, riga 2: Cliente 77 non inserito in archivio ..."_s;
        // The line belongs to number 31, while the only header in the file is number 30.
        QTest::newRow("line without header")
            << file({ok, rf(5, 31, u"B"_s, u"12345"_s, u"V"_s, 1, 0, 0, 0, 0, 1000, 1000)})
            << u"ATTENZIONE !!! File UPLOAD.D, riga 2: riga del documento 31 senza la sua testata ..."_s;
        // Index 14 falls inside the date of a return record, after 2 characters of type, 3 of
        // carrier, 2 of line number and 5 blanks. The good return before it must not be written
        // either.
        QTest::newRow("malformed last record")
            << file({ok, br(5, 1, u"12345"_s, 1, 0, 1), br(5, 2, u"12345"_s, 1, 0, 1).replace(14, 1, u"x"_s)})
            << u"ATTENZIONE !!! File UPLOAD.D, riga 3: Data documento non valido ..."_s;
        QTest::newRow("empty file") << QByteArray() << Stock::Ricdat::kFileVuoto;
        QTest::newRow("carrier without a note type") << file({ok, tf(11, 31, u"050312"_s, u"B"_s, 2)})
            << u"ATTENZIONE !!! File UPLOAD.D, riga 2: tipo documento vuoto del Trasportatore 11 non valido ..."_s;
        QTest::newRow("carrier's invoice type unknown") << file({ok, tf(11, 31, u"050312"_s, u"F"_s, 2)})
            << u"ATTENZIONE !!! File UPLOAD.D, riga 2: tipo documento NOTIPO del Trasportatore 11 non valido ..."_s;
        QTest::newRow("invoice number already in the database") << file({ok, tf(5, 40, u"050312"_s, u"F"_s, 2)})
                                                                << Stock::Ricdat::kFattureDuplicate;
        // A control character is a damaged file, also in columns no field reads.
        QTest::newRow("control character") << file({ok, tf(5, 31, u"050312"_s, u"B"_s, 2).replace(30, 1, u"\u0081"_s)})
            << u"ATTENZIONE !!! File UPLOAD.D, riga 2, colonna 31: carattere non ammesso (codice 0x81): il file è "
               "danneggiato, nessun dato acquisito ..."_s;
    }

    // A byte-order mark before the first record, a blank line and a closing
    // Ctrl-Z are not data; the blank line still counts among the lines that
    // start the line numbers.
    void editorsAndTransferMarks()
    {
        // Had the mark stayed, the first record would not begin with TF. Had the Ctrl-Z counted as
        // a fourth line, the line record would be numbered 5 instead of 4.
        const QByteArray bytes = "\xef\xbb\xbf"
            + file({tf(5, 15, u"050312"_s, u"B"_s, 2), QString(),
                    rf(5, 15, u"B"_s, u"12345"_s, u"V"_s, 1, 0, 0, 0, 0, 12500, 12500)})
            + "\x1a";
        const Stock::Ricdat::Esito e = importBytes(bytes);
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.documenti, 1);
        // Three lines: the first line record is numbered 4.
        QCOMPARE(value(u"SELECT bns FROM bolmo WHERE bnumer = 15"_s).toInt(), 4);
    }
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // Number 40 is used in both tables, so the duplicate rows for notes and for invoices each
        // find a clash in their own series.
        run(db(), u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, flagfa) VALUES (1, 2026, 40, 'B2', 'B')"_s);
        run(db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc) VALUES (1, 2026, 40, 'F2')"_s);
        const qint64 before = written();
        const Stock::Ricdat::Esito e = importBytes(bytes);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        // Compared with the count taken before the import, as the two rows inserted above are
        // already there.
        QCOMPARE(written(), before);
        QCOMPARE(counter(u"B2"_s), 20);
        QCOMPARE(counter(u"B4"_s), 5);
        QCOMPARE(qgia(), 10);
    }

    void returnCounterMissing()
    {
        // The return type still names series B4, but there is no counter left to number from. The
        // valid note ahead of the return must not be written either.
        run(db(), u"DELETE FROM numeri WHERE tipo = 'B4'"_s);
        const Stock::Ricdat::Esito e = importBytes(file({tf(5, 30, u"050312"_s, u"B"_s, 2), br(5, 1, u"12345"_s, 1, 0, 1)}));
        QVERIFY(e.refusal);
        QVERIFY(e.refusal->message.contains(u"B4"_s));
        QCOMPARE(written(), 0);
    }

    void fileDeletedOnlyAfterACompleteRun()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"UPLOAD.D"_s);
        // Nothing has been written to the path yet, so the first call meets a missing file and
        // reports it as a refusal.
        QCOMPARE(Stock::Ricdat::importa(db(), clock_, path, 1, 2026).refusal->message, Stock::Ricdat::kFileMancante);
        // Opening with WriteOnly alone empties an existing file, so the second call replaces the
        // refused content instead of adding to it.
        auto write = [&](const QByteArray& b) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(b);
        };
        // The same note number twice makes a file that is read but refused, and such a file must
        // stay on disk.
        write(file({tf(5, 30, u"050312"_s, u"B"_s, 2), tf(5, 30, u"050312"_s, u"B"_s, 2)}));
        QVERIFY(Stock::Ricdat::importa(db(), clock_, path, 1, 2026).refusal);
        QVERIFY(QFile::exists(path));
        write(file({tf(5, 30, u"050312"_s, u"B"_s, 2)}));
        QVERIFY(!Stock::Ricdat::importa(db(), clock_, path, 1, 2026).refusal);
        QVERIFY(!QFile::exists(path));
        // One header from the accepted file, and nothing from the two attempts before it.
        QCOMPARE(written(), 1);
    }

    void totals_data()
    {
        QTest::addColumn<bool>("freeCopy");
        QTest::addColumn<qint64>("imp01");
        QTest::addColumn<qint64>("ims01");
        QTest::addColumn<qint64>("impom1");
        QTest::addColumn<qint64>("imsm1");
        QTest::addColumn<qint64>("totale");
        // ten-thousandths
        QTest::newRow("a sale, discount 10") << false << qint64(270000) << qint64(10800) << qint64(0) << qint64(0)
                                             << qint64(280800);
        // The free copy of 10 comes off the taxable amount: 27 - 10 = 17, with 0.68 of tax. Its
        // own tax of 0.40 is still charged, so the total is 17 + 0.68 + 0.40 = 18.08.
        QTest::newRow("with a free copy") << true << qint64(170000) << qint64(6800) << qint64(100000) << qint64(4000)
                                          << qint64(180800);
    }
    void totals()
    {
        QFETCH(bool, freeCopy);
        QFETCH(qint64, imp01);
        QFETCH(qint64, ims01);
        QFETCH(qint64, impom1);
        QFETCH(qint64, imsm1);
        QFETCH(qint64, totale);
        run(db(), u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('X4', 'IVA 4', 4), ('X9', 'IVA 9', 9)"_s);
        // Another invoice of the same day first, with a code of its own: it
        // leaves nothing in the next one's summary.
        for (int n : {1, 2})
            run(db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, dataor, bolli, imsbol) VALUES "
                      "(1, 2026, :n, 'F2', :d, 5, 1)"_s,
                {{u"n"_s, n}, {u"d"_s, QDate(2012, 3, 5)}});
        // Each line with the amount the import stored for it (the file's,
        // less its discounts in turn): the totals take that amount, as every
        // document's figures do.
        auto line = [&](int numero, int bns, const char* iva, const char* tipo, qint64 prezzo, int q, double sconto,
                        const char* totrig) {
            // The amount is passed in ready-made beside price, quantity and discount, so a total
            // worked out from the price again could be told from one that adds the stored amounts.
            run(db(), u"INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, prezzo, quantita, totrig, sconto, iva, "
                      "bflag1) VALUES (1, 2026, :n, 'F2', :b, :p, :q, :tot, :s, :i, :t)"_s,
                {{u"n"_s, numero}, {u"b"_s, bns}, {u"p"_s, QVariant::fromValue(Currency::fromWhole(prezzo))},
                 {u"q"_s, q}, {u"tot"_s, QVariant::fromValue(*Currency::parse(QString::fromLatin1(totrig)))},
                 {u"s"_s, sconto}, {u"i"_s, QString::fromLatin1(iva)}, {u"t"_s, QString::fromLatin1(tipo)}});
        };
        // Code X9 belongs to invoice 1 alone. If the summary were not cleared between invoices, it
        // would turn up in iva01 or iva02 of invoice 2.
        line(1, 1, "X9", "V", 50, 1, 0, "50");
        // 3 x 10,00 less 10 %, the file's first discount of 0 % among them.
        line(2, 1, "X4", "V", 10, 3, 10, "27");
        if (freeCopy) line(2, 2, "X4", "O", 10, 1, 0, "10");
        // The result is the number of invoices recomputed for that day and series, here both.
        QCOMPARE(Stock::Ricdat::caltot(db(), 1, 2026, u"F2"_s, QDate(2012, 3, 5)), 2);
        Query f = run(db(), u"SELECT * FROM fatte WHERE numero = 2"_s);
        QVERIFY(f.next());
        QCOMPARE(f.text(u"iva01"_s), u"X4"_s);
        QVERIFY(f.text(u"iva02"_s).trimmed().isEmpty());
        QCOMPARE(f.currency(u"imp01"_s).units(), imp01);
        QCOMPARE(f.currency(u"ims01"_s).units(), ims01);
        QCOMPARE(f.currency(u"impom1"_s).units(), impom1);
        QCOMPARE(f.currency(u"imsm1"_s).units(), imsm1);
        QCOMPARE(f.currency(u"totimp"_s).units(), imp01);
        QCOMPARE(f.currency(u"totale"_s).units(), totale);
        // The rows were inserted with 5 and 1 in these two fields, so zero shows that the
        // recomputation resets them.
        QCOMPARE(f.currency(u"bolli"_s), Currency());
        QCOMPARE(f.currency(u"imsbol"_s), Currency());
        // One day later there is no invoice, which gives 0 and no error.
        QCOMPARE(Stock::Ricdat::caltot(db(), 1, 2026, u"F2"_s, QDate(2012, 3, 6)), 0);
    }

    void demoFileImports()
    {
        if (inst_->engine() != Engine::Sqlite) QSKIP("the demo installation is on SQLite");
        QTemporaryDir dir;
        const Paths paths(dir.path());
        // Creating the demo also puts the upload file in place, and the test imports exactly that
        // one.
        App::createDemo(paths, u"demo"_s, 2026);
        const QString upload = paths.file(u"kv/UPLOAD.D");
        QVERIFY(QFile::exists(upload));
        // The demo has its own database file, so everything from here on goes through this
        // connection and not through db().
        auto demo = Database::open(Shell::Installation::defaultCompanyDatabase(paths, 1));
        const Stock::Ricdat::Esito e = Stock::Ricdat::importa(*demo, clock_, upload, 1, 2026);
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.documenti, 1);
        QVERIFY(!QFile::exists(upload));
        // TRIM makes the comparison independent of trailing blanks in the stored type.
        QCOMPARE(scalar(*demo, u"SELECT COUNT(*) FROM bolte WHERE numero = 501 AND TRIM(tipodoc) = 'DDTTERM'"_s).toInt(), 1);
        QCOMPARE(scalar(*demo, u"SELECT COUNT(*) FROM bolte WHERE TRIM(tipodoc) = 'DDTVEN4'"_s).toInt(), 1);
    }

    void failureMidwayWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"UPLOAD.D"_s);
        {
            // The inner block closes the file, so its content is on disk before the import opens
            // it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file({tf(5, 30, u"050312"_s, u"B"_s, 2), br(5, 1, u"12345"_s, 1, 0, 1), br(5, 2, u"12345"_s, 1, 0, 1)}));
        }
        // The insert fails on the second return line, with a note header and a first return line
        // ahead of it in the file, so the import is stopped in the middle of its work.
        injectFailure(db(), u"bolmo"_s, u"INSERT"_s, u"NEW.bns = 2"_s);
        // A database error comes out as an exception; the refusal in Esito is for faults found in
        // the file or the archive.
        QVERIFY_THROWS_EXCEPTION(DbError, Stock::Ricdat::importa(db(), clock_, path, 1, 2026));
        removeFailure(db(), u"bolmo"_s);
        // Rows, both counters and the stock are all back at their starting values, so they have to
        // be written in one transaction. The file stays, and the import can be repeated.
        QCOMPARE(written(), 0);
        QCOMPARE(counter(u"B2"_s), 20);
        QCOMPARE(counter(u"B4"_s), 5);
        QCOMPARE(qgia(), 10);
        QVERIFY(QFile::exists(path));
    }

    void returnsShareTheNotesSeries()
    {
        // Return notes numbered after the notes imported before them.
        run(db(), u"UPDATE tipodoc SET numeratore = 'B2' WHERE coddoc = 'DDTVEN4'"_s);
        // Records are numbered in file order: note 25 lifts the counter to 25, the return takes
        // 26, note 30 lifts it to 30 and the last return takes 31.
        const Stock::Ricdat::Esito e = importBytes(file({tf(5, 25, u"050312"_s, u"B"_s, 2), br(5, 1, u"12345"_s, 1, 0, 1),
                                                  tf(5, 30, u"050312"_s, u"B"_s, 2), br(7, 1, u"12345"_s, 1, 0, 1)}));
        QVERIFY(!e.refusal);
        QCOMPARE(value(u"SELECT cliente FROM bolte WHERE numero = 26"_s).toInt(), 90);
        QCOMPARE(value(u"SELECT cliente FROM bolte WHERE numero = 31"_s).toInt(), 91);
        QCOMPARE(counter(u"B2"_s), 31);
        // The counter stands at 31, so the return takes 32, and the header after it brings the
        // same number from the terminal.
        const QByteArray clash = file({br(5, 1, u"12345"_s, 1, 0, 1), tf(5, 32, u"050312"_s, u"B"_s, 2)});
        QCOMPARE(importBytes(clash).refusal->message, Stock::Ricdat::kBolleDuplicate);
    }
};

// No widgets are involved, so the tests run with a plain core application and need no display.
QTEST_GUILESS_MAIN(TestRicdat)
#include "tst_ricdat.moc"
