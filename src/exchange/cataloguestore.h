#pragma once
// Every row of `articoli` and `editori` that the catalogue imports write goes
// through here, and nowhere else: whatever else a title or a publisher row
// must keep in step when it is written has one place to be added. Also the
// mapping rows of the service's publisher codes. No widgets here.
//
// The titles of a batch are written together at its end, a group of them a
// statement (inserts of new titles, updates of stored ones from a list of
// values; the new titles on PostgreSQL in one COPY stream, on SQLite through
// its own interface). A row the
// database refuses is named by the file line of the record that wrote it.

#include "core/currency.h"
#include "db/database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace Exchange {

// The service's own fields of a title; an unset one keeps the stored value.
struct AriannaFields {
    std::optional<QString> tipo, statoed, datapub, datafuoricat, dispo, dettagli, ordina, dataprev, ristampa;
    std::optional<qint32> numero;
};

// A title as a batch leaves it: a new row with every value, or the changes
// to a stored row (an unset value keeps what the row holds).
struct CatalogueTitle {
    QString codart;          // as stored, or the new title's code
    bool stored = false;     // in the table before the batch
    bool changed = false;    // to be written
    bool prices = false;     // a stored row whose prices were worked out again
    qint64 line = 0;         // the file line of the last record that wrote it

    // Prices and discounts: read from a stored row, then as the records left them.
    Currency prezzo, przpub, costo, cosmp, addiziona;
    double sco1 = 0, sco2 = 0, sco3 = 0, sconto = 0;

    std::optional<QString> desart, autore, collana, ivart;
    std::optional<qint32> codedi;
    QString tipo;
    AriannaFields arianna;

    // A new title only.
    QDate datacre, datreg;
    QString editore, distrib;
    qint32 codistrib = 0;
};

// A row the database refused, with the line of the record that wrote it.
class StoreError : public DbError {
public:
    StoreError(const DbError& error, qint64 line) : DbError(error), line_(line) {}
    qint64 line() const { return line_; }

private:
    qint64 line_;
};

class CatalogueStore {
public:
    explicit CatalogueStore(Database& db);
    ~CatalogueStore();
    CatalogueStore(const CatalogueStore&) = delete;
    CatalogueStore& operator=(const CatalogueStore&) = delete;

    // Writes the changed titles; throws StoreError.
    void writeTitles(const QList<const CatalogueTitle*>& titles);

    // A new publisher as the imports make it; false when another workstation
    // took `code` meanwhile (nothing written). Throws DbError.
    bool addPublisher(qint32 code, const QString& dsceditore);

    // A mapping row of a service publisher code naming no house publisher;
    // false when the code has one already. Throws DbError.
    bool addMapping(const QString& codAri, const QString& dscEditore);

private:
    enum class Shape { Update, PricedUpdate, Insert };
    void writeGroup(Shape shape, const QList<const CatalogueTitle*>& titles, qsizetype from, qsizetype count);
    void copyTitles(const QList<const CatalogueTitle*>& titles);
    void insertTitles(const QList<const CatalogueTitle*>& titles);

    struct Statements;
    Database& db_;
    std::unique_ptr<Statements> st_;
};

} // namespace Exchange
