// The title pick-list Art14 and the price-list pick-list lis09: how their
// lists follow what is typed, and what a pick hands to the window that asked
// for it (a small receiver standing for the document windows).

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "catalogue.h"
#include "core/currency.h"
#include "titles/art14.h"
#include "titles/lis09.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Catalogue::title;

namespace {

// A document window's line: the boxes a pick fills and the next ones.
class LineWindow : public FormWindow {
public:
    // Creates the boxes as plain children, each with its box name as object name, since box() and
    // edit() look them up that way. The base class gets the window name, on which the tests'
    // expected rules depend.
    LineWindow(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name)
    {
        auto* layout = new QVBoxLayout(this);
        for (const char* box : {"codarw", "descrw", "prezzow", "scow", "ivaw", "umw", "statow", "quanw", "lottow",
                                "codar1w", "desar1w", "codar2w"}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(box));
            layout->addWidget(e);
        }
    }
    // The name must be one of those listed in the constructor: findChild() gives null for another
    // one, and this dereferences it at once.
    QString box(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }
    QLineEdit* edit(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // Double-click on its code box: the pick-list opens at the typed code.
    Art14* cerca(double scontoCliente = 0)
    {
        // Sends the typed code, the receiver's name, the customer's discount and the present text
        // of the discount box.
        OpenRequest r;
        r.values = {{u"cod_articolo"_s, box("codarw")},
                    {u"ricevente"_s, objectName()},
                    {u"sconto_cliente"_s, scontoCliente},
                    {u"scow"_s, box("scow")}};
        // The choice is recorded before scriviRiga() fills the boxes, so got also grows for a
        // window whose boxes the pick leaves as they were. The HandBack is tied to this window,
        // which is the one written to.
        r.handBack = HandBack(this, [this](const Choice& c) {
            got.append(c);
            scriviRiga(this, c);
        });
        // The cast gives null when the registry opens nothing or a window of another type.
        return dynamic_cast<Art14*>(registry().open(u"Art14"_s, r));
    }
    // Choices in the order they came back. The tests read its size to tell a single pick from
    // none.
    QList<Choice> got;
};

} // namespace

// QObject has to stay the first base, because moc expects it there. The fixture supplies inst_,
// session_, msgs_ and registry_, which the functions below share.
class TestTitlePicks : public QObject, private WindowFixture {
    Q_OBJECT
public:
    // A fixed day keeps the session independent of the machine's clock.
    TestTitlePicks() : WindowFixture(QDate(2026, 3, 15)) {}

private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each test function and, for receivers(), around
    // each data row. A row therefore never sees windows or titles left by the one before.
    void init();
    void cleanup();
    void cleanupTestCase() { stop(); }

    void deliveryNoteLine();
    // Qt Test pairs this with receivers() by name and runs that function once for each row added
    // here.
    void receivers_data();
    void receivers();
    void listsFollowWhatIsTyped();
    void escapeLeavesTheCallerAlone();
    void rowWithoutCodePicksNothing();
    void priceListStartsAtTheCode();
    void priceListPick();

private:
    // Must run after init(), whose registerAllWindows() may have put the real window under the
    // same name. The factory captures the name by value because it outlives this call.
    LineWindow* line(const QString& name)
    {
        // A stand-in for the receiving window, also where the real one is registered.
        registry_->add(name, [name](Session& s, WindowRegistry& r) { return new LineWindow(s, r, name); });
        auto* w = dynamic_cast<LineWindow*>(registry_->open(name));
        w->activateWindow();
        return w;
    }
    // Codes in grid order, so an index in this list is also the row number for pickRow(). Trimming
    // turns a blank code into an empty string.
    QStringList codes(PickListWindow* w)
    {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, u"codart"_s).toString().trimmed());
        return out;
    }
    // Return has to reach the grid: in the boxes of Art14 the same key lists titles instead of
    // picking one. A pick closes the list, so the pointer is not to be used afterwards.
    void pickRow(PickListWindow* w, int row)
    {
        w->grid()->setFocus();
        w->grid()->selectRow(row);
        QTest::keyClick(w->grid(), Qt::Key_Return);
    }
};

