// The counter-sale window ven07 offscreen: its load and trace, the code box
// and what it dispatches, the customer boxes and the pick-lists they open,
// the used-copy modes and their blink, the closing through the receipt, the
// deletion, a sale whose receipt is in doubt, the sale discount and the grid, "Fattura", the archive and a
// sale of another year.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "parties/cli04.h"
#include "parties/cli05.h"
#include "parties/windows.h"
#include "titles/art06.h"
#include "titles/lis01.h"
#include "titles/windows.h"
#include "sales/ven07.h"
#include "salefixture.h"
#include "windowfixture.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace SaleFixture;

namespace {

// A window not built here, standing in for the one the sale opens.
class Dummy : public FormWindow {
public:
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    void prepare(const OpenRequest& r) override
    {
        last = r;
        ++opened;
    }
    OpenRequest last;
    int opened = 0;
};

const QString kNonTrovato = u"ATTENZIONE Codice Testo non esiste in archivio !!!!"_s;
const QString kPrenotazione = u"ATTENZIONE!!! Prenotazione non esiste ..."_s;
const QString kNumeri = u"Sono stati immessi dati numerici non validi !!!"_s;
const QString kRegistrata = u"ATTENZIONE !!!! La vendita è stata già registrata ..."_s;
const QString kFatturata = u"ATTENZIONE !!!! La vendita è stata già fatturata !!!"_s;

} // namespace

class TestVen07 : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestVen07() : WindowFixture(kToday) {}

private slots:
    void init();
    void cleanup() { stop(); }
    void loadAndTrace();
    void scanAddsALine();
    void codeBox_data();
    void codeBox();
    void customerBox();
    void customerPickListAndEditor();
    void usedModesAndBlink();
    void closingStartsANewSale();
    void closingWithTheReceipt();
    void voucherNotPrinted();
    void receiptInDoubt_data();
    void receiptInDoubt();
    void owedVoucherOnReopening();
    void deletion();
    void saleInDoubtIsFrozen();
    void appBoxFrozenWhileInDoubt();
    void saleDiscountAndGrid();
    void invoicing();
    void titleSearch();
    void archiveSaleOfAnotherYear();
    void lotteryCode();
    void newSaleRequestKeepsTheSaleInProgress();
    void customerThroughTheCustomerWindows();
    void titleThroughTheTitleSearch();
    void registeredSaleKeepsDateAndCustomer();
    void saleDiscountOutsideItsRange_data();
    void saleDiscountOutsideItsRange();
    void scannedLineStaysInView();
    void saleGridShowsEveryColumn();
    void focusBackToTheCodeBoxAfterAMessage_data();
    void focusBackToTheCodeBoxAfterAMessage();

private:
    // The sale's receipt sent by this program and left in doubt: the sale
    // taken for it, then marked, as the closing does before it sends.
    void inDoubt(const Sales::SaleKey& key, const Sales::ScontrinoInDubbio& d)
    {
        Sales::prendiPerChiusura(inst_->db(), Sales::SaleTables::per(1), key, session_->programma);
        Sales::segnaDubbio(inst_->db(), Sales::SaleTables::per(1), key, d, session_->programma);
    }
    Ven07* open(const OpenRequest& r = OpenRequest());
    Ven07* openSale(qint32 numero);
    void scan(Ven07* w, const QString& code);
    Dummy* dummy(const QString& name);
    void closeAll()
    {
        registry_->closeAll();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::shared_ptr<FakeReceipt> receipt_;
};

void TestVen07::init()
{
    receipt_ = std::make_shared<FakeReceipt>();
    const auto windows = [this](WindowRegistry& r) {
        r.add(u"ven07"_s, [this](Session& s, WindowRegistry& w) { return new Ven07(s, w, receipt_); });
    };
    if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
    Database& db = inst_->db();
    App::seedCompanyDatabase(db, 1, u"ALFA"_s);
    run(db, u"DELETE FROM anni"_s);
    run(db, u"INSERT INTO anni (anno) VALUES (2024), (2025), (2026)"_s);
    reset(db);
    session_->cod_utente = 1;
    session_->anno_contabile = 2026;
    session_->settings.cod_listino = u"01"_s;
}

Ven07* TestVen07::open(const OpenRequest& r)
{
    return qobject_cast<Ven07*>(registry_->open(u"ven07"_s, r));
}

Ven07* TestVen07::openSale(qint32 numero)
{
    OpenRequest r;
    r.values.insert(u"num_doc_nuovo"_s, numero);
    return open(r);
}

void TestVen07::scan(Ven07* w, const QString& code)
{
    w->eanw->setFocus();
    w->eanw->setText(code);
    QTest::keyClick(w->eanw, Qt::Key_Return);
}

// Registers a stand-in for a window the sale opens.
Dummy* TestVen07::dummy(const QString& name)
{
    registry_->add(name, [name](Session& s, WindowRegistry& r) { return new Dummy(s, r, name); });
    return nullptr;
}

void TestVen07::loadAndTrace()
{
    Ven07* w = open();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"Gestione Vendita "_s);
    QCOMPARE(w->numerw->text(), u"0"_s);
    QCOMPARE(w->dataw->text(), u"16/03/2026"_s);
    QCOMPARE(w->codcliw->text(), u"1"_s);
    QCOMPARE(w->descliw->text(), u"CLIENTE GENERICO"_s);
    QCOMPARE(w->perscow->text(), u"0,00"_s);
    QCOMPARE(w->Txttot->text(), u"0,00"_s);
    QVERIFY(w->arroto->isChecked());
    QCOMPARE(w->DBCombo4->currentText(), u"2026"_s);
    QCOMPARE(w->focusWidget(), w->eanw);
    const QStringList trace = w->txtStatus->toPlainText().split(u'\n');
    QCOMPARE(trace.size(), 10);
    QCOMPARE(trace.first(), u"12:00:00: 1 Inizio"_s);
    QCOMPARE(trace.at(7), u"12:00:00: 8 step"_s);
    QCOMPARE(trace.at(8), u"12:00:00: 8Bis step"_s);
    QCOMPARE(trace.last(), u"12:00:00: 9 step"_s);
    // The buttons of windows still to come stay off; "Stampa" prints.
    QVERIFY(!w->Command1->isEnabled());
    QVERIFY(!w->Command9->isEnabled());
    QVERIFY(w->Command4->isEnabled());
    QVERIFY(msgs_.shown.isEmpty());
    // Without a company the window does not stay.
    closeAll();
    session_->setDati(nullptr);
    open();
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!. Società non selezionata"_s);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!registry_->find(u"ven07"_s));
}

