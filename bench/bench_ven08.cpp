// The daily closing (ven08) of a busy day: 2,000 sales with 10,000 lines
// moved into an archive that already holds 20,000 sales of earlier days, the
// report written and handed to FTP (an in-memory server, so the network does
// not count). Timed through the window ("Invio+Confermi" answered Yes, with
// its status log), and through the logic alone; then the day's totals and
// the report of an archived day. On SQLite and, when QUILLMAR_TEST_PG names
// a server, on PostgreSQL. It prints figures and never fails on time.
//
//   bench_ven08 [sales] [lines per sale] [archived sales]   (default 2000 5 20000)

#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "exchange/arianna.h"
#include "net/memoryftpclient.h"
#include "sales/dailyclosing.h"
#include "sales/ven08.h"
#include "session/secrets.h"
#include "session/session.h"
#include "engines.h"
#include "ui/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <optional>
using namespace Sales;

namespace {

// Bounded by the number of parameters an engine accepts in one statement: 250 rows of the 16 line
// columns already bind 4,000 values.
constexpr int kRowsPerInsert = 250;

// Answers Yes to every prompt so that the closing runs unattended. The first prompt is the
// expected confirmation; later ones go to stderr, and bench reports their number at the end.
class YesMessages final : public MessageService {
public:
    int shown = 0;
    int show(const QString& prompt, int, const QString&) override
    {
        if (++shown > 1) std::fprintf(stderr, "%s\n", qPrintable(prompt));
        return Msg::AnswerYes;
    }
};

// Rows through one prepared statement of many rows, in one transaction.
class BulkInsert {
public:
    BulkInsert(Database& db, QString table, QStringList columns)
        : db_(db), table_(std::move(table)), columns_(std::move(columns))
    {
    }
    ~BulkInsert() { flush(); }
    // The row needs one value per column, in the order of columns_, because flush() indexes it by
    // column position.
    void add(const QVariantList& row)
    {
        rows_.append(row);
        if (rows_.size() == kRowsPerInsert) flush();
    }
    // Safe to repeat, since an empty buffer returns at once. With 10,000 rows it runs the shared
    // statement 40 times; with 260 it runs it once and then prepares another for the remaining 10.
    void flush()
    {
        if (rows_.isEmpty()) return;
        // Full batches share one prepared statement; the last one has its own.
        std::optional<Query> tail;
        // Points into full_ or tail. tail is declared outside the branch so that it still exists
        // when the statement is executed.
        Query* q = nullptr;
        if (rows_.size() == kRowsPerInsert) {
            if (!full_) full_.emplace(db_, statement(kRowsPerInsert));
            q = &*full_;
        } else {
            tail.emplace(db_, statement(int(rows_.size())));
            q = &*tail;
        }
        // Sets every parameter again for each batch, so the reused statement keeps no value from
        // the batch before. The names must match those made by statement().
        for (int r = 0; r < rows_.size(); ++r)
            for (int c = 0; c < columns_.size(); ++c) q->bind(QStringLiteral("p%1_%2").arg(r).arg(c), rows_[r][c]);
        q->exec();
        rows_.clear();
    }

private:
    // Numbers the parameters by row and column. Two rows of two columns give VALUES
    // (:p0_0,:p0_1),(:p1_0,:p1_1).
    QString statement(int rows) const
    {
        QStringList values;
        for (int r = 0; r < rows; ++r) {
            QStringList params;
            for (int c = 0; c < columns_.size(); ++c) params.append(QStringLiteral(":p%1_%2").arg(r).arg(c));
            values.append(u'(' + params.join(u',') + u')');
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table_, columns_.join(u','), values.join(u','));
    }

