// The login's upgrade that gives the documents, their lines, the orders,
// the loads, the inventories and the reservations their row identities, on a
// large company of the release before: every such table built again on
// SQLite (its rows copied into the new definition, its indexes made again),
// an identity column added and filled on PostgreSQL, then the sale lines'
// reservations and the reservations' loads named by their identities. Beside
// it, its bare anchor in the same run: each of those tables copied whole once
// (CREATE TABLE ... AS SELECT), what any change of a table's key costs at the
// least. Prints min / median / max over the runs and the ratio of the
// medians, with the rows of each table. It is not a test and never fails on
// time.
//
//   bench_identities [scale] [runs]     scale 1: 100,000 lines of each kind
//   BENCH_ENGINE=sqlite|postgresql: one engine

#include "app/schema.h"
#include "app/setup.h"
#include "db/catalog.h"
#include "db/schema.h"
#include "db/upgrade.h"
#include "engines.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

double scale = 1.0;
int runs = 3;

// The same declaration without the row identities and the columns that name
// rows by them: a company of the release before.
Schema olderSchema()
{
    const Schema now = App::companySchema();
    const QStringList named{u"idcarico"_s, u"idpren"_s};
    Schema out;
    for (const Table& t : now.tables()) {
        Table older(t.name());
        for (const Column& c : t.columns()) {
            if (c.name == t.identity() || named.contains(c.name)) continue;
            switch (c.type) {
            case ColumnType::Text: older.text(c.name, c.size); break;
            case ColumnType::Memo: older.memo(c.name); break;
            case ColumnType::Int16: older.int16(c.name); break;
            case ColumnType::Int32: older.int32(c.name); break;
            case ColumnType::Int64: older.int64(c.name); break;
            case ColumnType::Currency: older.currency(c.name); break;
            case ColumnType::Double: older.real(c.name); break;
            case ColumnType::Date: older.date(c.name); break;
            case ColumnType::DateTime: older.dateTime(c.name); break;
            case ColumnType::Blob: older.blob(c.name); break;
            case ColumnType::RowId: older.rowId(c.name); break;
            }
        }
        // A key of the row's own number came with rowId.
        if (!t.key().isEmpty() && !(t.key().size() == 1 && t.column(t.key().first())->type == ColumnType::RowId))
            older.primaryKey(t.key());
        for (const auto& [column, value] : t.keyGained()) older.keyGained(column, value);
        for (const Index& i : t.indexes()) {
            if (i.unique)
                older.unique(i.name, i.columns, i.where);
            else if (i.caseless)
                older.caselessIndex(i.name, i.columns);
            else
                older.index(i.name, i.columns);
        }
        for (const EngineIndex& e : t.engineIndexes()) older.engineIndex(e.engine, e.name, e.statements);
        out.add(std::move(older));
    }
    out.setRelease(now.release() - 1);
    return out;
}

struct Filled {
    QString table;
    int rows = 0;
};

