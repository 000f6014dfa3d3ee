// The two terminal inventory windows: the METEOR run opening the inventory
// selection on the document's year, the PDT3100 window's number, date and
// type checks, and the session's year and company left as they were.

#include "app/schema.h"
#include "app/setup.h"
#include "purchasing/inventory.h"
#include "purchasing/windows.h"
#include "stock/handheld/terminalinventory.h"
#include "stock/trxinv.h"
#include "stock/windows.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Stock::InventarioTerminale;

namespace {
// The windows take their proposed dates from this day, while the session is set to 2025, so a test
// can tell which of the two a field came from.
const QDate kOggi(2026, 12, 17);
}

// Each test opens a window through the registry, fills its fields, clicks Command1 and then checks
// the recorded messages, the rows of invte and invmo, and which windows are open. QObject has to
// be the first base for moc. The METEOR window numbers on the current year and passes on to inv03;
// the PDT3100 window lets year, number and date be typed.
class TestTrxinv : public QObject, WindowFixture {
    Q_OBJECT
public:
    TestTrxinv() : WindowFixture(kOggi) {}

private:
    // Writes a one-line file below the installation's own paths, creating the directory first
    // because opening a file does not create it.
    void write(const QString& relative, const QString& line)
    {
        const QString p = inst_->paths().file(relative);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(line.toLatin1() + "\r\n");
    }
    qint64 written() { return value(u"SELECT (SELECT COUNT(*) FROM invte) + (SELECT COUNT(*) FROM invmo)"_s).toLongLong(); }
    QStringList prompts() const
    {
        QStringList p;
        for (const auto& m : msgs_.shown) p << m.prompt;
        return p;
    }

private slots:
    void init()
    {
        // Both sets of windows are registered, since a METEOR run ends by opening inv03 as well as
        // closing its own window.
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerStockWindows(r);
                registerPurchasingWindows(r);
            }))
            QSKIP(qPrintable(skipReason()));
        App::seedCompanyDatabase(inst_->db(), 1, u"LIBRERIA DI PROVA"_s);
        // The next numbers are 11 for 2026 and 4 for 2025, different enough to show which year's
        // counter was read.
        run(inst_->db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'IV', 2026, 10), "
                         "(1, 'IV', 2025, 3)"_s);
        run(inst_->db(), u"INSERT INTO articoli (codart, desart, ivart, umart, prezzo, costo) VALUES "
                         "('978880400000', 'I PROMESSI SPOSI', '04', 'PZ', 120000, 25000)"_s);
        session_->cod_utente = 1;
        // Deliberately not the clock's year: a run that switched the session to 2026 and did not
        // restore it would be noticed.
        session_->anno_contabile = 2025;
    }
    void cleanup() { stop(); }

    void meteorRun()
    {
        // The code is padded to 35 columns and followed by the five-column quantity.
        write(u"meteor/eacq.dat"_s, u"9788804000001"_s.leftJustified(35) + u"    3"_s);
        auto* w = qobject_cast<Trxinvme2*>(registry_->open(u"Trxinvme2"_s));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), kTitoloMeteor);
        QVERIFY(w->Label1->text().endsWith(QDir::toNativeSeparators(inst_->paths().file(u"meteor/eacq.dat"_s))));
        QCOMPARE(w->annow->text(), u"2026"_s);
        QCOMPARE(w->mesew->text(), u"12"_s);
        QVERIFY(w->ProgressBar1->isHidden());
        w->annow->setText(u"2019"_s);   // only has to be filled
        w->Command1->click();
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(prompts().join(u'\n')));
        QVERIFY(!isOpen(u"Trxinvme2"_s));
        QVERIFY(isOpen(u"inv03"_s));
        // The header carries the clock's year and number 11, the counter's 10 plus one, although
        // 2019 was typed in the window.
        QCOMPARE(value(u"SELECT anno FROM invte WHERE numero = 11 AND codutente = 1"_s).toInt(), 2026);
        QCOMPARE(session_->anno_contabile, qint16(2025));
        QCOMPARE(session_->cod_utente, qint16(1));
        // The METEOR window removes the file once it is imported; the PDT3100 window below keeps
        // its own.
        QVERIFY(!QFile::exists(inst_->paths().file(u"meteor/eacq.dat"_s)));
    }

    void meteorRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("month empty") << 0 << kDataOrdine;
        QTest::newRow("no file") << 1 << kFileNonPresente;
        QTest::newRow("number used") << 2 << Purchasing::Inventari::kNumeroInUso;
    }
    // A refusal must leave the window open, its button visible and the file in place, so the user
    // can correct the cause and click again.
    void meteorRefusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        if (kind != 1) write(u"meteor/eacq.dat"_s, u"9788804000001"_s.leftJustified(35) + u"    3"_s);
        // Number 11 is what the counter at 10 gives next. The row is planted before the total is
        // taken, so it does not count as written by the run.
        if (kind == 2)
            run(inst_->db(), u"INSERT INTO invte (codutente, anno, numero, tipodoc) VALUES (1, 2026, 11, 'INVENTARIO')"_s);
        const qint64 before = written();
        auto* w = qobject_cast<Trxinvme2*>(registry_->open(u"Trxinvme2"_s));
        if (kind == 0) w->mesew->clear();
        w->Command1->click();
        QCOMPARE(prompts(), QStringList{message});
        QCOMPARE(written(), before);
        QVERIFY(isOpen(u"Trxinvme2"_s));
        QVERIFY(!w->Command1->isHidden());   // tried again once the file is there
        QCOMPARE(QFile::exists(inst_->paths().file(u"meteor/eacq.dat"_s)), kind != 1);
    }

    void pdtRun()
    {
        // This layout differs from METEOR's: 17 columns come first, then the thirteen-digit code
        // and six columns of quantity.
        write(u"PDT3100/dati.txt"_s, QString(17, u' ') + u"9788804000001"_s + u"     3"_s);
        auto* w = qobject_cast<Trxinvpdt*>(registry_->open(u"Trxinvpdt"_s));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), kTitoloPdt);
        // Here the year proposed is the session's 2025, and the number 4 follows that year's
        // counter at 3; only the date comes from the clock.
        QCOMPARE(w->annow->text(), u"2025"_s);
        QCOMPARE(w->Ultimow->text(), u"4"_s);
        QCOMPARE(w->dataw->text(), u"17/12/2026"_s);
        w->annow->setText(u"2026"_s);
        w->Ultimow->setText(u"7"_s);   // a free number below the counter
        // Eight digits without slashes are accepted and stored as 30 November 2026.
        w->dataw->setText(u"30112026"_s);
        w->Command1->click();
        QCOMPARE(prompts(), QStringList{kImportazioneTerminata});
        QVERIFY(!isOpen(u"Trxinvpdt"_s));
        QCOMPARE(value(u"SELECT dataor FROM invte WHERE codutente = 1 AND anno = 2026 AND numero = 7"_s).toDate(),
                 QDate(2026, 11, 30));
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo WHERE codute = 1 AND bannoc = 2026 AND bnumer = 7"_s).toInt(), 1);
        // The typed number 7 is below the counter, so the counter stays at 10 and the next
        // inventory would still be 11.
        QCOMPARE(value(u"SELECT ultnum FROM numeri WHERE tipo = 'IV' AND anno = 2026"_s).toInt(), 10);
        QCOMPARE(session_->anno_contabile, qint16(2025));
        QVERIFY(QFile::exists(inst_->paths().file(u"PDT3100/dati.txt"_s)));
    }

    void pdtRefusals_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a date") << u"32/13/2024"_s << u"2026"_s << u"11"_s << u"La data inserita non è corretta !!!"_s;
        QTest::newRow("no date") << u""_s << u"2026"_s << u"11"_s << u"Inserire la data !!!"_s;
        QTest::newRow("year 0") << u"17/12/2026"_s << u"0"_s << u"11"_s << kNumeroNonCorretto;
        QTest::newRow("number empty") << u"17/12/2026"_s << u"2026"_s << u""_s << kNumeroNonCorretto;
        QTest::newRow("no file") << u"17/12/2026"_s << u"2026"_s << u"11"_s << u"PDT3100"_s;
    }
    // No file is written in any of these rows. A bad date or number is nevertheless the one
    // message shown, so those checks come before the file is looked for; the last row has good
    // fields and reaches it. Unlike METEOR, this window closes after the refusal.
    void pdtRefusals()
    {
        QFETCH(QString, date);
        QFETCH(QString, year);
        QFETCH(QString, number);
        QFETCH(QString, message);
        auto* w = qobject_cast<Trxinvpdt*>(registry_->open(u"Trxinvpdt"_s));
        w->dataw->setText(date);
        w->annow->setText(year);
        w->Ultimow->setText(number);
        w->Command1->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QVERIFY2(msgs_.shown[0].prompt.contains(message), qPrintable(msgs_.shown[0].prompt));
        QCOMPARE(written(), 0);
        QVERIFY(!isOpen(u"Trxinvpdt"_s));
    }

    void pdtWithoutType()
    {
        write(u"PDT3100/dati.txt"_s, QString(17, u' ') + u"9788804000001"_s + u"     3"_s);
        // The type is removed before the window opens, because opening already checks for it and
        // shows the first message. The click checks again, which gives the second, and this time
        // the window stays open.
        run(inst_->db(), u"DELETE FROM tipodoc WHERE coddoc = 'INVENTARIO'"_s);
        auto* w = qobject_cast<Trxinvpdt*>(registry_->open(u"Trxinvpdt"_s));
        QCOMPARE(prompts(), QStringList{Purchasing::Inventari::kMancaTipo});
        w->Command1->click();
        QCOMPARE(prompts(), (QStringList{Purchasing::Inventari::kMancaTipo, Purchasing::Inventari::kMancaTipo}));
        QCOMPARE(written(), 0);
        QVERIFY(isOpen(u"Trxinvpdt"_s));
    }
};

// These tests create real widgets and therefore need the full application object.
QTEST_MAIN(TestTrxinv)
#include "tst_trxinv.moc"
