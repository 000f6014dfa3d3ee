// The statistics windows as the clerk uses them, on both engines: sta10's
// presets, run and date refusal; sta11's presets, Enter chain, the title
// picked through Art14, and its run handing over to sta12; sta12's head,
// totals, searches and "Aggiorna CMP".

#include "app/schema.h"
#include "app/setup.h"
#include "reports/sta10.h"
#include "reports/sta11.h"
#include "reports/sta12.h"
#include "reports/statistiche.h"
#include "reports/windows.h"
#include "titles/windows.h"
#include "ui/picklist.h"
#include "windowfixture.h"

#include <QGroupBox>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Falls in the middle of the year, so an end date left empty shows up in a heading as 15/06/2026
// and not as a year end.
const QDate kOggi(2026, 6, 15);
}

// The tests drive the windows through their boxes and buttons and then read the tables, so both
// the screen and the stored rows are checked.
class TestStatWindows : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestStatWindows() : WindowFixture(kOggi) {}

private:
    Database& db() { return inst_->db(); }

    // Writes one document as a head in fatte and a single line in fatmo, tied by year, number and
    // codtipdoc. The number is also the day of February 2026, so it must stay within 1 and 28.
    // Money is in ten-thousandths: 65000 is 6,50.
    void fattura(const QString& serie, int numero, const QString& codice, int quantita, qint64 costof, qint64 totrig)
    {
        insertRow(db(), u"fatte"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, numero}, {u"codtipdoc"_s, serie},
                   {u"dataor"_s, QDate(2026, 2, numero)}});
        insertRow(db(), u"fatmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"codtipdoc"_s, serie}, {u"bns"_s, 1},
                   {u"articoli"_s, codice}, {u"descrizione"_s, codice}, {u"quantita"_s, quantita},
                   {u"costof"_s, costof}, {u"totrig"_s, totrig}});
    }
    // Adds one load line. The head in testaof is written the first time a number is used, so later
    // calls with that number add further lines to the same load. The number is also the day of
    // March 2026.
    void carico(int numero, const QString& codice, const QString& descrizione, double quantita, qint64 costof,
                qint64 totrig)
    {
        if (value(u"SELECT COUNT(*) FROM testaof WHERE numero = :n"_s, {{u"n"_s, numero}}).toInt() == 0)
            insertRow(db(), u"testaof"_s,
                      {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, numero}, {u"dataor"_s, QDate(2026, 3, numero)}});
        // Counts the lines of the whole table, not those of this load, so the line number does not
        // repeat even when a load has several lines.
        const int bns = value(u"SELECT COUNT(*) FROM ordinif"_s).toInt() + 1;
        insertRow(db(), u"ordinif"_s,
                  {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, bns},
                   {u"articoli"_s, codice}, {u"descrizione"_s, descrizione}, {u"unitam"_s, u"PZ"_s},
                   {u"quantita"_s, quantita}, {u"quanci"_s, quantita}, {u"costof"_s, costof}, {u"totrig"_s, totrig},
                   {u"iva"_s, u"04"_s},
                   {u"annobo"_s, 0}});
    }
    int righe(const QString& tabella, const QString& postazione)
    {
        // A table name cannot be bound as a parameter, so it is joined into the text and must be a
        // literal from the test; the postazione is bound.
        return value(u"SELECT COUNT(*) FROM "_s + tabella + u" WHERE postazione = :p"_s, {{u"p"_s, postazione}}).toInt();
    }

