// Opening a title by its code in the title editor (art03b) on a catalogue of
// 1,000,000 titles, on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL. One title in three is stored with trailing blanks, as older
// writers left them. Prints the median of the editor's opening (window made,
// title found and shown) and of the lookup alone; it is not a test and never
// fails on time.

#include "keystrokes.h"
#include "app/setup.h"
#include "core/clock.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"
#include "session/session.h"
#include "engines.h"
#include "titles/art03b.h"
#include "titles/titlerecord.h"
#include "titles/windows.h"
#include "ui/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kTitles = 1000000;
constexpr int kOpenings = 300;
constexpr int kLookups = 2000;

QString code(int i)
{
    return QStringLiteral("97888%1").arg(i, 8, 10, QLatin1Char('0'));
}

// The catalogue, in one transaction through one prepared statement of many
// rows (as many as each engine takes well).
void fill(Database& db, QDate today)
{
    const int batch = db.engine() == Engine::Postgres ? 2000 : 100;
    static const QStringList columns{
        QStringLiteral("codart"), QStringLiteral("desart"), QStringLiteral("autore"), QStringLiteral("editore"),
        QStringLiteral("distrib"), QStringLiteral("prezzo"), QStringLiteral("przpub"), QStringLiteral("costo"),
        QStringLiteral("cosmp"), QStringLiteral("sconto"), QStringLiteral("sco1"), QStringLiteral("qgia"),
        QStringLiteral("qacq"), QStringLiteral("qven"), QStringLiteral("tipges"), QStringLiteral("datval"),
        QStringLiteral("ivart"), QStringLiteral("umart"), QStringLiteral("sem"), QStringLiteral("cfu"),
        QStringLiteral("ncollana")};
    // Positional parameters, bound by their place: a million rows should not
    // look names up.
    QStringList rows;
    for (int r = 0; r < batch; ++r) rows.append(u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')');
    // A cache that holds the indexes being filled.
    if (db.engine() == Engine::Sqlite) db.execute(QStringLiteral("PRAGMA cache_size = -400000"));
    Transaction tx(db);
    Query insert(db, QStringLiteral("INSERT INTO articoli (%1) VALUES %2").arg(columns.join(u','), rows.join(u',')));
    static const char* authors[] = {"MANZONI", "VERGA", "SVEVO", "PIRANDELLO", "CALVINO", "LEVI", "ECO", "MORANTE"};
    static const char* publishers[] = {"MONDADORI", "EINAUDI", "FELTRINELLI", "BOMPIANI", "ADELPHI", "GARZANTI"};
    QRandomGenerator rnd(20260315);
    for (int first = 0; first < kTitles; first += batch) {
        for (int r = 0; r < batch; ++r) {
            const int i = first + r;
            const Currency price = Currency::fromUnits(qint64(5 + rnd.bounded(60)) * 10000 + rnd.bounded(100) * 100);
            const QVariantList values{
                i % 3 == 0 ? fixedText(code(i), 15) : code(i),
                QStringLiteral("TITOLO %1").arg(i),
                QString::fromLatin1(authors[rnd.bounded(8)]),
                QString::fromLatin1(publishers[rnd.bounded(6)]),
                QStringLiteral("MESSAGGERIE"),
                price.units(),
                price.units(),
                price.mulDiv(70, 100).units(),
                price.mulDiv(70, 100).units(),
                0.0,
                30.0,
                int(rnd.bounded(20)),
                int(rnd.bounded(40)),
                int(rnd.bounded(20)),
                QStringLiteral("H"),
                today,
                QStringLiteral("51"),
                QStringLiteral("PZ"),
                1,
                6,
                1,
            };
            for (int c = 0; c < values.size(); ++c) insert.raw().bindValue(r * int(columns.size()) + c, values.at(c));
        }
        insert.exec();
    }
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine)
{
    const Schema schema = App::companySchema();
    const FixedClock clock(QDate(2026, 3, 15));
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, QStringLiteral("BENCH"));
    QElapsedTimer timer;
    timer.start();
    fill(db, clock.today());
    const double filled = double(timer.elapsed()) / 1000;
    // A shop's catalogue has its statistics; a table just filled has none.
    db.execute(QStringLiteral("ANALYZE"));

    SilentMessages messages;
    Session session(inst.paths(), messages, clock, schema);
    session.setDati(inst.openAnother());
    session.cod_utente = 1;
    WindowRegistry registry(session, messages);
    registerTitlesWindows(registry);

    QRandomGenerator rnd(7);
    QList<double> openings;
    int shown = 0;
    for (int n = 0; n < kOpenings; ++n) {
        OpenRequest r;
        r.values.insert(QStringLiteral("cod_articolo"), code(int(rnd.bounded(kTitles))));
        timer.restart();
        auto* w = dynamic_cast<Art03b*>(registry.open(QStringLiteral("art03b"), r));
        QCoreApplication::processEvents();
        openings.append(double(timer.nsecsElapsed()) / 1e6);
        if (w && w->stato() == Art03b::Stato::Esistente) ++shown;
        if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QList<double> lookups;
    for (int n = 0; n < kLookups; ++n) {
        const TitleCode c = TitleCode::of(code(int(rnd.bounded(kTitles))));
        timer.restart();
        const bool found = Titles::readTitle(*session.dati(), c).has_value();
        lookups.append(double(timer.nsecsElapsed()) / 1e6);
        if (!found) std::fprintf(stderr, "titolo %s non trovato\n", qPrintable(c.trimmed));
    }
    std::printf("art03b su %d titoli (%s), catalogo generato in %.1f s\n", kTitles, engine, filled);
    std::printf("  apertura del titolo per codice: mediana %.2f ms su %d aperture (%d titoli mostrati)\n",
                median(openings), kOpenings, shown);
    std::printf("  ricerca del titolo per codice:  mediana %.3f ms su %d ricerche\n", median(lookups), kLookups);
}

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    forEachEngine("art03b", bench);
    return 0;
}
