// The title editor's save and delete: the checks and their messages in order,
// a new title with the house code and its counter, two workstations taking
// house codes, what a save of a stored title keeps, the deletion refused on
// a title with movements, the hand-back to the opener, and the Enter keys of
// the price and cost boxes.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "titles/art03b.h"
#include "titles/titlesave.h"
#include "windowfixture.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Titles::TitleMessages;
using namespace Titles;

namespace {

// Drives the title editor Art03b, and the functions for house codes, saving and deleting beneath
// it, against a real database, then reads the stored rows back. One database serves the whole run;
// before each test the titles are cut back to ABBUONO plus one known title, the house counter is
// zeroed and a new window registry is made. Questions take their answers from a list filled
// beforehand, and the prompts are recorded, so tests can compare their text, number and style. The
// current day is fixed, so the dates a save writes can be compared exactly.
const QString kCode = u"9788804668237"_s;
const QDate kToday(2026, 3, 15);

// Takes amounts with a decimal comma, such as "22,5". The text must be one that parses, because
// the result is dereferenced directly.
Currency money(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

} // namespace

// Qt Test runs initTestCase() once, and init() and cleanup() around each test and each of its data
// rows. A slot ending in _data fills the table for the slot of the same name.
class TestTitleSave : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestTitleSave() : WindowFixture(kToday) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Stops the fixture only here because start() runs only once; cleanup() must leave the
    // database up for the next test.
    void cleanupTestCase() { stop(); }

    void houseCodeProposal_data();
    void houseCodeProposal();
    void newTitleWithHouseCode();
    void exhaustedBlockProposesNothing();
    void magazineRaisesNoCounter();
    void twoWorkstationsGetDifferentCodes();
    void lastHouseNumberTakenMeanwhile();
    void refusals_data();
    void refusals();
    void emptyBoxesSavedAsZero();
    void existingTitleKeepsItsCounters();
    void typedCodeOverAnotherTitleRefused();
    void abstractRowCompletedAsNew();
    void deleteRefusedWithMovements_data();
    void deleteRefusedWithMovements();
    void deleteHandsBack();
    void deleteNamesWhatWaits_data();
    void deleteNamesWhatWaits();
    void reorderChoiceGetsTheQuantity();
    void enterKeysWorkTheFigures();
    void vatChoiceIsSaved();

private:
    // The code overwrites any cod_articolo already in the request; the caller's own request is
    // untouched, as r is a copy. A blank or empty code opens the editor on a new title. The result
    // is null if the registry returns no Art03b.
    Art03b* open(const QString& code, OpenRequest r = OpenRequest())
    {
        r.values.insert(u"cod_articolo"_s, code);
        return dynamic_cast<Art03b*>(registry_->open(u"art03b"_s, r));
    }
    // Sets the house block and the last number used. An invalid QVariant stands for a column with
    // no value.
    void setCompany(const QVariant& nrfix, const QVariant& nrvar)
    {
        run(inst_->db(), u"UPDATE utenti SET nrfix = :f, nrvar = :v WHERE codutente = 1"_s,
            {{u"f"_s, nrfix}, {u"v"_s, nrvar}});
    }
    // A counter with no value reads as 0 here, the same as one set to 0.
    qint64 nrvar() { return value(u"SELECT nrvar FROM utenti WHERE codutente = 1"_s).toLongLong(); }
    // The column name is put into the SQL text because names cannot be bound; the code is bound.
    // Once a title is deleted the result is invalid, which the delete tests use to tell that the
    // row has gone.
    QVariant field(const QString& column, const QString& code = kCode)
    {
        return value(u"SELECT %1 FROM articoli WHERE codart = :c"_s.arg(column), {{u"c"_s, code}});
    }
    void addTitle(const QString& code, const QVariantMap& fields = {});
    // Fills what a new title needs to pass the checks.
    void fillNew(Art03b* w)
    {
        w->desarw->setText(u"NUOVO TITOLO"_s);
        w->autorew->setText(u"ROSSI MARIO"_s);
        w->przcow->setText(u"20"_s);
        w->przpuw->setText(u"19"_s);
        // A new title opens with a finished cost of 0, which the save refuses, so a figure above
        // zero is needed here.
        w->cosfiw->setText(u"12,5"_s);
    }
    bool closed() { return !isOpen(u"art03b"_s); }
};

void TestTitleSave::initTestCase()
{
    // No window is registered at this point, since init() builds a registry of its own for each
    // test.
    if (!start(App::companySchema(), nullptr)) QSKIP(qPrintable(skipReason()));
    // The tests update the row of company 1 and never insert it, so it must exist once this is
    // done.
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    session_->cod_utente = 1;
    session_->anno_contabile = 2026;
}

void TestTitleSave::init()
{
    Database& db = inst_->db();
    // ABBUONO is spared because typedCodeOverAnotherTitleRefused() tries to save over it.
    run(db, u"DELETE FROM articoli WHERE codart <> 'ABBUONO'"_s);
    run(db, u"DELETE FROM scelta"_s);
    // Without a block no house code is proposed, so a test that needs one calls setCompany() again
    // before opening the editor.
    setCompany(QVariant(), 0);
    addTitle(kCode);
    // Prompts and unused answers of the previous test must go, or the counts of shown messages and
    // the answers given would be off.
    msgs_.shown.clear();
    msgs_.answers.clear();
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    registerAllWindows(*registry_);
}

