// The producers and participants refill: the file choices, the columns of a
// participants line, the producers records field by field, a whole run on a
// real FTP server with an anonymous login, and the tables left as they were
// by a failed download, an empty folder or a failure halfway.

#include "app/schema.h"
#include "app/setup.h"
#include "db/database.h"
#include "exchange/ari06.h"
#include "exchange/editoriarianna.h"
#include "ftptestserver.h"
#include "net/curlftpclient.h"
#include "windowfixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Exchange::EditoriArianna;

namespace {

// A producers record: the fields at their places, blanks elsewhere, 490 characters.
QByteArray producer(const QByteArray& code, const QByteArray& name, const QByteArray& seat, const QByteArray& ean)
{
    // The code may take 13 characters, from 2 to 14, because the name starts at 15 and is written
    // after it. Each replace swaps as many bytes as it inserts, so the record stays at 490 as long
    // as the fields fit.
    QByteArray r(490, ' ');
    r.replace(2, code.size(), code);
    r.replace(15, name.size(), name);
    r.replace(85, seat.size(), seat);
    r.replace(133, ean.size(), ean);
    r[489] = '\n';   // a line end falls in the tail no field takes
    return r;
}

// A TAB closes a column instead of separating two, so 16 columns normally carry 16 TABs. With
// lastTab false there are 15 and the reader loses the last column.
QByteArray participant(const QList<QByteArray>& columns, bool lastTab = true)
{
    return columns.join('\t') + (lastTab ? "\t" : "") + "\r\n";
}

QList<QByteArray> participantColumns(const QByteArray& code, const QByteArray& piva = "01234567890")
{
    // Columns 5, 10 and 12, counted from 0, stay empty. Tests change 0 to mark a line as deleted,
    // 1 to give it another record type, and 11 for the VAT number.
    QList<QByteArray> c(16);
    c[0] = "";
    c[1] = "ED";
    c[2] = "E";
    c[3] = code;
    c[4] = "EDITORE " + code;
    c[6] = "VIA ROMA 1";
    c[7] = "20100";
    c[8] = "MILANO";
    c[9] = "MI";
    c[11] = piva;
    c[13] = "02123456";
    c[14] = "02654321";
    c[15] = "ITALIA";
    return c;
}

// Stands in for the window when sostituisci is called directly, and turns one chosen value of the
// row counter into a database error.
class ThrowingSink final : public Exchange::EditoriSink {
public:
    explicit ThrowingSink(qint64 at) : at_(at) {}
    void append(const QString& line, bool) override { lines << line; }
    void contatore(qint64 n) override
    {
        // The counter is reported while the rows are being replaced, so throwing from it breaks
        // the work off in the middle. A sink made with -1 matches no count and lets the run
        // finish.
        if (n == at_) throw DbError(u"guasto di prova"_s);
    }
    void message(const QString& prompt) override { lines << prompt; }
    QStringList lines;

private:
    qint64 at_;
};

} // namespace

// The tests of the name choices and of the two readers work on plain values. The others need the
// database, and those that need the FTP server too skip themselves when its port is 0.
class TestAri06 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestAri06() : WindowFixture(QDate(2026, 3, 20)) {}

private slots:
    void initTestCase();
    void cleanupTestCase()
    {
        stop();
        server_.stop();
    }
    void init();
    void producersChoice_data();
    void producersChoice();
    void participantsChoice();
    void columns_data();
    void columns();
    void producerRecords();
    void participantLines();
    void wholeRun();
    void emptyFolders();
    void failedDownload();
    void fileWithoutRecords_data();
    void fileWithoutRecords();
    void failureHalfway_data();
    void failureHalfway();
    void unreachable();

