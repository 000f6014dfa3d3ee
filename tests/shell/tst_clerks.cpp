// The sales clerks' windows (codes, checks, rights, password change with
// hashed passwords, deletion, the operator's rights) and the password prompt.

#include "app/schema.h"
#include "core/clock.h"
#include "db/query.h"
#include "scriptedmessages.h"
#include "shell/clerks.h"
#include "shell/com01.h"
#include "shell/com03.h"
#include "shell/mainmenu.h"
#include "shell/passwords.h"
#include "session/session.h"
#include "shell/windows.h"
#include "testinstallation.h"
#include "ui/registry.h"

#include <QTest>

namespace {

// Expected from two windows: the clerks' list, for a wrong old password, and the password prompt.
// Tests compare the sentence whole, so every blank and dot counts.
const QString kWrong = QStringLiteral("ATTENZIONE ! ! ! .La Password inserita non è corretta !!!");
// Shown when the operator lacks the "utenti" right: saving, deleting and adding a clerk are each
// expected to end in this same sentence.
const QString kNotAllowed = QStringLiteral("ATTENZIONE !!!. Funzione non abilitata");

// An empty window registered under the names the prompt opens, so that a test can see which
// destination was reached without needing the real windows and their data.
class Dummy : public FormWindow {
public:
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
};

// Only the rights named are put in the map. One left out is stored as "No": a clerk added with an
// empty map reads back "No" in vendite.
QHash<QString, bool> granted(const QStringList& fields)
{
    QHash<QString, bool> out;
    for (const QString& f : fields) out.insert(f, true);
    return out;
}

} // namespace

// QTest runs init and cleanup around each test function, and around each row of its data, so no
// test sees the clerks or messages of another. Only the schema and the operator's hash are shared,
// both made once.
class TestClerks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newClerkCodes_data();
    void newClerkCodes();
    void newClerkChecks_data();
    void newClerkChecks();
    void choosingShowsRights();
    void saveKeepsOrChangesPassword();
    void saveChecks();
    void deletion();
    void rightsRequired();
    void passwordPrompt_data();
    void passwordPrompt();
    void menuGoesThroughThePrompt();

private:
    Com01* gestione();
    Com01a* inserimento();
    void choose(Com01* w, const QString& name);
    QVariant value(int code, const QString& column);

    QString operatorHash_;   // hashing is slow on purpose: once
    // Members are destroyed in reverse order, so the schema, messages and clock declared here
    // outlive the session and the registry that were given references to them.
    std::unique_ptr<Schema> schema_;
    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<ScriptedMessages> msgs_;
    std::unique_ptr<FixedClock> clock_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<WindowRegistry> registry_;
};

void TestClerks::initTestCase()
{
    schema_ = std::make_unique<Schema>(App::companySchema());
    // The password has exactly ten letters and digits, the length up to which the prompt compares;
    // the rows of passwordPrompt_data go one below and several above it.
    operatorHash_ = Shell::hashPassword(u"Segreto123");
}

void TestClerks::init()
{
    inst_ = std::make_unique<TestInstallation>(*schema_);
    // QSKIP returns from init at once, leaving registry_ and session_ null; cleanup therefore
    // tests registry_ before using it.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    msgs_ = std::make_unique<ScriptedMessages>();
    clock_ = std::make_unique<FixedClock>(QDate(2026, 3, 10));
    session_ = std::make_unique<Session>(inst_->paths(), *msgs_, *clock_, *schema_);
    // The session works on its own handle of the company database, while the tests prepare and
    // check rows through inst_->db().
    session_->setDati(inst_->openAnother());
    session_->cod_utente = 1;
    session_->password_operatore = operatorHash_;
    // With "utenti" at "S" the saves and deletions of most tests go through; rightsRequired
    // replaces this map to see them refused.
    session_->diritti = {{QStringLiteral("utenti"), QStringLiteral("S")}};
    registry_ = std::make_unique<WindowRegistry>(*session_, *msgs_);
    registerShellWindows(*registry_);
    // The lambda runs only when a window is opened, after this loop has ended. It copies the
    // pointer, which stays valid because it points to a string literal.
    for (const char* name : {"ali03", "sta03"})
        registry_->add(QString::fromLatin1(name),
                       [name](Session& s, WindowRegistry& r) { return new Dummy(s, r, QString::fromLatin1(name)); });
}