void TestVen07::scanAddsALine()
{
    Ven07* w = open();
    scan(w, kUno);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(w->numerw->text(), u"1"_s);
    QCOMPARE(w->eanw->text(), QString());
    QCOMPARE(w->DBGrid1->model()->rowCount(), 1);
    QCOMPARE(w->DBGrid1->model()->index(0, 1).data().toString(), kUno);
    QCOMPARE(w->DBGrid1->model()->index(0, 6).data().toString(), u"19,00"_s);
    QCOMPARE(w->quantiw->text(), u"1"_s);
    QCOMPARE(w->totcow->text(), u"20,00"_s);
    QCOMPARE(w->totscw->text(), u"1,00"_s);
    QCOMPARE(w->Txttot->text(), u"19,00"_s);
    QCOMPARE(counters(inst_->db(), kUno), u"qven=11 qp=3 qgia=4 usato=2 qpreno=3 valgia=56,00"_s);
    // The customer typed: his discount for the next lines, and the header.
    w->codcliw->setText(u"2"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
    QCOMPARE(w->perscow->text(), u"10,00"_s);
    QCOMPARE(w->focusWidget(), w->eanw);
    QCOMPARE(value(u"SELECT cliente FROM ventet"_s).toInt(), 2);
    scan(w, kUno);
    QCOMPARE(w->DBGrid1->model()->rowCount(), 2);
    QCOMPARE(w->Txttot->text(), u"37,00"_s);
    QCOMPARE(value(u"SELECT totale FROM ventet"_s).toLongLong(), eur("37").units());
    // A title with no price: the line is written, with a warning.
    w->codcliw->setText(u"1"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    scan(w, kGratis);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Articolo con prezzo di vendita zero..."_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QCOMPARE(w->DBGrid1->model()->rowCount(), 3);
}

void TestVen07::codeBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("lines");
    QTest::newRow("2 digits: a reservation") << "12" << kPrenotazione << 0;
    QTest::newRow("6 digits: a reservation") << "123456" << kPrenotazione << 0;
    QTest::newRow("1 digit: nothing") << "1" << QString() << 0;
    QTest::newRow("7 digits: nothing") << "1234567" << QString() << 0;
    QTest::newRow("8 digits: nothing") << "12345678" << QString() << 0;
    QTest::newRow("9 characters: a title") << "978880000" << kNonTrovato << 0;
    QTest::newRow("unknown title") << "9999999999999" << kNonTrovato << 0;
    QTest::newRow("15 characters, whole") << kLungo << QString() << 1;
    QTest::newRow("a code that is no number") << "ABBUONO" << u"ATTENZIONE !!!! Articolo con prezzo di vendita zero..."_s << 1;
}

void TestVen07::codeBox()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, lines);
    Ven07* w = open();
    scan(w, text);
    QCOMPARE(msgs_.lastPrompt(), message);
    if (!message.isEmpty()) QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QCOMPARE(w->DBGrid1->model()->rowCount(), lines);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), lines);
    if (lines > 0) QCOMPARE(w->righe().first().articoli, text);
    if (message == kNonTrovato) {
        // The next scan replaces the code refused.
        QCOMPARE(w->eanw->selectedText(), text);
    }
}

