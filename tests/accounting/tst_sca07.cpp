// The customer due-date ledger: what a selection lists, the amounts still to
// settle and the totals, marks, "Elimina", closing, and "Salda" through the
// journal entry window.

#include "accounting/duedateledger.h"
#include "accounting/pco06.h"
#include "accounting/sca07.h"
#include "ledgerfixture.h"
#include "db/claim.h"
#include "documents/scadenze.h"
#include "print/recordingdevice.h"
#include "workstations.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace Accounting::Receivables;

// Instalments are written straight into scadenze with row(), then examined at three levels: the
// query from ledgerRows(), the functions calcola(), marca() and elimina(), and the Sca07 window
// with the journal entry window it opens. Marks, settled amounts and deletions live in the
// database, so most checks read the stored row as well as the grid. The tests with two
// workstations use separate connections competing for the same instalment.
class TestSca07 : public QObject, LedgerFixture {
    Q_OBJECT
private:
    // Decides which instalments count as overdue, and supplies the registration date that "Salda"
    // passes to the entry window.
    const QDate oggi{2026, 3, 20};

    // A customer instalment of company 1 (amounts in cents); `more` overrides.
    void row(int code, const QVariantMap& more = {})
    {
        // An amount of 1000000 is shown as 100,00, so one unit of currency is 10000 here. The
        // default row is an open instalment of customer 7 with nothing settled, and its document
        // number is built from the code: 1 gives F/1, padded to 12.
        QVariantMap r{{u"codscadenza"_s, code},
                      {u"codutente"_s, 1},
                      {u"tipmov"_s, u"C"_s},
                      {u"annopa"_s, 2026},
                      {u"numpa"_s, u"F/%1"_s.arg(code).leftJustified(12)},
                      {u"numdocumento"_s, u"F/%1"_s.arg(code).leftJustified(12)},
                      {u"nrata"_s, 1},
                      {u"codclifor"_s, 7},
                      {u"codclifor2"_s, 0},
                      {u"ragsoc"_s, u"LIBRERIA BLU"_s.leftJustified(45)},
                      {u"agente"_s, 0},
                      {u"tipodoc"_s, u"FATTIMM"_s},
                      {u"datadocumento"_s, QDate(2026, 1, 10)},
                      {u"codpagamento"_s, 5},
                      {u"datascadenza"_s, QDate(2026, 2, 10)},
                      {u"importo"_s, 1000000},
                      {u"impsal"_s, 0},
                      {u"saldare"_s, 1000000},
                      {u"pagato"_s, u"No"_s},
                      {u"sel"_s, u" "_s}};
        // Overrides replace defaults key by key. A null QVariant stores NULL, which the totals
        // test uses for an unknown settled amount.
        for (auto it = more.cbegin(); it != more.cend(); ++it) r.insert(it.key(), it.value());
        insertRow(db(), u"scadenze"_s, r);
    }
    QList<int> listed(const Selezione& s)
    {
        // Runs the ledger's query for company 1 without any window. The codes keep the order of
        // the result, so comparing them checks sorting as well as filtering.
        const Accounting::Journal::RowsQuery q = ledgerRows(1, s);
        Query r(db(), q.sql);
        r.bind(q.values).exec();
        QList<int> codes;
        while (r.next()) codes << int(r.integer(u"Codice"_s));
        return codes;
    }
    Selezione defaults() { return selezioneIniziale(oggi, 2026); }
    // Opens the ledger as the selection window would, with the whole selection in one value under
    // the key selezione.
    Sca07* ledger(const Selezione& s) { return open<Sca07>("sca07", {{u"selezione"_s, QVariant::fromValue(s)}}); }
    static Selezione withDates(Selezione s)
    {
        // Sets the lower bound that the selection window presets as 01/01/2001, here given
        // directly as a date.
        s.dal = QDate(2001, 1, 1);
        return s;
    }

private slots:
    void init()
    {
        if (!startLedger()) QSKIP(qPrintable(skipReason()));
        // "Salda" proposes entries from these settings: the customer's account becomes 12/10 plus
        // the customer code, and the cause is 12.
        session_->settings.gruppo_clienti = 12;
        session_->settings.conto_clienti = 10;
        session_->settings.causale_incasso = 12;
    }
    void cleanup() { stop(); }

    void selection_data();
    void selection();
    void totalsAndAmountsToSettle();
    void emptySelection();
    void agentRefresh();
    void windowShowsTheSelection();
    void marksAndCommand3();
    void eliminaKeepsSettledRows();
    void closingWarnsAndGoesBack();
    void saldaSettlesTheInstalment();
    void saldaNeverPaysTwice();
    void twoWorkstationsMarkOneRow();
    void replacedInstalment_data();
    void replacedInstalment();
    void twoWorkstationsDeleteWhileCollecting();
    void printsTheRowsListed();
};

