// The journal's rows: registration numbering, the save of an entry line with
// the settlement of the customer's instalment it pays, the deletions that
// take settlements back, and the journal list's selection and bulk deletion.

#include "accounting/journal.h"
#include "db/claim.h"
#include "documents/scadenze.h"
#include "ledgerfixture.h"
#include "workstations.h"

#include <QThread>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace Accounting::Journal;

namespace {

const QDate kDay(2026, 3, 20);

// An entry line as typed: debit 40/10/1 and credit 12/30/1 unless changed.
struct Typed {
    QVariantMap m{{u"nriga"_s, u"1"_s},         {u"importo"_s, u"100,00"_s}, {u"causale"_s, u"1"_s},
                  {u"gruppod"_s, u"40"_s},      {u"contod"_s, u"10"_s},      {u"sottocod"_s, u"1"_s},
                  {u"descrizioned"_s, u"FORNITORE"_s}, {u"gruppoa"_s, u"12"_s}, {u"contoa"_s, u"30"_s},
                  {u"sottocoa"_s, u"1"_s},      {u"descrizionea"_s, u"CASSA"_s}};
    Typed& set(const QString& k, const QString& v)
    {
        m.insert(k, v);
        return *this;
    }
    Typed& noDebit() { return set(u"gruppod"_s, {}).set(u"contod"_s, {}).set(u"sottocod"_s, {}).set(u"descrizioned"_s, {}); }
    Typed& noCredit() { return set(u"gruppoa"_s, {}).set(u"contoa"_s, {}).set(u"sottocoa"_s, {}).set(u"descrizionea"_s, {}); }
    // A credit on customer 7's sub-account, paying document "F/12" of 2026.
    Typed& payment(const QString& amount)
    {
        return set(u"importo"_s, amount).set(u"sottocoa"_s, u"7"_s).set(u"gruppoa"_s, u"12"_s).set(u"contoa"_s, u"10"_s)
            .set(u"numpa"_s, u"F/12"_s).set(u"annopa"_s, u"2026"_s);
    }
};

} // namespace

class TestJournal : public QObject, LedgerFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { stop(); }
    void numbering();
    void numberTakenAtTheSave();
    void rowsOfASave();
    void saveRefusals_data();
    void saveRefusals();
    void settlement_data();
    void settlement();
    void handedInstalment();
    void resavingSettlesOnce();
    void deletionsTakeBack();
    void failedDeletionLeavesEverything_data();
    void failedDeletionLeavesEverything();
    void twoWorkstationsDeleteOnce_data();
    void twoWorkstationsDeleteOnce();
    void collectionQuestions_data();
    void collectionQuestions();
    void takingBackFollowsWhatIsOwed();
    void twoWorkstationsCollectOneInstalment();
    void twoWorkstationsSaveAndDeleteARow();
    void twoWorkstationsAddTheSameRow();
    void windowOnAReplacedRegistration_data();
    void windowOnAReplacedRegistration();
    void windowOnAReplacedRow_data();
    void windowOnAReplacedRow();
    void replacedInstalment_data();
    void replacedInstalment();
    void selection();

private:
    Saved save(Registration& reg, const Typed& t, bool isNew = false, const HandedInstalment& handed = {})
    {
        Saved saved;
        std::optional<Refusal> r;
        try {
            r = cpnota(db(), reg, isNew, Entry{t.m, u"F"_s, handed}, kDay, &saved);
        } catch (const DbError& e) {
            qWarning() << e.fullText();
            throw;
        }
        if (r) qWarning() << r->column << r->message;
        return saved;
    }
    // A row the entry window lists, chosen and saved again: known by the identity the list read.
    Saved resave(Registration& reg, const Typed& t)
    {
        const qint16 nriga = qint16(t.m.value(u"nriga"_s).toInt());
        const RowsQuery listed = registrationRows(reg);
        Query q = run(db(), listed.sql, listed.values);
        qint64 id = 0;
        while (q.next())
            if (q.integer(u"nriga"_s) == nriga) id = q.integer(u"id"_s);
        Entry e{t.m, u"F"_s, {}};
        e.chosen = true;
        e.row = id;
        Saved saved;
        if (const std::optional<Refusal> r = cpnota(db(), reg, false, e, kDay, &saved)) qWarning() << r->column << r->message;
        return saved;
    }
    Registration reg(int number, QDate date = kDay) { return Registration{1, date, number}; }
    // The identity of row `nriga` as the entry window's list reads it (0: not listed).
    qint64 listedRow(Database& on, const Registration& r, int nriga)
    {
        const RowsQuery listed = registrationRows(r);
        Query q = run(on, listed.sql, listed.values);
        while (q.next())
            if (q.integer(u"nriga"_s) == nriga) return q.integer(u"id"_s);
        return 0;
    }
    // Every column of the rows of a registration, as text.
    QString stored(const Registration& r)
    {
        QStringList out;
        Query q = run(db(), u"SELECT * FROM pnota WHERE codutente = 1 AND datare = :d AND codpnota = :n ORDER BY nriga"_s,
                      {{u"d"_s, r.date}, {u"n"_s, r.number}});
        while (q.next()) {
            QStringList cells;
            const QVariantMap row = q.row();
            for (auto it = row.cbegin(); it != row.cend(); ++it) cells.append(it.key() + u'=' + it.value().toString());
            out.append(cells.join(u' '));
        }
        return out.join(u'\n');
    }
    // Waits (at most ten seconds) until `n` connections of the database wait on a lock.
    static void waitForLockWaiters(Database& on, int n)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until
               && scalar(on, u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                             "AND wait_event_type = 'Lock'"_s)
                          .toLongLong()
                      < n)
            QThread::msleep(20);
    }
    // The save's refusal or question, when there is one.
    static std::optional<Refusal> attempt(Database& on, Registration& reg, const Typed& t, bool isNew,
                                          const HandedInstalment& handed = {}, const QStringList& confirmed = {},
                                          bool chosen = false)
    {
        Entry e{t.m, u"E"_s, handed};
        e.confirmed = confirmed;
        e.chosen = chosen;
        return cpnota(on, reg, isNew, e, kDay);
    }
    QStringList rows(const Registration& r)
    {
        QStringList out;
        Query q = run(db(), u"SELECT nriga, da, importod, importoa FROM pnota WHERE codutente = 1 AND datare = :d "
                            "AND codpnota = :n AND tipoiva = ' ' ORDER BY nriga"_s,
                      {{u"d"_s, r.date}, {u"n"_s, r.number}});
        while (q.next())
            out.append(u"%1%2%3"_s.arg(q.integer(u"nriga"_s)).arg(q.text(u"da"_s))
                           .arg(cents(q.value(q.text(u"da"_s) == u"D" ? u"importod"_s : u"importoa"_s))));
        return out;
    }
    void failOnDelete();
};

