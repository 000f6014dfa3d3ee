/*
 * Seeds a company database for inventory tests and builds the document key, header and line boxes
 * that those tests pass in. fillInventoryData runs once on a new database; resetInventories then
 * puts documents and counter back to a known state. Variation 30 comes from the reset, so a test
 * that needs it must call that first. The builders' defaults fit the seeded rows, so a change on
 * one side has to be made on the other.
 */
#pragma once
// A company database for the inventories: the set-up's types "INVENTARIO"
// and "VARINVE" on series IV, the counter of company 1 for 2026 at 11 (none
// for 2025), a stock variation numbered 30, two titles and an agent.

#include "app/schema.h"
#include "app/setup.h"
#include "db/query.h"
#include "purchasing/inventorystock.h"
#include "testinstallation.h"

#include <QTest>

inline const QDate kOggiInventario(2026, 6, 15);
inline const QString kLibroUno = QStringLiteral("9788804668237");
inline const QString kLibroDue = QStringLiteral("9788806219352");

inline void fillInventoryData(Database& db)
{
    App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
    const QStringList sql{
        QStringLiteral("INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'IV', 2026, 11), (2, 'IV', 2026, 4)"),
        QStringLiteral("INSERT INTO articoli (codart, desart, ivart, umart, prezzo, costo, cofart, qgia) VALUES "
                       "('9788804668237', 'I PROMESSI SPOSI', '04', 'PZ', 200000, 140000, 120000, 10), "
                       "('9788806219352', 'IL GATTOPARDO', '22', NULL, 110000, 70000, 60000, 4)"),
        QStringLiteral("INSERT INTO agenti (codage, dscagente) VALUES (3, 'ROSSI MARIO')"),
    };
    for (const QString& s : sql) run(db, s);
}

// Resets the documents and the counter before each test.
inline void resetInventories(Database& db)
{
    run(db, QStringLiteral("DELETE FROM invmo"));
    run(db, QStringLiteral("DELETE FROM invte"));
    // Only company 1's counter goes back to 11; company 2's keeps whatever a test left in it.
    run(db, QStringLiteral("UPDATE numeri SET ultnum = 11 WHERE tipo = 'IV' AND codutente = 1"));
    run(db, QStringLiteral("INSERT INTO invte (codutente, anno, numero, tipodoc, regis, totimp, totiva, totale) "
                           "VALUES (1, 2026, 30, 'VARINVE', 'R', 50000, 0, 50000)"));
}

// The default number 12 is the one that follows the counter's 11.
inline Purchasing::Inventari::Documento documento(qint32 numero = 12, qint16 anno = 2026)
{
    return Purchasing::Inventari::Documento{1, anno, numero, QStringLiteral("INVENTARIO"), QStringLiteral("IV")};
}

inline Purchasing::Inventari::Intestazione intestazione(const QString& numero = QStringLiteral("12"),
                                            const QString& data = QStringLiteral("15/06/2026"))
{
    // 3 is the agent seeded above, ROSSI MARIO.
    return Purchasing::Inventari::Intestazione{numero, data, 3};
}

// The default cost of 14 is the title's own: costo 140000 is in ten-thousandths. Code and
// description are fixed to kLibroUno.
inline Purchasing::Inventari::RigaBox rigaLibro(const QString& quantita = QStringLiteral("3"),
                                    const QString& costo = QStringLiteral("14"), const QString& iva = QStringLiteral("04"))
{
    Purchasing::Inventari::RigaBox r;
    r.codarw = kLibroUno;
    r.descrw = QStringLiteral("I PROMESSI SPOSI");
    r.quanw = quantita;
    r.prezzow = costo;
    r.ivaw = iva;
    r.umw = QStringLiteral("PZ");
    return r;
}
