// The distributor statistics window sta01 as the clerk uses it (options,
// presets, the picker, Enter, "Elabora") and the title sales detail sta03v
// (totals, margins, the title editor, "Aggiorna Costi").

#include "common/castelletto.h"
#include "parties/windows.h"
#include "reports/distributorstats.h"
#include "reports/sta01.h"
#include "reports/sta03v.h"
#include "reports/windows.h"
#include "shell/mainmenu.h"
#include "statsfixture.h"
#include "ui/picklist.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

namespace {

const QDate kOggi(2026, 12, 17);
// The leading blank is part of the message, since the prompt is compared character by character.
const QString kSospeso = u" Il Distributore selezionato è SOSPESO. Selezionare altro Distributore."_s;

// Stands in for the windows these open: records what it was handed.
class Stub : public FormWindow {
public:
    // The name comes from the registry entry, so this one class can take the place of several
    // windows.
    Stub(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    void prepare(const OpenRequest& r) override { last = r; }
    OpenRequest last;
};

void stubs(WindowRegistry& r, const QStringList& names)
{
    // The lambda captures the name by copy, because the registry calls it when the window is
    // opened, long after this loop has ended.
    for (const QString& name : names)
        r.add(name, [name](Session& s, WindowRegistry& w) { return new Stub(s, w, name); });
}

// A sale line of the detail: title, publisher, quantity, cover price,
// discounted price, cost (money the Italian way, "~" for none), stored margin.
void detailLine(Database& db, int number, const QString& title, const QString& publisher, int qty,
                const QString& prezzo, const QString& przsco, const QString& costo, const QString& marg = u"~"_s)
{
    // The number is used as document number and as day of March 2026, so it must lie between 1 and
    // 31, and it must differ between lines because marg() looks a line up by it. przsco has to be
    // a readable amount, as its parsed value is dereferenced to work out totrig; "~" is for values
    // that may be missing.
    insertRow(db, u"venmo"_s,
              {{u"codute"_s, 1},          {u"bannoc"_s, 2026},         {u"bnumer"_s, number},
               {u"bns"_s, 1},             {u"articoli"_s, title},      {u"descrizione"_s, u"TITOLO "_s + title},
               {u"editorev"_s, publisher}, {u"quantita"_s, qty},       {u"prezzo"_s, money(prezzo)},
               {u"przsco"_s, money(przsco)}, {u"costof"_s, money(costo)},
               {u"totrig"_s, importoRiga(*Currency::parse(przsco), qty, 0).units()},
               {u"sconto"_s, 20.0},        {u"marg"_s, money(marg)},          {u"bdator"_s, QDate(2026, 3, number)},
               {u"usato"_s, u"N"_s}});
}

} // namespace

// WindowFixture supplies the database, registry, session and recorded messages; the date given to
// it pins "today", so year and month presets give the same result on any day.
class TestStatWindows : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestStatWindows() : WindowFixture(kOggi) {}

private:
    Database& db() { return inst_->db(); }
    Sta01* openSta01() { return static_cast<Sta01*>(registry_->open(u"sta01"_s)); }
    // Opens the detail with the same request values for each test. A missing end date is sent as
    // the number 0, not as an invalid date, and the window then shows an empty end box.
    Sta03v* openSta03v(const QString& publisher, QDate from = QDate(2026, 1, 1), QDate to = QDate())
    {
        OpenRequest r;
        r.values = {{u"anno_sel"_s, 2026},
                    {u"data_dal"_s, from},
                    {u"data_al"_s, to.isValid() ? QVariant(to) : QVariant(0)},
                    {u"des_editore_filtro"_s, publisher}};
        return static_cast<Sta03v*>(registry_->open(u"sta03v"_s, r));
    }
    // Reads the margin stored in venmo, not the one on screen. The plain form has a decimal point
    // and no padding, so 37,50 in the grid is "37.5" here.
    QString marg(int number)
    {
        return currencyFromVariant(value(u"SELECT marg FROM venmo WHERE bnumer = :n"_s, {{u"n"_s, number}}))
            .toPlainText();
    }
    // Picks a year as the clerk would. Setting the index from code does not emit activated(), so
    // the signal is sent by hand; without it the window's reaction to a choice would not run. A
    // failed QVERIFY leaves just this helper, and the calling test goes on with the failure
    // recorded.
    static void pickYear(Sta01* w, int year)
    {
        const int i = w->DBCombo1->findText(QString::number(year));
        QVERIFY(i >= 0);
        w->DBCombo1->setCurrentIndex(i);
        emit w->DBCombo1->activated(i);
    }
    static void pickMonth(Sta01* w, int month)
    {
        // Months are looked up by the number kept as item data, so the test does not depend on the
        // captions of the list.
        const int i = w->DBCombo2->findData(month);
        QVERIFY(i >= 0);
        w->DBCombo2->setCurrentIndex(i);
        emit w->DBCombo2->activated(i);
    }

private slots:
    void init()
    {
        const auto windows = [](WindowRegistry& r) {
            registerReportsWindows(r);
            registerPartiesWindows(r);
            // These windows are opened from the ones under test. With stubs in their place a test
            // can see that they were opened, and with what request, without running their own
            // code.
            stubs(r, {u"art03b"_s, u"sta03w"_s, u"sta01w"_s});
        };
        if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
        fillStatsData(db());
        // The session must be filled before a window is opened. elabora() sets cod_utente back to
        // 0 to stand for no company selected.
        session_->cod_utente = 1;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        session_->anno_contabile = 2026;
        session_->postazione = kPostazione;
    }
    void cleanup() { stop(); }

