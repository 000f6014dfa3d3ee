// The older maintenance panel: its menu entry, its designed state, the
// price-list choice (the panel's own, opened on the company's list),
// "Barcode" with its question and its list check, the runs that delete rows
// of every company asking first, a run hiding its button and the label beside
// it, "Clienti" staying without customers, a failure rolled back and named,
// and the exit button.

#include "app/schema.h"
#include "faults.h"
#include "shell/mainmenu.h"
#include "titles/lis03.h"
#include "titles/maintenance/journalrepairs.h"
#include "titles/maintenance/lis03runs.h"
#include "titles/maintenance/textimport.h"
#include "titles/windows.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {

// "Barcode"'s question: the backup advised, and what the run would rewrite.
QString barcodeQuestion(int rewritten, int changing)
{
    // Compared with the whole prompt, numbers included. The first number counts every code the run
    // goes over, the second those that will come out different.
    return u"ATTENZIONE !!!! Prima di eseguire questa procedura si consiglia di fare un salvataggio di sicurezza del "
           "Database DATI.MDB della cartella in uso. Saranno riscritti %1 codici EAN, di cui %2 cambiano. "
           "Si vuole procedere ..."_s.arg(rewritten).arg(changing);
}
QString ivaQuestion(int lines, int companies)
{
    // The first number counts journal lines, the second the distinct companies they belong to.
    return u"Attenzione !!! Verranno cancellati dalla Prima Nota tutti i movimenti del registro AP (Movimenti Iva) "
           "di tutte le società: %1 righe di %2 società. Vuoi proseguire ?"_s.arg(lines).arg(companies);
}
const QString kNoList = u"ATTENZIONE !!!! Non è stato selezionato il Listino ..."_s;

} // namespace

