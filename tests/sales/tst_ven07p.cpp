// The counter sale's reservations and line changes offscreen: a reservation
// typed by number, the pick-list ven07p (its columns, marks, sorts, the
// takeover and the sale shown again) and the quantity window ven07e.

#include "app/schema.h"
#include "app/setup.h"
#include "sales/ven07.h"
#include "sales/ven07e.h"
#include "sales/ven07p.h"
#include "reservationfixture.h"
#include "windowfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace SaleFixture;

namespace {

const QString kNonDisposta = u"ATTENZIONE!!! Prenotazione non disposta alla vendita ..."_s;
const QString kInesistente = u"ATTENZIONE!!! Prenotazione non esiste ..."_s;
const QString kNumeri = u"Sono stati immessi dati numerici non validi !!!"_s;
const QString kAnnoDiverso = u"ATTENZIONE !!!! Anno contabile diverso da data di registrazione ..."_s;
const QString kNessuna = u"ATTENZIONE!!! Devi selezionare almeno una prenotazione ..."_s;
const QString kQuantitaZero = u"ATTENZIONE !!!! La Quantità inserita è zero ..."_s;
const QString kRegistrata = u"ATTENZIONE !!!! La vendita è stata già registrata ..."_s;

} // namespace

// Drives the real windows offscreen and checks each step twice, in the widgets and in the database
// rows behind them. WindowFixture, a private base, supplies the database, session, window registry
// and recorded messages used throughout. Qt Test calls init and cleanup around every test function
// and every data row, so no test sees another's sales; that is why the tests can count on the
// first sale saved being number 1.
class TestVen07p : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestVen07p() : WindowFixture(kToday) {}

private slots:
    void init();
    // Runs after every data row as well, also when a comparison has failed halfway, so a window
    // left open by one test does not reach the next.
    void cleanup() { stop(); }
    void byNumber_data();
    void byNumber();
    void byNumberRefused_data();
    void byNumberRefused();
    void anotherCustomerStaysWhenTheDateRefuses();
    void pickListLayout();
    void marking_data();
    void marking();
    void sorting();
    void confirmTakesTheMarksIntoTheSale();
    void genericCustomerTakesOnlyItsOwn();
    void exitsAndCloseBox();
    void quantityChange();
    void quantityZero();
    void deletionReopens_data();
    void deletionReopens();
    void quantityWindowKeepsItsLine();
    void registeredSaleRefused();

private:
    Ven07* sale(qint32 numero = 0);
    Ven07p* pickList(Ven07* w);
    Ven07e* clickLine(Ven07* w, int row);
    // The box must be a QLineEdit, since the cast is not checked. setText replaces what was there
    // without acting as typed input; it is the Return key that makes the window take the value, so
    // setting the text alone would test nothing.
    void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        static_cast<QLineEdit*>(box)->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Reads the display text as the clerk sees it, decimal comma included. A cell without data
    // gives an empty string, which is how an unmarked "Sel" cell is recognised.
    QString gridText(QTableView* grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }
    // Runs the pending events, then deletes the objects handed to deleteLater, which ordinary
    // event processing can leave waiting for an outer event loop. The tests call it after an
    // action that closes a window and before they ask whether that window is still open or open
    // another.
    void settle()
    {
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Prepares a fresh company for each data row. The settings go into session_ only after start has
// succeeded, and before any test opens a window that reads them. When start fails the test is
// skipped with its reason, not failed.
void TestVen07p::init()
{
    auto receipt = std::make_shared<FakeReceipt>();
    // All three windows have to be registered because the tests open only ven07 themselves; ven07p
    // and ven07e are opened by the sale window and then looked up in the registry. The factory
    // captures the receipt by value, so the shared pointer keeps it alive after init returns.
    const auto windows = [receipt](WindowRegistry& r) {
        r.add(u"ven07"_s, [receipt](Session& s, WindowRegistry& w) { return new Ven07(s, w, receipt); });
        r.add(u"ven07p"_s, [](Session& s, WindowRegistry& w) { return new Ven07p(s, w); });
        r.add(u"ven07e"_s, [](Session& s, WindowRegistry& w) { return new Ven07e(s, w); });
    };
    if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
    Database& db = inst_->db();
    App::seedCompanyDatabase(db, 1, u"ALFA"_s);
    // The years are replaced outright, so that the year list depends on these two rows and not on
    // what the seeding put there. byNumber relies on 2026 being the year preselected beside the
    // number box.
    run(db, u"DELETE FROM anni"_s);
    run(db, u"INSERT INTO anni (anno) VALUES (2025), (2026)"_s);
    reset(db);
    session_->cod_utente = 1;
    session_->anno_contabile = 2026;
    session_->settings.cod_listino = u"01"_s;
}

// Number 0 asks for a new sale, whose row is written only once a line goes in: the tests that are
// refused find ventet still empty. The result is null if the window did not open.
Ven07* TestVen07p::sale(qint32 numero)
{
    OpenRequest r;
    r.values.insert(u"num_doc_nuovo"_s, numero);
    return qobject_cast<Ven07*>(registry_->open(u"ven07"_s, r));
}

// The click returns although the list is modal, so the window opens without a blocking loop and
// the test can go on to work in it. The result is null when no list is open.
Ven07p* TestVen07p::pickList(Ven07* w)
{
    w->Command9->click();
    return qobject_cast<Ven07p*>(registry_->find(u"ven07p"_s));
}

// The window reacts to a change of the current row. Setting the row that is already current would
// change nothing, so the current index is cleared first; without that, clicking the same line
// twice, as quantityChange does, would not open the quantity window again.
Ven07e* TestVen07p::clickLine(Ven07* w, int row)
{
    w->DBGrid1->selectionModel()->clearCurrentIndex();
    w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(row, 0));
    return qobject_cast<Ven07e*>(registry_->find(u"ven07e"_s));
}

