// The writes of the catalogue raced pairwise at two workstations on
// PostgreSQL (tests/support/racekit.h): the title editor's save and
// deletion, the code change, the abstract, the adoptions, the title card's
// mark, the monthly sales recounted, the return proposals, the stock
// snapshot and the selection rebuilt; beside them a counter sale line, as
// every other area's writes that move a title's counters.

#include "core/clock.h"
#include "db/query.h"
#include "demorace.h"
#include "sales/saleline.h"
#include "titles/abstract.h"
#include "titles/adoptions.h"
#include "titles/codechange.h"
#include "titles/reorder.h"
#include "titles/titlecard.h"
#include "titles/titlemovements.h"
#include "titles/titlesave.h"
#include "titles/titlesearch.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Race::Side;
using Race::Stage;
using Race::Told;

namespace {

// One fixed moment for both workstations, used by the stock snapshot and the counter sale, so no
// difference between the two sides comes from the clock.
const FixedClock kClock(QDateTime(kRaceDay, QTime(10, 0)));

// For queries that give a single number; the named values in `v` fill the placeholders of the SQL.
qint64 count(Database& db, const QString& sql, const QVariantMap& v)
{
    return scalar(db, sql, v).toLongLong();
}

// The form the `left` checks answer in: an empty text when the stored rows agree, otherwise the
// words that say what is wrong.
QString unless(bool agrees, const QString& what)
{
    return agrees ? QString() : what;
}

// Turns a write's yes or no into what the race is told. A refusal is a legitimate outcome with its
// reason, which the `left` checks below can tell from a write that was done.
Told told(bool done, const char* why)
{
    return done ? Told::ok() : Told::refusal(QString::fromLatin1(why));
}

// Every other criterion keeps its default, so a write that works on a selection of titles is
// narrowed to the one the pair is racing for.
Titles::CriteriTitoli soloIl(const QString& code)
{
    Titles::CriteriTitoli c;
    c.cod_articolo = code;
    return c;
}

// Scenes, writes and kinds refer to each other by name alone: a write's `.scene` and a kind's
// `.deletes` and `.adds` have to repeat the registered text exactly.
void addTitles(Race::Table& t)
{
    // The pair's first title, as the kit made it: ten copies in stock.
    // A row of the reorder selection held: two rebuilds of the selection
    // both delete it late, before either has written the selection anew.
    t.scene({u"titolo"_s,
             [](Database& db, Stage&) {
                 // Only when the row is missing: laying the scene again does not add a second row
                 // with the same code, which the check on the rebuilt selection would count as a
                 // double.
                 if (count(db, u"SELECT COUNT(*) FROM selart WHERE cnt = 1"_s, {}) == 0)
                     insertRow(db, u"selart"_s, {{u"cnt"_s, 1}, {u"codart"_s, u"9788804668237"_s}});
             },
             [](const Stage&) { return QList<Race::Hold>{{u"SELECT 1 FROM selart WHERE cnt = 1 FOR UPDATE"_s, {}}}; }});
    // The acts below copy this lambda instead of referring to it, because the table keeps them
    // after this function has returned.
    const auto titolo = [](const Stage& s) { return TitleCode::of(s.title(0)); };

    // The two sides save different values, so what is stored shows whose save it was: side 0
    // writes "TITOLO 0" at 12, side 1 "TITOLO 1" at 13. The code opened is the code saved, so this
    // write never turns into a change of code.
    t.write({.name = u"titolo: salvato"_s,
             .sites = {u"titles/titlesave.cpp:salvaTitolo"_s},
             .scene = u"titolo"_s,
             .movesTitles = true,
             .act = [titolo](Database& db, const Stage& s, int side) {
                 Titles::TitoloDaSalvare d;
                 d.code = titolo(s);
                 d.codiceAperto = s.title(0);
                 d.campi = {{u"desart"_s, u"TITOLO %1"_s.arg(side)}, {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(12 + side))}};
                 const Titles::EsitoSalvataggio e = Titles::salvaTitolo(db, 1, kRaceDay, d);
                 return told(e.stato == Titles::EsitoSalvataggio::Stato::Salvato, "titolo non salvato");
             },
             .marks = {u"titolo.scheda"_s},
             .clears = {u"titolo.scheda"_s}});

