// Database layer on both engines: bound values, transactions, schema creation
// and upgrade, references and error reporting.

#include "db/catalog.h"
#include "db/claim.h"
#include "db/listquery.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlResult>
#include <atomic>
#include <latch>
#include <QTest>
#include <sqlite3.h>

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

Schema sampleSchema()
{
    Schema s;
    s.add(Table(QStringLiteral("clienti"))
              .int32(QStringLiteral("codcliente"))
              .text(QStringLiteral("dsccliente"), 45)
              .currency(QStringLiteral("fido"))
              .date(QStringLiteral("dataora"))
              .real(QStringLiteral("sconto"))
              .primaryKey({QStringLiteral("codcliente")})
              .index(QStringLiteral("dsccliente"), {QStringLiteral("dsccliente")}));
    s.add(Table(QStringLiteral("bolte"))
              .int16(QStringLiteral("codutente"))
              .int16(QStringLiteral("anno"))
              .int32(QStringLiteral("numero"))
              .int32(QStringLiteral("cliente"))
              .primaryKey({QStringLiteral("codutente"), QStringLiteral("anno"), QStringLiteral("numero")}));
    s.reference(QStringLiteral("bolte"), QStringLiteral("cliente"), QStringLiteral("clienti"), QStringLiteral("codcliente"));
    s.reference(QStringLiteral("fatte"), QStringLiteral("cliente"), QStringLiteral("clienti"), QStringLiteral("codcliente"));
    return s;
}

void insertCliente(Database& db, int code, const QString& name)
{
    run(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente) VALUES (:c, :d)"),
        {{QStringLiteral("c"), code}, {QStringLiteral("d"), name}});
}

qint64 countRows(Database& db, const QString& table)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedTextIsOnlyAValue_data();
    void typedTextIsOnlyAValue();
    void valuesRoundTrip();
    void failedTransactionLeavesNothing();
    void nestedTransactionIsASavepoint();
    void plannedReadHoldsItsSettings();
    void plannedReadChecksFirst();
    void listPagesEachTakeTheirQuery();
    void statementsInsideAReadingLoopLoseNoRow();
    void duplicateKeyIsRecognised();
    void crossedWritesAreAConflict();
    void errorsCarrySqlAndDriverText();
    void openingRefusedToldByWhy_data();
    void openingRefusedToldByWhy();
    void failureToldByItsKind_data();
    void failureToldByItsKind();
    void upgradeTellsItsSteps();
    void createFromSchema();
    void upgradeAddsOnlyWhatIsMissing();
    void upgradeWidensNarrowerText();
    void commitsAreDurable();
    void rowIdentityNumbersEveryRow();
    void rowIdentityKeepsTheOldKeys_data();
    void rowIdentityKeepsTheOldKeys();
    void rowIdentityRefusesWhatARebuildLoses();
    void identityNeverGivenAgain();
    void identityAddedBesideTheKey_data();
    void identityAddedBesideTheKey();
    void keyGainedRemadeWithOlderRows();
    void referencesBlockDeletion();
    void engineIndexes();
    void partialUniqueKey();
    void numberTakenUnderTheKey();
    void retiredIndexesDropped();
    void fillFactorOnNewAndOlderTables();
    void caselessFoldsItalianLetters_data();
    void caselessFoldsItalianLetters();
    void readHeldMovesByWhatIsStored();
    void statementsArePreparedOnce();
    void keptStatementsHoldNothing();
    void keptStatementsForgetTheirValues();
    void keptStatementsFollowTheSchema();
    void connectionTakesItsStatementsAlong();
    void counterStepsLeaveTheCheckpoint();

private:
    std::unique_ptr<TestInstallation> inst_;
};

void TestDatabase::init()
{
    inst_ = std::make_unique<TestInstallation>(sampleSchema());
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    qInfo("motore: %s", qPrintable(inst_->engineName()));
}

void TestDatabase::cleanup()
{
    inst_.reset();
}

void TestDatabase::typedTextIsOnlyAValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("quote") << "L'Arte del Libro";
    QTest::newRow("injection") << "x'); DROP TABLE clienti; --";
    QTest::newRow("always true") << "' OR '1'='1";
    QTest::newRow("placeholder look-alike") << ":d :c ?";
    QTest::newRow("double quotes and backslash") << "\"a\" \\ b";
}

void TestDatabase::typedTextIsOnlyAValue()
{
    QFETCH(QString, typed);
    Database& db = inst_->db();
    insertCliente(db, 1, QStringLiteral("ROSSI"));
    insertCliente(db, 2, typed);
    // A search with the typed text finds exactly the row holding it.
    Query q = run(db, QStringLiteral("SELECT codcliente, dsccliente FROM clienti WHERE dsccliente = :d"),
                  {{QStringLiteral("d"), typed}});
    QVERIFY(q.next());
    QCOMPARE(q.integer(QStringLiteral("codcliente")), qint64(2));
    QCOMPARE(q.text(QStringLiteral("dsccliente")), typed);
    QVERIFY(!q.next());
    QCOMPARE(countRows(db, QStringLiteral("clienti")), qint64(2));
}

void TestDatabase::valuesRoundTrip()
{
    Database& db = inst_->db();
    run(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente, fido, dataora, sconto) "
                           "VALUES (:c, :d, :f, :dt, :s)"),
        {{QStringLiteral("c"), 7},
         {QStringLiteral("d"), QStringLiteral("Libreria Città")},
         {QStringLiteral("f"), QVariant::fromValue(Currency::fromUnits(12345678901234))},
         {QStringLiteral("dt"), QDate(2026, 2, 28)},
         {QStringLiteral("s"), 12.5}});
    run(db, QStringLiteral("INSERT INTO clienti (codcliente) VALUES (:c)"), {{QStringLiteral("c"), 8}});
    Query q = run(db, QStringLiteral("SELECT * FROM clienti ORDER BY codcliente"));
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("dsccliente")), QStringLiteral("Libreria Città"));
    QCOMPARE(q.currency(QStringLiteral("fido")).units(), qint64(12345678901234));
    QCOMPARE(q.date(QStringLiteral("dataora")), QDate(2026, 2, 28));
    QCOMPARE(q.number(QStringLiteral("sconto")), 12.5);
    QVERIFY(q.next());
    QVERIFY(q.isNull(QStringLiteral("dsccliente")));
    QCOMPARE(q.text(QStringLiteral("dsccliente")), QString());
    QCOMPARE(q.currency(QStringLiteral("fido")), Currency());
    QVERIFY(!q.date(QStringLiteral("dataora")).isValid());
    // Dates compare as dates on both engines.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM clienti WHERE dataora BETWEEN :a AND :b"),
                    {{QStringLiteral("a"), QDate(2026, 2, 1)}, {QStringLiteral("b"), QDate(2026, 2, 28)}})
                 .toInt(),
             1);
    // The same name used twice in one statement.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM clienti WHERE codcliente = :c OR codcliente + 1 = :c"),
                    {{QStringLiteral("c"), 8}})
                 .toInt(),
             2);
}

void TestDatabase::failedTransactionLeavesNothing()
{
    Database& db = inst_->db();
    insertCliente(db, 1, QStringLiteral("ROSSI"));
    try {
        Transaction tx(db);
        insertCliente(db, 2, QStringLiteral("BIANCHI"));
        run(db, QStringLiteral("UPDATE clienti SET dsccliente = :d WHERE codcliente = 1"),
            {{QStringLiteral("d"), QStringLiteral("CAMBIATO")}});
        insertCliente(db, 1, QStringLiteral("DOPPIO"));   // duplicate key: fails halfway
        tx.commit();
        QFAIL("the duplicate key was accepted");
    } catch (const DbError& e) {
        QVERIFY(e.isDuplicateKey());
    }
    QCOMPARE(countRows(db, QStringLiteral("clienti")), qint64(1));
    QCOMPARE(scalar(db, QStringLiteral("SELECT dsccliente FROM clienti WHERE codcliente = 1")).toString(),
             QStringLiteral("ROSSI"));
    // The connection is usable again afterwards.
    {
        Transaction tx(db);
        insertCliente(db, 3, QStringLiteral("VERDI"));
        tx.commit();
    }
    QCOMPARE(countRows(db, QStringLiteral("clienti")), qint64(2));
    QCOMPARE(db.transactionDepth(), 0);
}

void TestDatabase::statementsInsideAReadingLoopLoseNoRow()
{
    // A loop that reads rows and writes or reads again for each of them: every
    // row of the outer query is still there after the inner statements.
    Database& db = inst_->db();
    for (int code = 1; code <= 5; ++code) insertCliente(db, code, QStringLiteral("CLIENTE %1").arg(code));
    Query q = run(db, QStringLiteral("SELECT codcliente FROM clienti ORDER BY codcliente"));
    QList<qint64> seen;
    while (q.next()) {
        const qint64 code = q.integer(QStringLiteral("codcliente"));
        seen.append(code);
        run(db, QStringLiteral("UPDATE clienti SET dsccliente = :d WHERE codcliente = :c"),
            {{QStringLiteral("d"), QStringLiteral("VISTO")}, {QStringLiteral("c"), code}});
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM clienti")).toLongLong(), qint64(5));
    }
    QCOMPARE(seen, (QList<qint64>{1, 2, 3, 4, 5}));
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM clienti WHERE dsccliente = 'VISTO'")).toLongLong(), qint64(5));
}

