// The title code change lis02: the whole record moves to the new code with
// every stored row that names it (reservations, variant codes, order and
// load lines, the lines of every document made, adoptions, reorder
// proposal, working selection, price rows), in one transaction, each row
// keeping its identity; a code that another title has is refused; every
// table the schema says names a title is either carried or named as kept.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "catalogue.h"
#include "core/currency.h"
#include "db/schema.h"
#include "titles/art06.h"
#include "titles/codechange.h"
#include "titles/lis02.h"
#include "windowfixture.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Titles;
using Catalogue::title;

namespace {

// Checks the code change both through the lis02 window, for messages, focus and the frame's
// visibility, and by calling cambiaCodice directly, for its result and counts. Before each test
// init stores a full title under kOld with rows that name it, and a second title, kOther, whose
// rows must stay as they are; kNew starts free. The last tests but one are driven by
// tabelleDelCodice(): one compares that list with the schema, the other puts rows in the listed
// tables and follows them through a change. Tests using tables that init does not empty clear them
// first.
const QString kOld = u"9788804000011"_s;
const QString kNew = u"9788804999990"_s;
const QString kOther = u"9788806000019"_s;
const QString kDone = u"ATTENZIONE !!!. elaborazione terminata con successo ..."_s;

} // namespace

// All tests share one database, so rows written to a table that init does not empty survive into
// the next test.
class TestCodeChange : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestCodeChange() : WindowFixture(QDate(2026, 3, 15)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { stop(); }

    void missingCodes_data();
    void missingCodes();
    void movesTheTitleAndWhatFollowsIt();
    void codeInUseRefused();
    void sameCodeRefused();
    void unknownCodeDoesNothing();
    void oldCodeStoredWithBlanks();
    void orphanRowsUnderTheNewCode();
    void everyTableNamingATitle();
    void everyStoredRowFollowsTheTitle();
    void searchFillsTheCriteria();

private:
    Lis02* open() { return dynamic_cast<Lis02*>(registry_->open(u"lis02"_s)); }
    // The column name is pasted into the statement because SQL cannot bind an identifier; only the
    // code is bound. Trimming the stored side finds a padded code too, so the code passed in must
    // have no trailing blanks.
    QVariant field(const QString& code, const QString& column)
    {
        return value(u"SELECT %1 FROM articoli WHERE rtrim(codart) = :c"_s.arg(column), {{u"c"_s, code}});
    }
    // Returns the first value of whatever query it is given as an integer, not only a COUNT: some
    // tests use it to read qtario or cnt from the single row of a title.
    int count(const QString& sql, const QString& code) { return value(sql, {{u"c"_s, code}}).toInt(); }
};

