/*
 * Fills a company database in two layers: the rows every company needs, each added only when
 * missing, and a demo bookshop written over them. createDemo makes the installation and passes
 * fillDemoCompany on as the callback that fills the new company's database. fillDemoCompany calls
 * seedCompanyDatabase first, then writes the code tables, accounts, titles, customers and
 * distributors, and last the documents of App::Demo, which refer to them. The small helpers assert
 * an open transaction, so their callers decide which rows are committed together.
 */
#include "app/setup.h"

#include "app/demodocuments.h"

#include "core/fixedtext.h"

#include "core/clock.h"
#include "documents/ddt.h"
#include "documents/fattura.h"
#include "documents/resi.h"
#include "core/currency.h"

#include "app/schema.h"
#include "parties/distributors.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"
#include "parties/customer.h"
#include "parties/teacher.h"
#include "purchasing/orders.h"
#include "db/masterrecords.h"
#include "shell/clerks.h"
#include "common/counters.h"
#include "shell/installation.h"
#include "exchange/arianna.h"
#include "session/secrets.h"

#include <QDate>
#include <QDir>
#include <QFile>

using namespace App::Demo;

namespace {

// Tells a matching row from none by whether scalar returns a valid value. The callers select the
// constant 1, so the answer depends on the row being there and not on what its columns hold.
bool exists(Database& db, const QString& sql, const QVariantMap& values)
{
    return scalar(db, sql, values).isValid();
}

// Group and account rows of the chart that the company settings point at,
// each with the copies of its group's (and an account's own) description
// the chart's lists and editors show.
void chartRow(Database& db, int company, int group, int account, const QString& description)
{
    // Writes groups and accounts alike: both have sottoco 0, and a group has conto 0 as well. The
    // group has to be written before its accounts, because an account copies the group's
    // description from that row and would otherwise get an empty desgru. A row already there is
    // left as it is, with the description it has.
    Q_ASSERT(db.transactionDepth() > 0);
    const QVariantMap key = {{QStringLiteral("u"), company}, {QStringLiteral("g"), group}, {QStringLiteral("c"), account}};
    if (exists(db, QStringLiteral("SELECT 1 FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c AND sottoco = 0"),
               key))
        return;
    // A group is its own heading, so its description serves directly. An account looks its heading
    // up: for 12/10 "CLIENTI" the query reads 12/0 and finds "CREDITI", or whatever text that row
    // holds if it was there before.
    const QString groupName = account == 0 ? description
                                           : scalar(db, QStringLiteral("SELECT descrizione FROM pconti WHERE codutente = :u "
                                                                       "AND gruppo = :g AND conto = 0 AND sottoco = 0"),
                                                    {{QStringLiteral("u"), company}, {QStringLiteral("g"), group}})
                                                 .toString();
    // The stato letter gives the level of the row in the chart: G for a group, C for an account,
    // and S for the sub-accounts that chartSubAccount writes.
    insertRow(db, QStringLiteral("pconti"),
              {{QStringLiteral("codutente"), company},
               {QStringLiteral("gruppo"), group},
               {QStringLiteral("conto"), account},
               {QStringLiteral("sottoco"), 0},
               {QStringLiteral("descrizione"), description},
               {QStringLiteral("desgru"), groupName},
               {QStringLiteral("descon"), account == 0 ? QStringLiteral(" ") : description},
               {QStringLiteral("tipo"), QStringLiteral(" ")},
               {QStringLiteral("stato"), account == 0 ? QStringLiteral("G") : QStringLiteral("C")}});
}

// A sub-account made by hand (as the sub-account editor makes it), under a
// group and account already there.
void chartSubAccount(Database& db, int company, int group, int account, int sub, const QString& description,
                     const QString& kind)
{
    // Takes both heading texts from the account's own row, the one with sottoco 0, where chartRow
    // has already stored the group's and the account's descriptions. If that row is missing the
    // sub-account is still written, with empty headings, so the callers write the account first.
    Q_ASSERT(db.transactionDepth() > 0);
    const QVariantMap parent = {{QStringLiteral("u"), company}, {QStringLiteral("g"), group}, {QStringLiteral("c"), account}};
    // The number alone decides: a sub-account already there under it keeps its text and kind, even
    // when the description asked for is a different one.
    if (exists(db, QStringLiteral("SELECT 1 FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c AND sottoco = :s"),
               {{QStringLiteral("u"), company}, {QStringLiteral("g"), group}, {QStringLiteral("c"), account},
                {QStringLiteral("s"), sub}}))
        return;
    Query q = run(db, QStringLiteral("SELECT desgru, descon FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c "
                                     "AND sottoco = 0"),
                  parent);
    // The result is kept because next() also moves the query onto the row; the two heading copies
    // below both read from that one position.
    const bool found = q.next();
    insertRow(db, QStringLiteral("pconti"),
              {{QStringLiteral("codutente"), company}, {QStringLiteral("gruppo"), group},
               {QStringLiteral("conto"), account}, {QStringLiteral("sottoco"), sub},
               {QStringLiteral("descrizione"), description},
               {QStringLiteral("desgru"), found ? q.text(QStringLiteral("desgru")) : QString()},
               {QStringLiteral("descon"), found ? q.text(QStringLiteral("descon")) : QString()},
               {QStringLiteral("tipo"), kind}, {QStringLiteral("clifo"), QStringLiteral("E")},
               {QStringLiteral("stato"), QStringLiteral("S")}});
}

// The demo's cash and bank, revenue, transport and stamp-duty accounts, and
// the settings that name them: the journal's entry window credits the cash
// account of a new registration.
void demoLedger(Database& db, int company)
{
    // Account 30 goes under group 12, which seedCompanyDatabase has written by now, so its heading
    // becomes "CREDITI". Group 60 is new and is built here from the top down: group, account, then
    // sub-accounts, since each level copies its headings from the one above.
    Q_ASSERT(db.transactionDepth() > 0);
    chartRow(db, company, 12, 30, QStringLiteral("CASSA E BANCHE"));
    chartSubAccount(db, company, 12, 30, 1, QStringLiteral("CASSA CONTANTI"), QStringLiteral("P"));
    // The rows of the day's cash closing, whose cash rows go to the cash
    // above: 12/30/2 is its photocopies' account, so the bank is after them.
    const char* closing[] = {"INCASSI FOTOCOPIE", "INCASSI EDITORIA", "BANCA C/VERSAMENTI POS", "INCASSI POS",
                             "CARTE DI CREDITO", "VERSAMENTI IN BANCA", "FONDO CASSA", "INCASSI E PAGAMENTI VARI",
                             "INCASSI STAMPE"};
    // The list starts at sub-account 2 because 1 is the cash: sub 2 takes closing[0], "INCASSI
    // FOTOCOPIE", and sub 10 takes closing[8], "INCASSI STAMPE". The bound is written by hand, so
    // a name added to the list needs it raised, and the next number, 11, already belongs to the
    // bank.
    for (int sub = 2; sub <= 10; ++sub)
        chartSubAccount(db, company, 12, 30, sub, QString::fromLatin1(closing[sub - 2]), QStringLiteral("P"));
    chartSubAccount(db, company, 12, 30, 11, QStringLiteral("BANCA DI BOLOGNA C/C"), QStringLiteral("P"));
    chartRow(db, company, 60, 0, QStringLiteral("RICAVI"));
    chartRow(db, company, 60, 10, QStringLiteral("RICAVI DELLE VENDITE"));
    chartSubAccount(db, company, 60, 10, 1, QStringLiteral("VENDITE LIBRI"), QStringLiteral("R"));
    chartSubAccount(db, company, 60, 10, 2, QStringLiteral("RIMBORSO SPESE DI TRASPORTO"), QStringLiteral("R"));
    chartSubAccount(db, company, 60, 10, 3, QStringLiteral("RIMBORSO IMPOSTA DI BOLLO"), QStringLiteral("R"));
    // Each setting is a group, account and sub-account triple that repeats the numbers used above:
    // cash 12/30/1, bank 12/30/11, revenue 60/10/1, transport 60/10/2 and stamp duty 60/10/3.
    // Nothing ties the two together, so renumbering an account above means changing it here as
    // well.
    run(db, QStringLiteral("UPDATE utenti SET grcas = 12, cocas = 30, socas = 1, grban = 12, coban = 30, soban = 11, "
                           "grric = 60, coric = 10, soric = 1, grtra = 60, cotra = 10, sotra = 2, "
                           "grbol = 60, cobol = 10, sobol = 3 WHERE codutente = :u"),
        {{QStringLiteral("u"), company}});
}


// The price is in whole cents, so 1200 stands for 12.00, and becomes a Currency only when the rows
// are written. The texts are read with fromLatin1, so they have to stay within that character set.
struct DemoTitle {
    const char* code;
    const char* title;
    const char* author;
    const char* publisher;
    qint64 priceCents;
    int stock;
};

// Payment terms, banks, nations, the production tables, carriers, teachers,
// supplier price lists and newsletter shops of the demo.
void demoMasterTables(Database& db)
{
    // Unlike the set-up rows, these are plain inserts with fixed keys and no check for a row
    // already there, so they are meant for a company filled once. Later steps count on some of the
    // codes: payment term 12 for the customers, carriers 7 and 12 for the terminals, and the
    // teachers for their mirror customers.
    Q_ASSERT(db.transactionDepth() > 0);
    // The docenti rows hold faculty, course, subject and university as text, copied from the
    // descriptions inserted before them, so a description changed there has to be changed in the
    // teachers too. A quote inside a text is doubled, as SQL requires: UNIVERSITA'' is stored with
    // a single one.
    const QStringList statements{
        QStringLiteral("INSERT INTO tabsca (tcod, tdsc, tnrate, tprima, tseconda, tterza, tquarta, tquinta, tsesta, "
                       "finemese, tiporata, tip_doc) VALUES "
                       "(1, 'RIMESSA DIRETTA', 1, 0, 0, 0, 0, 0, 0, 'No', 'S', 'VE'), "
                       "(2, 'RI.BA. 30/60 GG FM', 2, 30, 60, 0, 0, 0, 0, 'Si', 'N', 'VE'), "
                       "(3, 'CONTO DEPOSITO', 1, 180, 0, 0, 0, 0, 0, 'No', 'N', 'CD'), "
                       "(12, 'Contanti', 1, 0, 0, 0, 0, 0, 0, 'No', 'S', 'VE')"),
        QStringLiteral("INSERT INTO banche (codbanca, dscbanca, citta, provincia, saldo) VALUES "
                       "(1, 'CASSA', 'Bologna', 'BO', 0), (2, 'BANCA DI BOLOGNA', 'Bologna', 'BO', 0)"),
        QStringLiteral("INSERT INTO pagamenti (codpagamento, dscpagamento, numrate, incgiorni, codbanca) VALUES "
                       "(1, 'CONTANTI', 1, 0, 1), (2, 'BONIFICO BANCARIO', 1, 30, 2)"),
        QStringLiteral("INSERT INTO nazioni (sigla, descrizione) VALUES ('IT', 'Italia'), ('FR', 'Francia'), "
                       "('DE', 'Germania'), ('ES', 'Spagna'), ('SM', 'San Marino')"),
        QStringLiteral("INSERT INTO facolta (codice, descrizione) VALUES (1, 'LETTERE E FILOSOFIA'), "
                       "(2, 'GIURISPRUDENZA'), (3, 'MEDICINA E CHIRURGIA')"),
        QStringLiteral("INSERT INTO corsodl (codice, descrizione) VALUES (1, 'LETTERE MODERNE'), (2, 'GIURISPRUDENZA')"),
        QStringLiteral("INSERT INTO insegnamenti (codice, descrizione) VALUES (1, 'LETTERATURA ITALIANA'), "
                       "(2, 'DIRITTO PRIVATO'), (3, 'ANATOMIA UMANA')"),
        QStringLiteral("INSERT INTO tipo (codice, descrizione) VALUES (1, 'ORDINARIO'), (2, 'ASSOCIATO'), (3, 'RICERCATORE')"),
        QStringLiteral("INSERT INTO dipartimenti (codice, descrizione) VALUES (1, 'FILOLOGIA CLASSICA E ITALIANISTICA')"),
        QStringLiteral("INSERT INTO universita (codice, descrizione) VALUES (1, 'UNIVERSITA'' DI BOLOGNA'), "
                       "(2, 'UNIVERSITA'' DI MODENA E REGGIO EMILIA')"),
        QStringLiteral("INSERT INTO collane (codice, descrizione) VALUES (1, 'CLASSICI'), (2, 'MANUALI UNIVERSITARI')"),
        QStringLiteral("INSERT INTO aree (codice, descrizione) VALUES (1, 'UMANISTICA'), (2, 'GIURIDICA'), (3, 'MEDICA')"),
        QStringLiteral("INSERT INTO trasportatori (codtra, dsctraspo, indirizzo, cap, citta, provincia) VALUES "
                       "(1, 'MITTENTE', '', '', '', ''), (7, 'BARTOLINI', 'Via Emilia 10', '40100', 'Bologna', 'BO'), "
                       "(12, 'ROSSI TRASPORTI', 'Via Roma 3', '41100', 'Modena', 'MO')"),
        QStringLiteral("INSERT INTO docenti (codice, descrizione, facolta, corsodl, insegna, universita, codins, stato) VALUES "
                       "(1, 'BIANCHI GIOVANNI', 'LETTERE E FILOSOFIA', 'LETTERE MODERNE', 'LETTERATURA ITALIANA', "
                       "'UNIVERSITA'' DI BOLOGNA', 1, 'A'), "
                       "(2, 'VERDI ANNA', 'GIURISPRUDENZA', 'GIURISPRUDENZA', 'DIRITTO PRIVATO', "
                       "'UNIVERSITA'' DI MODENA E REGGIO EMILIA', 2, 'A'), "
                       "(3, 'NERI PAOLO', 'MEDICINA E CHIRURGIA', '', 'ANATOMIA UMANA', 'UNIVERSITA'' DI BOLOGNA', 3, 'S')"),
        QStringLiteral("INSERT INTO fistini (codlis, dsclistino, datval, perce, sel) VALUES "
                       "('01', 'LISTINO FORNITORI GENERALE', '2026-01-01', 0, 'Si')"),
        QStringLiteral("INSERT INTO annoacc (anno) VALUES ('2025/2026'), ('2026/2027')"),
        // Price lists beside the public one of the code tables.
        QStringLiteral("INSERT INTO listini (codlis, dsclistino) VALUES ('02', 'SCUOLE E BIBLIOTECHE'), ('05', 'AGENTI')"),
        QStringLiteral("INSERT INTO formati (sel, descrizione) VALUES ('A', '12x19'), ('A', '14x21'), ('A', '17x24'), "
                       "('B', 'Cartoncino'), ('B', 'Patinata opaca'), ('C', 'Usomano'), ('C', 'Patinata')"),
        QStringLiteral("INSERT INTO email (libreria, email, invia) VALUES "
                       "('LIBRERIA DEL PORTICO', 'portico@example.it', 'SI'), "
                       "('LIBRERIA UNIVERSITARIA', 'univ@example.it', 'NO')"),
    };
    // The statements run in list order within the caller's transaction, so the code tables are
    // filled before the teachers that quote them.
    for (const QString& sql : statements) run(db, sql);
    // The years the title search offers for a creation date.
    for (int year : {2024, 2025, 2026})
        run(db, QStringLiteral("INSERT INTO anni (anno) SELECT :a WHERE NOT EXISTS (SELECT 1 FROM anni WHERE anno = :b)"),
            {{QStringLiteral("a"), year}, {QStringLiteral("b"), year}});
}

} // namespace

