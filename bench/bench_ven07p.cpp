// The reservation pick-list ven07p of the counter sale for the generic
// customer, who sees every reservation of the year: 20,000 reservations of
// the year (and 2,000 of the year before) among 500 customers. Measures the
// opening (the first page in the grid), reading every page to the foot, a
// sort by title, a mark toggled on a row, and "Conferma" taking 8 marked
// reservations into a new sale. Prints the median of a few rounds on SQLite
// and, when QUILLMAR_TEST_PG names a server, on PostgreSQL. It is not a test
// and never fails on time.
//
//   bench_ven07p [reservations] [rounds]   (default 20000, 5)

#include "keystrokes.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "sales/ven07p.h"
#include "session/session.h"
#include "engines.h"
#include "ui/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCustomers = 500;
// Must share no factor with 31 and 7919, the multipliers used in fill. Since 2000 has only the
// factors 2 and 5, both step through the whole catalogue before a title repeats.
constexpr int kTitles = 2000;
// Each round uses up kMarked * kCustomers = 4,000 reservation numbers. Customer 1 owns every 500th
// number, so round 0 marks 500, 1000 and so on up to 4000. The default 20,000 reservations cover
// exactly 5 rounds; more rounds need more reservations, or there is nothing left to mark.
constexpr int kMarked = 8;   // per round

// Pads the index to 8 digits behind the fixed prefix, which makes 13 characters: 7 gives
// 9788800000007. Articles and reservations both get their codes here, so a reservation's code
// matches an article.
QString code(int i)
{
    return QStringLiteral("97888%1").arg(i, 8, 10, QLatin1Char('0'));
}

// Has to commit before bench opens the session's own connection, because a second connection does
// not see uncommitted rows.
void fill(Database& db, int reservations)
{
    Transaction tx(db);
    // :p and :k each stand in two columns, so one bound value fills both. The 7000 bound to valgia
    // is the 1000 of qgia times the cost of 7.
    Query title(db, QStringLiteral("INSERT INTO articoli (codart, desart, editore, ivart, prezzo, przpub, costo, cosmp, "
                                   "qgia, valgia, tipges) VALUES (:c, :d, :e, '22', :p, :p, :k, :k, 1000, :v, 'M')"));
    // The multiplication scatters the titles against the code order without making two alike: 1
    // gives TITOLO 1919, 2 gives TITOLO 1838. A sort by title therefore has real work to do.
    for (int i = 0; i < kTitles; ++i)
        title.bind({{QStringLiteral("c"), code(i)},
                    {QStringLiteral("d"), QStringLiteral("TITOLO %1").arg((i * 7919) % kTitles)},
                    {QStringLiteral("e"), QStringLiteral("EDITORE %1").arg(i % 30)},
                    {QStringLiteral("p"), QVariant::fromValue(Currency::fromWhole(10 + i % 40))},
                    {QStringLiteral("k"), QVariant::fromValue(Currency::fromWhole(7))},
                    {QStringLiteral("v"), QVariant::fromValue(Currency::fromWhole(7000))}})
            .exec();
    Query customer(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente, stato) VALUES (:c, :d, 'A')"));
    // Starts at 2 because number 1 is the generic customer, which this loop leaves alone.
    for (int c = 2; c <= kCustomers; ++c)
        customer.bind({{QStringLiteral("c"), c}, {QStringLiteral("d"), QStringLiteral("CLIENTE %1").arg(c)}}).exec();
    // Picked by n % 5. The generic customer's numbers are multiples of 500, so its reservations
    // all get "A".
    static const char* states[] = {"A", "I", "P", "O", "V"};
    // One value, :p, fills prezzo, przsco, totrig and acconto. The line total agrees with the
    // price only because quantita is fixed at 1.
    Query row(db, QStringLiteral("INSERT INTO prenotazioni (codute, bannoc, bnumer, bns, bdator, articoli, descrizione, "
                                 "prezzo, przsco, quantita, colli, totrig, cliente, dsccliente, bflag1, editorev, "
                                 "acconto, sel) VALUES (1, :a, :n, 1, :dt, :c, :d, :p, :p, 1, 1, :p, :cl, :dc, :s, "
                                 ":e, :p, :sel)"));
    // Derives the whole row from n, so every run builds the same data. Title, price and publisher
    // repeat the article's formulas on t and must change together with them. For n = 500, t is
    // 1500 and cl is 1.
    const auto add = [&](int anno, int n) {
        const int t = (n * 31) % kTitles;
        const int cl = 1 + n % kCustomers;
        row.bind({{QStringLiteral("a"), anno},
                  {QStringLiteral("n"), n},
                  {QStringLiteral("dt"), QDate(anno, 1 + n % 12, 1)},
                  {QStringLiteral("c"), code(t)},
                  {QStringLiteral("d"), QStringLiteral("TITOLO %1").arg((t * 7919) % kTitles)},
                  {QStringLiteral("p"), QVariant::fromValue(Currency::fromWhole(10 + t % 40))},
                  {QStringLiteral("cl"), cl},
                  {QStringLiteral("dc"), QStringLiteral("CLIENTE %1").arg(cl)},
                  {QStringLiteral("s"), QString::fromLatin1(states[n % 5])},
                  {QStringLiteral("e"), QStringLiteral("EDITORE %1").arg(t % 30)},
                  {QStringLiteral("sel"), QStringLiteral(" ")}})
            .exec();
    };
    // Both years number from 1, so a reservation is identified by bannoc and bnumer together. The
    // UPDATE in bench names the year for this reason.
    for (int n = 1; n <= reservations; ++n) add(2026, n);
    for (int n = 1; n <= reservations / 10; ++n) add(2025, n);
    tx.commit();
}