// ---- By number ------------------------------------------------------------------

void TestVen07p::byNumber_data()
{
    QTest::addColumn<bool>("numberBox");
    QTest::addColumn<bool>("acquisto");
    QTest::newRow("code box") << false << false;
    QTest::newRow("number box and year") << true << false;
    // The used-copy modes play no part: one copy sold.
    QTest::newRow("Acquisto on") << true << true;
}

// One ready reservation taken through either box must give the same sale. The line is priced at
// 18,00, the figure customer 2 also pays for this title when it is scanned in quantityChange, and
// not at the 9,50 the fixture's reservation carries and the pick-list shows.
void TestVen07p::byNumber()
{
    QFETCH(bool, numberBox);
    QFETCH(bool, acquisto);
    reserve(inst_->db(), {.numero = 12});
    Ven07* w = sale();
    if (acquisto) w->Command3->click();
    if (numberBox) {
        QCOMPARE(w->DBCombo4->currentText(), u"2026"_s);
        type(w->numprew, u"12"_s);
    } else {
        type(w->eanw, u"12"_s);
    }
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    // The reservation's customer is the sale's, with his discount.
    QCOMPARE(w->codcliw->text(), u"2"_s);
    QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
    QCOMPARE(w->numerw->text(), u"1"_s);
    QCOMPARE(w->DBGrid1->model()->rowCount(), 1);
    QCOMPARE(gridText(w->DBGrid1, 0, 1), kUno);
    QCOMPARE(w->Txttot->text(), u"18,00"_s);
    QCOMPARE(w->eanw->text(), QString());
    QCOMPARE(gridText(w->DBGrid1, 0, 3), u"1"_s);
    // Compare the figures deletionReopens finds once the copy is given back: qven goes from 10 to
    // 11, qp from 2 to 3, qgia from 5 to 4 and qpreno from 4 to 3. valgia falls from 70,00 to
    // 56,00, which is 14,00 for the one copy. usato stays at 2 even with "Acquisto" on.
    QCOMPARE(counters(inst_->db(), kUno), u"qven=11 qp=3 qgia=4 usato=2 qpreno=3 valgia=56,00"_s);
    QCOMPARE(stateOf(inst_->db(), 12), u"V"_s);
    QCOMPARE(value(u"SELECT cliente FROM ventet"_s).toInt(), 2);
}