void TestClerks::cleanup()
{
    if (registry_) registry_->closeAll();
    // Closed windows may be waiting for deferred deletion, and no event loop runs here to carry it
    // out. They must be destroyed while the session and registry they refer to still exist, hence
    // before the resets below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Taken down from the user to the used: registry, then session, then the installation with its
    // database. The messages and clock stay until the next init replaces them, when nothing refers
    // to them any more.
    registry_.reset();
    session_.reset();
    inst_.reset();
}

Com01* TestClerks::gestione()
{
    // Deletions left over from windows closed earlier in the test are carried out first, so that
    // open does not run beside a window already on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return qobject_cast<Com01*>(registry_->open(QStringLiteral("com01")));
}

Com01a* TestClerks::inserimento()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return qobject_cast<Com01a*>(registry_->open(QStringLiteral("com01a")));
}

// Does what a user does when picking an entry from the list. A name that is not there fails the
// test, but QVERIFY2 returns only from this helper: the calling test goes on to its next line.
void TestClerks::choose(Com01* w, const QString& name)
{
    const int i = w->DBCombo1->findText(name);
    QVERIFY2(i >= 0, qPrintable(name));
    w->DBCombo1->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. The
    // windows act on that choice, so it is emitted by hand.
    emit w->DBCombo1->activated(i);
}

// A column name cannot be a bound parameter, so it is put into the text; the code is bound. With
// no such clerk the result is an invalid QVariant, which is how deletion tells a missing row from
// an existing one.
QVariant TestClerks::value(int code, const QString& column)
{
    return scalar(inst_->db(), QStringLiteral("SELECT %1 FROM commessi WHERE codcommesso = :c").arg(column),
                  {{QStringLiteral("c"), code}});
}

// The next code is one above the highest in use, and gaps are not filled: 1, 2 and 7 give 8, not
// 3. An empty table gives 1.
void TestClerks::newClerkCodes_data()
{
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("expected");
    QTest::newRow("first clerk") << QList<int>{} << 1;
    QTest::newRow("after 1, 2 and 7") << QList<int>{1, 2, 7} << 8;
}

void TestClerks::newClerkCodes()
{
    QFETCH(QList<int>, existing);
    QFETCH(int, expected);
    for (int code : existing)
        insertRow(inst_->db(), QStringLiteral("commessi"),
                  {{QStringLiteral("codcommesso"), code}, {QStringLiteral("dsccommesso"), QStringLiteral("C%1").arg(code)}});
    // The code is asked for before the window opens; further down the row saved by the window is
    // read under the same number, so the two must agree. The cast gives QCOMPARE the same type on
    // both sides.
    QCOMPARE(int(Shell::nextClerkCode(inst_->db())), expected);
    // "Nuovo" of the list leads to the entry window.
    Com01* list = gestione();
    list->Command1->click();
    // find only looks up a window already open, so a null here means that the click did not open
    // it.
    Com01a* w = qobject_cast<Com01a*>(registry_->find(QStringLiteral("com01a")));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Inserimento  Operatori"));
    QTest::keyClicks(w->descaw, QStringLiteral("ROSSI"));
    // Fourteen characters are typed and the box keeps the first ten, "Cassa-2026". That shorter
    // text is what gets hashed, as the check with verifyPassword below shows.
    QTest::keyClicks(w->passw, QStringLiteral("Cassa-2026-xyz"));   // at most ten characters
    QCOMPARE(w->passw->text(), QStringLiteral("Cassa-2026"));
    w->rights.boxes[0]->setChecked(true);    // "Vendite"
    w->rights.boxes[12]->setChecked(true);   // "Contabilità Gen."
    w->Command4->click();
    QVERIFY(msgs_->shown.isEmpty());
    QCOMPARE(value(expected, QStringLiteral("dsccommesso")).toString(), QStringLiteral("ROSSI"));
    const QString stored = value(expected, QStringLiteral("password")).toString();
    // An Argon2 hash carries a random salt, so its text cannot be foretold. The test looks at the
    // prefix and leaves the comparison to verifyPassword.
    QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
    QCOMPARE(Shell::verifyPassword(u"Cassa-2026", stored), Shell::PasswordMatch::Yes);
    QCOMPARE(value(expected, QStringLiteral("vendite")).toString(), QStringLiteral("Si"));
    QCOMPARE(value(expected, QStringLiteral("coge")).toString(), QStringLiteral("Si"));
    // Boxes left unticked are written as "No" rather than left out of the row.
    QCOMPARE(value(expected, QStringLiteral("tutto")).toString(), QStringLiteral("No"));
    // The entry window closes and the list comes back with the new clerk.
    QVERIFY(!w->isVisible());
    // Looked up with find and not with gestione, which would open the list itself and so hide that
    // the entry window had not brought it back.
    Com01* back = qobject_cast<Com01*>(registry_->find(QStringLiteral("com01")));
    QVERIFY(back);
    QVERIFY(back->DBCombo1->findText(QStringLiteral("ROSSI")) >= 0);
}