void TestDatabase::nestedTransactionIsASavepoint()
{
    Database& db = inst_->db();
    Transaction outer(db);
    insertCliente(db, 1, QStringLiteral("ROSSI"));
    {
        // A failed inner step (retry on a taken number) leaves the outer work intact.
        Transaction inner(db);
        try {
            insertCliente(db, 1, QStringLiteral("DOPPIO"));
            QFAIL("duplicate accepted");
        } catch (const DbError& e) {
            QVERIFY(e.isDuplicateKey());
        }
    }
    insertCliente(db, 2, QStringLiteral("BIANCHI"));
    {
        Transaction inner(db);
        insertCliente(db, 3, QStringLiteral("VERDI"));
        inner.commit();
    }
    outer.commit();
    QCOMPARE(countRows(db, QStringLiteral("clienti")), qint64(3));
}

void TestDatabase::plannedReadHoldsItsSettings()
{
    Database& db = inst_->db();
    insertCliente(db, 1, QStringLiteral("ROSSI"));
    const PlannerSettings held{{QStringLiteral("enable_seqscan"), QStringLiteral("off")},
                               {QStringLiteral("max_parallel_workers_per_gather"), QStringLiteral("0")}};
    if (db.engine() != Engine::Postgres) {
        // SQLite has no such settings: read as it is, inside a transaction too.
        qint64 n = 0;
        readPlanned(db, held, [&] { n = countRows(db, QStringLiteral("clienti")); });
        QCOMPARE(n, qint64(1));
        return;
    }
    const auto setting = [&](const QString& name) {
        return scalar(db, QStringLiteral("SELECT current_setting(:n)"), {{QStringLiteral("n"), name}}).toString();
    };
    const QString seqscan = setting(QStringLiteral("enable_seqscan"));
    const QString workers = setting(QStringLiteral("max_parallel_workers_per_gather"));
    QStringList inside;
    bool written = false;
    readPlanned(db, held, [&] {
        inside = {setting(QStringLiteral("enable_seqscan")), setting(QStringLiteral("max_parallel_workers_per_gather")),
                  setting(QStringLiteral("transaction_read_only"))};
        try {
            insertCliente(db, 2, QStringLiteral("BIANCHI"));
            written = true;
        } catch (const DbError&) {
        }
    });
    // Made for that read only, which writes nothing.
    QCOMPARE(inside, (QStringList{QStringLiteral("off"), QStringLiteral("0"), QStringLiteral("on")}));
    QVERIFY(!written);
    QCOMPARE(db.transactionDepth(), 0);
    QCOMPARE(setting(QStringLiteral("enable_seqscan")), seqscan);
    QCOMPARE(setting(QStringLiteral("max_parallel_workers_per_gather")), workers);
    // Inside a caller's transaction: its writes stay, the settings go.
    {
        Transaction tx(db);
        insertCliente(db, 2, QStringLiteral("BIANCHI"));
        qint64 seen = 0;
        readPlanned(db, held, [&] {
            inside = {setting(QStringLiteral("enable_seqscan"))};
            seen = countRows(db, QStringLiteral("clienti"));
        });
        QCOMPARE(inside, QStringList{QStringLiteral("off")});
        QCOMPARE(seen, qint64(2));
        QCOMPARE(setting(QStringLiteral("enable_seqscan")), seqscan);
        insertCliente(db, 3, QStringLiteral("VERDI"));
        tx.commit();
    }
    QCOMPARE(countRows(db, QStringLiteral("clienti")), qint64(3));
    // A value the server refuses: the read fails, no transaction stays open
    // and the session goes on.
    try {
        readPlanned(db, {{QStringLiteral("enable_seqscan"), QStringLiteral("forse")}},
                    [&] { countRows(db, QStringLiteral("clienti")); });
        QFAIL("the setting was accepted");
    } catch (const DbError&) {
    }
    QCOMPARE(db.transactionDepth(), 0);
    insertCliente(db, 4, QStringLiteral("NERI"));
    QCOMPARE(countRows(db, QStringLiteral("clienti")), qint64(4));
}

void TestDatabase::plannedReadChecksFirst()
{
    Database& db = inst_->db();
    insertCliente(db, 1, QStringLiteral("ROSSI"));
    const bool postgres = db.engine() == Engine::Postgres;
    const PlannerSettings held{{QStringLiteral("enable_seqscan"), QStringLiteral("off")}};
    // PostgreSQL: read in the read's own transaction, with its settings.
    QVariantList told;
    const ReadCheck one{postgres ? QStringLiteral("SELECT COUNT(*), current_setting('enable_seqscan'), "
                                                  "current_setting('transaction_read_only') FROM clienti")
                                 : QStringLiteral("SELECT COUNT(*) FROM clienti"),
                        [&](const QVariantList& row) {
                            told = row;
                            return row.value(0).toInt() == 1;
                        }};
    qint64 n = 0;
    QVERIFY(readPlanned(db, held, one, [&] { n = countRows(db, QStringLiteral("clienti")); }));
    QCOMPARE(n, qint64(1));
    QCOMPARE(told.value(0).toInt(), 1);
    if (postgres) QCOMPARE(told.mid(1), (QVariantList{QStringLiteral("off"), QStringLiteral("on")}));
    // Not holding: nothing read, nothing left open.
    insertCliente(db, 2, QStringLiteral("BIANCHI"));
    bool read = false;
    QVERIFY(!readPlanned(db, held, one, [&] { read = true; }));
    QVERIFY(!read);
    QCOMPARE(db.transactionDepth(), 0);
    if (postgres)
        QCOMPARE(scalar(db, QStringLiteral("SELECT current_setting('enable_seqscan')")).toString(), QStringLiteral("on"));
    // Without settings the check is still made.
    QVERIFY(!readPlanned(db, {}, one, [&] { read = true; }));
    QVERIFY(!read);
    // A list's page whose check does not hold is asked for once more.
    QList<qsizetype> asked;
    ListModel model;
    model.setQuery(
        db,
        [&](qsizetype offset) {
            asked.append(offset);
            ReadCheck never{QStringLiteral("SELECT 1"), [](const QVariantList&) { return false; }};
            return ListModel::PageQuery{QStringLiteral("SELECT codcliente FROM clienti ORDER BY codcliente"), {}, held,
                                        asked.size() == 1 ? never : ReadCheck{}};
        },
        10);
    QCOMPARE(asked, (QList<qsizetype>{0, 0}));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(db.transactionDepth(), 0);
}

void TestDatabase::listPagesEachTakeTheirQuery()
{
    Database& db = inst_->db();
    for (int c = 1; c <= 5; ++c) insertCliente(db, c, QStringLiteral("CLIENTE %1").arg(c));
    // Each page from the query given for its first row, with its own
    // settings (PostgreSQL).
    QList<qsizetype> asked;
    const bool postgres = db.engine() == Engine::Postgres;
    ListModel model;
    model.setQuery(
        db,
        [&](qsizetype offset) {
            asked.append(offset);
            const QString seqscan = postgres ? QStringLiteral("current_setting('enable_seqscan')") : QStringLiteral("'-'");
            PlannerSettings planner;
            if (offset > 0) planner = {{QStringLiteral("enable_seqscan"), QStringLiteral("off")}};
            return ListModel::PageQuery{QStringLiteral("SELECT codcliente AS codice, :p AS pagina, %1 AS seqscan "
                                                       "FROM clienti ORDER BY codcliente").arg(seqscan),
                                        {{QStringLiteral("p"), QStringLiteral("da %1").arg(offset)}}, planner};
        },
        2);
    while (model.canFetchMore()) model.fetchMore();
    QCOMPARE(asked, (QList<qsizetype>{0, 2, 4}));
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows.append(QStringLiteral("%1 %2 %3").arg(model.data(model.index(r, 0)).toString(),
                                                    model.data(model.index(r, 1)).toString(),
                                                    model.data(model.index(r, 2)).toString()));
    const QString on = postgres ? QStringLiteral("on") : QStringLiteral("-");
    const QString off = postgres ? QStringLiteral("off") : QStringLiteral("-");
    QCOMPARE(rows, (QStringList{QStringLiteral("1 da 0 ") + on, QStringLiteral("2 da 0 ") + on,
                                QStringLiteral("3 da 2 ") + off, QStringLiteral("4 da 2 ") + off,
                                QStringLiteral("5 da 4 ") + off}));
}

