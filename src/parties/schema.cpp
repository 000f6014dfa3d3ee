#include "parties/schema.h"

#include "db/schema.h"
#include "db/seed.h"

using namespace Qt::StringLiterals;

namespace Parties {

namespace {

// Address and telephones of a party or site; the party records keep the
// e-mail address in `nazione`, which their editors label "e-mail".
Table& contacts(Table& t, int capWidth, bool withEmail, int addressWidth = 45)
{
    t.text(u"indirizzo"_s, addressWidth).text(u"cap"_s, capWidth).text(u"citta"_s, 20).text(u"provincia"_s, 2);
    if (withEmail) t.text(u"nazione"_s, 35);
    return t.text(u"telefono1"_s, 20).text(u"telefono2"_s, 20).text(u"fax"_s, 20);
}

Table& bank(Table& t)
{
    return t.text(u"banca"_s, 45).text(u"abi"_s, 10).text(u"cab"_s, 10).text(u"cc"_s, 20);
}

// The part of the record that distributors and publishers share: tax codes,
// contacts, bank, restocking terms, price list (a VAT code for publishers),
// agent and counter account.
Table& supplierRecord(Table& t)
{
    t.text(u"codfis"_s, 35).text(u"piva"_s, 35);
    contacts(t, 20, true);
    return bank(t)
        .int32(u"codpagamento"_s)
        .memo(u"note"_s)
        .text(u"codlif"_s, 2)
        .int32(u"agefor"_s)
        .int16(u"cogru"_s)
        .int16(u"cocon"_s)
        .int32(u"cosot"_s);
}

void supplierReferences(Schema& s, const QString& table)
{
    s.reference(table, u"codpagamento"_s, u"tabsca"_s, u"tcod"_s);
    s.reference(table, u"agefor"_s, u"agentif"_s, u"codage"_s);
}

void declareClienti(Schema& s)
{
    Table t(u"clienti"_s);
    t.int32(u"codcliente"_s)
        .text(u"dsccliente"_s, 45)
        .text(u"descli2"_s, 45)
        .text(u"codfis"_s, 16)
        // A foreign VAT number as the electronic invoice's IdCodice holds it.
        .text(u"piva"_s, kPivaWidth);
    contacts(t, 5, true);
    bank(t).text(u"iban"_s, 50);
    t.int32(u"codpagamento"_s)
        .int32(u"codpagamento2"_s)
        .memo(u"note"_s)
        .currency(u"sconto"_s)
        .date(u"dtatti"_s)
        .text(u"stato"_s, 1)
        .text(u"codlis"_s, 2)
        .int32(u"agente"_s)
        .int32(u"codfat"_s)
        .text(u"desfat"_s, 45)
        .text(u"disk"_s, 1)
        .text(u"unica"_s, 1)
        .text(u"bolli"_s, 1)
        .currency(u"impbol"_s)
        .int16(u"cogru"_s)
        .int16(u"cocon"_s)
        .int32(u"cosot"_s)
        .currency(u"fido"_s)
        .text(u"sgiro"_s, 10)
        .text(u"arro"_s, 1)
        .int32(u"codconta"_s)
        .text(u"coddocu"_s, 13)
        .text(u"cuu"_s, 6)
        .text(u"ipa"_s, 10)
        .text(u"codiceae"_s, 10)
        .text(u"pec"_s, 50)
        .text(u"siglanazione"_s, 2)
        .text(u"bofa"_s, 1)
        .text(u"sel"_s, 1)
        .primaryKey({u"codcliente"_s})
        .index(u"dsccliente"_s, {u"dsccliente"_s})
        .index(u"piva"_s, {u"piva"_s})
        .index(u"agente"_s, {u"agente"_s, u"sgiro"_s})
        // The lists and searches by name, VAT number and address, whatever the case.
        .caselessIndex(u"dsccliente_fold"_s, {u"dsccliente"_s, u"codcliente"_s})
        .caselessIndex(u"piva_fold"_s, {u"piva"_s, u"codcliente"_s})
        .caselessIndex(u"indirizzo_fold"_s, {u"indirizzo"_s, u"codcliente"_s});
    // The same on upper-case ASCII letters only, before the accented ones were folded.
    for (const QString& column : {u"dsccliente"_s, u"piva"_s, u"indirizzo"_s})
        t.retiredIndex(u"clienti_%1_upper"_s.arg(column));
    s.add(std::move(t));
    s.reference(u"clienti"_s, u"codpagamento"_s, u"tabsca"_s, u"tcod"_s);
    s.reference(u"clienti"_s, u"codpagamento2"_s, u"tabsca"_s, u"tcod"_s);
    s.reference(u"clienti"_s, u"agente"_s, u"agenti"_s, u"codage"_s);
    s.reference(u"clienti"_s, u"codlis"_s, u"listini"_s, u"codlis"_s);
    s.reference(u"clienti"_s, u"siglanazione"_s, u"nazioni"_s, u"sigla"_s);
    // `coddocu` is the customer's billing document type (the type of the
    // invoice made from a counter sale), a key of `tipodoc`, whatever its
    // name says.
    s.reference(u"clienti"_s, u"coddocu"_s, u"tipodoc"_s, u"coddoc"_s);
}

// Sales agents, shared by every company of the database. The customer and
// teacher editors list them; their own windows come with the commissions.
void declareAgenti(Schema& s)
{
    Table t(u"agenti"_s);
    t.int32(u"codage"_s)
        .text(u"dscagente"_s, 45)
        .text(u"codfis"_s, 16)
        .text(u"piva"_s, 11)
        .text(u"indirizzo"_s, 30)
        .text(u"cap"_s, 5)
        .text(u"citta"_s, 20)
        .text(u"provincia"_s, 2)
        .memo(u"note"_s);
    bank(t)
        .text(u"cin"_s, 5)
        // The agent windows' "Telefoni:" frame.
        .text(u"telefono1"_s, 16)
        .text(u"telefono2"_s, 16)
        .text(u"fax"_s, 16)
        .text(u"email"_s, 16)
        .primaryKey({u"codage"_s})
        .index(u"dscagente"_s, {u"dscagente"_s});
    s.add(std::move(t));
}

void declareDocenti(Schema& s)
{
    Table t(u"docenti"_s);
    t.int32(u"codice"_s).text(u"descrizione"_s, 45).text(u"codfis"_s, 16).text(u"piva"_s, 11);
    // A teacher's street address holds 75 characters (a department's full address).
    contacts(t, 5, true, 75)
        .memo(u"note"_s)
        .date(u"dtatti"_s)
        .text(u"stato"_s, 1)
        .int32(u"agente"_s)
        .text(u"tipo"_s, 50)
        .text(u"facolta"_s, 50)
        .text(u"corsodl"_s, 50)
        .text(u"dipartimento"_s, 50)
        .text(u"universita"_s, 50)
        .text(u"insegna"_s, 50)
        .int32(u"codins"_s)
        .int32(u"codcor"_s)
        .primaryKey({u"codice"_s})
        .index(u"descrizione"_s, {u"descrizione"_s})
        .caselessIndex(u"descrizione_fold"_s, {u"descrizione"_s, u"codice"_s})
        .retiredIndex(u"docenti_descrizione_upper"_s);
    s.add(std::move(t));
    s.reference(u"docenti"_s, u"agente"_s, u"agenti"_s, u"codage"_s);
    s.reference(u"docenti"_s, u"codins"_s, u"insegnamenti"_s, u"codice"_s);
    s.reference(u"docenti"_s, u"codcor"_s, u"corsodl"_s, u"codice"_s);
}

void declareDistributori(Schema& s)
{
    Table t(u"distributori"_s);
    t.int32(u"coddistrib"_s).text(u"dscdistrib"_s, 50);
    supplierRecord(t)
        .text(u"codlib"_s, 20)
        .text(u"stato"_s, 1)
        .primaryKey({u"coddistrib"_s})
        .index(u"dscdistrib"_s, {u"dscdistrib"_s})
        .caselessIndex(u"dscdistrib_fold"_s, {u"dscdistrib"_s, u"coddistrib"_s})
        .retiredIndex(u"distributori_dscdistrib_upper"_s);
    s.add(std::move(t));
    supplierReferences(s, u"distributori"_s);
    s.reference(u"distributori"_s, u"codlif"_s, u"fistini"_s, u"codlis"_s);
    // The agents that distributors and publishers name; read only.
    s.add(Table(u"agentif"_s)
              .int32(u"codage"_s)
              .text(u"dscagente"_s, 35)
              .primaryKey({u"codage"_s})
              .index(u"dscagente"_s, {u"dscagente"_s}));
}

void declareEditori(Schema& s)
{
    Table t(u"editori"_s);
    t.int32(u"codeditore"_s).text(u"stato"_s, 1).text(u"dsceditore"_s, 50);
    // `codlif` holds a VAT code here; `cogru` the customer-discount switch,
    // so the group of the counter account has a column of its own, `cogrup`.
    supplierRecord(t)
        .int16(u"cogrup"_s)
        .int32(u"coddistrib"_s)
        .text(u"dscdistrib"_s, 50)
        .real(u"sconto"_s)
        .real(u"scoven"_s)
        .text(u"sel"_s, 1)
        .primaryKey({u"codeditore"_s})
        .index(u"dsceditore"_s, {u"dsceditore"_s})
        .index(u"coddistrib"_s, {u"coddistrib"_s})
        .caselessIndex(u"dsceditore_fold"_s, {u"dsceditore"_s, u"codeditore"_s})
        .retiredIndex(u"editori_dsceditore_upper"_s);
    s.add(std::move(t));
    supplierReferences(s, u"editori"_s);
    s.reference(u"editori"_s, u"codlif"_s, u"aliquote"_s, u"codali"_s);
    s.reference(u"editori"_s, u"coddistrib"_s, u"distributori"_s, u"coddistrib"_s);
}

// Delivery sites of a customer (`sedi`) or of a distributor (`sedid`): the
// owner's code and the site number within it are the key.
void declareSites(Schema& s, const QString& name, const QString& owner, const QString& ownerName,
                  const QString& master, const QString& masterColumn)
{
    Table t(name);
    t.int32(owner).int16(u"codsed"_s).text(ownerName, 45).text(u"desede"_s, 60);
    contacts(t, 5, false).memo(u"note"_s).int32(u"agente"_s).text(u"sgiros"_s, 10);
    t.primaryKey({owner, u"codsed"_s}).index(u"desede"_s, {owner, u"desede"_s});
    if (name == u"sedi") t.text(u"cuu"_s, 6);
    s.add(std::move(t));
    s.reference(name, owner, master, masterColumn);
    s.reference(name, u"agente"_s, u"agenti"_s, u"codage"_s);
}

} // namespace

void declarePartyTables(Schema& s)
{
    declareClienti(s);
    declareAgenti(s);
    declareDocenti(s);
    declareDistributori(s);
    declareEditori(s);
    declareSites(s, u"sedi"_s, u"codcliente"_s, u"dsccliente"_s, u"clienti"_s, u"codcliente"_s);
    declareSites(s, u"sedid"_s, u"coddis"_s, u"dscdis"_s, u"distributori"_s, u"coddistrib"_s);
}

void seedPartyTables(Database& db)
{
    // Agent 0 is "none", the value a distributor or publisher without an agent holds.
    seedWhenEmpty(db, SeedRows{u"agentif"_s, {u"codage"_s, u"dscagente"_s}, {{0, u"Nessuno"_s}}});
}

} // namespace Parties