// The order matters: windows are closed first, then their pending deletions are carried out, and
// only then is the registry released. Otherwise a closed window could outlive the registry that
// opened it. The null check covers a run in which no registry was made.
void TestTitleSave::cleanup()
{
    if (registry_) registry_->closeAll();
    QTest::qWait(0);
    // Objects released with deleteLater() go when their DeferredDelete events are delivered, so
    // these are sent by hand instead of waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
}

// The default figures agree with each other. Cover price 22,5 less 5 % is 21,375, stored as 21,38;
// 22,5 less 30 % is the cost 15,75. Stock is 10 + 20 - 12 - 1 = 17, and 17 copies at 14,2 are
// worth 241,4. Tests that change one figure should keep this in mind.
void TestTitleSave::addTitle(const QString& code, const QVariantMap& fields)
{
    QVariantMap row{
        {u"codart"_s, code},          {u"desart"_s, u"I PROMESSI SPOSI"_s},
        {u"autore"_s, u"MANZONI ALESSANDRO"_s}, {u"editore"_s, u"MONDADORI"_s},
        {u"umart"_s, u"PZ"_s},        {u"ivart"_s, u"51"_s},
        {u"rivista"_s, 0},            {u"prezzo"_s, QVariant::fromValue(money("22,5"))},
        {u"sconto"_s, 5.0},           {u"przpub"_s, QVariant::fromValue(money("21,38"))},
        {u"sco1"_s, 30.0},            {u"sco2"_s, 0.0},
        {u"sco3"_s, 0.0},             {u"costo"_s, QVariant::fromValue(money("15,75"))},
        {u"cosmp"_s, QVariant::fromValue(money("14,2"))}, {u"valgia"_s, QVariant::fromValue(money("241,4"))},
        {u"qinv"_s, 10},              {u"qacq"_s, 20},
        {u"qven"_s, 12},              {u"qres"_s, 1},
        {u"qgia"_s, 17},              {u"usato"_s, 2},
        {u"qpreno"_s, 3},             {u"qp"_s, 4},
        {u"tipges"_s, u"H"_s},        {u"datval"_s, QDate(2026, 3, 2)},
        {u"dultven"_s, QDate(2026, 3, 10)}, {u"qultven"_s, 1},
        {u"tipart"_s, u"P"_s},        {u"aggiornacopertina"_s, u"A"_s},
        {u"docente"_s, u"BIANCHI"_s}, {u"facolta"_s, u"LETTERE"_s},
        {u"corsodl"_s, u"LETTERE MODERNE"_s}, {u"codafo"_s, u"XXXXXXXXXX"_s},
        {u"datacre"_s, QDate(2020, 9, 1)}, {u"datreg"_s, QDate(2026, 3, 14)},
    };
    // Gives q1 to q12 the values 10 to 120, all different, so a mix-up between months would show.
    for (int m = 1; m <= 12; ++m) row.insert(u"q%1"_s.arg(m), m * 10);
    // Runs last so that the caller's values replace the defaults of the same column.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) row.insert(it.key(), it.value());
    insertRow(inst_->db(), u"articoli"_s, row);
}

// A house code is 97888, then the block, then the counter plus one padded to three digits. Block
// 1234 with counter 6 gives 97888 + 1234 + 007, that is 978881234007.
void TestTitleSave::houseCodeProposal_data()
{
    QTest::addColumn<QVariant>("nrfix");
    QTest::addColumn<QVariant>("nrvar");
    QTest::addColumn<bool>("rivista");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("numero");
    QTest::newRow("block 1234, counter 123") << QVariant(u"1234"_s) << QVariant(123) << false << u"978881234124"_s << 124;
    QTest::newRow("three digits at least") << QVariant(u"1234"_s) << QVariant(6) << false << u"978881234007"_s << 7;
    QTest::newRow("counter with no value") << QVariant(u"1234"_s) << QVariant() << false << u"978881234001"_s << 1;
    // 999 is the highest number three digits can hold, so counter 998 still yields one code.
    QTest::newRow("last number of the block") << QVariant(u"1234"_s) << QVariant(998) << false << u"978881234999"_s << 999;
    // An empty code in the table means that no proposal is expected, and numero is then not
    // compared.
    QTest::newRow("a magazine takes none") << QVariant(u"1234"_s) << QVariant(5) << true << QString() << 0;
    QTest::newRow("no block") << QVariant() << QVariant(5) << false << QString() << 0;
    QTest::newRow("block 0") << QVariant(u"0"_s) << QVariant(5) << false << QString() << 0;
    QTest::newRow("blank block") << QVariant(u"    "_s) << QVariant(5) << false << QString() << 0;
}

// Calls the proposal function directly, so these rules are checked apart from what the editor does
// with the result.
void TestTitleSave::houseCodeProposal()
{
    QFETCH(QVariant, nrfix);
    QFETCH(QVariant, nrvar);
    QFETCH(bool, rivista);
    QFETCH(QString, code);
    QFETCH(int, numero);
    setCompany(nrfix, nrvar);
    const std::optional<PropostaCasa> p = propostaCodiceCasa(inst_->db(), 1, rivista);
    QCOMPARE(p.has_value(), !code.isEmpty());
    if (p) {
        QCOMPARE(p->codice, code);
        QCOMPARE(p->numero, numero);
    }
    // A company without its row makes none.
    QVERIFY(!propostaCodiceCasa(inst_->db(), 9, false));
}

