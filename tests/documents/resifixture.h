#pragma once
// A company database for the returns: the set-up's return type "DDTRESFOR"
// (series B2, a distributor's type: `archi` "F"; the company's counter of
// 2026 at 7, of 2025 at 40) and a second distributor's type "RESOFAT" of
// series F1 without a counter in 2026; two distributors (one suspended), the
// first with its site 3 in `sedid`; a carrier.

#include "app/schema.h"
#include "app/setup.h"
#include "db/query.h"
#include "documents/resi.h"
#include "testinstallation.h"

inline const QDate kOggiReso(2026, 6, 15);

inline void fillReturnData(Database& db)
{
    App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
    const QStringList sql{
        QStringLiteral("INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, archi) VALUES "
                       "('RESOFAT', 'Reso con fattura', 'SI', 'F1', 'F')"),
        QStringLiteral("DELETE FROM numeri WHERE tipo IN ('B2', 'F1')"),
        QStringLiteral("INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES "
                       "(1, 'B2', 2026, 7), (1, 'B2', 2025, 40), (2, 'B2', 2026, 90)"),
        QStringLiteral("INSERT INTO distributori (coddistrib, dscdistrib, stato, codpagamento, indirizzo, cap, citta) "
                       "VALUES (1, 'MESSAGGERIE LIBRARIE', 'A', 0, 'VIA VERDI 1', '20100', 'MILANO'), "
                       "(2, 'FASTBOOK', 'S', 0, 'VIA ROSSI 2', '10100', 'TORINO')"),
        QStringLiteral("INSERT INTO sedid (coddis, codsed, desede, indirizzo) VALUES "
                       "(1, 3, 'MAGAZZINO NORD', 'VIA NORD 3')"),
        QStringLiteral("INSERT INTO trasportatori (codtra, dsctraspo) VALUES (5, 'CORRIERE ESPRESSO')"),
    };
    for (const QString& s : sql) run(db, s);
}

// A new return of the company's "DDTRESFOR" in 2026 to distributor 1.
inline Documents::Resi::Testata resoNuovo(qint32 numero, bool proposto)
{
    Documents::Resi::Testata t;
    t.rif = Documents::Resi::RifReso{1, 2026, numero, QStringLiteral("B2")};
    t.proposto = proposto;
    t.cod_tipo_reso = Documents::Resi::kTipoIniziale;
    t.dataor = kOggiReso;
    t.cliente = 1;
    t.dsccliente = QStringLiteral("MESSAGGERIE LIBRARIE");
    return t;
}

// Two titles with 10 copies in stock (A proposed for return, 5 copies), a
// return type entered in negative, a type that moves no stock, and the last
// terms of customer 1 (the distributor's code) for title B.
inline const QString kResoA = QStringLiteral("9788804668237");
inline const QString kResoB = QStringLiteral("9788806219352");

inline void fillReturnTitles(Database& db)
{
    const QStringList sql{
        QStringLiteral("INSERT INTO articoli (codart, desart, ivart, umart, prezzo, sco1, editore, qgia, qres, valgia, "
                       "cosmp, qtares, tipges) VALUES "
                       "('9788804668237', 'I PROMESSI SPOSI', '04', 'PZ', 125000, 0, 'MONDADORI', 10, 0, 800000, 80000, 5, 'M'), "
                       "('9788806219352', 'IL GATTOPARDO', '22', 'CP', 200000, 25, 'FELTRINELLI', 10, 0, 700000, 70000, 0, 'M')"),
        QStringLiteral("INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno) VALUES "
                       "('RESONEG', 'Reso in negativo', 'SI', 'B2', 'M'), ('RESONOMAG', 'Reso senza magazzino', 'NO', 'B2', '')"),
        QStringLiteral("INSERT INTO ultprezzo (codute, codcli, articoli, sconto, prezzo) VALUES (1, 1, '9788806219352', 35, 90000)"),
    };
    for (const QString& s : sql) run(db, s);
}
