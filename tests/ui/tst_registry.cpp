// The window registry: a window opened to answer another (a hand-back, a
// title route, an opener waiting disabled behind it) is that window's
// dialog (the dialog window type, which X11 needs to keep it in front, and
// its transient parent), whoever opens it; opened again for nobody it is a
// window of its own again. On a real X server (Xvfb, openbox) the window
// system holds the same, and a click that raises the opener leaves the
// answer in front of it.

#include "ui/registry.h"
#include "windowfixture.h"
#include "xdisplay.h"

#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

class TestRegistry : public QObject, WindowFixture {
    Q_OBJECT
public:
    TestRegistry() : WindowFixture(QDate(2026, 5, 20)) {}

private:
    enum How { HandBackTo, RouteTo, Waits };
    static OpenRequest answering(QWidget* opener, How how)
    {
        OpenRequest r;
        const HandBack back(opener, [](const Choice&) {});
        if (how == RouteTo) r.route.target = back;
        if (how == HandBackTo) r.handBack = back;
        if (how == Waits) r.answers = opener;
        return r;
    }

private slots:
    void init()
    {
        const bool ok = start(Schema(), [](WindowRegistry& r) {
            for (const QString& name : {u"apre"_s, u"risponde"_s, u"mezzo"_s, u"altro"_s})
                r.add(name, [name](Session& s, WindowRegistry& reg) { return new FormWindow(s, reg, name); });
        });
        if (!ok) QSKIP(qPrintable(skipReason()));
    }
    void cleanup() { stop(); }

    void answeringWindowIsADialog_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("hand-back") << int(HandBackTo);
        QTest::newRow("title route") << int(RouteTo);
        QTest::newRow("opener waiting disabled") << int(Waits);
    }
    void answeringWindowIsADialog()
    {
        QFETCH(int, how);
        FormWindow* opener = registry_->open(u"apre"_s);
        QCOMPARE(opener->windowType(), Qt::Window);
        const OpenRequest r = answering(opener, How(how));
        FormWindow* answer = registry_->open(u"risponde"_s, r);
        QCOMPARE(answer->windowType(), Qt::Dialog);
        QVERIFY(answer->isVisible());
        QVERIFY(answer->windowHandle());
        QCOMPARE(answer->windowHandle()->transientParent(), opener->windowHandle());
        QCOMPARE(answer->windowHandle()->type(), Qt::Dialog);
        // Opened again for nobody (from a menu): a window of its own.
        QCOMPARE(registry_->open(u"risponde"_s), answer);
        QCOMPARE(answer->windowType(), Qt::Window);
        QVERIFY(answer->isVisible());
        QCOMPARE(answer->windowHandle()->transientParent(), static_cast<QWindow*>(nullptr));
        // And for its opener again.
        registry_->open(u"risponde"_s, r);
        QCOMPARE(answer->windowType(), Qt::Dialog);
        QCOMPARE(answer->windowHandle()->transientParent(), opener->windowHandle());
    }

    // An opener that hides itself while its answer works (a line window
    // behind the title search it opened) stands for the window it answers:
    // the answer stays in front of that one, which is on screen.
    void hiddenOpenerStandsForTheOneItAnswers()
    {
        FormWindow* opener = registry_->open(u"apre"_s);
        FormWindow* middle = registry_->open(u"mezzo"_s, answering(opener, Waits));
        middle->hide();
        FormWindow* answer = registry_->open(u"risponde"_s, answering(middle, HandBackTo));
        QCOMPARE(answer->windowType(), Qt::Dialog);
        QCOMPARE(answer->windowHandle()->transientParent(), opener->windowHandle());
        // Shown, it is answered itself.
        middle->show();
        registry_->open(u"risponde"_s, answering(middle, HandBackTo));
        QCOMPARE(answer->windowHandle()->transientParent(), middle->windowHandle());
    }

    // On a real X server: the window system is told whose dialog the answer
    // is, and a click that raises its opener (above a third window) leaves
    // the answer in front of it.
    void answerStaysInFrontOnScreen_data() { answeringWindowIsADialog_data(); }
    void answerStaysInFrontOnScreen()
    {
        QFETCH(int, how);
        XDisplay& x = XDisplay::get();
        if (!x.running()) QSKIP(qPrintable(x.reason()));
        FormWindow* opener = registry_->open(u"apre"_s);
        opener->resize(900, 600);
        FormWindow* answer = registry_->open(u"risponde"_s, answering(opener, How(how)));
        answer->resize(300, 200);
        if (how == Waits) opener->setEnabled(false);
        QVERIFY(QTest::qWaitForWindowExposed(opener));
        QVERIFY(QTest::qWaitForWindowExposed(answer));
        const auto id = [](QWidget* w) { return xcb_window_t(w->winId()); };
        QTRY_COMPARE(x.transientFor(id(answer)), id(opener));
        QTRY_VERIFY(x.windowTypes(id(answer)).contains(u"_NET_WM_WINDOW_TYPE_DIALOG"_s));
        QCOMPARE(x.transientFor(id(opener)), xcb_window_t(0));
        if (!x.managed()) QSKIP("nessun gestore di finestre (openbox) su questo server X");
        FormWindow* other = registry_->open(u"altro"_s);
        QVERIFY(QTest::qWaitForWindowExposed(other));
        QTRY_VERIFY(x.above(id(other), id(answer)));
        // The click on the opener: raised and made active.
        opener->raise();
        opener->activateWindow();
        QTRY_VERIFY(x.above(id(opener), id(other)));
        QVERIFY(x.above(id(answer), id(opener)));
    }

    // A window never answers itself.
    void openerItselfStaysAWindow()
    {
        FormWindow* w = registry_->open(u"apre"_s);
        OpenRequest r;
        r.handBack = HandBack(w, [](const Choice&) {});
        QCOMPARE(registry_->open(u"apre"_s, r), w);
        QCOMPARE(w->windowType(), Qt::Window);
    }
};

QUILLMAR_X_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
