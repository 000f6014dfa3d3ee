// The voucher windows offscreen: the open-voucher list ven01b opened from the
// counter sale (caption, totals at load, App highlighting on the grid's
// pixels, search, sorts, deletion, a voucher spent into the sale shown again
// in ven07, its printed list), and the voucher entry ven02a printing on the
// fiscal printer simulator, the voucher it writes listed at once.

#include "app/schema.h"
#include "app/setup.h"
#include "devices/fiscalprinter.h"
#include "devices/fiscalsimulator.h"
#include "devices/fiscaltransport.h"
#include "golden.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "salefixture.h"
#include "sales/paperreceipts.h"
#include "sales/ven01b.h"
#include "sales/ven02a.h"
#include "sales/ven07.h"
#include "voucherfixture.h"
#include "windowfixture.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace SaleFixture;
using namespace VoucherFixture;
using namespace Sales;

namespace {

// The prompts are compared whole, so the accents, the spacing and the number of dots must match
// what the windows show.
const QString kGiaSpeso = u"ATTENZIONE !!!! L'abbuono selezionato è già stato utilizzato in una vendita ..."_s;
const QString kSelezionare = u"ATTENZIONE !!!! Selezionare un abbuono prima ..."_s;
const QString kAnnoDiverso = u"ATTENZIONE !!!! Anno contabile diverso da data di registrazione ..."_s;
const QString kSpeso = u"ATTENZIONE !!!! L'abbuono è stato utilizzato in una vendita e non può essere eliminato ..."_s;

// A window not built here, standing in for the one opened.
class Dummy : public FormWindow {
public:
    // Registered by init() under the name cli04, so that opening the pick-list needs no real
    // customer window.
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    // Keeping the request also keeps its hand-back, through which entryCustomer() delivers a
    // choice as if the user had picked it.
    void prepare(const OpenRequest& r) override { last = r; }
    OpenRequest last;
};

// Cells of the grid painted in the App voucher's violet.
int violetPixels(QTableView* grid, int row, int column)
{
    // The count is taken from what is really painted in the viewport, so a cell scrolled out of
    // view gives no pixels. An invalid index has an empty rectangle and gives 0 as well.
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    int n = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            // The image may hold more pixels than the viewport has logical units. With a ratio of
            // 2, a viewport 400 wide gives an image 800 wide, and x = 10 must read pixel 20.
            const QColor c = image.pixelColor(x * image.width() / grid->viewport()->width(),
                                              y * image.height() / grid->viewport()->height());
            // Ranges are used instead of one exact colour. White fails on green (255) and black
            // fails on red (0), so plain background and text do not count.
            if (c.red() > 150 && c.green() < 90 && c.blue() > 190) ++n;
        }
    return n;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after every test and
// every data row; a slot ending in _data supplies the rows of its namesake. Helpers must therefore
// stay out of the slots section, or they would be run as tests too. The database, session,
// registry, clock and recorded messages are shared through the private base.
class TestVoucherWindows : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestVoucherWindows() : WindowFixture(kToday) {}

private slots:
    void init();
    void cleanup() { stop(); }
    void listCaptionAndTotals_data();
    void listCaptionAndTotals();
    void spendIntoTheSale();
    void spendStartsTheSale();
    void spendInJanuaryOfLastYear();
    void appHighlighting();
    void searchSortAndDelete();
    void printAfterSearch();
    void entryLoad();
    void entrySave_data();
    void entrySave();
    void entryDelete();
    void entryCustomer();
    void entryPaperReceipt();
    void insertedVoucherListedAtOnce();

private:
    Ven07* sale();
    Ven01b* list(Ven07* w);
    // The entry window is opened straight from the registry here; only the list tests reach it
    // through the "Inserimento" button.
    Ven02a* entry() { return qobject_cast<Ven02a*>(registry_->open(u"ven02a"_s)); }
    int rowOf(Ven01b* w, qint32 numero);

