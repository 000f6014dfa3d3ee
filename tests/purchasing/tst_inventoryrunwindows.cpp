// The inventory windows that move stock, as the clerk uses them: the
// confirmation from the editor back to the list, a stale confirmation
// window, the editor's deletions and print button, and the zeroing window
// with its question.

#include "app/schema.h"
#include "inventoryfixture.h"
#include "purchasing/inv02.h"
#include "purchasing/inv03.h"
#include "purchasing/art07i.h"
#include "purchasing/inv04.h"
#include "purchasing/inv05.h"
#include "purchasing/sta06.h"
#include "ui/picklist.h"
#include "purchasing/windows.h"
#include "tables/windows.h"
#include "titles/windows.h"
#include "windowfixture.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

// The tests open windows through the registry, press their buttons and then read the database and
// the windows left open. Questions go to the scripted messages of the fixture: one with no answer
// prepared in msgs_.answers counts as No.
class TestInventoryRunWindows : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestInventoryRunWindows() : WindowFixture(kOggiInventario) {}

private:
    Inv02* apri(qint32 numero)
    {
        // The year travels in the request, as the session stands on 2025. Number 0 opens the
        // editor without a document, as printNeedsANumber() uses it. The cast is unchecked, so
        // "inv02" must stay the name under which an Inv02 is registered.
        OpenRequest r;
        r.documento = RifDocumento{u"INVENTARIO"_s, u"IV"_s, 2026, numero, false};
        return static_cast<Inv02*>(registry_->open(u"inv02"_s, r));
    }
    // Document 12 with two lines of the first title, 3 and 2 copies at 14,00.
    void documento12(const QString& bflag1 = u"V"_s, const QString& regis = QString())
    {
        // The counter is set to 12 so that this document holds the last number given;
        // deleteDocument() relies on it to see the counter go back to 11.
        run(inst_->db(), u"UPDATE numeri SET ultnum = 12 WHERE codutente = 1 AND tipo = 'IV' AND anno = 2026"_s);
        // An empty regis is written as a typed null and not as empty text: the head of a document
        // that has not been confirmed.
        insertRow(inst_->db(), u"invte"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 12}, {u"tipodoc"_s, u"INVENTARIO"_s},
                   {u"regis"_s, regis.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(regis)}});
        // 3 x 14,00 = 42,00 (420000) and 2 x 14,00 = 28,00 (280000): 5 copies worth 70,00 in all,
        // the figures the tests below expect to see enter or leave the stock.
        for (int bns : {1, 2})
            insertRow(inst_->db(), u"invmo"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 12}, {u"bns"_s, bns},
                       {u"articoli"_s, kLibroUno}, {u"descrizione"_s, u"I PROMESSI SPOSI"_s},
                       {u"quantita"_s, bns == 1 ? 3 : 2}, {u"prezzo"_s, 140000}, {u"costof"_s, 140000},
                       {u"totrig"_s, bns == 1 ? 420000 : 280000}, {u"tipmov"_s, u"AR"_s}, {u"bflag1"_s, bflag1},
                       {u"iva"_s, u"4 "_s}});
    }
    // The opening of art07i from customer order `numero` of 2026 (made here), as its window opens it.
    OpenRequest ordineCliente(qint32 numero)
    {
        // Each call inserts a new order head and passes its identity on in the request. To open
        // the window again on the same order, reuse the request, as priceListGrid() does, and do
        // not call this twice.
        const qint64 id = insertIdentified(inst_->db(), u"testa"_s,
                                           {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, numero}, {u"flagfa"_s, u"L"_s}});
        OpenRequest r;
        r.documento.anno_documento = 2026;
        r.documento.num_documento = numero;
        r.values.insert(u"cod_listino"_s, u"01"_s);
        r.values.insert(kIdentitaDocumento, id);
        return r;
    }
    qint64 titolo(const QString& field)
    {
        // The column name is put into the text of the query, since a name cannot be bound as a
        // value; pass only literal column names. Amounts come back in ten-thousandths.
        return value(u"SELECT %1 FROM articoli WHERE codart = :c"_s.arg(field), {{u"c"_s, kLibroUno}}).toLongLong();
    }

