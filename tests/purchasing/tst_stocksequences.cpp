// Generated stock sequences, on both engines: seeded random sequences of
// 200 steps (supplier orders, notes made and cancelled under a note type
// that moves stock or not, orders closed ("Evaso"), loads typed or made from
// the notes, confirmed, deleted, their posted lines lowered, raised, deleted
// or given another cost, returns to distributors, counter sales, the day
// closed into the archive, customer orders delivered by a note or invoiced
// at once, delivery notes to a customer with their lines and the notes
// deleted, invoices and credit notes typed, made from a note or a sale and
// deleted, variations, inventories and their deletions) on two distributors
// and three titles, checked after every step:
//   - a title moved by a step that is not a purchase keeps its average cost
//     and holds the value of its copies at it, to the cent (none at 0 or
//     below); one moved by a purchase (or a cost correction) holds a value
//     its average cost gives back to a ten-thousandth a copy; one the step
//     did not move is as it was; the average cost moves only by a purchase;
//   - no order line is received beyond what it ordered, a line is closed
//     exactly when all it ordered came (or its order was closed by hand),
//     and the copies on order are what the open lines still wait for;
//   - the figure checker (tests/support/figurecheck.h) finds the stock, the
//     value and every order line's receipts as the stored documents make them.
// Five fixed seeds per engine; forty among the slow tests (QUILLMAR_SLOW_TESTS=1).
// A failing seed is printed with its steps.
//
// The same histories show that a title's code change leaves every figure
// as it was: each seed's sequence is run twice, in two companies, the code
// of one title changed in one of them at a step the seed chooses; after
// every step the stored figures of both (tests/support/codefigures.h), and
// now and then every figure, are the same, the title named by its place.
// Three seeds per engine; twenty among the slow tests.

#include "codefigures.h"
#include "common/stock.h"
#include "core/clock.h"
#include "db/query.h"
#include "documents/ddt.h"
#include "documents/ddtorder.h"
#include "documents/fattura.h"
#include "documents/noteinvoice.h"
#include "documents/resi.h"
#include "documents/saleinvoice.h"
#include "figurecheck.h"
#include "loadfixture.h"
#include "purchasing/ddtnote.h"
#include "purchasing/inventorystock.h"
#include "purchasing/loadconfirm.h"
#include "purchasing/loadimport.h"
#include "purchasing/orderreceipts.h"
#include "purchasing/orders.h"
#include "purchasing/supplierddt.h"
#include "sales/customerorders.h"
#include "sales/dailyclosing.h"
#include "sales/orderlines.h"
#include "sales/saleline.h"
#include "sales/slsrpt.h"
#include "titles/codechange.h"
#include "titles/stockvariation.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The third title is not among the load fixture's: prepara() inserts it with no copies, no value
// and no average cost, so its first purchase starts from zero.
const QString kT3 = u"9788807900389"_s;
// The order matters. A sequence draws a title by its place in this list, and the code change test
// names a title by the same place, so both companies must start from the same order.
const QStringList kTitoli{kTitoloUno, kTitoloDue, kT3};
const QDate kGiorno(2026, 6, 15);
constexpr int kPassi = 200;

// A title's stock counters as stored.
struct Conti {
    // Copies in stock, which may go to zero or below, the value of those copies, and the average
    // cost of one. The comparison is exact on all three, so a change of one ten-thousandth counts
    // as the title having moved.
    qint64 qgia = 0;
    Currency valgia, cosmp;
    bool operator==(const Conti&) const = default;
};

// How a step moved a title.
enum class Mossa { Acquisto, Altro };

// One random history on one database. passo() draws a kind of step, and the step's method looks in
// the database for a document it can act on, calls the program's own function and records what it
// did. Every choice comes from rng_ through caso(), so the same seed on the same data repeats the
// same history. Adding, removing or moving a draw changes all that follows it, and with it the
// history behind a seed.
class Sequenza {
public:
    Sequenza(Database& db, quint32 seed) : db_(db), rng_(seed), titoli_(kTitoli) {}

    // One step chosen at random and run; its description, and how it moved
    // each title it moved, are left in `descrizione` and `mosse`.
    void passo();
    QString descrizione;
    QHash<QString, Mossa> mosse;
    // Every kind of step, and how many of each wrote something: each must
    // have in the seeds' sequences, or they did not try them all.
    static const QStringList& tipi();
    QHash<QString, int> fatti;
    // The orders closed by hand ("Evaso"): their lines may be closed short.
    QSet<qint32> evasi;
    // The titles' codes now: title `i` under `codice` from here on.
    const QStringList& titoli() const { return titoli_; }
    // Changes the code later steps will draw, not the database: the title must already have its
    // new code there. The place stays the same, so a draw of 1 picks the same book before and
    // after the change.
    void rinomina(int i, const QString& codice) { titoli_[i] = codice; }

private:
    // A number from 0 to n - 1. n must be above zero; una() checks for an empty list before it
    // draws.
    int caso(int n) { return int(rng_.bounded(quint32(n))); }
    const QString& titolo() { return titoli_[caso(int(titoli_.size()))]; }
    // Distributor 1 or 2; the second one is added by prepara(), so both exist for the orders,
    // loads and returns.
    qint32 distributore() { return 1 + caso(2); }
    QString nomeDistributore(qint32 d) { return d == 1 ? u"MESSAGGERIE LIBRARIE"_s : u"FASTBOOK"_s; }
    // A cost as it would be typed, with a comma and two decimals, from 4,00 to 15,99: draws of 3
    // and 7 give 7,07. The cents are padded, or 7 would read as seventy.
    QString costo() { return QString::number(4 + caso(12)) + u',' + QString::number(caso(100)).rightJustified(2, u'0'); }
    // The text must be a valid amount, since the parsed value is taken without a test; the callers
    // pass fixed amounts or what costo() made.
    Currency soldi(const QString& s) { return *Currency::parse(s); }
    QList<QVariantMap> righe(const QString& sql, const QVariantMap& v = {})
    {
        // The whole result is read before it is returned, so that a step can write to the same
        // table while it goes through the rows, as bolla() does with the order lines.
        QList<QVariantMap> out;
        for (Query q = run(db_, sql, v); q.next();) out.append(q.row());
        return out;
    }
    // One of the rows a query gives, or none.
    std::optional<QVariantMap> una(const QString& sql, const QVariantMap& v = {})
    {
        // The row is drawn by its position, so a query that can give several rows must carry an
        // ORDER BY: without one the engine could return them in another order and the seed would
        // no longer repeat its history. When nothing is found no number is drawn.
        const QList<QVariantMap> all = righe(sql, v);
        if (all.isEmpty()) return std::nullopt;
        return all[caso(int(all.size()))];
    }
    // The key is the trimmed code, because a code read from a table may carry padding while
    // controlla() looks titles up by their plain code. A second mark on the same title replaces
    // the first.
    void mossa(const QString& code, Mossa m) { mosse.insert(TitleCode::of(code).trimmed, m); }
    void fatto() { ++fatti[tipo_]; }
    // Asked of the database each time, since cambiaTipoBolla() turns the setting on and off during
    // the sequence.
    bool bolleMuovono() { return Purchasing::Ordini::bolleMuovonoMagazzino(db_); }
    Purchasing::Carichi::Carico carico(const QVariantMap& testata);

    void ordine();
    void bolla();
    void cancellaBolla();
    void cambiaTipoBolla();
    void nuovoCarico();
    void importaBolle();
    void confermaCarico();
    void eliminaCarico();
    void rigaCarico(int come);
    void reso();
    void eliminaReso();
    void vendita();
    void eliminaVendita();
    void variazione();
    void inventario();
    void eliminaInventario();
    void evaso();
    void bollaCliente();
    void rigaBollaCancellata();
    void bollaEliminata();
    void fattura(bool nota);
    void fatturaDellaBolla();
    void fatturaEliminata();
    void chiusura();
    void ordineCliente();
    void bollaDellOrdine();
    void fatturaDellaVendita();

    Database& db_;
    QRandomGenerator rng_;
    QStringList titoli_;
    QString tipo_;   // the kind of the step running
    // Numbers of the documents the steps insert themselves, without going through the counters in
    // the table numeri. Inventories begin at 101, while the IV counter starts from 0 in prepara(),
    // so documents numbered by that counter stay well below them.
    qint32 ordini_ = 0, carichi_ = 0, inventari_ = 100;
    // Time does not move during a sequence: every document falls on 15 June 2026, and the results
    // do not depend on the day the test is run.
    const FixedClock clock_{kGiorno};
};

namespace {

// A kind of step, its weight in the draw and what runs it. The function receives the sequence as
// an argument, so one static table serves every sequence of the process.
struct Scelta {
    QString tipo;
    int peso;
    std::function<void(Sequenza&)> fai;
};

} // namespace

