// The writes of the counter and of the customer orders raced pairwise at
// two workstations on PostgreSQL (tests/support/racekit.h): the counter
// sale's lines, discount, deletion, closing and invoice, the day's closing,
// the reservations a sale takes over and their own save and deletion, the
// vouchers, and the customer orders with the note and the invoice made from
// them. Each pair on a company of its own, its titles and its document.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/servertime.h"
#include "documents/ddtorder.h"
#include "documents/saleinvoice.h"
#include "demorace.h"
#include "purchasing/pricelistgrid.h"
#include "reservations/reservation.h"
#include "sales/customerorders.h"
#include "sales/dailyclosing.h"
#include "sales/linequantity.h"
#include "sales/orderlines.h"
#include "sales/reservationtakeover.h"
#include "sales/saleclosing.h"
#include "sales/saleline.h"
#include "sales/serialregister.h"
#include "sales/salevoucher.h"
#include "sales/slsrpt.h"
#include "sales/vouchers.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Race::Side;
using Race::Stage;
using Race::Told;

namespace {

// The day and the hour are fixed, so the documents fall in 2026 whenever the test runs. The keys
// and the SQL of this file have that year written in and would find nothing if the day moved to
// another one.
const QDate kOggi(2026, 6, 15);
const FixedClock kClock(QDateTime(kOggi, QTime(10, 0)));
const QString kTemplate = u"9788804668237"_s;

// Reads the first column of the statement's result as a number, so it serves for sums and highest
// numbers as well as for COUNT(*). Statements that may find no rows wrap their value in COALESCE.
qint64 count(Database& db, const QString& sql, const QVariantMap& v)
{
    return scalar(db, sql, v).toLongLong();
}

// The form of a `left` check's answer: an empty text when the database agrees with what the side
// was told, otherwise the sentence that describes the disagreement. The sentence is built in
// either case, so it must not depend on the check having failed.
QString unless(bool agrees, const QString& what)
{
    return agrees ? QString() : what;
}

// A refusal as the counter tells it: the outcome's own name stands for the
// message the window shows for it.
Told told(bool done, const char* why)
{
    return done ? Told::ok() : Told::refusal(QString::fromLatin1(why));
}

// Turns the outcome of a change to a sale into what the clerk is told. The outcomes named here are
// ordinary answers for the side that comes second, so they count as refusals and not as failures
// of the race.
Told toldVariazione(const Sales::EsitoVariazione& e)
{
    using E = Sales::EsitoVariazione::Esito;
    switch (e.esito) {
    case E::Fatto: return Told::ok();
    case E::Registrata: return Told::refusal(u"vendita registrata"_s);
    case E::Fatturata: return Told::refusal(u"vendita fatturata"_s);
    case E::NonTrovata: return Told::refusal(u"vendita non trovata"_s);
    case E::ScontoNonValido: return Told::refusal(u"sconto non valido"_s);
    case E::InDubbio: return Told::refusal(u"scontrino in dubbio"_s);
    }
    // Reached only by an outcome the switch does not name. It counts as a failure, so a new
    // outcome cannot pass as an ordinary refusal; with no default label the compiler can also warn
    // about it.
    return Told::failed(u"?"_s);
}

// --- The counter sale ---------------------------------------------------------------------

const Sales::SaleTables kGiorno = Sales::SaleTables::per(1);

// The sale's number is known once setUpVendita() has stored it under "vendita", so this is of use
// only in scenes built on that one.
Sales::SaleKey venditaDi(const Stage& s)
{
    return Sales::SaleKey{s.company, 2026, s.number(u"vendita"_s)};
}

// The values for :u and :n of the statements on the scene's sale. The year is written in the SQL
// itself.
QVariantMap chiaveVendita(const Stage& s)
{
    return {{u"u"_s, s.company}, {u"n"_s, s.number(u"vendita"_s)}};
}

// The generic customer's data with another customer code put over it. The default is enough for
// plain sales; the reservation writes pass 2, the customer the scene's reservation belongs to.
Sales::DatiTestata testataVendita(qint32 cliente = 1)
{
    Sales::DatiTestata d;
    d.dataor = kOggi;
    d.cliente = Sales::clienteGenerico();
    d.cliente.cod_cliente = cliente;
    d.codlis = u"01"_s;
    return d;
}

// Rings up one title as the counter does. A key with number 0 starts a new sale, whose number
// comes back in the outcome's key; a key with a number adds to that sale.
Sales::EsitoRiga aggiungi(Database& db, Sales::SaleKey key, const QString& code, qint32 cliente = 1)
{
    Sales::RichiestaRiga r;
    r.tabelle = kGiorno;
    r.chiave = key;
    r.testata = testataVendita(cliente);
    r.codice = code;
    r.ora = kClock.now();
    return Sales::carica(db, r);
}

// Counts the sale's lines that meet one more condition. The condition is appended after AND, so it
// must be a complete one, and its own values must not be named :u or :n, since the sale's key is
// merged over them.
qint64 righeVendita(Database& db, const Stage& s, const QString& where, QVariantMap v = {})
{
    v.insert(chiaveVendita(s));
    return count(db, u"SELECT COUNT(*) FROM venmot WHERE codute = :u AND bannoc = 2026 AND bnumer = :n AND "_s + where, v);
}

// A sale of one copy of the first title, open.
void setUpVendita(Database& db, Stage& s)
{
    const Sales::EsitoRiga e = aggiungi(db, Sales::SaleKey{s.company, 2026, 0}, s.title(0));
    // A scene that could not be built stops the pair with an exception. Otherwise both sides would
    // be refused on a sale that does not exist, and the pair would seem to agree.
    if (e.esito != Sales::EsitoRiga::Esito::Aggiunta) throw std::runtime_error("the sale's first line was not added");
    s.values.insert(u"vendita"_s, e.chiave.numero);
}

// Locks the header row of the scene's sale, the row that the writes on that sale have in common,
// so that the two sides can be made to meet at it.
QList<Race::Hold> holdVendita(const Stage& s)
{
    return {{u"SELECT 1 FROM ventet WHERE codutente = :u AND anno = 2026 AND numero = :n FOR UPDATE"_s, chiaveVendita(s)}};
}

// The request for an immediate invoice of the scene's sale. It carries a pointer to the clock,
// which is good because kClock lives as long as the program.
Documents::SaleInvoice::Request fatturaVendita(const Stage& s)
{
    Documents::SaleInvoice::Request r;
    r.tables = kGiorno;
    r.clock = &kClock;
    r.sale = venditaDi(s);
    r.cod_tipo_doc = u"FATTIMM"_s;
    r.serie = u"FA"_s;
    r.testata.dataor = kOggi;
    r.testata.codpagamento = 12;
    r.testata.ivaspe = u"22"_s;
    return r;
}

// Describes the scenes and the writes; nothing runs here. In a write, `act` does the work for one
// side and answers what the clerk was told, and `left` then compares that answer with the stored
// rows. `marks` names what a write leaves behind and `clears` what it takes away, so that a check
// can ask clearedByOther() before it insists on finding its own result.
void addCounterSale(Race::Table& t)
{
    t.scene({u"vendita"_s, setUpVendita, holdVendita});
    // The same sale with its receipt printed: what the day's closing and the
    // invoice of a sale take.
    t.scene({u"vendita registrata"_s,
             [](Database& db, Stage& s) {
                 setUpVendita(db, s);
                 // Its receipt printed by a till that held it for the receipt.
                 if (Sales::prendiPerChiusura(db, kGiorno, venditaDi(s), u"CASSA"_s) != Sales::PresaChiusura::Presa
                     || Sales::registraVendita(db, kGiorno, venditaDi(s), u"CONTANTI"_s, std::nullopt, u"CASSA"_s)
                            != Sales::Registrazione::Registrata)
                     throw std::runtime_error("the sale was not registered");
             },
             holdVendita});
    // What the writes on an open sale leave in it. Deleting the sale takes these away together
    // with the sale, so a write that was told it succeeded may rightly find nothing afterwards. A
    // new write with a mark of its own in the open sale belongs in this list.
    const QStringList marksOfSale{u"vendita.nuova"_s, u"vendita.riga"_s, u"vendita.prezzi"_s, u"vendita.chiusa"_s};

    t.write({.name = u"vendita: titolo aggiunto"_s,
             .sites = {u"sales/saleline.cpp:carica"_s},
             .scene = u"vendita"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 const Sales::EsitoRiga e = aggiungi(db, venditaDi(s), s.title(1));
                 return told(e.esito == Sales::EsitoRiga::Esito::Aggiunta, "riga non aggiunta");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 // Raced against itself, the write adds the same title from both sides, so two
                 // lines are expected when both were told it was added. Against a different write,
                 // or when the other side was refused, there must be one.
                 const qint64 attese = x.other == x.self && x.otherTold.done() ? 2 : 1;
                 const qint64 n = righeVendita(db, s, u"articoli = :c"_s, {{u"c"_s, s.title(1)}});
                 return unless(n == attese, u"%1 lines of the title added for %2 told added"_s.arg(n).arg(attese));
             },
             .marks = {u"vendita.nuova"_s}});

