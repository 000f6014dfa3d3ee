// Keystroke-to-refreshed-list time of the customer pick form (cli04) over
// 50,000 customers, on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL: each digit typed in the code box lists from the typed code,
// each Enter in the name box lists the names containing the text, and each
// letter typed in the customer list's (cli03) address box lists from the
// address typed so far. Prints the
// medians, and beside them what reading the whole result at every keystroke
// would cost (the list reads one page and more as the grid scrolls). It is
// not a test and never fails on time.

#include "keystrokes.h"

#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "parties/cli04.h"
#include "parties/windows.h"
#include "session/session.h"
#include "engines.h"
#include "ui/listing.h"
#include "ui/recordlist.h"
#include "ui/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCustomers = 50000;

void fill(Database& db)
{
    static const char* surnames[] = {"ROSSI", "BIANCHI", "VERDI", "NERI", "GALLI", "CONTI", "MARINI", "COSTA",
                                     "FERRARI", "ESPOSITO", "RICCI", "BRUNO", "GRECO", "LOMBARDI", "MORETTI"};
    static const char* kinds[] = {"LIBRERIA", "SCUOLA", "STUDIO", "CARTOLERIA", "", "", "", ""};
    static const char* towns[] = {"Bologna", "Modena", "Milano", "Roma", "Napoli", "Torino"};
    QRandomGenerator rnd(20261005);
    Transaction tx(db);
    Query insert(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente, indirizzo, telefono1, cap, citta, "
                                    "provincia, codlis, sconto, unica, stato) "
                                    "VALUES (:c, :d, :i, '051 000000', '40100', :t, 'BO', '01', 0, ' ', :s)"));
    for (int code = 1; code <= kCustomers; ++code) {
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromLatin1(kinds[rnd.bounded(8)]),
                                      QString::fromLatin1(surnames[rnd.bounded(15)]))
                                 .arg(code)
                                 .trimmed();
        insert.bind(QStringLiteral("c"), code)
            .bind(QStringLiteral("d"), name)
            .bind(QStringLiteral("i"), QStringLiteral("Via Roma %1").arg(rnd.bounded(200)))
            .bind(QStringLiteral("t"), QString::fromLatin1(towns[rnd.bounded(6)]))
            .bind(QStringLiteral("s"), code % 50 == 0 ? QStringLiteral("S") : QStringLiteral("A"))
            .exec();
    }
    tx.commit();
    db.execute(QStringLiteral("ANALYZE"));
}

// The code search read whole, as a list without pages would read it.
double wholeResult(Database& db, qint64 from)
{
    ListModel model;
    QElapsedTimer t;
    t.start();
    model.setQuery(db,
                   QStringLiteral("SELECT codcliente, dsccliente, indirizzo, cap, citta, provincia, codlis, sconto, unica, "
                                  "stato FROM clienti WHERE codcliente >= :n ORDER BY codcliente"),
                   {{QStringLiteral("n"), from}}, 0);
    return double(t.nsecsElapsed()) / 1e6;
}

void bench(TestInstallation& inst, const char* engine, const Schema& schema)
{
    fill(inst.db());
    SilentMessages messages;
    SystemClock clock;
    Session session(inst.paths(), messages, clock, schema);
    session.setDati(inst.openAnother());
    WindowRegistry registry(session, messages);
    registerPartiesWindows(registry);
    auto* w = dynamic_cast<Cli04*>(registry.open(QStringLiteral("cli04")));
    auto* list = dynamic_cast<RecordListWindow*>(registry.open(QStringLiteral("cli03")));
    QCoreApplication::processEvents();

    QList<double> byCode, byName, typedAddress, whole;
    for (int round = 0; round < 5; ++round) {
        for (const QString& code : {QStringLiteral("1"), QStringLiteral("24999"), QStringLiteral("4711"), QStringLiteral("9")}) {
            for (const QChar c : code) byCode.append(keystroke(w->codcliw, c.unicode(), QString(c)));
            for (qsizetype i = 0; i < code.size(); ++i) byCode.append(keystroke(w->codcliw, Qt::Key_Backspace, QString()));
        }
        for (const QString& name : {QStringLiteral("ROSS"), QStringLiteral("LIBRERIA"), QStringLiteral("GRECO 1234"),
                                    QStringLiteral("ZETA")}) {
            w->descliw->setText(name);
            byName.append(keystroke(w->descliw, Qt::Key_Return, QStringLiteral("\r")));
            w->descliw->setFocus();
        }
        // Letters typed in the address box of the customer list: each lists from the address typed so far.
        for (const QString& address : {QStringLiteral("VIA R"), QStringLiteral("via roma 1"), QStringLiteral("Via Roma 19")}) {
            QLineEdit* box = list->searchBox(QStringLiteral("indw"));
            box->clear();
            box->setFocus();
            for (const QChar c : address) typedAddress.append(keystroke(box, c.toUpper().unicode(), QString(c)));
        }
        for (qint64 from : {1, 24999, 4711}) whole.append(wholeResult(*session.dati(), from));
    }
    std::printf("cli04 su %d clienti (%s)\n", kCustomers, inst.engine() == Engine::Sqlite ? "SQLite" : "PostgreSQL");
    std::printf("  tasto nel codice        -> lista aggiornata: mediana %.2f ms su %lld tasti\n", median(byCode),
                qlonglong(byCode.size()));
    std::printf("  Invio nella descrizione -> lista aggiornata: mediana %.2f ms su %lld ricerche\n", median(byName),
                qlonglong(byName.size()));
    std::printf("  cli03: lettera nell'indirizzo -> lista aggiornata: mediana %.2f ms su %lld tasti\n", median(typedAddress),
                qlonglong(typedAddress.size()));
    std::printf("  (lettura dell'intero risultato per codice, senza pagine: mediana %.2f ms)\n", median(whole));
    registry.closeAll();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    const Schema schema = App::companySchema();
    forEachEngine("cli04", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, schema); }, schema);
    return 0;
}
