#pragma once
// Every table whose rows carry a row identity (Table::identity), and the area
// whose race table declares the kinds of row a window shows from it. Each
// area's race test checks both ways: every table of the company's schema
// with an identity has its row here, and every row of its area has a kind.

#include <QList>
#include <QString>

#include <utility>

inline const QList<std::pair<QString, QString>>& identityKinds()
{
    static const QList<std::pair<QString, QString>> kinds{
        // table, area
        {QStringLiteral("bolte"), QStringLiteral("documents")},
        {QStringLiteral("bolmo"), QStringLiteral("documents")},
        {QStringLiteral("fatte"), QStringLiteral("documents")},
        {QStringLiteral("fatmo"), QStringLiteral("documents")},
        {QStringLiteral("reste"), QStringLiteral("documents")},
        {QStringLiteral("resmo"), QStringLiteral("documents")},
        {QStringLiteral("testao"), QStringLiteral("purchasing")},
        {QStringLiteral("ordini"), QStringLiteral("purchasing")},
        {QStringLiteral("testaof"), QStringLiteral("purchasing")},
        {QStringLiteral("ordinif"), QStringLiteral("purchasing")},
        {QStringLiteral("invte"), QStringLiteral("purchasing")},
        {QStringLiteral("invmo"), QStringLiteral("purchasing")},
        {QStringLiteral("testa"), QStringLiteral("sales")},
        {QStringLiteral("movimenti"), QStringLiteral("sales")},
        {QStringLiteral("prenotazioni"), QStringLiteral("sales")},
        {QStringLiteral("adozioni"), QStringLiteral("titles")},
        {QStringLiteral("pnota"), QStringLiteral("accounting")},
        {QStringLiteral("scadenze"), QStringLiteral("accounting")},
    };
    return kinds;
}