    // Shared with the sale windows built by the factory in init(), and made anew for each test.
    std::shared_ptr<FakeReceipt> receipt_;
    std::unique_ptr<FiscalSimulator> sim_;
    std::shared_ptr<FiscalPrinter> printer_;
    // Set by the factory in init() when cli04 is opened, so it stays null until a test presses F3
    // in the customer box.
    Dummy* cli04_ = nullptr;
};

void TestVoucherWindows::init()
{
    // These devices must exist before a window is opened, because the factories below read the
    // members when they run, not when they are registered.
    receipt_ = std::make_shared<FakeReceipt>();
    sim_ = std::make_unique<FiscalSimulator>();
    QVERIFY(sim_->start());
    printer_ = std::make_shared<FiscalPrinter>(std::make_unique<TcpFiscalTransport>());
    const auto windows = [this](WindowRegistry& r) {
        r.add(u"ven07"_s, [this](Session& s, WindowRegistry& w) { return new Ven07(s, w, receipt_); });
        r.add(u"ven01b"_s, [](Session& s, WindowRegistry& w) { return new Ven01b(s, w); });
        r.add(u"ven02a"_s, [this](Session& s, WindowRegistry& w) { return new Ven02a(s, w, printer_); });
        r.add(u"cli04"_s, [this](Session& s, WindowRegistry& w) { return cli04_ = new Dummy(s, w, u"cli04"_s); });
    };
    // When the fixture cannot start, the test is skipped with the reason and does not fail.
    // Nothing below this line may run without a started fixture, since it uses the database and
    // the session.
    if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
    Database& db = inst_->db();
    App::seedCompanyDatabase(db, 1, u"ALFA"_s);
    reset(db);
    // The captions checked later are made of these values: code 1, the name and the year 2026.
    // They must be set before a window opens.
    session_->cod_utente = 1;
    session_->des_utente = u"LIBRERIA ALFA"_s;
    session_->anno_contabile = 2026;
    session_->settings.indirizzo_ip_cassa = u"127.0.0.1"_s;
    // The port is asked of the simulator after start(), so the printer reaches the instance made
    // for this test.
    printer_->setAddress(u"127.0.0.1"_s, sim_->port());
}

Ven07* TestVoucherWindows::sale()
{
    return qobject_cast<Ven07*>(registry_->open(u"ven07"_s));
}

Ven01b* TestVoucherWindows::list(Ven07* w)
{
    // The list is opened by the sale's own button and then looked up, so the test follows the
    // user's path. The result is null if the click opened no ven01b.
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    return qobject_cast<Ven01b*>(registry_->find(u"ven01b"_s));
}

int TestVoucherWindows::rowOf(Ven01b* w, qint32 numero)
{
    // Rows move with sorts and searches, so tests find a voucher by its number each time and do
    // not keep a row. The company is not compared: the first row with the number wins, which is
    // why searchSortAndDelete() gives the other company's voucher a number of its own. The result
    // is -1 when the number is not listed.
    for (int row = 0; row < w->model()->rowCount(); ++row)
        if (w->model()->stored(row, u"Numero"_s).toInt() == numero) return row;
    return -1;
}

// ---- The list --------------------------------------------------------------------