private:
    Ari06* open()
    {
        // Closing everything first gives a new window with an empty log, so a second run inside
        // one test is not mixed up with the lines of the first.
        registry_->closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return static_cast<Ari06*>(registry_->open(u"ARI_06"_s));
    }
    // The first pub is the folder handed to the server as its public root. The second belongs to
    // the path a client sees, /pub/arianna/.
    QString pub(const QString& path) const { return work_.filePath(u"pub/pub/arianna/"_s + path); }
    void put(const QString& path, const QByteArray& data)
    {
        // The folder must already exist; init() makes both. A failed QVERIFY leaves only this
        // helper: the test is marked as failed, but the caller goes on. The file is closed on
        // return, so the server reads it complete.
        QFile f(pub(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // One marker row in each table. A test that finds it again knows that the refill was not
    // carried out, or that it was undone.
    void oldRows()
    {
        run(inst_->db(), u"INSERT INTO produttori (codice, descrizione) VALUES ('VECCHIO', 'VECCHIO')"_s);
        run(inst_->db(), u"INSERT INTO partecipanti (codice, descrizione) VALUES ('VECCHIO', 'VECCHIO')"_s);
    }
    qint64 count(const QString& table) { return value(u"SELECT COUNT(*) FROM "_s + table).toLongLong(); }
    bool hasOld(const QString& table)
    {
        return value(u"SELECT COUNT(*) FROM "_s + table + u" WHERE codice = 'VECCHIO'"_s).toLongLong() == 1;
    }
    // Gives the whole log in order. Tests that compare the full list also fail on a line too many
    // or out of place.
    QStringList lines(Ari06* w) { return w->Text2->toPlainText().split(u'\n'); }

    QTemporaryDir work_;
    FtpTestServer server_;
};

void TestAri06::initTestCase()
{
    QVERIFY(work_.isValid());
    const auto windows = [](WindowRegistry& r) {
        // The window takes a factory for its FTP client. The test passes the real curl client with
        // timeouts of 3 and 5 seconds, so that a server that does not answer cannot hold up the
        // run for long.
        r.add(u"ARI_06"_s, [](Session& s, WindowRegistry& w) {
            return new Ari06(s, w, [] {
                FtpTimeouts t;
                t.connect = std::chrono::milliseconds(3000);
                t.response = std::chrono::milliseconds(5000);
                return std::unique_ptr<FtpClient>(std::make_unique<CurlFtpClient>(t));
            });
        });
    };
    // This comes before the server is started, so a skip leaves no server process behind.
    if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    session_->cod_utente = 1;
    QVERIFY(QDir().mkpath(work_.filePath(u"home"_s)));
    QVERIFY(QDir().mkpath(work_.filePath(u"pub"_s)));
    server_.start(QStringLiteral(FTP_SERVER_SCRIPT), work_.filePath(u"home"_s), u"utente"_s, u"segreta"_s,
                  work_.filePath(u"logins"_s), work_.filePath(u"pub"_s));
}

void TestAri06::init()
{
    registry_->closeAll();
    run(inst_->db(), u"DELETE FROM produttori"_s);
    run(inst_->db(), u"DELETE FROM partecipanti"_s);
    msgs_.shown.clear();
    // Files and folders from the test before would take part in the choice of the newest name, so
    // the tree is removed and built again empty.
    QDir(work_.filePath(u"pub/pub"_s)).removeRecursively();
    QVERIFY(QDir().mkpath(pub(u"produttori"_s)));
    QVERIFY(QDir().mkpath(pub(u"db.ean"_s)));
    // The server address is read from the user's row. Setting it before each test also restores it
    // after the test that puts NULL there. There is no WHERE, so it holds for whichever user the
    // session has.
    run(inst_->db(), u"UPDATE utenti SET ftp_arianna = :h"_s,
        {{u"h"_s, u"127.0.0.1:"_s + QString::number(server_.port())}});
}

void TestAri06::producersChoice_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("chosen");
    // The six digits are day, month and year. As plain text 311224 would win over 010125, but 1
    // January 2025 is later than 31 December 2024.
    QTest::newRow("newest") << QStringList{u"PFX311224.EXP"_s, u"PFX010125.EXP"_s} << u"PFX010125.EXP"_s;
    // Equal dates do not replace the name already found, so the order of the listing decides. The
    // name with an A where the dot should be is accepted as well.
    QTest::newRow("same date, first listed") << QStringList{u"PFX010125AEXP"_s, u"PFX010125.EXP"_s}
                                             << u"PFX010125AEXP"_s;
    // Years are compared by their two digits, so 99 counts as later than 25.
    QTest::newRow("two-digit year") << QStringList{u"PFX010125.EXP"_s, u"PFX010199.EXP"_s} << u"PFX010199.EXP"_s;
    // The match is case-sensitive. An empty answer means that no name was fit.
    QTest::newRow("small letters") << QStringList{u"pfx010125.exp"_s} << QString();
    // A date of zeros is not chosen even when it is the only one.
    QTest::newRow("dated 000000") << QStringList{u"PFX000000.EXP"_s} << QString();
    QTest::newRow("first entry counts") << QStringList{u"PFX020125.EXP"_s, u"readme"_s} << u"PFX020125.EXP"_s;
    QTest::newRow("no EXP") << QStringList{u"PFX020125.TXT"_s, u"PFX"_s} << QString();
}

void TestAri06::producersChoice()
{
    QFETCH(QStringList, names);
    QFETCH(QString, chosen);
    QCOMPARE(sceltaProduttori(names), chosen);
}

void TestAri06::participantsChoice()
{
    // Of the two names that fit, the second is taken. The one ending in .TXT stands after it and
    // is passed over, because the extension must be in small letters.
    QCOMPARE(sceltaPartecipanti({u"eanlcTab2_1.txt"_s, u"altro.txt"_s, u"eanlcTab2_2.txt"_s, u"eanlcTab2_3.TXT"_s}),
             u"eanlcTab2_2.txt"_s);
    QCOMPARE(sceltaPartecipanti({u"eanlctab2_1.txt"_s}), QString());
    // The part between eanlcTab2 and the extension may be missing.
    QCOMPARE(sceltaPartecipanti({u"eanlcTab2.txt"_s}), u"eanlcTab2.txt"_s);
}

void TestAri06::columns_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("first");
    // The expected list holds the first four columns. Missing ones come out empty, so "a", "b" and
    // "c" are followed by an empty fourth.
    QTest::newRow("tab after each") << u"a\tb\tc\t"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, QString()};
    // Text after the last TAB is not taken as a column: "c" has no TAB behind it and is dropped.
    // By the same rule a line without any TAB gives only empty columns.
    QTest::newRow("last column lost") << u"a\tb\tc"_s << QStringList{u"a"_s, u"b"_s, QString(), QString()};
    QTest::newRow("empty columns") << u"\t\tx\t"_s << QStringList{QString(), QString(), u"x"_s, QString()};
    QTest::newRow("no tab") << u"abc"_s << QStringList{QString(), QString(), QString(), QString()};
}