void TestDatabase::duplicateKeyIsRecognised()
{
    Database& db = inst_->db();
    insertCliente(db, 1, QStringLiteral("ROSSI"));
    try {
        insertCliente(db, 1, QStringLiteral("ROSSI"));
        QFAIL("duplicate accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.isDuplicateKey(), qPrintable(e.nativeCode()));
    }
}

void TestDatabase::crossedWritesAreAConflict()
{
    // Two workstations each hold one row and then want the other's: the
    // server gives one of them up, and that failure says it was a conflict,
    // not a fault of the program.
    if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    Database& db = inst_->db();
    insertCliente(db, 1, QStringLiteral("ROSSI"));
    insertCliente(db, 2, QStringLiteral("BIANCHI"));
    std::atomic<int> conflicts = 0;
    std::array<QString, 2> other;
    std::latch firstHeld(2);
    const auto errors = atOnce(inst_->address(), [&](Database& ws, int which) {
        try {
            Transaction tx(ws);
            const QVariantMap mine{{QStringLiteral("c"), which + 1}}, theirs{{QStringLiteral("c"), 2 - which}};
            run(ws, QStringLiteral("UPDATE clienti SET dsccliente = 'X' WHERE codcliente = :c"), mine);
            firstHeld.arrive_and_wait();
            run(ws, QStringLiteral("UPDATE clienti SET dsccliente = 'Y' WHERE codcliente = :c"), theirs);
            tx.commit();
        } catch (const DbError& e) {
            if (e.isConflict()) {
                // What the user is told of it: the write was given up, nothing written.
                if (conflictRefusal(e) == kModificatoAltrove) ++conflicts;
                else other[which] = QStringLiteral("no refusal for a conflict");
            }
            else
                other[which] = e.nativeCode() + u' ' + e.driverText();
        }
    });
    QCOMPARE(errors, (std::array<QString, 2>{}));
    QCOMPARE(other, (std::array<QString, 2>{}));
    QCOMPARE(conflicts.load(), 1);
}

void TestDatabase::errorsCarrySqlAndDriverText()
{
    Database& db = inst_->db();
    const QString sql = QStringLiteral("SELECT nonesiste FROM clienti WHERE codcliente = :c");
    try {
        run(db, sql, {{QStringLiteral("c"), 1}});
        QFAIL("a wrong column was accepted");
    } catch (const DbError& e) {
        QCOMPARE(e.sql(), sql);
        QVERIFY(!e.driverText().isEmpty());
        QVERIFY(e.fullText().contains(sql));
        QVERIFY(!e.isDuplicateKey());
        QVERIFY(!conflictRefusal(e));
    }
    // Nothing of an unknown database is created by opening it.
    QVERIFY_THROWS_EXCEPTION(DbError, Database::open(inst_->paths().file(u"manca.db")));
    QVERIFY(!QFile::exists(inst_->paths().file(u"manca.db")));
}

// An archive that does not open is told by why, in a sentence of the
// program's; the driver's text stays in the failure for the daily log.
void TestDatabase::openingRefusedToldByWhy_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("server");   // an address on the test's own server
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("told");
    // A loopback port where nothing listens.
    QTest::newRow("nothing listens") << u"postgresql://utente:Segreto@127.0.0.1:1/nessuno"_s << false
                                     << int(DbError::Kind::Unreachable) << kServerNonRaggiungibile;
    QTest::newRow("no such file") << u"manca.db"_s << false << int(DbError::Kind::Missing) << kArchivioMancante;
    QTest::newRow("unknown user") << u"utente_sconosciuto"_s << true << int(DbError::Kind::LoginRefused)
                                  << kAccessoRifiutato;
    QTest::newRow("no such database") << u"archivio_sconosciuto"_s << true << int(DbError::Kind::Missing)
                                      << kArchivioMancante;
}

void TestDatabase::openingRefusedToldByWhy()
{
    QFETCH(QString, address);
    QFETCH(bool, server);
    QFETCH(int, kind);
    QFETCH(QString, told);
    if (address == u"manca.db") address = inst_->paths().file(address);
    if (server) {
        if (inst_->engine() != Engine::Postgres) QSKIP("un server PostgreSQL: solo PostgreSQL");
        QUrl url(inst_->address());
        if (address.startsWith(u"utente"))
            url.setUserName(address);
        else
            url.setPath(u'/' + address);
        address = url.toString();
    }
    try {
        Database::open(address);
        QFAIL("opened");
    } catch (const DbError& e) {
        QCOMPARE(int(e.kind()), kind);
        QCOMPARE(e.userText(), told);
        QVERIFY(!e.userText().contains(u"Segreto"_s));
        // What the server or the driver said, for the log.
        if (kind != int(DbError::Kind::Missing) || server) QVERIFY(!e.driverText().isEmpty());
    }
}

// Every kind of failure has the sentence a user is told, none the server's
// text; an outcome unknown and a conflict keep theirs.
void TestDatabase::failureToldByItsKind_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("given");   // -1: the kind the code gives
    QTest::addColumn<bool>("atCommit");
    QTest::addColumn<QString>("told");
    const int none = -1;
    QTest::newRow("statement refused") << u"42703"_s << none << false << kErroreArchivio;
    QTest::newRow("no code") << QString() << none << false << kErroreArchivio;
    QTest::newRow("duplicate key") << u"23505"_s << none << false << kErroreArchivio;
    QTest::newRow("deadlock") << u"40P01"_s << none << false << kModificatoAltrove;
    QTest::newRow("not serialised") << u"40001"_s << none << false << kModificatoAltrove;
    QTest::newRow("session ended") << u"57P01"_s << none << false << kConnessioneInterrotta;
    QTest::newRow("connection failure") << u"08006"_s << none << false << kConnessioneInterrotta;
    QTest::newRow("lost at the commit") << QString() << none << true << kEsitoIgnoto;
    QTest::newRow("unreachable") << QString() << int(DbError::Kind::Unreachable) << false << kServerNonRaggiungibile;
    QTest::newRow("login refused") << QString() << int(DbError::Kind::LoginRefused) << false << kAccessoRifiutato;
    QTest::newRow("missing") << QString() << int(DbError::Kind::Missing) << false << kArchivioMancante;
}

void TestDatabase::failureToldByItsKind()
{
    QFETCH(QString, code);
    QFETCH(int, given);
    QFETCH(bool, atCommit);
    QFETCH(QString, told);
    const QString server = u"ERROR:  column \"nonesiste\" does not exist QPSQL: Unable to create query"_s;
    DbError e(u"Errore del database."_s, u"SELECT nonesiste FROM clienti"_s, server, code);
    if (given >= 0) e = e.ofKind(DbError::Kind(given));
    if (atCommit) e = e.lostAtCommit();
    QCOMPARE(e.userText(), told);
    QVERIFY(e.fullText().contains(server));
}

// A long upgrade tells each step as it starts, inside its one transaction,
// and once more when all are done.
void TestDatabase::upgradeTellsItsSteps()
{
    auto old = inst_->makeEmptyDatabase(QStringLiteral("passi"));
    Schema s = sampleSchema();
    s.setRelease(3);
    s.filler([](Database& db) { run(db, QStringLiteral("INSERT INTO clienti (codcliente) VALUES (1)")); });
    s.mend(2, [](Database&) { return QString(); });
    s.mend(9, [](Database&) { return QString(); });   // of a later release: not this upgrade's
    struct Told {
        QString step;
        int done, steps, depth;
    };
    QList<Told> told;
    Database& db = *old;
    upgradeSchema(db, s, [&](const QString& step, int done, int steps) {
        told.append({step, done, steps, db.transactionDepth()});
    });
    const QStringList steps{u"Archivio clienti"_s, u"Archivio bolte"_s, u"Dati di base"_s,
                            u"Correzione dei dati della versione 2"_s, QString()};
    QCOMPARE(told.size(), steps.size());
    for (int i = 0; i < told.size(); ++i) {
        QCOMPARE(told[i].step, steps[i]);
        QCOMPARE(told[i].done, i);
        QCOMPARE(told[i].steps, 4);
        // Every step inside the upgrade's transaction; the last once it is committed.
        QCOMPARE(told[i].depth > 0, i < told.size() - 1);
    }
    // A step that fails leaves nothing of the upgrade, whatever was told.
    auto other = inst_->makeEmptyDatabase(QStringLiteral("passi2"));
    Schema failing = sampleSchema();
    failing.filler([](Database& db) { run(db, QStringLiteral("INSERT INTO nessuna VALUES (1)")); });
    int calls = 0;
    QVERIFY_THROWS_EXCEPTION(DbError, upgradeSchema(*other, failing, [&](const QString&, int, int) { ++calls; }));
    QCOMPARE(calls, 3);
    QVERIFY(existingTables(*other).isEmpty());
}

void TestDatabase::createFromSchema()
{
    Database& db = inst_->db();
    const QStringList tables = existingTables(db);
    QVERIFY(tables.contains(QStringLiteral("clienti")));
    QVERIFY(tables.contains(QStringLiteral("bolte")));
    QCOMPARE(existingColumns(db, QStringLiteral("clienti")).size(), 5);
    QVERIFY(existingIndexes(db).contains(QStringLiteral("clienti_dsccliente")));
    // Money columns hold 64-bit integers on both engines.
    run(db, QStringLiteral("INSERT INTO clienti (codcliente, fido) VALUES (1, :f)"),
        {{QStringLiteral("f"), Currency::fromUnits(9000000000000000000LL).units()}});
    QCOMPARE(scalar(db, QStringLiteral("SELECT fido FROM clienti")).toLongLong(), 9000000000000000000LL);
}