void TestCodeChange::initTestCase()
{
    if (!start(App::companySchema(), nullptr)) QSKIP(qPrintable(skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    session_->cod_utente = 1;
}

void TestCodeChange::init()
{
    Database& db = inst_->db();
    // Codes are the same in every test, so a title moved to kNew by one test would make that code
    // taken in the next if these tables were not emptied.
    for (const char* table : {"articoli", "prenotazioni", "adozioni", "scelta", "selart", "venmo"})
        run(db, u"DELETE FROM %1"_s.arg(QString::fromLatin1(table)));
    // The quantities agree with each other (19 bought less 12 sold leaves 7) yet all differ, so a
    // value landing in the wrong column shows up.
    QVariantMap full{{u"autore"_s, u"ECO UMBERTO"_s}, {u"editore"_s, u"BOMPIANI"_s},
                     {u"prezzo"_s, QVariant::fromValue(Currency::parse(u"22,5").value())},
                     {u"costo"_s, QVariant::fromValue(Currency::parse(u"13,5").value())},
                     {u"sconto"_s, 5.0}, {u"qgia"_s, 7}, {u"qven"_s, 12}, {u"qacq"_s, 19}, {u"usato"_s, 2},
                     {u"qtares"_s, 1}, {u"datacre"_s, QDate(2020, 9, 1)}, {u"collana"_s, u"ROMANZI"_s},
                     {u"abstract"_s, u"Un'abbazia, sette giorni."_s}, {u"dultven"_s, QDate(2026, 3, 10)},
                     {u"ar_numero"_s, 4}, {u"depos"_s, u"S"_s}};
    // Each of q1 to q12 holds its own number, so a shifted or dropped column is noticed: q12 must
    // still read 12 after the move.
    for (int m = 1; m <= 12; ++m) full.insert(u"q%1"_s.arg(m), m);
    title(db, kOld, u"IL NOME DELLA ROSA"_s, full);
    title(db, kOther, u"IL BARONE RAMPANTE"_s, {{u"qgia"_s, 3}});
    // Three reservations with their own numbers and clients 11, 12 and 13; the counts of 3 in the
    // tests below come from here.
    for (int n = 1; n <= 3; ++n)
        insertRow(db, u"prenotazioni"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, n}, {u"bns"_s, 1}, {u"articoli"_s, kOld},
                   {u"descrizione"_s, u"IL NOME DELLA ROSA"_s}, {u"quantita"_s, 1}, {u"cliente"_s, 10 + n}});
    // A reservation for the other title, which must still be the only one under kOther after the
    // change.
    insertRow(db, u"prenotazioni"_s,
              {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 9}, {u"bns"_s, 1}, {u"articoli"_s, kOther},
               {u"quantita"_s, 1}});
    insertRow(db, u"adozioni"_s, {{u"codart"_s, kOld}, {u"codins"_s, 1}, {u"docente"_s, u"BIANCHI"_s}});
    insertRow(db, u"scelta"_s, {{u"codart"_s, kOld}, {u"qtario"_s, 4}});
    // The cnt values tell the two rows apart: after the change cnt 2 must be found under the new
    // code and cnt 1 still under kOther.
    insertRow(db, u"selart"_s, {{u"cnt"_s, 1}, {u"codart"_s, kOther}});
    insertRow(db, u"selart"_s, {{u"cnt"_s, 2}, {u"codart"_s, kOld}});
    // A counter sale that sold the title.
    insertRow(db, u"venmo"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1}, {u"bns"_s, 1},
                               {u"articoli"_s, kOld}, {u"quantita"_s, 1}});
    msgs_.shown.clear();
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    registerAllWindows(*registry_);
}

void TestCodeChange::cleanup()
{
    if (registry_) registry_->closeAll();
    QTest::qWait(0);
    // Closed windows are deleted through posted events, which are delivered here so that no window
    // outlives the registry reset below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
}

void TestCodeChange::missingCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("newCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // With both boxes empty only the old code is complained about, so that check comes first and
    // focus goes to its box.
    QTest::newRow("both empty") << QString() << QString()
                                << u"ATTENZIONE !!!. Devi prima inserire il Nuovo codice Testo da sostituire ..."_s
                                << u"codw"_s;
    QTest::newRow("new code empty") << kOld << QString()
                                    << u"ATTENZIONE !!!. Devi prima inserire il Nuovo codice ISBN ..."_s << u"newcodw"_s;
}

void TestCodeChange::missingCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, newCode);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Lis02* w = open();
    w->activateWindow();
    // The test goes on only once the window is active, because focus is part of what it checks.
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->codw->setText(code);
    w->newcodw->setText(newCode);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), message);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    // The window's focusWidget is the child that has its focus, so this proves the user is put in
    // the box that needs filling.
    QCOMPARE(w->focusWidget()->objectName(), focus);
    QCOMPARE(count(u"SELECT COUNT(*) FROM articoli WHERE codart = :c"_s, kOld), 1);
}

