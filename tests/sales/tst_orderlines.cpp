// The lines of a customer order on both engines: the line amount (the
// documents' line rule) and copies whole, the title lookup's precedence of
// prices and discounts, the save's refusals and its numbering, the removal
// of a line, the grid's pages, the panel's totals (the documents' figures,
// lines of four decimals stored before to the cent), the discount put on the
// whole order and a line of fractional copies refused.

#include "app/schema.h"
#include "core/clock.h"
#include "db/claim.h"
#include "faults.h"
#include "orderfixture.h"
#include "sales/orderlines.h"
#include "testinstallation.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Sales::OrdiniClienti;
using namespace OrderFixture;

namespace {

// Takes an amount written with a decimal comma, as in the boxes. The parse result is dereferenced
// unchecked, so the text must be a valid amount. Amounts count in ten-thousandths: money("9,99")
// has 99900 units, the figure the stored columns are compared with.
Currency money(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// The order seeded for each test: user 1, year 2026, number 3. It carries no row identity, the
// fourth member that the test of reused numbers fills in, so the calls made with it name the order
// by number alone.
const OrderKey kOrdine{1, 2026, 3};

// A row that the save accepts as it stands, so a test can spoil one box and know what caused the
// refusal. With the defaults it is worth 3 x 10,00 = 30,00, the 300000 units several tests expect.
RigaDigitata titolo(const QString& codice = u"A1"_s, const QString& quantita = u"3"_s,
                    const QString& prezzo = u"10,00"_s)
{
    RigaDigitata r;
    r.codarw = codice;
    r.descrw = u"IL NOME DELLA ROSA"_s;
    r.umw = u"PZ"_s;
    // The one quantity goes into both boxes, ordered and to deliver. A test that needs them to
    // differ must overwrite one of them afterwards.
    r.colliw = quantita;
    r.quanw = quantita;
    r.prezzow = prezzo;
    r.Ivaw = u"04"_s;
    r.Statow = u"V"_s;
    r.codcliw = u"7"_s;
    r.dataw = u"15/06/2026"_s;
    r.stato_cliente = u"A"_s;
    return r;
}

// The header a new order's window saves for customer `cliente`.
DatiTestata testata(qint32 cliente = 7, const QString& nome = u"ROSSI MARIO"_s)
{
    DatiTestata d;
    d.dataw = u"15/06/2026"_s;
    d.cod_cliente = cliente;
    d.des_cliente = nome;
    d.cod_listino = u"01"_s;
    d.cod_pagamento = 30;
    d.stato_cliente = u"A"_s;
    return d;
}

// Every row stored under the order's number, header and lines, as text.
QString storedOrder(Database& db, qint32 numero)
{
    // Rows are looked up by number and not by identity, so after a number has been given again
    // this returns the new rows, which is what the caller needs to see untouched. Lines are sorted
    // by number and the map yields its columns in key order, so two calls on unchanged rows give
    // equal text; trimming drops the padding of fixed-width columns.
    QStringList out;
    for (const QString& sql : {u"SELECT * FROM testa WHERE codutente = 1 AND anno = 2026 AND numero = :n"_s,
                               u"SELECT * FROM movimenti WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n ORDER BY bns"_s})
        for (Query q = run(db, sql, {{u"n"_s, numero}}); q.next();) {
            const QVariantMap row = q.row();
            QStringList cells;
            for (auto it = row.cbegin(); it != row.cend(); ++it) cells.append(it.key() + u'=' + it.value().toString().trimmed());
            out.append(cells.join(u' '));
        }
    return out.join(u'\n');
}

// A note starts from a title row with the code emptied and quantities and price at 0, so its
// amount is 0 until a test prices it. The VAT code 51 is replaced by 04 in the tests that give it
// a price.
RigaDigitata nota(const QString& testo = u"CONSEGNA AL MATTINO"_s)
{
    RigaDigitata r = titolo(QString(), u"0"_s, u"0"_s);
    r.nota = true;
    r.descrw = testo;
    r.Ivaw = u"51"_s;
    return r;
}

} // namespace

// Each test, and each data row of one, runs on its own installation: init creates and seeds it,
// cleanup drops it. Line numbers therefore start again from 1, and a test may count the whole
// movimenti table without filtering by order, since the seed leaves no lines there.
class TestOrderLines : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    // The clock handed to the saves stands still at the fixture's day, so no result depends on
    // when the tests run.
    FixedClock clock_{QDateTime(kOggi, QTime(9, 41, 30))};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql) { return scalar(db(), sql); }
    // For rows expected to pass: a refusal is logged with its message, so a failing check shows
    // why the row was turned away. Tests that expect a refusal call carica directly and keep the
    // log quiet.
    EsitoCarica save(const RigaDigitata& r)
    {
        const EsitoCarica e = carica(db(), clock_, kOrdine, r);
        if (e.refusal) qWarning() << e.refusal->message;
        return e;
    }
    // Writes the row straight into the table, past the checks and the arithmetic of carica. That
    // allows states the save would not produce: fractional copies, amounts of four decimals, lines
    // already delivered. bflag2 is O for an open line and F for a delivered one; bflag1 is V for
    // sold, O for a free copy, S for a goods discount. The amount is not worked out: left out,
    // totrig is 0 whatever the price and quantity.
    void lineWith(qint32 bns, const char* prezzo, const char* quantita, qint32 colli, const QString& bflag2,
                  const QString& bflag1 = u"V"_s, const char* totrig = "0", const char* przpro = "0")
    {
        insertRow(db(), u"movimenti"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 3}, {u"bns"_s, bns},
                   {u"prezzo"_s, QVariant::fromValue(money(prezzo))}, {u"quantita"_s, QVariant::fromValue(money(quantita))},
                   {u"colli"_s, colli}, {u"bflag2"_s, bflag2}, {u"bflag1"_s, bflag1}, {u"iva"_s, u"04"_s},
                   {u"totrig"_s, QVariant::fromValue(money(totrig))}, {u"przpro"_s, QVariant::fromValue(money(przpro))},
                   {u"tipmov"_s, u"AR"_s}, {u"articoli"_s, u"A1"_s}});
    }

