// The windows of the accounting and head-office exports: Zucc01's period
// boxes, its question and month check, its run; trxdat's two buttons.

#include "accounting/headoffice.h"
#include "accounting/journalexport.h"
#include "accounting/trxdat.h"
#include "accounting/zucc01.h"
#include "ledgerfixture.h"
#include "shell/mainmenu.h"
#include "ui/entrymanners.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// Finds a menu item by name across all the menus, or gives null. Both loops run by reference,
// because the address of a copy would be dead as soon as the loop ended.
const MenuItem* menuItem(const QString& name)
{
    for (const MainMenu& m : mainMenus())
        for (const MenuItem& i : m.items)
            if (i.name == name) return &i;
    return nullptr;
}

// Compared character by character, double blanks included.
const QString kDomanda = u"Attenzione  !!  Sei sicuro di voler procedere ?"_s;
const QString kFine = u"Elaborazione terminata"_s;

} // namespace

// Runs the two export windows by their buttons and keys and checks three things together: the
// messages in the order shown, the state of the widgets, and the files written under the session's
// paths. Each test starts from a fresh ledger and inserts just the customers, invoices or journal
// rows it needs. Replies are queued in msgs_.answers before the click or key that asks, and
// prompts() turns the recorded messages into a list to compare.
class TestExportWindows : public QObject, LedgerFixture {
    Q_OBJECT
private:
    QString journalFile() const { return session_->paths.file(u"fattureelettroniche/priman.txt"_s); }
    // The static_cast checks nothing at run time, so the name "Zucc01" must stay registered for
    // this very class.
    Zucc01* zucc()
    {
        return static_cast<Zucc01*>(registry_->open(u"Zucc01"_s, OpenRequest()));
    }
    Trxdat* trxdat() { return static_cast<Trxdat*>(registry_->open(u"trxdat"_s, OpenRequest())); }
    void customer(int code)
    {
        insertRow(db(), u"clienti"_s, {{u"codcliente"_s, code}, {u"dsccliente"_s, u"CLIENTE %1"_s.arg(code)}});
    }
    // One invoice line whose amounts agree: 100 at 22 per cent makes 122. The customer number is
    // not looked up, which lets a test invoice a customer that does not exist.
    void invoice(int numero, int company, QDate date, int cliente)
    {
        insertRow(db(), u"fatte"_s,
                  {{u"codutente"_s, company}, {u"anno"_s, date.year()}, {u"numero"_s, numero},
                   {u"codtipdoc"_s, u"  "_s}, {u"tipodoc"_s, u"FATTIMM"_s}, {u"dataor"_s, date},
                   {u"cliente"_s, cliente}, {u"dsccliente"_s, u"CLIENTE"_s}, {u"numfa"_s, numero},
                   {u"imp01"_s, QVariant::fromValue(Currency::fromWhole(100))}, {u"iva01"_s, u"22"_s},
                   {u"totale"_s, QVariant::fromValue(Currency::fromWhole(122))}});
    }
    QStringList prompts() const
    {
        QStringList out;
        for (const auto& s : msgs_.shown) out.append(s.prompt);
        return out;
    }

private slots:
    void initTestCase() { EntryManners::install(*qApp); }
    void init()
    {
        if (!startLedger()) QSKIP(qPrintable(skipReason()));
    }
    void cleanup() { stop(); }

    void menuItems();
    void opening();
    void monthRule_data();
    void monthRule();
    void enterInFromDate();
    void firstPressAsksTwice();
    void answerNo();
    void monthsRefused_data();
    void monthsRefused();
    void periodNotADate();
    void runShowsCounters();
    void headOfficeOpening();
    void headOfficeButtons();
    void headOfficeRowOutOfField();
    void headOfficeEmptyJournal();
};

void TestExportWindows::menuItems()
{
    // Ties each menu entry to the window it opens, and that window to the registry, so renaming
    // either end alone is caught.
    for (const auto& [item, window] : {std::pair{u"esx_zuc"_s, u"Zucc01"_s}, std::pair{u"premet"_s, u"trxdat"_s}}) {
        const MenuItem* m = menuItem(item);
        QVERIFY(m);
        QCOMPARE(m->action.window, window);
        QVERIFY(m->action.companyRequired);
        QVERIFY(registry_->has(window));
    }
}

