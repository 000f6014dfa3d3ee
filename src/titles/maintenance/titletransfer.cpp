/*
 * Copies `articoli` rows from another database into the company's, driven by lists of field names
 * that build the SELECT, the INSERT or UPDATE and the bindings alike, so the three cannot drift
 * apart. Both runs first have apriSorgente open and check the source, then read it once from start
 * to end and write title by title through statements prepared beforehand. The transfer adds the
 * titles whose code is missing and queues the emptying of the source in `ctx.afterCommit`. The
 * alignment updates a title or, failing that, inserts it, and writes nothing to its source.
 */
#include "titles/maintenance/titletransfer.h"

#include "common/reservedcopies.h"
#include "common/stock.h"
#include "common/titlecode.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QFileInfo>
#include <QSqlRecord>
#include <memory>

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {
namespace {

// Puts q1 to q12 between the two parts: {"a"} and {"b"} give a, q1, ..., q12, b.
QStringList withMonths(QStringList fields, const QStringList& after)
{
    for (int m = 1; m <= 12; ++m) fields.append(u"q"_s + QString::number(m));
    return fields + after;
}

// {"desart", "umart"} gives ":desart, :umart"; the names are those rowOf uses as keys, so its map
// binds straight onto them.
QString placeholders(const QStringList& fields)
{
    QStringList out;
    for (const QString& f : fields) out.append(u':' + f);
    return out.join(u", "_s);
}

// The query must stand on a row and must have selected each of the fields by name.
QVariantMap rowOf(const Query& source, const QStringList& fields)
{
    QVariantMap v;
    for (const QString& f : fields) v.insert(f, source.value(f));
    return v;
}

} // namespace

// Must hold `cosmp` and `qgia`, from which trasferisciArticoli works out `valgia`, and `qpreno`,
// which it binds again with its own count. It must not hold `codart` or `valgia`: the INSERT names
// those itself, and a column named twice is an SQL error.
const QStringList& campiTrasferimento()
{
    static const QStringList fields = withMonths(
        {u"desart"_s, u"umart"_s, u"prezzo"_s, u"sconto"_s, u"przpub"_s, u"ivart"_s, u"datreg"_s, u"datval"_s,
         u"sco1"_s, u"sco2"_s, u"sco3"_s, u"costo"_s, u"cosmp"_s, u"tipart"_s, u"autore"_s, u"editore"_s,
         u"settore"_s, u"distrib"_s, u"qtario"_s, u"aster"_s, u"codafo"_s, u"qinv"_s, u"qacq"_s, u"qven"_s,
         u"qgia"_s, u"qres"_s},
        {u"qtatre"_s, u"qpreno"_s, u"qp"_s, u"dultord"_s, u"qultord"_s, u"dultven"_s, u"qultven"_s, u"dultcar"_s,
         u"qultcar"_s, u"dultora"_s, u"dultres"_s, u"qultres"_s, u"addiziona"_s});
    return fields;
}

// Must hold `cosmp`, since the UPDATE takes `:cosmp` for `valgia` as well, and must share no field
// with contatoriAzzerati: the INSERT of a new title names both lists.
const QStringList& campiAllineamento()
{
    static const QStringList fields{
        u"desart"_s,  u"umart"_s,   u"prezzo"_s,  u"sconto"_s, u"przpub"_s, u"ivart"_s,   u"datreg"_s,
        u"sco1"_s,    u"sco2"_s,    u"sco3"_s,    u"costo"_s,  u"cosmp"_s,  u"tipart"_s,  u"autore"_s,
        u"editore"_s, u"docente"_s, u"facolta"_s, u"collana"_s, u"area"_s,  u"ncollana"_s, u"corsodl"_s,
        u"qtario"_s,  u"aster"_s,   u"sem"_s,     u"cfu"_s,    u"pagine"_s, u"annoacc"_s, u"formato"_s,
        u"qtares"_s,  u"fcol"_s,    u"fdvd"_s,    u"rivista"_s, u"distrib"_s};
    return fields;
}

// Used in the INSERT alone, so a title the shop already has keeps its counters through an
// alignment.
const QStringList& contatoriAzzerati()
{
    static const QStringList fields =
        withMonths({u"qinv"_s, u"qacq"_s, u"qven"_s, u"qgia"_s, u"qres"_s, u"qcont"_s}, {u"qtatre"_s});
    return fields;
}

// A setting made of blanks counts as not set, and the default path is then mapped by `ctx.paths`.
QString sorgenteTrasferimento(const RunContext& ctx)
{
    const QString set = ctx.settings.db_trasferimento.trimmed();
    return set.isEmpty() ? ctx.paths.map(u"C:\\kv\\db3.db") : set;
}

QString sorgenteEditoria(const RunContext& ctx)
{
    const QString set = ctx.settings.db_editoria.trimmed();
    return set.isEmpty() ? ctx.paths.map(u"c:\\editoria\\dati.db") : set;
}

// Everything that can be wrong with the source is found here, before the caller reads or writes a
// row, and each failure leaves as RunRefused with the address in its displayable form.
std::unique_ptr<Database> apriSorgente(const QString& address, const QStringList& fields)
{
    const QString shown = Database::shownAddress(address);
    // A PostgreSQL address names no file, so the test on disk is for the other addresses.
    if (!Database::isPostgresAddress(address) && !QFileInfo::exists(address))
        throw RunRefused(u"Database %1 non trovato: nessun dato modificato"_s.arg(shown));
    std::unique_ptr<Database> db;
    try {
        db = Database::open(address);
    } catch (const DbError& e) {
        throw RunRefused(u"Database %1 non aperto: %2"_s.arg(shown, e.message()));
    }
    // Qt gives an empty record for a table that does not exist, which tells a missing table from a
    // missing field.
    const QSqlRecord record = db->connection().record(u"articoli"_s);
    if (record.isEmpty()) throw RunRefused(u"Nel database %1 manca la tabella articoli"_s.arg(shown));
    // `codart` is added to the check because the field lists leave it out, while both runs select
    // it.
    for (const QString& f : QStringList{u"codart"_s} + fields)
        if (record.indexOf(f) < 0)
            throw RunRefused(u"Nel database %1 la tabella articoli non ha il campo %2: nessun dato modificato"_s.arg(
                shown, f));
    return db;
}

// Expects to run inside the caller's transaction, with the callbacks in `ctx.afterCommit` called
// after its commit. Titles already in the company database are left exactly as they are.
void trasferisciArticoli(RunContext& ctx, RunReport& report)
{
    const QStringList& fields = campiTrasferimento();
    // Shared ownership, because the callback queued below still needs this connection after the
    // function has returned.
    std::shared_ptr<Database> side = apriSorgente(sorgenteTrasferimento(ctx), fields);
    Query source(*side, u"SELECT codart, "_s + fields.join(u", "_s) + u" FROM articoli"_s);
    Query exists(ctx.db, u"SELECT 1 FROM articoli WHERE "_s + codeCondition(u"codart"_s));
    // The other database's reserved copies are its own reservations'; here a
    // title reserves what this database's reservations of its code hold.
    Query reserved(ctx.db, u"SELECT SUM(quantita) FROM prenotazioni WHERE bflag1 IN ("_s + kStatiPrenotati + u") AND "_s
                               + codeCondition(u"articoli"_s));
    // The stock comes with its average cost: its value is the copies at it.
    Query insert(ctx.db, u"INSERT INTO articoli (codart, "_s + fields.join(u", "_s) + u", valgia) VALUES (:codart, "_s
                             + placeholders(fields) + u", :valgia)"_s);
    source.exec();
    auto taken = std::make_shared<QVariantList>();
    while (source.next()) {
        ++report.read;
        ctx.count(report.read);
        const QVariant codart = source.value(u"codart"_s);
        // Noted before any test, so a row with a blank code or one already in the archive is also
        // on the list of those to delete.
        taken->append(codart);
        const TitleCode code = TitleCode::of(codart.toString());
        exists.bind(codeValues(code)).exec();
        // The lookup sees the rows this run has inserted, so a code met twice in the source is
        // added the first time and skipped the second.
        if (code.blank || exists.next()) continue;
        reserved.bind(codeValues(code)).exec();
        // SUM over no rows gives one row holding NULL, which toLongLong turns into 0.
        const qint64 prenotate = reserved.next() ? reserved.value(0).toLongLong() : 0;
        reserved.raw().finish();
        // The order matters: the whole source row is bound first, then `qpreno` replaces the value
        // that came with it. `valgia` is worked out from the source's figures, so 3 copies at an
        // average cost of 10.00 are worth 30.00.
        insert.bind(u"codart"_s, codart)
            .bind(rowOf(source, fields))
            .bind(u"qpreno"_s, prenotate)
            .bind(u"valgia"_s, QVariant::fromValue(valoreGiacenza(currencyFromVariant(source.value(u"cosmp"_s)),
                                                                  source.value(u"qgia"_s).toLongLong())))
            .exec();
        ++report.added;
    }
    // The side rows go once the titles are safe in the company database; a
    // failure in between leaves side rows that the next run removes.
    RunReport* r = &report;
    // The callback holds the connection and the list of codes itself, but the report by plain
    // pointer: the caller's report must still exist when the callback runs.
    ctx.afterCommit.append([side, taken, r] {
        Transaction t(*side);
        // Deletes by the codes read, not the whole table, so a title with a new code that reaches
        // the side database in the meantime is kept.
        Query del(*side, u"DELETE FROM articoli WHERE codart = :codart"_s);
        for (const QVariant& codart : *taken) {
            del.bind(u"codart"_s, codart).exec();
            r->deleted += del.rowsAffected();
        }
        t.commit();
    });
}

// Both figures come from the very function that does the transfer, so its rules for skipping a
// title need no second version here.
QString domandaTrasferimento(const RunContext& ctx)
{
    const std::optional<RunReport> r = trialRun(trasferisciArticoli, ctx);
    if (!r || r->read == 0) return QString();
    return u"Attenzione !!! %1 testi saranno copiati in archivio; dopo la copia verranno cancellati dal database di "
           "trasferimento tutti i suoi %2 testi, anche quelli non copiati perché già presenti in archivio. "
           "Vuoi proseguire ?"_s.arg(r->added).arg(r->read);
}

// Creates or refreshes one title from the publishing house's row, through
// statements prepared once for the run.
class aggart_lib {
public:
    // The house's average cost replaces the title's: the copies in stock are
    // worth it from now on.
    aggart_lib(Database& db, QDate today) : today_(today),
        update_(db, u"UPDATE articoli SET "_s + assignments() + u", valgia = "_s
                        + valoreGiacenzaSql(u"qgia"_s, u":cosmp"_s) + u" WHERE "_s + codeCondition(u"codart"_s)),
        insert_(db, u"INSERT INTO articoli (codart, datacre, "_s + contatoriAzzerati().join(u", "_s) + u", "_s
                        + campiAllineamento().join(u", "_s) + u") VALUES (:codart, :datacre, "_s
                        + QStringList(contatoriAzzerati().size(), u"0"_s).join(u", "_s) + u", "_s
                        + placeholders(campiAllineamento()) + u')')
    {
    }
    // True when the title was new to the shop.
    bool operator()(const QVariant& codart, QVariantMap values)
    {
        // `values` is this call's own copy, so cutting the text here leaves the caller's map
        // alone. A null is left null; a text of 40 characters keeps its first 35.
        QVariant& distrib = values[u"distrib"_s];
        if (!distrib.isNull()) distrib = distrib.toString().left(35);
        update_.bind(codeValues(TitleCode::of(codart.toString()))).bind(values).exec();
        // No lookup comes first: an UPDATE that touches no row is what marks the title as new.
        if (update_.rowsAffected() > 0) return false;
        // `datacre` is written here and not by the UPDATE, so later alignments keep the creation
        // date.
        insert_.bind(u"codart"_s, codart).bind(u"datacre"_s, today_).bind(values).exec();
        return true;
    }

private:
    // Gives "desart = :desart, umart = :umart, ..." and is static because the constructor calls it
    // while the members are still being built.
    static QString assignments()
    {
        QStringList out;
        for (const QString& f : campiAllineamento()) out.append(f + u" = :"_s + f);
        return out.join(u", "_s);
    }
    QDate today_;
    Query update_;
    Query insert_;
};

void allineaArchivi(RunContext& ctx, RunReport& report)
{
    const QStringList& fields = campiAllineamento();
    // Declared before `source`, so the query is destroyed before the connection it reads from.
    const std::unique_ptr<Database> house = apriSorgente(sorgenteEditoria(ctx), fields);
    Query source(*house, u"SELECT codart, "_s + fields.join(u", "_s) + u" FROM articoli"_s);
    aggart_lib align(ctx.db, ctx.today);
    source.exec();
    while (source.next()) {
        ++report.read;
        const QVariant codart = source.value(u"codart"_s);
        // Blank codes stop here and are reported by row number; past this point they would be
        // looked up and inserted as titles.
        if (TitleCode::of(codart.toString()).blank) {
            report.pass(report.read, codart.toString(), u"codice vuoto"_s);
            continue;
        }
        // A code repeated in the source counts once as added, then as changed, and the values of
        // the last row read remain.
        if (align(codart, rowOf(source, fields)))
            ++report.added;
        else
            ++report.changed;
    }
}

} // namespace Titles::Maintenance