void TestSca07::selection_data()
{
    // The expected codes refer to the thirteen rows that selection() inserts. Adding or changing a
    // row there means checking every list here.
    QTest::addColumn<Selezione>("sel");
    QTest::addColumn<QList<int>>("codes");
    Selezione d = withDates(selezioneIniziale(QDate(2026, 3, 20), 2026));
    // Rows 5, 6, 7, 8 and 12 drop out: paid, another company, a supplier's, nothing due, and due
    // before 2001. The rest run from 1 December 2025 (row 4) to 10 May 2026 (row 3). Row 13 has
    // the state Re and still counts as unpaid.
    QTest::newRow("defaults: unpaid from 2001 by due date") << d << QList<int>{4, 1, 9, 10, 11, 2, 13, 3};
    Selezione f = d;
    f.ordinamento = u'F';
    // Only rows 2 and 13 have documents dated after 15 January, since the others keep the default
    // of 10 January.
    f.dal = QDate(2026, 1, 15);
    QTest::newRow("by document date: the range bounds it") << f << QList<int>{2, 13};
    Selezione due = d;
    // Row 4, due in December, and row 3, due in May, fall outside the two bounds.
    due.dal = QDate(2026, 1, 15);
    due.al = QDate(2026, 4, 30);
    QTest::newRow("due-date range") << due << QList<int>{1, 9, 10, 11, 2, 13};
    Selezione name = d;
    // The apostrophe and the double quotes in the name must reach the database as data, without
    // breaking the statement.
    name.des_cliente = u"L'ALTRA \"LIBRERIA\""_s;
    QTest::newRow("name with quotes, without code") << name << QList<int>{9, 10};
    Selezione blank = d;
    blank.des_cliente = u" ALTRA"_s;
    QTest::newRow("name starting with a blank: no name criterion") << blank << QList<int>{4, 1, 9, 10, 11, 2, 13, 3};
    Selezione code = d;
    code.cod_cliente = 8;
    code.des_cliente = u"L'ALTRA \"LIBRERIA\""_s;
    QTest::newRow("customer code") << code << QList<int>{9, 10};
    Selezione group = code;
    // With grouping the code is matched against codclifor2 and no longer against codclifor. Row 11
    // belongs to customer 9 with 8 as its second code, so it replaces rows 9 and 10.
    group.raggruppamento = true;
    QTest::newRow("billing group") << group << QList<int>{11};
    Selezione agent = d;
    agent.cod_agente = 3;
    QTest::newRow("agent") << agent << QList<int>{10};
    Selezione terms = d;
    terms.cod_pagamento = 6;
    QTest::newRow("payment terms") << terms << QList<int>{11};
    Selezione paid = d;
    paid.stato = Stato::Saldati;
    QTest::newRow("settled") << paid << QList<int>{5};
    Selezione re = d;
    re.stato = Stato::RicBanca;
    QTest::newRow("bank receipts") << re << QList<int>{13};
    Selezione all = d;
    // Lifting the state filter brings back paid row 5, but row 8 with a zero amount stays out.
    // Within one name the rows follow the due date, so customer 7 runs from row 12 (2000) to row 3
    // (May 2026).
    all.stato = Stato::Tutti;
    all.ordinamento = u'R';
    // The range bounds the document date: the row due in 2000 comes in.
    QTest::newRow("all, by name") << all << QList<int>{9, 10, 12, 4, 1, 5, 2, 13, 3, 11};
    Selezione byCode = all;
    // Customer codes 7, 8 and 9 now set the order, which moves rows 9 and 10 behind those of
    // customer 7.
    byCode.ordinamento = u'C';
    QTest::newRow("all, by customer code") << byCode << QList<int>{12, 4, 1, 5, 2, 13, 3, 9, 10, 11};
}

void TestSca07::selection()
{
    QFETCH(Selezione, sel);
    QFETCH(QList<int>, codes);
    row(1, {{u"datascadenza"_s, QDate(2026, 2, 10)}});
    row(2, {{u"datascadenza"_s, QDate(2026, 3, 10)}, {u"datadocumento"_s, QDate(2026, 2, 1)}});
    row(3, {{u"datascadenza"_s, QDate(2026, 5, 10)}});
    row(4, {{u"datascadenza"_s, QDate(2025, 12, 1)}});
    row(5, {{u"pagato"_s, u"Si"_s}, {u"impsal"_s, 1000000}, {u"saldare"_s, 0}});              // paid
    row(6, {{u"codutente"_s, 2}});                                                             // another company
    row(7, {{u"tipmov"_s, u"F"_s}});                                                           // a supplier's
    row(8, {{u"importo"_s, 0}, {u"saldare"_s, 0}});                                            // nothing due
    const QString altra = u"L'ALTRA \"LIBRERIA\""_s;
    // Rows 9 and 10 differ in agent and by one day in due date, so the agent filter can tell them
    // apart and their order is fixed.
    row(9, {{u"codclifor"_s, 8}, {u"ragsoc"_s, altra.leftJustified(45)}, {u"datascadenza"_s, QDate(2026, 3, 1)}});
    row(10, {{u"codclifor"_s, 8}, {u"ragsoc"_s, altra.leftJustified(45)}, {u"agente"_s, 3}, {u"datascadenza"_s, QDate(2026, 3, 2)}});
    row(11, {{u"codclifor"_s, 9}, {u"codclifor2"_s, 8}, {u"codpagamento"_s, 6}, {u"ragsoc"_s, u"ZETA"_s},
             {u"datascadenza"_s, QDate(2026, 3, 3)}});
    row(12, {{u"datascadenza"_s, QDate(2000, 12, 31)}});                                       // before 2001
    row(13, {{u"pagato"_s, u"Re"_s}, {u"datascadenza"_s, QDate(2026, 4, 1)}, {u"datadocumento"_s, QDate(2026, 3, 1)}});
    QCOMPARE(listed(sel), codes);
}

