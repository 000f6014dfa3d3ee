// Two workstations changing or deleting the same stored document at once on
// PostgreSQL: a third connection holds a row both write late until both
// wait, so each has read what it decides on before either writes. One goes
// through; the other waits and then acts on what is stored, or is refused
// and writes nothing. Stock, value, counters and lines are a single
// workstation's. Delivery notes, invoices, the older credit notes, returns,
// and the customer order delivered into a note.

#include "db/claim.h"
#include "notacreditofixture.h"
#include "resifixture.h"
#include "workstations.h"

#include "documents/ddtorder.h"
#include "documents/noteinvoice.h"
#include "sales/customerorders.h"
#include "sales/orderlines.h"

#include <QTest>
#include <QThread>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Act = std::function<std::optional<Refusal>(Database&, const QString& action)>;

// A title line of 3 copies of kTitoloA is stored; `moved` is what the
// document holds of it at the end, in copies out of stock.
struct Caso {
    QString first, second;   // what each workstation does: "change" (to 5), "deleteLine", "delete"
    qint64 moved = 0;
    // Rows left in the document's line table at the end: 1 when the line survives with its new
    // quantity, 0 when either workstation removes it.
    int lines = 0;
    int refused = 0;         // -1: either order may come first, so none or one
};

// FOR UPDATE keeps the title's row locked until the holder's transaction ends, so any UPDATE of
// its stock or counters waits there. A save or a deletion moves copies of this title, which is why
// one row serves for every kind of document.
const QString kHoldTitle = u"SELECT 1 FROM articoli WHERE codart = '9788804668237' FOR UPDATE"_s;

// The title line of 3 copies of kTitoloA each kind of document starts with.
Documents::Ddt::Riga rigaBolla()
{
    // Quantity and price are text with a decimal comma, as typed in the editor. riga_sel is left
    // alone here: the first save adds the line, and the tests set it to 1 afterwards to address
    // that stored line.
    Documents::Ddt::Riga r;
    r.codice = kTitoloA;
    r.eanrig = kTitoloA;
    r.descrizione = u"I PROMESSI SPOSI"_s;
    r.quantita = u"3"_s;
    r.prezzo = u"12,00"_s;
    r.iva = u"04"_s;
    r.unitam = u"PZ"_s;
    r.stato = u"V"_s;
    return r;
}

// An invoice's or a return's line (the same record), at `prezzo`.
Documents::Fatture::Riga rigaFattura(const QString& prezzo)
{
    // The tests pass 12,00 for an invoice and 12,50 for a return. The discount is 0, so the line's
    // amount is plain price times quantity.
    Documents::Fatture::Riga r;
    r.cod_articolo = kTitoloA;
    r.cod_ean = kTitoloA;
    r.descrizione = u"I PROMESSI SPOSI"_s;
    r.quantita = u"3"_s;
    r.prezzo = prezzo;
    r.sconto = u"0"_s;
    r.iva = u"04"_s;
    r.unitam = u"PZ"_s;
    r.stato = u"V"_s;
    return r;
}

// Customer order 5 of 2026 to customer 2, its line 1 of `copie` copies of kTitoloA at 12,00.
const Sales::OrdiniClienti::OrderKey kOrdine{1, 2026, 5};
// Writes the order straight into its two tables, without the order editor. The key 1, 2026, 5 has
// to stay equal to kOrdine, which the tests use to reach the order. The line's total follows the
// copies: 4 copies give 48, 2 copies give 24.
void storeOrder(Database& db, qint64 copie)
{
    insertRow(db, u"testa"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 5}, {u"cliente"_s, 2},
                               {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"flagfa"_s, u"L"_s}, {u"dataor"_s, kOggi}});
    // bflag2 starts at O, the state orderDelivered() expects of a line that was not delivered; a
    // delivered one is expected at F.
    insertRow(db, u"movimenti"_s,
              {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 5}, {u"bns"_s, 1}, {u"articoli"_s, kTitoloA},
               {u"colli"_s, copie}, {u"quantita"_s, QVariant::fromValue(Currency::fromWhole(copie))},
               {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(12))},
               {u"totrig"_s, QVariant::fromValue(Currency::fromWhole(12 * copie))}, {u"iva"_s, u"04"_s},
               {u"bflag1"_s, u"V"_s}, {u"bflag2"_s, u"O"_s}, {u"tipmov"_s, u"AR"_s}});
}
// Its line as the order editor hands it back: `copie` copies at `prezzo`.
Sales::OrdiniClienti::RigaDigitata rigaOrdine(const QString& copie, const QString& prezzo)
{
    Sales::OrdiniClienti::RigaDigitata r;
    // Addresses the stored line with bns 1, so carica() changes that line and does not add
    // another.
    r.riga_sel = 1;
    r.codarw = kTitoloA;
    r.descrw = u"I PROMESSI SPOSI"_s;
    r.umw = u"PZ"_s;
    r.colliw = copie;
    r.quanw = copie;
    r.prezzow = prezzo;
    r.Ivaw = u"04"_s;
    r.Statow = u"V"_s;
    r.codcliw = u"2"_s;
    r.dataw = u"15/06/2026"_s;
    r.stato_cliente = u"A"_s;
    return r;
}

} // namespace

