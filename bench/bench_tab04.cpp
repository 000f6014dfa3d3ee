// Keystroke-to-refreshed-list time of the authors and teachers pick-list
// (tab04) over 20,000 teachers: each key typed in the name box (and in the
// code box) re-lists the grid from the typed value. Prints the median.
//
//   bench_tab04 [database address]   (default: a temporary SQLite file)

#include "keystrokes.h"

#include "app/schema.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "session/session.h"
#include "tables/windows.h"
#include "ui/picklist.h"
#include "ui/registry.h"
#include "engines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Opens the real pick-list window on a table of generated teachers and sends it key presses one at
// a time, collecting a time for each. `fill` prepares the table, and main sets up the session, the
// schema and the window registry around it. The order matters: the schema must be in place before
// the table is emptied and filled, and the table must be full before the window opens. Name and
// code keys are kept in separate lists, so each box gets its own median.
constexpr int kTeachers = 20000;

// Expects an empty docenti, since it inserts codes from 1 to kTeachers. One prepared statement is
// bound again for each row, and a single transaction around them all spares a commit per row.
void fill(Database& db)
{
    static const char* surnames[] = {"ROSSI", "BIANCHI", "VERDI", "NERI", "GALLI", "CONTI", "MARINI", "COSTA",
                                     "FERRARI", "ESPOSITO", "RICCI", "BRUNO", "GRECO", "LOMBARDI", "MORETTI"};
    static const char* names[] = {"ANNA", "LUCA", "MARCO", "GIULIA", "PAOLO", "SARA", "FRANCESCO", "ELENA"};
    // A fixed seed repeats the same sequence of draws on each run, which keeps the figures of
    // different runs comparable.
    QRandomGenerator rnd(20260101);
    Transaction tx(db);
    Query insert(db, QStringLiteral("INSERT INTO docenti (codice, descrizione, facolta, corsodl, dipartimento, insegna, stato) "
                                    "VALUES (:c, :d, :f, :k, :p, :i, :s)"));
    for (int code = 1; code <= kTeachers; ++code) {
        // The bounds 15 and 8 are the lengths of the two arrays above and must change with them,
        // as bounded(15) returns 0 to 14. The code at the end makes each name different, as in
        // ROSSI ANNA 17.
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromLatin1(surnames[rnd.bounded(15)]),
                                      QString::fromLatin1(names[rnd.bounded(8)]))
                                 .arg(code);
        insert.bind(QStringLiteral("c"), code)
            .bind(QStringLiteral("d"), name)
            .bind(QStringLiteral("f"), QStringLiteral("LETTERE E FILOSOFIA"))
            .bind(QStringLiteral("k"), QStringLiteral("LETTERE MODERNE"))
            .bind(QStringLiteral("p"), QStringLiteral("ITALIANISTICA"))
            .bind(QStringLiteral("i"), QStringLiteral("LETTERATURA ITALIANA"))
            .bind(QStringLiteral("s"), QStringLiteral("A"))
            .exec();
    }
    tx.commit();
    // As on a database in use: the planner knows the table's size and values.
    db.execute(QStringLiteral("ANALYZE"));
}

} // namespace

// Takes an optional database address. The database named there is really modified: its schema is
// upgraded and its docenti rows are replaced by the generated ones.
int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin when it is constructed.
    // A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    filesOnDisk();
    // Declared before the session, so it is destroyed after it, and the temporary directory is
    // removed only once the session is gone.
    QTemporaryDir dir;
    const QString address = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("bench.db"));
    const Schema schema = App::companySchema();
    SilentMessages messages;
    SystemClock clock;
    Session session(Paths(dir.path()), messages, clock, schema);
    session.setDati(Database::open(address, Database::Open::CreateIfMissing));
    // A newly created file has no tables, so this must precede the DELETE and the fill.
    upgradeSchema(*session.dati(), schema);
    run(*session.dati(), QStringLiteral("DELETE FROM docenti"));
    fill(*session.dati());

    WindowRegistry registry(session, messages);
    registerTablesWindows(registry);
    auto* w = dynamic_cast<PickListWindow*>(registry.open(QStringLiteral("tab04")));
    // Lets the events left over from opening the window run now, so that they do not weigh on the
    // first measured key.
    QCoreApplication::processEvents();

    // Names typed letter by letter, then erased; codes digit by digit.
    QList<double> byName, byCode;
    // Capitals, digits and spaces only, because the character code is passed on as the key code
    // and Qt's key codes equal the character codes for these. ZETA occurs in no generated name,
    // which adds the case of a search that finds nothing.
    const QStringList words{QStringLiteral("ROSSI ANNA"), QStringLiteral("MORETTI"), QStringLiteral("GRECO SARA 1"),
                            QStringLiteral("BRUNO L"), QStringLiteral("ZETA")};
    for (int round = 0; round < 4; ++round) {
        for (const QString& word : words) {
            for (const QChar c : word) byName.append(keystroke(w->nameBox(), c.unicode(), QString(c)));
            // As many erasures as letters, so the box is empty again for the next word. The five
            // words have 40 characters, which makes 80 keys a round and 320 name keys over four
            // rounds.
            for (qsizetype i = 0; i < word.size(); ++i) byName.append(keystroke(w->nameBox(), Qt::Key_Backspace, QString()));
        }
        // The same typing and erasing with 11 digits gives 22 keys a round, 88 in all.
        for (const QString& code : {QStringLiteral("12345"), QStringLiteral("19999"), QStringLiteral("7")}) {
            for (const QChar c : code) byCode.append(keystroke(w->codeBox(), c.unicode(), QString(c)));
            for (qsizetype i = 0; i < code.size(); ++i) byCode.append(keystroke(w->codeBox(), Qt::Key_Backspace, QString()));
        }
    }
    std::printf("tab04 su %d docenti (%s)\n", kTeachers, session.dati()->engine() == Engine::Sqlite ? "SQLite" : "PostgreSQL");
    std::printf("  tasto nella descrizione -> lista aggiornata: mediana %.2f ms su %lld tasti\n", median(byName),
                qlonglong(byName.size()));
    std::printf("  tasto nel codice        -> lista aggiornata: mediana %.2f ms su %lld tasti\n", median(byCode),
                qlonglong(byCode.size()));
    // Closes the windows while the session and the registry they were opened from still exist.
    registry.closeAll();
    return 0;
}
