// The lines of a return to a distributor without windows, on both engines:
// the line save's checks in order and what it writes (the line, the return
// recorded on the title, the stock, the totals) in one transaction; the
// title defaults; the totals and VAT summary; deleting a line or the whole
// return; the block.

#include "core/clock.h"
#include "faults.h"
#include "db/claim.h"
#include "resifixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Documents::Resi;

namespace {

// Reads amounts with a decimal comma, as in 12,50. The result is dereferenced unchecked, so the
// text must be one that parse accepts.
Currency money(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// A line of the view as the totals read it.
QVariantMap vista(qint64 ns, const QString& iva, const char* prezzo, qint64 quantita, double sconto,
                  const QString& stato = u"V"_s, const char* prezzoP = "0")
{
    const Currency p = money(prezzo);
    // The row total comes from the same routine the documents use, so a view row here can't
    // disagree with its own price, quantity and discount.
    const Currency totale = Documents::Fatture::totaleRiga(p, quantita, sconto);
    return {{u"Ns"_s, ns},          {u"iva"_s, iva},           {u"Prezzo"_s, p.units()},
            {u"PrezzoP"_s, money(prezzoP).units()}, {u"Quantita"_s, quantita}, {u"Sconto"_s, sconto},
            {u"Totale"_s, totale.units()}, {u"Stato"_s, stato}};
}

} // namespace

// Each test works on its own installation, built by init and dropped by cleanup. The helpers below
// read single values straight from the tables, so what a save returns is checked against what was
// really stored.
class TestResiRighe : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every data row as well, so the rows of one table don't
    // see each other's writes.
    void init();
    void cleanup() { inst_.reset(); }
    void lineRefused_data();
    void lineRefused();
    void lineWritten_data();
    void lineWritten();
    void numbersAndChanges();
    void stockOfALine_data();
    void stockOfALine();
    void titleRecordsTheReturn();
    void failureHalfwayWritesNothing();
    void chosenLineGone();
    void linesOfF1In2005UnderFA();
    void titleDefaults();
    void titleLookupAndSort();
    void totals_data();
    void totals();
    void totalsStored();
    void deleteLine();
    void deleteWhole();
    void block();

private:
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql) { return scalar(db(), sql); }
    qint64 qgia(const QString& code) { return value(u"SELECT qgia FROM articoli WHERE codart = '%1'"_s.arg(code)).toLongLong(); }
    qint64 qres(const QString& code) { return value(u"SELECT qres FROM articoli WHERE codart = '%1'"_s.arg(code)).toLongLong(); }
    // Last number given out in series B2 for 2026. A new return takes the next one, and deleting
    // the return that holds the last number lowers it again.
    qint32 ultnum() { return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'B2' AND anno = 2026"_s).toInt(); }
    int lines() { return value(u"SELECT COUNT(*) FROM resmo"_s).toInt(); }
    TipoReso tipo(const QString& coddoc = kTipoIniziale) { return leggiTipo(db(), coddoc); }
    // A line that passes the save's checks if the title exists: each test then spoils or changes
    // just the field it is about. Quantity, price and discount are texts, as typed in the boxes.
    Riga riga(const QString& code, const QString& quantita, const QString& prezzo = u"12,50"_s,
              const QString& iva = u"04"_s)
    {
        Riga r;
        r.cod_articolo = code;
        r.cod_ean = code;
        r.descrizione = u"TITOLO"_s;
        r.quantita = quantita;
        r.prezzo = prezzo;
        r.sconto = u"0"_s;
        r.iva = iva;
        r.unitam = u"PZ"_s;
        r.stato = u"V"_s;
        return r;
    }
    // Saves with no stamp duty and a blank duty code. The header goes in by reference because the
    // save updates it: numbersAndChanges sees a new one come back with its number and no longer
    // marked as new.
    EsitoRiga save(Testata& t, const Riga& r, const QString& coddoc = kTipoIniziale)
    {
        return salvaRiga(db(), clock_, t, tipo(coddoc), r, u"0"_s, u"  "_s);
    }
    // Return 8 of series B2 (the counter's next), stored.
    Testata stored()
    {
        Testata t = resoNuovo(8, true);
        // A header that can't be stored would make every later check meaningless, so the run is
        // aborted here instead of failing further on.
        if (creot(db(), t)) qFatal("header not stored");
        return t;
    }

    std::unique_ptr<TestInstallation> inst_;
    // The clock stands still at kOggiReso, which lets titleRecordsTheReturn compare the date
    // written on the title exactly.
    FixedClock clock_{kOggiReso};
};

void TestResiRighe::init()
{
    // Filled once, on a template every test copies.
    inst_ = std::make_unique<TestInstallation>(
        App::companySchema(), TestInstallation::Filling::ofData(u"resi"_s, [](Database& d) { fillReturnData(d); }));
    // The skip must come before the titles are filled in, since db() needs a usable installation.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    fillReturnTitles(db());
}

// --- Line save ----------------------------------------------------------------------------