void TestAri06::columns()
{
    QFETCH(QString, line);
    QFETCH(QStringList, first);
    const QStringList c = dividi_campi(line);
    // The list has 44 entries however short the line is, so callers can read a column by its index
    // without checking the size.
    QCOMPARE(c.size(), 44);
    QCOMPARE(c.mid(0, 4), first);
    // At most 44 columns.
    const QStringList many = dividi_campi(u"x\t"_s.repeated(50));
    // Fifty columns go in and the last six are dropped. The 44th still holds its own text.
    QCOMPARE(many.size(), 44);
    QCOMPARE(many.last(), u"x"_s);
}

void TestAri06::producerRecords()
{
    const QByteArray name33 = "CASA EDITRICE DAL NOME LUNGHISSIM";   // 33: the last is dropped
    QCOMPARE(name33.size(), 33);
    // Four records give three rows, because the third repeats the code of the first. The rows at
    // index 0, 1 and 2 therefore come from records 1, 2 and 4.
    QByteArray file = producer("IT88123456789", name33, "MILANO", "9788812345678") +
                      producer("IT88999999999", "BREVE", "", "") + producer("IT88123456789", "DOPPIO", "", "") +
                      producer("IT8812", "CORTO", "", "");   // a shorter code, filled with blanks
    const RigheFile read = righeProduttori(file);
    QVERIFY2(read.rifiuto.isEmpty(), qPrintable(read.rifiuto));
    const QList<QVariantMap>& rows = read.righe;
    QCOMPARE(rows.size(), 3);
    const QVariantMap& r = rows.first();
    QCOMPARE(r[u"codice"_s].toString(), u"IT88123456789"_s);
    QCOMPARE(r[u"descrizione"_s].toString(), QString::fromLatin1(name33.left(32)));
    QCOMPARE(r[u"sede"_s].toString(), u"MILANO"_s.leftJustified(32));
    QCOMPARE(r[u"ean"_s].toString(), u"9788812345678"_s);
    // IT88123456789 has 4 as its 8th character and 9 as its 13th, which gives 456789.
    QCOMPARE(r[u"editore"_s].toString(), u"456789"_s);   // code characters 8 to 13
    QCOMPARE(r[u"nazione"_s].toString(), u"81"_s);       // code characters 4 and 5
    // The first three characters of the EAN. The second record has no EAN, so its type is three
    // blanks and not an empty text.
    QCOMPARE(r[u"tipo"_s].toString(), u"978"_s);
    // Stored as read: blanks kept, always the full widths.
    QCOMPARE(rows[1][u"descrizione"_s].toString(), u"BREVE"_s.leftJustified(32));
    QCOMPARE(rows[1][u"tipo"_s].toString(), u"   "_s);
    QCOMPARE(rows[1][u"editore"_s].toString().size(), 6);
    // Six characters and seven blanks fill the 13 of the field. A lookup by this code has to count
    // the blanks.
    QCOMPARE(rows[2][u"codice"_s].toString(), u"IT8812       "_s);
    // The first record with a code wins and the repeated one is only reported. Records are
    // numbered from 1 in the notices.
    QCOMPARE(read.avvisi, QStringList({u"Produttore IT88123456789 ripetuto: record 3 non registrato."_s}));
    // An empty file: no rows, nothing refused (the run says it holds none).
    QVERIFY(righeProduttori(QByteArray()).righe.isEmpty());
    QVERIFY(righeProduttori(QByteArray()).rifiuto.isEmpty());
}