void TestVen07::customerBox()
{
    Ven07* w = open();
    scan(w, kUno);
    w->codcliw->setText(u"abc"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    QCOMPARE(msgs_.lastPrompt(), kNumeri);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    QCOMPARE(w->focusWidget(), w->codcliw);
    // Keys are not checked one by one.
    msgs_.shown.clear();
    w->codcliw->clear();
    QTest::keyClicks(w->codcliw, u"2x"_s);
    QVERIFY(msgs_.shown.isEmpty());
    w->codcliw->setText(u"2"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    QCOMPARE(w->cliente().cod_cliente, 2);
    QCOMPARE(w->cliente().sconto_cliente, eur("10"));
    // An unknown code is refused: the sale keeps its customer whole.
    w->codcliw->setText(u"999"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!. Codice Cliente non trovato !!!"_s);
    QCOMPARE(w->codcliw->text(), u"2"_s);
    QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
    QCOMPARE(w->cliente().cod_cliente, 2);
    QCOMPARE(value(u"SELECT cliente FROM ventet"_s).toInt(), 2);
    scan(w, kUno);
    QCOMPARE(w->righe().last().przsco, eur("18"));
    // A customer with his own price list brings it; the next customer, who has
    // none, gets the shop's, not the previous customer's.
    run(inst_->db(), u"UPDATE clienti SET codlis = '02' WHERE codcliente = 2"_s);
    w->codcliw->setText(u"2"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    scan(w, kUno);
    QCOMPARE(value(u"SELECT codlis FROM ventet"_s).toString().trimmed(), u"02"_s);
    // A customer who keeps out of the price bands clears "Arrotondamenti".
    w->codcliw->setText(u"3"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    scan(w, kUno);
    QCOMPARE(value(u"SELECT codlis FROM ventet"_s).toString().trimmed(), u"01"_s);
    QVERIFY(!w->arroto->isChecked());
    QCOMPARE(w->perscow->text(), u"0,00"_s);
    QTest::mouseClick(w->arroto, Qt::LeftButton);
    QCOMPARE(w->cliente().flag_arrotondamento, u"S"_s);
    // A name box with a name leads to the code box.
    w->descliw->setFocus();
    QTest::keyClick(w->descliw, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->eanw);
}

void TestVen07::customerPickListAndEditor()
{
    dummy(u"cli04"_s);
    dummy(u"cli05"_s);
    Ven07* w = open();
    scan(w, kUno);
    w->codcliw->setText(u"0"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    auto* pick = dynamic_cast<Dummy*>(registry_->find(u"cli04"_s));
    QVERIFY(pick);
    QVERIFY(pick->last.handBack.isLive());
    QVERIFY(pick->last.handBack.deliver(
        Choice({{u"codcliente"_s, 2}, {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"sconto"_s, 10}})));
    QCOMPARE(w->codcliw->text(), u"2"_s);
    QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
    QCOMPARE(w->perscow->text(), u"10,00"_s);
    QCOMPARE(w->cliente().cod_docente_txt, u"DOC2"_s);
    // A customer picked reaches the header with its next update.
    QCOMPARE(value(u"SELECT cliente FROM ventet"_s).toInt(), 1);
    // One saved in the editor that the pick form's "Nuovo" opened is the
    // sale's at once.
    QVERIFY(pick->last.handBack.deliver(Choice(
        {{u"codcliente"_s, 2}, {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"da_editore"_s, true}})));
    QCOMPARE(value(u"SELECT cliente FROM ventet"_s).toInt(), 2);
    // Double-click in the code box, and an empty name box, open the pick-list too.
    QTest::mouseDClick(w->codcliw, Qt::LeftButton);
    QCOMPARE(pick->opened, 2);
    w->descliw->clear();
    w->descliw->setFocus();
    QTest::keyClick(w->descliw, Qt::Key_Return);
    QCOMPARE(pick->opened, 3);
    // F4 opens the customer editor; the customer saved there is the sale's at once.
    w->codcliw->setText(u"3"_s);
    QTest::keyClick(w->codcliw, Qt::Key_F4);
    auto* editor = dynamic_cast<Dummy*>(registry_->find(u"cli05"_s));
    QVERIFY(editor);
    QCOMPARE(editor->last.values.value(u"cod_cliente"_s).toInt(), 3);
    QVERIFY(editor->last.handBack.deliver(Choice({{u"codcliente"_s, 3}, {u"dsccliente"_s, u"BIANCHI LAURA"_s}})));
    QCOMPARE(w->cliente().cod_cliente, 3);
    QCOMPARE(value(u"SELECT cliente FROM ventet"_s).toInt(), 3);
    // A closed sale window receives nothing.
    const HandBack back = pick->last.handBack;
    w->close();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!back.deliver(Choice({{u"codcliente"_s, 2}})));
}

void TestVen07::usedModesAndBlink()
{
    Ven07* w = open();
    w->show();
    const auto red = [](QWidget* b) { return b->styleSheet().contains(u"255, 0, 0"_s); };
    const auto yellow = [](QWidget* b) { return b->styleSheet().contains(u"255, 255, 0"_s); };
    const auto grey = [](QWidget* b) { return b->styleSheet().contains(u"224, 224, 224"_s); };
    QVERIFY(grey(w->Command3) && grey(w->Command7));
    // With neither mode on the timer changes nothing.
    w->tick();
    QVERIFY(w->Command3->isVisible() && w->Command7->isVisible());
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(int(w->usato()), int(Usato::Acquisto));
    QVERIFY(w->stampa_ricevuta_usato());
    QVERIFY(red(w->Command3));
    QCOMPARE(w->focusWidget(), w->eanw);
    w->tick();
    QVERIFY(!w->Command3->isVisible());
    w->tick();
    QVERIFY(w->Command3->isVisible());
    QVERIFY(w->Command7->isVisible());
    // "Vendita" switches the purchase off.
    w->tick();
    QTest::mouseClick(w->Command7, Qt::LeftButton);
    QCOMPARE(int(w->usato()), int(Usato::Vendita));
    QVERIFY(w->Command3->isVisible() && grey(w->Command3));
    QVERIFY(yellow(w->Command7));
    // "Acquisto" twice: no mode, but the next voucher is still a purchase receipt.
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(int(w->usato()), int(Usato::Nessuno));
    QVERIFY(w->stampa_ricevuta_usato());
    QVERIFY(grey(w->Command3) && grey(w->Command7));
    // A used copy bought: the mode resumes when the sale is opened again.
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    scan(w, kUno);
    QCOMPARE(w->righe().first().quantita, -1);
    QCOMPARE(w->Txttot->text(), u"-5,00"_s);
    closeAll();
    Ven07* again = openSale(1);
    QCOMPARE(int(again->usato()), int(Usato::Acquisto));
    QVERIFY(again->stampa_ricevuta_usato());
    QVERIFY(red(again->Command3));
}

void TestVen07::closingStartsANewSale()
{
    Ven07* w = open();
    w->codcliw->setText(u"3"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    QTest::mouseClick(w->Command7, Qt::LeftButton);
    w->codicelotteriaw->setText(u"ABCDEFGH"_s);
    scan(w, kUno);
    // Enter on an empty code box closes it; with no fiscal printer nothing is marked.
    scan(w, QString());
    QCOMPARE(receipt_->calls, 1);
    QCOMPARE(receipt_->last.key.numero, 1);
    QVERIFY(!receipt_->last.fromPrintButton);
    QCOMPARE(receipt_->last.codiceLotteria, u"ABCDEFGH"_s);
    QCOMPARE(value(u"SELECT regis FROM ventet"_s).toString().trimmed(), QString());
    // The next sale starts on the generic customer completely.
    QCOMPARE(w->numerw->text(), u"0"_s);
    QCOMPARE(w->codcliw->text(), u"1"_s);
    QCOMPARE(w->descliw->text(), u"CLIENTE GENERICO"_s);
    QCOMPARE(w->perscow->text(), u"0,00"_s);
    QVERIFY(w->arroto->isChecked());
    QCOMPARE(w->cliente().flag_arrotondamento, QString());
    QCOMPARE(w->cliente().flag_bolla_fattura, QString());
    QCOMPARE(w->cliente().sconto_cliente, Currency());
    QCOMPARE(int(w->usato()), int(Usato::Nessuno));
    QCOMPARE(w->codicelotteriaw->text(), QString());
    QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
    scan(w, kUno);
    QCOMPARE(w->numerw->text(), u"2"_s);
    QCOMPARE(w->righe().first().przsco, eur("19"));
    // A code beginning with a blank closes it as well; a new sale has nothing to close.
    scan(w, u" 1"_s);
    QCOMPARE(receipt_->calls, 2);
    scan(w, QString());
    QCOMPARE(receipt_->calls, 2);
    QVERIFY(msgs_.shown.isEmpty());
}

void TestVen07::closingWithTheReceipt()
{
    Ven07* w = open();
    scan(w, kUno);
    // The receipt failed: the sale stays open in the window, and the clerk is told why.
    receipt_->next = {Sales::ReceiptOutcome::Status::Failed, u"Stampante fiscale non raggiungibile"_s};
    QTest::mouseClick(w->Command8, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), u"Stampante fiscale non raggiungibile"_s);
    QCOMPARE(w->numerw->text(), u"1"_s);
    QCOMPARE(value(u"SELECT regis FROM ventet"_s).toString().trimmed(), QString());
    // A voucher title in the sale: asked whether it is an app voucher.
    scan(w, kBuono);
    QVERIFY(w->buono_app());
    receipt_->next = {Sales::ReceiptOutcome::Status::Printed, QString()};
    msgs_.answers = {Msg::AnswerYes};
    w->conta->setChecked(true);
    QTest::mouseClick(w->Command8, Qt::LeftButton);
    QCOMPARE(msgs_.shown.last().prompt, u"Attenzione  !!  Questo buono è un APP ?"_s);
    QCOMPARE(msgs_.shown.last().title, u"Stampa Buono"_s);
    QVERIFY(receipt_->last.app);
    QVERIFY(receipt_->last.fromPrintButton);
    QVERIFY(receipt_->last.buono_app);
    QCOMPARE(receipt_->last.net, eur("29"));
    // What a voucher of the sale would be written with.
    QCOMPARE(receipt_->last.dataor, kToday);
    QCOMPARE(receipt_->last.cod_cliente, 1);
    QCOMPARE(value(u"SELECT regis FROM ventet"_s).toString(), u"R"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE app18 = 1"_s).toInt(), 2);
    QCOMPARE(w->numerw->text(), u"0"_s);
    QVERIFY(!w->buono_app());
    QVERIFY(!w->appF->isChecked());
    // Reopened from a list, the registered sale closes no more and does not change.
    const QString before = shop(inst_->db());
    w = openSale(1);
    QCOMPARE(w->numerw->text(), u"1"_s);
    scan(w, QString());
    QCOMPARE(msgs_.lastPrompt(), kRegistrata);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    scan(w, kUno);
    QCOMPARE(msgs_.lastPrompt(), kRegistrata);
    w->perscow->setText(u"50"_s);
    QTest::keyClick(w->perscow, Qt::Key_Return);
    QCOMPARE(msgs_.lastPrompt(), kRegistrata);
    QCOMPARE(shop(inst_->db()), before);
    QCOMPARE(receipt_->calls, 2);
    // "Test stampante" without a printer.
    receipt_->next = {};
    QTest::mouseClick(w->Command10, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), u"Stampante Fiscale non collegata,controllare lo stato della stampante"_s);
    // The printer's own sentence when the test print fails.
    receipt_->next = {Sales::ReceiptOutcome::Status::Failed, u" Stampante Fiscale spenta,controllare tasto accensione"_s};
    QTest::mouseClick(w->Command10, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), u" Stampante Fiscale spenta,controllare tasto accensione"_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
}

void TestVen07::voucherNotPrinted()
{
    // The receipt printed, the voucher's print failed: the sale is registered
    // and the clerk may print the voucher again until it is confirmed.
    Ven07* w = open();
    scan(w, kUno);
    Sales::ReceiptOutcome printed{Sales::ReceiptOutcome::Status::Printed, QString()};
    printed.warning = u"Stampa non eseguita (stampa del buono). Il buono non è stato emesso."_s;
    printed.voucherPending = true;
    receipt_->next = printed;
    receipt_->vouchers = {{Sales::ReceiptOutcome::Status::Failed, u"Ancora no. Il buono non è stato emesso."_s},
                          {Sales::ReceiptOutcome::Status::Printed, QString()}};
    msgs_.answers = {Msg::AnswerYes, Msg::AnswerYes};
    scan(w, u" "_s);
    QCOMPARE(receipt_->voucherCalls, 2);
    QCOMPARE(msgs_.shown.size(), 2);
    QCOMPARE(msgs_.shown.at(0).prompt, printed.warning + u"\n\nRipetere la stampa del buono ?"_s);
    QCOMPARE(msgs_.shown.at(1).prompt, u"Ancora no. Il buono non è stato emesso.\n\nRipetere la stampa del buono ?"_s);
    QCOMPARE(msgs_.shown.at(1).title, u"Stampa Buono"_s);
    QCOMPARE(value(u"SELECT regis FROM ventet"_s).toString(), u"R"_s);
    QCOMPARE(w->numerw->text(), u"0"_s);
    // Answered No: asked once, nothing printed again.
    scan(w, kUno);
    receipt_->vouchers.clear();
    receipt_->voucherCalls = 0;
    msgs_.shown.clear();
    msgs_.answers = {Msg::AnswerNo};
    scan(w, u" "_s);
    QCOMPARE(receipt_->voucherCalls, 0);
    QCOMPARE(msgs_.shown.size(), 1);
}

void TestVen07::receiptInDoubt_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("verdict");
    QTest::newRow("found in the journal") << int(Msg::AnswerYes) << int(Sales::ReceiptVerdict::Printed);
    QTest::newRow("not in the journal") << int(Msg::AnswerNo) << int(Sales::ReceiptVerdict::NotPrinted);
}

void TestVen07::receiptInDoubt()
{
    // The printer cannot settle a receipt in doubt: the clerk is asked.
    // Cancel leaves the sale open; Yes and No close it again with the verdict.
    QFETCH(int, answer);
    QFETCH(int, verdict);
    Ven07* w = open();
    scan(w, kUno);
    const Sales::ReceiptOutcome doubt{Sales::ReceiptOutcome::Status::InDoubt, u"Lo scontrino è stato stampato ?"_s};
    receipt_->queue = {doubt};
    msgs_.answers = {Msg::AnswerCancel};
    scan(w, u" "_s);
    QCOMPARE(msgs_.lastPrompt(), doubt.message);
    QCOMPARE(msgs_.shown.last().style, 3 + Msg::Question + 512);
    QCOMPARE(receipt_->calls, 1);
    QCOMPARE(int(receipt_->last.verdict), int(Sales::ReceiptVerdict::Ask));
    QCOMPARE(w->numerw->text(), u"1"_s);
    QCOMPARE(value(u"SELECT regis FROM ventet"_s).toString().trimmed(), QString());

    receipt_->queue = {doubt, {Sales::ReceiptOutcome::Status::Printed, QString()}};
    msgs_.answers = {answer};
    scan(w, u" "_s);
    QCOMPARE(receipt_->calls, 3);
    QCOMPARE(int(receipt_->last.verdict), verdict);
    QCOMPARE(value(u"SELECT regis FROM ventet"_s).toString(), u"R"_s);
    QCOMPARE(w->numerw->text(), u"0"_s);
}

void TestVen07::owedVoucherOnReopening()
{
    // A sale whose voucher was recorded but never printed says so when it is
    // opened again, and prints it on Yes.
    Database& db = inst_->db();
    insertRow(db, u"ventet"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 5}, {u"dataor"_s, kToday},
                                {u"cliente"_s, 1}, {u"regis"_s, u"R"_s}, {u"numbuono"_s, 3}});
    insertRow(db, u"abbuoni"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 3}, {u"bns"_s, 1},
                                 {u"articoli"_s, u"ABBUONO"_s}, {u"prezzo"_s, QVariant::fromValue(eur("12,5"))},
                                 {u"bflag1"_s, u"A"_s}, {u"dastampare"_s, u"S"_s}, {u"autorev"_s, u"ROSSI MARIO"_s}});
    const QString prompt = u"ATTENZIONE !!!! Questa vendita deve ancora al cliente il buono n. 3 di € 12,50, "
                           "registrato ma non stampato.\nStampare il buono ?"_s;
    Ven07* w = openSale(5);
    QCOMPARE(msgs_.lastPrompt(), prompt);
    QCOMPARE(msgs_.shown.last().title, u"Stampa Buono"_s);
    QCOMPARE(receipt_->voucherCalls, 0);   // answered No
    msgs_.answers = {Msg::AnswerYes};
    receipt_->vouchers = {{Sales::ReceiptOutcome::Status::Printed, QString()}};
    w = openSale(5);
    QCOMPARE(msgs_.lastPrompt(), prompt);
    QCOMPARE(receipt_->voucherCalls, 1);
    QCOMPARE(receipt_->lastVoucher.key.numero, 5);
    QCOMPARE(receipt_->lastVoucher.key.anno, qint16(2026));
    // A sale that owes nothing says nothing.
    run(db, u"UPDATE abbuoni SET dastampare = NULL"_s);
    msgs_.shown.clear();
    w = openSale(5);
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(w->numerw->text(), u"5"_s);
}

