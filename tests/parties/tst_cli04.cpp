// The customer pick form cli04 offscreen: searches by code and by name, the
// delivery sites tab, the hand-back to the opener alone with the previous
// customer's site and price list cleared, the refusal of a suspended
// customer, and the editor buttons.

#include "openers.h"

#include "app/schema.h"
#include "parties/cli04.h"
#include "parties/windows.h"
#include "windowfixture.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kSospeso = u" Il cliente selezionato è SOSPESO. Selezionare altro cliente."_s;

// Stands for a customer editor.
using Editor = OpenedWindow;

} // namespace

class TestCli04 : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestCli04() : WindowFixture(QDate(2026, 10, 5)) {}

private slots:
    void init();
    void cleanup() { stop(); }

    void openingListsNamedCustomersByName();
    void codeBoxListsFromEachKey();
    void nameSearchOnEnter_data();
    void nameSearchOnEnter();
    void pickGoesToItsOpenerOnly();
    void choiceClearsSiteAndPriceList();
    void suspendedCustomerIsRefused_data();
    void suspendedCustomerIsRefused();
    void sitesTab();
    void editorButtons();

private:
    Cli04* open(const HandBack& back = HandBack())
    {
        OpenRequest r;
        r.handBack = back;
        return dynamic_cast<Cli04*>(registry_->open(u"cli04"_s, r));
    }
    static QStringList codes(Cli04* w)
    {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, u"codcliente"_s).toString());
        return out;
    }
    static QString heading(Cli04* w, int column)
    {
        return w->flex1->model()->headerData(column, Qt::Horizontal).toString();
    }
    Editor* editor(const QString& name) { return dynamic_cast<Editor*>(registry_->find(name)); }
};

void TestCli04::init()
{
    if (!start(App::companySchema(), registerPartiesWindows)) QSKIP(qPrintable(skipReason()));
    for (const QString& name : {u"cli05"_s, u"cli05b"_s})
        registry_->add(name, [name](Session& s, WindowRegistry& r) { return new Editor(s, r, name); });
    Database& db = inst_->db();
    run(db, u"INSERT INTO listini (codlis, dsclistino) VALUES ('02', 'LISTINO SCUOLE')"_s);
    run(db, u"INSERT INTO clienti (codcliente, dsccliente, indirizzo, telefono1, cap, citta, provincia, codlis, "
            "sconto, unica, stato) VALUES "
            "(1, 'CLIENTE GENERICO', '', '', '', '', '', '', 0, ' ', 'A'), "
            "(2, 'ROSSI MARIO', 'Via Emilia 3', '051 1', '40100', 'Bologna', 'BO', '01', 100000, 'S', 'A'), "
            "(7, 'LIBRERIA ROSSINI', 'Via Po 9', '02 5', '20100', 'Milano', 'MI', '02', 0, ' ', 'A'), "
            "(12, 'L''ARTE DEL LIBRO', 'Via Roma 1', '', '41100', 'Modena', 'MO', '', 0, ' ', 'A'), "
            "(15, 'BIANCHI LAURA', 'Via Verdi 2', '', '40100', 'Bologna', 'BO', '01', 0, ' ', 'S'), "
            "(125, 'VERDI ANNA', '', '', '', '', '', '', 0, ' ', 'A'), "
            "(130, 'LARTE SRL', '', '', '', '', '', '', 0, ' ', 'A'), "
            "(140, NULL, '', '', '', '', '', '', 0, ' ', 'A')"_s);
    run(db, u"INSERT INTO sedi (codcliente, codsed, dsccliente, desede, indirizzo) VALUES "
            "(7, 2, 'LIBRERIA ROSSINI', 'MAGAZZINO NORD', 'Via Nord 1'), "
            "(7, 1, 'LIBRERIA ROSSINI', 'NEGOZIO CENTRO', 'Via Po 9'), "
            "(15, 1, 'BIANCHI LAURA', 'CASA', 'Via Verdi 2'), "
            "(2, 1, 'ROSSI MARIO', 'UFFICIO', 'Via Emilia 5')"_s);
}

void TestCli04::openingListsNamedCustomersByName()
{
    Cli04* w = open();
    QCOMPARE(w->windowTitle(), u"Gestione Clienti"_s);
    QCOMPARE(w->codcliw->objectName(), u"codcliw"_s);
    QCOMPARE(w->descliw->objectName(), u"descliw"_s);
    QCOMPARE(w->focusWidget(), w->descliw);
    // Every customer that has a name, by name, with the telephone in column 4.
    QCOMPARE(codes(w), (QStringList{"15", "1", "12", "130", "7", "2", "125"}));
    QCOMPARE(heading(w, 0), u"Codice"_s);
    QCOMPARE(heading(w, 1), u"Descrizione"_s);
    QCOMPARE(heading(w, 3), u"Telefono"_s);
    QCOMPARE(heading(w, 7), u"Listino"_s);
    QCOMPARE(w->flex1->columnWidth(1), 3500 / 15);
    QCOMPARE(w->cell(5, u"sconto"_s).toDouble(), 10.0);
    // Typing a name lists nothing by itself; Enter in the empty box lists every customer.
    QTest::keyClicks(w->descliw, u"ZZZ"_s);
    QCOMPARE(codes(w).size(), 7);
    w->descliw->clear();
    QTest::keyClick(w->descliw, Qt::Key_Return);
    QCOMPARE(codes(w).size(), 8);
    QCOMPARE(w->focusWidget(), w->flex1);
    QCOMPARE(heading(w, 3), u"cap"_s);   // the search columns: no telephone
    QCOMPARE(w->tabs()->count(), 3);
    QCOMPARE(w->tabs()->tabText(1), u"Sedi"_s);
}

