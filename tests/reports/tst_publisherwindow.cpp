// The publisher statistics window sta03 as the clerk uses it: presets, the
// levels, Enter, the publisher pick-list and "Elabora" with what it hands to
// the result window.

#include "parties/windows.h"
#include "reports/publisherstats.h"
#include "reports/sta03.h"
#include "reports/sta03w.h"
#include "reports/sta01.h"
#include "reports/sta01w.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "db/listquery.h"
#include "reports/windows.h"
#include "statsfixture.h"
#include "ui/picklist.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

namespace {

// The day the fixture gives the windows as today, so that nothing here follows the real clock.
const QDate kOggi(2026, 12, 17);

// Takes the place of a window that the tested one opens. It shows nothing of its own but keeps the
// last request and counts the openings, so a test can check what was handed over.
class Stub : public FormWindow {
public:
    Stub(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    void prepare(const OpenRequest& r) override
    {
        last = r;
        // The counter must be set before the first prepare(); the factory in init() does so right
        // after construction.
        ++*opened;
    }
    OpenRequest last;
    // Points to a counter of the test class, which outlives the window; not owned here.
    int* opened = nullptr;
};

} // namespace

// The tests drive real windows through the registry, on a fresh database and session for each
// test. The window under test is real and the one it opens next is a Stub, chosen in init() by the
// name of the test. Private helpers write stati01 rows directly, so the result windows can be
// tested without a run.
class TestPublisherWindow : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestPublisherWindow() : WindowFixture(kOggi) {}

private:
    // How many times the stub was opened in the current test; init() sets it back to 0.
    int risultati_ = 0;
    Database& db() { return inst_->db(); }
    // The cast is unchecked and relies on the registry giving a Sta03 under this name.
    Sta03* openSta03() { return static_cast<Sta03*>(registry_->open(u"sta03"_s)); }
    // Chooses the entry by its key, as the clerk would. setCurrentIndex() doesn't emit
    // activated(), which Qt keeps for the user's own choice, so it is emitted by hand. A failed
    // QVERIFY leaves only this helper; the test goes on, marked as failed.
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
            // The result window's own tests stand in for the detail window instead.
            const QString stub =
                QString::fromLatin1(QTest::currentTestFunction()).startsWith(u"result"_s) ? u"sta03v"_s : u"sta03w"_s;
            // Added after the real windows are registered, so that the stub is the one opened
            // under this name. The name of the test function decides: a new test that needs the
            // real sta03w must begin with "result", otherwise it gets a Stub and the cast in
            // openSta03w() would be wrong.
            r.add(stub, [this, stub](Session& s, WindowRegistry& w) {
                auto* window = new Stub(s, w, stub);
                window->opened = &risultati_;
                return window;
            });
        };
        if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
        // Data and session must be ready before a window opens: the captions, the preset dates and
        // the workstation's rows come from them.
        fillStatsData(db());
        session_->cod_utente = 1;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        session_->anno_contabile = 2026;
        session_->postazione = kPostazione;
    }
    void cleanup() { stop(); }

    // Walks through the two levels: per publisher at the start, with the publisher's frame
    // disabled, then per title, then back.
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
        // No month is chosen at the start, so the preset dates cover the whole year.
        QCOMPARE(w->DBCombo2->currentIndex(), -1);
        QCOMPARE(w->ProgressBar1->maximum(), 50004);
        QCOMPARE(w->modo_elenco(), u"1"_s);
        w->show();
        w->toti->click();
        QVERIFY(w->Frame1->isEnabled());
        QCOMPARE(w->modo_elenco(), u"2"_s);
        // A code typed under the per-title level must not survive the way back, or a run per
        // publisher would be filtered by a box the clerk can no longer reach.
        w->codforw->setText(u"4"_s);
        w->tedi->click();
        // The text now begins with a blank, unlike the one shown on loading. The result window has
        // to take both forms as "all".
        QCOMPARE(w->desforw->text(), u" T U T T I"_s);
        QVERIFY(w->codforw->text().isEmpty());
        QVERIFY(!w->Frame1->isEnabled());
    }

    // The year alone sets January to December; the month then narrows the dates within the year
    // already chosen, down to 29 February in the leap year 2024.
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
        // The focus checks need an active window; without it focusWidget() would not follow the
        // boxes.
        w->activateWindow();
        QApplication::setActiveWindow(w);
        w->data1w->setFocus();
        QTest::keyClick(w->data1w, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->data2w);
        // The publisher's frame is disabled at this level, so Enter skips the code and goes to the
        // button. After the click on toti the same key stops at codforw first.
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
        // Gives publisher 2 an address, so that the boxes filled by the pick-list have something
        // to show.
        run(db(), u"UPDATE editori SET indirizzo = 'VIA BIANCHI 3', cap = '20100', citta = 'MILANO', "
                  "provincia = 'MI' WHERE codeditore = 2"_s);
        Sta03* w = openSta03();
        w->toti->click();
        w->codforw->setText(u"2"_s);
        QTest::keyClick(w->codforw, Qt::Key_F3);
        auto* picker = static_cast<PickListWindow*>(registry_->find(u"for04a"_s));
        QVERIFY(picker);
        // Looks the row up by its code, so the test doesn't depend on the order of the list.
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

    // An empty message means the run succeeds. A message with a focus is a refusal; a message
    // without one is a run that was allowed but found no lines.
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
        // The dates are valid and lie in one year, but none of the lines written falls in
        // December.
        QTest::newRow("no movements") << false << u"01/12/2026"_s << u"31/12/2026"_s << QString()
                                      << kNessunMovimento << QString();
        QTest::newRow("per publisher") << false << u"01/01/2026"_s << u"31/12/2026"_s << QString() << QString()
                                       << QString();
        // The empty to-date is allowed and must reach the result window as a null date, not as the
        // end of the year.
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
        // An old row of this workstation. It must survive a refusal and be gone after a successful
        // run.
        run(db(), u"INSERT INTO stati01 (postazione, desgru, valven) VALUES (:p, 'VECCHIA', 10000)"_s,
            {{u"p"_s, kPostazione}});
        Sta03* w = openSta03();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        // Before the code is set, since the code belongs to the per-title level.
        if (perTitolo) w->toti->click();
        w->data1w->setText(data1);
        w->data2w->setText(data2);
        w->codforw->setText(code);
        w->Command1->click();
        // Counted before the branches, because a refusal and a successful run expect different
        // numbers.
        const int rows = value(u"SELECT COUNT(*) FROM stati01"_s).toInt();
        if (!message.isEmpty()) {
            QCOMPARE(msgs_.lastPrompt(), message);
            QCOMPARE(risultati_, 0);
            if (!focus.isEmpty()) {
                // "focus" is the object name of the box, the same name the refusal carries.
                QCOMPARE(QApplication::focusWidget(), w->findChild<QWidget*>(focus));
                QCOMPARE(rows, 1);   // refused: the table untouched
            }
            return;
        }
        QCOMPARE(risultati_, 1);
        QVERIFY(w->ProgressBar1->isHidden());
        auto* result = static_cast<Stub*>(registry_->find(u"sta03w"_s));
        QVERIFY(result);
        // What sta03 hands over: the level, the year, the dates as dates and not as text, and the
        // filter's name.
        const QVariantMap& v = result->last.values;
        QCOMPARE(v.value(u"modo_elenco"_s).toString(), perTitolo ? u"2"_s : u"1"_s);
        QCOMPARE(v.value(u"anno_sel"_s).toInt(), 2026);
        QCOMPARE(v.value(u"data_dal"_s).toDate(), QDate(2026, 1, 1));
        QCOMPARE(v.value(u"data_al"_s).toDate(), data2.isEmpty() ? QDate() : QDate(2026, 12, 31));
        QCOMPARE(v.value(u"des_editore_filtro"_s).toString(), perTitolo ? u"EINAUDI"_s : u"T U T T I"_s);
        // Per title the code 2 leaves T2 alone; per publisher both lines give a row. One more
        // would mean that the old row is still there.
        QCOMPARE(rows, perTitolo ? 1 : 2);
        // The clerk typed only the code; the name beside it is filled in by the run.
        if (perTitolo) QCOMPARE(w->desforw->text(), u"EINAUDI"_s);

        // A second run loads the result window afresh.
        w->Command1->click();
        QCOMPARE(risultati_, 2);
    }