void TestAri06::participantLines()
{
    QList<QByteArray> deleted = participantColumns("P1");
    deleted[0] = "deleted";
    QList<QByteArray> es = participantColumns("P2");
    es[1] = "es";
    QList<QByteArray> di = participantColumns("P3");
    di[1] = "DI";
    QList<QByteArray> longVat = participantColumns("P5", "0123456789012");
    QList<QByteArray> noVat = participantColumns("P7", "");
    const QByteArray file = participant(deleted) + participant(es) + participant(di) + participant(longVat) +
                            participant(participantColumns("P4")) + "\r\n" + participant(participantColumns("P4")) +
                            participant(noVat) + participant(participantColumns("P6"), false);   // its last column lost
    const RigheFile read = righePartecipanti(file);
    QVERIFY2(read.rifiuto.isEmpty(), qPrintable(read.rifiuto));
    const QList<QVariantMap>& rows = read.righe;
    // P5, P4, P7 and P6 remain. Lines marked deleted or with the types es and DI are left out
    // without a notice, and the second P4 with one.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0][u"codice"_s].toString(), u"P5"_s);
    // A VAT number of 13 digits is reported and still stored, cut to 11. The notice quotes it
    // uncut, so the value in the file can be found again.
    QCOMPARE(rows[0][u"piva"_s].toString(), u"01234567890"_s);   // its first 11 characters
    QCOMPARE(rows[0][u"provincia"_s].toString(), u"MI"_s);
    QCOMPARE(rows[1][u"piva"_s].toString(), u"01234567890"_s);
    // The payment code and the two blank fields below do not come from the line. They are fixed
    // values that each participant gets.
    QCOMPARE(rows[1][u"codpagamento"_s].toInt(), 6);
    QCOMPARE(rows[1][u"codfis"_s].toString(), u" "_s);
    QCOMPARE(rows[1][u"telefono2"_s].toString(), u" "_s);
    QCOMPARE(rows[2][u"codice"_s].toString(), u"P7"_s);
    QCOMPARE(rows[2][u"piva"_s].toString(), QString());
    QCOMPARE(rows[3][u"codice"_s].toString(), u"P6"_s);
    // Losing the last column does not get the line refused. Its 15 TABs still split it into 16
    // pieces, and only the country is left empty.
    QCOMPARE(rows[3][u"nazione"_s].toString(), QString());   // column 16 had no TAB after it
    QCOMPARE(rows[3][u"fax"_s].toString(), u"02654321"_s);
    QCOMPARE(read.avvisi, QStringList({u"EDITORE: EDITORE P5\tCON CODICE IVA 0123456789012 NON REGOLARE\""_s,
                                       u"Partecipante P4 ripetuto: riga 7 non registrata."_s,
                                       u"EDITORE: EDITORE P7\tCON CODICE IVA  NON REGOLARE\""_s}));
}

