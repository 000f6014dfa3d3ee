/*
 * Fills the tables that order tests read, writing rows directly instead of going through an order
 * window. A test runs fillOrderData once on its database, then order for a header in testa and
 * line for each row in movimenti. Header and line are tied by user code, year and number alone,
 * and no function here checks that the header exists, so the caller must pass the same three
 * values to both.
 */
#pragma once
// A company database with what the customer orders need: three customers
// (7 with a delivery site and terms 30, 9 suspended, 11 a name with an
// apostrophe), a carrier, two payment terms (30 plain, 40 consignment), and
// a helper that writes an order's header and lines as they are stored.

#include "app/setup.h"
#include "db/query.h"

#include <QDate>

namespace OrderFixture {

inline const QDate kOggi(2026, 6, 15);

inline void fillOrderData(Database& db)
{
    App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
    run(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente, indirizzo, cap, citta, stato, sconto, codlis, "
                           "agente, codpagamento, bofa) VALUES "
                           "(7, 'ROSSI MARIO', 'VIA ROMA 1', '20100', 'MILANO', 'A', 50000, '01', 0, 30, 'B'), "
                           "(9, 'BIANCHI SOSPESO', '', '', '', 'S', 0, '', 0, 0, 'B'), "
                           "(11, 'D''AMICO LIBRI', 'VIA PO 3', '10100', 'TORINO', 'A', 0, '', 0, 0, 'F')"));
    run(db, QStringLiteral("INSERT INTO sedi (codcliente, codsed, dsccliente, desede, indirizzo, citta, telefono1) VALUES "
                           "(7, 2, 'ROSSI MARIO', 'MAGAZZINO NORD', 'VIA NORD 5', 'MONZA', '039111')"));
    run(db, QStringLiteral("INSERT INTO trasportatori (codtra, dsctraspo) VALUES (5, 'BARTOLINI')"));
    run(db, QStringLiteral("INSERT INTO tabsca (tcod, tdsc, tip_doc) VALUES (30, 'RIMESSA 30 GG', ''), "
                           "(40, 'CONTO DEPOSITO', 'CD')"));
}

// The name is stored as given, not looked up from cliente: a test that passes 9 and leaves nome
// out gets a header for customer 9 named ROSSI MARIO. Padding brings the name to 45 characters, so
// the 11 of ROSSI MARIO gain 34 blanks; a longer name is not cut.
inline void order(Database& db, qint16 codutente, qint16 anno, qint32 numero, QDate data = kOggi,
                  qint32 cliente = 7, const QString& nome = QStringLiteral("ROSSI MARIO"),
                  const QString& flagfa = QStringLiteral("L"))
{
    insertRow(db, QStringLiteral("testa"),
              {{QStringLiteral("codutente"), codutente}, {QStringLiteral("anno"), anno}, {QStringLiteral("numero"), numero},
               {QStringLiteral("dataor"), data}, {QStringLiteral("cliente"), cliente},
               {QStringLiteral("dsccliente"), nome.leftJustified(45, u' ')}, {QStringLiteral("flagfa"), flagfa},
               {QStringLiteral("dscsede"), QString()}, {QStringLiteral("codlis"), QStringLiteral("01")}});
}

// The caller picks bns, so a second line of the same order needs its own number.
inline void line(Database& db, qint16 codutente, qint16 anno, qint32 numero, qint32 bns, qint32 colli,
                 const QString& bflag2 = QStringLiteral("O"))
{
    insertRow(db, QStringLiteral("movimenti"),
              {{QStringLiteral("codute"), codutente}, {QStringLiteral("bannoc"), anno}, {QStringLiteral("bnumer"), numero},
               {QStringLiteral("bns"), bns}, {QStringLiteral("colli"), colli}, {QStringLiteral("bflag2"), bflag2},
               {QStringLiteral("tipmov"), QStringLiteral("AR")}, {QStringLiteral("articoli"), QStringLiteral("X")}});
}

} // namespace OrderFixture
