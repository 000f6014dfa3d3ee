// A window acts on the row it read, though its number is handed out again:
// a supplier order, a load and an inventory, and a line of each, shown at
// workstation A; B deletes it, C makes a new one that takes its number
// (the last, given back); then A writes from what it holds. A is refused
// with the sentence for a row changed elsewhere, and C's rows, the titles'
// stock and the counters stay as C left them. Each workstation is a
// connection of its own: on SQLite one after the other, on PostgreSQL the
// same. Two inventories started at once (both editors proposing the same
// number) become two, or one and a refusal, never one merged.

#include "core/clock.h"
#include "db/claim.h"
#include "db/query.h"
#include "demoinstallation.h"
#include "linesboxes.h"
#include "loadentry.h"
#include "purchasing/inventory.h"
#include "purchasing/inventorystock.h"
#include "purchasing/loaddoc.h"
#include "purchasing/loadimport.h"
#include "purchasing/orderlines.h"
#include "purchasing/orders.h"
#include "purchasing/supplierddt.h"
#include "racekit.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace Ordini = Purchasing::Ordini;
namespace Carichi = Purchasing::Carichi;
namespace Inventari = Purchasing::Inventari;

namespace {

const QDate kOggi(2026, 6, 15);
const FixedClock kClock(QDateTime(kOggi, QTime(10, 0)));
const QString kUno = u"9788804668237"_s;    // I PROMESSI SPOSI, distributor 1
const QString kDue = u"9788806219352"_s;    // IL GATTOPARDO

// What a window holds of the row it shows: numbers and identities.
using Mostrato = QVariantMap;

// --- Supplier orders ------------------------------------------------------------------------

Ordini::RifOrdine ordineDi(const Mostrato& m)
{
    return Ordini::RifOrdine{1, 2026, m.value(u"numero"_s).toInt(), m.value(u"id"_s).toLongLong()};
}

// A new order of distributor `codfor` with a line of `copie` copies of `code`.
Mostrato nuovoOrdine(Database& db, const QString& code, int copie, qint32 codfor = 1)
{
    Ordini::Testata t;
    t.rif = Ordini::RifOrdine{1, 2026, 0};
    t.serie = u"OF"_s;
    t.codfor = codfor;
    t.dscfornitore = u"DISTRIBUTORE %1"_s.arg(codfor);
    if (const std::optional<Refusal> r = Ordini::creot(db, kClock, t)) qFatal("%s", qPrintable(r->message));
    const Ordini::EsitoRiga e = Ordini::salvaRiga(db, kClock, t.rif, 0, boxOrdine(code, copie));
    if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
    return {{u"numero"_s, t.rif.numero}, {u"id"_s, t.rif.id}, {u"bns"_s, e.bns}, {u"riga"_s, e.id}};
}

QString righeOrdine(Database& db, qint32 numero)
{
    const QVariantMap k{{u"n"_s, numero}};
    return Race::rowsText(db, u"testao"_s, u"codutente = 1 AND anno = 2026 AND numero = :n"_s, k, u"numero"_s) + u"\n"_s
           + Race::rowsText(db, u"ordini"_s, u"codutente = 1 AND bannoc = 2026 AND bnumer = :n"_s, k, u"bns"_s);
}

// --- Loads ----------------------------------------------------------------------------------

Carichi::Carico caricoDi(const Mostrato& m)
{
    Carichi::Carico c;
    c.codutente = 1;
    c.anno = 2026;
    c.numero = m.value(u"numero"_s).toInt();
    c.id = m.value(u"id"_s).toLongLong();
    c.serie_num_doc = u"CF"_s;
    c.cod_tipo_doc = u"FATTACQIMM"_s;
    c.cod_distributore = 1;
    c.des_distributore = u"MESSAGGERIE LIBRARIE EMILIANE"_s;
    return c;
}

// Line `riga` of the load (0: a new line, or the load's first line when it
// has no number yet) with `copie` copies of `code`, as the line window saves it.
Carichi::EsitoRiga rigaCarico(Database& db, const Mostrato& m, const QString& code, qint32 copie, qint32 riga = 0)
{
    const Carichi::Carico c = caricoDi(m);
    const std::optional<Carichi::BoxRiga> b = loadLineBox(db, c, code, copie);
    if (!b) qFatal("no box for %s", qPrintable(code));
    Carichi::RichiestaRiga r{c, riga, u"AR"_s, *b, kOggi};
    r.esistente = riga != 0;
    if (riga != 0) r.id_riga = m.value(u"riga"_s).toLongLong();
    return Carichi::salvaRiga(db, kClock, r);
}

Mostrato nuovoCarico(Database& db, const QString& code, qint32 copie, bool confermato)
{
    const Carichi::EsitoRiga e = rigaCarico(db, {}, code, copie);
    if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
    const Mostrato m{{u"numero"_s, e.carico.numero}, {u"id"_s, e.carico.id}, {u"bns"_s, e.bns}, {u"riga"_s, e.id_riga}};
    if (confermato) {
        const Carichi::EsitoConferma c = Carichi::elabora(db, kClock, loadConfirmation(e.carico, kOggi));
        if (!c.registrato) qFatal("%s", qPrintable(c.messaggio));
    }
    return m;
}

QString righeCarico(Database& db, qint32 numero)
{
    const QVariantMap k{{u"n"_s, numero}};
    return Race::rowsText(db, u"testaof"_s, u"codutente = 1 AND anno = 2026 AND numero = :n"_s, k, u"numero"_s) + u"\n"_s
           + Race::rowsText(db, u"ordinif"_s, u"codutente = 1 AND bannoc = 2026 AND bnumer = :n"_s, k, u"bns"_s);
}

// --- Inventories ----------------------------------------------------------------------------

qint32 proposta(Database& db)
{
    const Inventari::EsitoNuovo n = Inventari::nuovoNumero(db, 1, u"IV"_s, 2026);
    if (n.refusal) qFatal("%s", qPrintable(n.refusal->message));
    return n.numero;
}

// The editor opened at "Nuovo" on the number `numero` proposed.
Inventari::Documento inventarioNuovo(qint32 numero)
{
    Inventari::Documento d{1, 2026, numero, Inventari::kTipoInventario, u"IV"_s};
    d.nuovo = true;
    return d;
}

Inventari::Documento inventarioDi(const Mostrato& m)
{
    return Inventari::Documento{1, 2026, m.value(u"numero"_s).toInt(), Inventari::kTipoInventario, u"IV"_s, true,
                                m.value(u"id"_s).toLongLong()};
}

Inventari::Intestazione intestazione(qint32 numero)
{
    return Inventari::Intestazione{QString::number(numero), u"15/06/2026"_s, 0};
}

Mostrato nuovoInventario(Database& db, const QString& code, qint32 copie)
{
    const qint32 n = proposta(db);
    const Inventari::EsitoRiga e = Inventari::carica(db, inventarioNuovo(n), intestazione(n), rigaInventario(code, copie), kOggi);
    if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
    return {{u"numero"_s, e.numero}, {u"id"_s, e.id}, {u"bns"_s, e.num_riga}, {u"riga"_s, e.id_riga}};
}

QString righeInventario(Database& db, qint32 numero)
{
    const QVariantMap k{{u"n"_s, numero}};
    return Race::rowsText(db, u"invte"_s, u"codutente = 1 AND anno = 2026 AND numero = :n"_s, k, u"numero"_s) + u"\n"_s
           + Race::rowsText(db, u"invmo"_s, u"codute = 1 AND bannoc = 2026 AND bnumer = :n"_s, k, u"bns"_s);
}

} // namespace

