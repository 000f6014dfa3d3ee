#pragma once
// A company database with what the delivery notes need: the two kinds of
// note (sale "DDTVEN" series B1 moving stock; consignment "DDTCONDEP" series
// B4 moving only the consignment counter), a type entered in negative, the
// counter of B1 for 2026 at 41, a customer, a carrier and two titles.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "documents/ddt.h"
#include "testinstallation.h"

#include <QTest>

inline const QDate kOggi(2026, 6, 15);
inline const QString kTitoloA = QStringLiteral("9788804668237");
inline const QString kTitoloB = QStringLiteral("9788806219352");

inline void fillDeliveryNoteData(Database& db)
{
    App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
    const QStringList sql{
        QStringLiteral("INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno, conto_dep, posi, causale, porto) "
                       "VALUES ('DDTVEN', 'DDT vendita', 'SI', 'B1', '', '', 'B', 1, 1), "
                       "('DDTCONDEP', 'DDT conto deposito', 'NO', 'B4', '', 'SI', 'B', 1, 0), "
                       "('DDTRESO', 'DDT reso', 'SI', 'B5', 'M', '', 'B', 2, 0)"),
        QStringLiteral("INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'B1', 2026, 41), "
                       "(1, 'B4', 2026, 0)"),
        QStringLiteral("INSERT INTO clienti (codcliente, dsccliente, stato, sconto, codpagamento) VALUES "
                       "(2, 'ROSSI MARIO', 'A', 0, 0), (3, 'L''ALBERO LIBRERIA', 'A', 0, 0)"),
        QStringLiteral("INSERT INTO trasportatori (codtra, dsctraspo) VALUES (7, 'BARTOLINI')"),
        QStringLiteral("INSERT INTO articoli (codart, desart, ivart, umart, prezzo, costo, cosmp, qgia, qven, qcont, "
                       "valgia, tipges) VALUES "
                       "('9788804668237', 'I PROMESSI SPOSI', '04', 'PZ', 120000, 80000, 80000, 10, 0, 0, 800000, 'M'), "
                       "('9788806219352', 'IL GATTOPARDO', '04', 'PZ', 110000, 70000, 70000, 10, 0, 0, 700000, 'M')"),
    };
    for (const QString& s : sql) run(db, s);
}

inline Documents::Ddt::RifBolla nota(qint32 numero, const QString& serie = QStringLiteral("B1"), qint16 anno = 2026)
{
    return Documents::Ddt::RifBolla{1, anno, numero, serie};
}

inline Documents::Ddt::Testata testata(qint32 numero = 0, const QString& tipo = QStringLiteral("DDTVEN"),
                            const QString& serie = QStringLiteral("B1"))
{
    Documents::Ddt::Testata t;
    t.rif = nota(numero, serie);
    t.cod_tipo_doc = tipo;
    t.dataor = kOggi;
    t.cliente = 2;
    t.dsccliente = QStringLiteral("ROSSI MARIO");
    return t;
}
