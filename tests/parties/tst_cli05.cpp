// The customer editors cli05 and cli05b offscreen: opening on a new or a
// stored customer, the keyboard's way to the save, refusals with their
// messages and where the focus goes, the hand-back, deletion, the history tab.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "parties/cli05.h"
#include "parties/windows.h"
#include "scriptedmessages.h"
#include "session/session.h"
#include "testinstallation.h"
#include "ui/entrymanners.h"
#include "ui/registry.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// Opens the two customer editors through the window registry, types and clicks in them as a user
// would, and then checks the messages, the focus and the stored rows. The test database is made
// once and its lookup tables stay for the whole run, so a test that changes one has to put it
// back. Before each test the customers and their documents are emptied and a new session and
// registry are built; afterwards these go before the database does. A test goes through open() to
// get a window and through stored() to read back what was saved.
class TestCli05 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void newCustomerSavedFromTheKeyboard();
    void recipientCodeRefused();
    void publishingEditorChecksTheVatNumber();
    void vatNumberByTheNation();
    void reSaveKeepsWhatTheBoxesDoNotShow();
    void genericCustomer();
    void deletion();
    void unknownCode();
    void switchesAndPicks();
    void historyFollowsTheCompanySetting();

private:
    Cli05* open(const QString& name, qint32 code = 0, const HandBack& back = HandBack());
    // The column name is pasted into the statement because a name cannot be bound; the customer
    // code is bound. Values are compared as text, so a stored number is expected as "125000". A
    // row that is gone gives an empty string, which deletion() relies on.
    QString stored(const QString& column, qint32 code)
    {
        return scalar(inst_->db(), u"SELECT %1 FROM clienti WHERE codcliente = :c"_s.arg(column), {{u"c"_s, code}})
            .toString();
    }

    // The order of these fields matters: members are destroyed from the last to the first, so the
    // registry goes before the session it was built on, and the session before the clock, the
    // messages and the schema passed to it.
    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
    ScriptedMessages msgs_;
    // A fixed day makes the activation date predictable: a new customer shows 16/12/2026 and is
    // stored with that date.
    FixedClock clock_{QDate(2026, 12, 16)};
    std::unique_ptr<Session> session_;
    std::unique_ptr<WindowRegistry> registry_;
};

void TestCli05::initTestCase()
{
    EntryManners::install(*qApp);
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    // QSKIP returns from here, so nothing is seeded without a database, and a skip in
    // initTestCase() skips the test functions as well.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    Database& db = inst_->db();
    // Terms 12 are what an editor falls back on when a customer has none; 30 is there to be chosen
    // instead.
    run(db, u"INSERT INTO tabsca (tcod, tdsc) VALUES (12, 'Contanti'), (30, 'Rimessa diretta 30 gg')"_s);
    run(db, u"INSERT INTO agenti (codage, dscagente) VALUES (1, 'BIANCHI AGENTE'), (2, 'VERDI AGENTE')"_s);
    run(db, u"INSERT INTO nazioni (sigla, descrizione) VALUES ('IT', 'ITALIA'), ('FR', 'FRANCIA')"_s);
    // The two types differ in posi so that switchesAndPicks() can see the list offer the first and
    // leave out the second.
    run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, posi) VALUES ('FATIMM', 'Fattura immediata', 'V'), "
            "('DDTACQ', 'DDT di acquisto', 'A')"_s);
}

