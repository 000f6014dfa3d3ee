// The title search lis01 and its list art06: every criterion alone and
// together, literal matching of typed text, the indexes that serve the word
// searches and stay in step with the titles, and where a chosen title goes.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "catalogue.h"
#include "core/textconv.h"
#include "db/catalog.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "titles/schema.h"
#include "titles/art03b.h"
#include "titles/art06.h"
#include "titles/lis01.h"
#include "titles/titlesearch.h"
#include "ui/picklist.h"
#include "windowfixture.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Titles;
using Catalogue::title;

namespace {

// Stands for a window that receives the chosen title (the counter sale).
class Receiver : public FormWindow {
public:
    Receiver(Session& s, WindowRegistry& r) : FormWindow(s, r, u"ricevente"_s) {}
    QList<Choice> got;
};

} // namespace

class TestTitleSearch : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestTitleSearch() : WindowFixture(QDate(2026, 3, 15)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { stop(); }

    void elencoListsEveryTitle();
    void criteria_data();
    void criteria();
    void quantityOperators_data();
    void quantityOperators();
    void wordsIndexedAndKeptInStep();
    void indexServesTheWordSearch();
    void accentedText_data();
    void accentedText();
    void everyLatinLetter_data();
    void everyLatinLetter();
    void foldingIsPostgresUpper();
    void commonWordsWalkTheTitleOrder();
    void wayChosenFromTheIndexCounts();
    void postgresWaysKeepTheirPlans_data();
    void postgresWaysKeepTheirPlans();
    void postgresWordCountedOnce();
    void postgresPageChecksItsCounts();
    void enterInABoxSearchesAndArrowsMove();
    void choiceGoesToTheReceiver();
    void choiceWithoutReceiverOpensTheEditor();
    void listReadAgainAfterASave();
    void buttonOpensTheEditorInAPublishingHouse();
    void rowWithoutCodeRefused();
    void newMagazine();
    void newBringsAnOpenEditorForward();
    void publisherAndDistributorPicks();
    void newTitleProposesThePublishersDiscounts();
    // Last: it rebuilds the title indexes over rows it has just changed,
    // which PostgreSQL leaves out of plans while older transactions (other
    // databases' on the same server) are open.
    void foldedTextsKeptByTheDatabase();

private:
    Lis01* openSearch(const TitleRoute& route = {})
    {
        OpenRequest r;
        r.route = route;
        return dynamic_cast<Lis01*>(registry_->open(u"lis01"_s, r));
    }
    Art06* list() { return dynamic_cast<Art06*>(registry_->find(u"art06"_s)); }
    QStringList codes(Art06* w)
    {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, u"codart"_s).toString().trimmed());
        return out;
    }
    // The codes a condition keeps, in the list's order.
    QStringList listed(const SearchCondition& c)
    {
        QStringList out;
        Query q = run(inst_->db(),
                      u"SELECT codart FROM articoli WHERE %1 ORDER BY desart, codart"_s.arg(
                          c.condition.isEmpty() ? u"1 = 1"_s : c.condition),
                      c.values);
        while (q.next()) out.append(q.value(0).toString().trimmed());
        return out;
    }
    QStringList everyCode()
    {
        QStringList out;
        Query q = run(inst_->db(), u"SELECT codart FROM articoli ORDER BY desart, codart"_s);
        while (q.next()) out.append(q.value(0).toString().trimmed());
        return out;
    }
};