void TestCodeChange::movesTheTitleAndWhatFollowsIt()
{
    Lis02* w = open();
    QCOMPARE(w->windowTitle(), u"Gestione Testi"_s);
    // A code typed without a search is the one changed.
    w->codw->setText(kOld);
    w->newcodw->setText(kNew);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), kDone);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    // isHidden reports an explicit hide of the frame itself, whatever the state of its parents.
    // Success hides it; the refusals below leave it in place so the user can correct the codes.
    QVERIFY(w->Frame1->isHidden());

    QCOMPARE(count(u"SELECT COUNT(*) FROM articoli WHERE rtrim(codart) = :c"_s, kOld), 0);
    // The whole record, not only the fields the old window copied.
    const QList<std::pair<QString, QVariant>> kept{
        {u"desart"_s, u"IL NOME DELLA ROSA"_s}, {u"qgia"_s, 7}, {u"qven"_s, 12}, {u"qacq"_s, 19}, {u"usato"_s, 2},
        {u"qtares"_s, 1}, {u"q12"_s, 12}, {u"collana"_s, u"ROMANZI"_s}, {u"abstract"_s, u"Un'abbazia, sette giorni."_s},
        {u"ar_numero"_s, 4}, {u"depos"_s, u"S"_s}, {u"sconto"_s, 5.0},
        {u"prezzo"_s, Currency::parse(u"22,5").value().units()}, {u"costo"_s, Currency::parse(u"13,5").value().units()},
    };
    // Both sides are compared as text, so the number type a database driver returns does not
    // matter: a stored 5.0 and an integer 5 both read "5". Prices are compared by their units, the
    // raw number in the column.
    for (const auto& [column, expected] : kept) QCOMPARE(field(kNew, column).toString(), expected.toString());
    // Dates are converted first instead of being compared as text, since their stored form need
    // not be the same on every engine.
    QCOMPARE(dateFromVariant(field(kNew, u"datacre"_s)), QDate(2020, 9, 1));
    QCOMPARE(dateFromVariant(field(kNew, u"dultven"_s)), QDate(2026, 3, 10));

    QCOMPARE(count(u"SELECT COUNT(*) FROM prenotazioni WHERE articoli = :c"_s, kNew), 3);
    QCOMPARE(count(u"SELECT COUNT(*) FROM prenotazioni WHERE articoli = :c"_s, kOld), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM prenotazioni WHERE articoli = :c"_s, kOther), 1);
    QCOMPARE(count(u"SELECT COUNT(*) FROM adozioni WHERE codart = :c"_s, kNew), 1);
    // Reads the quantity itself, not a row count: 4 is what init stored for this title.
    QCOMPARE(count(u"SELECT qtario FROM scelta WHERE codart = :c"_s, kNew), 4);
    QCOMPARE(count(u"SELECT cnt FROM selart WHERE codart = :c"_s, kNew), 2);
    QCOMPARE(count(u"SELECT cnt FROM selart WHERE codart = :c"_s, kOther), 1);
    // The sale that sold it names it under its new code.
    QCOMPARE(count(u"SELECT COUNT(*) FROM venmo WHERE articoli = :c"_s, kNew), 1);
    QCOMPARE(count(u"SELECT COUNT(*) FROM venmo WHERE articoli = :c"_s, kOld), 0);
    // The word index follows the title to its new row.
    QCOMPARE(value(u"SELECT COUNT(*) FROM articoli WHERE rtrim(codart) = :c"_s, {{u"c"_s, kNew}}).toInt(), 1);
    // The full-text table is queried only on SQLite. Exactly one hit for ROSA means that the old
    // row's entry is gone and the new row's entry is there; a stale entry or a lost one would
    // change the count.
    if (inst_->db().engine() == Engine::Sqlite) {
        QCOMPARE(value(u"SELECT COUNT(*) FROM articoli_fts WHERE articoli_fts MATCH '\"ROSA\"'"_s).toInt(), 1);
        // This is an FTS5 command written as an insert. With rank 1 it also compares the index
        // with the content table, and SQLite raises an error if they disagree.
        run(inst_->db(), u"INSERT INTO articoli_fts (articoli_fts, rank) VALUES ('integrity-check', 1)"_s);
    }
}

