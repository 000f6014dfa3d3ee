// The catalogue update run "AGGIORNAMENTO CATALOGO": the opening's checks of
// the settings, the names listed and registered, the pages, a whole
// "SCARICA" (applied, marked, moved, logged and summed up), an import that
// fails (nothing marked or moved), a move to history that fails, and the
// connection failures; on a server in memory and on a real FTP server.

#include "app/schema.h"
#include "catalogue.h"
#include "core/textconv.h"
#include "exchange/aggcat01.h"
#include "exchange/catalogueimport.h"
#include "exchange/aggiornamento.h"
#include "exchange/ari04.h"
#include "exchange/ari06.h"
#include "exchange/arianna.h"
#include "exchange/ord06.h"
#include "ftptestserver.h"
#include "net/curlftpclient.h"
#include "net/memoryftpclient.h"
#include "session/secrets.h"
#include "windowfixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString kUser = u"libreria"_s;
const QString kPassword = u"Segreta:1"_s;
// The fixture's clock is set to this moment, and the log's name is made from it: 2026-03-20
// 09:05:07 gives 20260320090507. Change the two together.
const QDateTime kNow(QDate(2026, 3, 20), QTime(9, 5, 7));
const QString kLogName = u"agg_log_20260320090507.txt"_s;
// A standard name has 28 characters: 11 for the prefix with its dots, 8 digits, a dot, 4 digits
// and the extension. Characters 12 to 19 are 00001234, so 16 to 19 give the number 1234.
const QString kFirst = u"pricat.std.00001234.0001.txt"_s;

QString pricatName(int n)
{
    // Pads to eight digits, so 7 becomes pricat.std.00000007.0001.txt and the name keeps the
    // standard 28 characters.
    return u"pricat.std.%1.0001.txt"_s.arg(n, 8, 10, QChar(u'0'));
}

// The window's client on the test's own server in memory, which outlives
// the windows; a delete can be refused.
class SharedFtp final : public FtpClient {
public:
    // Keeps a reference to the server but a copy of the flag: the server must outlive this client,
    // and a later change of the test's refuseRemove_ reaches only clients made after it.
    explicit SharedFtp(MemoryFtpClient& server, bool refuseRemove) : s_(server), refuseRemove_(refuseRemove) {}
    using FtpClient::connectToHost;
    bool connectToHost(const QString& host, int port, const QString& user, const QString& password) override
    {
        return pass(s_.connectToHost(host, port, user, password));
    }
    void disconnectFromHost() override { s_.disconnectFromHost(); }
    bool isConnected() const override { return s_.isConnected(); }
    bool changeFolder(const QString& path) override { return pass(s_.changeFolder(path)); }
    QString currentFolder() const override { return s_.currentFolder(); }
    std::optional<QStringList> listFiles(const QString& pattern, Qt::CaseSensitivity cs) override
    {
        auto r = s_.listFiles(pattern, cs);
        // Called for its effect on the error state; the list itself, or its absence, is returned
        // unchanged.
        pass(r.has_value());
        return r;
    }
    bool download(const QString& r, const QString& l) override { return pass(s_.download(r, l)); }
    bool upload(const QString& l, const QString& r) override { return pass(s_.upload(l, r)); }
    bool remove(const QString& r) override
    {
        // Refuses before reaching the server, so the file really stays in its folder and the
        // checks on the server's content still hold.
        if (refuseRemove_) return fail(Error::Refused, r);
        return pass(s_.remove(r));
    }

private:
    // Repeats the server's outcome as this client's own, with the error code and text, because the
    // window asks the client it was given and knows nothing of the server behind it.
    bool pass(bool ok) { return ok ? succeed() : fail(s_.error(), QString(), s_.errorString()); }
    MemoryFtpClient& s_;
    bool refuseRemove_;
};

} // namespace

// Each test prepares the settings row and the files on the server, then calls open(), since the
// opening itself reads the settings, connects, lists and registers. scarica() then presses
// Command1 and waits for the worker. Results are looked for in five places: the aggiornamenti and
// articoli tables, the server's folders, the local folder, the register in Text2 and the log. The
// same window code runs on the server in memory or on the real one, according to useReal_ when the
// client is made.
class TestAggcat01 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestAggcat01() : WindowFixture(kNow.date()) { clock_.set(kNow); }

private slots:
    void initTestCase();
    void cleanupTestCase()
    {
        stop();
        real_.stop();
    }
    void init();
    void openingStops_data();
    void openingStops();
    void noCompany_data();
    void noCompany();
    void names();
    void refusedNameBecomesNoPath();
    void pages();
    void wholeRun();
    void failedImport();
    void cutFileRefused();
    void windowAnswersDuringImport();
    void failedMove_data();
    void failedMove();
    void connectionRefused_data();
    void connectionRefused();
    void realServer();
    void realServerRefuses();