void TestTitlePicks::initTestCase()
{
    // QSKIP leaves the function, so nothing is seeded when the fixture cannot start.
    if (!start(App::companySchema(), nullptr)) QSKIP(qPrintable(skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    session_->cod_utente = 1;
}

void TestTitlePicks::init()
{
    // The tables are emptied and refilled each time, so a title added by one test, such as the one
    // without a code, does not show up in the next.
    Database& db = inst_->db();
    run(db, u"DELETE FROM articoli"_s);
    // Amounts are written with a decimal comma, so "22,5" is stored as an amount and later shown
    // as 22,50.
    const auto eur = [](const char* t) { return QVariant::fromValue(Currency::parse(QString::fromLatin1(t)).value()); };
    // Price, cost, discount, VAT code and unit are all filled and distinct, so the receiver rows
    // can tell which field reached which box.
    title(db, u"9788804000011"_s, u"IL NOME DELLA ROSA"_s,
          {{u"autore"_s, u"ECO UMBERTO"_s}, {u"distrib"_s, u"MESSAGGERIE"_s}, {u"prezzo"_s, eur("22,5")},
           {u"cofart"_s, eur("13,2")}, {u"sconto"_s, 10.0}, {u"ivart"_s, u"74"_s}, {u"umart"_s, u"CF"_s}});
    // The zero discount and the empty unit drive the fall-backs: an order takes the customer's
    // discount, and the unit box keeps its text.
    title(db, u"9788804000028"_s, u"L'ISOLA DEL GIORNO"_s,
          {{u"autore"_s, u"ECO UMBERTO"_s}, {u"distrib"_s, u"FASTBOOK"_s}, {u"prezzo"_s, eur("18")},
           {u"sconto"_s, 0.0}, {u"umart"_s, QString()}});
    title(db, u"9788806000019"_s, u"IL BARONE RAMPANTE"_s,
          {{u"autore"_s, u"CALVINO ITALO"_s}, {u"distrib"_s, u"ALI"_s}, {u"prezzo"_s, eur("12")}});
    // The percent sign in the description is there for the search in listsFollowWhatIsTyped().
    title(db, u"9788806000026"_s, u"100% LIBRO"_s, {{u"autore"_s, u"ANONIMO"_s}, {u"distrib"_s, u"BOOKS"_s}});
    run(db, u"DELETE FROM listini"_s);
    // The codes leave a gap between 02 and 05, so that typing 03 has to land on the next one. The
    // doubled quotes store the code A'.
    run(db, u"INSERT INTO listini (codlis, dsclistino) VALUES ('01', 'PUBBLICO'), ('02', 'SCUOLE'), "
            "('05', 'AGENTI'), ('A''', 'CON APICE')"_s);
    // Messages are cleared so that a test can claim none appeared during its own run.
    msgs_.shown.clear();
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    registerAllWindows(*registry_);
}

void TestTitlePicks::cleanup()
{
    // The order matters: close the windows, let pending events run, destroy those waiting for
    // deferred deletion, and only then drop the registry they were opened from.
    if (registry_) registry_->closeAll();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
}

void TestTitlePicks::deliveryNoteLine()
{
    LineWindow* doc = line(u"bol04"_s);
    doc->edit("codarw")->setText(u"97888040"_s);
    // The customer's 15 must reach the discount box even though this title has a discount of its
    // own, 10.
    Art14* w = doc->cerca(15);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"Gestione testi"_s);
    QCOMPARE(w->codarw()->text(), u"97888040"_s);
    // From the first code not below the digits, in code order.
    QCOMPARE(codes(w), (QStringList{u"9788804000011"_s, u"9788804000028"_s, u"9788806000019"_s, u"9788806000026"_s}));
    pickRow(w, 0);
    QCOMPARE(doc->box("codarw"), u"9788804000011"_s);
    QCOMPARE(doc->box("descrw"), u"IL NOME DELLA ROSA"_s);
    QCOMPARE(doc->box("prezzow"), u"22,50"_s);
    QCOMPARE(doc->box("ivaw"), u"74"_s);
    // A delivery note writes PZ although the title's unit is CF; the order rows in
    // receivers_data() expect CF.
    QCOMPARE(doc->box("umw"), u"PZ"_s);
    QCOMPARE(doc->box("statow"), u"V"_s);
    // The box read 0: the customer's discount.
    QCOMPARE(doc->box("scow"), u"15"_s);
    // The window's own focusWidget() is asked, not the application's, so the check does not depend
    // on the window being active.
    QCOMPARE(doc->focusWidget(), doc->edit("quanw"));
    QCOMPARE(doc->got.first().text(u"cod_ean"_s), u"9788804000011"_s);
    QVERIFY(!isOpen(u"Art14"_s));
}

void TestTitlePicks::receivers_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("customer");       // the customer's discount
    QTest::addColumn<QString>("discountBox");   // what the discount box held
    QTest::addColumn<QVariantMap>("expected");  // box -> text after the pick
    // An empty name means the focus is not checked for that row.
    QTest::addColumn<QString>("focus");

    const QString rosa = u"9788804000011"_s, isola = u"9788804000028"_s;
    // The box already holds 3, so neither the customer's 15 nor the title's 10 replaces it.
    QTest::newRow("delivery note, discount box not 0") << u"bol04"_s << rosa << 15.0 << u"3"_s
        << QVariantMap{{u"scow"_s, u"3"_s}, {u"prezzow"_s, u"22,50"_s}} << u"quanw"_s;
    // With no customer discount the box stays at 0; the title's own 10 is not used here.
    QTest::newRow("delivery note, customer without discount") << u"bol04"_s << rosa << 0.0 << u"0"_s
        << QVariantMap{{u"scow"_s, u"0"_s}} << u"quanw"_s;
    // The title's 10 wins over the customer's 15, the reverse of the delivery note.
    QTest::newRow("order, title's own discount first") << u"ven02"_s << rosa << 15.0 << u""_s
        << QVariantMap{{u"scow"_s, u"10"_s}, {u"prezzow"_s, u"22,50"_s}, {u"umw"_s, u"CF"_s}, {u"statow"_s, u""_s}}
        << u"lottow"_s;
    // The title's discount is 0, so the customer's 15 is taken. Its unit is empty, so the KEEP set
    // by receivers() survives.
    QTest::newRow("order, title without discount") << u"ven02"_s << isola << 15.0 << u""_s
        << QVariantMap{{u"scow"_s, u"15"_s}, {u"prezzow"_s, u"18,00"_s}, {u"umw"_s, u"KEEP"_s}} << u"lottow"_s;
    // The price is written as a plain 0 and the discount box stays empty despite the customer's
    // 15.
    QTest::newRow("invoice: price 0") << u"fat02"_s << rosa << 15.0 << u""_s
        << QVariantMap{{u"prezzow"_s, u"0"_s}, {u"scow"_s, u""_s}, {u"umw"_s, u"CF"_s}, {u"statow"_s, u"V"_s},
                       {u"ivaw"_s, u"74"_s}}
        << u"quanw"_s;
    QTest::newRow("return: price 0") << u"fat07"_s << rosa << 0.0 << u""_s
        << QVariantMap{{u"prezzow"_s, u"0"_s}, {u"umw"_s, u"CF"_s}, {u"statow"_s, u""_s}} << u"quanw"_s;
    QTest::newRow("older credit note: price 0") << u"fat04"_s << rosa << 0.0 << u""_s
        << QVariantMap{{u"prezzow"_s, u"0"_s}} << u"quanw"_s;
    // Takes the cost, 13,20, where the other windows take the price, 22,50, or 0.
    QTest::newRow("inventory: the cost") << u"inv02"_s << rosa << 0.0 << u""_s
        << QVariantMap{{u"prezzow"_s, u"13,20"_s}, {u"ivaw"_s, u"74"_s}, {u"umw"_s, u"CF"_s}} << QString();
    // The choice goes to codar1w and desar1w. The code box keeps the six typed digits, which shows
    // that it was not touched.
    QTest::newRow("statistics: code and description") << u"sta11"_s << rosa << 0.0 << u""_s
        << QVariantMap{{u"codar1w"_s, rosa}, {u"desar1w"_s, u"IL NOME DELLA ROSA"_s}, {u"codarw"_s, rosa.left(6)},
                       {u"prezzow"_s, u""_s}}
        << u"codar2w"_s;
    // The choice is still handed back, as receivers() counts it, but no box changes.
    QTest::newRow("a window without rules: only the choice") << u"ven02p"_s << rosa << 0.0 << u""_s
        << QVariantMap{{u"codarw"_s, rosa.left(6)}, {u"descrw"_s, u""_s}} << QString();
}

