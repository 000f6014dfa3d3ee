// Opening a title in the title editor (art03b) and in the smaller editor
// (art03a) with its monthly sales recount, then its five lists of
// "Movimenti", over 1,000,000 archived
// counter-sale lines (`venmo`) of 20,000 titles, on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL. Every title is due for a
// recount ("M"). Prints medians; it is not a test and never fails on time.

#include "keystrokes.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "session/session.h"
#include "engines.h"
#include "titles/art03a.h"
#include "titles/art03b.h"
#include "titles/windows.h"
#include "ui/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kTitles = 20000;
constexpr int kLines = 1000000;
constexpr int kOpenings = 200;

// Thirteen characters: 42 gives 9788800000042. Titles, sale lines and opening requests share it,
// so they all match.
QString code(int i)
{
    return QStringLiteral("97888%1").arg(i, 8, 10, QLatin1Char('0'));
}

void fill(Database& db)
{
    if (db.engine() == Engine::Sqlite) db.execute(QStringLiteral("PRAGMA cache_size = -400000"));
    insertMany(db, QStringLiteral("articoli"),
               {QStringLiteral("codart"), QStringLiteral("desart"), QStringLiteral("prezzo"), QStringLiteral("qgia"),
                QStringLiteral("tipges"), QStringLiteral("datval"), QStringLiteral("ivart"), QStringLiteral("umart")},
               kTitles, [](int i) {
                   return QVariantList{code(i), QStringLiteral("TITOLO %1").arg(i), qint64(120000), 5,
                                       QStringLiteral("M"), QDate(2026, 1, 10), QStringLiteral("51"), QStringLiteral("PZ")};
               });
    // A fixed seed, so the engines are filled from the same random sequence.
    QRandomGenerator rnd(20260415);
    insertMany(db, QStringLiteral("venmo"),
               {QStringLiteral("codute"), QStringLiteral("bannoc"), QStringLiteral("bnumer"), QStringLiteral("bns"),
                QStringLiteral("articoli"), QStringLiteral("quantita"), QStringLiteral("bdator"), QStringLiteral("prezzo"),
                QStringLiteral("przsco")},
               kLines, [&rnd](int i) {
                   // The first 500,000 lines fall in 2025, the rest in 2026, so a recount has two
                   // years to go through.
                   const int year = i < kLines / 2 ? 2025 : 2026;
                   return QVariantList{1, year, i / 5, i % 5 + 1, code(int(rnd.bounded(kTitles))), 1,
                                       QDate(year, 1 + int(rnd.bounded(12)), 1 + int(rnd.bounded(28))), qint64(120000),
                                       qint64(114000)};
               });
}

void bench(TestInstallation& inst, const char* engine)
{
    const Schema schema = App::companySchema();
    const FixedClock clock(QDate(2026, 4, 15));
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, QStringLiteral("BENCH"));
    QElapsedTimer timer;
    timer.start();
    fill(db);
    const double filled = double(timer.elapsed()) / 1000;
    // Gives the query planner statistics on the freshly filled tables. It runs after the filling
    // time is taken and before any opening is timed.
    db.execute(QStringLiteral("ANALYZE"));

    SilentMessages messages;
    Session session(inst.paths(), messages, clock, schema);
    session.setDati(inst.openAnother());
    session.cod_utente = 1;
    session.anno_contabile = 2026;
    WindowRegistry registry(session, messages);
    // Has to precede the first open, which asks for the window by its name.
    registerTitlesWindows(registry);

    // One generator serves both loops, so the second goes on from where the first stopped. A title
    // can be drawn more than once.
    QRandomGenerator rnd(7);
    QList<double> openings, lists;
    int recounted = 0;
    for (int n = 0; n < kOpenings; ++n) {
        OpenRequest r;
        r.values.insert(QStringLiteral("cod_articolo"), code(int(rnd.bounded(kTitles))));
        timer.restart();
        auto* w = dynamic_cast<Art03b*>(registry.open(QStringLiteral("art03b"), r));
        // Handles the events the opening has queued, painting among them, so that they count in
        // its time.
        QCoreApplication::processEvents();
        openings.append(double(timer.nsecsElapsed()) / 1e6);
        if (!w) continue;
        if (w->ricontato()) ++recounted;
        timer.restart();
        // Each round opens its own window, so this is that window's first change to the second
        // tab.
        w->SSTab1->setCurrentIndex(1);
        QCoreApplication::processEvents();
        lists.append(double(timer.nsecsElapsed()) / 1e6);
        w->close();
        // No event loop is running here to carry out deferred deletions, so they are delivered by
        // hand. Otherwise closed windows could pile up over the 200 openings.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("art03b movimenti su %d righe di vendita, %d titoli (%s), archivio generato in %.1f s\n", kLines,
                kTitles, engine, filled);
    std::printf("  apertura con ricalcolo delle vendite: mediana %.2f ms su %d aperture (%d ricalcolate)\n",
                median(openings), kOpenings, recounted);
    std::printf("  prima visita a \"Movimenti\" (cinque elenchi): mediana %.2f ms\n", median(lists));

    // The smaller editor on other titles, due for their recount too.
    QList<double> smallOpenings, smallLists;
    // Worked out from the title's state before opening, where the first loop asks the window
    // itself through ricontato().
    int smallRecounted = 0;
    for (int n = 0; n < kOpenings; ++n) {
        OpenRequest r;
        const QString c = code(int(rnd.bounded(kTitles)));
        r.values.insert(QStringLiteral("cod_articolo"), c);
        // Read before the window opens, since the opening may change the value, and before the
        // timer starts. A title with "M" counts as due, one with "H" does not.
        const bool due = scalar(db, QStringLiteral("SELECT tipges FROM articoli WHERE codart = :c"), {{QStringLiteral("c"), c}})
                             .toString() != QStringLiteral("H");
        timer.restart();
        auto* w = dynamic_cast<Art03a*>(registry.open(QStringLiteral("art03a"), r));
        QCoreApplication::processEvents();
        smallOpenings.append(double(timer.nsecsElapsed()) / 1e6);
        if (!w) continue;
        if (due) ++smallRecounted;
        timer.restart();
        // Changing the tab from code does not emit tabBarClicked, so the click signal is sent
        // directly. It leaves the current tab as it is.
        emit w->SSTab1->tabBarClicked(1);
        QCoreApplication::processEvents();
        smallLists.append(double(timer.nsecsElapsed()) / 1e6);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("art03a (%s)\n", engine);
    std::printf("  apertura con ricalcolo delle vendite: mediana %.2f ms su %d aperture (%d ricalcolate)\n",
                median(smallOpenings), kOpenings, smallRecounted);
    std::printf("  primo clic su una scheda (cinque elenchi): mediana %.2f ms\n", median(smallLists));
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before QApplication, which chooses its platform plugin while it is constructed.
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    forEachEngine("art03b movimenti", bench);
    return 0;
}