void TestCodeChange::codeInUseRefused()
{
    Lis02* w = open();
    w->codw->setText(kOld);
    w->newcodw->setText(kOther);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!. Il nuovo codice appartiene già ad un altro Testo ..."_s);
    QVERIFY(!w->Frame1->isHidden());
    // Both titles as they were, and everything that names them.
    QCOMPARE(field(kOld, u"qgia"_s).toInt(), 7);
    QCOMPARE(field(kOther, u"qgia"_s).toInt(), 3);
    QCOMPARE(field(kOther, u"desart"_s).toString(), u"IL BARONE RAMPANTE"_s);
    QCOMPARE(count(u"SELECT COUNT(*) FROM prenotazioni WHERE articoli = :c"_s, kOld), 3);
    QCOMPARE(count(u"SELECT COUNT(*) FROM selart WHERE codart = :c"_s, kOld), 1);
    // A code stored with blanks is the same code.
    QCOMPARE(cambiaCodice(inst_->db(), kOld, kOther + u"  "_s).esito, CambioCodice::Esito::InUso);
}

void TestCodeChange::sameCodeRefused()
{
    Lis02* w = open();
    w->codw->setText(kOld);
    // The trailing blank must not make this a different code. The user gets a message of its own
    // here, not the one for a code held by another title.
    w->newcodw->setText(kOld + u" "_s);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!. Il nuovo codice è uguale al codice da sostituire ..."_s);
    QCOMPARE(field(kOld, u"qgia"_s).toInt(), 7);
}

void TestCodeChange::unknownCodeDoesNothing()
{
    Lis02* w = open();
    w->codw->setText(u"000"_s);
    w->newcodw->setText(kNew);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    // An old code that no title has is passed over in silence: no message, no new row, and the
    // frame stays open for another try.
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(count(u"SELECT COUNT(*) FROM articoli WHERE codart = :c"_s, kNew), 0);
    QVERIFY(!w->Frame1->isHidden());
}

void TestCodeChange::oldCodeStoredWithBlanks()
{
    Database& db = inst_->db();
    // The title and its three reservations are padded with blanks while the change is asked for
    // with the bare code, so rows must be matched without regard to trailing blanks.
    run(db, u"UPDATE articoli SET codart = :p WHERE codart = :c"_s, {{u"p"_s, kOld + u"  "_s}, {u"c"_s, kOld}});
    run(db, u"UPDATE prenotazioni SET articoli = :p WHERE articoli = :c"_s, {{u"p"_s, kOld + u"  "_s}, {u"c"_s, kOld}});
    const CambioCodice r = cambiaCodice(db, kOld, kNew);
    QCOMPARE(r.esito, CambioCodice::Esito::Fatto);
    QCOMPARE(r.prenotazioni, 3);
    QCOMPARE(count(u"SELECT COUNT(*) FROM articoli WHERE rtrim(codart) = :c"_s, kOld), 0);
    // field() trims only to find the row and returns the column as stored, so this proves that the
    // old padding was not carried over to the new code.
    QCOMPARE(field(kNew, u"codart"_s).toString(), kNew);
}