void TestTitleSearch::initTestCase()
{
    if (!start(App::companySchema(), nullptr)) QSKIP(qPrintable(skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    run(inst_->db(), u"DELETE FROM anni"_s);
    run(inst_->db(), u"DELETE FROM collane"_s);
    run(inst_->db(), u"INSERT INTO anni (anno) VALUES (2024), (2025), (2026)"_s);
    run(inst_->db(), u"INSERT INTO collane (codice, descrizione) VALUES (1, 'CLASSICI'), (2, 'SAGGI')"_s);
    session_->cod_utente = 1;
}

void TestTitleSearch::init()
{
    Database& db = inst_->db();
    run(db, u"DELETE FROM articoli"_s);
    title(db, u"A1"_s, u"I PROMESSI SPOSI"_s,
          {{u"autore"_s, u"MANZONI ALESSANDRO"_s}, {u"editore"_s, u"MONDADORI"_s}, {u"collana"_s, u"CLASSICI"_s},
           {u"qgia"_s, 5}, {u"qven"_s, 0}, {u"datacre"_s, QDate(2025, 3, 10)}, {u"tipart"_s, u"E"_s},
           {u"depos"_s, u"S"_s}, {u"settore"_s, u"NARRATIVA"_s}});
    // Stored with trailing blanks, as older writers left codes.
    title(db, u"A2             "_s, u"L'ISOLA DI ARTURO"_s,
          {{u"autore"_s, u"MORANTE ELSA"_s}, {u"editore"_s, u"EINAUDI"_s}, {u"distrib"_s, u"FASTBOOK"_s},
           {u"qgia"_s, 4}, {u"qven"_s, 2}, {u"datacre"_s, QDate(2025, 11, 2)}, {u"depos"_s, u""_s}});
    title(db, u"A3"_s, u"100% ITALIANO"_s,
          {{u"autore"_s, u"ROSSI"_s}, {u"qgia"_s, 3}, {u"qven"_s, 0}, {u"datacre"_s, QDate(2026, 3, 1)},
           {u"tipart"_s, u"N"_s}});
    title(db, u"A4"_s, u"100 ITALIANI"_s, {{u"autore"_s, u"BIANCHI_VERDI"_s}, {u"qgia"_s, 10}, {u"qven"_s, 0}});
    title(db, u"A5"_s, u"ABC_DEF"_s,
          {{u"autore"_s, u"NERI"_s}, {u"qgia"_s, -1}, {u"usato"_s, 2}, {u"qacq"_s, 7}, {u"qtares"_s, 1},
           {u"collana"_s, u"SAGGI"_s}});
    title(db, u"A6"_s, u"ABCXDEF"_s, {{u"autore"_s, u"D'ANNUNZIO"_s}, {u"qgia"_s, 0}});
    msgs_.shown.clear();
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    registerAllWindows(*registry_);
    registry_->add(u"ricevente"_s, [](Session& s, WindowRegistry& r) { return new Receiver(s, r); });
}

void TestTitleSearch::cleanup()
{
    if (registry_) registry_->closeAll();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
}

void TestTitleSearch::elencoListsEveryTitle()
{
    Lis01* w = openSearch();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"Gestione Testi"_s);
    QVERIFY(w->tut->isChecked());
    QVERIFY(w->Option2->isChecked());
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    Art06* l = list();
    QVERIFY(l);
    QCOMPARE(l->windowTitle(), u"Gestione Testi - Vendita"_s);
    QCOMPARE(l->Label1->text(), u"TOTALE"_s);
    QCOMPARE(codes(l), everyCode());
    // The search's buttons wait for the list, and come back when it closes.
    QVERIFY(!w->Command1->isEnabled() && !w->Command2->isEnabled() && !w->Command3->isEnabled());
    l->close();
    QVERIFY(w->Command1->isEnabled() && w->Command2->isEnabled() && w->Command3->isEnabled());
}

void TestTitleSearch::criteria_data()
{
    QTest::addColumn<QVariantMap>("boxes");      // box name -> text
    QTest::addColumn<QString>("option");         // a selection option clicked
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");              // -1: none clicked
    QTest::addColumn<QStringList>("expected");   // in description order

    const QVariantMap none;
    QTest::newRow("stock >3 and nothing sold") << QVariantMap{{u"giaw"_s, u">3"_s}, {u"venw"_s, u"=0"_s}} << QString()
                                               << 0 << -1 << QStringList{u"A4"_s, u"A1"_s};
    QTest::newRow("no operator: no condition") << QVariantMap{{u"giaw"_s, u"5"_s}} << QString() << 0 << -1
                                               << QStringList{u"A4"_s, u"A3"_s, u"A6"_s, u"A5"_s, u"A1"_s, u"A2"_s};
    QTest::newRow("year and month") << none << QString() << 2025 << 11 << QStringList{u"A2"_s};
    QTest::newRow("year without month: the whole year") << none << QString() << 2025 << -1
                                                        << QStringList{u"A1"_s, u"A2"_s};
    QTest::newRow("year, month 0: the whole year") << none << QString() << 2025 << 0 << QStringList{u"A1"_s, u"A2"_s};
    QTest::newRow("non inviati") << none << u"pnoinv"_s << 0 << -1
                                 << QStringList{u"A4"_s, u"A3"_s, u"A6"_s, u"A5"_s, u"A2"_s};
    QTest::newRow("non depositati") << none << u"dep"_s << 0 << -1
                                    << QStringList{u"A4"_s, u"A3"_s, u"A6"_s, u"A5"_s, u"A2"_s};
    QTest::newRow("non inviati then tutti") << none << u"tut"_s << 0 << -1
                                            << QStringList{u"A4"_s, u"A3"_s, u"A6"_s, u"A5"_s, u"A1"_s, u"A2"_s};
    QTest::newRow("code, stored with blanks") << QVariantMap{{u"codw"_s, u"A2"_s}} << QString() << 0 << -1
                                              << QStringList{u"A2"_s};
    QTest::newRow("title contains, any case") << QVariantMap{{u"titw"_s, u"promessi"_s}} << QString() << 0 << -1
                                              << QStringList{u"A1"_s};
    QTest::newRow("title contains, short word") << QVariantMap{{u"titw"_s, u"sp"_s}} << QString() << 0 << -1
                                                << QStringList{u"A1"_s};
    QTest::newRow("author contains") << QVariantMap{{u"autw"_s, u"ANZON"_s}} << QString() << 0 << -1
                                     << QStringList{u"A1"_s};
    QTest::newRow("publisher contains") << QVariantMap{{u"ediw"_s, u"naud"_s}} << QString() << 0 << -1
                                        << QStringList{u"A2"_s};
    QTest::newRow("distributor contains") << QVariantMap{{u"setw"_s, u"FAST"_s}} << QString() << 0 << -1
                                          << QStringList{u"A2"_s};
    QTest::newRow("series") << QVariantMap{{u"collanaw"_s, u"SAGGI"_s}} << QString() << 0 << -1 << QStringList{u"A5"_s};
    QTest::newRow("% is a percent sign") << QVariantMap{{u"titw"_s, u"100%"_s}} << QString() << 0 << -1
                                         << QStringList{u"A3"_s};
    QTest::newRow("% alone") << QVariantMap{{u"titw"_s, u"%"_s}} << QString() << 0 << -1 << QStringList{u"A3"_s};
    QTest::newRow("_ is an underscore") << QVariantMap{{u"titw"_s, u"C_D"_s}} << QString() << 0 << -1
                                        << QStringList{u"A5"_s};
    QTest::newRow("_ in the author") << QVariantMap{{u"autw"_s, u"I_V"_s}} << QString() << 0 << -1
                                     << QStringList{u"A4"_s};
    QTest::newRow("quote") << QVariantMap{{u"titw"_s, u"L'IS"_s}} << QString() << 0 << -1 << QStringList{u"A2"_s};
    QTest::newRow("quote in the author") << QVariantMap{{u"autw"_s, u"D'A"_s}} << QString() << 0 << -1
                                         << QStringList{u"A6"_s};
    QTest::newRow("double quote finds nothing") << QVariantMap{{u"titw"_s, u"\"ISOLA"_s}} << QString() << 0 << -1
                                                << QStringList{};
    QTest::newRow("all together") << QVariantMap{{u"titw"_s, u"100"_s}, {u"giaw"_s, u"<5"_s}} << u"pnoinv"_s << 2026
                                  << 3 << QStringList{u"A3"_s};
}

void TestTitleSearch::criteria()
{
    QFETCH(QVariantMap, boxes);
    QFETCH(QString, option);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QStringList, expected);

    Lis01* w = openSearch();
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        if (auto* box = w->findChild<QLineEdit*>(it.key())) box->setText(it.value().toString());
        else if (auto* combo = w->findChild<QComboBox*>(it.key())) combo->setEditText(it.value().toString());
        else QFAIL(qPrintable(it.key()));
    }
    if (option == u"tut") w->pnoinv->click();
    if (!option.isEmpty()) w->findChild<QRadioButton*>(option)->click();
    if (year != 0) {
        const int i = w->DBCombo2->findText(QString::number(year));
        QVERIFY(i >= 0);
        w->DBCombo2->setCurrentIndex(i);
        emit w->DBCombo2->activated(i);
    }
    if (month >= 0) emit w->mesew->itemClicked(w->mesew->item(month));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    Art06* l = list();
    QVERIFY(l);
    QCOMPARE(codes(l), expected);
    const bool onlyCode = boxes.keys() == QStringList{u"codw"_s} || (boxes.isEmpty() && year == 0 && option.isEmpty());
    QCOMPARE(l->Label1->text(), onlyCode || option == u"tut" || (boxes.value(u"giaw"_s) == u"5"_s) ? u"TOTALE"_s
                                                                                                  : u"PARZIALE"_s);
    QVERIFY(msgs_.shown.isEmpty());
}

void TestTitleSearch::quantityOperators_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("used copies") << u"giauw"_s << u">1"_s << QStringList{u"A5"_s};
    QTest::newRow("purchased") << u"acqw"_s << u"=7"_s << QStringList{u"A5"_s};
    QTest::newRow("return proposal") << u"resaw"_s << u">0"_s << QStringList{u"A5"_s};
    QTest::newRow("stock below zero") << u"giaw"_s << u"<0"_s << QStringList{u"A5"_s};
    QTest::newRow("operator without number reads 0") << u"giaw"_s << u"="_s << QStringList{u"A6"_s};
    QTest::newRow("sold more than a 16-bit number") << u"venw"_s << u"<99999"_s
                                                   << QStringList{u"A4"_s, u"A3"_s, u"A6"_s, u"A5"_s, u"A1"_s, u"A2"_s};
}

void TestTitleSearch::quantityOperators()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Lis01* w = openSearch();
    w->findChild<QLineEdit*>(box)->setText(text);
    w->selez();
    QCOMPARE(codes(list()), expected);
}

void TestTitleSearch::wordsIndexedAndKeptInStep()
{
    Database& db = inst_->db();
    const auto found = [this](const QString& word) {
        CriteriTitoli k;
        k.filtro_titolo = word;
        const SearchCondition c = condizioneTitoli(ricercaTesto(inst_->db()), k);
        QStringList out;
        Query q = run(inst_->db(), u"SELECT codart FROM articoli WHERE "_s + c.condition + u" ORDER BY codart"_s, c.values);
        while (q.next()) out.append(q.value(0).toString().trimmed());
        return out;
    };
    QCOMPARE(ricercaTesto(db), db.engine() == Engine::Sqlite ? RicercaTesto::TestoPieno : RicercaTesto::Trigrammi);
    QCOMPARE(found(u"ISOLA"_s), QStringList{u"A2"_s});
    title(db, u"B1"_s, u"ISOLA MISTERIOSA"_s);
    QCOMPARE(found(u"isola"_s), (QStringList{u"A2"_s, u"B1"_s}));
    run(db, u"UPDATE articoli SET desart = 'LA CITTA' WHERE codart = 'B1'"_s);
    QCOMPARE(found(u"ISOLA"_s), QStringList{u"A2"_s});
    QCOMPARE(found(u"CITT"_s), QStringList{u"B1"_s});
    // A counter that changes leaves the words where they were.
    run(db, u"UPDATE articoli SET qgia = 9 WHERE codart = 'B1'"_s);
    QCOMPARE(found(u"CITT"_s), QStringList{u"B1"_s});
    run(db, u"DELETE FROM articoli WHERE codart = 'B1'"_s);
    QCOMPARE(found(u"CITT"_s), QStringList{});
    if (db.engine() == Engine::Sqlite) {
        // The full-text table agrees with the titles.
        run(db, u"INSERT INTO articoli_fts (articoli_fts, rank) VALUES ('integrity-check', 1)"_s);
    }
}

