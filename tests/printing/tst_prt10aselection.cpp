// What one number of the older print window reads, on both engines: every
// series holding the number unless a type is chosen, each invoice headed by
// its own type (a distributor's type reads the distributor), its own series'
// lines with their units, the customer and date bounds, a number without
// invoice or lines, and the older company fields.
#include "printfixture.h"
#include "printing/invoicerun.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

FatturePrt10a leggi(Database& db, const SelezionePrt10a& s)
{
    try {
        return leggiFatturePrt10a(db, s);
    } catch (const DbError& e) {
        qWarning("%s", qPrintable(e.fullText()));
        throw;
    }
}

SelezionePrt10a numero(qint32 n)
{
    SelezionePrt10a s;
    s.codutente = 1;
    s.anno = 2026;
    s.numero = n;
    return s;
}

} // namespace

class TestPrt10aSelection : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        try {
            fillPrintData(db());
            run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, numeratore, archi, testos, stafi, posi) VALUES "
                      "('NOTACRE', 'Nota di credito', 'NC', 'C', 'NOTA DI CREDITO', 'NO', 'V')"_s);
            // Number 5 in three series: an invoice, a credit note, a distributor's invoice.
            storeInvoice(db(), 5, 2026, {}, 2);
            storeInvoice(db(), 5, 2026, {{u"codtipdoc"_s, u"NC"_s}, {u"tipodoc"_s, fixedText(u"NOTACRE"_s, 13)}}, 1);
            storeInvoice(db(), 5, 2026, {{u"codtipdoc"_s, u"FD"_s}, {u"tipodoc"_s, fixedText(u"FATTDIS"_s, 13)}}, 3);
            storeInvoice(db(), 5, 2025);
            run(db(), u"UPDATE fatmo SET unitam = 'CP' WHERE codtipdoc = 'FA'"_s);
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.fullText()));
        }
    }
    void cleanup() { inst_.reset(); }

    void everySeriesWithItsOwnType()
    {
        const FatturePrt10a r = leggi(db(), numero(5));
        QVERIFY(!r.refusal);
        QCOMPARE(r.fatture.size(), 3);
        // Series order: FA, FD, NC; each its own heading and lines.
        QCOMPARE(r.fatture[0].testos, u"FATTURA"_s);
        QCOMPARE(r.fatture[0].righe.size(), 2);
        QCOMPARE(r.fatture[0].righe[0].unitam, u"CP"_s);
        QCOMPARE(r.fatture[0].destinatario.nome, u"BIBLIOTECA COMUNALE"_s);
        QCOMPARE(r.fatture[1].testos, u"FATTURA DISTRIBUTORE"_s);
        QCOMPARE(r.fatture[1].destinatario.nome, u"DISTRIBUZIONE NORD"_s);
        QCOMPARE(r.fatture[1].righe.size(), 3);
        // The carrier: the customer's invoice has it, the distributor's none.
        QVERIFY(r.fatture[0].vettore);
        QVERIFY(!r.fatture[1].vettore);
        QCOMPARE(r.fatture[2].testos, u"NOTA DI CREDITO"_s);
        QCOMPARE(r.fatture[2].righe.size(), 1);
    }

    void theChosenTypeOnly()
    {
        SelezionePrt10a s = numero(5);
        s.tipodoc = u"NOTACRE"_s;
        const FatturePrt10a r = leggi(db(), s);
        QCOMPARE(r.fatture.size(), 1);
        QCOMPARE(r.fatture[0].testos, u"NOTA DI CREDITO"_s);
    }

    void boundsDecideWhetherItPrints()
    {
        SelezionePrt10a s = numero(5);
        s.cliente = 99;
        QVERIFY(leggi(db(), s).fatture.isEmpty());
        s.cliente = 4;
        QCOMPARE(leggi(db(), s).fatture.size(), 3);
        s.dal = QDate(2026, 6, 16);
        QVERIFY(leggi(db(), s).fatture.isEmpty());
        s.dal = QDate(2026, 6, 15);
        s.al = QDate(2026, 6, 15);
        QCOMPARE(leggi(db(), s).fatture.size(), 3);
    }

    void missingNumbers()
    {
        // Number 0 (empty boxes) and a header without lines read nothing.
        QVERIFY(leggi(db(), numero(0)).fatture.isEmpty());
        storeInvoice(db(), 6, 2026, {}, 0);
        QVERIFY(leggi(db(), numero(6)).fatture.isEmpty());
    }

    void companyFields()
    {
        run(db(), u"UPDATE utenti SET indirizzo = 'VIA VECCHIA 1', abi = '05428', conto_bancario = '000123' "
                  "WHERE codutente = 1"_s);
        const FatturePrt10a r = leggi(db(), numero(5));
        QCOMPARE(r.societa.indirizzo, u"VIA VECCHIA 1"_s);
        QCOMPARE(r.societa.abi, u"05428"_s);
        QCOMPARE(r.societa.conto_bancario, u"000123"_s);
        SelezionePrt10a altra = numero(5);
        altra.codutente = 7;
        QVERIFY(leggi(db(), altra).refusal);
    }
};

QTEST_MAIN(TestPrt10aSelection)
#include "tst_prt10aselection.moc"
