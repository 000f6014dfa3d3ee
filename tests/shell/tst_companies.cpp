// The companies list and the company editor: codes of new companies, the
// searches, the editor's checks and what "Conferma" stores, the protected
// mail passwords, the printers, deletion and the operator's rights.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "scriptedmessages.h"
#include "shell/companies.h"
#include "shell/installation.h"
#include "session/secrets.h"
#include "session/session.h"
#include "shell/ute07.h"
#include "shell/ute08.h"
#include "shell/windows.h"
#include "testinstallation.h"
#include "ui/registry.h"

#include <QTest>

namespace {

// The tests compare whole prompts, so this text must match the program's refusal character for
// character. rightsRequired expects it both from the list's buttons and from the editor's
// "Conferma".
const QString kNotAllowed = QStringLiteral("ATTENZIONE !!!. Funzione non abilitata");

// Stands in for the windows that the list and the editor open or reload but that are not under
// test. The registry opens it like the real windows, and a test then reads what it was given:
// accountRows takes the request from it, uscitaReloadsMain the number of reloads.
class Dummy : public FormWindow {
public:
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    // Keeps just the latest request. Its handBack is what lets a test answer in the place of the
    // window that was asked for.
    void prepare(const OpenRequest& r) override { last = r; }
    void reload() override { ++reloads; }
    OpenRequest last;
    int reloads = 0;
};

} // namespace

// Qt Test calls the private slots itself: initTestCase once, then init and cleanup around each
// test, and once per row where a _data slot supplies rows. A typical test writes rows with
// addCompany(), opens a window with list() or editor(), presses its buttons, and then reads the
// messages in msgs_, the state in session_ and the stored columns through column(). The company
// being worked on travels from window to window in session_->cod_utente, so tests set or check it
// often.
class TestCompanies : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nuovoTakesNextCode_data();
    void nuovoTakesNextCode();
    void newCompanyTakesItsCodeWhenSaved();
    void searches_data();
    void searches();
    void chooseAndOpen();
    void confermaChecks_data();
    void confermaChecks();
    void confermaStoresEveryBox();
    void olderRowLoaded();
    void transmitterOfTheElectronicInvoices();
    void orderDeskMailbox();
    void printCentreAddresses();
    void maintenanceSettings();
    void postalAccount();
    void bankAccountAndTelephoneLine();
    void mailPasswordsProtected();
    void passwordsWithoutTheKey();
    void accountRows();
    void uscitaReloadsMain();
    void confirmedSettingsTakeEffectAtOnce();
    void deletion();
    void rightsRequired();

private:
    Ute08* list();
    Ute07* editor(int company);
    void addCompany(int code, const QString& name, const QVariantMap& more = {});
    QVariant column(int company, const QString& column);

    // Built once and used by each test, while the members below it are made anew in init. Members
    // are destroyed in reverse order of declaration, so the registry and the session go before the
    // objects they were built from; keep this order when adding one.
    std::unique_ptr<Schema> schema_;
    std::unique_ptr<TestInstallation> inst_;
    // Records the prompts in shown and takes the scripted replies from answers, so no real message
    // box stops a test. Tests clear shown when the next check must see new prompts alone.
    std::unique_ptr<ScriptedMessages> msgs_;
    std::unique_ptr<FixedClock> clock_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<WindowRegistry> registry_;
};

void TestCompanies::initTestCase()
{
    schema_ = std::make_unique<Schema>(App::companySchema());
}

void TestCompanies::init()
{
    // A new installation for each test and each data row, so the company codes of one test cannot
    // disturb the next.
    inst_ = std::make_unique<TestInstallation>(*schema_);
    // QSKIP returns from init at once, so nothing below this line has been built when the
    // installation gives a reason to skip.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    const Paths paths = inst_->paths();
    Shell::Installation::init(paths);
    App::seedCodeTables(inst_->db());
    msgs_ = std::make_unique<ScriptedMessages>();
    // "Today" is fixed at 10 March 2026. The tests that leave the expiry date empty expect exactly
    // this day, as a date in the column and as 10/03/2026 in the box.
    clock_ = std::make_unique<FixedClock>(QDate(2026, 3, 10));
    session_ = std::make_unique<Session>(paths, *msgs_, *clock_, *schema_);
    Session& s = *session_;
    s.percorso_dati = inst_->address();
    // The session works on a database opened for it alone, while column() reads through
    // inst_->db(). A value found by a test has therefore really been stored and is not just held
    // by a window.
    s.setDati(inst_->openAnother());
    // The one right most tests run with. rightsRequired replaces it with a refused right, with
    // none, and with "tutto".
    s.diritti = {{QStringLiteral("utenti"), QStringLiteral("S")}};
    registry_ = std::make_unique<WindowRegistry>(s, *msgs_);
    registerShellWindows(*registry_);
    for (const char* name : {"main", "pco07a", "sed02"})
        registry_->add(QString::fromLatin1(name), [name](Session& s, WindowRegistry& r) {
            // The lambda runs later, when the window is opened, and has copied just the pointer.
            // That holds because the names in the loop are string literals, which live as long as
            // the program.
            return new Dummy(s, r, QString::fromLatin1(name));
        });
}

void TestCompanies::cleanup()
{
    // When init ended early there is no registry to close, hence the check for null.
    if (registry_) registry_->closeAll();
    // Closing a window may only post its deletion, and no event loop runs between tests to carry
    // it out. The windows were built with references to the session and the registry, so they must
    // be gone before the two resets that follow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The order matters: the registry was built from the session, and the session works on a
    // database of the installation. msgs_ and clock_ can wait, as the next init replaces them when
    // no session is left.
    registry_.reset();
    session_.reset();
    inst_.reset();
}

// Writes a row straight into the table, past the editor and its checks. This is how tests make
// rows the editor would not store itself, such as a clear password or a company without a year.
void TestCompanies::addCompany(int code, const QString& name, const QVariantMap& more)
{
    QVariantMap row = more;
    // Inserted after the copy of more, so the code and name arguments win over entries of the same
    // name in it.
    row.insert(QStringLiteral("codutente"), code);
    row.insert(QStringLiteral("dscutente"), name);
    insertRow(inst_->db(), QStringLiteral("utenti"), row);
}

// Reads one column of one company. The tests rely on three different results: an invalid value
// when the company has no row, a null one for a NULL column, and an empty string for stored empty
// text.
QVariant TestCompanies::column(int company, const QString& name)
{
    // A column name cannot be a bound parameter, so it goes into the statement through quoted(),
    // which also has to cope with names such as "attività". The company code is bound.
    return scalar(inst_->db(), QStringLiteral("SELECT %1 FROM utenti WHERE codutente = :c").arg(quoted(name)),
                  {{QStringLiteral("c"), company}});
}

