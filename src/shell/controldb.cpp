/*
 * Describes the tables of the control and printer databases, and reads and writes single settings
 * by key. The two schema functions only build descriptions; tables appear when a caller hands the
 * result to upgradeSchema. The list of rights names feeds the operator table's columns, the row
 * written for a new operator and the rights read at login, so the three stay in step. The settings
 * functions work on an open control database and cope with one that lacks their table.
 */
#include "shell/controldb.h"

#include "db/database.h"
#include "db/query.h"

namespace Shell {

// The names are column names of `operatori`, and addOperator puts them into its SQL unquoted, so
// each must be a plain identifier. A name added here reaches an existing database only once
// upgradeSchema has run on it.
const QStringList& rightsFields()
{
    static const QStringList fields = {
        QStringLiteral("articoli"), QStringLiteral("vendite"),   QStringLiteral("scadenze"), QStringLiteral("clienti"),
        QStringLiteral("pnota"),    QStringLiteral("grafici"),   QStringLiteral("barcode"),  QStringLiteral("tutto"),
        QStringLiteral("fornitori"), QStringLiteral("incassi"),  QStringLiteral("utenti"),   QStringLiteral("inventari")};
    return fields;
}

Schema controlSchema()
{
    Schema s;
    Table operatori(QStringLiteral("operatori"));
    operatori.int16(QStringLiteral("codope"))
        .text(QStringLiteral("desope"), 30)
        .text(QStringLiteral("password"), 128)   // a salted hash
        .text(QStringLiteral("stato"), 1);
    // addOperator writes "S" in these columns for a granted right and "N" for a refused one.
    for (const QString& f : rightsFields()) operatori.text(f, 10);
    operatori.primaryKey({QStringLiteral("codope")}).index(QStringLiteral("desope"), {QStringLiteral("desope")});
    s.add(std::move(operatori));

    s.add(Table(QStringLiteral("società"))
              .int16(QStringLiteral("codute"))
              .text(QStringLiteral("desute"), 50)
              .text(QStringLiteral("database"), 255)
              .text(QStringLiteral("stampante1"), 100)
              .text(QStringLiteral("stampante2"), 100)
              .primaryKey({QStringLiteral("codute")}));
    // A PostgreSQL address keeps its password encrypted (session/secrets.h).
    s.secret(QStringLiteral("società"), QStringLiteral("database"));
    s.add(Table(QStringLiteral("anni")).int16(QStringLiteral("anno")).primaryKey({QStringLiteral("anno")}));
    // One row per pair of operator and company. The names are narrower than `desute` in `società`
    // (30 against 50), so scriviInizio passes them through fixedText first.
    s.add(Table(QStringLiteral("inizio"))
              .int16(QStringLiteral("codope"))
              .int16(QStringLiteral("codute"))
              .text(QStringLiteral("operatore"), 30)
              .text(QStringLiteral("desute"), 30)
              .int16(QStringLiteral("annox"))
              .int16(QStringLiteral("annoy"))
              .primaryKey({QStringLiteral("codope"), QStringLiteral("codute")}));
    s.add(Table(QStringLiteral("stampanti")).int16(QStringLiteral("codice")).text(QStringLiteral("descrizione"), 100));
    // The installation's own texts, one row each, the same for every company.
    s.add(Table(QStringLiteral("impostazioni"))
              .text(QStringLiteral("chiave"), 30)
              .text(QStringLiteral("valore"), 255)
              .primaryKey({QStringLiteral("chiave")}));
    return s;
}

Schema printerSchema()
{
    Schema s;
    // Same table names as in the control database, but here `società` carries only the code and
    // the printers.
    s.add(Table(QStringLiteral("stampanti")).int16(QStringLiteral("codice")).text(QStringLiteral("descrizione"), 100));
    s.add(Table(QStringLiteral("società"))
              .int16(QStringLiteral("codute"))
              .text(QStringLiteral("stampante1"), 100)
              .text(QStringLiteral("stampante2"), 100)
              .primaryKey({QStringLiteral("codute")}));
    return s;
}

QString impostazione(Database& client, const QString& chiave)
{
    // A control database made before the table existed has no such texts.
    if (!client.connection().tables().contains(QStringLiteral("impostazioni"))) return QString();
    Query q(client, QStringLiteral("SELECT valore FROM impostazioni WHERE chiave = :k"));
    q.bind(QStringLiteral("k"), chiave).exec();
    // A missing row and a stored empty text look the same to the caller.
    return q.next() ? q.text(QStringLiteral("valore")) : QString();
}

void salvaImpostazione(Database& client, const QString& chiave, const QString& valore)
{
    // Written by hand for a control database not yet upgraded; the columns and widths must agree
    // with controlSchema.
    if (!client.connection().tables().contains(QStringLiteral("impostazioni")))
        client.execute(QStringLiteral("CREATE TABLE impostazioni (chiave VARCHAR(30) NOT NULL PRIMARY KEY, valore VARCHAR(255))"));
    // Deleting first makes a new key and an existing one end alike, with one row for the key.
    Query d(client, QStringLiteral("DELETE FROM impostazioni WHERE chiave = :k"));
    d.bind(QStringLiteral("k"), chiave).exec();
    Query i(client, QStringLiteral("INSERT INTO impostazioni (chiave, valore) VALUES (:k, :v)"));
    i.bind(QStringLiteral("k"), chiave).bind(QStringLiteral("v"), valore).exec();
}

} // namespace Shell
