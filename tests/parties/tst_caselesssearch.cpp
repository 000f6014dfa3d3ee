// Searches "from the typed text" and "containing" it, and the alphabetical
// order of the name lists, whatever the case, accented letters included: the
// condition and the order of the lists, in the customer pick form and the
// customer, teacher and publisher lists, the indexes that serve them on large
// tables, and what the upgrade does to the indexes of an older database.

#include "app/schema.h"
#include "db/upgrade.h"
#include "parties/cli04.h"
#include "parties/windows.h"
#include "ui/listing.h"
#include "ui/recordlist.h"
#include "windowfixture.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

class TestCaselessSearch : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestCaselessSearch() : WindowFixture(QDate(2026, 10, 5)) {}

private slots:
    void init();
    void cleanup() { stop(); }

    void atLeastIgnoresCase_data();
    void atLeastIgnoresCase();
    void pickFormAndListsSortWhateverTheCase();
    void indexServesTheSearch_data();
    void indexServesTheSearch();
    void accentedLettersFold_data();
    void accentedLettersFold();
    void accentedNamesThroughTheWindows();
    void upgradeRefoldsTheIndexesOfAnOlderDatabase();
    void companyFileStaysPlainSqlite();

private:
    static QStringList listCodes(RecordListWindow* w, const QString& key)
    {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, key).toString());
        return out;
    }
    // The codes of the customers the search lists, in the order of the list (as the lists read it).
    QStringList listed(const QString& field, const QString& typed)
    {
        const SearchCondition c = searchCondition(SearchRule{SearchRule::Match::AtLeast, field, {}}, typed);
        QStringList out;
        Query q = run(inst_->db(),
                      u"SELECT codcliente FROM clienti WHERE %1 ORDER BY %2, codcliente"_s.arg(c.condition, c.orderBy),
                      c.values);
        while (q.next()) out.append(q.value(0).toString());
        return out;
    }
    // The keys of the rows of `table` a rule keeps, in the order of its list.
    QStringList matching(const QString& table, const QString& key, const SearchRule& rule, const QString& typed)
    {
        const SearchCondition c = searchCondition(rule, typed);
        QStringList out;
        Query q = run(inst_->db(), u"SELECT %1 FROM %2 WHERE %3 ORDER BY %4, %1"_s.arg(key, table, c.condition, c.orderBy),
                      c.values);
        while (q.next()) out.append(q.value(0).toString());
        return out;
    }
    // Accented names, stored in every case.
    void insertAccentedNames()
    {
        run(inst_->db(), u"INSERT INTO clienti (codcliente, dsccliente, indirizzo, stato) VALUES "
                         "(20, 'UNIVERSITÀ DI BOLOGNA', 'Via Zamboni 33', 'A'), "
                         "(21, 'università di pisa', 'LUNGARNO PACINOTTI 43', 'A'), "
                         "(22, 'Libreria Perché No', 'piazza dell''Unità 1', 'A'), "
                         "(23, 'UNIVERSITA POPOLARE', 'VIA DELL''UNITA 2', 'A')"_s);
        run(inst_->db(), u"INSERT INTO docenti (codice, descrizione, facolta, stato) VALUES "
                         "(1, 'NICCOLÒ ROSSI', 'INGEGNERIA', 'A'), "
                         "(2, 'niccolò bianchi', 'Facoltà di Lettere', 'A'), "
                         "(3, 'NICCOLO VERDI', 'FACOLTA DI LETTERE', 'A')"_s);
    }
};

void TestCaselessSearch::init()
{
    if (!start(App::companySchema(), registerPartiesWindows)) QSKIP(qPrintable(skipReason()));
    // Names in every case; accented letters stored in the case a clerk types them.
    run(inst_->db(), u"INSERT INTO clienti (codcliente, dsccliente, indirizzo, piva, stato) VALUES "
                     "(1, 'CLIENTE GENERICO', 'via Roma 1', '', 'A'), "
                     "(2, 'ROSSI MARIO', 'VIA EMILIA 3', '01234567890', 'A'), "
                     "(3, 'rossini luca', 'Via Po 9', 'it0987', 'A'), "
                     "(4, 'Rossetti Anna', 'Piazza Maggiore', 'IT1234', 'A'), "
                     "(5, 'ROSSO', '', '', 'A'), "
                     "(6, 'bianchi', 'viale Aldo Moro', '', 'A'), "
                     "(7, 'Zanella', '', '', 'A'), "
                     "(8, 'ZETA', '', '', 'A'), "
                     "(9, 'Città Nuova', '', '', 'A'), "
                     "(10, 'CITTADELLA', '', '', 'A'), "
                     "(11, 'CITTà DEL SOLE', '', '', 'A'), "
                     "(12, NULL, '', '', 'A')"_s);
}

