// The inventory documents without windows, on both engines: the selection's
// boxes and counters, the head with its first line in one transaction and
// the refusals that write nothing, line numbers, stored VAT codes, the
// totals with their VAT summary, the cost refresh and the list.

#include "core/clock.h"
#include "db/claim.h"
#include "inventoryfixture.h"
#include "workstations.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

// Drives the purchasing functions directly against a database built once for the class and put
// back to its starting state before each test. A line goes through save() into carica, and the
// checks then read the tables with plain SQL, so they show what was stored and not just what was
// returned. Amounts in the tables are whole units of 1/10000, so 42,00 reads 420000. The fixed day
// kOggiInventario stands in for today. Two tests run a pair of connections against each other and
// accept either order of events, provided the data agree with the result.
class TestInventory : public QObject {
    Q_OBJECT
private slots:
    // QSKIP in here skips the whole class, so no test goes on to use a database that could not be
    // set up.
    void initTestCase();
    // Runs before each test and also before each data row. The tests count on what it leaves: no
    // inventory lines, the IV counter for 2026 at 11 and a single head, the stock variation number
    // 30.
    void init() { resetInventories(inst_->db()); }
    void cleanupTestCase() { inst_.reset(); }
    void wholeValue_data();
    void wholeValue();
    void newNumberFromCounter();
    void firstLineWritesHeadAndLine();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void noCounterRowRefused();
    void headerWriterDate();
    void lineNumbers();
    void vatCodeStored();
    void quantityAndVatChecks();
    void confirmedDocument();
    void lineSavedWhileAnotherConfirms();
    void lineChangedWhileAnotherDeletesIt();
    void totals_data();
    void totals();
    void noLinesStoresZeros();
    void listBoundsAndTotals();

private:
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql) { return scalar(db(), sql); }
    qint64 count(const QString& table) { return value(u"SELECT COUNT(*) FROM "_s + table).toLongLong(); }
    // Takes the line first because that is what tests vary; carica wants document, head, line. The
    // defaults save into document 12 of 2026, the number that follows the counter's 11.
    EsitoRiga save(const RigaBox& r, const Intestazione& h = intestazione(), const Documento& d = documento())
    {
        return carica(db(), d, h, r, kOggiInventario);
    }

    // Declared before inst_, which is built from it: members are destroyed in reverse order, so
    // the schema outlives the installation.
    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
    FixedClock clock_{kOggiInventario};
};

void TestInventory::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    fillInventoryData(db());
}

void TestInventory::wholeValue_data()
{
    // The number at the start of the text counts and the rest is dropped, so "12a" gives 12. Exact
    // halves go to the even neighbour: 2024.5 falls to 2024 while 2023.5 rises to the same 2024.
    // Text without a number gives 0, which the writers then refuse as a document number.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("trailing letters") << u"12a"_s << qint64(12);
    QTest::newRow("no number") << u"abc"_s << qint64(0);
    QTest::newRow("empty") << QString() << qint64(0);
    QTest::newRow("above half") << u"2024.6"_s << qint64(2025);
    QTest::newRow("half to even, down") << u"2024.5"_s << qint64(2024);
    QTest::newRow("half to even, up") << u"2023.5"_s << qint64(2024);
    QTest::newRow("blanks first") << u"  7"_s << qint64(7);
}

void TestInventory::wholeValue()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QCOMPARE(valoreIntero(text), expected);
}

void TestInventory::newNumberFromCounter()
{
    // The counter holds the last number taken, so 11 offers 12. A year without a counter row is
    // refused, with the series and the year in the message; numbering does not start again at 1 by
    // itself.
    QCOMPARE(ultimoNumero(db(), 1, u"IV"_s, 2026), std::optional<qint32>(11));
    const EsitoNuovo n = nuovoNumero(db(), 1, u"IV"_s, 2026);
    QVERIFY(!n.refusal);
    QCOMPARE(n.numero, 12);
    const EsitoNuovo none = nuovoNumero(db(), 1, u"IV"_s, 2025);
    QVERIFY(none.refusal);
    QVERIFY(none.refusal->message.contains(u"IV"_s));
    QVERIFY(none.refusal->message.contains(u"2025"_s));
    QCOMPARE(ultimoNumero(db(), 1, u"IV"_s, 2025), std::nullopt);
    // The set-up numbers typed inventories and stock variations on one series.
    bool inventario = false;
    for (const TipoDocumento& t : tipiDocumento(db()))
        if (t.coddoc == kTipoInventario) inventario = t.numeratore == u"IV";
    QVERIFY(inventario);
}