void Sequenza::passo()
{
    // Both results belong to the step about to run. Marks left from the step before would let
    // controlla() accept a change of a title this step had no reason to touch.
    descrizione.clear();
    mosse.clear();
    // The names must be the same as those in tipi(), because fatto() counts under them and
    // everyKindOfStepTried looks them up there. A weight is a share of the total, not a
    // percentage: orders, confirmations and counter sales weigh most, since other steps need the
    // documents they leave.
    static const QList<Scelta> scelte{
        {u"ordine"_s, 10, [](Sequenza& s) { s.ordine(); }},
        {u"bolla"_s, 8, [](Sequenza& s) { s.bolla(); }},
        {u"cancella bolla"_s, 4, [](Sequenza& s) { s.cancellaBolla(); }},
        {u"tipo bolla"_s, 3, [](Sequenza& s) { s.cambiaTipoBolla(); }},
        {u"carico"_s, 8, [](Sequenza& s) { s.nuovoCarico(); }},
        {u"importa bolle"_s, 6, [](Sequenza& s) { s.importaBolle(); }},
        {u"conferma"_s, 10, [](Sequenza& s) { s.confermaCarico(); }},
        {u"elimina carico"_s, 3, [](Sequenza& s) { s.eliminaCarico(); }},
        {u"cancella riga"_s, 3, [](Sequenza& s) { s.rigaCarico(0); }},
        {u"copie della riga"_s, 4, [](Sequenza& s) { s.rigaCarico(1); }},
        {u"costo della riga"_s, 3, [](Sequenza& s) { s.rigaCarico(2); }},
        {u"reso"_s, 4, [](Sequenza& s) { s.reso(); }},
        {u"elimina reso"_s, 3, [](Sequenza& s) { s.eliminaReso(); }},
        {u"vendita"_s, 10, [](Sequenza& s) { s.vendita(); }},
        {u"elimina vendita"_s, 3, [](Sequenza& s) { s.eliminaVendita(); }},
        {u"variazione"_s, 5, [](Sequenza& s) { s.variazione(); }},
        {u"inventario"_s, 4, [](Sequenza& s) { s.inventario(); }},
        {u"elimina inventario"_s, 3, [](Sequenza& s) { s.eliminaInventario(); }},
        {u"evaso"_s, 3, [](Sequenza& s) { s.evaso(); }},
        {u"bolla cliente"_s, 5, [](Sequenza& s) { s.bollaCliente(); }},
        {u"cancella riga di bolla"_s, 2, [](Sequenza& s) { s.rigaBollaCancellata(); }},
        {u"elimina bolla"_s, 2, [](Sequenza& s) { s.bollaEliminata(); }},
        {u"fattura"_s, 5, [](Sequenza& s) { s.fattura(false); }},
        {u"nota di credito"_s, 2, [](Sequenza& s) { s.fattura(true); }},
        {u"fattura della bolla"_s, 3, [](Sequenza& s) { s.fatturaDellaBolla(); }},
        {u"elimina fattura"_s, 3, [](Sequenza& s) { s.fatturaEliminata(); }},
        {u"chiusura"_s, 3, [](Sequenza& s) { s.chiusura(); }},
        {u"ordine cliente"_s, 4, [](Sequenza& s) { s.ordineCliente(); }},
        {u"bolla dell'ordine"_s, 3, [](Sequenza& s) { s.bollaDellOrdine(); }},
        {u"fattura della vendita"_s, 3, [](Sequenza& s) { s.fatturaDellaVendita(); }},
    };
    int totale = 0;
    for (const Scelta& s : scelte) totale += s.peso;
    // The weights add up to 132, so n is from 0 to 131 and is used up kind by kind. With n = 20
    // the order takes 10 and the note 8, 2 is left, and 2 is below 4: the step is "cancella
    // bolla".
    int n = caso(totale);
    for (const Scelta& s : scelte) {
        if (n < s.peso) {
            // Set before the step runs, because fatto() adds to the count of this name.
            tipo_ = s.tipo;
            s.fai(*this);
            return;
        }
        n -= s.peso;
    }
}

const QStringList& Sequenza::tipi()
{
    // Kept apart from the table in passo() so that a test can ask which kinds have not been done.
    // A new kind has to be added in both places: everyKindOfStepTried compares the number of names
    // counted with the length of this list.
    static const QStringList all{u"ordine"_s,         u"bolla"_s,          u"cancella bolla"_s,   u"tipo bolla"_s,
                                 u"carico"_s,         u"importa bolle"_s,  u"conferma"_s,         u"elimina carico"_s,
                                 u"cancella riga"_s,  u"copie della riga"_s, u"costo della riga"_s, u"reso"_s,
                                 u"elimina reso"_s,   u"vendita"_s,        u"elimina vendita"_s,  u"variazione"_s,
                                 u"inventario"_s,     u"elimina inventario"_s, u"evaso"_s,        u"bolla cliente"_s,
                                 u"cancella riga di bolla"_s, u"elimina bolla"_s, u"fattura"_s,    u"nota di credito"_s,
                                 u"fattura della bolla"_s, u"elimina fattura"_s, u"chiusura"_s,
                                 u"ordine cliente"_s, u"bolla dell'ordine"_s, u"fattura della vendita"_s};
    return all;
}

void Sequenza::ordine()
{
    // The order is written straight into the tables, header first and then its lines, numbered
    // from 1. The header's fl2ts and the lines' bflag1 are 'O', by which bolla() finds the order
    // and controlla() counts its copies as awaited. No title is marked as moved: an order changes
    // no stock, and controlla() would report it if it did.
    const qint32 numero = ++ordini_;
    const qint32 d = distributore();
    run(db_, u"INSERT INTO testao (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore, fl1ts, fl2ts) "
             "VALUES (1, 2026, :n, 'ORDFOR', :g, :d, :nd, ' ', 'O')"_s,
        {{u"n"_s, numero}, {u"g"_s, kGiorno}, {u"d"_s, d}, {u"nd"_s, nomeDistributore(d)}});
    QStringList fatte;
    // One or two lines of 1 to 6 copies. Both lines may be of the same title, so receipts also
    // have to be shared out between two lines of one book. The total is cost by copies, rounded to
    // the cent: 3 copies at 7,07 make 21,21.
    const int quante = 1 + caso(2);
    for (int b = 1; b <= quante; ++b) {
        const QString t = titolo();
        const int q = 1 + caso(6);
        const QString c = costo();
        run(db_, u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, tipmov, articoli, descrizione, quantita, costob, "
                 "costof, totrig, iva, bflag1) VALUES (1, 2026, :n, :b, 'AR', :a, 'TITOLO', :q, :cb, :cf, :t, '04', 'O')"_s,
            {{u"n"_s, numero}, {u"b"_s, b}, {u"a"_s, t}, {u"q"_s, q}, {u"cb"_s, QVariant::fromValue(soldi(u"20"_s))},
             {u"cf"_s, QVariant::fromValue(soldi(c))}, {u"t"_s, QVariant::fromValue((soldi(c) * q).rounded(2))}});
        fatte << u"%1 x%2 a %3"_s.arg(t.right(3)).arg(q).arg(c);
    }
    descrizione = u"ordine %1 al distributore %2: %3"_s.arg(numero).arg(d).arg(fatte.join(u", "_s));
    fatto();
}

void Sequenza::bolla()
{
    // An order can become a note while it is still an order (fl2ts 'O') and has not been closed
    // (fl1ts 'E'). When there is none the step only describes itself and does not count as done.
    const auto o = una(u"SELECT numero FROM testao WHERE codutente = 1 AND anno = 2026 AND fl2ts = 'O' "
                       "AND COALESCE(fl1ts, ' ') <> 'E' ORDER BY numero"_s);
    if (!o) {
        descrizione = u"bolla: nessun ordine aperto"_s;
        return;
    }
    const qint32 numero = qint32(o->value(u"numero"_s).toLongLong());
    QStringList consegne;
    for (const QVariantMap& l : righe(u"SELECT bns, articoli, quantita FROM ordini WHERE codutente = 1 AND bannoc = 2026 "
                                      "AND bnumer = :n ORDER BY bns"_s,
                                      {{u"n"_s, numero}})) {
        // 0: nothing typed as delivered, the line's copies are.
        const int q = caso(int(l.value(u"quantita"_s).toDouble()) + 3);
        // The delivered copies run from 0 to two more than ordered: a line of 4 gets 0 to 6. So
        // the sequences meet short deliveries, exact ones and ones beyond the order, for which
        // controlla() still wants no more received than ordered.
        run(db_, u"UPDATE ordini SET quanci = :q WHERE codutente = 1 AND bannoc = 2026 AND bnumer = :n AND bns = :b"_s,
            {{u"q"_s, q}, {u"n"_s, numero}, {u"b"_s, l.value(u"bns"_s)}});
        consegne << u"%1 x%2"_s.arg(l.value(u"articoli"_s).toString().right(3)).arg(q);
        // Marked before the note is made, with the setting in force at this moment. The marks are
        // taken back below if the note is refused, since then nothing may have moved.
        if (bolleMuovono()) mossa(l.value(u"articoli"_s).toString(), Mossa::Acquisto);
    }
    Purchasing::Ordini::DatiBolla dati;
    dati.numbol = u"B"_s + QString::number(numero);
    dati.datbol = u"10/06/2026"_s;
    const Purchasing::Ordini::EsitoBolla e =
        Purchasing::Ordini::creaBolla(db_, clock_, Purchasing::Ordini::RifOrdine{1, 2026, numero}, dati);
    descrizione = u"bolla dall'ordine %1 (%2 il magazzino): %3%4"_s.arg(numero)
                      .arg(e.magazzino ? u"muove"_s : u"non muove"_s)
                      .arg(consegne.join(u", "_s))
                      .arg(e.refusal ? u" rifiutata: "_s + e.refusal->message : QString());
    if (e.refusal) mosse.clear();
    else fatto();
}

void Sequenza::cancellaBolla()
{
    const auto b = una(u"SELECT numero, maga FROM testao WHERE codutente = 1 AND anno = 2026 AND fl2ts = 'B' ORDER BY numero"_s);
    if (!b) {
        descrizione = u"cancella bolla: nessuna bolla"_s;
        return;
    }
    const qint32 numero = qint32(b->value(u"numero"_s).toLongLong());
    // What counts is the value stored on the note when it was made, not the present setting of the
    // note type: cambiaTipoBolla() may have switched it in between, and only a note that moved
    // stock has copies to take back. The lines are read before the call that cancels the note.
    if (b->value(u"maga"_s).toString().trimmed() == u"SI")
        for (const QVariantMap& l : righe(u"SELECT articoli FROM ordini WHERE codutente = 1 AND bannoc = 2026 AND bnumer = :n"_s,
                                          {{u"n"_s, numero}}))
            mossa(l.value(u"articoli"_s).toString(), Mossa::Acquisto);
    const Purchasing::Ordini::EsitoCancellaNota e =
        Purchasing::Ordini::cancellaNota(db_, clock_, Purchasing::Ordini::RifOrdine{1, 2026, numero});
    descrizione = u"cancella la bolla dell'ordine %1%2"_s.arg(numero).arg(e.refusal ? u" rifiutata: "_s + e.refusal->message
                                                                                    : QString());
    if (e.refusal) mosse.clear();
    else fatto();
}

void Sequenza::cambiaTipoBolla()
{
    // Switches the supplier note type between moving stock and not moving it. Notes already made
    // keep their own value, so later steps meet both kinds side by side.
    const bool ora = !bolleMuovono();
    run(db_, u"UPDATE tipodoc SET maga = :m WHERE coddoc = 'DDTACQ'"_s, {{u"m"_s, ora ? u"SI"_s : u"NO"_s}});
    descrizione = ora ? u"le bolle muovono il magazzino"_s : u"le bolle non muovono il magazzino"_s;
    fatto();
}

