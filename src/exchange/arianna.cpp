/*
 * Reads and writes the `parametri_arianna` row and checks the codes of the exchange. The password
 * passes through the caller's SecretBox, decrypted on reading and encrypted on writing, while the
 * partitions are read by a function of their own that needs no key. Saving does not check the two
 * codes, so a caller validates them first, as Ari04::salva() does.
 */
#include "exchange/arianna.h"

#include "core/codes.h"
#include "db/query.h"
#include "db/transaction.h"
#include "session/secrets.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Exchange {

namespace {

// "host:port" with a port of digits; a bare host (or an IPv6 address) has none.
std::optional<std::pair<QString, int>> splitPort(const QString& site)
{
    // "host:2121" gives "host" and 2121. An address such as "::1" does not match, because no colon
    // may come before the one that precedes the port. Five digits at most keep toInt() from
    // overflowing.
    static const QRegularExpression withPort(u"^([^:]+):(\\d{1,5})$"_s);
    const QRegularExpressionMatch m = withPort.match(site.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    return std::make_pair(m.captured(1), m.captured(2).toInt());
}

} // namespace

QString ParametriArianna::ftpHost() const
{
    const auto split = splitPort(sito_ftp);
    return split ? split->first : sito_ftp.trimmed();
}

int ParametriArianna::ftpPort() const
{
    const auto split = splitPort(sito_ftp);
    // 21 is the standard FTP control port.
    return split ? split->second : 21;
}

std::optional<ParametriArianna> leggiParametriArianna(Database& db, const SecretBox& secrets)
{
    Query q = run(db, u"SELECT codice_produttore, ean_arianna, sito_ftp, utenza_ftp, password, cartella, cartella_l "
                      "FROM parametri_arianna LIMIT 1"_s);
    if (!q.next()) return std::nullopt;
    ParametriArianna p;
    p.codice_produttore = q.text(u"codice_produttore"_s);
    p.ean_arianna = q.text(u"ean_arianna"_s);
    p.sito_ftp = q.text(u"sito_ftp"_s);
    p.utenza_ftp = q.text(u"utenza_ftp"_s);
    p.password = secrets.decrypt(q.text(u"password"_s));
    p.cartella = q.text(u"cartella"_s);
    p.cartella_l = q.text(u"cartella_l"_s);
    return p;
}

QList<std::optional<QString>> leggiPartizioniArianna(Database& db)
{
    QStringList columns;
    // The order of the columns fixes the order of the result: index 0 is partizione1.
    for (int n = 1; n <= 10; ++n) columns << u"partizione"_s + QString::number(n);
    Query q = run(db, u"SELECT "_s + columns.join(u", "_s) + u" FROM parametri_arianna LIMIT 1"_s);
    QList<std::optional<QString>> result;
    if (!q.next()) return result;
    for (const QString& c : columns) {
        const QVariant v = q.value(c);
        // Null and empty stay apart, because Ari04::carica() skips a null partition but shows an
        // empty one.
        result.append(v.isNull() ? std::nullopt : std::optional<QString>(v.toString()));
    }
    return result;
}

void salvaParametriArianna(Database& db, const SecretBox& secrets, const ParametriArianna& p,
                           const SalvataggioArianna& extra)
{
    QVariantMap values{{u"codice_produttore"_s, p.codice_produttore},
                       {u"ean_arianna"_s, p.ean_arianna},
                       {u"sito_ftp"_s, p.sito_ftp.left(20)},
                       {u"utenza_ftp"_s, p.utenza_ftp.left(20)},
                       {u"cartella"_s, p.cartella.left(20)},
                       {u"cartella_l"_s, p.cartella_l.left(20)}};
    // The cut applies to the clear text, before encryption; cutting the encrypted text would make
    // it undecipherable. When the password is unchanged its column is missing from the map, so the
    // UPDATE does not touch it.
    if (!extra.passwordInvariata) values.insert(u"password"_s, secrets.encrypt(p.password.left(20)));
    for (const PartizioneIsbn& part : extra.partizioni) {
        // Other numbers have no column, and the name built from them would make the whole
        // statement fail.
        if (part.numero < 1 || part.numero > 10) continue;
        const QString n = QString::number(part.numero);
        values.insert(u"partizione"_s + n, part.testo.left(20));
        values.insert(u"part_lung"_s + n, part.lunghezza);
    }
    // Opened before the count, so the test for a row and the write that depends on it belong to
    // one transaction.
    Transaction t(db);
    const bool exists = scalar(db, u"SELECT COUNT(*) FROM parametri_arianna"_s).toLongLong() > 0;
    if (exists) {
        // The column names are ours, never typed.
        QStringList sets;
        // Each key serves as both column and placeholder, as in "cartella = :cartella", so the
        // same map supplies the bound values.
        for (auto it = values.cbegin(); it != values.cend(); ++it) sets << it.key() + u" = :"_s + it.key();
        run(db, u"UPDATE parametri_arianna SET "_s + sets.join(u", "_s), values);
    } else {
        insertRow(db, u"parametri_arianna"_s, values);
    }
    t.commit();
}

} // namespace Exchange

namespace Exchange::Arianna {

bool codiceValido(const QString& codice)
{
    if (codice.size() != 13) return false;
    // Compares with '0' to '9' because QChar::isDigit() would also accept digits of other scripts.
    for (const QChar c : codice)
        if (c < u'0' || c > u'9') return false;
    // The first twelve and a blank, completed with their check digit.
    const QString completo = crea_ean_interno(QString(codice.left(12) + u' '));
    // The first twelve digits 123456789012 give check digit 8, so 1234567890128 passes and
    // 1234567890123 does not. The size is tested first because at(12) needs thirteen characters.
    return completo.size() == 13 && completo.at(12) == codice.at(12);
}

std::optional<QString> controllaCodici(const QString& produttore, const QString& destinatario)
{
    if (!codiceValido(produttore)) return kCodiceProduttoreInvalido;
    if (!codiceValido(destinatario)) return kCodiceAriannaInvalido;
    return std::nullopt;
}

} // namespace Exchange::Arianna
