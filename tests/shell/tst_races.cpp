// The writes of the shell raced pairwise at two workstations on PostgreSQL
// (tests/support/racekit.h): the sales clerks added and deleted, the
// counters of a new year, the schema's upgrade as two logins run it, and
// the data deletions of a year and of the unused customers.

#include "common/counters.h"
#include "db/catalog.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "demorace.h"
#include "shell/clerks.h"
#include "shell/datadeletion.h"
#include "shell/login.h"
#include "agents/commissions.h"
#include "exchange/arianna.h"
#include "exchange/editoriarianna.h"
#include "session/secrets.h"
#include "tables/pricelists.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Race::Side;
using Race::Stage;
using Race::Told;

namespace {

// Reads the first value of the result as a 64-bit integer. A null value comes out as 0, because
// toLongLong gives 0 for what it cannot convert.
qint64 count(Database& db, const QString& sql, const QVariantMap& v = {})
{
    return scalar(db, sql, v).toLongLong();
}

// The verdict of a check: an empty string when the state agrees, otherwise the complaint. The text
// is built by the caller even when it goes unused, so its arguments must be valid in both cases.
QString unless(bool agrees, const QString& what)
{
    return agrees ? QString() : what;
}

// Built on the first call, which C++ guards against concurrent callers, then shared as one const
// object by the writes that need the schema.
const Schema& schema()
{
    static const Schema s = App::companySchema();
    return s;
}

// Scenes and writes are tied only by the scene's name, spelled out in both, so renaming one means
// renaming the other.
void addShell(Race::Table& t)
{
    t.scene({u"commesso"_s,
             [](Database& db, Stage& s) {
                 // The code given to the new clerk is kept in the stage, where the hold and the
                 // deletion below find the same row.
                 s.values.insert(u"commesso"_s, Shell::addClerk(db, u"COMMESSO %1"_s.arg(s.pair), u"x"_s, {}));
             },
             [](const Stage& s) {
                 // In PostgreSQL this row lock makes another transaction's DELETE of the clerk
                 // wait until the holder ends. The lock by itself does not stop an insert under a
                 // different code.
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM commessi WHERE codcommesso = :c FOR UPDATE"_s, {{u"c"_s, s.number(u"commesso"_s)}}}};
             }});
    t.write({.name = u"commesso: aggiunto"_s,
             .sites = {u"shell/newcodes.cpp:insertWithNextCode"_s},
             .scene = u"commesso"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Shell::addClerk(db, u"NUOVO %1 %2"_s.arg(s.pair).arg(side), u"x"_s, {});
                 return Told::ok();
             },
             .left = [](Database& db, const Stage&, const Side&) {
                 // Compares all rows with the distinct codes: two clerks given the same code would
                 // read, say, as 6 clerks under 5 codes. COUNT(DISTINCT) skips nulls, so a clerk
                 // without a code would fail the check too.
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM commessi"_s), codici = count(db, u"SELECT COUNT(DISTINCT codcommesso) FROM commessi"_s);
                 return unless(n == codici, u"%1 clerks under %2 codes"_s.arg(n).arg(codici));
             }});
    t.write({.name = u"commesso: eliminato"_s,
             .sites = {u"shell/clerks.cpp:deleteClerk"_s},
             .scene = u"commesso"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // Both sides take the code from the stage, so two deletions aim at one clerk. The
                 // cast narrows it to 16 bits, which codes up to 32767 fit.
                 const Shell::ClerkDeletion d = Shell::deleteClerk(db, schema(), qint16(s.number(u"commesso"_s)));
                 // Whatever outcome is not Deleted counts as a refusal, a legitimate answer for
                 // the side that comes second.
                 return d.outcome == Shell::ClerkDeletion::Deleted ? Told::ok() : Told::refusal(u"commesso non eliminato"_s);
             }});

    // Nothing is prepared or held, because the write itself creates the rows it competes for.
    t.scene({u"contatori"_s, [](Database&, Stage&) {}, {}});
    t.write({.name = u"contatori: anno nuovo"_s,
             .sites = {u"common/counters.cpp:NumberCounters::createYear"_s},
             .scene = u"contatori"_s,
             .act = [](Database& db, const Stage& s, int) {
                 NumberCounters::documents(db).createYear(s.company, 2027);
                 return Told::ok();
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 // One row for each series is the rule: both sides creating the year twice would
                 // give twice as many rows as distinct series. The n > 0 below matters because 0
                 // rows for 0 series would otherwise pass.
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM numeri WHERE codutente = :u AND anno = 2027"_s, {{u"u"_s, s.company}});
                 const qint64 tipi = count(db, u"SELECT COUNT(DISTINCT tipo) FROM numeri WHERE codutente = :u AND anno = 2027"_s,
                                           {{u"u"_s, s.company}});
                 return unless(n == tipi && n > 0, u"%1 counters of 2027 for %2 series"_s.arg(n).arg(tipi));
             }});

    // An archive of an older release: a column and a set-up row missing, and
    // no record of its release yet, as two workstations find it logging in
    // after the program's update.
    t.scene({u"aggiornamento"_s,
             [](Database& db, Stage&) {
                 // The IF EXISTS clauses, and a DELETE that may find nothing, let the scene be set
                 // again on an archive already in this state.
                 db.execute(u"DROP TABLE IF EXISTS rilascio_schema"_s);
                 db.execute(u"ALTER TABLE articoli DROP COLUMN IF EXISTS datacaricocopertina"_s);
                 run(db, u"DELETE FROM tipodoc WHERE coddoc = 'USATO'"_s);
             },
             {}});
    t.write({.name = u"accesso: archivio aggiornato"_s,
             .sites = {u"shell/login.cpp:inserisco_nuovi_campi"_s},
             .scene = u"aggiornamento"_s,
             .act = [](Database& db, const Stage&, int) {
                 Shell::inserisco_nuovi_campi(db, schema());
                 return Told::ok();
             },
             .left = [](Database& db, const Stage&, const Side& x) {
                 // A side that did not finish is not judged, since the upgrade can be expected
                 // only of one that reported completion.
                 if (!x.told.done()) return QString();
                 const bool colonna = existingColumns(db, u"articoli"_s).contains(u"datacaricocopertina"_s, Qt::CaseInsensitive);
                 // Exactly one row is wanted: 0 means the set-up row was not restored, 2 that both
                 // logins added it.
                 const qint64 riga = count(db, u"SELECT COUNT(*) FROM tipodoc WHERE coddoc = 'USATO'"_s);
                 return unless(colonna && riga == 1, u"the archive is not upgraded: column %1, set-up rows %2"_s.arg(colonna).arg(riga));
             }});

    t.scene({u"cancellazione"_s,
             [](Database& db, Stage& s) {
                 // A customer no document names, and an instalment of the year.
                 const qint32 codice = 800000 + s.fresh();
                 insertRow(db, u"clienti"_s, {{u"codcliente"_s, codice}, {u"dsccliente"_s, u"DA CANCELLARE"_s}, {u"stato"_s, u"A"_s}});
                 // Kept so that the check looks for this customer alone and does not depend on how
                 // many other unused ones the archive holds.
                 s.values.insert(u"cliente"_s, codice);
             },
             {}});
    // There is no check of the rows left behind here; the write only reports that it ran through.
    t.write({.name = u"cancellazione: scadenze dell'anno"_s,
             .sites = {u"shell/datadeletion.cpp:deleteOfYear"_s},
             .scene = u"cancellazione"_s,
             .act = [](Database& db, const Stage& s, int) {
                 Shell::deleteData(db, schema(), Shell::DeletionKind::ScadenzeClienti, s.company, 2025);
                 return Told::ok();
             }});
    t.write({.name = u"cancellazione: clienti non usati"_s,
             .sites = {u"shell/datadeletion.cpp:deleteUnreferenced"_s},
             .scene = u"cancellazione"_s,
             .act = [](Database& db, const Stage& s, int) {
                 Shell::deleteData(db, schema(), Shell::DeletionKind::Clienti, s.company, 2026);
                 return Told::ok();
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 // Unlike the upgrade's check, this one ignores what the side was told: the
                 // customer must be gone whichever side removed it.
                 return unless(count(db, u"SELECT COUNT(*) FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, s.number(u"cliente"_s)}}) == 0,
                               u"the unused customer is still there"_s);
             }});
}


