// The sales by title and customer search (FIL05): both runs' gathering over
// 20,000 lines each, on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL, with the tables' statistics gathered. "Stampa" reads 10,000
// closed counter-sale lines and 10,000 invoice lines; "Excel" 5,000 of
// today's counter-sale lines, the 10,000 invoice lines and 5,000 delivery-
// note lines (some sales invoiced, some note lines closed by an invoice).
// Each run beside its bare anchor, one plain INSERT ... SELECT a pass of the
// same columns into the work table, and beside the same rows written a line
// at a time (a read, then one INSERT a line), as the runs once did. Five runs
// of each in turn on a disk file system: min / median / max and the ratios
// of the medians. "bench_fil05 N" scales the lines to N a run; a second
// argument gives the runs. It prints the times, never fails on them.

#include "app/setup.h"
#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
#include "reports/fil05run.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace Reports::VenditeTitolo;

namespace {

const QString kQui = u"BENCH"_s;
const QDate kOggi(2026, 12, 31);

QString codice(int i)
{
    // One title in 50 a code of the house (blank in characters 5 to 7), which "Solo editoria" leaves out.
    if (i % 50 == 0) return u"1234"_s + QString(11, u' ');
    return u"97888%1"_s.arg(i % 20000, 8, 10, QChar(u'0'));
}

// `count` rows of `table`, row(i) each, in one transaction (insertMany
// writes whole batches, more rows than asked at these sizes).
void insertRows(Database& db, const QString& table, const QStringList& columns, int count,
                const std::function<QVariantList(int)>& row)
{
    Transaction tx(db);
    Query insert(db, u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.join(u','),
                                                             QStringList(columns.size(), u"?"_s).join(u',')));
    for (int i = 0; i < count; ++i) {
        const QVariantList v = row(i);
        for (int c = 0; c < v.size(); ++c) insert.raw().bindValue(c, v.at(c));
        insert.exec();
    }
    tx.commit();
}

// A header table and its lines: `documents` of `lines` each.
void fill(Database& db, const QString& teste, const QString& righe, int documents, int lines, bool serie, bool banco)
{
    QStringList h{u"codutente"_s, u"anno"_s, u"numero"_s, u"dataor"_s, u"cliente"_s, u"dsccliente"_s, u"tipodoc"_s};
    if (serie) h << u"codtipdoc"_s;
    if (banco) h << u"flagfa"_s << u"numfa"_s;
    insertRows(db, teste, h, documents, [&](int i) {
        QVariantList v{1, 2026, i + 1, QDate(2026, 1, 1).addDays(i % 360), 1 + i % 300, u"CLIENTE %1"_s.arg(i % 300),
                       teste.toUpper()};
        if (serie) v << u"A1"_s;
        // One sale in 20 made into an invoice.
        if (banco) v << (i % 20 == 0 ? u"F"_s : u"L"_s) << 0;
        return v;
    });
    QStringList l{u"codute"_s,   u"bannoc"_s,   u"bnumer"_s, u"bns"_s,  u"articoli"_s, u"descrizione"_s,
                  u"unitam"_s,   u"quantita"_s, u"prezzo"_s, u"totrig"_s, u"iva"_s,    u"bflag2"_s};
    if (serie) l << u"codtipdoc"_s << u"desfor"_s << u"desgru"_s << u"sconto"_s;
    if (banco) l << u"distribv"_s << u"usato"_s;
    insertRows(db, righe, l, documents * lines, [&](int i) {
        QVariantList v{1,
                       2026,
                       i / lines + 1,
                       i % lines + 1,
                       codice(i * 7),
                       u"TITOLO %1"_s.arg(i % 20000),
                       u"PZ"_s,
                       1 + i % 3,
                       180000,
                       180000 * (1 + i % 3),
                       u"04"_s,
                       // One note line in 4 closed by an invoice.
                       !banco && i % 4 == 0 ? u"F"_s : u"B"_s};
        if (serie) v << u"A1"_s << u"EDITORE"_s << u"GRUPPO"_s << double(i % 30);
        if (banco) v << u"DISTRIBUZIONE LIBRARIA NAZIONALE DI PROVA"_s << (i % 40 == 0 ? u"A"_s : u"N"_s);
        return v;
    });
}

struct Pass {
    QString righe, teste;
    bool serie, banco;
};

QList<Pass> passes(Variante v)
{
    if (v == Variante::Excel)
        return {{u"venmot"_s, u"ventet"_s, false, true}, {u"fatmo"_s, u"fatte"_s, true, false}, {u"bolmo"_s, u"bolte"_s, true, false}};
    return {{u"venmo"_s, u"vente"_s, false, true}, {u"fatmo"_s, u"fatte"_s, true, false}};
}

const QString kColonne = u"postazione, codcom, bns, codart, desart, umart, przven, valven, desfor, desgru, qua, ivart, "
                         "anno, numero, data, codutente, dsccliente, cliente, tipodoc, ricarica"_s;

