// The print window's label and receipt after a run: the label for the first
// number on the second printer (a PDF file, no printer being installed
// here), its messages when the invoice or the printer is missing; the
// invoice total sent to the serial cash register over a socat pair of
// pseudo-terminals (the simulator reading the far end), one command for the
// run, failures shown.

#include "devices/registersimulator.h"
#include "documents/invoiceprint.h"
#include "documents/windows.h"
#include "golden.h"
#include "printfixture.h"
#include "receiptvectors.h"
#include "print/printers.h"
#include "printing/prt10.h"
#include "printing/shippinglabel.h"
#include "printing/windows.h"
#include "windowfixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 6, 15);
// Ties two places together: lineUp() and portMissing() store a porte row under this number and set
// porta_stampante_fiscale to it, so the two must match for the port to be found.
constexpr qint32 kPorta = 9;

// An empty form. It lets names that the printing and documents modules may open or look up resolve
// without their real windows.
class Dummy : public FormWindow {
public:
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
};

void registrations(WindowRegistry& r)
{
    registerPrintingWindows(r);
    registerDocumentsWindows(r);
    // The lambda copies name, because the factory runs long after the loop variable is gone.
    for (const QString& name : {u"ven07"_s, u"bol02"_s, u"ven02"_s, u"ven03"_s})
        r.add(name, [name](Session& s, WindowRegistry& reg) { return new Dummy(s, reg, name); });
}

class Catalogue final : public PrinterCatalogue {
public:
    QStringList names() const override { return {u"Fatture"_s, u"Etichette"_s}; }
    QString defaultName() const override { return u"Fatture"_s; }
};

QVariant euro(const QString& text)
{
    // The parse result is dereferenced unchecked, so the text must be a valid amount with a
    // decimal comma, such as "10,50".
    return QVariant::fromValue(*Currency::parse(text));
}

} // namespace

class TestPrt10Prints : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestPrt10Prints() : WindowFixture(kOggi) {}