// Rebuilds the load as its window would hold it from a row with number, type and distributor; the
// queries that feed it must select these three columns. The type decides the rest: FATTACQIMM
// moves stock and takes the series CF, the other type does neither and takes CD.
Purchasing::Carichi::Carico Sequenza::carico(const QVariantMap& testata)
{
    Purchasing::Carichi::Carico c = caricoNuovo();
    c.numero = qint32(testata.value(u"numero"_s).toLongLong());
    c.cod_tipo_doc = testata.value(u"tipodoc"_s).toString().trimmed();
    c.flag_magazzino = c.cod_tipo_doc == u"FATTACQIMM";
    c.serie_num_doc = c.flag_magazzino ? u"CF"_s : u"CD"_s;
    c.cod_distributore = qint32(testata.value(u"codfor"_s).toLongLong());
    c.des_distributore = nomeDistributore(c.cod_distributore);
    return c;
}

void Sequenza::nuovoCarico()
{
    const qint32 numero = ++carichi_;
    const qint32 d = distributore();
    // Two loads out of three move stock when they are confirmed; the others are deferred ones,
    // made to take notes whose copies came in earlier.
    const bool muove = caso(3) != 0;
    run(db_, u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore) VALUES "
             "(1, 2026, :n, :t, :g, :d, :nd)"_s,
        {{u"n"_s, numero}, {u"t"_s, muove ? u"FATTACQIMM"_s : u"FATTACQDIFF"_s}, {u"g"_s, kGiorno}, {u"d"_s, d},
         {u"nd"_s, nomeDistributore(d)}});
    QStringList fatte;
    const int quante = caso(3);   // none: a load made for the notes
    // The lines carry no bflag1, so they are not posted yet, and no title is marked here: the
    // copies come in when confermaCarico() succeeds. Copies ordered and delivered are the same,
    // from 1 to 7.
    for (int b = 1; b <= quante; ++b) {
        const QString t = titolo();
        const int q = 1 + caso(7);
        const QString c = costo();
        run(db_, u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, tipmov, articoli, descrizione, quantita, quanci, "
                 "collic, costob, costof, totrig, iva, codfor) VALUES (1, 2026, :n, :b, 'AR', :a, 'TITOLO', :q, :q, :q, "
                 ":cb, :cf, :t, '04', :d)"_s,
            {{u"n"_s, numero}, {u"b"_s, b}, {u"a"_s, t}, {u"q"_s, q}, {u"cb"_s, QVariant::fromValue(soldi(u"20"_s))},
             {u"cf"_s, QVariant::fromValue(soldi(c))}, {u"t"_s, QVariant::fromValue((soldi(c) * q).rounded(2))},
             {u"d"_s, d}});
        fatte << u"%1 x%2 a %3"_s.arg(t.right(3)).arg(q).arg(c);
    }
    descrizione = u"carico %1 (%2) del distributore %3: %4"_s.arg(numero)
                      .arg(muove ? u"muove"_s : u"non muove"_s)
                      .arg(d)
                      .arg(fatte.join(u", "_s));
    fatto();
}

void Sequenza::importaBolle()
{
    // A load still to confirm and a note of its distributor waiting for one:
    // mostly a pair the import takes (a note that moved stock only into a
    // load that moves none), now and then any, which it may refuse.
    const bool qualsiasi = caso(5) == 0;
    // Each row is a load not yet confirmed paired with a note of the same distributor. The
    // parameter q at 1 lifts the last condition, about one time in five, so the import also meets
    // a note that has moved stock with a load that will move it again.
    const auto p = una(u"SELECT f.numero, f.tipodoc, f.codfor, o.numero AS nota FROM testaof f JOIN testao o "
                       "ON o.codutente = f.codutente AND o.codfor = f.codfor AND o.fl2ts = 'B' "
                       "WHERE f.codutente = 1 AND f.anno = 2026 AND COALESCE(f.fl1ts, ' ') <> 'E' "
                       "AND (:q = 1 OR f.tipodoc = 'FATTACQDIFF' OR COALESCE(o.maga, '') <> 'SI') "
                       "ORDER BY f.numero, o.numero"_s,
                       {{u"q"_s, qualsiasi ? 1 : 0}});
    if (!p) {
        descrizione = u"importa bolle: nessun carico con bolle del suo distributore"_s;
        return;
    }
    const Purchasing::Carichi::Carico c = carico(*p);
    const qint32 nota = qint32(p->value(u"nota"_s).toLongLong());
    // The import works on the notes that are marked, so the mark has to come first. No title is
    // marked as moved whatever the outcome: importing brings lines into the load, and a change of
    // stock at this point would be reported.
    Purchasing::Carichi::segnaBolla(db_, 1, 2026, nota);
    const Purchasing::Carichi::EsitoImporto e = Purchasing::Carichi::importaBolle(db_, c);
    // A refused import leaves the mark: taken away, so a later one is not led by it.
    run(db_, u"UPDATE testao SET selezione = ' ' WHERE codutente = 1"_s);
    descrizione = u"importa la bolla dell'ordine %1 nel carico %2%3"_s.arg(nota).arg(c.numero).arg(
        e.refusal ? u" rifiutata: "_s + e.refusal->message : QString());
    // An import that was not refused but took no note wrote nothing, so it does not count as this
    // kind having been tried.
    if (!e.refusal && e.bolle > 0) fatto();
}

void Sequenza::confermaCarico()
{
    const auto t = una(u"SELECT numero, tipodoc, codfor FROM testaof WHERE codutente = 1 AND anno = 2026 "
                       "AND COALESCE(fl1ts, ' ') <> 'E' ORDER BY numero"_s);
    if (!t) {
        descrizione = u"conferma: nessun carico da confermare"_s;
        return;
    }
    const Purchasing::Carichi::Carico c = carico(*t);
    // The titles are read before the confirmation, from the lines not yet posted, because the
    // confirmation changes the flag the query looks at. A deferred load marks nothing: its copies
    // came in with the notes.
    if (c.flag_magazzino)
        for (const QVariantMap& l : righe(u"SELECT articoli FROM ordinif WHERE codutente = 1 AND bannoc = 2026 "
                                          "AND bnumer = :n AND COALESCE(bflag1, ' ') <> 'E' AND tipmov = 'AR'"_s,
                                          {{u"n"_s, c.numero}}))
            mossa(l.value(u"articoli"_s).toString(), Mossa::Acquisto);
    Purchasing::Carichi::RichiestaConferma r;
    r.carico = c;
    r.des_causale_trasp = u"ACQUISTO"_s;
    r.iva_trasporto = u"22"_s;
    r.box = {u"12/06/2026"_s, QString::number(c.numero), u"2026"_s, u"11/06/2026"_s, u"1"_s, u"1"_s, QString(),
             u"0"_s, QString(), u"0"_s, u"0"_s, u"0"_s};
    const Purchasing::Carichi::EsitoConferma e = Purchasing::Carichi::elabora(db_, clock_, r);
    descrizione = u"conferma il carico %1%2"_s.arg(c.numero).arg(e.registrato ? QString() : u" non registrato: "_s + e.messaggio);
    // A confirmation that did not go through must leave every title as it was, so the marks are
    // removed and controlla() accepts no change.
    if (!e.registrato) mosse.clear();
    else fatto();
}

void Sequenza::eliminaCarico()
{
    // Any load may be chosen, confirmed or not. Only the posted lines of a load that moves stock
    // have something to give back, which is why the query below wants bflag1 'E'; deleting an
    // unconfirmed load marks no title.
    const auto t = una(u"SELECT numero, tipodoc, codfor FROM testaof WHERE codutente = 1 AND anno = 2026 ORDER BY numero"_s);
    if (!t) {
        descrizione = u"elimina carico: nessun carico"_s;
        return;
    }
    const Purchasing::Carichi::Carico c = carico(*t);
    // Read before the deletion, since the lines are gone after it. Taking a purchase back counts
    // as a purchase: the average cost may move with it.
    if (c.flag_magazzino)
        for (const QVariantMap& l : righe(u"SELECT articoli FROM ordinif WHERE codutente = 1 AND bannoc = 2026 "
                                          "AND bnumer = :n AND bflag1 = 'E' AND tipmov = 'AR'"_s,
                                          {{u"n"_s, c.numero}}))
            mossa(l.value(u"articoli"_s).toString(), Mossa::Acquisto);
    const Purchasing::Carichi::EsitoEliminazione e = Purchasing::Carichi::eliminaCarico(db_, clock_, c);
    descrizione = u"elimina il carico %1%2"_s.arg(c.numero).arg(e.refusal ? u" rifiutato: "_s + e.refusal->message : QString());
    if (e.refusal) mosse.clear();
    else fatto();
}

