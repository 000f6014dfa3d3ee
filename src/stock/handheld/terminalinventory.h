#pragma once
// Inventories counted on the handheld terminals: the METEOR file eacq.dat
// (Trxinvme2) and the PDT3100 file dati.txt (Trxinvpdt) turned into one
// inventory document (`invte` head, one `invmo` line per counted record).
// No widgets; no stock moves (the inventory's confirmation posts it).
//
// All or nothing: the whole file is read and checked first (a malformed
// record or a control character refuses the import naming file and line;
// blank lines are no records; a file with no counted record writes
// nothing); then head, lines and counter are one transaction.
//
// Each line is a title line ("AR", as the editor writes it): deleting it
// after the confirmation takes its copies off stock. Its title is found by
// the code as read, then by the first 12 characters (terminaltitle.h); a
// code neither form finds goes in as those 12 characters.
// A number already held by an inventory of the company and year is refused,
// and so is a missing counter row. The METEOR file is deleted only after the
// commit; the PDT3100 file stays where it is.

#include "core/currency.h"
#include "core/outcome.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Clock;
class Database;

namespace Stock::InventarioTerminale {

inline const QString kSerieMeteor = QStringLiteral("IV");
inline const QString kTipo = QStringLiteral("INVENTARIO");

inline const QString kTitoloMeteor = QStringLiteral("Trasferimento Dati inventario da Terminalino Meteor");
inline const QString kTitoloPdt = QStringLiteral("Acquisizione");
inline const QString kDataOrdine = QStringLiteral(" Attenzione !!     Devi Inserire la data dell' Ordine ");
inline const QString kFileNonPresente = QStringLiteral(
    " Attenzione !!     File non presente. Scaricare prima il file dal terminalino ECO486 con il programma RSF Terminal");
inline const QString kFileTerminato = QStringLiteral(" File Terminato.....");
inline const QString kNonTrovato = QStringLiteral("AAA Testo non Trovato !!!!");
inline const QString kNumeroNonCorretto = QStringLiteral(" Attenzione !!     Numero Inventario non corretto..... ");
inline const QString kImportazioneTerminata = QStringLiteral(" Importazione dati terminata..... ");

// No record with a quantity: nothing written, the file kept.
QString nessunaQuantita(const QString& file);
// The PDT3100 file is not there.
QString fileMancante(const QString& file);

// What both imports share: company, clerk, price list of the head.
struct Intestazione {
    qint16 codutente = 0;
    qint16 commesso = 0;
};

struct Esito : Outcome {
    // a refusal: nothing was written
    bool fileMancante = false;        // the file could not be read
    qint16 anno = 0;
    qint32 numero = 0;
    int righe = 0;                    // lines written
};

// ---- METEOR ------------------------------------------------------------------------------

// Told each counted record's text and quantity, and the bar's position.
struct AvanzamentoMeteor {
    std::function<void(const QString& record, Currency quantita)> record;
    std::function<void(qint32 posizione)> barra;
};
// The file at `percorso` into a new inventory of the current year, dated
// today, numbered from the company's "IV" counter of that year; the file
// deleted after the commit (a delete that fails is a refusal naming the
// file; the document stays written).
Esito importaMeteor(Database& db, const Clock& clock, const QString& percorso, const Intestazione& h,
                    const AvanzamentoMeteor& avanza = {});

// ---- PDT3100 -----------------------------------------------------------------------------

// What the window's load finds: the "INVENTARIO" type's series and the
// number proposed (the counter + 1, or 1 without a counter row).
struct Preparazione : Outcome {
    // refusal: no "INVENTARIO" type
    QString serie;
    qint32 proposta = 1;
};
Preparazione preparaPdt(Database& db, qint16 codutente, qint16 anno);

struct RichiestaPdt {
    Intestazione h;
    QString codlis;   // the company's price list
    QDate data;
    qint16 anno = 0;
    qint32 numero = 0;
};
// The file at `percorso` into inventory `numero` of `anno`; the counter is
// raised to the number when it is higher and never lowered. A number another
// workstation takes first while this one runs is refused (`kPresoAltrove`).
Esito importaPdt(Database& db, const QString& percorso, const RichiestaPdt& r);

} // namespace Stock::InventarioTerminale
