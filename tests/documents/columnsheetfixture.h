#pragma once
// The invoices' company plus a column-sheet document: document 12 of
// 15 March 2026 for customer 2 on price list "01", columns 1 to 3 mapped to
// titles A, B and C (C has no EAN and no price-list row, cost 7,20), A at
// 15,00 and B at 9,00 in the list.

#include "fatturafixture.h"

inline const QString kTitoloC = QStringLiteral("9788800000001");
inline const QDate kDataDdc(2026, 3, 15);

inline void fillColumnSheetData(Database& db)
{
    fillInvoiceData(db);
    const QStringList sql{
        QStringLiteral("UPDATE articoli SET cofart = 80000, desfor = 'MESSAGGERIE', desgru = 'CLASSICI', imbart = 1"),
        QStringLiteral("INSERT INTO articoli (codart, desart, ivart, umart, cofart, cosmp, qgia, qven, tipges, imbart, "
                       "desfor, desgru) VALUES ('9788800000001', 'LA COSCIENZA DI ZENO', '04', 'PZ', 72000, 70000, 10, 0, "
                       "'M', 1, 'MESSAGGERIE', 'NARRATIVA')"),
        QStringLiteral("INSERT INTO codean (eanare, codare) VALUES ('9788804668237', '9788804668237'), "
                       "('9788806219352', '9788806219352')"),
        QStringLiteral("INSERT INTO listi01 (codlis, codart, przart) VALUES ('01', '9788804668237', 150000), "
                       "('01', '9788806219352', 90000)"),
        QStringLiteral("INSERT INTO ddctab (colonna, articolo) VALUES (1, '9788804668237  '), "
                       "(2, '9788806219352  '), (3, '9788800000001  ')"),
        QStringLiteral("INSERT INTO ddctes (codutente, anno, numero, dataor, cliente, dsccliente, codsede, dscsede, "
                       "regis, commesso, codlis, agente, codtra, codpagamento, flagfa) VALUES "
                       "(1, 2026, 12, '2026-03-15', 2, 'ROSSI MARIO', 0, 'SEDE CENTRALE', 'N', 1, '01', 0, 7, 12, ' ')"),
    };
    for (const QString& s : sql) run(db, s);
}

// A line of document 12: quantities of columns 1..9 (a missing one is 0;
// `nove` empty leaves column 9 Null).
inline void rigaDdc(Database& db, int bns, const QList<int>& q, const QVariant& nove = QVariant(), qint32 numero = 12)
{
    QVariantMap v{{QStringLiteral("u"), 1}, {QStringLiteral("a"), 2026}, {QStringLiteral("n"), numero},
                  {QStringLiteral("b"), bns}, {QStringLiteral("q9"), nove}};
    QStringList cols, marks;
    for (int k = 0; k < 8; ++k) {
        const QString c = QStringLiteral("qta%1").arg(k + 1, 2, 10, QLatin1Char('0'));
        cols.append(c);
        marks.append(QLatin1Char(':') + c);
        v.insert(c, k < q.size() ? q.at(k) : 0);
    }
    run(db,
        QStringLiteral("INSERT INTO ddcmov (codute, bannoc, bnumer, bns, %1, qta09) VALUES (:u, :a, :n, :b, %2, :q9)")
            .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        v);
}