// A posted line of a load: `come` 0 deleted, 1 its copies changed, 2 its cost corrected.
void Sequenza::rigaCarico(int come)
{
    // Mostly a line of a load that moves stock; now and then of a deferred
    // one, whose lines the editor keeps as they are.
    const bool differite = caso(4) == 0;
    // Only posted lines of titles are taken. With d at 0 the load must be one that moves stock;
    // with 1, one draw in four, deferred loads join the choice.
    const auto l = una(u"SELECT f.bnumer, f.bns, f.articoli, f.quanci, f.costof, t.numero, t.tipodoc, t.codfor "
                       "FROM ordinif f JOIN testaof t ON t.codutente = f.codutente AND t.anno = f.bannoc "
                       "AND t.numero = f.bnumer WHERE f.codutente = 1 AND f.bannoc = 2026 AND f.bflag1 = 'E' "
                       "AND f.tipmov = 'AR' AND (:d = 1 OR t.tipodoc = 'FATTACQIMM') ORDER BY f.bnumer, f.bns"_s,
                       {{u"d"_s, differite ? 1 : 0}});
    if (!l) {
        descrizione = u"riga di carico: nessuna riga registrata"_s;
        return;
    }
    const Purchasing::Carichi::Carico c = carico(*l);
    const qint32 bns = qint32(l->value(u"bns"_s).toLongLong());
    const QString code = l->value(u"articoli"_s).toString();
    // The mark covers all three uses, a line deleted, its copies changed or its cost corrected:
    // each of them may change the average cost. On a deferred load there is no mark, so the title
    // must stay as it is.
    if (c.flag_magazzino) mossa(code, Mossa::Acquisto);
    if (come == 0) {
        const Purchasing::Carichi::EsitoElimina e = Purchasing::Carichi::eliminaRiga(db_, clock_, c, bns);
        descrizione = u"cancella la riga %1 del carico %2%3"_s.arg(bns).arg(c.numero).arg(
            e.refusal ? u" rifiutata: "_s + e.refusal->message : QString());
        if (e.refusal) mosse.clear();
        else fatto();
        return;
    }
    const int prima = int(l->value(u"quanci"_s).toDouble());
    // The new number of copies goes from 1 to four more than before: a line of 5 becomes 1 to 9,
    // so lowering, raising and keeping it the same all occur. When the cost is being corrected the
    // copies stay.
    const int copie = come == 1 ? 1 + caso(prima + 4) : prima;
    // When only the copies change, the stored cost goes back in with three decimals, so the line
    // is saved as it would be from a window where the cost was not touched.
    const QString cf = come == 2 ? costo() : currencyFromVariant(l->value(u"costof"_s)).format(u"0.000");
    Purchasing::Carichi::RichiestaRiga r;
    r.carico = c;
    r.num_riga = bns;
    r.esistente = true;
    r.box = rigaTitolo(code, QString::number(copie), cf);
    r.oggi = kGiorno;
    const Purchasing::Carichi::EsitoRiga e = Purchasing::Carichi::salvaRiga(db_, clock_, r);
    descrizione = u"riga %1 del carico %2 (%3): %4 copie a %5%6"_s.arg(bns)
                      .arg(c.numero)
                      .arg(come == 1 ? u"copie"_s : u"costo"_s)
                      .arg(copie)
                      .arg(cf)
                      .arg(e.refusal ? u" rifiutata: "_s + e.refusal->message : QString());
    if (e.refusal) mosse.clear();
    else fatto();
}

void Sequenza::reso()
{
    const QString t = titolo();
    const int q = 1 + caso(3);
    Documents::Resi::Testata h;
    // The number is still 0 here and is set below to the last return's number plus one, 1 when
    // there is none. proposto says it was proposed and not typed by the user.
    h.rif = Documents::Resi::RifReso{1, 2026, 0, u"B2"_s};
    h.proposto = true;
    h.cod_tipo_reso = Documents::Resi::kTipoIniziale;
    h.dataor = kGiorno;
    h.cliente = distributore();
    h.dsccliente = nomeDistributore(h.cliente);
    h.rif.numero = Documents::Resi::ultimoNumero(db_, 1, u"B2"_s, 2026).value_or(0) + 1;
    Documents::Resi::Riga r;
    r.cod_articolo = t;
    r.cod_ean = t;
    r.descrizione = u"TITOLO"_s;
    r.quantita = QString::number(q);
    r.prezzo = u"10"_s;
    r.sconto = u"0"_s;
    r.iva = u"04"_s;
    r.unitam = u"PZ"_s;
    r.stato = u"V"_s;
    const Documents::Resi::EsitoRiga e = Documents::Resi::salvaRiga(
        db_, clock_, h, Documents::Resi::leggiTipo(db_, Documents::Resi::kTipoIniziale), r, u"0"_s, u"  "_s);
    descrizione = u"reso %1 al distributore %2: %3 x%4%5"_s.arg(h.rif.numero)
                      .arg(h.cliente)
                      .arg(t.right(3))
                      .arg(q)
                      .arg(e.refusal ? u" rifiutato: "_s + e.refusal->message : QString());
    // Marked only after success. A return to a distributor is not a purchase taken back: the
    // copies leave at the average cost, which must stay the same.
    if (!e.refusal) {
        mossa(t, Mossa::Altro);
        fatto();
    }
}

void Sequenza::eliminaReso()
{
    const auto r = una(u"SELECT numero FROM reste WHERE codutente = 1 AND anno = 2026 ORDER BY numero"_s);
    if (!r) {
        descrizione = u"elimina reso: nessun reso"_s;
        return;
    }
    const Documents::Resi::RifReso rif{1, 2026, qint32(r->value(u"numero"_s).toLongLong()), u"B2"_s};
    // The lines are read while they still exist; deleting a return puts their copies back at the
    // average cost, so the kind is Altro.
    for (const QVariantMap& l : righe(u"SELECT articoli FROM resmo WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n"_s,
                                      {{u"n"_s, rif.numero}}))
        mossa(l.value(u"articoli"_s).toString(), Mossa::Altro);
    const std::optional<Refusal> e =
        Documents::Resi::elimina(db_, clock_, rif, Documents::Resi::leggiTipo(db_, Documents::Resi::kTipoIniziale));
    descrizione = u"elimina il reso %1%2"_s.arg(rif.numero).arg(e ? u" rifiutato: "_s + e->message : QString());
    if (e) mosse.clear();
    else fatto();
}

void Sequenza::vendita()
{
    const QString t = titolo();
    // The second draw is made only when the first fails: one sale in six is of a used copy, 5 in
    // 48 are a used copy bought from the customer, and the remaining 35 in 48 are ordinary sales.
    const Usato usato = caso(6) == 0 ? Usato::Vendita : caso(8) == 0 ? Usato::Acquisto : Usato::Nessuno;
    Sales::RichiestaRiga r;
    r.tabelle = Sales::SaleTables::per(1);
    // Number 0 stays unless the step goes on with the last sale. MAX on an empty table still gives
    // one row, with a null in it, hence the test for null below before the number is taken.
    r.chiave = Sales::SaleKey{1, 2026, 0};
    // Now and then a second line of the last sale.
    if (caso(3) == 0)
        if (const auto s = una(u"SELECT MAX(numero) AS numero FROM ventet WHERE codutente = 1 AND anno = 2026"_s);
            s && !s->value(u"numero"_s).isNull())
            r.chiave.numero = qint32(s->value(u"numero"_s).toLongLong());
    r.testata.dataor = kGiorno;
    r.testata.cliente = Sales::clienteGenerico();
    r.testata.codlis = u"01"_s;
    r.codice = t;
    r.usato = usato;
    r.ora = QDateTime(kGiorno, QTime(10, 30));
    const Sales::EsitoRiga e = Sales::carica(db_, r);
    descrizione = u"vendita al banco di %1%2 (vendita %3)%4"_s.arg(t.right(3))
                      .arg(usato == Usato::Vendita ? u" usato"_s : usato == Usato::Acquisto ? u", usato comprato"_s : QString())
                      .arg(e.chiave.numero)
                      .arg(e.esito == Sales::EsitoRiga::Esito::Aggiunta ? QString() : u" non aggiunta"_s);
    // The number in the description is the one the sale came back with, since a new sale has none
    // before. A used copy is marked as well: a mark allows a title to change, it does not demand
    // it.
    if (e.esito == Sales::EsitoRiga::Esito::Aggiunta) {
        mossa(t, Mossa::Altro);
        fatto();
    }
}

void Sequenza::eliminaVendita()
{
    const auto s = una(u"SELECT numero FROM ventet WHERE codutente = 1 AND anno = 2026 ORDER BY numero"_s);
    if (!s) {
        descrizione = u"elimina vendita: nessuna vendita"_s;
        return;
    }
    const Sales::SaleKey key{1, 2026, qint32(s->value(u"numero"_s).toLongLong())};
    // Only the sales of the day are here; those moved by chiusura() have left ventet and can no
    // longer be chosen. Their titles are read before the sale is deleted.
    for (const QVariantMap& l : righe(u"SELECT articoli FROM venmot WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n"_s,
                                      {{u"n"_s, key.numero}}))
        mossa(l.value(u"articoli"_s).toString(), Mossa::Altro);
    const Sales::EsitoVariazione e = Sales::eliminaVendita(db_, Sales::SaleTables::per(1), key);
    descrizione = u"elimina la vendita %1%2"_s.arg(key.numero).arg(
        e.esito == Sales::EsitoVariazione::Esito::Fatto ? QString() : u" rifiutata"_s);
    if (e.esito != Sales::EsitoVariazione::Esito::Fatto) mosse.clear();
    else fatto();
}

void Sequenza::variazione()
{
    const QString t = titolo();
    // Half the time 1 to 3 copies fewer, otherwise 1 to 4 more, and never 0. Nothing checks that
    // the copies are there, so the stock can go below zero, which is the case controlla() holds to
    // a value of nothing.
    const int q = caso(2) == 0 ? -(1 + caso(3)) : 1 + caso(4);
    Titles::Variazioni::Variazione v;
    // One variation in four is of used copies, the others of the normal stock. Either way the
    // average cost must not move.
    v.tipo = caso(4) == 0 ? Titles::Variazioni::Tipo::Usato : Titles::Variazioni::Tipo::Giacenza;
    v.importo = QString::number(q);
    v.code = TitleCode::of(t);
    v.memorizzato = true;
    v.przcow = u"20"_s;
    v.desarw = u"TITOLO"_s;
    v.codutente = 1;
    v.anno = 2026;
    v.oggi = kGiorno;
    const Titles::Variazioni::Esito e = Titles::Variazioni::registra(db_, v);
    descrizione = u"variazione %1 di %2 (%3)%4"_s.arg(q)
                      .arg(t.right(3))
                      .arg(v.tipo == Titles::Variazioni::Tipo::Usato ? u"usato"_s : u"giacenza"_s)
                      .arg(e.refusal ? u" rifiutata: "_s + e.refusal->message : QString());
    if (!e.refusal) {
        mossa(t, Mossa::Altro);
        fatto();
    }
}

