// The invoice made from one delivery note, on both engines: the quantity to
// invoice and the remainder lines, prices and last terms, numbering and
// refusals that write nothing, the note's marks, the totals, stock and
// consignment, two workstations at once, a note the deferred run has
// invoiced, and a failure halfway.

#include "fatturafixture.h"
#include "faults.h"
#include "workstations.h"
#include "db/claim.h"
#include "db/transaction.h"
#include "documents/ddtorder.h"
#include "documents/invoicecreation.h"
#include "documents/invoicerun.h"
#include "documents/noteinvoice.h"


using namespace Qt::StringLiterals;
using namespace Documents::FatturaBolla;

namespace {

// Amounts in these tests are written as text with a decimal comma, so "12,345" keeps its third
// decimal exactly. The parse result is dereferenced straight away, so the text must be one that
// Currency::parse accepts.
Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// A note line as the test stores it.
struct Linea {
    // The defaults describe a line that is invoiced whole: 10 copies delivered, 10 to invoice at
    // 10, total 100, marked B as still to invoice. A test that stores Linea{} therefore gets no
    // remainder line, and one that wants a remainder sets colli to something other than quantita.
    qint32 bns = 1;
    QString codice = kTitoloA;
    qint64 quantita = 10;
    // The copies to invoice as typed on the note, held as a variant so that a Null and a 0 can be
    // stored as different values.
    QVariant colli = 10;   // Null: never typed
    const char* prezzo = "10";
    double sconto = 0;
    const char* totrig = nullptr;   // nullptr: price x quantity to invoice
    // B is a line still to invoice and F one already invoiced. A null QString is stored as SQL
    // NULL, which makes the line a text row without a state.
    QString bflag2 = u"B"_s;
    QString iva = u"04"_s;
    // V is an ordinary sale. The totals test uses O for a free copy, which is kept out of the
    // taxable total.
    QString bflag1 = u"V"_s;
    QString unitam = u"CP"_s;
};

} // namespace

// Each test writes a note straight into bolte and bolmo, runs the invoice creation through
// elabora, and reads the tables back with plain SQL. As the note is never saved through its own
// editor here, nothing that saving it would do to stock has happened. The tests on order notes are
// the exception: there the order run makes the note and moves the stock itself. Invoice numbers in
// the checks follow from the fixture's FA counter for 2026, which starts at 3.
class TestNoteInvoice : public QObject {
    Q_OBJECT
private:
    // A new installation for each test, made in init and dropped in cleanup, so rows, counters and
    // triggers left by one test do not reach the next.
    std::unique_ptr<TestInstallation> inst_;
    // Stands still at kOggi, the date the notes and requests carry too, so dates and the current
    // month in the checks do not depend on the day the tests run.
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    // A NULL result reads as 0. That matters for a SUM over no rows, which SQL returns as NULL:
    // the sum of the open copies on a fully invoiced note comes out as 0.
    qint64 count(const QString& sql, const QVariantMap& v = {}) { return value(sql, v).toLongLong(); }