void TestCaselessSearch::atLeastIgnoresCase_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    const QStringList fromRoss{u"4"_s, u"2"_s, u"3"_s, u"5"_s, u"7"_s, u"8"_s};
    QTest::newRow("empty: every name, alphabetical")
        << u"dsccliente"_s << QString()
        << QStringList{u"6"_s, u"10"_s, u"11"_s, u"9"_s, u"1"_s, u"4"_s, u"2"_s, u"3"_s, u"5"_s, u"7"_s, u"8"_s};
    QTest::newRow("lower case typed") << u"dsccliente"_s << u"ros"_s << fromRoss;
    QTest::newRow("upper case typed") << u"dsccliente"_s << u"ROS"_s << fromRoss;
    QTest::newRow("mixed case typed") << u"dsccliente"_s << u"rOsSi"_s << QStringList{u"2"_s, u"3"_s, u"5"_s, u"7"_s, u"8"_s};
    QTest::newRow("past a stored lower-case name")
        << u"dsccliente"_s << u"ROSSINI LUCA"_s << QStringList{u"3"_s, u"5"_s, u"7"_s, u"8"_s};
    QTest::newRow("accented, lower case typed") << u"dsccliente"_s << u"città"_s
                                                << QStringList{u"11"_s, u"9"_s, u"1"_s, u"4"_s, u"2"_s, u"3"_s, u"5"_s, u"7"_s, u"8"_s};
    QTest::newRow("accented, before the accent")
        << u"dsccliente"_s << u"cittad"_s
        << QStringList{u"10"_s, u"11"_s, u"9"_s, u"1"_s, u"4"_s, u"2"_s, u"3"_s, u"5"_s, u"7"_s, u"8"_s};
    QTest::newRow("after every name") << u"dsccliente"_s << u"zz"_s << QStringList{};
    QTest::newRow("address") << u"indirizzo"_s << u"VIA"_s << QStringList{u"2"_s, u"3"_s, u"1"_s, u"6"_s};
    QTest::newRow("VAT number with letters") << u"piva"_s << u"it1"_s << QStringList{u"4"_s};
}

void TestCaselessSearch::atLeastIgnoresCase()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    QCOMPARE(listed(field, typed), codes);
}