void TestTitleSave::newTitleWithHouseCode()
{
    setCompany(u"1234"_s, 123);
    OpenRequest r;
    // Discounts passed by the opener fill the new title's boxes: sconto1_distrib goes to the first
    // purchase discount, sconto_distrib to the sale discount.
    r.values = {{u"sconto1_distrib"_s, 32.5}, {u"sconto_distrib"_s, 15.0}};
    Art03b* w = open(u" "_s, r);
    QCOMPARE(w->stato(), Art03b::Stato::Nuovo);
    QCOMPARE(w->codarw->text(), u"978881234124"_s);
    QCOMPARE(w->nr_variabile_nuovo(), 124);
    QCOMPARE(w->unita_misura(), u"PZ"_s);
    QCOMPARE(w->cod_iva(), u"51"_s);
    QCOMPARE(w->dtregw->text(), u"15/03/2026"_s);
    QCOMPARE(w->datacrew->text(), u"15/03/2026"_s);
    QCOMPARE(w->sco1w->text(), u"32,5"_s);
    QCOMPARE(w->scontow->text(), u"15"_s);
    // These start at 0 rather than blank because an empty public price or purchase discount would
    // make the save refuse.
    for (QLineEdit* b : {w->przpuw, w->cosbaw, w->cosmpw, w->sco2w, w->sco3w, w->cosfiw, w->qgiaw})
        QCOMPARE(b->text(), u"0"_s);
    // Nothing is written before the save.
    QCOMPARE(nrvar(), 123);

    fillNew(w);
    w->przcow->setText(u"20,00"_s);
    // Replaces the 12,5 typed by fillNew(): 20,00 less 32,5 % is 13,50. On a new title the average
    // cost follows the finished cost; on a stored one it stays, as enterKeysWorkTheFigures()
    // checks.
    w->calcola();
    QCOMPARE(w->cosfiw->text(), u"13,50"_s);
    QCOMPARE(w->cosmpw->text(), u"13,50"_s);
    msgs_.answers = {Msg::AnswerYes};   // also to the web shop
    w->toolButton(u"con"_s)->trigger();
    // The web question is the only message: a save that succeeds under the proposed code reports
    // nothing else.
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.shown.first().prompt, u"Vuoi anche inviare questo articolo su internet ?"_s);
    QVERIFY(closed());

    const QString saved = u"978881234124"_s;
    QCOMPARE(field(u"desart"_s, saved).toString(), u"NUOVO TITOLO"_s);
    // The counter moves from 123 to 124 with the save, not when the code is proposed.
    QCOMPARE(nrvar(), 124);
    for (const char* counter : {"qinv", "qacq", "qven", "qgia", "qres", "q1", "q12"})
        QCOMPARE(field(QString::fromLatin1(counter), saved).toInt(), 0);
    QCOMPARE(dateFromVariant(field(u"datacre"_s, saved)), kToday);
    QCOMPARE(currencyFromVariant(field(u"cosmp"_s, saved)), money("13,5"));
    QCOMPARE(currencyFromVariant(field(u"costo"_s, saved)), money("13,5"));
    QCOMPARE(field(u"umart"_s, saved).toString(), u"PZ"_s);
    QCOMPARE(field(u"ivart"_s, saved).toString(), u"51"_s);
    QCOMPARE(field(u"sco1"_s, saved).toDouble(), 32.5);
    QCOMPARE(field(u"aggiornacopertina"_s, saved).toString(), u"A"_s);
    QCOMPARE(field(u"ncollana"_s, saved).toInt(), 1);

    // The next new title is proposed the following number.
    w = open(u" "_s);
    QCOMPARE(w->codarw->text(), u"978881234125"_s);
}

void TestTitleSave::exhaustedBlockProposesNothing()
{
    // At 999 the three digits are used up, and a further number would no longer fit the code.
    setCompany(u"1234"_s, 999);
    Art03b* w = open(QString());
    QVERIFY(w->codarw->text().isEmpty());
    // 0 means that no house number was given to this title, so the save below has none to record
    // in the counter.
    QCOMPARE(w->nr_variabile_nuovo(), 0);
    QCOMPARE(msgs_.lastPrompt(), kNumeriCasaEsauriti);
    // A code typed by hand is saved, and the counter stays.
    fillNew(w);
    w->codarw->setText(u"9788899990001"_s);
    w->aggart();
    QVERIFY(closed());
    QCOMPARE(field(u"desart"_s, u"9788899990001"_s).toString(), u"NUOVO TITOLO"_s);
    QCOMPARE(nrvar(), 999);
}

void TestTitleSave::magazineRaisesNoCounter()
{
    setCompany(u"1234"_s, 40);
    OpenRequest r;
    // The flag in the request makes the new title a magazine, which is offered no house code even
    // though the block is set.
    r.values.insert(u"flag_rivista"_s, 1);
    Art03b* w = open(u" "_s, r);
    QVERIFY(w->codarw->text().isEmpty());
    fillNew(w);
    w->codarw->setText(u"RIV001"_s);
    w->aggart();
    QVERIFY(closed());
    QCOMPARE(field(u"rivista"_s, u"RIV001"_s).toInt(), 1);
    QCOMPARE(nrvar(), 40);

    // A book whose proposed code was replaced by hand still uses up its number.
    w = open(u" "_s);
    QCOMPARE(w->codarw->text(), u"978881234041"_s);
    fillNew(w);
    w->codarw->setText(u"MANUALE"_s);
    w->aggart();
    QVERIFY(closed());
    // What raises the counter is the number proposed on opening, 41, not the code finally saved.
    QCOMPARE(nrvar(), 41);
}