// Windows closed by a test are deleted now, as the event loop would do
// before the user could open them again.
static void flushClosed()
{
    // Limited to deletions, so other posted events stay in the queue. A pointer to a window closed
    // earlier must not be used after this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the list without touching session_->cod_utente, so a test that needs a company already
// chosen sets it first. The result is null if the registry did not give an Ute08.
Ute08* TestCompanies::list()
{
    flushClosed();
    return qobject_cast<Ute08*>(registry_->open(QStringLiteral("ute08")));
}

// Opens the editor on the given company, which it learns from the session and not from an
// argument. Because closed windows are deleted first, a pointer from an earlier editor() call may
// be dead afterwards; tests that go on take the new one.
Ute07* TestCompanies::editor(int company)
{
    flushClosed();
    // Must come before the window is opened, since the editor loads the session's company. The
    // session's field is 16 bits wide, hence the conversion.
    session_->cod_utente = qint16(company);
    return qobject_cast<Ute07*>(registry_->open(QStringLiteral("ute07")));
}

void TestCompanies::nuovoTakesNextCode_data()
{
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty table") << QList<int>{} << 1;
    // One past the highest code, not the first gap: 5 + 1 = 6, although 3 and 4 are free.
    QTest::newRow("1, 2 and 5") << QList<int>{1, 2, 5} << 6;
}

void TestCompanies::nuovoTakesNextCode()
{
    QFETCH(QList<int>, existing);
    QFETCH(int, expected);
    for (int code : existing) addCompany(code, QStringLiteral("SOCIETA %1").arg(code));
    // Opened after the companies are added, so the list starts from a filled table.
    Ute08* w = list();
    w->command2->click();
    // The code is in the session as soon as "Nuovo" is pressed, before any row has been stored.
    QCOMPARE(int(session_->cod_utente), expected);
    auto* e = qobject_cast<Ute07*>(registry_->find(QStringLiteral("ute07")));
    QVERIFY(e);
    QVERIFY(e->nuova());
    QVERIFY(e->box(QStringLiteral("desutew"))->text().isEmpty());
}

// The code shown by "Nuovo" is a proposal. The final one is worked out at the save, so two
// workstations adding a company at the same time both keep their rows.
void TestCompanies::newCompanyTakesItsCodeWhenSaved()
{
    for (int code : {1, 2, 5}) addCompany(code, QStringLiteral("SOCIETA %1").arg(code));
    list()->command2->click();
    auto* e = qobject_cast<Ute07*>(registry_->find(QStringLiteral("ute07")));
    // Codes 1, 2 and 5 exist, so 6 is proposed. The next step takes that code away.
    QCOMPARE(int(session_->cod_utente), 6);
    // Another workstation creates company 6 while this one is typing.
    auto other = inst_->openAnother();
    insertRow(*other, QStringLiteral("utenti"), {{QStringLiteral("codutente"), 6}, {QStringLiteral("dscutente"), QStringLiteral("ALTRA")}});
    e->box(QStringLiteral("desutew"))->setText(QStringLiteral("NUOVA SRL"));
    // A year is needed here, or "Conferma" would refuse the company before looking for a code.
    e->DBCombo2->setCurrentIndex(e->DBCombo2->findText(QStringLiteral("2026")));
    e->Command4->click();
    // The clash is settled without a message: 6 is taken, so the company is stored as 7.
    QVERIFY(msgs_->shown.isEmpty());
    // The row of the other workstation must not be overwritten.
    QCOMPARE(column(6, QStringLiteral("dscutente")).toString(), QStringLiteral("ALTRA"));
    QCOMPARE(column(7, QStringLiteral("dscutente")).toString(), QStringLiteral("NUOVA SRL"));
    // The session has to follow from 6 to 7, or the windows opened next would work on the other
    // workstation's company.
    QCOMPARE(int(session_->cod_utente), 7);
    QCOMPARE(session_->des_utente.trimmed(), QStringLiteral("NUOVA SRL"));
    // A company made here has no price list of its own: the port is not one.
    QCOMPARE(column(7, QStringLiteral("listino")).toString(), QString());
    // toString() is empty for NULL as well, so only this check proves that an empty text was
    // stored.
    QVERIFY(!column(7, QStringLiteral("listino")).isNull());
}

// The expected codes show that a search lists from the typed value onwards, ordered by the column
// searched, and does not look for the text inside it. The order of the codes is part of the
// expectation.
void TestCompanies::searches_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("listed");
    // In name order from L'A onwards come L'ALBA (3), LIBRERIA (2) and ZETA (4). ALFA sorts before
    // it and drops out. The quote must reach the comparison as an ordinary character.
    QTest::newRow("name with a quote") << "ricw" << "L'A" << QList<int>{3, 2, 4};
    // Taken as plain text, only ZETA sorts after it. If the text became part of the statement, the
    // condition 1=1 would list all four companies.
    QTest::newRow("name, SQL in it") << "ricw" << "M' OR 1=1 --" << QList<int>{4};
    // Compared as text: "222" and "333" follow "2", while "111" and the empty number of company 4
    // sort before it.
    QTest::newRow("vat number") << "pivaw" << "2" << QList<int>{2, 3};
    // "Via A" and "Via A 2" sort before "Via B", which leaves companies 3 and 4.
    QTest::newRow("address") << "indw" << "Via B" << QList<int>{3, 4};
    QTest::newRow("code 0") << "codw" << "0" << QList<int>{1, 2, 3, 4};
    // Text that does not start with a number counts as 0, so the whole list appears and no error
    // is shown.
    QTest::newRow("code, not a number") << "codw" << "x'" << QList<int>{1, 2, 3, 4};
    // The leading digits are used and the rest ignored: 3abc lists from code 3.
    QTest::newRow("code 3") << "codw" << "3abc" << QList<int>{3, 4};
}

void TestCompanies::searches()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QList<int>, listed);
    addCompany(1, QStringLiteral("ALFA"), {{QStringLiteral("piva"), QStringLiteral("111")}, {QStringLiteral("indirizzo"), QStringLiteral("Via A")}});
    addCompany(2, QStringLiteral("LIBRERIA"), {{QStringLiteral("piva"), QStringLiteral("222")}, {QStringLiteral("indirizzo"), QStringLiteral("Via A 2")}});
    addCompany(3, QStringLiteral("L'ALBA"), {{QStringLiteral("piva"), QStringLiteral("333")}, {QStringLiteral("indirizzo"), QStringLiteral("Via B")}});
    addCompany(4, QStringLiteral("ZETA"), {{QStringLiteral("piva"), QStringLiteral("")}, {QStringLiteral("indirizzo"), QStringLiteral("Via C")}});
    // A company is chosen beforehand, so the 0 expected after the search proves that the search
    // cleared it.
    session_->cod_utente = 1;
    Ute08* w = list();
    QCOMPARE(w->rowCount(), 4);
    QCOMPARE(w->deslisw->text(), QStringLiteral("           T U T T I "));
    // The box is found by its object name and typed into key by key. What is compared is the list
    // as it stands after the last character.
    QTest::keyClicks(w->findChild<QLineEdit*>(box), typed);
    QList<int> codes;
    // Column 0 of the grid holds the company code. Reading row by row keeps the order shown to the
    // user.
    for (int r = 0; r < w->rowCount(); ++r) codes.append(w->flex1->model()->index(r, 0).data().toInt());
    QCOMPARE(codes, listed);
    QCOMPARE(w->flex1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrizione"));
    // A search forgets the company chosen.
    QCOMPARE(int(session_->cod_utente), 0);
    // With the choice cleared, opening the editor must end in a message and not in an editor for
    // company 0.
    w->Command4->click();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE !!!. Selezionare prima un Utente ..."));
    QVERIFY(!registry_->find(QStringLiteral("ute07")));
}