private:
    // Rows as a run leaves them: "desgru|desart|qua|valcop|valven|valcos".
    void stati(const QStringList& righe)
    {
        // The percentage columns are left out, as the result window works them out when it opens.
        for (const QString& riga : righe) {
            const QStringList f = riga.split(u'|');
            insertRow(db(), u"stati01"_s,
                      {{u"postazione"_s, kPostazione}, {u"codutente"_s, 1}, {u"desgru"_s, f.at(0)},
                       {u"desart"_s, f.at(1)}, {u"qua"_s, money(f.at(2))}, {u"valcop"_s, money(f.at(3))},
                       {u"valven"_s, money(f.at(4))}, {u"valcos"_s, money(f.at(5))}});
        }
    }
    // Opens the result window with the same values sta03 passes, with a null to-date. It gives a
    // Sta03w only in tests whose name begins with "result".
    Sta03w* openSta03w(const QString& modo, const QString& filtro)
    {
        OpenRequest r;
        r.values = {{u"modo_elenco"_s, modo},
                    {u"data_dal"_s, QDate(2026, 1, 1)},
                    {u"data_al"_s, QDate()},
                    {u"anno_sel"_s, 2026},
                    {u"des_editore_filtro"_s, filtro},
                    {u"cod_utente"_s, 1},
                    {u"des_utente"_s, u"LIBRERIA DI PROVA"_s}};
        return static_cast<Sta03w*>(registry_->open(u"sta03w"_s, r));
    }
    // The text as the grid displays it, in the order the rows have at that moment.
    QString cell(Sta03w* w, int row, int column) { return w->model()->index(row, column).data().toString(); }