void TestCli05::init()
{
    Database& db = inst_->db();
    // Emptying clienti also restarts the numbering the tests count on: the first customer saved in
    // an empty table gets code 1, and with customer 4 present the next one gets 5.
    for (const char* table : {"sedi", "vente", "venmo", "fatte", "fatmo", "bolte", "bolmo", "clienti"})
        run(db, u"DELETE FROM "_s + QString::fromLatin1(table));
    // newCustomerSavedFromTheKeyboard() expects exactly one account row for customer 1, so a row
    // left by an earlier test would spoil its count.
    run(db, u"DELETE FROM pconti WHERE stato = 'S'"_s);
    // The message recorder lives as long as the test object, and the tests count its messages from
    // zero. Answers left unused must not reach the next test either.
    msgs_.shown.clear();
    msgs_.answers.clear();
    session_ = std::make_unique<Session>(inst_->paths(), msgs_, clock_, schema_);
    // The session gets a database of its own from openAnother(), apart from the inst_->db()
    // through which the tests insert and read back.
    session_->setDati(inst_->openAnother());
    session_->cod_utente = 1;
    session_->settings.gruppo_clienti = 12;
    session_->settings.conto_clienti = 10;
    // A new customer for whom no price list is given is stored with this one.
    session_->settings.cod_listino = u"01"_s;
    // With "V" the history tab lists the sales in three columns. historyFollowsTheCompanySetting()
    // changes it midway, and the new session made here brings it back for the next test.
    session_->settings.tipo_statistica = u"V"_s;
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    registerPartiesWindows(*registry_);
}

void TestCli05::cleanup()
{
    // Windows are closed while the registry and the session still exist. Closing may only schedule
    // their deletion, so the pending events and deferred deletes are run before the two objects
    // are released, registry first.
    if (registry_) registry_->closeAll();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
    session_.reset();
}

void TestCli05::cleanupTestCase()
{
    // cleanup() has already released the last session, so none is left using the database when the
    // installation goes.
    inst_.reset();
}

// Both editors come back as a Cli05. Code 0 leaves cod_cliente out of the request, which opens the
// editor on a new customer. Tests call this again under a name whose window is still open, and
// must go on with the pointer returned last.
Cli05* TestCli05::open(const QString& name, qint32 code, const HandBack& back)
{
    OpenRequest r;
    r.handBack = back;
    if (code != 0) r.values.insert(u"cod_cliente"_s, code);
    return qobject_cast<Cli05*>(registry_->open(name, r));
}

void TestCli05::newCustomerSavedFromTheKeyboard()
{
    QWidget opener;
    QVariantMap got;
    // The fields are copied out as they arrive, because the window closes after the save and they
    // are checked later.
    Cli05* w = open(u"cli05"_s, 0, HandBack(&opener, [&](const Choice& c) { got = c.fields(); }));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"Gestione Clienti"_s);
    QCOMPARE(w->Codicew->text(), u"0"_s);
    QCOMPARE(w->dtattiw->text(), u"16/12/2026"_s);
    QVERIFY(w->Check2->isChecked() && !w->Check1->isChecked());
    QCOMPARE(w->working().stato, u"A"_s);
    QCOMPARE(w->DBCombo2->currentText(), u"Contanti"_s);
    // The box already shows terms 12, but the working record still holds 0. The 12 is written by
    // the save, as the stored row shows further down.
    QCOMPARE(w->working().codpagamento, 0);
    QCOMPARE(w->SSTab1->tabText(w->SSTab1->currentIndex()), u"Altri Dati"_s);
    QCOMPARE(w->focusWidget(), w->desclw);

    // Enter from the name leads to the first telephone, then to the save.
    QTest::keyClicks(w->desclw, u"LIBRERIA ROSSI"_s);
    QTest::keyClick(w->desclw, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->tel1w);
    // The telephone is on another page than the one the editor opened on, so moving the focus
    // there must also turn the page.
    QCOMPARE(w->SSTab1->tabText(w->SSTab1->currentIndex()), u"Dati Generali"_s);
    QTest::keyClicks(w->tel1w, u"051 222333"_s);
    QTest::keyClick(w->tel1w, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->Command4);
    QTest::keyClick(w->Command4, Qt::Key_Return);

    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(got.value(u"codcliente"_s).toInt(), 1);
    QCOMPARE(got.value(u"dsccliente"_s).toString(), u"LIBRERIA ROSSI"_s);
    QCOMPARE(got.value(u"telefono1"_s).toString(), u"051 222333"_s);
    QVERIFY(got.value(u"da_editore"_s).toBool());
    // The window may disappear only once events have run, so this waits for it instead of looking
    // once.
    QTRY_VERIFY(!registry_->find(u"cli05"_s));
    QCOMPARE(stored(u"codpagamento"_s, 1), u"12"_s);
    QCOMPARE(stored(u"stato"_s, 1), u"A"_s);
    QCOMPARE(stored(u"codlis"_s, 1), u"01"_s);
    QCOMPARE(scalar(inst_->db(), u"SELECT dtatti FROM clienti WHERE codcliente = 1"_s).toDate(), QDate(2026, 12, 16));
    // Saving a new customer also adds its ledger account, whose sottoco is the customer code, here
    // 1.
    QCOMPARE(scalar(inst_->db(), u"SELECT COUNT(*) FROM pconti WHERE sottoco = 1 AND clifo = 'C'"_s).toInt(), 1);
}

