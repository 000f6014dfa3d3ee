#pragma once
// The mails of a title card: the novelty notice to the staff mailbox and to
// the catalogue service (sendmail2), and the notice to the newsletter shops
// whose flag is "SI" (sendmail3). The session's settings are read, never
// changed: the recipient of the company's own mails stays what it was.
// No widgets here.

#include "titles/titlerecord.h"

#include <QString>
#include <QStringList>

class Database;
class SmtpClient;

namespace Titles {

// The account and mailboxes, from the company settings.
struct PostaScheda {
    QString server;      // server_posta ("host" or "host:port")
    QString utente;      // utente_posta: the account and the sender
    QString password;    // password_posta
    QString redazione;   // the staff mailbox
    QString catalogo;    // the catalogue service's mailbox
    QString ordini;      // the firm's order desk, named in the shops' notice
};

// How a mailing went: the status lines to show, or the failure's text.
struct EsitoPosta {
    bool ok = true;
    bool daImpostare = false;   // a mailbox is not set: nothing was sent
    QStringList stato;
    QString errore;
};

// "Edizioni Morvella - Novità - " and the title.
QString oggettoScheda(const QString& titolo);
// The shops' body: the privacy notice in Italian, then in English.
QString avvisoRiservatezza(const QString& ordini);

// Sets the client up for the account: port 25 unless the server names its
// own, no security switch (STARTTLS when the server offers it).
void preparaPosta(SmtpClient& client, const PostaScheda& posta);

// Sends the card to the staff mailbox, then to the catalogue service's;
// after both it marks the title "E" (a title not stored stays unmarked).
// A mailbox not set sends nothing. Throws DbError.
EsitoPosta sendmail2(Database& db, SmtpClient& client, const PostaScheda& posta, const TitleCode& code,
                     const QString& titolo, const QString& scheda);

// Sends the card to each shop of `email` whose `invia` is "SI", marking each
// one mailed "OK"; the first failure stops the mailing. Throws DbError.
EsitoPosta sendmail3(Database& db, SmtpClient& client, const PostaScheda& posta, const QString& titolo,
                     const QString& scheda);

} // namespace Titles
