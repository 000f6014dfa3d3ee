#pragma once
// The order as a fixed-width text file mailed to the order desk ("Invia
// e-mail" of the editor). No widgets.
//
// One record of 79 characters per line, in line order, each ended by CR LF,
// in the single-byte Windows code page so the widths hold for any text:
// year (4), number (at least 5 digits), title code (15, blank filled),
// copies (at least 5 digits), description (50, blank filled). A number with
// more digits takes the room it needs and shifts the rest.
//
// The order is marked sent (`stampato` "S") only once the mail has gone: an
// order without lines, an order desk not set or a refused sending leaves
// the mark as it was.

#include "purchasing/orders.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class Database;
class SmtpClient;

namespace Purchasing::Ordini {

inline const QString kCorpoOrdine = QStringLiteral("Questo è un messaggio  creato da programmi VANDREL");
inline const QString kInviatoOk = QStringLiteral("Il documento è stato inviato con successo...");
inline const QString kIndirizzoOrdini = QStringLiteral(
    "Indirizzo ordini non impostato: inserirlo in Gestione Società, scheda E-Mail. Nessun messaggio inviato.");

// One record, CR LF included.
QByteArray recordOrdine(qint16 anno, qint32 numero, const QString& codice, qint64 copie, const QString& descrizione);
// The whole file of the order; empty when it has no lines.
QByteArray fileOrdine(Database& db, const RifOrdine& rif);

// "Ordine inviato il dd/mm/yyyy", a blank and the company name (its first 30
// characters, without trailing blanks).
QString oggettoOrdine(const QDate& oggi, const QString& des_utente);

// The mail account and the order desk, from the company settings.
struct PostaOrdini {
    QString server, utente, password;
    QString indirizzo_ordini;
};

struct EsitoInvioOrdine {
    bool nessunaRiga = false;     // nothing written, nothing sent, status untouched
    bool daImpostare = false;     // the order desk is not set: kIndirizzoOrdini
    bool inviato = false;
    QString stato;                // the status box's text, when a sending was tried
};

// Writes the file at `percorso` (rewritten at every press) and sends it:
// port 25, the first security switch on, the second off. A failure of the
// sending comes back as "Error <n>. <text>" in `stato`. Throws DbError.
EsitoInvioOrdine inviaOrdine(Database& db, SmtpClient& client, const PostaOrdini& posta, const RifOrdine& rif,
                             const QString& percorso, const QDate& oggi, const QString& des_utente);

} // namespace Purchasing::Ordini
