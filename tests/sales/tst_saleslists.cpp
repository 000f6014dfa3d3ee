// The sales selection ven03 and the two sales lists ven01 (headers) and
// ven01a (sold lines) offscreen, on both engines: the selection's presets,
// dates, pick-lists, "Gestione" and "Nuovo"; the lists' filters, totals,
// progressive column, sorting, the sale opened in its own year, and what
// they print.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "sales/saleslists.h"
#include "sales/ven01.h"
#include "sales/ven01a.h"
#include "sales/ven03.h"
#include "sales/ven07.h"
#include "shell/mainmenu.h"
#include "salefixture.h"
#include "windowfixture.h"

#include <QHeaderView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace SaleFixture;
using namespace Sales;

namespace {

// The tests compare these prompts whole, so each character, blanks included, must match what the
// windows show.
const QString kNessunaVendita = u"Attenzione!    Devi prima selezionere una Vendita"_s;
const QString kDataErrata = u"La data inserita non è corretta !!!"_s;
// The day before the fixture's 16/03/2026, for rows that a from-date of today must leave out and a
// to-date of yesterday must keep.
const QDate kIeri(2026, 3, 15);

// A window not built here: it keeps what it was asked.
class Dummy : public FormWindow {
public:
    // Stands in for the pick-lists cli04 and for04a. prepare() stores the request, so a test can
    // read the values passed in and then play the user's choice through last.handBack. The class
    // has no Q_OBJECT, so the tests reach it with static_cast and not with qobject_cast.
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    void prepare(const OpenRequest& r) override { last = r; }
    OpenRequest last;
};

// Inserts one sale header. The table chooses the archive: the tests use "ventet" for today's sales
// and "vente" for the archived ones. A total passed as nullptr is left out of the insert
// altogether, which is how headerTotals gets a sale that shows a blank total. codutente comes last
// because a single row needs another company.
void header(Database& db, const QString& table, qint16 anno, qint32 numero, QDate data, qint32 cliente,
            const QString& name, const char* totsconto = nullptr, const char* totale = nullptr, qint16 codutente = 1)
{
    QVariantMap row{{u"codutente"_s, codutente}, {u"anno"_s, anno},     {u"numero"_s, numero},
                    {u"dataor"_s, data},         {u"cliente"_s, cliente}, {u"dsccliente"_s, name}};
    if (totsconto) row.insert(u"totsconto"_s, QVariant::fromValue(eur(totsconto)));
    if (totale) row.insert(u"totale"_s, QVariant::fromValue(eur(totale)));
    insertRow(db, table, row);
}

// One sold line, filled by position in brace lists, so the order of the members is part of its
// use: a new member belongs at the end, with a default. Amounts are text with a decimal comma,
// read by eur(). A used copy bought from a customer has usato "U" and a negative quantity.
struct Line {
    qint32 numero;
    qint32 bns;
    QString articoli;
    QString editore;
    const char* prezzo;
    const char* przsco;
    qint32 quantita;
    QString usato = u"N"_s;
    qint16 app18 = 0;
    QString descrizione = QString();
};

void line(Database& db, const QString& table, const Line& l, qint16 anno = 2026, QDate data = kToday)
{
    const Currency przsco = eur(l.przsco);
    insertRow(db, table,
              {{u"codute"_s, 1},
               {u"bannoc"_s, anno},
               {u"bnumer"_s, l.numero},
               {u"bns"_s, l.bns},
               {u"articoli"_s, l.articoli},
               {u"descrizione"_s, l.descrizione.isEmpty() ? u"TITOLO "_s + QString::number(l.numero * 10 + l.bns)
                                                          : l.descrizione},
               {u"autorev"_s, u"AUTORE "_s + QString::number(l.bns)},
               {u"editorev"_s, l.editore},
               {u"prezzo"_s, QVariant::fromValue(eur(l.prezzo))},
               {u"przsco"_s, QVariant::fromValue(przsco)},
               {u"quantita"_s, l.quantita},
               {u"totrig"_s, QVariant::fromValue(przsco * l.quantita)},
               {u"usato"_s, l.usato},
               {u"app18"_s, l.app18},
               {u"bflag1"_s, u"V"_s},
               {u"bdator"_s, data}});
}

// Reads the values the model stores, before display formatting, top to bottom. Comparing the
// result with a full list therefore checks which rows are there, their order and that none appears
// twice.
QStringList column(SalesListWindow* w, const QString& field)
{
    QStringList out;
    for (int row = 0; row < w->rowCount(); ++row) out << w->model()->stored(row, field).toString();
    return out;
}

// Reads what the grid displays: amounts such as "13,50", dates such as "16/03/2026", and an empty
// text for an amount that is missing. Use it where the formatting is part of the check, and
// column() where it is not.
QStringList shownColumn(SalesListWindow* w, const QString& field)
{
    const int col = w->model()->record().indexOf(field);
    QStringList out;
    for (int row = 0; row < w->rowCount(); ++row) out << w->model()->index(row, col).data().toString();
    return out;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each row of the _data
// tables, so a row can't lean on what an earlier one wrote. The fixture gets a fixed day, which is
// what lets the expected dates be written out as literals.
class TestSalesLists : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestSalesLists() : WindowFixture(kToday) {}

private slots:
    void init();
    void cleanup() { stop(); }
    void menuItemOpensTheSelection();
    void selectionPresets_data();
    void selectionPresets();
    void dateCompletion_data();
    void dateCompletion();
    void refusedDateStopsGestione();
    void gestioneOpensTheList_data();
    void gestioneOpensTheList();
    void nuovoOpensANewSaleOfToday();
    void customerAndPublisherBoxes();
    void headerFilters_data();
    void headerFilters();
    void headerTotals();
    void openingASale();
    void closingAListShowsTheSelection();
    void soldLinesTotals_data();
    void soldLinesTotals();
    void soldLinesWindow();
    void soldLinesFilters_data();
    void soldLinesFilters();
    void sortingFlipsTheDirection();
    void printedFromTheWindows();

private:
    Ven03* selection();
    // Opens a list directly with a given selection, without passing through ven03.
    template <class W> W* list(const QString& name, const SalesSelection& s);
    SalesSelection today() const;
    // Made anew in init() and handed to each ven07 opened during that test.
    std::shared_ptr<FakeReceipt> receipt_;
};

// Builds the state the expected values count on: four years, customer 4 with both kinds of quote
// in the name, company 1 named "LIBRERIA ALFA" and 2026 as working year. Changing one of these
// breaks tests further down that never mention it.
void TestSalesLists::init()
{
    receipt_ = std::make_shared<FakeReceipt>();
    const auto windows = [this](WindowRegistry& r) {
        r.add(u"ven03"_s, [](Session& s, WindowRegistry& w) { return new Ven03(s, w); });
        r.add(u"ven01"_s, [](Session& s, WindowRegistry& w) { return new Ven01(s, w); });
        r.add(u"ven01a"_s, [](Session& s, WindowRegistry& w) { return new Ven01a(s, w); });
        // The factory captures this and reads receipt_ when the window is opened, so receipt_ has
        // to be set before a test opens a sale.
        r.add(u"ven07"_s, [this](Session& s, WindowRegistry& w) { return new Ven07(s, w, receipt_); });
        // The inner lambda copies the name because it runs later, when a window is opened, and the
        // loop's temporary list no longer exists by then.
        for (const QString& name : {u"cli04"_s, u"for04a"_s})
            r.add(name, [name](Session& s, WindowRegistry& w) { return new Dummy(s, w, name); });
    };
    // When the fixture can't start, the test is skipped with its reason and not failed. The macro
    // returns from init(), so nothing below it touches a database that isn't there.
    if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
    Database& db = inst_->db();
    App::seedCompanyDatabase(db, 1, u"ALFA"_s);
    // The seeded years are replaced by exactly four, which is the count selectionPresets expects
    // in the year box.
    run(db, u"DELETE FROM anni"_s);
    run(db, u"INSERT INTO anni (anno) VALUES (2023), (2024), (2025), (2026)"_s);
    reset(db);
    customer(db, 4, u"D'ANGELO \"LUCA\""_s, "0", u"F"_s);
    session_->cod_utente = 1;
    session_->des_utente = u"LIBRERIA ALFA"_s;
    session_->anno_contabile = 2026;
    // A known value to compare against: gestioneOpensTheList checks that choosing statistics
    // leaves this setting at "F".
    session_->settings.tipo_statistica = u"F"_s;
    session_->settings.cod_listino = u"01"_s;
}

Ven03* TestSalesLists::selection()
{
    return qobject_cast<Ven03*>(registry_->open(u"ven03"_s));
}

// The selection travels as the values of the open request, the same form the filter tests edit key
// by key. The cast gives null when the name opens a window of a type other than W.
template <class W> W* TestSalesLists::list(const QString& name, const SalesSelection& s)
{
    OpenRequest r;
    r.values = s.toValues();
    return qobject_cast<W*>(registry_->open(name, r));
}

// Sets the year alone. Dates, numbers and the other filters keep the defaults of SalesSelection,
// so a test that depends on a date has to set it, as printedFromTheWindows does.
SalesSelection TestSalesLists::today() const
{
    SalesSelection s;
    s.anno_sel = 2026;
    return s;
}

void TestSalesLists::menuItemOpensTheSelection()
{
    std::optional<MenuAction> action;
    // Walks the real menus, so the caption is compared with its ampersand. The optional stays
    // empty when no item matches, and that is checked before it is read.
    for (const MainMenu& menu : mainMenus())
        for (const MenuItem& item : menu.items)
            if (item.caption == u"&Vendita diretta") action = item.action;
    QVERIFY(action);
    QCOMPARE(action->window, u"ven03"_s);
    QVERIFY(action->companyRequired);
    // A second registry, filled by the program's own registration. The fixture's registry would
    // prove nothing here, since init() put those names in itself.
    WindowRegistry all(*session_, msgs_);
    registerAllWindows(all);
    for (const QString& name : {u"ven03"_s, u"ven01"_s, u"ven01a"_s, u"ven07"_s}) QVERIFY2(all.has(name), qPrintable(name));
}

// The second row has no working year (0) and must give the same result as 2026, the year of the
// fixture's day. A different year turns to the archive and spans it from 1 January to 31 December.
void TestSalesLists::selectionPresets_data()
{
    QTest::addColumn<int>("anno");
    QTest::addColumn<bool>("delGiorno");
    QTest::addColumn<QString>("dal");
    QTest::addColumn<QString>("al");
    QTest::newRow("current year: today's sales") << 2026 << true << u"16/03/2026"_s << u"16/03/2026"_s;
    QTest::newRow("no working year: the current one") << 0 << true << u"16/03/2026"_s << u"16/03/2026"_s;
    QTest::newRow("another year: its archive, whole year") << 2024 << false << u"01/01/2024"_s << u"31/12/2024"_s;
}

void TestSalesLists::selectionPresets()
{
    QFETCH(int, anno);
    QFETCH(bool, delGiorno);
    QFETCH(QString, dal);
    QFETCH(QString, al);
    session_->anno_contabile = qint16(anno);
    Ven03* w = selection();
    QVERIFY(w);
    // Repeats the fallback expected of the window: 0 stands for the current year.
    const int year = anno == 0 ? 2026 : anno;
    // The company name is padded to 30 characters, so "LIBRERIA ALFA" with its 13 letters is
    // followed by 17 blanks, and then the two before the year.
    QCOMPARE(w->windowTitle(), u"Gestione Vendite Clienti  1  %1  %2"_s.arg(u"LIBRERIA ALFA"_s.leftJustified(30)).arg(year));
    QCOMPARE(w->gio->isChecked(), delGiorno);
    QCOMPARE(w->alt->isChecked(), !delGiorno);
    // 1 stands for today's tables and 2 for the archive, the same numbers the lists take in
    // archivio_vendite.
    QCOMPARE(w->archivio_vendite(), delGiorno ? 1 : 2);
    QCOMPARE(w->DBCombo1->currentText(), QString::number(year));
    QCOMPARE(w->DBCombo1->count(), 4);
    QCOMPARE(w->data1w->text(), dal);
    QCOMPARE(w->data2w->text(), al);
    QCOMPARE(w->codcliw->text(), u"0"_s);
    QVERIFY(w->test->isChecked());
    // Frame2 can be used only while "clie" is the chosen option; the clicks below switch it on and
    // off again.
    QVERIFY(!w->Frame2->isEnabled());
    QVERIFY(w->clie->isEnabled());
    w->clie->click();
    QVERIFY(w->Frame2->isEnabled());
    w->test->click();
    QVERIFY(!w->Frame2->isEnabled());

    // Choosing a year gives its whole year and keeps the tables option.
    w->annoScelto(2023);
    QCOMPARE(w->data1w->text(), u"01/01/2023"_s);
    QCOMPARE(w->data2w->text(), u"31/12/2023"_s);
    // In the 2024 row the option was already on the archive and must stay there; in the others it
    // stays on today's tables although the year is now 2023.
    QCOMPARE(w->archivio_vendite(), delGiorno ? 1 : 2);
    QCOMPARE(w->anno_sel(), qint16(2023));
}

// Four digits are read as day and month and completed with the window's year: "0503" in 2023
// becomes 05/03/2023. That is why "2902" passes in 2024 and is refused in 2023. "05/0" is four
// characters long too, but holds a slash, so length alone must not start the completion.
void TestSalesLists::dateCompletion_data()
{
    QTest::addColumn<int>("anno");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("refused");
    QTest::newRow("day and month take the window's year") << 2023 << u"0503"_s << u"05/03/2023"_s << false;
    QTest::newRow("29 February of a leap year") << 2024 << u"2902"_s << u"29/02/2024"_s << false;
    QTest::newRow("29 February of another year: refused, kept") << 2023 << u"2902"_s << u"2902"_s << true;
    QTest::newRow("not a date: refused, kept") << 2026 << u"3213"_s << u"3213"_s << true;
    QTest::newRow("slashes being typed: left alone") << 2026 << u"05/0"_s << u"05/0"_s << false;
}

void TestSalesLists::dateCompletion()
{
    QFETCH(int, anno);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, refused);
    Ven03* w = selection();
    // The year has to be chosen before typing, because choosing one also rewrites both date boxes.
    w->annoScelto(qint16(anno));
    for (QLineEdit* box : {w->data1w, w->data2w}) {
        msgs_.shown.clear();
        // The focus is put on another box first, so that finding it on the date box afterwards
        // proves the refusal moved it there.
        w->numer1w->setFocus();
        box->setText(typed);
        QCOMPARE(box->text(), shown);
        // An accepted text must raise no message, and a refused one exactly one. The list was
        // cleared at the top of the loop, so the second box is counted on its own.
        QCOMPARE(msgs_.shown.size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(msgs_.lastPrompt(), kDataErrata);
            QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
            QCOMPARE(w->focusWidget(), box);
        }
    }
}

