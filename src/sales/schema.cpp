#include "sales/schema.h"

#include "sales/consignment.h"
#include "sales/saleclosing.h"
#include "db/schema.h"

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

// Header of a counter sale: the day table `ventet` and the archive `vente`.
// Numbers run per year over all companies, so year and number are unique.
void declareSaleHeader(Schema& s, const QString& name)
{
    Table t(name);
    t.int16(u"codutente"_s)
        .int16(u"anno"_s)
        .int32(u"numero"_s)
        .date(u"dataor"_s)
        .int32(u"cliente"_s)
        .text(u"dsccliente"_s, 45)
        .text(u"codlis"_s, 2)
        .int16(u"commesso"_s)
        .text(u"regis"_s, 1)
        .text(u"flagfa"_s, 1)
        .int32(u"numfa"_s)
        .text(u"tipopag"_s, 25)
        .currency(u"totale"_s)
        .currency(u"totsconto"_s)
        .currency(u"imponibile"_s)
        .int32(u"agente"_s)
        .text(u"codtipdoc"_s, 2)
        .text(u"tipodoc"_s, 13)
        // A receipt sent whose printing could not be confirmed: the printer's
        // last document number before it was sent and the total it sent, kept
        // until the doubt is settled (empty otherwise).
        .int64(u"dubbiodoc"_s)
        .currency(u"dubbiotot"_s)
        // Which receipt the doubt sent: 0 the full receipt with "App" not
        // ticked, 1 the full receipt with "App" ticked, 2 the App receipt.
        .int16(u"dubbioapp"_s)
        // The running program closing the sale (`Session::programma`: its
        // computer, process and start; a hold written before held the
        // computer's name alone), from the moment it took the sale for its
        // receipt until the sale is registered or the receipt failed with
        // nothing printed; kept while in doubt. `dubbioora`: when it took the
        // sale, in seconds by the database's clock.
        .text(u"dubbiopos"_s, 64)
        .int64(u"dubbioora"_s)
        // The printer the receipt in doubt went to ("host:port"): another
        // till that takes the sale over asks that printer.
        .text(u"dubbiostampante"_s, 80)
        // The printer's last document number when the sale's receipt began,
        // kept once registered: a receipt that follows that number is this
        // sale's only when no other sale's receipt began from it.
        .int64(u"stampadoc"_s)
        // The voucher the sale issued (closed below zero), among the
        // company's vouchers of the sale's year.
        .int32(u"numbuono"_s)
        .index(u"cliente"_s, {u"cliente"_s})
        .index(u"dataor"_s, {u"codutente"_s, u"dataor"_s});
    if (name == u"ventet") {
        t.primaryKey({u"anno"_s, u"numero"_s});
    } else {
        // The day of the closing that archived the sale: a report sent again
        // for that day covers every sale the closing moved, whatever its date.
        t.date(u"datachiusura"_s).index(u"datachiusura"_s, {u"datachiusura"_s, u"dataor"_s});
        t.index(u"stampadoc"_s, {u"stampadoc"_s});
        t.primaryKey({u"codutente"_s, u"anno"_s, u"numero"_s}).unique(u"annonumero"_s, {u"anno"_s, u"numero"_s});
    }
    s.add(std::move(t));
    s.reference(name, u"cliente"_s, u"clienti"_s, u"codcliente"_s);
    s.reference(name, u"codlis"_s, u"listini"_s, u"codlis"_s);
    s.reference(name, u"commesso"_s, u"commessi"_s, u"codcommesso"_s);
    s.reference(name, u"agente"_s, u"agenti"_s, u"codage"_s);
}

// A counter-sale line (`venmot`, archived in `venmo`); vouchers are rows of
// the same shape in `abbuoni`.
Table saleLine(const QString& name)
{
    Table t(name);
    t.int16(u"codute"_s)
        .int16(u"bannoc"_s)
        .int32(u"bnumer"_s)
        .int32(u"bns"_s)
        .text(u"articoli"_s, 15)
        .text(u"descrizione"_s, 50)
        .int32(u"quantita"_s)
        .int32(u"colli"_s)
        .text(u"unitam"_s, 2)
        .currency(u"prezzo"_s)
        .real(u"sconto"_s)
        .currency(u"przsco"_s)
        .currency(u"totrig"_s)
        .int32(u"vgia"_s)
        .text(u"iva"_s, 2)
        .currency(u"costof"_s)
        .currency(u"cosmp"_s)
        .int16(u"commesso"_s)
        .text(u"autorev"_s, 50)
        .text(u"settorev"_s, 50)
        .text(u"editorev"_s, 50)
        .text(u"distribv"_s, 50)
        .date(u"bdator"_s)
        .dateTime(u"bora"_s)
        .text(u"asterv"_s, 1)
        .text(u"bflag1"_s, 1)
        .text(u"usato"_s, 1)
        .int16(u"annabb"_s)
        .int32(u"numabb"_s)
        .int32(u"nseqabb"_s)
        .int16(u"app18"_s)
        .text(u"bflag2"_s, 1)
        .currency(u"przpro"_s)
        .text(u"codtipdoc"_s, 2)
        .text(u"eanrig"_s, 13)
        .primaryKey({u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s})
        .index(u"articoli"_s, {u"articoli"_s});
    return t;
}

