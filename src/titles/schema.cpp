#include "titles/schema.h"

#include "db/schema.h"
#include "titles/titlesearch.h"

using namespace Qt::StringLiterals;

namespace Titles {

namespace {

void declareArticoli(Schema& s)
{
    Table t(u"articoli"_s);
    // Identity and description.
    t.text(u"codart"_s, 15)
        .text(u"desart"_s, 100)
        .text(u"autore"_s, 60)
        .text(u"editore"_s, 50)
        .text(u"distrib"_s, 50)
        .text(u"collana"_s, 50)
        .int16(u"ncollana"_s)
        .text(u"area"_s, 50)
        .text(u"docente"_s, 50)
        .text(u"facolta"_s, 50)
        .text(u"corsodl"_s, 50)
        .text(u"settore"_s, 50)
        .text(u"umart"_s, 2)
        .text(u"ivart"_s, 2)
        .int16(u"rivista"_s);
    // Prices, discounts (percentages) and costs.
    t.currency(u"prezzo"_s)
        .real(u"sconto"_s)
        .currency(u"przpub"_s)
        .real(u"sco1"_s)
        .real(u"sco2"_s)
        .real(u"sco3"_s)
        .currency(u"addiziona"_s)
        .currency(u"costo"_s)
        .currency(u"cosmp"_s)
        .currency(u"valgia"_s);
    // Stock counters (copies, may go below zero) and last movements.
    for (const QString& counter : {u"qinv"_s, u"qacq"_s, u"qven"_s, u"qres"_s, u"qgia"_s, u"usato"_s, u"qpreno"_s})
        t.int32(counter);
    for (int month = 1; month <= 12; ++month) t.int32(u"q"_s + QString::number(month));
    t.int32(u"qp"_s)
        .text(u"tipges"_s, 1)
        .date(u"datval"_s)
        .date(u"dultven"_s)
        .dateTime(u"dultora"_s)
        .int32(u"qultven"_s)
        .date(u"dultcar"_s)
        .int32(u"qultcar"_s)
        .date(u"dultord"_s)
        .int32(u"qultord"_s)
        .date(u"dultres"_s)
        .int32(u"qultres"_s);
    // Proposals and marks.
    t.int32(u"qtario"_s)
        .int32(u"qtatre"_s)
        .int32(u"qtares"_s)
        .text(u"aster"_s, 1)
        .text(u"codafo"_s, 10)
        .text(u"tipart"_s, 1)
        .text(u"depos"_s, 1)
        .text(u"aggiornacopertina"_s, 1)
        .text(u"situazione"_s, 1);
    // Book and university data.
    t.int32(u"pagine"_s)
        .text(u"formato"_s, 15)
        .text(u"cartaco"_s, 15)
        .text(u"cartate"_s, 15)
        .text(u"fcol"_s, 3)
        .text(u"fdvd"_s, 3)
        .text(u"annoacc"_s, 10)
        .int16(u"sem"_s)
        .int16(u"cfu"_s)
        .memo(u"abstract"_s)
        .text(u"copertina"_s, 255)
        .date(u"datacre"_s)
        .date(u"datreg"_s);
    // Catalogue-service data.
    t.text(u"ar_tipo"_s, 255)   // written whole by the catalogue update
        .int32(u"ar_numero"_s)
        .text(u"ar_statoed"_s, 30)
        .text(u"ar_datapub"_s, 8)
        .text(u"ar_datafuoricat"_s, 8)
        .text(u"ar_dispo"_s, 30)
        .text(u"ar_dettagli"_s, 30)
        .text(u"ar_ordina"_s, 30)
        .text(u"ar_dataprev"_s, 8)
        .text(u"ar_ristampa"_s, 8);
    // Kept by supplier orders, the catalogue import and the web-shop export.
    t.currency(u"cobart"_s)
        .currency(u"cofart"_s)
        .real(u"sc1art"_s)
        .real(u"sc2art"_s)
        .real(u"sc3art"_s)
        .text(u"scomag"_s, 5)
        .currency(u"conai"_s)
        .int32(u"qcont"_s)
        .text(u"tipo"_s, 2)
        .int16(u"codedi"_s)
        .int16(u"codistrib"_s)
        .date(u"datacaricocopertina"_s);
    // Packaging, distributor and group descriptions the invoice lines copy.
    t.int32(u"imbart"_s).text(u"desfor"_s, 50).text(u"desgru"_s, 45);
    // The description and author folded as the searches compare them, kept
    // by the database (below).
    t.text(kFoldedTitle, 100).text(kFoldedAuthor, 60);
    t.primaryKey({u"codart"_s})
        .index(u"desart"_s, {u"desart"_s})
        .index(u"autore"_s, {u"autore"_s})
        .index(u"editore"_s, {u"editore"_s})
        .index(u"distrib"_s, {u"distrib"_s});
    // The pick-list's searches from the typed text, whatever the case (the
    // "_upper" ones folded ASCII letters only).
    for (const QString& column : {u"codart"_s, u"desart"_s, u"autore"_s, u"distrib"_s})
        t.caselessIndex(column + u"_fold"_s, {column, u"codart"_s}).retiredIndex(u"articoli_%1_upper"_s.arg(column));
    // Searches of a word anywhere in the title or the author. SQLite: a
    // trigram full-text table over the two columns, kept in step with the
    // titles by triggers; its rows are the titles' rowids (nothing vacuums a
    // company database; a vacuum must be followed by a 'rebuild').
    t.engineIndex(Engine::Sqlite, kTitleFullText,
                  {u"CREATE VIRTUAL TABLE articoli_fts USING fts5(desart, autore, content='articoli', "
                   "content_rowid='rowid', tokenize='trigram')"_s,
                   u"CREATE TRIGGER articoli_fts_ai AFTER INSERT ON articoli BEGIN "
                   "INSERT INTO articoli_fts (rowid, desart, autore) VALUES (new.rowid, new.desart, new.autore); END"_s,
                   u"CREATE TRIGGER articoli_fts_ad AFTER DELETE ON articoli BEGIN "
                   "INSERT INTO articoli_fts (articoli_fts, rowid, desart, autore) "
                   "VALUES ('delete', old.rowid, old.desart, old.autore); END"_s,
                   u"CREATE TRIGGER articoli_fts_au AFTER UPDATE OF desart, autore ON articoli BEGIN "
                   "INSERT INTO articoli_fts (articoli_fts, rowid, desart, autore) "
                   "VALUES ('delete', old.rowid, old.desart, old.autore); "
                   "INSERT INTO articoli_fts (rowid, desart, autore) VALUES (new.rowid, new.desart, new.autore); END"_s,
                   u"INSERT INTO articoli_fts (articoli_fts) VALUES ('rebuild')"_s});
    // Beside it, its counts of trigrams, which choose how a word is searched
    // (titles/titlesearch.h); made with the index, after it.
    t.engineIndex(Engine::Sqlite, kTitleWordStats,
                  QStringList{u"CREATE TABLE articoli_fts_stat (colonna TEXT NOT NULL, chiave TEXT NOT NULL, "
                              "titoli INTEGER, volte INTEGER, PRIMARY KEY (colonna, chiave)) WITHOUT ROWID"_s}
                      + contaTrigrammi());
    // The folded texts, kept by triggers on every insert and every change of
    // the description or the author, and made again for the rows already
    // there (an older database, folded the Italian way; a first load that
    // went without the triggers) where they are not what the folding gives.
    // The folding is the text's UPPER and then one step a group of the
    // letters beyond ASCII (db/schema.h: foldGroups), each where the text
    // holds a letter of its group.
    const QList<std::pair<QString, QString>> folds{{kFoldedTitle, u"desart"_s}, {kFoldedAuthor, u"autore"_s}};
    // One UPDATE a group: each folded text turned where it holds a letter of
    // the group (`holds`), on the rows `where` the group names.
    const auto steps = [&](const auto& holds, const auto& where) {
        QStringList out;
        for (const FoldGroup& g : foldGroups()) {
            QStringList set;
            for (const auto& [folded, source] : folds)
                set.append(u"%1 = CASE WHEN %2 THEN %3 ELSE %1 END"_s.arg(folded, holds(folded, g), g.turned(folded)));
            out.append(u"UPDATE articoli SET %1 WHERE %2"_s.arg(set.join(u", "_s), where(g)));
        }
        return out;
    };
    // The rows whose folded texts hold a letter of the group.
    const auto holding = [&](const auto& holds) {
        return [&, holds](const FoldGroup& g) {
            QStringList any;
            for (const auto& [folded, source] : folds) any.append(holds(folded, g));
            return u'(' + any.join(u" OR "_s) + u')';
        };
    };
    const auto glob = [](const QString& column, const FoldGroup& g) {
        return u"%1 GLOB '*%2*'"_s.arg(column, g.lowerCase());
    };
    // SQLite: triggers that write them after the row, and the walk in the
    // title order that reads them from its index (named so that the
    // triggers go and come back with it).
    const auto sqliteTrigger = [&](const QString& event) {
        QString body = u"UPDATE articoli SET %1 = UPPER(new.desart), %2 = UPPER(new.autore) WHERE rowid = new.rowid; "_s
                           .arg(kFoldedTitle, kFoldedAuthor);
        const auto thisRow = [&](const FoldGroup& g) { return u"rowid = new.rowid AND "_s + holding(glob)(g); };
        for (const QString& step : steps(glob, thisRow)) body += step + u"; "_s;
        return u"CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON articoli BEGIN %3END"_s.arg(
            kTitleWalk + (event == u"INSERT" ? u"_ai"_s : u"_au"_s), event, body);
    };
    QStringList walk{// the triggers of the Italian folding
                     u"DROP TRIGGER IF EXISTS articoli_fold_ai"_s, u"DROP TRIGGER IF EXISTS articoli_fold_au"_s,
                     sqliteTrigger(u"INSERT"_s), sqliteTrigger(u"UPDATE OF desart, autore"_s),
                     u"UPDATE articoli SET %1 = UPPER(desart), %2 = UPPER(autore) WHERE %1 IS NOT UPPER(desart) "
                     "OR %2 IS NOT UPPER(autore)"_s.arg(kFoldedTitle, kFoldedAuthor)};
    walk += steps(glob, holding(glob));
    walk.append(u"CREATE INDEX %1 ON articoli (desart, codart, %2, %3)"_s.arg(kTitleWalk, kFoldedTitle, kFoldedAuthor));
    t.engineIndex(Engine::Sqlite, kTitleWalk, walk).retiredIndex(u"articoli_fold"_s);
    // PostgreSQL: the counts of the words searched, which choose how a word
    // is searched (titles/titlesearch.h), filled by the searches; declared
    // before the folding, which empties them when it folds the rows again.
    // The planner's statistics of the folded texts no longer choose the
    // way: they go back to their default size, which a search plans in a
    // fifth of the time (a word's pattern is weighed against each of them).
    t.engineIndex(Engine::Postgres, kTitleWordCounts,
                  {u"CREATE TABLE %1 (colonna VARCHAR(10) NOT NULL, parola TEXT NOT NULL, titoli BIGINT, "
                   "PRIMARY KEY (colonna, parola))"_s.arg(kTitleWordCounts),
                   u"ALTER TABLE articoli ALTER COLUMN %1 SET STATISTICS -1, ALTER COLUMN %2 SET STATISTICS -1"_s.arg(
                       kFoldedTitle, kFoldedAuthor)});
    // PostgreSQL: a function that folds them into the row before it is
    // written (named after it, the entry is made when it is missing; it
    // takes the place of the Italian folding's), then the rows folded again.
    const auto regex = [](const QString& column, const FoldGroup& g) { return u"%1 ~ '%2'"_s.arg(column, g.lowerCase()); };
    // A text of plain letters is folded by its UPPER alone.
    QString function;
    for (const auto& [folded, source] : folds) {
        function += u"NEW.%1 := UPPER(NEW.%2); IF NEW.%1 ~ '[^ -~]' THEN "_s.arg(folded, source);
        for (const FoldGroup& g : foldGroups())
            function += u"IF %1 THEN NEW.%2 := %3; END IF; "_s.arg(regex(u"NEW."_s + folded, g), folded,
                                                                  g.turned(u"NEW."_s + folded));
        function += u"END IF; "_s;
    }
    QStringList pgFold{u"CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2RETURN NEW; END $$"_s
                           .arg(kTitleFold, function),
                       u"DROP TRIGGER IF EXISTS articoli_fold ON articoli"_s, u"DROP FUNCTION IF EXISTS articoli_fold()"_s,
                       u"DROP TRIGGER IF EXISTS %1 ON articoli"_s.arg(kTitleFold),
                       u"CREATE TRIGGER %1 BEFORE INSERT OR UPDATE OF desart, autore ON articoli "
                       "FOR EACH ROW EXECUTE FUNCTION %1()"_s.arg(kTitleFold),
                       u"UPDATE articoli SET %1 = UPPER(desart), %2 = UPPER(autore) WHERE %1 IS DISTINCT FROM UPPER(desart) "
                       "OR %2 IS DISTINCT FROM UPPER(autore)"_s.arg(kFoldedTitle, kFoldedAuthor)};
    pgFold += steps(regex, holding(regex));
    // The words' counts were of the texts as they were folded before.
    pgFold.append(u"DELETE FROM %1"_s.arg(kTitleWordCounts));
    t.engineIndex(Engine::Postgres, kTitleFold, pgFold);
    // And trigram indexes on them (the "_trgm" ones held the folding as an
    // expression; older ones the upper case only).
    t.engineIndex(Engine::Postgres, u"articoli_desart_fold_gin"_s,
                  {u"CREATE EXTENSION IF NOT EXISTS pg_trgm"_s,
                   u"CREATE INDEX articoli_desart_fold_gin ON articoli USING gin (%1 gin_trgm_ops)"_s.arg(kFoldedTitle)});
    t.engineIndex(Engine::Postgres, u"articoli_autore_fold_gin"_s,
                  {u"CREATE EXTENSION IF NOT EXISTS pg_trgm"_s,
                   u"CREATE INDEX articoli_autore_fold_gin ON articoli USING gin (%1 gin_trgm_ops)"_s.arg(kFoldedAuthor)});
    for (const QString& column : {u"desart"_s, u"autore"_s})
        t.retiredIndex(u"articoli_%1_fold_trgm"_s.arg(column)).retiredIndex(u"articoli_%1_trgm"_s.arg(column));
    s.add(std::move(t));
    s.reference(u"articoli"_s, u"ivart"_s, u"aliquote"_s, u"codali"_s);
}

} // namespace

Table priceListTable(const QString& name)
{
    Table t(name);
    t.text(u"codart"_s, 15)
        .text(u"codlis"_s, 2)
        .text(u"desart"_s, 100)
        .currency(u"przart"_s)
        .text(u"ivart"_s, 2)
        .text(u"umart"_s, 2)
        .currency(u"cofart"_s)
        .int32(u"imbart"_s)
        .text(u"desfor"_s, 50)
        .int32(u"colli"_s)
        .text(u"ea1art"_s, 13)
        .text(u"tipges"_s, 1)
        .primaryKey({u"codart"_s, u"codlis"_s})
        .index(u"codlis"_s, {u"codlis"_s, u"codart"_s});
    return t;
}

// The EAN codes of the titles and of their variants (an article in one
// colour and size), one row per EAN.
static Table variantTable(const QString& name)
{
    Table t(name);
    t.text(u"eanare"_s, 13)
        .text(u"codare"_s, 15)
        .text(u"colare"_s, 20)
        .text(u"tagliare"_s, 20)
        .text(u"codlis"_s, 2)
        .text(u"desart"_s, 100)
        .text(u"desfor"_s, 50)
        .text(u"codafo"_s, 10)
        .int32(u"einv"_s)
        .int32(u"eres"_s)
        .int32(u"eacq"_s)
        .int32(u"egia"_s)
        .int32(u"even"_s)
        .int32(u"qtaord"_s)
        .int32(u"neti"_s)
        .text(u"flagean"_s, 1)
        .text(u"stato"_s, 1);
    return t;
}

void declareTitleTables(Schema& s)
{
    declareArticoli(s);
    // Adoptions of a title, numbered within the title in order of entry.
    s.add(Table(u"adozioni"_s)
              .text(u"codart"_s, 15)
              .int32(u"codins"_s)
              .text(u"desart"_s, 50)
              .text(u"docente"_s, 50)
              .text(u"facolta"_s, 50)
              .text(u"insegna"_s, 50)
              .text(u"corsodl"_s, 50)
              .text(u"annoacc"_s, 10)
              .int16(u"cfu"_s)
              .int16(u"sem"_s)
              .text(u"universita"_s, 50)
              .int32(u"codfac"_s)
              .int32(u"codcor"_s)
              // Beside the number a deleted last adoption gives back: the
              // editor deletes the adoption it shows, not the next one.
              .identity(u"id"_s)
              .primaryKey({u"codart"_s, u"codins"_s}));
    s.add(variantTable(u"codean"_s).primaryKey({u"eanare"_s}).index(u"codare"_s, {u"codare"_s}));
    // The work table of the variant-code renewal: each variant renewed, with
    // the code it had before (`eanvec`). Emptied by each renewal.
    s.add(variantTable(u"codeanvec"_s).text(u"eanvec"_s, 13).index(u"eanare"_s, {u"eanare"_s}));
    // Prices of the titles in the customer price lists.
    s.add(priceListTable(u"listi01"_s));
    for (const QString& table : {u"adozioni"_s, u"listi01"_s})
        s.reference(table, u"codart"_s, u"articoli"_s, u"codart"_s);
    for (const QString& table : {u"codean"_s, u"codeanvec"_s}) s.reference(table, u"codare"_s, u"articoli"_s, u"codart"_s);
    s.reference(u"listi01"_s, u"codlis"_s, u"listini"_s, u"codlis"_s);
    s.reference(u"listi01"_s, u"ivart"_s, u"aliquote"_s, u"codali"_s);
}

} // namespace Titles
