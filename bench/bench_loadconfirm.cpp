// The confirmation of a load: the totals and VAT breakdown over a 2,000-line
// load, and its posting (header, stock and costs of every title, the open
// supplier-order lines of each title closed, the charge per copy) among a
// table of supplier-order lines. Sizes may be given as arguments:
// bench_loadconfirm [lines] [order lines]; the default order table is a
// tenth of the 500,000 rows of the full run. Prints the figures on SQLite
// and, when QUILLMAR_TEST_PG names a server, on PostgreSQL. It never fails on time.

#include "core/clock.h"
#include "engines.h"
#include "purchasing/loadconfirm.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int orders = argc > 2 ? std::atoi(argv[2]) : 50000;
    const FixedClock clock(QDate(2026, 6, 15));
    forEachEngine("bench_loadconfirm", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        const auto code = [](int i) { return u"978%1"_s.arg(i, 10, 10, QChar(u'0')); };
        {
            Transaction tx(db);
            run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
                    "('FATTACQIMM', 'Fattura acquisto', 'SI', 'CF', 'D')"_s);
            run(db, u"DELETE FROM aliquote"_s);
            run(db, u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('04', 'Iva 4', 4), ('22', 'Iva 22', 22), "
                    "('74', 'Esente', 0)"_s);
            run(db, u"INSERT INTO testaof (codutente, anno, numero, tipodoc, codfor, dscfornitore) VALUES "
                    "(1, 2026, 1, 'FATTACQIMM', 1, 'DISTRIBUTORE')"_s);
            Query title(db, u"INSERT INTO articoli (codart, desart, qgia, valgia, costo, sco1, prezzo) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
            Query line(db, u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, tipmov, articoli, quanci, costob, "
                           "costof, totrig, iva, bflag2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
            for (int i = 1; i <= lines; ++i) {
                const QVariantList t{code(i), u"TITOLO %1"_s.arg(i), 5, 400000, 80000, 20, 100000};
                for (int c = 0; c < t.size(); ++c) title.raw().bindValue(c, t.at(c));
                title.exec();
                const QVariantList v{1, 2026, 1, i, u"AR"_s, code(i), 2, 100000, 80000, 160000,
                                     i % 3 == 0 ? u"22"_s : (i % 7 == 0 ? u"74"_s : u"04"_s),
                                     i % 50 == 0 ? u"OM"_s : QString()};
                for (int c = 0; c < v.size(); ++c) line.raw().bindValue(c, v.at(c));
                line.exec();
            }
            Query order(db, u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, articoli, quantita, bflag1) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
            for (int i = 1; i <= orders; ++i) {
                const QVariantList v{1 + i % 2, 2026, 1 + i / 1000, i % 1000, code(1 + i % (lines * 20)), 1,
                                     i % 4 == 0 ? u"E"_s : u"O"_s};
                for (int c = 0; c < v.size(); ++c) order.raw().bindValue(c, v.at(c));
                order.exec();
            }
            tx.commit();
        }
        Carico c;
        c.codutente = 1;
        c.anno = 2026;
        c.numero = 1;
        c.cod_tipo_doc = u"FATTACQIMM"_s;
        c.flag_magazzino = true;
        const ParametriTotali p{Currency::fromWhole(25), 10, 5, Currency(), u"22"_s};
        QElapsedTimer t;
        t.start();
        const TotaliConferma tot = caltot(db, c, p);
        const double totals = ms(t);
        RichiestaConferma r;
        r.carico = c;
        r.iva_trasporto = u"22"_s;
        r.box = {u"15/06/2026"_s, u"12"_s, u"2026"_s, u"14/06/2026"_s, u"1"_s, u"0"_s, QString(), u"25"_s,
                 QString(), u"10"_s, u"5"_s, u"0"_s};
        t.restart();
        const EsitoConferma e = elabora(db, clock, r);
        const double posting = ms(t);
        std::printf("bench_loadconfirm %-10s caltot su %d righe %.1f ms (totale %s)\n", engine, lines, totals,
                    qPrintable(tot.totale.toPlainText()));
        std::printf("bench_loadconfirm %-10s registrazione di %d righe fra %d righe d'ordine %.1f ms (%d righe, %s)\n",
                    engine, lines, orders, posting, e.righePostate, e.registrato ? "registrato" : "rifiutato");
    });
    return 0;
}
