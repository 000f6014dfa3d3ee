#include "accounting/schema.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/seed.h"

#include <QDate>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Accounting {

namespace {

void fillCalendar(Database& db);

// The years the agendas can show (the year travels as two digits).
const int calendarFirstYear = 1950;
const int calendarLastYear = 2049;

void declarePnota(Schema& s)
{
    // The manual and cash rows (`tipoiva` " ") are unique by company, date,
    // number and row: two workstations saving a registration of the same day
    // cannot both take one number. The VAT register's rows stay outside the
    // key: the posting run may give every document of a run the same protocol
    // number, so they may repeat company, date, number and row. A deleted
    // registration gives its number back, and a deleted last row its row
    // number: the entry window knows its rows by their identity, which is
    // never given again.
    s.add(Table(u"pnota"_s)
              .identity(u"id"_s)
              .int16(u"codutente"_s)
              .text(u"tipoiva"_s, 1)
              .date(u"datare"_s)
              .int32(u"codpnota"_s)
              .text(u"registro"_s, 2)
              .int16(u"nriga"_s)
              .int16(u"annok"_s)
              .text(u"numdocumento"_s, 20)
              .date(u"datadocumento"_s)
              .text(u"numpa"_s, 20)
              .int16(u"annopa"_s)
              .date(u"datascadenza"_s)
              .int16(u"causale"_s)
              .int16(u"gruppo"_s)
              .int16(u"conto"_s)
              .int32(u"sottoco"_s)
              .text(u"descrizione"_s, 45)
              .currency(u"importod"_s)
              .currency(u"importoa"_s)
              .text(u"da"_s, 1)
              .text(u"tipmov"_s, 1)
              .text(u"note"_s, 100)
              .int16(u"codcategoria"_s)
              .int32(u"codscadenza"_s)
              // The identity of the instalment settled (`scadenze.id`): a
              // deleted instalment's code is given to the next one.
              .int64(u"idscadenza"_s)
              .int16(u"iva"_s)
              .text(u"tipodoc"_s, 13)
              .int16(u"nrata"_s)
              .int32(u"codpagamento"_s)
              .int16(u"grucp"_s)
              .int16(u"concp"_s)
              .int32(u"sotcp"_s)
              .text(u"fiva"_s, 1)
              .index(u"registrazione"_s, {u"codutente"_s, u"datare"_s, u"codpnota"_s, u"nriga"_s})
              .unique(u"manuale"_s, {u"codutente"_s, u"datare"_s, u"codpnota"_s, u"nriga"_s}, u"tipoiva = ' '"_s)
              .index(u"numerazione"_s, {u"codutente"_s, u"datare"_s, u"registro"_s, u"codpnota"_s})
              .index(u"conto"_s, {u"codutente"_s, u"gruppo"_s, u"conto"_s, u"sottoco"_s})
              .index(u"codscadenza"_s, {u"codscadenza"_s}));
    s.reference(u"pnota"_s, u"causale"_s, u"pcausa"_s, u"codcau"_s);
    s.reference(u"pnota"_s, u"codpagamento"_s, u"tabsca"_s, u"tcod"_s);
}

Table& copyColumn(Table& t, const Column& c)
{
    switch (c.type) {
    case ColumnType::Text: return t.text(c.name, c.size);
    case ColumnType::Memo: return t.memo(c.name);
    case ColumnType::Int16: return t.int16(c.name);
    case ColumnType::Int32: return t.int32(c.name);
    case ColumnType::Int64: return t.int64(c.name);
    case ColumnType::Currency: return t.currency(c.name);
    case ColumnType::Double: return t.real(c.name);
    case ColumnType::Date: return t.date(c.name);
    case ColumnType::DateTime: return t.dateTime(c.name);
    case ColumnType::Blob: return t.blob(c.name);
    case ColumnType::RowId: break;
    }
    throw std::logic_error(("column not copied: " + c.name).toStdString());
}

// Two tables of journal rows outside the journal, for the protocol
// renumbering: `pnotab` holds rows placed there from outside (no window
// writes it) with the journal's columns and the further date `dtscpa`;
// `pnotac` receives the renumbered copies. The copy only appends, the same
// row more than once included, so neither has a key.
void declareJournalCopies(Schema& s)
{
    const Table journal = *s.table(u"pnota"_s);   // a copy: adding tables moves them
    const Column dtscpa{u"dtscpa"_s, ColumnType::Date, 0};
    auto like = [&](const QString& name) -> const Column& {
        if (name == dtscpa.name) return dtscpa;
        const Column* c = journal.column(name);
        if (!c) throw std::logic_error(("no journal column " + name).toStdString());
        return *c;
    };
    Table source(u"pnotab"_s);
    // The journal's identity stays with the journal: a copy is no journal row.
    for (const Column& c : journal.columns())
        if (c.name != journal.identity()) copyColumn(source, c);
    copyColumn(source, dtscpa).index(u"registro"_s, {u"registro"_s, u"datadocumento"_s, u"codpnota"_s});
    s.add(std::move(source));
    Table copy(u"pnotac"_s);
    for (const QString& name :
         {u"annok"_s, u"codutente"_s, u"codpnota"_s, u"nriga"_s, u"registro"_s, u"descrizione"_s, u"annopa"_s,
          u"numpa"_s, u"tipmov"_s, u"datare"_s, u"gruppo"_s, u"conto"_s, u"sottoco"_s, u"codpagamento"_s,
          u"nrata"_s, u"datadocumento"_s, u"numdocumento"_s, u"tipoiva"_s, u"fiva"_s, u"iva"_s, u"causale"_s,
          u"tipodoc"_s, u"importod"_s, u"importoa"_s, u"da"_s, u"dtscpa"_s, u"codscadenza"_s,
          u"datascadenza"_s, u"note"_s})
        copyColumn(copy, like(name));
    s.add(std::move(copy));
}

} // namespace

