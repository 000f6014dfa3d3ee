/*
 * Loads, checks, saves and deletes customers of `clienti`, and reads the history grids of their
 * sales and open deliveries. An edit goes from loadCustomer() through takeCustomerFields() and
 * checkCustomer() to saveCustomer(); the check must come first, because it normalizes the row and
 * the save does not repeat its tests. The save writes the customer and its ledger sub-account in
 * `pconti` in one transaction. customerFields() is the single mapping from Cliente to columns,
 * shared by inserts and updates. Refusals are returned as a column and a message, while database
 * failures travel as exceptions.
 */
#include "parties/customer.h"

#include "core/boxvalues.h"
#include "core/codes.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "parties/schema.h"
#include "session/settings.h"

using namespace Qt::StringLiterals;

namespace Parties {

namespace {

const QString kGruppoZero = u"Attenzione !!!,Il gruppo clienti non può essere zero, vedi in dati azienda !!!"_s;
const QString kContoZero = u"Attenzione !!!,Il conto clienti non può essere zero, vedi in dati azienda !!!"_s;
const QString kGruppoAssente =
    u"Attenzione !!!,Il gruppo clienti non esiste nel piano dei conti, vedi in dati azienda !!!"_s;
const QString kContoAssente =
    u"Attenzione !!!,Il conto clienti non esiste nel piano dei conti, vedi in dati azienda !!!"_s;
const QString kRagioneSociale = u"Il campo Ragione Sociale Cliente è obbligatorio !!!"_s;
const QString kIndirizzo = u"Il campo Indirizzo è obbligatorio !!!"_s;
const QString kCitta = u"Il campo Località/Città è obbligatorio !!!"_s;
const QString kCap = u"Il campo CAP è obbligatorio !!!"_s;
const QString kSdi = u"Il codice SDI non è corretto !!!"_s;
const QString kPagamento = u"Inserire il codice Pagamento !!!"_s;
const QString kPivaErrata = u"Il campo Partita Iva inserito non è corretto !!!"_s;
const QString kPivaDoppia = u"Il Numero Partita Iva è già stato inserito   !!!"_s;
const QString kNumeri = u"Sono stati immessi dati numerici non validi !!!"_s;
// The limit is spelled out in this text, while insertNewCustomer() tests firstMirrorCustomer, so
// the two have to change together.
const QString kCodiciEsauriti = u"Attenzione !!!,Non ci sono più codici cliente liberi sotto 900000 !!!"_s;

// Applied to the customer's name, to the invoice customer's name and to the description of the
// sub-account, so the ledger shows the name as the customer's row has it.
const int nameWidth = 45;
const int ibanWidth = 50;

// A one-character switch as the editors hold it: `on` when stored so, " " otherwise.
QString mark(const QString& stored, const QString& on)
{
    // Anything but the expected letter counts as off. With "S" expected, a stored "N" gives " ";
    // for `arro`, where "N" is the letter expected, the same "N" is kept.
    return stored == on ? on : u" "_s;
}

// Spaces alone count as empty, so a name of three spaces is refused like a missing one.
bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// Columns the publishing editor neither shows nor writes.
const QStringList& standardOnly()
{
    // updateCustomer() takes these out of its UPDATE, so values stored by the standard editor
    // survive an edit in the publishing one. An insert still writes them from the Cliente.
    static const QStringList c{u"coddocu"_s, u"cuu"_s, u"ipa"_s, u"codiceae"_s, u"pec"_s, u"siglanazione"_s};
    return c;
}

// Relies on scalar() giving an invalid value when no row is found. The query must therefore select
// from matching rows and not use MAX or COUNT, which return a row even when nothing matches.
bool exists(Database& db, const QString& sql, const QVariantMap& values)
{
    return scalar(db, sql, values).isValid();
}

// Rewrites an existing customer. The export mark and the route order are not
// the editors' to change; the publishing editor leaves the e-invoice fields.
void updateCustomer(Database& db, CustomerEditor editor, const Cliente& row)
{
    // The caller owns the transaction, because this update and the sub-account must be kept or
    // dropped together.
    Q_ASSERT(db.transactionDepth() > 0);
    QVariantMap fields = customerFields(row);
    fields.remove(u"sel"_s);
    fields.remove(u"sgiro"_s);
    if (editor == CustomerEditor::Publishing)
        for (const QString& c : standardOnly()) fields.remove(c);
    // The SET list is built from the keys left in the map, so removing a key above is enough to
    // leave that column untouched. The code stays in the map, as the WHERE clause binds it, but is
    // not itself set.
    QStringList sets;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (it.key() != u"codcliente") sets.append(quoted(it.key()) + u" = :"_s + it.key());
    run(db, u"UPDATE clienti SET "_s + sets.join(u", "_s) + u" WHERE codcliente = :codcliente"_s, fields);
}

// A new customer: the highest code below the teachers' mirrors plus one,
// taken under the table's key. Two workstations saving at once both read the
// same highest code; the second insert then meets the key and tries the next.
std::optional<qint32> insertNewCustomer(Database& db, Cliente& row)
{
    // The number of attempts is bounded, so constant collisions end in an error and not in an
    // endless loop.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // On an empty table MAX is null, which becomes 0, so the first customer gets code 1. With
        // codes 1, 2 and 7 the next is 8: gaps left by deleted customers below the highest code
        // are not filled.
        const qint32 code = qint32(scalar(db, u"SELECT MAX(codcliente) FROM clienti WHERE codcliente < :limite"_s,
                                          {{u"limite"_s, firstMirrorCustomer}})
                                       .toLongLong())
                            + 1;
        // The next code would fall among the teachers' mirrors. No value tells saveCustomer() to
        // refuse, and nothing has been inserted.
        if (code >= firstMirrorCustomer) return std::nullopt;
        // Each attempt has its own guard inside the transaction of saveCustomer(), and commit() is
        // reached only when the insert succeeded.
        Transaction attemptGuard(db);
        // Set before customerFields() is called, since the code is inserted as one of the row's
        // columns.
        row.codcliente = code;
        try {
            insertRow(db, u"clienti"_s, customerFields(row));
            attemptGuard.commit();
            return code;
        } catch (const DbError& e) {
            // Back to 0, so the row does not carry a code that was not obtained. Only a duplicate
            // key leads to another attempt; any other error goes to the caller.
            row.codcliente = 0;
            if (!e.isDuplicateKey()) throw;
        }
    }
    throw DbError(u"Non è stato possibile dare un codice al nuovo cliente."_s);
}

// A null or unreadable date gives an empty cell.
QString dateText(const QVariant& v)
{
    const QDate d = dateFromVariant(v);
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// Null gives an empty cell, while a stored zero is still formatted as an amount.
QString amountText(const QVariant& v)
{
    return v.isNull() ? QString() : currencyFromVariant(v).format(u"#,###,##0.00");
}

QString plainText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Runs a history query; each column has its heading and its kind of text.
enum class Kind { Plain, Date, Amount };
// Columns are matched to the query by position, so a list of these must follow the order of the
// SELECT.
struct HistoryColumn {
    QString heading;
    Kind kind;
};

// Binds the customer's code as :cliente, so each query passed in must use that name. A customer
// without history gives a grid with headings and no rows.
HistoryGrid history(Database& db, const QString& sql, qint32 code, const QList<HistoryColumn>& columns)
{
    HistoryGrid grid;
    for (const HistoryColumn& c : columns) grid.headings.append(c.heading);
    Query q = run(db, sql, {{u"cliente"_s, code}});
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = q.value(i);
            switch (columns[i].kind) {
            case Kind::Plain: row.append(plainText(v)); break;
            case Kind::Date: row.append(dateText(v)); break;
            case Kind::Amount: row.append(amountText(v)); break;
            }
        }
        grid.rows.append(row);
    }
    return grid;
}

