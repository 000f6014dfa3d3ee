// The ledger's lookups: the sub-account lookup pco07a (with the class its
// opener hands, and through the company editor ute07) and the cause lookup
// pco08.

#include "accounting/lookups.h"
#include "ledgerfixture.h"
#include "shell/installation.h"
#include "shell/ute07.h"
#include "ui/entrymanners.h"

#include <QTableView>

using namespace Qt::StringLiterals;

// QObject has to stay the first base, as moc requires. Qt Test calls init() and cleanup() around
// each test function and each data row, so the accounts are set up anew every time and no test
// sees what another left.
class TestLookups : public QObject, LedgerFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { stop(); }
    void searches_data();
    void searches();
    void choiceFillsTheOpenersBoxes();
    void escapeHandsNothing();
    void companyEditorGetsTheChoice();
    void causes();

private:
    // Opens the lookup through the registry, as an opener would. A null kind leaves the class out
    // of the request altogether, while an empty string is handed over as a value; searches_data
    // uses both.
    Pco07a* lookup(const QString& kind, const HandBack& back = HandBack())
    {
        // Deletes the windows an earlier lookup left waiting for deleteLater(), which otherwise
        // needs an event loop; choiceFillsTheOpenersBoxes opens two in a row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OpenRequest r;
        if (!kind.isNull()) r.values.insert(u"tipo_mov_pnota"_s, kind);
        r.handBack = back;
        auto* w = dynamic_cast<Pco07a*>(registry_->open(u"pco07a"_s, r));
        w->activateWindow();
        return w;
    }
    // Reads one column from the top row down, so comparing the result checks the order as well as
    // the content. It takes the base window and so serves both lookups.
    static QStringList names(PickListWindow* w, const char* field)
    {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, QString::fromLatin1(field)).toString());
        return out;
    }
};

void TestLookups::initTestCase()
{
    EntryManners::install(*qApp);
}

void TestLookups::init()
{
    // The callback adds ute07 to the registry for companyEditorGetsTheChoice. If the ledger can't
    // start, the test is skipped with the fixture's reason and does not fail.
    if (!startLedger([](WindowRegistry& r) {
            r.add(u"ute07"_s, [](Session& s, WindowRegistry& r) { return new Ute07(s, r); });
        }))
        QSKIP(qPrintable(skipReason()));
    sub(12, 30, 1, u"CASSA CONTANTI"_s);
    sub(12, 30, 2, u"SCONTO 500"_s);
    // Number 120 exists under 12/30, 12/10 and 40/10, so a search by code has several groups to
    // list. The percent sign beside "SCONTO 500" shows whether it is taken literally.
    sub(12, 30, 120, u"SCONTO 50%"_s);
    sub(12, 10, 120, u"CLIENTE 120"_s, u"C"_s);
    sub(12, 10, 7, u"L'ANGOLO DEL LIBRO"_s, u"C"_s);
    sub(40, 10, 120, u"FORNITORE 120"_s, u"F"_s);
    sub(40, 10, 3, u"MESSAGGERIE"_s, u"F"_s);
    // Belongs to another company, through the last argument. None of the expected lists has it,
    // though its number 121 would come after 120 in a search by code.
    sub(12, 30, 121, u"DI UN'ALTRA SOCIETA'"_s, u"E"_s, 2);
}

