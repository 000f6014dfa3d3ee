// The document editors' line moved to another title in its code box: the
// invoice, the delivery note and the return each ask before another title
// takes a line holding copies typed for the one before, No the default, and
// take it into boxes emptied of the other title's values.

#include "documents/bol04.h"
#include "documents/bol05.h"
#include "documents/fat02.h"
#include "documents/fat07.h"
#include "documents/windows.h"
#include "fatturafixture.h"
#include "linetitles.h"
#include "windowfixture.h"

using namespace Qt::StringLiterals;

class TestLineTitles : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestLineTitles() : WindowFixture(kOggi) {}

private:
    static void enter(QLineEdit* box, const QString& text)
    {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerDocumentsWindows)) QSKIP(qPrintable(skipReason()));
        fillInvoiceData(inst_->db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void invoice()
    {
        OpenRequest r;
        r.documento = RifDocumento{u"FATTIMM"_s, QString(), 2026, 4, true};
        auto* w = static_cast<Fat02*>(registry_->open(u"fat02"_s, r));
        enter(w->codcliw, u"2"_s);
        checkOtherTitle(msgs_, w->codarw, w->quanw, w->descrw, kTitoloA, kTitoloB);
    }

    void deliveryNote()
    {
        static_cast<Bol05*>(registry_->open(u"bol05"_s))->Command2->click();
        auto* w = static_cast<Bol04*>(registry_->find(u"bol04"_s));
        QVERIFY(w);
        enter(w->dataw, u"15/06/2026"_s);
        checkOtherTitle(msgs_, w->codarw, w->quanw, w->descrw, kTitoloA, kTitoloB);
    }

    void returnToDistributor()
    {
        run(inst_->db(), u"DELETE FROM numeri WHERE tipo = 'B2'"_s);
        run(inst_->db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'B2', 2026, 6)"_s);
        run(inst_->db(), u"INSERT INTO distributori (coddistrib, dscdistrib, stato, codpagamento) VALUES "
                         "(1, 'MESSAGGERIE LIBRARIE', 'A', 0)"_s);
        OpenRequest r;
        r.documento = RifDocumento{u"DDTRESFOR"_s, u"B2"_s, 2026, 7, true};
        auto* w = static_cast<Fat07*>(registry_->open(u"fat07"_s, r));
        enter(w->codforw, u"1"_s);
        checkOtherTitle(msgs_, w->codarw, w->quanw, w->descrw, kTitoloA, kTitoloB);
    }
};

QTEST_MAIN(TestLineTitles)
#include "tst_linetitles.moc"
