#pragma once
// One connection to a company or control database. The address is either a
// SQLite file path or a PostgreSQL address:
//   /home/shop/quillmar/dati/alfa.db
//   postgresql://user:password@host:5432/name
//   postgresql://user@/name?host=/run/postgresql      (Unix-socket folder)
// The code and the schema are the same on both engines.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <stdexcept>

enum class Engine { Sqlite, Postgres };

class QSqlError;
class StatementCache;

// What a user is told when the session with the database server was lost:
// the action did not take place and nothing of it was written (the
// connection is opened again at the next action), or, lost at the commit,
// whether it was written cannot be known.
inline const QString kConnessioneInterrotta = QStringLiteral(
    "Connessione al database interrotta: l'operazione non è stata eseguita e nulla è stato salvato. "
    "Il collegamento viene ripreso alla prossima operazione, appena il database risponde.");
inline const QString kEsitoIgnoto = QStringLiteral(
    "Connessione al database interrotta durante il salvataggio: non è possibile sapere se è stato registrato. "
    "I dati sono stati riletti dal database: controllarli prima di proseguire.");
// The same, when what the window shows could not be read again either.
inline const QString kEsitoIgnotoNonRiletto = QStringLiteral(
    "Connessione al database interrotta durante il salvataggio: non è possibile sapere se è stato registrato. "
    "Non è stato possibile rileggere i dati: chiudere la finestra e riaprire il documento appena il database "
    "risponde, poi controllarlo prima di proseguire.");

// What a user is told of an archive that could not be opened, by why, and of
// any other failure: never the server's or the driver's own text, which
// goes to the daily log.
inline const QString kServerNonRaggiungibile = QStringLiteral(
    "Il server del database non risponde: controllare che sia acceso e raggiungibile da questa postazione, "
    "poi riprovare.");
inline const QString kAccessoRifiutato = QStringLiteral(
    "Il server del database ha rifiutato l'accesso: controllare l'utente e la password dell'archivio.");
inline const QString kArchivioMancante =
    QStringLiteral("L'archivio non esiste: controllarne il percorso o il nome.");
inline const QString kErroreArchivio = QStringLiteral(
    "Operazione non eseguita per un errore dell'archivio: i particolari sono nel registro giornaliero "
    "(il file log del giorno nella cartella kv).");

// A database failure: what was being done, the SQL text and the driver's message.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql = QString(),
            const QString& driverText = QString(), const QString& nativeCode = QString());
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    const QString& driverText() const { return driverText_; }
    const QString& nativeCode() const { return nativeCode_; }
    // What kind of failure it is, so a caller can answer it by its kind
    // rather than by the server's text.
    enum class Kind {
        Other,
        // A unique or primary key refused a duplicate row.
        DuplicateKey,
        // Two workstations' writes met and the server gave one of them up
        // (PostgreSQL broke a deadlock, or could not serialise the
        // transaction): nothing of it was written, the other went through.
        Conflict,
        // The session with the server is gone (the server stopped,
        // restarted, or ended the connection): the statement did not run.
        ConnectionLost,
        // Opening: no server answered at the address.
        Unreachable,
        // Opening: the server answered and refused the user or password.
        LoginRefused,
        // Opening: no such archive (a file, or a database on the server).
        Missing,
    };
    Kind kind() const;
    bool isDuplicateKey() const { return kind() == Kind::DuplicateKey; }
    bool isConflict() const { return kind() == Kind::Conflict; }
    bool isConnectionLost() const { return kind() == Kind::ConnectionLost; }
    // The session was lost while its transaction committed: whether the
    // commit reached the server is not known.
    bool outcomeUnknown() const { return atCommit_; }
    // The same failure, known to be a lost session (a failure without a
    // code the connection confirmed), or lost at the commit.
    DbError sessionLost() const;
    DbError lostAtCommit() const;
    // Everything, for an error box or a log line.
    QString fullText() const;
    // What a user is told, by the failure's kind, never the server's text:
    // for a lost session the plain sentence (kConnessioneInterrotta,
    // kEsitoIgnoto), for a conflict with another workstation's write
    // kModificatoAltrove, for an archive that did not open why
    // (kServerNonRaggiungibile, kAccessoRifiutato, kArchivioMancante),
    // otherwise kErroreArchivio (fullText is for the daily log).
    QString userText() const;
    // The same failure, of the kind an opening found.
    DbError ofKind(Kind kind) const;
    // A failure a Qt model over its own connection reported.
    static DbError of(const QSqlError& error);

