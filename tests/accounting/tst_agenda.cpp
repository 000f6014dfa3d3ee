// The due-date month agendas: the calendar rows every company database
// holds, the day cells of a month, the painted days, the combos, the day
// click that opens the customer ledger, and the way back.

#include "accounting/agenda.h"
#include "accounting/calend.h"
#include "accounting/sca07.h"
#include "app/schema.h"
#include "db/upgrade.h"
#include "ledgerfixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace Accounting::Agenda;

// QObject has to be the first base for moc. init() and cleanup() run around each test, and around
// each data row of cells(), so no test depends on rows left by another.
class TestAgenda : public QObject, LedgerFixture {
    Q_OBJECT
private:
    // Writes an unpaid customer instalment of company 1 for 10,00 euro, due on `day`. Each code
    // gets its own customer (7 + code), so rows stay distinct; `more` replaces whichever columns
    // the test is about.
    void due(int code, QDate day, const QVariantMap& more = {})
    {
        QVariantMap r{{u"codscadenza"_s, code}, {u"codutente"_s, 1},        {u"tipmov"_s, u"C"_s},
                      {u"annopa"_s, 2026},      {u"numpa"_s, u"F/%1"_s.arg(code)}, {u"nrata"_s, 1},
                      {u"codclifor"_s, 7 + code}, {u"ragsoc"_s, u"CLIENTE %1"_s.arg(code)}, {u"agente"_s, code},
                      {u"datadocumento"_s, QDate(2025, 12, 1)}, {u"datascadenza"_s, day},
                      {u"importo"_s, 100000},   {u"impsal"_s, 0},           {u"saldare"_s, 100000},
                      {u"pagato"_s, u"No"_s},   {u"codpagamento"_s, code}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) r.insert(it.key(), it.value());
        insertRow(db(), u"scadenze"_s, r);
    }
    Calend* agenda(const char* name, QDate giorno)
    {
        return open<Calend>(name, {{u"giorno"_s, giorno}});
    }
    static QList<int> painted(const Mese& m)
    {
        QList<int> cells;
        for (int k = 1; k <= kCelle; ++k)
            if (m.dipinta(k)) cells << k;
        return cells;
    }

private slots:
    void init()
    {
        // A skip in init() skips the test itself. The seeding needs the database that
        // startLedger() has just made.
        if (!startLedger()) QSKIP(qPrintable(skipReason()));
        App::seedCodeTables(db());
    }
    void cleanup() { stop(); }

    void cells_data();
    void cells();
    void upgradeAddsTheMissingDays();
    void paintedDays();
    void yearInTwoDigits();
    void combosKeepTheOtherHalf();
    void clicksAndTheWayBack();
    void supplierDayListsItsDueDates();
    void emptyMonth();
};

void TestAgenda::cells_data()
{
    QTest::addColumn<int>("anno");
    QTest::addColumn<int>("mese");
    QTest::addColumn<int>("first");   // the cell of day 1
    QTest::addColumn<int>("days");
    // Cells count from Monday as 1, so a month beginning on Sunday has its day 1 in cell 7.
    // February 2027 begins on Monday and fills exactly four weeks.
    QTest::newRow("March 2026: Sunday, 31 days") << 2026 << 3 << 7 << 31;
    QTest::newRow("February 2027: Monday, 28 days") << 2027 << 2 << 1 << 28;
    QTest::newRow("February 2024: leap year") << 2024 << 2 << 4 << 29;
    QTest::newRow("January 1950") << 1950 << 1 << 7 << 31;
    QTest::newRow("December 2049") << 2049 << 12 << 3 << 31;
}

void TestAgenda::cells()
{
    QFETCH(int, anno);
    QFETCH(int, mese);
    QFETCH(int, first);
    QFETCH(int, days);
    const Mese m = Accounting::Agenda::mese(db(), 1, u"C"_s, anno, mese);
    for (int k = 1; k <= kCelle; ++k) {
        // For March 2026 (first = 7) cell 6 gives 0 and stays blank, cell 7 gives 1, cell 37 gives
        // 31 and cell 38 is blank again.
        const int day = k - first + 1;
        QCOMPARE(m.celle.at(k), day >= 1 && day <= days ? QString::number(day) : QString());
    }
    QCOMPARE(m.primo, QDate(anno, mese, 1));
    QCOMPARE(m.ultimo, QDate(anno, mese, days));
}

