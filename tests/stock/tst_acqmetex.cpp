// acqmetex offscreen: the states it opens in (file missing, new-order mode),
// the check boxes switching modes, the two checks before a run, a run
// closing the window and opening the next one while the session's working
// year stays, headers written even with "Primo Libero" unticked, and a
// refused run keeping the window as it was.

#include "app/schema.h"
#include "app/setup.h"
#include "stock/acqmetex.h"
#include "stock/handheld/terminalorders.h"
#include "app/windows.h"
#include "stock/windows.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Stock::OrdiniTerminale;

namespace {
// The customer fills 4 places, the article code 13 and the quantity 5 after a filler of 30, which
// makes 57 characters. Padding never cuts, so a longer value would shift the fields after it. An
// empty customer leaves four blanks, which refusedRunStays relies on.
QString ordine(const QString& cliente, const QString& ean, const QString& qty)
{
    return u"00001"_s + cliente.rightJustified(4, u' ') + ean.leftJustified(13, u' ') + QString(30, u'-')
        + qty.rightJustified(5, u' ');
}

// Stands in for the windows a run opens when it ends.
void registerNext(WindowRegistry& r)
{
    // The name is captured by value because the factory is called after the loop variable is gone.
    for (const QString& name : {u"ven03"_s, u"ord02"_s})
        r.add(name, [name](Session& s, WindowRegistry& reg) { return new FormWindow(s, reg, name); });
}
} // namespace