void TestTitleSave::twoWorkstationsGetDifferentCodes()
{
    setCompany(u"1234"_s, 123);
    // The window must be opened before the other save, so that it holds a proposal that has since
    // gone stale.
    Art03b* w = open(u" "_s);
    QCOMPARE(w->codarw->text(), u"978881234124"_s);
    // Another workstation, proposed the same code, saves first.
    TitoloDaSalvare other;
    other.code = TitleCode::of(u"978881234124"_s);
    other.campi = {{u"desart"_s, u"ALTRA POSTAZIONE"_s}, {u"autore"_s, u"VERDI"_s}};
    other.nr_variabile_nuovo = 124;
    // Says that the code was proposed and not typed. The difference counts when the code is taken:
    // the editor's proposed code gives way to the next number, while a typed one is refused, as in
    // typedCodeOverAnotherTitleRefused().
    other.codiceProposto = true;
    const EsitoSalvataggio first = salvaTitolo(inst_->db(), 1, kToday, other);
    QCOMPARE(first.codart, u"978881234124"_s);
    QVERIFY(first.creato);
    QCOMPARE(nrvar(), 124);

    fillNew(w);
    w->aggart();
    QVERIFY(closed());
    // The user is told the code changed, because the title is stored under 978881234125 and not
    // under the one on screen. The counter has then gone from 123 to 124 for the other workstation
    // and to 125 for this one.
    QCOMPARE(msgs_.lastPrompt(), kCodiceCambiato.arg(u"978881234125"_s));
    QCOMPARE(field(u"desart"_s, u"978881234124"_s).toString(), u"ALTRA POSTAZIONE"_s);
    QCOMPARE(field(u"desart"_s, u"978881234125"_s).toString(), u"NUOVO TITOLO"_s);
    QCOMPARE(nrvar(), 125);
}

void TestTitleSave::lastHouseNumberTakenMeanwhile()
{
    setCompany(u"1234"_s, 998);
    Art03b* w = open(u" "_s);
    QCOMPARE(w->codarw->text(), u"978881234999"_s);
    // Stands in for another workstation that took number 999 while this window was open. Both the
    // counter and the title are needed: the proposed code is taken and no number is left to
    // replace it.
    setCompany(u"1234"_s, 999);
    addTitle(u"978881234999"_s);
    fillNew(w);
    w->aggart();
    // Nothing is written, and nothing lands on the other title.
    QCOMPARE(msgs_.lastPrompt(), kNumeriCasaEsauriti);
    QVERIFY(!closed());
    QCOMPARE(field(u"desart"_s, u"978881234999"_s).toString(), u"I PROMESSI SPOSI"_s);
    QCOMPARE(nrvar(), 999);
}

// box names the line edit that receives text, and message and style are what the save must show.
// An empty focus means that the cursor is not checked for that row. The value iva is no line edit,
// and refusals() handles it separately.
void TestTitleSave::refusals_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("focus");
    // The style column is declared as int and Qt Test wants the exact type, so the enum values are
    // converted first.
    const int info = Msg::Information, critical = Msg::Critical;
    QTest::newRow("empty cover price") << u"przcow"_s << QString() << kPrezzoCopertina << info << u"przcow"_s;
    QTest::newRow("sale discount") << u"scontow"_s << u"cinque"_s << kSconto << info << u"scontow"_s;
    QTest::newRow("empty public price") << u"przpuw"_s << QString() << kPrezzoPubblico << info << u"przpuw"_s;
    QTest::newRow("finished cost") << u"cosfiw"_s << u"x"_s << kDatiNumerici << info << u"cosfiw"_s;
    // A purchase discount may not be blank, unlike the sale discount, which
    // emptyBoxesSavedAsZero() saves as 0.
    QTest::newRow("empty purchase discount") << u"sco2w"_s << QString() << kDatiNumerici << info << u"sco2w"_s;
    QTest::newRow("additional amount") << u"addizw"_s << u"?"_s << kDatiNumerici << info << u"addizw"_s;
    QTest::newRow("further quantity") << u"qtatrew"_s << u"due"_s << kDatiNumerici << info << u"qtatrew"_s;
    QTest::newRow("return proposal") << u"qtaresw"_s << u"1x"_s << kDatiNumerici << info << u"qtaresw"_s;
    QTest::newRow("pages") << u"paginew"_s << u"tante"_s << kDatiNumerici << info << u"paginew"_s;
    // 150 is a valid number, so this reaches the range check and its own message, not the one for
    // text that is not numeric.
    QTest::newRow("discount beyond 100") << u"sco1w"_s << u"150"_s << kScontoFuoriMisura << info << u"sco1w"_s;
    QTest::newRow("description")
        << u"desarw"_s << QString() << u"ATTENZIONE !!!.La Descrizione articolo deve essere inserito !!!"_s << critical
        << u"desarw"_s;
    // The box is not empty here: a leading blank is enough for the code to count as missing.
    QTest::newRow("code") << u"codarw"_s << u" 978"_s << u"ATTENZIONE !!!. Il codice articolo non può essere nullo..."_s
                          << critical << QString();
    QTest::newRow("VAT code") << u"iva"_s << u"  "_s << u"ATTENZIONE !!!. L'aliquota iva  non può essere nulla..."_s
                              << critical << QString();
    QTest::newRow("author") << u"autorew"_s << QString() << u"ATTENZIONE !!!. L'Autore  deve essere inserito..."_s
                            << critical << u"autorew"_s;
    // 0,00 parses as a number, so it passes the numeric check that stops "x" and is caught by a
    // separate one.
    QTest::newRow("finished cost zero")
        << u"cosfiw"_s << u"0,00"_s << u"ATTENZIONE !!!. Il Costo Finito non può essere zero..."_s << critical << QString();
}