void TestAri06::wholeRun()
{
    if (server_.port() == 0) QSKIP(qPrintable(server_.skipReason()));
    oldRows();
    // One entry only in the producers folder: it is taken.
    put(u"produttori/PFX010125.EXP"_s, producer("IT88123456789", "EDITORE UNO", "ROMA", "9788812345678") +
                                            producer("IT88000000001", "EDITORE DUE", "TORINO", "9790000000001"));
    put(u"db.ean/eanlcTab2_1.txt"_s, participant(participantColumns("A1")));
    // B2 has a VAT number of three digits, which must appear in the log as irregular and still be
    // stored.
    put(u"db.ean/eanlcTab2_2.txt"_s,
        participant(participantColumns("B1")) + participant(participantColumns("B2", "123")));
    Ari06* w = open();
    QCOMPARE(w->windowTitle(), u"Aggiorna  la tabella Editori di Arianna"_s);
    QCOMPARE(w->Text1->text(), u"0"_s);
    // The click returns only when the whole run is over, so the log and the tables can be read at
    // once.
    w->Command5->click();
    QVERIFY(w->Command5->isHidden());
    QCOMPARE(lines(w), QStringList({u"Aggiornamento archivio editori"_s, u"Server Connesso...."_s,
                                    u"In corso il download dell'archivio PFX010125.EXP"_s,
                                    u"Aggiornate N. 2 anagrafiche"_s, u"Aggiorna l'archivio partecipanti"_s,
                                    u"Server Connesso...."_s, u"In corso il download dell'archivio eanlcTab2_2.txt"_s,
                                    u"EDITORE: EDITORE B2\tCON CODICE IVA 123 NON REGOLARE\""_s,
                                    u"Aggiornate N. 2 anagrafiche"_s}));
    // Both files hold two records, so the counter ends at 2 whichever of them was counted last.
    QCOMPARE(w->Text1->text(), u"2"_s);
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(count(u"produttori"_s), 2);
    QVERIFY(!hasOld(u"produttori"_s));
    QCOMPARE(value(u"SELECT sede FROM produttori WHERE codice = 'IT88000000001'"_s).toString(),
             u"TORINO"_s.leftJustified(32));
    QCOMPARE(value(u"SELECT descrizione FROM produttori WHERE codice = 'IT88123456789'"_s).toString(),
             u"EDITORE UNO"_s.leftJustified(32));
    QCOMPARE(value(u"SELECT tipo FROM produttori WHERE codice = 'IT88000000001'"_s).toString(), u"979"_s);
    QCOMPARE(count(u"partecipanti"_s), 2);
    // B1 is in the file ending in _2. Finding it here, with only two rows in the table, shows that
    // the file ending in _1 was not loaded.
    QCOMPARE(value(u"SELECT citta FROM partecipanti WHERE codice = 'B1'"_s).toString(), u"MILANO"_s);
    QCOMPARE(value(u"SELECT piva FROM partecipanti WHERE codice = 'B2'"_s).toString(), u"123"_s);
    // Nothing left on disk by the run, nothing written on the server.
    QCOMPARE(QDir(pub(u"produttori"_s)).entryList(QDir::Files), QStringList({u"PFX010125.EXP"_s}));
}

void TestAri06::emptyFolders()
{
    if (server_.port() == 0) QSKIP(qPrintable(server_.skipReason()));
    oldRows();
    Ari06* w = open();
    w->Command5->click();
    // With nothing to choose, the name in the download line is empty and the line ends in a blank.
    // The failure of the producers does not stop the participants, whose half adds a closing line
    // of its own.
    QCOMPARE(lines(w), QStringList({u"Aggiornamento archivio editori"_s, u"Server Connesso...."_s,
                                    u"In corso il download dell'archivio "_s, u"Download del file interrotto."_s,
                                    u"Aggiorna l'archivio partecipanti"_s, u"Server Connesso...."_s,
                                    u"In corso il download dell'archivio "_s, u"Download del file interrotto."_s,
                                    u"File partecipanti non disponibile. Riprovare più tardi."_s}));
    QVERIFY(hasOld(u"produttori"_s) && hasOld(u"partecipanti"_s));
    // Together with the check above, this shows that the old row is the only one: nothing was
    // deleted and nothing added.
    QCOMPARE(count(u"produttori"_s), 1);

    // Folders missing: their own lines.
    QDir(work_.filePath(u"pub/pub"_s)).removeRecursively();
    w = open();
    w->Command5->click();
    // Only the two lines about the folders are checked here, as the rest of the log is not what
    // this part is about.
    const QStringList l = lines(w);
    QVERIFY(l.contains(u"Accesso a cartella non riuscito."_s));
    QVERIFY(l.contains(u"Accesso a cartella/pub/arianna/db.ean non riuscito."_s));
    QVERIFY(hasOld(u"produttori"_s) && hasOld(u"partecipanti"_s));
}