void TestAgenda::upgradeAddsTheMissingDays()
{
    // A database made when the calendar held 2000-2040 only.
    run(db(), u"DELETE FROM calendario WHERE anno < 2000 OR anno > 2040"_s);
    upgradeSchema(db(), App::companySchema());
    const QVariantMap range{{u"a"_s, QDate(1950, 1, 1)}, {u"b"_s, QDate(2049, 12, 31)}};
    // daysTo() leaves out one end, hence the + 1: the hundred years must hold 36525 days.
    QCOMPARE(value(u"SELECT COUNT(*) FROM calendario WHERE gdata >= :a AND gdata <= :b"_s, range).toLongLong(),
             QDate(1950, 1, 1).daysTo(QDate(2049, 12, 31)) + 1);
    // The years 2000-2040 were still there during the upgrade; equal counts prove it did not add
    // their days a second time.
    QCOMPARE(value(u"SELECT COUNT(DISTINCT gdata) FROM calendario"_s).toLongLong(),
             value(u"SELECT COUNT(*) FROM calendario"_s).toLongLong());
    // Weekdays are stored with Monday as 1; 1 January 1950 was a Sunday.
    QCOMPARE(value(u"SELECT ggsett FROM calendario WHERE gdata = :d"_s, {{u"d"_s, QDate(1950, 1, 1)}}).toInt(), 7);
    QCOMPARE(value(u"SELECT giorno FROM calendario WHERE gdata = :d"_s, {{u"d"_s, QDate(2049, 12, 31)}}).toInt(), 31);
}

void TestAgenda::paintedDays()
{
    due(1, QDate(2026, 3, 5));
    due(2, QDate(2026, 3, 5));                                 // two on one day: painted once
    due(3, QDate(2026, 3, 6), {{u"tipmov"_s, u"F"_s}});        // a supplier's
    due(4, QDate(2026, 3, 7), {{u"codutente"_s, 2}});          // another company's
    due(5, QDate(2026, 3, 8), {{u"pagato"_s, u"Si"_s}});       // paid
    due(6, QDate(2026, 4, 9));                                 // another month
    due(7, QDate(2026, 3, 31));
    const Mese c = Accounting::Agenda::mese(db(), 1, u"C"_s, 2026, 3);
    // March 2026 starts in cell 7, so day 5 is cell 11 and day 31 is cell 37. Days 7 and 8, cells
    // 13 and 14, stay unpainted.
    QCOMPARE(painted(c), (QList<int>{11, 37}));
    QCOMPARE(c.data_cella.at(11), QDate(2026, 3, 5));
    QCOMPARE(c.primaDipinta(), QDate(2026, 3, 5));
    const Mese f = Accounting::Agenda::mese(db(), 1, u"F"_s, 2026, 3);
    QCOMPARE(painted(f), (QList<int>{12}));
    // April's only due date is a customer's, so the supplier month has no painted day and
    // primaDipinta() gives an invalid date.
    QVERIFY(!Accounting::Agenda::mese(db(), 1, u"F"_s, 2026, 4).primaDipinta().isValid());
}

void TestAgenda::yearInTwoDigits()
{
    // Only the last two digits count: 00 to 49 fall in 2000-2049, 50 to 99 in 1950-1999. So 1949
    // becomes 2049 and 2050 becomes 1950.
    QCOMPARE(annoDaDueCifre(2049), 2049);
    QCOMPARE(annoDaDueCifre(1949), 2049);
    QCOMPARE(annoDaDueCifre(2050), 1950);
    QCOMPARE(annoDaDueCifre(1999), 1999);
    QCOMPARE(annoDaDueCifre(2100), 2000);
}

