#include "tables/schema.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/seed.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace Tables {

namespace {

// A code table: a numeric code as key and a description that lists sort by.
Table codeTable(const QString& name, const QString& code, const QString& description, int width)
{
    Table t(name);
    t.int32(code).text(description, width).primaryKey({code}).index(description, {description});
    return t;
}

void declareDocumentTypes(Schema& s)
{
    // The type grid normalises the third field (`maga`) and gives the eighth
    // (`testos`) its wide column: the order below keeps both where it expects them.
    s.add(Table(u"tipodoc"_s)
              .text(u"coddoc"_s, 13)
              .text(u"dscdoc"_s, 45)
              .text(u"maga"_s, 2)
              .text(u"numeratore"_s, 2)
              .text(u"segno"_s, 1)
              .text(u"conto_dep"_s, 2)
              .text(u"archi"_s, 1)
              .text(u"testos"_s, 25)
              .text(u"posi"_s, 1)
              .text(u"stafi"_s, 2)
              .text(u"bolli"_s, 1)
              .int32(u"causale"_s)
              .int32(u"porto"_s)
              .primaryKey({u"coddoc"_s})
              .index(u"dscdoc"_s, {u"dscdoc"_s}));
    s.reference(u"tipodoc"_s, u"causale"_s, u"causave"_s, u"codcau"_s);
    s.reference(u"tipodoc"_s, u"porto"_s, u"porto"_s, u"codpor"_s);
}

void declarePayments(Schema& s)
{
    s.add(Table(u"tabsca"_s)
              .int32(u"tcod"_s)
              .text(u"tdsc"_s, 45)
              .int16(u"tnrate"_s)
              .int16(u"tprima"_s)
              .int16(u"tseconda"_s)
              .int16(u"tterza"_s)
              .int16(u"tquarta"_s)
              .int16(u"tquinta"_s)
              .int16(u"tsesta"_s)
              .text(u"finemese"_s, 2)
              .memo(u"note"_s)
              .text(u"tiporata"_s, 1)
              .text(u"tip_doc"_s, 2)
              .primaryKey({u"tcod"_s})
              .index(u"tdsc"_s, {u"tdsc"_s}));
    s.add(Table(u"pagamenti"_s)
              .int32(u"codpagamento"_s)
              .text(u"dscpagamento"_s, 45)
              .int16(u"numrate"_s)
              .int16(u"incgiorni"_s)
              .memo(u"note"_s)
              .int32(u"codbanca"_s)
              .primaryKey({u"codpagamento"_s})
              .index(u"dscpagamento"_s, {u"dscpagamento"_s}));
    s.reference(u"pagamenti"_s, u"codbanca"_s, u"banche"_s, u"codbanca"_s);
    // `nazione` holds the e-mail address, as the window labels it.
    s.add(Table(u"banche"_s)
              .int32(u"codbanca"_s)
              .text(u"dscbanca"_s, 45)
              .text(u"codfis"_s, 35)
              .text(u"piva"_s, 35)
              .text(u"indirizzo"_s, 45)
              .text(u"cap"_s, 5)
              .text(u"citta"_s, 20)
              .text(u"provincia"_s, 2)
              .text(u"nazione"_s, 35)
              .text(u"telefono1"_s, 20)
              .text(u"telefono2"_s, 20)
              .text(u"fax"_s, 20)
              .text(u"abi"_s, 10)
              .text(u"cab"_s, 10)
              .text(u"cc"_s, 20)
              .memo(u"note"_s)
              .currency(u"saldo"_s)
              .date(u"datasa"_s)
              .primaryKey({u"codbanca"_s})
              .index(u"dscbanca"_s, {u"dscbanca"_s}));
}

void declareProductionTables(Schema& s)
{
    for (const QString& name : {u"aree"_s, u"corsodl"_s, u"dipartimenti"_s, u"facolta"_s, u"insegnamenti"_s,
                                u"tipo"_s, u"universita"_s}) {
        s.add(codeTable(name, u"codice"_s, u"descrizione"_s, 50));
    }
    // Series have a third column that the grid shows and nothing names.
    Table collane = codeTable(u"collane"_s, u"codice"_s, u"descrizione"_s, 50);
    collane.text(u"note"_s, 50);
    s.add(std::move(collane));
}

void declareCodeTables(Schema& s)
{
    // Transport data of the documents; the documents keep the descriptions.
    s.add(Table(u"causave"_s)
              .int16(u"codcau"_s)
              .text(u"dsccausale"_s, 45)
              .text(u"gestio"_s, 1)
              .primaryKey({u"codcau"_s}));
    s.add(Table(u"porto"_s)
              .int16(u"codpor"_s)
              .text(u"dscporto"_s, 45)
              .currency(u"importo"_s)
              .primaryKey({u"codpor"_s})
              .index(u"dscporto"_s, {u"dscporto"_s}));
    s.add(Table(u"acura"_s).int16(u"codcur"_s).text(u"dsccura"_s, 45).primaryKey({u"codcur"_s}));
    s.add(Table(u"aspetto"_s).int16(u"codasp"_s).text(u"dscaspetto"_s, 45).primaryKey({u"codasp"_s}));
    s.add(Table(u"trasportatori"_s)
              .int32(u"codtra"_s)
              .text(u"dsctraspo"_s, 45)
              .text(u"indirizzo"_s, 45)
              .text(u"cap"_s, 5)
              .text(u"citta"_s, 20)
              .text(u"provincia"_s, 2)
              .int32(u"codclitra"_s)
              .text(u"tipdocbo"_s, 13)
              .text(u"tipdocfa"_s, 13)
              .primaryKey({u"codtra"_s})
              .index(u"dsctraspo"_s, {u"dsctraspo"_s}));
    s.reference(u"trasportatori"_s, u"codclitra"_s, u"clienti"_s, u"codcliente"_s);

    s.add(Table(u"anni"_s).int16(u"anno"_s).primaryKey({u"anno"_s}));
    s.add(Table(u"listini"_s)
              .text(u"codlis"_s, 2)
              .text(u"dsclistino"_s, 25)
              .primaryKey({u"codlis"_s})
              .index(u"dsclistino"_s, {u"dsclistino"_s}));
    s.add(codeTable(u"gruppi"_s, u"gruppo"_s, u"dscgruppo"_s, 45));
    s.add(Table(u"unitam"_s).text(u"dscunita"_s, 10).primaryKey({u"dscunita"_s}));
    s.add(Table(u"mesi"_s).int16(u"mese"_s).text(u"desmese"_s, 15).int16(u"gg"_s).primaryKey({u"mese"_s}));
    // Book formats ("A"), cover papers ("B") and text papers ("C").
    s.add(Table(u"formati"_s)
              .text(u"sel"_s, 1)
              .text(u"descrizione"_s, 15)
              .primaryKey({u"sel"_s, u"descrizione"_s}));
    s.add(Table(u"annoacc"_s).text(u"anno"_s, 10).primaryKey({u"anno"_s}));
    s.add(codeTable(u"colori"_s, u"codcolore"_s, u"dsccolore"_s, 15));
    // Serial ports offered for the fiscal cash register; `descrizione` is the
    // device path the port is opened by.
    s.add(Table(u"porte"_s).int16(u"numero"_s).text(u"descrizione"_s, 100).primaryKey({u"numero"_s}));
}


// The natures of the codes the set-up makes; the upgrade gives them to those
// codes of an older table, and N2.2 (VAT paid by the publisher) to any other
// code from 50 up that has none.
const QMap<QString, QString> kNatureIva{{u"50"_s, u"N4"_s}, {u"51"_s, u"N2.2"_s}, {u"74"_s, u"N3.1"_s}};

void fillVatNatures(Database& db)
{
    Q_ASSERT(db.transactionDepth() > 0);
    Query senza(db, u"SELECT codali FROM aliquote WHERE natura IS NULL OR natura = ''"_s);
    senza.exec();
    QStringList codici;
    while (senza.next()) codici << senza.text(u"codali"_s);
    for (const QString& codice : codici) {
        const QString c = codice.trimmed();
        int valore = 0, i = 0;
        for (; i < c.size() && c[i].isDigit(); ++i) valore = valore * 10 + c[i].digitValue();
        if (i == 0 || valore < 50) continue;   // the code is the rate
        run(db, u"UPDATE aliquote SET natura = :n WHERE codali = :c"_s,
            {{u"n"_s, kNatureIva.value(c, u"N2.2"_s)}, {u"c"_s, codice}});
    }
}

} // namespace