QString from(const Pass& p)
{
    return u" FROM %1 l JOIN %2 h ON h.numero = l.bnumer AND h.anno = l.bannoc%3 WHERE h.codutente = 1 AND l.codute = 1 "
           "AND h.dataor >= :dal AND h.dataor <= :al"_s.arg(p.righe, p.teste, p.serie ? u" AND h.codtipdoc = l.codtipdoc"_s : QString());
}

QString select(const Pass& p)
{
    return u"SELECT CAST('BARE' AS VARCHAR(64)), 0, l.bns, l.articoli, l.descrizione, l.unitam, l.prezzo, l.totrig, "_s
           + (p.banco ? u"l.distribv, ''"_s : u"l.desfor, l.desgru"_s)
           + u", l.quantita * 10000, l.iva, h.anno, h.numero, h.dataor, h.codutente, h.dsccliente, h.cliente, h.tipodoc, "_s
           + (p.banco ? u"0"_s : u"l.sconto * 10000"_s) + from(p);
}

const QVariantMap kPeriodo{{u"dal"_s, QDate(2026, 1, 1)}, {u"al"_s, kOggi}};

// The anchor: each pass one plain INSERT ... SELECT, in one transaction.
qint64 bare(Database& db, Variante v)
{
    qint64 rows = 0;
    Transaction tx(db);
    run(db, u"DELETE FROM stati01 WHERE postazione = 'BARE'"_s);
    for (const Pass& p : passes(v))
        rows += run(db, u"INSERT INTO stati01 (%1) "_s.arg(kColonne) + select(p), kPeriodo).rowsAffected();
    tx.commit();
    return rows;
}

// The rows read and written one INSERT a line, in one transaction.
qint64 lineByLine(Database& db, Variante v)
{
    qint64 rows = 0;
    Transaction tx(db);
    run(db, u"DELETE FROM stati01 WHERE postazione = 'BARE'"_s);
    Query ins(db, u"INSERT INTO stati01 (%1) VALUES (%2)"_s.arg(kColonne, QStringList(20, u"?"_s).join(u", "_s)));
    for (const Pass& p : passes(v)) {
        Query q = run(db, select(p), kPeriodo);
        while (q.next()) {
            for (int c = 0; c < 20; ++c) ins.raw().bindValue(c, q.value(c));
            ins.exec();
            ++rows;
        }
    }
    tx.commit();
    return rows;
}

void measure(TestInstallation& inst, const char* engine, int documents, int runs)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    QElapsedTimer t;
    t.start();
    // Per run 20,000 lines at the default size.
    const int d = documents;
    fill(db, u"vente"_s, u"venmo"_s, 2 * d, 5, false, true);
    fill(db, u"ventet"_s, u"venmot"_s, d, 5, false, true);
    fill(db, u"fatte"_s, u"fatmo"_s, d, 10, true, false);
    fill(db, u"bolte"_s, u"bolmo"_s, d / 2, 10, true, false);
    // The statistics a company's server keeps of its tables (autovacuum).
    db.execute(u"ANALYZE"_s);
    std::printf("fil05 %-10s %d lines a run written: %.0f ms\n", engine, 20 * d, ms(t));
    for (const Variante v : {Variante::Stampa, Variante::Excel}) {
        const char* name = v == Variante::Stampa ? "Stampa" : "Excel";
        const Selezione s{u"01/01/2026"_s, u"31/12/2026"_s, {}, {}, {}, true, {}};
        QList<double> run_, anchor, lines;
        qint64 written = 0, anchored = 0;
        for (int r = 0; r < runs; ++r) {
            t.start();
            const Esito e = esegui(db, v, s, 1, kQui, kOggi);
            run_ << ms(t);
            written = e.righe;
            t.start();
            anchored = bare(db, v);
            anchor << ms(t);
            t.start();
            lineByLine(db, v);
            lines << ms(t);
        }
        const Spread a = spreadOf(run_), b = spreadOf(anchor), c = spreadOf(lines);
        std::printf("fil05 %-10s %-6s %d runs (ms, min / median / max):\n", engine, name, runs);
        std::printf("  run (%lld rows):                    %s\n", written, qPrintable(shown(a, 1)));
        std::printf("  bare INSERT ... SELECT (%lld rows):  %s   the run is %.2fx of it\n", anchored,
                    qPrintable(shown(b, 1)), ratio(a, b));
        std::printf("  a line at a time:                  %s   %.2fx the run\n", qPrintable(shown(c, 1)), ratio(c, a));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int lines = argc > 1 ? qMax(20, QByteArray(argv[1]).toInt()) : 20000;
    const int runs = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 5;
    forEachEngine("fil05", [&](TestInstallation& inst, const char* engine) {
        try {
            measure(inst, engine, lines / 20, runs);
        } catch (const DbError& e) {
            std::printf("fil05 %-10s failed: %s\n", engine, qPrintable(e.fullText()));
        }
    });
    return 0;
}