void TestVen07::deletion()
{
    Database& db = inst_->db();
    reservation(db, 10, kUno, 2, u"I"_s);
    const QString before = shop(db);
    Ven07* w = open();
    w->codcliw->setText(u"2"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    scan(w, kUno);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    scan(w, kZero);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    scan(w, kBuono);
    QVERIFY(shop(db) != before);
    // No: nothing happens.
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    QCOMPARE(msgs_.shown.last().prompt, u"Attenzione  !!  Sei sicuro di voler Cancellare questa Vendita ?"_s);
    QCOMPARE(msgs_.shown.last().title, u"Cancellazione Vendita"_s);
    QCOMPARE(msgs_.shown.last().style, 276);
    QCOMPARE(w->numerw->text(), u"1"_s);
    msgs_.answers = {Msg::AnswerYes};
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    QCOMPARE(shop(db), before);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
    QCOMPARE(w->numerw->text(), u"0"_s);
    QCOMPARE(w->codcliw->text(), u"1"_s);
    // A new sale: the question, and nothing to delete.
    msgs_.answers = {Msg::AnswerYes};
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    QCOMPARE(w->numerw->text(), u"0"_s);
    // A registered sale is not deleted, and not asked about.
    scan(w, kUno);
    run(db, u"UPDATE ventet SET regis = 'R'"_s);
    const int shown = int(msgs_.shown.size());
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    QCOMPARE(msgs_.shown.size(), shown + 1);
    QCOMPARE(msgs_.lastPrompt(), kRegistrata);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
}

void TestVen07::saleInDoubtIsFrozen()
{
    // A sale whose receipt may have printed: a title scanned is not added and
    // "Elimina" deletes nothing and asks nothing; the clerk is told why and
    // that closing the sale again asks the printer first.
    Database& db = inst_->db();
    Ven07* w = open();
    scan(w, kUno);
    QCOMPARE(w->numerw->text(), u"1"_s);
    inDoubt({1, 2026, 1}, {0, eur("19")});
    const QString before = shop(db);
    const QString frozen = Sales::venditaInDubbio(1);
    QVERIFY(frozen.contains(u"non si può modificare né cancellare"_s));
    msgs_.shown.clear();
    scan(w, kZero);
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), frozen);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
    QCOMPARE(w->righe().size(), 1);
    msgs_.answers = {Msg::AnswerYes};
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    QCOMPARE(msgs_.shown.size(), 2);
    QCOMPARE(msgs_.lastPrompt(), frozen);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
    QCOMPARE(shop(db), before);
    QCOMPARE(w->numerw->text(), u"1"_s);
}