void TestSca07::totalsAndAmountsToSettle()
{
    const QDate ieri = oggi.addDays(-1);
    // 100,00 due, 30,00 settled, due yesterday: saldare is still stale.
    row(1, {{u"datascadenza"_s, ieri}, {u"importo"_s, 1000000}, {u"impsal"_s, 300000}, {u"saldare"_s, 1000000}});
    // Due today: overdue.
    row(2, {{u"datascadenza"_s, oggi}, {u"importo"_s, 200000}});
    // Due tomorrow: to fall due.
    row(3, {{u"datascadenza"_s, oggi.addDays(1)}, {u"importo"_s, 550000}});
    // Paid ("Si") with something left: only its settled amount counts.
    row(4, {{u"datascadenza"_s, ieri}, {u"importo"_s, 400000}, {u"impsal"_s, 150000}, {u"saldare"_s, 250000},
            {u"pagato"_s, u"Si"_s}});
    // Not listed: another company; its saldare is left alone.
    row(5, {{u"codutente"_s, 2}, {u"impsal"_s, 100000}});
    // No settled amount: nothing left to settle is known.
    row(6, {{u"datascadenza"_s, oggi.addDays(2)}, {u"importo"_s, 10000}, {u"impsal"_s, QVariant()}, {u"saldare"_s, 10000}});
    Selezione s = withDates(defaults());
    s.stato = Stato::Tutti;
    // calcola() does two things: it returns the totals and rewrites saldare on the company's
    // instalments. The checks below therefore look at both the result and the stored rows.
    const auto t = calcola(db(), 1, s, oggi);
    QVERIFY(t);
    // Row 1 contributes 300000 and paid row 4 contributes 150000.
    QCOMPARE(t->saldato.units(), 450000);
    // Row 1 still owes 1000000 - 300000 = 700000, and row 2, due today, adds 200000. What is left
    // on row 4 is not counted, because that row is marked paid.
    QCOMPARE(t->scaduto.units(), 900000);
    // Row 3 gives 550000 and row 6 gives 10000: with no settled amount its full sum still enters
    // this total, although its saldare becomes NULL.
    QCOMPARE(t->aScadere.units(), 560000);
    // The sum of overdue and not yet due: 900000 + 560000.
    QCOMPARE(t->daIncassare().units(), 1460000);
    QVERIFY(instalmentField(6, "saldare").isNull());
    QCOMPARE(instalmentField(1, "saldare").toLongLong(), 700000);
    QCOMPARE(instalmentField(3, "saldare").toLongLong(), 550000);
    QCOMPARE(instalmentField(5, "saldare").toLongLong(), 1000000);

    // The window shows them; the first row as the defaults list it.
    Sca07* w = ledger(withDates(defaults()));
    QVERIFY(w);
    // Under the default selection the settled total is still 30,00 from row 1 plus 15,00 from row
    // 4, although row 4 is marked Si.
    QCOMPARE(w->totsal->text(), u"45,00"_s);
    QCOMPARE(w->totsca->text(), u"90,00"_s);
    // Only row 3 is left here. The first calcola() set saldare of row 6 to NULL, so its 1,00 is
    // gone, and the grand total is 90,00 + 55,00.
    QCOMPARE(w->totasc->text(), u"55,00"_s);
    QCOMPARE(w->totaw->text(), u"145,00"_s);   // row 6 has no amount to settle now: not listed
    QCOMPARE(w->shown(0, u"Saldare"_s).toString(), u"70,00"_s);
    QCOMPARE(w->shown(0, u"Importo"_s).toString(), u"100,00"_s);
    QCOMPARE(w->shown(0, u"Saldato"_s).toString(), u"30,00"_s);
    // The headings are the window's own on both engines (PostgreSQL folds
    // an alias written without quotes to lower case).
    QStringList headings;
    // Only the first eleven columns are compared. The Codice column, which other tests read by
    // name, is not among them.
    for (int c = 0; c < 11; ++c) headings.append(w->flex1->model()->headerData(c, Qt::Horizontal).toString());
    QCOMPARE(headings, (QStringList{u"Sel"_s, u"NrDoc"_s, u"DataDoc"_s, u"Cliente"_s, u"Importo"_s, u"DataSca"_s,
                                    u"Pagato"_s, u"Saldato"_s, u"Datapag"_s, u"Saldare"_s, u"Note"_s}));
}