// Lets Caso travel through QTest::addColumn and QFETCH. The macro has to stand at global scope,
// after the type is complete and before cases() uses it.
Q_DECLARE_METATYPE(Caso)

class TestHeldLines : public QObject {
    Q_OBJECT
private:
    // Built by init() and dropped by cleanup(), which Qt Test runs around every data row, so no
    // row sees the stock or documents another one left.
    std::unique_ptr<TestInstallation> inst_;
    // Serves the steps the test runs on its own connection. The concurrent acts that need a clock
    // make one of their own on the same day.
    FixedClock clock_{kOggi};
    // The test's own connection, for filling before the two workstations start and for checking
    // after both have ended. Inside the acts the connection handed over as `own` is used instead.
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql) { return scalar(db(), sql); }
    qint64 count(const QString& sql) { return value(sql).toLongLong(); }
    // The column name is put into the SQL text, since a name cannot be a bound value; callers pass
    // literals. Amounts come back as the stored whole number, not as Currency, so cost and value
    // can be compared by integer arithmetic.
    qint64 title(const char* field)
    {
        return value(u"SELECT %1 FROM articoli WHERE codart = '9788804668237'"_s.arg(QLatin1String(field))).toLongLong();
    }

    void cases();
    // Both workstations act on the document at once; `allowed` are the
    // refusals a workstation that came second may meet. `sign` is 1 when the
    // document takes copies out of stock, -1 when it brings them back;
    // `counter` the title's counter the document moves besides the stock.
    void runCase(const Caso& c, const Act& act, const QString& lines, const QString& headers, int sign,
                 const char* counter, const QStringList& allowed);

private slots:
    void init();
    void cleanup() { inst_.reset(); }
    // Qt Test calls the _data slot first and then the slot of the same name once per row. The four
    // kinds of document share one table of cases, so a row added to cases() runs for all four.
    void deliveryNotes_data() { cases(); }
    void deliveryNotes();
    void invoices_data() { cases(); }
    void invoices();
    void creditNotes_data() { cases(); }
    void creditNotes();
    void returns_data() { cases(); }
    void returns();
    void blockToggledAtBoth_data();
    void blockToggledAtBoth();
    void totalsRecountedWhileALineChanges_data();
    void totalsRecountedWhileALineChanges();
    void paymentRegisteredOnce_data();
    void paymentRegisteredOnce();
    void orderDiscountedWhileALineChanges();
    void noteLineChangedWhileInvoiced_data();
    void noteLineChangedWhileInvoiced();
    void orderDelivered_data();
    void orderDelivered();
};

// A QSKIP here skips the row about to run. The installation's own reason is asked for first, then
// the engine: the tests rely on SELECT ... FOR UPDATE and on a second writer waiting on a locked
// row.
void TestHeldLines::init()
{
    inst_ = std::make_unique<TestInstallation>(App::companySchema());
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
}

void TestHeldLines::cases()
{
    QTest::addColumn<Caso>("caso");
    // A change stores the quantity 5, it does not add 2. The second workstation must therefore
    // move stock by the difference from what is stored when its turn comes: 2 copies for the
    // first, 0 for the second, 5 in all.
    QTest::newRow("both change the line from 3 to 5") << Caso{u"change"_s, u"change"_s, 5, 1, 0};
    // The second finds no line to delete and is refused; bringing the 3 copies back twice would
    // leave 13 in stock instead of 10.
    QTest::newRow("both delete the line") << Caso{u"deleteLine"_s, u"deleteLine"_s, 0, 0, 1};
    // Unlike a line, a document that is already gone is not refused to the second workstation, but
    // its copies may come back just once.
    QTest::newRow("both delete the document") << Caso{u"delete"_s, u"delete"_s, 0, 0, 0};
    // Changed first, the line is then deleted with its 5 copies and nobody is refused. Deleted
    // first, the change finds nothing and is refused. Both orders end with no line and no copies
    // moved.
    QTest::newRow("one changes the line, one deletes it") << Caso{u"change"_s, u"deleteLine"_s, 0, 0, -1};
    QTest::newRow("one deletes the line, one the document") << Caso{u"deleteLine"_s, u"delete"_s, 0, 0, -1};
}

