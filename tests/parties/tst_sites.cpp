// Delivery sites of customers and distributors: the lists, the editors, the
// insert windows and the pick-lists.

#include "openers.h"
#include "partners.h"
#include "parties/cli05.h"
#include "parties/partnerlists.h"
#include "parties/sites.h"
#include "parties/sitewindows.h"
#include "ui/formkit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// The two lists word the same message differently, with other spacing after ATTENZIONE; the tests
// compare it exactly.
const QString kNoSiteCustomer = QStringLiteral("ATTENZIONE ! ! ! . Selezionare prima una Sede !!!");
const QString kNoSiteDistributor = QStringLiteral("ATTENZIONE!!! Selezionare prima una Sede !!!");
// Longer than 45 characters, so that pickSearches can see the name cut: its first 45 end in
// "ANGOLO PIA".
const QString kLong = QStringLiteral("SUCCURSALE DI VIA DELLE BELLE ARTI ANGOLO PIAZZA VERDI");   // 55 characters

// What an opener hands to a window: the owner's code and name. Customers and distributors use
// different keys, so take the helper that fits the window.
QVariantMap customerValues(qint64 code = 7) { return {{QStringLiteral("cod_cliente"), code}, {QStringLiteral("des_cliente"), QStringLiteral("LIBRERIA ROSSI")}}; }
QVariantMap distributorValues(qint64 code = 4) { return {{QStringLiteral("cod_distributore"), code}, {QStringLiteral("des_distributore"), QStringLiteral("MESSAGGERIE EMILIANE")}}; }

} // namespace

// Customer and distributor windows run in parallel, and many tests take the window name as a data
// row and derive the rest from it. For customers sed02 is the list, sed01 the editor, sed01a the
// insert window and sed03 the pick-list, over table sedi with owner column codcliente. For
// distributors they are sed05, sed04a, sed04 and sed06, over sedid with coddis. Mind that the
// list's insert button opens sed01 for a customer but sed04 for a distributor. Owners are customer
// 7 and distributor 4; the next code up serves as the foreign owner.
class TestSites : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { p_.tearDown(); }
    void nextCode_data();
    void nextCode();
    void insertWindowClearsAndNumbers_data();
    void insertWindowClearsAndNumbers();
    void editorKeepsMissingAgent_data();
    void editorKeepsMissingAgent();
    void editorAddsAndChanges();
    void checks_data();
    void checks();
    void clickWithEmptyDescriptionReturnsToList_data();
    void clickWithEmptyDescriptionReturnsToList();
    void noSiteChosen_data();
    void noSiteChosen();
    void vanishedSite();
    void badCodesRefused_data();
    void badCodesRefused();
    void deletion();
    void pickSearches_data();
    void pickSearches();
    void pickHandsToOpenerOnly();
    void pickWithoutSites();
    void openers();

private:
    void site(const QString& table, qint64 owner, int code, const QString& desc, const QVariantMap& extra = {});
    QVariant field(const QString& table, qint64 owner, int code, const QString& column);
    // Counts the rows of every owner, so a site seeded for another owner is included.
    int count(const QString& table) { return p_.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
    template <class W> W* open(const char* name, const QVariantMap& values) { return p_.open<W>(name, values); }
    // Delivers pending deletions first, so a window that has closed is not found any more and a
    // null result can be read as closed.
    template <class W> W* await(const char* name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return p_.find<W>(name);
    }
    static QList<int> codes(PickListWindow* w)
    {
        QList<int> out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, QStringLiteral("codsed")).toInt());
        return out;
    }
    static void fill(SiteEditorWindow* w)
    {
        w->desedew->setText(QStringLiteral("MAGAZZINO"));
        w->indirw->setText(QStringLiteral("VIA ROMA 1"));
        w->capw->setText(QStringLiteral("40100"));
        w->cittaw->setText(QStringLiteral("BOLOGNA"));
        w->provw->setText(QStringLiteral("BO"));
        w->tel1w->setText(QStringLiteral("051 1"));
        w->tel2w->setText(QStringLiteral("051 2"));
        w->faxw->setText(QStringLiteral("051 3"));
        w->notew->setText(QStringLiteral("solo mattina"));
        w->sgirosw->setText(QStringLiteral("4"));
    }

    Partners p_;
};

void TestSites::initTestCase()
{
    if (!p_.setUp()) QSKIP(qPrintable(p_.skipReason()));
    Database& db = p_.db();
    // Agents are seeded once for the class with codes 1 and 2; editorKeepsMissingAgent relies on
    // 99 not being among them.
    run(db, QStringLiteral("DELETE FROM agenti"));
    run(db, QStringLiteral("INSERT INTO agenti (codage, dscagente) VALUES (1, 'ROSSI MARIO'), (2, 'BIANCHI ANNA')"));
    run(db, QStringLiteral("INSERT INTO listini (codlis, dsclistino) VALUES ('L1', 'LISTINO SCUOLE')"));
}

