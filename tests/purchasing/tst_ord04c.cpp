// The load confirmation windows offscreen, on both engines: what a load
// opens with, the charge from a percentage, the checks of "Registra e
// Stampa" in order, a box that holds no number, the posting with its
// closing of the load windows and its hand-over, and ord04b's two ticks.

#include "loadfixture.h"
#include "purchasing/ord04c.h"
#include "purchasing/prt16.h"
#include "purchasing/windows.h"
#include "ui/entrymanners.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

// Each test writes load 8 directly into testaof and ordinif, opens a confirmation window on it and
// compares boxes, messages and rows. The header has to be in place before the window opens,
// because the boxes are filled from it then. The VAT rates and reasons are replaced in init, so
// every expected total can be worked out by hand. The posting tests follow the control further,
// from the button to the stock, the arrival notices, the print window prt16 and, once that is
// done, the selection ord09.
class TestOrd04c : public QObject, private WindowFixture {
    Q_OBJECT
public:
    // The windows take this day as today, and it shows as 15/06/2026 in the boxes that open with
    // the current date.
    TestOrd04c() : WindowFixture(kOggiCarico) {}

private:
    // Serves both windows: the cast to Ord04c also has to succeed for ord04b, whose test then
    // narrows the result to Ord04b. A window of another type gives null.
    Ord04c* open(const QString& name = u"ord04c"_s, qint32 numero = 8)
    {
        OpenRequest r;
        r.values.insert(u"anno_carico"_s, 2026);
        r.values.insert(u"num_carico"_s, numero);
        return qobject_cast<Ord04c*>(registry_->open(name, r));
    }
    void header(const QVariantMap& extra = {})
    {
        QVariantMap row{{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 8}, {u"codfor"_s, 1},
                        {u"dscfornitore"_s, u"MESSAGGERIE LIBRARIE"_s}, {u"tipodoc"_s, u"FATTACQIMM"_s}};
        // Inserting a key that is already in the map replaces its value, so a test can override a
        // default such as tipodoc as well as add columns.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) row.insert(it.key(), it.value());
        insertRow(inst_->db(), u"testaof"_s, row);
    }
    // Amounts are whole ten-thousandths: a cost of 1000000 is 100,00, and with quantity 2 the line
    // total 2000000 shows as 200,00.
    void line(qint32 bns, double quanci, qint64 costof, const QString& iva = u"04"_s)
    {
        insertRow(inst_->db(), u"ordinif"_s,
                  {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 8}, {u"bns"_s, bns},
                   {u"tipmov"_s, u"AR"_s}, {u"articoli"_s, kTitoloUno}, {u"quanci"_s, quanci},
                   {u"costob"_s, costof}, {u"costof"_s, costof}, {u"totrig"_s, qint64(costof * quanci)},
                   {u"iva"_s, iva}});
    }
    // numor and annor tie the reservation to load 8 of 2026, while codute says which company it
    // belongs to.
    void reservation(qint16 codute, qint32 numero, const QVariant& cliente)
    {
        insertRow(inst_->db(), u"prenotazioni"_s,
                  {{u"codute"_s, codute}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, 1},
                   {u"dsccliente"_s, cliente}, {u"descrizione"_s, u"I PROMESSI SPOSI"_s}, {u"colli"_s, 1},
                   {u"quantita"_s, 1}, {u"numor"_s, 8}, {u"annor"_s, 2026}, {u"bflag1"_s, u"A"_s}});
    }
    // One click can raise several messages in a row, so the posting tests search the whole list
    // and not just the last one.
    QStringList prompts() const
    {
        QStringList out;
        for (const auto& s : msgs_.shown) out << s.prompt;
        return out;
    }

