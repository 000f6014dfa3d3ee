#pragma once
// A company database for the statistics: three distributors (the third
// suspended), publishers with their discounts, and lines of counter sales
// (`venmo`) and loads (`ordinif`) written from short descriptions.

#include "app/schema.h"
#include "app/setup.h"
#include "core/currency.h"
#include "db/query.h"

#include <QDate>
#include <QStringList>

inline const QString kPostazione = QStringLiteral("CASSA1");

inline void fillStatsData(Database& db)
{
    App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
    run(db, QStringLiteral("INSERT INTO distributori (coddistrib, dscdistrib, indirizzo, cap, citta, provincia, stato) "
                           "VALUES (1, 'MESSAGGERIE LIBRI', 'VIA VERDI 8', '20090', 'ASSAGO', 'MI', 'A'), "
                           "(2, 'PDE', 'VIA ROMA 1', '50100', 'FIRENZE', NULL, 'A'), "
                           "(3, 'ALI', 'VIA PO 2', '10100', 'TORINO', 'TO', 'S')"));
    run(db, QStringLiteral("INSERT INTO editori (codeditore, dsceditore, sconto, stato) VALUES "
                           "(1, 'MONDADORI', 30, 'A'), (2, 'EINAUDI', 25, 'A'), (3, 'EINAUDI', 99, 'A')"));
}

// A money figure written the Italian way ("0,125"), as ten-thousandths.
inline QVariant money(const QString& text)
{
    if (text == QStringLiteral("~")) return QVariant();
    return Currency::parse(text)->units();
}

inline QVariant textOrNull(const QString& text)
{
    return text == QStringLiteral("~") ? QVariant() : QVariant(text);
}

// One line: "title|distributor|publisher|qty|cover price|line total|unit cost|used|yyyy-mm-dd|discounted price"
// ("~" for a field holding no value; the last three may be left out), numbered
// after the lines before it.
inline void writeLine(Database& db, const QString& table, const QString& line, int number, int company = 1)
{
    const QStringList f = line.split(u'|');
    const QDate date = QDate::fromString(f.value(8, QStringLiteral("2026-03-10")), Qt::ISODate);
    const bool sales = table == QStringLiteral("venmo");
    QVariantMap row{{sales ? QStringLiteral("codute") : QStringLiteral("codutente"), company},
                    {QStringLiteral("bannoc"), date.year()},
                    {QStringLiteral("bnumer"), number},
                    {QStringLiteral("bns"), 1},
                    {QStringLiteral("articoli"), textOrNull(f.at(0))},
                    {QStringLiteral("descrizione"), QStringLiteral("TITOLO ") + f.at(0)},
                    {QStringLiteral("distribv"), textOrNull(f.at(1))},
                    {QStringLiteral("editorev"), textOrNull(f.at(2))},
                    {QStringLiteral("quantita"), f.at(3).toInt()},
                    {QStringLiteral("prezzo"), money(f.at(4))},
                    {QStringLiteral("totrig"), money(f.at(5))},
                    {QStringLiteral("costof"), money(f.at(6))},
                    {QStringLiteral("bdator"), date}};
    // A load line: every copy came.
    if (!sales) row.insert(QStringLiteral("quanci"), f.at(3).toInt());
    if (sales) {
        row.insert(QStringLiteral("usato"), textOrNull(f.value(7, QStringLiteral("N"))));
        row.insert(QStringLiteral("przsco"), money(f.value(9, QStringLiteral("~"))));
    }
    insertRow(db, table, row);
}

inline void writeLines(Database& db, const QString& table, const QStringList& lines)
{
    int n = 1;
    for (const QString& l : lines) writeLine(db, table, l, n++);
}
