// The invoice-creation windows as the clerk uses them: the one Enter chain,
// the colours under the application's own, each member's captions, the
// totals with the transport charge, the main button's checks, the site box,
// the receipt over a serial line; and the confirmation of an invoice header
// (bol02e): its load, what "Conferma" writes, a closed invoice, the year box.

#include "devices/registersimulator.h"
#include "documents/bol02e.h"
#include "documents/windows.h"
#include "parties/sitewindows.h"
#include "parties/windows.h"
#include "fatturafixture.h"
#include "ui/entrymanners.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QToolBar>

using namespace Qt::StringLiterals;
using namespace Documents::FatturaCreazione;

namespace {

// The text must be a valid amount: the parsed result is dereferenced without a test, so call this
// with well-formed literals.
Currency eur(const QString& text)
{
    return *Currency::parse(text);
}

// The shades colours() expects: green for the box with the focus, grey for the others after a
// focus change, yellow for a combo box where a choice was made.
const QColor kVerde(128, 255, 128);
const QColor kGrigio(224, 224, 224);
const QColor kGiallo(255, 255, 0);
// The start of the message shown after a confirmation; confirmWrites() compares just this
// beginning.
const QString kStampa = u"ATTENZIONE !!!! Stampa fatture non ancora disponibile"_s;

// A member configured as a test would configure its own: a sale's lines
// make the goods totals, the run only counts its calls.
class Prova : public Bol02Family {
public:
    Prova(Session& s, WindowRegistry& r, Config c) : Bol02Family(s, r, std::move(c)) {}
    // Counts the times elabora() was reached. Zero after a click on the main button proves that a
    // check stopped it; `last` then holds the values read from the boxes on the latest run.
    int runs = 0;
    Letti last;

protected:
    // Fills the window from the request's customer and nothing else. Year 2026 and number 10 are
    // the key that fonteTotali() returns and saleLine() writes to, so the three must change
    // together.
    bool carica(const OpenRequest& req) override
    {
        mostraCliente(leggiCliente(db(), req.values.value(u"cod_cliente"_s).toInt()));
        annow->setText(u"2026"_s);
        numerow->setText(u"10"_s);
        impostaSpese(Currency());
        return true;
    }
    // Points the totals at the counter-sale lines of company 1, year 2026, number 10. A test that
    // stores no such lines has no goods in its totals.
    std::optional<FonteTotali> fonteTotali() const override
    {
        return FonteTotali{FonteRighe::VenditaBanco, 1, 2026, 10, {}};
    }
    // Nothing is written to the database here, so tests of the main button see just whether the
    // checks let the values through and what they were read as.
    void elabora(const Letti& l) override
    {
        ++runs;
        last = l;
    }
};

// Takes the configuration of a real member and changes its name alone, so captions, boxes and
// behaviour under test are the member's own while the window sits in the registry beside the real
// one.
Bol02Family::Config prova(Bol02Family::Membro m, const QString& name)
{
    Bol02Family::Config c = Bol02Family::membro(m);
    c.name = name;
    return c;
}

void registerAll(WindowRegistry& r)
{
    // Both sets are registered because the family opens windows beyond the documents:
    // customerButton() expects cli05 and sitePicker() expects sed03.
    registerDocumentsWindows(r);
    registerPartiesWindows(r);
    const struct {
        const char16_t* name;
        Bol02Family::Membro m;
    } members[] = {{u"prova02", Bol02Family::Membro::Bol02},
                   {u"prova02a", Bol02Family::Membro::Bol02a},
                   {u"prova02c", Bol02Family::Membro::Bol02c}};
    for (const auto& m : members) {
        const QString name = QString::fromUtf16(m.name);
        // Copied out of the local array so that the lambda can hold it by value: the registry
        // calls the lambda when a window is opened, long after this function and its array are
        // gone.
        const Bol02Family::Membro membro = m.m;
        r.add(name, [name, membro](Session& s, WindowRegistry& r) { return new Prova(s, r, prova(membro, name)); });
    }
}

// The colour most of the box shows (its text and frame aside).
QColor colour(QWidget* w)
{
    // The box is drawn as on screen and its pixels counted, so the result is the colour that wins
    // in the end, whichever style sheet or palette set it. Reading the style sheet would not show
    // whether the application's colours had overridden the window's.
    const QImage image = w->grab().toImage();
    QHash<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y)];
    QRgb best = 0;
    // Starting below zero lets the first colour counted win at once. A tie would be settled by the
    // hash's order, so the answer is dependable just for boxes where one colour clearly prevails.
    int most = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

} // namespace

class TestBol02e : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestBol02e() : WindowFixture(kOggi) {}