void TestCodeChange::orphanRowsUnderTheNewCode()
{
    // Rows of a title deleted long ago under the new code stand in the way
    // of the keys: the user is told how many of which table go, and only Yes
    // removes them for the title's own rows.
    Database& db = inst_->db();
    // The first row has the same codins as the title's own adoption and would collide with it, the
    // second would not. Both belong to the deleted title, so both are counted and both must go.
    insertRow(db, u"adozioni"_s, {{u"codart"_s, kNew}, {u"codins"_s, 1}, {u"docente"_s, u"VECCHIO"_s}});
    insertRow(db, u"adozioni"_s, {{u"codart"_s, kNew}, {u"codins"_s, 2}, {u"docente"_s, u"ALTRO"_s}});
    insertRow(db, u"scelta"_s, {{u"codart"_s, kNew}, {u"qtario"_s, 99}});
    // init does not empty these two tables, and rows left in them would change the counts in the
    // question.
    run(db, u"DELETE FROM listi01"_s);
    run(db, u"DELETE FROM ultprezzo"_s);
    insertRow(db, u"listi01"_s, {{u"codart"_s, kNew}, {u"codlis"_s, u"01"_s}});
    insertRow(db, u"ultprezzo"_s, {{u"codute"_s, 1}, {u"codcli"_s, 10}, {u"articoli"_s, kNew}});
    // The sentence is built from the counts: "1 riga" but "2 righe", commas between the tables and
    // "e" before the last one.
    const QString question = u"ATTENZIONE !!!. Sotto il nuovo codice ci sono già 1 riga della tabella scelta "
                             "(proposte di riordino), 2 righe della tabella adozioni, 1 riga della tabella listi01 "
                             "(listini clienti) e 1 riga della tabella ultprezzo (ultimi prezzi ai clienti) di un "
                             "Testo non più in archivio: verranno cancellate. Vuoi proseguire ?"_s;
    const CambioCodice::RigheSottoNuovo there{{u"scelta"_s, 1}, {u"adozioni"_s, 2}, {u"listi01"_s, 1}, {u"ultprezzo"_s, 1}};
    // QCOMPARE returns from the function it stands in, so a failure here ends only this lambda:
    // the test is marked as failed but runs on. The quantity 99 identifies the orphan row, as the
    // title's own row holds 4.
    const auto unchanged = [&] {
        QCOMPARE(count(u"SELECT COUNT(*) FROM articoli WHERE codart = :c"_s, kOld), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM articoli WHERE codart = :c"_s, kNew), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM adozioni WHERE codart = :c"_s, kNew), 2);
        QCOMPARE(count(u"SELECT qtario FROM scelta WHERE codart = :c"_s, kNew), 99);
        QCOMPARE(count(u"SELECT COUNT(*) FROM prenotazioni WHERE articoli = :c"_s, kOld), 3);
    };
    Lis02* w = open();
    w->codw->setText(kOld);
    w->newcodw->setText(kNew);
    // No (the default of the question) changes nothing.
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), question);
    // The style makes the second button, No, the default, so an absent-minded Enter deletes
    // nothing.
    QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
    unchanged();
    QVERIFY(!w->Frame1->isHidden());
    // Rows other than those the user agreed to: asked again, nothing changed.
    CambioCodice asked = cambiaCodice(db, kOld, kNew, {{u"scelta"_s, 1}, {u"adozioni"_s, 1}});
    // The consent passed in names one adoption where there are two, and leaves out listi01 and
    // ultprezzo. Consent counts only for exactly what is found, so rows the user was not told
    // about are not deleted.
    QCOMPARE(asked.esito, CambioCodice::Esito::DaConfermare);
    // The refusal returns the full current list, from which a new question can be put.
    QCOMPARE(asked.daTogliere, there);
    unchanged();
    // Yes: they go, and the title's own rows take their place.
    msgs_.answers = {Msg::AnswerYes};
    // The codes are still in their boxes, so a second press repeats the whole request, this time
    // with Yes waiting as the answer.
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), kDone);
    // Of the two orphans and the title's own adoption only the last remains, and the teacher's
    // name below confirms which one it is.
    QCOMPARE(count(u"SELECT COUNT(*) FROM adozioni WHERE codart = :c"_s, kNew), 1);
    QCOMPARE(value(u"SELECT docente FROM adozioni WHERE codart = :c"_s, {{u"c"_s, kNew}}).toString(), u"BIANCHI"_s);
    QCOMPARE(count(u"SELECT qtario FROM scelta WHERE codart = :c"_s, kNew), 4);
    QCOMPARE(count(u"SELECT COUNT(*) FROM prenotazioni WHERE articoli = :c"_s, kNew), 3);
    // The title had no rows of its own in these two tables, so the orphans are removed and nothing
    // replaces them.
    QCOMPARE(count(u"SELECT COUNT(*) FROM listi01 WHERE codart = :c"_s, kNew), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM ultprezzo WHERE articoli = :c"_s, kNew), 0);
}

