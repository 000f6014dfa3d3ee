// The distributor price list window as the clerk uses it: opened from the
// order editor on the distributor's list with its name and date, the row it
// opens on, the searches, cells typed and stored, Enter working out the net
// cost and completing a new title, a cell that is no number, and "Elimina".

#include "app/schema.h"
#include "db/claim.h"
#include "orderfixture.h"
#include "purchasing/ord02.h"
#include "purchasing/ord12.h"
#include "purchasing/windows.h"
#include "windowfixture.h"

#include <QStandardItemModel>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

// Works the price list window as a whole: rows go straight into listi02, the window is opened
// through the registry or from the order editor, and the grid model and buttons are then used as
// the clerk would. The outcome is read in three places, the grid, the last message shown and the
// table, because a cell can look right while the stored value is wrong. init() prepares database
// and session before a window is opened and cleanup() stops the fixture. The helpers address cells
// by column title, so the tests do not depend on column numbers.
class TestOrd12 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestOrd12() : WindowFixture(kOggi) {}

private:
    // Digits are padded to three, so code order, description order and insertion order agree and
    // title i stands on row i - 1. Calling it for two lists puts the same codes in both.
    void righe(int n, const QString& codlis = u"01"_s)
    {
        for (int i = 1; i <= n; ++i)
            insertRow(inst_->db(), u"listi02"_s,
                      {{u"codlis"_s, codlis}, {u"codart"_s, u"T"_s + QString::number(i).rightJustified(3, u'0')},
                       {u"desart"_s, u"TITOLO "_s + QString::number(i).rightJustified(3, u'0')}});
    }
    // A null codlis leaves cod_listino out of the request, while a blank one is still sent;
    // searchAndNoList opens the window both ways. The cast is unchecked and relies on the registry
    // building an Ord12 under this name.
    Ord12* apri(const QString& codlis)
    {
        OpenRequest r;
        if (!codlis.isNull()) r.values.insert(u"cod_listino"_s, codlis);
        auto* w = static_cast<Ord12*>(registry_->open(u"ord12"_s, r));
        w->show();
        return w;
    }
    // The position in colonneListino() is used directly as the model column, so that list and the
    // grid's model must keep the same order. An unknown title gives -1.
    int colonna(const QString& titolo)
    {
        const QList<ColonnaListino>& c = colonneListino();
        for (int i = 0; i < c.size(); ++i)
            if (c[i].titolo == titolo) return i;
        return -1;
    }
    // Returns the display text, so a cost comes back formatted, as 10,0000, and not as the integer
    // in the table.
    QString cella(Ord12* w, int row, const QString& titolo)
    {
        return w->DBGrid1->model()->index(row, colonna(titolo)).data().toString();
    }
    // Cell editors commit through setData as well, so storing and refusing are exercised without
    // opening an editor.
    void scrivi(Ord12* w, int row, const QString& titolo, const QString& testo)
    {
        w->DBGrid1->model()->setData(w->DBGrid1->model()->index(row, colonna(titolo)), testo);
    }
    // The row is made current first because the key goes to the grid and names no row itself.
    void invio(Ord12* w, int row)
    {
        w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(row, 0));
        QTest::keyClick(w->DBGrid1, Qt::Key_Return);
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) { registerPurchasingWindows(r); }))
            QSKIP(qPrintable(skipReason()));
        fillOrderData(inst_->db());
        // The date given to list 01 is the one expected later in Label6 and, after Enter, in the
        // row's Datav cell.
        run(inst_->db(), u"INSERT INTO fistini (codlis, dsclistino, datval) VALUES ('01', 'LISTINO MESSAGGERIE', :d), "
                         "('02', 'ALTRO', :d)"_s,
            {{u"d"_s, QDate(2025, 3, 1)}});
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void fromTheEditorOnTheDistributorsList()
    {
        // Three rows on one list and two on the other: the count of 3 below shows the filter at
        // work, since without it the window would hold 5.
        righe(3);
        righe(2, u"02"_s);
        scriviOrdine(inst_->db(), 5, {{kTitoloA, 1, 80000}});
        OpenRequest r;
        r.documento = RifDocumento{u"ORDFOR"_s, u"OF"_s, 2026, 5, false};
        auto* editor = static_cast<Ord02*>(registry_->open(u"ord02"_s, r));
        QVERIFY(editor->Command12->isEnabled());
        editor->Command12->click();
        auto* w = static_cast<Ord12*>(registry_->find(u"ord12"_s));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Listino  Fornitore"_s);
        QCOMPARE(w->righe(), 3);
        QCOMPARE(w->deslisw->text(), u"  01  LISTINO MESSAGGERIE"_s);
        QCOMPARE(w->Label6->text(), u"Valido dal 01/03/2025"_s);
        QCOMPARE(w->DBGrid1->currentIndex().row(), 0);
        QCOMPARE(w->DBGrid1->model()->rowCount(), 4);   // and the row for a new title
        // The list code stays in the model as a hidden column.
        QVERIFY(w->DBGrid1->isColumnHidden(colonna(u"codlis"_s)));
        QVERIFY(!(w->DBGrid1->model()->index(0, colonna(u"Descrizione"_s)).flags() & Qt::ItemIsEditable));
        QVERIFY(w->DBGrid1->model()->index(0, colonna(u"CostoB"_s)).flags() & Qt::ItemIsEditable);
    }

    void emptyList()
    {
        // List 01 has its header in fistini but no rows, and the header alone must fill neither
        // label.
        righe(2, u"02"_s);
        Ord12* w = apri(u"01"_s);
        QCOMPARE(msgs_.lastPrompt(), kListinoVuoto);
        QCOMPARE(w->righe(), 0);
        QVERIFY(w->deslisw->text().isEmpty());
        QVERIFY(w->Label6->text().isEmpty());
    }

    void opensOnFirstOrLastRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("current");
        // The change falls between 16 and 17 rows: 16 open on row 0, 17 on the last one, index 16.
        QTest::newRow("16: first") << 16 << 0;
        QTest::newRow("17: last") << 17 << 16;
    }
    void opensOnFirstOrLastRow()
    {
        QFETCH(int, rows);
        QFETCH(int, current);
        righe(rows);
        Ord12* w = apri(u"01"_s);
        QCOMPARE(w->DBGrid1->currentIndex().row(), current);
        // Opening hands over no title.
        w->Command6->click();
        QCOMPARE(msgs_.lastPrompt(), kSelezionaArticolo);
        QCOMPARE(w->righe(), rows);
    }

    void searchAndNoList()
    {
        righe(3);
        insertRow(inst_->db(), u"listi02"_s, {{u"codlis"_s, u"01"_s}, {u"codart"_s, u"Z1"_s}, {u"desart"_s, u"D'ANNUNZIO"_s}});
        insertRow(inst_->db(), u"listi02"_s, {{u"codlis"_s, u"02"_s}, {u"codart"_s, u"Z2"_s}, {u"desart"_s, u"DANTE"_s}});
        Ord12* w = apri(u"01"_s);
        // D'ANNUNZIO sorts ahead of TITOLO 001 to 003, which makes four rows; DANTE is on list 02
        // and stays out. The apostrophe also checks that typed text does not break the query's
        // quoting.
        QTest::keyClicks(w->ricw, u"D'"_s);
        QCOMPARE(w->righe(), 4);   // descriptions from it on, in their order
        QCOMPARE(cella(w, 0, u"Codice"_s), u"Z1"_s);
        QCOMPARE(cella(w, 1, u"Codice"_s), u"T001"_s);
        w->ricw->clear();
        // Codes from T002 on are T002, T003 and Z1, hence three rows.
        QTest::keyClicks(w->codw, u"T002"_s);
        QCOMPARE(w->righe(), 3);
        QCOMPARE(cella(w, 0, u"Codice"_s), u"T002"_s);

        // No list: every row of every list, no row for a new title; the
        // searches look for rows of no list.
        registry_->find(u"ord12"_s)->close();
        w = apri(QString());
        QCOMPARE(w->righe(), 5);
        QCOMPARE(w->DBGrid1->model()->rowCount(), 5);
        w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(1, 0));
        // A title is selected but no list, so the delete stops there and the five rows stay.
        w->Command6->click();
        QCOMPARE(msgs_.lastPrompt(), kListinoNonSelezionato);
        QCOMPARE(value(u"SELECT COUNT(*) FROM listi02"_s).toInt(), 5);
        registry_->find(u"ord12"_s)->close();
        w = apri(u"  "_s);
        QTest::keyClicks(w->ricw, u"A"_s);
        QCOMPARE(w->righe(), 0);
        // With no rows the index is invalid and leaves nothing current. The message is the one for
        // a missing title, so that check comes before the one for a missing list.
        w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 0));
        w->Command6->click();   // nothing to select: no title
        QCOMPARE(msgs_.lastPrompt(), kSelezionaArticolo);
    }

    void typedCellsStoredAndNetCostOnEnter()
    {
        righe(1);
        Ord12* w = apri(u"01"_s);
        scrivi(w, 0, u"CostoB"_s, u"10,00"_s);
        scrivi(w, 0, u"Sc1"_s, u"10"_s);
        scrivi(w, 0, u"Sc2"_s, u"5"_s);
        scrivi(w, 0, u"SM"_s, u"10+1"_s);
        scrivi(w, 0, u"Conai"_s, u"0,10"_s);
        QCOMPARE(cella(w, 0, u"CostoB"_s), u"10,0000"_s);
        // Costs are stored in ten-thousandths, so 10,00 becomes 100000. Enter has not been pressed
        // yet: a typed cell is stored on its own.
        QCOMPARE(value(u"SELECT cobart FROM listi02 WHERE codart = 'T001'"_s).toLongLong(), 100000);
        QCOMPARE(value(u"SELECT scomag FROM listi02 WHERE codart = 'T001'"_s).toString(), u"10+1"_s);
        invio(w, 0);
        // 10,00 less 10% is 9,00, less 5% is 8,55. With 10+1 eleven pieces cost as much as ten,
        // 8,55 * 10 / 11 = 7,7727, and Conai 0,10 is added last, giving 7,8727.
        QCOMPARE(cella(w, 0, u"CostoF"_s), u"7,8727"_s);
        QCOMPARE(cella(w, 0, u"Datav"_s), u"01/03/2025"_s);
        QCOMPARE(value(u"SELECT cofart FROM listi02 WHERE codart = 'T001'"_s).toLongLong(), 78727);
        QCOMPARE(dateFromVariant(value(u"SELECT datval FROM listi02 WHERE codart = 'T001'"_s)), QDate(2025, 3, 1));

        // A cell that is no number: said, naming the column; the row as it was.
        scrivi(w, 0, u"Sc3"_s, u"abc"_s);
        QCOMPARE(msgs_.lastPrompt(), kCellaNonValida.arg(u"Sc3"_s));
        QVERIFY(cella(w, 0, u"Sc3"_s).isEmpty());
        QVERIFY(value(u"SELECT sc3art FROM listi02 WHERE codart = 'T001'"_s).isNull());
        QCOMPARE(cella(w, 0, u"CostoF"_s), u"7,8727"_s);
    }

    // A row another workstation deleted since the list was read: the change
    // typed is refused with a sentence, nothing is stored, and the list is
    // shown again as stored.
    void rowGoneMeanwhile()
    {
        righe(2);
        Ord12* w = apri(u"01"_s);
        // Deleted behind the window, the row still stands in the grid, so row 0 is T001 when the
        // cell is typed.
        run(inst_->db(), u"DELETE FROM listi02 WHERE codart = 'T001'"_s);
        scrivi(w, 0, u"CostoB"_s, u"10,00"_s);
        QCOMPARE(msgs_.lastPrompt(), kModificatoAltrove);
        QCOMPARE(w->righe(), 1);
        QCOMPARE(cella(w, 0, u"Codice"_s).trimmed(), u"T002"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM listi02"_s).toLongLong(), 1);
        // T002 has moved up to row 0, so a write by row position after the reload would land on
        // it.
        QVERIFY(value(u"SELECT cobart FROM listi02 WHERE codart = 'T002'"_s).isNull());
    }

    void newTitleCompletedAndDeleted()
    {
        // Cost 10,00 less 10% is the 9,0000 expected after Enter.
        run(inst_->db(), u"UPDATE articoli SET cobart = 100000, sc1art = 10 WHERE codart = :c"_s, {{u"c"_s, kTitoloA}});
        righe(1);
        Ord12* w = apri(u"01"_s);
        // Row 1 is the blank row. Typing a code there is enough to store it under list 01, and a
        // new blank row follows: 3 in the model, 2 stored.
        scrivi(w, 1, u"Codice"_s, kTitoloA);
        QCOMPARE(w->righe(), 2);
        QCOMPARE(w->DBGrid1->model()->rowCount(), 3);
        QCOMPARE(value(u"SELECT codlis FROM listi02 WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toString(), u"01"_s);
        invio(w, 1);
        QCOMPARE(cella(w, 1, u"Descrizione"_s), u"I PROMESSI SPOSI"_s);
        QCOMPARE(cella(w, 1, u"UM"_s), u"PZ"_s);
        QCOMPARE(cella(w, 1, u"CostoF"_s), u"9,0000"_s);
        QCOMPARE(value(u"SELECT desart FROM listi02 WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toString(),
                 u"I PROMESSI SPOSI"_s);

        // Enter on a row that is not completed leaves no title to delete.
        invio(w, 0);
        w->Command6->click();
        QCOMPARE(msgs_.lastPrompt(), kSelezionaArticolo);
        QCOMPARE(w->righe(), 2);

        // The row the clerk selects is the title "Elimina" takes out.
        w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 0));
        // Coming from row 0 makes this a real change of row; Qt signals nothing when the current
        // index stays the same.
        w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(1, 0));
        QCOMPARE(w->cod_articolo(), kTitoloA);
        QCOMPARE(w->unita_misura(), u"PZ"_s);
        // lastPrompt() would still return the earlier message, so the count is what shows that
        // this delete says nothing.
        const int shown = int(msgs_.shown.size());
        w->Command6->click();
        QCOMPARE(int(msgs_.shown.size()), shown);
        QCOMPARE(w->righe(), 1);
        QVERIFY(!value(u"SELECT 1 FROM listi02 WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).isValid());

        w->Cmdesc->click();
        QVERIFY(!isOpen(u"ord12"_s));
    }

    // Every column as wide as the values it shows: a goods discount "10+1",
    // a cost, a code; also a value typed after the list opened.
    void columnsFitTheirValues()
    {
        righe(1);
        run(inst_->db(), u"UPDATE listi02 SET scomag = '10+1', cobart = 1234567, sc1art = 33.5 WHERE codlis = '01'"_s);
        Ord12* w = apri(u"01"_s);
        const QFontMetrics metrics(w->DBGrid1->font());
        // QVERIFY2 returns from the lambda only, so the loop goes on after a column that fails. An
        // empty cell is refused because it would fit any width.
        const auto whole = [&](int row, const QString& titolo) {
            const QString text = cella(w, row, titolo);
            QVERIFY2(!text.isEmpty(), qPrintable(titolo));
            QVERIFY2(w->DBGrid1->columnWidth(colonna(titolo)) > metrics.horizontalAdvance(text),
                     qPrintable(titolo + u": "_s + text));
        };
        QCOMPARE(cella(w, 0, u"SM"_s), u"10+1"_s);
        for (const QString& titolo : {u"SM"_s, u"CostoB"_s, u"Sc1"_s, u"Codice"_s}) whole(0, titolo);
        // Longer than the value present at opening, so the width has to follow the edit.
        scrivi(w, 0, u"SM"_s, u"100+10"_s);
        whole(0, u"SM"_s);
    }
};

// Creates the QApplication that widgets need.
QTEST_MAIN(TestOrd12)
#include "tst_ord12.moc"