void TestCaselessSearch::pickFormAndListsSortWhateverTheCase()
{
    // The pick form's opening list: the named customers in alphabetical order.
    auto* pick = dynamic_cast<Cli04*>(registry_->open(u"cli04"_s));
    QVERIFY(pick);
    QStringList codes;
    for (int r = 0; r < pick->rowCount(); ++r) codes.append(pick->cell(r, u"codcliente"_s).toString());
    QCOMPARE(codes, (QStringList{u"6"_s, u"10"_s, u"11"_s, u"9"_s, u"1"_s, u"4"_s, u"2"_s, u"3"_s, u"5"_s, u"7"_s, u"8"_s}));
    // Enter in the name box: the names containing the text, alphabetical too.
    pick->descliw->setText(u"ross"_s);
    QTest::keyClick(pick->descliw, Qt::Key_Return);
    codes.clear();
    for (int r = 0; r < pick->rowCount(); ++r) codes.append(pick->cell(r, u"codcliente"_s).toString());
    QCOMPARE(codes, (QStringList{u"4"_s, u"2"_s, u"3"_s, u"5"_s}));

    // The customer list: by name at first, then from the address typed in lower case.
    auto* list = dynamic_cast<RecordListWindow*>(registry_->open(u"cli03"_s));
    QVERIFY(list);
    codes = listCodes(list, u"codcliente"_s);
    codes.removeOne(u"12"_s);   // the nameless one: first or last as the engine puts NULL
    QCOMPARE(codes, (QStringList{u"6"_s, u"10"_s, u"11"_s, u"9"_s, u"1"_s, u"4"_s, u"2"_s, u"3"_s, u"5"_s, u"7"_s, u"8"_s}));
    QTest::keyClicks(list->searchBox(u"indw"_s), u"via p"_s);
    QCOMPARE(listCodes(list, u"codcliente"_s), (QStringList{u"3"_s, u"1"_s, u"6"_s}));

    // The publishers' name heading sorts whatever the case, both ways.
    run(inst_->db(), u"INSERT INTO editori (codeditore, dsceditore, stato) VALUES "
                     "(1, 'ZANICHELLI', 'A'), (2, 'adelphi', 'A'), (3, 'Mondadori', 'A'), (4, 'EINAUDI', 'A')"_s);
    auto* publishers = dynamic_cast<RecordListWindow*>(registry_->open(u"for07"_s));
    QVERIFY(publishers);
    const auto order = [publishers] { return listCodes(publishers, u"codeditore"_s); };
    QCOMPARE(order(), (QStringList{u"2"_s, u"4"_s, u"3"_s, u"1"_s}));
    auto* header = publishers->findChild<QTableView*>(u"flex1"_s)->horizontalHeader();
    emit header->sectionClicked(1);
    QCOMPARE(order(), (QStringList{u"1"_s, u"3"_s, u"4"_s, u"2"_s}));
    emit header->sectionClicked(1);
    QCOMPARE(order(), (QStringList{u"2"_s, u"4"_s, u"3"_s, u"1"_s}));
}

void TestCaselessSearch::indexServesTheSearch_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");
    QTest::newRow("customer name") << u"clienti"_s << u"dsccliente"_s << u"codcliente"_s;
    QTest::newRow("customer address") << u"clienti"_s << u"indirizzo"_s << u"codcliente"_s;
    QTest::newRow("customer VAT number") << u"clienti"_s << u"piva"_s << u"codcliente"_s;
    QTest::newRow("teacher") << u"docenti"_s << u"descrizione"_s << u"codice"_s;
    QTest::newRow("title") << u"articoli"_s << u"desart"_s << u"codart"_s;
    QTest::newRow("title code") << u"articoli"_s << u"codart"_s << u"codart"_s;
    QTest::newRow("author") << u"articoli"_s << u"autore"_s << u"codart"_s;
}

void TestCaselessSearch::indexServesTheSearch()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, key);
    Database& db = inst_->db();
    // A page of the list, as the pick-lists and the lists read it.
    const SearchCondition c = searchCondition(SearchRule{SearchRule::Match::AtLeast, field, {}}, u"ros"_s, u"t"_s);
    const QString sql = u"SELECT %1 FROM %2 WHERE %3 ORDER BY %4, %1 LIMIT 201 OFFSET 0"_s.arg(key, table, c.condition, c.orderBy);
    const QString index = u"%1_%2_fold"_s.arg(table, field);
    QStringList plan;
    if (db.engine() == Engine::Postgres) {
        // EXPLAIN can be neither prepared nor given values: the test's own
        // fixed text goes in as a literal. Scans and sorts ruled out (the
        // test's table is small), the plan shows whether the index fits the
        // expression and gives the order.
        db.execute(u"SET enable_seqscan = off"_s);
        db.execute(u"SET enable_sort = off"_s);
        QSqlQuery q(db.connection());
        const bool ok = q.exec(u"EXPLAIN "_s + QString(sql).replace(u":t"_s, u"'ros'"_s));
        db.execute(u"SET enable_seqscan = on"_s);
        db.execute(u"SET enable_sort = on"_s);
        QVERIFY2(ok, qPrintable(q.lastError().text()));
        while (q.next()) plan.append(q.value(0).toString());
        QVERIFY2(plan.join(u' ').contains(index), qPrintable(plan.join(u'\n')));
        QVERIFY2(!plan.join(u' ').contains(u"Sort"_s), qPrintable(plan.join(u'\n')));
    } else {
        Query q = run(db, u"EXPLAIN QUERY PLAN "_s + sql, c.values);
        while (q.next()) plan.append(q.value(3).toString());
        QVERIFY2(plan.join(u' ').contains(u"INDEX "_s + index), qPrintable(plan.join(u'\n')));
        QVERIFY2(!plan.join(u' ').contains(u"TEMP B-TREE"_s), qPrintable(plan.join(u'\n')));
    }
}