private:
    // Closes whatever is open and deletes it before opening again, so the new window reads the
    // settings afresh and starts with an empty register. A pointer from an earlier call is no
    // longer valid afterwards.
    Aggcat01* open()
    {
        registry_->closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return static_cast<Aggcat01*>(registry_->open(u"aggcat_01"_s));
    }
    // Writes a complete settings row. The tests on the real server pass address and port together
    // as the site.
    void settings(const QString& site = u"ftp.arianna.test"_s)
    {
        Exchange::salvaParametriArianna(inst_->db(), SecretBox::forStoring(session_->paths, {}),
                                        Exchange::ParametriArianna{u"8012345678907"_s, u"8000000000002"_s, site, kUser,
                                                                   kPassword, u"ARIANNA"_s, u"C:\\KV_OK"_s});
    }
    // Without a number, a file without its header line.
    QByteArray updateFile(const QByteArray& number, int titles)
    {
        QList<QByteArray> lines;
        if (!number.isEmpty()) lines.append("PRICAT," + number + ",20260315,");
        // Titles are numbered from 1 in each file, so two files share their first codes: a file of
        // 3 applied after a file of 2 updates two titles and inserts one.
        for (int k = 1; k <= titles; ++k) {
            TitleLine t;
            t.ean = titleEan(k);
            lines.append(t.line());
        }
        // The last line gets its line end too; cutFileRefused() depends on that when it cuts the
        // file.
        return lines.join("\r\n") + "\r\n";
    }
    // The settings hold a Windows path; the session's paths turn it into the folder really used on
    // this machine.
    QString local(const QString& name) const { return session_->paths.map(QString(u"C:\\KV_OK\\"_s + name)); }
    QString logText() const
    {
        QFile f(local(kLogName));
        // A log that cannot be opened gives the same empty text as an empty log, so a test that
        // needs the difference checks that the file exists first.
        return f.open(QIODevice::ReadOnly) ? fromWindows1252(f.readAll()) : QString();
    }
    QString stato(const QString& name)
    {
        return value(u"SELECT stato FROM aggiornamenti WHERE nome_file = :f"_s, {{u"f"_s, name}}).toString();
    }
    // Empty slots are left out, so a position in this list matches the slot's index only while the
    // filled slots come first.
    QStringList shown(Aggcat01* w) const
    {
        QStringList names;
        for (QLineEdit* e : w->Text1)
            if (!e->text().isEmpty()) names << e->text();
        return names;
    }
    // "SCARICA", and the wait for the worker applying the file.
    void scarica(Aggcat01* w)
    {
        w->Command1->click();
        // Waits up to the five seconds qWaitFor allows by default. When there is nothing to apply
        // no worker is running and it returns at once.
        QVERIFY(QTest::qWaitFor([w] { return !w->running(); }));
    }
    QStringList registerLines(Aggcat01* w) const { return w->Text2->toPlainText().split(u'\n'); }

    // Made anew by init(). The makers look at this pointer when they are called, so a test may
    // replace the server as long as no window holds a client on the old one.
    std::unique_ptr<MemoryFtpClient> server_;
    bool refuseRemove_ = false;
    bool useReal_ = false;
    QTemporaryDir work_;
    // Declared after work_, so it is destroyed first and the server does not outlive the folder it
    // serves.
    FtpTestServer real_;
};

void TestAggcat01::initTestCase()
{
    QVERIFY(work_.isValid());
    const auto windows = [this](WindowRegistry& r) {
        r.add(u"aggcat_01"_s, [this](Session& s, WindowRegistry& w) {
            // The choice is made at each call, not at registration: useReal_ and refuseRemove_
            // have to be set before the window asks for its client.
            FtpClientMaker maker = [this]() -> std::unique_ptr<FtpClient> {
                if (useReal_) {
                    FtpTimeouts t;
                    // Short limits, so that a server that does not answer costs the test seconds.
                    t.connect = std::chrono::milliseconds(3000);
                    t.response = std::chrono::milliseconds(5000);
                    return std::make_unique<CurlFtpClient>(t);
                }
                return std::make_unique<SharedFtp>(*server_, refuseRemove_);
            };
            return new Aggcat01(s, w, maker);
        });
        // The other catalogue-service windows, for the opening without a company.
        r.add(u"ARI_04"_s, [](Session& s, WindowRegistry& w) { return new Ari04(s, w); });
        r.add(u"ARI_06"_s, [this](Session& s, WindowRegistry& w) {
            return new Ari06(s, w, [this] { return std::make_unique<SharedFtp>(*server_, false); });
        });
        r.add(u"Ord06a"_s, [](Session& s, WindowRegistry& w) { return new Ord06(s, w, Ord06::Variante::Prodotti); });
        r.add(u"Ord06b"_s, [](Session& s, WindowRegistry& w) { return new Ord06(s, w, Ord06::Variante::Contatti); });
    };
    // A skip here, in initTestCase(), skips the whole class: without a database no test can run.
    if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
    // The real server needs the history folder on disk, as the target of the move after a file is
    // applied.
    QVERIFY(QDir().mkpath(work_.filePath(u"server/ARIANNA/outbox/history"_s)));
    // The result is not checked here: a server that did not start leaves port() at 0, and the two
    // tests that need it skip themselves while the others run.
    real_.start(QStringLiteral(FTP_SERVER_SCRIPT), work_.filePath(u"server"_s), kUser, kPassword,
                work_.filePath(u"logins"_s));
}

