// Numbers typed as the clerk types them (the entry manners installed, real
// keystrokes), on the demo company: the same inputs fed into one box of each
// kind in each document editor and the customer editor, saved the way the
// window saves, once after Enter in the box and once without. A point is the
// decimal sign as a comma is; what a box cannot read, or its column cannot
// hold, is refused with the window's message and the cursor stays in the box;
// nothing is written then. The school's 10 % discount reaches the line
// discount by its typed code and by the pick-list.

#include "app/schema.h"
#include "app/windows.h"
#include "core/currency.h"
#include "session/secrets.h"
#include "session/settings.h"
#include "ui/entrymanners.h"
#include "ui/formwindow.h"
#include "demoinstallation.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 6, 15);
const QString kPromessi = u"9788804668237"_s;   // 12,00 in the demo
const QString kRefused = u"refused"_s;

// What a box of a window is, and where its save writes it.
struct Box {
    QString window, box;
    QString column;   // the stored column of the line or record
};

} // namespace

class TestNumberBoxes : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestNumberBoxes() : WindowFixture(kOggi) {}

private:
    void show(QWidget* w)
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    QLineEdit* box(FormWindow* w, const QString& name) { return w->findChild<QLineEdit*>(name); }
    void type(QLineEdit* b, const QString& text, bool enter = true)
    {
        b->setFocus();
        b->selectAll();
        b->del();
        if (!text.isEmpty()) QTest::keyClicks(b, text);
        if (enter) QTest::keyClick(b, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // A new document of the window with its party typed, or the customer
    // editor on the school.
    FormWindow* openOn(const QString& window, bool pick = false)
    {
        OpenRequest r;
        if (window == u"bol04")
            r.documento = RifDocumento{u"DDTVEN"_s, u"B1"_s, 2026, 0, true};
        else if (window == u"fat02")
            r.documento = RifDocumento{u"FATTIMM"_s, QString(), 2026, 900, true};
        else if (window == u"ven02")
            r.documento = RifDocumento{u"ORDCLI"_s, QString(), 2026, 0, true};
        else if (window == u"cli05")
            r.values.insert(u"cod_cliente"_s, 3);
        else if (window == u"inv02")
            r.documento = RifDocumento{u"INVENTARIO"_s, u"IV"_s, 2026, inventario(), false};
        FormWindow* w = registry_->open(window, r);
        if (!w) return nullptr;
        show(w);
        if (window == u"cli05" || window == u"inv02") return w;
        if (window != u"ven02") type(box(w, u"dataw"_s), box(w, u"dataw"_s)->text());
        QLineEdit* codcliw = box(w, u"codcliw"_s);
        if (pick) {
            codcliw->setFocus();
            codcliw->setText(u"3"_s);
            QTest::keyClick(codcliw, Qt::Key_F3);
            FormWindow* list = registry_->find(u"cli04"_s);
            if (!list) return nullptr;
            auto* grid = list->findChild<QTableView*>(u"flex1"_s);
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                if (grid->model()->index(row, 0).data().toInt() == 3) grid->setCurrentIndex(grid->model()->index(row, 0));
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
            QCoreApplication::processEvents();
        } else {
            type(codcliw, u"3"_s);
        }
        // The order is made on Enter past the customer's name.
        if (window == u"ven02") type(box(w, u"descliw"_s), box(w, u"descliw"_s)->text());
        return w;
    }
    // The demo's open inventory.
    qint32 inventario()
    {
        return value(u"SELECT MAX(numero) FROM invte WHERE codutente = 1 AND anno = 2026 AND tipodoc = 'INVENTARIO'"_s)
            .toInt();
    }
    // The title typed in the line's code box, the other boxes of the line
    // holding plain numbers.
    void startLine(FormWindow* w)
    {
        type(box(w, u"codarw"_s), kPromessi);
        for (const auto& [name, text] : {std::pair{u"quanw"_s, u"10"_s}, {u"colliw"_s, u"0"_s}, {u"prezzow"_s, u"12"_s},
                                          {u"scow"_s, u"0"_s}})
            if (QLineEdit* b = box(w, name)) b->setText(text);
        if (w->objectName() == u"ven02") box(w, u"colliw"_s)->setText(u"10"_s);
    }
    // The save the window makes of the line or record: its button, or Enter
    // in the box that saves.
    void save(FormWindow* w)
    {
        const QString n = w->objectName();
        if (n == u"inv02") {
            QLineEdit* iva = box(w, u"ivaw"_s);
            iva->setFocus();
            QTest::keyClick(iva, Qt::Key_Return);
        } else if (n == u"fat02") {
            w->findChild<QPushButton*>(u"Command7"_s)->click();
        } else if (n == u"cli05") {
            w->findChild<QPushButton*>(u"Command4"_s)->click();
        } else {
            QLineEdit* iva = box(w, n == u"bol04" ? u"ivaw"_s : u"Ivaw"_s);
            iva->setFocus();
            QTest::keyClick(iva, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
    }
    QString table(const QString& window) const
    {
        if (window == u"bol04") return u"bolmo"_s;
        if (window == u"fat02") return u"fatmo"_s;
        if (window == u"ven02") return u"movimenti"_s;
        if (window == u"inv02") return u"invmo"_s;
        return u"clienti"_s;
    }
    QString where(const QString& window) const
    {
        if (window == u"cli05") return u"codcliente = 3"_s;
        if (window == u"ven02")
            return u"bannoc = 2026 AND bnumer = (SELECT MAX(numero) FROM testa WHERE codutente = 1 AND anno = 2026)"_s;
        if (window == u"fat02") return u"bannoc = 2026 AND bnumer = 900"_s;
        if (window == u"inv02")
            return u"bannoc = 2026 AND bnumer = (SELECT MAX(numero) FROM invte WHERE codutente = 1 AND anno = 2026 "
                   "AND tipodoc = 'INVENTARIO') AND articoli = '"_s + kPromessi + u"'"_s;
        return u"bannoc = 2026 AND bnumer = (SELECT MAX(numero) FROM bolte WHERE codutente = 1 AND anno = 2026 "
               "AND codtipdoc = 'B1')"_s;
    }
    int rows(const QString& window) { return value(u"SELECT COUNT(*) FROM "_s + table(window) + u" WHERE "_s + where(window)).toInt(); }

private slots:
    void initTestCase() { EntryManners::install(*qApp); }
    void init()
    {
        const TestInstallation::Filling demo = demoFilling(kOggi);
        if (!start(App::companySchema(), registerAllWindows, &demo)) QSKIP(qPrintable(skipReason()));
        if (const auto s = loadCompanySettings(inst_->db(), 1, SecretBox::forInstallation(inst_->paths())))
            session_->settings = *s;
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->des_utente = u"LIBRERIA QUILLMAR"_s;
    }
    void cleanup() { stop(); }

    // The school's discount is stored as a four-decimal amount (10 % is
    // 100000): the line discount shows 10 whichever way the customer came.
    void schoolDiscountReachesTheLine_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("pick");
        for (const QString& w : {u"bol04"_s, u"fat02"_s, u"ven02"_s}) {
            QTest::newRow(qPrintable(w + u", typed code"_s)) << w << false;
            QTest::newRow(qPrintable(w + u", F3"_s)) << w << true;
        }
    }
    void schoolDiscountReachesTheLine()
    {
        QFETCH(QString, window);
        QFETCH(bool, pick);
        FormWindow* w = openOn(window, pick);
        QVERIFY(w);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(box(w, u"descliw"_s)->text().trimmed(), u"LICEO CLASSICO GALVANI"_s);
        box(w, u"scow"_s)->clear();
        type(box(w, u"codarw"_s), kPromessi);
        QCOMPARE(box(w, u"scow"_s)->text(), u"10"_s);
        // Saved, the line keeps 10 % off: 2 x 12,00 = 24,00 - 10 % = 21,60.
        box(w, u"quanw"_s)->setText(u"2"_s);
        if (window == u"ven02") box(w, u"colliw"_s)->setText(u"2"_s);
        save(w);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(value(u"SELECT sconto FROM "_s + table(window) + u" WHERE "_s + where(window)).toDouble(), 10.0);
        QCOMPARE(currencyFromVariant(value(u"SELECT totrig FROM "_s + table(window) + u" WHERE "_s + where(window))),
                 Currency::fromUnits(216000));
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // kRefused: refused in its box, nothing written
        const QList<Box> prices{{u"bol04"_s, u"prezzow"_s, u"prezzo"_s},
                                {u"fat02"_s, u"prezzow"_s, u"prezzo"_s},
                                {u"ven02"_s, u"prezzow"_s, u"prezzo"_s},
                                {u"inv02"_s, u"prezzow"_s, u"prezzo"_s}};
        const QList<Box> copies{{u"bol04"_s, u"quanw"_s, u"quantita"_s},
                                {u"fat02"_s, u"quanw"_s, u"quantita"_s},
                                {u"ven02"_s, u"colliw"_s, u"colli"_s},
                                {u"inv02"_s, u"quanw"_s, u"quantita"_s}};
        const QList<Box> discounts{{u"bol04"_s, u"scow"_s, u"sconto"_s},
                                   {u"fat02"_s, u"scow"_s, u"sconto"_s},
                                   {u"ven02"_s, u"scow"_s, u"sconto"_s},
                                   {u"cli05"_s, u"sconw"_s, u"sconto"_s}};
        // storedNoEnter: what the save makes of the box left without Enter, when it differs.
        const auto add = [](const Box& b, const QString& typed, const QString& stored,
                            const QString& storedNoEnter = QString()) {
            for (const bool enter : {true, false}) {
                const QString name = b.window + u" "_s + b.box + u" \""_s + typed + u"\""_s
                                     + (enter ? u" Enter"_s : u" no Enter"_s);
                QTest::newRow(qPrintable(name)) << b.window << b.box << b.column << typed
                                                << (enter || storedNoEnter.isEmpty() ? stored : storedNoEnter) << enter;
            }
        };
        QTest::addColumn<bool>("enter");
        for (const Box& b : prices) {
            for (const QString& t : {u"12.50"_s, u"12,50"_s, u"12.500"_s}) add(b, t, u"12,5"_s);
            // Blanks before a number are no part of it.
            add(b, u" 12"_s, u"12"_s);
            for (const QString& t : {u"1.250,50"_s, u"12,55555"_s, u"abc"_s}) add(b, t, kRefused);
        }
        // An empty price box reads 0; on the invoice Enter fills it with
        // blanks, which read 0, and left empty it is no price.
        add(prices[0], QString(), u"0"_s);
        add(prices[1], QString(), u"0"_s, kRefused);
        add(prices[2], QString(), u"0"_s);
        add(prices[3], QString(), u"0"_s);
        for (const Box& b : copies) {
            add(b, u"2"_s, u"2"_s);
            add(b, u" 2"_s, u"2"_s);
            for (const QString& t : {u"1.5"_s, u"2,5"_s, u"abc"_s, u"2147483648"_s}) add(b, t, kRefused);
        }
        // An empty quantity is no number in the note and the invoice; the
        // order's quantity ordered reads 0.
        add(copies[0], QString(), kRefused);
        add(copies[1], QString(), kRefused);
        add(copies[2], QString(), u"0"_s);
        // An inventory line needs its count: "Quantità zero".
        add(copies[3], QString(), kRefused);
        for (const Box& b : discounts) {
            add(b, u"12.5"_s, u"12,5"_s);
            for (const QString& t : {u"150"_s, u"-10"_s, u"abc"_s}) add(b, t, kRefused);
        }
        // An empty discount reads none, but on the invoice where it is no number.
        add(discounts[0], QString(), u"0"_s);
        add(discounts[1], QString(), kRefused);
        add(discounts[2], QString(), u"0"_s);
        add(discounts[3], QString(), u"0"_s);
        // The quantity to invoice of a note's line of 10 copies: none to all.
        const Box fatt{u"bol04"_s, u"colliw"_s, u"colli"_s};
        add(fatt, u"4"_s, u"4"_s);
        add(fatt, QString(), u"0"_s);
        for (const QString& t : {u"4,5"_s, u"abc"_s, u"15"_s, u"-3"_s}) add(fatt, t, kRefused);
    }
    void typedNumbers()
    {
        QFETCH(QString, window);
        QFETCH(QString, boxName);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, enter);
        FormWindow* w = openOn(window);
        QVERIFY(w);
        if (window != u"cli05") startLine(w);
        msgs_.shown.clear();
        QLineEdit* b = box(w, boxName);
        QVERIFY(b);
        const int before = rows(window);
        type(b, typed, enter);
        // Enter in a box that saves the line saves it; else the window's save.
        const bool savedByEnter = enter && (!msgs_.shown.isEmpty() || rows(window) != before);
        if (!savedByEnter) save(w);
        if (stored == kRefused) {
            QVERIFY2(!msgs_.shown.isEmpty(), "refused without a word");
            QCOMPARE(QApplication::focusWidget(), b);
            if (window == u"cli05")
                QCOMPARE(currencyFromVariant(value(u"SELECT sconto FROM clienti WHERE codcliente = 3"_s)),
                         Currency::fromWhole(10));
            else
                QCOMPARE(rows(window), before);
            return;
        }
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        // The line just written: the last of its document.
        const QVariant v = value(u"SELECT "_s + column + u" FROM "_s + table(window) + u" WHERE "_s + where(window)
                                 + (window == u"cli05" ? QString() : u" ORDER BY bns DESC"_s));
        QVERIFY(v.isValid());
        const Currency expected = *Currency::parse(stored);
        // Money and the customer's discount in ten-thousandths, quantities and
        // line discounts as plain numbers.
        const bool units = column == u"prezzo" || (window == u"cli05" && column == u"sconto");
        if (units)
            QCOMPARE(currencyFromVariant(v), expected);
        else
            QCOMPARE(Currency::fromDouble(v.toDouble()), expected);
    }
};

QTEST_MAIN(TestNumberBoxes)
#include "tst_numberboxes.moc"
