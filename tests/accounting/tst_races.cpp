// The writes of the accounting raced pairwise at two workstations on
// PostgreSQL (tests/support/racekit.h): the journal's rows and
// registrations, the chart of accounts, the receivables' instalments (their
// settlement and its taking back, the list's recount, marks and deletion, a
// registration that pays one deleted),
// the cash closing and its registration, and the export to the outside
// accounting package. Each pair on a company of its own.
//
// The kinds of row a window shows by a number given out again: a
// registration of the day (its number the day's last plus one) and its last
// row (numbered after the highest), and an instalment (its code the table's
// highest plus one).

#include "accounting/cashclosing.h"
#include "accounting/chart.h"
#include "accounting/duedateledger.h"
#include "accounting/journal.h"
#include "accounting/journalexport.h"
#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/claim.h"
#include "db/query.h"
#include "documents/duedates.h"
#include "documents/scadenze.h"
#include "demorace.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Race::Side;
using Race::Stage;
using Race::Told;

namespace {

// The journal, the instalments and the cash closing are all dated by this one fixed day, so a
// rerun builds the same rows whatever the calendar says. The instalments' year and the export's
// ranges and invoices are written out on their own as 2026 and June 2026 and do not follow it if
// it is moved.
const QDate kOggi(2026, 6, 15);
const QString kTemplate = u"9788804668237"_s;

// Takes the single value of the query as an integer. A null converts to 0, so a sum or a lookup
// that found nothing would read the same as a count of zero: hand it a COUNT.
qint64 count(Database& db, const QString& sql, const QVariantMap& v)
{
    return scalar(db, sql, v).toLongLong();
}

// The verdict of a check in the form the table's .left functions return: an empty text when the
// stored state agrees, the complaint otherwise. Both arguments are evaluated before the call, so a
// message that reads the database runs its query even when the state agrees.
QString unless(bool agrees, const QString& what)
{
    return agrees ? QString() : what;
}

// For the writes that answer with a yes or no, a count or an optional instead of a Refusal. A
// refusal is a lawful answer of a side that came second, unlike Told::failed, with which the
// export pair reports a wrong result. The reason is read as Latin-1, so keep the literals to that
// range.
Told told(bool done, const char* why)
{
    return done ? Told::ok() : Told::refusal(QString::fromLatin1(why));
}

// --- The journal ------------------------------------------------------------------------

namespace Journal = Accounting::Journal;

// The registration as the entry window holds it: its number and identity.
Journal::Registration registrazione(const Stage& s)
{
    // Built anew at each call from the values the set-up stored, so both sides start from the same
    // number and identity, like two windows opened before either wrote. The number alone would not
    // do: once the registration is deleted the next one can carry it, and only the identity tells
    // them apart.
    return Journal::Registration{s.company, kOggi, s.number(u"registrazione"_s),
                                 s.values.value(u"registrazione.id"_s).toLongLong()};
}

// A line of the entry window: cash 12/30/1 debited, sales 60/10/1 credited.
QVariantMap riga(qint16 nriga, const QString& importo)
{
    // The values are texts, as typed, with the amount in the Italian form ("100,00"). Both
    // accounts are filled in, which is why a single entry gives a registration its two rows, the
    // debit and the credit.
    return {{u"nriga"_s, QString::number(nriga)}, {u"importo"_s, importo},       {u"causale"_s, u"1"_s},
            {u"gruppod"_s, u"12"_s},               {u"contod"_s, u"30"_s},         {u"sottocod"_s, u"1"_s},
            {u"descrizioned"_s, u"CASSA"_s},       {u"gruppoa"_s, u"60"_s},        {u"contoa"_s, u"10"_s},
            {u"sottocoa"_s, u"1"_s},               {u"descrizionea"_s, u"VENDITE"_s}};
}

// The credit row the window chose (row 2, the registration's last), saved
// again with another amount on the sales account alone.
Journal::Entry rigaScelta(const Stage& s, const QString& importo)
{
    // Starts from the full two-sided line under row number 2, so that the sales account and its
    // description are the ones the set-up stored and the amount is what changes.
    QVariantMap m = riga(2, importo);
    // The debit half is emptied, which leaves a line that touches the credit account alone. The
    // check on the row saved again therefore reads importoa and not importod.
    for (const QString& c : {u"gruppod"_s, u"contod"_s, u"sottocod"_s, u"descrizioned"_s}) m.insert(c, QString());
    Journal::Entry e{m, u"E"_s};
    // These two fields make the entry a correction of a stored row, named by its identity. The
    // write that adds a row under number 2 resets both, and the same line then counts as a new
    // one.
    e.chosen = true;
    e.row = s.values.value(u"registrazione.riga.id"_s).toLongLong();
    return e;
}

// Counts by company, day and number, not by identity, so the rows of a later registration that
// took the number are counted too; the callers allow for it. The condition is pasted into the
// statement as it stands and must stay a fixed text; the default "1 = 1" only keeps the closing
// AND valid.
qint64 righeRegistrazione(Database& db, const Stage& s, const QString& where = u"1 = 1"_s)
{
    return count(db, u"SELECT COUNT(*) FROM pnota WHERE codutente = :u AND datare = :d AND codpnota = :n AND "_s + where,
                 {{u"u"_s, s.company}, {u"d"_s, kOggi}, {u"n"_s, s.number(u"registrazione"_s)}});
}

// A registration of the day: 100,00 into the cash from sales (rows 1 and 2),
// the company's only one of the day. The window holds the registration and
// its credit row (the last) as it lists them.
void setUpRegistrazione(Database& db, Stage& s)
{
    // The registration goes in with number 0, and cpnota, told that it is new, fills in the number
    // and the identity that are kept below. Going through the journal's own code gives the race
    // the same rows a window would have written. A refusal here throws, as no pair could say
    // anything about a scene that was not built.
    Journal::Registration r{s.company, kOggi, 0};
    if (const std::optional<Refusal> e = Journal::cpnota(db, r, true, Journal::Entry{riga(1, u"100,00"_s), u"E"_s}, kOggi))
        throw std::runtime_error(e->message.toStdString());
    s.values.insert(u"registrazione"_s, r.number);
    s.values.insert(u"registrazione.id"_s, r.id);
    // Row 2 is read back through the listing to learn its identity. The writes on the chosen row
    // need it, because number 2 passes to another row as soon as this one is deleted and the next
    // is added.
    const std::optional<QVariantMap> listed = Journal::row(db, r, 2);
    if (!listed) throw std::runtime_error("the credit row is not listed");
    s.values.insert(u"registrazione.riga.id"_s, listed->value(u"id"_s));
}

// One scene serves all the journal's writes, so each can be raced with the others on the same
// registration. A write gives its act, the check of what it must have left, and the labels in
// marks and clears by which a check learns what the other side did: a row cleared by the other
// side, for instance, is no longer asked for. The two kinds at the end name their writes by text,
// so a write renamed here must be renamed there.
void addJournal(Race::Table& t)
{
    // The scene has two sets of holds. The first is a lock on row 1, which is there from the
    // set-up and stays in place when row 2 is deleted; the second makes a row added wait at its
    // insert.
    t.scene({u"registrazione"_s, setUpRegistrazione,
             [](const Stage& s) {
                 // FOR UPDATE makes any other transaction that wants to lock, change or delete row
                 // 1 wait until the holder's transaction ends, while plain reads still go through.
                 // Both sides can thus have read the same state before either writes.
                 return QList<Race::Hold>{{u"SELECT 1 FROM pnota WHERE codutente = :u AND datare = :d AND codpnota = :n "
                                           "AND nriga = 1 FOR UPDATE"_s,
                                           {{u"u"_s, s.company}, {u"d"_s, kOggi}, {u"n"_s, s.number(u"registrazione"_s)}}}};
             },
             // Held longer: the slot of a third row, so that a row added is
             // written after a deletion has read the registration's rows.
             [](const Stage& s) {
                 // PostgreSQL lets an insert under a unique key wait for an uncommitted row with
                 // the same key. The row written here carries just the key columns, blank tipoiva
                 // and registro included; they have to match those of an ordinary journal row, or
                 // the slot held would be another one.
                 return QList<Race::Hold>{{u"INSERT INTO pnota (codutente, tipoiva, registro, datare, codpnota, nriga) "
                                           "VALUES (:u, ' ', '  ', :d, :n, 3)"_s,
                                           {{u"u"_s, s.company}, {u"d"_s, kOggi}, {u"n"_s, s.number(u"registrazione"_s)}}}};
             }});

    // Both windows saw two rows and so both offer row 3, with different amounts (10,00 on side 0,
    // 11,00 on side 1). The third argument of cpnota is false: the registration must be there
    // already and is not opened anew.
    t.write({.name = u"prima nota: riga aggiunta"_s,
             .sites = {u"accounting/journal.cpp:cpnota"_s},
             .scene = u"registrazione"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Journal::Registration r = registrazione(s);
                 return Told::of(Journal::cpnota(db, r, false, Journal::Entry{riga(3, QString::number(10 + side) + u",00"_s), u"E"_s},
                                                 kOggi));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // The row number once: a row another workstation took is refused.
                 const qint64 n = righeRegistrazione(db, s, u"nriga = 3"_s);
                 // None is accepted as well as one: the side may have been refused, or the other
                 // may have deleted the registration, row 3 included.
                 return unless(n <= 1, u"%1 rows numbered 3"_s.arg(n));
             },
             .marks = {u"registrazione.nuova"_s},
             .acts = {u"registrazione"_s}});