void TestVen07::appBoxFrozenWhileInDoubt()
{
    // The full receipt went out without "App" and its reply was lost: the box
    // cannot be ticked, and the sale reopened shows it as the receipt was sent
    // (an App receipt in doubt shows it ticked). Closed again, the receipt is
    // handed the box as it was sent.
    Ven07* w = open();
    scan(w, kUno);
    inDoubt({1, 2026, 1}, {0, eur("19"), Sales::TipoScontrino::Intero});
    msgs_.shown.clear();
    QTest::mouseClick(w->appF, Qt::LeftButton);
    QVERIFY(!w->appF->isChecked());
    QCOMPARE(msgs_.lastPrompt(), Sales::venditaInDubbio(1));
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    receipt_->next = {Sales::ReceiptOutcome::Status::Printed, QString()};
    QTest::mouseClick(w->Command8, Qt::LeftButton);
    QCOMPARE(receipt_->calls, 1);
    QVERIFY(!receipt_->last.app);

    // An App receipt in doubt: the sale reopened shows the box ticked, and it stays so.
    scan(w, kZero);
    const Sales::SaleKey second = w->chiave();
    inDoubt(second, {0, eur("19"), Sales::TipoScontrino::App});
    closeAll();
    w = openSale(second.numero);
    QVERIFY(w->appF->isChecked());
    QTest::mouseClick(w->appF, Qt::LeftButton);
    QVERIFY(w->appF->isChecked());
    QCOMPARE(msgs_.lastPrompt(), Sales::venditaInDubbio(second.numero));
}