void TestExportWindows::opening()
{
    Zucc01* w = zucc();
    QCOMPARE(w->windowTitle(), u"Esportazione PrimaNota per AHR Zucchetti"_s);
    QCOMPARE(w->Text6->text(), u"2026"_s);
    QCOMPARE(w->Text7->text(), u"3"_s);
    // The period opens on the first of March but ends on the 20th, not the 31st; only a change of
    // month sets a full month.
    QCOMPARE(w->data1w->text(), u"01/03/2026"_s);
    QCOMPARE(w->Data2w->text(), u"20/03/2026"_s);
    QVERIFY(w->Flag__DDT_NO->isChecked());
    QVERIFY(!w->Flag_DDT_SI->isChecked());
    // Zero means that no month has been confirmed yet.
    QCOMPARE(w->meseConfermato(), 0);
    QVERIFY(w->width() <= 1366 && w->height() <= 768);
}

void TestExportWindows::monthRule_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("april") << "2026" << "4" << "01/04/2026" << "30/04/2026";
    QTest::newRow("leap february") << "2024" << "2" << "01/02/2024" << "29/02/2024";
    QTest::newRow("february") << "2026" << "2" << "01/02/2026" << "28/02/2026";
    QTest::newRow("december") << "2025" << "12" << "01/12/2025" << "31/12/2025";
}

void TestExportWindows::monthRule()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, from);
    QFETCH(QString, to);
    Zucc01* w = zucc();
    // The year goes in first because the period is worked out when the month changes: 2024 and
    // then 2 gives 29/02/2024.
    w->Text6->setText(year);
    QCOMPARE(w->data1w->text(), u"01/03/2026"_s);   // the year alone changes nothing
    w->Text7->setText(month);
    QCOMPARE(w->data1w->text(), from);
    QCOMPARE(w->Data2w->text(), to);
    QVERIFY(msgs_.shown.isEmpty());
}

void TestExportWindows::enterInFromDate()
{
    Zucc01* w = zucc();
    w->data1w->setText(u"15/05/2026"_s);
    // Enter carries the month of the date into Text7. As 3 becomes 5, the whole period is reset
    // and the typed 15 gives way to the 1st.
    QTest::keyClick(w->data1w, Qt::Key_Return);
    QCOMPARE(w->Text7->text(), u"5"_s);
    QCOMPARE(w->data1w->text(), u"01/05/2026"_s);
    QCOMPARE(w->Data2w->text(), u"31/05/2026"_s);
    // The same month leaves a typed day alone.
    w->data1w->setText(u"10/05/2026"_s);
    QTest::keyClick(w->data1w, Qt::Key_Return);
    QCOMPARE(w->data1w->text(), u"10/05/2026"_s);
    QVERIFY(msgs_.shown.isEmpty());
}

void TestExportWindows::firstPressAsksTwice()
{
    Zucc01* w = zucc();
    // Two replies for one click: with no month confirmed yet the question comes twice, and so does
    // the closing message.
    msgs_.answers = {Msg::AnswerYes, Msg::AnswerYes};
    w->Command1->click();
    QCOMPARE(prompts(), QStringList({kDomanda, kDomanda, kFine, kFine}));
    QCOMPARE(msgs_.shown.at(0).style, Msg::YesNo | Msg::Critical | Msg::DefaultButton2);
    QCOMPARE(msgs_.shown.at(0).title, u"Invio file Fatture alla sede centrale"_s);
    QCOMPARE(msgs_.shown.at(3).style, int(Msg::Information));
    QCOMPARE(w->MeseW->text(), u"marzo"_s);
    QCOMPARE(w->meseConfermato(), 3);
    QVERIFY(QFile::exists(journalFile()));
    // Confirmed now: one question, one closing message.
    msgs_.shown.clear();
    msgs_.answers = {Msg::AnswerYes};
    w->Command1->click();
    QCOMPARE(prompts(), QStringList({kDomanda, kFine}));
}

void TestExportWindows::answerNo()
{
    Zucc01* w = zucc();
    msgs_.answers = {Msg::AnswerNo};
    w->Command1->click();
    // The closing message appears even after a No, so it does not prove that a file was written;
    // the next check does.
    QCOMPARE(prompts(), QStringList({kDomanda, kFine}));
    QVERIFY(!QFile::exists(journalFile()));
    QCOMPARE(w->meseConfermato(), 0);
}