void TestCli05::recipientCodeRefused()
{
    Cli05* w = open(u"cli05"_s);
    w->desclw->setText(u"SCUOLA MEDIA PASCOLI"_s);
    // The other page is brought to the front first, so that the checks below can tell that the
    // refusal turned back to the page of the faulty box.
    w->SSTab1->setCurrentIndex(0);
    w->codiceaew->setText(u"UFABC1"_s);
    w->Command4->click();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), u"Il codice SDI non è corretto !!!"_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QVERIFY(registry_->find(u"cli05"_s));
    QCOMPARE(w->focusWidget(), w->codiceaew);
    QCOMPARE(w->SSTab1->tabText(w->SSTab1->currentIndex()), u"Altri Dati"_s);
    // A refused save must not use up a code: the window is still on 0, no row exists, and the
    // corrected save then gets code 1.
    QCOMPARE(w->cod_cliente(), 0);
    QCOMPARE(scalar(inst_->db(), u"SELECT COUNT(*) FROM clienti"_s).toInt(), 0);

    // Seven characters pass where the six of UFABC1 did not. The message count staying at 1 shows
    // that this save raised none.
    w->codiceaew->setText(u"UFABC12"_s);
    w->Command4->click();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(stored(u"codiceae"_s, 1), u"UFABC12"_s);
}

// The standard editor checks the VAT number by the nation chosen: a French
// number is refused for an Italian customer, and kept without its letters
// once the customer is French.
void TestCli05::vatNumberByTheNation()
{
    Cli05* w = open(u"cli05"_s);
    QCOMPARE(w->pivaw->maxLength(), 28);
    w->desclw->setText(u"LIBRAIRIE DU PARC"_s);
    w->pivaw->setText(u"FR12345678901"_s);
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"Il campo Partita Iva inserito non è corretto !!!"_s);
    QCOMPARE(w->focusWidget(), w->pivaw);
    QCOMPARE(scalar(inst_->db(), u"SELECT COUNT(*) FROM clienti"_s).toInt(), 0);
    const int francia = w->DBCombo5->findText(u"FRANCIA"_s);
    QVERIFY(francia >= 0);
    w->DBCombo5->setCurrentIndex(francia);
    // setCurrentIndex() called from code does not emit activated(), which Qt sends only for a
    // choice made by the user, so the test emits it itself.
    emit w->DBCombo5->activated(francia);
    w->Command4->click();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(stored(u"piva"_s, 1), u"12345678901"_s);
    QCOMPARE(stored(u"siglanazione"_s, 1), u"FR"_s);
}

