// Hand-over between windows and the message box service.

#include "ui/handover.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Checks that a `HandBack` passes a `Choice` to its callback only while the widget it was made for
// exists, and that `mostra_msg` turns a numeric style into the right message box and answer
// number. The hand-over tests build their own widgets and read the outcome from captured variables
// and from what `deliver` returns. The message box test runs table rows through a real
// `DialogMessageService` and presses the buttons from a timer, since the call blocks while the box
// is up.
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
    // The callback has run by the time `deliver` returns, so `received` can be compared at once.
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
    // The hand-back notices the deletion by itself: nobody tells `back`, yet it stops being live
    // and refuses the choice without running the callback.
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
    // A route nobody has filled in holds a blank as its search mode, not a null character, and a
    // target that delivers nowhere.
    QCOMPARE(char(route.modo_ricerca_art), ' ');
    QVERIFY(!route.target.isLive());
}

void TestHandover::messageBox_data()
{
    // `press` is clicked and gives `answer`; Enter presses the default button
    // the style names and gives `enterAnswer`.
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("enterAnswer");
    QTest::newRow("ok, no icon") << 0 << int(QMessageBox::Ok) << 1 << int(QMessageBox::NoIcon) << 1;
    QTest::newRow("stop") << 16 << int(QMessageBox::Ok) << 1 << int(QMessageBox::Critical) << 1;
    QTest::newRow("yes/no yes") << 4 << int(QMessageBox::Yes) << 6 << int(QMessageBox::NoIcon) << 6;
    QTest::newRow("yes/no no, stop") << 20 << int(QMessageBox::No) << 7 << int(QMessageBox::Critical) << 6;
    QTest::newRow("yes/no, question") << 36 << int(QMessageBox::No) << 7 << int(QMessageBox::Question) << 6;
    // Styles are sums: 276 is 4 (yes/no) + 16 (stop) + 256 (second button the default), so Enter
    // answers 7, No, where plain 20 answers 6, Yes.
    QTest::newRow("yes/no, stop, No the default") << 276 << int(QMessageBox::Yes) << 6 << int(QMessageBox::Critical) << 7;
    QTest::newRow("yes/no, No the default") << 260 << int(QMessageBox::No) << 7 << int(QMessageBox::NoIcon) << 7;
    QTest::newRow("ok/cancel cancel") << 1 << int(QMessageBox::Cancel) << 2 << int(QMessageBox::NoIcon) << 1;
    QTest::newRow("ok/cancel, Cancel the default") << 257 << int(QMessageBox::Ok) << 1 << int(QMessageBox::NoIcon) << 2;
    QTest::newRow("yes/no/cancel") << 3 << int(QMessageBox::No) << 7 << int(QMessageBox::NoIcon) << 6;
    QTest::newRow("yes/no/cancel, No the default") << 3 + 256 << int(QMessageBox::Cancel) << 2 << int(QMessageBox::NoIcon) << 7;
    QTest::newRow("yes/no/cancel, Cancel the default, exclamation")
        << 3 + 48 + 512 << int(QMessageBox::Yes) << 6 << int(QMessageBox::Warning) << 2;
    // The 256 asks for a second button, but this box has only OK; Enter must still press OK and
    // answer 1.
    QTest::newRow("ok alone, a second default it has not") << 64 + 256 << int(QMessageBox::Ok) << 1
                                                             << int(QMessageBox::Information) << 1;
}

void TestHandover::messageBox()
{
    QFETCH(int, style);
    QFETCH(int, press);
    QFETCH(int, answer);
    QFETCH(int, icon);
    QFETCH(int, enterAnswer);
    DialogMessageService service;
    QString seenTitle;
    int seenIcon = -1;
    const auto answerWith = [&](const std::function<void(QMessageBox*)>& act) {
        // Queued before the box exists: the box's own event loop fires it, when the box is already
        // the active modal widget. Capturing by reference holds because `mostra_msg` does not
        // return until the box is closed.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenTitle = box->windowTitle();
            seenIcon = box->icon();
            act(box);
        });
        return mostra_msg(service, QStringLiteral("Prova"), style);
    };
    QCOMPARE(answerWith([&](QMessageBox* box) { box->button(QMessageBox::StandardButton(press))->click(); }), answer);
    QCOMPARE(seenTitle, applicationTitle());
    QCOMPARE(seenIcon, icon);
    // A second box of the same style, this time answered from the keyboard; title and icon were
    // already compared from the first one.
    QCOMPARE(answerWith([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }), enterAnswer);
}

QTEST_MAIN(TestHandover)
#include "tst_handover.moc"