void TestVoucherWindows::listCaptionAndTotals_data()
{
    QTest::addColumn<bool>("vouchers");
    QTest::addColumn<QStringList>("shown");   // totaw, timpw, contaw, assew, bancow, cartaw
    // 10 + 5 = 15,00. Counting the spent voucher would give 22,00 and counting the other company's
    // 114,00.
    QTest::newRow("10,00 and 5,00") << true
                                    << QStringList{u"15,00"_s, u"0,00"_s, u"15,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s};
    // The table is not empty in this case: the spent voucher and the other company's are still
    // written, and neither may be listed. With no rows the first two boxes stay blank and the
    // other four show a bare 0, without decimals.
    QTest::newRow("none") << false << QStringList{QString(), QString(), u"0"_s, u"0"_s, u"0"_s, u"0"_s};
}

void TestVoucherWindows::listCaptionAndTotals()
{
    QFETCH(bool, vouchers);
    QFETCH(QStringList, shown);
    Database& db = inst_->db();
    if (vouchers) {
        voucher(db, {.numero = 1, .prezzo = "10"});
        voucher(db, {.numero = 2, .prezzo = "5"});
    }
    // It has the same number as a voucher of company 1, so the number alone does not tell the two
    // apart.
    voucher(db, {.codute = 2, .numero = 1, .prezzo = "99"});   // another company's
    voucher(db, {.numero = 3, .prezzo = "7", .stato = u"B"_s});   // spent
    Ven01b* w = list(sale());
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"Gestione Vendite Clienti  1  LIBRERIA ALFA                   2026"_s);
    QCOMPARE(w->model()->rowCount(), vouchers ? 2 : 0);
    QStringList texts;
    // The order of the boxes must match the order of the expected texts in the data rows.
    for (QLineEdit* box : {w->totaw, w->timpw, w->contaw, w->assew, w->bancow, w->cartaw}) texts << box->text();
    QCOMPARE(texts, shown);
    QVERIFY(w->ftot->isEnabled());
    // The window has to fit a screen of 1366 by 768.
    QVERIFY(w->width() <= 1366 && w->height() <= 768);
}

void TestVoucherWindows::spendIntoTheSale()
{
    Database& db = inst_->db();
    Ven07* w = sale();
    w->eanw->setText(kUno);
    QTest::keyClick(w->eanw, Qt::Key_Return);
    QCOMPARE(w->righe().size(), 1);
    // A copy is taken now because the box changes when the voucher is spent.
    QString before = w->Txttot->text();
    voucher(db, {.numero = 4, .prezzo = "10", .cliente = u"ROSSI MARIO"_s});
    Ven01b* l = list(w);
    // Making the row current is enough for Command4, while Command5 wants a row clicked through
    // clickRow(). The checks further down rely on this difference.
    l->flex1->setCurrentIndex(l->model()->index(rowOf(l, 4), 0));
    QTest::mouseClick(l->Command4, Qt::LeftButton);
    QCOMPARE(stateOf(db, 4), u"B"_s);
    // The sale shown again, with its new line and lower total, holding the voucher.
    QCOMPARE(w->righe().size(), 2);
    // A voucher enters the sale as a line of negative amount, so 10 euro lowers the total by 10.
    QCOMPARE(w->righe().last().totrig, eur("-10"));
    // The dots separating thousands are taken out before parsing: "1.250,00" becomes "1250,00".
    // The removal changes the string before itself, so that string cannot be const.
    QCOMPARE(*Currency::parse(w->Txttot->text().remove(u'.')), *Currency::parse(before.remove(u'.')) - eur("10"));
    QVERIFY(w->buono_app());
    QCOMPARE(w->rif_buono(), u"ROSSI MARIO"_s);
    QVERIFY(isOpen(u"ven01b"_s));
    // After a Conferma nothing is selected: Elimina deletes nothing.
    QTest::mouseClick(l->Command5, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), kSelezionare);
    QCOMPARE(stateOf(db, 4), u"B"_s);
    // The list is not read again: the same row once more is told, not spent again.
    msgs_.shown.clear();
    QTest::mouseClick(l->Command4, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), kGiaSpeso);
    QCOMPARE(w->righe().size(), 2);
    // A spent voucher clicked and deleted stays.
    l->clickRow(rowOf(l, 4));
    QTest::mouseClick(l->Command5, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), kSpeso);
    QCOMPARE(stateOf(db, 4), u"B"_s);
    // "Inserimento" opens the voucher entry; "Uscita" leaves the sale in front.
    QTest::mouseClick(l->Command1, Qt::LeftButton);
    QVERIFY(isOpen(u"ven02a"_s));
    // This closes the list, so l is not used after this click; the sale window w remains valid.
    QTest::mouseClick(l->Command3, Qt::LeftButton);
    QVERIFY(!isOpen(u"ven01b"_s));
    QVERIFY(isOpen(u"ven07"_s));
    QCOMPARE(w->righe().size(), 2);
}