void TestTitleSearch::foldedTextsKeptByTheDatabase()
{
    // Every writer of a title, a plain statement included, leaves its
    // description and author folded beside them; an older catalogue gets
    // them when the upgrade adds them.
    Database& db = inst_->db();
    const auto folded = [&db](const QString& code) {
        Query q = run(db, u"SELECT %1, %2 FROM articoli WHERE codart = :c"_s.arg(kFoldedTitle, kFoldedAuthor),
                      {{u"c"_s, code}});
        return q.next() ? QStringList{q.value(0).toString(), q.value(1).toString()} : QStringList{};
    };
    run(db, u"INSERT INTO articoli (codart, desart, autore) VALUES ('F1', 'università di città', 'Nicolò Tommaseo')"_s);
    QCOMPARE(folded(u"F1"_s), (QStringList{u"UNIVERSITÀ DI CITTÀ"_s, u"NICOLÒ TOMMASEO"_s}));
    run(db, u"UPDATE articoli SET desart = 'perché sì' WHERE codart = 'F1'"_s);
    QCOMPARE(folded(u"F1"_s), (QStringList{u"PERCHÉ SÌ"_s, u"NICOLÒ TOMMASEO"_s}));
    run(db, u"UPDATE articoli SET autore = NULL, qgia = 3 WHERE codart = 'F1'"_s);
    QCOMPARE(folded(u"F1"_s), (QStringList{u"PERCHÉ SÌ"_s, QString()}));
    // A catalogue of before: its texts folded by the objects of then, the
    // Italian letters only (SQLite) or not at all; the upgrade puts its own
    // in their place and folds every text again.
    const Schema schema = App::companySchema();
    dropEngineIndexes(db, schema, u"articoli"_s);
    const QString oldFold = u"%1 = %2, %3 = %4"_s;
    if (db.engine() == Engine::Postgres) {
        db.execute(u"DROP FUNCTION %1() CASCADE"_s.arg(kTitleFold));
        db.execute(u"CREATE FUNCTION articoli_fold() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.%1 := %2; "
                   "NEW.%3 := %4; RETURN NEW; END $$"_s.arg(kFoldedTitle, caseless(u"NEW.desart"_s), kFoldedAuthor,
                                                           caseless(u"NEW.autore"_s)));
        db.execute(u"CREATE TRIGGER articoli_fold BEFORE INSERT OR UPDATE OF desart, autore ON articoli "
                   "FOR EACH ROW EXECUTE FUNCTION articoli_fold()"_s);
    } else {
        const QString set = oldFold.arg(kFoldedTitle, caseless(u"new.desart"_s), kFoldedAuthor, caseless(u"new.autore"_s));
        db.execute(u"CREATE TRIGGER articoli_fold_ai AFTER INSERT ON articoli BEGIN UPDATE articoli SET %1 "
                   "WHERE rowid = new.rowid; END"_s.arg(set));
        db.execute(u"CREATE TRIGGER articoli_fold_au AFTER UPDATE OF desart, autore ON articoli BEGIN UPDATE articoli "
                   "SET %1 WHERE rowid = new.rowid; END"_s.arg(set));
        db.execute(u"CREATE INDEX articoli_fold ON articoli (desart, codart, %1, %2)"_s.arg(kFoldedTitle, kFoldedAuthor));
    }
    run(db, u"UPDATE articoli SET %1 = NULL, %2 = NULL"_s.arg(kFoldedTitle, kFoldedAuthor));
    run(db, u"INSERT INTO articoli (codart, desart, autore) VALUES ('F2', 'Il Gattopardo', 'Tomasi')"_s);
    run(db, u"INSERT INTO articoli (codart, desart, autore) VALUES ('F3', 'ñandú de ŀlorca', 'Jiří Wałęsa')"_s);
    if (db.engine() == Engine::Sqlite) QCOMPARE(folded(u"F3"_s), (QStringList{u"ñANDÚ DE ŀLORCA"_s, u"JIřÍ WAłęSA"_s}));
    const UpgradeReport report = upgradeSchema(db, schema);
    QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.join(u'\n')));
    QCOMPARE(folded(u"F1"_s), (QStringList{u"PERCHÉ SÌ"_s, QString()}));
    QCOMPARE(folded(u"F2"_s), (QStringList{u"IL GATTOPARDO"_s, u"TOMASI"_s}));
    QCOMPARE(folded(u"F3"_s), (QStringList{u"ÑANDÚ DE ĿLORCA"_s, u"JIŘÍ WAŁĘSA"_s}));
    QCOMPARE(folded(u"A1"_s), (QStringList{u"I PROMESSI SPOSI"_s, u"MANZONI ALESSANDRO"_s}));
    const QStringList objects = existingObjects(db);
    for (const QString& old : {u"articoli_fold"_s, u"articoli_fold_ai"_s, u"articoli_fold_au"_s})
        QVERIFY2(!objects.contains(old), qPrintable(old));
    if (db.engine() == Engine::Postgres)
        QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM pg_trigger WHERE tgrelid = 'articoli'::regclass AND NOT tgisinternal "
                            "AND tgname LIKE 'articoli_fold%'"_s).toInt(), 1);
    CriteriTitoli k;
    k.filtro_titolo = u"gattopardo"_s;
    QCOMPARE(listed(condizioneTitoli(ricercaTesto(db, k), k)), QStringList{u"F2"_s});
    k.filtro_titolo = u"ñandú"_s;
    QCOMPARE(listed(condizioneTitoli(ricercaTesto(db, k), k)), QStringList{u"F3"_s});
    k.filtro_titolo.clear();
    k.filtro_autore = u"wałęsa"_s;
    QCOMPARE(listed(condizioneTitoli(ricercaTesto(db, k), k)), QStringList{u"F3"_s});
    // And the database keeps them from then on.
    run(db, u"UPDATE articoli SET autore = 'Lampedusa' WHERE codart = 'F2'"_s);
    QCOMPARE(folded(u"F2"_s), (QStringList{u"IL GATTOPARDO"_s, u"LAMPEDUSA"_s}));
}

void TestTitleSearch::indexServesTheWordSearch()
{
    Database& db = inst_->db();
    for (const QString& column : {u"desart"_s, u"autore"_s}) {
        CriteriTitoli k;
        (column == u"desart" ? k.filtro_titolo : k.filtro_autore) = u"ISOLA"_s;
        const SearchCondition c = condizioneTitoli(ricercaTesto(db), k);
        QStringList plan;
        if (db.engine() == Engine::Postgres) {
            // EXPLAIN takes no bound values, nor can it be prepared: the
            // test's own fixed word goes in as a literal.
            QString condition = c.condition;
            for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
                condition.replace(u':' + it.key(), u'\'' + it.value().toString() + u'\'');
            // With scans ruled out the plan shows whether the index fits the expression.
            db.execute(u"SET enable_seqscan = off"_s);
            QSqlQuery q(db.connection());
            QVERIFY2(q.exec(u"EXPLAIN SELECT codart FROM articoli WHERE "_s + condition), qPrintable(q.lastError().text()));
            while (q.next()) plan.append(q.value(0).toString());
            db.execute(u"SET enable_seqscan = on"_s);
            QVERIFY2(plan.join(u' ').contains(u"articoli_%1_fold_gin"_s.arg(column)), qPrintable(plan.join(u'\n')));
        } else {
            Query q = run(db, u"EXPLAIN QUERY PLAN SELECT codart FROM articoli WHERE "_s + c.condition, c.values);
            while (q.next()) plan.append(q.value(3).toString());
            QVERIFY2(plan.join(u' ').contains(u"VIRTUAL TABLE INDEX"_s), qPrintable(plan.join(u'\n')));
        }
    }
}