void TestCli04::codeBoxListsFromEachKey()
{
    Cli04* w = open();
    QTest::keyClick(w->codcliw, Qt::Key_1);
    QCOMPARE(codes(w), (QStringList{"1", "2", "7", "12", "15", "125", "130", "140"}));
    QCOMPARE(w->cod_cliente(), 1);
    QTest::keyClick(w->codcliw, Qt::Key_2);
    QCOMPARE(codes(w), (QStringList{"12", "15", "125", "130", "140"}));
    QCOMPARE(w->cod_cliente(), 12);
    QCOMPARE(heading(w, 3), u"cap"_s);
    QCOMPARE(w->flex1->columnWidth(3), 1500 / 15);
    // Letters: from the lowest code.
    w->codcliw->clear();
    QTest::keyClicks(w->codcliw, u"ab"_s);
    QCOMPARE(codes(w).first(), u"1"_s);
    QCOMPARE(w->cod_cliente(), 0);
    // Enter leads to the name box, Down arrow to the grid.
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->descliw);
    QTest::keyClick(w->descliw, Qt::Key_Down);
    QCOMPARE(w->focusWidget(), w->flex1);
}

void TestCli04::nameSearchOnEnter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("inside names, any case") << u"ross"_s << QStringList{"7", "2"};
    QTest::newRow("a quote as itself") << u"l'ar"_s << QStringList{"12"};
    QTest::newRow("SQL as text") << u"' OR 1=1 --"_s << QStringList{};
    QTest::newRow("percent as itself") << u"%"_s << QStringList{};
}

void TestCli04::nameSearchOnEnter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    Cli04* w = open();
    w->descliw->setText(typed);
    QTest::keyClick(w->descliw, Qt::Key_Return);
    QCOMPARE(codes(w), found);
    QCOMPARE(w->focusWidget(), w->flex1);
    QCOMPARE(w->cod_cliente(), 0);   // a search chooses no customer
    QVERIFY(msgs_.shown.isEmpty());
}

void TestCli04::pickGoesToItsOpenerOnly()
{
    Opener first, second;
    Cli04* w = open(first.back());
    // Opened again for another window: the pick goes to that one.
    w = open(second.back());
    QTest::keyClicks(w->codcliw, u"7"_s);
    QTest::keyClick(w->descliw, Qt::Key_Down);
    QTest::keyClick(w->flex1, Qt::Key_Return);
    QVERIFY(first.got.isEmpty());
    QCOMPARE(second.got.size(), 1);
    QCOMPARE(second.got.first().text(u"codcliente"_s), u"7"_s);
    QCOMPARE(second.got.first().text(u"dsccliente"_s), u"LIBRERIA ROSSINI"_s);
    QVERIFY(!isOpen(u"cli04"_s));

    // A double-click picks the row under the cursor; an opener that has gone gets nothing.
    w = open(first.back());
    w->flex1->setCurrentIndex(w->flex1->model()->index(1, 0));
    emit w->flex1->doubleClicked(w->flex1->currentIndex());
    QCOMPARE(first.got.size(), 1);
    QCOMPARE(first.got.first().text(u"codcliente"_s), u"1"_s);
    auto* gone = new Opener;
    w = open(gone->back());
    delete gone;
    QTest::keyClick(w->flex1, Qt::Key_Return);
    QVERIFY(!isOpen(u"cli04"_s));
    // Esc hands nothing.
    w = open(first.back());
    QTest::keyClick(w->descliw, Qt::Key_Escape);
    QVERIFY(!isOpen(u"cli04"_s));
    QCOMPARE(first.got.size(), 1);
}

void TestCli04::choiceClearsSiteAndPriceList()
{
    Opener opener;
    Cli04* w = open(opener.back());
    QTest::keyClicks(w->codcliw, u"7"_s);
    QTest::keyClick(w->flex1, Qt::Key_Return);
    QVERIFY(!isOpen(u"cli04"_s));
    w = open(opener.back());
    QTest::keyClicks(w->codcliw, u"12"_s);
    QTest::keyClick(w->flex1, Qt::Key_Return);
    QCOMPARE(opener.got.size(), 2);
    // A customer with a price list: its description; never a site from the customer list.
    const Choice& withList = opener.got.at(0);
    QCOMPARE(withList.text(u"codlis"_s), u"02"_s);
    QCOMPARE(withList.text(u"dsclistino"_s), u"LISTINO SCUOLE"_s);
    QCOMPARE(withList.value(u"codsed"_s).toInt(), 0);
    QVERIFY(withList.fields().contains(u"desede"_s));
    QCOMPARE(withList.text(u"desede"_s), QString());
    // The next customer has none: the keys are there, empty, for the window to clear its boxes.
    const Choice& without = opener.got.at(1);
    QCOMPARE(without.text(u"dsccliente"_s), u"L'ARTE DEL LIBRO"_s);
    QVERIFY(without.fields().contains(u"codlis"_s) && without.fields().contains(u"dsclistino"_s));
    QCOMPARE(without.text(u"codlis"_s), QString());
    QCOMPARE(without.text(u"dsclistino"_s), QString());
    QCOMPARE(without.value(u"codsed"_s).toInt(), 0);
    QCOMPARE(without.text(u"indirizzo"_s), u"Via Roma 1"_s);
}