void Sequenza::inventario()
{
    const qint32 numero = ++inventari_;
    // Header and lines are inserted as counted but not confirmed (bflag1 'V'); the program's own
    // confirmation then does the part under test.
    run(db_, u"INSERT INTO invte (codutente, anno, numero, tipodoc, dataor) VALUES (1, 2026, :n, 'INVENTARIO', :g)"_s,
        {{u"n"_s, numero}, {u"g"_s, kGiorno}});
    // One line a title: counted copies found, or found missing.
    QStringList fatte;
    QList<std::pair<QString, int>> conte;
    // Each title enters the count one time in two, so an inventory may also come out without
    // lines. A counted title has 1 or 2 copies missing one time in three, otherwise 1 to 4 found.
    for (const QString& t : titoli_) {
        if (caso(2) == 0) continue;
        const int q = caso(3) == 0 ? -(1 + caso(2)) : 1 + caso(4);
        const QString c = costo();
        run(db_, u"INSERT INTO invmo (codute, bannoc, bnumer, bns, articoli, descrizione, quantita, prezzo, tipmov, "
                 "bflag1) VALUES (1, 2026, :n, :b, :a, 'TITOLO', :q, :p, 'AR', 'V')"_s,
            {{u"n"_s, numero}, {u"b"_s, int(conte.size()) + 1}, {u"a"_s, t}, {u"q"_s, q}, {u"p"_s, QVariant::fromValue(soldi(c))}});
        // Kept in memory because the marks are set after the confirmation. Its size also numbers
        // the lines, so they run from 1 without gaps even when titles are skipped.
        conte.append({t, q});
        fatte << u"%1 %2 a %3"_s.arg(t.right(3)).arg(q).arg(c);
    }
    const Purchasing::Inventari::EsitoConferma e = Purchasing::Inventari::conferma(db_, clock_, 1, 2026, numero, false);
    descrizione = u"inventario %1 confermato: %2%3"_s.arg(numero).arg(fatte.join(u", "_s)).arg(
        e.refusal ? u" rifiutato: "_s + e.refusal->message : QString());
    if (!e.refusal) {
        // Copies found come in at the cost written on the line and may change the average cost, as
        // a purchase does; copies missing go out at the average cost and must leave it alone.
        for (const auto& [t, q] : conte) mossa(t, q > 0 ? Mossa::Acquisto : Mossa::Altro);
        fatto();
    }
}

void Sequenza::eliminaInventario()
{
    const auto h = una(u"SELECT numero, tipodoc FROM invte WHERE codutente = 1 AND anno = 2026 ORDER BY numero"_s);
    if (!h) {
        descrizione = u"elimina inventario: nessuno"_s;
        return;
    }
    const qint32 numero = qint32(h->value(u"numero"_s).toLongLong());
    const QString tipo = h->value(u"tipodoc"_s).toString().trimmed();
    // The table holds two kinds of document: the inventories made by inventario() and those of
    // type VARINVE, which that step does not write. Undoing a VARINVE line may not touch the
    // average cost, whatever the sign of its copies.
    const bool variazione = tipo == u"VARINVE";
    const QList<QVariantMap> linee = righe(u"SELECT bns, articoli, quantita, bflag1 FROM invmo WHERE codute = 1 "
                                           "AND bannoc = 2026 AND bnumer = :n ORDER BY bns"_s,
                                           {{u"n"_s, numero}});
    // A document with one line or none is deleted whole. With more lines it is an even draw
    // between the whole document and one line of it.
    const bool tutto = linee.size() <= 1 || caso(2) == 0;
    const QVariantMap scelta = linee.isEmpty() ? QVariantMap() : linee[caso(int(linee.size()))];
    for (const QVariantMap& l : linee) {
        // When a single line goes, the others must not be marked, or a wrong change of their
        // titles would pass. A line not posted, without bflag1 'E', moved nothing and has nothing
        // to undo.
        if (!tutto && l.value(u"bns"_s) != scelta.value(u"bns"_s)) continue;
        if (l.value(u"bflag1"_s).toString().trimmed() != u"E") continue;
        // Undoing mirrors the confirmation: found copies of an inventory leave as a purchase taken
        // back, and everything else goes at the average cost.
        mossa(l.value(u"articoli"_s).toString(),
              !variazione && l.value(u"quantita"_s).toDouble() > 0 ? Mossa::Acquisto : Mossa::Altro);
    }
    if (tutto) {
        const Purchasing::Inventari::EsitoCancellazione e = Purchasing::Inventari::cancellaDocumento(
            db_, clock_, Purchasing::Inventari::Documento{1, 2026, numero, tipo, u"IV"_s});
        descrizione = u"elimina il documento %1 %2%3"_s.arg(tipo).arg(numero).arg(
            e.refusal ? u" rifiutato: "_s + e.refusal->message : QString());
        if (e.refusal) mosse.clear();
        else fatto();
    } else {
        const Purchasing::Inventari::EsitoCancellaRiga e = Purchasing::Inventari::cancellaRiga(
            db_, clock_, 1, 2026, numero, qint32(scelta.value(u"bns"_s).toLongLong()));
        descrizione = u"cancella la riga %1 del documento %2 %3%4"_s.arg(scelta.value(u"bns"_s).toLongLong())
                          .arg(tipo)
                          .arg(numero)
                          .arg(e.refusal ? u" rifiutata: "_s + e.refusal->message : QString());
        if (e.refusal) mosse.clear();
        else fatto();
    }
}

void Sequenza::evaso()
{
    // Any order can be closed by hand, also one already turned into a note or received in part.
    // That leaves lines closed with copies still missing.
    const auto o = una(u"SELECT numero FROM testao WHERE codutente = 1 AND anno = 2026 ORDER BY numero"_s);
    if (!o) {
        descrizione = u"evaso: nessun ordine"_s;
        return;
    }
    const qint32 numero = qint32(o->value(u"numero"_s).toLongLong());
    const std::optional<Refusal> no = Purchasing::Ordini::evadi(db_, Purchasing::Ordini::RifOrdine{1, 2026, numero});
    descrizione = u"ordine %1 evaso%2"_s.arg(numero).arg(no ? u" rifiutato: "_s + no->message : QString());
    if (no) return;
    // Remembered for the rest of the sequence and only when the closing went through: controlla()
    // accepts a line closed short only for these orders. No title is marked, as closing an order
    // moves no copy.
    evasi.insert(numero);
    fatto();
}

namespace {

Documents::Ddt::TipoBolla tipoBolla(Database& db)
{
    return Documents::Ddt::leggiTipo(db, u"DDTVEN"_s);
}

} // namespace

void Sequenza::bollaCliente()
{
    // The type is read from the database at each note, as the window would, and gives the series
    // the note is numbered in.
    const Documents::Ddt::TipoBolla tipo = tipoBolla(db_);
    Documents::Ddt::Testata t;
    t.rif = Documents::Ddt::RifBolla{1, 2026, 0, tipo.numeratore};
    t.cod_tipo_doc = u"DDTVEN"_s;
    t.dataor = kGiorno;
    t.cliente = 4;
    t.dsccliente = u"LICEO GALVANI"_s;
    t.codlis = u"01"_s;
    t.agente = 1;
    t.codpagamento = 12;
    // The header is stored first, and it leaves the number it was given in t.rif, which the lines
    // and the description then use. If it is refused there is no note to add lines to.
    if (const std::optional<Refusal> no = Documents::Ddt::creot(db_, t)) {
        descrizione = u"bolla cliente rifiutata: "_s + no->message;
        return;
    }
    QStringList fatte;
    const int quante = 1 + caso(2);
    for (int b = 0; b < quante; ++b) {
        const QString codice = titolo();
        Documents::Ddt::Riga r;
        r.codice = codice;
        r.descrizione = u"TITOLO"_s;
        r.quantita = QString::number(1 + caso(3));
        // Now and then part of the copies to invoice.
        r.colli = caso(3) == 0 ? u"1"_s : QString();
        r.prezzo = QString::number(10 + caso(15));
        r.sconto = QString::number(caso(3) * 5);
        r.iva = u"04"_s;
        r.unitam = u"PZ"_s;
        // One line in five is a free copy. It leaves the stock like a sold one, so it is marked in
        // the same way.
        r.stato = caso(5) == 0 ? u"O"_s : u"V"_s;
        const Documents::Ddt::EsitoRiga e = Documents::Ddt::salvaRiga(db_, clock_, t, tipo, r);
        fatte << u"%1 x%2%3%4"_s.arg(codice.right(3), r.quantita, r.stato == u"O" ? u" omaggio"_s : QString(),
                                     e.refusal ? u" rifiutata: "_s + e.refusal->message : QString());
        // Line by line, because one line can be refused while the other is stored. The step counts
        // as done even then: the header has been written.
        if (!e.refusal) mossa(codice, Mossa::Altro);
    }
    descrizione = u"bolla cliente %1: %2"_s.arg(t.rif.numero).arg(fatte.join(u", "_s));
    fatto();
}

void Sequenza::rigaBollaCancellata()
{
    const auto l = una(u"SELECT m.bnumer, m.bns, m.articoli, m.codtipdoc FROM bolmo m JOIN bolte h ON h.codutente = m.codute "
                       "AND h.anno = m.bannoc AND h.numero = m.bnumer AND h.codtipdoc = m.codtipdoc "
                       "WHERE m.codute = 1 AND m.bannoc = 2026 ORDER BY m.bnumer, m.bns"_s);
    if (!l) {
        descrizione = u"cancella riga di bolla: nessuna riga"_s;
        return;
    }
    const Documents::Ddt::RifBolla rif{1, 2026, qint32(l->value(u"bnumer"_s).toLongLong()),
                                       l->value(u"codtipdoc"_s).toString()};
    const qint32 bns = qint32(l->value(u"bns"_s).toLongLong());
    // The title's code comes from the row read before the line was deleted, and it is marked only
    // if the deletion went through.
    const std::optional<Refusal> no = Documents::Ddt::cancellaRiga(db_, clock_, rif, u"B"_s, tipoBolla(db_), bns);
    descrizione = u"riga %1 della bolla cliente %2 cancellata%3"_s.arg(bns).arg(rif.numero).arg(
        no ? u" rifiutata: "_s + no->message : QString());
    if (no) return;
    mossa(l->value(u"articoli"_s).toString(), Mossa::Altro);
    fatto();
}

void Sequenza::bollaEliminata()
{
    const auto h = una(u"SELECT numero, codtipdoc, flagfa FROM bolte WHERE codutente = 1 AND anno = 2026 ORDER BY numero"_s);
    if (!h) {
        descrizione = u"elimina bolla: nessuna bolla"_s;
        return;
    }
    const Documents::Ddt::RifBolla rif{1, 2026, qint32(h->value(u"numero"_s).toLongLong()), h->value(u"codtipdoc"_s).toString()};
    // The lines are read before the note goes. The series is part of the condition because a
    // number alone does not identify a note in bolmo.
    const QList<QVariantMap> linee = righe(u"SELECT articoli FROM bolmo WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n "
                                           "AND codtipdoc = :s"_s,
                                           {{u"n"_s, rif.numero}, {u"s"_s, rif.serie}});
    const QString stato = h->value(u"flagfa"_s).toString().trimmed();
    // A note whose flagfa is blank is passed as "B", the state of one not invoiced;
    // fatturaDellaBolla() treats blank and B alike too.
    const std::optional<Refusal> no = Documents::Ddt::elimina(db_, clock_, rif, stato.isEmpty() ? u"B"_s : stato, tipoBolla(db_));
    descrizione = u"bolla cliente %1 eliminata%2"_s.arg(rif.numero).arg(no ? u" rifiutata: "_s + no->message : QString());
    if (no) return;
    for (const QVariantMap& l : linee) mossa(l.value(u"articoli"_s).toString(), Mossa::Altro);
    fatto();
}

