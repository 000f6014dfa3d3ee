// The upgrade that folds every Latin letter of the titles' descriptions and
// authors (core/textconv.h: searchFold), on the catalogue of an older
// company: 1,000,000 titles whose folded texts the objects of then made the
// Italian way, on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL. Each run puts the older objects and folded texts back, then
// times the login's upgrade (the new objects made, the texts folded again,
// the walk's index built again on SQLite), beside its bare anchor in the same
// run: the older release's own refolding of the same catalogue, one plain
// statement over every row (and that index built). Prints min / median / max
// over the runs and the ratio of the medians. It is not a test and never
// fails on time.
//
//   bench_folding [titles] [runs]        BENCH_ENGINE=sqlite|postgresql: one engine

#include "app/setup.h"
#include "db/schema.h"
#include "db/upgrade.h"
#include "engines.h"
#include "titles/schema.h"

#include <QCoreApplication>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

int titles = 1000000;
int runs = 5;

// Words of a bookshop's catalogue: most plain capitals, one in twenty with
// the Italian accents or the letters of other Latin alphabets, in either
// case (some 20 % of the titles hold one).
const QStringList kPlain{u"STORIA"_s,  u"DELLA"_s,   u"ROMANZO"_s, u"FILOSOFIA"_s, u"POESIA"_s, u"IL"_s,
                         u"NOME"_s,    u"ROSA"_s,    u"TEATRO"_s,  u"MUSICA"_s,    u"ARTE"_s,   u"VIAGGIO"_s,
                         u"MARE"_s,    u"GEOGRAFIA"_s, u"LA"_s,    u"GUIDA"_s,     u"ITALIA"_s, u"CUCINA"_s};
const QStringList kAccented{u"CITTÀ"_s, u"università"_s, u"perché"_s, u"Ñandú"_s, u"straße"_s, u"Wałęsa"_s,
                            u"Ærø"_s,   u"çà et là"_s,   u"Dvořák"_s, u"Łódź"_s,  u"PERCHÉ"_s, u"società"_s};

QString word(QRandomGenerator& rnd)
{
    const QStringList& from = rnd.bounded(20) == 0 ? kAccented : kPlain;
    return from.at(int(rnd.bounded(from.size())));
}

void fill(Database& db)
{
    QRandomGenerator rnd(143);
    insertMany(db, u"articoli"_s, {u"codart"_s, u"desart"_s, u"autore"_s}, titles, [&](int i) {
        QStringList words;
        for (int k = 3 + int(rnd.bounded(3)); k > 0; --k) words.append(word(rnd));
        return QVariantList{u"97888%1"_s.arg(i, 8, 10, QLatin1Char('0')), words.join(u' '), word(rnd) + u" AUTORE"_s};
    });
}