void TestInventory::firstLineWritesHeadAndLine()
{
    const EsitoRiga e = save(rigaLibro(u"3"_s, u"14"_s));
    QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
    QCOMPARE(e.numero, 12);
    QCOMPARE(e.num_riga, 1);
    const std::optional<Testata> t = leggiTestata(db(), 1, 2026, 12);
    QVERIFY(t);
    QCOMPARE(t->tipodoc, u"INVENTARIO"_s);
    QCOMPARE(t->dataor, QDate(2026, 6, 15));
    QCOMPARE(t->codtra, std::optional<qint32>(3));
    QCOMPARE(t->dscagente, u"ROSSI MARIO"_s);
    // A null regis marks the document as not confirmed; the confirmation sets it to 'R', and from
    // then on new lines are refused.
    QVERIFY(value(u"SELECT regis FROM invte WHERE numero = 12"_s).isNull());
    QCOMPARE(value(u"SELECT dsccliente FROM invte WHERE numero = 12"_s).toString(), u"Inventario"_s);
    QCOMPARE(value(u"SELECT causa FROM invte WHERE numero = 12"_s).toString(), u"INVENT"_s);
    QCOMPARE(value(u"SELECT agente FROM invte WHERE numero = 12"_s).toInt(), 0);
    QCOMPARE(ultimoNumero(db(), 1, u"IV"_s, 2026), std::optional<qint32>(12));
    // The totals are in the head with the line: 3 x 14,00 at 4%.
    QCOMPARE(value(u"SELECT totimp FROM invte WHERE numero = 12"_s).toLongLong(), 420000);
    // 42,00 plus 4% VAT of 1,68 makes 43,68, stored as 436800.
    QCOMPARE(value(u"SELECT totale FROM invte WHERE numero = 12"_s).toLongLong(), 436800);
    const QList<RigaInventario> l = righe(db(), 1, 2026, 12);
    QCOMPARE(l.size(), 1);
    QCOMPARE(l[0].totrig, Currency::fromWhole(42));
    QCOMPARE(l[0].colli, 3.0);
    QCOMPARE(l[0].bflag1, u"V"_s);
    QCOMPARE(l[0].tipmov, u"AR"_s);
    QCOMPARE(l[0].eanrig, QString(13, u' '));
    // A second head of a number above the counter raises it.
    QVERIFY(!save(rigaLibro(), intestazione(u"15"_s), documento(15)).refusal);
    QCOMPARE(ultimoNumero(db(), 1, u"IV"_s, 2026), std::optional<qint32>(15));
}

void TestInventory::refusalsWriteNothing_data()
{
    // The last column names the box the refusal points to. It is blank for year 0, where no box is
    // named.
    QTest::addColumn<QString>("numero");
    QTest::addColumn<qint16>("anno");
    QTest::addColumn<QString>("quantita");
    QTest::addColumn<QString>("costo");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("column");
    QTest::newRow("number 0") << u"0"_s << qint16(2026) << u"1"_s << u"1"_s << u"15/06/2026"_s << kNumeroZero << u"numerw"_s;
    QTest::newRow("number not a number") << u"abc"_s << qint16(2026) << u"1"_s << u"1"_s << u"15/06/2026"_s << kNumeroZero
                                         << u"numerw"_s;
    QTest::newRow("year 0") << u"12"_s << qint16(0) << u"1"_s << u"1"_s << u"15/06/2026"_s << kAnnoZero << QString();
    // Number 30 belongs to the stock variation. Inventories and variations share the table and the
    // number series, so a number held by the other type counts as taken.
    QTest::newRow("a stock variation's number") << u"30"_s << qint16(2026) << u"1"_s << u"1"_s << u"15/06/2026"_s
                                                << kNumeroInUso << u"numerw"_s;
    QTest::newRow("date not a date") << u"12"_s << qint16(2026) << u"1"_s << u"1"_s << u"31/02/2026"_s << kDataErrata
                                     << u"dataw"_s;
    QTest::newRow("cost not a number") << u"12"_s << qint16(2026) << u"1"_s << u"1x"_s << u"15/06/2026"_s
                                       << kDatiNonValidi << u"prezzow"_s;
    QTest::newRow("quantity not a number") << u"12"_s << qint16(2026) << u"tre"_s << u"1"_s << u"15/06/2026"_s
                                           << kDatiNonValidi << u"quanw"_s;
}