void TestDatabase::upgradeAddsOnlyWhatIsMissing()
{
    auto old = inst_->makeEmptyDatabase(QStringLiteral("vecchio"));
    // An old layout: clienti without two columns and with a name in another case, bolte missing.
    old->execute(QStringLiteral("CREATE TABLE \"Clienti\" (codcliente INTEGER PRIMARY KEY, dsccliente VARCHAR(45), extra VARCHAR(5))"));
    run(*old, QStringLiteral("INSERT INTO \"Clienti\" (codcliente, dsccliente, extra) VALUES (1, 'ROSSI', 'x')"));

    const UpgradeReport first = upgradeSchema(*old, sampleSchema());
    QCOMPARE(first.createdTables, QStringList{QStringLiteral("bolte")});
    QCOMPARE(first.addedColumns, (QStringList{QStringLiteral("clienti.fido"), QStringLiteral("clienti.dataora"),
                                             QStringLiteral("clienti.sconto")}));
    QVERIFY(first.warnings.isEmpty());
    // Rows and columns that were there stay as they were.
    Query q = run(*old, QStringLiteral("SELECT * FROM \"Clienti\""));
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("dsccliente")), QStringLiteral("ROSSI"));
    QCOMPARE(q.text(QStringLiteral("extra")), QStringLiteral("x"));
    QVERIFY(q.isNull(QStringLiteral("fido")));
    QVERIFY(!q.next());

    const UpgradeReport second = upgradeSchema(*old, sampleSchema());
    QVERIFY(!second.changed());
}

// Passwords kept encrypted need more room than an older layout gave them.
void TestDatabase::upgradeWidensNarrowerText()
{
    auto old = inst_->makeEmptyDatabase(QStringLiteral("stretto"));
    old->execute(QStringLiteral("CREATE TABLE utenti (codutente SMALLINT PRIMARY KEY, passm VARCHAR(50), "
                                "miapas VARCHAR(50), postam VARCHAR(60))"));
    run(*old, QStringLiteral("INSERT INTO utenti (codutente, passm) VALUES (1, 'chiaro')"));
    Schema wider;
    wider.add(Table(QStringLiteral("utenti"))
                  .int16(QStringLiteral("codutente"))
                  .text(QStringLiteral("passm"), 200)
                  .text(QStringLiteral("miapas"), 200)
                  .text(QStringLiteral("postam"), 50)
                  .primaryKey({QStringLiteral("codutente")}));
    const UpgradeReport report = upgradeSchema(*old, wider);
    // SQLite holds any length whatever the declared size: nothing to widen there.
    const QStringList widened = inst_->engine() == Engine::Postgres
                                    ? QStringList{QStringLiteral("utenti.passm"), QStringLiteral("utenti.miapas")}
                                    : QStringList();
    QCOMPARE(report.widenedColumns, widened);
    const QString encrypted = QStringLiteral("$sb1$") + QString(150, u'A');
    run(*old, QStringLiteral("UPDATE utenti SET passm = :p, miapas = :p WHERE codutente = 1"),
        {{QStringLiteral("p"), encrypted}});
    QCOMPARE(scalar(*old, QStringLiteral("SELECT passm FROM utenti")).toString(), encrypted);
    QCOMPARE(scalar(*old, QStringLiteral("SELECT miapas FROM utenti")).toString(), encrypted);
    // A column wider than declared is never narrowed.
    QVERIFY(!upgradeSchema(*old, wider).changed());
}

