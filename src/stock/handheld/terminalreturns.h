#pragma once
// Returns to distributors from the METEOR file kv/eacq.dat (ricres): one
// return "DDTRESFOR" of series "B2" per distributor of the titles read, one
// line per record. No widgets; no stock moves.
//
// All or nothing: the whole file is read and checked first (a malformed
// record or a control character refuses the import naming file and line;
// blank lines are no records; a file of nothing else writes nothing); then
// every header, line and the counter are one transaction. Titles are found
// by the code as read, then by its first 12 characters (terminaltitle.h). A
// number the counter gives that a return of the company, series and year
// already holds refuses the import, and so does a missing counter row. The
// file stays where it is. The returns belong to the current calendar year;
// nobody's working year changes.
//
// Grouping is the run's own: records sorted by distributor name, then
// publisher name (code-point order, stable: records of one distributor and
// publisher keep the file's order). Line numbers run across the whole run.

#include "core/currency.h"
#include "core/outcome.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Clock;
class Database;

namespace Stock::ResiTerminale {

inline const QString kSerie = QStringLiteral("B2");
inline const QString kTipo = QStringLiteral("DDTRESFOR");
inline const QString kNessunDistributore = QStringLiteral("NO DISTRIBUTORE");
inline const QString kNonTrovato = QStringLiteral("AAA Testo non Trovato !!!!");
inline const QString kTitolo = QStringLiteral("Acquisizione dati ");
inline const QString kEtichetta =
    QStringLiteral("Programma di acquisizione Dati Resi da Terminale METEOR file EACQ.DAT");
inline const QString kFileNonEsiste = QStringLiteral("File Dati Terminalino non esiste ...");
inline const QString kAziendaMancante =
    QStringLiteral("ATTENZIONE !!! Nessuna azienda selezionata: nessun reso creato ...");

// The file holds no record.
QString fileVuoto(const QString& file);
// The counter's next number is already a return of the company.
QString numeroUsato(qint16 anno, qint32 numero);

struct Esito : Outcome {
    // a refusal: nothing was written
    bool fileMancante = false;
    qint16 anno = 0;
    QList<qint32> numeri;             // the returns written, in the order written
    int righe = 0;
};

// The bar's position (0 to 1200) after each record read and each line written.
using Barra = std::function<void(qint32 posizione)>;

Esito importa(Database& db, const Clock& clock, const QString& percorso, qint16 codutente, const Barra& barra = {});

} // namespace Stock::ResiTerminale