void TestAgenda::combosKeepTheOtherHalf()
{
    run(db(), u"DELETE FROM anni"_s);
    // 2026 is left out on purpose, as the agenda opens on it below; 2050 is there to be turned
    // into 1950.
    for (int a : {2027, 2049, 2050}) insertRow(db(), u"anni"_s, {{u"anno"_s, a}});
    Calend* w = agenda("calendc", QDate(2026, 3, 10));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"Agenda Scadenza Clienti"_s);
    QCOMPARE(w->DBCombo1->currentData().toInt(), 3);
    // A year the table lacks still shows.
    QCOMPARE(w->DBCombo2->currentText(), u"2026"_s);
    // Button names count cells from 1 in two digits, while the list w->g counts from 0: g07 is
    // w->g.at(6), here 1 March.
    QCOMPARE(w->findChild<QPushButton*>(u"g07"_s)->text(), u"1"_s);
    const auto choose = [](QComboBox* c, int data) {
        c->setCurrentIndex(c->findData(data));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so
        // it is emitted by hand.
        emit c->activated(c->currentIndex());
    };
    choose(w->DBCombo1, 2);
    QCOMPARE(w->shown().anno, 2026);
    QCOMPARE(w->shown().mese, 2);
    choose(w->DBCombo2, 2027);
    QCOMPARE(w->shown().anno, 2027);
    QCOMPARE(w->shown().mese, 2);
    QCOMPARE(w->g.at(0)->text(), u"1"_s);
    QCOMPARE(w->g.at(27)->text(), u"28"_s);
    // The 28 days from Monday fill indexes 0 to 27; index 28 must have lost the day it showed for
    // an earlier month.
    QCOMPARE(w->g.at(28)->text(), QString());
    choose(w->DBCombo2, 2049);
    QCOMPARE(w->shown().anno, 2049);
    choose(w->DBCombo2, 2050);
    QCOMPARE(w->shown().anno, 1950);
    // The combo shows the year actually displayed, though the anni table has 2050 and no 1950.
    QCOMPARE(w->DBCombo2->currentText(), u"1950"_s);
}

void TestAgenda::clicksAndTheWayBack()
{
    due(1, QDate(2026, 3, 5), {{u"datadocumento"_s, QDate(2026, 3, 5)}});
    due(2, QDate(2026, 3, 20));
    due(3, QDate(2026, 3, 20), {{u"codutente"_s, 2}});
    due(4, QDate(2026, 3, 20), {{u"pagato"_s, u"Si"_s}, {u"saldare"_s, 0}});
    Calend* w = agenda("calendc", QDate(2026, 3, 1));
    // A blank cell and an unpainted day open nothing.
    w->g.at(0)->click();
    // g08 is 2 March, a day of the month with nothing due.
    w->findChild<QPushButton*>(u"g08"_s)->click();
    QVERIFY(isOpen(u"calendc"_s));
    QVERIFY(!isOpen(u"sca07"_s));
    // Day 20: the ledger on the day's unpaid due dates of the company.
    w->findChild<QPushButton*>(u"g26"_s)->click();
    // The agenda may be gone or merely hidden. isOpen() is asked first so that find() is not
    // dereferenced for a closed window; `w` is not used after the click for the same reason.
    QVERIFY(!isOpen(u"calendc"_s) || !registry_->find(u"calendc"_s)->isVisible());
    auto* l = dynamic_cast<Sca07*>(registry_->find(u"sca07"_s));
    QVERIFY(l);
    QCOMPARE(l->rowCount(), 1);
    QCOMPARE(l->cell(0, u"Codice"_s).toInt(), 2);
    QCOMPARE(l->data1w->text(), u"20/03/2026"_s);
    QCOMPARE(l->data2w->text(), u"20/03/2026"_s);
    QCOMPARE(session_->da_agenda, u'1');
    // The day kept for the return is the month's first painted one, 5 March, not the 20th that was
    // clicked.
    QCOMPARE(session_->data_ritorno_agenda, QDate(2026, 3, 5));
    // Closed: the customer agenda again, at the month left.
    l->close();
    auto* back = dynamic_cast<Calend*>(registry_->find(u"calendc"_s));
    QVERIFY(back && back->isVisible());
    QCOMPARE(back->shown().mese, 3);
    QCOMPARE(back->shown().anno, 2026);

    // The supplier agenda's painted day opens no ledger (its own list, below),
    // and the next opening of an agenda starts at that month.
    due(5, QDate(2027, 2, 3), {{u"tipmov"_s, u"F"_s}});
    back->close();
    // While "1" an agenda opens at the month left, whatever it is handed.
    Calend* again = agenda("calend", QDate(2027, 2, 1));
    QCOMPARE(again->shown().mese, 3);
    again->close();
    session_->da_agenda = u'0';   // as the selection's confirmation leaves it
    Calend* f = agenda("calend", QDate(2027, 2, 1));
    QCOMPARE(f->windowTitle(), u"Agenda Scadenza Fornitori"_s);
    // February 2027 begins in cell 1, so g03 is 3 February, the due date added above.
    f->findChild<QPushButton*>(u"g03"_s)->click();
    QVERIFY(!isOpen(u"calend"_s) || !registry_->find(u"calend"_s)->isVisible());
    QVERIFY(!isOpen(u"sca07"_s));
    // No giorno is handed over, so February 2027 can only come from what the supplier agenda's
    // click left behind.
    Calend* c = open<Calend>("calendc");
    QCOMPARE(c->shown().mese, 2);
    QCOMPARE(c->shown().anno, 2027);
}

