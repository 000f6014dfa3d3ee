#include "purchasing/pricelistgrid.h"

#include "common/castelletto.h"
#include "core/boxvalues.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Purchasing::Listini {

namespace {

// The table name as an identifier: built only from a checked code, and quoted.
QString identificatore(const QString& tabella)
{
    return u"\""_s + tabella + u"\""_s;
}

const QString kColonne = u"colli, codart, desart, umart, imbart, przart, ivart, desfor, codlis"_s;

} // namespace

std::optional<QString> tabellaListino(const QString& codlis)
{
    static const QRegularExpression due(u"^[A-Za-z0-9]{2}$"_s);
    if (!due.match(codlis).hasMatch()) return std::nullopt;
    return u"listi"_s + codlis.toLower();
}

QString descrizioneListino(Database& db, const QString& codlis)
{
    return scalar(db, u"SELECT dsclistino FROM listini WHERE codlis = :c"_s, {{u"c"_s, codlis}}).toString();
}

QList<RigaListino> righeListino(Database& db, const QString& tabella, Ricerca ricerca, const QString& testo)
{
    QString sql = u"SELECT %1 FROM %2 WHERE tipges = 'M'"_s.arg(kColonne, identificatore(tabella));
    QVariantMap v;
    switch (ricerca) {
    case Ricerca::Tutte: sql += u" ORDER BY desart"_s; break;
    case Ricerca::Alfabetica:
        sql += u" AND desart >= :t ORDER BY desart"_s;
        v.insert(u"t"_s, testo);
        break;
    case Ricerca::Codice:
        sql += u" AND codart >= :t ORDER BY codart"_s;
        v.insert(u"t"_s, testo);
        break;
    }
    QList<RigaListino> out;
    for (Query q = run(db, sql, v); q.next();) {
        RigaListino r;
        r.codlis = q.value(8).toString();
        for (int c = 0; c < 8; ++c) r.celle.append(q.value(c));
        out.append(r);
    }
    return out;
}

Controllo controllaRiga(const QVariantList& celle)
{
    const auto vuota = [&celle](int c) {
        const QVariant v = celle.value(c);
        return !v.isNull() && v.toString().isEmpty();
    };
    const std::pair<int, QString> controlli[] = {{2, kSenzaDescrizione}, {3, kSenzaUnita}, {4, kSenzaImballo},
                                                 {5, kSenzaPrezzo},      {6, kSenzaIva}};
    for (const auto& [c, messaggio] : controlli)
        if (vuota(c)) return Controllo{false, messaggio};
    if (vuota(0)) return Controllo{false, QString()};
    return Controllo{};
}

QString doppioClic(const QString& colli)
{
    const double v = roundHalfEven(leadingDecimal(colli), 0);
    return v == 0 ? u"1"_s : colli;
}

void scriviColli(Database& db, const QString& tabella, const RigaListino& riga, std::optional<qint64> colli)
{
    run(db, u"UPDATE %1 SET colli = :q WHERE codart = :a AND codlis = :l"_s.arg(identificatore(tabella)),
        {{u"q"_s, colli ? QVariant(*colli) : QVariant(QMetaType::fromType<qint64>())},
         {u"a"_s, riga.codart()},
         {u"l"_s, riga.codlis}});
}

void cancellaRiga(Database& db, const QString& tabella, const RigaListino& riga)
{
    run(db, u"DELETE FROM %1 WHERE codart = :a AND codlis = :l"_s.arg(identificatore(tabella)),
        {{u"a"_s, riga.codart()}, {u"l"_s, riga.codlis}});
}

EsitoGriglia confermaGriglia(Database& db, const QString& tabella, qint16 codute, qint16 anno, qint32 numero)
{
    EsitoGriglia e;
    Transaction tx(db);
    struct Scelta {
        QString codart, codlis, desart, umart, ivart, ea1art;
        qint64 colli = 0, imbart = 0;
        Currency przart;
    };
    QList<Scelta> scelte;
    for (Query q = run(db, u"SELECT codart, codlis, desart, umart, ivart, ea1art, colli, imbart, przart FROM %1 "
                           "WHERE colli IS NOT NULL AND colli <> 0"_s.arg(identificatore(tabella)));
         q.next();)
        scelte.append({q.text(u"codart"_s), q.text(u"codlis"_s), q.text(u"desart"_s), q.text(u"umart"_s),
                       q.text(u"ivart"_s), q.text(u"ea1art"_s), q.integer(u"colli"_s), q.integer(u"imbart"_s),
                       q.currency(u"przart"_s)});
    if (scelte.isEmpty()) {
        e.refusal = Refusal{QString(), kNessunProdotto, Msg::Ok, -1};
        return e;
    }
    const QVariantMap chiave{{u"u"_s, codute}, {u"a"_s, anno}, {u"n"_s, numero}};
    qint32 bns = qint32(
        scalar(db, u"SELECT COALESCE(MAX(bns), 0) FROM movimenti WHERE codute = :u AND bannoc = :a AND bnumer = :n"_s,
               chiave)
            .toLongLong());
    Query svuota(db, u"UPDATE %1 SET colli = NULL WHERE codart = :a AND codlis = :l"_s.arg(identificatore(tabella)));
    for (const Scelta& s : scelte) {
        const qint64 colli = s.colli * s.imbart;
        insertRow(db, u"movimenti"_s,
                  {{u"codute"_s, codute},
                   {u"bannoc"_s, anno},
                   {u"bnumer"_s, numero},
                   {u"bns"_s, ++bns},
                   {u"articoli"_s, s.codart},
                   {u"unitam"_s, s.umart},
                   {u"imballo"_s, s.imbart},
                   {u"prezzo"_s, QVariant::fromValue(s.przart)},
                   {u"quantita"_s, QVariant::fromValue(Currency::fromUnits(s.colli * 10000))},
                   {u"colli"_s, colli},
                   {u"totrig"_s, QVariant::fromValue(importoRiga(s.przart, colli, 0))},
                   {u"descrizione"_s, s.desart},
                   {u"iva"_s, s.ivart},
                   {u"eanrig"_s, s.ea1art}});
        svuota.bind(u"a"_s, s.codart).bind(u"l"_s, s.codlis).exec();
        ++e.righe;
    }
    tx.commit();
    return e;
}

} // namespace Purchasing::Listini