void TestJournal::init()
{
    if (!startLedger()) QSKIP(qPrintable(skipReason()));
}

void TestJournal::numbering()
{
    QCOMPARE(apnota(db(), 1, kDay), 1);
    journalRow(kDay, 1, 1, 40, 10, 1);
    QCOMPARE(apnota(db(), 1, kDay), 2);
    QCOMPARE(apnota(db(), 1, kDay.addDays(1)), 1);
    // The cash closing's registrations share the day's numbering.
    journalRow(kDay.addDays(1), 1, 1, 12, 30, 1, {{u"tipodoc"_s, u"INCASSO"_s}});
    journalRow(kDay.addDays(1), 2, 1, 12, 30, 1, {{u"tipodoc"_s, u"INCASSO"_s}});
    QCOMPARE(apnota(db(), 1, kDay.addDays(1)), 3);
    // A VAT-register posting numbered 5 moves nothing, and is not among manual registration 5's rows.
    journalRow(kDay.addDays(2), 5, 1, 12, 10, 7, {{u"tipoiva"_s, u"I"_s}, {u"registro"_s, u"RV"_s}});
    QCOMPARE(apnota(db(), 1, kDay.addDays(2)), 1);
    QCOMPARE(registrationTotals(db(), reg(5, kDay.addDays(2))).rows, 0);
    // Another company's day is its own.
    QCOMPARE(apnota(db(), 2, kDay), 1);
}

void TestJournal::numberTakenAtTheSave()
{
    // Two workstations open a new registration of the same day: both are shown 1.
    auto other = inst_->openAnother();
    Registration a = reg(apnota(db(), 1, kDay));
    Registration b = reg(apnota(*other, 1, kDay));
    QCOMPARE(b.number, 1);
    save(a, Typed(), true);
    Saved s;
    QVERIFY(!cpnota(*other, b, true, Entry{Typed().m, u" "_s, {}}, kDay, &s));
    QCOMPARE(a.number, 1);
    QCOMPARE(b.number, 2);
    QCOMPARE(s.number, 2);
    // A number held under the key by a row outside the day's count is passed over.
    journalRow(kDay.addDays(1), 1, 1, 40, 10, 1, {{u"registro"_s, u"XX"_s}});
    Registration c = reg(apnota(db(), 1, kDay.addDays(1)), kDay.addDays(1));
    QCOMPARE(c.number, 1);
    save(c, Typed(), true);
    QCOMPARE(c.number, 2);
    QCOMPARE(rows(c), (QStringList{u"1D10000"_s, u"2A10000"_s}));
}

void TestJournal::rowsOfASave()
{
    Registration r = reg(1);
    // Both sides: a debit row and the credit row after it.
    Saved s = save(r, Typed(), true);
    QCOMPARE(s.lastRow, 2);
    QCOMPARE(rows(r), (QStringList{u"1D10000"_s, u"2A10000"_s}));
    QCOMPARE(value(u"SELECT annok FROM pnota WHERE nriga = 1"_s).toInt(), 2026);
    QVERIFY(value(u"SELECT annok FROM pnota WHERE nriga = 2"_s).isNull());
    QCOMPARE(value(u"SELECT tipmov FROM pnota WHERE nriga = 1"_s).toString(), u"F"_s);
    QCOMPARE(value(u"SELECT registro FROM pnota WHERE nriga = 2"_s).toString(), u"  "_s);
    QCOMPARE(value(u"SELECT descrizione FROM pnota WHERE nriga = 2"_s).toString(), u"CASSA"_s);
    QVERIFY(value(u"SELECT datadocumento FROM pnota WHERE nriga = 1"_s).isNull());
    // One side: one row.
    save(r, Typed().noDebit().set(u"nriga"_s, u"3"_s).set(u"importo"_s, u"5"_s));
    QCOMPARE(rows(r).last(), u"3A500"_s);
    QCOMPARE(value(u"SELECT importod FROM pnota WHERE nriga = 3"_s).toLongLong(), 0);
    // Rows 1-3 with 2 deleted: the next is 4.
    QVERIFY(deleteRow(db(), r, 2));
    QCOMPARE(registrationTotals(db(), r).nextRow, 4);
    // Two sides at 4: rows 4 and 5; rewriting 4 later leaves 5 as it is.
    save(r, Typed().set(u"nriga"_s, u"4"_s));
    resave(r, Typed().set(u"nriga"_s, u"4"_s).set(u"importo"_s, u"30"_s).set(u"datadocumento"_s, u"0103"_s));
    QCOMPARE(rows(r), (QStringList{u"1D10000"_s, u"3A500"_s, u"4D3000"_s, u"5A10000"_s}));
    QCOMPARE(value(u"SELECT datadocumento FROM pnota WHERE nriga = 4"_s).toDate(), QDate(2026, 3, 1));
    const Totals t = registrationTotals(db(), r);
    QCOMPARE(t.dare.units(), 1300000);
    QCOMPARE(t.avere.units(), 1050000);
    QCOMPARE(t.sbilancio.units(), 250000);
    QCOMPARE(t.nextRow, 6);
}