void TestDatabase::commitsAreDurable()
{
    if (inst_->engine() != Engine::Sqlite) return;   // the server's own settings rule there
    QCOMPARE(scalar(inst_->db(), QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // 2: FULL, the log is synced at each commit (NORMAL, 1, may lose the last ones on a power cut).
    QCOMPARE(scalar(inst_->db(), QStringLiteral("PRAGMA synchronous")).toInt(), 2);

    // A counter step relaxes only its own commit; whatever way it ends, the
    // connection is durable again, and a nested guard changes nothing.
    Database& db = inst_->db();
    const auto synchronous = [&db] { return scalar(db, QStringLiteral("PRAGMA synchronous")).toInt(); };
    {
        Transaction step(db, Durability::UntilNextFull);
        QCOMPARE(synchronous(), 1);
        step.commit();
    }
    QCOMPARE(synchronous(), 2);
    {
        Transaction step(db, Durability::UntilNextFull);
    }
    QCOMPARE(synchronous(), 2);
    {
        Transaction outer(db);
        Transaction inner(db, Durability::UntilNextFull);
        QCOMPARE(synchronous(), 2);
        inner.commit();
        outer.commit();
    }
    QCOMPARE(synchronous(), 2);
}

void TestDatabase::rowIdentityNumbersEveryRow()
{
    const auto ids = [](Database& db) {
        QList<qint64> out;
        Query q = run(db, QStringLiteral("SELECT id FROM negozi ORDER BY libreria, id"));
        while (q.next()) out.append(q.value(0).toLongLong());
        return out;
    };
    Schema schema;
    schema.add(Table(QStringLiteral("negozi"))
                   .text(QStringLiteral("libreria"), 50)
                   .text(QStringLiteral("invia"), 2)
                   .rowId(QStringLiteral("id"))
                   .index(QStringLiteral("libreria"), {QStringLiteral("libreria")}));
    // An older table without it: two rows alike, an index of its own.
    auto old = inst_->makeEmptyDatabase(QStringLiteral("identita"));
    old->execute(QStringLiteral("CREATE TABLE negozi (libreria VARCHAR(50) NOT NULL, invia VARCHAR(2) DEFAULT 'NO')"));
    old->execute(QStringLiteral("CREATE INDEX negozi_invia ON negozi (invia)"));
    run(*old, QStringLiteral("INSERT INTO negozi (libreria, invia) VALUES ('BETA', 'SI'), ('ALFA', 'SI'), ('ALFA', 'SI')"));
    const UpgradeReport report = upgradeSchema(*old, schema);
    QCOMPARE(report.addedColumns, QStringList{QStringLiteral("negozi.id")});
    QCOMPARE(report.createdIndexes, QStringList{QStringLiteral("negozi_libreria")});
    QVERIFY(report.warnings.isEmpty());
    // Every row numbered, each its own; what was there stays.
    const QList<qint64> numbered = ids(*old);
    QCOMPARE(numbered.size(), 3);
    QCOMPARE(QSet<qint64>(numbered.begin(), numbered.end()).size(), 3);
    QVERIFY(!numbered.contains(0));
    QVERIFY(existingIndexes(*old).contains(QStringLiteral("negozi_invia")));
    QCOMPARE(scalar(*old, QStringLiteral("SELECT COUNT(*) FROM negozi WHERE libreria = 'ALFA' AND invia = 'SI'")).toInt(), 2);
    // One of two rows alike changes alone.
    run(*old, QStringLiteral("UPDATE negozi SET invia = 'NO' WHERE id = :id"), {{QStringLiteral("id"), numbered.first()}});
    QCOMPARE(scalar(*old, QStringLiteral("SELECT COUNT(*) FROM negozi WHERE libreria = 'ALFA' AND invia = 'SI'")).toInt(), 1);
    QVERIFY(!upgradeSchema(*old, schema).changed());
    // Rows added later, there and in a table made from the declaration, are numbered too.
    auto made = inst_->makeEmptyDatabase(QStringLiteral("identita2"));
    upgradeSchema(*made, schema);
    for (Database* db : {old.get(), made.get()}) {
        run(*db, QStringLiteral("INSERT INTO negozi (libreria, invia) VALUES ('ALFA', 'SI'), ('ALFA', 'SI')"));
        const QList<qint64> all = ids(*db);
        QCOMPARE(QSet<qint64>(all.begin(), all.end()).size(), all.size());
        QVERIFY(!all.contains(0));
    }
    // The identity is the key: a number in use is refused.
    try {
        run(*made, QStringLiteral("INSERT INTO negozi (libreria, id) VALUES ('GAMMA', :id)"),
            {{QStringLiteral("id"), ids(*made).first()}});
        QFAIL("a second row took the same number");
    } catch (const DbError& e) {
        QVERIFY(e.isDuplicateKey());
    }
}

// An older table whose own definition holds its key or a unique constraint:
// gaining a row identity keeps them (on SQLite the table is built again).
void TestDatabase::rowIdentityKeepsTheOldKeys_data()
{
    QTest::addColumn<QString>("create");
    QTest::newRow("key of two columns")
        << "CREATE TABLE righe (anno INTEGER NOT NULL, numero INTEGER NOT NULL, testo VARCHAR(10), "
           "PRIMARY KEY (anno, numero))";
    QTest::newRow("integer key of one column")
        << "CREATE TABLE righe (numero INTEGER PRIMARY KEY, anno INTEGER, testo VARCHAR(10))";
    QTest::newRow("text key of one column")
        << "CREATE TABLE righe (numero VARCHAR(6) PRIMARY KEY, anno INTEGER, testo VARCHAR(10))";
    QTest::newRow("unique constraint")
        << "CREATE TABLE righe (anno INTEGER, numero INTEGER, testo VARCHAR(10), UNIQUE (anno, numero))";
    QTest::newRow("key and unique constraint")
        << "CREATE TABLE righe (anno INTEGER, numero INTEGER, testo VARCHAR(10) UNIQUE, PRIMARY KEY (anno, numero))";
}

void TestDatabase::rowIdentityKeepsTheOldKeys()
{
    QFETCH(QString, create);
    Schema schema;
    schema.add(Table(QStringLiteral("righe"))
                   .int32(QStringLiteral("anno"))
                   .int32(QStringLiteral("numero"))
                   .text(QStringLiteral("testo"), 10)
                   .rowId(QStringLiteral("id")));
    auto old = inst_->makeEmptyDatabase(QStringLiteral("chiavi"));
    old->execute(create);
    run(*old, QStringLiteral("INSERT INTO righe (anno, numero, testo) VALUES (2026, 7, 'A'), (2026, 3, 'B'), (2025, 8, 'C')"));
    UpgradeReport report;
    try {
        report = upgradeSchema(*old, schema);
    } catch (const DbError& e) {
        QFAIL(qPrintable(e.fullText()));
    }
    QCOMPARE(report.addedColumns, QStringList{QStringLiteral("righe.id")});
    // Every row kept with its values, each with a number of its own.
    Query q = run(*old, QStringLiteral("SELECT anno, numero, testo, id FROM righe ORDER BY testo"));
    QStringList rows;
    QSet<qint64> ids;
    while (q.next()) {
        rows.append(QStringLiteral("%1/%2 %3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.text(QStringLiteral("testo"))));
        ids.insert(q.value(3).toLongLong());
    }
    QCOMPARE(rows, QStringList({QStringLiteral("2026/7 A"), QStringLiteral("2026/3 B"), QStringLiteral("2025/8 C")}));
    QCOMPARE(ids.size(), 3);
    QVERIFY(!ids.contains(0));
    // The old key still refuses a second row of the same key.
    const bool oneColumn = create.contains(QStringLiteral("numero INTEGER PRIMARY KEY"))
                           || create.contains(QStringLiteral("numero VARCHAR(6) PRIMARY KEY"));
    try {
        run(*old, QStringLiteral("INSERT INTO righe (anno, numero, testo) VALUES (:a, 7, 'D')"),
            {{QStringLiteral("a"), oneColumn ? 2024 : 2026}});
        QFAIL("a second row of the same key went in");
    } catch (const DbError& e) {
        QVERIFY2(e.isDuplicateKey(), qPrintable(e.fullText()));
    }
    if (create.contains(QStringLiteral("testo VARCHAR(10) UNIQUE"))) {
        QVERIFY_THROWS_EXCEPTION(DbError, run(*old, QStringLiteral("INSERT INTO righe (anno, numero, testo) "
                                                                   "VALUES (2024, 1, 'A')")));
    }
    // A new row of its own key is numbered by the database; the upgrade has nothing more to do.
    run(*old, QStringLiteral("INSERT INTO righe (anno, numero, testo) VALUES (2024, 1, 'E')"));
    const qint64 id = scalar(*old, QStringLiteral("SELECT id FROM righe WHERE testo = 'E'")).toLongLong();
    QVERIFY(id > 0 && !ids.contains(id));
    QVERIFY(!upgradeSchema(*old, schema).changed());
}

// On SQLite a definition holding more than a rebuild keeps (a check, a
// reference, a collation) is not rebuilt: the upgrade stops, naming the
// clause, and leaves the table as it was. PostgreSQL adds the column in place.
void TestDatabase::rowIdentityRefusesWhatARebuildLoses()
{
    Schema schema;
    schema.add(Table(QStringLiteral("righe")).int32(QStringLiteral("numero")).rowId(QStringLiteral("id")));
    auto old = inst_->makeEmptyDatabase(QStringLiteral("controlli"));
    old->execute(QStringLiteral("CREATE TABLE righe (numero INTEGER CHECK (numero > 0))"));
    run(*old, QStringLiteral("INSERT INTO righe (numero) VALUES (4)"));
    if (inst_->engine() == Engine::Postgres) {
        upgradeSchema(*old, schema);
        QVERIFY_THROWS_EXCEPTION(DbError, run(*old, QStringLiteral("INSERT INTO righe (numero) VALUES (0)")));
        return;
    }
    try {
        upgradeSchema(*old, schema);
        QFAIL("the table was rebuilt without its check");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("righe")) && e.message().contains(QStringLiteral("CHECK")),
                 qPrintable(e.message()));
    }
    QCOMPARE(existingColumns(*old, QStringLiteral("righe")), QStringList{QStringLiteral("numero")});
    QVERIFY_THROWS_EXCEPTION(DbError, run(*old, QStringLiteral("INSERT INTO righe (numero) VALUES (0)")));
}

namespace {

// A document line as an editor knows it: its number within the document,
// and beside the key the identity the database gives it.
Schema linesWithIdentity()
{
    Schema schema;
    schema.add(Table(QStringLiteral("righe"))
                   .int32(QStringLiteral("numero"))
                   .int32(QStringLiteral("riga"))
                   .text(QStringLiteral("testo"), 10)
                   .identity(QStringLiteral("id"))
                   .primaryKey({QStringLiteral("numero"), QStringLiteral("riga")}));
    return schema;
}

qint64 addLine(Database& db, int numero, int riga, const QString& testo)
{
    return insertIdentified(db, QStringLiteral("righe"),
                            {{QStringLiteral("numero"), numero}, {QStringLiteral("riga"), riga}, {QStringLiteral("testo"), testo}});
}

} // namespace

// The number of the last line deleted is given to the next line, its
// identity never: a window still on the deleted line finds no row by it.
void TestDatabase::identityNeverGivenAgain()
{
    auto db = inst_->makeEmptyDatabase(QStringLiteral("identita_nuova"));
    upgradeSchema(*db, linesWithIdentity());
    const qint64 first = addLine(*db, 1, 1, QStringLiteral("A"));
    const qint64 second = addLine(*db, 1, 2, QStringLiteral("B"));
    QVERIFY(first > 0 && second > first);
    // The highest deleted, then a new line under its number: a new identity.
    run(*db, QStringLiteral("DELETE FROM righe WHERE id = :id"), {{QStringLiteral("id"), second}});
    const qint64 again = addLine(*db, 1, 2, QStringLiteral("C"));
    QVERIFY2(again > second, qPrintable(QStringLiteral("%1 after %2").arg(again).arg(second)));
    QVERIFY(!scalar(*db, QStringLiteral("SELECT 1 FROM righe WHERE numero = 1 AND riga = 2 AND id = :id"),
                    {{QStringLiteral("id"), second}})
                 .isValid());
    // Every row deleted: still never given again.
    run(*db, QStringLiteral("DELETE FROM righe"));
    QVERIFY(addLine(*db, 1, 1, QStringLiteral("D")) > again);
    // The declared key still refuses a second row of the same number.
    try {
        addLine(*db, 1, 1, QStringLiteral("E"));
        QFAIL("two rows under one key");
    } catch (const DbError& e) {
        QVERIFY2(e.isDuplicateKey(), qPrintable(e.fullText()));
    }
    Transaction tx(*db);
    QVERIFY(!insertIdentifiedUnlessTaken(*db, QStringLiteral("righe"),
                                         {{QStringLiteral("numero"), 1}, {QStringLiteral("riga"), 1}}));
    const std::optional<qint64> free =
        insertIdentifiedUnlessTaken(*db, QStringLiteral("righe"), {{QStringLiteral("numero"), 2}, {QStringLiteral("riga"), 1}});
    QVERIFY(free && *free > again);
    tx.commit();
    QVERIFY(!upgradeSchema(*db, linesWithIdentity()).changed());
    // What the catalog says of it: copies within the table leave it out.
    QCOMPARE(identityColumn(*db, QStringLiteral("righe")), QStringLiteral("id"));
    QCOMPARE(copiedColumns(*db, QStringLiteral("righe")), QStringList({QStringLiteral("numero"), QStringLiteral("riga"),
                                                                        QStringLiteral("testo")}));
}

// An older table gains the identity: every row keeps its values and gets a
// number of its own, the key keeps refusing a second row, and numbers are
// never given again after the upgrade.
void TestDatabase::identityAddedBesideTheKey_data()
{
    QTest::addColumn<QString>("create");
    QTest::newRow("key of two columns")
        << "CREATE TABLE righe (numero INTEGER NOT NULL, riga INTEGER NOT NULL, testo VARCHAR(10), PRIMARY KEY (numero, riga))";
    QTest::newRow("key and unique constraint")
        << "CREATE TABLE righe (numero INTEGER, riga INTEGER, testo VARCHAR(10) UNIQUE, PRIMARY KEY (numero, riga))";
}

void TestDatabase::identityAddedBesideTheKey()
{
    QFETCH(QString, create);
    auto old = inst_->makeEmptyDatabase(QStringLiteral("identita_aggiunta"));
    old->execute(create);
    old->execute(QStringLiteral("CREATE INDEX righe_testo ON righe (testo)"));
    run(*old, QStringLiteral("INSERT INTO righe (numero, riga, testo) VALUES (1, 1, 'A'), (1, 2, 'B'), (2, 1, 'C'), (2, 2, 'Z')"));
    // The highest row deleted before the upgrade.
    run(*old, QStringLiteral("DELETE FROM righe WHERE testo = 'Z'"));
    const UpgradeReport report = upgradeSchema(*old, linesWithIdentity());
    QCOMPARE(report.addedColumns, QStringList{QStringLiteral("righe.id")});
    QVERIFY(report.warnings.isEmpty());
    QVERIFY(existingIndexes(*old).contains(QStringLiteral("righe_testo")));
    QSet<qint64> ids;
    Query q = run(*old, QStringLiteral("SELECT numero, riga, testo, id FROM righe ORDER BY testo"));
    QStringList rows;
    while (q.next()) {
        rows.append(QStringLiteral("%1/%2 %3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.text(QStringLiteral("testo"))));
        ids.insert(q.value(3).toLongLong());
    }
    QCOMPARE(rows, QStringList({QStringLiteral("1/1 A"), QStringLiteral("1/2 B"), QStringLiteral("2/1 C")}));
    QCOMPARE(ids.size(), 3);
    QVERIFY(!ids.contains(0));
    try {
        addLine(*old, 1, 2, QStringLiteral("D"));
        QFAIL("a second row of the same key went in");
    } catch (const DbError& e) {
        QVERIFY2(e.isDuplicateKey(), qPrintable(e.fullText()));
    }
    const qint64 highest = *std::max_element(ids.begin(), ids.end());
    const qint64 added = addLine(*old, 2, 2, QStringLiteral("E"));
    QVERIFY(added > highest);
    run(*old, QStringLiteral("DELETE FROM righe WHERE id = :id"), {{QStringLiteral("id"), added}});
    QVERIFY(addLine(*old, 2, 2, QStringLiteral("F")) > added);
    QVERIFY(!upgradeSchema(*old, linesWithIdentity()).changed());
    QCOMPARE(identityColumn(*old, QStringLiteral("righe")), QStringLiteral("id"));
}

// A key that gained a column: the rows already there take its value for
// older rows, their index stays, and the wider key lets two rows differ by
// the new column alone (on SQLite the table is built again).
void TestDatabase::keyGainedRemadeWithOlderRows()
{
    Schema schema;
    schema.add(Table(QStringLiteral("prese"))
                   .int32(QStringLiteral("anno"))
                   .int32(QStringLiteral("numero"))
                   .text(QStringLiteral("fonte"), 1)
                   .text(QStringLiteral("testo"), 10)
                   .primaryKey({QStringLiteral("fonte"), QStringLiteral("anno"), QStringLiteral("numero")})
                   .keyGained(QStringLiteral("fonte"), QStringLiteral("C"))
                   .index(QStringLiteral("testo"), {QStringLiteral("testo")}));
    auto old = inst_->makeEmptyDatabase(QStringLiteral("chiaveallargata"));
    old->execute(QStringLiteral("CREATE TABLE prese (anno INTEGER NOT NULL, numero INTEGER NOT NULL, testo VARCHAR(10), "
                                "PRIMARY KEY (anno, numero))"));
    old->execute(QStringLiteral("CREATE INDEX prese_vecchio ON prese (numero)"));
    run(*old, QStringLiteral("INSERT INTO prese (anno, numero, testo) VALUES (2026, 7, 'A'), (2026, 3, 'B')"));
    // Before: a second row of the same year and number is refused.
    QVERIFY_THROWS_EXCEPTION(DbError, run(*old, QStringLiteral("INSERT INTO prese (anno, numero) VALUES (2026, 7)")));
    UpgradeReport report;
    try {
        report = upgradeSchema(*old, schema);
    } catch (const DbError& e) {
        QFAIL(qPrintable(e.fullText()));
    }
    QCOMPARE(report.addedColumns, QStringList{QStringLiteral("prese.fonte")});
    QCOMPARE(report.remadeKeys, QStringList{QStringLiteral("prese")});
    QCOMPARE(firstColumn(*old, QStringLiteral("SELECT fonte || testo FROM prese ORDER BY testo")),
             (QStringList{QStringLiteral("CA"), QStringLiteral("CB")}));
    QVERIFY(existingIndexes(*old).contains(QStringLiteral("prese_vecchio")));
    QVERIFY(existingIndexes(*old).contains(QStringLiteral("prese_testo")));
    // The same year and number under another source goes in; the whole key is still a key.
    run(*old, QStringLiteral("INSERT INTO prese (fonte, anno, numero, testo) VALUES ('B', 2026, 7, 'D')"));
    try {
        run(*old, QStringLiteral("INSERT INTO prese (fonte, anno, numero) VALUES ('C', 2026, 3)"));
        QFAIL("a second row of the same key went in");
    } catch (const DbError& e) {
        QVERIFY2(e.isDuplicateKey(), qPrintable(e.fullText()));
    }
    QVERIFY(!upgradeSchema(*old, schema).changed());
    // A table made from the declaration has the key at once.
    auto made = inst_->makeEmptyDatabase(QStringLiteral("chiaveallargata2"));
    QVERIFY(upgradeSchema(*made, schema).remadeKeys.isEmpty());
    run(*made, QStringLiteral("INSERT INTO prese (fonte, anno, numero) VALUES ('B', 2026, 7), ('C', 2026, 7)"));
}

void TestDatabase::referencesBlockDeletion()
{
    Database& db = inst_->db();
    const Schema schema = sampleSchema();
    insertCliente(db, 1, QStringLiteral("ROSSI"));
    insertCliente(db, 2, QStringLiteral("BIANCHI"));
    run(db, QStringLiteral("INSERT INTO bolte (codutente, anno, numero, cliente) VALUES (1, 2026, 1, 1)"));
    const auto used = referenceInUse(db, schema, QStringLiteral("clienti"), 1);
    QVERIFY(used.has_value());
    QCOMPARE(used->table, QStringLiteral("bolte"));
    // "fatte" is declared as referring but not in this database: passed over.
    QVERIFY(!referenceInUse(db, schema, QStringLiteral("clienti"), 2).has_value());
}

void TestDatabase::engineIndexes()
{
    // An index of the running engine only; the other engine's is never tried.
    const Engine other = inst_->db().engine() == Engine::Sqlite ? Engine::Postgres : Engine::Sqlite;
    const auto schema = [other](const QString& statement) {
        const Engine mine = other == Engine::Sqlite ? Engine::Postgres : Engine::Sqlite;
        Schema s;
        s.add(Table(QStringLiteral("voci"))
                  .text(QStringLiteral("testo"), 50)
                  .engineIndex(other, QStringLiteral("voci_altro"), {QStringLiteral("NOT SQL AT ALL")})
                  .engineIndex(mine, QStringLiteral("voci_testo_up"), {statement}));
        return s;
    };
    auto db = inst_->makeEmptyDatabase(QStringLiteral("indici"));
    // One the engine refuses: the database stays usable, with a warning.
    const UpgradeReport refused = upgradeSchema(*db, schema(QStringLiteral("CREATE INDEX voci_testo_up ON nessuna (x)")));
    QCOMPARE(refused.createdTables, QStringList{QStringLiteral("voci")});
    QVERIFY(refused.createdIndexes.isEmpty());
    QCOMPARE(refused.warnings.size(), 1);
    run(*db, QStringLiteral("INSERT INTO voci (testo) VALUES ('uno')"));
    // Built from the rows there; once only.
    const QString good = QStringLiteral("CREATE INDEX voci_testo_up ON voci (UPPER(testo))");
    QCOMPARE(upgradeSchema(*db, schema(good)).createdIndexes, QStringList{QStringLiteral("voci_testo_up")});
    QVERIFY(existingObjects(*db).contains(QStringLiteral("voci_testo_up")));
    QVERIFY(!upgradeSchema(*db, schema(good)).changed());
}

void TestDatabase::partialUniqueKey()
{
    // The key holds among the rows of its condition only; the others may repeat it.
    Schema s;
    s.add(Table(QStringLiteral("righe"))
              .text(QStringLiteral("tipo"), 1)
              .int32(QStringLiteral("numero"))
              .int16(QStringLiteral("riga"))
              .unique(QStringLiteral("manuali"), {QStringLiteral("numero"), QStringLiteral("riga")}, QStringLiteral("tipo = ' '")));
    auto db = inst_->makeEmptyDatabase(QStringLiteral("parziale"));
    QCOMPARE(upgradeSchema(*db, s).createdIndexes, QStringList{QStringLiteral("righe_manuali")});
    const QString insert = QStringLiteral("INSERT INTO righe (tipo, numero, riga) VALUES (:t, 5, 1)");
    run(*db, insert, {{QStringLiteral("t"), QStringLiteral(" ")}});
    run(*db, insert, {{QStringLiteral("t"), QStringLiteral("I")}});
    run(*db, insert, {{QStringLiteral("t"), QStringLiteral("I")}});
    try {
        run(*db, insert, {{QStringLiteral("t"), QStringLiteral(" ")}});
        QFAIL("a second row under the key was accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.isDuplicateKey(), qPrintable(e.nativeCode()));
    }
    QCOMPARE(countRows(*db, QStringLiteral("righe")), 3);
}

void TestDatabase::numberTakenUnderTheKey()
{
    // The next number of a year; one taken meanwhile by a row not counted moves it on.
    Database& db = inst_->db();
    const QString last = QStringLiteral("SELECT MAX(numero) FROM bolte WHERE codutente = 1 AND anno = :a");
    const auto insert = [&](qint32 n) {
        run(db, QStringLiteral("INSERT INTO bolte (codutente, anno, numero) VALUES (1, 2026, :n)"), {{QStringLiteral("n"), n}});
    };
    Transaction tx(db);
    QCOMPARE(insertNumbered(db, last, {{QStringLiteral("a"), 2026}}, insert), 1);
    QCOMPARE(insertNumbered(db, last, {{QStringLiteral("a"), 2026}}, insert), 2);
    // Counted from another year: 1 and 2 are refused by the key, 3 is taken, all in one transaction.
    QCOMPARE(insertNumbered(db, last, {{QStringLiteral("a"), 2025}}, insert), 3);
    tx.commit();
    QCOMPARE(countRows(db, QStringLiteral("bolte")), 3);
}

void TestDatabase::retiredIndexesDropped()
{
    Database& db = inst_->db();
    db.execute(QStringLiteral("CREATE INDEX clienti_dsccliente_upper ON clienti (UPPER(dsccliente))"));
    Schema s = sampleSchema();
    Schema retiring;
    for (Table t : s.tables()) {
        if (t.name() == u"clienti")
            t.caselessIndex(QStringLiteral("dsccliente_fold"), {QStringLiteral("dsccliente")})
                .retiredIndex(QStringLiteral("clienti_dsccliente_upper"))
                .retiredIndex(QStringLiteral("clienti_mai_esistito"));
        retiring.add(t);
    }
    const UpgradeReport report = upgradeSchema(db, retiring);
    QCOMPARE(report.droppedIndexes, QStringList{QStringLiteral("clienti_dsccliente_upper")});
    QCOMPARE(report.createdIndexes, QStringList{QStringLiteral("clienti_dsccliente_fold")});
    const QStringList indexes = existingIndexes(db);
    QVERIFY(!indexes.contains(QStringLiteral("clienti_dsccliente_upper")));
    QVERIFY(indexes.contains(QStringLiteral("clienti_dsccliente_fold")));
    QVERIFY(!upgradeSchema(db, retiring).changed());
}

// A table declared with room on its pages is made so on PostgreSQL; an
// older one, made full or given another factor, takes the declared one at
// the upgrade, its rows kept; SQLite has no such setting and is left alone.
void TestDatabase::fillFactorOnNewAndOlderTables()
{
    Database& db = inst_->db();
    const bool postgres = db.engine() == Engine::Postgres;
    insertCliente(db, 1, QStringLiteral("ROSSI"));
    const Schema sample = sampleSchema();
    Schema roomy;
    for (Table t : sample.tables()) {
        if (t.name() == u"clienti") t.fillFactor(50);
        roomy.add(t);
    }
    auto fresh = inst_->makeEmptyDatabase(QStringLiteral("nuovo"));
    QVERIFY(upgradeSchema(*fresh, roomy).fillFactorsSet.isEmpty());
    QCOMPARE(existingFillFactor(*fresh, QStringLiteral("clienti")), postgres ? 50 : 0);
    QCOMPARE(existingFillFactor(*fresh, QStringLiteral("bolte")), postgres ? 100 : 0);

    for (const QString& older : {QString(), QStringLiteral("ALTER TABLE clienti SET (fillfactor = 70)")}) {
        if (postgres && !older.isEmpty()) db.execute(older);
        const UpgradeReport report = upgradeSchema(db, roomy);
        QCOMPARE(report.fillFactorsSet, postgres ? QStringList{QStringLiteral("clienti")} : QStringList());
        QCOMPARE(report.changed(), postgres);
        QCOMPARE(existingFillFactor(db, QStringLiteral("clienti")), postgres ? 50 : 0);
        QCOMPARE(existingFillFactor(db, QStringLiteral("bolte")), postgres ? 100 : 0);
        QVERIFY(!upgradeSchema(db, roomy).changed());
    }
    QCOMPARE(scalar(db, QStringLiteral("SELECT dsccliente FROM clienti WHERE codcliente = 1")).toString(),
             QStringLiteral("ROSSI"));
}

void TestDatabase::caselessFoldsItalianLetters_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("same");
    QTest::newRow("ASCII") << QStringLiteral("Rossi") << QStringLiteral("rOSSI") << true;
    QTest::newRow("every accented vowel, lower and upper")
        << QStringLiteral("àèéìíîòóùú") << QStringLiteral("ÀÈÉÌÍÎÒÓÙÚ") << true;
    QTest::newRow("università") << QStringLiteral("Università") << QStringLiteral("UNIVERSITÀ") << true;
    QTest::newRow("mixed") << QStringLiteral("PERCHé Sì") << QStringLiteral("perché SÌ") << true;
    // Case only: an accent is a letter of its own.
    QTest::newRow("accent kept") << QStringLiteral("UNIVERSITA") << QStringLiteral("università") << false;
    QTest::newRow("grave and acute differ") << QStringLiteral("perchè") << QStringLiteral("PERCHÉ") << false;
}

void TestDatabase::caselessFoldsItalianLetters()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, same);
    Database& db = inst_->db();
    insertCliente(db, 1, stored);
    const QVariantMap t{{QStringLiteral("t"), typed}};
    const auto count = [&](const QString& condition, const QVariantMap& values) {
        return scalar(db, QStringLiteral("SELECT COUNT(*) FROM clienti WHERE ") + condition, values).toInt();
    };
    // The whole folding, both ways round.
    QCOMPARE(count(caseless(QStringLiteral("dsccliente")) + QStringLiteral(" = ") + caseless(QStringLiteral(":t")), t),
             same ? 1 : 0);
    // Contained, folding only the letters typed: the same answer, for the
    // whole text and for its middle.
    for (const QString& part : {typed, typed.mid(1, typed.size() - 2)}) {
        const QString c = QStringLiteral("%1 LIKE %2").arg(caselessFor(QStringLiteral("dsccliente"), part),
                                                           caselessFor(QStringLiteral(":t"), part));
        QCOMPARE(count(c, {{QStringLiteral("t"), u'%' + part + u'%'}}),
                 count(caseless(QStringLiteral("dsccliente")) + QStringLiteral(" LIKE ") + caseless(QStringLiteral(":t")),
                       {{QStringLiteral("t"), u'%' + part + u'%'}}));
    }
}

void TestDatabase::readHeldMovesByWhatIsStored()
{
    // Two workstations add 5 to what a stored row holds, then two delete it:
    // each reads the row held, so the second waits and moves by what the
    // first stored, or finds the row gone.
    if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    Database& db = inst_->db();
    run(db, QStringLiteral("INSERT INTO clienti (codcliente, fido) VALUES (1, 100000)"));
    run(db, QStringLiteral("INSERT INTO bolte (codutente, anno, numero) VALUES (1, 2026, 1)"));
    std::atomic<int> gone = 0;
    const auto work = [&](bool deletes) {
        return [&, deletes](Database& ws, int) {
            Transaction tx(ws);
            Query q = readHeld(ws, QStringLiteral("SELECT fido FROM clienti WHERE codcliente = 1"), {});
            if (!q.next()) {
                ++gone;
                return;
            }
            const Currency fido = q.currency(QStringLiteral("fido"));
            run(ws, QStringLiteral("UPDATE bolte SET cliente = 1 WHERE numero = 1"));   // held by the third
            if (deletes)
                run(ws, QStringLiteral("DELETE FROM clienti WHERE codcliente = 1"));
            else
                run(ws, QStringLiteral("UPDATE clienti SET fido = :f WHERE codcliente = 1"),
                    {{QStringLiteral("f"), QVariant::fromValue(fido + Currency::fromUnits(50000))}});
            tx.commit();
        };
    };
    const QString hold = QStringLiteral("SELECT 1 FROM bolte WHERE numero = 1 FOR UPDATE");
    QCOMPARE(atOnceHeld(inst_->address(), hold, work(false)), (std::array<QString, 2>{}));
    QCOMPARE(scalar(db, QStringLiteral("SELECT fido FROM clienti")).toLongLong(), 200000);
    QCOMPARE(gone.load(), 0);
    QCOMPARE(atOnceHeld(inst_->address(), hold, work(true)), (std::array<QString, 2>{}));
    QCOMPARE(gone.load(), 1);
    QCOMPARE(countRows(db, QStringLiteral("clienti")), 0);
}

namespace {

// How many times the statement a Query holds has run, as the engine counts
// it: a statement prepared anew has run once after its first run.
qint64 runsOfStatement(Database& db, Query& q, const QString& marker)
{
    if (db.engine() == Engine::Sqlite) {
        const QVariant h = q.raw().result()->handle();
        if (qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return -1;
        return sqlite3_stmt_status(*static_cast<sqlite3_stmt* const*>(h.data()), SQLITE_STMTSTATUS_RUN, 0);
    }
    // PostgreSQL names each statement it prepared in this session; it is
    // the one kept when its name stays.
    static QHash<QString, QString> names;
    const QString name = scalar(db, QStringLiteral("SELECT name FROM pg_prepared_statements WHERE statement LIKE :m"),
                                {{QStringLiteral("m"), u'%' + marker + u'%'}})
                             .toString();
    const qint64 runs = names.value(marker) == name ? 2 : 1;
    names.insert(marker, name);
    return runs;
}

} // namespace

void TestDatabase::statementsArePreparedOnce()
{
    Database& db = inst_->db();
    insertCliente(db, 1, QStringLiteral("ROSSI"));
    const QString sql = QStringLiteral("SELECT dsccliente, 'preparata1' FROM clienti WHERE codcliente = :c");
    for (int round = 1; round <= 3; ++round) {
        Query q(db, sql);
        q.bind(QStringLiteral("c"), 1).exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("dsccliente")), QStringLiteral("ROSSI"));
        const qint64 runs = runsOfStatement(db, q, QStringLiteral("preparata1"));
        QCOMPARE(runs, db.engine() == Engine::Sqlite ? qint64(round) : qint64(round == 1 ? 1 : 2));
    }
    // A statement prepared inside a transaction rolled back stays usable.
    const QString inside = QStringLiteral("SELECT COUNT(*), 'preparata2' FROM clienti WHERE codcliente >= :c");
    {
        Transaction tx(db);
        QCOMPARE(scalar(db, inside, {{QStringLiteral("c"), 0}}).toInt(), 1);
        insertCliente(db, 2, QStringLiteral("BIANCHI"));
        tx.rollback();
    }
    QCOMPARE(scalar(db, inside, {{QStringLiteral("c"), 0}}).toInt(), 1);
    // A loop that runs the same text inside itself gets a statement of its own.
    for (int code = 3; code <= 5; ++code) insertCliente(db, code, QStringLiteral("CLIENTE %1").arg(code));
    const QString codes = QStringLiteral("SELECT codcliente FROM clienti WHERE codcliente >= :c ORDER BY codcliente");
    Query outer = run(db, codes, {{QStringLiteral("c"), 0}});
    QList<qint64> pairs;
    while (outer.next()) {
        Query inner = run(db, codes, {{QStringLiteral("c"), outer.integer(QStringLiteral("codcliente"))}});
        qint64 n = 0;
        while (inner.next()) ++n;
        pairs.append(n);
    }
    QCOMPARE(pairs, (QList<qint64>{4, 3, 2, 1}));
}

void TestDatabase::keptStatementsHoldNothing()
{
    // A statement read only in part and then done with lets its result go:
    // another workstation changes the table and, on SQLite, writes the
    // whole journal back at once (a read left open would keep it).
    Database& db = inst_->db();
    for (int code = 1; code <= 3; ++code) insertCliente(db, code, QStringLiteral("CLIENTE %1").arg(code));
    {
        Query q = run(db, QStringLiteral("SELECT codcliente FROM clienti ORDER BY codcliente"));
        QVERIFY(q.next());
    }
    std::unique_ptr<Database> other = inst_->openAnother();
    if (db.engine() == Engine::Postgres) other->execute(QStringLiteral("SET lock_timeout = '2s'"));
    run(*other, QStringLiteral("UPDATE clienti SET dsccliente = 'ALTRA' WHERE codcliente = 2"));
    other->execute(QStringLiteral("ALTER TABLE clienti ADD COLUMN nota VARCHAR(10)"));
    if (db.engine() == Engine::Sqlite) {
        Query checkpoint = run(*other, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QVERIFY(checkpoint.next());
        QCOMPARE(checkpoint.value(0).toInt(), 0);   // not kept waiting by a reader
    }
    QCOMPARE(scalar(db, QStringLiteral("SELECT dsccliente FROM clienti WHERE codcliente = 2")).toString(),
             QStringLiteral("ALTRA"));
}

void TestDatabase::keptStatementsForgetTheirValues()
{
    // A value the next use does not bind is NULL, as on a statement just prepared.
    Database& db = inst_->db();
    const QString sql = QStringLiteral("SELECT :a AS a, :b AS b");
    Query first = run(db, sql, {{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("B")}});
    QVERIFY(first.next());
    QCOMPARE(first.text(QStringLiteral("b")), QStringLiteral("B"));
    first = Query(db, QStringLiteral("SELECT 1"));
    Query second = run(db, sql, {{QStringLiteral("a"), 2}});
    QVERIFY(second.next());
    QCOMPARE(second.integer(QStringLiteral("a")), qint64(2));
    QVERIFY(second.isNull(QStringLiteral("b")));
}

void TestDatabase::keptStatementsFollowTheSchema()
{
    // A column added after a statement was kept is in its next result (on
    // PostgreSQL a statement prepared before would refuse to run).
    Database& db = inst_->db();
    insertCliente(db, 1, QStringLiteral("ROSSI"));
    const QString sql = QStringLiteral("SELECT * FROM clienti WHERE codcliente = :c");
    QCOMPARE(run(db, sql, {{QStringLiteral("c"), 1}}).raw().record().indexOf(QStringLiteral("nota")), -1);
    db.execute(QStringLiteral("ALTER TABLE clienti ADD COLUMN nota VARCHAR(10)"));
    run(db, QStringLiteral("UPDATE clienti SET nota = 'NUOVA'"));
    Query q = run(db, sql, {{QStringLiteral("c"), 1}});
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("nota")), QStringLiteral("NUOVA"));
}