void TestResiRighe::lineRefused_data()
{
    QTest::addColumn<QString>("coddoc");
    QTest::addColumn<QString>("field");   // the line field given `typed`
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("column");

    QTest::newRow("empty quantity") << kTipoIniziale << u"quantita"_s << QString() << Documents::Fatture::kQuantitaZero << u"quantita"_s;
    QTest::newRow("quantity of blanks") << kTipoIniziale << u"quantita"_s << u"     "_s << Documents::Fatture::kQuantitaZero << u"quantita"_s;
    // The kind of a line is compared with case: a small v is refused where the default capital V
    // passes.
    QTest::newRow("small letter kind") << kTipoIniziale << u"stato"_s << u"v"_s << Documents::Fatture::kStato << u"stato"_s;
    // A type entered in negative refuses a plain 3; lineWritten saves -3 on the same type.
    QTest::newRow("entered in negative") << u"RESONEG"_s << u"quantita"_s << u"3"_s << Documents::Fatture::kNegativo << u"quantita"_s;
    QTest::newRow("missing VAT code") << kTipoIniziale << u"iva"_s << u"99"_s << Documents::Fatture::kIva << u"iva"_s;
    QTest::newRow("price not a number") << kTipoIniziale << u"prezzo"_s << u"dodici"_s << Documents::Fatture::kPrezzo << u"prezzo"_s;
    QTest::newRow("quantity not a number") << kTipoIniziale << u"quantita"_s << u"tre"_s << Documents::Fatture::kQuantita << u"quantita"_s;
    // Quantities are whole numbers, so 12,5 is refused as not being one, and the trailing blanks
    // don't change that.
    QTest::newRow("quantity with decimals") << kTipoIniziale << u"quantita"_s << u"12,5           "_s << Documents::Fatture::kQuantita << u"quantita"_s;
    QTest::newRow("discount not a number") << kTipoIniziale << u"sconto"_s << u"10%%"_s << Documents::Fatture::kSconto << u"sconto"_s;
    QTest::newRow("unknown title") << kTipoIniziale << u"codice"_s << u"0000000000001"_s << Documents::Fatture::kArticoloInesistente << u"codice"_s;
    QTest::newRow("no distributor") << kTipoIniziale << u"cliente"_s << u"0"_s << kDistributoreMancante << u"cliente"_s;
    // The block concerns the whole return, so the refusal names no column to go back to.
    QTest::newRow("blocked") << kTipoIniziale << u"fl1ts"_s << u"T"_s << kNonModificabile << QString();
}

void TestResiRighe::lineRefused()
{
    QFETCH(QString, coddoc);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, column);
    Testata t = stored();
    // The line starts out valid and one field is spoiled, so the refusal can only come from that
    // field. Two cases act elsewhere: the missing distributor is set on the header, the block
    // directly in the table.
    Riga r = riga(kResoA, u"3"_s);
    if (field == u"quantita") r.quantita = typed;
    if (field == u"stato") r.stato = typed;
    if (field == u"iva") r.iva = typed;
    if (field == u"prezzo") r.prezzo = typed;
    if (field == u"sconto") r.sconto = typed;
    if (field == u"codice") r.cod_articolo = typed;
    if (field == u"cliente") t.cliente = 0;
    if (field == u"fl1ts") run(db(), u"UPDATE reste SET fl1ts = 'T'"_s);
    const EsitoRiga e = save(t, r, coddoc);
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, message);
    QCOMPARE(e.refusal->column, column);
    // A refusal must leave no trace: no line, the stock still at 10 and the title's proposed
    // quantity still at 5.
    QCOMPARE(lines(), 0);
    QCOMPARE(qgia(kResoA), 10);
    QCOMPARE(value(u"SELECT qtares FROM articoli WHERE codart = '%1'"_s.arg(kResoA)).toInt(), 5);
}

void TestResiRighe::lineWritten_data()
{
    QTest::addColumn<QString>("coddoc");
    QTest::addColumn<QString>("tipo_riga");
    QTest::addColumn<QString>("quantita");
    QTest::addColumn<QString>("prezzo");
    QTest::addColumn<QString>("sconto");
    QTest::addColumn<QString>("iva");
    QTest::addColumn<qint64>("storedQuantity");
    QTest::addColumn<QString>("storedTotal");

    // On a note line every number may be left empty; the quantity and the total are then stored as
    // 0.
    QTest::newRow("note line of 0") << kTipoIniziale << u"NO"_s << QString() << QString() << QString() << QString() << qint64(0) << u"0"_s;
    // The sign carries through to the amount: -3 copies at 10 give -30.
    QTest::newRow("negative on a negative type") << u"RESONEG"_s << u"AR"_s << u"-3"_s << u"10"_s << u"0"_s << u"04"_s << qint64(-3) << u"-30"_s;
    // Code 99 is refused on a line at 12,50 in lineRefused. At price 0 the code isn't checked, and
    // an empty price counts as 0 in the next case.
    QTest::newRow("priced 0 skips the VAT code") << kTipoIniziale << u"AR"_s << u"2"_s << u"0"_s << u"0"_s << u"99"_s << qint64(2) << u"0"_s;
    QTest::newRow("empty price") << kTipoIniziale << u"AR"_s << u"2"_s << QString() << u"0"_s << u"99"_s << qint64(2) << u"0"_s;
    // 20 x 3 is 60, less 10 % is 54.
    QTest::newRow("10 % on 20 x 3") << kTipoIniziale << u"AR"_s << u"3"_s << u"20"_s << u"10"_s << u"04"_s << qint64(3) << u"54"_s;
    // A note line can carry an amount: 10 x 2 is 20, and half of it is stored. Its VAT code is
    // empty and still no refusal comes.
    QTest::newRow("discounted note line") << kTipoIniziale << u"NO"_s << u"2"_s << u"10"_s << u"50"_s << QString() << qint64(2) << u"10"_s;
    // Blanks before a number are no part of it: the number is read.
    QTest::newRow("blanks before the numbers") << kTipoIniziale << u"AR"_s << u" 5"_s << u" 12"_s << u"0"_s << u"04"_s << qint64(5) << u"60"_s;
}