void TestSca07::emptySelection()
{
    row(1, {{u"codutente"_s, 2}});
    // No matching row gives no totals at all rather than totals of zero, and the window
    // accordingly leaves its boxes empty instead of showing 0,00.
    QVERIFY(!calcola(db(), 1, withDates(defaults()), oggi));
    Sca07* w = ledger(withDates(defaults()));
    QCOMPARE(w->rowCount(), 0);
    for (QLineEdit* b : {w->totsal, w->totsca, w->totasc, w->totaw}) QCOMPARE(b->text(), QString());
    QCOMPARE(w->data1w->text(), u"01/01/2001"_s);
    // A selection without an upper bound is displayed with this far date, although its al stays
    // invalid.
    QCOMPARE(w->data2w->text(), u"31/12/2050"_s);
    QCOMPARE(w->desagew->text(), u"T U T T I"_s);
    QCOMPARE(w->Label2->text(), u"Dalla data Scadenza"_s);
    // Both buttons are disabled when the list is empty.
    QVERIFY(!w->Command1->isEnabled());
    QVERIFY(!w->Command7->isEnabled());
    QVERIFY(w->windowTitle().startsWith(u"Gestione Saldaconto Clienti  1  ALFA"_s));
    QVERIFY(w->windowTitle().endsWith(u"  2026"_s));
}

void TestSca07::agentRefresh()
{
    // Customer 7 now belongs to agent 3 and customer 8 to agent 4. Opening the ledger for agent 3
    // must copy that agent onto customer 7's instalments before the rows are selected, otherwise
    // row 1 with agent 0 would be missing.
    insertRow(db(), u"clienti"_s, {{u"codcliente"_s, 7}, {u"dsccliente"_s, u"LIBRERIA BLU"_s}, {u"agente"_s, 3}});
    insertRow(db(), u"clienti"_s, {{u"codcliente"_s, 8}, {u"dsccliente"_s, u"ALTRA"_s}, {u"agente"_s, 4}});
    row(1, {{u"agente"_s, 0}});
    row(2, {{u"agente"_s, 9}, {u"codutente"_s, 2}});   // every company's rows of the customer
    row(3, {{u"codclifor"_s, 8}, {u"agente"_s, 3}});   // no longer the agent's: kept
    row(4, {{u"agente"_s, 0}, {u"tipmov"_s, u"F"_s}});
    Selezione s = withDates(defaults());
    s.cod_agente = 3;
    s.des_agente = u"VERDI"_s;
    Sca07* w = ledger(s);
    QCOMPARE(instalmentField(1, "agente").toInt(), 3);
    QCOMPARE(instalmentField(2, "agente").toInt(), 3);
    QCOMPARE(instalmentField(3, "agente").toInt(), 3);
    QCOMPARE(instalmentField(4, "agente").toInt(), 0);
    // Rows 1 and 3 are listed. Row 2 was updated too but belongs to company 2, and row 4 is not a
    // customer's instalment.
    QCOMPARE(w->rowCount(), 2);
    QCOMPARE(w->codagew->text(), u"3"_s);
    QCOMPARE(w->desagew->text(), u"VERDI"_s);
}

void TestSca07::windowShowsTheSelection()
{
    // The document date of 1 February lies inside the range that ends on 28 February. With order F
    // the range applies to this date and the label changes to match.
    row(1, {{u"datadocumento"_s, QDate(2026, 2, 1)}});
    Selezione s = withDates(defaults());
    s.ordinamento = u'F';
    s.al = QDate(2026, 2, 28);
    Sca07* w = ledger(s);
    QCOMPARE(w->Label2->text(), u"Dalla data Documento"_s);
    QCOMPARE(w->data2w->text(), u"28/02/2026"_s);
    QCOMPARE(w->rowCount(), 1);
    QCOMPARE(w->shown(0, u"DataSca"_s).toString(), u"10/02/2026"_s);
    // cell() gives the stored value, here a name padded to 45 characters, whereas shown() gives
    // the formatted text.
    QCOMPARE(w->cell(0, u"Cliente"_s).toString().trimmed(), u"LIBRERIA BLU"_s);
}

void TestSca07::marksAndCommand3()
{
    row(1);
    // The due date one day later puts this instalment in grid row 1, and its nrata of 2 makes the
    // values picked up by the click distinguishable.
    row(2, {{u"nrata"_s, 2}, {u"datascadenza"_s, QDate(2026, 2, 11)}});
    Sca07* w = ledger(withDates(defaults()));
    // Until a row is clicked there is no instalment.
    w->Command3->click();
    QCOMPARE(msgs_.lastPrompt(), kSelezionaMovimento);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    // A click does two things: it makes the row the current instalment and writes the mark to the
    // database at once.
    w->clickRow(1);
    QCOMPARE(w->cod_scadenza(), 2);
    QCOMPARE(w->num_rata(), 2);
    QCOMPARE(w->cell(1, u"Sel"_s).toString(), u"X"_s);
    QCOMPARE(instalmentField(2, "sel").toString(), u"X"_s);
    QCOMPARE(instalmentField(1, "sel").toString(), u" "_s);
    msgs_.shown.clear();
    w->Command3->click();
    QVERIFY(msgs_.shown.isEmpty());
    // A second click takes the mark back.
    w->clickRow(1);
    // Taking the mark back stores a blank, not an empty text or NULL.
    QCOMPARE(w->shown(1, u"Sel"_s).toString(), u" "_s);
    QCOMPARE(instalmentField(2, "sel").toString(), u" "_s);
    // Outside the rows: no instalment.
    w->clickRow(-1);
    QCOMPARE(w->cod_scadenza(), 0);
}