private:
    // Declared before sim_, so that destruction in reverse order also lets go of the simulator
    // before the line it reads.
    std::unique_ptr<SerialPtyPair> pair_;
    std::unique_ptr<RegisterSimulator> sim_;
    QTemporaryDir dir_;
    // Counts the lines opened, so that a second lineUp() in the same process gets a path not used
    // before.
    int round_ = 0;

    // Prints "Dal Numero" to "Al Numero" with the options ticked.
    void runPrint(qint32 dal, qint32 al, bool label, bool receipt)
    {
        // The print window is reached as in the program, through an opener. The first number
        // travels in the hand-over, and the last one is then typed into nfinew.
        auto* from = registry_->open(u"bol02"_s);
        apriStampaFatture(*from, {u"FA"_s, dal, 0, 2026, PrintRoute::None, u"FATTIMM"_s});
        // The cast is unchecked, and the QVERIFY below catches only a missing window. When it
        // fails it leaves this helper, not the test that called it.
        auto* w = static_cast<Prt10*>(registry_->find(u"prt10"_s));
        QVERIFY(w);
        w->nfinew->setText(QString::number(al));
        w->spedi->setChecked(label);
        w->scontri->setChecked(receipt);
        w->Command1->click();
    }
    QStringList pdfs() const
    {
        QDir d(session_->printers.pdfFolder());
        QStringList out;
        // QDir::Time puts the newest first; Reversed turns that into oldest first.
        for (const QString& f : d.entryList({u"*.pdf"_s}, QDir::Files, QDir::Time | QDir::Reversed))
            out << d.filePath(f);
        return out;
    }
    QStringList labels() const
    {
        QStringList out;
        for (const QString& f : pdfs()) {
            const QString t = pdfText(f);
            // A label is told from an invoice by this word in its text, so the invoice layout must
            // not contain it.
            if (t.contains(u"Destinatario:"_s)) out << t;
        }
        return out;
    }
    bool shown(const QString& text) const
    {
        return std::any_of(msgs_.shown.begin(), msgs_.shown.end(),
                           [&](const auto& m) { return m.prompt.contains(text); });
    }
    // Returns false when socat is missing or an end does not start, and callers then skip. The
    // simulator opens the ".sim" end while the program writes to the other, so the pair has to be
    // running first.
    bool lineUp()
    {
        const QString programEnd = dir_.filePath(u"cassa%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++round_));
        // Removes an existing row first, leaving one port with this number.
        run(inst_->db(), u"DELETE FROM porte WHERE numero = :n"_s, {{u"n"_s, kPorta}});
        insertRow(inst_->db(), u"porte"_s, {{u"numero"_s, kPorta}, {u"descrizione"_s, programEnd}});
        session_->settings.porta_stampante_fiscale = kPorta;
        if (SerialPtyPair::socat().isEmpty()) return false;
        pair_ = std::make_unique<SerialPtyPair>();
        if (!pair_->start(programEnd, programEnd + u".sim"_s)) return false;
        sim_ = std::make_unique<RegisterSimulator>();
        return sim_->start(programEnd + u".sim"_s);
    }
    QByteArray received(qsizetype expected)
    {
        // With nothing expected there is no count to wait for, so only settle() gives stray bytes
        // time to show up. The result is cumulative over the life of the simulator: two runs of 7
        // bytes read back as 14.
        if (expected > 0) sim_->waitForBytes(expected, 10000);
        sim_->settle();
        return sim_->reg().received();
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registrations)) QSKIP(qPrintable(skipReason()));
        fillPrintData(inst_->db());
        session_->cod_utente = 1;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        session_->anno_contabile = 2026;
        session_->nome_stampante2 = u"Etichette"_s;
        session_->settings.conto_postale = u"000123456"_s;
        // The tests count PDFs, so leftovers from an earlier test would falsify them.
        for (const QString& f : pdfs()) QFile::remove(f);
        // Each invoice can be recognised by its number: 10 carries ORD10 and 10,50, 12 carries
        // ORD12 and 12,50.
        for (int n = 10; n <= 12; ++n)
            storeInvoice(inst_->db(), n, 2026,
                         {{u"numord"_s, u"ORD%1"_s.arg(n)}, {u"totale"_s, euro(u"%1,50"_s.arg(n))}});
    }
    void cleanup()
    {
        // The simulator goes before the pair, since it holds the far end open; the fixture is
        // stopped last.
        sim_.reset();
        pair_.reset();
        stop();
    }

    void labelOfTheFirstNumber()
    {
        runPrint(10, 12, true, false);
        const QStringList l = labels();
        QCOMPARE(l.size(), 1);
        QVERIFY(l[0].contains(u"ORD10"_s));
        QVERIFY(!l[0].contains(u"ORD11"_s) && !l[0].contains(u"ORD12"_s));
        QVERIFY(l[0].contains(u"C/C Nr. 000123456 Intestato a: LIBRERIA DI PROVA"_s));
        // One PDF for the three invoices together, one for the label.
        QCOMPARE(pdfs().size(), 2);
    }

    // The label's printer is current after the label.
    void labelPrinterStaysCurrent()
    {
        // Uses its own Printers with the two-name catalogue, because the current printer can be
        // followed only where printers are listed.
        QTemporaryDir pdf;
        Printers printers(pdf.path(), std::make_unique<Catalogue>());
        QCOMPARE(printers.current(), u"Fatture"_s);
        const auto label = Printing::leggiEtichetta(inst_->db(), {1, 2026, 10, u"FA"_s});
        QVERIFY(label);
        stampaEtichettaSu(printers, u"Etichette"_s, *label, QString(), u"LIBRERIA"_s);
        QCOMPARE(printers.current(), u"Etichette"_s);
    }

    void noLabelUnticked()
    {
        runPrint(10, 12, false, false);
        QCOMPARE(labels().size(), 0);
        QCOMPARE(pdfs().size(), 1);
    }

    void firstNumberWithoutInvoice()
    {
        // Number 9 is missing, yet 10 to 12 still print as one PDF. The label does not fall back
        // to invoice 10.
        runPrint(9, 12, true, false);
        QVERIFY(shown(Printing::etichettaSenzaFattura(9)));
        QCOMPARE(labels().size(), 0);
        QCOMPARE(pdfs().size(), 1);
    }

    void noSecondPrinter()
    {
        // Without a second printer the label is refused with a message rather than sent to the
        // first one.
        session_->nome_stampante2.clear();
        runPrint(10, 10, true, false);
        QVERIFY(shown(Printing::kEtichettaSenzaStampante));
        QCOMPARE(labels().size(), 0);
    }

    void receiptOverTheLine_data()
    {
        receiptVectors();
    }
    void receiptOverTheLine()
    {
        QFETCH(QString, totale);
        QFETCH(QByteArray, bytes);
        if (!lineUp()) QSKIP("socat non installato: nessuna linea seriale di prova");
        run(inst_->db(), u"UPDATE fatte SET totale = :t WHERE numero = 10"_s, {{u"t"_s, euro(totale)}});
        runPrint(10, 10, false, true);
        QCOMPARE(received(bytes.size()), bytes);
        // The refusal must appear exactly when the vector expects no bytes: a total that cannot be
        // rung up sends nothing and says so.
        QCOMPARE(shown(u"non può essere battuto"_s), bytes.isEmpty());
    }

    void oneCommandForTheRun()
    {
        if (!lineUp()) QSKIP("socat non installato: nessuna linea seriale di prova");
        // Another company, year or series with the same number is not taken.
        storeInvoice(inst_->db(), 13, 2025, {{u"totale"_s, euro(u"7"_s)}});
        runPrint(10, 13, false, true);
        // Number 13 exists only in 2025, so the last invoice found is 12, and its 12,50 goes out
        // as 1250 followed by H1R.
        QCOMPARE(received(7), QByteArray("1250H1R"));
        // After a label: the label's invoice.
        runPrint(10, 12, true, true);
        // The label belongs to invoice 10, so this run adds 10,50 as 1050H1R behind the first
        // seven bytes.
        QCOMPARE(received(14), QByteArray("1250H1R1050H1R"));
        // The label's number has no invoice: nothing more is sent.
        runPrint(9, 12, true, true);
        QCOMPARE(received(0), QByteArray("1250H1R1050H1R"));
    }

    void portMissing()
    {
        // Port number 0 stands for no register configured; no socat line is needed for this test.
        session_->settings.porta_stampante_fiscale = 0;
        runPrint(10, 10, false, true);
        QVERIFY(!msgs_.shown.isEmpty());
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
        // A port named that no device answers to.
        insertRow(inst_->db(), u"porte"_s, {{u"numero"_s, kPorta}, {u"descrizione"_s, dir_.filePath(u"nessuna"_s)}});
        session_->settings.porta_stampante_fiscale = kPorta;
        // Messages pile up over both runs, so the second is measured from here.
        const auto before = msgs_.shown.size();
        runPrint(10, 10, false, true);
        QCOMPARE(msgs_.shown.size(), before + 2);   // the PDF report, then the register's failure
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    }
};

QTEST_MAIN(TestPrt10Prints)
#include "tst_prt10prints.moc"