void TestJournal::saveRefusals_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refused");   // the column refused
    QTest::addColumn<QString>("message");
    QTest::newRow("empty amount") << "importo" << "" << "importo" << "ATTENZIONE !!!! Importo immesso  è zero ...";
    QTest::newRow("zero amount") << "importo" << "0,00" << "importo" << "ATTENZIONE !!!! Importo immesso  è zero ...";
    QTest::newRow("no amount") << "importo" << "12a" << "importo" << "ATTENZIONE !!!! Importo immesso non valido ...";
    QTest::newRow("no cause") << "causale" << "" << "causale" << "ATTENZIONE !!!! Causale non inserita ...";
    QTest::newRow("a cause that is no number") << "causale" << "1x" << "causale"
                                               << "ATTENZIONE !!!! Inserire un numero intero senza segno ...";
    QTest::newRow("a sub-account too long") << "sottocod" << "1234567" << "sottocod"
                                            << "ATTENZIONE !!!! Inserire un numero intero senza segno ...";
    QTest::newRow("a group that is no number") << "gruppoa" << "-1" << "gruppoa"
                                               << "ATTENZIONE !!!! Inserire un numero intero senza segno ...";
    QTest::newRow("a year that is no number") << "annopa" << "26a" << "annopa"
                                              << "ATTENZIONE !!!! Inserire un numero intero senza segno ...";
    QTest::newRow("a document date that is no date") << "datadocumento" << "31/02/2026" << "datadocumento"
                                                     << "La data inserita non è corretta !!!";
    QTest::newRow("a due date that is no date") << "datascadenza" << "abc" << "datascadenza"
                                                << "La data inserita non è corretta !!!";
}

void TestJournal::saveRefusals()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    Registration r = reg(1);
    const std::optional<Refusal> got = cpnota(db(), r, true, Entry{Typed().set(column, typed).m, u" "_s, {}}, kDay);
    QVERIFY(got);
    QCOMPARE(got->column, refused);
    QCOMPARE(got->message, message);
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 0);
    // Both sub-accounts empty: refused even with groups and accounts typed.
    const std::optional<Refusal> sides =
        cpnota(db(), r, true, Entry{Typed().set(u"sottocod"_s, {}).set(u"sottocoa"_s, u" "_s).m, u" "_s, {}}, kDay);
    QCOMPARE(sides->message, u"ATTENZIONE !!!! Almeno un conto Dare/avere va inserito ..."_s);
    QCOMPARE(sides->column, u"gruppod"_s);
}

void TestJournal::settlement_data()
{
    QTest::addColumn<QList<qint64>>("instalments");   // each instalment's amount, cents
    QTest::addColumn<QStringList>("payments");         // amounts saved one after the other
    QTest::addColumn<QList<qint64>>("impsal");         // then, per instalment
    QTest::addColumn<QList<qint64>>("saldare");
    QTest::addColumn<QStringList>("pagato");
    QTest::newRow("paid in full") << QList<qint64>{10000} << QStringList{"100,00"} << QList<qint64>{10000}
                                  << QList<qint64>{0} << QStringList{"Si"};
    QTest::newRow("paid in part") << QList<qint64>{25000} << QStringList{"100,00"} << QList<qint64>{10000}
                                  << QList<qint64>{15000} << QStringList{"No"};
    QTest::newRow("three instalments paid twice")
        << QList<qint64>{5000, 5000, 5000} << QStringList{"50,00", "50,00"} << QList<qint64>{5000, 5000, 0}
        << QList<qint64>{0, 0, 5000} << QStringList{"Si", "Si", "No"};
    QTest::newRow("more than the instalment goes whole on it")
        << QList<qint64>{5000, 5000, 5000} << QStringList{"150,00"} << QList<qint64>{15000, 0, 0}
        << QList<qint64>{-10000, 5000, 5000} << QStringList{"Si", "No", "No"};
    QTest::newRow("all settled: the last one") << QList<qint64>{5000, 5000} << QStringList{"50", "50", "10"}
                                               << QList<qint64>{5000, 6000} << QList<qint64>{0, -1000}
                                               << QStringList{"Si", "Si"};
}

void TestJournal::settlement()
{
    QFETCH(QList<qint64>, instalments);
    QFETCH(QStringList, payments);
    QFETCH(QList<qint64>, impsal);
    QFETCH(QList<qint64>, saldare);
    QFETCH(QStringList, pagato);
    qint64 total = 0;
    for (qint64 a : instalments) total += a;
    for (int i = 0; i < instalments.size(); ++i) instalment(i + 1, 7, u"F/12"_s, 2026, i + 1, instalments[i], total);
    // Another customer's document of the same number and a debit row settle nothing.
    instalment(9, 8, u"F/12"_s, 2026, 1, 10000, 10000);
    Registration r = reg(1);
    save(r, Typed().noCredit().set(u"numpa"_s, u"F/12"_s).set(u"annopa"_s, u"2026"_s), true);
    for (int p = 0; p < payments.size(); ++p) {
        const Saved s = save(r, Typed().noDebit().payment(payments[p]).set(u"nriga"_s, QString::number(p + 2)));
        QVERIFY(s.settled);
        // The credit row keeps the instalment it settled.
        QCOMPARE(value(u"SELECT codscadenza FROM pnota WHERE nriga = :r"_s, {{u"r"_s, p + 2}}).toInt(),
                 s.settled->codscadenza);
    }
    for (int i = 0; i < instalments.size(); ++i) {
        QCOMPARE(cents(instalmentField(i + 1, "impsal")), impsal[i]);
        QCOMPARE(cents(instalmentField(i + 1, "saldare")), saldare[i]);
        QCOMPARE(instalmentField(i + 1, "pagato").toString(), pagato[i]);
        QVERIFY(instalmentField(i + 1, "datapagamento").isNull());
    }
    QCOMPARE(cents(instalmentField(9, "impsal")), 0);
}

