// The sale line of the counter sale over a catalogue of 1,000,000 titles,
// measured twice: through the logic alone (carica: the line saved with the
// title's counters, the reorder proposal and the totals) and through the
// window ven07 (a code typed into the code box and Enter, until the line is
// also shown in the grid). Sales of 200 lines each, every one closed with its
// receipt on the fiscal printer simulator, so each sale starts afresh as at
// the counter. Beside them, in the same run, the bare anchor: the title's
// stock updated and a line inserted in one transaction of the same
// durability. Prints medians and 99th percentiles, the ratios, and on SQLite
// the statements a line runs (counted by SQLite's trace hook), on SQLite
// and, when QUILLMAR_TEST_PG names a server, on PostgreSQL. It is not a test
// and never fails on time.
//
//   bench_ven07 [titles] [sales]   (default 1000000 titles, 5 sales of 200 lines each way)

#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "devices/fiscalsimulator.h"
#include "devices/fiscaltransport.h"
#include "sales/fiscalreceipt.h"
#include "sales/saleline.h"
#include "sales/ven07.h"
#include "session/session.h"
#include "session/settings.h"
#include "engines.h"
#include "ui/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sqlite3.h>
using namespace Sales;

namespace {

constexpr int kLinesPerSale = 200;
constexpr int kRowsPerInsert = 500;
constexpr int kPublishers = 20;

class SilentMessages final : public MessageService {
public:
    int shown = 0;
    int show(const QString& prompt, int, const QString&) override
    {
        ++shown;
        std::fprintf(stderr, "%s\n", qPrintable(prompt));
        return Msg::AnswerOk;
    }
};

QString code(int i)
{
    return QStringLiteral("97888%1").arg(i, 8, 10, QLatin1Char('0'));
}

QString publisher(int i)
{
    return QStringLiteral("EDITORE %1").arg(i % kPublishers);
}

// The catalogue in one transaction, through one prepared statement of many rows.
void fill(Database& db, int titles)
{
    static const char* columns[] = {"codart", "desart", "autore", "editore", "distrib", "ivart", "prezzo",
                                    "przpub", "sconto", "costo", "cosmp", "qgia", "valgia", "tipges"};
    const int n = int(std::size(columns));
    const auto statement = [&](int rows) {
        QStringList values;
        for (int r = 0; r < rows; ++r) {
            QStringList params;
            for (int c = 0; c < n; ++c) params.append(QStringLiteral(":%1_%2").arg(QLatin1String(columns[c])).arg(r));
            values.append(u'(' + params.join(u',') + u')');
        }
        QStringList names;
        for (const char* c : columns) names.append(QLatin1String(c));
        return QStringLiteral("INSERT INTO articoli (%1) VALUES %2").arg(names.join(u','), values.join(u','));
    };
    Transaction tx(db);
    for (int p = 0; p < kPublishers; ++p)
        insertRow(db, QStringLiteral("editori"),
                  {{QStringLiteral("codeditore"), p + 1}, {QStringLiteral("dsceditore"), publisher(p)},
                   {QStringLiteral("cogru"), p % 2}});
    Query insert(db, statement(kRowsPerInsert));
    for (int first = 0; first < titles; first += kRowsPerInsert) {
        const int rows = std::min(kRowsPerInsert, titles - first);
        std::optional<Query> tail;
        if (rows != kRowsPerInsert) tail.emplace(db, statement(rows));
        Query& q = tail ? *tail : insert;
        for (int r = 0; r < rows; ++r) {
            const int i = first + r;
            const Currency price = Currency::fromUnits(50000 + (i % 400) * 1000);
            const Currency cost = price.mulDiv(70, 100);
            const QVariant values[] = {code(i), QStringLiteral("TITOLO DI CATALOGO %1").arg(i),
                                       QStringLiteral("AUTORE %1").arg(i % 5000), publisher(i),
                                       QStringLiteral("DISTRIBUTORE"), QStringLiteral("51"),
                                       QVariant::fromValue(price), QVariant::fromValue(price.mulDiv(95, 100)), 5.0,
                                       QVariant::fromValue(cost), QVariant::fromValue(cost), 10,
                                       QVariant::fromValue(cost * 10), QStringLiteral("M")};
            for (int c = 0; c < n; ++c) q.bind(QStringLiteral("%1_%2").arg(QLatin1String(columns[c])).arg(r), values[c]);
        }
        q.exec();
    }
    tx.commit();
}

// The aims: the logic within three times the bare anchor at the median and
// under 2 ms at the 99th percentile; the window within 1.5 times the logic.
constexpr double kLogicAim = 2.0;

// Statements run on a SQLite connection, counted by SQLite's trace hook
// (looked up in the SQLite the Qt driver loaded: nothing to link).
class StatementCount {
public:
    explicit StatementCount(Database& db)
    {
        if (db.engine() != Engine::Sqlite) return;
        const QVariant handle = db.connection().driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0) return;
        using Trace = int (*)(sqlite3*, unsigned, int (*)(unsigned, void*, void*, void*), void*);
        const auto trace = reinterpret_cast<Trace>(dlsym(RTLD_DEFAULT, "sqlite3_trace_v2"));
        if (!trace) return;
        db_ = *static_cast<sqlite3* const*>(handle.data());
        trace_ = trace;
        trace_(db_, SQLITE_TRACE_STMT, &StatementCount::counted, this);
    }
    ~StatementCount()
    {
        if (trace_) trace_(db_, 0, nullptr, nullptr);
    }
    bool counting() const { return trace_ != nullptr; }
    qint64 n = 0;

private:
    static int counted(unsigned, void* self, void*, void* sql)
    {
        // A statement, not the triggers' statements it runs ("-- " comments).
        const char* text = static_cast<const char*>(sql);
        if (!text || std::strncmp(text, "--", 2) != 0) ++static_cast<StatementCount*>(self)->n;
        return 0;
    }
    sqlite3* db_ = nullptr;
    int (*trace_)(sqlite3*, unsigned, int (*)(unsigned, void*, void*, void*), void*) = nullptr;
};