void TestTitleSearch::accentedText_data()
{
    QTest::addColumn<QVariantMap>("boxes");
    QTest::addColumn<QStringList>("expected");
    const QStringList both{u"B2"_s, u"B1"_s};   // "UNIVERSITÀ DI PISA" sorts before "Università e società"
    QTest::newRow("title, lower case") << QVariantMap{{u"titw"_s, u"università"_s}} << both;
    QTest::newRow("title, upper case") << QVariantMap{{u"titw"_s, u"UNIVERSITÀ"_s}} << both;
    QTest::newRow("title, capitalised") << QVariantMap{{u"titw"_s, u"Società"_s}} << QStringList{u"B1"_s};
    QTest::newRow("title, short word") << QVariantMap{{u"titw"_s, u"TÀ"_s}} << both;
    QTest::newRow("title without the accent") << QVariantMap{{u"titw"_s, u"universita"_s}} << QStringList{u"B3"_s};
    QTest::newRow("author, upper case") << QVariantMap{{u"autw"_s, u"NICCOLÒ"_s}} << QStringList{u"B1"_s};
    QTest::newRow("author, lower case") << QVariantMap{{u"autw"_s, u"niccolò"_s}} << QStringList{u"B1"_s};
    QTest::newRow("publisher") << QVariantMap{{u"ediw"_s, u"CITTÀ"_s}} << QStringList{u"B1"_s};
    QTest::newRow("distributor, acute accent") << QVariantMap{{u"setw"_s, u"perché"_s}} << QStringList{u"B2"_s};
    QTest::newRow("title and author") << QVariantMap{{u"titw"_s, u"università"_s}, {u"autw"_s, u"foscolo"_s}}
                                      << QStringList{u"B2"_s};
    QTest::newRow("title and author, one without the accent")
        << QVariantMap{{u"titw"_s, u"università"_s}, {u"autw"_s, u"niccolo"_s}} << QStringList{};
}

void TestTitleSearch::accentedText()
{
    QFETCH(QVariantMap, boxes);
    QFETCH(QStringList, expected);
    Database& db = inst_->db();
    title(db, u"B1"_s, u"Università e società"_s,
          {{u"autore"_s, u"Niccolò Ammaniti"_s}, {u"editore"_s, u"edizioni città nuova"_s}});
    title(db, u"B2"_s, u"UNIVERSITÀ DI PISA"_s, {{u"autore"_s, u"FOSCOLO UGO"_s}, {u"distrib"_s, u"PERCHÉ NO"_s}});
    title(db, u"B3"_s, u"UNIVERSITA SENZA ACCENTO"_s, {{u"autore"_s, u"NICCOLO SENZA"_s}});
    // Through the window, as the search chooses its way.
    Lis01* w = openSearch();
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) w->findChild<QLineEdit*>(it.key())->setText(it.value().toString());
    w->selez();
    QCOMPARE(codes(list()), expected);
    // Every way gives the same titles: the words compared row by row, and on
    // SQLite through the full-text table first.
    const CriteriTitoli k = w->criteri();
    QCOMPARE(listed(condizioneTitoli(RicercaTesto::Scansione, k)), expected);
    QCOMPARE(listed(condizioneTitoli(ricercaTesto(db), k)), expected);
    // The title pick-list's "Titolo": containing the text on Enter.
    if (boxes.size() == 1 && boxes.contains(u"titw"_s)) {
        auto* pick = dynamic_cast<PickListWindow*>(registry_->open(u"Art14"_s));
        QVERIFY(pick);
        pick->nameBox()->setText(boxes.value(u"titw"_s).toString());
        QTest::keyClick(pick->nameBox(), Qt::Key_Return);
        QStringList picked;
        for (int r = 0; r < pick->rowCount(); ++r) picked.append(pick->cell(r, u"codart"_s).toString().trimmed());
        QCOMPARE(picked, expected);
    }
    QVERIFY(msgs_.shown.isEmpty());
}

// Every letter of Latin-1 Supplement and Latin Extended-A that has an upper
// case, in a word stored in one case and typed in the other: found in the
// title, the author and the publisher, by the walk and by the way the
// search chooses, on both engines.
void TestTitleSearch::everyLatinLetter_data()
{
    QTest::addColumn<QChar>("lower");
    QTest::addColumn<QChar>("upper");
    for (const auto& [lower, upper] : foldedLetters())
        QTest::addRow("U+%04X %s", unsigned(lower.unicode()), qPrintable(QString(lower))) << lower << upper;
    QVERIFY(foldedLetters().size() > 90);
}

void TestTitleSearch::everyLatinLetter()
{
    QFETCH(QChar, lower);
    QFETCH(QChar, upper);
    Database& db = inst_->db();
    const QString low = u"zq"_s + lower + u"qz"_s, up = u"ZQ"_s + upper + u"QZ"_s;
    title(db, u"L1"_s, up + u" LIBRO"_s, {{u"autore"_s, low + u" autore"_s}, {u"editore"_s, up}});
    title(db, u"L2"_s, u"ZQQZ LIBRO"_s, {{u"autore"_s, u"zqqz autore"_s}, {u"editore"_s, u"ZQQZ"_s}});
    const QStringList one{u"L1"_s};
    CriteriTitoli t, a, e;
    t.filtro_titolo = low;
    a.filtro_autore = up;
    e.des_editore_filtro = low;
    for (const CriteriTitoli* k : {&t, &a, &e}) QCOMPARE(listed(condizioneTitoli(RicercaTesto::Scansione, *k)), one);
    QCOMPARE(listed(condizioneTitoli(ricercaTesto(db, t), t)), one);
    QCOMPARE(listed(condizioneTitoli(ricercaTesto(db, e), e)), one);
    // SQLite's full-text table folds "ı", "ſ" and "µ" its own way: a word
    // typed with their upper cases finds them by the walk only.
    const bool ownWay = db.engine() == Engine::Sqlite && (lower == u'ı' || lower == u'ſ' || lower == u'µ');
    if (!ownWay) QCOMPARE(listed(condizioneTitoli(ricercaTesto(db, a), a)), one);
}

// The letters the searches fold are those PostgreSQL's UPPER() changes,
// each to what it gives (on PostgreSQL, every character of the two blocks
// asked); and the database folds a stored text as searchFold does.
void TestTitleSearch::foldingIsPostgresUpper()
{
    Database& db = inst_->db();
    QString all;
    for (char16_t u = 0x0020; u <= 0x017F; ++u)
        if (u < 0x7F || u >= 0xA0) all += QChar(u);
    if (db.engine() == Engine::Postgres) {
        Query q(db, u"SELECT UPPER(CAST(:c AS VARCHAR(1)))"_s);
        for (const QChar c : std::as_const(all)) {
            q.bind(u"c"_s, QString(c)).exec();
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), searchFold(QString(c)));
        }
    }
    // Every character in the description and, lower-cased, in the author,
    // a piece a title (as long as the columns take).
    const QString lowered = all.toLower();
    QStringList codes;
    for (qsizetype at = 0; at < all.size(); at += 60) {
        codes.append(u"F%1"_s.arg(at));
        title(db, codes.last(), all.mid(at, 60), {{u"autore"_s, lowered.mid(at, 60)}});
    }
    for (const QString& code : std::as_const(codes)) {
        Query q = run(db, u"SELECT desart, autore, %1, %2 FROM articoli WHERE codart = :c"_s.arg(kFoldedTitle, kFoldedAuthor),
                      {{u"c"_s, code}});
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toString(), searchFold(q.value(0).toString()));
        QCOMPARE(q.value(3).toString(), searchFold(q.value(1).toString()));
    }
}