// Shared by the invoice and the delivery queries; both must select these seven values in this
// order.
const QList<HistoryColumn>& documentColumns()
{
    static const QList<HistoryColumn> c{{u"Anno"_s, Kind::Plain},     {u"Numero"_s, Kind::Plain},
                                        {u"Tipodoc"_s, Kind::Plain},  {u"CodTipDoc"_s, Kind::Plain},
                                        {u"Data"_s, Kind::Date},      {u"Quantità"_s, Kind::Plain},
                                        {u"PrzVen"_s, Kind::Amount}};
    return c;
}

} // namespace

// A publisher number in the settings selects the publishing editor; an empty one or one of spaces
// selects the standard editor.
QString customerEditorName(const CompanySettings& settings)
{
    return blank(settings.nr_editore_fisso) ? u"cli05"_s : u"cli05b"_s;
}

// Columns are read by name, so their order in the table does not matter. No row gives no value,
// and the switches are normalized on the way in, so the rest of the code meets only the values it
// expects.
std::optional<Cliente> loadCustomer(Database& db, qint32 code)
{
    Query q = run(db, u"SELECT * FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, code}});
    if (!q.next()) return std::nullopt;
    Cliente c;
    c.codcliente = code;
    c.dsccliente = q.text(u"dsccliente"_s);
    c.descli2 = q.text(u"descli2"_s);
    c.codfis = q.text(u"codfis"_s);
    c.piva = q.text(u"piva"_s);
    c.indirizzo = q.text(u"indirizzo"_s);
    c.cap = q.text(u"cap"_s);
    c.citta = q.text(u"citta"_s);
    c.provincia = q.text(u"provincia"_s);
    c.nazione = q.text(u"nazione"_s);
    c.telefono1 = q.text(u"telefono1"_s);
    c.telefono2 = q.text(u"telefono2"_s);
    c.fax = q.text(u"fax"_s);
    c.banca = q.text(u"banca"_s);
    c.abi = q.text(u"abi"_s);
    c.cab = q.text(u"cab"_s);
    c.cc = q.text(u"cc"_s);
    c.iban = q.text(u"iban"_s);
    c.codpagamento = qint32(q.integer(u"codpagamento"_s));
    c.codpagamento2 = qint32(q.integer(u"codpagamento2"_s));
    c.note = q.text(u"note"_s);
    c.sconto = q.currency(u"sconto"_s);
    c.dtatti = q.date(u"dtatti"_s);
    // Only "S" is kept as suspended; a blank, null or unknown state is read as "A" and goes back
    // as "A" at the next save.
    c.stato = q.text(u"stato"_s) == u"S" ? u"S"_s : u"A"_s;
    c.codlis = q.text(u"codlis"_s);
    c.agente = qint32(q.integer(u"agente"_s));
    c.codfat = qint32(q.integer(u"codfat"_s));
    c.desfat = q.text(u"desfat"_s);
    c.disk = mark(q.text(u"disk"_s), u"S"_s);
    c.unica = mark(q.text(u"unica"_s), u"S"_s);
    c.bolli = mark(q.text(u"bolli"_s), u"S"_s);
    c.impbol = q.currency(u"impbol"_s);
    // The ledger key is read whole or not at all: its group says whether there is one.
    if (!q.isNull(u"cogru"_s)) {
        c.cogru = qint16(q.integer(u"cogru"_s));
        c.cocon = qint16(q.integer(u"cocon"_s));
        c.cosot = qint32(q.integer(u"cosot"_s));
    }
    c.fido = q.currency(u"fido"_s);
    c.sgiro = q.text(u"sgiro"_s);
    c.arro = mark(q.text(u"arro"_s), u"N"_s);
    c.codconta = qint32(q.integer(u"codconta"_s));
    c.coddocu = q.text(u"coddocu"_s);
    c.cuu = q.text(u"cuu"_s);
    c.ipa = q.text(u"ipa"_s);
    c.codiceae = q.text(u"codiceae"_s);
    c.pec = q.text(u"pec"_s);
    c.siglanazione = q.text(u"siglanazione"_s);
    // Two values only: "B" stays, and everything else becomes "F". customerFields() applies the
    // same rule when writing.
    c.bofa = q.text(u"bofa"_s) == u"B" ? u"B"_s : u"F"_s;
    c.sel = q.isNull(u"sel"_s) ? u" "_s : q.text(u"sel"_s);
    return c;
}

// The keys serve both as column names and as the names of bound values. A new column has to be
// added here and in loadCustomer(); if only the load lacked it, an edit would overwrite the stored
// value with the default of Cliente. An invalid date is written as null.
QVariantMap customerFields(const Cliente& c)
{
    // Codes chosen in the lists are kept as their tables hold them, so the
    // references to those tables find them; an empty nation is two blanks.
    return {
        {u"codcliente"_s, c.codcliente},
        {u"dsccliente"_s, c.dsccliente.left(nameWidth)},
        {u"descli2"_s, c.descli2},
        {u"codfis"_s, c.codfis},
        {u"piva"_s, c.piva},
        {u"indirizzo"_s, c.indirizzo},
        {u"cap"_s, c.cap},
        {u"citta"_s, c.citta},
        {u"provincia"_s, c.provincia},
        {u"nazione"_s, c.nazione},
        {u"telefono1"_s, c.telefono1},
        {u"telefono2"_s, c.telefono2},
        {u"fax"_s, c.fax},
        {u"banca"_s, c.banca},
        {u"abi"_s, c.abi},
        {u"cab"_s, c.cab},
        {u"cc"_s, c.cc},
        {u"iban"_s, c.iban.left(ibanWidth)},
        {u"codpagamento"_s, c.codpagamento},
        {u"codpagamento2"_s, c.codpagamento2},
        {u"note"_s, c.note},
        {u"sconto"_s, QVariant::fromValue(c.sconto)},
        {u"dtatti"_s, c.dtatti.isValid() ? QVariant(c.dtatti) : QVariant()},
        {u"stato"_s, fixedText(c.stato, 1)},
        {u"codlis"_s, fixedText(c.codlis, 2)},
        {u"agente"_s, c.agente},
        {u"codfat"_s, c.codfat},
        {u"desfat"_s, fixedText(c.desfat, nameWidth)},
        {u"disk"_s, fixedText(c.disk, 1)},
        {u"unica"_s, fixedText(c.unica, 1)},
        {u"bolli"_s, fixedText(c.bolli, 1)},
        {u"impbol"_s, QVariant::fromValue(c.impbol)},
        {u"cogru"_s, c.cogru},
        {u"cocon"_s, c.cocon},
        {u"cosot"_s, c.cosot},
        {u"fido"_s, QVariant::fromValue(c.fido)},
        {u"sgiro"_s, c.sgiro},
        {u"arro"_s, fixedText(c.arro, 1)},
        {u"codconta"_s, c.codconta},
        {u"coddocu"_s, c.coddocu},
        {u"cuu"_s, c.cuu},
        {u"ipa"_s, c.ipa},
        {u"codiceae"_s, c.codiceae},
        {u"pec"_s, c.pec},
        {u"siglanazione"_s, blank(c.siglanazione) ? u"  "_s : c.siglanazione},
        {u"bofa"_s, c.bofa == u"B" ? u"B"_s : u"F"_s},
        {u"sel"_s, fixedText(c.sel, 1)},
    };
}

// Copies only the columns present in the map, so those a window does not show keep their loaded
// values. Discount, stamp duty, credit limit and ledger code are not taken here: checkCustomer()
// parses them from the typed text.
void takeCustomerFields(Cliente& c, const QVariantMap& values)
{
    static const std::pair<const char16_t*, QString Cliente::*> texts[] = {
        {u"dsccliente", &Cliente::dsccliente}, {u"descli2", &Cliente::descli2},   {u"codfis", &Cliente::codfis},
        {u"piva", &Cliente::piva},             {u"indirizzo", &Cliente::indirizzo}, {u"cap", &Cliente::cap},
        {u"citta", &Cliente::citta},           {u"provincia", &Cliente::provincia}, {u"nazione", &Cliente::nazione},
        {u"telefono1", &Cliente::telefono1},   {u"telefono2", &Cliente::telefono2}, {u"fax", &Cliente::fax},
        {u"banca", &Cliente::banca},           {u"abi", &Cliente::abi},             {u"cab", &Cliente::cab},
        {u"cc", &Cliente::cc},                 {u"iban", &Cliente::iban},           {u"note", &Cliente::note},
        {u"cuu", &Cliente::cuu},               {u"ipa", &Cliente::ipa},             {u"codiceae", &Cliente::codiceae},
        {u"pec", &Cliente::pec},               {u"bofa", &Cliente::bofa}};
    // A key that is present with an empty value does overwrite, which is how clearing a box clears
    // its column.
    for (const auto& [column, member] : texts) {
        const QString key = QString::fromUtf16(column);
        if (values.contains(key)) c.*member = values.value(key).toString();
    }
    // An empty value gives an invalid date, which saveCustomer() replaces with the day's date.
    if (values.contains(u"dtatti"_s)) c.dtatti = values.value(u"dtatti"_s).toDate();
}

// Reads the table and not the window, so the caller gets the values as stored, for example a name
// already cut to 45 characters.
std::optional<QVariantMap> clienteSelezione(Database& db, qint32 codcliente)
{
    Query q = run(db, u"SELECT dsccliente, indirizzo, cap, citta FROM clienti WHERE codcliente = :c"_s,
                  {{u"c"_s, codcliente}});
    if (!q.next()) return std::nullopt;
    return QVariantMap{{u"dsccliente"_s, q.text(u"dsccliente"_s)}, {u"indirizzo"_s, q.text(u"indirizzo"_s)},
                       {u"cap"_s, q.text(u"cap"_s)}, {u"citta"_s, q.text(u"citta"_s)}};
}

// Limited to types whose `posi` is 'V' and sorted by description. The code is carried as text, the
// form Cliente::coddocu has.
QList<MasterItem> billingDocumentTypes(Database& db)
{
    QList<MasterItem> out;
    Query q = run(db, u"SELECT coddoc, dscdoc FROM tipodoc WHERE posi = 'V' ORDER BY dscdoc"_s);
    while (q.next()) out.append(MasterItem{q.value(0).toString(), q.value(1).toString()});
    return out;
}

// Sorted by the short code, unlike the document types above, and also carried as text to match
// Cliente::siglanazione.
QList<MasterItem> nationList(Database& db)
{
    QList<MasterItem> out;
    Query q = run(db, u"SELECT sigla, descrizione FROM nazioni ORDER BY sigla"_s);
    while (q.next()) out.append(MasterItem{q.value(0).toString(), q.value(1).toString()});
    return out;
}

// Stops at the first failed test, so the order of the tests decides which message the user sees.
// Besides testing, it changes the entry: it fills in missing payment terms, normalizes the VAT
// number and stores the parsed numbers. It needs no database; tests that do are in saveCustomer().
std::optional<Refusal> checkCustomer(CustomerEntry& entry, const CustomerSaveContext& context)
{
    Cliente& row = entry.row;
    const bool publishing = context.editor == CustomerEditor::Publishing;
    if (context.gruppo_clienti == 0) return Refusal{{}, kGruppoZero};
    if (context.conto_clienti == 0) return Refusal{{}, kContoZero};
    if (blank(row.dsccliente)) return Refusal{u"dsccliente"_s, kRagioneSociale};
    if (publishing) {
        if (blank(row.indirizzo)) return Refusal{u"indirizzo"_s, kIndirizzo};
        if (blank(row.citta)) return Refusal{u"citta"_s, kCitta};
        if (blank(row.cap)) return Refusal{u"cap"_s, kCap};
    } else {
        // The code may be left empty, but once given it must have exactly 7 characters: 6 or 8 are
        // refused.
        if (!row.codiceae.isEmpty() && row.codiceae.size() != 7)
            return Refusal{u"codiceae"_s, kSdi};
        // Only the standard editor fills in missing terms at this point. The two flags record that
        // the default was taken and let the row pass the next test, which would otherwise refuse
        // it.
        if (row.codpagamento == 0) {
            row.codpagamento = defaultPaymentTerms;
            entry.paymentDefaulted = true;
            entry.paymentShown = true;
        }
    }
    // A code alone is not enough: a row with terms above 0 and paymentShown false is refused in
    // both editors.
    if (!entry.paymentShown) return Refusal{u"codpagamento"_s, kPagamento};
    // Reached with 0 only when paymentShown was already true. The default is taken here without
    // setting paymentDefaulted.
    if (publishing && row.codpagamento == 0) row.codpagamento = defaultPaymentTerms;
    // A missing VAT number is accepted; only one that was entered is tested.
    if (!blank(row.piva)) {
        // By the customer's nation, kept without its letters: an Italian
        // number by its check digit, a foreign one as the e-invoice takes it.
        const QString nazione = blank(row.siglanazione) ? u"IT"_s : row.siglanazione.trimmed().toUpper();
        const QString piva = pivaSenzaPrefisso(row.piva, nazione).toUpper();
        if (nazione == u"IT" ? ctr_piva(piva) != u"OK" : !pivaEsteraValida(piva))
            return Refusal{u"piva"_s, kPivaErrata};
        // Kept without prefix and in capitals, the form in which saveCustomer() looks for the same
        // number on other customers. This change stays in the row even if a later number is
        // refused.
        row.piva = piva;
    }
    const auto sconto = typedDiscount(entry.sconto, true);   // a percentage, 0-100
    if (!sconto) return Refusal{u"sconto"_s, kNumeri};
    const auto impbol = typedAmountOrZero(entry.impbol);
    if (!impbol) return Refusal{u"impbol"_s, kNumeri};
    const auto fido = typedAmountOrZero(entry.fido);
    if (!fido) return Refusal{u"fido"_s, kNumeri};
    const auto codconta = typedCountOrZero(entry.codconta);
    if (!codconta) return Refusal{u"codconta"_s, kNumeri};
    // Assigned only after all four texts were parsed, so a refused number leaves the other three
    // as they were in the row.
    row.sconto = *sconto;
    row.impbol = *impbol;
    row.fido = *fido;
    row.codconta = *codconta;
    return std::nullopt;
}

// Reads the group's row (stato 'G') and the account's row (stato 'C') of one company. The two
// flags let saveCustomer() refuse before it writes, and the descriptions are copied into each new
// sub-account.
CustomersLedger customersLedger(Database& db, qint16 company, qint16 group, qint16 account)
{
    CustomersLedger l;
    l.company = company;
    l.group = group;
    l.account = account;
    const QVariantMap key{{u"u"_s, company}, {u"g"_s, group}, {u"c"_s, account}};
    const QVariant desgru = scalar(
        db, u"SELECT descrizione FROM pconti WHERE codutente = :u AND gruppo = :g AND stato = 'G'"_s, key);
    l.hasGroup = desgru.isValid();
    l.desgru = desgru.toString();
    const QVariant descon = scalar(
        db, u"SELECT descrizione FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c AND stato = 'C'"_s,
        key);
    l.hasAccount = descon.isValid();
    l.descon = descon.toString();
    return l;
}

// The customer's code is used as the sub-account number, so customer 120 gets sub-account 120
// under the configured group and account. Needs the caller's transaction, like updateCustomer().
void writeCustomerSubAccount(Database& db, const CustomersLedger& ledger, qint32 code, const QString& name)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const QVariantMap key{{u"u"_s, ledger.company}, {u"g"_s, ledger.group}, {u"c"_s, ledger.account},
                          {u"s"_s, code}, {u"d"_s, name.left(nameWidth)}};
    const QString where =
        u" WHERE codutente = :u AND gruppo = :g AND conto = :c AND sottoco = :s AND stato = 'S'"_s;
    // A row found is renamed and marked again as a customer's; its copies of the group and account
    // descriptions are left alone.
    if (exists(db, u"SELECT 1 FROM pconti"_s + where, key)) {
        run(db, u"UPDATE pconti SET tipo = 'P', stato = 'S', clifo = 'C', descrizione = :d"_s + where, key);
        return;
    }
    // Another workstation writing the same sub-account at the same moment
    // added it: it is renamed as one found.
    if (!insertUnlessTaken(db, u"pconti"_s,
                           {{u"codutente"_s, ledger.company},
                            {u"gruppo"_s, ledger.group},
                            {u"desgru"_s, ledger.desgru},
                            {u"conto"_s, ledger.account},
                            {u"descon"_s, ledger.descon},
                            {u"sottoco"_s, code},
                            {u"tipo"_s, u"P"_s},
                            {u"stato"_s, u"S"_s},
                            {u"clifo"_s, u"C"_s},
                            {u"descrizione"_s, name.left(nameWidth)}}))
        run(db, u"UPDATE pconti SET tipo = 'P', stato = 'S', clifo = 'C', descrizione = :d"_s + where, key);
}

