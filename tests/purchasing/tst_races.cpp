// The writes of the purchasing raced pairwise at two workstations on
// PostgreSQL (tests/support/racekit.h): supplier orders (their lines by every
// road, the fills, registration, deletion, "Evaso", the note made of them
// and its cancellation), distributors' loads (their lines, confirmation,
// lock, deletion, the notes imported, the copies handed to reservations
// and those reservations saved from their own window, a load received on an
// order deleted while another is received on it) and inventories (lines, confirmation, deletion, zeroing, the counts and
// costs run again). Each pair on a company of its own, its titles and its
// document.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/claim.h"
#include "db/query.h"
#include "linesboxes.h"
#include "loadentry.h"
#include "purchasing/ddtnote.h"
#include "purchasing/inventory.h"
#include "purchasing/inventorystock.h"
#include "purchasing/loaddoc.h"
#include "purchasing/loadimport.h"
#include "purchasing/orderfill.h"
#include "purchasing/orderlines.h"
#include "purchasing/orders.h"
#include "purchasing/pricelistgrid.h"
#include "purchasing/quickline.h"
#include "purchasing/supplierddt.h"
#include "purchasing/supplierpricelist.h"
#include "reservations/reservation.h"
#include "demorace.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Race::Side;
using Race::Stage;
using Race::Told;