double percentile(QList<double> v, double p)
{
    if (v.isEmpty()) return 0;
    std::sort(v.begin(), v.end());
    return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size()))));
}

// The times of the lines of a run: all, the first of each sale (which numbers
// it) and the last.
struct Times {
    QList<double> all, first, last;
    QList<double> handled;   // through the window: until its Enter handler returned, before painting
    int closed = 0;   // sales registered after their receipt was printed
    int refused = 0;  // lines not added
    QList<double> statements;   // per line, when counted

    void add(int line, double ms)
    {
        all.append(ms);
        if (line == 0) first.append(ms);
        if (line == kLinesPerSale - 1) last.append(ms);
    }
};

// Each sale through the logic: a line at a time, then closed with its receipt.
Times throughLogic(Database& db, SaleReceipt& receipt, const Clock& clock, int titles, int sales,
                   QRandomGenerator& rnd)
{
    Times t;
    const QDate today = clock.today();
    for (int s = 0; s < sales; ++s) {
        RichiestaRiga r;
        r.tabelle = SaleTables::per(1);
        r.chiave = SaleKey{1, qint16(today.year()), 0};
        r.testata.dataor = today;
        r.testata.cliente = clienteGenerico();
        EsitoRiga e;
        for (int l = 0; l < kLinesPerSale; ++l) {
            r.codice = code(int(rnd.bounded(titles)));
            r.ora = clock.now();
            StatementCount count(db);
            QElapsedTimer timer;
            timer.start();
            e = carica(db, r);
            t.add(l, double(timer.nsecsElapsed()) / 1e6);
            if (count.counting()) t.statements.append(double(count.n));
            if (e.esito != EsitoRiga::Esito::Aggiunta) ++t.refused;
            r.chiave = e.chiave;
            // As the window does: the totals shown go with the next line.
            r.totali = e.totali;
        }
        ReceiptRequest q;
        q.tables = r.tabelle;
        q.key = r.chiave;
        q.net = e.totali.netto;
        q.contanti = true;
        q.des_cliente = r.testata.cliente.des_cliente;
        q.dataor = today;
        const ClosingResult c = closeSale(db, receipt, q, QStringLiteral("CONTANTI"));
        if (c.status == ClosingResult::Status::Registered)
            ++t.closed;
        else
            std::fprintf(stderr, "vendita %d non chiusa: %s\n", q.key.numero, qPrintable(c.message));
    }
    return t;
}