void TestVen07p::byNumberRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("ordered") << u"numprew"_s << u"12"_s << kNonDisposta;
    QTest::newRow("unknown") << u"numprew"_s << u"13"_s << kInesistente;
    QTest::newRow("unknown by the code box") << u"eanw"_s << u"13"_s << kInesistente;
    QTest::newRow("no number") << u"numprew"_s << u"12a"_s << kNumeri;
    QTest::newRow("empty") << u"numprew"_s << QString() << kNumeri;
}

// Reservation 12 exists but is in state O, so it is found and refused, while 13 does not exist at
// all: two different messages. Text such as "12a" is refused whole, not read as 12, and an empty
// box counts as no number. In each case the customer stays 1 and no sale row is written.
void TestVen07p::byNumberRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    reserve(inst_->db(), {.numero = 12, .state = u"O"_s});
    Ven07* w = sale();
    // The data row names the box by its object name, so renaming a widget in the window makes this
    // lookup return null and the test fail in type.
    QWidget* target = w->findChild<QLineEdit*>(box);
    type(target, text);
    QCOMPARE(msgs_.lastPrompt(), message);
    QCOMPARE(w->codcliw->text(), u"1"_s);
    QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
    // A number that is no number is typed again where it was.
    if (message == kNumeri) QCOMPARE(w->focusWidget(), target);
}

// Pins the order of the steps: the reservation's customer is put on the sale before the date is
// checked against the accounting year. The date in 2025 then stops the takeover, so customer 3
// remains on show while the grid stays empty and the reservation keeps state A.
void TestVen07p::anotherCustomerStaysWhenTheDateRefuses()
{
    reserve(inst_->db(), {.numero = 12, .cliente = 3});
    Ven07* w = sale();
    w->dataw->setText(u"31/12/2025"_s);
    type(w->numprew, u"12"_s);
    QCOMPARE(msgs_.lastPrompt(), kAnnoDiverso);
    QCOMPARE(w->codcliw->text(), u"3"_s);
    QCOMPARE(w->descliw->text(), u"BIANCHI LAURA"_s);
    QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
    QCOMPARE(stateOf(inst_->db(), 12), u"A"_s);
}

// ---- The pick-list -----------------------------------------------------------------

void TestVen07p::pickListLayout()
{
    reserve(inst_->db(), {.numero = 12, .quantita = 3, .colli = 2, .acconto = "1234,50", .sel = u"X"_s});
    reserve(inst_->db(), {.numero = 13, .cliente = 3});
    Ven07* w = sale();
    type(w->codcliw, u"2"_s);
    // The button is checked first because click() on a disabled button does nothing, and pickList
    // would then just return null.
    QVERIFY(w->Command9->isEnabled());
    Ven07p* p = pickList(w);
    QVERIFY(p);
    QVERIFY(p->isModal());
    QCOMPARE(p->windowTitle(), u"Prenotazioni Cliente: ROSSI MARIO - 2026"_s);
    // Reservation 13 belongs to customer 3 and must not appear: with a named customer the list
    // holds his reservations only. genericCustomerTakesOnlyItsOwn shows the other case.
    QCOMPARE(p->rowCount(), 1);
    QAbstractItemModel* m = p->flex1->model();
    // The last column, hidden, the reservation's identity the mark is stored by.
    QCOMPARE(m->columnCount(), 19);
    const QStringList headings{u"Sel"_s, u"Anno"_s, u"Data"_s, u"Codice"_s, u"Descrizione"_s, u"Cliente"_s,
                               u"Editore"_s, u"Prezzo"_s, u"PrzSco"_s, u"Quantita"_s, u"Totale"_s, u"Numero"_s,
                               u"bns"_s, u"codute"_s, u"Stato"_s, u"distribv"_s, u"Colli"_s, u"Acconto"_s, u"id"_s};
    for (int c = 0; c < headings.size(); ++c) QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), headings.at(c));
    // Hidden columns remain in the model and keep their index, so the cell checks below count
    // them: "Cliente", column 5, is hidden and still read.
    for (int c : {5, 10, 12, 13, 15, 18}) QVERIFY(p->flex1->isColumnHidden(c));
    QVERIFY(!p->flex1->isColumnHidden(0));
    const QStringList shown{u"X"_s, u"2026"_s, u"01/02/2026"_s, kUno, u"PRENOTATO "_s + kUno, u"CLIENTE 2"_s,
                            u"EDITORE PRENOTATO"_s, u"10,00"_s, u"9,50"_s, u"3"_s};
    for (int c = 0; c < shown.size(); ++c) QCOMPARE(gridText(p->flex1, 0, c), shown.at(c));
    QCOMPARE(gridText(p->flex1, 0, 14), u"A"_s);
    QCOMPARE(gridText(p->flex1, 0, 16), u"2"_s);
    QCOMPARE(gridText(p->flex1, 0, 17), u"1.234,50"_s);
    QVERIFY(p->width() <= 1366 && p->height() <= 768);
    // The first row is current: a key marks it at once.
    QCOMPARE(p->flex1->currentIndex().row(), 0);
    // The reservation was created with its mark, so this key takes the mark off: the stored state
    // goes from AX to A. No cell is clicked beforehand, which proves the keyboard works as soon as
    // the list opens.
    QTest::keyClick(p->flex1, Qt::Key_Space);
    QCOMPARE(stateOf(inst_->db(), 12), u"A"_s);
}