void TestInventory::refusalsWriteNothing()
{
    QFETCH(QString, numero);
    QFETCH(qint16, anno);
    QFETCH(QString, quantita);
    QFETCH(QString, costo);
    QFETCH(QString, data);
    QFETCH(QString, message);
    QFETCH(QString, column);
    // The open document stays number 12 in all rows; only the number typed in the head box
    // changes.
    const EsitoRiga e = save(rigaLibro(quantita, costo), intestazione(numero, data), documento(12, anno));
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, message);
    QCOMPARE(e.refusal->column, column);
    QCOMPARE(count(u"invmo"_s), 0);
    QCOMPARE(count(u"invte"_s), 1);   // the stock variation alone
    // The variation's own total must stay at 5,00: a refused save into number 30 may not recompute
    // the totals of a head that is not an inventory.
    QCOMPARE(value(u"SELECT totimp FROM invte WHERE numero = 30"_s).toLongLong(), 50000);
    // Still 11, so a refusal does not use up a number and the next document can be 12.
    QCOMPARE(ultimoNumero(db(), 1, u"IV"_s, 2026), std::optional<qint32>(11));
}

void TestInventory::noCounterRowRefused()
{
    Documento d = documento(1, 2025);
    const EsitoRiga e = save(rigaLibro(), intestazione(u"1"_s), d);
    QVERIFY(e.refusal);
    QVERIFY(e.refusal->message.contains(u"IV"_s));
    QVERIFY(e.refusal->message.contains(u"2025"_s));
    // creot writes the head alone, without a line. It has to apply the same counter rule as
    // carica, or a head could exist in a year that has no numbering.
    const EsitoTestata h = creot(db(), d, intestazione(u"1"_s), kOggiInventario);
    QVERIFY(h.refusal);
    QCOMPARE(count(u"invmo"_s), 0);
    QCOMPARE(count(u"invte"_s), 1);
}

void TestInventory::headerWriterDate()
{
    for (const QString& bad : {u"31/02/2024"_s, QString()}) {
        const EsitoTestata e = creot(db(), documento(), intestazione(u"12"_s, bad), kOggiInventario);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kDataErrata);
        // A wrong date is shown as information, since the user can correct it and go on. A line
        // changed by another workstation is reported as critical instead, see lineNumbers.
        QCOMPARE(e.refusal->style, int(Msg::Information));
    }
    QCOMPARE(count(u"invte"_s), 1);
    const EsitoTestata ok = creot(db(), documento(), intestazione(u"12"_s, u"01/03/2026"_s), kOggiInventario);
    QVERIFY(!ok.refusal);
    QCOMPARE(leggiTestata(db(), 1, 2026, 12)->dataor, QDate(2026, 3, 1));
    // Rewriting its own head: the date changes, the counter stays.
    QVERIFY(!creot(db(), documento(), intestazione(u"12"_s, u"02/03/2026"_s), kOggiInventario).refusal);
    QCOMPARE(leggiTestata(db(), 1, 2026, 12)->dataor, QDate(2026, 3, 2));
    // The first creot raised the counter from 11 to 12. The rewrite of the same head must leave it
    // there and not take 13.
    QCOMPARE(ultimoNumero(db(), 1, u"IV"_s, 2026), std::optional<qint32>(12));
    // Another window's document of the same number is not this one.
    QCOMPARE(creot(db(), documento(13), intestazione(u"12"_s), kOggiInventario).refusal->message, kNumeroInUso);
}