void addSaleLine(Schema& s, Table t)
{
    const QString name = t.name();
    s.add(std::move(t));
    s.reference(name, u"articoli"_s, u"articoli"_s, u"codart"_s);
    s.reference(name, u"iva"_s, u"aliquote"_s, u"codali"_s);
    s.reference(name, u"commesso"_s, u"commessi"_s, u"codcommesso"_s);
}

// A line of a counter sale keeps what it moved, so that removing it gives
// back exactly that: the stock value it took off its title, and the state of
// the reservation it sold before it sold it.
Table counterSaleLine(const QString& name)
{
    Table t = saleLine(name);
    // `marg`: the margin the sales statistics work out on an archived line
    // (the day's lines carry it empty, so the closing copies them whole).
    // `acconto`: the deposit of the reservation the line sold, which the
    // sale takes off what the customer pays.
    t.currency(u"valmov"_s).text(u"statopren"_s, 1).currency(u"marg"_s).currency(u"acconto"_s);
    // `idpren`: the identity of the reservation the line sold (its year and
    // number, `annabb` and `numabb`, go to the next reservation once it is
    // deleted); Null on a line that sold none, or on an older line whose
    // reservation could not be told apart (found by year and number); -1 on
    // an older line whose reservation was no longer stored (it names none).
    t.int64(u"idpren"_s);
    // The lines that sold a reservation, found from the reservation: the
    // copies a load gave it and the entry window's rule for a sold one.
    t.index(u"prenotazione"_s, {u"codute"_s, u"annabb"_s, u"numabb"_s});
    return t;
}

} // namespace

static void declareCustomerOrders(Schema& s)
{
    // Customer orders: one header per company, year and number, its lines
    // numbered within the order. The delivery notes made from an order copy
    // its lines and leave the undelivered rest as a new open line.
    s.add(Table(u"testa"_s)
              .int16(u"codutente"_s)
              .int16(u"anno"_s)
              .int32(u"numero"_s)
              .date(u"dataor"_s)
              .text(u"dsccliente"_s, 45)
              .int32(u"cliente"_s)
              .int16(u"codsede"_s)
              .text(u"dscsede"_s, 45)
              .text(u"regis"_s, 1)
              .int16(u"commesso"_s)
              .text(u"codlis"_s, 2)
              .int32(u"agente"_s)
              .text(u"flagfa"_s, 1)
              .int32(u"codpagamento"_s)
              .int32(u"codtra"_s)
              .text(u"oracreaz"_s, 5)
              // What the order's editor keeps of the header it shows, beside its number.
              .identity(u"id"_s)
              .primaryKey({u"codutente"_s, u"anno"_s, u"numero"_s})
              .index(u"cliente"_s, {u"cliente"_s})
              .index(u"dataor"_s, {u"codutente"_s, u"anno"_s, u"dataor"_s}));
    s.reference(u"testa"_s, u"cliente"_s, u"clienti"_s, u"codcliente"_s);
    s.reference(u"testa"_s, {u"cliente"_s, u"codsede"_s}, u"sedi"_s, {u"codcliente"_s, u"codsed"_s});
    s.reference(u"testa"_s, u"codtra"_s, u"trasportatori"_s, u"codtra"_s);
    s.reference(u"testa"_s, u"codpagamento"_s, u"tabsca"_s, u"tcod"_s);
    s.reference(u"testa"_s, u"agente"_s, u"agenti"_s, u"codage"_s);
    s.reference(u"testa"_s, u"commesso"_s, u"commessi"_s, u"codcommesso"_s);
    addSaleLine(s, Table(u"movimenti"_s)
                       .int16(u"codute"_s)
                       .int16(u"bannoc"_s)
                       .int32(u"bnumer"_s)
                       .int32(u"bns"_s)
                       .text(u"articoli"_s, 15)
                       .text(u"eanrig"_s, 13)
                       .text(u"descrizione"_s, 100)
                       .text(u"unitam"_s, 2)
                       .text(u"formato"_s, 15)
                       .int32(u"colli"_s)
                       .currency(u"quantita"_s)
                       .currency(u"prezzo"_s)
                       .real(u"sconto"_s)
                       .real(u"sconto2"_s)
                       .currency(u"totrig"_s)
                       .text(u"iva"_s, 2)
                       .text(u"bflag1"_s, 1)
                       .text(u"bflag2"_s, 1)
                       .currency(u"przpro"_s)
                       .currency(u"costof"_s)
                       .currency(u"cosmp"_s)
                       .real(u"scopro"_s)
                       .int16(u"commesso"_s)
                       .text(u"dsccolore"_s, 15)
                       .text(u"taglia"_s, 3)
                       .text(u"tipmov"_s, 2)
                       .date(u"bdator"_s)
                       .text(u"desgru"_s, 45)
                       .text(u"desfor"_s, 50)
                       .text(u"cartaco"_s, 15)
                       .text(u"cartate"_s, 15)
                       .text(u"fcol"_s, 3)
                       .text(u"fdvd"_s, 3)
                       .int32(u"imballo"_s)
                       .text(u"codafo"_s, 20)
                       .identity(u"id"_s)
                       .primaryKey({u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s})
                       .index(u"articoli"_s, {u"articoli"_s}));
}