// Runs both acts against the held title row, then compares the stored state with the case. The
// fixtures must start the title at 10 copies with `counter` at 0, and the tables named by `lines`
// and `headers` must hold this document alone, because they are counted without a filter.
void TestHeldLines::runCase(const Caso& c, const Act& act, const QString& lines, const QString& headers, int sign,
                            const char* counter, const QStringList& allowed)
{
    // Read before the acts, so the value check below also fails if an act alters the unit cost.
    const qint64 cosmp = title("cosmp");
    // One slot for each workstation, so neither writes where the other does. They are read once
    // atOnceHeld() has returned.
    std::optional<Refusal> got[2];
    const auto errors = atOnceHeld(inst_->address(), kHoldTitle, [&](Database& own, int which) {
        got[which] = act(own, which == 0 ? c.first : c.second);
    });
    // A refusal is a valid outcome and goes into `got`; an error text means that the workstation
    // failed in some other way, and fails the test before any figure is looked at.
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    const int refused = int(got[0].has_value()) + int(got[1].has_value());
    if (c.refused >= 0) QCOMPARE(refused, c.refused);
    // Also bounds the cases with -1, where the exact count is left open: one workstation must go
    // through whichever comes first.
    QVERIFY(refused <= 1);
    for (const auto& r : got)
        if (r) QVERIFY2(allowed.contains(r->message), qPrintable(r->message));
    // With 5 copies moved, a delivery note (sign 1) leaves 5 in stock and a counter of 5; a credit
    // note (sign -1) leaves 10 + 5 = 15 and a counter of -5. With 0 moved both are back at 10 and
    // 0.
    QCOMPARE(title("qgia"), 10 - sign * c.moved);
    QCOMPARE(title(counter), sign * c.moved);
    // The stock value must be the unit cost times the copies now in stock. If one workstation
    // worked from a quantity the other had since replaced, the two would drift apart here.
    QCOMPARE(title("valgia"), cosmp * (10 - sign * c.moved));
    QCOMPARE(count(u"SELECT COUNT(*) FROM "_s + lines), c.lines);
    // The header goes only when one of the two deletes the document; deleting its last line leaves
    // it in place.
    QCOMPARE(count(u"SELECT COUNT(*) FROM "_s + headers), c.first == u"delete" || c.second == u"delete" ? 0 : 1);
    // Left out when no line remains, since SUM over no rows is Null. Credit note lines are stored
    // with a negative quantity, hence the sign: -5 for 5 copies.
    if (c.lines) QCOMPARE(count(u"SELECT SUM(quantita) FROM "_s + lines), sign * c.moved);
}

// --- Delivery notes ---------------------------------------------------------------------

void TestHeldLines::deliveryNotes()
{
    QFETCH(Caso, caso);
    using namespace Documents::Ddt;
    fillCreditNoteData(db());
    // Empties the table of notes, so that the unfiltered count in runCase() sees just the one
    // saved below.
    run(db(), u"DELETE FROM bolte"_s);
    const TipoBolla tipo = leggiTipo(db(), u"DDTVEN"_s);
    Riga r = rigaBolla();
    Testata t = testata(0);
    // Saving the first line also stores the header, and t.rif is the key every later act uses to
    // reach the note.
    QVERIFY(!salvaRiga(db(), clock_, t, tipo, r).refusal);
    r.riga_sel = 1;
    r.quantita = u"5"_s;
    const Act act = [&](Database& own, const QString& action) -> std::optional<Refusal> {
        const FixedClock clock(kOggi);
        if (action == u"change") {
            // Each act works on its own copy of the header as it was before either workstation
            // wrote. Passing `t` itself would have two workstations share one object.
            Testata mine = t;
            return salvaRiga(own, clock, mine, tipo, r).refusal;
        }
        if (action == u"deleteLine") return cancellaRiga(own, clock, t.rif, u"B"_s, tipo, 1);
        return elimina(own, clock, t.rif, u"B"_s, tipo);
    };
    runCase(caso, act, u"bolmo"_s, u"bolte"_s, 1, "qven", {kModificatoAltrove});
}

// --- Invoices ---------------------------------------------------------------------------