void TestCompanies::chooseAndOpen()
{
    addCompany(1, QStringLiteral("ALFA"));
    addCompany(2, QStringLiteral("BETA"));
    Ute08* w = list();
    // Rows count from 0, so row 1 is the second company, code 2.
    w->scegli(1);
    QCOMPARE(int(session_->cod_utente), 2);
    // The session keeps the name at a fixed width of 30, which is why other tests trim it before
    // comparing.
    QCOMPARE(session_->des_utente.str(), fixedText(u"BETA", 30));
    w->Command4->click();
    auto* e = qobject_cast<Ute07*>(registry_->find(QStringLiteral("ute07")));
    QVERIFY(e);
    QCOMPARE(e->box(QStringLiteral("desutew"))->text(), QStringLiteral("BETA"));
    e->close();
    // Enter on the grid without a current row.
    w->flex1->setCurrentIndex(QModelIndex());
    // The invalid index set just before leaves the grid without a current row, so Return has
    // nothing to choose and must ask for a choice.
    QTest::keyClick(w->flex1, Qt::Key_Return);
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE !!!. Selezionare prima un Cliente ..."));
    // No customer handed over: no delivery sites.
    w->Command5->click();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE !!!. Selezionare prima un Cliente ..."));
    QVERIFY(!registry_->find(QStringLiteral("sed02")));
}

// Each row fills the same editor. A row with a message must be refused with the focus on the named
// field; a row without one must be stored.
void TestCompanies::confermaChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("destination");   // dest, dcap, dloc, dpr
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<QString>("message");            // empty: stored
    QTest::addColumn<QString>("field");
    const QStringList none{"", "", "", ""};
    QTest::newRow("no name") << "" << "2026" << none << "" << "Operazione annullata! :---> SOCIETA' non selzionata !!!"
                             << "desutew";
    // Blanks alone count as no name.
    QTest::newRow("blank name") << "   " << "2026" << none << ""
                                << "Operazione annullata! :---> SOCIETA' non selzionata !!!" << "desutew";
    QTest::newRow("no year") << "ALFA" << "" << none << "" << "Operazione annullata! :---> ANNO non impostato !!!"
                             << "DBCombo2";
    // The address is given but postal code, town and province are all empty. The focus goes to the
    // postal code, the first of the three.
    QTest::newRow("destination incomplete")
        << "ALFA" << "2026" << QStringList{"DEPOSITO", "", "", ""} << ""
        << "Operazione annullata! :---> INDIRIZZO DI DESTINAZIONE non completo !!!" << "dcapw";
    // Written like a date, but February has no 31st, so the check has to test the calendar and not
    // just the form.
    QTest::newRow("expiry not a date") << "ALFA" << "2026" << none << "31/02/2026"
                                       << "La data inserita non è corretta !!!" << "datascadenzaabbw";
    // The counterpart of the incomplete destination: the province alone, with postal code and town
    // still empty, is enough to pass.
    QTest::newRow("destination with its province") << "ALFA" << "2026" << QStringList{"DEPOSITO", "", "", "BO"} << ""
                                                   << "" << "";
    // Without a street address the destination is not checked, so a lone postal code does no harm.
    QTest::newRow("no destination") << "ALFA" << "2026" << QStringList{"", "40100", "", ""} << "" << "" << "";
}

void TestCompanies::confermaChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, year);
    QFETCH(QStringList, destination);
    QFETCH(QString, expiry);
    QFETCH(QString, message);
    QFETCH(QString, field);
    // The stored name differs from those typed, so a refused save can be recognised by PRIMA still
    // being there.
    addCompany(1, QStringLiteral("PRIMA"));
    Ute07* e = editor(1);
    e->box(QStringLiteral("desutew"))->setText(name);
    // findText returns -1 for a text not in the list, and index -1 leaves the combo box without a
    // choice. The "no year" row counts on this.
    e->DBCombo2->setCurrentIndex(e->DBCombo2->findText(year));
    const QStringList boxes{"destw", "dcapw", "dlocw", "dprw"};
    for (int i = 0; i < 4; ++i) e->box(boxes[i])->setText(destination[i]);
    e->box(QStringLiteral("datascadenzaabbw"))->setText(expiry);
    // Filled in every row as a witness: a stored row must have it in codfis, a refused one must
    // keep it in the box and leave the column NULL.
    e->box(QStringLiteral("codfiw"))->setText(QStringLiteral("CODICE"));
    e->Command4->click();
    if (message.isEmpty()) {
        // On failure the unexpected prompt is printed, which tells which check refused the row.
        QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastPrompt()));
        QCOMPARE(column(1, QStringLiteral("dscutente")).toString(), name);
        QCOMPARE(column(1, QStringLiteral("codfis")).toString(), QStringLiteral("CODICE"));
        QCOMPARE(column(1, QStringLiteral("dest")).toString(), destination[0]);
        // "Data Scadenza Abb." left empty: today.
        QCOMPARE(column(1, QStringLiteral("datascadenzaabb")).toDate(), QDate(2026, 3, 10));
        QVERIFY(registry_->find(QStringLiteral("ute08")));
        return;
    }
    // Exactly one message: the checks stop at the first failure.
    QCOMPARE(msgs_->shown.size(), 1);
    QCOMPARE(msgs_->lastPrompt(), message);
    QCOMPARE(msgs_->shown.last().style, 16);
    // Refused: the window stays with the failing field focused and the edits kept.
    QCOMPARE(registry_->find(QStringLiteral("ute07")), e);
    QVERIFY(e->isVisible());
    // The focused widget is compared by object name, because the data rows can carry only names.
    QCOMPARE(e->focusWidget()->objectName(), field);
    QCOMPARE(e->box(QStringLiteral("codfiw"))->text(), QStringLiteral("CODICE"));
    QCOMPARE(e->box(QStringLiteral("destw"))->text(), destination[0]);
    QCOMPARE(column(1, QStringLiteral("dscutente")).toString(), QStringLiteral("PRIMA"));
    // addCompany() gave no codfis, so NULL here proves the refused save wrote no part of the row.
    QVERIFY(column(1, QStringLiteral("codfis")).isNull());
}