void TestVoucherWindows::spendStartsTheSale()
{
    Database& db = inst_->db();
    // The 41 sales belong to company 2, yet the new sale of company 1 must be number 42: sale
    // numbers run through the year across companies.
    for (qint32 n = 1; n <= 41; ++n) insertRow(db, u"ventet"_s, {{u"anno"_s, 2026}, {u"numero"_s, n}, {u"codutente"_s, 2}});
    voucher(db, {.numero = 1, .prezzo = "10"});
    voucher(db, {.numero = 2, .prezzo = "5"});
    Ven07* w = sale();
    Ven01b* l = list(w);
    l->flex1->setCurrentIndex(l->model()->index(rowOf(l, 1), 0));
    QTest::mouseClick(l->Command4, Qt::LeftButton);
    QCOMPARE(w->chiave().numero, 42);
    QCOMPARE(w->numerw->text(), u"42"_s);
    QCOMPARE(w->righe().size(), 1);
    QCOMPARE(w->righe().first().bns, 1);
    // The next voucher goes into the same sale.
    l->flex1->setCurrentIndex(l->model()->index(rowOf(l, 2), 0));
    QTest::mouseClick(l->Command4, Qt::LeftButton);
    QCOMPARE(w->chiave().numero, 42);
    QCOMPARE(w->righe().size(), 2);
    // 41 rows plus one new sale make 42. A second sale opened for the second voucher would make
    // 43.
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet WHERE anno = 2026"_s).toInt(), 42);
}

void TestVoucherWindows::spendInJanuaryOfLastYear()
{
    // The session stays in accounting year 2026 while the clock says 8 January 2027, which is the
    // mismatch the prompt reports.
    clock_.set(QDateTime(QDate(2027, 1, 8), QTime(9, 0)));
    Database& db = inst_->db();
    voucher(db, {.numero = 1});
    Ven01b* l = list(sale());
    l->flex1->setCurrentIndex(l->model()->index(0, 0));
    QTest::mouseClick(l->Command4, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), kAnnoDiverso);
    // The refusal has to come before anything is written: the voucher is still open and the sale
    // has no lines.
    QCOMPARE(stateOf(db, 1), u"A"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
}

void TestVoucherWindows::appHighlighting()
{
    Database& db = inst_->db();
    voucher(db, {.numero = 1, .cliente = u"ROSSI"_s, .app18 = 1, .data = QDate(2026, 3, 2)});
    voucher(db, {.numero = 2, .cliente = u"ROSSINI"_s, .app18 = 0, .data = QDate(2026, 3, 1)});
    Ven01b* l = list(sale());
    // Columns are found by name, so the test does not depend on their order in the query.
    const int codice = l->model()->record().indexOf(u"Codice"_s);
    const int totale = l->model()->record().indexOf(u"Totale"_s);
    const int descr = l->model()->record().indexOf(u"Descrizione"_s);
    QVERIFY(violetPixels(l->flex1, rowOf(l, 1), codice) > 0);
    QVERIFY(violetPixels(l->flex1, rowOf(l, 1), totale) > 0);
    QCOMPARE(violetPixels(l->flex1, rowOf(l, 1), descr), 0);
    // Voucher 2 is the control: same column, but not an App voucher, so no violet is expected.
    QCOMPARE(violetPixels(l->flex1, rowOf(l, 2), codice), 0);
    // A sort does not highlight; a search does.
    l->flex1->horizontalHeader()->sectionClicked(descr);
    QCOMPARE(violetPixels(l->flex1, rowOf(l, 1), codice), 0);
    // "ross" is in both ROSSI and ROSSINI, so the two rows stay and the highlighted one can still
    // be found. The search acts on typing, without Enter and without regard to case.
    QTest::keyClicks(l->ricw, u"ross"_s);
    QCOMPARE(l->model()->rowCount(), 2);
    QVERIFY(violetPixels(l->flex1, rowOf(l, 1), codice) > 0);
}

