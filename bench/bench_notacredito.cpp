// Line saves on a credit note of the older editor: each save writes the
// header, the line, the stock of its title and variant and the totals
// (`caltot` over every line), on a note of 2,000 lines; then the totals
// alone and the whole note deleted with its stock given back. The number of
// lines may be given: bench_notacredito [lines]. Prints the figures on
// SQLite and, when QUILLMAR_TEST_PG names a server, on PostgreSQL. It never
// fails on time.

#include "app/setup.h"
#include "core/clock.h"
#include "documents/notacredito.h"
#include "engines.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace Documents::NoteCredito;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 2000;
    forEachEngine("bench_notacredito", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        App::seedCompanyDatabase(db, 1, u"LIBRERIA"_s);
        run(db, u"INSERT INTO clienti (codcliente, dsccliente, stato) VALUES (1, 'CLIENTE', 'A')"_s);
        run(db, u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FA', 2026, 0)"_s);
        run(db, u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, cliente, dataor, fl1ts) "
                "VALUES (1, 2026, 1, 'FA', 'NCREDCLI', 1, '2026-06-15', 'F')"_s);
        const auto code = [](int i) { return u"978%1"_s.arg(i, 10, 10, QChar(u'0')); };
        insertMany(db, u"articoli"_s, {u"codart"_s, u"desart"_s, u"ivart"_s, u"prezzo"_s, u"qgia"_s, u"cosmp"_s, u"cofart"_s},
                   lines, [&](int i) { return QVariantList{code(i + 1), u"TITOLO"_s, u"04"_s, 120000, 100, 80000, 75000}; });
        insertMany(db, u"codean"_s, {u"eanare"_s, u"codare"_s, u"even"_s, u"egia"_s}, lines,
                   [&](int i) { return QVariantList{u"2%1"_s.arg(i + 1, 12, 10, QChar(u'0')), code(i + 1), 0, 10}; });
        insertMany(db, u"fatmo"_s,
                   {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"codtipdoc"_s, u"bns"_s, u"tipmov"_s, u"articoli"_s,
                    u"quantita"_s, u"colli"_s, u"prezzo"_s, u"totrig"_s, u"iva"_s},
                   lines, [&](int i) {
                       return QVariantList{1, 2026, 1, u"FA"_s, i + 1, u"AR"_s, code(i + 1), -2, -2, 120000, -240000,
                                           i % 3 == 0 ? u"22"_s : u"04"_s};
                   });
        FixedClock clock(QDate(2026, 6, 15));
        Testata t;
        t.rif = RifNota{1, 2026, 1, u"FA"_s};
        t.nuovo = false;
        t.cod_tipo_doc = u"NCREDCLI"_s;
        t.dataor = QDate(2026, 6, 15);
        t.cliente = 1;
        const int saves = 20;
        QElapsedTimer timer;
        timer.start();
        int refused = 0;
        for (int i = 1; i <= saves; ++i) {
            Riga r;
            r.cod_articolo = code(i);
            r.cod_ean = u"2%1"_s.arg(i, 12, 10, QChar(u'0'));
            r.descrizione = u"TITOLO"_s;
            r.quantita = u"-1"_s;
            r.prezzo = u"12,00"_s;
            r.iva = u"04"_s;
            r.unitam = u"PZ"_s;
            r.riga_sel = i % 2 == 0 ? i : 0;   // half changed in place, half new
            if (salvaRiga(db, clock, t, r).refusal) ++refused;
        }
        const double save = ms(timer) / saves;
        timer.restart();
        const EsitoTotali tot = caltot(db, t.rif, true);
        const double totals = ms(timer);
        const int count = int(leggiRighe(db, t.rif).size());
        timer.restart();
        elimina(db, clock, t.rif);
        const double deleted = ms(timer);
        std::printf("bench_notacredito %-10s salvataggio di una riga con i totali su %d righe: %.1f ms per riga (%d rifiutate)\n",
                    engine, count, save, refused);
        std::printf("bench_notacredito %-10s totali della nota: %.1f ms (totale %s)\n", engine, totals,
                    qPrintable(tot.totali.totale.format(u"#,###,##0.00")));
        std::printf("bench_notacredito %-10s nota cancellata con il magazzino restituito: %.1f ms\n", engine, deleted);
    });
    return 0;
}
