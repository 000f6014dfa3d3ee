// The invoice print window: its load steps with their status and log lines
// (on a fixed clock), the range and year it prints, the generic customer,
// closed invoices keeping their marks, and where the user goes after
// printing, as the invoice windows ask through apriStampaFatture.

#include "documents/fat01.h"
#include "documents/fat03.h"
#include "documents/invoiceprint.h"
#include "documents/windows.h"
#include "exchange/fatturapa.h"
#include "golden.h"
#include "printfixture.h"
#include "printing/invoicerun.h"
#include "printing/prt10.h"
#include "printing/windows.h"
#include "windowfixture.h"
#include "shell/mainmenu.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 6, 15);

// A window not built here: the sale, the order, the invoice window.
class Dummy : public FormWindow {
public:
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
};

void registrations(WindowRegistry& r)
{
    registerPrintingWindows(r);
    registerDocumentsWindows(r);
    for (const QString& name : {u"ven07"_s, u"bol02"_s, u"ven02"_s, u"ven03"_s})
        r.add(name, [name](Session& s, WindowRegistry& reg) { return new Dummy(s, reg, name); });
}

} // namespace

class TestPrt10 : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestPrt10() : WindowFixture(kOggi) {}

private:
    Prt10* open(qint32 numero, qint16 anno = 2026, PrintRoute route = PrintRoute::None)
    {
        auto* from = registry_->open(u"bol02"_s);
        apriStampaFatture(*from, {u"FA"_s, numero, 0, anno, route, u"FATTIMM"_s});
        return static_cast<Prt10*>(registry_->find(u"prt10"_s));
    }
    QString marca(qint32 numero, qint16 anno = 2026) { return ::marca(inst_->db(), numero, anno); }
    // The file a print begun at the clock's time writes, in the PDF folder.
    QString pdfShown() const { return session_->printers.pdfFolder() + u"/Fatture_20260615_093005.pdf"_s; }
    bool printed() const
    {
        return std::any_of(msgs_.shown.begin(), msgs_.shown.end(),
                           [](const auto& m) { return m.prompt.contains(u"Fatture salvate nel file "_s); });
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registrations)) QSKIP(qPrintable(skipReason()));
        fillPrintData(inst_->db());
        session_->cod_utente = 1;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        session_->anno_contabile = 2026;
        session_->settings.prefisso_file = u"ABCD"_s;
        clock_.set(QDateTime(kOggi, QTime(9, 30, 5)));
    }
    void cleanup() { stop(); }

    void loadSteps()
    {
        Prt10* w = open(57);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Prt10-Stampa Fatture e Note di Credito"_s);
        QCOMPARE(w->txtStatus->toPlainText().split(QRegularExpression(u"\r?\n"_s)),
                 (QStringList{u"09:30:05: 1 Inizio"_s, u"09:30:05: 2 step"_s, u"09:30:05: 3 step"_s,
                              u"09:30:05: 4 step"_s}));
        QFile log(session_->log.percorso());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()),
                 u"15/06/2026-09:30:05- prt10 stampo fattura\n15/06/2026-09:30:05- prt10-2 stampo fattura\n"_s);
        QCOMPARE(w->ninizw->text(), u"57"_s);
        QCOMPARE(w->nfinew->text(), QString());
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QCOMPARE(w->Label4->text().trimmed(), u"LIBRERIA DI PROVA"_s);
        QCOMPARE(w->copiew->count(), 10);
        QCOMPARE(w->copiew->currentText(), u"1"_s);
        QCOMPARE(w->copie2w->currentText(), u"1"_s);
        // The box names the file the print will write; the mail button has no action.
        QCOMPARE(w->nomefile->text(), QDir::toNativeSeparators(pdfShown()));
        QVERIFY(!w->Command2->isEnabled());
        QVERIFY(w->DBCombo1->count() > 0);
        QVERIFY(w->Command1->isEnabled());
        QVERIFY(w->spedi->isEnabled());
        QVERIFY(w->scontri->isEnabled());

        // The label and the receipt unticked at every opening; the discount
        // always printed, its box ticked and not to be changed.
        w->spedi->setChecked(true);
        QCOMPARE(static_cast<Prt10*>(registry_->open(u"prt10"_s))->spedi->isChecked(), false);
        QVERIFY(w->ssco->isChecked());
        QVERIFY(!w->ssco->isEnabled());
        // No e-invoice folder set: the XML file is refused with its message.
        w->Command3->click();
        QVERIFY(msgs_.lastPrompt().contains(u"XML"_s));
    }

    void creaFileXml()
    {
        storeInvoice(inst_->db(), 57, 2025);
        run(inst_->db(), u"UPDATE utenti SET piva = '01234567897', indirizzo = 'VIA ROMA 1', cap = '00100', pr = 'RM' "
                         "WHERE codutente = 1"_s);
        run(inst_->db(), u"UPDATE clienti SET piva = '12345678903' WHERE codcliente = 4"_s);
        QTemporaryDir cartella;
        session_->settings.cartella_fatture_xml = cartella.path();
        session_->settings.piva_trasmittente = u"01234567897"_s;
        // The year of "Anno", not the session's. The library is a public
        // administration (its registry code): its file is not made, nothing
        // is marked.
        Prt10* w = open(57, 2025);
        w->Command3->click();
        QCOMPARE(msgs_.lastPrompt(), Exchange::kPubblicaAmministrazione.arg(u"BIBLIOTECA COMUNALE"_s, u"ABC123"_s));
        QCOMPARE(msgs_.shown.last().style, 16);
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(value(u"SELECT gxml FROM fatte WHERE anno = 2025 AND numero = 57"_s).toString().trimmed(), QString());
        run(inst_->db(), u"UPDATE clienti SET ipa = NULL WHERE codcliente = 4"_s);
        w->Command3->click();
        QVERIFY2(w->nomefileXML->text().endsWith(u"/IT01234567897_LH057.xml"_s), qPrintable(msgs_.lastPrompt()));
        QVERIFY(QFile::exists(w->nomefileXML->text()));
        QVERIFY(w->txtStatus->toPlainText().contains(u"Elaboro fattura nr :57 BIBLIOTECA COMUNALE"_s));
        QVERIFY(w->txtStatus->toPlainText().endsWith(u"ELABORAZIONE TERMINATA "_s));
        QCOMPARE(value(u"SELECT gxml FROM fatte WHERE anno = 2025 AND numero = 57"_s).toString(), u"S"_s);
        QCOMPARE(session_->anno_contabile, qint16(2026));
        // A number with no invoice: its message, no file.
        w->ninizw->setText(u"99"_s);
        w->Command3->click();
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Il numero Fattura inserito non esiste  ..."_s);
        QCOMPARE(msgs_.shown.last().style, 16);
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files).size(), 1);
    }

    void printsTheFirstNumberAlone()
    {
        storeInvoice(inst_->db(), 57, 2026);
        storeInvoice(inst_->db(), 58, 2026);
        Prt10* w = open(57);
        const QString shown = w->nomefile->text();
        QVERIFY(!QFile::exists(shown));
        w->Command1->click();
        QVERIFY(printed());
        // The file written is the one the box named.
        QVERIFY(QFile::exists(shown));
        QVERIFY(msgs_.lastPrompt().contains(u"Fatture salvate nel file "_s + QDir::fromNativeSeparators(shown))
                || msgs_.lastPrompt().contains(u"Fatture salvate nel file "_s + shown));
        QCOMPARE(marca(57), u"F"_s);
        QCOMPARE(marca(58), QString());
        QVERIFY(!isOpen(u"prt10"_s));
    }

    // A discounted row adds up on the paper the window prints as it opens:
    // 2 x 10,000 less 10 % = 18,00.
    void discountedRowAddsUp()
    {
        storeInvoice(inst_->db(), 57, 2026);
        run(inst_->db(), u"UPDATE fatmo SET sconto = 10, totrig = 180000 WHERE bnumer = 57"_s);
        Prt10* w = open(57);
        const QString shown = w->nomefile->text();
        w->Command1->click();
        QVERIFY(printed());
        const QString text = pdfText(QDir::fromNativeSeparators(shown)).simplified();
        QVERIFY2(text.contains(u"TITOLO 1 PZ 2,00 10,000 10,00 18,00 04"_s), qPrintable(text));
    }

    void theYearInAnno()
    {
        storeInvoice(inst_->db(), 57, 2025);
        storeInvoice(inst_->db(), 57, 2026);
        Prt10* w = open(57, 2025);
        QCOMPARE(w->Annow->text(), u"2025"_s);
        w->Command1->click();
        QCOMPARE(marca(57, 2025), u"F"_s);
        QCOMPARE(marca(57, 2026), QString());

        w = open(57, 2025);
        w->Annow->setText(u"2026"_s);
        w->Command1->click();
        QCOMPARE(marca(57, 2026), u"F"_s);
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    void genericCustomerFirst()
    {
        storeInvoice(inst_->db(), 57, 2026, {{u"cliente"_s, 1}});
        storeInvoice(inst_->db(), 58, 2026);
        Prt10* w = open(57);
        w->nfinew->setText(u"58"_s);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), Printing::kClienteGenerico);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
        QVERIFY(!printed());
        QVERIFY(!isOpen(u"prt10"_s));
        QCOMPARE(marca(57), u"F"_s);
        QCOMPARE(marca(58), QString());
    }

    void postedInvoiceKeepsItsMark()
    {
        storeInvoice(inst_->db(), 57, 2026, {{u"fl1ts"_s, u"T"_s}});
        open(57)->Command1->click();
        QVERIFY(printed());
        QCOMPARE(marca(57), u"T"_s);
    }

    // The invoice list's "Stampa" hands over the chosen invoice and its year
    // when the company prints invoices this way.
    void invoiceListPrintsTheChosenInvoice()
    {
        storeInvoice(inst_->db(), 57, 2026);
        storeInvoice(inst_->db(), 58, 2026);
        session_->settings.tipo_stampa_fatt = u"1"_s;
        auto* sel = static_cast<Fat03*>(registry_->open(u"fat03"_s));
        QCOMPARE(sel->DBCombo1->currentData().toString(), u"FATTIMM"_s);
        sel->Annow->setText(u"2026"_s);
        sel->Command1->click();
        auto* list = static_cast<Fat01*>(registry_->find(u"fat01"_s));
        QVERIFY(list);
        qsizetype row = -1;
        for (qsizetype i = 0; i < list->righe().size(); ++i)
            if (list->righe()[i].numero == 57) row = i;
        QVERIFY(row >= 0);
        list->flex1->setCurrentIndex(list->flex1->model()->index(int(row), 0));
        list->Toolbar1->findChild<QAction*>(u"sta"_s)->trigger();
        auto* w = static_cast<Prt10*>(registry_->find(u"prt10"_s));
        QVERIFY(w);
        QCOMPARE(w->ninizw->text(), u"57"_s);
        QCOMPARE(w->nfinew->text(), QString());
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QCOMPARE(w->nomefile->text(), QDir::toNativeSeparators(pdfShown()));
        w->Command1->click();
        QVERIFY(QFile::exists(pdfShown()));
        QCOMPARE(marca(57), u"F"_s);
        QCOMPARE(marca(58), QString());
    }

    // From the menu the series is the user's to choose, the company's invoices
    // proposed; a number with no invoice in it is said and the window stays.
    void fromTheMenu()
    {
        storeInvoice(inst_->db(), 57, 2026);
        const MenuItem* item = nullptr;
        for (const MainMenu& m : mainMenus())
            for (const MenuItem& i : m.items)
                if (i.name == u"mnustafat") item = &i;
        QVERIFY(item);
        OpenRequest r;
        item->action.preset(r);
        auto* w = static_cast<Prt10*>(registry_->open(u"prt10"_s, r));
        QVERIFY(w);
        auto* tipo = w->findChild<QComboBox*>(u"DBCombo2"_s);
        QVERIFY(tipo);
        QVERIFY(tipo->isEnabled());
        QCOMPARE(tipo->currentData().toString(), u"FATTIMM"_s);
        w->ninizw->setText(u"99"_s);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Il numero Fattura inserito non esiste  ..."_s);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
        QVERIFY(isOpen(u"prt10"_s));
        QVERIFY(!printed());
        w->ninizw->setText(u"57"_s);
        w->Command1->click();
        QVERIFY(printed());
        QCOMPARE(marca(57), u"F"_s);
        QVERIFY(!isOpen(u"prt10"_s));
        // Opened on an invoice the type is the opener's, not to be changed.
        w = open(57);
        tipo = w->findChild<QComboBox*>(u"DBCombo2"_s);
        QVERIFY(!tipo->isEnabled());
        QCOMPARE(tipo->currentData().toString(), u"FATTIMM"_s);
    }

    void routes_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QStringList>("closed");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("counter sale") << int(PrintRoute::CounterSale) << QStringList{u"bol02"_s}
                                      << QStringList{u"ven07"_s, u"ven02"_s};
        QTest::newRow("customer order") << int(PrintRoute::CustomerOrder) << QStringList{u"bol02"_s, u"ven02"_s}
                                        << QStringList{u"ven07"_s, u"ven03"_s};
        QTest::newRow("none") << int(PrintRoute::None) << QStringList{}
                              << QStringList{u"ven07"_s, u"ven02"_s, u"bol02"_s};
    }
    void routes()
    {
        QFETCH(int, route);
        QFETCH(QStringList, closed);
        QFETCH(QStringList, opened);
        storeInvoice(inst_->db(), 57, 2026);
        QPointer<FormWindow> sale = registry_->open(u"ven07"_s);
        registry_->open(u"ven02"_s);
        Prt10* w = open(57, 2026, PrintRoute(route));
        w->Command1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        for (const QString& name : closed) QVERIFY2(!isOpen(name), qPrintable(name));
        for (const QString& name : opened) QVERIFY2(isOpen(name), qPrintable(name));
        // After a counter sale the sale window is a new one.
        QCOMPARE(sale.isNull(), PrintRoute(route) == PrintRoute::CounterSale);
        QVERIFY(!isOpen(u"prt10"_s));
    }
};

QTEST_MAIN(TestPrt10)
#include "tst_prt10.moc"
