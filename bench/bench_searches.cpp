// The two document searches: bench_searches [lines documents] (default
// 300000 100000). FIL04 over a year of purchase lines (half supplier
// delivery notes and orders, half loads, twenty lines a document) and FIL02
// over delivery notes, invoices and credit notes; each run beside the same
// rows written by one bare INSERT ... SELECT. Prints the figures on SQLite
// and, when QUILLMAR_TEST_PG names a server, on PostgreSQL. It never fails
// on time.

#include "app/setup.h"
#include "engines.h"
#include "reports/ricerche.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

// Builds one set of purchase and sales documents per engine, then times each search and, straight
// after it, a plain SQL copy of comparable rows into the same kind of result table. The `header`
// and `body` helpers write matching pairs of tables: a body line finds its header through
// codutente, year and number. All the data is written, and on PostgreSQL analysed, before the
// first timer starts, so the figures cover the searches and the copies alone. The searches work
// under the name in `here`, the copies under 'BARE'.
int main(int argc, char** argv)
{
    const int lines = argc > 1 ? std::atoi(argv[1]) : 300000;
    const int documents = argc > 2 ? std::atoi(argv[2]) : 100000;
    const QString here = u"POSTAZIONE1"_s;
    forEachEngine("bench_searches", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        App::seedCompanyDatabase(db, 1, u"LIBRERIA"_s);
        const int perDoc = 20;
        // Rounds up so that a partial document still counts as one: 300000 lines give 15000
        // documents, while 30 lines give (30 + 19) / 20 = 2 documents and so 40 lines.
        const int purchaseDocs = (lines + perDoc - 1) / perDoc;
        // The order tables get this half and the load tables the remainder, so an odd count leaves
        // the extra document with the loads.
        const int half = purchaseDocs / 2;
        auto header = [&](const QString& table, bool orders, int count) {
            QStringList cols{u"codutente"_s, u"anno"_s, u"numero"_s, u"tipodoc"_s, u"dataor"_s, u"codfor"_s,
                             u"numfa"_s, u"datafa"_s, u"annofa"_s};
            cols << (orders ? u"dscdistrib"_s : u"dscfornitore"_s);
            // These two columns exist only for orders. Their values are appended under the same
            // condition in the row builder below, and the order of columns and values must stay
            // the same in both places.
            if (orders) cols << u"numbol"_s << u"datbol"_s;
            insertMany(db, table, cols, count, [&](int i) {
                // Adding 0 to 364 days to 1 January keeps every date inside 2026, the year written
                // in anno and asked for by the search.
                const QDate d = QDate(2026, 1, 1).addDays(i % 365);
                QVariantList v{1, 2026, i + 1, orders ? u"DDTACQ"_s : u"FATTACQIMM"_s, d, 1 + i % 200, i + 1, d, 2026,
                               u"FORNITORE %1"_s.arg(i % 200)};
                if (orders) v << QString::number(i + 1) << d;
                return v;
            });
        };
        auto body = [&](const QString& table, int count) {
            insertMany(db, table,
                       {u"codutente"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"descrizione"_s,
                        u"unitam"_s, u"quantita"_s, u"costof"_s, u"totrig"_s, u"iva"_s, u"desgru"_s},
                       count * perDoc, [&](int i) {
                           return QVariantList{1, 2026, i / perDoc + 1, i % perDoc + 1,
                                               u"978%1"_s.arg(i % 50000, 10, 10, QChar(u'0')),
                                               u"TITOLO %1"_s.arg(i % 50000), u"PZ"_s, double(1 + i % 5), 85000,
                                               i % 50 == 0 ? 0 : 85000 * (1 + i % 5), u"04"_s, u"EDITORE"_s};
                       });
        };
        header(u"testao"_s, true, half);
        body(u"ordini"_s, half);
        header(u"testaof"_s, false, purchaseDocs - half);
        body(u"ordinif"_s, purchaseDocs - half);
        for (const QString& table : {u"bolte"_s, u"fatte"_s}) {
            // One loop fills both tables, and this flag picks the type codes, the amounts and the
            // share: a third of the documents are delivery notes with a zero total, the rest go to
            // fatte.
            const bool notes = table == u"bolte"_s;
            insertMany(db, table,
                       {u"codutente"_s, u"anno"_s, u"numero"_s, u"codtipdoc"_s, u"tipodoc"_s, u"dataor"_s,
                        u"cliente"_s, u"dsccliente"_s, u"dscsede"_s, u"totale"_s},
                       notes ? documents / 3 : documents - documents / 3, [&](int i) {
                           // The number grows with the index, so two rows of one table cannot
                           // share year and number even though the years repeat every seven rows.
                           return QVariantList{1, 2020 + i % 7, i + 1, notes ? u"B1"_s : u"F1"_s,
                                               notes ? u"DDTVEN"_s : u"FATTIMM"_s, QDate(2020, 1, 1).addDays(i % 2500),
                                               1 + i % 500, u"CLIENTE %1"_s.arg(i % 500), u"SEDE"_s,
                                               notes ? 0 : 1220000 + i};
                       });
        }
        // Statistics as a running server keeps them, so the planner sees the real sizes.
        if (db.engine() == Engine::Postgres) db.execute(u"ANALYZE"_s);
        QElapsedTimer t;

        Reports::Ricerche::SelezioneVendite v;
        v.codutente = 1;
        t.start();
        const qint64 found = Reports::Ricerche::cercaVendite(db, here, v);
        const double search02 = ms(t);
        t.start();
        {
            // The delete, both inserts and the commit all fall inside the timed stretch, so the
            // copy's figure includes the cost of making the rows durable.
            Transaction tx(db);
            run(db, u"DELETE FROM stati02 WHERE postazione = 'BARE'"_s);
            for (const QString& table : {u"bolte"_s, u"fatte"_s})
                run(db, u"INSERT INTO stati02 (postazione, codutente, anno, numero, dataor, tipodoc, cliente, "
                        "dsccliente, dscsede, totale) SELECT 'BARE', codutente, anno, numero, dataor, tipodoc, "
                        "cliente, dsccliente, dscsede, totale FROM "_s + table + u" WHERE codutente = 1"_s);
            tx.commit();
        }
        const double bare02 = ms(t);
        std::printf("bench_searches %-10s FIL02 %lld documenti: ricerca %.1f ms, INSERT ... SELECT %.1f ms\n", engine,
                    found, search02, bare02);

        Reports::Ricerche::SelezioneAcquisti a;
        a.codutente = 1;
        a.anno = 2026;
        // The first day of the generated year, so the date condition is evaluated on each row but
        // excludes none of them.
        a.dal = QDate(2026, 1, 1);
        t.start();
        const qint64 rows = Reports::Ricerche::cercaAcquisti(db, here, a);
        const double search04 = ms(t);
        t.start();
        {
            Transaction tx(db);
            run(db, u"DELETE FROM stati01 WHERE postazione = 'BARE'"_s);
            // Each entry holds four words separated by single spaces: line table, header table,
            // name column, date column. Orders are filtered on datbol and loads on datafa, which
            // is why the date column travels with the tables.
            const QStringList pass{u"ordini testao h.dscdistrib h.datbol"_s, u"ordinif testaof h.dscfornitore h.datafa"_s};
            for (const QString& p : pass) {
                const QStringList n = p.split(u' ');
                // Table and column names cannot be bound as parameters, so they are joined into
                // the text from the fixed list above. The date is a value and is bound as :dal.
                run(db, u"INSERT INTO stati01 (postazione, codcom, codutente, anno, numero, data, tipodoc, bns, codart, "
                        "desart, umart, ivart, qua, przven, valven, desgru, dsccliente, datafa) SELECT 'BARE', 0, "
                        "h.codutente, h.anno, h.numero, h.dataor, h.tipodoc, l.bns, l.articoli, l.descrizione, l.unitam, "
                        "l.iva, l.quantita, l.costof, l.totrig, l.desgru, "_s
                            + n[2] + u", "_s + n[3] + u" FROM "_s + n[0] + u" l JOIN "_s + n[1]
                            + u" h ON h.numero = l.bnumer AND h.anno = l.bannoc AND h.codutente = l.codutente "
                              "WHERE l.codutente = 1 AND l.bannoc = 2026 AND l.totrig <> 0 AND "_s
                            + n[3] + u" >= :dal"_s,
                    {{u"dal"_s, a.dal}});
            }
            tx.commit();
        }
        const double bare04 = ms(t);
        std::printf("bench_searches %-10s FIL04 %lld righe: ricerca %.1f ms, INSERT ... SELECT %.1f ms\n", engine, rows,
                    search04, bare04);
    });
    return 0;
}