void TestHeldLines::invoices()
{
    QFETCH(Caso, caso);
    using namespace Documents::Fatture;
    fillCreditNoteData(db());
    const TipoFattura tipo = leggiTipo(db(), u"FATTIMM"_s);
    Riga r = rigaFattura(u"12,00"_s);
    Testata t = testataFattura(12);
    QVERIFY(!salvaRiga(db(), clock_, t, tipo, r, QString()).refusal);
    r.riga_sel = 1;
    r.quantita = u"5"_s;
    const Act act = [&](Database& own, const QString& action) -> std::optional<Refusal> {
        const FixedClock clock(kOggi);
        if (action == u"change") {
            Testata mine = t;
            return salvaRiga(own, clock, mine, tipo, r, QString()).refusal;
        }
        if (action == u"deleteLine") return cancellaRiga(own, clock, t.rif, tipo, 1, QString(), QString());
        return elimina(own, clock, t.rif, tipo);
    };
    runCase(caso, act, u"fatmo"_s, u"fatte"_s, 1, "qven", {kModificatoAltrove});
}

// --- The older credit notes ---------------------------------------------------------------

void TestHeldLines::creditNotes()
{
    QFETCH(Caso, caso);
    using namespace Documents::NoteCredito;
    fillCreditNoteData(db());
    Testata t = testataNota(12);
    // Copies credited are entered as a negative quantity: -3 brings 3 copies back into stock, and
    // the change to -5 brings back 2 more. That is why runCase() gets sign -1 for this kind.
    QVERIFY(!salvaRiga(db(), clock_, t, rigaNota(kTitoloA, u"-3"_s)).refusal);
    Riga r = rigaNota(kTitoloA, u"-5"_s);
    r.riga_sel = 1;
    const Act act = [&](Database& own, const QString& action) -> std::optional<Refusal> {
        const FixedClock clock(kOggi);
        if (action == u"change") {
            Testata mine = t;
            return salvaRiga(own, clock, mine, r).refusal;
        }
        if (action == u"deleteLine") return cancellaRiga(own, clock, t.rif, 1);
        return elimina(own, clock, t.rif);
    };
    runCase(caso, act, u"fatmo"_s, u"fatte"_s, -1, "qven", {kModificatoAltrove});
}

void TestHeldLines::paymentRegisteredOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("delivery note") << u"ddt"_s;
    QTest::newRow("older credit note, by cheque") << u"nota"_s;
}

void TestHeldLines::paymentRegisteredOnce()
{
    // The payment registered at two workstations: one due date (and for the
    // credit note one journal row), the other told it was registered.
    QFETCH(QString, kind);
    fillCreditNoteData(db());
    run(db(), u"DELETE FROM bolte"_s);
    const bool ddt = kind == u"ddt";
    // Copied out of the header in either branch, since the two header types differ and both go out
    // of scope before the payment is registered.
    Documents::RifDocumento rif;
    if (ddt) {
        Documents::Ddt::Testata t = testata(0);
        QVERIFY(!Documents::Ddt::salvaRiga(db(), clock_, t, Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s), rigaBolla()).refusal);
        rif = t.rif;
    } else {
        Documents::NoteCredito::Testata t = testataNota(12);
        QVERIFY(!Documents::NoteCredito::salvaRiga(db(), clock_, t, rigaNota(kTitoloA, u"-3"_s)).refusal);
        rif = t.rif;
    }
    std::optional<Refusal> got[2];
    // The document's own row is held here, not the title's, because a payment moves no stock. With
    // no WHERE the lock takes every row of the table.
    const QString hold = ddt ? u"SELECT 1 FROM bolte FOR UPDATE"_s : u"SELECT 1 FROM fatte FOR UPDATE"_s;
    const auto errors = atOnceHeld(inst_->address(), hold, [&](Database& own, int which) {
        const FixedClock clock(kOggi);
        got[which] = ddt ? Documents::Ddt::registra(own, clock, rif, Documents::Ddt::Registrazione{2, 0, 12, 0})
                         : Documents::NoteCredito::saldaAssegno(own, clock, rif, 2, 12).refusal;
    });
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    // Exactly one refusal is required before the next check takes its message; with none, that
    // check would read an empty optional.
    QCOMPARE(int(got[0].has_value()) + int(got[1].has_value()), 1);
    QCOMPARE((got[0] ? got[0] : got[1])->message,
             ddt ? Documents::Ddt::kGiaRegistrata : Documents::NoteCredito::kGiaRegistrata);
    // A second due date would mean that both workstations took the document as still unregistered.
    // The journal row is expected for the credit note paid by cheque, not for the delivery note.
    QCOMPARE(count(u"SELECT COUNT(*) FROM scadenze"_s), 1);
    QCOMPARE(count(u"SELECT COUNT(*) FROM pnota"_s), ddt ? 0 : 1);
}

// --- The lock and the totals --------------------------------------------------------------

void TestHeldLines::blockToggledAtBoth_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("delivery note") << u"ddt"_s;
    QTest::newRow("invoice") << u"fattura"_s;
    QTest::newRow("return") << u"reso"_s;
}

