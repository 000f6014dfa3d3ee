// The writes of the customers, distributors, teachers and delivery sites
// raced pairwise at two workstations on PostgreSQL (tests/support/racekit.h):
// a new customer and one saved again, deleted, removed from the list; a
// site added, changed, deleted; a distributor and a teacher saved; a
// partner's sub-account written; a publisher's titles rewritten.

#include "core/clock.h"
#include "db/query.h"
#include "demorace.h"
#include "parties/customer.h"
#include "parties/customerarchive.h"
#include "parties/distributors.h"
#include "parties/publishertitles.h"
#include "parties/sites.h"
#include "parties/subaccount.h"
#include "parties/teacher.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Race::Side;
using Race::Stage;
using Race::Told;

namespace {

qint64 count(Database& db, const QString& sql, const QVariantMap& v)
{
    return scalar(db, sql, v).toLongLong();
}

// An empty string means the check agrees; a text is the fault to report. The left functions below
// return this form.
QString unless(bool agrees, const QString& what)
{
    return agrees ? QString() : what;
}

Told told(bool done, const char* why)
{
    return done ? Told::ok() : Told::refusal(QString::fromLatin1(why));
}

// Built on the first call and shared by later ones; a function-local static is initialised once
// even when two threads arrive together.
const Schema& schema()
{
    static const Schema s = App::companySchema();
    return s;
}

// Group 12 and account 10 are the ledger place of the customers; the sub-account write below uses
// the same pair. The fixed day keeps the stored rows independent of the clock.
Parties::CustomerSaveContext contesto(const Stage& s)
{
    Parties::CustomerSaveContext c;
    c.cod_utente = s.company;
    c.gruppo_clienti = 12;
    c.conto_clienti = 10;
    c.today = kRaceDay;
    return c;
}

// The code is left unset, which makes saveCustomer store a new customer; the write that saves an
// existing one sets codcliente afterwards.
Parties::Cliente cliente(const QString& nome)
{
    Parties::Cliente c;
    c.dsccliente = nome;
    c.indirizzo = u"VIA ROMA 1"_s;
    c.citta = u"BOLOGNA"_s;
    c.cap = u"40100"_s;
    c.provincia = u"BO"_s;
    c.codpagamento = 12;
    return c;
}

// A customer of the pair's own, with its sub-account, and a delivery site of it.
void setUpCliente(Database& db, Stage& s)
{
    // The pair number in the name keeps one pair's rows apart from another's.
    Parties::Cliente c = cliente(u"CLIENTE %1"_s.arg(s.pair));
    const Parties::CustomerSaveResult r = Parties::saveCustomer(db, contesto(s), c);
    if (r.refusal) throw std::runtime_error(r.refusal->message.toStdString());
    // The scene's holds and writes read the customer's code back from here with s.number.
    s.values.insert(u"cliente"_s, r.code);
    // A site an earlier pair left under this number without its customer
    // (the fault a hold switched off shows) goes first.
    run(db, u"DELETE FROM sedi WHERE codcliente = :c"_s, {{u"c"_s, r.code}});
    // Site 1 is the one the writes change and delete; site 2 stays free for the write that adds
    // it. A setup that is refused throws, since a race without its rows would prove nothing.
    if (const std::optional<Refusal> e = Parties::addSite(db, Parties::customerSites(), r.code, c.dsccliente, u"1"_s,
                                                          {{u"desede"_s, u"SEDE"_s}, {u"indirizzo"_s, u"VIA ROMA 2"_s}}))
        throw std::runtime_error(e->message.toStdString());
}

// A write names the scene it needs, the act that either side runs and, where it has one, a left
// check on the stored rows. Side numbers go into the stored texts so that the two sides can be
// told apart. The paths in sites are plain text: the compiler does not notice when a function
// named there is moved or renamed, so change them together.
void addParties(Race::Table& t)
{
    // What the writes of a customer write late: its first site (deleted with
    // it, changed), and the key of a new site 2, taken by a row not yet
    // committed. A deletion of the customer and a site added meanwhile by a
    // write that does not hold the customer would leave the site without it.
    t.scene({u"cliente"_s, setUpCliente, [](const Stage& s) {
                 // The row lock makes another writer of site 1 wait until the holding transaction
                 // ends. The uncommitted row does the same to an insert with the same key, which
                 // then fails on the duplicate after a commit or goes through after a rollback.
                 const QVariantMap c{{u"c"_s, s.number(u"cliente"_s)}};
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM sedi WHERE codcliente = :c AND codsed = 1 FOR UPDATE"_s, c},
                     {u"INSERT INTO sedi (codcliente, codsed, desede) VALUES (:c, 2, 'TENUTA')"_s, c}};
             }});