// Each row has one thing wrong, so the message and the yellow box can only come from that. The
// last column is the object name of the box, by which the test finds it. A name made of blanks
// counts as missing.
void TestClerks::newClerkChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("yellow");
    QTest::newRow("no name") << "" << "x" << "ATTENZIONE ! ! ! .Il campo Operatore deve essere inserito !!!" << "descaw";
    QTest::newRow("blank name") << "  " << "x" << "ATTENZIONE ! ! ! .Il campo Operatore deve essere inserito !!!"
                                << "descaw";
    QTest::newRow("no password") << "ROSSI" << "" << "ATTENZIONE ! ! ! .Inserire la Password !!!" << "passw";
}

void TestClerks::newClerkChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, yellow);
    Com01a* w = inserimento();
    w->descaw->setText(name);
    w->passw->setText(password);
    w->Command4->click();
    QCOMPARE(msgs_->lastPrompt(), message);
    QCOMPARE(msgs_->shown.last().style, 16);
    QCOMPARE(w->findChild<QLineEdit*>(yellow)->palette().color(QPalette::Base), QColor(Qt::yellow));
    // The checks come before the insert: a refused entry leaves the table empty.
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT COUNT(*) FROM commessi")).toInt(), 0);
    // The entry window stays for the correction, the list beside it.
    QVERIFY(w->isVisible());
    // The test opened the entry window directly and never the list, so the list found here was
    // opened by the program.
    QVERIFY(registry_->find(QStringLiteral("com01")));
}

// Two clerks with no right in common are chosen one after the other. The second choice has to
// clear the ticks of the first as well as set its own.
void TestClerks::choosingShowsRights()
{
    Shell::addClerk(inst_->db(), QStringLiteral("ANNA"), QStringLiteral("a"), granted({"vendite", "clienti"}));
    Shell::addClerk(inst_->db(), QStringLiteral("BRUNO"), QStringLiteral("b"), granted({"inventari"}));
    Com01* w = gestione();
    QCOMPARE(w->windowTitle(), QStringLiteral("Gestione Operatori"));
    // isVisibleTo asks whether the box would show if the window did, so the answer does not depend
    // on the window being on the screen.
    QVERIFY(!w->passw->isVisibleTo(w));
    QVERIFY(!w->npassw->isVisibleTo(w));
    choose(w, QStringLiteral("ANNA"));
    QVERIFY(w->rights.boxes[0]->isChecked());
    QVERIFY(w->rights.boxes[4]->isChecked());
    choose(w, QStringLiteral("BRUNO"));
    QList<bool> ticked;
    for (QCheckBox* c : std::as_const(w->rights.boxes)) ticked.append(c->isChecked());
    // The whole list is compared, so a tick left over from ANNA, or a number of boxes other than
    // thirteen, fails the test.
    QList<bool> expected(13, false);
    expected[11] = true;   // "Inventari"
    QCOMPARE(ticked, expected);
    QCOMPARE(w->rights.boxes[11]->text(), QStringLiteral("Inventari"));
    // The session keeps the name of the clerk chosen last as text of fixed width 30, so the
    // expected name is brought to that width too.
    QCOMPARE(session_->nome_operatore_com.str(), fixedText(u"BRUNO", 30));
}

