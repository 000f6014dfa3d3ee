// The whole company schema on both engines: creation, a second upgrade that
// finds nothing to do, the fields the login upgrade must find, the standard
// rows of the code tables and the references that guard deletions.

#include "app/schema.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "testinstallation.h"

#include <QTest>

namespace {

// Gives the name as `names` spells it, not as it was asked for, and an empty string when none
// matches. Case is ignored because PostgreSQL folds unquoted names to lower case, so `Gxml` may
// come back as `gxml`.
QString findName(const QStringList& names, const QString& wanted)
{
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0) return n;
    return QString();
}

// `where` goes into the SQL as it stands, so it must be a complete condition; its values are bound
// through `values`, keyed by placeholder name without the colon. An empty `where` counts the whole
// table.
qint64 countRows(Database& db, const QString& table, const QString& where = QString(),
                 const QVariantMap& values = {})
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + quoted(table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return scalar(db, sql, values).toLongLong();
}

} // namespace

// QtTest runs the slots in the order declared here, and they share the installation made in
// initTestCase(). Rows one test inserts stay for the later ones, so a new test must pick codes not
// yet used or clear its table first.
class TestCompanySchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void createsEveryTableAndColumn();
    void secondUpgradeChangesNothing();
    void pagesKeepTheirDeclaredRoom();
    void loginUpgradeFieldsExist_data();
    void loginUpgradeFieldsExist();
    void referencesNameDeclaredColumns();
    void customerInUseOnADeliveryNote();
    void dueDateRefersByItsKind();
    void documentTypeInUsePaddedOrNot_data();
    void documentTypeInUsePaddedOrNot();
    void seedFillsEmptyTablesOnce();

private:
    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
};

void TestCompanySchema::initTestCase()
{
    schema_ = App::companySchema();
    // The database is made from the same schema object that the tests then compare it with.
    inst_ = std::make_unique<TestInstallation>(schema_);
    // A skip raised here skips every test of the class, so the tests themselves need not ask
    // whether an engine is available.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    qInfo("motore: %s", qPrintable(inst_->engineName()));
}

void TestCompanySchema::cleanupTestCase()
{
    inst_.reset();
}

void TestCompanySchema::createsEveryTableAndColumn()
{
    Database& db = inst_->db();
    const QStringList tables = existingTables(db);
    for (const Table& t : schema_.tables()) {
        // The spelling found in the database, not the declared one, is what the columns are then
        // asked for with.
        const QString actual = findName(tables, t.name());
        QVERIFY2(!actual.isEmpty(), qPrintable(t.name()));
        const QStringList columns = existingColumns(db, actual);
        // Equal counts and every declared name found together mean that the table has no column
        // beyond the declared ones. Tables are checked one way only: an extra table would pass.
        QCOMPARE(columns.size(), t.columns().size());
        for (const Column& c : t.columns())
            QVERIFY2(!findName(columns, c.name).isEmpty(), qPrintable(t.name() + u'.' + c.name));
    }
}

void TestCompanySchema::secondUpgradeChangesNothing()
{
    const UpgradeReport report = upgradeSchema(inst_->db(), schema_);
    // On failure the message lists the tables, columns and indexes that the second run made, which
    // are the ones it failed to recognise as present.
    QVERIFY2(!report.changed(), qPrintable((report.createdTables + report.addedColumns + report.createdIndexes)
                                               .join(QStringLiteral(", "))));
    // A warning fails the test even when nothing was changed.
    QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.join(u'\n')));
}

// A new company's tables are written as full as they are declared
// (PostgreSQL; SQLite has no such setting).
void TestCompanySchema::pagesKeepTheirDeclaredRoom()
{
    Database& db = inst_->db();
    int roomy = 0;
    for (const Table& t : schema_.tables()) {
        // A table that declares no fill factor counts as 100, PostgreSQL's default: 0 becomes 100,
        // while 70 stays 70. On the other engine the expected answer is 0 for every table.
        const int declared = t.fillFactor() > 0 ? t.fillFactor() : 100;
        if (declared < 100) ++roomy;
        QCOMPARE(existingFillFactor(db, t.name()), db.engine() == Engine::Postgres ? declared : 0);
    }
    // Without at least one table declared below 100, the loop would pass having compared nothing
    // but defaults.
    QVERIFY(roomy > 0);
}