    // The window that deleted the last row adds the next one: under that number again.
    t.write({.name = u"prima nota: riga aggiunta al posto dell'ultima"_s,
             .sites = {u"accounting/journal.cpp:cpnota"_s},
             .scene = u"registrazione"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Journal::Registration r = registrazione(s);
                 Journal::Entry e = rigaScelta(s, QString::number(30 + side) + u",00"_s);
                 // Clearing the choice and the identity turns the line into a row to be added,
                 // while its number stays 2. Left in place, they would make this a second copy of
                 // the write that saves the chosen row again.
                 e.chosen = false;
                 e.row = 0;
                 return Told::of(Journal::cpnota(db, r, false, e, kOggi));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // A row added never takes the place of a row stored: the set-up's row 2 stays unless deleted.
                 const qint64 n = righeRegistrazione(db, s, u"nriga = 2"_s);
                 // Two questions are asked: how many rows carry number 2, and whether the set-up's
                 // own row, looked up by identity, is among those stored.
                 if (n > 1) return u"%1 rows numbered 2"_s.arg(n);
                 const qint64 shown = count(db, u"SELECT COUNT(*) FROM pnota WHERE id = :id"_s,
                                            {{u"id"_s, s.values.value(u"registrazione.riga.id"_s)}});
                 // If the add was done, the set-up's row must be gone. Row 2 deleted first and
                 // then added gives shown 0 and passes; an add that went through with row 2 still
                 // stored gives shown 1 and is reported. An add that was refused passes either
                 // way.
                 return unless(!x.told.done() || shown == 0, u"a row added under the number of a row stored"_s);
             },
             .marks = {u"registrazione.nuova"_s},
             .acts = {u"registrazione"_s}});

    // The sides save the same stored row with 50,00 and 51,00, so the amount found afterwards
    // tells whose save it was.
    t.write({.name = u"prima nota: riga salvata di nuovo"_s,
             .sites = {u"accounting/journal.cpp:cpnota"_s},
             .scene = u"registrazione"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Journal::Registration r = registrazione(s);
                 return Told::of(Journal::cpnota(db, r, false, rigaScelta(s, QString::number(50 + side) + u",00"_s), kOggi));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // A refused save promises nothing, and a row the other side deleted has no amount
                 // left to compare.
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 // The row saved again is the row chosen, with the amount saved.
                 const Currency importo = currencyFromVariant(scalar(db, u"SELECT importoa FROM pnota WHERE id = :id"_s,
                                                                     {{u"id"_s, s.values.value(u"registrazione.riga.id"_s)}}));
                 // When the other side is this same write and both were done, either may have come
                 // last, so 50 and 51 are both right and the amount is not held against this side.
                 // Against any other write the row must hold this side's own amount.
                 const bool twice = x.other == x.self && x.otherTold.done();
                 return unless(importo == Currency::fromWhole(50 + x.side) || twice,
                               u"the row chosen holds %1"_s.arg(importo.toPlainText()));
             },
             .marks = {u"registrazione.riga"_s},
             .clears = {u"registrazione.riga"_s},
             .acts = {u"registrazione"_s, u"registrazione: riga"_s}});

    // The row is named by number and identity together. The check looks for the identity alone: a
    // new row that has meanwhile taken number 2 is not the one deleted and must not count as a
    // failure.
    t.write({.name = u"prima nota: riga cancellata"_s,
             .sites = {u"accounting/journal.cpp:deleteRow"_s},
             .scene = u"registrazione"_s,
             .act = [](Database& db, const Stage& s, int) {
                 return told(Journal::deleteRow(db, registrazione(s), 2, s.values.value(u"registrazione.riga.id"_s).toLongLong()),
                             "riga non trovata");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 return unless(count(db, u"SELECT COUNT(*) FROM pnota WHERE id = :id"_s,
                                     {{u"id"_s, s.values.value(u"registrazione.riga.id"_s)}})
                                   == 0,
                               u"the row deleted is stored"_s);
             },
             .marks = {u"registrazione.riga"_s},
             .clears = {u"registrazione.riga"_s},
             .acts = {u"registrazione"_s, u"registrazione: riga"_s}});

    t.write({.name = u"prima nota: registrazione cancellata"_s,
             .sites = {u"accounting/journal.cpp:deleteRegistration"_s},
             .scene = u"registrazione"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // The result is the number of rows deleted. Zero means that the registration was
                 // already gone, which is the lawful answer to the side that came second.
                 return told(Journal::deleteRegistration(db, registrazione(s)) > 0, "registrazione non trovata");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Rows under its number with no first row: rows of the registration deleted
                 // (a new registration under the number has its own first row).
                 if (!x.told.done() || righeRegistrazione(db, s, u"nriga = 1"_s) > 0) return QString();
                 // Reached only when no first row exists under the number, so whatever is still
                 // counted is an orphan. A row 3 added after the deletion had read the rows would
                 // make the count 1 here.
                 return unless(righeRegistrazione(db, s) == 0, u"rows of the registration deleted are stored"_s);
             },
             .marks = {u"registrazione"_s},
             .clears = {u"registrazione"_s, u"registrazione.riga"_s, u"registrazione.nuova"_s},
             .acts = {u"registrazione"_s}});

    t.write({.name = u"prima nota: selezione cancellata"_s,
             .sites = {u"accounting/journal.cpp:deleteSelection"_s},
             .scene = u"registrazione"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // The selection is by day, not by number or identity, so it isn't tied to the
                 // registration the window shows; hence no kind is listed in acts. It answers ok
                 // even if it finds nothing, because an empty day is a proper outcome when the
                 // other side deleted first.
                 Journal::Selection sel;
                 sel.data_dal = sel.data_al = kOggi;
                 Journal::deleteSelection(db, s.company, sel);
                 return Told::ok();
             },
             .marks = {u"registrazione"_s},
             .clears = {u"registrazione"_s, u"registrazione.riga"_s, u"registrazione.nuova"_s},
             .acts = Race::Write::Acts::none()});

    // Number 0 asks cpnota for the next number of the day, which both sides work out from the same
    // stored rows. The amounts, 20,00 and 21,00, differ so that the two registrations can be told
    // apart in the rows.
    t.write({.name = u"prima nota: nuova registrazione"_s,
             .sites = {u"accounting/journal.cpp:cpnota"_s},
             .scene = u"registrazione"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Journal::Registration r{s.company, kOggi, 0};
                 return Told::of(Journal::cpnota(db, r, true, Journal::Entry{riga(1, QString::number(20 + side) + u",00"_s), u"E"_s}, kOggi));
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 // Each registration its own number: never two first rows under one.
                 const qint64 doppie = count(db, u"SELECT COUNT(*) FROM (SELECT codpnota FROM pnota WHERE codutente = :u "
                                                 "AND datare = :d AND nriga = 1 GROUP BY codpnota HAVING COUNT(*) > 1) x"_s,
                                             {{u"u"_s, s.company}, {u"d"_s, kOggi}});
                 // Each registration has one row numbered 1, so counting first rows by number
                 // counts registrations. Numbers 1, 2, 3 give no group above one; 1, 2, 2 give one
                 // group and the check fails. Refusals and deletions can only lower the counts, so
                 // the check needs no look at the sides' answers.
                 return unless(doppie == 0, u"two registrations under one number"_s);
             },
             .acts = Race::Write::Acts::none()});

    // The registration and its last row as the entry window shows them:
    // deleted at another workstation, their numbers go to the next
    // registration and the next row.
    const auto rowsOf = [](Database& db, const Stage& s, const QString& where) {
        // Reads by number and not by identity, since the point of a kind is what appears under a
        // number given out again. The order by nriga makes the texts of two readings comparable.
        // Both kinds take a copy of this function, because the closures stay in the table after
        // addJournal has returned.
        return Race::rowsText(db, u"pnota"_s, u"codutente = :u AND datare = :d AND codpnota = :n AND "_s + where,
                              {{u"u"_s, s.company}, {u"d"_s, kOggi}, {u"n"_s, s.number(u"registrazione"_s)}}, u"nriga"_s);
    };
    // The scene's registration is the only one of its day, so deleting it brings the next number
    // back to the one just freed: the new registration stands under the number the window still
    // shows, with another identity. The names in deletes and adds must equal those of the writes
    // above.
    t.kind({.name = u"registrazione"_s,
            .table = u"pnota"_s,
            .scene = u"registrazione"_s,
            .deletes = u"prima nota: registrazione cancellata"_s,
            .adds = u"prima nota: nuova registrazione"_s,
            .rows = [rowsOf](Database& db, const Stage& s) { return rowsOf(db, s, u"1 = 1"_s); }});
    // The same for a single row: with row 2 deleted the highest number left is 1, and the next row
    // is numbered 2 again. The add has to be the write that offers number 2, as the ordinary one
    // offers number 3.
    t.kind({.name = u"registrazione: riga"_s,
            .table = u"pnota"_s,
            .scene = u"registrazione"_s,
            .deletes = u"prima nota: riga cancellata"_s,
            .adds = u"prima nota: riga aggiunta al posto dell'ultima"_s,
            .rows = [rowsOf](Database& db, const Stage& s) { return rowsOf(db, s, u"nriga = 2"_s); }});
}

