// The customer due-date selection: what confirming hands the ledger, its
// refusals, and the window (posting at every opening, presets, customer
// look-up, dates typed as four digits, combos).

#include "accounting/receivables.h"
#include "accounting/sca06.h"
#include "ledgerfixture.h"
#include "parties/cli04.h"
#include "parties/windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;
using namespace Accounting::Receivables;

namespace {

// Stands for the ledger: keeps the selection it was opened with.
class LedgerStandIn : public FormWindow {
public:
    LedgerStandIn(Session& s, WindowRegistry& r) : FormWindow(s, r, u"sca07"_s) {}
    // The request's selection is kept as a plain QVariant and converted by the tests. Every
    // opening overwrites it, so a test must confirm first and read afterwards.
    void prepare(const OpenRequest& request) override { received = request.values.value(u"selezione"_s); }
    QVariant received;
};

} // namespace

class TestSca06 : public QObject, LedgerFixture {
    Q_OBJECT
private:
    // This day is also the one the window shows as registration date, so expected texts such as
    // 20/03/2026 depend on it.
    const QDate oggi{2026, 3, 20};
    // Read only while the fixture starts. Changing it takes effect after stop() and another
    // init(), and it stays set for the tests that run later in the same program.
    bool withLedger_ = false;

    void pendingInvoice(int numero)
    {
        // The flag fl1ts at F marks the invoice as waiting. Opening the window posts it and turns
        // the flag to T. The total of 1000000 units is 100,00.
        insertRow(db(), u"fatte"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, numero}, {u"codtipdoc"_s, u"  "_s},
                   {u"tipodoc"_s, u"FATTIMM"_s}, {u"dataor"_s, QDate(2026, 3, 1)}, {u"cliente"_s, 7},
                   {u"dsccliente"_s, u"LIBRERIA BLU"_s}, {u"codpagamento"_s, 0}, {u"totale"_s, 1000000},
                   {u"fl1ts"_s, u"F"_s}});
    }
    void postingReady()
    {
        // Opening sca06 posts waiting invoices, so these settings and the RV register for 2026
        // must exist before any test opens the window. Without the register row a critical message
        // appears first, which would upset tests that look at the last prompt.
        Session& s = *session_;
        s.settings.gruppo_bolli = 1;
        s.settings.gruppo_ricavi = 2;
        s.settings.gruppo_trasporti = 3;
        insertRow(db(), u"pregistri"_s, {{u"codutente"_s, 1}, {u"codice"_s, u"RV"_s}, {u"anno"_s, 2026}, {u"ultnum"_s, 0}});
        insertRow(db(), u"clienti"_s,
                  {{u"codcliente"_s, 7}, {u"dsccliente"_s, u"LIBRERIA BLU"_s}, {u"indirizzo"_s, u"VIA ROMA 1"_s},
                   {u"cap"_s, u"40100"_s}, {u"citta"_s, u"BOLOGNA"_s}, {u"provincia"_s, u"BO"_s}});
        // One agent and one set of payment terms are stored, so index 0 of each combo is known to
        // the tests.
        insertRow(db(), u"agenti"_s, {{u"codage"_s, 3}, {u"dscagente"_s, u"VERDI"_s}});
        insertRow(db(), u"tabsca"_s, {{u"tcod"_s, 5}, {u"tdsc"_s, u"RIMESSA 30"_s}, {u"tnrate"_s, 1}, {u"tprima"_s, 30}});
    }

private slots:
    void init()
    {
        // The callback fills the window registry during start-up. Customer windows are needed for
        // the F3 pick list, and the ledger is added only on demand.
        if (!startLedger([this](WindowRegistry& r) {
                registerPartiesWindows(r);
                if (withLedger_) r.add(u"sca07"_s, [](Session& s, WindowRegistry& w) { return new LedgerStandIn(s, w); });
            }))
            QSKIP("engine not available");
        postingReady();
    }
    void cleanup() { stop(); }

    void confirm_data();
    void confirm();
    void openingPostsAndPresets();
    void registrationDateOfAnotherYear();
    void confirmingAtOnce();
    void groupingNeedsCustomer();
    void customerCodeAndChoices();
    void customerFromPickList();
    void handsTheSelectionToTheLedger();
};

