#pragma once
// The references an invoice gives beside its lines, as its prints show them
// and its electronic invoice carries them: the counter receipt it was made
// from and the customer's order number.

#include <QDate>
#include <QString>

// Whether the stored `scontrino` names a receipt: not blank, "." (what the
// invoice editor stores) or a zero (what sale and confirmed invoices store).
bool numeroScontrino(const QString& scontrino);

// "Scontrino Nr.   123  Del  14/06/2026" (the number as stored); empty when
// `scontrino` names no receipt.
QString riferimentoScontrino(const QString& scontrino, QDate datasco);

// "Ordine Nr.   A/17" (the number as stored).
QString riferimentoOrdine(const QString& numord);
