#pragma once
// The delivery notes' company plus what the invoices need: the invoice
// "FATTIMM" and the credit note "NCREDCLI" (entered in negative) sharing
// series FA and moving stock, a type without stock "FATTDIFF", the counter of
// FA for 2026 at 3, a customer with stamp duty and one suspended.

#include "ddtfixture.h"
#include "core/fixedtext.h"
#include "documents/fattura.h"

inline void fillInvoiceData(Database& db)
{
    fillDeliveryNoteData(db);
    const QStringList sql{
        QStringLiteral("INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno, conto_dep, archi, posi, bolli) VALUES "
                       "('FATTIMM', 'Fattura immediata', 'SI', 'FA', '', '', 'C', 'V', 'S'), "
                       "('NCREDCLI', 'Nota di credito', 'SI', 'FA', 'M', '', 'C', 'V', ''), "
                       "('FATTDIFF', 'Fattura differita', 'NO', 'FA', '', '', 'C', 'V', 'S')"),
        QStringLiteral("INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FA', 2026, 3)"),
        QStringLiteral("INSERT INTO clienti (codcliente, dsccliente, stato, sconto, codpagamento, bolli, impbol) VALUES "
                       "(4, 'BIBLIOTECA COMUNALE', 'A', 10, 12, 'S', 20000), (5, 'CLIENTE SOSPESO', 'S', 0, 0, '', 0)"),
        QStringLiteral("INSERT INTO tabsca (tcod, tdsc) VALUES (12, 'Contanti')"),
    };
    for (const QString& s : sql) run(db, s);
}

inline Documents::Fatture::RifFattura fattura(qint32 numero, qint16 anno = 2026)
{
    return Documents::Fatture::RifFattura{1, anno, numero, QStringLiteral("FA")};
}

inline Documents::Fatture::Testata testataFattura(qint32 numero, const QString& tipo = QStringLiteral("FATTIMM"))
{
    Documents::Fatture::Testata t;
    t.rif = fattura(numero);
    t.cod_tipo_doc = tipo;
    t.dataor = kOggi;
    t.cliente = 2;
    t.dsccliente = QStringLiteral("ROSSI MARIO");
    return t;
}

// Invoice headers `from` to `to` of series FA, one a day from 1 January,
// made out to `cliente` and grouped under `codfat`, each 10,00 + 0,40 VAT
// (the first with no amounts at all when `vuota`).
inline void storeInvoiceHeaders(Database& db, qint32 from, qint32 to, qint32 cliente = 2,
                                const QString& nome = QStringLiteral("ROSSI MARIO"), qint32 codfat = 0,
                                const QString& tipo = QStringLiteral("FATTIMM"), qint16 anno = 2026, bool vuota = false)
{
    for (qint32 n = from; n <= to; ++n) {
        const bool none = vuota && n == from;
        run(db,
            QStringLiteral("INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, "
                           "codfat, totimp, totiva, totale, gxml) VALUES (1, :a, :n, 'FA', :t, :d, :c, :dc, :cf, :i, :v, :tt, ' ')"),
            {{QStringLiteral("a"), anno}, {QStringLiteral("n"), n}, {QStringLiteral("t"), fixedText(tipo, 13)},
             {QStringLiteral("d"), QDate(anno, 1, 1).addDays(n % 365)}, {QStringLiteral("c"), cliente},
             {QStringLiteral("dc"), fixedText(nome, 45)}, {QStringLiteral("cf"), codfat},
             {QStringLiteral("i"), none ? QVariant() : QVariant::fromValue(Currency::fromWhole(10))},
             {QStringLiteral("v"), none ? QVariant() : QVariant::fromValue(*Currency::parse(QStringLiteral("0,40")))},
             {QStringLiteral("tt"), none ? QVariant() : QVariant::fromValue(*Currency::parse(QStringLiteral("10,40")))}});
    }
}