class TestLis03 : public QObject, WindowFixture {
    Q_OBJECT
public:
    TestLis03() : WindowFixture(QDate(2026, 5, 20)) {}

private:
    // Opened through the registry, as the menu names it. The helpers stand outside the private
    // slots, where Qt Test would run them as tests. A window of another class would give a null
    // pointer.
    Lis03* open() { return qobject_cast<Lis03*>(registry_->open(u"lis03"_s)); }
    QString logText()
    {
        // Reads the log file the session opened in init(); a file that cannot be read gives an
        // empty string.
        QFile f(session_->log.percorso());
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    // One row of codean for the article ART. The colour tells the variants apart and is what
    // eanOf() searches by, since the run may change the code itself.
    void variant(const QString& ean, const QString& colour)
    {
        insertRow(inst_->db(), u"codean"_s,
                  {{u"eanare"_s, ean}, {u"codare"_s, u"ART"_s}, {u"colare"_s, colour}, {u"neti"_s, 0}});
    }
    QString eanOf(const QString& colour)
    {
        // Trimmed, so that blanks filling up the column do not count.
        return value(u"SELECT eanare FROM codean WHERE colare = :c"_s, {{u"c"_s, colour}}).toString().trimmed();
    }
    void choose(Lis03* w, const QString& code)
    {
        const int i = w->DBCombo1->findData(code);
        QVERIFY(i >= 0);
        w->DBCombo1->setCurrentIndex(i);
        // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand to stand for that choice.
        emit w->DBCombo1->activated(i);
    }
    // The combo's face is drawn with a slight shade: yellow is red and
    // green high, blue low.
    bool yellow(QWidget* box)
    {
        // One pixel, a quarter of the way across and halfway down, taken from the widget as it is
        // drawn.
        const QColor c = box->grab().toImage().pixelColor(box->width() / 4, box->height() / 2);
        return c.red() > 230 && c.green() > 230 && c.blue() < 150;
    }

private slots:
    // Runs before each test and each data row.
    void init()
    {
        const bool ok = start(App::companySchema(), [](WindowRegistry& r) { registerTitlesWindows(r); });
        if (!ok) QSKIP(qPrintable(skipReason()));
        // Company 1 is the selected one; withoutACompanyNothingRuns() takes this back.
        session_->cod_utente = 1;
        // The log must be open before a run, since barcodeRuns() reads the run's line back from
        // it.
        session_->log.apri();
        run(inst_->db(), u"DELETE FROM listini"_s);
        // "00" is a real entry of the combo but counts as no list for "Barcode".
        insertRow(inst_->db(), u"listini"_s, {{u"codlis"_s, u"00"_s}, {u"dsclistino"_s, u"Nessuno"_s}});
        insertRow(inst_->db(), u"listini"_s, {{u"codlis"_s, u"01"_s}, {u"dsclistino"_s, u"Listino al pubblico"_s}});
        insertRow(inst_->db(), u"listini"_s, {{u"codlis"_s, u"02"_s}, {u"dsclistino"_s, u"Scuole"_s}});
        // The one title of the catalogue. The tests that count articoli or read its code rely on
        // there being no other.
        insertRow(inst_->db(), u"articoli"_s, {{u"codart"_s, u"ART"_s}});
        // Set before a panel is opened, because the panel takes its first choice from here.
        session_->settings.cod_listino = u"02"_s;
    }
    void cleanup() { stop(); }

    void menuItem()
    {
        const MenuItem* found = nullptr;
        const MenuItem* previous = nullptr;
        for (const MainMenu& menu : mainMenus()) {
            // An entry with the same caption under another menu would not count.
            if (menu.caption != u"&Utilità"_s) continue;
            for (int i = 0; i < menu.items.size(); ++i)
                if (menu.items[i].caption == u"Allineamento Archivi (precedente)"_s) {
                    found = &menu.items[i];
                    // Kept to check the order: the older panel must come right after the newer
                    // one's entry.
                    previous = i > 0 ? &menu.items[i - 1] : nullptr;
                }
        }
        QVERIFY(found);
        QVERIFY(previous);
        QCOMPARE(previous->caption, u"&Allineamento Archivi"_s);
        QCOMPARE(found->action.window, u"lis03"_s);
        // The menu asks for a company before opening the panel; the last test covers the panel
        // opened without one.
        QVERIFY(found->action.companyRequired);
        // Ties the name used by the menu to a registered window, so the entry leads somewhere.
        QVERIFY(registry_->has(u"lis03"_s));
    }

    void designedState()
    {
        Lis03* w = open();
        QVERIFY(w);
        w->show();
        QCOMPARE(w->windowTitle(), u"Codici Ean"_s);
        QCOMPARE(w->Label2->text(), u"Controllo  e correzione Archivi"_s);
        QCOMPARE(w->Label1->text(), u"Selezionare il Listino"_s);
        QCOMPARE(w->Label4->text(), u"Controlla e genera Barcode mancanti"_s);
        QCOMPARE(w->Label5->text(), u"Trasferisce i testi"_s);
        QCOMPARE(w->Label6->text(), u"Allinea file vendite con listino"_s);
        QCOMPARE(w->Label7->text(), u"Allinea file acquisti con listino"_s);
        QCOMPARE(w->Command2->toolTip(), u"Uscita programma"_s);
        QCOMPARE(w->command(u"Command1"_s)->toolTip(), u"Controlla e crea Barcode mancanti"_s);
        // The buttons from 3 to 12 share one tooltip, whatever they do; 13 and 14 have none.
        for (int n = 3; n <= 12; ++n)
            QCOMPARE(w->command(u"Command"_s + QString::number(n))->toolTip(), u"Aggiorna  Barcode da anagrafica Articoli"_s);
        QVERIFY(w->command(u"Command13"_s)->toolTip().isEmpty());
        QVERIFY(w->command(u"Command14"_s)->toolTip().isEmpty());
        // Goes over the table of runs, so each run needs a button with its name and caption.
        // isHidden() tells whether the widget itself was hidden, apart from the state of the
        // window around it.
        for (const MaintenanceRun& r : lis03Runs()) {
            QVERIFY2(!w->command(r.button)->isHidden(), qPrintable(r.button));
            QCOMPARE(w->command(r.button)->text(), r.caption);
        }
        QVERIFY(w->Label3->isHidden());
        QVERIFY(w->ProgressBar1->isHidden());
        QCOMPARE(w->ProgressBar1->minimum(), 0);
        // A whole part of 20005 leaves room above the 20000.0001 that the customer import reaches
        // with three rows.
        QCOMPARE(w->ProgressBar1->maximum(), 20005);
        QCOMPARE(w->Label3->font().family(), u"Times New Roman"_s);
        QCOMPARE(w->palette().color(QPalette::Window), QColor(128, 255, 255));
        QVERIFY(!w->cntw);
        QVERIFY(w->width() <= 1358 && w->height() <= 696);
        // Typing in the box without a role changes nothing else.
        QTest::keyClicks(w->Text1, u"abc"_s);
        QCOMPARE(w->Text1->text(), u"abc"_s);
        QVERIFY(w->Label3->isHidden());
        QVERIFY(msgs_.shown.isEmpty());
    }

    void opensOnTheCompanyList_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chosen");
        // The combo shows the description, while listinoScelto() gives the code.
        QTest::newRow("known") << u"02"_s << u"Scuole"_s << u"02"_s;
        // "09" is not among the three lists: nothing is shown and no code is chosen, rather than
        // the first entry.
        QTest::newRow("unknown") << u"09"_s << QString() << QString();
        QTest::newRow("none") << u"  "_s << QString() << QString();
    }
    void opensOnTheCompanyList()
    {
        QFETCH(QString, company);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        session_->settings.cod_listino = company;
        Lis03* w = open();
        // Three in every case: an unknown company list is not added as an entry.
        QCOMPARE(w->DBCombo1->count(), 3);
        // By description "Listino al pubblico" would come first, so this position shows the order
        // by code.
        QCOMPARE(w->DBCombo1->itemText(0), u"Nessuno"_s);   // by code
        QCOMPARE(w->DBCombo1->currentText(), shown);
        QCOMPARE(w->listinoScelto(), chosen);
    }