void TestTitleSave::refusals()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, style);
    QFETCH(QString, focus);
    OpenRequest r;
    // The blank VAT code has to be in the stored row before the editor reads it, since there is no
    // line edit to type it into.
    if (box == u"iva") {
        run(inst_->db(), u"UPDATE articoli SET ivart = :v WHERE codart = :c"_s, {{u"v"_s, text}, {u"c"_s, kCode}});
        r.values.insert(u"flag_rivista"_s, 0);
    }
    Art03b* w = open(kCode, r);
    w->show();
    w->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // check below needs this wait.
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (box != u"iva") w->findChild<QLineEdit*>(box)->setText(text);
    w->toolButton(u"con"_s)->trigger();
    // Exactly one message: the first failed check ends the save, and later checks do not add
    // theirs.
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.shown.first().prompt, message);
    QCOMPARE(msgs_.shown.first().style, style);
    if (!focus.isEmpty()) {
        // The refused box takes the cursor, and its tab page comes to the front.
        QCOMPARE(QApplication::focusWidget(), w->findChild<QLineEdit*>(focus));
        QVERIFY(w->findChild<QLineEdit*>(focus)->isVisible());
    }
    QVERIFY(!closed());
    // A save stamps datreg with 15 March, so finding the 14 March of addTitle() shows that the row
    // was not written.
    QCOMPARE(dateFromVariant(field(u"datreg"_s)), QDate(2026, 3, 14));
}

void TestTitleSave::emptyBoxesSavedAsZero()
{
    Art03b* w = open(kCode);
    // These five boxes may be left blank. The same boxes refuse text that is not a number, as the
    // rows of refusals_data() show.
    for (QLineEdit* b : {w->scontow, w->addizw, w->qtatrew, w->qtaresw, w->paginew}) b->clear();
    w->aggart();
    QVERIFY(closed());
    QCOMPARE(field(u"sconto"_s).toDouble(), 0.0);
    QCOMPARE(field(u"qtatre"_s).toInt(), 0);
    QCOMPARE(field(u"qtares"_s).toInt(), 0);
    QCOMPARE(field(u"pagine"_s).toInt(), 0);
}

void TestTitleSave::existingTitleKeepsItsCounters()
{
    Art03b* w = open(kCode);
    QCOMPARE(w->stato(), Art03b::Stato::Esistente);
    // The stock routines move the title while the editor shows it.
    run(inst_->db(), u"UPDATE articoli SET qgia = 16, qven = 13, valgia = :v WHERE codart = :c"_s,
        {{u"v"_s, QVariant::fromValue(money("227,2"))}, {u"c"_s, kCode}});
    w->desarw->setText(u"I PROMESSI SPOSI - NUOVA EDIZIONE"_s);
    // Typing an average cost on a stored title has no effect on the row: cosmp is still 14,2 after
    // the save.
    w->cosmpw->setText(u"99,00"_s);
    w->blk->setChecked(false);
    w->aggart();   // No to the web question: the stored mark stays
    QVERIFY(closed());

    QCOMPARE(field(u"desart"_s).toString(), u"I PROMESSI SPOSI - NUOVA EDIZIONE"_s);
    QCOMPARE(dateFromVariant(field(u"datreg"_s)), kToday);
    // codafo is not among the kept columns: the save empties the text addTitle() put there.
    QCOMPARE(field(u"codafo"_s).toString(), QString());
    // qgia and qven must show the sale made meanwhile; the others must still hold the values from
    // addTitle().
    const QList<QPair<const char*, int>> counters{{"qgia", 16}, {"qven", 13}, {"qacq", 20}, {"qinv", 10},
                                                  {"qres", 1},  {"usato", 2}, {"qpreno", 3}, {"qp", 4},
                                                  {"q1", 10},   {"q12", 120}, {"qultven", 1}};
    for (const auto& [counter, expected] : counters) QCOMPARE(field(QString::fromLatin1(counter)).toInt(), expected);
    QCOMPARE(currencyFromVariant(field(u"valgia"_s)), money("227,2"));
    QCOMPARE(currencyFromVariant(field(u"cosmp"_s)), money("14,2"));
    QCOMPARE(field(u"tipart"_s).toString(), u"P"_s);
    QCOMPARE(field(u"aggiornacopertina"_s).toString(), u"A"_s);
    QCOMPARE(dateFromVariant(field(u"datacre"_s)), QDate(2020, 9, 1));
    // The teacher fields are not shown: kept unless typed.
    QCOMPARE(field(u"docente"_s).toString(), u"BIANCHI"_s);
    QCOMPARE(field(u"facolta"_s).toString(), u"LETTERE"_s);
    // Saving a stored title uses no house number, so the counter set by init() stays at 0.
    QCOMPARE(nrvar(), 0);

    w = open(kCode);
    // Only docente is typed, and corsodl must survive: a value typed in one teacher field does not
    // blank the others.
    w->docentew->setText(u"NERI"_s);
    w->aggart();
    QCOMPARE(field(u"docente"_s).toString(), u"NERI"_s);
    QCOMPARE(field(u"corsodl"_s).toString(), u"LETTERE MODERNE"_s);
}