void TestSites::init()
{
    p_.reset();
    Database& db = p_.db();
    // Documents have to go too: a row left in bolte that names customer 7 and site 1 would make a
    // later deletion of that site be refused.
    for (const char* sql : {"DELETE FROM bolte", "DELETE FROM sedi", "DELETE FROM clienti WHERE codcliente IN (7, 8)"})
        run(db, QString::fromLatin1(sql));
    // Customer 8 is the neighbour with the same name, for checks that a site code is taken
    // together with its owner. The discount and price list are there for the pick-list, which
    // hands them back.
    for (int code : {7, 8})
        insertRow(db, QStringLiteral("clienti"),
                  {{QStringLiteral("codcliente"), code}, {QStringLiteral("dsccliente"), QStringLiteral("LIBRERIA ROSSI")},
                   {QStringLiteral("sconto"), 150000}, {QStringLiteral("codlis"), QStringLiteral("L1")}});
    insertRow(db, QStringLiteral("distributori"),
              {{QStringLiteral("coddistrib"), 4}, {QStringLiteral("dscdistrib"), QStringLiteral("MESSAGGERIE EMILIANE")}});
}

// Inserts a site straight into the table, past the windows. The owner column follows from the
// table name. Values in extra replace the defaults of the same key: passing agente 99 overrides
// the 0 set here. The address follows from the code, "VIA 6" for site 6, and later checks lean on
// that.
void TestSites::site(const QString& table, qint64 owner, int code, const QString& desc, const QVariantMap& extra)
{
    const bool customer = table == u"sedi";
    QVariantMap row{{customer ? QStringLiteral("codcliente") : QStringLiteral("coddis"), owner},
                    {QStringLiteral("codsed"), code},
                    {QStringLiteral("desede"), desc},
                    {QStringLiteral("indirizzo"), QStringLiteral("VIA %1").arg(code)},
                    {QStringLiteral("citta"), QStringLiteral("BOLOGNA")},
                    {QStringLiteral("agente"), 0}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) row.insert(it.key(), it.value());
    insertRow(p_.db(), table, row);
}

// Table and column names are put into the SQL text because they cannot be bound; the owner and the
// code are bound, and both are needed since site codes repeat between owners.
QVariant TestSites::field(const QString& table, qint64 owner, int code, const QString& column)
{
    const QString ownerField = table == u"sedi" ? QStringLiteral("codcliente") : QStringLiteral("coddis");
    return p_.value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :o AND codsed = :s").arg(column, table, ownerField),
                    {{QStringLiteral("o"), owner}, {QStringLiteral("s"), code}});
}

void TestSites::nextCode_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("proposed");
    // Descriptions sort against the codes: the next code is still the highest plus one.
    QTest::newRow("customer 1 2 5") << "sedi" << QList<int>{1, 2, 5} << 6;
    QTest::newRow("customer none") << "sedi" << QList<int>{} << 1;
    QTest::newRow("distributor 1 2 7") << "sedid" << QList<int>{1, 2, 7} << 8;
    QTest::newRow("distributor none") << "sedid" << QList<int>{} << 1;
}

void TestSites::nextCode()
{
    QFETCH(QString, table);
    QFETCH(QList<int>, existing);
    QFETCH(int, proposed);
    const bool customer = table == u"sedi";
    const qint64 owner = customer ? 7 : 4;
    // Codes 1, 2 and 5 become Z9, Z8 and Z5. In a list sorted by description the last row is then
    // code 1, so adding one to the last row would give 2 instead of 6.
    for (int code : existing) site(table, owner, code, QStringLiteral("Z%1").arg(10 - code));
    // If owners were mixed, this row would push the proposal to 41.
    site(table, owner + 1, 40, QStringLiteral("OTHER OWNER"));   // another owner's sites do not count

    // From the list: the customer list proposes the code to its editor, the
    // distributor's insert window works it out itself.
    auto* list = open<SiteListWindow>(customer ? "sed02" : "sed05", customer ? customerValues(owner) : distributorValues(owner));
    QCOMPARE(list->rowCount(), existing.size());
    list->Command3->click();
    QVERIFY(!await<SiteListWindow>(customer ? "sed02" : "sed05"));
    auto* editor = await<SiteEditorWindow>(customer ? "sed01" : "sed04");
    QVERIFY(editor);
    QCOMPARE(editor->codsedw->text(), QString::number(proposed));
    QCOMPARE(editor->windowTitle(), QStringLiteral("Visualizza/Modifica  Sedi di Consegna"));
}

void TestSites::insertWindowClearsAndNumbers_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("sed01a") << "sed01a";
    QTest::newRow("sed04") << "sed04";
}