void TestCli05::publishingEditorChecksTheVatNumber()
{
    // Customer 2 owns the VAT number that the new customer tries to take further down.
    run(inst_->db(), u"INSERT INTO clienti (codcliente, dsccliente, piva, indirizzo, citta, cap, codpagamento, stato) "
                     "VALUES (1, 'CLIENTE GENERICO', NULL, '', '', '', 12, 'A'), "
                     "(2, 'EDITRICE ALFA', '12345678903', 'VIA ROMA 1', 'BOLOGNA', '40100', 30, 'A')"_s);
    Cli05* w = open(u"cli05b"_s);
    QCOMPARE(w->windowTitle(), u"Editoria-Gestione Clienti"_s);
    QCOMPARE(w->SSTab1->tabText(w->SSTab1->currentIndex()), u"Dati Generali"_s);
    QCOMPARE(w->SSTab1->tabText(2), u"Prenotazioni"_s);
    QVERIFY(!w->findChild<QLineEdit*>(u"codiceaew"_s));
    QVERIFY(!w->findChild<QComboBox*>(u"DBCombo5"_s));
    QCOMPARE(w->Check3->text(), u"Dsk dati esterni"_s);

    // The refusals come one per save and in a fixed order: the missing address first, then the
    // check digit, then the duplicate. Each step below mends only what the last message named.
    w->desclw->setText(u"LIBRERIA BETA"_s);
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"Il campo Indirizzo è obbligatorio !!!"_s);
    QCOMPARE(w->focusWidget(), w->indirw);
    w->indirw->setText(u"VIA MAZZINI 3"_s);
    w->cittaw->setText(u"MODENA"_s);
    w->capw->setText(u"41100"_s);
    // The last digit is wrong. The digits in odd places give 1+3+5+7+9 = 25; those in even places,
    // doubled and less 9 when above 9, give 4+8+3+7+0 = 22. The total is 47, so the check digit
    // must be 3, as in the number tried next.
    w->pivaw->setText(u"12345678901"_s);
    w->SSTab1->setCurrentIndex(1);
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"Il campo Partita Iva inserito non è corretto !!!"_s);
    QCOMPARE(w->focusWidget(), w->pivaw);
    QCOMPARE(w->SSTab1->currentIndex(), 0);
    w->pivaw->setText(u"12345678903"_s);
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"Il Numero Partita Iva è già stato inserito   !!!"_s);
    QCOMPARE(msgs_.shown.size(), 3);
    QVERIFY(registry_->find(u"cli05b"_s));

    // The customer who has that number saves with it unchanged.
    w = open(u"cli05b"_s, 2);
    QCOMPARE(w->pivaw->text(), u"12345678903"_s);
    QCOMPARE(w->DBCombo2->currentText(), u"Rimessa diretta 30 gg"_s);
    w->Check3->click();
    w->Command4->click();
    // Still three messages: the search for a duplicate does not count the customer's own row.
    QCOMPARE(msgs_.shown.size(), 3);
    QCOMPARE(stored(u"disk"_s, 2), u"S"_s);
    QCOMPARE(scalar(inst_->db(), u"SELECT COUNT(*) FROM clienti"_s).toInt(), 2);

    // Without terms 12 in the table a new customer must choose its terms.
    run(inst_->db(), u"UPDATE tabsca SET tcod = 13 WHERE tcod = 12"_s);
    w = open(u"cli05b"_s);
    QCOMPARE(w->DBCombo2->currentText(), QString());
    w->desclw->setText(u"GAMMA"_s);
    w->indirw->setText(u"VIA PO 1"_s);
    w->cittaw->setText(u"PARMA"_s);
    w->capw->setText(u"43100"_s);
    w->Command4->click();
    // The terms are put back before the checks, because a failing QCOMPARE leaves the function at
    // once and the table is not seeded again for the tests that follow.
    run(inst_->db(), u"UPDATE tabsca SET tcod = 12 WHERE tcod = 13"_s);
    QCOMPARE(msgs_.lastPrompt(), u"Inserire il codice Pagamento !!!"_s);
    QVERIFY(w->DBCombo2->styleSheet().contains(u"128, 255, 128"_s));
}