void TestTitlePicks::receivers()
{
    QFETCH(QString, window);
    QFETCH(QString, code);
    QFETCH(double, customer);
    QFETCH(QString, discountBox);
    QFETCH(QVariantMap, expected);
    QFETCH(QString, focus);

    LineWindow* doc = line(window);
    // The six digits 978880 begin the codes of the four titles, so the wanted one is in the list.
    doc->edit("codarw")->setText(code.left(6));
    doc->edit("scow")->setText(discountBox);
    doc->edit("umw")->setText(u"KEEP"_s);
    doc->edit("quanw")->setFocus();
    // The focus ends on statow, which no row expects, so a right answer later shows that the pick
    // moved it.
    doc->edit("statow")->setFocus();
    Art14* w = doc->cerca(customer);
    // indexOf() gives -1 for a missing code; the check below stops the row before a wrong line is
    // selected.
    const int row = int(codes(w).indexOf(code));
    QVERIFY(row >= 0);
    pickRow(w, row);
    QCOMPARE(doc->got.size(), 1);
    QCOMPARE(doc->got.first().text(u"codart"_s).trimmed(), code);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(doc->findChild<QLineEdit*>(it.key())->text(), it.value().toString());
    if (!focus.isEmpty()) QCOMPARE(doc->focusWidget()->objectName(), focus);
}

