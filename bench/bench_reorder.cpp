// The reorder and return proposals on SQLite and, when QUILLMAR_TEST_PG names
// a server, on PostgreSQL: the return proposal and the stock-value snapshot
// over every title and over a publisher's titles, and the opening of the
// reorder choice art06a (the working selection numbered, the first page
// shown). Default sizes run in seconds; "--full" takes 1,000,000 titles and
// 20,000 proposals. Prints figures; it is not a test and never fails on time.

#include "keystrokes.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
#include "session/session.h"
#include "titles/art06a.h"
#include "titles/reorder.h"
#include "titles/windows.h"
#include "ui/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// For each engine, bench fills a catalogue, times the proposals and the snapshot for all titles
// and then for one publisher, and ends with the window over the same data. timed repeats a piece
// of work and returns its median. The two sizes here are read by fill and bench, so main must
// settle them before forEachEngine starts. The order of the steps matters, because the first
// proposal run writes to titles that the later runs go over again.
int gTitles = 50000;
int gProposals = 2000;
constexpr int kRuns = 5;

QString code(int i)
{
    // Padding to eight digits keeps every code at 13 characters: 25 gives 9788800000025. The
    // highest number used, 1,019,950 with "--full", still fits.
    return QStringLiteral("97888%1").arg(i, 8, 10, QLatin1Char('0'));
}

void fill(Database& db)
{
    if (db.engine() == Engine::Sqlite) db.execute(QStringLiteral("PRAGMA cache_size = -400000"));
    // The seed is fixed, so each call of fill draws the same sequence and the engines are compared
    // on the same catalogue.
    QRandomGenerator rnd(20260630);
    insertMany(db, QStringLiteral("articoli"),
               {QStringLiteral("codart"), QStringLiteral("desart"), QStringLiteral("editore"), QStringLiteral("distrib"),
                QStringLiteral("umart"), QStringLiteral("prezzo"), QStringLiteral("valgia"), QStringLiteral("qgia"),
                QStringLiteral("dultven"), QStringLiteral("dultcar"), QStringLiteral("qtares")},
               gTitles, [&rnd](int i) {
                   // Stock runs from -2 to 9. Three of the twelve values are zero or negative and
                   // get no stock value below; the others get 70000 a copy, so 3 copies make
                   // 210000.
                   const int qgia = int(rnd.bounded(12)) - 2;
                   // About one title in four has a null last sale. The other dates end at 18 June
                   // 2026, before the fixed day that bench uses as today.
                   const QDate sale = rnd.bounded(4) == 0 ? QDate() : QDate(2024, 1, 1).addDays(rnd.bounded(900));
                   return QVariantList{code(i), QStringLiteral("TITOLO %1").arg(i),
                                       QStringLiteral("EDITORE %1").arg(rnd.bounded(300)),
                                       QStringLiteral("DISTRIBUTORE %1").arg(rnd.bounded(40)), QStringLiteral("PZ"),
                                       qint64(100000 + rnd.bounded(200000)), qint64(qgia > 0 ? qgia * 70000 : 0), qgia,
                                       sale, QDate(2024, 1, 1).addDays(rnd.bounded(900)), 0};
               });
    // Proposals over titles spread through the catalogue, some already gone.
    const int step = std::max(1, gTitles / gProposals);
    insertMany(db, QStringLiteral("scelta"),
               {QStringLiteral("codart"), QStringLiteral("desart"), QStringLiteral("distrib"), QStringLiteral("aster"),
                QStringLiteral("qtario"), QStringLiteral("quantita")},
               gProposals, [step](int i) {
                   // With the default sizes step is 25, so proposal 1 takes title 25 and proposal
                   // 1999 takes title 49975. Every fiftieth points past the catalogue: proposal 50
                   // takes 50050, while the last title is 49999.
                   const int t = i % 50 == 0 ? gTitles + i : i * step;
                   return QVariantList{code(t), QStringLiteral("TITOLO %1").arg(t),
                                       QStringLiteral("DISTRIBUTORE %1").arg(t % 40), QStringLiteral("S"), i % 5, 1 + i % 3};
               });
}

double timed(const std::function<void()>& work)
{
    QList<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.append(ms(t));
    }
    return median(times);
}

void bench(TestInstallation& inst, const char* engine)
{
    const Schema schema = App::companySchema();
    const FixedClock clock(QDate(2026, 6, 30));
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, QStringLiteral("BENCH"));
    QElapsedTimer t;
    t.start();
    fill(db);
    const double filled = double(t.elapsed()) / 1000;
    // Refreshes the planner's statistics after the bulk load; the fill time was read before this
    // and leaves it out.
    db.execute(QStringLiteral("ANALYZE"));
    std::printf("proposte su %d titoli, %d proposte di riordino (%s), archivio generato in %.1f s\n", gTitles,
                gProposals, engine, filled);

    Titles::CriteriTitoli all;
    Titles::CriteriTitoli publisher;
    publisher.des_editore_filtro = QStringLiteral("EDITORE 17");
    for (const auto& [label, criteri] : {std::pair{"tutti i titoli", all}, std::pair{"un editore", publisher}}) {
        // A plain reference for the lambdas below, since C++17 does not let a lambda capture a
        // structured binding.
        const Titles::CriteriTitoli& k = criteri;
        // The first run writes every proposal that changes; the next ones find none changed.
        QElapsedTimer first;
        first.start();
        // Timed by itself, because a median over repeated runs would hide the cost of the one that
        // writes.
        const qint64 changed = Titles::proposteResa(db, k, clock.today(), 180);
        const double once = ms(first);
        const double again = timed([&] { Titles::proposteResa(db, k, clock.today(), 180); });
        std::printf("  proposte di resa, %-15s (%7lld cambiate): %9.1f ms, ripetuta: mediana %9.1f ms\n", label,
                    changed, once, again);
        Titles::Inventario inv;
        const double snap = timed([&] { inv = Titles::registraInventario(db, 1, k, clock.now()); });
        std::printf("  inventario,       %-15s (%7lld titoli con giacenza): mediana %9.1f ms\n", label, inv.nrtitoli,
                    snap);
    }

    SilentMessages messages;
    Session session(inst.paths(), messages, clock, schema);
    session.setDati(inst.openAnother());
    session.cod_utente = 1;
    WindowRegistry registry(session, messages);
    registerTitlesWindows(registry);
    int rows = 0;
    const double opening = timed([&] {
        auto* w = qobject_cast<ListaRiordino*>(registry.open(QStringLiteral("art06a")));
        // Lets the events queued by the opening run, so they count in the time and come before the
        // rows are read.
        QCoreApplication::processEvents();
        rows = w ? int(w->flex1->model()->rowCount()) : 0;
        if (w) w->close();
        // processEvents may leave deferred deletions pending; sending them here clears them before
        // the next run opens its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const qint64 numbered = scalar(db, QStringLiteral("SELECT COUNT(*) FROM selart")).toLongLong();
    std::printf("  apertura di art06a (selezione di %lld titoli, prima pagina di %d righe): mediana %.1f ms\n",
                numbered, rows, opening);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed.
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--full"))) {
        gTitles = 1000000;
        gProposals = 20000;
    }
    forEachEngine("proposte", bench);
    return 0;
}