private slots:
    void init()
    {
        const auto windows = [](WindowRegistry& r) {
            registerReportsWindows(r);
            registerTitlesWindows(r);
        };
        if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
        App::seedCompanyDatabase(db(), 1, u"LIBRERIA DI PROVA"_s);
        session_->cod_utente = 1;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        // Deliberately not the year of "today": the tests can then tell which of the two a window
        // uses. The title of sta10 shows 2025 while its start date is in 2026.
        session_->anno_contabile = 2025;
        session_->postazione = u"CASSA1"_s;
        // The three titles start with a cosmp of 9,00, a value that no load below leads to, so an
        // update can be told from a title left alone.
        for (const auto& [c, d] : {std::pair{u"9788804668237"_s, u"MARE"_s}, {u"9788806219352"_s, u"ALBA"_s},
                                   {u"9788807900000"_s, u"NOTTE"_s}})
            insertRow(db(), u"articoli"_s, {{u"codart"_s, c}, {u"desart"_s, d}, {u"cosmp"_s, 90000}});
    }
    void cleanup() { stop(); }

    void sta10Run()
    {
        auto* w = qobject_cast<Sta10*>(registry_->open(u"sta10"_s));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Statistiche fatturato Articoli   1  LIBRERIA DI PROVA               2025"_s);
        QCOMPARE(w->data1w->text(), u"01/01/2026"_s);
        QVERIFY(w->data2w->text().isEmpty());
        QVERIFY(w->Option3->isChecked() && w->selval->isChecked());
        QVERIFY(w->Label6->isHidden() && w->ProgressBar1->isHidden());
        QCOMPARE(w->ProgressBar1->maximum(), 50004);
        w->Option1->click();
        QCOMPARE(w->filtro_stato, u"1"_s);
        w->Option3->click();
        // Option3 stands for one blank, not for an empty string.
        QCOMPARE(w->filtro_stato, u" "_s);
        // Two documents with the same number and different codtipdoc, for the same title. They
        // count as one article with 10 + 5 = 15 copies, stored as 150000.
        fattura(u"F1"_s, 3, u"9788804668237"_s, 10, 65000, 1000000);
        fattura(u"B1"_s, 3, u"9788804668237"_s, 5, 70000, 525000);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), u"Elaborazione terminata: 1 articoli."_s);
        QVERIFY(!isOpen(u"sta10"_s));
        QCOMPARE(value(u"SELECT qua FROM stati01 WHERE postazione = 'CASSA1'"_s).toLongLong(), 150000);
        QCOMPARE(session_->anno_contabile, qint16(2025));

        // A date without separators: refused, the rows untouched, the window closed.
        auto* x = qobject_cast<Sta10*>(registry_->open(u"sta10"_s));
        x->data1w->setText(u"150324"_s);
        x->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), Reports::Statistiche::kDataErrata);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
        QVERIFY(!isOpen(u"sta10"_s));
        // The row is the one left by the first run: a refused date must stop the run before it
        // clears the old rows.
        QCOMPARE(righe(u"stati01"_s, u"CASSA1"_s), 1);
    }

    // The colour is checked twice, in the style sheet and in the painted pixel, since a style that
    // is set may still not be the one drawn. #80ff80 is 128, 255, 128; a box without the cursor is
    // 224 grey.
    void sta10FocusColours()
    {
        auto* w = qobject_cast<Sta10*>(registry_->open(u"sta10"_s));
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->data2w->setFocus();
        QTRY_COMPARE(w->focusWidget(), w->data2w);
        QVERIFY2(w->data2w->styleSheet().contains(u"#80ff80"_s), qPrintable(w->data2w->styleSheet()));
        const QImage img = w->data2w->grab().toImage();
        QCOMPARE(img.pixelColor(img.width() / 2, img.height() / 2), QColor(128, 255, 128));
        const QImage other = w->data1w->grab().toImage();
        QCOMPARE(other.pixelColor(other.width() / 2, other.height() / 2), QColor(224, 224, 224));
    }

    void sta11ToSta12()
    {
        // One old row for this postazione and one for another. Opening sta11 removes the first;
        // the second must still be there at the end of the run.
        insertRow(db(), u"stati03"_s, {{u"postazione"_s, u"CASSA1"_s}, {u"codart"_s, u"VECCHIO"_s}});
        insertRow(db(), u"stati03"_s, {{u"postazione"_s, u"CASSA2"_s}, {u"codart"_s, u"ALTRO"_s}});
        auto* w = qobject_cast<Sta11*>(registry_->open(u"sta11"_s));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Ulv - Statistiche Acquisti"_s);
        QCOMPARE(righe(u"stati03"_s, u"CASSA1"_s), 0);
        QCOMPARE(righe(u"stati03"_s, u"CASSA2"_s), 1);
        QCOMPARE(w->data1w->text(), u"01/01/2001"_s);
        QVERIFY(w->selval->isChecked() && w->Label6->isHidden() && w->ProgressBar1->isHidden());
        w->show();
        w->activateWindow();

        // The Enter chain; Enter in the From title fills an empty To pair.
        w->data1w->setFocus();
        QTest::keyClick(w->data1w, Qt::Key_Return);
        QCOMPARE(w->focusWidget(), w->data2w);
        QTest::keyClick(w->data2w, Qt::Key_Return);
        QCOMPARE(w->focusWidget(), w->codar1w);
        // F3: Art14 from the box's text; the pick fills the From pair, focus to the To box.
        w->codar1w->setText(u"9788804"_s);
        QTest::keyClick(w->codar1w, Qt::Key_F3);
        auto* pick = dynamic_cast<PickListWindow*>(registry_->find(u"Art14"_s));
        QVERIFY(pick);
        QTest::keyClick(pick->grid(), Qt::Key_Return);
        // Codes come back padded to 15 characters, so a 13-digit code carries two blanks.
        QCOMPARE(w->codar1w->text(), u"9788804668237  "_s);
        QCOMPARE(w->desar1w->text(), u"MARE"_s);
        QCOMPARE(w->focusWidget(), w->codar2w);
        // The pick filled the From pair alone. Enter in the From box is what copies it to the To
        // pair, which narrows the range to this one title.
        w->codar1w->setFocus();
        QTest::keyClick(w->codar1w, Qt::Key_Return);
        QCOMPARE(w->codar2w->text(), u"9788804668237  "_s);
        QCOMPARE(w->desar2w->text(), u"MARE"_s);
        QCOMPARE(w->focusWidget(), w->codar2w);
        QTest::keyClick(w->codar2w, Qt::Key_Return);
        QCOMPARE(w->focusWidget(), w->selval);

        // The mean cost weighs costof by quantity: (10 * 6,50 + 5 * 7,00) / 15 = 6,667. Using
        // totrig would give 106,25 / 15, about 7,083, so the figures tell the two apart. ALBA lies
        // outside the range and must not appear.
        carico(3, u"9788804668237"_s, u"MARE"_s, 10, 65000, 700000);
        carico(8, u"9788804668237"_s, u"MARE"_s, 5, 70000, 362500);
        carico(8, u"9788806219352"_s, u"ALBA"_s, 1, 10000, 10000);
        w->Command2->click();
        QVERIFY(!isOpen(u"sta11"_s));
        auto* abc = qobject_cast<Sta12*>(registry_->find(u"sta12"_s));
        QVERIFY(abc);
        QCOMPARE(abc->windowTitle(), u"Lista ABC Acquisti"_s);
        // The end date was left empty, so the heading shows today's date.
        QCOMPARE(abc->Label1->text(), u"Acquisti dal 01/01/2001 Al 15/06/2026"_s);
        QCOMPARE(abc->deslisw->text(), u" COSTI PER ARTICOLO "_s);
        QVERIFY(abc->gruw->text().isEmpty() && abc->forw->text().isEmpty());
        QCOMPARE(abc->DBGrid1->model()->rowCount(), 1);   // the one title of the range
        QCOMPARE(abc->DBGrid1->model()->headerData(5, Qt::Horizontal).toString(), u"Quantità"_s);
        QCOMPARE(abc->DBGrid1->model()->index(0, 4).data().toString(), u"6,667"_s);
        QCOMPARE(abc->totcow->text(), u"15"_s);
        QCOMPARE(abc->totscw->text(), u"100,00"_s);
        QCOMPARE(righe(u"stati03"_s, u"CASSA2"_s), 1);

        // "Aggiorna CMP": No does nothing; Yes writes the listed titles and disables the button.
        msgs_.answers = {Msg::AnswerNo};
        abc->Command1->click();
        QCOMPARE(value(u"SELECT cosmp FROM articoli WHERE codart = '9788804668237'"_s).toLongLong(), 90000);
        msgs_.answers = {Msg::AnswerYes};
        abc->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"Sei sicuro di voler aggiornare i Costi Medi Ponderati su tutti i prodotti ..."_s);
        QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));   // Enter answers No
        // The value is stored as shown in the list, rounded to three decimals: 6,667 is 66670.
        // ALBA was not listed and keeps its 9,00.
        QCOMPARE(value(u"SELECT cosmp FROM articoli WHERE codart = '9788804668237'"_s).toLongLong(), 66670);
        QCOMPARE(value(u"SELECT cosmp FROM articoli WHERE codart = '9788806219352'"_s).toLongLong(), 90000);
        QVERIFY(!abc->Command1->isEnabled());
    }

    void sta12Searches()
    {
        // The amounts 1,00, 3,00 and 2,00 are set against quantities of 1, 2 and 3 at equal cost.
        // An order by quantity or by quantity times cost would put L'ORO first, so the expected
        // order can come from the line amounts alone.
        carico(3, u"9788804668237"_s, u"MARE"_s, 1, 10000, 10000);
        carico(3, u"9788806219352"_s, u"ALBA"_s, 2, 10000, 30000);
        carico(3, u"9788807900000"_s, u"L'ORO"_s, 3, 10000, 20000);
        auto* w = qobject_cast<Sta11*>(registry_->open(u"sta11"_s));
        w->data1w->clear();
        w->Command2->click();
        auto* abc = qobject_cast<Sta12*>(registry_->find(u"sta12"_s));
        QVERIFY(abc);
        // With no start date the heading keeps the place empty, hence the two blanks after "dal".
        QCOMPARE(abc->Label1->text(), u"Acquisti dal  Al 15/06/2026"_s);
        const auto colonna = [abc](int c) {
            QStringList out;
            for (int r = 0; r < abc->DBGrid1->model()->rowCount(); ++r)
                out << abc->DBGrid1->model()->index(r, c).data().toString();
            return out;
        };
        // By value of the load lines, highest first.
        QCOMPARE(colonna(1), (QStringList{u"ALBA"_s, u"L'ORO"_s, u"MARE"_s}));
        abc->show();
        abc->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(abc));
        abc->ricw->setFocus();
        // The search is a starting point, not a filter: it lists the titles from the typed text
        // onwards in title order, so MARE follows L'ORO. The apostrophe checks that quotes can be
        // typed.
        QTest::keyClicks(abc->ricw, u"L'"_s);
        QCOMPARE(colonna(1), (QStringList{u"L'ORO"_s, u"MARE"_s}));
        // Backspace leaves "L", so the box now holds "LM". L'ORO sorts before that and drops out.
        QTest::keyClick(abc->ricw, Qt::Key_Backspace);
        QTest::keyClicks(abc->ricw, u"M"_s);
        QCOMPARE(colonna(1), (QStringList{u"MARE"_s}));
        // 1 + 2 + 3 copies, although the grid shows one title.
        QCOMPARE(abc->totcow->text(), u"6"_s);   // the totals of the whole list
        const QImage img = abc->ricw->grab().toImage();
        QCOMPARE(img.pixelColor(img.width() / 2, img.height() / 2), QColor(255, 255, 0));
        // The code search replaces the title search instead of adding to it: ALBA comes back
        // although it sorts before "LM". The order is now by code.
        QTest::keyClicks(abc->codw, u"9788806"_s);
        QCOMPARE(colonna(0), (QStringList{u"9788806219352  "_s, u"9788807900000  "_s}));
        abc->DBGrid1->setCurrentIndex(abc->DBGrid1->model()->index(1, 1));
        QCOMPARE(abc->cod_articolo, u"9788807900000  "_s);
    }

    // A word in the date box gives the same message as in sta10, but sta12 still opens. Its list
    // and totals are empty, because opening sta11 cleared this postazione's rows and the refused
    // run wrote none.
    void sta11WordInDate()
    {
        carico(3, u"9788804668237"_s, u"MARE"_s, 1, 10000, 10000);
        auto* w = qobject_cast<Sta11*>(registry_->open(u"sta11"_s));
        w->data1w->setText(u"ieri"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), Reports::Statistiche::kDataErrata);
        QVERIFY(!isOpen(u"sta11"_s));
        auto* abc = qobject_cast<Sta12*>(registry_->find(u"sta12"_s));
        QVERIFY(abc);
        QCOMPARE(abc->DBGrid1->model()->rowCount(), 0);
        QVERIFY(abc->totcow->text().isEmpty());
    }
};

QTEST_MAIN(TestStatWindows)
#include "tst_turnoverwindows.moc"