void TestAri06::failedDownload()
{
    if (server_.port() == 0) QSKIP(qPrintable(server_.skipReason()));
    oldRows();
    // Names that match but are folders: the download fails.
    QVERIFY(QDir().mkpath(pub(u"produttori/PFX010125.EXP"_s)));
    // The listing shows a folder by its name like a file, so the choice accepts it. The transfer
    // then fails, because a folder cannot be fetched as a file.
    QVERIFY(QDir().mkpath(pub(u"db.ean/eanlcTab2.txt"_s)));
    Ari06* w = open();
    w->Command5->click();
    QVERIFY(lines(w).contains(u"Download del filePFX010125.EXP interrotto."_s));
    QVERIFY(lines(w).contains(u"Download del fileeanlcTab2.txt interrotto."_s));
    QVERIFY(hasOld(u"produttori"_s) && hasOld(u"partecipanti"_s));
}

void TestAri06::fileWithoutRecords_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("refusal");
    const QString produttori = u"Il file dei produttori PFX010125.EXP non contiene anagrafiche: "
                               "archivio produttori non modificato."_s;
    const QString partecipanti = u"Il file dei partecipanti eanlcTab2.txt non contiene anagrafiche: "
                                 "archivio partecipanti non modificato."_s;
    QTest::newRow("producers, empty") << u"produttori"_s << u"PFX010125.EXP"_s << QByteArray() << produttori;
    QTest::newRow("participants, empty") << u"db.ean"_s << u"eanlcTab2.txt"_s << QByteArray() << partecipanti;
    QList<QByteArray> deleted = participantColumns("A1");
    // Capital letters here and small ones in participantLines: the mark is recognised in both
    // forms.
    deleted[0] = "DELETED";
    QTest::newRow("participants, every line skipped")
        << u"db.ean"_s << u"eanlcTab2.txt"_s << participant(deleted) + "\r\n" << partecipanti;

    // A file that is not all records of its layout: refused whole, naming its first bad record.
    const auto producers = [](const char* why) {
        // Wraps the reason in the fixed sentence, so each row below states only which record is
        // wrong and why.
        return u"Il file dei produttori PFX010125.EXP non è valido: %1: archivio produttori non modificato."_s.arg(
            QString::fromUtf8(why));
    };
    const auto participants = [](const char* why) {
        return u"Il file dei partecipanti eanlcTab2.txt non è valido: %1: archivio partecipanti non modificato."_s.arg(
            QString::fromUtf8(why));
    };
    const QByteArray good = producer("IT88123456789", "UNO", "", "");
    // A record must be complete to be read. Here 300 of the 490 characters are there.
    QTest::newRow("producers, first record cut")
        << u"produttori"_s << u"PFX010125.EXP"_s << good.left(300) << producers("record 1 incompleto (300 caratteri su 490)");
    // The size is right, three full records, so the refusal has to come from the blank code.
    QTest::newRow("producers, blank records")
        << u"produttori"_s << u"PFX010125.EXP"_s << QByteArray(3 * 490, ' ') << producers("record 1 senza codice produttore");
    // NUL bytes are not blanks, so the code counts as present but not valid, and the message
    // differs from the one for blank records.
    QTest::newRow("producers, NUL records")
        << u"produttori"_s << u"PFX010125.EXP"_s << QByteArray(2 * 490, '\0')
        << producers("record 1 con un codice produttore non valido");
    // Six characters, the line end and five more make exactly 13, so the field is full and only
    // its content is wrong. The good record before it makes the message name record 2.
    QByteArray lineEnd = producer("IT8812\r\n45678", "DUE", "", "");
    QTest::newRow("producers, a line end in a code")
        << u"produttori"_s << u"PFX010125.EXP"_s << good + lineEnd << producers("record 2 con un codice produttore non valido");
    QTest::newRow("producers, a blank record among good ones")
        << u"produttori"_s << u"PFX010125.EXP"_s << good + QByteArray(490, ' ') + producer("IT88000000002", "TRE", "", "")
        << producers("record 2 senza codice produttore");
    // Two full records take 980 characters. The 100 left over are reported as an incomplete third
    // record, and the two good ones are not loaded either.
    QTest::newRow("producers, a tail after the records")
        << u"produttori"_s << u"PFX010125.EXP"_s << good + good + QByteArray(100, 'x')
        << producers("record 3 incompleto (100 caratteri su 490)");
    // A page of 106 characters, such as a web server sends for a missing address. It is far
    // shorter than one producers record and holds no TAB.
    const QByteArray page = "<!DOCTYPE html>\r\n<html><head><title>404 Not Found</title></head>\r\n"
                            "<body><h1>Not Found</h1></body></html>\r\n";
    QTest::newRow("producers, an error page")
        << u"produttori"_s << u"PFX010125.EXP"_s << page
        << producers(qPrintable(u"record 1 incompleto (%1 caratteri su 490)"_s.arg(page.size())));
    // Padded to 490 characters the page passes the check on size. Its code field, characters 2 to
    // 14, then reads "DOCTYPE html>", and that is what gets it refused.
    QTest::newRow("producers, an error page of a record's size")
        << u"produttori"_s << u"PFX010125.EXP"_s << page.leftJustified(490, ' ')
        << producers("record 1 con un codice produttore non valido");
    // The 29 characters are 24 letters, three TABs and the two of the line end.
    QTest::newRow("producers, a header line alone")
        << u"produttori"_s << u"PFX010125.EXP"_s << QByteArray("CODICE\tDESCRIZIONE\tSEDE\tEAN\r\n")
        << producers("record 1 incompleto (29 caratteri su 490)");

    // Sixteen columns, so the line passes the check on their number and has to be recognised by
    // its titles. Its type is not ED either, yet the file is refused and the line is not just
    // skipped.
    QList<QByteArray> header{"STATO", "TIPOREC", "TIPO", "CODICE", "DESCRIZIONE", "", "INDIRIZZO", "CAP", "CITTA",
                             "PROVINCIA", "", "PIVA", "", "TELEFONO", "FAX", "NAZIONE"};
    QTest::newRow("participants, a header line")
        << u"db.ean"_s << u"eanlcTab2.txt"_s << participant(header) + participant(participantColumns("A1"))
        << participants("riga 1 di intestazione");
    QTest::newRow("participants, a blank code")
        << u"db.ean"_s << u"eanlcTab2.txt"_s << participant(participantColumns("A1")) + participant(participantColumns("  "))
        << participants("riga 2 senza codice partecipante");
    // Ten columns, each closed by a TAB, split into 11 pieces, the last one empty. That is why the
    // message says 11 and not 10.
    QTest::newRow("participants, a line short of the layout")
        << u"db.ean"_s << u"eanlcTab2.txt"_s
        << participant(participantColumns("A1")) + participant(participantColumns("A2").mid(0, 10))
        << participants("riga 2 con 11 colonne su 16");
    // Without a TAB the line is a single piece, so it counts as one column. The NUL bytes in the
    // next row give the same result.
    QTest::newRow("participants, an error page")
        << u"db.ean"_s << u"eanlcTab2.txt"_s << page << participants("riga 1 con 1 colonne su 16");
    QTest::newRow("participants, NUL records")
        << u"db.ean"_s << u"eanlcTab2.txt"_s << QByteArray(200, '\0') << participants("riga 1 con 1 colonne su 16");
    QTest::newRow("participants, blank lines and tabs")
        << u"db.ean"_s << u"eanlcTab2.txt"_s << QByteArray("   \r\n") + QByteArray(16, '\t') + "\r\n"
        << participants("riga 2 senza codice partecipante");
}

