// A company made by an older release, opened by today's login: its upgrade
// gives it every set-up row a new company gets (document types, their
// counters, the code tables), keeps the rows the shop edited, records the
// release, and a program older than the database is refused.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "scriptedmessages.h"
#include "session/session.h"
#include "shell/com02.h"
#include "shell/installation.h"
#include "shell/login.h"
#include "testinstallation.h"
#include "workstations.h"
#include "ui/registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <thread>

namespace {

using Rows = QMap<QString, QVariantMap>;   // key -> column -> value

// Every row of a table, by its key column, values as text (trimmed: the
// engines pad fixed texts differently).
Rows rowsOf(Database& db, const QString& table, const QString& key)
{
    Rows out;
    Query q = run(db, QStringLiteral("SELECT * FROM %1").arg(table));
    while (q.next()) {
        QVariantMap row;
        const QVariantMap read = q.row();
        for (auto i = read.begin(); i != read.end(); ++i) row.insert(i.key().toLower(), i.value().toString().trimmed());
        out.insert(row.value(key).toString(), row);
    }
    return out;
}

// The code tables a new company starts with, by a column that tells rows apart.
const QList<QPair<QString, QString>> kCodeTables = {
    {QStringLiteral("aliquote"), QStringLiteral("codali")}, {QStringLiteral("causave"), QStringLiteral("codcau")},
    {QStringLiteral("porto"), QStringLiteral("codpor")},    {QStringLiteral("mesi"), QStringLiteral("mese")},
    {QStringLiteral("pcausa"), QStringLiteral("codcau")},   {QStringLiteral("pnumtipo"), QStringLiteral("tipo")},
    {QStringLiteral("agentif"), QStringLiteral("codage")},  {QStringLiteral("articoli"), QStringLiteral("codart")},
};

} // namespace

class TestOldCompany : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void upgradedCompanyGetsTheSetUpRows_data();
    void upgradedCompanyGetsTheSetUpRows();
    void twoLoginsAtOnce_data() { upgradedCompanyGetsTheSetUpRows_data(); }
    void twoLoginsAtOnce();
    void loginMeetsAnotherUpgrade();

private:
    // Company 1 as an older release left it (no record of its release, then
    // `ageing`), named in a control database of its own: its paths.
    Paths agedCompany(TestInstallation& inst, const QStringList& ageing);
    // Logs MASTER in to company 1 for `year`; true when the main window was reached.
    void check(const QStringList& ageing, const QString& editedType, const QString& editedCounter);
    bool login(const Paths& paths, ScriptedMessages& msgs, const QString& year);

    QTemporaryDir template_;   // the control database, made once: hashing a password is slow on purpose
};

void TestOldCompany::initTestCase()
{
    const Paths paths(template_.path());
    Shell::Installation::init(paths);
    Shell::Installation::addYear(paths, 2026);
    Shell::Installation::addOperator(paths, 1, QStringLiteral("MASTER"), QStringLiteral("Segreto"), true);
}

