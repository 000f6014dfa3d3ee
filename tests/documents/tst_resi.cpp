// Returns to distributors without windows, on both engines: the header save
// with its numbering (proposal, typed number, number in use, no counter),
// the stored fields, the block, the return's own year, two workstations at
// once; reading a return (the lines of "F1" of 2005 under "FA"), the
// distributor, site and carrier of a return.

#include "common/counters.h"
#include "resifixture.h"
#include "workstations.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Documents::Resi;

// QTest runs the slots below one by one, each on a database of its own, so a test may count rows
// of the whole reste table or select by number alone. The tests save through creot or write rows
// directly, then read the tables back with SQL: what counts is what was stored, not what the
// header in memory says.
class TestResi : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function and again before each data row, so no row of
    // numbering sees the counters or headers another row left.
    void init();
    void cleanup() { inst_.reset(); }
    void numbering_data();
    void numbering();
    void storedFields();
    void secondSaveKeepsKey();
    void blockedReturnRefused();
    void returnOfAnotherYear();
    void twoWorkstations();
    void linesOfTheReturn();
    void distributorSiteCarrier_data();
    void distributorSiteCarrier();

private:
    QVariant value(const QString& sql) { return scalar(inst_->db(), sql); }
    // Company 1 and series B2 are fixed and the year alone varies. A test that saves under another
    // series therefore checks here that the B2 counter was left alone.
    qint32 ultnum(qint16 anno = 2026) { return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'B2' AND anno = %1"_s.arg(anno)).toInt(); }
    // Writes the header straight into the table, past creot, so no counter moves and a test can
    // set up states a save would refuse. The mark fl1ts is 'F' for an open return, 'T' for a
    // blocked one.
    void storeReturn(qint32 numero, const QString& serie = u"B2"_s, qint16 anno = 2026, const QString& fl1ts = u"F"_s)
    {
        insertRow(inst_->db(), u"reste"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"codtipdoc"_s, serie},
                   {u"cliente"_s, 1}, {u"fl1ts"_s, fl1ts}, {u"tipodoc"_s, u"DDTRESFOR"_s}});
    }

    std::unique_ptr<TestInstallation> inst_;
};

void TestResi::init()
{
    inst_ = std::make_unique<TestInstallation>(App::companySchema());
    // QSKIP leaves init at once, so the fixture data is not written when the installation gives a
    // reason not to run, and the test itself is skipped.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    fillReturnData(inst_->db());
}

// The cases start from a B2 counter of 2026 standing at 7, so 8 is the next number. A proposal may
// be replaced by a later number, while a typed number is stored as it is or refused.
void TestResi::numbering_data()
{
    QTest::addColumn<qint32>("numero");
    QTest::addColumn<bool>("proposto");
    QTest::addColumn<QString>("serie");
    QTest::addColumn<QString>("before");       // SQL run before the save
    QTest::addColumn<QString>("refused");      // the refusal, empty when saved
    QTest::addColumn<qint32>("stored");        // the number the header got (0: none)
    QTest::addColumn<qint32>("counter");       // ultnum of B2 2026 afterwards

    // One empty string serves two columns: no SQL to run before the save, and no refusal expected.
    const QString none;
    QTest::newRow("proposal") << 8 << true << u"B2"_s << none << none << 8 << 8;
    // Another workstation took 8 and 9 meanwhile: the save takes 10.
    QTest::newRow("proposal overtaken") << 8 << true << u"B2"_s
                                        << u"UPDATE numeri SET ultnum = 9 WHERE tipo = 'B2' AND anno = 2026"_s << none
                                        << 10 << 10;
    // A counter set back by hand: the numbers held by returns are passed over.
    QTest::newRow("proposal held") << 8 << true << u"B2"_s
                                   << u"INSERT INTO reste (codutente, anno, numero, codtipdoc) VALUES (1, 2026, 8, 'B2')"_s
                                   << none << 9 << 9;
    // A typed number above the counter pulls it up, here from 7 to 12, so later proposals start
    // after it.
    QTest::newRow("typed above") << 12 << false << u"B2"_s << none << none << 12 << 12;
    // A free number below the counter is accepted and must not pull the counter back: 3 is stored
    // and ultnum stays 7.
    QTest::newRow("typed below, free") << 3 << false << u"B2"_s << none << none << 3 << 7;
    QTest::newRow("typed, in use") << 5 << false << u"B2"_s
                                   << u"INSERT INTO reste (codutente, anno, numero, codtipdoc) VALUES (1, 2026, 5, 'B2')"_s
                                   << kNumeroEsiste << 0 << 7;
    // Same number in another series or company: free.
    QTest::newRow("typed, used elsewhere")
        << 5 << false << u"B2"_s
        << u"INSERT INTO reste (codutente, anno, numero, codtipdoc) VALUES (1, 2026, 5, 'F1'), (2, 2026, 5, 'B2')"_s
        << none << 5 << 7;
    QTest::newRow("zero") << 0 << false << u"B2"_s << none << kNumeroZero << 0 << 7;
    // F1 has no counter for 2026. The word "missing" in the refused column is only a marker,
    // because the real message is built from the database, which the test body has at hand. The
    // last column still reads B2, hence 7.
    const QString missing = u"F1"_s;
    QTest::newRow("no counter, proposal") << 1 << true << missing << none << u"missing"_s << 0 << 7;
    QTest::newRow("no counter, typed") << 4 << false << missing << none << u"missing"_s << 0 << 7;
}

