// The sale line of the counter sale over a catalogue of 1,000,000 titles,
// measured twice: through the logic alone (carica: the line saved with the
// title's counters, the reorder proposal and the totals) and through the
// window ven07 (a code typed into the code box and Enter, until the line is
// also shown in the grid). Sales of 200 lines each, every one closed with its
// receipt on the fiscal printer simulator, so each sale starts afresh as at
// the counter. Beside them, sale by sale in the same run, two bare anchors
// with the durability of a line rung up (on SQLite the journal is not synced
// at each commit, and written back when the sale ends): the title's stock
// updated and a line inserted, and the statements the line needs, each
// prepared once (the title read with its counters, the sale's header, the
// publisher's discount switch, the title's counters written, the reorder
// proposal, the line numbered and inserted, the totals written), in one
// transaction a line. The database is a file on a disk file system. Prints
// per way the median line of each sale (min / median / max over the sales),
// the median and 99th percentile of every line, the ratios and the aims, and
// on SQLite the statements a line runs (counted by SQLite's trace hook) and
// the journal's pages a sale writes; on SQLite and, when QUILLMAR_TEST_PG
// names a server, on PostgreSQL. It is not a test and never fails on time.
//
//   bench_ven07 [titles] [sales]   (default 1000000 titles, 5 sales of 200 lines each way)
//   BENCH_ENGINE=sqlite|postgresql one engine; BENCH_TRACE=1 says every
//   statement of the logic's lines; BENCH_CODA=1 lists its slowest lines;
//   BENCH_SENZA_DISEGNO=1 paints nothing between the window's lines.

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
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// The aims: the logic within three times the statements the line needs at
// the median, its 99th percentile within twice its own median; the window's
// Enter within 1.5 times the logic.
constexpr double kLogicAim = 3.0;
constexpr double kTailAim = 2.0;
constexpr double kWindowAim = 1.5;

// Statements run on a SQLite connection, counted by SQLite's trace hook (the
// library the Qt driver loaded, linked here too). `why` says why not when
// nothing is counted.
class StatementCount {
public:
    explicit StatementCount(Database& db)
    {
        if (db.engine() != Engine::Sqlite) {
            why = "non SQLite";
            return;
        }
        const QVariant handle = db.connection().driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0) {
            why = "il driver non da' la connessione SQLite";
            return;
        }
        db_ = *static_cast<sqlite3* const*>(handle.data());
        if (sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementCount::counted, this) != SQLITE_OK) {
            why = "sqlite3_trace_v2 rifiutata";
            db_ = nullptr;
        }
    }
    ~StatementCount()
    {
        if (db_) sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    }
    bool counting() const { return db_ != nullptr; }
    qint64 n = 0;
    const char* why = "";

private:
    static int counted(unsigned, void* self, void*, void* sql)
    {
        // A statement, not the triggers' statements it runs ("-- " comments).
        const char* text = static_cast<const char*>(sql);
        if (!text || std::strncmp(text, "--", 2) != 0) ++static_cast<StatementCount*>(self)->n;
        // BENCH_TRACE=1: every statement said.
        static const bool said = qEnvironmentVariableIsSet("BENCH_TRACE");
        if (said) std::fprintf(stderr, "  SQL %s\n", text ? text : "?");
        return 0;
    }
    sqlite3* db_ = nullptr;
};

double percentile(QList<double> v, double p)
{
    if (v.isEmpty()) return 0;
    std::sort(v.begin(), v.end());
    return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size()))));
}

// The times of the lines of a way: all, per sale, the first of each sale
// (which numbers it) and the last.
struct Times {
    QList<double> all, first, last;
    QList<QList<double>> sales;   // each sale's lines
    QList<double> handled;        // through the window: until its Enter handler returned, before painting
    int closed = 0;               // sales registered after their receipt was printed
    int refused = 0;              // lines not added
    QList<double> statements;     // per line, when counted
    QString notCounted;           // why the statements were not counted
    QList<double> pages;          // the journal's pages each sale wrote (SQLite)
    QList<double> cpu;            // per line, the time the thread ran (no wait for a core, nor for the disk)