// --- The chart of accounts ---------------------------------------------------------------

namespace Chart = Accounting::Chart;

// A customer's sub-account of its own under 12/10.
void setUpConto(Database& db, Stage& s)
{
    // The number comes from the chart's own rule for the next sub-account and is then typed into
    // the entry as text, the form the entry takes. It is kept as a number for the holds and the
    // checks, and the pair's number in the description shows which pair a row belongs to.
    const qint32 sotto = Chart::nextSubAccount(db, s.company, 12, 10);
    Chart::SubAccountEntry e{12, 10, QString::number(sotto), u"CONTO %1"_s.arg(s.pair), u"P"_s, u"CREDITI"_s, u"CLIENTI"_s};
    if (const std::optional<Refusal> r = Chart::saveSubAccount(db, s.company, e)) throw std::runtime_error(r->message.toStdString());
    s.values.insert(u"sottoconto"_s, sotto);
}

// Two of these writes meet on the stored sub-account (saved, deleted), and two add a row that does
// not exist yet (the next sub-account, another account). For the latter there is nothing to lock
// beforehand, so both sides may find the place free; the checks therefore count the rows under one
// key.
void addChart(Race::Table& t)
{
    // The lock is on the sub-account of the set-up alone. The account row above it and the next
    // sub-account's number remain free to the other writes.
    t.scene({u"conto"_s, setUpConto, [](const Stage& s) {
                 return QList<Race::Hold>{{u"SELECT 1 FROM pconti WHERE codutente = :u AND gruppo = 12 AND conto = 10 AND sottoco = :s "
                                           "FOR UPDATE"_s,
                                           {{u"u"_s, s.company}, {u"s"_s, s.number(u"sottoconto"_s)}}}};
             }});
    // Both sides save the same key and differ only in the description. No matter whose text
    // remains, two rows for one sub-account would be wrong; none is right if the other side
    // deleted it.
    t.write({.name = u"piano dei conti: sottoconto salvato"_s,
             .sites = {u"accounting/chart.cpp:saveSubAccount"_s},
             .scene = u"conto"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Chart::SubAccountEntry e{12, 10, QString::number(s.number(u"sottoconto"_s)), u"CONTO %1 %2"_s.arg(s.pair).arg(side),
                                          u"P"_s, u"CREDITI"_s, u"CLIENTI"_s};
                 return Told::of(Chart::saveSubAccount(db, s.company, e));
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM pconti WHERE codutente = :u AND gruppo = 12 AND conto = 10 "
                                            "AND sottoco = :s"_s,
                                        {{u"u"_s, s.company}, {u"s"_s, s.number(u"sottoconto"_s)}});
                 return unless(n <= 1, u"%1 rows of one sub-account"_s.arg(n));
             },
             .marks = {u"conto"_s},
             .clears = {u"conto"_s}});
    t.write({.name = u"piano dei conti: sottoconto nuovo"_s,
             .sites = {u"accounting/chart.cpp:saveSubAccount"_s},
             .scene = u"conto"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // Both sides take the same number, the one after the set-up's: with sub-account 7
                 // stored, each writes 8. Neither finds a row there at the start, so this is a
                 // race of two inserts and not of two updates.
                 const qint32 sotto = s.number(u"sottoconto"_s) + 1;
                 Chart::SubAccountEntry e{12, 10, QString::number(sotto), u"NUOVO %1"_s.arg(side), u"P"_s, u"CREDITI"_s, u"CLIENTI"_s};
                 return Told::of(Chart::saveSubAccount(db, s.company, e));
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM pconti WHERE codutente = :u AND gruppo = 12 AND conto = 10 "
                                            "AND sottoco = :s"_s,
                                        {{u"u"_s, s.company}, {u"s"_s, s.number(u"sottoconto"_s) + 1}});
                 return unless(n <= 1, u"%1 rows of one sub-account"_s.arg(n));
             }});
    // An account's own row is the one with sottoco 0, as the check's condition shows; its
    // sub-accounts would not be counted. Both sides write account 12/20, which the set-up does not
    // create, with descriptions that differ.
    t.write({.name = u"piano dei conti: conto salvato"_s,
             .sites = {u"accounting/chart.cpp:saveNode"_s},
             .scene = u"conto"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Chart::NodeEntry e{Chart::Level::Account, 12, u"20"_s, u"CONTO %1"_s.arg(side)};
                 return Told::of(Chart::saveNode(db, s.company, e, true).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM pconti WHERE codutente = :u AND gruppo = 12 AND conto = 20 "
                                            "AND sottoco = 0"_s,
                                        {{u"u"_s, s.company}});
                 return unless(n <= 1, u"%1 rows of one account"_s.arg(n));
             }});
    t.write({.name = u"piano dei conti: sottoconto cancellato"_s,
             .sites = {u"accounting/chart.cpp:remove"_s},
             .scene = u"conto"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // Here a text returned is the reason for not deleting and an empty optional means
                 // done, so the test reads the other way round from the writes that return a value
                 // on success. The key is made of numbers alone, without an identity.
                 const std::optional<QString> r =
                     Chart::remove(db, s.company, Chart::Level::SubAccount, Chart::Key{12, 10, s.number(u"sottoconto"_s)});
                 return r ? Told::refusal(*r) : Told::ok();
             },
             .marks = {u"conto"_s},
             .clears = {u"conto"_s}});
}