namespace {

// The year must stay 2026: the keys and the SQL below write it out, and the boxes typed as
// "15/06/2026" repeat this same day.
const QDate kOggi(2026, 6, 15);
// A fixed clock keeps whatever the writes derive from the time equal at both sides and on every
// run.
const FixedClock kClock(QDateTime(kOggi, QTime(10, 0)));
const QString kTemplate = u"9788804668237"_s;   // distributor 1's title

qint64 count(Database& db, const QString& sql, const QVariantMap& v)
{
    return scalar(db, sql, v).toLongLong();
}

// The `left` checks below answer with a string: a null one means that the stored data agrees, and
// text is the failure to report.
QString unless(bool agrees, const QString& what)
{
    return agrees ? QString() : what;
}

// Turns a plain yes or no into an answer, for a call that gives no refusal of its own; the lock of
// a load is the one that needs it.
Told told(bool done, const char* why)
{
    return done ? Told::ok() : Told::refusal(QString::fromLatin1(why));
}

// --- Supplier orders ------------------------------------------------------------------------

namespace Ordini = Purchasing::Ordini;

// The order as its editor holds it: number and identity.
Ordini::RifOrdine rifOrdine(const Stage& s)
{
    // An identity not stored in the scene reads as 0, because an absent value converts to 0 and
    // raises no error.
    return Ordini::RifOrdine{s.company, 2026, s.number(u"ordine"_s), s.values.value(u"ordine.id"_s).toLongLong()};
}

// The identity of the order's line 1, as the line windows hold it.
qint64 rigaOrdine(const Stage& s)
{
    return s.values.value(u"ordine.riga.id"_s).toLongLong();
}

// The placeholders are `:u` for the company and `:n` for the number. Each SQL condition paired
// with this map must use those names and write the year out itself.
QVariantMap chiaveOrdine(const Stage& s)
{
    return {{u"u"_s, s.company}, {u"n"_s, s.number(u"ordine"_s)}};
}

// The condition is appended after an AND, so it cannot be left out: a caller that wants every line
// passes "1 = 1". Inserting the key last replaces values a caller bound as `u` or `n`, so those
// two names are taken.
qint64 righeOrdine(Database& db, const Stage& s, const QString& where, QVariantMap v = {})
{
    v.insert(chiaveOrdine(s));
    return count(db, u"SELECT COUNT(*) FROM ordini WHERE codutente = :u AND bannoc = 2026 AND bnumer = :n AND "_s + where, v);
}

// A new order's header as the editor makes it at "Nuovo": to distributor
// 1 (or `codfor`), its number from the counter at the first save.
Ordini::Testata testataNuova(const Stage& s, qint32 codfor = 1)
{
    // Number 0 marks an order not yet stored. creot takes the header by reference and fills in its
    // number and identity, so callers read `rif` again after the call. Only the distributor's code
    // follows the parameter; the name stays the same.
    Ordini::Testata t;
    t.rif = Ordini::RifOrdine{s.company, 2026, 0};
    t.serie = u"OF"_s;
    t.codfor = codfor;
    t.dscfornitore = u"MESSAGGERIE LIBRARIE EMILIANE"_s;
    return t;
}

// The header and the lines stored under the order's number; none without a header.
QString righeDellOrdine(Database& db, const Stage& s)
{
    const QString testata =
        Race::rowsText(db, u"testao"_s, u"codutente = :u AND anno = 2026 AND numero = :n"_s, chiaveOrdine(s), u"numero"_s);
    // Lines are not looked at when the header is gone, so an order counts as present only with its
    // header.
    if (testata.isEmpty()) return QString();
    return testata + u"\n"_s
           + Race::rowsText(db, u"ordini"_s, u"codutente = :u AND bannoc = 2026 AND bnumer = :n"_s, chiaveOrdine(s), u"bns"_s);
}

// An order to distributor 1: one line of 3 copies of the first title.
void setUpOrdine(Database& db, Stage& s)
{
    // The header comes first because the line needs the number and identity creot writes into
    // `t.rif`. A refusal is thrown, since a pair raced without its document would prove nothing.
    Ordini::Testata t = testataNuova(s);
    if (const std::optional<Refusal> r = Ordini::creot(db, kClock, t)) throw std::runtime_error(r->message.toStdString());
    s.values.insert(u"ordine"_s, t.rif.numero);
    s.values.insert(u"ordine.id"_s, t.rif.id);
    // Line number 0 asks for a new line; the writes below that change or delete this one pass 1
    // together with the identity kept here.
    const Ordini::EsitoRiga e = Ordini::salvaRiga(db, kClock, t.rif, 0, boxOrdine(s.title(0), 3));
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
    s.values.insert(u"ordine.riga.id"_s, e.id);
}

// Every line acknowledged is stored with the copies its side wrote, and the
// lines are numbered once each.
QString righeUniche(Database& db, const Stage& s)
{
    // Two lines under one number make the counts differ: lines numbered 1, 2, 2 give "3 lines
    // under 2 numbers". A deleted order gives 0 and 0 and passes, so this check can follow a
    // deletion too.
    const qint64 righe = righeOrdine(db, s, u"1 = 1"_s);
    const qint64 numeri = count(db, u"SELECT COUNT(DISTINCT bns) FROM ordini WHERE codutente = :u AND bannoc = 2026 AND bnumer = :n"_s,
                                chiaveOrdine(s));
    return unless(righe == numeri, u"%1 lines under %2 numbers"_s.arg(righe).arg(numeri));
}

void addOrders(Race::Table& t)
{
    // The hold locks the order's header row. Its key is read from the stage when the holds are
    // made, since the number is known only after set-up has saved the order.
    t.scene({u"ordine"_s, setUpOrdine, [](const Stage& s) {
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM testao WHERE codutente = :u AND anno = 2026 AND numero = :n FOR UPDATE"_s, chiaveOrdine(s)}};
             }});
    // Builds the check for a write that adds a line of the second title. The first argument is the
    // copies of side 0, and with `sideCopies` side 1 has one more, so the arguments must match the
    // copies written in `act`: (2, true) looks for 2 and 3.
    const auto nuova = [](int copieDi0, bool sideCopies) {
        return [copieDi0, sideCopies](Database& db, const Stage& s, const Side& x) {
            const int copie = sideCopies ? copieDi0 + x.side : copieDi0;
            // Title and copies together pick out this side's line from one the other side added
            // for the same title.
            const qint64 n = righeOrdine(db, s, u"articoli = :c AND quantita = :q"_s, {{u"c"_s, s.title(1)}, {u"q"_s, copie}});
            // At least one line is asked for, not exactly one, so an equal line from the other
            // write does not fail the check. A line acknowledged may be gone only when the other
            // side took it away, as a deletion of the order does.
            if (x.told.done() && n < 1 && !x.clearedByOther()) return u"the line added is not stored"_s;
            // The numbering is checked whatever this side was told, so a refused side can still
            // report a double number.
            return righeUniche(db, s);
        };
    };

    // Side 0 writes 2 copies and side 1 writes 3, the same figures the check looks for. The mark
    // `ordine.nuova` is cleared by the writes that delete the order, which excuses a line that
    // vanished with it.
    t.write({.name = u"ordine: riga aggiunta"_s,
             .sites = {u"purchasing/orders.cpp:salvaRiga"_s, u"purchasing/orders.cpp:creot"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 return Told::of(Ordini::salvaRiga(db, kClock, rifOrdine(s), 0, boxOrdine(s.title(1), 2 + side)).refusal);
             },
             .left = nuova(2, true),
             .marks = {u"ordine.nuova"_s},
             .acts = {u"ordine"_s}});

    t.write({.name = u"ordine: riga cambiata"_s,
             .sites = {u"purchasing/orders.cpp:salvaRiga"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 return Told::of(
                     Ordini::salvaRiga(db, kClock, rifOrdine(s), 1, boxOrdine(s.title(0), 4 + side), rigaOrdine(s)).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side&) { return righeUniche(db, s); },
             .marks = {u"ordine.riga"_s},
             .clears = {u"ordine.riga"_s},
             .acts = {u"ordine"_s, u"ordine: riga"_s}});

    // The deleted line is looked for by its title and not by number 1, since a line added
    // afterwards may have been given that number.
    t.write({.name = u"ordine: riga cancellata"_s,
             .sites = {u"purchasing/orders.cpp:cancellaRiga"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage& s, int) { return Told::of(Ordini::cancellaRiga(db, rifOrdine(s), 1, rigaOrdine(s))); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 return unless(righeOrdine(db, s, u"articoli = :c"_s, {{u"c"_s, s.title(0)}}) == 0, u"the line deleted is stored"_s);
             },
             .marks = {u"ordine.riga"_s},
             .clears = {u"ordine.riga"_s},
             .acts = {u"ordine"_s, u"ordine: riga"_s}});

    // The copies arrive as text, as typed in a box: "5" at side 0 and "6" at side 1, matching the
    // 5 given to the check.
    t.write({.name = u"ordine: riga rapida"_s,
             .sites = {u"purchasing/orderlines.cpp:inserisciArticolo"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 return Told::of(Ordini::inserisciArticolo(db, kClock, rifOrdine(s), s.title(1), QString::number(5 + side),
                                                           Ordini::Via::Pulsante)
                                     .refusal);
             },
             .left = nuova(5, true),
             .marks = {u"ordine.nuova"_s},
             .acts = {u"ordine"_s}});

    t.write({.name = u"ordine: copie cambiate"_s,
             .sites = {u"purchasing/orderlines.cpp:cambiaQuantita"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 return Told::of(Ordini::cambiaQuantita(db, rifOrdine(s), 1, Ordini::QuantitaRiga::Ordinata,
                                                        QString::number(7 + side), Ordini::Via::Pulsante, rigaOrdine(s))
                                     .refusal);
             },
             .marks = {u"ordine.riga"_s},
             .clears = {u"ordine.riga"_s},
             .acts = {u"ordine"_s, u"ordine: riga"_s}});

    // The copies go in twice, as a number and as the typed text, and the two agree: 6 and "6" at
    // side 0, 7 and "7" at side 1.
    t.write({.name = u"ordine: proposta della scheda titolo"_s,
             .sites = {u"purchasing/quickline.cpp:propostaInOrdine"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 return Told::of(Ordini::propostaInOrdine(db, kClock, rifOrdine(s), s.title(1), 6 + side, QString::number(6 + side))
                                     .refusal);
             },
             .left = [](Database& db, const Stage& s, const Side&) { return righeUniche(db, s); },
             // The title's first line takes the proposal: a line added meanwhile too.
             .marks = {u"ordine.nuova"_s},
             .clears = {u"ordine.nuova"_s},
             .acts = {u"ordine"_s}});

    // How many lines the fill adds depends on the reservations stored, so the check asks only that
    // whatever was added is numbered once each.
    t.write({.name = u"ordine: riempito dalle prenotazioni"_s,
             .sites = {u"purchasing/orderfill.cpp:solo_pre"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage& s, int) { return Told::of(Ordini::solo_pre(db, kClock, rifOrdine(s), 1).refusal); },
             .left = [](Database& db, const Stage& s, const Side&) { return righeUniche(db, s); },
             .marks = {u"ordine.nuova"_s},
             .acts = {u"ordine"_s}});

    t.write({.name = u"ordine: riempito dalle proposte"_s,
             .sites = {u"purchasing/orderfill.cpp:car_sce"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // The header is put together here as an editor would hold it and not read back.
                 // `doc_nuovo` is false because the order is already stored, and distributor 1 is
                 // the one the scene's order was made for.
                 Ordini::Testata h;
                 h.rif = rifOrdine(s);
                 h.doc_nuovo = false;
                 h.serie = u"OF"_s;
                 h.codfor = 1;
                 return Told::of(Ordini::car_sce(db, kClock, h, 1).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side&) { return righeUniche(db, s); },
             .marks = {u"ordine.nuova"_s},
             .acts = {u"ordine"_s}});

    // The two sides ask for opposite things, true at side 0 and false at side 1. The stage is not
    // used, because the marks belong to distributor 1 and not to the pair's order, and the call
    // gives back nothing that could be a refusal.
    t.write({.name = u"ordine: editori segnati"_s,
             .sites = {u"purchasing/orderfill.cpp:segnaTutti"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage&, int side) {
                 Ordini::segnaTutti(db, 1, side == 0);
                 return Told::ok();
             },
             .acts = Race::Write::Acts::none()});

    // `movesTitles` is set on writes that reach the titles themselves as well as their document.
    // Such a write can meet one from another scene that shares no document with it but touches the
    // same title.
    t.write({.name = u"ordine: registrato"_s,
             .sites = {u"purchasing/orders.cpp:registra"_s},
             .scene = u"ordine"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) { return Told::of(Ordini::registra(db, rifOrdine(s))); },
             .acts = {u"ordine"_s}});

    // Header and lines must both be gone: a line written after the deletion had read the order's
    // lines would stay behind without a header, and the first count finds it.
    t.write({.name = u"ordine: eliminato"_s,
             .sites = {u"purchasing/orders.cpp:elimina"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage& s, int) { return Told::of(Ordini::elimina(db, rifOrdine(s), u"OF"_s)); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 return unless(righeOrdine(db, s, u"1 = 1"_s) == 0
                                   && count(db, u"SELECT COUNT(*) FROM testao WHERE codutente = :u AND anno = 2026 AND numero = :n"_s,
                                            chiaveOrdine(s)) == 0,
                               u"the order deleted is stored"_s);
             },
             .marks = {u"ordine"_s},
             .clears = {u"ordine"_s, u"ordine.nuova"_s, u"ordine.riga"_s, u"ordine.evaso"_s, u"ordine.bolla"_s},
             .acts = {u"ordine"_s}});

    // This road goes by a range of typed numbers, here from the order's number to the same number,
    // and carries no identity. It therefore acts on whatever order bears the number, and declares
    // no kind in `acts`.
    t.write({.name = u"ordine: cancellati i numeri"_s,
             .sites = {u"purchasing/orders.cpp:cancellaOrdini"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage& s, int) {
                 const QString n = QString::number(s.number(u"ordine"_s));
                 return Told::of(Ordini::cancellaOrdini(db, s.company, u"2026"_s, n, n).refusal);
             },
             .marks = {u"ordine"_s},
             .clears = {u"ordine"_s, u"ordine.nuova"_s, u"ordine.riga"_s, u"ordine.evaso"_s},
             .acts = Race::Write::Acts::none()});

    t.write({.name = u"ordine: evaso"_s,
             .sites = {u"purchasing/orders.cpp:evadi"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage& s, int) { return Told::of(Ordini::evadi(db, rifOrdine(s))); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 // COALESCE makes a NULL flag count as open; without it the comparison would be
                 // NULL and such a line would escape the count. The check is skipped when the
                 // other side took the order away.
                 return unless(righeOrdine(db, s, u"COALESCE(bflag1, '') <> 'E'"_s) == 0, u"a line of the order fulfilled is open"_s);
             },
             .marks = {u"ordine.evaso"_s},
             .acts = {u"ordine"_s}});

    // Each side gives its note a number of its own, 100 and 101, so the two requests are not the
    // same note typed twice.
    t.write({.name = u"ordine: bolla creata"_s,
             .sites = {u"purchasing/supplierddt.cpp:creaBolla"_s},
             .scene = u"ordine"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 Purchasing::Ordini::DatiBolla d;
                 d.numbol = QString::number(100 + side);
                 d.datbol = u"15/06/2026"_s;
                 d.peso = d.colli = d.spese = u"0"_s;
                 return Told::of(Purchasing::Ordini::creaBolla(db, kClock, rifOrdine(s), d).refusal);
             },
             .marks = {u"ordine.bolla"_s},
             .acts = {u"ordine"_s}});

    // A new order at "Nuovo": its number from the counter when its header is first saved.
    t.write({.name = u"ordine: nuovo"_s,
             .sites = {u"purchasing/orders.cpp:creot"_s},
             .scene = u"ordine"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // Side 0 orders from distributor 1 and side 1 from distributor 2, so the two new
                 // orders differ in their header while both ask for a number in the same company
                 // and year.
                 Ordini::Testata h = testataNuova(s, 1 + side);
                 return Told::of(Ordini::creot(db, kClock, h));
             },
             .acts = Race::Write::Acts::none()});

    // The order and its line as the editor shows them: deleted at another
    // workstation, their numbers are given to the next order and line.
    t.kind({.name = u"ordine"_s,
            .table = u"testao"_s,
            .scene = u"ordine"_s,
            .deletes = u"ordine: eliminato"_s,
            .adds = u"ordine: nuovo"_s,
            .rows = righeDellOrdine});
    t.kind({.name = u"ordine: riga"_s,
            .table = u"ordini"_s,
            .scene = u"ordine"_s,
            .deletes = u"ordine: riga cancellata"_s,
            .adds = u"ordine: riga aggiunta"_s,
            .rows = [](Database& db, const Stage& s) {
                return Race::rowsText(db, u"ordini"_s, u"codutente = :u AND bannoc = 2026 AND bnumer = :n AND bns = 1"_s,
                                      chiaveOrdine(s), u"bns"_s);
            }});
}

// --- Supplier notes ---------------------------------------------------------------------------