// Follows each value from its control to the session, to its column and back into a newly opened
// editor. Columns the test never sets are checked too, so a save that drops or swaps one is
// noticed.
void TestCompanies::confermaStoresEveryBox()
{
    App::seedCompanyDatabase(inst_->db(), 1, QStringLiteral("ALFA"));
    {
        auto client = Database::open(inst_->paths().controlDatabase());
        run(*client, QStringLiteral("INSERT INTO società (codute, desute) VALUES (1, 'ALFA')"));
        auto workstation = Database::open(inst_->paths().printerDatabase());
        // The codes matter as well as the names: Laser is 0 and Etichette is 1, and these numbers
        // are expected in the session once the printers are chosen.
        run(*workstation, QStringLiteral("INSERT INTO stampanti (codice, descrizione) VALUES (0, 'Laser'), (1, 'Etichette')"));
    }
    // Starts at another year than the one chosen below, so finding 2026 in the session proves that
    // the choice set it.
    session_->anno_contabile = 2025;
    Ute07* e = editor(1);
    auto set = [&](const char* name, const QString& text) { e->box(QString::fromLatin1(name))->setText(text); };
    // Chooses an entry as a user would. Setting the index from code does not emit activated, which
    // Qt sends only for a user's choice, so the signal is sent by hand.
    auto choose = [&](QComboBox* combo, const QString& text) {
        const int i = combo->findText(text);
        // A text missing from the list fails here, before index -1 could quietly clear the combo
        // box.
        QVERIFY2(i >= 0, qPrintable(text));
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    };
    set("desutew", QStringLiteral("  ALFA EDITRICE "));
    set("attivw", QStringLiteral("0"));
    set("grcasw", QStringLiteral("12"));
    set("cocasw", QStringLiteral("30"));
    set("socasw", QStringLiteral("2"));
    set("soricw", QStringLiteral("123"));
    set("cauincw", QStringLiteral("12"));
    set("destw", QStringLiteral("MAGAZZINO"));
    set("dlocw", QStringLiteral("Imola"));
    set("ccw", QStringLiteral("/srv/fatture/xml"));
    set("nrvarw", QStringLiteral("41"));
    set("miaportaw", QStringLiteral("465"));
    e->miassl->setChecked(true);
    // click() and not setChecked(), so that the handlers of a real click run. Their effect on the
    // session is checked below, before anything is saved.
    e->arros->click();
    e->p2->click();
    e->sven->click();
    choose(e->DBCombo1, QStringLiteral("Laser"));
    choose(e->DBCombo3, QStringLiteral("Etichette"));
    // This entry means port 3 in the session, and the same 3 ends up in the column codlis.
    choose(e->DBCombo5, QStringLiteral("/dev/ttyUSB0"));
    // DBCombo2 is stored in annoc and moves the session's year; DBCombo4 goes to annok. The two
    // years differ so that a swap would show.
    choose(e->DBCombo2, QStringLiteral("2026"));
    choose(e->DBCombo4, QStringLiteral("2025"));
    // The choices act on the session at once.
    QCOMPARE(session_->settings.flag_arrot_prezzi, qint16(1));
    QCOMPARE(session_->settings.tipo_stampa_fatt.str(), QStringLiteral("2"));
    QCOMPARE(session_->settings.tipo_statistica.str(), QStringLiteral("V"));
    QCOMPARE(session_->settings.porta_stampante_fiscale, 3);
    QCOMPARE(session_->num_stampante1, qint16(0));
    QCOMPARE(session_->num_stampante_def, qint16(1));
    QCOMPARE(session_->anno_contabile, qint16(2026));
    e->Command4->click();
    QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastPrompt()));

    // The blanks typed before and after the name are removed when it is stored.
    QCOMPARE(column(1, QStringLiteral("dscutente")).toString(), QStringLiteral("ALFA EDITRICE"));
    QCOMPARE(column(1, QStringLiteral("attività")).toString(), QStringLiteral("0"));
    QCOMPARE(column(1, QStringLiteral("grcas")).toInt(), 12);
    QCOMPARE(column(1, QStringLiteral("cocas")).toInt(), 30);
    QCOMPARE(column(1, QStringLiteral("socas")).toInt(), 2);
    QCOMPARE(column(1, QStringLiteral("grcli")).toInt(), 12);   // loaded and stored again
    QCOMPARE(column(1, QStringLiteral("cauinc")).toInt(), 12);
    QCOMPARE(column(1, QStringLiteral("dest")).toString(), QStringLiteral("MAGAZZINO"));
    QCOMPARE(column(1, QStringLiteral("dloc")).toString(), QStringLiteral("Imola"));
    // The switch and the revenue sub-account each in its own column.
    QCOMPARE(column(1, QStringLiteral("arrotprz")).toInt(), 1);
    // 123 would be lost if the rounding switch, here 1, were still written to this column.
    // olderRowLoaded covers rows where soric holds the switch.
    QCOMPARE(column(1, QStringLiteral("soric")).toInt(), 123);
    // The invoice folder in its own column; `cc` is left to the bank account.
    QCOMPARE(column(1, QStringLiteral("cartellafe")).toString(), QStringLiteral("/srv/fatture/xml"));
    // addCompany() was not used and the folder was typed in the box ccw, so a value here would
    // mean that the box was still stored under its own name.
    QVERIFY(column(1, QStringLiteral("cc")).isNull());
    // The port of the fiscal printer, stored as text. The price list has the column listino,
    // checked next.
    QCOMPARE(column(1, QStringLiteral("codlis")).toString(), QStringLiteral("3"));
    QCOMPARE(column(1, QStringLiteral("listino")).toString(), QStringLiteral("01"));
    QCOMPARE(column(1, QStringLiteral("psf")).toString(), QStringLiteral("2"));
    QCOMPARE(column(1, QStringLiteral("statix")).toString(), QStringLiteral("V"));
    QCOMPARE(column(1, QStringLiteral("ivatra")).toString(), QStringLiteral("22"));
    QCOMPARE(column(1, QStringLiteral("nrvar")).toInt(), 41);
    QCOMPARE(column(1, QStringLiteral("miaporta")).toInt(), 465);
    QCOMPARE(column(1, QStringLiteral("miassl")).toString(), QStringLiteral("1"));
    QCOMPARE(column(1, QStringLiteral("annoc")).toInt(), 2026);
    QCOMPARE(column(1, QStringLiteral("annok")).toInt(), 2025);
    QCOMPARE(column(1, QStringLiteral("pecsdi")).toString(), Shell::indirizzoPecSdi());
    // The box was not filled by the test; the editor supplies this value and the save stores it.
    QCOMPARE(column(1, QStringLiteral("codicesdi")).toString(), QStringLiteral("0000000"));
    QCOMPARE(column(1, QStringLiteral("stampaf")).toString(), QStringLiteral("Laser"));
    QCOMPARE(column(1, QStringLiteral("stampap")).toString(), QStringLiteral("Etichette"));
    // An empty box is an empty text, not Null ("keep the previous company's").
    QVERIFY(!column(1, QStringLiteral("server")).isNull());
    // On its own this would also pass for NULL, so it needs the check before it.
    QCOMPARE(column(1, QStringLiteral("server")).toString(), QString());
    // The printers where the main window reads them, and in the control database.
    auto workstation = Database::open(inst_->paths().printerDatabase());
    // Read through a connection opened after the save, so only what was really written can be
    // found.
    Query w = run(*workstation, QStringLiteral("SELECT stampante1, stampante2 FROM società WHERE codute = 1"));
    QVERIFY(w.next());
    QCOMPARE(w.text(QStringLiteral("stampante1")), QStringLiteral("Laser"));
    QCOMPARE(w.text(QStringLiteral("stampante2")), QStringLiteral("Etichette"));
    auto client = Database::open(inst_->paths().controlDatabase());
    QCOMPARE(scalar(*client, QStringLiteral("SELECT stampante2 FROM società WHERE codute = 1")).toString(),
             QStringLiteral("Etichette"));
    // "Conferma" brings back the list; it does not reload the main window.
    QVERIFY(registry_->find(QStringLiteral("ute08")));
    QVERIFY(!registry_->find(QStringLiteral("main")));
    // The editor shows what it stored.
    Ute07* again = editor(1);
    QCOMPARE(again->box(QStringLiteral("soricw"))->text(), QStringLiteral("123"));
    QVERIFY(again->arros->isChecked());
    QCOMPARE(again->DBCombo5->currentText(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(again->DBCombo1->currentText(), QStringLiteral("Laser"));
    // The entry's data is compared, not its text: the data is what matches the 22 stored in
    // ivatra.
    QCOMPARE(again->DBCombo6->currentData().toString(), QStringLiteral("22"));
    // The expiry box was left empty, so the save stored the fixed clock's day, and the box shows
    // it with the day first.
    QCOMPARE(again->box(QStringLiteral("datascadenzaabbw"))->text(), QStringLiteral("10/03/2026"));
}

void TestCompanies::transmitterOfTheElectronicInvoices()
{
    // Proposed from the company's own VAT number, eleven digits or refused.
    addCompany(1, QStringLiteral("PRIMA"), {{QStringLiteral("piva"), QStringLiteral("1234567897")}, {QStringLiteral("annoc"), 2026}});
    Ute07* e = editor(1);
    // The stored number has ten digits, so a zero is put in front to reach eleven: 1234567897
    // becomes 01234567897.
    QCOMPARE(e->box(QStringLiteral("pivatrasw"))->text(), QStringLiteral("01234567897"));
    // A number typed by hand is not filled up with zeros: four digits are refused.
    e->box(QStringLiteral("pivatrasw"))->setText(QStringLiteral("1234"));
    e->Command4->click();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("La partita Iva del trasmittente deve essere di 11 cifre !!!"));
    QCOMPARE(e->focusWidget()->objectName(), QStringLiteral("pivatrasw"));
    // Clears the refusal, so the check after the next save sees only that save's messages.
    msgs_->shown.clear();
    e->box(QStringLiteral("pivatrasw"))->setText(QStringLiteral("12345678903"));
    e->Command4->click();
    QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastPrompt()));
    QCOMPARE(column(1, QStringLiteral("piva_trasmittente")).toString(), QStringLiteral("12345678903"));
    const SecretBox secrets = SecretBox::forInstallation(inst_->paths());
    // Read through the settings loader as well as from the column, because the loader is what
    // fills in the company's own number when the column is empty.
    QCOMPARE(loadCompanySettings(inst_->db(), 1, secrets)->piva_trasmittente, QStringLiteral("12345678903"));
    // Left empty, the company transmits its own.
    e->box(QStringLiteral("pivatrasw"))->clear();
    // Pressed in the same window as before. No editor() call has come between, so no pending
    // deletion has been carried out and e is still valid.
    e->Command4->click();
    // The loader falls back to the company's own VAT number and fills it up to eleven digits in
    // the same way as the editor's proposal.
    QCOMPARE(loadCompanySettings(inst_->db(), 1, secrets)->piva_trasmittente, QStringLiteral("01234567897"));
}

