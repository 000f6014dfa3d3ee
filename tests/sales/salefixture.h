#pragma once
// The shop of the counter-sale tests: a handful of titles, publishers with
// and without the customer discount, customers, and what the tests compare
// before and after a sale (a title's counters, its reorder proposal, the
// reservations' states).

#include "core/currency.h"
#include "db/database.h"
#include "db/query.h"
#include "sales/saleclosing.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace SaleFixture {

using namespace Qt::StringLiterals;

inline const QDate kToday(2026, 3, 16);
inline const QString kUno = u"9788800000020"_s;     // 20.00, publisher with the customer discount
inline const QString kZero = u"9788800000021"_s;    // 20.00, publisher without it
inline const QString kIgnoto = u"9788800000022"_s;  // 20.00, publisher not among the publishers
inline const QString kGratis = u"9788800000099"_s;  // public price 0
inline const QString kLungo = u"978880000002099"_s; // 15 characters, its first 13 are kUno's
inline const QString kBuono = u"ABBUONO10"_s;       // a voucher title of 10.00

inline Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

inline void title(Database& db, const QString& code, const QString& editore, const char* przpub, qint32 qgia = 5,
                  const char* valgia = "70")
{
    insertRow(db, u"articoli"_s,
              {{u"codart"_s, code},
               {u"desart"_s, u"TITOLO "_s + code},
               {u"autore"_s, u"AUTORE"_s},
               {u"docente"_s, u"SETTORE"_s},
               {u"editore"_s, editore},
               {u"distrib"_s, u"DISTRIBUTORE"_s},
               {u"ivart"_s, u"51"_s},
               {u"prezzo"_s, QVariant::fromValue(eur("20"))},
               {u"przpub"_s, QVariant::fromValue(eur(przpub))},
               {u"sconto"_s, 5.0},
               {u"costo"_s, QVariant::fromValue(eur("14"))},
               {u"cosmp"_s, QVariant::fromValue(eur("14"))},
               {u"qgia"_s, qgia},
               {u"valgia"_s, QVariant::fromValue(eur(valgia))},
               {u"qven"_s, 10},
               {u"qp"_s, 2},
               {u"usato"_s, 2},
               {u"qpreno"_s, 3},
               {u"qultven"_s, 7},
               {u"qtario"_s, 3},
               {u"qultord"_s, 2},
               {u"tipges"_s, u"H"_s}});
}

inline void customer(Database& db, qint32 code, const QString& name, const char* sconto, const QString& bofa,
                     const QString& arro = QString())
{
    insertRow(db, u"clienti"_s,
              {{u"codcliente"_s, code},
               {u"dsccliente"_s, name},
               {u"sconto"_s, QVariant::fromValue(eur(sconto))},
               {u"bofa"_s, bofa},
               {u"arro"_s, arro},
               {u"coddocu"_s, u"DOC"_s + QString::number(code)},
               {u"stato"_s, u"A"_s}});
}

inline void reservation(Database& db, qint32 numero, const QString& code, qint32 cliente, const QString& state)
{
    insertRow(db, u"prenotazioni"_s,
              {{u"codute"_s, 1},
               {u"bannoc"_s, 2026},
               {u"bnumer"_s, numero},
               {u"bns"_s, 1},
               {u"articoli"_s, code},
               {u"cliente"_s, cliente},
               {u"quantita"_s, 1},
               {u"bflag1"_s, state}});
}

