// The archive windows on one workstation: the archive path file and the
// archive selection, the copy of database files, and the cover picture chooser.

#include "app/schema.h"
#include "db/query.h"
#include "shell/arc01.h"
#include "shell/arc02.h"
#include "shell/arc03.h"
#include "shell/archives.h"
#include "shellwindows.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace {

// Stands in for the main window and counts the reloads, which is how the tests see whether arc01
// told it that the archive changed.
class MainStandIn : public FormWindow {
public:
    MainStandIn(Session& s, WindowRegistry& r) : FormWindow(s, r, QStringLiteral("main")) {}
    void reload() override { ++reloads; }
    int reloads = 0;
};

// A file that cannot be opened gives the same empty result as an empty file, so callers also
// compare sizes or contents.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the missing folders on the way and replaces whatever the file held before.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Texts in the order shown, so a comparison checks the sorting as well as the contents.
QStringList items(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out.append(list->item(i)->text());
    return out;
}

// A small SQLite archive with one table of numbered rows.
void makeArchive(const QString& path, int rows)
{
    // The number of rows serves as the archive's mark: after a copy, rowsOf() tells which archive
    // stands at a path. The connection ends with the function, before any window touches the file.
    auto db = Database::open(path, Database::Open::CreateIfMissing);
    db->execute(QStringLiteral("CREATE TABLE righe (n INTEGER PRIMARY KEY, testo VARCHAR(20))"));
    for (int i = 1; i <= rows; ++i)
        run(*db, QStringLiteral("INSERT INTO righe (n, testo) VALUES (:n, :t)"),
            {{QStringLiteral("n"), i}, {QStringLiteral("t"), QStringLiteral("riga %1").arg(i)}});
}

int rowsOf(const QString& path)
{
    auto db = Database::open(path);
    return scalar(*db, QStringLiteral("SELECT COUNT(*) FROM righe")).toInt();
}

} // namespace

// The tests drive the real arc01, arc02 and arc03 through their widgets and then look at the
// files, the database and the recorded messages. Each case has its own base folder, so files left
// by one cannot reach another.
class TestArchives : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pathFileRoundTrip_data();
    void pathFileRoundTrip();
    void pathFileKeepsTheRest();
    void firstUseMakesAnEmptyFile();
    void selectionRecordsAndReloadsMain();
    void selectionBrowserAndOwnFolder();
    void selectionNotWritable();

    void copyMakesTheNameOnce_data();
    void copyMakesTheNameOnce();
    void copyRefusals_data();
    void copyRefusals();
    void copyAsksBeforeReplacing();
    void copyFailureLeavesNothing();

    void coverShownAndWrittenBack();
    void coverChosenFromLists();
    void coverRefusals_data();
    void coverRefusals();
    void coverNetworkFolder();

private:
    template <typename W> W* open(const QString& name, const OpenRequest& request = OpenRequest())
    {
        return f_.open<W>(name, request);
    }
    // Builds a path under the installation's base folder without creating anything; tests make the
    // folders they need.
    QString folder(const QString& name) const { return QDir(f_.inst->paths().base()).filePath(name); }

    std::unique_ptr<Schema> schema_;
    ShellWindows f_;
    // Set by the factory when init() opens "main", so it points to a new window with a zero count
    // in each test. The registry closes the window; nothing is deleted through this pointer.
    MainStandIn* main_ = nullptr;
};

void TestArchives::initTestCase()
{
    schema_ = std::make_unique<Schema>(App::companySchema());
}

void TestArchives::init()
{
    const QString skip = f_.start(*schema_);
    if (!skip.isEmpty()) QSKIP(qPrintable(skip));
    // The factory runs when "main" is opened, not here, so main_ has its value only after the
    // open() below.
    f_.registry->add(QStringLiteral("main"), [this](Session& s, WindowRegistry& r) {
        main_ = new MainStandIn(s, r);
        return main_;
    });
    f_.registry->open(QStringLiteral("main"));
}