void TestSca06::confirm_data()
{
    // Each refused row has exactly one faulty box, so the expected column is unambiguous. Empty
    // texts elsewhere show that both dates, the registration date and the code may be left blank.
    QTest::addColumn<QString>("data1w");
    QTest::addColumn<QString>("data2w");
    QTest::addColumn<QString>("datarew");
    QTest::addColumn<QString>("codcliw");
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<QString>("column");   // refused box, empty when accepted
    QTest::addColumn<QString>("message");
    QTest::newRow("as opened") << u"01/01/2001"_s << QString() << u"20/03/2026"_s << QString() << false << QString()
                               << QString();
    QTest::newRow("bad lower bound") << u"32/01/2001"_s << QString() << QString() << QString() << false << u"data1w"_s
                                     << kDataErrata;
    QTest::newRow("bad upper bound") << QString() << u"31/02/2026"_s << QString() << QString() << false << u"data2w"_s
                                     << kDataErrata;
    QTest::newRow("bad registration date") << QString() << QString() << u"xx"_s << QString() << false << u"datarew"_s
                                           << kDataRegistrazioneErrata;
    QTest::newRow("code not a whole number") << QString() << QString() << QString() << u"12A"_s << false
                                             << u"codcliw"_s << kCodiceClienteErrato;
    // Code 0 means no customer, so it does not satisfy the grouping option, while 7 in the next
    // row does.
    QTest::newRow("grouping without customer") << QString() << QString() << QString() << u"0"_s << true
                                               << u"codcliw"_s << kRaggruppamentoSenzaCliente;
    QTest::newRow("grouping with customer") << QString() << QString() << QString() << u"7"_s << true << QString()
                                            << QString();
}

void TestSca06::confirm()
{
    QFETCH(QString, data1w);
    QFETCH(QString, data2w);
    QFETCH(QString, datarew);
    QFETCH(QString, codcliw);
    QFETCH(bool, grouping);
    QFETCH(QString, column);
    QFETCH(QString, message);
    Selezione s = selezioneIniziale(oggi, 2026);
    s.raggruppamento = grouping;
    // The boxes arrive as raw text in a fixed order: lower bound, upper bound, registration date,
    // customer code, customer name. conferma() parses them and returns either a refusal or the
    // completed selection.
    const auto r = conferma(s, {data1w, data2w, datarew, codcliw, u"NOME"_s}, oggi);
    if (column.isEmpty()) {
        QVERIFY(r.ok());
        const Selezione& got = r.selezione;
        // An empty code converts to 0 here, which is also what the selection must hold when no
        // customer was typed.
        QCOMPARE(got.cod_cliente, codcliw.toInt());
        QCOMPARE(got.des_cliente, u"NOME"_s.leftJustified(45));
        QCOMPARE(got.da_agenda, u'0');
        return;
    }
    QVERIFY(r.refusal);
    QCOMPARE(r.refusal->column, column);
    QCOMPARE(r.refusal->message, message);
    QCOMPARE(r.refusal->style, int(Msg::Information));
}

