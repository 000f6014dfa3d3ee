// The supplier delivery note made from an order, as the clerk makes it from
// the order editor: the boxes it opens with, the date completed from four
// digits, Enter's moves and the green box, the checks of "Crea Bolla" in
// order, the note with its stock and the editor shown again on the order.

#include "app/schema.h"
#include "orderfixture.h"
#include "purchasing/ord02.h"
#include "purchasing/ord04.h"
#include "purchasing/windows.h"
#include "windowfixture.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

// Each test opens order 5 in the editor or asks for the note window directly, works its boxes and
// buttons, and then reads the outcome from the tables and from the messages the fixture has
// recorded. The usual way in is daEditore, which goes through ord02 and its Command13 as the clerk
// does. The state in testao and the stock in articoli tell whether a note was made: a blank and 0
// before, "E" and the delivered copies after. Since init writes the order again for each test and
// data row, a test may change or delete rows before it opens a window.
class TestOrd04 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestOrd04() : WindowFixture(kOggi) {}

private:
    // Gives null when the editor's button is disabled. Rows deleted or changed by a test must be
    // so before this call, since the window fills its boxes as it opens.
    Ord04* daEditore(qint32 numero)
    {
        OpenRequest r;
        r.documento = RifDocumento{u"ORDFOR"_s, u"OF"_s, 2026, numero, false};
        auto* editor = static_cast<Ord02*>(registry_->open(u"ord02"_s, r));
        // Clicking a disabled button does nothing in Qt, so without this check the lookup below
        // would go on to use a window that was never opened.
        if (!editor->Command13->isEnabled()) return nullptr;
        editor->Command13->click();
        auto* w = static_cast<Ord04*>(registry_->find(u"ord04"_s));
        // The focus test waits for this window to become active, which can happen only once it is
        // shown and asked to activate.
        w->show();
        w->activateWindow();
        w->raise();
        return w;
    }
    // A missing row or a null also reads as 0 here, so a 0 shows that no stock was added, not that
    // the title exists.
    qint64 giacenza(const QString& codice)
    {
        return value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, codice}}).toLongLong();
    }
    // The text is not trimmed, so an order without its note compares equal to one space and not to
    // an empty string.
    QString fl1ts(qint32 numero)
    {
        return value(u"SELECT fl1ts FROM testao WHERE numero = :n"_s, {{u"n"_s, numero}}).toString();
    }