// Every table of the company schema that names a title by its code, as the
// schema's declared references to `articoli.codart` give them, is either
// carried by the code change or listed as kept; every column holding a
// title code (`articoli`, `codart`, `codare`) has its reference declared, so
// a table added later cannot be left out unnoticed.
void TestCodeChange::everyTableNamingATitle()
{
    const Schema schema = App::companySchema();
    QSet<QString> listed;
    for (const TabellaDelCodice& t : tabelleDelCodice()) {
        // Keys have the form table.column, such as scelta.codart, so one table could be listed for
        // two different columns but not twice for the same one.
        const QString key = t.tabella + u'.' + t.colonna;
        QVERIFY2(!listed.contains(key), qPrintable(key + u" listed twice"_s));
        listed.insert(key);
        // The table is tested before its column is asked for, because a wrong table name yields a
        // null pointer.
        QVERIFY2(schema.table(t.tabella) && schema.table(t.tabella)->column(t.colonna),
                 qPrintable(key + u" is listed but the schema has no such column"_s));
        if (t.trasloco == Trasloco::Chiave) QVERIFY2(!t.descrizione.isEmpty(), qPrintable(key));
    }
    QSet<QString> declared;
    for (const Reference& r : schema.referencesTo(u"articoli"_s)) {
        // Only references to the title's code matter; one to another column of articoli would not
        // be affected by a code change.
        if (r.masterColumn != u"codart") continue;
        const QString key = r.table + u'.' + r.column;
        declared.insert(key);
        QVERIFY2(listed.contains(key),
                 qPrintable(key + u" names a title: the code change neither carries it nor lists it as kept"_s));
    }
    // Named like a title code, holding something else: a clerk's right to the catalogue.
    const QStringList notATitle{u"commessi.articoli"_s};
    int columns = 0;
    QStringList missing;
    for (const Table& t : schema.tables())
        for (const Column& c : t.columns()) {
            // The catalogue table itself is left out, since its codart is the title's own code and
            // not a reference to it. A column is recognised by these three names alone, so a title
            // code stored under another name is caught only through its declared reference.
            if (t.name() == u"articoli" || !QStringList{u"articoli"_s, u"codart"_s, u"codare"_s}.contains(c.name))
                continue;
            const QString key = t.name() + u'.' + c.name;
            if (notATitle.contains(key)) continue;
            ++columns;
            if (!declared.contains(key)) missing << key;
        }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", "_s) + u": hold a title code and declare no reference"_s));
    // Nothing listed that no column holds: the list is the schema's, whole.
    QCOMPARE(columns, int(listed.size()));
    // Each declared key was already found in the list, so equal sizes mean that the two sets are
    // the same.
    QCOMPARE(declared.size(), listed.size());
}