// Closes the windows and handles their pending deletion before the session and the installation go
// away.
void TestArchives::cleanup()
{
    f_.stop();
}

// ---------------------------------------------------------------- arc01

void TestArchives::pathFileRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/srv/dati/alfa.db" << "/srv/dati/alfa.db";
    // 22 characters but 24 bytes in UTF-8, so this row tells a record measured in bytes from one
    // measured in characters.
    QTest::newRow("accented") << "/srv/società/perché.db" << "/srv/società/perché.db";
    // 130 characters go in and 128 come back: a longer path is cut without the write failing.
    QTest::newRow("cut to 128") << QString(130, u'x') << QString(128, u'x');
    QTest::newRow("empty") << "" << "";
}

// Checks the record twice: through read(), and byte by byte in the file, because the fixed size
// and the filling are part of the format.
void TestArchives::pathFileRoundTrip()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const Paths paths = f_.inst->paths();
    QVERIFY(Shell::ArchivePath::write(paths, path));
    QCOMPARE(Shell::ArchivePath::read(paths), expected);
    const QByteArray bytes = readAll(Shell::ArchivePath::file(paths));
    // The size is the same for an empty path and for one that was cut.
    QCOMPARE(bytes.size(), Shell::ArchivePath::kRecordSize);
    QVERIFY(bytes.startsWith(expected.toUtf8()));
    // Filled with blanks.
    QCOMPARE(bytes.mid(expected.toUtf8().size()), QByteArray(Shell::ArchivePath::kRecordSize - expected.toUtf8().size(), ' '));
    QCOMPARE(Shell::ArchivePath::file(paths), QDir(paths.base()).filePath(QStringLiteral("kvdati.txt")));
}

// The file can be longer than the path record. Writing a path must replace the record in place and
// leave what follows untouched.
void TestArchives::pathFileKeepsTheRest()
{
    const Paths paths = f_.inst->paths();
    // A record never written reads as NULs: no path.
    writeFile(Shell::ArchivePath::file(paths), QByteArray(512, '\0') + "fine");
    QCOMPARE(Shell::ArchivePath::read(paths), QString());
    QVERIFY(Shell::ArchivePath::write(paths, QStringLiteral("/a/b.db")));
    const QByteArray bytes = readAll(Shell::ArchivePath::file(paths));
    // 512 NULs and the four letters of "fine" make 516 bytes: the write neither shortened nor
    // lengthened the file.
    QCOMPARE(bytes.size(), 516);
    // The last 260 bytes are as before, so the write stayed within the first 256.
    QVERIFY(bytes.endsWith(QByteArray(256, '\0') + "fine"));
    QCOMPARE(Shell::ArchivePath::read(paths), QStringLiteral("/a/b.db"));
}

