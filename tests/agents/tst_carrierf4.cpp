// F4 in the delivery notes' carrier box opens the agents' windows: the
// editor for an agent's code, the new-agent window for any other number.

#include "../documents/ddtfixture.h"
#include "agents/windows.h"
#include "documents/bol04.h"
#include "documents/bol05.h"
#include "documents/windows.h"
#include "windowfixture.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

class TestCarrierF4 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestCarrierF4() : WindowFixture(kOggi) {}

private:
    // Pending deletions run first, so a window already closed does not count as open.
    bool isOpenNow(const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return registry_->find(name) != nullptr;
    }
    // Needed between the two checks: a window left from the first F4 would make the second one
    // pass whatever the editor does.
    void closeAgentWindows()
    {
        for (const QString& name : {u"ute02"_s, u"ute02a"_s})
            if (FormWindow* w = registry_->find(name)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerDocumentsWindows(r);
                registerAgentWindows(r);
            }))
            QSKIP(qPrintable(skipReason()));
        fillDeliveryNoteData(inst_->db());
        // Agent 3 is replaced, not just added: should the delivery-note data already hold that
        // code, the insert would clash and the name could be another.
        run(inst_->db(), u"DELETE FROM agenti WHERE codage = 3"_s);
        insertRow(inst_->db(), u"agenti"_s, {{u"codage"_s, 3}, {u"dscagente"_s, u"VERDI"_s}});
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void bothWindows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened");
        QTest::newRow("an agent's code") << u"3"_s << u"ute02"_s;
        QTest::newRow("a number no agent has") << u"99"_s << u"ute02a"_s;
    }
    // Both F4 boxes are tried in one test: first the one of the bol05 selection, then the one of
    // the bol04 editor that Command2 opens from it.
    void bothWindows()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        auto* sel = static_cast<Bol05*>(registry_->open(u"bol05"_s));
        sel->codtraw->setText(typed);
        // The key is pressed without Enter or leaving the box, so the window is chosen from the
        // text as it stands.
        QTest::keyClick(sel->codtraw, Qt::Key_F4);
        QVERIFY(isOpenNow(opened));
        QCOMPARE(sel->codtraw->text(), typed);   // nothing comes back
        closeAgentWindows();
        sel->Command2->click();
        auto* ed = static_cast<Bol04*>(registry_->find(u"bol04"_s));
        QVERIFY(ed);
        ed->codtraw->setText(typed);
        QTest::keyClick(ed->codtraw, Qt::Key_F4);
        QVERIFY(isOpenNow(opened));
        QCOMPARE(ed->codtraw->text(), typed);
    }
};

QTEST_MAIN(TestCarrierF4)
#include "tst_carrierf4.moc"