// --- Instalments ----------------------------------------------------------------------------

// An invoice's instalment of 100,00 to customer 2, open, numbered after the
// table's last (the due dates are numbered over the whole table), marked in
// the ledger. The ledger's window holds its code and identity.
void setUpRata(Database& db, Stage& s)
{
    // The maximum is taken over every company's rows; restricted to this one, the code could fall
    // on another company's instalment. COALESCE makes an empty table start at 1, as MAX over no
    // rows is null.
    const qint32 codice = qint32(scalar(db, u"SELECT COALESCE(MAX(codscadenza), 0) + 1 FROM scadenze"_s).toLongLong());
    const QString numpa = u"FA/%1"_s.arg(s.pair);
    // The amounts fit together: 100 due, 0 settled, 100 still to pay, so impsal and saldare add up
    // to timporto. The mark in sel matters to the other writes: the deletion takes marked rows,
    // and the click on the mark starts from "X".
    insertRow(db, u"scadenze"_s,
              {{u"codscadenza"_s, codice}, {u"codutente"_s, s.company}, {u"tipmov"_s, u"C"_s}, {u"annopa"_s, 2026},
               {u"numpa"_s, numpa}, {u"numdocumento"_s, numpa}, {u"nrata"_s, 1}, {u"codclifor"_s, 2},
               {u"ragsoc"_s, u"ROSSI MARIO"_s}, {u"tipodoc"_s, u"FATTIMM"_s}, {u"datadocumento"_s, kOggi},
               {u"datascadenza"_s, kOggi}, {u"codpagamento"_s, 12},
               {u"importo"_s, QVariant::fromValue(Currency::fromWhole(100))},
               {u"timporto"_s, QVariant::fromValue(Currency::fromWhole(100))},
               {u"impsal"_s, QVariant::fromValue(Currency())}, {u"saldare"_s, QVariant::fromValue(Currency::fromWhole(100))},
               {u"pagato"_s, u"No"_s}, {u"sel"_s, u"X"_s}});
    // Code and identity are kept apart because a deleted last instalment gives its code back. The
    // document's number is kept too, for the writes that look for the instalment by its document.
    s.values.insert(u"rata"_s, codice);
    s.values.insert(u"rata.id"_s, scalar(db, u"SELECT id FROM scadenze WHERE codscadenza = :c"_s, {{u"c"_s, codice}}));
    s.values.insert(u"numpa"_s, numpa);
}

// The instalment as the ledger's grid read it.
Documents::Instalment rataMostrata(const Stage& s)
{
    // The 1 in the middle is the instalment's number within the document, the nrata of the set-up.
    // The identity goes along with the code so that the write can tell this instalment from a
    // later one under the same code.
    return Documents::Instalment{s.number(u"rata"_s), 1, s.values.value(u"rata.id"_s).toLongLong()};
}

// The entry line "Salda" hands over: the customer's sub-account credited
// with 10,00 on the document, the cash debited.
QVariantMap incasso(const Stage& s)
{
    // Takes the cash sale line and replaces its credit half: inserting a map overwrites the keys
    // already there, and the debit stays on cash 12/30/1. Sub-account 2 under 12/10 goes with
    // codclifor 2 of the set-up, and numpa with annopa name the document to settle.
    QVariantMap m = riga(1, u"10,00"_s);
    m.insert({{u"gruppoa"_s, u"12"_s}, {u"contoa"_s, u"10"_s}, {u"sottocoa"_s, u"2"_s}, {u"descrizionea"_s, u"ROSSI MARIO"_s},
              {u"numpa"_s, s.values.value(u"numpa"_s).toString()}, {u"annopa"_s, u"2026"_s}});
    return m;
}

// Read by code alone, so once the code has passed to another instalment it is that one's settled
// amount that comes back. The checks that may meet a deletion look first at whether the other side
// cleared the row.
Currency saldato(Database& db, const Stage& s)
{
    return currencyFromVariant(scalar(db, u"SELECT impsal FROM scadenze WHERE codscadenza = :c"_s, {{u"c"_s, s.number(u"rata"_s)}}));
}

