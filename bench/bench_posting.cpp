// Posting: pending invoices and delivery notes passed into a large table of
// customer instalments, on SQLite and, when QUILLMAR_TEST_PG names a server,
// on PostgreSQL; prints the times and never fails on time. Default sizes run
// in seconds; "--full" takes the full ones (10,000 pending documents against
// 500,000 instalment rows; PostgreSQL fills whole batches of 2,000, so it
// posts a few more).

#include "accounting/posting.h"
#include "engines.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

struct Sizes {
    int documents = 4000;     // half invoices, half delivery notes (whole batches on both engines)
    int instalments = 50000;  // already in the table, of documents posted before
};

void fill(Database& db, const Sizes& n)
{
    insertMany(db, u"tabsca"_s, {u"tcod"_s, u"tdsc"_s, u"tnrate"_s, u"tprima"_s, u"tseconda"_s, u"tterza"_s, u"finemese"_s},
               4, [](int i) {
                   return QVariantList{i + 1, u"TERMINE %1"_s.arg(i + 1), i + 1, 30, i > 0 ? 60 : 0, i > 1 ? 90 : 0,
                                       i % 2 ? u"Si"_s : u"No"_s};
               });
    insertMany(db, u"clienti"_s, {u"codcliente"_s, u"dsccliente"_s}, 500,
               [](int i) { return QVariantList{i + 1, u"CLIENTE %1"_s.arg(i + 1)}; });
    run(db, u"INSERT INTO pregistri (codutente, codice, anno, ultnum) VALUES (1, 'RV', 2026, 0)"_s);
    // Earlier years' instalments, three to a document.
    insertMany(db, u"scadenze"_s,
               {u"codscadenza"_s, u"codutente"_s, u"tipmov"_s, u"annopa"_s, u"numpa"_s, u"numdocumento"_s, u"nrata"_s,
                u"codclifor"_s, u"tipodoc"_s, u"datadocumento"_s, u"datascadenza"_s, u"importo"_s, u"impsal"_s,
                u"saldare"_s, u"pagato"_s},
               n.instalments, [](int i) {
                   const QString ref = QString::number(i / 3 + 1).leftJustified(12);
                   return QVariantList{i + 1, 1, u"C"_s, 2020 + (i / 3) % 6, ref, ref, i % 3 + 1, i % 500 + 1,
                                       u"FATTIMM      "_s, QDate(2025, 1, 1), QDate(2025, 2, 1), qint64(100000),
                                       qint64(i % 2) * 100000, qint64(i % 2 ? 0 : 100000), u"No"_s};
               });
    const QStringList columns{u"codutente"_s, u"anno"_s,        u"numero"_s,       u"codtipdoc"_s, u"tipodoc"_s,
                              u"dataor"_s,    u"cliente"_s,     u"dsccliente"_s,   u"codpagamento"_s,
                              u"totale"_s,    u"fl1ts"_s};
    const auto doc = [](bool fattura) {
        return [fattura](int i) {
            return QVariantList{1, 2026, i + 1, u"  "_s, fattura ? u"FATTIMM"_s : u"BOLLA"_s,
                                QDate(2026, 1, 1).addDays(i % 60), i % 500 + 1, u"CLIENTE %1"_s.arg(i % 500 + 1),
                                i % 4 + 1, qint64(1000000 + i), fattura ? QVariant(u"F"_s) : QVariant()};
        };
    };
    insertMany(db, u"fatte"_s, columns, n.documents / 2, doc(true));
    insertMany(db, u"bolte"_s, columns, n.documents / 2, doc(false));
}

void bench(TestInstallation& inst, const char* engine, const Sizes& n)
{
    Database& db = inst.db();
    QElapsedTimer t;
    t.start();
    fill(db, n);
    std::printf("%s: %d pending documents, %d instalments written: %.1f ms\n", engine, n.documents, n.instalments,
                ms(t));
    Accounting::Posting::Parametri p;
    p.codutente = 1;
    p.anno = 2026;
    p.oggi = QDate(2026, 3, 20);
    p.gruppo_bolli = p.gruppo_ricavi = p.gruppo_trasporti = 1;
    t.start();
    const Accounting::Posting::Esito e = Accounting::Posting::registra(db, p);
    std::printf("%s: posted %d invoices, %d delivery notes: %.1f ms (%.3f ms a document)\n", engine, e.fatture,
                e.bolle, ms(t), ms(t) / qMax(1, e.fatture + e.bolle));
    t.start();
    Accounting::Posting::registra(db, p);
    std::printf("%s: posting with nothing pending: %.1f ms\n", engine, ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Sizes n;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--full") == 0) n = Sizes{10000, 500000};
    forEachEngine("posting", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, n); });
    return 0;
}