void TestResiRighe::lineWritten()
{
    QFETCH(QString, coddoc);
    QFETCH(QString, tipo_riga);
    QFETCH(QString, quantita);
    QFETCH(QString, prezzo);
    QFETCH(QString, sconto);
    QFETCH(QString, iva);
    QFETCH(qint64, storedQuantity);
    QFETCH(QString, storedTotal);
    Testata t = stored();
    // A note line has no title, so its code is left empty; the other lines use kResoB.
    Riga r = riga(tipo_riga == u"NO" ? QString() : kResoB, quantita, prezzo, iva);
    r.tipo_riga = tipo_riga;
    r.sconto = sconto;
    const EsitoRiga e = save(t, r, coddoc);
    QVERIFY2(!e.refusal, e.refusal ? qPrintable(e.refusal->message) : "");
    Query q = run(db(), u"SELECT quantita, colli, totrig, tipmov, iva, desfor, eanrig FROM resmo"_s);
    QVERIFY(q.next());
    QCOMPARE(q.integer(u"quantita"_s), storedQuantity);
    // The package count is stored equal to the quantity, also when that is 0 or negative.
    QCOMPARE(q.integer(u"colli"_s), storedQuantity);
    QCOMPARE(q.currency(u"totrig"_s), money(qPrintable(storedTotal)));
    QCOMPARE(q.text(u"tipmov"_s), tipo_riga);
    // A note line gets VAT code 0 whatever was typed and no distributor description. A title line
    // gets both the description and its EAN.
    if (tipo_riga == u"NO") {
        QCOMPARE(q.text(u"iva"_s), u"0"_s);
        QVERIFY(q.value(u"desfor"_s).isNull());
    } else {
        QCOMPARE(q.text(u"desfor"_s), u"FELTRINELLI"_s);
        QCOMPARE(q.text(u"eanrig"_s), kResoB);
    }
}

void TestResiRighe::numbersAndChanges()
{
    // A new return takes its number with its first line.
    Testata t = resoNuovo(8, true);
    // Until this save the header exists in memory only. The save stores it, gives it number 8,
    // moves the counter to 8 and clears the new flag.
    EsitoRiga e = save(t, riga(kResoA, u"1"_s));
    QVERIFY(!e.refusal);
    QCOMPARE(e.bns, 1);
    QCOMPARE(t.rif.numero, 8);
    QVERIFY(!t.nuovo);
    QCOMPARE(ultnum(), 8);
    QCOMPARE(save(t, riga(kResoB, u"1"_s)).bns, 2);
    QCOMPARE(save(t, riga(kResoB, u"1"_s)).bns, 3);
    // The chosen line is changed in place.
    Riga r = riga(kResoA, u"4"_s);
    // riga_sel names the stored line to overwrite. Left at its default, the save appends a line
    // with the next bns, as the three saves above do.
    r.riga_sel = 2;
    QCOMPARE(save(t, r).bns, 2);
    QCOMPARE(lines(), 3);
    QCOMPARE(value(u"SELECT articoli FROM resmo WHERE bns = 2"_s).toString(), kResoA);
    QCOMPARE(value(u"SELECT quantita FROM resmo WHERE bns = 2"_s).toInt(), 4);
    // Its header is saved with it; the totals follow every line.
    QCOMPARE(e.totali.quantita, 1);
    QCOMPARE(value(u"SELECT fl1ts FROM reste"_s).toString(), u"F"_s);
    // The lines now hold 1, 4 and 1 copies at 12,50, that is 6 x 12,50 = 75.
    QCOMPARE(currencyFromVariant(value(u"SELECT totimp FROM reste"_s)), money("75"));
}

void TestResiRighe::stockOfALine_data()
{
    QTest::addColumn<QString>("coddoc");
    QTest::addColumn<QString>("storedCode");     // empty: no stored line
    QTest::addColumn<QString>("storedTipmov");
    QTest::addColumn<int>("storedQuantity");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("tipo_riga");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("qgiaA");
    QTest::addColumn<int>("qgiaB");

    // The stored lines moved their copies when they were saved (A or B at 10 - quantity).
    QTest::newRow("new 5") << kTipoIniziale << QString() << QString() << 0 << kResoA << u"AR"_s << 5 << 5 << 10;
    // A changed line gives back its old copies before taking the new ones: stock is 5 after the
    // first save, 5 + 5 - 3 = 7 after the second.
    QTest::newRow("5 to 3") << kTipoIniziale << kResoA << u"AR"_s << 5 << kResoA << u"AR"_s << 3 << 7 << 10;
    QTest::newRow("5 to 7") << kTipoIniziale << kResoA << u"AR"_s << 5 << kResoA << u"AR"_s << 7 << 3 << 10;
    // When the title changes, each side is settled on its own title: A gets its 5 back and returns
    // to 10, B gives 4 and falls to 6.
    QTest::newRow("A 5 to B 4") << kTipoIniziale << kResoA << u"AR"_s << 5 << kResoB << u"AR"_s << 4 << 10 << 6;
    // A line with a blank tipmov has not moved any stock yet. Its old 5 must not be given back, so
    // A goes from 10 to 7 and not to 12.
    QTest::newRow("handheld 5 saved as 3") << kTipoIniziale << kResoA << QString() << 5 << kResoA << u"AR"_s << 3 << 7 << 10;
    // Turning a title line into a note gives its copies back, and the note's own quantity of 1
    // moves nothing.
    QTest::newRow("title line to note") << kTipoIniziale << kResoA << u"AR"_s << 5 << QString() << u"NO"_s << 1 << 10 << 10;
    // The type decides whether stock moves at all: with this one the line is written and both
    // titles stay at 10.
    QTest::newRow("no stock type") << u"RESONOMAG"_s << QString() << QString() << 0 << kResoA << u"AR"_s << 5 << 10 << 10;
}

