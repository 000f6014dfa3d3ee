#pragma once
// "Stampa Elenco" of the inventory list: " ELENCO INVENTARI ", one boxed row
// per head in the list's order (customer and site cells left empty), 50 to
// a page, then the totals band with the list's three boxes as they stand.

#include "print/boxedlist.h"
#include "purchasing/inventorystock.h"
#include "purchasing/orderlistprint.h"

class Page;

namespace Purchasing::Inventari {
void stampaElencoInventari(Page& page, ListHeading heading, const QList<RigaElenco>& rows,
                           const Purchasing::Ordini::BoxTotaliElenco& box);
// What the confirmation of document `numero` left to check: the titles not
// found, with the missing copies so far, and the lines whose cost differs
// from their title's. Listing units, Courier; nothing is drawn when both
// parts are empty.
void stampaEsitoConferma(Page& page, const ListHeading& heading, qint32 numero, const EsitoConferma& esito);
// "Stampa Elenco" of the snapshot list: " ELENCO INVENTARI " with its own
// bands (the period with a missing bound as 30/12/1899), six boxed columns
// (the kind is not printed), 50 rows to a page, no total.
void stampaElencoFotografie(Page& page, const ListHeading& heading, const QList<Fotografia>& rows);
// A snapshot's cells as the list and its print show them.
QStringList celleFotografia(const Fotografia& f);
} // namespace Purchasing::Inventari