void TestSca07::eliminaKeepsSettledRows()
{
    row(1);
    row(2, {{u"impsal"_s, 100000}, {u"saldare"_s, 900000}, {u"sel"_s, u"X"_s}});       // partly settled
    // Deletion goes by the stored marks of the company and not by the rows listed, so this
    // instalment goes although it is outside the selected range.
    row(3, {{u"datascadenza"_s, QDate(1999, 1, 1)}, {u"sel"_s, u"X"_s}});              // not listed, marked
    row(4, {{u"codutente"_s, 2}, {u"sel"_s, u"X"_s}});                                 // another company's
    row(5, {{u"pagato"_s, u"Si"_s}, {u"impsal"_s, 1000000}, {u"saldare"_s, 0}, {u"sel"_s, u"X"_s}});
    Sca07* w = ledger(withDates(defaults()));
    const QString totale = w->totaw->text();
    // Row 1 is the first in the grid and gets its mark through this click. The other marks are
    // already stored.
    w->clickRow(0);
    // "No": nothing goes.
    w->Command6->click();
    // No answer is queued for this question, which counts as No, so all five rows must remain.
    QCOMPARE(msgs_.lastPrompt(), kEliminaDomanda);
    QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));   // Enter answers No
    QCOMPARE(value(u"SELECT COUNT(*) FROM scadenze"_s).toInt(), 5);
    msgs_.answers = {Msg::AnswerYes};
    msgs_.shown.clear();
    w->Command6->click();
    // One message is the question, the other reports that some marked rows could not be deleted.
    QCOMPARE(msgs_.shown.size(), 2);
    QCOMPARE(msgs_.lastPrompt(), kNonEliminabili);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Ok));
    // Rows 2 and 5 stay because something has been settled on them, and row 4 because it belongs
    // to company 2.
    const QList<int> left{2, 4, 5};
    QList<int> codes;
    Query q(db(), u"SELECT codscadenza FROM scadenze ORDER BY codscadenza"_s);
    q.exec();
    while (q.next()) codes << int(q.integer(u"codscadenza"_s));
    QCOMPARE(codes, left);
    // The grid lists the company's marked rows left; the totals stay.
    QCOMPARE(w->rowCount(), 2);
    QCOMPARE(w->cell(0, u"Codice"_s).toInt(), 2);
    // Paid row 5 is not part of the default selection, so after a deletion the grid follows the
    // marks instead of the selection.
    QCOMPARE(w->cell(1, u"Codice"_s).toInt(), 5);
    QCOMPARE(w->totaw->text(), totale);
}

void TestSca07::closingWarnsAndGoesBack()
{
    // The selection posts at its opening: the register it needs.
    insertRow(db(), u"pregistri"_s, {{u"codutente"_s, 1}, {u"codice"_s, u"RV"_s}, {u"anno"_s, 2026}, {u"ultnum"_s, 0}});
    session_->settings.gruppo_bolli = 1;
    session_->settings.gruppo_ricavi = 2;
    session_->settings.gruppo_trasporti = 3;
    row(1);
    Sca07* w = ledger(withDates(defaults()));
    // Leaves one mark in the database, which is what the closing warning looks for.
    w->clickRow(0);
    w->Command2->click();
    QCOMPARE(msgs_.lastPrompt(), kMarcateRimaste);
    QVERIFY(isOpen(u"sca06"_s));
    QVERIFY(!registry_->find(u"sca07"_s) || !registry_->find(u"sca07"_s)->isVisible());
    // The mark stays for the next opening.
    Sca07* again = ledger(withDates(defaults()));
    QCOMPARE(again->cell(0, u"Sel"_s).toString(), u"X"_s);
    // This second click removes the stored mark, so closing must now be silent.
    again->clickRow(0);
    msgs_.shown.clear();
    again->close();
    for (const auto& m : std::as_const(msgs_.shown)) QVERIFY(m.prompt != kMarcateRimaste);
}

