// The daily-closing window ven08 offscreen: its load and reminders, the
// totals, the department print and closing commands on the fiscal printer
// simulator over TCP, the closing with its report uploaded to a real FTP
// server on 127.0.0.1, the failures the operator is told about, and the
// report of an archived day sent again.

#include "app/schema.h"
#include "app/setup.h"
#include "devices/fiscalprinter.h"
#include "devices/fiscalsimulator.h"
#include "devices/fiscaltransport.h"
#include "exchange/arianna.h"
#include "ftptestserver.h"
#include "net/curlftpclient.h"
#include "sales/dailyclosing.h"
#include "sales/ven08.h"
#include "session/secrets.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

// The fixture starts on this day, and the expected texts further down spell it out as 20260316 and
// 16/03/2026. Changing it means changing those literals too.
const QDate kToday(2026, 3, 16);
const QString kA = u"9788806301026"_s;
// The user name is also part of the report: the expected SLSRPT headers below carry it literally,
// twice.
const QString kUser = u"libreria"_s;
const QString kPassword = u"Segreta:1"_s;
const QString kConferma = u"Attenzione  !!  Sei sicuro di voler procedere alla chiusura Giornaliera ?"_s;
const QString kConfermaInvio = u"Attenzione  !!  Sei sicuro di voler procedere all'invio dei dati ad Arianna ?"_s;

// For literals known to parse: the result is dereferenced without being tested.
Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// Writes the header and its one line straight into the tables, bypassing the sale windows. One
// copy is listed at 20, so a totrig of 18 stands for a discount of 2. The year is 2026 whatever
// day is passed, and the user code 1 matches the session that init() prepares.
void saleOfOneTitle(Database& db, qint32 numero, const char* totrig, QDate day = kToday)
{
    insertRow(db, u"ventet"_s,
              {{u"anno"_s, 2026}, {u"numero"_s, numero}, {u"codutente"_s, 1}, {u"dataor"_s, day},
               {u"cliente"_s, 1}, {u"regis"_s, u"R"_s}, {u"flagfa"_s, u"L"_s}});
    insertRow(db, u"venmot"_s,
              {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, 1}, {u"articoli"_s, kA},
               {u"descrizione"_s, u"IL TITOLO"_s}, {u"quantita"_s, 1}, {u"usato"_s, u"N"_s},
               {u"prezzo"_s, QVariant::fromValue(eur("20"))}, {u"totrig"_s, QVariant::fromValue(eur(totrig))}});
}

// The status log without the times.
QStringList statusLines(Ven08* w)
{
    QStringList out;
    // Cuts the ten characters of a prefix such as "12:00:00: " (eight for the time, two for the
    // colon and the space). A shorter line becomes an empty string instead of failing.
    for (const QString& line : w->txtStatus->toPlainText().split(u'\n')) out.append(line.mid(10));
    return out;
}

} // namespace

// The FTP server is started once and shared by the tests, while init() renews the simulator, the
// printer and the fixture's installation for each one. The base class supplies what the tests use
// without declaring it here: the session, the clock, the registry and the messages shown.
class TestVen08 : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestVen08() : WindowFixture(kToday) {}

private slots:
    void initTestCase();
    void init();
    void cleanup() { stop(); }
    void loadAndSelection();
    void calcolaTotali();
    void chiusuraOnTheSimulator();
    void chiusuraStopsWhenTheTotalsFail();
    void noFiscalPrinter();
    void answerNoChangesNothing();
    void closingSendsTheReport();
    void failedUploadToldAndSentAgain();
    void withoutSettingsNotSent();
    void reportNotWrittenRemembered();
    void missingKeyStopsTheClosing();

private:
    Ven08* open();
    void settings(const QString& password);
    QString sent(const QString& name) const;
    // To be called before the click that asks the question, and again before a second question. It
    // replaces the list of answers, so nothing left from an earlier step remains in it.
    void answerYes() { msgs_.answers = {Msg::AnswerYes}; }

    QTemporaryDir work_;
    FtpTestServer server_;
    std::unique_ptr<FiscalSimulator> sim_;
    // Shared with the window that init() registers. A test that resets it before open() gives the
    // window no printer at all.
    std::shared_ptr<FiscalPrinter> printer_;
};

