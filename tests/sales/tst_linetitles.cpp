// The sales line windows moved to another title in their code box: the
// customer order asks before another title takes a line holding copies typed
// for the one before, No the default, and takes it into boxes emptied of the
// other title's values; at the counter, where a scanned code sells at once,
// another code typed clears the description of the title shown, never a
// question.

#include "app/schema.h"
#include "app/setup.h"
#include "linetitles.h"
#include "orderfixture.h"
#include "recordingwindow.h"
#include "sales/ven02.h"
#include "sales/ven07.h"
#include "sales/windows.h"
#include "salefixture.h"
#include "windowfixture.h"

using namespace Qt::StringLiterals;

class TestLineTitles : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestLineTitles() : WindowFixture(OrderFixture::kOggi) {}

private slots:
    void init()
    {
        receipt_ = std::make_shared<SaleFixture::FakeReceipt>();
        if (!start(App::companySchema(), [this](WindowRegistry& r) {
                registerSalesWindows(r);
                registerRecording(r, {u"bol01"_s, u"bol02"_s, u"Art14"_s, u"ali02"_s, u"ven03"_s, u"cli04"_s,
                                      u"lis01"_s});
                r.add(u"ven07"_s, [this](Session& s, WindowRegistry& w) { return new Ven07(s, w, receipt_); });
            }))
            QSKIP(qPrintable(skipReason()));
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup()
    {
        stop();
        receipt_.reset();
    }

    void customerOrderLine()
    {
        Database& db = inst_->db();
        OrderFixture::fillOrderData(db);
        OrderFixture::order(db, 1, 2026, 1);
        run(db, u"INSERT INTO articoli (codart, desart, prezzo, ivart, umart) VALUES "
                "('A1', 'IL NOME DELLA ROSA', 125000, '04', 'PZ'), ('A2', 'IL GATTOPARDO', 98000, '04', 'PZ')"_s);
        OpenRequest r;
        r.documento = RifDocumento{u"ORDCLI"_s, QString(), 2026, 1, false};
        auto* w = static_cast<Ven02*>(registry_->open(u"ven02"_s, r));
        QVERIFY(w);
        w->show();
        checkOtherTitle(msgs_, w->codarw, w->colliw, w->descrw, u"A1"_s, u"A2"_s);
    }

    void counterClearsWithoutAQuestion()
    {
        Database& db = inst_->db();
        App::seedCompanyDatabase(db, 1, u"ALFA"_s);
        SaleFixture::reset(db);
        session_->settings.cod_listino = u"01"_s;
        auto* w = qobject_cast<Ven07*>(registry_->open(u"ven07"_s));
        QVERIFY(w);
        // A title chosen in the search: its code and description shown.
        QTest::keyClick(w->eanw, Qt::Key_F3);
        auto* search = dynamic_cast<RecordingWindow*>(registry_->find(u"lis01"_s));
        QVERIFY(search);
        QVERIFY(search->last.route.target.deliver(Choice({{u"codart"_s, SaleFixture::kUno}})));
        QCOMPARE(w->eanw->text(), SaleFixture::kUno);
        QVERIFY(!w->descrw->text().isEmpty());
        msgs_.shown.clear();
        // Another code scanned over it: the description goes, nothing asked.
        w->eanw->setFocus();
        w->eanw->selectAll();
        QTest::keyClicks(w->eanw, SaleFixture::kZero);
        QCOMPARE(w->descrw->text(), QString());
        QVERIFY(msgs_.shown.isEmpty());
        QTest::keyClick(w->eanw, Qt::Key_Return);
        QCOMPARE(w->righe().size(), 1);
        QCOMPARE(w->righe().first().articoli.trimmed(), SaleFixture::kZero);
        QVERIFY(msgs_.shown.isEmpty());
    }

private:
    std::shared_ptr<SaleFixture::FakeReceipt> receipt_;
};

QTEST_MAIN(TestLineTitles)
#include "tst_linetitles.moc"