// The boxes of "Crea Bolla" for the distributor's note `numbol`.
Ordini::DatiBolla datiBolla(const QString& numbol)
{
    // Weight, packages and charges are typed text, so zero is written as "0". The date is the
    // fixed clock's day in the form the boxes use.
    Ordini::DatiBolla d;
    d.numbol = numbol;
    d.datbol = u"15/06/2026"_s;
    d.peso = d.colli = d.spese = u"0"_s;
    return d;
}

// The order of the pair turned into a note that moved its copies into stock.
void setUpNota(Database& db, Stage& s)
{
    // The note is made from the order just set up and stays under the order's number, so rifOrdine
    // and chiaveOrdine go on pointing at it. The 3 copies of the order's line are what moves.
    setUpOrdine(db, s);
    const Purchasing::Ordini::EsitoBolla e = Purchasing::Ordini::creaBolla(db, kClock, rifOrdine(s), datiBolla(u"77"_s));
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
}

void addSupplierNotes(Race::Table& t)
{
    // A note is kept in the order's own header row, so the row held here is the same one as in the
    // order scene.
    t.scene({u"bolla fornitore"_s, setUpNota, [](const Stage& s) {
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM testao WHERE codutente = :u AND anno = 2026 AND numero = :n FOR UPDATE"_s, chiaveOrdine(s)}};
             }});
    // Marks and clears `nota`: once one side has cancelled the note, the other finds none to
    // cancel.
    t.write({.name = u"bolla fornitore: cancellata"_s,
             .sites = {u"purchasing/ddtnote.cpp:cancellaNota"_s},
             .scene = u"bolla fornitore"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(Purchasing::Ordini::cancellaNota(db, kClock, rifOrdine(s)).refusal);
             },
             .marks = {u"nota"_s},
             .clears = {u"nota"_s},
             .acts = {u"bolla fornitore"_s}});
    // The same call as "ordine: evaso", here on an order that has already become a note. It sets
    // no mark, so no other write is excused because of it.
    t.write({.name = u"bolla fornitore: evasa"_s,
             .sites = {u"purchasing/orders.cpp:evadi"_s},
             .scene = u"bolla fornitore"_s,
             .act = [](Database& db, const Stage& s, int) { return Told::of(Ordini::evadi(db, rifOrdine(s))); },
             .acts = {u"bolla fornitore"_s}});
    // The note taken away: cancelled back into an order, then the order deleted.
    t.write({.name = u"bolla fornitore: eliminata"_s,
             .sites = {u"purchasing/ddtnote.cpp:cancellaNota"_s, u"purchasing/orders.cpp:elimina"_s},
             .scene = u"bolla fornitore"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 // The order matters: the note has to be turned back into an order before that
                 // order can be deleted. These are two separate calls, so the other side can come
                 // in between them.
                 const Ordini::EsitoCancellaNota c = Ordini::cancellaNota(db, kClock, rifOrdine(s));
                 // A refusal of the first step is this side's answer, and the deletion is then not
                 // tried.
                 if (c.refusal) return Told::of(c.refusal);
                 return Told::of(Ordini::elimina(db, rifOrdine(s), u"OF"_s));
             },
             .marks = {u"nota"_s},
             .clears = {u"nota"_s},
             .acts = {u"bolla fornitore"_s}});
    // A new order of a line of the second title, turned into a note.
    t.write({.name = u"bolla fornitore: nuova"_s,
             .sites = {u"purchasing/orders.cpp:creot"_s, u"purchasing/orders.cpp:salvaRiga"_s,
                       u"purchasing/supplierddt.cpp:creaBolla"_s},
             .scene = u"bolla fornitore"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 // `h.rif` is empty until creot has numbered the order, and the line and the note
                 // are both addressed through it. Each step's refusal ends the chain.
                 Ordini::Testata h = testataNuova(s);
                 if (const std::optional<Refusal> r = Ordini::creot(db, kClock, h)) return Told::of(r);
                 const Ordini::EsitoRiga e = Ordini::salvaRiga(db, kClock, h.rif, 0, boxOrdine(s.title(1), 2 + side));
                 if (e.refusal) return Told::of(e.refusal);
                 // Both sides use the note number "88", unlike the two numbers of "ordine: bolla
                 // creata"; what differs is the order under each note and its copies, 2 or 3.
                 return Told::of(Ordini::creaBolla(db, kClock, h.rif, datiBolla(u"88"_s)).refusal);
             },
             .acts = Race::Write::Acts::none()});
    // The rows compared are those of an order, since a note is stored as its order's header and
    // lines.
    t.kind({.name = u"bolla fornitore"_s,
            .table = u"testao"_s,
            .scene = u"bolla fornitore"_s,
            .deletes = u"bolla fornitore: eliminata"_s,
            .adds = u"bolla fornitore: nuova"_s,
            .rows = righeDellOrdine});
}

// --- Loads --------------------------------------------------------------------------------------

namespace Carichi = Purchasing::Carichi;

Carichi::Carico caricoDi(const Stage& s)
{
    // With "carico" at 0 and no identity this describes a load not yet stored; once set-up has
    // filled both values it names the stored one. The same function serves both, so callers choose
    // by what they put in the stage.
    Carichi::Carico c;
    c.codutente = s.company;
    c.anno = 2026;
    c.numero = s.number(u"carico"_s);
    c.serie_num_doc = u"CF"_s;
    c.cod_tipo_doc = u"FATTACQIMM"_s;
    c.cod_distributore = 1;
    c.des_distributore = u"MESSAGGERIE LIBRARIE EMILIANE"_s;
    c.id = s.values.value(u"carico.id"_s).toLongLong();
    return c;
}

QVariantMap chiaveCarico(const Stage& s)
{
    return {{u"u"_s, s.company}, {u"n"_s, s.number(u"carico"_s)}};
}

// The counterpart of righeOrdine for a load's lines in `ordinif`: the condition is required, and
// the names `u` and `n` are taken by the key.
qint64 righeCarico(Database& db, const Stage& s, const QString& where, QVariantMap v = {})
{
    v.insert(chiaveCarico(s));
    return count(db, u"SELECT COUNT(*) FROM ordinif WHERE codutente = :u AND bannoc = 2026 AND bnumer = :n AND "_s + where, v);
}

bool caricoEsiste(Database& db, const Stage& s)
{
    return count(db, u"SELECT COUNT(*) FROM testaof WHERE codutente = :u AND anno = 2026 AND numero = :n"_s, chiaveCarico(s)) == 1;
}

// `riga` 0 saves a new line, and any other number changes that line. The result carries the load
// back with the number and identity it received, which setUpCarico stores in the stage.
Carichi::EsitoRiga rigaCarico(Database& db, const Stage& s, const QString& code, qint32 copie, qint32 riga = 0)
{
    Carichi::Carico c = caricoDi(s);
    // A title the lookup does not find becomes a refusal and not an exception, so it is reported
    // as this side's answer like any other.
    const std::optional<Carichi::BoxRiga> b = loadLineBox(db, c, code, copie);
    if (!b) {
        Carichi::EsitoRiga e;
        e.refusal = Refusal{QString(), u"titolo non trovato"_s};
        return e;
    }
    Carichi::RichiestaRiga r{c, riga, u"AR"_s, *b, kOggi};
    // Number, flag and identity have to agree: a new line has number 0, is not `esistente` and
    // leaves the identity unset, and a changed line has all three.
    r.esistente = riga != 0;
    // The line the window opened, by its identity.
    if (riga != 0) r.id_riga = s.values.value(u"carico.riga.id"_s).toLongLong();
    return Carichi::salvaRiga(db, kClock, r);
}

// A load of distributor 1: one line of 3 copies of the first title; with
// `confermato` it is confirmed (its copies in stock); a reservation of the
// first title for customer 2, ordered ("O"), waits for its copy.
void setUpCarico(Database& db, Stage& s, bool confermato)
{
    // Number 0 makes caricoDi describe a new load, so that saving the first line creates the
    // header as well. The real number and identity replace it right after.
    s.values.insert(u"carico"_s, 0);
    const Carichi::EsitoRiga e = rigaCarico(db, s, s.title(0), 3);
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
    s.values.insert(u"carico"_s, e.carico.numero);
    s.values.insert(u"carico.id"_s, e.carico.id);
    s.values.insert(u"carico.riga.id"_s, e.id_riga);
    if (confermato) {
        // Confirmation reads the load through caricoDi, so it must come after the number and
        // identity have been put in the stage.
        const Carichi::EsitoConferma c = Carichi::elabora(db, kClock, loadConfirmation(caricoDi(s), kOggi));
        // `registrato` is tested and not only the refusal, because a confirmation can also end
        // without registering and explain itself in `messaggio`.
        if (!c.registrato) throw std::runtime_error(c.messaggio.toStdString());
    }
    // The reservations are inserted after any confirmation, so they are still ordered ("O") in the
    // confirmed scene too and the same assignments can be raced in both.
    const qint32 numero = s.fresh();
    const qint64 id = insertIdentified(
        db, u"prenotazioni"_s,
        {{u"codute"_s, s.company}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, 1}, {u"bdator"_s, kOggi},
         {u"articoli"_s, s.title(0)}, {u"descrizione"_s, u"PRENOTATO"_s}, {u"quantita"_s, 1}, {u"colli"_s, 1},
         {u"cliente"_s, 2}, {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"bflag1"_s, u"O"_s}});
    s.values.insert(u"prenotazione"_s, numero);
    s.values.insert(u"prenotazione.id"_s, id);
    // Two more of two copies each, for two windows handing out the load's copies at once.
    for (const QString& altra : {u"prenotazione.2"_s, u"prenotazione.3"_s}) {
        // The figures are chosen to collide: the load brings 3 copies and these two reservations
        // ask for 2 each, so filling both would take 4.
        const qint32 n = s.fresh();
        insertRow(db, u"prenotazioni"_s,
                  {{u"codute"_s, s.company}, {u"bannoc"_s, 2026}, {u"bnumer"_s, n}, {u"bns"_s, 1}, {u"bdator"_s, kOggi},
                   {u"articoli"_s, s.title(0)}, {u"descrizione"_s, u"PRENOTATO"_s}, {u"quantita"_s, 2}, {u"colli"_s, 2},
                   {u"cliente"_s, 2}, {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"bflag1"_s, u"O"_s}});
        s.values.insert(altra, n);
    }
}