// A date that is complete but not in the calendar must stop the button: no list opens, the
// selection stays up and the cursor goes to the to-date, ready to be corrected.
void TestSalesLists::refusedDateStopsGestione()
{
    Ven03* w = selection();
    w->data2w->setText(u"31/02/2026"_s);
    w->Command1->click();
    QCOMPARE(msgs_.lastPrompt(), kDataErrata);
    QVERIFY(isOpen(u"ven03"_s));
    QVERIFY(!isOpen(u"ven01a"_s));
    QCOMPARE(w->focusWidget(), w->data2w);
}

// The option column holds object names, which findChild matches with upper and lower case as
// written. Only "clie" leads to the header list ven01; the other four open ven01a and differ in
// the flags they pass.
void TestSalesLists::gestioneOpensTheList_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("nuovi");
    QTest::addColumn<bool>("usati");
    QTest::addColumn<bool>("statistiche");
    QTest::newRow("all titles") << u"test"_s << u"ven01a"_s << false << false << false;
    QTest::newRow("new copies") << u"solo_N"_s << u"ven01a"_s << true << false << false;
    QTest::newRow("used copies") << u"Solo_U"_s << u"ven01a"_s << false << true << false;
    QTest::newRow("statistics") << u"sta"_s << u"ven01a"_s << false << false << true;
    QTest::newRow("by customer") << u"clie"_s << u"ven01"_s << false << false << false;
}

