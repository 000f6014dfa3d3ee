// Supplier delivery notes into a load and the deletion of a load: importing
// 50 marked notes of 40 lines each into a load that moves no stock, then
// deleting a posted 2,000-line load of a type that moves stock (each line
// taken back out of stock, the notes given back, the counter lowered).
// Sizes may be given as arguments: bench_loadimport [notes] [lines per note]
// [load lines]. Prints the figures on SQLite and, when QUILLMAR_TEST_PG names
// a server, on PostgreSQL. It never fails on time.

#include "core/clock.h"
#include "engines.h"
#include "purchasing/loadimport.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

// Fills a database for each engine, then times two operations on it in turn: importing delivery
// notes into an empty load, and deleting another load whose lines are already posted. Both loads
// and all the notes are written in one committed transaction before any clock starts, so the
// filling is not in the figures. The import runs first, and the deletion then works on the tables
// it has left behind, so swapping them would change what each one measures.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int notes = argc > 1 ? std::atoi(argv[1]) : 50;
    const int perNote = argc > 2 ? std::atoi(argv[2]) : 40;
    const int lines = argc > 3 ? std::atoi(argv[3]) : 2000;
    const FixedClock clock(QDate(2026, 6, 15));
    forEachEngine("bench_loadimport", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        // Thirteen characters: 978 and the number padded with zeros to ten digits, so code(42) is
        // 9780000000042.
        const auto code = [](int i) { return u"978%1"_s.arg(i, 10, 10, QChar(u'0')); };
        {
            Transaction tx(db);
            // The stock flag and the counter series given here are repeated by hand in the Carico
            // values below (CF with SI, CD with NO); change both together.
            run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
                    "('FATTACQIMM', 'Fattura acquisto', 'SI', 'CF', 'D'), ('FATTACQDIFF', 'Differita', 'NO', 'CD', 'D'), "
                    "('DDTACQ', 'DDT acquisto', 'NO', 'BF', 'A')"_s);
            // Each counter stands at the number of the one load in its series, so load 2, deleted
            // below, is the last one of CF.
            run(db, u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'CF', 2026, 2), (1, 'CD', 2026, 1)"_s);
            run(db, u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (1, 'DISTRIBUTORE', 'A')"_s);
            run(db, u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore) VALUES "
                    "(1, 2026, 1, 'FATTACQDIFF', '2026-06-10', 1, 'DISTRIBUTORE'), "
                    "(1, 2026, 2, 'FATTACQIMM', '2026-06-10', 1, 'DISTRIBUTORE')"_s);
            // The stock value agrees with the load lines: 50 copies at their cost of 80000 make
            // 4000000. Fifty copies also cover the 2 that each stock line takes back.
            Query title(db, u"INSERT INTO articoli (codart, desart, qgia, valgia) VALUES (?, ?, ?, ?)"_s);
            for (int i = 1; i <= lines; ++i) {
                const QVariantList t{code(i), u"TITOLO %1"_s.arg(i), 50, 4000000};
                for (int c = 0; c < t.size(); ++c) title.raw().bindValue(c, t.at(c));
                title.exec();
            }
            Query head(db, u"INSERT INTO testao (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore, numbol, "
                           "datbol, fl1ts, fl2ts, selezione) VALUES (1, 2026, ?, 'DDTACQ', '2026-05-01', 1, "
                           "'DISTRIBUTORE', ?, '2026-06-01', 'E', 'B', 'X')"_s);
            // The amounts hang together: 3 copies at 140000 give the row total of 420000.
            Query row(db, u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, tipmov, articoli, descrizione, quantita, "
                          "colli, costob, sc1ord, costof, totrig, iva) VALUES (1, 2026, ?, ?, 'AR', ?, 'TITOLO', 3, 1, "
                          "200000, 300000, 140000, 420000, '04')"_s);
            for (int n = 1; n <= notes; ++n) {
                head.raw().bindValue(0, n);
                head.raw().bindValue(1, u"B%1"_s.arg(n));
                head.exec();
                for (int l = 1; l <= perNote; ++l) {
                    row.raw().bindValue(0, n);
                    row.raw().bindValue(1, l);
                    // The remainder keeps the index between 1 and the number of titles, so each
                    // row names an existing one. With the default sizes the first row takes
                    // code(42), and the 2000 rows run through all 2000 titles once, wrapping round
                    // in the last note.
                    row.raw().bindValue(2, code(1 + (n * perNote + l) % lines));
                    row.exec();
                }
            }
            Query line(db, u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, tipmov, articoli, quanci, costof, "
                           "bflag1, numbol, annobo) VALUES (1, 2026, 2, ?, ?, ?, ?, 80000, ?, ?, ?)"_s);
            for (int i = 1; i <= lines; ++i) {
                const bool rif = i % 40 == 1;
                const QVariantList v{i, rif ? u"NO"_s : u"AR"_s, rif ? u" "_s : code(i), rif ? 0 : 2,
                                     rif ? QString() : u"E"_s, rif ? QVariant(1 + i / 40) : QVariant(),
                                     rif ? QVariant(2026) : QVariant()};
                for (int c = 0; c < v.size(); ++c) line.raw().bindValue(c, v.at(c));
                line.exec();
            }
            tx.commit();
        }
        Carico c;
        c.codutente = 1;
        c.anno = 2026;
        c.numero = 1;
        c.cod_tipo_doc = u"FATTACQDIFF"_s;
        c.serie_num_doc = u"CD"_s;
        c.cod_distributore = 1;
        c.flag_magazzino = false;
        QElapsedTimer t;
        t.start();
        const EsitoImporto imp = importaBolle(db, c);
        const double importing = ms(t);
        // The copy keeps user, year and distributor; number, type, series and stock flag must all
        // change together to describe the posted load.
        Carico d = c;
        d.numero = 2;
        d.cod_tipo_doc = u"FATTACQIMM"_s;
        d.serie_num_doc = u"CF"_s;
        d.flag_magazzino = true;
        t.restart();
        const EsitoEliminazione del = eliminaCarico(db, clock, d);
        const double deleting = ms(t);
        // A refused import is marked in the output, since its time would not be that of writing
        // the rows.
        std::printf("bench_loadimport %-10s importo di %d bolle da %d righe %.1f ms (%d righe scritte%s)\n", engine,
                    notes, perNote, importing, imp.righe, imp.refusal ? ", rifiutato" : "");
        std::printf("bench_loadimport %-10s eliminazione di un carico di %d righe %.1f ms (%d stornate, %d bolle)\n",
                    engine, lines, deleting, del.stornate, del.bolle);
    });
    return 0;
}