    t.write({.name = u"vendita: riga cancellata"_s,
             .sites = {u"sales/saleline.cpp:eliminaRiga"_s},
             .scene = u"vendita"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) { return toldVariazione(Sales::eliminaRiga(db, kGiorno, venditaDi(s), 1)); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Here clearedByOther() is not asked: whatever the other side did, a line told
                 // deleted must not be there. The search is by title and not by line number, and
                 // the title added by the other write is the second one, so it is not mistaken for
                 // the first.
                 if (!x.told.done()) return QString();
                 // A line added meanwhile may take its number again.
                 return unless(righeVendita(db, s, u"articoli = :c"_s, {{u"c"_s, s.title(0)}}) == 0, u"the line deleted is stored"_s);
             },
             .marks = {u"vendita.riga"_s},
             .clears = {u"vendita.riga"_s, u"vendita.prezzi"_s}});

    t.write({.name = u"vendita: eliminata"_s,
             .sites = {u"sales/saleline.cpp:eliminaVendita"_s},
             .scene = u"vendita"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) { return toldVariazione(Sales::eliminaVendita(db, kGiorno, venditaDi(s))); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Lines with numabb filled in come from a reservation or a voucher and not from
                 // setUpVendita(), so the condition leaves them out. What remains of the first
                 // title would be the deleted sale's own line.
                 if (!x.told.done()) return QString();
                 // A line rung up meanwhile starts a new sale, which may take
                 // its number again: the sale's own line is gone.
                 return unless(righeVendita(db, s, u"articoli = :c AND COALESCE(numabb, 0) = 0"_s, {{u"c"_s, s.title(0)}}) == 0,
                               u"the sale deleted is stored"_s);
             },
             .marks = {u"vendita"_s},
             .clears = marksOfSale + QStringList{u"vendita"_s}});

    t.write({.name = u"vendita: prezzo cambiato"_s,
             .sites = {u"sales/saleline.cpp:calcola"_s},
             .scene = u"vendita"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // The sides set different prices, 15 and 16. The write marks and clears the same
                 // name as the discount below, because either of them replaces the prices the
                 // other one left; for the same reason there is no check that one's own price
                 // survived.
                 return toldVariazione(Sales::calcola(db, kGiorno, venditaDi(s), 1, Currency::fromWhole(15 + side), std::nullopt,
                                                      false, false));
             },
             .marks = {u"vendita.prezzi"_s},
             .clears = {u"vendita.prezzi"_s}});

    t.write({.name = u"vendita: sconto"_s,
             .sites = {u"sales/saleline.cpp:applicaSconto"_s},
             .scene = u"vendita"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // The amounts differ by side, 10 and 11. The second of two discounts works on a
                 // sale whose prices the first one has already changed, so the stored prices
                 // depend on the order and are not checked.
                 return toldVariazione(Sales::applicaSconto(db, kGiorno, venditaDi(s), Currency::fromWhole(10 + side), false, false));
             },
             .marks = {u"vendita.prezzi"_s},
             .clears = {u"vendita.prezzi"_s}});

    t.write({.name = u"vendita: copie cambiate"_s,
             .sites = {u"sales/linequantity.cpp:cambiaQuantita"_s},
             .scene = u"vendita"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 return toldVariazione(Sales::cambiaQuantita(db, kGiorno, venditaDi(s), 1, 2 + side, kClock.now()));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 // Side 0 asks for 2 copies and side 1 for 3, so the stored quantity tells whose
                 // change came last. When both succeed the earlier side is excused by
                 // clearedByOther(), as this write clears its own mark.
                 return unless(righeVendita(db, s, u"bns = 1 AND quantita = :q"_s, {{u"q"_s, 2 + x.side}}) == 1,
                               u"the line's copies are not as changed"_s);
             },
             .marks = {u"vendita.riga"_s},
             .clears = {u"vendita.riga"_s}});

    t.write({.name = u"vendita: chiusa allo scontrino"_s,
             .sites = {u"sales/saleclosing.cpp:prendiPerChiusura"_s, u"sales/saleclosing.cpp:registraVendita"_s},
             .scene = u"vendita"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // Each side is a till of its own, CASSA0 or CASSA1. With one name for both, the
                 // second could not be told from the first holding its own sale, and the pair
                 // would prove nothing.
                 const Sales::PresaChiusura presa = Sales::prendiPerChiusura(db, kGiorno, venditaDi(s), u"CASSA%1"_s.arg(side));
                 if (presa != Sales::PresaChiusura::Presa) return Told::refusal(u"vendita presa da un'altra cassa"_s);
                 // Between the two the till prints the receipt: a sale it took is its own to register.
                 const Sales::Registrazione r =
                     Sales::registraVendita(db, kGiorno, venditaDi(s), u"CONTANTI"_s, std::nullopt, u"CASSA%1"_s.arg(side));
                 // Losing the sale at the first step is an ordinary refusal. Losing it here is a
                 // failure, because the till has been given the sale and would already have
                 // printed its receipt.
                 if (r != Sales::Registrazione::Registrata)
                     return Told::failed(u"taken for its receipt, and then not registered: held or registered by another till"_s);
                 return Told::ok();
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 return unless(count(db, u"SELECT COUNT(*) FROM ventet WHERE codutente = :u AND anno = 2026 AND numero = :n "
                                         "AND regis = 'R'"_s,
                                     chiaveVendita(s)) == 1,
                               u"the sale closed is not registered"_s);
             },
             .marks = {u"vendita.chiusa"_s}});

    t.write({.name = u"vendita: scontrino al registratore"_s,
             .sites = {u"sales/serialregister.cpp:scontrinoSeriale"_s},
             .scene = u"vendita"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // The register writes to a line held in memory, so no device is needed, and each
                 // side has one of its own. The two tills meet only on the sale in the database.
                 CashRegister reg(std::make_unique<MemorySerialLine>());
                 reg.setPortName(u"MEMORIA"_s);
                 const Sales::ScontrinoSeriale r =
                     Sales::scontrinoSeriale(db, reg, kGiorno, venditaDi(s), Currency::fromWhole(12), false, true);
                 return r.inviato.ok ? Told::ok() : Told::refusal(r.inviato.message);
             }});

    // A till that stopped while it held the sale (its program of the pair's
    // own, silent as long as the hold): two tills take it over at once, and
    // only one of them may (the other is told the sale is taken); or the
    // stopped till comes back while printing and renews its hold as another
    // takes the sale over. Its heartbeat's row held longer: the till coming
    // back writes after the takeover, whose hold it then finds.
    t.scene({u"vendita di una cassa ferma"_s,
             [](Database& db, Stage& s) {
                 setUpVendita(db, s);
                 // The pair's number is part of the till's name, so that the heartbeat row
                 // inserted below is one of this pair's own and no other pair can lock or renew
                 // it.
                 const QString ferma = u"CASSA9#%1#1"_s.arg(s.pair);
                 s.values.insert(u"cassa ferma"_s, ferma);
                 QVariantMap v = chiaveVendita(s);
                 v.insert(u"p"_s, ferma);
                 // The hold is dated ten times its lifetime back, counted from the server's clock
                 // and not from the fixed one of this file. The heartbeat gets the same moment, so
                 // the till looks stopped by both signs; a fresh heartbeat would show a program
                 // still at work.
                 v.insert(u"ora"_s, serverSeconds(db) - 10 * Sales::kScadenzaTenuta);
                 run(db, u"UPDATE ventet SET dubbiopos = :p, dubbioora = :ora WHERE codutente = :u AND anno = 2026 AND numero = :n"_s, v);
                 run(db, u"INSERT INTO programmi_attivi (programma, battito) VALUES (:p, :ora)"_s, {{u"p"_s, ferma}, {u"ora"_s, v[u"ora"_s]}});
             },
             holdVendita,
             [](const Stage& s) {
                 return QList<Race::Hold>{{u"SELECT 1 FROM programmi_attivi WHERE programma = :p FOR UPDATE"_s,
                                           {{u"p"_s, s.values.value(u"cassa ferma"_s)}}}};
             }});
    // The sale held by the till told it holds it, and by no till told it does not.
    const auto tenutaDa = [](Database& db, const Stage& s, const Side& x, const QString& cassa) {
        // A sale that nobody holds gives an empty text, which equals no till's name. The lambda is
        // copied into the two checks that use it, because they run long after this function and
        // its local variables are gone.
        const QString held =
            scalar(db, u"SELECT dubbiopos FROM ventet WHERE codutente = :u AND anno = 2026 AND numero = :n"_s, chiaveVendita(s))
                .toString();
        if (x.told.done() && held != cassa) return u"told it holds the sale, which is held by "_s + held;
        if (!x.told.done() && held == cassa) return u"told the sale is taken, and it is still its own"_s;
        return QString();
    };
    t.write({.name = u"vendita di una cassa ferma: presa da un'altra"_s,
             .sites = {u"sales/saleclosing.cpp:subentra"_s},
             .scene = u"vendita di una cassa ferma"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // As the closing does it once the clerk agreed: the hold read, then taken if still that hold.
                 const std::optional<Sales::TenutaChiusura> t = Sales::leggiTenuta(db, kGiorno, venditaDi(s));
                 // The side that reads after the other has taken the sale over finds a new hold
                 // that has not expired, and stops here. The side that read the old hold too late
                 // is stopped by subentra(), which receives the hold as it was read.
                 if (!t || !t->scaduta) return Told::refusal(u"vendita tenuta da una cassa attiva"_s);
                 if (!Sales::subentra(db, kGiorno, venditaDi(s), *t, u"CASSA%1#2#2"_s.arg(side)))
                     return Told::refusal(u"vendita presa da un'altra cassa"_s);
                 return Told::ok();
             },
             .left = [tenutaDa](Database& db, const Stage& s, const Side& x) { return tenutaDa(db, s, x, u"CASSA%1#2#2"_s.arg(x.side)); }});
    t.write({.name = u"vendita di una cassa ferma: tenuta rinnovata"_s,
             .sites = {u"sales/saleclosing.cpp:rinnovaTenuta"_s},
             .scene = u"vendita di una cassa ferma"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // Both sides renew under the stopped till's own name, so when this write meets
                 // itself both may succeed and both find the sale held by that name. Against a
                 // takeover only one of the two names can be stored at the end.
                 return told(Sales::rinnovaTenuta(db, kGiorno, venditaDi(s), s.values.value(u"cassa ferma"_s).toString()),
                             "vendita presa da un'altra cassa");
             },
             .left = [tenutaDa](Database& db, const Stage& s, const Side& x) {
                 return tenutaDa(db, s, x, s.values.value(u"cassa ferma"_s).toString());
             }});

    t.write({.name = u"vendita: presa per il buono"_s,
             .sites = {u"sales/saleclosing.cpp:prendiPerBuono"_s},
             .scene = u"vendita"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 return told(Sales::prendiPerBuono(db, kGiorno, venditaDi(s), u"CASSA%1"_s.arg(side)), "vendita presa da un'altra cassa");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // The till told the sale is its own holds it, unless the sale is gone since.
                 const QVariant held = scalar(db, u"SELECT dubbiopos FROM ventet WHERE codutente = :u AND anno = 2026 AND numero = :n"_s,
                                              chiaveVendita(s));
                 // No row means that the sale was deleted after it was taken, so there is no hold
                 // left to compare. A row whose hold was emptied is another matter: its empty text
                 // differs from the till's name and is reported.
                 if (!held.isValid()) return QString();
                 return unless(held.toString().trimmed() == u"CASSA%1"_s.arg(x.side),
                               u"taken for the voucher, and held by \"%1\""_s.arg(held.toString().trimmed()));
             }});

    t.write({.name = u"vendita registrata: fatturata"_s,
             .sites = {u"documents/saleinvoice.cpp:crea"_s},
             .scene = u"vendita registrata"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) { return Told::of(Documents::SaleInvoice::crea(db, fatturaVendita(s)).refusal); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // The sale's invoice lines follow it into the archive.
                 const qint64 fatture = count(db, u"SELECT COUNT(DISTINCT bnumer) FROM fatmo WHERE codute = :u "
                                                  "AND origve IN ('V', 'A')"_s,
                                              {{u"u"_s, s.company}});
                 // A side told it made the invoice must find exactly one for the company. A side
                 // that was refused may find one, made by the other, or none; two would mean that
                 // the sale was invoiced twice.
                 if (x.told.done()) return unless(fatture == 1, u"%1 invoices of the sale"_s.arg(fatture));
                 return unless(fatture <= 1, u"%1 invoices of the sale"_s.arg(fatture));
             },
             .marks = {u"vendita.fatturata"_s}});

    t.write({.name = u"vendita registrata: giornata chiusa"_s,
             .sites = {u"sales/dailyclosing.cpp:archiviaVendita"_s, u"sales/dailyclosing.cpp:registraInvio"_s},
             .scene = u"vendita registrata"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage&, int side) {
                 // The side is used as the minute, so the two reports are made at 19:00 and 19:01
                 // and can be told apart.
                 Sales::SlsrptReport report(kOggi, QDateTime(kOggi, QTime(19, side)),
                                            Sales::SlsrptIdentity{u"libreria"_s, u"8012345678907"_s});
                 // The closing works on the whole day and not on one sale, and has no refusal to
                 // report. The till that comes second finds nothing left to move and is still told
                 // it is done, so the check below must hold for both.
                 Sales::archiviaGiornata(db, report, {});
                 return Told::ok();
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // Moved once: the day's tables hold it no more (a sale rung up
                 // meanwhile may take its number again), the archive once.
                 const qint64 oggi = count(db, u"SELECT COUNT(*) FROM ventet WHERE codutente = :u AND anno = 2026 AND numero = :n "
                                               "AND regis = 'R'"_s,
                                           chiaveVendita(s));
                 // The archive is searched by title and not by number, since the title belongs to
                 // this pair alone. The sum of the two tables would not be enough: a sale left in
                 // the day and missing from the archive would also count as one.
                 const qint64 archivio = count(db, u"SELECT COUNT(*) FROM venmo WHERE codute = :u AND articoli = :c"_s,
                                               {{u"u"_s, s.company}, {u"c"_s, s.title(0)}});
                 return unless(oggi == 0 && archivio == 1, u"the sale is %1 times in the day and %2 in the archive"_s.arg(oggi).arg(archivio));
             },
             .marks = {u"vendita.archiviata"_s}});
}

