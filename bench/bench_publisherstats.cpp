// The publisher statistics over a large archive: 1,000,000 counter-sale
// lines, 50,000 titles, 2,000 publishers (an argument scales the lines down,
// "bench_publisherstats 100000"). Times both levels of the run, the result
// window's load of every title row (percentages written, totals) and its
// grid, beside one bare GROUP BY of the same totals.

#include "core/currency.h"
#include "db/listquery.h"
#include "db/query.h"
#include "reports/publisherstats.h"
#include "statsbench.h"

#include <tuple>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

namespace {

constexpr int kTitoli = 50000;
constexpr int kEditori = 2000;
int righe = 1000000;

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
    insertMany(db, u"venmo"_s, kColonneVendita + QStringList{u"autorev"_s}, righe, [](int i) {
        const int t = titoloVendita(i, kTitoli);
        return rigaVendita(i, t, editore(t, i)) << u"AUTORE %1"_s.arg(t % 3000);
    });
}

void measure(Database& db, const char* engine)
{
    const Cronometro timed{"sta03", engine};
    timed("fill", [&] {
        fill(db);
        return u"%1 lines"_s.arg(righe);
    });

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
        timed(name, [&] {
            const EsitoEditori e = calc_editori(db, s);
            return u"%1 lines, %2 rows"_s.arg(e.letti).arg(e.righe);
        });
    }
    // The last run was per title: the result window's load over its rows.
    timed("sta03w load (percentages, totals)", [&] {
        const TotaliRisultato r = caricaRisultato(db, u"BENCH"_s);
        return u"sales %1"_s.arg(r.totali[2].toPlainText());
    });
    timed("sta03w grid", [&] {
        ListModel m;
        const QueryRisultato q = queryRisultato(u"BENCH"_s, u"valcop"_s, true);
        m.setQuery(db, q.sql, q.values, 0);
        return u"%1 rows"_s.arg(m.rowCount());
    });
    timed("bare GROUP BY per title", [&] {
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
    if (argc > 1) righe = qMax(1, QString::fromLocal8Bit(argv[1]).toInt());
    return mainStatistiche(argc, argv, "sta03", measure);
}