void declareMasterTables(Schema& s)
{
    // VAT codes, common to every company of the database.
    s.add(Table(u"aliquote"_s)
              .text(u"codali"_s, 2)
              .text(u"dscaliquo"_s, 45)
              .int16(u"perce"_s)
              .text(u"dscbreve"_s, 20)
              // The nature of the electronic invoice for a code that carries
              // no VAT (from 50 up): "N4" exempt, "N3.1" not taxable, ...
              .text(u"natura"_s, 4)
              .primaryKey({u"codali"_s})
              .index(u"dscaliquo"_s, {u"dscaliquo"_s}));
    s.filler(fillVatNatures);
    declareDocumentTypes(s);
    declarePayments(s);
    // Supplier price lists.
    s.add(Table(u"fistini"_s)
              .text(u"codlis"_s, 2)
              .text(u"dsclistino"_s, 45)
              .date(u"datval"_s)
              .memo(u"note"_s)
              .int16(u"perce"_s)
              .text(u"sel"_s, 2)
              .primaryKey({u"codlis"_s})
              .index(u"dsclistino"_s, {u"dsclistino"_s}));
    // Newsletter shops. The import appends the rows of a spreadsheet as they
    // come, the same shop more than once included: only the row identity
    // tells two such rows apart.
    s.add(Table(u"email"_s)
              .text(u"libreria"_s, 50)
              .text(u"email"_s, 50)
              .text(u"invia"_s, 2)
              .rowId(u"id"_s)
              .index(u"libreria"_s, {u"libreria"_s}));
    s.add(Table(u"nazioni"_s)
              .text(u"sigla"_s, 5)
              .text(u"descrizione"_s, 45)
              .primaryKey({u"sigla"_s}));
    declareProductionTables(s);
    declareCodeTables(s);
}