    // The order of the clicks is the point here: the name box starts as "T U T T I", keeps that
    // text on the first switch to titles, gains a leading blank on the way back to distributors,
    // and keeps the blank on the next switch.
    void firstLoadAndLevels()
    {
        Sta01* w = openSta01();
        QCOMPARE(w->windowTitle(), u"Statistiche Distributori"_s);
        QCOMPARE(w->desforw->text(), u"T U T T I"_s);
        QVERIFY(w->tedi->isChecked() && w->ven->isChecked());
        QCOMPARE(w->tedi->text(), u"Totali  x Distributore"_s);
        QCOMPARE(w->toti->text(), u"Totali  x Titolo x Distributore"_s);
        QCOMPARE(w->frame2->title(), u"Livello analisi dati(No usato)"_s);
        QCOMPARE(w->ven->text(), u"Vendite "_s);
        QVERIFY(!w->Frame1->isEnabled());
        QCOMPARE(w->DBCombo1->currentText(), u"2026"_s);
        QCOMPARE(w->anno_sel(), qint16(2026));
        QVERIFY(w->data1w->text().isEmpty() && w->data2w->text().isEmpty());
        QCOMPARE(w->ProgressBar1->minimum(), 0);
        QCOMPARE(w->ProgressBar1->maximum(), 50004);
        QCOMPARE(w->modo_elenco(), u"1"_s);

        // Per title: neither box is cleared, the code box takes the cursor.
        w->show();
        w->activateWindow();
        w->toti->click();
        QCOMPARE(w->desforw->text(), u"T U T T I"_s);
        QVERIFY(w->Frame1->isEnabled());
        QCOMPARE(w->modo_elenco(), u"2"_s);
        // Typed so that the emptying of the code box on the next click can be seen.
        w->codforw->setText(u"5"_s);
        // Per distributor: the name box with a leading blank, the code emptied.
        w->tedi->click();
        QCOMPARE(w->desforw->text(), u" T U T T I"_s);
        QVERIFY(w->codforw->text().isEmpty());
        QVERIFY(!w->Frame1->isEnabled());
        w->toti->click();
        QCOMPARE(w->desforw->text(), u" T U T T I"_s);
    }

    // A month preset uses the year chosen at that moment, 2026 at the start. Picking a year sets
    // the whole year again and drops the month, so the month is picked second; 2024 checks that
    // February ends on the 29th in a leap year.
    void presets()
    {
        Sta01* w = openSta01();
        pickMonth(w, 4);
        QCOMPARE(w->data1w->text(), u"01/04/2026"_s);
        QCOMPARE(w->data2w->text(), u"30/04/2026"_s);
        pickYear(w, 2025);
        QCOMPARE(w->anno_sel(), qint16(2025));
        QCOMPARE(w->data1w->text(), u"01/01/2025"_s);
        QCOMPARE(w->data2w->text(), u"31/12/2025"_s);
        pickYear(w, 2024);
        pickMonth(w, 2);
        QCOMPARE(w->data1w->text(), u"01/02/2024"_s);
        QCOMPARE(w->data2w->text(), u"29/02/2024"_s);
    }