void TestJournal::handedInstalment()
{
    for (int i = 1; i <= 3; ++i) instalment(i, 7, u"F/12"_s, 2026, i, 5000, 15000);
    Registration r = reg(1);
    // "Salda" on instalment 3 while 1 is open: 3 is settled.
    const HandedInstalment handed{Documents::Instalment{3, 3}, u"F/12"_s, 2026};
    Saved s = save(r, Typed().noDebit().payment(u"50,00"_s), true, handed);
    QCOMPARE(s.settled->nrata, 3);
    QCOMPARE(instalmentField(3, "pagato").toString(), u"Si"_s);
    QCOMPARE(cents(instalmentField(1, "impsal")), 0);
    // A link changed since: the document's lowest open instalment.
    instalment(4, 7, u"F/13"_s, 2026, 1, 5000, 5000);
    s = save(r, Typed().noDebit().payment(u"50,00"_s).set(u"numpa"_s, u"F/13"_s).set(u"nriga"_s, u"2"_s), false, handed);
    QCOMPARE(s.settled->codscadenza, 4);
}

void TestJournal::resavingSettlesOnce()
{
    instalment(1, 7, u"F/12"_s, 2026, 1, 10000, 10000);
    Registration r = reg(1);
    save(r, Typed().noDebit().payment(u"60,00"_s), true);
    QCOMPARE(cents(instalmentField(1, "impsal")), 6000);
    // The row chosen and saved again with another amount: what it settled is taken back first.
    resave(r, Typed().noDebit().payment(u"80,00"_s));
    QCOMPARE(cents(instalmentField(1, "impsal")), 8000);
    QCOMPARE(cents(instalmentField(1, "saldare")), 2000);
    // Saved again as a debit row, it settles nothing and keeps nothing.
    resave(r, Typed().noCredit().set(u"numpa"_s, u"F/12"_s).set(u"annopa"_s, u"2026"_s));
    QCOMPARE(cents(instalmentField(1, "impsal")), 0);
    QCOMPARE(value(u"SELECT codscadenza FROM pnota WHERE nriga = 1"_s).toInt(), 0);
}

void TestJournal::deletionsTakeBack()
{
    instalment(1, 7, u"F/12"_s, 2026, 1, 10000, 10000);
    instalment(2, 7, u"F/14"_s, 2026, 1, 10000, 10000, 3000);
    Registration r = reg(1);
    save(r, Typed().payment(u"100,00"_s), true);
    QCOMPARE(instalmentField(1, "pagato").toString(), u"Si"_s);
    // "Cancella riga" on the credit row gives it all back.
    QVERIFY(deleteRow(db(), r, 2));
    QCOMPARE(cents(instalmentField(1, "impsal")), 0);
    QCOMPARE(cents(instalmentField(1, "saldare")), 10000);
    QCOMPARE(instalmentField(1, "pagato").toString(), u"No"_s);
    QCOMPARE(instalmentField(1, "note").toString(), QString());
    QVERIFY(!deleteRow(db(), r, 2));
    // Taking back more than was settled never leaves impsal below 0.
    journalRow(kDay, 1, 5, 12, 10, 7, {{u"codscadenza"_s, 2}, {u"nrata"_s, 1}, {u"numpa"_s, u"F/14"_s},
                                       {u"annopa"_s, 2026}, {u"importoa"_s, 500000}, {u"da"_s, u"A"_s}});
    QVERIFY(deleteRow(db(), r, 5));
    QCOMPARE(cents(instalmentField(2, "impsal")), 0);
    QCOMPARE(cents(instalmentField(2, "saldare")), 10000);
    // A cash-closing row names instalment 1 of document "1": deleting it leaves instalment code 1 alone.
    save(r, Typed().payment(u"40,00"_s).set(u"nriga"_s, u"6"_s));
    journalRow(kDay, 1, 9, 12, 30, 2, {{u"tipodoc"_s, u"INCASSO"_s}, {u"codscadenza"_s, 1}, {u"nrata"_s, 1},
                                       {u"numpa"_s, u"1"_s}, {u"annopa"_s, 2026}, {u"importod"_s, 990000}});
    QVERIFY(deleteRow(db(), r, 9));
    QCOMPARE(cents(instalmentField(1, "impsal")), 4000);
    // The whole registration: every row goes, each settlement taken back; a VAT-register row stays.
    journalRow(kDay, 1, 1, 12, 10, 7, {{u"tipoiva"_s, u"I"_s}, {u"registro"_s, u"RV"_s}});
    QCOMPARE(deleteRegistration(db(), r), 3);
    QCOMPARE(cents(instalmentField(1, "impsal")), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 1);
}