// The folder must exist before the server starts on it. A server that could not start is not a
// failure here: its port stays 0, and the tests that need a real upload skip themselves.
void TestVen08::initTestCase()
{
    QVERIFY(work_.isValid());
    QVERIFY(QDir().mkpath(work_.filePath(u"server/inbox"_s)));
    server_.start(QStringLiteral(FTP_SERVER_SCRIPT), work_.filePath(u"server"_s), kUser, kPassword,
                  work_.filePath(u"logins"_s));
}

void TestVen08::init()
{
    // A new simulator for each test, so received commands, injected failures and the count of
    // closures do not carry over from the previous one.
    sim_ = std::make_unique<FiscalSimulator>();
    QVERIFY(sim_->start());
    printer_ = std::make_shared<FiscalPrinter>(std::make_unique<TcpFiscalTransport>());
    // Set after start(), because the port is asked of the running simulator.
    printer_->setAddress(u"127.0.0.1"_s, sim_->port());
    const auto windows = [this](WindowRegistry& r) {
        // The body runs when a window is opened, so it takes the value printer_ has then, not the
        // one it had when the window was registered. noFiscalPrinter() depends on this.
        r.add(u"ven08"_s, [this](Session& s, WindowRegistry& w) { return new Ven08(s, w, printer_, networkFtp()); });
    };
    // Must come before any use of inst_ and session_. Where the installation cannot be had, the
    // test is skipped with the reason.
    if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
    Database& db = inst_->db();
    // This name comes out in the printed header (7/1/2/ALFA), whereas the window title shows the
    // session's des_utente set below.
    App::seedCompanyDatabase(db, 1, u"ALFA"_s);
    session_->cod_utente = 1;
    session_->des_utente = u"LIBRERIA ALFA"_s;
    session_->anno_contabile = 2026;
    session_->nome_operatore_com = u"MARIA BIANCHI"_s;
    session_->settings.indirizzo_ip_cassa = u"127.0.0.1"_s;
    // The inbox belongs to the shared server and outlives a test. Without emptying it, a report
    // uploaded earlier would break the checks that nothing was sent.
    QDir inbox(work_.filePath(u"server/inbox"_s));
    QVERIFY(inbox.removeRecursively());
    QVERIFY(QDir().mkpath(inbox.path()));
}

// Gives null when the registry returns no window or one of another class.
Ven08* TestVen08::open()
{
    return qobject_cast<Ven08*>(registry_->open(u"ven08"_s, OpenRequest()));
}

void TestVen08::settings(const QString& password)
{
    Exchange::ParametriArianna p;
    p.ean_arianna = u"8012345678907"_s;
    p.sito_ftp = u"127.0.0.1:"_s + QString::number(server_.port());
    p.utenza_ftp = kUser;
    p.password = password;
    Exchange::salvaParametriArianna(inst_->db(), SecretBox::forStoring(session_->paths, {}), p);
}