// Returns either a refusal or the saved code. The caller's row changes only on success, when it
// takes the given code, date and name.
CustomerSaveResult saveCustomer(Database& db, const CustomerSaveContext& context, Cliente& row)
{
    // Opened before the tests, so that they and the writes belong to one transaction. Each refusal
    // below returns without commit(), and so does an exception.
    Transaction tx(db);
    // Only the publishing editor refuses a VAT number held by another customer. The customer's own
    // code is excluded, so saving it again does not clash with itself; for a new customer the code
    // is 0, which excludes nobody.
    if (context.editor == CustomerEditor::Publishing && !blank(row.piva)
        && exists(db, u"SELECT 1 FROM clienti WHERE piva = :p AND codcliente <> :c"_s,
                  {{u"p"_s, row.piva.trimmed()}, {u"c"_s, row.codcliente}}))
        return {{Refusal{u"piva"_s, kPivaDoppia}}};
    // Nothing is written unless the sub-account can be written too.
    const CustomersLedger ledger =
        customersLedger(db, context.cod_utente, context.gruppo_clienti, context.conto_clienti);
    if (!ledger.hasGroup) return {{Refusal{{}, kGruppoAssente}}};
    if (!ledger.hasAccount) return {{Refusal{{}, kContoAssente}}};

    // Work is done on a copy, so after a failure the caller's row still has code 0 if it was new
    // and can be saved again.
    Cliente saving = row;
    if (!saving.dtatti.isValid()) saving.dtatti = context.today;
    // Cut here as well as in customerFields(), so the row handed back holds the name that was
    // stored.
    saving.dsccliente = saving.dsccliente.left(nameWidth);
    const QVariantMap codeValue{{u"c"_s, saving.codcliente}};
    // Three cases: code 0 is a new customer and gets a number, a code found in the table is
    // updated, and a code no longer found is inserted.
    if (saving.codcliente == 0) {
        const auto code = insertNewCustomer(db, saving);
        if (!code) return {{Refusal{{}, kCodiciEsauriti}}};
    } else if (exists(db, u"SELECT 1 FROM clienti WHERE codcliente = :c"_s, codeValue)) {
        // The generic counter customer keeps its name whatever the box says.
        if (saving.codcliente == genericCustomer)
            saving.dsccliente = scalar(db, u"SELECT dsccliente FROM clienti WHERE codcliente = :c"_s, codeValue).toString();
        updateCustomer(db, context.editor, saving);
    } else {
        // The row has a code but is not in the table, for instance because another workstation
        // deleted it while it was being edited. It is written again under the same code, which
        // keeps its sub-account number.
        insertRow(db, u"clienti"_s, customerFields(saving));
    }
    // Comes after the three cases because only then are the code and the final name known,
    // including the kept name of the generic customer.
    writeCustomerSubAccount(db, ledger, saving.codcliente, saving.dsccliente);
    tx.commit();
    // Only after the commit, so the caller does not receive a code that was rolled back.
    row = saving;
    return {{}, saving.codcliente};
}