// The scene's reservation as the allocation window lists it: ordered.
Carichi::Mostrata mostrata(const Stage& s)
{
    return Carichi::Mostrata{2026, s.number(u"prenotazione"_s), s.title(0), u"O"_s};
}

// The scene's reservation: its state, copies and load.
QString statoPrenotazione(Database& db, const Stage& s)
{
    // The answer is state, copies and load number separated by blanks: "A 1 12" is one copy
    // assigned from load 12. "gone" stands for a deleted row, so it fails every comparison with a
    // state. The state is trimmed in case the column pads it.
    Query q = run(db, u"SELECT bflag1, colli, numor FROM prenotazioni WHERE codute = :u AND bannoc = 2026 AND bnumer = :n"_s,
                  {{u"u"_s, s.company}, {u"n"_s, s.number(u"prenotazione"_s)}});
    if (!q.next()) return u"gone"_s;
    return u"%1 %2 %3"_s.arg(q.text(u"bflag1"_s).trimmed()).arg(q.integer(u"colli"_s)).arg(q.integer(u"numor"_s));
}

// The scene's reservation saved from its own window at another
// workstation, marked sold ("V"), as that window shows it: ordered.
Told segnataVenduta(Database& db, const Stage& s)
{
    // The entry holds what the window's boxes would, all as text: one copy, 12,00 with no
    // discount, hence the same discounted price. Only the state "V" departs from the reservation
    // as it was opened.
    Reservations::Entry e;
    e.numerw = QString::number(s.number(u"prenotazione"_s));
    e.dataprew = u"15/06/2026"_s;
    e.codcliw = u"2"_s;
    e.descliw = u"ROSSI MARIO"_s;
    e.copiew = u"1"_s;
    e.accontow = u"2,00"_s;
    e.statow = u"V"_s;
    e.codarw = s.title(0);
    e.desarw = u"PRENOTATO"_s;
    e.prezzow = u"12,00"_s;
    e.scontow = u"0"_s;
    e.przscow = u"12,00"_s;
    e.stato_cliente = u"A"_s;
    // What the window read when it opened: number, state "O", one copy, title and identity. It is
    // passed beside the new values, so that the save can compare it with the row as it is now.
    const Reservations::Opened opened{s.number(u"prenotazione"_s), u"O"_s, 1, s.title(0),
                                      s.values.value(u"prenotazione.id"_s).toLongLong()};
    return Told::of(Reservations::save(db, Reservations::Context{s.company, 2026, kOggi}, opened, e).refusal);
}

QList<Race::Hold> holdCarico(const Stage& s)
{
    // Besides the load's header, the two larger reservations are held, since they are the rows
    // that "copie assegnate a due prenotazioni" writes, a different one at each side.
    QList<Race::Hold> out{{u"SELECT 1 FROM testaof WHERE codutente = :u AND anno = 2026 AND numero = :n FOR UPDATE"_s, chiaveCarico(s)}};
    for (const QString& altra : {u"prenotazione.2"_s, u"prenotazione.3"_s})
        out.append({u"SELECT 1 FROM prenotazioni WHERE codute = :u AND bannoc = 2026 AND bnumer = :p FOR UPDATE"_s,
                    {{u"u"_s, s.company}, {u"p"_s, s.number(altra)}}});
    return out;
}

// Held longer: the key the next line takes (a line added is written after
// the load's deletion or confirmation has read its lines) and the scene's
// reservation (an assignment is written after the deletion has given back
// what the load's copies filled, or after the reservation's own window has
// saved it).
QList<Race::Hold> holdCaricoPiuALungo(const Stage& s)
{
    return {{u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns) VALUES (:u, 2026, :n, 2)"_s, chiaveCarico(s)},
            {u"SELECT 1 FROM prenotazioni WHERE codute = :u AND bannoc = 2026 AND bnumer = :p FOR UPDATE"_s,
             {{u"u"_s, s.company}, {u"p"_s, s.number(u"prenotazione"_s)}}}};
}

// The reservation's own window at another workstation, saving the load
// scene's reservation sold while the load's copies are handed to it: it holds
// the reservation, not the load's lines. First in the table, so that the
// holds' trials run its pairs with the assignments before the other scenes'.
void addReservationWindow(Race::Table& t)
{
    // No write in this table clears `prenotazione.venduta`. Once the sale is acknowledged, the
    // reservation has to stay "V" whatever it is raced with: an assignment or a deletion of the
    // load must not set it back.
    t.write({.name = u"carico: prenotazione salvata venduta"_s,
             .sites = {u"reservations/reservation.cpp:save"_s},
             .scene = u"carico"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) { return segnataVenduta(db, s); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 // Only the state is compared, with the blank after it; the copies and the load
                 // number that follow are left open.
                 return unless(statoPrenotazione(db, s).startsWith(u"V "_s),
                               u"the reservation saved sold is \"%1\""_s.arg(statoPrenotazione(db, s)));
             },
             .marks = {u"prenotazione.venduta"_s},
             // The reservation it saves is a row of the reservations' window, a kind of the sales table.
             .acts = Race::Write::Acts::none()});
}