// Three writes pay 10,00 each by different roads: the settlement by document, a collection typed
// in the journal, and one handed over by the ledger. They share the label rata.pagamento and one
// check, so any two of them can be raced and the sum is still known.
void addInstalments(Race::Table& t)
{
    t.scene({u"rata"_s, setUpRata, [](const Stage& s) {
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM scadenze WHERE codscadenza = :c FOR UPDATE"_s, {{u"c"_s, s.number(u"rata"_s)}}}};
             }});
    // Both sides' payments add up: each 10,00, the settled amount their sum.
    const auto somma = [](Database& db, const Stage& s, const Side& x) {
        // An instalment deleted first leaves a payment by its document nothing to settle.
        if (!x.told.done() || x.clearedByOther()) return QString();
        // Whether the other side paid as well is read from its label and its answer: a payment
        // that was refused must not be expected in the sum.
        const bool entrambe = x.otherTold.done() && (x.other->marks.contains(u"rata.pagamento"_s));
        // Against a payment taken back no sum is asked for, because it depends on the order: paid
        // and then reversed leaves 0, while a reversal that came first had nothing of this payment
        // to take away.
        const bool tolta = x.otherTold.done() && x.other->marks.contains(u"rata.storno"_s);
        if (tolta) return QString();
        // Two payments done give 20, one gives 10. If both had read 0 settled and each had written
        // 10, the amount would be 10 where 20 is expected.
        const Currency atteso = Currency::fromWhole(entrambe ? 20 : 10);
        return unless(saldato(db, s) == atteso,
                      u"%1 settled for %2 paid"_s.arg(saldato(db, s).toPlainText(), atteso.toPlainText()));
    };

    t.write({.name = u"rata: saldata"_s,
             .sites = {u"documents/duedates.cpp:settleInstalment"_s},
             .scene = u"rata"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // The instalment is sought by its document and customer, with no code or identity
                 // from a window. That is why acts lists no kind: there is no row shown that could
                 // have become another one. An empty result means that no instalment was found to
                 // settle.
                 const Documents::Partita p{u"C"_s, QString(), 2026, s.values.value(u"numpa"_s).toString()};
                 return told(Documents::settleInstalment(db, s.company, p, 2, Currency::fromWhole(10)).has_value(), "nessuna rata");
             },
             .left = somma,
             .marks = {u"rata.pagamento"_s},
             .acts = Race::Write::Acts::none()});

    // A collection typed in the entry window: it names the document.
    t.write({.name = u"prima nota: incasso della rata"_s,
             .sites = {u"accounting/journal.cpp:cpnota"_s},
             .scene = u"rata"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // A new registration of the day, so number 0. The two names in confirmed give
                 // beforehand the consent for those fields, as nobody sits at the window to
                 // answer.
                 Journal::Registration r{s.company, kOggi, 0};
                 Journal::Entry e{incasso(s), u"E"_s};
                 e.confirmed = {u"importo"_s, u"numpa"_s};
                 return Told::of(Journal::cpnota(db, r, true, e, kOggi));
             },
             .left = somma,
             .marks = {u"rata.pagamento"_s},
             .acts = Race::Write::Acts::none()});

    // "Salda" on the ledger's row: the entry window holds the instalment handed.
    t.write({.name = u"prima nota: incasso della rata dal saldaconto"_s,
             .sites = {u"accounting/journal.cpp:cpnota"_s},
             .scene = u"rata"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // Unlike the typed collection, this entry carries the instalment itself, by code
                 // and identity, next to the document's number and year. It acts on a row shown,
                 // and acts says so: under a code given out again it would be dealing with another
                 // instalment.
                 Journal::Registration r{s.company, kOggi, 0};
                 const Journal::HandedInstalment h{rataMostrata(s), s.values.value(u"numpa"_s).toString(), 2026};
                 return Told::of(Journal::cpnota(db, r, true, Journal::Entry{incasso(s), u"E"_s, h}, kOggi));
             },
             .left = somma,
             .marks = {u"rata.pagamento"_s},
             // The instalment collected loses its mark.
             .clears = {u"rata.segno"_s},
             .acts = {u"rata"_s}});

    t.write({.name = u"rata: pagamento tolto"_s,
             .sites = {u"documents/duedates.cpp:reverseSettlement"_s},
             .scene = u"rata"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // The instalment as the journal row that settled it names it.
                 return told(Documents::reverseSettlement(db, s.company, rataMostrata(s), Currency::fromWhole(10)),
                             "nessuna rata");
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 // Nothing is settled when the scene starts, so this reversal may find less than
                 // the 10,00 it wants to take away. Whatever it answers and whichever side comes
                 // first, the settled amount may reach zero but not go under it.
                 return unless(saldato(db, s) >= Currency(), u"a settled amount below nothing"_s);
             },
             .marks = {u"rata.storno"_s},
             .acts = {u"rata"_s}});

    // An instalment paid twice, 10,00 each, and both payments taken back at
    // once: nothing left settled.
    t.scene({u"rata pagata due volte"_s,
             [](Database& db, Stage& s) {
                 // The ordinary instalment, with the two payments written straight into its
                 // amounts: 20 settled and 80 to pay still make 100. The journal has no rows for
                 // them, so the check can look at the instalment alone.
                 setUpRata(db, s);
                 run(db, u"UPDATE scadenze SET impsal = :i, saldare = :r WHERE codscadenza = :c"_s,
                     {{u"i"_s, QVariant::fromValue(Currency::fromWhole(20))}, {u"r"_s, QVariant::fromValue(Currency::fromWhole(80))},
                      {u"c"_s, s.number(u"rata"_s)}});
             },
             [](const Stage& s) {
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM scadenze WHERE codscadenza = :c FOR UPDATE"_s, {{u"c"_s, s.number(u"rata"_s)}}}};
             }});
    t.write({.name = u"rata pagata due volte: pagamento tolto"_s,
             .sites = {u"documents/duedates.cpp:reverseSettlement"_s},
             .scene = u"rata pagata due volte"_s,
             .act = [](Database& db, const Stage& s, int) {
                 return told(Documents::reverseSettlement(db, s.company, rataMostrata(s), Currency::fromWhole(10)),
                             "nessuna rata");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // From 20 settled, one reversal leaves 10 and two leave 0. Two reversals that
                 // both started from 20 would each write 10, and the check would find 10 where it
                 // expects 0.
                 const Currency atteso = Currency::fromWhole(x.other == x.self && x.otherTold.done() ? 0 : 10);
                 return unless(saldato(db, s) == atteso,
                               u"%1 settled, %2 after the payments taken back"_s.arg(saldato(db, s).toPlainText(), atteso.toPlainText()));
             },
             .acts = Race::Write::Acts::none()});

    t.write({.name = u"scadenzario: ricalcolato"_s,
             .sites = {u"accounting/duedateledger.cpp:calcola"_s},
             .scene = u"rata"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // The selection is left at its defaults and the recount has no check of its own.
                 // What it could spoil shows in the other side's check: a payment raced with it
                 // must still leave 10 settled, even if the recount had read the row before the
                 // payment.
                 Accounting::Receivables::Selezione sel;
                 Accounting::Receivables::calcola(db, s.company, sel, kOggi);
                 return Told::ok();
             },
             .acts = Race::Write::Acts::none()});

    t.write({.name = u"scadenzario: rata segnata"_s,
             .sites = {u"accounting/duedateledger.cpp:marca"_s},
             .scene = u"rata"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // Each call turns the mark over instead of setting it to a given value, so two
                 // clicks are not the same as one. An empty result means that the instalment as
                 // the grid showed it was not found.
                 return told(Accounting::Receivables::marca(db, s.company, rataMostrata(s)).has_value(), "rata non trovata");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 // Marked at the set-up: one click takes the mark away, a second gives it back.
                 const bool twice = x.other == x.self && x.otherTold.done();
                 // Trimmed, so that blanks around the stored mark do not make "X" look like
                 // another value.
                 const QString sel =
                     scalar(db, u"SELECT sel FROM scadenze WHERE codscadenza = :c"_s, {{u"c"_s, s.number(u"rata"_s)}}).toString().trimmed();
                 // After one click the mark must be gone, after two it must be back. Two clicks
                 // that both read "X" would both write a blank, and the check would find no mark
                 // where twice asks for one.
                 return unless((sel == u"X") == twice, u"the mark is \"%1\" after the clicks"_s.arg(sel));
             },
             .marks = {u"rata.segno"_s},
             .clears = {u"rata.segno"_s},
             .acts = {u"rata"_s}});

    t.write({.name = u"scadenzario: segnate eliminate"_s,
             .sites = {u"accounting/duedateledger.cpp:elimina"_s},
             .scene = u"rata"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // Works on the company's marked instalments, not on one handed in, and the scene
                 // has a single one. Nothing eliminated is a refusal: the other side may have
                 // taken the mark away, collected the instalment or deleted it first.
                 const Accounting::Receivables::Eliminate e = Accounting::Receivables::elimina(db, s.company);
                 return told(e.eliminate > 0, "nessuna scadenza eliminata");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // A row settled meanwhile stays; the company's one marked row goes.
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM scadenze WHERE id = :id"_s, {{u"id"_s, s.values.value(u"rata.id"_s)}});
                 // The journal's rows that carry this instalment's code. They show a collection
                 // that reached it, whichever side wrote it.
                 const qint64 pagate = count(db, u"SELECT COUNT(*) FROM pnota WHERE codutente = :u AND codscadenza = :c"_s,
                                             {{u"u"_s, s.company}, {u"c"_s, s.number(u"rata"_s)}});
                 // A deletion reported as done must have removed the row, sought by identity
                 // because a new instalment can take over the code. Then, done or not, a missing
                 // row together with journal rows on its code means that a paid instalment was
                 // lost. Deleted and never paid passes, paid and kept passes.
                 if (x.told.done() && n != 0) return u"the instalment deleted is stored"_s;
                 return unless(n == 1 || pagate == 0, u"an instalment paid in the journal was deleted"_s);
             },
             .marks = {u"rata"_s},
             .clears = {u"rata.segno"_s, u"rata.pagamento"_s},
             .acts = Race::Write::Acts::none()});

    // A document posted: its instalment takes the next code of the table
    // (the one a deleted last instalment gave back).
    t.write({.name = u"rata: nuova"_s,
             .sites = {u"documents/scadenze.cpp:scriviRata"_s},
             .scene = u"rata"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Documents::Scadenze::Rata r;
                 r.codutente = s.company;
                 r.tipodoc = u"FATTIMM"_s;
                 r.serie = u"FB"_s;
                 r.anno = 2026;
                 // Gives the two sides different documents: pair 7 writes FB/70 and FB/71. The
                 // series differs from the FA of the set-up, so the check on the document's number
                 // cannot pick up the scene's own instalment.
                 r.numero = s.pair * 10 + side;
                 r.cliente = 3;
                 r.dsccliente = u"BIANCHI"_s;
                 r.codpagamento = 12;
                 r.dataor = kOggi;
                 r.timporto = r.importo = Currency::fromWhole(50);
                 r.scadenza = kOggi;
                 return told(Documents::Scadenze::scriviRata(db, r) != 0, "nessuna rata scritta");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM scadenze WHERE codutente = :u AND RTRIM(numpa) = :p"_s,
                                        {{u"u"_s, s.company}, {u"p"_s, u"FB/%1"_s.arg(s.pair * 10 + x.side)}});
                 // A write that was done leaves exactly one instalment for its document and a
                 // refused one leaves none, so half-done work shows as well as a double.
                 return unless(n == (x.told.done() ? 1 : 0), u"%1 instalments of the document written"_s.arg(n));
             },
             .acts = Race::Write::Acts::none()});

    // The rows are read by code only, so an instalment that takes over the code is what this
    // reading would show. If the set-up's instalment has the highest code, say 42, deleting it
    // brings the maximum down to 41 and the next one written is 42 again, for another customer and
    // document.
    t.kind({.name = u"rata"_s,
            .table = u"scadenze"_s,
            .scene = u"rata"_s,
            .deletes = u"scadenzario: segnate eliminate"_s,
            .adds = u"rata: nuova"_s,
            .rows = [](Database& db, const Stage& s) {
                return Race::rowsText(db, u"scadenze"_s, u"codscadenza = :c"_s, {{u"c"_s, s.number(u"rata"_s)}}, u"codscadenza"_s);
            }});
}