void TestArchives::firstUseMakesAnEmptyFile()
{
    const QString file = Shell::ArchivePath::file(f_.inst->paths());
    // Checked before the window opens, so that the file found later is known to come from opening
    // it.
    QVERIFY(!QFile::exists(file));
    auto* w = open<Arc01>(QStringLiteral("arc01"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Selezione Archivio"));
    QVERIFY(w->lineaw->text().isEmpty());
    QVERIFY(QFile::exists(file));
    // Opening creates the file but writes no record; the record appears when a path is written.
    QCOMPARE(QFileInfo(file).size(), 0);
    // Confirming without a choice writes back what was there: nothing.
    w->Command1->click();
    QCOMPARE(Shell::ArchivePath::read(f_.inst->paths()), QString());
}

void TestArchives::selectionRecordsAndReloadsMain()
{
    // The files hold a single "x" because this window only records a path; their contents play no
    // part in the test.
    const QString dir = folder(QStringLiteral("archivi"));
    writeFile(QDir(dir).filePath(QStringLiteral("alfa.db")), "x");
    writeFile(QDir(dir).filePath(QStringLiteral("Beta.DB")), "x");
    writeFile(QDir(dir).filePath(QStringLiteral("note.txt")), "x");
    QDir().mkpath(QDir(dir).filePath(QStringLiteral("vecchi")));

    auto* w = open<Arc01>(QStringLiteral("arc01"));
    w->liste->vaiA(dir);
    // "Beta.DB" is listed although its extension is in capitals, and it follows "alfa.db" because
    // case is ignored in sorting; by character code the capital B would come first. "note.txt" is
    // left out.
    QCOMPARE(items(w->liste->File1), (QStringList{QStringLiteral("alfa.db"), QStringLiteral("Beta.DB")}));
    // The parent entry comes first, so item 0 goes up and item 1 enters "vecchi" in the steps
    // below.
    QCOMPARE(items(w->liste->Dir1), (QStringList{QStringLiteral(".."), QStringLiteral("vecchi")}));
    // Into a folder and back up.
    emit w->liste->Dir1->itemActivated(w->liste->Dir1->item(1));
    QCOMPARE(w->liste->cartella(), QDir(dir).filePath(QStringLiteral("vecchi")));
    QVERIFY(items(w->liste->File1).isEmpty());
    // The signal is emitted directly, in place of a double click or Enter on the entry.
    emit w->liste->Dir1->itemActivated(w->liste->Dir1->item(0));
    QCOMPARE(w->liste->cartella(), QDir::cleanPath(dir));
    QVERIFY(w->liste->scegliFile(QStringLiteral("Beta.DB")));
    const QString chosen = QDir(dir).filePath(QStringLiteral("Beta.DB"));
    // The field shows the path with the platform's separators, while the path file, read back
    // below, keeps forward slashes.
    QCOMPARE(w->lineaw->text(), QDir::toNativeSeparators(chosen));
    QPointer<Arc01> guard(w);
    w->Command1->click();
    // A window closed with deleteLater() goes away when its event is handled. No event loop runs
    // between these lines, so the event is delivered by hand before the guard is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
    QCOMPARE(main_->reloads, 1);
    QCOMPARE(Shell::ArchivePath::read(f_.inst->paths()), chosen);
    QVERIFY(f_.msgs->shown.isEmpty());

    // Shown again at the next opening, with the lists on its folder.
    w = open<Arc01>(QStringLiteral("arc01"));
    // The new window finds the path in the file written by the first one, which no longer exists.
    QCOMPARE(w->lineaw->text(), QDir::toNativeSeparators(chosen));
    QCOMPARE(w->liste->cartella(), QDir::cleanPath(dir));
    // Closing writes nothing and does not reload.
    w->liste->scegliFile(QStringLiteral("alfa.db"));
    // Another file has been picked by now, so this shows that a choice counts only when it is
    // confirmed with Command1.
    w->Command2->click();
    QCOMPARE(Shell::ArchivePath::read(f_.inst->paths()), chosen);
    QCOMPARE(main_->reloads, 1);
}

// The sfoglia member takes the place of the folder dialog: it receives the folder to start from
// and returns the one chosen, or an empty string when cancelled.
void TestArchives::selectionBrowserAndOwnFolder()
{
    const QString mine = folder(QStringLiteral("uno"));
    const QString network = folder(QStringLiteral("rete/condivisa"));
    const QString other = folder(QStringLiteral("due"));
    // The same file name in all three folders: only the folder part of the result can show which
    // list a window used.
    for (const QString& d : {mine, network, other}) writeFile(QDir(d).filePath(QStringLiteral("dati.db")), "x");

    auto* w = open<Arc01>(QStringLiteral("arc01"));
    w->liste->vaiA(mine);
    QString start;
    w->sfoglia = [&](QWidget*, const QString& from) {
        // Kept so the test can check that browsing starts from the folder the lists are showing.
        start = from;
        return network;
    };
    w->Command3->click();
    QCOMPARE(start, QDir::cleanPath(mine));
    QCOMPARE(w->liste->cartella(), QDir::cleanPath(network));
    // Cancelled: the lists stay.
    w->sfoglia = [](QWidget*, const QString&) { return QString(); };
    w->Command3->click();
    QCOMPARE(w->liste->cartella(), QDir::cleanPath(network));

    // The copy window moving elsewhere does not change this window's folder.
    auto* copy = open<Arc02>(QStringLiteral("arc02"));
    // Moved before the first window picks its file. If the two shared a current folder, the first
    // would now answer with "due".
    copy->liste->vaiA(other);
    QVERIFY(w->liste->scegliFile(QStringLiteral("dati.db")));
    QCOMPARE(w->file_scelto(), QDir(network).filePath(QStringLiteral("dati.db")));
    QVERIFY(copy->liste->scegliFile(QStringLiteral("dati.db")));
    QCOMPARE(copy->file_scelto(), QDir(other).filePath(QStringLiteral("dati.db")));
}

void TestArchives::selectionNotWritable()
{
    // The path file's place is taken by a folder: the write fails and says so.
    QDir().mkpath(Shell::ArchivePath::file(f_.inst->paths()));
    // The window still opens with a folder in the file's place; the failure shows up on
    // confirming.
    auto* w = open<Arc01>(QStringLiteral("arc01"));
    QPointer<Arc01> guard(w);
    w->Command1->click();
    QVERIFY(f_.msgs->lastPrompt().startsWith(QStringLiteral("Attenzione !!! Impossibile registrare l'archivio")));
    QCOMPARE(f_.msgs->shown.last().style, int(Msg::Critical));
    // The window stays open for another try, and main is not reloaded because no new path was
    // recorded.
    QVERIFY(guard && guard->isVisible());
    QCOMPARE(main_->reloads, 0);
}

// ---------------------------------------------------------------- arc02

void TestArchives::copyMakesTheNameOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("made");   // relative to the base folder
    // A bare name takes the folder shown in the window and gains ".db"; with the extension already
    // typed, nothing is added.
    QTest::newRow("name only: the window's folder") << "copia" << "sorgenti/copia.db";
    QTest::newRow("extension typed") << "copia.db" << "sorgenti/copia.db";
    // The extension is recognised whatever its case and kept as typed, so the result is not
    // "copia.DB.db".
    QTest::newRow("extension in capitals") << "copia.DB" << "sorgenti/copia.DB";
    // The "@" stands for the base folder, which differs at each run. A full path wins over the
    // folder shown in the window.
    QTest::newRow("folder and name") << "@/altrove/nuovo" << "altrove/nuovo.db";
}

// Each row copies an archive of five rows and looks for it at the exact path expected; the count
// shows that the data came along, not just a file of that name.
void TestArchives::copyMakesTheNameOnce()
{
    QFETCH(QString, typed);
    QFETCH(QString, made);
    const QString sources = folder(QStringLiteral("sorgenti"));
    QDir().mkpath(sources);
    QDir().mkpath(folder(QStringLiteral("altrove")));
    makeArchive(QDir(sources).filePath(QStringLiteral("alfa.db")), 5);
    typed.replace(u'@', f_.inst->paths().base());

    auto* w = open<Arc02>(QStringLiteral("arc02"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Creazione Nuovo archivio"));
    w->liste->vaiA(sources);
    QVERIFY(w->liste->scegliFile(QStringLiteral("alfa.db")));
    QCOMPARE(w->copiaw->text(), QDir::toNativeSeparators(QDir(sources).filePath(QStringLiteral("alfa.db"))));
    w->nuovow->setText(typed);
    QPointer<Arc02> guard(w);
    w->Command1->click();
    QVERIFY2(f_.msgs->shown.isEmpty(), qPrintable(f_.msgs->lastPrompt()));
    QCOMPARE(rowsOf(folder(made)), 5);
    // After a successful copy the window is either already deleted or just hidden; both count as
    // closed.
    QVERIFY(!guard || !guard->isVisible());
    // No temporary file is left beside it.
    const QStringList left = QFileInfo(folder(made)).dir().entryList({QStringLiteral("*.tmp*")}, QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u',')));
}

void TestArchives::copyRefusals_data()
{
    QTest::addColumn<QString>("source");   // file clicked, or empty
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Two blanks count as no name at all.
    QTest::newRow("empty name") << "alfa.db" << "  " << "Attenzione il nuovo nome non può essere in bianco";
    // An empty source means that no file is clicked, so the window has a new name but nothing to
    // copy.
    QTest::newRow("no source") << "" << "copia" << "Attenzione !!! Selezionare l'archivio da copiare.";
    // "alfa" becomes "alfa.db" before the comparison, which is how it turns out to be the source
    // itself.
    QTest::newRow("onto itself") << "alfa.db" << "alfa" << "Attenzione !!! Il nuovo archivio coincide con quello da copiare.";
    // Taken from the folder "sorgenti", this path leads back to the same file. Comparing the text
    // as typed would miss it.
    QTest::newRow("onto itself by another path") << "alfa.db" << "../sorgenti/alfa.db"
                                                 << "Attenzione !!! Il nuovo archivio coincide con quello da copiare.";
    QTest::newRow("onto the database in use") << "alfa.db" << "@" << "Attenzione !!! @ è l'archivio in uso: non può essere sostituito.";
}

// Besides the message, each row checks that nothing on disk changed: the source keeps its three
// rows, no file appears beside it, and the database in use is the same byte for byte.
void TestArchives::copyRefusals()
{
    QFETCH(QString, source);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const QString sources = folder(QStringLiteral("sorgenti"));
    QDir().mkpath(sources);
    makeArchive(QDir(sources).filePath(QStringLiteral("alfa.db")), 3);
    const QString inUse = f_.inst->address();
    // Cuts the three characters of ".db" from the address, so the window has to add the extension
    // before it can recognise the database in use.
    typed.replace(u'@', inUse.chopped(3));
    // The message names the full path, extension included, with the platform's separators.
    message.replace(u'@', QDir::toNativeSeparators(inUse));
    // Taken before the window is opened, to be compared after the refusal.
    const QByteArray inUseBefore = readAll(inUse);

    auto* w = open<Arc02>(QStringLiteral("arc02"));
    w->liste->vaiA(sources);
    if (!source.isEmpty()) QVERIFY(w->liste->scegliFile(source));
    w->nuovow->setText(typed);
    w->Command1->click();
    QCOMPARE(f_.msgs->shown.size(), 1);
    QCOMPARE(f_.msgs->lastPrompt(), message);
    QCOMPARE(f_.msgs->shown.last().style, int(Msg::Critical));
    QVERIFY(w->isVisible());
    QCOMPARE(QDir(sources).entryList(QDir::Files), QStringList{QStringLiteral("alfa.db")});
    QCOMPARE(rowsOf(QDir(sources).filePath(QStringLiteral("alfa.db"))), 3);
    QCOMPARE(readAll(inUse), inUseBefore);
}

// The source has four rows and the existing target nine, so the count at the target tells whether
// it was replaced.
void TestArchives::copyAsksBeforeReplacing()
{
    const QString sources = folder(QStringLiteral("sorgenti"));
    QDir().mkpath(sources);
    makeArchive(QDir(sources).filePath(QStringLiteral("alfa.db")), 4);
    const QString target = QDir(sources).filePath(QStringLiteral("copia.db"));
    makeArchive(target, 9);

    auto* w = open<Arc02>(QStringLiteral("arc02"));
    w->liste->vaiA(sources);
    w->liste->scegliFile(QStringLiteral("alfa.db"));
    w->nuovow->setText(QStringLiteral("copia"));
    // The scripted reply to the question the click will raise; No must leave both the target and
    // the window as they are.
    f_.msgs->answers = {Msg::AnswerNo};
    w->Command1->click();
    QCOMPARE(f_.msgs->lastPrompt(), QStringLiteral("Attenzione !!! Il file %1 esiste già. Vuoi sostituirlo ?")
                                      .arg(QDir::toNativeSeparators(target)));
    QCOMPARE(Msg::buttons(f_.msgs->shown.last().style), int(Msg::YesNo));
    QCOMPARE(Msg::defaultButton(f_.msgs->shown.last().style), 1);   // Enter answers No
    QCOMPARE(rowsOf(target), 9);
    QVERIFY(w->isVisible());

    f_.msgs->answers = {Msg::AnswerYes};
    // The same window is used again: after a No, the name typed is still there and the copy can be
    // repeated.
    w->Command1->click();
    // One question for each click and nothing else, since the list of messages is not cleared in
    // between.
    QCOMPARE(f_.msgs->shown.size(), 2);
    QCOMPARE(rowsOf(target), 4);
}

void TestArchives::copyFailureLeavesNothing()
{
    const QString sources = folder(QStringLiteral("sorgenti"));
    // 4096 letters without the header of a SQLite file, so the copy starts from an existing file
    // and fails on its contents.
    writeFile(QDir(sources).filePath(QStringLiteral("rotto.db")), QByteArray(4096, 'x'));
    auto* w = open<Arc02>(QStringLiteral("arc02"));
    w->liste->vaiA(sources);
    w->liste->scegliFile(QStringLiteral("rotto.db"));
    w->nuovow->setText(QStringLiteral("copia"));
    w->Command1->click();
    QVERIFY(f_.msgs->lastPrompt().startsWith(QStringLiteral("Attenzione !!! Copia dell'archivio non riuscita.")));
    QVERIFY(w->isVisible());
    // The source is the only file left: neither a partial "copia.db" nor a temporary file stays
    // behind.
    QCOMPARE(QDir(sources).entryList(QDir::Files), QStringList{QStringLiteral("rotto.db")});
}

// ---------------------------------------------------------------- arc03

namespace {

// Writes PNG data whatever the extension in the path, and returns the path so that a call can be
// used as a value.
QString picture(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(path, "PNG");
    return path;
}

// An empty QVariant as cover stores NULL, a title without a picture.
void addTitle(Database& db, const QString& code, const QVariant& cover)
{
    run(db, QStringLiteral("INSERT INTO articoli (codart, desart, copertina) VALUES (:c, 'Titolo', :p)"),
        {{QStringLiteral("c"), code}, {QStringLiteral("p"), cover}});
}

// NULL and a missing title both come back as an empty string, so the tests compare with the full
// path they expect.
QString coverOf(Database& db, const QString& code)
{
    return scalar(db, QStringLiteral("SELECT copertina FROM articoli WHERE codart = :c"), {{QStringLiteral("c"), code}})
        .toString();
}

// Plays the window that opened arc03. It is a QObject because a HandBack is tied to one, and
// nothing is delivered once that object is gone.
struct Receiver : QObject {
    QList<Choice> got;
};

} // namespace

// The cover already stored is shown on opening; confirming writes it to the title and hands code
// and path back to the opener.
void TestArchives::coverShownAndWrittenBack()
{
    const QString cover = picture(folder(QStringLiteral("copertine/9788800000001.png")));
    addTitle(f_.inst->db(), QStringLiteral("9788800000001"), cover);
    Receiver editor;
    OpenRequest r;
    r.values.insert(QStringLiteral("cod_articolo"), QStringLiteral("9788800000001"));
    // The receiver is a local declared before the request and lives to the end of the test, so the
    // choice can be delivered.
    r.handBack = HandBack(&editor, [&](const Choice& c) { editor.got.append(c); });
    auto* w = open<Arc03>(QStringLiteral("arc03"), r);
    QCOMPARE(w->windowTitle(), QStringLiteral("Selezione Immagine"));
    QCOMPARE(w->lineaw->text(), cover);
    QCOMPARE(w->liste->cartella(), QFileInfo(cover).absolutePath());
    QVERIFY(w->loca->isChecked());
    // The stored cover is cleared behind the open window. Without this, the check after the click
    // would find the value from addTitle() even if nothing had been written.
    run(f_.inst->db(), QStringLiteral("UPDATE articoli SET copertina = NULL"));
    QPointer<Arc03> guard(w);
    w->Command1->click();
    QVERIFY2(f_.msgs->shown.isEmpty(), qPrintable(f_.msgs->lastPrompt()));
    QCOMPARE(coverOf(f_.inst->db(), QStringLiteral("9788800000001")), cover);
    QVERIFY(!guard || !guard->isVisible());
    // One confirmation, one delivery, carrying both the code and the path that was written.
    QCOMPARE(editor.got.size(), 1);
    QCOMPARE(editor.got.first().text(QStringLiteral("codart")), QStringLiteral("9788800000001"));
    QCOMPARE(editor.got.first().text(QStringLiteral("copertina")), cover);
}

void TestArchives::coverChosenFromLists()
{
    const QString dir = folder(QStringLiteral("immagini"));
    // PNG data under a ".jpg" name, so accepting it cannot depend on the extension matching the
    // format.
    const QString chosen = picture(QDir(dir).filePath(QStringLiteral("nuova.jpg")));
    writeFile(QDir(dir).filePath(QStringLiteral("leggimi.txt")), "testo");
    addTitle(f_.inst->db(), QStringLiteral("9788800000002"), QVariant());
    OpenRequest r;
    r.values.insert(QStringLiteral("cod_articolo"), QStringLiteral("9788800000002"));
    {
        // An opener gone meanwhile receives nothing.
        auto editor = std::make_unique<Receiver>();
        // Called only if the choice is delivered after all, which fails the test. The receiver is
        // destroyed at the closing brace, before the window even opens.
        r.handBack = HandBack(editor.get(), [](const Choice&) { QFAIL("delivered to a closed window"); });
    }
    auto* w = open<Arc03>(QStringLiteral("arc03"), r);
    QVERIFY(w->lineaw->text().isEmpty());
    w->liste->vaiA(dir);
    // Every file is listed; only a picture is accepted.
    QCOMPARE(items(w->liste->File1), (QStringList{QStringLiteral("leggimi.txt"), QStringLiteral("nuova.jpg")}));
    QVERIFY(w->liste->scegliFile(QStringLiteral("nuova.jpg")));
    QCOMPARE(w->lineaw->text(), QDir::toNativeSeparators(chosen));
    w->Command1->click();
    QVERIFY2(f_.msgs->shown.isEmpty(), qPrintable(f_.msgs->lastPrompt()));
    // The title is updated all the same: writing the cover does not depend on an opener being
    // there to hear of it.
    QCOMPARE(coverOf(f_.inst->db(), QStringLiteral("9788800000002")), chosen);
}

void TestArchives::coverRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("file");   // relative to the base folder; "" types nothing
    QTest::addColumn<QString>("message");
    // The picture is a good one here, so the missing title is the sole reason to refuse.
    QTest::newRow("title not saved") << "9788800000099" << "ok.png"
                                     << "Attenzione !!! Occorre prima creare l'articolo e dopo assegnare una immagine...";
    // Joined into the text of a query, this code would match every title. It has to be treated as
    // a value, which matches none and gives the same message as an unknown code.
    QTest::newRow("quote in the code") << "' OR '1'='1" << "ok.png"
                                       << "Attenzione !!! Occorre prima creare l'articolo e dopo assegnare una immagine...";
    QTest::newRow("nothing chosen") << "9788800000003" << "" << "Attenzione !!! Selezionare l'immagine.";
    QTest::newRow("missing file") << "9788800000003" << "manca.png" << "Attenzione !!! Il file @manca.png non esiste.";
    // The file exists and has a picture's extension but holds text, so the refusal has to come
    // from reading it.
    QTest::newRow("not a picture") << "9788800000003" << "finta.png" << "Attenzione !!! Il file @finta.png non è un'immagine.";
}