// Called once for the open load and once for the confirmed one. The writes are the same and the
// names carry the scene as prefix, so a message tells which of the two states failed.
void addLoadWrites(Race::Table& t, const QString& scena)
{
    const QString p = scena + u": "_s;
    const QString riga = p + u"riga"_s;

    // Side 0 adds 2 copies of the second title and side 1 adds 3, so each side's line can be
    // counted separately.
    t.write({.name = p + u"riga aggiunta"_s,
             .sites = {u"purchasing/loadline.cpp:salvaRiga"_s},
             .scene = scena,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) { return Told::of(rigaCarico(db, s, s.title(1), 2 + side).refusal); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const qint64 n = righeCarico(db, s, u"articoli = :c AND quanci = :q"_s, {{u"c"_s, s.title(1)}, {u"q"_s, 2 + x.side}});
                 // Both answers are checked. An acknowledged line must be there exactly once
                 // unless the other side removed it, and a refused one must have left nothing,
                 // which would show a save that stopped halfway.
                 if (x.told.done()) return unless(n == 1 || x.clearedByOther(), u"the line added is not stored"_s);
                 return unless(n == 0, u"a line refused is stored"_s);
             },
             .marks = {u"carico.nuova"_s},
             .acts = {scena}});

    t.write({.name = p + u"riga cambiata"_s,
             .sites = {u"purchasing/loadline.cpp:salvaRiga"_s},
             .scene = scena,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) { return Told::of(rigaCarico(db, s, s.title(0), 4 + side, 1).refusal); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const qint64 n = righeCarico(db, s, u"bns = 1 AND quanci = :q"_s, {{u"q"_s, 4 + x.side}});
                 // Two accepted changes leave only the later figure. The earlier side is excused
                 // because the other write clears `carico.riga`, while a refused side must not
                 // find its own figure stored.
                 if (x.told.done()) return unless(n == 1 || x.clearedByOther(), u"the line is not as changed"_s);
                 return unless(n == 0, u"a change refused is stored"_s);
             },
             .marks = {u"carico.riga"_s},
             .clears = {u"carico.riga"_s},
             .acts = {scena, riga}});

    // Deleting the line also clears `prenotazione.assegnata`: the copies a reservation was given
    // came from this line, so the assignment may be undone with it.
    t.write({.name = p + u"riga cancellata"_s,
             .sites = {u"purchasing/loadline.cpp:eliminaRiga"_s},
             .scene = scena,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(
                     Carichi::eliminaRiga(db, kClock, caricoDi(s), 1, s.values.value(u"carico.riga.id"_s).toLongLong()).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 return unless(righeCarico(db, s, u"articoli = :c"_s, {{u"c"_s, s.title(0)}}) == 0, u"the line deleted is stored"_s);
             },
             .marks = {u"carico.riga"_s},
             .clears = {u"carico.riga"_s, u"prenotazione.assegnata"_s},
             .acts = {scena, riga}});

    t.write({.name = p + u"eliminato"_s,
             .sites = {u"purchasing/loadimport.cpp:eliminaCarico"_s},
             .scene = scena,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) { return Told::of(Carichi::eliminaCarico(db, kClock, caricoDi(s)).refusal); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // A refused deletion is not examined, because the load may then be there or have
                 // been removed by the other side.
                 if (!x.told.done()) return QString();
                 // Header and lines are looked for separately, so a line left behind without its
                 // header is found too; the message says how many there are.
                 if (caricoEsiste(db, s) || righeCarico(db, s, u"1 = 1"_s) != 0)
                     return u"the load deleted is stored (%1 lines)"_s.arg(righeCarico(db, s, u"1 = 1"_s));
                 // No reservation holds copies of a load that is gone.
                 return unless(count(db, u"SELECT COUNT(*) FROM prenotazioni WHERE codute = :u AND bflag1 = 'A' AND idcarico = :i"_s,
                                     {{u"u"_s, s.company}, {u"i"_s, caricoDi(s).id}})
                                   == 0,
                               u"a reservation holds copies of the load deleted"_s);
             },
             .marks = {u"carico"_s},
             .clears = {u"carico"_s, u"carico.nuova"_s, u"carico.riga"_s, u"carico.stato"_s, u"carico.confermato"_s,
                        u"prenotazione.assegnata"_s},
             .acts = {scena}});

    t.write({.name = p + u"confermato"_s,
             .sites = {u"purchasing/loadconfirm.cpp:elabora"_s},
             .scene = scena,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 // There are three outcomes: a refusal, a confirmation that did not register and
                 // gives its message, and a registered one. The second is reported as a refusal
                 // too, otherwise a side that changed nothing would count as done.
                 const Carichi::EsitoConferma e = Carichi::elabora(db, kClock, loadConfirmation(caricoDi(s), kOggi));
                 if (e.refusal) return Told::of(e.refusal);
                 return e.registrato ? Told::ok() : Told::refusal(e.messaggio);
             },
             .marks = {u"carico.confermato"_s},
             .acts = {scena}});

    t.write({.name = p + u"bloccato"_s,
             .sites = {u"purchasing/loaddoc.cpp:bloccaSblocca"_s},
             .scene = scena,
             .act = [](Database& db, const Stage& s, int) {
                 // The call gives a value only when it found the load to turn, so having one is
                 // what counts as done.
                 return told(Carichi::bloccaSblocca(db, s.company, 2026, s.number(u"carico"_s), caricoDi(s).id).has_value(),
                             "carico non trovato");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Turned at both workstations it is back as it was; turned here only, locked.
                 const bool twice = x.other == x.self && x.otherTold.done();
                 // The write clears its own mark, so when both sides turn the lock each one sees
                 // itself cleared by the other. `twice` keeps the check alive in that case, where
                 // the end state is known.
                 if (!x.told.done() || (x.clearedByOther() && !twice)) return QString();
                 const QString stored = scalar(db, u"SELECT fl1ts FROM testaof WHERE codutente = :u AND anno = 2026 AND numero = :n"_s,
                                               chiaveCarico(s))
                                            .toString()
                                            .trimmed();
                 // Turned once, the flag must be "T"; turned twice, it must not be. The comparison
                 // with `twice` covers both: "T" with false passes, any other state with true
                 // passes, and the two remaining combinations fail.
                 return unless((stored == u"T") != twice, u"the load's lock is \"%1\" after it was turned"_s.arg(stored));
             },
             .marks = {u"carico.stato"_s},
             .clears = {u"carico.stato"_s},
             .acts = {scena}});

    // The import names two places in the sources because it also marks the notes it takes in. It
    // sets no mark of its own, so no other write's loss is excused by it.
    t.write({.name = p + u"bolle importate"_s,
             .sites = {u"purchasing/loadimport.cpp:importaBolle"_s, u"purchasing/loadimport.cpp:segnaBolla"_s},
             .scene = scena,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) { return Told::of(Carichi::importaBolle(db, caricoDi(s)).refusal); },
             .acts = {scena}});

    t.write({.name = p + u"copie assegnate"_s,
             .sites = {u"purchasing/loadline.cpp:assegna"_s},
             .scene = scena,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 // The free copies are read first and passed on, as a window would show them
                 // before the user confirms. By the time the assignment runs the figure may be out
                 // of date.
                 const qint32 libere = Carichi::copieLibere(db, caricoDi(s), s.title(0));
                 return Told::of(Carichi::assegna(db, caricoDi(s), mostrata(s), u"1"_s, libere).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 // The whole text is compared: for load 12 it must read "A 1 12", that is
                 // assigned, with the one copy asked for and this load's number.
                 return unless(statoPrenotazione(db, s) == u"A 1 %1"_s.arg(s.number(u"carico"_s)),
                               u"the reservation given a copy is \"%1\""_s.arg(statoPrenotazione(db, s)));
             },
             .marks = {u"prenotazione.assegnata"_s},
             .clears = {u"prenotazione.tolta"_s},
             .acts = {scena}});

    // Two windows handing out the load's copies to two reservations: no more
    // than the load brings.
    t.write({.name = p + u"copie assegnate a due prenotazioni"_s,
             .sites = {u"purchasing/loadline.cpp:assegna"_s},
             .scene = scena,
             .act = [](Database& db, const Stage& s, int side) {
                 // Side 0 fills "prenotazione.2" and side 1 "prenotazione.3". They write different
                 // reservations, so those rows alone would not make one wait for the other; what
                 // they share is the load's copies.
                 const Carichi::Mostrata m{2026, s.number(side == 0 ? u"prenotazione.2"_s : u"prenotazione.3"_s), s.title(0), u"O"_s};
                 return Told::of(Carichi::assegna(db, caricoDi(s), m, u"2"_s, Carichi::copieLibere(db, caricoDi(s), s.title(0))).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 // The sum takes in every reservation holding copies of this load, not just the
                 // two raced, and COALESCE turns the NULL of an empty sum into 0.
                 const qint64 date = count(db, u"SELECT COALESCE(SUM(colli), 0) FROM prenotazioni WHERE codute = :u "
                                               "AND bflag1 = 'A' AND idcarico = :i"_s,
                                           {{u"u"_s, s.company}, {u"i"_s, caricoDi(s).id}});
                 const qint64 arrivate = count(db, u"SELECT COALESCE(SUM(quanci), 0) FROM ordinif WHERE codutente = :u AND bannoc = 2026 "
                                                   "AND bnumer = :n AND articoli = :c"_s,
                                               {{u"u"_s, s.company}, {u"n"_s, s.number(u"carico"_s)}, {u"c"_s, s.title(0)}});
                 // The check does not depend on what the sides were told. With 3 copies in the
                 // load one assignment of 2 fits and the second would make 4, so at most one can
                 // stand. After the load's deletion both figures must be 0.
                 return unless(date <= arrivate, u"reservations hold %1 copies of a load that brings %2"_s.arg(date).arg(arrivate));
             },
             .marks = {u"prenotazione.assegnata"_s},
             .acts = {scena}});

    // The reservation starts as ordered, and the window still shows it so, which means that raced
    // with an assignment this write may run before or after the copies were given. The two writes
    // clear each other's marks for that reason.
    t.write({.name = p + u"copie tolte"_s,
             .sites = {u"purchasing/loadline.cpp:toglie"_s},
             .scene = scena,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(Carichi::toglie(db, caricoDi(s), mostrata(s)).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 // State and copies are compared, "O" with one copy; the load number that follows
                 // is not looked at.
                 return unless(statoPrenotazione(db, s).startsWith(u"O 1 "_s),
                               u"the reservation taken back is \"%1\""_s.arg(statoPrenotazione(db, s)));
             },
             .marks = {u"prenotazione.tolta"_s},
             .clears = {u"prenotazione.assegnata"_s},
             .acts = {scena}});
}

// A new load at "Inserimento": numbered from the counter when its first line is saved.
void addNewLoad(Race::Table& t, const QString& scena)
{
    const QString p = scena + u": "_s;
    t.write({.name = p + u"nuovo"_s,
             .sites = {u"purchasing/loadline.cpp:salvaRiga"_s},
             .scene = scena,
             .act = [](Database& db, const Stage& s, int side) {
                 // The stage is copied before it is changed: number 0 and no identity make
                 // rigaCarico start a new load, while the scene's own load stays as it was for the
                 // other side and the checks.
                 Stage nuovo = s;
                 nuovo.values.insert(u"carico"_s, 0);
                 nuovo.values.remove(u"carico.id"_s);
                 return Told::of(rigaCarico(db, nuovo, s.title(0), 2 + side).refusal);
             },
             .acts = Race::Write::Acts::none()});
    // The load and its line as the editor shows them: deleted at another
    // workstation, their numbers are given to the next load and line.
    t.kind({.name = scena,
            .table = u"testaof"_s,
            .scene = scena,
            .deletes = p + u"eliminato"_s,
            .adds = p + u"nuovo"_s,
            .rows = [](Database& db, const Stage& s) {
                // Without a header the load counts as gone and its lines are not read, as for an
                // order.
                if (!caricoEsiste(db, s)) return QString();
                return Race::rowsText(db, u"testaof"_s, u"codutente = :u AND anno = 2026 AND numero = :n"_s, chiaveCarico(s),
                                      u"numero"_s)
                       + u"\n"_s
                       + Race::rowsText(db, u"ordinif"_s, u"codutente = :u AND bannoc = 2026 AND bnumer = :n"_s,
                                        chiaveCarico(s), u"bns"_s);
            }});
    t.kind({.name = p + u"riga"_s,
            .table = u"ordinif"_s,
            .scene = scena,
            .deletes = p + u"riga cancellata"_s,
            .adds = p + u"riga aggiunta"_s,
            .rows = [](Database& db, const Stage& s) {
                return Race::rowsText(db, u"ordinif"_s, u"codutente = :u AND bannoc = 2026 AND bnumer = :n AND bns = 1"_s,
                                      chiaveCarico(s), u"bns"_s);
            }});
}

