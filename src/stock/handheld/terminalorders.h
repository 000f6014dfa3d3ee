#pragma once
// Customer orders from the METEOR file kv/eacq.dat (acqmetex). No widgets;
// no stock moves.
//
// Two runs:
// - creaOrdini reads order records (customer, EAN, quantity): a new order
//   at each change of customer between consecutive records, one line per
//   record, priced from the customer's price list;
// - aggiungiAOrdine reads title records (EAN, quantity) into one existing
//   order of the company: a code the order already holds raises that line,
//   any other becomes a new line (a code read twice makes one line).
//
// The orders are what the order editor makes: the header open ("L") with
// the customer's terms, each line an open ("O") title line ("AR") of sold
// copies ("V"), so that the order list, its totals, the delivery note and
// the invoice take them. Only open lines are raised; an order given copies
// again is open again. An EAN the EAN table does not hold is looked up in
// the catalogue (terminaltitle.h).
//
// All or nothing: the whole file is read and checked first (a malformed
// record or a control character refuses the run naming file, line and
// field; blank lines are no records; a file of nothing else writes
// nothing); then every header and line is one transaction. New orders are
// numbered inside that transaction after the company's highest order of the
// year, serialised with the order editor's own numbering, so two
// workstations never take the same number. A record without a customer or
// with a customer not in the archive refuses the run naming line and code.
// The file stays where it is. The orders belong to the current calendar
// year; nobody's working year changes.

#include "core/currency.h"
#include "core/outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Clock;
class Database;

namespace Stock::OrdiniTerminale {

inline const QString kTitolo = QStringLiteral("Trasferimento Dati da METEOR ");
inline const QString kEtichetta = QStringLiteral("Programma di acquisizione Dati da terminalino METEOR a PC");
inline const QString kFileNonEsiste = QStringLiteral("File Dati Terminalino non esiste ...");
inline const QString kDataOrdine = QStringLiteral(" Attenzione !!     Devi Inserire la data dell' Ordine ");
inline const QString kNumeroOrdine = QStringLiteral(" Attenzione !!     Devi Inserire il numero dell' Ordine ");
inline const QString kFileTerminato = QStringLiteral(" File Terminato.....");
inline const QString kNonTrovato = QStringLiteral("Articolo non Trovato !!!!!!!");
// The title code of a line whose title is not in the catalogue.
inline const QString kCodiceNonTrovato = QStringLiteral("999999");
inline const QString kAziendaMancante =
    QStringLiteral("ATTENZIONE !!! Nessuna azienda selezionata: nessun ordine creato ...");

// The file holds no record.
QString fileVuoto(const QString& file);
// A record without a customer code (a blank line reads so).
QString clienteMancante(const QString& file, qint64 riga);
// A customer code not in the archive.
QString clienteSconosciuto(const QString& file, qint64 riga, qint32 cliente);
// The company has no order in the year to add to.
QString nessunOrdine(qint16 anno);
// The order to add to is not (or no longer) an order of the company.
QString ordineMancante(qint16 anno, qint32 numero);

// What the window shows when it opens: the company's last order of the
// year (0: none) and the first free number after it.
struct Numeri {
    qint32 ultimo = 0;
    qint32 primoLibero = 1;
};
Numeri numeri(Database& db, qint16 codutente, qint16 anno);

struct Esito : Outcome {
    // a refusal: nothing was written
    bool fileMancante = false;        // the file could not be read
    qint16 anno = 0;
    QList<qint32> numeri;             // the orders written or extended, in the order written
    int righeNuove = 0;               // lines added
    int righeAumentate = 0;           // lines of the order raised ("Aggiunge a Ordine")
};

// Told each record's quantity as read and the bar's position (0 to 1200),
// while the records are written.
struct Avanzamento {
    std::function<void(const QString& quantita)> record;
    std::function<void(qint32 posizione)> barra;
};

// "Crea nuovo Ordine": new orders of `codutente` dated `dataor`.
Esito creaOrdini(Database& db, const Clock& clock, const QString& percorso, qint16 codutente, QDate dataor,
                 const Avanzamento& avanza = {});

// "Aggiunge a Ordine": the records into order `numero` of the company and
// the current year (the last order, as the window showed it; 0: the year has
// none, and the run is refused).
Esito aggiungiAOrdine(Database& db, const Clock& clock, const QString& percorso, qint16 codutente, qint32 numero,
                      const Avanzamento& avanza = {});

} // namespace Stock::OrdiniTerminale
