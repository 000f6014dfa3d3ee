// The supplier delivery notes on screen, offscreen and on both engines: the
// note window found by number and date, Enter storing its boxes, a date that
// is none, "Cancella Bolla" (stock back, or refused while the note is in a
// load), "Stampa" closing it; the load editor importing marked notes through
// ord05a and deleting its load.

#include "app/schema.h"
#include "loadfixture.h"
#include "purchasing/loadimport.h"
#include "purchasing/ord02b.h"
#include "purchasing/ord05a.h"
#include "purchasing/ord11.h"
#include "purchasing/windows.h"
#include "windowfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

// Drives the real windows through the fixture. init() starts a database and a window registry for
// each test and cleanup() stops them. A test writes its rows straight into the tables, opens a
// window through registry_, presses its keys and buttons, and then reads the result from the
// tables, from the widgets and from msgs_, which records the messages shown and supplies the
// answers queued beforehand. Answers must therefore be set before the click that asks the
// question.
class TestDdtWindows : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestDdtWindows() : WindowFixture(kOggiCarico) {}

private:
    Database& db() { return inst_->db(); }
    // Note 20 of 2026 ("B77" of 01/06/2026): 3 copies of the first title at 14,00, moved into stock.
    void nota(const QString& fl2ts = u"B"_s)
    {
        run(db(), u"INSERT INTO testao (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore, numbol, "
                  "datbol, fl1ts, fl2ts, annofa, numfa, selezione) VALUES (1, 2026, 20, 'DDTACQ', '2026-05-20', 1, "
                  "'MESSAGGERIE LIBRARIE', 'B77', '2026-06-01', 'E', :f, 2026, 9, ' ')"_s,
            {{u"f"_s, fl2ts}});
        run(db(), u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, tipmov, articoli, descrizione, quantita, "
                  "quanci, colli, costof) VALUES (1, 2026, 20, 1, 'AR', '9788804668237', 'I PROMESSI SPOSI', 3, 3, 1, "
                  "140000)"_s);
        run(db(), u"UPDATE articoli SET qgia = qgia + 3, valgia = valgia + 420000 WHERE codart = '9788804668237'"_s);
    }
    // The date is the one nota() writes, so only the number decides whether the note is found. The
    // window comes back even when it is not, with the refusal left in msgs_. It is shown and
    // activated because the tests check visibility and keyboard focus.
    Ord02b* apriNota(const QString& numbol = u"B77"_s)
    {
        OpenRequest r;
        r.values.insert(u"num_bolla_forn_sel"_s, numbol);
        r.values.insert(u"data_seriale"_s, QDate(2026, 6, 1));
        auto* w = qobject_cast<Ord02b*>(registry_->open(u"ord02b"_s, r));
        if (w) {
            w->show();
            w->activateWindow();
        }
        return w;
    }
    qint64 qgia() { return value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toLongLong(); }
    qint64 valgia() { return value(u"SELECT valgia FROM articoli WHERE codart = '9788804668237'"_s).toLongLong(); }
    // Gives the box the focus before pressing Enter, so that the tests can then check which box
    // Enter moves on to.
    void enter(QWidget* w)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // Nothing else may run before this: db() and session_ are used only once the start has
        // succeeded. When it fails, the test is skipped with the fixture's reason.
        if (!start(App::companySchema(), [](WindowRegistry& r) { registerPurchasingWindows(r); }))
            QSKIP(qPrintable(skipReason()));
        fillLoadData(db());
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
                  "('DDTACQ', 'DDT acquisto', 'SI', 'BF', 'A'), ('FATTACQDIFF', 'Differita', 'NO', 'CD', 'D')"_s);
        // The company that the rows of nota() carry. A test that wants no company sets it back to
        // 0 before opening a window.
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void showsAndStoresTheNote()
    {
        nota();
        Ord02b* w = apriNota();
        QVERIFY(w);
        // Opening a note that exists asks and reports nothing.
        QVERIFY(msgs_.shown.isEmpty());
        QCOMPARE(w->numerw->text(), u"20"_s);
        QCOMPARE(w->desforw->text(), u"MESSAGGERIE LIBRARIE"_s);
        QCOMPARE(w->numbolw->text(), u"B77"_s);
        QVERIFY(w->numbolw->isVisible());
        // A load's number without its date stays hidden.
        QVERIFY(w->numfaw->text().isEmpty());
        QVERIFY(!w->numfaw->isVisible());
        QCOMPARE(w->qcow->text(), u"3,00"_s);
        QCOMPARE(w->flex1->model()->rowCount(), 1);
        w->riforw->setText(u"RIF-1"_s);
        enter(w->riforw);
        QCOMPARE(value(u"SELECT rifor FROM testao WHERE numero = 20"_s).toString(), u"RIF-1"_s);
        // Enter stores the box and moves on: from riforw to datacow, then to codforw.
        QCOMPARE(w->focusWidget(), w->datacow);
        w->datacow->setText(u"10/06/2026"_s);
        enter(w->datacow);
        QCOMPARE(value(u"SELECT dataco FROM testao WHERE numero = 20"_s).toDate(), QDate(2026, 6, 10));
        QCOMPARE(w->focusWidget(), w->codforw);
        // No such day exists. The message appears and the table keeps the date stored just before,
        // 10/06/2026.
        w->datacow->setText(u"32/06/2026"_s);
        enter(w->datacow);
        QCOMPARE(msgs_.lastPrompt(), Purchasing::Ordini::kDataNonCorretta);
        QCOMPARE(value(u"SELECT dataco FROM testao WHERE numero = 20"_s).toDate(), QDate(2026, 6, 10));
    }

    // A code typed is not looked up by Enter; F4 takes it, and the next Enter uses it.
    void typedCodeTakenByF4()
    {
        nota();
        // A second distributor with a name and city of its own, so the boxes show whether the code
        // was really looked up.
        run(db(), u"INSERT INTO distributori (coddistrib, dscdistrib, stato, citta) VALUES (2, 'ALI', 'A', 'MILANO')"_s);
        Ord02b* w = apriNota();
        w->codforw->setText(u"2"_s);
        enter(w->codforw);
        QCOMPARE(value(u"SELECT codfor FROM testao WHERE numero = 20"_s).toInt(), 1);
        // Enter has moved on, so the focus must go back to the code before F4 is pressed.
        QCOMPARE(w->focusWidget(), w->desforw);
        w->codforw->setFocus();
        QTest::keyClick(w->codforw, Qt::Key_F4);
        enter(w->codforw);
        QCOMPARE(value(u"SELECT codfor FROM testao WHERE numero = 20"_s).toInt(), 2);
        QCOMPARE(w->desforw->text(), u"ALI"_s);
        QCOMPARE(w->cittaw->text(), u"MILANO"_s);
    }

    void missingNoteCreatesNothing()
    {
        nota();
        Ord02b* w = apriNota(u"B78"_s);
        // The window opens even without a note. What matters is that Enter in it then writes
        // nothing: the one header counted below is that of nota(), and the cancel button stays
        // disabled.
        QVERIFY(w);
        QCOMPARE(msgs_.lastPrompt(), Purchasing::Ordini::kBollaInesistente);
        w->riforw->setText(u"X"_s);
        enter(w->riforw);
        QCOMPARE(value(u"SELECT COUNT(*) FROM testao"_s).toInt(), 1);
        QVERIFY(!w->Command6->isEnabled());
    }

    void noCompanyShowsNothing()
    {
        nota();
        // The note is there and only the session lacks a company, so the refusal cannot come from
        // a missing note. The value must be cleared before the window opens.
        session_->cod_utente = 0;
        Ord02b* w = apriNota();
        QCOMPARE(msgs_.lastPrompt(), Purchasing::Ordini::kSocietaNonSelezionata);
        QVERIFY(w->numerw->text().isEmpty());
    }

    // The load's printout, started by no control, closes the editor.
    void loadPrintoutClosesTheEditor()
    {
        run(db(), u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore) VALUES "
                  "(1, 2026, 7, 'FATTACQIMM', '2026-06-10', 1, 'MESSAGGERIE LIBRARIE')"_s);
        Carico c = caricoNuovo();
        c.numero = 7;
        // The editor is opened without a request; the load to show is handed to it afterwards
        // through apri().
        auto* editor = qobject_cast<Ord11*>(registry_->open(u"ord11"_s));
        editor->apri(c);
        editor->stampa();
        QVERIFY(!isOpen(u"ord11"_s));
    }

    void cancelTakesStockBack()
    {
        // Read before nota() adds its 3 copies, because this is the state the cancellation must
        // bring back.
        const qint64 q0 = qgia(), v0 = valgia();
        nota();
        Ord02b* w = apriNota();
        // The answer No must leave both the stock and the window as they were, so the same window
        // can be used for the second press.
        msgs_.answers = {Msg::AnswerNo};
        w->Command6->click();
        QCOMPARE(qgia(), q0 + 3);
        QVERIFY(isOpen(u"ord02b"_s));
        msgs_.answers = {Msg::AnswerYes};
        w->Command6->click();
        // The question is still the last message shown, which means the cancellation reported
        // nothing after it.
        QCOMPARE(msgs_.shown.last().prompt, Purchasing::Ordini::kCancellaBolla);
        QCOMPARE(msgs_.shown.last().title, Purchasing::Ordini::kCancellaBollaTitolo);
        QCOMPARE(qgia(), q0);
        QCOMPARE(valgia(), v0);
        QCOMPARE(value(u"SELECT fl2ts FROM testao WHERE numero = 20"_s).toString(), u"O"_s);
        QVERIFY(!isOpen(u"ord02b"_s));
    }

    void cancelRefusedInALoad()
    {
        nota(u"F"_s);
        // Read after nota(), so the 3 copies are included: a refused cancellation must leave them
        // in stock.
        const qint64 q = qgia();
        Ord02b* w = apriNota();
        msgs_.answers = {Msg::AnswerYes};
        w->Command6->click();
        QCOMPARE(msgs_.lastPrompt(), Purchasing::Ordini::bollaInCarico(2026, 9));
        QCOMPARE(qgia(), q);
        QVERIFY(isOpen(u"ord02b"_s));
    }

    void printClosesTheWindow()
    {
        nota();
        Ord02b* w = apriNota();
        w->Command4->click();
        QVERIFY(!isOpen(u"ord02b"_s));
    }

    // The load editor: marked notes imported through ord05a, then the load deleted.
    void importAndDeleteFromTheEditor()
    {
        // Here the note's type moves no stock, like the load's type FATTACQDIFF, and the import
        // goes through. importRefusedIntoAStockLoad keeps the type's 'SI' and gets a refusal.
        run(db(), u"UPDATE tipodoc SET maga = 'NO' WHERE coddoc = 'DDTACQ'"_s);
        nota();
        // The counter stands at the number of the load itself, which makes it the last one given
        // out. Deleting the load can then bring the counter from 3 back to 2.
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'CD', 2026, 3)"_s);
        run(db(), u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore) VALUES "
                  "(1, 2026, 3, 'FATTACQDIFF', '2026-06-10', 1, 'MESSAGGERIE LIBRARIE')"_s);
        Carico c = caricoNuovo();
        c.numero = 3;
        // Type and series are set together: CD is the series that init() gives to FATTACQDIFF, and
        // it is the counter checked at the end.
        c.cod_tipo_doc = u"FATTACQDIFF"_s;
        c.serie_num_doc = u"CD"_s;
        auto* editor = qobject_cast<Ord11*>(registry_->open(u"ord11"_s));
        editor->apri(c);
        editor->Command1->click();
        auto* imp = qobject_cast<Ord05a*>(registry_->find(u"ord05a"_s));
        QVERIFY(imp);
        QCOMPARE(imp->flex1->model()->rowCount(), 1);
        imp->segna(0);
        QCOMPARE(imp->flex1->model()->index(0, 1).data().toString(), u"X"_s);
        // "Uscita" keeps the mark.
        imp->Command3->click();
        QVERIFY(!isOpen(u"ord05a"_s));
        QCOMPARE(value(u"SELECT selezione FROM testao WHERE numero = 20"_s).toString(), u"X"_s);
        editor->Command1->click();
        // The first import window has closed, so the pointer must be fetched again before it is
        // used.
        imp = qobject_cast<Ord05a*>(registry_->find(u"ord05a"_s));
        imp->Command1->click();
        QVERIFY(!isOpen(u"ord05a"_s));
        // One row more than the single line the note has.
        QCOMPARE(editor->flex1->model()->rowCount(), 2);
        // The note now belongs to the load; deleting the load must turn this back to "B".
        QCOMPARE(value(u"SELECT fl2ts FROM testao WHERE numero = 20"_s).toString(), u"F"_s);

        msgs_.answers = {Msg::AnswerYes};
        editor->Command6->click();
        QCOMPARE(msgs_.shown.last().prompt, kEliminaDomanda);
        QVERIFY(!isOpen(u"ord11"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM testaof WHERE numero = 3"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT fl2ts FROM testao WHERE numero = 20"_s).toString(), u"B"_s);
        QCOMPARE(value(u"SELECT ultnum FROM numeri WHERE tipo = 'CD'"_s).toInt(), 2);
    }

    // A new load with its distributor and no line: nothing is touched, the editor closes.
    void deletingANewLoad()
    {
        // A booking in state 'A' that has nothing to do with the new load. It must still be there
        // after the deletion.
        run(db(), u"INSERT INTO prenotazioni (codute, bannoc, bnumer, bns, numor, annor, bflag1, quantita, colli) VALUES "
                  "(1, 2026, 1, 1, 0, 2026, 'A', 2, 1)"_s);
        auto* editor = qobject_cast<Ord11*>(registry_->open(u"ord11"_s));
        editor->apri(caricoNuovo());
        // Gives the load its distributor, after which the delete button is enabled although the
        // load has no number yet.
        editor->inizio(1);
        QVERIFY(editor->Command6->isEnabled());
        // Without a number there is no load to import into, so the message comes at once and the
        // import window does not open.
        editor->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kNumeroZero);
        QVERIFY(!isOpen(u"ord05a"_s));
        msgs_.answers = {Msg::AnswerYes};
        editor->Command6->click();
        QVERIFY(!isOpen(u"ord11"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM prenotazioni WHERE bflag1 = 'A'"_s).toInt(), 1);
        // The load never took a number, so deleting it must not lower the counter, unlike the
        // deletion of a numbered load in importAndDeleteFromTheEditor.
        QCOMPARE(value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'CF'"_s).toInt(), 7);
    }

    void importRefusedIntoAStockLoad()
    {
        nota();
        run(db(), u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore) VALUES "
                  "(1, 2026, 7, 'FATTACQIMM', '2026-06-10', 1, 'MESSAGGERIE LIBRARIE')"_s);
        // The mark is written straight into the table, so the import window opens with the note
        // already marked. There is only one header, hence no condition.
        run(db(), u"UPDATE testao SET selezione = 'X'"_s);
        Carico c = caricoNuovo();
        c.numero = 7;
        auto* editor = qobject_cast<Ord11*>(registry_->open(u"ord11"_s));
        editor->apri(c);
        editor->Command1->click();
        auto* imp = qobject_cast<Ord05a*>(registry_->find(u"ord05a"_s));
        imp->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kBolleGiaCaricate);
        // The refusal leaves the import window open and writes no line into the load.
        QVERIFY(isOpen(u"ord05a"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif"_s).toInt(), 0);
    }
};

// Widgets need a full QApplication, which this macro creates when Qt Widgets is linked.
QTEST_MAIN(TestDdtWindows)
#include "tst_ddtwindows.moc"