// An invoice (or a credit note) typed in the invoice editor for the school,
// agent 1 on list 01: a line or two, now and then a free copy.
void Sequenza::fattura(bool nota)
{
    const QString tipoDoc = nota ? u"NCREDCLI"_s : u"FATTIMM"_s;
    const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db_, tipoDoc);
    Documents::Fatture::Testata h;
    h.rif = Documents::Fatture::RifFattura{1, 2026, 0, u"FA"_s};
    // The number is asked for before the first line is saved, and all the lines of this step then
    // go under the same header.
    h.rif.numero = Documents::Fatture::numeroNuovo(db_, h.rif);
    h.cod_tipo_doc = tipoDoc;
    h.dataor = kGiorno;
    h.cliente = 4;
    h.dsccliente = u"LICEO GALVANI"_s;
    h.codlis = u"01"_s;
    // Agent 1 or 2: prepara() gives both a rate on list 01 and each a rate of his own for one
    // title.
    h.agente = 1 + caso(2);
    h.codpagamento = 12;
    h.bolli = u"0"_s;
    QStringList fatte;
    const int quante = 1 + caso(2);
    for (int b = 0; b < quante; ++b) {
        const QString codice = titolo();
        Documents::Fatture::Riga r;
        r.cod_articolo = r.cod_ean = codice;
        r.descrizione = u"TITOLO"_s;
        // A credit note is typed with negative copies, -1 or -2, which bring books back into
        // stock; an invoice has 1 to 4.
        r.quantita = QString::number(nota ? -(1 + caso(2)) : 1 + caso(4));
        r.prezzo = QString::number(10 + caso(15));
        // No free copies on a credit note. The test on nota comes first, so a credit note does not
        // even make the draw.
        r.stato = !nota && caso(5) == 0 ? u"O"_s : u"V"_s;
        r.sconto = QString::number(caso(3) * 5);
        r.iva = u"04"_s;
        r.unitam = u"PZ"_s;
        const Documents::Fatture::EsitoRiga e = Documents::Fatture::salvaRiga(db_, clock_, h, tipo, r, u"50"_s);
        fatte << u"%1 x%2%3%4"_s.arg(codice.right(3), r.quantita, r.stato == u"O" ? u" omaggio"_s : QString(),
                                     e.refusal ? u" rifiutata: "_s + e.refusal->message : QString());
        if (!e.refusal) mossa(codice, Mossa::Altro);
    }
    descrizione = u"%1 %2 dell'agente %3: %4"_s.arg(nota ? u"nota di credito"_s : u"fattura"_s)
                      .arg(h.rif.numero)
                      .arg(h.agente)
                      .arg(fatte.join(u", "_s));
    fatto();
}

void Sequenza::fatturaDellaBolla()
{
    // A note can be invoiced while flagfa is B, blank or null. Once it is invoiced it drops out of
    // this choice, so the same note is not billed twice by the sequence.
    const auto h = una(u"SELECT numero, codtipdoc FROM bolte WHERE codutente = 1 AND anno = 2026 "
                       "AND COALESCE(flagfa, 'B') IN ('B', ' ') ORDER BY numero"_s);
    if (!h) {
        descrizione = u"fattura della bolla: nessuna bolla da fatturare"_s;
        return;
    }
    Documents::FatturaBolla::Richiesta q;
    q.bolla = Documents::RifDocumento{1, 2026, qint32(h->value(u"numero"_s).toLongLong()), h->value(u"codtipdoc"_s).toString()};
    q.cod_tipo_doc = u"FATTIMM"_s;
    q.serie = u"FA"_s;
    q.anno = 2026;
    q.magazzino = true;
    q.testata.dataor = kGiorno;
    q.testata.codpagamento = 12;
    const Documents::FatturaBolla::Esito e = Documents::FatturaBolla::elabora(db_, clock_, q);
    descrizione = u"la bolla cliente %1 fatturata%2"_s.arg(q.bolla.numero).arg(
        e.refusal ? u" rifiutata: "_s + e.refusal->message : u" nella fattura %1"_s.arg(e.numero));
    // No title is marked, although the request has magazzino on: the copies left with the note,
    // and an invoice that took them out again would be reported as a change by a step that moves
    // nothing.
    if (!e.refusal) fatto();
}

void Sequenza::fatturaEliminata()
{
    const auto f = una(u"SELECT numero, tipodoc FROM fatte WHERE codutente = 1 AND anno = 2026 ORDER BY numero"_s);
    if (!f) {
        descrizione = u"elimina fattura: nessuna fattura"_s;
        return;
    }
    const Documents::Fatture::RifFattura rif{1, 2026, qint32(f->value(u"numero"_s).toLongLong()), u"FA"_s};
    // Invoices and credit notes lie in the same table under the same series, so the type has to be
    // read from the row to delete each by its own rules.
    const QString tipoDoc = f->value(u"tipodoc"_s).toString().trimmed();
    // What it moved comes back: its lines not taken from a note.
    const QList<QVariantMap> linee = righe(u"SELECT articoli FROM fatmo WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n "
                                           "AND COALESCE(numbo, 0) = 0"_s,
                                           {{u"n"_s, rif.numero}});
    const std::optional<Refusal> no =
        Documents::Fatture::elimina(db_, clock_, rif, Documents::Fatture::leggiTipo(db_, tipoDoc));
    descrizione = u"fattura %1 eliminata%2"_s.arg(rif.numero).arg(no ? u" rifiutata: "_s + no->message : QString());
    if (no) return;
    // Lines that came from a delivery note, with a numbo, are left out: their copies belong to the
    // note and must stay out of stock. A line from a counter sale may be marked without moving,
    // which controlla() accepts.
    for (const QVariantMap& l : linee) mossa(l.value(u"articoli"_s).toString(), Mossa::Altro);
    fatto();
}

// The day's receipts printed and the day's sales moved into the archive.
void Sequenza::chiusura()
{
    if (!scalar(db_, u"SELECT 1 FROM ventet WHERE codutente = 1"_s).isValid()) {
        descrizione = u"chiusura: nessuna vendita del giorno"_s;
        return;
    }
    run(db_, u"UPDATE ventet SET regis = 'R' WHERE COALESCE(regis, '') = ''"_s);
    Sales::SlsrptReport report(kGiorno, QDateTime(kGiorno, QTime(20, 0)), std::nullopt);
    // No title is marked: the copies went out at the counter, and moving the sales into the
    // archive must change no stock, value or average cost.
    const Sales::EsitoArchiviazione e = Sales::archiviaGiornata(db_, report, {});
    descrizione = u"giornata chiusa: vendite nell'archivio"_s;
    (void)e;
    fatto();
}

// A customer order of the school, a line or two, as its editor saves them.
void Sequenza::ordineCliente()
{
    Sales::OrdiniClienti::DatiTestata h;
    h.dataw = kGiorno.toString(u"dd/MM/yyyy"_s);
    h.des_cliente = u"LICEO GALVANI"_s;
    h.cod_cliente = 4;
    h.cod_pagamento = 12;
    h.cod_listino = u"01"_s;
    h.stato_cliente = u"A"_s;
    const Sales::OrdiniClienti::SavedHeader t =
        Sales::OrdiniClienti::creot(db_, clock_, Sales::OrdiniClienti::OrderKey{1, 2026, 0}, true, h);
    if (t.refusal) {
        descrizione = u"ordine cliente rifiutato: "_s + t.refusal->message;
        return;
    }
    // The key is made again with the number the header was given; the lines need it to find their
    // order.
    const Sales::OrdiniClienti::OrderKey key{1, 2026, t.numero};
    QStringList fatte;
    const int quante = 1 + caso(2);
    for (int b = 0; b < quante; ++b) {
        const QString codice = titolo();
        Sales::OrdiniClienti::RigaDigitata l;
        l.codarw = codice;
        l.descrw = u"TITOLO"_s;
        l.umw = u"PZ"_s;
        // Packages and copies are typed the same, from 1 to 3. No title is marked, because a
        // customer order takes nothing out of stock until bollaDellOrdine() delivers or invoices
        // it.
        l.colliw = l.quanw = QString::number(1 + caso(3));
        l.prezzow = QString::number(10 + caso(15));
        l.scow = QString::number(caso(3) * 5);
        l.Ivaw = u"04"_s;
        l.Statow = u"V"_s;
        l.codcliw = u"4"_s;
        l.dataw = h.dataw;
        l.stato_cliente = u"A"_s;
        const Sales::OrdiniClienti::EsitoCarica e = Sales::OrdiniClienti::carica(db_, clock_, key, l);
        fatte << u"%1 x%2%3"_s.arg(codice.right(3), l.quanw, e.refusal ? u" rifiutata: "_s + e.refusal->message : QString());
    }
    descrizione = u"ordine cliente %1: %2"_s.arg(t.numero).arg(fatte.join(u", "_s));
    fatto();
}

