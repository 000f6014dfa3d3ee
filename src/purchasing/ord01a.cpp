/*
 * Supplies the writes behind the small copies windows. Each override of carica() passes the order,
 * the opener's values and the unparsed text of quanciw to a function of the order module and
 * returns its EsitoLinea, from which FinestraCopie::salva() decides on message, closing and hand
 * back.
 */
#include "purchasing/ord01a.h"

#include "session/session.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

Ord01a::Ord01a(Session& session, WindowRegistry& registry)
    : FinestraCopie(session, registry, u"Ord01a"_s, u"Inserimento articolo"_s)
{
}

EsitoLinea Ord01a::carica(Via via)
{
    return inserisciArticolo(*session().dati(), session().clock, ordine_, valori_.value(u"cod_articolo"_s).toString(),
                             quanciw->text(), via);
}

FinestraQuantita::FinestraQuantita(Session& session, WindowRegistry& registry, const QString& name,
                                   const QString& caption, QuantitaRiga quale)
    : FinestraCopie(session, registry, name, caption), quale_(quale)
{
}

EsitoLinea FinestraQuantita::carica(Via via)
{
    // The line goes both by its number and by its identity, as the opener sent them; a key missing
    // from valori_ reads as 0.
    return cambiaQuantita(*session().dati(), ordine_, valori_.value(u"riga_sel"_s).toInt(), quale_, quanciw->text(),
                          via, valori_.value(u"id_riga"_s).toLongLong());
}

QString FinestraQuantita::colonna() const
{
    return quale_ == QuantitaRiga::Ordinata ? u"Q_ord"_s : u"Q_Tre"_s;
}

Ord01c::Ord01c(Session& session, WindowRegistry& registry)
    : FinestraQuantita(session, registry, u"Ord01c"_s, u"Modifica quantità"_s, QuantitaRiga::Ordinata)
{
}

Ord01e::Ord01e(Session& session, WindowRegistry& registry)
    : FinestraQuantita(session, registry, u"Ord01e"_s, u"Modifica Quantità"_s, QuantitaRiga::Tre)
{
}
