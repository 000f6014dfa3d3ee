// The publisher statistics window sta03 as the clerk uses it: presets, the
// levels, Enter, the publisher pick-list and "Elabora" with what it hands to
// the result window.

#include "parties/windows.h"
#include "reports/publisherstats.h"
#include "reports/sta03.h"
#include "reports/windows.h"
#include "statsfixture.h"
#include "ui/picklist.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Statistiche;

namespace {

const QDate kOggi(2026, 12, 17);

class Stub : public FormWindow {
public:
    Stub(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    void prepare(const OpenRequest& r) override
    {
        last = r;
        ++*opened;
    }
    OpenRequest last;
    int* opened = nullptr;
};

} // namespace

class TestPublisherWindow : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestPublisherWindow() : WindowFixture(kOggi) {}

private:
    int risultati_ = 0;
    Database& db() { return inst_->db(); }
    Sta03* openSta03() { return static_cast<Sta03*>(registry_->open(u"sta03"_s)); }
    static void pick(QComboBox* box, int key)
    {
        const int i = box->findData(key);
        QVERIFY(i >= 0);
        box->setCurrentIndex(i);
        emit box->activated(i);
    }

private slots:
    void init()
    {
        risultati_ = 0;
        const auto windows = [this](WindowRegistry& r) {
            registerReportsWindows(r);
            registerPartiesWindows(r);
            r.add(u"sta03w"_s, [this](Session& s, WindowRegistry& w) {
                auto* stub = new Stub(s, w, u"sta03w"_s);
                stub->opened = &risultati_;
                return stub;
            });
        };
        if (!start(companySchema(), windows)) QSKIP(qPrintable(skipReason()));
        fillStatsData(db());
        session_->cod_utente = 1;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        session_->anno_contabile = 2026;
        session_->postazione = kPostazione;
    }
    void cleanup() { stop(); }

    void loadAndLevels()
    {
        Sta03* w = openSta03();
        QCOMPARE(w->windowTitle(), u"Statistiche Vendite"_s);
        QCOMPARE(w->Frame3->title(), u"Selezione  testi"_s);
        QCOMPARE(w->Frame2->title(), u"Livello presentazione dati"_s);
        QCOMPARE(w->Frame1->title(), u"Editore"_s);
        QCOMPARE(w->toti->text(), u"Totali  x Titolo x Editore"_s);
        QVERIFY(w->tedi->isChecked() && w->F_tutti->isChecked());
        QVERIFY(!w->Frame1->isEnabled());
        QCOMPARE(w->desforw->text(), u"T U T T I"_s);
        QCOMPARE(w->data1w->text(), u"01/01/2026"_s);
        QCOMPARE(w->data2w->text(), u"31/12/2026"_s);
        QCOMPARE(w->DBCombo1->currentText(), u"2026"_s);
        QCOMPARE(w->DBCombo2->currentIndex(), -1);
        QCOMPARE(w->ProgressBar1->maximum(), 50004);
        QCOMPARE(w->modo_elenco(), u"1"_s);
        w->show();
        w->toti->click();
        QVERIFY(w->Frame1->isEnabled());
        QCOMPARE(w->modo_elenco(), u"2"_s);
        w->codforw->setText(u"4"_s);
        w->tedi->click();
        QCOMPARE(w->desforw->text(), u" T U T T I"_s);
        QVERIFY(w->codforw->text().isEmpty());
        QVERIFY(!w->Frame1->isEnabled());
    }

    void presets()
    {
        Sta03* w = openSta03();
        pick(w->DBCombo1, 2024);
        QCOMPARE(w->data1w->text(), u"01/01/2024"_s);
        QCOMPARE(w->data2w->text(), u"31/12/2024"_s);
        pick(w->DBCombo2, 2);
        QCOMPARE(w->data1w->text(), u"01/02/2024"_s);
        QCOMPARE(w->data2w->text(), u"29/02/2024"_s);
    }

    void enterWalksTheBoxes()
    {
        Sta03* w = openSta03();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        w->data1w->setFocus();
        QTest::keyClick(w->data1w, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->data2w);
        QTest::keyClick(w->data2w, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Command1);
        w->toti->click();
        w->data2w->setFocus();
        QTest::keyClick(w->data2w, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->codforw);
        QTest::keyClick(w->codforw, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Command1);
    }