// The database refuses to delete row 2 of any registration, as when another workstation holds it.
void TestJournal::failOnDelete()
{
    if (db().engine() == Engine::Sqlite) {
        db().execute(u"CREATE TRIGGER rifiuta BEFORE DELETE ON pnota WHEN OLD.nriga = 2 "
                     "BEGIN SELECT RAISE(ABORT, 'riga trattenuta'); END"_s);
        return;
    }
    db().execute(u"CREATE FUNCTION rifiuta() RETURNS trigger AS $$ BEGIN IF OLD.nriga = 2 THEN "
                 "RAISE EXCEPTION 'riga trattenuta'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql"_s);
    db().execute(u"CREATE TRIGGER rifiuta BEFORE DELETE ON pnota FOR EACH ROW EXECUTE FUNCTION rifiuta()"_s);
}

void TestJournal::failedDeletionLeavesEverything_data()
{
    QTest::addColumn<bool>("wholeSelection");
    QTest::newRow("the registration") << false;
    QTest::newRow("the list's selection") << true;
}

void TestJournal::failedDeletionLeavesEverything()
{
    QFETCH(bool, wholeSelection);
    instalment(1, 7, u"F/12"_s, 2026, 1, 10000, 10000);
    instalment(2, 7, u"F/13"_s, 2026, 1, 10000, 10000);
    Registration r = reg(1);
    save(r, Typed().noDebit().payment(u"70,00"_s), true);
    save(r, Typed().noDebit().payment(u"20,00"_s).set(u"numpa"_s, u"F/13"_s).set(u"nriga"_s, u"2"_s));
    failOnDelete();
    if (wholeSelection)
        QVERIFY_THROWS_EXCEPTION(DbError, deleteSelection(db(), 1, Selection()));
    else
        QVERIFY_THROWS_EXCEPTION(DbError, deleteRegistration(db(), r));
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 2);
    QCOMPARE(cents(instalmentField(1, "impsal")), 7000);
    QCOMPARE(cents(instalmentField(2, "impsal")), 2000);
    QCOMPARE(instalmentField(1, "note").toString(), u"x"_s);
}

void TestJournal::twoWorkstationsDeleteOnce_data()
{
    QTest::addColumn<int>("what");   // 0 the registration, 1 the list's selection, 2 its first row
    QTest::newRow("the registration") << 0;
    QTest::newRow("the list's selection") << 1;
    QTest::newRow("one row") << 2;
}

// Two workstations delete the same registration (or one of its rows) at
// once, each having read its rows before the other commits (the first
// instalment is held until both wait): its settlements are taken back once,
// and what another registration paid stays paid.
void TestJournal::twoWorkstationsDeleteOnce()
{
    QFETCH(int, what);
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    instalment(1, 7, u"F/12"_s, 2026, 1, 10000, 10000, 4000);
    instalment(2, 7, u"F/13"_s, 2026, 1, 10000, 10000, 4000);
    Registration r = reg(1);
    save(r, Typed().noDebit().payment(u"60,00"_s), true);
    save(r, Typed().noDebit().payment(u"60,00"_s).set(u"numpa"_s, u"F/13"_s).set(u"nriga"_s, u"2"_s));
    QCOMPARE(cents(instalmentField(1, "impsal")), 10000);
    QCOMPARE(cents(instalmentField(2, "impsal")), 10000);
    int deleted[2] = {-1, -1};
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM scadenze WHERE codscadenza = 1 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       deleted[which] = what == 1   ? deleteSelection(own, 1, Selection())
                                                        : what == 0 ? deleteRegistration(own, r)
                                                                    : int(deleteRow(own, r, 1));
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    const int rows = what == 2 ? 1 : 2;
    QCOMPARE(deleted[0] + deleted[1], rows);
    QCOMPARE(deleted[0] * deleted[1], 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 2 - rows);
    QCOMPARE(cents(instalmentField(1, "impsal")), 4000);
    QCOMPARE(cents(instalmentField(2, "impsal")), what == 2 ? 10000 : 4000);
    QCOMPARE(cents(instalmentField(2, "saldare")), what == 2 ? 0 : 6000);
}

void TestJournal::collectionQuestions_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("numpa");
    QTest::addColumn<QString>("account");     // the credited sub-account g/c/s
    QTest::addColumn<bool>("handed");         // "Salda" on instalment 1
    QTest::addColumn<QString>("asked");       // the question's column ("" none)
    QTest::addColumn<QList<qint64>>("impsal"); // once saved (answered Yes), per instalment
    // Instalment 1 owes 26,00 (of which 6,00 paid), instalment 2 owes 30,00.
    QTest::newRow("what is owed") << u"20"_s << u"F/12"_s << u"12/10/7"_s << true << QString()
                                  << QList<qint64>{2600, 0};
    QTest::newRow("more than is owed") << u"25"_s << u"F/12"_s << u"12/10/7"_s << true << u"importo"_s
                                       << QList<qint64>{3100, 0};
    QTest::newRow("the document, not an instalment") << u"50"_s << u"F/12"_s << u"12/10/7"_s << false << QString()
                                                     << QList<qint64>{5600, 0};
    QTest::newRow("the printed number only") << u"10"_s << u"12"_s << u"12/10/7"_s << false << u"numpa"_s
                                             << QList<qint64>{600, 0};
    QTest::newRow("another customer's number") << u"10"_s << u"F/12"_s << u"12/10/8"_s << false << u"numpa"_s
                                               << QList<qint64>{600, 0};
    QTest::newRow("a cash account's credit") << u"10"_s << u"F/99"_s << u"12/30/1"_s << false << QString()
                                             << QList<qint64>{600, 0};
}

