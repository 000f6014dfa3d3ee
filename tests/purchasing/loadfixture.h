/*
 * Seeds a company database for load-line tests and builds the load, its stored header and the
 * boxes of a title line. fillLoadData comes first, since the builders use its document type,
 * series, distributor and titles by value. caricoNuovo and rigaTitolo only fill structures in
 * memory, while testataCarico writes a row, which a test needs when its lines must find a header
 * already stored.
 */
#pragma once
// A company database for the load lines: the load type "FATTACQIMM" (series
// CF, counter of 2026 at 7, moves stock), a distributor, a publisher with a
// de-taxation code, two titles with stock, an open supplier-order line.

#include "app/schema.h"
#include "app/setup.h"
#include "db/query.h"
#include "purchasing/loadline.h"
#include "testinstallation.h"

#include <QTest>

inline const QDate kOggiCarico(2026, 6, 15);
inline const QString kTitoloUno = QStringLiteral("9788804668237");
inline const QString kTitoloDue = QStringLiteral("9788806219352");

inline void fillLoadData(Database& db)
{
    App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
    // The stock figures agree with one another, in ten-thousandths: 10 copies worth 1000000 give
    // the average cost 100000, and 4 worth 280000 give 70000. Change one and the others must
    // follow. The three order lines are for the same title but differ in user, year or bflag1, so
    // a search that ignores one of these can pick the wrong line.
    const QStringList sql{
        QStringLiteral("INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
                       "('FATTACQIMM', 'Fattura acquisto', 'SI', 'CF', 'A')"),
        QStringLiteral("INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'CF', 2026, 7), (2, 'CF', 2026, 7)"),
        QStringLiteral("INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (1, 'MESSAGGERIE LIBRARIE', 'A')"),
        QStringLiteral("INSERT INTO editori (codeditore, dsceditore, stato, codlif) VALUES "
                       "(1, 'MONDADORI', 'A', '04'), (2, 'FELTRINELLI', 'A', NULL)"),
        QStringLiteral("INSERT INTO articoli (codart, desart, editore, autore, distrib, ivart, umart, tipart, prezzo, "
                       "costo, sco1, sco2, sco3, scomag, qgia, valgia, qacq, cosmp) VALUES "
                       "('9788804668237', 'I PROMESSI SPOSI', 'MONDADORI', 'MANZONI', 'MESSAGGERIE', '04', 'PZ', 'L', "
                       "200000, 140000, 30, 0, 0, '10+1', 10, 1000000, 10, 100000), "
                       "('9788806219352', 'IL GATTOPARDO', 'FELTRINELLI', 'TOMASI', 'MESSAGGERIE', '04', NULL, 'L', "
                       "110000, 70000, 0, 0, 0, NULL, 4, 280000, 4, 70000)"),
        QStringLiteral("INSERT INTO ordini (codutente, bannoc, bnumer, bns, articoli, quantita, bflag1) VALUES "
                       "(1, 2026, 1, 1, '9788804668237', 6, 'O'), (2, 2025, 3, 1, '9788804668237', 2, ' '), "
                       "(1, 2026, 1, 2, '9788804668237', 9, 'E')"),
    };
    for (const QString& s : sql) run(db, s);
}

// No load number is set here. A test for another user must give the same codutente to
// testataCarico, or load and header will not belong together.
inline Purchasing::Carichi::Carico caricoNuovo(qint16 codutente = 1)
{
    Purchasing::Carichi::Carico c;
    c.codutente = codutente;
    c.anno = 2026;
    c.serie_num_doc = QStringLiteral("CF");
    c.cod_tipo_doc = QStringLiteral("FATTACQIMM");
    c.cod_distributore = 1;
    c.des_distributore = QStringLiteral("MESSAGGERIE LIBRARIE");
    return c;
}

// The header of load `numero` of 2026, as the load editor stores it before
// its lines.
inline void testataCarico(Database& db, qint32 numero, const QString& tipodoc = QStringLiteral("FATTACQIMM"),
                          qint16 codutente = 1)
{
    // Supplier 1 and its name repeat the seeded distributor and what caricoNuovo holds.
    insertRow(db, QStringLiteral("testaof"),
              {{QStringLiteral("codutente"), codutente}, {QStringLiteral("anno"), 2026}, {QStringLiteral("numero"), numero},
               {QStringLiteral("tipodoc"), tipodoc}, {QStringLiteral("dataor"), QDate(2026, 6, 10)},
               {QStringLiteral("codfor"), 1}, {QStringLiteral("dscfornitore"), QStringLiteral("MESSAGGERIE LIBRARIE")}});
}

// The boxes of a title line as the window leaves them before a save.
inline Purchasing::Carichi::BoxRiga rigaTitolo(const QString& code = kTitoloUno, const QString& quanci = QStringLiteral("3"),
                                   const QString& costof = QStringLiteral("2,375"))
{
    // Only the code follows the argument; description and publisher stay those of kTitoloUno. The
    // cover cost 20,000 and the discount 30 match that title's row, where 20 less 30% gives its
    // costo of 14. The finished cost 2,375 is independent of them and has three decimals.
    Purchasing::Carichi::BoxRiga b;
    b.codarw = code;
    b.desarw = QStringLiteral("I PROMESSI SPOSI");
    b.editorew = QStringLiteral("MONDADORI");
    b.costobw = QStringLiteral("20,000");
    b.sco1w = QStringLiteral("30");
    b.costofw = costof;
    b.colliw = QStringLiteral("6");
    b.quanciw = quanci;
    b.ivaw = QStringLiteral("04");
    b.umw = QStringLiteral("PZ");
    return b;
}
