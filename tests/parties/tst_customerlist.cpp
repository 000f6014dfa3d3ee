// The customer archive offscreen: the entry dialog cli02 and the list cli03
// with its banners, the "Cambia" cycle, the searches and their column sets,
// the editor it opens, the delivery sites, and deletion of the customer
// chosen in it.

#include "openers.h"

#include "app/schema.h"
#include "app/setup.h"
#include "parties/cli05.h"
#include "parties/customerlists.h"
#include "parties/windows.h"
#include "windowfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

const QString kTutti = u"           T U T T I "_s;
const QString kAttivi = u"           A T T I V I"_s;
const QString kSospesi = u"           S O S P E S I "_s;
const QString kQuestion = u"Sei sicuro di voler cancellare questo Cliente ..."_s;
const QString kNoChoice = u"ATTENZIONE !!!. Selezionare prima un Cliente ..."_s;
const QString kDueDates = u"Questo Cliente non può essere eliminato perchè ha dei movimenti in scadenze ..."_s;
const QString kInUse = u"Questo Cliente non può essere eliminato perchè è presente in altri archivi ..."_s;

// Stands for a window the list opens.
using Opened = OpenedWindow;

} // namespace

class TestCustomerList : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestCustomerList() : WindowFixture(QDate(2026, 10, 5)) {}

private slots:
    void init();
    void cleanup() { stop(); }

    void dialogChoosesTheState_data();
    void dialogChoosesTheState();
    void cambiaCyclesTheBanner();
    void searchesAndColumnSets();
    void editorAndSites();
    void deletion();
    void listFollowsTheEditor();
    void codesShowWhole();

private:
    Cli03* list(const QString& state)
    {
        OpenRequest r;
        r.values.insert(u"filtro_stato"_s, state);
        return dynamic_cast<Cli03*>(registry_->open(u"cli03"_s, r));
    }
    static QStringList codes(Cli03* w)
    {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, u"codcliente"_s).toString());
        return out;
    }
    static QString heading(Cli03* w, int column)
    {
        return w->flex1->model()->headerData(column, Qt::Horizontal).toString();
    }
    void choose(Cli03* w, int code)
    {
        for (int r = 0; r < w->rowCount(); ++r)
            if (w->cell(r, u"codcliente"_s).toInt() == code) {
                emit w->flex1->clicked(w->flex1->model()->index(r, 0));
                return;
            }
        QFAIL("customer not listed");
    }
    Opened* opened(const QString& name) { return dynamic_cast<Opened*>(registry_->find(name)); }
    int count(const QString& sql) { return value(sql).toInt(); }
};

void TestCustomerList::init()
{
    if (!start(App::companySchema(), registerPartiesWindows)) QSKIP(qPrintable(skipReason()));
    registry_->add(u"sed02"_s, [](Session& s, WindowRegistry& r) { return new Opened(s, r, u"sed02"_s); });
    session_->cod_utente = 1;
    session_->settings.gruppo_clienti = 12;
    session_->settings.conto_clienti = 10;
    Database& db = inst_->db();
    App::seedCompanyDatabase(db, 1, u"ALFA"_s);
    run(db, u"INSERT INTO clienti (codcliente, dsccliente, indirizzo, citta, piva, codlis, agente, stato, codfat) VALUES "
            "(1, 'CLIENTE GENERICO', '', '', NULL, '', 0, 'A', 0), "
            "(2, 'ROSSI MARIO', 'Via Emilia 3', 'Bologna', '01234567897', '01', 0, 'A', 0), "
            "(7, 'L''ARTE DEL LIBRO', 'Via D''Azeglio 9', 'Bologna', 'B0000000000', '02', 0, 'S', 0), "
            "(12, 'BIANCHI LAURA', 'Corso Italia 2', 'Modena', NULL, '', 0, 'A', 0), "
            "(15, 'VERDI ANNA', 'Via Roma 1', 'Milano', 'A0000000000', '', 0, 'S', 2), "
            "(20, 'ZETA SRL', 'Piazza Maggiore 1', 'Bologna', NULL, '', 0, 'A', 0)"_s);
}

