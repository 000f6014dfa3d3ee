#pragma once
// A company with carriers for the terminal import: carriers 5 and 7 with
// their customer accounts and their note and invoice types (moving no stock,
// series B2 and F2, counters at 20 and 0), carrier 9 without an account,
// carrier 11 without a note type and with an invoice type not in the table, the
// return type "DDTVEN4" (series B4, counter at 5, moving stock), customer 2
// and title 12345 with 10 copies at a cost of 8. Record builders put each
// field at its position.

#include "app/setup.h"
#include "db/query.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

using namespace Qt::StringLiterals;

inline void fillCarrierData(Database& db)
{
    App::seedCompanyDatabase(db, 1, u"LIBRERIA DI PROVA"_s);
        const QStringList sql{
            u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno, conto_dep, posi, causale, porto) VALUES "
            "('DDTTRA', 'DDT trasportatori', 'NO', 'B2', '', '', 'B', 1, 1), "
            "('FATTRA', 'Fatture trasportatori', 'NO', 'F2', '', '', 'F', 1, 1), "
            "('DDTVEN4', 'DDT resi terminalini', 'SI', 'B4', '', '', 'B', 1, 1)"_s,
            u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'B2', 2026, 20), (1, 'F2', 2026, 0), "
            "(1, 'B4', 2026, 5)"_s,
            u"INSERT INTO clienti (codcliente, dsccliente, stato, sconto, codpagamento) VALUES "
            "(2, 'ROSSI MARIO', 'A', 0, 3), (90, 'CONTO BIANCHI', 'A', 0, 0), (91, 'CONTO VERDI', 'A', 0, 0)"_s,
            u"INSERT INTO trasportatori (codtra, dsctraspo, codclitra, tipdocbo, tipdocfa) VALUES "
            "(5, 'BIANCHI', 90, 'DDTTRA', 'FATTRA'), (7, 'VERDI', 91, 'DDTTRA', 'FATTRA'), "
            "(9, 'NERI', 0, 'DDTTRA', 'FATTRA'), (11, 'GIALLI', 90, '', 'NOTIPO')"_s,
            u"INSERT INTO articoli (codart, desart, ivart, umart, prezzo, costo, cosmp, cofart, qgia, qven, qcont, "
            "valgia, tipges) VALUES ('12345', 'I PROMESSI SPOSI', '04', 'PZ', 120000, 80000, 80000, 80000, 10, 0, 0, "
            "800000, 'M')"_s,
        };
    for (const QString& s : sql) run(db, s);
}

inline const QDate kOggi(2026, 12, 17);

inline QString num(qint64 v, int width) { return QString::number(v).rightJustified(width, u'0'); }

// A header record: carrier, number, date, kind, customer (positions 24-29).
inline QString tf(int codtra, int numero, const QString& data, const QString& kind, int cliente,
           const QString& slot1 = u"040002700000108"_s, int totale = 2808)
{
    QString r = u"TF"_s + num(codtra, 3) + num(numero, 5) + data + kind + u"999999"_s + num(cliente, 6)
        + QString(8, u' ') + u"0930    "_s + QString(14, u' ') + num(2700, 8) + num(totale, 8) + num(300, 8)
        + QString(31, u' ') + slot1;
    return r;
}

// A line record: carrier, number, date, kind, title, line kind, quantity
// (whole, hundredths), discounts, price and amount in thousandths.
inline QString rf(int codtra, int numero, const QString& kind, const QString& titolo, const QString& tipo, int q, int qc,
           int s1, int s2, int s3, int prezzo, int importo)
{
    return u"RF"_s + num(codtra, 3) + num(numero, 5) + u"050312"_s + u"000000000000"_s + kind + titolo + tipo
        + num(q, 5) + num(qc, 2) + num(s1, 4) + num(s2, 4) + num(s3, 4) + num(prezzo, 7) + num(importo, 8)
        + QString(8, u' ') + u"04PZ"_s;
}

inline QString br(int codtra, int bns, const QString& titolo, int q, int qc, int op)
{
    return u"BR"_s + num(codtra, 3) + num(bns, 2) + QString(5, u' ') + u"050312"_s + titolo + num(q, 5) + num(qc, 2)
        + QString(6, u' ') + num(op, 2);
}

inline QByteArray file(const QStringList& lines) { return (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1(); }