void TestAggcat01::init()
{
    // The windows go first: their clients hold a reference to the server in memory, which is
    // replaced below.
    registry_->closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* table : {"parametri_arianna", "aggiornamenti", "articoli", "editori", "editori_arianna"})
        run(inst_->db(), u"DELETE FROM %1"_s.arg(QString::fromLatin1(table)));
    // Takes away a database failure that a test set with failOn() and left early, before its own
    // call to healed().
    healed(inst_->db());
    msgs_.shown.clear();
    server_ = std::make_unique<MemoryFtpClient>();
    server_->setAccount(kUser, kPassword);
    server_->addFolder(u"/ARIANNA/outbox/history"_s);
    refuseRemove_ = false;
    useReal_ = false;
    // The clock stands still, so every test writes a log of the same name; without this removal
    // one test would find the lines of another.
    QDir(session_->paths.map(u"C:\\KV_OK"_s)).removeRecursively();
}

void TestAggcat01::openingStops_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    // An empty column name means that settings() is not called at all, so the table stays without
    // a row.
    QTest::newRow("no row") << QString() << u"Parametri Arianna non impostati"_s;
    QTest::newRow("site") << u"sito_ftp"_s << u"Nome del Sito FTP di Arianna non impostato"_s;
    QTest::newRow("user") << u"utenza_ftp"_s
                          << u"Nome Utenza per l'accesso al Sito FTP di Arianna non impostato"_s;
    QTest::newRow("password") << u"password"_s
                              << u"Password per l'accesso al Sito FTP di Arianna non impostata"_s;
    QTest::newRow("folder") << u"cartella"_s << u"Nome cartella sul sito FTP di Arianna non impostato"_s;
    QTest::newRow("local folder") << u"cartella_l"_s << u"Nome cartella locale non impostata"_s;
}

