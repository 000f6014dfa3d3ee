// The delivery notes' logic on both engines: numbering through the counters
// (automatic, typed, taken, missing counter, lagging counter, two series,
// two workstations at once), the totals, the row save with its stock
// movements and checks, deletion of a row and of a note, block/release, the
// payment registration, the list, and the note made from a customer order
// with its transport data.

#include "db/claim.h"
#include "common/stock.h"
#include "ddtfixture.h"
#include "db/transaction.h"
#include "documents/ddtlist.h"
#include "documents/ddtorder.h"
#include "workstations.h"

#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace Documents::Ddt;

namespace {

// The parse result is dereferenced without a test, so pass only text that Currency::parse accepts.
// The literals here use a decimal comma, as in "23,80".
Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// Quantity and price stay text because salvaRiga does the reading, which lets a test hand it a box
// as typed. riga_sel is left at its default, which makes the save add a row; a test that wants to
// rewrite an existing row sets riga_sel to that row's number.
Riga riga(const QString& codice, const QString& q, const QString& prezzo = u"10"_s)
{
    Riga r;
    r.codice = codice;
    r.quantita = q;
    r.prezzo = prezzo;
    r.iva = u"04"_s;
    r.unitam = u"PZ"_s;
    r.stato = u"V"_s;
    return r;
}

// Stands in for one row of a query result, with the column names caltot looks up and the money
// already in units. Totale is passed in, not worked out from the other values, so each case must
// supply a figure that agrees with its own price, quantity and discount.
QVariantMap row(const char* stato, const char* prezzo, const char* prezzop, qint64 qcons, qint64 qfatt, double sconto,
                const char* totale)
{
    return {{u"Stato"_s, QString::fromLatin1(stato)}, {u"Prezzo"_s, eur(prezzo).units()},
            {u"PrezzoP"_s, eur(prezzop).units()},    {u"Q_cons"_s, qcons},
            {u"Q_fatt"_s, qfatt},                   {u"Sconto"_s, sconto},
            {u"Totale"_s, eur(totale).units()}};
}

} // namespace

