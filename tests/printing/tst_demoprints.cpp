// The demo company's documents on paper, read back from their PDF files as
// a clerk would find them: the school's delivery note names its carrier
// (BARTOLINI with its address) on both prints, and the invoice typed in the
// invoice editor (its `scontrino` ".") prints no receipt line.

#include "app/schema.h"
#include "app/setup.h"
#include "db/query.h"
#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "printing/ddtprint.h"
#include "printing/ddtprintrun.h"
#include "printing/invoicea4.h"
#include "printing/invoicerun.h"
#include "testinstallation.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// A fixed day instead of the clock's, in the same year 2026 that the fill and both queries name;
// moving the year here alone would put them out of step.
const QDate kOggi(2026, 6, 15);

} // namespace

// QtTest calls init() before each test and cleanup() after it, so the two tests share no rows and
// can run in either order. Both look up a document number, print to a PDF in a temporary directory
// and search the extracted text.
class TestDemoPrints : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        // QSKIP returns from init() at once, so the demo fill below never runs on an installation
        // that gave a reason.
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        App::fillDemoCompany(db(), inst_->paths(), u"demo"_s, 2026, kOggi);
    }
    void cleanup() { inst_.reset(); }

    void deliveryNoteNamesItsCarrier()
    {
        // MIN over no matching rows yields NULL, which toInt() turns into 0; the check below then
        // stops the test before it prints a note that doesn't exist.
        const qint32 nota = scalar(db(), u"SELECT MIN(numero) FROM bolte WHERE codutente = 1 AND anno = 2026 "
                                          "AND codtipdoc = 'B1' AND cliente = 3"_s)
                                .toInt();
        QVERIFY(nota > 0);
        QTemporaryDir dir;
        Printers printers(dir.path());
        RichiestaStampaDdt r{1, nota, 2026, u"B1"_s};
        r.nomefile = dir.filePath(u"ddt.pdf"_s);
        QStringList messaggi;
        // Captures the list by reference, so the messages gathered during either print can serve
        // as the failure text.
        r.messaggio = [&](const QString& m) { messaggi << m; };
        // The unvalued print (no printer installed: a PDF file) and the
        // valued note's PDF copy.
        const EsitoStampaDdt carta = stampaDdtNonValorizzato(db(), printers, r);
        QVERIFY2(carta.stampato && !carta.carta.pdfFile.isEmpty(), qPrintable(messaggi.join(u'\n')));
        QVERIFY2(stampaDdtPdf(db(), printers, r), qPrintable(messaggi.join(u'\n')));
        for (const QString& file : {carta.carta.pdfFile, r.nomefile}) {
            // simplified() turns each run of blanks and line breaks into one space, so "40100
            // Bologna" and "BO" on the next line still match "40100 Bologna BO".
            const QString text = pdfText(file).simplified();
            QVERIFY2(text.contains(u"VETTORE CONDUCENTE"_s), qPrintable(text));
            QVERIFY2(text.contains(u"BARTOLINI"_s) && text.contains(u"Via Emilia 10"_s)
                         && text.contains(u"40100 Bologna BO"_s),
                     qPrintable(file + u": "_s + text));
        }
    }

    void typedInvoicePrintsNoReceiptLine()
    {
        const qint32 fattura = scalar(db(), u"SELECT MIN(numero) FROM fatte WHERE codutente = 1 AND anno = 2026 "
                                             "AND codtipdoc = 'FA'"_s)
                                   .toInt();
        QVERIFY(fattura > 0);
        // What the editor stored.
        QCOMPARE(scalar(db(), u"SELECT scontrino FROM fatte WHERE codutente = 1 AND anno = 2026 AND codtipdoc = 'FA' "
                              "AND numero = :n"_s,
                        {{u"n"_s, fattura}})
                     .toString()
                     .trimmed(),
                 u"."_s);
        // The same number given twice makes a run of one invoice, which the size check confirms.
        const CorsaFatture corsa = preparaStampaFatture(db(), {1, 2026, u"FA"_s, fattura, fattura, false});
        QVERIFY(!corsa.refusal);
        QCOMPARE(corsa.fatture.size(), 1);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"fattura.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampaFattureA4(page, corsa.societa, corsa.fatture, {});
        // The document must be ended before pdfText() reads the file.
        QVERIFY(page.endDoc().ok);
        const QString text = pdfText(file).simplified();
        // Proves that the text was really extracted; on an empty text the absence check below
        // would pass for nothing.
        QVERIFY2(text.contains(u"LICEO CLASSICO GALVANI"_s), qPrintable(text));
        QVERIFY2(!text.contains(u"Scontrino"_s), qPrintable(text));
    }
};

QTEST_MAIN(TestDemoPrints)
#include "tst_demoprints.moc"