void TestSca07::saldaSettlesTheInstalment()
{
    // The entry window needs both sides of the payment: the cash account 12/30/1 to debit and the
    // customer's own account 12/10/7 to credit.
    sub(12, 30, 1, u"CASSA CONTANTI"_s);
    sub(12, 10, 7, u"LIBRERIA BLU"_s, u"C"_s);
    App::seedCodeTables(db());
    // The three instalments share one document number and differ in nrata and due date. Settling
    // the second must therefore find it by more than the number.
    for (int i = 1; i <= 3; ++i)
        row(i, {{u"nrata"_s, i}, {u"numpa"_s, u"F/12"_s.leftJustified(12)}, {u"importo"_s, 500000},
                {u"saldare"_s, 500000}, {u"datascadenza"_s, QDate(2026, 2, i)}});
    Sca07* w = ledger(withDates(defaults()));
    msgs_.shown.clear();
    // No row has been clicked yet, so "Salda" has no instalment to work on and opens nothing.
    w->Command5->click();
    QCOMPARE(msgs_.lastPrompt(), kSelezionaMovimento);
    QVERIFY(!isOpen(u"pco06"_s));
    w->clickRow(1);
    w->Command5->click();
    auto* e = dynamic_cast<Pco06*>(registry_->find(u"pco06"_s));
    QVERIFY(e);
    QCOMPARE((QStringList{e->grdw->text(), e->codw->text(), e->sodw->text()}), (QStringList{"12", "30", "1"}));
    QCOMPARE((QStringList{e->graw->text(), e->coaw->text(), e->soaw->text()}), (QStringList{"12", "10", "7"}));
    QCOMPARE(e->causaw->text(), u"12"_s);
    QCOMPARE(e->numpaw->text(), u"F/12"_s);
    QCOMPARE(e->annopaw->text(), u"2026"_s);
    // The proposed amount is what the chosen instalment still owes, 50,00, and not the 150,00 of
    // the whole document.
    QCOMPARE(e->importaw->text(), u"50,00"_s);
    QCOMPARE(e->dataw->text(), u"20/03/2026"_s);
    QCOMPARE(instalmentField(2, "sel").toString(), u"X"_s);   // marked by the click
    e->Command5->click();
    QCOMPARE(instalmentField(2, "pagato").toString(), u"Si"_s);
    QCOMPARE(instalmentField(2, "saldare").toLongLong(), 0);
    // The first instalment of the same document is untouched by the payment of the second.
    QCOMPARE(instalmentField(1, "impsal").toLongLong(), 0);
    // The mark goes with the payment: leaving the ledger warns of nothing.
    QCOMPARE(instalmentField(2, "sel").toString().trimmed(), QString());
    e->Command2->click();
    msgs_.shown.clear();
    w->close();
    for (const auto& m : std::as_const(msgs_.shown)) QVERIFY(m.prompt != kMarcateRimaste);
}

// FA/2 (26,00) collected with "Salda", "Conferma", "Uscita": the ledger
// shows it paid; "Salda" on it again says so and opens nothing. A collection
// of more than the instalment owes is asked first (No: nothing saved), and
// a second payment deleted leaves it paid.
void TestSca07::saldaNeverPaysTwice()
{
    sub(12, 30, 1, u"CASSA CONTANTI"_s);
    sub(12, 10, 7, u"LIBRERIA BLU"_s, u"C"_s);
    App::seedCodeTables(db());
    // FA/2 owes 26,00 and falls due a day before FA/3, which owes 10,00, so FA/2 is grid row 0
    // until it is paid.
    row(1, {{u"numpa"_s, u"FA/2"_s.leftJustified(12)}, {u"importo"_s, 260000}, {u"saldare"_s, 260000}});
    row(2, {{u"numpa"_s, u"FA/3"_s.leftJustified(12)}, {u"importo"_s, 100000}, {u"saldare"_s, 100000},
            {u"datascadenza"_s, QDate(2026, 2, 11)}});
    Sca07* w = ledger(withDates(defaults()));
    QCOMPARE(w->rowCount(), 2);
    w->clickRow(0);
    w->Command5->click();
    auto* e = dynamic_cast<Pco06*>(registry_->find(u"pco06"_s));
    QVERIFY(e);
    QCOMPARE(e->importaw->text(), u"26,00"_s);
    e->Command5->click();
    QCOMPARE(instalmentField(1, "impsal").toLongLong(), 260000);
    e->Command2->click();
    // What is stored, without opening the ledger again: FA/2 no longer listed as open.
    QCOMPARE(w->rowCount(), 1);
    QCOMPARE(w->cell(0, u"Codice"_s).toInt(), 2);
    QCOMPARE(w->totaw->text().trimmed(), u"10,00"_s);
    // "Salda" on the instalment clicked before the list was read again.
    w->clickRow(0);
    msgs_.shown.clear();
    // The payment is written behind the window's back, so the grid still shows FA/3 as open.
    // "Salda" has to check the stored row, not the listed one.
    run(db(), u"UPDATE scadenze SET impsal = 100000, saldare = 0, pagato = 'Si' WHERE codscadenza = 2"_s);
    w->Command5->click();
    QCOMPARE(msgs_.lastPrompt(), kRataSaldata);
    QVERIFY(!isOpen(u"pco06"_s));
    QCOMPARE(instalmentField(2, "impsal").toLongLong(), 100000);
    // The refusal also refreshes the list, and nothing open is left.
    QCOMPARE(w->rowCount(), 0);

    // The entry window asked to collect 26,00 more on FA/2: asked, No keeps nothing.
    run(db(), u"UPDATE scadenze SET impsal = 60000, saldare = 200000, pagato = 'No' WHERE codscadenza = 1"_s);
    w->reload();
    w->clickRow(0);
    w->Command5->click();
    e = dynamic_cast<Pco06*>(registry_->find(u"pco06"_s));
    QVERIFY(e);
    QCOMPARE(e->importaw->text(), u"20,00"_s);
    // Typing 26,00 exceeds the remaining 20,00 by 6,00 and triggers the question.
    e->importaw->setText(u"26,00"_s);
    msgs_.shown.clear();
    msgs_.answers = {Msg::AnswerNo};
    e->Command5->click();
    QCOMPARE(msgs_.lastPrompt(), u"L'importo supera il residuo della rata: registrare comunque?"_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::Question | Msg::DefaultButton2));
    // One collection makes two journal rows, a debit and a credit, so the count shows that the
    // refused entry left nothing behind.
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 2);   // the first collection only
    QCOMPARE(instalmentField(1, "impsal").toLongLong(), 60000);
    QCOMPARE(e->focusWidget(), e->importaw);
    msgs_.answers = {Msg::AnswerYes};
    e->Command5->click();
    // 60000 already settled plus 260000 just collected.
    QCOMPARE(instalmentField(1, "impsal").toLongLong(), 320000);
    QCOMPARE(instalmentField(1, "pagato").toString(), u"Si"_s);
    // Listed with what was paid beyond it.
    QCOMPARE(w->rowCount(), 1);
    // 26,00 due less 32,00 settled. A negative remainder keeps the paid instalment in the default
    // list.
    QCOMPARE(w->shown(0, u"Saldare"_s).toString().trimmed(), u"-6,00"_s);
    // The second payment's credit row deleted: 6,00 + 26,00 taken back to 6,00, owed again.
    e->chooseRow(1);
    e->Command3->click();
    QCOMPARE(instalmentField(1, "impsal").toLongLong(), 60000);
    QCOMPARE(instalmentField(1, "pagato").toString(), u"No"_s);
    QCOMPARE(w->shown(0, u"Saldare"_s).toString().trimmed(), u"20,00"_s);
}