    // Stores the header alone, open (flagfa B), for customer 2. The values 3 for commesso and 7
    // for codtra are there to be found again on the invoice header. The default type DDTSEMPL is
    // the one init adds, which moves no stock.
    void storeNote(qint32 numero, const QString& tipo = u"DDTSEMPL"_s, const QString& serie = u"B6"_s,
                   qint16 anno = 2026)
    {
        // tipodoc is padded to 13 characters with fixedText, the same form the invoice header is
        // compared with later.
        insertRow(db(), u"bolte"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"codtipdoc"_s, serie},
                   {u"tipodoc"_s, fixedText(tipo, 13)}, {u"dataor"_s, kOggi}, {u"cliente"_s, 2},
                   {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"flagfa"_s, u"B"_s}, {u"regis"_s, u""_s},
                   {u"commesso"_s, 3}, {u"codlis"_s, u"01"_s}, {u"agente"_s, 0}, {u"codtra"_s, 7}});
    }
    // Stores a line under the note of the same number, series and year. The line is dated the day
    // before the note, so a test can tell the line's own date from the note's.
    void storeLine(qint32 numero, const Linea& l, const QString& serie = u"B6"_s, qint16 anno = 2026)
    {
        // The copies the total is worked out on: the typed ones, or the delivered ones when colli
        // is 0 or Null. With 10 delivered and 6 typed at 12,50 the stored total is 75,00, not
        // 125,00.
        const qint64 q = quantitaDaFatturare(l.colli, l.quantita);
        // An explicit totrig is stored as given, without rounding, which lets the totals test put
        // half a cent on a line.
        const Currency totrig = l.totrig ? eur(l.totrig) : (eur(l.prezzo) * q).rounded(2);
        // Price and both costs get the same amount, so a test can follow all three to the invoice
        // with one number. imballo is 5 so that the 1 given to a remainder line stands out. The
        // bflag2 entry turns a null QString into a typed NULL, as an empty string would be a
        // different value in the column.
        insertRow(db(), u"bolmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"codtipdoc"_s, serie},
                   {u"bns"_s, l.bns}, {u"bdator"_s, kOggi.addDays(-1)}, {u"tipmov"_s, u"AR"_s}, {u"articoli"_s, l.codice},
                   {u"descrizione"_s, u"RIGA %1"_s.arg(l.bns)}, {u"quantita"_s, l.quantita}, {u"colli"_s, l.colli},
                   {u"prezzo"_s, QVariant::fromValue(eur(l.prezzo))}, {u"sconto"_s, l.sconto},
                   {u"totrig"_s, QVariant::fromValue(totrig)}, {u"iva"_s, l.iva}, {u"unitam"_s, l.unitam},
                   {u"imballo"_s, 5}, {u"costof"_s, QVariant::fromValue(eur(l.prezzo))},
                   {u"cosmp"_s, QVariant::fromValue(eur(l.prezzo))}, {u"bflag1"_s, l.bflag1},
                   {u"bflag2"_s, l.bflag2.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(l.bflag2)},
                   {u"commesso"_s, 3}, {u"codafo"_s, u"F1"_s}, {u"scopro"_s, 0}});
    }
    // A request for an immediate invoice in series FA, dated kOggi, that moves stock. The series
    // and year arguments belong to the note; the invoice's own year is r.anno, which a test
    // changes separately to invoice in another year.
    Richiesta request(qint32 numero, const QString& serie = u"B6"_s, qint16 anno = 2026)
    {
        Richiesta r;
        r.bolla = Documents::RifDocumento{1, anno, numero, serie};
        r.cod_tipo_doc = u"FATTIMM"_s;
        r.serie = u"FA"_s;
        r.anno = 2026;
        // Asks the invoice to move the stock. Whether copies really move also depends on the
        // note's type: with DDTVEN they stay where they are even with this set.
        r.magazzino = true;
        r.testata.dataor = kOggi;
        r.testata.dataus = kOggi;
        r.testata.datasco = kOggi;
        r.testata.oraus = u"10:30"_s;
        r.testata.causa = u"VENDITA"_s;
        r.testata.porto = u"FRANCO"_s;
        r.testata.codsede = 0;
        r.testata.codpagamento = 12;
        r.testata.ivaspe = u"22"_s;
        return r;
    }
    // Logs the reason of a refusal, so that a failed QVERIFY(!refusal) shows why in the test
    // output. Tests that expect a refusal call elabora directly and keep the log free of that
    // warning.
    Esito invoice(const Richiesta& r)
    {
        const Esito e = elabora(db(), clock_, r);
        if (e.refusal) qWarning("refused: %s", qPrintable(e.refusal->message));
        return e;
    }
    // Returns one stored line as a map, or an empty map when there is none. A value read from an
    // empty map turns into 0 or an empty text, so a check against a non-zero number fails when the
    // row is missing. The table name is put into the SQL text because an identifier cannot be
    // bound as a parameter.
    QVariantMap line(const QString& table, qint32 numero, qint32 bns, const QString& serie, qint16 anno = 2026)
    {
        Query q = run(db(),
                      u"SELECT * FROM %1 WHERE codute = 1 AND bannoc = :a AND bnumer = :n AND codtipdoc = :s AND bns = :b"_s
                          .arg(table),
                      {{u"a"_s, anno}, {u"n"_s, numero}, {u"s"_s, serie}, {u"b"_s, bns}});
        return q.next() ? q.row() : QVariantMap();
    }
    // The k-th line a note gave its invoice: the invoice's line 1 is the note's reference row.
    QVariantMap invoiceLine(qint32 numero, qint32 k) { return line(u"fatmo"_s, numero, k + 1, u"FA"_s); }
    QVariantMap noteLine(qint32 bns, qint32 numero = 1) { return line(u"bolmo"_s, numero, bns, u"B6"_s); }
    QString flagfa(qint32 numero = 1, const QString& serie = u"B6"_s)
    {
        return value(u"SELECT flagfa FROM bolte WHERE numero = :n AND codtipdoc = :s"_s, {{u"n"_s, numero}, {u"s"_s, serie}})
            .toString();
    }
    // The last number given out in series FA for the year. A successful run raises it by one; a
    // refused or failed run must leave it, or the numbering would have a gap.
    qint64 counter(qint16 anno = 2026)
    {
        return count(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'FA' AND anno = :a"_s, {{u"a"_s, anno}});
    }
    static Currency money(const QVariant& v) { return currencyFromVariant(v); }
    // What a refused or failed run must leave as it found.
    QString snapshot()
    {
        QStringList parts;
        for (const char* sql : {"SELECT COUNT(*) FROM fatte", "SELECT COUNT(*) FROM fatmo", "SELECT COUNT(*) FROM bolmo",
                                "SELECT COUNT(*) FROM bolmo WHERE bflag2 = 'F'", "SELECT COUNT(*) FROM ultprezzo",
                                "SELECT COUNT(*) FROM bolte WHERE flagfa = 'F'",
                                "SELECT SUM(ultnum) FROM numeri WHERE tipo = 'FA'",
                                "SELECT SUM(qgia) + SUM(qven) + SUM(qcont) FROM articoli",
                                "SELECT COUNT(*) FROM articoli WHERE tipges = 'M'"})
            parts.append(value(QString::fromLatin1(sql)).toString());
        return parts.join(u' ');
    }

private slots:
    // Qt Test calls this before each test function and before each data row, so a test with five
    // rows starts five times from the same data.
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"fatture"_s, [](Database& d) { fillInvoiceData(d); }));
        // A QSKIP issued here skips the test that was about to run, so an engine that is not
        // available shows as skipped and not as failed.
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        // A note type that moves no stock, the invoice counter of 2027 and a
        // title that does not count in stock.
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno, conto_dep, posi) VALUES "
                  "('DDTSEMPL', 'DDT senza magazzino', 'NO', 'B6', '', '', 'B')"_s);
        // With the 2027 counter at 0, the first invoice of that year gets number 1, while 2026
        // goes on from 3. The B6 row is the counter that DDTSEMPL names as its own.
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'B6', 2026, 0), (1, 'FA', 2027, 0)"_s);
        // Clears the mark on the titles, so that the M found after a run was put there by that
        // run.
        run(db(), u"UPDATE articoli SET tipges = '' "_s);
    }
    void cleanup() { inst_.reset(); }

    // --- Quantity to invoice and remainders ------------------------------------------

    void remainder_data()
    {
        // Each row says how many copies were delivered, how many were typed, how many the invoice
        // must take, and what is left over. The rest is delivered minus invoiced: 10 - 6 = 4
        // copies, worth 50,00 at 12,50, and 10 - 12 = -2 copies, worth -25,00.
        QTest::addColumn<qint64>("quantita");
        QTest::addColumn<QVariant>("colli");
        QTest::addColumn<qint64>("invoiced");
        QTest::addColumn<qint64>("left");         // 0: no remainder line
        QTest::addColumn<QString>("leftTotal");
        QTest::newRow("10/10 whole") << qint64(10) << QVariant(10) << qint64(10) << qint64(0) << QString();
        QTest::newRow("10/6 part") << qint64(10) << QVariant(6) << qint64(6) << qint64(4) << u"50,00"_s;
        QTest::newRow("10/12 over") << qint64(10) << QVariant(12) << qint64(12) << qint64(-2) << u"-25,00"_s;
        // Zero means that no quantity was typed, not that nothing is to be invoiced: the whole
        // delivery goes on the invoice and the note closes.
        QTest::newRow("colli 0: delivered") << qint64(10) << QVariant(0) << qint64(10) << qint64(0) << QString();
        QTest::newRow("colli Null: delivered") << qint64(7) << QVariant(QMetaType::fromType<int>()) << qint64(7)
                                               << qint64(0) << QString();
    }
    // Invoices a note with a single line and follows both results: the line on the invoice and the
    // line that stays open on the note. The note line is number 3 and not 1, so its remainder has
    // to come out as 4.
    void remainder()
    {
        QFETCH(qint64, quantita);
        QFETCH(QVariant, colli);
        QFETCH(qint64, invoiced);
        QFETCH(qint64, left);
        QFETCH(QString, leftTotal);
        storeNote(1);
        Linea l;
        l.bns = 3;
        l.quantita = quantita;
        l.colli = colli;
        l.prezzo = "12,50";
        storeLine(1, l);
        const Esito e = invoice(request(1));
        QVERIFY(!e.refusal);
        // The fixture's counter stands at 3, so the first invoice made is number 4. Most tests
        // below look for that number.
        QCOMPARE(e.numero, 4);

        const QVariantMap f = invoiceLine(4, 1);
        QCOMPARE(f.value(u"quantita"_s).toLongLong(), invoiced);
        QCOMPARE(money(f.value(u"totrig"_s)), (eur("12,50") * invoiced).rounded(2));   // the note line's own
        QCOMPARE(noteLine(3).value(u"bflag2"_s).toString(), u"F"_s);
        QCOMPARE(noteLine(3).value(u"quantita"_s).toLongLong(), quantita);   // the line keeps what it said
        const QVariantMap rest = noteLine(4);
        // With nothing left over no line is added and the note is closed. Any other difference, a
        // negative one included, leaves a line to invoice and keeps the note at B.
        if (left == 0) {
            QVERIFY(rest.isEmpty());
            QCOMPARE(flagfa(), u"F"_s);
            return;
        }
        QCOMPARE(rest.value(u"quantita"_s).toLongLong(), left);
        // The remainder is written with no typed quantity, so the next run takes it whole unless
        // someone types a smaller one. A number left here would be read as the copies to invoice.
        QCOMPARE(rest.value(u"colli"_s).toLongLong(), 0);
        QCOMPARE(money(rest.value(u"totrig"_s)).format(u"#,##0.00"), leftTotal);
        // The line it comes from was stored with 5, so a 1 shows that the pack is set anew and not
        // copied, unlike the unit checked below.
        QCOMPARE(rest.value(u"imballo"_s).toLongLong(), 1);
        QCOMPARE(rest.value(u"bflag2"_s).toString(), u"B"_s);
        QCOMPARE(rest.value(u"unitam"_s).toString(), u"CP"_s);
        QCOMPARE(flagfa(), u"B"_s);
        // The note's total takes in the copies left: the invoiced line's and
        // the remainder's, every copy delivered at 12,50.
        QCOMPARE(money(value(u"SELECT totale FROM bolte WHERE numero = 1"_s)), (eur("12,50") * quantita).rounded(2));
    }

    void secondRunInvoicesTheRemainderAndClosesTheNote()
    {
        storeNote(1);
        Linea l;
        l.colli = 6;
        l.prezzo = "12,50";
        storeLine(1, l);
        QVERIFY(!invoice(request(1)).refusal);
        QCOMPARE(flagfa(), u"B"_s);
        const Esito again = invoice(request(1));
        QVERIFY(!again.refusal);
        QCOMPARE(again.numero, 5);
        const QVariantMap f = invoiceLine(5, 1);
        QCOMPARE(f.value(u"quantita"_s).toLongLong(), 4);
        QCOMPARE(money(f.value(u"prezzo"_s)), eur("12,50"));
        QCOMPARE(money(f.value(u"totrig"_s)), eur("50"));
        QCOMPARE(f.value(u"bnsbo"_s).toLongLong(), 2);
        QCOMPARE(money(value(u"SELECT totimp FROM fatte WHERE numero = 5"_s)), eur("50"));
        // The original line and its remainder. The second run left nothing over, so it must not
        // add a third line with zero copies.
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo"_s), 2);
        QCOMPARE(flagfa(), u"F"_s);
    }

    void remaindersAreNumberedAboveTheWholeNote()
    {
        storeNote(1);
        for (qint32 bns : {2, 5}) {
            Linea l;
            l.bns = bns;
            l.colli = 4;
            storeLine(1, l);
        }
        Linea invoiced;   // a later line already invoiced: not selected
        invoiced.bns = 6;
        invoiced.bflag2 = u"F"_s;
        storeLine(1, invoiced);
        QVERIFY(!invoice(request(1)).refusal);
        // Each open line had 10 copies and 4 typed, so 6 are left on each of the two new lines.
        QCOMPARE(noteLine(7).value(u"quantita"_s).toLongLong(), 6);
        QCOMPARE(noteLine(8).value(u"quantita"_s).toLongLong(), 6);
        QCOMPARE(noteLine(6).value(u"bflag2"_s).toString(), u"F"_s);
        // The three lines stored by the test and the two remainders: the line already invoiced
        // gave none.
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo"_s), 5);
    }

    // The gaps in the note's numbering (2, 5, 9) are closed on the invoice, where its lines are 2,
    // 3 and 4 after the reference row. The link back to the original number is kept in bnsbo.
    void invoiceLinesAreNumberedInOrderAndPointBack()
    {
        storeNote(1);
        const qint32 bns[] = {2, 5, 9};
        for (qint32 b : bns) {
            Linea l;
            l.bns = b;
            storeLine(1, l);
        }
        Linea text;   // a text row carries no state: it is not invoiced
        text.bns = 4;
        text.bflag2 = QString();
        storeLine(1, text);
        QVERIFY(!invoice(request(1)).refusal);
        // The note's reference row first, as the deferred run writes it, then its three lines.
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo"_s), 4);
        const QVariantMap rif = line(u"fatmo"_s, 4, 1, u"FA"_s);
        // Compared with the text that InvoiceRun builds, so that an invoice made from one note and
        // one made by the deferred run name the note in the same words.
        QCOMPARE(rif.value(u"descrizione"_s).toString(), Documents::InvoiceRun::testoRiferimentoBolla(1, kOggi));
        QCOMPARE(rif.value(u"tipmov"_s).toString(), u"NO"_s);
        QCOMPARE(rif.value(u"numbo"_s).toLongLong(), 1);
        QCOMPARE(rif.value(u"codtipdocbo"_s).toString(), u"B6"_s);
        QCOMPARE(rif.value(u"databo"_s).toDate(), kOggi);
        // The reference row names the note but no line of it, and has no quantity and no total, so
        // it adds nothing to the invoice.
        QVERIFY(rif.value(u"bnsbo"_s).isNull() && rif.value(u"quantita"_s).isNull() && rif.value(u"totrig"_s).isNull());
        for (int k = 0; k < 3; ++k) {
            const QVariantMap f = invoiceLine(4, k + 1);
            QCOMPARE(f.value(u"bnsbo"_s).toLongLong(), bns[k]);
            QCOMPARE(f.value(u"numbo"_s).toLongLong(), 1);
            QCOMPARE(f.value(u"annobo"_s).toLongLong(), 2026);
            QCOMPARE(f.value(u"codtipdocbo"_s).toString(), u"B6"_s);
            QCOMPARE(f.value(u"databo"_s).toDate(), kOggi);   // the note's date, which the invoice names
            // storeLine dated the note line one day earlier, so kOggi here shows that the line's
            // own date was not carried over.
            QCOMPARE(f.value(u"bdator"_s).toDate(), kOggi);
            QCOMPARE(f.value(u"colli"_s).toLongLong(), 10);
        }
        QCOMPARE(flagfa(), u"F"_s);   // the text row keeps no note open
    }

    // Lines with colli 0, as the order run leaves them: 2, 4 and 6 copies delivered and no
    // quantity typed. The invoice takes them as delivered, 12 copies at 10 for a total of 120, and
    // no remainder lines appear.
    void noteMadeFromAnOrderIsInvoicedWhole()
    {
        storeNote(1);
        for (qint32 b : {1, 2, 3}) {
            Linea l;
            l.bns = b;
            l.quantita = b * 2;
            l.colli = 0;
            storeLine(1, l);
        }
        QVERIFY(!invoice(request(1)).refusal);
        for (qint32 b : {1, 2, 3}) QCOMPARE(invoiceLine(4, b).value(u"quantita"_s).toLongLong(), b * 2);
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo"_s), 3);
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo WHERE bflag2 = 'F'"_s), 3);
        QCOMPARE(flagfa(), u"F"_s);
        QCOMPARE(money(value(u"SELECT totimp FROM fatte"_s)), eur("120"));
    }

    // Goes through the real order run instead of storing the note by hand, so the delivery has
    // already taken the copies out of stock. The request still asks the invoice to move stock, and
    // the test shows that it does not do so a second time.
    void noteFromTheOrderRunIsInvoicedWithoutMovingStockAgain()
    {
        insertRow(db(), u"testa"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 5}, {u"cliente"_s, 2},
                                    {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"codpagamento"_s, 12}});
        for (qint32 b : {1, 2})
            insertRow(db(), u"movimenti"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 5}, {u"bns"_s, b},
                       {u"articoli"_s, b == 1 ? kTitoloA : kTitoloB}, {u"colli"_s, 3 * b},
                       {u"quantita"_s, QVariant::fromValue(Currency::fromWhole(3 * b))},
                       {u"prezzo"_s, QVariant::fromValue(eur("10"))},
                       {u"totrig"_s, QVariant::fromValue(Currency::fromWhole(30 * b))}, {u"iva"_s, u"04"_s},
                       {u"bflag1"_s, u"V"_s}, {u"bflag2"_s, u"O"_s}});
        Documents::Ddt::Elabora o;
        o.codutente = 1;
        o.anno = 2026;
        o.ordine = 5;
        o.cod_tipo_doc = u"DDTVEN"_s;
        o.tipo = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
        o.trasporto.data_doc = kOggi;
        const Documents::Ddt::EsitoElabora nota = Documents::Ddt::elabora(db(), clock_, o);
        QVERIFY(!nota.refusal);
        // The condition the invoice depends on: the order run types no quantity to invoice, so the
        // delivered quantity is what gets invoiced.
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo WHERE colli <> 0"_s), 0);
        // 10 copies less the 3 delivered. The same 7 is expected again after the invoice; 4 would
        // mean that the copies were taken twice.
        QCOMPARE(count(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}), 7);

        const Esito e = invoice(request(nota.numero, u"B1"_s));
        QVERIFY(!e.refusal);
        QCOMPARE(invoiceLine(e.numero, 1).value(u"quantita"_s).toLongLong(), 3);
        QCOMPARE(invoiceLine(e.numero, 2).value(u"quantita"_s).toLongLong(), 6);
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo"_s), 2);
        QCOMPARE(flagfa(nota.numero, u"B1"_s), u"F"_s);
        QCOMPARE(money(value(u"SELECT totimp FROM fatte"_s)), eur("90"));
        QCOMPARE(count(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}), 7);
    }

    // A price with three decimals shows where rounding may happen: on line totals, never on the
    // stored price. Had the price been rounded to cents first, 6 copies would come to a different
    // total than 74,07.
    void pricesStayAsStoredOnLinesAndInLastTerms()
    {
        storeNote(1);
        Linea l;
        l.quantita = 10;
        l.colli = 6;
        l.prezzo = "12,345";
        storeLine(1, l);
        QVERIFY(!invoice(request(1)).refusal);
        // The invoice line and the line left open keep the note's price and
        // costs: 6 x 12,345 is the invoiced 74,07, 4 x 12,345 the 49,38 left.
        QCOMPARE(money(invoiceLine(4, 1).value(u"prezzo"_s)), eur("12,345"));
        QCOMPARE(money(invoiceLine(4, 1).value(u"costof"_s)), eur("12,345"));
        QCOMPARE(money(invoiceLine(4, 1).value(u"cosmp"_s)), eur("12,345"));
        QCOMPARE(money(invoiceLine(4, 1).value(u"totrig"_s)), eur("74,07"));
        QCOMPARE(money(noteLine(2).value(u"prezzo"_s)), eur("12,345"));
        QCOMPARE(money(noteLine(2).value(u"costof"_s)), eur("12,345"));
        QCOMPARE(money(noteLine(2).value(u"totrig"_s)), eur("49,38"));
        // The note's total: its ten copies at 12,345, 74,07 + 49,38.
        QCOMPARE(money(value(u"SELECT totale FROM bolte WHERE numero = 1"_s)), eur("123,45"));
        // The last terms given to the customer repeat the note line as it was stored: 10
        // delivered, 6 typed and pack 5, and not the quantity that reached the invoice. The date
        // is kOggi, while the note line itself was dated the day before.
        Query u = run(db(), u"SELECT * FROM ultprezzo WHERE codute = 1 AND codcli = 2"_s);
        QVERIFY(u.next());
        QCOMPARE(u.text(u"articoli"_s), kTitoloA);
        QCOMPARE(u.currency(u"prezzo"_s), eur("12,345"));
        QCOMPARE(u.currency(u"costof"_s), eur("12,345"));
        QCOMPARE(u.integer(u"quantita"_s), 10);
        QCOMPARE(u.integer(u"colli"_s), 6);
        QCOMPARE(u.integer(u"imballo"_s), 5);
        QCOMPARE(u.date(u"bdator"_s), kOggi);
    }

    // The terms already stored are dated a year after the note. They are replaced all the same:
    // the run does not keep a row because its date is later, and it does not add a second row for
    // the same customer and title.
    void lastTermsAreOverwritten()
    {
        // Amounts written directly in SQL are in ten-thousandths, so 990000 is 99,00.
        run(db(), u"INSERT INTO ultprezzo (codute, codcli, articoli, bdator, prezzo) VALUES (1, 2, :c, :d, 990000)"_s,
            {{u"c"_s, kTitoloA}, {u"d"_s, kOggi.addYears(1)}});
        storeNote(1);
        storeLine(1, Linea{});
        QVERIFY(!invoice(request(1)).refusal);
        QCOMPARE(count(u"SELECT COUNT(*) FROM ultprezzo"_s), 1);
        QCOMPARE(money(value(u"SELECT prezzo FROM ultprezzo"_s)), eur("10"));
    }

    // The note line is stored with unit CP in all three cases. The fixture's title has PZ, so the
    // expected unit shows whether it came from the title or from the line.
    void titleMarkAndUnit_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("marked");
        QTest::newRow("title: its unit, marked") << kTitoloA << u"PZ"_s << true;
        QTest::newRow("blank code: the line's unit") << u" NOTA"_s << u"CP"_s << false;
        QTest::newRow("unknown code: the line's unit") << u"0000000000000"_s << u"CP"_s << false;
    }
    // The code decides two things on the invoice side: a known title gives the line its own unit
    // and gets marked M, while a blank or unknown code leaves the line's unit and marks nothing.
    // The last terms do not follow that choice and keep the code and the unit of the note line in
    // each case.
    void titleMarkAndUnit()
    {
        QFETCH(QString, codice);
        QFETCH(QString, unit);
        QFETCH(bool, marked);
        storeNote(1);
        Linea l;
        l.codice = codice;
        storeLine(1, l);
        QVERIFY(!invoice(request(1)).refusal);
        QCOMPARE(invoiceLine(4, 1).value(u"unitam"_s).toString(), unit);
        QCOMPARE(count(u"SELECT COUNT(*) FROM articoli WHERE tipges = 'M'"_s), marked ? 1 : 0);
        QCOMPARE(value(u"SELECT articoli FROM ultprezzo WHERE codcli = 2"_s).toString(), codice);
        QCOMPARE(value(u"SELECT unitam FROM ultprezzo WHERE codcli = 2"_s).toString(), u"CP"_s);
    }

    // Builds the demo company from scratch and invoices one of its notes, so it fails if the demo
    // data stops meeting what the invoice creation asks for. It works on its own databases and not
    // on the installation that init prepares.
    void theDemoNoteCanBeInvoiced()
    {
        // Declared before the two databases so that it is destroyed after them: the connections
        // close first, and the folder with their files is removed last.
        QTemporaryDir dir;
        const Paths paths(dir.path());
        App::createDemo(paths, u"demo"_s, 2026);
        std::unique_ptr<Database> client = Database::open(paths.controlDatabase());
        // The control database knows where the company's data is, so it is opened first and asked
        // for the path.
        std::unique_ptr<Database> dati =
            Database::open(scalar(*client, u"SELECT database FROM società WHERE codute = 1"_s).toString());
        const qint32 numero =
            scalar(*dati, u"SELECT MIN(numero) FROM bolte WHERE cliente = 3 AND anno = 2026 AND codtipdoc = 'B1'"_s).toInt();
        // An empty result means no objection to invoicing this customer. It is checked apart from
        // the run, so a problem with the demo customer does not look like one with the note.
        QVERIFY(!Documents::FatturaCreazione::controllaCliente(*dati, 3));
        Richiesta r = request(numero, u"B1"_s);
        const Esito e = elabora(*dati, clock_, r);
        QVERIFY(!e.refusal);
        // The note's reference row and its two titles (the text row carries no state).
        QCOMPARE(scalar(*dati, u"SELECT COUNT(*) FROM fatmo WHERE bnumer = :n"_s, {{u"n"_s, e.numero}}).toInt(), 3);
        QCOMPARE(scalar(*dati, u"SELECT COUNT(*) FROM bolmo WHERE bnumer = :n AND codtipdoc = 'B1' AND bflag2 = 'B'"_s, {{u"n"_s, numero}})
                     .toInt(),
                 1);
    }

    // --- Numbering and refusals --------------------------------------------------------

    void numberIsTheCounterPlusOne()
    {
        run(db(), u"UPDATE numeri SET ultnum = 10 WHERE tipo = 'FA' AND anno = 2026"_s);
        storeNote(1);
        storeLine(1, Linea{});
        const Esito e = invoice(request(1));
        QVERIFY(!e.refusal);
        QCOMPARE(e.numero, 11);
        QCOMPARE(counter(), 11);
        Query h = run(db(), u"SELECT * FROM fatte WHERE numero = 11"_s);
        QVERIFY(h.next());
        QCOMPARE(h.integer(u"numfa"_s), 11);
        QCOMPARE(h.text(u"fl1ts"_s), u"F"_s);
        // A new invoice starts with both of these blank. They are trimmed first because a
        // fixed-width column may give back spaces.
        QVERIFY(h.text(u"trxsta"_s).trimmed().isEmpty());
        QVERIFY(h.text(u"gxml"_s).trimmed().isEmpty());
        QCOMPARE(h.text(u"tipodoc"_s), fixedText(u"FATTIMM", 13));
        QCOMPARE(h.integer(u"cliente"_s), 2);
        QCOMPARE(h.integer(u"codtra"_s), 7);
        QCOMPARE(h.integer(u"commesso"_s), 3);
        QCOMPARE(h.integer(u"codpagamento"_s), 12);
        QCOMPARE(h.text(u"porto"_s), fixedText(u"FRANCO", 25));
        QCOMPARE(h.text(u"scontrino"_s), u"0"_s);
        QCOMPARE(h.date(u"datafa"_s), kOggi);
        QCOMPARE(h.integer(u"annofa"_s), 2026);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<qint16>("anno");
        QTest::addColumn<QString>("message");
        QTest::newRow("invoice 4 exists") << u"INSERT INTO fatte (codutente, anno, numero, codtipdoc) VALUES (1, 2026, 4, 'FA')"_s
                                          << qint16(2026) << Documents::InvoiceRun::kNumeroGiaCreato;
        QTest::newRow("no counter row") << u"DELETE FROM numeri WHERE tipo = 'FA' AND anno = 2027"_s << qint16(2027)
                                        << u"missing counter"_s;
        QTest::newRow("every line invoiced") << u"UPDATE bolmo SET bflag2 = 'F'"_s << qint16(2026) << kNienteDaElaborare;
        QTest::newRow("no header") << u"DELETE FROM bolte"_s << qint16(2026) << kBollaMancante;
        QTest::newRow("VAT code unknown") << u"UPDATE bolmo SET iva = '99' WHERE bns = 2"_s << qint16(2026)
                                          << CastellettoIva::messaggio(CastellettoIva::CodiceSconosciuto, u"99");
    }
    // Stores one whole line and one with 3 of 10 copies typed, so a run that went too far would
    // leave traces of several kinds: an invoice, its lines, a remainder, marks and a raised
    // counter.
    void refusalsWriteNothing()
    {
        QFETCH(QString, setup);
        QFETCH(qint16, anno);
        QFETCH(QString, message);
        storeNote(1);
        storeLine(1, Linea{});
        Linea l;
        l.bns = 2;
        l.colli = 3;
        storeLine(1, l);
        run(db(), setup);
        // The real text comes from the database, which is not there yet when Qt Test calls the
        // data function: that happens before init. The row therefore carries a marker, replaced
        // here.
        if (message == u"missing counter") message = NumberCounters::documents(db()).missingMessage({1, u"FA"_s, 2027});
        // Taken after the setup statement, so that the change made by the test itself does not
        // count as something the run wrote.
        const QString before = snapshot();
        Richiesta r = request(1);
        r.anno = anno;
        const Esito e = elabora(db(), clock_, r);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(snapshot(), before);
    }

    // Number 4 is free in series FA of 2026, even though it is used in FB for the same year and in
    // FA for 2025. The total 777 marks those two invoices, so the last check shows that neither
    // was overwritten or removed.
    void anInvoiceOfAnotherSeriesOrYearDoesNotBlock()
    {
        run(db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, totale) VALUES "
                  "(1, 2026, 4, 'FB', 777), (1, 2025, 4, 'FA', 777)"_s);
        storeNote(1);
        storeLine(1, Linea{});
        QCOMPARE(invoice(request(1)).numero, 4);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatte WHERE totale = 777"_s), 2);
    }

    // A note of 2026 invoiced in 2027. The number comes from the 2027 counter, which goes from 0
    // to 1, and the one of 2026 stays at 3. The invoice line lies in the invoice's year but keeps
    // the note's year in annobo; without it the link would point to a note of 2027.
    void invoiceYearOtherThanTheNote()
    {
        storeNote(1);
        Linea l;
        l.colli = 4;
        storeLine(1, l);
        Richiesta r = request(1);
        r.anno = 2027;
        const Esito e = invoice(r);
        QVERIFY(!e.refusal);
        QCOMPARE(e.numero, 1);
        QCOMPARE(counter(2027), 1);
        QCOMPARE(counter(2026), 3);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatte WHERE anno = 2027 AND numero = 1"_s), 1);
        const QVariantMap f = line(u"fatmo"_s, 1, 2, u"FA"_s, 2027);
        QCOMPARE(f.value(u"annobo"_s).toLongLong(), 2026);
        QCOMPARE(noteLine(2).value(u"bannoc"_s).toLongLong(), 2026);   // the remainder stays on the note
    }

    // --- Marks of the note -------------------------------------------------------------

    void oneFullOnePartialKeepTheNoteOpen()
    {
        storeNote(1);
        run(db(), u"UPDATE bolte SET flagfa = 'C'"_s);   // a blocked note is invoiced all the same
        storeLine(1, Linea{});
        Linea l;
        l.bns = 2;
        l.colli = 1;
        storeLine(1, l);
        QVERIFY(!invoice(request(1)).refusal);
        QCOMPARE(noteLine(1).value(u"bflag2"_s).toString(), u"F"_s);
        QCOMPARE(noteLine(2).value(u"bflag2"_s).toString(), u"F"_s);
        QCOMPARE(noteLine(3).value(u"quantita"_s).toLongLong(), 9);
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo"_s), 3);
        QCOMPARE(flagfa(), u"C"_s);
    }

    // --- Totals ------------------------------------------------------------------------

    void totals()
    {
        // Three lines that end up in different places: goods at 4 %, goods at 22 % and a free copy
        // at 4 %. The request adds a charge of 10 taxed with code 22 and a stamp duty of 2.
        storeNote(1);
        Linea a;
        // Half a cent on purpose: rounding half up would give 40,01, and with it other totals
        // further down.
        a.totrig = "40,005";
        storeLine(1, a);
        Linea b;
        b.bns = 2;
        b.iva = u"22"_s;
        b.totrig = "60";
        storeLine(1, b);
        Linea gift;   // a free copy goes to its own slots, not to the taxable total
        gift.bns = 3;
        gift.bflag1 = u"O"_s;
        gift.totrig = "5";
        storeLine(1, gift);
        Richiesta r = request(1);
        r.testata.spese = eur("10");
        r.testata.bolli = eur("2");
        const Esito e = invoice(r);
        QVERIFY(!e.refusal);
        QCOMPARE(e.bolloNonDovuto, eur("2"));   // said by the window once the run is done
        Query h = run(db(), u"SELECT * FROM fatte WHERE numero = 4"_s);
        QVERIFY(h.next());
        // Each line to the cent, each code's VAT on their sum; the free
        // copy's VAT charged in its own slot, the charge's in the VAT total.
        QCOMPARE(h.currency(u"imp01"_s), eur("40"));   // 40,005 to the even cent
        QCOMPARE(h.currency(u"imp02"_s), eur("60"));
        QCOMPARE(h.text(u"iva02"_s), u"22"_s);
        QCOMPARE(h.currency(u"impom1"_s), eur("5"));
        // 4 % of the 5,00 of the free copy. Its value stays out of totimp, but this VAT is part of
        // totiva.
        QCOMPARE(h.currency(u"imsm1"_s), eur("0,20"));
        QCOMPARE(h.currency(u"totimp"_s), eur("100"));
        QCOMPARE(h.currency(u"totiva"_s), eur("17,20"));   // 1,60 + 13,20 + 0,20 + 2,20
        QCOMPARE(h.currency(u"imspes"_s), eur("2,20"));
        QCOMPARE(h.currency(u"spese"_s), eur("10"));
        // Goods with VAT owe no stamp duty: the customer's 2,00 is not charged.
        QCOMPARE(h.currency(u"bolli"_s), Currency());
        QCOMPARE(h.currency(u"totale"_s), eur("127,20"));   // 100 + 17,20 + 10
    }

    // Exempt goods over 77,47 owe the stamp duty: the customer's is charged.
    void stampDutyWhereOwed()
    {
        // Ten copies at 8,00 make 80,00, just above the threshold. With no VAT on the goods the
        // total is 80 + 2 = 82, and nothing is reported back as duty not owed.
        storeNote(1);
        Linea a;
        a.iva = u"50"_s;
        a.prezzo = "8";   // 10 x 8,00
        storeLine(1, a);
        Richiesta r = request(1);
        r.testata.bolli = eur("2");
        const Esito e = invoice(r);
        QVERIFY(!e.refusal);
        QCOMPARE(e.bolloNonDovuto, Currency());
        Query h = run(db(), u"SELECT * FROM fatte WHERE numero = 4"_s);
        QVERIFY(h.next());
        QCOMPARE(h.currency(u"bolli"_s), eur("2"));
        QCOMPARE(h.currency(u"totale"_s), eur("82"));
    }

    // --- Stock -------------------------------------------------------------------------

    void stock_data()
    {
        // The note type and the invoice's own setting decide together what moves. Title A starts
        // with 10 copies in stock and 4 are invoiced. storeNote only inserts rows, so for DDTVEN
        // the 10 stay 10: the note's delivery was never played out, and the invoice must not make
        // up for it.
        QTest::addColumn<QString>("noteType");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<bool>("invoiceMoves");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");   // qgia qven qp qcont after invoicing 4 of 10
        QTest::newRow("note without stock, invoice with") << u"DDTSEMPL"_s << u"B6"_s << true << kOggi << u"6 4 4 0"_s;
        // An invoice dated the month before lowers the stock and counts as sold, but leaves the
        // third figure at 0, unlike the same invoice dated kOggi.
        QTest::newRow("invoice dated another month") << u"DDTSEMPL"_s << u"B6"_s << true << kOggi.addMonths(-1)
                                                     << u"6 4 0 0"_s;
        QTest::newRow("note with stock: moved already") << u"DDTVEN"_s << u"B1"_s << true << kOggi << u"10 0 0 0"_s;
        QTest::newRow("neither moves") << u"DDTSEMPL"_s << u"B6"_s << false << kOggi << u"10 0 0 0"_s;
        // The last figure falls by the copies invoiced for a consignment note, whether or not the
        // invoice also moves the stock.
        QTest::newRow("consignment, invoice without stock") << u"DDTCONDEP"_s << u"B4"_s << false << kOggi
                                                            << u"10 0 0 -4"_s;
        QTest::newRow("consignment, invoice with stock") << u"DDTCONDEP"_s << u"B4"_s << true << kOggi
                                                         << u"6 4 4 -4"_s;
    }
    // Runs one combination and compares the four figures as one text, so a failure shows them side
    // by side. A second line with a blank code goes along in each row, and title B, which is not
    // on the note, must still have its 10 copies.
    void stock()
    {
        QFETCH(QString, noteType);
        QFETCH(QString, serie);
        QFETCH(bool, invoiceMoves);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        storeNote(1, noteType, serie);
        Linea l;
        l.colli = 4;
        storeLine(1, l, serie);
        Linea note;   // a blank code moves nothing
        note.bns = 2;
        note.codice = u" "_s;
        storeLine(1, note, serie);
        Richiesta r = request(1, serie);
        r.magazzino = invoiceMoves;
        r.testata.dataor = date;
        QVERIFY(!invoice(r).refusal);
        Query a = run(db(), u"SELECT qgia, qven, qp, qcont FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}});
        QVERIFY(a.next());
        QCOMPARE(u"%1 %2 %3 %4"_s.arg(a.integer(u"qgia"_s)).arg(a.integer(u"qven"_s)).arg(a.integer(u"qp"_s))
                     .arg(a.integer(u"qcont"_s)),
                 expected);
        QCOMPARE(count(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloB}}), 10);
    }

    // Deleting the invoice undoes what it did, however often it is made and
    // deleted again: the copies it took out of stock (none when the note's
    // own type moved them), the consignment it lowered, the note lines it took.
    void deleteUndoesWhatItDid_data()
    {
        // The expected texts hold qgia, qven, qp and qcont in that order. The second invoice
        // covers all 10 copies, so for DDTSEMPL the stock falls to 0, and for the consignment the
        // last figure goes to -10.
        QTest::addColumn<QString>("noteType");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("first");    // qgia qven qp qcont with the invoice of 4 of 10
        QTest::addColumn<QString>("second");   // ... with the one of all 10, once the first is deleted
        QTest::newRow("note without stock, invoice with") << u"DDTSEMPL"_s << u"B6"_s << u"6 4 4 0"_s << u"0 10 10 0"_s;
        QTest::newRow("note with stock: moved already") << u"DDTVEN"_s << u"B1"_s << u"10 0 0 0"_s << u"10 0 0 0"_s;
        QTest::newRow("consignment, invoice with stock") << u"DDTCONDEP"_s << u"B4"_s << u"6 4 4 -4"_s
                                                         << u"0 10 10 -10"_s;
    }
    // Invoice, delete, invoice again, delete again, with the stock and the open copies read after
    // each step. The second round starts from what the first deletion put back, so a line returned
    // with a wrong quantity or mark shows up there even if the stock looked right.
    void deleteUndoesWhatItDid()
    {
        QFETCH(QString, noteType);
        QFETCH(QString, serie);
        QFETCH(QString, first);
        QFETCH(QString, second);
        storeNote(1, noteType, serie);
        Linea l;
        l.colli = 4;
        storeLine(1, l, serie);
        const auto stock = [&] {
            Query a = run(db(), u"SELECT qgia, qven, qp, qcont FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}});
            return a.next() ? u"%1 %2 %3 %4"_s.arg(a.integer(u"qgia"_s)).arg(a.integer(u"qven"_s)).arg(a.integer(u"qp"_s))
                                  .arg(a.integer(u"qcont"_s))
                            : QString();
        };
        const QVariantMap nota{{u"s"_s, serie}};
        // Copies still to invoice on the note. When no line is open the sum is NULL and reads as
        // 0.
        const auto aperte = [&] {
            return count(u"SELECT SUM(quantita) FROM bolmo WHERE bnumer = 1 AND codtipdoc = :s AND bflag2 = 'B'"_s, nota);
        };
        QCOMPARE(stock(), u"10 0 0 0"_s);
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        // The 4 copies typed to invoice; the 6 left stay open on the note.
        Esito e = invoice(request(1, serie));
        QVERIFY(e.ok());
        QCOMPARE(stock(), first);
        QCOMPARE(aperte(), 6);
        // elimina returns the refusal, if there is one, so an empty result means that the invoice
        // was deleted.
        QVERIFY(!Documents::Fatture::elimina(db(), clock_, fattura(e.numero), tipo));
        QCOMPARE(stock(), u"10 0 0 0"_s);
        QCOMPARE(flagfa(1, serie), u"B"_s);
        // The 4 copies given back and the 6 that had stayed open. The note's lines may be split in
        // a different way than before, so the sum is compared and not the rows.
        QCOMPARE(aperte(), 10);
        // Again: the 4 given back and the 6 left, all of them; deleted again.
        e = invoice(request(1, serie));
        QVERIFY(e.ok());
        QCOMPARE(stock(), second);
        QCOMPARE(flagfa(1, serie), u"F"_s);
        QCOMPARE(aperte(), 0);
        QVERIFY(!Documents::Fatture::elimina(db(), clock_, fattura(e.numero), tipo));
        QCOMPARE(stock(), u"10 0 0 0"_s);
        QCOMPARE(flagfa(1, serie), u"B"_s);
        QCOMPARE(aperte(), 10);
        // After the deletion no note line may stay marked as invoiced, as no invoice would be left
        // to account for it.
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo WHERE bnumer = 1 AND codtipdoc = :s AND bflag2 = 'F'"_s, nota), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatte"_s), 0);
    }

    void lineChangedMovesWhatTheInvoiceMoved_data()
    {
        // From 10 copies the invoice of 4 leaves 6, and raising its line to 6 leaves 4. For DDTVEN
        // both figures stay 10, because the invoice moved nothing and its correction must not
        // start to.
        QTest::addColumn<QString>("noteType");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<int>("invoiced");   // stock with the invoice of 4 of the note's 10 (10 before)
        QTest::addColumn<int>("changed");    // ... once its line holds 6 in the invoice editor
        QTest::newRow("note without stock, invoice with") << u"DDTSEMPL"_s << u"B6"_s << 6 << 4;
        QTest::newRow("note with stock: moved already") << u"DDTVEN"_s << u"B1"_s << 10 << 10;
    }

    // A line of the invoice made from a note, changed in the invoice
    // editor: the stock moves as the invoice moved the line's copies (not
    // at all where the note's own type did), and the deletion takes back
    // just that.
    void lineChangedMovesWhatTheInvoiceMoved()
    {
        QFETCH(QString, noteType);
        QFETCH(QString, serie);
        QFETCH(int, invoiced);
        QFETCH(int, changed);
        storeNote(1, noteType, serie);
        Linea l;
        l.colli = 4;
        storeLine(1, l, serie);
        const auto qgia = [&] { return count(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}); };
        const Esito e = invoice(request(1, serie));
        QVERIFY(e.ok());
        QCOMPARE(qgia(), invoiced);
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        Documents::Fatture::Testata t;
        t.rif = fattura(e.numero);
        // The header is loaded from the stored invoice and not filled by hand, so the save starts
        // from what the run really wrote. Setting nuovo to false makes it a change to that
        // invoice.
        Documents::Fatture::caricaTestata(t, *Documents::Fatture::leggiTestata(db(), t.rif));
        t.nuovo = false;
        t.cod_tipo_doc = u"FATTIMM"_s;
        // The editor's line holds text, as typed, for quantity, price and discount. Apart from the
        // quantity it repeats what the invoice line already says.
        Documents::Fatture::Riga r;
        r.riga_sel = 2;   // after the note's reference row
        r.cod_articolo = kTitoloA;
        r.cod_ean = kTitoloA;
        r.descrizione = u"RIGA 1"_s;
        r.quantita = u"6"_s;
        r.prezzo = u"10"_s;
        r.sconto = u"0"_s;
        r.iva = u"04"_s;
        r.unitam = u"CP"_s;
        r.stato = u"V"_s;
        const Documents::Fatture::EsitoRiga changedLine = Documents::Fatture::salvaRiga(db(), clock_, t, tipo, r, u"  "_s);
        QVERIFY2(!changedLine.refusal, qPrintable(changedLine.refusal ? changedLine.refusal->message : QString()));
        QCOMPARE(qgia(), changed);
        QVERIFY(!Documents::Fatture::elimina(db(), clock_, fattura(e.numero), tipo));
        QCOMPARE(qgia(), 10);
    }

    // A note of the order run invoiced, the invoice deleted, the note
    // deleted: the note's lines came back to it still naming their order
    // lines, so the note's deletion gives the order exactly what it took
    // (its lines open again, the remainder gone). Twice in a row.
    // Customer order 5: line 1 delivers 3 of 5 (a remainder of 2 stays on
    // the order), line 2 all its 6.
    void storeOrder5()
    {
        insertRow(db(), u"testa"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 5}, {u"cliente"_s, 2},
                                    {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"codpagamento"_s, 12}, {u"flagfa"_s, u"L"_s}});
        for (const auto& [b, titolo, colli, consegna] : {std::tuple{1, kTitoloA, 5, 3}, std::tuple{2, kTitoloB, 6, 6}})
            insertRow(db(), u"movimenti"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 5}, {u"bns"_s, b}, {u"articoli"_s, titolo},
                       {u"colli"_s, colli}, {u"quantita"_s, QVariant::fromValue(Currency::fromWhole(consegna))},
                       {u"prezzo"_s, QVariant::fromValue(eur("10"))},
                       {u"totrig"_s, QVariant::fromValue(Currency::fromWhole(10 * consegna))}, {u"iva"_s, u"04"_s},
                       {u"bflag1"_s, u"V"_s}, {u"bflag2"_s, u"O"_s}});
    }
    // The order as stored: its lines and its state.
    QStringList order5()
    {
        QStringList out;
        for (Query q = run(db(), u"SELECT bns, colli, quantita, bflag2 FROM movimenti ORDER BY bns"_s); q.next();)
            out << u"%1 %2 %3 %4"_s.arg(q.integer(u"bns"_s)).arg(q.integer(u"colli"_s))
                       .arg(q.currency(u"quantita"_s).toDouble()).arg(q.text(u"bflag2"_s));
        return out << value(u"SELECT flagfa FROM testa"_s).toString();
    }
    // The note of order 5 made by the order run, and its invoice.
    std::pair<qint32, qint32> noteOfOrder5Invoiced()
    {
        Documents::Ddt::Elabora o;
        o.codutente = 1;
        o.anno = 2026;
        o.ordine = 5;
        o.cod_tipo_doc = u"DDTVEN"_s;
        o.tipo = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
        o.trasporto.data_doc = kOggi;
        const Documents::Ddt::EsitoElabora nota = Documents::Ddt::elabora(db(), clock_, o);
        if (nota.refusal) return {0, 0};
        const Esito e = invoice(request(nota.numero, u"B1"_s));
        return {nota.numero, e.refusal ? 0 : e.numero};
    }

    // The chain is undone from its end: first the invoice, then the note. The second round makes
    // the same note and invoice from the restored order, which works only if the first round left
    // it as it was.
    void orderNoteGivenBackKeepsItsOrderLines()
    {
        storeOrder5();
        const QStringList before = order5();
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        const Documents::Ddt::TipoBolla ven = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
        for (int round = 1; round <= 2; ++round) {
            const auto [nota, numero] = noteOfOrder5Invoiced();
            QVERIFY(numero != 0);
            QVERIFY(!Documents::Fatture::elimina(db(), clock_, fattura(numero), tipo));
            // Back on the note as lines to invoice, under their own numbers.
            QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo WHERE bflag2 = 'B' AND bnsres IS NOT NULL"_s), 2);
            QCOMPARE(flagfa(nota, u"B1"_s), u"B"_s);
            QVERIFY(!Documents::Ddt::elimina(db(), clock_, Documents::Ddt::RifBolla{1, 2026, nota, u"B1"_s}, u"B"_s, ven));
            QCOMPARE(order5(), before);
            // The 3 copies that the order run took for title A are back once the note is deleted.
            // Deleting the invoice alone would not return them, as it was not the invoice that
            // moved them.
            QCOMPARE(count(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}), 10);
            QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo"_s), 0);
        }
    }

    // The invoice of the order run's note deleted at two workstations, the
    // note held until both wait: one deletes it and puts the lines back,
    // once, still naming their order lines; the other finds it gone.
    void orderNoteInvoiceDeletedAtTwoWorkstations()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        storeOrder5();
        const QStringList before = order5();
        const auto fatte = noteOfOrder5Invoiced();
        const qint32 nota = fatte.first, fatturaNumero = fatte.second;
        QVERIFY(fatturaNumero != 0);
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        std::optional<Refusal> got[2];
        // Each workstation has its own connection, its own clock and its own slot in got, so the
        // two threads share nothing that they write.
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM bolte FOR UPDATE"_s, [&](Database& own, int which) {
            const FixedClock clock(kOggi);
            got[which] = Documents::Fatture::elimina(own, clock, fattura(fatturaNumero), tipo);
        });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        // Neither is refused: for the one that comes second, an invoice already gone is the result
        // it wanted.
        QVERIFY(!got[0] && !got[1]);
        // Two lines, as the note had at first. Four would mean that both workstations had put them
        // back.
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo"_s), 2);
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo WHERE bflag2 = 'B' AND bnsres IS NOT NULL"_s), 2);
        QVERIFY(!Documents::Ddt::elimina(db(), clock_, Documents::Ddt::RifBolla{1, 2026, nota, u"B1"_s}, u"B"_s,
                                         Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s)));
        QCOMPARE(order5(), before);
    }

    // --- Two workstations, failures --------------------------------------------------

    // The note editor shows line 1 (3 copies at 10,80, the copies to invoice
    // as typed) while another workstation invoices the note. A save of the
    // line as the editor shows it is refused and writes nothing: the line
    // stays invoiced, and a copy left to invoice stays on its own line.
    void noteLineShownWhileInvoiced_data()
    {
        // The two rows differ in what the other workstation leaves behind. With 2 of 3 copies
        // invoiced the note is still open and the refusal concerns the line that changed; with all
        // 3 invoiced the note itself is closed and cannot be changed at all.
        QTest::addColumn<QVariant>("colli");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("aperte");   // copies still to invoice
        QTest::newRow("two of the three invoiced") << QVariant(2) << kModificatoAltrove << qint64(1);
        QTest::newRow("the whole note invoiced") << QVariant(3) << Documents::Ddt::kNonModificabile << qint64(0);
    }
    // The order of the steps is the point: the editor's header and line are filled first, then the
    // note is invoiced, and only then is the line saved, with values that are no longer true.
    void noteLineShownWhileInvoiced()
    {
        QFETCH(QVariant, colli);
        QFETCH(QString, message);
        QFETCH(qint64, aperte);
        storeNote(1);
        Linea l;
        l.quantita = 3;
        l.colli = colli;
        l.prezzo = "10,80";
        storeLine(1, l);
        Documents::Ddt::Testata t;
        t.rif = Documents::Ddt::RifBolla{1, 2026, 1, u"B6"_s};
        t.nuovo = false;
        t.cod_tipo_doc = u"DDTSEMPL"_s;
        t.dataor = kOggi;
        t.cliente = 2;
        t.dsccliente = u"ROSSI MARIO"_s;
        Documents::Ddt::Riga shown;
        shown.riga_sel = 1;
        shown.codice = kTitoloA;
        shown.descrizione = u"RIGA 1"_s;
        shown.quantita = u"3"_s;
        shown.colli = colli.toString();
        shown.prezzo = u"10,80"_s;
        shown.iva = u"04"_s;
        shown.unitam = u"CP"_s;
        shown.stato = u"V"_s;
        QVERIFY(!invoice(request(1)).refusal);
        const Documents::Ddt::EsitoRiga e =
            Documents::Ddt::salvaRiga(db(), clock_, t, Documents::Ddt::leggiTipo(db(), u"DDTSEMPL"_s), shown);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(noteLine(1).value(u"bflag2"_s).toString(), u"F"_s);
        QCOMPARE(count(u"SELECT COALESCE(SUM(quantita), 0) FROM bolmo WHERE bflag2 = 'B'"_s), aperte);
        // 10,80 for each open copy, in ten-thousandths: 108000 with one copy left, 0 with none.
        // COALESCE covers the case in which no line is open.
        QCOMPARE(count(u"SELECT COALESCE(SUM(totrig), 0) FROM bolmo WHERE bflag2 = 'B'"_s), aperte * 108000);
    }

    // Two workstations ask for the invoice of the same note at the same moment. Exactly one may
    // succeed; the number, the lines and the marks must be those of a single run.
    void twoWorkstationsMakeOneInvoice()
    {
        storeNote(1);
        storeLine(1, Linea{});
        Linea l;   // whole lines: a remainder would be open for the second
        l.bns = 2;
        storeLine(1, l);
        Esito got[2];
        const auto errors = atOnce(inst_->address(), [&](Database& own, int which) {
            const FixedClock clock(kOggi);
            got[which] = elabora(own, clock, request(1));
        });
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
        QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
        const Esito& refused = got[0].refusal ? got[0] : got[1];
        // Which of the two messages appears depends on timing. If the other run has finished, no
        // open line is found; if it takes the lines while this one is under way, the loss is
        // noticed later.
        QVERIFY(refused.refusal->message == kNienteDaElaborare
                || refused.refusal->message == Documents::InvoiceRun::kPresoDaAltraPostazione);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatte"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo"_s), 3);   // the reference and the two lines
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolmo"_s), 2);
        // Raised once, from 3 to 4: the refused run must not use up a number.
        QCOMPARE(counter(), 4);
        QCOMPARE(flagfa(), u"F"_s);
    }

    // The lines are still marked B, so a check on the lines alone would find them ready and
    // invoice the note twice. The refusal has to come from the header's F.
    void aNoteTheDeferredRunInvoicedIsRefused()
    {
        // The deferred run marks the note invoiced and leaves its lines as they were.
        storeNote(1);
        storeLine(1, Linea{});
        run(db(), u"UPDATE bolte SET flagfa = 'F'"_s);
        const QString before = snapshot();
        const Esito e = elabora(db(), clock_, request(1));
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kPresoAltrove);
        QCOMPARE(snapshot(), before);
    }

    void aLineTakenMeanwhileRollsTheRunBack()
    {
        storeNote(1);
        storeLine(1, Linea{});
        Linea l;
        l.bns = 2;
        storeLine(1, l);
        // Another workstation invoices line 2 while this run is writing line 1
        // (the invoice's line 2, after the note's reference row).
        if (db().engine() == Engine::Sqlite) {
            // SQLite takes the condition and the body inside the trigger, while PostgreSQL wants a
            // function that the trigger calls, so each engine has its own version of the same
            // event.
            db().execute(u"CREATE TRIGGER presa AFTER INSERT ON fatmo WHEN NEW.bns = 2 "
                         "BEGIN UPDATE bolmo SET bflag2 = 'F' WHERE bns = 2; END"_s);
        } else {
            db().execute(u"CREATE FUNCTION presa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                         "IF NEW.bns = 2 THEN UPDATE bolmo SET bflag2 = 'F' WHERE bns = 2; END IF; RETURN NEW; END $$"_s);
            db().execute(u"CREATE TRIGGER presa AFTER INSERT ON fatmo FOR EACH ROW EXECUTE FUNCTION presa()"_s);
        }
        const QString before = snapshot();
        const Esito e = elabora(db(), clock_, request(1));
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, Documents::InvoiceRun::kPresoDaAltraPostazione);
        QCOMPARE(snapshot(), before);
    }

    // An error of the database, not a refusal, comes after part of the invoice has been written.
    // It must reach the caller as a DbError and leave nothing behind, as if the run had never
    // started.
    void aFailureHalfwayChangesNothing()
    {
        run(db(), u"INSERT INTO ultprezzo (codute, codcli, articoli, prezzo) VALUES (1, 2, :c, 990000)"_s,
            {{u"c"_s, kTitoloA}});
        storeNote(1);
        Linea a;
        // A partly invoiced first line gives the run a remainder to create, so more than the
        // invoice would have to be undone.
        a.colli = 4;
        storeLine(1, a);
        Linea b;
        b.bns = 2;
        b.codice = kTitoloB;
        storeLine(1, b);
        // Writing the second line (after the reference and the first line) fails.
        injectFailure(db(), u"fatmo"_s, u"INSERT"_s, u"NEW.bns = 3"_s);
        const QString before = snapshot();
        QVERIFY_THROWS_EXCEPTION(DbError, elabora(db(), clock_, request(1)));
        removeFailure(db(), u"fatmo"_s);
        QCOMPARE(snapshot(), before);
        // Checked apart because the snapshot counts the rows of ultprezzo and would not show a
        // price overwritten in place. 990000 in the table is 99,00.
        QCOMPARE(money(value(u"SELECT prezzo FROM ultprezzo"_s)), eur("99"));
        QCOMPARE(flagfa(), u"B"_s);
        QCOMPARE(counter(), 3);
        // and the run goes through once the failure is gone
        QCOMPARE(invoice(request(1)).numero, 4);
    }
};

// Runs the tests on a core application without a graphical interface, so they need no display.
QTEST_GUILESS_MAIN(TestNoteInvoice)
#include "tst_noteinvoice.moc"
