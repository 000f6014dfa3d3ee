#pragma once
// The arrival notices of a confirmed load: one framed notice for each of the
// company's reservations that the load filled (state "A"), four across a
// landscape page of 650 x 450 units, in "courier new". A reservation without
// a customer name uses up its slot blank. The same reservations fill the
// confirmation window's grid.

#include "core/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class Database;
class Page;

namespace Purchasing::Carichi {

struct AvvisoArrivo {
    QVariant dsccliente;           // null: the slot stays blank
    QString descrizione, autorev, distribv;
    QVariant colli, quantita, acconto;
};

// The company's reservations arrived with this load, in their own order.
QList<AvvisoArrivo> avvisiCarico(Database& db, qint16 codute, qint16 anno, qint32 numero);

// Draws the notices; with none nothing is begun. The caller ends the document.
void stampaAvvisi(Page& page, const QList<AvvisoArrivo>& avvisi, QDate oggi);

} // namespace Purchasing::Carichi
