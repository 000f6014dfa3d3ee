/*
 * Looks up who a document is addressed to, as one value built from a few short queries. `anagr2`
 * starts from a customer code and adds the chosen site and the carrier, while `anagrf` starts from
 * a distributor code and adds a site only. Both go through `sede`, and neither stops when its
 * first query finds no row.
 */
#include "printing/invoiceparty.h"

#include "core/fixedtext.h"
#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Printing {

namespace {

// The first site of the customer with that code, by name.
std::optional<SedeA4> sede(Database& db, qint64 cliente, std::optional<qint16> codsed)
{
    // Site names order the rows and only the first is taken, so without a code the result is the
    // customer's first site by `desede`.
    Query q(db, codsed ? u"SELECT * FROM sedi WHERE codcliente = :c AND codsed = :s ORDER BY desede"_s
                       : u"SELECT * FROM sedi WHERE codcliente = :c ORDER BY desede"_s);
    q.bind(u"c"_s, cliente);
    // The marker :s exists only in the statement chosen for a given code, so this condition must
    // stay the same as the one above.
    if (codsed) q.bind(u"s"_s, *codsed);
    q.exec();
    if (!q.next()) return std::nullopt;
    return SedeA4{q.text(u"desede"_s), q.text(u"indirizzo"_s), q.text(u"cap"_s), q.text(u"citta"_s),
                  q.text(u"provincia"_s)};
}

} // namespace

PartePrt10a anagr2(Database& db, qint64 cod_cliente, qint16 cod_sede_sel, qint64 cod_trasp_sel)
{
    PartePrt10a p;
    Query c(db, u"SELECT codcliente, dsccliente, sconto, codlis FROM clienti WHERE codcliente = :c"_s);
    c.bind(u"c"_s, cod_cliente).exec();
    if (c.next()) {
        p.trovata = true;
        p.codice = c.integer(u"codcliente"_s);
        p.nome = fixedText(c.text(u"dsccliente"_s), 45);
        p.sconto = currencyFromVariant(c.value(u"sconto"_s));
        // Set for every customer found, even when the column is null, unlike the distributor's
        // list in `anagrf`.
        p.listino = fixedText(c.text(u"codlis"_s), 2);
    }
    c.raw().finish();
    p.sede = sede(db, cod_cliente, cod_sede_sel);
    Query v(db, u"SELECT * FROM trasportatori WHERE codtra = :t"_s);
    v.bind(u"t"_s, cod_trasp_sel).exec();
    if (v.next())
        p.vettore = VettoreA4{v.text(u"dsctraspo"_s), v.text(u"indirizzo"_s), v.text(u"cap"_s), v.text(u"citta"_s),
                              v.text(u"provincia"_s)};
    return p;
}

PartePrt10a anagrf(Database& db, qint64 cod_distributore)
{
    PartePrt10a p;
    Query d(db, u"SELECT coddistrib, dscdistrib, codlif FROM distributori WHERE coddistrib = :c"_s);
    d.bind(u"c"_s, cod_distributore).exec();
    if (d.next()) {
        p.trovata = true;
        p.codice = d.integer(u"coddistrib"_s);
        p.nome = fixedText(d.text(u"dscdistrib"_s), 45);
        // A null code leaves `listino` unset, which tells the caller to keep its present price
        // list.
        if (!d.isNull(u"codlif"_s)) p.listino = fixedText(d.text(u"codlif"_s), 2);
    }
    d.raw().finish();
    // The distributor's own code plays no part here: each distributor gets the same first site by
    // name.
    p.sede = sede(db, kClienteSediDistributori, std::nullopt);
    return p;
}

} // namespace Printing