void TestResiRighe::stockOfALine()
{
    QFETCH(QString, coddoc);
    QFETCH(QString, storedCode);
    QFETCH(QString, storedTipmov);
    QFETCH(int, storedQuantity);
    QFETCH(QString, code);
    QFETCH(QString, tipo_riga);
    QFETCH(int, quantity);
    QFETCH(int, qgiaA);
    QFETCH(int, qgiaB);
    Testata t = stored();
    Riga r = riga(code, QString::number(quantity));
    r.tipo_riga = tipo_riga;
    if (!storedCode.isEmpty()) {
        // The earlier line is written straight to the table, so the starting state doesn't depend
        // on the save being tested.
        insertRow(db(), u"resmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 8}, {u"codtipdoc"_s, u"B2"_s}, {u"bns"_s, 1},
                   {u"articoli"_s, storedCode}, {u"tipmov"_s, storedTipmov}, {u"quantita"_s, storedQuantity},
                   {u"bflag1"_s, u"V"_s}});
        // Only a line of kind AR has moved stock, so the copies are shifted by hand just for that
        // kind. For a blank tipmov the title stays at 10.
        if (storedTipmov == u"AR")
            run(db(), u"UPDATE articoli SET qgia = qgia - :q, qres = qres + :q2 WHERE codart = :c"_s,
                {{u"q"_s, storedQuantity}, {u"q2"_s, storedQuantity}, {u"c"_s, storedCode}});
        r.riga_sel = 1;
    }
    const EsitoRiga e = save(t, r, coddoc);
    QVERIFY2(!e.refusal, e.refusal ? qPrintable(e.refusal->message) : "");
    QCOMPARE(qgia(kResoA), qgiaA);
    QCOMPARE(qgia(kResoB), qgiaB);
    // What leaves stock must turn up as returned. For 5 to 3 that is 20 - 7 - 10 = 3 copies, and
    // for the type without stock 0.
    QCOMPARE(qres(kResoA) + qres(kResoB), 20 - qgiaA - qgiaB);
    QCOMPARE(lines(), 1);
}

void TestResiRighe::titleRecordsTheReturn()
{
    // The proposal is taken off the title by the save, also for a type without stock.
    Testata t = stored();
    QVERIFY(!save(t, riga(kResoA, u"5"_s), u"RESONOMAG"_s).refusal);
    Query q = run(db(), u"SELECT qtares, qultres, dultres, qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kResoA}});
    QVERIFY(q.next());
    // The proposed quantity drops from 5 to 0, while the last return's quantity and date are
    // recorded. The stock below stays at 10, because this type moves none.
    QCOMPARE(q.integer(u"qtares"_s), 0);
    QCOMPARE(q.integer(u"qultres"_s), 5);
    QCOMPARE(q.date(u"dultres"_s), kOggiReso);
    QCOMPARE(q.integer(u"qgia"_s), 10);
}

void TestResiRighe::failureHalfwayWritesNothing()
{
    Testata t = resoNuovo(8, true);
    // A first line is saved so that the return already has a header, a number and a total, and the
    // failure hits a change to existing data.
    QVERIFY(!save(t, riga(kResoA, u"2"_s)).refusal);
    // One value is taken from each place a save writes to: the lines, the stock of both titles,
    // the last return on a title, the header total and the counter. A partial rollback would show
    // in at least one of them.
    const auto snapshot = [&] {
        return QStringList{value(u"SELECT COUNT(*) FROM resmo"_s).toString(), QString::number(qgia(kResoA)),
                           QString::number(qgia(kResoB)), value(u"SELECT qultres FROM articoli WHERE codart = '9788806219352'"_s).toString(),
                           value(u"SELECT totale FROM reste"_s).toString(), QString::number(ultnum())};
    };
    const QStringList before = snapshot();
    // The totals are the last thing written.
    injectFailure(db(), u"reste"_s, u"UPDATE"_s, u"NEW.totale <> OLD.totale"_s);
    bool failed = false;
    try {
        save(t, riga(kResoB, u"3"_s));
    } catch (const DbError&) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(snapshot(), before);
    removeFailure(db(), u"reste"_s);
    // The same save goes through once the fault is removed. The stock ends at 10 - 3 = 7, so the
    // failed attempt neither took copies nor left a lock behind.
    QVERIFY(!save(t, riga(kResoB, u"3"_s)).refusal);
    QCOMPARE(qgia(kResoB), 7);
}

void TestResiRighe::chosenLineGone()
{
    Testata t = stored();
    Riga r = riga(kResoA, u"2"_s);
    r.riga_sel = 4;
    const EsitoRiga e = save(t, r);
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kRigaScomparsa);
    QVERIFY(e.rileggere);
    QCOMPARE(lines(), 0);
    QCOMPARE(qgia(kResoA), 10);
}