void TestInventory::lineNumbers()
{
    for (int i = 0; i < 3; ++i) QVERIFY(!save(rigaLibro()).refusal);
    run(db(), u"UPDATE invmo SET bns = 5 WHERE bns = 3"_s);
    QCOMPARE(save(rigaLibro()).num_riga, 6);
    RigaBox picked = rigaLibro(u"7"_s);
    // riga_sel tells carica to change that line in place instead of adding one: the number stays 2
    // and the table still holds four lines.
    picked.riga_sel = 2;
    QCOMPARE(save(picked).num_riga, 2);
    QCOMPARE(value(u"SELECT quantita FROM invmo WHERE bns = 2"_s).toDouble(), 7.0);
    QCOMPARE(count(u"invmo"_s), 4);
    // A picked line another workstation deleted since is not brought back
    // (this window's own deletion leaves no line picked).
    run(db(), u"DELETE FROM invmo WHERE bns = 2"_s);
    const EsitoRiga gone = save(picked);
    QVERIFY(gone.refusal);
    QCOMPARE(gone.refusal->message, kModificatoAltrove);
    QCOMPARE(gone.refusal->style, int(Msg::Critical));
    QCOMPARE(count(u"invmo"_s), 3);
    QCOMPARE(value(u"SELECT COUNT(*) FROM invmo WHERE bns = 2"_s).toInt(), 0);
    QCOMPARE(save(rigaLibro()).num_riga, 7);
}

void TestInventory::vatCodeStored()
{
    // The same typed code "04" is stored in two ways: the book line keeps "4", the note keeps "04"
    // as typed. Only the note gets costof at once, from its typed price of 2,00; on the book line
    // it stays null until the cost refresh.
    QVERIFY(!save(rigaLibro(u"1"_s, u"10"_s, u"04"_s)).refusal);
    RigaBox nota;
    nota.tipo_riga = u"NO"_s;
    nota.descrw = u"SCAFFALE B"_s;
    nota.ivaw = u"04"_s;
    nota.prezzow = u"2"_s;
    nota.quanw = u"1"_s;
    nota.umw = u"PZ"_s;
    QVERIFY(!save(nota).refusal);
    QCOMPARE(value(u"SELECT iva FROM invmo WHERE bns = 1"_s).toString(), u"4"_s);
    QCOMPARE(value(u"SELECT iva FROM invmo WHERE bns = 2"_s).toString(), u"04"_s);
    QCOMPARE(value(u"SELECT tipmov FROM invmo WHERE bns = 2"_s).toString(), u"NO"_s);
    QCOMPARE(value(u"SELECT costof FROM invmo WHERE bns = 2"_s).toLongLong(), 20000);
    QVERIFY(value(u"SELECT costof FROM invmo WHERE bns = 1"_s).isNull());
    // "4 " and "04" are two codes of the summary, both at 4%.
    const TotaliInventario t = caltot(db(), 1, 2026, 12);
    // Codes are compared as two characters padded with blanks, so "4 " and "04" take a slot each,
    // in line order. VAT is 0,40 on 10,00 plus 0,08 on 2,00, together 0,48 or 4800 units.
    QCOMPARE(t.slot[0].codice, u"4 "_s);
    QCOMPARE(t.slot[1].codice, u"04"_s);
    QCOMPARE(t.totiva, Currency::fromUnits(4800));
    // A note needs no quantity.
    nota.quanw.clear();
    QVERIFY(!save(nota).refusal);
}