void TestVen07p::marking_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QChar>("character");
    QTest::newRow("Enter") << int(Qt::Key_Return) << QChar();
    QTest::newRow("space bar") << int(Qt::Key_Space) << QChar(u' ');
    QTest::newRow("a letter") << int(Qt::Key_A) << QChar(u'a');
    QTest::newRow("X") << int(Qt::Key_X) << QChar(u'X');
    QTest::newRow("double click") << -1 << QChar();
}

// Every way of marking must toggle: the first press stores AX for reservation 13, the second
// brings back A. The second row is used so that a mark landing on the first row by mistake shows
// up in reservation 12.
void TestVen07p::marking()
{
    QFETCH(int, key);
    QFETCH(QChar, character);
    reserve(inst_->db(), {.numero = 12});
    reserve(inst_->db(), {.numero = 13});
    Ven07* w = sale();
    type(w->codcliw, u"2"_s);
    Ven07p* p = pickList(w);
    p->flex1->setFocus();
    p->flex1->setCurrentIndex(p->flex1->model()->index(1, 3));
    // A negative key stands for the double click. Enter has no character of its own and is sent as
    // a key code; the others are sent as characters, so that the grid receives their text too, as
    // it would from a keyboard.
    const auto press = [&] {
        if (key < 0) {
            const QRect cell = p->flex1->visualRect(p->flex1->model()->index(1, 3));
            QTest::mouseDClick(p->flex1->viewport(), Qt::LeftButton, {}, cell.center());
        } else if (character.isNull()) {
            QTest::keyClick(p->flex1, Qt::Key(key));
        } else {
            QTest::keyClick(p->flex1, character.toLatin1());
        }
    };
    press();
    // Stored at once, shown on the row, the same row current.
    QCOMPARE(stateOf(inst_->db(), 13), u"AX"_s);
    QCOMPARE(stateOf(inst_->db(), 12), u"A"_s);
    QCOMPARE(gridText(p->flex1, 1, 0), u"X"_s);
    QCOMPARE(p->flex1->currentIndex().row(), 1);
    press();
    QCOMPARE(stateOf(inst_->db(), 13), u"A"_s);
    QCOMPARE(gridText(p->flex1, 1, 0), QString());
}