    void enterWalksTheBoxes()
    {
        Sta01* w = openSta01();
        w->show();
        w->activateWindow();
        // Key and focus checks need an active window; without it focusWidget() would not report
        // the boxes of this one.
        QApplication::setActiveWindow(w);
        w->data1w->setFocus();
        QTest::keyClick(w->data1w, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->data2w);
        // The code box is closed per distributor: on to "Elabora".
        QTest::keyClick(w->data2w, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Command1);
        w->toti->click();
        w->data2w->setFocus();
        QTest::keyClick(w->data2w, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->codforw);
        QTest::keyClick(w->codforw, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Command1);

        // The box with the cursor is light green, not yellow.
        w->data1w->setFocus();
        QTRY_VERIFY(w->data1w->hasFocus());
        const QImage shot = w->data1w->grab().toImage();
        // The pixel is taken near the right edge at half height, away from left-aligned text, so
        // that it shows the background.
        QCOMPARE(QColor(shot.pixel(shot.width() - 4, shot.height() / 2)), QColor(0x80, 0xff, 0x80));
    }

    void pickerFromTheCodeBox()
    {
        Sta01* w = openSta01();
        w->toti->click();
        w->codforw->setText(u"abc"_s);
        QTest::keyClick(w->codforw, Qt::Key_F3);
        auto* picker = static_cast<PickListWindow*>(registry_->find(u"for04"_s));
        QVERIFY(picker);
        // Text that is not a number reaches the picker as code 0.
        QCOMPARE(picker->codeBox()->text(), u"0"_s);

        // A suspended distributor is refused by the picker; nothing comes here.
        const auto rowOf = [&](int code) {
            for (int r = 0; r < picker->rowCount(); ++r)
                if (picker->cell(r, u"coddistrib"_s).toInt() == code) return r;
            return -1;
        };
        QVERIFY(rowOf(3) >= 0);
        picker->grid()->setCurrentIndex(picker->grid()->model()->index(rowOf(3), 1));
        picker->pick();
        QCOMPARE(msgs_.lastPrompt(), kSospeso);
        QVERIFY(!isOpen(u"for04"_s));
        QCOMPARE(w->codforw->text(), u"abc"_s);
        QCOMPARE(w->desforw->text(), u"T U T T I"_s);

        QTest::keyClick(w->desforw, Qt::Key_F3);
        // The first picker closed itself on the refused pick, so the pointer has to be fetched
        // again before it is used.
        picker = static_cast<PickListWindow*>(registry_->find(u"for04"_s));
        QVERIFY(picker);
        picker->grid()->setCurrentIndex(picker->grid()->model()->index(rowOf(1), 1));
        picker->pick();
        QCOMPARE(w->codforw->text(), u"1"_s);
        QCOMPARE(w->desforw->text(), u"MESSAGGERIE LIBRI"_s);
        QCOMPARE(w->indirw->text(), u"VIA VERDI 8"_s);
        QCOMPARE(w->capw->text(), u"20090"_s);
        QCOMPARE(w->cittaw->text(), u"ASSAGO"_s);
        QCOMPARE(w->prw->text(), u"MI"_s);
    }