void TestTitleSave::typedCodeOverAnotherTitleRefused()
{
    addTitle(u"9788806219352"_s, {{u"desart"_s, u"IL GATTOPARDO"_s}});
    Art03b* w = open(kCode);
    // The window still shows kCode, so this asks the save to write one title's data under another
    // title's code.
    w->codarw->setText(u"9788806219352"_s);
    w->aggart();
    QCOMPARE(msgs_.lastPrompt(), kCodiceEsistente);
    QVERIFY(!closed());
    QCOMPARE(field(u"desart"_s, u"9788806219352"_s).toString(), u"IL GATTOPARDO"_s);
    // Nor over the vouchers' pseudo-title, which has no author or creation date.
    w->codarw->setText(u"ABBUONO"_s);
    w->aggart();
    QCOMPARE(msgs_.lastPrompt(), kCodiceEsistente);
    QVERIFY(!closed());
    QCOMPARE(field(u"desart"_s, u"ABBUONO"_s).toString(), u"ABBUONO"_s);
    QVERIFY(field(u"datacre"_s, u"ABBUONO"_s).isNull());

    // A free code makes a new title with the window's data; the one shown stays.
    w->codarw->setText(u"9788806219999"_s);
    w->aggart();
    QVERIFY(closed());
    QCOMPARE(field(u"desart"_s, u"9788806219999"_s).toString(), u"I PROMESSI SPOSI"_s);
    // Stock belongs to the title that was moved, so the new one starts at 0 and does not inherit
    // the 17 copies of the one on screen.
    QCOMPARE(field(u"qgia"_s, u"9788806219999"_s).toInt(), 0);
    QCOMPARE(field(u"qgia"_s).toInt(), 17);
}

void TestTitleSave::abstractRowCompletedAsNew()
{
    setCompany(u"1234"_s, 10);
    // The code must be proposed before the draft row is inserted, because the row is stored under
    // that very code.
    Art03b* w = open(u" "_s);
    const QString code = w->codarw->text();
    QCOMPARE(code, u"978881234011"_s);
    // The abstract editor starts the row before the title is saved.
    insertRow(inst_->db(), u"articoli"_s,
              {{u"codart"_s, code}, {u"desart"_s, u"BOZZA"_s}, {u"abstract"_s, u"Sintesi"_s}, {u"q1"_s, 0}});
    fillNew(w);
    w->box1->setPlainText(u"Sintesi"_s);
    // The code now exists in the table, yet the save must neither refuse it nor move on to the
    // next number: it fills in the draft and gives it a creation date.
    w->aggart();
    QVERIFY(closed());
    QCOMPARE(field(u"desart"_s, code).toString(), u"NUOVO TITOLO"_s);
    QCOMPARE(dateFromVariant(field(u"datacre"_s, code)), kToday);
    QCOMPARE(field(u"qgia"_s, code).toInt(), 0);
    QCOMPARE(nrvar(), 11);

    // Opened on such a row, the editor completes it as a new title too.
    insertRow(inst_->db(), u"articoli"_s, {{u"codart"_s, u"9788800000017"_s}, {u"desart"_s, u"BOZZA"_s}});
    w = open(u"9788800000017"_s);
    // The state reflects only that a row was found. The save must still treat the title as new,
    // which the creation date and the zeroed counters below confirm.
    QCOMPARE(w->stato(), Art03b::Stato::Esistente);
    fillNew(w);
    // The draft row has no discounts, and an empty purchase discount would make the save refuse.
    for (QLineEdit* b : {w->sco1w, w->sco2w, w->sco3w}) b->setText(u"0"_s);
    w->DBCombo4->setCurrentIndex(w->DBCombo4->findData(u"51"_s));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand. Without it the editor would not learn of the VAT code, and
    // the draft row has none.
    emit w->DBCombo4->activated(w->DBCombo4->currentIndex());
    w->aggart();
    QVERIFY(closed());
    QCOMPARE(dateFromVariant(field(u"datacre"_s, u"9788800000017"_s)), kToday);
    QCOMPARE(field(u"qven"_s, u"9788800000017"_s).toInt(), 0);
    QCOMPARE(field(u"q5"_s, u"9788800000017"_s).toInt(), 0);
    // This code was not a house proposal, so the counter stays at the 11 left by the first half of
    // the test.
    QCOMPARE(nrvar(), 11);
}

// One figure other than zero is enough to refuse the deletion, even when the other two are zero.
void TestTitleSave::deleteRefusedWithMovements_data()
{
    QTest::addColumn<QVariant>("qgia");
    QTest::addColumn<QVariant>("qven");
    QTest::addColumn<QVariant>("qacq");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("stock") << QVariant(3) << QVariant(0) << QVariant(0) << false;
    QTest::newRow("sold, no stock") << QVariant(0) << QVariant(2) << QVariant(0) << false;
    QTest::newRow("bought, no stock") << QVariant(0) << QVariant(0) << QVariant(5) << false;
    // Negative stock refuses as well, so the rule is "not zero" and not "more than zero".
    QTest::newRow("negative stock") << QVariant(-1) << QVariant(0) << QVariant(0) << false;
    QTest::newRow("all zero") << QVariant(0) << QVariant(0) << QVariant(0) << true;
    // Columns with no value count as zero.
    QTest::newRow("all empty") << QVariant() << QVariant() << QVariant() << true;
}

