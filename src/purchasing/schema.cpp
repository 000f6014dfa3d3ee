#include "purchasing/schema.h"

#include "db/query.h"
#include "db/schema.h"
#include "purchasing/supplierddt.h"
#include "tables/tipodoc.h"
#include "titles/schema.h"

using namespace Qt::StringLiterals;

namespace Purchasing {

namespace {

// A header's VAT summary: the taxable amount, VAT and code of seven slots.
void vatSummary(Table& head)
{
    // Two digits by text: arg() with a QChar fill takes the floating-point overload.
    const auto slot = [](int i) { return QString::number(i).rightJustified(2, u'0'); };
    for (int i = 1; i <= 7; ++i) head.currency(u"imp"_s + slot(i));
    for (int i = 1; i <= 7; ++i) head.currency(u"ims"_s + slot(i));
    for (int i = 1; i <= 7; ++i) head.text(u"iva"_s + slot(i), 2);
}

// Notes made before their header kept whether they moved stock take the
// note type's switch as it stands at the upgrade, the best there is to
// know; from then on a change of the type no longer reaches them. Without
// the type they stay unknown and follow it once it is there.
void switchOfOlderNotes(Database& db)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const std::optional<Tables::TipoDoc> tipo = Tables::leggiTipoDoc(db, Purchasing::Ordini::kTipoBolla);
    if (!tipo) return;
    run(db, u"UPDATE testao SET maga = :m WHERE maga IS NULL AND fl2ts IN ('B', 'F')"_s,
        {{u"m"_s, tipo->movimento().flag_magazzino ? u"SI"_s : u"NO"_s}});
}

void declareSupplierOrders(Schema& s)
{
    s.add(Table(u"testao"_s)
              .int16(u"codutente"_s)
              .int16(u"anno"_s)
              .int32(u"numero"_s)
              .text(u"tipodoc"_s, 13)
              .date(u"dataor"_s)
              .int32(u"codfor"_s)
              .text(u"dscfornitore"_s, 35)
              .text(u"dscdistrib"_s, 45)
              .text(u"rifor"_s, 30)
              .date(u"dataco"_s)
              .text(u"fl1ts"_s, 1)
              .text(u"fl2ts"_s, 1)
              .text(u"fl3ts"_s, 1)
              .text(u"stampato"_s, 1)
              .text(u"selezione"_s, 1)
              .date(u"datbol"_s)
              .text(u"numbol"_s, 10)
              .real(u"peso"_s)
              .int32(u"colli"_s)
              .text(u"causa"_s, 25)
              .currency(u"spese"_s)
              .memo(u"note"_s)
              .int16(u"annofa"_s)
              .date(u"datafa"_s)
              .int32(u"numfa"_s)
              .currency(u"totimp"_s)
              .currency(u"totale"_s)
              // A delivery note: "SI" when its making put its copies into
              // stock, "NO" when not; what its cancellation takes back.
              .text(u"maga"_s, 2)
              // "S": the order lines its making received are recorded in
              // `ricezioni`; a note made before they were gives back by its
              // delivered copies.
              .text(u"ricevuta"_s, 1)
              // What an editor keeps of the header it shows, beside its number.
              .identity(u"id"_s)
              .primaryKey({u"codutente"_s, u"anno"_s, u"numero"_s})
              .index(u"codfor"_s, {u"codfor"_s})
              .index(u"dataor"_s, {u"codutente"_s, u"dataor"_s}));
    s.reference(u"testao"_s, u"codfor"_s, u"distributori"_s, u"coddistrib"_s);
    s.reference(u"testao"_s, u"tipodoc"_s, u"tipodoc"_s, u"coddoc"_s);
    s.filler(switchOfOlderNotes);

    // Lines carry no document type: company, year and number tie them to
    // their header. Discounts are percentages held as currency; quantities
    // may have decimals (a quantity typed as 12,5 is kept as such).
    s.add(Table(u"ordini"_s)
              .int16(u"codutente"_s)
              .int16(u"bannoc"_s)
              .int32(u"bnumer"_s)
              .int32(u"bns"_s)
              .text(u"tipmov"_s, 2)
              .text(u"articoli"_s, 15)
              .text(u"eanrig"_s, 15)
              .text(u"descrizione"_s, 50)
              .text(u"autoreo"_s, 50)
              .text(u"editoreo"_s, 50)
              .text(u"unitam"_s, 2)
              .text(u"bflag3"_s, 1)
              .text(u"codafo"_s, 20)
              .real(u"quantita"_s)
              .real(u"colli"_s)
              .real(u"quanci"_s)
              .real(u"collic"_s)
              .real(u"qtredi"_s)
              .real(u"qtredic"_s)
              .currency(u"costob"_s)
              .currency(u"sc1ord"_s)
              .currency(u"sc2ord"_s)
              .currency(u"sc3ord"_s)
              .text(u"bflag2"_s, 5)
              .currency(u"costof"_s)
              .currency(u"conai"_s)
              .text(u"iva"_s, 2)
              .currency(u"totrig"_s)
              .int32(u"imballo"_s)
              .text(u"bflag1"_s, 1)
              .text(u"desgru"_s, 45)
              .date(u"bdator"_s)
              .real(u"scoex"_s)
              .date(u"datbol"_s)
              .text(u"numbol"_s, 10)
              .int16(u"commesso"_s)
              // The copies that arrived of the line so far (loads, a note
              // that moved stock): it stays open for the rest.
              .real(u"ricevute"_s)
              .identity(u"id"_s)
              .primaryKey({u"codutente"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s})
              .index(u"articoli"_s, {u"articoli"_s, u"bflag1"_s})
              // A load's posting closes a company's open lines of one title.
              .index(u"utente_articoli"_s, {u"codutente"_s, u"articoli"_s}));
    s.reference(u"ordini"_s, u"articoli"_s, u"articoli"_s, u"codart"_s);
    s.reference(u"ordini"_s, u"iva"_s, u"aliquote"_s, u"codali"_s);
}

// The loads from distributors: one header per company, year and number,
// and its lines. Quantities may have decimals; discounts are percentages.
void declareLoadLines(Schema& s)
{
    Table head(u"testaof"_s);
    head.int16(u"codutente"_s)
        .int16(u"anno"_s)
        .int32(u"numero"_s)
        .text(u"tipodoc"_s, 13)
        .date(u"dataor"_s)
        .int32(u"codfor"_s)
        .text(u"dscfornitore"_s, 45)
        .text(u"rifor"_s, 30)
        .date(u"dataco"_s)
        .int16(u"annofa"_s)
        .date(u"datafa"_s)
        .int32(u"numfa"_s)
        .text(u"fl1ts"_s, 1)
        .text(u"fl2ts"_s, 1)
        .real(u"peso"_s)
        .int32(u"colli"_s)
        .text(u"causa"_s, 25)
        .currency(u"spese"_s)
        .memo(u"note"_s)
        .real(u"sconto1"_s)
        .real(u"sconto2"_s)
        .currency(u"arro"_s);
    vatSummary(head);
    head.currency(u"totimp"_s)
        .currency(u"totiva"_s)
        .currency(u"totale"_s)
        // The load's identity: its editor keeps it, and the reservations its
        // copies went to name the load by it (`prenotazioni.idcarico`).
        .identity(u"id"_s)
        .primaryKey({u"codutente"_s, u"anno"_s, u"numero"_s})
        .index(u"tipodoc"_s, {u"codutente"_s, u"anno"_s, u"tipodoc"_s, u"numero"_s});
    s.add(std::move(head));
    s.reference(u"testaof"_s, u"codfor"_s, u"distributori"_s, u"coddistrib"_s);
    s.reference(u"testaof"_s, u"tipodoc"_s, u"tipodoc"_s, u"coddoc"_s);

    s.add(Table(u"ordinif"_s)
              .int16(u"codutente"_s)
              .int16(u"bannoc"_s)
              .int32(u"bnumer"_s)
              .int32(u"bns"_s)
              .text(u"tipmov"_s, 2)
              .text(u"articoli"_s, 15)
              .text(u"eanrig"_s, 13)
              .text(u"descrizione"_s, 50)
              .text(u"unitam"_s, 2)
              .real(u"quantita"_s)
              .real(u"quanci"_s)
              .real(u"imballo"_s)
              .real(u"colli"_s)
              .real(u"collic"_s)
              .currency(u"costob"_s)
              .real(u"sc1ord"_s)
              .real(u"sc2ord"_s)
              .real(u"sc3ord"_s)
              .currency(u"costof"_s)
              .text(u"bflag2"_s, 5)
              .real(u"conai"_s)
              .currency(u"totrig"_s)
              .text(u"iva"_s, 2)
              .text(u"codafo"_s, 20)
              .text(u"bflag1"_s, 1)
              .text(u"bflag3"_s, 1)
              .text(u"desgru"_s, 45)
              .text(u"distribv"_s, 45)
              .int32(u"codfor"_s)
              .date(u"bdator"_s)
              .int32(u"numbol"_s)
              .int16(u"annobo"_s)
              // The title's cover price and publisher, read by the statistics.
              .currency(u"prezzo"_s)
              .text(u"editorev"_s, 50)
              .currency(u"cofart"_s)
              // A line imported from a supplier note: the note's line it
              // came from, which its copies are received against first.
              .int16(u"annord"_s)
              .int32(u"numord"_s)
              .int32(u"bnsord"_s)
              .identity(u"id"_s)
              .primaryKey({u"codutente"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s})
              .index(u"articoli"_s, {u"articoli"_s})
              .index(u"bdator"_s, {u"codutente"_s, u"bdator"_s}));
    s.reference(u"ordinif"_s, u"articoli"_s, u"articoli"_s, u"codart"_s);
    s.reference(u"ordinif"_s, u"iva"_s, u"aliquote"_s, u"codali"_s);

    // What each document line that brought copies received of which
    // supplier-order line, in the order received (`progr`), and the state
    // of a line it closed (`chiusa` 1, `bflag1` as it was), so the receipts
    // can be taken back. The line is a load line (`fonte` "C") or a line of
    // a supplier note (`fonte` "B", the note's own year, number and line):
    // a note's numbers and a load's overlap, so the source is in the key.
    // Rows kept before the source was are load receipts.
    s.add(Table(u"ricezioni"_s)
              .int16(u"codutente"_s)
              .int16(u"bannoc"_s)
              .int32(u"bnumer"_s)
              .int32(u"bns"_s)
              .int32(u"progr"_s)
              .int16(u"annord"_s)
              .int32(u"numord"_s)
              .int32(u"bnsord"_s)
              .real(u"copie"_s)
              .int16(u"chiusa"_s)
              .text(u"bflag1"_s, 1)
              .text(u"fonte"_s, 1)
              .primaryKey({u"codutente"_s, u"fonte"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"progr"_s})
              .keyGained(u"fonte"_s, u"C"_s)
              .index(u"ordine"_s, {u"codutente"_s, u"annord"_s, u"numord"_s, u"bnsord"_s}));
}

// The inventory documents: counted inventories and the title editor's stock
// variations ("VARINVE"), told apart by the head's type.
void declareInventories(Schema& s)
{
    Table head(u"invte"_s);
    head.int16(u"codutente"_s)
        .int16(u"anno"_s)
        .int32(u"numero"_s)
        .text(u"tipodoc"_s, 13)
        .date(u"dataor"_s)
        .text(u"regis"_s, 1)
        .int32(u"codtra"_s)
        .int32(u"agente"_s)
        .int16(u"cliente"_s)
        .text(u"dsccliente"_s, 45)
        .int16(u"codsede"_s)
        .text(u"dscsede"_s, 45)
        .int16(u"commesso"_s)
        .text(u"codlis"_s, 2)
        .text(u"causa"_s, 25)
        .int16(u"bolli"_s)
        .currency(u"totimp"_s)
        .currency(u"totiva"_s)
        .currency(u"totale"_s);
    vatSummary(head);
    head.identity(u"id"_s).primaryKey({u"codutente"_s, u"anno"_s, u"numero"_s}).index(u"tipodoc"_s, {u"codutente"_s, u"anno"_s, u"tipodoc"_s});
    s.add(std::move(head));
    s.reference(u"invte"_s, u"tipodoc"_s, u"tipodoc"_s, u"coddoc"_s);

    s.add(Table(u"invmo"_s)
              .int16(u"codute"_s)
              .int16(u"bannoc"_s)
              .int32(u"bnumer"_s)
              .int32(u"bns"_s)
              .text(u"articoli"_s, 15)
              .text(u"eanrig"_s, 13)
              .text(u"descrizione"_s, 100)
              .real(u"quantita"_s)
              .real(u"colli"_s)
              .currency(u"prezzo"_s)
              .currency(u"totrig"_s)
              .text(u"iva"_s, 2)
              .text(u"unitam"_s, 2)
              .text(u"tipmov"_s, 2)
              .currency(u"costof"_s)
              .currency(u"cosmp"_s)
              .text(u"bflag1"_s, 1)
              .text(u"bflag2"_s, 1)
              .int16(u"commesso"_s)
              .text(u"dsccolore"_s, 15)
              .text(u"taglia"_s, 3)
              .int16(u"numbo"_s)
              .int16(u"annobo"_s)
              .real(u"scopro"_s)
              .real(u"sconto"_s)
              .date(u"bdator"_s)
              .text(u"desfor"_s, 35)
              .text(u"desgru"_s, 35)
              .int16(u"imballo"_s)
              .identity(u"id"_s)
              .primaryKey({u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s})
              .index(u"articoli"_s, {u"articoli"_s}));
    s.reference(u"invmo"_s, u"articoli"_s, u"articoli"_s, u"codart"_s);
}

} // namespace