    t.write({.name = u"titolo: eliminato"_s,
             .sites = {u"titles/titlesave.cpp:eliminaTitolo"_s},
             .scene = u"titolo"_s,
             .movesTitles = true,
             .act = [titolo](Database& db, const Stage& s, int) {
                 // The kit's titles hold copies: moved, they stay.
                 return told(Titles::eliminaTitolo(db, titolo(s)) == Titles::EsitoEliminazione::Eliminato, "titolo movimentato");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // A deletion that was refused promises nothing about the row, so only one
                 // reported as done is checked.
                 if (!x.told.done()) return QString();
                 return unless(count(db, u"SELECT COUNT(*) FROM articoli WHERE codart = :c"_s, {{u"c"_s, s.title(0)}}) == 0,
                               u"the title deleted is stored"_s);
             }});

    t.write({.name = u"titolo: codice cambiato"_s,
             .sites = {u"titles/codechange.cpp:cambiaCodice"_s},
             .scene = u"titolo"_s,
             .movesTitles = true,
             // On the pair's second title: the abstract editor starts a title
             // of its own under a code that is not there (a new title's
             // abstract typed first), as it would under the old code.
             .act = [](Database& db, const Stage& s, int side) {
                 // The last character gives way to 0 or 5 by side, so the two workstations ask for
                 // different new codes: 9788804668237 would become 9788804668230 at one and
                 // 9788804668235 at the other.
                 const QString nuovo = s.title(1).left(12) + QString::number(side == 0 ? 0 : 5);
                 const Titles::CambioCodice c = Titles::cambiaCodice(db, s.title(1), nuovo);
                 return told(c.esito == Titles::CambioCodice::Esito::Fatto, "codice non cambiato");
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 // The title under one code: never two copies of it, never none.
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM articoli WHERE codart LIKE :p"_s,
                                        {{u"p"_s, s.title(1).left(12) + u'%'}});
                 // The pattern is the first twelve characters, which the old code and both new
                 // ones share. One row is right whichever side won; two would mean the title was
                 // copied, none that it was lost.
                 return unless(n == 1, u"the title is under %1 codes"_s.arg(n));
             },
             .marks = {u"titolo.codice"_s}});

    t.write({.name = u"titolo: abstract salvato"_s,
             .sites = {u"titles/abstract.cpp:salvaAbstract"_s},
             .scene = u"titolo"_s,
             .act = [titolo](Database& db, const Stage& s, int side) {
                 // The text carries the side's number, so two saves racing leave different
                 // abstracts. The write has no refusal to report.
                 Titles::salvaAbstract(db, titolo(s), u"TITOLO"_s, u"Riassunto %1"_s.arg(side));
                 return Told::ok();
             }});

    t.write({.name = u"titolo: abstract svuotato"_s,
             .sites = {u"titles/abstract.cpp:svuotaAbstract"_s},
             .scene = u"titolo"_s,
             .act = [titolo](Database& db, const Stage& s, int) {
                 Titles::svuotaAbstract(db, titolo(s));
                 return Told::ok();
             }});

    t.write({.name = u"titolo: adozione aggiunta"_s,
             .sites = {u"titles/adoptions.cpp:aggiungiAdozione"_s},
             .scene = u"titolo"_s,
             .act = [titolo](Database& db, const Stage& s, int side) {
                 // The teacher's name differs by side, so two additions are two adoptions and not
                 // one entered twice.
                 Titles::AdozioneBoxes b{u"DOCENTE %1"_s.arg(side), u"LETTERE"_s, u"ITALIANO"_s, u"LETTERE"_s, u"BOLOGNA"_s, u"2025/2026"_s,
                                         u"6"_s, u"1"_s};
                 Titles::aggiungiAdozione(db, titolo(s), u"TITOLO"_s, b);
                 return Told::ok();
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 // Each adoption of a title needs a number of its own. Two additions that both
                 // took the next free number would leave, say, 2 rows under 1 number, and the
                 // check would say so.
                 const qint64 righe = count(db, u"SELECT COUNT(*) FROM adozioni WHERE codart = :c"_s, {{u"c"_s, s.title(0)}});
                 const qint64 numeri = count(db, u"SELECT COUNT(DISTINCT codins) FROM adozioni WHERE codart = :c"_s, {{u"c"_s, s.title(0)}});
                 return unless(righe == numeri, u"%1 adoptions under %2 numbers"_s.arg(righe).arg(numeri));
             }});

    t.write({.name = u"titolo: adozione eliminata"_s,
             .sites = {u"titles/adoptions.cpp:eliminaAdozione"_s},
             .scene = u"titolo"_s,
             .act = [titolo](Database& db, const Stage& s, int) {
                 // Number 1 with no identity, on a scene that lays no adoption itself: whether
                 // anything is found depends on what the other side has added, so the result is
                 // not turned into a refusal.
                 Titles::eliminaAdozione(db, titolo(s), Titles::Adozione{1, 0});
                 return Told::ok();
             }});

    // An adoption shown in the editor: deleted at another workstation, its
    // number (the title's last) goes to the next adoption, never its identity.
    t.scene({u"adozione"_s,
             [titolo](Database& db, Stage& s) {
                 // Added through the catalogue's own function, so the number and the identity are
                 // those a workstation would really get; both go into the stage, where the acts
                 // and checks of this scene find them.
                 const Titles::Adozione a = Titles::aggiungiAdozione(
                     db, titolo(s), u"TITOLO"_s,
                     {u"DOCENTE"_s, u"LETTERE"_s, u"ITALIANO"_s, u"LETTERE"_s, u"BOLOGNA"_s, u"2025/2026"_s, u"6"_s, u"1"_s});
                 s.values.insert(u"adozione"_s, a.codins);
                 s.values.insert(u"adozione.id"_s, a.id);
             },
             {}});
    // Puts the adoption together again as the editor had it on screen when the scene was laid, not
    // as it is stored now.
    const auto mostrata = [](const Stage& s) {
        return Titles::Adozione{s.number(u"adozione"_s), s.values.value(u"adozione.id"_s).toLongLong()};
    };
    t.write({.name = u"adozione: eliminata"_s,
             .sites = {u"titles/adoptions.cpp:eliminaAdozione"_s},
             .scene = u"adozione"_s,
             .act = [titolo, mostrata](Database& db, const Stage& s, int) {
                 // Here the result does count: once the other side has deleted the adoption, this
                 // one has to hear that it was not found.
                 return told(Titles::eliminaAdozione(db, titolo(s), mostrata(s)), "adozione non trovata");
             },
             .left = [mostrata](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // Looked up by identity and not by number, since an addition at the other side
                 // may rightly hold the freed number by now.
                 return unless(count(db, u"SELECT COUNT(*) FROM adozioni WHERE id = :id"_s, {{u"id"_s, mostrata(s).id}}) == 0,
                               u"the adoption deleted is stored"_s);
             },
             .acts = {u"adozione"_s}});
    t.write({.name = u"adozione: aggiunta"_s,
             .sites = {u"titles/adoptions.cpp:aggiungiAdozione"_s},
             .scene = u"adozione"_s,
             .act = [titolo](Database& db, const Stage& s, int side) {
                 // Subject, city, year and the rest differ from the scene's adoption, so a row
                 // that took over its number cannot be mistaken for it.
                 Titles::aggiungiAdozione(db, titolo(s), u"TITOLO"_s,
                                          {u"DOCENTE %1"_s.arg(side), u"STORIA"_s, u"LATINO"_s, u"LETTERE"_s, u"PADOVA"_s,
                                           u"2026/2027"_s, u"9"_s, u"2"_s});
                 return Told::ok();
             },
             .acts = Race::Write::Acts::none()});
    // Ties the deletion and the addition together as one kind of record, so the race can try an
    // adoption deleted and its number given out again.
    t.kind({.name = u"adozione"_s,
            .table = u"adozioni"_s,
            .scene = u"adozione"_s,
            .deletes = u"adozione: eliminata"_s,
            .adds = u"adozione: aggiunta"_s,
            .rows = [titolo](Database& db, const Stage& s) {
                // Reads whatever stands under the number shown, of any identity: this is how a new
                // adoption under the old number comes to light.
                return Race::rowsText(db, u"adozioni"_s, u"codart = :c AND codins = :n"_s,
                                      {{u"c"_s, titolo(s).trimmed}, {u"n"_s, s.number(u"adozione"_s)}}, u"codins"_s);
            }});

    t.write({.name = u"titolo: scheda segnata"_s,
             .sites = {u"titles/titlecard.cpp:segnaTitolo"_s},
             .scene = u"titolo"_s,
             .act = [titolo](Database& db, const Stage& s, int side) {
                 // A different mark for each side, so the one left in the title tells which write
                 // came last.
                 return told(Titles::segnaTitolo(db, titolo(s), side == 0 ? u"P"_s : u"E"_s), "titolo non trovato");
             }});

    t.write({.name = u"titolo: vendite ricalcolate"_s,
             .sites = {u"titles/titlemovements.cpp:calc_vend"_s},
             .scene = u"titolo"_s,
             .movesTitles = true,
             .act = [titolo](Database& db, const Stage& s, int) {
                 // Both sides recount the same title, year and day.
                 Titles::Movimenti::calc_vend(db, titolo(s), 2026, u"V"_s, kRaceDay);
                 return Told::ok();
             }});

    t.write({.name = u"titolo: proposta di resa"_s,
             .sites = {u"titles/reorder.cpp:proposteResa"_s},
             .scene = u"titolo"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 // The last argument differs by side, 30 and 31, so the two proposals do not ask
                 // for the same thing.
                 Titles::proposteResa(db, soloIl(s.title(0)), kRaceDay, 30 + side);
                 return Told::ok();
             }});

    t.write({.name = u"titolo: inventario registrato"_s,
             .sites = {u"titles/reorder.cpp:registraInventario"_s},
             .scene = u"titolo"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // Both sides take the snapshot for the same company, title and moment, so two of
                 // them racing meet on the same data.
                 Titles::registraInventario(db, s.company, soloIl(s.title(0)), kClock.now());
                 return Told::ok();
             }});

    t.write({.name = u"titolo: selezione ricostruita"_s,
             .sites = {u"titles/reorder.cpp:ricostruisciSelezione"_s},
             .scene = u"titolo"_s,
             .act = [](Database& db, const Stage&, int) {
                 // Works on the whole selection and not on the pair's title alone, so any two
                 // rebuilds meet, whatever title they were started for.
                 Titles::ricostruisciSelezione(db);
                 return Told::ok();
             },
             .left = [](Database& db, const Stage&, const Side&) {
                 // A title belongs in the selection once. Two rebuilds that each deleted before
                 // the other wrote would leave every title twice, and the rows would outnumber the
                 // distinct codes.
                 const qint64 righe = count(db, u"SELECT COUNT(*) FROM selart"_s, {});
                 const qint64 titoli = count(db, u"SELECT COUNT(DISTINCT codart) FROM selart"_s, {});
                 return unless(righe == titoli, u"%1 rows of the selection for %2 titles"_s.arg(righe).arg(titoli));
             }});

    // What every other area's counter moves do to the title meanwhile.
    t.write({.name = u"titolo: venduto al banco"_s,
             .sites = {u"sales/saleline.cpp:carica"_s},
             .scene = u"titolo"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 Sales::RichiestaRiga r;
                 r.tabelle = Sales::SaleTables::per(1);
                 // Number 0 stands for a sale not yet numbered; the first line added brings back
                 // the key with its real number.
                 r.chiave = Sales::SaleKey{s.company, 2026, 0};
                 r.testata.dataor = kRaceDay;
                 r.testata.cliente = Sales::clienteGenerico();
                 r.testata.codlis = u"01"_s;
                 r.ora = kClock.now();
                 // Both titles, one line each.
                 for (const QString& code : s.titles) {
                     // The request is used again for the next title with only the code changed, so
                     // customer, list and time are the same on both lines.
                     r.codice = code;
                     const Sales::EsitoRiga e = Sales::carica(db, r);
                     if (e.esito != Sales::EsitoRiga::Esito::Aggiunta) return Told::refusal(u"riga non aggiunta"_s);
                     // Without the key handed back, the second title would open another sale
                     // instead of joining the first.
                     r.chiave = e.chiave;
                 }
                 return Told::ok();
             }});
}