void TestHeldLines::blockToggledAtBoth()
{
    // "Blocca/Sblocca" pressed at two workstations: each turns the mark as
    // stored when it turns it, so the second undoes the first.
    QFETCH(QString, kind);
    QString table, mark, before;
    // Filled by the branch of the kind under test. Each lambda captures the document's key by
    // value, because the header it comes from is gone when the toggle runs.
    std::function<void(Database&)> toggle;
    if (kind == u"reso") {
        fillReturnData(db());
        fillReturnTitles(db());
        Documents::Resi::Testata t = resoNuovo(8, true);
        // The header alone is created, without lines, since the mark is a column of the header.
        QVERIFY(!Documents::Resi::creot(db(), t));
        table = u"reste"_s, mark = u"fl1ts"_s, before = u"F"_s;
        toggle = [rif = t.rif](Database& own) { Documents::Resi::bloccaSblocca(own, rif); };
    } else {
        fillCreditNoteData(db());
        run(db(), u"DELETE FROM bolte"_s);
        if (kind == u"ddt") {
            Documents::Ddt::Testata t = testata(0);
            QVERIFY(!Documents::Ddt::creot(db(), t));
            table = u"bolte"_s, mark = u"flagfa"_s, before = u"B"_s;
            toggle = [rif = t.rif](Database& own) { Documents::Ddt::bloccaSblocca(own, rif); };
        } else {
            Documents::Fatture::Testata t = testataFattura(12);
            QVERIFY(!Documents::Fatture::creot(db(), t));
            table = u"fatte"_s, mark = u"fl1ts"_s, before = u"F"_s;
            toggle = [rif = t.rif](Database& own) { Documents::Fatture::bloccaSblocca(own, rif); };
        }
    }
    // Makes sure the starting mark is the expected one, as the final check compares against the
    // same value.
    QCOMPARE(value(u"SELECT %1 FROM %2"_s.arg(mark, table)).toString(), before);
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM %1 FOR UPDATE"_s.arg(table),
                                   [&](Database& own, int) { toggle(own); });
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    // Two toggles one after the other give the starting mark again. Had both read the mark before
    // either wrote, both would have stored the same opposite mark and this comparison would fail.
    QCOMPARE(value(u"SELECT %1 FROM %2"_s.arg(mark, table)).toString(), before);
}

void TestHeldLines::totalsRecountedWhileALineChanges_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("invoice") << u"fattura"_s;
    QTest::newRow("older credit note") << u"nota"_s;
    QTest::newRow("return") << u"reso"_s;
}

void TestHeldLines::totalsRecountedWhileALineChanges()
{
    // "Ricalcolo" at one workstation while the other changes the line from 3
    // to 5 copies: the stored totals are those of the stored lines.
    QFETCH(QString, kind);
    std::function<std::optional<Refusal>(Database&)> change;
    // The flag tells caltot() whether to store the totals: true in the concurrent run, false for
    // the comparison at the end, which must leave the stored figures as they are.
    std::function<Currency(Database&, bool)> recount;
    QString table = u"fatte"_s;
    if (kind == u"reso") {
        using namespace Documents::Resi;
        fillReturnData(db());
        fillReturnTitles(db());
        Riga r = rigaFattura(u"12,50"_s);
        Testata t = resoNuovo(8, true);
        const TipoReso tipo = leggiTipo(db(), kTipoIniziale);
        QVERIFY(!salvaRiga(db(), clock_, t, tipo, r, u"0"_s, u"  "_s).refusal);
        r.riga_sel = 1;
        r.quantita = u"5"_s;
        table = u"reste"_s;
        // Captures by value, because this branch's locals end before the lambda is called. The
        // captured header is const inside it, so salvaRiga() gets a fresh copy it can write to.
        change = [=](Database& own) {
            Testata mine = t;
            return salvaRiga(own, FixedClock(kOggi), mine, tipo, r, u"0"_s, u"  "_s).refusal;
        };
        recount = [rif = t.rif](Database& own, bool scrivi) { return caltot(own, rif, u"0"_s, u"  "_s, scrivi).totali.totale; };
    } else if (kind == u"nota") {
        using namespace Documents::NoteCredito;
        fillCreditNoteData(db());
        Testata t = testataNota(12);
        QVERIFY(!salvaRiga(db(), clock_, t, rigaNota(kTitoloA, u"-3"_s)).refusal);
        Riga r = rigaNota(kTitoloA, u"-5"_s);
        r.riga_sel = 1;
        change = [=](Database& own) {
            Testata mine = t;
            return salvaRiga(own, FixedClock(kOggi), mine, r).refusal;
        };
        recount = [rif = t.rif](Database& own, bool scrivi) { return caltot(own, rif, scrivi).totali.totale; };
    } else {
        using namespace Documents::Fatture;
        fillCreditNoteData(db());
        Riga r = rigaFattura(u"12,00"_s);
        Testata t = testataFattura(12);
        const TipoFattura tipo = leggiTipo(db(), u"FATTIMM"_s);
        QVERIFY(!salvaRiga(db(), clock_, t, tipo, r, QString()).refusal);
        r.riga_sel = 1;
        r.quantita = u"5"_s;
        change = [=](Database& own) {
            Testata mine = t;
            return salvaRiga(own, FixedClock(kOggi), mine, tipo, r, QString()).refusal;
        };
        recount = [rif = t.rif](Database& own, bool scrivi) { return caltot(own, rif, QString(), QString(), scrivi).totali.totale; };
    }
    std::optional<Refusal> got;
    const auto errors = atOnceHeld(inst_->address(), kHoldTitle, [&](Database& own, int which) {
        if (which == 0) {
            got = change(own);
        } else {
            // Fixes the order: the recount starts when the change is already waiting on the
            // title's row, so the new quantity is not committed yet. Without this the recount
            // might be over before the change began and the case would prove nothing.
            untilOneWaits(own);
            recount(own, true);
        }
    });
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    QVERIFY(!got);
    // The absolute value lets one check serve all kinds: the credit note's line holds -5, the
    // other two 5.
    QCOMPARE(qAbs(count(u"SELECT quantita FROM %1"_s.arg(table == u"reste" ? u"resmo"_s : u"fatmo"_s))), 5);
    const Currency stored = currencyFromVariant(value(u"SELECT totale FROM "_s + table));
    // Guards the next comparison, which two totals of zero would also pass.
    QVERIFY(!stored.isZero());
    // Works the totals out again from the stored lines, without writing, and compares. A recount
    // that had read 3 copies and stored its result after the change would show up here.
    QCOMPARE(stored, recount(db(), false));
}