void TestTitleSave::deleteRefusedWithMovements()
{
    QFETCH(QVariant, qgia);
    QFETCH(QVariant, qven);
    QFETCH(QVariant, qacq);
    QFETCH(bool, deleted);
    run(inst_->db(), u"UPDATE articoli SET qgia = :g, qven = :v, qacq = :a WHERE codart = :c"_s,
        {{u"g"_s, qgia}, {u"v"_s, qven}, {u"a"_s, qacq}, {u"c"_s, kCode}});
    Art03b* w = open(kCode);
    // Any answer but Yes leaves it.
    w->toolButton(u"eli"_s)->trigger();
    QCOMPARE(msgs_.lastPrompt(), u"Sei sicuro di voler cancellare questo Titolo ..."_s);
    QCOMPARE(msgs_.shown.size(), 1);
    msgs_.answers = {Msg::AnswerYes};
    w->elimina();
    // Three in all: the question answered without Yes, the question answered Yes, and the message
    // with the outcome.
    QCOMPARE(msgs_.shown.size(), 3);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    // The row must be gone exactly when the deletion was allowed, and the window closes in that
    // case only.
    QCOMPARE(field(u"codart"_s).isValid(), !deleted);
    QCOMPARE(closed(), deleted);
    QCOMPARE(msgs_.lastPrompt(), deleted ? u"Il Testo è stato eliminato ..."_s
                                         : u"Questo Titolo non può essere eliminato perchè è movimentato ..."_s);
}

void TestTitleSave::deleteHandsBack()
{
    run(inst_->db(), u"UPDATE articoli SET qgia = 0, qven = 0, qacq = 0 WHERE codart = :c"_s, {{u"c"_s, kCode}});
    QObject receiver;
    // Filled through a reference captured by the hand-back, so it must still exist when the editor
    // closes.
    Choice got;
    OpenRequest r;
    r.route.modo_ricerca_art = TitleRoute::Mode::Gestione;
    r.handBack = HandBack(&receiver, [&got](const Choice& c) { got = c; });
    Art03b* w = open(kCode, r);
    msgs_.answers = {Msg::AnswerYes};
    w->elimina();
    QVERIFY(closed());
    QCOMPARE(got.text(u"codart"_s), kCode);
    // Tells the opener that the title is gone. After an ordinary save the same value is false, as
    // reorderChoiceGetsTheQuantity() checks.
    QVERIFY(got.value(u"eliminato"_s).toBool());
}

// A title nothing moved yet whose reservations or order lines still wait for
// it: the question names them, No the default; the logic deletes only what
// the user was told, and asks again when more came meanwhile.
void TestTitleSave::deleteNamesWhatWaits_data()
{
    QTest::addColumn<QString>("rows");       // "p": a reservation, "s"/"c": a supplier/customer order line; upper case closed
    QTest::addColumn<QString>("question");
    const QString plain = kDomandaEliminazione;
    QTest::newRow("nothing waits") << u""_s << plain;
    // Upper case inserts rows that are already closed; they must not be counted, so the question
    // keeps its plain form.
    QTest::newRow("sold reservation and closed lines wait for nothing") << u"PSC"_s << plain;
    QTest::newRow("one reservation")
        << u"p"_s
        << u"ATTENZIONE !!! Il Titolo ha ancora 1 prenotazione non venduta, che resteranno con un codice non più in "
           "archivio.\n"_s + plain;
    // ppscc makes two reservations, one supplier line and two customer lines. The wording follows
    // each number: "1 riga aperta" but "2 righe aperte".
    QTest::newRow("all three kinds")
        << u"ppscc"_s
        << u"ATTENZIONE !!! Il Titolo ha ancora 2 prenotazioni non vendute, 1 riga aperta di ordini a distributori e "
           "2 righe aperte di ordini clienti, che resteranno con un codice non più in archivio.\n"_s + plain;
}

void TestTitleSave::deleteNamesWhatWaits()
{
    QFETCH(QString, rows);
    QFETCH(QString, question);
    Database& db = inst_->db();
    // init() does not empty these tables, so rows left by the previous data row would be counted
    // too.
    for (const char* t : {"prenotazioni", "ordini", "movimenti"}) run(db, u"DELETE FROM "_s + QString::fromLatin1(t));
    // With these three at zero the check for movements passes, and what waits is the only thing
    // left to hold the deletion back.
    run(db, u"UPDATE articoli SET qgia = 0, qven = 0, qacq = 0 WHERE codart = :c"_s, {{u"c"_s, kCode}});
    int n = 0;
    // Inserts one row for the title, numbered by n so that no two share a bnumer. The letter's
    // case picks the flag: P or V for reservations, O or E for supplier lines, and O or F in
    // bflag2 for customer lines. The local closed is the state of the row and hides the method of
    // that name.
    const auto add = [&](QChar kind) {
        ++n;
        const bool closed = kind.isUpper();
        switch (kind.toLower().unicode()) {
        case 'p':
            insertRow(db, u"prenotazioni"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, n}, {u"bns"_s, 1},
                                              {u"articoli"_s, kCode}, {u"bflag1"_s, closed ? u"V"_s : u"P"_s}});
            break;
        case 's':
            insertRow(db, u"ordini"_s, {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, n}, {u"bns"_s, 1},
                                        {u"articoli"_s, kCode}, {u"bflag1"_s, closed ? u"E"_s : u"O"_s}});
            break;
        default:
            insertRow(db, u"movimenti"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, n}, {u"bns"_s, 1},
                                           {u"articoli"_s, kCode}, {u"bflag2"_s, closed ? u"F"_s : u"O"_s}});
        }
    };
    for (QChar k : rows) add(k);
    QCOMPARE(domandaEliminazione(righeAperte(db, TitleCode::of(kCode))), question);
    Art03b* w = open(kCode);
    w->elimina();   // No, the default
    QCOMPARE(msgs_.lastPrompt(), question);
    // Message boxes count buttons from the left, so the second one, No, is the default.
    QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));
    QVERIFY(field(u"codart"_s).isValid());
    // Told of nothing while something waits: nothing deleted, asked again.
    if (question != kDomandaEliminazione) {
        // Empty counts stand for a user who was told that nothing waits. They differ from what the
        // database holds, so the answer is to ask again.
        QCOMPARE(eliminaTitolo(db, TitleCode::of(kCode), {}), EsitoEliminazione::DaConfermare);
        QVERIFY(field(u"codart"_s).isValid());
    }
    // A reservation added after the question was asked: nothing deleted, asked again.
    const RigheAperte told = righeAperte(db, TitleCode::of(kCode));
    // Runs for each data row, so from here on something waits even where the table started with
    // nothing. The check for the warning text below depends on it.
    add(u'p');
    QCOMPARE(eliminaTitolo(db, TitleCode::of(kCode), told), EsitoEliminazione::DaConfermare);
    QVERIFY(field(u"codart"_s).isValid());
    // Yes to the question naming what waits now: deleted.
    msgs_.shown.clear();
    msgs_.answers = {Msg::AnswerYes};
    w->elimina();
    // Counted after the deletion, yet the text still matches, because the waiting rows stay in
    // their tables when the title goes.
    QCOMPARE(msgs_.shown.first().prompt, domandaEliminazione(righeAperte(db, TitleCode::of(kCode))));
    QVERIFY(msgs_.shown.first().prompt.startsWith(u"ATTENZIONE !!! Il Titolo ha ancora"_s));
    QCOMPARE(msgs_.lastPrompt(), u"Il Testo è stato eliminato ..."_s);
    QVERIFY(!field(u"codart"_s).isValid());
}