void TestCompanies::maintenanceSettings()
{
    addCompany(1, QStringLiteral("PRIMA"), {{QStringLiteral("annoc"), 2026}});
    const SecretBox secrets = SecretBox::forInstallation(inst_->paths());
    QCOMPARE(loadCompanySettings(inst_->db(), 1, secrets)->prefisso_rete_copertine, QString());
    Ute07* e = editor(1);
    // In the C++ literal each backslash is doubled, so the box receives two backslashes followed
    // by "server".
    e->box(QStringLiteral("prefissocopw"))->setText(QStringLiteral("\\\\server"));
    e->box(QStringLiteral("dbtrasfw"))->setText(QStringLiteral("/dati/db3.db"));
    e->box(QStringLiteral("dbeditw"))->setText(QStringLiteral("/dati/editoria.db"));
    // A relative name with a folder and a blank in it, which the check on the customer database
    // must accept.
    e->box(QStringLiteral("dbcliw"))->setText(QStringLiteral("kv/clienti esterni.db"));
    e->Command4->click();
    QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastPrompt()));
    const CompanySettings s = *loadCompanySettings(inst_->db(), 1, secrets);
    QCOMPARE(s.prefisso_rete_copertine, QStringLiteral("\\\\server"));
    QCOMPARE(s.db_trasferimento, QStringLiteral("/dati/db3.db"));
    QCOMPARE(s.db_editoria, QStringLiteral("/dati/editoria.db"));
    QCOMPARE(s.db_clienti, QStringLiteral("kv/clienti esterni.db"));
    // Opened again, the editor shows what was saved.
    e = editor(1);
    QCOMPARE(e->box(QStringLiteral("dbcliw"))->text(), QStringLiteral("kv/clienti esterni.db"));
    // A name leading outside the installation's folder is refused.
    e->box(QStringLiteral("dbcliw"))->setText(QStringLiteral("kv/../../clienti.db"));
    // From kv, the first ".." returns to the installation's folder and the second leaves it. A
    // check that looked only at how the name begins would let it through.
    e->Command4->click();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("Il database clienti deve stare nella cartella dell'installazione !!!"));
    QCOMPARE(e->focusWidget()->objectName(), QStringLiteral("dbcliw"));
    // The refused name must leave the earlier one stored.
    QCOMPARE(loadCompanySettings(inst_->db(), 1, secrets)->db_clienti, QStringLiteral("kv/clienti esterni.db"));
}

void TestCompanies::orderDeskMailbox()
{
    // Empty by default: the supplier orders are then not mailed.
    addCompany(1, QStringLiteral("PRIMA"), {{QStringLiteral("annoc"), 2026}});
    const SecretBox secrets = SecretBox::forInstallation(inst_->paths());
    QCOMPARE(loadCompanySettings(inst_->db(), 1, secrets)->indirizzo_ordini, QString());
    Ute07* e = editor(1);
    QCOMPARE(e->box(QStringLiteral("postaordw"))->text(), QString());
    e->box(QStringLiteral("postaordw"))->setText(QStringLiteral("ordini@distributore.it"));
    e->Command4->click();
    QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastPrompt()));
    QCOMPARE(loadCompanySettings(inst_->db(), 1, secrets)->indirizzo_ordini, QStringLiteral("ordini@distributore.it"));
    // Opening the editor again reads the row anew, so this covers loading as well as storing. From
    // here on e must not be used.
    QCOMPARE(editor(1)->box(QStringLiteral("postaordw"))->text(), QStringLiteral("ordini@distributore.it"));
}

void TestCompanies::printCentreAddresses()
{
    // The four addresses the print centre's mail goes to, in the frame "Invio Fatture".
    addCompany(1, QStringLiteral("PRIMA"), {{QStringLiteral("annoc"), 2026}});
    Ute07* e = editor(1);
    for (int n = 1; n <= 4; ++n)
        e->box(QStringLiteral("email%1w").arg(n))->setText(n % 2 ? QStringLiteral("centro%1@stampa.it").arg(n) : QString());
    e->Command4->click();
    QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastPrompt()));
    Query q = run(inst_->db(), QStringLiteral("SELECT email1, email2, email3 FROM utenti WHERE codutente = 1"));
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("email1")), QStringLiteral("centro1@stampa.it"));
    QCOMPARE(q.text(QStringLiteral("email2")), QString());
    QCOMPARE(q.text(QStringLiteral("email3")), QStringLiteral("centro3@stampa.it"));
    QCOMPARE(editor(1)->box(QStringLiteral("email3w"))->text(), QStringLiteral("centro3@stampa.it"));
}

