/*
 * Inserts one voucher row into `abbuoni` from a struct of defaults, so a test names just the
 * fields it cares about, then reads the row's state back by its key. Both functions fix `bns` at
 * 1, and stateOf() defaults to the struct's own `codute` and `anno`.
 */
#pragma once
// Vouchers as the voucher tests find them in `abbuoni`.

#include "core/currency.h"
#include "db/query.h"

#include <QDate>

namespace VoucherFixture {

using namespace Qt::StringLiterals;

struct Voucher {
    qint16 codute = 1;
    qint16 anno = 2026;
    qint32 numero = 1;
    const char* prezzo = "10";
    const char* przsco = nullptr;   // as prezzo when none
    QString cliente = u"ROSSI MARIO"_s;
    QString stato = u"A"_s;
    int app18 = 0;
    QDate data = QDate(2026, 3, 10);
    qint32 quantita = 1;
};

inline void voucher(Database& db, const Voucher& v)
{
    // The price must be text that Currency::parse accepts, since its result is dereferenced at
    // once.
    const QVariant prezzo = QVariant::fromValue(*Currency::parse(QString::fromLatin1(v.prezzo)));
    // With `prezzo` "10" and no `przsco`, all three amounts are 10; with `przsco` "8", `przsco`
    // and `totrig` are 8, whatever `quantita` is.
    const QVariant przsco =
        v.przsco ? QVariant::fromValue(*Currency::parse(QString::fromLatin1(v.przsco))) : prezzo;
    insertRow(db, u"abbuoni"_s,
              {{u"codute"_s, v.codute},     {u"bannoc"_s, v.anno},         {u"bnumer"_s, v.numero},
               {u"bns"_s, 1},               {u"articoli"_s, u"ABBUONO"_s}, {u"descrizione"_s, u"ABBUONO LIBRO"_s},
               {u"prezzo"_s, prezzo},       {u"przsco"_s, przsco},         {u"totrig"_s, przsco},
               {u"quantita"_s, v.quantita}, {u"colli"_s, v.quantita},      {u"autorev"_s, v.cliente},
               {u"editorev"_s, v.cliente},  {u"distribv"_s, v.cliente},    {u"bflag1"_s, v.stato},
               {u"app18"_s, v.app18},       {u"bdator"_s, v.data},         {u"unitam"_s, u"PZ"_s}});
}

inline QString stateOf(Database& db, qint32 numero, qint16 codute = 1, qint16 anno = 2026)
{
    return scalar(db, u"SELECT bflag1 FROM abbuoni WHERE codute = :c AND bannoc = :a AND bnumer = :n AND bns = 1"_s,
                  {{u"c"_s, codute}, {u"a"_s, anno}, {u"n"_s, numero}})
        .toString();
}

} // namespace VoucherFixture