// Goes through nanoseconds because elapsed() returns whole milliseconds, too coarse for short
// steps. The timer keeps running.
double ms(QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void bench(TestInstallation& inst, const char* engine, int reservations, int rounds)
{
    const Schema schema = App::companySchema();
    App::seedCompanyDatabase(inst.db(), 1, QStringLiteral("ALFA"));
    QElapsedTimer timer;
    timer.start();
    fill(inst.db(), reservations);
    std::printf("ven07p %-10s %d prenotazioni generate in %.1f s\n", engine, reservations + reservations / 10,
                double(timer.elapsed()) / 1000);

    SilentMessages messages;
    // Lies in the year of the generated reservations and equals the dataor of the request, so the
    // result does not depend on the day of the run.
    FixedClock clock(QDate(2026, 3, 16));
    Session session(inst.paths(), messages, clock, schema);
    session.setDati(inst.openAnother());
    session.cod_utente = 1;
    session.anno_contabile = 2026;
    WindowRegistry registry(session, messages);
    registry.add(QStringLiteral("ven07p"), [](Session& s, WindowRegistry& r) { return new Ven07p(s, r); });

    OpenRequest request;
    request.values = {{QStringLiteral("anno_vendita_sel"), 2026},
                      {QStringLiteral("cod_cliente"), 1},
                      {QStringLiteral("des_cliente"), QStringLiteral("CLIENTE GENERICO")},
                      {QStringLiteral("anno_contabile"), 2026},
                      {QStringLiteral("dataor"), QDate(2026, 3, 16)}};
    QList<double> open, foot, sort, mark, confirm;
    // The rounds share one database, so each works on what the previous Conferma left behind.
    for (int round = 0; round < rounds; ++round) {
        timer.restart();
        auto* p = qobject_cast<Ven07p*>(registry.open(QStringLiteral("ven07p"), request));
        // Runs the pending layout and paint events inside the timed stretch.
        QApplication::processEvents();
        open.append(ms(timer));

        timer.restart();
        QAbstractItemModel* m = p->flex1->model();
        while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
        foot.append(ms(timer));
        const int rows = p->rowCount();

        timer.restart();
        p->ordina(5);
        QApplication::processEvents();
        sort.append(ms(timer));

        // Row 100 exists only if the list holds at least 101 reservations.
        p->flex1->setCurrentIndex(m->index(100, 3));
        timer.restart();
        p->segna();
        mark.append(ms(timer));
        // Toggles the same row back, untimed, so that it does not join the 8 reservations marked
        // for Conferma.
        p->segna();

        // The generic customer's own reservations, marked as the clerk would.
        run(*session.dati(),
            QStringLiteral("UPDATE prenotazioni SET sel = 'X' WHERE bannoc = 2026 AND cliente = 1 "
                           "AND bnumer > :from AND bnumer <= :to"),
            {{QStringLiteral("from"), round * kMarked * kCustomers},
             {QStringLiteral("to"), (round + 1) * kMarked * kCustomers}});
        // Restarted after the UPDATE, so marking the rows is not counted.
        timer.restart();
        p->conferma();
        QApplication::processEvents();
        confirm.append(ms(timer));
        if (round == 0) std::printf("ven07p %-10s %d righe elencate\n", engine, rows);
        // processEvents() does not deliver deferred deletions, and no event loop runs here.
        // Objects released with deleteLater() are destroyed at this point, before the next round
        // opens its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Counts over all rounds and serves as a check: 5 rounds of 8 reservations should give 40.
    const int sold = int(scalar(*session.dati(), QStringLiteral("SELECT COUNT(*) FROM venmot")).toLongLong());
    std::printf("ven07p %-10s apertura (prima pagina) %.1f ms, tutte le pagine %.1f ms, ordinamento %.1f ms, "
                "segno %.1f ms, Conferma %.1f ms (%d righe vendute in %d giri; mediane)\n",
                engine, median(open), median(foot), median(sort), median(mark), median(confirm), sold, rounds);
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before the QApplication, which chooses its platform plugin while it is constructed.
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    const int reservations = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    forEachEngine("ven07p", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, reservations, rounds); });
    return 0;
}