void TestCustomerList::dialogChoosesTheState_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("Tutti") << u"Option3"_s << kTutti << QStringList{"12", "1", "7", "2", "15", "20"};
    QTest::newRow("Attivi") << u"Option1"_s << kAttivi << QStringList{"12", "1", "2", "20"};
    QTest::newRow("Sospesi") << u"Option2"_s << kSospesi << QStringList{"7", "15"};
}

void TestCustomerList::dialogChoosesTheState()
{
    QFETCH(QString, option);
    QFETCH(QString, banner);
    QFETCH(QStringList, listed);
    FormWindow* dialog = registry_->open(u"cli02"_s);
    QCOMPARE(dialog->windowTitle(), u"Clienti"_s);
    QVERIFY(dialog->findChild<QRadioButton*>(u"Option3"_s)->isChecked());
    dialog->findChild<QRadioButton*>(option)->click();
    // Esc acts as "Elenco".
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!isOpen(u"cli02"_s));
    auto* w = dynamic_cast<Cli03*>(registry_->find(u"cli03"_s));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"Gestione Clienti"_s);
    QCOMPARE(w->deslisw->text(), banner);
    QCOMPARE(codes(w), listed);
    QCOMPARE(heading(w, 3), u"Località"_s);
    QCOMPARE(w->flex1->columnWidth(1), 3300 / 15);
}

void TestCustomerList::cambiaCyclesTheBanner()
{
    Cli03* w = list(u" "_s);
    QCOMPARE(w->deslisw->text(), kTutti);
    // After a code search the state follows in the order and columns of that search.
    QTest::keyClicks(w->searchBox(u"codw"_s), u"2"_s);
    const QStringList banners{kAttivi, kSospesi, kAttivi};
    const QList<QStringList> rows{{"1", "2", "12", "20"}, {"7", "15"}, {"1", "2", "12", "20"}};
    for (int i = 0; i < 3; ++i) {
        w->Command1->click();
        QCOMPARE(w->deslisw->text(), banners[i]);
        QCOMPARE(codes(w), rows[i]);
        QCOMPARE(heading(w, 3), u"Listino"_s);
    }
    // A search lists every state again; the banner stays.
    QTest::keyClick(w->searchBox(u"ricw"_s), Qt::Key_Return);
    QCOMPARE(codes(w).size(), 6);
    QCOMPARE(w->deslisw->text(), kAttivi);
}

void TestCustomerList::searchesAndColumnSets()
{
    Cli03* w = list(u"A"_s);
    QLineEdit* ricw = w->searchBox(u"ricw"_s);
    QLineEdit* pivaw = w->searchBox(u"pivaw"_s);
    QLineEdit* indw = w->searchBox(u"indw"_s);
    QLineEdit* codw = w->searchBox(u"codw"_s);
    // Typing a name lists nothing until Enter; then the names containing it, quote and all.
    QTest::keyClicks(ricw, u"l'ar"_s);
    QCOMPARE(codes(w), (QStringList{"12", "1", "2", "20"}));
    QTest::keyClick(ricw, Qt::Key_Return);
    QCOMPARE(codes(w), QStringList{"7"});
    QCOMPARE(w->focusWidget(), pivaw);
    choose(w, 7);
    QCOMPARE(*w->selected(), 7);
    // The VAT number lists from the typed text, and forgets the chosen customer.
    QTest::keyClicks(pivaw, u"A"_s);
    QCOMPARE(codes(w), (QStringList{"15", "7"}));
    QVERIFY(!w->selected());
    QCOMPARE(heading(w, 3), u"Località"_s);
    QTest::keyClick(pivaw, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), indw);
    // An address as typed, then containing it on Enter: the second column set.
    QTest::keyClicks(indw, u"V"_s);
    QCOMPARE(codes(w), (QStringList{"7", "2", "15"}));
    QCOMPARE(heading(w, 3), u"Listino"_s);
    QCOMPARE(heading(w, 6), u"Agente"_s);
    indw->setText(u"d'azeglio"_s);
    QTest::keyClick(indw, Qt::Key_Return);
    QCOMPARE(codes(w), QStringList{"7"});
    QCOMPARE(w->focusWidget(), codw);
    // The code from "12" up, then every customer by code; the set stays.
    QTest::keyClicks(codw, u"12"_s);
    QCOMPARE(codes(w), (QStringList{"12", "15", "20"}));
    codw->clear();
    QTest::keyClicks(codw, u"x"_s);
    QCOMPARE(codes(w), (QStringList{"1", "2", "7", "12", "15", "20"}));
    QTest::keyClick(codw, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->Command4);
    ricw->clear();
    QTest::keyClick(ricw, Qt::Key_Return);
    QCOMPARE(codes(w), (QStringList{"12", "1", "7", "2", "15", "20"}));
    QCOMPARE(heading(w, 3), u"Listino"_s);
}