// Two workstations click the same row at once (the row held until both
// wait): the mark turns twice, each sees its own turn.
void TestSca07::twoWorkstationsMarkOneRow()
{
    // The test needs two connections waiting on a row lock taken with FOR UPDATE, so it runs on
    // PostgreSQL only.
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    row(1);
    std::optional<QString> got[2];
    // A third party holds the row until both calls are waiting, which forces the overlap instead
    // of leaving it to timing. Each call writes only its own element of got.
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM scadenze WHERE codscadenza = 1 FOR UPDATE"_s,
                                   [&](Database& own, int which) { got[which] = marca(own, 1, {1, 1}); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QVERIFY(got[0] && got[1]);
    // Which connection comes first is not fixed, so the two results are joined: one must be X and
    // the other blank. Two X would mean that both had read the unmarked row.
    QCOMPARE(QStringList({*got[0], *got[1]}).join(QString()).trimmed(), u"X"_s);
    // Two turns bring the mark back to where it started.
    QCOMPARE(instalmentField(1, "sel").toString().trimmed(), QString());
}

void TestSca07::replacedInstalment_data()
{
    // The number picks the step that meets the replaced instalment; the steps before it run while
    // instalment 1 is still the original.
    QTest::addColumn<int>("act");
    QTest::newRow("its row clicked") << 0;
    QTest::newRow("Salda") << 1;
    QTest::newRow("the entry window's collection saved") << 2;
}

// The ledger lists instalment 1; another workstation deletes it ("Elimina")
// and the next document's instalment takes code 1. The ledger clicking the
// row it lists, "Salda", or the entry window "Salda" opened saving the
// collection: each is told the instalment changed elsewhere, and the new
// instalment stays as it was.
void TestSca07::replacedInstalment()
{
    QFETCH(int, act);
    sub(12, 30, 1, u"CASSA CONTANTI"_s);
    sub(12, 10, 7, u"LIBRERIA BLU"_s, u"C"_s);
    row(1);
    Sca07* w = ledger(withDates(defaults()));
    QCOMPARE(w->rowCount(), 1);
    Pco06* e = nullptr;
    // In case 0 the click is itself the action under test, so it must not happen before the
    // replacement.
    if (act > 0) w->clickRow(0);
    if (act == 2) {
        w->Command5->click();
        e = dynamic_cast<Pco06*>(registry_->find(u"pco06"_s));
        QVERIFY(e);
    }
    auto other = inst_->openAnother();
    // elimina() takes only marked rows, so the mark is set directly for all three cases.
    run(*other, u"UPDATE scadenze SET sel = 'X' WHERE codscadenza = 1"_s);
    QCOMPARE(elimina(*other, 1).eliminate, 1);
    Documents::Scadenze::Rata next;
    next.codutente = 1;
    next.tipodoc = u"FATTIMM"_s;
    next.anno = 2026;
    next.numero = 13;
    next.cliente = 7;
    next.dataor = oggi;
    next.timporto = next.importo = Currency::fromWhole(80);
    next.scadenza = oggi;
    // The returned code 1 is the premise of the test: the new instalment reuses the deleted one's
    // code, so a check by code alone would find a row and accept it.
    QCOMPARE(Documents::Scadenze::scriviRata(*other, next), 1);
    // Reads the fields that a mark or a payment would change. If the row were missing the map
    // would be empty and the comparison with the earlier state would fail.
    const auto newOne = [&] {
        Query q = run(db(), u"SELECT numpa, sel, impsal, pagato FROM scadenze WHERE codscadenza = 1"_s);
        return q.next() ? q.row() : QVariantMap();
    };
    const QVariantMap before = newOne();
    msgs_.shown.clear();
    if (act == 0) w->clickRow(0);
    if (act == 1) w->Command5->click();
    if (act == 2) e->Command5->click();
    QVERIFY(!msgs_.shown.isEmpty());
    QCOMPARE(msgs_.lastPrompt(), kModificatoAltrove);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QCOMPARE(newOne(), before);
    // The journal must stay empty too, as a saved collection would leave rows there even if the
    // instalment looked unchanged.
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 0);
    if (act == 1) QVERIFY(!isOpen(u"pco06"_s));
}