void TestTitleSave::reorderChoiceGetsTheQuantity()
{
    // A row for the same title in scelta, with quantity 1, gives the save something to bring up to
    // date besides the title.
    insertRow(inst_->db(), u"scelta"_s, {{u"codart"_s, kCode}, {u"qtario"_s, 1}});
    QObject receiver;
    Choice got;
    OpenRequest r;
    r.values = {{u"da_art06a"_s, u"S"_s}, {u"riga_griglia_sel"_s, 4}};
    r.handBack = HandBack(&receiver, [&got](const Choice& c) { got = c; });
    Art03b* w = open(kCode, r);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->qtariow->setFocus();
    w->qtariow->setText(u"5"_s);
    QTest::keyClick(w->qtariow, Qt::Key_Return);   // Enter in the reorder box saves
    QVERIFY(closed());
    QCOMPARE(field(u"qtario"_s).toInt(), 5);
    QCOMPARE(field(u"aster"_s).toString().trimmed(), QString());
    // The new quantity must reach three places: the title, its row in scelta and the choice handed
    // back.
    QCOMPARE(value(u"SELECT qtario FROM scelta WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 5);
    QCOMPARE(got.value(u"qtario"_s).toInt(), 5);
    // The grid row passed in the request comes back unchanged, so the opener can tell which of its
    // rows to refresh.
    QCOMPARE(got.value(u"riga_griglia_sel"_s).toInt(), 4);
    QVERIFY(!got.value(u"eliminato"_s).toBool());
}

void TestTitleSave::enterKeysWorkTheFigures()
{
    // Turns on price rounding for the public price worked out below.
    session_->settings.flag_arrot_prezzi = 1;
    Art03b* w = open(kCode);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->przcow->setFocus();
    w->przcow->setText(u"12"_s);
    w->scontow->setText(u"5"_s);
    QTest::keyClick(w->przcow, Qt::Key_Return);
    // 12 less 5 % is 11,40, which rounding brings to 11,50.
    QCOMPARE(w->przpuw->text(), u"11,50"_s);
    QCOMPARE(QApplication::focusWidget(), w->scontow);

    // A box on a hidden tab page cannot take the focus, so its page is brought forward first.
    w->SSTab1->setCurrentIndex(2);
    w->sco1w->setFocus();
    w->sco1w->setText(u"30"_s);
    QTest::keyClick(w->sco1w, Qt::Key_Return);
    QCOMPARE(w->cosbaw->text(), u"12,00"_s);
    // The base cost is the cover price 12,00, and 30 % off leaves 8,40.
    QCOMPARE(w->cosfiw->text(), u"8,40"_s);
    QCOMPARE(QApplication::focusWidget(), w->sco2w);
    w->smw->setFocus();
    w->smw->setText(u"6+1"_s);
    QTest::keyClick(w->smw, Qt::Key_Return);
    // 6+1 means seven copies for the price of six: 8,40 x 6 / 7 = 7,20.
    QCOMPARE(w->cosfiw->text(), u"7,20"_s);
    QCOMPARE(QApplication::focusWidget(), w->addizw);
    // A stored title keeps its average cost.
    QCOMPARE(w->cosmpw->text(), u"14,20"_s);
    // The session lasts for the whole run, so the setting is put back for the tests that follow.
    session_->settings.flag_arrot_prezzi = 0;
}

void TestTitleSave::vatChoiceIsSaved()
{
    Art03b* w = open(kCode);
    // Looks the rate up by its code, kept as item data, and not by the text shown. findData()
    // gives -1 when there is no such item, hence the check before the index is used.
    const int i = w->DBCombo4->findData(u"22"_s);
    QVERIFY(i >= 0);
    w->DBCombo4->setCurrentIndex(i);
    emit w->DBCombo4->activated(i);
    QCOMPARE(w->cod_iva(), u"22"_s);
    QCOMPARE(w->perc_iva(), 22);
    // The choice works nothing out again.
    QCOMPARE(w->przpuw->text(), u"21,38"_s);
    w->aggart();
    QVERIFY(closed());
    QCOMPARE(field(u"ivart"_s).toString(), u"22"_s);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and must be known first.
QTEST_MAIN(TestTitleSave)
#include "tst_titlesave.moc"