    t.write({.name = u"cliente: nuovo"_s,
             .sites = {u"parties/customer.cpp:saveCustomer"_s, u"parties/customer.cpp:insertNewCustomer"_s},
             .scene = u"cliente"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Parties::Cliente c = cliente(u"NUOVO %1 %2"_s.arg(s.pair).arg(side));
                 return Told::of(Parties::saveCustomer(db, contesto(s), c).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // Pair and side are both in the name, so this side's customer is counted alone: 0
                 // would be a lost row, 2 a doubled one.
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM clienti WHERE dsccliente = :n"_s,
                                        {{u"n"_s, u"NUOVO %1 %2"_s.arg(s.pair).arg(x.side)}});
                 return unless(n == 1, u"the new customer is stored %1 times"_s.arg(n));
             }});

    t.write({.name = u"cliente: salvato"_s,
             .sites = {u"parties/customer.cpp:saveCustomer"_s},
             .scene = u"cliente"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Parties::Cliente c = cliente(u"CLIENTE %1 %2"_s.arg(s.pair).arg(side));
                 // With the code set, both sides save the same customer.
                 c.codcliente = s.number(u"cliente"_s);
                 return Told::of(Parties::saveCustomer(db, contesto(s), c).refusal);
             },
             .marks = {u"cliente.scheda"_s},
             .clears = {u"cliente.scheda"_s}});

    t.write({.name = u"cliente: eliminato"_s,
             .sites = {u"parties/customer.cpp:deleteCustomer"_s},
             .scene = u"cliente"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // Every result other than Deleted becomes a refusal, so the left check below
                 // passes over it.
                 return told(Parties::deleteCustomer(db, schema(), s.number(u"cliente"_s)) == Parties::CustomerDeletion::Deleted,
                             "cliente non eliminato");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // Gone with its sites and its sub-account.
                 const QVariantMap c{{u"c"_s, s.number(u"cliente"_s)}};
                 // A site still stored fails the check as much as the customer's own row does;
                 // that is how a site added during the deletion would show.
                 return unless(count(db, u"SELECT COUNT(*) FROM clienti WHERE codcliente = :c"_s, c) == 0
                                   && count(db, u"SELECT COUNT(*) FROM sedi WHERE codcliente = :c"_s, c) == 0,
                               u"the customer deleted is stored"_s);
             },
             .marks = {u"cliente"_s},
             .clears = {u"cliente"_s, u"cliente.scheda"_s, u"cliente.sede"_s}});

    // The other way to remove a customer, through removeCustomer. It clears the same three names
    // as the deletion above, because the rows that the customer save and the site writes mark go
    // with the customer.
    t.write({.name = u"cliente: tolto dall'elenco"_s,
             .sites = {u"parties/customerarchive.cpp:removeCustomer"_s},
             .scene = u"cliente"_s,
             .act = [](Database& db, const Stage& s, int) {
                 return told(Parties::removeCustomer(db, schema(), s.number(u"cliente"_s)) == Parties::CustomerRemoval::Deleted,
                             "cliente non eliminato");
             },
             .marks = {u"cliente"_s},
             .clears = {u"cliente"_s, u"cliente.scheda"_s, u"cliente.sede"_s}});

    t.write({.name = u"sede: aggiunta"_s,
             .sites = {u"parties/sites.cpp:addSite"_s},
             .scene = u"cliente"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // Both sides ask for the same code 2, so at most one of them can store it.
                 return Told::of(Parties::addSite(db, Parties::customerSites(), s.number(u"cliente"_s), u"CLIENTE"_s, u"2"_s,
                                                  {{u"desede"_s, u"SEDE %1"_s.arg(side)}}));
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM sedi WHERE codcliente = :c AND codsed = 2"_s,
                                        {{u"c"_s, s.number(u"cliente"_s)}});
                 // 0 is allowed as well: the add may be refused, or the other side may delete the
                 // customer with its sites.
                 return unless(n <= 1, u"site 2 stored %1 times"_s.arg(n));
             }});

    t.write({.name = u"sede: cambiata"_s,
             .sites = {u"parties/sites.cpp:changeSite"_s},
             .scene = u"cliente"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 return told(Parties::changeSite(db, Parties::customerSites(), s.number(u"cliente"_s), 1,
                                                 {{u"desede"_s, u"SEDE %1"_s.arg(side)}}),
                             "sede non trovata");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // When the other side's write cleared the site, its absence is right and not a
                 // lost change.
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 return unless(count(db, u"SELECT COUNT(*) FROM sedi WHERE codcliente = :c AND codsed = 1"_s,
                                     {{u"c"_s, s.number(u"cliente"_s)}}) == 1,
                               u"the site changed is not stored"_s);
             },
             .marks = {u"cliente.sede"_s},
             .clears = {u"cliente.sede"_s}});

    t.write({.name = u"sede: eliminata"_s,
             .sites = {u"parties/sites.cpp:deleteSite"_s},
             .scene = u"cliente"_s,
             .act = [](Database& db, const Stage& s, int) {
                 return told(Parties::deleteSite(db, schema(), Parties::customerSites(), s.number(u"cliente"_s), 1)
                                 == Parties::SiteDeletion::Deleted,
                             "sede non eliminata");
             },
             .marks = {u"cliente.sede"_s},
             .clears = {u"cliente.sede"_s}});

    t.write({.name = u"cliente: sottoconto scritto"_s,
             .sites = {u"parties/subaccount.cpp:writeSubAccount"_s},
             .scene = u"cliente"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // One above the customer's own code, so the two sides contend for one sub-account
                 // beside that of the customer; for customer 57 it is 58.
                 Parties::writeSubAccount(db, Parties::LedgerPlace{s.company, 12, 10}, s.number(u"cliente"_s) + 1,
                                          u"SOTTOCONTO %1"_s.arg(side), u"C"_s);
                 return Told::ok();
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM pconti WHERE codutente = :u AND gruppo = 12 AND conto = 10 "
                                            "AND sottoco = :c"_s,
                                        {{u"u"_s, s.company}, {u"c"_s, s.number(u"cliente"_s) + 1}});
                 // Writing twice must end in one row: the second write has to find the first one's
                 // row and not add another.
                 return unless(n == 1, u"the sub-account is stored %1 times"_s.arg(n));
             }});
}

