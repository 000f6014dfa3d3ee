/*
 * Reads the rows of a price-list table for the grid, checks and deletes them, and turns the rows
 * given packages into lines of a customer order. The table name comes from tabellaListino and is
 * handed as text to righeListino, cancellaRiga and confermaGriglia, which put it into their SQL.
 * Nothing is kept between calls: the packages arrive as Scelta values, and confermaGriglia reads
 * price and packaging again from the table inside its transaction.
 */
#include "purchasing/pricelistgrid.h"

#include "common/castelletto.h"
#include "core/boxvalues.h"
#include "db/claim.h"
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
    // A table name cannot be a bound value, so it becomes part of the SQL text; the check in
    // tabellaListino is what keeps quote marks out of it.
    return u"\""_s + tabella + u"\""_s;
}

// The order is a contract: positions 0 to 7 become the cells that codart() and controllaRiga read
// by index, and position 8 is codlis, kept outside the cells. A column inserted in between shifts
// them all.
const QString kColonne = u"colli, codart, desart, umart, imbart, przart, ivart, desfor, codlis"_s;

} // namespace

std::optional<QString> tabellaListino(const QString& codlis)
{
    static const QRegularExpression due(u"^[A-Za-z0-9]{2}$"_s);
    if (!due.match(codlis).hasMatch()) return std::nullopt;
    // Lowered because a quoted name keeps its case: the codes "AB" and "ab" both give listiab.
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
        // The text is a starting point, not a filter: every later description follows too. A row
        // with a null desart fails the comparison, though Tutte lists it.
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
    // A cell beyond the end of a short list is an invalid QVariant, so it counts as null and
    // passes. A stored 0 passes as well, since its text is "0".
    const auto vuota = [&celle](int c) {
        const QVariant v = celle.value(c);
        return !v.isNull() && v.toString().isEmpty();
    };
    const std::pair<int, QString> controlli[] = {{2, kSenzaDescrizione}, {3, kSenzaUnita}, {4, kSenzaImballo},
                                                 {5, kSenzaPrezzo},      {6, kSenzaIva}};
    // The order of the pairs decides the message: with description and price both empty, only the
    // one for the description is given.
    for (const auto& [c, messaggio] : controlli)
        if (vuota(c)) return Controllo{false, messaggio};
    // Tested after the loop, so a missing price is still reported when "Colli" is empty too.
    if (vuota(0)) return Controllo{false, QString()};
    return Controllo{};
}

QString doppioClic(const QString& colli)
{
    const double v = roundHalfEven(leadingDecimal(colli), 0);
    // The rounding serves the test alone: "0.4" rounds to 0 and gives "1", while "2.6" comes back
    // as typed.
    return v == 0 ? u"1"_s : colli;
}

std::optional<qint64> colliDigitati(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // The comma becomes a point before the number is read, and halves go to the even side: "2,5"
    // gives 2 and "3,5" gives 4.
    return qint64(roundHalfEven(leadingDecimal(QString(t).replace(u',', u'.')), 0));
}

void cancellaRiga(Database& db, const QString& tabella, const RigaListino& riga)
{
    run(db, u"DELETE FROM %1 WHERE codart = :a AND codlis = :l"_s.arg(identificatore(tabella)),
        {{u"a"_s, riga.codart()}, {u"l"_s, riga.codlis}});
}

EsitoGriglia confermaGriglia(Database& db, const QString& tabella, const OrdineCliente& ordine, const QList<Scelta>& scelte)
{
    EsitoGriglia e;
    QList<Scelta> scelti;
    for (const Scelta& s : scelte)
        if (s.colli != 0) scelti.append(s);
    // Tested before the transaction opens, so an empty choice takes no locks.
    if (scelti.isEmpty()) {
        e.refusal = Refusal{QString(), kNessunProdotto, Msg::Ok, -1};
        return e;
    }
    // The same three values serve the header and the MAX(bns) query; the column names differ
    // between the tables, the placeholders do not.
    const QVariantMap chiave{{u"u"_s, ordine.codute}, {u"a"_s, ordine.anno}, {u"n"_s, ordine.numero}};
    Transaction tx(db);
    // The order held first, as its own line save holds it: an order deleted
    // meanwhile takes no line, nor the order that took its number since.
    QVariantMap testata = chiave;
    QString laTestata = u"codutente = :u AND anno = :a AND numero = :n"_s;
    if (ordine.id != 0) {
        laTestata += u" AND id = :id"_s;
        testata.insert(u"id"_s, ordine.id);
    }
    if (lockRows(db, u"testa"_s, laTestata, testata) == 0) {
        e.refusal = Refusal{QString(), kModificatoAltrove};
        return e;
    }
    // Numbered as the order's own lines are, one workstation at a time.
    lockNumbering(db, u"movimenti", ordine.numero);
    // Prepared once and bound again for each row chosen.
    Query riga(db, u"SELECT desart, umart, ivart, ea1art, imbart, przart FROM %1 WHERE codart = :a AND codlis = :l"_s.arg(
                       identificatore(tabella)));
    for (const Scelta& s : scelti) {
        riga.bind(u"a"_s, s.codart).bind(u"l"_s, s.codlis).exec();
        if (!riga.next()) {
            // Deleted from the list at another workstation since it was shown.
            e.refusal = Refusal{QString(), kModificatoAltrove};
            // Lines inserted for earlier rows stay uncommitted. e.righe has already counted them,
            // so it has a meaning only without a refusal.
            return e;
        }
        const qint64 imbart = riga.integer(u"imbart"_s);
        const Currency przart = riga.currency(u"przart"_s);
        // Packages go to `quantita` and their product with the packaging to `colli`: 3 packages of
        // 12 at 2.50 give quantita 3 (30000 ten-thousandths), colli 36 and totrig 90.00.
        const qint64 colli = s.colli * imbart;
        const QVariantMap row{{u"codute"_s, ordine.codute},
                              {u"bannoc"_s, ordine.anno},
                              {u"bnumer"_s, ordine.numero},
                              {u"articoli"_s, s.codart},
                              {u"unitam"_s, riga.text(u"umart"_s)},
                              {u"imballo"_s, imbart},
                              {u"prezzo"_s, QVariant::fromValue(przart)},
                              {u"quantita"_s, QVariant::fromValue(Currency::fromUnits(s.colli * 10000))},
                              {u"colli"_s, colli},
                              {u"totrig"_s, QVariant::fromValue(importoRiga(przart, colli, 0))},
                              {u"descrizione"_s, riga.text(u"desart"_s)},
                              {u"iva"_s, riga.text(u"ivart"_s)},
                              {u"eanrig"_s, riga.text(u"ea1art"_s)}};
        // Ends the read before the insert; row must be complete by now, as the record's values are
        // gone afterwards.
        riga.raw().finish();
        // The maximum is read again for each row within the transaction, so the second row chosen
        // is numbered after the first.
        insertNumbered(db, u"SELECT MAX(bns) FROM movimenti WHERE codute = :u AND bannoc = :a AND bnumer = :n"_s, chiave,
                       [&](qint32 bns) {
                           QVariantMap r = row;
                           r.insert(u"bns"_s, bns);
                           insertRow(db, u"movimenti"_s, r);
                       });
        ++e.righe;
    }
    tx.commit();
    return e;
}

} // namespace Purchasing::Listini
