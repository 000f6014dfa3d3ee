/*
 * Fills a company database with uniform invoices, so that print timings depend only on how many
 * there are and how long they are. The company seed, the document type and the customer go in
 * first, then each header in `fatte` is followed by its lines in `fatmo`, tied to it by the number
 * n.
 */
#pragma once
// The invoices of the print benchmarks: the immediate-invoice type, customer
// 4, and `invoices` invoices of series FA of `lines` lines of 2 x 10,00 at 4%,
// written in one transaction.

#include "app/setup.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"

// Numbers start at 1 on every call, so a second call on the same database would write the same
// invoice numbers again.
inline void fillInvoices(Database& db, int invoices, int lines)
{
    App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
    run(db, QStringLiteral("INSERT INTO tipodoc (coddoc, dscdoc, numeratore, archi, testos, stafi) VALUES "
            "('FATTIMM', 'Fattura immediata', 'FA', 'C', 'FATTURA', 'SI')"));
    run(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente, stato, codpagamento, indirizzo, cap, citta, provincia) "
            "VALUES (4, 'BIBLIOTECA COMUNALE', 'A', 0, 'PIAZZA GRANDE 1', '40100', 'BOLOGNA', 'BO')"));
    Transaction tx(db);
    Query h(db, QStringLiteral("INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, imp01, ims01, "
                "iva01, totimp, totiva, totale) VALUES (1, 2026, :n, 'FA', :t, :d, 4, :i, :v, '04', :i, :v, :tt)"));
    Query l(db, QStringLiteral("INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, articoli, descrizione, quantita, prezzo, "
                "sconto, totrig, iva, bflag1) VALUES (1, 2026, :n, 'FA', :b, :a, :ds, 2, :p, 0, :r, '04', 'V')"));
    // Each line is worth 2 x 10 = 20, so 3 lines give 60,00 taxable, 2,40 of tax and 62,40 in
    // total. The headers are all alike, so this is worked out once.
    const Currency imponibile = Currency::fromWhole(20 * lines);
    for (int n = 1; n <= invoices; ++n) {
        // `:i` and `:v` each stand twice in the statement, for the single rate and for the totals,
        // and are bound once.
        h.bind(QStringLiteral("n"), n)
            .bind(QStringLiteral("t"), fixedText(QStringLiteral("FATTIMM"), 13))
            .bind(QStringLiteral("d"), QDate(2026, 6, 15))
            .bind(QStringLiteral("i"), imponibile)
            .bind(QStringLiteral("v"), imponibile.percent(4))
            .bind(QStringLiteral("tt"), imponibile + imponibile.percent(4))
            .exec();
        for (int b = 1; b <= lines; ++b)
            l.bind(QStringLiteral("n"), n)
                .bind(QStringLiteral("b"), b)
                .bind(QStringLiteral("a"), QStringLiteral("97888%1").arg(b, 8, 10, QChar(u'0')))
                .bind(QStringLiteral("ds"), QStringLiteral("TITOLO DI PROVA NUMERO %1").arg(b))
                .bind(QStringLiteral("p"), Currency::fromWhole(10))
                .bind(QStringLiteral("r"), Currency::fromWhole(20))
                .exec();
    }
    tx.commit();
}
