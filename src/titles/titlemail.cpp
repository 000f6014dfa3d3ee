/*
 * Mails the card of a title through an SMTP client and records in the database what went out. Both
 * mailings set up the account first and then pass each message through one helper, which turns a
 * failed send into the error text and ends the mailing. The two differ in when they record:
 * sendmail2 marks the title once, after its last message, while sendmail3 marks each shop right
 * after its own.
 */
#include "titles/titlemail.h"

#include "db/query.h"
#include "net/smtpclient.h"
#include "titles/titlecard.h"

using namespace Qt::StringLiterals;

namespace Titles {

namespace {

const QString kCorpo = u"Questo è un messaggio creato da programmi VANDREL SAS"_s;
const QString kInviato = u"Messaggio è stato inviato con successo a "_s;

bool invia(SmtpClient& client, const PostaScheda& posta, const QString& to, const QString& subject,
           const QString& body, const QString& file, EsitoPosta& esito)
{
    // A result of 0 from send means the message went out. Anything else becomes a text such as
    // "Error 5. " followed by the client's own description; status lines already in `esito` are
    // kept.
    if (client.send(posta.utente, to, subject, body, file) == 0) return true;
    esito.ok = false;
    esito.errore = u"Error "_s + QString::number(client.errorNumber()) + u". "_s + client.errorString();
    return false;
}

} // namespace

QString oggettoScheda(const QString& titolo)
{
    return u"Edizioni Morvella - Novità - "_s + titolo;
}

QString avvisoRiservatezza(const QString& ordini)
{
    // The unprefixed pieces join the first literal at compile time, so the `u` prefix and the `_s`
    // suffix hold for the whole text.
    return u"Ai sensi del D.Lgs. 196/2003 questo messaggio e i suoi allegati sono riservati e destinati "
           "esclusivamente alla persona indicata come destinatario. Se lo avete ricevuto per errore vi preghiamo "
           "di cancellarlo e di darne notizia al nostro ufficio ordini scrivendo a "_s
        + ordini + u"."_s + u"\n\r"_s
        + u"Under Legislative Decree 196/2003 this message and its attachments are confidential and intended "
          "only for the addressee. If you received it by mistake, please delete it and inform our order desk "
          "by e-mail at "_s
        + ordini + u"."_s;
}

void preparaPosta(SmtpClient& client, const PostaScheda& posta)
{
    client.setServer(posta.server);
    client.setPort(25);
    client.setUser(posta.utente);
    client.setPassword(posta.password);
}

EsitoPosta sendmail2(Database& db, SmtpClient& client, const PostaScheda& posta, const TitleCode& code,
                     const QString& titolo, const QString& scheda)
{
    EsitoPosta esito;
    const auto missing = [&esito](const QString& which) {
        esito.ok = false;
        esito.daImpostare = true;
        esito.errore = u"Indirizzo e-mail "_s + which
            + u" non impostato: inserirlo in Gestione Società, scheda E-Mail. Nessun messaggio inviato."_s;
        return esito;
    };
    if (posta.redazione.trimmed().isEmpty()) return missing(u"della redazione"_s);
    // Both mailboxes are tested before the first send, so a missing second one cannot leave the
    // mailing half done.
    if (posta.catalogo.trimmed().isEmpty()) return missing(u"del servizio catalogo"_s);
    preparaPosta(client, posta);
    const QString subject = oggettoScheda(titolo);
    if (!invia(client, posta, posta.redazione, subject, kCorpo, scheda, esito)) return esito;
    if (!invia(client, posta, posta.catalogo, subject, kCorpo, scheda, esito)) return esito;
    esito.stato = {kInviato + posta.redazione.trimmed(), u"Il documento è stato inviato con successo..."_s};
    // Reached only when both sends succeeded. If the second fails, the title stays unmarked and no
    // status line is returned, although the first message has gone out.
    segnaTitolo(db, code, u"E"_s);
    return esito;
}

EsitoPosta sendmail3(Database& db, SmtpClient& client, const PostaScheda& posta, const QString& titolo,
                     const QString& scheda)
{
    EsitoPosta esito;
    preparaPosta(client, posta);
    QList<std::pair<QVariant, QString>> shops;
    Query q = run(db, u"SELECT id, email FROM email WHERE invia = :si ORDER BY libreria, id"_s, {{u"si"_s, u"SI"_s}});
    while (q.next()) shops.append({q.value(0), q.value(1).toString().trimmed()});
    const QString subject = oggettoScheda(titolo);
    const QString body = avvisoRiservatezza(posta.ordini);
    for (const auto& [id, address] : shops) {
        if (!invia(client, posta, address, subject, body, scheda, esito)) return esito;
        esito.stato.append(kInviato + address);
        // Marked shop by shop, so a stopped mailing can be taken up again: if the second of three
        // shops fails, the first is "OK", the other two still "SI", and the next run starts from
        // the second.
        run(db, u"UPDATE email SET invia = :ok WHERE id = :id"_s, {{u"ok"_s, u"OK"_s}, {u"id"_s, id}});
    }
    return esito;
}

} // namespace Titles