// Reservation 14 is in state P, the others in state A. It stays last in both directions, because
// the clicked heading orders the rows only within one state.
void TestVen07p::sorting()
{
    reserve(inst_->db(), {.numero = 12, .code = kZero});
    reserve(inst_->db(), {.numero = 13, .code = kUno});
    reserve(inst_->db(), {.numero = 14, .code = kIgnoto, .state = u"P"_s});
    Ven07* w = sale();
    type(w->codcliw, u"2"_s);
    Ven07p* p = pickList(w);
    const auto numbers = [&] {
        QStringList out;
        // Cells are read by field name, not by column number, so the result follows the rows as
        // they are sorted and does not depend on the column layout.
        for (int row = 0; row < p->rowCount(); ++row) out.append(p->cell(row, u"bnumer"_s).toString());
        return out.join(u' ');
    };
    QCOMPARE(numbers(), u"12 13 14"_s);
    // The state first; the first click descending, the next ascending.
    QHeaderView* header = p->flex1->horizontalHeader();
    // The position is taken from the header itself, five pixels inside the section, so the click
    // hits "Descrizione" whatever the widths of the columns before it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(4) + 5, 5));
    QCOMPARE(numbers(), u"12 13 14"_s);   // 9788800000021 after 9788800000020, descending
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(4) + 5, 5));
    QCOMPARE(numbers(), u"13 12 14"_s);
    // A heading that does not sort.
    p->ordina(4);
    // Still the ascending order left by the second click.
    QCOMPARE(numbers(), u"13 12 14"_s);
}

// Both marked reservations become lines of one new sale. The first has quantita 4 and colli 2, and
// its line holds 2 copies. The pick-list keeps the reserved price: 2 x 9,50 plus 1 x 9,50 is
// 28,50.
void TestVen07p::confirmTakesTheMarksIntoTheSale()
{
    reserve(inst_->db(), {.numero = 12, .quantita = 4, .colli = 2, .sel = u"X"_s});
    reserve(inst_->db(), {.numero = 13, .code = kZero, .sel = u"X"_s});
    Ven07* w = sale();
    type(w->codcliw, u"2"_s);
    Ven07p* p = pickList(w);
    p->Command4->click();
    settle();
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QVERIFY(!isOpen(u"ven07p"_s));
    // The sale shown again: numbered, its two lines, totals, customer.
    QCOMPARE(w->numerw->text(), u"1"_s);
    QCOMPARE(w->DBGrid1->model()->rowCount(), 2);
    QCOMPARE(gridText(w->DBGrid1, 0, 3), u"2"_s);
    QCOMPARE(w->Txttot->text(), u"28,50"_s);
    QCOMPARE(w->codcliw->text(), u"2"_s);
    QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
    QCOMPARE(stateOf(inst_->db(), 12), u"V"_s);
    QCOMPARE(stateOf(inst_->db(), 13), u"V"_s);
    // Only the third counter, qgia, is compared: it stands at 5 before the sale and 2 copies of
    // this title leave it. The other reservation is of a different title and does not touch it.
    QCOMPARE(counters(inst_->db(), kUno).section(u' ', 2, 2), u"qgia=3"_s);
}

// For the generic customer the list shows everybody's reservations, here two, but "Conferma" takes
// only those in his own name. The other one keeps its mark (AX) and stays available, so a marked
// row is not necessarily a row taken.
void TestVen07p::genericCustomerTakesOnlyItsOwn()
{
    reserve(inst_->db(), {.numero = 12, .cliente = 1, .sel = u"X"_s});
    reserve(inst_->db(), {.numero = 13, .cliente = 2, .sel = u"X"_s});
    Ven07* w = sale();
    Ven07p* p = pickList(w);
    QCOMPARE(p->windowTitle(), u"Prenotazioni Cliente: CLIENTE GENERICO - 2026"_s);
    QCOMPARE(p->rowCount(), 2);
    p->Command4->click();
    settle();
    QCOMPARE(w->DBGrid1->model()->rowCount(), 1);
    QCOMPARE(stateOf(inst_->db(), 12), u"V"_s);
    QCOMPARE(stateOf(inst_->db(), 13), u"AX"_s);
    QCOMPARE(w->codcliw->text(), u"1"_s);
}

