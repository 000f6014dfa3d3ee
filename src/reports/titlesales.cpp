#include "reports/titlesales.h"

#include "common/titlecode.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QList>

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
    QVariant marg;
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
    TotaliDettaglio t;
    Currency& copertina = t.totali[0];
    Currency& vendite = t.totali[2];
    Currency& costi = t.totali[4];
    QList<Riga> cambiate;
    while (q.next()) {
        t.righe = true;
        const Currency quantita = Currency::fromWhole(q.integer(u"quantita"_s));
        if (!q.isNull(u"prezzo"_s)) copertina += q.currency(u"prezzo"_s) * quantita;
        if (!q.isNull(u"przsco"_s)) vendite += q.currency(u"przsco"_s) * quantita;
        if (!q.isNull(u"costof"_s)) costi += q.currency(u"costof"_s) * quantita;
        const Currency przsco = q.currency(u"przsco"_s);
        if (przsco.isZero()) continue;
        QVariant nuovo;   // no cost: no margin
        if (!q.isNull(u"costof"_s)) {
            const Currency marg = (przsco - q.currency(u"costof"_s)).mulDiv(100 * Currency::Scale, przsco.units());
            nuovo = QVariant::fromValue(marg);
        }
        const QVariant vecchio = q.value(u"marg"_s);
        const bool uguale = nuovo.isNull() ? vecchio.isNull()
                                           : !vecchio.isNull() && currencyFromVariant(vecchio) == nuovo.value<Currency>();
        if (uguale) continue;
        cambiate.append(Riga{{{u"codute"_s, scelta.codutente},
                              {u"bannoc"_s, q.value(u"bannoc"_s)},
                              {u"bnumer"_s, q.value(u"bnumer"_s)},
                              {u"bns"_s, q.value(u"bns"_s)}},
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
    // The titles of the lines, as each line stored its code.
    QStringList codici;
    {
        Query q = run(db, u"SELECT DISTINCT articoli FROM venmo"_s + f.sql + u" AND articoli IS NOT NULL"_s, f.values);
        while (q.next()) codici.append(q.text(u"articoli"_s));
    }
    if (codici.isEmpty()) return 0;
    Query titolo(db, u"SELECT costo FROM articoli WHERE "_s + codeCondition(u"codart"_s));
    Query scrivi(db, u"UPDATE venmo SET costof = :costo"_s + f.sql + u" AND articoli = :articoli"_s);
    int cambiate = 0;
    Transaction tx(db);
    for (const QString& stored : codici) {
        const TitleCode code = TitleCode::of(stored);
        if (code.blank) continue;
        titolo.bind(codeValues(code)).exec();
        if (!titolo.next()) continue;
        const QVariant costo = titolo.value(u"costo"_s);
        scrivi.bind(f.values).bind(u"articoli"_s, stored);
        if (costo.isNull())
            scrivi.bind(u"costo"_s, QVariant());
        else
            scrivi.bind(u"costo"_s, currencyFromVariant(costo));
        scrivi.exec();
        cambiate += scrivi.rowsAffected();
    }
    tx.commit();
    return cambiate;
}

} // namespace Statistiche