void TestCustomerList::editorAndSites()
{
    for (const QString& name : {u"cli05"_s, u"cli05b"_s})
        registry_->add(name, [name](Session& s, WindowRegistry& r) { return new Opened(s, r, name); });
    Cli03* w = list(u" "_s);
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), kNoChoice);
    w->Command5->click();
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE!!! Selezionare prima un Cliente ..."_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QVERIFY(!opened(u"cli05"_s) && !opened(u"sed02"_s));

    // Enter on a row opens the standard editor on it.
    w->flex1->setCurrentIndex(w->flex1->model()->index(3, 0));
    QTest::keyClick(w->flex1, Qt::Key_Return);
    QCOMPARE(opened(u"cli05"_s)->last.values.value(u"cod_cliente"_s).toInt(), 2);
    w->Command5->click();
    QCOMPARE(opened(u"sed02"_s)->last.values.value(u"cod_cliente"_s).toInt(), 2);
    QCOMPARE(opened(u"sed02"_s)->last.values.value(u"des_cliente"_s).toString(), u"ROSSI MARIO"_s.leftJustified(45));

    // A publishing house edits its customers in cli05b, by double click,
    // Enter or button alike; "Nuovo" opens it on 0 and the list stays.
    session_->settings.nr_editore_fisso = u"7"_s;
    const QModelIndex row = w->flex1->model()->index(0, 0);
    emit w->flex1->doubleClicked(row);
    QCOMPARE(opened(u"cli05b"_s)->last.values.value(u"cod_cliente"_s).toInt(), 12);
    w->flex1->setCurrentIndex(w->flex1->model()->index(1, 0));
    QTest::keyClick(w->flex1, Qt::Key_Return);
    QCOMPARE(opened(u"cli05b"_s)->last.values.value(u"cod_cliente"_s).toInt(), 1);
    w->command2->click();
    QCOMPARE(opened(u"cli05b"_s)->last.values.value(u"cod_cliente"_s).toInt(), 0);
    QVERIFY(isOpen(u"cli03"_s));
    QCOMPARE(opened(u"cli05"_s)->last.values.value(u"cod_cliente"_s).toInt(), 2);
}