void TestVoucherWindows::searchSortAndDelete()
{
    Database& db = inst_->db();
    voucher(db, {.numero = 1, .cliente = u"BIANCHI"_s, .data = QDate(2026, 3, 1)});
    voucher(db, {.numero = 2, .cliente = u"D'ANGELO"_s, .data = QDate(2026, 3, 5)});
    // Its customer also matches the search below, and its number 7 is not used by company 1, so
    // rowOf() finds it without doubt.
    voucher(db, {.codute = 2, .numero = 7, .cliente = u"D'ANGELO ALTRA"_s});
    Ven01b* l = list(sale());
    QCOMPARE(rowOf(l, 2), 0);   // newest first
    // The apostrophe is typed on purpose: the search must take it as text. It matches vouchers 2
    // and 7, of two different companies.
    QTest::keyClicks(l->ricw, u"d'an"_s);
    QCOMPARE(l->model()->rowCount(), 2);   // every company's
    // Another company's voucher is neither spent nor deleted.
    l->flex1->setCurrentIndex(l->model()->index(rowOf(l, 7), 0));
    QTest::mouseClick(l->Command4, Qt::LeftButton);
    l->clickRow(rowOf(l, 7));
    // Cleared after Command4, so the check below concerns Elimina alone, which must show no
    // message here.
    msgs_.shown.clear();
    QTest::mouseClick(l->Command5, Qt::LeftButton);
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(stateOf(db, 7, 2), u"A"_s);
    // A sort lists the company's vouchers again, descending the first time.
    const int cliente = l->model()->record().indexOf(u"Cliente"_s);
    l->sortBy(cliente);
    QCOMPARE(l->model()->rowCount(), 2);
    // Descending puts D'ANGELO before BIANCHI. Finding voucher 1 after the second sort also shows
    // that the search result, which left it out, has been replaced.
    QCOMPARE(rowOf(l, 2), 0);
    l->sortBy(cliente);
    QCOMPARE(rowOf(l, 1), 0);
    // Elimina deletes the voucher clicked, without asking, and lists again.
    l->clickRow(rowOf(l, 1));
    QTest::mouseClick(l->Command5, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), u"Abbuono eliminato"_s);
    QCOMPARE(l->model()->rowCount(), 1);
    // Three vouchers were written and one deleted; the two left include the other company's.
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 2);
}

void TestVoucherWindows::printAfterSearch()
{
    Database& db = inst_->db();
    voucher(db, {.numero = 1, .prezzo = "10", .cliente = u"BIANCHI"_s});
    voucher(db, {.numero = 2, .prezzo = "5", .cliente = u"VERDI"_s});
    Ven01b* l = list(sale());
    QTest::keyClicks(l->ricw, u"verdi"_s);
    RecordingDevice rec;
    Page page(rec);
    l->stampa(page);
    // The document is ended before the recorded text is read.
    QVERIFY(page.endDoc().ok);
    const QString text = rec.text();
    QVERIFY(text.contains(u"\"VERDI\""_s));
    QVERIFY(!text.contains(u"\"BIANCHI\""_s));
    // The totals of the list as loaded.
    QVERIFY2(text.contains(u"\"15,00\""_s), qPrintable(text));
    QVERIFY(!text.contains(u"\"5,00\""_s));
}

// ---- Entry -----------------------------------------------------------------------