void TestAggcat01::openingStops()
{
    QFETCH(QString, column);
    QFETCH(QString, message);
    if (!column.isEmpty()) {
        settings();
        // An empty text passes: the settings before the missing one are empty.
        const QString empty = column == u"sito_ftp" ? u"utenza_ftp"_s : u"sito_ftp"_s;
        // One column becomes empty and another NULL. With "cartella", sito_ftp is '' and cartella
        // NULL, and the message has to name the folder, not the site. For sito_ftp itself the
        // empty one is utenza_ftp, so a column is not set twice.
        run(inst_->db(), u"UPDATE parametri_arianna SET "_s + empty + u" = '', "_s + column + u" = NULL"_s);
    }
    // A file is waiting on the server, so an empty list and zero logins show that the opening
    // stopped before connecting.
    server_->putFile(u"/ARIANNA/outbox/"_s + kFirst, updateFile("1", 1));
    Aggcat01* w = open();
    QCOMPARE(w->windowTitle(), u"AGGIORNAMENTO CATALOGO"_s);
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), message);
    QCOMPARE(server_->logins(), 0);
    QVERIFY(!QFile::exists(local(kLogName)));
    QVERIFY(shown(w).isEmpty());
    // The buttons repeat the message and do nothing else.
    for (QPushButton* b : {w->Command1, w->Command3, w->Command4}) {
        // Cleared for each button, so a size of 1 means one message per click.
        msgs_.shown.clear();
        b->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), message);
    }
    QCOMPARE(server_->logins(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM aggiornamenti"_s).toLongLong(), 0);
    QVERIFY(isOpen(u"aggcat_01"_s));
}

void TestAggcat01::noCompany_data()
{
    QTest::addColumn<QString>("window");
    for (const char* name : {"aggcat_01", "ARI_04", "ARI_06", "Ord06a", "Ord06b"}) QTest::newRow(name) << QString::fromLatin1(name);
}

// Without a company a catalogue-service window says so, as every company
// window does, and does not stay open with buttons that do nothing.
void TestAggcat01::noCompany()
{
    QFETCH(QString, window);
    // Settings and a file are in place, so the missing company is the one reason left for the
    // window to stop.
    settings();
    server_->putFile(u"/ARIANNA/outbox/"_s + kFirst, updateFile("1", 1));
    session_->setDati(nullptr);
    // Gives the session a company again even when a check below fails and returns early; the
    // following tests would otherwise open without one.
    const auto back = qScopeGuard([this] { session_->setDati(inst_->openAnother()); });
    registry_->open(window);
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!. Società non selezionata"_s);
    // Lets the pending events run, so a close requested during the opening has taken place before
    // isOpen() is asked.
    QTest::qWait(0);
    QVERIFY(!isOpen(window));
    QCOMPARE(server_->logins(), 0);
}

void TestAggcat01::names()
{
    settings();
    const QString applied = pricatName(7);
    // Already applied, with a date of its own. The listing must keep this row as it is and not add
    // a second one or put it back to "N".
    run(inst_->db(), u"INSERT INTO aggiornamenti (nome_file, stato, data, numero) VALUES (:f, 'S', :d, 7)"_s,
        {{u"f"_s, applied}, {u"d"_s, QDate(2026, 1, 2)}});
    // Nine names: two are skipped without a word, four are refused with a line, three are listed.
    // The same three make the row count at the end, the one inserted above included.
    const QStringList names{
        u"PRICAT.STD.00000002.0001.txt"_s,    // any case for the prefix
        u"pricat.std.00000003.0001.TXT"_s,    // skipped silently
        u"pricat.xyz.00000004.0001.txt"_s,    // skipped silently
        u"pricat.std.0000005.0001.txt"_s,     // 27
        u"pricat.std.000000006.0001.txt"_s,   // 29
        u"pricat.std.0000A008.0001.txt"_s,    // progressive with a letter
        u"pricat.std.0000 009.0001.txt"_s,    // a blank: not a local name
        applied,
        kFirst,
    };
    for (const QString& n : names) server_->putFile(u"/ARIANNA/outbox/"_s + n, updateFile("1", 1));
    Aggcat01* w = open();
    QVERIFY(msgs_.shown.isEmpty());
    // One line per refused name, in the server's order.
    QStringList lines = registerLines(w);
    QCOMPARE(lines.takeFirst(), u"Server Connesso...."_s);
    // Both lists are sorted before they are compared, so this check does not depend on the order
    // in which the server lists its files.
    lines.sort();
    QStringList expected{u"Nome file pricat.std.0000 009.0001.txt non standard."_s,
                         u"Nome file pricat.std.0000005.0001.txt non standard."_s,
                         u"Nome file pricat.std.000000006.0001.txt non standard."_s,
                         u"Nome file pricat.std.0000A008.0001.txt contiene un progressivo non valido."_s};
    expected.sort();
    QCOMPARE(lines, expected);
    QCOMPARE(shown(w), QStringList({u"PRICAT.STD.00000002.0001.txt"_s, applied, kFirst}));
    // New names green, bold, italic, the first selected; applied ones white, italic.
    QVERIFY(w->Text1[0]->styleSheet().contains(u"#00ff00"_s));
    QVERIFY(w->Text1[0]->font().bold() && w->Text1[0]->font().italic());
    QVERIFY(w->Text1[1]->styleSheet().contains(u"#ffffff"_s));
    QVERIFY(!w->Text1[1]->font().bold() && w->Text1[1]->font().italic());
    QVERIFY(w->Text1[2]->font().bold());
    QVERIFY(w->Agg_file[0]->isChecked());
    // The fourth slot has no name, so it keeps the plain font.
    QVERIFY(!w->Text1[3]->font().italic());
    // Registered: "N", today, the number of characters 16 to 19.
    QCOMPARE(stato(kFirst), u"N"_s);
    QCOMPARE(value(u"SELECT data FROM aggiornamenti WHERE nome_file = :f"_s, {{u"f"_s, kFirst}}).toDate(),
             kNow.date());
    // The number comes from the name, not from the file: the header line written above says 1.
    QCOMPARE(value(u"SELECT numero FROM aggiornamenti WHERE nome_file = :f"_s, {{u"f"_s, kFirst}}).toInt(), 1234);
    QCOMPARE(stato(applied), u"S"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM aggiornamenti"_s).toLongLong(), 3);
    // The log is open and holds nothing yet.
    QVERIFY(QFile::exists(local(kLogName)));
    QCOMPARE(logText(), QString());
}

void TestAggcat01::refusedNameBecomesNoPath()
{
    settings();
    Aggcat01* w = open();
    const QString withSlash = u"pricat.std/00001234.0001.txt"_s;
    QCOMPARE(withSlash.size(), 28);
    // All three have the standard 28 characters, so the length alone would let them through. What
    // refuses them is the slash, the two dots in a row and the backslash, which could lead a local
    // path elsewhere.
    for (const QString& bad : {withSlash, u"pricat.std.00001234..001.txt"_s, u"pricat.std.00001234.0001\\txt"_s}) {
        // Called directly on the run, without a listing: registering refuses the name with 0, and
        // downloading has to make the same check by itself.
        QCOMPARE(w->run()->registra_file(bad), 0);
        QCOMPARE(registerLines(w).last(), u"Nome file "_s + bad + u" non standard."_s);
        w->run()->scarica_file(bad);
        QCOMPARE(registerLines(w).last(), u"Nome file "_s + bad + u" non standard."_s);
    }
    QCOMPARE(value(u"SELECT COUNT(*) FROM aggiornamenti"_s).toLongLong(), 0);
}

void TestAggcat01::pages()
{
    settings();
    // One more than the ten slots of a page, so the second page holds a single name.
    for (int n = 1; n <= 11; ++n) server_->putFile(u"/ARIANNA/outbox/"_s + pricatName(n), updateFile("1", 1));
    Aggcat01* w = open();
    QCOMPARE(shown(w).size(), 10);
    QCOMPARE(shown(w).first(), pricatName(1));
    w->Command3->click();
    QCOMPARE(w->run()->inizio_pagina, 10);
    QCOMPARE(shown(w), QStringList({pricatName(11)}));
    QVERIFY(w->Text1[1]->styleSheet().contains(u"#ffffff"_s));
    // Never past the entries: a page from the end shows nothing.
    w->Command3->click();
    // From 10 a full step would give 20; the start stops at the number of entries, 11, and nothing
    // is left to show.
    QCOMPARE(w->run()->inizio_pagina, 11);
    QVERIFY(shown(w).isEmpty());
    QCOMPARE(registerLines(w).last(), u"Non ci sono aggiornamenti da scaricare."_s);
    w->Command4->click();
    // Back by ten from 11 gives 1, not 0. Entries are counted from 0, so the page starts with the
    // second file.
    QCOMPARE(w->run()->inizio_pagina, 1);
    QCOMPARE(shown(w).first(), pricatName(2));
    // The first click would go from 1 to -9 and is held at 0; the second has to stay there.
    w->Command4->click();
    w->Command4->click();
    QCOMPARE(w->run()->inizio_pagina, 0);
    // "SCARICA" on an empty slot lists again only.
    w->Command3->click();
    QCOMPARE(shown(w).size(), 1);
    // The page holds one name, in the first slot, so the sixth is empty.
    w->Agg_file[5]->setChecked(true);
    scarica(w);
    QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toLongLong(), 0);
    QCOMPARE(shown(w), QStringList({pricatName(11)}));
    // All the listings of this test went through the connection made at the opening.
    QCOMPARE(server_->logins(), 1);
}

void TestAggcat01::wholeRun()
{
    settings();
    server_->putFile(u"/ARIANNA/outbox/"_s + kFirst, updateFile("57", 2));
    Aggcat01* w = open();
    QVERIFY(w->Agg_file[0]->isChecked());
    // Counted before the run, so the lines checked later are those this run added.
    const qsizetype before = registerLines(w).size();
    scarica(w);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toLongLong(), 2);
    QCOMPARE(stato(kFirst), u"S"_s);
    QVERIFY(server_->file(u"/ARIANNA/outbox/history/"_s + kFirst).has_value());
    QVERIFY(!server_->file(u"/ARIANNA/outbox/"_s + kFirst).has_value());
    // The local copy is removed once the move has succeeded; failedMove() checks that it stays
    // when the move fails.
    QVERIFY(!QFile::exists(local(kFirst)));
    // The log: the import's header line, then the three lines of the file.
    const QStringList log = logText().split(u"\r\n"_s);
    // Four lines, each with its line end, split into five pieces: the last is the empty text after
    // the final line end.
    QCOMPARE(log.size(), 5);
    QVERIFY(log[0].startsWith(u"In elaborazione il file PRICAT "_s));
    QCOMPARE(log.mid(1), QStringList({u"Aggiornamento PRICAT N. 57 nel file "_s + kFirst + u" elaborato con successo"_s,
                                      u"Titoli nuovi: \t2\taggiornati: \t0\tcancellati: \t0"_s,
                                      u"TOTALE INSERIMENTI: \t2\tTOTALE AGGIORNAMENTI: \t0\tTOTALE CANCELLAZIONI: \t0"_s,
                                      QString()}));
    const QStringList lines = registerLines(w).mid(before);
    const qsizetype ok = lines.indexOf(u"Download del file: "_s + local(kFirst) + u" effettuato con successo."_s);
    QVERIFY2(ok >= 0, qPrintable(lines.join(u'|')));
    // Looks for the download line first and then compares the 14 lines that follow it, blanks
    // included, so a missing or moved line is noticed.
    QCOMPARE(lines.mid(ok + 1, 14),
             QStringList({QString(), u"Titoli nuovi: \t2"_s, u"Aggiornati: \t0"_s, u"Cancellati: \t0"_s,
                          u"Scartati:   \t0"_s, u"============"_s, QString(), u"TOTALE: \t2"_s, QString(),
                          u"TOTALE INSERIMENTI: \t2"_s, u"TOTALE AGGIORNAMENTI: \t0"_s,
                          u"TOTALE CANCELLAZIONI: \t0"_s, u"TOTALE SCARTATI: \t0"_s, QString()}));
    // Listed again without it.
    QVERIFY(shown(w).isEmpty());
    QCOMPARE(registerLines(w).last(), u"Non ci sono aggiornamenti da scaricare."_s);

    // A second file, without a header: the run totals go on, and its log
    // line gives the number of the last header read.
    server_->putFile(u"/ARIANNA/outbox/"_s + pricatName(2), updateFile(QByteArray(), 3));
    // Each of the two buttons lists again. Forward alone can land past the single entry; going
    // back brings the start to 0, where the new file shows.
    w->Command3->click();
    w->Command4->click();
    QCOMPARE(shown(w), QStringList({pricatName(2)}));
    scarica(w);
    QVERIFY(registerLines(w).contains(u"TOTALE AGGIORNAMENTI: \t2"_s));
    QVERIFY(registerLines(w).contains(u"TOTALE INSERIMENTI: \t3"_s));
    QVERIFY2(logText().contains(u"\r\nAggiornamento PRICAT N. 57 nel file "_s + pricatName(2) +
                                u" elaborato con successo\r\n"_s),
             qPrintable(logText()));
    QVERIFY(logText().endsWith(
        u"TOTALE INSERIMENTI: \t3\tTOTALE AGGIORNAMENTI: \t2\tTOTALE CANCELLAZIONI: \t0\r\n"_s));
}