// --- Reservations taken over ---------------------------------------------------------------

QVariantMap chiavePrenotazione(const Stage& s)
{
    // The values for :u and :n of the statements on the scene's reservation. The same two serve on
    // the sale lines, where the reservation's number is stored as numabb.
    return {{u"u"_s, s.company}, {u"n"_s, s.number(u"prenotazione"_s)}};
}

// A reservation of the first title for customer 2, arrived ("A"), marked for
// the pick-list; its copy counted among the title's reserved ones. Its number
// is the company's last, as the entry window numbers a new one; the windows
// keep its identity.
void setUpPrenotazione(Database& db, Stage& s)
{
    // The highest number of the year plus one; COALESCE makes the first reservation of a company
    // number 1. Nothing is locked here, which is enough as long as the scene is built before the
    // sides start.
    const qint32 numero =
        qint32(count(db, u"SELECT COALESCE(MAX(bnumer), 0) + 1 FROM prenotazioni WHERE codute = :u AND bannoc = 2026"_s,
                     {{u"u"_s, s.company}}));
    const qint64 id = insertIdentified(db, u"prenotazioni"_s,
              {{u"codute"_s, s.company},     {u"bannoc"_s, 2026},
               {u"bnumer"_s, numero},        {u"bns"_s, 1},
               {u"bdator"_s, kOggi},         {u"articoli"_s, s.title(0)},
               {u"descrizione"_s, u"PRENOTATO"_s},
               {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(12))},
               {u"sconto"_s, 0.0},           {u"przsco"_s, QVariant::fromValue(Currency::fromWhole(12))},
               {u"quantita"_s, 1},           {u"colli"_s, 1},
               {u"totrig"_s, QVariant::fromValue(Currency::fromWhole(12))},
               {u"unitam"_s, u"PZ"_s},       {u"cliente"_s, 2},
               {u"dsccliente"_s, u"ROSSI MARIO"_s},
               {u"bflag1"_s, u"A"_s},        {u"acconto"_s, QVariant::fromValue(Currency())},
               {u"sel"_s, u"X"_s}});
    // The title's count of reserved copies is set to the reservation's single copy. Left at
    // another value, the stock figures of the title would disagree before the race began, and the
    // pair could not show who spoiled them.
    run(db, u"UPDATE articoli SET qpreno = 1 WHERE codart = :c"_s, {{u"c"_s, s.title(0)}});
    s.values.insert(u"prenotazione"_s, numero);
    s.values.insert(u"prenotazione.id"_s, id);
}

// The identity of the reservation as it was inserted. It is passed beside the number in the writes
// that act on a reservation shown in a window, since a number can be given again after a deletion
// and would then name another customer's reservation.
qint64 idPrenotazione(const Stage& s)
{
    return s.values.value(u"prenotazione.id"_s).toLongLong();
}