void TestCompanies::postalAccount()
{
    // Empty by default; edited in the tab "WEB" and read into the settings.
    addCompany(1, QStringLiteral("PRIMA"), {{QStringLiteral("annoc"), 2026}});
    const SecretBox secrets = SecretBox::forInstallation(inst_->paths());
    QCOMPARE(loadCompanySettings(inst_->db(), 1, secrets)->conto_postale, QString());
    Ute07* e = editor(1);
    QCOMPARE(e->box(QStringLiteral("contopostalew"))->text(), QString());
    // The leading zeros must survive, so the account has to be handled as text all the way. The
    // checks follow it to the column, to the settings and to a new editor.
    e->box(QStringLiteral("contopostalew"))->setText(QStringLiteral("000123456"));
    e->Command4->click();
    QCOMPARE(column(1, QStringLiteral("conto_postale")).toString(), QStringLiteral("000123456"));
    QCOMPARE(loadCompanySettings(inst_->db(), 1, secrets)->conto_postale, QStringLiteral("000123456"));
    QCOMPARE(editor(1)->box(QStringLiteral("contopostalew"))->text(), QStringLiteral("000123456"));

    // The catalogue service's public FTP server: empty until set, on the same page.
    e = editor(1);
    QCOMPARE(e->box(QStringLiteral("ftpariannaw"))->text(), QString());
    // Accepts NULL as well as an empty text; both mean that no server has been set.
    QVERIFY(column(1, QStringLiteral("ftp_arianna")).toString().isEmpty());
    e->box(QStringLiteral("ftpariannaw"))->setText(QStringLiteral("ftp.arianna.test"));
    e->Command4->click();
    QCOMPARE(column(1, QStringLiteral("ftp_arianna")).toString(), QStringLiteral("ftp.arianna.test"));
    QCOMPARE(editor(1)->box(QStringLiteral("ftpariannaw"))->text(), QStringLiteral("ftp.arianna.test"));
}

void TestCompanies::bankAccountAndTelephoneLine()
{
    // The account is the company's own, empty by default; the telephone line
    // is one for the installation, shown whatever company is edited.
    addCompany(1, QStringLiteral("PRIMA"), {{QStringLiteral("annoc"), 2026}});
    // The second company is there to show which of the two values is shared and which is not.
    addCompany(2, QStringLiteral("SECONDA"), {{QStringLiteral("annoc"), 2026}});
    QVERIFY(!session_->percorso_client.isEmpty());
    Ute07* e = editor(1);
    QCOMPARE(e->box(QStringLiteral("contobancariow"))->text(), QString());
    QCOMPARE(e->box(QStringLiteral("telefonofaxw"))->text(), QString());
    e->box(QStringLiteral("contobancariow"))->setText(QStringLiteral("000000123456"));
    // The two blanks after "Fax" are deliberate: the line is expected back exactly as typed.
    e->box(QStringLiteral("telefonofaxw"))->setText(QStringLiteral("Tel. 02 1234567 Fax  02 7654321"));
    e->Command4->click();
    QCOMPARE(column(1, QStringLiteral("conto_bancario")).toString(), QStringLiteral("000000123456"));
    session_->cod_utente = 2;
    // Nothing was ever typed for company 2, so its telephone line can only come from the save made
    // for company 1, while its bank account must be empty.
    Ute07* other = editor(2);
    QCOMPARE(other->box(QStringLiteral("contobancariow"))->text(), QString());
    QCOMPARE(other->box(QStringLiteral("telefonofaxw"))->text(), QStringLiteral("Tel. 02 1234567 Fax  02 7654321"));
}