void TestSites::insertWindowClearsAndNumbers()
{
    QFETCH(QString, window);
    const bool customer = window == u"sed01a";
    const QString table = customer ? QStringLiteral("sedi") : QStringLiteral("sedid");
    const qint64 owner = customer ? 7 : 4;
    // The gap between 2 and 7 is not filled: the proposal is 8.
    for (int code : {1, 2, 7}) site(table, owner, code, QStringLiteral("S%1").arg(code));
    auto* w = open<SiteEditorWindow>(window.toLatin1().constData(), customer ? customerValues(owner) : distributorValues(owner));
    if (customer) QCOMPARE(w->windowTitle(), QStringLiteral("Inserimento  Sedi di Consegna"));
    QCOMPARE(w->codsedw->text(), QStringLiteral("8"));
    QCOMPARE(w->capw->text(), QStringLiteral("0"));
    fill(w);
    // cuuw is null in a window without that field. Where it exists, what is typed here is not
    // stored by the insert window, as the check on cuu below expects; the editor sed01 does store
    // it.
    if (w->cuuw) w->cuuw->setText(QStringLiteral("UFF123"));
    Partners::choose(w->DBCombo1, QStringLiteral("BIANCHI ANNA"));
    QCOMPARE(w->cod_agente_sel(), 2);

    // A click saves and keeps the insert window open for the next site, where the editors go back
    // to the list.
    w->Command4->click();
    QVERIFY(p_.isOpen(window.toLatin1().constData()));
    QCOMPARE(field(table, owner, 8, QStringLiteral("desede")).toString(), QStringLiteral("MAGAZZINO"));
    QCOMPARE(field(table, owner, 8, QStringLiteral("agente")).toInt(), 2);
    QCOMPARE(field(table, owner, 8, QStringLiteral("telefono2")).toString(), QStringLiteral("051 2"));
    // The name handed over is shorter; the column pads it with blanks to 45 characters.
    QCOMPARE(field(table, owner, 8, customer ? QStringLiteral("dsccliente") : QStringLiteral("dscdis")).toString().size(), 45);
    if (customer) QVERIFY(field(table, owner, 8, QStringLiteral("cuu")).toString().trimmed().isEmpty());

    // Cleared for the next site: postcode "0", notes and route kept, no agent.
    QCOMPARE(w->codsedw->text(), QStringLiteral("9"));
    QCOMPARE(w->capw->text(), QStringLiteral("0"));
    for (QLineEdit* box : QList<QLineEdit*>{w->desedew, w->indirw, w->cittaw, w->provw, w->tel1w, w->tel2w, w->faxw})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(w->notew->text(), QStringLiteral("solo mattina"));
    QCOMPARE(w->sgirosw->text(), QStringLiteral("4"));
    QCOMPARE(w->DBCombo1->currentText(), QString());
    // The code behind the combo box has to be reset with its text; otherwise the next site would
    // silently get agent 2.
    QCOMPARE(w->cod_agente_sel(), 0);

    // The second save, by Enter, takes the next code and the kept notes.
    w->desedew->setText(QStringLiteral("DEPOSITO"));
    QTest::keyClick(w->Command4, Qt::Key_Return);
    QCOMPARE(field(table, owner, 9, QStringLiteral("desede")).toString(), QStringLiteral("DEPOSITO"));
    QCOMPARE(field(table, owner, 9, QStringLiteral("note")).toString(), QStringLiteral("solo mattina"));
    QCOMPARE(field(table, owner, 9, QStringLiteral("cap")).toString(), QStringLiteral("0"));
    QCOMPARE(field(table, owner, 9, QStringLiteral("agente")).toInt(), 0);
    if (customer) QVERIFY(field(table, owner, 9, QStringLiteral("cuu")).toString().trimmed().isEmpty());
    QCOMPARE(w->codsedw->text(), QStringLiteral("10"));

    // "Uscita" shows the list, with the new sites.
    w->Command6->click();
    auto* list = await<SiteListWindow>(customer ? "sed02" : "sed05");
    QVERIFY(list);
    // Three seeded sites and the two saved here.
    QCOMPARE(list->rowCount(), 5);
}

void TestSites::editorKeepsMissingAgent_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("sed01") << "sed01";
    QTest::newRow("sed04a") << "sed04a";
}

void TestSites::editorKeepsMissingAgent()
{
    QFETCH(QString, window);
    const bool customer = window == u"sed01";
    const QString table = customer ? QStringLiteral("sedi") : QStringLiteral("sedid");
    const qint64 owner = customer ? 7 : 4;
    // Agent 99 is not in agenti, as with an agent deleted after the site was stored. The combo box
    // then stays blank, and saving must not turn that blank into 0.
    site(table, owner, 3, QStringLiteral("SCUOLA"), {{QStringLiteral("agente"), 99}, {QStringLiteral("note"), QStringLiteral("cortile")}});
    QVariantMap v = customer ? customerValues(owner) : distributorValues(owner);
    v.insert(QStringLiteral("cod_sede_sel"), 3);
    auto* w = open<SiteEditorWindow>(window.toLatin1().constData(), v);
    QCOMPARE(w->desedew->text(), QStringLiteral("SCUOLA"));
    QCOMPARE(w->notew->text(), QStringLiteral("cortile"));
    QCOMPARE(w->sgirosw->text(), QString());   // no value stored: empty
    QCOMPARE(w->DBCombo1->currentText(), QString());
    w->indirw->setText(QStringLiteral("VIA NUOVA 2"));
    w->codsedw->setText(QStringLiteral("55"));   // the key is not rewritten
    w->Command4->click();
    QCOMPARE(field(table, owner, 3, QStringLiteral("agente")).toInt(), 99);
    QCOMPARE(field(table, owner, 3, QStringLiteral("indirizzo")).toString(), QStringLiteral("VIA NUOVA 2"));
    QCOMPARE(field(table, owner, 3, QStringLiteral("note")).toString(), QStringLiteral("cortile"));
    // One row: typing 55 neither moved the site nor added a second.
    QCOMPARE(count(table), 1);
    // A click on save returns to the list.
    QVERIFY(await<SiteListWindow>(customer ? "sed02" : "sed05"));
    QVERIFY(!p_.isOpen(window.toLatin1().constData()));
}