void TestCli04::suspendedCustomerIsRefused_data()
{
    QTest::addColumn<bool>("fromSites");
    QTest::newRow("customer list") << false;
    QTest::newRow("sites list") << true;
}

void TestCli04::suspendedCustomerIsRefused()
{
    QFETCH(bool, fromSites);
    Opener opener;
    Cli04* w = open(opener.back());
    QTest::keyClicks(w->codcliw, u"15"_s);
    if (fromSites) {
        w->listSites();
        QTest::keyClick(w->flex2, Qt::Key_Return);
    } else {
        QTest::keyClick(w->flex1, Qt::Key_Return);
    }
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), kSospeso);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    QVERIFY(opener.got.isEmpty());
    QVERIFY(!isOpen(u"cli04"_s));
}

void TestCli04::sitesTab()
{
    Opener opener;
    Cli04* w = open(opener.back());
    // Enter on a site list that is still empty takes nothing.
    QTest::keyClick(w->flex2, Qt::Key_Return);
    QVERIFY(isOpen(u"cli04"_s));
    QVERIFY(opener.got.isEmpty());

    QTest::keyClicks(w->codcliw, u"7"_s);
    w->flex1->setCurrentIndex(w->flex1->model()->index(0, 0));
    // A click on a tab lists the sites of the customer under the cursor, by number.
    QTabBar* bar = w->tabs()->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(w->codcw->text(), u"7"_s);
    QCOMPARE(w->descli2w->text(), u"LIBRERIA ROSSINI"_s);
    QCOMPARE(w->flex2->model()->rowCount(), 2);
    QCOMPARE(w->flex2->model()->index(0, 1).data().toString(), u"NEGOZIO CENTRO"_s);
    QCOMPARE(w->flex2->model()->headerData(0, Qt::Horizontal).toString(), u"Codice"_s);
    w->flex2->setCurrentIndex(w->flex2->model()->index(1, 0));
    QTest::keyClick(w->flex2, Qt::Key_Return);
    QCOMPARE(opener.got.size(), 1);
    QCOMPARE(opener.got.first().text(u"codcliente"_s), u"7"_s);
    QCOMPARE(opener.got.first().value(u"codsed"_s).toInt(), 2);
    QCOMPARE(opener.got.first().text(u"desede"_s), u"MAGAZZINO NORD"_s);
    QVERIFY(!isOpen(u"cli04"_s));
}

void TestCli04::editorButtons()
{
    Opener opener;
    Cli04* w = open(opener.back());
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!. Selezionare prima un Cliente ..."_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QVERIFY(!editor(u"cli05"_s));

    // A code no customer has: the editor opens on it; the form stays and
    // lists again what the editor saves.
    QTest::keyClicks(w->codcliw, u"77"_s);
    w->Command4->click();
    QVERIFY(editor(u"cli05"_s));
    QCOMPARE(editor(u"cli05"_s)->last.values.value(u"cod_cliente"_s).toInt(), 77);
    QVERIFY(isOpen(u"cli04"_s));
    run(inst_->db(), u"INSERT INTO clienti (codcliente, dsccliente, stato) VALUES (77, 'NUOVO CLIENTE', 'A')"_s);
    QVERIFY(editor(u"cli05"_s)->last.handBack.deliver(Choice()));
    QCOMPARE(codes(w), (QStringList{"77", "125", "130", "140"}));
    QVERIFY(opener.got.isEmpty());

    // The row clicked last is the current customer.
    emit w->flex1->clicked(w->flex1->model()->index(1, 0));
    QCOMPARE(w->cod_cliente(), 125);

    // "Nuovo": the form closes, the editor of a publishing house opens on a
    // new customer, and what it saves goes to the window that opened the form.
    session_->settings.nr_editore_fisso = u"1"_s;
    w->Command2->click();
    QVERIFY(!isOpen(u"cli04"_s));
    Editor* publishing = editor(u"cli05b"_s);
    QVERIFY(publishing);
    QCOMPARE(publishing->last.values.value(u"cod_cliente"_s).toInt(), 0);
    QVERIFY(publishing->last.handBack.deliver(Choice(QVariantMap{{u"codcliente"_s, 77}})));
    QCOMPARE(opener.got.size(), 1);
}

QTEST_MAIN(TestCli04)
#include "tst_cli04.moc"