void TestCompanies::olderRowLoaded()
{
    // A row in the older layout: the rounding switch is in soric, the invoice folder in cc, and
    // the newer columns arrotprz and cartellafe are not filled. The editor has to read the old
    // places and write the new ones.
    addCompany(1, QStringLiteral("VECCHIA"),
               {{QStringLiteral("soric"), 1},
                {QStringLiteral("cc"), QStringLiteral("c:\\fatture")},
                {QStringLiteral("codlis"), QStringLiteral("3")},
                {QStringLiteral("stampaf"), QStringLiteral("Stampante di un altro posto")},
                {QStringLiteral("annoc"), 2026},
                {QStringLiteral("pecsdi"), QString()}});
    // A wrong name on purpose, so that finding VECCHIA later proves that loading the row replaced
    // it.
    session_->des_utente = QStringLiteral("ALTRO NOME");
    Ute07* e = editor(1);
    // With arrotprz empty, soric = 1 is read as the switch being on.
    QVERIFY(e->arros->isChecked());
    QCOMPARE(session_->settings.flag_arrot_prezzi, qint16(1));
    QCOMPARE(e->box(QStringLiteral("ccw"))->text(), QStringLiteral("c:\\fatture"));
    // The text "3" in codlis selects the entry for port 3, the reverse of what
    // confermaStoresEveryBox checks.
    QCOMPARE(e->DBCombo5->currentText(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(session_->settings.porta_stampante_fiscale, 3);
    // The row holds an empty text here, not NULL, and it still has to be replaced by the standard
    // address.
    QCOMPARE(e->box(QStringLiteral("pecsdiw"))->text(), Shell::indirizzoPecSdi());
    QCOMPARE(e->box(QStringLiteral("codicesdiw"))->text(), QStringLiteral("0000000"));
    // This printer is not among those of the installation, yet the combo box has to show it.
    // Otherwise an unrelated save would wipe the name.
    QCOMPARE(e->DBCombo1->currentText(), QStringLiteral("Stampante di un altro posto"));
    // The current company's name comes from the row loaded.
    QCOMPARE(session_->des_utente.trimmed(), QStringLiteral("VECCHIA"));
    // The year comes from the row's annoc, so the save passes without a choice in the combo box.
    e->Command4->click();
    QVERIFY(msgs_->shown.isEmpty());
    QCOMPARE(column(1, QStringLiteral("arrotprz")).toInt(), 1);
    QCOMPARE(column(1, QStringLiteral("cartellafe")).toString(), QStringLiteral("c:\\fatture"));
    QCOMPARE(column(1, QStringLiteral("stampaf")).toString(), QStringLiteral("Stampante di un altro posto"));
}

void TestCompanies::mailPasswordsProtected()
{
    // Made before the editor opens, so the test and the editor work with the same key and each can
    // read what the other encrypted.
    const SecretBox box = SecretBox::forStoring(inst_->paths(), {});
    // One password is already encrypted and the other is clear text, so a single save covers both
    // cases.
    addCompany(1, QStringLiteral("ALFA"),
               {{QStringLiteral("passm"), box.encrypt(QStringLiteral("Segreta-1"))},
                {QStringLiteral("miapas"), QStringLiteral("inchiaro")},
                {QStringLiteral("miaserver"), QStringLiteral("smtps.pec.it")},
                {QStringLiteral("annoc"), 2026}});
    Ute07* e = editor(1);
    QLineEdit* passm = e->box(QStringLiteral("passmw"));
    QLineEdit* miapas = e->box(QStringLiteral("miapasw"));
    // Never shown, not even masked.
    QVERIFY(passm->text().isEmpty());
    QVERIFY(miapas->text().isEmpty());
    QCOMPARE(passm->echoMode(), QLineEdit::Password);
    QCOMPARE(e->box(QStringLiteral("miaserverw"))->text(), QStringLiteral("smtps.pec.it"));
    // A click into the box without typing must not count as a change. The box is empty, so a save
    // that simply took its text would erase the stored password.
    QTest::mouseClick(passm, Qt::LeftButton);
    e->Command4->click();
    QVERIFY(msgs_->shown.isEmpty());
    QCOMPARE(box.decrypt(column(1, QStringLiteral("passm")).toString()), QStringLiteral("Segreta-1"));
    // An older row's clear password is protected by the save.
    const QString pec = column(1, QStringLiteral("miapas")).toString();
    // Checked before decrypting, so clear text left as it was cannot pass for a protected
    // password.
    QVERIFY(SecretBox::isEncrypted(pec));
    QCOMPARE(box.decrypt(pec), QStringLiteral("inchiaro"));
    QCOMPARE(column(1, QStringLiteral("miaserver")).toString(), QStringLiteral("smtps.pec.it"));

    // A new password typed replaces it; a password typed and wiped empties it.
    e = editor(1);
    // Typed with key events because the editor has to tell a box the user has edited from one left
    // alone.
    QTest::keyClicks(e->box(QStringLiteral("passmw")), QStringLiteral("Nuova-2"));
    QTest::keyClicks(e->box(QStringLiteral("miapasw")), QStringLiteral("x"));
    // The box is empty again, just as if untouched, but it has been edited, so this time the
    // password is emptied.
    QTest::keyClick(e->box(QStringLiteral("miapasw")), Qt::Key_Backspace);
    e->Command4->click();
    const QString stored = column(1, QStringLiteral("passm")).toString();
    // The password must not be readable inside the stored text.
    QVERIFY(!stored.contains(QStringLiteral("Nuova-2")));
    QCOMPARE(box.decrypt(stored), QStringLiteral("Nuova-2"));
    QCOMPARE(column(1, QStringLiteral("miapas")).toString(), QString());
}

// The key file missing while encrypted passwords are stored: the editor says
// so and refuses to store a new password (a new key would lose the others);
// with nothing encrypted yet, the first password stored makes the key.
void TestCompanies::passwordsWithoutTheKey()
{
    const Paths paths = inst_->paths();
    const QString keyFile = SecretBox::keyFile(paths);
    addCompany(1, QStringLiteral("ALFA"), {{QStringLiteral("postam"), QStringLiteral("libreria")}, {QStringLiteral("annoc"), 2026}});
    Ute07* e = editor(1);
    // Nothing encrypted is stored yet, so the editor opens without a warning.
    QVERIFY(msgs_->shown.isEmpty());
    QTest::keyClicks(e->box(QStringLiteral("passmw")), QStringLiteral("Prima-1"));
    e->Command4->click();
    flushClosed();
    QVERIFY(QFile::exists(keyFile));
    // The encrypted text is kept to compare later: it must come through the refused save
    // unchanged.
    const QString first = column(1, QStringLiteral("passm")).toString();
    QCOMPARE(SecretBox::forInstallation(paths).decrypt(first), QStringLiteral("Prima-1"));

    // Puts the installation in the state under test: an encrypted password is stored and its key
    // is gone.
    QVERIFY(QFile::remove(keyFile));
    msgs_->shown.clear();
    e = editor(1);
    // The warning comes when the editor opens, before anything is typed, and names the missing
    // file and the command that brings the key back.
    QCOMPARE(msgs_->shown.size(), 1);
    QVERIFY(msgs_->lastPrompt().contains(QDir::toNativeSeparators(keyFile)));
    QVERIFY(msgs_->lastPrompt().contains(QStringLiteral("quillmar-setup import-key")));
    QTest::keyClicks(e->box(QStringLiteral("miapasw")), QStringLiteral("Seconda-2"));
    e->Command4->click();
    // The second message is the refusal to store, added to the warning shown at opening.
    QCOMPARE(msgs_->shown.size(), 2);
    QVERIFY(msgs_->lastPrompt().contains(QStringLiteral("quillmar-setup import-key")));
    // A save that made a new key here would leave the first password impossible to decrypt.
    QVERIFY(!QFile::exists(keyFile));
    QCOMPARE(column(1, QStringLiteral("passm")).toString(), first);
    QVERIFY(column(1, QStringLiteral("miapas")).toString().isEmpty());
}

void TestCompanies::accountRows()
{
    App::seedCompanyDatabase(inst_->db(), 1, QStringLiteral("ALFA"));
    // Adds the sub-account 12/30/2 to the seeded chart, so that its description can be looked up
    // from the three numbers.
    insertRow(inst_->db(), QStringLiteral("pconti"),
              {{QStringLiteral("codutente"), 1}, {QStringLiteral("gruppo"), 12}, {QStringLiteral("conto"), 30},
               {QStringLiteral("sottoco"), 2}, {QStringLiteral("descrizione"), QStringLiteral("CASSA NEGOZIO")},
               {QStringLiteral("stato"), QStringLiteral("S")}});
    Ute07* e = editor(1);
    QLineEdit* gr = e->box(QStringLiteral("grcasw"));
    QLineEdit* so = e->box(QStringLiteral("socasw"));
    // The steps below follow the keyboard focus, so the window is made active first.
    e->activateWindow();
    gr->setFocus();
    QTest::keyClicks(gr, QStringLiteral("12"));
    // Return walks along the row: group, account, sub-account. In the last box it looks up the
    // description.
    QTest::keyClick(gr, Qt::Key_Return);
    QCOMPARE(e->focusWidget(), e->box(QStringLiteral("cocasw")));
    QTest::keyClicks(e->box(QStringLiteral("cocasw")), QStringLiteral("30"));
    QTest::keyClick(e->box(QStringLiteral("cocasw")), Qt::Key_Return);
    QCOMPARE(e->focusWidget(), so);
    QTest::keyClicks(so, QStringLiteral("2"));
    QTest::keyClick(so, Qt::Key_Return);
    QCOMPARE(e->box(QStringLiteral("descasw"))->text(), QStringLiteral("CASSA NEGOZIO"));
    // An account that is not a sub-account of the company leaves it as it is.
    e->box(QStringLiteral("grbanw"))->setText(QStringLiteral("12"));
    e->box(QStringLiteral("cobanw"))->setText(QStringLiteral("10"));
    e->box(QStringLiteral("sobanw"))->setText(QStringLiteral("0"));
    // Called directly with row 0, here the bank row. The account 12/10/0 names no sub-account, so
    // the description stays empty.
    e->dcont(0);
    QVERIFY(e->box(QStringLiteral("desbanw"))->text().isEmpty());
    // F3 asks the chart's sub-account list, which hands the account back to the row.
    QTest::keyClick(e->box(QStringLiteral("grarrw")), Qt::Key_F3);
    // Dummy does not declare Q_OBJECT, so qobject_cast cannot be used for it.
    auto* chart = dynamic_cast<Dummy*>(registry_->find(QStringLiteral("pco07a")));
    QVERIFY(chart);
    // Plays the part of the chart window returning the chosen account. The sub-account is passed
    // as 5.0 to make sure that a floating-point number appears in the box as "5".
    QVERIFY(chart->last.handBack.deliver(Choice({{QStringLiteral("gruppo"), 70},
                                                 {QStringLiteral("conto"), 10},
                                                 {QStringLiteral("sottoco"), 5.0},
                                                 {QStringLiteral("descrizione"), QStringLiteral("ARROTONDAMENTI")}})));
    QCOMPARE(e->box(QStringLiteral("grarrw"))->text(), QStringLiteral("70"));
    QCOMPARE(e->box(QStringLiteral("soarrw"))->text(), QStringLiteral("5"));
    QCOMPARE(e->box(QStringLiteral("desarrw"))->text(), QStringLiteral("ARROTONDAMENTI"));
}

// Leaving with "Uscita" drops the unsaved edits, closes the editor and reloads the main window
// once. "Conferma", by contrast, leaves the main window alone.
void TestCompanies::uscitaReloadsMain()
{
    addCompany(1, QStringLiteral("ALFA"));
    // Opened before the editor, so there is a main window whose reloads can be counted.
    auto* main = dynamic_cast<Dummy*>(registry_->open(QStringLiteral("main")));
    Ute07* e = editor(1);
    e->box(QStringLiteral("desutew"))->setText(QStringLiteral("NON SALVATO"));
    // Command6 is "Uscita" in the editor, while in the list the button of that name deletes.
    e->Command6->click();
    QCOMPARE(main->reloads, 1);
    QCOMPARE(column(1, QStringLiteral("dscutente")).toString(), QStringLiteral("ALFA"));
    QVERIFY(!e->isVisible());
}

// The settings confirmed are those the program works with at once: the
// e-invoice folder just set is there before "Uscita".
void TestCompanies::confirmedSettingsTakeEffectAtOnce()
{
    addCompany(1, QStringLiteral("ALFA"), {{QStringLiteral("annoc"), 2026}});
    Ute07* e = editor(1);
    // Empty at the start, so the value found after the save can only come from it.
    QCOMPARE(session_->settings.cartella_fatture_xml, QString());
    e->box(QStringLiteral("ccw"))->setText(QStringLiteral("/srv/fatture/xml"));
    e->box(QStringLiteral("pivatrasw"))->setText(QStringLiteral("12345678903"));
    e->Command4->click();
    QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastPrompt()));
    QCOMPARE(session_->settings.cartella_fatture_xml, QStringLiteral("/srv/fatture/xml"));
    QCOMPARE(session_->settings.piva_trasmittente, QStringLiteral("12345678903"));
}