// The objects of the release that folded the Italian letters only, and the
// texts as they made them.
void older(Database& db)
{
    Transaction tx(db);
    const QString set = u"%1 = %2, %3 = %4"_s;
    if (db.engine() == Engine::Postgres) {
        db.execute(u"DROP FUNCTION IF EXISTS %1() CASCADE"_s.arg(Titles::kTitleFold));
        db.execute(u"CREATE OR REPLACE FUNCTION articoli_fold() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                   "NEW.%1 := %2; NEW.%3 := %4; RETURN NEW; END $$"_s.arg(Titles::kFoldedTitle, caseless(u"NEW.desart"_s),
                                                                        Titles::kFoldedAuthor, caseless(u"NEW.autore"_s)));
        db.execute(u"DROP TRIGGER IF EXISTS articoli_fold ON articoli"_s);
        db.execute(u"CREATE TRIGGER articoli_fold BEFORE INSERT OR UPDATE OF desart, autore ON articoli "
                   "FOR EACH ROW EXECUTE FUNCTION articoli_fold()"_s);
    } else {
        for (const QString& name : {Titles::kTitleWalk + u"_ai"_s, Titles::kTitleWalk + u"_au"_s})
            db.execute(u"DROP TRIGGER IF EXISTS "_s + name);
        db.execute(u"DROP INDEX IF EXISTS "_s + Titles::kTitleWalk);
        const QString row = set.arg(Titles::kFoldedTitle, caseless(u"new.desart"_s), Titles::kFoldedAuthor,
                                    caseless(u"new.autore"_s));
        db.execute(u"CREATE TRIGGER IF NOT EXISTS articoli_fold_ai AFTER INSERT ON articoli BEGIN UPDATE articoli SET %1 "
                   "WHERE rowid = new.rowid; END"_s.arg(row));
        db.execute(u"CREATE TRIGGER IF NOT EXISTS articoli_fold_au AFTER UPDATE OF desart, autore ON articoli BEGIN UPDATE "
                   "articoli SET %1 WHERE rowid = new.rowid; END"_s.arg(row));
        db.execute(u"CREATE INDEX IF NOT EXISTS articoli_fold ON articoli (desart, codart, %1, %2)"_s.arg(
            Titles::kFoldedTitle, Titles::kFoldedAuthor));
    }
    db.execute(u"UPDATE articoli SET "_s + set.arg(Titles::kFoldedTitle, caseless(u"desart"_s), Titles::kFoldedAuthor,
                                                   caseless(u"autore"_s)));
    tx.commit();
}

// The bare anchor: the older release's refolding, one statement over every
// row, and the walk's index built again on SQLite.
void bareRefold(Database& db)
{
    Transaction tx(db);
    if (db.engine() == Engine::Sqlite) db.execute(u"DROP INDEX articoli_fold"_s);
    db.execute(u"UPDATE articoli SET %1 = %2, %3 = %4"_s.arg(Titles::kFoldedTitle, caseless(u"desart"_s),
                                                          Titles::kFoldedAuthor, caseless(u"autore"_s)));
    if (db.engine() == Engine::Sqlite)
        db.execute(u"CREATE INDEX articoli_fold ON articoli (desart, codart, %1, %2)"_s.arg(Titles::kFoldedTitle,
                                                                                          Titles::kFoldedAuthor));
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    const Schema schema = App::companySchema();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    QElapsedTimer t;
    t.start();
    fill(db);
    if (db.engine() == Engine::Postgres) db.execute(u"ANALYZE articoli"_s);
    std::printf("piegatura (%s): %d titoli caricati in %.1f s\n", engine, titles, ms(t) / 1000);
    QList<double> upgrades, anchors;
    qint64 refolded = 0;
    for (int r = 0; r < runs; ++r) {
        older(db);
        t.restart();
        bareRefold(db);
        anchors.append(ms(t) / 1000);
        older(db);
        t.restart();
        const UpgradeReport report = upgradeSchema(db, schema);
        upgrades.append(ms(t) / 1000);
        if (!report.warnings.isEmpty()) std::printf("  avvisi: %s\n", qPrintable(report.warnings.join(u"; "_s)));
        refolded = scalar(db, u"SELECT COUNT(*) FROM articoli WHERE %1 <> UPPER(desart) OR %2 <> UPPER(autore)"_s.arg(
                                  Titles::kFoldedTitle, Titles::kFoldedAuthor))
                       .toLongLong();
    }
    const Spread ours = spreadOf(upgrades), anchor = spreadOf(anchors);
    std::printf("  aggiornamento dello schema al login (ogni lettera latina): %s s\n", qPrintable(shown(ours, 1)));
    std::printf("  ancora nuda (la ripiegatura di prima, lettere italiane): %s s\n", qPrintable(shown(anchor, 1)));
    std::printf("  rapporto delle mediane %.2f su %d corse; titoli con lettere oltre l'ASCII piegate: %lld\n",
                ratio(ours, anchor), ours.runs, refolded);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    if (argc > 1) titles = std::max(1000, QByteArray(argv[1]).toInt());
    if (argc > 2) runs = std::max(1, QByteArray(argv[2]).toInt());
    forEachEngine("piegatura", bench);
    return 0;
}
