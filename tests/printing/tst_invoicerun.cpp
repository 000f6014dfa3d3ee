// The invoice print run on both engines: the range of the year asked for in
// number order, marks only on open invoices, the generic customer stopping
// the run, the missing company, and what each invoice reads (terms from the
// customer, the site's office code, a distributor's invoice, lines in order).

#include "printfixture.h"
#include "printing/invoicerun.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// Keeps the order of the run, so comparing with a list checks the sorting as well as the
// selection.
QList<qint32> numeri(const CorsaFatture& c)
{
    QList<qint32> out;
    for (const FatturaA4& f : c.fatture) out.append(f.numero);
    return out;
}

// The run, with the database's own words when it fails.
CorsaFatture prepara(Database& db, const IntervalloFatture& i)
{
    // The exception is passed on after its text is logged, so the test still fails but the log
    // shows what the database said.
    try {
        return preparaStampaFatture(db, i);
    } catch (const DbError& e) {
        qWarning("%s", qPrintable(e.fullText()));
        throw;
    }
}

// Both ends of the range are included: 57 to 59 yields three invoices. The document type is fixed
// to "FA", which lets a test store an "FB" with the same number and expect it to be left alone.
IntervalloFatture intervallo(qint32 dal, qint32 al, qint16 anno = 2026)
{
    return {1, anno, u"FA"_s, dal, al};
}

} // namespace

class TestInvoiceRun : public QObject {
    Q_OBJECT
private:
    // Lives for one test: init() creates it and cleanup() drops it, so db() must not be called
    // outside that span.
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }

private slots:
    // Runs before each test and each data row, so marks left by one run never reach the next. The
    // skip reason is looked at before the database is touched, and a failure to fill the data ends
    // the test here.
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        try {
            fillPrintData(db());
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.fullText()));
        }
    }
    void cleanup() { inst_.reset(); }

    void rangeOfTheYearAskedFor()
    {
        // Stored out of order to show that the run sorts by number. Number 57 exists three times,
        // in two years and under two types, and the total of 99 identifies the one of 2025.
        storeInvoice(db(), 59, 2026);
        storeInvoice(db(), 57, 2026);
        storeInvoice(db(), 58, 2026);
        storeInvoice(db(), 57, 2025, {{u"totale"_s, QVariant::fromValue(Currency::fromWhole(99))}});
        storeInvoice(db(), 57, 2026, {{u"codtipdoc"_s, u"FB"_s}});
        QCOMPARE(numeri(prepara(db(), intervallo(57, 59))), (QList<qint32>{57, 58, 59}));
        const CorsaFatture other = prepara(db(), intervallo(57, 57, 2025));
        QCOMPARE(numeri(other), QList<qint32>{57});
        QCOMPARE(other.fatture[0].totale, Currency::fromWhole(99));
        QCOMPARE(marca(db(), 57, 2025), u"F"_s);
        // The invoice of the other type shares number and year with a printed one, so this would
        // catch a mark set without regard to the type.
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM fatte WHERE codtipdoc = 'FB' AND fl1ts = 'F'"_s).toInt(), 0);
    }

    // All three invoices are printed, but just the first receives "F": an existing "T" is kept,
    // and the one with gxml "S" stays without a mark.
    void marksOnlyOpenInvoices()
    {
        storeInvoice(db(), 1, 2026);
        storeInvoice(db(), 2, 2026, {{u"fl1ts"_s, u"T"_s}});
        storeInvoice(db(), 3, 2026, {{u"gxml"_s, u"S"_s}});
        const CorsaFatture c = prepara(db(), intervallo(1, 3));
        QCOMPARE(numeri(c), (QList<qint32>{1, 2, 3}));
        QCOMPARE(marca(db(), 1), u"F"_s);
        QCOMPARE(marca(db(), 2), u"T"_s);
        QCOMPARE(marca(db(), 3), QString());
    }

    // Customer 1 is the generic one. The run keeps what came before it: with 10 generic nothing is
    // printed, with 11 only 10 is.
    void genericCustomerStopsTheRun_data()
    {
        QTest::addColumn<qint32>("generic");
        QTest::addColumn<QList<qint32>>("printed");
        QTest::newRow("first") << 10 << QList<qint32>{};
        QTest::newRow("second") << 11 << QList<qint32>{10};
    }
    void genericCustomerStopsTheRun()
    {
        QFETCH(qint32, generic);
        for (qint32 n = 10; n <= 12; ++n) storeInvoice(db(), n, 2026, {{u"cliente"_s, n == generic ? 1 : 4}});
        const CorsaFatture c = prepara(db(), intervallo(10, 12));
        QVERIFY(c.clienteGenerico);
        QTEST(numeri(c), "printed");
        QCOMPARE(marca(db(), generic), u"F"_s);   // marked, though not printed
        // The run stops at the generic customer, so invoice 12, when it comes later, is neither
        // read nor marked.
        QCOMPARE(marca(db(), 12), QString());
    }

    // The company is checked before any invoice is marked: a refused run leaves the data as it was
    // and can be repeated.
    void missingCompany()
    {
        storeInvoice(db(), 1, 2026);
        run(db(), u"DELETE FROM utenti"_s);
        const CorsaFatture c = prepara(db(), intervallo(1, 1));
        QVERIFY(c.refusal);
        QCOMPARE(c.refusal->message, kSocietaMancante);
        QVERIFY(c.fatture.isEmpty());
        QCOMPARE(marca(db(), 1), QString());
    }

    void whatAnInvoiceReads()
    {
        // No terms of its own: the customer's; a site with its office code.
        storeInvoice(db(), 1, 2026, {{u"codsede"_s, 1}, {u"codpagamento"_s, QVariant()}}, 3);
        // A distributor's invoice: the distributor's name and terms, no site.
        storeInvoice(db(), 2, 2026,
                     {{u"tipodoc"_s, fixedText(u"FATTDIS"_s, 13)}, {u"codsede"_s, 1}, {u"codpagamento"_s, QVariant()}});
        // A type missing from the table, terms of its own, no carrier.
        storeInvoice(db(), 3, 2026,
                     {{u"tipodoc"_s, fixedText(u"FATTXX"_s, 13)}, {u"codpagamento"_s, 13}, {u"codtra"_s, 0},
                      {u"spese"_s, QVariant::fromValue(Currency::fromWhole(5))}, {u"ivaspe"_s, u"X9"_s}});
        const CorsaFatture c = prepara(db(), intervallo(1, 3));
        // Guards the indexing below, which relies on the invoices coming in number order.
        QCOMPARE(c.fatture.size(), 3);
        QCOMPARE(c.societa.dscutente.trimmed(), u"LIBRERIA DI PROVA"_s);

        const FatturaA4& a = c.fatture[0];
        QCOMPARE(a.testos.trimmed(), u"FATTURA"_s);
        QCOMPARE(a.pagamento, u"Contanti"_s);
        QCOMPARE(a.destinatario.nome, u"BIBLIOTECA COMUNALE"_s);
        QCOMPARE(a.destinatario.nome2, u"SEZIONE RAGAZZI"_s);
        QVERIFY(a.sede);
        QCOMPARE(a.sede->desede, u"SEDE DI VIA VERDI"_s);
        QCOMPARE(a.cuu, u"UFSEDE"_s);
        QCOMPARE(a.ipa, u"ABC123"_s);
        QCOMPARE(a.righe.size(), 3);
        QCOMPARE(a.righe[0].descrizione, u"TITOLO 1"_s);
        QCOMPARE(a.righe[2].descrizione, u"TITOLO 3"_s);
        // value(0) gives an empty slot when the list is too short, so the check fails cleanly
        // before the slot is read.
        QVERIFY(a.slot.value(0));
        QCOMPARE(a.slot[0]->descrizione.value_or(QString()), u"IVA 4%"_s);
        QVERIFY(!a.slot.value(1));
        QVERIFY(a.vettore);
        QCOMPARE(a.vettore->dsctraspo, u"BARTOLINI"_s);

        const FatturaA4& b = c.fatture[1];
        QCOMPARE(b.destinatario.nome, u"DISTRIBUZIONE NORD"_s);
        QVERIFY(b.destinatario.nome2.isEmpty());
        // The invoice was stored with a site code, but a distributor's invoice ignores it.
        QVERIFY(!b.sede);
        QCOMPARE(b.pagamento, u"Bonifico 30 gg"_s);

        const FatturaA4& x = c.fatture[2];
        // An unknown type leaves the title empty and does not stop the run.
        QVERIFY(x.testos.isEmpty());
        QCOMPARE(x.pagamento, u"Bonifico 30 gg"_s);
        // Carrier code 0 means no carrier, so the optional stays empty.
        QVERIFY(!x.vettore);
        QVERIFY(x.spese);
        QVERIFY(!x.spese->descrizione);   // X9 is not in the VAT table
    }
};

// The include below brings in the moc code for the class, which is declared in this .cpp.
QTEST_MAIN(TestInvoiceRun)
#include "tst_invoicerun.moc"