// A new reservation of the second title for customer 3, as the entry window
// saves it: numbered as the company's last + 1 unless a number is typed.
Told nuovaPrenotazione(Database& db, const Stage& s, int side, qint32 numero = 0, qint32 cliente = 3, int titolo = 1)
{
    Reservations::Entry e;
    // The number stays empty when 0 is passed, which leaves the numbering to the save itself.
    if (numero != 0) e.numerw = QString::number(numero);
    e.dataprew = u"15/06/2026"_s;
    e.codcliw = QString::number(cliente);
    e.descliw = u"BIANCHI LAURA"_s;
    // The sides ask for 1 and 2 copies. This is how nuovaStored() recognises later which of the
    // new reservations is its own, so the formula must stay the same in both places.
    e.copiew = QString::number(1 + side);
    e.accontow = u"2,00"_s;
    e.statow = u"P"_s;
    e.codarw = s.title(titolo);
    e.desarw = u"NUOVA"_s;
    e.prezzow = u"12,00"_s;
    e.scontow = u"0"_s;
    e.przscow = u"12,00"_s;
    e.stato_cliente = u"A"_s;
    // The empty third argument says that no reservation was open in the window, which makes this a
    // new one. The write that saves an existing reservation passes there what its window had read.
    return Told::of(Reservations::save(db, Reservations::Context{s.company, 2026, kOggi}, {}, e).refusal);
}

// The reservations of a customer (the new ones), as "number copies" lines.
QStringList nuovePrenotazioni(Database& db, const Stage& s, qint32 cliente)
{
    QStringList out;
    // A row becomes a text such as "2 1": reservation number 2 with 1 copy. nuovaStored() takes
    // the two parts apart again at the blank.
    for (Query q = run(db, u"SELECT bnumer, quantita FROM prenotazioni WHERE codute = :u AND bannoc = 2026 AND cliente = :c "
                           "ORDER BY bnumer"_s,
                       {{u"u"_s, s.company}, {u"c"_s, cliente}});
         q.next();)
        out.append(u"%1 %2"_s.arg(q.integer(u"bnumer"_s)).arg(q.integer(u"quantita"_s)));
    return out;
}

QString statoPrenotazione(Database& db, const Stage& s)
{
    // Gives "A" for a reservation that has arrived and "V" for one that was sold. A deleted
    // reservation gives an empty text, which differs from both.
    return scalar(db, u"SELECT bflag1 FROM prenotazioni WHERE codute = :u AND bannoc = 2026 AND bnumer = :n"_s, chiavePrenotazione(s))
        .toString()
        .trimmed();
}

// The reservation sold by exactly one sale line of the title.
QString vendutaUnaVolta(Database& db, const Stage& s, const Side& x)
{
    // A sale line points back to the reservation it sells through annabb and numabb, the
    // reservation's year and number. Counting the lines with this pair of values shows a
    // reservation sold twice, whichever sale they are in.
    const qint64 righe = count(db, u"SELECT COUNT(*) FROM venmot WHERE codute = :u AND annabb = 2026 AND numabb = :n"_s,
                               chiavePrenotazione(s));
    // The side told it sold the reservation needs one line and the state "V" together: a line
    // without the state would leave the reservation free to be sold again. If it was refused, or
    // the reservation was deleted later, it is enough that there is no second line.
    if (x.told.done() && !x.clearedByOther())
        return unless(righe == 1 && statoPrenotazione(db, s) == u"V",
                      u"%1 sale lines for the reservation, which is \"%2\""_s.arg(righe).arg(statoPrenotazione(db, s)));
    return unless(righe <= 1, u"%1 sale lines for one reservation"_s.arg(righe));
}

// A new reservation's side (its copies 1 + side) stored once when told
// saved (under `numero` when typed), not at all when refused.
QString nuovaStored(Database& db, const Stage& s, const Side& x, qint32 numero, qint32 cliente = 3)
{
    QStringList own;
    // Keeps the reservations whose copies are 1 plus the side, the quantity nuovaPrenotazione()
    // typed for it. The other side's reservation has another quantity and does not disturb the
    // count, even when it has the same customer.
    for (const QString& r : nuovePrenotazioni(db, s, cliente))
        if (r.section(u' ', 1) == QString::number(1 + x.side)) own.append(r);
    // A refusal must leave nothing behind. A row found here means that part of a refused save was
    // stored all the same.
    if (!x.told.done()) return unless(own.isEmpty(), u"a new reservation refused is stored: "_s + own.join(u", "_s));
    if (own.size() != 1) return u"%1 new reservations stored for one told saved"_s.arg(own.size());
    return unless(numero == 0 || own.first().section(u' ', 0, 0) == QString::number(numero),
                  u"the new reservation is %1, typed %2"_s.arg(own.first()).arg(numero));
}