private slots:
    void init()
    {
        // The three sets go into one registry, so that a window of one module can open a window of
        // another by its name.
        const auto windows = [](WindowRegistry& r) {
            registerPurchasingWindows(r);
            registerTitlesWindows(r);
            registerTablesWindows(r);
        };
        if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
        fillInventoryData(inst_->db());
        resetInventories(inst_->db());
        // Every title starts with 10 copies in stock, none counted, none used and no value, so the
        // figures expected later are 10 plus or minus the document's copies. This has to follow
        // the fill, which puts the titles in.
        run(inst_->db(), u"UPDATE articoli SET qinv = 0, qgia = 10, usato = 0, valgia = 0"_s);
        session_->cod_utente = 1;
        session_->anno_contabile = 2025;   // the document's year is its own
    }
    void cleanup() { stop(); }

    void confirmationBackToTheList()
    {
        documento12();
        Inv02* ed = apri(12);
        // isVisibleTo() asks whether the button is hidden within its window, so the answer does
        // not depend on the window being on screen.
        QVERIFY(ed->Command9->isVisibleTo(ed));
        ed->Command9->click();
        auto* conf = qobject_cast<Inv04*>(registry_->find(u"inv04"_s));
        QVERIFY(conf);
        QCOMPARE(conf->windowTitle(), u"Inventari"_s);
        // The confirmation opens set to new copies, with its progress bar and label hidden until
        // there is something to show.
        QVERIFY(conf->nu->isChecked());
        QVERIFY(conf->ProgressBar1->isHidden() && conf->Label3->isHidden());
        conf->us->setChecked(true);
        conf->Command3->click();
        // A confirmation that succeeds closes both its own window and the editor behind it, and
        // leaves the clerk on the list.
        QVERIFY(!isOpen(u"inv04"_s));
        QVERIFY(!isOpen(u"inv02"_s));
        QVERIFY(isOpen(u"inv01"_s));
        // The 5 copies of both lines: counted 0 + 5, in stock 10 + 5 = 15, used 5 because "us" was
        // chosen, value 5 x 14,00 = 70,00.
        QCOMPARE(titolo(u"qinv"_s), 5);
        QCOMPARE(titolo(u"qgia"_s), 15);
        QCOMPARE(titolo(u"usato"_s), 5);
        QCOMPARE(titolo(u"valgia"_s), 700000);
        QCOMPARE(leggiTestata(inst_->db(), 1, 2026, 12)->regis, u"R"_s);
        QCOMPARE(session_->anno_contabile, qint16(2025));
        // Opened again, the editor shows the document confirmed.
        ed = apri(12);
        // Confirmed, the document no longer offers Command9; Command11 is there instead.
        QVERIFY(!ed->Command9->isVisibleTo(ed));
        QVERIFY(ed->Command11->isVisibleTo(ed));
    }

    void staleConfirmationRefused()
    {
        documento12();
        Inv02* ed = apri(12);
        ed->Command9->click();
        auto* conf = qobject_cast<Inv04*>(registry_->find(u"inv04"_s));
        // Another workstation confirms first.
        QVERIFY(!conferma(inst_->db(), clock_, 1, 2026, 12, false).refusal);
        conf->Command3->click();
        QCOMPARE(msgs_.lastPrompt(), kGiaConfermato);
        // 5 and not 10: the window's attempt has posted nothing on top of the first confirmation.
        // The editor stays open after the refusal.
        QCOMPARE(titolo(u"qinv"_s), 5);
        QVERIFY(isOpen(u"inv02"_s));
    }

    void deleteConfirmedLine()
    {
        // Lines flagged "E" under a head marked "R" are ones already posted. The update that
        // follows gives the titles the stock such a posting would have left, so that there is
        // something to take back.
        documento12(u"E"_s, u"R"_s);
        run(inst_->db(), u"UPDATE articoli SET qinv = 5, qgia = 15, valgia = 700000"_s);
        Inv02* ed = apri(12);
        // The button that deletes a line is disabled until a line is picked.
        QVERIFY(!ed->Command3->isEnabled());
        ed->scegliRiga(0);
        QVERIFY(ed->Command3->isEnabled() && ed->Command7->isEnabled());
        ed->Command3->click();
        // The first line held 3 copies at 14,00: counted 5 - 3 = 2, in stock 15 - 3 = 12, value
        // 70,00 - 42,00 = 28,00.
        QCOMPARE(titolo(u"qinv"_s), 2);
        QCOMPARE(titolo(u"qgia"_s), 12);
        QCOMPARE(titolo(u"valgia"_s), 280000);
        QCOMPARE(ed->dbgrid1->model()->rowCount(), 1);
        // No line is picked after the deletion, so both buttons go off again and the price box is
        // back at 0. The 2,00 matches the copies of the line that is left.
        QVERIFY(!ed->Command3->isEnabled() && !ed->Command7->isEnabled());
        QCOMPARE(ed->prezzow->text(), u"0"_s);
        QCOMPARE(ed->quantiw->text(), u"2,00"_s);
        // "Annulla" clears the line picked; picking again brings the buttons back.
        ed->scegliRiga(0);
        ed->Command7->click();
        QVERIFY(ed->codarw->text().isEmpty() && !ed->Command3->isEnabled());
        ed->scegliRiga(0);
        QVERIFY(ed->Command3->isEnabled());
    }

    void deleteDocument()
    {
        documento12(u"E"_s, u"R"_s);
        run(inst_->db(), u"UPDATE articoli SET qinv = 5, qgia = 15, valgia = 700000"_s);
        Inv02* ed = apri(12);
        ed->Command6->click();   // No
        const ScriptedMessages::Shown asked = msgs_.shown.last();
        QCOMPARE(asked.prompt, kCancellaDocumento);
        QCOMPARE(asked.title, kTitoloCancellazione);
        QCOMPARE(Msg::defaultButton(asked.style), 1);
        // Answering No leaves both the document and the stock as they were.
        QVERIFY(leggiTestata(inst_->db(), 1, 2026, 12));
        QCOMPARE(titolo(u"qinv"_s), 5);
        // The answer has to be in place before the click, since the question is asked and answered
        // while the click is being handled.
        msgs_.answers = {Msg::AnswerYes};
        ed->Command6->click();
        QVERIFY(!leggiTestata(inst_->db(), 1, 2026, 12));
        // Both lines leave the stock with the document: 5 - 5 = 0 counted and 15 - 5 = 10 in
        // stock. Number 12 was the last one given, so the counter returns to 11.
        QCOMPARE(titolo(u"qinv"_s), 0);
        QCOMPARE(titolo(u"qgia"_s), 10);
        QCOMPARE(ultimoNumero(inst_->db(), 1, u"IV"_s, 2026), std::optional<qint32>(11));
        QVERIFY(!isOpen(u"inv02"_s));
        QVERIFY(isOpen(u"inv01"_s));
    }

    void printNeedsANumber()
    {
        // The editor is opened with number 0, so there is no document to print and the button asks
        // for one to be chosen.
        Inv02* ed = apri(0);
        ed->Command4->click();
        QCOMPARE(msgs_.lastPrompt(), kSelezionaInventario);
    }

    void zeroing()
    {
        // An average cost of 0 is set on purpose, so that the cost written by the zeroing can be
        // told from what was there before.
        run(inst_->db(), u"UPDATE articoli SET qinv = 8, qgia = 5, cosmp = 0"_s);
        auto* w = qobject_cast<Art19*>(registry_->open(u"art19"_s));
        QVERIFY(w);
        QVERIFY(w->nuo->isChecked() && !w->Check1->isChecked() && !w->Check2->isChecked());
        w->Check1->setChecked(true);
        w->Command3->click();   // No
        QCOMPARE(msgs_.lastPrompt(), kAzzeraDomanda);
        QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));   // Enter answers No
        // After No the counted copies are untouched and the label that marks the end of the work
        // is still hidden.
        QCOMPARE(titolo(u"qinv"_s), 8);
        QVERIFY(w->Label3->isHidden());
        msgs_.answers = {Msg::AnswerYes};
        w->Command3->click();
        // Check1 clears the counted copies only. The 5 in stock stay and are valued at the title's
        // cost of 14,00, which also becomes the average: 5 x 14,00 = 70,00 (700000).
        QCOMPARE(titolo(u"qinv"_s), 0);
        QCOMPARE(titolo(u"qgia"_s), 5);
        QCOMPARE(titolo(u"cosmp"_s), 140000);
        QCOMPARE(titolo(u"valgia"_s), 700000);
        QVERIFY(!w->Label3->isHidden());
    }

    void recount()
    {
        auto* w = qobject_cast<Sta06*>(registry_->open(u"sta06"_s));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Correzioni quantità movimentate"_s);
        QCOMPARE(w->data1w->text(), u"01/01/2001"_s);
        QVERIFY(w->tu->isChecked() && w->Label6->isHidden() && w->ProgressBar1->isHidden());
        // F3 in the code box: the title picked comes back with its description.
        QTest::keyClick(w->codar1w, Qt::Key_F3);
        // The pick list is reached through the registry, as it is a window of its own. Return on
        // its grid takes the current row.
        auto* pick = dynamic_cast<PickListWindow*>(registry_->find(u"Art14"_s));
        QVERIFY(pick);
        QTest::keyClick(pick->grid(), Qt::Key_Return);
        // Trimmed before comparing, because the code may come back padded with blanks.
        QCOMPARE(w->codar1w->text().trimmed(), kLibroUno);
        QCOMPARE(w->desartw->text(), u"I PROMESSI SPOSI"_s);
        // 31 February has the shape of a date but is no day of the calendar, so it is refused as a
        // wrong date and not as an absent one.
        w->data2w->setText(u"31/02/2026"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kDataErrata);
        w->data2w->clear();
        w->data1w->clear();
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kInserireData);
        // Neither of the two refused runs has touched the stock.
        QCOMPARE(titolo(u"qgia"_s), 10);
        // With no documents in the year the stock is still recomputed for every title.
        run(inst_->db(), u"UPDATE articoli SET qinv = 3, qacq = 4, qven = 1"_s);
        w->data1w->setText(u"01/01/2026"_s);
        w->ve->setChecked(true);
        w->Command2->click();
        QVERIFY(msgs_.lastPrompt().startsWith(kTerminata));
        QCOMPARE(w->nrecw->text(), u"0"_s);
        // Counted 3 + bought 4 - sold 1 = 6. The second title gets the same 6 although the code
        // box still holds the first one: the code does not limit which titles are recomputed.
        QCOMPARE(titolo(u"qgia"_s), 6);
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kLibroDue}}).toLongLong(), 6);
        QCOMPARE(session_->anno_contabile, qint16(2025));
    }

    void snapshots()
    {
        session_->cod_utente = 1;
        // The number of titles is set equal to the day, so a row of the list can be recognised by
        // that column.
        for (int d : {5, 20})
            insertRow(inst_->db(), u"invtot"_s,
                      {{u"codutente"_s, 1}, {u"dataor"_s, QDate(2026, 3, d)}, {u"ora"_s, QDateTime(QDate(2026, 3, d), QTime(9, 0))},
                       {u"nrtitoli"_s, d}, {u"giacenza"_s, 100}, {u"valpc"_s, 15000}, {u"valcos"_s, 10000}, {u"tipo"_s, u"TOTALE"_s}});
        auto* sel = qobject_cast<Inv05*>(registry_->open(u"inv05"_s));
        QVERIFY(sel);
        QCOMPARE(sel->windowTitle(), u"Gestione Inventari"_s);
        sel->show();
        sel->activateWindow();
        sel->data1w->setFocus();
        QTest::keyClick(sel->data1w, Qt::Key_Return);
        // focusWidget() is asked of the window itself, so the check does not depend on the desktop
        // making that window the active one.
        QCOMPARE(sel->focusWidget(), sel->data2w);
        QTest::keyClick(sel->data2w, Qt::Key_Return);
        QCOMPARE(sel->focusWidget(), sel->Command1);
        sel->data1w->setText(u"10/03/2026"_s);
        sel->data2w->setText(u"32/03/2026"_s);
        sel->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kDataErrata);
        // A wrong last day stops the opening of the list; the boxes stay open to be corrected.
        QVERIFY(!isOpen(u"inv06"_s));
        // Corrected with no first day: no lower bound.
        sel->data1w->clear();
        sel->data2w->setText(u"31/03/2026"_s);
        sel->Command1->click();
        // The window with the dates gives way to the list once the dates are accepted.
        QVERIFY(!isOpen(u"inv05"_s));
        auto* list = qobject_cast<Inv06*>(registry_->find(u"inv06"_s));
        QVERIFY(list);
        QCOMPARE(list->righe().size(), 2);
        QCOMPARE(list->flex1->model()->rowCount(), 2);
        QCOMPARE(list->flex1->model()->headerData(6, Qt::Horizontal).toString(), u"Valore_Costo"_s);
        // The oldest snapshot comes first, that of 5 March.
        QCOMPARE(list->flex1->model()->index(0, 3).data().toString(), u"5"_s);
        list->Command3->click();
        QVERIFY(!isOpen(u"inv06"_s));
        // The first Inv05 has closed, so sel must be looked up again. Going back from the list
        // opens the window with both dates empty; they are not remembered.
        sel = qobject_cast<Inv05*>(registry_->find(u"inv05"_s));
        QVERIFY(sel);
        QVERIFY(sel->data1w->text().isEmpty() && sel->data2w->text().isEmpty());
    }

    void priceListGrid()
    {
        session_->cod_utente = 1;
        // A typed null for the packages: nothing ordered yet, which the grid shows as an empty
        // cell and not as 0.
        const QVariant none(QMetaType::fromType<qint64>());
        for (const auto& [code, desart, colli] : QList<std::tuple<QString, QString, QVariant>>{
                 {u"A001"_s, u"ZANNA BIANCA"_s, none}, {u"A002"_s, u"MOBY DICK"_s, none}, {u"A003"_s, u"CUORE"_s, none}})
            insertRow(inst_->db(), u"listi01"_s,
                      {{u"codart"_s, code}, {u"codlis"_s, u"01"_s}, {u"desart"_s, desart}, {u"umart"_s, u"PZ"_s},
                       {u"imbart"_s, 10}, {u"przart"_s, 25000}, {u"ivart"_s, u"04"_s}, {u"colli"_s, colli},
                       {u"tipges"_s, u"M"_s}});
        // A unit stored as empty text: the row check refuses writing that row.
        run(inst_->db(), u"UPDATE listi01 SET umart = '' WHERE codart = 'A003'"_s);
        OpenRequest r = ordineCliente(40);
        auto* w = qobject_cast<Art07i*>(registry_->open(u"art07i"_s, r));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Immissione Inventario"_s);
        QCOMPARE(w->deslisw->text(), u"Listino al pubblico"_s);
        QAbstractItemModel* m = w->DBGrid1->model();
        QCOMPARE(m->rowCount(), 3);
        // The grid opens sorted by description, so CUORE, the last code, is row 0, MOBY DICK row 1
        // and ZANNA BIANCA row 2. The row numbers below depend on this order.
        QCOMPARE(m->index(0, 2).data().toString(), u"CUORE"_s);
        // Only the packages in column 0 are checked as open to typing; the code beside them is
        // read-only.
        QVERIFY(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
        QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));
        // CUORE: packages typed, then the cursor leaves the row: refused, kept as it was.
        w->DBGrid1->setCurrentIndex(m->index(0, 0));
        m->setData(m->index(0, 0), u"2"_s);
        // Moving to another row is what triggers the check of the row just left, so the row must
        // be current before the value is set.
        w->DBGrid1->setCurrentIndex(m->index(1, 0));
        QCOMPARE(msgs_.lastPrompt(), Purchasing::Listini::kSenzaUnita);
        QCOMPARE(m->index(0, 0).data().toString(), QString());
        // MOBY DICK: a double click makes an empty cell 1; ZANNA BIANCA typed 3.
        w->doppioClic(1);
        QCOMPARE(m->index(1, 0).data().toString(), u"1"_s);
        w->DBGrid1->setCurrentIndex(m->index(2, 0));
        m->setData(m->index(2, 0), u"3"_s);
        // The search keeps what was typed: the window keeps it, the shared list is not written.
        QTest::keyClicks(w->codw, u"A00"_s);
        QCOMPARE(m->rowCount(), 3);
        // The search by code puts the rows in code order: A001 moves from row 2 to row 0 with its
        // 3, and A002 keeps its 1. The 3 is kept although the cursor had not left that row yet.
        QCOMPARE(m->index(0, 1).data().toString(), u"A001"_s);
        QCOMPARE(m->index(0, 0).data().toString(), u"3"_s);
        QCOMPARE(m->index(1, 0).data().toString(), u"1"_s);
        QVERIFY(value(u"SELECT colli FROM listi01 WHERE codart = 'A001'"_s).isNull());
        QVERIFY(value(u"SELECT colli FROM listi01 WHERE codart = 'A002'"_s).isNull());
        // Delete removes the row and its price-list row.
        w->DBGrid1->setCurrentIndex(m->index(2, 0));
        QTest::keyClick(w->DBGrid1, Qt::Key_Delete);
        QCOMPARE(m->rowCount(), 2);
        QVERIFY(!value(u"SELECT 1 FROM listi01 WHERE codart = 'A003'"_s).isValid());
        w->Command1->click();
        QVERIFY(!isOpen(u"art07i"_s));
        // One line for each of the two products that have packages.
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti WHERE codute = 1 AND bannoc = 2026 AND bnumer = 40"_s).toLongLong(), 2);
        // The 3 + 1 packages typed, times the 10 of imbart, make 40.
        QCOMPARE(value(u"SELECT SUM(colli) FROM movimenti WHERE codute = 1"_s).toLongLong(), 40);
        // Nothing chosen: the message, and the window closes.
        registry_->open(u"art07i"_s, r);
        // The registry returns a window of the general type, so the button is found by its object
        // name.
        registry_->find(u"art07i"_s)->findChild<QPushButton*>(u"Command1"_s)->click();
        QCOMPARE(msgs_.lastPrompt(), Purchasing::Listini::kNessunProdotto);
        QVERIFY(!isOpen(u"art07i"_s));
        // A code that names no table.
        r.values.insert(u"cod_listino"_s, u"0;"_s);
        registry_->open(u"art07i"_s, r);
        QCOMPARE(msgs_.lastPrompt(), Purchasing::Listini::kListinoNonValido.arg(u"0;"_s));
    }

    // Two workstations on the grid at once, on two orders: each order gets
    // what was typed for it, neither is told it chose nothing.
    void priceListGridAtTwoWorkstations()
    {
        session_->cod_utente = 1;
        for (const auto& [code, desart] :
             QList<std::pair<QString, QString>>{{u"A001"_s, u"ZANNA BIANCA"_s}, {u"A002"_s, u"MOBY DICK"_s}})
            insertRow(inst_->db(), u"listi01"_s,
                      {{u"codart"_s, code}, {u"codlis"_s, u"01"_s}, {u"desart"_s, desart}, {u"umart"_s, u"PZ"_s},
                       {u"imbart"_s, 1}, {u"przart"_s, 25000}, {u"ivart"_s, u"04"_s}, {u"tipges"_s, u"M"_s}});
        // Each its own window (they close themselves, and go with it).
        QPointer<Art07i> a = new Art07i(*session_, *registry_), b = new Art07i(*session_, *registry_);
        a->prepare(ordineCliente(40));
        b->prepare(ordineCliente(41));
        const auto digita = [](Art07i& w, int row, const QString& colli) {
            QAbstractItemModel* m = w.DBGrid1->model();
            // Writes the row at once through scriviRiga() instead of moving the cursor away, and
            // returns whether the row was accepted. Rows are in order of description: MOBY DICK 0,
            // ZANNA BIANCA 1.
            w.DBGrid1->setCurrentIndex(m->index(row, 0));
            m->setData(m->index(row, 0), colli);
            return w.scriviRiga(row);
        };
        QVERIFY(digita(*a, 1, u"3"_s));   // ZANNA BIANCA, for order 40
        QVERIFY(digita(*b, 0, u"2"_s));   // MOBY DICK, for order 41
        // The count of messages is taken before the two confirmations and must not grow: a message
        // saying that nothing was chosen would show here. They confirm in the opposite order to
        // the typing.
        const qsizetype shown = msgs_.shown.size();
        b->conferma();
        a->conferma();
        QCOMPARE(msgs_.shown.size(), shown);
        // The lines of one order as "code quantity", joined in line order. With imbart 1 the
        // quantity is the number of packages typed.
        const auto righe = [this](qint32 numero) {
            QStringList out;
            for (Query q = run(inst_->db(), u"SELECT articoli, quantita FROM movimenti WHERE codute = 1 AND bannoc = 2026 "
                                            "AND bnumer = :n ORDER BY bns"_s,
                               {{u"n"_s, numero}});
                 q.next();)
                out << q.text(u"articoli"_s) + u' ' + QString::number(q.currency(u"quantita"_s).toDouble());
            return out.join(u", "_s);
        };
        QCOMPARE(righe(41), u"A002 2"_s);
        QCOMPARE(righe(40), u"A001 3"_s);
    }
};

QTEST_MAIN(TestInventoryRunWindows)
#include "tst_inventoryrunwindows.moc"