void TestHeldLines::orderDiscountedWhileALineChanges()
{
    // The discount put on the whole order while a line's price is changed
    // from 12,00 to 20,00: each line's total is its own price's.
    fillCreditNoteData(db());
    storeOrder(db(), 2);
    Sales::OrdiniClienti::RigaDigitata change = rigaOrdine(u"2"_s, u"20,00"_s);
    // The changed line carries the same discount of 10 as the whole order gets, so the expected
    // total does not depend on which of the two writes last.
    change.scow = u"10"_s;
    std::optional<Refusal> got[2];
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM movimenti WHERE bns = 1 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       const FixedClock clock(kOggi);
                                       if (which == 0) {
                                           got[0] = Sales::OrdiniClienti::carica(own, clock, kOrdine, change).refusal;
                                       } else {
                                           // Lets the price change reach the held line first, so
                                           // that the order's discount runs while the new price is
                                           // still uncommitted.
                                           untilOneWaits(own);
                                           got[1] = Sales::OrdiniClienti::scontoOrdine(own, kOrdine, u"10"_s);
                                       }
                                   });
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    QVERIFY(!got[0] && !got[1]);
    QCOMPARE(currencyFromVariant(value(u"SELECT prezzo FROM movimenti"_s)), Currency::fromWhole(20));
    // 2 copies at 20,00 make 40,00, less 10% 36,00. A discount worked out on the old price would
    // have stored 2 x 12,00 less 10%, that is 21,60, beside a price of 20,00.
    QCOMPARE(currencyFromVariant(value(u"SELECT totrig FROM movimenti"_s)), Currency::fromWhole(36));
}

// --- Returns ------------------------------------------------------------------------------

void TestHeldLines::returns()
{
    QFETCH(Caso, caso);
    using namespace Documents::Resi;
    fillReturnData(db());
    fillReturnTitles(db());
    const TipoReso tipo = leggiTipo(db(), kTipoIniziale);
    Riga r = rigaFattura(u"12,50"_s);
    Testata t = resoNuovo(8, true);
    // The return starts like the other documents, with 3 copies out of stock, but they are counted
    // in qres instead of qven.
    QVERIFY(!salvaRiga(db(), clock_, t, tipo, r, u"0"_s, u"  "_s).refusal);
    r.riga_sel = 1;
    r.quantita = u"5"_s;
    const Act act = [&](Database& own, const QString& action) -> std::optional<Refusal> {
        const FixedClock clock(kOggi);
        if (action == u"change") {
            Testata mine = t;
            return salvaRiga(own, clock, mine, tipo, r, u"0"_s, u"  "_s).refusal;
        }
        if (action == u"deleteLine") return cancellaRiga(own, clock, t.rif, tipo, 1, u"0"_s, u"  "_s);
        return elimina(own, clock, t.rif, tipo);
    };
    // Returns take copies out of stock, hence sign 1. A workstation that comes second may also be
    // told that the line has disappeared, a message the other three kinds do not allow.
    runCase(caso, act, u"resmo"_s, u"reste"_s, 1, "qres", {kModificatoAltrove, kRigaScomparsa});
}

