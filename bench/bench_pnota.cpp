// The general journal at the size of years of work: 1,000,000 rows of
// `pnota` (990 days of 1,000 rows, and a day of 5,000 registrations), on
// SQLite and, when QUILLMAR_TEST_PG names a server, on PostgreSQL. Prints the
// time to open the journal list (pco05) on a month, to total it and to read
// it to its end; the number of a new registration (`apnota`) and the save of
// one (`cpnota`) on the day of 5,000 registrations; and the deletion of
// 20,000 rows from the list. It is not a test and never fails on time.

#include "keystrokes.h"

#include "accounting/journal.h"
#include "accounting/pco05.h"
#include "accounting/windows.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "session/session.h"
#include "engines.h"
#include "ui/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kDays = 990;
constexpr int kRowsPerDay = 1000;
constexpr int kBusyDayRegistrations = 5000;
const QDate kFirstDay(2024, 1, 1);
const QDate kBusyDay(2027, 1, 15);

// Rows made by the database in one statement: `rows` rows from `base`, `perDay` a day, two to a registration.
void generate(Database& db, QDate base, int rows, int perDay)
{
    const QString columns = QStringLiteral(
        "INSERT INTO pnota (codutente, tipoiva, datare, codpnota, registro, nriga, annok, causale, gruppo, conto, sottoco, "
        "descrizione, importod, importoa, da, tipmov, codscadenza, annopa, numpa) ");
    const QString values = QStringLiteral(
        "1, ' ', %1, (i %% :per) / 2 + 1, '  ', i %% 2 + 1, 2025, 1, CASE WHEN i %% 2 = 0 THEN 40 ELSE 12 END, "
        "CASE WHEN i %% 2 = 0 THEN 10 ELSE 30 END, 1, 'RIGA ' || i, CASE WHEN i %% 2 = 0 THEN 1000000 ELSE 0 END, "
        "CASE WHEN i %% 2 = 1 THEN 1000000 ELSE 0 END, CASE WHEN i %% 2 = 0 THEN 'D' ELSE 'A' END, 'F', 0, 0, ''");
    QString sql;
    if (db.engine() == Engine::Sqlite)
        sql = QStringLiteral("WITH RECURSIVE g(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM g WHERE i < :n - 1) ") + columns
              + QStringLiteral("SELECT ") + values.arg(QStringLiteral("date(:base, '+' || (i / :per2) || ' days')"))
              + QStringLiteral(" FROM g");
    else
        sql = columns + QStringLiteral("SELECT ") + values.arg(QStringLiteral("CAST(:base AS DATE) + i / :per2"))
              + QStringLiteral(" FROM generate_series(0, CAST(:n AS INTEGER) - 1) AS g(i)");
    sql.replace(QStringLiteral("%%"), QStringLiteral("%"));
    run(db, sql, {{QStringLiteral("n"), rows}, {QStringLiteral("per"), perDay}, {QStringLiteral("per2"), perDay},
                  {QStringLiteral("base"), base}});
}

void fill(Database& db)
{
    Transaction tx(db);
    generate(db, kFirstDay, kDays * kRowsPerDay, kRowsPerDay);
    generate(db, kBusyDay, kBusyDayRegistrations * 2, kBusyDayRegistrations * 2);
    tx.commit();
    db.execute(QStringLiteral("ANALYZE"));
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

void bench(TestInstallation& inst, const char* engine, const Schema& schema)
{
    const double filling = timed([&] { fill(inst.db()); });
    const qint64 rows = scalar(inst.db(), QStringLiteral("SELECT COUNT(*) FROM pnota")).toLongLong();
    SilentMessages messages;
    SystemClock clock;
    Session session(inst.paths(), messages, clock, schema);
    session.setDati(inst.openAnother());
    session.cod_utente = 1;
    WindowRegistry registry(session, messages);
    registerAccountingWindows(registry);
    Database& db = *session.dati();

    // The list of a month.
    Accounting::Journal::Selection month;
    month.data_dal = QDate(2025, 3, 1);
    month.data_al = QDate(2025, 3, 31);
    QList<double> opening, totals;
    double toTheEnd = 0;
    int listed = 0;
    for (int round = 0; round < 5; ++round) {
        OpenRequest r;
        r.values = month.toValues();
        Pco05* list = nullptr;
        opening.append(timed([&] {
            list = dynamic_cast<Pco05*>(registry.open(QStringLiteral("pco05"), r));
            QCoreApplication::processEvents();
        }));
        totals.append(timed([&] { list->caltot(); }));
        if (round == 0) toTheEnd = timed([&] { listed = list->rowCount(); });
        registry.closeAll();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The busy day: a new registration's number, and its first save.
    QList<double> numbering;
    qint32 next = 0;
    for (int i = 0; i < 20; ++i) numbering.append(timed([&] { next = Accounting::Journal::apnota(db, 1, kBusyDay); }));
    const QVariantMap typed{{QStringLiteral("nriga"), QStringLiteral("1")},    {QStringLiteral("importo"), QStringLiteral("10,00")},
                            {QStringLiteral("causale"), QStringLiteral("1")},  {QStringLiteral("gruppod"), QStringLiteral("40")},
                            {QStringLiteral("contod"), QStringLiteral("10")},  {QStringLiteral("sottocod"), QStringLiteral("1")},
                            {QStringLiteral("gruppoa"), QStringLiteral("12")}, {QStringLiteral("contoa"), QStringLiteral("30")},
                            {QStringLiteral("sottocoa"), QStringLiteral("1")}};
    // The first write after the load also pays for the engine's catching up; the median does not.
    QList<double> saving;
    Accounting::Journal::Registration reg{1, kBusyDay, next};
    for (int i = 0; i < 9; ++i) {
        reg.number = Accounting::Journal::apnota(db, 1, kBusyDay);
        saving.append(timed([&] { Accounting::Journal::cpnota(db, reg, true, Accounting::Journal::Entry{typed, QStringLiteral("F"), {}}, kBusyDay); }));
    }

    // 20,000 rows deleted from the list: twenty days.
    Accounting::Journal::Selection twenty;
    twenty.data_dal = QDate(2025, 6, 1);
    twenty.data_al = QDate(2025, 6, 20);
    int deleted = 0;
    const double deleting = timed([&] { deleted = Accounting::Journal::deleteSelection(db, 1, twenty); });

    std::printf("Prima nota su %lld righe (%s), caricate in %.0f ms\n", qlonglong(rows),
                inst.engine() == Engine::Sqlite ? "SQLite" : "PostgreSQL", filling);
    std::printf("  pco05 su un mese (%d righe): apertura mediana %.2f ms, Calcola Totali mediana %.2f ms, "
                "lettura fino in fondo %.0f ms\n",
                listed, median(opening), median(totals), toTheEnd);
    std::printf("  apnota in un giorno di %d registrazioni: mediana %.3f ms (numero dato %d)\n", kBusyDayRegistrations,
                median(numbering), next);
    std::printf("  cpnota di una nuova registrazione in quel giorno: mediana %.2f ms su %lld, la prima %.2f ms (ultimo numero %d)\n",
                median(saving), qlonglong(saving.size()), saving.first(), reg.number);
    std::printf("  eliminazione di %d righe dall'elenco: %.0f ms\n", deleted, deleting);
}

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    const Schema schema = App::companySchema();
    forEachEngine("pnota", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, schema); }, schema);
    return 0;
}
