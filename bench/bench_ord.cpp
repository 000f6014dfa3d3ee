// Supplier orders: the list over 10,000 orders of a year with its totals,
// "Registra " of a 2,000-line order (every title updated in one
// transaction), one line saved, quick-entered and changed on that order,
// and the bulk deletion of 1,000 orders of 50 lines. Prints the times on SQLite and, when QUILLMAR_TEST_PG names
// a server, on PostgreSQL. It is not a test and never fails on time.

#include "app/setup.h"
#include "db/query.h"
#include "db/transaction.h"
#include "core/clock.h"
#include "purchasing/orderlines.h"
#include "purchasing/orders.h"
#include "engines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Builds one year of supplier orders in which only order 1 has lines, then times the work done on
// them: listing, opening, registering, three edits of order 1 and a bulk deletion. The steps share
// one database and run in a fixed order, so each edit meets order 1 as the steps before it left
// it. The 50,000 lines for the deletion are written only after the other figures are taken, so
// they do not weigh on them. A refusal is printed beside the time, since a refused call may not
// have done the work being measured.
void fill(Database& db, int orders, int lines)
{
    // One transaction around all the rows spares a commit for each insert.
    Transaction tx(db);
    Query h(db, u"INSERT INTO testao (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore, fl1ts, fl2ts, totimp, "
                "totale) VALUES (1, 2026, :n, 'ORDFOR', :d, 1, 'MESSAGGERIE LIBRARIE', ' ', 'O', :i, :t)"_s);
    for (int n = 1; n <= orders; ++n)
        h.bind(u"n"_s, n)
            .bind(u"d"_s, QDate(2026, 6, 15))
            .bind(u"i"_s, Currency::fromWhole(n % 100))
            .bind(u"t"_s, Currency::fromWhole(n % 100 + 10))
            .exec();
    Query a(db, u"INSERT INTO articoli (codart, desart, ivart, prezzo, qtario, qtatre) VALUES (:c, 'T', '04', 100000, 3, 1)"_s);
    Query r(db, u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, tipmov, articoli, quantita, costof, bflag1, bdator) "
                "VALUES (1, 2026, 1, :b, 'AR', :c, 2, 70000, ' ', :d)"_s);
    for (int b = 1; b <= lines; ++b) {
        const QString code = u"978880%1"_s.arg(b, 7, 10, QChar(u'0'));
        a.bind(u"c"_s, code).exec();
        r.bind(u"b"_s, b).bind(u"c"_s, code).bind(u"d"_s, QDate(2026, 6, 15)).exec();
    }
    tx.commit();
}

// Orders 2 to 1,001 get 50 lines each.
void fillRange(Database& db)
{
    Transaction tx(db);
    Query r(db, u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, tipmov, articoli, quantita, costof, bflag1, bdator) "
                "VALUES (1, 2026, :n, :b, 'AR', '9788800000001', 2, 70000, ' ', :d)"_s);
    // The headers of these orders and the title on the lines come from fill, which has to run
    // first. Order 1 is left out and keeps its own lines.
    for (int n = 2; n <= 1001; ++n)
        for (int b = 1; b <= 50; ++b) r.bind(u"n"_s, n).bind(u"b"_s, b).bind(u"d"_s, QDate(2026, 6, 15)).exec();
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    fill(db, 10000, 2000);
    QElapsedTimer t;

    // User 1 and year 2026 are the values on every header fill writes, so the selection covers all
    // 10,000 orders.
    Purchasing::Ordini::Selezione s;
    s.codutente = 1;
    s.anno = 2026;
    t.start();
    const QList<Purchasing::Ordini::RigaElenco> list = Purchasing::Ordini::elenco(db, s);
    const Purchasing::Ordini::TotaliElenco tot = Purchasing::Ordini::totaliElenco(list);
    std::printf("%s: list of %lld orders with its totals (%s): %.1f ms\n", engine, qint64(list.size()),
                qPrintable(tot.totale.format(u"#,###,##0.00")), ms(t));

    t.start();
    // These rows are read once, before the edits. The later messages print their count, so they go
    // on saying 2,000 even when an edit has added a line.
    const QList<QVariantMap> rows = Purchasing::Ordini::leggiRighe(db, Purchasing::Ordini::RifOrdine{1, 2026, 1});
    const Purchasing::Ordini::Totali totals = Purchasing::Ordini::caltot(rows);
    std::printf("%s: opening a %lld-line order with its totals (%s): %.1f ms\n", engine, qint64(rows.size()),
                qPrintable(totals.importo.format(u"#,###,##0.00")), ms(t));

    t.start();
    const std::optional<Refusal> r = Purchasing::Ordini::registra(db, Purchasing::Ordini::RifOrdine{1, 2026, 1});
    std::printf("%s: Registra of a %lld-line order%s: %.1f ms\n", engine, qint64(rows.size()),
                r ? " (refused)" : "", ms(t));

    // A fixed date, the same as on the orders, keeps the run independent of the day it is made.
    const FixedClock clock(QDate(2026, 6, 15));
    const Purchasing::Ordini::RifOrdine big{1, 2026, 1};
    Purchasing::Ordini::BoxRiga box;
    box.codarw = u"9788800000001"_s;
    box.colliw = u"3"_s;
    box.costo = Purchasing::Ordini::BoxCosto{u"12,00"_s, u"0"_s, u"0"_s, u"0"_s, QString(), QString(), u"10,00"_s};
    t.start();
    const Purchasing::Ordini::EsitoRiga saved = Purchasing::Ordini::salvaRiga(db, clock, big, 0, box);
    std::printf("%s: a line saved on a %lld-line order (line %d%s): %.1f ms\n", engine, qint64(rows.size()), saved.bns,
                saved.refusal ? ", refused" : "", ms(t));
    t.start();
    const Purchasing::Ordini::EsitoLinea quick =
        Purchasing::Ordini::inserisciArticolo(db, clock, big, u"9788800000002"_s, u"4"_s, Purchasing::Ordini::Via::Pulsante);
    std::printf("%s: a quick entry on that order (line %d%s): %.1f ms\n", engine, quick.bns,
                quick.refusal ? ", refused" : "", ms(t));
    t.start();
    const Purchasing::Ordini::EsitoLinea changed =
        Purchasing::Ordini::cambiaQuantita(db, big, 1000, Purchasing::Ordini::QuantitaRiga::Ordinata, u"5"_s, Purchasing::Ordini::Via::Invio);
    std::printf("%s: a quantity change on that order%s: %.1f ms\n", engine, changed.refusal ? " (refused)" : "", ms(t));

    fillRange(db);
    t.start();
    // The bounds match the orders filled by fillRange. They spare order 1 and the 8,999 orders
    // above 1001, which have a header but no lines.
    const Purchasing::Ordini::EsitoCancellazione del = Purchasing::Ordini::cancellaOrdini(db, 1, u"2026"_s, u"2"_s, u"1001"_s);
    std::printf("%s: bulk deletion of %d orders of 50 lines: %.1f ms\n", engine, del.cancellati, ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    forEachEngine("ord", bench);
    return 0;
}