// A collection of more than the instalment handed still owes, or one whose
// document link settles nothing, is asked first: nothing is written until
// the same entry comes back confirmed.
void TestJournal::collectionQuestions()
{
    QFETCH(QString, amount);
    QFETCH(QString, numpa);
    QFETCH(QString, account);
    QFETCH(bool, handed);
    QFETCH(QString, asked);
    QFETCH(QList<qint64>, impsal);
    sub(12, 30, 1, u"CASSA"_s);
    sub(12, 10, 7, u"CLIENTE 7"_s, u"C"_s);
    instalment(1, 7, u"F/12"_s, 2026, 1, 2600, 5600, 600);
    instalment(2, 7, u"F/12"_s, 2026, 2, 3000, 5600);
    const QStringList gcs = account.split(u'/');
    const Typed t = Typed()
                        .set(u"gruppod"_s, u"12"_s).set(u"contod"_s, u"30"_s).set(u"sottocod"_s, u"1"_s)
                        .set(u"gruppoa"_s, gcs[0]).set(u"contoa"_s, gcs[1]).set(u"sottocoa"_s, gcs[2])
                        .set(u"importo"_s, amount).set(u"numpa"_s, numpa).set(u"annopa"_s, u"2026"_s);
    const HandedInstalment h = handed ? HandedInstalment{{1, 1}, u"F/12"_s, 2026} : HandedInstalment{};
    Registration r = reg(0);
    std::optional<Refusal> got = attempt(db(), r, t, true, h);
    if (asked.isEmpty()) {
        QVERIFY2(!got, got ? qPrintable(got->message) : "");
    } else {
        QVERIFY(got);
        QCOMPARE(got->column, asked);
        QCOMPARE(got->message, asked == u"importo" ? Accounting::JournalText::oltreResiduo : Accounting::JournalText::nessunaScadenza(numpa));
        QCOMPARE(got->style, int(Msg::YesNo | Msg::Question | Msg::DefaultButton2));
        QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 0);
        QCOMPARE(cents(instalmentField(1, "impsal")), 600);
        QCOMPARE(r.number, 0);
        // Answered Yes: saved.
        got = attempt(db(), r, t, true, h, {asked});
        QVERIFY2(!got, got ? qPrintable(got->message) : "");
    }
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 2);
    QCOMPARE(cents(instalmentField(1, "impsal")), impsal[0]);
    QCOMPARE(cents(instalmentField(2, "impsal")), impsal[1]);
}

// An instalment collected twice ("Salda", then "Salda" again confirmed):
// deleting the second collection leaves it paid, deleting the first too
// leaves it owed.
void TestJournal::takingBackFollowsWhatIsOwed()
{
    instalment(1, 7, u"F/12"_s, 2026, 1, 2600, 2600);
    const HandedInstalment h{{1, 1}, u"F/12"_s, 2026};
    Registration first = reg(0), second = reg(0);
    QVERIFY(!attempt(db(), first, Typed().noDebit().payment(u"26"_s), true, h));
    QCOMPARE(attempt(db(), second, Typed().noDebit().payment(u"26"_s), true, h)->column, u"importo"_s);
    QVERIFY(!attempt(db(), second, Typed().noDebit().payment(u"26"_s), true, h, {u"importo"_s}));
    QCOMPARE(cents(instalmentField(1, "impsal")), 5200);
    QCOMPARE(cents(instalmentField(1, "saldare")), -2600);
    QVERIFY(deleteRow(db(), second, 1));
    QCOMPARE(cents(instalmentField(1, "impsal")), 2600);
    QCOMPARE(cents(instalmentField(1, "saldare")), 0);
    QCOMPARE(instalmentField(1, "pagato").toString(), u"Si"_s);
    QCOMPARE(deleteRegistration(db(), first), 1);
    QCOMPARE(cents(instalmentField(1, "impsal")), 0);
    QCOMPARE(instalmentField(1, "pagato").toString(), u"No"_s);
}

// "Salda" of one instalment at two workstations, each having found 26,00
// owed (the instalment is held until both wait): one collects it, the other
// is asked before paying it again and writes nothing.
void TestJournal::twoWorkstationsCollectOneInstalment()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    instalment(1, 7, u"F/12"_s, 2026, 1, 2600, 2600);
    const HandedInstalment h{{1, 1}, u"F/12"_s, 2026};
    std::optional<Refusal> got[2];
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM scadenze WHERE codscadenza = 1 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       Registration r = reg(0);
                                       got[which] = attempt(own, r, Typed().noDebit().payment(u"26"_s), true, h);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(int(!got[0]) + int(!got[1]), 1);
    QCOMPARE((got[0] ? got[0] : got[1])->message, Accounting::JournalText::oltreResiduo);
    QCOMPARE(cents(instalmentField(1, "impsal")), 2600);
    QCOMPARE(instalmentField(1, "pagato").toString(), u"Si"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 1);
}

// One workstation deletes a collection's row while another saves it again
// with another amount (the row is held until both wait, the deletion queued
// first): the save finds the row gone and is refused, writing nothing; the
// row ends deleted and what it settled taken back.
void TestJournal::twoWorkstationsSaveAndDeleteARow()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    instalment(1, 7, u"F/12"_s, 2026, 1, 10000, 10000);
    Registration r = reg(1);
    save(r, Typed().noDebit().payment(u"60,00"_s), true);
    QCOMPARE(cents(instalmentField(1, "impsal")), 6000);
    std::optional<Refusal> saved;
    bool deleted = false;
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM pnota WHERE nriga = 1 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       Registration mine = r;
                                       if (which == 0) {
                                           deleted = deleteRow(own, mine, 1);
                                           return;
                                       }
                                       waitForLockWaiters(own, 1);
                                       saved = attempt(own, mine, Typed().noDebit().payment(u"80,00"_s), false, {}, {}, true);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QVERIFY(deleted);
    QVERIFY(saved);
    QCOMPARE(saved->message, kModificatoAltrove);
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 0);
    QCOMPARE(cents(instalmentField(1, "impsal")), 0);
    QCOMPARE(cents(instalmentField(1, "saldare")), 10000);
}

