// The import window: no file, the question to the carrier, the run filing
// under the window's year with the session's year left alone, and the file
// gone after a complete run or kept after a refusal.

#include "app/schema.h"
#include "ricdatfixture.h"
#include "stock/handheld/ricdat.h"
#include "stock/ricdatform.h"
#include "stock/windows.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestRicdatForm : public QObject, WindowFixture {
    Q_OBJECT
public:
    TestRicdatForm() : WindowFixture(kOggi) {}

private:
    QString path() const { return inst_->paths().base() + u"/kv/UPLOAD.D"_s; }
    void write(const QByteArray& bytes)
    {
        QDir().mkpath(inst_->paths().base() + u"/kv"_s);
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    RicdatForm* open() { return qobject_cast<RicdatForm*>(registry_->open(u"ricdat"_s)); }
    qint64 written() { return value(u"SELECT (SELECT COUNT(*) FROM bolte) + (SELECT COUNT(*) FROM bolmo)"_s).toLongLong(); }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerStockWindows)) QSKIP(qPrintable(skipReason()));
        fillCarrierData(inst_->db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2025;
    }
    void cleanup() { stop(); }

    void noFile()
    {
        RicdatForm* w = open();
        QVERIFY(w);
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.shown[0].prompt, Stock::Ricdat::kFileMancante);
        QVERIFY(w->Command1->isHidden());
        QVERIFY(!w->Annulla->isHidden());
        QVERIFY(isOpen(u"ricdat"_s));
    }

    void answers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("rows");
        QTest::newRow("Yes") << int(Msg::AnswerYes) << qint64(3);
        QTest::newRow("No") << int(Msg::AnswerNo) << qint64(0);
    }
    void answers()
    {
        QFETCH(int, answer);
        QFETCH(qint64, rows);
        write(file({tf(5, 30, u"050312"_s, u"B"_s, 2), br(5, 1, u"12345"_s, 1, 0, 1)}));
        RicdatForm* w = open();
        QVERIFY(!w->Command1->isHidden());
        QCOMPARE(w->annow->text(), u"2026"_s);
        msgs_.answers = {answer};
        w->Command1->click();
        QCOMPARE(msgs_.shown[0].prompt, Stock::Ricdat::domanda(5, u"BIANCHI"_s));
        QCOMPARE(msgs_.shown[0].title, Stock::Ricdat::kDomandaTitolo);
        QVERIFY(msgs_.shown[0].style & Msg::DefaultButton2);
        if (rows) {
            QCOMPARE(w->Label2->text(), u"Terminalino: 5 Documenti elaborati 1"_s);
            QCOMPARE(w->ProgressBar1->value(), 2 * 500);   // two lines, both advancing it
        }
        QCOMPARE(written(), rows);
        QCOMPARE(QFile::exists(path()), rows == 0);
        QVERIFY(!isOpen(u"ricdat"_s));
        QCOMPARE(session_->anno_contabile, qint16(2025));
        if (rows) QCOMPARE(value(u"SELECT anno FROM bolte WHERE numero = 30"_s).toInt(), 2026);
    }

    void refusalKeepsTheFile()
    {
        write(file({tf(5, 30, u"050312"_s, u"B"_s, 2), tf(5, 30, u"050312"_s, u"B"_s, 2)}));
        RicdatForm* w = open();
        msgs_.answers = {Msg::AnswerYes};
        w->Command1->click();
        QCOMPARE(msgs_.shown.last().prompt, Stock::Ricdat::kBolleDuplicate);
        QCOMPARE(written(), 0);
        QVERIFY(QFile::exists(path()));
    }

    void badDate()
    {
        write(file({tf(5, 30, u"050312"_s, u"B"_s, 2)}));
        RicdatForm* w = open();
        w->dataw->setText(u"31/02/2026"_s);
        w->Command1->click();
        QCOMPARE(msgs_.shown.last().prompt, Stock::Ricdat::kDataErrata);
        QCOMPARE(written(), 0);
        QVERIFY(!isOpen(u"ricdat"_s));
    }
};

QTEST_MAIN(TestRicdatForm)
#include "tst_ricdatform.moc"