// The small tables' editors: a price list, an agent's rate, the catalogue
// service's settings, the service's producers replaced from its file.
struct Quiet final : Exchange::EditoriSink {
    // The replacement of the producers wants a sink for its progress. The race judges only the
    // table afterwards, so all three calls are dropped.
    void append(const QString&, bool) override {}
    void contatore(qint64) override {}
    void message(const QString&) override {}
};

// The four writes share one scene, so its price list code and its producer row serve them all.
void addTables(Race::Table& t)
{
    // A producer of the service's list held: both replacements of the list
    // delete it late, after neither has yet written the list anew.
    t.scene({u"tabelle"_s,
             [](Database& db, Stage& s) {
                 // Gives two digits, from 10 to 99: pair 0 takes 10 and pair 95 takes 15. Codes
                 // come round again after 90 pairs.
                 s.values.insert(u"listino"_s, QString::number(s.pair % 90 + 10));
                 // Inserted only when absent. The row must exist before the hold, because FOR
                 // UPDATE locks nothing when it finds no row.
                 if (count(db, u"SELECT COUNT(*) FROM produttori WHERE codice = 'P1'"_s) == 0)
                     insertRow(db, u"produttori"_s, {{u"codice"_s, u"P1"_s}, {u"descrizione"_s, u"PRODUTTORE 1"_s}});
             },
             [](const Stage&) {
                 return QList<Race::Hold>{{u"SELECT 1 FROM produttori WHERE codice = 'P1' FOR UPDATE"_s, {}}};
             }});
    t.write({.name = u"listino: salvato"_s,
             .sites = {u"tables/pricelists.cpp:write"_s},
             .scene = u"tabelle"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // Both sides save the same code under different descriptions, so they compete for
                 // one list.
                 const Tables::PriceList l{s.values.value(u"listino"_s).toString(), u"LISTINO %1"_s.arg(side), kRaceDay, QString()};
                 const Tables::PriceListSave r = Tables::savePriceList(db, schema(), std::nullopt, l);
                 return r == Tables::PriceListSave::Saved ? Told::ok() : Told::refusal(u"listino non salvato"_s);
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 // Fails from two rows upwards; none at all is accepted.
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM fistini WHERE codlis = :c"_s, {{u"c"_s, s.values.value(u"listino"_s)}});
                 return unless(n <= 1, u"the list is stored %1 times"_s.arg(n));
             }});
    t.write({.name = u"agente: provvigione salvata"_s,
             .sites = {u"agents/commissions.cpp:scrivi"_s},
             .scene = u"tabelle"_s,
             .act = [](Database& db, const Stage&, int side) {
                 // The rate depends on the side, so both write the same agent and list with
                 // different values.
                 return Told::of(Agents::salvaProvvigione(db, 1, u"01"_s, u"LISTINO"_s, QString::number(5 + side)));
             },
             .left = [](Database& db, const Stage&, const Side&) {
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM provvigioni WHERE codage = 1 AND codlis = '01'"_s);
                 return unless(n <= 1, u"the rate is stored %1 times"_s.arg(n));
             }});
    t.write({.name = u"servizio catalogo: parametri salvati"_s,
             .sites = {u"exchange/arianna.cpp:salvaParametriArianna"_s},
             .scene = u"tabelle"_s,
             .act = [](Database& db, const Stage&, int side) {
                 Exchange::ParametriArianna p;
                 p.codice_produttore = u"PROD%1"_s.arg(side);
                 p.sito_ftp = u"ftp.example.it"_s;
                 Exchange::SalvataggioArianna extra;
                 // Goes with parameters in which no password has been filled in.
                 extra.passwordInvariata = true;
                 Exchange::salvaParametriArianna(db, SecretBox::forInstallation(Paths(u"/nonexistent"_s)), p, extra);
                 return Told::ok();
             }});
    t.write({.name = u"servizio catalogo: produttori sostituiti"_s,
             .sites = {u"exchange/editoriarianna.cpp:sostituisci"_s},
             .scene = u"tabelle"_s,
             .act = [](Database& db, const Stage&, int side) {
                 Quiet sink;
                 QList<QVariantMap> rows;
                 // Codes P1 to P3 are the same for both sides and only the descriptions differ. P1
                 // is also the row the scene holds.
                 for (int i = 1; i <= 3; ++i) rows.append({{u"codice"_s, u"P%1"_s.arg(i)}, {u"descrizione"_s, u"PRODUTTORE %1 %2"_s.arg(i).arg(side)}});
                 Exchange::EditoriArianna::sostituisci(db, u"produttori"_s, rows, sink);
                 return Told::ok();
             },
             .left = [](Database& db, const Stage&, const Side&) {
                 // Counts the whole table: 6 would mean that both files were stored side by side,
                 // fewer than 3 that a replacement was left incomplete.
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM produttori"_s);
                 return unless(n == 3, u"%1 producers after a file of 3"_s.arg(n));
             }});
}

Race::Table makeTable()
{
    Race::Table t;
    addShell(t);
    addTables(t);
    return t;
}

} // namespace

class TestShellRaces : public QObject {
    Q_OBJECT
private:
    // Declared before race_, so it is constructed first and destroyed last; initTestCase hands
    // both to the set-up.
    Race::Table table_ = makeTable();
    RaceRun race_;

private slots:
    void initTestCase() { startOnDemo(race_, table_); }
    // Qt Test calls the _data slot first to list the rows, then runs the slot of the same name
    // once for each; holds works likewise.
    void pairs_data() { race_.rows(); }
    void pairs() { race_.pair(); }
    void kindsComplete() { race_.kindsComplete(QStringLiteral("shell")); }
    void holds_data() { race_.holdRows(); }
    void holds() { race_.hold(); }
};

QTEST_GUILESS_MAIN(TestShellRaces)
#include "tst_races.moc"