void TestTitlePicks::listsFollowWhatIsTyped()
{
    LineWindow* doc = line(u"bol04"_s);
    Art14* w = doc->cerca();
    // Typing lists descriptions from the text onwards: "100% LIBRO" and "IL BARONE RAMPANTE" sort
    // before "IL N" and drop out, which leaves two.
    QTest::keyClicks(w->desarw(), u"IL N"_s);
    QCOMPARE(codes(w).first(), u"9788804000011"_s);
    QCOMPARE(codes(w).size(), 2);   // "IL NOME...", "L'ISOLA..."
    // Enter: the descriptions that contain the text.
    w->desarw()->setText(u"isola"_s);
    QTest::keyClick(w->desarw(), Qt::Key_Return);
    // Lower-case "isola" finds "L'ISOLA DEL GIORNO", so the match ignores case and may start
    // inside the text.
    QCOMPARE(codes(w), QStringList{u"9788804000028"_s});
    QCOMPARE(w->focusWidget(), w->grid());
    // A percent sign here and an apostrophe below must each still find their one title.
    w->desarw()->setText(u"100%"_s);
    QTest::keyClick(w->desarw(), Qt::Key_Return);
    QCOMPARE(codes(w), QStringList{u"9788806000026"_s});
    w->desarw()->setText(u"L'IS"_s);
    QTest::keyClick(w->desarw(), Qt::Key_Return);
    QCOMPARE(codes(w), QStringList{u"9788804000028"_s});
    // Author and distributor, from the typed text in their order.
    QTest::keyClicks(w->eanw(), u"CAL"_s);
    // eanw searches by author: ANONIMO sorts before CAL, so CALVINO comes first.
    QCOMPARE(codes(w).first(), u"9788806000019"_s);
    // forw searches by distributor: ALI and BOOKS fall before F, then FASTBOOK precedes
    // MESSAGGERIE, which is why the higher code comes first.
    QTest::keyClicks(w->forw(), u"F"_s);
    QCOMPARE(codes(w), (QStringList{u"9788804000028"_s, u"9788804000011"_s}));
    // The code box lists on Enter, then hands over to "Titolo".
    w->codarw()->setText(u"9788806"_s);
    // Still the two rows of the distributor list, since setting the code text does not list by
    // itself.
    QCOMPARE(codes(w).size(), 2);
    QTest::keyClick(w->codarw(), Qt::Key_Return);
    QCOMPARE(codes(w), (QStringList{u"9788806000019"_s, u"9788806000026"_s}));
    QCOMPARE(w->focusWidget(), w->desarw());
    w->codarw()->setText(u"'"_s);
    QTest::keyClick(w->codarw(), Qt::Key_Return);
    // The apostrophe comes before the digits, so the list starts at the first title and holds all
    // four.
    QCOMPARE(codes(w).size(), 4);
    QVERIFY(msgs_.shown.isEmpty());
}

void TestTitlePicks::escapeLeavesTheCallerAlone()
{
    LineWindow* doc = line(u"bol04"_s);
    // A text already in the caller's box, to prove that Esc writes nothing over it.
    doc->edit("descrw")->setText(u"prima"_s);
    Art14* w = doc->cerca();
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    QVERIFY(!isOpen(u"Art14"_s));
    QVERIFY(doc->got.isEmpty());
    QCOMPARE(doc->box("descrw"), u"prima"_s);
    // The first list has closed, so a new one is opened to try Esc from the code box instead of
    // the grid.
    w = doc->cerca();
    QTest::keyClick(w->codarw(), Qt::Key_Escape);
    QVERIFY(!isOpen(u"Art14"_s));
    QVERIFY(doc->got.isEmpty());
}