    void pickerFillsThePublisher()
    {
        run(db(), u"UPDATE editori SET indirizzo = 'VIA BIANCHI 3', cap = '20100', citta = 'MILANO', "
                  "provincia = 'MI' WHERE codeditore = 2"_s);
        Sta03* w = openSta03();
        w->toti->click();
        w->codforw->setText(u"2"_s);
        QTest::keyClick(w->codforw, Qt::Key_F3);
        auto* picker = static_cast<PickListWindow*>(registry_->find(u"for04a"_s));
        QVERIFY(picker);
        int row = -1;
        for (int r = 0; r < picker->rowCount(); ++r)
            if (picker->cell(r, u"codeditore"_s).toInt() == 2) row = r;
        QVERIFY(row >= 0);
        picker->grid()->setCurrentIndex(picker->grid()->model()->index(row, 1));
        picker->pick();
        QCOMPARE(w->codforw->text(), u"2"_s);
        QCOMPARE(w->desforw->text(), u"EINAUDI"_s);
        QCOMPARE(w->indirw->text(), u"VIA BIANCHI 3"_s);
        QCOMPARE(w->capw->text(), u"20100"_s);
        QCOMPARE(w->cittaw->text(), u"MILANO"_s);
        QVERIFY(w->prw->text().isEmpty());
    }

    void elabora_data()
    {
        QTest::addColumn<bool>("perTitolo");
        QTest::addColumn<QString>("data1");
        QTest::addColumn<QString>("data2");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("digits only") << false << u"15032023"_s << QString() << QString() << kDataNonCorretta
                                     << u"data1w"_s;
        QTest::newRow("two years") << false << u"01/12/2022"_s << u"31/01/2023"_s << QString() << kPeriodoDueAnni
                                   << u"data2w"_s;
        QTest::newRow("unknown code") << true << u"01/01/2026"_s << u"31/12/2026"_s << u"999999"_s
                                      << kEditoreInesistente << u"codforw"_s;
        QTest::newRow("no movements") << false << u"01/12/2026"_s << u"31/12/2026"_s << QString()
                                      << kNessunMovimento << QString();
        QTest::newRow("per publisher") << false << u"01/01/2026"_s << u"31/12/2026"_s << QString() << QString()
                                       << QString();
        QTest::newRow("per title, one publisher") << true << u"01/01/2026"_s << QString() << u"2"_s << QString()
                                                  << QString();
    }
    void elabora()
    {
        QFETCH(bool, perTitolo);
        QFETCH(QString, data1);
        QFETCH(QString, data2);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        writeLines(db(), u"venmo"_s, {u"T1|PDE|MONDADORI|1|20|15|8"_s, u"T2|PDE|EINAUDI|1|20|15|8"_s});
        run(db(), u"INSERT INTO stati01 (postazione, desgru, valven) VALUES (:p, 'VECCHIA', 10000)"_s,
            {{u"p"_s, kPostazione}});
        Sta03* w = openSta03();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        if (perTitolo) w->toti->click();
        w->data1w->setText(data1);
        w->data2w->setText(data2);
        w->codforw->setText(code);
        w->Command1->click();
        const int rows = value(u"SELECT COUNT(*) FROM stati01"_s).toInt();
        if (!message.isEmpty()) {
            QCOMPARE(msgs_.lastPrompt(), message);
            QCOMPARE(risultati_, 0);
            if (!focus.isEmpty()) {
                QCOMPARE(QApplication::focusWidget(), w->findChild<QWidget*>(focus));
                QCOMPARE(rows, 1);   // refused: the table untouched
            }
            return;
        }
        QCOMPARE(risultati_, 1);
        QVERIFY(w->ProgressBar1->isHidden());
        auto* result = static_cast<Stub*>(registry_->find(u"sta03w"_s));
        QVERIFY(result);
        const QVariantMap& v = result->last.values;
        QCOMPARE(v.value(u"modo_elenco"_s).toString(), perTitolo ? u"2"_s : u"1"_s);
        QCOMPARE(v.value(u"anno_sel"_s).toInt(), 2026);
        QCOMPARE(v.value(u"data_dal"_s).toDate(), QDate(2026, 1, 1));
        QCOMPARE(v.value(u"data_al"_s).toDate(), data2.isEmpty() ? QDate() : QDate(2026, 12, 31));
        QCOMPARE(v.value(u"des_editore_filtro"_s).toString(), perTitolo ? u"EINAUDI"_s : u"T U T T I"_s);
        QCOMPARE(rows, perTitolo ? 1 : 2);
        if (perTitolo) QCOMPARE(w->desforw->text(), u"EINAUDI"_s);

        // A second run loads the result window afresh.
        w->Command1->click();
        QCOMPARE(risultati_, 2);
    }
};

QTEST_MAIN(TestPublisherWindow)
#include "tst_publisherwindow.moc"
