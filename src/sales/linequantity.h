#pragma once
// The quantity of one line of a counter sale changed (ven07e "Modifica
// Quantità"): the line moved back, then forward with its new quantity, so
// the title's counters and the reorder proposal move by the difference and
// the reservation or voucher the line took stays taken. One transaction.

#include "sales/saleline.h"

namespace Sales {

// Why a line of the sale may not change: its receipt was printed, it was
// invoiced, or it is archived (every archived sale had its receipt).
SaleLock bloccoRiga(Database& db, const SaleTables& tables, const SaleKey& key);

// The line's new quantity: its total at its discounted price (to the cent,
// halves to even); a used copy sold at half price taken back (below 1) costs
// what it was paid. A quantity of 0 is accepted.
EsitoVariazione cambiaQuantita(Database& db, const SaleTables& tables, const SaleKey& key, qint32 bns,
                               qint32 quantita, const QDateTime& ora);

} // namespace Sales
