// The older invoice print window: its controls and texts, the Enter chain
// and the customer lookups (the code, the pick-list's choice, a suspended
// customer refused there), one body call per number of the range, the A4
// question for company 1 and the route after it, the continuous-form checks
// (a wrong date, a company that may not), boxes that are not whole numbers,
// and the menu item that opens it.

#include "app/windows.h"
#include "parties/cli04.h"
#include "parties/windows.h"
#include "printfixture.h"
#include "printing/invoicecontinuous.h"
#include "printing/prt10a.h"
#include "printing/windows.h"
#include "shell/mainmenu.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Passed to the fixture's constructor. init() sets the accounting year to the same 2026, so the
// dates and years typed in the tests agree with it.
const QDate kOggi(2026, 6, 15);

// A window with no content, registered where a route may lead. A test that follows a route only
// asks the registry whether the name is open, so nothing more is needed.
class Dummy : public FormWindow {
public:
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
};

// Handed to start() in init(). The print and party windows are the real ones, so the lookups and
// the pick-list run their own code; the three names below get a Dummy instead.
void registrations(WindowRegistry& r)
{
    registerPrintingWindows(r);
    registerPartiesWindows(r);
    // The factory captures the name by value because it runs when the window is opened, long after
    // the loop variable is gone.
    for (const QString& name : {u"bol02"_s, u"ven02"_s, u"ven03"_s})
        r.add(name, [name](Session& s, WindowRegistry& reg) { return new Dummy(s, reg, name); });
}

} // namespace

// QObject stands first among the bases because moc requires it. Tests that go through open()
// replace the body and look at the recorded calls; those that call registry_->open() directly keep
// the window's own body and look at the PDF files and messages.
class TestPrt10a : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestPrt10a() : WindowFixture(kOggi) {}

private:
    // Filled by the body that open() installs, one entry per call and in call order. init()
    // empties it before each test, and a test with several runs clears it between them when it
    // needs a fresh count.
    QList<CorpoPrt10a> calls_;

    // Opens the window with a recording body in place of the one that prints, and with a printer
    // already chosen. A non-empty dopo travels as the request's dopo_stampa, the route taken after
    // the print; "ordine" leads to ven03.
    Prt10a* open(const QString& dopo = QString())
    {
        OpenRequest r;
        // Without a route the key is left out altogether, not sent as an empty text.
        if (!dopo.isEmpty()) r.values.insert(u"dopo_stampa"_s, dopo);
        auto* w = static_cast<Prt10a*>(registry_->open(u"prt10a"_s, r));
        w->setCorpo([this](const CorpoPrt10a& c) { calls_.append(c); });
        // A printer chosen enables both commands.
        if (w->DBCombo1->count() > 0) {
            w->DBCombo1->setCurrentIndex(0);
            // QComboBox emits activated for a user's choice, not for setCurrentIndex(), so the
            // signal is sent by hand; without it the window would not enable its commands.
            emit w->DBCombo1->activated(0);
        }
        return w;
    }
    // Keeps the order of the calls, so a comparison with a list checks the sequence as well as the
    // count.
    QList<qint32> numbers() const
    {
        QList<qint32> out;
        for (const CorpoPrt10a& c : calls_) out << c.num_documento;
        return out;
    }