void TestCli05::reSaveKeepsWhatTheBoxesDoNotShow()
{
    // No bank name and no payment terms; ABI, CAB, account and the rest are there.
    run(inst_->db(),
        u"INSERT INTO clienti (codcliente, dsccliente, abi, cab, cc, sconto, dtatti, impbol, codlis, agente, codfat, "
        "desfat, stato, bofa, bolli, arro, coddocu, siglanazione, fido, codconta) VALUES (5, 'BIANCHI LAURA', '03069', "
        "'02400', '1000/12', 125000, :d, 20000, '02', 2, 5, 'BIANCHI LAURA', 'S', 'B', 'S', 'N', 'FATIMM', 'FR', "
        "15000000, 77)"_s,
        {{u"d"_s, QDate(2020, 1, 2)}});
    Cli05* w = open(u"cli05"_s, 5);
    QCOMPARE(w->Codicew->text(), u"5"_s);
    // An empty column is shown as one blank, not as an empty box.
    QCOMPARE(w->bancaw->text(), u" "_s);
    QCOMPARE(w->tel1w->text(), u" "_s);
    QCOMPARE((QStringList{w->abiww->text(), w->cabww->text(), w->ccw->text()}),
             (QStringList{u"03069"_s, u"02400"_s, u"1000/12"_s}));
    // Percentages and amounts are stored times 10000: 125000 shows as 12,5 and the credit of
    // 15000000 as 1500.
    QCOMPARE(w->sconw->text(), u"12,5"_s);
    QCOMPARE(w->dtattiw->text(), u"02/01/2020"_s);
    QCOMPARE(w->fidow->text(), u"1500"_s);
    QVERIFY(w->Check1->isChecked() && !w->Check2->isChecked());
    QVERIFY(w->Option1->isChecked());
    QVERIFY(w->Check6->isChecked() && w->Check5->isChecked());
    QCOMPARE(w->DBCombo1->currentText(), u"VERDI AGENTE"_s);
    QCOMPARE(w->DBCombo3->currentText(), u"Fattura immediata"_s);
    QCOMPARE(w->DBCombo5->currentText(), u"FRANCIA"_s);
    QCOMPARE(w->DBCombo2->currentText(), QString());

    w->Command4->click();
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QTRY_VERIFY(!registry_->find(u"cli05"_s));
    // The two lists are read in step, so a column added to one needs its value at the same place
    // in the other. Columns such as codconta guard against a save that blanks what the window was
    // not asked to change.
    const QStringList kept{u"abi"_s, u"cab"_s, u"cc"_s, u"sconto"_s, u"impbol"_s, u"codlis"_s, u"agente"_s,
                           u"codfat"_s, u"stato"_s, u"bofa"_s, u"bolli"_s, u"arro"_s, u"coddocu"_s,
                           u"siglanazione"_s, u"fido"_s, u"codconta"_s};
    const QStringList expected{u"03069"_s, u"02400"_s, u"1000/12"_s, u"125000"_s, u"20000"_s, u"02"_s, u"2"_s,
                               u"5"_s, u"S"_s, u"B"_s, u"S"_s, u"N"_s, u"FATIMM"_s, u"FR"_s, u"15000000"_s, u"77"_s};
    for (int i = 0; i < kept.size(); ++i) QCOMPARE(stored(kept[i], 5), expected[i]);
    // The stored date stays; the clock's day is meant for new customers only.
    QCOMPARE(scalar(inst_->db(), u"SELECT dtatti FROM clienti WHERE codcliente = 5"_s).toDate(), QDate(2020, 1, 2));
    QCOMPARE(stored(u"codpagamento"_s, 5), u"12"_s);   // no terms: cash
}