void addReservations(Race::Table& t)
{
    t.scene({u"prenotazione"_s, setUpPrenotazione, [](const Stage& s) {
                 // Locks the reservation's own row, at which the different ways of selling,
                 // changing and deleting it meet.
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM prenotazioni WHERE codute = :u AND bannoc = 2026 AND bnumer = :n FOR UPDATE"_s,
                      chiavePrenotazione(s)}};
             }});

    t.write({.name = u"prenotazione: presa per numero"_s,
             .sites = {u"sales/reservationtakeover.cpp:caricap"_s, u"sales/reservationtakeover.cpp:takeOver"_s},
             .scene = u"prenotazione"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 Sales::RichiestaPrenotazione r;
                 r.tabelle = kGiorno;
                 // Number 0 starts a new sale, so each side sells the reservation in a sale of its
                 // own and the two have no sale header in common. Only the reservation can keep
                 // them apart.
                 r.chiave = Sales::SaleKey{s.company, 2026, 0};
                 r.testata = testataVendita(2);
                 r.anno = 2026;
                 r.numero = s.number(u"prenotazione"_s);
                 r.ora = kClock.now();
                 // The identity goes along with the number, so that the takeover can tell the
                 // reservation its window showed from a later one under the same number.
                 r.id = idPrenotazione(s);
                 return told(Sales::caricap(db, r).esito == Sales::EsitoPrenotazione::Esito::Aggiunta, "prenotazione non disponibile");
             },
             .left = vendutaUnaVolta,
             .marks = {u"prenotazione.venduta"_s},
             .acts = {u"prenotazione"_s}});

    t.write({.name = u"prenotazione: presa dalla scelta"_s,
             .sites = {u"sales/reservationtakeover.cpp:carica_pre(Database&, const RichiestaPrelievo&)"_s},
             .scene = u"prenotazione"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 // This request names no reservation. It takes the ones stored with the
                 // pick-list's mark, which setUpPrenotazione() has set on the scene's reservation.
                 Sales::RichiestaPrelievo r;
                 r.tabelle = kGiorno;
                 r.chiave = Sales::SaleKey{s.company, 2026, 0};
                 r.testata = testataVendita(2);
                 r.anno = 2026;
                 r.ora = kClock.now();
                 const Sales::EsitoPrelievo e = Sales::carica_pre(db, r);
                 // The whole request may be done while a row in it was not taken, so both outcomes
                 // are asked. With no marked reservation left the list is empty, and the check on
                 // isEmpty() must come before first().
                 const bool presa = e.esito == Sales::EsitoPrelievo::Esito::Fatto && !e.righe.isEmpty()
                                    && e.righe.first().esito == Sales::RigaPrelievo::Esito::Presa;
                 return told(presa, "prenotazione non disponibile");
             },
             .left = vendutaUnaVolta,
             .marks = {u"prenotazione.venduta"_s},
             // It takes the reservations whose marks are stored, as they are then.
             .acts = Race::Write::Acts::none()});

    // The pick-list's mark on the row it shows, stored at once.
    t.write({.name = u"prenotazione: segnata"_s,
             .scene = u"prenotazione"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // Side 1 sets the mark and side 0 takes it off. Raced against the takeover by
                 // marks, the two sides therefore try both cases: the mark confirmed and the mark
                 // removed as the reservation is about to be taken.
                 return told(Sales::segnaPrenotazione(db, s.company, 2026, s.number(u"prenotazione"_s), side == 1,
                                                      idPrenotazione(s)),
                             "prenotazione non trovata");
             },
             .acts = {u"prenotazione"_s}});

    t.write({.name = u"prenotazione: presa dall'elenco"_s,
             .sites = {u"sales/reservationtakeover.cpp:carica_pre(Database&, const RichiestaPresa&)"_s},
             .scene = u"prenotazione"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 // The third way of taking the same reservation. It has a request type of its own,
                 // and the overload of carica_pre() is chosen by that type, which is why the name
                 // under `sites` includes the parameters.
                 Sales::RichiestaPresa r;
                 r.codute = s.company;
                 r.anno_contabile = 2026;
                 r.anno = 2026;
                 r.numero = s.number(u"prenotazione"_s);
                 r.id = idPrenotazione(s);
                 r.codlis = u"01"_s;
                 r.ora = kClock.now();
                 return told(Sales::carica_pre(db, r).esito == Sales::EsitoPresa::Esito::Presa, "prenotazione non disponibile");
             },
             .left = vendutaUnaVolta,
             .marks = {u"prenotazione.venduta"_s},
             .acts = {u"prenotazione"_s}});

    t.write({.name = u"prenotazione: salvata"_s,
             .sites = {u"reservations/reservation.cpp:save"_s},
             .scene = u"prenotazione"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 Reservations::Entry e;
                 e.numerw = QString::number(s.number(u"prenotazione"_s));
                 e.dataprew = u"15/06/2026"_s;
                 e.codcliw = u"2"_s;
                 e.descliw = u"ROSSI MARIO"_s;
                 // Side 0 saves the reservation with the single copy it already had, side 1 raises
                 // it to 2, so both an unchanged and a changed quantity are tried.
                 e.copiew = QString::number(1 + side);
                 e.accontow = u"0"_s;
                 e.statow = u"A"_s;
                 e.codarw = s.title(0);
                 e.desarw = u"PRENOTATO"_s;
                 e.prezzow = u"12,00"_s;
                 e.scontow = u"0"_s;
                 e.przscow = u"12,00"_s;
                 e.stato_cliente = u"A"_s;
                 // The reservation as the window read it before the clerk typed: its number,
                 // state, copies, title and identity. These are the values setUpPrenotazione()
                 // stored, and they must be changed together with it, or the save would start from
                 // a reservation that was never there.
                 const Reservations::Opened opened{s.number(u"prenotazione"_s), u"A"_s, 1, s.title(0), idPrenotazione(s)};
                 return Told::of(Reservations::save(db, Reservations::Context{s.company, 2026, kOggi}, opened, e).refusal);
             },
             .marks = {u"prenotazione.salvata"_s},
             .clears = {u"prenotazione.salvata"_s},
             .acts = {u"prenotazione"_s}});

    t.write({.name = u"prenotazione: eliminata"_s,
             .sites = {u"reservations/reservation.cpp:remove"_s},
             .scene = u"prenotazione"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 // The side that comes second finds no reservation and is told so. The write
                 // clears both the saved and the sold mark: a reservation may be sold and then
                 // deleted, after which the seller can no longer be asked to find the state "V".
                 return told(Reservations::remove(db, Reservations::Key{s.company, 2026, s.number(u"prenotazione"_s),
                                                                        idPrenotazione(s)})
                                 .found,
                             "prenotazione non trovata");
             },
             .marks = {u"prenotazione"_s},
             .clears = {u"prenotazione.salvata"_s, u"prenotazione.venduta"_s},
             .acts = {u"prenotazione"_s}});

    // A new reservation at "Nuovo": its number the company's last + 1, taken
    // inside the save; two at once take two numbers.
    t.write({.name = u"prenotazione: nuova"_s,
             .sites = {u"reservations/reservation.cpp:save"_s},
             .scene = u"prenotazione"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) { return nuovaPrenotazione(db, s, side); },
             .left = [](Database& db, const Stage& s, const Side& x) { return nuovaStored(db, s, x, 0); },
             .acts = Race::Write::Acts::none()});

    // The same with its number typed: two workstations typing one number
    // at once store one reservation, the other told the number is taken.
    t.write({.name = u"prenotazione: nuova col numero"_s,
             .sites = {u"reservations/reservation.cpp:save"_s, u"reservations/reservation.cpp:unlessNumberTaken"_s},
             .scene = u"prenotazione"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 // Ten past the scene's number stays clear of the numbers taken by last + 1. With
                 // the scene's reservation at 1 the typed number is 11, while an unnumbered one
                 // saved first gets 2 and one saved afterwards gets 12.
                 return nuovaPrenotazione(db, s, side, s.number(u"prenotazione"_s) + 10);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 return nuovaStored(db, s, x, s.number(u"prenotazione"_s) + 10);
             },
             .acts = Race::Write::Acts::none()});

    // A line rung up for the customer who reserved the title: it sells the
    // reservation on, as a takeover at another till would.
    t.write({.name = u"prenotazione: titolo venduto al cliente"_s,
             .sites = {u"sales/saleline.cpp:carica"_s},
             .scene = u"prenotazione"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 // Customer 2 and the first title are those of the scene's reservation; with
                 // another customer or title the line would have no reservation to sell. The sale
                 // is a new one at each side.
                 const Sales::EsitoRiga e = aggiungi(db, Sales::SaleKey{s.company, 2026, 0}, s.title(0), 2);
                 return told(e.esito == Sales::EsitoRiga::Esito::Aggiunta, "riga non aggiunta");
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 // The side's own answer is not looked at, because the line may be rung up with or
                 // without the reservation: if another till has sold it, the title is still sold
                 // to the customer. The check is on the reservation alone.
                 const qint64 righe = count(db, u"SELECT COUNT(*) FROM venmot WHERE codute = :u AND annabb = 2026 AND numabb = :n"_s,
                                            chiavePrenotazione(s));
                 // A reservation deleted after its sale has no state left to agree with.
                 const bool tolta = count(db, u"SELECT COUNT(*) FROM prenotazioni WHERE codute = :u AND bannoc = 2026 AND bnumer = :n"_s,
                                          chiavePrenotazione(s))
                                    == 0;
                 const bool venduta = statoPrenotazione(db, s) == u"V";
                 // At most one line may sell the reservation, and it must be "V" exactly when
                 // there is one. One line with state "A" fails, and so does "V" without a line; a
                 // deleted reservation is excused from the second half only.
                 return unless(righe <= 1 && (tolta || (righe == 1) == venduta),
                               u"%1 sale lines for the reservation, which is \"%2\""_s.arg(righe).arg(statoPrenotazione(db, s)));
             },
             .acts = Race::Write::Acts::none()});

    // A new reservation of another customer and title at once: the two
    // meet only on the number.
    t.write({.name = u"prenotazione: nuova d'un altro cliente"_s,
             .sites = {u"reservations/reservation.cpp:save"_s},
             .scene = u"prenotazione"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) { return nuovaPrenotazione(db, s, side, 0, 4, 0); },
             .left = [](Database& db, const Stage& s, const Side& x) { return nuovaStored(db, s, x, 0, 4); },
             .acts = Race::Write::Acts::none()});

    // The reservation the windows show: deleted at another workstation, its
    // number is given to the next new one.
    t.kind({.name = u"prenotazione"_s,
            .table = u"prenotazioni"_s,
            .scene = u"prenotazione"_s,
            .deletes = u"prenotazione: eliminata"_s,
            .adds = u"prenotazione: nuova"_s,
            .rows = [](Database& db, const Stage& s) {
                // The row stored under the shown number, as text. After the deletion and a new
                // reservation the same number may show different content, and that difference is
                // what the comparison needs.
                return Race::rowsText(db, u"prenotazioni"_s, u"codute = :u AND bannoc = 2026 AND bnumer = :n"_s,
                                      chiavePrenotazione(s), u"bnumer"_s);
            }});
}

// --- Vouchers ---------------------------------------------------------------------------------

Sales::VoucherKey buonoDi(const Stage& s)
{
    return Sales::VoucherKey{s.company, 2026, s.number(u"buono"_s), 1};
}

// An open voucher of 5,00 issued by a sale of its own.
void setUpBuono(Database& db, Stage& s)
{
    // The voucher is issued through the program's own function and not inserted by hand, so the
    // rows that go with it are there as well. Its number is given by that function and kept for
    // the two sides.
    Sales::RichiestaBuono r;
    r.codute = s.company;
    r.anno = 2026;
    r.dataor = kOggi;
    r.valore = Currency::fromWhole(5);
    r.cliente = Sales::clienteGenerico();
    r.codlis = u"01"_s;
    r.ora = kClock.now();
    const Sales::EsitoBuono e = Sales::emettiBuono(db, r);
    if (e.esito != Sales::EsitoBuono::Esito::Emesso) throw std::runtime_error("the voucher was not issued");
    s.values.insert(u"buono"_s, e.numero);
}