// A large company's documents: headers of 20 lines, every line of a title.
QList<Filled> fill(Database& db)
{
    const int lines = int(100000 * scale);
    const int headers = lines / 20;
    QList<Filled> out;
    const auto headersOf = [&](const QString& table, const QStringList& key, bool series) {
        QStringList columns = key;
        if (series) columns.append(u"codtipdoc"_s);
        columns.append(u"dataor"_s);
        insertMany(db, table, columns, headers, [&](int i) {
            QVariantList v{1, 2025 + i % 2, i / 2 + 1};
            if (series) v.append(u"B1"_s);
            v.append(QDate(2025 + i % 2, 1 + i % 12, 1 + i % 28));
            return v;
        });
        out.append({table, headers});
    };
    const auto linesOf = [&](const QString& table, const QStringList& key, bool series) {
        QStringList columns = key;
        if (series) columns.append(u"codtipdoc"_s);
        columns += {u"bns"_s, u"articoli"_s, u"quantita"_s};
        insertMany(db, table, columns, lines, [&](int i) {
            const int h = i / 20;
            QVariantList v{1, 2025 + h % 2, h / 2 + 1};
            if (series) v.append(u"B1"_s);
            v += {i % 20 + 1, u"97888%1"_s.arg(i % 50000, 8, 10, QLatin1Char('0')), 1 + i % 5};
            return v;
        });
        out.append({table, lines});
    };
    const QStringList header{u"codutente"_s, u"anno"_s, u"numero"_s};
    const QStringList line{u"codute"_s, u"bannoc"_s, u"bnumer"_s};
    const QStringList lineOfCompany{u"codutente"_s, u"bannoc"_s, u"bnumer"_s};
    for (const QString& t : {u"bolte"_s, u"fatte"_s, u"reste"_s}) headersOf(t, header, true);
    for (const QString& t : {u"bolmo"_s, u"fatmo"_s, u"resmo"_s}) linesOf(t, line, true);
    for (const QString& t : {u"testao"_s, u"testaof"_s, u"invte"_s, u"testa"_s}) headersOf(t, header, false);
    for (const QString& t : {u"ordini"_s, u"ordinif"_s}) linesOf(t, lineOfCompany, false);
    for (const QString& t : {u"invmo"_s, u"movimenti"_s}) linesOf(t, line, false);
    // Reservations, one a row, half of them held by a load; the archived
    // counter lines that sold them.
    const int reservations = lines / 4;
    insertMany(db, u"prenotazioni"_s,
               {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"bdator"_s, u"colli"_s, u"bflag1"_s,
                u"numor"_s, u"annor"_s},
               reservations, [&](int i) {
                   return QVariantList{1, 2025 + i % 2, i / 2 + 1, 1, u"97888%1"_s.arg(i % 50000, 8, 10, QLatin1Char('0')),
                                       QDate(2025 + i % 2, 1 + i % 12, 1 + i % 28), 1, i % 2 ? u"V"_s : u"A"_s,
                                       i % 2 ? (i / 40) + 1 : 0, 2025 + i % 2};
               });
    out.append({u"prenotazioni"_s, reservations});
    const int sold = lines * 3;
    insertMany(db, u"venmo"_s,
               {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"quantita"_s, u"bdator"_s, u"annabb"_s,
                u"numabb"_s, u"statopren"_s},
               sold, [&](int i) {
                   const int r = i / 6;   // one line in six sold a reservation
                   const bool reserved = i % 6 == 0 && r < reservations;
                   return QVariantList{1, 2025 + (i / 10) % 2, i / 10 + 1, i % 10 + 1,
                                       u"97888%1"_s.arg((reserved ? r : i) % 50000, 8, 10, QLatin1Char('0')), 1,
                                       QDate(2026, 12, 28), reserved ? QVariant(2025 + r % 2) : QVariant(0),
                                       reserved ? QVariant(r / 2 + 1) : QVariant(0), reserved ? u"A"_s : QString()};
               });
    out.append({u"venmo"_s, sold});
    return out;
}

// The anchor: each identity table copied whole once.
void bareCopies(Database& db, const QList<Filled>& filled)
{
    Transaction tx(db);
    for (const Filled& f : filled) {
        if (f.table == u"venmo") continue;
        db.execute(u"CREATE TABLE %1_copia AS SELECT * FROM %1"_s.arg(f.table));
        db.execute(u"DROP TABLE %1_copia"_s.arg(f.table));
    }
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine)
{
    const Schema schema = App::companySchema();
    QList<double> upgrades, anchors;
    QList<Filled> filled;
    QStringList mended;
    for (int r = 0; r < runs; ++r) {
        // A company of the release before, filled afresh each run.
        std::unique_ptr<Database> db = inst.makeEmptyDatabase(u"identita%1"_s.arg(r));
        upgradeSchema(*db, olderSchema());
        QElapsedTimer t;
        t.start();
        filled = fill(*db);
        if (db->engine() == Engine::Postgres) db->execute(u"ANALYZE"_s);
        if (r == 0) std::printf("identità (%s): archivio riempito in %.1f s\n", engine, ms(t) / 1000);
        t.restart();
        bareCopies(*db, filled);
        anchors.append(ms(t) / 1000);
        t.restart();
        const UpgradeReport report = upgradeSchema(*db, schema);
        upgrades.append(ms(t) / 1000);
        mended = report.mended;
        if (!report.warnings.isEmpty()) std::printf("  avvisi: %s\n", qPrintable(report.warnings.join(u"; "_s)));
    }
    QStringList rows;
    for (const Filled& f : filled) rows.append(u"%1 %2"_s.arg(f.table).arg(f.rows));
    std::printf("  righe: %s\n", qPrintable(rows.join(u", "_s)));
    const Spread ours = spreadOf(upgrades), anchor = spreadOf(anchors);
    std::printf("  aggiornamento dello schema al login (identità di riga): %s s\n", qPrintable(shown(ours, 1)));
    std::printf("  ancora nuda (ogni tabella copiata una volta): %s s\n", qPrintable(shown(anchor, 1)));
    std::printf("  rapporto delle mediane %.2f su %d corse\n", ratio(ours, anchor), ours.runs);
    for (const QString& m : mended) std::printf("  %s\n", qPrintable(m));
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    if (argc > 1) scale = std::max(0.01, QByteArray(argv[1]).toDouble());
    if (argc > 2) runs = std::max(1, QByteArray(argv[2]).toInt());
    forEachEngine("identità", bench, Schema());
    return 0;
}
