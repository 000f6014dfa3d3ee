/*
 * Builds a supplier order as fixed-width text, saves it to disk, mails it as an attachment and
 * marks the order as sent. The steps run in that order and each failure returns at once, so the
 * mark is reached only after a send that returned 0.
 */
#include "purchasing/ordermail.h"
#include "purchasing/orders_p.h"

#include "core/currency.h"
#include "core/filetexts.h"
#include "core/textconv.h"
#include "db/query.h"
#include "db/transaction.h"
#include "net/smtpclient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

using namespace detail;

// Year 2024, number 37 and 3 copies give "2024", "00037", the code filled to 15, "00003" and the
// description filled to 50. Codes and descriptions are cleaned before being cut, so the widths
// count the cleaned text.
QByteArray recordOrdine(qint16 anno, qint32 numero, const QString& codice, qint64 copie, const QString& descrizione)
{
    // A stored text never ends the record inside its field.
    const QString text = QString::number(anno) + u"%1"_s.arg(numero, 5, 10, QChar(u'0'))
        + recordText(codice).left(15).leftJustified(15, u' ') + u"%1"_s.arg(copie, 5, 10, QChar(u'0'))
        + recordText(descrizione).left(50).leftJustified(50, u' ') + u"\r\n"_s;
    return toWindows1252(text);
}

QByteArray fileOrdine(Database& db, const RifOrdine& rif)
{
    QByteArray out;
    Query q = run(db, u"SELECT bannoc, bnumer, articoli, quantita, descrizione FROM ordini WHERE "_s + kLineKey
                          + u" ORDER BY bns"_s,
                  keyValues(rif));
    // The copies are rounded to a whole number first, because the field has no place for decimals.
    while (q.next())
        out += recordOrdine(qint16(q.integer(u"bannoc"_s)), qint32(q.integer(u"bnumer"_s)), q.text(u"articoli"_s),
                            qint64(roundHalfEven(q.number(u"quantita"_s), 0)), q.text(u"descrizione"_s));
    return out;
}

QString oggettoOrdine(const QDate& oggi, const QString& des_utente)
{
    // The company name apart from the date, without the blanks of its field.
    return u"Ordine inviato il "_s + oggi.toString(u"dd/MM/yyyy"_s) + u' ' + des_utente.left(30).trimmed();
}

EsitoInvioOrdine inviaOrdine(Database& db, SmtpClient& client, const PostaOrdini& posta, const RifOrdine& rif,
                             const QString& percorso, const QDate& oggi, const QString& des_utente)
{
    EsitoInvioOrdine e;
    const QByteArray data = fileOrdine(db, rif);
    // Tested before the address, so an order without lines is reported as such even when the order
    // desk is not set, and no file is created for it.
    if (data.isEmpty()) {
        e.nessunaRiga = true;
        return e;
    }
    if (posta.indirizzo_ordini.trimmed().isEmpty()) {
        e.daImpostare = true;
        return e;
    }
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        // A file that cannot be written borrows the mail client's number for an unreadable
        // attachment, so the status text has the same form as a failed sending.
        e.stato = u"Error "_s + QString::number(int(SmtpClient::Error::AttachmentUnreadable)) + u". "_s
            + file.errorString();
        return e;
    }
    // Closed before sending, so that what is still buffered reaches the disk: the client is given
    // the path, not the bytes.
    file.close();
    client.setServer(posta.server);
    client.setPort(25);
    client.setSsl(true);
    client.setTls(false);
    client.setUser(posta.utente);
    client.setPassword(posta.password);
    // The account's user name serves as the sender address too, so it has to be a full address.
    const int n = client.send(posta.utente, posta.indirizzo_ordini.trimmed(), oggettoOrdine(oggi, des_utente),
                              kCorpoOrdine, percorso);
    if (n != 0) {
        e.stato = u"Error "_s + QString::number(n) + u". "_s + client.errorString();
        return e;
    }
    // Opened after the sending, so no transaction stays open while the mail server is being waited
    // for.
    Transaction tx(db);
    run(db, u"UPDATE testao SET stampato = 'S' WHERE "_s + kKey, keyValues(rif));
    tx.commit();
    e.inviato = true;
    e.stato = kInviatoOk;
    return e;
}

} // namespace Purchasing::Ordini
