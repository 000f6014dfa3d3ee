#pragma once
// What the benchmarks of the statistics by party share (bench_distributorstats,
// "sta01"; bench_publisherstats, "sta03"): the titles' codes, the
// counter-sale line both archives are filled with, the line each timed step
// prints, and the main that measures on every engine.

#include "db/database.h"
#include "engines.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdio>

// Title t's code: "97888" and t in 8 digits.
inline QString codiceTitolo(int t)
{
    return QStringLiteral("97888%1").arg(qint64(t), 8, 10, QChar(u'0'));
}

// The title of counter-sale line i among `titoli` titles.
inline int titoloVendita(int i, int titoli)
{
    return int((qint64(i) * 7919) % titoli);
}

// The columns of a counter-sale line (`venmo`) both benchmarks write, in the
// order of `rigaVendita`; each adds its own after them.
inline const QStringList kColonneVendita{
    QStringLiteral("codute"),   QStringLiteral("bannoc"),   QStringLiteral("bnumer"),   QStringLiteral("bns"),
    QStringLiteral("articoli"), QStringLiteral("descrizione"), QStringLiteral("editorev"), QStringLiteral("usato"),
    QStringLiteral("quantita"), QStringLiteral("prezzo"),   QStringLiteral("totrig"),   QStringLiteral("costof"),
    QStringLiteral("bdator")};

// Counter-sale line i of title t and publisher `editore`: company 1, 2026,
// four lines to a sale, one line in 50 used, 1 to 3 copies at 18,00 sold at
// 17,10, a cost of 12,00 and a little, dated through the year.
inline QVariantList rigaVendita(int i, int t, const QString& editore)
{
    return {1,
            2026,
            i / 4 + 1,
            i % 4 + 1,
            codiceTitolo(t),
            QStringLiteral("TITOLO %1").arg(t),
            editore,
            i % 50 == 0 ? QStringLiteral("U") : QStringLiteral("N"),
            1 + i % 3,
            qint64(180000),
            qint64(171000) * (1 + i % 3),
            qint64(120000 + i % 9),
            QDate(2026, 1, 1).addDays(i % 365)};
}

// Times a step and prints "<label> <engine> <what> <ms> ms  <what the step
// returned>" (a step that returns nothing: the time alone).
struct Cronometro {
    const char* label;
    const char* engine;

    template <class F>
    void operator()(const char* what, F&& step) const
    {
        QElapsedTimer t;
        t.start();
        const QString detail = step();
        if (detail.isEmpty())
            std::printf("%s %-10s %-34s %9.1f ms\n", label, engine, what, ms(t));
        else
            std::printf("%s %-10s %-34s %9.1f ms  %s\n", label, engine, what, ms(t), qPrintable(detail));
    }
};

// A benchmark's main: stdout a line at a time, measure(database, engine) on
// every engine, a database error printed as that engine's failure.
template <class Measure>
int mainStatistiche(int argc, char** argv, const char* label, Measure&& measure)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    forEachEngine(label, [&](TestInstallation& inst, const char* engine) {
        try {
            measure(inst.db(), engine);
        } catch (const DbError& e) {
            std::printf("%s %-10s failed: %s\n", label, engine, qPrintable(e.fullText()));
        }
    });
    return 0;
}