void TestVoucherWindows::entryLoad()
{
    // The clock is set before the window opens because the date and time boxes are filled on
    // opening.
    clock_.set(QDateTime(kToday, QTime(9, 41, 7)));
    voucher(inst_->db(), {.numero = 6});
    // Numbers restart each year: number 30 of 2025 is ignored, and the next for 2026 is 6 + 1 = 7.
    voucher(inst_->db(), {.anno = 2025, .numero = 30});
    Ven02a* w = entry();
    QCOMPARE(w->windowTitle(), u"Inserimento Abbuoni  LIBRERIA ALFA                   2026"_s);
    QCOMPARE(w->numerw->text(), u"7"_s);
    QCOMPARE(w->dataprew->text(), u"16/03/2026"_s);
    QCOMPARE(w->oraw->text(), u"09:41:07"_s);
    QCOMPARE(w->desartw->text(), u"ABBUONO"_s);
    QVERIFY(w->appF->isChecked());
    // Every button says what it does.
    for (QPushButton* b : {w->Command1, w->Command6, w->Command9}) QVERIFY(!b->text().isEmpty());
    QCOMPARE(w->Command9->text(), u"Uscita"_s);
    // A click empties the date box.
    QTest::mouseClick(w->dataprew, Qt::LeftButton);
    QVERIFY(w->dataprew->text().isEmpty());
    // The amount box takes keys as typed, and Enter stays there.
    w->accontow->setFocus();
    QTest::keyClicks(w->accontow, u"1.250"_s);
    QTest::keyClick(w->accontow, Qt::Key_Return);
    QCOMPARE(w->accontow->text(), u"1.250"_s);
    QCOMPARE(w->focusWidget(), w->accontow);
    // The App receipt of the amount, which no control prints.
    w->accontow->setText(u"12,50"_s);
    // Cleared so that the commands found below come from this one receipt.
    sim_->clearReceived();
    QVERIFY(w->sta_scoAxon().ok);
    // Each expected command only has to be present; their order is not checked.
    for (const QString& command : appReceipt(eur("12,50")).texts())
        QVERIFY2(sim_->received().contains(command), qPrintable(command));
}

void TestVoucherWindows::entrySave_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("refusing");
    QTest::addColumn<QString>("message");   // empty: saved and closed
    // An amount below one euro would be lost if it were cut to whole euros anywhere on its way to
    // the table or the printer.
    QTest::newRow("half a euro") << u""_s << u"0,50"_s << u"2"_s << u"16/03/2026"_s << false << QString();
    QTest::newRow("zero") << u""_s << u"0"_s << u"2"_s << u"16/03/2026"_s << false
                          << u"ATTENZIONE !!!! L'acconto non può essere zero ..."_s;
    QTest::newRow("empty amount") << u""_s << QString() << u"2"_s << u"16/03/2026"_s << false
                                  << u"ATTENZIONE !!!! L'acconto non può essere zero ..."_s;
    // Code 0 counts as no customer, even though a name is in the box.
    QTest::newRow("code 0") << u""_s << u"5"_s << u"0"_s << u"16/03/2026"_s << false
                            << u"ATTENZIONE !!!! Il Cliente non è stato inserito ..."_s;
    QTest::newRow("bad date") << u""_s << u"5"_s << u"2"_s << u"32/03/2026"_s << false
                              << u"La data inserita non è corretta !!!"_s;
    QTest::newRow("empty date") << u""_s << u"5"_s << u"2"_s << QString() << false << u"Inserire la data !!!"_s;
    // An asterisk means that some message must appear, without comparing its whole text.
    QTest::newRow("printer refusing") << u""_s << u"5"_s << u"2"_s << u"16/03/2026"_s << true << u"*"_s;
    // This row alone types a number; the others leave the one the window proposes.
    QTest::newRow("number in use") << u"1"_s << u"5"_s << u"2"_s << u"16/03/2026"_s << false
                                   << u"ATTENZIONE !!!! Il numero abbuono 1 è già esistente: abbuono non registrato ..."_s;
}

