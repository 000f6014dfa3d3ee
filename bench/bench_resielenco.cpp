// "Crea Doc" over a catalogue with proposals for one distributor, and the
// return list of a year: bench_resielenco [titles proposals returns]
// (default 20000 300 2000; the full sizes are 200000 3000 5000; PostgreSQL
// fills its tables 2000 rows at a time, so its counts round up). Prints the
// figures on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL. It never fails on time.

#include "app/setup.h"
#include "core/clock.h"
#include "documents/resielenco.h"
#include "engines.h"

#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace Documents::Resi;

int main(int argc, char** argv)
{
    const int titles = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int proposals = argc > 2 ? std::atoi(argv[2]) : 300;
    const int returns = argc > 3 ? std::atoi(argv[3]) : 2000;
    forEachEngine("bench_resielenco", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        App::seedCompanyDatabase(db, 1, u"LIBRERIA"_s);
        run(db, u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (1, 'MESSAGGERIE', 'A'), "
                "(2, 'ALTRO', 'A')"_s);
        // Proposals spread over the catalogue; the other titles of another distributor or none.
        const int step = std::max(1, titles / std::max(1, proposals));
        insertMany(db, u"articoli"_s,
                   {u"codart"_s, u"desart"_s, u"editore"_s, u"ivart"_s, u"umart"_s, u"prezzo"_s, u"costo"_s,
                    u"qgia"_s, u"qres"_s, u"valgia"_s, u"cosmp"_s, u"qtares"_s, u"distrib"_s},
                   titles, [&](int i) {
                       const bool proposed = i % step == 0 && i / step < proposals;
                       return QVariantList{u"978%1"_s.arg(i, 10, 10, QChar(u'0')), u"TITOLO %1"_s.arg(i),
                                           u"EDITORE %1"_s.arg(i % 97), u"04"_s, u"PZ"_s, 120000, 60000, 10, 0,
                                           0, 60000, proposed ? 2 : (i % 5 == 0 ? 1 : 0),
                                           proposed ? u"MESSAGGERIE"_s : u"ALTRO"_s};
                   });
        insertMany(db, u"reste"_s,
                   {u"codutente"_s, u"anno"_s, u"numero"_s, u"codtipdoc"_s, u"tipodoc"_s, u"cliente"_s, u"dataor"_s,
                    u"dsccliente"_s, u"totimp"_s, u"totiva"_s, u"totale"_s, u"fl1ts"_s},
                   returns, [&](int i) {
                       return QVariantList{1, 2026, i + 1, i % 3 == 0 ? u"F1"_s : u"B2"_s, u"DDTRESFOR"_s,
                                           1 + i % 2, QDate(2026, 1 + i % 12, 1 + i % 28), u"MESSAGGERIE"_s,
                                           1000000, 40000, 1040000, u"F"_s};
                   });
        SystemClock clock;
        QElapsedTimer t;
        t.start();
        const EsitoCreaDoc e = creaDoc(db, clock, RifReso{1, 2026, 2, u"B2"_s}, leggiTipo(db, u"DDTRESFOR"_s), 1,
                                       QDate(2026, 6, 15), 0, u"0"_s, QString());
        const double crea = ms(t);
        SelezioneResi s;
        s.codutente = 1;
        s.anno = 2026;
        t.restart();
        const QList<RigaElencoReso> rows = elencoResi(db, s);
        const TotaliResi tot = totaliResi(rows);
        const double list = ms(t);
        std::printf("bench_resielenco %-10s Crea Doc %d titoli, %d righe: %.1f ms; elenco %lld resi (totale %s): "
                    "%.1f ms\n",
                    engine, titles, e.righe, crea, qlonglong(rows.size()), qPrintable(tot.totale.toPlainText()),
                    list);
    });
    return 0;
}
