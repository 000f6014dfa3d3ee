// The invoices' logic on both engines: the header save with its numbering
// and refusals, the marks (lock, e-invoice, print), the title defaults, the
// line save with its last price and stock in one transaction, the totals
// with the VAT summary, stamp duty and transport charge, and the deletes of
// a line and of a whole invoice (a failure halfway leaving all as it was).

#include "fatturafixture.h"
#include "common/castelletto.h"
#include "documents/invoicerun.h"
#include "faults.h"

using namespace Qt::StringLiterals;
using namespace Documents::Fatture;

namespace {

// The text must be one that Currency::parse accepts, because the optional is dereferenced
// unchecked. Decimals are written with a comma, as in "186,44".
Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// Builds a sale line that passes every check, so that a test changes just the field it is about.
// riga_sel keeps its default, which makes the save add a line; a test sets it to rewrite an
// existing one.
Riga riga(const QString& codice, const QString& q, const QString& prezzo = u"12"_s)
{
    Riga r;
    r.cod_articolo = codice;
    r.cod_ean = codice.left(13);
    r.descrizione = u"TITOLO"_s;
    r.quantita = q;
    r.prezzo = prezzo;
    r.sconto = u"0"_s;
    r.iva = u"04"_s;
    r.unitam = u"PZ"_s;
    r.stato = u"V"_s;
    return r;
}

// A line as the grid holds it.
QVariantMap line(int ns, const char* iva, const char* prezzo, qint64 q, double sconto = 0, const char* stato = "V")
{
    // Prezzo and Totale go into the map as whole units, 10.000 to the euro (12,00 is 120000). The
    // total comes from totaleRiga itself, so the tests of the summary start from the same line
    // amount as the editor: 100 with discount 10 gives 90.
    const Currency p = eur(prezzo);
    return {{u"Ns"_s, ns},
            {u"Iva"_s, QString::fromLatin1(iva)},
            {u"Prezzo"_s, p.units()},
            {u"Quantita"_s, q},
            {u"Sconto"_s, sconto},
            {u"Stato"_s, QString::fromLatin1(stato)},
            {u"Totale"_s, totaleRiga(p, q, sconto).units()}};
}

} // namespace