void TestSalesLists::gestioneOpensTheList()
{
    QFETCH(QString, option);
    QFETCH(QString, window);
    QFETCH(bool, nuovi);
    QFETCH(bool, usati);
    QFETCH(bool, statistiche);
    Ven03* w = selection();
    // The statistics option clicked first does not stick to another option.
    w->sta->click();
    w->findChild<QRadioButton*>(option)->click();
    // Chosen after the title option, because the two groups are independent: this one gives
    // archivio_vendite 2 and leaves the dates at today, as checked below.
    w->alt->click();
    w->numer1w->setText(u"5"_s);
    // Text after the number is dropped: "9x" must arrive as 9.
    w->numer2w->setText(u"9x"_s);
    // An emptied code box, here and for the publisher, must arrive as 0, which sets no filter.
    w->codcliw->clear();
    w->descliw->setText(u"ROSSI"_s);
    w->codforw->clear();
    w->Command1->click();
    QVERIFY(!isOpen(u"ven03"_s));
    auto* l = qobject_cast<SalesListWindow*>(registry_->find(window));
    QVERIFY(l);
    const SalesSelection& s = l->selection();
    QCOMPARE(s.archivio_vendite, 2);
    QCOMPARE(s.anno_sel, qint16(2026));
    QCOMPARE(s.data_dal, kToday);
    QCOMPARE(s.data_al, kToday);
    QCOMPARE(s.numero_dal, 5);
    QCOMPARE(s.numero_al, 9);
    QCOMPARE(s.cod_cliente, 0);
    // The name arrives padded to 45 characters, and headerFilters passes its customer names in
    // that same width.
    QCOMPARE(s.des_cliente, u"ROSSI"_s.leftJustified(45));
    QCOMPARE(s.cod_distributore, 0);
    QCOMPARE(s.solo_testi_nuovi, nuovi);
    QCOMPARE(s.usato_acquisto, usati);
    QCOMPARE(s.statistiche, statistiche);
    // The company's own statistics setting is left alone.
    QCOMPARE(session_->settings.tipo_statistica, u"F"_s);
}

// Picks the archive and puts a sale there first, so a new sale that followed the chosen option
// would show up as "vente". The new sale must have number 0, the working year and customer 1.
void TestSalesLists::nuovoOpensANewSaleOfToday()
{
    Database& db = inst_->db();
    header(db, u"vente"_s, 2026, 1, kIeri, 1, u"CLIENTE GENERICO"_s);
    Ven03* w = selection();
    w->alt->click();
    w->Command2->click();
    QVERIFY(!isOpen(u"ven03"_s));
    auto* sale = qobject_cast<Ven07*>(registry_->find(u"ven07"_s));
    QVERIFY(sale);
    // Whatever list was chosen, a new sale is one of today's tables.
    QCOMPARE(sale->tabelle().testata, u"ventet"_s);
    QCOMPARE(sale->chiave().numero, 0);
    QCOMPARE(sale->chiave().anno, qint16(2026));
    QCOMPARE(sale->codcliw->text(), u"1"_s);
}