// Title 9788800000003 is the only one added, so the other codes in the table count as not saved.
// No row may leave a cover in the table.
void TestArchives::coverRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, file);
    QFETCH(QString, message);
    picture(folder(QStringLiteral("ok.png")));
    writeFile(folder(QStringLiteral("finta.png")), "non sono un'immagine");
    addTitle(f_.inst->db(), QStringLiteral("9788800000003"), QVariant());
    // The "@" becomes the base folder with its final separator, so "@manca.png" reads as the full
    // path of the file.
    message.replace(u'@', QDir::toNativeSeparators(f_.inst->paths().base() + u'/'));

    OpenRequest r;
    r.values.insert(QStringLiteral("cod_articolo"), code);
    auto* w = open<Arc03>(QStringLiteral("arc03"), r);
    // Set directly in the field, as if typed, because the lists could not offer a file that does
    // not exist.
    w->lineaw->setText(file.isEmpty() ? QString() : folder(file));
    w->Command1->click();
    QCOMPARE(f_.msgs->lastPrompt(), message);
    // These refusals are shown as information, unlike those of arc01 and arc02, which are
    // critical.
    QCOMPARE(f_.msgs->shown.last().style, int(Msg::Information));
    QVERIFY(w->isVisible());
    QCOMPARE(scalar(f_.inst->db(), QStringLiteral("SELECT COUNT(*) FROM articoli WHERE copertina IS NOT NULL")).toInt(), 0);
}