void TestClerks::saveKeepsOrChangesPassword()
{
    const qint16 code =
        Shell::addClerk(inst_->db(), QStringLiteral("ANNA"), QStringLiteral("Vecchia-01"), granted({"vendite"}));
    Shell::addClerk(inst_->db(), QStringLiteral("BRUNO"), QStringLiteral("b"), {});
    // Hashing the same password again would give another text because of the salt. Finding this
    // exact text after the save proves that the password was not touched.
    const QString before = value(code, QStringLiteral("password")).toString();
    // A save without the old password keeps it and writes name and rights.
    Com01* w = gestione();
    choose(w, QStringLiteral("ANNA"));
    // This changes the text but not the clerk chosen. The save must go by the clerk's code for
    // this to be a rename, not a search for an unknown name.
    w->DBCombo1->setEditText(QStringLiteral("ANNA MARIA"));
    w->rights.boxes[0]->setChecked(false);
    w->rights.boxes[7]->setChecked(true);
    w->Command4->click();
    QVERIFY(msgs_->shown.isEmpty());
    QCOMPARE(value(code, QStringLiteral("dsccommesso")).toString(), QStringLiteral("ANNA MARIA"));
    QCOMPARE(value(code, QStringLiteral("password")).toString(), before);
    QCOMPARE(value(code, QStringLiteral("vendite")).toString(), QStringLiteral("No"));
    QCOMPARE(value(code, QStringLiteral("tutto")).toString(), QStringLiteral("Si"));
    // The other clerk keeps his name: the update is limited to the code chosen.
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT dsccommesso FROM commessi WHERE codcommesso <> :c"),
                    {{QStringLiteral("c"), code}})
                 .toString(),
             QStringLiteral("BRUNO"));
    // The window starts again from its load state.
    QVERIFY(w->DBCombo1->currentText().isEmpty());

    // A wrong old password keeps the new-password box hidden.
    choose(w, QStringLiteral("ANNA MARIA"));
    w->Command2->click();
    QVERIFY(w->passw->isVisibleTo(w));
    // Ten characters that differ from the stored password only in the last one, so a comparison
    // that stopped short would wrongly accept them.
    QTest::keyClicks(w->passw, QStringLiteral("Vecchia-02"));
    QTest::keyClick(w->passw, Qt::Key_Return);
    QCOMPARE(msgs_->lastPrompt(), kWrong);
    QVERIFY(!w->npassw->isVisibleTo(w));
    // Only the first ten characters of the old password count.
    w->passw->setText(QStringLiteral("Vecchia-01 e altro"));
    QTest::keyClick(w->passw, Qt::Key_Return);
    // Still one message, the one for the wrong try: the right password is accepted without a word
    // and reveals the new-password box.
    QCOMPARE(msgs_->shown.size(), 1);
    QVERIFY(w->npassw->isVisibleTo(w));
    QCOMPARE(w->npassw->maxLength(), 10);
    QTest::keyClicks(w->npassw, QStringLiteral("Nuova-0303"));
    w->Command4->click();
    const QString after = value(code, QStringLiteral("password")).toString();
    QVERIFY(Shell::isPasswordHash(after));
    QCOMPARE(Shell::verifyPassword(u"Nuova-0303", after), Shell::PasswordMatch::Yes);
    QCOMPARE(Shell::verifyPassword(u"Vecchia-01", after), Shell::PasswordMatch::No);
}