void TestResi::numbering()
{
    QFETCH(qint32, numero);
    QFETCH(bool, proposto);
    QFETCH(QString, serie);
    QFETCH(QString, before);
    QFETCH(QString, refused);
    QFETCH(qint32, stored);
    QFETCH(qint32, counter);
    Database& db = inst_->db();
    if (!before.isEmpty()) run(db, before);
    // Counted after the preparing SQL, so that headers inserted by it are not taken for one
    // written by a refused save.
    const qint32 headersBefore = value(u"SELECT COUNT(*) FROM reste"_s).toInt();
    Testata t = resoNuovo(numero, proposto);
    t.rif.serie = serie;
    const std::optional<Refusal> r = creot(db, t);
    // Swaps the marker for the message the counters themselves give for this company, series and
    // year, so the wording is not copied into the test.
    if (refused == u"missing")
        refused = NumberCounters::documents(db).missingMessage(CounterKey{1, serie, 2026});
    QCOMPARE(r ? r->message : QString(), refused);
    QCOMPARE(ultnum(), counter);
    // A refused save must leave no trace: no header added, and the header in memory still marked
    // as new, so that it can be saved again after a correction.
    if (stored == 0) {
        QCOMPARE(value(u"SELECT COUNT(*) FROM reste"_s).toInt(), headersBefore);
        QVERIFY(t.nuovo);
        return;
    }
    QVERIFY(!t.nuovo);
    QCOMPARE(t.rif.numero, stored);
    // Looks up by the whole key, since a row may have put the same number under another series or
    // company. In "typed, used elsewhere" three headers with number 5 exist at this point.
    QCOMPARE(value(u"SELECT cliente FROM reste WHERE codutente = 1 AND anno = 2026 AND codtipdoc = '%1' AND numero = %2"_s
                       .arg(serie)
                       .arg(stored))
                 .toInt(),
             1);
}

void TestResi::storedFields()
{
    Testata t = resoNuovo(8, true);
    t.codsede = 3;
    t.dscsede = u"MAGAZZINO NORD"_s;
    t.codlis = u"01"_s;
    t.codtra = 5;
    QVERIFY(!creot(inst_->db(), t));
    Query q = run(inst_->db(), u"SELECT * FROM reste WHERE numero = 8"_s);
    QVERIFY(q.next());
    QCOMPARE(q.text(u"causa"_s), u"Reso"_s);
    QCOMPARE(q.text(u"regis"_s), QString());
    QCOMPARE(q.text(u"fl1ts"_s), u"F"_s);
    QCOMPARE(q.integer(u"bolli"_s), 0);
    // A NULL could also read as 0 above, so the raw value is checked too: no stamp duty is stored
    // as zero, not left empty.
    QVERIFY(!q.raw().value(u"bolli"_s).isNull());
    QCOMPARE(q.text(u"tipodoc"_s).trimmed(), u"DDTRESFOR"_s);
    QCOMPARE(q.text(u"dsccliente"_s).trimmed(), u"MESSAGGERIE LIBRARIE"_s);
    QCOMPARE(q.integer(u"codsede"_s), 3);
    QCOMPARE(q.text(u"dscsede"_s), u"MAGAZZINO NORD"_s);
    QCOMPARE(q.integer(u"codtra"_s), 5);
    QCOMPARE(q.text(u"codlis"_s), u"01"_s);
    QCOMPARE(dateFromVariant(q.raw().value(u"dataor"_s)), kOggiReso);
}