private slots:
    void resultPercentagesAndTotals()
    {
        // The three rows cover the divisions: an ordinary one, one with no cover value and one
        // with nothing sold.
        stati({u"MONDADORI||10|100|80|50"_s, u"EINAUDI||5|0|20|10"_s, u"ALTRO||1|50|0|0"_s});
        // Another workstation's row is neither shown nor counted.
        insertRow(db(), u"stati01"_s, {{u"postazione"_s, u"CASSA2"_s}, {u"desgru"_s, u"ALTRUI"_s},
                                       {u"valcop"_s, money(u"999"_s)}, {u"valven"_s, money(u"1"_s)}});
        Sta03w* w = openSta03w(u"1"_s, u" T U T T I"_s);
        QCOMPARE(w->windowTitle(), u"Quillmar - Statistiche  1  LIBRERIA DI PROVA               2026"_s);
        QCOMPARE(w->model()->rowCount(), 3);
        QCOMPARE(w->model()->headerData(0, Qt::Horizontal).toString(), u"Descrizione"_s);
        QCOMPARE(w->model()->headerData(3, Qt::Horizontal).toString(), u"Quantità"_s);
        // By cover-price value, highest first.
        QCOMPARE(cell(w, 0, 0), u"MONDADORI"_s);
        // Discount on the cover value: (100 - 80) / 100 = 20%. Column 9 is what cost leaves of the
        // sales: (80 - 50) / 80 = 37,50%.
        QCOMPARE(cell(w, 0, 7), u"20,00"_s);
        QCOMPARE(cell(w, 0, 9), u"37,50"_s);
        QCOMPARE(cell(w, 1, 0), u"ALTRO"_s);
        // Sold for 0 against a cover value of 50, so the discount is the full 100%. The other
        // percentage would divide by 0 and stays blank.
        QCOMPARE(cell(w, 1, 7), u"100,00"_s);
        QVERIFY(cell(w, 1, 9).isEmpty());
        // No cover-price value: no discount, still totalled.
        QCOMPARE(cell(w, 2, 0), u"EINAUDI"_s);
        QVERIFY(cell(w, 2, 7).isEmpty());
        QCOMPARE(cell(w, 2, 9), u"50,00"_s);
        // The percentages are worked out on the totals and not averaged over the rows: (150 - 100)
        // / 150 = 33,33 and (100 - 60) / 100 = 40. The row without a cover value still adds its 5
        // copies, 20 sold and 10 cost.
        const QStringList totali{u"150,00"_s, u"16"_s, u"100,00"_s, u"33,33"_s, u"60,00"_s, u"40,00"_s};
        // The totals sit in boxes 1 to 6 of this window; box 0 and those from 7 on stay blank.
        for (int i = 0; i < 6; ++i) QCOMPARE(w->mew.at(i + 1)->text(), totali.at(i));
        for (int i : {0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) QVERIFY(w->mew.at(i)->text().isEmpty());
        QCOMPARE(w->data1w->text(), u"01/01/2026"_s);
        QVERIFY(w->data2w->text().isEmpty());
        QCOMPARE(w->desutew->text(), u" T U T T I"_s);
        // Opening the window also writes the percentages into this workstation's rows, in
        // ten-thousandths: 200000 is 20% and 375000 is 37,5%. The row of CASSA2 must keep its
        // null.
        QCOMPARE(value(u"SELECT cosmp FROM stati01 WHERE desgru = 'MONDADORI'"_s).toLongLong(), 200000);
        QCOMPARE(value(u"SELECT przpro FROM stati01 WHERE desgru = 'MONDADORI'"_s).toLongLong(), 375000);
        QVERIFY(value(u"SELECT cosmp FROM stati01 WHERE desgru = 'ALTRUI'"_s).isNull());

        // "Tutti": the detail lists every publisher.
        w->Command1->click();
        auto* detail = static_cast<Stub*>(registry_->find(u"sta03v"_s));
        QVERIFY(detail);
        QVERIFY(detail->last.values.value(u"des_editore_filtro"_s).toString().isEmpty());
        QCOMPARE(detail->last.values.value(u"anno_sel"_s).toInt(), 2026);
    }

    // 9999999,99 + 0,01 and 1234567,89 + 0,01 must land on the exact cent. The amounts have to
    // stay in the currency type; single-precision sums would lose the cents at this size.
    void resultTotalsAreExactToTheCent()
    {
        stati({u"A||1|9999999,99|1234567,89|0,01"_s, u"B||1|0,01|0,01|0"_s});
        Sta03w* w = openSta03w(u"1"_s, u"T U T T I"_s);
        QCOMPARE(w->mew.at(1)->text(), u"10.000.000,00"_s);
        QCOMPARE(w->mew.at(3)->text(), u"1.234.567,90"_s);
    }

    // With no rows the totals stay blank and don't show 0,00, and the from-date is blank although
    // the request has one. The filter's name and the year in the caption are set all the same.
    void resultOfAnEmptyRun()
    {
        Sta03w* w = openSta03w(u"1"_s, u"T U T T I"_s);
        QCOMPARE(w->model()->rowCount(), 0);
        for (QLineEdit* b : w->mew) QVERIFY(b->text().isEmpty());
        QVERIFY(w->data1w->text().isEmpty());
        QCOMPARE(w->desutew->text(), u"T U T T I"_s);
        QVERIFY(w->windowTitle().endsWith(u"2026"_s));
    }

    // The totals' headings read as written: "Quantità", not "QuantitÃ ".
    void resultTotalsHeadings()
    {
        Sta03w* w = openSta03w(u"1"_s, u"T U T T I"_s);
        QStringList headings;
        // Looks through all labels of the window, so the test doesn't depend on their names or
        // places; on a mismatch the texts found are printed.
        for (const QLabel* l : w->findChildren<QLabel*>()) headings << l->text();
        for (const QString& h : {u"Prz.copertina"_s, u"Quantità"_s, u"Costi"_s, u"Usato"_s})
            QVERIFY2(headings.contains(h), qPrintable(headings.join(u'|')));
    }

    void resultSortsByHeader()
    {
        // Name, quantity and cover value each put a different row first when sorted downwards, so
        // the first row alone tells which column was used.
        stati({u"BETA|X|2|10|5|1"_s, u"ALFA|Z|1|30|5|1"_s, u"GAMMA|Y|3|20|5|1"_s});
        Sta03w* w = openSta03w(u"1"_s, QString());
        // The opening order is by cover value, highest first, and this row has 30.
        QCOMPARE(cell(w, 0, 0), u"ALFA"_s);
        // The first click on a header sorts the names downwards, the second turns the order round.
        emit w->flex1->horizontalHeader()->sectionClicked(0);
        QCOMPARE(cell(w, 0, 0), u"GAMMA"_s);
        emit w->flex1->horizontalHeader()->sectionClicked(0);
        QCOMPARE(cell(w, 0, 0), u"ALFA"_s);
        // By quantity, highest first: 3, 2, 1. The print checked below must follow this order.
        emit w->flex1->horizontalHeader()->sectionClicked(3);
        QCOMPARE(cell(w, 0, 0), u"GAMMA"_s);
        // The print follows the grid's order.
        RecordingDevice rec;
        Page page(rec);
        w->stampa(page);
        // The document is closed before the recorded text is read.
        page.endDoc();
        const QString text = rec.text();
        QVERIFY(text.contains(u"FATTURATO  EDITORI"_s));
        // The search includes the quotes that the recording puts round each text, so a name can't
        // match inside a longer one.
        QVERIFY(text.indexOf(u"\"GAMMA\""_s) < text.indexOf(u"\"BETA\""_s));
        QVERIFY(text.indexOf(u"\"BETA\""_s) < text.indexOf(u"\"ALFA\""_s));
        QVERIFY(!text.contains(u"\"Titolo\""_s));
        // This row has the lowest desart, X, so the sort now runs upwards, after clicks that went
        // down, up and down.
        emit w->flex1->horizontalHeader()->sectionClicked(1);
        QCOMPARE(cell(w, 0, 0), u"BETA"_s);
        // Other headers leave the order.
        emit w->flex1->horizontalHeader()->sectionClicked(4);
        QCOMPARE(cell(w, 0, 0), u"BETA"_s);
    }

    void resultDetailOfATitleRow()
    {
        // Per title desgru holds the title and desart the publisher. By cover value, 20 before 10,
        // T2 is the row at index 1.
        stati({u"TITOLO T1|EINAUDI|1|20|15|8"_s, u"TITOLO T2|MONDADORI|1|10|9|4"_s});
        Sta03w* w = openSta03w(u"2"_s, u"T U T T I"_s);
        w->show();
        w->flex1->setCurrentIndex(w->model()->index(1, 0));
        // Emitted by hand, since setCurrentIndex() moves the selection without emitting clicked().
        // The window then takes the publisher of that row as the filter for the detail.
        emit w->flex1->clicked(w->model()->index(1, 0));
        QCOMPARE(w->des_editore_filtro(), u"MONDADORI"_s);
        w->Command1->click();
        auto* detail = static_cast<Stub*>(registry_->find(u"sta03v"_s));
        QVERIFY(detail);
        QCOMPARE(detail->last.values.value(u"des_editore_filtro"_s).toString(), u"MONDADORI"_s);
        // Closing brings the selection forward.
        Sta03* selezione = openSta03();
        w->close();
        QVERIFY(selezione->isVisible());
    }

    // The level "2" adds two columns and puts the title first. A level the window doesn't know,
    // such as "3", falls back to the list per distributor.
    void distributorResult_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("first");
        QTest::newRow("per distributor") << u"1"_s << 8 << u"Distributore"_s;
        QTest::newRow("per title") << u"2"_s << 10 << u"Titolo"_s;
        QTest::newRow("another mode: per distributor") << u"3"_s << 8 << u"Distributore"_s;
    }
    void distributorResult()
    {
        QFETCH(QString, modo);
        QFETCH(int, columns);
        QFETCH(QString, first);
        // The first row gives (100 - 80) / 100 = 20% and (80 - 50) / 80 = 37,50%. The second has
        // no cost, so all of its sales remain: 100%.
        stati({u"PDE|TITOLO UNO|10|100|80|50"_s, u"ALI|TITOLO DUE|5|50|40|0"_s});
        OpenRequest r;
        r.values = {{u"modo_elenco"_s, modo},         {u"data_dal"_s, QDate(2026, 2, 1)},
                    {u"data_al"_s, QDate(2026, 2, 28)}, {u"des_distrib_sel"_s, u" T U T T I"_s},
                    {u"anno_sel"_s, 2026},            {u"cod_utente"_s, 1},
                    {u"des_utente"_s, u"LIBRERIA DI PROVA"_s}};
        auto* w = static_cast<Sta01w*>(registry_->open(u"sta01w"_s, r));
        QCOMPARE(w->windowTitle(), u"Quillmar - Statistiche  1  LIBRERIA DI PROVA               2026"_s);
        QCOMPARE(w->model()->columnCount(), columns);
        QCOMPARE(w->model()->headerData(0, Qt::Horizontal).toString(), first);
        QCOMPARE(w->model()->index(0, 0).data().toString(), modo == u"2" ? u"TITOLO UNO"_s : u"PDE"_s);
        QCOMPARE(w->model()->index(0, 5).data().toString(), u"20,00"_s);
        QCOMPARE(w->model()->index(0, 7).data().toString(), u"37,50"_s);
        QCOMPARE(w->model()->index(1, 7).data().toString(), u"100,00"_s);
        // Again from the totals: (150 - 120) / 150 = 20% and (120 - 50) / 120 = 58,33%. In this
        // window the boxes start at 0, not at 1 as in sta03w.
        const QStringList totali{u"150,00"_s, u"15"_s, u"120,00"_s, u"20,00"_s, u"50,00"_s, u"58,33"_s};
        for (int i = 0; i < 6; ++i) QCOMPARE(w->mew.at(i)->text(), totali.at(i));
        QCOMPARE(w->desdisw->text(), u" T U T T I"_s);
        QCOMPARE(w->data1w->text(), u"01/02/2026"_s);
        QCOMPARE(w->data2w->text(), u"28/02/2026"_s);
        QVERIFY(!w->Command1->isEnabled());

        // The print reads the rows in the grid's order and the boxes' totals.
        RecordingDevice rec;
        Page page(rec);
        // Unlike sta03w, this window is given the rows to print, read anew from the table for the
        // workstation and level.
        w->stampa(page, righeDistributori(db(), kPostazione, modo == u"2"));
        page.endDoc();
        QVERIFY(rec.text().contains(u"\"T O T A L I\""_s));
        QVERIFY(rec.text().contains(u"\"%1\""_s.arg(modo == u"2" ? u"TITOLO UNO"_s : u"PDE"_s)));
        QVERIFY(rec.text().contains(u"\"58,33\""_s));
        // The ISBN column is printed per title only.
        QCOMPARE(rec.text().contains(u"\"ISBN\""_s), modo == u"2");
    }

    // The distributor statistics read the lines of one year, the from-date's,
    // whatever the "Anno" combo shows; the result's caption names it. A
    // period across the year is refused, as it is here.
    void distributorRunOfAnotherYear_data()
    {
        QTest::addColumn<QString>("data1");
        QTest::addColumn<QString>("data2");
        QTest::addColumn<QString>("message");
        QTest::newRow("December of last year") << u"01/12/2025"_s << u"31/12/2025"_s << QString();
        QTest::newRow("across the year") << u"15/12/2025"_s << u"31/01/2026"_s << kPeriodoDueAnni;
    }
    void distributorRunOfAnotherYear()
    {
        QFETCH(QString, data1);
        QFETCH(QString, data2);
        QFETCH(QString, message);
        // One line in each year, with totals of 15 and 16, so the amount tells which year was
        // read.
        writeLines(db(), u"venmo"_s, {u"T1|PDE|~|1|20|15|8|N|2025-12-15"_s, u"T1|PDE|~|1|20|16|8|N|2026-01-15"_s});
        auto* w = static_cast<Sta01*>(registry_->open(u"sta01"_s));
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        // The combo stays on 2026 while the from-date typed next lies in 2025; the date has to
        // win.
        QCOMPARE(w->DBCombo1->currentText(), u"2026"_s);
        w->data1w->setText(data1);
        w->data2w->setText(data2);
        w->Command1->click();
        auto* r = static_cast<Sta01w*>(registry_->find(u"sta01w"_s));
        if (message.isEmpty()) {
            QVERIFY(r);
            QCOMPARE(r->windowTitle(), u"Quillmar - Statistiche  1  LIBRERIA DI PROVA               2025"_s);
            // 15,00 in ten-thousandths: the line of December 2025 alone.
            QCOMPARE(value(u"SELECT valven FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, kPostazione}}).toLongLong(),
                     150000);
        } else {
            // On a refusal the result window isn't opened at all, the focus goes to the to-date
            // and no row is written.
            QVERIFY(!r);
            QCOMPARE(msgs_.lastPrompt(), message);
            QCOMPARE(QApplication::focusWidget(), w->data2w);
            QCOMPARE(value(u"SELECT COUNT(*) FROM stati01"_s).toInt(), 0);
        }
    }

    void distributorResultWithoutCosts()
    {
        // With a total cost of 0 the box of the totals shows 0,00, while the row itself gives (80
        // - 0) / 80 = 100,00.
        stati({u"PDE||10|100|80|0"_s});
        // Opened without any request values: the rows come from the session's workstation, so the
        // totals are there all the same.
        auto* w = static_cast<Sta01w*>(registry_->open(u"sta01w"_s));
        QCOMPARE(w->mew.at(5)->text(), u"0,00"_s);
        QCOMPARE(w->model()->index(0, 7).data().toString(), u"100,00"_s);
        // Closing brings the selection forward.
        auto* selezione = registry_->open(u"sta01"_s);
        // Hidden first, so that its being visible afterwards can only come from closing the result
        // window.
        selezione->hide();
        w->close();
        QVERIFY(selezione->isVisible());
    }
};

// These tests use widgets, so a full QApplication is needed, unlike the statistics tests without
// windows. The .moc include belongs to the Q_OBJECT class defined in this source file.
QTEST_MAIN(TestPublisherWindow)
#include "tst_publisherwindow.moc"
