// The order download launcher (ricord) offscreen: the transfer batch under
// the base folder started detached and the button hidden; a missing and a
// non-executable batch named, the button kept.

#include "app/schema.h"
#include "stock/handheld/orderdownload.h"
#include "stock/ricord.h"
#include "stock/windows.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestRicord : public QObject, WindowFixture {
    Q_OBJECT
public:
    TestRicord() : WindowFixture(QDate(2026, 6, 15)) {}

private:
    QString batch() { return Stock::Terminalino::batchScarico(session_->paths); }
    QString marker() { return QFileInfo(batch()).absolutePath() + u"/scaricato"_s; }
    void scriviBatch(bool eseguibile)
    {
        QDir().mkpath(QFileInfo(batch()).absolutePath());
        QFile f(batch());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/scaricato\"\n");
        f.close();
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (eseguibile) p |= QFile::ExeOwner;
        QVERIFY(f.setPermissions(p));
    }
    Ricord* apri() { return qobject_cast<Ricord*>(registry_->open(u"ricord"_s)); }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerStockWindows)) QSKIP(qPrintable(skipReason()));
    }
    void cleanup() { stop(); }

    void window()
    {
        Ricord* w = apri();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Ricezione Ordine da Terminalino Meteor ECO 486"_s);
        QCOMPARE(w->Label3->text(), u"Attenzione !!!"_s);
        QCOMPARE(w->Label2->text(), u"1 - Collegare il terminalino Meteor ECO 486 al cavo seriale"_s);
        QCOMPARE(w->Label1->text(), u"2 -Cliccare su OK per scaricare gli  ordini  inseriti sul terminalino"_s);
        QVERIFY(batch().endsWith(u"/kv/prgmete.bat"_s));
        QVERIFY(batch().startsWith(session_->paths.base()));
    }

    void startsDetached()
    {
        scriviBatch(true);
        Ricord* w = apri();
        w->show();
        w->Command1->click();
        QVERIFY(msgs_.shown.isEmpty());
        QVERIFY(w->Command1->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker()), 10000);
        w->Command2->click();
        QVERIFY(!isOpen(u"ricord"_s));
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << false << u"non esiste"_s;
        QTest::newRow("not executable") << true << u"non è eseguibile"_s;
    }
    void refusals()
    {
        QFETCH(bool, present);
        QFETCH(QString, message);
        if (present) scriviBatch(false);
        Ricord* w = apri();
        w->show();
        w->Command1->click();
        QVERIFY2(msgs_.lastPrompt().contains(message), qPrintable(msgs_.lastPrompt()));
        QVERIFY(msgs_.lastPrompt().contains(batch()));
        QVERIFY(!w->Command1->isHidden());
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(marker()));
    }
};

QTEST_MAIN(TestRicord)
#include "tst_ricord.moc"
