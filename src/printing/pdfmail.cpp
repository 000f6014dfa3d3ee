/*
 * Composes subjects, bodies and status texts for outgoing documents and drives an `SmtpClient` for
 * two kinds of mail. `sendmail2` loads the ordinary mail account into the client, `inviaPec` the
 * certified one. Both set server, port, SSL, TLS, user and password before `send`, so nothing from
 * an earlier mail on the same client carries over. The client's zero return means success, and
 * both turn the outcome into a line for the user.
 */
#include "printing/pdfmail.h"

#include "net/smtpclient.h"
#include "session/settings.h"

using namespace Qt::StringLiterals;

namespace Printing {

QString pdfCreato(const QString& file, qint64 secondi)
{
    return u"\"%1\" was created! (%2 seconds)"_s.arg(file).arg(secondi);
}

QString pdfErrore(int numero, const QString& testo)
{
    return u"Error[%1]: %2"_s.arg(numero).arg(testo);
}

QString oggettoPdf(CopiaPdf copia, const QString& prefisso_file, qint32 numero, const QString& des_utente,
                   const QString& cod_tipo_doc)
{
    // Cut and then padded, the name takes exactly 30 characters: a five-letter name is followed by
    // 25 blanks.
    const QString societa = des_utente.left(30).leftJustified(30);
    switch (copia) {
    case CopiaPdf::Fattura:
        // The letter is always "F", also for a credit note's "N" file.
        return u"Fattura "_s + prefisso_file.left(4).leftJustified(4) + u"F"_s + QString::number(numero) + u".pdf"_s + societa;
    case CopiaPdf::Ddt:
        return (cod_tipo_doc.left(6) == u"DDTVEN"_s ? u"DDT vendita"_s : u"DDT deposito"_s) + QString::number(numero) + societa;
    case CopiaPdf::Intervallo:
        return u"Fattura "_s + societa;
    }
    // Reached only by a value outside the three cases; a new enumerator without its own case would
    // get an empty subject.
    return QString();
}

QString sendmail2(SmtpClient& client, const CompanySettings& s, bool ssl, const QString& oggetto, const QString& allegato)
{
    client.setServer(s.server_posta);
    client.setPort(25);
    client.setSsl(ssl);
    client.setTls(false);
    client.setUser(s.utente_posta);
    client.setPassword(s.password_posta);
    const int n = client.send(s.utente_posta, s.mittente_posta, oggetto, kCorpoPdf, allegato);
    return n == 0 ? kInviato : u"Error %1. %2"_s.arg(n).arg(client.errorString());
}

QString oggettoPec(const DocumentoPec& d)
{
    // The name goes in last, so a "%1" inside it stays as text.
    return u"Documento nr. %1  %2"_s.arg(d.numero).arg(d.cliente.left(45).leftJustified(45));
}

QString corpoPec(const QString& des_utente, QDate oggi, QTime ora)
{
    return u"Gentile Cliente "_s + u"\n\r"_s + u"In allegato le inviamo la fattura dalla "_s +
           des_utente.left(30).leftJustified(30) + u" In data "_s + oggi.toString(u"dd/MM/yyyy"_s) + u"  alle ore "_s +
           ora.toString(u"HH:mm:ss"_s);
}

QString inviaPec(SmtpClient& client, Database& db, CompanySettings& s, const QString& des_utente, const DocumentoPec& d,
                 QDate oggi, QTime ora)
{
    // A file for a public administration would reach nobody: it is not sent.
    if (const QString pubblica = Exchange::rifiutoPubblicaAmministrazione(db, d.documento); !pubblica.isEmpty())
        return pubblica;
    // This follows the refusal above, so a refused document leaves the settings untouched, while a
    // missing address still leaves port 25 in them.
    if (s.pec_porta == 0) s.pec_porta = 25;
    if (s.pec_sdi.trimmed().isEmpty()) return kPecNonInviata;
    client.setServer(s.pec_server);
    client.setPort(s.pec_porta);
    client.setSsl(s.pec_ssl == 1);
    client.setTls(true);
    client.setUser(s.pec_mittente);
    client.setPassword(s.pec_password);
    // The body's LF CR go as written: base64 keeps them off the wire.
    MailMessage m{s.pec_mittente, s.pec_sdi, oggettoPec(d), corpoPec(des_utente, oggi, ora), d.fileXml, true};
    const int n = client.send(m);
    // A failed send gives the same line as a missing address; the client's error number is not
    // passed on.
    return n == 0 ? u"Il file XML è  stato inviato al seguente indirizzo "_s + s.pec_sdi : kPecNonInviata;
}

} // namespace Printing