// Builds a smaller schema with only the references whose table `which` accepts, then lets
// referenceInUse() search it. The caller can so leave out tables whose rows it will delete itself.
std::optional<Reference> customerInUse(Database& db, const Schema& schema, qint32 code,
                                       const std::function<bool(const QString& table)>& which)
{
    Schema users;
    for (const Reference& r : schema.referencesTo(u"clienti"_s))
        if (which(r.table)) users.reference(r.table, r.column, r.master, r.masterColumn, r.only);
    return referenceInUse(db, users, u"clienti"_s, code);
}

// Refuses before it deletes: the references known to the schema are tried first, then two uses
// looked up by queries of their own. Each return before commit() leaves the data as they were.
CustomerDeletion deleteCustomer(Database& db, const Schema& schema, qint32 code)
{
    if (code == genericCustomer) return CustomerDeletion::Generic;
    const QVariantMap key{{u"k"_s, code}};
    Transaction tx(db);
    // Held before its sites are deleted: a site added at another workstation
    // meanwhile is either deleted with it or refused.
    if (lockRows(db, u"clienti"_s, u"codcliente = :k"_s, key) == 0) return CustomerDeletion::NotFound;
    // The customer's own delivery sites go with it; every other user refuses.
    if (customerInUse(db, schema, code, [](const QString& table) { return table != u"sedi"; }))
        return CustomerDeletion::InUse;
    // Another customer may name this one as its invoice customer. A customer that names itself
    // does not block its own deletion.
    if (exists(db, u"SELECT 1 FROM clienti WHERE codfat = :k AND codcliente <> :k"_s, key))
        return CustomerDeletion::InUse;
    // Entries in `pnota` on the customer's sub-account block the deletion. The two tables are
    // joined on the whole ledger key, and the company is not restricted, so an entry in any
    // company counts.
    if (exists(db,
               u"SELECT 1 FROM pconti c JOIN pnota p ON p.codutente = c.codutente AND p.gruppo = c.gruppo "
               "AND p.conto = c.conto AND p.sottoco = c.sottoco "
               "WHERE c.sottoco = :k AND c.stato = 'S' AND c.clifo = 'C'"_s,
               key))
        return CustomerDeletion::InUse;
    // Dependent rows go first and the customer last, so no site is left pointing at a missing
    // customer.
    run(db, u"DELETE FROM sedi WHERE codcliente = :k"_s, key);
    // Removes the sub-account in every company and under every account. The test on `clifo` spares
    // rows of another kind that have the same number.
    run(db, u"DELETE FROM pconti WHERE sottoco = :k AND stato = 'S' AND clifo = 'C'"_s, key);
    run(db, u"DELETE FROM clienti WHERE codcliente = :k"_s, key);
    tx.commit();
    return CustomerDeletion::Deleted;
}

