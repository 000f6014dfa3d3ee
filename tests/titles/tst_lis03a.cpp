// The maintenance panel: its designed state, the buttons without a run, a
// run hiding its button and leaving its report, its questions (No the default
// of those before a deletion, and before every run that rewrites stored rows,
// naming what and how many), a failure rolled back and named, the
// catalogue-service buttons, and a second opening.

#include "app/schema.h"
#include "db/upgrade.h"
#include "faults.h"
#include "titles/lis03a.h"
#include "titles/maintenance/journalrepairs.h"
#include "titles/maintenance/maintenanceruns.h"
#include "titles/maintenance/titletransfer.h"
#include "titles/windows.h"
#include "windowfixture.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

// Drives the maintenance panel against a real test database: each test inserts a few rows, opens
// the panel, clicks a run's button, then compares the rows, the question asked, the message line,
// the button and the daily log. Answers are queued in msgs_.answers before the click, because the
// question is asked and answered inside click(). The panel ends in one of three ways: a completed
// run hides its button and shows the message line, a refused or failed run shows the line but
// keeps the button, and a No leaves both as they were.
class TestLis03a : public QObject, WindowFixture {
    Q_OBJECT
public:
    // The fixture gets a fixed date, so no test depends on the day it is run.
    TestLis03a() : WindowFixture(QDate(2026, 5, 20)) {}

private:
    // Goes through the registry, as a user's opening would, so a second call while the panel is
    // open returns the same object. The cast gives null if the registry hands back some other kind
    // of window.
    Lis03a* open() { return qobject_cast<Lis03a*>(registry_->open(u"lis03a"_s)); }
    // The extra columns go in after codart and replace an equal key, so a codart passed in more
    // would win over code.
    void title(const QString& code, const QVariantMap& more)
    {
        QVariantMap v{{u"codart"_s, code}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
        insertRow(inst_->db(), u"articoli"_s, v);
    }
    // A column name cannot be a bound parameter, so it is spliced into the statement, while the
    // code is bound. Pass only literal column names. NULL and an empty column both come back equal
    // to QString().
    QString field(const QString& code, const QString& column)
    {
        return value(u"SELECT %1 FROM articoli WHERE codart = :c"_s.arg(column), {{u"c"_s, code}}).toString();
    }
    // A log that cannot be opened reads as empty text, so a contains() check on it is then false.
    QString logText()
    {
        QFile f(session_->log.percorso());
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    // Returns object names in layout order, which lets a comparison check the sequence as well as
    // the membership. Spacers and nested layouts have no widget and are skipped. The frame must
    // already have a layout.
    QStringList buttonsIn(QWidget* frame)
    {
        QStringList out;
        for (int i = 0; i < frame->layout()->count(); ++i)
            if (QWidget* w = frame->layout()->itemAt(i)->widget()) out.append(w->objectName());
        return out;
    }
    // Uses isHidden() and not isVisible(), because most tests never show the panel: its children
    // are then not visible, yet count as hidden only if something hid them explicitly. The total
    // covers the buttons listed by lis03aRuns().
    int shownButtons(Lis03a* w)
    {
        int n = 0;
        for (const MaintenanceRun& r : lis03aRuns()) n += w->command(r.button)->isHidden() ? 0 : 1;
        return n;
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so a row never
    // sees what an earlier one left in the window or the session.
    void init()
    {
        const bool ok = start(App::companySchema(), [](WindowRegistry& r) {
            registerTitlesWindows(r);
            // The two catalogue windows are registered as plain FormWindows, enough for isOpen()
            // to find them by name. The factory copies name because it is called after the loop
            // variable is gone.
            for (const QString& name : {u"Aggcat_02"_s, u"Aggcat_03"_s})
                r.add(name, [name](Session& s, WindowRegistry& reg) { return new FormWindow(s, reg, name); });
        });
        // If the fixture cannot start, the test is reported as skipped with the reason, not as
        // failed. QSKIP returns here, so the session is not touched.
        if (!ok) QSKIP(qPrintable(skipReason()));
        // The session works as company 1, so the rows that later tests insert for company 2 show
        // that a run reaches beyond the current company.
        session_->cod_utente = 1;
        session_->log.apri();
    }
    void cleanup() { stop(); }

    void designedState()
    {
        Lis03a* w = open();
        QVERIFY(w);
        w->show();
        QCOMPARE(w->windowTitle(), u"Codici Ean"_s);
        QCOMPARE(w->Label2->text(), u"Controllo  e correzione Archivi"_s);
        QVERIFY(w->Label3->isHidden());
        QVERIFY(w->ProgressBar1->isHidden());
        QVERIFY(w->numerow->isHidden());
        QCOMPARE(w->ProgressBar1->maximum(), 22000);
        // This is the number of entries in lis03aRuns() while none is hidden. Adding or removing a
        // run changes it here and in buttonsWithoutARun.
        QCOMPARE(shownButtons(w), 37);
        auto* frame1 = w->findChild<QGroupBox*>(u"Frame1"_s);
        auto* frame2 = w->findChild<QGroupBox*>(u"Frame2"_s);
        QCOMPARE(frame1->title(), u"Tutti i Testi"_s);
        QCOMPARE(frame2->title(), u"Trasferimento tutti i dati"_s);
        // Compares the layout with the declared order, so moving a button within its frame fails
        // as surely as dropping one.
        QCOMPARE(buttonsIn(frame1), frameOrder(Frame::TuttiITesti));
        QCOMPARE(buttonsIn(frame2), frameOrder(Frame::Trasferimento));
        QCOMPARE(w->command(u"Command30"_s)->text(), u"Allineo archivi editoria->libreria"_s);
        QVERIFY(w->width() <= 1358 && w->height() <= 696);
    }

    void buttonsWithoutARun_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Command16") << u"Command16"_s;
        QTest::newRow("Command19") << u"Command19"_s;
    }
    // A click on these buttons must ask nothing, say nothing and hide nothing. The title's
    // distributor is there as a witness that no stored row changed either.
    void buttonsWithoutARun()
    {
        QFETCH(QString, button);
        title(u"A"_s, {{u"distrib"_s, u"ALI"_s}});
        Lis03a* w = open();
        w->command(button)->click();
        QCOMPARE(shownButtons(w), 37);
        QVERIFY(w->Label3->isHidden());
        QVERIFY(msgs_.shown.isEmpty());
        QCOMPARE(field(u"A"_s, u"distrib"_s), u"ALI"_s);
    }

    // Follows one successful run from question to log, then through two reopenings. The drive "C:"
    // is replaced by the network prefix and the rest of the path is kept: C:\cop\a.jpg with prefix
    // \\server becomes \\server\cop\a.jpg.
    void coverRunHidesItsButton()
    {
        title(u"A"_s, {{u"copertina"_s, u"C:\\cop\\a.jpg"_s}});
        session_->settings.prefisso_rete_copertine = u"\\\\server"_s;
        Lis03a* w = open();
        // A value typed beforehand shows that this run leaves the counter alone; the transfer run,
        // by contrast, writes its own count there.
        w->cntw->setText(u"5"_s);
        msgs_.answers = {Msg::AnswerYes};
        w->command(u"Command1"_s)->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione!!! Il percorso della copertina dei testi passerà dal disco C: alla "
                                     "cartella di rete: 1 testi da modificare. Sei sicuro di voler procedere ?"_s);
        QVERIFY(w->command(u"Command1"_s)->isHidden());
        QVERIFY(w->ProgressBar1->isHidden());
        QVERIFY(!w->Label3->isHidden());
        QCOMPARE(w->Label3->text(), kTerminata);
        QVERIFY(w->resoconto->text().startsWith(u"Letti 1, modificati 1"_s));
        QCOMPARE(w->cntw->text(), u"5"_s);
        QCOMPARE(field(u"A"_s, u"copertina"_s), u"\\\\server\\cop\\a.jpg"_s);
        QVERIFY(logText().contains(u"- lis03a Command1 \"sistema percorso copertina\": Letti 1, modificati 1"_s));
        // Opened again while open: nothing is reset.
        QCOMPARE(open(), w);
        QVERIFY(w->command(u"Command1"_s)->isHidden());
        // Closed and opened again: the designed state.
        w->close();
        // Closing only schedules the window's deletion, and no event loop runs here to carry it
        // out. Forcing the deferred delete makes the next open() build a new panel. From here on w
        // must not be used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Lis03a* again = open();
        QVERIFY(!again->command(u"Command1"_s)->isHidden());
        QVERIFY(again->Label3->isHidden());
    }

    // The network prefix is left unset, so the run refuses. Unlike a No, a refusal is explained on
    // the message line and written to the log, and the button stays for another try once the
    // setting is made.
    void refusalKeepsTheButton()
    {
        title(u"A"_s, {{u"copertina"_s, u"C:\\a.jpg"_s}});
        Lis03a* w = open();
        w->command(u"Command1"_s)->click();
        QVERIFY(!w->command(u"Command1"_s)->isHidden());
        QVERIFY(w->Label3->text().startsWith(u"Prefisso di rete delle copertine non impostato"_s));
        QCOMPARE(field(u"A"_s, u"copertina"_s), u"C:\\a.jpg"_s);
        QVERIFY(logText().contains(u"Command1 \"sistema percorso copertina\": rifiutata"_s));
    }

    // No is no run: the button stays and the message line stays hidden.
    void questionFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("usato");
        QTest::newRow("No writes nothing") << int(Msg::AnswerNo) << u"3"_s;
        QTest::newRow("Yes") << int(Msg::AnswerYes) << u"0"_s;
    }
    void questionFirst()
    {
        QFETCH(int, answer);
        QFETCH(QString, usato);
        // Only titles with a nonzero value count as work to do: A has 3 and B already has 0, so
        // the question must say 1.
        title(u"A"_s, {{u"usato"_s, 3}});
        title(u"B"_s, {{u"usato"_s, 0}});
        Lis03a* w = open();
        msgs_.answers = {answer};
        w->command(u"Command2"_s)->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.shown[0].prompt, u"Attenzione!!! Sei sicuro di voler mettere a zero il campo usato di 1 testi ?"_s);
        QCOMPARE(msgs_.shown[0].title, u"Aggiorna archivi"_s);
        // With a Yes/No box the second button is No, so DefaultButton2 makes Enter the harmless
        // answer.
        QCOMPARE(msgs_.shown[0].style, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
        QCOMPARE(field(u"A"_s, u"usato"_s), usato);
        const bool yes = answer == Msg::AnswerYes;
        QCOMPARE(w->command(u"Command2"_s)->isHidden(), yes);
        QCOMPARE(w->command(u"Command2"_s)->text(), u"Mette a zero Campo Usato"_s);
        QCOMPARE(w->Label3->isHidden(), !yes);
        if (yes) QCOMPARE(w->Label3->text(), kTerminata);
    }