void TestCustomerList::deletion()
{
    Database& db = inst_->db();
    run(db, u"INSERT INTO scadenze (codscadenza, codutente, codclifor) VALUES (1, 1, 12)"_s);
    // A supplier's due date under customer 20's number does not keep him.
    run(db, u"INSERT INTO scadenze (codscadenza, codutente, codclifor, tipmov) VALUES (2, 1, 20, 'F')"_s);
    run(db, u"INSERT INTO sedi (codcliente, codsed, desede) VALUES (20, 1, 'MAGAZZINO')"_s);
    run(db, u"INSERT INTO pconti (codutente, gruppo, conto, sottoco, stato, clifo, descrizione) "
            "VALUES (1, 12, 10, 20, 'S', 'C', 'ZETA SRL')"_s);
    Cli03* w = list(u" "_s);
    // Nothing chosen in this list: said at once, no question.
    w->Command6->click();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), kNoChoice);
    // The generic customer: nothing at all.
    choose(w, 1);
    w->Command6->click();
    QCOMPARE(msgs_.shown.size(), 1);

    // Due dates are named only when the customer has them.
    struct Case {
        int code;
        QString refusal;
    };
    const QList<Case> refused{{12, kDueDates}, {2, kInUse}};   // 2 receives the invoices of 15
    for (const Case& c : refused) {
        msgs_.shown.clear();
        choose(w, c.code);
        msgs_.answers = {Msg::AnswerYes};
        w->Command6->click();
        QCOMPARE(msgs_.shown.size(), 2);
        QCOMPARE(msgs_.shown.at(0).prompt, kQuestion);
        QCOMPARE(msgs_.shown.at(0).style, int(Msg::YesNo | Msg::DefaultButton2));
        QCOMPARE(msgs_.shown.at(1).prompt, c.refusal);
        QCOMPARE(count(u"SELECT COUNT(*) FROM clienti WHERE codcliente = %1"_s.arg(c.code)), 1);
    }

    // Answered No: nothing; Esc asks the same question.
    choose(w, 20);
    msgs_.shown.clear();
    QTest::keyClick(w->flex1, Qt::Key_Escape);
    QCOMPARE(msgs_.lastPrompt(), kQuestion);
    QCOMPARE(count(u"SELECT COUNT(*) FROM clienti WHERE codcliente = 20"_s), 1);
    // Yes: the customer goes with its sites and sub-account, and the list follows.
    msgs_.answers = {Msg::AnswerYes};
    w->Command6->click();
    QCOMPARE(count(u"SELECT COUNT(*) FROM clienti WHERE codcliente = 20"_s), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM sedi WHERE codcliente = 20"_s), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM pconti WHERE sottoco = 20"_s), 0);
    QCOMPARE(codes(w).size(), 5);
    QVERIFY(!w->selected());

    // A chosen customer that a later search no longer lists is not deleted from here.
    choose(w, 7);
    w->searchBox(u"ricw"_s)->setText(u"ZETA"_s);
    QTest::keyClick(w->searchBox(u"ricw"_s), Qt::Key_Return);
    QCOMPARE(*w->selected(), 7);
    msgs_.shown.clear();
    w->Command6->click();
    QCOMPARE(msgs_.lastPrompt(), kNoChoice);
    QCOMPARE(count(u"SELECT COUNT(*) FROM clienti WHERE codcliente = 7"_s), 1);
}

void TestCustomerList::listFollowsTheEditor()
{
    Cli03* w = list(u" "_s);
    // A customer made in the editor shows in the list at once...
    w->command2->click();
    auto* editor = dynamic_cast<Cli05*>(registry_->find(u"cli05"_s));
    QVERIFY(editor);
    editor->desclw->setText(u"AAA NUOVA LIBRERIA"_s);
    editor->creo();
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(w->cell(0, u"dsccliente"_s).toString(), u"AAA NUOVA LIBRERIA"_s);
    const int code = w->cell(0, u"codcliente"_s).toInt();
    QVERIFY(!isOpen(u"cli05"_s));
    // ...and one deleted there leaves it.
    choose(w, code);
    w->Command4->click();
    editor = dynamic_cast<Cli05*>(registry_->find(u"cli05"_s));
    QCOMPARE(editor->cod_cliente(), code);
    msgs_.answers = {Msg::AnswerYes};
    editor->elimina();
    QVERIFY(!codes(w).contains(QString::number(code)));
}

void TestCustomerList::codesShowWhole()
{
    // A teacher's mirror customer has a six-digit code.
    run(inst_->db(), u"INSERT INTO clienti (codcliente, dsccliente, stato) VALUES (900001, 'PROF. NERI', 'A')"_s);
    Cli03* w = list(u" "_s);
    QVERIFY(codes(w).contains(u"900001"_s));
    QVERIFY(w->flex1->columnWidth(0) > w->flex1->fontMetrics().horizontalAdvance(u"900001"_s));
}

QTEST_MAIN(TestCustomerList)
#include "tst_customerlist.moc"