// Every stored row that names the title follows it, open or closed, the
// lines of the documents made too, each keeping its identity; the
// distributor's list and the work tables keep the old code. An open and a
// closed row of each table that has states.
void TestCodeChange::everyStoredRowFollowsTheTitle()
{
    Database& db = inst_->db();
    // The four tables spared here keep the rows init gave them; the other listed ones are emptied
    // so that the counts come only from the rows inserted below.
    for (const TabellaDelCodice& t : tabelleDelCodice())
        if (t.tabella != u"prenotazioni" && t.tabella != u"adozioni" && t.tabella != u"scelta" && t.tabella != u"selart")
            run(db, u"DELETE FROM %1"_s.arg(t.tabella));
    const QVariantMap line{{u"bannoc"_s, 2026}, {u"bnumer"_s, 1}, {u"articoli"_s, kOld}, {u"quantita"_s, 2}};
    // The row is taken by value, so the shared line stays as it is, and a repeated key replaces
    // the earlier value: line has bnumer 1, and adding bnumer 2 yields a row with 2.
    const auto with = [](QVariantMap row, const QVariantMap& more) {
        for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
        return row;
    };
    insertRow(db, u"codean"_s, {{u"eanare"_s, u"2000000000015"_s}, {u"codare"_s, kOld}});
    // Here the user column is codutente where most other line tables have codute, so it is given
    // row by row and not in line. The three rows differ in bflag1: one value, none, and another.
    insertRow(db, u"ordini"_s, with(line, {{u"codutente"_s, 1}, {u"bns"_s, 1}, {u"bflag1"_s, u"O"_s}}));
    insertRow(db, u"ordini"_s, with(line, {{u"codutente"_s, 1}, {u"bns"_s, 2}}));
    insertRow(db, u"ordini"_s, with(line, {{u"codutente"_s, 1}, {u"bnumer"_s, 2}, {u"bns"_s, 1}, {u"bflag1"_s, u"E"_s}}));
    // The same pair of states for movimenti, which keeps its flag in bflag2.
    insertRow(db, u"movimenti"_s, with(line, {{u"codute"_s, 1}, {u"bnumer"_s, 5}, {u"bns"_s, 1}, {u"bflag2"_s, u"O"_s}}));
    insertRow(db, u"movimenti"_s, with(line, {{u"codute"_s, 1}, {u"bnumer"_s, 5}, {u"bns"_s, 2}, {u"bflag2"_s, u"F"_s}}));
    insertRow(db, u"ordinif"_s, with(line, {{u"codutente"_s, 1}, {u"bns"_s, 1}}));
    insertRow(db, u"ordinif"_s, with(line, {{u"codutente"_s, 1}, {u"bnumer"_s, 2}, {u"bns"_s, 1}, {u"bflag1"_s, u"E"_s}}));
    for (const char* table : {"bolmo", "fatmo", "resmo"})
        insertRow(db, QString::fromLatin1(table), with(line, {{u"codute"_s, 1}, {u"codtipdoc"_s, u"B1"_s}, {u"bns"_s, 1}}));
    for (const char* table : {"venmot", "abbuoni", "invmo"})
        insertRow(db, QString::fromLatin1(table), with(line, {{u"codute"_s, 1}, {u"bns"_s, 1}}));
    insertRow(db, u"venmo"_s, with(line, {{u"codute"_s, 1}, {u"bnumer"_s, 2}, {u"bns"_s, 1}}));
    insertRow(db, u"listi01"_s, {{u"codart"_s, kOld}, {u"codlis"_s, u"01"_s}});
    insertRow(db, u"ultprezzo"_s, {{u"codute"_s, 1}, {u"codcli"_s, 10}, {u"articoli"_s, kOld}});
    insertRow(db, u"provviart"_s, {{u"codage"_s, 1}, {u"codlis"_s, u"01"_s}, {u"codart"_s, kOld}});
    // What stays: the distributor's list as it came, the work tables.
    insertRow(db, u"listi02"_s, {{u"codart"_s, kOld}, {u"codlis"_s, u"01"_s}, {u"desart"_s, u"IL NOME DELLA ROSA"_s}});
    insertRow(db, u"stati01"_s, {{u"postazione"_s, u"CASSA1"_s}, {u"codart"_s, kOld}});
    insertRow(db, u"stati03"_s, {{u"postazione"_s, u"CASSA1"_s}, {u"codart"_s, kOld}});
    insertRow(db, u"conto_deposito"_s, {{u"postazione"_s, u"CASSA1"_s}, {u"articoli"_s, kOld}});
    // The same variant code and title as in codean above, but this row must still name the old
    // code afterwards.
    insertRow(db, u"codeanvec"_s, {{u"eanare"_s, u"2000000000015"_s}, {u"codare"_s, kOld}});

    const Schema schema = App::companySchema();
    const auto under = [&](const TabellaDelCodice& t, const QString& code) {
        // Compares the code exactly, without trimming, so a row moved to a padded form of the new
        // code would not be counted.
        return value(u"SELECT COUNT(*) FROM %1 WHERE %2 = :c"_s.arg(t.tabella, t.colonna), {{u"c"_s, code}}).toInt();
    };
    // The identities of the rows under the old code, table by table.
    const auto identities = [&](const TabellaDelCodice& t, const QString& code) {
        QStringList out;
        const QString id = schema.table(t.tabella)->identity();
        // A table without an identity column gives an empty list before and after, so for it only
        // the row counts are checked.
        if (id.isEmpty()) return out;
        // Sorting by identity lets the lists taken before and after the change be compared item by
        // item.
        for (Query q = run(db, u"SELECT %1 FROM %2 WHERE %3 = :c ORDER BY %1"_s.arg(id, t.tabella, t.colonna), {{u"c"_s, code}});
             q.next();)
            out << q.value(0).toString();
        return out;
    };
    // These maps are keyed by table name alone, which works while each listed table has a single
    // title column; with two, the second would overwrite the first.
    QMap<QString, int> before;
    QMap<QString, QStringList> ids;
    for (const TabellaDelCodice& t : tabelleDelCodice()) {
        before.insert(t.tabella, under(t, kOld));
        // Without this a table newly added to the list would pass with 0 rows before and 0 after.
        // Now it fails until a row for it is inserted above.
        QVERIFY2(before.value(t.tabella) > 0, qPrintable(t.tabella + u" has no row of the title to move"_s));
        ids.insert(t.tabella, identities(t, kOld));
    }
    const CambioCodice r = cambiaCodice(db, kOld, kNew);
    QCOMPARE(r.esito, CambioCodice::Esito::Fatto);
    QMap<QString, int> moved;
    for (const TabellaDelCodice& t : tabelleDelCodice()) {
        const int n = before.value(t.tabella);
        // For tables marked Resta the check is reversed: nothing under the new code and the old
        // count unchanged.
        if (t.trasloco == Trasloco::Resta) {
            QCOMPARE(under(t, kNew), 0);
            QCOMPARE(under(t, kOld), n);
            continue;
        }
        moved.insert(t.tabella, n);
        QVERIFY2(under(t, kOld) == 0, qPrintable(t.tabella + u" keeps rows under the old code"_s));
        // Together with the line above this rules out lost and duplicated rows: the three ordini
        // rows must read 0 under the old code and 3 under the new one.
        QCOMPARE(under(t, kNew), n);
        // Moved in place: the other rows that name them by identity still find them.
        QCOMPARE(identities(t, kNew), ids.value(t.tabella));
    }
    // The result must report exactly the tables that were carried, each with its count. A Resta
    // table appearing in it, even with 0, would make the maps differ.
    QCOMPARE(r.spostate, moved);
    QCOMPARE(r.prenotazioni, 3);
}