// A file with nothing to register, or one that is not all records of its
// layout, is refused: the table refilled from it would leave every
// publisher code of the next catalogue update without its name.
void TestAri06::fileWithoutRecords()
{
    if (server_.port() == 0) QSKIP(qPrintable(server_.skipReason()));
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(QString, refusal);
    oldRows();
    put(folder + u'/' + name, data);
    Ari06* w = open();
    w->Command5->click();
    QVERIFY2(lines(w).contains(refusal), qPrintable(lines(w).join(u'|')));
    // A refused file also raises a message box. There is only one, so the other file, which is
    // merely absent, raises none.
    QVERIFY(msgs_.shown.size() == 1 && msgs_.shown.first().prompt == refusal);
    QVERIFY(!lines(w).contains(u"Aggiornate N. 0 anagrafiche"_s));
    // Both tables keep their rows: one file was refused, the other was not there.
    QCOMPARE(count(u"produttori"_s), 1);
    QCOMPARE(count(u"partecipanti"_s), 1);
    QVERIFY(hasOld(u"produttori"_s) && hasOld(u"partecipanti"_s));
}

void TestAri06::failureHalfway_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("failAt");
    // The values are the table, the number of rows to insert and the count at which the sink
    // throws.
    QTest::newRow("producers") << u"produttori"_s << 10 << 5;
    QTest::newRow("participants") << u"partecipanti"_s << 10 << 5;
    // Rows go in many to a statement: a failure in a later statement.
    QTest::newRow("producers, later batch") << u"produttori"_s << 1203 << 1100;
    // The error comes at 1202 of 1203 rows, when nearly all of them have been sent. Even then none
    // may remain.
    QTest::newRow("participants, last batch") << u"partecipanti"_s << 1203 << 1202;
}