private slots:
    // Qt Test runs this before each test function and each data row, so every one starts from
    // newly filled tables and the same session values.
    void init()
    {
        calls_.clear();
        if (!start(App::companySchema(), registrations)) QSKIP(qPrintable(skipReason()));
        fillPrintData(inst_->db());
        // Stato 'S' makes 15 the suspended customer that the pick-list refuses.
        // printsEachInvoice() also uses the code as a customer its invoices do not belong to.
        run(inst_->db(), u"INSERT INTO clienti (codcliente, dsccliente, indirizzo, cap, citta, stato) VALUES "
                         "(15, 'BIANCHI LAURA', 'VIA VERDI 2', '40100', 'BOLOGNA', 'S')"_s);
        // Company 2 prints on A4 without being asked but may not use continuous forms. Tests that
        // need the question or the continuous form set company 1 themselves, before pressing the
        // command.
        session_->cod_utente = 2;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void controlsAndTexts()
    {
        // Opened without the helper, which would choose a printer; the commands must still be
        // disabled when they are checked below.
        auto* w = static_cast<Prt10a*>(registry_->open(u"prt10a"_s));
        QCOMPARE(w->windowTitle(), u"Stampa Fatture e Note di Credito"_s);
        QCOMPARE(w->copiew->text(), u"2"_s);
        QCOMPARE(w->annow->text(), u"2026"_s);
        QCOMPARE(w->Label4->text().trimmed(), u"LIBRERIA DI PROVA"_s);
        QCOMPARE(w->codcliw->toolTip(), u"Mettendo il codice = 0 la ricerca avverrà con la ragione sociale ..."_s);
        QStringList frames;
        for (QGroupBox* g : w->findChildren<QGroupBox*>()) frames << g->title();
        QVERIFY(frames.contains(u"Selezione Numeri e Date"_s));
        QVERIFY(frames.contains(u"Selezione Cliente"_s));
        QCOMPARE(w->Command1->text(), u"Stampa su Foglio A4"_s);
        QCOMPARE(w->Command2->text(), u" Modulo Continuo"_s);
        QVERIFY(!w->Command1->isEnabled() && !w->Command2->isEnabled());
        QCOMPARE(w->DBCombo2->count(), 2);
        // No type is chosen at the start, which the body later receives as an empty type code.
        QCOMPARE(w->DBCombo2->currentIndex(), -1);
        QVERIFY(w->DBCombo1->count() > 0);
        emit w->DBCombo1->activated(0);
        QVERIFY(w->Command1->isEnabled() && w->Command2->isEnabled());
    }

    void oneCallPerNumber_data()
    {
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QList<qint32>>("called");
        // Empty boxes count as 0 at both ends, so the range 0 to 0 still makes one call.
        QTest::newRow("empty boxes") << QString() << QString() << QList<qint32>{0};
        QTest::newRow("range") << u"57"_s << u"59"_s << QList<qint32>{57, 58, 59};
        // From 60 to 59 there is nothing to call, yet the window closes as after a normal run.
        QTest::newRow("above Al Numero") << u"60"_s << u"59"_s << QList<qint32>{};
        // Document numbers are 32-bit: 40000 would not fit a qint16, so a narrower type anywhere
        // on the way would change the numbers recorded.
        QTest::newRow("above 32767") << u"40000"_s << u"40001"_s << QList<qint32>{40000, 40001};
    }
    void oneCallPerNumber()
    {
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QList<qint32>, called);
        // Each row runs once per command, so both must walk the range alike. The check at the end
        // of a turn that the window has closed also means the next turn opens a new one.
        for (bool a4 : {true, false}) {
            calls_.clear();
            // Company 1 may print on continuous forms; company 2 is not asked about A4.
            session_->cod_utente = a4 ? 2 : 1;
            Prt10a* w = open();
            w->ninizw->setText(dal);
            w->Nfiniw->setText(al);
            (a4 ? w->Command1 : w->Command2)->click();
            QCOMPARE(numbers(), called);
            QVERIFY(!isOpen(u"prt10a"_s));
        }
    }

    void valuesOfTheWindow()
    {
        session_->cod_utente = 1;
        Prt10a* w = open();
        w->ninizw->setText(u"5"_s);
        w->Nfiniw->setText(u"5"_s);
        w->copiew->setText(u"3"_s);
        w->annow->setText(u"2025"_s);
        w->codcliw->setText(u"4"_s);
        // No Enter is pressed in the customer boxes, so no lookup runs: the body must get the
        // typed text, not the stored name BIBLIOTECA COMUNALE.
        w->descliw->setText(u"BIBLIOTECA"_s);
        w->data2w->setText(u"30/06/2025"_s);
        w->Command2->click();
        QCOMPARE(calls_.size(), 1);
        const CorpoPrt10a c = calls_.first();
        QCOMPARE(c.modulo, CorpoPrt10a::Modulo::Continuo);
        // QCOMPARE wants the same type on both sides, hence the qint16 here and the optional
        // around the date below.
        QCOMPARE(c.anno, qint16(2025));
        QCOMPARE(c.cod_cliente, 4);
        QCOMPARE(c.des_cliente, u"BIBLIOTECA"_s);
        // An empty date is no bound; no type chosen is any type.
        QVERIFY(!c.data_dal);
        QCOMPARE(c.data_al, std::optional<QDate>(QDate(2025, 6, 30)));
        QCOMPARE(c.cod_tipo_doc, QString());

        calls_.clear();
        // Back to company 2, so that the A4 command goes straight to the body without its
        // question.
        session_->cod_utente = 2;
        w = open();
        w->ninizw->setText(u"5"_s);
        w->Nfiniw->setText(u"5"_s);
        w->copiew->setText(u"3"_s);
        // The entry is looked up by the type code kept as its item data, not by the text shown,
        // and then announced with activated as a user's choice would be.
        w->DBCombo2->setCurrentIndex(w->DBCombo2->findData(u"FATTIMM"_s));
        emit w->DBCombo2->activated(w->DBCombo2->currentIndex());
        w->Command1->click();
        QCOMPARE(calls_.size(), 1);
        QCOMPARE(calls_.first().copie, 3);
        QCOMPARE(calls_.first().cod_tipo_doc, u"FATTIMM"_s);
    }

    void notWholeNumbersRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("a4");
        QTest::addColumn<QString>("caption");
        QTest::newRow("copies") << u"copiew"_s << true << u"Copie"_s;
        QTest::newRow("customer code") << u"codcliw"_s << false << u"Codice cliente"_s;
    }
    // The company is 2, whose continuous forms are refused with the window closed. In the customer
    // code row the message names the box and the window stays open, so the boxes are checked
    // before the company is.
    void notWholeNumbersRefused()
    {
        QFETCH(QString, box);
        QFETCH(bool, a4);
        QFETCH(QString, caption);
        Prt10a* w = open();
        // The box is found by its object name, so the names in the data rows must match those the
        // window gives its controls.
        w->findChild<QLineEdit*>(box)->setText(u"2,5"_s);
        (a4 ? w->Command1 : w->Command2)->click();
        QVERIFY(calls_.isEmpty());
        QVERIFY(msgs_.lastPrompt().contains(u"\"%1\""_s.arg(caption)));
        QVERIFY(isOpen(u"prt10a"_s));
    }

    void a4QuestionForCompanyOne()
    {
        session_->cod_utente = 1;
        // The scripted reply to the next question. No skips every body call, but the window still
        // closes and its route is followed.
        msgs_.answers = {Msg::AnswerNo};
        Prt10a* w = open(u"ordine"_s);
        w->ninizw->setText(u"5"_s);
        w->Nfiniw->setText(u"6"_s);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione  !!  Sei sicuro di voler stampare su foglio A4 ?"_s);
        QCOMPARE(msgs_.shown.last().title, u"Stampa Fattura"_s);
        QCOMPARE(msgs_.shown.last().style, 276);
        QVERIFY(calls_.isEmpty());
        QVERIFY(!isOpen(u"prt10a"_s));
        // The route back to the orders is still taken.
        QVERIFY(isOpen(u"ven03"_s));

        // The same range with Yes: one call each for 5 and 6.
        msgs_.answers = {Msg::AnswerYes};
        w = open();
        w->ninizw->setText(u"5"_s);
        w->Nfiniw->setText(u"6"_s);
        w->Command1->click();
        QCOMPARE(numbers(), (QList<qint32>{5, 6}));
    }

    void continuousFormRefusedAboveCompanyOne()
    {
        Prt10a* w = open();
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione !!! per questa Azienda non si può stampare sul modulo continuo."_s);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
        QVERIFY(calls_.isEmpty());
        QVERIFY(!isOpen(u"prt10a"_s));
    }

    // The first date is valid and 31 February does not exist, so the second box causes the
    // refusal. Unlike a number that is not whole, a wrong date closes the window.
    void wrongDateClosesTheWindow()
    {
        session_->cod_utente = 1;
        Prt10a* w = open();
        w->data1w->setText(u"01/06/2026"_s);
        w->data2w->setText(u"31/02/2026"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
        QVERIFY(calls_.isEmpty());
        QVERIFY(!isOpen(u"prt10a"_s));
    }

    void customerBoxes()
    {
        Prt10a* w = open();
        w->show();
        // Enter walks the selection.
        w->data1w->setFocus();
        for (QLineEdit* b : {w->data1w, w->data2w, w->ninizw, w->Nfiniw}) {
            QTest::keyClick(b, Qt::Key_Return);
        }
        // focusWidget() gives the child that last took the focus within the window, so the check
        // does not need the window to be the active one on the desktop.
        QCOMPARE(w->focusWidget(), w->codcliw);
        // An unknown code keeps the boxes and moves on.
        w->codcliw->setText(u"999"_s);
        w->descliw->setText(u"QUALCUNO"_s);
        QTest::keyClick(w->codcliw, Qt::Key_Return);
        QCOMPARE(w->descliw->text(), u"QUALCUNO"_s);
        QCOMPARE(w->focusWidget(), w->descliw);
        // A known one fills the five boxes.
        w->codcliw->setText(u"4"_s);
        QTest::keyClick(w->codcliw, Qt::Key_Return);
        QCOMPARE(w->descliw->text(), u"BIBLIOTECA COMUNALE"_s);
        QCOMPARE(w->indirw->text(), u"PIAZZA GRANDE 1"_s);
        QCOMPARE(w->capw->text(), u"40100"_s);
        QCOMPARE(w->localiw->text(), u"BOLOGNA"_s);

        // F3: the pick-list; a suspended customer is refused there.
        QTest::keyClick(w->codcliw, Qt::Key_F3);
        auto* pick = static_cast<Cli04*>(registry_->find(u"cli04"_s));
        QVERIFY(pick);
        QTest::keyClicks(pick->codcliw, u"15"_s);
        // Counting the messages shows that the refusal gave exactly one; the boxes must then still
        // hold customer 4 from the lookup before.
        const auto before = msgs_.shown.size();
        QTest::keyClick(pick->flex1, Qt::Key_Return);
        QCOMPARE(msgs_.shown.size(), before + 1);
        QCOMPARE(w->codcliw->text(), u"4"_s);
        QCOMPARE(w->descliw->text(), u"BIBLIOTECA COMUNALE"_s);
        // A customer picked lands in the five boxes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(w->codcliw, Qt::Key_F3);
        pick = static_cast<Cli04*>(registry_->find(u"cli04"_s));
        QVERIFY(pick);
        // The text 1 also begins 15, so this checks that the exact code is chosen and not the
        // suspended customer.
        QTest::keyClicks(pick->codcliw, u"1"_s);
        QTest::keyClick(pick->flex1, Qt::Key_Return);
        // The last message is attached so that an unexpected refusal explains the failure.
        QVERIFY2(!isOpen(u"cli04"_s), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(w->codcliw->text(), u"1"_s);
        QCOMPARE(w->descliw->text(), u"CLIENTE GENERICO"_s);
    }

    // Each invoice of the range its own document (number 7 in two series
    // prints twice), the default printer current after it; a number without
    // invoice named at the end; continuous forms filtered by the customer.
    void printsEachInvoice()
    {
        session_->cod_utente = 1;
        storeInvoice(inst_->db(), 5, 2026);
        storeInvoice(inst_->db(), 6, 2026);
        storeInvoice(inst_->db(), 7, 2026);
        storeInvoice(inst_->db(), 7, 2026, {{u"codtipdoc"_s, u"FD"_s}, {u"tipodoc"_s, fixedText(u"FATTDIS"_s, 13)}});
        const QString folder = session_->printers.pdfFolder();
        const auto files = [&] { return QDir(folder).entryList({u"*.pdf"_s}, QDir::Files).size(); };
        // The folder may already hold files, so only the difference is compared: 5, 6 and the two
        // documents numbered 7 make 4, while 8 makes none.
        const qsizetype before = files();
        auto* w = static_cast<Prt10a*>(registry_->open(u"prt10a"_s));
        QVERIFY(w->DBCombo1->count() > 0);
        w->DBCombo1->setCurrentIndex(0);
        emit w->DBCombo1->activated(0);
        w->ninizw->setText(u"5"_s);
        w->Nfiniw->setText(u"8"_s);
        w->annow->setText(u"2026"_s);
        w->copiew->setText(u"1"_s);
        msgs_.answers = {Msg::AnswerYes};
        w->Command1->click();
        QCOMPARE(files() - before, 4);
        QCOMPARE(msgs_.lastPrompt(), u"Documenti non trovati o senza righe: 8"_s);
        // The window had chosen a printer of its own for the run; the session must not stay on it.
        QCOMPARE(session_->printers.current(), session_->printers.defaultName());

        auto* m = static_cast<Prt10a*>(registry_->open(u"prt10a"_s));
        m->DBCombo1->setCurrentIndex(0);
        emit m->DBCombo1->activated(0);
        m->ninizw->setText(u"5"_s);
        m->Nfiniw->setText(u"5"_s);
        m->annow->setText(u"2026"_s);
        // Invoice 5 exists but belongs to another customer, so the filter leaves it out and it is
        // reported like a missing number.
        m->codcliw->setText(u"15"_s);
        m->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), u"Documenti non trovati o senza righe: 5"_s);
    }

    // An invoice whose VAT summary has more rows than the form holds (here
    // a free copies' row beside four codes) is not printed on it: the
    // message names the A4 layout; the next invoice of the range prints.
    void continuousFormRefusesTooManyRows()
    {
        session_->cod_utente = 1;
        const auto eur = [](int n) { return QVariant::fromValue(Currency::fromWhole(n)); };
        // Three further VAT codes join the one storeInvoice() fills by itself, and the free copies
        // add a row: five in all, where the form holds four.
        storeInvoice(inst_->db(), 5, 2026,
                     {{u"imp02"_s, eur(10)}, {u"ims02"_s, eur(1)}, {u"iva02"_s, u"10"_s},
                      {u"imp03"_s, eur(10)}, {u"ims03"_s, eur(2)}, {u"iva03"_s, u"22"_s},
                      {u"imp04"_s, eur(10)}, {u"ims04"_s, eur(0)}, {u"iva04"_s, u"50"_s},
                      {u"impom1"_s, eur(5)}, {u"imsm1"_s, QVariant::fromValue(*Currency::parse(u"0,20"_s))},
                      {u"ivam1"_s, u"04"_s}});
        storeInvoice(inst_->db(), 6, 2026);
        const QString folder = session_->printers.pdfFolder();
        const auto files = [&] { return QDir(folder).entryList({u"*.pdf"_s}, QDir::Files).size(); };
        const qsizetype before = files();
        auto* w = static_cast<Prt10a*>(registry_->open(u"prt10a"_s));
        w->DBCombo1->setCurrentIndex(0);
        emit w->DBCombo1->activated(0);
        w->ninizw->setText(u"5"_s);
        w->Nfiniw->setText(u"6"_s);
        w->annow->setText(u"2026"_s);
        w->Command2->click();
        // The first message is compared, not the last, because others may follow it before the run
        // ends. The values are invoice 5, its five rows and the limit of four.
        QCOMPARE(msgs_.shown.first().prompt, Printing::kTroppeRigheModulo.arg(5).arg(5).arg(4));
        // Only invoice 6 leaves a file: the refused one must not leave a partly drawn document
        // behind.
        QCOMPARE(files() - before, 1);
    }

    // Empty number boxes: invoice 0, which is not there, named at the end.
    void emptyNumbersNameInvoiceZero()
    {
        // Company 1, so that the run gets past the company check and reaches the reading of
        // invoice 0.
        session_->cod_utente = 1;
        auto* w = static_cast<Prt10a*>(registry_->open(u"prt10a"_s));
        emit w->DBCombo1->activated(0);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), u"Documenti non trovati o senza righe: 0"_s);
        QVERIFY(!isOpen(u"prt10a"_s));
    }

    void menuItem()
    {
        const MenuItem* found = nullptr;
        QString before;
        for (const MainMenu& menu : mainMenus()) {
            if (menu.caption != u"&Vendite"_s) continue;
            for (qsizetype i = 0; i < menu.items.size(); ++i)
                if (menu.items[i].action.window == u"prt10a"_s) {
                    found = &menu.items[i];
                    // value() returns a default item for an index out of range, so an entry in
                    // first place gives an empty caption and a failed comparison, not a crash.
                    before = menu.items.value(i - 1).caption;
                }
        }
        QVERIFY(found);
        QCOMPARE(found->caption, u"Stampa fatture (A4 / modulo continuo)"_s);
        QCOMPARE(before, u"&Stampa fatture"_s);
        // Refused without a company.
        QVERIFY(found->action.companyRequired);
        // A separate registry filled by the application's own registration, because the fixture's
        // holds only what registrations() added and would not show that the program itself knows
        // the window.
        WindowRegistry all(*session_, msgs_);
        registerAllWindows(all);
        QVERIFY(all.has(u"prt10a"_s));
    }
};

// Creates the application object, runs the private slots as tests and returns the number of
// failures. The moc output is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPrt10a)
#include "tst_prt10a.moc"