void addLoads(Race::Table& t)
{
    // Both scenes have the same holds and differ only in the last argument of the set-up, which
    // decides whether the copies are already in stock when the race begins.
    t.scene({u"carico"_s, [](Database& db, Stage& s) { setUpCarico(db, s, false); }, holdCarico, holdCaricoPiuALungo});
    t.scene({u"carico confermato"_s, [](Database& db, Stage& s) { setUpCarico(db, s, true); }, holdCarico,
             holdCaricoPiuALungo});
    // Every write and kind of a load is entered for both scenes, so a write added to addLoadWrites
    // must make sense on an open load and on a confirmed one.
    for (const QString& scena : {u"carico"_s, u"carico confermato"_s}) {
        addLoadWrites(t, scena);
        addNewLoad(t, scena);
    }
}

// --- A load received on an order -----------------------------------------------------------

// The scene's second load, as its editor holds it.
Carichi::Carico secondoCarico(const Stage& s)
{
    // caricoDi reads the keys "carico" and "carico.id", so the second load's values are put under
    // those names in a copy; the stage itself goes on naming the first load.
    Stage secondo = s;
    secondo.values.insert(u"carico"_s, s.values.value(u"carico.2"_s));
    secondo.values.insert(u"carico.id"_s, s.values.value(u"carico.2.id"_s));
    return caricoDi(secondo);
}

// An order to distributor 1 of 6 copies of the first title; a load of 3 of
// the title confirmed, its copies received on the order's line; a second
// load of 2 of the title, not yet confirmed, whose copies that line receives
// too. Giving back what the first load received and receiving the second's
// both write the order line's copies received.
void setUpCaricoSuOrdine(Database& db, Stage& s)
{
    // The order must be stored before the load is confirmed, since it is the confirmation that
    // receives copies on an open order line.
    Ordini::Testata t = testataNuova(s);
    if (const std::optional<Refusal> r = Ordini::creot(db, kClock, t)) throw std::runtime_error(r->message.toStdString());
    s.values.insert(u"ordine"_s, t.rif.numero);
    s.values.insert(u"ordine.id"_s, t.rif.id);
    // Six copies leave room for both loads, 3 and then 2, so the second confirmation still finds
    // copies to receive on this line.
    const Ordini::EsitoRiga riga = Ordini::salvaRiga(db, kClock, t.rif, 0, boxOrdine(s.title(0), 6));
    if (riga.refusal) throw std::runtime_error(riga.refusal->message.toStdString());
    setUpCarico(db, s, true);
    // Makes sure the scene is what the race needs. Had the confirmation not written the 3 copies
    // on the order line, the two writes would share no row and their race would pass without
    // proving anything.
    if (righeOrdine(db, s, u"ricevute = 3"_s) != 1) throw std::runtime_error("the load's copies were not received on the order");
    // Number 0 and no identity in the copy make the next save create another load instead of
    // adding a line to the first.
    Stage secondo = s;
    secondo.values.insert(u"carico"_s, 0);
    secondo.values.remove(u"carico.id"_s);
    const Carichi::EsitoRiga e = rigaCarico(db, secondo, s.title(0), 2);
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
    // The second load is kept under keys of its own, because "carico" must go on naming the first,
    // whose deletion is raced with this one's confirmation.
    s.values.insert(u"carico.2"_s, e.carico.numero);
    s.values.insert(u"carico.2.id"_s, e.carico.id);
}

// Its writes are the load scenes' own, which meet the other scenes' writes
// on the titles: here they meet each other alone, on the order line.
void addLoadOnOrder(Race::Table& t)
{
    const QString scena = u"carico su ordine"_s;
    // The first load's header, so that its deletion reads the order line
    // once the second load's confirmation waits on it; the order line held
    // longer.
    t.scene({scena, setUpCaricoSuOrdine,
             [](const Stage& s) {
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM testaof WHERE codutente = :u AND anno = 2026 AND numero = :n FOR UPDATE"_s, chiaveCarico(s)}};
             },
             [](const Stage& s) {
                 return QList<Race::Hold>{{u"SELECT 1 FROM ordini WHERE codutente = :u AND bannoc = 2026 AND bnumer = :n AND bns = 1 "
                                           "FOR UPDATE"_s,
                                           chiaveOrdine(s)}};
             }});
    // Confirms the 2 copies of the second load while the first is being deleted. With both done,
    // the line that had 3 received should lose those and gain 2, so each write has to start from
    // what the other left.
    t.write({.name = u"carico su ordine: secondo confermato"_s,
             .sites = {u"purchasing/loadconfirm.cpp:elabora"_s},
             .scene = scena,
             .act = [](Database& db, const Stage& s, int) {
                 const Carichi::EsitoConferma e = Carichi::elabora(db, kClock, loadConfirmation(secondoCarico(s), kOggi));
                 if (e.refusal) return Told::of(e.refusal);
                 return e.registrato ? Told::ok() : Told::refusal(e.messaggio);
             },
             .marks = {u"carico.confermato"_s}});
    // Deletes the first load, whose 3 copies were received on the order line. Like the
    // confirmation above it does not set `movesTitles`, which keeps the pair inside its own scene.
    t.write({.name = u"carico su ordine: eliminato"_s,
             .sites = {u"purchasing/loadimport.cpp:eliminaCarico"_s},
             .scene = scena,
             .act = [](Database& db, const Stage& s, int) { return Told::of(Carichi::eliminaCarico(db, kClock, caricoDi(s)).refusal); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 return unless(!x.told.done() || !caricoEsiste(db, s), u"the load deleted is stored"_s);
             },
             .marks = {u"carico"_s},
             .clears = {u"carico"_s}});
}

// --- Inventories ------------------------------------------------------------------------------

namespace Inventari = Purchasing::Inventari;

// The inventory as its editor holds it once stored: number and identity.
Inventari::Documento documentoInventario(const Stage& s)
{
    // The identity is 0 until set-up has saved the inventory, so this is meant for use after
    // setUpInventario has stored it.
    return Inventari::Documento{s.company, 2026, s.number(u"inventario"_s), Inventari::kTipoInventario, u"IV"_s, true,
                                s.values.value(u"inventario.id"_s).toLongLong()};
}

// A new inventory at "Nuovo" on the number `numero` proposes.
Inventari::Documento inventarioNuovo(const Stage& s, qint32 numero)
{
    // The number is only what the editor proposes; the save answers with the number and identity
    // actually stored, and set-up reads them from the result.
    Inventari::Documento d{s.company, 2026, numero, Inventari::kTipoInventario, u"IV"_s};
    d.nuovo = true;
    return d;
}

qint64 rigaInventarioMostrata(const Stage& s)
{
    return s.values.value(u"inventario.riga.id"_s).toLongLong();
}

QVariantMap chiaveInventario(const Stage& s)
{
    return {{u"u"_s, s.company}, {u"n"_s, s.number(u"inventario"_s)}};
}

Inventari::Intestazione intestazione(const Stage& s)
{
    // The number is given as text, as in the editor's box, and has to be the one of the document
    // passed along with it.
    return Inventari::Intestazione{QString::number(s.number(u"inventario"_s)), u"15/06/2026"_s, 0};
}

// Like the counts for orders and loads, but the company's column in `invmo` is `codute`, while the
// header table `invte` has `codutente`.
qint64 righeInventario(Database& db, const Stage& s, const QString& where, QVariantMap v = {})
{
    v.insert(chiaveInventario(s));
    return count(db, u"SELECT COUNT(*) FROM invmo WHERE codute = :u AND bannoc = 2026 AND bnumer = :n AND "_s + where, v);
}

// The number the inventory selection's "Nuovo" proposes.
qint32 propostaInventario(Database& db, const Stage& s)
{
    // A proposal does not reserve the number, so two editors that ask before either has saved are
    // given the same one. "inventario: nuovo" rests on that.
    const Inventari::EsitoNuovo n = Inventari::nuovoNumero(db, s.company, u"IV"_s, 2026);
    if (n.refusal) throw std::runtime_error(n.refusal->message.toStdString());
    return n.numero;
}

// An inventory of the pair's company: 5 copies of the first title counted;
// and the number a second editor opened at "Nuovo" meanwhile proposes.
void setUpInventario(Database& db, Stage& s)
{
    // The proposed number is put in the stage first because intestazione and the document both
    // read it from there; the number actually stored then takes its place.
    s.values.insert(u"inventario"_s, propostaInventario(db, s));
    const Inventari::EsitoRiga e = Inventari::carica(db, inventarioNuovo(s, s.number(u"inventario"_s)), intestazione(s),
                                                     rigaInventario(s.title(0), 5), kOggi);
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
    s.values.insert(u"inventario"_s, e.numero);
    s.values.insert(u"inventario.id"_s, e.id);
    s.values.insert(u"inventario.riga.id"_s, e.id_riga);
    // Asked for only after the first inventory is stored. Asked earlier, it would be the number
    // that inventory has just taken.
    s.values.insert(u"inventario.proposto"_s, propostaInventario(db, s));
}