// The 26 entries of the login's upgrade list, with the width of the texts.
void TestCompanySchema::loginUpgradeFieldsExist_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("width");   // 0: not a text
    const struct {
        const char* table;
        const char* field;
        int width;
    } entries[] = {
        {"clienti", "coddocu", 13},      {"clienti", "sel", 1},           {"clienti", "ipa", 10},
        {"clienti", "cuu", 6},           {"sedi", "cuu", 6},              {"fatte", "cig", 15},
        {"fatte", "cup", 15},            {"tabsca", "tip_doc", 2},        {"bolte", "trxsta", 2},
        {"fatte", "Gxml", 1},            {"bolte", "numord", 0},          {"bolmo", "lotto", 15},
        {"bolte", "totale", 0},          {"tipodoc", "causale", 0},       {"tipodoc", "porto", 0},
        {"utenti", "miapec", 50},        {"utenti", "miaserver", 50},     {"utenti", "miapas", 50},
        {"utenti", "miaporta", 0},       {"utenti", "miassl", 1},         {"clienti", "siglanazione", 2},
        {"utenti", "pecsdi", 50},        {"utenti", "datascadenzaabb", 0}, {"utenti", "codicesdi", 10},
        {"clienti", "codiceAE", 10},     {"clienti", "pec", 50},
    };
    // Catches an entry dropped or added by mistake when the list is edited.
    QCOMPARE(int(std::size(entries)), 26);
    // Each row is named after its field, such as "clienti.pec", so a failure says which one is
    // wrong.
    for (const auto& e : entries)
        QTest::addRow("%s.%s", e.table, e.field)
            << QString::fromLatin1(e.table) << QString::fromLatin1(e.field) << e.width;
}

// Looks at the declaration first, for type and width, and then at the database, for the column
// itself.
void TestCompanySchema::loginUpgradeFieldsExist()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(int, width);
    const Table* declared = schema_.table(table);
    // QVERIFY leaves the function on failure, so the pointer is not used when null.
    QVERIFY(declared);
    const Column* column = declared->column(field);
    QVERIFY(column);
    if (width > 0) {
        QCOMPARE(column->type, ColumnType::Text);
        // The width is a minimum: for an entry of 15, a column of 20 passes and one of 13 fails,
        // showing its size.
        QVERIFY2(column->size >= width, qPrintable(QString::number(column->size)));
    } else {
        QVERIFY(column->type != ColumnType::Text);
    }
    QVERIFY(!findName(existingColumns(inst_->db(), table), field).isEmpty());
}

// A misspelt reference would make a deletion check look at nothing.
void TestCompanySchema::referencesNameDeclaredColumns()
{
    // Agents belong to an area whose tables come later.
    const QStringList declaredLater{QStringLiteral("agenti")};
    // With no references at all the loop below would pass without checking anything.
    QVERIFY(!schema_.references().isEmpty());
    for (const Reference& r : schema_.references()) {
        const QString what = r.table + u'.' + r.column + QStringLiteral(" -> ") + r.master + u'.' + r.masterColumn;
        const Table* table = schema_.table(r.table);
        QVERIFY2(table && table->column(r.column), qPrintable(what));
        const Table* master = schema_.table(r.master);
        // A master table may be missing only when it is listed above; there is then no key column
        // to compare with, so the rest is skipped.
        if (!master) {
            QVERIFY2(declaredLater.contains(r.master), qPrintable(what));
            continue;
        }
        const Column* key = master->column(r.masterColumn);
        QVERIFY2(key, qPrintable(what));
        const Column* value = table->column(r.column);
        // A text code refers to a text key, a number to a whole-number key.
        const auto kind = [](ColumnType t) {
            // Short and long texts count as one kind and so do whole numbers of any width: an
            // Int16 column may refer to an Int32 key. Every other type falls into kind 2.
            if (t == ColumnType::Text || t == ColumnType::Memo) return 0;
            if (t == ColumnType::Int16 || t == ColumnType::Int32 || t == ColumnType::Int64) return 1;
            return 2;
        };
        QVERIFY2(kind(value->type) == kind(key->type), qPrintable(what));
    }
}

// Two customers, one of them on a delivery note: 42 must be found in use and 43 must not, which
// shows that the check compares the code and not merely whether `bolte` has rows.
void TestCompanySchema::customerInUseOnADeliveryNote()
{
    Database& db = inst_->db();
    run(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente) VALUES (:c, :d)"),
        {{QStringLiteral("c"), 42}, {QStringLiteral("d"), QStringLiteral("Libreria Rossi")}});
    run(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente) VALUES (:c, :d)"),
        {{QStringLiteral("c"), 43}, {QStringLiteral("d"), QStringLiteral("Libreria Bianchi")}});
    run(db, QStringLiteral("INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, cliente, flagfa) "
                           "VALUES (1, 2026, 5, 'B1', 'DDTVEN', :c, 'B')"),
        {{QStringLiteral("c"), 42}});

    const std::optional<Reference> used = referenceInUse(db, schema_, QStringLiteral("clienti"), 42);
    QVERIFY(used);
    // The reference returned must be the one that matched, so its table and column are checked
    // too.
    QCOMPARE(used->table, QStringLiteral("bolte"));
    QCOMPARE(used->column, QStringLiteral("cliente"));
    QVERIFY(!referenceInUse(db, schema_, QStringLiteral("clienti"), 43));
}