// --- A registration paying an instalment -------------------------------------------------------

// What the instalment's rows of the journal pay of it, each row once.
Currency pagatoInPrimaNota(Database& db, const Stage& s)
{
    Currency out;
    // The debit and the credit amount are added because a row tied to the instalment carries its
    // payment in one of the two columns. The scene's customer row gives 0 + 10. The query lives in
    // the loop's header and next() runs before the first body, so no rows give zero.
    for (Query q = run(db, u"SELECT importod, importoa FROM pnota WHERE codutente = :u AND codscadenza = :c"_s,
                       {{u"u"_s, s.company}, {u"c"_s, s.number(u"rata"_s)}});
         q.next();)
        out += q.currency(u"importod"_s) + q.currency(u"importoa"_s);
    return out;
}

// The instalment paid 10,00 yesterday and 10,00 by a registration of the day
// (its cash row 1, its customer's row 2 settling it), each collected in the
// entry window. The window holds the day's registration.
void setUpIncassoRegistrato(Database& db, Stage& s)
{
    setUpRata(db, s);
    // Yesterday's payment is the control: the deletions raced here concern the day's registration
    // alone, so 10 of the 20 must remain settled.
    for (const QDate giorno : {kOggi.addDays(-1), kOggi}) {
        Journal::Registration r{s.company, giorno, 0};
        Journal::Entry e{incasso(s), u"E"_s};
        e.confirmed = {u"importo"_s, u"numpa"_s};
        if (const std::optional<Refusal> no = Journal::cpnota(db, r, true, e, kOggi))
            throw std::runtime_error(no->message.toStdString());
        // Overwritten at each turn, so the last day of the list is the one the window holds. Keep
        // today last, or the deletion by number would act on yesterday's registration.
        s.values.insert(u"registrazione"_s, r.number);
        s.values.insert(u"registrazione.id"_s, r.id);
    }
    // The checks of this scene compare the instalment with the journal. If the two did not agree
    // from the start at 20, each pair would report a fault that the race had not caused.
    if (saldato(db, s) != Currency::fromWhole(20)) throw std::runtime_error("the instalment is not settled by its two payments");
}

void addRegisteredPayment(Race::Table& t)
{
    // The lock is on the instalment, not on the journal's rows: that is where deletions and
    // payments meet, as each has to change the settled amount.
    t.scene({u"incasso registrato"_s, setUpIncassoRegistrato, [](const Stage& s) {
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM scadenze WHERE codscadenza = :c FOR UPDATE"_s, {{u"c"_s, s.number(u"rata"_s)}}}};
             }});
    // What the instalment has settled is what the journal's rows still pay
    // of it, and what the sides paid outside the journal: a payment deleted
    // is taken back once.
    const auto pagato = [](Database& db, const Stage& s, const Side& x) {
        // Payments outside the journal leave no row there, so they are counted from the sides'
        // answers, 10 for each side that did one.
        Currency fuori;
        if (x.told.done() && x.self->marks.contains(u"rata.fuori"_s)) fuori += Currency::fromWhole(10);
        if (x.otherTold.done() && x.other->marks.contains(u"rata.fuori"_s)) fuori += Currency::fromWhole(10);
        // The journal's part is read after the race. One deletion done: 10 left in the journal, 10
        // settled. Two deletions raced: still 10, as the second finds nothing to take back. A
        // deletion and an outside payment: 10 + 10. Two outside payments: 20 + 20 = 40.
        const Currency atteso = pagatoInPrimaNota(db, s) + fuori;
        return unless(saldato(db, s) == atteso, u"%1 settled, the journal and the payments outside it %2"_s.arg(
                                                    saldato(db, s).toPlainText(), atteso.toPlainText()));
    };

    // "Elimina" of the journal's list, on the day's rows.
    t.write({.name = u"incasso registrato: selezione eliminata"_s,
             .sites = {u"accounting/journal.cpp:deleteSelection"_s},
             .scene = u"incasso registrato"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // A selection of one day, which leaves yesterday's registration out. Here finding
                 // nothing is told as a refusal, so the pair shows which side did the deleting.
                 Journal::Selection sel;
                 sel.data_dal = sel.data_al = kOggi;
                 return told(Journal::deleteSelection(db, s.company, sel) > 0, "nessun movimento eliminato");
             },
             .left = pagato,
             .marks = {u"registrazione"_s},
             .clears = {u"registrazione"_s}});

    t.write({.name = u"incasso registrato: registrazione cancellata"_s,
             .sites = {u"accounting/journal.cpp:deleteRegistration"_s},
             .scene = u"incasso registrato"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // The same payment deleted from the entry window, by number and identity. Raced
                 // with the deletion of the selection, both reach the same rows by different
                 // roads, and the 10,00 must be taken back once.
                 return told(Journal::deleteRegistration(db, registrazione(s)) > 0, "registrazione non trovata");
             },
             .left = pagato,
             .marks = {u"registrazione"_s},
             .clears = {u"registrazione"_s}});

    // A payment of the document settled outside the journal (an invoice paid at once).
    t.write({.name = u"incasso registrato: rata saldata"_s,
             .sites = {u"documents/duedates.cpp:settleInstalment"_s},
             .scene = u"incasso registrato"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // The label rata.fuori is what the common check counts: without it this payment
                 // would be settled on the instalment, yet missing from the amount expected.
                 const Documents::Partita p{u"C"_s, QString(), 2026, s.values.value(u"numpa"_s).toString()};
                 return told(Documents::settleInstalment(db, s.company, p, 2, Currency::fromWhole(10)).has_value(), "nessuna rata");
             },
             .left = pagato,
             .marks = {u"rata.fuori"_s}});
}