void addInventories(Race::Table& t)
{
    // The hold is the inventory's header row, the same role `testao` has for the orders and
    // `testaof` for the loads.
    t.scene({u"inventario"_s, setUpInventario, [](const Stage& s) {
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM invte WHERE codutente = :u AND anno = 2026 AND numero = :n FOR UPDATE"_s, chiaveInventario(s)}};
             }});

    t.write({.name = u"inventario: riga aggiunta"_s,
             .sites = {u"purchasing/inventory.cpp:carica"_s, u"purchasing/inventory.cpp:creot"_s},
             .scene = u"inventario"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 return Told::of(
                     Inventari::carica(db, documentoInventario(s), intestazione(s), rigaInventario(s.title(1), 2 + side), kOggi).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Found by title and by this side's copies, 2 or 3. Accepted means exactly one
                 // such line unless the other side removed it, and refused means none.
                 const qint64 n = righeInventario(db, s, u"articoli = :c AND quantita = :q"_s, {{u"c"_s, s.title(1)}, {u"q"_s, 2 + x.side}});
                 if (x.told.done()) return unless(n == 1 || x.clearedByOther(), u"the line added is not stored"_s);
                 return unless(n == 0, u"a line refused is stored"_s);
             },
             .marks = {u"inventario.nuova"_s},
             .acts = {u"inventario"_s}});

    t.write({.name = u"inventario: riga cambiata"_s,
             .sites = {u"purchasing/inventory.cpp:carica"_s},
             .scene = u"inventario"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 return Told::of(
                     Inventari::carica(db, documentoInventario(s), intestazione(s),
                                       rigaInventario(s.title(0), 6 + side, 1, rigaInventarioMostrata(s)), kOggi)
                         .refusal);
             },
             .marks = {u"inventario.riga"_s},
             .clears = {u"inventario.riga"_s},
             .acts = {u"inventario"_s, u"inventario: riga"_s}});

    // The deletion takes company, year and number one by one and not a document, so the
    // inventory's identity has to be added as a separate argument before the line's.
    t.write({.name = u"inventario: riga cancellata"_s,
             .sites = {u"purchasing/inventorystock.cpp:cancellaRiga"_s},
             .scene = u"inventario"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(Inventari::cancellaRiga(db, kClock, s.company, 2026, s.number(u"inventario"_s), 1,
                                                         documentoInventario(s).id, rigaInventarioMostrata(s))
                                     .refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // The line is looked for by title, because number 1 may already be in use by a
                 // line added after it.
                 return unless(righeInventario(db, s, u"articoli = :c"_s, {{u"c"_s, s.title(0)}}) == 0, u"the line deleted is stored"_s);
             },
             .marks = {u"inventario.riga"_s},
             .clears = {u"inventario.riga"_s},
             .acts = {u"inventario"_s, u"inventario: riga"_s}});

    // The identity comes last among the arguments; without it the confirmation would go by a
    // number that may have passed to another inventory.
    t.write({.name = u"inventario: confermato"_s,
             .sites = {u"purchasing/inventorystock.cpp:conferma"_s},
             .scene = u"inventario"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(Inventari::conferma(db, kClock, s.company, 2026, s.number(u"inventario"_s), false, {},
                                                     documentoInventario(s).id)
                                     .refusal);
             },
             .marks = {u"inventario.confermato"_s},
             .acts = {u"inventario"_s}});

    // All the marks of the document's writes are cleared here, so a count added or a confirmation
    // acknowledged may vanish with the inventory without failing its own check.
    t.write({.name = u"inventario: eliminato"_s,
             .sites = {u"purchasing/inventorystock.cpp:cancellaDocumento"_s},
             .scene = u"inventario"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(Inventari::cancellaDocumento(db, kClock, documentoInventario(s)).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 return unless(righeInventario(db, s, u"1 = 1"_s) == 0, u"lines of the inventory deleted are stored"_s);
             },
             .marks = {u"inventario"_s},
             .clears = {u"inventario"_s, u"inventario.nuova"_s, u"inventario.riga"_s, u"inventario.confermato"_s},
             .acts = {u"inventario"_s}});

    // A new inventory at "Nuovo", on the number its editor proposed when the
    // scene was set up (two editors opened then save it at once); an editor
    // opened after a deletion gave a lower number back proposes that one.
    t.write({.name = u"inventario: nuovo"_s,
             .sites = {u"purchasing/inventory.cpp:carica"_s},
             .scene = u"inventario"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Stage nuovo = s;
                 // With the scene's inventory on 5 and 6 proposed in set-up, two editors saving at
                 // once both try 6. If the other write has deleted 5, a fresh proposal may be 5
                 // again, and the lower of the two is taken.
                 nuovo.values.insert(u"inventario"_s, std::min(s.number(u"inventario.proposto"_s), propostaInventario(db, s)));
                 return Told::of(Inventari::carica(db, inventarioNuovo(nuovo, nuovo.number(u"inventario"_s)), intestazione(nuovo),
                                                   rigaInventario(s.title(1), 7 + side), kOggi)
                                     .refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const QVariantMap v{{u"u"_s, s.company}, {u"c"_s, s.title(1)}, {u"q"_s, 7 + x.side}};
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM invmo WHERE codute = :u AND bannoc = 2026 AND articoli = :c "
                                            "AND quantita = :q"_s, v);
                 // Zero lines means that an acknowledged count was lost, more than one that it was
                 // stored twice; the message gives the number. Side 0 looks for 7 copies and side
                 // 1 for 8.
                 if (x.told.done() && n != 1) return u"the new inventory's line is stored %1 times"_s.arg(n);
                 if (!x.told.done() && n != 0) return u"a new inventory refused has its line stored"_s;
                 // Each new inventory its own: no head holds another editor's count.
                 const qint64 merged = count(db, u"SELECT COUNT(*) FROM invmo m WHERE m.codute = :u AND m.bannoc = 2026 "
                                                 "AND m.articoli = :c AND m.quantita = :q AND EXISTS (SELECT 1 FROM invmo o "
                                                 "WHERE o.codute = m.codute AND o.bannoc = m.bannoc AND o.bnumer = m.bnumer "
                                                 "AND o.bns <> m.bns)"_s, v);
                 return unless(merged == 0, u"the new inventory's line landed in a document with other lines"_s);
             },
             .marks = {u"inventario.nuovo"_s},
             .acts = Race::Write::Acts::none()});

    // The inventory and its line as the editor shows them: deleted at another
    // workstation, their numbers are given to the next inventory and line.
    t.kind({.name = u"inventario"_s,
            .table = u"invte"_s,
            .scene = u"inventario"_s,
            .deletes = u"inventario: eliminato"_s,
            .adds = u"inventario: nuovo"_s,
            .rows = [](Database& db, const Stage& s) {
                const QString testata = Race::rowsText(db, u"invte"_s, u"codutente = :u AND anno = 2026 AND numero = :n"_s,
                                                       chiaveInventario(s), u"numero"_s);
                // An inventory is present only with its header, so after the deletion the rows
                // read as none even if a line were still stored.
                if (testata.isEmpty()) return QString();
                return testata + u"\n"_s
                       + Race::rowsText(db, u"invmo"_s, u"codute = :u AND bannoc = 2026 AND bnumer = :n"_s,
                                        chiaveInventario(s), u"bns"_s);
            }});
    t.kind({.name = u"inventario: riga"_s,
            .table = u"invmo"_s,
            .scene = u"inventario"_s,
            .deletes = u"inventario: riga cancellata"_s,
            .adds = u"inventario: riga aggiunta"_s,
            .rows = [](Database& db, const Stage& s) {
                return Race::rowsText(db, u"invmo"_s, u"codute = :u AND bannoc = 2026 AND bnumer = :n AND bns = 1"_s,
                                      chiaveInventario(s), u"bns"_s);
            }});

    // The site is written with its parameter types, unlike the others here, so it names this one
    // form of the function. It sets no mark and has no check, so a pair with it is judged by the
    // other write's check.
    t.write({.name = u"inventario: costi aggiornati"_s,
             .sites = {u"purchasing/inventory.cpp:aggiornaCosti(Database&, const Clock&, const Documento&)"_s},
             .scene = u"inventario"_s,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(Inventari::aggiornaCosti(db, kClock, documentoInventario(s)).refusal);
             },
             .acts = {u"inventario"_s}});
}

// --- Price lists -------------------------------------------------------------------------

// A row of the pair's own in a distributor's list (`listi02`, shared by every
// company) for the first title, and the first title in the public list
// (`listi01`) the price-list grid shows.
void setUpListini(Database& db, Stage& s)
{
    // The list has no company column in its key, so what keeps two pairs apart is the title, one
    // of the pair's own. The second title is left out of the list on purpose: "riga nuova" is the
    // write that adds it.
    insertRow(db, u"listi02"_s, {{u"codlis"_s, u"01"_s}, {u"codart"_s, s.title(0)}, {u"desart"_s, u"TITOLO"_s}, {u"cobart"_s, 100000}});
    insertRow(db, u"listi01"_s,
              {{u"codart"_s, s.title(0)}, {u"codlis"_s, u"01"_s}, {u"desart"_s, u"TITOLO"_s}, {u"umart"_s, u"PZ"_s},
               {u"imbart"_s, 1}, {u"przart"_s, 120000}, {u"ivart"_s, u"51"_s}, {u"tipges"_s, u"M"_s}});
}

