#include "documents/schema.h"

#include "db/schema.h"

using namespace Qt::StringLiterals;

namespace Documents {

namespace {

QString slot(const QString& prefix, int n, int width)
{
    return prefix + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// Key, type, party, site and terms shared by delivery-note and invoice
// headers. A document is identified by company, year, number and series.
Table& headerStart(Table& t)
{
    return t.int16(u"codutente"_s)
        .int16(u"anno"_s)
        .int32(u"numero"_s)
        .text(u"codtipdoc"_s, 2)
        .text(u"tipodoc"_s, 13)
        .date(u"dataor"_s)
        .int32(u"cliente"_s)
        .text(u"dsccliente"_s, 45)
        .int16(u"codsede"_s)
        .text(u"dscsede"_s, 45)
        .text(u"codlis"_s, 2)
        .int32(u"agente"_s)
        .int16(u"commesso"_s)
        .int32(u"codtra"_s)
        .int32(u"codpagamento"_s);
}

// Transport data; the reasons and terms are kept as their descriptions.
Table& transport(Table& t)
{
    return t.text(u"causa"_s, 25)
        .text(u"porto"_s, 25)
        .text(u"aspetto"_s, 25)
        .text(u"acura"_s, 25)
        .int32(u"colli"_s)
        .real(u"peso"_s)
        .date(u"dataus"_s);
}

// The header's key, and beside it the identity an editor keeps of the
// header it shows: a number a deleted note gives back is not that header.
Table& headerKeys(Table& t)
{
    return t.identity(u"id"_s)
        .primaryKey({u"codutente"_s, u"anno"_s, u"numero"_s, u"codtipdoc"_s})
        .index(u"cliente"_s, {u"cliente"_s})
        .index(u"dataor"_s, {u"codutente"_s, u"dataor"_s});
}

void headerReferences(Schema& s, const QString& table)
{
    s.reference(table, u"cliente"_s, u"clienti"_s, u"codcliente"_s);
    s.reference(table, u"codtra"_s, u"trasportatori"_s, u"codtra"_s);
    s.reference(table, u"codpagamento"_s, u"tabsca"_s, u"tcod"_s);
    s.reference(table, u"agente"_s, u"agenti"_s, u"codage"_s);
    s.reference(table, u"codlis"_s, u"listini"_s, u"codlis"_s);
    s.reference(table, u"tipodoc"_s, u"tipodoc"_s, u"coddoc"_s);
    s.reference(table, u"commesso"_s, u"commessi"_s, u"codcommesso"_s);
    s.reference(table, {u"cliente"_s, u"codsede"_s}, u"sedi"_s, {u"codcliente"_s, u"codsed"_s});
}

// A line of a delivery note, invoice or return: the header's key and a line number.
Table documentLine(const QString& name, int eanWidth = 13)
{
    Table t(name);
    t.int16(u"codute"_s)
        .int16(u"bannoc"_s)
        .int32(u"bnumer"_s)
        .text(u"codtipdoc"_s, 2)
        .int32(u"bns"_s)
        .date(u"bdator"_s)
        .text(u"tipmov"_s, 2)
        .text(u"articoli"_s, 15)
        .text(u"eanrig"_s, eanWidth)
        .text(u"descrizione"_s, 100)
        .int32(u"quantita"_s)
        .int32(u"colli"_s)
        .currency(u"prezzo"_s)
        .currency(u"przpro"_s)
        .real(u"sconto"_s)
        .real(u"scopro"_s)
        .currency(u"totrig"_s)
        .text(u"iva"_s, 2)
        .text(u"unitam"_s, 2)
        .int32(u"imballo"_s)
        .currency(u"costof"_s)
        .currency(u"cosmp"_s)
        .text(u"bflag1"_s, 1)
        .text(u"bflag2"_s, 1)
        .int16(u"commesso"_s)
        .text(u"dsccolore"_s, 15)
        .text(u"taglia"_s, 3)
        .text(u"codafo"_s, 20)
        .text(u"desfor"_s, 50)
        .text(u"desgru"_s, 45)
        // The line's identity beside its number, which a deleted last line gives back.
        .identity(u"id"_s)
        .primaryKey({u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"codtipdoc"_s, u"bns"_s})
        .index(u"articoli"_s, {u"articoli"_s});
    return t;
}

void addLine(Schema& s, Table t)
{
    const QString name = t.name();
    s.add(std::move(t));
    s.reference(name, u"articoli"_s, u"articoli"_s, u"codart"_s);
    s.reference(name, u"iva"_s, u"aliquote"_s, u"codali"_s);
    s.reference(name, u"commesso"_s, u"commessi"_s, u"codcommesso"_s);
}

// VAT summary: seven slots of sold lines, three of free copies; their code
// columns are added to `codes`.
void vatSummary(Table& t, QStringList& codes)
{
    const auto summary = [&](const QString& taxable, const QString& vat, const QString& code, int count, int digits) {
        for (int n = 1; n <= count; ++n) t.currency(slot(taxable, n, digits));
        for (int n = 1; n <= count; ++n) t.currency(slot(vat, n, digits));
        for (int n = 1; n <= count; ++n) {
            t.text(slot(code, n, digits), 2);
            codes.append(slot(code, n, digits));
        }
    };
    summary(u"imp"_s, u"ims"_s, u"iva"_s, 7, 2);
    summary(u"impom"_s, u"imsm"_s, u"ivam"_s, 3, 1);
}

void declareDeliveryNotes(Schema& s)
{
    Table t(u"bolte"_s);
    headerStart(t)
        .text(u"flagfa"_s, 1)
        .text(u"regis"_s, 1)
        .text(u"fl1ts"_s, 1)
        .text(u"trxsta"_s, 2)
        .currency(u"totale"_s)
        .currency(u"spese"_s);
    transport(t)
        .dateTime(u"oraus"_s)
        .memo(u"note"_s)
        .int32(u"numord"_s)
        .int16(u"annobo"_s)
        .date(u"databo"_s)
        .int32(u"numbo"_s);
    headerKeys(t).index(u"flagfa"_s, {u"codutente"_s, u"flagfa"_s, u"codtipdoc"_s});
    s.add(std::move(t));
    headerReferences(s, u"bolte"_s);

    // A line the order run made keeps its order line's number (`bns`, the
    // order in the header's `numord`) and the remainder it left open in the
    // order (`bnsres`, 0 none; Null: no order line to give back).
    // Half of each page is left free: a note's lines are written once and
    // changed once more when they are invoiced (their mark, `bflag2`, in no
    // index), and the new version of every line then fits on its own page,
    // with no new entry in the line's indexes.
    Table lines = documentLine(u"bolmo"_s);
    lines.text(u"lotto"_s, 15).int32(u"bnsres"_s).fillFactor(50);
    addLine(s, std::move(lines));
}

void declareInvoices(Schema& s)
{
    Table t(u"fatte"_s);
    headerStart(t)
        .date(u"datafa"_s)
        .int16(u"annofa"_s)
        .int32(u"numfa"_s)
        .int32(u"codfat"_s);
    transport(t)
        .text(u"oraus"_s, 8)
        .memo(u"note"_s)
        .text(u"notec"_s, 100)
        .text(u"numord"_s, 20)
        .text(u"scontrino"_s, 20)
        .date(u"datasco"_s)
        .text(u"cig"_s, 15)
        .text(u"cup"_s, 15)
        .currency(u"totimp"_s)
        .currency(u"totiva"_s)
        .currency(u"totale"_s)
        .currency(u"sconto"_s)
        .currency(u"spese"_s)
        .text(u"ivaspe"_s, 2)
        .currency(u"imspes"_s)
        .currency(u"bolli"_s)
        .text(u"ivabol"_s, 2)
        .currency(u"imsbol"_s);
    QStringList vatCodes{u"ivaspe"_s, u"ivabol"_s};
    vatSummary(t, vatCodes);
    t.text(u"fl1ts"_s, 1)
        .text(u"trxsta"_s, 2)
        .text(u"trxbloc"_s, 1)
        .text(u"regis"_s, 1)
        .text(u"gxml"_s, 1)
        .text(u"bflag1"_s, 1);
    headerKeys(t);
    s.add(std::move(t));
    headerReferences(s, u"fatte"_s);
    // The party of an invoice of a distributor type is a distributor.
    s.reference(u"fatte"_s, u"cliente"_s, u"distributori"_s, u"coddistrib"_s);
    for (const QString& code : vatCodes) s.reference(u"fatte"_s, code, u"aliquote"_s, u"codali"_s);

    // Lines made from a delivery note keep the key of its line. Lines made
    // from a counter sale or a customer order keep where they came from
    // (`origve`: "V" a day's sale, "A" an archived sale, "O" an order; the
    // invoice's year is the sale's), the line they took (`bnsve`) and the
    // remainder they left open in it (`bnsres`, 0 none), so that deleting
    // the invoice gives exactly those back.
    Table lines = documentLine(u"fatmo"_s);
    lines.int16(u"annobo"_s)
        .int32(u"numbo"_s)
        .date(u"databo"_s)
        .text(u"codtipdocbo"_s, 2)
        .int32(u"bnsbo"_s)
        .text(u"origve"_s, 1)
        .int32(u"numve"_s)
        .int32(u"bnsve"_s)
        .int32(u"bnsres"_s)
        .index(u"bolla"_s, {u"codute"_s, u"annobo"_s, u"numbo"_s, u"codtipdocbo"_s})
        .index(u"vendita"_s, {u"bannoc"_s, u"numve"_s});
    addLine(s, std::move(lines));
}

// Returns to distributors: the header's party is a distributor and its
// site one of the distributor's.
void declareReturns(Schema& s)
{
    Table t(u"reste"_s);
    headerStart(t)
        .text(u"regis"_s, 1)
        .text(u"fl1ts"_s, 1)
        .text(u"trxbloc"_s, 1)
        .text(u"scontrino"_s, 20);
    QStringList vatCodes{u"ivaspe"_s, u"ivabol"_s};
    vatSummary(t, vatCodes);
    t.currency(u"totimp"_s)
        .currency(u"totiva"_s)
        .currency(u"totale"_s)
        .currency(u"bolli"_s)
        .text(u"ivabol"_s, 2)
        .currency(u"imsbol"_s)
        .currency(u"sconto"_s)
        .int16(u"annofa"_s)
        .int32(u"numfa"_s)
        .date(u"datafa"_s);
    transport(t)
        .text(u"oraus"_s, 8)
        .currency(u"spese"_s)
        .text(u"ivaspe"_s, 2)
        .currency(u"imspes"_s)
        .memo(u"note"_s);
    headerKeys(t);
    s.add(std::move(t));
    s.reference(u"reste"_s, u"cliente"_s, u"distributori"_s, u"coddistrib"_s);
    s.reference(u"reste"_s, u"codtra"_s, u"trasportatori"_s, u"codtra"_s);
    s.reference(u"reste"_s, u"codpagamento"_s, u"tabsca"_s, u"tcod"_s);
    s.reference(u"reste"_s, u"agente"_s, u"agenti"_s, u"codage"_s);
    s.reference(u"reste"_s, u"tipodoc"_s, u"tipodoc"_s, u"coddoc"_s);
    s.reference(u"reste"_s, {u"cliente"_s, u"codsede"_s}, u"sedid"_s, {u"coddis"_s, u"codsed"_s});
    for (const QString& code : vatCodes) s.reference(u"reste"_s, code, u"aliquote"_s, u"codali"_s);

    // The title code stands in the bar-code column of lines made from the titles.
    Table lines = documentLine(u"resmo"_s, 15);
    lines.int32(u"numbo"_s).int16(u"annobo"_s).text(u"codtipdocbo"_s, 2);
    addLine(s, std::move(lines));
}

void declareDueDates(Schema& s)
{
    s.add(Table(u"scadenze"_s)
              .int32(u"codscadenza"_s)
              .int16(u"codutente"_s)
              .text(u"tipmov"_s, 1)
              .int16(u"annopa"_s)
              .text(u"numpa"_s, 12)
              .text(u"numdocumento"_s, 12)
              .int16(u"nrata"_s)
              .int32(u"codclifor"_s)
              .int32(u"codclifor2"_s)
              .text(u"ragsoc"_s, 45)
              .int32(u"agente"_s)
              .text(u"tipodoc"_s, 13)
              .text(u"codtipdoc"_s, 2)
              .date(u"datadocumento"_s)
              .int32(u"codpagamento"_s)
              .date(u"datascadenza"_s)
              .date(u"finescadenza"_s)
              .currency(u"importo"_s)
              .currency(u"timporto"_s)
              .currency(u"impsal"_s)
              .currency(u"saldare"_s)
              .text(u"pagato"_s, 2)
              .date(u"datapagamento"_s)
              .text(u"tipo"_s, 1)
              .int16(u"codcategoria"_s)
              .int32(u"tipopagamento"_s)
              .date(u"dtscpa"_s)
              .text(u"riferimento"_s, 50)
              .text(u"note"_s, 30)
              .text(u"sel"_s, 1)
              .int16(u"commesso"_s)
              // A deleted instalment gives its code back to the next one
              // written: a window and a journal row know it by its identity.
              .identity(u"id"_s)
              .primaryKey({u"codscadenza"_s})
              .index(u"partita"_s, {u"codutente"_s, u"annopa"_s, u"numpa"_s})
              .index(u"documento"_s, {u"codutente"_s, u"tipmov"_s, u"annopa"_s, u"numdocumento"_s, u"nrata"_s})
              // An invoice and a delivery note may share year, series and number:
              // their instalments are told apart by the document type.
              .unique(u"documento_tipo"_s,
                      {u"codutente"_s, u"tipmov"_s, u"annopa"_s, u"numdocumento"_s, u"nrata"_s, u"tipodoc"_s})
              .index(u"codclifor"_s, {u"codclifor"_s})
              .index(u"datascadenza"_s, {u"codutente"_s, u"datascadenza"_s}));
    // A supplier's due date (kind "F", returns to distributors) holds the
    // distributor's code; every other kind holds a customer's.
    s.reference(u"scadenze"_s, u"codclifor"_s, u"clienti"_s, u"codcliente"_s, u"COALESCE(tipmov, '') <> 'F'"_s);
    s.reference(u"scadenze"_s, u"codclifor"_s, u"distributori"_s, u"coddistrib"_s, u"tipmov = 'F'"_s);
    s.reference(u"scadenze"_s, u"codpagamento"_s, u"tabsca"_s, u"tcod"_s);
    s.reference(u"scadenze"_s, u"agente"_s, u"agenti"_s, u"codage"_s);
    s.reference(u"scadenze"_s, u"tipodoc"_s, u"tipodoc"_s, u"coddoc"_s);
}

// Result rows of the deferred-invoicing check, one per delivery note
// tested. Each company and workstation keeps the rows of its own latest
// check, so checks made elsewhere on the same data never replace them.
void declareDeferredCheck(Schema& s)
{
    s.add(Table(u"ctrbolle"_s)
              .text(u"postazione"_s, 64)
              .int16(u"codutente"_s)
              .int16(u"anno"_s)
              .int32(u"numero"_s)
              .date(u"dataor"_s)
              .text(u"dsccliente"_s, 45)
              .text(u"dscsede"_s, 45)
              .text(u"codlis"_s, 2)
              .int32(u"agente"_s)
              .int32(u"cliente"_s)
              .int16(u"codsede"_s)
              .text(u"stato"_s, 6)
              .text(u"tipodoc"_s, 13)
              .text(u"codtipdoc"_s, 2)
              .index(u"postazione"_s, {u"codutente"_s, u"postazione"_s, u"anno"_s, u"numero"_s}));
}

// Column-sheet documents, written by another program: a header, lines of
// nine quantity columns and one map of the columns to their titles. Only
// `flagfa` and the invoice that took each line (`numfa`, `codtipdocfa`: the
// invoice's number and series, its year the document's) are written here,
// when the document is invoiced or its invoice deleted.
void declareColumnSheets(Schema& s)
{
    s.add(Table(u"ddctes"_s)
              .int16(u"codutente"_s)
              .int16(u"anno"_s)
              .int32(u"numero"_s)
              .date(u"dataor"_s)
              .int32(u"cliente"_s)
              .text(u"dsccliente"_s, 45)
              .int16(u"codsede"_s)
              .text(u"dscsede"_s, 100)
              .text(u"regis"_s, 1)
              .int16(u"commesso"_s)
              .text(u"codlis"_s, 2)
              .int32(u"agente"_s)
              .int32(u"codtra"_s)
              .int32(u"codpagamento"_s)
              .text(u"flagfa"_s, 1)
              .primaryKey({u"codutente"_s, u"anno"_s, u"numero"_s})
              .index(u"flagfa"_s, {u"codutente"_s, u"flagfa"_s}));
    s.reference(u"ddctes"_s, u"cliente"_s, u"clienti"_s, u"codcliente"_s);
    Table lines(u"ddcmov"_s);
    lines.int16(u"codute"_s).int16(u"bannoc"_s).int32(u"bnumer"_s).int32(u"bns"_s);
    for (int n = 1; n <= 9; ++n) lines.int32(slot(u"qta"_s, n, 2));
    lines.int32(u"numfa"_s).text(u"codtipdocfa"_s, 2).index(u"fattura"_s, {u"codute"_s, u"bannoc"_s, u"numfa"_s});
    s.add(std::move(lines.primaryKey({u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s})));
    s.add(Table(u"ddctab"_s).int32(u"colonna"_s).text(u"articolo"_s, 15).primaryKey({u"colonna"_s}));
}

} // namespace

// The work table of the print summaries, statistics and searches: rows of
// one run, each carrying the workstation that wrote it, so two workstations
// never empty each other's rows.
void declareSummaryWork(Schema& s)
{
    s.add(Table(u"stati01"_s)
              .text(u"postazione"_s, 64)
              .int16(u"codcom"_s)
              .int16(u"codutente"_s)
              .int16(u"anno"_s)
              .int32(u"numero"_s)
              .date(u"data"_s)
              .text(u"tipodoc"_s, 13)
              .int16(u"bns"_s)
              .text(u"codart"_s, 15)
              .text(u"desart"_s, 100)
              .text(u"umart"_s, 5)
              .text(u"ivart"_s, 2)
              .currency(u"qua"_s)
              .currency(u"przven"_s)
              .currency(u"valven"_s)
              .currency(u"valcos"_s)
              .currency(u"valcop"_s)
              .currency(u"ricarica"_s)
              .currency(u"cofart"_s)
              .currency(u"cosmp"_s)
              .currency(u"przpro"_s)
              .currency(u"przsal"_s)
              .text(u"desgru"_s, 45)
              .text(u"desfor"_s, 45)
              .int32(u"cliente"_s)
              .text(u"dsccliente"_s, 45)
              .text(u"dscsede"_s, 45)
              .currency(u"totale"_s)
              .int16(u"annofa"_s)
              .text(u"numfa"_s, 10)
              .date(u"datafa"_s)
              .text(u"numbol"_s, 10)
              .date(u"datbol"_s)
              .text(u"ean"_s, 20)
              .text(u"codafo"_s, 20)
              .index(u"postazione"_s, {u"postazione"_s, u"codart"_s}));
    s.reference(u"stati01"_s, u"codart"_s, u"articoli"_s, u"codart"_s);
}

void declareDocumentTables(Schema& s)
{
    declareDeliveryNotes(s);
    declareInvoices(s);
    declareReturns(s);
    declareDueDates(s);
    declareColumnSheets(s);
    declareDeferredCheck(s);
    declareSummaryWork(s);
    // Last terms applied per company, customer and title.
    s.add(Table(u"ultprezzo"_s)
              .int16(u"codute"_s)
              .int32(u"codcli"_s)
              .text(u"articoli"_s, 15)
              .date(u"bdator"_s)
              .currency(u"prezzo"_s)
              .real(u"sconto"_s)
              .int32(u"quantita"_s)
              .int32(u"colli"_s)
              .text(u"descrizione"_s, 100)
              .text(u"iva"_s, 2)
              .text(u"eanrig"_s, 13)
              .text(u"unitam"_s, 2)
              .int32(u"imballo"_s)
              .currency(u"costof"_s)
              .primaryKey({u"codute"_s, u"codcli"_s, u"articoli"_s})
              .index(u"articoli"_s, {u"articoli"_s}));
    s.reference(u"ultprezzo"_s, u"codcli"_s, u"clienti"_s, u"codcliente"_s);
    s.reference(u"ultprezzo"_s, u"articoli"_s, u"articoli"_s, u"codart"_s);
}

} // namespace Documents