void TestAri06::failureHalfway()
{
    QFETCH(QString, table);
    QFETCH(int, total);
    QFETCH(int, failAt);
    oldRows();
    QList<QVariantMap> rows;
    if (table == u"produttori") {
        QByteArray file;
        // The number is padded to nine digits, so each code fills its 13 characters, as
        // IT88000001202 does for the last of 1203. All codes differ, since a repeated one would be
        // dropped and the totals would no longer match.
        for (int i = 0; i < total; ++i)
            file += producer("IT88" + QByteArray::number(i).rightJustified(9, '0'), "P" + QByteArray::number(i), "", "");
        rows = righeProduttori(file).righe;
    } else {
        QByteArray file;
        for (int i = 0; i < total; ++i) file += participant(participantColumns("C" + QByteArray::number(i)));
        rows = righePartecipanti(file).righe;
    }
    QCOMPARE(rows.size(), total);
    ThrowingSink sink(failAt);
    // The old rows are removed and the new ones inserted in one transaction. The error has to
    // reach the caller, and it must take both steps back.
    QVERIFY_THROWS_EXCEPTION(DbError, sostituisci(inst_->db(), table, rows, sink));
    QCOMPARE(count(table), 1);
    QVERIFY(hasOld(table));
    // The connection is usable afterwards (no transaction left aborted).
    ThrowingSink fine(-1);
    // The same rows go in again. A row left behind by the first attempt would show in the count
    // that follows.
    sostituisci(inst_->db(), table, rows, fine);
    QCOMPARE(count(table), total);
    // The last row belongs to the last statement, so finding its description shows that the end of
    // the list was written too.
    QCOMPARE(value(u"SELECT descrizione FROM "_s + table + u" WHERE codice = :c"_s,
                   {{u"c"_s, rows.last().value(u"codice"_s)}})
                 .toString(),
             rows.last().value(u"descrizione"_s).toString());
}

// No check of the server port is needed here, because the run is not meant to reach any server.
void TestAri06::unreachable()
{
    oldRows();
    // No public server set: both connections fail, each with its own line.
    run(inst_->db(), u"UPDATE utenti SET ftp_arianna = NULL"_s);
    // The window is opened after the address is cleared, so this run cannot have picked up the one
    // that init() set.
    Ari06* w = open();
    w->Command5->click();
    QCOMPARE(lines(w), QStringList({u"Aggiornamento archivio editori"_s,
                                    u"Connessione al server non riuscita.Riprovare più tardi...."_s,
                                    u"Aggiorna l'archivio partecipanti"_s,
                                    u"Connessione al server non riuscita. Riprovare più tardi...."_s,
                                    u"File partecipanti non disponibile. Riprovare più tardi."_s}));
    // A failed connection must end the work before either table is emptied.
    QVERIFY(hasOld(u"produttori"_s) && hasOld(u"partecipanti"_s));
}

QTEST_MAIN(TestAri06)
#include "tst_ari06.moc"