void addVouchers(Race::Table& t)
{
    // Locks the voucher's row in abbuoni, which the spending and the deletion both need.
    t.scene({u"buono"_s, setUpBuono, [](const Stage& s) {
                 return QList<Race::Hold>{{u"SELECT 1 FROM abbuoni WHERE codute = :u AND bannoc = 2026 AND bnumer = :n FOR UPDATE"_s,
                                           {{u"u"_s, s.company}, {u"n"_s, s.number(u"buono"_s)}}}};
             }});
    const auto spesoUnaVolta = [](Database& db, const Stage& s, const Side& x) {
        // A spent voucher is found like a sold reservation, by the year and number its sale line
        // carries in annabb and numabb. Told spent, there must be one such line; refused or
        // deleted since, there may be one at most.
        const qint64 righe = count(db, u"SELECT COUNT(*) FROM venmot WHERE codute = :u AND annabb = 2026 AND numabb = :n"_s,
                                   {{u"u"_s, s.company}, {u"n"_s, s.number(u"buono"_s)}});
        if (x.told.done() && !x.clearedByOther()) return unless(righe == 1, u"the voucher is in %1 sale lines"_s.arg(righe));
        return unless(righe <= 1, u"the voucher is in %1 sale lines"_s.arg(righe));
    };

    t.write({.name = u"buono: speso"_s,
             .sites = {u"sales/vouchers.cpp:spendVoucher"_s},
             .scene = u"buono"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // The header is filled in as for a first line, and each side spends the voucher
                 // as a till of its own. Nothing in the request says that the voucher is still
                 // open: that has to be found out while it is being spent.
                 Sales::SpendRequest r;
                 r.buono = buonoDi(s);
                 r.anno_contabile = r.anno_sel = 2026;
                 r.tabelle = kGiorno;
                 r.testata = testataVendita();
                 r.ora = kClock.now();
                 return told(Sales::spendVoucher(db, r).esito == Sales::SpendResult::Esito::Speso, "buono non disponibile");
             },
             .left = spesoUnaVolta,
             .marks = {u"buono.speso"_s}});

    t.write({.name = u"buono: eliminato"_s,
             .sites = {u"sales/vouchers.cpp:deleteVoucher"_s},
             .scene = u"buono"_s,
             .act = [](Database& db, const Stage& s, int) {
                 return told(Sales::deleteVoucher(db, buonoDi(s)) == Sales::DeleteResult::Eliminato, "buono non eliminato");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Looked at from the side that deleted: no sale line may carry the voucher's
                 // number. A refused deletion has nothing to prove here, since the voucher may
                 // then have been spent by the other side.
                 if (!x.told.done()) return QString();
                 const qint64 speso = count(db, u"SELECT COUNT(*) FROM venmot WHERE codute = :u AND annabb = 2026 AND numabb = :n"_s,
                                            {{u"u"_s, s.company}, {u"n"_s, s.number(u"buono"_s)}});
                 return unless(speso == 0, u"a voucher deleted was spent"_s);
             },
             .marks = {u"buono"_s},
             .clears = {u"buono.speso"_s}});

    t.write({.name = u"buono: emesso"_s,
             .sites = {u"sales/salevoucher.cpp:emettiBuono"_s},
             .scene = u"buono"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 // A second voucher, of 3,00, issued beside the scene's own of 5,00. It shares
                 // neither row nor number with that one, so two issues can meet only while the
                 // number is being chosen and on the title the vouchers have in common.
                 Sales::RichiestaBuono r;
                 r.codute = s.company;
                 r.anno = 2026;
                 r.dataor = kOggi;
                 r.valore = Currency::fromWhole(3);
                 r.cliente = Sales::clienteGenerico();
                 r.codlis = u"01"_s;
                 r.ora = kClock.now();
                 return told(Sales::emettiBuono(db, r).esito == Sales::EsitoBuono::Esito::Emesso, "buono non emesso");
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Each voucher its own number.
                 const qint64 numeri = count(db, u"SELECT COUNT(DISTINCT bnumer) FROM abbuoni WHERE codute = :u AND bannoc = 2026"_s,
                                             {{u"u"_s, s.company}});
                 const qint64 righe = count(db, u"SELECT COUNT(*) FROM abbuoni WHERE codute = :u AND bannoc = 2026"_s, {{u"u"_s, s.company}});
                 // Holds whatever the sides were told. When the write meets itself and both
                 // succeed there are three vouchers, the scene's and two new ones, and they must
                 // have three numbers; two sharing one would give 3 against 2.
                 return unless(numeri == righe, u"%1 vouchers under %2 numbers"_s.arg(righe).arg(numeri));
             }});
}

// --- Customer orders ------------------------------------------------------------------------

// The order as its window holds it: number and identity.
Sales::OrdiniClienti::OrderKey ordineDi(const Stage& s)
{
    // The writes that act on the shown order pass the number and the identity together. Number 0
    // without an identity, as setUpOrdine() uses it, means an order still to be created.
    return Sales::OrdiniClienti::OrderKey{s.company, 2026, s.number(u"ordine"_s), s.values.value(u"ordine.id"_s).toLongLong()};
}

// The identity of the order's first line, kept apart from its number because a line added after a
// deletion can get number 1 again.
qint64 idRigaOrdine(const Stage& s)
{
    return s.values.value(u"ordine.riga.id"_s).toLongLong();
}

QVariantMap chiaveOrdine(const Stage& s)
{
    return {{u"u"_s, s.company}, {u"n"_s, s.number(u"ordine"_s)}};
}

Sales::OrdiniClienti::DatiTestata testataOrdine()
{
    // The header as the window hands it over, with the date as typed text. Customer 2 is the owner
    // of the scene's order; the write that makes a new order puts another code over it.
    Sales::OrdiniClienti::DatiTestata d;
    d.dataw = u"15/06/2026"_s;
    d.des_cliente = u"ROSSI MARIO"_s;
    d.cod_cliente = 2;
    d.cod_pagamento = 12;
    return d;
}

Sales::OrdiniClienti::RigaDigitata rigaOrdine(const QString& code, qint64 copie, qint32 riga = 0)
{
    // The line as typed: numbers, price and date are texts, and the copies go into both colliw and
    // quanw. Line number 0 adds a new line, while 1 stands for the line setUpOrdine() stored and
    // needs its identity as well.
    Sales::OrdiniClienti::RigaDigitata r;
    r.riga_sel = riga;
    r.codarw = code;
    r.descrw = u"TITOLO"_s;
    r.umw = u"PZ"_s;
    r.colliw = QString::number(copie);
    r.quanw = QString::number(copie);
    r.prezzow = u"12,00"_s;
    r.Ivaw = u"51"_s;
    r.Statow = u"V"_s;
    r.codcliw = u"2"_s;
    r.dataw = u"15/06/2026"_s;
    r.stato_cliente = u"A"_s;
    return r;
}

qint64 righeOrdine(Database& db, const Stage& s, const QString& where, QVariantMap v = {})
{
    // The order's key is merged over the caller's values, so a condition may use names such as :c
    // and :q but not :u and :n. Pass "1 = 1" to count the lines without a further condition.
    v.insert(chiaveOrdine(s));
    return count(db, u"SELECT COUNT(*) FROM movimenti WHERE codute = :u AND bannoc = 2026 AND bnumer = :n AND "_s + where, v);
}

// An order of customer 2: one line of 3 copies of the first title. The
// window keeps the numbers and identities of the order and its line.
void setUpOrdine(Database& db, Stage& s)
{
    // The header comes first because the line needs an order to belong to. The `true` and the
    // number 0 ask for a new order; the number and identity it received come back in the result.
    const Sales::OrdiniClienti::SavedHeader h =
        Sales::OrdiniClienti::creot(db, kClock, Sales::OrdiniClienti::OrderKey{s.company, 2026, 0}, true, testataOrdine());
    if (h.refusal) throw std::runtime_error(h.refusal->message.toStdString());
    // The number and the identity have to be stored before the line is loaded, since ordineDi()
    // reads them from the stage. In the reverse order the line would be addressed to order 0.
    s.values.insert(u"ordine"_s, h.numero);
    s.values.insert(u"ordine.id"_s, h.id);
    const Sales::OrdiniClienti::EsitoCarica e = Sales::OrdiniClienti::carica(db, kClock, ordineDi(s), rigaOrdine(s.title(0), 3));
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
    s.values.insert(u"ordine.riga.id"_s, e.id);
    // The second title in the public price list, for the price-list grid.
    insertRow(db, u"listi01"_s,
              {{u"codart"_s, s.title(1)}, {u"codlis"_s, u"01"_s}, {u"desart"_s, u"TITOLO"_s}, {u"umart"_s, u"PZ"_s},
               {u"imbart"_s, 1}, {u"przart"_s, 120000}, {u"ivart"_s, u"51"_s}, {u"ea1art"_s, s.title(1)},
               {u"tipges"_s, u"M"_s}});
}

// The order's header and lines stored under the shown number, as text.
QString righeDellOrdine(Database& db, const Stage& s)
{
    // Header and lines in one text, so that a change in either shows in a comparison. The lines
    // are put in the order of their number, without which equal contents might compare as
    // different.
    return Race::rowsText(db, u"testa"_s, u"codutente = :u AND anno = 2026 AND numero = :n"_s, chiaveOrdine(s), u"numero"_s)
           + u"\n"_s
           + Race::rowsText(db, u"movimenti"_s, u"codute = :u AND bannoc = 2026 AND bnumer = :n"_s, chiaveOrdine(s), u"bns"_s);
}

