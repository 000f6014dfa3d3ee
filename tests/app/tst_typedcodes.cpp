// Keys as the program runs them (the entry manners installed): a code typed
// in a document editor's party box and Enter looks the party up, fills its
// name and moves on, whatever part of the window handles the key; a plain box
// still moves on with Enter; the customer pick-list opened from a code box
// begins at the code typed; Esc closes a window, the statistics result too.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "reports/sta01w.h"
#include "ui/entrymanners.h"
#include "ui/formwindow.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A window whose code box is looked up by the window's own filter, beside a
// box nobody watches, and a box whose handler puts the cursor elsewhere.
class Watching : public FormWindow {
public:
    Watching(Session& s, WindowRegistry& r) : FormWindow(s, r, u"watching"_s)
    {
        auto* v = new QVBoxLayout(this);
        for (QLineEdit** b : {&codw, &desw, &plainw, &lastw}) {
            *b = new QLineEdit(this);
            v->addWidget(*b);
        }
        codw->setObjectName(u"codw"_s);
        desw->setObjectName(u"desw"_s);
        plainw->setObjectName(u"plainw"_s);
        lastw->setObjectName(u"lastw"_s);
        codw->installEventFilter(this);
        desw->installEventFilter(this);
    }
    QLineEdit *codw, *desw, *plainw, *lastw;
    int lookups = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            if (watched == codw && enter) {
                ++lookups;
                desw->setText(u"TROVATO "_s + codw->text());
                desw->setFocus();
                return true;
            }
            // desw watches only F3: Enter is left to the manners.
            if (watched == desw && key == Qt::Key_F3) return true;
        }
        return FormWindow::eventFilter(watched, event);
    }
};

} // namespace

class TestTypedCodes : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestTypedCodes() : WindowFixture(QDate(2026, 6, 15)) {}

private:
    void show(QWidget* w)
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Types a code in a box and presses Enter, as the clerk does.
    void type(QLineEdit* box, const QString& code)
    {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
    }
    FormWindow* openEditor(const QString& name)
    {
        OpenRequest r;
        if (name == u"bol04")
            r.documento = RifDocumento{u"DDTVEN"_s, u"B1"_s, 2026, 0, true};
        else if (name == u"ord02")
            r.documento = RifDocumento{u"ORDFOR"_s, u"OF"_s, 2026, 0, true};
        else if (name == u"ven02")
            r.documento = RifDocumento{u"ORDCLI"_s, QString(), 2026, 0, true};
        return registry_->open(name, r);
    }