// An open customer order: its note made (copies out of stock) or invoiced at once.
void Sequenza::bollaDellOrdine()
{
    // An order qualifies while at least one of its lines is open (bflag2 'O'), so one already
    // delivered is not drawn again.
    const auto o = una(u"SELECT numero FROM testa WHERE codutente = 1 AND anno = 2026 AND EXISTS (SELECT 1 FROM movimenti m "
                       "WHERE m.codute = testa.codutente AND m.bannoc = testa.anno AND m.bnumer = testa.numero "
                       "AND m.bflag2 = 'O') ORDER BY numero"_s);
    if (!o) {
        descrizione = u"bolla dell'ordine: nessun ordine aperto"_s;
        return;
    }
    const qint32 numero = qint32(o->value(u"numero"_s).toLongLong());
    // Only the open lines, read before the delivery closes them: they are the ones whose copies
    // will leave.
    const QList<QVariantMap> linee = righe(u"SELECT articoli FROM movimenti WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n "
                                           "AND bflag2 = 'O'"_s,
                                           {{u"n"_s, numero}});
    std::optional<Refusal> no;
    // One order in three is invoiced at once, the others get a delivery note. Both ways take the
    // copies out at the average cost, so what follows marks the titles without asking which it
    // was.
    const bool fattura = caso(3) == 0;
    if (fattura) {
        Documents::SaleInvoice::Request q;
        q.tables = Documents::SaleInvoice::tabelleOrdine();
        q.ordine = true;
        q.clock = &clock_;
        q.sale = Sales::SaleKey{1, 2026, numero};
        q.cod_tipo_doc = u"FATTIMM"_s;
        q.serie = u"FA"_s;
        q.testata.dataor = kGiorno;
        q.testata.codpagamento = 12;
        no = Documents::SaleInvoice::crea(db_, q).refusal;
    } else {
        Documents::Ddt::Elabora e;
        e.codutente = 1;
        e.anno = 2026;
        e.ordine = numero;
        e.cod_tipo_doc = u"DDTVEN"_s;
        e.tipo = tipoBolla(db_);
        e.trasporto.data_doc = kGiorno;
        no = Documents::Ddt::elabora(db_, clock_, e).refusal;
    }
    descrizione = u"ordine cliente %1 %2%3"_s.arg(numero)
                      .arg(fattura ? u"fatturato"_s : u"in bolla"_s)
                      .arg(no ? u" rifiutato: "_s + no->message : QString());
    if (no) return;
    for (const QVariantMap& l : linee) mossa(l.value(u"articoli"_s).toString(), Mossa::Altro);
    fatto();
}

// A sale of the day not invoiced yet, invoiced: its lines go to the invoice, no copy moves.
void Sequenza::fatturaDellaVendita()
{
    const auto v = una(u"SELECT numero FROM ventet WHERE codutente = 1 AND anno = 2026 AND COALESCE(flagfa, '') <> 'F' "
                       "AND COALESCE(numfa, 0) = 0 ORDER BY numero"_s);
    if (!v) {
        descrizione = u"fattura della vendita: nessuna vendita da fatturare"_s;
        return;
    }
    Documents::SaleInvoice::Request q;
    q.sale = Sales::SaleKey{1, 2026, qint32(v->value(u"numero"_s).toLongLong())};
    q.cod_tipo_doc = u"FATTIMM"_s;
    q.serie = u"FA"_s;
    q.testata.dataor = kGiorno;
    q.testata.codpagamento = 12;
    const Documents::SaleInvoice::Result f = Documents::SaleInvoice::crea(db_, q);
    descrizione = u"vendita %1 fatturata%2"_s.arg(q.sale.numero).arg(
        f.refusal ? u" rifiutata: "_s + f.refusal->message : u" nella fattura %1"_s.arg(f.numero));
    // The sale already took its copies out, so there is no mark: an invoice that moved them a
    // second time would show as a title changed by a step that does not move it.
    if (!f.refusal) fatto();
}

Conti conti(Database& db, const QString& code)
{
    Query q = run(db, u"SELECT qgia, valgia, cosmp FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}});
    // A code that is not in the table gives three zeros, not an error.
    Conti c;
    if (q.next()) c = Conti{q.integer(u"qgia"_s), q.currency(u"valgia"_s), q.currency(u"cosmp"_s)};
    return c;
}

// What disagrees with the rules after a step, one line each.
QStringList controlla(Database& db, const QHash<QString, Conti>& prima, const QHash<QString, Mossa>& mosse,
                      const QSet<qint32>& evasi, const FigureCheck& figure)
{
    QStringList male;
    for (const QString& t : kTitoli) {
        const Conti ora = conti(db, t);
        // The caller must have put every title of kTitoli in prima; a missing one would be
        // compared with zeros. The titles are looked up by their first codes, so this check serves
        // the sequences in which no code changes.
        const Conti& era = prima.value(t);
        const QString nome = t.right(3);
        const auto dice = [&](const QString& cosa) {
            male << u"%1: %2 (copie %3, valore %4, costo medio %5; prima %6 / %7 / %8)"_s.arg(
                nome, cosa, QString::number(ora.qgia), ora.valgia.toPlainText(), ora.cosmp.toPlainText(),
                QString::number(era.qgia), era.valgia.toPlainText(), era.cosmp.toPlainText());
        };
        if (ora == era) continue;   // not moved: as it was
        // A mark is a permission, not a promise: a marked title that stayed the same has already
        // passed above, while one that changed without a mark is an error whatever its new figures
        // are.
        if (!mosse.contains(t)) {
            dice(u"cambiato da un passo che non lo muove"_s);
            continue;
        }
        if (ora.qgia <= 0 && !ora.valgia.isZero()) dice(u"valore senza copie"_s);
        if (mosse.value(t) == Mossa::Acquisto) {
            // The average cost gives the value back to a ten-thousandth a copy.
            const Currency scarto = ora.valgia - ora.cosmp * ora.qgia;
            // The average cost is kept to the ten-thousandth, so it can be off by half a unit for
            // each copy. A value of 10,00 for 3 copies gives 3,3333; 3 times that is 9,9999, 1
            // unit away, and 2 x 1 is not above 3. Two units away would be 4, and reported.
            if (ora.qgia > 0 && 2 * std::abs(scarto.units()) > ora.qgia)
                dice(u"dopo un acquisto il valore non torna col costo medio"_s);
        } else {
            // Steps that are not purchases have the stricter rule: the cost must be identical and
            // the value exactly the copies at that cost, rounded to the cent. Four copies at
            // 3,3333 are worth 13,33, not 13,3332.
            if (ora.cosmp != era.cosmp) dice(u"costo medio cambiato da un passo che non è un acquisto"_s);
            if (ora.valgia != valoreGiacenza(ora.cosmp, ora.qgia))
                dice(u"valore diverso dalle copie al costo medio, al centesimo"_s);
        }
    }
    // Order lines: never received beyond what they ordered, closed exactly
    // when all came or when their order was closed by hand ("Evaso"), and
    // the copies on order what the open lines wait for.
    for (Query q = run(db, u"SELECT bnumer, bns, articoli, quantita, ricevute, bflag1 FROM ordini WHERE codutente = 1 "
                           "ORDER BY bnumer, bns"_s);
         q.next();) {
        const QString riga = u"riga d'ordine %1/%2"_s.arg(q.integer(u"bnumer"_s)).arg(q.integer(u"bns"_s));
        const double quantita = q.number(u"quantita"_s), ricevute = q.number(u"ricevute"_s);
        // The quantities are compared as floating point numbers, hence the small margin here and
        // below.
        if (ricevute > quantita + 1e-6) male << u"%1: ricevute %2 di %3"_s.arg(riga).arg(ricevute).arg(quantita);
        const bool chiusa = q.text(u"bflag1"_s).trimmed() == u"E";
        const bool evaso = evasi.contains(qint32(q.integer(u"bnumer"_s)));
        // Closed and fully received must go together. Of 5 ordered and 3 received, a closed line
        // passes only if its order is among evasi. The exception covers that direction alone: a
        // line fully received but still open is reported, even on an order closed by hand.
        if (chiusa != (ricevute >= quantita - 1e-6) && !(chiusa && evaso))
            male << u"%1: %2 con %3 di %4 ricevute"_s.arg(riga, chiusa ? u"chiusa"_s : u"aperta"_s).arg(ricevute).arg(quantita);
    }
    for (qint32 d : {1, 2})
        for (const QString& t : kTitoli) {
            // The awaited copies are worked out again from the lines not closed, ordered less
            // received, and compared with the program's own figure. The distributor is on the
            // header, not on the line, hence the join. Lines closed short by hand no longer await
            // anything.
            const double attese =
                scalar(db, u"SELECT COALESCE(SUM(o.quantita - COALESCE(o.ricevute, 0)), 0) FROM ordini o JOIN testao h "
                           "ON h.codutente = o.codutente AND h.anno = o.bannoc AND h.numero = o.bnumer "
                           "WHERE o.codutente = 1 AND h.codfor = :d AND o.articoli = :a AND COALESCE(o.bflag1, ' ') <> 'E'"_s,
                       {{u"d"_s, d}, {u"a"_s, t}})
                    .toDouble();
            const double inOrdine = Purchasing::Ordini::copieInOrdine(db, 1, d, t);
            if (std::abs(attese - inOrdine) > 1e-6)
                male << u"%1 dal distributore %2: in ordine %3, le righe aperte ne attendono %4"_s.arg(t.right(3)).arg(d).arg(
                    inOrdine).arg(attese);
        }
    // The figure checker adds its own findings to the same list, so one failure message shows all
    // that disagrees after the step.
    male << figure.check(db);
    return male;
}

// The shop the sequences run in: the load fixture's, a third title, a second
// distributor, the note, load, order, delivery-note, invoice and credit-note
// types with their counters, the school and the counter's customer (with
// what an e-invoice needs of them and of the company) and two agents with
// their rates.
void prepara(Database& db)
{
    // The fixture comes first because what follows changes and completes its rows. Its order lines
    // are deleted so that the orders in the table are those the sequence makes and their numbers
    // can start from 1.
    fillLoadData(db);
    const QStringList preparazione{
        u"DELETE FROM ordini"_s,
        u"INSERT INTO articoli (codart, desart, ivart, umart, prezzo, costo, qgia, valgia, qacq, cosmp) VALUES "
        "('9788807900389', 'LA COSCIENZA DI ZENO', '04', 'PZ', 180000, 90000, 0, 0, 0, 0)"_s,
        u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (2, 'FASTBOOK', 'A')"_s,
        u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
        "('DDTACQ', 'DDT acquisto', 'SI', 'BF', 'A'), ('FATTACQDIFF', 'Fattura differita', 'NO', 'CD', 'A'), "
        "('ORDFOR', 'Ordine a distributore', 'NO', 'OF', 'A')"_s,
        u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'CD', 2026, 0)"_s,
    };
    for (const QString& s : preparazione) run(db, s);
    // The fixture may already have these two counters, so each is looked for and added only when
    // missing.
    for (const auto& [serie, ultimo] : {std::pair{u"IV"_s, 0}, std::pair{u"B2"_s, 0}})
        if (!scalar(db, u"SELECT 1 FROM numeri WHERE codutente = 1 AND tipo = :t AND anno = 2026"_s, {{u"t"_s, serie}}).isValid())
            run(db, u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, :t, 2026, :u)"_s,
                {{u"t"_s, serie}, {u"u"_s, ultimo}});
    // The titles start as the rule leaves them: the copies at the average cost.
    for (const QString& t : kTitoli)
        run(db, u"UPDATE articoli SET valgia = "_s + valoreGiacenzaSql(u"qgia"_s) + u" WHERE codart = :c"_s, {{u"c"_s, t}});

    // The selling side: types, counters, payment, customers and agents must be there before the
    // first step, as the steps name them by fixed codes. Customer 4 is the school used for notes,
    // invoices and orders. Each agent has a rate for the list and one for a single title, so
    // invoice lines can meet either.
    const QStringList negozio{
        u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno, conto_dep, archi, posi, bolli, causale, porto) "
        "VALUES ('FATTIMM', 'Fattura immediata', 'SI', 'FA', '', 'NO', 'C', 'V', '', 1, 0), "
        "('NCREDCLI', 'Nota di credito clienti', 'SI', 'FA', 'M', 'NO', 'C', 'V', '', 1, 0), "
        "('DDTVEN', 'DDT vendita', 'SI', 'B1', '', 'NO', 'C', 'B', '', 1, 0)"_s,
        u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FA', 2026, 0), (1, 'B1', 2026, 0)"_s,
        u"INSERT INTO tabsca (tcod, tdsc) VALUES (12, 'Contanti')"_s,
        u"INSERT INTO clienti (codcliente, dsccliente, stato, sconto, codpagamento, bolli, impbol, indirizzo, cap, citta, "
        "provincia, codiceae, piva, codfis) VALUES (4, 'LICEO GALVANI', 'A', 0, 12, '', 0, 'VIA VERDI 3', '20100', 'MILANO', "
        "'MI', 'ABC1234', '02345678904', NULL), (1, 'CLIENTE GENERICO', 'A', 0, 12, '', 0, 'VIA ROMA 2', '00100', 'ROMA', "
        "'RM', '0000000', NULL, 'RSSMRA85T10A562S')"_s,
        // What an e-invoice needs of the company.
        u"UPDATE utenti SET piva = '1234567897', codfis = '01234567897', indirizzo = 'VIA ROMA 1', cap = '00100', "
        "pr = 'RM' WHERE codutente = 1"_s,
        u"UPDATE utenti SET \"località\" = 'ROMA' WHERE codutente = 1"_s,
        u"DELETE FROM agenti"_s,
        u"INSERT INTO agenti (codage, dscagente) VALUES (1, 'VERDI PAOLO'), (2, 'NERI LUCA')"_s,
        u"INSERT INTO provvigioni (codage, codlis, dsclistino, provvi) VALUES (1, '01', 'AL PUBBLICO', 50000), "
        "(2, '01', 'AL PUBBLICO', 40000)"_s,
        u"INSERT INTO provviart (codage, codlis, codart, desart, premi, pro1, pre1, pro2, pre2, pro3, pre3, dsclistino) "
        "VALUES (1, '01', '9788806219352', 'IL GATTOPARDO', 0, 100000, 0, 0, 0, 0, 0, 'AL PUBBLICO'), "
        "(2, '01', '9788807900389', 'LA COSCIENZA DI ZENO', 0, 80000, 0, 0, 0, 0, 0, 'AL PUBBLICO')"_s,
    };
    for (const QString& q : negozio) run(db, q);
}