private:
    QString message_, sql_, driverText_, nativeCode_;
    std::optional<Kind> given_;
    bool lost_ = false;
    bool atCommit_ = false;
};

class Database {
public:
    enum class Open { Existing, CreateIfMissing };

    // Opens the database at `address`; throws DbError when it cannot.
    static std::unique_ptr<Database> open(const QString& address, Open mode = Open::Existing);
    static bool isPostgresAddress(const QString& address);
    // The address as a label, a message or a log line shows it: a
    // PostgreSQL address without its password, a file path as it is.
    static QString shownAddress(const QString& address);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Engine engine() const { return engine_; }
    const QString& address() const { return address_; }
    // The connection, its last read's closing answered first (settle).
    QSqlDatabase& connection()
    {
        settle();
        return db_;
    }

    // Runs a statement that takes no values (DDL, pragmas); throws DbError.
    // A change of the schema drops the statements kept for reuse.
    void execute(const QString& sql);

    // Transaction nesting, kept by Transaction.
    int transactionDepth() const { return depth_; }

    // A PostgreSQL session found lost (the server stopped, restarted or
    // ended it) and not opened again yet. The next statement outside any
    // transaction opens it again first; inside the transaction that lost
    // it every statement fails at once, until the transaction has unwound.
    bool sessionLost() const { return lost_; }
    // How many times the session was opened again.
    int reopenings() const { return generation_; }

private:
    Database(Engine engine, QString address, QSqlDatabase db);
    friend class Transaction;
    friend class Query;

    // The driver's failure as a DbError, its kind confirmed: on PostgreSQL a
    // failure without a code is a lost session when the connection cannot
    // answer a SELECT 1. A lost session is remembered (sessionLost).
    DbError failure(const QString& message, const QString& sql, const QSqlError& error);
    // Before a statement: a lost session is opened again, outside any
    // transaction; inside one the statement is refused at once.
    void ready();
    // Whether a statement that failed for a lost session may run again on
    // the session opened anew: outside any transaction (a read, or the BEGIN
    // that opens an action's transaction), where nothing of the action is
    // pending on the session that was lost.
    bool mayRetry() const { return depth_ == 0 && engine_ == Engine::Postgres; }
    // Opens the session again on a connection of its own: the statements
    // kept for reuse go first, then the session's settings run again.
    // Throws DbError (a lost session) while the server cannot be reached.
    void reopen();
    // What every session of this database runs when it opens.
    void setUpSession();
    // PostgreSQL: sends `sql`, the end of a transaction that only read,
    // without waiting for the server's answer, which the next statement of
    // the connection takes first (settle): the read's rows are the caller's
    // while the server still closes it. Waited for where it cannot be sent so.
    void sendUnanswered(const QString& sql);
    // The answer of what sendUnanswered sent, taken: a session it found
    // gone is lost (sessionLost), as a statement would have found it.
    void settle();
    // Runs `sql` with no values; `retry`: once more on a session opened
    // again when the first run found the session lost. `read`: the first row
    // of the last of its statements that gives rows.
    void execute(const QString& sql, bool retry);
    void execute(const QString& sql, bool retry, QVariantList* read);

    Engine engine_;
    QString address_;
    QSqlDatabase db_;
    int depth_ = 0;
    bool lost_ = false;
    bool unsettled_ = false;
    int generation_ = 0;
    // The connections of the sessions lost, closed: a statement of theirs
    // still held somewhere lets go of it there, never on the new session.
    QStringList retired_;
    // The statements Query prepared on this connection, kept for reuse
    // (db/query.cpp); dropped before the connection closes.
    std::shared_ptr<StatementCache> statements_;
};