void TestExportWindows::monthsRefused_data()
{
    QTest::addColumn<QString>("month");
    QTest::newRow("0") << "0";
    QTest::newRow("13") << "13";
    QTest::newRow("empty") << "";
}

void TestExportWindows::monthsRefused()
{
    QFETCH(QString, month);
    Zucc01* w = zucc();
    w->Text7->setText(month);
    // Enter in the month box refuses a bad month straight away, without the question; the button
    // asks first.
    QTest::keyClick(w->Text7, Qt::Key_Return);
    QCOMPARE(prompts(), QStringList({u"Immettere il mese da esportare"_s}));
    QCOMPARE(w->Text7->text(), QString());
    QCOMPARE(w->MeseW->text(), QString());
    QCOMPARE(w->meseConfermato(), 0);
    QVERIFY(!QFile::exists(journalFile()));
    // Through the button: the question, the refusal, the closing message.
    msgs_.shown.clear();
    // Typed again because the first refusal emptied the box.
    w->Text7->setText(month);
    msgs_.answers = {Msg::AnswerYes};
    w->Command1->click();
    QCOMPARE(prompts(), QStringList({kDomanda, u"Immettere il mese da esportare"_s, kFine}));
    QVERIFY(!QFile::exists(journalFile()));
}

void TestExportWindows::periodNotADate()
{
    Zucc01* w = zucc();
    // The 31st of February does not exist, while the month box still holds a valid 3. The run
    // therefore gets past the question and stops at the date.
    w->Data2w->setText(u"31/02/2026"_s);
    msgs_.answers = {Msg::AnswerYes};
    QTest::keyClick(w->Text7, Qt::Key_Return);
    QCOMPARE(prompts(), QStringList({kDomanda, u"La data inserita non è corretta !!!"_s, kFine}));
    QVERIFY(!QFile::exists(journalFile()));
}

void TestExportWindows::runShowsCounters()
{
    customer(1);
    customer(2);
    invoice(1, 1, QDate(2026, 3, 2), 1);
    invoice(2, 1, QDate(2026, 3, 3), 9);    // no such customer
    invoice(3, 2, QDate(2026, 3, 3), 2);    // another company
    insertRow(db(), u"bolte"_s,
              {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 1}, {u"codtipdoc"_s, u"  "_s},
               {u"tipodoc"_s, u"DDTVEN"_s}, {u"dataor"_s, QDate(2026, 3, 4)}, {u"cliente"_s, 1},
               {u"totale"_s, QVariant::fromValue(Currency::fromWhole(10))}});
    Zucc01* w = zucc();
    // The window opens with Flag__DDT_NO chosen, so the other setting has to be made before the
    // click.
    w->Flag_DDT_SI->setChecked(true);
    msgs_.answers = {Msg::AnswerYes, Msg::AnswerYes};
    w->Command1->click();
    // Of three invoices one counts: number 2 names the missing customer 9 and number 3 belongs to
    // company 2.
    QCOMPARE(w->Text2->text(), u"1"_s);   // the invoice written; the one of no customer is left out
    QCOMPARE(w->Text3->text(), u"0"_s);
    QCOMPARE(w->Text4->text(), u"1"_s);
    QCOMPARE(w->Text5->text(), u"1"_s);
    QCOMPARE(w->Text1->text(), u"1"_s);
    QCOMPARE(w->Text8->text(), u"5"_s);
    // Only customer 9 is reported; the other company's invoice is passed over without a line.
    QCOMPARE(w->txtStatus->toPlainText(), u" IL CODICE CLIENTE 9 NON PRESENTE IN ARCHIVIO \n"_s);
    QFile f(journalFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Five line ends agree with the 5 shown in Text8.
    QCOMPARE(bytes.count("\r\n"), 5);
    // Customer 2 is in the archive but appears only on the other company's invoice, so nothing of
    // theirs may reach the file.
    QVERIFY(!bytes.contains("CLIENTE 2"));
    QCOMPARE(value(u"SELECT sel FROM clienti WHERE codcliente = 2"_s).toString(), u" "_s);
}