void seedMasterTables(Database& db)
{
    // Codes from 50 up carry no VAT; below 50 the code is the rate.
    const SeedRows aliquote{
        u"aliquote"_s,
        {u"codali"_s, u"dscaliquo"_s, u"perce"_s, u"dscbreve"_s, u"natura"_s},
        {{u"22"_s, u"Aliquota IVA 22%"_s, 22, u"IVA 22%"_s, QVariant()},
         {u"10"_s, u"Aliquota IVA 10%"_s, 10, u"IVA 10%"_s, QVariant()},
         {u"05"_s, u"Aliquota IVA 5%"_s, 5, u"IVA 5%"_s, QVariant()},
         {u"04"_s, u"Aliquota IVA 4%"_s, 4, u"IVA 4%"_s, QVariant()},
         {u"50"_s, u"Esente IVA art. 10 DPR 633/72"_s, 0, u"Esente art.10"_s, kNatureIva.value(u"50"_s)},
         {u"51"_s, u"IVA assolta dall'editore art. 74 DPR 633/72"_s, 0, u"Art.74 c.1 lett.c"_s, kNatureIva.value(u"51"_s)},
         {u"74"_s, u"Non imponibile art. 8 DPR 633/72"_s, 0, u"N.I. art.8"_s, kNatureIva.value(u"74"_s)}}};
    const auto months = [] {
        const QStringList names{u"gennaio"_s, u"febbraio"_s, u"marzo"_s,     u"aprile"_s,
                                u"maggio"_s,  u"giugno"_s,   u"luglio"_s,    u"agosto"_s,
                                u"settembre"_s, u"ottobre"_s, u"novembre"_s, u"dicembre"_s};
        const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        QList<QVariantList> rows;
        for (int m = 0; m < 12; ++m) rows.append({m + 1, names.at(m), days[m]});
        return rows;
    };
    SeedRows years{u"anni"_s, {u"anno"_s}, {}};
    for (int year = 2000; year <= 2040; ++year) years.rows.append(QVariantList{year});
    seedWhenEmpty(db, QList<SeedRows>{
        aliquote,
        years,
        {u"causave"_s,
         {u"codcau"_s, u"dsccausale"_s, u"gestio"_s},
         {{1, u"Vendita"_s, u"B"_s}, {2, u"Reso"_s, u"C"_s}, {4, u"Acquisto"_s, u"C"_s}}},
        {u"porto"_s,
         {u"codpor"_s, u"dscporto"_s, u"importo"_s},
         {{0, u"Porto Franco"_s, QVariant()}, {1, u"Porto Assegnato"_s, QVariant()}}},
        {u"acura"_s,
         {u"codcur"_s, u"dsccura"_s},
         {{1, u"Mittente"_s}, {2, u"Destinatario"_s}, {3, u"Vettore"_s}}},
        {u"aspetto"_s, {u"codasp"_s, u"dscaspetto"_s}, {{1, u"Cartoni"_s}, {2, u"Pacco"_s}}},
        {u"mesi"_s, {u"mese"_s, u"desmese"_s, u"gg"_s}, months()},
        {u"unitam"_s, {u"dscunita"_s}, {{u"PZ"_s}}},
        {u"listini"_s, {u"codlis"_s, u"dsclistino"_s}, {{u"01"_s, u"Listino al pubblico"_s}}},
        {u"gruppi"_s, {u"gruppo"_s, u"dscgruppo"_s}, {{1, u"Libri"_s}}},
        {u"colori"_s, {u"codcolore"_s, u"dsccolore"_s}, {{1, u"Nessuno"_s}}},
        {u"porte"_s,
         {u"numero"_s, u"descrizione"_s},
         {{1, u"/dev/ttyS0"_s}, {2, u"/dev/ttyS1"_s}, {3, u"/dev/ttyUSB0"_s}, {4, u"/dev/ttyUSB1"_s}}},
    });
}

} // namespace Tables