// Typing in either box lists from that point onward, while "contains" filters; the expected lists
// therefore often run on past the text typed.
void TestLookups::searches_data()
{
    QTest::addColumn<QString>("kind");   // the class the opener hands (null: none)
    QTest::addColumn<QString>("box");    // "code", "name", or "contains" (the name box, then Enter)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("as it opens, every class by description")
        << QString() << "" << ""
        << QStringList{"CASSA CONTANTI", "CLIENTE 120", "FORNITORE 120", "L'ANGOLO DEL LIBRO", "MESSAGGERIE", "SCONTO 50%",
                       "SCONTO 500"};
    // Sorted by group, account and number: 12/10/120, 12/30/120, 40/10/120. Numbers 1, 2, 3 and 7
    // fall below 120 in their accounts and drop out.
    QTest::newRow("120: from 120 in every group, by number")
        << "" << "code" << "120" << QStringList{"CLIENTE 120", "SCONTO 50%", "FORNITORE 120"};
    QTest::newRow("suppliers only, by code") << "F" << "code" << "120" << QStringList{"FORNITORE 120"};
    QTest::newRow("suppliers only, as it opens") << "F" << "" << "" << QStringList{"FORNITORE 120", "MESSAGGERIE"};
    QTest::newRow("customers only, by description") << "C" << "name" << "CL" << QStringList{"CLIENTE 120", "L'ANGOLO DEL LIBRO"};
    // The lower-case "m" finds the upper-case descriptions, so the search ignores case.
    QTest::newRow("from the text onward") << "" << "name" << "m"
                                          << QStringList{"MESSAGGERIE", "SCONTO 50%", "SCONTO 500"};
    QTest::newRow("an apostrophe") << "" << "name" << "L'A" << QStringList{"L'ANGOLO DEL LIBRO", "MESSAGGERIE", "SCONTO 50%",
                                                                           "SCONTO 500"};
    // As a wildcard the percent sign would let "SCONTO 500" in too.
    QTest::newRow("containing, literally") << "" << "contains" << "50%" << QStringList{"SCONTO 50%"};
    // Two descriptions contain "120", but they are of classes C and F, so with class E nothing is
    // left.
    QTest::newRow("containing, the class kept") << "E" << "contains" << "120" << QStringList{};
    QTest::newRow("containing, an empty box") << "F" << "contains" << "" << QStringList{"FORNITORE 120", "MESSAGGERIE"};
}

void TestLookups::searches()
{
    QFETCH(QString, kind);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    Pco07a* w = lookup(kind);
    QCOMPARE(w->windowTitle(), u"Gestione Piano dei Conti"_s);
    QCOMPARE(w->tabs()->tabText(0), u"Sottoconti"_s);
    // No Enter follows here: the list has to move by typing alone. With an empty box name nothing
    // is typed, and the list is checked as it opened.
    if (box == u"code") QTest::keyClicks(w->codeBox(), typed);
    if (box == u"name" || box == u"contains") QTest::keyClicks(w->nameBox(), typed);
    if (box == u"contains") QTest::keyClick(w->nameBox(), Qt::Key_Return);
    QCOMPARE(names(w, "descrizione"), listed);
}

void TestLookups::choiceFillsTheOpenersBoxes()
{
    // A small opener with a class and four boxes.
    QWidget opener;
    // The opener is declared before its boxes, so the boxes are destroyed first and leave their
    // parent; in the other order the parent would delete objects that live on the stack.
    QLineEdit g(&opener), c(&opener), s(&opener), d(&opener);
    // The callback holds the boxes by reference, so they have to outlive the choice. It reads the
    // account's key and description from the fields of the chosen row.
    Pco07a* w = lookup(u"C"_s, HandBack(&opener, [&](const Choice& choice) {
        g.setText(QString::number(choice.value(u"gruppo"_s).toInt()));
        c.setText(QString::number(choice.value(u"conto"_s).toInt()));
        s.setText(QString::number(choice.value(u"sottoco"_s).toLongLong()));
        d.setText(choice.text(u"descrizione"_s));
    }));
    QCOMPARE(w->tipo_mov_pnota(), u"C"_s);
    // Class C and a code from 120 leave one row, as customer 7 lies below it, so Enter in the grid
    // can only choose 12/10/120.
    QTest::keyClicks(w->codeBox(), u"120"_s);
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QCOMPARE((QStringList{g.text(), c.text(), s.text(), d.text()}), (QStringList{"12", "10", "120", "CLIENTE 120"}));
    QVERIFY(!isOpen(u"pco07a"_s));
    // A double-click chooses too.
    w = lookup(u"F"_s, HandBack(&opener, [&](const Choice& choice) { d.setText(choice.text(u"descrizione"_s)); }));
    // With class F the list opens as "FORNITORE 120", "MESSAGGERIE", so row 1 is the second. The
    // signal is emitted directly, with no mouse event and no need for a position in the grid.
    w->grid()->selectRow(1);
    emit w->grid()->doubleClicked(w->grid()->model()->index(1, 0));
    QCOMPARE(d.text(), u"MESSAGGERIE"_s);
    QVERIFY(!isOpen(u"pco07a"_s));
}