    // An empty focus means that the focus is not checked. For runs that succeed, the message marks
    // the row as such and the written rows are counted in stati01.
    void elabora_data()
    {
        QTest::addColumn<bool>("company");
        QTest::addColumn<QString>("data1");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no company") << false << QString() << QString() << kSocietaNonSelezionata << QString();
        QTest::newRow("date") << true << u"31/02/2026"_s << QString() << kDataNonCorretta << u"data1w"_s;
        QTest::newRow("code") << true << QString() << u"x1"_s << kCodiceNonNumerico << u"codforw"_s;
        QTest::newRow("no movements") << true << u"01/12/2026"_s << QString() << kNessunMovimento << QString();
        QTest::newRow("rows written") << true << QString() << QString()
                                      << u"Elaborazione terminata ... Righe scritte: 2"_s << QString();
        // Code 2 is PDE, one of the two distributors written below, so one row is expected where
        // the run without a code gives two.
        QTest::newRow("typed code") << true << QString() << u"2"_s
                                    << u"Elaborazione terminata ... Righe scritte: 1"_s << QString();
    }
    void elabora()
    {
        QFETCH(bool, company);
        QFETCH(QString, data1);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        writeLines(db(), u"venmo"_s,
                   {u"T1|PDE|MONDADORI|1|20|15|8"_s, u"T2|MESSAGGERIE LIBRI|MONDADORI|1|20|15|8"_s});
        // Has to come before the window is opened and the run started, as the refusal depends on
        // the session and not on a box.
        if (!company) session_->cod_utente = 0;
        Sta01* w = openSta01();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        // Per title the code box is open, which the rows with a typed code rely on.
        w->toti->click();
        w->data1w->setText(data1);
        w->codforw->setText(code);
        w->Command1->click();
        // A run that wrote rows opens the result window with them.
        const bool ran = message.startsWith(u"Elaborazione"_s);
        if (ran) {
            QVERIFY(isOpen(u"sta01w"_s));
            QCOMPARE(value(u"SELECT COUNT(*) FROM stati01"_s).toInt(), code.isEmpty() ? 2 : 1);
        } else {
            QCOMPARE(msgs_.lastPrompt(), message);
        }
        // The box is found by its object name, so the names in the data table must match those set
        // in the window.
        if (!focus.isEmpty()) QCOMPARE(QApplication::focusWidget(), w->findChild<QWidget*>(focus));
        QCOMPARE(w->ProgressBar1->isHidden(), ran);
        // The bar moves on by 100 for each row written: 200 for two rows, 100 for one.
        if (ran) QCOMPARE(w->ProgressBar1->value(), code.isEmpty() ? 200 : 100);
        // A typed code shows the name it stands for.
        if (ran && !code.isEmpty()) QCOMPARE(w->desforw->text(), u"PDE"_s);
        if (message == kNessunMovimento) QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    }

    void detailTotalsAndMargins()
    {
        detailLine(db(), 1, u"T1"_s, u"MONDADORI"_s, 2, u"10"_s, u"8"_s, u"5"_s);
        detailLine(db(), 2, u"T2"_s, u"MONDADORI"_s, 1, u"20"_s, u"16"_s, u"10"_s);
        detailLine(db(), 3, u"T3"_s, u"EINAUDI"_s, 1, u"20"_s, u"16"_s, u"10"_s, u"11"_s);
        // The publisher comes padded with blanks, as from a fixed-width field; the padding must
        // not stop it from matching the lines.
        Sta03v* w = openSta03v(u"MONDADORI"_s + QString(36, u' '));
        QCOMPARE(w->windowTitle(), u"Statistica Vendite "_s);
        const QStringList boxes{u"40,00"_s, u"0,00"_s, u"32,00"_s, u"20,00"_s, u"20,00"_s, u"37,50"_s};
        for (int i = 0; i < 6; ++i) QCOMPARE(w->mew.at(i)->text(), boxes.at(i));
        QCOMPARE(marg(1), u"37.5"_s);
        QCOMPARE(marg(2), u"37.5"_s);
        QCOMPARE(marg(3), u"11"_s);
        QCOMPARE(w->model()->rowCount(), 2);
        QCOMPARE(w->model()->headerData(9, Qt::Horizontal).toString(), u"Importo"_s);
        QCOMPARE(w->model()->index(0, 7).data().toString(), u"37,50"_s);
        QCOMPARE(w->model()->index(0, 3).data().toString(), u"10,00"_s);
        QCOMPARE(w->data1w->text(), u"01/01/2026"_s);
        QVERIFY(w->data2w->text().isEmpty());
        QCOMPARE(w->desutew->text().trimmed(), u"MONDADORI"_s);
        QCOMPARE(w->desutew->font().family(), QFont(u"Courier New"_s).family());
    }

    // With sales of zero the margin has no divisor. The box shows 0,00 while the discount is the
    // full 100,00, and the margins already stored on the lines, 12 and 13, stay as they were.
    void detailOfFreeCopies()
    {
        detailLine(db(), 1, u"T1"_s, u"MONDADORI"_s, 2, u"10"_s, u"0"_s, u"5"_s, u"12"_s);
        detailLine(db(), 2, u"T2"_s, u"MONDADORI"_s, 1, u"20"_s, u"0"_s, u"10"_s, u"13"_s);
        Sta03v* w = openSta03v(u"MONDADORI"_s);
        QCOMPARE(w->mew.at(0)->text(), u"40,00"_s);
        QCOMPARE(w->mew.at(2)->text(), u"0,00"_s);
        QCOMPARE(w->mew.at(3)->text(), u"100,00"_s);
        QCOMPARE(w->mew.at(5)->text(), u"0,00"_s);
        QCOMPARE(marg(1), u"12"_s);
        QCOMPARE(marg(2), u"13"_s);
    }

