// The invoice-run kit on both engines: numbering of a series and year (next,
// typed, used, no counter row), raising the counter, the header and lines
// written with their born marks, the totals (half to even, stamp duty,
// transport charge and its VAT, a refused line) and the "take it once" mark
// with its rollback.

#include "fatturafixture.h"
#include "db/transaction.h"
#include "documents/invoicerun.h"

using namespace Qt::StringLiterals;
using namespace Documents::InvoiceRun;

namespace {

// The parse result is dereferenced directly, so text must be a readable amount. Decimals are
// written with a comma, as in 2,34.
Currency eur(const QString& text)
{
    return *Currency::parse(text);
}

// By default this is the counter init leaves at 3, so the next number is 4. Another year gives a
// key without a counter row.
CounterKey fa(qint16 anno = 2026)
{
    return CounterKey{1, u"FA"_s, anno};
}

} // namespace

// Every slot works on its own freshly filled installation, so numbers, counters and marks left by
// one test never reach the next. The helpers write rows directly with SQL, bypassing the functions
// under test, and read back the same way.
class TestInvoiceRun : public QObject {
    Q_OBJECT
private:
    // Rebuilt by init and dropped by cleanup around each test function, and around each data row
    // of the table-driven ones.
    std::unique_ptr<TestInstallation> inst_;
    // The reference is valid only between init and cleanup, while inst_ holds an installation.
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    // Returns the raw QVariant rather than an int, because noCounterRow must tell a missing row
    // from a counter at 0.
    QVariant counter(qint16 anno = 2026, const QString& tipo = u"FA"_s)
    {
        return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND anno = :a AND tipo = :t"_s,
                     {{u"a"_s, anno}, {u"t"_s, tipo}});
    }
    // Stores only the invoice key and leaves the counter alone. That is how a test gets a number
    // already used while the counter still stands below it.
    void storeInvoice(qint32 numero, const QString& serie = u"FA"_s, qint16 anno = 2026)
    {
        run(db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc) VALUES (1, :a, :n, :s)"_s,
            {{u"a"_s, anno}, {u"n"_s, numero}, {u"s"_s, serie}});
    }
    // Creates sale 8 as not yet invoiced: a header with flagfa 'L' and numfa 0, and count lines
    // with an empty bflag2, numbered from 1. markOnceRollsBack then turns these flags to 'F'.
    void storeSaleLines(int count)
    {
        run(db(), u"INSERT INTO ventet (codutente, anno, numero, flagfa, numfa) VALUES (1, 2026, 8, 'L', 0)"_s);
        for (int bns = 1; bns <= count; ++bns)
            run(db(), u"INSERT INTO venmot (codute, bannoc, bnumer, bns, bflag2) VALUES (1, 2026, 8, :b, '')"_s,
                {{u"b"_s, bns}});
    }
    // Codes 00 and 74 both have rate 0 and differ in their nature, N4 against N3.1, which the
    // stamp duty rows depend on. Code 99 must stay absent, since refusedLineStopsTheTotals needs
    // an unknown code.
    AliquoteIva rates()
    {
        AliquoteIva a;
        a.aggiungi({u"22"_s, u"Aliquota 22"_s, 22, {}});
        a.aggiungi({u"04"_s, u"Aliquota 4"_s, 4, {}});
        a.aggiungi({u"00"_s, u"Esente"_s, 0, {}, u"N4"_s});
        a.aggiungi({u"74"_s, u"Non imponibile art. 8"_s, 0, {}, u"N3.1"_s});
        return a;
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        // QSKIP returns from init, so the fill below never runs on an installation that could not
        // be set up.
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        fillInvoiceData(db());   // counter FA 2026 at 3
    }
    // Runs after the test function has returned, when its local transactions are already closed
    // and no longer need the database.
    void cleanup() { inst_.reset(); }

    void numbering_data()
    {
        QTest::addColumn<qint32>("typed");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("next") << 0 << 4;
        // A typed number up to the counter is kept if it is free, and here no invoice is stored
        // yet.
        QTest::newRow("typed below the counter") << 2 << 2;
        QTest::newRow("typed the counter") << 3 << 3;
        // Above the counter the typed number gives way to the next one, 3 + 1 = 4, so the series
        // gets no gap from 4 to 8.
        QTest::newRow("typed above the counter") << 9 << 4;
        QTest::newRow("typed negative") << -1 << 4;
    }
    void numbering()
    {
        QFETCH(qint32, typed);
        QFETCH(qint32, expected);
        // Never committed: the test only reads, and the transaction ends with the function.
        Transaction tx(db());
        const Numbers n = typedOrNextNumber(db(), fa(), typed);
        QVERIFY(n.ok());
        QCOMPARE(n.first, expected);
        QCOMPARE(n.last, expected);
        QCOMPARE(counter().toInt(), 3);   // reading a number writes nothing
    }

    void noCounterRow()
    {
        // No counter for 2025: refused with the sentence naming series and
        // year, and no counter row made by asking or raising.
        Transaction tx(db());
        const Numbers n = reserveNumbers(db(), fa(2025));
        QVERIFY(!n.ok());
        QCOMPARE(n.refusal->message, NumberCounters::documents(db()).missingMessage(fa(2025)));
        QVERIFY(n.refusal->message.contains(u"FA"_s));
        QVERIFY(n.refusal->message.contains(u"2025"_s));
        // Even a typed number needs the counter row, otherwise there is nothing to compare it
        // with.
        QVERIFY(!typedOrNextNumber(db(), fa(2025), 2).ok());
        raiseCounter(db(), fa(2025), 7);
        // Committed before the check, so a row wrongly created by the raise would stay and be
        // found.
        tx.commit();
        QVERIFY(!counter(2025).isValid());
    }

    void usedNumber()
    {
        // Invoices 4 of another series and of another year neither block nor change.
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FB', 2026, 3)"_s);
        storeInvoice(4, u"FB"_s);
        // Together with the FB invoice above, this shares number 4 with the key under test but
        // differs in series or year.
        storeInvoice(4, u"FA"_s, 2025);
        {
            // The block closes this transaction before invoice 4 of the series itself is stored.
            Transaction tx(db());
            const Numbers n = reserveNumbers(db(), fa());
            QVERIFY(n.ok());
            QCOMPARE(n.first, 4);
        }
        // The counter still says 3, so the next number is again 4, now taken. The reservation is
        // refused; it does not move on to 5.
        storeInvoice(4);
        Transaction tx(db());
        const Numbers n = reserveNumbers(db(), fa());
        QVERIFY(!n.ok());
        QCOMPARE(n.refusal->message, kNumeroGiaCreato);
        // A range is free only when every number of it is.
        storeInvoice(9);
        // checkFree returns a refusal when the range is taken. The used 9 is tried as the last
        // number, then as the first, so both ends belong to the range; 5 to 8 and 10 to 12 just
        // miss it.
        QVERIFY(checkFree(db(), fa(), 5, 9));
        QVERIFY(checkFree(db(), fa(), 9, 12));
        QVERIFY(!checkFree(db(), fa(), 5, 8));
        QVERIFY(!checkFree(db(), fa(), 10, 12).has_value());
        // The FB counter is at 3, so three numbers mean 4, 5 and 6. One used number refuses the
        // whole block.
        const Numbers three = reserveNumbers(db(), CounterKey{1, u"FB"_s, 2026}, 3);
        QVERIFY(!three.ok());   // FB 4 .. 6 holds 4
    }

    void counterRaisedInTheCallersTransaction()
    {
        {
            Transaction tx(db());
            // The raise opens no lasting transaction of its own: 7 is visible inside the caller's
            // and vanishes with it.
            raiseCounter(db(), fa(), 7);
            QCOMPARE(counter().toInt(), 7);
            // not committed: the counter goes back
        }
        QCOMPARE(counter().toInt(), 3);
        Transaction tx(db());
        raiseCounter(db(), fa(), 7);
        // A late raise to a lower number must not pull the counter back, or 6 and 7 would be
        // handed out again.
        raiseCounter(db(), fa(), 5);   // a higher counter stays
        tx.commit();
        QCOMPARE(counter().toInt(), 7);
    }

    void headerAndLinesWithBornMarks()
    {
        Transaction tx(db());
        InvoiceWriter w(db());
        // The caller passes fl1ts T, trxsta S and gxml S, as if copied from an invoice already
        // processed. The checks below expect the writer to replace all three with the marks of a
        // new invoice.
        w.header({{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 4}, {u"codtipdoc"_s, u"FA"_s},
                  {u"cliente"_s, 2}, {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"fl1ts"_s, u"T"_s},
                  {u"trxsta"_s, u"S"_s}, {u"gxml"_s, u"S"_s}});
        for (int bns = 1; bns <= 3; ++bns)   // one statement for the three
            w.line({{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 4}, {u"codtipdoc"_s, u"FA"_s},
                    {u"bns"_s, bns}, {u"prezzo"_s, QVariant::fromValue(eur(u"2,34"_s))}});
        // The row is found by its full key of user, year, number and series. The total is 3 x 2,34
        // = 7,02.
        w.update(Documents::RifDocumento{1, 2026, 4, u"FA"_s}, {{u"totale"_s, QVariant::fromValue(eur(u"7,02"_s))}});
        tx.commit();
        Query q = run(db(), u"SELECT fl1ts, gxml, trxsta, totale, dsccliente FROM fatte WHERE numero = 4"_s);
        QVERIFY(q.next());
        QCOMPARE(q.text(u"fl1ts"_s), u"F"_s);
        QCOMPARE(q.text(u"gxml"_s).trimmed(), QString());
        // trxsta must be a real NULL, while gxml above is only compared as blank text.
        QVERIFY(q.isNull(u"trxsta"_s));
        QCOMPARE(q.currency(u"totale"_s), eur(u"7,02"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE bnumer = 4"_s).toInt(), 3);
        // Reading the last line shows that the amount is still bound properly when the statement
        // is used again.
        QCOMPARE(currencyFromVariant(value(u"SELECT prezzo FROM fatmo WHERE bns = 3"_s)), eur(u"2,34"_s));
    }

    // bolli, spese and ivaspe are inputs, the later columns the expected results. In "charge at
    // 22", VAT is 4 % of 100 plus 22 % of 10, so 4 + 2,20 = 6,20, and the total is 100 + 10 + 6,20
    // = 116,20.
    void totals_data()
    {
        QTest::addColumn<QStringList>("lines");   // "code amount kind"
        QTest::addColumn<QString>("bolli");
        QTest::addColumn<QString>("spese");
        QTest::addColumn<QString>("ivaspe");
        QTest::addColumn<QString>("totimp");
        QTest::addColumn<QString>("totiva");
        QTest::addColumn<QString>("imspes");
        QTest::addColumn<QString>("totale");
        // 100,005 lies halfway and goes to the even cent, 100,00. The 2 of stamp duty then makes
        // 102; code 22 adds no VAT because the charge is 0.
        QTest::newRow("half to even, stamp duty")
            << QStringList{u"00 100,005 V"_s} << u"2"_s << u"0"_s << u"22"_s
            << u"100"_s << u"0"_s << u"0"_s << u"102"_s;
        QTest::newRow("half to the even cent up")
            << QStringList{u"00 100,015 V"_s} << u"0"_s << u"0"_s << u"  "_s
            << u"100,02"_s << u"0"_s << u"0"_s << u"100,02"_s;
        // The charge's VAT is in the VAT total, as the editor counts it.
        QTest::newRow("charge at 22")
            << QStringList{u"04 50 V"_s, u"04 50 V"_s} << u"0"_s << u"10"_s << u"22"_s
            << u"100"_s << u"6,20"_s << u"2,20"_s << u"116,20"_s;
        // With a blank VAT code the charge enters the total untaxed: 10 + 2,20 + 10 = 22,20.
        QTest::newRow("charge without its code")
            << QStringList{u"22 10 V"_s} << u"0"_s << u"10"_s << u"  "_s
            << u"10"_s << u"2,20"_s << u"0"_s << u"22,20"_s;
        // A free copy's VAT is charged, its amount is in no taxable total.
        QTest::newRow("free copy's VAT charged")
            << QStringList{u"04 12 O"_s, u"04 10,00 V"_s} << u"0"_s << u"0"_s << u"  "_s
            << u"10"_s << u"0,88"_s << u"0"_s << u"10,88"_s;
        // Each line to the cent, the code's VAT on their sum.
        QTest::newRow("lines to the cent")
            << QStringList{u"22 0,125 V"_s, u"22 0,125 V"_s} << u"0"_s << u"0"_s << u"  "_s
            << u"0,24"_s << u"0,05"_s << u"0"_s << u"0,29"_s;   // 0,12 + 0,12; 22 % of 0,24 = 0,0528
        QTest::newRow("VAT per code to the cent")
            << QStringList{u"04 10,13 V"_s, u"22 10,07 V"_s} << u"0"_s << u"0"_s << u"  "_s
            << u"20,20"_s << u"2,63"_s << u"0"_s << u"22,83"_s;   // 0,41 + 2,22, not 0,4052 + 2,2154 = 2,62
    }
    void totals()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, bolli);
        QFETCH(QString, spese);
        QFETCH(QString, ivaspe);
        const AliquoteIva a = rates();
        QList<RigaImporto> righe;
        for (const QString& l : lines) {
            // The text order is code, amount, kind, while RigaImporto::di takes code, kind,
            // amount, hence p[2] before p[1].
            const QStringList p = l.split(u' ');
            righe.append(RigaImporto::di(p[0], p[2], eur(p[1])));
        }
        // The qualified name is needed: inside the class, plain totals would find this test slot
        // instead of the function.
        const TotalsResult r = Documents::InvoiceRun::totals(righe, Charges{eur(bolli), eur(spese), ivaspe}, a);
        QVERIFY(r.ok());
        QFETCH(QString, totimp);
        QFETCH(QString, totiva);
        QFETCH(QString, imspes);
        QFETCH(QString, totale);
        QCOMPARE(r.totals.imponibile, eur(totimp));
        QCOMPARE(r.totals.imposta, eur(totiva));
        QCOMPARE(r.totals.imspes, eur(imspes));
        QCOMPARE(r.totals.totale, eur(totale));
        const QVariantMap f = totalFields(r.totals);
        QCOMPARE(f.value(u"spese"_s).value<Currency>(), eur(spese));
        QCOMPARE(f.value(u"bolli"_s).value<Currency>(), eur(bolli));
        // No row uses more than two codes, so slot 7 is always unused, and an unused code is
        // stored as two spaces.
        QCOMPARE(f.value(u"iva07"_s).toString(), u"  "_s);
        // The header holds two decimals, its slots adding up to its totals.
        Currency imp, ims;
        for (int n = 1; n <= 7; ++n) {
            // The slot number is padded to two digits, giving imp01 to imp07.
            const Currency slot = f.value(u"imp%1"_s.arg(n, 2, 10, QChar(u'0'))).value<Currency>();
            QCOMPARE(slot, slot.rounded(2));
            imp += slot;
            ims += f.value(u"ims%1"_s.arg(n, 2, 10, QChar(u'0'))).value<Currency>();
        }
        // The VAT total is spread over more than the seven ims slots: imsm1 to imsm3, imspes and
        // imsbol hold parts of it too, so the sum must include them all.
        for (int n = 1; n <= 3; ++n) ims += f.value(u"imsm%1"_s.arg(n)).value<Currency>();
        QCOMPARE(imp, eur(totimp));
        QCOMPARE(ims + f.value(u"imspes"_s).value<Currency>() + f.value(u"imsbol"_s).value<Currency>(), eur(totiva));
    }

    // The customer's stamp duty is charged only on an invoice that owes it:
    // more than 77,47 of amounts without VAT (exempt here), a charge under
    // an exempt code among them; none for VAT or exports.
    void stampDutyOnlyWhereOwed_data()
    {
        QTest::addColumn<QStringList>("lines");   // "code amount kind"
        QTest::addColumn<QString>("spese");
        QTest::addColumn<QString>("ivaspe");
        QTest::addColumn<QString>("bolli");
        QTest::newRow("77,48 exempt") << QStringList{u"00 77,48 V"_s} << u"0"_s << u"  "_s << u"2"_s;
        // The limit itself owes nothing; one cent more, in the row above, does.
        QTest::newRow("77,47 exempt") << QStringList{u"00 77,47 V"_s} << u"0"_s << u"  "_s << u"0"_s;
        // 40 + 40 = 80 passes the limit, although only the first 40 is in the taxable total.
        QTest::newRow("exempt free copies count") << QStringList{u"00 40 V"_s, u"00 40 O"_s} << u"0"_s << u"  "_s << u"2"_s;
        QTest::newRow("a charge under an exempt code") << QStringList{u"00 70 V"_s} << u"10"_s << u"00"_s << u"2"_s;
        // The charge taxed at 22 stays out of the count, leaving 70. Under code 00, in the row
        // above, it brings the count to 80.
        QTest::newRow("a charge with VAT") << QStringList{u"00 70 V"_s} << u"10"_s << u"22"_s << u"0"_s;
        QTest::newRow("VAT only") << QStringList{u"04 100 V"_s} << u"0"_s << u"  "_s << u"0"_s;
        QTest::newRow("export") << QStringList{u"74 100 V"_s} << u"0"_s << u"  "_s << u"0"_s;
        // The limit looks at the size of the amount, not its sign. The duty is still added as plus
        // 2, so the total is -98.
        QTest::newRow("credit note") << QStringList{u"00 -100 V"_s} << u"0"_s << u"  "_s << u"2"_s;
    }
    void stampDutyOnlyWhereOwed()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, spese);
        QFETCH(QString, ivaspe);
        QFETCH(QString, bolli);
        const AliquoteIva a = rates();
        QList<RigaImporto> righe;
        Currency merce;
        for (const QString& l : lines) {
            const QStringList p = l.split(u' ');
            // addToSummary returns a refusal or nothing, so each line must be accepted before the
            // totals are taken.
            QVERIFY(!addToSummary(righe, a, RigaImporto::di(p[0], p[2], eur(p[1]))));
            if (p[2] == u"V"_s) merce += eur(p[1]);
        }
        // A duty of 2 is offered in every row; whether it is kept or dropped to 0 is decided by
        // totals.
        const TotalsResult r = Documents::InvoiceRun::totals(righe, Charges{eur(u"2"_s), eur(spese), ivaspe}, a);
        QVERIFY(r.ok());
        QCOMPARE(r.totals.bolli, eur(bolli));
        QCOMPARE(totalFields(r.totals).value(u"bolli"_s).value<Currency>(), eur(bolli));
        // The sum uses the duty expected for the row, not the 2 offered, so a dropped duty must
        // also be missing from the total.
        QCOMPARE(r.totals.totale, r.totals.imponibile + r.totals.imposta + eur(bolli) + eur(spese));
        QCOMPARE(r.totals.imponibile, merce);
    }

    void refusedLineStopsTheTotals()
    {
        const AliquoteIva a = rates();
        // The first line is valid, yet one unknown code refuses the whole result instead of giving
        // totals without that line.
        const TotalsResult r = Documents::InvoiceRun::totals(
            {RigaImporto::di(u"22"_s, u"V"_s, eur(u"10"_s)), RigaImporto::di(u"99"_s, u"V"_s, eur(u"10"_s))}, Charges{}, a);
        QVERIFY(!r.ok());
        QCOMPARE(r.refusal->message, CastellettoIva::messaggio(CastellettoIva::CodiceSconosciuto, u"99"));
    }

    void markOnceRollsBack()
    {
        storeSaleLines(3);
        const QVariantMap sale{{u"u"_s, 1}, {u"a"_s, 2026}, {u"n"_s, 8}};
        // Only the condition names the columns; the values come from sale, so the same map also
        // serves the header table, whose key columns are named differently.
        const QString lines = u"codute = :u AND bannoc = :a AND bnumer = :n"_s;
        {
            // A line taken meanwhile: three expected, two marked -> nothing stays.
            run(db(), u"UPDATE venmot SET bflag2 = 'F' WHERE bns = 2"_s);
            // Opened after the update above, so that mark survives the rollback, as a mark set by
            // another workstation would.
            Transaction tx(db());
            InvoiceWriter w(db());
            w.header({{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 4}, {u"codtipdoc"_s, u"FA"_s}});
            const std::optional<Refusal> r = markOnce(db(), u"venmot"_s, u"bflag2"_s, lines, sale, 3);
            QVERIFY(r);
            QCOMPARE(r->message, kPresoDaAltraPostazione);
        }
        // The refusal itself undoes nothing; the uncommitted transaction takes back the invoice
        // header together with the two marks.
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'F'"_s).toInt(), 1);
        run(db(), u"UPDATE venmot SET bflag2 = '' WHERE bns = 2"_s);
        {
            Transaction tx(db());
            QVERIFY(!markOnce(db(), u"venmot"_s, u"bflag2"_s, lines, sale, 3));
            // The extra map is written along with the mark, so the sale header gets its flag and
            // invoice number 4 in one step. Its earlier 'L' counts as not taken.
            QVERIFY(!markOnce(db(), u"ventet"_s, u"flagfa"_s, u"codutente = :u AND anno = :a AND numero = :n"_s, sale, 1,
                              {{u"numfa"_s, 4}}));
            tx.commit();
        }
        QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'F'"_s).toInt(), 3);
        QCOMPARE(value(u"SELECT flagfa FROM ventet WHERE numero = 8"_s).toString(), u"F"_s);
        QCOMPARE(value(u"SELECT numfa FROM ventet WHERE numero = 8"_s).toInt(), 4);
        // A second time nothing changes: refused.
        Transaction tx(db());
        // flagfa is already 'F', so no row changes where one is expected, and the new number 5 is
        // not accepted.
        QVERIFY(markOnce(db(), u"ventet"_s, u"flagfa"_s, u"codutente = :u AND anno = :a AND numero = :n"_s, sale, 1,
                         {{u"numfa"_s, 5}}));
    }
};

// Runs with a QCoreApplication only, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestInvoiceRun)
#include "tst_invoicerun.moc"