void TestVen07::saleDiscountAndGrid()
{
    Ven07* w = open();
    w->perscow->setText(u"abc"_s);
    QTest::keyClick(w->perscow, Qt::Key_Return);
    QCOMPARE(msgs_.lastPrompt(), kNumeri);
    QCOMPARE(w->perscow->text(), QString());
    // No lines: only the focus moves.
    msgs_.shown.clear();
    w->perscow->setText(u"10"_s);
    QTest::keyClick(w->perscow, Qt::Key_Return);
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(w->focusWidget(), w->eanw);
    scan(w, kUno);
    QTest::mouseClick(w->Command7, Qt::LeftButton);
    scan(w, kZero);
    w->perscow->setText(u"12,5"_s);
    QTest::keyClick(w->perscow, Qt::Key_Return);
    QCOMPARE(w->righe().at(0).sconto, 12.5);
    QCOMPARE(w->righe().at(0).przsco, eur("17,6"));
    QCOMPARE(w->righe().at(1).przsco, eur("10"));
    QCOMPARE(w->Txttot->text(), u"27,60"_s);
    QCOMPARE(w->perscow->text(), u"12,50"_s);
    QCOMPARE(w->focusWidget(), w->eanw);
    // The cover price edited in the grid: the line is priced again.
    QAbstractItemModel* m = w->DBGrid1->model();
    QVERIFY(m->flags(m->index(0, 4)) & Qt::ItemIsEditable);
    QVERIFY(!(m->flags(m->index(0, 6)) & Qt::ItemIsEditable));
    QVERIFY(m->setData(m->index(0, 4), u"10,00"_s, Qt::EditRole));
    QTest::qWait(0);
    QCOMPARE(w->righe().at(0).prezzo, eur("10"));
    QCOMPARE(w->righe().at(0).przsco, eur("8,8"));
    QCOMPARE(w->Txttot->text(), u"18,80"_s);
    QCOMPARE(m->index(0, 6).data().toString(), u"8,80"_s);
    // A voucher line is not edited.
    scan(w, kBuono);
    QVERIFY(!(m->flags(m->index(2, 4)) & Qt::ItemIsEditable));
    // A code scanned while the grid has the focus lands in the code box, not in a price.
    w->DBGrid1->setFocus();
    w->DBGrid1->setCurrentIndex(m->index(0, 4));
    QTest::keyClick(w->DBGrid1, kZero.at(0).toLatin1());
    QCOMPARE(w->focusWidget(), w->eanw);
    QCOMPARE(w->eanw->text(), kZero.left(1));
    QTest::keyClicks(w->eanw, kZero.mid(1));
    QTest::keyClick(w->eanw, Qt::Key_Return);
    QCOMPARE(w->righe().size(), 4);
    QCOMPARE(w->righe().at(0).prezzo, eur("10"));
}

void TestVen07::invoicing()
{
    Ven07* w = open();
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Numero ordine = 0 "_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    scan(w, kUno);
    // The generic customer of a new sale is not invoiced.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Il cliente non è abilitato alla fatturazione. Abilitare prima il "
                                 "cliente da Altri dati su scheda cliente !!!"_s);
    // The invoice is made for the customer in the box, confirmed or not.
    w->codcliw->setText(u"2"_s);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! La creazione della fattura da una vendita non è ancora disponibile ..."_s);
    QCOMPARE(w->cliente().cod_cliente, 2);
    dummy(u"bol02"_s);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    auto* invoice = dynamic_cast<Dummy*>(registry_->find(u"bol02"_s));
    QVERIFY(invoice);
    QCOMPARE(invoice->last.documento.cod_tipo_doc, u"FATTIMM"_s);
    QCOMPARE(invoice->last.documento.num_documento, 1);
    QCOMPARE(invoice->last.documento.anno_documento, 2026);
    QCOMPARE(invoice->last.values.value(u"cod_docente_txt"_s).toString(), u"DOC2"_s);
    QCOMPARE(value(u"SELECT cliente FROM ventet"_s).toInt(), 2);
    QFile log(session_->log.percorso());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(log.readAll()), u"16/03/2026-12:00:00- Creo fattura\n"_s);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!registry_->find(u"ven07"_s));
    // Invoiced (the number the invoicing writes): not again.
    run(inst_->db(), u"UPDATE ventet SET numfa = 12"_s);
    w = openSale(1);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    QCOMPARE(msgs_.lastPrompt(), kFatturata);
    QCOMPARE(invoice->opened, 1);
    // Nor closed with a receipt.
    scan(w, QString());
    QCOMPARE(msgs_.lastPrompt(), kFatturata);
    QCOMPARE(receipt_->calls, 0);
}

void TestVen07::titleSearch()
{
    dummy(u"lis01"_s);
    Ven07* w = open();
    QTest::keyClick(w->eanw, Qt::Key_F3);
    auto* search = dynamic_cast<Dummy*>(registry_->find(u"lis01"_s));
    QVERIFY(search);
    QCOMPARE(char(search->last.route.modo_vendita), 'V');
    QVERIFY(search->last.route.target.isLive());
    w->codcliw->setFocus();
    QVERIFY(search->last.route.target.deliver(Choice({{u"codart"_s, kLungo}})));
    QCOMPARE(w->eanw->text(), kLungo);
    QCOMPARE(w->descrw->text(), u"TITOLO "_s + kLungo);
    QCOMPARE(w->focusWidget(), w->eanw);
    QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
    QTest::keyClick(w->eanw, Qt::Key_Return);
    QCOMPARE(w->righe().size(), 1);
    QCOMPARE(w->righe().first().articoli, kLungo);
    QTest::mouseDClick(w->eanw, Qt::LeftButton);
    QCOMPARE(search->opened, 2);
}