// A painted day of the supplier agenda lists that day's unpaid supplier due
// dates of the company; leaving the list brings the agenda back at its month.
void TestAgenda::supplierDayListsItsDueDates()
{
    insertRow(db(), u"distributori"_s, {{u"coddistrib"_s, 9}, {u"dscdistrib"_s, u"MESSAGGERIE"_s}});
    // codclifor ties the rows to supplier 9 above, in place of the 7 + code that due() would give.
    const QVariantMap fornitore{{u"tipmov"_s, u"F"_s}, {u"codclifor"_s, 9}};
    due(1, QDate(2026, 3, 20), fornitore);
    // A copy, so that marking it paid leaves `fornitore` unpaid for the row of 21 March.
    QVariantMap pagata = fornitore;
    pagata.insert(u"pagato"_s, u"Si"_s);
    due(2, QDate(2026, 3, 20), pagata);
    due(3, QDate(2026, 3, 20));                  // a customer's
    due(4, QDate(2026, 3, 21), fornitore);       // another day
    Calend* w = agenda("calend", QDate(2026, 3, 1));
    w->findChild<QPushButton*>(u"g26"_s)->click();   // 20 March
    FormWindow* list = registry_->find(u"calendf"_s);
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), u"Agenda Scadenza Fornitori  20/03/2026"_s);
    QAbstractItemModel* m = list->findChild<QTableView*>(u"flex1"_s)->model();
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(m->index(0, 0).data().toInt(), 1);
    // The name comes from distributori: the instalment itself carries "CLIENTE 1" in ragsoc.
    QCOMPARE(m->index(0, 1).data().toString().trimmed(), u"MESSAGGERIE"_s);
    // The stored 100000 is in hundredths of a cent, so it shows as 10,00.
    QCOMPARE(m->index(0, 4).data().toString(), u"10,00"_s);
    QCOMPARE(m->index(0, 5).data().toString(), u"20/03/2026"_s);
    QVERIFY(!isOpen(u"sca07"_s));
    list->findChild<QPushButton*>(u"Command2"_s)->click();
    auto* back = dynamic_cast<Calend*>(registry_->find(u"calend"_s));
    QVERIFY(back && back->isVisible());
    QCOMPARE(back->shown().mese, 3);
    QCOMPARE(back->shown().anno, 2026);
}

void TestAgenda::emptyMonth()
{
    // The cells are built from the calendar rows: without them even a month with a due date comes
    // out blank and unpainted, and its first day is an invalid date.
    run(db(), u"DELETE FROM calendario WHERE anno = 2026 AND mese = 5"_s);
    due(1, QDate(2026, 5, 5));
    const Mese m = Accounting::Agenda::mese(db(), 1, u"C"_s, 2026, 5);
    for (int k = 1; k <= kCelle; ++k) QVERIFY(m.celle.at(k).isEmpty());
    QVERIFY(painted(m).isEmpty());
    QVERIFY(!m.primo.isValid());
}

QTEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
