#pragma once
// The delivery notes' company plus what the invoices need: the invoice
// "FATTIMM" and the credit note "NCREDCLI" (entered in negative) sharing
// series FA and moving stock, a type without stock "FATTDIFF", the counter of
// FA for 2026 at 3, a customer with stamp duty and one suspended.

#include "ddtfixture.h"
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

inline Fatture::RifFattura fattura(qint32 numero, qint16 anno = 2026)
{
    return Fatture::RifFattura{1, anno, numero, QStringLiteral("FA")};
}

inline Fatture::Testata testataFattura(qint32 numero, const QString& tipo = QStringLiteral("FATTIMM"))
{
    Fatture::Testata t;
    t.rif = fattura(numero);
    t.cod_tipo_doc = tipo;
    t.dataor = kOggi;
    t.cliente = 2;
    t.dsccliente = QStringLiteral("ROSSI MARIO");
    return t;
}