void TestLookups::escapeHandsNothing()
{
    QWidget opener;
    bool handed = false;
    Pco07a* w = lookup(QString(), HandBack(&opener, [&](const Choice&) { handed = true; }));
    // A row is selected first, so there is something that could be handed over when Escape closes
    // the window.
    w->grid()->selectRow(0);
    QTest::keyClick(w->codeBox(), Qt::Key_Escape);
    QVERIFY(!handed);
    QVERIFY(!isOpen(u"pco07a"_s));
}

void TestLookups::companyEditorGetsTheChoice()
{
    Shell::Installation::init(inst_->paths());
    insertRow(db(), u"utenti"_s, {{u"codutente"_s, 1}, {u"dscutente"_s, u"ALFA"_s}});
    auto* e = open<Ute07>("ute07");
    QVERIFY(e);
    // F3 on the rounding account: the lookup, with every class.
    QTest::keyClick(e->box(u"grarrw"_s), Qt::Key_F3);
    // The key press opened the window, so the test looks it up in the registry and opens none
    // itself.
    auto* w = dynamic_cast<Pco07a*>(registry_->find(u"pco07a"_s));
    QVERIFY(w);
    QVERIFY(w->tipo_mov_pnota().isEmpty());
    QTest::keyClicks(w->nameBox(), u"MESS"_s);
    QTest::keyClick(w->nameBox(), Qt::Key_Return);   // containing "MESS"
    // The Enter before this one only searched; this one, in the grid, chooses the single row left,
    // 40/10/3, and fills the editor's four boxes.
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QCOMPARE(e->box(u"grarrw"_s)->text(), u"40"_s);
    QCOMPARE(e->box(u"coarrw"_s)->text(), u"10"_s);
    QCOMPARE(e->box(u"soarrw"_s)->text(), u"3"_s);
    QCOMPARE(e->box(u"desarrw"_s)->text(), u"MESSAGGERIE"_s);
}

void TestLookups::causes()
{
    App::seedCodeTables(db());
    QWidget opener;
    QVariantMap got;
    OpenRequest r;
    // Copies the fields out, so they can be checked after the window has closed; as long as the
    // map is empty, nothing has been chosen.
    r.handBack = HandBack(&opener, [&](const Choice& c) { got = c.fields(); });
    auto* w = dynamic_cast<PickListWindow*>(registry_->open(u"pco08"_s, r));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"Tabelle Contabilità Generale"_s);
    QCOMPARE(w->tabs()->tabText(0), u"Causali"_s);
    QCOMPARE(names(w, "dsccausale").first(), u"DDT di vendita"_s);
    // The description box positions the list from the text typed.
    QTest::keyClicks(w->nameBox(), u"In"_s);
    // From "In" onward, not only what begins with it: the other three follow "Incasso" in the
    // alphabet.
    QCOMPARE(names(w, "dsccausale"), (QStringList{"Incasso", "Nota di credito", "Pagamento", "Versamento"}));
    // The code box searches nothing.
    QTest::keyClicks(w->codeBox(), u"5"_s);
    QCOMPARE(names(w, "dsccausale").size(), 4);
    // Neither a double-click nor Escape in the grid chooses or closes; Enter does.
    w->grid()->selectRow(0);
    // Unlike pco07a, where the same signal chooses the row and closes the window.
    emit w->grid()->doubleClicked(w->grid()->model()->index(0, 0));
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    QVERIFY(got.isEmpty());
    QVERIFY(isOpen(u"pco08"_s));
    QTest::keyClick(w->grid(), Qt::Key_Return);
    // Row 0 is still the one selected above, the first of the list positioned at "In", hence
    // "Incasso" with its code 12.
    QCOMPARE(got.value(u"codcau"_s).toInt(), 12);
    QCOMPARE(got.value(u"dsccausale"_s).toString(), u"Incasso"_s);
    QVERIFY(!isOpen(u"pco08"_s));
}

QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