// A supplier's due date (kind "F") holds a distributor's code, any other a
// customer's: the same number must not make the other party look used.
void TestCompanySchema::dueDateRefersByItsKind()
{
    Database& db = inst_->db();
    // One row for each case: a supplier's with 7, a customer's with 8, and one without a kind with
    // 9.
    run(db, QStringLiteral("INSERT INTO scadenze (codscadenza, codutente, tipmov, codclifor) "
                           "VALUES (1, 1, 'F', 7), (2, 1, 'C', 8), (3, 1, NULL, 9)"));
    QVERIFY(referenceInUse(db, schema_, QStringLiteral("distributori"), 7));
    QVERIFY(!referenceInUse(db, schema_, QStringLiteral("clienti"), 7));
    QVERIFY(referenceInUse(db, schema_, QStringLiteral("clienti"), 8));
    QVERIFY(!referenceInUse(db, schema_, QStringLiteral("distributori"), 8));
    // In SQL a NULL kind compared with `<> 'F'` gives NULL, not true, so a plain inequality would
    // overlook this row.
    QVERIFY(referenceInUse(db, schema_, QStringLiteral("clienti"), 9));
}

void TestCompanySchema::documentTypeInUsePaddedOrNot_data()
{
    QTest::addColumn<QString>("held");    // the type as the document holds it
    QTest::addColumn<QString>("asked");   // the type's key as the grid gives it
    QTest::newRow("padded in the document") << "DDTVEN       " << "DDTVEN";
    QTest::newRow("as typed in both") << "DDTVEN" << "DDTVEN";
    QTest::newRow("padded in the type table") << "DDTVEN" << "DDTVEN       ";
}

void TestCompanySchema::documentTypeInUsePaddedOrNot()
{
    QFETCH(QString, held);
    QFETCH(QString, asked);
    Database& db = inst_->db();
    // The note left by customerInUseOnADeliveryNote() also holds DDTVEN and would satisfy the
    // check whatever `held` is.
    run(db, QStringLiteral("DELETE FROM bolte"));
    run(db, QStringLiteral("INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc) VALUES (1, 2026, 7, 'B1', :t)"),
        {{QStringLiteral("t"), held}});
    const std::optional<Reference> used = referenceInUse(db, schema_, QStringLiteral("tipodoc"), asked);
    QVERIFY(used);
    QCOMPARE(used->table, QStringLiteral("bolte"));
    // DDTVEN4 begins with the type in use: ignoring trailing blanks must not turn into matching by
    // prefix.
    QVERIFY(!referenceInUse(db, schema_, QStringLiteral("tipodoc"), QStringLiteral("DDTVEN4")));
    run(db, QStringLiteral("DELETE FROM bolte"));
}

void TestCompanySchema::seedFillsEmptyTablesOnce()
{
    // A database of its own, so that the seeded rows do not reach the one the other tests share.
    auto db = inst_->makeEmptyDatabase(QStringLiteral("semi"));
    upgradeSchema(*db, schema_);
    // A table the installation has filled already keeps its own rows.
    run(*db, QStringLiteral("INSERT INTO listini (codlis, dsclistino) VALUES ('99', 'Listino scuole')"));

    // The tables must exist by now, and the price list row must already be in, for the seed to
    // find `listini` filled.
    App::seedCodeTables(*db);
    // Rows that must be there exactly once after seeding. The calendar entry also checks the
    // weekday numbering: 1 January 2026 is a Thursday, day 4 counting from Monday as 1.
    const struct {
        const char* table;
        const char* where;
        QVariant value;
    } relied[] = {
        {"causave", "codcau = :v", 1},          {"causave", "codcau = :v", 2},
        {"causave", "codcau = :v", 4},          {"porto", "codpor = :v", 0},
        {"porto", "codpor = :v", 1},            {"acura", "codcur = :v", 1},
        {"aspetto", "codasp = :v", 1},          {"unitam", "dscunita = :v", QStringLiteral("PZ")},
        {"aliquote", "codali = :v", QStringLiteral("51")}, {"aliquote", "codali = :v", QStringLiteral("22")},
        {"mesi", "mese = 2 AND gg = :v", 28},   {"numtipo", "tipo = :v", QStringLiteral("FA")},
        {"pnumtipo", "tipo = :v", QStringLiteral("RV")}, {"pcausa", "codcau = :v", 1},
        {"anni", "anno = :v", 2026},            {"calendario", "gdata = :v AND ggsett = 4", QDate(2026, 1, 1)},
        {"porte", "descrizione = :v", QStringLiteral("/dev/ttyUSB0")},
    };
    // Comparing with 1 catches a missing row (0) as well as one seeded twice (2).
    for (const auto& r : relied)
        QVERIFY2(countRows(*db, QString::fromLatin1(r.table), QString::fromLatin1(r.where),
                           {{QStringLiteral("v"), r.value}}) == 1,
                 qPrintable(QString::fromLatin1(r.table) + u' ' + r.value.toString()));
    QCOMPARE(countRows(*db, QStringLiteral("mesi")), 12);
    // Only the row inserted above is left, so the seed added nothing to a table that already had
    // rows.
    QCOMPARE(countRows(*db, QStringLiteral("listini")), 1);

    // Counts for every table are taken before the second seeding and compared after it, so a table
    // that gets its rows again shows up as a larger count. Contents are not compared.
    QHash<QString, qint64> before;
    for (const Table& t : schema_.tables()) before.insert(t.name(), countRows(*db, t.name()));
    App::seedCodeTables(*db);
    for (const Table& t : schema_.tables()) QCOMPARE(countRows(*db, t.name()), before.value(t.name()));
}

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestCompanySchema)
#include "tst_companyschema.moc"
