#include "exchange/arianna.h"

#include "db/query.h"
#include "db/transaction.h"
#include "session/secrets.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// "host:port" with a port of digits; a bare host (or an IPv6 address) has none.
std::optional<std::pair<QString, int>> splitPort(const QString& site)
{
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

void salvaParametriArianna(Database& db, const SecretBox& secrets, const ParametriArianna& p)
{
    const QVariantMap values{{u"codice_produttore"_s, p.codice_produttore},
                             {u"ean_arianna"_s, p.ean_arianna},
                             {u"sito_ftp"_s, p.sito_ftp.left(20)},
                             {u"utenza_ftp"_s, p.utenza_ftp.left(20)},
                             {u"password"_s, secrets.encrypt(p.password.left(20))},
                             {u"cartella"_s, p.cartella.left(20)},
                             {u"cartella_l"_s, p.cartella_l.left(20)}};
    Transaction t(db);
    const bool exists = scalar(db, u"SELECT COUNT(*) FROM parametri_arianna"_s).toLongLong() > 0;
    if (exists)
        run(db, u"UPDATE parametri_arianna SET codice_produttore = :codice_produttore, ean_arianna = :ean_arianna, "
                "sito_ftp = :sito_ftp, utenza_ftp = :utenza_ftp, password = :password, cartella = :cartella, "
                "cartella_l = :cartella_l"_s,
            values);
    else
        insertRow(db, u"parametri_arianna"_s, values);
    t.commit();
}