// That shop filled once a process and copied for every sequence.
TestInstallation::Filling negozioPronto()
{
    return TestInstallation::Filling::ofData(u"negozio"_s, prepara);
}

} // namespace

// The slots share fatti_ and semi_: sequences() adds to them at the end of each seed and
// everyKindOfStepTried() reads them. Qt Test runs the slots in the order they are declared, so the
// reader has to stay below sequences(). Run alone, it finds no seeds and skips.
class TestStockSequences : public QObject {
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void everyKindOfStepTried();
    void codeChangeLeavesEveryFigure_data();
    void codeChangeLeavesEveryFigure();

private:
    QHash<QString, int> fatti_;   // over the seeds run
    int semi_ = 0;
};

void TestStockSequences::sequences_data()
{
    QTest::addColumn<quint32>("seed");
    const bool lenti = qEnvironmentVariableIntValue("QUILLMAR_SLOW_TESTS") == 1;
    const quint32 quanti = lenti ? 40 : 5;
    // The seeds are simply 1 to 5, or 1 to 40 in the slow run, and each has its own row: a failure
    // can be repeated by running the row "seme" with that number.
    for (quint32 s = 1; s <= quanti; ++s) QTest::addRow("seme %u", s) << s;
}

void TestStockSequences::sequences()
{
    QFETCH(quint32, seed);
    // A new installation for each seed, so no history starts from what another one left.
    TestInstallation inst(App::companySchema(), negozioPronto());
    if (!inst.skipReason().isEmpty()) QSKIP(qPrintable(inst.skipReason()));
    Database& db = inst.db();
    // Made before the first step, while the database holds just the prepared shop.
    const FigureCheck figure(db, kTitoli, qint16(1));
    Sequenza sequenza(db, seed);
    QStringList passi;
    for (int n = 1; n <= kPassi; ++n) {
        // The figures have to be read before the step: controlla() needs them to tell which titles
        // changed and from what.
        QHash<QString, Conti> prima;
        for (const QString& t : kTitoli) prima.insert(t, conti(db, t));
        try {
            sequenza.passo();
        } catch (const DbError& e) {
            // The steps mostly write their description at the end, so for a step stopped by a
            // database error the last entry may be a number with nothing after it; the entries
            // before it tell how the sequence got there.
            passi << u"%1. %2"_s.arg(n).arg(sequenza.descrizione);
            QFAIL(qPrintable(u"seme %1, passo %2: errore del database %3\n%4"_s.arg(seed).arg(n).arg(e.fullText(),
                                                                                                passi.join(u'\n'))));
        }
        passi << u"%1. %2"_s.arg(n).arg(sequenza.descrizione);
        // Checked after each step and not at the end, so the failure names the step that broke a
        // rule and not one that came long after.
        const QStringList male = controlla(db, prima, sequenza.mosse, sequenza.evasi, figure);
        if (!male.isEmpty())
            QFAIL(qPrintable(u"seme %1, passo %2: %3\npassi:\n%4"_s.arg(seed).arg(n).arg(male.join(u"\n"_s),
                                                                                   passi.join(u'\n'))));
    }
    // Reached only by a seed that passed all its steps, since a failure returns earlier. Failed
    // seeds add nothing, so everyKindOfStepTried() may skip after a failure instead of judging on
    // partial counts.
    for (auto it = sequenza.fatti.cbegin(); it != sequenza.fatti.cend(); ++it) fatti_[it.key()] += it.value();
    ++semi_;
}

// The table of steps is whole: every kind of step wrote something in the
// seeds' sequences (a kind never taken would leave its rule untried).
void TestStockSequences::everyKindOfStepTried()
{
    // Some kinds are rarely drawn, or need a document that may not be there, so with fewer seeds
    // one could be absent by chance alone.
    if (semi_ < 5) QSKIP("meno di cinque semi eseguiti");
    QStringList mai;
    for (const QString& t : Sequenza::tipi())
        if (fatti_.value(t) == 0) mai << t;
    QVERIFY2(mai.isEmpty(), qPrintable(u"mai fatto in %1 semi: %2"_s.arg(semi_).arg(mai.join(u", "_s))));
    // The opposite check: together with the one above it makes sure that no step was counted under
    // a name missing from tipi().
    QCOMPARE(int(fatti_.size()), int(Sequenza::tipi().size()));
}

void TestStockSequences::codeChangeLeavesEveryFigure_data()
{
    QTest::addColumn<quint32>("seed");
    const bool lenti = qEnvironmentVariableIntValue("QUILLMAR_SLOW_TESTS") == 1;
    const quint32 quanti = lenti ? 20 : 3;
    for (quint32 s = 1; s <= quanti; ++s) QTest::addRow("seme %u", s) << s;
}

// One history in two companies, the code of one title changed in the first
// at a step the seed chooses: after every step both hold the same figures.
void TestStockSequences::codeChangeLeavesEveryFigure()
{
    QFETCH(quint32, seed);
    // Two separate databases filled from the same prepared shop, so the only difference that
    // arises between them is the changed code.
    TestInstallation cambiata(App::companySchema(), negozioPronto()), uguale(App::companySchema(), negozioPronto());
    if (!cambiata.skipReason().isEmpty()) QSKIP(qPrintable(cambiata.skipReason()));
    // Both sequences have the same seed and so make the same draws. This holds after the change of
    // code because the steps draw titles by place and sort their choices by document and line
    // number; a query sorted by title code would let the two histories part.
    Sequenza a(cambiata.db(), seed), b(uguale.db(), seed);
    // The full check of every figure is built on the company whose code will change, with the
    // codes the titles have at the start.
    const FigureCheck figura(cambiata.db(), kTitoli, qint16(1));
    // The functions keep a pointer to the sequence, not a copy, so a and b must live until run()
    // has returned. The codes are asked for again at each call, as they change during the history
    // of a.
    const auto storia = [](Sequenza* s) {
        return CodeFigures::History{[s] { s->passo(); }, [s] { return s->descrizione; }, [s] { return s->titoli(); }};
    };
    const QString male = CodeFigures::TwoHistories(cambiata.db(), uguale.db(), seed, 120, kTitoli, kGiorno)
                             .run(storia(&a), [&](const QString& prima, const QString& dopo) {
                                 // The old code must still be in the list, or there would be no
                                 // place to rename. Only a is told: b goes on under the first
                                 // code, and the comparison matches the two titles by their place.
                                 a.rinomina(int(a.titoli().indexOf(prima)), dopo);
                             }, storia(&b), [&] { return figura.check(cambiata.db()); });
    if (!male.isEmpty()) QFAIL(qPrintable(male));
}

QTEST_GUILESS_MAIN(TestStockSequences)
#include "tst_stocksequences.moc"