void TestAggcat01::failedImport()
{
    settings();
    server_->putFile(u"/ARIANNA/outbox/"_s + kFirst, updateFile("57", 2));
    // The second title fails after the first went through. Zero titles afterwards show that the
    // file is applied in one transaction, as a whole.
    failOn(inst_->db(), QString::fromLatin1(titleEan(2)));
    Aggcat01* w = open();
    scarica(w);
    // The failure is lifted before the second attempt further down, which has to work in the same
    // window.
    healed(inst_->db());
    QCOMPARE(stato(kFirst), u"N"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toLongLong(), 0);
    QVERIFY(server_->file(u"/ARIANNA/outbox/"_s + kFirst).has_value());
    QVERIFY(!server_->file(u"/ARIANNA/outbox/history/"_s + kFirst).has_value());
    const QString text = w->Text2->toPlainText();
    // The register's download line ends with these words too, so it must not appear when the
    // import fails.
    QVERIFY(!text.contains(u"effettuato con successo"_s));
    QVERIFY(!text.contains(u"TOTALE INSERIMENTI"_s));
    QVERIFY2(text.contains(u"Aggiornamento del file "_s + kFirst + u" non effettuato: "_s), qPrintable(text));
    QVERIFY(!logText().contains(u"elaborato con successo"_s));
    // Still to apply: green at the next listing, and it applies once healed.
    QVERIFY(w->Text1[0]->font().bold());
    // No slot is chosen here: the listing after the failure has selected the file again, as it
    // does with the first new name.
    scarica(w);
    QCOMPARE(stato(kFirst), u"S"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toLongLong(), 2);
}