// A company can be deleted only if no other table has rows for it. The cases are a company with
// chart rows, one with a single row in numeri, one with no rows elsewhere, and codes with no
// company row at all.
void TestCompanies::deletion()
{
    App::seedCompanyDatabase(inst_->db(), 1, QStringLiteral("ALFA"));   // with its chart rows
    addCompany(2, QStringLiteral("BETA"));
    addCompany(5, QStringLiteral("VUOTA"));
    // A single row with a last number of 0 is enough to block the deletion: the row counts, not
    // its value.
    insertRow(inst_->db(), QStringLiteral("numeri"),
              {{QStringLiteral("codutente"), 2}, {QStringLiteral("anno"), 2026}, {QStringLiteral("tipo"), QStringLiteral("FA")},
               {QStringLiteral("ultnum"), 0}});
    Ute08* w = list();
    // Chooses the company in the session without going through the grid, so codes that are not
    // listed can be tried too. One Yes is scripted for the confirmation; a refusal then appears as
    // the last prompt.
    auto remove = [&](int company) {
        session_->cod_utente = qint16(company);
        msgs_->answers = {Msg::AnswerYes};
        w->Command6->click();
    };
    remove(1);
    // The message names the first table found with rows, so the user knows what holds the company.
    QCOMPARE(msgs_->lastPrompt(),
             QStringLiteral("Questo Utente non può essere eliminato perchè ha dei dati registrati in archivio (tabella pconti) ..."));
    QCOMPARE(msgs_->shown.last().style, 16);
    remove(2);
    QVERIFY(msgs_->lastPrompt().contains(QStringLiteral("(tabella numeri)")));
    QVERIFY(column(1, QStringLiteral("dscutente")).isValid());
    QVERIFY(column(2, QStringLiteral("dscutente")).isValid());
    // Answering No deletes nothing.
    session_->cod_utente = 5;
    // No Yes is scripted before this click, and the row must survive.
    w->Command6->click();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("Sei sicuro di voler cancellare questo Utente ..."));
    QCOMPARE(msgs_->shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));   // Enter answers No
    QVERIFY(column(5, QStringLiteral("dscutente")).isValid());
    // A company without rows is deleted and leaves the list.
    const int shown = w->rowCount();
    remove(5);
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("Sei sicuro di voler cancellare questo Utente ..."));
    QVERIFY(!column(5, QStringLiteral("dscutente")).isValid());
    QCOMPARE(w->rowCount(), shown - 1);
    // The deleted company must not stay chosen, or the editor could be opened on a row that is
    // gone.
    QCOMPARE(int(session_->cod_utente), 0);
    // The login choice of a company without a row goes.
    {
        auto client = Database::open(inst_->paths().controlDatabase());
        // Two rows choose company 9, which has no row in utenti.
        run(*client, QStringLiteral("INSERT INTO inizio (codope, codute, annox) VALUES (1, 9, 2026), (2, 9, 2026)"));
    }
    remove(9);
    auto client = Database::open(inst_->paths().controlDatabase());
    // One of the two choices goes and the other stays, so the count drops from 2 to 1.
    QCOMPARE(scalar(*client, QStringLiteral("SELECT COUNT(*) FROM inizio WHERE codute = 9")).toInt(), 1);
    // Company 8 has neither a row in utenti nor a login choice, so the message says it is not
    // there.
    remove(8);
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("Questo Utente non può essere eliminato perchè non è presente in archivio ..."));
}

void TestCompanies::rightsRequired()
{
    addCompany(1, QStringLiteral("ALFA"), {{QStringLiteral("annoc"), 2026}});
    // "utenti" is refused while "vendite" is granted: a right to something else must not open
    // these functions.
    session_->diritti = {{QStringLiteral("utenti"), QStringLiteral("N")}, {QStringLiteral("vendite"), QStringLiteral("S")}};
    session_->cod_utente = 1;
    Ute08* w = list();
    // The list itself is open to everyone; the editor and deletion are not.
    for (QPushButton* b : {w->Command4, w->command2, w->Command6}) {
        // Cleared for each button, so the count of 1 below belongs to that button alone. For the
        // deletion it also shows that no confirmation is asked before the refusal.
        msgs_->shown.clear();
        b->click();
        QCOMPARE(msgs_->lastPrompt(), kNotAllowed);
        QCOMPARE(msgs_->shown.size(), 1);
    }
    QVERIFY(!registry_->find(QStringLiteral("ute07")));
    QVERIFY(column(1, QStringLiteral("dscutente")).isValid());
    // An editor opened anyhow stores nothing.
    session_->diritti = {{QStringLiteral("tutto"), QStringLiteral("S")}};
    Ute07* e = editor(1);
    // The rights are taken away while the editor is open, so "Conferma" has to check them itself
    // and cannot rely on the check made at opening.
    session_->diritti.clear();
    e->box(QStringLiteral("desutew"))->setText(QStringLiteral("CAMBIATA"));
    e->Command4->click();
    QCOMPARE(msgs_->lastPrompt(), kNotAllowed);
    QCOMPARE(column(1, QStringLiteral("dscutente")).toString(), QStringLiteral("ALFA"));
    // The right to everything counts.
    session_->diritti = {{QStringLiteral("tutto"), QStringLiteral("S")}};
    // The same window is used again: the refusal kept the typed name, so the save now stores it.
    e->Command4->click();
    QCOMPARE(column(1, QStringLiteral("dscutente")).toString(), QStringLiteral("CAMBIATA"));
}

QTEST_MAIN(TestCompanies)
#include "tst_companies.moc"