// Tests run against a fresh copy of the filled database, one for each function and each data row,
// so no test sees what another wrote. The starting figures that the expected values rest on are a
// counter at 3 for series FA of 2026 and 10 pieces in qgia for titles A and B. An empty optional
// from the functions under test means there was no refusal, hence the many negated checks.
class TestFattura : public QObject {
    Q_OBJECT
private:
    // Made by init() and released by cleanup(); db() and the helpers built on it work only between
    // the two.
    std::unique_ptr<TestInstallation> inst_;
    // Stands still at kOggi, a day of 2026, so the results do not depend on the day the tests run.
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    // A missing row reads as 0, the same as a counter standing at 0. A test that must tell the two
    // apart has to count the rows as well, as deleteInvoiceCounter does.
    qint64 counter() { return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND anno = 2026 AND tipo = 'FA'"_s).toLongLong(); }
    // The stock figure that sales lower and credit notes raise: from 10, a sale of 5 leaves 5 and
    // a credit note of -3 leaves 13.
    qint64 qgia(const QString& code) { return value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}}).toLongLong(); }
    // The lock mark as stored: F while the invoice is open, T once it is locked.
    QString fl1ts(qint32 n) { return value(u"SELECT fl1ts FROM fatte WHERE numero = :n"_s, {{u"n"_s, n}}).toString(); }
    int lines() { return value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(); }
    // The type decides whether lines move stock and which sign the quantity must have, so the code
    // passed here has to be the one the invoice was created with.
    TipoFattura tipo(const QString& code = u"FATTIMM"_s) { return leggiTipo(db(), code); }
    // Saves a header and hands it back ready for lines. Saving number 4 also moves the counter
    // from 3 to 4, which later checks count on.
    Testata stored(qint32 numero, const QString& tipoDoc = u"FATTIMM"_s)
    {
        Testata t = testataFattura(numero, tipoDoc);
        // QVERIFY returns from the function without a value, so it cannot be used in a helper that
        // returns a Testata; a refused header stops the whole run instead.
        if (creot(db(), t)) qFatal("header refused");
        return t;
    }
    // Every row a delete touches, as text.
    QStringList snapshot()
    {
        QStringList out;
        // The rows are sorted so that two snapshots compare equal when the data is equal, whatever
        // order the engine would otherwise return them in.
        for (const QString& sql :
             {u"SELECT codart, qgia, qcont FROM articoli ORDER BY codart"_s, u"SELECT * FROM numeri"_s,
              u"SELECT * FROM bolte ORDER BY numero"_s, u"SELECT * FROM bolmo ORDER BY bnumer, bns"_s,
              u"SELECT * FROM fatte ORDER BY numero"_s, u"SELECT * FROM fatmo ORDER BY bns"_s}) {
            Query q = run(db(), sql);
            while (q.next()) {
                QStringList cells;
                const QVariantMap row = q.row();
                // QVariantMap iterates in key order, so the text of a row does not depend on the
                // order of the columns behind SELECT *.
                for (auto it = row.begin(); it != row.end(); ++it) cells.append(it.key() + u'=' + it.value().toString());
                out.append(cells.join(u' '));
            }
        }
        return out;
    }
    // Saves a line the way the editor does. The header need not be stored yet: the first line
    // creates it, and t is taken by reference because its state changes then. tipoDoc must match
    // the type in t.
    EsitoRiga save(Testata& t, const Riga& r, const QString& tipoDoc = u"FATTIMM"_s)
    {
        return salvaRiga(db(), clock_, t, tipo(tipoDoc), r, QString());
    }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(App::companySchema(), TestInstallation::Filling::ofData(u"fatture"_s, fillInvoiceData));
        // A skip raised in init() keeps the test function from running, so the test bodies can use
        // db() without checking that the installation exists.
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    // Runs after a failed test too, so the next init() never finds the previous database still
    // held.
    void cleanup() { inst_.reset(); }

    // The counter follows the highest number saved: 5 lifts it from 3 to 5, and 2 then leaves it
    // at 5.
    void numbering()
    {
        // Number 5 over a counter at 3: created open, waiting for the print centre, counter 5.
        Testata t = testataFattura(5);
        QVERIFY(!creot(db(), t));
        // The save itself turns nuovo off. That flag separates a rewrite of one's own invoice from
        // a new one typed on a taken number, and the second save of number 2 below depends on it.
        QVERIFY(!t.nuovo);
        QCOMPARE(counter(), 5);
        QCOMPARE(fl1ts(5), u"F"_s);
        QCOMPARE(value(u"SELECT trxsta FROM fatte WHERE numero = 5"_s).toString().trimmed(), u"S"_s);
        QCOMPARE(value(u"SELECT causa FROM fatte WHERE numero = 5"_s).toString(), u"Vendita"_s);
        // A lower number leaves the counter; a second save rewrites in place.
        Testata low = testataFattura(2);
        QVERIFY(!creot(db(), low));
        QCOMPARE(counter(), 5);
        low.dsccliente = u"ALTRO NOME"_s;
        QVERIFY(!creot(db(), low));
        // Two rows are the invoices 5 and 2; a third would mean that the second save of number 2
        // had inserted instead of updating.
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 2);
        QCOMPARE(value(u"SELECT dsccliente FROM fatte WHERE numero = 2"_s).toString().trimmed(), u"ALTRO NOME"_s);
        // A new invoice typed on a number another one holds.
        Testata again = testataFattura(2);
        // This header still has nuovo set, so the number 2 already stored is a clash and not a
        // rewrite. The refusal names the column as well as the message.
        const auto r = creot(db(), again);
        QVERIFY(r);
        QCOMPARE(r->message, kNumeroUsato);
        QCOMPARE(r->column, u"numero"_s);
        // No party: nothing written, no message.
        Testata none = testataFattura(9);
        none.cliente = 0;
        QVERIFY(!creot(db(), none));
        // An empty result alone does not prove that the header was written. Here nuovo still being
        // set is what tells the caller that nothing was stored.
        QVERIFY(none.nuovo);
        QCOMPARE(counter(), 5);
    }

    void refusedHeaders_data()
    {
        QTest::addColumn<qint32>("numero");
        QTest::addColumn<qint16>("anno");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("bolli");
        QTest::addColumn<QString>("message");
        QTest::newRow("number 0") << 0 << qint16(2026) << kOggi << QString() << kNumeroZero;
        // A year of 0 also disagrees with the date in 2026, yet the year's own message is
        // expected, so the year has to be checked before the date is compared with it.
        QTest::newRow("year 0") << 7 << qint16(0) << kOggi << QString() << kAnnoZero;
        QTest::newRow("no date") << 7 << qint16(2026) << QDate() << QString() << kDataErrata;
        QTest::newRow("stamp duty not a number") << 7 << qint16(2026) << kOggi << u"2,x"_s << kBolli;
        QTest::newRow("date of another year") << 7 << qint16(2026) << QDate(2025, 12, 31) << QString() << kDataErrata;
        // One text with both a point and a comma is no number, although either separator alone can
        // be a decimal one.
        QTest::newRow("stamp duty not one number") << 7 << qint16(2026) << kOggi << u"1.5,0"_s << kBolli;
    }
    // Each row spoils one field of a header that is otherwise good. A refusal must leave no row in
    // fatte and the counter at its starting 3.
    void refusedHeaders()
    {
        QFETCH(qint32, numero);
        QFETCH(qint16, anno);
        QFETCH(QDate, data);
        QFETCH(QString, bolli);
        QFETCH(QString, message);
        Testata t = testataFattura(numero);
        // The year belongs to the invoice's reference and is kept apart from the date, so a row
        // can move one without the other.
        t.rif.anno = anno;
        t.dataor = data;
        t.bolli = bolli;
        const auto r = creot(db(), t);
        QVERIFY(r);
        QCOMPARE(r->message, message);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        QCOMPARE(counter(), 3);
    }

    // An invoice is closed when it is locked or when its e-invoice has been written. The two marks
    // are stored apart, so undoing the lock reopens the invoice only while the second is absent.
    void marks()
    {
        Testata t = stored(4);
        QVERIFY(!save(t, riga(kTitoloA, u"1"_s)).refusal);
        // Locked: every change refused, even with empty boxes; the totals stay.
        QCOMPARE(bloccaSblocca(db(), t.rif).value_or(QString()), u"T"_s);
        QVERIFY(leggiMarche(db(), t.rif).chiusa());
        const Currency totale = currencyFromVariant(value(u"SELECT totale FROM fatte WHERE numero = 4"_s));
        // An empty line would be refused for its quantity on an open invoice. Getting the closed
        // message instead shows that the marks are checked before the fields.
        QCOMPARE(save(t, Riga()).refusal->message, kNonModificabile);
        QCOMPARE(creot(db(), t)->message, kNonModificabile);
        // Recalculating a closed invoice is no error for the caller, unlike the two saves above:
        // there is no refusal, and the stored total must still be the one read before.
        QVERIFY(!caltot(db(), t.rif, u"5"_s, QString(), true).refusal);
        QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM fatte WHERE numero = 4"_s)), totale);
        QCOMPARE(lines(), 1);
        // Printing an invoice that is already locked leaves the lock mark at T.
        segnaStampata(db(), t.rif);
        QCOMPARE(fl1ts(4), u"T"_s);
        // The print-centre mark still changes.
        segnaCentroStampa(db(), t.rif, u"N"_s);
        QCOMPARE(value(u"SELECT trxsta FROM fatte WHERE numero = 4"_s).toString().trimmed(), u"N"_s);
        // Locking twice opens it again.
        QCOMPARE(bloccaSblocca(db(), t.rif).value_or(QString()), u"F"_s);
        QVERIFY(!leggiMarche(db(), t.rif).chiusa());
        // The e-invoice written: closed whatever the lock says.
        segnaXmlScritto(db(), t.rif);
        QVERIFY(leggiMarche(db(), t.rif).chiusa());
        // The lock goes on switching between T and F after the e-invoice is written, but chiusa()
        // stays true in both positions.
        QCOMPARE(bloccaSblocca(db(), t.rif).value_or(QString()), u"T"_s);
        QCOMPARE(bloccaSblocca(db(), t.rif).value_or(QString()), u"F"_s);
        QCOMPARE(value(u"SELECT gxml FROM fatte WHERE numero = 4"_s).toString(), u"S"_s);
        QVERIFY(leggiMarche(db(), t.rif).chiusa());
        QCOMPARE(save(t, riga(kTitoloA, u"1"_s)).refusal->message, kNonModificabile);
        // No header: nothing to lock.
        QVERIFY(!bloccaSblocca(db(), fattura(99)));
    }

    // The price is chosen in order: a typed one first, then the last price this customer paid,
    // then the title's own price with the customer's discount.
    void titleDefaults()
    {
        // The customer bought the title at 12,00 with 5.
        run(db(), u"INSERT INTO ultprezzo (codute, codcli, articoli, bdator, prezzo, sconto) VALUES "
                  "(1, 2, '9788804668237', '2026-01-10', 120000, 5)"_s);
        // The arguments after the database are the user, the customer, the title code, the typed
        // price and discount, and the customer's own discount. The stored 120000 units come back
        // as the text 12,00.
        Predefiniti p = dear(db(), 1, 2, kTitoloA, QString(), QString(), 0);
        QCOMPARE(p.prezzo, u"12,00"_s);
        QCOMPARE(p.sconto, u"5"_s);
        QVERIFY(p.trovato);
        QCOMPARE(p.descrizione, u"I PROMESSI SPOSI"_s);
        QCOMPARE(p.iva, u"04"_s);
        QCOMPARE(p.cod_ean, kTitoloA);
        // No last price: the title's 20,00 and the customer's 10.
        run(db(), u"UPDATE articoli SET prezzo = 200000, sconto = 0 WHERE codart = :c"_s, {{u"c"_s, kTitoloB}});
        // The title's discount was set to 0 above, so the 10 in the result can come only from the
        // customer's discount passed as the last argument.
        p = dear(db(), 1, 2, kTitoloB, QString(), QString(), 10);
        QCOMPARE(p.prezzo, u"20,00"_s);
        QCOMPARE(p.sconto, u"10"_s);
        // A typed price stays.
        p = dear(db(), 1, 2, kTitoloB, u"7,5"_s, QString(), 0);
        // The text comes back exactly as typed, not reformatted to 7,50.
        QCOMPARE(p.prezzo, u"7,5"_s);
        // An empty code: zeros, no look-up.
        p = dear(db(), 1, 2, QString(), QString(), QString(), 0);
        QCOMPARE(p.prezzo, u"0"_s);
        // cercato tells an empty code, never looked up, from an unknown one, which was looked up
        // and not found; trovato alone would not separate them.
        QVERIFY(!p.cercato);
        // An unknown title.
        p = dear(db(), 1, 2, u"X123"_s, QString(), QString(), 0);
        QVERIFY(p.cercato && !p.trovato);
        // The result is padded with blanks on the right, so it does not equal the bare text 12,5.
        QCOMPARE(virgolaDecimale(u"12.5"_s), u"12,5           "_s);
    }

    // Follows one invoice through an added line, a changed quantity, a changed title and a text
    // line. The steps build on one another, so each stock figure starts from the previous one.
    void lineSave()
    {
        Testata t = testataFattura(6);
        // The first line creates the header and raises the counter.
        EsitoRiga e = save(t, riga(kTitoloA, u"5"_s));
        QVERIFY(!e.refusal);
        QCOMPARE(e.bns, 1);
        QCOMPARE(counter(), 6);
        // The title started at 10 and 5 are sold.
        QCOMPARE(qgia(kTitoloA), 5);
        QCOMPARE(value(u"SELECT prezzo FROM ultprezzo WHERE codcli = 2"_s).toLongLong(), 120000);
        // totimp is the amount before VAT: 5 x 12 = 60.
        QCOMPARE(currencyFromVariant(value(u"SELECT totimp FROM fatte WHERE numero = 6"_s)), eur("60"));
        // 5 -> 3 gives 2 back; the stored EAN stays.
        Riga changed = riga(kTitoloA, u"3"_s);
        // Names the line to rewrite. Without it the save would add a second line and take the 3
        // copies on top of the 5 already taken.
        changed.riga_sel = 1;
        changed.cod_ean.clear();
        QVERIFY(!save(t, changed).refusal);
        // The old quantity goes back before the new one is taken: 5 + 5 - 3 = 7.
        QCOMPARE(qgia(kTitoloA), 7);
        QCOMPARE(value(u"SELECT eanrig FROM fatmo WHERE bns = 1"_s).toString(), kTitoloA);
        // Another title: the old one gets its 3 back, the new one moves 2.
        Riga other = riga(kTitoloB, u"2"_s);
        other.riga_sel = 1;
        QVERIFY(!save(t, other).refusal);
        QCOMPARE(qgia(kTitoloA), 10);
        // Title A went from 7 back to 10, and B from 10 down to 8. Both titles move in the same
        // save, each by its own line quantity.
        QCOMPARE(qgia(kTitoloB), 8);
        // The stored EAN is kept only while the title stays the same; with a new title it must
        // follow the new one.
        QCOMPARE(value(u"SELECT eanrig FROM fatmo WHERE bns = 1"_s).toString(), kTitoloB);
        // A text line: no stock, no last price, VAT "0".
        Riga note;
        note.tipo_riga = u"NO"_s;
        note.descrizione = u"Spedizione a mezzo corriere"_s;
        note.quantita = u"0"_s;
        note.prezzo = u"0"_s;
        note.sconto = u"0"_s;
        note.stato = u"V"_s;
        e = save(t, note);
        QVERIFY(!e.refusal);
        QCOMPARE(e.bns, 2);
        // The note was saved without a VAT code, which a title line would be refused for; it is
        // stored as 0 instead.
        QCOMPARE(value(u"SELECT iva FROM fatmo WHERE bns = 2"_s).toString(), u"0"_s);
        // One last price for each title sold. A keeps its own although its line now holds B, and
        // the text line adds none.
        QCOMPARE(value(u"SELECT COUNT(*) FROM ultprezzo"_s).toInt(), 2);
    }

    void amountsAsTyped_data()
    {
        // Quantity 2 of title A at 12,00 in stock 10; the boxes as the clerk
        // left them, saved without Enter. Hand counts: 2 x 12,5 = 25;
        // 25 - 12,5 % = 25 - 3,12 (3,125 to the even cent) = 21,88, stored to
        // the cent as a delivery note stores it; 2 x 1.250 = 2.500.
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("sconto");
        QTest::addColumn<QString>("storedPrice");
        QTest::addColumn<double>("storedDiscount");
        QTest::addColumn<QString>("total");
        QTest::newRow("price with a point") << u"12.50"_s << u"0"_s << u"12,5"_s << 0.0 << u"25"_s;
        QTest::newRow("discount with a point") << u"12,50"_s << u"12.5"_s << u"12,5"_s << 12.5 << u"21,88"_s;
        QTest::newRow("discount with a comma") << u"12,50"_s << u"12,5"_s << u"12,5"_s << 12.5 << u"21,88"_s;
        // A point followed by three digits is still a decimal point here, so 12.500 is twelve and
        // a half and not twelve thousand five hundred.
        QTest::newRow("three decimals after a point") << u"12.500"_s << u"0"_s << u"12,5"_s << 0.0 << u"25"_s;
        // 100 is the highest discount accepted and brings the line to 0. The row with 150 among
        // the refused lines covers the other side of the limit.
        QTest::newRow("whole discount 100") << u"12"_s << u"100"_s << u"12"_s << 100.0 << u"0"_s;
    }
    void amountsAsTyped()
    {
        QFETCH(QString, prezzo);
        QFETCH(QString, sconto);
        QFETCH(QString, storedPrice);
        QFETCH(double, storedDiscount);
        QFETCH(QString, total);
        Testata t = testataFattura(6);
        Riga r = riga(kTitoloA, u"2"_s, prezzo);
        r.sconto = sconto;
        QVERIFY(!save(t, r).refusal);
        // Amounts are compared as Currency and not as text, so 12,5 and 12,50 count as the same
        // price.
        QCOMPARE(currencyFromVariant(value(u"SELECT prezzo FROM fatmo WHERE bns = 1"_s)), eur(qPrintable(storedPrice)));
        QCOMPARE(value(u"SELECT sconto FROM fatmo WHERE bns = 1"_s).toDouble(), storedDiscount);
        QCOMPARE(currencyFromVariant(value(u"SELECT totrig FROM fatmo WHERE bns = 1"_s)), eur(qPrintable(total)));
        // Two copies leave the stock in each row, whatever the price or discount; a line
        // discounted to 0 still moves its goods.
        QCOMPARE(qgia(kTitoloA), 8);
    }

    void creditNote()
    {
        Testata t = testataFattura(7, u"NCREDCLI"_s);
        // A credit note takes only negative quantities, so 3 is refused and no line is stored. The
        // same header can then be used again for the good line.
        QCOMPARE(save(t, riga(kTitoloA, u"3"_s), u"NCREDCLI"_s).refusal->message, kNegativo);
        QCOMPARE(lines(), 0);
        QVERIFY(!save(t, riga(kTitoloA, u"-3"_s), u"NCREDCLI"_s).refusal);
        // Selling -3 copies brings them back into stock: 10 + 3 = 13.
        QCOMPARE(qgia(kTitoloA), 13);
        // 3 x 12 = 36 and 4 % of it is 1,44; with the sign of the quantity that makes -37,44.
        QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM fatte WHERE numero = 7"_s)), eur("-37,44"));
        // A type that moves no stock.
        Testata d = testataFattura(8, u"FATTDIFF"_s);
        QVERIFY(!save(d, riga(kTitoloB, u"2"_s), u"FATTDIFF"_s).refusal);
        QCOMPARE(qgia(kTitoloB), 10);
    }

    // Each row gives the field to spoil, the bad text, and the message and column expected. The
    // column is the name the refusal reports and can differ from the field: cod_articolo is
    // reported as codice.
    void refusedLines_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("column");
        QTest::newRow("empty quantity") << u"quantita"_s << QString() << kQuantita << u"quantita"_s;
        QTest::newRow("quantity 0") << u"quantita"_s << u"0"_s << kQuantitaZero << u"quantita"_s;
        QTest::newRow("price") << u"prezzo"_s << u"1x"_s << kPrezzo << u"prezzo"_s;
        QTest::newRow("discount") << u"sconto"_s << QString() << kSconto << u"sconto"_s;
        QTest::newRow("quantity with a decimal point") << u"quantita"_s << u"1.5"_s << kQuantita << u"quantita"_s;
        QTest::newRow("price not one number") << u"prezzo"_s << u"12.5,0"_s << kPrezzo << u"prezzo"_s;
        QTest::newRow("discount over 100") << u"sconto"_s << u"150"_s << kSconto << u"sconto"_s;
        QTest::newRow("discount below 0") << u"sconto"_s << u"-5"_s << kSconto << u"sconto"_s;
        QTest::newRow("discount with two points") << u"sconto"_s << u"1.2.5"_s << kSconto << u"sconto"_s;
        // annodata is not a field of the header, just a key for the test body, which then sets a
        // date in 2025 against an invoice of 2026.
        QTest::newRow("date of another year") << u"annodata"_s << QString() << kDataErrata << u"dataor"_s;
        QTest::newRow("no VAT") << u"iva"_s << QString() << kInserireIva << u"iva"_s;
        QTest::newRow("unknown VAT") << u"iva"_s << u"99"_s << kIva << u"iva"_s;
        QTest::newRow("empty kind") << u"stato"_s << QString() << kStato << u"stato"_s;
        QTest::newRow("unknown title") << u"cod_articolo"_s << u"X123"_s << kArticoloInesistente << u"codice"_s;
        // A header without a customer is passed over silently when it is saved alone, but a line
        // cannot be stored without its header, so here there is a refusal.
        QTest::newRow("no customer") << u"cliente"_s << u"0"_s << kCliente << u"cliente"_s;
        QTest::newRow("no date") << u"dataor"_s << QString() << kDataErrata << u"dataor"_s;
        QTest::newRow("number held") << u"numero"_s << u"4"_s << kNumeroUsato << u"numero"_s;
    }
    void refusedLines()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, column);
        // Gives the rows a number that is already held, and sets the baseline checked at the end:
        // one header and the counter at 4.
        stored(4);
        Testata t = testataFattura(6);
        Riga r = riga(kTitoloA, u"2"_s);
        // Exactly one of these conditions has to match. A row with a misspelt field would leave
        // the line good, and the check that a refusal came back would fail.
        if (field == u"quantita") r.quantita = text;
        if (field == u"prezzo") r.prezzo = text;
        if (field == u"sconto") r.sconto = text;
        if (field == u"iva") r.iva = text;
        if (field == u"stato") r.stato = text;
        if (field == u"cod_articolo") r.cod_articolo = text;
        if (field == u"cliente") t.cliente = 0;
        if (field == u"dataor") t.dataor = QDate();
        if (field == u"annodata") t.dataor = QDate(2025, 12, 31);
        if (field == u"numero") t.rif.numero = 4;   // a new invoice typed on a held number
        const EsitoRiga e = save(t, r);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(e.refusal->column, column);
        // Nothing of it written: no line, no last price, no stock, no new header.
        QCOMPARE(lines(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ultprezzo"_s).toInt(), 0);
        QCOMPARE(qgia(kTitoloA), 10);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 1);
        // Still 4 and not 6: a refused first line must not leave behind the number its new header
        // would have taken.
        QCOMPARE(counter(), 4);
    }

    // The columns are the lines, the stamp duty with its VAT code, the transport charge with its
    // VAT already worked out, and then the three amounts expected.
    void totals_data()
    {
        QTest::addColumn<QList<QVariantMap>>("righe");
        QTest::addColumn<QString>("bolli");
        QTest::addColumn<QString>("ivaBolli");
        QTest::addColumn<QString>("spese");
        QTest::addColumn<QString>("imspes");
        QTest::addColumn<QString>("imponibile");
        QTest::addColumn<QString>("imposta");
        QTest::addColumn<QString>("totale");
        const QList<QVariantMap> one{line(1, "22", "100", 1)};
        QTest::newRow("plain") << one << u"0"_s << QString() << u"0"_s << u"0"_s << u"100"_s << u"22"_s << u"122"_s;
        // Without a VAT code the stamp duty is added bare: 100 + 22 + 2 = 124.
        QTest::newRow("stamp duty, blank code") << one << u"2"_s << QString() << u"0"_s << u"0"_s << u"100"_s << u"22"_s
                                                << u"124"_s;
        // The duty's own VAT, 0,44, joins the tax, while the duty itself stays out of the taxable
        // amount: 100 + 22,44 + 2 = 124,44.
        QTest::newRow("stamp duty at 22%") << one << u"2"_s << u"22"_s << u"0"_s << u"0"_s << u"100"_s << u"22,44"_s
                                           << u"124,44"_s;
        // The charge's VAT of 2,2 is taken as given and added to the 22. The 10 enters only the
        // total: 100 + 24,2 + 10 = 134,2.
        QTest::newRow("transport") << one << u"0"_s << QString() << u"10"_s << u"2,2"_s << u"100"_s << u"24,2"_s
                                   << u"134,2"_s;
        // 100 less 10 % is 90, and 2 x 50 is 100, so 190 taxable. The tax is 19,8 at 22 % plus 4
        // at 4 %.
        QTest::newRow("discount") << QList<QVariantMap>{line(1, "22", "100", 1, 10), line(2, "04", "50", 2)} << u"0"_s
                                  << QString() << u"0"_s << u"0"_s << u"190"_s << u"23,8"_s << u"213,8"_s;
        // A half cent goes to the even cent, the VAT summary's rule for every document.
        QTest::newRow("half cent to even") << QList<QVariantMap>{line(1, "50", "10,125", 1)} << u"0"_s << QString()
                                           << u"0"_s << u"0"_s << u"10,12"_s << u"0"_s << u"10,12"_s;
        // Rounding to even gives the same figure on both sides of zero, so a credit note cancels
        // its invoice exactly.
        QTest::newRow("negative half cent to even") << QList<QVariantMap>{line(1, "50", "10,125", -1)} << u"0"_s
                                                    << QString() << u"0"_s << u"0"_s << u"-10,12"_s << u"0"_s
                                                    << u"-10,12"_s;
        QTest::newRow("half cent to even, up") << QList<QVariantMap>{line(1, "50", "10,135", 1)} << u"0"_s << QString()
                                               << u"0"_s << u"0"_s << u"10,14"_s << u"0"_s << u"10,14"_s;
        // 0,25 at 10%: 0,025 of VAT, 0,02.
        QTest::newRow("VAT half cent to even") << QList<QVariantMap>{line(1, "10", "0,25", 1)} << u"0"_s << QString()
                                               << u"0"_s << u"0"_s << u"0,25"_s << u"0,02"_s << u"0,27"_s;
        // With state O the goods count nothing in the taxable amount, but their VAT is still
        // charged and becomes the whole total.
        QTest::newRow("free copy's VAT half cent to even")
            << QList<QVariantMap>{line(1, "10", "0,25", 1, 0, "O")} << u"0"_s << QString() << u"0"_s << u"0"_s
            << u"0"_s << u"0,02"_s << u"0,02"_s;
        // 2,01 at 22%: 0,4422 of VAT on the stamp duty, stored to the cent.
        QTest::newRow("stamp duty's VAT to the cent") << one << u"2,01"_s << u"22"_s << u"0"_s << u"0"_s << u"100"_s
                                                      << u"22,44"_s << u"124,45"_s;
        // The example of the confirmation: 10,05 at 22% and a free copy of 15,00 at 4%.
        QTest::newRow("sale and free copy") << QList<QVariantMap>{line(1, "22", "10,05", 1), line(2, "04", "15", 1, 0, "O")}
                                            << u"0"_s << QString() << u"0"_s << u"0"_s << u"10,05"_s << u"2,81"_s
                                            << u"12,86"_s;
        QTest::newRow("goods discount counts nothing") << QList<QVariantMap>{line(1, "22", "100", 1, 0, "S")} << u"0"_s
                                                       << QString() << u"0"_s << u"0"_s << u"0"_s << u"0"_s << u"0"_s;
        QTest::newRow("no lines") << QList<QVariantMap>{} << u"0"_s << QString() << u"0"_s << u"0"_s << u"0"_s << u"0"_s
                                  << u"0"_s;
    }
    void totals()
    {
        QFETCH(QList<QVariantMap>, righe);
        QFETCH(QString, bolli);
        QFETCH(QString, ivaBolli);
        QFETCH(QString, spese);
        QFETCH(QString, imspes);
        QFETCH(QString, imponibile);
        QFETCH(QString, imposta);
        QFETCH(QString, totale);
        // calcola takes the VAT rates as an argument, so the table is read once and the
        // calculation itself works on the lines given here, not on a stored invoice.
        const AliquoteIva a = AliquoteIva::carica(db());
        const Totali t = calcola(a, righe, *Currency::parse(bolli), ivaBolli, *Currency::parse(spese),
                                 *Currency::parse(imspes));
        QVERIFY(t.errore.isEmpty());
        QCOMPARE(t.imponibile, *Currency::parse(imponibile));
        QCOMPARE(t.imposta, *Currency::parse(imposta));
        QCOMPARE(t.totale, *Currency::parse(totale));
    }

    // An invoice a run makes and the same invoice opened in the editor: one
    // rounding, the same figures (a single VAT code; the lines as the editor
    // would type them).
    void editorTotalsAsTheRuns_data()
    {
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<qint64>("quantita");
        QTest::newRow("taxable half cent") << u"50"_s << u"10,125"_s << qint64(1);
        QTest::newRow("taxable half cent, credit note") << u"50"_s << u"10,125"_s << qint64(-1);
        QTest::newRow("VAT half cent") << u"10"_s << u"0,25"_s << qint64(1);
        // 10 % of 0,35 is 0,035, which goes up to 0,04, the even cent. With the row before, where
        // 0,025 goes down to 0,02, both directions are covered.
        QTest::newRow("VAT half cent up") << u"10"_s << u"0,35"_s << qint64(1);
        QTest::newRow("plain") << u"22"_s << u"10,05"_s << qint64(3);
    }
    void editorTotalsAsTheRuns()
    {
        QFETCH(QString, iva);
        QFETCH(QString, prezzo);
        QFETCH(qint64, quantita);
        const AliquoteIva a = AliquoteIva::carica(db());
        // line() copies both texts into QStrings, so the temporary byte arrays only have to last
        // until the end of this statement.
        const QVariantMap l = line(1, iva.toLatin1().constData(), prezzo.toLatin1().constData(), quantita);
        // The run gets the line total from the editor's own map. Both sides therefore start from
        // the same amount, and a difference can come only from how the summary rounds.
        const Documents::InvoiceRun::TotalsResult run = Documents::InvoiceRun::totals(
            {RigaImporto::di(iva, u"V"_s, Currency::fromUnits(l.value(u"Totale"_s).toLongLong()))}, {}, a);
        QVERIFY(run.ok());
        const Totali editor = calcola(a, {l}, Currency(), QString(), Currency(), Currency());
        QCOMPARE(editor.imponibile, run.totals.imponibile);
        QCOMPARE(editor.imposta, run.totals.imposta);
        QCOMPARE(editor.totale, run.totals.totale);
    }

    // The panel has fewer rows than the summary has slots. Sale codes take rows in the order in
    // which they first appear, and the free copies need a row of their own.
    void summaryRows()
    {
        const AliquoteIva a = AliquoteIva::carica(db());
        // Four sale codes: three rows, the fourth slot kept and counted.
        Totali t = calcola(a, {line(1, "22", "10", 1), line(2, "04", "10", 1), line(3, "10", "10", 1),
                               line(4, "05", "10", 1), line(5, "04", "10", 1, 0, "O")},
                           Currency(), QString(), Currency(), Currency());
        QCOMPARE(t.pannello[0].codice, u"22"_s);
        QCOMPARE(t.pannello[1].codice, u"04"_s);
        QCOMPARE(t.pannello[2].codice, u"10"_s);
        // The free copies take the fourth row, which pushes the fourth sale code, 05, off the
        // panel. It stays in vendite, and its 10 is part of the 40 checked below.
        QCOMPARE(t.pannello[3].descrizione, u" Omaggio "_s);
        QCOMPARE(t.vendite[3].codice, u"05"_s);
        QCOMPARE(t.imponibile, eur("40"));
        QCOMPARE(t.omaggiTotale, eur("10"));
        // Free copies count as pieces: four sold and one given away.
        QCOMPARE(t.quantita, 5);
        // One more than the highest Ns among the lines.
        QCOMPARE(t.prossimaRiga, 6);
        const QVariantMap boxes = caselle(t);
        QCOMPARE(boxes.value(u"impo1w"_s).toString(), u"10,00"_s);
        QCOMPARE(boxes.value(u"divaw4"_s).toString(), u" Omaggio "_s);
        // An absent box and an empty one both read as an empty text here, so this holds in either
        // case.
        QCOMPARE(boxes.value(u"iva5w"_s).toString(), QString());
        // A lone free copy: row 1, its VAT in the total, its amount not.
        t = calcola(a, {line(1, "22", "10", 1, 0, "O")}, Currency(), QString(), Currency(), Currency());
        QCOMPARE(t.pannello[0].descrizione, u" Omaggio "_s);
        // 10,00 given away at 22 % costs the customer only the 2,20 of VAT.
        QCOMPARE(t.totale, eur("2,2"));
        // An eighth code is refused with the summary's own message.
        run(db(), u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('21', 'Aliquota 21', 21)"_s);
        // The rates read at the top do not know code 21, so they have to be loaded again after the
        // insert.
        const AliquoteIva eight = AliquoteIva::carica(db());
        QList<QVariantMap> many;
        int n = 0;
        for (const char* c : {"22", "10", "05", "04", "50", "51", "74", "21"}) many.append(line(++n, c, "1", 1));
        // Seven codes are the most the summary holds, as the saves in eighthCodeRefusesTheSave
        // show. calcola reports the overflow in errore.
        QVERIFY(!calcola(eight, many, Currency(), QString(), Currency(), Currency()).errore.isEmpty());
    }

    // The overflow of the summary is found only when the totals are worked out, so the refusal has
    // to take back the line and the stock movement of the same save.
    void eighthCodeRefusesTheSave()
    {
        run(db(), u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('21', 'Aliquota 21', 21)"_s);
        Testata t = stored(4);
        // Each of the seven saves uses a code of its own and fills one more slot, up to the last
        // one.
        for (const char* c : {"22", "10", "05", "04", "50", "51", "74"}) {
            Riga r = riga(kTitoloA, u"1"_s);
            r.iva = QString::fromLatin1(c);
            QVERIFY(!save(t, r).refusal);
        }
        const Currency totale = currencyFromVariant(value(u"SELECT totale FROM fatte WHERE numero = 4"_s));
        // The eighth line sells title B, which no other line touches, so its stock must read
        // exactly 10 if nothing was left behind.
        Riga eighth = riga(kTitoloB, u"1"_s);
        eighth.iva = u"21"_s;
        const EsitoRiga e = save(t, eighth);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->column, u"iva"_s);
        QCOMPARE(lines(), 7);
        QCOMPARE(qgia(kTitoloB), 10);
        QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM fatte WHERE numero = 4"_s)), totale);
    }

    void storedTotals()
    {
        Testata t = stored(4);
        // 100 at 4 % makes the 104 expected below.
        QVERIFY(!save(t, riga(kTitoloA, u"1"_s, u"100"_s)).refusal);
        // Opening reads the totals and stores nothing.
        run(db(), u"UPDATE fatte SET totale = 999 WHERE numero = 4"_s);
        // The last argument decides whether the result is stored. With false the totals are worked
        // out from the lines and returned, and the 999 planted in the row must survive.
        EsitoTotali e = caltot(db(), t.rif, QString(), QString(), false);
        QCOMPARE(e.totali.totale, eur("104"));
        QCOMPARE(value(u"SELECT totale FROM fatte WHERE numero = 4"_s).toLongLong(), 999);
        // `cal` rewrites them; a stamp duty that is no number is refused; a
        // 4 % invoice owes none and is charged none.
        QCOMPARE(caltot(db(), t.rif, u"abc"_s, QString(), true).refusal->message, kBolli);
        // The duty typed here is accepted without a refusal but stored as zero, so the box and the
        // row may differ after the call.
        QVERIFY(!caltot(db(), t.rif, u"2"_s, u"22"_s, true).refusal);
        QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM fatte WHERE numero = 4"_s)), eur("104"));
        QCOMPARE(currencyFromVariant(value(u"SELECT bolli FROM fatte WHERE numero = 4"_s)), Currency());
        // With 80,00 exempt it owes it: 104 + 80 + 2 + its VAT 0,44.
        Riga esente = riga(kTitoloB, u"1"_s, u"80"_s);
        esente.iva = u"50"_s;
        QVERIFY(!save(t, esente).refusal);
        QVERIFY(!caltot(db(), t.rif, u"2"_s, u"22"_s, true).refusal);
        // The exempt line is what makes the duty due: the same call with the same 2 and 22 added
        // nothing before it was there.
        QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM fatte WHERE numero = 4"_s)), eur("186,44"));
        QCOMPARE(currencyFromVariant(value(u"SELECT bolli FROM fatte WHERE numero = 4"_s)), eur("2"));
        QCOMPARE(value(u"SELECT iva01 FROM fatte WHERE numero = 4"_s).toString(), u"04"_s);
        // No lines: a zero summary and totals are stored.
        run(db(), u"DELETE FROM fatmo"_s);
        // The lines were deleted directly in the table, so the stored totals are out of date until
        // this call rewrites them.
        e = caltot(db(), t.rif, QString(), QString(), true);
        QCOMPARE(e.totali.prossimaRiga, 1);
        QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM fatte WHERE numero = 4"_s)), Currency());
        // An unused slot is stored as two blanks, not as an empty text, so the old code 04 is
        // really overwritten.
        QCOMPARE(value(u"SELECT iva01 FROM fatte WHERE numero = 4"_s).toString(), u"  "_s);
        // Final stored totals shown as stored.
        const Totali m = memorizzati(*leggiTestata(db(), t.rif), {});
        QCOMPARE(m.totale, Currency());
    }

    // Deleting a line undoes its stock movement and works the totals out again, with the same
    // quantity sign as the save: 3 copies sold come back, 3 copies returned go out again.
    void deleteLine()
    {
        Testata t = stored(4);
        QVERIFY(!save(t, riga(kTitoloA, u"3"_s)).refusal);
        QVERIFY(!save(t, riga(kTitoloB, u"1"_s)).refusal);
        QCOMPARE(qgia(kTitoloA), 7);
        QVERIFY(!cancellaRiga(db(), clock_, t.rif, tipo(), 1, QString(), QString()));
        QCOMPARE(qgia(kTitoloA), 10);
        QCOMPARE(lines(), 1);
        // Only the copy of title B at 12 is left, so the header was recalculated by the delete
        // itself.
        QCOMPARE(currencyFromVariant(value(u"SELECT totimp FROM fatte WHERE numero = 4"_s)), eur("12"));
        // A credit-note line of -3 takes its 3 copies out again.
        Testata n = stored(5, u"NCREDCLI"_s);
        QVERIFY(!save(n, riga(kTitoloA, u"-3"_s), u"NCREDCLI"_s).refusal);
        QCOMPARE(qgia(kTitoloA), 13);
        // Line numbers start from 1 in each invoice, so this is the credit note's line and not one
        // of invoice 4.
        QVERIFY(!cancellaRiga(db(), clock_, n.rif, tipo(u"NCREDCLI"_s), 1, QString(), QString()));
        QCOMPARE(qgia(kTitoloA), 10);
        // A line made from a delivery note is refused; so is any line of a closed invoice.
        run(db(), u"UPDATE fatmo SET numbo = 12 WHERE bnumer = 4"_s);
        // The remaining line is still number 2: deleting the first does not renumber those after
        // it.
        QCOMPARE(cancellaRiga(db(), clock_, t.rif, tipo(), 2, QString(), QString())->message, kDaDdt);
        bloccaSblocca(db(), t.rif);
        // The same line now gets the other message, so the invoice being closed is checked before
        // the line's origin.
        QCOMPARE(cancellaRiga(db(), clock_, t.rif, tipo(), 2, QString(), QString())->message, kNonModificabile);
        QCOMPARE(lines(), 1);
    }

    void deleteInvoiceCounter_data()
    {
        QTest::addColumn<qint32>("numero");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<bool>("counterRow");
        QTest::addColumn<bool>("withLine");
        // Deleting the invoice that holds the counter frees its number, 57 to 56. Deleting one
        // below leaves the counter alone, so a gap stays.
        QTest::newRow("holds the counter") << 57 << qint64(56) << true << true;
        QTest::newRow("below the counter") << 55 << qint64(57) << true << true;
        QTest::newRow("no counter row") << 57 << qint64(0) << false << true;
        QTest::newRow("no lines") << 57 << qint64(56) << true << false;
    }
    void deleteInvoiceCounter()
    {
        QFETCH(qint32, numero);
        QFETCH(qint64, after);
        QFETCH(bool, counterRow);
        QFETCH(bool, withLine);
        stored(57);
        // Number 57 is already stored, so a second header for it is built in memory; number 55 is
        // saved now and does not lower the counter.
        Testata t = numero == 57 ? testataFattura(57) : stored(numero);
        // Without this the new header for 57 would be taken for a new invoice on a held number,
        // and the line save would be refused.
        t.nuovo = false;
        if (withLine) QVERIFY(!save(t, riga(kTitoloA, u"3"_s)).refusal);
        // Done after the last save, so that the delete itself meets the missing row.
        if (!counterRow) run(db(), u"DELETE FROM numeri WHERE tipo = 'FA'"_s);
        QVERIFY(!elimina(db(), clock_, t.rif, tipo()));
        QCOMPARE(counter(), after);
        // A missing counter row must not be created by the delete.
        QCOMPARE(value(u"SELECT COUNT(*) FROM numeri WHERE tipo = 'FA'"_s).toInt(), counterRow ? 1 : 0);
        QCOMPARE(qgia(kTitoloA), 10);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE bnumer = :n"_s, {{u"n"_s, numero}}).toInt(), 0);
        QVERIFY(!leggiTestata(db(), t.rif));
        // Gone already: nothing more to delete, and the counter stays.
        QVERIFY(!elimina(db(), clock_, t.rif, tipo()));
        QCOMPARE(counter(), after);
    }

    void deleteInvoiceReturnsNoteLines_data()
    {
        QTest::addColumn<int>("invoiced");
        QTest::addColumn<int>("returnedAs");
        QTest::newRow("middle line") << 2 << 4;
        QTest::newRow("last line") << 3 << 3;
    }
    void deleteInvoiceReturnsNoteLines()
    {
        QFETCH(int, invoiced);
        QFETCH(int, returnedAs);
        // Note 12 (consignment) with lines 1, 2, 3, one of them invoiced.
        run(db(), u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, flagfa, cliente) "
                  "VALUES (1, 2026, 12, 'B4', 'DDTCONDEP', 'F', 2)"_s);
        // Only the invoiced line is marked F; the others still wait to be invoiced and must come
        // through the delete untouched.
        for (int b = 1; b <= 3; ++b)
            run(db(), u"INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, articoli, quantita, bflag2) "
                      "VALUES (1, 2026, 12, 'B4', :b, '9788804668237', 1, :f)"_s,
                {{u"b"_s, b}, {u"f"_s, b == invoiced ? u"F"_s : u"B"_s}});
        Testata t = stored(4);
        QVERIFY(!save(t, riga(kTitoloA, u"2"_s)).refusal);     // from the note
        QVERIFY(!save(t, riga(kTitoloB, u"1"_s)).refusal);     // typed
        // Links the first invoice line to the note by hand, because a line saved as typed carries
        // no note.
        run(db(), u"UPDATE fatmo SET annobo = 2026, numbo = 12, codtipdocbo = 'B4', bnsbo = :b WHERE bns = 1"_s,
            {{u"b"_s, invoiced}});
        // Read after the lines are saved, so the comparison below measures the delete alone.
        const qint64 qcont = value(u"SELECT qcont FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong();
        QVERIFY(!elimina(db(), clock_, t.rif, tipo()));
        QCOMPARE(value(u"SELECT flagfa FROM bolte WHERE numero = 12"_s).toString(), u"B"_s);
        // Still three: the invoiced line is replaced by the returned one and not doubled.
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bnumer = 12"_s).toInt(), 3);
        // The quantity is the 2 on the invoice, not the 1 the note line had before; the amount, 2
        // x 12 = 24, follows it.
        QCOMPARE(value(u"SELECT quantita FROM bolmo WHERE bnumer = 12 AND bns = :b"_s, {{u"b"_s, returnedAs}}).toLongLong(), 2);
        QCOMPARE(value(u"SELECT bflag2 FROM bolmo WHERE bnumer = 12 AND bns = :b"_s, {{u"b"_s, returnedAs}}).toString(), u"B"_s);
        QCOMPARE(currencyFromVariant(value(u"SELECT totrig FROM bolmo WHERE bnumer = 12 AND bns = :b"_s,
                                           {{u"b"_s, returnedAs}})),
                 eur("24"));
        // The 2 copies go back on consignment, so qcont rises by 2 while qgia returns to 10.
        QCOMPARE(value(u"SELECT qcont FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong(), qcont + 2);
        QCOMPARE(qgia(kTitoloA), 10);
        QCOMPARE(qgia(kTitoloB), 10);
        QCOMPARE(lines(), 0);
    }

    void deleteLineCases_data()
    {
        QTest::addColumn<QString>("tipoDoc");
        QTest::addColumn<bool>("nota");       // a text line ("NO")
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<int>("numbo");
        QTest::addColumn<qint64>("stockAfter");
        QTest::addColumn<QString>("refused");
        // Title A stands at 10 before the line is saved.
        QTest::newRow("invoice line of 3") << u"FATTIMM"_s << false << u"3"_s << 0 << qint64(10) << QString();
        QTest::newRow("credit-note line of -3") << u"NCREDCLI"_s << false << u"-3"_s << 0 << qint64(10) << QString();
        QTest::newRow("type not moving stock") << u"FATTDIFF"_s << false << u"3"_s << 0 << qint64(10) << QString();
        // The note number blocks the delete of title lines only; a text line carrying one can
        // still be deleted.
        QTest::newRow("text line with a note number") << u"FATTIMM"_s << true << u"0"_s << 12 << qint64(10) << QString();
        // The refusal comes before any stock moves, so the title stays at the 7 left by the sale.
        QTest::newRow("title line from a note") << u"FATTIMM"_s << false << u"3"_s << 12 << qint64(7) << kDaDdt;
    }
    void deleteLineCases()
    {
        QFETCH(QString, tipoDoc);
        QFETCH(bool, nota);
        QFETCH(QString, quantita);
        QFETCH(int, numbo);
        QFETCH(qint64, stockAfter);
        QFETCH(QString, refused);
        Testata t = stored(4, tipoDoc);
        Riga r = nota ? riga(QString(), quantita, u"0"_s) : riga(kTitoloA, quantita);
        if (nota) r.tipo_riga = u"NO"_s;
        QVERIFY(!save(t, r, tipoDoc).refusal);
        // A text line naming a title and a quantity still moves no stock.
        if (nota) run(db(), u"UPDATE fatmo SET articoli = :c, quantita = 3"_s, {{u"c"_s, kTitoloA}});
        // 0 means that the line comes from no note. There is just one line in the table, so no
        // condition is needed.
        run(db(), u"UPDATE fatmo SET numbo = :n"_s, {{u"n"_s, numbo}});
        const std::optional<Refusal> out = cancellaRiga(db(), clock_, t.rif, tipo(tipoDoc), 1, QString(), QString());
        // Turning the optional into a text lets one comparison cover both outcomes: an empty text
        // stands for an accepted delete.
        QCOMPARE(out ? out->message : QString(), refused);
        QCOMPARE(qgia(kTitoloA), stockAfter);
        QCOMPARE(lines(), refused.isEmpty() ? 0 : 1);
    }

    // Each row makes the database fail at a different step of the delete, chosen so that other
    // steps may already have been written by then.
    void failedDeleteLeavesEverything_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("condition");
        // The condition is SQL text evaluated by the database, so the title code needs its own
        // quotes.
        const QString b = u"'"_s + kTitoloB + u"'"_s;
        QTest::newRow("the note marked to invoice") << u"bolte"_s << u"UPDATE"_s << u"NEW.flagfa = 'B'"_s;
        QTest::newRow("the second line's stock") << u"articoli"_s << u"UPDATE"_s << u"NEW.codart = "_s + b;
        QTest::newRow("the second line given back") << u"bolmo"_s << u"INSERT"_s << u"NEW.articoli = "_s + b;
        // Only the third invoice line fails, so the delete breaks while the table is being emptied
        // and not before it starts.
        QTest::newRow("the invoice lines") << u"fatmo"_s << u"DELETE"_s << u"OLD.bns = 3"_s;
    }
    void failedDeleteLeavesEverything()
    {
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(QString, condition);
        // Invoice 57, holding the counter: two lines from consignment note 12
        // (its lines 2 and 3) and a typed one.
        run(db(), u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, flagfa, cliente) "
                  "VALUES (1, 2026, 12, 'B4', 'DDTCONDEP', 'F', 2)"_s);
        for (int b = 1; b <= 3; ++b)
            run(db(), u"INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, articoli, quantita, bflag2) "
                      "VALUES (1, 2026, 12, 'B4', :b, :c, 1, :f)"_s,
                {{u"b"_s, b}, {u"c"_s, b == 3 ? kTitoloB : kTitoloA}, {u"f"_s, b == 1 ? u"B"_s : u"F"_s}});
        Testata t = stored(57);
        QVERIFY(!save(t, riga(kTitoloA, u"2"_s)).refusal);
        QVERIFY(!save(t, riga(kTitoloB, u"1"_s)).refusal);
        QVERIFY(!save(t, riga(kTitoloA, u"1"_s)).refusal);
        run(db(), u"UPDATE fatmo SET annobo = 2026, numbo = 12, codtipdocbo = 'B4', bnsbo = bns + 1 WHERE bns < 3"_s);
        QCOMPARE(counter(), 57);
        // Taken after all the preparation, so that any difference later comes from the failed
        // delete.
        const QStringList before = snapshot();

        injectFailure(db(), table, event, condition);
        bool failed = false;
        try {
            elimina(db(), clock_, t.rif, tipo());
        } catch (const DbError&) {
            failed = true;
        }
        // Without an exception the injected failure never struck, and equal snapshots would prove
        // nothing about the rollback.
        QVERIFY(failed);
        QCOMPARE(snapshot(), before);

        // Once the failure is gone the same delete goes through whole.
        removeFailure(db(), table);
        QVERIFY(!elimina(db(), clock_, t.rif, tipo()));
        QCOMPARE(counter(), 56);
        // Title A gave 2 copies to the first line and 1 to the third, so it stood at 7 before both
        // came back.
        QCOMPARE(qgia(kTitoloA), 10);
        QCOMPARE(value(u"SELECT flagfa FROM bolte WHERE numero = 12"_s).toString(), u"B"_s);
        // All three note lines wait for an invoice again: the first was never invoiced and the
        // other two have returned.
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bflag2 = 'B'"_s).toInt(), 3);
        QCOMPARE(lines(), 0);
    }

    void deleteDeferredAndClosed()
    {
        // A deferred invoice's lines carry the note but no note line: nothing returns.
        run(db(), u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, flagfa, cliente) "
                  "VALUES (1, 2026, 12, 'B1', 'DDTVEN', 'F', 2)"_s);
        Testata t = stored(4, u"FATTDIFF"_s);
        QVERIFY(!save(t, riga(kTitoloA, u"2"_s), u"FATTDIFF"_s).refusal);
        // There is no condition because invoice 4 has the only line so far; the line of invoice 5
        // is saved after this on purpose.
        run(db(), u"UPDATE fatmo SET annobo = 2026, numbo = 12, codtipdocbo = 'B1'"_s);
        Testata c = stored(5);
        QVERIFY(!save(c, riga(kTitoloA, u"1"_s)).refusal);
        // Being posted closes an invoice as the lock does, and its delete is refused with the same
        // message.
        segnaContabilizzata(db(), c.rif);
        QCOMPARE(elimina(db(), clock_, c.rif, tipo())->message, kNonModificabile);
        QVERIFY(leggiTestata(db(), c.rif));
        QVERIFY(!elimina(db(), clock_, t.rif, tipo(u"FATTDIFF"_s)));
        // The note stays marked as invoiced and no note lines appear, unlike the consignment note
        // in the tests above.
        QCOMPARE(value(u"SELECT flagfa FROM bolte WHERE numero = 12"_s).toString(), u"F"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo"_s).toInt(), 0);
        // The line left belongs to invoice 5, whose delete was refused.
        QCOMPARE(lines(), 1);
    }

    void lines2005()
    {
        // Series F1 of 2005 keeps its lines under FA.
        QCOMPARE(serieRighe(RifFattura{1, 2005, 1, u"F1"_s}), u"FA"_s);
        // The rule holds for 2005 alone; a year later the same series keeps its lines under its
        // own code.
        QCOMPARE(serieRighe(RifFattura{1, 2006, 1, u"F1"_s}), u"F1"_s);
        run(db(), u"INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, articoli, quantita, prezzo, totrig, iva, "
                  "bflag1, tipmov) VALUES (1, 2005, 1, 'FA', 1, '9788804668237', 2, 100000, 200000, '04', 'V', 'AR')"_s);
        // Asks for series F1 and must find the row stored under FA, so the reader applies the same
        // mapping as serieRighe.
        const QList<QVariantMap> l = leggiRighe(db(), RifFattura{1, 2005, 1, u"F1"_s});
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].value(u"Quantita"_s).toLongLong(), 2);
    }
};

// Starts the tests without a graphical application, so no display is needed. The moc file is
// included below because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestFattura)
#include "tst_fattura.moc"