// A file cut on the server (its last record stops short, with no line end):
// refused whole, left "N" on the server's folder, no title written; the
// message names the line.
void TestAggcat01::cutFileRefused()
{
    settings();
    QByteArray cut = updateFile("57", 3);
    // This has to come first: with the last line end gone, lastIndexOf() finds the one before the
    // last record.
    cut.chop(2);                                            // the last line end
    // The difference is the length of the last record plus one. With a record of 200 characters,
    // 201 - 60 = 141 are cut and 59 remain.
    cut.chop(cut.size() - cut.lastIndexOf('\n') - 60);     // and the last record after its 59th character
    server_->putFile(u"/ARIANNA/outbox/"_s + kFirst, cut);
    Aggcat01* w = open();
    scarica(w);
    QCOMPARE(stato(kFirst), u"N"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toLongLong(), 0);
    QVERIFY(server_->file(u"/ARIANNA/outbox/"_s + kFirst).has_value());
    QVERIFY(!server_->file(u"/ARIANNA/outbox/history/"_s + kFirst).has_value());
    const QString message = Exchange::ImportMessages::kArchivioIncompleto.arg(kFirst).arg(4);
    QCOMPARE(msgs_.lastPrompt(), message);
    const QString text = w->Text2->toPlainText();
    QVERIFY2(text.contains(u"Aggiornamento del file "_s + kFirst + u" non effettuato: "_s + message), qPrintable(text));
    QVERIFY(!text.contains(u"TOTALE INSERIMENTI"_s));
    QVERIFY(!logText().contains(u"elaborato con successo"_s));
}

