#pragma once
// A reservation as the reservation entry writes it, for the tests of its
// takeover into a counter sale: its copies counted among its title's
// reserved ones unless it is sold.

#include "salefixture.h"

namespace SaleFixture {

struct Riservata {
    qint32 numero = 0;
    QString code = kUno;
    qint32 cliente = 2;
    QString state = QStringLiteral("A");
    qint32 quantita = 1, colli = 1;
    const char* prezzo = "10";
    const char* przsco = "9,50";
    const char* acconto = "0";
    QString sel = QStringLiteral(" ");
    qint16 anno = 2026;
};

inline void reserve(Database& db, const Riservata& r)
{
    insertRow(db, u"prenotazioni"_s,
              {{u"codute"_s, 1},
               {u"bannoc"_s, r.anno},
               {u"bnumer"_s, r.numero},
               {u"bns"_s, 1},
               {u"bdator"_s, QDate(2026, 2, 1)},
               {u"articoli"_s, r.code},
               {u"descrizione"_s, u"PRENOTATO "_s + r.code},
               {u"prezzo"_s, QVariant::fromValue(eur(r.prezzo))},
               {u"sconto"_s, 5.0},
               {u"przsco"_s, QVariant::fromValue(eur(r.przsco))},
               {u"quantita"_s, r.quantita},
               {u"colli"_s, r.colli},
               {u"totrig"_s, QVariant::fromValue(eur(r.prezzo) * r.quantita)},
               {u"unitam"_s, u"PZ"_s},
               {u"cliente"_s, r.cliente},
               {u"dsccliente"_s, u"CLIENTE "_s + QString::number(r.cliente)},
               {u"bflag1"_s, r.state},
               {u"editorev"_s, u"EDITORE PRENOTATO"_s},
               {u"distribv"_s, u"DISTRIBUTORE PRENOTATO"_s},
               {u"autorev"_s, u"AUTORE PRENOTATO"_s},
               {u"acconto"_s, QVariant::fromValue(eur(r.acconto))},
               {u"sel"_s, r.sel}});
    // Its copies are among the title's reserved ones, but when sold.
    if (r.state != u"V")
        run(db, u"UPDATE articoli SET qpreno = COALESCE(qpreno, 0) + :q WHERE codart = :c"_s,
            {{u"q"_s, r.quantita}, {u"c"_s, r.code}});
}

inline QString stateOf(Database& db, qint32 numero)
{
    Query q = run(db, u"SELECT bflag1, sel FROM prenotazioni WHERE bnumer = :n"_s, {{u"n"_s, numero}});
    if (!q.next()) return QString();
    return q.text(u"bflag1"_s) + q.text(u"sel"_s).trimmed();
}

} // namespace SaleFixture