// Everything a sale may have touched, back to the shop's first state.
inline void reset(Database& db)
{
    for (const char* table : {"venmot", "ventet", "venmo", "vente", "scelta", "prenotazioni", "abbuoni", "clienti",
                              "editori"})
        run(db, u"DELETE FROM "_s + QString::fromLatin1(table));
    run(db, u"DELETE FROM articoli WHERE codart <> 'ABBUONO'"_s);
    insertRow(db, u"editori"_s, {{u"codeditore"_s, 1}, {u"dsceditore"_s, u"EDITORE UNO"_s}, {u"cogru"_s, 1}});
    insertRow(db, u"editori"_s, {{u"codeditore"_s, 2}, {u"dsceditore"_s, u"EDITORE ZERO"_s}, {u"cogru"_s, 0}});
    title(db, kUno, u"EDITORE UNO"_s, "19");
    title(db, kZero, u"EDITORE ZERO"_s, "19");
    title(db, kIgnoto, u"EDITORE IGNOTO"_s, "19");
    title(db, kGratis, u"EDITORE UNO"_s, "0");
    title(db, kLungo, u"EDITORE UNO"_s, "19");
    title(db, kBuono, QString(), "10");
    run(db, u"UPDATE articoli SET prezzo = :p WHERE codart = :c"_s,
        {{u"p"_s, QVariant::fromValue(eur("10"))}, {u"c"_s, kBuono}});
    customer(db, 1, u"CLIENTE GENERICO"_s, "0", u"F"_s);
    customer(db, 2, u"ROSSI MARIO"_s, "10", u"F"_s);
    customer(db, 3, u"BIANCHI LAURA"_s, "0", u"B"_s, u"N"_s);
}

// A receipt that answers as the test says and remembers what it was handed.
class FakeReceipt final : public Sales::SaleReceipt {
public:
    Sales::ReceiptOutcome next;
    QList<Sales::ReceiptOutcome> queue;   // answered first, in order, before `next`
    int calls = 0;
    Sales::ReceiptRequest last;
    Sales::ReceiptOutcome print(Database&, const Sales::ReceiptRequest& r) override
    {
        ++calls;
        last = r;
        return queue.isEmpty() ? next : queue.takeFirst();
    }
    Sales::ReceiptOutcome testPrinter() override { return next; }
    // The voucher printed again: answers from `vouchers`, in order.
    QList<Sales::ReceiptOutcome> vouchers;
    int voucherCalls = 0;
    Sales::ReceiptRequest lastVoucher;
    Sales::ReceiptOutcome printVoucher(Database&, const Sales::ReceiptRequest& r) override
    {
        lastVoucher = r;
        return vouchers.value(voucherCalls++);
    }
};

// The counters a sale line moves, as text ("qven=11 qp=3 ...").
inline QString counters(Database& db, const QString& code)
{
    Query q = run(db, u"SELECT qven, qp, qgia, usato, qpreno, valgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}});
    if (!q.next()) return QString();
    return u"qven=%1 qp=%2 qgia=%3 usato=%4 qpreno=%5 valgia=%6"_s.arg(q.integer(u"qven"_s))
        .arg(q.integer(u"qp"_s))
        .arg(q.integer(u"qgia"_s))
        .arg(q.integer(u"usato"_s))
        .arg(q.integer(u"qpreno"_s))
        .arg(q.currency(u"valgia"_s).format(u"0.00"));
}

// Every title's counters and proposed copies, the reservations' and the
// vouchers' states.
inline QString shop(Database& db)
{
    QStringList parts;
    for (const QString& code : {kUno, kZero, kIgnoto, kGratis, kLungo, kBuono, u"ABBUONO"_s}) {
        // A proposal not made yet counts as no copy proposed.
        const qint64 proposed =
            scalar(db, u"SELECT quantita FROM scelta WHERE codart = :c"_s, {{u"c"_s, code}}).toLongLong();
        parts.append(code + u": "_s + counters(db, code) + u" scelta="_s + QString::number(proposed));
    }
    Query p = run(db, u"SELECT bnumer, bflag1 FROM prenotazioni ORDER BY bnumer"_s);
    while (p.next()) parts.append(u"prenotazione "_s + QString::number(p.integer(u"bnumer"_s)) + u" "_s + p.text(u"bflag1"_s));
    Query a = run(db, u"SELECT bnumer, bflag1 FROM abbuoni ORDER BY bnumer"_s);
    while (a.next()) parts.append(u"buono "_s + QString::number(a.integer(u"bnumer"_s)) + u" "_s + a.text(u"bflag1"_s));
    return parts.join(u'\n');
}

} // namespace SaleFixture