private slots:
    // Installed once, before the first test, and kept for all of them, so Enter behaves here as it
    // does with the entry manners in place.
    void initTestCase() { EntryManners::install(*qApp); }
    void init()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) { registerPurchasingWindows(r); }))
            QSKIP(qPrintable(skipReason()));
        fillLoadData(inst_->db());
        // Only rates 4 and 22 are left, and the totals checked below rest on them.
        run(inst_->db(), u"DELETE FROM aliquote"_s);
        run(inst_->db(), u"DELETE FROM causave"_s);
        run(inst_->db(), u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('04', 'Aliquota 4', 4), "
                         "('22', 'Aliquota 22', 22)"_s);
        // Reason 1 comes first in the table, so finding ACQUISTO preselected shows that the box
        // picks code 4 and not simply the first row.
        run(inst_->db(), u"INSERT INTO causave (codcau, dsccausale, gestio) VALUES (1, 'VENDITA', 'S'), "
                         "(4, 'ACQUISTO', 'N')"_s);
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->anno_carico = 2026;
        // This is the VAT code the transport charge is taxed with. It appears as a second rate
        // beside the goods' 04 once a charge is entered.
        session_->settings.iva_trasporto = u"22"_s;
    }
    void cleanup() { stop(); }

    // An empty distributor date opens with today, this year and no number;
    // the stored load date shows.
    void opensFromTheHeader()
    {
        header({{u"dataor"_s, QDate(2026, 6, 1)}, {u"sconto1"_s, 5.0}, {u"arro"_s, 200}});
        line(1, 2, 1000000);
        Ord04c* w = open();
        QVERIFY(w);
        QCOMPARE(w->numordw->text(), u"8"_s);
        QCOMPARE(w->annordw->text(), u"2026"_s);
        QCOMPARE(w->datordw->text(), u"01/06/2026"_s);
        QCOMPARE(w->datbolw->text(), u"15/06/2026"_s);
        QCOMPARE(w->annobow->text(), u"2026"_s);
        QVERIFY(w->numbow->text().isEmpty());
        QCOMPARE(w->sco1w->text(), u"5,00"_s);
        QCOMPARE(w->arrow->text(), u"0,02"_s);
        QCOMPARE(w->DBCombo4->currentText(), u"ACQUISTO"_s);
        QCOMPARE(w->Frame3->title(), u"Dati fattura Distributore"_s);
        QCOMPARE(w->impmerw->text(), u"200,00"_s);
        // 200,00 less the header's 5 per cent is 190,00. VAT at 4 per cent adds 7,60 and the
        // rounding 0,02, which makes the 197,62 of the total.
        QCOMPARE(w->impo[0]->text(), u"190,00"_s);
        QCOMPARE(w->iva[0]->text(), u"04"_s);
        QCOMPARE(w->totalew->text(), u"197,62"_s);
        QVERIFY(w->windowTitle().startsWith(u"Gestione Carichi distributori   1  "_s));
    }

    // The box with the cursor is light green here, not yellow.
    void focusIsLightGreen()
    {
        header();
        Ord04c* w = open();
        w->activateWindow();
        w->colliw->setFocus();
        // The focus may arrive a little after the request, so the check is retried before the
        // picture is taken.
        QTRY_VERIFY(w->colliw->hasFocus());
        const QImage img = w->colliw->grab().toImage();
        QCOMPARE(img.pixelColor(img.width() / 2, img.height() / 2), QColor(128, 255, 128));
    }

    // Without a stored load date today shows only while the series has no counter.
    void loadDateWithoutCounter()
    {
        header({{u"datafa"_s, QDate(2026, 6, 3)}, {u"numfa"_s, 55}, {u"annofa"_s, 2026}});
        Ord04c* w = open();
        // The series still has its counter here, so the box stays empty and does not suggest
        // today.
        QVERIFY(w->datordw->text().isEmpty());
        QCOMPARE(w->numbow->text(), u"55"_s);
        QCOMPARE(w->datbolw->text(), u"03/06/2026"_s);
        // The date is settled while the window opens, so removing the counter shows its effect
        // only on the next open.
        run(inst_->db(), u"DELETE FROM numeri"_s);
        w = open();
        QCOMPARE(w->datordw->text(), u"15/06/2026"_s);
    }

    void deliveryNoteSeries()
    {
        run(inst_->db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
                         "('DDTDIST', 'Bolla distributore', 'SI', 'BF', 'D')"_s);
        // The frame's title follows the load's document type: DDTDIST, whose numeratore is 'BF',
        // makes it a Bolla, where FATTACQIMM makes it a fattura.
        header({{u"tipodoc"_s, u"DDTDIST"_s}});
        QCOMPARE(open()->Frame3->title(), u"Dati Bolla Distributore"_s);
    }

    // 10 per cent of 200,00 is 20 in the charge box, the totals not yet redone.
    void chargeFromPercentage()
    {
        header();
        line(1, 2, 1000000);
        Ord04c* w = open();
        w->scotw->setText(u"10"_s);
        QTest::keyClick(w->scotw, Qt::Key_Return);
        QCOMPARE(w->spesew->text(), u"20,00"_s);
        // 200,00 plus 4 per cent is 208,00, so the 20,00 just placed in the charge box is not
        // counted yet.
        QCOMPARE(w->totalew->text(), u"208,00"_s);
        QTest::keyClick(w->spesew, Qt::Key_Return);
        // Enter in the charge box redoes the totals: 208,00 plus the charge of 20,00 and its 22
        // per cent, 4,40, is 232,40.
        QCOMPARE(w->totalew->text(), u"232,40"_s);
        QCOMPARE(w->iva[1]->text(), u"22"_s);
        QCOMPARE(w->impo[1]->text(), u"20,00"_s);
    }

    // The weight is wrong in every row and the first also lacks a number, so the rows show which
    // check comes first. An impossible date is reported ahead of a missing number, and both a
    // missing number and a missing date ahead of the weight.
    void documentChecks_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("message");
        QTest::newRow("impossible date first") << QString() << u"31/04/2024"_s << kDataBollaErrata;
        QTest::newRow("no number") << QString() << u"15/05/2024"_s << kNumeroDocumento;
        QTest::newRow("no date") << u"12"_s << QString() << kDataDocumento;
        QTest::newRow("weight not a number") << u"12"_s << u"15/05/2024"_s
                                             << u"Il campo Peso non contiene dati validi !!!"_s;
    }
    void documentChecks()
    {
        QFETCH(QString, numero);
        QFETCH(QString, data);
        header();
        line(1, 2, 1000000);
        Ord04c* w = open();
        w->numbow->setText(numero);
        w->datbolw->setText(data);
        w->pesow->setText(u"abc"_s);
        w->Command2->click();
        QTEST(msgs_.lastPrompt(), "message");
        QVERIFY(isOpen(u"ord04c"_s));
        // Neither the header nor the line may carry a posting mark after a refusal.
        QVERIFY(value(u"SELECT fl2ts FROM testaof"_s).isNull());
        QVERIFY(value(u"SELECT bflag1 FROM ordinif"_s).isNull());
    }

    // Posted: the message, the notices of this company, the windows closed,
    // the load's print opened with its number and year, then the selection.
    void postsAndHandsOver()
    {
        header();
        line(1, 3, 80000);
        // The two reservations differ in company and customer. The grid must show only the one of
        // company 1.
        reservation(1, 1, u"ROSSI"_s);
        reservation(2, 1, u"BIANCHI"_s);
        Ord04c* w = open();
        QCOMPARE(w->flex1->model()->rowCount(), 1);
        QCOMPARE(w->flex1->model()->index(0, 0).data().toString(), u"ROSSI"_s);
        w->numbow->setText(u"77"_s);
        w->Command2->click();
        const QStringList p = prompts();
        // The copies no order waited for are said after it.
        QVERIFY2(p.contains(kRegistrato + u"\n"_s + Purchasing::Ordini::avvisoFuoriOrdine({{kTitoloUno, 3}})),
                 qPrintable(p.join(u'|')));
        // Exactly one message about the notices is expected, even though two reservations point at
        // this load.
        QVERIFY2(p.filter(u"Avvisi di arrivo salvati nel file"_s).size() == 1, qPrintable(p.join(u'|')));
        QVERIFY(!isOpen(u"ord04c"_s));
        QVERIFY(!isOpen(u"ord09"_s));
        // The 3 copies of the line are added to the 10 already in stock.
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloUno}}).toInt(), 13);
        QCOMPARE(value(u"SELECT numfa FROM testaof"_s).toInt(), 77);
        auto* prt = qobject_cast<Prt16*>(registry_->find(u"prt16"_s));
        QVERIFY(prt);
        // The print range starts and ends on the same number, so only the load just posted is
        // printed.
        QCOMPARE(prt->ninizw->text(), u"8"_s);
        QCOMPARE(prt->Nfiniw->text(), u"8"_s);
        QCOMPARE(prt->Annow->text(), u"2026"_s);
        prt->Command2->click();
        QVERIFY2(msgs_.lastPrompt().contains(u"Controfattura salvata nel file"_s), qPrintable(msgs_.lastPrompt()));
        QVERIFY(!isOpen(u"prt16"_s));
        // The selection was still closed while the print window was open. It comes back only after
        // the print is done.
        QVERIFY(isOpen(u"ord09"_s));
    }

    // Locked on the stored header: the refusal, and the common end all the same.
    void lockedLoad()
    {
        header({{u"fl1ts"_s, u"T"_s}});
        line(1, 3, 80000);
        Ord04c* w = open();
        w->numbow->setText(u"77"_s);
        w->Command2->click();
        // Searched in the whole list, so the test does not depend on the refusal being the last
        // message.
        QVERIFY(prompts().contains(kGiaConfermato));
        QVERIFY(!isOpen(u"ord04c"_s));
        // The typed 77 is not stored, although the window closes as it does after a posting.
        QVERIFY(value(u"SELECT numfa FROM testaof"_s).isNull());
    }

    // Both ticks are set together, so the rows compare a bare posting with one followed by notices
    // and print. They do not tell which tick governs which.
    void ord04bTicks_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("both off") << false;
        QTest::newRow("both on") << true;
    }
    void ord04bTicks()
    {
        QFETCH(bool, ticked);
        header();
        line(1, 3, 80000);
        reservation(1, 1, u"ROSSI"_s);
        auto* w = qobject_cast<Ord04b*>(open(u"ord04b"_s));
        QVERIFY(w);
        w->Check1->setChecked(ticked);
        w->Check2->setChecked(ticked);
        w->numbow->setText(u"77"_s);
        w->Command2->click();
        const QStringList p = prompts();
        // The message may go on with the notice of copies not waited for, so it is matched by a
        // part of its text.
        QVERIFY(!p.filter(kRegistrato).isEmpty());
        QCOMPARE(p.filter(u"Avvisi di arrivo"_s).size(), ticked ? 1 : 0);
        QCOMPARE(isOpen(u"prt16"_s), ticked);
        QVERIFY(!isOpen(u"ord09"_s));
        QVERIFY(!isOpen(u"ord04b"_s));
        // The line is marked as posted in both rows: the ticks change what follows the posting,
        // not the posting itself.
        QCOMPARE(value(u"SELECT bflag1 FROM ordinif"_s).toString(), u"E"_s);
    }
};

// QTEST_MAIN creates the QApplication before any slot runs, and initTestCase relies on it when it
// passes qApp.
QTEST_MAIN(TestOrd04c)
#include "tst_ord04c.moc"
