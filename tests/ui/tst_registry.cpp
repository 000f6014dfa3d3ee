// The window registry: a window opened to answer another is that window's
// dialog (the dialog window type, which X11 needs to keep it in front, and
// its transient parent), whoever opens it; opened again for nobody it is a
// window of its own again.

#include "ui/registry.h"
#include "windowfixture.h"

#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

class TestRegistry : public QObject, WindowFixture {
    Q_OBJECT
public:
    TestRegistry() : WindowFixture(QDate(2026, 5, 20)) {}

private slots:
    void init()
    {
        const bool ok = start(Schema(), [](WindowRegistry& r) {
            for (const QString& name : {u"apre"_s, u"risponde"_s})
                r.add(name, [name](Session& s, WindowRegistry& reg) { return new FormWindow(s, reg, name); });
        });
        if (!ok) QSKIP(qPrintable(skipReason()));
    }
    void cleanup() { stop(); }

    void answeringWindowIsADialog_data()
    {
        QTest::addColumn<bool>("route");
        QTest::newRow("hand-back") << false;
        QTest::newRow("title route") << true;
    }
    void answeringWindowIsADialog()
    {
        QFETCH(bool, route);
        FormWindow* opener = registry_->open(u"apre"_s);
        QCOMPARE(opener->windowType(), Qt::Window);
        OpenRequest r;
        const HandBack back(opener, [](const Choice&) {});
        if (route)
            r.route.target = back;
        else
            r.handBack = back;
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

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
