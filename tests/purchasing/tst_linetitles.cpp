// The purchasing line windows moved to another title in their code box: the
// load line (Ord13), the supplier-order line (Ord01) and the inventory line
// each ask before another title takes a line holding copies typed for the
// one before, No the default, and take it into boxes emptied of the other
// title's values: no copies counted for one title are saved on another.

#include "agents/windows.h"
#include "inventoryfixture.h"
#include "linetitles.h"
#include "loadfixture.h"
#include "orderfixture.h"
#include "purchasing/inv02.h"
#include "purchasing/inv03.h"
#include "purchasing/ord01.h"
#include "purchasing/ord02.h"
#include "purchasing/ord13.h"
#include "purchasing/windows.h"
#include "tables/windows.h"
#include "titles/windows.h"
#include "windowfixture.h"

using namespace Qt::StringLiterals;

namespace {

// The load editor as the line window sees it.
struct QuietEditor final : EditoreCarico {
    void disabilita() override {}
    void abilita() override {}
    void ricarica(const Purchasing::Carichi::Carico&) override {}
    void rigaEliminata(int) override {}
};

} // namespace

class TestLineTitles : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestLineTitles() : WindowFixture(kOggiCarico) {}

private:
    static void enter(QLineEdit* box)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerPurchasingWindows(r);
                registerTitlesWindows(r);
                registerTablesWindows(r);
                registerAgentWindows(r);
            }))
            QSKIP(qPrintable(skipReason()));
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void loadLine()
    {
        fillLoadData(inst_->db());
        RigaDaAprire r;
        r.carico = caricoNuovo();
        r.editore = std::make_shared<QuietEditor>();
        auto* w = qobject_cast<Ord13*>(registry_->open(u"Ord13"_s));
        QVERIFY(w);
        w->apri(r);
        checkOtherTitle(msgs_, w->codarw, w->quanciw, w->desarw, kTitoloUno, kTitoloDue);
        // Nothing saved on either title.
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif"_s).toInt(), 0);
    }

    void supplierOrderLine()
    {
        fillOrderData(inst_->db());
        scriviOrdine(inst_->db(), 1, {{kTitoloB, 1}});
        OpenRequest o;
        o.documento = RifDocumento{u"ORDFOR"_s, u"OF"_s, 2026, 1, false};
        auto* ed = static_cast<Ord02*>(registry_->open(u"ord02"_s, o));
        QVERIFY(ed);
        ed->Command5->click();
        auto* w = qobject_cast<Ord01*>(registry_->find(u"Ord01"_s));
        QVERIFY(w);
        checkOtherTitle(msgs_, w->codarw, w->colliw, w->desarw, kTitoloA, kTitoloB);
    }

    void inventoryLine()
    {
        fillInventoryData(inst_->db());
        resetInventories(inst_->db());
        static_cast<Inv03*>(registry_->open(u"inv03"_s))->Command2->click();
        auto* ed = static_cast<Inv02*>(registry_->find(u"inv02"_s));
        QVERIFY(ed);
        enter(ed->dataw);
        ed->codtraw->setText(u"3"_s);
        enter(ed->codtraw);
        checkOtherTitle(msgs_, ed->codarw, ed->quanw, ed->descrw, kLibroUno, kLibroDue);
    }
};

QTEST_MAIN(TestLineTitles)
#include "tst_linetitles.moc"