qint64 costoListino(Database& db, const QString& code)
{
    const QVariant v = scalar(db, u"SELECT cobart FROM listi02 WHERE codlis = '01' AND codart = :c"_s, {{u"c"_s, code}});
    // No row gives -1, while a row whose cost is NULL is a valid value that converts to 0. The
    // checks below can therefore read any negative figure as "not in the list".
    return v.isValid() ? v.toLongLong() : -1;
}

void addPriceLists(Race::Table& t)
{
    // The row both change late, and the key of a new row of the second title
    // taken by a row not yet committed: two new rows of one key meet on it.
    t.scene({u"listino fornitore"_s, setUpListini, [](const Stage& s) {
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM listi02 WHERE codlis = '01' AND codart = :c FOR UPDATE"_s, {{u"c"_s, s.title(0)}}},
                     {u"INSERT INTO listi02 (codlis, codart) VALUES ('01', :c)"_s, {{u"c"_s, s.title(1)}}}};
             }});
    t.write({.name = u"listino fornitore: riga nuova"_s,
             .sites = {u"purchasing/supplierpricelist.cpp:salvaRigaListino"_s},
             .scene = u"listino fornitore"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // The first map is the key of the row being edited, and an empty one means a new
                 // row. Both sides write the same list and title, with cost 10000 at side 0 and
                 // 20000 at side 1.
                 return Told::of(Purchasing::Ordini::salvaRigaListino(
                     db, {}, {{u"codart"_s, s.title(1)}, {u"codlis"_s, u"01"_s}, {u"cobart"_s, 10000 * (side + 1)}}));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const qint64 c = costoListino(db, s.title(1));
                 // An accepted side must find its own cost. If both were accepted on the one key,
                 // one of them would find the other's figure and fail, so the check allows only
                 // one winner.
                 if (x.told.done()) return unless(c == 10000 * (x.side + 1), u"the new row holds %1"_s.arg(c));
                 return unless(c != 10000 * (x.side + 1), u"the row refused is stored"_s);
             }});
    t.write({.name = u"listino fornitore: riga cambiata"_s,
             .sites = {u"purchasing/supplierpricelist.cpp:salvaRigaListino"_s},
             .scene = u"listino fornitore"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // The first map names the row as it was opened and the second gives the values to
                 // store. The key is the same in both, so only the cost changes, to 20000 or 40000
                 // from the 100000 of the set-up.
                 return Told::of(Purchasing::Ordini::salvaRigaListino(
                     db, {{u"codart"_s, s.title(0)}, {u"codlis"_s, u"01"_s}},
                     {{u"codart"_s, s.title(0)}, {u"codlis"_s, u"01"_s}, {u"cobart"_s, 20000 * (side + 1)}}));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const qint64 c = costoListino(db, s.title(0));
                 // Refused only for a row gone; a change stands unless another took the row away or changed it after.
                 if (!x.told.done()) return unless(c < 0, u"refused, and the row is there"_s);
                 return unless(c >= 0 || x.clearedByOther(), u"the row changed is gone"_s);
             },
             .marks = {u"listino.riga"_s},
             .clears = {u"listino.riga"_s}});
    // Marks and clears `listino.riga`, the same mark as the change: a change acknowledged just
    // before may go with the row, and the change's own check then accepts that it is gone.
    t.write({.name = u"listino fornitore: titolo eliminato"_s,
             .sites = {u"purchasing/supplierpricelist.cpp:eliminaTitolo"_s},
             .scene = u"listino fornitore"_s,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(Purchasing::Ordini::eliminaTitolo(db, u"01"_s, s.title(0)));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 return unless(!x.told.done() || costoListino(db, s.title(0)) < 0, u"the title deleted is in the list"_s);
             },
             .marks = {u"listino.riga"_s},
             .clears = {u"listino.riga"_s}});
    t.write({.name = u"listino: riga della griglia eliminata"_s,
             .sites = {u"purchasing/pricelistgrid.cpp:cancellaRiga"_s},
             .scene = u"listino fornitore"_s,
             .act = [](Database& db, const Stage& s, int) {
                 Purchasing::Listini::RigaListino r;
                 r.codlis = u"01"_s;
                 // Cell 1 of a grid row is the code, so a row with only that cell and the list's
                 // code is enough to name what is to be deleted; cell 0, the packages, is left
                 // empty.
                 r.celle = {QVariant(), s.title(0)};
                 Purchasing::Listini::cancellaRiga(db, u"listi01"_s, r);
                 // The call returns nothing, so a row the other side already deleted counts as
                 // done as well, and the check below applies to both sides.
                 return Told::ok();
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 return unless(count(db, u"SELECT COUNT(*) FROM listi01 WHERE codart = :c"_s, {{u"c"_s, s.title(0)}}) == 0,
                               u"the grid's row deleted is in the list"_s);
             }});
}

// The holds no pair shows going wrong alone: lines held after their
// document's header.
void addHolds(Race::Table& t)
{
    // Each entry names a hold by the start of its statement, then the hold that already protects
    // the same rows, then the reason. The texts repeat the SQL of the sources, so a statement
    // reworded there has to be reworded here.
    const QString righe = u"the document's header, held first by every write of its lines"_s;
    t.covered({u"lockRows: ordinif WHERE codutente = :codutente AND bannoc = :anno AND bnumer = :numero$"_s,
               u"lockRows: testaof WHERE codutente = :codutente AND anno = :anno AND numero = :numero AND id = :id"_s, righe});
    const QString inventario = u"lockRows: invte WHERE codutente = :u AND anno = :a AND numero = :n"_s;
    // These three reads of an inventory's lines share one cover: the lock on the header in
    // `invte`, taken before any of them.
    t.covered({u"readHeld: SELECT id FROM invmo"_s, inventario, righe});
    t.covered({u"readHeld: SELECT bns, articoli, descrizione, tipmov, bflag2, quantita, prezzo, costof FROM invmo"_s, inventario, righe});
    t.covered({u"readHeld: SELECT bns, articoli, quantita, prezzo, costof, tipmov, bflag2 FROM invmo"_s, inventario, righe});
    // A load's lines: a line saved with the load held first, then the line
    // itself (a changed line).
    const QString carico = u"readHeld: SELECT tipodoc, id FROM testaof"_s;
    // A changed line is read again under its own lock, but another save of the same load would
    // already be waiting at the header.
    t.covered({u"readHeld: SELECT * FROM ordinif"_s, carico, u"the load's header, held first by the line's save"_s});
    // Its lines of a title, held after the load by the writes that count the
    // copies it brings (a line deleted, copies handed out or taken back).
    const QString testata = u"lockRows: testaof WHERE codutente = :codutente AND anno = :bannoc AND numero = :bnumer AND id = :idcarico"_s;
    const QString delTitolo = u"lockRows: ordinif WHERE codutente = :codute AND bannoc = :anno AND bnumer = :numero AND articoli IN"_s;
    // Entered together because either lock is enough: taking away only one would leave the pairs
    // passing, so neither can be shown to be needed by itself.
    t.joint({testata, delTitolo,
             u"every write that counts the load's copies of a title holds the load and then its lines of the title, and "
             "every other write of those lines holds the load or the lines: either keeps two counts apart"_s});
    t.covered({u"claim: DELETE FROM ordinif"_s, delTitolo, u"the line deleted, held with its title's lines and read again first"_s});
    // The next line number is the highest stored plus one, which two saves could read alike.
    // Holding the header before the MAX is read makes the second save wait and count the first
    // one's line.
    t.covered({u"insertNumbered: SELECT MAX(bns) FROM ordinif"_s, carico,
               u"a load's lines are numbered with its header held first, a load made by the same save too"_s});
}

Race::Table makeTable()
{
    // The order of the calls is the order of the writes in the table. A write names its scene by
    // text and may come before it: the reservation window's write refers to "carico", which
    // addLoads enters later.
    Race::Table t;
    addReservationWindow(t);
    addOrders(t);
    addLoadOnOrder(t);
    addSupplierNotes(t);
    addLoads(t);
    addInventories(t);
    addPriceLists(t);
    addHolds(t);
    return t;
}

} // namespace

// The slots only pass on to RaceRun, and what is raced comes from the table. Each `_data` slot
// makes the rows that the slot of the same name then runs one at a time, so a write added to the
// table needs no new slot here.
class TestPurchasingRaces : public QObject {
    Q_OBJECT
private:
    // Built with the test object, before any slot runs, because initTestCase() hands it to the run
    // and the rows of the other slots are made from it.
    Race::Table table_ = makeTable();
    RaceRun race_;

private slots:
    void initTestCase() { startOnDemo(race_, table_); }
    void pairs_data() { race_.rows(); }
    void pairs() { race_.pair(); }
    // The name limits this check to the purchasing kinds, those entered above with `t.kind`; a
    // kind that belongs to the sales table is not asked for here.
    void kindsComplete() { race_.kindsComplete(QStringLiteral("purchasing")); }
    void holds_data() { race_.holdRows(); }
    void holds() { race_.hold(); }
    void sequences_data() { race_.sequenceRows(); }
    void sequences() { race_.sequence(); }
};

// The races need an event loop at most and no window, so the program runs without a display.
QTEST_GUILESS_MAIN(TestPurchasingRaces)
#include "tst_races.moc"
