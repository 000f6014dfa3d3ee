#include "reservations/schema.h"

#include "common/reservedcopies.h"
#include "db/query.h"
#include "db/schema.h"

using namespace Qt::StringLiterals;

namespace Reservations {

namespace {

// Programs before release 7 moved a title's reserved copies by one copy at
// the counter, or not at all, and counted ordered and arrived reservations
// in some roads and not in others: the counts are made once from the
// reservations themselves.
QString ricontaDaiRecordPrecedenti(Database& db)
{
    const int titoli = ricontaPrenotate(db);
    if (titoli == 0 && !scalar(db, u"SELECT 1 FROM prenotazioni LIMIT 1"_s).isValid()) return {};
    return titoli == 1 ? u"Copie prenotate ricontate dalle prenotazioni: corretto 1 titolo."_s
                       : u"Copie prenotate ricontate dalle prenotazioni: corretti %1 titoli."_s.arg(titoli);
}

// What an identity column is given for an older row whose row it names is no
// longer stored under its number: a number given again names another row, and
// this identity none.
constexpr qint64 kNessunaRiga = -1;

// The counter lines that sold a reservation (`numabb` set, not a voucher's)
// with no identity of it yet, in the line table `righe`.
QString righeSenzaIdentita(const QString& righe)
{
    return righe + u".idpren IS NULL AND COALESCE("_s + righe + u".numabb, 0) <> 0 AND SUBSTR("_s + righe
           + u".articoli, 1, 7) <> 'ABBUONO'"_s;
}

// The reservation a line of `righe` sold, without doubt: the one of the
// line's company, year and number, of the line's title, made no later than
// the sale and sold; and no other line (of the day or of the archive, but
// for those that name another reservation) names it.
QString prenotazioneCerta(const QString& righe)
{
    const QString stessoNumero = u"o.codute = p.codute AND o.annabb = p.bannoc AND o.numabb = p.bnumer "
                                 "AND (o.idpren IS NULL OR o.idpren = p.id) AND SUBSTR(o.articoli, 1, 7) <> 'ABBUONO'"_s;
    return u"p.codute = "_s + righe + u".codute AND p.bannoc = "_s + righe + u".annabb AND p.bnumer = "_s + righe
           + u".numabb AND p.bns = 1 AND p.bflag1 = 'V' AND RTRIM(p.articoli) = RTRIM("_s + righe
           + u".articoli) AND p.bdator IS NOT NULL AND p.bdator <= "_s + righe
           + u".bdator AND (SELECT COUNT(*) FROM venmot o WHERE "_s + stessoNumero
           + u") + (SELECT COUNT(*) FROM venmo o WHERE "_s + stessoNumero + u") = 1"_s;
}

// Programs before release 8 named a sold reservation by its year and number
// alone (`annabb`, `numabb`), and the load whose copies a reservation holds
// the same way (`annor`, `numor`): a number given again to the next
// reservation or load took the older rows with it. Each row gets the identity
// of the one it names where the stored rows say it without doubt:
//   - a counter line (of the day, `venmot`, or of the archive, `venmo`): the
//     reservation of its company, year and number, of its title, made no
//     later than the sale, sold, and named by no other line; none (-1) when
//     no reservation is stored under that number;
//   - a reservation arrived or sold (`bflag1` "A", "V") that names a load: the
//     load of its company, year and number when it has a line of the
//     reservation's title; none (-1) when no load is stored under it.
// The rows left without one keep the match by year and number; the login
// says how many.
QString identitaDaiNumeri(Database& db)
{
    Q_ASSERT(db.transactionDepth() > 0);
    qint64 righe = 0, prenotazioni = 0;
    for (const QString& t : {u"venmot"_s, u"venmo"_s}) {
        righe += run(db, u"UPDATE %1 SET idpren = (SELECT p.id FROM prenotazioni p WHERE %2) WHERE %3 "
                         "AND EXISTS (SELECT 1 FROM prenotazioni p WHERE %2)"_s.arg(t, prenotazioneCerta(t), righeSenzaIdentita(t)))
                     .rowsAffected();
        righe += run(db, u"UPDATE %1 SET idpren = :nessuna WHERE %2 AND NOT EXISTS (SELECT 1 FROM prenotazioni p "
                         "WHERE p.codute = %1.codute AND p.bannoc = %1.annabb AND p.bnumer = %1.numabb)"_s
                             .arg(t, righeSenzaIdentita(t)),
                     {{u"nessuna"_s, kNessunaRiga}})
                     .rowsAffected();
    }
    const QString senzaCarico =
        u"prenotazioni.idcarico IS NULL AND COALESCE(prenotazioni.numor, 0) <> 0 AND prenotazioni.bflag1 IN ('A', 'V')"_s;
    const QString stessoCarico = u"h.codutente = prenotazioni.codute AND h.anno = prenotazioni.annor "
                                 "AND h.numero = prenotazioni.numor"_s;
    prenotazioni += run(db, u"UPDATE prenotazioni SET idcarico = (SELECT h.id FROM testaof h WHERE %1) WHERE %2 "
                            "AND EXISTS (SELECT 1 FROM testaof h WHERE %1 AND EXISTS (SELECT 1 FROM ordinif r "
                            "WHERE r.codutente = h.codutente AND r.bannoc = h.anno AND r.bnumer = h.numero "
                            "AND RTRIM(r.articoli) = RTRIM(prenotazioni.articoli)))"_s.arg(stessoCarico, senzaCarico))
                        .rowsAffected();
    prenotazioni += run(db, u"UPDATE prenotazioni SET idcarico = :nessuno WHERE %2 AND NOT EXISTS (SELECT 1 FROM testaof h "
                            "WHERE %1)"_s.arg(stessoCarico, senzaCarico),
                        {{u"nessuno"_s, kNessunaRiga}})
                        .rowsAffected();
    qint64 restano = 0;
    for (const QString& t : {u"venmot"_s, u"venmo"_s})
        restano += scalar(db, u"SELECT COUNT(*) FROM %1 WHERE %2"_s.arg(t, righeSenzaIdentita(t))).toLongLong();
    const qint64 restanoPrenotazioni = scalar(db, u"SELECT COUNT(*) FROM prenotazioni WHERE "_s + senzaCarico).toLongLong();
    if (righe + prenotazioni + restano + restanoPrenotazioni == 0) return {};
    return u"Vendite e prenotazioni collegate per identità: %1 righe di vendita, %2 prenotazioni; "
           "restano collegate per numero %3 righe di vendita e %4 prenotazioni."_s.arg(righe)
        .arg(prenotazioni)
        .arg(restano)
        .arg(restanoPrenotazioni);
}

} // namespace

void declareReservationTables(Schema& s)
{
    // A reservation is one row: its line `bns` is always 1. Numbers run per
    // company and year; the unique key backs the number taken inside the
    // saving transaction, so two workstations never share one.
    s.add(Table(u"prenotazioni"_s)
              .int16(u"codute"_s)
              .int16(u"bannoc"_s)
              .int32(u"bnumer"_s)
              .int16(u"bns"_s)
              .date(u"bdator"_s)
              .text(u"articoli"_s, 15)
              .text(u"descrizione"_s, 100)
              .currency(u"prezzo"_s)
              .real(u"sconto"_s)
              .currency(u"przsco"_s)
              .int32(u"quantita"_s)
              .int32(u"colli"_s)
              .currency(u"totrig"_s)
              .text(u"unitam"_s, 2)
              .text(u"iva"_s, 2)
              .currency(u"costof"_s)
              .currency(u"cosmp"_s)
              .int16(u"commesso"_s)
              .text(u"tipmov"_s, 2)
              .int32(u"cliente"_s)
              .text(u"dsccliente"_s, 45)
              .text(u"bflag1"_s, 1)
              .text(u"editorev"_s, 50)
              .text(u"distribv"_s, 50)
              .text(u"autorev"_s, 60)
              .text(u"settorev"_s, 255)
              .currency(u"acconto"_s)
              .int32(u"numor"_s)
              .int16(u"annor"_s)
              .text(u"sel"_s, 1)
              // The reservation's identity beside its number, which a deleted
              // last reservation gives back; and the identity of the load whose
              // copies it holds (`testaof.id`, its year and number in `annor`
              // and `numor`), Null when none or when an older row's load could
              // not be told apart (found by year and number), -1 when an older
              // row's load was no longer stored (it names none).
              .identity(u"id"_s)
              .int64(u"idcarico"_s)
              .primaryKey({u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s})
              .unique(u"numero"_s, {u"codute"_s, u"bannoc"_s, u"bnumer"_s})
              .index(u"articoli"_s, {u"articoli"_s})
              .index(u"cliente"_s, {u"cliente"_s, u"bannoc"_s})
              .index(u"data"_s, {u"codute"_s, u"bannoc"_s, u"bdator"_s})
              .index(u"carico"_s, {u"numor"_s, u"annor"_s})
              // The counter's pick-list of a year, by state then number, a page at a time.
              .index(u"stato"_s, {u"codute"_s, u"bannoc"_s, u"bflag1"_s, u"bnumer"_s}));
    s.reference(u"prenotazioni"_s, u"articoli"_s, u"articoli"_s, u"codart"_s);
    s.reference(u"prenotazioni"_s, u"cliente"_s, u"clienti"_s, u"codcliente"_s);
    s.mend(7, ricontaDaiRecordPrecedenti);
    s.mend(8, identitaDaiNumeri);
}

} // namespace Reservations
