/*
 * Does the database work of a login: lists operators, companies and years, checks the typed
 * password, records the choice and brings the company's database up to date. proteggiPassword and
 * proteggiIndirizzo replace a clear text with its protected form, and write only while the row
 * still holds the value read earlier, so a change made meanwhile by another workstation survives.
 * The free functions compare releases, run the upgrade and turn its failure into a text for the
 * operator.
 */
#include "shell/login.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "shell/controldb.h"
#include "shell/passwords.h"
#include "session/secrets.h"

#include <QRegularExpression>

namespace Shell {

namespace {

// Reads by position: the query must select the number first and the text second.
QList<ListItem> items(Database& db, const QString& sql)
{
    QList<ListItem> out;
    Query q = run(db, sql);
    while (q.next()) out.append(ListItem{qint32(q.value(0).toInt()), q.value(1).toString()});
    return out;
}

} // namespace

QList<ListItem> LoginService::operatori()
{
    return items(client_, QStringLiteral("SELECT codope, desope FROM operatori ORDER BY desope"));
}

QList<ListItem> LoginService::societa()
{
    return items(client_, QStringLiteral("SELECT codute, desute FROM società ORDER BY desute"));
}

QList<ListItem> LoginService::anni()
{
    // The year is selected twice, to serve as both the number and the text of the item.
    return items(client_, QStringLiteral("SELECT anno, anno FROM anni ORDER BY anno"));
}

std::optional<OperatorRow> LoginService::operatore(qint16 codope)
{
    Query q = run(client_, QStringLiteral("SELECT * FROM operatori WHERE codope = :c"), {{QStringLiteral("c"), codope}});
    if (!q.next()) return std::nullopt;
    OperatorRow r;
    r.codope = qint16(q.integer(QStringLiteral("codope")));
    r.desope = q.text(QStringLiteral("desope"));
    r.password = q.text(QStringLiteral("password"));
    r.stato = q.text(QStringLiteral("stato"));
    // Rights are keyed by column name, with the text as stored.
    for (const QString& f : rightsFields()) r.diritti.insert(f, q.text(f));
    return r;
}

std::optional<CompanyRow> LoginService::societa(qint16 codute)
{
    Query q = run(client_, QStringLiteral("SELECT codute, desute, database FROM società WHERE codute = :c"),
                  {{QStringLiteral("c"), codute}});
    if (!q.next()) return std::nullopt;
    return CompanyRow{qint16(q.integer(QStringLiteral("codute"))), q.text(QStringLiteral("desute")),
                      q.text(QStringLiteral("database"))};
}

LoginService::Password LoginService::verifica(const OperatorRow& op, QStringView typed)
{
    // Tested first, so that an operator without a stored password is told apart from a wrong
    // entry.
    if (passwordKey(op.password).isEmpty()) return Password::NoneStored;
    // YesButClear also counts as Ok: an operator whose password is still stored in clear gets in,
    // and proteggiPassword can then hash it.
    return verifyPassword(typed, op.password) == PasswordMatch::No ? Password::Wrong : Password::Ok;
}

void LoginService::proteggiPassword(const OperatorRow& op, QStringView typed)
{
    // Goes on only when the stored password is in clear and the typed one matches it; a hash, an
    // empty password or a wrong entry leaves the row alone.
    if (isPasswordHash(op.password) || passwordKey(op.password).isEmpty()
        || verifyPassword(typed, op.password) != PasswordMatch::YesButClear)
        return;
    // The old value in the WHERE makes this a no-op if the password was changed after `op` was
    // read.
    run(client_, QStringLiteral("UPDATE operatori SET password = :p WHERE codope = :c AND password = :vecchia"),
        {{QStringLiteral("p"), hashPassword(typed)}, {QStringLiteral("c"), op.codope}, {QStringLiteral("vecchia"), op.password}});
}

void LoginService::scriviInizio(qint16 codope, qint16 codute, const QString& operatore, const QString& desute,
                                qint16 anno)
{
    const QVariantMap v = {{QStringLiteral("o"), codope},
                           {QStringLiteral("u"), codute},
                           {QStringLiteral("nome"), fixedText(operatore, 30)},
                           {QStringLiteral("des"), fixedText(desute, 30)},
                           {QStringLiteral("anno"), anno}};
    Transaction tx(client_);
    Query upd = run(client_,
                    QStringLiteral("UPDATE inizio SET operatore = :nome, desute = :des, annox = :anno, annoy = :anno "
                                   "WHERE codope = :o AND codute = :u"),
                    v);
    // No row updated means this operator has not used this company before, so the row is inserted.
    // Both steps share the transaction, and `annox` and `annoy` receive the same year.
    if (upd.rowsAffected() == 0)
        run(client_,
            QStringLiteral("INSERT INTO inizio (codope, codute, operatore, desute, annox, annoy) "
                           "VALUES (:o, :u, :nome, :des, :anno, :anno)"),
            v);
    tx.commit();
}

void LoginService::proteggiIndirizzo(qint16 codute, const QString& stored, const Paths& paths, SecretStore dati)
{
    if (!hasClearPassword(stored)) return;
    const Schema control = controlSchema();
    const SecretBox box = SecretBox::forStoring(paths, {{&client_, &control}, dati});
    // Without a key nothing can be encrypted, and the address stays as it is.
    if (!box.hasKey()) return;
    // The clear password must not stay behind in the file's free space or journal.
    const bool sqlite = client_.engine() == Engine::Sqlite;
    if (sqlite) client_.execute(QStringLiteral("PRAGMA secure_delete=ON"));
    run(client_, QStringLiteral("UPDATE società SET database = :nuovo WHERE codute = :c AND database = :vecchio"),
        {{QStringLiteral("nuovo"), protectedAddress(box, stored)},
         {QStringLiteral("c"), codute},
         {QStringLiteral("vecchio"), stored}});
    // Moves the write-ahead log into the database file and cuts the log to zero length, so no old
    // page remains there.
    if (sqlite) client_.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

bool LoginService::attivo(qint16 codope)
{
    // An unknown operator gives an empty text and so counts as not active.
    return scalar(client_, QStringLiteral("SELECT stato FROM operatori WHERE codope = :c"), {{QStringLiteral("c"), codope}})
               .toString() == u"A";
}

void LoginService::setAttivo(qint16 codope, bool attivo)
{
    run(client_, QStringLiteral("UPDATE operatori SET stato = :s WHERE codope = :c"),
        {{QStringLiteral("s"), attivo ? QStringLiteral("A") : QString()}, {QStringLiteral("c"), codope}});
}

std::optional<qint16> annoContabile(const QString& text)
{
    // Four digits without a leading zero: " 2024 " gives 2024, while "24" and "0999" are refused.
    // The largest value, 9999, fits a qint16, so the conversion cannot overflow.
    static const QRegularExpression fourDigits(QStringLiteral("^[1-9][0-9]{3}$"));
    const QString t = text.trimmed();
    if (!fourDigits.match(t).hasMatch()) return std::nullopt;
    return qint16(t.toInt());
}

QString rilascioPiuRecente(int archivio, int programma)
{
    return QStringLiteral("ATTENZIONE !!! L'archivio della società è stato aggiornato da una versione più recente "
                          "del programma (rilascio %1; questo programma: rilascio %2).\n"
                          "Aggiornare il programma su questa postazione prima di accedere.")
        .arg(archivio)
        .arg(programma);
}

QString rilascioPiuRecente(Database& dati, const Schema& schema)
{
    const int archivio = recordedRelease(dati);
    // An empty text means there is no obstacle. An archive at release 12 with a program at 10
    // gives the warning; equal or older archives do not.
    return archivio > schema.release() ? rilascioPiuRecente(archivio, schema.release()) : QString();
}

QString aggiornamentoNonRiuscito(const DbError& e, const QString& shown)
{
    // Both errors can arise when another connection makes the same change at the same moment, so
    // they get the fixed text instead of the error's details.
    if (e.isDuplicateKey() || e.isConflict()) return kAggiornamentoAltrove;
    return QStringLiteral("ATTENZIONE !!! Aggiornamento dell'archivio della società non riuscito: "
                          "l'accesso non è possibile.\n%1")
        .arg(shown);
}

UpgradeReport inserisco_nuovi_campi(Database& dati, const Schema& schema, const UpgradeProgress& progress)
{
    // One transaction spans the schema change and the set-up steps, so a failure in either undoes
    // both. The steps come second because they may need the new tables and columns. They run at
    // every call, even when the schema was already current, so each must cope with data it has
    // filled before.
    Transaction tx(dati);
    UpgradeReport report = upgradeSchema(dati, schema, progress);
    for (const auto& fill : schema.setUps()) fill(dati);
    tx.commit();
    return report;
}

} // namespace Shell
