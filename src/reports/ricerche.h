#pragma once
// The two document searches without widgets. Each run replaces this
// workstation's rows of its work table in one transaction: the sales search
// (FIL02) fills `stati02` with the delivery notes, invoices and credit notes
// of the company that match its selection, for the invoice list fil03; the
// purchase search (FIL04) fills `stati01` with the lines of the supplier
// orders and delivery notes (`ordini` under `testao`) and of the loads
// (`ordinif` under `testaof`) of one year, for the list bol06a. Rows of other
// workstations are never touched, and a run that fails leaves the previous
// search's rows as they were.

#include "core/outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;

namespace Reports::Ricerche {

inline const QString kDataErrata = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kNessunMovimento = QStringLiteral("ATTENZIONE !!!! Per questa selezione non ci sono movimenti ...");
inline const QString kArticoloAssente = QStringLiteral("Articolo non esiste in archivio !!!");
inline const QString kAnniDiversi =
    QStringLiteral("ATTENZIONE !!! Le date del periodo devono essere dello stesso anno ...");
// A box that should hold a whole number, named by its label.
QString numeroErrato(const QString& etichetta);

// A box read as a whole number: an empty box reads 0; nullopt for any
// other text that is not a whole number.
std::optional<qint32> intero(const QString& text);

// --- Sales document search ---------------------------------------------------

struct SelezioneVendite {
    qint16 codutente = 0;
    QDate dal, al;              // invalid: no bound
    qint32 cliente = 0;         // 0: the name decides
    QString nome;               // matched whole; a leading blank: no condition
    QString tipo;               // chosen type code; empty: none chosen
    qint32 numDa = 0, numA = 0; // 0: no bound
};

// The date of a date box of the sales search: taken only as typed with its
// slashes; bare digits are no date. An empty box gives an invalid date (no
// bound); nullopt: refused.
std::optional<QDate> dataVendite(const QString& text);

// Replaces the workstation's rows of `stati02`: the delivery notes (total,
// taxable and VAT 0), then the invoices and credit notes with their totals
// and price list. Returns the rows written. Throws DbError.
qint64 cercaVendite(Database& db, const QString& postazione, const SelezioneVendite& s);

// --- Purchase document search ------------------------------------------------

struct SelezioneAcquisti {
    qint16 codutente = 0;
    qint16 codcom = 0;          // the clerk code the rows carry
    qint16 anno = 0;            // the year of the search
    QDate dal, al;              // invalid: no bound
    qint32 fornitore = 0;       // 0: every supplier
    QString tipo;               // chosen type code; empty: none chosen
    qint32 numDa = 0, numA = 0; // 0: no bound
    QString articoloDa, articoloA; // empty or beginning with a blank: no bound
};

// The year of a purchase search from its period: the year both dates share,
// that of the one given, else `oggi`'s. A period over two years is refused.
struct PurchaseYear : Outcome {
    qint16 anno = 0;
};
PurchaseYear annoAcquisti(QDate dal, QDate al, QDate oggi);

// Replaces the workstation's rows of `stati01`: one row per selected line
// with a non-zero total, pass 1 then pass 2. Returns the rows written.
// Throws DbError.
qint64 cercaAcquisti(Database& db, const QString& postazione, const SelezioneAcquisti& s);

// The description of a title (35 characters); nullopt when no title has the
// code. Throws DbError.
std::optional<QString> descrizioneTitolo(Database& db, const QString& codart);

// A document type offered by a search's combo.
struct Tipo {
    QString coddoc, dscdoc;
};
// The types by description: every type, or those of `posi`. Throws DbError.
QList<Tipo> tipi(Database& db, const QString& posi = QString());

// A customer (`clienti`) or supplier (`distributori`) by code, its fields by
// the table's names (dsccliente or dscdistrib, indirizzo, cap, citta,
// provincia); nullopt when none has the code. Throws DbError.
std::optional<QVariantMap> cliente(Database& db, qint32 codice);
std::optional<QVariantMap> fornitore(Database& db, qint32 codice);

} // namespace Reports::Ricerche