void TestClerks::saveChecks()
{
    Shell::addClerk(inst_->db(), QStringLiteral("ANNA"), QStringLiteral("a"), {});
    // Put in as a plain row and not through addClerk, so that the password column holds no hash.
    // Code 9 keeps it clear of ANNA, who has code 1.
    insertRow(inst_->db(), QStringLiteral("commessi"),
              {{QStringLiteral("codcommesso"), 9}, {QStringLiteral("dsccommesso"), QStringLiteral("VUOTA")},
               {QStringLiteral("password"), QString()}});
    Com01* w = gestione();
    w->Command2->click();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE ! ! ! .Prima selezionare un operatore !!!"));
    w->Command4->click();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE ! ! ! .Il campo Commesso deve essere inserito !!!"));
    // An empty stored password takes an empty entry; a new one is then required.
    choose(w, QStringLiteral("VUOTA"));
    w->Command2->click();
    QTest::keyClick(w->passw, Qt::Key_Return);
    QCOMPARE(msgs_->shown.size(), 2);
    QVERIFY(w->npassw->isVisibleTo(w));
    // The new-password box is showing but empty. Whatever stands in the old one, the save must ask
    // for the new password and leave the stored one alone.
    w->passw->setText(QStringLiteral("x"));
    w->Command4->click();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE ! ! ! .Inserire la Nuova Password !!!"));
    QCOMPARE(value(9, QStringLiteral("password")).toString(), QString());
    // A name typed without choosing a clerk writes nothing.
    w = gestione();
    w->DBCombo1->setEditText(QStringLiteral("ANNA"));
    w->Command4->click();
    QCOMPARE(value(1, QStringLiteral("vendite")), QVariant(QStringLiteral("No")));
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT COUNT(*) FROM commessi")).toInt(), 2);
}

void TestClerks::deletion()
{
    Shell::addClerk(inst_->db(), QStringLiteral("ANNA"), QStringLiteral("a"), {});
    Shell::addClerk(inst_->db(), QStringLiteral("BRUNO"), QStringLiteral("b"), {});
    Com01* w = gestione();
    // No clerk chosen: nothing goes.
    msgs_->answers = {Msg::AnswerYes};
    w->Command3->click();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE ! ! !. Sei sicuro di voler cancellare questo Commesso..."));
    QCOMPARE(msgs_->shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));   // Enter answers No
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT COUNT(*) FROM commessi")).toInt(), 2);
    choose(w, QStringLiteral("ANNA"));
    w->Command3->click();   // answered No
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT COUNT(*) FROM commessi")).toInt(), 2);
    choose(w, QStringLiteral("ANNA"));
    msgs_->answers = {Msg::AnswerYes};
    w->Command3->click();
    QVERIFY(!value(1, QStringLiteral("dsccommesso")).isValid());
    QVERIFY(value(2, QStringLiteral("dsccommesso")).isValid());
    QCOMPARE(w->DBCombo1->findText(QStringLiteral("ANNA")), -1);
    QVERIFY(w->DBCombo1->currentText().isEmpty());
    // A clerk named by a sale stays, with the system's sentence.
    run(inst_->db(), QStringLiteral("INSERT INTO ventet (anno, numero, codutente, commesso) VALUES (2026, 1, 1, 2)"));
    choose(w, QStringLiteral("BRUNO"));
    msgs_->answers = {Msg::AnswerYes};
    w->Command3->click();
    QCOMPARE(msgs_->lastPrompt(),
             QStringLiteral("Questo operatore non può essere eliminato perchè ha dei movimenti in scadenze ..."));
    QVERIFY(value(2, QStringLiteral("dsccommesso")).isValid());
}

void TestClerks::rightsRequired()
{
    Shell::addClerk(inst_->db(), QStringLiteral("ANNA"), QStringLiteral("a"), {});
    // Another right at "S" does not make up for "utenti" at "N". The windows still open and show
    // the clerks; what is refused is each attempt to write.
    session_->diritti = {{QStringLiteral("utenti"), QStringLiteral("N")}, {QStringLiteral("vendite"), QStringLiteral("S")}};
    Com01* w = gestione();
    choose(w, QStringLiteral("ANNA"));
    w->DBCombo1->setEditText(QStringLiteral("CAMBIATO"));
    w->Command4->click();
    QCOMPARE(msgs_->lastPrompt(), kNotAllowed);
    // A Yes is ready in case the question is asked, so that the clerk can only be spared by the
    // missing right and not by the answer.
    msgs_->answers = {Msg::AnswerYes};
    w->Command3->click();
    QCOMPARE(msgs_->lastPrompt(), kNotAllowed);
    QCOMPARE(value(1, QStringLiteral("dsccommesso")).toString(), QStringLiteral("ANNA"));
    Com01a* a = inserimento();
    a->descaw->setText(QStringLiteral("NUOVO"));
    a->passw->setText(QStringLiteral("x"));
    a->Command4->click();
    QCOMPARE(msgs_->lastPrompt(), kNotAllowed);
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT COUNT(*) FROM commessi")).toInt(), 1);
}