// Reads what reached the server. A missing file gives an empty text, so comparing it with a report
// fails. The file is opened without text mode, so the CRLF line ends are compared too.
QString TestVen08::sent(const QString& name) const
{
    QFile f(work_.filePath(u"server/inbox/"_s + name));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

void TestVen08::loadAndSelection()
{
    // A failed sending of two days earlier, recorded before the window opens because the reminder
    // is written while it loads.
    EsitoInvio failed;
    failed.messaggio = u"Collegamento non riuscito,riprovare .... "_s;
    failed.stato = EsitoInvio::Stato::Collegamento;
    registraInvio(inst_->db(), QDate(2026, 3, 14), u"slsrpt.std.20260314190000.001.txt"_s, QDateTime(), failed,
                  Copertura::Chiusura);

    Ven08* w = open();
    QVERIFY(w);
    // The name is padded to 30 characters, here 13 letters and spaces plus 17 blanks, before the
    // year is added.
    QCOMPARE(w->windowTitle(), u"Gestione Vendite Clienti  1  "_s + u"LIBRERIA ALFA"_s.leftJustified(30) + u"  2026"_s);
    QCOMPARE(statusLines(w), (QStringList{u"*** Chiusura Cassa Giornaliera ***"_s, u"Prima di chiudere la Cassa. "_s,
                                          u"Inviare i dati ad Arianna... "_s,
                                          u"Dati del 14/03/2026 non inviati ad Arianna: usare \"Invio a Arianna\""_s}));
    QVERIFY(w->txtStatus->toPlainText().startsWith(u"12:00:00: "_s));
    QVERIFY(w->Option1->isChecked());
    QVERIFY(!w->dataw->isEnabled());
    QVERIFY(!w->Command1->isEnabled());
    QVERIFY(w->Label2->isHidden());
    QVERIFY(!w->ftot->isEnabled());
    // click() is used rather than setChecked() so that the window's click handling runs. The date
    // box and Command1 follow the choice in both directions.
    w->Option2->click();
    QVERIFY(w->dataw->isEnabled());
    QVERIFY(w->Command1->isEnabled());
    w->Option1->click();
    QVERIFY(!w->Command1->isEnabled());
}

// Three copies listed at 20 and sold at 18: 3 x 20 = 60,00 before discount, 3 x 18 = 54,00 taken,
// and 6,00 between the two.
void TestVen08::calcolaTotali()
{
    Database& db = inst_->db();
    saleOfOneTitle(db, 1, "18");
    saleOfOneTitle(db, 2, "18");
    saleOfOneTitle(db, 3, "18");
    Ven08* w = open();
    w->Command5->click();
    QCOMPARE(w->rep1w->text(), u"54,00"_s);
    // Boxes no line wrote keep their "0".
    QCOMPARE(w->rep2w->text(), u"0"_s);
    QCOMPARE(w->rep3w->text(), u"0"_s);
    QCOMPARE(w->rep4w->text(), u"0"_s);
    QCOMPARE(w->contaw->text(), u"60,00"_s);
    QCOMPARE(w->totaw->text(), u"54,00"_s);
    QCOMPARE(w->timpw->text(), u"6,00"_s);
    QCOMPARE(w->copiew->text(), u"3"_s);
    QCOMPARE(w->qusatow->text(), u"0,00"_s);
    QVERIFY(w->ftot->isEnabled());
    QVERIFY(w->totaw->isEnabled());
    // Nothing is archived by the totals.
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 3);
}

void TestVen08::chiusuraOnTheSimulator()
{
    saleOfOneTitle(inst_->db(), 1, "18");
    Ven08* w = open();
    // What the boxes show is not what is printed: the totals are read again.
    w->rep1w->setText(u"999,00"_s);
    // Read before the click, so the check below is on the increase and not on an absolute count.
    const int closures = sim_->printer().closures();
    w->Command2->click();
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    const QStringList received = sim_->received();
    // Printed as the boxes show them.
    QCOMPARE(received.filter(u"IMPORTO :"_s),
             (QStringList{u"7/1/1/REPARTO 1  IMPORTO :18,00"_s, u"7/1/1/REPARTO 2  IMPORTO :0"_s,
                          u"7/1/1/REPARTO 3  IMPORTO :0"_s, u"7/1/1/REPARTO 4  IMPORTO :0"_s}));
    // filter() keeps the commands containing the text anywhere, so comparing with a one-element
    // list also proves that no second such command was sent.
    QCOMPARE(received.filter(u"7/1/2/"_s), QStringList{u"7/1/2/ALFA"_s});   // the company header
    QCOMPARE(received.filter(u"x/"_s), QStringList{u"x/7////"_s});
    // The operator's name fills 20 characters: the 13 of MARIA BIANCHI and 7 spaces.
    QCOMPARE(received.filter(u"j/"_s), QStringList{u"j/OPERATORE: MARIA BIANCHI       /CASSA NUM. ///////0"_s});
    QVERIFY(received.indexOf(u"m/"_s) < received.indexOf(u"x/7////"_s));
    QCOMPARE(sim_->printer().closures(), closures + 1);
    // The 999,00 put in the box before the click has been overwritten by the total read again.
    QCOMPARE(w->rep1w->text(), u"18,00"_s);
}