    void startSale() { sales.append(QList<double>()); }
    void add(int line, double ms)
    {
        all.append(ms);
        sales.last().append(ms);
        if (line == 0) first.append(ms);
        if (line == kLinesPerSale - 1) last.append(ms);
    }
    // The median line of each sale, over the sales.
    Spread perSale() const
    {
        QList<double> medians;
        for (const QList<double>& s : sales) medians.append(percentile(s, 0.5));
        return spreadOf(medians);
    }
};

// The time this thread has run, in milliseconds.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The journal's pages not yet written back, written back now (SQLite; -1 elsewhere).
double journalPages(Database& db)
{
    if (db.engine() != Engine::Sqlite) return -1;
    Query q = run(db, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    return q.next() ? q.value(1).toDouble() : -1;
}

// One sale through the logic: a line at a time, then closed with its receipt.
void saleThroughLogic(Times& t, Database& db, SaleReceipt& receipt, const Clock& clock, int titles,
                      QRandomGenerator& rnd)
{
    t.startSale();
    const QDate today = clock.today();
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
        const double cpu = cpuMs();
        QElapsedTimer timer;
        timer.start();
        e = carica(db, r);
        t.add(l, double(timer.nsecsElapsed()) / 1e6);
        t.cpu.append(cpuMs() - cpu);
        if (count.counting())
            t.statements.append(double(count.n));
        else
            t.notCounted = QString::fromLatin1(count.why);
        if (e.esito != EsitoRiga::Esito::Aggiunta) ++t.refused;
        r.chiave = e.chiave;
        // As the window does: the totals shown go with the next line.
        r.totali = e.totali;
    }
    if (db.engine() == Engine::Sqlite) t.pages.append(journalPages(db));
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

// A statement prepared once on the connection, apart from the program's own.
QSqlQuery prepared(Database& db, const QString& sql)
{
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) std::fprintf(stderr, "anchor: %s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql));
    return q;
}

void exec(QSqlQuery& q)
{
    if (!q.exec()) std::fprintf(stderr, "anchor: %s\n%s\n", qPrintable(q.lastError().text()), qPrintable(q.lastQuery()));
}

// The bare anchors of one sale, with the durability of a line rung up: on
// SQLite the journal unsynced at each commit and no checkpoint inside a line,
// the journal written back when the sale ends. `full`: the statements the
// line needs; else the title's stock updated and a line inserted.
struct Bare {
    Database& db;
    bool full;
    QSqlQuery begin, commit, title, header, publisher, stock, proposal, newProposal, last, line, totals;
    int sale = 0;

    Bare(Database& d, bool f) : db(d), full(f)
    {
        const bool pg = db.engine() == Engine::Postgres;
        // PostgreSQL prepares no transaction statement: they go as text there.
        if (!pg) {
            begin = prepared(db, QStringLiteral("BEGIN IMMEDIATE"));
            commit = prepared(db, QStringLiteral("COMMIT"));
        }
        title = prepared(db, QStringLiteral("SELECT codart, desart, autore, docente, settore, editore, distrib, ivart, "
                                            "prezzo, przpub, costo, cosmp, sconto, qgia, qtario, qultord, qven, qp, "
                                            "qultven, usato, qpreno, valgia, dultven FROM articoli WHERE codart = :c")
                                 + (pg ? QStringLiteral(" FOR NO KEY UPDATE") : QString()));
        header = prepared(db, QStringLiteral("SELECT regis, flagfa, dubbiodoc, totale, totsconto FROM ventet "
                                             "WHERE anno = 1999 AND numero = :n AND codutente = 9"));
        publisher = prepared(db, QStringLiteral("SELECT cogru FROM editori WHERE dsceditore = :e"));
        stock = prepared(db, full ? QStringLiteral("UPDATE articoli SET qven = :qven, qp = :qp, qgia = :qgia, usato = :usato, "
                                                   "qpreno = :qpreno, valgia = :valgia, dultven = :d, qultven = :qultven, "
                                                   "tipges = 'M', dultora = :ora WHERE codart = :c")
                                  : QStringLiteral("UPDATE articoli SET qgia = qgia - 1, qven = qven + 1 WHERE codart = :c"));
        proposal = prepared(db, QStringLiteral("UPDATE scelta SET desart = :desart, autore = :autore, editore = :editore, "
                                               "distrib = :distrib, quantita = COALESCE(quantita, 0) + 1, aster = 'S', "
                                               "bdator = :d, bora = :ora, qgia = :qgia, prezzo = :prezzo WHERE codart = :c"));
        newProposal = prepared(db, QStringLiteral("INSERT INTO scelta (codart, desart, autore, editore, distrib, quantita, "
                                                  "aster, bdator, bora, qgia, prezzo) VALUES (:c, :desart, :autore, "
                                                  ":editore, :distrib, 1, 'S', :d, :ora, :qgia, :prezzo)"));
        last = prepared(db, QStringLiteral("SELECT MAX(bns) FROM venmot WHERE codute = 9 AND bannoc = 1999 AND bnumer = :n"));
        line = prepared(db, full ? QStringLiteral(
                                       "INSERT INTO venmot (codute, bannoc, bnumer, bns, articoli, descrizione, quantita, "
                                       "colli, unitam, prezzo, sconto, przsco, totrig, vgia, iva, costof, cosmp, commesso, "
                                       "autorev, settorev, editorev, distribv, bdator, bora, asterv, bflag1, usato, annabb, "
                                       "numabb, nseqabb, app18, valmov, statopren) VALUES (9, 1999, :n, :bns, :c, :desart, "
                                       "1, 1, 'PZ', :prezzo, :sconto, :przpub, :przpub, :vgia, :iva, :costo, :cosmp, 0, "
                                       ":autore, :docente, :editore, :distrib, :d, :ora, 'S', 'V', 'N', 0, 0, 0, 0, "
                                       ":cosmp, '')")
                                 : QStringLiteral("INSERT INTO venmot (codute, bannoc, bnumer, bns, articoli, descrizione, "
                                                  "quantita, prezzo, przsco, totrig) VALUES (9, 1999, :n, :bns, :c, "
                                                  "'ANCORA', 1, 10000, 10000, 10000)"));
        totals = prepared(db, QStringLiteral("UPDATE ventet SET totale = :t, totsconto = 0 WHERE anno = 1999 "
                                             "AND numero = :n AND codutente = 9"));
    }

    void one(Times& t, int titles, QRandomGenerator& rnd)
    {
        const bool sqlite = db.engine() == Engine::Sqlite;
        ++sale;
        const int numero = (full ? 100000 : 0) + sale;
        run(db, QStringLiteral("INSERT INTO ventet (anno, numero, codutente, dataor, totale, totsconto) "
                               "VALUES (1999, :n, 9, :d, 0, 0)"),
            {{QStringLiteral("n"), numero}, {QStringLiteral("d"), QDate(1999, 1, 1)}});
        if (sqlite) {
            db.execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
            db.execute(QStringLiteral("PRAGMA wal_autocheckpoint=200000"));
        }
        t.startSale();
        qint64 total = 0;
        for (int l = 0; l < kLinesPerSale; ++l) {
            const QString c = code(int(rnd.bounded(titles)));
            const QDateTime now = QDateTime::currentDateTime();
            const double cpu = cpuMs();
            QElapsedTimer timer;
            timer.start();
            if (sqlite) {
                exec(begin);
            } else {
                db.execute(QStringLiteral("BEGIN"));
                db.execute(QStringLiteral("SET LOCAL synchronous_commit = off"));
            }
            if (full) {
                title.bindValue(QStringLiteral(":c"), c);
                exec(title);
                title.next();
                QVariantList v;
                for (int k = 0; k < 23; ++k) v.append(title.value(k));
                title.finish();
                header.bindValue(QStringLiteral(":n"), numero);
                exec(header);
                header.next();
                total += header.value(3).toLongLong();
                header.finish();
                publisher.bindValue(QStringLiteral(":e"), v[5]);
                exec(publisher);
                publisher.next();
                publisher.finish();
                const qint32 qgia = v[13].toInt() - 1;
                stock.bindValue(QStringLiteral(":qven"), v[16].toInt() + 1);
                stock.bindValue(QStringLiteral(":qp"), v[17].toInt() + 1);
                stock.bindValue(QStringLiteral(":qgia"), qgia);
                stock.bindValue(QStringLiteral(":usato"), v[19]);
                stock.bindValue(QStringLiteral(":qpreno"), v[20]);
                stock.bindValue(QStringLiteral(":valgia"), v[21].toLongLong() - v[11].toLongLong());
                stock.bindValue(QStringLiteral(":d"), QDate(1999, 1, 1));
                stock.bindValue(QStringLiteral(":qultven"), 1);
                stock.bindValue(QStringLiteral(":ora"), now);
                stock.bindValue(QStringLiteral(":c"), c);
                exec(stock);
                for (QSqlQuery* p : {&proposal, &newProposal}) {
                    p->bindValue(QStringLiteral(":c"), c);
                    p->bindValue(QStringLiteral(":desart"), v[1]);
                    p->bindValue(QStringLiteral(":autore"), v[2]);
                    p->bindValue(QStringLiteral(":editore"), v[5]);
                    p->bindValue(QStringLiteral(":distrib"), v[6]);
                    p->bindValue(QStringLiteral(":d"), QDate(1999, 1, 1));
                    p->bindValue(QStringLiteral(":ora"), now);
                    p->bindValue(QStringLiteral(":qgia"), qgia);
                    p->bindValue(QStringLiteral(":prezzo"), v[8]);
                }
                exec(proposal);
                if (proposal.numRowsAffected() == 0) exec(newProposal);
                last.bindValue(QStringLiteral(":n"), numero);
                exec(last);
                last.next();
                const int bns = last.value(0).toInt() + 1;
                last.finish();
                line.bindValue(QStringLiteral(":n"), numero);
                line.bindValue(QStringLiteral(":bns"), bns);
                line.bindValue(QStringLiteral(":c"), c);
                for (const auto& [name, k] : std::initializer_list<std::pair<const char*, int>>{
                         {":desart", 1}, {":prezzo", 8}, {":sconto", 12}, {":przpub", 9}, {":iva", 7}, {":costo", 10},
                         {":cosmp", 11}, {":autore", 2}, {":docente", 3}, {":editore", 5}, {":distrib", 6}})
                    line.bindValue(QLatin1String(name), v[k]);
                line.bindValue(QStringLiteral(":vgia"), qgia);
                line.bindValue(QStringLiteral(":d"), QDate(1999, 1, 1));
                line.bindValue(QStringLiteral(":ora"), now);
                exec(line);
                totals.bindValue(QStringLiteral(":t"), total + v[9].toLongLong());
                totals.bindValue(QStringLiteral(":n"), numero);
                exec(totals);
            } else {
                stock.bindValue(QStringLiteral(":c"), c);
                exec(stock);
                line.bindValue(QStringLiteral(":n"), numero);
                line.bindValue(QStringLiteral(":bns"), l + 1);
                line.bindValue(QStringLiteral(":c"), c);
                exec(line);
            }
            if (sqlite)
                exec(commit);
            else
                db.execute(QStringLiteral("COMMIT"));
            t.add(l, double(timer.nsecsElapsed()) / 1e6);
            t.cpu.append(cpuMs() - cpu);
        }
        if (sqlite) {
            db.execute(QStringLiteral("PRAGMA synchronous=FULL"));
            db.execute(QStringLiteral("PRAGMA wal_autocheckpoint=1000"));
            t.pages.append(journalPages(db));
        }
    }
};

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
    // BENCH_SENZA_DISEGNO=1: nothing painted between the lines, to see what
    // the painting costs the next line (the caches it leaves cold).
    static const bool unpainted = qEnvironmentVariableIsSet("BENCH_SENZA_DISEGNO");
    if (!unpainted) QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

// One sale through the window: codes scanned, then Enter on the empty code
// box closes it with its receipt and the window starts the next sale.
void saleThroughWindow(Times& t, Ven07* w, Database& db, int titles, QRandomGenerator& rnd)
{
    const auto registered = [&db] {
        return int(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ventet WHERE regis = 'R'")).toLongLong());
    };
    const int before = registered();
    t.startSale();
    for (int l = 0; l < kLinesPerSale; ++l) {
        const qsizetype lines = w->righe().size();
        double handled = 0;
        t.add(l, scan(w, code(int(rnd.bounded(titles))), &handled));
        t.handled.append(handled);
        if (w->righe().size() != lines + 1) ++t.refused;
    }
    scan(w, QString());
    t.closed += registered() - before;
}

void print(const char* way, const Times& t)
{
    const Spread s = t.perSale();
    std::printf("  %-30s riga mediana per vendita %s ms; ogni riga: mediana %.3f ms, 99%% %.3f ms, massimo %.3f ms\n", way,
                qPrintable(shown(s, 3)), percentile(t.all, 0.5), percentile(t.all, 0.99), percentile(t.all, 1.0));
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
    Database& db = *session.dati();

    FiscalSaleReceipt receipt(session, printer);
    WindowRegistry registry(session, messages);
    registry.add(QStringLiteral("ven07"), [printer](Session& s, WindowRegistry& r) {
        return new Ven07(s, r, std::make_shared<FiscalSaleReceipt>(s, printer));
    });
    auto* w = qobject_cast<Ven07*>(registry.open(QStringLiteral("ven07")));
    QCoreApplication::processEvents();

    // Sale by sale, each way in turn, so that what else the machine does
    // weighs on all alike.
    Times updateInsert, needed, logic, window;
    Bare small(db, false), whole(db, true);
    for (int s = 0; s < sales; ++s) {
        small.one(updateInsert, titles, rnd);
        whole.one(needed, titles, rnd);
        saleThroughLogic(logic, db, receipt, clock, titles, rnd);
        saleThroughWindow(window, w, db, titles, rnd);
    }
    registry.closeAll();
    QCoreApplication::processEvents();

    int receipts = 0;
    const SimulatedPrinter printed = simulator.printer();
    for (const SimulatedDocument& d : printed.documents())
        if (d.kind == SimulatedDocument::Receipt) ++receipts;
    std::printf("ven07 %-10s riga di vendita, %d vendite da %d righe per via (scontrini sul simulatore: %d):\n",
                engine, sales, kLinesPerSale, receipts);
    print("logica (carica):", logic);
    if (qEnvironmentVariableIsSet("BENCH_CODA")) {
        // The slowest lines of the logic: sale, line, time.
        QList<std::tuple<double, int, int, double>> slow;
        for (int s = 0; s < logic.sales.size(); ++s)
            for (int l = 0; l < logic.sales[s].size(); ++l)
                slow.append({logic.sales[s][l], s, l, logic.cpu.value(s * kLinesPerSale + l)});
        std::sort(slow.begin(), slow.end(), std::greater<>());
        for (int k = 0; k < std::min<qsizetype>(20, slow.size()); ++k)
            std::printf("    lenta: vendita %d riga %d: %.3f ms (CPU %.3f ms)\n", std::get<1>(slow[k]), std::get<2>(slow[k]),
                        std::get<0>(slow[k]), std::get<3>(slow[k]));
    }
    print("ancora: istruzioni della riga:", needed);
    print("ancora: update+insert:", updateInsert);
    print("finestra, fino al disegno:", window);
    const double lm = percentile(logic.all, 0.5), l99 = percentile(logic.all, 0.99);
    const double handledMedian = percentile(window.handled, 0.5);
    std::printf("  %-30s mediana %.3f ms, 99%% %.3f ms\n", "finestra, ritorno da Invio:", handledMedian,
                percentile(window.handled, 0.99));
    std::printf("  rapporti (mediane di ogni riga; tra parentesi le mediane per vendita):\n");
    std::printf("    logica / istruzioni della riga  %5.2f (%5.2f)   obiettivo entro %.1f\n",
                lm / percentile(needed.all, 0.5), ratio(logic.perSale(), needed.perSale()), kLogicAim);
    std::printf("    logica / update+insert          %5.2f (%5.2f)\n", lm / percentile(updateInsert.all, 0.5),
                ratio(logic.perSale(), updateInsert.perSale()));
    std::printf("    logica: 99%% / mediana           %5.2f           obiettivo entro %.1f (ancora della riga: %.2f)\n",
                l99 / lm, kTailAim, percentile(needed.all, 0.99) / percentile(needed.all, 0.5));
    std::printf("    in tempo di CPU del processo (senza attese di un core o del disco): logica mediana %.3f ms, 99%% %.3f "
                "ms (%.2f); istruzioni della riga mediana %.3f ms, 99%% %.3f ms\n",
                percentile(logic.cpu, 0.5), percentile(logic.cpu, 0.99), percentile(logic.cpu, 0.99) / percentile(logic.cpu, 0.5),
                percentile(needed.cpu, 0.5), percentile(needed.cpu, 0.99));
    std::printf("    finestra, ritorno da Invio / logica %5.2f        obiettivo entro %.1f\n", handledMedian / lm, kWindowAim);
    std::printf("    finestra, fino al disegno / logica  %5.2f (%5.2f)\n", percentile(window.all, 0.5) / lm,
                ratio(window.perSale(), logic.perSale()));
    std::printf("  prima riga (numera la vendita) mediana %.3f ms; duecentesima mediana %.3f ms\n",
                percentile(logic.first, 0.5), percentile(logic.last, 0.5));
    if (!logic.statements.isEmpty())
        std::printf("  istruzioni SQL per riga: mediana %.0f, prima riga %.0f, massimo %.0f\n",
                    percentile(logic.statements, 0.5), logic.statements.first(), percentile(logic.statements, 1.0));
    else if (db.engine() == Engine::Sqlite)
        std::printf("  istruzioni SQL per riga non contate: %s\n", qPrintable(logic.notCounted));
    if (!logic.pages.isEmpty())
        std::printf("  pagine del giornale per vendita: logica %s, istruzioni della riga %s (mediana %.1f a riga)\n",
                    qPrintable(shown(spreadOf(logic.pages), 0)), qPrintable(shown(spreadOf(needed.pages), 0)),
                    spreadOf(logic.pages).median / kLinesPerSale);
    std::printf("  vendite chiuse e registrate: logica %d di %d, finestra %d di %d\n", logic.closed, sales, window.closed,
                sales);
    if (logic.refused + window.refused > 0)
        std::printf("  ATTENZIONE: righe non aggiunte: logica %d, finestra %d\n", logic.refused, window.refused);
    if (messages.shown > 0) std::printf("  ATTENZIONE: %d messaggi durante la prova\n", messages.shown);
}

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int titles = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    const int sales = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    forEachEngine("ven07", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, titles, sales); });
    return 0;
}