// The bare anchor: per line, the title's stock moved and a line inserted,
// committed, with the durability of a line rung up (on SQLite the journal
// is not synced at each commit).
Times bare(Database& db, int titles, int lines, QRandomGenerator& rnd)
{
    Times t;
    const bool sqlite = db.engine() == Engine::Sqlite;
    if (sqlite) db.execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    Query update(db, QStringLiteral("UPDATE articoli SET qgia = qgia - 1, qven = qven + 1 WHERE codart = :c"));
    Query insert(db, QStringLiteral("INSERT INTO venmot (codute, bannoc, bnumer, bns, articoli, descrizione, quantita, "
                                    "prezzo, przsco, totrig) VALUES (9, 1999, 1, :bns, :c, 'ANCORA', 1, 10000, 10000, 10000)"));
    for (int l = 0; l < lines; ++l) {
        const QString c = code(int(rnd.bounded(titles)));
        QElapsedTimer timer;
        timer.start();
        db.execute(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        update.bind(QStringLiteral("c"), c).exec();
        insert.bind(QStringLiteral("bns"), l + 1).bind(QStringLiteral("c"), c).exec();
        db.execute(QStringLiteral("COMMIT"));
        t.add(l % kLinesPerSale, double(timer.nsecsElapsed()) / 1e6);
    }
    if (sqlite) db.execute(QStringLiteral("PRAGMA synchronous=FULL"));
    run(db, QStringLiteral("DELETE FROM venmot WHERE codute = 9 AND bannoc = 1999"));
    return t;
}

// A code typed into the box and Enter; the time until the line is shown,
// and (in *handled) until the window's handler returned, before painting.
double scan(Ven07* w, const QString& text, double* handled = nullptr)
{
    QElapsedTimer t;
    t.start();
    w->eanw->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w->eanw, &press);
    if (handled) *handled = double(t.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

// Each sale through the window: codes scanned, then Enter on the empty code
// box closes it with its receipt and the window starts the next sale.
Times throughWindow(Ven07* w, Database& db, int titles, int sales, QRandomGenerator& rnd)
{
    Times t;
    const auto registered = [&db] {
        return int(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ventet WHERE regis = 'R'")).toLongLong());
    };
    const int before = registered();
    for (int s = 0; s < sales; ++s) {
        for (int l = 0; l < kLinesPerSale; ++l) {
            const qsizetype lines = w->righe().size();
            double handled = 0;
            t.add(l, scan(w, code(int(rnd.bounded(titles))), &handled));
            t.handled.append(handled);
            if (w->righe().size() != lines + 1) ++t.refused;
        }
        scan(w, QString());
    }
    t.closed = registered() - before;
    return t;
}

void print(const char* way, const Times& t, const Times& anchor, const char* anchorName)
{
    const double mediana = percentile(t.all, 0.5), p99 = percentile(t.all, 0.99);
    const double am = percentile(anchor.all, 0.5), a99 = percentile(anchor.all, 0.99);
    std::printf("  %-9s mediana %.2f ms, 99%% %.2f ms, massimo %.2f ms;  %s mediana %.2f ms, 99%% %.2f ms;"
                "  rapporto %.2f / %.2f\n",
                way, mediana, p99, percentile(t.all, 1.0), anchorName, am, a99, am > 0 ? mediana / am : 0.0,
                a99 > 0 ? p99 / a99 : 0.0);
    std::printf("            prima riga (numera la vendita) mediana %.2f ms; duecentesima mediana %.2f ms\n",
                percentile(t.first, 0.5), percentile(t.last, 0.5));
    if (!t.handled.isEmpty())
        std::printf("            fino al ritorno dal tasto Invio (prima del disegno) mediana %.2f ms, 99%% %.2f ms\n",
                    percentile(t.handled, 0.5), percentile(t.handled, 0.99));
    if (!t.statements.isEmpty())
        std::printf("            istruzioni SQL per riga: mediana %.0f, prima riga %.0f, massimo %.0f\n",
                    percentile(t.statements, 0.5), t.statements.first(), percentile(t.statements, 1.0));
}

void bench(TestInstallation& inst, const char* engine, int titles, int sales)
{
    const Schema schema = App::companySchema();
    App::seedCompanyDatabase(inst.db(), 1, QStringLiteral("LIBRERIA BENCH"));
    QElapsedTimer timer;
    timer.start();
    fill(inst.db(), titles);
    // A shop's catalogue has its statistics; a table just filled has none.
    inst.db().execute(QStringLiteral("ANALYZE"));
    std::printf("ven07 %-10s %d titoli generati in %.1f s\n", engine, titles, double(timer.elapsed()) / 1000);

    // The fiscal printer: the simulator on a free port of this machine.
    QTemporaryDir folder;
    FiscalSimulator simulator(folder.filePath(QStringLiteral("giornale.txt")));
    if (!simulator.start()) {
        std::printf("ven07 %-10s saltato: simulatore non avviato: %s\n", engine, qPrintable(simulator.errorString()));
        return;
    }
    auto printer = std::make_shared<FiscalPrinter>(std::make_unique<TcpFiscalTransport>());
    printer->setAddress(QStringLiteral("127.0.0.1"), simulator.port());

    SilentMessages messages;
    SystemClock clock;
    Session session(inst.paths(), messages, clock, schema);
    session.setDati(inst.openAnother());
    session.cod_utente = 1;
    session.anno_contabile = qint16(clock.today().year());
    session.settings.indirizzo_ip_cassa = QStringLiteral("127.0.0.1");
    QRandomGenerator rnd(20260316);

    FiscalSaleReceipt receipt(session, printer);
    const Times anchor = bare(*session.dati(), titles, sales * kLinesPerSale, rnd);
    const Times logic = throughLogic(*session.dati(), receipt, clock, titles, sales, rnd);

    WindowRegistry registry(session, messages);
    registry.add(QStringLiteral("ven07"), [printer](Session& s, WindowRegistry& r) {
        return new Ven07(s, r, std::make_shared<FiscalSaleReceipt>(s, printer));
    });
    auto* w = qobject_cast<Ven07*>(registry.open(QStringLiteral("ven07")));
    QCoreApplication::processEvents();
    const Times window = throughWindow(w, *session.dati(), titles, sales, rnd);
    registry.closeAll();
    QCoreApplication::processEvents();

    int receipts = 0;
    const SimulatedPrinter printed = simulator.printer();
    for (const SimulatedDocument& d : printed.documents())
        if (d.kind == SimulatedDocument::Receipt) ++receipts;
    std::printf("ven07 %-10s riga di vendita, %d vendite da %d righe per via (scontrini sul simulatore: %d):\n",
                engine, sales, kLinesPerSale, receipts);
    std::printf("  obiettivi: logica entro 3 volte l'ancora (mediana) e sotto %.2f ms (99%%); finestra entro 1,5 volte "
                "la logica\n", kLogicAim);
    print("logica:", logic, anchor, "update+insert+commit");
    print("finestra:", window, logic, "logica");
    std::printf("  vendite chiuse e registrate: logica %d di %d, finestra %d di %d\n", logic.closed, sales,
                window.closed, sales);
    if (logic.refused + window.refused > 0)
        std::printf("  ATTENZIONE: righe non aggiunte: logica %d, finestra %d\n", logic.refused, window.refused);
    if (messages.shown > 0) std::printf("  ATTENZIONE: %d messaggi durante la prova\n", messages.shown);
}

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    const int titles = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    const int sales = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    forEachEngine("ven07", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, titles, sales); });
    return 0;
}
