/*
 * Checks how a typed date is judged and completed, how a refusal is shown, and how dates turn into
 * day numbers and back. The current day is handed to ctr_data as an argument, so the results do
 * not depend on when the tests run. One form of ctr_data returns its verdict as a value; the other
 * takes a message sink and changes the caller's two texts. ScriptedMessages stands in for the
 * screen and keeps what was shown.
 */
#include "core/dates.h"
#include "core/clock.h"
#include "scriptedmessages.h"

#include <QTest>

class TestDates : public QObject {
    Q_OBJECT
private slots:
    void ctrData_data();
    void ctrData();
    void ctrDataShowsMessagesAndKeepsFields();
    void serialDays();
    void twoDigitYears_data();
    void twoDigitYears();
};

void TestDates::ctrData_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("esito");
    QTest::addColumn<QString>("normalizzata");
    QTest::addColumn<bool>("azzera");
    // Plain ints, because the column is an int and the row must stream exactly that type.
    const int ok = CtrData::Valida, bad = CtrData::NonValida, empty = CtrData::Vuota;
    QTest::newRow("day and month get the year") << "1503" << ok << "15/03/2026" << true;
    QTest::newRow("eight digits") << "15032024" << ok << "15/03/2024" << true;
    // The result is filled with blanks to ten characters, here two after an eight-character date.
    QTest::newRow("six digits keep two-digit year") << "150324" << ok << "15/03/24  " << true;
    QTest::newRow("typed with slashes") << "15/03/2024" << ok << "15/03/2024" << false;
    QTest::newRow("slashes, short parts") << "1/3/2024" << ok << "1/3/2024  " << false;
    QTest::newRow("29 feb leap year") << "29022024" << ok << "29/02/2024" << true;
    QTest::newRow("29 feb not leap") << "29022025" << bad << "" << false;
    QTest::newRow("31 february") << "31022024" << bad << "" << false;
    QTest::newRow("month 13 with slashes") << "15/13/2024" << bad << "" << false;
    // Split two and two with the year added, this would become 15//0/2026, the text that
    // twoDigitYears expects to be no date.
    QTest::newRow("only slash before 4th read as digits") << "15/0" << bad << "" << false;
    QTest::newRow("letters") << "ab03" << bad << "" << false;
    QTest::newRow("empty") << "" << empty << "" << false;
    QTest::newRow("blanks") << "          " << empty << "" << false;
}

void TestDates::ctrData()
{
    QFETCH(QString, typed);
    QFETCH(int, esito);
    QFETCH(QString, normalizzata);
    QFETCH(bool, azzera);
    const CtrData r = ctr_data(typed, QDate(2026, 12, 16));
    QCOMPARE(int(r.esito), esito);
    // The last two columns count for valid rows only; in the others they are fillers that nothing
    // compares.
    if (esito == CtrData::Valida) {
        QCOMPARE(r.normalizzata, normalizzata);
        QCOMPARE(r.azzeraDigitata, azzera);
        QVERIFY(r.messaggio().isEmpty());
    }
}

void TestDates::ctrDataShowsMessagesAndKeepsFields()
{
    ScriptedMessages msgs;
    const QDate today(2026, 12, 16);
    QString typed = QStringLiteral("3112");
    QString normalized = QStringLiteral("01/01/2020");
    QVERIFY(ctr_data(msgs, today, typed, normalized));
    QCOMPARE(normalized, QStringLiteral("31/12/2026"));
    // On success the typed text is replaced by ten blanks, which is why it is set again before the
    // next call.
    QCOMPARE(typed, QString(10, u' '));
    QVERIFY(msgs.shown.isEmpty());

    // The 31st of February. normalized is left from the call before, so the check below can tell
    // that a refusal does not touch it.
    typed = QStringLiteral("3102");
    QVERIFY(!ctr_data(msgs, today, typed, normalized));
    QCOMPARE(normalized, QStringLiteral("31/12/2026"));    // unchanged on refusal
    QCOMPARE(typed, QStringLiteral("3102"));
    QCOMPARE(msgs.lastPrompt(), QStringLiteral("La data inserita non è corretta !!!"));
    QCOMPARE(msgs.shown.last().style, int(Msg::Information));

    typed.clear();
    QVERIFY(!ctr_data(msgs, today, typed, normalized));
    QCOMPARE(msgs.lastPrompt(), QStringLiteral("Inserire la data !!!"));
    QCOMPARE(msgs.shown.last().title, applicationTitle());
}

void TestDates::serialDays()
{
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2, not 1.
    QCOMPARE(toSerialDay(QDate(1899, 12, 30)), qint64(0));
    QCOMPARE(toSerialDay(QDate(1900, 1, 1)), qint64(2));
    QCOMPARE(toSerialDay(QDate(2024, 3, 15)), qint64(45366));
    QCOMPARE(fromSerialDay(45366), QDate(2024, 3, 15));
}

void TestDates::twoDigitYears_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("24 is 2024") << "15/03/24" << QDate(2024, 3, 15);
    // The century turns between 29 and 30: up to 29 a short year falls in 2000, from 30 on in
    // 1900.
    QTest::newRow("29 is 2029") << "01/01/29" << QDate(2029, 1, 1);
    QTest::newRow("30 is 1930") << "01/01/30" << QDate(1930, 1, 1);
    QTest::newRow("one digit") << "01/01/5" << QDate(2005, 1, 1);
    QTest::newRow("four digits") << "01/01/1999" << QDate(1999, 1, 1);
    QTest::newRow("trailing blanks") << "15/03/24  " << QDate(2024, 3, 15);
    QTest::newRow("not a date") << "15//0/2026" << QDate();
}

void TestDates::twoDigitYears()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const auto d = parseItalianDate(text);
    // A text that is no date gives no value, and the null QDate put in its place equals the one in
    // the row.
    QCOMPARE(d.value_or(QDate()), date);
}

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
