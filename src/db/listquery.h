#pragma once
// The query behind a list: a read-only model that reads its rows a page at a
// time, and how a search box narrows it (the condition and the order for the
// text typed). Only column names of the code go into the SQL; what the user
// typed is always a bound value. No widgets here: the list windows show it.

#include "db/database.h"

#include <QAbstractTableModel>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class Database;

// Settings of PostgreSQL's planner a query is run with (name, value: "enable_seqscan", "off"), so that it takes
// the way its caller chose for it.
using PlannerSettings = QList<std::pair<QString, QString>>;

// Runs `read` (a query and the reading of its rows) with `planner` set: on
// PostgreSQL in a read-only transaction of its own (a savepoint inside the
// caller's), the settings made in it and gone with it; on SQLite, or with
// no settings, as it is. Plans are made per run, so a statement kept for
// reuse is planned under them too. Throws DbError.
void readPlanned(Database& db, const PlannerSettings& planner, const std::function<void()>& read);

// What a read checks first, in the same statement as its BEGIN (PostgreSQL;
// SQLite asks it apart): `sql`, a SELECT of no values, whose first row
// `holds` is told (none: no row, or it could not be read). False: what the
// read's way was chosen from no longer holds.
struct ReadCheck {
    QString sql;
    std::function<bool(const QVariantList& row)> holds;
    bool isEmpty() const { return sql.isEmpty() || !holds; }
};
// readPlanned, `check` made first (an empty one holds): false when it did
// not hold, and nothing was read.
bool readPlanned(Database& db, const PlannerSettings& planner, const ReadCheck& check, const std::function<void()>& read);

// The rows of a list, read from its query a page at a time: the first page
// when the query is set, the next ones as the grid scrolls down to them (or
// as a caller asks for rows further on). A keystroke in a search box over a
// large table thus reads one page on every engine, where a plain query model
// on PostgreSQL would read the whole result each time.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Lists `sql` (a whole SELECT; its ORDER BY must give every row one place,
    // so that the pages follow one another) with the values bound, `page` rows
    // at a time (0: every row at once), each page read with `planner` set
    // (readPlanned). Throws DbError; the list is then empty.
    void setQuery(Database& db, const QString& sql, const QVariantMap& values, int page,
                  const PlannerSettings& planner = {});
    // The same for a list whose pages each take a way of their own (a
    // search that walks an order for its first pages and looks every row up
    // in an index further on): `pages` gives the query of the page from row
    // `offset` on, its ORDER BY the same for every page.
    // A page whose check does not hold (readPlanned) is asked of `pages`
    // once more, its way chosen again.
    struct PageQuery {
        QString sql;
        QVariantMap values;
        PlannerSettings planner;
        ReadCheck check;
    };
    void setQuery(Database& db, std::function<PageQuery(qsizetype offset)> pages, int page);
    // The columns of the list, by name.
    const QSqlRecord& record() const { return record_; }
    // How a column shows its stored values (money, dates); the stored value
    // stays what the list reads back (EditRole, cellOf). Kept across queries.
    void setShownAs(const QString& field, std::function<QVariant(const QVariant& stored)> shown);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

    // Why the last page could not be read (failed), for the window to tell.
    const std::optional<DbError>& failure() const { return failure_; }

signals:
    // A further page could not be read (failure()); the list stops where it
    // is. `message` is what a user is told of it (DbError::userText).
    void failed(const QString& message);

private:
    // The page from row `offset` on (every row when there are no pages);
    // marks the list complete when no row follows. Throws DbError.
    QList<QList<QVariant>> readPage(qsizetype offset, const PageQuery& query);

    Database* db_ = nullptr;
    std::optional<DbError> failure_;
    std::function<PageQuery(qsizetype offset)> pages_;
    int page_ = 0;
    bool complete_ = true;
    QSqlRecord record_;
    QList<QList<QVariant>> rows_;
    QHash<int, QVariant> headings_;
    // A column's heading is its name as the query writes it ("AS NrDoc"):
    // PostgreSQL gives back an alias written without quotes in lower case.
    QHash<QString, QString> written_;   // by lower-case name
    QHash<QString, std::function<QVariant(const QVariant&)>> shown_;   // by lower-case field
};

// Money through a pattern ("###,###,##0.00"), a date as dd/MM/yyyy; an empty
// field shows nothing.
std::function<QVariant(const QVariant&)> shownAsMoney(const QString& pattern);
std::function<QVariant(const QVariant&)> shownAsDate();

struct SearchRule {
    enum class Match {
        AtLeast,        // the text column is not below the text, whatever the case of either
        AtLeastNumber,  // the column is not below the number the text begins with (none: 0)
        Contains,       // the column contains the text anywhere, whatever its case; empty: every row
    };
    Match match = Match::AtLeast;
    QString field;      // the column compared
    QString orderBy;    // the order of the list (default: the column, a text whatever its case)
    // Contains: a column that holds `field` folded for the searches
    // (db/schema.h: foldGroups), kept by the database; it is compared in the
    // field's place with the word folded the same way.
    QString folded;
};

struct SearchCondition {
    QString condition;  // empty: every row
    QVariantMap values;
    QString orderBy;
    // The list's read takes the way its search chose (readPlanned); empty:
    // the planner chooses.
    PlannerSettings planner;
    // What the way was chosen from, checked with the read (readPlanned).
    ReadCheck check;
};

// `param` names the bound value, so that a condition can join others.
SearchCondition searchCondition(const SearchRule& rule, const QString& typed,
                                const QString& param = QStringLiteral("typed"));

// Every row of the query, fetched, and one value of a row by column name
// (invalid when there is no such row or column).
int fetchedRows(ListModel* model);
QVariant cellOf(const ListModel* model, int row, const QString& field);