void TestTitleSearch::commonWordsWalkTheTitleOrder()
{
    Database& db = inst_->db();
    {
        Transaction tx(db);
        for (int i = 0; i < 600; ++i)
            title(db, u"S%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"STORIA %1"_s.arg(599 - i, 3, 10, QLatin1Char('0')),
                  {{u"autore"_s, i % 10 ? u"ROSSI MARIO"_s : u"BIANCHI"_s}});
        tx.commit();
    }
    db.execute(u"ANALYZE"_s);
    CriteriTitoli common, rare, both;
    common.filtro_titolo = u"storia"_s;
    rare.filtro_titolo = u"arturo"_s;
    both.filtro_titolo = u"storia"_s;
    both.filtro_autore = u"ross"_s;
    if (db.engine() == Engine::Postgres) {
        // The words' own counts choose: the walk for words in nearly every
        // title, the trigram indexes for a rare one; each word counted once.
        QCOMPARE(ricercaTesto(db, common), RicercaTesto::Scansione);
        QCOMPARE(ricercaTesto(db, both), RicercaTesto::Scansione);
        QCOMPARE(ricercaTesto(db, rare), RicercaTesto::Trigrammi);
        const auto counted = [&db](const QString& column, const QString& word) {
            return scalar(db, u"SELECT titoli FROM %1 WHERE colonna = :c AND parola = :p"_s.arg(kTitleWordCounts),
                          {{u"c"_s, column}, {u"p"_s, word}});
        };
        QCOMPARE(counted(u"desart"_s, u"STORIA"_s).toInt(), 600);
        QCOMPARE(counted(u"autore"_s, u"ROSS"_s).toInt(), 541);
        QCOMPARE(counted(u"desart"_s, u"ARTURO"_s).toInt(), 1);
        // A word read once is taken from what the program keeps of it: a
        // stored count changed behind its back (in most titles, it would
        // walk) is not read again while the titles' count holds.
        run(db, u"UPDATE %1 SET titoli = 600 WHERE colonna = 'desart' AND parola = 'ARTURO'"_s.arg(kTitleWordCounts));
        QCOMPARE(ricercaTesto(db, rare), RicercaTesto::Trigrammi);
        // The same titles whichever way.
        for (const RicercaTesto how : {RicercaTesto::Trigrammi, RicercaTesto::Scansione, RicercaTesto::RaraTitolo,
                                       RicercaTesto::RaraAutore}) {
            const SearchCondition c = condizioneTitoli(how, both);
            QStringList got;
            readPlanned(db, c.planner, [&] { got = listed(c); });
            QCOMPARE(got.size(), 540);
            QCOMPARE(got.first(), u"S599"_s);
        }
        // Titles added past a quarter of those counted: counted again.
        {
            Transaction tx(db);
            for (int i = 0; i < 400; ++i) title(db, u"T%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"ALTRO"_s);
            tx.commit();
        }
        db.execute(u"ANALYZE articoli"_s);
        QCOMPARE(ricercaTesto(db, rare), RicercaTesto::Trigrammi);
        QVERIFY(!counted(u"desart"_s, u"STORIA"_s).isValid());
        QCOMPARE(counted(u"*"_s, u""_s).toInt(), 1006);
        // What the program kept went with the counts: the word counted anew.
        QCOMPARE(counted(u"desart"_s, u"ARTURO"_s).toInt(), 1);
        return;
    }
    // A word in nearly every title: the list walks the description order.
    QCOMPARE(ricercaTesto(db, common), RicercaTesto::Scansione);
    QCOMPARE(ricercaTesto(db, both), RicercaTesto::Scansione);
    QCOMPARE(ricercaTesto(db, rare), RicercaTesto::TestoPieno);
    // Two words: one full-text query for both.
    const SearchCondition fts = condizioneTitoli(RicercaTesto::TestoPieno, both);
    QCOMPARE(fts.condition.count(u"MATCH"_s), 1);
    QCOMPARE(fts.values.value(u"parole"_s).toString(), u"desart : \"storia\" AND autore : \"ross\""_s);
    // The same first page either way.
    const SearchCondition walk = condizioneTitoli(RicercaTesto::Scansione, both);
    QCOMPARE(listed(walk), listed(fts));
    QCOMPARE(listed(walk).size(), 540);
    QCOMPARE(listed(walk).first(), u"S599"_s);
    // The walk reads the title order with the folded texts beside it, in its
    // order: no sort of every match, no title folded on the way.
    QVERIFY(walk.condition.contains(kFoldedTitle));
    QVERIFY(!walk.condition.contains(u"REPLACE(desart"_s));
    QStringList plan;
    Query q = run(db, u"EXPLAIN QUERY PLAN SELECT codart FROM articoli WHERE %1 ORDER BY desart, codart LIMIT 201"_s.arg(walk.condition),
                  walk.values);
    while (q.next()) plan.append(q.value(3).toString());
    QVERIFY2(plan.join(u' ').contains(u"INDEX "_s + kTitleWalk), qPrintable(plan.join(u'\n')));
    QVERIFY2(!plan.join(u' ').contains(u"TEMP B-TREE FOR ORDER BY"_s), qPrintable(plan.join(u'\n')));
}

void TestTitleSearch::wayChosenFromTheIndexCounts()
{
    Database& db = inst_->db();
    if (db.engine() == Engine::Postgres) QSKIP("PostgreSQL's planner weighs the words itself");
    // The counts of the full-text index stand beside it from the schema on.
    QVERIFY(scalar(db, u"SELECT 1 FROM sqlite_master WHERE name = :n"_s, {{u"n"_s, kTitleWordStats}}).isValid());
    // Counted now, on the few titles of every test, as an import leaves them.
    for (const QString& sql : contaTrigrammi()) db.execute(sql);
    const auto titlesOf = [&db](const QString& trigram) {
        return scalar(db, u"SELECT titoli FROM articoli_fts_stat WHERE colonna = 'desart' AND chiave = :k"_s,
                      {{u"k"_s, trigram}})
            .toInt();
    };
    CriteriTitoli common, madeUp;
    common.filtro_titolo = u"Storia"_s;
    // Every trigram of it is in every title, each beside other letters than
    // in the word; the word is in one title. The trigrams say it could be in
    // all: its titles are counted, once.
    madeUp.filtro_titolo = u"bacedi"_s;
    {
        Transaction tx(db);
        for (int i = 0; i < 600; ++i)
            title(db, u"S%1"_s.arg(i, 3, 10, QLatin1Char('0')),
                  u"STORIA %1 BACO TACE ECEDO ICEBA AEDIA OEDUA"_s.arg(i, 3, 10, QLatin1Char('0')));
        title(db, u"X1"_s, u"BACEDI"_s);
        tx.commit();
    }
    // The catalogue grew past its counts: the first search counts again.
    QCOMPARE(ricercaTesto(db, common), RicercaTesto::Scansione);
    QCOMPARE(titlesOf(u"sto"_s), 600);
    QCOMPARE(titlesOf(u"ced"_s), 601);
    QCOMPARE(ricercaTesto(db, madeUp), RicercaTesto::TestoPieno);
    const std::optional<StimaParole> s = stimaParole(db, madeUp);
    QVERIFY(s);
    QCOMPARE(s->trovati, 1.0);
    QCOMPARE(scalar(db, u"SELECT titoli FROM articoli_fts_parole WHERE colonna = 'desart' AND parola = 'bacedi'"_s).toInt(), 1);
    // The same titles either way.
    QCOMPARE(listed(condizioneTitoli(RicercaTesto::Scansione, madeUp)), QStringList{u"X1"_s});
    QCOMPARE(listed(condizioneTitoli(RicercaTesto::TestoPieno, madeUp)), QStringList{u"X1"_s});
    // The catalogue shrank past its counts: counted again.
    run(db, u"DELETE FROM articoli WHERE codart LIKE 'S%' OR codart = 'X1'"_s);
    QCOMPARE(ricercaTesto(db, common), RicercaTesto::TestoPieno);
    QCOMPARE(titlesOf(u"sto"_s), 0);
}

void TestTitleSearch::postgresWaysKeepTheirPlans_data()
{
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("autore");
    QTest::addColumn<int>("daRiga");     // the page of the list from this row on
    QTest::addColumn<int>("wayNumber");
    QTest::addColumn<int>("counted");    // the most titles a word was counted to (0: none counted)
    // In every title: walked in the title order, nothing sorted.
    QTest::newRow("common") << u"storia"_s << QString() << 0 << int(RicercaTesto::Scansione) << 1000;
    // In one title: its titles from its trigram index, sorted.
    QTest::newRow("rare") << u"viaggio"_s << QString() << 0 << int(RicercaTesto::Trigrammi) << 1;
    // A title word in every title with an author in one: the author's
    // title by its code, the title word checked on it.
    QTest::newRow("rare author") << u"storia"_s << u"galletti"_s << 0 << int(RicercaTesto::RaraAutore) << 1000;
    QTest::newRow("rare title") << u"viaggio"_s << u"rossi"_s << 0 << int(RicercaTesto::RaraTitolo) << 1000;
    // Two letters have no trigram to look up: the walk, nothing counted.
    QTest::newRow("two letters") << u"st"_s << QString() << 0 << int(RicercaTesto::Scansione) << 0;
    QTest::newRow("two letters with an author") << u"ra"_s << u"bi"_s << 0 << int(RicercaTesto::Scansione) << 0;
    // A word typed letter by letter: its first three letters, in a third of
    // the titles, fill a page soon.
    QTest::newRow("typed: three letters") << u"rac"_s << QString() << 0 << int(RicercaTesto::Scansione) << 1000;
    // A word in a third of the titles: its first pages fill soon by the
    // walk; further down the walk would read most of the titles again,
    // where its trigram index finds them all.
    QTest::newRow("third, page 1") << u"racconti"_s << QString() << 0 << int(RicercaTesto::Scansione) << 1000;
    QTest::newRow("third, page 2") << u"racconti"_s << QString() << 200 << int(RicercaTesto::Scansione) << 1000;
    QTest::newRow("third, page 4") << u"racconti"_s << QString() << 600 << int(RicercaTesto::Trigrammi) << 1000;
    // Two common words together in few titles: both bitmaps, ANDed.
    QTest::newRow("common title, common author") << u"racconti"_s << u"bianchi"_s << 0 << int(RicercaTesto::Trigrammi)
                                                 << 1000;
}

void TestTitleSearch::postgresWaysKeepTheirPlans()
{
    Database& db = inst_->db();
    if (db.engine() != Engine::Postgres) QSKIP("PostgreSQL's planner only");
    QFETCH(QString, titolo);
    QFETCH(QString, autore);
    QFETCH(int, daRiga);
    QFETCH(int, wayNumber);
    QFETCH(int, counted);
    const auto way = RicercaTesto(wayNumber);
    {
        Transaction tx(db);
        for (int i = 0; i < 3000; ++i)
            title(db, u"S%1"_s.arg(i, 4, 10, QLatin1Char('0')),
                  u"STORIA %1%2%3"_s.arg(2999 - i, 4, 10, QLatin1Char('0'))
                      .arg(i == 7 ? u" VIAGGIO"_s : QString(), i % 3 == 0 ? u" RACCONTI"_s : QString()),
                  {{u"autore"_s, i == 0 ? u"GALLETTI"_s : i % 2 ? u"ROSSI MARIO"_s : u"BIANCHI"_s}});
        tx.commit();
    }
    // A catalogue of its own: counted afresh, as after a first load.
    run(db, u"DELETE FROM %1"_s.arg(kTitleWordCounts));
    CriteriTitoli k;
    k.filtro_titolo = titolo;
    k.filtro_autore = autore;
    QCOMPARE(ricercaTesto(db, k, daRiga), way);
    // Counted as far as the choice needs (a thousand titles at least):
    // past that the count tells nothing more.
    QCOMPARE(scalar(db, u"SELECT MAX(titoli) FROM %1 WHERE colonna <> '*'"_s.arg(kTitleWordCounts)).toInt(), counted);
    const SearchCondition c = condizioneTitoli(way, k);
    // EXPLAIN takes no bound values: the words go in as literals.
    QString sql = u"SELECT codart FROM articoli WHERE %1 ORDER BY desart, codart LIMIT 201 OFFSET %2"_s.arg(c.condition)
                      .arg(daRiga);
    QStringList names = c.values.keys();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& n : names) sql.replace(u':' + n, u'\'' + c.values.value(n).toString().replace(u'\'', u"''"_s) + u'\'');
    QStringList expected;
    QStringList got;
    readPlanned(db, c.planner, [&] { got = listed(c); });
    for (const QString& code : everyCode()) {
        if (!code.startsWith(u'S')) continue;
        const int i = code.mid(1).toInt();
        // Every title holds STORIA (and ST), the eighth VIAGGIO, every third
        // RACCONTI (and RA, RAC); the authors are ROSSI and BIANCHI (BI) in
        // turn but for the first, GALLETTI.
        const bool t = titolo == u"storia" || titolo == u"st" ? true : titolo == u"viaggio" ? i == 7 : i % 3 == 0;
        const bool a = autore.isEmpty() ? true
                       : autore == u"galletti" ? i == 0
                       : autore == u"rossi"    ? i != 0 && i % 2 == 1
                                               : i != 0 && i % 2 == 0;
        if (t && a) expected.append(code);
    }
    QCOMPARE(got, expected);
    // Whatever the sample of the statistics: the planner takes the way chosen.
    db.execute(u"ALTER TABLE articoli ALTER COLUMN %1 SET STATISTICS 1, ALTER COLUMN %2 SET STATISTICS 1"_s.arg(
        kFoldedTitle, kFoldedAuthor));
    // And runs it as planned, however long a read it estimates: the server
    // told here that workers and compiled expressions cost nothing.
    const QStringList eager{u"parallel_setup_cost = 0"_s, u"parallel_tuple_cost = 0"_s,
                            u"min_parallel_table_scan_size = 0"_s, u"min_parallel_index_scan_size = 0"_s,
                            u"max_parallel_workers_per_gather = 4"_s, u"jit = on"_s, u"jit_above_cost = 0"_s};
    for (const QString& setting : eager) db.execute(u"SET "_s + setting);
    const auto asTheyWere = qScopeGuard([&] {
        for (const QString& setting : eager) db.execute(u"RESET "_s + setting.section(u' ', 0, 0));
    });
    for (int sample = 0; sample < 3; ++sample) {
        db.execute(u"ANALYZE articoli"_s);
        QStringList plan;
        readPlanned(db, c.planner, [&] {
            // Not prepared: PostgreSQL prepares no EXPLAIN.
            QSqlQuery q(db.connection());
            QVERIFY2(q.exec(u"EXPLAIN "_s + sql), qPrintable(q.lastError().text()));
            while (q.next()) plan.append(q.value(0).toString());
        });
        const QString shown = plan.join(u'\n');
        QVERIFY2(!shown.contains(u"Seq Scan"_s), qPrintable(shown));
        QVERIFY2(!shown.contains(u"Gather"_s), qPrintable(shown));
        QVERIFY2(!shown.contains(u"JIT:"_s), qPrintable(shown));
        switch (way) {
        case RicercaTesto::Scansione:
            // The title order's index, read in its order.
            QVERIFY2(shown.contains(u"Index Scan using"_s), qPrintable(shown));
            QVERIFY2(!shown.contains(u"Bitmap"_s), qPrintable(shown));
            QVERIFY2(!shown.contains(u"->  Sort "_s), qPrintable(shown));
            break;
        case RicercaTesto::Trigrammi:
            QVERIFY2(shown.contains(u"Bitmap Index Scan on articoli_desart_fold_gin"_s), qPrintable(shown));
            QVERIFY2(shown.contains(u"Sort"_s), qPrintable(shown));
            QVERIFY2(!shown.contains(u"Index Scan using"_s), qPrintable(shown));
            break;
        default: {
            // The rarer word's titles from its own trigram index alone; the
            // other word compared on each of them as it is read.
            const QString rarer = way == RicercaTesto::RaraAutore ? u"autore"_s : u"desart"_s;
            const QString other = way == RicercaTesto::RaraAutore ? u"desart"_s : u"autore"_s;
            QVERIFY2(shown.contains(u"Bitmap Index Scan on articoli_%1_fold_gin"_s.arg(rarer)), qPrintable(shown));
            QVERIFY2(!shown.contains(u"articoli_%1_fold_gin"_s.arg(other)), qPrintable(shown));
            QVERIFY2(!shown.contains(u"BitmapAnd"_s), qPrintable(shown));
            QVERIFY2(QRegularExpression(u"Filter: .*%1_fold"_s.arg(other)).match(shown).hasMatch(), qPrintable(shown));
            break;
        }
        }
    }
    db.execute(u"ALTER TABLE articoli ALTER COLUMN %1 SET STATISTICS -1, ALTER COLUMN %2 SET STATISTICS -1"_s.arg(
        kFoldedTitle, kFoldedAuthor));
}