    void choiceIsThePanelsOwn()
    {
        Lis03* w = open();
        w->show();
        // Checked before the choice, so that the yellow found later is known to come from
        // choosing.
        QVERIFY(!yellow(w->DBCombo1));
        choose(w, u"01"_s);
        QCOMPARE(w->DBCombo1->currentText(), u"Listino al pubblico"_s);
        QCOMPARE(w->listinoScelto(), u"01"_s);
        w->Text1->setFocus();   // the combo's colour, not the focus colour
        QVERIFY(yellow(w->DBCombo1));
        // The choice is for this panel's runs; the company's setting stays at "02".
        QCOMPARE(session_->settings.cod_listino.trimmed(), u"02"_s);
        // Closed and opened again: the company's list again.
        w->close();
        // A deferred delete waits for the event loop, which does not turn by itself inside a test.
        // Carrying it out here gets rid of the closed window before the panel is opened again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(open()->DBCombo1->currentText(), u"Scuole"_s);
    }

    void barcodeNoDoesNothing()
    {
        variant(u"100"_s, u"A"_s);
        Lis03* w = open();
        msgs_.answers = {int(Msg::AnswerNo)};
        w->command(u"Command1"_s)->click();
        QCOMPARE(msgs_.shown.size(), 1);
        // One code, "100", and it would change: hence 1 and 1.
        QCOMPARE(msgs_.shown[0].prompt, barcodeQuestion(1, 1));
        // The second button, No, is the default, so Enter does not start the run.
        QCOMPARE(msgs_.shown[0].style, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
        QCOMPARE(msgs_.shown[0].title, applicationTitle());
        // After No the panel must look untouched as well: button and label still there, no
        // message, no progress bar.
        QCOMPARE(eanOf(u"A"_s), u"100"_s);
        QVERIFY(!w->command(u"Command1"_s)->isHidden());
        QVERIFY(!w->Label4->isHidden());
        QVERIFY(w->Label3->isHidden());
        QVERIFY(w->ProgressBar1->isHidden());
    }

    void barcodeWithoutAList_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("chosen");
        // Two ways to be without a list: "00" picked by the user, or nothing picked because the
        // company's list is blank.
        QTest::newRow("00 chosen") << u"02"_s << u"00"_s;
        QTest::newRow("no list") << u"  "_s << QString();
    }
    void barcodeWithoutAList()
    {
        QFETCH(QString, company);
        QFETCH(QString, chosen);
        variant(u"100"_s, u"A"_s);
        session_->settings.cod_listino = company;
        Lis03* w = open();
        if (!chosen.isEmpty()) choose(w, chosen);
        // Two answers, since the list is checked after the question: Yes to go on, then Ok to the
        // message about the missing list.
        msgs_.answers = {int(Msg::AnswerYes), int(Msg::AnswerOk)};
        w->command(u"Command1"_s)->click();
        QCOMPARE(msgs_.shown.size(), 2);
        QCOMPARE(msgs_.shown[0].prompt, barcodeQuestion(1, 1));
        QCOMPARE(msgs_.shown[1].prompt, kNoList);
        QCOMPARE(msgs_.shown[1].style, 16);
        QCOMPARE(eanOf(u"A"_s), u"100"_s);
        QVERIFY(!w->command(u"Command1"_s)->isHidden());
        QVERIFY(w->Label3->isHidden());
        // The panel was never shown here, so hasFocus() would be false; focusWidget() gives the
        // child that last asked for the focus.
        QCOMPARE(w->focusWidget(), w->DBCombo1);
    }

