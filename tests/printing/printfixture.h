/*
 * Fills a company database with the rows an invoice print needs and adds invoices to it on
 * request. fillPrintData() comes first, since storeInvoice() writes headers that point to its
 * customer 4 and carrier 7. Each stored invoice is one row of fatte with its lines in fatmo, and
 * tests vary the header through a map of fields. marca() reads back the fl1ts mark of a header.
 */
#pragma once
// A company for the invoice print: the immediate invoice "FATTIMM" (series
// FA, transport data printed), a distributor's invoice "FATTDIS", the
// generic customer 1, customer 4 with terms 12 and a site with its office
// code, distributor 9, a carrier and the VAT code 04.

#include "app/schema.h"
#include "app/setup.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "testinstallation.h"

#include <QVariantMap>

// Number 4 is both a customer with terms 12 (Contanti) and a distributor with terms 13 (Bonifico
// 30 gg), so a print that reads the wrong table shows another name and other terms.
inline void fillPrintData(Database& db)
{
    // Seeding has to come first: the last statement of the list updates the aliquote row '04'
    // without inserting it, so that row must already exist.
    App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
    const QStringList sql{
        QStringLiteral("INSERT INTO tipodoc (coddoc, dscdoc, numeratore, archi, testos, stafi, posi) VALUES "
                       "('FATTIMM', 'Fattura immediata', 'FA', 'C', 'FATTURA', 'SI', 'V'), "
                       "('FATTDIS', 'Fattura distributore', 'FA', 'F', 'FATTURA DISTRIBUTORE', 'NO', 'V')"),
        QStringLiteral("INSERT INTO clienti (codcliente, dsccliente, descli2, stato, codpagamento, indirizzo, cap, citta, "
                       "provincia, piva, ipa) VALUES "
                       "(1, 'CLIENTE GENERICO', NULL, 'A', 0, NULL, NULL, NULL, NULL, NULL, NULL), "
                       "(4, 'BIBLIOTECA COMUNALE', 'SEZIONE RAGAZZI', 'A', 12, 'PIAZZA GRANDE 1', '40100', 'BOLOGNA', "
                       "'BO', '09876543210', 'ABC123')"),
        QStringLiteral("INSERT INTO sedi (codcliente, codsed, desede, indirizzo, cap, citta, provincia, cuu) VALUES "
                       "(4, 1, 'SEDE DI VIA VERDI', 'VIA VERDI 7', '40121', 'BOLOGNA', 'BO', 'UFSEDE')"),
        QStringLiteral("INSERT INTO distributori (coddistrib, dscdistrib, indirizzo, cap, citta, provincia, codpagamento) "
                       "VALUES (4, 'DISTRIBUZIONE NORD', 'VIA PO 2', '10100', 'TORINO', 'TO', 13)"),
        QStringLiteral("INSERT INTO tabsca (tcod, tdsc) VALUES (12, 'Contanti'), (13, 'Bonifico 30 gg')"),
        QStringLiteral("INSERT INTO trasportatori (codtra, dsctraspo, indirizzo, cap, citta, provincia) VALUES "
                       "(7, 'BARTOLINI', 'VIA EMILIA 1', '40100', 'BOLOGNA', 'BO')"),
        QStringLiteral("INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FA', 2026, 60)"),
        QStringLiteral("UPDATE aliquote SET dscbreve = 'IVA 4%' WHERE codali = '04'"),
    };
    for (const QString& s : sql) run(db, s);
}

// An invoice of series FA with `lines` lines of 2 x 10,00 at 4%.
inline void storeInvoice(Database& db, qint32 numero, qint16 anno, const QVariantMap& fields = {}, int lines = 1)
{
    // The header amounts follow from the line count: 24 lines give 480,00 taxable, 19,20 VAT and
    // 499,20 in all.
    const Currency imponibile = Currency::fromWhole(20 * lines);
    QVariantMap h{{QStringLiteral("codutente"), 1},
                  {QStringLiteral("anno"), anno},
                  {QStringLiteral("numero"), numero},
                  {QStringLiteral("codtipdoc"), QStringLiteral("FA")},
                  {QStringLiteral("tipodoc"), fixedText(QStringLiteral("FATTIMM"), 13)},
                  {QStringLiteral("dataor"), QDate(anno, 6, 15)},
                  {QStringLiteral("cliente"), 4},
                  {QStringLiteral("codtra"), 7},
                  {QStringLiteral("imp01"), QVariant::fromValue(imponibile)},
                  {QStringLiteral("ims01"), QVariant::fromValue(imponibile.percent(4))},
                  {QStringLiteral("iva01"), QStringLiteral("04")},
                  {QStringLiteral("totimp"), QVariant::fromValue(imponibile)},
                  {QStringLiteral("totiva"), QVariant::fromValue(imponibile.percent(4))},
                  {QStringLiteral("totale"), QVariant::fromValue(imponibile + imponibile.percent(4))}};
    // A given field replaces the default of the same name or is added to the header. Totals are
    // not worked out again, so passing imp02 leaves totimp as it was. The lines take their series
    // from the merged header but the year and number from the parameters, so change those two
    // through the parameters or the lines lose their header.
    for (auto it = fields.begin(); it != fields.end(); ++it) h.insert(it.key(), it.value());
    insertRow(db, QStringLiteral("fatte"), h);
    for (int n = lines; n >= 1; --n)   // stored backwards: the print reads them in line order
        insertRow(db, QStringLiteral("fatmo"),
                  {{QStringLiteral("codute"), 1},
                   {QStringLiteral("bannoc"), anno},
                   {QStringLiteral("bnumer"), numero},
                   {QStringLiteral("codtipdoc"), h.value(QStringLiteral("codtipdoc"))},
                   {QStringLiteral("bns"), n},
                   {QStringLiteral("articoli"), QStringLiteral("97888000%1").arg(n, 5, 10, QChar(u'0'))},
                   {QStringLiteral("descrizione"), QStringLiteral("TITOLO %1").arg(n)},
                   {QStringLiteral("quantita"), 2},
                   {QStringLiteral("prezzo"), QVariant::fromValue(Currency::fromWhole(10))},
                   {QStringLiteral("sconto"), 0.0},
                   {QStringLiteral("totrig"), QVariant::fromValue(Currency::fromWhole(20))},
                   {QStringLiteral("iva"), QStringLiteral("04")},
                   {QStringLiteral("bflag1"), QStringLiteral("V")}});
}

// A null or blank mark comes back as an empty string. The series is not in the condition, so a
// test should use a number once per year within company 1.
inline QString marca(Database& db, qint32 numero, qint16 anno = 2026)
{
    return scalar(db, QStringLiteral("SELECT fl1ts FROM fatte WHERE codutente = 1 AND anno = :a AND numero = :n"),
                  {{QStringLiteral("a"), anno}, {QStringLiteral("n"), numero}})
        .toString()
        .trimmed();
}