// A word counted in full beside another (up to a quarter of the titles,
// past where a word alone stops) is not counted again by the next search.
void TestTitleSearch::postgresWordCountedOnce()
{
    Database& db = inst_->db();
    if (db.engine() != Engine::Postgres) QSKIP("PostgreSQL's counts only");
    // Enough titles for a word alone to stop short of a quarter of them.
    run(db, u"INSERT INTO articoli (codart, desart, autore) SELECT 'W' || g, 'STORIA ' || g, "
            "CASE WHEN g = 1 THEN 'GALLETTI' ELSE 'ROSSI' END FROM generate_series(1, 12000) g"_s);
    db.execute(u"ANALYZE articoli"_s);
    run(db, u"DELETE FROM %1"_s.arg(kTitleWordCounts));
    CriteriTitoli k;
    k.filtro_titolo = u"storia"_s;
    k.filtro_autore = u"galletti"_s;
    QCOMPARE(ricercaTesto(db, k), RicercaTesto::RaraAutore);
    const auto stored = [&db] {
        return scalar(db, u"SELECT titoli FROM %1 WHERE colonna = 'desart' AND parola = 'STORIA'"_s.arg(kTitleWordCounts))
            .toInt();
    };
    QCOMPARE(stored(), 3002);   // a quarter of the titles
    // Counting again would write its count back.
    run(db, u"UPDATE %1 SET titoli = 5 WHERE colonna = 'desart' AND parola = 'STORIA'"_s.arg(kTitleWordCounts));
    QCOMPARE(ricercaTesto(db, k), RicercaTesto::RaraAutore);
    QCOMPARE(stored(), 5);
}