class TestShownRows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { inst_.reset(); }
    void lineShownNotTheOneThatTookItsNumber_data();
    void lineShownNotTheOneThatTookItsNumber();
    void documentShownNotTheOneThatTookItsNumber_data();
    void documentShownNotTheOneThatTookItsNumber();
    void twoNewInventoriesOneAfterTheOther();
    void twoNewInventoriesAtOnce();
    void ownNewInventorySavedAgain();

private:
    Database& c() { return inst_->db(); }
    qint64 giacenza(const QString& code)
    {
        return scalar(c(), u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}}).toLongLong();
    }
    QString figure()
    {
        return Race::rowsText(c(), u"articoli"_s, u"codart IN (:a, :b)"_s, {{u"a"_s, kUno}, {u"b"_s, kDue}}, u"codart"_s);
    }
    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<Database> a_, b_;
};

void TestShownRows::init()
{
    inst_ = demoInstallation(kOggi);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    a_ = inst_->openAnother();
    b_ = inst_->openAnother();
}

// The line kinds: what A's window does on its line 1 once B deleted it and
// C's new line took its number.
enum class Riga { OrdineSalvata, OrdineCopie, OrdineCancellata, CaricoSalvata, CaricoEliminata, CaricoConfermatoSalvata,
                  CaricoConfermatoEliminata, InventarioSalvata, InventarioCancellata };