private slots:
    void init()
    {
        // When the fixture cannot start, the test is skipped with its reason instead of being
        // counted as a failure.
        if (!start(App::companySchema(), [](WindowRegistry& r) { registerPurchasingWindows(r); }))
            QSKIP(qPrintable(skipReason()));
        fillOrderData(inst_->db());
        run(inst_->db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
                         "('DDTACQ', 'DDT acquisto', 'SI', 'BF', 'A')"_s);
        // The quantities 3 and 2 come back as the stock of the two titles once the note is made,
        // because both start from 0.
        scriviOrdine(inst_->db(), 5, {{kTitoloA, 3, 80000}, {kTitoloB, 2, 70000}});
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    // Follows one order through three stages: the values on opening, the posting, and a second
    // visit. The window closes on posting, so the third stage has to fetch a new pointer.
    void makesTheNoteAndShowsTheOrderAgain()
    {
        Ord04* w = daEditore(5);
        QVERIFY(w);
        QCOMPARE(w->numordw->text(), u"5"_s);
        QCOMPARE(w->annordw->text(), u"2026"_s);
        QCOMPARE(w->datordw->text(), kOggi.toString(u"dd/MM/yyyy"_s));
        QCOMPARE(w->datbolw->text(), kOggi.toString(u"dd/MM/yyyy"_s));
        QCOMPARE(w->annobow->text(), u"2026"_s);
        for (QLineEdit* b : {w->pesow, w->colliw, w->spesew}) QCOMPARE(b->text(), u"0"_s);
        // The number is the one box that opens empty among those checked here, so the clerk has to
        // type it before the note can be made.
        QVERIFY(w->numbow->text().isEmpty());
        QCOMPARE(w->DBCombo4->currentText(), u"Acquisto"_s);
        QCOMPARE(w->des_causale_trasp(), u"Acquisto"_s);
        QVERIFY(w->windowTitle().startsWith(u"Gestione Ordini a distributori  1  "_s));
        QVERIFY(w->windowTitle().endsWith(u"  2026"_s));

        w->numbow->setText(u"B123"_s);
        // The box opens with today's date, so it is emptied before typing. The keys 0503 are read
        // as day 05 and month 03, and the year 2026 is added.
        w->datbolw->clear();
        QTest::keyClicks(w->datbolw, u"0503"_s);
        QCOMPARE(w->datbolw->text(), u"05/03/2026"_s);
        w->Command2->click();
        // No message is expected because the 3 and 2 copies delivered are exactly those the
        // order's lines waited for.
        QVERIFY(msgs_.shown.isEmpty());
        QVERIFY(!isOpen(u"ord04"_s));
        QCOMPARE(fl1ts(5), u"E"_s);
        QCOMPARE(value(u"SELECT fl2ts FROM testao WHERE numero = 5"_s).toString(), u"B"_s);
        QCOMPARE(value(u"SELECT causa FROM testao WHERE numero = 5"_s).toString().trimmed(), u"Acquisto"_s);
        QCOMPARE(dateFromVariant(value(u"SELECT datbol FROM testao WHERE numero = 5"_s)), QDate(2026, 3, 5));
        QCOMPARE(giacenza(kTitoloA), 3);
        QCOMPARE(giacenza(kTitoloB), 2);
        // The editor is open again on the order, now fulfilled.
        auto* editor = static_cast<Ord02*>(registry_->find(u"ord02"_s));
        QVERIFY(editor);
        QCOMPARE(editor->numerw->text(), u"5"_s);
        // isHidden looks at the button's own state, so the check does not depend on the editor
        // itself being on the screen.
        QVERIFY(!editor->Command8->isHidden());
        QCOMPARE(session_->stato_ordine.str(), u"E"_s);

        // Opened again on the note: its data, and "Crea Bolla" refused.
        w = daEditore(5);
        QCOMPARE(w->numbow->text(), u"B123"_s);
        QCOMPARE(w->datbolw->text(), u"05/03/2026"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kBollaGiaEvasa);
        QVERIFY(isOpen(u"ord04"_s));
        // A second posting would have raised the stock from 3 to 6.
        QCOMPARE(giacenza(kTitoloA), 3);
    }

    // A note delivering more than its order and the distributor's other
    // orders waited for: the copies no line waited for are said, the note
    // made all the same.
    void copiesNoOrderWaitedForAreSaid()
    {
        run(inst_->db(), u"UPDATE ordini SET quanci = 5 WHERE bnumer = 5 AND bns = 1"_s);
        Ord04* w = daEditore(5);
        QVERIFY(w);
        w->numbow->setText(u"B124"_s);
        w->Command2->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), Purchasing::Ordini::avvisoFuoriOrdine({{kTitoloA, 2}}));
        QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
        QVERIFY(!isOpen(u"ord04"_s));
        // All 5 copies enter the stock, while the order line is credited with only the 3 it asked
        // for.
        QCOMPARE(giacenza(kTitoloA), 5);
        QCOMPARE(value(u"SELECT ricevute FROM ordini WHERE bnumer = 5 AND bns = 1"_s).toDouble(), 3.0);
    }

    // Each row has a single fault, so the message names the check that stopped the note. The last
    // column is the object name of the box that must receive the focus.
    void refusalsLeaveTheWindowOpen_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("peso");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no such day") << "B1" << "31/02/2024" << "0" << kDataBollaErrata << "datbolw";
        QTest::newRow("no number") << "" << "05/03/2024" << "0" << kNumeroBollaMancante << "numbow";
        QTest::newRow("no date") << "B1" << "" << "0" << kDataBollaMancante << "datbolw";
        QTest::newRow("weight") << "B1" << "05/03/2024" << "abc" << kPesoNonValido << "pesow";
    }
    void refusalsLeaveTheWindowOpen()
    {
        QFETCH(QString, numero);
        QFETCH(QString, data);
        QFETCH(QString, peso);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Ord04* w = daEditore(5);
        w->numbow->setText(numero);
        w->datbolw->setText(data);
        w->pesow->setText(peso);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), message);
        QVERIFY(isOpen(u"ord04"_s));
        // A refusal must come before anything is written: the state is still blank and no copy has
        // entered the stock.
        QCOMPARE(fl1ts(5), u" "_s);
        QCOMPARE(giacenza(kTitoloA), 0);
        // focusWidget gives the child that last took the focus inside the window, even if the
        // window is not active, so no wait is needed.
        QCOMPARE(w->focusWidget()->objectName(), focus);
    }

    void typedDateWithSlashesIsAccepted()
    {
        Ord04* w = daEditore(5);
        w->numbow->setText(u"B7"_s);
        w->datbolw->clear();
        // After four keys the box holds "05/0", four characters but not four digits, so the
        // completion must leave it alone. The typed year 2024 is also kept and not replaced by
        // 2026.
        QTest::keyClicks(w->datbolw, u"05/03/2024"_s);
        QCOMPARE(w->datbolw->text(), u"05/03/2024"_s);
        QVERIFY(msgs_.shown.isEmpty());
        w->Command2->click();
        QVERIFY(msgs_.shown.isEmpty());
        QCOMPARE(dateFromVariant(value(u"SELECT datbol FROM testao WHERE numero = 5"_s)), QDate(2024, 3, 5));
    }

    void withoutReasonFourTheReasonIsBlank()
    {
        // Reason 4 is the one the box preselects. It is removed before opening, and the note must
        // still go through with a blank reason.
        run(inst_->db(), u"DELETE FROM causave WHERE codcau = 4"_s);
        Ord04* w = daEditore(5);
        QCOMPARE(w->DBCombo4->currentIndex(), -1);
        QVERIFY(w->DBCombo4->currentText().isEmpty());
        w->numbow->setText(u"B1"_s);
        w->Command2->click();
        QCOMPARE(fl1ts(5), u"E"_s);
        QVERIFY(value(u"SELECT causa FROM testao WHERE numero = 5"_s).toString().trimmed().isEmpty());
    }

    void enterMovesAndTheBoxTurnsGreen()
    {
        Ord04* w = daEditore(5);
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Enter on the date goes straight to the button, passing over packages, weight and
        // charges. Those boxes have a chain of their own that ends on the same button.
        const QList<std::pair<QLineEdit*, QWidget*>> moves{{w->numbow, w->datbolw}, {w->datbolw, w->Command2},
                                                           {w->colliw, w->pesow},   {w->pesow, w->spesew},
                                                           {w->notew, w->spesew},   {w->spesew, w->Command2}};
        for (const auto& [from, to] : moves) {
            from->setFocus();
            QTest::keyClick(from, Qt::Key_Return);
            QCOMPARE(w->focusWidget(), to);
        }
        // Emptied so that the pixel in the middle of the box is background and not part of a
        // character.
        w->numbow->clear();
        w->numbow->setFocus();
        const QImage green = w->numbow->grab().toImage();
        QCOMPARE(green.pixelColor(green.width() / 2, green.height() / 2), QColor(128, 255, 128));
        // The notes box does not have the focus, so it shows the resting grey to compare with the
        // green.
        const QImage grey = w->notew->grab().toImage();
        QCOMPARE(grey.pixelColor(grey.width() / 2, grey.height() / 2), QColor(224, 224, 224));
    }

    void openedOnYearZeroAndLeftWithoutWriting()
    {
        OpenRequest r;
        r.documento = RifDocumento{u"ORDFOR"_s, u"OF"_s, 0, 5, false};
        auto* w = static_cast<Ord04*>(registry_->open(u"ord04"_s, r));
        QCOMPARE(w->annordw->text(), QString::number(kOggi.year()));
        QCOMPARE(w->datordw->text(), kOggi.toString(u"dd/MM/yyyy"_s));
        // Four digits that make no day and month: said, the box as typed.
        w->datbolw->clear();
        // Read as day 31 and month 02, which no year has, so the completion gives up and keeps the
        // four digits.
        QTest::keyClicks(w->datbolw, u"3102"_s);
        QCOMPARE(msgs_.lastPrompt(), kDataErrata);
        QCOMPARE(w->datbolw->text(), u"3102"_s);
        w->numbow->setText(u"B1"_s);
        // The number is filled in, yet leaving by this button must write nothing: the state stays
        // blank and the note's date stays null.
        w->Command6->click();
        QVERIFY(!isOpen(u"ord04"_s));
        QCOMPARE(fl1ts(5), u" "_s);
        QVERIFY(value(u"SELECT datbol FROM testao WHERE numero = 5"_s).isNull());
    }

    void newOrderHasNoNoteNorPriceList()
    {
        OpenRequest r;
        // Number 0 with the last field true asks for a new order, where the other tests pass
        // number 5 and false.
        r.documento = RifDocumento{u"ORDFOR"_s, u"OF"_s, 2026, 0, true};
        auto* editor = static_cast<Ord02*>(registry_->open(u"ord02"_s, r));
        QVERIFY(!editor->Command12->isEnabled());
        QVERIFY(!editor->Command13->isEnabled());
    }
};

QTEST_MAIN(TestOrd04)
#include "tst_ord04.moc"