// --- A note line changed while the note is invoiced ------------------------------------------

void TestHeldLines::noteLineChangedWhileInvoiced_data()
{
    QTest::addColumn<QString>("colli");    // the copies to invoice typed on the line
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("flagfa");
    // An empty box invoices all 3 copies: nothing stays open, the note itself ends at F and the
    // change is refused as on a note that cannot be modified.
    QTest::newRow("the whole line invoiced") << QString() << Documents::Ddt::kNonModificabile << u"F"_s;
    // Of 3 copies 2 are invoiced, so the note stays open at B for the last one. The change is
    // refused because its line was altered meanwhile.
    QTest::newRow("two copies invoiced, one left") << u"2"_s << kModificatoAltrove << u"B"_s;
}

void TestHeldLines::noteLineChangedWhileInvoiced()
{
    // A change of the note's line (3 to 5 copies) while the invoice from the
    // note runs: the change waits, finds the note or its line invoiced and
    // leaves it; the invoiced line is never open again, the note offering
    // only the copies the invoice left.
    QFETCH(QString, colli);
    QFETCH(QString, message);
    QFETCH(QString, flagfa);
    fillCreditNoteData(db());
    run(db(), u"DELETE FROM bolte"_s);
    using namespace Documents::Ddt;
    const TipoBolla tipo = leggiTipo(db(), u"DDTVEN"_s);
    Riga r = rigaBolla();
    // The copies to invoice are stored with the line when the note is saved, and the invoice run
    // takes them from there; the request below names just the note.
    r.colli = colli;
    Testata t = testata(0);
    QVERIFY(!salvaRiga(db(), clock_, t, tipo, r).refusal);
    r.riga_sel = 1;
    r.quantita = u"5"_s;
    Documents::FatturaBolla::Richiesta invoice;
    invoice.bolla = t.rif;
    invoice.cod_tipo_doc = u"FATTIMM"_s;
    invoice.serie = u"FA"_s;
    invoice.anno = 2026;
    invoice.magazzino = true;
    invoice.testata.dataor = kOggi;
    invoice.testata.dataus = kOggi;
    invoice.testata.datasco = kOggi;
    invoice.testata.oraus = u"10:30"_s;
    invoice.testata.causa = u"VENDITA"_s;
    invoice.testata.porto = u"FRANCO"_s;
    invoice.testata.codpagamento = 12;
    invoice.testata.ivaspe = u"22"_s;
    std::optional<Refusal> got[2];
    // Both write the customer's last terms for the title late: that row is held.
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM ultprezzo WHERE codcli = 2 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       const FixedClock clock(kOggi);
                                       if (which == 0) {
                                           got[0] = Documents::FatturaBolla::elabora(own, clock, invoice).refusal;
                                       } else {
                                           // The invoice has to be the one already under way, as
                                           // the checks below expect it to go through and the
                                           // change to be refused.
                                           untilOneWaits(own);
                                           Testata mine = t;
                                           got[1] = salvaRiga(own, clock, mine, tipo, r).refusal;
                                       }
                                   });
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    QVERIFY(!got[0]);
    QVERIFY(got[1]);
    QCOMPARE(got[1]->message, message);
    QCOMPARE(count(u"SELECT quantita FROM bolmo WHERE bns = 1"_s), 3);
    const qint64 invoiced = colli.isEmpty() ? 3 : colli.toLongLong();
    QCOMPARE(count(u"SELECT SUM(quantita) FROM fatmo"_s), invoiced);
    // Copies still open on the note: 0 after a whole invoice, 3 - 2 = 1 after a partial one.
    // COALESCE covers the first case, where no open line is left and SUM gives Null.
    QCOMPARE(count(u"SELECT COALESCE(SUM(quantita), 0) FROM bolmo WHERE bflag2 = 'B'"_s), 3 - invoiced);
    QCOMPARE(value(u"SELECT flagfa FROM bolte"_s).toString(), flagfa);
    QCOMPARE(value(u"SELECT bflag2 FROM bolmo WHERE bns = 1"_s).toString(), u"F"_s);
    // The 3 copies left the stock when the note was saved. The invoice made from it must not take
    // them out again, nor may the refused change take 2 more.
    QCOMPARE(title("qgia"), 10 - 3);
}

// --- A customer order delivered into a note ----------------------------------------------------

