// The window FIL05: its load, the Enter chain, the look-ups (F3 and
// double-click open cli04 and Art14, whose choices land here), a run that
// finds nothing leaving the window open, a refusal marking its box, and each
// run closing the window once its listing or workbook is done (the workbook
// handed to the spreadsheet application once).

#include "app/schema.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "recordingwindow.h"
#include "reports/fil05.h"
#include "reports/fil05run.h"
#include "ui/formkit.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;
using namespace Reports::VenditeTitolo;

namespace {
// loads() has the text 15/06/2026 written out for the upper date box, so the two must change
// together.
const QDate kOggi(2026, 6, 15);
}

// The real Fil05 runs here against recording windows for its two look-ups. sale() supplies the one
// invoice that a successful run needs; tests that leave it out see a search with no results.
class TestFil05 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestFil05() : WindowFixture(kOggi) {}

private:
    Fil05* open() { return static_cast<Fil05*>(registry_->open(u"FIL05"_s, OpenRequest())); }
    RecordingWindow* recorded(const QString& name) { return static_cast<RecordingWindow*>(registry_->find(name)); }
    // Header and line belong together through user 1, year 2026, number 1 and series A1, under
    // different column names in the two tables. The date lies inside the period the window
    // proposes, so a run finds the sale without touching the boxes. The line total agrees with its
    // parts: 2 x 100000 = 200000.
    void sale()
    {
        insertRow(inst_->db(), u"fatte"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 1}, {u"codtipdoc"_s, u"A1"_s},
                   {u"dataor"_s, QDate(2026, 3, 1)}, {u"cliente"_s, 5}, {u"dsccliente"_s, u"ROSSI"_s},
                   {u"tipodoc"_s, u"FATTURA"_s}});
        insertRow(inst_->db(), u"fatmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1}, {u"codtipdoc"_s, u"A1"_s}, {u"bns"_s, 1},
                   {u"articoli"_s, u"9788800000011"_s}, {u"descrizione"_s, u"LIBRO"_s}, {u"quantita"_s, 2},
                   {u"prezzo"_s, 100000}, {u"totrig"_s, 200000}});
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerFil05(r);
                registerRecording(r, {u"cli04"_s, u"Art14"_s});
            }))
            QSKIP(qPrintable(skipReason()));
        // Matches the user and year of the rows written by sale().
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->anno_contabile2 = 2026;
    }
    void cleanup() { stop(); }

    void loads()
    {
        Fil05* w = open();
        QCOMPARE(w->windowTitle(), u"Ricerche "_s);
        QCOMPARE(w->data1w->text(), u"01/01/2026"_s);
        QCOMPARE(w->data2w->text(), u"15/06/2026"_s);
        // The three document kinds are ticked and locked, so the user cannot take one out of the
        // search.
        for (QCheckBox* c : {w->bol, w->ven, w->fat}) {
            QVERIFY(c->isChecked());
            QVERIFY(!c->isEnabled());
        }
        QVERIFY(w->soed->isChecked());
        QVERIFY(w->width() <= 1366 && w->height() <= 768);
        // The Enter chain.
        w->data1w->setFocus();
        QTest::keyClick(w->data1w, Qt::Key_Return);
        // focusWidget() is asked of the window itself, so the check holds even when the window is
        // not the active one on the desktop.
        QCOMPARE(w->focusWidget(), w->data2w);
        QTest::keyClick(w->data2w, Qt::Key_Return);
        QCOMPARE(w->focusWidget(), w->codcliw);
        QTest::keyClick(w->codcliw, Qt::Key_Return);   // empty: nothing
        QCOMPARE(w->focusWidget(), w->codcliw);
        // The customer is added after the window was opened, so Enter has to look the code up in
        // the table at that moment.
        insertRow(inst_->db(), u"clienti"_s,
                  {{u"codcliente"_s, 5}, {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"citta"_s, u"ROMA"_s},
                   {u"provincia"_s, u"RM"_s}});
        w->codcliw->setText(u"5"_s);
        QTest::keyClick(w->codcliw, Qt::Key_Return);
        QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
        QCOMPARE(w->prw->text(), u"RM"_s);
        QCOMPARE(w->focusWidget(), w->codar1w);
    }

    void lookUps()
    {
        Fil05* w = open();
        w->codcliw->setFocus();
        QTest::keyClick(w->codcliw, Qt::Key_F3);
        QVERIFY(recorded(u"cli04"_s));
        // Plays the part of a choice made in cli04. No customer 7 is in the table, so the name
        // shown has to come from the choice itself.
        recorded(u"cli04"_s)->last.handBack.deliver(
            Choice({{u"codcliente"_s, 7}, {u"dsccliente"_s, u"BIANCHI"_s}, {u"citta"_s, u"MILANO"_s}}));
        QCOMPARE(w->codcliw->text(), u"7"_s);
        QCOMPARE(w->descliw->text(), u"BIANCHI"_s);
        w->codar1w->setText(u"97888"_s);
        w->codar1w->setFocus();
        QTest::keyClick(w->codar1w, Qt::Key_F3);
        RecordingWindow* art = recorded(u"Art14"_s);
        QVERIFY(art);
        // The part of the code already typed travels with the request, so the article search can
        // start from it.
        QCOMPARE(art->last.values.value(u"cod_articolo"_s).toString(), u"97888"_s);
        // The article comes back through the route's target, not through handBack as for the
        // customer. Its code carries trailing blanks, which must be gone once it is in the box.
        art->last.route.target.deliver(Choice({{u"codart"_s, u"9788800000011  "_s}, {u"desart"_s, u"LIBRO"_s}}));
        QCOMPARE(w->codar1w->text(), u"9788800000011"_s);
        QCOMPARE(w->desar1w->text(), u"LIBRO"_s);
    }

    void nothingFoundKeepsWindowOpen()
    {
        // No sale() here, so both the print and the workbook button have nothing to work on.
        Fil05* w = open();
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kNessunMovimento);
        QVERIFY(w->isVisible());
        w->Command3->click();
        QCOMPARE(msgs_.lastPrompt(), kNessunMovimento);
        QVERIFY(w->isVisible());
    }

    void refusalMarksBox()
    {
        Fil05* w = open();
        // The upper date stays in 2026, so the period now spans two years. The mark is expected on
        // the upper box, although the lower one was changed.
        w->data1w->setText(u"01/01/2025"_s);
        w->Command3->click();
        QCOMPARE(msgs_.lastPrompt(), kDueAnni);
        QVERIFY(Form::isMarked(w->data2w));
        QVERIFY(w->isVisible());
    }

    void excelWritesOpensAndCloses()
    {
        sale();
        Fil05* w = open();
        QStringList opened;
        // Replaced before the click, so the path is noted and no spreadsheet application is
        // started. The lambda holds a reference to opened, which must outlive the run.
        w->apriFoglio = [&](const QString& f) { opened << f; };
        // Closing may delete the window, so after the click only the guard is used: it turns null
        // if the window is gone, and otherwise the window must be hidden.
        QPointer<Fil05> guard(w);
        w->Command3->click();
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first().endsWith(u"kv/vendite.xlsx"_s));
        QVERIFY(QFile::exists(opened.first()));
        QVERIFY(!guard || !guard->isVisible());
    }

    void stampaPrintsAndCloses()
    {
        sale();
        Fil05* w = open();
        QPointer<Fil05> guard(w);
        w->Command1->click();
        QVERIFY(!guard || !guard->isVisible());
    }
};

QTEST_MAIN(TestFil05)
#include "tst_fil05.moc"
