#include "reports/titlesales.h"

#include "common/titlecode.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QHash>
#include <QList>
#include <optional>

using namespace Qt::StringLiterals;

namespace Statistiche {

namespace {

QString rightTrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

// The lines of the selection: the condition and its values. The publisher's
// name is a bound value, compared without trailing blanks.
QueryDettaglio filtro(const SceltaDettaglio& s)
{
    QueryDettaglio f;
    f.sql = u" WHERE codute = :societa AND bannoc = :anno"_s;
    f.values = {{u"societa"_s, s.codutente}, {u"anno"_s, s.anno_sel}};
    if (s.data_dal.isValid()) {
        f.sql += u" AND bdator >= :dal"_s;
        f.values.insert(u"dal"_s, s.data_dal);
    }
    if (s.data_al.isValid()) {
        f.sql += u" AND bdator <= :al"_s;
        f.values.insert(u"al"_s, s.data_al);
    }
    const QString editore = rightTrimmed(s.des_editore_filtro);
    if (!editore.isEmpty()) {
        f.sql += u" AND RTRIM(editorev) = :editore"_s;
        f.values.insert(u"editore"_s, editore);
    }
    return f;
}

struct Riga {
    QVariantMap chiave;
    QVariant vecchio;
    QVariant nuovo;
};

double percento(Currency parte, Currency totale)
{
    return parte.toDouble() / totale.toDouble() * 100.0;
}

} // namespace

QueryDettaglio queryDettaglio(const SceltaDettaglio& scelta)
{
    QueryDettaglio q = filtro(scelta);
    q.sql = u"SELECT articoli AS codice, descrizione AS titolo, bdator AS data, prezzo AS prz_cop, sconto, przsco, "
            "costof AS costo, marg, quantita, totrig AS importo FROM venmo"_s +
            q.sql + u" ORDER BY descrizione, bannoc, bnumer, bns"_s;
    return q;
}

TotaliDettaglio caricaDettaglio(Database& db, const SceltaDettaglio& scelta)
{
    const QueryDettaglio f = filtro(scelta);
    Query q = run(db,
                  u"SELECT bannoc, bnumer, bns, quantita, prezzo, przsco, costof, marg FROM venmo"_s + f.sql +
                      u" ORDER BY descrizione, bannoc, bnumer, bns"_s,
                  f.values);
    // Read by position, as selected: bannoc 0, bnumer 1, bns 2, quantita 3,
    // prezzo 4, przsco 5, costof 6, marg 7.
    TotaliDettaglio t;
    Currency& copertina = t.totali[0];
    Currency& vendite = t.totali[2];
    Currency& costi = t.totali[4];
    QList<Riga> cambiate;
    while (q.next()) {
        t.righe = true;
        const Currency quantita = Currency::fromWhole(q.value(3).toLongLong());
        if (!q.value(4).isNull()) copertina += currencyFromVariant(q.value(4)) * quantita;
        if (!q.value(5).isNull()) vendite += currencyFromVariant(q.value(5)) * quantita;
        if (!q.value(6).isNull()) costi += currencyFromVariant(q.value(6)) * quantita;
        const Currency przsco = currencyFromVariant(q.value(5));
        if (przsco.isZero()) continue;
        QVariant nuovo;   // no cost: no margin
        if (!q.value(6).isNull()) {
            const Currency marg = (przsco - currencyFromVariant(q.value(6))).mulDiv(100 * Currency::Scale, przsco.units());
            nuovo = QVariant::fromValue(marg);
        }
        const QVariant vecchio = q.value(7);
        const bool uguale = nuovo.isNull() ? vecchio.isNull()
                                           : !vecchio.isNull() && currencyFromVariant(vecchio) == nuovo.value<Currency>();
        if (uguale) continue;
        cambiate.append(Riga{{{u"codute"_s, scelta.codutente},
                              {u"bannoc"_s, q.value(0)},
                              {u"bnumer"_s, q.value(1)},
                              {u"bns"_s, q.value(2)}},
                             vecchio, nuovo});
    }
    if (!copertina.isZero()) t.totali[3] = Currency::fromDouble(percento(copertina - vendite, copertina));
    if (!costi.isZero() && !vendite.isZero()) t.totali[5] = Currency::fromDouble(percento(vendite - costi, vendite));
    if (cambiate.isEmpty()) return t;

    Transaction tx(db);
    Query scrivi(db, u"UPDATE venmo SET marg = :marg WHERE codute = :codute AND bannoc = :bannoc AND "
                     "bnumer = :bnumer AND bns = :bns"_s);
    for (const Riga& r : cambiate) {
        scrivi.bind(r.chiave);
        if (r.nuovo.isNull())
            scrivi.bind(u"marg"_s, QVariant());
        else
            scrivi.bind(u"marg"_s, r.nuovo.value<Currency>());
        scrivi.exec();
    }
    tx.commit();
    t.margini = int(cambiate.size());
    return t;
}

int aggiornaCosti(Database& db, const SceltaDettaglio& scelta)
{
    const QueryDettaglio f = filtro(scelta);
    Query righe = run(db, u"SELECT bannoc, bnumer, bns, articoli, costof FROM venmo"_s + f.sql, f.values);
    Query titolo(db, u"SELECT costo FROM articoli WHERE "_s + codeCondition(u"codart"_s));
    // Each title's cost, looked up once: none when the title is missing.
    QHash<QString, std::optional<QVariant>> costi;
    QList<Riga> cambiate;
    while (righe.next()) {
        const TitleCode code = TitleCode::of(righe.text(u"articoli"_s));
        if (code.blank) continue;
        auto at = costi.find(code.trimmed);
        if (at == costi.end()) {
            titolo.bind(codeValues(code)).exec();
            at = costi.insert(code.trimmed, titolo.next() ? std::optional(titolo.value(u"costo"_s)) : std::nullopt);
        }
        if (!*at) continue;
        const QVariant costo = **at;
        const QVariant vecchio = righe.value(u"costof"_s);
        const bool uguale = costo.isNull() ? vecchio.isNull()
                                           : !vecchio.isNull() && currencyFromVariant(vecchio) == currencyFromVariant(costo);
        if (uguale) continue;
        cambiate.append(Riga{{{u"codute"_s, scelta.codutente},
                              {u"bannoc"_s, righe.value(u"bannoc"_s)},
                              {u"bnumer"_s, righe.value(u"bnumer"_s)},
                              {u"bns"_s, righe.value(u"bns"_s)}},
                             vecchio, costo.isNull() ? QVariant() : QVariant::fromValue(currencyFromVariant(costo))});
    }
    if (cambiate.isEmpty()) return 0;
    Transaction tx(db);
    Query scrivi(db, u"UPDATE venmo SET costof = :costo WHERE codute = :codute AND bannoc = :bannoc AND "
                     "bnumer = :bnumer AND bns = :bns"_s);
    for (const Riga& r : cambiate) {
        scrivi.bind(r.chiave);
        if (r.nuovo.isNull())
            scrivi.bind(u"costo"_s, QVariant());
        else
            scrivi.bind(u"costo"_s, r.nuovo.value<Currency>());
        scrivi.exec();
    }
    tx.commit();
    return int(cambiate.size());
}

} // namespace Statistiche