void declareLedgerTables(Schema& s)
{
    // Posting causes, common to every company of the database; read only.
    s.add(Table(u"pcausa"_s)
              .int16(u"codcau"_s)
              .text(u"dsccausale"_s, 60)
              .primaryKey({u"codcau"_s})
              .index(u"dsccausale"_s, {u"dsccausale"_s}));
    // Chart of accounts: groups, accounts and sub-accounts of each company.
    s.add(Table(u"pconti"_s)
              .int16(u"codutente"_s)
              .int16(u"gruppo"_s)
              .int16(u"conto"_s)
              .int32(u"sottoco"_s)
              .text(u"descrizione"_s, 45)
              .text(u"desgru"_s, 45)
              .text(u"descon"_s, 45)
              .text(u"tipo"_s, 1)
              .text(u"clifo"_s, 1)
              .text(u"stato"_s, 1)
              .primaryKey({u"codutente"_s, u"gruppo"_s, u"conto"_s, u"sottoco"_s})
              .index(u"descrizione"_s, {u"codutente"_s, u"descrizione"_s})
              // The lists' and the lookup's searches from the typed text onward.
              .caselessIndex(u"descrizione_fold"_s, {u"descrizione"_s, u"gruppo"_s, u"conto"_s, u"sottoco"_s})
              .caselessIndex(u"desgru_fold"_s, {u"desgru"_s, u"gruppo"_s, u"conto"_s, u"sottoco"_s})
              .caselessIndex(u"descon_fold"_s, {u"descon"_s, u"gruppo"_s, u"conto"_s, u"sottoco"_s})
              .index(u"livello"_s, {u"codutente"_s, u"stato"_s, u"sottoco"_s}));
    declarePnota(s);
    declareJournalCopies(s);
    // The day's cash closing of each company.
    s.add(Table(u"cassab"_s)
              .int16(u"codutente"_s)
              .date(u"data"_s)
              .currency(u"fondoi"_s)
              .text(u"registra"_s, 1)
              .currency(u"fotocopie"_s)
              .currency(u"editoria"_s)
              .currency(u"fatture"_s)
              .currency(u"stampe"_s)
              .currency(u"gtg"_s)
              .currency(u"incassi"_s)
              .currency(u"bancomat"_s)
              .currency(u"pagamenti"_s)
              .currency(u"versamento"_s)
              .currency(u"saldocassa"_s)
              .currency(u"differenza"_s)
              .currency(u"fondof"_s)
              .text(u"note"_s, 100)
              .primaryKey({u"codutente"_s, u"data"_s}));
    // One row per calendar day, read by the month agendas.
    s.add(Table(u"calendario"_s)
              .int16(u"anno"_s)
              .int16(u"mese"_s)
              .date(u"gdata"_s)
              .int16(u"giorno"_s)
              .int16(u"ggsett"_s)
              .primaryKey({u"gdata"_s})
              .index(u"mese"_s, {u"anno"_s, u"mese"_s, u"gdata"_s}));
    s.filler(fillCalendar);
}

