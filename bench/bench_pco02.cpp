// Keystroke-to-refreshed-list time of the chart of accounts over 50,000
// sub-accounts of one company, on SQLite and, when QUILLMAR_TEST_PG names a
// server, on PostgreSQL: each letter typed in the sub-account list's (pco02)
// description box, each digit in its group and code boxes, each digit and
// letter in the sub-account lookup's (pco07a) code and description boxes,
// and Enter in the lookup's description box (the descriptions containing
// the text). Prints the medians. It is not a test and never fails on time.

#include "keystrokes.h"

#include "accounting/chartlists.h"
#include "accounting/lookups.h"
#include "accounting/windows.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "session/session.h"
#include "engines.h"
#include "ui/registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// Sub-account codes run from 1 to this number, so the codes typed in bench, up to 49000, exist
// only while it stays that large.
constexpr int kSubAccounts = 50000;

void fill(Database& db)
{
    // The literals 15 and 5 passed to rnd.bounded below are the lengths of these arrays. One draw
    // indexes both kinds and classes, so those two must keep the same length and order.
    static const char* surnames[] = {"ROSSI", "BIANCHI", "VERDI", "NERI", "GALLI", "CONTI", "MARINI", "COSTA",
                                     "FERRARI", "ESPOSITO", "RICCI", "BRUNO", "GRECO", "LOMBARDI", "MORETTI"};
    static const char* kinds[] = {"CLIENTE", "FORNITORE", "SPESE", "RICAVI", "BANCA"};
    static const char* classes[] = {"C", "C", "C", "F", "E"};
    // The fixed seed gives the same descriptions on every run and on both engines, which keeps
    // their times comparable.
    QRandomGenerator rnd(20260320);
    // One transaction spans all the inserts; otherwise each of the 50,000 rows would pay for its
    // own commit.
    Transaction tx(db);
    Query insert(db, QStringLiteral("INSERT INTO pconti (codutente, gruppo, conto, sottoco, descrizione, desgru, descon, "
                                    "tipo, clifo, stato) VALUES (1, :g, :c, :s, :d, :dg, :dc, 'P', :k, 'S')"));
    for (int i = 0; i < kSubAccounts; ++i) {
        // Groups run from 10 to 49 and accounts from 10 to 19, so each of the 400 pairs gets 125
        // sub-accounts. For i = 24998 the group is 48, the account is 10 + 624 % 10 = 14 and the
        // sub-account is 24999.
        const int g = 10 + i % 40, c = 10 + (i / 40) % 10, kind = rnd.bounded(5);
        insert.bind(QStringLiteral("g"), g)
            .bind(QStringLiteral("c"), c)
            .bind(QStringLiteral("s"), i + 1)
            .bind(QStringLiteral("d"), QStringLiteral("%1 %2 %3")
                                           .arg(QString::fromLatin1(kinds[kind]), QString::fromLatin1(surnames[rnd.bounded(15)]))
                                           .arg(i + 1))
            .bind(QStringLiteral("dg"), QStringLiteral("GRUPPO %1").arg(g))
            .bind(QStringLiteral("dc"), QStringLiteral("CONTO %1/%2").arg(g).arg(c))
            .bind(QStringLiteral("k"), QString::fromLatin1(classes[kind]))
            .exec();
    }
    tx.commit();
    // Refreshes the planner's statistics after the bulk load, so that the searches are planned for
    // the full table.
    db.execute(QStringLiteral("ANALYZE"));
}

// Empties the box before the timed part, then adds one time per character to the caller's list, so
// a median covers short and long prefixes alike. The text must not be empty, because the last time
// is returned.
double typeInto(QLineEdit* box, const QString& text, QList<double>& times)
{
    box->clear();
    box->setFocus();
    // Qt's codes for letter keys are those of the capitals, so 'c' is sent as key 0x43 while its
    // text stays lower case.
    for (const QChar c : text) times.append(keystroke(box, c.toUpper().unicode(), QString(c)));
    return times.last();
}