// Goes through the network choice twice, first cancelled and then accepted, and then back to the
// local one, watching which parts of the window are shown.
void TestArchives::coverNetworkFolder()
{
    const QString share = folder(QStringLiteral("server/copertine"));
    picture(QDir(share).filePath(QStringLiteral("a.png")));
    addTitle(f_.inst->db(), QStringLiteral("9788800000004"), QVariant());
    OpenRequest r;
    r.values.insert(QStringLiteral("cod_articolo"), QStringLiteral("9788800000004"));
    auto* w = open<Arc03>(QStringLiteral("arc03"), r);
    // A child widget reports itself visible only while its window is shown, and the checks on
    // locaper rely on that.
    w->show();
    // An empty string is the answer of a cancelled dialog.
    w->sfoglia = [&](QWidget*, const QString&) { return QString(); };
    const QString before = w->liste->cartella();
    w->rete->click();
    // Clicking rete hides locaper even when the dialog is cancelled; the network folder stays
    // blank and the lists do not move.
    QVERIFY(!w->locaper->isVisible());
    QVERIFY(w->retew->text().isEmpty());
    QCOMPARE(w->liste->cartella(), before);
    w->sfoglia = [&](QWidget*, const QString&) { return share; };
    // A second click on the same button asks for the folder again, and this time the lists move to
    // the share.
    w->rete->click();
    QCOMPARE(w->retew->text(), QDir::toNativeSeparators(share));
    QCOMPARE(items(w->liste->File1), QStringList{QStringLiteral("a.png")});
    w->liste->scegliFile(QStringLiteral("a.png"));
    // Going back to the local choice shows locaper again but does not drop the file already
    // picked: the cover saved below is still the one on the share.
    w->loca->click();
    QVERIFY(w->locaper->isVisible());
    w->Command1->click();
    QCOMPARE(coverOf(f_.inst->db(), QStringLiteral("9788800000004")), QDir(share).filePath(QStringLiteral("a.png")));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the test class is declared in this source file, not in a header.
QTEST_MAIN(TestArchives)
#include "tst_archives.moc"