void addCustomerOrders(Race::Table& t)
{
    // Locks the order's header, which the writes on its lines are expected to take before they
    // touch a line; addHolds() relies on the same order.
    t.scene({u"ordine cliente"_s, setUpOrdine, [](const Stage& s) {
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM testa WHERE codutente = :u AND anno = 2026 AND numero = :n FOR UPDATE"_s, chiaveOrdine(s)}};
             }});

    t.write({.name = u"ordine cliente: riga aggiunta"_s,
             .sites = {u"sales/orderlines.cpp:carica"_s},
             .scene = u"ordine cliente"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 return Told::of(Sales::OrdiniClienti::carica(db, kClock, ordineDi(s), rigaOrdine(s.title(1), 1 + side)).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // The title alone would not do, as the price-list grid adds the same one. The
                 // packages, 1 for side 0 and 2 for side 1, tell whose line it is.
                 const qint64 n = righeOrdine(db, s, u"articoli = :c AND colli = :q"_s, {{u"c"_s, s.title(1)}, {u"q"_s, 1 + x.side}});
                 if (x.told.done()) return unless(n == 1 || x.clearedByOther(), u"the line added is not stored"_s);
                 return unless(n == 0, u"a line refused is stored"_s);
             },
             .marks = {u"ordine.nuova"_s},
             .acts = {u"ordine cliente"_s}});

    // Packages typed in the price-list grid at each workstation, into the order its window shows.
    t.write({.name = u"ordine cliente: righe dal listino"_s,
             .sites = {u"purchasing/pricelistgrid.cpp:confermaGriglia"_s},
             .scene = u"ordine cliente"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 const Sales::OrdiniClienti::OrderKey k = ordineDi(s);
                 // The grid has a key type of its own, filled from the same number and identity.
                 // Its row names the title, the price list and the packages, and the title has to
                 // be in listi01, where setUpOrdine() put it.
                 return Told::of(Purchasing::Listini::confermaGriglia(db, u"listi01"_s, {k.codutente, k.anno, k.numero, k.id},
                                                                      {{s.title(1), u"01"_s, 1 + side}})
                                     .refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Told confirmed, the side's line must be there exactly once, unless the order
                 // was deleted afterwards; refused, there must be none. Both are found by the
                 // side's number of packages.
                 const qint64 n = righeOrdine(db, s, u"articoli = :c AND colli = :q"_s, {{u"c"_s, s.title(1)}, {u"q"_s, 1 + x.side}});
                 if (x.told.done() && n != 1 && !x.clearedByOther()) return u"the line confirmed is stored %1 times"_s.arg(n);
                 if (!x.told.done() && n != 0) return u"a confirmation refused left %1 lines"_s.arg(n);
                 const qint64 numeri = count(db, u"SELECT COUNT(DISTINCT bns) FROM movimenti WHERE codute = :u AND bannoc = 2026 "
                                                 "AND bnumer = :n"_s,
                                             chiaveOrdine(s));
                 // As many different line numbers as lines means that none is shared. If both
                 // sides had read the same highest number, the scene's line and the two new ones
                 // would be 3 lines under 2 numbers.
                 return unless(numeri == righeOrdine(db, s, u"1 = 1"_s), u"lines of the order share a number"_s);
             },
             .marks = {u"ordine.nuova"_s},
             .acts = {u"ordine cliente"_s}});

    t.write({.name = u"ordine cliente: riga cambiata"_s,
             .sites = {u"sales/orderlines.cpp:carica"_s},
             .scene = u"ordine cliente"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Sales::OrdiniClienti::RigaDigitata r = rigaOrdine(s.title(0), 4 + side, 1);
                 r.id_riga = idRigaOrdine(s);
                 return Told::of(Sales::OrdiniClienti::carica(db, kClock, ordineDi(s), r).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // A line delivered or invoiced first stays as it was: the change is refused.
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 // The line is looked for by number and identity together. With the number alone,
                 // a new line that took number 1 after a deletion could pass for the changed one.
                 return unless(righeOrdine(db, s, u"bns = 1 AND id = :id AND colli = :q"_s, {{u"id"_s, idRigaOrdine(s)}, {u"q"_s, 4 + x.side}})
                                   == 1,
                               u"the line changed is not stored as changed"_s);
             },
             .marks = {u"ordine.riga"_s},
             .clears = {u"ordine.riga"_s},
             .acts = {u"ordine cliente"_s, u"ordine cliente: riga"_s}});

    t.write({.name = u"ordine cliente: riga cancellata"_s,
             .sites = {u"sales/orderlines.cpp:eliminaRiga"_s},
             .scene = u"ordine cliente"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // The number says which line the window shows, the identity that it is still the
                 // same one. The second of two deletions finds nothing and is told so.
                 return told(Sales::OrdiniClienti::eliminaRiga(db, ordineDi(s), 1, idRigaOrdine(s)), "riga non cancellata");
             },
             .marks = {u"ordine.riga"_s},
             .clears = {u"ordine.riga"_s},
             .acts = {u"ordine cliente"_s, u"ordine cliente: riga"_s}});

    t.write({.name = u"ordine cliente: sconto"_s,
             .sites = {u"sales/orderlines.cpp:scontoOrdine"_s},
             .scene = u"ordine cliente"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // The discount is passed as typed text, "10" or "11". It changes prices and adds
                 // or removes no line, so the write leaves no mark that another one would have to
                 // clear.
                 return Told::of(Sales::OrdiniClienti::scontoOrdine(db, ordineDi(s), QString::number(10 + side)));
             },
             .acts = {u"ordine cliente"_s}});

    t.write({.name = u"ordine cliente: testata salvata"_s,
             .sites = {u"sales/customerorders.cpp:creot"_s},
             .scene = u"ordine cliente"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // The same header as the scene's with one field that differs by side, so that the
                 // two saves are not identical. The `false` below says that the order exists
                 // already.
                 Sales::OrdiniClienti::DatiTestata d = testataOrdine();
                 d.cod_trasp_sel = side == 0 ? 0 : 7;
                 return Told::of(Sales::OrdiniClienti::creot(db, kClock, ordineDi(s), false, d).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 // Saving a header again must change the stored one and not add a second under the
                 // same number. The count has to be 1, which also fails if the header has
                 // disappeared without being deleted by the other side.
                 return unless(count(db, u"SELECT COUNT(*) FROM testa WHERE codutente = :u AND anno = 2026 AND numero = :n"_s,
                                     chiaveOrdine(s)) == 1,
                               u"the header saved is not stored"_s);
             },
             .marks = {u"ordine.testata"_s},
             .acts = {u"ordine cliente"_s}});

    t.write({.name = u"ordine cliente: eliminato"_s,
             .sites = {u"sales/customerorders.cpp:eliminaOrdine"_s},
             .scene = u"ordine cliente"_s,
             .act = [](Database& db, const Stage& s, int) { return Told::of(Sales::OrdiniClienti::eliminaOrdine(db, ordineDi(s))); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // Also a line added by the other side must be gone. A line stored after the
                 // deletion would belong to an order without a header, and no window would show it
                 // again.
                 return unless(righeOrdine(db, s, u"1 = 1"_s) == 0, u"lines of the order deleted are stored"_s);
             },
             .marks = {u"ordine"_s},
             .clears = {u"ordine.nuova"_s, u"ordine.riga"_s, u"ordine.bolla"_s, u"ordine.fattura"_s, u"ordine.testata"_s},
             .acts = {u"ordine cliente"_s}});

    // A new order at "Nuovo": its number taken as the company's last + 1
    // inside its first save; two at once take two numbers.
    t.write({.name = u"ordine cliente: nuovo"_s,
             .sites = {u"sales/customerorders.cpp:creot"_s},
             .scene = u"ordine cliente"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // Customer 3 or 4, depending on the side. The number is not known beforehand, so
                 // the customer is what the check finds the side's order by; the scene's own order
                 // belongs to customer 2 and is not counted.
                 Sales::OrdiniClienti::DatiTestata d = testataOrdine();
                 d.cod_cliente = 3 + side;
                 return Told::of(Sales::OrdiniClienti::creot(db, kClock, Sales::OrdiniClienti::OrderKey{s.company, 2026, 0},
                                                             true, d)
                                     .refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const qint64 n = count(db, u"SELECT COUNT(*) FROM testa WHERE codutente = :u AND anno = 2026 AND cliente = :c"_s,
                                        {{u"u"_s, s.company}, {u"c"_s, 3 + x.side}});
                 // Exactly one order when it was told saved and none when it was refused. The
                 // header is looked for by customer, so this catches a save that was overwritten
                 // by another one under the same number.
                 return unless(n == (x.told.done() ? 1 : 0), u"%1 new orders stored for the side"_s.arg(n));
             },
             .acts = Race::Write::Acts::none()});

    t.write({.name = u"ordine cliente: bolla dall'ordine"_s,
             .sites = {u"documents/ddtorder.cpp:elabora"_s},
             .scene = u"ordine cliente"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 Documents::Ddt::Elabora e;
                 e.codutente = s.company;
                 e.anno = 2026;
                 e.ordine = s.number(u"ordine"_s);
                 e.cod_tipo_doc = u"DDTVEN"_s;
                 // The document type is read from the database by each side on its own connection,
                 // as part of what is raced.
                 e.tipo = Documents::Ddt::leggiTipo(db, u"DDTVEN"_s);
                 e.causa = u"VENDITA"_s;
                 e.trasporto.data_doc = e.trasporto.data_uscita = kOggi;
                 const Documents::Ddt::EsitoElabora r = Documents::Ddt::elabora(db, kClock, e);
                 // When the other side has delivered the whole order there is nothing left for
                 // this one, which is an ordinary refusal and not a failure.
                 return r.nienteDaFare ? Told::refusal(u"niente da consegnare"_s) : Told::of(r.refusal);
             },

             .left = [](Database& db, const Stage& s, const Side&) {
                 // What the order delivered, delivered once.
                 const qint64 consegnate =
                     count(db, u"SELECT COALESCE(SUM(quantita), 0) FROM bolmo WHERE codute = :u AND articoli = :c"_s,
                           {{u"u"_s, s.company}, {u"c"_s, s.title(0)}});
                 // The order has 3 copies of the first title, or 4 or 5 if the other side changed
                 // the line. Delivering it twice gives at least 3 + 3 = 6, so a limit of 5
                 // separates the two cases without knowing which change came first.
                 return unless(consegnate <= 5, u"%1 copies delivered of an order of at most 5"_s.arg(consegnate));
             },
             .marks = {u"ordine.bolla"_s},
             // A new note, of the order its own window names by number.
             .acts = Race::Write::Acts::none()});

    t.write({.name = u"ordine cliente: fatturato"_s,
             .sites = {u"documents/saleinvoice.cpp:crea"_s},
             .scene = u"ordine cliente"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 Documents::SaleInvoice::Request r;
                 // The invoice is made by the same function as that of a counter sale. These two
                 // settings turn it to the order's tables, and the key below then names an order
                 // although its type is that of a sale.
                 r.tables = Documents::SaleInvoice::tabelleOrdine();
                 r.ordine = true;
                 r.clock = &kClock;
                 r.sale = Sales::SaleKey{s.company, 2026, s.number(u"ordine"_s)};
                 r.cod_tipo_doc = u"FATTIMM"_s;
                 r.serie = u"FA"_s;
                 r.testata.dataor = kOggi;
                 r.testata.codpagamento = 12;
                 r.testata.ivaspe = u"22"_s;
                 return Told::of(Documents::SaleInvoice::crea(db, r).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side&) {
                 const qint64 fatturate = count(db, u"SELECT COALESCE(SUM(m.quantita), 0) FROM fatmo m WHERE m.codute = :u "
                                                    "AND m.articoli = :c"_s,
                                                {{u"u"_s, s.company}, {u"c"_s, s.title(0)}});
                 // The same bound as for the delivery note: one invoice carries 3, 4 or 5 copies
                 // of the first title, two carry 6 or more.
                 return unless(fatturate <= 5, u"%1 copies invoiced of an order of at most 5"_s.arg(fatturate));
             },
             .marks = {u"ordine.fattura"_s},
             // A new invoice, of the order its own window names by number.
             .acts = Race::Write::Acts::none()});

    // The order and its line as the editor shows them: deleted at another
    // workstation, their numbers go to the next order and the next line.
    t.kind({.name = u"ordine cliente"_s,
            .table = u"testa"_s,
            .scene = u"ordine cliente"_s,
            .deletes = u"ordine cliente: eliminato"_s,
            .adds = u"ordine cliente: nuovo"_s,
            .rows = [](Database& db, const Stage& s) {
                // The header is asked for first, so that a deleted order gives an empty text.
                // righeDellOrdine() alone would still return the line break it puts between header
                // and lines, and the order would not look gone.
                return count(db, u"SELECT COUNT(*) FROM testa WHERE codutente = :u AND anno = 2026 AND numero = :n"_s,
                             chiaveOrdine(s))
                           ? righeDellOrdine(db, s)
                           : QString();
            }});
    t.kind({.name = u"ordine cliente: riga"_s,
            .table = u"movimenti"_s,
            .scene = u"ordine cliente"_s,
            .deletes = u"ordine cliente: riga cancellata"_s,
            .adds = u"ordine cliente: riga aggiunta"_s,
            .rows = [](Database& db, const Stage& s) {
                return Race::rowsText(db, u"movimenti"_s, u"codute = :u AND bannoc = 2026 AND bnumer = :n AND bns = 1"_s,
                                      chiaveOrdine(s), u"bns"_s);
            }});
}