// Follows a customer and a publisher from the boxes to the list. The "clie" option is chosen
// first, and it is also what makes the last click open ven01. Return looks up a typed code, while
// F3 opens the pick-list, whose answer the test delivers itself.
void TestSalesLists::customerAndPublisherBoxes()
{
    Ven03* w = selection();
    w->clie->click();
    w->codcliw->setText(u"2"_s);
    w->codcliw->setFocus();
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
    QCOMPARE(w->focusWidget(), w->descliw);
    // A code no customer has leaves the boxes as they are, silently.
    w->codcliw->setText(u"99"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
    QVERIFY(msgs_.shown.isEmpty());

    QTest::keyClick(w->descliw, Qt::Key_F3);
    auto* customers = static_cast<Dummy*>(registry_->find(u"cli04"_s));
    QVERIFY(customers);
    // deliver() plays the user's pick in the list window. The result is checked because it tells
    // whether the request came with someone to hand the choice back to.
    QVERIFY(customers->last.handBack.deliver(Choice({{u"codcliente"_s, 4},
                                                      {u"dsccliente"_s, u"D'ANGELO \"LUCA\""_s},
                                                      {u"indirizzo"_s, u"VIA ROMA 1"_s},
                                                      {u"cap"_s, u"00100"_s},
                                                      {u"citta"_s, u"ROMA"_s}})));
    QCOMPARE(w->codcliw->text(), u"4"_s);
    QCOMPARE(w->descliw->text(), u"D'ANGELO \"LUCA\""_s);
    QCOMPARE(w->localiw->text(), u"ROMA"_s);

    // The publisher delivered below has a postal code of blanks only, and that must not overwrite
    // what the box already holds.
    w->Text1->setText(u"KEPT"_s);
    w->codforw->setText(u"1"_s);
    QTest::keyClick(w->codforw, Qt::Key_F3);
    auto* publishers = static_cast<Dummy*>(registry_->find(u"for04a"_s));
    QVERIFY(publishers);
    // The code already typed goes along to the pick-list.
    QCOMPARE(publishers->last.values.value(u"cod_editore"_s).toInt(), 1);
    QVERIFY(publishers->last.handBack.deliver(Choice({{u"codeditore"_s, 1},
                                                       {u"dsceditore"_s, u"EDITORE UNO"_s},
                                                       {u"indirizzo"_s, u"VIA LATTEA 2"_s},
                                                       {u"cap"_s, u"  "_s},
                                                       {u"citta"_s, u"MILANO"_s}})));
    QCOMPARE(w->desforw->text(), u"EDITORE UNO"_s);
    QCOMPARE(w->Text2->text(), u"VIA LATTEA 2"_s);
    QCOMPARE(w->Text1->text(), u"KEPT"_s);
    QCOMPARE(w->cittaw->text(), u"MILANO"_s);

    w->Command1->click();
    auto* l = qobject_cast<Ven01*>(registry_->find(u"ven01"_s));
    QVERIFY(l);
    QCOMPARE(l->selection().cod_cliente, 4);
    QCOMPARE(l->selection().cod_distributore, 1);
    QCOMPARE(l->selection().des_editore_filtro, u"EDITORE UNO"_s);
}

// Each row changes a few values of a selection that otherwise has only the year and today's
// tables; the numbers are the sales headerFilters must list, in that order. "10" comes after "9",
// so the order is by number and not by text.
void TestSalesLists::headerFilters_data()
{
    QTest::addColumn<QVariantMap>("change");
    QTest::addColumn<QStringList>("numbers");
    const auto all = QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s};
    QTest::newRow("whole year") << QVariantMap{{u"data_dal"_s, QDate(2026, 1, 1)}, {u"data_al"_s, QDate(2026, 12, 31)}}
                                << all;
    QTest::newRow("today only")
        << QVariantMap{{u"data_dal"_s, kToday}, {u"data_al"_s, kToday}}
        << QStringList{u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s};
    QTest::newRow("to-date alone") << QVariantMap{{u"data_al"_s, kIeri}}
                                   << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    QTest::newRow("numbers 5 to 9, both included")
        << QVariantMap{{u"numero_dal"_s, 5}, {u"numero_al"_s, 9}}
        << QStringList{u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s};
    QTest::newRow("from number alone") << QVariantMap{{u"numero_dal"_s, 9}} << QStringList{u"9"_s, u"10"_s};
    // Customers repeat in threes: (n - 1) % 3 + 1 gives 2 for sales 2, 5 and 8.
    QTest::newRow("customer code") << QVariantMap{{u"cod_cliente"_s, 2}} << QStringList{u"2"_s, u"5"_s, u"8"_s};
    QTest::newRow("customer name with quotes")
        << QVariantMap{{u"des_cliente"_s, u"D'ANGELO \"LUCA\""_s.leftJustified(45)}} << QStringList{u"10"_s};
    QTest::newRow("blank name: every customer") << QVariantMap{{u"des_cliente"_s, QString(45, u' ')}} << all;
    // Sale 7 has two lines and only the second is from this publisher, yet it must appear, and
    // once. Sale 9 must not, because its matching line is in the archive's table.
    QTest::newRow("publisher, through the lines")
        << QVariantMap{{u"cod_distributore"_s, 1}, {u"des_editore_filtro"_s, u"EDITORE UNO"_s}}
        << QStringList{u"3"_s, u"7"_s};
    QTest::newRow("archive") << QVariantMap{{u"archivio_vendite"_s, 2}} << QStringList{u"1"_s, u"4"_s};
    QTest::newRow("another year") << QVariantMap{{u"anno_sel"_s, 2025}} << QStringList{u"1"_s};
}