void TestShownRows::lineShownNotTheOneThatTookItsNumber_data()
{
    QTest::addColumn<Riga>("riga");
    QTest::newRow("order line saved (Ord01)") << Riga::OrdineSalvata;
    QTest::newRow("order line copies (Ord01c)") << Riga::OrdineCopie;
    QTest::newRow("order line deleted (Ord01d)") << Riga::OrdineCancellata;
    QTest::newRow("load line saved (Ord13)") << Riga::CaricoSalvata;
    QTest::newRow("load line deleted (Ord13)") << Riga::CaricoEliminata;
    QTest::newRow("posted load line saved") << Riga::CaricoConfermatoSalvata;
    QTest::newRow("posted load line deleted") << Riga::CaricoConfermatoEliminata;
    QTest::newRow("inventory line saved (inv02)") << Riga::InventarioSalvata;
    QTest::newRow("inventory line deleted (inv02)") << Riga::InventarioCancellata;
}

void TestShownRows::lineShownNotTheOneThatTookItsNumber()
{
    QFETCH(Riga, riga);
    Database& a = *a_;
    Database& b = *b_;
    const bool ordine = riga <= Riga::OrdineCancellata;
    const bool inventario = riga >= Riga::InventarioSalvata;
    const bool confermato = riga == Riga::CaricoConfermatoSalvata || riga == Riga::CaricoConfermatoEliminata;
    // A opens the document and its line 1.
    const Mostrato m = ordine ? nuovoOrdine(a, kUno, 3) : inventario ? nuovoInventario(a, kUno, 3) : nuovoCarico(a, kUno, 3, confermato);
    QCOMPARE(m.value(u"bns"_s).toInt(), 1);
    const qint32 numero = m.value(u"numero"_s).toInt();
    const qint64 idRiga = m.value(u"riga"_s).toLongLong();
    // B deletes it; C adds a line, which takes number 1 again.
    if (ordine) {
        QVERIFY(!Ordini::cancellaRiga(b, ordineDi(m), 1, idRiga));
        const Ordini::EsitoRiga e = Ordini::salvaRiga(c(), kClock, ordineDi(m), 0, boxOrdine(kDue, 2));
        QVERIFY(!e.refusal);
        QCOMPARE(e.bns, 1);
        QVERIFY(e.id != idRiga);
    } else if (inventario) {
        QVERIFY(!Inventari::cancellaRiga(b, kClock, 1, 2026, numero, 1, m.value(u"id"_s).toLongLong(), idRiga).refusal);
        const Inventari::EsitoRiga e = Inventari::carica(c(), inventarioDi(m), intestazione(numero), rigaInventario(kDue, 2), kOggi);
        QVERIFY(!e.refusal);
        QCOMPARE(e.num_riga, 1);
    } else {
        QVERIFY(!Carichi::eliminaRiga(b, kClock, caricoDi(m), 1, idRiga).refusal);
        const Carichi::EsitoRiga e = rigaCarico(c(), Mostrato{{u"numero"_s, numero}, {u"id"_s, m.value(u"id"_s)}}, kDue, 2);
        QVERIFY(!e.refusal);
        QCOMPARE(e.bns, 1);
    }
    const QString prima = ordine ? righeOrdine(c(), numero) : inventario ? righeInventario(c(), numero) : righeCarico(c(), numero);
    const QString figurePrima = figure();
    // A, still on the line it opened, writes.
    std::optional<Refusal> r;
    switch (riga) {
    case Riga::OrdineSalvata: r = Ordini::salvaRiga(a, kClock, ordineDi(m), 1, boxOrdine(kUno, 5), idRiga).refusal; break;
    case Riga::OrdineCopie:
        r = Ordini::cambiaQuantita(a, ordineDi(m), 1, Ordini::QuantitaRiga::Ordinata, u"5"_s, Ordini::Via::Pulsante, idRiga)
                .refusal;
        break;
    case Riga::OrdineCancellata: r = Ordini::cancellaRiga(a, ordineDi(m), 1, idRiga); break;
    case Riga::CaricoSalvata:
    case Riga::CaricoConfermatoSalvata: r = rigaCarico(a, m, kUno, 5, 1).refusal; break;
    case Riga::CaricoEliminata:
    case Riga::CaricoConfermatoEliminata: r = Carichi::eliminaRiga(a, kClock, caricoDi(m), 1, idRiga).refusal; break;
    case Riga::InventarioSalvata:
        r = Inventari::carica(a, inventarioDi(m), intestazione(numero), rigaInventario(kUno, 5, 1, idRiga), kOggi).refusal;
        break;
    case Riga::InventarioCancellata:
        r = Inventari::cancellaRiga(a, kClock, 1, 2026, numero, 1, m.value(u"id"_s).toLongLong(), idRiga).refusal;
        break;
    }
    QVERIFY(r);
    QCOMPARE(r->message, kModificatoAltrove);
    QCOMPARE(ordine ? righeOrdine(c(), numero) : inventario ? righeInventario(c(), numero) : righeCarico(c(), numero), prima);
    QCOMPARE(figure(), figurePrima);
}