void addSuppliers(Race::Table& t)
{
    // No setup and no holds: these writes make their own rows or use those of the demo company.
    t.scene({u"fornitore"_s, [](Database&, Stage&) {}, {}});
    t.write({.name = u"distributore: salvato"_s,
             .sites = {u"parties/distributors.cpp:saveDistributor"_s},
             .scene = u"fornitore"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // Code 0 asks for a new distributor, so both sides need a code and a sub-account
                 // of their own at the same time.
                 Parties::saveDistributor(db, schema(), 0, false,
                                          {{u"dscdistrib"_s, u"DISTRIBUTORE %1 %2"_s.arg(s.pair).arg(side)}, {u"stato"_s, u"A"_s}},
                                          Parties::LedgerPlace{s.company, 40, 10});
                 return Told::ok();
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 // Each distributor its own code and sub-account.
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM distributori WHERE dscdistrib LIKE :n"_s,
                                        {{u"n"_s, u"DISTRIBUTORE %1 %"_s.arg(s.pair)}});
                 // The pattern for pair 3 is "DISTRIBUTORE 3 %": the space before the percent sign
                 // keeps pair 30 out, while both sides of pair 3 match. Two distributors with one
                 // sub-account would show that a sub-account was lost or shared.
                 const qint64 conti = count(db, u"SELECT COUNT(*) FROM pconti WHERE codutente = :u AND gruppo = 40 AND conto = 10 "
                                                "AND descrizione LIKE :n"_s,
                                            {{u"u"_s, s.company}, {u"n"_s, u"DISTRIBUTORE %1 %"_s.arg(s.pair)}});
                 return unless(n == conti, u"%1 distributors, %2 sub-accounts"_s.arg(n).arg(conti));
             }});
    t.write({.name = u"docente: salvato"_s,
             .sites = {u"parties/teacher.cpp:saveTeacher"_s},
             .scene = u"fornitore"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Parties::saveTeacher(db, schema(), 0, false, {{u"descrizione"_s, u"DOCENTE %1 %2"_s.arg(s.pair).arg(side)}}, kRaceDay);
                 return Told::ok();
             }});
    t.write({.name = u"editore: titoli aggiornati"_s,
             .sites = {u"parties/publishertitles.cpp:aggiornaTitoliEditore"_s},
             .scene = u"fornitore"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage&, int side) {
                 Parties::CondizioniEditore c;
                 c.editore = u"MONDADORI"_s;
                 c.sco1 = 30 + side;
                 c.coddistrib = 1;
                 c.dscdistrib = u"MESSAGGERIE LIBRARIE EMILIANE"_s;
                 Parties::aggiornaTitoliEditore(db, c);
                 return Told::ok();
             }});
}

Race::Table makeTable()
{
    Race::Table t;
    addParties(t);
    addSuppliers(t);
    return t;
}

} // namespace

// Qt runs pairs_data before pairs and holds_data before holds, then the test once for each row
// added. The writes themselves come from table_, so a new one is added in addParties or
// addSuppliers and not here. table_ is declared before race_, hence built first and destroyed
// last.
class TestPartyRaces : public QObject {
    Q_OBJECT
private:
    Race::Table table_ = makeTable();
    RaceRun race_;

private slots:
    void initTestCase() { startOnDemo(race_, table_); }
    void pairs_data() { race_.rows(); }
    void pairs() { race_.pair(); }
    void kindsComplete() { race_.kindsComplete(QStringLiteral("parties")); }
    void holds_data() { race_.holdRows(); }
    void holds() { race_.hold(); }
};

// No widgets are used here, so the test runs on QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestPartyRaces)
#include "tst_races.moc"