void TestResi::secondSaveKeepsKey()
{
    Testata t = resoNuovo(8, true);
    // The first save gives the header number 8 and clears its new mark, which turns the next creot
    // with the same object into a rewrite.
    QVERIFY(!creot(inst_->db(), t));
    // The proposal no longer counts: the second save rewrites the same header.
    t.dataor = QDate(2026, 6, 20);
    t.cliente = 3;
    t.dsccliente = u"ALTRO"_s;
    t.bolli = Currency::fromUnits(20000);
    QVERIFY(!creot(inst_->db(), t));
    QCOMPARE(t.rif.numero, 8);
    // A second number taken for the rewrite would show here as 9, and as a second row in the count
    // below.
    QCOMPARE(ultnum(), 8);
    QCOMPARE(value(u"SELECT COUNT(*) FROM reste"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT cliente FROM reste WHERE codutente = 1 AND anno = 2026 AND numero = 8 AND codtipdoc = 'B2'"_s).toInt(), 3);
    QCOMPARE(value(u"SELECT bolli FROM reste"_s).toLongLong(), 20000);
    QCOMPARE(dateFromVariant(value(u"SELECT dataor FROM reste"_s)), QDate(2026, 6, 20));
}

void TestResi::blockedReturnRefused()
{
    storeReturn(5, u"B2"_s, 2026, u"T"_s);
    Testata t = resoNuovo(5, false);
    // Makes the header look like one read back from the table, so creot rewrites number 5 instead
    // of treating it as a typed number already in use.
    t.nuovo = false;
    t.dsccliente = u"CAMBIATO"_s;
    const std::optional<Refusal> r = creot(inst_->db(), t);
    QVERIFY(r);
    QCOMPARE(r->message, kNonModificabile);
    QCOMPARE(value(u"SELECT fl1ts FROM reste WHERE numero = 5"_s).toString(), u"T"_s);
    // storeReturn sets no dsccliente, so an empty name proves that the refused save did not get as
    // far as writing CAMBIATO.
    QVERIFY(value(u"SELECT dsccliente FROM reste WHERE numero = 5"_s).toString().isEmpty());
    // Unblocked, the same save goes through and writes the open mark.
    run(inst_->db(), u"UPDATE reste SET fl1ts = ' ' WHERE numero = 5"_s);
    QVERIFY(!creot(inst_->db(), t));
    QCOMPARE(value(u"SELECT fl1ts FROM reste WHERE numero = 5"_s).toString(), u"F"_s);
}

void TestResi::returnOfAnotherYear()
{
    Testata t = resoNuovo(41, true);
    // The counter is chosen by the year of the return, not by today's date: the 2025 counter ends
    // at 41 and the 2026 one stays at 7.
    t.rif.anno = 2025;
    QVERIFY(!creot(inst_->db(), t));
    QCOMPARE(t.rif.numero, 41);
    QCOMPARE(ultnum(2025), 41);
    QCOMPARE(ultnum(2026), 7);
    QCOMPARE(value(u"SELECT anno FROM reste"_s).toInt(), 2025);
}

void TestResi::twoWorkstations()
{
    // Each workstation writes only its own element. A refused save leaves 0 there, which makes the
    // comparison of the numbers fail.
    std::array<qint32, 2> got{};
    const auto errors = atOnce(inst_->address(), [&](Database& own, int which) {
        Testata t = resoNuovo(8, true);
        if (creot(own, t)) return;
        got[which] = t.rif.numero;
    });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    // Compared as a set because either workstation may come first. Both propose 8; the later one
    // has to move on to 9, and the counter follows.
    QCOMPARE(QSet<qint32>({got[0], got[1]}), QSet<qint32>({8, 9}));
    QCOMPARE(ultnum(), 9);
    QCOMPARE(value(u"SELECT COUNT(*) FROM reste"_s).toInt(), 2);
}

void TestResi::linesOfTheReturn()
{
    Database& db = inst_->db();
    storeReturn(4, u"F1"_s, 2005);
    for (const auto& [serie, bns, code] : {std::tuple{u"FA"_s, 2, u"B"_s}, std::tuple{u"FA"_s, 1, u"A"_s},
                                            std::tuple{u"F1"_s, 3, u"NO"_s}})
        insertRow(db, u"resmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2005}, {u"bnumer"_s, 4}, {u"codtipdoc"_s, serie}, {u"bns"_s, bns},
                   {u"articoli"_s, code}, {u"eanrig"_s, u"123456789012345"_s}, {u"quantita"_s, bns * 2},
                   {u"totrig"_s, 15000}, {u"bflag1"_s, u"V"_s}, {u"dsccolore"_s, u"ROSSO"_s}});
    const RifReso rif{1, 2005, 4, u"F1"_s};
    // The series changes to FA only when year and series both match: F1 of 2006 and B2 of 2005
    // keep their own.
    QCOMPARE(serieRighe(rif), u"FA"_s);
    QCOMPARE(serieRighe(RifReso{1, 2006, 4, u"F1"_s}), u"F1"_s);
    QCOMPARE(serieRighe(RifReso{1, 2005, 4, u"B2"_s}), u"B2"_s);
    QVERIFY(leggiTestata(db, rif));
    // The change of series is for lines alone. The header stays under F1, so asking for it under
    // FA finds nothing.
    QVERIFY(!leggiTestata(db, RifReso{1, 2005, 4, u"FA"_s}));
    const QList<QVariantMap> rows = leggiRighe(db, rif);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value(u"Ns"_s).toLongLong(), 1);
    QCOMPARE(rows[0].value(u"Codice"_s).toString(), u"A"_s);
    QCOMPARE(rows[1].value(u"Quantita"_s).toLongLong(), 4);
    QCOMPARE(rows[1].value(u"CodiceEan"_s).toString(), u"123456789012345"_s);
    QCOMPARE(rows[1].value(u"Totale"_s).toLongLong(), 15000);
    QCOMPARE(rows[1].value(u"Stato"_s).toString(), u"V"_s);
    QCOMPARE(rows[1].value(u"colore"_s).toString(), u"ROSSO"_s);
    // Every column of the view, and the line's identity beside them.
    QCOMPARE(QStringList(rows[0].keys()).size(), colonneRighe().size() + 1);
    QVERIFY(!colonneRighe().contains(u"id"_s));
    QVERIFY(rows[0].value(u"id"_s).toLongLong() != 0);
    QVERIFY(rows[0].value(u"id"_s) != rows[1].value(u"id"_s));
}

