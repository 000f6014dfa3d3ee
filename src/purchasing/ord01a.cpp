#include "purchasing/ord01a.h"

#include "session/session.h"

using namespace Qt::StringLiterals;
using namespace Ordini;

Ord01a::Ord01a(Session& session, WindowRegistry& registry)
    : FinestraCopie(session, registry, u"Ord01a"_s, u"Inserimento articolo"_s)
{
}

EsitoLinea Ord01a::carica(Via via)
{
    return inserisciArticolo(*session().dati(), session().clock, ordine_, valori_.value(u"cod_articolo"_s).toString(),
                             quanciw->text(), via);
}

Ord01c::Ord01c(Session& session, WindowRegistry& registry)
    : FinestraCopie(session, registry, u"Ord01c"_s, u"Modifica quantità"_s)
{
}

EsitoLinea Ord01c::carica(Via via)
{
    return cambiaQuantita(*session().dati(), ordine_, valori_.value(u"riga_sel"_s).toInt(), QuantitaRiga::Ordinata,
                          quanciw->text(), via);
}

Ord01e::Ord01e(Session& session, WindowRegistry& registry)
    : FinestraCopie(session, registry, u"Ord01e"_s, u"Modifica Quantità"_s)
{
}

EsitoLinea Ord01e::carica(Via via)
{
    return cambiaQuantita(*session().dati(), ordine_, valori_.value(u"riga_sel"_s).toInt(), QuantitaRiga::Tre,
                          quanciw->text(), via);
}
