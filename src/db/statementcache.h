#pragma once
// The statements a connection has prepared, kept for the next Query of the
// same text: a sale line or a run of thousands then parses and plans each
// statement once. A statement waits here finished (its result set let go:
// on SQLite it holds no read snapshot, nothing is locked) and with its
// values cleared. Only Query and Database use it.

#include <QHashFunctions>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <unordered_map>
#include <vector>

// While one is alive, the driver's warning about a statement it cannot free
// (a statement of a lost session, freed on its closed connection) is not
// shown: nothing is wrong, the session is simply gone.
class QuietLetGo {
public:
    QuietLetGo();
    ~QuietLetGo();
    QuietLetGo(const QuietLetGo&) = delete;
    QuietLetGo& operator=(const QuietLetGo&) = delete;
};

class StatementCache {
public:
    // A statement and the names of its values (placeholders).
    using Prepared = std::pair<QSqlQuery, QStringList>;
    // A statement prepared before with this text, now free; none when there
    // is no such statement.
    std::optional<Prepared> take(const QString& sql, bool forwardOnly);
    // Keeps a statement done with. It must be prepared with `sql` and
    // `forwardOnly`; its result and values are let go here.
    void give(const QString& sql, bool forwardOnly, Prepared&& p);
    // The names of the values of `sql`, each once.
    static QStringList placeholders(const QString& sql);
    // Every statement let go: before the connection closes, and when the
    // schema changes (on PostgreSQL a statement prepared before a column was
    // added would refuse to run).
    void clear();
    int size() const { return count_; }

    // At most this many statements wait, the least recently used going first.
    static constexpr int kKept = 256;
    // A text run by several loops at once keeps this many.
    static constexpr int kPerText = 4;

    // DDL: a statement that changes the schema.
    static bool changesSchema(const QString& sql);

private:
    struct Idle {
        Prepared prepared;
        quint64 used = 0;
    };
    std::unordered_map<QString, std::vector<Idle>> idle_[2];   // by forward-only
    int count_ = 0;
    quint64 tick_ = 0;

    void evictOldest();
};