// The import runs off the window's thread: while it waits inside its
// transaction the window's events go on, its bar moves and its buttons are
// off; once it ends they come back and the file is applied.
void TestAggcat01::windowAnswersDuringImport()
{
    settings();
    server_->putFile(u"/ARIANNA/outbox/"_s + kFirst, updateFile("57", 2));
    Aggcat01* w = open();
    // Atomic because the worker and the test's thread both use them. The hook holds them by
    // reference, so the worker has to end before this function returns.
    std::atomic_bool inside{false};
    std::atomic_bool release{false};
    // The hook runs on the thread that does the import, with the file's changes written but not
    // committed; holding it there keeps the transaction open while the window is examined.
    w->run()->primaDelCommit = [&](Database&) {
        inside = true;
        // On the window's own thread nothing else could run: waiting would hang.
        if (QThread::currentThread() == w->thread()) return;
        while (!release) QThread::msleep(1);
    };
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
    // With an interval of 0 the timer fires at each turn of the event loop, so the count grows
    // only while the window's thread is handling events.
    timer.start(0);
    // Not scarica(): it would wait for the end of a worker that is itself waiting for release.
    w->Command1->click();
    // Whatever fails, the worker is let go and ends before the test's locals do.
    const auto freed = qScopeGuard([&] {
        release = true;
        (void)QTest::qWaitFor([w] { return !w->running(); });
    });
    QVERIFY(QTest::qWaitFor([&] { return inside.load(); }));
    // An import on the window's thread would have finished inside click() and Command1 would be
    // enabled again by now.
    QVERIFY2(!release && !w->Command1->isEnabled(), "the import ran on the window's thread");
    // The window's events go on; its bar runs (busy, or measured once the
    // import reports how far it got).
    QVERIFY(QTest::qWaitFor([&] { return ticks > 1; }));
    QVERIFY(w->ProgressBar1->maximum() == 0 || w->ProgressBar1->value() > 0);
    for (QPushButton* b : {w->Command1, w->Command2, w->Command3, w->Command4}) QVERIFY(!b->isEnabled());
    QVERIFY(!w->Frame1->isEnabled());
    QCOMPARE(stato(kFirst), u"N"_s);   // not committed yet
    release = true;
    // Waits for the button, not for running(), because the checks that follow are on what the
    // window gives back at the end.
    QVERIFY(QTest::qWaitFor([&] { return w->Command1->isEnabled(); }));
    for (QPushButton* b : {w->Command2, w->Command3, w->Command4}) QVERIFY(b->isEnabled());
    QVERIFY(w->Frame1->isEnabled());
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(stato(kFirst), u"S"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toLongLong(), 2);
    QVERIFY(registerLines(w).contains(u"TOTALE INSERIMENTI: \t2"_s));
    QVERIFY(shown(w).isEmpty());
}

void TestAggcat01::failedMove_data()
{
    QTest::addColumn<bool>("noHistory");
    QTest::addColumn<QString>("line");
    // The expected line is that of the step that failed; the general line about the move has to
    // come right after it.
    QTest::newRow("no history folder") << true << u"Cambio Directory: 'ARIANNA/outbox/history' non andato a buon fine."_s;
    QTest::newRow("delete refused") << false << u"Cancellazione File: "_s + kFirst + u" non andata a buon fine."_s;
}

void TestAggcat01::failedMove()
{
    QFETCH(bool, noHistory);
    QFETCH(QString, line);
    settings();
    if (noHistory) {
        // Replaces the server made by init() with one that has outbox but no history. No window is
        // open at this point, so no client refers to the old one.
        server_ = std::make_unique<MemoryFtpClient>();
        server_->setAccount(kUser, kPassword);
        server_->addFolder(u"/ARIANNA/outbox"_s);
    }
    refuseRemove_ = !noHistory;
    server_->putFile(u"/ARIANNA/outbox/"_s + kFirst, updateFile("57", 2));
    Aggcat01* w = open();
    scarica(w);
    // The step's error, then the run's: two message boxes.
    QCOMPARE(msgs_.shown.size(), 2);
    const QStringList lines = registerLines(w);
    const qsizetype at = lines.indexOf(line);
    QVERIFY2(at >= 0, qPrintable(lines.join(u'|')));
    QCOMPARE(lines.at(at + 1),
             u"Spostamento nella cartella /outbox/history del file: "_s + kFirst + u" non andato a buon fine."_s);
    QVERIFY(!lines.contains(u"TOTALE INSERIMENTI: \t2"_s));
    // The titles were committed and the file marked before the move, so a failed move does not
    // undo them. Local copy and server file both stay, and no success line goes into the log.
    QCOMPARE(stato(kFirst), u"S"_s);
    QVERIFY(QFile::exists(local(kFirst)));
    QVERIFY(!logText().contains(u"elaborato con successo"_s));
    QVERIFY(server_->file(u"/ARIANNA/outbox/"_s + kFirst).has_value());
    // Listed white, and applicable again: the row keeps "S".
    QCOMPARE(shown(w), QStringList({kFirst}));
    QVERIFY(!w->Text1[0]->font().bold());
    QVERIFY(w->Text1[0]->styleSheet().contains(u"#ffffff"_s));
    refuseRemove_ = false;
    if (noHistory) server_->addFolder(u"/ARIANNA/outbox/history"_s);
    w = open();   // a client without the refusal
    // The automatic choice is for new names and this one is already marked "S", so the slot is
    // chosen by hand.
    w->Agg_file[0]->setChecked(true);
    scarica(w);
    QCOMPARE(stato(kFirst), u"S"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toLongLong(), 2);
    // Applying the file again finds both titles and updates them, so the count stays at 2, and
    // this time the move goes through.
    QVERIFY(registerLines(w).contains(u"Aggiornati: \t2"_s));
    QVERIFY(!server_->file(u"/ARIANNA/outbox/"_s + kFirst).has_value());
}