// The two sources give grids of different shape, seven columns from invoices and three from sales,
// so a caller must take the headings from the result.
HistoryGrid customerSales(Database& db, qint32 code, bool fromInvoices)
{
    // Invoice lines are joined to their heads by company, year, number and document type, since
    // the same number may occur under several types. Newest dates come first, and lines of one
    // invoice keep the order of `bns`.
    if (fromInvoices)
        return history(db,
                       u"SELECT t.anno, t.numero, t.tipodoc, t.codtipdoc, m.bdator, m.quantita, m.prezzo "
                       "FROM fatmo m JOIN fatte t ON m.codute = t.codutente AND m.bannoc = t.anno "
                       "AND m.bnumer = t.numero AND m.codtipdoc = t.codtipdoc "
                       "WHERE t.cliente = :cliente ORDER BY m.bdator DESC, t.anno DESC, t.numero DESC, m.bns"_s,
                       code, documentColumns());
    // Sales are joined without a document type and show the price in `przsco`. They are ordered by
    // year and number, not by date.
    return history(db,
                   u"SELECT m.bdator, m.quantita, m.przsco FROM venmo m JOIN vente t ON m.codute = t.codutente "
                   "AND m.bannoc = t.anno AND m.bnumer = t.numero "
                   "WHERE t.cliente = :cliente ORDER BY m.bannoc DESC, m.bnumer DESC, m.bns"_s,
                   code, {{u"Data"_s, Kind::Date}, {u"Quantità"_s, Kind::Plain}, {u"PrzVen"_s, Kind::Amount}});
}

// Lists delivery lines whose `bflag2` is not 'F'. In SQL a null flag does not satisfy this test
// either, so such lines are left out too. Columns and join follow the invoice query.
HistoryGrid customerOpenDeliveries(Database& db, qint32 code)
{
    return history(db,
                   u"SELECT t.anno, t.numero, t.tipodoc, t.codtipdoc, m.bdator, m.quantita, m.prezzo "
                   "FROM bolmo m JOIN bolte t ON m.codute = t.codutente AND m.bannoc = t.anno "
                   "AND m.bnumer = t.numero AND m.codtipdoc = t.codtipdoc "
                   "WHERE t.cliente = :cliente AND m.bflag2 <> 'F' "
                   "ORDER BY m.bannoc DESC, m.bnumer DESC, m.bns"_s,
                   code, documentColumns());
}

} // namespace Parties
