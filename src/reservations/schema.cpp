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
              // not be told apart.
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
}

} // namespace Reservations