// Two workstations add row 3 to the same registration at once (another
// connection holds the number until both wait): one writes it, the other is
// told to open the registration again; no database error reaches either.
void TestJournal::twoWorkstationsAddTheSameRow()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Registration r = reg(1);
    save(r, Typed(), true);
    std::optional<Refusal> got[2];
    const auto errors = atOnceHeld(
        inst_->address(),
        u"INSERT INTO pnota (codutente, tipoiva, datare, codpnota, nriga) VALUES (1, ' ', DATE '2026-03-20', 1, 3)"_s,
        [&](Database& own, int which) {
            Registration mine = r;
            got[which] = attempt(own, mine, Typed().set(u"nriga"_s, u"3"_s).set(u"importo"_s, which == 0 ? u"5"_s : u"7"_s)
                                                  .noCredit(),
                                 false);
        });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(int(!got[0]) + int(!got[1]), 1);
    QCOMPARE((got[0] ? got[0] : got[1])->message, kModificatoAltrove);
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 3);
}

void TestJournal::windowOnAReplacedRegistration_data()
{
    QTest::addColumn<int>("act");
    QTest::newRow("a row added") << 0;
    QTest::newRow("a row saved again") << 1;
    QTest::newRow("a row deleted") << 2;
    QTest::newRow("the registration deleted") << 3;
}

// The entry window shows the day's last registration; another workstation
// deletes it and saves a new one, which takes its number again. The window,
// still on the old one, saves or deletes: refused, the new registration as
// its workstation left it.
void TestJournal::windowOnAReplacedRegistration()
{
    QFETCH(int, act);
    auto other = inst_->openAnother();
    Registration shown = reg(0);
    save(shown, Typed(), true);
    const qint64 credit = listedRow(db(), shown, 2);
    QVERIFY(credit != 0);
    Registration there = shown;
    QCOMPARE(deleteRegistration(*other, there), 2);
    Registration taken = reg(0);
    QVERIFY(!cpnota(*other, taken, true, Entry{Typed().set(u"importo"_s, u"7"_s).m, u" "_s, {}}, kDay));
    QCOMPARE(taken.number, shown.number);
    const QString before = stored(taken);
    bool refused = false;
    switch (act) {
    case 0: {
        const std::optional<Refusal> r = attempt(db(), shown, Typed().set(u"nriga"_s, u"3"_s).set(u"importo"_s, u"5"_s), false);
        refused = r && r->message == kModificatoAltrove;
        break;
    }
    case 1: {
        Entry e{Typed().noDebit().set(u"nriga"_s, u"2"_s).set(u"importo"_s, u"50"_s).m, u"E"_s, {}};
        e.chosen = true;
        e.row = credit;
        const std::optional<Refusal> r = cpnota(db(), shown, false, e, kDay);
        refused = r && r->message == kModificatoAltrove;
        break;
    }
    case 2: refused = !deleteRow(db(), shown, 2, credit); break;
    default: refused = deleteRegistration(db(), shown) == 0; break;
    }
    QVERIFY(refused);
    QCOMPARE(stored(taken), before);
}

void TestJournal::windowOnAReplacedRow_data()
{
    QTest::addColumn<int>("act");
    QTest::addColumn<bool>("deleted");   // the row shown deleted at the other workstation first
    QTest::newRow("the row chosen saved again") << 0 << true;
    QTest::newRow("the row chosen deleted") << 1 << true;
    QTest::newRow("a row added under a number another row took") << 2 << false;
}

// The entry window lists rows 1 and 2 of a registration. Another workstation
// deletes row 2 and adds the next row, numbered 2 again (or adds row 3
// while the window proposes 3): the window saving or deleting the row it
// chose, or adding under the number it proposes, is refused and the other
// workstation's row stays as it was.
void TestJournal::windowOnAReplacedRow()
{
    QFETCH(int, act);
    QFETCH(bool, deleted);
    auto other = inst_->openAnother();
    Registration shown = reg(0);
    save(shown, Typed(), true);
    const qint64 credit = listedRow(db(), shown, 2);
    Registration there = shown;
    if (deleted) QVERIFY(deleteRow(*other, there, 2, listedRow(*other, there, 2)));
    const QString next = deleted ? u"2"_s : u"3"_s;
    QVERIFY(!attempt(*other, there, Typed().noDebit().set(u"nriga"_s, next).set(u"importo"_s, u"9"_s), false));
    const QString before = stored(shown);
    std::optional<Refusal> r;
    bool refused = false;
    if (act == 1) {
        refused = !deleteRow(db(), shown, 2, credit);
    } else {
        Entry e{Typed().noDebit().set(u"nriga"_s, act == 0 ? u"2"_s : u"3"_s).set(u"importo"_s, u"50"_s).m, u"E"_s, {}};
        e.chosen = act == 0;
        e.row = act == 0 ? credit : 0;
        r = cpnota(db(), shown, false, e, kDay);
        refused = r && r->message == kModificatoAltrove;
    }
    QVERIFY(refused);
    QCOMPARE(stored(shown), before);
    const QStringList left = deleted ? QStringList{u"1D10000"_s, u"2A900"_s} : QStringList{u"1D10000"_s, u"2A10000"_s, u"3A900"_s};
    QCOMPARE(rows(shown), left);
}