bool TestOldCompany::login(const Paths& paths, ScriptedMessages& msgs, const QString& year)
{
    FixedClock clock(QDate(2026, 12, 16));
    const Schema schema = App::companySchema();
    Session session(paths, msgs, clock, schema);
    WindowRegistry registry(session, msgs);
    QPointer<Com02> w = new Com02(session, registry);
    w->show();
    QSignalSpy spy(w.data(), &Com02::loggedIn);
    for (auto [combo, text] : {std::pair{w->DBCombo1, QStringLiteral("MASTER")}, std::pair{w->DBCombo2, QStringLiteral("ALFA")}}) {
        const int i = combo->findText(text);
        if (i < 0) return false;
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    w->DBCombo3->setEditText(year);
    w->passw->setText(QStringLiteral("Segreto"));
    msgs.answers = {Msg::AnswerYes};   // already marked active by an earlier login
    w->Command4->click();
    const bool in = spy.count() == 1;
    delete w.data();
    return in;
}

// "oldest": the set-up of the first release, which gave no document type and
// no counter of the used copies, and had no inventory tables.
// "edited": a later release gave the inventory types; the shop edited one and
// its counter, and the order type is missing.
void TestOldCompany::upgradedCompanyGetsTheSetUpRows_data()
{
    QTest::addColumn<QStringList>("ageing");   // statements that make today's new company an older one
    QTest::addColumn<QString>("editedType");
    QTest::addColumn<QString>("editedCounter");
    QTest::newRow("oldest") << QStringList{QStringLiteral("DELETE FROM tipodoc"),
                                           QStringLiteral("DELETE FROM numtipo WHERE tipo NOT IN "
                                                          "('B1', 'B2', 'B4', 'B5', 'BF', 'CF', 'FA', 'IV')"),
                                           QStringLiteral("DELETE FROM porte"), QStringLiteral("DROP TABLE invmo"),
                                           QStringLiteral("DROP TABLE invte")}
                            << QString() << QString();
    QTest::newRow("edited") << QStringList{QStringLiteral("DELETE FROM tipodoc WHERE coddoc IN ('ORDCLI', 'USATO')"),
                                           QStringLiteral("DELETE FROM numtipo WHERE tipo = 'US'"),
                                           QStringLiteral("UPDATE tipodoc SET dscdoc = 'INVENTARIO DI FINE ANNO', "
                                                          "maga = 'SI', numeratore = 'I9', causale = 4 "
                                                          "WHERE coddoc = 'INVENTARIO'"),
                                           QStringLiteral("UPDATE numtipo SET descrizione = 'Inventari e variazioni' "
                                                          "WHERE tipo = 'IV'")}
                            << QStringLiteral("INVENTARIO") << QStringLiteral("IV");
}

void TestOldCompany::upgradedCompanyGetsTheSetUpRows()
{
    QFETCH(QStringList, ageing);
    QFETCH(QString, editedType);
    QFETCH(QString, editedCounter);
    try {
        check(ageing, editedType, editedCounter);
    } catch (const DbError& e) {
        QFAIL(qPrintable(e.fullText()));
    }
}

Paths TestOldCompany::agedCompany(TestInstallation& inst, const QStringList& ageing)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, QStringLiteral("ALFA"));
    db.execute(QStringLiteral("DROP TABLE IF EXISTS rilascio_schema"));
    for (const QString& sql : ageing) db.execute(sql);
    const Paths paths = inst.paths();
    QDir().mkpath(paths.file(u"kv"));
    QFile::copy(Paths(template_.path()).controlDatabase(), paths.controlDatabase());
    auto client = Database::open(paths.controlDatabase());
    run(*client, QStringLiteral("INSERT INTO società (codute, desute, database) VALUES (1, 'ALFA', :a)"),
        {{QStringLiteral("a"), inst.address()}});
    return paths;
}