// Every test starts from the same filled installation: counter B1 at 41, and titles A and B with
// 10 copies each. The expected figures below are worked out from those values, so a change to the
// fixture's data moves many of them at once.
class TestDdt : public QObject {
    Q_OBJECT
private:
    // Held by pointer so that init() can build a new installation and cleanup() can drop it around
    // each test.
    std::unique_ptr<TestInstallation> inst_;
    // A fixed day keeps the dates that the code writes or proposes comparable with kOggi.
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    // Many callers pass a query with no WHERE on the note or row. That works because the test has
    // stored a single matching record at that point; adding a second one to such a test makes the
    // query ambiguous.
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    // Reads the stored counter of company 1 for 2026, whatever year or series the note under test
    // has. Pass the series when a test numbers in another one than B1.
    qint64 counter(const QString& serie = u"B1"_s)
    {
        return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND anno = 2026 AND tipo = :t"_s, {{u"t"_s, serie}})
            .toLongLong();
    }
    // Reads the copies from the database on each call, so it shows what the last operation left
    // there and not a cached figure.
    qint64 qgia(const QString& code) { return value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}}).toLongLong(); }
    TipoBolla ven() { return leggiTipo(db(), u"DDTVEN"_s); }
    // A stored note with the given rows (code, quantity).
    Testata stored(qint32 numero, const QList<std::pair<QString, QString>>& rows = {})
    {
        // Number 0 asks creot to take the next number from the counter; any other value is used as
        // if typed, and raises the counter when it is above it.
        Testata t = testata(numero);
        // QVERIFY leaves by a plain return, which a function returning a Testata cannot do. A
        // set-up that goes wrong therefore aborts the run here, instead of letting the test go on
        // with half a note.
        if (creot(db(), t)) qFatal("header refused");
        for (const auto& [c, q] : rows)
            if (salvaRiga(db(), clock_, t, ven(), riga(c, q)).refusal) qFatal("row refused");
        return t;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the notes, stock or counter left by the one before.
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(App::companySchema(), TestInstallation::Filling::ofData(u"bolle"_s, fillDeliveryNoteData));
        // A skip raised here also skips the test function that would follow, so the tests need no
        // check of their own for an engine that is not available.
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    // Runs after a failed test too, so a QVERIFY that returns early still releases its
    // installation.
    void cleanup() { inst_.reset(); }

    // The steps build on each other: notes 42, 45 and 40 are stored in that order, and the later
    // checks count them and run into their numbers. Moving a step changes the figures expected
    // after it.
    void numbering()
    {
        // "Nuovo" with the counter at 41: the first save numbers the note 42.
        Testata t = testata();
        // A header may be stored without a customer. It is the row save that insists on one, as
        // the "no customer" case of rowChecks shows.
        t.cliente = 0;
        QVERIFY(!creot(db(), t));
        // creot writes the number it took back into the caller's header and clears nuovo, so the
        // same object can then be used to save rows on the stored note.
        QCOMPARE(t.rif.numero, 42);
        QVERIFY(!t.nuovo);
        QCOMPARE(counter(), 42);
        QCOMPARE(value(u"SELECT cliente FROM bolte WHERE numero = 42"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT trxsta FROM bolte WHERE numero = 42"_s).toString().trimmed(), u"S"_s);
        QCOMPARE(value(u"SELECT flagfa FROM bolte WHERE numero = 42"_s).toString(), u"B"_s);
        // Typed above the counter raises it; typed below leaves it.
        Testata typed = testata(45);
        QVERIFY(!creot(db(), typed));
        QCOMPARE(counter(), 45);
        Testata low = testata(40);
        QVERIFY(!creot(db(), low));
        QCOMPARE(counter(), 45);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte"_s).toInt(), 3);
        // A number in use: refused, no header.
        Testata again = testata(40);
        // The check made beforehand and the save must agree: numeroUsato reports the number as
        // taken, and creot still refuses by itself when called regardless.
        QVERIFY(numeroUsato(db(), again.rif));
        const auto r = creot(db(), again);
        QVERIFY(r);
        QCOMPARE(r->message, kNumeroCreato);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte"_s).toInt(), 3);
        // The same number in another series is another note.
        Testata other = testata(40, u"DDTCONDEP"_s, u"B4"_s);
        QVERIFY(!creot(db(), other));
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte WHERE numero = 40"_s).toInt(), 2);
        // A counter lagging behind a stored note: the next free number.
        run(db(), u"UPDATE numeri SET ultnum = 44 WHERE tipo = 'B1'"_s);
        Testata lag = testata();
        QVERIFY(!creot(db(), lag));
        // The counter says 44, so the first candidate is 45, which the typed note above holds; the
        // save moves on to 46 instead of refusing.
        QCOMPARE(lag.rif.numero, 46);
    }

    // Each row spoils one thing in an otherwise good header, so the message shows which check
    // stopped it.
    void refusedHeaders_data()
    {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<qint16>("anno");
        QTest::addColumn<QString>("message");
        QTest::newRow("blocked") << u"C"_s << u"B1"_s << qint16(2026) << kNonModificabile;
        QTest::newRow("invoiced") << u"F"_s << u"B1"_s << qint16(2026) << kNonModificabile;
        // Series B9 has no counter to number from, so the note would be left with number 0, and
        // that is what gets refused.
        QTest::newRow("no counter") << u"B"_s << u"B9"_s << qint16(2026) << kNumeroZero;
        QTest::newRow("year 0") << u"B"_s << u"B1"_s << qint16(0) << kAnnoZero;
    }
    void refusedHeaders()
    {
        QFETCH(QString, stato);
        QFETCH(QString, serie);
        QFETCH(qint16, anno);
        QFETCH(QString, message);
        Testata t = testata(0, u"DDTVEN"_s, serie);
        t.rif.anno = anno;
        t.stato_bolla = stato;
        const auto r = creot(db(), t);
        QVERIFY(r);
        QCOMPARE(r->message, message);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte"_s).toInt(), 0);
        // A refused header must not use up a number: the counter still stands at 41, and the next
        // good note gets 42.
        QCOMPARE(counter(), 41);
    }

    // Two threads each save an unnumbered note at the same moment. If both could read 41 before
    // either wrote, both would try 42; the test wants two different numbers and no error on either
    // side.
    void twoWorkstationsNumberAtOnce()
    {
        const QString address = inst_->address();
        qint32 got[2] = {0, 0};
        QString errors[2];
        // Both threads open their connection first and wait here, so the time spent connecting
        // does not spread the two saves apart.
        std::latch start(2);
        auto workstation = [&](int which) {
            try {
                // Each thread has its own connection, so the two saves meet in the database and
                // share no object of the program.
                std::unique_ptr<Database> own = Database::open(address);
                Testata t = testata();
                start.arrive_and_wait();
                if (const auto r = creot(*own, t)) errors[which] = r->message;
                got[which] = t.rif.numero;
            } catch (const DbError& e) {
                // An exception that leaves a thread's function ends the whole process, so it is
                // turned into text here and checked by the main thread after the joins.
                errors[which] = e.fullText();
            }
        };
        std::thread a(workstation, 0);
        std::thread b(workstation, 1);
        a.join();
        b.join();
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
        // Compared as a set because either thread may come first; the numbers are fixed, who gets
        // which is not.
        QCOMPARE(QSet<qint32>({got[0], got[1]}), QSet<qint32>({42, 43}));
        QCOMPARE(counter(), 43);
    }

    // Covers which price, which quantity and which rows enter the totals. In the second case the
    // quantities to invoice are 3 (from Q_cons, as Q_fatt is 0) and 5, hence 6 delivered against 8
    // invoiced, and 30 + 50 = 80.
    void totals_data()
    {
        QTest::addColumn<QList<QVariantMap>>("rows");
        QTest::addColumn<QString>("expected");   // quantities, gross, discount, net, rows counted
        // The row has both prices: 2 x 8 = 16 shows that PrezzoP wins. The cases with PrezzoP at 0
        // fall back on Prezzo.
        QTest::newRow("PrezzoP before Prezzo") << QList<QVariantMap>{row("V", "10", "8", 2, 0, 0, "16")}
                                               << u"2/2 16,00 0,00 16,00 1"_s;
        // Q_fatt 0 invoices all Q_cons: the row is valued and counted to invoice so.
        QTest::newRow("Q_fatt 0 values Q_cons") << QList<QVariantMap>{row("V", "10", "0", 3, 0, 0, "30"),
                                                                      row("V", "10", "0", 3, 5, 0, "50")}
                                                << u"6/8 80,00 0,00 80,00 2"_s;
        // The S row is left out of the quantities and the row count as well as the money: its 3
        // copies and its 30 appear nowhere, and only 1 x 5 remains.
        QTest::newRow("S rows count for nothing") << QList<QVariantMap>{row("S", "10", "0", 3, 0, 0, "30"),
                                                                        row("V", "5", "0", 1, 0, 0, "5")}
                                                  << u"1/1 5,00 0,00 5,00 1"_s;
        // 3 x 3,335 is exactly 10,005, halfway between two cents. The expected gross is 10,00 and
        // not 10,01, which leaves 1,00 of discount beside the net of 9,00.
        QTest::newRow("10,005 adds 10,00") << QList<QVariantMap>{row("V", "3,335", "0", 3, 0, 10, "9,00")}
                                           << u"3/3 10,00 1,00 9,00 1"_s;
        // An empty list gives zeros throughout, so a note without rows needs no special handling
        // before caltot.
        QTest::newRow("no rows") << QList<QVariantMap>{} << u"0/0 0,00 0,00 0,00 0"_s;
    }
    // Works on plain maps, without the database. All the figures go into one string, so a failure
    // shows the whole set side by side and not just the first one that differs.
    void totals()
    {
        QFETCH(QList<QVariantMap>, rows);
        QFETCH(QString, expected);
        const Totali t = caltot(rows);
        QCOMPARE(u"%1/%2 %3 %4 %5 %6"_s.arg(t.quantita)
                     .arg(t.qfatt)
                     .arg(t.lordo.format(u"#,##0.00"), t.sconto.format(u"#,##0.00"), t.netto.format(u"#,##0.00"))
                     .arg(t.righe),
                 expected);
    }

    // The quantity invoiced takes the place of the quantity delivered when it is not 0, and the
    // discount is a percentage taken off the product.
    void rowTotal_data()
    {
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<qint64>("qcons");
        QTest::addColumn<qint64>("qfatt");
        QTest::addColumn<double>("sconto");
        QTest::addColumn<QString>("totale");
        QTest::newRow("10 x 3") << u"10"_s << qint64(3) << qint64(0) << 0.0 << u"30,00"_s;
        // 2 x 10 = 20, less 10 % = 18. Had the 3 delivered been used, the result would be 27.
        QTest::newRow("Q.Fatt 2, -10%") << u"10"_s << qint64(3) << qint64(2) << 10.0 << u"18,00"_s;
        // Another exact half cent: 0,125 is expected as 0,12, in step with the 10,005 case of the
        // totals. Both guard the same rounding, so a change to it must be judged against both.
        QTest::newRow("0,125 x 1") << u"0,125"_s << qint64(1) << qint64(0) << 0.0 << u"0,12"_s;
    }
    void rowTotal()
    {
        QFETCH(QString, prezzo);
        QFETCH(qint64, qcons);
        QFETCH(qint64, qfatt);
        QFETCH(double, sconto);
        QFETCH(QString, totale);
        QCOMPARE(totaleRiga(*Currency::parse(prezzo), qcons, qfatt, sconto).format(u"#,##0.00"), totale);
    }

    // Follows one row through its life. Each rewrite first gives back what the row had taken and
    // then takes the new quantity, so the stock depends on the row's last state and not on how
    // often it was saved.
    void rowSaveMovesStock()
    {
        // Unnumbered, so it becomes note 42: 5 copies at 10 make the total of 50 read below, and
        // stock A goes from 10 to 5.
        Testata t = stored(0, {{kTitoloA, u"5"_s}});
        QCOMPARE(qgia(kTitoloA), 5);
        QCOMPARE(value(u"SELECT totale FROM bolte WHERE numero = 42"_s).toLongLong(), eur("50").units());
        // Saving the row also records the price as the last one for customer 2 and this title.
        QCOMPARE(value(u"SELECT prezzo FROM ultprezzo WHERE codcli = 2 AND articoli = :c"_s, {{u"c"_s, kTitoloA}})
                     .toLongLong(),
                 eur("10").units());
        Riga r = riga(kTitoloA, u"7"_s);
        // Picks row 1 of the note for rewriting. The 5 copies come back and 7 go out: 5 + 5 - 7 =
        // 3.
        r.riga_sel = 1;
        QVERIFY(!salvaRiga(db(), clock_, t, ven(), r).refusal);
        QCOMPARE(qgia(kTitoloA), 3);
        // The same exchange downwards: 3 + 7 - 3 = 7.
        r.quantita = u"3"_s;
        QVERIFY(!salvaRiga(db(), clock_, t, ven(), r).refusal);
        QCOMPARE(qgia(kTitoloA), 7);
        // Another title on the same row: the old one gets its copies back.
        r.codice = kTitoloB;
        QVERIFY(!salvaRiga(db(), clock_, t, ven(), r).refusal);
        QCOMPARE(qgia(kTitoloA), 10);
        QCOMPARE(qgia(kTitoloB), 7);
        // Title B had given 3 copies to the row when its code changed, so deleting the row brings
        // it from 7 back to 10.
        QVERIFY(!cancellaRiga(db(), clock_, t.rif, u"B"_s, ven(), 1));
        QCOMPARE(qgia(kTitoloB), 10);
        // A note left without rows totals 0.
        QCOMPARE(value(u"SELECT totale FROM bolte WHERE numero = 42"_s).toLongLong(), 0);
        // A selected row gone meanwhile (deleted at another workstation): refused, nothing written.
        Riga gone = riga(kTitoloA, u"1"_s);
        // The note has no row 9. The save must not fall back on adding a new row, or a row deleted
        // elsewhere would come to life again.
        gone.riga_sel = 9;
        QCOMPARE(salvaRiga(db(), clock_, t, ven(), gone).refusal->message, kModificatoAltrove);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo"_s).toInt(), 0);
        QCOMPARE(qgia(kTitoloA), 10);
    }

    // Under this type the 2 copies are counted in qcont while qgia stays at 10. The header is
    // passed to salvaRiga without being stored first, since saving a row on a new note stores its
    // header too.
    void consignmentMovesOnlyQcont()
    {
        Testata t = testata(0, u"DDTCONDEP"_s, u"B4"_s);
        const TipoBolla dep = leggiTipo(db(), u"DDTCONDEP"_s);
        QVERIFY(!salvaRiga(db(), clock_, t, dep, riga(kTitoloA, u"2"_s)).refusal);
        QCOMPARE(qgia(kTitoloA), 10);
        QCOMPARE(value(u"SELECT qcont FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toInt(), 2);
    }

    // One fault per row, with the message and the box the refusal must point to, so the form can
    // put the cursor there.
    void rowChecks_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<qint32>("cliente");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("column");
        QTest::newRow("empty quantity") << u"DDTVEN"_s << u""_s << u"10"_s << 2 << kQuantita << u"quantita"_s;
        QTest::newRow("price not a number") << u"DDTVEN"_s << u"1"_s << u"1x"_s << 2 << kPrezzo << u"prezzo"_s;
        QTest::newRow("no customer") << u"DDTVEN"_s << u"1"_s << u"10"_s << 0 << kCliente << u"cliente"_s;
        // The quantity 2 would pass under DDTVEN; it is the type of note that makes it wrong here.
        QTest::newRow("M refuses positive") << u"DDTRESO"_s << u"2"_s << u"10"_s << 2 << kNegativo << u"quantita"_s;
    }
    void rowChecks()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, quantita);
        QFETCH(QString, prezzo);
        QFETCH(qint32, cliente);
        QFETCH(QString, message);
        QFETCH(QString, column);
        // The series comes from the type itself, so the number is looked for under the right
        // counter when a row names another type than DDTVEN.
        Testata t = testata(0, tipo, leggiTipo(db(), tipo).numeratore);
        t.cliente = cliente;
        const EsitoRiga e = salvaRiga(db(), clock_, t, leggiTipo(db(), tipo), riga(kTitoloA, quantita, prezzo));
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(e.refusal->column, column);
        // A refusal must come before any write: no row stored, and the 10 copies untouched.
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo"_s).toInt(), 0);
        QCOMPARE(qgia(kTitoloA), 10);
    }

    void refusedBoxes_data()
    {
        // One box of an otherwise good row of title A: refused with its
        // message on its box, nothing written. Never read as another number:
        // "1.5" copies is no whole quantity, not 15.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("column");
        QTest::newRow("quantity with a decimal point") << u"quantita"_s << u"1.5"_s << kQuantita << u"quantita"_s;
        // Point and comma in one text leave it open which is the decimal sign, so the price is
        // refused and not guessed at.
        QTest::newRow("price not one number") << u"prezzo"_s << u"12.5,0"_s << kPrezzo << u"prezzo"_s;
        QTest::newRow("discount over 100") << u"sconto"_s << u"150"_s << kSconto << u"sconto"_s;
        QTest::newRow("discount below 0") << u"sconto"_s << u"-5"_s << kSconto << u"sconto"_s;
        // Just above the limit on purpose: if the decimals were dropped before the check, 100
        // would pass.
        QTest::newRow("discount 100,5") << u"sconto"_s << u"100.5"_s << kSconto << u"sconto"_s;
        QTest::newRow("unknown state letter") << u"stato"_s << u"X"_s << kStato << u"stato"_s;
        // V and O are each accepted alone, so this catches a reading that looks at the first
        // letter and ignores the rest.
        QTest::newRow("state, two letters") << u"stato"_s << u"VO"_s << kStato << u"stato"_s;
    }
    void refusedBoxes()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, column);
        Testata t = testata();
        Riga r = riga(kTitoloA, u"2"_s);
        // One box is overwritten and the others keep the good values from riga(), so the refusal
        // can come from that box alone.
        if (field == u"quantita") r.quantita = text;
        if (field == u"prezzo") r.prezzo = text;
        if (field == u"sconto") r.sconto = text;
        if (field == u"stato") r.stato = text;
        const EsitoRiga e = salvaRiga(db(), clock_, t, ven(), r);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(e.refusal->column, column);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo"_s).toInt(), 0);
        QCOMPARE(qgia(kTitoloA), 10);
    }

    void boxesAsTyped_data()
    {
        // A row of title A (stock 10) saved without Enter. Hand counts:
        // 3 x 12,5 = 37,5; 3 x 10 = 30 less 12,5 % (3,75) = 26,25; the state
        // letter upper-cased, "S" left out of the note's total.
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("sconto");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("storedPrice");
        QTest::addColumn<double>("storedDiscount");
        QTest::addColumn<QString>("storedState");
        QTest::addColumn<QString>("rowTotal");
        QTest::addColumn<QString>("noteTotal");
        QTest::newRow("price with a point") << u"3"_s << u"12.50"_s << u"0"_s << u"V"_s << u"12,5"_s << 0.0 << u"V"_s
                                            << u"37,5"_s << u"37,5"_s;
        QTest::newRow("discount with a point") << u"3"_s << u"10"_s << u"12.5"_s << u"V"_s << u"10"_s << 12.5 << u"V"_s
                                               << u"26,25"_s << u"26,25"_s;
        QTest::newRow("empty discount reads 0") << u"3"_s << u"10"_s << QString() << u"V"_s << u"10"_s << 0.0 << u"V"_s
                                                << u"30"_s << u"30"_s;
        QTest::newRow("free copy, lower case") << u"3"_s << u"10"_s << u"0"_s << u"o"_s << u"10"_s << 0.0 << u"O"_s
                                               << u"30"_s << u"30"_s;
        // The row keeps its own total of 30 while the note's total is 0: the state decides what
        // the note adds up, not what the row is worth.
        QTest::newRow("goods discount, lower case") << u"3"_s << u"10"_s << u"0"_s << u"s"_s << u"10"_s << 0.0 << u"S"_s
                                                    << u"30"_s << u"0"_s;
        QTest::newRow("empty state is a sale") << u"3"_s << u"10"_s << u"0"_s << QString() << u"10"_s << 0.0 << u"V"_s
                                               << u"30"_s << u"30"_s;
    }
    void boxesAsTyped()
    {
        QFETCH(QString, quantita);
        QFETCH(QString, prezzo);
        QFETCH(QString, sconto);
        QFETCH(QString, stato);
        QFETCH(QString, storedPrice);
        QFETCH(double, storedDiscount);
        QFETCH(QString, storedState);
        QFETCH(QString, rowTotal);
        QFETCH(QString, noteTotal);
        // The note is new and has no stored header. The row save creates it, which is why bolte
        // can be queried afterwards without a call to creot.
        Testata t = testata();
        Riga r = riga(kTitoloA, quantita, prezzo);
        r.sconto = sconto;
        r.stato = stato;
        QVERIFY(!salvaRiga(db(), clock_, t, ven(), r).refusal);
        // Compared in units, so what is checked is the number that was read and not the way it was
        // typed: "12.50" and "12,5" must store the same value.
        QCOMPARE(value(u"SELECT prezzo FROM bolmo"_s).toLongLong(), eur(qPrintable(storedPrice)).units());
        QCOMPARE(value(u"SELECT sconto FROM bolmo"_s).toDouble(), storedDiscount);
        QCOMPARE(value(u"SELECT bflag1 FROM bolmo"_s).toString(), storedState);
        QCOMPARE(value(u"SELECT totrig FROM bolmo"_s).toLongLong(), eur(qPrintable(rowTotal)).units());
        QCOMPARE(value(u"SELECT totale FROM bolte"_s).toLongLong(), eur(qPrintable(noteTotal)).units());
        // Each data row delivers 3 copies, so 10 - 3 = 7 holds for all states. The S row too moves
        // stock, although it is left out of the note's total.
        QCOMPARE(qgia(kTitoloA), 7);
    }

    // What a row gives back is what it took when last stored, not what its code and quantity
    // suggest. The rows change kind here because a text row may carry a title's code and a
    // quantity without having moved a copy.
    void aRowGivesBackWhatItTook()
    {
        // Title A 10, title B 10. Row 1: 3 of A (A 7); row 2: a text row
        // carrying B's code (B untouched, 10).
        Testata t = stored(0, {{kTitoloA, u"3"_s}});
        Riga text = riga(kTitoloB, u"4"_s, u"0"_s);
        // This makes it a text row. The code and the quantity 4 are still stored with it, which is
        // what the deletion at the end must not be misled by.
        text.tipo_riga = u"NO"_s;
        text.descrizione = u"Omaggio per la scuola"_s;
        QVERIFY(!salvaRiga(db(), clock_, t, ven(), text).refusal);
        QCOMPARE(qgia(kTitoloA), 7);
        QCOMPARE(qgia(kTitoloB), 10);
        // Row 1 turned into a text row gives its 3 back: A 10.
        Riga turned = riga(kTitoloA, u"3"_s, u"0"_s);
        turned.riga_sel = 1;
        turned.tipo_riga = u"NO"_s;
        QVERIFY(!salvaRiga(db(), clock_, t, ven(), turned).refusal);
        QCOMPARE(value(u"SELECT tipmov FROM bolmo WHERE bns = 1"_s).toString(), u"NO"_s);
        QCOMPARE(qgia(kTitoloA), 10);
        // Saved again as a text row: nothing more comes back.
        QVERIFY(!salvaRiga(db(), clock_, t, ven(), turned).refusal);
        QCOMPARE(qgia(kTitoloA), 10);
        // Back to a title row of 2: A 8.
        Riga again = riga(kTitoloA, u"2"_s);
        // riga() does not set tipo_riga, so the default applies and the row counts as a title row
        // again.
        again.riga_sel = 1;
        QVERIFY(!salvaRiga(db(), clock_, t, ven(), again).refusal);
        QCOMPARE(qgia(kTitoloA), 8);
        // "Elimina": the title row gives its 2 back (A 10); the text row with
        // B's code took nothing and gives nothing (B 10, not 14).
        QVERIFY(!elimina(db(), clock_, t.rif, u"B"_s, ven()));
        QCOMPARE(qgia(kTitoloA), 10);
        QCOMPARE(qgia(kTitoloB), 10);
    }

    // The leading blank must be skipped, not refused and not read as 0: 2 x 5 gives the 10 checked
    // here.
    void priceAfterBlankIsRead()
    {
        Testata t = testata();
        QVERIFY(!salvaRiga(db(), clock_, t, ven(), riga(kTitoloA, u"2"_s, u" 5"_s)).refusal);
        QCOMPARE(value(u"SELECT totrig FROM bolmo"_s).toLongLong(), eur("10").units());
    }

    // Deleting the note that holds the counter's current number hands the number back; deleting an
    // earlier one leaves the counter alone, as lowering it would lead the next save into notes
    // still stored.
    void deleteNote()
    {
        stored(41);   // raises nothing: the counter is at 41
        // The second row has no title code, so there is no stock to move or to return for it; it
        // must still be deleted with the note.
        Testata last = stored(0, {{kTitoloA, u"3"_s}, {QString(), u"1"_s}});
        QCOMPARE(last.rif.numero, 42);
        QCOMPARE(qgia(kTitoloA), 7);
        QVERIFY(!elimina(db(), clock_, last.rif, u"B"_s, ven()));
        QCOMPARE(qgia(kTitoloA), 10);
        // 42 was the last number given, so the counter steps back to 41 and the next note takes 42
        // again.
        QCOMPARE(counter(), 41);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo"_s).toInt(), 0);
        // An earlier number leaves the gap.
        Testata next = stored(0);
        stored(0);
        QVERIFY(!elimina(db(), clock_, next.rif, u"B"_s, ven()));
        // The two notes took 42 and 43. With 42 gone the counter stays at 43, since 43 is still in
        // use.
        QCOMPARE(counter(), 43);
    }

    // Three separate reasons stop the deletion of a note: the state passed in, a row marked as
    // invoiced, and the header's fl1ts. Each is set up alone.
    void deleteRefused()
    {
        Testata t = stored(0, {{kTitoloA, u"3"_s}});
        // The state is the one the caller gives, so "C" is refused even though the stored note was
        // not blocked.
        const auto refused = [&](const QString& stato) {
            const auto r = elimina(db(), clock_, t.rif, stato, ven());
            return r && r->message == kNonModificabile;
        };
        QVERIFY(refused(u"C"_s));
        run(db(), u"UPDATE bolmo SET bflag2 = 'F'"_s);
        QVERIFY(refused(u"B"_s));
        // Put back before fl1ts is set, otherwise the next refusal could still come from the row
        // and prove nothing about the header.
        run(db(), u"UPDATE bolmo SET bflag2 = 'B'"_s);
        run(db(), u"UPDATE bolte SET fl1ts = 'T'"_s);
        QVERIFY(refused(u"B"_s));
        // After three refusals the row is still there and its 3 copies are still out: 10 - 3 = 7.
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo"_s).toInt(), 1);
        QCOMPARE(qgia(kTitoloA), 7);
        // "Cancella" is refused only on an invoiced note.
        QCOMPARE(cancellaRiga(db(), clock_, t.rif, u"F"_s, ven(), 1)->message, kDdtNonModificabile);
        // fl1ts is still 'T' at this point: it stops the deletion of the whole note but not that
        // of a single row, and neither does the state "C".
        QVERIFY(!cancellaRiga(db(), clock_, t.rif, u"C"_s, ven(), 1));
    }

    // "B" and "C" swap places, blank and "F" both go to "B", and a letter outside these is left as
    // it is.
    void blockRelease_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("blank") << u" "_s << u"B"_s;
        QTest::newRow("invoiced") << u"F"_s << u"B"_s;
        QTest::newRow("to invoice") << u"B"_s << u"C"_s;
        QTest::newRow("blocked") << u"C"_s << u"B"_s;
        QTest::newRow("other") << u"X"_s << u"X"_s;
    }
    void blockRelease()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        Testata t = stored(0);
        run(db(), u"UPDATE bolte SET flagfa = :f"_s, {{u"f"_s, before}});
        // True means that the note was found, not that its flag changed: the "other" row expects
        // true with X unaltered.
        QVERIFY(bloccaSblocca(db(), t.rif));
        QCOMPARE(value(u"SELECT flagfa FROM bolte"_s).toString(), after);
        // Note 99 is not stored, and the result false is how the caller learns of it.
        QVERIFY(!bloccaSblocca(db(), nota(99)));
    }

    void registration()
    {
        Testata t = stored(0, {{kTitoloA, u"2"_s}});
        // The new code follows the highest one in the whole table, whichever company it belongs
        // to: 17 here, so company 1 gets 18 and not 1.
        insertRow(db(), u"scadenze"_s, {{u"codscadenza"_s, 17}, {u"codutente"_s, 5}});   // another company's
        run(db(), u"UPDATE bolte SET spese = :s"_s, {{u"s"_s, eur("3").units()}});
        const Registrazione r{2, 0, 1, 0};
        QVERIFY(!registra(db(), clock_, t.rif, r));
        QCOMPARE(value(u"SELECT regis FROM bolte"_s).toString(), u"R"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM scadenze WHERE codutente = 1"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT codscadenza FROM scadenze WHERE codutente = 1"_s).toInt(), 18);
        // What the note asks to be paid: 2 x 10,00 + 4 %, and its charge of
        // 3,00; its stored total is the goods' 20,00.
        QCOMPARE(value(u"SELECT totale FROM bolte"_s).toLongLong(), eur("20").units());
        // 20,00 of goods, 0,80 of tax at 4 % and 3,00 of charge make 23,80. Taking the note's
        // stored total instead would register 20,00.
        QCOMPARE(value(u"SELECT importo FROM scadenze WHERE codutente = 1"_s).toLongLong(), eur("23,80").units());
        QCOMPARE(value(u"SELECT timporto FROM scadenze WHERE codutente = 1"_s).toLongLong(), eur("23,80").units());
        // The flag 'R' left by the first call stops the second one, so the same note cannot be
        // asked to pay twice. The count of 2 below is the other company's record and this note's
        // single one.
        const auto again = registra(db(), clock_, t.rif, r);
        QVERIFY(again);
        QCOMPARE(again->message, kGiaRegistrata);
        QCOMPARE(value(u"SELECT COUNT(*) FROM scadenze"_s).toInt(), 2);
    }

    void registrationOfNoFigures()
    {
        // A line of a code not on file: the note's figures cannot be worked
        // out, so no payment of them is registered.
        Testata t = stored(0, {{kTitoloA, u"2"_s}});
        // Changed directly in the table, after a good save, to stand for a code that went missing
        // once the row was stored.
        run(db(), u"UPDATE bolmo SET iva = '99'"_s);
        const auto refused = registra(db(), clock_, t.rif, Registrazione{2, 0, 1, 0});
        QVERIFY(refused);
        // The refusal quotes the code, so the user can tell which line to correct.
        QVERIFY(refused->message.contains(u"\"99\""_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM scadenze"_s).toInt(), 0);
        // The note must remain unregistered, so that it can be registered once the code is put
        // right.
        QCOMPARE(value(u"SELECT regis FROM bolte"_s).toString().trimmed(), QString());
    }

    void twoWorkstationsRegisterAtOnce()
    {
        // Two notes registered at the same moment from two workstations: each
        // due date its own code, 18 and 19 after another company's 17. A third
        // connection holds code 18 uncommitted until both wait, so each has
        // read the highest code before either writes.
        if (db().engine() == Engine::Sqlite) QSKIP("SQLite serialises writers: a PostgreSQL case");
        // Both notes and the record with code 17 are stored before the threads start, so the two
        // calls have nothing to compete for but the next code.
        const Testata a = stored(0, {{kTitoloA, u"2"_s}});
        const Testata b = stored(0, {{kTitoloB, u"1"_s}});
        insertRow(db(), u"scadenze"_s, {{u"codscadenza"_s, 17}, {u"codutente"_s, 5}});
        std::optional<Refusal> got[2];
        // The held insert uses code 18, the very one both calls would pick after reading 17; that
        // makes them wait at the write instead of passing one after the other.
        const auto errors = atOnceHeld(inst_->address(),
                                       u"INSERT INTO scadenze (codscadenza, codutente) VALUES (18, 9)"_s,
                                       [&](Database& own, int which) {
                                           // Each thread builds its own clock and works on the
                                           // connection it is given, so neither touches the test's
                                           // own members for the database or the time. The results
                                           // go to separate elements of the array.
                                           const FixedClock clock(kOggi);
                                           got[which] = registra(own, clock, (which == 0 ? a : b).rif,
                                                                 Registrazione{2, 0, 1, 0});
                                       });
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
        QVERIFY(!got[0] && !got[1]);
        // Looks at company 1 alone, so the row held under company 9 cannot be mistaken for one of
        // the two results.
        QCOMPARE(value(u"SELECT COUNT(*) FROM scadenze WHERE codutente = 1 AND codscadenza IN (18, 19)"_s).toInt(), 2);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte WHERE regis = 'R'"_s).toInt(), 2);
    }

    void list()
    {
        // These become notes 42, 43 and 44 with the flags B, C and F; the flag is written straight
        // to the table because only the filter is under test.
        for (const char* f : {"B", "C", "F"}) {
            Testata t = stored(0);
            run(db(), u"UPDATE bolte SET flagfa = :f WHERE numero = :n"_s, {{u"f"_s, QString::fromLatin1(f)}, {u"n"_s, t.rif.numero}});
        }
        // Note 45, which keeps the "B" given by creot. Its customer name has a quote in it, which
        // the search further down must carry through to the query unharmed.
        Testata apostrophe = testata();
        apostrophe.cliente = 3;
        apostrophe.dsccliente = u"L'ALBERO LIBRERIA"_s;
        QVERIFY(!creot(db(), apostrophe));
        run(db(), u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, flagfa, dsccliente) VALUES "
                  "(1, 2025, 7, 'B1', 'B', 'X')"_s);
        // Company, series and year always apply; the blank mode then lists all four notes of 2026,
        // "B" finds 42 and 45 without the blocked 43, and "F" finds 44.
        Selezione s{1, u"B1"_s, 2026};
        s.modo_elenco = u" "_s;
        QCOMPARE(elenco(db(), s).size(), 4);
        s.modo_elenco = u"B"_s;
        QCOMPARE(elenco(db(), s).size(), 2);
        s.modo_elenco = u"F"_s;
        QCOMPARE(elenco(db(), s).size(), 1);
        s.modo_elenco = u" "_s;
        s.des_cliente = u"L'ALBERO LIBRERIA"_s;
        const QList<RigaElenco> one = elenco(db(), s);
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.first().numero, 45);
        // Emptying the name lifts that filter, so the change of year is the only thing that
        // selects note 7.
        s.des_cliente.clear();
        s.anno = 2025;
        QCOMPARE(elenco(db(), s).size(), 1);
        QCOMPARE(elenco(db(), s).first().numero, 7);
        const TotaliElenco empty = totaliElenco({});
        QCOMPARE(empty.bolle, 0);
        // The highest number of that series and year. A year without notes gives no value rather
        // than 0, so the caller can tell the two apart.
        QCOMPARE(ultimoNumero(db(), 1, u"B1"_s, 2026), std::optional<qint32>(45));
        QCOMPARE(ultimoNumero(db(), 1, u"B1"_s, 2024), std::optional<qint32>());
        QCOMPARE(tipiOfferti(db()).size(), 4);   // the customer orders of the set-up among them
    }

    // --- The note made from a customer order ----------------------------------------
    void orderTotals()
    {
        // The totals come from the stored order lines, so the header needs no amounts of its own.
        insertRow(db(), u"testa"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 5}, {u"cliente"_s, 2}});
        const auto line = [&](int bns, const char* tot, const char* iva, const char* kind) {
            insertRow(db(), u"movimenti"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 5}, {u"bns"_s, bns},
                       {u"totrig"_s, QVariant::fromValue(eur(tot))}, {u"iva"_s, QString::fromLatin1(iva)},
                       {u"bflag1"_s, QString::fromLatin1(kind)}, {u"bflag2"_s, u"O"_s},
                       {u"quantita"_s, QVariant::fromValue(eur("1"))}});
        };
        // 4 % of 100 is 4 and 22 % of 50 is 11, so the tax is 15 on goods of 150. The second line
        // has an empty bflag1 and counts like a sale.
        line(1, "100", "04", "V");
        line(2, "50", "22", "");
        TotaliMerce t = totaliOrdine(db(), 1, 2026, 5);
        QVERIFY(t.errore.isEmpty());
        QCOMPARE(t.imponibile.format(u"#,##0.00"), u"150,00"_s);
        QCOMPARE(t.iva.format(u"#,##0.00"), u"15,00"_s);
        QCOMPARE(t.totale.format(u"#,##0.00"), u"165,00"_s);
        // One line with a code not on file is enough to make the whole result an error; a total
        // that left the line out would look valid and be too low.
        line(3, "5", "ZZ", "V");
        QVERIFY(!totaliOrdine(db(), 1, 2026, 5).errore.isEmpty());
        // The kind of payment picks the type of note to propose for the order.
        QCOMPARE(tipoDaPagamento(u"CD"_s), u"DDTCONDEP"_s);
        QCOMPARE(tipoDaPagamento(u"VE"_s), u"DDTVEN"_s);
    }

    // The counter has the first say on the number and the one in the box is used when there is no
    // counter: 42 although the box says 45, but 7 when the counter's row is gone.
    void orderRun_data()
    {
        QTest::addColumn<bool>("counter");
        QTest::addColumn<qint32>("numbow");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("counter 41, box 45") << true << 45 << 42;
        QTest::newRow("no counter, box 7") << false << 7 << 7;
    }
    void orderRun()
    {
        QFETCH(bool, counter);
        QFETCH(qint32, numbow);
        QFETCH(qint32, expected);
        if (!counter) run(db(), u"DELETE FROM numeri WHERE tipo = 'B1'"_s);
        insertRow(db(), u"testa"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 5}, {u"cliente"_s, 2},
                                    {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"codpagamento"_s, 1}, {u"flagfa"_s, u"L"_s}});
        // Of the 10 copies ordered (colli) 4 are to be delivered now (quantita), and the line
        // total is for those 4: 4 x 12,345 = 49,38.
        insertRow(db(), u"movimenti"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 5}, {u"bns"_s, 1}, {u"articoli"_s, kTitoloA},
                   {u"colli"_s, 10}, {u"quantita"_s, QVariant::fromValue(eur("4"))},
                   {u"prezzo"_s, QVariant::fromValue(eur("12,345"))}, {u"totrig"_s, QVariant::fromValue(eur("49,38"))},
                   {u"iva"_s, u"04"_s}, {u"bflag1"_s, u"V"_s}, {u"bflag2"_s, u"O"_s}, {u"unitam"_s, u"XX"_s}});
        Elabora e;
        e.codutente = 1;
        e.anno = 2026;
        e.ordine = 5;
        e.numbow = numbow;
        e.cod_tipo_doc = u"DDTVEN"_s;
        e.tipo = ven();
        e.trasporto.data_doc = kOggi;
        const EsitoElabora out = elabora(db(), clock_, e);
        QVERIFY(!out.refusal);
        QCOMPARE(out.numero, expected);
        // The note's row carries the 4 delivered as its quantity and 0 in colli, and its unit is
        // PZ although the order line says XX.
        QCOMPARE(value(u"SELECT quantita FROM bolmo WHERE bnumer = :n"_s, {{u"n"_s, expected}}).toInt(), 4);
        QCOMPARE(value(u"SELECT colli FROM bolmo"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT unitam FROM bolmo"_s).toString(), u"PZ"_s);
        QCOMPARE(value(u"SELECT totale FROM bolte"_s).toLongLong(), eur("49,38").units());
        QCOMPARE(value(u"SELECT numord FROM bolte"_s).toInt(), 5);
        QCOMPARE(value(u"SELECT codpagamento FROM bolte"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT colli FROM movimenti WHERE bns = 2 AND bflag2 = 'O'"_s).toInt(), 6);
        // The line left open keeps the price as ordered.
        QCOMPARE(value(u"SELECT prezzo FROM movimenti WHERE bns = 2"_s).toLongLong(), eur("12,345").units());
        QCOMPARE(value(u"SELECT bflag2 FROM movimenti WHERE bns = 1"_s).toString(), u"F"_s);
        QCOMPARE(value(u"SELECT flagfa FROM testa"_s).toString(), u"L"_s);
        QCOMPARE(qgia(kTitoloA), 6);
        // The local bool named counter hides the method, hence this->.
        if (counter) QCOMPARE(this->counter(), 42);
        // Run again on the rest: the order closes.
        run(db(), u"UPDATE movimenti SET quantita = 60000 WHERE bns = 2"_s);
        // Without a counter the box still holds 7, the number the first run used, so either
        // outcome is accepted for that data row; with a counter the second run must succeed.
        QVERIFY(!elabora(db(), clock_, e).refusal || !counter);
        if (counter) QCOMPARE(value(u"SELECT flagfa FROM testa"_s).toString(), u"B"_s);
    }

    // An open line whose code no title has (its title's code changed, or the
    // title deleted): the note would deliver 4 copies and move none. Refused,
    // naming the code; nothing written. A title marked "D" is a title: its
    // copies pass in silence, as the stock routines leave it.
    void orderRunRefusesACodeNoTitleHas()
    {
        storeOrder5();
        run(db(), u"UPDATE movimenti SET articoli = '9788800099999' WHERE bns = 1"_s);
        // A copy of the whole order, header and lines, so that a change to any column shows up and
        // not just the ones a query would name.
        const QStringList before = order5();
        const EsitoElabora out = deliver5();
        QVERIFY(out.refusal);
        QCOMPARE(out.refusal->message, rigaSenzaTitolo(u"9788800099999"_s));
        QCOMPARE(order5(), before);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo"_s).toInt(), 0);
        // The good code is put back first, so that the second run differs from a normal delivery
        // in the title's mark alone.
        run(db(), u"UPDATE movimenti SET articoli = :a WHERE bns = 1"_s, {{u"a"_s, kTitoloA}});
        run(db(), u"UPDATE articoli SET tipges = 'D' WHERE codart = :a"_s, {{u"a"_s, kTitoloA}});
        const int stock = qgia(kTitoloA);
        QVERIFY(!deliver5().refusal);
        QCOMPARE(qgia(kTitoloA), stock);
    }

    // Order 5 of customer 2: line 1 of 10 copies, 4 to deliver; line 2, all
    // 2 of it; line 3 delivered before.
    void storeOrder5()
    {
        insertRow(db(), u"testa"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 5}, {u"cliente"_s, 2},
                                    {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"codpagamento"_s, 1}, {u"flagfa"_s, u"L"_s}});
        for (const auto& [bns, colli, consegna, stato] :
             {std::tuple{1, 10, "4", "O"}, std::tuple{2, 2, "2", "O"}, std::tuple{3, 1, "1", "F"}})
            insertRow(db(), u"movimenti"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 5}, {u"bns"_s, bns}, {u"articoli"_s, kTitoloA},
                       {u"colli"_s, colli}, {u"quantita"_s, QVariant::fromValue(eur(consegna))},
                       {u"prezzo"_s, QVariant::fromValue(eur("12"))}, {u"iva"_s, u"04"_s}, {u"bflag1"_s, u"V"_s},
                       {u"bflag2"_s, QString::fromLatin1(stato)}, {u"tipmov"_s, u"AR"_s}});
    }
    // The order as stored, header and lines, as text.
    QStringList order5()
    {
        QStringList out;
        for (const QString& sql : {u"SELECT * FROM testa"_s, u"SELECT * FROM movimenti ORDER BY bns"_s})
            for (Query q = run(db(), sql); q.next();) {
                // A QVariantMap is walked in key order, and the lines are read by bns, so the same
                // stored data always gives the same text and two snapshots can be compared
                // directly.
                QStringList cells;
                const QVariantMap row = q.row();
                for (auto it = row.begin(); it != row.end(); ++it) cells << it.key() + u'=' + it.value().toString();
                out << cells.join(u' ');
            }
        return out;
    }
    // numbow is left at its default, so the number comes from the counter. Each call is a full run
    // that writes a note when it is not refused.
    EsitoElabora deliver5()
    {
        Elabora e;
        e.codutente = 1;
        e.anno = 2026;
        e.ordine = 5;
        e.cod_tipo_doc = u"DDTVEN"_s;
        e.tipo = ven();
        e.trasporto.data_doc = kOggi;
        return elabora(db(), clock_, e);
    }

    // A note of the order run deleted, made again, deleted again: each
    // deletion gives the order its lines back as they stood (the remainder
    // the run left gone) and the copies back to stock; the note made again
    // takes the same lines. A row deleted alone gives its order line back.
    void orderNoteDeletedTwiceInARow()
    {
        storeOrder5();
        // One text per note row: its number, its quantity, and the order line that holds its
        // remainder, 0 when nothing was left over.
        const auto noteLines = [&] {
            QStringList out;
            for (Query q = run(db(), u"SELECT bns, quantita, bnsres FROM bolmo ORDER BY bns"_s); q.next();)
                out << u"%1 %2 %3"_s.arg(q.integer(u"bns"_s)).arg(q.integer(u"quantita"_s)).arg(q.integer(u"bnsres"_s));
            return out;
        };
        const QStringList before = order5();
        for (int round = 1; round <= 2; ++round) {
            const EsitoElabora out = deliver5();
            QVERIFY(!out.refusal);
            QCOMPARE(out.numero, 42);
            QCOMPARE(qgia(kTitoloA), 4);
            // The order's line 1 left its rest as line 4.
            QCOMPARE(noteLines(), (QStringList{u"1 4 4"_s, u"2 2 0"_s}));
            QCOMPARE(value(u"SELECT flagfa FROM testa"_s).toString(), u"L"_s);
            QVERIFY(!elimina(db(), clock_, nota(42), u"B"_s, ven()));
            QCOMPARE(order5(), before);
            QCOMPARE(qgia(kTitoloA), 10);
            // The deleted note was the last one numbered, so its number is free again, which is
            // why the second round expects 42 too.
            QCOMPARE(counter(), 41);
        }
        // The whole order delivered ("B"), then its second row deleted from the note.
        run(db(), u"UPDATE movimenti SET quantita = :q WHERE bns = 1"_s, {{u"q"_s, QVariant::fromValue(eur("10"))}});
        QVERIFY(!deliver5().refusal);
        QCOMPARE(value(u"SELECT flagfa FROM testa"_s).toString(), u"B"_s);
        QVERIFY(!cancellaRiga(db(), clock_, nota(42), u"B"_s, ven(), 2));
        // The run took 10 + 2 = 12 copies out of 10, leaving -2; the deleted row returns its 2,
        // which makes 0.
        QCOMPARE(qgia(kTitoloA), 10 - 10);
        QCOMPARE(value(u"SELECT bflag2 FROM movimenti WHERE bns = 2"_s).toString(), u"O"_s);
        QCOMPARE(value(u"SELECT bflag2 FROM movimenti WHERE bns = 1"_s).toString(), u"F"_s);
        // One line open again is enough to bring the order back from "B" to "L", or it could not
        // be delivered again.
        QCOMPARE(value(u"SELECT flagfa FROM testa"_s).toString(), u"L"_s);
    }

    // The note of the order run deleted at two workstations, the order held
    // until both wait: one deletes it and gives the order its lines back,
    // the other finds nothing; the copies come back once.
    void orderNoteDeletedAtTwoWorkstations()
    {
        if (db().engine() == Engine::Sqlite) QSKIP("SQLite serialises writers: a PostgreSQL case");
        storeOrder5();
        const QStringList before = order5();
        QVERIFY(!deliver5().refusal);
        // Read before the threads start, because ven() goes through the test's own connection,
        // which the two threads must not share.
        const TipoBolla tipo = ven();
        std::optional<Refusal> got[2];
        // Both deletions need the order's header, so locking it holds each of them in the middle
        // of its work and lets go of both together.
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM testa FOR UPDATE"_s, [&](Database& own, int which) {
            const FixedClock clock(kOggi);
            got[which] = elimina(own, clock, nota(42), u"B"_s, tipo);
        });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        // A note already gone is no refusal: the second workstation wanted it deleted, and it is.
        QVERIFY(!got[0] && !got[1]);
        QCOMPARE(order5(), before);
        // The note had taken 6 copies. If both deletions returned them the stock would be 16.
        QCOMPARE(qgia(kTitoloA), 10);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte"_s).toInt(), 0);
    }

    void orderRunRefusedOrFailedWritesNothing()
    {
        insertRow(db(), u"testa"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 5}, {u"cliente"_s, 2}});
        insertRow(db(), u"movimenti"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 5}, {u"bns"_s, 1}, {u"articoli"_s, kTitoloA},
                   {u"colli"_s, 3}, {u"quantita"_s, QVariant::fromValue(eur("3"))}, {u"bflag2"_s, u"O"_s}});
        Elabora e;
        e.codutente = 1;
        e.anno = 2026;
        e.ordine = 5;
        e.cod_tipo_doc = u"DDTVEN"_s;
        e.tipo = ven();
        // The number the counter gives is in use.
        stored(42);
        // Storing note 42 raised the counter, so it is set back to make 42 the next number
        // offered. The order run refuses here, whereas a header saved by hand moves on to the next
        // free number.
        run(db(), u"UPDATE numeri SET ultnum = 41"_s);
        QCOMPARE(elabora(db(), clock_, e).refusal->message, kDocumentoEsiste);
        QCOMPARE(counter(), 41);
        // A row that cannot be written (its key taken) undoes everything.
        run(db(), u"DELETE FROM bolte"_s);
        // The header is gone but a row with the key of the future note's first row is in place.
        // The run thus passes its checks and fails in the middle, when it writes that row.
        insertRow(db(), u"bolmo"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 42}, {u"codtipdoc"_s, u"B1"_s},
                                     {u"bns"_s, 1}});
        QVERIFY_THROWS_EXCEPTION(DbError, elabora(db(), clock_, e));
        // Number, header, order line, stock and last price are all as before the run, so they must
        // belong to one transaction; taking any of these writes out of it would break one of the
        // checks below.
        QCOMPARE(counter(), 41);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT bflag2 FROM movimenti"_s).toString(), u"O"_s);
        QCOMPARE(qgia(kTitoloA), 10);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ultprezzo"_s).toInt(), 0);
    }

    // --- Transport data -----------------------------------------------------------------
    void transportOfBareNote()
    {
        Testata t = stored(0);
        const TipoBolla tipo = ven();
        // The cause and delivery terms of the note's type are handed over as proposals, and they
        // fill the boxes because the note has nothing stored for them yet.
        const SchedaTrasporto s = caricaTrasporto(db(), clock_, t.rif, Proposte{tipo.causale, tipo.porto});
        QVERIFY(s.trovata);
        QCOMPARE(s.data_uscita, kOggi);
        QCOMPARE(s.ora, QTime(12, 0));
        QCOMPARE(s.aspetto, u"Cartoni"_s);
        QCOMPARE(s.acura, u"Mittente"_s);
        QCOMPARE(s.causa, u"Vendita"_s);
        QCOMPARE(s.porto, u"Porto Assegnato"_s);
        QCOMPARE(s.colli, 0);
        QCOMPARE(s.spese.format(u"###,##0.00"), u"0,00"_s);

        // Filled by position, so the texts must follow the order of the struct's members; a new
        // member in the middle would shift them.
        TestiTrasporto in{u"15/06/2026"_s, u""_s, u"9:30"_s, u"2"_s, u"1,5"_s, u"10"_s, u"nota"_s,
                          u"123456789012345678901234567890"_s, u"ABCDE"_s, u"Vettore"_s};
        Trasporto tr;
        QVERIFY(!leggiTrasporto(in, tr));
        // Texts are fitted to 25 characters: the 30 digits are cut, and the 5 letters of porto are
        // filled up with 20 blanks.
        QCOMPARE(tr.aspetto, u"1234567890123456789012345"_s);
        QCOMPARE(tr.porto, u"ABCDE"_s + QString(20, u' '));
        // A chosen cause gives its flag; an invoiced note stays invoiced.
        QVERIFY(salvaTrasporto(db(), t.rif, tr, u"Reso"_s, u"C"_s));
        QCOMPARE(value(u"SELECT flagfa FROM bolte"_s).toString(), u"C"_s);
        QCOMPARE(value(u"SELECT colli FROM bolte"_s).toInt(), 2);
        QCOMPARE(gestioneDi(db(), u"Reso"_s), u"C"_s);
        run(db(), u"UPDATE bolte SET flagfa = 'F'"_s);
        QVERIFY(salvaTrasporto(db(), t.rif, tr, u"Vendita"_s, u"B"_s));
        QCOMPARE(value(u"SELECT flagfa FROM bolte"_s).toString(), u"F"_s);
        // As with bloccaSblocca, false tells the caller that there is no such note to save to.
        QVERIFY(!salvaTrasporto(db(), nota(99), tr, u"Vendita"_s, u"B"_s));
    }

    void transportChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Well formed but not in the calendar. The next row has valid figures without separators
        // and is refused with the same message.
        QTest::newRow("31/02/2024") << u"data"_s << u"31/02/2024"_s << kDataErrata;
        QTest::newRow("15062024") << u"data"_s << u"15062024"_s << kDataErrata;
        // Packages must be a whole number, unlike the weight, for which "1,5" is accepted in the
        // test above.
        QTest::newRow("packages") << u"colli"_s << u"2,5"_s << kColliErrati;
        QTest::newRow("weight") << u"peso"_s << u"kg"_s << kPesoErrato;
        QTest::newRow("charge") << u"spese"_s << u"dieci"_s << kSpeseErrate;
        QTest::newRow("time") << u"ora"_s << u"25:99"_s << kOraErrata;
    }
    void transportChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The other boxes stay empty, and an empty box must not be refused: otherwise its message
        // would arrive in place of the expected one.
        TestiTrasporto in;
        if (field == u"data") in.data_doc = text;
        if (field == u"colli") in.colli = text;
        if (field == u"peso") in.peso = text;
        if (field == u"spese") in.spese = text;
        if (field == u"ora") in.ora = text;
        Trasporto tr;
        const auto r = leggiTrasporto(in, tr);
        QVERIFY(r);
        QCOMPARE(r->message, message);
        // Holds for every row and not just the dates: none of these texts may be taken for a date.
        QCOMPARE(leggiData(text).has_value(), false);
    }

    // Whatever does not give a usable count, be it 0, nothing or letters, falls back to 1 copy, so
    // a print request still prints.
    void copies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("0") << u"0"_s << 1;
        QTest::newRow("empty") << u""_s << 1;
        QTest::newRow("abc") << u"abc"_s << 1;
        QTest::newRow("3") << u"3"_s << 3;
    }
    void copies()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(copie(text), expected);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDdt)
#include "tst_ddt.moc"
