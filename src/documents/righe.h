#pragma once
// What the lines of the sales documents (delivery notes, invoices) share: the
// view of a document's lines under the names its editor's grid gives them,
// the writing of one line, the last terms granted to a customer for a title
// (`ultprezzo`), and the stock movement of a line written or changed. No
// widgets; every function writes inside the caller's transaction.

#include "core/currency.h"
#include "common/stock.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class Database;
class Query;

namespace Documents {

// The rows of `sql` (a SELECT of `fields`, in that order) as maps keyed by
// `names` (the grid's names, one per field). Money comes as qint64
// ten-thousandths, whole numbers as qint64, discounts as double, dates as
// QDate, anything else as text.
QList<QVariantMap> leggiVista(Database& db, const QString& sql, const QVariantMap& values, const QStringList& fields,
                              const QStringList& names);

// The one row of `table` that `where` finds, by its lower-case column names;
// nullopt when there is none (a document's header).
std::optional<QVariantMap> leggiTestata(Database& db, const QString& table, const QString& where,
                                        const QVariantMap& values);

// Writes one line of `table`: `values` by column name, the key columns
// included; `where` (with its bound values among `values`, named by one
// letter) finds the stored line when `esiste`. A row inserted hands back the
// identity the database gave it (the table has one), a row rewritten 0.
qint64 scriviRiga(Database& db, const QString& table, const QString& where, const QVariantMap& values, bool esiste);

struct RifDocumento;
// Whether a header of `testate` holds the number of `rif` that is not the
// one of `rif.id` (0: none known, never another): the document shown was
// deleted and its number handed out again. Asked once the one of `rif.id`
// was not found.
bool altraTestata(Database& db, const QString& testate, const RifDocumento& rif);

// The entries of `values` that are columns (scriviRiga's rule: a name of
// one letter is a bound value of the key condition), for an insert.
QVariantMap colonne(const QVariantMap& values);

// What a text line writes of its own: its VAT code ("0" when none), its
// price as its costs, no delivery note.
void campiNota(QVariantMap& values, const QString& iva, Currency prezzo);
// The key of a new line of the document `codute`, `anno`, `numero` read under `serie`.
void chiaveNuovaRiga(QVariantMap& values, qint16 codute, qint16 anno, qint32 numero, const QString& serie, qint32 bns);

// The last terms of a title to a customer, as a line just saved gives them.
struct UltimoPrezzo {
    qint16 codute = 0;
    qint32 codcli = 0;
    QString articoli;       // the title code without its trailing blanks
    QDate bdator;           // the document's date
    qint64 quantita = 0;
    QString descrizione, iva, eanrig, unitam;
    double sconto = 0;
    Currency prezzo;
};
// Added when the customer never had the title; rewritten unless a document
// dated later set it.
void aggiornaUltimoPrezzo(Database& db, const UltimoPrezzo& u);
// The last price and discount of the title to the customer; nullopt when none.
std::optional<std::pair<Currency, double>> ultimoPrezzo(Database& db, qint16 codute, qint32 codcli,
                                                        const QString& articoli);

// A line as it stood before a change.
struct RigaPrecedente {
    QString codice, tipmov;
    qint64 quantita = 0;
    qint64 id = 0;   // its identity
};
// The line `bns` of `table` among the lines that `rowKey` (the document's
// line key, its values bound) finds, as it is stored, held until the end of
// the caller's transaction (`readHeld`); nullopt when it is gone, or when
// `id` (the line's identity as the editor showed it; 0: none known) is not
// the identity of the line stored under its number.
std::optional<RigaPrecedente> rigaMemorizzata(Database& db, const QString& table, const QVariantMap& rowKey, qint32 bns,
                                              qint64 id);

// The stock movement of a title line written: a new line moves its whole
// quantity, a changed line with the same title the change of its quantity; a
// line given another title gives the old title its copies back and moves the
// new one's whole quantity.
void muoviRiga(AggiornaMagazzino& stock, const TipoMovimento& tipo, const std::optional<RigaPrecedente>& prima,
               const QString& codice, qint64 quantita, QDate data);
// The same rule, each movement (a title, its copies) handed to `muovi`.
void muoviRiga(const std::function<void(const QString&, qint64)>& muovi, const std::optional<RigaPrecedente>& prima,
               const QString& codice, qint64 quantita);

} // namespace Documents

namespace Documents {

// The last terms as a run that delivers or invoices a line writes them:
// always overwritten, with the line's own quantity, packages, pack size,
// cost and price as they stand (nothing rounded).
struct UltimeCondizioni {
    qint16 codute = 0;
    qint32 codcli = 0;
    QString articoli;     // the title code as the line holds it; a blank code has its row too
    QDate bdator;         // the document's date
    qint64 quantita = 0;  // the line's quantity, in copies
    QVariantMap riga;     // the line by lower-case column names (its colli, imballo, prices, ...)
};
// One statement, prepared once for the many lines of a run.
class UltimiPrezzi {
public:
    explicit UltimiPrezzi(Database& db);
    ~UltimiPrezzi();
    void sovrascrivi(const UltimeCondizioni& u);

private:
    Database& db_;
    std::unique_ptr<Query> upsert_;
};

} // namespace Documents
