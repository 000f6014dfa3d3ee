// The publisher statistics over a large archive: 1,000,000 counter-sale
// lines, 50,000 titles, 2,000 publishers (an argument scales the lines down,
// "bench_publisherstats 100000"). Times both levels of the run, the result
// window's load of every title row (percentages written, totals) and its
// grid, beside one bare GROUP BY of the same totals.

#include "core/currency.h"
#include "db/listquery.h"
#include "db/query.h"
#include "engines.h"
#include "reports/publisherstats.h"

#include <QCoreApplication>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

namespace {

constexpr int kTitoli = 50000;
constexpr int kEditori = 2000;
int righe = 1000000;

QString codice(int t)
{
    return u"97888%1"_s.arg(qint64(t), 8, 10, QChar(u'0'));
}
// Some publishers are written in two letter cases.
QString editore(int t, int i)
{
    const QString nome = u"EDITORE %1"_s.arg(t % kEditori);
    return i % 7 == 0 ? nome.toLower() : nome;
}

void fill(Database& db)
{
    insertMany(db, u"editori"_s, {u"codeditore"_s, u"dsceditore"_s, u"sconto"_s}, kEditori,
               [](int i) { return QVariantList{i + 1, u"EDITORE %1"_s.arg(i), double(i % 40)}; });
    insertMany(db, u"venmo"_s,
               {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"descrizione"_s, u"autorev"_s,
                u"editorev"_s, u"usato"_s, u"quantita"_s, u"prezzo"_s, u"totrig"_s, u"costof"_s, u"bdator"_s},
               righe, [](int i) {
                   const int t = int((qint64(i) * 7919) % kTitoli);
                   return QVariantList{1,
                                       2026,
                                       i / 4 + 1,
                                       i % 4 + 1,
                                       codice(t),
                                       u"TITOLO %1"_s.arg(t),
                                       u"AUTORE %1"_s.arg(t % 3000),
                                       editore(t, i),
                                       i % 50 == 0 ? u"U"_s : u"N"_s,
                                       1 + i % 3,
                                       qint64(180000),
                                       qint64(171000) * (1 + i % 3),
                                       qint64(120000 + i % 9),
                                       QDate(2026, 1, 1).addDays(i % 365)};
               });
}

template <class F>
void timed(const char* engine, const char* what, F&& f)
{
    QElapsedTimer t;
    t.start();
    const QString detail = f();
    std::printf("sta03 %-10s %-34s %9.1f ms  %s\n", engine, what, ms(t), qPrintable(detail));
}

void measure(Database& db, const char* engine)
{
    QElapsedTimer t;
    t.start();
    fill(db);
    std::printf("sta03 %-10s %-34s %9.1f ms  %d lines\n", engine, "fill", ms(t), righe);

    for (const auto& [livello, name] : {std::tuple{LivelloEditori::Editore, "run per publisher"},
                                        std::tuple{LivelloEditori::TitoloEditore, "run per title"}}) {
        SceltaEditori s;
        s.livello = livello;
        s.codutente = 1;
        s.anno = 2026;
        s.data1 = u"01/01/2026"_s;
        s.data2 = u"31/12/2026"_s;
        s.postazione = u"BENCH"_s;
        s.oggi = QDate(2026, 12, 31);
        timed(engine, name, [&] {
            const EsitoEditori e = calc_editori(db, s);
            return u"%1 lines, %2 rows"_s.arg(e.letti).arg(e.righe);
        });
    }
    // The last run was per title: the result window's load over its rows.
    timed(engine, "sta03w load (percentages, totals)", [&] {
        const TotaliRisultato r = caricaRisultato(db, u"BENCH"_s);
        return u"sales %1"_s.arg(r.totali[2].toPlainText());
    });
    timed(engine, "sta03w grid", [&] {
        ListModel m;
        const QueryRisultato q = queryRisultato(u"BENCH"_s, u"valcop"_s, true);
        m.setQuery(db, q.sql, q.values, 0);
        return u"%1 rows"_s.arg(m.rowCount());
    });
    timed(engine, "bare GROUP BY per title", [&] {
        Query q = run(db, u"SELECT articoli, SUM(quantita), SUM(totrig), SUM(costof * quantita), "
                          "SUM(prezzo * quantita) FROM venmo WHERE codute = 1 AND bannoc = 2026 "
                          "AND NOT (usato = 'U' AND quantita < 0) GROUP BY articoli"_s);
        int n = 0;
        while (q.next()) ++n;
        return u"%1 groups"_s.arg(n);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1) righe = qMax(1, QString::fromLocal8Bit(argv[1]).toInt());
    forEachEngine("sta03", [](TestInstallation& inst, const char* engine) {
        try {
            measure(inst.db(), engine);
        } catch (const DbError& e) {
            std::printf("sta03 %-10s failed: %s\n", engine, qPrintable(e.fullText()));
        }
    });
    return 0;
}