void declareSalesTables(Schema& s)
{
    declareCustomerOrders(s);
    Sales::Consignment::declareTables(s);
    declareSaleHeader(s, u"ventet"_s);
    addSaleLine(s, counterSaleLine(u"venmot"_s));
    declareSaleHeader(s, u"vente"_s);
    addSaleLine(s, counterSaleLine(u"venmo"_s));
    // The programs running on the company, by the name their holds give
    // them (`ventet.dubbiopos`), with their last heartbeat in seconds by the
    // database's clock: a program whose heartbeat lapsed no longer runs.
    s.add(Table(u"programmi_attivi"_s)
              .text(u"programma"_s, 64)
              .int64(u"battito"_s)
              .primaryKey({u"programma"_s}));
    // A hold written before holds kept their time gets the time of the
    // upgrade, from which it lapses as every other.
    s.filler(oraTenutePrecedenti);

    // Titles sold at the counter, proposed for reordering.
    s.add(Table(u"scelta"_s)
              .text(u"codart"_s, 15)
              .text(u"desart"_s, 100)
              .text(u"autore"_s, 60)
              .text(u"editore"_s, 50)
              .text(u"distrib"_s, 50)
              .int32(u"qtario"_s)
              .int32(u"quantita"_s)
              .text(u"aster"_s, 1)
              .date(u"bdator"_s)
              .dateTime(u"bora"_s)
              .int32(u"qgia"_s)
              .currency(u"prezzo"_s)
              .int32(u"qultord"_s)
              .text(u"sel"_s, 1)
              .primaryKey({u"codart"_s}));
    s.reference(u"scelta"_s, u"codart"_s, u"articoli"_s, u"codart"_s);

    // A voucher is a row of line 1 with the fields of a sale line; the paper
    // receipt also reads a deposit. A voucher issued by a sale is recorded
    // before it is printed: `dastampare` "S" until its print is confirmed.
    Table vouchers = saleLine(u"abbuoni"_s);
    vouchers.real(u"scopro"_s)
        .currency(u"acconto"_s)
        .text(u"dastampare"_s, 1)
        .index(u"bdator"_s, {u"codute"_s, u"bdator"_s});
    addSaleLine(s, std::move(vouchers));

    // The sales reports sent to the catalogue service, one row per file, so
    // a day whose report did not go can be found and sent again.
    s.add(Table(u"invii_arianna"_s)
              .text(u"file"_s, 40)
              .date(u"giorno"_s)
              .dateTime(u"momento"_s)
              .int16(u"inviato"_s)
              .text(u"esito"_s, 100)
              .int16(u"giornata"_s)   // 1: the report of the whole day ("Invio a Arianna"), 0: a closing's
              .primaryKey({u"file"_s})
              .index(u"giorno"_s, {u"giorno"_s}));
}

} // namespace Sales