void TestAggcat01::connectionRefused_data()
{
    QTest::addColumn<bool>("unreachable");
    QTest::newRow("wrong password") << false;
    QTest::newRow("unreachable") << true;
}

void TestAggcat01::connectionRefused()
{
    QFETCH(bool, unreachable);
    settings();
    // Either the host does not answer or the account has another password. Both must give the same
    // single line in the register.
    if (unreachable) server_->setReachable(false);
    else server_->setAccount(kUser, u"altra"_s);
    server_->putFile(u"/ARIANNA/outbox/"_s + kFirst, updateFile("57", 2));
    Aggcat01* w = open();
    QCOMPARE(registerLines(w), QStringList({u"Connessione al server non riuscita.Riprovare più tardi...."_s}));
    QVERIFY(!w->run()->connesso);
    // Every later listing tries again.
    w->Command3->click();
    QCOMPARE(registerLines(w).size(), 2);
    QCOMPARE(registerLines(w).last(), u"Connessione al server non riuscita.Riprovare più tardi...."_s);
    // A connection error may carry the server's text, so both the messages and the register are
    // searched for the password.
    for (const auto& m : msgs_.shown) QVERIFY(!m.prompt.contains(kPassword));
    QVERIFY(!w->Text2->toPlainText().contains(kPassword));
}

void TestAggcat01::realServer()
{
    // Port 0 means the server did not start, for the reason given in the skip.
    if (real_.port() == 0) QSKIP(qPrintable(real_.skipReason()));
    // Set before open(), because the client maker reads it; init() puts it back to false for the
    // next test.
    useReal_ = true;
    settings(u"127.0.0.1:"_s + QString::number(real_.port()));
    const QString outbox = work_.filePath(u"server/ARIANNA/outbox/"_s);
    QFile f(outbox + kFirst);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(updateFile("57", 2));
    // Closed before the window opens, so the server finds the whole content on disk and not a part
    // still in the buffer.
    f.close();
    Aggcat01* w = open();
    QCOMPARE(shown(w), QStringList({kFirst}));
    scarica(w);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(stato(kFirst), u"S"_s);
    QVERIFY(QFile::exists(outbox + u"history/"_s + kFirst));
    QVERIFY(!QFile::exists(outbox + kFirst));
    QVERIFY(!QFile::exists(local(kFirst)));
    QVERIFY(logText().contains(u"Aggiornamento PRICAT N. 57 nel file "_s + kFirst + u" elaborato con successo"_s));
    QVERIFY(shown(w).isEmpty());
    // init() does not touch the real server's folder, so the test takes its file away itself.
    QFile::remove(outbox + u"history/"_s + kFirst);
}

void TestAggcat01::realServerRefuses()
{
    if (real_.port() == 0) QSKIP(qPrintable(real_.skipReason()));
    useReal_ = true;
    // A wrong password, then a port where nobody listens.
    settings(u"127.0.0.1:"_s + QString::number(real_.port()));
    // Overwrites the stored password after settings() has written a valid row, so the login is the
    // one thing that can fail.
    run(inst_->db(), u"UPDATE parametri_arianna SET password = 'sbagliata'"_s);
    Aggcat01* w = open();
    QCOMPARE(registerLines(w), QStringList({u"Connessione al server non riuscita.Riprovare più tardi...."_s}));
    QTcpServer closed;
    // Listening for a moment gets a port number that was free; once closed, nobody answers on it
    // and the connection is refused.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    run(inst_->db(), u"UPDATE parametri_arianna SET sito_ftp = :s"_s, {{u"s"_s, u"127.0.0.1:"_s + QString::number(port)}});
    // A new window, because the changed site is read at the opening. Its register starts empty, so
    // one line is expected again, not two.
    w = open();
    QCOMPARE(registerLines(w), QStringList({u"Connessione al server non riuscita.Riprovare più tardi...."_s}));
}

QTEST_MAIN(TestAggcat01)
#include "tst_aggcat01.moc"