// Sales 1 to 5 are from yesterday and 6 to 10 from today. Around them are rows that must stay out
// unless asked for: another year, another company, and archived sales that reuse numbers 1 and 4.
void TestSalesLists::headerFilters()
{
    QFETCH(QVariantMap, change);
    QFETCH(QStringList, numbers);
    Database& db = inst_->db();
    const QStringList names{u"CLIENTE GENERICO"_s, u"ROSSI MARIO"_s, u"BIANCHI LAURA"_s};
    for (int n = 1; n <= 9; ++n)
        header(db, u"ventet"_s, 2026, n, n <= 5 ? kIeri : kToday, (n - 1) % 3 + 1, names[(n - 1) % 3]);
    header(db, u"ventet"_s, 2026, 10, kToday, 4, u"D'ANGELO \"LUCA\""_s);
    header(db, u"ventet"_s, 2025, 1, QDate(2025, 5, 5), 1, names[0]);
    header(db, u"ventet"_s, 2026, 11, kToday, 1, names[0], nullptr, nullptr, 2);   // another company
    header(db, u"vente"_s, 2026, 1, kIeri, 1, names[0]);
    header(db, u"vente"_s, 2026, 4, kIeri, 2, names[1]);
    line(db, u"venmot"_s, {3, 1, kUno, u"EDITORE UNO"_s, "20", "19", 1});
    line(db, u"venmot"_s, {7, 1, kZero, u"EDITORE ZERO"_s, "20", "19", 1});
    line(db, u"venmot"_s, {7, 2, kUno, u"EDITORE UNO"_s, "20", "19", 1});
    line(db, u"venmot"_s, {8, 1, kZero, u"EDITORE ZERO"_s, "20", "19", 1});
    line(db, u"venmo"_s, {9, 1, kUno, u"EDITORE UNO"_s, "20", "19", 1});   // the archive's sale 9: none

    QVariantMap values = today().toValues();
    // Both dates are emptied before the changes are laid over them, so only the rows that name a
    // date are limited by one.
    values.insert(u"data_dal"_s, QDate());
    values.insert(u"data_al"_s, QDate());
    for (auto it = change.cbegin(); it != change.cend(); ++it) values.insert(it.key(), it.value());
    OpenRequest r;
    r.values = values;
    auto* w = qobject_cast<Ven01*>(registry_->open(u"ven01"_s, r));
    QVERIFY(w);
    QCOMPARE(column(w, u"Numero"_s), numbers);
    QVERIFY(msgs_.shown.isEmpty());
}

// The header list adds up its totals on request only. The boxes are disabled and empty when it
// opens, and Command5 fills and enables them, even with no sale listed.
void TestSalesLists::headerTotals()
{
    Database& db = inst_->db();
    auto* w = list<Ven01>(u"ven01"_s, today());
    QCOMPARE(w->rowCount(), 0);
    QVERIFY(!w->ftot->isEnabled());
    QVERIFY(!w->timpw->isEnabled());
    // An empty list: the payment boxes show "0", the sums stay empty.
    w->Command5->click();
    for (QLineEdit* box : {w->contaw, w->assew, w->bancow, w->cartaw}) QCOMPARE(box->text(), u"0"_s);
    QCOMPARE(w->timpw->text(), QString());
    QCOMPARE(w->totaw->text(), QString());
    QVERIFY(w->ftot->isEnabled());
    QVERIFY(w->totaw->isEnabled());
    // Gestione on a grid with no row does nothing.
    w->gestione();
    QVERIFY(msgs_.shown.isEmpty());
    w->close();

    header(db, u"ventet"_s, 2026, 1, kToday, 1, u"CLIENTE GENERICO"_s, "1,50", "13,50");
    header(db, u"ventet"_s, 2026, 2, kToday, 2, u"ROSSI MARIO"_s, "2,00", "18,00");
    header(db, u"ventet"_s, 2026, 3, kToday, 2, u"ROSSI MARIO"_s);   // no totals: adds nothing
    // A closed window is deleted later, by a posted event, and no event loop runs inside a test.
    // Sending those events by hand removes the old list before the next one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = list<Ven01>(u"ven01"_s, today());
    QCOMPARE(w->rowCount(), 3);
    QCOMPARE(w->timpw->text(), QString());
    w->Command5->click();
    QCOMPARE(w->timpw->text(), u"3,50"_s);
    QCOMPARE(w->totaw->text(), u"31,50"_s);
    // The two sums together: 3,50 discount and 31,50 total make 35,00. With rows present the other
    // payment boxes show "0,00", where the empty list showed "0".
    QCOMPARE(w->contaw->text(), u"35,00"_s);
    for (QLineEdit* box : {w->assew, w->bancow, w->cartaw}) QCOMPARE(box->text(), u"0,00"_s);
    QCOMPARE(shownColumn(w, u"Totale"_s), (QStringList{u"13,50"_s, u"18,00"_s, QString()}));
    QCOMPARE(shownColumn(w, u"Data"_s).first(), u"16/03/2026"_s);
}

