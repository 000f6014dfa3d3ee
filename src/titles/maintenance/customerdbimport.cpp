/*
 * Copies customers from an outside SQLite file into `clienti` of the data database.
 * trasferisciClienti() has fileClientiEsterni() name the file, opens it through OutsideDatabase
 * and checks table and columns before the first insert, since a refusal promises that no data was
 * changed. Then each outside row is either passed over with a reason or written through one reused
 * insert. The enum Colonna, colonneClientiEsterni() and the select share one order, so a column's
 * number also finds its name. The caller must have a transaction open.
 */
#include "titles/maintenance/customerdbimport.h"

#include "core/outsidefields.h"
#include "db/query.h"
#include "db/schema.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <optional>

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {
namespace {

// The outside columns in the order the select reads them.
enum Colonna { Identificativo, RagioneSociale, PartitaIva, Indirizzo, Cap, Citta, Provincia, Telefono1, Telefono2, Fax };

// An identifier of the outside table, quoted: the names are this file's
// own, never typed text.
QString nomeQuotato(const QString& name)
{
    return u'"' + name + u'"';
}

// The outside database, read-only, on a connection of its own that is
// closed and removed when the run is over.
class OutsideDatabase {
public:
    // A failed open is kept in error_ instead of thrown, so the destructor still runs and takes
    // the connection name out again. The fresh UUID keeps the name from meeting another
    // connection's, which addDatabase() would replace.
    explicit OutsideDatabase(const QString& file)
        : name_(u"clienti-esterni-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name_);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!db.open()) error_ = db.lastError().text();
    }
    // removeDatabase() wants no handle or query left on the connection, so the inner block drops
    // `db` first. Handles taken from connection() must end earlier too: the caller declares them
    // after the OutsideDatabase, and they are destroyed before it.
    ~OutsideDatabase()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    OutsideDatabase(const OutsideDatabase&) = delete;
    OutsideDatabase& operator=(const OutsideDatabase&) = delete;

    const QString& error() const { return error_; }
    // The `false` asks for the connection as it stands, without trying to open it again.
    QSqlDatabase connection() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    QString error_;
};

// An empty text that is written as such, not as NULL.
QString vuotoNonNullo(const QString& value)
{
    // A null QString would be bound as NULL; the literal is empty but not null.
    return value.isNull() ? QStringLiteral("") : value;
}

// An outside value as text: NULL gives an empty text.
QString testo(const QSqlQuery& q, int column)
{
    const QVariant v = q.value(column);
    return vuotoNonNullo(v.isNull() ? QString() : v.toString());
}

} // namespace

const QStringList& colonneClientiEsterni()
{
    // Same order as Colonna: Cap is 4, and entry 4 is "cap". A column moved here must move there
    // too, or values land under the wrong field.
    static const QStringList columns{u"identificativo"_s, u"ragione sociale"_s, u"partita iva"_s, u"indirizzo"_s,
                                     u"cap"_s,            u"città"_s,           u"provincia"_s,   u"telefono 1"_s,
                                     u"telefono 2"_s,     u"fax"_s};
    return columns;
}

QString fileClientiEsterni(const RunContext& ctx)
{
    const QString set = ctx.settings.db_clienti.trimmed();
    const QString name = set.isEmpty() ? kClientiEsterniDefault : set;
    const QString file = ctx.paths.map(name);
    // The check is on the mapped path, the one that will be opened, while the message shows the
    // name as it was set.
    if (!ctx.paths.holds(file))
        throw RunRefused(u"Il database clienti %1 non è nella cartella dell'installazione: nessun dato modificato"_s.arg(
            QDir::toNativeSeparators(name)));
    return file;
}

void trasferisciClienti(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    const QString file = fileClientiEsterni(ctx);
    const QString shown = QDir::toNativeSeparators(file);
    if (!QFileInfo(file).isFile())
        throw RunRefused(u"Database clienti %1 non trovato: nessun dato modificato"_s.arg(shown));

    // Everything about the outside database is checked before any write.
    OutsideDatabase outside(file);
    if (!outside.error().isEmpty())
        throw RunRefused(u"Database clienti %1 non aperto: il file non è un database leggibile, nessun dato modificato"_s.arg(shown));
    QSqlDatabase source = outside.connection();
    {
        // A file that is no database opens all the same and fails at the first read.
        QSqlQuery probe(source);
        if (!probe.exec(u"SELECT COUNT(*) FROM sqlite_master"_s))
            throw RunRefused(u"Database clienti %1 non aperto: il file non è un database leggibile, nessun dato modificato"_s.arg(shown));
    }
    const QSqlRecord record = source.record(u"clienti"_s);
    if (record.isEmpty())
        throw RunRefused(u"Nel database clienti %1 manca la tabella clienti: nessun dato modificato"_s.arg(shown));
    // SQLite can take a double-quoted name that matches no column as a text literal, so the select
    // would succeed and give every customer the column's own name as its value. Looking the
    // columns up first prevents that.
    for (const QString& column : colonneClientiEsterni())
        if (record.indexOf(column) < 0)
            throw RunRefused(
                u"Nel database clienti %1 la tabella clienti non ha la colonna \"%2\": nessun dato modificato"_s.arg(
                    shown, column));

    QStringList columns;
    for (const QString& column : colonneClientiEsterni()) columns.append(nomeQuotato(column));
    QSqlQuery rows(source);
    rows.setForwardOnly(true);
    qint64 total = 0;
    {
        // Qt's SQLite driver does not tell the size of a result, so the total for the bar comes
        // from a count of its own.
        QSqlQuery count(source);
        if (!count.exec(u"SELECT COUNT(*) FROM clienti"_s) || !count.next())
            throw RunRefused(u"Tabella clienti del database %1 non leggibile: nessun dato modificato"_s.arg(shown));
        total = count.value(0).toLongLong();
    }
    if (!rows.exec(u"SELECT "_s + columns.join(u", "_s) + u" FROM clienti"_s))
        throw RunRefused(u"Tabella clienti del database %1 non leggibile: nessun dato modificato"_s.arg(shown));

    ctx.progress.start(20000, total);
    Query taken(ctx.db, u"SELECT 1 FROM clienti WHERE codcliente = :codice"_s);
    Query insert(ctx.db,
                 u"INSERT INTO clienti (codcliente, dsccliente, codfis, piva, indirizzo, cap, citta, provincia, "
                 "nazione, telefono1, telefono2, fax, banca, abi, cab, cc, codpagamento, codpagamento2, note, sconto, "
                 "dtatti, stato, codlis, agente, codfat, desfat, disk, unica, bolli, impbol, cogru, cocon, cosot, "
                 "fido, bofa) VALUES (:codice, :nome, '.', :piva, :indirizzo, :cap, :citta, :provincia, '.', "
                 ":telefono1, :telefono2, :fax, '.', '.', '.', '.', 1, 0, '.', 0, :oggi, 'A', '01', 1, 0, '.', "
                 "'N', 'N', '0', 0, 1, 1, 1, 0, 'F')"_s);
    while (rows.next()) {
        ++report.read;
        ctx.count(report.read);
        ctx.progress.advance();
        const QString id = testo(rows, Identificativo).trimmed();
        const QString nome = testo(rows, RagioneSociale);
        const QString named = id.isEmpty() ? nome.left(20) : id;
        if (id.isEmpty()) {
            report.pass(report.read, named, u"identificativo vuoto"_s);
            continue;
        }
        // A customer code is a whole number from 1 within 32 bits, read as a code box reads one.
        const FieldNumber read = readField(id, outsideField(u"database clienti", u"identificativo"));
        // whole() is looked at only when the text was not refused. Zero gets a reason of its own,
        // apart from text that is no valid code.
        if (!read.refused() && read.whole() == 0) {
            report.pass(report.read, named, u"identificativo 0"_s);
            continue;
        }
        if (read.refused()) {
            report.pass(report.read, named, u"identificativo non valido"_s);
            continue;
        }
        const qint64 codice = read.whole();
        // Asked on the database the inserts go to, so it also sees customers added earlier in this
        // run: if the outside table holds 12 twice and `clienti` does not have it yet, the first
        // row is added and the second passed over.
        taken.bind(u"codice"_s, codice).exec();
        if (taken.next()) {
            report.pass(report.read, named, u"codice cliente già presente"_s);
            continue;
        }
        // Each column by its field's rule (outsidefields.h): texts cleaned,
        // a code with a control character or a name or address longer than
        // its column passes the customer over.
        QHash<int, QString> letti;
        QString rifiuto;
        // Stops at the first refused column, so a row is reported once with one reason. The
        // identifier, column 0, was dealt with above.
        for (int c = RagioneSociale; c <= Fax && rifiuto.isEmpty(); ++c) {
            const OutsideField& f = outsideField(u"database clienti", colonneClientiEsterni().at(c));
            const QString dato = testo(rows, c);
            const FieldText t = readText(dato, f);
            if (t.refused()) {
                rifiuto = t.why.startsWith(u"più lung"_s)
                              ? u"%1 più lung%2 di %3 caratteri"_s.arg(f.field, c == RagioneSociale ? u"a"_s : u"o"_s)
                                    .arg(f.text.length)
                              : refusedText(f.field, dato, t);
            }
            letti.insert(c, vuotoNonNullo(t.text));
        }
        if (!rifiuto.isEmpty()) {
            report.pass(report.read, named, rifiuto);
            continue;
        }
        insert.bind(u"codice"_s, codice)
            .bind(u"nome"_s, letti.value(RagioneSociale))
            .bind(u"piva"_s, letti.value(PartitaIva))
            .bind(u"indirizzo"_s, letti.value(Indirizzo))
            .bind(u"cap"_s, letti.value(Cap))
            .bind(u"citta"_s, letti.value(Citta))
            .bind(u"provincia"_s, letti.value(Provincia))
            .bind(u"telefono1"_s, letti.value(Telefono1))
            .bind(u"telefono2"_s, letti.value(Telefono2))
            .bind(u"fax"_s, letti.value(Fax))
            .bind(u"oggi"_s, ctx.today)
            .exec();
        ++report.added;
    }
    // next() returns false at the end and on a read error alike; only lastError() tells them
    // apart. Rows may have been inserted by now, so this is a DbError and not a refusal that
    // promises no change.
    if (rows.lastError().isValid())
        throw DbError(u"Lettura del database clienti %1 interrotta."_s.arg(shown), rows.lastQuery(),
                      rows.lastError().text(), rows.lastError().nativeErrorCode());
}

} // namespace Titles::Maintenance