// The document kinds: what A's window does on its document once B deleted
// it and C's new document took its number.
enum class Documento { OrdineRiga, OrdineTestata, OrdineRapida, OrdineEvaso, OrdineRegistrato, OrdineEliminato, OrdineBolla,
                       CaricoRiga, CaricoBloccato, CaricoConfermato, CaricoEliminato, InventarioRiga, InventarioConfermato,
                       InventarioEliminato, InventarioCosti };

void TestShownRows::documentShownNotTheOneThatTookItsNumber_data()
{
    QTest::addColumn<Documento>("documento");
    QTest::newRow("order: a line added") << Documento::OrdineRiga;
    QTest::newRow("order: its header saved") << Documento::OrdineTestata;
    QTest::newRow("order: the quick entry") << Documento::OrdineRapida;
    QTest::newRow("order: Evaso") << Documento::OrdineEvaso;
    QTest::newRow("order: Registra") << Documento::OrdineRegistrato;
    QTest::newRow("order: deleted") << Documento::OrdineEliminato;
    QTest::newRow("order: Crea Bolla") << Documento::OrdineBolla;
    QTest::newRow("load: a line added") << Documento::CaricoRiga;
    QTest::newRow("load: locked") << Documento::CaricoBloccato;
    QTest::newRow("load: confirmed") << Documento::CaricoConfermato;
    QTest::newRow("load: deleted") << Documento::CaricoEliminato;
    QTest::newRow("inventory: a line added") << Documento::InventarioRiga;
    QTest::newRow("inventory: confirmed") << Documento::InventarioConfermato;
    QTest::newRow("inventory: deleted") << Documento::InventarioEliminato;
    QTest::newRow("inventory: costs refreshed") << Documento::InventarioCosti;
}