private slots:
    // Runs before each test and each data row. Where no installation can be had the test is
    // skipped and not failed; a database error while seeding is caught here so that the failure
    // shows the error's full text.
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        try {
            seed();
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.fullText()));
        }
    }
    void cleanup() { inst_.reset(); }

private:
    // Kept outside the slots, since Qt Test would run a private slot of this name as a test of its
    // own.
    void seed()
    {
        fillOrderData(db());
        order(db(), 1, 2026, 3);
        // Prices and costs are written as raw ten-thousandths: 125000 is the 12,50 the lookup
        // shows, 40000 a cost of 4,00. A1 has cost, format and colour filled in because
        // savesAndNumbers checks that the save copies them from the catalogue to the line.
        run(db(), u"INSERT INTO articoli (codart, desart, prezzo, ivart, umart, cosmp, formato, fcol) VALUES "
                  "('A1', 'IL NOME DELLA ROSA', 125000, '04', 'PZ', 40000, '15x21', 'B/N'), "
                  "('A2', 'MANUALE', 200000, '22', 'NR', 0, '', '')"_s);
    }

private slots:
    // A line's amount is the documents' (importoRiga): price x quantity to
    // deliver to the cent, less its discount to the cent, on a title line and
    // on a note alike, as the save stores it.
    void lineTotal_data()
    {
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("sconto");
        QTest::addColumn<bool>("titolo");
        QTest::addColumn<QString>("totale");
        QTest::newRow("discount after the product") << u"10"_s << u"3"_s << u"10"_s << true << u"27"_s;
        QTest::newRow("product to the cent") << u"3,333"_s << u"3"_s << u"0"_s << true << u"10"_s;
        QTest::newRow("half cent to even") << u"0,125"_s << u"1"_s << u"0"_s << true << u"0,12"_s;
        QTest::newRow("odd cent half up") << u"0,135"_s << u"1"_s << u"0"_s << true << u"0,14"_s;
        QTest::newRow("note to the cent too") << u"3,333"_s << u"3"_s << u"0"_s << false << u"10"_s;
        QTest::newRow("discount to the cent") << u"3,33"_s << u"1"_s << u"12,5"_s << true << u"2,91"_s;
        QTest::newRow("12,5 % of 14,30") << u"14,30"_s << u"1"_s << u"12,5"_s << true << u"12,51"_s;
        QTest::newRow("half cent of discount to even") << u"9,95"_s << u"1"_s << u"10"_s << true << u"8,95"_s;
        QTest::newRow("nothing to deliver") << u"10"_s << u"0"_s << u"10"_s << true << u"0"_s;
    }
    void lineTotal()
    {
        QFETCH(QString, prezzo);
        QFETCH(QString, quantita);
        QFETCH(QString, sconto);
        QFETCH(bool, titolo);
        QFETCH(QString, totale);
        // The fetched flag hides the helper of the same name, hence the global scope on the call.
        // The boxes are set again below because a note is built with price and quantity 0 and
        // takes no arguments for them.
        RigaDigitata r = titolo ? ::titolo(u"A1"_s, quantita, prezzo) : nota();
        r.quanw = quantita;
        r.prezzow = prezzo;
        r.scow = sconto;
        r.Ivaw = u"04"_s;
        const EsitoCarica e = save(r);
        QVERIFY(!e.refusal);
        // Both the amount returned to the window and the one stored are checked: the two must
        // agree, or the grid would show another figure after a reload.
        QCOMPARE(e.totrig, money(qPrintable(totale)));
        QCOMPARE(value(u"SELECT totrig FROM movimenti"_s).toLongLong(), money(qPrintable(totale)).units());
    }

    // Copies are whole in both quantity boxes: "1,5" copies are refused, in
    // the box of the quantity to deliver as in that of the quantity ordered.
    void copiesWhole_data()
    {
        // The same texts go through each box in turn while the other keeps its valid 3, so the
        // refusal must name the box at fault. Whole is judged by value, not by spelling: 2,0
        // passes. 2147483648 is one more than a signed 32-bit integer holds and must be refused,
        // not wrapped to a negative number.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        for (const char* b : {"colliw", "quanw"}) {
            const QString box = QString::fromLatin1(b);
            QTest::addRow("%s 1,5", b) << box << u"1,5"_s << false;
            QTest::addRow("%s 2.5", b) << box << u"2.5"_s << false;
            QTest::addRow("%s 2,0", b) << box << u"2,0"_s << true;
            QTest::addRow("%s 3", b) << box << u"3"_s << true;
            QTest::addRow("%s 2147483648", b) << box << u"2147483648"_s << false;
        }
    }
    void copiesWhole()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        RigaDigitata r = titolo();
        (box == u"colliw" ? r.colliw : r.quanw) = text;
        const EsitoCarica e = carica(db(), clock_, kOrdine, r);
        QCOMPARE(!e.refusal, accepted);
        if (accepted) return;
        QCOMPARE(e.refusal->message, kNumerici);
        QCOMPARE(e.refusal->column, box);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti"_s).toInt(), 0);
    }

    void lookupPrecedence_data()
    {
        // A typed price wins, then the customer's last one, then the catalogue's; an empty box and
        // a 0 both count as no price typed. Discounts differ: an empty box takes the last
        // discount, 5 here, but a typed 0 passes over it and takes the customer's own, 10. Merging
        // the two cases would break the last row.
        QTest::addColumn<bool>("ultimo");
        QTest::addColumn<QString>("prezzoDigitato");
        QTest::addColumn<QString>("scontoDigitato");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("sconto");
        QTest::newRow("last price and discount") << true << u""_s << u""_s << u"9,00"_s << u"5"_s;
        QTest::newRow("catalogue and customer's") << false << u""_s << u""_s << u"12,50"_s << u"10"_s;
        QTest::newRow("typed price stays") << true << u"12,00"_s << u""_s << u"12,00"_s << u"5"_s;
        QTest::newRow("typed discount stays") << true << u"0"_s << u"3"_s << u"9,00"_s << u"3"_s;
        QTest::newRow("zero discount takes customer's") << true << u"0"_s << u"0"_s << u"9,00"_s << u"10"_s;
    }
    void lookupPrecedence()
    {
        QFETCH(bool, ultimo);
        QFETCH(QString, prezzoDigitato);
        QFETCH(QString, scontoDigitato);
        if (ultimo)
            run(db(), u"INSERT INTO ultprezzo (codute, codcli, articoli, prezzo, sconto) VALUES (1, 7, 'A1', 90000, 5)"_s);
        // Another customer's last price is not this one's.
        run(db(), u"INSERT INTO ultprezzo (codute, codcli, articoli, prezzo, sconto) VALUES (1, 11, 'A1', 70000, 7)"_s);
        // The 7 is the customer and the 10 that customer's own discount, the one expected wherever
        // neither a typed nor a last discount applies.
        const EsitoDear d = dear(db(), 1, 7, 10, u"A1"_s, prezzoDigitato, scontoDigitato);
        QVERIFY(!d.refusal);
        QTEST(d.prezzow, "prezzo");
        QTEST(d.scow, "sconto");
        QCOMPARE(d.descrw, u"IL NOME DELLA ROSA"_s);
        QCOMPARE(d.Ivaw, u"04"_s);
        QCOMPARE(d.umw, u"PZ"_s);
    }

    void lookupRefusals()
    {
        // An unknown code is refused with the cursor meant for colliw, not for the code box. A
        // code that begins with a blank is a different outcome: it sets nulla, which the caller
        // must tell apart from a title found.
        EsitoDear d = dear(db(), 1, 7, 10, u"ZZ"_s, QString(), QString());
        QVERIFY(d.refusal);
        QCOMPARE(d.refusal->message, kNonInListino);
        QCOMPARE(d.refusal->column, u"colliw"_s);
        QVERIFY(d.descrw.isEmpty());
        d = dear(db(), 1, 7, 10, u"A1"_s, u"1,x"_s, QString());
        QCOMPARE(d.refusal->message, kNumerici);
        QVERIFY(dear(db(), 1, 7, 10, u" A1"_s, QString(), QString()).nulla);
        // The code not found leaves no description: the save refuses the row.
        RigaDigitata r = titolo(u"ZZ"_s);
        // The failed lookup's empty description is carried into the save as the window would do
        // it. The message is the one for a missing description although ZZ is not in the catalogue
        // either, so the description is checked first; a code out of the catalogue with a
        // description gets kNonInListino, as refusals_data shows.
        r.descrw = d.descrw;
        const EsitoCarica e = carica(db(), clock_, kOrdine, r);
        QCOMPARE(e.refusal->message, kArticoloInesistente);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti"_s).toInt(), 0);
    }

    void savesAndNumbers()
    {
        // The next number is the highest in the order plus one, not the first free: with 1, 2 and
        // 4 stored the new line becomes 5 and the gap at 3 stays.
        QCOMPARE(save(titolo()).num_riga, 1);
        QCOMPARE(save(titolo()).num_riga, 2);
        lineWith(4, "1", "1", 1, u"O"_s);
        const EsitoCarica e = save(titolo(u"A1"_s, u"3"_s, u"10,00"_s));
        QCOMPARE(e.num_riga, 5);
        QVERIFY(e.inserita);
        Query q = run(db(), u"SELECT articoli, descrizione, unitam, colli, quantita, prezzo, totrig, iva, bflag1, bflag2, "
                            "tipmov, cosmp, formato, fcol, przpro FROM movimenti WHERE bns = 5"_s);
        QVERIFY(q.next());
        QCOMPARE(q.text(u"articoli"_s), u"A1"_s);
        QCOMPARE(q.integer(u"colli"_s), 3);
        QCOMPARE(q.currency(u"totrig"_s).units(), 300000);
        QCOMPARE(q.text(u"bflag2"_s), u"O"_s);
        QCOMPARE(q.text(u"tipmov"_s), u"AR"_s);
        // Cost, format and colour are not in the typed row: the save reads them from the
        // catalogue, so they hold what the title had when the line was saved.
        QCOMPARE(q.currency(u"cosmp"_s).units(), 40000);
        QCOMPARE(q.text(u"formato"_s), u"15x21"_s);
        QCOMPARE(q.text(u"fcol"_s), u"B/N"_s);
    }

    void secondDiscountNotApplied()
    {
        // The second discount is stored but leaves the amount alone: 30,00 less 10 % is 27,00,
        // where applying 20 % as well would give 21,60.
        RigaDigitata r = titolo();
        r.scow = u"10"_s;
        r.sco2w = u"20"_s;
        QCOMPARE(save(r).totrig.units(), 270000);
        QCOMPARE(value(u"SELECT sconto2 FROM movimenti WHERE bns = 1"_s).toDouble(), 20.0);
    }

    void changeKeepsNumber()
    {
        save(titolo());
        save(titolo());
        // A line that is not open but not delivered either can still be changed, and the change
        // puts it back to O. Only the F set further down makes carica refuse.
        run(db(), u"UPDATE movimenti SET bflag2 = 'X' WHERE bns = 2"_s);
        RigaDigitata r = titolo(u"A1"_s, u"5"_s);
        // A selected line number turns the save into a change of that line; left unset, as in
        // titolo, the save adds a new one. The row count after it proves that no third line
        // appeared.
        r.riga_sel = 2;
        const EsitoCarica e = save(r);
        QCOMPARE(e.num_riga, 2);
        QVERIFY(!e.inserita);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti"_s).toInt(), 2);
        QCOMPARE(value(u"SELECT bflag2 FROM movimenti WHERE bns = 2"_s).toString(), u"O"_s);
        QCOMPARE(value(u"SELECT colli FROM movimenti WHERE bns = 2"_s).toInt(), 5);
        // A line delivered meanwhile is not changed.
        run(db(), u"UPDATE movimenti SET bflag2 = 'F' WHERE bns = 1"_s);
        r.riga_sel = 1;
        QCOMPARE(carica(db(), clock_, kOrdine, r).refusal->message, kRigaChiusa);
        QCOMPARE(value(u"SELECT colli FROM movimenti WHERE bns = 1"_s).toInt(), 3);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("column");
        // Each row spoils one box of a valid title. An empty column means that the refusal points
        // at no box. VAT code 99 is refused here because the line has a price; acceptedEdges shows
        // it passing at price 0. A description of five blanks and a letter counts as none.
        QTest::newRow("lower-case kind") << u"Statow"_s << u"v"_s << kStato << u""_s;
        QTest::newRow("missing VAT with a price") << u"Ivaw"_s << u"99"_s << kIvaMancante << u"Ivaw"_s;
        QTest::newRow("invalid date") << u"dataw"_s << u"31/02/2026"_s << kDataErrata << u"dataw"_s;
        QTest::newRow("no customer") << u"codcliw"_s << u""_s << kClienteMancante << u"codcliw"_s;
        QTest::newRow("customer not a number") << u"codcliw"_s << u"7a"_s << kNumerici << u"codcliw"_s;
        QTest::newRow("quantity not a number") << u"quanw"_s << u"3x"_s << kNumerici << u"quanw"_s;
        QTest::newRow("price not a number") << u"prezzow"_s << u"1,2,3"_s << kNumerici << u"prezzow"_s;
        QTest::newRow("title gone from catalogue") << u"codarw"_s << u"OLD"_s << kNonInListino << u"codarw"_s;
        QTest::newRow("no description") << u"descrw"_s << u"     X"_s << kArticoloInesistente << u""_s;
        QTest::newRow("suspended") << u"stato"_s << u"S"_s << kSospeso << u""_s;
    }
    void refusals()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        RigaDigitata r = titolo();
        // The box names of the data rows are matched by hand, and "stato" stands for
        // stato_cliente. A new row with a name not listed here would leave the title valid, and
        // the test would fail for want of a refusal.
        if (box == u"Statow") r.Statow = text;
        if (box == u"Ivaw") r.Ivaw = text;
        if (box == u"dataw") r.dataw = text;
        if (box == u"codcliw") r.codcliw = text;
        if (box == u"quanw") r.quanw = text;
        if (box == u"prezzow") r.prezzow = text;
        if (box == u"codarw") r.codarw = text;
        if (box == u"descrw") r.descrw = text;
        if (box == u"stato") r.stato_cliente = text;
        const EsitoCarica e = carica(db(), clock_, kOrdine, r);
        QVERIFY(e.refusal);
        QTEST(e.refusal->message, "message");
        QTEST(e.refusal->column, "column");
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti"_s).toInt(), 0);
    }

    void acceptedEdges()
    {
        // Price 0: the VAT code is not checked; an empty date passes.
        RigaDigitata r = titolo(u"A1"_s, u"1"_s, u"0"_s);
        r.Ivaw = u"99"_s;
        r.dataw.clear();
        QVERIFY(!save(r).refusal);
        r = titolo();
        r.Statow = u"O"_s;
        QVERIFY(!save(r).refusal);
        // No order number, no year.
        QCOMPARE(carica(db(), clock_, {1, 2026, 0}, titolo()).refusal->message, kNumeroOrdineZero);
        QCOMPARE(carica(db(), clock_, {1, 0, 3}, titolo()).refusal->message, kAnnoOrdineZero);
    }

    // A plain note is stored as kind NO without a code, and still as an open line. That is why it
    // takes a line number and receives the order-wide discount like the others.
    void noteLines()
    {
        const EsitoCarica e = save(nota());
        QVERIFY(!e.refusal);
        Query q = run(db(), u"SELECT articoli, tipmov, iva, totrig, bflag2, costof, cosmp, eanrig FROM movimenti"_s);
        QVERIFY(q.next());
        QCOMPARE(q.text(u"tipmov"_s), u"NO"_s);
        QCOMPARE(q.text(u"iva"_s), u"51"_s);
        QVERIFY(q.text(u"articoli"_s).trimmed().isEmpty());
        QCOMPARE(q.currency(u"totrig"_s).units(), 0);
        QCOMPARE(q.text(u"bflag2"_s), u"O"_s);
        // A priced note: its price is its cost, its amount to the cent as a title line's.
        RigaDigitata priced = nota();
        priced.prezzow = u"3,333"_s;
        priced.quanw = u"3"_s;
        priced.Ivaw = u"04"_s;
        QCOMPARE(save(priced).totrig.units(), 100000);
        // The cost keeps the price as typed, 3,333 or 33330 units, while the amount is rounded: 3
        // x 3,333 = 9,999 gives 10,00. The count at the end shows that neither refused note was
        // stored.
        QCOMPARE(value(u"SELECT costof FROM movimenti WHERE bns = 2"_s).toLongLong(), 33330);
        // A catalogue code in note mode, numbers that are no numbers.
        RigaDigitata coded = nota();
        coded.codarw = u"A1"_s;
        QCOMPARE(carica(db(), clock_, kOrdine, coded).refusal->message, kNotaConCodice);
        RigaDigitata bad = nota();
        bad.scow = u"1,x"_s;
        const EsitoCarica b = carica(db(), clock_, kOrdine, bad);
        QCOMPARE(b.refusal->message, kNumerici);
        QCOMPARE(b.refusal->column, u"scow"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti"_s).toInt(), 2);
    }

    void removalAndPages()
    {
        for (int i = 0; i < 3; ++i) save(titolo());
        // The result tells whether a row was really deleted: the second call finds nothing and
        // returns false, as does one on a delivered line. With 1 and 3 left the next number is 4,
        // so a number freed in the middle is not used again.
        QVERIFY(eliminaRiga(db(), kOrdine, 2));
        QVERIFY(!eliminaRiga(db(), kOrdine, 2));
        QCOMPARE(save(titolo()).num_riga, 4);
        // A delivered line stays.
        run(db(), u"UPDATE movimenti SET bflag2 = 'F' WHERE bns = 1"_s);
        QVERIFY(!eliminaRiga(db(), kOrdine, 1));
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti"_s).toInt(), 3);

        // A page is named by the multiple of 14 at or below a line's number: 13 gives 0, 15 gives
        // 14, 28 gives 28. After a removal the page is that of the number before: removing 14
        // leads to 13, so page 0, and removing 15 stays on page 14.
        QCOMPARE(paginaDi(15), 14);
        QCOMPARE(paginaDi(13), 0);
        QCOMPARE(paginaDi(28), 28);
        QCOMPARE(paginaDopoEliminazione(14), 0);
        QCOMPARE(paginaDopoEliminazione(15), 14);
        for (int i = 0; i < 14; ++i) save(titolo());   // lines 5 to 18
        QCOMPARE(righeGriglia(db(), kOrdine, 0).size(), 17);
        const QList<QStringList> page = righeGriglia(db(), kOrdine, 14);
        QCOMPARE(page.size(), 5);
        QCOMPARE(page.first().at(cNs), u"14"_s);
        QCOMPARE(page.first().size(), colonneGriglia().size());
        QCOMPARE(page.first().at(cPos), u"O"_s);
        QCOMPARE(page.first().at(cTotale), u"30,00"_s);
        QCOMPARE(righeGriglia(db(), kOrdine, 28).size(), 0);
    }

    // The panel shows the figures a note or an invoice of the open lines
    // carries: the sold lines' gross and taxable amount, every VAT (the free
    // copies' included), their total; a goods discount counts nowhere.
    void panel()
    {
        // An order without lines is no error: righe is false and the totals are zero.
        Totali t = caltot(db(), kOrdine);
        QVERIFY(!t.righe);
        QCOMPARE(t.totale.units(), 0);
        lineWith(1, "10", "2", 3, u"O"_s, u"V"_s, "20");           // sold, VAT 4
        lineWith(2, "10", "0", 5, u"O"_s);                           // nothing to deliver
        lineWith(3, "10", "1", 1, u"O"_s, u"V"_s, "8", "12");       // second price 12
        lineWith(4, "5", "2", 2, u"O"_s, u"O"_s, "10");              // free copy
        lineWith(5, "5", "1", 1, u"O"_s, u"S"_s, "5");               // goods discount
        lineWith(6, "99", "9", 9, u"F"_s, u"V"_s, "891");            // delivered
        t = caltot(db(), kOrdine);
        QVERIFY(t.righe);
        QVERIFY(t.errore.isEmpty());
        // Copies and quantities count each open line, free copies and goods discount included, and
        // leave out the delivered one: 3 + 5 + 1 + 2 + 1 = 12 copies ordered, 2 + 0 + 1 + 2 + 1 =
        // 6 to deliver. The amounts below follow a narrower rule.
        QCOMPARE(t.totcol, 12);
        QCOMPARE(t.quanti.units(), 60000);
        QCOMPARE(t.totimp, money("32"));     // 20 + 12 at the second price
        QCOMPARE(t.impnew, money("28"));     // 20 + 8
        QCOMPARE(t.totsc, money("4"));
        QCOMPARE(t.totiva, money("1,52"));   // 4 % of 28, and of the free copy's 10
        // The free copy's value of 10,00 stays out of the total but its VAT goes in: 28,00 + 1,12
        // + 0,40 = 29,52. Its base is kept in omaggi, apart from the sold lines' base in iva,
        // though both have code 04.
        QCOMPARE(t.totale, money("29,52"));
        QCOMPARE(t.iva[0].codice, u"04"_s);
        QCOMPARE(t.iva[0].imponibile.units(), 28 * 10000);
        QCOMPARE(t.omaggi[0].imponibile.units(), 10 * 10000);
        QCOMPARE(t.omaggi[0].imposta.units(), 4000);
        QVERIFY(t.iva[1].libero());
    }

    // Lines stored with four decimals before keep them, and count to the
    // cent: ten of 1 x 14,30 less 12,5 % (12,5125 each) total 125,10 + 5,00,
    // as a note or an invoice of the same lines; their grid shows 12,51.
    void fourDecimalLinesCountToTheCent()
    {
        // Each line must be rounded before the sum: 10 x 12,51 = 125,10, where summing first gives
        // 125,125. VAT at 4 % is then 5,004, so 5,00. The last check shows that totals and grid
        // round what they read and leave the stored 125125 units alone.
        for (int i = 1; i <= 10; ++i) lineWith(i, "14,30", "1", 1, u"O"_s, u"V"_s, "12,5125");
        const Totali t = caltot(db(), kOrdine);
        QCOMPARE(t.impnew, money("125,10"));
        QCOMPARE(t.totiva, money("5"));
        QCOMPARE(t.totale, money("130,10"));
        QCOMPARE(righeGriglia(db(), kOrdine, 0).first().at(cTotale), u"12,51"_s);
        QCOMPARE(value(u"SELECT totrig FROM movimenti WHERE bns = 1"_s).toLongLong(), 125125);
    }

    // A line stored with fractional copies waits for its correction: the
    // order-wide discount refuses it naming the line, and writes nothing.
    void fractionalLineRefused()
    {
        // The faulty line comes second on purpose: the whole line before it must be left without
        // the discount too, so the refusal covers the order and not just the line it names.
        lineWith(1, "10", "3", 3, u"O"_s, u"V"_s, "30");
        lineWith(2, "10", "1,5", 2, u"O"_s, u"V"_s, "15");
        const std::optional<Refusal> r = scontoOrdine(db(), kOrdine, u"10"_s);
        QVERIFY(r);
        QCOMPARE(r->message, kQuantitaNonIntera.arg(2).arg(u"1,5"_s));
        QCOMPARE(value(u"SELECT sconto FROM movimenti WHERE bns = 1"_s).toDouble(), 0.0);
        QCOMPARE(value(u"SELECT totrig FROM movimenti WHERE bns = 1"_s).toLongLong(), 300000);
        // Corrected, it is taken.
        RigaDigitata c = titolo(u"A1"_s, u"2"_s);
        c.riga_sel = 2;
        QVERIFY(!save(c).refusal);
        QVERIFY(!scontoOrdine(db(), kOrdine, u"10"_s));
        QCOMPARE(value(u"SELECT totrig FROM movimenti WHERE bns = 2"_s).toLongLong(), 180000);
    }

    void orderDiscount()
    {
        lineWith(1, "10", "3", 3, u"O"_s);
        lineWith(2, "9,99", "1", 1, u"F"_s, u"V"_s, "9,99");
        save(nota());
        QVERIFY(!scontoOrdine(db(), kOrdine, u"12,5"_s));
        QCOMPARE(value(u"SELECT sconto FROM movimenti WHERE bns = 1"_s).toDouble(), 12.5);
        QCOMPARE(value(u"SELECT totrig FROM movimenti WHERE bns = 1"_s).toLongLong(), 262500);   // 30 - 3,75
        QCOMPARE(value(u"SELECT sconto FROM movimenti WHERE bns = 3"_s).toDouble(), 12.5);
        QCOMPARE(value(u"SELECT totrig FROM movimenti WHERE bns = 3"_s).toLongLong(), 0);
        // The delivered line keeps what it was delivered with.
        QCOMPARE(value(u"SELECT sconto FROM movimenti WHERE bns = 2"_s).toDouble(), 0.0);
        QCOMPARE(value(u"SELECT totrig FROM movimenti WHERE bns = 2"_s).toLongLong(), 99900);
        // Each line by the line's rule, as its entry saves it: 30,00 less
        // 33,33 % (9,999: 10,00) is 20,00, where the discounted price to the
        // cent by the quantity would be 3 x 6,67 = 20,01.
        QVERIFY(!scontoOrdine(db(), kOrdine, u"33,33"_s));
        QCOMPARE(value(u"SELECT totrig FROM movimenti WHERE bns = 1"_s).toLongLong(), 200000);
        // Text that is no number is refused before anything is written, so the 33,33 stays. An
        // empty box is valid and means no discount: the line goes back to its full 30,00.
        const std::optional<Refusal> r = scontoOrdine(db(), kOrdine, u"1,x"_s);
        QVERIFY(r);
        QCOMPARE(r->message, kNumerici);
        QCOMPARE(value(u"SELECT sconto FROM movimenti WHERE bns = 1"_s).toDouble(), 33.33);
        QVERIFY(!scontoOrdine(db(), kOrdine, QString()));
        QCOMPARE(value(u"SELECT totrig FROM movimenti WHERE bns = 1"_s).toLongLong(), 300000);
    }

    void failureWritesNothing()
    {
        lineWith(1, "10", "3", 3, u"O"_s);
        lineWith(2, "10", "1", 1, u"O"_s);
        // The second line's rewrite fails: the first keeps its discount.
        injectFailure(db(), u"movimenti"_s, u"UPDATE"_s, u"NEW.bns = 2"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, scontoOrdine(db(), kOrdine, u"10"_s));
        QCOMPARE(value(u"SELECT sconto FROM movimenti WHERE bns = 1"_s).toDouble(), 0.0);
        // Lifted before the next failure is set, so that the insert is tested on its own. The
        // count of 2 is the two lines stored at the start.
        removeFailure(db(), u"movimenti"_s);
        injectFailure(db(), u"movimenti"_s, u"INSERT"_s, u"1 = 1"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, carica(db(), clock_, kOrdine, titolo()));
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti"_s).toInt(), 2);
        removeFailure(db(), u"movimenti"_s);
    }

    // A window shows an order and its line 1, by their numbers and
    // identities; at another workstation the line, or the whole order, is
    // deleted and the next new one takes its number again. Whatever the
    // window then writes from what it shows is refused, and the new rows
    // stay as they are (two connections to one database, on both engines).
    void aWindowOnARowWhoseNumberWasGivenAgain_data()
    {
        // With the line alone replaced, changing and deleting it are tried; adding a line is left
        // out there, because the order is still the same one and would rightly take it. With the
        // order replaced, each of the six writes must fail.
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("write");
        for (const char* w : {"riga cambiata", "riga cancellata"}) QTest::addRow("line deleted, %s", w) << u"riga"_s << QString::fromLatin1(w);
        for (const char* w : {"riga aggiunta", "riga cambiata", "riga cancellata", "sconto", "testata salvata", "eliminato"})
            QTest::addRow("order deleted, %s", w) << u"ordine"_s << QString::fromLatin1(w);
    }
    void aWindowOnARowWhoseNumberWasGivenAgain()
    {
        QFETCH(QString, deleted);
        QFETCH(QString, write);
        // The window's order, the company's last (the seed's is 3), with its line 1.
        const SavedHeader h = creot(db(), clock_, {1, 2026, 0}, true, testata());
        QVERIFY(h.ok());
        QCOMPARE(h.numero, 4);
        const OrderKey shown{1, 2026, h.numero, h.id};
        const EsitoCarica line = carica(db(), clock_, shown, titolo());
        QVERIFY(line.ok() && line.num_riga == 1 && line.id != 0);
        {
            // The second connection plays the other workstation and is closed at the end of this
            // block, before the window writes. The replacement rows differ in title, copies and
            // customer, so an overwrite would show in the comparison.
            std::unique_ptr<Database> other = inst_->openAnother();
            if (deleted == u"riga") {
                QVERIFY(eliminaRiga(*other, shown, 1, line.id));
                const EsitoCarica again = carica(*other, clock_, shown, titolo(u"A2"_s, u"2"_s));
                QCOMPARE(again.num_riga, 1);
                QVERIFY(again.id != line.id);
            } else {
                // The two removals report in opposite ways: eliminaOrdine returns a refusal, so an
                // empty result is success, while eliminaRiga returns true when the line is gone.
                QVERIFY(!eliminaOrdine(*other, shown));
                const SavedHeader again = creot(*other, clock_, {1, 2026, 0}, true, testata(11, u"D'AMICO LIBRI"_s));
                QCOMPARE(again.numero, shown.numero);
                QVERIFY(again.id != shown.id);
                QVERIFY(carica(*other, clock_, {1, 2026, again.numero, again.id}, titolo(u"A2"_s, u"2"_s)).ok());
            }
        }
        const QString before = storedOrder(db(), shown.numero);
        RigaDigitata changed = titolo(u"A1"_s, u"5"_s);
        changed.riga_sel = 1;
        changed.id_riga = line.id;
        std::optional<Refusal> refused;
        if (write == u"riga aggiunta") refused = carica(db(), clock_, shown, titolo()).refusal;
        else if (write == u"riga cambiata") refused = carica(db(), clock_, shown, changed).refusal;
        else if (write == u"sconto") refused = scontoOrdine(db(), shown, u"10"_s);
        else if (write == u"testata salvata") refused = creot(db(), clock_, shown, false, testata()).refusal;
        else if (write == u"eliminato") refused = eliminaOrdine(db(), shown);
        // Deleting a line is handled apart because it yields a bool and no message; the other five
        // writes must give the same refusal, kModificatoAltrove.
        if (write == u"riga cancellata") {
            QVERIFY(!eliminaRiga(db(), shown, 1, line.id));
        } else {
            QVERIFY(refused);
            QCOMPARE(refused->message, kModificatoAltrove);
        }
        QCOMPARE(storedOrder(db(), shown.numero), before);
    }

    void linesToDeliver()
    {
        QCOMPARE(righeDaEvadere(db(), kOrdine), 0);
        lineWith(1, "10", "0", 3, u"O"_s);
        lineWith(2, "10", "2", 2, u"F"_s);
        QCOMPARE(righeDaEvadere(db(), kOrdine), 0);
        lineWith(3, "10", "1", 2, u"O"_s);
        QCOMPARE(righeDaEvadere(db(), kOrdine), 1);
        QCOMPARE(righeDaEvadere(db(), {1, 2026, 0}), 0);
    }
};

// These tests open no window, so the main without a GUI is enough and they run where there is no
// display.
QTEST_GUILESS_MAIN(TestOrderLines)
#include "tst_orderlines.moc"