// --- The cash closing ------------------------------------------------------------------------

Accounting::CashClosing::Figures cassa(int side)
{
    // Figures that balance: the float of 100, plus 50 taken, less 50 deposited, leaves 100; on
    // side 1 it is 51 in and 51 out. The takings differ by side so that the two closings are not
    // the same.
    Accounting::CashClosing::Figures f;
    f.data = kOggi;
    f.fondoi = Currency::fromWhole(100);
    f.incassi = Currency::fromWhole(50 + side);
    f.fondof = Currency::fromWhole(100);
    f.versamento = Currency::fromWhole(50 + side);
    return f;
}

void addCashClosing(Race::Table& t)
{
    // Nothing is set up and nothing held: the day has no closing yet, so there is no row to lock.
    t.scene({u"cassa"_s, [](Database&, Stage&) {}, {}});
    t.write({.name = u"chiusura di cassa: confermata"_s,
             .sites = {u"accounting/cashclosing.cpp:confirm"_s},
             .scene = u"cassa"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Accounting::CashClosing::confirm(db, s.company, cassa(side));
                 return Told::ok();
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 // Exactly one closing for the company and the day, whichever side's figures it
                 // holds. Two rows would mean that both sides had found the day empty and both had
                 // inserted.
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM cassab WHERE codutente = :u AND data = :d"_s,
                                        {{u"u"_s, s.company}, {u"d"_s, kOggi}});
                 return unless(n == 1, u"%1 closings of one day"_s.arg(n));
             }});
    t.write({.name = u"chiusura di cassa: registrata"_s,
             .sites = {u"accounting/cashclosing.cpp:registerClosing"_s},
             .scene = u"cassa"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Accounting::CashClosing::Accounts a;
                 a.cassa = Accounting::CashClosing::Account{12, 30, 1, u"CASSA CONTANTI"_s};
                 a.causale = a.causale_incasso = 1;
                 return Told::of(Accounting::CashClosing::registerClosing(db, s.company, cassa(side), a).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const qint64 n = count(db, u"SELECT COUNT(DISTINCT codpnota) FROM pnota WHERE codutente = :u AND datare = :d"_s,
                                        {{u"u"_s, s.company}, {u"d"_s, kOggi}});
                 // Raced with itself, a side that was refused can still rely on the other having
                 // registered the day. In either case the journal must have at least one entry; if
                 // neither registered, nothing is asked.
                 const bool registrata = x.told.done() || (x.other == x.self && x.otherTold.done());
                 return unless(!registrata || n > 0, u"the closing registered wrote no entry"_s);
             }});

    // A day confirmed first, then registered at two workstations at once:
    // its row is there already, so only holding it keeps the two apart.
    t.scene({u"cassa confermata"_s,
             [](Database& db, Stage& s) { Accounting::CashClosing::confirm(db, s.company, cassa(0)); },
             [](const Stage& s) {
                 // The lock on the day's closing, which the set-up has confirmed. A registration
                 // that locks or changes this row waits here, so two of them come one after the
                 // other.
                 return QList<Race::Hold>{{u"SELECT 1 FROM cassab WHERE codutente = :u AND data = :d FOR UPDATE"_s,
                                           {{u"u"_s, s.company}, {u"d"_s, kOggi}}}};
             },
             // Held longer: the day's next journal number, so that a
             // registration of the journal and the closing's first entry
             // both take it.
             [](const Stage& s) {
                 // An aggregate without GROUP BY returns a row even when nothing matches, so the
                 // insert always writes one: number 1 on an empty day, otherwise the highest plus
                 // one. The number is worked out when the hold is taken, after the set-up, and
                 // goes with row 1, the first row that a new registration needs.
                 return QList<Race::Hold>{
                     {u"INSERT INTO pnota (codutente, tipoiva, registro, datare, codpnota, nriga) SELECT :u, ' ', '  ', :d, "
                      "COALESCE(MAX(codpnota), 0) + 1, 1 FROM pnota WHERE codutente = :u AND datare = :d AND registro = '  '"_s,
                      {{u"u"_s, s.company}, {u"d"_s, kOggi}}}};
             }});
    // A registration of the journal on the day being registered: each its own numbers.
    t.write({.name = u"chiusura di cassa confermata: prima nota del giorno"_s,
             .sites = {u"accounting/journal.cpp:cpnota"_s, u"accounting/journal.cpp:insertRegistration"_s},
             .scene = u"cassa confermata"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Journal::Registration r{s.company, kOggi, 0};
                 return Told::of(Journal::cpnota(db, r, true, Journal::Entry{riga(1, QString::number(20 + side) + u",00"_s), u"E"_s}, kOggi));
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 // The first rows of the whole day are counted, those of the closing's entries
                 // included, so a number shared between the closing and an ordinary registration
                 // shows up here too.
                 const qint64 doppie = count(db, u"SELECT COUNT(*) FROM (SELECT codpnota FROM pnota WHERE codutente = :u "
                                                 "AND datare = :d AND nriga = 1 GROUP BY codpnota HAVING COUNT(*) > 1) x"_s,
                                             {{u"u"_s, s.company}, {u"d"_s, kOggi}});
                 return unless(doppie == 0, u"two registrations under one number"_s);
             },
             .acts = Race::Write::Acts::none()});
    t.write({.name = u"chiusura di cassa confermata: registrata"_s,
             .sites = {u"accounting/cashclosing.cpp:registerClosing"_s, u"accounting/journal.cpp:insertRegistration"_s},
             .scene = u"cassa confermata"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // Only the cash account and the two reasons are given; the other accounts stay at
                 // their defaults. Both sides pass the same accounts and differ in the figures.
                 Accounting::CashClosing::Accounts a;
                 a.cassa = Accounting::CashClosing::Account{12, 30, 1, u"CASSA CONTANTI"_s};
                 a.causale = a.causale_incasso = 1;
                 return Told::of(Accounting::CashClosing::registerClosing(db, s.company, cassa(side), a).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // One registration: six entries (the float, three takings, the card payments, the deposit).
                 const qint64 n = count(db, u"SELECT COUNT(DISTINCT codpnota) FROM pnota WHERE codutente = :u AND datare = :d "
                                            "AND tipodoc = 'INCASSO'"_s,
                                        {{u"u"_s, s.company}, {u"d"_s, kOggi}});
                 // A refused side is not judged: the entries then belong to the other side, or
                 // there are none.
                 if (!x.told.done()) return QString();
                 // Two registrations that both went through would give 12 entries, and one broken
                 // off halfway fewer than 6. The condition on tipodoc keeps the journal
                 // registration raced against the closing out of the count.
                 return unless(n == 6, u"%1 entries for the day, one registration writes 6"_s.arg(n));
             }});
}

// --- The export to the outside accounting package --------------------------------------------