// The list's page takes the titles counted from memory and checks them with
// its read: counted again elsewhere, or grown past them, the page is chosen
// again from the counts as they are.
void TestTitleSearch::postgresPageChecksItsCounts()
{
    Database& db = inst_->db();
    if (db.engine() != Engine::Postgres) QSKIP("PostgreSQL's counts only");
    {
        Transaction tx(db);
        for (int i = 0; i < 600; ++i)
            title(db, u"S%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"STORIA %1%2"_s.arg(i, 3, 10, QLatin1Char('0')).arg(
                                                               i == 7 ? u" VIAGGIO"_s : QString()));
        tx.commit();
    }
    db.execute(u"ANALYZE articoli"_s);
    run(db, u"DELETE FROM %1"_s.arg(kTitleWordCounts));
    CriteriTitoli k;
    k.filtro_titolo = u"viaggio"_s;
    const auto page = [&] {
        ListModel model;
        model.setQuery(
            db,
            [&](qsizetype offset) {
                const SearchCondition c = paginaTitoli(db, k, offset);
                return ListModel::PageQuery{u"SELECT codart FROM articoli WHERE %1 ORDER BY desart, codart"_s.arg(c.condition),
                                            c.values, c.planner, c.check};
            },
            200);
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r) out.append(cellOf(&model, r, u"codart"_s).toString().trimmed());
        return out;
    };
    const auto counted = [&db](const QString& column, const QString& word) {
        return scalar(db, u"SELECT titoli FROM %1 WHERE colonna = :c AND parola = :p"_s.arg(kTitleWordCounts),
                      {{u"c"_s, column}, {u"p"_s, word}});
    };
    const auto titles = [&db] { return scalar(db, u"SELECT COUNT(*) FROM articoli"_s).toInt(); };
    QCOMPARE(page(), QStringList{u"S007"_s});
    QCOMPARE(counted(u"*"_s, u""_s).toInt(), titles());
    // Once counted, a page asks nothing first: its read checks the counts.
    QVERIFY(!paginaTitoli(db, k).check.isEmpty());
    // Counted again elsewhere (a first load leaves no counts): the read
    // finds it, and the page, chosen again, counts anew.
    run(db, u"DELETE FROM %1"_s.arg(kTitleWordCounts));
    QCOMPARE(page(), QStringList{u"S007"_s});
    QCOMPARE(counted(u"*"_s, u""_s).toInt(), titles());
    QCOMPARE(counted(u"desart"_s, u"VIAGGIO"_s).toInt(), 1);
    // Titles past a quarter of those counted: counted again, the word too.
    {
        Transaction tx(db);
        for (int i = 0; i < 400; ++i) title(db, u"V%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"VIAGGIO %1"_s.arg(i));
        tx.commit();
    }
    db.execute(u"ANALYZE articoli"_s);
    QCOMPARE(page().size(), 200);
    QCOMPARE(counted(u"*"_s, u""_s).toInt(), titles());
    QCOMPARE(counted(u"desart"_s, u"VIAGGIO"_s).toInt(), 401);
}

void TestTitleSearch::enterInABoxSearchesAndArrowsMove()
{
    Lis01* w = openSearch();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->codw->setFocus();
    QTest::keyClick(w->codw, Qt::Key_Down);
    QCOMPARE(w->focusWidget(), w->titw);
    QTest::keyClick(w->titw, Qt::Key_Up);
    QCOMPARE(w->focusWidget(), w->codw);
    QTest::keyClick(w->codw, Qt::Key_Up);
    QCOMPARE(w->focusWidget(), w->codw);
    w->setw->setFocus();
    QTest::keyClick(w->setw, Qt::Key_Down);
    QCOMPARE(w->focusWidget(), w->collanaw);
    QTest::keyClick(w->collanaw, Qt::Key_Down);
    QCOMPARE(w->focusWidget(), w->giaw);
    w->venw->setText(u">1"_s);
    QTest::keyClick(w->venw, Qt::Key_Return);
    QCOMPARE(codes(list()), QStringList{u"A2"_s});
    // A new Enter lists the new criteria.
    w->venw->setText(u"=2"_s);
    w->giaw->setText(u">4"_s);
    QTest::keyClick(w->giaw, Qt::Key_Return);
    QCOMPARE(codes(list()), QStringList{});
}

void TestTitleSearch::choiceGoesToTheReceiver()
{
    auto* sale = dynamic_cast<Receiver*>(registry_->open(u"ricevente"_s));
    TitleRoute route;
    route.modo_vendita = TitleRoute::Sale::VenditaBanco;
    route.target = HandBack(sale, [sale](const Choice& c) { sale->got.append(c); });
    Lis01* w = openSearch(route);
    w->titw->setText(u"arturo"_s);
    w->selez();
    Art06* l = list();
    QCOMPARE(l->rowCount(), 1);
    l->flex1->setFocus();
    QTest::keyClick(l->flex1, Qt::Key_Return);
    QCOMPARE(sale->got.size(), 1);
    QCOMPARE(sale->got.first().text(u"codart"_s), u"A2"_s);
    QCOMPARE(sale->got.first().text(u"desart"_s), u"L'ISOLA DI ARTURO"_s);
    QCOMPARE(sale->got.first().text(u"autore"_s), u"MORANTE ELSA"_s);
    QVERIFY(!isOpen(u"art06"_s));
    QVERIFY(!isOpen(u"lis01"_s));
    QVERIFY(!isOpen(u"art03b"_s));
}