void TestResi::distributorSiteCarrier_data()
{
    QTest::addColumn<qint32>("distributor");
    QTest::addColumn<qint16>("site");
    QTest::addColumn<qint32>("carrier");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("suspended");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("siteName");
    QTest::addColumn<bool>("carrierFound");
    QTest::addColumn<QString>("carrierName");
    QTest::newRow("all found") << 1 << qint16(3) << 5 << true << false << u"MESSAGGERIE LIBRARIE"_s << u"MAGAZZINO NORD"_s
                               << true << u"CORRIERE ESPRESSO"_s;
    // Site 4 is not one of distributor 1, so its name stays empty without affecting the
    // distributor. Carrier 0 means none chosen and counts as found, with no name.
    QTest::newRow("site of another, no carrier") << 1 << qint16(4) << 0 << true << false << u"MESSAGGERIE LIBRARIE"_s
                                                 << QString() << true << QString();
    // A suspended distributor ends the lookup early: name, site and carrier stay empty, and the
    // carrier is not reported as missing.
    QTest::newRow("suspended: nothing more") << 2 << qint16(3) << 5 << true << true << QString() << QString() << true
                                             << QString();
    // An unknown distributor does not end it: carrier 6 is still looked up and reported as not
    // found.
    QTest::newRow("unknown, carrier missing") << 9 << qint16(0) << 6 << false << false << QString() << QString()
                                              << false << QString();
}

void TestResi::distributorSiteCarrier()
{
    QFETCH(qint32, distributor);
    QFETCH(qint16, site);
    QFETCH(qint32, carrier);
    const Anagrafica a = anagr(inst_->db(), distributor, site, carrier);
    // QTEST compares with the named column of the current data row, so the expected values need no
    // QFETCH of their own.
    QTEST(a.trovato, "found");
    QTEST(a.sospeso, "suspended");
    QTEST(a.dscdistrib, "name");
    QTEST(a.desede, "siteName");
    QTEST(a.trasportatore, "carrierFound");
    QTEST(a.dsctraspo, "carrierName");
}

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestResi)
#include "tst_resi.moc"