void TestInventory::quantityAndVatChecks()
{
    // An empty quantity box is refused but a typed 0 is saved: a title counted as zero copies is a
    // valid inventory result.
    const EsitoRiga empty = save(rigaLibro(QString()));
    QVERIFY(empty.refusal);
    QCOMPARE(empty.refusal->message, kQuantitaZero);
    QCOMPARE(empty.refusal->column, u"quanw"_s);
    QVERIFY(!save(rigaLibro(u"0"_s)).refusal);
    QCOMPARE(value(u"SELECT quantita FROM invmo WHERE bns = 1"_s).toDouble(), 0.0);
    // The unknown code 99 passes on a line whose cost is 0 and is refused once the cost is 2,50.
    // The two lines counted at the end are the zero quantity and the zero cost.
    QVERIFY(!save(rigaLibro(u"2"_s, u"0"_s, u"99"_s)).refusal);
    const EsitoRiga vat = save(rigaLibro(u"2"_s, u"2,50"_s, u"99"_s));
    QVERIFY(vat.refusal);
    QCOMPARE(vat.refusal->message, kIvaInesistente);
    QCOMPARE(vat.refusal->column, u"ivaw"_s);
    QCOMPARE(count(u"invmo"_s), 2);
}

void TestInventory::confirmedDocument()
{
    QVERIFY(!save(rigaLibro(u"2"_s, u"1"_s)).refusal);
    // Sets the mark by hand, so the document is closed to new lines without posting stock. The
    // saved line was typed at cost 1, different from the title's 14,00, so that the refresh has
    // something to change.
    run(db(), u"UPDATE invte SET regis = 'R' WHERE numero = 12"_s);
    const EsitoRiga e = save(rigaLibro(u"5"_s));
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kConfermato);
    QCOMPARE(count(u"invmo"_s), 1);
    // The cost refresh still takes the title's cost, and the totals follow.
    RigaBox nota;
    nota.tipo_riga = u"NO"_s;
    run(db(), u"INSERT INTO invmo (codute, bannoc, bnumer, bns, articoli, quantita, prezzo, totrig, iva, tipmov) "
              "VALUES (1, 2026, 12, 2, '', 1, 10000, 10000, '4', 'NO')"_s);
    // One line changed: the note has no title and keeps its 1,00. The book line becomes 2 x 14,00
    // = 28,00 and gets 'A' in bflag2, and the head's taxable total follows to 29,00.
    QCOMPARE(aggiornaCosti(db(), clock_, 1, 2026, 12), 1);
    QCOMPARE(value(u"SELECT prezzo FROM invmo WHERE bns = 1"_s).toLongLong(), 140000);
    QCOMPARE(value(u"SELECT costof FROM invmo WHERE bns = 1"_s).toLongLong(), 140000);
    QCOMPARE(value(u"SELECT totrig FROM invmo WHERE bns = 1"_s).toLongLong(), 280000);
    QCOMPARE(value(u"SELECT bflag2 FROM invmo WHERE bns = 1"_s).toString(), u"A"_s);
    QCOMPARE(value(u"SELECT prezzo FROM invmo WHERE bns = 2"_s).toLongLong(), 10000);
    QCOMPARE(value(u"SELECT totimp FROM invte WHERE numero = 12"_s).toLongLong(), 290000);
}