// "Elimina" of a marked instalment while another workstation collects it
// (the instalment held until both wait): either the collection is written
// and the instalment, settled, stays, or the instalment goes and the
// collection, finding nothing to settle, asks and writes nothing.
void TestSca07::twoWorkstationsDeleteWhileCollecting()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    sub(12, 30, 1, u"CASSA CONTANTI"_s);
    sub(12, 10, 7, u"LIBRERIA BLU"_s, u"C"_s);
    // Marked but with nothing settled, so at the start both the deletion and the collection are
    // allowed.
    row(1, {{u"sel"_s, u"X"_s}});
    std::optional<Refusal> collected;
    Eliminate e;
    const auto errors = atOnceHeld(
        inst_->address(), u"SELECT 1 FROM scadenze WHERE codscadenza = 1 FOR UPDATE"_s, [&](Database& own, int which) {
            // Call 0 deletes through its own connection and the other call collects 100,00, the
            // full amount, on the same instalment.
            if (which == 0) {
                e = elimina(own, 1);
                return;
            }
            const QVariantMap typed{{u"nriga"_s, u"1"_s},    {u"importo"_s, u"100"_s}, {u"causale"_s, u"12"_s},
                                    {u"gruppod"_s, u"12"_s}, {u"contod"_s, u"30"_s},   {u"sottocod"_s, u"1"_s},
                                    {u"gruppoa"_s, u"12"_s}, {u"contoa"_s, u"10"_s},   {u"sottocoa"_s, u"7"_s},
                                    {u"numpa"_s, u"F/1"_s},  {u"annopa"_s, u"2026"_s}};
            Accounting::Journal::Registration reg{1, oggi, 0};
            // An empty result means the collection was written; a refusal means the instalment was
            // no longer there.
            collected = Accounting::Journal::cpnota(
                own, reg, true, Accounting::Journal::Entry{typed, u"E"_s, {{1, 1}, u"F/1"_s, 2026}}, oggi);
        });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    const int journal = value(u"SELECT COUNT(*) FROM pnota"_s).toInt();
    // Both outcomes are valid, and the branch checks that each is complete. A deleted instalment
    // with journal rows, or a surviving one without its payment, would mean that the two
    // operations had mixed.
    if (collected) {
        QCOMPARE(collected->column, u"numpa"_s);
        QCOMPARE(e.eliminate, 1);
        QCOMPARE(journal, 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM scadenze"_s).toInt(), 0);
    } else {
        QCOMPARE(e.eliminate, 0);
        // The debit and the credit row of the one collection.
        QCOMPARE(journal, 2);
        QCOMPARE(instalmentField(1, "impsal").toLongLong(), 1000000);
    }
}

void TestSca07::printsTheRowsListed()
{
    insertRow(db(), u"clienti"_s, {{u"codcliente"_s, 7}, {u"dsccliente"_s, u"LIBRERIA BLU"_s}, {u"citta"_s, u"BOLOGNA"_s}});
    row(1, {{u"note"_s, u"PRIMA"_s}});
    // Already marked in the database, so the "Elimina" below takes it along with the row clicked
    // there.
    row(2, {{u"note"_s, u"SECONDA"_s}, {u"sel"_s, u"X"_s}});
    row(3, {{u"note"_s, u"ALTRA SOCIETA"_s}, {u"codutente"_s, 2}});
    Sca07* w = ledger(withDates(defaults()));
    const auto printed = [&] {
        RecordingDevice rec;
        // The opener returns a reference to the local recorder, so it is valid only for the click
        // that follows. Each call of printed() installs a new one before printing.
        w->setDeviceOpener([&]() -> PageDevice& { return rec; });
        w->Command4->click();
        return rec.text();
    };
    const QString all = printed();
    QVERIFY(all.contains(u"\"PRIMA\""_s) && all.contains(u"\"SECONDA\""_s) && !all.contains(u"ALTRA SOCIETA"_s));
    QVERIFY(all.contains(u"\" BOLOGNA"_s));
    // The printed period leaves the upper date blank when the selection has none, unlike the
    // window, which shows 31/12/2050.
    QVERIFY(all.contains(u"Periodo dal:  01/01/2001  Al:  \""_s));
    QVERIFY(all.contains(u"begin 450x650 portrait copies 1"_s));
    // After "Elimina" the print takes the marked rows left.
    w->clickRow(0);
    msgs_.answers = {Msg::AnswerYes};
    // Inserted after the window was opened, marked and with 1,00 settled. "Elimina" cannot delete
    // it, so it is the one row left for the second print.
    row(4, {{u"note"_s, u"SALDATA"_s}, {u"sel"_s, u"X"_s}, {u"impsal"_s, 10000}});
    w->Command6->click();
    const QString left = printed();
    QVERIFY(!left.contains(u"\"PRIMA\""_s) && !left.contains(u"\"SECONDA\""_s));
    QVERIFY(left.contains(u"\"SALDATA\""_s));
}

QTEST_MAIN(TestSca07)
#include "tst_sca07.moc"
