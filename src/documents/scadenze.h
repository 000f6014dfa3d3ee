#pragma once
// The customer due dates (`scadenze`): one row per instalment of a posted
// document, as posting writes them and the journal settles and reverses
// them. No window of the invoices writes them; these routines are what
// posting and the receivables call. Each runs in its own
// transaction (or the caller's).

#include "core/currency.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class Database;

namespace Documents::Scadenze {

// The open item's number: the two-place series + "/" + number, or the number
// alone for a blank series, padded with blanks to 12 characters.
QString numpa(const QString& serie, qint32 numero);

// One instalment of a document as posting computes it.
struct Rata {
    qint16 codutente = 0;
    QString tipodoc;           // the document's type code
    QString serie;             // its numbering series
    qint16 anno = 0;
    qint32 numero = 0;
    qint32 cliente = 0;
    QString dsccliente;
    qint32 agente = 0;
    qint32 codpagamento = 0;
    QDate dataor;
    Currency timporto;         // the document's total
    QString tipo = QStringLiteral("E");
    qint16 nrata = 1;
    QDate scadenza;            // invalid: the terms no longer give this instalment
    Currency importo;
};
// Writes the instalment: found by company, document type, year, number and
// instalment, it is rewritten while nothing of it is settled, and deleted
// when the terms no longer give it (a settled one stays as it is); a new one
// takes the next code of the whole table. Returns its code (0: none).
qint32 scriviRata(Database& db, const Rata& r);

// The same for many instalments inside the caller's transaction (a posting
// run): the statements are prepared once, and the codes of new rows follow
// one another from the table's highest, the numbering held until the
// transaction ends.
class ScrittoreRate {
public:
    explicit ScrittoreRate(Database& db);
    ~ScrittoreRate();
    ScrittoreRate(const ScrittoreRate&) = delete;
    ScrittoreRate& operator=(const ScrittoreRate&) = delete;
    qint32 scrivi(const Rata& r);
    // Takes the numbering now, before the caller marks anything: two runs
    // at once then queue up whole instead of waiting on each other's rows.
    void riserva();
    // The instalments already written for the document of `r` (company,
    // type, year, number), by instalment number.
    struct Esistente {
        qint32 code = 0;
        Currency importo, impsal;
    };
    const QHash<qint16, Esistente>& esistenti(const Rata& r);
    // Of those, the ones a settlement holds (`impsal` not 0), which posting
    // never rewrites: by instalment number, their amount.
    QMap<int, Currency> saldate(const Rata& r);

private:
    struct Statements;
    Database& db_;
    std::unique_ptr<Statements> q_;
    qint32 ultimo_ = -1;   // highest code, once read
    // The instalments of the document in hand, read once for its six.
    QString documento_;
    QHash<qint16, Esistente> esistenti_;
};

// Settling and reversing an instalment: settleInstalment and reverseSettlement
// (documents/duedates.h), which the journal calls.

} // namespace Documents::Scadenze
