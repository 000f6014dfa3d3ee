/*
 * Gives the shared range-printing window what is particular to counter-invoices: reading and
 * drawing one load, the window to open at the end and the wording for a saved file.
 */
#include "purchasing/prt16.h"

#include "purchasing/ddtnoteprint.h"
#include "session/session.h"
#include "ui/registry.h"

using namespace Qt::StringLiterals;

namespace {
const QString kCaricoInesistente = u"Attenzione!  Il Carico Nr. %1 dell'anno %2 non esiste: non viene stampato"_s;
} // namespace

Prt16::Prt16(Session& session, WindowRegistry& registry)
    : PrintRangeWindow(session, registry, u"prt16"_s, u"Stampa Controfattura Distributori"_s, u"anno_carico"_s)
{
}

// A failed read and a load that does not exist both return false, but the second shows its number
// and year. Session date and company name are filled in just before drawing.
bool Prt16::stampa(Page& page, qint32 numero)
{
    Session& s = session();
    std::optional<Purchasing::Ordini::Controfattura> c;
    if (!attempt([&] { c = Purchasing::Ordini::leggiControfattura(*s.dati(), s.cod_utente, anno(), numero); })) return false;
    if (!c) {
        mostra_msg(kCaricoInesistente.arg(numero).arg(anno()));
        return false;
    }
    c->oggi = s.clock.today();
    c->des_utente = s.des_utente.str();
    Purchasing::Ordini::stampaControfattura(page, *c);
    return true;
}

void Prt16::fine() { registry().open(u"ord09"_s); }

QString Prt16::salvato() const { return u"Controfattura salvata nel file "_s; }