    // A name with an apostrophe and double quotes has to reach the query as data. The second line,
    // whose publisher is the start of that name, shows that the match is on the whole name.
    void detailOfAQuotedPublisher()
    {
        const QString name = u"L'ORMA \"NUOVA\""_s;
        detailLine(db(), 1, u"T1"_s, name, 1, u"10"_s, u"8"_s, u"5"_s);
        detailLine(db(), 2, u"T2"_s, u"L'ORMA"_s, 1, u"10"_s, u"8"_s, u"5"_s);
        Sta03v* w = openSta03v(name);
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(w->model()->index(0, 0).data().toString(), u"T1"_s);
    }

    void detailWithoutLines()
    {
        Sta03v* w = openSta03v(u"NESSUNO"_s);
        for (QLineEdit* b : w->mew) QVERIFY(b->text().isEmpty());
        QVERIFY(w->data1w->text().isEmpty());
        QCOMPARE(w->desutew->text(), u"NESSUNO"_s);
        // With no lines there is nothing to update, and the window stays open, unlike in
        // updateCosts().
        w->Command5->click();
        QVERIFY(isOpen(u"sta03v"_s));
    }

    void showTitle()
    {
        detailLine(db(), 1, u"9788804668237"_s, u"MONDADORI"_s, 1, u"10"_s, u"8"_s, u"5"_s);
        Sta03v* w = openSta03v(u"MONDADORI"_s);
        QVERIFY(w->cod_articolo().isEmpty());
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kSelezionareTesto);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
        QVERIFY(!isOpen(u"art03b"_s));
        // Any cell of the row selects the title; the column chosen here is not the one with the
        // code.
        w->DBGrid1->setCurrentIndex(w->model()->index(0, 2));
        w->Command1->click();
        auto* editor = static_cast<Stub*>(registry_->find(u"art03b"_s));
        QVERIFY(editor);
        QCOMPARE(editor->last.values.value(u"cod_articolo"_s).toString(), u"9788804668237"_s);
    }

    void updateCosts()
    {
        insertRow(db(), u"articoli"_s, {{u"codart"_s, u"T1"_s}, {u"desart"_s, u"UNO"_s}, {u"costo"_s, money(u"6,5"_s)}});
        detailLine(db(), 1, u"T1             "_s, u"MONDADORI"_s, 2, u"10"_s, u"8"_s, u"5"_s);
        detailLine(db(), 2, u"T2"_s, u"MONDADORI"_s, 1, u"20"_s, u"16"_s, u"10"_s);
        detailLine(db(), 3, u"T1"_s, u"EINAUDI"_s, 1, u"20"_s, u"16"_s, u"10"_s);
        // Opened beforehand because the update closes this window along with the detail.
        registry_->open(u"sta03w"_s);
        Sta03v* w = openSta03v(u"MONDADORI"_s);
        w->Command5->click();
        const auto cost = [&](int n) {
            return currencyFromVariant(value(u"SELECT costof FROM venmo WHERE bnumer = :n"_s, {{u"n"_s, n}}))
                .toPlainText();
        };
        QCOMPARE(cost(1), u"6.5"_s);
        QCOMPARE(cost(2), u"10"_s);
        QCOMPARE(cost(3), u"10"_s);
        // QTRY keeps the event loop running while it waits, so a close that is carried out later
        // is seen as well.
        QTRY_VERIFY(!isOpen(u"sta03v"_s));
        QTRY_VERIFY(!isOpen(u"sta03w"_s));
    }

    void menuItemWantsACompany()
    {
        for (const MainMenu& m : mainMenus())
            for (const MenuItem& i : m.items)
                if (i.name == u"stadis") {
                    QCOMPARE(i.caption, u"&Statistiche Distributori"_s);
                    QCOMPARE(i.action.window, u"sta01"_s);
                    QVERIFY(i.action.companyRequired);
                    // The first match ends the test; reaching the line after the loops means that
                    // no menu holds the item.
                    return;
                }
        QFAIL("no item stadis");
    }
};

QTEST_MAIN(TestStatWindows)
#include "tst_statwindows.moc"