// One workstation confirms document 12 while another saves a new line in it,
// both having read it unconfirmed: the line is either refused or posted with
// the others, never left unposted in a confirmed document.
void TestInventory::lineSavedWhileAnotherConfirms()
{
    // The test depends on two sessions waiting on a row locked with FOR UPDATE, so it runs on
    // PostgreSQL alone.
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    QVERIFY(!save(rigaLibro(u"3"_s, u"14"_s)).refusal);
    const qint64 prima = value(u"SELECT qgia FROM articoli WHERE codart = '9788806219352'"_s).toLongLong();
    // Uses a second title on purpose: its stock moves only if this new line was posted, and the
    // row of the first title can be locked without blocking the save on it.
    RigaBox altra = rigaLibro(u"2"_s, u"7"_s, u"22"_s);
    altra.codarw = kLibroDue;
    altra.descrw = u"IL GATTOPARDO"_s;
    EsitoConferma confermato;
    EsitoRiga salvata;
    // The confirmation posts into the title after it has marked the document.
    const auto errors = atOnceHeld(inst_->address(),
                                   u"SELECT 1 FROM articoli WHERE codart = '9788804668237' FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       const FixedClock clock(kOggiInventario);
                                       // Each side works on its own connection and clock and
                                       // writes its own result variable, so the two share nothing
                                       // but the database.
                                       if (which == 0) confermato = conferma(own, clock, 1, 2026, 12, false);
                                       else salvata = carica(own, documento(), intestazione(), altra, kOggiInventario);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QVERIFY(!confermato.refusal);
    if (salvata.refusal) QCOMPARE(salvata.refusal->message, kConfermato);
    QCOMPARE(value(u"SELECT regis FROM invte WHERE numero = 12"_s).toString(), u"R"_s);
    // Posted lines carry 'E' in bflag1, while a fresh line carries 'V'. A line that slipped in
    // after the confirmation had read the lines would be counted here.
    QCOMPARE(value(u"SELECT COUNT(*) FROM invmo WHERE bnumer = 12 AND bflag1 <> 'E'"_s).toInt(), 0);
    // Both orders are allowed, but stock must match the save's answer: unchanged if the line was
    // refused, two copies more if it was accepted. The confirmation's own line count must agree, 1
    // or 2.
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788806219352'"_s).toLongLong(),
             prima + (salvata.refusal ? 0 : 2));
    QCOMPARE(confermato.righe, salvata.refusal ? 1 : 2);
}

// One workstation deletes line 2 of document 12 while another saves a
// change of it, both having picked it (the head held by a third connection
// until both wait): the line is gone at the end, never brought back under
// another number; the save either came first or was refused.
void TestInventory::lineChangedWhileAnotherDeletesIt()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    for (int i = 0; i < 3; ++i) QVERIFY(!save(rigaLibro()).refusal);
    RigaBox picked = rigaLibro(u"9"_s);
    picked.riga_sel = 2;
    EsitoCancellaRiga cancellata;
    EsitoRiga salvata;
    // With the head row held, the deletion and the save both queue on the same lock, so whichever
    // gets it second must look at the line again and not trust what it read earlier.
    const auto errors = atOnceHeld(inst_->address(),
                                   u"SELECT 1 FROM invte WHERE codutente = 1 AND anno = 2026 AND numero = 12 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       const FixedClock clock(kOggiInventario);
                                       if (which == 0) cancellata = cancellaRiga(own, clock, 1, 2026, 12, 2);
                                       else salvata = carica(own, documento(), intestazione(), picked, kOggiInventario);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QVERIFY(cancellata);
    if (salvata.refusal) QCOMPARE(salvata.refusal->message, kModificatoAltrove);
    else QCOMPARE(salvata.num_riga, 2);
    QCOMPARE(count(u"invmo"_s), 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM invmo WHERE bns = 2"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT MAX(bns) FROM invmo"_s).toInt(), 3);
}

