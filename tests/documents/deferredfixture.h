/*
 * Prepares the notes and the choices for a deferred-invoicing run. fillDeferredData comes first,
 * as it seeds the company, customers and titles; addNote then inserts a header in bolte and its
 * lines in bolmo, and selezione fills in the choices for 2026. No document logic runs here, so the
 * caller picks the note numbers and neither the B1 counter nor the stock figures are updated.
 */
#pragma once
// The invoices' company plus what deferred invoicing needs: open delivery
// notes of series B1 written straight into the tables, a site of customer 2,
// customer 3 invoiced without site ("unica" "S") and customer 4 paying 2,00
// of stamp duty. The deferred-invoice type "FATTDIFF" numbers in series FA,
// whose 2026 counter is at 3.

#include "fatturafixture.h"
#include "documents/deferredinvoicing.h"

#include <QVariant>

// The defaults make a title line of one copy at 10,00. Price and VAT code are QVariants so that a
// test can store Null in them.
struct RigaBolla {
    QString tipmov = QStringLiteral("AR");
    qint64 quantita = 1;
    QVariant prezzo = QVariant::fromValue(Currency::fromWhole(10));   // null: Null
    QVariant iva = QStringLiteral("04");
    // A valid value is stored as it stands, even if it disagrees with price and quantity.
    QVariant totrig;                 // invalid: price x quantity
    QString bflag1 = QStringLiteral("V");
    QString bflag2 = QStringLiteral("B");
};
// Lets a QVariant carry the struct, as QTest data columns need; it must stay at global scope,
// after the full definition.
Q_DECLARE_METATYPE(RigaBolla)

inline void fillDeferredData(Database& db)
{
    // Must run first: without customer 3 the UPDATE below would match no row, and the 2026 row of
    // FA already comes from here.
    fillInvoiceData(db);
    run(db, QStringLiteral("INSERT INTO sedi (codcliente, codsed, desede) VALUES (2, 1, 'SEDE CENTRO'), (2, 2, 'SEDE NORD')"));
    run(db, QStringLiteral("UPDATE clienti SET unica = 'S' WHERE codcliente = 3"));
    run(db, QStringLiteral("INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FA', 2025, 0), (1, 'FA', 2024, 0)"));
}

inline QString nomeCliente(qint32 cliente)
{
    switch (cliente) {
    case 2: return QStringLiteral("ROSSI MARIO");
    case 3: return QStringLiteral("L'ALBERO LIBRERIA");
    case 4: return QStringLiteral("BIBLIOTECA COMUNALE");
    default: return QStringLiteral("CLIENTE %1").arg(cliente);
    }
}

// An open note of series B1 with its lines (numbered 1, 2, ...).
inline void addNote(Database& db, qint32 numero, qint32 cliente, const QDate& data, const QList<RigaBolla>& righe,
                    qint16 sede = 0, const QString& flagfa = QStringLiteral("B"))
{
    // The year comes from the date, so one number can serve in two years. Site 1 is stored as
    // "SEDE 1", not as the "SEDE CENTRO" of sedi.
    run(db,
        QStringLiteral("INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, codsede, "
                       "dscsede, flagfa, regis, commesso, codlis, agente, codpagamento) VALUES (1, :a, :n, 'B1', "
                       "'DDTVEN       ', :d, :c, :dc, :s, :ds, :f, ' ', 0, '01', 0, 12)"),
        {{QStringLiteral("a"), data.year()},
         {QStringLiteral("n"), numero},
         {QStringLiteral("d"), data},
         {QStringLiteral("c"), cliente},
         {QStringLiteral("dc"), nomeCliente(cliente)},
         {QStringLiteral("s"), sede},
         {QStringLiteral("ds"), sede ? QStringLiteral("SEDE %1").arg(sede) : QString()},
         {QStringLiteral("f"), flagfa}});
    int bns = 0;
    for (const RigaBolla& r : righe) {
        QVariant totale = r.totrig;
        // Tests for invalid, not null: 3 copies at 10,00 give 30,00, while a Null price gives a
        // default Currency.
        if (!totale.isValid())
            totale = QVariant::fromValue(r.prezzo.isNull() ? Currency() : currencyFromVariant(r.prezzo) * r.quantita);
        run(db,
            QStringLiteral("INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, bdator, tipmov, articoli, descrizione, "
                           "quantita, prezzo, iva, totrig, bflag1, bflag2, unitam) VALUES (1, :a, :n, 'B1', :b, :d, :t, "
                           ":art, 'TITOLO', :q, :p, :i, :tot, :f1, :f2, 'PZ')"),
            {{QStringLiteral("a"), data.year()},
             {QStringLiteral("n"), numero},
             {QStringLiteral("b"), ++bns},
             {QStringLiteral("d"), data},
             {QStringLiteral("t"), r.tipmov},
             {QStringLiteral("art"), r.tipmov == QStringLiteral("AR") ? kTitoloA : QStringLiteral(" ")},
             {QStringLiteral("q"), r.quantita},
             {QStringLiteral("p"), r.prezzo},
             {QStringLiteral("i"), r.iva},
             {QStringLiteral("tot"), totale},
             {QStringLiteral("f1"), r.bflag1},
             {QStringLiteral("f2"), r.bflag2}});
    }
}

// The window's boxes for the whole of 2026, series B1, invoices of 2026 from `primo`.
inline Documents::Differita::Selezione selezione(qint32 primo = 4)
{
    // Dates and numbers go in as text; `tipo` takes the description from tipodoc, not the code
    // DDTVEN.
    Documents::Differita::Selezione s;
    s.codutente = 1;
    s.data1 = QStringLiteral("01/01/2026");
    s.data2 = QStringLiteral("31/12/2026");
    s.datafa = QStringLiteral("30/06/2026");
    s.tipo = QStringLiteral("DDT vendita");
    s.serie_num_fatt = QStringLiteral("B1");
    s.codcli = QStringLiteral("0");
    s.codsed = QStringLiteral("0");
    s.annofa = QStringLiteral("2026");
    s.numfa = QString::number(primo);
    return s;
}