void TestVoucherWindows::entrySave()
{
    QFETCH(QString, numero);
    QFETCH(QString, amount);
    QFETCH(QString, code);
    QFETCH(QString, date);
    QFETCH(bool, refusing);
    QFETCH(QString, message);
    Database& db = inst_->db();
    // Number 1 is taken in every row, so the window proposes 2 and typing 1 is a clash.
    voucher(db, {.numero = 1, .prezzo = "3"});
    sim_->setRefusing(refusing);
    Ven02a* w = entry();
    if (!numero.isEmpty()) w->numerw->setText(numero);
    w->accontow->setText(amount);
    w->codcliw->setText(code);
    w->descliw->setText(u"ROSSI MARIO"_s);
    w->dataprew->setText(date);
    sim_->clearReceived();
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(msgs_.shown.isEmpty());
        QVERIFY(!isOpen(u"ven02a"_s));
        // The price is stored in the integer units of the currency type, so the expected amount is
        // converted the same way.
        QCOMPARE(value(u"SELECT przsco FROM abbuoni WHERE bnumer = 2"_s).toLongLong(), eur("0,5").units());
        QVERIFY(sim_->received().contains(u"7/1/2/Valore € 0,50"_s));
        return;
    }
    QVERIFY(!msgs_.shown.isEmpty());
    if (message != u"*") QCOMPARE(msgs_.lastPrompt(), message);
    // Every string contains the empty string, so this line only tests the rows where the printer
    // refuses.
    QVERIFY(msgs_.lastPrompt().contains(refusing ? u"L'abbuono non è stato registrato."_s : QString()));
    QVERIFY(isOpen(u"ven02a"_s));
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 1);
    // The input is checked, the number in use included, before anything is sent to the printer.
    // The refusing row is left out because there the printer has been contacted.
    if (!refusing) QVERIFY(sim_->received().isEmpty());
}

void TestVoucherWindows::insertedVoucherListedAtOnce()
{
    // The list had no voucher; one written with "Inserimento" shows there,
    // totals included, as soon as the entry window closes; one deleted there
    // leaves it the same way.
    Ven01b* list = this->list(sale());
    QVERIFY(list);
    QCOMPARE(list->model()->rowCount(), 0);
    QTest::mouseClick(list->Command1, Qt::LeftButton);
    // Looked up and not opened, so the test fails if the button did not open the window.
    auto* w = qobject_cast<Ven02a*>(registry_->find(u"ven02a"_s));
    QVERIFY(w);
    w->accontow->setText(u"7,50"_s);
    w->codcliw->setText(u"2"_s);
    w->descliw->setText(u"ROSSI MARIO"_s);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QVERIFY(!isOpen(u"ven02a"_s));
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->stored(0, u"Numero"_s).toInt(), 1);
    QCOMPARE(list->totaw->text(), u"7,50"_s);

    QTest::mouseClick(list->Command1, Qt::LeftButton);
    w = qobject_cast<Ven02a*>(registry_->find(u"ven02a"_s));
    w->numerw->setText(u"1"_s);
    QTest::mouseClick(w->Command1, Qt::LeftButton);   // no amount: refused, the number taken
    // The answer is supplied before the click because the question is asked while the click is
    // being handled.
    msgs_.answers = {Msg::AnswerYes};
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 0);
    QCOMPARE(list->model()->rowCount(), 0);
}