// The counter's holds a title's sale takes: shown by the sales race table,
// where two sales meet; here the sale meets only the title's own writes,
// and two sales of the title take it in turn.
void addHolds(Race::Table& t)
{
    // The first text names the hold, the second the race table that shows it and the third what it
    // protects; the hold's text has to match the one in use, or the entry speaks of nothing.
    t.shownIn({u"lockRows: prenotazioni WHERE codute = :codute AND cliente = :cliente"_s, u"sales"_s,
               u"the customer's reservations of the title a counter line sells"_s});
    // This entry and the next guard the same number in two ways, a lock and a retry, each shown
    // with the other switched off, because either alone would hide that the other is missing.
    t.shownIn({u"lockNumbering: ventet"_s, u"sales"_s, u"a new sale's number, with the number's retry off too"_s});
    t.shownIn({u"insertNumbered: SELECT MAX(numero) FROM ventet"_s, u"sales"_s, u"a new sale's number, with the numbering lock off too"_s});
    t.shownIn({u"Sales::leggiTestata("_s, u"sales"_s, u"the sale's header, by the lines and the closing of one sale"_s});
    // Points one hold at another by repeating the text of the first entry above, so a change to
    // that text has to be made in both places.
    t.covered({u"Sales::(anonymous namespace)::sellReservation("_s,
               u"lockRows: prenotazioni WHERE codute = :codute AND cliente = :cliente"_s,
               u"the reservation the line sells, among the customer's reservations of the title held first"_s});
}