void TestVen08::chiusuraStopsWhenTheTotalsFail()
{
    // The simulator answers the m/ command with an error. The closing must then stop before the x/
    // and j/ commands, since a day closed after a failed totals print could not be printed again
    // as it was.
    sim_->addFailure(*FiscalSimulator::parseFailure(u"err:m/"_s));
    Ven08* w = open();
    w->Command2->click();
    QCOMPARE(msgs_.shown.size(), 1);
    QVERIFY(!msgs_.lastPrompt().isEmpty());
    QVERIFY(sim_->received().filter(u"x/"_s).isEmpty());
    QVERIFY(sim_->received().filter(u"j/"_s).isEmpty());
    QCOMPARE(sim_->printer().closures(), 0);
}

void TestVen08::noFiscalPrinter()
{
    // Before open(), because the window receives the pointer when it is created.
    printer_.reset();
    Ven08* w = open();
    w->Command2->click();
    QCOMPARE(msgs_.lastPrompt(), u"Stampante Fiscale non collegata,controllare lo stato della stampante"_s);
}

// No answer is queued, so the confirmation is not accepted. The settings are valid and a sale is
// waiting, which leaves the answer as the one thing that holds the closing back.
void TestVen08::answerNoChangesNothing()
{
    settings(kPassword);
    saleOfOneTitle(inst_->db(), 1, "18");
    Ven08* w = open();
    w->Command4->click();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.shown[0].prompt, kConferma);
    QCOMPARE(msgs_.shown[0].title, u"Chiusura Giornaliera"_s);
    QCOMPARE(msgs_.shown[0].style, 276);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 1);
    // No report was even prepared: the check is on the folder where the closing writes it.
    QVERIFY(QDir(session_->paths.file(u"kv"_s)).entryList({u"slsrpt*"_s}).isEmpty());
    QVERIFY(w->Label2->isHidden());
}