void TestJournal::replacedInstalment_data()
{
    QTest::addColumn<bool>("collectedBefore");   // the window's collection saved before the instalment went
    QTest::newRow("collected from the ledger's Salda") << false;
    QTest::newRow("its collection's row deleted") << true;
}

// Instalment 1 is deleted at another workstation and the next document's
// instalment takes its code: the entry window handed it by "Salda" is
// refused, and deleting a collection of it takes nothing back from the new
// one.
void TestJournal::replacedInstalment()
{
    QFETCH(bool, collectedBefore);
    sub(12, 30, 1, u"CASSA"_s);
    sub(12, 10, 7, u"CLIENTE 7"_s, u"C"_s);
    instalment(1, 7, u"F/12"_s, 2026, 1, 10000, 10000);
    const qint64 id = value(u"SELECT id FROM scadenze WHERE codscadenza = 1"_s).toLongLong();
    const HandedInstalment handed{{1, 1, id}, u"F/12"_s, 2026};
    const Typed collection = Typed().payment(u"60,00"_s).set(u"gruppod"_s, u"12"_s).set(u"contod"_s, u"30"_s);
    Registration r = reg(0);
    if (collectedBefore) QVERIFY(!attempt(db(), r, collection, true, handed));
    auto other = inst_->openAnother();
    run(*other, u"DELETE FROM scadenze WHERE codscadenza = 1"_s);
    Documents::Scadenze::Rata next;
    next.codutente = 1;
    next.tipodoc = u"FATTIMM"_s;
    next.anno = 2026;
    next.numero = 13;
    next.cliente = 7;
    next.dataor = kDay;
    next.timporto = next.importo = Currency::fromWhole(80);
    next.scadenza = kDay;
    QCOMPARE(Documents::Scadenze::scriviRata(*other, next), 1);
    QVERIFY(Documents::settleInstalment(*other, 1, Documents::Partita{u"C"_s, QString(), 2026, u"13"_s}, 7,
                                        Currency::fromWhole(30)));
    const auto newOne = [&] {
        return value(u"SELECT impsal FROM scadenze WHERE codscadenza = 1"_s).toString() + u'/'
               + value(u"SELECT pagato FROM scadenze WHERE codscadenza = 1"_s).toString();
    };
    const QString before = newOne();
    if (collectedBefore) {
        QVERIFY(deleteRow(db(), r, 2, listedRow(db(), r, 2)));
    } else {
        const std::optional<Refusal> got = attempt(db(), r, collection, true, handed);
        QVERIFY(got);
        QCOMPARE(got->message, kModificatoAltrove);
        QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 0);
    }
    QCOMPARE(newOne(), before);
    QCOMPARE(cents(instalmentField(1, "impsal")), 3000);
}

void TestJournal::selection()
{
    instalment(1, 7, u"F/12"_s, 2026, 1, 10000, 10000);
    Registration a = reg(1, QDate(2026, 3, 1));
    save(a, Typed(), true);
    save(a, Typed().payment(u"30,00"_s).set(u"nriga"_s, u"3"_s).set(u"causale"_s, u"12"_s));
    Registration b = reg(1, QDate(2026, 3, 2));
    save(b, Typed(), true);
    journalRow(QDate(2026, 3, 2), 1, 5, 12, 10, 7, {{u"tipoiva"_s, u"I"_s}, {u"registro"_s, u"RV"_s}});
    const auto listed = [&](const Selection& s) {
        const RowsQuery q = selectionRows(1, s);
        Query rowsQuery = run(db(), q.sql, q.values);
        QStringList out;
        while (rowsQuery.next())
            out.append(u"%1/%2/%3"_s.arg(rowsQuery.date(u"datare"_s).day()).arg(rowsQuery.integer(u"codpnota"_s))
                           .arg(rowsQuery.integer(u"nriga"_s)));
        return out;
    };
    // By date, number and row; the register's rows never.
    QCOMPARE(listed(Selection()), (QStringList{"1/1/1", "1/1/2", "1/1/3", "1/1/4", "2/1/1", "2/1/2"}));
    Selection from2;
    from2.data_dal = QDate(2026, 3, 2);
    QCOMPARE(listed(from2), (QStringList{"2/1/1", "2/1/2"}));
    Selection byCause;
    byCause.cod_causale = 12;
    QCOMPARE(listed(byCause), (QStringList{"1/1/3", "1/1/4"}));
    Selection byAccount;
    byAccount.gruppo = 12;
    byAccount.conto = 10;
    byAccount.sottoconto = 7;
    QCOMPARE(listed(byAccount), QStringList{"1/1/4"});
    const Totals t = selectionTotals(db(), 1, Selection());
    QCOMPARE(t.dare.units(), 2300000);
    QCOMPARE(t.avere.units(), 2300000);
    // The selection by sub-account deletes only its rows, and takes back what they settled.
    QCOMPARE(deleteSelection(db(), 1, byAccount), 1);
    QCOMPARE(cents(instalmentField(1, "impsal")), 0);
    QCOMPARE(listed(Selection()), (QStringList{"1/1/1", "1/1/2", "1/1/3", "2/1/1", "2/1/2"}));
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota WHERE tipoiva = 'I'"_s).toInt(), 1);
    // What the selection hands over comes back whole.
    Selection all;
    all.data_dal = QDate(2026, 1, 1);
    all.numero_al = 9;
    all.gruppo = 1;
    all.sottoconto = 3;
    const Selection back = Selection::fromValues(all.toValues());
    QCOMPARE(back.data_dal, all.data_dal);
    QVERIFY(!back.data_al.isValid());
    QCOMPARE(back.numero_al, 9);
    QCOMPARE(back.sottoconto, 3);
}

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