void TestShownRows::documentShownNotTheOneThatTookItsNumber()
{
    QFETCH(Documento, documento);
    Database& a = *a_;
    Database& b = *b_;
    const bool ordine = documento <= Documento::OrdineBolla;
    const bool inventario = documento >= Documento::InventarioRiga;
    // A shows the document; B deletes it; C makes a new one, of another
    // distributor where it has one, which takes its number again.
    const Mostrato m = ordine ? nuovoOrdine(a, kUno, 3) : inventario ? nuovoInventario(a, kUno, 3) : nuovoCarico(a, kUno, 3, false);
    const qint32 numero = m.value(u"numero"_s).toInt();
    Mostrato nuovo;
    if (ordine) {
        QVERIFY(!Ordini::elimina(b, ordineDi(m), u"OF"_s));
        nuovo = nuovoOrdine(c(), kDue, 2, 2);
    } else if (inventario) {
        QVERIFY(!Inventari::cancellaDocumento(b, kClock, inventarioDi(m)).refusal);
        nuovo = nuovoInventario(c(), kDue, 2);
    } else {
        QVERIFY(!Carichi::eliminaCarico(b, kClock, caricoDi(m)).refusal);
        nuovo = nuovoCarico(c(), kDue, 2, false);
    }
    QCOMPARE(nuovo.value(u"numero"_s).toInt(), numero);
    QVERIFY(nuovo.value(u"id"_s).toLongLong() != m.value(u"id"_s).toLongLong());
    const QString prima = ordine ? righeOrdine(c(), numero) : inventario ? righeInventario(c(), numero) : righeCarico(c(), numero);
    const QString figurePrima = figure();
    const QString contatori = Race::rowsText(c(), u"numeri"_s, u"codutente = 1 AND anno = 2026"_s, {}, u"tipo"_s);
    // A, still on the document it showed, writes.
    std::optional<Refusal> r;
    switch (documento) {
    case Documento::OrdineRiga: r = Ordini::salvaRiga(a, kClock, ordineDi(m), 0, boxOrdine(kUno, 4)).refusal; break;
    case Documento::OrdineTestata: {
        Ordini::Testata t;
        t.rif = ordineDi(m);
        t.doc_nuovo = false;
        t.serie = u"OF"_s;
        t.codfor = 1;
        t.dscfornitore = u"MESSAGGERIE LIBRARIE EMILIANE"_s;
        r = Ordini::creot(a, kClock, t);
        break;
    }
    case Documento::OrdineRapida:
        r = Ordini::inserisciArticolo(a, kClock, ordineDi(m), kUno, u"4"_s, Ordini::Via::Pulsante).refusal;
        break;
    case Documento::OrdineEvaso: r = Ordini::evadi(a, ordineDi(m)); break;
    case Documento::OrdineRegistrato: r = Ordini::registra(a, ordineDi(m)); break;
    case Documento::OrdineEliminato: r = Ordini::elimina(a, ordineDi(m), u"OF"_s); break;
    case Documento::OrdineBolla: {
        Ordini::DatiBolla d;
        d.numbol = u"77"_s;
        d.datbol = u"15/06/2026"_s;
        d.peso = d.colli = d.spese = u"0"_s;
        r = Ordini::creaBolla(a, kClock, ordineDi(m), d).refusal;
        break;
    }
    case Documento::CaricoRiga: r = rigaCarico(a, m, kUno, 4).refusal; break;
    case Documento::CaricoBloccato:
        if (!Carichi::bloccaSblocca(a, 1, 2026, numero, m.value(u"id"_s).toLongLong())) r = Refusal{QString(), kModificatoAltrove};
        break;
    case Documento::CaricoConfermato: {
        const Carichi::EsitoConferma e = Carichi::elabora(a, kClock, loadConfirmation(caricoDi(m), kOggi));
        if (!e.registrato) r = Refusal{QString(), e.messaggio};
        break;
    }
    case Documento::CaricoEliminato: r = Carichi::eliminaCarico(a, kClock, caricoDi(m)).refusal; break;
    case Documento::InventarioRiga:
        r = Inventari::carica(a, inventarioDi(m), intestazione(numero), rigaInventario(kUno, 4), kOggi).refusal;
        break;
    case Documento::InventarioConfermato:
        r = Inventari::conferma(a, kClock, 1, 2026, numero, false, {}, m.value(u"id"_s).toLongLong()).refusal;
        break;
    case Documento::InventarioEliminato: r = Inventari::cancellaDocumento(a, kClock, inventarioDi(m)).refusal; break;
    case Documento::InventarioCosti: r = Inventari::aggiornaCosti(a, kClock, inventarioDi(m)).refusal; break;
    }
    QVERIFY(r);
    QCOMPARE(r->message, kModificatoAltrove);
    QCOMPARE(ordine ? righeOrdine(c(), numero) : inventario ? righeInventario(c(), numero) : righeCarico(c(), numero), prima);
    QCOMPARE(figure(), figurePrima);
    QCOMPARE(Race::rowsText(c(), u"numeri"_s, u"codutente = 1 AND anno = 2026"_s, {}, u"tipo"_s), contatori);
}