// Runs the same steps on both lists: a row with number 0 is refused, sale 3 opens, and closing it
// brings the list back. The sale is from 2025 while the working year is 2026, so a window that
// used the session's year would look in the wrong place.
void TestSalesLists::openingASale()
{
    Database& db = inst_->db();
    // An archived sale of last year, its number 0 row beside it.
    header(db, u"vente"_s, 2025, 3, QDate(2025, 6, 1), 2, u"ROSSI MARIO"_s);
    header(db, u"vente"_s, 2025, 0, QDate(2025, 6, 1), 2, u"ROSSI MARIO"_s);
    line(db, u"venmo"_s, {3, 1, kUno, u"EDITORE UNO"_s, "20", "19", 1}, 2025, QDate(2025, 6, 1));
    line(db, u"venmo"_s, {0, 1, kUno, u"EDITORE UNO"_s, "20", "19", 1}, 2025, QDate(2025, 6, 1));
    SalesSelection s = today();
    s.archivio_vendite = 2;
    s.anno_sel = 2025;
    for (const QString& name : {u"ven01"_s, u"ven01a"_s}) {
        OpenRequest r;
        r.values = s.toValues();
        auto* w = qobject_cast<SalesListWindow*>(registry_->open(name, r));
        QVERIFY(w);
        // The row is found by its number, so the test doesn't depend on how each list places the
        // two sales.
        const int row = column(w, u"Numero"_s).indexOf(u"3"_s);
        QVERIFY(row >= 0);
        // A double-click on a row (the view wants the press before it).
        const auto doubleClick = [w](int r) {
            // visualRect() is in viewport coordinates, so the mouse events have to go to the
            // viewport and not to the grid itself.
            const QPoint at = w->flex1->visualRect(w->model()->index(r, 1)).center();
            QTest::mousePress(w->flex1->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(w->flex1->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(w->flex1->viewport(), Qt::LeftButton, {}, at);
        };
        // A row without a sale number says so and opens nothing, by
        // "Gestione " and by a double-click alike.
        const int empty = column(w, u"Numero"_s).indexOf(u"0"_s);
        QVERIFY(empty >= 0);
        w->flex1->setCurrentIndex(w->model()->index(empty, 0));
        w->Command4->click();
        QCOMPARE(msgs_.lastPrompt(), kNessunaVendita);
        // Cleared so that the count below covers the double-click alone: it must speak once, not
        // twice.
        msgs_.shown.clear();
        doubleClick(empty);
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), kNessunaVendita);
        QVERIFY(!isOpen(u"ven07"_s));
        doubleClick(row);
        auto* sale = qobject_cast<Ven07*>(registry_->find(u"ven07"_s));
        QVERIFY(sale);
        // The sale opens in its own year and tables; the working year stays.
        QCOMPARE(sale->chiave().anno, qint16(2025));
        QCOMPARE(sale->chiave().numero, 3);
        QCOMPARE(sale->tabelle().testata, u"vente"_s);
        // Only the line of sale 3; the one stored under number 0 must not come along.
        QCOMPARE(sale->righe().size(), 1);
        QCOMPARE(session_->anno_contabile, qint16(2026));
        // Closing the sale brings the list back as it was.
        w->hide();
        sale->close();
        QVERIFY(!isOpen(u"ven07"_s));
        QVERIFY(w->isVisible());
        w->close();
        QVERIFY(isOpen(u"ven03"_s));
        // Closing the list has opened the selection again. It is closed and the deletions are
        // carried out, so that the second list starts from the same state as the first.
        registry_->find(u"ven03"_s)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void TestSalesLists::closingAListShowsTheSelection()
{
    Ven03* w = selection();
    w->alt->click();
    w->numer1w->setText(u"3"_s);
    w->Command1->click();
    QVERIFY(!isOpen(u"ven03"_s));
    registry_->find(u"ven01a"_s)->close();
    QVERIFY(!isOpen(u"ven01a"_s));
    QVERIFY(isOpen(u"ven03"_s));
    // The selection is a new window after the list closes, so the pointer has to be fetched again;
    // the old one belongs to the window Gestione closed.
    w = qobject_cast<Ven03*>(registry_->find(u"ven03"_s));
    // Freshly loaded, with its defaults.
    QVERIFY(w->gio->isChecked());
    QCOMPARE(w->numer1w->text(), QString());
    // Closing everything (logout) does not bring it back.
    registry_->open(u"ven01"_s, OpenRequest{{}, {}, {}, today().toValues()});
    // Closing a list normally opens the selection. Here that must not happen, or one window would
    // be left after everything was closed.
    registry_->closeAll();
    QVERIFY(!isOpen(u"ven03"_s));
    QVERIFY(!isOpen(u"ven01"_s));
}

// Rows for the totals as plain arithmetic, with no window or database. Amounts go in as the units
// of a Currency wrapped in a QVariant, and the row total is the discounted price times the
// quantity.
void TestSalesLists::soldLinesTotals_data()
{
    QTest::addColumn<QList<SoldLineAmounts>>("lines");
    QTest::addColumn<QStringList>("totals");   // copertina sconto netto usatoV usatoA uscita copie
    QTest::addColumn<QStringList>("progressivi");
    const auto amount = [](const char* a) { return QVariant::fromValue(eur(a).units()); };
    const auto l = [&](const char* prezzo, const char* przsco, int q, const char* usato, const char* editore,
                       int app18 = 0) {
        SoldLineAmounts s;
        s.prezzo = amount(prezzo);
        s.przsco = amount(przsco);
        s.quantita = q;
        s.totale = QVariant::fromValue((eur(przsco) * q).units());
        s.usato = QString::fromLatin1(usato);
        s.editore = QString::fromLatin1(editore);
        s.app18 = app18;
        return s;
    };
    // The progressive adds cover prices, so the "DUE" line gives 5 and not 4. It restarts when the
    // publisher changes, but a blank publisher carries on: 5 + 3 = 8. "UNO" coming back later
    // starts again at 7 and doesn't resume from 20.
    QTest::newRow("progressive by publisher")
        << QList<SoldLineAmounts>{l("12", "12", 1, "N", "UNO"), l("8", "8", 1, "N", "UNO"), l("5", "4", 1, "N", "DUE"),
                                  l("3", "3", 1, "N", ""), l("7", "7", 1, "N", "UNO")}
        << QStringList{u"35"_s, u"1"_s, u"34"_s, u"0"_s, u"0"_s, u"0"_s, u"5"_s}
        << QStringList{u"12"_s, u"20"_s, u"5"_s, u"8"_s, u"7"_s};
    // The copy bought counts negative throughout: 10 - 3 = 7 for the cover total, and 1 - 1 + 0 =
    // 0 copies. A quantity of 0 adds nothing and leaves the progressive at 7.
    QTest::newRow("used copies sold and bought")
        << QList<SoldLineAmounts>{l("10", "10", 1, "U", "UNO"), l("3", "3", -1, "U", "UNO"), l("4", "4", 0, "U", "UNO")}
        << QStringList{u"7"_s, u"0"_s, u"7"_s, u"10"_s, u"-3"_s, u"0"_s, u"0"_s}
        << QStringList{u"10"_s, u"7"_s, u"7"_s};
    // Cover 20 x 2 - 10 = 30, net 18 x 2 - 10 = 26, so the discount is 4. The line with app18 set
    // also goes to the cash-out total, and still counts as a copy: 2 + 1 = 3.
    QTest::newRow("voucher spent, cash out")
        << QList<SoldLineAmounts>{l("20", "18", 2, "N", "UNO"), l("-10", "-10", 1, "N", "", 1)}
        << QStringList{u"30"_s, u"4"_s, u"26"_s, u"0"_s, u"0"_s, u"-10"_s, u"3"_s}
        << QStringList{u"40"_s, u"30"_s};
    // 2,345 rounds to 2.34 and 2,355 to 2.36, which add up to 4.70. Rounding halves upwards would
    // give 2.35 in the first progressive.
    QTest::newRow("half cents to the even digit")
        << QList<SoldLineAmounts>{l("2,345", "2,345", 1, "N", "UNO"), l("2,355", "2,355", 1, "N", "UNO")}
        << QStringList{u"4.7"_s, u"0"_s, u"4.7"_s, u"0"_s, u"0"_s, u"0"_s, u"2"_s}
        << QStringList{u"2.34"_s, u"4.7"_s};
    SoldLineAmounts empty;
    QTest::newRow("empty price and quantity count 0")
        << QList<SoldLineAmounts>{empty} << QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}
        << QStringList{u"0"_s};
}

void TestSalesLists::soldLinesTotals()
{
    QFETCH(QList<SoldLineAmounts>, lines);
    QFETCH(QStringList, totals);
    QFETCH(QStringList, progressivi);
    const SoldLinesTotals t = caltot(lines);
    // The inner parentheses are needed because the macro would otherwise split the brace list at
    // its commas. toPlainText() writes a dot and no trailing zeros, unlike the boxes in the
    // window.
    QCOMPARE((QStringList{t.copertina.toPlainText(), t.sconto.toPlainText(), t.netto.toPlainText(),
                          t.usatoVendita.toPlainText(), t.usatoAcquisto.toPlainText(), t.uscitaCassa.toPlainText(),
                          QString::number(t.copie)}),
             totals);
    QStringList p;
    for (const Currency& c : t.progressivi) p << c.toPlainText();
    QCOMPARE(p, progressivi);
}

// Unlike the header list, this one fills its totals as soon as it opens. The first half checks the
// empty list, the second the same boxes with five lines of every kind: new, used sold, used bought
// and voucher.
void TestSalesLists::soldLinesWindow()
{
    Database& db = inst_->db();
    auto* w = list<Ven01a>(u"ven01a"_s, today());
    // Nothing listed: the cover amount shows 0, the rest nothing.
    QCOMPARE(w->rowCount(), 0);
    QCOMPARE(w->contaw->text(), u"0"_s);
    for (QLineEdit* box : {w->timpw, w->totaw, w->usatoVw, w->usatoAw, w->uscitaw}) QCOMPARE(box->text(), QString());
    QCOMPARE(w->quantiw->text(), u"0"_s);
    // The number of copies is kept in a box the user doesn't see, so its text is checked although
    // it is hidden.
    QVERIFY(w->quantiw->isHidden());
    QVERIFY(w->ftot->isEnabled());
    w->close();
    registry_->find(u"ven03"_s)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    line(db, u"venmot"_s, {1, 1, kUno, u"EDITORE UNO"_s, "12", "10,8", 1});
    line(db, u"venmot"_s, {1, 2, kUno, u"EDITORE UNO"_s, "8", "8", 1});
    line(db, u"venmot"_s, {2, 1, kZero, u"EDITORE ZERO"_s, "10", "10", 1, u"U"_s});
    line(db, u"venmot"_s, {2, 2, kZero, u"EDITORE ZERO"_s, "3", "3", -1, u"U"_s});
    line(db, u"venmot"_s, {3, 1, u"ABBUONO"_s, QString(), "-5", "-5", 1, u"N"_s, 1});
    // A mark in the stored progressive: the column must show freshly computed values, and the
    // count at the end proves that listing wrote nothing back.
    run(db, u"UPDATE venmot SET przpro = 99"_s);
    w = list<Ven01a>(u"ven01a"_s, today());
    QCOMPARE(w->rowCount(), 5);
    // 12 + 8 + 10 - 3 - 5 = 22. Only the first line is discounted, by 12 - 10,80 = 1,20, which
    // leaves 20,80.
    QCOMPARE(w->contaw->text(), u"22,00"_s);
    QCOMPARE(w->timpw->text(), u"1,20"_s);
    QCOMPARE(w->totaw->text(), u"20,80"_s);
    QCOMPARE(w->usatoVw->text(), u"10,00"_s);
    QCOMPARE(w->usatoAw->text(), u"-3,00"_s);
    QCOMPARE(w->uscitaw->text(), u"-5,00"_s);
    QCOMPARE(w->quantiw->text(), u"3,00"_s);
    // The publisher changes at the third line, so the sum restarts at 10; the bought copy takes it
    // to 7 and the voucher, which has no publisher, to 2.
    QCOMPARE(shownColumn(w, u"Progr"_s), (QStringList{u"12,00"_s, u"20,00"_s, u"10,00"_s, u"7,00"_s, u"2,00"_s}));
    // Dates, codes and the quantity heading show whole in their columns.
    const QFontMetrics metrics(w->flex1->font());
    for (const QString& field : {u"Data"_s, u"Codice"_s}) {
        const int col = w->model()->record().indexOf(field);
        QVERIFY2(w->flex1->columnWidth(col) > metrics.horizontalAdvance(shownColumn(w, field).first()), qPrintable(field));
    }
    // Here the heading is measured and not a value, since the quantities are shorter than the word
    // above them.
    QVERIFY(w->flex1->columnWidth(w->model()->record().indexOf(u"quantita"_s))
            > metrics.horizontalAdvance(u"quantita"_s));
    // Shown only: the lines keep what they had.
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE przpro = 99"_s).toInt(), 5);
    QCOMPARE(w->windowTitle(), u"Gestione Vendite Clienti  1  %1  2026"_s.arg(u"LIBRERIA ALFA"_s.leftJustified(30)));
}

void TestSalesLists::soldLinesFilters_data()
{
    QTest::addColumn<QVariantMap>("change");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("every line") << QVariantMap{}
                                << QStringList{u"N1"_s, u"B1"_s, u"UA2"_s, u"UV2"_s, u"UV9"_s, u"N9"_s};
    // The voucher is stored with usato "N", so it stays among the new copies.
    QTest::newRow("new copies only") << QVariantMap{{u"solo_testi_nuovi"_s, true}}
                                     << QStringList{u"N1"_s, u"B1"_s, u"N9"_s};
    QTest::newRow("used copies only") << QVariantMap{{u"usato_acquisto"_s, true}}
                                      << QStringList{u"UA2"_s, u"UV2"_s, u"UV9"_s};
    QTest::newRow("statistics: no voucher, no used copy bought")
        << QVariantMap{{u"tipo_statistica"_s, u"X"_s}} << QStringList{u"N1"_s, u"UV2"_s, u"UV9"_s, u"N9"_s};
    // Statistics lists new and used copies by separate rules. Sale 9 has one of each, so a range
    // applied to only one of the two would let a line of it through.
    QTest::newRow("statistics: the number range narrows both groups")
        << QVariantMap{{u"tipo_statistica"_s, u"X"_s}, {u"numero_dal"_s, 1}, {u"numero_al"_s, 5}}
        << QStringList{u"N1"_s, u"UV2"_s};
    QTest::newRow("publisher with an apostrophe")
        << QVariantMap{{u"cod_distributore"_s, 7}, {u"des_editore_filtro"_s, u"L'EDITORE"_s}}
        << QStringList{u"UV9"_s, u"N9"_s};
    QTest::newRow("to-date") << QVariantMap{{u"data_al"_s, kIeri}} << QStringList{u"N9"_s};
}

void TestSalesLists::soldLinesFilters()
{
    QFETCH(QVariantMap, change);
    QFETCH(QStringList, codes);
    Database& db = inst_->db();
    // Copies the article code into the description before saving. The voucher's article code is
    // rewritten below, and the description is then what still identifies it.
    const auto put = [&](const Line& l, QDate data = kToday) {
        Line d = l;
        d.descrizione = l.articoli;
        line(db, u"venmot"_s, d, 2026, data);
    };
    // The code column carries what the line is: N new, B voucher, UA used
    // bought, UV used sold, and the sale number.
    put({1, 1, u"N1"_s, u"EDITORE UNO"_s, "10", "10", 1});
    put({1, 2, u"B1"_s, QString(), "-5", "-5", 1});
    put({2, 1, u"UA2"_s, u"EDITORE UNO"_s, "3", "3", -1, u"U"_s});
    put({2, 2, u"UV2"_s, u"EDITORE UNO"_s, "6", "6", 1, u"U"_s});
    put({9, 1, u"UV9"_s, u"L'EDITORE"_s, "6", "6", 1, u"U"_s});
    put({9, 2, u"N9"_s, u"L'EDITORE"_s, "6", "6", 1}, kIeri);
    run(db, u"UPDATE venmot SET articoli = 'ABBUONO' WHERE descrizione = 'B1'"_s);

    QVariantMap values = today().toValues();
    for (auto it = change.cbegin(); it != change.cend(); ++it) values.insert(it.key(), it.value());
    OpenRequest r;
    r.values = values;
    auto* w = qobject_cast<Ven01a*>(registry_->open(u"ven01a"_s, r));
    QVERIFY(w);
    QCOMPARE(column(w, u"Descrizione"_s), codes);
}

// The first sort comes out descending and the next one on the same column ascending. Columns 3 and
// 5, title and publisher, sort; column 1 must leave rows and direction alone.
void TestSalesLists::sortingFlipsTheDirection()
{
    Database& db = inst_->db();
    line(db, u"venmot"_s, {1, 1, kUno, u"B EDITORE"_s, "10", "10", 1, u"N"_s, 0, u"CAMMINO"_s});
    line(db, u"venmot"_s, {2, 1, kUno, u"A EDITORE"_s, "4", "4", 1, u"N"_s, 0, u"ALBA"_s});
    line(db, u"venmot"_s, {3, 1, kUno, u"B EDITORE"_s, "5", "5", 1, u"N"_s, 0, u"BOSCO"_s});
    auto* w = list<Ven01a>(u"ven01a"_s, today());
    QCOMPARE(shownColumn(w, u"Progr"_s), (QStringList{u"10,00"_s, u"4,00"_s, u"5,00"_s}));
    QHeaderView* head = w->flex1->horizontalHeader();
    // The click goes to the heading's viewport, five pixels inside the section, clear of the edge
    // where a press would resize the column.
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, QPoint(head->sectionViewportPosition(3) + 5, 5));
    QVERIFY(w->descending());
    QCOMPARE(column(w, u"Descrizione"_s), (QStringList{u"CAMMINO"_s, u"BOSCO"_s, u"ALBA"_s}));
    // The progressive values move with their lines and aren't added up again: in the new order
    // "BOSCO" follows another line of the same publisher, and a new sum would give 15,00 there.
    QCOMPARE(shownColumn(w, u"Progr"_s), (QStringList{u"10,00"_s, u"5,00"_s, u"4,00"_s}));
    w->sortBy(3);
    QVERIFY(!w->descending());
    QCOMPARE(column(w, u"Descrizione"_s), (QStringList{u"ALBA"_s, u"BOSCO"_s, u"CAMMINO"_s}));
    w->sortBy(5);
    QCOMPARE(column(w, u"Editore"_s), (QStringList{u"B EDITORE"_s, u"B EDITORE"_s, u"A EDITORE"_s}));
    // Other headings do not sort.
    w->sortBy(1);
    QCOMPARE(column(w, u"Editore"_s), (QStringList{u"B EDITORE"_s, u"B EDITORE"_s, u"A EDITORE"_s}));
    QCOMPARE(w->contaw->text(), u"19,00"_s);
}