void TestCaselessSearch::accentedLettersFold_data()
{
    using Match = SearchRule::Match;
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("match");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    const QString c = u"clienti"_s, cc = u"codcliente"_s, d = u"docenti"_s, dc = u"codice"_s;
    const int from = int(Match::AtLeast), contains = int(Match::Contains);
    // "UNIVERSITA" sorts before "UNIVERSITÀ": an accent is a letter of its own, not a case.
    const QStringList fromUniversita{u"20"_s, u"21"_s, u"7"_s, u"8"_s};
    QTest::newRow("customer from, lower case") << c << cc << from << u"dsccliente"_s << u"università"_s << fromUniversita;
    QTest::newRow("customer from, upper case") << c << cc << from << u"dsccliente"_s << u"UNIVERSITÀ"_s << fromUniversita;
    QTest::newRow("customer contains, lower case")
        << c << cc << contains << u"dsccliente"_s << u"università"_s << QStringList{u"20"_s, u"21"_s};
    QTest::newRow("customer contains, upper case")
        << c << cc << contains << u"dsccliente"_s << u"UNIVERSITÀ"_s << QStringList{u"20"_s, u"21"_s};
    QTest::newRow("customer contains, without the accent")
        << c << cc << contains << u"dsccliente"_s << u"universita"_s << QStringList{u"23"_s};
    QTest::newRow("customer contains, acute accent") << c << cc << contains << u"dsccliente"_s << u"PERCHÉ"_s
                                                     << QStringList{u"22"_s};
    QTest::newRow("customer address contains") << c << cc << contains << u"indirizzo"_s << u"UNITÀ"_s
                                               << QStringList{u"22"_s};
    QTest::newRow("customer address from")
        << c << cc << from << u"indirizzo"_s << u"piazza dell'unità"_s
        << QStringList{u"22"_s, u"4"_s, u"23"_s, u"2"_s, u"3"_s, u"1"_s, u"20"_s, u"6"_s};
    QTest::newRow("teacher from") << d << dc << from << u"descrizione"_s << u"niccolò"_s
                                  << QStringList{u"2"_s, u"1"_s};
    QTest::newRow("teacher contains") << d << dc << contains << u"descrizione"_s << u"COLÒ"_s
                                      << QStringList{u"2"_s, u"1"_s};
    QTest::newRow("teacher faculty contains") << d << dc << contains << u"facolta"_s << u"facoltà"_s
                                              << QStringList{u"2"_s};
}

void TestCaselessSearch::accentedLettersFold()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(int, match);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    insertAccentedNames();
    QCOMPARE(matching(table, key, SearchRule{SearchRule::Match(match), field, {}}, typed), codes);
}

void TestCaselessSearch::accentedNamesThroughTheWindows()
{
    insertAccentedNames();
    // The customer pick form: the names containing the text, on Enter.
    auto* pick = dynamic_cast<Cli04*>(registry_->open(u"cli04"_s));
    QVERIFY(pick);
    pick->descliw->setText(u"UNIVERSITÀ"_s);
    QTest::keyClick(pick->descliw, Qt::Key_Return);
    QStringList codes;
    for (int r = 0; r < pick->rowCount(); ++r) codes.append(pick->cell(r, u"codcliente"_s).toString());
    QCOMPARE(codes, (QStringList{u"20"_s, u"21"_s}));

    // The customer list: from the address typed, at each key.
    auto* customers = dynamic_cast<RecordListWindow*>(registry_->open(u"cli03"_s));
    QVERIFY(customers);
    QLineEdit* indw = customers->searchBox(u"indw"_s);
    indw->setText(u"piazza dell'unità"_s);
    QTest::keyClicks(indw, u" "_s);
    QCOMPARE(listCodes(customers, u"codcliente"_s).mid(0, 2), (QStringList{u"22"_s, u"4"_s}));

    // The teachers' list: the name containing the text, on Enter.
    auto* teachers = dynamic_cast<RecordListWindow*>(registry_->open(u"cli08"_s));
    QVERIFY(teachers);
    QLineEdit* ricw = teachers->searchBox(u"ricw"_s);
    ricw->setText(u"Niccolò"_s);
    QTest::keyClick(ricw, Qt::Key_Return);
    QCOMPARE(listCodes(teachers, u"codice"_s), (QStringList{u"2"_s, u"1"_s}));
    QVERIFY(msgs_.shown.isEmpty());
}

