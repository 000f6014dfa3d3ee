#pragma once
// Deferred invoicing: the check of the open delivery notes of a period and
// the run that turns them into one deferred invoice ("FATTDIFF") per
// customer. No widgets: each returns what the window shows, or a Refusal
// naming the box to correct.
//
// Both read the window's boxes as typed and look the customer and the site
// up themselves, so the check and the run always work on the customer the
// code box shows. Only the open lines of a note (`bflag2` not "F") are tested
// and invoiced: a note invoiced in part elsewhere gives only its remainder.
// A title line whose price or VAT code is 0 or missing is wrong.
//
// The run invoices what remains on each open line, as the invoice from one
// note does (FatturaBolla): the quantity to invoice (`colli`, or what was
// delivered when none is typed) at the line's total; what was delivered and
// not invoiced stays on the note as a new open line, priced, and the note's
// stored total takes it in. The lines invoiced turn "F"; the note turns "F"
// only once no line is left open on it. Every line is copied as a title
// line, except a text row, which stays a text row. An invoice charges its
// customer's stamp duty only where it owes the duty (common/bollo.h).
//
// The check is one transaction: it records the dates typed (`parametri` row
// "01F"), replaces the result rows (`ctrbolle`) of its company and
// workstation, one per note, "O.K.  " or "ERRATA".
//
// The run is one transaction: a refusal or a failure writes nothing. Before
// anything is numbered or written it claims its notes, in the selection's
// order (still "B"), and reads their open lines again: a note that another
// workstation invoiced meanwhile, whole or in part, refuses the run with
// kPresoAltrove. The numbers from the first one, one per customer, must be
// free for company, year and series; the counter row of the series and year
// must exist and is raised to the last number.

#include "core/currency.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "documents/invoicerun.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Clock;
class Database;

namespace Documents::Differita {

inline const QString kDataErrata = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kDataFattura = QStringLiteral("La data Fattura inserita non è corretta !!!");
inline const QString kTipo = QStringLiteral("ATTENZIONE !!! Selezionare il tipo documento da elaborare ...");
inline const QString kCliente = QStringLiteral("Il Cliente selezionato non esiste in archivio !!!");
inline const QString kSede = QStringLiteral("La Sede selezionata non esiste in archivio !!!");
inline const QString kNessunaBolla = QStringLiteral("Non ci sono bolle per questa selezione !!!");
inline const QString kNienteDaFatturare = QStringLiteral("Non vi sono Bolle da fatturare con questa selezione !!!");
inline const QString kPrezziZero = QStringLiteral("Attenzione. Alcune bolle hanno i prezzi prodotti a zero !!!");
inline const QString& kNumeroUsato = Documents::InvoiceRun::kNumeroGiaCreato;
inline const QString kNumeroZero = QStringLiteral("ATTENZIONE !!!! Numero Fattura     è zero ...");
inline const QString kAnnoNonAbilitato = QStringLiteral("Anno contabile non è stato abilitato !!!");
inline const QString kSelezionareCliente = QStringLiteral("Selezionare prima il Cliente !!!");
inline const QString kSedeSenzaCliente = QStringLiteral("ATTENZIONE!!! Non è stato selezionato alcun Cliente ...");
inline const QString kSedeSenzaCliente2 = QStringLiteral("ATTENZIONE !!!! Non è stato selezionato alcun Cliente ...");
inline const QString kAttendere = QStringLiteral("Attendere prego ....");
inline const QString kTipoDifferita = QStringLiteral("FATTDIFF");
inline const QString kStatoOk = QStringLiteral("O.K.  ");
inline const QString kStatoErrata = QStringLiteral("ERRATA");

// What the window's boxes hold when "Controllo" or "Crea Fatture" is pressed.
struct Selezione {
    qint16 codutente = 0;
    QString data1, data2;     // "Dalla Data Bolle", "Alla Data Bolle"
    QString datafa;           // "Data" of the invoices
    QString tipo;             // the text "Tipo documento" shows
    QString serie_num_fatt;   // the numbering series of that type
    QString codcli, codsed;   // customer and site code boxes ("" or "0": all)
    QString annofa, numfa;    // "Anno", "Primo Numero"
    QString iva_bolli;        // the company's stamp-duty VAT code
};

// The customer and site the code boxes name, as looked up.
struct Scelta {
    qint32 cliente = 0;
    QString dsccliente;
    qint16 sede = 0;
    QString dscsede;
};

// --- Window look-ups -------------------------------------------------------------
struct Cliente {
    QString dsccliente;
    QString unica;            // "" when Null
    bool unicaNulla = true;
    Currency importo_bolli;   // impbol when the customer pays stamp duty, else 0
};
std::optional<Cliente> cercaCliente(Database& db, qint32 codice);
std::optional<QString> cercaSede(Database& db, qint32 cliente, qint32 sede);
// The numbering series of the deferred-invoice type; nullopt with no such type.
std::optional<QString> serieDifferita(Database& db);
// The series of a document type; nullopt when the type is not found.
std::optional<QString> serieDi(Database& db, const QString& coddoc);
// The next number of the series and year; nullopt without a counter row.
std::optional<qint32> primoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno);

// The row "01F": the dates typed at the latest check.
struct DateControllo {
    QString datafa, data1, data2;
};
std::optional<DateControllo> leggiDate(Database& db);

// --- Check ------------------------------------------------------------------------
struct EsitoControllo : Outcome {
    // the refusal's column: the box to correct ("data1w", ...), or none
    Scelta scelta;
    QDate dal, al;                    // the period (al invalid: no upper bound)
    int bolle = 0, errate = 0;
    qint16 annoUltima = 0;            // year of the last note tested
};
// `avanzamento` hears the progress counter after each note (0..1000).
EsitoControllo controlla(Database& db, const Clock& clock, const Selezione& s, const QString& postazione,
                         const std::function<void(int)>& avanzamento = {});
// The counter of the progress bar after a note: +10, back to 1 at 1000.
int passoAvanzamento(int contatore);

// --- Run --------------------------------------------------------------------------
struct EsitoFatture : Outcome {
    Scelta scelta;
    QString serie;                    // serie_num_differita
    qint16 anno = 0;
    qint32 num_da = 0, num_a = 0;
    int fatture = 0, bolle = 0;
    QList<qint32> senzaBollo;         // invoices the customer's stamp duty was not charged on: they owe none
};
// `avanzamento` hears (notes done, notes selected).
EsitoFatture creaFatture(Database& db, const Clock& clock, const Selezione& s,
                         const std::function<void(int, int)>& avanzamento = {});

// What the run made, said to the workstation that ran it: "Create 3 fatture,
// dal n. 4 al n. 6" ("Creata 1 fattura, n. 4" for one).
QString fattureCreate(int fatture, qint32 num_da, qint32 num_a);
// The run's closing message: the invoices made, then, once for all of them,
// those the customer's stamp duty was not charged on.
QString fattureCreate(const EsitoFatture& e);

// "Rif. DDT N° 57  Del  03/03/2024"
QString rigaRiferimento(qint32 numero, const QDate& data);

} // namespace Documents::Differita