void TestSites::editorAddsAndChanges()
{
    // "Inserimento" from a list opened by the customer editor, which handed its agent.
    site(QStringLiteral("sedi"), 7, 1, QStringLiteral("SEDE"));
    QVariantMap v = customerValues();
    // The agent passes from the list to the editor it opens, which proposes it for a new site;
    // code 1 shows as ROSSI MARIO.
    v.insert(QStringLiteral("cod_agente_sel"), 1);
    open<SiteListWindow>("sed02", v)->Command3->click();
    auto* w = await<SiteEditorWindow>("sed01");
    QCOMPARE(w->codsedw->text(), QStringLiteral("2"));
    QCOMPARE(w->DBCombo1->currentText(), QStringLiteral("ROSSI MARIO"));
    fill(w);
    w->cuuw->setText(QStringLiteral("ABC123"));
    // Enter on save saves and stays; a second Enter changes the same site.
    QTest::keyClick(w->Command4, Qt::Key_Return);
    // Enter keeps the editor open where a click would close it. The site now exists, so the second
    // save has to update it: the count stays at 2, the seeded site and this one.
    QVERIFY(p_.isOpen("sed01"));
    QCOMPARE(field(QStringLiteral("sedi"), 7, 2, QStringLiteral("cuu")).toString(), QStringLiteral("ABC123"));
    QCOMPARE(field(QStringLiteral("sedi"), 7, 2, QStringLiteral("agente")).toInt(), 1);
    QCOMPARE(field(QStringLiteral("sedi"), 7, 2, QStringLiteral("dsccliente")).toString(),
             QStringLiteral("LIBRERIA ROSSI").leftJustified(45));
    w->desedew->setText(QStringLiteral("MAGAZZINO NORD"));
    QTest::keyClick(w->Command4, Qt::Key_Return);
    QCOMPARE(count(QStringLiteral("sedi")), 2);
    QCOMPARE(field(QStringLiteral("sedi"), 7, 2, QStringLiteral("desede")).toString(), QStringLiteral("MAGAZZINO NORD"));
    QVERIFY(p_.msgs.shown.isEmpty());
}

void TestSites::checks_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("noOwnerName");
    QTest::addColumn<QString>("message");
    // Four windows with two missing fields give eight rows. The distributor windows use the same
    // text, with the word Cliente.
    for (const char* w : {"sed01", "sed01a", "sed04", "sed04a"}) {
        QTest::addRow("%s owner", w) << w << true << "Il campo Cliente deve essere inserito !!!";
        QTest::addRow("%s site", w) << w << false << "Il campo Sede deve essere inserito !!!";
    }
}

void TestSites::checks()
{
    QFETCH(QString, window);
    QFETCH(bool, noOwnerName);
    QFETCH(QString, message);
    const bool customer = window.startsWith(u"sed01");
    const QString table = customer ? QStringLiteral("sedi") : QStringLiteral("sedid");
    site(table, customer ? 7 : 4, 1, QStringLiteral("SEDE"));
    QVariantMap v = customer ? customerValues() : distributorValues();
    v.insert(QStringLiteral("cod_sede_sel"), 1);
    // insert replaces the name under the same key, so the window opens with an empty owner.
    if (noOwnerName) v.insert(customer ? QStringLiteral("des_cliente") : QStringLiteral("des_distributore"), QString());
    auto* w = open<SiteEditorWindow>(window.toLatin1().constData(), v);
    fill(w);
    if (!noOwnerName) w->desedew->clear();
    // Enter and not a click: after a click the editors return to the list even when the check
    // fails, as the next test shows, and the marked field could not be examined.
    QTest::keyClick(w->Command4, Qt::Key_Return);
    QCOMPARE(p_.msgs.lastPrompt(), message);
    QCOMPARE(p_.msgs.shown.last().style, int(Msg::Critical));
    QVERIFY(Form::isMarked(noOwnerName ? w->ownerName : w->desedew));
    QCOMPARE(count(table), 1);
    QCOMPARE(field(table, customer ? 7 : 4, 1, QStringLiteral("desede")).toString(), QStringLiteral("SEDE"));
    QVERIFY(p_.isOpen(window.toLatin1().constData()));
}