    // Each run that rewrites the rows of every company asks once, No the
    // default, saying what it changes and in how many rows or companies; No
    // leaves the rows and the panel as they were, Yes runs it.
    void rewritingRunsAskFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Values are positional: code, distributor, discount, then qinv, qacq, qres, qven, qgia
        // and q1. Columns a run does not use are left at 0 or empty.
        const auto titles = [](const QString& values) {
            return QStringList{u"INSERT INTO articoli (codart, distrib, sconto, qinv, qacq, qres, qven, qgia, q1) VALUES "_s + values};
        };
        QTest::newRow("Command5 publishers' switch")
            << u"Command5"_s
            << QStringList{u"INSERT INTO editori (codeditore, dsceditore, cogru) VALUES (1, 'A', 0), (2, 'B', 0)"_s}
            << u"Attenzione!!! La flag sconto clienti sarà impostata a tutti gli editori: 2 editori (archivio comune a "
               "tutte le società). Sei sicuro di voler procedere ?"_s
            << u"SELECT COUNT(*) FROM editori WHERE cogru = 1"_s << u"0"_s << u"2"_s;
        // Company 1 has two lines and company 2 has one, hence 3 rows of 2 companies. All start as
        // 'XX', so a count of 'AR' goes from 0 to 3.
        QTest::newRow("Command8 movements")
            << u"Command8"_s
            << QStringList{u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, tipmov, quantita, prezzo) VALUES "
                           "(1, 2026, 1, 1, 'XX', 1, 10000), (1, 2026, 1, 2, 'XX', 1, 10000), (2, 2026, 1, 1, 'XX', 1, 10000)"_s}
            << u"Attenzione!!! Tipo movimento e totale saranno riscritti su ogni riga dei movimenti: 3 righe di 2 "
               "società. Sei sicuro di voler procedere ?"_s
            << u"SELECT COUNT(*) FROM movimenti WHERE tipmov = 'AR'"_s << u"0"_s << u"3"_s;
        // The invoice marked 'T' is left out, while a blank and a NULL mark both count as not yet
        // passed. That gives 2 invoices, one in each company.
        QTest::newRow("Command9 invoices' mark")
            << u"Command9"_s
            << QStringList{u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, fl1ts) VALUES (1, 2026, 1, 'FA', 'T'), "
                           "(1, 2026, 2, 'FA', ' '), (2, 2026, 1, 'FA', NULL)"_s}
            << u"Attenzione!!! Le fatture non passate in contabilità saranno marcate \"F\": 2 fatture di 2 società. "
               "Sei sicuro di voler procedere ?"_s
            << u"SELECT COUNT(*) FROM fatte WHERE fl1ts = 'F'"_s << u"0"_s << u"2"_s;
        QTest::newRow("Command23 distributor taken off")
            << u"Command23"_s << titles(u"('A', 'MORVELLA', 0, 0, 0, 0, 0, 0, 0), ('B', 'ALI', 0, 0, 0, 0, 0, 0, 0)"_s)
            << u"Attenzione!!! Il distributore sarà tolto da tutti i testi: 2 testi (archivio comune a tutte le "
               "società). Sei sicuro di voler procedere ?"_s
            << u"SELECT COUNT(*) FROM articoli WHERE distrib = ''"_s << u"0"_s << u"2"_s;
        // No sales rows are inserted, so the recalculation finds nothing to add back and the total
        // of 5 + 5 drops to 0.
        QTest::newRow("Command26 monthly sales")
            << u"Command26"_s << titles(u"('A', '', 0, 0, 0, 0, 0, 0, 5), ('B', '', 0, 0, 0, 0, 0, 0, 5)"_s)
            << u"Attenzione!!! Le vendite mensili di ogni testo saranno azzerate e ricalcolate dal file vendite: 2 "
               "testi (archivio comune a tutte le società). Sei sicuro di voler procedere ?"_s
            << u"SELECT SUM(q1) FROM articoli"_s << u"10"_s << u"0"_s;
        // Only titles whose stock would change are counted. A has inventory 3 but stock 1, so it
        // becomes 3; B already has 2 for 2. The question says 1 title and the sum goes from 1 + 2
        // = 3 to 3 + 2 = 5.
        QTest::newRow("Command35 stock")
            << u"Command35"_s << titles(u"('A', '', 0, 3, 0, 0, 0, 1, 0), ('B', '', 0, 2, 0, 0, 0, 2, 0)"_s)
            << u"Attenzione!!! La giacenza sarà riscritta da inventario, acquisti, rese e vendite: 1 testi (archivio "
               "comune a tutte le società). Sei sicuro di voler procedere ?"_s
            << u"SELECT SUM(qgia) FROM articoli"_s << u"3"_s << u"5"_s;
        // 10 becomes 14 and 5 becomes 7, so the sum goes from 15 to 21. The third line has
        // quantity 0, which 40% cannot change, and is not in the count.
        QTest::newRow("Command36 inventory +40%")
            << u"Command36"_s
            << QStringList{u"INSERT INTO invmo (codute, bannoc, bnumer, bns, quantita, prezzo) VALUES "
                           "(1, 2012, 1, 1, 10, 10000), (2, 2012, 1, 1, 5, 10000), (1, 2012, 1, 2, 0, 10000)"_s}
            << u"Attenzione!!! Le quantità degli inventari del 2012 aumenteranno del 40%: 2 righe di 2 società. Sei "
               "sicuro di voler procedere ?"_s
            << u"SELECT SUM(quantita) FROM invmo"_s << u"15"_s << u"21"_s;
        // The discounts 10, 25 and 33.5 become 5 and make up the 3 in the question. The 0 stays 0
        // because that title has no discount, and the 5 is already right. The sum goes from 73.5
        // to 5 + 5 + 5 + 0 + 5 = 20.
        QTest::newRow("Command37 discount 5%")
            << u"Command37"_s
            << titles(u"('A', '', 10, 0, 0, 0, 0, 0, 0), ('B', '', 25, 0, 0, 0, 0, 0, 0), ('C', '', 33.5, 0, 0, 0, 0, 0, 0), "
                      "('D', '', 0, 0, 0, 0, 0, 0, 0), ('E', '', 5, 0, 0, 0, 0, 0, 0)"_s)
            << u"Attenzione!!! Lo sconto dei testi che ne hanno uno diventerà 5%: 3 testi (archivio comune a tutte le "
               "società). Sei sicuro di voler procedere ?"_s
            << u"SELECT SUM(sconto) FROM articoli"_s << u"73.5"_s << u"20"_s;
    }
    // Clicks the same button three times: with No queued, with nothing queued, and with Yes
    // queued. The first two must leave the checked figure as it was, and only the third may change
    // it.
    void rewritingRunsAskFirst()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, rows);
        QFETCH(QString, question);
        QFETCH(QString, check);
        QFETCH(QString, before);
        QFETCH(QString, after);
        for (const QString& sql : rows) run(inst_->db(), sql);
        // Passing through a double gives counts and decimal sums one spelling, so a sum returned
        // as 21.00 still equals "21".
        const auto checked = [&] { return QString::number(value(check).toDouble()); };
        Lis03a* w = open();
        msgs_.answers = {Msg::AnswerNo};
        w->command(button)->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), question);
        QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
        QCOMPARE(msgs_.shown.last().title, u"Aggiorna archivi"_s);
        QCOMPARE(checked(), before);
        QVERIFY(!w->command(button)->isHidden());
        QVERIFY(w->Label3->isHidden());
        // The default answer is No too.
        w->command(button)->click();
        QCOMPARE(checked(), before);
        msgs_.answers = {Msg::AnswerYes};
        w->command(button)->click();
        QCOMPARE(checked(), after);
    }

    void failureRolledBackAndNamed()
    {
        title(u"A"_s, {{u"distrib"_s, u"MORVELLA"_s}});
        title(u"B"_s, {{u"distrib"_s, u"ALI"_s}});
        // The fault strikes only when a row with distributor ALI is updated, that is title B.
        // Title A could be changed without error, so finding it still at MORVELLA afterwards shows
        // that the whole run was undone and not just the failing row.
        injectFailure(inst_->db(), u"articoli"_s, u"UPDATE"_s, u"OLD.distrib = 'ALI'"_s);
        Lis03a* w = open();
        msgs_.answers = {Msg::AnswerYes};
        w->command(u"Command23"_s)->click();
        // Taken away before the checks, so that the second click below meets a working table.
        removeFailure(inst_->db(), u"articoli"_s);
        QVERIFY(w->Label3->text().startsWith(u"Elaborazione annullata, nessun dato modificato: "_s));
        // What the server said goes to the daily log, never to the window.
        QVERIFY(w->Label3->text().endsWith(kErroreArchivio));
        QVERIFY(!w->Label3->text().contains(u"guasto di prova"_s));
        QFile log(session_->log.percorso());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(u"guasto di prova"_s));
        QVERIFY(!w->command(u"Command23"_s)->isHidden());
        QCOMPARE(field(u"A"_s, u"distrib"_s), u"MORVELLA"_s);
        QCOMPARE(field(u"B"_s, u"distrib"_s), u"ALI"_s);
        // Another try once the cause is gone.
        msgs_.answers = {Msg::AnswerYes};
        w->command(u"Command23"_s)->click();
        QCOMPARE(field(u"B"_s, u"distrib"_s), QString());
        QVERIFY(w->command(u"Command23"_s)->isHidden());
    }

    // The archive starts without titles, so the 3 found there afterwards can only have come from
    // the side database, and the counter must show the same number.
    void transferCounts()
    {
        std::unique_ptr<Database> side = inst_->makeEmptyDatabase(u"laterale"_s);
        // A newly made database has no tables, so it needs the schema before titles can be
        // inserted.
        upgradeSchema(*side, schema_);
        for (const QString& c : {u"X1"_s, u"X2"_s, u"X3"_s}) insertRow(*side, u"articoli"_s, {{u"codart"_s, c}});
        session_->settings.db_trasferimento = side->address();
        Lis03a* w = open();
        msgs_.answers = {int(Msg::AnswerYes)};
        w->command(u"Command3"_s)->click();
        QCOMPARE(w->cntw->text(), u"3"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toInt(), 3);
        QVERIFY(w->command(u"Command3"_s)->isHidden());
    }

    // The runs that delete rows of every company ask first, naming what goes,
    // with No the default: No (Enter) leaves every row and the panel as they
    // were; Yes runs.
    void deletingRunsAskFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QList<int>>("after");   // journal lines, titles here, titles in the side database
        // Hand count: 3 journal lines (AP of companies 1 and 2, RA of 1), title A
        // here, A and X1 in the side database.
        QTest::newRow("Cancella Movimenti Iva")
            << u"Command11"_s
            << u"Attenzione !!! Verranno cancellati dalla Prima Nota tutti i movimenti del registro AP (Movimenti Iva) "
               "di tutte le società: 2 righe di 2 società. Vuoi proseguire ?"_s
                                                << QList<int>{1, 1, 2};   // the RA line left
        // A is already in the archive, so only X1 is announced as copied, while the deletion
        // covers both. The archive goes from 1 title to 2 and the side database from 2 to 0.
        QTest::newRow("Trasferisce articoli")
            << u"Command3"_s
            << u"Attenzione !!! 1 testi saranno copiati in archivio; dopo la copia verranno cancellati dal database di "
               "trasferimento tutti i suoi 2 testi, anche quelli non copiati perché già presenti in archivio. "
               "Vuoi proseguire ?"_s
                                              << QList<int>{3, 2, 0};   // X1 copied, A not, both gone there
    }
    // Both data rows start from the same journal lines and titles, so each run is also checked for
    // leaving the other's tables alone: cancelling journal lines must not touch titles, and the
    // transfer must not touch the journal.
    void deletingRunsAskFirst()
    {
        QFETCH(QString, button);
        QFETCH(QString, question);
        QFETCH(QList<int>, after);
        // The RA line is the one that must survive the cancellation of register AP; the two AP
        // lines belong to different companies.
        for (const auto& [company, registro, number] :
             QList<std::tuple<int, QString, int>>{{1, u"AP"_s, 1}, {2, u"AP"_s, 2}, {1, u"RA"_s, 3}})
            insertRow(inst_->db(), u"pnota"_s,
                      {{u"codutente"_s, company}, {u"registro"_s, registro}, {u"codpnota"_s, number}, {u"nriga"_s, 1}});
        title(u"A"_s, {});
        std::unique_ptr<Database> side = inst_->makeEmptyDatabase(u"laterale"_s);
        upgradeSchema(*side, schema_);
        for (const QString& c : {u"A"_s, u"X1"_s}) insertRow(*side, u"articoli"_s, {{u"codart"_s, c}});
        session_->settings.db_trasferimento = side->address();
        // Reads both databases in the order of the "after" column, so one comparison covers
        // everything either run could delete.
        const auto counts = [&] {
            return QList<int>{value(u"SELECT COUNT(*) FROM pnota"_s).toInt(),
                              value(u"SELECT COUNT(*) FROM articoli"_s).toInt(),
                              scalar(*side, u"SELECT COUNT(*) FROM articoli"_s).toInt()};
        };
        const QList<int> before{3, 1, 2};
        // Checks the starting rows first, so a mistake in the setup is not taken for a fault of
        // the run.
        QCOMPARE(counts(), before);
        Lis03a* w = open();
        msgs_.answers = {int(Msg::AnswerNo)};
        w->command(button)->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.shown[0].prompt, question);
        QCOMPARE(msgs_.shown[0].title, u"Aggiorna archivi"_s);
        QCOMPARE(msgs_.shown[0].style, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
        QCOMPARE(counts(), before);
        QVERIFY(!w->command(button)->isHidden());
        QVERIFY(w->Label3->isHidden());
        QVERIFY(w->resoconto->text().isEmpty());
        // A No leaves no trace in the daily log, whereas a refused run is logged.
        QVERIFY(!logText().contains(button));
        msgs_.answers = {int(Msg::AnswerYes)};
        w->command(button)->click();
        // The question is asked again on the second click: the earlier No is not remembered.
        QCOMPARE(msgs_.shown.size(), 2);
        QCOMPARE(counts(), after);
        QVERIFY(w->command(button)->isHidden());
    }

    // These buttons open another window and ask nothing. Command34 leaves the panel open and its
    // button shown, while Command33 closes the panel, so it has to be clicked last and w is not
    // used after it.
    void catalogueServiceButtons()
    {
        Lis03a* w = open();
        w->command(u"Command34"_s)->click();
        QVERIFY(isOpen(u"Aggcat_03"_s));
        QVERIFY(isOpen(u"lis03a"_s));
        QVERIFY(!w->command(u"Command34"_s)->isHidden());
        w->command(u"Command33"_s)->click();
        QVERIFY(isOpen(u"Aggcat_02"_s));
        QVERIFY(!isOpen(u"lis03a"_s));
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because a class with Q_OBJECT declared in a .cpp file has no header through which it could be
// compiled separately.
QTEST_MAIN(TestLis03a)
#include "tst_lis03a.moc"