// Two workstations logging in at once to a company of an older release: the
// two upgrades take turns, both logins go on, and the company is upgraded
// once, as by one login.
void TestOldCompany::twoLoginsAtOnce()
{
    QFETCH(QStringList, ageing);
    TestInstallation inst(App::companySchema());
    if (!inst.skipReason().isEmpty()) QSKIP(qPrintable(inst.skipReason()));
    if (inst.engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, QStringLiteral("ALFA"));
    const QStringList types = rowsOf(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc")).keys();
    const QStringList counters = rowsOf(db, QStringLiteral("numtipo"), QStringLiteral("tipo")).keys();
    db.execute(QStringLiteral("DROP TABLE rilascio_schema"));
    for (const QString& sql : ageing) db.execute(sql);
    const Schema schema = App::companySchema();
    const auto errors = atOnce(inst.address(), [&](Database& dati, int) { Shell::inserisco_nuovi_campi(dati, schema); });
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    QCOMPARE(scalar(db, QStringLiteral("SELECT MAX(rilascio) FROM rilascio_schema")).toInt(), App::kSchemaRelease);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM rilascio_schema")).toInt(), 1);
    QCOMPARE(rowsOf(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc")).keys(), types);
    QCOMPARE(rowsOf(db, QStringLiteral("numtipo"), QStringLiteral("tipo")).keys(), counters);
    QVERIFY(existingTables(db).contains(QStringLiteral("invte")));
}

// A login whose upgrade meets another one that does not take turns (a
// program of an earlier release making the release's table at that moment):
// the login says so in a sentence, writes nothing, and a second try goes in.
void TestOldCompany::loginMeetsAnotherUpgrade()
{
    TestInstallation inst(App::companySchema());
    if (!inst.skipReason().isEmpty()) QSKIP(qPrintable(inst.skipReason()));
    if (inst.engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    const Paths paths = agedCompany(inst, {QStringLiteral("DELETE FROM tipodoc WHERE coddoc = 'USATO'")});
    std::unique_ptr<Database> other = Database::open(inst.address());
    std::unique_ptr<Database> watcher = Database::open(inst.address());
    other->execute(QStringLiteral("BEGIN"));
    other->execute(QStringLiteral("CREATE TABLE rilascio_schema (riga INTEGER PRIMARY KEY, rilascio INTEGER)"));
    // The other upgrade goes on once this login's waits on the table it makes.
    std::thread commit([&] {
        untilOneWaits(*watcher);
        other->execute(QStringLiteral("COMMIT"));
    });
    ScriptedMessages msgs;
    const bool first = login(paths, msgs, QStringLiteral("2026"));
    commit.join();
    QVERIFY(!first);
    QCOMPARE(msgs.lastPrompt(), Shell::kAggiornamentoAltrove);
    QCOMPARE(msgs.shown.last().style, int(Msg::Critical));
    QVERIFY(!scalar(inst.db(), QStringLiteral("SELECT 1 FROM tipodoc WHERE coddoc = 'USATO'")).isValid());
    QVERIFY2(login(paths, msgs, QStringLiteral("2026")), qPrintable(msgs.lastPrompt()));
    QVERIFY(scalar(inst.db(), QStringLiteral("SELECT 1 FROM tipodoc WHERE coddoc = 'USATO'")).isValid());
    QCOMPARE(scalar(inst.db(), QStringLiteral("SELECT MAX(rilascio) FROM rilascio_schema")).toInt(), App::kSchemaRelease);
}

void TestOldCompany::check(const QStringList& ageing, const QString& editedType, const QString& editedCounter)
{
    TestInstallation inst(App::companySchema());
    if (!inst.skipReason().isEmpty()) QSKIP(qPrintable(inst.skipReason()));
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, QStringLiteral("ALFA"));
    // What a new company of today holds.
    const Rows newTypes = rowsOf(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc"));
    const Rows newCounters = rowsOf(db, QStringLiteral("numtipo"), QStringLiteral("tipo"));
    QList<Rows> newCodes;
    for (const auto& [table, key] : kCodeTables) newCodes.append(rowsOf(db, table, key));
    const Rows newPorts = rowsOf(db, QStringLiteral("porte"), QStringLiteral("numero"));
    for (const QString& name : {QStringLiteral("INVENTARIO"), QStringLiteral("VARINVE"), QStringLiteral("ORDCLI"),
                                QStringLiteral("USATO"), QStringLiteral("DDTRESFOR")})
        QVERIFY2(newTypes.contains(name), qPrintable(name));
    for (const QString& name : {QStringLiteral("IV"), QStringLiteral("US"), QStringLiteral("B2")})
        QVERIFY2(newCounters.contains(name), qPrintable(name));

    // The same company as an older release left it: no record of its release,
    // the note lines' pages written full.
    db.execute(QStringLiteral("DROP TABLE IF EXISTS rilascio_schema"));
    for (const QString& sql : ageing) db.execute(sql);
    const bool postgres = db.engine() == Engine::Postgres;
    const int roomy = App::companySchema().table(QStringLiteral("bolmo"))->fillFactor();
    if (postgres) db.execute(QStringLiteral("ALTER TABLE bolmo RESET (fillfactor)"));
    const Rows edited = rowsOf(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc"));
    const Rows editedCounters = rowsOf(db, QStringLiteral("numtipo"), QStringLiteral("tipo"));

    const Paths paths = inst.paths();
    QDir().mkpath(paths.file(u"kv"));
    QVERIFY(QFile::copy(Paths(template_.path()).controlDatabase(), paths.controlDatabase()));
    {
        auto client = Database::open(paths.controlDatabase());
        run(*client, QStringLiteral("INSERT INTO società (codute, desute, database) VALUES (1, 'ALFA', :a)"),
            {{QStringLiteral("a"), inst.address()}});
    }
    ScriptedMessages msgs;
    QVERIFY2(login(paths, msgs, QStringLiteral("2026")), qPrintable(msgs.lastPrompt()));

    // Every type and counter a new company gets, with its values; the edited ones as the shop left them.
    const Rows types = rowsOf(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc"));
    QCOMPARE(types.keys(), newTypes.keys());
    for (const QString& code : newTypes.keys())
        QCOMPARE(types.value(code), code == editedType ? edited.value(code) : newTypes.value(code));
    const Rows counters = rowsOf(db, QStringLiteral("numtipo"), QStringLiteral("tipo"));
    QCOMPARE(counters.keys(), newCounters.keys());
    for (const QString& code : newCounters.keys())
        QCOMPARE(counters.value(code), code == editedCounter ? editedCounters.value(code) : newCounters.value(code));
    if (!editedType.isEmpty()) {
        QCOMPARE(types.value(editedType).value(QStringLiteral("numeratore")).toString(), QStringLiteral("I9"));
        QCOMPARE(counters.value(editedCounter).value(QStringLiteral("descrizione")).toString(),
                 QStringLiteral("Inventari e variazioni"));
    }
    for (int i = 0; i < kCodeTables.size(); ++i)
        QCOMPARE(rowsOf(db, kCodeTables[i].first, kCodeTables[i].second), newCodes[i]);
    // A code table the old release left empty is filled as a new company's.
    QCOMPARE(rowsOf(db, QStringLiteral("porte"), QStringLiteral("numero")), newPorts);
    QVERIFY(existingTables(db).contains(QStringLiteral("invte")));
    QCOMPARE(existingFillFactor(db, QStringLiteral("bolmo")), postgres ? roomy : 0);
    // The release the database now belongs to.
    const int release = scalar(db, QStringLiteral("SELECT MAX(rilascio) FROM rilascio_schema")).toInt();
    QCOMPARE(release, App::kSchemaRelease);
    // A second login changes nothing.
    QVERIFY2(login(paths, msgs, QStringLiteral("2026")), qPrintable(msgs.lastPrompt()));
    QCOMPARE(rowsOf(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc")), types);
    QCOMPARE(rowsOf(db, QStringLiteral("numtipo"), QStringLiteral("tipo")), counters);

    // A later release upgraded the database: this program, older, is refused and writes nothing.
    run(db, QStringLiteral("UPDATE rilascio_schema SET rilascio = rilascio + 1"));
    run(db, QStringLiteral("DELETE FROM tipodoc WHERE coddoc = 'ORDCLI'"));
    msgs.shown.clear();
    QVERIFY(!login(paths, msgs, QStringLiteral("2025")));
    QVERIFY2(msgs.lastPrompt().contains(QStringLiteral("Aggiornare il programma su questa postazione")),
             qPrintable(msgs.lastPrompt()));
    QCOMPARE(msgs.shown.last().style, 16);
    QVERIFY(!scalar(db, QStringLiteral("SELECT 1 FROM tipodoc WHERE coddoc = 'ORDCLI'")).isValid());
    QCOMPARE(scalar(db, QStringLiteral("SELECT MAX(rilascio) FROM rilascio_schema")).toInt(), release + 1);
    auto client = Database::open(paths.controlDatabase());
    QCOMPARE(scalar(*client, QStringLiteral("SELECT annox FROM inizio WHERE codope = 1 AND codute = 1")).toInt(), 2026);
}

QTEST_MAIN(TestOldCompany)
#include "tst_oldcompany.moc"