void bench(TestInstallation& inst, const char* engine, const Schema& schema)
{
    fill(inst.db());
    SilentMessages messages;
    SystemClock clock;
    Session session(inst.paths(), messages, clock, schema);
    // The session works on a second connection, which sees the rows because fill has already
    // committed them.
    session.setDati(inst.openAnother());
    // Must match the codutente of 1 that fill writes in each row.
    session.cod_utente = 1;
    WindowRegistry registry(session, messages);
    registerAccountingWindows(registry);
    auto* list = dynamic_cast<ChartList*>(registry.open(QStringLiteral("pco02")));
    QCoreApplication::processEvents();

    QList<double> byName, byGroup, byCode, lookupCode, lookupName, contains;
    for (int round = 0; round < 3; ++round) {
        // No surname starts with Z, so "SPESE Z" occurs in no description and its last key times a
        // search without matches. A round adds 5 + 15 + 7 = 27 keys, 81 over the three rounds.
        for (const QString& name : {QStringLiteral("ROSSI"), QStringLiteral("cliente verdi 4"), QStringLiteral("SPESE Z")})
            typeInto(list->searchBox(QStringLiteral("ricw")), name, byName);
        // "GRUPPO 3" is text rather than a code: it begins the desgru of groups 30 to 39.
        for (const QString& group : {QStringLiteral("12"), QStringLiteral("45"), QStringLiteral("GRUPPO 3")})
            typeInto(list->searchBox(QStringLiteral("pivaw")), group, byGroup);
        for (const QString& code : {QStringLiteral("24999"), QStringLiteral("9"), QStringLiteral("49000")})
            typeInto(list->searchBox(QStringLiteral("codw")), code, byCode);
        OpenRequest r;
        // The first round opens the lookup with a blank type and the other two with "C", so its
        // medians mix both cases, weighted towards "C".
        r.values.insert(QStringLiteral("tipo_mov_pnota"), round == 0 ? QStringLiteral(" ") : QStringLiteral("C"));
        auto* lookup = dynamic_cast<Pco07a*>(registry.open(QStringLiteral("pco07a"), r));
        for (const QString& code : {QStringLiteral("120"), QStringLiteral("24999")})
            typeInto(lookup->codeBox(), code, lookupCode);
        for (const QString& name : {QStringLiteral("FORN"), QStringLiteral("banca rossi")})
            typeInto(lookup->nameBox(), name, lookupName);
        for (const QString& text : {QStringLiteral("ROSSI 12"), QStringLiteral("GALLI"), QStringLiteral("4999")}) {
            // The text is set before the clock starts, so only the Enter key is measured. "4999"
            // occurs in 15 descriptions: number 4999, the four from 14999 to 44999, and 49990 to
            // 49999.
            lookup->nameBox()->setText(text);
            lookup->nameBox()->setFocus();
            contains.append(keystroke(lookup->nameBox(), Qt::Key_Return, QStringLiteral("\r")));
        }
        // The lookup is opened afresh each round, while the pco02 list stays open throughout; the
        // pending events of the closing are handled before the next round's timing.
        lookup->close();
        QCoreApplication::processEvents();
    }
    std::printf("Piano dei conti su %d sottoconti (%s)\n", kSubAccounts, inst.engine() == Engine::Sqlite ? "SQLite" : "PostgreSQL");
    std::printf("  pco02  lettera nella descrizione -> lista: mediana %.2f ms su %lld tasti\n", median(byName),
                qlonglong(byName.size()));
    std::printf("  pco02  tasto nel gruppo          -> lista: mediana %.2f ms su %lld tasti\n", median(byGroup),
                qlonglong(byGroup.size()));
    std::printf("  pco02  cifra nel codice          -> lista: mediana %.2f ms su %lld tasti\n", median(byCode),
                qlonglong(byCode.size()));
    std::printf("  pco07a cifra nel codice          -> lista: mediana %.2f ms su %lld tasti\n", median(lookupCode),
                qlonglong(lookupCode.size()));
    std::printf("  pco07a lettera nella descrizione -> lista: mediana %.2f ms su %lld tasti\n", median(lookupName),
                qlonglong(lookupName.size()));
    std::printf("  pco07a Invio (contiene il testo) -> lista: mediana %.2f ms su %lld ricerche\n", median(contains),
                qlonglong(contains.size()));
    // Windows are closed while the registry, session and connection they were opened with still
    // exist.
    registry.closeAll();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before QApplication because Qt chooses its platform plugin when the application object
    // is built.
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    const Schema schema = App::companySchema();
    forEachEngine("pco02", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, schema); }, schema);
    return 0;
}