void TestCli05::genericCustomer()
{
    run(inst_->db(), u"INSERT INTO clienti (codcliente, dsccliente, codpagamento) VALUES (1, 'CLIENTE GENERICO', 12)"_s);
    Cli05* w = open(u"cli05"_s, 1);
    QVERIFY(!w->desclw->isEnabled());
    QCOMPARE(w->focusWidget(), w->Command4);
    // For customer 1 the button does not even ask: no message appears and the window stays open.
    w->Command3->click();
    QVERIFY(msgs_.shown.isEmpty());
    QVERIFY(registry_->find(u"cli05"_s));
    // setText() works on a disabled box too, so this gets a changed name past the lock. The save
    // must still keep the stored one.
    w->desclw->setText(u"ALTRO"_s);
    w->Command4->click();
    QCOMPARE(stored(u"dsccliente"_s, 1), u"CLIENTE GENERICO"_s);
}

void TestCli05::deletion()
{
    run(inst_->db(), u"INSERT INTO clienti (codcliente, dsccliente, codpagamento) VALUES "
                     "(2, 'CON DDT', 12), (3, 'LIBERO', 12)"_s);
    run(inst_->db(), u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, cliente) "
                     "VALUES (1, 2026, 1, 'B1', 'DDTVEN', 2)"_s);
    Cli05* w = open(u"cli05b"_s, 2);
    // Answering no ends the matter after the question, so only one message is counted. With yes,
    // the delivery note of customer 2 brings the refusal as a second step.
    msgs_.answers = {Msg::AnswerNo};
    w->Command3->click();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), u"Sei sicuro di voler cancellare questo Cliente ..."_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));
    msgs_.answers = {Msg::AnswerYes};
    w->Command3->click();
    QCOMPARE(msgs_.lastPrompt(), u"Questo Cliente non può essere eliminato  ..."_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QVERIFY(registry_->find(u"cli05b"_s));

    w = open(u"cli05b"_s);   // a new customer never saved
    msgs_.answers = {Msg::AnswerYes};
    w->Command3->click();
    QCOMPARE(msgs_.lastPrompt(), u"Questo Cliente non può essere eliminato  ..."_s);

    // Customer 3 has no documents, so the row goes and the window closes. Customer 2 must still be
    // there afterwards.
    w = open(u"cli05b"_s, 3);
    msgs_.answers = {Msg::AnswerYes};
    w->Command3->click();
    QTRY_VERIFY(!registry_->find(u"cli05b"_s));
    QVERIFY(stored(u"dsccliente"_s, 3).isEmpty());
    QCOMPARE(stored(u"dsccliente"_s, 2), u"CON DDT"_s);
}

void TestCli05::unknownCode()
{
    Cli05* w = open(u"cli05"_s, 77);
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!. Codice Cliente non trovato !!!"_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    QVERIFY(w->desclw->text().isEmpty());
    // The window keeps the code it was asked for, although no row was found and the boxes are
    // empty.
    QCOMPARE(w->cod_cliente(), 77);
}