void TestVen07::archiveSaleOfAnotherYear()
{
    Database& db = inst_->db();
    insertRow(db, u"vente"_s,
              {{u"codutente"_s, 1}, {u"anno"_s, 2025}, {u"numero"_s, 30}, {u"cliente"_s, 2},
               {u"dataor"_s, QDate(2025, 6, 10)}, {u"flagfa"_s, u"L"_s}});
    insertRow(db, u"venmo"_s,
              {{u"codute"_s, 1}, {u"bannoc"_s, 2025}, {u"bnumer"_s, 30}, {u"bns"_s, 1}, {u"articoli"_s, kZero},
               {u"quantita"_s, 2}, {u"prezzo"_s, QVariant::fromValue(eur("20"))},
               {u"totrig"_s, QVariant::fromValue(eur("38"))}, {u"usato"_s, u"N"_s}});
    OpenRequest r;
    r.documento.anno_documento = 2025;
    r.documento.num_documento = 30;
    r.values.insert(u"archivio_vendite"_s, 2);
    Ven07* w = open(r);
    QVERIFY(w->tabelle().archivio());
    QCOMPARE(w->chiave().anno, 2025);
    QCOMPARE(w->numerw->text(), u"30"_s);
    QCOMPARE(w->dataw->text(), u"10/06/2025"_s);
    QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
    QCOMPARE(w->DBGrid1->model()->rowCount(), 1);
    QCOMPARE(w->DBGrid1->model()->index(0, 9).data().toInt(), 2025);
    QCOMPARE(w->Txttot->text(), u"38,00"_s);
    QCOMPARE(w->quantiw->text(), u"2"_s);
    scan(w, kUno);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmo WHERE bannoc = 2025 AND bnumer = 30"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT totale FROM vente"_s).toLongLong(), eur("56").units());
    // The session keeps its own year.
    QCOMPARE(session_->anno_contabile, qint16(2026));
    // A date of another year than the sale's is refused.
    w->dataw->setText(u"16/03/2026"_s);
    scan(w, kUno);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Anno contabile diverso da data di registrazione ..."_s);
    w->dataw->setText(u"31/02/2025"_s);
    scan(w, kUno);
    QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmo"_s).toInt(), 2);
    // Deleted: the window goes on with a new sale of today's tables and year.
    msgs_.answers = {Msg::AnswerYes};
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    QCOMPARE(value(u"SELECT COUNT(*) FROM vente"_s).toInt(), 0);
    QVERIFY(!w->tabelle().archivio());
    QCOMPARE(w->chiave().anno, 2026);
    scan(w, kUno);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
}

void TestVen07::lotteryCode()
{
    Ven07* w = open();
    QTest::keyClicks(w->codicelotteriaw, u"abc1234"_s);
    QCOMPARE(w->codicelotteriaw->text(), u"abc1234"_s);
    QTest::keyClicks(w->codicelotteriaw, u"x"_s);
    QCOMPARE(w->codicelotteriaw->text(), u"ABC1234X"_s);
    QCOMPARE(w->codice_lotteria(), u"ABC1234X"_s);
    w->codicelotteriaw->setText(u"abcdefghi"_s);
    QCOMPARE(w->codicelotteriaw->text(), u"abcdefghi"_s);
}

void TestVen07::newSaleRequestKeepsTheSaleInProgress()
{
    OpenRequest toolbar;
    toolbar.route.modo_vendita = TitleRoute::Sale::VenditaBanco;
    toolbar.values = {{u"num_doc_nuovo"_s, 0}, {u"archivio_vendite"_s, 1}, {u"flag_magazzino"_s, u"SI"_s}};
    Ven07* w = open(toolbar);
    w->show();
    scan(w, kUno);
    QCOMPARE(open(toolbar), w);
    QCOMPARE(w->numerw->text(), u"1"_s);
    QCOMPARE(w->righe().size(), 1);
    // A sale asked for by number is shown.
    scan(w, QString());
    scan(w, kZero);
    QCOMPARE(w->numerw->text(), u"2"_s);
    QCOMPARE(openSale(1)->numerw->text(), u"1"_s);
}