private slots:
    void initTestCase() { EntryManners::install(*qApp); }
    void init()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerAllWindows(r);
                r.add(u"watching"_s, [](Session& s, WindowRegistry& w) { return new Watching(s, w); });
            }))
            QSKIP(qPrintable(skipReason()));
        Database& db = inst_->db();
        App::seedCompanyDatabase(db, 1, u"ALFA"_s);
        // By name BIANCHI (4) comes first: a pick-list opened on its first row shows 4.
        run(db, u"INSERT INTO clienti (codcliente, dsccliente, stato, sconto, codpagamento) VALUES "
                "(2, 'ROSSI MARIO', 'A', 0, 0), (3, 'VERDI ANNA', 'A', 0, 0), (4, 'BIANCHI LAURA', 'A', 0, 0)"_s);
        run(db, u"INSERT INTO distributori (coddistrib, dscdistrib, stato, codlif, citta) VALUES "
                "(1, 'MESSAGGERIE LIBRARIE', 'A', '01', 'Bologna')"_s);
        run(db, u"INSERT INTO editori (codeditore, dsceditore, stato, coddistrib, sel) VALUES (1, 'MONDADORI', 'A', 1, '')"_s);
        for (const char* sql : {"DELETE FROM numeri WHERE codutente = 1 AND anno = 2026 AND tipo IN ('B1', 'OF')",
                                "INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'B1', 2026, 41), (1, 'OF', 2026, 0)"})
            run(db, QString::fromLatin1(sql));
        if (!value(u"SELECT COUNT(*) FROM tipodoc WHERE coddoc = 'DDTVEN'"_s).toInt())
            run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES ('DDTVEN', 'DDT vendita', 'SI', 'B1', 'B')"_s);
        if (!value(u"SELECT COUNT(*) FROM tipodoc WHERE coddoc = 'ORDFOR'"_s).toInt())
            run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES ('ORDFOR', 'Ordine a distributore', 'NO', 'OF', 'A')"_s);
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->des_utente = u"ALFA"_s;
    }
    void cleanup() { stop(); }

    // The manners leave Enter to the filter the window put on a box; a box
    // nobody watches, or watched for other keys, moves on as before.
    void enterGoesToTheWindowFirst()
    {
        auto* w = static_cast<Watching*>(registry_->open(u"watching"_s));
        show(w);
        type(w->codw, u"12"_s);
        QCOMPARE(w->lookups, 1);
        QCOMPARE(w->desw->text(), u"TROVATO 12"_s);
        // The handler's focus stands: no extra step past desw.
        QCOMPARE(QApplication::focusWidget(), w->desw);
        QTest::keyClick(w->desw, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->plainw);
        QTest::keyClick(w->plainw, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->lastw);
        QCOMPARE(w->lookups, 1);
    }

    // Every document editor's party code box: Enter looks the code up, fills
    // the name and puts the cursor in the next box.
    void codeBoxLooksUp_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("codeBox");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("nameBox");
        QTest::addColumn<QString>("name");
        QTest::newRow("bol04 customer") << u"bol04"_s << u"codcliw"_s << u"2"_s << u"descliw"_s << u"ROSSI MARIO"_s;
        QTest::newRow("ven02 customer") << u"ven02"_s << u"codcliw"_s << u"3"_s << u"descliw"_s << u"VERDI ANNA"_s;
        QTest::newRow("ord02 distributor") << u"ord02"_s << u"codforw"_s << u"1"_s << u"desforw"_s
                                           << u"MESSAGGERIE LIBRARIE"_s;
    }
    void codeBoxLooksUp()
    {
        QFETCH(QString, window);
        QFETCH(QString, codeBox);
        QFETCH(QString, code);
        QFETCH(QString, nameBox);
        QFETCH(QString, name);
        FormWindow* w = openEditor(window);
        QVERIFY(w);
        show(w);
        auto* codeW = w->findChild<QLineEdit*>(codeBox);
        auto* nameW = w->findChild<QLineEdit*>(nameBox);
        QVERIFY(codeW && nameW);
        type(codeW, code);
        QCOMPARE(nameW->text(), name);
        QCOMPARE(QApplication::focusWidget(), nameW);
    }

    // F3 on a typed customer code: the pick-list begins at that customer.
    void customerPickBeginsAtTheTypedCode()
    {
        FormWindow* w = openEditor(u"bol04"_s);
        show(w);
        auto* codcliw = w->findChild<QLineEdit*>(u"codcliw"_s);
        codcliw->setText(u"3"_s);
        QTest::keyClick(codcliw, Qt::Key_F3);
        FormWindow* pick = registry_->find(u"cli04"_s);
        QVERIFY(pick);
        QCOMPARE(pick->findChild<QLineEdit*>(u"codcliw"_s)->text(), u"3"_s);
        auto* grid = pick->findChild<QTableView*>(u"flex1"_s);
        QVERIFY(grid->model()->rowCount() > 0);
        QCOMPARE(grid->model()->index(0, 0).data().toInt(), 3);
        // Enter on the grid hands the typed customer back.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(w->findChild<QLineEdit*>(u"descliw"_s)->text(), u"VERDI ANNA"_s);
    }

    // Esc closes a window that has no cancel button of its own; the
    // distributor statistics result has its "Uscita", which Esc clicks.
    void escapeCloses_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("a window without cancel button") << u"watching"_s;
        QTest::newRow("sta01w") << u"sta01w"_s;
    }
    void escapeCloses()
    {
        QFETCH(QString, window);
        OpenRequest r;
        r.values = {{u"modo_elenco"_s, u"1"_s}, {u"anno_sel"_s, 2026}, {u"des_distrib_sel"_s, u"T U T T I"_s}};
        FormWindow* w = registry_->open(window, r);
        QVERIFY(w);
        show(w);
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : w, Qt::Key_Escape);
        QVERIFY(!isOpen(window));
    }

    void statisticsResultHasItsWayOut()
    {
        auto* w = static_cast<Sta01w*>(registry_->open(u"sta01w"_s));
        QVERIFY(w);
        auto* uscita = w->findChild<QPushButton*>(u"Command3"_s);
        QVERIFY(uscita);
        QCOMPARE(uscita->text(), u"Uscita"_s);
        uscita->click();
        QVERIFY(!isOpen(u"sta01w"_s));
    }
};

QTEST_MAIN(TestTypedCodes)
#include "tst_typedcodes.moc"
