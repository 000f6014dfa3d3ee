#pragma once
// The two kinds of the print centre's run, as `eseguiCentroStampa` takes
// them: the invoices (`stampa2`, on the frame `testap2`) and the sale
// delivery notes (`stampa4`, on the valued note's frame `testap4`). Each
// selects its waiting documents of the run's range in number order, marks
// each one sent as it prints it, draws its pages 23 lines a page (a page
// break also after the last line), hands every line to the summary and ends
// each printed document with its shipping label.
//
//   ContestoCorpi c{codutente, desUtente, settings, [](const QString& riga) { ... }};
//   eseguiCentroStampa(ambiente, richiesta, corpoFattureCentro(c), corpoDdtCentro(c));

#include "printing/printcentre.h"
#include "session/settings.h"

#include <QDate>
#include <QStringList>
#include <functional>

class SmtpClient;

namespace Printing {

struct ContestoCorpi {
    qint16 codutente = 0;
    QString desUtente;
    CompanySettings settings;
    std::function<void(const QString&)> stato;   // the status lines
};

inline constexpr int kRigheCentroPagina = 23;

// "Sto  elaborando il documento  ...Nr " + number, one line per invoice.
QString elaborando(qint32 numero);

// Invoices of the run's year, series and range still waiting; refused when
// the first of them is the generic customer's (kClienteGenerico).
CorpoCentro corpoFattureCentro(const ContestoCorpi& contesto);
// Sale delivery notes ("B1") of the run's year and range still waiting; a
// note without lines is marked and prints nothing.
CorpoCentro corpoDdtCentro(const ContestoCorpi& contesto);

// ---- the mail to the print centre (`sendmail2`) ----

// The four addresses `email1`..`email4` of the company's settings row, in
// order, blanks trimmed (empty ones kept as empty); all empty without a row.
QStringList indirizziCentroStampa(Database& db, qint16 codutente);
// "Fatture inviate il " + the date + the company name at 30 characters.
QString oggettoCentroStampa(QDate oggi, const QString& des_utente);
inline const QString kCorpoCentroStampa = QStringLiteral("Questo è un messaggio  creato da programmi VANDREL");
inline const QString kNessunIndirizzo =
    QStringLiteral("Attenzione !!! Nessun indirizzo del centro stampa nei dati azienda (Invio Fatture): nulla è stato inviato.");
QString allegatoAssente(const QString& file);

// What goes: each named file (an empty name is skipped) to each address
// (an empty slot is skipped), one message a file, files in the order given.
// Every send, and every named file that does not exist, gives its own
// status line through `riga`. Nothing is sent without an address (the
// only line is kNessunIndirizzo). An error raised by the client ends the
// sending there (the caller shows it).
void inviaCentroStampa(SmtpClient& client, const CompanySettings& s, const QStringList& indirizzi,
                       const QStringList& allegati, const QString& oggetto,
                       const std::function<void(const QString&)>& riga);

} // namespace Printing