namespace {

// Every day of the years the agendas may show, weekday 1 Monday .. 7 Sunday,
// made by the database in one statement; only the days missing are added,
// so a database made with fewer years gains the rest at its upgrade.
void fillCalendar(Database& db)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const QVariantMap range{{u"first"_s, QDate(calendarFirstYear, 1, 1)}, {u"last"_s, QDate(calendarLastYear, 12, 31)}};
    const qint64 days = QDate(calendarFirstYear, 1, 1).daysTo(QDate(calendarLastYear, 12, 31)) + 1;
    if (scalar(db, u"SELECT COUNT(*) FROM calendario WHERE gdata >= :first AND gdata <= :last"_s, range).toLongLong()
        == days)
        return;
    const QString sql = db.engine() == Engine::Sqlite
        ? u"WITH RECURSIVE g(d) AS (SELECT date(:first) UNION ALL SELECT date(d, '+1 day') FROM g WHERE d < date(:last)) "
          "INSERT INTO calendario (anno, mese, gdata, giorno, ggsett) "
          "SELECT CAST(strftime('%Y', d) AS INTEGER), CAST(strftime('%m', d) AS INTEGER), d, "
          "CAST(strftime('%d', d) AS INTEGER), (CAST(strftime('%w', d) AS INTEGER) + 6) % 7 + 1 FROM g "
          "WHERE true ON CONFLICT (gdata) DO NOTHING"_s
        // The days already there left by the key: a NOT EXISTS over the table
        // being filled, made in the same transaction, is planned as a scan of
        // it for every day (some 15 s for the whole calendar).
        : u"INSERT INTO calendario (anno, mese, gdata, giorno, ggsett) "
          "SELECT EXTRACT(YEAR FROM d), EXTRACT(MONTH FROM d), d, EXTRACT(DAY FROM d), EXTRACT(ISODOW FROM d) "
          "FROM generate_series(CAST(:first AS DATE), CAST(:last AS DATE), INTERVAL '1 day') AS g(d) "
          "ON CONFLICT (gdata) DO NOTHING"_s;
    run(db, sql, range);
}

} // namespace

void seedLedgerTables(Database& db)
{
    fillCalendar(db);
    seedWhenEmpty(db, QList<SeedRows>{
        {u"pcausa"_s,
         {u"codcau"_s, u"dsccausale"_s},
         {{1, u"Fattura di vendita"_s},
          {2, u"Nota di credito"_s},
          {5, u"Pagamento"_s},
          {10, u"Versamento"_s},
          {11, u"Fondo cassa iniziale"_s},
          {12, u"Incasso"_s},
          {51, u"DDT di vendita"_s}}},
    });
}

} // namespace Accounting