void TestResiRighe::linesOfF1In2005UnderFA()
{
    // The counter for this series and year starts at 3, so return 4 is the next number.
    run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'F1', 2005, 3)"_s);
    Testata t = resoNuovo(4, true);
    t.rif = RifReso{1, 2005, 4, u"F1"_s};
    t.cod_tipo_reso = u"RESOFAT"_s;
    QVERIFY(!save(t, riga(kResoA, u"2"_s), u"RESOFAT"_s).refusal);
    QVERIFY(!save(t, riga(kResoB, u"1"_s), u"RESOFAT"_s).refusal);
    // Header and lines use different type codes here: the header keeps F1, its lines are stored
    // under FA. Every query on the lines has to make the same switch or it finds nothing.
    QCOMPARE(value(u"SELECT COUNT(*) FROM resmo WHERE codtipdoc = 'FA' AND bannoc = 2005"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT codtipdoc FROM reste"_s).toString(), u"F1"_s);
    QCOMPARE(leggiRighe(db(), t.rif).size(), 2);
    // The total finds both lines despite the other code: 2 + 1 copies at 12,50 are 37,50.
    QCOMPARE(currencyFromVariant(value(u"SELECT totimp FROM reste"_s)), money("37,50"));
    // Deleting gets the header's own F1 reference too. The stock coming back to 10 shows that the
    // FA line was really found.
    QVERIFY(!cancellaRiga(db(), clock_, t.rif, tipo(u"RESOFAT"_s), 2, u"0"_s, QString()));
    QCOMPARE(qgia(kResoB), 10);
    QVERIFY(!elimina(db(), clock_, t.rif, tipo(u"RESOFAT"_s)));
    QCOMPARE(lines(), 0);
    QCOMPARE(qgia(kResoA), 10);
}

// --- Title defaults -----------------------------------------------------------------------

void TestResiRighe::titleDefaults()
{
    // Empty boxes: the title's price and discount, its proposal, its stock; nothing written.
    Predefiniti p = dear(db(), 1, 1, kResoA, QString(), QString(), QString(), QString());
    QVERIFY(p.trovato);
    QCOMPARE(p.prezzo, u"12,50"_s);
    QCOMPARE(p.sconto, u"0,00"_s);
    QCOMPARE(p.quantita, u"5"_s);
    QCOMPARE(p.giacenza, u"10"_s);
    QCOMPARE(p.iva, u"04"_s);
    QCOMPARE(p.unitam, u"PZ"_s);
    QCOMPARE(p.descrizione, u"I PROMESSI SPOSI"_s);
    QCOMPARE(value(u"SELECT qtares FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 5);
    // An empty price box takes the title's terms, whatever the last terms hold.
    p = dear(db(), 1, 1, kResoB, QString(), QString(), u"2"_s, u"4"_s);
    QCOMPARE(p.prezzo, u"20,00"_s);
    QCOMPARE(p.sconto, u"25,00"_s);
    QCOMPARE(p.quantita, u"2"_s);
    QCOMPARE(p.giacenza, u"4"_s);
    // A typed price stays, the discount from the last terms under the distributor's code.
    p = dear(db(), 1, 1, kResoB, u"12"_s, QString(), QString(), QString());
    // A typed price is handed back as typed, 12 and not 12,00. The discount is now 35,00, where
    // the title's own terms gave 25,00 above.
    QCOMPARE(p.prezzo, u"12"_s);
    QCOMPARE(p.sconto, u"35,00"_s);
    QVERIFY(p.quantita.isEmpty());   // no proposal: the box stays empty
    // Unknown and blank codes.
    p = dear(db(), 1, 1, u"0000000000001"_s, QString(), QString(), QString(), QString());
    // cercato says that a lookup was made, trovato that it found something. An unknown code sets
    // only the first and leaves a price of 0.
    QVERIFY(p.cercato && !p.trovato);
    QCOMPARE(p.prezzo, u"0"_s);
    // A code starting with a blank isn't looked up at all, and it comes back unchanged, blank
    // included.
    p = dear(db(), 1, 1, u" ABC"_s, QString(), QString(), QString(), QString());
    QVERIFY(!p.cercato);
    QCOMPARE(p.cod_ean, u" ABC"_s);
}

void TestResiRighe::titleLookupAndSort()
{
    Testata t = stored();
    Riga r = riga(kResoB, u"1"_s);
    r.descrizione = u"ZETA"_s;
    QVERIFY(!save(t, r).refusal);
    r = riga(kResoA, u"2"_s);
    r.descrizione = u"ALFA"_s;
    QVERIFY(!save(t, r).refusal);
    r = riga(kResoB, u"3"_s);
    r.descrizione = u"MEDIO"_s;
    QVERIFY(!save(t, r).refusal);
    const std::optional<QVariantMap> first = rigaDelTitolo(db(), t.rif, kResoB + u"  "_s);
    QVERIFY(first);
    QCOMPARE(first->value(u"Ns"_s).toLongLong(), 1);
    QVERIFY(!rigaDelTitolo(db(), t.rif, u"0000000000001"_s));
    // Descriptions were saved in the order ZETA, ALFA, MEDIO, which matches neither direction, so
    // an unsorted result would fail both checks. The direction may carry a trailing blank.
    const auto order = [&](const QString& verso) {
        QStringList d;
        for (const QVariantMap& row : righePerDescrizione(db(), t.rif, verso)) d << row.value(u"Descrizione"_s).toString();
        return d;
    };
    QCOMPARE(order(u"DESC"_s), (QStringList{u"ZETA"_s, u"MEDIO"_s, u"ALFA"_s}));
    QCOMPARE(order(u"ASC "_s), (QStringList{u"ALFA"_s, u"MEDIO"_s, u"ZETA"_s}));
}

// --- Totals -------------------------------------------------------------------------------

void TestResiRighe::totals_data()
{
    QTest::addColumn<QList<QVariantMap>>("righe");
    QTest::addColumn<QString>("bolli");
    QTest::addColumn<QString>("iva_bolli");
    QTest::addColumn<QString>("spese");
    QTest::addColumn<QString>("imspes");
    QTest::addColumn<QVariantMap>("boxes");   // box name -> text

    // Summary boxes that must be blank unless a case says otherwise. They make a case fail when an
    // unexpected second VAT row appears.
    const QVariantMap empty{{u"iva2w"_s, QString()}, {u"impo2w"_s, QString()}, {u"iva3w"_s, QString()},
                            {u"iva4w"_s, QString()}, {u"iva5w"_s, QString()}};
    auto with = [&](QVariantMap m) {
        // Only missing keys are added, so the values a case gives take precedence over the blank
        // defaults.
        for (auto it = empty.cbegin(); it != empty.cend(); ++it)
            if (!m.contains(it.key())) m.insert(it.key(), it.value());
        return m;
    };
    // 12,50 x 10 is 125,00, the 30 % discount takes 37,50 and leaves 87,50; VAT at 4 % is 3,50 and
    // the total 91,00. bnsw is the next free line number, here 3 + 1.
    const QVariantMap one{{u"timplw"_s, u"125,00"_s}, {u"tsconw"_s, u"37,50"_s}, {u"timpw"_s, u"87,50"_s},
                          {u"tivaw"_s, u"3,50"_s},    {u"totalew"_s, u"91,00"_s}, {u"totscw"_s, u"0,00"_s},
                          {u"quantiw"_s, u"10,00"_s}, {u"bnsw"_s, u"4"_s},        {u"iva1w"_s, u"04"_s},
                          {u"impo1w"_s, u"87,50"_s},  {u"imps1w"_s, u"3,50"_s}};
    const QVariantMap spese0{};
    QTest::newRow("one sold line") << QList<QVariantMap>{vista(3, u"04"_s, "12,50", 10, 30)} << u"0"_s << u"  "_s
                                   << u"0"_s << u"0"_s << with(one);
    // A line counts at its stored amount, the one its row prints, whatever
    // a second price says.
    QTest::newRow("second price") << QList<QVariantMap>{vista(3, u"04"_s, "99", 10, 30, u"V"_s, "12,50")} << u"0"_s
                                  << u"  "_s << u"0"_s << u"0"_s
                                  << with({{u"timplw"_s, u"990,00"_s}, {u"tsconw"_s, u"297,00"_s}, {u"timpw"_s, u"693,00"_s},
                                           {u"impo1w"_s, u"693,00"_s}, {u"imps1w"_s, u"27,72"_s}, {u"tivaw"_s, u"27,72"_s},
                                           {u"totalew"_s, u"720,72"_s}});
    // The free copy's 10,00 is taken out of the sold amount of its code: 87,50 - 10,00 = 77,50. It
    // gets its own summary row with 0,40 of VAT, so VAT stays 3,10 + 0,40 = 3,50 and the total is
    // 77,50 + 3,50 = 81,00.
    QTest::newRow("free copy of the same code")
        << QList<QVariantMap>{vista(1, u"04"_s, "12,50", 10, 30), vista(2, u"04"_s, "10", 1, 0, u"O"_s)} << u"0"_s
        << u"  "_s << u"0"_s << u"0"_s
        << with({{u"impo1w"_s, u"77,50"_s}, {u"imps1w"_s, u"3,10"_s}, {u"iva2w"_s, u"04"_s}, {u"divaw2"_s, u" Omaggio "_s},
                 {u"impo2w"_s, u"10,00"_s}, {u"imps2w"_s, u"0,40"_s}, {u"totscw"_s, u"10,00"_s},
                 {u"timpw"_s, u"77,50"_s}, {u"tivaw"_s, u"3,50"_s}, {u"totalew"_s, u"81,00"_s}});
    // The deduction goes to the row with the same VAT code, not to the first one: 100 - 10 = 90,00
    // under 22, while code 04 keeps its 87,50. The taxable total is 177,50.
    QTest::newRow("free copy of another sold code")
        << QList<QVariantMap>{vista(1, u"04"_s, "12,50", 10, 30), vista(2, u"22"_s, "100", 1, 0),
                              vista(3, u"22"_s, "10", 1, 0, u"O"_s)}
        << u"0"_s << u"  "_s << u"0"_s << u"0"_s
        << with({{u"impo1w"_s, u"87,50"_s}, {u"iva2w"_s, u"22"_s}, {u"impo2w"_s, u"90,00"_s}, {u"imps2w"_s, u"19,80"_s},
                 {u"iva3w"_s, u"22"_s}, {u"impo3w"_s, u"10,00"_s}, {u"timpw"_s, u"177,50"_s}});
    // With no sold amount under code 22 there is nothing to deduct from, so the taxable total
    // stays 87,50. The free copy's VAT is still added: 3,50 + 2,20 = 5,70.
    QTest::newRow("free copy of a code not sold")
        << QList<QVariantMap>{vista(1, u"04"_s, "12,50", 10, 30), vista(2, u"22"_s, "10", 1, 0, u"O"_s)} << u"0"_s
        << u"  "_s << u"0"_s << u"0"_s
        << with({{u"impo1w"_s, u"87,50"_s}, {u"iva2w"_s, u"22"_s}, {u"impo2w"_s, u"10,00"_s}, {u"imps2w"_s, u"2,20"_s},
                 {u"timpw"_s, u"87,50"_s}, {u"tivaw"_s, u"5,70"_s}});
    // Copies count whatever their kind or price, 10 + 4 + 6 = 20, but the goods discount and the
    // line at 0 add nothing to the taxable 87,50. The next line number follows the highest one, 7
    // + 1, not the number of lines.
    QTest::newRow("goods discount and zero total")
        << QList<QVariantMap>{vista(1, u"04"_s, "12,50", 10, 30), vista(2, u"04"_s, "10", 4, 0, u"S"_s),
                              vista(7, u"04"_s, "0", 6, 0)}
        << u"0"_s << u"  "_s << u"0"_s << u"0"_s
        << with({{u"quantiw"_s, u"20,00"_s}, {u"timpw"_s, u"87,50"_s}, {u"bnsw"_s, u"8"_s}});
    // The fourth code has no visible box, yet its amount is in the taxable total of 4,00.
    QTest::newRow("four codes")
        << QList<QVariantMap>{vista(1, u"04"_s, "1", 1, 0), vista(2, u"05"_s, "1", 1, 0), vista(3, u"10"_s, "1", 1, 0),
                              vista(4, u"22"_s, "1", 1, 0)}
        << u"0"_s << u"  "_s << u"0"_s << u"0"_s
        << with({{u"iva1w"_s, u"04"_s}, {u"iva2w"_s, u"05"_s}, {u"impo2w"_s, u"1,00"_s}, {u"iva3w"_s, u"10"_s}, {u"iva4w"_s, QString()},
                 {u"timpw"_s, u"4,00"_s}});
    // A half cent to the even cent, as every document total.
    QTest::newRow("half cent") << QList<QVariantMap>{vista(1, u"22"_s, "10,125", 1, 0)} << u"0"_s << u"  "_s << u"0"_s
                               << u"0"_s << with({{u"impo1w"_s, u"10,12"_s}, {u"imps1w"_s, u"2,23"_s}});
    // The duty goes into the total but not into the taxable amount: 87,50 + 3,50 + 2,00 = 93,00.
    QTest::newRow("stamp duty at 0 %") << QList<QVariantMap>{vista(3, u"04"_s, "12,50", 10, 30)} << u"2,00"_s << u"50"_s
                                       << u"0"_s << u"0"_s << with({{u"tivaw"_s, u"3,50"_s}, {u"totalew"_s, u"93,00"_s}});
    // The charge adds its own VAT, 3,50 + 1,10 = 4,60, and itself to the total, 87,50 + 4,60 +
    // 5,00 = 97,10. The taxable box leaves it out.
    QTest::newRow("transport charge") << QList<QVariantMap>{vista(3, u"04"_s, "12,50", 10, 30)} << u"0"_s << u"  "_s
                                      << u"5,00"_s << u"1,10"_s
                                      << with({{u"timpw"_s, u"87,50"_s}, {u"tivaw"_s, u"4,60"_s}, {u"totalew"_s, u"97,10"_s}});
}

void TestResiRighe::totals()
{
    QFETCH(QList<QVariantMap>, righe);
    QFETCH(QString, bolli);
    QFETCH(QString, iva_bolli);
    QFETCH(QString, spese);
    QFETCH(QString, imspes);
    QFETCH(QVariantMap, boxes);
    // The database supplies only the VAT rates. The rows are passed in directly, so calcola is
    // tested without any stored return.
    const AliquoteIva aliquote = AliquoteIva::carica(db());
    const Documents::Fatture::Totali t = calcola(aliquote, righe, *Currency::parse(bolli), iva_bolli, *Currency::parse(spese),
                                      *Currency::parse(imspes));
    const QVariantMap shown = Documents::Fatture::caselle(t);
    // Only the boxes a case names are compared. A box missing from the result reads as an empty
    // text and so matches an expected blank.
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        QVERIFY2(shown.value(it.key()).toString() == it.value().toString(),
                 qPrintable(it.key() + u": "_s + shown.value(it.key()).toString()));
}

void TestResiRighe::totalsStored()
{
    // Four codes: the fourth stored, the charge in the VAT and the total only.
    Testata t = stored();
    // Charge and its VAT are set in units, 5,00 and 1,10.
    run(db(), u"UPDATE reste SET spese = 50000, imspes = 11000"_s);
    for (const QString& iva : {u"04"_s, u"05"_s, u"10"_s, u"22"_s}) {
        Riga r = riga(QString(), u"1"_s, u"10"_s, iva);
        QVERIFY(!save(t, r).refusal);
    }
    const Documents::Fatture::EsitoTotali e = caltot(db(), t.rif, u"2,00"_s, u"22"_s, true);
    QVERIFY(!e.refusal);
    Query q = run(db(), u"SELECT iva04, imp04, ims04, totimp, totiva, totale, bolli, ivabol, imsbol FROM reste"_s);
    QVERIFY(q.next());
    // The fourth code, blank among the shown boxes in totals, must still reach the header's fourth
    // slot.
    QCOMPARE(q.text(u"iva04"_s), u"22"_s);
    QCOMPARE(q.currency(u"imp04"_s), money("10"));
    QCOMPARE(q.currency(u"ims04"_s), money("2,20"));
    QCOMPARE(q.currency(u"totimp"_s), money("40"));
    // 0,40 + 0,50 + 1,00 + 2,20, the stamp duty's 0,44 and the charge's 1,10.
    QCOMPARE(q.currency(u"totiva"_s), money("5,64"));
    // 40 taxable, 5,64 of VAT, 2,00 of stamp duty and 5,00 of charge make 52,64.
    QCOMPARE(q.currency(u"totale"_s), money("52,64"));
    QCOMPARE(q.currency(u"imsbol"_s), money("0,44"));
    QCOMPARE(q.text(u"ivabol"_s), u"22"_s);
    // A stamp duty that isn't a number is refused with its own message before any total is given.
    QCOMPARE(caltot(db(), t.rif, u"due"_s, u"22"_s, true).refusal->message, Documents::Fatture::kBolli);
    // A blocked return's totals are worked out, never rewritten.
    run(db(), u"UPDATE reste SET fl1ts = 'T'"_s);
    // Without the duty and its 0,44 the VAT is 5,20, so the total is 40 + 5,20 + 5 = 50,20. That
    // is the value returned, while the table keeps the earlier 52,64.
    QCOMPARE(caltot(db(), t.rif, u"0"_s, u"22"_s, true).totali.totale, money("50,20"));
    QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM reste"_s)), money("52,64"));
    // Twice the same.
    run(db(), u"UPDATE reste SET fl1ts = 'F'"_s);
    QVERIFY(!caltot(db(), t.rif, u"0"_s, u"22"_s, true).refusal);
    // The second run must not add to what the first one stored: the totals are worked out anew
    // from the lines.
    QVERIFY(!caltot(db(), t.rif, u"0"_s, u"22"_s, true).refusal);
    QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM reste"_s)), money("50,20"));
}

// --- Deleting and blocking ----------------------------------------------------------------

void TestResiRighe::deleteLine()
{
    Testata t = stored();
    QVERIFY(!save(t, riga(kResoA, u"4"_s)).refusal);   // 1
    Riga note = riga(QString(), u"0"_s);
    note.tipo_riga = u"NO"_s;
    QVERIFY(!save(t, note).refusal);                   // 2
    QVERIFY(!save(t, riga(kResoB, u"3"_s)).refusal);   // 3
    run(db(), u"UPDATE resmo SET tipmov = '' WHERE bns = 3"_s);   // as the handheld import leaves it
    QCOMPARE(qgia(kResoA), 6);
    QCOMPARE(qgia(kResoB), 7);
    // Neither line gives copies back: the note has no title, and the one with a blank tipmov
    // counts as never having moved stock. B therefore stays at 7.
    for (qint32 bns : {2, 3}) QVERIFY(!cancellaRiga(db(), clock_, t.rif, tipo(), bns, u"0"_s, QString()));
    QCOMPARE(qgia(kResoB), 7);
    QCOMPARE(lines(), 1);
    // Blocked: refused, the line kept.
    run(db(), u"UPDATE reste SET fl1ts = 'T'"_s);
    QCOMPARE(cancellaRiga(db(), clock_, t.rif, tipo(), 1, u"0"_s, QString())->message, kNonModificabile);
    QCOMPARE(lines(), 1);
    run(db(), u"UPDATE reste SET fl1ts = 'F'"_s);
    QVERIFY(!cancellaRiga(db(), clock_, t.rif, tipo(), 1, u"0"_s, QString()));
    // A normal title line undoes both movements when deleted: 6 + 4 = 10 in stock and 0 returned.
    // With no lines left the stored total falls to zero.
    QCOMPARE(qgia(kResoA), 10);
    QCOMPARE(qres(kResoA), 0);
    QCOMPARE(lines(), 0);
    QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM reste"_s)), Currency());
    // A line gone meanwhile: refused, nothing written.
    QCOMPARE(cancellaRiga(db(), clock_, t.rif, tipo(), 9, u"0"_s, QString())->message, kModificatoAltrove);
    QCOMPARE(qgia(kResoA), 10);
}

void TestResiRighe::deleteWhole()
{
    // Return 8 holds the last number: the counter goes back.
    Testata t = stored();
    QVERIFY(!save(t, riga(kResoA, u"4"_s)).refusal);
    QVERIFY(!save(t, riga(kResoB, u"3"_s)).refusal);
    Riga note = riga(QString(), u"0"_s);
    note.tipo_riga = u"NO"_s;
    QVERIFY(!save(t, note).refusal);
    // The title code stays on the line and only its EAN is removed, so giving the copies back has
    // to go by the title code.
    run(db(), u"UPDATE resmo SET eanrig = NULL WHERE bns = 2"_s);
    Testata held = resoNuovo(5, false);
    QVERIFY(!creot(db(), held));
    QVERIFY(!save(held, riga(kResoA, u"1"_s)).refusal);
    // Storing return 5 after return 8 doesn't lower the counter.
    QCOMPARE(ultnum(), 8);

    run(db(), u"UPDATE reste SET fl1ts = 'T' WHERE numero = 8"_s);
    QCOMPARE(elimina(db(), clock_, t.rif, tipo())->message, kNonModificabile);
    // Three lines of return 8 and one of return 5: the refused delete has removed none of them.
    QCOMPARE(lines(), 4);
    run(db(), u"UPDATE reste SET fl1ts = 'F'"_s);
    QVERIFY(!elimina(db(), clock_, t.rif, tipo()));
    // Return 5 still holds one copy of A, so only the 4 of return 8 come back: 10 - 4 - 1 + 4 = 9.
    QCOMPARE(qgia(kResoA), 9);
    QCOMPARE(qgia(kResoB), 10);   // the line without its EAN gave its copies back too
    QCOMPARE(lines(), 1);
    QCOMPARE(ultnum(), 7);
    // A lower number leaves the counter.
    QVERIFY(!elimina(db(), clock_, held.rif, tipo()));
    QCOMPARE(ultnum(), 7);
    QCOMPARE(qgia(kResoA), 10);
    QCOMPARE(value(u"SELECT COUNT(*) FROM reste"_s).toInt(), 0);
    // Never stored: nothing changes.
    QVERIFY(!elimina(db(), clock_, resoNuovo(8, true).rif, tipo()));
    QCOMPARE(ultnum(), 7);
}

void TestResiRighe::block()
{
    // A return that was never stored can't be blocked, and the empty result tells the caller that
    // nothing was switched.
    QVERIFY(!bloccaSblocca(db(), resoNuovo(8, true).rif));
    Testata t = stored();
    run(db(), u"UPDATE reste SET trxbloc = 'S'"_s);
    // The call switches the current state and returns the message for the new one. Blocking also
    // clears trxbloc to a blank.
    QCOMPARE(*bloccaSblocca(db(), t.rif), kBloccata);
    QCOMPARE(value(u"SELECT fl1ts FROM reste"_s).toString(), u"T"_s);
    QCOMPARE(value(u"SELECT trxbloc FROM reste"_s).toString(), u" "_s);
    // The block is read from the table at each save. The header in memory was loaded before it and
    // is still refused.
    QCOMPARE(save(t, riga(kResoA, u"1"_s)).refusal->message, kNonModificabile);
    // The second call goes the other way, and the same line that was refused is now accepted.
    QCOMPARE(*bloccaSblocca(db(), t.rif), kSbloccata);
    QCOMPARE(value(u"SELECT fl1ts FROM reste"_s).toString(), u"F"_s);
    QVERIFY(!save(t, riga(kResoA, u"1"_s)).refusal);
}

// No test here draws or prints, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestResiRighe)
#include "tst_resirighe.moc"