void TestSites::clickWithEmptyDescriptionReturnsToList_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("sed01") << "sed01";
    QTest::newRow("sed04a") << "sed04a";
}

void TestSites::clickWithEmptyDescriptionReturnsToList()
{
    QFETCH(QString, window);
    const bool customer = window == u"sed01";
    const QString table = customer ? QStringLiteral("sedi") : QStringLiteral("sedid");
    site(table, customer ? 7 : 4, 1, QStringLiteral("SEDE"));
    auto* list = open<SiteListWindow>(customer ? "sed02" : "sed05", customer ? customerValues() : distributorValues());
    list->selectRow(0);
    QCOMPARE(list->cod_sede_sel(), 1);
    list->Command1->click();
    auto* w = await<SiteEditorWindow>(window.toLatin1().constData());
    QVERIFY(w);
    w->desedew->clear();
    // The address is changed too, so that a partial save would show in the list.
    w->indirw->setText(QStringLiteral("ALTROVE"));
    w->Command4->click();
    QCOMPARE(p_.msgs.lastPrompt(), QStringLiteral("Il campo Sede deve essere inserito !!!"));
    // The click closes the editor even though nothing was saved: the user is told, and the typed
    // changes are dropped.
    QVERIFY(!await<SiteEditorWindow>(window.toLatin1().constData()));
    list = await<SiteListWindow>(customer ? "sed02" : "sed05");
    QVERIFY(list);
    QCOMPARE(list->cell(0, QStringLiteral("desede")).toString(), QStringLiteral("SEDE"));
    QCOMPARE(list->cell(0, QStringLiteral("indirizzo")).toString(), QStringLiteral("VIA 1"));
}

void TestSites::noSiteChosen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("message");
    QTest::newRow("sed02") << "sed02" << kNoSiteCustomer;
    QTest::newRow("sed05") << "sed05" << kNoSiteDistributor;
}

void TestSites::noSiteChosen()
{
    QFETCH(QString, window);
    QFETCH(QString, message);
    const bool customer = window == u"sed02";
    site(customer ? QStringLiteral("sedi") : QStringLiteral("sedid"), customer ? 7 : 4, 1, QStringLiteral("SEDE"));
    auto* list = open<SiteListWindow>(window.toLatin1().constData(), customer ? customerValues() : distributorValues());
    QCOMPARE(list->windowTitle(), QStringLiteral("Sedi di Consegna"));
    QCOMPARE(list->Label1->text(), customer ? QStringLiteral("LIBRERIA ROSSI") : QStringLiteral("MESSAGGERIE EMILIANE"));
    // No row has been selected, though the list has one: Command1 must not fall back on the first
    // row.
    list->Command1->click();
    QCOMPARE(p_.msgs.lastPrompt(), message);
    QVERIFY(await<SiteListWindow>(window.toLatin1().constData()));
    QVERIFY(!p_.isOpen(customer ? "sed01" : "sed04a"));
}

void TestSites::vanishedSite()
{
    // Opened on a site that another workstation has deleted: the message, then the list.
    QVariantMap v = distributorValues();
    // No row has been seeded, so code 5 points to nothing when the editor loads.
    v.insert(QStringLiteral("cod_sede_sel"), 5);
    // The returned pointer is not kept, because the window closes itself and the next await
    // deletes it.
    open<SiteEditorWindow>("sed04a", v);
    QCOMPARE(p_.msgs.lastPrompt(), kNoSiteDistributor);
    QVERIFY(!await<SiteEditorWindow>("sed04a"));
    QVERIFY(await<SiteListWindow>("sed05"));

    // Deleted while the editor is open: the save writes nothing and says so.
    site(QStringLiteral("sedid"), 4, 5, QStringLiteral("SEDE"));
    auto* w = open<SiteEditorWindow>("sed04a", v);
    // Stands for the other workstation: the open editor does not know that its row has gone. Its
    // save finds no row to change and must not put the site back.
    run(p_.db(), QStringLiteral("DELETE FROM sedid"));
    QTest::keyClick(w->Command4, Qt::Key_Return);
    QCOMPARE(p_.msgs.lastPrompt(), kNoSiteDistributor);
    QCOMPARE(count(QStringLiteral("sedid")), 0);
}

void TestSites::badCodesRefused_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // sed04a is left out because it closes when its site is not stored, as vanishedSite shows; it
    // does not get as far as a typed code for a new site.
    for (const char* w : {"sed01a", "sed04", "sed01"}) {
        QTest::addRow("%s used", w) << w << "2" << "Il Codice Sede è già stato utilizzato !!!";
        QTest::addRow("%s letters", w) << w << "A1" << "Il Codice Sede deve essere un numero da 1 a 32767 !!!";
        // 32767 is the highest value of a signed 16-bit number; 40000 has to be refused by the
        // window with its own message.
        QTest::addRow("%s too big", w) << w << "40000" << "Il Codice Sede deve essere un numero da 1 a 32767 !!!";
        QTest::addRow("%s zero", w) << w << "0" << "Il Codice Sede deve essere un numero da 1 a 32767 !!!";
    }
}