void addExport(Race::Table& t)
{
    // The company starts with no invoices of its own making in this scene, and no hold is given;
    // this pair asks only that two exports over the same month both answer.
    t.scene({u"esportazione"_s, [](Database&, Stage&) {}, {}});
    t.write({.name = u"esportazione in contabilità"_s,
             .sites = {u"accounting/journalexport.cpp:esporta"_s},
             .scene = u"esportazione"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // Each call writes into a folder of its own, so the sides cannot overwrite each
                 // other's files. The folder is deleted when the function ends, so anything to be
                 // checked has to come from the outcome and not from the files.
                 QTemporaryDir dir;
                 Accounting::JournalExport::Request r;
                 r.codutente = s.company;
                 r.anno = 2026;
                 r.dal = QDate(2026, 6, 1);
                 r.al = QDate(2026, 6, 30);
                 r.folder = dir.path();
                 const Accounting::JournalExport::Outcome o = Accounting::JournalExport::esporta(db, r);
                 return o.errore.isEmpty() ? Told::ok() : Told::refusal(o.errore);
             }});

    // Two exports at once, of two halves of the month, each with an invoice
    // of a customer of its own: each customers file lists its own customer
    // alone. The first half's customer held longer, so that its export marks
    // it once the other's has marked and committed its own.
    t.scene({u"due esportazioni"_s,
             [](Database& db, Stage& s) {
                 // The customers and their marks are shared by all companies, so a mark left by an
                 // earlier pair could get into this one's files. The test for null is needed
                 // beside the comparison: in SQL a null is neither equal to nor different from a
                 // blank.
                 run(db, u"UPDATE clienti SET sel = ' ' WHERE sel IS NULL OR sel <> ' '"_s);
                 for (int side = 0; side < 2; ++side) {
                     // The customers are every company's: codes no run has taken.
                     const qint32 cliente = qint32(scalar(db, u"SELECT COALESCE(MAX(codcliente), 0) + 1 FROM clienti"_s).toLongLong());
                     // Inserted before the next turn of the loop reads the maximum, so the second
                     // customer gets the following code: 500, then 501.
                     insertRow(db, u"clienti"_s,
                               {{u"codcliente"_s, cliente}, {u"dsccliente"_s, u"CLIENTE %1"_s.arg(cliente)},
                                {u"indirizzo"_s, u"VIA ROMA 1"_s}, {u"citta"_s, u"ROMA"_s}, {u"sel"_s, u" "_s}});
                     // The invoice of side 0 is dated the 5th and that of side 1 the 20th, so each
                     // falls in the half of the month its side exports and in no other. It is what
                     // brings the customer into that side's file.
                     insertRow(db, u"fatte"_s,
                               {{u"codutente"_s, s.company}, {u"anno"_s, 2026}, {u"numero"_s, 900 + side},
                                {u"codtipdoc"_s, u"  "_s}, {u"tipodoc"_s, u"FATTIMM"_s},
                                {u"dataor"_s, QDate(2026, 6, side == 0 ? 5 : 20)}, {u"cliente"_s, cliente},
                                {u"dsccliente"_s, u"CLIENTE %1"_s.arg(cliente)}, {u"numfa"_s, 900 + side}, {u"codsede"_s, 0},
                                {u"imp01"_s, QVariant::fromValue(Currency::fromWhole(10))}, {u"iva01"_s, u"22"_s},
                                {u"totale"_s, QVariant::fromValue(Currency::fromWhole(12))}});
                     // Kept by side, because the hold below names the customer of side 0.
                     s.values.insert(u"esportazione.cliente.%1"_s.arg(side), cliente);
                 }
             },
             {},
             [](const Stage& s) {
                 return QList<Race::Hold>{{u"SELECT 1 FROM clienti WHERE codcliente = :c FOR UPDATE"_s,
                                           {{u"c"_s, s.number(u"esportazione.cliente.0"_s)}}}};
             }});
    t.write({.name = u"esportazione in contabilità: due quindicine"_s,
             .sites = {u"accounting/journalexport.cpp:esporta"_s},
             .scene = u"due esportazioni"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 QTemporaryDir dir;
                 Accounting::JournalExport::Request r;
                 r.codutente = s.company;
                 r.anno = 2026;
                 // The two halves do not overlap, 1 to 15 and 16 to 30, so each export has one
                 // invoice and one customer to list.
                 r.dal = QDate(2026, 6, side == 0 ? 1 : 16);
                 r.al = QDate(2026, 6, side == 0 ? 15 : 30);
                 r.folder = dir.path();
                 const Accounting::JournalExport::Outcome o = Accounting::JournalExport::esporta(db, r);
                 // An error is told first: the count of customers means something only for an
                 // export that reached its end.
                 if (!o.errore.isEmpty()) return Told::refusal(o.errore);
                 // Two customers mean that the other export's mark was taken for its own, none
                 // that its own was lost. Either is a wrong result and not a refusal, so it is
                 // told as failed.
                 return o.clienti == 1 ? Told::ok()
                                       : Told::failed(u"the customers file lists %1 customers, the export's own 1"_s.arg(o.clienti));
             }});
}

// The holds no pair of the table shows going wrong alone.
void addHolds(Race::Table& t)
{
    // The registration's rows as its window listed them, held first by every
    // write of its rows; then the row written (or, deleted whole, every row).
    const QString registrazione = u"lockRows: pnota WHERE codutente = :u AND datare = :d AND codpnota = :n AND tipoiva <> 'I' "
                                  "AND tipoiva <> '' AND id <= :rid"_s;
    // One reason serves the three entries below, since the same earlier lock stands before each of
    // them.
    const QString righe = u"the registration's rows as the window listed them, held first by every write of its rows"_s;
    // Each entry gives the text of a hold, the text of the hold that covers it, and the reason.
    // These are texts of the journal's lock conditions: when a condition changes there, it has to
    // be changed here as well.
    t.covered({u"lockRows: pnota WHERE codutente = :u AND datare = :d AND codpnota = :n AND nriga = :r AND tipoiva = ' '"_s,
               registrazione, righe});
    t.covered({u"lockRows: pnota WHERE codutente = :u AND datare = :d AND codpnota = :n AND tipoiva <> 'I' AND tipoiva <> '' "
               "AND nriga = :r AND id = :id"_s,
               registrazione, righe});
    // The lock on the whole registration, taken when it is deleted. Its condition is also the
    // beginning of the longer one above, and the "$" at the end sets it apart from that.
    t.covered({u"lockRows: pnota WHERE codutente = :u AND datare = :d AND codpnota = :n AND tipoiva <> 'I' AND tipoiva <> ''$"_s,
               registrazione, righe});
}

// Each area adds its scenes together with the writes and kinds that name them, so no area relies
// on another's scenes. The covered holds are the exception: they concern the journal's locks.
Race::Table makeTable()
{
    Race::Table t;
    addJournal(t);
    addChart(t);
    addInstalments(t);
    addRegisteredPayment(t);
    addCashClosing(t);
    addExport(t);
    addHolds(t);
    return t;
}

} // namespace

// The test's slots only hand over to the race kit; what is raced is decided by the table. Qt Test
// calls each slot ending in _data before the slot of the same name, so the rows exist when the
// pairs, the holds and the sequences are run.
class TestAccountingRaces : public QObject {
    Q_OBJECT
private:
    // Declared before race_, so it is built first and destroyed last, and the runner can refer to
    // it for as long as it lives.
    Race::Table table_ = makeTable();
    RaceRun race_;

private slots:
    // Qt Test runs this slot before the others and skips them if it fails, so no pair is tried
    // without the runner having been started on the table.
    void initTestCase() { startOnDemo(race_, table_); }
    void pairs_data() { race_.rows(); }
    void pairs() { race_.pair(); }
    void kindsComplete() { race_.kindsComplete(QStringLiteral("accounting")); }
    void holds_data() { race_.holdRows(); }
    void holds() { race_.hold(); }
    void sequences_data() { race_.sequenceRows(); }
    void sequences() { race_.sequence(); }
};

// A main without a graphical application: the test needs an event loop at most and no display.
QTEST_GUILESS_MAIN(TestAccountingRaces)
#include "tst_races.moc"
