// Every window of the system fits a 1366x768 screen: each registered window
// is opened as its menu would open it, and every window then on screen is
// measured.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "windowfixture.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// A 1366x768 screen less a taskbar (40) and a window's title bar and borders
// (32 high, 8 wide): what a window's own area may take.
const QSize kRoom(1366 - 8, 768 - 40 - 32);

} // namespace

class TestWindowSizes : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestWindowSizes() : WindowFixture(QDate(2026, 3, 15)) {}

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase() { stop(); }
    void everyWindowFits_data();
    void everyWindowFits();
};

void TestWindowSizes::initTestCase()
{
    if (!start(App::companySchema(), registerAllWindows)) QSKIP(qPrintable(skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    session_->cod_utente = 1;
    session_->anno_contabile = 2026;
    session_->des_utente = u"ALFA"_s;
}

void TestWindowSizes::cleanup()
{
    registry_->closeAll();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWindowSizes::everyWindowFits_data()
{
    QTest::addColumn<QString>("name");
    if (!registry_) return;
    for (const QString& name : registry_->names()) QTest::newRow(qPrintable(name)) << name;
    QVERIFY(registry_->names().size() > 50);
}

void TestWindowSizes::everyWindowFits()
{
    QFETCH(QString, name);
    QVERIFY(registry_->open(name));
    QTest::qWait(0);
    // The window and whatever it opened on its way.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        const QString what = u"%1 (%2): %3x%4, at least %5x%6"_s.arg(w->objectName(), w->windowTitle())
                                 .arg(w->width())
                                 .arg(w->height())
                                 .arg(w->minimumWidth())
                                 .arg(w->minimumHeight());
        QVERIFY2(w->width() <= kRoom.width() && w->height() <= kRoom.height(), qPrintable(what));
        QVERIFY2(w->minimumWidth() <= kRoom.width() && w->minimumHeight() <= kRoom.height(), qPrintable(what));
    }
}

QTEST_MAIN(TestWindowSizes)
#include "tst_windowsizes.moc"