void TestSites::badCodesRefused()
{
    QFETCH(QString, window);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const bool customer = window.startsWith(u"sed01");
    const QString table = customer ? QStringLiteral("sedi") : QStringLiteral("sedid");
    site(table, customer ? 7 : 4, 2, QStringLiteral("SEDE"));
    QVariantMap v = customer ? customerValues() : distributorValues();
    v.insert(QStringLiteral("cod_sede_sel"), 3);   // the editor opened on a new site
    auto* w = open<SiteEditorWindow>(window.toLatin1().constData(), v);
    fill(w);
    w->codsedw->setText(typed);
    QTest::keyClick(w->Command4, Qt::Key_Return);
    QCOMPARE(p_.msgs.lastPrompt(), message);
    QVERIFY(Form::isMarked(w->codsedw));
    QCOMPARE(count(table), 1);
    QCOMPARE(field(table, customer ? 7 : 4, 2, QStringLiteral("desede")).toString(), QStringLiteral("SEDE"));
}

void TestSites::deletion()
{
    // The first letters fix the order of the list: row 0 is site 1, in use, and row 1 is site 2,
    // free.
    site(QStringLiteral("sedi"), 7, 1, QStringLiteral("A SEDE USATA"));
    site(QStringLiteral("sedi"), 7, 2, QStringLiteral("B SEDE LIBERA"));
    // Same site code under another customer: a deletion that went by code alone would take this
    // row too.
    site(QStringLiteral("sedi"), 8, 2, QStringLiteral("ALTRO CLIENTE"));
    // A document of customer 7 for site 1 is what makes that site undeletable.
    insertRow(p_.db(), QStringLiteral("bolte"),
              {{QStringLiteral("codutente"), 1}, {QStringLiteral("anno"), 2026}, {QStringLiteral("numero"), 1},
               {QStringLiteral("codtipdoc"), QStringLiteral("BV")}, {QStringLiteral("cliente"), 7},
               {QStringLiteral("codsede"), 1}});
    auto* list = open<SiteListWindow>("sed02", customerValues());
    list->selectRow(0);
    p_.msgs.answers = {Msg::AnswerYes};
    list->Command6->click();
    QCOMPARE(p_.msgs.shown.at(0).prompt, QStringLiteral("Sei sicuro di voler cancellare questa Sede ..."));
    QCOMPARE(p_.msgs.shown.at(0).style, int(Msg::YesNo | Msg::DefaultButton2));   // Enter answers No
    QCOMPARE(p_.msgs.lastPrompt(), QStringLiteral("Questa Sede non può essere eliminata perchè ha dei movimenti in scadenze ..."));
    QCOMPARE(count(QStringLiteral("sedi")), 3);

    // An unused site goes after Yes; No keeps it.
    list->selectRow(1);
    // The earlier messages are cleared so that the counts below start at 0. With no answer queued
    // the question counts as No.
    p_.msgs.shown.clear();
    list->Command6->click();
    QCOMPARE(p_.msgs.shown.size(), 1);   // the question answered No
    QCOMPARE(count(QStringLiteral("sedi")), 3);
    p_.msgs.answers = {Msg::AnswerYes};
    list->Command6->click();
    // The question answered No and the one answered Yes, with no refusal after it.
    QCOMPARE(p_.msgs.shown.size(), 2);
    QCOMPARE(count(QStringLiteral("sedi")), 2);
    QVERIFY(field(QStringLiteral("sedi"), 8, 2, QStringLiteral("desede")).isValid());   // another customer's site 2 stays
    QCOMPARE(list->rowCount(), 1);
    // The selection still holds code 2 after its row has gone; the next click tests just this
    // stale choice.
    QCOMPARE(list->cod_sede_sel(), 2);

    // No longer listed: refused.
    p_.msgs.answers = {Msg::AnswerYes};
    // Site 2 of customer 8 still exists, so the refusal has to come from looking for customer 7's
    // own site 2.
    list->Command6->click();
    QCOMPARE(p_.msgs.lastPrompt(), QStringLiteral("Questa Sede non può essere eliminata perchè ha dei movimenti in scadenze ..."));
    QCOMPARE(count(QStringLiteral("sedi")), 2);

    // The document names customer 7's site 1, not site 1 of another customer.
    site(QStringLiteral("sedi"), 8, 1, QStringLiteral("SEDE UNO"));
    // Called directly, without the window, because the list is still on customer 7.
    QCOMPARE(Parties::deleteSite(p_.db(), p_.session->schema, Parties::customerSites(), 8, 1), Parties::SiteDeletion::Deleted);
    QCOMPARE(Parties::deleteSite(p_.db(), p_.session->schema, Parties::customerSites(), 7, 1), Parties::SiteDeletion::InUse);

    // A distributor's site without documents goes.
    site(QStringLiteral("sedid"), 4, 1, QStringLiteral("SEDE"));
    auto* dlist = open<SiteListWindow>("sed05", distributorValues());
    dlist->selectRow(0);
    p_.msgs.answers = {Msg::AnswerYes};
    dlist->Command6->click();
    QCOMPARE(count(QStringLiteral("sedid")), 0);
}