void TestHeldLines::orderDelivered_data()
{
    QTest::addColumn<QString>("other");   // what the second workstation does meanwhile
    QTest::addColumn<QString>("hold");
    // Two deliveries are held at the title's row, which both write for the stock; the other cases
    // meet at the order's line instead.
    QTest::newRow("delivered at both") << u"deliver"_s << kHoldTitle;
    const QString line = u"SELECT 1 FROM movimenti WHERE bns = 1 FOR UPDATE"_s;
    QTest::newRow("its line changed from 4 to 2") << u"change"_s << line;
    QTest::newRow("its line deleted") << u"deleteLine"_s << line;
    QTest::newRow("the order deleted") << u"delete"_s << line;
}

void TestHeldLines::orderDelivered()
{
    // The order's line of 4 copies is delivered once, as stored when it is
    // delivered: the note, the stock and the order line agree.
    QFETCH(QString, other);
    QFETCH(QString, hold);
    fillCreditNoteData(db());
    run(db(), u"DELETE FROM bolte"_s);
    storeOrder(db(), 4);
    // Names the order by the same key as kOrdine, company 1, year 2026, number 5, and asks for it
    // to be turned into a delivery note.
    Documents::Ddt::Elabora e;
    e.codutente = 1;
    e.anno = 2026;
    e.ordine = 5;
    e.cod_tipo_doc = u"DDTVEN"_s;
    e.tipo = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
    e.trasporto.data_doc = kOggi;
    const Sales::OrdiniClienti::RigaDigitata change = rigaOrdine(u"2"_s, u"12,00"_s);
    // Slot 0 is the delivery's. Slot 1 stays empty when the second workstation deletes the line or
    // the order, because nothing is taken from those two calls.
    std::optional<Refusal> got[2];
    const auto errors = atOnceHeld(inst_->address(), hold, [&](Database& own, int which) {
        const FixedClock clock(kOggi);
        const QString action = which == 0 ? u"deliver"_s : other;
        if (action == u"deliver")
            got[which] = Documents::Ddt::elabora(own, clock, e).refusal;
        else if (action == u"change")
            got[which] = Sales::OrdiniClienti::carica(own, clock, kOrdine, change).refusal;
        else if (action == u"deleteLine")
            Sales::OrdiniClienti::eliminaRiga(own, kOrdine, 1);
        else
            Sales::OrdiniClienti::eliminaOrdine(own, kOrdine);
    });
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    // The result depends on who came first: 4 copies if the delivery did, 2 if the change to 2
    // did, 0 if the line or the order was deleted before. The checks that follow hold for each of
    // these by using `delivered`. COALESCE turns the Null of an empty table into 0.
    const qint64 delivered = count(u"SELECT COALESCE(SUM(quantita), 0) FROM bolmo"_s);
    QVERIFY(count(u"SELECT COUNT(*) FROM bolte"_s) <= 1);
    // A delivery that found nothing to deliver must not leave a header without lines behind.
    QCOMPARE(count(u"SELECT COUNT(*) FROM bolte"_s), delivered > 0 ? 1 : 0);
    QCOMPARE(title("qgia"), 10 - delivered);
    QCOMPARE(title("qven"), delivered);
    Query line = run(db(), u"SELECT bflag2, quantita FROM movimenti WHERE bns = 1"_s);
    // The line may be gone after a deletion. If it is there, its state and quantity must match the
    // note: F with the copies delivered, or O when nothing was.
    if (line.next()) {
        QCOMPARE(line.text(u"bflag2"_s), delivered > 0 ? u"F"_s : u"O"_s);
        if (delivered > 0) QCOMPARE(line.currency(u"quantita"_s), Currency::fromWhole(delivered));
    } else if (other != u"delete") {
        // A delivered line is never deleted alone; a delivered order may be deleted whole.
        QCOMPARE(delivered, 0);
    }
    if (other == u"deliver") {
        QCOMPARE(delivered, 4);
        // One delivery takes the whole line and the other is told it was taken elsewhere. Two that
        // both went through would have left 2 copies in stock instead of 6.
        QCOMPARE(int(got[0].has_value()) + int(got[1].has_value()), 1);
        QCOMPARE((got[0] ? got[0] : got[1])->message, kPresoAltrove);
    } else {
        QVERIFY(!got[0] || got[0]->message == kPresoAltrove);   // the line deleted first: nothing left
        // Reached for the line's change alone: coming after the delivery it must be refused as
        // made on a closed line, while coming first it goes through and 2 copies are delivered.
        if (got[1]) QCOMPARE(got[1]->message, Sales::OrdiniClienti::kRigaChiusa);
    }
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestHeldLines)
#include "tst_heldlines.moc"