void TestVen08::closingSendsTheReport()
{
    if (server_.port() == 0) QSKIP(qPrintable(server_.skipReason()));
    settings(kPassword);
    // The password is not stored as typed.
    const QString stored = value(u"SELECT password FROM parametri_arianna"_s).toString();
    QVERIFY(SecretBox::isEncrypted(stored));
    QVERIFY(!stored.contains(kPassword));
    Database& db = inst_->db();
    saleOfOneTitle(db, 1, "18");
    saleOfOneTitle(db, 2, "18");
    Ven08* w = open();
    answerYes();
    w->Command4->click();
    // The one message is the confirmation. Success is told in the status log and not in a box.
    QVERIFY2(msgs_.shown.size() == 1, qPrintable(msgs_.lastPrompt()));
    // "Attendere prego...." was shown while it worked, and is gone once it is done.
    QCOMPARE(w->Label2->text(), u"Attendere prego...."_s);
    QVERIFY(w->Label2->isHidden());
    // Skips the three lines written at loading. There is no fourth, because no day is waiting to
    // be sent. One "Articolo" line appears for each of the two sales.
    QCOMPARE(statusLines(w).mid(3),
             (QStringList{u"File per Arianna impostato... "_s, u"Articolo : IL TITOLO"_s, u"Articolo : IL TITOLO"_s,
                          u"File preparato...... "_s, u"Server pronto per la trasmissione  "_s,
                          u"Il File è stato  trasmesso con successo "_s}));
    // The name takes the fixture's date and time, 16 March 2026 at 12:00:00, written as
    // 20260316120000.
    const QString name = u"slsrpt.std.20260316120000.001.txt"_s;
    QCOMPARE(w->nome_file_arianna(), session_->paths.file(u"kv/"_s + name));
    QFile local(w->nome_file_arianna());
    QVERIFY(local.open(QIODevice::ReadOnly));
    // Two sales of the same title stay two LINE records of one copy each instead of being added
    // up, and END counts those records. The local file and the uploaded one must both match this
    // byte for byte.
    const QString expected = u"SLSRPT,NUM-0001,202603161200,libreria,8012345678907,Original,20260316,20260316,libreria\r\n"
                             "LINE,PublicUniqueEAN,9788806301026,1,20260316\r\n"
                             "LINE,PublicUniqueEAN,9788806301026,1,20260316\r\nEND,2\r\n"_s;
    QCOMPARE(QString::fromLatin1(local.readAll()), expected);
    QCOMPARE(sent(name), expected);
    // The sales have moved: two headers in the archive and none left among the day's sales.
    QCOMPARE(value(u"SELECT COUNT(*) FROM vente"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
    QVERIFY(giorniNonInviati(db).isEmpty());
    QCOMPARE(value(u"SELECT inviato FROM invii_arianna WHERE file = :f"_s, {{u"f"_s, name}}).toInt(), 1);
}

void TestVen08::failedUploadToldAndSentAgain()
{
    if (server_.port() == 0) QSKIP(qPrintable(server_.skipReason()));
    settings(u"sbagliata"_s);
    Database& db = inst_->db();
    saleOfOneTitle(db, 1, "18");
    Ven08* w = open();
    answerYes();
    w->Command4->click();
    // The confirmation and then the failure. The second message must name the command that sends
    // the day again, and must not reveal the password.
    QCOMPARE(msgs_.shown.size(), 2);
    QVERIFY(msgs_.lastPrompt().startsWith(u"Collegamento non riuscito,riprovare ...."_s));
    QVERIFY(msgs_.lastPrompt().contains(u"Invio a Arianna"_s));
    QVERIFY(!msgs_.lastPrompt().contains(u"sbagliata"_s));
    QCOMPARE(statusLines(w).last(), u"Collegamento non riuscito,riprovare .... "_s);
    // Archived all the same, and the day remembered as not sent.
    QCOMPARE(value(u"SELECT COUNT(*) FROM vente"_s).toInt(), 1);
    QCOMPARE(giorniNonInviati(db), QList<QDate>{kToday});
    QVERIFY(QFile::exists(w->nome_file_arianna()));

    // The password put right, as an older installation stored it (in the
    // clear), and the day sent again from the archive.
    run(db, u"UPDATE parametri_arianna SET password = :p"_s, {{u"p"_s, kPassword}});
    // The clock is moved so that the second report has a name of its own, ending in 120509. The
    // header inside it stops at the minutes, 202603161205.
    clock_.set(QDateTime(kToday, QTime(12, 5, 9)));
    // Command1 is disabled until this choice is made, and a click on a disabled button does
    // nothing.
    w->Option2->click();
    w->dataw->setText(u"aa/03/2026"_s);
    // Drops the two messages of the closing, so the counts below concern the new sending alone.
    msgs_.shown.clear();
    w->Command1->click();
    QVERIFY(msgs_.shown.isEmpty());   // not a date: nothing asked, nothing done
    w->dataw->setText(u"16/03/2026"_s);
    answerYes();
    w->Command1->click();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.shown[0].prompt, kConfermaInvio);
    QCOMPARE(msgs_.shown[0].title, u"Invio Dati"_s);
    QCOMPARE(statusLines(w).last(), u"Il File è stato  trasmesso con successo "_s);
    QCOMPARE(sent(u"slsrpt.std.20260316120509.001.txt"_s),
             u"SLSRPT,NUM-0001,202603161205,libreria,8012345678907,Original,20260316,20260316,libreria\r\n"
             "LINE,PublicUniqueEAN,9788806301026,1,20260316\r\nEND,1\r\n"_s);
    // The successful sending settles the day even though the failed attempt was recorded under
    // another file name.
    QVERIFY(giorniNonInviati(db).isEmpty());
    // The archive is read and not written again: still one sale in it.
    QCOMPARE(value(u"SELECT COUNT(*) FROM vente"_s).toInt(), 1);
}

// settings() is not called, so the table holds no parameters. The closing still archives the day
// and writes the file, but does not upload it.
void TestVen08::withoutSettingsNotSent()
{
    saleOfOneTitle(inst_->db(), 1, "18");
    Ven08* w = open();
    answerYes();
    w->Command4->click();
    QCOMPARE(msgs_.shown.size(), 2);
    QVERIFY(msgs_.lastPrompt().startsWith(u"Parametri Arianna non impostati"_s));
    QVERIFY(!statusLines(w).contains(u"File per Arianna impostato... "_s));
    QFile local(w->nome_file_arianna());
    QVERIFY(local.open(QIODevice::ReadOnly));
    // Without parameters the file has no SLSRPT header, and the LINE record ends with an empty
    // field where the other reports carry the date.
    QCOMPARE(local.readAll(), QByteArray("LINE,PublicUniqueEAN,9788806301026,1,\r\nEND,1\r\n"));
    QVERIFY(QDir(work_.filePath(u"server/inbox"_s)).entryList(QDir::Files).isEmpty());
    QCOMPARE(value(u"SELECT COUNT(*) FROM vente"_s).toInt(), 1);
    QCOMPARE(giorniNonInviati(inst_->db()), QList<QDate>{kToday});
}

void TestVen08::reportNotWrittenRemembered()
{
    // The report cannot be written (a folder stands where the file goes):
    // the operator is told, and the day is listed as not sent.
    settings(kPassword);
    saleOfOneTitle(inst_->db(), 1, "18");
    // The same name the window will work out, which holds because the fixture's clock stands still
    // between this line and the click.
    const QString path = session_->paths.file(u"kv/"_s + SlsrptReport::fileName(kToday, session_->clock.now()));
    QFile::remove(path);
    // A folder in the file's place makes the opening for writing fail whatever the user's rights
    // are.
    QVERIFY(QDir().mkpath(path));
    Ven08* w = open();
    answerYes();
    w->Command4->click();
    QCOMPARE(msgs_.shown.size(), 2);
    QVERIFY2(msgs_.lastPrompt().startsWith(u"Impossibile scrivere il file "_s), qPrintable(msgs_.lastPrompt()));
    QVERIFY(!statusLines(w).contains(u"File preparato...... "_s));
    QVERIFY(QDir(work_.filePath(u"server/inbox"_s)).entryList(QDir::Files).isEmpty());
    // The sale is archived although no report exists, so the reminder is what keeps the day from
    // being forgotten.
    QCOMPARE(value(u"SELECT COUNT(*) FROM vente"_s).toInt(), 1);
    QCOMPARE(giorniNonInviati(inst_->db()), QList<QDate>{kToday});
}

// The FTP password stored encrypted and the key file gone: the operator is
// told which file is missing and how to import it, nothing is archived and
// no key is made (a new one would never read the password).
void TestVen08::missingKeyStopsTheClosing()
{
    settings(kPassword);
    saleOfOneTitle(inst_->db(), 1, "18");
    const QString keyFile = SecretBox::keyFile(session_->paths);
    // Removed after the settings were saved, so the stored password can no longer be read. The
    // removal is verified because the test would prove nothing if the key had not been there.
    QVERIFY(QFile::remove(keyFile));
    Ven08* w = open();
    answerYes();
    w->Command4->click();
    QCOMPARE(msgs_.shown.size(), 2);
    QVERIFY(msgs_.lastPrompt().contains(QDir::toNativeSeparators(keyFile)));
    QVERIFY(msgs_.lastPrompt().contains(u"quillmar-setup import-key"_s));
    QVERIFY(!QFile::exists(keyFile));
    // Unlike a failed upload, which comes after the archiving, a missing key stops the closing
    // first: the sale is still among the day's and the archive is empty.
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM vente"_s).toInt(), 0);
}

// The tests create widgets, so the main function must set up a GUI application.
QTEST_MAIN(TestVen08)
#include "tst_ven08.moc"