// Both inventory editors opened at "Nuovo" on the same proposed number; A
// saves a counted line, then B: B's document is not A's. Its count is
// refused, nothing written, A's inventory as A left it.
void TestShownRows::twoNewInventoriesOneAfterTheOther()
{
    const qint32 n = proposta(*a_);
    QCOMPARE(proposta(*b_), n);
    const Inventari::EsitoRiga primo =
        Inventari::carica(*a_, inventarioNuovo(n), intestazione(n), rigaInventario(kUno, 3), kOggi);
    QVERIFY(!primo.refusal);
    QCOMPARE(primo.numero, n);
    const QString prima = righeInventario(c(), n);
    const Inventari::EsitoRiga secondo =
        Inventari::carica(*b_, inventarioNuovo(n), intestazione(n), rigaInventario(kDue, 4), kOggi);
    QVERIFY(secondo.refusal);
    QCOMPARE(secondo.refusal->message, Inventari::kNumeroInUso);
    QCOMPARE(secondo.refusal->column, u"numerw"_s);
    QCOMPARE(righeInventario(c(), n), prima);
    QCOMPARE(scalar(c(), u"SELECT COUNT(*) FROM invmo WHERE articoli = :c AND quantita = 4"_s, {{u"c"_s, kDue}}).toInt(), 0);
    // The header writer alone (Enter in the carrier box) is refused the same way.
    const Inventari::EsitoTestata h = Inventari::creot(*b_, inventarioNuovo(n), intestazione(n), kOggi);
    QVERIFY(h.refusal);
    QCOMPARE(h.refusal->message, Inventari::kNumeroInUso);
    QCOMPARE(righeInventario(c(), n), prima);
}

// The same two saves at the same moment (PostgreSQL): one inventory is
// stored, the other editor is told the number is taken, in Italian.
void TestShownRows::twoNewInventoriesAtOnce()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    const qint32 n = proposta(c());
    Inventari::EsitoRiga got[2];
    // Both read the number free before either stores its head: the counter
    // row, which the head's save raises, is held until both wait.
    const auto errors = atOnceHeld(inst_->address(),
                                   u"SELECT 1 FROM numeri WHERE codutente = 1 AND tipo = 'IV' AND anno = 2026 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       got[which] = Inventari::carica(own, inventarioNuovo(n), intestazione(n),
                                                                      rigaInventario(which == 0 ? kUno : kDue, 3 + which), kOggi);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
    const Inventari::EsitoRiga& rifiutato = got[0].refusal ? got[0] : got[1];
    QCOMPARE(rifiutato.refusal->message, Inventari::kNumeroInUso);
    QVERIFY(!Race::rawDatabaseText(rifiutato.refusal->message));
    QCOMPARE(scalar(c(), u"SELECT COUNT(*) FROM invte WHERE numero = :n"_s, {{u"n"_s, n}}).toInt(), 1);
    QCOMPARE(scalar(c(), u"SELECT COUNT(*) FROM invmo WHERE bnumer = :n"_s, {{u"n"_s, n}}).toInt(), 1);
}

// The editor that stored the new inventory goes on with it: its next lines
// and its header saves are its own.
void TestShownRows::ownNewInventorySavedAgain()
{
    const qint32 n = proposta(*a_);
    Inventari::Documento d = inventarioNuovo(n);
    const Inventari::EsitoRiga primo = Inventari::carica(*a_, d, intestazione(n), rigaInventario(kUno, 3), kOggi);
    QVERIFY(!primo.refusal);
    d.id = primo.id;
    d.memorizzato = true;
    const Inventari::EsitoRiga secondo = Inventari::carica(*a_, d, intestazione(n), rigaInventario(kDue, 4), kOggi);
    QVERIFY(!secondo.refusal);
    QCOMPARE(secondo.num_riga, 2);
    QCOMPARE(secondo.id, primo.id);
    QVERIFY(!Inventari::creot(*a_, d, intestazione(n), kOggi).refusal);
    QCOMPARE(scalar(c(), u"SELECT COUNT(*) FROM invmo WHERE bnumer = :n"_s, {{u"n"_s, n}}).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestShownRows)
#include "tst_shownrows.moc"