void TestTitlePicks::rowWithoutCodePicksNothing()
{
    // A code of one blank sorts ahead of the digits, which puts this title in row 0.
    title(inst_->db(), u" "_s, u"SENZA CODICE"_s);
    LineWindow* doc = line(u"bol04"_s);
    Art14* w = doc->cerca();
    QCOMPARE(codes(w).first(), QString());
    // The pick closes the list as usual but hands nothing back.
    pickRow(w, 0);
    QVERIFY(doc->got.isEmpty());
    QVERIFY(!isOpen(u"Art14"_s));
}

void TestTitlePicks::priceListStartsAtTheCode()
{
    OpenRequest r;
    // A blank code asks for no starting point, so the whole list appears.
    r.values.insert(u"cod_listino"_s, u"  "_s);
    auto* w = dynamic_cast<Lis09*>(registry_->open(u"lis09"_s, r));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"Gestione  Articolo"_s);
    const auto listed = [w] {
        QStringList out;
        for (int i = 0; i < w->rowCount(); ++i) out.append(w->cell(i, u"codlis"_s).toString());
        return out;
    };
    QCOMPARE(listed(), (QStringList{u"01"_s, u"02"_s, u"05"_s, u"A'"_s}));
    // The narrow code column still shows its heading whole.
    QVERIFY(w->grid()->columnWidth(0) >= 500 / 15);
    QVERIFY(w->grid()->columnWidth(0) >= w->grid()->fontMetrics().horizontalAdvance(u"Codice"_s));
    QTest::keyClicks(w->codlisw(), u"03"_s);
    QCOMPARE(listed(), (QStringList{u"05"_s, u"A'"_s}));
    // The box text now sorts as 039, still below 05, so the list does not move.
    QTest::keyClicks(w->codlisw(), u"9"_s);
    QCOMPARE(listed(), (QStringList{u"05"_s, u"A'"_s}));
    w->codlisw()->clear();
    // Z lies past the last code, A', so the list is empty. Removing it empties the box and brings
    // back the four lists.
    QTest::keyClicks(w->codlisw(), u"Z"_s);
    QCOMPARE(listed(), QStringList{});
    QTest::keyClick(w->codlisw(), Qt::Key_Backspace);
    QCOMPARE(listed().size(), 4);
    QTest::keyClicks(w->codlisw(), u"A'"_s);
    QCOMPARE(listed(), QStringList{u"A'"_s});
    // The description box takes the focus and does nothing else.
    QTest::keyClick(w->codlisw(), Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->deslisw());
    QTest::keyClicks(w->deslisw(), u"ZZZ"_s);
    // Esc in the description box neither closes the window nor changes the list; in the code box,
    // just below, it closes it.
    QTest::keyClick(w->deslisw(), Qt::Key_Escape);
    QCOMPARE(listed(), QStringList{u"A'"_s});
    QVERIFY(isOpen(u"lis09"_s));
    QTest::keyClick(w->codlisw(), Qt::Key_Escape);
    QVERIFY(!isOpen(u"lis09"_s));
}

void TestTitlePicks::priceListPick()
{
    LineWindow* agent = line(u"Ute03"_s);
    // Filled through a reference in the hand-back, so it must outlive the windows' use of that
    // request.
    QList<Choice> got;
    OpenRequest r;
    r.values.insert(u"cod_listino"_s, u"02"_s);
    r.handBack = HandBack(agent, [&got](const Choice& c) { got.append(c); });
    auto* w = dynamic_cast<Lis09*>(registry_->open(u"lis09"_s, r));
    QCOMPARE(w->codlisw()->text(), u"02"_s);
    // The list begins at the code passed in, so row 0 is 02 and not 01.
    QCOMPARE(w->cell(0, u"codlis"_s).toString(), u"02"_s);
    pickRow(w, 0);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().text(u"codlis"_s), u"02"_s);
    QCOMPARE(got.first().text(u"dsclistino"_s), u"SCUOLE"_s);
    QVERIFY(!isOpen(u"lis09"_s));
    // Esc in the grid: nothing handed back.
    w = dynamic_cast<Lis09*>(registry_->open(u"lis09"_s, r));
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    // Still the one choice from the first pick.
    QCOMPARE(got.size(), 1);
    QVERIFY(!isOpen(u"lis09"_s));
}

// The windows need a full QApplication, which this main creates. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestTitlePicks)
#include "tst_titlepicks.moc"
