#pragma once
// A company database for the reservations: two titles (A with no reserved
// copies yet, B with 2), three customers (1 the counter's generic one, 7 a
// shop customer, 8 suspended), the years 2025 and 2026.

#include "app/schema.h"
#include "app/setup.h"
#include "db/query.h"
#include "reservations/reservation.h"
#include "testinstallation.h"

#include <QTest>

inline const QDate kOggi(2026, 6, 15);
inline const QString kTitoloA = QStringLiteral("9788804668237");
inline const QString kTitoloB = QStringLiteral("9788806219352");

inline void fillReservationData(Database& db)
{
    App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
    run(db, QStringLiteral("INSERT INTO articoli (codart, desart, autore, editore, distrib, prezzo, sconto, przpub, "
                           "costo, cosmp, qpreno, dultord) VALUES "
                           "('9788804668237', 'I PROMESSI SPOSI', 'MANZONI', 'MONDADORI', 'MESSAGGERIE', 125000, 10, "
                           "112500, 80000, 79000, NULL, '2026-05-02'), "
                           "('9788806219352', 'IL GATTOPARDO', 'TOMASI', 'FELTRINELLI', 'MESSAGGERIE', 100050, 0, "
                           "100050, 60000, 60000, 2, NULL)"));
    run(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente, stato, telefono1, nazione) VALUES "
                           "(1, 'CLIENTE BANCO', 'A', NULL, NULL), (7, 'ROSSI MARIO', 'A', '051 111', 'old@example.it'), "
                           "(8, 'BIANCHI SOSPESO', 'S', NULL, NULL)"));
}

// A new reservation as the entry window fills it for customer 7 and title A.
inline Reservations::Entry nuovaEntry(const QString& copie = QStringLiteral("3"), const QString& stato = QStringLiteral("P"),
                                      const QString& acconto = QStringLiteral("5,00"))
{
    Reservations::Entry e;
    e.dataprew = QStringLiteral("15/06/2026");
    e.codcliw = QStringLiteral("7");
    e.descliw = QStringLiteral("ROSSI MARIO");
    e.telcliw = QStringLiteral("333 1234567");
    e.emailw = QStringLiteral("mario.rossi@example.it");
    e.copiew = copie;
    e.accontow = acconto;
    e.statow = stato;
    e.codarw = kTitoloA;
    e.desarw = QStringLiteral("I PROMESSI SPOSI");
    e.prezzow = QStringLiteral("12,50");
    e.scontow = QStringLiteral("10,00");
    e.przscow = QStringLiteral("11,25");
    e.stato_cliente = QStringLiteral("A");
    return e;
}
