// Enter in the title list art06 for a search opened by the invoice editor:
// the title lands in the invoice's line, priced by the title's defaults, and
// the search and its list close.

#include "../documents/fatturafixture.h"
#include "app/schema.h"
#include "app/windows.h"
#include "documents/fat02.h"
#include "titles/art06.h"
#include "titles/lis01.h"
#include "windowfixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Follows one title through three windows: the invoice, the search opened with F3 from its empty
// title box, and the list the search opens. Enter in the list hands the title back to the invoice
// line. Windows are looked up in the registry by key, so a step fails at once if the one before it
// opened nothing. The fixture is started before the test and stopped after it.
class TestTitleRoutes : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestTitleRoutes() : WindowFixture(kOggi) {}

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerAllWindows)) QSKIP(qPrintable(skipReason()));
        fillInvoiceData(inst_->db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void invoiceLineTakesTheTitle()
    {
        OpenRequest r;
        r.documento = RifDocumento{u"FATTIMM"_s, QString(), 2026, 5, true};
        auto* w = static_cast<Fat02*>(registry_->open(u"fat02"_s, r));
        QVERIFY(w);
        w->codcliw->setText(u"2"_s);
        QTest::keyClick(w->codcliw, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
        w->codarw->clear();
        QTest::keyClick(w->codarw, Qt::Key_F3);
        auto* search = qobject_cast<Lis01*>(registry_->find(u"lis01"_s));
        QVERIFY(search);
        search->codw->setText(kTitoloA);
        search->selez();
        auto* list = qobject_cast<Art06*>(registry_->find(u"art06"_s));
        QVERIFY(list);
        // With a single row there is no doubt which title Enter picks.
        QCOMPARE(list->rowCount(), 1);
        list->flex1->setFocus();
        QTest::keyClick(list->flex1, Qt::Key_Return);
        QCOMPARE(w->codarw->text(), kTitoloA);
        QCOMPARE(w->descrw->text(), u"I PROMESSI SPOSI"_s);
        QCOMPARE(w->prezzow->text(), u"12,00"_s);
        // Asks the window, not the application, for its focus, so the check holds even if the
        // window is not active.
        QCOMPARE(w->focusWidget(), w->quanw);
        QVERIFY(!isOpen(u"art06"_s));
        QVERIFY(!isOpen(u"lis01"_s));
        QVERIFY(!isOpen(u"art03b"_s));
    }
};

QTEST_MAIN(TestTitleRoutes)
#include "tst_titleroutes.moc"