Race::Table makeTable()
{
    Race::Table t;
    addTitles(t);
    addHolds(t);
    return t;
}

} // namespace

class TestTitleRaces : public QObject {
    Q_OBJECT
private:
    // Declared before the run that uses it: members are built in this order and destroyed in
    // reverse, so the table is there for as long as `race_` is.
    Race::Table table_ = makeTable();
    RaceRun race_;

private slots:
    // Qt calls this once, before the functions that list the rows, so the run already knows its
    // table when pairs_data() and the others ask it for them.
    void initTestCase() { startOnDemo(race_, table_); }
    void pairs_data() { race_.rows(); }
    void pairs() { race_.pair(); }
    // Has no rows of its own: it looks at the kinds of this area as a whole, under the name
    // "titles".
    void kindsComplete() { race_.kindsComplete(QStringLiteral("titles")); }
    void holds_data() { race_.holdRows(); }
    void holds() { race_.hold(); }
    // The third family of rows, beside the pairs and the holds; each has its list and its body in
    // `race_`, and the slots only pass Qt's calls on.
    void sequences_data() { race_.sequenceRows(); }
    void sequences() { race_.sequence(); }
};

// No widgets here, only databases, so the test runs without a display.
QTEST_GUILESS_MAIN(TestTitleRaces)
#include "tst_races.moc"