void TestSites::pickSearches_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("sed03") << "sed03";
    QTest::newRow("sed06") << "sed06";
}

void TestSites::pickSearches()
{
    QFETCH(QString, window);
    const bool customer = window == u"sed03";
    const QString table = customer ? QStringLiteral("sedi") : QStringLiteral("sedid");
    const qint64 owner = customer ? 7 : 4;
    // By description the order is ABBAZIA 2, BORGO 3, CENTRO 1, L'ORSO 5, SUCCURSALE 6, which
    // differs from the code order. The expected lists below are parts of it.
    site(table, owner, 1, QStringLiteral("CENTRO"));
    site(table, owner, 2, QStringLiteral("ABBAZIA"));
    site(table, owner, 3, QStringLiteral("BORGO"));
    site(table, owner, 5, QStringLiteral("L'ORSO"));
    site(table, owner, 6, kLong);
    // Begins with B, so it would turn up in the searches below if the owner were not part of the
    // filter.
    site(table, owner + 1, 4, QStringLiteral("BOTTEGA ALTRUI"));

    Opener opener;
    OpenRequest r;
    r.values = customer ? customerValues(owner) : distributorValues(owner);
    r.handBack = opener.back();
    auto* w = static_cast<SitePickList*>(p_.registry->open(window, r));
    QCOMPARE(w->windowTitle(), QStringLiteral("Ricerca Sedi di Consegna"));
    QCOMPARE(w->ownerName->text(), r.values.value(customer ? QStringLiteral("des_cliente") : QStringLiteral("des_distributore")).toString());
    QCOMPARE(codes(w), (QList<int>{2, 3, 1, 5, 6}));   // by description

    QTest::keyClicks(w->ricsedw, QStringLiteral("3"));
    // Typing a code keeps the codes from 3 upwards, still sorted by description, and selects the
    // first row.
    QCOMPARE(codes(w), (QList<int>{3, 5, 6}));
    QCOMPARE(w->cod_sede_sel(), 3);
    w->ricsedw->clear();
    // 40000 lies beyond the 16-bit range of the codes; the search must give an empty list and no
    // database error.
    QTest::keyClicks(w->ricsedw, QStringLiteral("40000"));
    QCOMPARE(w->rowCount(), 0);

    QTest::keyClicks(w->ricdesw, QStringLiteral("B"));
    // Typing filters from B onwards in the order of the descriptions: ABBAZIA drops out and CENTRO
    // stays although it has no B. The 40000 typed before no longer limits the list.
    QCOMPARE(codes(w), (QList<int>{3, 1, 5, 6}));
    QTest::keyClick(w->ricdesw, Qt::Key_Return);
    // Enter switches to a search inside the description: ABBAZIA, BORGO and the BELLE of site 6
    // match, CENTRO and L'ORSO do not.
    QCOMPARE(codes(w), (QList<int>{2, 3, 6}));   // containing B
    // A quote is data.
    w->ricdesw->setText(QStringLiteral("'"));
    QTest::keyClick(w->ricdesw, Qt::Key_Return);
    // Of the five descriptions only L'ORSO has the quote. Pasted into the SQL text, it would end
    // the string and break the query.
    QCOMPARE(codes(w), (QList<int>{5}));
    // Leaves the site with the long name as the one row, for the hand-over below.
    w->ricdesw->setText(QStringLiteral("PIAZZA"));
    QTest::keyClick(w->ricdesw, Qt::Key_Return);
    QCOMPARE(codes(w), (QList<int>{6}));
    QVERIFY(opener.got.isEmpty());

    // Enter on the grid hands the site, whole and as a 45-character name.
    w->flex2->setFocus();
    w->flex2->setCurrentIndex(w->flex2->model()->index(0, 1));
    QTest::keyClick(w->flex2, Qt::Key_Return);
    QCOMPARE(opener.got.size(), 1);
    const Choice& c = opener.got.first();
    QCOMPARE(c.value(QStringLiteral("codsed")).toInt(), 6);
    QCOMPARE(c.text(QStringLiteral("desede")), kLong);
    QCOMPARE(c.text(QStringLiteral("des_sede_sel")), kLong.left(45));
    QCOMPARE(c.text(QStringLiteral("indirizzo")), QStringLiteral("VIA 6"));
    // The customer pick-list adds the customer's own terms, read from the rows that init and
    // initTestCase stored; for a distributor the name is checked.
    if (customer) {
        QCOMPARE(c.text(QStringLiteral("dsccliente")), QStringLiteral("LIBRERIA ROSSI"));
        QCOMPARE(c.value(QStringLiteral("sconto")).toLongLong(), 150000);
        QCOMPARE(c.text(QStringLiteral("codlis")), QStringLiteral("L1"));
        QCOMPARE(c.text(QStringLiteral("dsclistino")), QStringLiteral("LISTINO SCUOLE"));
    } else {
        QCOMPARE(c.text(QStringLiteral("dscdistrib")), QStringLiteral("MESSAGGERIE EMILIANE"));
    }
    QVERIFY(!await<SitePickList>(window.toLatin1().constData()));
}