// The value looked for is taken from the row itself, so the row must contain the key column. Only
// that column is compared: a row with the same key and other values counts as present and is not
// updated.
void App::Demo::addIfMissing(Database& db, const QString& table, const QString& key, const QVariantMap& row)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // Table and column names cannot be bound as parameters, so they are put into the SQL text as
    // they stand and have to be names fixed in the code. The key's value is bound.
    if (exists(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :k").arg(table, key), {{QStringLiteral("k"), row.value(key)}}))
        return;
    insertRow(db, table, row);
}

namespace App {

void fillReturnTypeRegistry(Database& db)
{
    // Touches the return type alone, and only while its archi is null or blank, so a letter
    // already chosen there stays. Running it again changes nothing.
    Q_ASSERT(db.transactionDepth() > 0);
    run(db, QStringLiteral("UPDATE tipodoc SET archi = 'F' WHERE coddoc = :c AND (archi IS NULL OR TRIM(archi) = '')"),
        {{QStringLiteral("c"), Documents::Resi::kTipoIniziale}});
}

// Can be run again on the same company: each chart row, the company row and the set-up rows are
// looked up before they are added. Transactions nest here, as fillCompanySetUpRows opens its own
// inside this one.
void seedCompanyDatabase(Database& db, int codUtente, const QString& name)
{
    Transaction tx(db);
    fillCompanySetUpRows(db);
    // Customers under 12.10 and suppliers under 40.10; each gets its own sub-account.
    chartRow(db, codUtente, 12, 0, QStringLiteral("CREDITI"));
    // The account follows its group because chartRow copies the group's description from the
    // database; the same holds for 40/0 and 40/10 below.
    chartRow(db, codUtente, 12, 10, QStringLiteral("CLIENTI"));
    chartRow(db, codUtente, 40, 0, QStringLiteral("DEBITI"));
    chartRow(db, codUtente, 40, 10, QStringLiteral("FORNITORI"));
    if (!exists(db, QStringLiteral("SELECT 1 FROM utenti WHERE codutente = :u"), {{QStringLiteral("u"), codUtente}})) {
        // The account settings repeat the chart rows written above: grcli and cocli are 12/10 for
        // the customers, grfor and cofor 40/10 for the suppliers. The name is cut to 30
        // characters; the demo's "LIBRERIA QUILLMAR" has 17 and is stored whole. A company already
        // there keeps all its settings, since the whole insert is skipped.
        insertRow(db, QStringLiteral("utenti"),
                  {{QStringLiteral("codutente"), codUtente},
                   {QStringLiteral("dscutente"), name.left(30)},
                   {QStringLiteral("psf"), QStringLiteral("1")},
                   {QStringLiteral("psp"), QStringLiteral("1")},
                   {QStringLiteral("statix"), QStringLiteral("V")},
                   {QStringLiteral("grcli"), 12},
                   {QStringLiteral("cocli"), 10},
                   {QStringLiteral("grfor"), 40},
                   {QStringLiteral("cofor"), 10},
                   {QStringLiteral("cauinc"), 12},
                   {QStringLiteral("caupag"), 5},
                   {QStringLiteral("ivatra"), QStringLiteral("22")},
                   {QStringLiteral("ivabol"), QStringLiteral("50")},
                   {QStringLiteral("codicesdi"), QStringLiteral("0000000")},
                   {QStringLiteral("miassl"), QStringLiteral("0")},
                   {QStringLiteral("miaporta"), 0},
                   {QStringLiteral("nrvar"), 0},
                   {QStringLiteral("arrotprz"), 0},
                   {QStringLiteral("listino"), QStringLiteral("01")}});
    }
    tx.commit();
}

void fillCompanySetUpRows(Database& db)
{
    // The code tables are seeded before this function's transaction opens, so its commit does not
    // cover them. When seedCompanyDatabase is the caller, its own transaction is already open
    // around both.
    seedCodeTables(db);
    Transaction tx(db);
    // The used copies bought at the counter get a paper receipt numbered in
    // a series of their own.
    if (!exists(db, QStringLiteral("SELECT 1 FROM numtipo WHERE tipo = :t"), {{QStringLiteral("t"), QStringLiteral("US")}}))
        insertRow(db, QStringLiteral("numtipo"),
                  {{QStringLiteral("tipo"), QStringLiteral("US")}, {QStringLiteral("descrizione"), QStringLiteral("Acquisti di usato")}});
    // The type takes its numbers from series US, the numtipo row checked just above. The two are
    // checked separately, so if one is missing it is put back without touching the other.
    if (!exists(db, QStringLiteral("SELECT 1 FROM tipodoc WHERE coddoc = :c"), {{QStringLiteral("c"), QStringLiteral("USATO")}}))
        insertRow(db, QStringLiteral("tipodoc"),
                  {{QStringLiteral("coddoc"), QStringLiteral("USATO")},
                   {QStringLiteral("dscdoc"), QStringLiteral("Acquisto usato")},
                   {QStringLiteral("maga"), QStringLiteral("NO")},
                   {QStringLiteral("numeratore"), QStringLiteral("US")},
                   {QStringLiteral("segno"), QString()},
                   {QStringLiteral("conto_dep"), QStringLiteral("NO")},
                   {QStringLiteral("testos"), QStringLiteral("ACQUISTO USATO")}});
    // The pseudo-title of store-credit vouchers.
    if (!exists(db, QStringLiteral("SELECT 1 FROM articoli WHERE codart = :c"), {{QStringLiteral("c"), QStringLiteral("ABBUONO")}})) {
        insertRow(db, QStringLiteral("articoli"),
                  {{QStringLiteral("codart"), QStringLiteral("ABBUONO")},
                   {QStringLiteral("desart"), QStringLiteral("ABBUONO")},
                   {QStringLiteral("ivart"), QStringLiteral("51")},
                   {QStringLiteral("umart"), QStringLiteral("PZ")},
                   {QStringLiteral("prezzo"), 0},
                   {QStringLiteral("przpub"), 0},
                   {QStringLiteral("costo"), 0},
                   {QStringLiteral("cosmp"), 0},
                   {QStringLiteral("settore"), QString()}});
    }
    // The title editor's stock variations, numbered on the inventories' series.
    addIfMissing(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc"),
                 {{QStringLiteral("coddoc"), QStringLiteral("VARINVE")},
                  {QStringLiteral("dscdoc"), QStringLiteral("Variazioni inventariali")},
                  {QStringLiteral("maga"), QStringLiteral("NO")},
                  {QStringLiteral("numeratore"), QStringLiteral("IV")},
                  {QStringLiteral("causale"), 0},
                  {QStringLiteral("porto"), 0}});
    // Typed inventories share the series: one counter numbers every inventory document.
    addIfMissing(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc"),
                 {{QStringLiteral("coddoc"), QStringLiteral("INVENTARIO")},
                  {QStringLiteral("dscdoc"), QStringLiteral("Inventario")},
                  {QStringLiteral("maga"), QStringLiteral("NO")},
                  {QStringLiteral("numeratore"), QStringLiteral("IV")},
                  {QStringLiteral("causale"), 0},
                  {QStringLiteral("porto"), 0}});
    // One series row serves both inventory types above, which name it in numeratore; changing the
    // code here means changing it in the two of them.
    addIfMissing(db, QStringLiteral("numtipo"), QStringLiteral("tipo"),
                 {{QStringLiteral("tipo"), QStringLiteral("IV")}, {QStringLiteral("descrizione"), QStringLiteral("Inventari")}});
    // Customer orders, offered by the order selection; numbered in their own table.
    addIfMissing(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc"),
                 {{QStringLiteral("coddoc"), QStringLiteral("ORDCLI")},
                  {QStringLiteral("dscdoc"), QStringLiteral("Ordini clienti")},
                  {QStringLiteral("maga"), QStringLiteral("NO")},
                  {QStringLiteral("numeratore"), QString()},
                  {QStringLiteral("posi"), QStringLiteral("B")},
                  {QStringLiteral("causale"), 0},
                  {QStringLiteral("porto"), 0}});
    // Returns to distributors: a distributor's document (`archi` "F": its
    // party and delivery site are a distributor and one of its `sedid`
    // sites, as the editor and the import write them), moving stock.
    addIfMissing(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc"),
                 {{QStringLiteral("coddoc"), Documents::Resi::kTipoIniziale},
                  {QStringLiteral("dscdoc"), QStringLiteral("DDT Reso a Fornitori")},
                  {QStringLiteral("maga"), QStringLiteral("SI")},
                  {QStringLiteral("numeratore"), QStringLiteral("B2")},
                  {QStringLiteral("archi"), QStringLiteral("F")},
                  {QStringLiteral("causale"), 0},
                  {QStringLiteral("porto"), 0}});
    // Needed for a return type that was already in the table: addIfMissing leaves such a row
    // alone, so a blank archi would stay blank. On a row added just above, which has its "F", this
    // changes nothing.
    fillReturnTypeRegistry(db);
    addIfMissing(db, QStringLiteral("numtipo"), QStringLiteral("tipo"),
                 {{QStringLiteral("tipo"), QStringLiteral("B2")}, {QStringLiteral("descrizione"), QStringLiteral("Resi a fornitori")}});
    tx.commit();
}

// The year and the current date are separate inputs to the demo: the year goes to the counters and
// documents, while the current date is passed on as today, so the two can disagree when another
// year is asked for. The one password serves both the operator MASTER and the counter clerk that
// fillDemoCompany adds.
void createDemo(const Paths& paths, const QString& password, int year, const QString& address)
{
    Shell::Installation::init(paths);
    {
        // A carriers' terminal file to import from "Ricezione dati terminalini":
        // carrier 7's note 501 to customer 3 with one line, and one return.
        QFile upload(paths.file(u"kv/UPLOAD.D"));
        // A file already there is kept, so a sample changed by hand survives. QFile creates no
        // folders, so kv has to exist by now; if the file cannot be opened the demo goes on
        // without it.
        if (!upload.exists() && upload.open(QIODevice::WriteOnly)) {
            // Six digits, day first: for 2026 this gives 150126.
            const QString date = QDate(year, 1, 15).toString(QStringLiteral("ddMMyy"));
            // The note record TF and its line record RF both begin with carrier 7 and note 501,
            // written 00700501, followed by the same date. Keep the three equal when changing the
            // sample, or the line no longer matches its note. The zeros and blanks are part of the
            // records.
            const QString tf = QStringLiteral("TF00700501") + date + QStringLiteral("B000003000003        0930    ");
            const QString rf = QStringLiteral("RF00700501") + date
                + QStringLiteral("000003000003B00001V0000200000000000000001200000024000        04PZ");
            const QString br = QStringLiteral("BR0070100000") + date + QStringLiteral("000010000100      01");
            // Each record, the last included, ends in carriage return and line feed. The texts are
            // plain ASCII, so toLatin1 writes one byte a character and the positions in a record
            // stay as typed.
            upload.write((tf + QStringLiteral("\r\n") + rf + QStringLiteral("\r\n") + br + QStringLiteral("\r\n")).toLatin1());
        }
    }
    // The year before is added as well, matching the document counters that fillDemoCompany makes
    // for both years.
    Shell::Installation::addYear(paths, year - 1);
    Shell::Installation::addYear(paths, year);
    Shell::Installation::addOperator(paths, 1, QStringLiteral("MASTER"), password, true);
    // An empty address puts the company's database at the installation's default place for company
    // 1; any other address is used as given.
    const QString database = address.isEmpty() ? Shell::Installation::defaultCompanyDatabase(paths, 1) : address;
    // The lambda refers to paths, password and year by reference, which holds because they outlive
    // the addCompany call; it must not be kept and run after createDemo has returned.
    Shell::Installation::addCompany(paths, 1, QStringLiteral("LIBRERIA QUILLMAR"), database, companySchema(),
                                    [&](Database& db) { fillDemoCompany(db, paths, password, year, QDate::currentDate()); });
}

// The stored folder depends on where the installation lies, so a demo database used under other
// paths needs this run again with those paths. The company code is fixed at 1.
void placeDemoCompany(Database& db, const Paths& paths)
{
    const QString xmlFolder = paths.file(u"fatture_xml");
    // mkpath makes the missing parent folders too and accepts a folder that is already there, so
    // repeating the call does no harm.
    QDir().mkpath(xmlFolder);
    run(db, QStringLiteral("UPDATE utenti SET cartellafe = :c WHERE codutente = 1"), {{QStringLiteral("c"), xmlFolder}});
}

// The base rows are committed by seedCompanyDatabase before tx opens; the demo rows are then
// written under tx and committed together at the end. Most demo rows are inserted under fixed
// codes without a check, so run this once on a database. The date comes in as a parameter, so a
// caller can hold it fixed and get the same dates each time.
void fillDemoCompany(Database& db, const Paths& paths, const QString& password, int year, QDate today)
{
    const QString name = QStringLiteral("LIBRERIA QUILLMAR");
    // Held in a named variable because the SecretBox below is given its address, and companySchema
    // returns a copy.
    const Schema schema = companySchema();
    // Has to come first: it writes the row of company 1, and the UPDATE statements on utenti below
    // would match nothing without it. It also writes the chart accounts 12/10 and 40/10, under
    // which customers and distributors get their sub-accounts.
    seedCompanyDatabase(db, 1, name);
    // Opened before demoMasterTables and demoLedger, which assert that a transaction is running.
    Transaction tx(db);
    demoMasterTables(db);
    demoLedger(db, 1);
    run(db, QStringLiteral("UPDATE utenti SET indirizzo = 'Via dei Librai 12', cap = '40121', "
                           "località = 'Bologna', pr = 'BO', piva = '12345678903', indirizzoip = '127.0.0.1' "
                           "WHERE codutente = 1"));
    // The heading of the invoice and delivery-note prints: the address,
    // telephone, tax code and IBAN they read.
    run(db, QStringLiteral("UPDATE utenti SET dest = 'LIBRERIA QUILLMAR', dint = 'Via dei Librai 12', dcap = '40121', "
                           "dloc = 'Bologna', dpr = 'BO', tel1 = '051 123456', fax = '051 123457', "
                           "codfis = '12345678903', email = 'libreria@example.it', "
                           "iban = 'IT60X0542811101000000123456' WHERE codutente = 1"));
    // The accounting years of "Gestione Società", which refuses to save
    // without one.
    for (int y : {year - 1, year})
        run(db, QStringLiteral("INSERT INTO anni (anno) SELECT :a WHERE NOT EXISTS (SELECT 1 FROM anni WHERE anno = :b)"),
            {{QStringLiteral("a"), y}, {QStringLiteral("b"), y}});
    // Both settings name a year that is in anni by now. The loop above adds only what
    // demoMasterTables left out: for 2026 it adds nothing, since 2025 and 2026 are there, while
    // for 2028 it adds 2027 and 2028.
    run(db, QStringLiteral("UPDATE utenti SET annoc = :a, annok = :b WHERE codutente = 1"),
        {{QStringLiteral("a"), year}, {QStringLiteral("b"), year}});
    placeDemoCompany(db, paths);
    // The bank row of the older invoice and delivery-note layouts.
    run(db, QStringLiteral("UPDATE utenti SET banca = 'BANCA DI BOLOGNA', abi = '05428', cab = '11101', cin = 'X', "
                           "conto_bancario = '000000123456' WHERE codutente = 1"));
    // The vouchers the demo's counter issues are valid to the end of the year.
    run(db, QStringLiteral("UPDATE utenti SET datascadenzaabb = :d WHERE codutente = 1"),
        {{QStringLiteral("d"), QDate(year, 12, 31)}});
    // The catalogue service's account: a local FTP server with a folder
    // "inbox" takes the daily sales report; scripts/run starts it.
    Exchange::ParametriArianna arianna;
    arianna.codice_produttore = QStringLiteral("8030000000016");
    arianna.ean_arianna = QStringLiteral("8012345678907");
    arianna.sito_ftp = QStringLiteral("127.0.0.1:2121");
    arianna.utenza_ftp = QStringLiteral("libreria");
    arianna.password = QStringLiteral("arianna");
    arianna.cartella = QStringLiteral("ARIANNA/Outbox");
    // The backslash is doubled for C++ only; the stored text has a single one.
    arianna.cartella_l = QStringLiteral("C:\\KV_OK");
    Exchange::salvaParametriArianna(db, SecretBox::forStoring(paths, {{&db, &schema}}), arianna);
    // The service's public server (producers and participants): the same
    // local server, with an anonymous login.
    run(db, QStringLiteral("UPDATE utenti SET ftp_arianna = '127.0.0.1:2121' WHERE codutente = 1"));
    // The order of the titles matters further down: titles[0] is the one reserved by a customer,
    // and publishers are numbered by their first appearance here, which also decides their
    // distributor. The stock-value snapshots count these 6 titles and start from their 28 copies
    // (8 + 5 + 3 + 6 + 4 + 2), so adding a title or changing a stock calls for a change there too.
    static const DemoTitle titles[] = {
        {"9788804668237", "I PROMESSI SPOSI", "MANZONI ALESSANDRO", "MONDADORI", 1200, 8},
        {"9788806219352", "IL GATTOPARDO", "TOMASI DI LAMPEDUSA GIUSEPPE", "FELTRINELLI", 1100, 5},
        {"9788807900389", "LA COSCIENZA DI ZENO", "SVEVO ITALO", "FELTRINELLI", 950, 3},
        {"9788817106405", "IL NOME DELLA ROSA", "ECO UMBERTO", "BOMPIANI", 1400, 6},
        {"9788845292613", "SE QUESTO E' UN UOMO", "LEVI PRIMO", "EINAUDI", 1300, 4},
        {"9788858126783", "MANUALE DI DIRITTO PRIVATO", "TORRENTE ANDREA", "GIUFFRE'", 5800, 2},
    };
    for (const DemoTitle& t : titles) {
        // A Currency unit is taken as a hundredth of a cent, hence the factor: 1200 cents become
        // 120000 units, or 12.00.
        const Currency price = Currency::fromUnits(t.priceCents * 100);
        // The cost follows from the 30 per cent discount in sco1: a price of 12.00 gives 12.00 x
        // 70 / 100 = 8.40, and 8 copies in stock give a valgia of 67.20. The 70 is written out
        // three times, so a change of sco1 has to be carried to each of them to keep discount,
        // cost and stock value in agreement.
        insertRow(db, QStringLiteral("articoli"),
                  {{QStringLiteral("codart"), QString::fromLatin1(t.code)},
                   {QStringLiteral("desart"), QString::fromLatin1(t.title)},
                   {QStringLiteral("autore"), QString::fromLatin1(t.author)},
                   {QStringLiteral("editore"), QString::fromLatin1(t.publisher)},
                   {QStringLiteral("umart"), QStringLiteral("PZ")},
                   {QStringLiteral("ivart"), QStringLiteral("51")},
                   {QStringLiteral("prezzo"), QVariant::fromValue(price)},
                   {QStringLiteral("przpub"), QVariant::fromValue(price)},
                   {QStringLiteral("sconto"), 0.0},
                   // The distributor's discounts, which a load works the cost out with.
                   {QStringLiteral("sco1"), 30.0},
                   {QStringLiteral("sco2"), 0.0},
                   {QStringLiteral("sco3"), 0.0},
                   {QStringLiteral("costo"), QVariant::fromValue(price.mulDiv(70, 100))},
                   {QStringLiteral("cosmp"), QVariant::fromValue(price.mulDiv(70, 100))},
                   {QStringLiteral("qgia"), t.stock},
                   {QStringLiteral("qacq"), t.stock},
                   {QStringLiteral("valgia"), QVariant::fromValue(price.mulDiv(70, 100) * t.stock)},
                   {QStringLiteral("datacre"), today},
                   {QStringLiteral("tipges"), QStringLiteral("M")}});
        // The public price list, for the quantity grid of an order.
        insertRow(db, QStringLiteral("listi01"),
                  {{QStringLiteral("codart"), QString::fromLatin1(t.code)}, {QStringLiteral("codlis"), QStringLiteral("01")},
                   {QStringLiteral("desart"), QString::fromLatin1(t.title)}, {QStringLiteral("umart"), QStringLiteral("PZ")},
                   {QStringLiteral("imbart"), 1}, {QStringLiteral("przart"), QVariant::fromValue(price)},
                   {QStringLiteral("ivart"), QStringLiteral("51")}, {QStringLiteral("desfor"), QString::fromLatin1(t.publisher)},
                   {QStringLiteral("ea1art"), QString::fromLatin1(t.code)}, {QStringLiteral("tipges"), QStringLiteral("M")}});
    }
    // Two stock-value snapshots to consult.
    for (int m : {1, 6})
        insertRow(db, QStringLiteral("invtot"),
                  {{QStringLiteral("codutente"), 1}, {QStringLiteral("dataor"), QDate(year, m, 30 - m)},
                   {QStringLiteral("ora"), QDateTime(QDate(year, m, 30 - m), QTime(19, 0))},
                   {QStringLiteral("nrtitoli"), 6}, {QStringLiteral("giacenza"), 28 + m},
                   {QStringLiteral("valpc"), QVariant::fromValue(Currency::fromWhole(480 + m))},
                   {QStringLiteral("valcos"), QVariant::fromValue(Currency::fromWhole(336 + m))},
                   {QStringLiteral("tipo"), QStringLiteral("TOTALE")}});
    struct DemoCustomer {
        int code;
        const char* name;
        const char* town;
    };
    // Later steps name these customers by code: 2 holds the reservation, 3 gets the discount and
    // the two delivery addresses and is the carriers' account. Moving a code means following it
    // there.
    static const DemoCustomer customers[] = {
        {1, "CLIENTE GENERICO", ""},
        {2, "ROSSI MARIO", "Bologna"},
        {3, "LICEO CLASSICO GALVANI", "Bologna"},
        {4, "BIANCHI LAURA", "Modena"},
    };
    // The customers' editors offer payment terms, nations and agents.
    if (!exists(db, QStringLiteral("SELECT 1 FROM nazioni WHERE sigla = :s"), {{QStringLiteral("s"), QStringLiteral("IT")}}))
        insertRow(db, QStringLiteral("nazioni"),
                  {{QStringLiteral("sigla"), QStringLiteral("IT")}, {QStringLiteral("descrizione"), QStringLiteral("ITALIA")}});
    // Agent 1 is needed further on: the school's second delivery address names it, and demoAgents
    // makes the demo invoices that agent's. The check leaves an agent already there untouched.
    if (!exists(db, QStringLiteral("SELECT 1 FROM agenti WHERE codage = :c"), {{QStringLiteral("c"), 1}}))
        insertRow(db, QStringLiteral("agenti"),
                  {{QStringLiteral("codage"), 1}, {QStringLiteral("dscagente"), QStringLiteral("VENDITA DIRETTA")}});
    // 12 and 10 are the customers' group and account that seedCompanyDatabase put in the chart and
    // in the company's settings. The ledger is fetched once and used for each customer in the
    // loop.
    const Parties::CustomersLedger ledger = Parties::customersLedger(db, 1, 12, 10);
    for (const DemoCustomer& c : customers) {
        // Payment term 12 is the "Contanti" row from demoMasterTables. Each customer starts
        // without a discount; the school gets its 10 afterwards.
        insertRow(db, QStringLiteral("clienti"),
                  {{QStringLiteral("codcliente"), c.code},
                   {QStringLiteral("dsccliente"), QString::fromLatin1(c.name)},
                   {QStringLiteral("citta"), QString::fromLatin1(c.town)},
                   {QStringLiteral("stato"), QStringLiteral("A")},
                   {QStringLiteral("codpagamento"), 12},
                   {QStringLiteral("sconto"), 0},
                   {QStringLiteral("dtatti"), today},
                   {QStringLiteral("bofa"), QStringLiteral("F")}});
        // insertRow writes the customer's row and nothing in the chart, so this call has to go
        // with it to give the customer a sub-account under 12/10.
        Parties::writeCustomerSubAccount(db, ledger, c.code, QString::fromLatin1(c.name));
    }
    // A school with a second delivery address, and the teachers' mirror customers.
    insertRow(db, QStringLiteral("sedi"),
              {{QStringLiteral("codcliente"), 3}, {QStringLiteral("codsed"), 1},
               {QStringLiteral("dsccliente"), QStringLiteral("LICEO CLASSICO GALVANI")},
               {QStringLiteral("desede"), QStringLiteral("SUCCURSALE VIA CASTIGLIONE")},
               {QStringLiteral("indirizzo"), QStringLiteral("Via Castiglione 38")}, {QStringLiteral("cap"), QStringLiteral("40124")},
               {QStringLiteral("citta"), QStringLiteral("Bologna")}, {QStringLiteral("provincia"), QStringLiteral("BO")}});
    // Sites are numbered within their customer, so codsed 1 and 2 both belong to customer 3. This
    // one also has an agent and an sgiros, which the first leaves unset, so the demo shows a site
    // of each sort.
    insertRow(db, QStringLiteral("sedi"),
              {{QStringLiteral("codcliente"), 3}, {QStringLiteral("codsed"), 2},
               {QStringLiteral("dsccliente"), QStringLiteral("LICEO CLASSICO GALVANI")},
               {QStringLiteral("desede"), QStringLiteral("PALESTRA VIA FOSSOLO")},
               {QStringLiteral("indirizzo"), QStringLiteral("Via Fossolo 1")}, {QStringLiteral("cap"), QStringLiteral("40138")},
               {QStringLiteral("citta"), QStringLiteral("Bologna")}, {QStringLiteral("provincia"), QStringLiteral("BO")},
               {QStringLiteral("agente"), 1}, {QStringLiteral("sgiros"), QStringLiteral("12")}});
    // Reads the teachers back from the table that demoMasterTables filled, with codice as the key
    // and descrizione as the text.
    const MasterRecords teachers(db, schema, {QStringLiteral("docenti"), QStringLiteral("codice"), QStringLiteral("descrizione")});
    // The list is used only for its keys: the mirror customer is written from the teacher's full
    // row, which is read one by one. A teacher whose row cannot be read is passed over.
    for (const MasterItem& t : teachers.list())
        if (const auto row = teachers.read(t.key)) Parties::writeMirrorCustomer(db, schema, t.key.toInt(), *row);
    // At the counter: a school with its discount, and a reservation of a
    // customer arrived and ready for sale.
    run(db, QStringLiteral("UPDATE clienti SET sconto = :s WHERE codcliente = 3"),
        {{QStringLiteral("s"), QVariant::fromValue(Currency::fromWhole(10))}});
    // The row holds copies of the title, the price and the customer's name instead of looking them
    // up, so they are taken from titles[0] and must agree with customer 2 above. The discounted
    // price equals the full one, 12.00, and 5.00 of it is already paid on account.
    insertRow(db, QStringLiteral("prenotazioni"),
              {{QStringLiteral("codute"), 1}, {QStringLiteral("bannoc"), year}, {QStringLiteral("bnumer"), 1},
               {QStringLiteral("bns"), 1}, {QStringLiteral("bdator"), today},
               {QStringLiteral("articoli"), QString::fromLatin1(titles[0].code)},
               {QStringLiteral("descrizione"), QString::fromLatin1(titles[0].title)},
               {QStringLiteral("prezzo"), QVariant::fromValue(Currency::fromUnits(titles[0].priceCents * 100))},
               {QStringLiteral("przsco"), QVariant::fromValue(Currency::fromUnits(titles[0].priceCents * 100))},
               {QStringLiteral("quantita"), 1}, {QStringLiteral("colli"), 1}, {QStringLiteral("unitam"), QStringLiteral("PZ")},
               {QStringLiteral("tipmov"), QStringLiteral("AR")}, {QStringLiteral("commesso"), 1},
               {QStringLiteral("cliente"), 2}, {QStringLiteral("dsccliente"), QStringLiteral("ROSSI MARIO")},
               {QStringLiteral("bflag1"), QStringLiteral("A")},
               {QStringLiteral("acconto"), QVariant::fromValue(Currency::fromWhole(5))}});
    // Inserting the reservation does not touch the title, so the title's reserved quantity is set
    // here by hand. It has to equal the one copy reserved above.
    run(db, QStringLiteral("UPDATE articoli SET qpreno = 1 WHERE codart = :c"),
        {{QStringLiteral("c"), QString::fromLatin1(titles[0].code)}});
    // A sales clerk for the counter, with the demo password.
    Shell::addClerk(db, QStringLiteral("BANCONE"), password,
             {{QStringLiteral("vendite"), true}, {QStringLiteral("incassi"), true}, {QStringLiteral("clienti"), true}});
    // The year's document counters and registers, as "Crea Numeratori" makes them.
    NumberCounters::documents(db).createYear(1, qint16(year - 1));
    // Document counters are made for both years of the installation, the registers for the demo
    // year alone. Both come before the demo documents further down, which are entered for this
    // year.
    NumberCounters::documents(db).createYear(1, qint16(year));
    NumberCounters::registers(db).createYear(1, qint16(year));
    // Distributors and publishers below are given payment term 30, which is not among the terms 1,
    // 2, 3 and 12 of demoMasterTables.
    addIfMissing(db, QStringLiteral("tabsca"), QStringLiteral("tcod"),
                 {{QStringLiteral("tcod"), 30}, {QStringLiteral("tdsc"), QStringLiteral("BONIFICO 30 GG D.F.")}});
    // Distributors, each with its sub-account under the suppliers' account, and the titles' publishers.
    const QString distributors[] = {QStringLiteral("MESSAGGERIE LIBRARIE EMILIANE"), QStringLiteral("DISTRIBUZIONE LIBRI NORD")};
    // Codes start at 1, so distributors[0] is distributor 1. The ledger place is company 1, group
    // 40, account 10: the suppliers' account that seedCompanyDatabase wrote, which has to be there
    // before the sub-accounts.
    for (int i = 0; i < 2; ++i)
        Parties::saveDistributor(db, schema, i + 1, false,
                        {{QStringLiteral("dscdistrib"), distributors[i]},
                         {QStringLiteral("citta"), i == 0 ? QStringLiteral("Bologna") : QStringLiteral("Milano")},
                         {QStringLiteral("stato"), QStringLiteral("A")},
                         {QStringLiteral("codpagamento"), 30},
                         {QStringLiteral("codlif"), QStringLiteral("0 ")},
                         {QStringLiteral("agefor"), 0}},
                        Parties::LedgerPlace{1, 40, 10});
    // The first distributor's warehouses, where returns are sent.
    const char* warehouses[][3] = {{"MAGAZZINO CENTRALE", "Via del Lavoro 12", "Bologna"},
                                   {"DEPOSITO RESI", "Via Emilia 210", "S. Lazzaro di Savena"}};
    // Both sites belong to distributor 1 and are numbered from 1, which makes the returns depot
    // site 2. The distributor's name is copied into each row, at a width of 45.
    for (int i = 0; i < 2; ++i)
        insertRow(db, QStringLiteral("sedid"),
                  {{QStringLiteral("coddis"), 1}, {QStringLiteral("codsed"), i + 1},
                   {QStringLiteral("dscdis"), fixedText(distributors[0], 45)},
                   {QStringLiteral("desede"), QString::fromLatin1(warehouses[i][0])},
                   {QStringLiteral("indirizzo"), QString::fromLatin1(warehouses[i][1])},
                   {QStringLiteral("cap"), QStringLiteral("40100")},
                   {QStringLiteral("citta"), QString::fromLatin1(warehouses[i][2])},
                   {QStringLiteral("provincia"), QStringLiteral("BO")},
                   {QStringLiteral("agente"), 0}});
    QStringList publishers;
    // Takes each publisher once, in the order of the titles: MONDADORI, FELTRINELLI, BOMPIANI,
    // EINAUDI, GIUFFRE'. FELTRINELLI has two titles, and without the check it would get two rows
    // in editori under two codes.
    for (const DemoTitle& t : titles)
        if (!publishers.contains(QString::fromLatin1(t.publisher))) publishers.append(QString::fromLatin1(t.publisher));
    for (int i = 0; i < publishers.size(); ++i) {
        // Publishers alternate between the two distributors: positions 0, 2 and 4 go to the first
        // (MONDADORI, BOMPIANI, GIUFFRE'), 1 and 3 to the second (FELTRINELLI, EINAUDI). The first
        // one thus has three titles, enough for the two proposed for return below.
        const int distributor = i % 2 + 1;
        // The distributor is stored by code and by name, and it is the name that the titles copy
        // from here further down. The return proposals then look for distributors[0] by that name,
        // so the spelling has to be the same throughout. The discount of 30 matches the sco1 of
        // the titles.
        insertRow(db, QStringLiteral("editori"),
                  {{QStringLiteral("codeditore"), i + 1},
                   {QStringLiteral("dsceditore"), publishers[i]},
                   {QStringLiteral("stato"), QStringLiteral("A")},
                   {QStringLiteral("codpagamento"), 30},
                   {QStringLiteral("codlif"), QStringLiteral("  ")},
                   {QStringLiteral("agefor"), 0},
                   {QStringLiteral("cogru"), 1},
                   {QStringLiteral("coddistrib"), distributor},
                   {QStringLiteral("dscdistrib"), distributors[distributor - 1]},
                   {QStringLiteral("sconto"), 30.0},
                   {QStringLiteral("scoven"), 0.0}});
    }
    // The catalogue service's producers and participants, as its public
    // files would refill them: the sample first-load file of scripts/run
    // names its publishers and distributors by them.
    run(db, QStringLiteral("INSERT INTO produttori (codice, descrizione) VALUES ('E0000003', 'MONDADORI'), "
                           "('E0000101', 'EDITRICE ESEMPIO')"));
    // The "DIS" row repeats the name of distributors[0] letter for letter, so the service's
    // participant and the demo's distributor bear the same name; change the two together.
    run(db, QStringLiteral("INSERT INTO partecipanti (codice, tipo, descrizione) VALUES "
                           "('8012345000001', 'DIS', 'MESSAGGERIE LIBRARIE EMILIANE'), "
                           "('8012345000002', 'EDI', 'EDIZIONI DEL PORTICO')"));
    // Each title with its publisher's usual distributor.
    run(db, QStringLiteral("UPDATE articoli SET distrib = (SELECT MIN(e.dscdistrib) FROM editori e "
                           "WHERE e.dsceditore = articoli.editore) WHERE editore IS NOT NULL"));
    // Two titles proposed for return to the first distributor, for "Crea Doc".
    run(db, QStringLiteral("UPDATE articoli SET qtares = 2 WHERE codart IN (SELECT codart FROM articoli "
                           "WHERE distrib = :d ORDER BY codart LIMIT 2)"),
        {{QStringLiteral("d"), distributors[0]}});
    // From here on the rows are documents, entered against the titles, customers, distributors and
    // counters written above, so new master rows belong before this point. The calls are not
    // interchangeable: some use what an earlier one has made.
    demoDeliveryNotes(db, qint16(year), today);
    demoInvoices(db, qint16(year), today);
    demoNoteInvoicing(db, qint16(year));
    demoSupplierOrders(db, qint16(year), today);
    // Besides the price list this adds the supplier delivery-note type, so it stays ahead of
    // demoSupplierNotes.
    demoSupplierPriceList(db);
    demoOrderFills(db, qint16(year), today);
    demoCustomerOrders(db, qint16(year), today);
    demoLoads(db, qint16(year));
    // Uses carriers 7 and 12 from demoMasterTables together with customer 3, and adds its own
    // note, invoice and return types.
    demoCarrierTerminals(db, qint16(year));
    demoSupplierNotes(db, qint16(year), today);
    demoReorder(db, today);
    // Relies on the return type from the set-up rows and on the first distributor's returns depot
    // in sedid, both written above.
    demoReturns(db, qint16(year), today);
    demoInventories(db, qint16(year), today);
    demoColumnSheets(db, qint16(year), today);
    demoSupplierDueDates(db, today);
    demoJournal(db, today);
    // Comes after demoInvoices, since it makes those invoices agent 1's and would otherwise have
    // none to work on.
    demoAgents(db, qint16(year));
    // Kept after the invoices and delivery notes, which have to be there before the year's sales
    // register and the invoice are marked as printed. The register counters made above are for
    // this same year.
    demoPosting(db, qint16(year));
    // The demo rows hang on this one commit. A demo step added later goes above it: below it tx is
    // finished, and helpers such as addIfMissing assert a running transaction.
    tx.commit();
}

} // namespace App