    Database& db_;
    QString table_;
    QStringList columns_;
    QList<QVariantList> rows_;
    // Prepared at the first full batch, so a table with fewer than 250 rows never builds it.
    std::optional<Query> full_;
};

// The remainder keeps the number within 7 digits, so the length stays the same; codes repeat only
// after 10,000,000 values.
QString code(int i)
{
    return QStringLiteral("97888%1").arg(i % 10000000, 7, 10, QLatin1Char('0'));
}

// `sales` registered sales of `lines` lines in `header`/`lines` tables.
void fillSales(Database& db, const QString& header, const QString& lineTable, int firstNumber, int sales, int lines,
               QDate day)
{
    // The table name decides how sales are dated: those for vente are spread over past days, the
    // others all fall on `day`.
    const bool archive = header == QStringLiteral("vente");
    Transaction tx(db);
    {
        // The inner block ends the life of both inserters before the commit, because their
        // destructors write the last partial batches. Without it those rows would come after
        // tx.commit().
        BulkInsert h(db, header,
                     {"anno", "numero", "codutente", "dataor", "cliente", "dsccliente", "regis", "flagfa", "tipopag",
                      "totale", "totsconto"});
        BulkInsert l(db, lineTable,
                     {"codute", "bannoc", "bnumer", "bns", "articoli", "descrizione", "quantita", "prezzo", "sconto",
                      "przsco", "totrig", "usato", "bflag1", "app18", "bdator", "bora"});
        const QVariant price = QVariant::fromValue(Currency::fromWhole(20));
        // The price of 20 less the 10 percent discount. With quantity 1 it is also the line total,
        // so a sale of 5 lines totals 90 with 10 of discount, as the header states.
        const QVariant net = QVariant::fromValue(Currency::fromWhole(18));
        for (int s = 0; s < sales; ++s) {
            const int n = firstNumber + s;
            // Puts 100 sales on each day, going back from the day before: sales 0 to 99 fall on
            // yesterday, and sale 19,999 falls 200 days back.
            const QDate d = archive ? day.addDays(-(s / 100) - 1) : day;
            h.add({day.year(), n, 1, d, 1, QStringLiteral("CLIENTE GENERICO"), QStringLiteral("R"), QStringLiteral("L"),
                   QStringLiteral("CONTANTI"), QVariant::fromValue(Currency::fromWhole(18 * lines)),
                   QVariant::fromValue(Currency::fromWhole(2 * lines))});
            // n * lines + b gives each line of the table its own code: with 5 lines, sale 1 takes
            // 6 to 10 and sale 2 takes 11 to 15. Sales start 10 seconds apart from 9:00; addSecs
            // wraps at midnight, so the date stays d.
            for (int b = 1; b <= lines; ++b)
                l.add({1, day.year(), n, b, code(n * lines + b), QStringLiteral("TITOLO %1").arg(n * lines + b), 1,
                       price, 10.0, net, net, QStringLiteral("N"), QStringLiteral("V"), 0, d,
                       QDateTime(d, QTime(9, 0).addSecs(s * 10 + b))});
        }
    }
    tx.commit();
}

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// The steps depend on their order: totals are read while the day is still open, the window then
// archives it, a second identical day is generated for the logic alone, and the archived day is
// read last.
void bench(TestInstallation& inst, const char* engine, int sales, int lines, int archived)
{
    const Schema schema = App::companySchema();
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA BENCH"));
    SystemClock clock;
    const QDate today = clock.today();
    QElapsedTimer timer;
    timer.start();
    fillSales(db, QStringLiteral("vente"), QStringLiteral("venmo"), 1, archived, lines, today);
    fillSales(db, QStringLiteral("ventet"), QStringLiteral("venmot"), 1, sales, lines, today);
    // Refreshes the planner's statistics after the bulk load, so both engines plan their queries
    // for the real table sizes.
    db.execute(QStringLiteral("ANALYZE"));
    std::printf("ven08 %-10s archivio di %d vendite e giornata di %d vendite da %d righe generati in %.1f s\n", engine,
                archived, sales, lines, seconds(timer));

    YesMessages messages;
    Session session(inst.paths(), messages, clock, schema);
    session.setDati(inst.openAnother());
    session.cod_utente = 1;
    session.anno_contabile = qint16(today.year());
    Exchange::ParametriArianna p;
    p.sito_ftp = QStringLiteral("arianna.example");
    p.utenza_ftp = QStringLiteral("libreria");
    p.password = QStringLiteral("segreta");
    p.ean_arianna = QStringLiteral("8012345678907");
    // Stored before the window is opened. The user and EAN are also passed directly to the reports
    // built further down.
    Exchange::salvaParametriArianna(db, SecretBox::forStoring(session.paths, {}), p);

    timer.restart();
    const TotaliGiornata totals = totaliGiornata(db, 1, session.anno_contabile);
    std::printf("  Calcola Totali: %.3f s (%d righe, reparto 1 %s)\n", seconds(timer), totals.righe,
                qPrintable(totals.reparti[0].format(u"###,##0.00")));

    WindowRegistry registry(session, messages);
    // The last argument is a factory for the FTP client. Each call makes a new in-memory server
    // that already has the /inbox folder.
    registry.add(QStringLiteral("ven08"), [](Session& s, WindowRegistry& r) {
        return new Ven08(s, r, nullptr, [] {
            auto ftp = std::make_unique<MemoryFtpClient>();
            ftp->addFolder(QStringLiteral("/inbox"));
            return ftp;
        });
    });
    auto* w = qobject_cast<Ven08*>(registry.open(QStringLiteral("ven08")));
    QCoreApplication::processEvents();
    timer.restart();
    // click() runs directly connected slots before it returns, so the time read next includes
    // their work.
    w->Command4->click();
    const double window = seconds(timer);
    // Counts what really reached the archive instead of trusting `sales`. If nothing moved,
    // std::max(1, moved) below avoids a division by zero.
    const int moved = int(scalar(db, QStringLiteral("SELECT COUNT(*) FROM vente")).toLongLong()) - archived;
    std::printf("  Invio+Confermi dalla finestra: %.2f s per %d vendite (%.2f ms a vendita), %d righe di stato\n",
                window, moved, window * 1000 / std::max(1, moved), w->txtStatus->blockCount());
    registry.closeAll();
    QCoreApplication::processEvents();

    // Numbers the new day from 1 again, which relies on the window having moved the first one out.
    // This second closing also meets a larger archive, which now includes the sales just moved.
    fillSales(db, QStringLiteral("ventet"), QStringLiteral("venmot"), 1, sales, lines, today);
    SlsrptReport report(today, clock.now(), SlsrptIdentity{p.utenza_ftp, p.ean_arianna});
    timer.restart();
    const EsitoArchiviazione e = archiviaGiornata(db, report, {});
    const double logic = seconds(timer);
    std::printf("  archiviazione senza finestra: %.2f s per %d vendite e %d righe (%.2f ms a vendita)\n", logic,
                e.vendite, e.righe, logic * 1000 / std::max(1, e.vendite));

    timer.restart();
    // A new report, because the first has already been through archiviaGiornata. Its construction
    // is timed here, while that of the first was not.
    SlsrptReport again(today, clock.now(), SlsrptIdentity{p.utenza_ftp, p.ean_arianna});
    reportGiornoArchiviato(db, today, again, {});
    std::printf("  Invio a Arianna, lettura del giorno archiviato: %.3f s (%d righe)\n", seconds(timer),
                again.linesRead());
    // Leaves out the one expected question: 3 prompts are reported as 2.
    if (messages.shown > 1) std::printf("  ATTENZIONE: %d messaggi durante la prova\n", messages.shown - 1);
}

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    // A missing argument takes the fallback. One that is zero, negative or not a number becomes 1,
    // since toInt() returns 0 for text it cannot read.
    const auto arg = [&](int i, int fallback) {
        return argc > i ? std::max(1, QString::fromLocal8Bit(argv[i]).toInt()) : fallback;
    };
    const int sales = arg(1, 2000), lines = arg(2, 5), archived = arg(3, 20000);
    forEachEngine("ven08", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, sales, lines, archived); });
    return 0;
}
