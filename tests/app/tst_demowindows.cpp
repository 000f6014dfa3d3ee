// The demo's texts as its windows show them, on both engines: the cash
// closing's account descriptions and the distributor's name in the
// selection and statistics windows stand whole in their boxes, the windows
// within a 1366x768 screen.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "windowfixture.h"

#include <QLineEdit>
#include <QStyle>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 6, 15);
const QSize kRoom(1366 - 8, 768 - 40 - 32);   // as tst_windowsizes measures
const QString kDistributore = u"MESSAGGERIE LIBRARIE EMILIANE"_s;

// The box shows all of its text.
bool whole(const QLineEdit* box, QString* why)
{
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int room = box->width() - 2 * frame - 4;   // the line edit's own margins
    const int text = box->fontMetrics().horizontalAdvance(box->text());
    *why = u"%1 \"%2\": %3 px of text in %4 px"_s.arg(box->objectName(), box->text()).arg(text).arg(room);
    return !box->text().isEmpty() && text <= room;
}

} // namespace

class TestDemoWindows : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestDemoWindows() : WindowFixture(kOggi) {}

private:
    FormWindow* shown(const QString& name)
    {
        FormWindow* w = registry_->open(name);
        if (!w) return nullptr;
        QCoreApplication::processEvents();
        return w;
    }
    void fits(const QWidget* w)
    {
        QVERIFY2(w->width() <= kRoom.width() && w->height() <= kRoom.height(),
                 qPrintable(u"%1: %2x%3"_s.arg(w->objectName()).arg(w->width()).arg(w->height())));
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerAllWindows)) QSKIP(qPrintable(skipReason()));
        try {
            App::fillDemoCompany(inst_->db(), inst_->paths(), u"demo"_s, 2026, kOggi);
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.fullText()));
        }
        session_->cod_utente = 1;
        session_->anno_contabile = session_->anno_contabile2 = 2026;
        session_->des_utente = u"LIBRERIA QUILLMAR"_s;
    }
    void cleanup() { stop(); }

    void cashClosingLabels()
    {
        FormWindow* w = shown(u"sca09"_s);
        QVERIFY(w);
        fits(w);
        int checked = 0;
        for (const char* name : {"fondow", "descriw", "descasaw", "desstaw", "gtgdw", "Fnonpaw", "desabw", "desvaw",
                                 "desvew", "dessaw"}) {
            auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(name));
            QVERIFY(box);
            if (box->text().isEmpty()) continue;   // an account the demo's chart lacks
            QString why;
            QVERIFY2(whole(box, &why), qPrintable(why));
            ++checked;
        }
        // The demo's own rows: the bank, the various collections, the notes not paid.
        QVERIFY(checked >= 5);
        QCOMPARE(w->findChild<QLineEdit*>(u"Fnonpaw"_s)->text(), u"Fatture e DDT non pagate"_s);
    }

    void distributorNames_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("supplier orders' selection") << u"ord03"_s;
        QTest::newRow("loads' selection") << u"ord09"_s;
        QTest::newRow("distributor statistics") << u"sta01"_s;
    }
    void distributorNames()
    {
        QFETCH(QString, window);
        FormWindow* w = shown(window);
        QVERIFY(w);
        auto* code = w->findChild<QLineEdit*>(u"codforw"_s);
        auto* name = w->findChild<QLineEdit*>(u"desforw"_s);
        QVERIFY(code && name);
        // The name as the distributor's look-up or pick-list puts it there.
        name->setText(kDistributore);
        QCoreApplication::processEvents();
        fits(w);
        QString why;
        QVERIFY2(whole(name, &why), qPrintable(why));
    }
};

QTEST_MAIN(TestDemoWindows)
#include "tst_demowindows.moc"