void TestInventory::totals_data()
{
    QTest::addColumn<QStringList>("codes");
    // Multiplied by 100 in the test to get units, so 10000 is 100,00. In the first row code 4
    // gathers 100,00 and 50,00, giving 6,00 VAT; with 2,20 on the 10,00 at 22% the total is
    // 168,20.
    QTest::addColumn<QList<qint64>>("values");   // cents
    QTest::addColumn<QStringList>("summary");      // code:taxable:vat, in units
    QTest::addColumn<qint64>("totimp");
    QTest::addColumn<qint64>("totiva");
    QTest::addColumn<qint64>("totale");
    QTest::newRow("two codes") << QStringList{u"4"_s, u"4"_s, u"22"_s} << QList<qint64>{10000, 5000, 1000}
                               << QStringList{u"4 :1500000:60000"_s, u"22:100000:22000"_s} << qint64(1600000)
                               << qint64(82000) << qint64(1682000);
    QTest::newRow("code 74 no VAT") << QStringList{u"74"_s} << QList<qint64>{3000}
                                    << QStringList{u"74:300000:0"_s} << qint64(300000) << qint64(0) << qint64(300000);
    // The line with no value is skipped before a slot is given out, so code 4 lands in the first
    // slot although it comes second.
    QTest::newRow("value 0 takes no slot") << QStringList{u"22"_s, u"4"_s} << QList<qint64>{0, 100}
                                           << QStringList{u"4 :10000:400"_s} << qint64(10000) << qint64(400)
                                           << qint64(10400);
    QTest::newRow("no lines") << QStringList{} << QList<qint64>{} << QStringList{} << qint64(0) << qint64(0) << qint64(0);
    // The slot keeps all four decimals, 1250, while the head total is rounded to cents with halves
    // to the even one: 0,125 becomes 0,12 and, in the next row, 0,135 becomes 0,14.
    QTest::newRow("0.125 to even") << QStringList{u"74"_s} << QList<qint64>{-1} << QStringList{u"74:1250:0"_s}
                                   << qint64(1200) << qint64(0) << qint64(1200);
    QTest::newRow("0.135 to even") << QStringList{u"74"_s} << QList<qint64>{-2} << QStringList{u"74:1350:0"_s}
                                   << qint64(1400) << qint64(0) << qint64(1400);
    // There are seven slots and the totals are the sum of the slots. Code 9 comes eighth, so its
    // 1,00 is in neither: the taxable total is 7,00, and VAT is 1+2+3+5+6+7+8 = 32 cents.
    QTest::newRow("eighth code left out")
        << QStringList{u"1"_s, u"2"_s, u"3"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}
        << QList<qint64>{100, 100, 100, 100, 100, 100, 100, 100}
        << QStringList{u"1 :10000:100"_s, u"2 :10000:200"_s, u"3 :10000:300"_s, u"5 :10000:500"_s,
                       u"6 :10000:600"_s, u"7 :10000:700"_s, u"8 :10000:800"_s}
        << qint64(70000) << qint64(3200) << qint64(73200);
}

void TestInventory::totals()
{
    QFETCH(QStringList, codes);
    QFETCH(QList<qint64>, values);
    QFETCH(QStringList, summary);
    QFETCH(qint64, totimp);
    QFETCH(qint64, totiva);
    QFETCH(qint64, totale);
    QList<VoceTotali> voci;
    for (int i = 0; i < codes.size(); ++i) {
        // -1 and -2 stand for the amounts 0,125 and 0,135.
        const Currency v = values[i] == -1 ? Currency::fromUnits(1250)
                           : values[i] == -2 ? Currency::fromUnits(1350)
                                             : Currency::fromUnits(values[i] * 100);
        // The quantity is always 2 and the value is already the amount of the line, so it is not
        // multiplied again.
        voci.append({codes[i], 2, v});
    }
    const TotaliInventario t = calcolaTotali(voci);
    // The quantity sums all lines, also those that get no slot: the eight codes give 16.
    QCOMPARE(t.quantita, 2.0 * codes.size());
    for (int i = 0; i < 7; ++i) {
        // Slots not in use must hold two blanks and zeros, not be left unset; noLinesStoresZeros
        // finds the same blanks in the head.
        const QString expected = i < summary.size() ? summary[i] : u"  :0:0"_s;
        const QString got = u"%1:%2:%3"_s.arg(t.slot[i].codice).arg(t.slot[i].imponibile.units()).arg(t.slot[i].imposta.units());
        QCOMPARE(got, expected);
    }
    QCOMPARE(t.totimp.units(), totimp);
    QCOMPARE(t.totiva.units(), totiva);
    QCOMPARE(t.totale.units(), totale);
}