// Each test seeds a fresh company, writes the order file if it needs one, opens the window through
// the registry and drives it by clicks. Results are read from three places: the messages collected
// in msgs_, the windows the registry holds open, and the rows in testa and movimenti.
class TestAcqmetex : public QObject, WindowFixture {
    Q_OBJECT
public:
    // The fixed day lies in 2026 while seed() sets the session to 2025, so a test can tell which
    // of the two years a value came from.
    TestAcqmetex() : WindowFixture(QDate(2026, 12, 17)) {}

private:
    QString file() { return inst_->paths().file(u"kv/eacq.dat"_s); }
    // Must be called before open(), since the window looks for the file when it opens. A failing
    // QVERIFY in here leaves only this helper, and the calling test runs on, already marked as
    // failed.
    void write(const QStringList& lines)
    {
        QDir().mkpath(QFileInfo(file()).path());
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& l : lines) f.write(l.toLatin1() + "\r\n");
    }
    // Gives null when the registry returns nothing or a window of another class, so the tests
    // check the pointer before using it.
    Acqmetex* open() { return qobject_cast<Acqmetex*>(registry_->open(u"acqmetex"_s)); }
    // Seeding leaves one order in 2026, so 1 means that a run added no header.
    int orders() { return value(u"SELECT COUNT(*) FROM testa WHERE anno = 2026"_s).toInt(); }
    // No lines are seeded, so the count is exactly what a run wrote.
    int lines() { return value(u"SELECT COUNT(*) FROM movimenti WHERE bannoc = 2026"_s).toInt(); }

    void seed()
    {
        App::seedCompanyDatabase(inst_->db(), 1, u"LIBRERIA DI PROVA"_s);
        run(inst_->db(), u"INSERT INTO clienti (codcliente, dsccliente, codlis) VALUES (5, 'ROSSI', '01'), (7, 'BIANCHI', '01')"_s);
        // The last number differs by year: 10 in 2026 and 30 in 2025. A window that ignored the
        // year, or took the session's, would propose 31 instead of 11.
        run(inst_->db(), u"INSERT INTO testa (codutente, anno, numero, cliente) VALUES (1, 2026, 10, 5), (1, 2025, 30, 5)"_s);
        run(inst_->db(), u"INSERT INTO articoli (codart, desart, imbart, prezzo) VALUES ('9788804000009', 'TITOLO', 1, 10000)"_s);
        // The code read from the file is looked up here, so the order records need this row
        // besides the article itself.
        run(inst_->db(), u"INSERT INTO codean (eanare, codare) VALUES ('9788804000009', '9788804000009')"_s);
        session_->cod_utente = 1;
        session_->anno_contabile = 2025;
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerStockWindows(r);
                registerNext(r);
            }))
            QSKIP(qPrintable(skipReason()));
        seed();
    }
    // Runs after a failed test too, so the next one starts on a new installation.
    void cleanup() { stop(); }

    // No write() here, so the file is absent. The window still opens, but with nothing left to use
    // except the button that closes it.
    void missingFile()
    {
        Acqmetex* w = open();
        QVERIFY(w);
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.shown[0].prompt, kFileNonEsiste);
        QCOMPARE(msgs_.shown[0].style, int(Msg::Critical));
        // isHidden() reports a control hidden explicitly, whereas isVisible() would also be false
        // for the child of a window that is not shown.
        for (QWidget* hidden : std::initializer_list<QWidget*>{w->Command1, w->Command2, w->Command5, w->numulw,
                                                               w->numerow, w->Check1, w->Check2})
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        QVERIFY(!w->Annulla->isHidden());
        QCOMPARE(session_->anno_contabile, qint16(2025));
        w->Annulla->click();
        QVERIFY(!isOpen(u"acqmetex"_s));
    }

    void opensInNewOrderMode()
    {
        write({ordine(u"5"_s, u"9788804000009"_s, u"1"_s)});
        Acqmetex* w = open();
        QVERIFY(w);
        QVERIFY(msgs_.shown.isEmpty());
        QCOMPARE(w->windowTitle(), kTitolo);
        QCOMPARE(w->Label3->text(), kEtichetta);
        QCOMPARE(w->annow->text(), u"2026"_s);
        QCOMPARE(w->datorw->text(), u"17/12/2026"_s);
        // The last order of 2026 is 10, so the next free number is 11.
        QCOMPARE(w->numulw->text(), u"10"_s);
        QCOMPARE(w->numerow->text(), u"11"_s);
        QCOMPARE(w->num_documento(), 11);
        QVERIFY(w->Check2->isChecked());
        QVERIFY(!w->Check1->isChecked());
        QVERIFY(!w->Command1->isHidden());
        QVERIFY(w->Command2->isHidden());
        QVERIFY(w->Command5->isHidden());
        QVERIFY(w->ProgressBar1->isHidden());
        QCOMPARE(w->ProgressBar1->maximum(), 1200);
        QCOMPARE(session_->anno_contabile, qint16(2025));

        // "Ultimo ordine" switches to the addition, "Primo Libero" back.
        w->Check1->click();
        // An addition goes to the last order itself, 10, and not to the next free number.
        QCOMPARE(w->num_documento(), 10);
        QVERIFY(!w->Check2->isChecked());
        QVERIFY(w->Command1->isHidden());
        QVERIFY(!w->Command2->isHidden());
        w->Check2->click();   // ticked again by the click
        QCOMPARE(w->num_documento(), 11);
        QVERIFY(!w->Check1->isChecked());
        QVERIFY(!w->Command1->isHidden());
        QVERIFY(w->Command2->isHidden());
    }

    // Each row spoils one field and leaves the other valid, so the message can come from one check
    // only.
    void checksBeforeARun_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty date") << QString() << u"11"_s << kDataOrdine;
        QTest::newRow("invalid date") << u"31/02/2026"_s << u"11"_s << kDataOrdine;
        QTest::newRow("no number") << u"17/12/2026"_s << QString() << kNumeroOrdine;
        QTest::newRow("number 0") << u"17/12/2026"_s << u"0"_s << kNumeroOrdine;
    }
    void checksBeforeARun()
    {
        QFETCH(QString, data);
        QFETCH(QString, numero);
        QFETCH(QString, message);
        write({ordine(u"5"_s, u"9788804000009"_s, u"1"_s)});
        Acqmetex* w = open();
        QVERIFY(w);
        w->datorw->setText(data);
        w->numerow->setText(numero);
        // Command2 is hidden in this mode, but click() works on a hidden button as long as it is
        // enabled, so both runs are checked without switching modes.
        for (QPushButton* b : {w->Command1, w->Command2}) {
            msgs_.shown.clear();
            b->click();
            QCOMPARE(msgs_.shown.size(), 1);
            QCOMPARE(msgs_.shown[0].prompt, message);
            QCOMPARE(msgs_.shown[0].style, int(Msg::Ok));
            // focusWidget() returns the child that last asked for the focus, even when the window
            // itself is not active.
            QCOMPARE(w->focusWidget(), message == kDataOrdine ? w->datorw : w->numerow);
        }
        QVERIFY(isOpen(u"acqmetex"_s));
        QCOMPARE(orders(), 1);
        QCOMPARE(lines(), 0);
    }

    // Headers are written whether "Primo Libero" is ticked or not.
    void newOrdersOpenTheSalesSelection_data()
    {
        QTest::addColumn<bool>("unticked");
        QTest::newRow("ticked") << false;
        QTest::newRow("unticked") << true;
    }
    void newOrdersOpenTheSalesSelection()
    {
        QFETCH(bool, unticked);
        write({ordine(u"5"_s, u"9788804000009"_s, u"2"_s), ordine(u"7"_s, u"9788804000009"_s, u"1"_s)});
        Acqmetex* w = open();
        QVERIFY(w);
        // Typed without separators, and two days before the proposed date, so the stored date
        // shows that the field was read and understood.
        w->datorw->setText(u"15122026"_s);
        if (unticked) {
            w->Check2->click();
            QVERIFY(!w->Check2->isChecked());
        }
        w->Command1->click();
        // The condition keeps the message text from indexing an empty list when nothing was shown.
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.shown.isEmpty() ? QString() : msgs_.shown[0].prompt));
        QVERIFY(!isOpen(u"acqmetex"_s));
        QVERIFY(isOpen(u"ven03"_s));
        QVERIFY(!isOpen(u"ord02"_s));
        // Two customers in the file give two orders, 11 and 12. They belong to 2026 although the
        // session stays on 2025.
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa WHERE codutente = 1 AND anno = 2026 AND numero IN (11, 12) "
                       "AND dataor = :d"_s,
                       {{u"d"_s, QDate(2026, 12, 15)}})
                     .toInt(),
                 2);
        QCOMPARE(lines(), 2);
        QCOMPARE(session_->anno_contabile, qint16(2025));
        // The order file is still there after a successful run.
        QVERIFY(QFile::exists(file()));
    }

    void additionOpensTheSupplierOrderEditor()
    {
        // The record for an addition has another layout: the code padded to 35 places, then the
        // quantity in 5, and no customer, because the order already has one.
        write({u"9788804000009"_s.leftJustified(35) + u"    4"_s});
        Acqmetex* w = open();
        QVERIFY(w);
        w->Check1->click();
        w->Command2->click();
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.shown.isEmpty() ? QString() : msgs_.shown[0].prompt));
        QVERIFY(!isOpen(u"acqmetex"_s));
        QVERIFY(isOpen(u"ord02"_s));
        // Quantities are stored in ten-thousandths, so 4 copies read back as 40000. The line hangs
        // on order 10, the last of 2026.
        QCOMPARE(value(u"SELECT quantita FROM movimenti WHERE codute = 1 AND bannoc = 2026 AND bnumer = 10"_s).toLongLong(),
                 40000);
        // Still the seeded order alone: an addition writes lines and no header.
        QCOMPARE(orders(), 1);
    }

    void refusedRunStays()
    {
        // Line 2 has no customer.
        write({ordine(u"5"_s, u"9788804000009"_s, u"2"_s), ordine(u""_s, u"9788804000009"_s, u"1"_s)});
        Acqmetex* w = open();
        QVERIFY(w);
        w->Command1->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QVERIFY2(msgs_.shown[0].prompt.contains(u"riga 2"_s), qPrintable(msgs_.shown[0].prompt));
        QVERIFY(isOpen(u"acqmetex"_s));
        QVERIFY(!w->Command1->isHidden());
        QVERIFY(w->ProgressBar1->isHidden());
        QVERIFY(!isOpen(u"ven03"_s));
        // The first record was valid, yet neither its header nor its line remains: one bad record
        // refuses the whole file.
        QCOMPARE(orders(), 1);
        QCOMPARE(lines(), 0);
    }

    // The windows a run opens, as they are: both open on nothing handed over.
    void realNextWindows_data()
    {
        QTest::addColumn<bool>("addition");
        QTest::newRow("new orders: ven03") << false;
        QTest::newRow("addition: ord02") << true;
    }
    void realNextWindows()
    {
        QFETCH(bool, addition);
        stop();
        if (!start(App::companySchema(), registerAllWindows)) QSKIP(qPrintable(skipReason()));
        seed();
        write({addition ? u"9788804000009"_s.leftJustified(35) + u"    4"_s : ordine(u"5"_s, u"9788804000009"_s, u"2"_s)});
        Acqmetex* w = open();
        QVERIFY(w);
        if (addition) w->Check1->click();
        (addition ? w->Command2 : w->Command1)->click();
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.shown.isEmpty() ? QString() : msgs_.shown[0].prompt));
        QVERIFY(!isOpen(u"acqmetex"_s));
        QVERIFY(isOpen(addition ? u"ord02"_s : u"ven03"_s));
        QCOMPARE(session_->anno_contabile, qint16(2025));
    }

    void noOrderInTheYear()
    {
        // Order 30 of 2025 stays in the table and must not be picked as the order to add to.
        run(inst_->db(), u"DELETE FROM testa WHERE anno = 2026"_s);
        write({u"9788804000009"_s.leftJustified(35) + u"    4"_s});
        Acqmetex* w = open();
        QVERIFY(w);
        // With no order in the year the last number reads 0 and the first free one 1.
        QCOMPARE(w->numulw->text(), u"0"_s);
        QCOMPARE(w->numerow->text(), u"1"_s);
        w->Check1->click();
        w->Command2->click();
        QCOMPARE(msgs_.shown.size(), 1);
        // The refusal comes only when the addition is run; switching to that mode is still
        // allowed.
        QCOMPARE(msgs_.shown[0].prompt, nessunOrdine(2026));
        QVERIFY(isOpen(u"acqmetex"_s));
        QVERIFY(!w->Command2->isHidden());
        QCOMPARE(lines(), 0);
    }
};

// The tests create widgets, so they need the main function that sets up a full application object.
QTEST_MAIN(TestAcqmetex)
#include "tst_acqmetex.moc"
