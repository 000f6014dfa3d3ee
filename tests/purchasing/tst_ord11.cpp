// The load editor ord11 offscreen, on both engines: a new load, the
// distributor code typed, the first line saved in Ord13 reloading it with
// the new number, the grid's opening line, the totals, the lock twice, a
// deferred invoice's lines closed to the grid's click and to Enter.

#include "loadfixture.h"
#include "parties/windows.h"
#include "purchasing/ord04c.h"
#include "purchasing/ord09.h"
#include "purchasing/ord11.h"
#include "purchasing/ord13.h"
#include "purchasing/windows.h"
#include "tables/windows.h"
#include "titles/windows.h"
#include "windowfixture.h"
#include "ui/entrymanners.h"

#include <QApplication>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

// The tests drive the load editor and its neighbours through the registry: the selection ord09,
// the list ord10, the line window Ord13 and the confirmation ord04c. A load reaches the editor as
// a Carico given to apri, where number 0 means it has not been saved yet; its number comes with
// the first line stored from Ord13. The editor is disabled while a line window is open, and the
// list while the editor opened by its gestione is, and closing the front window enables the one
// behind. The registry hands back the editor already open, so loads opened one after another share
// the same window and each must replace what the former showed.
class TestOrd11 : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestOrd11() : WindowFixture(kOggiCarico) {}

private:
    // With number 0 the editor starts a new load. With another number it reads the stored one, so
    // the rows must be written by lines first, with the same document type.
    Ord11* open(qint32 numero = 0, const QString& tipo = u"FATTACQIMM"_s)
    {
        Carico c = caricoNuovo();
        c.numero = numero;
        c.cod_tipo_doc = tipo;
        c.serie_num_doc = tipo == u"FATTACQIMM" ? u"CF"_s : u"FD"_s;
        c.cod_distributore = 0;
        // Code 0 and a name made of blanks stand for a load whose distributor has not been chosen.
        // Adding a line in this state is refused.
        c.des_distributore = QString(45, u' ');
        auto* w = qobject_cast<Ord11*>(registry_->open(u"ord11"_s));
        if (w) w->apri(c);
        return w;
    }
    // The first line has 2 ordered and none delivered, the others 2 ordered and 1 delivered, so
    // the two quantity totals cannot be mistaken for each other. totrig is left out, so the
    // taxable total has to come from costof, 25000 being 2,50, times the delivered copies.
    void lines(qint32 numero, int count, const QString& tipo = u"FATTACQIMM"_s)
    {
        insertRow(inst_->db(), u"testaof"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, numero}, {u"codfor"_s, 1},
                   {u"dscfornitore"_s, u"MESSAGGERIE LIBRARIE"_s}, {u"tipodoc"_s, tipo},
                   {u"dataor"_s, QDate(2026, 6, 1)}});
        for (int i = 1; i <= count; ++i)
            insertRow(inst_->db(), u"ordinif"_s,
                      {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, i},
                       {u"tipmov"_s, u"AR"_s}, {u"articoli"_s, kTitoloUno}, {u"descrizione"_s, u"RIGA %1"_s.arg(i)},
                       {u"quantita"_s, 2}, {u"quanci"_s, i == 1 ? 0 : 1}, {u"costof"_s, 25000}});
    }