void TestInventory::noLinesStoresZeros()
{
    QVERIFY(!save(rigaLibro(u"2"_s, u"10"_s)).refusal);
    QCOMPARE(value(u"SELECT totale FROM invte WHERE numero = 12"_s).toLongLong(), 208000);
    // Deleting by SQL leaves the old 20,80 in the head. Only the call of caltot below brings the
    // stored totals and slots back to zero.
    run(db(), u"DELETE FROM invmo"_s);
    const TotaliInventario t = caltot(db(), 1, 2026, 12);
    QVERIFY(t.testata);
    QCOMPARE(t.totale, Currency());
    QCOMPARE(value(u"SELECT totale FROM invte WHERE numero = 12"_s).toLongLong(), 0);
    QCOMPARE(value(u"SELECT imp01 FROM invte WHERE numero = 12"_s).toLongLong(), 0);
    QCOMPARE(value(u"SELECT iva01 FROM invte WHERE numero = 12"_s).toString(), u"  "_s);
    // Lines without a head: the amounts read 0, nothing stored.
    run(db(), u"INSERT INTO invmo (codute, bannoc, bnumer, bns, quantita, totrig, iva) VALUES (1, 2026, 40, 1, 5, 10000, '4')"_s);
    const TotaliInventario orphan = caltot(db(), 1, 2026, 40);
    QVERIFY(!orphan.testata);
    // The quantity comes from the lines and is still summed without a head; testata tells the
    // caller that there was none to store the amounts in.
    QCOMPARE(orphan.quantita, 5.0);
    QCOMPARE(orphan.totale, Currency());
}

void TestInventory::listBoundsAndTotals()
{
    // Only 4, 5 and 6 belong to the list. Number 7 differs by type, and the two other heads
    // numbered 5 differ by codutente and by year, so a filter on the number alone would let them
    // in.
    const QStringList heads{
        u"(1, 2026, 4, 'INVENTARIO', '2026-03-01', 1001000, 40000, 1041000)"_s,
        u"(1, 2026, 5, 'INVENTARIO', '2026-03-02', 2002000, 80000, 2082000)"_s,
        u"(1, 2026, 6, 'INVENTARIO', '2026-03-03', NULL, NULL, NULL)"_s,
        u"(1, 2026, 7, 'VARINVE', '2026-03-02', 10000, 0, 10000)"_s,
        u"(2, 2026, 5, 'INVENTARIO', '2026-03-02', 10000, 0, 10000)"_s,
        u"(1, 2025, 5, 'INVENTARIO', '2025-03-02', 10000, 0, 10000)"_s,
    };
    for (const QString& h : heads)
        run(db(), u"INSERT INTO invte (codutente, anno, numero, tipodoc, dataor, totimp, totiva, totale) VALUES "_s + h);
    // The type carries trailing blanks, which must not stop it from matching the stored one.
    // Invalid dates mean no date bound.
    Selezione s{1, 2026, u"INVENTARIO   "_s, QDate(), QDate(), 5, 5};
    QList<RigaElenco> l = elenco(db(), s);
    QCOMPARE(l.size(), 1);
    QCOMPARE(l[0].numero, 5);
    QCOMPARE(l[0].data, QDate(2026, 3, 2));
    // Zero lifts the number bounds. Both date bounds are inclusive: 2 and 3 March bring in heads 5
    // and 6, while number 7 has a fitting date but the wrong type.
    s.numero_dal = s.numero_al = 0;
    s.data_dal = QDate(2026, 3, 2);
    s.data_al = QDate(2026, 3, 3);
    l = elenco(db(), s);
    QCOMPARE(l.size(), 2);
    QCOMPARE(l[0].numero, 5);
    QCOMPARE(l[1].numero, 6);
    QVERIFY(!l[1].totale);
    s.data_dal = s.data_al = QDate();
    l = elenco(db(), s);
    QCOMPARE(l.size(), 3);
    // Head 6 has null amounts, which add nothing: 100,10 + 200,20 = 300,30 and VAT 4,00 + 8,00 =
    // 12,00.
    const TotaliElenco t = totaliElenco(l);
    QCOMPARE(t.imponibile.format(u"#,###,###0.00"), u"300,30"_s);
    QCOMPARE(t.iva, Currency::fromWhole(12));
    QCOMPARE(Currency::fromUnits(12345675000).format(u"###,##0.00"), u"1.234.567,50"_s);
    // Year 0 matches no head; it does not mean all years, unlike a 0 in the number bounds.
    QVERIFY(elenco(db(), Selezione{1, 0, u"INVENTARIO"_s}).isEmpty());
}

QTEST_GUILESS_MAIN(TestInventory)
#include "tst_inventory.moc"