private:
    // Holds the names of the two ends of the serial line in receiptOverSerialLine(), and is
    // removed with the test object.
    QTemporaryDir dir_;

    // Opens one of the registered members and makes it the active window, since
    // QApplication::focusWidget() depends on that. If activation fails there is a warning and the
    // test goes on. Customer 4 has a complete record; 3 and 0 are passed where a refusal is
    // wanted.
    Prova* family(const QString& name = u"prova02"_s, qint32 cliente = 4)
    {
        OpenRequest r;
        r.values.insert(u"cod_cliente"_s, cliente);
        auto* w = static_cast<Prova*>(registry_->open(name, r));
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w)) qWarning("window not active");
        return w;
    }
    // The invoice to confirm is named by documento, with its series and year;
    // invoiceOfAnotherYear() passes 2025 to tell two invoices numbered 4 apart.
    Bol02e* confirm(qint32 numero, qint16 anno = 2026)
    {
        OpenRequest r;
        r.documento = RifDocumento{u"FATTIMM"_s, u"FA"_s, anno, numero, false};
        r.values.insert(u"cod_cliente"_s, 4);
        auto* w = static_cast<Bol02e*>(registry_->open(u"bol02e"_s, r));
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
        return w;
    }
    // Pending events are run after the key, so that the focus has settled before it is checked.
    void enter(QWidget* w)
    {
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Adds a line to sale 10 of 2026, the one Prova totals. Call it before family(), which works
    // out the totals while opening. Just the line's amount and VAT code matter here; price and
    // discount are left out.
    void saleLine(int bns, const char* totrig, const char* iva)
    {
        run(inst_->db(), u"INSERT INTO venmot (codute, bannoc, bnumer, bns, totrig, iva, bflag1, quantita, colli) "
                         "VALUES (1, 2026, 10, :b, :t, :i, 'V', 1, 1)"_s,
            {{u"b"_s, bns}, {u"t"_s, eur(QString::fromLatin1(totrig)).units()}, {u"i"_s, QString::fromLatin1(iva)}});
    }
    // A line as the invoice editor writes it: price, quantity, kind and amount.
    void invoiceLine(qint32 numero, int bns, const char* prezzo, const char* iva, int quantita = 1,
                     const QString& bflag1 = u"V"_s)
    {
        // The amount is the unit price times the quantity with no discount: 3,35 with quantity 3
        // gives 10,05. Price and amount are both stored because confirmTotals() also has the
        // editor's routine total these lines.
        const Currency p = eur(QString::fromLatin1(prezzo));
        run(inst_->db(), u"INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, prezzo, sconto, totrig, iva, bflag1, "
                         "quantita, colli, tipmov) VALUES (1, 2026, :n, 'FA', :b, :p, 0, :t, :i, :f, :q, :q, 'AR')"_s,
            {{u"n"_s, numero}, {u"b"_s, bns}, {u"p"_s, p.units()}, {u"t"_s, (p * qint64(quantita)).units()},
             {u"i"_s, QString::fromLatin1(iva)}, {u"f"_s, bflag1}, {u"q"_s, quantita}});
    }
    // Invoice 4 of 2026 to customer 4: 100,00 at 4%, a charge of 10,00, the
    // stored transport texts, site and codes, and the marks given.
    void storeInvoice(const QVariant& trxsta = QVariant(), const QString& fl1ts = u"F"_s, const QString& gxml = u" "_s)
    {
        // The defaults give an invoice that is still open: trxsta Null, fl1ts 'F' and gxml blank.
        // The totals are not filled in, so a later test can tell from a Null totale that nothing
        // was written. The Null notec and dataus let confirmationLoads() see what the window puts
        // in their place.
        run(inst_->db(),
            u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, codpagamento, "
            "codsede, dscsede, causa, aspetto, acura, numord, cig, cup, spese, fl1ts, gxml, trxsta, notec, dataus, oraus) "
            "VALUES (1, 2026, 4, 'FA', 'FATTIMM', '2026-06-10', 4, 'BIBLIOTECA COMUNALE', 12, 2, 'SALA LETTURA', "
            "'Conto visione', 'Busta', 'Vettore', 'ORD-7', 'CIG123', 'CUP456', 100000, :f, :g, :t, NULL, NULL, NULL)"_s,
            {{u"f"_s, fl1ts}, {u"g"_s, gxml}, {u"t"_s, trxsta}});
        invoiceLine(4, 1, "100", "04");
    }
    // The column name is put into the text of the query because a name can't be bound as a value;
    // pass literals. The year is fixed at 2026, so the 2025 invoice has to be read with value()
    // directly.
    QVariant field(const QString& column, qint32 numero = 4)
    {
        return value(u"SELECT %1 FROM fatte WHERE numero = :n AND anno = 2026"_s.arg(column), {{u"n"_s, numero}});
    }
    bool completeCustomer()
    {
        // Customer 4 gets what the main button's checks ask for, plus a note that the confirmation
        // shows when the invoice has none. Site 2 is the one storeInvoice() refers to.
        run(inst_->db(), u"UPDATE clienti SET indirizzo = 'Via Roma 1', citta = 'Roma', cap = '00100', "
                         "piva = '01234567890', provincia = 'RM', note = 'Consegnare al piano terra' "
                         "WHERE codcliente = 4"_s);
        run(inst_->db(), u"INSERT INTO sedi (codcliente, codsed, desede, indirizzo, cap, citta, provincia) VALUES "
                         "(4, 2, 'SALA LETTURA', 'Via Po 2', '20100', 'Milano', 'MI')"_s);
        return true;
    }

private slots:
    void initTestCase()
    {
        // Installed once on the application and in force for the tests that follow. Its own focus
        // colouring is what colours() sets the windows' colours against.
        EntryManners::install(*qApp);
        QVERIFY(dir_.isValid());
    }
    void init()
    {
        if (!start(App::companySchema(), registerAll)) QSKIP(qPrintable(skipReason()));
        fillInvoiceData(inst_->db());
        // Comes after the fixture's data because it updates the row of customer 4: an update that
        // finds no row changes nothing and reports nothing.
        completeCustomer();
        session_->cod_utente = 1;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        session_->anno_contabile = 2026;
        // The rate for the transport charge in the totals below: a charge of 10,00 adds 2,20 of
        // VAT.
        session_->settings.iva_trasporto = u"22"_s;
    }
    void cleanup() { stop(); }

    void enterChain()
    {
        Prova* w = family();
        w->data1w->setFocus();
        const QList<QWidget*> chain{w->data1w, w->data2w, w->oraw, w->colliw, w->pesow, w->DBCombo1,
                                    w->DBCombo2, w->DBCombo3, w->notew, w->spesew};
        // Stops one short of the end, because the last box, the charge, leads to the main button
        // and is checked after the loop.
        for (int i = 0; i + 1 < chain.size(); ++i) {
            QCOMPARE(QApplication::focusWidget(), chain[i]);
            enter(chain[i]);
            QCOMPARE(QApplication::focusWidget(), chain[i + 1]);
        }
        enter(w->spesew);
        QCOMPARE(QApplication::focusWidget(), w->Command2);
        // Enter elsewhere stays put: the reason, the terms, the receipt boxes.
        for (QWidget* other : QList<QWidget*>{w->DBCombo4, w->DBCombo5, w->scontrinow, w->numordw, w->cigw}) {
            other->setFocus();
            enter(other);
            QCOMPARE(QApplication::focusWidget(), other);
        }
        // Nothing converted while typing.
        w->pesow->clear();
        // A point instead of the decimal comma, typed key by key: the text must stay as typed
        // until something other than typing has it read.
        QTest::keyClicks(w->pesow, u"2.5"_s);
        QCOMPARE(w->pesow->text(), u"2.5"_s);
        // Enter on the charge moved the focus to the main button without pressing it.
        QCOMPARE(w->runs, 0);
    }

    void colours()
    {
        Prova* w = family();
        // White until the first focus change.
        QCOMPARE(colour(w->data2w), QColor(Qt::white));
        w->data1w->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(colour(w->data1w), kVerde);   // not the application's yellow
        QCOMPARE(colour(w->data2w), kGrigio);
        QCOMPARE(colour(w->notew), kGrigio);
        // A term chosen: its key, yellow, and yellow it stays.
        const int i = w->DBCombo5->findData(12);
        QVERIFY(i >= 0);
        // Two steps, because changing the index in code doesn't emit activated(): the first shows
        // the term, the second makes the window store its key and colour the box.
        w->DBCombo5->setCurrentIndex(i);
        emit w->DBCombo5->activated(i);
        QCOMPARE(w->cod_pagamento, 12);
        QCoreApplication::processEvents();
        QCOMPARE(colour(w->DBCombo5), kGiallo);
        w->pesow->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(colour(w->DBCombo5), kGiallo);
        QCOMPARE(colour(w->pesow), kVerde);
        QCOMPARE(colour(w->data1w), kGrigio);
        // A chosen delivery term is yellow until the next focus change.
        emit w->DBCombo2->activated(0);
        QCoreApplication::processEvents();
        QCOMPARE(colour(w->DBCombo2), kGiallo);
        w->oraw->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(colour(w->DBCombo2), kGrigio);
        // The main button keeps its green; the site box has no colour of its own.
        w->Command2->setFocus();
        w->codsedw->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(colour(w->codsedw), QColor(Qt::yellow));   // the application's, untouched
        // The button is judged by its style sheet, where the colour appears in the form name()
        // gives, not by counting its pixels.
        QCOMPARE(w->Command2->styleSheet().contains(kVerde.name()), true);
    }

    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("yearBox");
        QTest::addColumn<QString>("taxable");
        // Three switches that separate the members: customerFull covers the address and site
        // boxes; receipt covers the receipt button, the customer button and the payment terms;
        // lockedTotals says whether the total is read-only. The column-sheet member has them off.
        QTest::addColumn<bool>("customerFull");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<bool>("lockedTotals");
        // The company part is padded with blanks to 56 characters before two blanks and the year,
        // so the year starts at the same place however long the company's name is, as long as it
        // fits.
        const QString loaded = u"Quillmar - Gestionale  1  LIBRERIA DI PROVA"_s.leftJustified(56) + u"  2026"_s;
        QTest::newRow("bol02") << u"prova02"_s << loaded << u"Crea Fattura"_s << u"annobow"_s << u"Imponibile Merce"_s
                               << true << true << true;
        QTest::newRow("bol02a") << u"prova02a"_s << loaded << u"Crea Fattura"_s << u"annofw"_s << u"Imponibile Merce"_s
                                << true << true << true;
        QTest::newRow("bol02c") << u"prova02c"_s << u"Creazione Fattura"_s << u"Crea Fattura"_s << u"annobow"_s
                                << u"Totale imponibile"_s << false << false << false;
    }
    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, main);
        QFETCH(QString, yearBox);
        QFETCH(QString, taxable);
        QFETCH(bool, customerFull);
        QFETCH(bool, receipt);
        QFETCH(bool, lockedTotals);
        Prova* w = family(name);
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(w->Command2->text(), main);
        QCOMPARE(w->annow->objectName(), yearBox);
        // The caption has no member of its own, so it is found as the label whose buddy is the
        // taxable box. If no label has that buddy, found stays false and the test fails.
        bool found = false;
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->buddy() == w->totimpw) found = l->text() == taxable;
        QVERIFY(found);
        // isVisibleTo() asks whether the box would show whenever its window does, so the answer
        // doesn't depend on the window being on screen at this moment.
        QCOMPARE(w->indirw->isVisibleTo(w), customerFull);
        QCOMPARE(w->codsedw->isVisibleTo(w), customerFull);
        QCOMPARE(w->Command3->isVisibleTo(w), receipt);
        QCOMPARE(w->Command1->isVisibleTo(w), receipt);
        QCOMPARE(w->DBCombo5->isVisibleTo(w), receipt);
        QCOMPARE(w->totalew->isReadOnly(), lockedTotals);
        QCOMPARE(w->notecw->isReadOnly(), true);
        // None of the three members has this tick box; confirmationLoads() finds it in bol02e.
        QVERIFY(!w->tras);
        // The status box exists in the first member and its pointer is null in the others, so code
        // shared by the family has to test it before use.
        QCOMPARE(w->txtStatus != nullptr, name == u"prova02");
        // The window fits the smallest screen it is used on.
        QVERIFY(w->minimumSizeHint().width() <= 1366);
        QVERIFY(w->minimumSizeHint().height() <= 740);
        // Pictures are saved just when the environment variable is set; the result of the test
        // doesn't depend on them.
        if (qEnvironmentVariableIsSet("QUILLMAR_SHOTS")) w->grab().save(u"/tmp/%1.png"_s.arg(name));
    }

    void chargeTotals()
    {
        saleLine(1, "100", "22");
        Prova* w = family();
        QCOMPARE(w->totimpw->text(), u"100,00"_s);
        QCOMPARE(w->totivaw->text(), u"22,00"_s);
        QCOMPARE(w->totalew->text(), u"122,00"_s);
        // 10 at 22: +2,20 VAT, +12,20 total, while typing and after Enter.
        w->spesew->setFocus();
        // Selecting first makes the typed digits replace the old charge instead of being added to
        // its text.
        w->spesew->selectAll();
        QTest::keyClicks(w->spesew, u"10"_s);
        QCOMPARE(w->spesew->text(), u"10"_s);   // not rewritten while typing
        QCOMPARE(w->totivaw->text(), u"24,20"_s);
        QCOMPARE(w->totalew->text(), u"134,20"_s);
        enter(w->spesew);
        QCOMPARE(w->spesew->text(), u"10,00"_s);
        QCOMPARE(w->totalew->text(), u"134,20"_s);
        // The same charge is entered a second time. The totals must be worked out afresh from the
        // goods: adding to what is shown would give 146,40 instead of 134,20.
        w->spesew->setFocus();
        w->spesew->selectAll();
        QTest::keyClicks(w->spesew, u"10"_s);
        enter(w->spesew);
        QCOMPARE(w->totivaw->text(), u"24,20"_s);
        QCOMPARE(w->totalew->text(), u"134,20"_s);
        // A delivery term with a charge proposes it.
        run(inst_->db(), u"UPDATE porto SET importo = 50000 WHERE codpor = 1"_s);
        // The term's charge was changed after the window opened, so it must be read when the term
        // is chosen, not at loading. 50000 is 5,00 and its VAT 1,10: 100,00 + 22,00 + 5,00 + 1,10
        // = 128,10.
        const int i = w->DBCombo2->findData(1);
        emit w->DBCombo2->activated(i);
        QCOMPARE(w->spesew->text(), u"5,00"_s);
        QCOMPARE(w->totalew->text(), u"128,10"_s);
    }

    void refusedLineShowsItsError()
    {
        saleLine(1, "100", "22");
        // One line has a VAT code that isn't known. The good line of 100,00 must not be shown as a
        // partial total: the taxable amount falls to zero and the message names the code.
        saleLine(2, "10", "99");
        Prova* w = family();
        QCOMPARE(msgs_.lastPrompt(), CastellettoIva::messaggio(CastellettoIva::CodiceSconosciuto, u"99"));
        QCOMPARE(w->totimpw->text(), u"0,00"_s);
    }

    void mainButtonChecks()
    {
        // Each mended fault brings out the next, which fixes the order of the checks: missing
        // date, wrong date, number, then address. Clearing the customer's code gives its own
        // message and not the one about the address, so that check comes before the address.
        Prova* w = family(u"prova02"_s, 3);   // a customer without address
        w->data1w->clear();
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kDataMancante);
        QCOMPARE(QApplication::focusWidget(), w->data1w);
        w->data1w->setText(u"15/06/2026"_s);
        // A day that doesn't exist, well formed otherwise, in the second date box: both dates are
        // checked, not just the first.
        w->data2w->setText(u"31/06/2026"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kDataErrata);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
        // The second date may be left empty. The next message is about the weight, and the
        // complete run further down reads the empty box as a null date.
        w->data2w->clear();
        w->pesow->setText(u"tre"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kNonNumerico.arg(u"Peso(Kg)"_s));
        // The decimal comma is accepted, so the checks now get as far as the address.
        w->pesow->setText(u"2,5"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kIndirizzo);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
        QCOMPARE(w->runs, 0);
        w->codcliw->clear();
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kClienteNullo);
        QCOMPARE(w->runs, 0);

        // The same button with a complete customer: the checks pass, the run is reached once, and
        // the values it receives are dates already converted from the text of the boxes.
        Prova* ok = family(u"prova02a"_s, 4);
        ok->data1w->setText(u"15/06/2026"_s);
        ok->Command2->click();
        QCOMPARE(ok->runs, 1);
        QCOMPARE(ok->last.dataor, QDate(2026, 6, 15));
        QVERIFY(ok->last.dataus.isNull());
    }

    void customerButton()
    {
        // Opened without a customer, the button has no record to show: a critical message comes up
        // and cli05 stays closed.
        Prova* w = family(u"prova02"_s, 0);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kClienteZero);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
        QVERIFY(!isOpen(u"cli05"_s));
        // Closed before the next family() call, which opens the same name for another customer.
        w->close();
        QVERIFY(!isOpen(u"prova02"_s));
        w = family(u"prova02"_s, 4);
        w->Command1->click();
        QVERIFY(isOpen(u"cli05"_s));
        QCOMPARE(registry_->find(u"cli05"_s)->findChild<QLineEdit*>(u"desclw"_s)->text().trimmed(), u"BIBLIOTECA COMUNALE"_s);
    }

    void sitePicker()
    {
        // A site of another customer. The single row expected in the picker proves that the list
        // is limited to the customer of the window that asked for it.
        run(inst_->db(), u"INSERT INTO sedi (codcliente, codsed, desede, indirizzo, cap, citta, provincia) VALUES "
                         "(3, 5, 'ALTRO CLIENTE', 'Via Dora 1', '10100', 'Torino', 'TO')"_s);
        Prova* w = family();
        // A second window of the family is open at the same time, to show that the chosen site
        // goes back to the one that asked. Opening it took the activation, so w is made active
        // again before the key is sent.
        Prova* other = family(u"prova02a"_s, 3);
        w->activateWindow();
        // F3 opens the customer's sites; the row chosen lands in this window only.
        w->codsedw->setFocus();
        QTest::keyClick(w->codsedw, Qt::Key_F3);
        auto* pick = static_cast<SitePickList*>(registry_->find(u"sed03"_s));
        QVERIFY(pick);
        QCOMPARE(pick->rowCount(), 1);
        // The current row is set on the grid first, since pick() takes the row that is current.
        pick->flex2->setCurrentIndex(pick->flex2->model()->index(0, 1));
        pick->pick();
        QCOMPARE(w->cod_sede_sel, qint16(2));
        QCOMPARE(w->codsedw->text(), u"2"_s);
        QCOMPARE(w->desedew->text(), u"SALA LETTURA"_s);
        QCOMPARE(w->capsedw->text(), u"20100"_s);
        QCOMPARE(other->cod_sede_sel, qint16(0));
        QCOMPARE(other->desedew->text(), QString());
        QVERIFY(!isOpen(u"sed03"_s));
        // Esc in the picker changes nothing.
        QTest::mouseDClick(w->codsedw, Qt::LeftButton);
        // The double click opens the same picker as F3, now with a site already chosen that Esc
        // must leave alone.
        pick = static_cast<SitePickList*>(registry_->find(u"sed03"_s));
        QVERIFY(pick);
        pick->flex2->setFocus();
        QTest::keyClick(pick->flex2, Qt::Key_Escape);
        QVERIFY(!isOpen(u"sed03"_s));
        QCOMPARE(w->cod_sede_sel, qint16(2));
        QCOMPARE(w->des_sede_sel.trimmed(), u"SALA LETTURA"_s);
    }

    void siteBox()
    {
        Prova* w = family();
        w->codsedw->setFocus();
        // Customer 4 has no site 9: the message comes up, no site is taken, and the focus stays in
        // the box so that the number can be corrected.
        w->codsedw->setText(u"9"_s);
        enter(w->codsedw);
        QCOMPARE(msgs_.lastPrompt(), kSedeInesistente);
        QCOMPARE(w->cod_sede_sel, qint16(0));
        QCOMPARE(QApplication::focusWidget(), w->codsedw);
        // A known site; the customer's own terms come back and are shown.
        w->DBCombo5->setCurrentIndex(-1);
        // Both the shown term and its key are wiped, so the 12 found afterwards can have come just
        // from the customer's record, read again along with the site.
        w->cod_pagamento = 0;
        w->codsedw->setText(u"2"_s);
        enter(w->codsedw);
        QCOMPARE(w->cod_sede_sel, qint16(2));
        QCOMPARE(w->des_sede_sel.trimmed(), u"SALA LETTURA"_s);
        QCOMPARE(w->locsedw->text(), u"Milano"_s);
        QCOMPARE(w->prsedw->text(), u"MI"_s);
        QCOMPARE(w->cod_pagamento, 12);
        QCOMPARE(w->DBCombo5->currentText(), u"Contanti"_s);
        // An accepted site moves the focus to the main button, where a refused one kept it.
        QCOMPARE(QApplication::focusWidget(), w->Command2);
        // Empty is no site.
        w->codsedw->clear();
        enter(w->codsedw);
        QCOMPARE(w->cod_sede_sel, qint16(0));
        QCOMPARE(w->desedew->text(), QString());
    }

    void receiptOverSerialLine()
    {
        // The test needs the socat program to make a pair of linked serial lines. Without it the
        // test is skipped, not failed.
        if (SerialPtyPair::socat().isEmpty()) QSKIP("socat non installato: nessuna linea seriale di prova");
        // The process number keeps the names of the line's ends apart between runs.
        const QString stem = dir_.filePath(u"cassa%1"_s.arg(QCoreApplication::applicationPid()));
        // The pair has to be up before the simulator opens end B. The window writes to end A,
        // whose name is put in row 3 of porte below. Being declared first, the pair is also the
        // last to be destroyed.
        SerialPtyPair pair;
        QVERIFY2(pair.start(stem + u"A"_s, stem + u"B"_s), qPrintable(pair.errorString()));
        RegisterSimulator sim;
        QVERIFY2(sim.start(stem + u"B"_s), qPrintable(sim.errorString()));
        run(inst_->db(), u"UPDATE porte SET descrizione = :d WHERE numero = 3"_s, {{u"d"_s, stem + u"A"_s}});
        // Row 4 names a device that doesn't exist, ready for the failing port at the end of the
        // test.
        run(inst_->db(), u"UPDATE porte SET descrizione = :d WHERE numero = 4"_s, {{u"d"_s, stem + u"-nessuna"_s}});
        session_->settings.porta_stampante_fiscale = 3;

        saleLine(1, "20,49", "22");   // 20,49 + 4,51 VAT = 25,00
        Prova* w = family();
        QCOMPARE(w->totalew->text(), u"25,00"_s);
        // Remembered to show that a receipt that goes through is silent: the count is the same
        // after the click.
        const qsizetype shown = msgs_.shown.size();
        w->Command3->click();
        // Nine is the length of the sequence expected on the next line. The amount at its head is
        // in cents, so 25,00 is sent as 2500.
        QVERIFY(sim.waitForBytes(9));
        QCOMPARE(sim.reg().received(), QByteArray("2500H1R1T"));
        QCOMPARE(msgs_.shown.size(), shown);
        QCOMPARE(sim.reg().documents().size(), 1);
        QCOMPARE(sim.reg().documents().first().total, eur(u"25"_s));

        // Too large for the register: said, nothing sent.
        w->iva_trasporto.clear();
        w->spesew->setText(u"999975"_s);
        QCOMPARE(w->totalew->text(), u"1.000.000,00"_s);   // 25,00 + 999.975,00 with no VAT code
        w->Command3->click();
        QCOMPARE(msgs_.lastPrompt(), kScontrinoFuoriCampo);
        sim.settle();
        // The same nine bytes as before: the refused receipt has sent none.
        QCOMPARE(sim.reg().received(), QByteArray("2500H1R1T"));

        // A port that does not open: said.
        session_->settings.porta_stampante_fiscale = 4;
        // With the charge gone the total is 25,00 again, an amount already accepted, so the
        // message that follows can be about nothing but the port.
        w->spesew->setText(u"0"_s);
        const qsizetype before = msgs_.shown.size();
        w->Command3->click();
        // Exactly one message. Its wording is left open; it just has to have some.
        QCOMPARE(msgs_.shown.size(), before + 1);
        QVERIFY(!msgs_.lastPrompt().isEmpty());
    }

    // --- bol02e -----------------------------------------------------------------------------

    void confirmationLoads()
    {
        storeInvoice();
        Bol02e* w = confirm(4);
        QVERIFY(w->trovata());
        QCOMPARE(w->windowTitle(), u"Quillmar - Gestionale  1  LIBRERIA DI PROVA"_s.leftJustified(56) + u"  2026"_s);
        QCOMPARE(w->Command2->text(), u"Conferma"_s);
        // The receipt button is there but can't be used in this window.
        QVERIFY(!w->Command3->isEnabled());
        QVERIFY(w->tras->isChecked());   // trxsta Null
        QCOMPARE(w->notecw->toPlainText(), u"Consegnare al piano terra"_s);   // the customer's note
        // Here the notes can be edited, whereas captions() finds them read-only in the three
        // creation members.
        QVERIFY(!w->notecw->isReadOnly());
        QCOMPARE(w->annow->text(), u"2026"_s);
        QCOMPARE(w->numerow->text(), u"4"_s);
        QCOMPARE(w->desdocw->text(), u"Fattura immediata"_s);
        QCOMPARE(w->data1w->text(), u"10/06/2026"_s);
        QCOMPARE(w->data2w->text(), u"15/06/2026"_s);   // none stored: today
        QCOMPARE(w->indirw->text(), u"Via Roma 1"_s);
        // What is stored is shown.
        QCOMPARE(w->DBCombo4->currentText(), u"Conto visione"_s);
        QCOMPARE(w->DBCombo1->currentText(), u"Busta"_s);
        QCOMPARE(w->DBCombo3->currentText(), u"Vettore"_s);
        QCOMPARE(w->DBCombo2->currentText(), u"Porto Franco"_s);   // none stored: term 0
        QCOMPARE(w->numordw->text(), u"ORD-7"_s);
        QCOMPARE(w->cigw->text(), u"CIG123"_s);
        QCOMPARE(w->desedew->text(), u"SALA LETTURA"_s);
        QCOMPARE(w->DBCombo5->currentText(), u"Contanti"_s);
        // 100 at 4% + the charge 10 at 22%: 100 + 4 + 2,20 + 10; goods with
        // VAT owe no stamp duty, so the customer's 2,00 is not charged.
        QCOMPARE(w->spesew->text(), u"10,00"_s);
        QCOMPARE(w->totimpw->text(), u"100,00"_s);
        QCOMPARE(w->totivaw->text(), u"6,20"_s);
        QCOMPARE(w->totalew->text(), u"116,20"_s);
        // Two different things: importo_bolli is what the customer's record provides for, 2,00,
        // and bolliAddebitati() what this invoice is charged, here nothing.
        QCOMPARE(w->importo_bolli, eur(u"2"_s));
        QCOMPARE(w->bolliAddebitati(), Currency());
        if (qEnvironmentVariableIsSet("QUILLMAR_SHOTS")) w->grab().save(u"/tmp/bol02e.png"_s);
    }

    // What "Conferma" stores is what the window shows, and both are what the
    // invoice editor works out from the lines: the editor's routine, every
    // figure to the cent; a stamp duty the invoice carries stays.
    void confirmTotals_data()
    {
        // The four parts are separated by single blanks, because confirmTotals() splits the text
        // on them: "22 3,35 3 V" is code 22, price 3,35, quantity 3, kind V.
        QTest::addColumn<QStringList>("lines");   // "code price quantity kind"
        QTest::addColumn<QVariant>("bolli");      // stored in the header (Null: none)
        QTest::addColumn<QString>("ivaBolli");    // the company's stamp-duty VAT code
        QTest::addColumn<QString>("spese");       // stored charge, at 22%
        QTest::addColumn<QStringList>("shown");   // totimpw totivaw totalew, as stored
        QTest::addColumn<QString>("bolliStored");
        // 10,05 + 80 exempt (which owe the stamp duty) + 2,21 + 0,60 (the
        // free copy's VAT) + the customer's 2,00; the free copy's amount and
        // the goods discount count nothing.
        QTest::newRow("free copy and goods discount")
            << QStringList{u"22 10,05 1 V"_s, u"04 15 1 O"_s, u"22 5 1 S"_s, u"50 80 1 V"_s} << QVariant() << u"50"_s
            << u"0"_s << QStringList{u"90,05"_s, u"2,81"_s, u"94,86"_s} << u"2"_s;
        // The stamp duty typed in the editor, not the customer's 2,00.
        QTest::newRow("stamp duty of the invoice kept")
            << QStringList{u"04 100 1 V"_s, u"50 80 1 V"_s} << QVariant(eur(u"1,50"_s).units()) << u"50"_s << u"0"_s
            << QStringList{u"180,00"_s, u"4,00"_s, u"185,50"_s} << u"1,50"_s;
        // Goods with VAT only owe no stamp duty: neither the invoice's nor
        // the customer's is charged.
        QTest::newRow("VAT only, no stamp duty")
            << QStringList{u"04 100 1 V"_s} << QVariant(eur(u"1,50"_s).units()) << u"50"_s << u"0"_s
            << QStringList{u"100,00"_s, u"4,00"_s, u"104,00"_s} << u"0"_s;
        // 3 x 3,35 = 10,05 at 22%: 2,211 -> 2,21, and 80 exempt; the stamp
        // duty 2,01 at 22%: 0,4422 -> 0,44; the charge 10 at 22%: 2,20. VAT
        // 4,85; total 90,05 + 4,85 + 2,01 + 10 = 106,91.
        QTest::newRow("amounts that round")
            << QStringList{u"22 3,35 3 V"_s, u"50 80 1 V"_s} << QVariant(eur(u"2,01"_s).units()) << u"22"_s << u"10"_s
            << QStringList{u"90,05"_s, u"4,85"_s, u"106,91"_s} << u"2,01"_s;
    }
    void confirmTotals()
    {
        QFETCH(QStringList, lines);
        QFETCH(QVariant, bolli);
        QFETCH(QString, ivaBolli);
        QFETCH(QString, spese);
        QFETCH(QStringList, shown);
        QFETCH(QString, bolliStored);
        // Set before the window opens, because the totals are worked out while it loads, and the
        // VAT on the stamp duty depends on this code.
        session_->settings.iva_bolli = ivaBolli;
        run(inst_->db(),
            u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, codpagamento, "
            "spese, bolli, fl1ts, gxml) VALUES (1, 2026, 4, 'FA', 'FATTIMM', '2026-06-10', 4, 'BIBLIOTECA COMUNALE', 12, "
            ":s, :b, 'F', ' ')"_s,
            {{u"s"_s, eur(spese).units()}, {u"b"_s, bolli}});
        // Raised before use, so the lines are numbered from 1.
        int bns = 0;
        for (const QString& l : lines) {
            const QStringList p = l.split(u' ');
            // The helper takes the price before the code, the reverse of the order in the text,
            // hence p[1] before p[0].
            invoiceLine(4, ++bns, p[1].toLatin1().constData(), p[0].toLatin1().constData(), p[2].toInt(), p[3]);
        }
        Bol02e* w = confirm(4);
        // First what the window shows, then, after the click, what is stored, both against the
        // same three figures: a difference between the two would fail one of the comparisons.
        QCOMPARE(QStringList({w->totimpw->text(), w->totivaw->text(), w->totalew->text()}), shown);
        w->Command2->click();
        QVERIFY(!isOpen(u"bol02e"_s));
        QCOMPARE(currencyFromVariant(field(u"totimp"_s)), eur(shown[0]));
        QCOMPARE(currencyFromVariant(field(u"totiva"_s)), eur(shown[1]));
        QCOMPARE(currencyFromVariant(field(u"totale"_s)), eur(shown[2]));
        QCOMPARE(currencyFromVariant(field(u"bolli"_s)), eur(bolliStored));
        // The editor, opening the confirmed invoice, finds the same totals.
        const Documents::Fatture::EsitoTotali editor = Documents::Fatture::caltot(inst_->db(), fattura(4), bolliStored, ivaBolli, false);
        QCOMPARE(editor.totali.imponibile, eur(shown[0]));
        QCOMPARE(editor.totali.imposta, eur(shown[1]));
        QCOMPARE(editor.totali.totale, eur(shown[2]));
    }

    void printCentreTick()
    {
        // A stored 'T' leaves the box unticked, while Null, in confirmationLoads(), and 'S',
        // below, tick it.
        storeInvoice(u"T"_s);
        Bol02e* w = confirm(4);
        QVERIFY(!w->tras->isChecked());
        w->close();
        QVERIFY(!isOpen(u"bol02e"_s));
        // Changed while the window is closed, since the invoice is read on opening. The note now
        // stored with the invoice takes the place of the customer's.
        run(inst_->db(), u"UPDATE fatte SET trxsta = 'S', notec = 'Scala B' WHERE numero = 4"_s);
        w = confirm(4);
        QVERIFY(w->tras->isChecked());
        QCOMPARE(w->notecw->toPlainText(), u"Scala B"_s);
    }

    void confirmWrites()
    {
        storeInvoice();
        run(inst_->db(), u"INSERT INTO aspetto (codasp, dscaspetto) VALUES (7, :d)"_s,
            {{u"d"_s, u"Scatola di cartone grande xx"_s + u"YZ"_s}});   // 30 characters
        Bol02e* w = confirm(4);
        // The kind of packing is chosen by its key. activated() isn't emitted this time, so what
        // gets stored must follow from the combo box's current choice and not from a handler.
        const int i = w->DBCombo1->findData(7);
        w->DBCombo1->setCurrentIndex(i);
        // Charge and receipt number are emptied to see what a blank box stores: 0 in both, not
        // Null.
        w->spesew->clear();
        w->scontrinow->clear();
        w->pesow->setText(u"2,5"_s);
        w->colliw->setText(u"3"_s);
        w->tras->setChecked(false);
        // The invoice stays the one the window was opened on. Had the box decided, the row of 2026
        // read below would have kept its Null totals.
        w->annow->setText(u"2025"_s);   // the year box does not choose the invoice
        w->Command2->click();
        QVERIFY2(msgs_.lastPrompt().startsWith(kStampa), qPrintable(msgs_.lastPrompt()));
        QVERIFY(!isOpen(u"bol02e"_s));
        // The year typed in the box doesn't reach the session either.
        QCOMPARE(session_->anno_contabile, qint16(2026));
        QCOMPARE(field(u"spese"_s).toLongLong(), 0);
        QCOMPARE(field(u"totimp"_s).toLongLong(), eur(u"100"_s).units());   // goods + an empty charge
        QCOMPARE(field(u"totiva"_s).toLongLong(), eur(u"4"_s).units());
        // A 4 % invoice owes no stamp duty: the customer's is not charged.
        QCOMPARE(field(u"totale"_s).toLongLong(), eur(u"104"_s).units());
        QCOMPARE(field(u"bolli"_s).toLongLong(), 0);
        QCOMPARE(field(u"scontrino"_s).toString(), u"0"_s);
        // The column takes 25 characters: the 30 of the description are cut there, which leaves
        // "Scatola di cartone grande".
        QCOMPARE(field(u"aspetto"_s).toString(), u"Scatola di cartone grande"_s);
        // Shorter texts are filled with blanks up to the same 25 characters.
        QCOMPARE(field(u"causa"_s).toString(), u"Conto visione"_s.leftJustified(25));
        QCOMPARE(field(u"porto"_s).toString(), u"Porto Franco"_s.leftJustified(25));
        QCOMPARE(field(u"acura"_s).toString(), u"Vettore"_s.leftJustified(25));
        QCOMPARE(field(u"numord"_s).toString(), u"ORD-7"_s);
        QCOMPARE(field(u"cig"_s).toString(), u"CIG123"_s);
        QCOMPARE(field(u"cup"_s).toString(), u"CUP456"_s);
        QCOMPARE(field(u"codsede"_s).toInt(), 2);
        QCOMPARE(field(u"dscsede"_s).toString().trimmed(), u"SALA LETTURA"_s);
        QCOMPARE(field(u"fl1ts"_s).toString(), u"F"_s);
        // Clearing the tick stores 'N'; a ticked box stores 'S', as the test of the closed invoice
        // shows.
        QCOMPARE(field(u"trxsta"_s).toString().trimmed(), u"N"_s);
        // annofa and numfa receive the invoice's own year and number.
        QCOMPARE(field(u"annofa"_s).toInt(), 2026);
        QCOMPARE(field(u"numfa"_s).toInt(), 4);
        QCOMPARE(field(u"colli"_s).toInt(), 3);
        QCOMPARE(field(u"peso"_s).toDouble(), 2.5);
        QCOMPARE(field(u"codpagamento"_s).toInt(), 12);
        // The confirmation updates the existing header and adds no second one.
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 1);
    }

    void closedInvoiceChangesOnlyItsTick_data()
    {
        QTest::addColumn<QString>("fl1ts");
        QTest::addColumn<QString>("gxml");
        QTest::addColumn<bool>("tick");
        // Either mark is enough to close an invoice, so each row sets one and leaves the other as
        // on an open invoice. Both start from trxsta 'T', which neither outcome writes, so 'S' or
        // 'N' proves that the tick was stored.
        QTest::newRow("passed to accounting, ticked") << u"T"_s << u" "_s << true;
        QTest::newRow("e-invoice written, unticked") << u"F"_s << u"S"_s << false;
    }
    void closedInvoiceChangesOnlyItsTick()
    {
        QFETCH(QString, fl1ts);
        QFETCH(QString, gxml);
        QFETCH(bool, tick);
        storeInvoice(u"T"_s, fl1ts, gxml);
        Bol02e* w = confirm(4);
        QVERIFY(w->chiusa());
        // On a closed invoice the boxes are locked and the tick alone stays usable.
        QVERIFY(w->data1w->isReadOnly());
        QVERIFY(!w->DBCombo1->isEnabled());
        QVERIFY(w->tras->isEnabled());
        w->tras->setChecked(tick);
        w->Command2->click();
        QVERIFY(!isOpen(u"bol02e"_s));
        QCOMPARE(field(u"trxsta"_s).toString().trimmed(), tick ? u"S"_s : u"N"_s);
        QCOMPARE(field(u"fl1ts"_s).toString(), fl1ts);
        QCOMPARE(field(u"spese"_s).toLongLong(), eur(u"10"_s).units());
        // storeInvoice() left the total and this date Null. Still Null after the click, they show
        // that the confirmation didn't write the rest of the header.
        QVERIFY(field(u"totale"_s).isNull());
        QVERIFY(field(u"dataus"_s).isNull());
    }

    void invoiceOfAnotherYear()
    {
        // Number 4 exists in both years with different goods, 500000 or 50,00 here and 100,00 in
        // 2026, so the taxable amount shown tells which invoice was loaded.
        run(inst_->db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, "
                         "codpagamento, fl1ts) VALUES (1, 2025, 4, 'FA', 'FATTIMM', '2025-12-30', 4, 'BIBLIOTECA', 12, 'F')"_s);
        run(inst_->db(), u"INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, prezzo, totrig, iva, bflag1, "
                         "quantita, colli) VALUES (1, 2025, 4, 'FA', 1, 500000, 500000, '04', 'V', 1, 1)"_s);
        storeInvoice();   // number 4 of 2026 too
        Bol02e* w = confirm(4, 2025);
        QCOMPARE(w->annow->text(), u"2025"_s);
        QCOMPARE(w->totimpw->text(), u"50,00"_s);
        // The title carries the invoice's year, although the session works on 2026.
        QVERIFY(w->windowTitle().endsWith(u"  2025"_s));
        w->Command2->click();
        QVERIFY(!isOpen(u"bol02e"_s));
        QVERIFY(msgs_.lastPrompt().contains(u"anno 2025"_s));
        QCOMPARE(session_->anno_contabile, qint16(2026));
        QCOMPARE(value(u"SELECT totimp FROM fatte WHERE anno = 2025"_s).toLongLong(), eur(u"50"_s).units());
        QVERIFY(field(u"totimp"_s).isNull());   // 2026's untouched
    }

    void customerWithoutTaxCodes()
    {
        storeInvoice();
        // The two forms of a missing tax code at once: an empty text and a Null. Neither may pass
        // for a code.
        run(inst_->db(), u"UPDATE clienti SET piva = '', codfis = NULL WHERE codcliente = 4"_s);
        Bol02e* w = confirm(4);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kPartitaIva);
        QVERIFY(isOpen(u"bol02e"_s));
        // The refusal comes before the header is touched, so the total is still Null.
        QVERIFY(field(u"totale"_s).isNull());
    }

    void notFound()
    {
        // No invoice 8 is stored. The window opens all the same, after its message, and keeps the
        // plain title instead of the one with company and year.
        Bol02e* w = confirm(8);
        QCOMPARE(msgs_.lastPrompt(), kFatturaInesistente);
        QCOMPARE(w->windowTitle(), u"Creazione Fattura"_s);
        // Emptied so that the same message, found again after the click, must be a new one: the
        // button refuses too and doesn't write a header.
        msgs_.shown.clear();
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kFatturaInesistente);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
    }

    void editorHandsOver()
    {
        storeInvoice();
        OpenRequest r;
        // The series is left empty in the request to the editor, yet bol02e must receive FA: the
        // editor hands over the key of the invoice it loaded, not the request it was given.
        r.documento = RifDocumento{u"FATTIMM"_s, QString(), 2026, 4, false};
        FormWindow* editor = registry_->open(u"fat02"_s, r);
        QVERIFY(editor);
        // The toolbar and its action are found by object name, so renaming either breaks this
        // line. Pending events are run next, so the editor has closed and the confirmation is open
        // when they are checked.
        editor->findChild<QToolBar*>(u"Toolbar1"_s)->findChild<QAction*>(u"con"_s)->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!isOpen(u"fat02"_s));
        auto* w = static_cast<Bol02e*>(registry_->find(u"bol02e"_s));
        QVERIFY(w);
        QVERIFY(w->trovata());
        QCOMPARE(w->documento().numero, 4);
        QCOMPARE(w->documento().serie, u"FA"_s);
    }
};

QTEST_MAIN(TestBol02e)
#include "tst_bol02e.moc"