private slots:
    void init()
    {
        // The editor reaches windows such as for01 and for04 by name, so more than the purchasing
        // windows have to be registered for F4 and the picker to find them.
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerTitlesWindows(r);
                registerPartiesWindows(r);
                registerTablesWindows(r);
                registerPurchasingWindows(r);
            }))
            QSKIP(qPrintable(skipReason()));
        fillLoadData(inst_->db());
        run(inst_->db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
                         "('FATTACQDIFF', 'Fattura differita', 'NO', 'FD', 'A')"_s);
        // Runs after the insert, so that the new FATTACQDIFF row gets the value 'D' as well.
        run(inst_->db(), u"UPDATE tipodoc SET posi = 'D'"_s);
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->anno_carico = 2026;
    }
    void cleanup() { stop(); }

    void newLoad()
    {
        Ord11* w = open();
        QVERIFY(w);
        QCOMPARE(w->numerw->text(), u"0"_s);
        QCOMPARE(w->dataw->text(), u"15/06/2026"_s);
        // An unsaved load shows empty totals, not 0,00.
        QVERIFY(w->totcow->text().isEmpty());
        QVERIFY(w->Txttot->text().isEmpty());
        QVERIFY(w->windowTitle().startsWith(u"Gestione Fatture Distributori  1"_s));
        QVERIFY(!w->lblFattura->isHidden());
        QVERIFY(w->lblDdt->isHidden());
        // Lines cannot be added yet: this button is enabled once a distributor code has been
        // accepted.
        QVERIFY(!w->Command5->isEnabled());
        // The registry returns the same window, so from here on w shows the deferred load too.
        Ord11* d = open(0, u"FATTACQDIFF"_s);
        QVERIFY(d->windowTitle().startsWith(u"Gestione Bolle Distributori"_s));
    }

    // An empty message stands for the accepted code. Zero and the other refused numbers give the
    // same message, but only zero goes on to open the picker.
    void distributorCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("picker");
        QTest::newRow("empty") << QString() << kCodiceDistributore << false;
        QTest::newRow("zero") << u"0"_s << kDistributoreNonValido << true;
        QTest::newRow("seven digits") << u"1234567"_s << kDistributoreNonValido << false;
        QTest::newRow("unknown") << u"55"_s << kDistributoreNonValido << false;
        QTest::newRow("known") << u"1"_s << QString() << false;
    }
    void distributorCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, picker);
        Ord11* w = open();
        w->codforw->setText(typed);
        QTest::keyClick(w->codforw, Qt::Key_Return);
        // For the known code this also proves that no message was shown, since the expected text
        // is empty.
        QCOMPARE(msgs_.lastPrompt(), message);
        QCOMPARE(registry_->find(u"for04"_s) != nullptr, picker);
        // The button follows the outcome of the lookup and stays disabled after each of the
        // refusals.
        QCOMPARE(w->Command5->isEnabled(), message.isEmpty());
        if (message.isEmpty()) QCOMPARE(w->desforw->text(), u"MESSAGGERIE LIBRARIE"_s);
    }

    // F4 opens the distributor's editor, on a new distributor for an unknown code.
    void f4OpensTheDistributorEditor()
    {
        Ord11* w = open();
        w->codforw->setText(u"77"_s);
        QTest::keyClick(w->codforw, Qt::Key_F4);
        QVERIFY(registry_->find(u"for01"_s));
        registry_->find(u"for01"_s)->close();
        // A closed window may be deleted only when the event loop runs again. Carrying out the
        // deletion here keeps the second lookup of for01 from finding the first window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closing the distributor's editor must leave the load editor open behind it, as the same
        // window.
        QCOMPARE(registry_->find(u"ord11"_s), w);
        w->codforw->setText(u"1"_s);
        QTest::keyClick(w->codforw, Qt::Key_F4);
        QVERIFY(registry_->find(u"for01"_s));
    }

    // No distributor: refused; with one, the first line saved in Ord13 numbers the load and reloads the editor.
    void firstLineReloadsTheEditor()
    {
        Ord11* w = open();
        // Called directly because the button is still disabled without a distributor, so the
        // refusal could not be reached with a click.
        w->inserimento();
        QCOMPARE(msgs_.lastPrompt(), kSelezionaDistributore);
        QVERIFY(!registry_->find(u"Ord13"_s));
        w->codforw->setText(u"1"_s);
        // Enter looks up the code and enables Command5. Without this step the mouse click below
        // would have no effect.
        QTest::keyClick(w->codforw, Qt::Key_Return);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        auto* line = qobject_cast<Ord13*>(registry_->find(u"Ord13"_s));
        QVERIFY(line);
        QVERIFY(!w->isEnabled());
        // The disabled editor waits behind the line window, which stays in front of it.
        QCOMPARE(line->windowType(), Qt::Dialog);
        // The window system keeps a transient window above its parent, so the line window cannot
        // slip behind an editor that takes no input.
        QCOMPARE(line->windowHandle()->transientParent(), w->windowHandle());
        line->codarw->setText(kTitoloUno);
        QTest::keyClick(line->codarw, Qt::Key_Return);
        line->quanciw->setText(u"3"_s);
        // Enter on the delivered quantity saves the line. That numbers the load and makes the
        // editor read it again.
        QTest::keyClick(line->quanciw, Qt::Key_Return);
        // The last number used in the series is 7, so the first saved line makes this load number
        // 8.
        QCOMPARE(w->numerw->text(), u"8"_s);
        QCOMPARE(w->carico().numero, 8);
        QCOMPARE(w->flex1->model()->rowCount(), 1);
        // QCOMPARE wants both sides of the same type, and the session keeps the year as a qint16.
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    // The two rows stand on either side of the limit: up to 24 lines the grid opens on the first,
    // and with 25 it opens on the last, whose index is 24.
    void openingLine_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("row");
        QTest::newRow("24") << 24 << 0;
        QTest::newRow("25") << 25 << 24;
    }
    void openingLine()
    {
        QFETCH(int, count);
        QFETCH(int, row);
        lines(30, count);
        Ord11* w = open(30);
        QCOMPARE(w->flex1->currentIndex().row(), row);
        // Ordered: every line's 2; delivered: 1 on all but the first; taxable 2,50 each.
        QCOMPARE(w->totcow->text(), formatNumber(2.0 * count, u"###,##0.00"));
        QCOMPARE(w->qcow->text(), formatNumber(count - 1.0, u"###,##0.00"));
        QCOMPARE(w->Txttot->text(), Currency::fromDouble(2.5 * (count - 1)).format(u"#,###,##0.00"));
        // The lines carry no VAT code, so the tax is 0,00 and the total equals the taxable amount.
        QCOMPARE(w->tcow->text(), w->Txttot->text());
        QCOMPARE(w->totivaw->text(), u"0,00"_s);
    }

    void lockTwice()
    {
        lines(31, 1);
        Ord11* w = open(31);
        // Each question uses up one prepared answer, so the list is filled again before the second
        // call.
        msgs_.answers = {Msg::AnswerYes};
        w->bloccaSblocca();
        QCOMPARE(msgs_.lastPrompt(), kBloccata);
        QCOMPARE(scalar(inst_->db(), u"SELECT fl1ts FROM testaof WHERE numero = 31"_s).toString(), u"T"_s);
        msgs_.answers = {Msg::AnswerYes};
        w->bloccaSblocca();
        QCOMPARE(msgs_.lastPrompt(), kSbloccata);
        // Unlocking writes "E" and does not bring back the empty state the header had before it
        // was locked.
        QCOMPARE(scalar(inst_->db(), u"SELECT fl1ts FROM testaof WHERE numero = 31"_s).toString(), u"E"_s);
        // No answer is left, so the question is declined and the stored state must not change.
        w->bloccaSblocca();   // answered No
        QCOMPARE(scalar(inst_->db(), u"SELECT fl1ts FROM testaof WHERE numero = 31"_s).toString(), u"E"_s);
    }

    void confirmWithoutNumber()
    {
        Ord11* w = open();
        // The load has number 0 because no line has been saved, so there is nothing to confirm and
        // the call stops with a message.
        w->confermaStampa();
        QCOMPARE(msgs_.lastPrompt(), kRiferimentoZero);
    }

    // Enter in the grid is a click on the line's code: refused on a deferred invoice.
    void deferredInvoiceLinesClosed()
    {
        lines(32, 2, u"FATTACQDIFF"_s);
        Ord11* w = open(32, u"FATTACQDIFF"_s);
        w->flex1->setFocus();
        QTest::keyClick(w->flex1, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kDifferitaNonModificabile);
        QVERIFY(!registry_->find(u"Ord13"_s));
        // The editor must be disabled only when a line window really opens. After a refusal it
        // would otherwise stay locked with no window to close.
        QVERIFY(w->isEnabled());
    }

    void enterOpensTheLineWithTheEditorDisabled()
    {
        lines(33, 2);
        Ord11* w = open(33);
        w->flex1->setCurrentIndex(w->flex1->model()->index(1, 2));
        QTest::keyClick(w->flex1, Qt::Key_Return);
        auto* line = qobject_cast<Ord13*>(registry_->find(u"Ord13"_s));
        QVERIFY(line);
        QCOMPARE(line->num_riga(), 2);
        QVERIFY(!w->isEnabled());
        line->close();
        // Leaving the line window without saving has to give the editor back as well.
        QVERIFY(w->isEnabled());
    }

    // ---- The selection ord09 and the list ord10 ----

    void selectionOpens()
    {
        auto* w = qobject_cast<Ord09*>(registry_->open(u"ord09"_s));
        QVERIFY(w);
        QCOMPARE(w->DBCombo1->currentData().toString(), u"FATTACQIMM"_s);
        // This is the last number given in the series, and the next saved load becomes 8.
        QCOMPARE(w->ultimow->text(), u"7"_s);
        QVERIFY(w->windowTitle().startsWith(u"Gestione Carichi Distributori  1"_s));
        w->close();
        run(inst_->db(), u"DELETE FROM numeri WHERE codutente = 1"_s);
        w = qobject_cast<Ord09*>(registry_->open(u"ord09"_s));
        // With the counter row gone the box is empty and does not show 0, and opening the
        // selection does not fail.
        QVERIFY(w->ultimow->text().isEmpty());
    }

    void selectionDates()
    {
        auto* w = qobject_cast<Ord09*>(registry_->open(u"ord09"_s));
        // Setting the text is enough to start the completion, with no key pressed. The first date
        // is also copied into the second, which makes the range a single day.
        w->data1w->setText(u"0503"_s);
        QCOMPARE(w->data1w->text(), u"05/03/2026"_s);
        QCOMPARE(w->data2w->text(), u"05/03/2026"_s);
        w->data1w->setText(u"31/02/2024"_s);
        // The impossible date stops the search before the list opens, and the box keeps it so that
        // it can be corrected.
        w->gestione();
        QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
        QVERIFY(!registry_->find(u"ord10"_s));
        QCOMPARE(w->data1w->text(), u"31/02/2024"_s);
        // Both dates are emptied so that the only fault left is the code "1a", which is not a
        // number.
        w->data1w->clear();
        w->data2w->clear();
        w->codforw->setText(u"1a"_s);
        w->gestione();
        QCOMPARE(msgs_.lastPrompt(), kCodiceDistributore);
        QVERIFY(!registry_->find(u"ord10"_s));
    }

    void selectionNewOpensTheEditor()
    {
        auto* w = qobject_cast<Ord09*>(registry_->open(u"ord09"_s));
        w->nuovo();
        auto* e = qobject_cast<Ord11*>(registry_->find(u"ord11"_s));
        QVERIFY(e);
        QCOMPARE(e->carico().numero, 0);
        QCOMPARE(e->carico().anno, qint16(2026));
        // The series CF belongs to FATTACQIMM, the document type the selection opens with.
        QCOMPARE(e->carico().serie_num_doc, u"CF"_s);
        // The selection is deleted only by a posted event, so that event is carried out before
        // looking for it in the registry.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!registry_->find(u"ord09"_s));
    }

    void listSortsAndOpens()
    {
        // The three loads are given dates in an order different from their numbers, so a sort by
        // number and a sort by date cannot give the same list.
        lines(40, 1);
        lines(41, 1);
        lines(42, 1);
        run(inst_->db(), u"UPDATE testaof SET datafa = :d, totimp = 10000, totiva = 400, totale = 10400 WHERE numero = 40"_s,
            {{u"d"_s, QDate(2026, 3, 1)}});
        run(inst_->db(), u"UPDATE testaof SET datafa = :d, dscfornitore = 'ZETA' WHERE numero = 41"_s,
            {{u"d"_s, QDate(2026, 1, 1)}});
        run(inst_->db(), u"UPDATE testaof SET datafa = :d, totimp = 20000, totiva = 800, totale = 20800 WHERE numero = 42"_s,
            {{u"d"_s, QDate(2026, 2, 1)}});
        auto* sel = qobject_cast<Ord09*>(registry_->open(u"ord09"_s));
        sel->gestione();
        auto* list = qobject_cast<Ord10*>(registry_->find(u"ord10"_s));
        QVERIFY(list);
        auto order = [&] {
            QList<qint32> out;
            for (const auto& r : list->righe()) out << r.numero;
            return out;
        };
        // The list opens by number, highest first. By date, newest first, it would have been 40,
        // 42, 41.
        QCOMPARE(order(), (QList<qint32>{42, 41, 40}));
        // The direction is kept in the session and each click on a heading turns it round.
        // Starting from ascending, the first click on the date gives the newest first.
        session_->verso_ordine = u"ASC "_s;
        list->intestazione(1);
        QCOMPARE(order(), (QList<qint32>{40, 42, 41}));
        list->intestazione(1);
        QCOMPARE(order(), (QList<qint32>{41, 42, 40}));
        list->intestazione(1);
        QCOMPARE(order(), (QList<qint32>{40, 42, 41}));
        // The direction turns to ascending again, which puts load 41, the only one named ZETA, at
        // the end. The two loads with the same name keep 40 ahead of 42, and the later steps count
        // on that.
        list->intestazione(3);
        QCOMPARE(list->righe().last().numero, 41);
        QVERIFY(list->timpw->isHidden());
        list->calcolaTotali();
        const QString first = list->totaw->text();
        // Asked a second time, the totals must start again from zero and not be added to the first
        // result.
        list->calcolaTotali();
        QCOMPARE(list->totaw->text(), first);
        // 10000 and 20000 make 30000 units, shown as 3,00. Load 41 has no amounts and adds
        // nothing.
        QCOMPARE(list->timpw->text(), Currency::fromUnits(30000).format(u"#,###,###0.00"));
        QVERIFY(!list->timpw->isHidden());
        // Enter opens the row's load in the row's year, whatever the session's year now is.
        session_->anno_contabile = 2025;
        // Row 2 is load 41, left last by the sort on the name.
        list->flex1->setCurrentIndex(list->flex1->model()->index(2, 1));
        QTest::keyClick(list->flex1, Qt::Key_Return);
        auto* e = qobject_cast<Ord11*>(registry_->find(u"ord11"_s));
        QVERIFY(e);
        QCOMPARE(e->carico().anno, qint16(2026));
        QCOMPARE(e->carico().numero, 41);
        // Opening a load of 2026 must not put the session back to that year.
        QCOMPARE(session_->anno_contabile, qint16(2025));
        // "Gestione " leaves the list disabled until the editor is left.
        e->close();
        list->flex1->setCurrentIndex(list->flex1->model()->index(0, 1));
        list->gestione();
        QVERIFY(!list->isEnabled());
        QCOMPARE(qobject_cast<Ord11*>(registry_->find(u"ord11"_s))->carico().numero, 40);
        // The list waits disabled behind the editor, which stays in front of it.
        QCOMPARE(registry_->find(u"ord11"_s)->windowType(), Qt::Dialog);
        // The editor is tied to the list's own window, so it stays in front while the list takes
        // no input.
        QCOMPARE(registry_->find(u"ord11"_s)->windowHandle()->transientParent(), list->windowHandle());
        registry_->find(u"ord11"_s)->close();
        QVERIFY(list->isEnabled());
    }

    // The distributor's invoice number and date typed in the header stay when
    // the first saved line reloads the editor, and reach the confirmation.
    void typedInvoiceOutlivesTheReload()
    {
        Ord11* w = open();
        w->codforw->setText(u"1"_s);
        QTest::keyClick(w->codforw, Qt::Key_Return);
        // Typed while the load still has number 0, so no stored header holds these two values when
        // the first line is saved.
        w->fatforw->setText(u"4711"_s);
        w->datfatw->setText(u"10/06/2026"_s);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        auto* line = qobject_cast<Ord13*>(registry_->find(u"Ord13"_s));
        QVERIFY(line);
        line->codarw->setText(kTitoloUno);
        QTest::keyClick(line->codarw, Qt::Key_Return);
        line->quanciw->setText(u"3"_s);
        QTest::keyClick(line->quanciw, Qt::Key_Return);
        QCOMPARE(w->carico().numero, 8);
        QCOMPARE(w->fatforw->text(), u"4711"_s);
        QCOMPARE(w->datfatw->text(), u"10/06/2026"_s);
        // The confirmation has to receive what was typed in the editor, as the two boxes checked
        // below show.
        w->confermaStampa();
        auto* conferma = qobject_cast<Ord04c*>(registry_->find(u"ord04c"_s));
        QVERIFY(conferma);
        QCOMPARE(conferma->numbow->text(), u"4711"_s);
        QCOMPARE(conferma->datbolw->text(), u"10/06/2026"_s);
        QCOMPARE(conferma->annobow->text(), u"2026"_s);
        // Another load opened in the editor shows its own header, not what was typed.
        conferma->close();
        // Load 34 is stored without an invoice number or date, so anything seen in those boxes
        // would be left over from load 8.
        lines(34, 1);
        Ord11* other = open(34);
        QCOMPARE(other, w);
        QCOMPARE(w->fatforw->text(), QString());
        QCOMPARE(w->datfatw->text(), QString());
    }

    // The grid's figures in the Italian form with their decimals, every
    // column as wide as its values: a whole EAN, a cost and a discount.
    void gridFiguresShowWhole()
    {
        lines(35, 1);
        // In ten-thousandths, a price of 84000 is 8,40, and less 3 per cent it is 81480, or 8,148.
        // The line total is 714000, where 10 times 8,148 would be 81,48, so the 71,40 in column 11
        // shows that the stored total is printed and not worked out again.
        run(inst_->db(), u"UPDATE ordinif SET costob = 84000, sc1ord = 3, costof = 81480, totrig = 714000, "
                         "quanci = 10 WHERE bnumer = 35"_s);
        Ord11* w = open(35);
        QAbstractItemModel* m = w->flex1->model();
        // The keys are grid columns. The discounted cost in column 10 needs three decimals, where
        // the other figures show two.
        const QHash<int, QString> shown{{1, kTitoloUno}, {4, u"10,00"_s}, {5, u"8,40"_s}, {6, u"3,00"_s},
                                        {10, u"8,148"_s}, {11, u"71,40"_s}};
        const QFontMetrics metrics(w->flex1->font());
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            QCOMPARE(m->index(0, it.key()).data().toString(), it.value());
            // The width is measured in the grid's own font and must exceed the text, because a
            // cell with no room to spare would cut the value short.
            QVERIFY2(w->flex1->columnWidth(it.key()) > metrics.horizontalAdvance(it.value()),
                     qPrintable(m->headerData(it.key(), Qt::Horizontal).toString()));
        }
    }

    // As the program runs it, with the entry manners in place (which move
    // Enter on to the next box unless the box handles Enter itself): Enter on
    // the distributor code looks it up, enables the buttons and moves on.
    // Last of the program: the manners stay installed.
    void enterOnTheCodeWithTheEntryManners()
    {
        // The application instance comes back as a QCoreApplication, so it is cast to the
        // QApplication that QTEST_MAIN has created.
        EntryManners::install(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        Ord11* w = open();
        w->show();
        w->codforw->setFocus();
        w->codforw->setText(u"1"_s);
        QTest::keyClick(w->codforw, Qt::Key_Return);
        // The name and the enabled buttons show that the code box handled Enter itself. If the key
        // had only moved the focus, the lookup would not have run.
        QCOMPARE(w->desforw->text(), u"MESSAGGERIE LIBRARIE"_s);
        QVERIFY(w->Command5->isEnabled());
        QVERIFY(w->Command3->isEnabled());
        // The cast gives QCOMPARE two pointers of the same type.
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->desforw));
    }
};

QTEST_MAIN(TestOrd11)
#include "tst_ord11.moc"