// The description box serves as a tell-tale: showing the sale again empties it, so text that
// survives means the sale window was left alone. The close box must leave it; "Uscita" and
// "Conferma" must empty it, yet keep customer 2.
void TestVen07p::exitsAndCloseBox()
{
    reserve(inst_->db(), {.numero = 12});
    Ven07* w = sale();
    type(w->codcliw, u"2"_s);
    // The close box takes nothing and shows nothing again.
    Ven07p* p = pickList(w);
    w->descrw->setText(u"left as it was"_s);
    p->close();
    settle();
    QCOMPARE(w->descrw->text(), u"left as it was"_s);
    // "Uscita" shows the sale again and keeps its customer.
    p = pickList(w);
    p->Command3->click();
    settle();
    QCOMPARE(w->descrw->text(), QString());
    QCOMPARE(w->codcliw->text(), u"2"_s);
    // "Conferma" with nothing marked: the message, then the same.
    p = pickList(w);
    w->descrw->setText(u"left as it was"_s);
    p->Command4->click();
    settle();
    QCOMPARE(msgs_.lastPrompt(), kNessuna);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    QVERIFY(!isOpen(u"ven07p"_s));
    QCOMPARE(w->descrw->text(), QString());
    QCOMPARE(w->codcliw->text(), u"2"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
}

// ---- The quantity window ------------------------------------------------------------

void TestVen07p::quantityChange()
{
    // Customer 2 pays 18,00 a copy, so 3 copies make 54,00 on the line and on the sale, and qgia
    // goes from 5 to 2.
    Ven07* w = sale();
    type(w->codcliw, u"2"_s);
    type(w->eanw, kUno);
    Ven07e* e = clickLine(w, 0);
    QVERIFY(e);
    QCOMPARE(e->windowTitle(), u"Modifica Quantità"_s);
    QCOMPARE(e->quanciw->text(), u"1"_s);
    QCOMPARE(e->Label4->text(), kUno);
    QCOMPARE(e->Label1->text(), u"TITOLO "_s + kUno);
    QCOMPARE(e->Command1->toolTip(), u"Uscita senza registrare"_s);
    QCOMPARE(w->eanw->text(), kUno);
    type(e->quanciw, u"3"_s);
    settle();
    QVERIFY(!isOpen(u"ven07e"_s));
    QCOMPARE(gridText(w->DBGrid1, 0, 3), u"3"_s);
    QCOMPARE(gridText(w->DBGrid1, 0, 8), u"54,00"_s);
    QCOMPARE(w->Txttot->text(), u"54,00"_s);
    QCOMPARE(w->eanw->text(), QString());
    QCOMPARE(counters(inst_->db(), kUno).section(u' ', 2, 2), u"qgia=2"_s);
    // Text that is no number stays to be typed again.
    e = clickLine(w, 0);
    type(e->quanciw, u"tre"_s);
    QCOMPARE(msgs_.lastPrompt(), kNumeri);
    QVERIFY(isOpen(u"ven07e"_s));
    // Leaving without saving writes nothing.
    e->Command1->click();
    settle();
    QVERIFY(!isOpen(u"ven07e"_s));
    QCOMPARE(w->Txttot->text(), u"54,00"_s);
    QCOMPARE(w->eanw->text(), QString());
}

// The two ways of saving differ on purpose here: Enter refuses a quantity of zero, the button
// takes it. The line is then kept with quantity 0 and total 0,00, not deleted, and qgia returns to
// 5.
void TestVen07p::quantityZero()
{
    Ven07* w = sale();
    type(w->eanw, kUno);
    Ven07e* e = clickLine(w, 0);
    // Enter refuses 0 (an empty box reads 0) and the window stays.
    type(e->quanciw, QString());
    QCOMPARE(msgs_.lastPrompt(), kQuantitaZero);
    QCOMPARE(e->quanciw->text(), u"0"_s);
    QVERIFY(isOpen(u"ven07e"_s));
    QCOMPARE(gridText(w->DBGrid1, 0, 3), u"1"_s);
    // "Confermi modifiche" accepts it.
    e->Command2->click();
    settle();
    QVERIFY(!isOpen(u"ven07e"_s));
    QCOMPARE(gridText(w->DBGrid1, 0, 3), u"0"_s);
    QCOMPARE(w->Txttot->text(), u"0,00"_s);
    QCOMPARE(counters(inst_->db(), kUno).section(u' ', 2, 2), u"qgia=5"_s);
}

void TestVen07p::deletionReopens_data()
{
    QTest::addColumn<bool>("voucher");
    QTest::newRow("a reservation") << false;
    QTest::newRow("a voucher") << true;
}

void TestVen07p::deletionReopens()
{
    QFETCH(bool, voucher);
    Database& db = inst_->db();
    reserve(db, {.numero = 15, .state = u"I"_s});
    Ven07* w = sale();
    type(w->numprew, u"15"_s);
    if (voucher) {
        // A voucher spent in the sale: its line records the voucher row.
        insertRow(db, u"abbuoni"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 4}, {u"bns"_s, 1}, {u"articoli"_s, u"ABBUONO"_s},
                   {u"bflag1"_s, u"B"_s}});
        // The line points at its voucher through annabb, numabb and nseqabb, which must match the
        // year, number and sequence of the row inserted above; that link is how the deletion finds
        // the voucher to reopen.
        insertRow(db, u"venmot"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1}, {u"bns"_s, 2}, {u"articoli"_s, u"ABBUONO"_s},
                   {u"quantita"_s, 1}, {u"totrig"_s, QVariant::fromValue(eur("-5"))}, {u"usato"_s, u"A"_s},
                   {u"bflag1"_s, u"B"_s}, {u"annabb"_s, 2026}, {u"numabb"_s, 4}, {u"nseqabb"_s, 1}});
        // The rows were written behind the window's back, so the sale has to be loaded again
        // before the voucher line can be clicked.
        w->ricarica(1, 2);
    }
    const int row = voucher ? 1 : 0;
    QCOMPARE(w->DBGrid1->model()->rowCount(), voucher ? 2 : 1);
    Ven07e* e = clickLine(w, row);
    // The box's quantity plays no part: the stored line is given back.
    e->quanciw->setText(u"7"_s);
    e->Command3->click();
    settle();
    QVERIFY(!isOpen(u"ven07e"_s));
    QCOMPARE(w->DBGrid1->model()->rowCount(), voucher ? 1 : 0);
    if (voucher) {
        QCOMPARE(value(u"SELECT bflag1 FROM abbuoni"_s).toString(), u"A"_s);
        QCOMPARE(stateOf(db, 15), u"V"_s);
    } else {
        QCOMPARE(stateOf(db, 15), u"I"_s);
        // Committed again: its copy reserved again beside the title's other 3.
        QCOMPARE(counters(db, kUno), u"qven=10 qp=2 qgia=5 usato=2 qpreno=4 valgia=70,00"_s);
        QCOMPARE(w->Txttot->text(), u"0,00"_s);
    }
}

