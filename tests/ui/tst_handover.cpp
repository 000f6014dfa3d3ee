// Hand-over between windows and the message box service.

#include "ui/handover.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

class TestHandover : public QObject {
    Q_OBJECT
private slots:
    void choiceReachesItsOpener();
    void closedOpenerReceivesNothing();
    void emptyHandBackWritesNowhere();
    void messageBox_data();
    void messageBox();
};

void TestHandover::choiceReachesItsOpener()
{
    QWidget opener;
    QWidget other;
    QString received;
    QString otherReceived;
    HandBack toOpener(&opener, [&](const Choice& c) { received = c.text(QStringLiteral("codali")); });
    HandBack toOther(&other, [&](const Choice& c) { otherReceived = c.text(QStringLiteral("codali")); });
    QVERIFY(toOpener.deliver(Choice({{QStringLiteral("codali"), QStringLiteral("22")}})));
    QCOMPARE(received, QStringLiteral("22"));
    QVERIFY(otherReceived.isEmpty());
    Q_UNUSED(toOther);
}

void TestHandover::closedOpenerReceivesNothing()
{
    int calls = 0;
    auto* opener = new QWidget;
    HandBack back(opener, [&](const Choice&) { ++calls; });
    QVERIFY(back.isLive());
    delete opener;
    QVERIFY(!back.isLive());
    QVERIFY(!back.deliver(Choice({{QStringLiteral("codcliente"), 5}})));
    QCOMPARE(calls, 0);
}

void TestHandover::emptyHandBackWritesNowhere()
{
    HandBack nobody;
    QVERIFY(!nobody.isLive());
    QVERIFY(!nobody.deliver(Choice({{QStringLiteral("codcliente"), 5}})));
    TitleRoute route;
    QCOMPARE(char(route.modo_ricerca_art), ' ');
    QVERIFY(!route.target.isLive());
}

void TestHandover::messageBox_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("icon");
    QTest::newRow("ok, no icon") << 0 << int(QMessageBox::Ok) << 1 << int(QMessageBox::NoIcon);
    QTest::newRow("stop") << 16 << int(QMessageBox::Ok) << 1 << int(QMessageBox::Critical);
    QTest::newRow("yes/no yes") << 4 << int(QMessageBox::Yes) << 6 << int(QMessageBox::NoIcon);
    QTest::newRow("yes/no no, stop") << 20 << int(QMessageBox::No) << 7 << int(QMessageBox::Critical);
    QTest::newRow("ok/cancel cancel") << 1 << int(QMessageBox::Cancel) << 2 << int(QMessageBox::NoIcon);
    QTest::newRow("information") << 64 << int(QMessageBox::Ok) << 1 << int(QMessageBox::Information);
}

void TestHandover::messageBox()
{
    QFETCH(int, style);
    QFETCH(int, press);
    QFETCH(int, answer);
    QFETCH(int, icon);
    DialogMessageService service;
    QString seenTitle;
    int seenIcon = -1;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        box->button(QMessageBox::StandardButton(press))->click();
    });
    QCOMPARE(mostra_msg(service, QStringLiteral("Prova"), style), answer);
    QCOMPARE(seenTitle, applicationTitle());
    QCOMPARE(seenIcon, icon);
}

QTEST_MAIN(TestHandover)
#include "tst_handover.moc"