void TestSites::pickHandsToOpenerOnly()
{
    site(QStringLiteral("sedi"), 7, 1, QStringLiteral("CENTRO"));
    // A code typed and the window left: nothing handed back.
    Opener first;
    OpenRequest r;
    r.values = customerValues();
    r.handBack = first.back();
    auto* w = static_cast<SitePickList*>(p_.registry->open(QStringLiteral("sed03"), r));
    QTest::keyClicks(w->ricsedw, QStringLiteral("1"));
    w->Command6->click();
    QVERIFY(!await<SitePickList>("sed03"));
    QVERIFY(first.got.isEmpty());

    // Opened again by a second window: only that one receives, the first no more.
    Opener second;
    r.handBack = second.back();
    w = static_cast<SitePickList*>(p_.registry->open(QStringLiteral("sed03"), r));
    QCOMPARE(w->ricsedw->text(), QString());
    w->flex2->setCurrentIndex(w->flex2->model()->index(0, 1));
    w->pick();
    QCOMPARE(second.got.size(), 1);
    QVERIFY(first.got.isEmpty());

    // Esc leaves without choosing.
    r.handBack = first.back();
    w = static_cast<SitePickList*>(p_.registry->open(QStringLiteral("sed03"), r));
    w->flex2->setFocus();
    QTest::keyClick(w->flex2, Qt::Key_Escape);
    QVERIFY(!await<SitePickList>("sed03"));
    QVERIFY(first.got.isEmpty());
}

void TestSites::pickWithoutSites()
{
    // init leaves both owners without sites, so the grid is empty and Enter has no row to hand
    // back.
    for (const QString& window : {QStringLiteral("sed03"), QStringLiteral("sed06")}) {
        Opener opener;
        OpenRequest r;
        r.values = window == u"sed03" ? customerValues() : distributorValues();
        r.handBack = opener.back();
        auto* w = static_cast<SitePickList*>(p_.registry->open(window, r));
        QCOMPARE(w->rowCount(), 0);
        w->flex2->setFocus();
        QTest::keyClick(w->flex2, Qt::Key_Return);
        QVERIFY(opener.got.isEmpty());
        // Closed before the next round, and before its opener goes out of scope at the end of this
        // one.
        w->close();
    }
}

void TestSites::openers()
{
    // The companies list chooses no customer.
    site(QStringLiteral("sedi"), 7, 1, QStringLiteral("SEDE"));
    // The distributor list opens its sites on the chosen distributor.
    auto* dlist = p_.open<For03>("for03", {{QStringLiteral("filtro_stato"), QStringLiteral(" ")}});
    QVERIFY(dlist);
    dlist->selectRow(0);
    // The button is looked up by object name, so renaming it in the window would give a null
    // pointer here.
    dlist->findChild<QPushButton*>(QStringLiteral("Command5"))->click();
    auto* sites = await<SiteListWindow>("sed05");
    QVERIFY(sites);
    QCOMPARE(sites->Label3->text(), QStringLiteral("4"));
    QCOMPARE(sites->Label1->text().trimmed(), QStringLiteral("MESSAGGERIE EMILIANE"));

    // The customer editor's "Sedi " opens its customer's sites; a new site proposes the customer's agent.
    run(p_.db(), QStringLiteral("UPDATE clienti SET agente = 2 WHERE codcliente = 7"));
    for (const char* editor : {"cli05", "cli05b"}) {
        auto* cli = p_.open<Cli05>(editor, {{QStringLiteral("cod_cliente"), 7}});
        QVERIFY(cli);
        cli->Command1->click();
        auto* list = await<SiteListWindow>("sed02");
        QVERIFY(list);
        QCOMPARE(list->Label3->text(), QStringLiteral("7"));
        QCOMPARE(list->rowCount(), 1);
        list->Command3->click();
        auto* w = await<SiteEditorWindow>("sed01");
        QVERIFY(w);
        // Site 1 is the one stored, and the editor is closed below without saving, so the second
        // round is offered 2 as well.
        QCOMPARE(w->codsedw->text(), QStringLiteral("2"));
        QCOMPARE(w->ownerName->text().trimmed(), QStringLiteral("LIBRERIA ROSSI"));
        QCOMPARE(w->DBCombo1->currentText(), QStringLiteral("BIANCHI ANNA"));
        QCOMPARE(w->cod_agente_sel(), 2);
        w->close();
        cli->close();
        // Lets the closes run to their end and delivers the deletions; otherwise the next round
        // could still find a window of this one.
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QTEST_MAIN(TestSites)
#include "tst_sites.moc"