void TestCli05::switchesAndPicks()
{
    run(inst_->db(), u"INSERT INTO clienti (codcliente, dsccliente) VALUES "
                     "(4, 'CENTRO ACQUISTI BIBLIOTECHE SCOLASTICHE')"_s);
    Cli05* w = open(u"cli05"_s);
    w->Check1->click();
    QCOMPARE(w->working().stato, u"S"_s);
    QVERIFY(!w->Check2->isChecked());
    w->Check2->click();
    QVERIFY(w->Check2->isChecked() && !w->Check1->isChecked());
    w->Check2->click();   // clicking the ticked box clears it; the state stays
    QVERIFY(!w->Check2->isChecked() && !w->Check1->isChecked());
    QCOMPARE(w->working().stato, u"A"_s);
    w->Check3->click();
    // This box works the other way round from Check3: ticking it stores "N" in arro, while ticking
    // Check3 stores "S" in disk.
    w->Check5->click();
    QCOMPARE(w->working().disk, u"S"_s);
    QCOMPARE(w->working().arro, u"N"_s);

    // Choosing by text keeps the tests free of list positions. A QVERIFY in here returns from the
    // lambda only: the failure is recorded, but the calling test goes on.
    const auto pick = [](QComboBox* combo, const QString& text) {
        const int i = combo->findText(text);
        QVERIFY(i >= 0);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    };
    pick(w->DBCombo4, u"CENTRO ACQUISTI BIBLIOTECHE SCOLASTICHE"_s);
    QCOMPARE(w->working().codfat, 4);
    // The name is kept padded with blanks to 45 characters; this one has 39, so six are added.
    QCOMPARE(w->working().desfat, u"CENTRO ACQUISTI BIBLIOTECHE SCOLASTICHE"_s.leftJustified(45));
    pick(w->DBCombo3, u"Fattura immediata"_s);
    QCOMPARE(w->DBCombo3->count(), 1);   // only the types offered for billing
    pick(w->DBCombo5, u"ITALIA"_s);
    pick(w->DBCombo1, u"BIANCHI AGENTE"_s);
    pick(w->DBCombo6, u"Rimessa diretta 30 gg"_s);
    w->desclw->setText(u"NUOVO"_s);
    w->Command4->click();
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE((QStringList{stored(u"codfat"_s, 5), stored(u"coddocu"_s, 5), stored(u"siglanazione"_s, 5),
                          stored(u"agente"_s, 5), stored(u"codpagamento2"_s, 5), stored(u"disk"_s, 5),
                          stored(u"arro"_s, 5), stored(u"stato"_s, 5)}),
             (QStringList{u"4"_s, u"FATIMM"_s, u"IT"_s, u"1"_s, u"30"_s, u"S"_s, u"N"_s, u"A"_s}));
}

void TestCli05::historyFollowsTheCompanySetting()
{
    Database& db = inst_->db();
    // One sale, one invoice and one delivery note for the same customer, so that each list has a
    // single row to find and its source can be told from the contents.
    run(db, u"INSERT INTO clienti (codcliente, dsccliente, codpagamento) VALUES (5, 'ROSSI', 12)"_s);
    run(db, u"INSERT INTO vente (codutente, anno, numero, cliente) VALUES (1, 2026, 5, 5)"_s);
    run(db, u"INSERT INTO venmo (codute, bannoc, bnumer, bns, bdator, quantita, przsco) VALUES "
            "(1, 2026, 5, 1, :d, 2, 95000)"_s,
        {{u"d"_s, QDate(2026, 1, 10)}});
    run(db, u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, cliente) VALUES (1, 2026, 3, 'F1', 'FATIMM', 5)"_s);
    run(db, u"INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, quantita, prezzo) VALUES "
            "(1, 2026, 3, 'F1', 1, 1, 10000)"_s);
    run(db, u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, cliente) VALUES (1, 2026, 4, 'B1', 'DDTVEN', 5)"_s);
    run(db, u"INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, quantita, bflag2) VALUES "
            "(1, 2026, 4, 'B1', 1, 6, 'B')"_s);

    Cli05* w = open(u"cli05"_s, 5);
    QCOMPARE(w->vendite->columnCount(), 0);   // filled only when a tab is chosen
    w->SSTab1->setCurrentIndex(2);
    QCOMPARE(w->vendite->columnCount(), 3);
    QCOMPARE(w->vendite->horizontalHeaderItem(1)->text(), u"Quantità"_s);
    QCOMPARE(w->vendite->rowCount(), 1);
    // The price is that of one piece: 95000 / 10000 = 9,50, not multiplied by the quantity of 2.
    QCOMPARE(w->vendite->item(0, 2)->text(), u"9,50"_s);
    QCOMPARE(w->contod->rowCount(), 1);

    // The setting changes while the window is open. The next change of tab must fill the grid anew
    // by it, now with seven columns and the invoice's type in the third.
    session_->settings.tipo_statistica = u"F"_s;
    w->SSTab1->setCurrentIndex(0);
    QCOMPARE(w->vendite->columnCount(), 7);
    QCOMPARE(w->vendite->item(0, 2)->text(), u"FATIMM"_s);
}

QTEST_MAIN(TestCli05)
#include "tst_cli05.moc"
