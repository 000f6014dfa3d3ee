#include "shell/companyschema.h"

#include "db/schema.h"
#include "db/seed.h"

using namespace Qt::StringLiterals;

namespace Shell {

namespace {

// A ledger key of the company settings: group, account and sub-account.
Table& ledgerAccount(Table& t, const QString& group, const QString& account, const QString& sub)
{
    return t.int16(group).int16(account).int32(sub);
}

void declareUtenti(Schema& s)
{
    Table t(u"utenti"_s);
    // Identity, contacts and bank.
    t.int16(u"codutente"_s)
        .text(u"dscutente"_s, 30)
        .text(u"codfis"_s, 16)
        .text(u"piva"_s, 11)
        .text(u"indirizzo"_s, 30)
        .text(u"cap"_s, 5)
        .text(u"località"_s, 20)
        .text(u"pr"_s, 2)
        .memo(u"note"_s)
        .text(u"attività"_s, 20)
        .text(u"tel1"_s, 20)
        .text(u"tel2"_s, 20)
        .text(u"fax"_s, 20)
        .text(u"email"_s, 50)
        .text(u"sito"_s, 50)
        .text(u"banca"_s, 45)
        .text(u"abi"_s, 10)
        .text(u"cab"_s, 10)
        .text(u"cin"_s, 5)
        .text(u"iban"_s, 50)
        // The account number after "C/C:" on the older invoice layouts.
        .text(u"conto_bancario"_s, 20);
    // Goods destination.
    t.text(u"dest"_s, 50).text(u"dint"_s, 50).text(u"dcap"_s, 5).text(u"dloc"_s, 20).text(u"dpr"_s, 2);
    // Printing and statistics.
    t.text(u"psf"_s, 1)
        .text(u"psp"_s, 1)
        .text(u"stampaf"_s, 100)
        .text(u"stampap"_s, 100)
        .int16(u"nsp1"_s)
        .int16(u"nsp2"_s)
        .text(u"statix"_s, 1)
        .text(u"stampa"_s, 50);
    // Fiscal printer.
    t.text(u"codlis"_s, 10).text(u"indirizzoip"_s, 50);
    // Mail of invoices. The passwords are kept in a protected form, longer
    // than the 50 characters the editor accepts.
    t.text(u"server"_s, 50)
        .text(u"postad"_s, 50)
        .text(u"postam"_s, 50)
        .text(u"passm"_s, 200)
        .text(u"prefifa"_s, 4);
    // Mailboxes of the title cards: the staff's and the catalogue service's.
    t.text(u"postared"_s, 50).text(u"postacat"_s, 50);
    // The order desk the supplier orders are mailed to.
    t.text(u"postaord"_s, 50);
    // Certified mail and electronic invoice.
    t.text(u"miapec"_s, 50)
        .text(u"miapas"_s, 200)
        .text(u"miaserver"_s, 50)
        .int32(u"miaporta"_s)
        .text(u"miassl"_s, 1)
        .text(u"pecsdi"_s, 50)
        .text(u"codicesdi"_s, 10)
        .text(u"piva_trasmittente"_s, 11)
        .text(u"cc"_s, 50);
    // The postal current account printed on the shipping labels.
    t.text(u"conto_postale"_s, 30);
    // The reduced postal tariff authorisation printed before it.
    t.text(u"tariffa_postale"_s, 100);
    // The catalogue service's public FTP server (producers and participants).
    t.text(u"ftp_arianna"_s, 60);
    // The archive maintenance: the network share that takes the place of the
    // drive "C:" in the cover paths, and the title databases the transfer
    // and the alignment read (empty: their usual place under the base folder).
    t.text(u"prefisso_rete_copertine"_s, 100)
        .text(u"db_trasferimento"_s, 255)
        .text(u"db_editoria"_s, 255);
    // The outside customer database of the customer import, a file named
    // relative to the base folder.
    t.text(u"db_clienti"_s, 255);
    // The web shop's address (scheme and host, no trailing slash), for the covers' web addresses.
    t.text(u"indirizzo_sito"_s, 100);
    // Other settings.
    t.text(u"messa1"_s, 42)
        .text(u"messa2"_s, 72)
        .text(u"indagglib"_s, 42)
        .date(u"datascadenzaabb"_s)
        .text(u"percop"_s, 255)
        .text(u"email1"_s, 50)
        .text(u"email2"_s, 50)
        .text(u"email3"_s, 50)
        .text(u"email4"_s, 50)
        .text(u"nrfix"_s, 4)
        .int32(u"nrvar"_s)
        .int16(u"annoc"_s)
        .int16(u"annok"_s);
    // Ledger accounts and posting causes.
    t.int16(u"grcli"_s).int16(u"cocli"_s).int16(u"grfor"_s).int16(u"cofor"_s);
    ledgerAccount(t, u"grban"_s, u"coban"_s, u"soban"_s);
    ledgerAccount(t, u"grcas"_s, u"cocas"_s, u"socas"_s);
    ledgerAccount(t, u"grarr"_s, u"coarr"_s, u"soarr"_s);
    ledgerAccount(t, u"grarf"_s, u"coarf"_s, u"soarf"_s);
    ledgerAccount(t, u"grric"_s, u"coric"_s, u"soric"_s);
    ledgerAccount(t, u"gracq"_s, u"coacq"_s, u"soacq"_s);
    ledgerAccount(t, u"grbol"_s, u"cobol"_s, u"sobol"_s);
    ledgerAccount(t, u"grtra"_s, u"cotra"_s, u"sotra"_s);
    ledgerAccount(t, u"grcasa"_s, u"cocasa"_s, u"socasa"_s);
    t.int16(u"cauinc"_s)
        .int16(u"caupag"_s)
        .text(u"ivabol"_s, 2)
        .text(u"ivatra"_s, 2)
        .text(u"ivarro"_s, 2);
    // Settings that older rows kept in a column meant for something else (see
    // session/settings.h): the price rounding switch, the default price list and
    // the folder of the electronic-invoice files.
    t.int16(u"arrotprz"_s).text(u"listino"_s, 2).text(u"cartellafe"_s, 255).primaryKey({u"codutente"_s});
    s.add(std::move(t));
    s.reference(u"utenti"_s, u"ivabol"_s, u"aliquote"_s, u"codali"_s);
    s.reference(u"utenti"_s, u"ivatra"_s, u"aliquote"_s, u"codali"_s);
    s.reference(u"utenti"_s, u"cauinc"_s, u"pcausa"_s, u"codcau"_s);
    s.reference(u"utenti"_s, u"caupag"_s, u"pcausa"_s, u"codcau"_s);
    s.secret(u"utenti"_s, u"passm"_s);
    s.secret(u"utenti"_s, u"miapas"_s);
}

void declareCommessi(Schema& s)
{
    Table t(u"commessi"_s);
    // The password column is wide enough for a hashed form of the password.
    t.int16(u"codcommesso"_s).text(u"dsccommesso"_s, 30).text(u"password"_s, 128);
    // Rights flags, "Si" or "No".
    for (const QString& flag : {u"vendite"_s, u"scadenze"_s, u"articoli"_s, u"pnota"_s, u"clienti"_s, u"grafici"_s,
                                u"barcode"_s, u"tutto"_s, u"incassi"_s, u"fornitori"_s, u"utenti"_s, u"inventari"_s,
                                u"coge"_s})
        t.text(flag, 2);
    t.primaryKey({u"codcommesso"_s}).index(u"dsccommesso"_s, {u"dsccommesso"_s});
    s.add(std::move(t));
}

// The registers' VAT account and posting causes, shared by the template and
// the year's rows.
Table& registerSettings(Table& t)
{
    return t.int16(u"griva"_s).int16(u"coiva"_s).int32(u"soiva"_s).int16(u"cauft"_s).int16(u"caunc"_s);
}

void declareCounters(Schema& s)
{
    // The counter grid hides the first two fields: company and year, so the
    // series stays in sight.
    s.add(Table(u"numeri"_s)
              .int16(u"codutente"_s)
              .int16(u"anno"_s)
              .text(u"tipo"_s, 2)
              .text(u"descrizione"_s, 45)
              .int32(u"ultnum"_s)
              .primaryKey({u"codutente"_s, u"tipo"_s, u"anno"_s}));
    s.add(Table(u"numtipo"_s).text(u"tipo"_s, 2).text(u"descrizione"_s, 45).primaryKey({u"tipo"_s}));

    Table registers(u"pregistri"_s);
    registers.int16(u"codutente"_s)
        .text(u"codice"_s, 2)
        .int16(u"anno"_s)
        .text(u"descrizione"_s, 45)
        .int32(u"ultnum"_s)
        .text(u"tipo"_s, 1);
    registerSettings(registers).primaryKey({u"codutente"_s, u"codice"_s, u"anno"_s});
    s.add(std::move(registers));

    Table templ(u"pnumtipo"_s);
    templ.text(u"tipo"_s, 2).text(u"descrizione"_s, 45).text(u"tipof"_s, 1);
    registerSettings(templ).primaryKey({u"tipo"_s});
    s.add(std::move(templ));
    for (const QString& table : {u"pregistri"_s, u"pnumtipo"_s}) {
        s.reference(table, u"cauft"_s, u"pcausa"_s, u"codcau"_s);
        s.reference(table, u"caunc"_s, u"pcausa"_s, u"codcau"_s);
    }
}

} // namespace

void declareShellTables(Schema& s)
{
    declareUtenti(s);
    // One row per parameter kind; the dates of the deferred-invoicing check
    // are kept as typed ("dd/mm/yyyy").
    s.add(Table(u"parametri"_s)
              .text(u"tipo"_s, 10)
              .text(u"datafa"_s, 10)
              .text(u"data1"_s, 10)
              .text(u"data2"_s, 10)
              .primaryKey({u"tipo"_s}));
    declareCommessi(s);
    declareCounters(s);
}

void seedShellTables(Database& db)
{
    seedWhenEmpty(db, QList<SeedRows>{
        {u"numtipo"_s,
         {u"tipo"_s, u"descrizione"_s},
         {{u"B1"_s, u"DDT di vendita"_s},
          {u"B2"_s, u"Resi a distributori"_s},
          {u"B4"_s, u"DDT conto deposito"_s},
          {u"B5"_s, u"DDT reso conto deposito"_s},
          {u"BF"_s, u"DDT distributori"_s},
          {u"CF"_s, u"Fatture distributori"_s},
          {u"FA"_s, u"Fatture e note di credito"_s},
          {u"IV"_s, u"Inventari"_s}}},
        {u"pnumtipo"_s,
         {u"tipo"_s, u"descrizione"_s, u"tipof"_s, u"griva"_s, u"coiva"_s, u"soiva"_s, u"cauft"_s, u"caunc"_s},
         {{u"RV"_s, u"Registro IVA vendite"_s, u"C"_s, 0, 0, 0, 1, 2}}},
    });
}

} // namespace Shell