void TestExportWindows::headOfficeOpening()
{
    Trxdat* w = trxdat();
    // A child of a window that is not shown reports isVisible() as false, so without show() the
    // checks for hidden widgets would prove nothing.
    w->show();
    QCOMPARE(w->windowTitle(), u"Utilità"_s);
    QCOMPARE(w->Label5->text(), u" Trasmissione dati a Sede Centrale"_s);
    QCOMPARE(w->Frame1->title(), u"Selezione date"_s);
    QCOMPARE(w->dataw->text(), u"20/03/2026"_s);
    QCOMPARE(w->Text1->text(), QString());
    QVERIFY(!w->Label2->isVisible());
    QVERIFY(!w->Label4->isVisible());
    QVERIFY(!w->ProgressBar1->isVisible());
    QCOMPARE(w->ProgressBar1->maximum(), 1200);
    QVERIFY(w->Command3->isVisible() && w->Command4->isVisible());
}

void TestExportWindows::headOfficeButtons()
{
    customer(5);
    sub(12, 10, 5, u"CLIENTE 5"_s, u"C"_s);
    journalRow(QDate(2026, 3, 20), 1, 1, 12, 10, 5, {{u"importod"_s, QVariant::fromValue(Currency::fromWhole(3))}});
    Trxdat* w = trxdat();
    w->show();
    w->Command3->click();
    // After a successful run the label takes over from its button; the second button behaves the
    // same way with Label4.
    QVERIFY(w->Label2->isVisible());
    QVERIFY(!w->Command3->isVisible());
    QCOMPARE(w->Label2->text(), u" Il file è stato preparato"_s);
    QVERIFY(QFile::exists(session_->paths.file(u"kv/ADCLIFOR.COOP"_s)));
    w->Command4->click();
    QVERIFY(w->Label4->isVisible());
    QVERIFY(!w->Command4->isVisible());
    QVERIFY(!w->ProgressBar1->isVisible());
    // A single journal row, dated as the window's own date, makes a file of 402 bytes.
    QCOMPARE(QFileInfo(session_->paths.file(u"kv/adprinot.txt"_s)).size(), 402);
    QVERIFY(msgs_.shown.isEmpty());
}

// A journal row of 100.000 does not fit the record: the window says so and
// does not claim the file was prepared; the button stays for another try.
void TestExportWindows::headOfficeRowOutOfField()
{
    customer(5);
    sub(12, 10, 5, u"CLIENTE 5"_s, u"C"_s);
    journalRow(QDate(2026, 3, 20), 7, 2, 12, 10, 5, {{u"importod"_s, QVariant::fromValue(Currency::fromWhole(100000))}});
    Trxdat* w = trxdat();
    w->show();
    w->Command4->click();
    // The expected text is built by the same function the program provides, so what is tested is
    // that the right company, number, date, row, customer and amount reach it.
    QCOMPARE(prompts(), QStringList{Accounting::HeadOffice::importoFuoriFormato(1, 7, QDate(2026, 3, 20), 2, 5,
                                                                    Currency::fromWhole(100000))});
    QCOMPARE(msgs_.shown.at(0).style, int(Msg::Critical));
    QVERIFY(w->Command4->isVisible());
    QVERIFY(!w->Label4->isVisible());
    QVERIFY(!w->ProgressBar1->isVisible());
    // The refused row leaves no file behind, not even an empty one.
    QVERIFY(!QFile::exists(session_->paths.file(u"kv/adprinot.txt"_s)));
}

void TestExportWindows::headOfficeEmptyJournal()
{
    customer(5);
    Trxdat* w = trxdat();
    w->show();
    // No journal row exists, so the export ends without a message: the file is created with 0
    // bytes, but the button stays and the label does not appear.
    w->Command4->click();
    QVERIFY(w->Command4->isVisible());
    QVERIFY(!w->Label4->isVisible());
    QVERIFY(QFile::exists(session_->paths.file(u"kv/adprinot.txt"_s)));
    QCOMPARE(QFileInfo(session_->paths.file(u"kv/adprinot.txt"_s)).size(), 0);
    QVERIFY(msgs_.shown.isEmpty());
}

// This gives the file a main() of its own, so it has to be built as a separate program from the
// chart tests.
QTEST_MAIN(TestExportWindows)
#include "tst_exportwindows.moc"