void TestTitleSearch::choiceWithoutReceiverOpensTheEditor()
{
    Lis01* w = openSearch();
    w->codw->setText(u"A2"_s);
    w->selez();
    Art06* l = list();
    QTest::keyClick(l->flex1, Qt::Key_Return);
    auto* editor = dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    QVERIFY(editor);
    QCOMPARE(editor->cod_articolo(), u"A2"_s);
    QCOMPARE(editor->stato(), Art03b::Stato::Esistente);
    QVERIFY(isOpen(u"lis01"_s));
    QVERIFY(isOpen(u"art06"_s));
    // Another title while the editor holds unsaved edits: the editor comes to
    // the front as it is, still on its title and with what was typed.
    editor->desarw->setText(u"L'ISOLA DI ARTURO - NUOVA EDIZIONE"_s);
    const QPointer<Art03b> kept = editor;
    w->codw->setText(u"A1"_s);
    w->selez();
    QTest::mouseClick(l->Command1, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(kept);
    QCOMPARE(dynamic_cast<Art03b*>(registry_->find(u"art03b"_s)), editor);
    QCOMPARE(editor->cod_articolo(), u"A2"_s);
    QCOMPARE(editor->desarw->text(), u"L'ISOLA DI ARTURO - NUOVA EDIZIONE"_s);
    QCOMPARE(l->riga_griglia_sel(), 0);
    // Enter on the row and a double-click do the same.
    QTest::keyClick(l->flex1, Qt::Key_Return);
    emit l->flex1->doubleClicked(l->flex1->model()->index(0, 1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(kept);
    QCOMPARE(dynamic_cast<Art03b*>(registry_->find(u"art03b"_s)), editor);
    QCOMPARE(editor->cod_articolo(), u"A2"_s);
    QCOMPARE(editor->desarw->text(), u"L'ISOLA DI ARTURO - NUOVA EDIZIONE"_s);
    // Once closed, the next opening shows the title chosen.
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(l->Command1, Qt::LeftButton);
    editor = dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    QCOMPARE(editor->cod_articolo(), u"A1"_s);
    // The editor shows the list again after a save: it lists afresh.
    run(inst_->db(), u"UPDATE articoli SET codart = 'A1X' WHERE codart = 'A1'"_s);
    l->reload();
    QCOMPARE(l->rowCount(), 0);
    QVERIFY(msgs_.shown.isEmpty());
}

void TestTitleSearch::listReadAgainAfterASave()
{
    Lis01* w = openSearch();
    w->selez();
    Art06* l = list();
    QCOMPARE(l->cell(4, u"codart"_s).toString(), u"A1"_s);
    l->flex1->selectRow(4);
    QTest::keyClick(l->flex1, Qt::Key_Return);
    auto* editor = dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    QVERIFY(editor);
    editor->desarw->setText(u"I PROMESSI SPOSI - EDIZIONE SCOLASTICA"_s);
    for (QLineEdit* b : {editor->przcow, editor->przpuw, editor->sco1w, editor->sco2w, editor->sco3w})
        b->setText(u"10"_s);
    editor->cosfiw->setText(u"7"_s);
    editor->aggart();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!isOpen(u"art03b"_s));
    // The list shows the title as saved, on the row it was opened from.
    QVERIFY(isOpen(u"art06"_s));
    QCOMPARE(l->cell(4, u"desart"_s).toString(), u"I PROMESSI SPOSI - EDIZIONE SCOLASTICA"_s);
    QCOMPARE(l->flex1->currentIndex().row(), 4);
}

void TestTitleSearch::buttonOpensTheEditorInAPublishingHouse()
{
    // A company with its own ISBN block still reaches its titles.
    session_->settings.nr_editore_fisso = u"1234"_s;
    Lis01* w = openSearch();
    w->codw->setText(u"A2"_s);
    w->selez();
    Art06* l = list();
    l->flex1->selectRow(0);
    emit l->flex1->doubleClicked(l->flex1->model()->index(0, 1));
    QVERIFY(!isOpen(u"art03b"_s));
    QTest::mouseClick(l->Command1, Qt::LeftButton);
    session_->settings.nr_editore_fisso.clear();
    auto* editor = dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    QVERIFY(editor);
    QCOMPARE(editor->cod_articolo(), u"A2"_s);
}

void TestTitleSearch::rowWithoutCodeRefused()
{
    title(inst_->db(), u" "_s, u"0 SENZA CODICE"_s);
    Lis01* w = openSearch();
    w->selez();
    Art06* l = list();
    QCOMPARE(l->cell(0, u"desart"_s).toString(), u"0 SENZA CODICE"_s);
    l->flex1->selectRow(0);
    QTest::keyClick(l->flex1, Qt::Key_Return);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!. Selezionare prima un articolo ..."_s);
    QTest::mouseClick(l->Command1, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!. Selezionare prima un Testo ..."_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QVERIFY(!isOpen(u"art03b"_s));
    QVERIFY(isOpen(u"art06"_s));
}

void TestTitleSearch::newMagazine()
{
    Lis01* w = openSearch();
    w->Option1->click();
    QCOMPARE(w->flag_rivista(), 1);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QVERIFY(!isOpen(u"lis01"_s));
    auto* editor = dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    QVERIFY(editor);
    QCOMPARE(editor->stato(), Art03b::Stato::Nuovo);
    QCOMPARE(editor->flag_rivista(), 1);
    // Reopened, the search starts again from "Testo" and "Tutti".
    w = openSearch();
    QVERIFY(w->Option2->isChecked() && w->tut->isChecked());
    QCOMPARE(w->flag_rivista(), 0);
}

void TestTitleSearch::newBringsAnOpenEditorForward()
{
    // An editor open on a title with unsaved edits: "Nuovo" in the search
    // brings it to the front as it is, as the list does, for the clerk to save
    // or leave what was typed; nothing is thrown away and nothing is written.
    Lis01* w = openSearch();
    w->codw->setText(u"A2"_s);
    w->selez();
    QTest::keyClick(list()->flex1, Qt::Key_Return);
    auto* editor = dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    QVERIFY(editor);
    editor->desarw->setText(u"L'ISOLA DI ARTURO - NUOVA EDIZIONE"_s);
    const QPointer<Art03b> kept = editor;
    list()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w->Command3->isEnabled());
    w->Option1->click();   // a magazine, which the open editor does not become
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(kept);
    QCOMPARE(dynamic_cast<Art03b*>(registry_->find(u"art03b"_s)), editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->stato(), Art03b::Stato::Esistente);
    QCOMPARE(editor->cod_articolo(), u"A2"_s);
    QCOMPARE(editor->flag_rivista(), 0);
    QCOMPARE(editor->desarw->text(), u"L'ISOLA DI ARTURO - NUOVA EDIZIONE"_s);
    QCOMPARE(value(u"SELECT desart FROM articoli WHERE codart LIKE 'A2%'"_s).toString(), u"L'ISOLA DI ARTURO"_s);
    QVERIFY(msgs_.shown.isEmpty());
    // Once the editor is closed, "Nuovo" opens it on a new title.
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!kept);
    w = openSearch();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    editor = dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    QVERIFY(editor);
    QCOMPARE(editor->stato(), Art03b::Stato::Nuovo);
}

void TestTitleSearch::publisherAndDistributorPicks()
{
    Database& db = inst_->db();
    run(db, u"DELETE FROM editori"_s);
    run(db, u"DELETE FROM distributori"_s);
    run(db, u"INSERT INTO editori (codeditore, dsceditore, stato) VALUES (1, 'ADELPHI', 'A')"_s);
    run(db, u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (4, 'MESSAGGERIE', 'A')"_s);
    Lis01* w = openSearch();
    const QList<std::pair<QLineEdit*, QString>> boxes{{w->ediw, u"for04a"_s}, {w->setw, u"for04"_s}};
    for (const auto& [box, window] : boxes) {
        QTest::mouseDClick(box, Qt::LeftButton);
        auto* pick = dynamic_cast<PickListWindow*>(registry_->find(window));
        QVERIFY(pick);
        pick->grid()->setFocus();
        QTest::keyClick(pick->grid(), Qt::Key_Return);
        QVERIFY(!isOpen(window));
    }
    QCOMPARE(w->ediw->text(), u"ADELPHI"_s);
    QCOMPARE(w->setw->text(), u"MESSAGGERIE"_s);
    w->ediw->clear();
    // A choice made after the search has closed lands nowhere.
    QTest::mouseDClick(w->ediw, Qt::LeftButton);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* pick = dynamic_cast<PickListWindow*>(registry_->find(u"for04a"_s));
    pick->grid()->setFocus();
    QTest::keyClick(pick->grid(), Qt::Key_Return);
    QVERIFY(!isOpen(u"lis01"_s));
}

void TestTitleSearch::newTitleProposesThePublishersDiscounts()
{
    Database& db = inst_->db();
    run(db, u"DELETE FROM editori"_s);
    run(db, u"INSERT INTO editori (codeditore, dsceditore, stato, sconto, scoven) VALUES (1, 'ADELPHI', 'A', 32.5, 15)"_s);
    Lis01* w = openSearch();
    QTest::mouseDClick(w->ediw, Qt::LeftButton);
    auto* pick = dynamic_cast<PickListWindow*>(registry_->find(u"for04a"_s));
    QVERIFY(pick);
    pick->grid()->setFocus();
    QTest::keyClick(pick->grid(), Qt::Key_Return);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    auto* editor = dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    QVERIFY(editor);
    QCOMPARE(editor->stato(), Art03b::Stato::Nuovo);
    QCOMPARE(editor->sco1w->text(), u"32,5"_s);
    QCOMPARE(editor->scontow->text(), u"15"_s);
    // A search that chose no publisher proposes none.
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = openSearch();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    editor = dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    QVERIFY(editor);
    QCOMPARE(editor->sco1w->text(), u"0"_s);
    QCOMPARE(editor->scontow->text(), u"0"_s);
}

QTEST_MAIN(TestTitleSearch)
#include "tst_titlesearch.moc"
