#pragma once
// The carriers' van-sale terminal import: the file UPLOAD.D turned into
// delivery notes, invoices (numbered as the terminals numbered them) and
// return notes. No widgets.
//
// All or nothing: every record is read and checked (format, carriers,
// customers, document types, counters, numbers already used in the database
// or earlier in the file) before anything is written; then the whole file is
// one transaction. Header and line records move no stock (their notes reach
// stock when invoiced); return lines move it when "DDTVEN4" does.

#include "core/outcome.h"
#include "stock/handheld/terminalfile.h"

#include <QDate>
#include <QString>
#include <functional>

class Clock;
class Database;

namespace Stock::Ricdat {

inline constexpr int kLarghezza = 206;
inline const QString kTipoResi = QStringLiteral("DDTVEN4");

inline const QString kTitolo = QStringLiteral("Trasferimento Dati da METEOR ");
inline const QString kFileMancante = QStringLiteral("File Dati Terminalino(UPLOAD.D) non esiste in archivio...");
inline const QString kDataErrata = QStringLiteral(" Attenzione !!     La data inserita non è corretta ");
inline const QString kBolleDuplicate = QStringLiteral("ATTENZIONE !!! Numeri Bolle per questo Trasportatore duplicati ...");
inline const QString kFattureDuplicate =
    QStringLiteral("ATTENZIONE !!! Numeri Fatture per questo Trasportatore duplicati ...");
inline const QString kFileVuoto = QStringLiteral("ATTENZIONE !!! File Dati Terminalino vuoto: nessun dato da acquisire ...");
inline const QString kArticoloNonTrovato = QStringLiteral("Articolo non trovato");
inline const QString kDomandaTitolo = QStringLiteral("Acquisizione Dati Terminalino");

QString trasportatoreMancante(qint32 codtra);
QString clienteTrasportatoreMancante(const QString& dsctraspo);
QString domanda(qint32 codtra, const QString& dsctraspo);

// The file read and its carriers checked (the first pass). `domanda` is set
// when the file holds a header: the carrier to confirm before the run.
// Blank lines are no records but count among the file's lines, which size
// the progress step and start the line numbers; a control character
// anywhere refuses the file.
struct PrimoPasso : Outcome {
    QList<Stock::Terminale::Record> record;
    qint64 righe = 0;
    std::optional<QString> domanda;
};
PrimoPasso primoPasso(Database& db, QByteArrayView bytes, const QString& percorso);

struct Esito : Outcome {
    // a refusal: nothing was written
    int documenti = 0;                // header records met
};
// The second pass: every record parsed and checked, then written in one
// transaction under company `codutente` and year `anno`; numbers another
// workstation has just written (the same file imported at the same moment)
// refuse the run with `kPresoAltrove` before anything moves. `avanza` is told
// the carrier of each header and the documents met so far, and each advance
// of the progress value.
struct Avanzamento {
    std::function<void(qint32 codtra, int documenti)> testata;
    std::function<void(qint32 valore)> barra;
};
Esito elabora(Database& db, const Clock& clock, const PrimoPasso& letto, const QString& percorso, qint16 codutente,
              qint16 anno, const Avanzamento& avanza = {});

// The whole import of the file at `percorso`: the first pass, the carrier
// confirmed by `conferma` (given the question; false: nothing done, the
// refusal empty), the run, then the file deleted after the commit. A delete
// that fails is a refusal naming the file (the documents stay written).
Esito importa(Database& db, const Clock& clock, const QString& percorso, qint16 codutente, qint16 anno,
              const Avanzamento& avanza = {}, const std::function<bool(const QString&)>& conferma = {});
// UPLOAD.D where the installation setting puts it (`impostato`), or the base
// folder's kv/UPLOAD.D.
QString percorsoFile(const QString& base, const QString& impostato);

// Totals of the imported invoices of one company, year, series and date
// recomputed from their lines into their headers. Returns the invoices written.
int caltot(Database& db, qint16 codutente, qint16 anno, const QString& serie, QDate data);

} // namespace Stock::Ricdat