// Both lists print to a device that records its drawing as text. endDoc() comes before the text is
// read, so that the page is finished.
void TestSalesLists::printedFromTheWindows()
{
    Database& db = inst_->db();
    line(db, u"venmot"_s, {1, 1, kUno, u"B EDITORE"_s, "10", "10", 1, u"N"_s, 0, u"CAMMINO"_s});
    line(db, u"venmot"_s, {2, 1, kUno, u"A EDITORE"_s, "4", "4", 1, u"N"_s, 0, u"ALBA"_s});
    header(db, u"ventet"_s, 2026, 1, kToday, 2, u"ROSSI MARIO"_s, "1,50", "13,50");
    SalesSelection s = today();
    // Set because the printed heading with the from-date is checked below.
    s.data_dal = kToday;

    auto* lines = list<Ven01a>(u"ven01a"_s, s);
    lines->sortBy(5);   // publisher, descending
    lines->sortBy(5);   // ascending
    RecordingDevice rec;
    Page page(rec);
    lines->stampa(page);
    page.endDoc();
    const QString text = rec.text();
    // The rows in the grid's order, the totals as the boxes hold them.
    QVERIFY(text.indexOf(u"\"ALBA\""_s) < text.indexOf(u"\"CAMMINO\""_s));
    QVERIFY(text.contains(u"text 125 "_s) && text.contains(u"\"14,00\""_s));
    QVERIFY(text.contains(u"\"Dal           16/03/2026\""_s));

    auto* headers = list<Ven01>(u"ven01"_s, s);
    RecordingDevice before;
    Page p1(before);
    headers->stampa(p1);
    p1.endDoc();
    // The header list prints its boxes as they stand, so before caltot() the sum isn't on the
    // page; afterwards 1,50 + 13,50 appears as 15,00.
    QVERIFY(!before.text().contains(u"\"15,00\""_s));
    headers->caltot();
    RecordingDevice after;
    Page p2(after);
    headers->stampa(p2);
    p2.endDoc();
    QVERIFY(after.text().contains(u"text 190 "_s) && after.text().contains(u"\"15,00\""_s));
    QVERIFY(after.text().contains(u"\"ROSSI MARIO\""_s));
}

// The class with Q_OBJECT is declared in a source file and not in a header, so the generated moc
// code has to be included at the end, after the declaration.
QTEST_MAIN(TestSalesLists)
#include "tst_saleslists.moc"
