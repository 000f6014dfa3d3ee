// ricres: a run closing the window without a message and leaving the
// session's working year alone; a missing file hiding "Crea Resi"; a refused
// run keeping the window open.

#include "app/schema.h"
#include "app/setup.h"
#include "stock/handheld/terminalreturns.h"
#include "stock/ricres.h"
#include "stock/windows.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Stock::ResiTerminale;

class TestRicres : public QObject, WindowFixture {
    Q_OBJECT
public:
    TestRicres() : WindowFixture(QDate(2026, 12, 17)) {}

private:
    void write(const QString& quantity)
    {
        const QString p = inst_->paths().file(u"kv/eacq.dat"_s);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((u"9788804000001"_s.leftJustified(35) + quantity).toLatin1() + "\r\n");
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) { registerStockWindows(r); }))
            QSKIP(qPrintable(skipReason()));
        App::seedCompanyDatabase(inst_->db(), 1, u"LIBRERIA DI PROVA"_s);
        run(inst_->db(), u"DELETE FROM numeri WHERE tipo = 'B2'"_s);
        run(inst_->db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'B2', 2026, 4)"_s);
        run(inst_->db(), u"INSERT INTO articoli (codart, desart, ivart, umart, costo, distrib) VALUES "
                         "('978880400000', 'I PROMESSI SPOSI', '04', 'PZ', 25000, 'ALFA')"_s);
        session_->cod_utente = 1;
        session_->anno_contabile = 2025;
    }
    void cleanup() { stop(); }

    void runCloses()
    {
        write(u"    3"_s);
        auto* w = qobject_cast<Ricres*>(registry_->open(u"ricres"_s));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), kTitolo);
        QCOMPARE(w->Label3->text(), kEtichetta);
        QVERIFY(w->ProgressBar1->isHidden());
        QVERIFY(!w->Command1->isHidden());
        w->Command1->click();
        QVERIFY(msgs_.shown.isEmpty());
        QVERIFY(!isOpen(u"ricres"_s));
        QCOMPARE(value(u"SELECT numero FROM reste WHERE anno = 2026"_s).toInt(), 5);
        QCOMPARE(session_->anno_contabile, qint16(2025));
        QVERIFY(QFile::exists(inst_->paths().file(u"kv/eacq.dat"_s)));
    }

    void missingFile()
    {
        auto* w = qobject_cast<Ricres*>(registry_->open(u"ricres"_s));
        QVERIFY(w);
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.shown[0].prompt, kFileNonEsiste);
        QVERIFY(w->Command1->isHidden());
    }

    void refusedStaysOpen()
    {
        write(u"  1O"_s);
        auto* w = qobject_cast<Ricres*>(registry_->open(u"ricres"_s));
        QVERIFY(w);
        w->Command1->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QVERIFY2(msgs_.shown[0].prompt.contains(u"riga 1"_s), qPrintable(msgs_.shown[0].prompt));
        QVERIFY(isOpen(u"ricres"_s));
        QVERIFY(!w->Command1->isHidden());
        QCOMPARE(value(u"SELECT COUNT(*) FROM reste"_s).toInt(), 0);
    }
};

QTEST_MAIN(TestRicres)
#include "tst_ricres.moc"