    void barcodeRuns()
    {
        // Already a valid EAN-13: 9 + 3 x 7 + 8 = 38, and the check digit 2 brings it to 40. The
        // run must leave it as it is.
        variant(u"9780000000002"_s, u"LIBRO"_s);
        variant(u"100"_s, u"A"_s);
        Lis03* w = open();
        msgs_.answers = {int(Msg::AnswerYes)};
        w->command(u"Command1"_s)->click();
        QCOMPARE(msgs_.shown.size(), 1);
        // Two codes gone over, one of them changing: the valid one is counted in the first number
        // but not in the second.
        QCOMPARE(msgs_.shown[0].prompt, barcodeQuestion(2, 1));
        QCOMPARE(eanOf(u"LIBRO"_s), u"9780000000002"_s);
        // "100" gives way to 200000000001 and its check digit: 2 + 3 x 1 = 5, and 5 more makes 10.
        QCOMPARE(eanOf(u"A"_s), u"2000000000015"_s);
        QVERIFY(w->command(u"Command1"_s)->isHidden());
        QVERIFY(w->Label4->isHidden());
        QVERIFY(w->ProgressBar1->isHidden());
        QCOMPARE(w->Label3->text(), kTerminata);
        QVERIFY(!w->Label3->isHidden());
        // The report counts as modified the one code that changed, in line with the second number
        // of the question.
        QVERIFY(w->resoconto->text().startsWith(u"Letti 2, modificati 1"_s));
        // The log line carries the window, the button and its caption before the same summary.
        QVERIFY(logText().contains(u"- lis03 Command1 \"Barcode\": Letti 2, modificati 1"_s));
        // The company's list is the session's, untouched.
        QCOMPARE(session_->settings.cod_listino.trimmed(), u"02"_s);
    }

    void barcodeOnAnEmptySource()
    {
        Lis03* w = open();
        msgs_.answers = {int(Msg::AnswerYes)};
        w->command(u"Command1"_s)->click();
        // Without variants the run still finishes normally. The article ART exists, yet no code is
        // made for it, since the run works on the rows of codean.
        QCOMPARE(w->Label3->text(), kTerminata);
        QCOMPARE(value(u"SELECT COUNT(*) FROM codean"_s).toInt(), 0);
    }

