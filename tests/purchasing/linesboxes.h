#pragma once
// The boxes of a supplier-order line and of an inventory line as their
// windows fill them for a title: the race table and the tests of rows shown
// type the same. Header only: a test that includes it links the purchasing logic.

#include "purchasing/inventory.h"
#include "purchasing/orders.h"

// Ord01's boxes: `copie` copies of `code` at a cover cost of 12,00 and a
// finished cost of 8,40.
inline Purchasing::Ordini::BoxRiga boxOrdine(const QString& code, int copie)
{
    Purchasing::Ordini::BoxRiga b;
    b.codarw = code;
    b.colliw = QString::number(copie);
    b.costo = Purchasing::Ordini::BoxCosto{QStringLiteral("12,00"), QStringLiteral("0"), QStringLiteral("0"),
                                           QStringLiteral("0"), QString(), QString(), QStringLiteral("8,40")};
    b.desarw = QStringLiteral("TITOLO");
    b.ivaw = QStringLiteral("51");
    return b;
}

// inv02's boxes: `copie` copies of `code` counted at 8,40; `riga` the line
// picked (0 a new one) and `idRiga` its identity.
inline Purchasing::Inventari::RigaBox rigaInventario(const QString& code, qint32 copie, qint32 riga = 0, qint64 idRiga = 0)
{
    Purchasing::Inventari::RigaBox r;
    r.codarw = code;
    r.eanw = code;
    r.descrw = QStringLiteral("TITOLO");
    r.quanw = QString::number(copie);
    r.prezzow = QStringLiteral("8,40");
    r.ivaw = QStringLiteral("51");
    r.umw = QStringLiteral("PZ");
    r.riga_sel = riga;
    r.id_riga = idRiga;
    return r;
}