void TestDatabase::connectionTakesItsStatementsAlong()
{
    // The statements kept go with their connection, which closes with none
    // still in use; a Query that outlives its connection is let go quietly.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
    std::unique_ptr<Database> other = inst_->openAnother();
    const QString name = other->connection().connectionName();
    for (int code = 1; code <= 3; ++code) insertCliente(*other, code, QStringLiteral("CLIENTE %1").arg(code));
    QCOMPARE(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM clienti")).toInt(), 3);
    {
        auto outliving = std::make_unique<Query>(*other, QStringLiteral("SELECT codcliente FROM clienti"));
        outliving.reset();
    }
    std::optional<Query> late;
    late.emplace(*other, QStringLiteral("SELECT dsccliente FROM clienti"));
    late->raw().finish();
    late.reset();
    other.reset();
    QVERIFY(!QSqlDatabase::contains(name));
    QCOMPARE(countRows(inst_->db(), QStringLiteral("clienti")), qint64(3));
}

void TestDatabase::counterStepsLeaveTheCheckpoint()
{
    // The steps of a sale being rung up write the journal and never write it
    // back on their own: past SQLite's automatic checkpoint (1000 pages) the
    // journal still holds every page they wrote, until a checkpoint is asked.
    if (inst_->engine() != Engine::Sqlite) return;
    Database& db = inst_->db();
    const auto pragma = [&db](const QString& sql) { return scalar(db, sql).toLongLong(); };
    QCOMPARE(pragma(QStringLiteral("PRAGMA wal_autocheckpoint")), qint64(1000));
    const QString blob = QString(6000, u'x');   // more than a page a row
    for (int code = 1; code <= 700; ++code) {
        Transaction step(db, Durability::UntilNextFull);
        run(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente) VALUES (:c, :d)"),
            {{QStringLiteral("c"), code}, {QStringLiteral("d"), blob}});
        step.commit();
        QCOMPARE(pragma(QStringLiteral("PRAGMA wal_autocheckpoint")), qint64(1000));
    }
    // The journal's pages (a checkpoint's second column).
    const auto journal = [&db] {
        Query passive = run(db, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        return passive.next() ? passive.value(1).toLongLong() : -1;
    };
    const qint64 written = journal();
    QVERIFY2(written > 1400, qPrintable(QString::number(written)));
    // Full commits keep checkpointing as SQLite does.
    for (int code = 701; code <= 1400; ++code) {
        Transaction tx(db);
        run(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente) VALUES (:c, :d)"),
            {{QStringLiteral("c"), code}, {QStringLiteral("d"), blob}});
        tx.commit();
    }
    const qint64 after = journal();
    QVERIFY2(after < 1100, qPrintable(QString::number(after)));
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