// The customer windows themselves, as the clerk reaches them from the sale.
void TestVen07::customerThroughTheCustomerWindows()
{
    registerPartiesWindows(*registry_);
    session_->settings.gruppo_clienti = 12;
    session_->settings.conto_clienti = 10;
    Ven07* w = open();
    scan(w, kUno);
    // Enter on code 0 opens the pick form; the customer picked there comes
    // into the sale and reaches its header with the next update.
    w->codcliw->setText(u"0"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    auto* pick = qobject_cast<Cli04*>(registry_->find(u"cli04"_s));
    QVERIFY(pick);
    QTest::keyClicks(pick->codcliw, u"2"_s);
    pick->flex1->setFocus();
    QTest::keyClick(pick->flex1, Qt::Key_Return);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(w->cliente().cod_cliente, 2);
    QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
    QCOMPARE(value(u"SELECT cliente FROM ventet"_s).toInt(), 1);

    // "Nuovo" of the pick form: the customer saved in the editor is the
    // sale's, header included.
    w->codcliw->setText(u"0"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    pick = qobject_cast<Cli04*>(registry_->find(u"cli04"_s));
    QVERIFY(pick);
    pick->Command2->click();
    auto* editor = qobject_cast<Cli05*>(registry_->find(u"cli05"_s));
    QVERIFY(editor);
    QTest::keyClicks(editor->desclw, u"LIBRERIA NUOVA"_s);
    editor->Command4->click();
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    const qint32 code = w->cliente().cod_cliente;
    QCOMPARE(value(u"SELECT dsccliente FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, code}}).toString(),
             u"LIBRERIA NUOVA"_s);
    QCOMPARE(w->descliw->text(), u"LIBRERIA NUOVA"_s);
    QCOMPARE(value(u"SELECT cliente FROM ventet"_s).toInt(), code);
}

// The title search and its list, as the clerk reaches them from the code box.
void TestVen07::titleThroughTheTitleSearch()
{
    registerTitlesWindows(*registry_);
    Ven07* w = open();
    QTest::keyClick(w->eanw, Qt::Key_F3);
    auto* search = qobject_cast<Lis01*>(registry_->find(u"lis01"_s));
    QVERIFY(search);
    QTest::keyClicks(search->codw, kLungo);
    search->Command1->click();
    auto* list = qobject_cast<Art06*>(registry_->find(u"art06"_s));
    QVERIFY(list);
    QVERIFY(list->flex1->model()->rowCount() > 0);
    list->flex1->setFocus();
    QTest::keyClick(list->flex1, Qt::Key_Return);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(w->eanw->text(), kLungo);
    QCOMPARE(w->descrw->text(), u"TITOLO "_s + kLungo);
    QTest::keyClick(w->eanw, Qt::Key_Return);
    QCOMPARE(w->righe().size(), 1);
    QCOMPARE(w->righe().first().articoli, kLungo);
}

// A sale whose receipt was printed keeps the day and customer of its receipt;
// only the invoice made from it records the customer it invoices.
void TestVen07::registeredSaleKeepsDateAndCustomer()
{
    Ven07* w = open();
    scan(w, kUno);
    receipt_->next = {Sales::ReceiptOutcome::Status::Printed, QString()};
    scan(w, QString());
    QCOMPARE(value(u"SELECT regis FROM ventet"_s).toString(), u"R"_s);
    const auto header = [this] {
        return value(u"SELECT cliente FROM ventet"_s).toString() + u" "_s
            + value(u"SELECT dataor FROM ventet"_s).toDate().toString(Qt::ISODate);
    };
    QCOMPARE(header(), u"1 2026-03-16"_s);
    w = openSale(1);
    w->dataw->setText(u"20/03/2026"_s);
    w->codcliw->setText(u"2"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    QCOMPARE(w->cliente().cod_cliente, 2);
    QCOMPARE(header(), u"1 2026-03-16"_s);
    w->Command2->setFocus();
    QTest::keyClick(w->Command2, Qt::Key_Return);
    QCOMPARE(header(), u"1 2026-03-16"_s);
    // A customer saved in the editor opened for the sale: the same.
    QVERIFY(w->newCustomerHandBack().deliver(Choice({{u"codcliente"_s, 3}, {u"dsccliente"_s, u"BIANCHI LAURA"_s}})));
    QCOMPARE(header(), u"1 2026-03-16"_s);
    // "Fattura": the invoiced customer is recorded, the receipt's day stays.
    dummy(u"bol02"_s);
    w->codcliw->setText(u"2"_s);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    QVERIFY(registry_->find(u"bol02"_s));
    QCOMPARE(header(), u"2 2026-03-16"_s);
    QCOMPARE(value(u"SELECT dsccliente FROM ventet"_s).toString().trimmed(), u"ROSSI MARIO"_s);
    QCOMPARE(value(u"SELECT regis FROM ventet"_s).toString(), u"R"_s);
}

void TestVen07::saleDiscountOutsideItsRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("netto");
    QTest::newRow("150 refused") << "150" << "19,00";
    QTest::newRow("below 0 refused") << "-5" << "19,00";
    QTest::newRow("just above 100 refused") << "100,01" << "19,00";
    QTest::newRow("100 taken") << "100" << "0,00";
    QTest::newRow("0 taken") << "0" << "20,00";
    QTest::newRow("a comma") << "12,5" << "17,60";
    QTest::newRow("a point as the decimal sign") << "12.5" << "17,60";
    QTest::newRow("points parting thousands refused") << "1.250,50" << "19,00";
    QTest::newRow("text refused") << "abc" << "19,00";
}

void TestVen07::saleDiscountOutsideItsRange()
{
    QFETCH(QString, text);
    QFETCH(QString, netto);
    Ven07* w = open();
    scan(w, kUno);
    w->perscow->setFocus();
    w->perscow->setText(text);
    QTest::keyClick(w->perscow, Qt::Key_Return);
    if (netto == u"19,00") {
        QCOMPARE(msgs_.lastPrompt(), kNumeri);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
        QCOMPARE(w->perscow->text(), QString());
    } else {
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    }
    QCOMPARE(w->Txttot->text(), netto);
    QCOMPARE(value(u"SELECT totale FROM ventet"_s).toLongLong(), eur(qPrintable(netto)).units());
    QCOMPARE(w->focusWidget(), w->eanw);
}

// After each scan the line scanned is the grid's current line, in view; a
// sale reopened shows its last line from 25 lines, else its first.
void TestVen07::scannedLineStaysInView()
{
    Ven07* w = open();
    w->show();
    const auto inView = [&w](int row) {
        const QRect r = w->DBGrid1->visualRect(w->DBGrid1->model()->index(row, 1));
        return !r.isEmpty() && w->DBGrid1->viewport()->rect().contains(r);
    };
    for (int i = 0; i < 30; ++i) {
        scan(w, i % 2 ? kZero : kUno);
        QCOMPARE(w->DBGrid1->model()->rowCount(), i + 1);
        QCOMPARE(w->DBGrid1->currentIndex().row(), i);
        QVERIFY2(inView(i), qPrintable(u"riga %1"_s.arg(i + 1)));
    }
    QCOMPARE(w->righe().last().bns, 30);
    QCOMPARE(w->DBGrid1->model()->index(29, 0).data().toInt(), 30);
    scan(w, QString());
    for (int i = 0; i < 24; ++i) scan(w, kUno);
    QVERIFY(!inView(0));
    closeAll();
    w = openSale(1);
    w->show();
    QCOMPARE(w->DBGrid1->currentIndex().row(), 29);
    QVERIFY(inView(29));
    closeAll();
    w = openSale(2);
    w->show();
    QCOMPARE(w->DBGrid1->currentIndex().row(), 0);
    QVERIFY(inView(0));
}

// On a 1366x768 screen the sale grid shows every column without scrolling
// sideways, with a long description and enough lines to scroll down.
void TestVen07::saleGridShowsEveryColumn()
{
    Ven07* w = open();
    w->show();
    for (int i = 0; i < 30; ++i) scan(w, kUno);
    QVERIFY(w->width() <= 1366 - 8);
    QVERIFY(w->minimumWidth() <= 1366 - 8);
    QTest::qWait(0);
    QVERIFY(w->DBGrid1->verticalScrollBar()->isVisible());
    QVERIFY(!w->DBGrid1->horizontalScrollBar()->isVisible());
    const int columns = w->DBGrid1->horizontalHeader()->length();
    QVERIFY2(columns <= w->DBGrid1->viewport()->width(),
             qPrintable(u"%1 > %2"_s.arg(columns).arg(w->DBGrid1->viewport()->width())));
}

void TestVen07::focusBackToTheCodeBoxAfterAMessage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("line");
    QTest::newRow("Test stampante: printer error") << "Command10" << false;
    QTest::newRow("Stampa scontrino: printer error") << "Command8" << true;
    QTest::newRow("Fattura: no sale yet") << "Command5" << false;
    QTest::newRow("Elimina: answered No") << "Command6" << true;
}

// A message raised by a clicked button leaves the focus in the code box: the
// next scan is a line, not keys lost on the button.
void TestVen07::focusBackToTheCodeBoxAfterAMessage()
{
    QFETCH(QString, button);
    QFETCH(bool, line);
    Ven07* w = open();
    w->show();
    if (line) scan(w, kUno);
    receipt_->next = {Sales::ReceiptOutcome::Status::Failed, u"Stampante fiscale non raggiungibile"_s};
    msgs_.shown.clear();
    auto* b = w->findChild<QPushButton*>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(w->focusWidget(), w->eanw);
    QTest::keyClicks(w->focusWidget(), kZero);
    QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    QCOMPARE(w->righe().size(), line ? 2 : 1);
}

QTEST_MAIN(TestVen07)
#include "tst_ven07.moc"