void declarePurchasingTables(Schema& s)
{
    declareSupplierOrders(s);
    declareLoadLines(s);
    declareInventories(s);
    // A distributor price list: base cost, cascaded discounts, goods
    // discount ("n+m"), packaging levy and net cost of each title.
    Table list = Titles::priceListTable(u"listi02"_s);
    list.currency(u"cobart"_s)
        .real(u"sc1art"_s)
        .real(u"sc2art"_s)
        .real(u"sc3art"_s)
        .text(u"scomag"_s, 10)
        .currency(u"conan"_s)
        .date(u"datval"_s)
        .text(u"codafo"_s, 20)
        .text(u"desgru"_s, 45)
        .index(u"desart"_s, {u"desart"_s});
    s.add(std::move(list));
    s.reference(u"listi02"_s, u"codart"_s, u"articoli"_s, u"codart"_s);
    s.reference(u"listi02"_s, u"ivart"_s, u"aliquote"_s, u"codali"_s);

    // The working selection of titles, in the order of the list it came from.
    s.add(Table(u"selart"_s)
              .int32(u"cnt"_s)
              .text(u"codart"_s, 15)
              .primaryKey({u"cnt"_s})
              .index(u"codart"_s, {u"codart"_s}));
    s.reference(u"selart"_s, u"codart"_s, u"articoli"_s, u"codart"_s);

    // Stock-value snapshots taken from the title list, by company and day.
    s.add(Table(u"invtot"_s)
              .rowId(u"id"_s)
              .int16(u"codutente"_s)
              .date(u"dataor"_s)
              .dateTime(u"ora"_s)
              .int32(u"nrtitoli"_s)
              .int64(u"giacenza"_s)
              .currency(u"valpc"_s)
              .currency(u"valcos"_s)
              .text(u"tipo"_s, 10)
              .index(u"dataor"_s, {u"codutente"_s, u"dataor"_s, u"ora"_s}));
}

} // namespace Purchasing
