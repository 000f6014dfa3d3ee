/*
 * Gives the shared range-printing window what is particular to supplier orders: reading and
 * drawing one order, marking it as printed and wording the report of a saved file. Orders are
 * looked up by login company, the window's year and the number passed in.
 */
#include "purchasing/prt15.h"

#include "purchasing/orderprint.h"
#include "session/session.h"
#include "ui/registry.h"

using namespace Qt::StringLiterals;

namespace {
const QString kOrdineInesistente = u"Attenzione!  L'Ordine Nr. %1 dell'anno %2 non esiste: non viene stampato"_s;
} // namespace

// The last argument names the request value carrying the year; apriStampaOrdine must insert it
// under the same name.
Prt15::Prt15(Session& session, WindowRegistry& registry)
    : PrintRangeWindow(session, registry, u"prt15"_s, u"Stampa Ordini a Distributori"_s, u"anno_ordine_forn"_s)
{
}

bool Prt15::stampa(Page& page, qint32 numero)
{
    Session& s = session();
    std::optional<Purchasing::Ordini::OrdineStampa> o;
    if (!attempt([&] { o = Purchasing::Ordini::leggiOrdineStampa(*s.dati(), s.cod_utente, anno(), numero); })) return false;
    if (!o) {
        mostra_msg(kOrdineInesistente.arg(numero).arg(anno()));
        return false;
    }
    // Today's date and the company name come from the session and must be set before the order is
    // drawn.
    o->oggi = s.clock.today();
    o->des_utente = s.des_utente.str();
    Purchasing::Ordini::stampaOrdine(page, *o);
    return true;
}

void Prt15::stampato(qint32 numero) { Purchasing::Ordini::segnaStampato(*session().dati(), session().cod_utente, anno(), numero); }

QString Prt15::salvato() const { return u"Ordine salvato nel file "_s; }

void apriStampaOrdine(WindowRegistry& registry, qint32 numero, qint16 anno)
{
    OpenRequest r;
    // Both ends of the range get the same number, so order 12 is asked for as 12 to 12.
    r.values.insert(u"num_da"_s, numero);
    r.values.insert(u"num_a"_s, numero);
    r.values.insert(u"anno_ordine_forn"_s, anno);
    registry.open(u"prt15"_s, r);
}