// The holds no pair shows going wrong alone: an order's lines held after
// its header, and those left open.
void addHolds(Race::Table& t)
{
    // The lock as it is named by its own text, shared by several entries below. It has to follow
    // the statement in the program to the letter, so changing that statement's condition means
    // changing this line too.
    const QString ordine = u"lockRows: testa WHERE codutente = :u AND anno = :a AND numero = :n AND id = :id"_s;
    // An entry of this kind names a lock, then the one already held whenever it is taken, then the
    // reason. With the outer one held, the second workstation never reaches the inner one, so
    // leaving out the inner one alone shows no error. If the order of locking changes in the
    // program, these entries are no longer true.
    t.covered({u"lockNumbering: movimenti"_s, ordine, u"the order's lines are numbered with its header held first"_s});
    t.covered({u"readHeld: SELECT bns, prezzo, quantita FROM movimenti"_s, ordine, u"the order's header, held first"_s});
    t.covered({u"readHeld: SELECT * FROM movimenti WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bflag2 = 'O'"_s,
               u"readHeld: SELECT * FROM testa WHERE"_s, u"the order's header, held first by the note made of it"_s});
    t.covered({u"insertNumbered: SELECT MAX(bns) FROM movimenti"_s, ordine, u"the order's lines are numbered with its header held first"_s});
    t.covered({u"insertNumbered: SELECT MAX(bnumer) FROM abbuoni"_s, u"Sales::(anonymous namespace)::leggi("_s,
               u"a voucher is issued with the vouchers' own title held first: issued one at a time"_s});
    // A new sale's or order's number: the numbering lock makes the second
    // wait for the first's number, the retry takes the next one past it.
    t.joint({u"lockNumbering: ventet"_s, u"insertNumbered: SELECT MAX(numero) FROM ventet"_s,
             u"a new sale's number, taken in turn or tried past the one another till took meanwhile"_s});
    t.joint({u"lockNumbering: testa"_s, u"insertNumbered: SELECT MAX(numero) FROM testa"_s,
             u"a new order's number, taken in turn or tried past the one another workstation took meanwhile"_s});
    // Its two reads, one name: the counter's, after the customer's
    // reservations of the title are held, and a takeover's, after the
    // takeover held the reservation.
    t.covered({u"Sales::(anonymous namespace)::sellReservation("_s,
               {u"lockRows: prenotazioni WHERE codute = :codute AND cliente = :cliente"_s, u"Sales::leggiPrenotazione("_s,
                u"Sales::carica_pre("_s},
               u"the reservation a counter line sells, held first by the line (the customer's reservations of the title) or "
               "by the takeover that hands it over"_s});
}

// Puts the four groups of scenes and writes together and adds the holds last, as these speak of
// the locks the writes before them take.
Race::Table makeTable()
{
    Race::Table t;
    addCounterSale(t);
    addReservations(t);
    addVouchers(t);
    addCustomerOrders(t);
    addHolds(t);
    return t;
}

} // namespace

class TestSalesRaces : public QObject {
    Q_OBJECT
private:
    // Built once, together with the test object, and handed to race_ in initTestCase(). It is
    // declared before race_ and so destroyed after it.
    Race::Table table_ = makeTable();
    RaceRun race_;

private slots:
    // Qt Test calls this before the first of the functions that list the rows. They ask race_ for
    // their rows, so race_ must have been started with the table by then.
    void initTestCase() { startOnDemo(race_, table_); }
    // The rows come from the table and not from this class: a write added above is raced without a
    // new test function. The same goes for the holds and the sequences below.
    void pairs_data() { race_.rows(); }
    void pairs() { race_.pair(); }
    void kindsComplete() { race_.kindsComplete(QStringLiteral("sales")); }
    void holds_data() { race_.holdRows(); }
    void holds() { race_.hold(); }
    void sequences_data() { race_.sequenceRows(); }
    void sequences() { race_.sequence(); }
};

// No window and no font is needed here, so the test runs with a plain core application and without
// a screen.
QTEST_GUILESS_MAIN(TestSalesRaces)
#include "tst_races.moc"
