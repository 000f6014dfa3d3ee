/*
 * Derives a title's cost and public price from its cover price and the publisher's discounts, and
 * writes them to all titles of that publisher. The update reads the whole list first, then runs
 * one of two prepared statements for each title and commits once at the end, so a failure on the
 * way commits nothing.
 */
#include "parties/publishertitles.h"

#include "db/query.h"
#include "db/transaction.h"
#include "common/stock.h"

using namespace Qt::StringLiterals;

namespace Parties {

namespace {

const QString kBloccato = u"XXXXXXXXXX"_s;

} // namespace

// The discount is held in Currency units, hence the division by Scale * 100: 20.00 at 15 percent
// gives 17.00.
Currency prezzoPubblicoEditore(Currency prezzo, Currency scoven, bool arrotonda)
{
    if (prezzo.isZero()) return prezzo;
    const Currency p = prezzo - prezzo.mulDiv(scoven.units(), Currency::Scale * 100);
    if (!arrotonda) return p;
    return priceEnding(p, prezzo.wholeFloor() > 10);
}

Currency costoEditore(Currency prezzo, double sco1)
{
    const double p = prezzo.toDouble();
    return Currency::fromDouble(roundHalfEven(p - sco1 / 100 * p, 2));
}

int aggiornaTitoliEditore(Database& db, const CondizioniEditore& c, const std::function<void(int, int)>& progress)
{
    // A blank name would otherwise be compared with titles that carry no publisher.
    if (c.editore.trimmed().isEmpty()) return 0;
    Transaction tx(db);
    struct Titolo {
        QString codart;
        Currency prezzo;
        bool bloccato;
    };
    QList<Titolo> titoli;
    Query q = run(db, u"SELECT codart, prezzo, codafo FROM articoli WHERE editore = :e"_s, {{u"e"_s, c.editore}});
    while (q.next())
        titoli.append({q.text(u"codart"_s), q.currency(u"prezzo"_s), q.text(u"codafo"_s) == kBloccato});

    Query libero(db, u"UPDATE articoli SET costo = :costo, sco1 = :sco1, sconto = :sconto, przpub = :przpub, "
                     "codistrib = :cd, distrib = :dd WHERE codart = :c"_s);
    Query bloccato(db, u"UPDATE articoli SET costo = :costo, sco1 = :sco1, codistrib = :cd, distrib = :dd "
                       "WHERE codart = :c"_s);
    int done = 0;
    for (const Titolo& t : titoli) {
        // The statement for blocked titles has no sconto and przpub, so those two are bound
        // further down for the others alone.
        Query& u = t.bloccato ? bloccato : libero;
        u.bind(u"costo"_s, costoEditore(t.prezzo, c.sco1))
            .bind(u"sco1"_s, c.sco1)
            .bind(u"cd"_s, c.coddistrib)
            .bind(u"dd"_s, c.dscdistrib)
            .bind(u"c"_s, t.codart);
        if (!t.bloccato)
            u.bind(u"sconto"_s, c.scoven.toDouble()).bind(u"przpub"_s, prezzoPubblicoEditore(t.prezzo, c.scoven, c.arrotonda));
        u.exec();
        // Runs before the commit, so the titles counted here are not final yet.
        if (progress) progress(++done, int(titoli.size()));
    }
    tx.commit();
    return int(titoli.size());
}

} // namespace Parties