void TestVoucherWindows::entryDelete()
{
    Database& db = inst_->db();
    voucher(db, {.numero = 1});
    voucher(db, {.numero = 2, .stato = u"B"_s});
    // Right after opening the number is the next free one: nothing to delete.
    Ven02a* w = entry();
    msgs_.answers = {Msg::AnswerYes};
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    QCOMPARE(msgs_.shown.last().title, u"Cancellazione Prenotazione"_s);
    // The second button, No, is the default, so pressing Enter by habit does not delete.
    QCOMPARE(msgs_.shown.last().style, Msg::YesNo + Msg::Critical + Msg::DefaultButton2);
    QVERIFY(!isOpen(u"ven02a"_s));
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 2);
    // A confirmation refused on a number in use takes that number: a spent one stays.
    for (const QString& n : {u"2"_s, u"1"_s}) {
        w = entry();
        w->numerw->setText(n);
        QTest::mouseClick(w->Command1, Qt::LeftButton);   // no amount: refused
        msgs_.answers = {Msg::AnswerNo};
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QVERIFY(isOpen(u"ven02a"_s));
        msgs_.answers = {Msg::AnswerYes};
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        // After Yes the window closes only if the voucher was deleted. On the spent one it stays
        // open, and the test closes it so that the next round starts without it.
        QCOMPARE(isOpen(u"ven02a"_s), n == u"2");
        if (n == u"2") {
            QCOMPARE(msgs_.lastPrompt(), kSpeso);
            w->close();
        }
        QVERIFY(!isOpen(u"ven02a"_s));
    }
    QCOMPARE(value(u"SELECT bnumer FROM abbuoni"_s).toInt(), 2);
}

void TestVoucherWindows::entryCustomer()
{
    Database& db = inst_->db();
    // Customer 3 is suspended in the table too, in agreement with the state handed back by the
    // pick-list below.
    run(db, u"UPDATE clienti SET stato = 'S' WHERE codcliente = 3"_s);
    Ven02a* w = entry();
    // By code, with Enter.
    w->codcliw->setFocus();
    QTest::keyClicks(w->codcliw, u"2"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
    // Enter has to look the customer up and also move on to the amount box.
    QCOMPARE(w->focusWidget(), w->accontow);
    // From the pick-list, through this window's hand-back; its state is the window's.
    w->codcliw->setFocus();
    QTest::keyClick(w->codcliw, Qt::Key_F3);
    QVERIFY(cli04_);
    // The choice carries the state along with code and name; the confirmation below is refused
    // because of that S.
    QVERIFY(cli04_->last.handBack.deliver(
        Choice({{u"codcliente"_s, 3}, {u"dsccliente"_s, u"BIANCHI LAURA"_s}, {u"stato"_s, u"S"_s}})));
    QCOMPARE(w->codcliw->text(), u"3"_s);
    QCOMPARE(w->descliw->text(), u"BIANCHI LAURA"_s);
    w->accontow->setText(u"5"_s);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Cliente momentaneamente sospeso ......."_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 0);
}

void TestVoucherWindows::entryPaperReceipt()
{
    // A voucher saved, then the window on its number (a refused confirmation takes it).
    voucher(inst_->db(), {.numero = 5, .prezzo = "10"});
    Ven02a* w = entry();
    w->numerw->setText(u"5"_s);
    // Date and customer are typed in the boxes and expected on paper. The amount box stays empty,
    // so the 10,00 printed comes from the saved voucher.
    w->dataprew->setText(u"14/03/2026"_s);
    w->descliw->setText(u"VERDI ANNA"_s);
    QTest::mouseClick(w->Command1, Qt::LeftButton);   // no amount: refused
    QCOMPARE(w->numero_abbuono(), 5);
    const EsitoRicevuta done = w->stampa2();
    QCOMPARE(done.esito, EsitoRicevuta::Esito::Stampata);
    QVERIFY2(done.report.ok, qPrintable(done.report.error));
    // Runs of spaces and line breaks are reduced to single spaces, so the comparison does not
    // depend on the page layout.
    const QString text = pdfText(done.report.pdfFile).simplified();
    for (const QString& expected : {u"Prenotazione Nr. 5 Del 14/03/2026"_s, u"Cliente : VERDI ANNA"_s,
                                    u"Totale Importo...: 10,00"_s, u"Totale da saldare: 10,00"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    // A failed check returns before this line, so the PDF is left on disk to be looked at.
    QFile::remove(done.report.pdfFile);
}

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// here, after the class, or the program would not link.
QTEST_MAIN(TestVoucherWindows)
#include "tst_voucherwindows.moc"