void TestCaselessSearch::upgradeRefoldsTheIndexesOfAnOlderDatabase()
{
    // A database made before the accented letters were folded: its indexes
    // hold the engine's upper case only, under their old names.
    Database& db = inst_->db();
    db.execute(u"DROP INDEX clienti_dsccliente_fold"_s);
    db.execute(u"CREATE INDEX clienti_dsccliente_upper ON clienti (UPPER(dsccliente), codcliente)"_s);
    db.execute(u"DROP INDEX articoli_desart_fold"_s);
    db.execute(u"CREATE INDEX articoli_desart_upper ON articoli (UPPER(desart), codart)"_s);
    QStringList retired{u"clienti_dsccliente_upper"_s, u"articoli_desart_upper"_s};
    QStringList made{u"clienti_dsccliente_fold"_s, u"articoli_desart_fold"_s};
    if (db.engine() == Engine::Postgres) {
        db.execute(u"DROP INDEX articoli_autore_fold_gin"_s);
        db.execute(u"CREATE INDEX articoli_autore_trgm ON articoli USING gin (upper(autore) gin_trgm_ops)"_s);
        retired.append(u"articoli_autore_trgm"_s);
        made.append(u"articoli_autore_fold_gin"_s);
    }
    const UpgradeReport report = upgradeSchema(db, App::companySchema());
    QVERIFY(report.warnings.isEmpty());
    const QStringList indexes = existingIndexes(db);
    for (const QString& name : retired) {
        QVERIFY2(report.droppedIndexes.contains(name), qPrintable(name));
        QVERIFY2(!indexes.contains(name), qPrintable(name));
    }
    for (const QString& name : made) {
        QVERIFY2(report.createdIndexes.contains(name), qPrintable(name));
        QVERIFY2(indexes.contains(name), qPrintable(name));
    }
    // Built from the rows already there.
    insertAccentedNames();
    QCOMPARE(listed(u"dsccliente"_s, u"università"_s), (QStringList{u"20"_s, u"21"_s, u"7"_s, u"8"_s}));
    QVERIFY(!upgradeSchema(db, App::companySchema()).changed());
}

void TestCaselessSearch::companyFileStaysPlainSqlite()
{
    Database& db = inst_->db();
    if (db.engine() != Engine::Sqlite) return;   // a SQLite file only
    // Another program opens the company file with nothing of ours loaded,
    // writes the indexed columns and checks the file.
    const QString file = db.connection().databaseName();
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"altro_programma"_s);
        other.setDatabaseName(file);
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY2(q.exec(u"INSERT INTO clienti (codcliente, dsccliente, indirizzo, piva) VALUES (30, 'Città', 'Via Sì', 'È')"_s),
                 qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(u"INSERT INTO articoli (codart, desart, autore, distrib) VALUES ('Z1', 'Università', 'Niccolò', 'Più')"_s),
                 qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(u"UPDATE articoli SET desart = 'Perché' WHERE codart = 'Z1'"_s), qPrintable(q.lastError().text()));
        QVERIFY(q.exec(u"PRAGMA integrity_check"_s) && q.next());
        QCOMPARE(q.value(0).toString(), u"ok"_s);
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(u"altro_programma"_s);
    // What it wrote is found whatever the case.
    QCOMPARE(listed(u"dsccliente"_s, u"CITTÀ"_s).first(), u"30"_s);
    QCOMPARE(matching(u"articoli"_s, u"codart"_s, SearchRule{SearchRule::Match::Contains, u"desart"_s, {}}, u"PERCHÉ"_s),
             QStringList{u"Z1"_s});
}

QTEST_MAIN(TestCaselessSearch)
#include "tst_caselesssearch.moc"