// Destination 1 leads to ali03 and 2 to sta03; with 0 the password is accepted and nothing opens.
// "Segreto123 e poi" passes because its first ten characters match, while "segreto123" fails on
// the case of one letter and "Segreto12" on its length.
void TestClerks::passwordPrompt_data()
{
    QTest::addColumn<int>("dest");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");   // empty: none
    QTest::addColumn<bool>("accepted");
    QTest::newRow("document types") << 1 << "Segreto123" << "ali03" << true;
    QTest::newRow("publisher statistics") << 2 << "Segreto123" << "sta03" << true;
    QTest::newRow("ten characters and more") << 1 << "Segreto123 e poi" << "ali03" << true;
    QTest::newRow("no destination") << 0 << "Segreto123" << "" << true;
    QTest::newRow("wrong") << 1 << "segreto123" << "" << false;
    QTest::newRow("nine of ten") << 1 << "Segreto12" << "" << false;
}

void TestClerks::passwordPrompt()
{
    QFETCH(int, dest);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    QFETCH(bool, accepted);
    // The destination travels in the request's values, under the same key that the menu's presets
    // fill in.
    OpenRequest request;
    request.values.insert(QStringLiteral("dest_password"), dest);
    auto* w = qobject_cast<Com03*>(registry_->open(QStringLiteral("com03"), request));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Password"));
    QCOMPARE(w->passw->echoMode(), QLineEdit::Password);
    QTest::keyClicks(w->passw, typed);
    QTest::keyClick(w->passw, Qt::Key_Return);
    // Both names are checked in every row, so opening the wrong window fails as surely as opening
    // none. With an empty expected name neither may be found.
    for (const char* name : {"ali03", "sta03"})
        QCOMPARE(registry_->find(QString::fromLatin1(name)) != nullptr, opened == QLatin1String(name));
    if (accepted) {
        QVERIFY(msgs_->shown.isEmpty());
        QVERIFY(!w->isVisible());
        return;
    }
    QCOMPARE(msgs_->lastPrompt(), kWrong);
    QCOMPARE(msgs_->shown.last().style, 16);
    // The prompt stays with what was typed, for another try.
    QVERIFY(w->isVisible());
    QCOMPARE(w->passw->text(), typed);
    // Both refused rows have destination 1, so the second try with the right password must still
    // remember it and open ali03.
    w->passw->setText(QStringLiteral("Segreto123"));
    QTest::keyClick(w->passw, Qt::Key_Return);
    QVERIFY(registry_->find(QStringLiteral("ali03")));
}

void TestClerks::menuGoesThroughThePrompt()
{
    // Both menu items that need the password open the prompt with their destination.
    QHash<QString, int> destinations;
    // A lambda cannot call itself by an auto name while it is being defined, so it goes through a
    // std::function captured by reference. The recursion ends at items without children.
    std::function<void(const QList<MenuItem>&)> walk = [&](const QList<MenuItem>& items) {
        for (const MenuItem& it : items) {
            if (it.action.kind == MenuAction::Open && it.action.window == u"com03") {
                OpenRequest r;
                it.action.preset(r);
                // An item that set no destination would be recorded as 0 and fail the comparison,
                // as would an item of another name that opened the prompt.
                destinations.insert(it.name, r.values.value(QStringLiteral("dest_password")).toInt());
            }
            walk(it.children);
        }
    };
    for (const MainMenu& m : mainMenus()) walk(m.items);
    QCOMPARE(destinations, (QHash<QString, int>{{QStringLiteral("tabdoc"), 1}, {QStringLiteral("stafor"), 2}}));
}

QTEST_MAIN(TestClerks)
#include "tst_clerks.moc"