void TestSca06::openingPostsAndPresets()
{
    // The invoice has to be stored before the window opens, since posting happens during the
    // opening.
    pendingInvoice(41);
    auto* w = open<Sca06>("sca06");
    QVERIFY(w);
    QCOMPARE(value(u"SELECT fl1ts FROM fatte WHERE numero = 41"_s).toString(), u"T"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM scadenze WHERE codclifor = 7"_s).toInt(), 1);
    QCOMPARE(w->windowTitle(), u"Scadenzario Clienti"_s);
    QCOMPARE(w->data1w->text(), u"01/01/2001"_s);
    QVERIFY(w->data2w->text().isEmpty());
    QCOMPARE(w->datarew->text(), u"20/03/2026"_s);
    QVERIFY(w->Option1->isChecked());
    QVERIFY(w->Option6->isChecked());
    QCOMPARE(w->DBCombo1->count(), 1);
    QCOMPARE(w->DBCombo2->itemText(0), u"RIMESSA 30"_s);
    // A posting refused shows why, and the window opens all the same.
    w->close();
    // Invoice 41 is already marked T at this point, so the missing register is reported even
    // though that invoice no longer waits.
    run(db(), u"DELETE FROM pregistri"_s);
    QVERIFY(open<Sca06>("sca06"));
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!! Dati registro iva non presenti (registro RV, anno 2026)"_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
}

void TestSca06::registrationDateOfAnotherYear()
{
    // With an accounting year other than the current one, the preset registration date is the last
    // day of that year instead of today.
    session_->anno_contabile2 = 2025;
    auto* w = open<Sca06>("sca06");
    QCOMPARE(w->datarew->text(), u"31/12/2025"_s);
}

void TestSca06::confirmingAtOnce()
{
    stop();
    withLedger_ = true;
    init();
    auto* w = open<Sca06>("sca06");
    w->Command2->click();
    QCOMPARE(msgs_.lastPrompt(), QString());
    auto* ledger = static_cast<LedgerStandIn*>(registry_->find(u"sca07"_s));
    QVERIFY(ledger);
    const Selezione s = ledger->received.value<Selezione>();
    QCOMPARE(s.filtro_pagato(), u"No"_s);
    QCOMPARE(s.filtro_pagato2(), QString());
    QCOMPARE(s.ordinamento, u'D');
    QCOMPARE(s.cod_cliente, 0);
    QCOMPARE(s.cod_agente, 0);
    QCOMPARE(s.cod_pagamento, 0);
    QCOMPARE(s.dal, QDate(2001, 1, 1));
    // An empty upper box becomes an invalid date, which means no upper bound.
    QVERIFY(!s.al.isValid());
    QCOMPARE(s.data_registrazione, oggi);
    // The options set the paid filters and the order.
    w = open<Sca06>("sca06");
    // The window is opened and confirmed a second time, and the pointer found earlier is read
    // again: the registry reuses the ledger window, and its stored selection is replaced.
    w->Option7->click();
    w->Option4->click();
    w->Command2->click();
    const Selezione t = ledger->received.value<Selezione>();
    QCOMPARE(t.filtro_pagato(), QString());
    QCOMPARE(t.filtro_pagato2(), u"Re"_s);
    QCOMPARE(t.ordinamento, u'R');
}

void TestSca06::groupingNeedsCustomer()
{
    auto* w = open<Sca06>("sca06");
    w->raggrup->click();
    // Counting the messages proves that the refusal is shown once and not repeated.
    const int before = int(msgs_.shown.size());
    w->Command2->click();
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE...Selezionando raggruppamento occorre selezionare anche il Cliente !!!"_s);
    QCOMPARE(int(msgs_.shown.size()), before + 1);
    QCOMPARE(w->focusWidget(), w->codcliw);
}

void TestSca06::customerCodeAndChoices()
{
    auto* w = open<Sca06>("sca06");
    type(w->codcliw, u"7"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    QCOMPARE(w->descliw->text(), u"LIBRERIA BLU"_s);
    QCOMPARE(w->cittaw->text(), u"BOLOGNA"_s);
    QCOMPARE(w->prw->text(), u"BO"_s);
    QCOMPARE(w->focusWidget(), w->datarew);
    // An unknown code leaves the boxes as they are.
    type(w->codcliw, u"99"_s);
    QTest::keyClick(w->codcliw, Qt::Key_Return);
    QCOMPARE(w->descliw->text(), u"LIBRERIA BLU"_s);
    // Four digits: a day and month of this year.
    type(w->data2w, u"3112"_s);
    // The typed 3112 is read as day 31 and month 12, and the year 2026 is added from the current
    // date.
    QCOMPARE(w->data2w->text(), u"31/12/2026"_s);
    QCOMPARE(w->focusWidget(), w->Command2);
    w->DBCombo1->setCurrentIndex(0);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // signal is sent by hand for the window to take up the agent and the terms.
    emit w->DBCombo1->activated(0);
    w->DBCombo2->setCurrentIndex(0);
    emit w->DBCombo2->activated(0);
    // The unknown 99 is still in the box and would be confirmed as it stands, so a valid code is
    // put back first.
    type(w->codcliw, u"7"_s);
    w->Command2->click();
    const Selezione& s = w->selezione();
    QCOMPARE(s.cod_cliente, 7);
    QCOMPARE(s.cod_agente, 3);
    QCOMPARE(s.des_agente, u"VERDI"_s);
    QCOMPARE(s.cod_pagamento, 5);
    QCOMPARE(s.al, QDate(2026, 12, 31));
}

void TestSca06::customerFromPickList()
{
    auto* w = open<Sca06>("sca06");
    QTest::keyClick(w->descliw, Qt::Key_F3);
    auto* pick = static_cast<Cli04*>(registry_->find(u"cli04"_s));
    QVERIFY(pick);
    // The code typed in the pick list narrows it to the customer, and Return on the grid hands the
    // choice back to the window that asked, filling code, name and address.
    QTest::keyClicks(pick->codcliw, u"7"_s);
    QTest::keyClick(pick->flex1, Qt::Key_Return);
    QCOMPARE(w->codcliw->text(), u"7"_s);
    QCOMPARE(w->descliw->text(), u"LIBRERIA BLU"_s);
    QCOMPARE(w->indirw->text(), u"VIA ROMA 1"_s);
    QCOMPARE(w->prw->text(), u"BO"_s);
}

void TestSca06::handsTheSelectionToTheLedger()
{
    stop();
    withLedger_ = true;
    init();
    auto* w = open<Sca06>("sca06");
    w->Option2->click();
    w->xcli->click();
    type(w->codcliw, u"7"_s);
    w->raggrup->click();
    w->Check1->click();
    // The second click must not clear the option, unlike an ordinary check box. The selection
    // received below has stampaTotali set.
    w->Check1->click();
    w->Command2->click();
    auto* ledger = static_cast<LedgerStandIn*>(registry_->find(u"sca07"_s));
    QVERIFY(ledger);
    // Confirming may either destroy or merely hide the selection window, and both count as having
    // left it.
    QVERIFY(!registry_->find(u"sca06"_s) || !registry_->find(u"sca06"_s)->isVisible());
    const Selezione s = ledger->received.value<Selezione>();
    QCOMPARE(s.filtro_pagato(), QString());
    QCOMPARE(s.filtro_pagato2(), u"Si"_s);
    QCOMPARE(s.ordinamento, u'C');
    QCOMPARE(s.cod_cliente, 7);
    QVERIFY(s.raggruppamento);
    QVERIFY(s.stampaTotali);   // clicked twice: still set
    QCOMPARE(s.da_agenda, u'0');
    QCOMPARE(s.dal, QDate(2001, 1, 1));
}

QTEST_MAIN(TestSca06)
#include "tst_sca06.moc"