    void repairHidesItsButtonAndLabel()
    {
        // The invoice and its line share company, year and number but not the document type; the
        // run gives the line the type of its invoice.
        insertRow(inst_->db(), u"fatte"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 1}, {u"codtipdoc"_s, u"FA"_s}});
        insertRow(inst_->db(), u"fatmo"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1},
                                            {u"codtipdoc"_s, u"C2"_s}, {u"bns"_s, 1}});
        Lis03* w = open();
        msgs_.answers = {Msg::AnswerYes};
        w->command(u"Command4"_s)->click();
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione!!! Le righe \"C2\" delle fatture passeranno alla loro fattura "
                                     "\"FA\": 1 righe da modificare. Sei sicuro di voler procedere ?"_s);
        QCOMPARE(value(u"SELECT codtipdoc FROM fatmo"_s).toString(), u"FA"_s);
        QVERIFY(w->command(u"Command4"_s)->isHidden());
        // Label6 stands beside Command4 and goes with it; Label7 belongs to Command5 and must
        // stay.
        QVERIFY(w->Label6->isHidden());
        QVERIFY(!w->Label7->isHidden());
        QVERIFY(w->ProgressBar1->isHidden());
        QCOMPARE(w->Label3->text(), kTerminata);
    }

    void aggiornaFatteLeavesTheSession()
    {
        // The customer has list "01" and agent 9 while the session has list "02", so a run that
        // took its customer's list into the session would show in the checks at the end.
        insertRow(inst_->db(), u"clienti"_s, {{u"codcliente"_s, 5}, {u"agente"_s, 9}, {u"codlis"_s, u"01"_s}});
        insertRow(inst_->db(), u"fatte"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 1},
                                            {u"codtipdoc"_s, u"FA"_s}, {u"cliente"_s, 5}});
        Lis03* w = open();
        msgs_.answers = {Msg::AnswerYes};
        w->command(u"Command6"_s)->click();
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione!!! Le fatture saranno rimesse in coda per il centro stampa: 1 fatture "
                                     "di 1 società. Sei sicuro di voler procedere ?"_s);
        QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
        QCOMPARE(value(u"SELECT trxsta FROM fatte"_s).toString().trimmed(), u"S"_s);
        QVERIFY(w->command(u"Command6"_s)->isHidden());
        // This run hides its button but puts up no closing text, unlike Command4.
        QVERIFY(w->Label3->isHidden());
        QCOMPARE(session_->settings.cod_listino.trimmed(), u"02"_s);
        QCOMPARE(w->listinoScelto(), u"02"_s);
    }

    void clientiStaysWithoutCustomers()
    {
        // Starts from an empty table, so that the first click has nothing to mark.
        run(inst_->db(), u"DELETE FROM clienti"_s);
        Lis03* w = open();
        w->command(u"Command14"_s)->click();
        // The button stays, so the run can be made once there are customers.
        QVERIFY(!w->command(u"Command14"_s)->isHidden());
        QVERIFY(w->Label3->isHidden());
        insertRow(inst_->db(), u"clienti"_s, {{u"codcliente"_s, 1}, {u"disk"_s, u"N"_s}});
        // With a customer the run asks first; No leaves it as it was.
        w->command(u"Command14"_s)->click();
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione!!! La marca disco sarà impostata a tutti i clienti: 1 clienti "
                                     "(archivio comune a tutte le società). Sei sicuro di voler procedere ?"_s);
        // Buttons are counted from 0 here, so 1 is the second, No. No answer was queued for this
        // click, and the mark is expected to stay "N".
        QCOMPARE(Msg::defaultButton(msgs_.shown.last().style), 1);
        QCOMPARE(value(u"SELECT disk FROM clienti"_s).toString(), u"N"_s);
        QVERIFY(!w->command(u"Command14"_s)->isHidden());
        msgs_.answers = {Msg::AnswerYes};
        w->command(u"Command14"_s)->click();
        QVERIFY(w->command(u"Command14"_s)->isHidden());
        QCOMPARE(value(u"SELECT disk FROM clienti"_s).toString(), u"S"_s);
    }

    // The older panel's runs over the movements and the invoices' mark ask as
    // the newer panel's do.
    void rewritingRunsAskFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        // A count of the rows already rewritten: 0 after the first click, 2 after the second.
        QTest::addColumn<QString>("check");
        QTest::newRow("Command8") << u"Command8"_s
                                  << u"Attenzione!!! Tipo movimento e totale saranno riscritti su ogni riga dei movimenti: "
                                     "2 righe di 2 società. Sei sicuro di voler procedere ?"_s
                                  << u"SELECT COUNT(*) FROM movimenti WHERE tipmov = 'AR'"_s;
        QTest::newRow("Command9") << u"Command9"_s
                                  << u"Attenzione!!! Le fatture non passate in contabilità saranno marcate \"F\": 2 "
                                     "fatture di 2 società. Sei sicuro di voler procedere ?"_s
                                  << u"SELECT COUNT(*) FROM fatte WHERE fl1ts = 'F'"_s;
    }
    void rewritingRunsAskFirst()
    {
        QFETCH(QString, button);
        QFETCH(QString, question);
        QFETCH(QString, check);
        // One line for each of two companies, because the question and the run cover the whole
        // archive and not just the selected company 1.
        run(inst_->db(), u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, tipmov, quantita, prezzo) VALUES "
                         "(1, 2026, 1, 1, 'XX', 1, 10000), (2, 2026, 1, 1, 'XX', 1, 10000)"_s);
        // A blank and a null mark both mean not yet passed to the accounts, and both rows must end
        // up with "F".
        run(inst_->db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, fl1ts) VALUES (1, 2026, 1, 'FA', ' '), "
                         "(2, 2026, 1, 'FA', NULL)"_s);
        Lis03* w = open();
        // Clicked without a queued answer: the question is recorded and nothing may be rewritten.
        w->command(button)->click();
        QCOMPARE(msgs_.lastPrompt(), question);
        QCOMPARE(msgs_.shown.last().title, u"Aggiorna archivi"_s);
        QCOMPARE(value(check).toInt(), 0);
        msgs_.answers = {Msg::AnswerYes};
        w->command(button)->click();
        QCOMPARE(value(check).toInt(), 2);
    }

    void journalRunsHideTheirButtons()
    {
        // One line of register AP, which Command11 deletes, and one of RA, which must survive both
        // runs.
        insertRow(inst_->db(), u"pnota"_s, {{u"codutente"_s, 1}, {u"registro"_s, u"AP"_s}, {u"codpnota"_s, 1}, {u"nriga"_s, 1}});
        insertRow(inst_->db(), u"pnota"_s, {{u"codutente"_s, 1}, {u"registro"_s, u"RA"_s}, {u"codpnota"_s, 2}, {u"nriga"_s, 1}});
        Lis03* w = open();
        msgs_.answers = {int(Msg::AnswerYes)};
        // Command10 goes first. A single question in the end shows that it asks nothing and that
        // the one recorded comes from Command11, whose count of 1 also shows the AP line still
        // there.
        for (const QString& button : {u"Command10"_s, u"Command11"_s}) {
            w->command(button)->click();
            QVERIFY2(w->command(button)->isHidden(), qPrintable(button));
        }
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.shown[0].prompt, ivaQuestion(1, 1));
        QVERIFY(w->Label3->isHidden());
        QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT registro FROM pnota"_s).toString(), u"RA"_s);
    }

    // The two imports read outside files: without them the run is refused,
    // nothing changes and the button stays for another try.
    void importsWithoutTheirFilesStay_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("questions");
        // Neither run gets as far as a question, so 0 is expected for both.
        QTest::newRow("Testi") << u"Command3"_s << 0;   // what it would change cannot be counted: nothing asked
        QTest::newRow("Trx Clientti") << u"Command13"_s << 0;
    }
    void importsWithoutTheirFilesStay()
    {
        QFETCH(QString, button);
        QFETCH(int, questions);
        // Compared with the totals after the click, so the test does not depend on what the tables
        // hold at the start.
        const int titles = value(u"SELECT COUNT(*) FROM articoli"_s).toInt();
        const int customers = value(u"SELECT COUNT(*) FROM clienti"_s).toInt();
        Lis03* w = open();
        // A Yes is ready, so a question asked by mistake would let the run go on and show up in
        // the count of messages.
        msgs_.answers = {int(Msg::AnswerYes)};
        w->command(button)->click();
        QCOMPARE(msgs_.shown.size(), questions);
        QVERIFY(!w->command(button)->isHidden());
        QVERIFY(!w->Label3->text().isEmpty());
        // The panel must say something, and it must not be the text of a finished run.
        QVERIFY(w->Label3->text() != kTerminata);
        QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toInt(), titles);
        QCOMPARE(value(u"SELECT COUNT(*) FROM clienti"_s).toInt(), customers);
    }

    // "Testi" (the whole catalogue deleted and rebuilt from c:\kv) and
    // "Cancella Movimenti Iva" delete rows of every company: they ask first,
    // naming what goes, with No the default. No (Enter) leaves every row and
    // the panel as they were; Yes runs.
    void deletingRunsAskFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("lines");      // journal lines after Yes
        QTest::addColumn<QString>("titles"); // the catalogue after Yes
        // Hand count: 3 journal lines (AP of companies 1 and 2, RA of 1), the
        // title ART; titoli.txt holds NUOVO1.
        QTest::newRow("Testi") << u"Command3"_s
                               << u"Attenzione !!! Verrà cancellato tutto l'archivio dei Testi (1 testi), di tutte le "
                                  "società, e ricreato dai file titoli.txt, editore.txt, testiF.txt, prezzo.txt e "
                                  "costo.txt della cartella c:\\kv (1 testi). Vuoi proseguire ?"_s
                               << u"Label5"_s << 3 << u"NUOVO1"_s;
        // Two AP lines in two companies, so 2 and 2; the RA line is the one left. No label goes
        // with this button, so the check on it is passed by.
        QTest::newRow("Cancella Movimenti Iva") << u"Command11"_s << ivaQuestion(2, 2) << QString() << 1 << u"ART"_s;
    }
    void deletingRunsAskFirst()
    {
        QFETCH(QString, button);
        QFETCH(QString, question);
        QFETCH(QString, label);
        QFETCH(int, lines);
        QFETCH(QString, titles);
        for (const auto& [company, registro, number] :
             QList<std::tuple<int, QString, int>>{{1, u"AP"_s, 1}, {2, u"AP"_s, 2}, {1, u"RA"_s, 3}})
            insertRow(inst_->db(), u"pnota"_s,
                      {{u"codutente"_s, company}, {u"registro"_s, registro}, {u"codpnota"_s, number}, {u"nriga"_s, 1}});
        // All five files must exist for "Testi" to run, though four of them stay empty. They are
        // written before the click because the question itself counts the titles in titoli.txt.
        for (const QString& name : {u"titoli"_s, u"editore"_s, u"testiF"_s, u"prezzo"_s, u"costo"_s}) {
            // Turns the Windows path into the matching one inside the test installation.
            const QString path = inst_->paths().map(u"c:\\kv\\"_s + name + u".txt"_s);
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Fields are parted by a tab and the line ends in CR LF. The first field is the
            // title's code, NUOVO1.
            if (name == u"titoli"_s) f.write("NUOVO1\tIL NUOVO TITOLO\r\n");
        }
        // Reads a single value, so it describes the catalogue only while articoli has one row,
        // which is checked beside each use.
        const auto catalogue = [&] { return value(u"SELECT codart FROM articoli"_s).toString().trimmed(); };
        Lis03* w = open();
        // The first round answers No and compares every table and label with the starting state;
        // the second answers Yes on the same panel.
        msgs_.answers = {int(Msg::AnswerNo)};
        w->command(button)->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.shown[0].prompt, question);
        QCOMPARE(msgs_.shown[0].title, u"Aggiorna archivi"_s);
        QCOMPARE(msgs_.shown[0].style, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
        QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 3);
        QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toInt(), 1);
        QCOMPARE(catalogue(), u"ART"_s);
        QVERIFY(!w->command(button)->isHidden());
        if (!label.isEmpty()) QVERIFY(!w->findChild<QLabel*>(label)->isHidden());
        QVERIFY(w->Label3->isHidden());
        QVERIFY(w->resoconto->text().isEmpty());
        msgs_.answers = {int(Msg::AnswerYes)};
        w->command(button)->click();
        // One question from each round and no further message.
        QCOMPARE(msgs_.shown.size(), 2);
        QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), lines);
        // Still one title after "Testi": ART was deleted and NUOVO1 put in its place, not added
        // beside it.
        QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toInt(), 1);
        QCOMPARE(catalogue(), titles);
        QVERIFY(w->command(button)->isHidden());
    }

    void failureRolledBackAndNamed()
    {
        // The price-list row starts with 1 and the article with 70000, so the run has a value to
        // copy. 70000 does not fit in 16 bits, so a narrower type along the way would show in the
        // last comparison.
        insertRow(inst_->db(), u"listi01"_s, {{u"codart"_s, u"ART"_s}, {u"codlis"_s, u"01"_s}, {u"cofart"_s, 1}});
        run(inst_->db(), u"UPDATE articoli SET cofart = 70000"_s);
        // Fails the update of that very row, so the run breaks while it is writing.
        injectFailure(inst_->db(), u"listi01"_s, u"UPDATE"_s, u"NEW.codart = 'ART'"_s);
        Lis03* w = open();
        w->command(u"Command5"_s)->click();
        // Removed before the checks, because the second click must succeed on the same data.
        removeFailure(inst_->db(), u"listi01"_s);
        QVERIFY(w->Label3->text().startsWith(u"Elaborazione annullata, nessun dato modificato: "_s));
        // After a failure the button and its label stay, so the run can be tried again; they go
        // once it succeeds.
        QVERIFY(!w->command(u"Command5"_s)->isHidden());
        QVERIFY(!w->Label7->isHidden());
        QCOMPARE(value(u"SELECT cofart FROM listi01"_s).toLongLong(), 1);
        msgs_.answers = {Msg::AnswerYes};
        w->command(u"Command5"_s)->click();
        QCOMPARE(value(u"SELECT cofart FROM listi01"_s).toLongLong(), 70000);
        QVERIFY(w->Label7->isHidden());
    }

    void withoutACompanyNothingRuns()
    {
        insertRow(inst_->db(), u"clienti"_s, {{u"codcliente"_s, 1}, {u"disk"_s, u"N"_s}});
        // Both the data and the company number are cleared before opening, so the panel starts
        // with no company at all.
        session_->setDati(nullptr);
        session_->cod_utente = 0;
        Lis03* w = open();
        // With no company data there is nothing to list, and the chosen code is empty rather than
        // an old one.
        QCOMPARE(w->DBCombo1->count(), 0);
        QVERIFY(w->listinoScelto().isEmpty());
        w->command(u"Command14"_s)->click();
        QCOMPARE(w->Label3->text(), u"ATTENZIONE !!!. Società non selezionata"_s);
        QVERIFY(!w->command(u"Command14"_s)->isHidden());
        // A customer is there to be marked, so the unchanged "N" shows that the click was stopped
        // before the run.
        QCOMPARE(value(u"SELECT disk FROM clienti"_s).toString(), u"N"_s);
    }

    void exitCloses()
    {
        Lis03* w = open();
        w->show();
        w->Command2->click();
        // The registry must count the panel as closed right after the click, without waiting for
        // its deletion.
        QVERIFY(!isOpen(u"lis03"_s));
    }
};

// The full QTEST_MAIN, because the panel is made of widgets and needs a QApplication.
QTEST_MAIN(TestLis03)
#include "tst_lis03.moc"