void TestCodeChange::searchFillsTheCriteria()
{
    Lis02* w = open();
    // A lower-case piece from the middle of the title and the start of the publisher's name are
    // enough to find the one title that fits both.
    w->titw->setText(u"nome della"_s);
    w->ediw->setText(u"BOMP"_s);
    QTest::keyClick(w->titw, Qt::Key_Return);
    auto* list = dynamic_cast<Art06*>(registry_->find(u"art06"_s));
    QVERIFY(list);
    QCOMPARE(list->rowCount(), 1);
    // Return on the list picks its row, closes the list and hands the title back to lis02, where
    // the stored values replace the typed fragments.
    QTest::keyClick(list->flex1, Qt::Key_Return);
    QVERIFY(!isOpen(u"art06"_s));
    QVERIFY(isOpen(u"lis02"_s));
    QCOMPARE(w->codw->text(), kOld);
    QCOMPARE(w->titw->text(), u"IL NOME DELLA ROSA"_s);
    QCOMPARE(w->autw->text(), u"ECO UMBERTO"_s);
    QCOMPARE(w->ediw->text(), u"BOMPIANI"_s);
    // The distributor and sector boxes search their own fields.
    w->codw->clear();
    // The boxes were filled by the pick and would narrow the next search, so they are emptied
    // first.
    w->titw->clear();
    w->autw->clear();
    w->ediw->clear();
    w->disbw->setText(u"MESSAG"_s);
    w->Command1->click();
    // Picking a row closed the first list, so the old pointer is stale and the newly opened window
    // has to be looked up.
    list = dynamic_cast<Art06*>(registry_->find(u"art06"_s));
    QCOMPARE(list->rowCount(), 2);
    w->setw->setText(u"nessuno"_s);
    w->Command1->click();
    // The criteria add up: the distributor still fits two titles but no title has this sector. The
    // same list window is refreshed in place, and an empty result brings no message.
    QCOMPARE(list->rowCount(), 0);
    QVERIFY(msgs_.shown.isEmpty());
}

QTEST_MAIN(TestCodeChange)
#include "tst_codechange.moc"