// The quantity window keeps the key of the line it was opened for and does not ask the sale window
// at saving time. Otherwise the change would be aimed at sale 0, the new one now on show. For the
// generic customer a copy costs 19,00, so 2 copies bring sale 1 to 38,00.
void TestVen07p::quantityWindowKeepsItsLine()
{
    Ven07* w = sale();
    type(w->eanw, kUno);
    Ven07e* e = clickLine(w, 0);
    QCOMPARE(e->chiave().numero, 1);
    // The sale window moves on to a new sale; the change still goes to line 1 of sale 1.
    w->ricarica(0, 1);
    QCOMPARE(w->numerw->text(), u"0"_s);
    e->quanciw->setText(u"2"_s);
    e->Command2->click();
    settle();
    QCOMPARE(value(u"SELECT quantita FROM venmot WHERE bnumer = 1 AND bns = 1"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT totale FROM ventet WHERE numero = 1"_s).toLongLong(), eur("38").units());
}

// The sale is registered directly in the database while the window still shows it as open, so the
// refusal must come from the stored row, both for a change of quantity and for a deletion.
void TestVen07p::registeredSaleRefused()
{
    Ven07* w = sale();
    type(w->eanw, kUno);
    run(inst_->db(), u"UPDATE ventet SET regis = 'R'"_s);
    // Taken after the update, so that registering the sale is not itself counted as a difference
    // in the final comparison.
    const QString before = shop(inst_->db());
    Ven07e* e = clickLine(w, 0);
    type(e->quanciw, u"3"_s);
    QCOMPARE(msgs_.lastPrompt(), kRegistrata);
    settle();
    e = clickLine(w, 0);
    e->Command3->click();
    QCOMPARE(msgs_.lastPrompt(), kRegistrata);
    settle();
    QCOMPARE(shop(inst_->db()), before);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
}

QTEST_MAIN(TestVen07p)
#include "tst_ven07p.moc"
