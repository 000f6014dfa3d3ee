// The books agree with the drawer, day after day, on the demo company (a
// demo made on 15/06/2026), on both engines. Each day is closed in "Chiusura
// Cassa" as the clerk closes it, and every output of its drawer is read
// back and compared with the hand count written beside it:
// - the window's CASSA CONTANTI and the stored balance: the hand CASSA;
// - the day's cash journal print, after the closing and again after an
//   invoice of the day posted later: CASSA less the deposit;
// - the day's rows on the cash account, the deposit's among them: CASSA
//   less the float less the deposit;
// - over the days closed in a row, each final float carried as the next
//   day's float, the cash account from the demo day on: the last final
//   float (the demo day opens with no float: its 200,00 is a journal row).
// The demo day itself: its float registration 200,00, the counter's
// collection 35,50 and a supplier paid 120,00 in cash; the day's documents
// (invoice FA/1 21,60 and the notes the window's load posts) owed whole.

#include "accounting/posting.h"
#include "app/schema.h"
#include "app/windows.h"
#include "closingday.h"
#include "windowfixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 6, 15);
const char* const kPromessi = "9788804668237";    // I PROMESSI SPOSI 12,00
const char* const kGattopardo = "9788806219352";  // IL GATTOPARDO 11,00
const char* const kRosa = "9788817106405";        // IL NOME DELLA ROSA 14,00
const char* const kCassa = "12/30/1";
const char* const kBanca = "12/30/11";

QString fa(qint32 numero) { return u"FA/%1"_s.arg(numero); }

} // namespace

class TestCashDays : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestCashDays() : WindowFixture(kOggi) {}

private:
    Database& db() { return inst_->db(); }
    Session& session() { return *session_; }
    void today(QDate day) { clock_.set(QDateTime(day, QTime(19, 0))); }
    CashDay::Account cassa() const { return Accounting::CashClosing::cashAccount(session_->settings); }
    // The day's documents posted, as the due-date windows post them first.
    void post()
    {
        const Accounting::Posting::Esito e = Accounting::Posting::registra(db(), Accounting::Posting::parametri(session()));
        QVERIFY2(e.completo(), qPrintable(e.messaggi.join(u'\n')));
    }
    // "Salda" on every instalment of a document with the cash account named `account` in debit.
    void salda(const QString& numpa, int rate, const char* account = kCassa)
    {
        CompanySettings conti = session().settings;
        const QStringList gcs = QString::fromLatin1(account).split(u'/');
        conti.gruppo_cassa = qint16(gcs[0].toInt());
        conti.conto_cassa = qint16(gcs[1].toInt());
        conti.sottoconto_cassa = gcs[2].toInt();
        for (int n = 1; n <= rate; ++n) QVERIFY(!CashDay::salda(db(), conti, clock_.today(), numpa, n));
    }
    // The demo day closed: photocopies 10,00, card payments 4,00: 115,50 +
    // 10,00 - 4,00 = 121,50, of which 21,50 to the bank and 100,00 left.
    CashDay::Outputs closeTheDemoDay()
    {
        today(kOggi);
        return CashDay::closeDay(session(), *registry_, msgs_, {u"10"_s, {}, u"4"_s, u"21,50"_s, u"100"_s});
    }
    QString cashFrom(QDate from) { return CashDay::cashMoved(db(), from, clock_.today(), cassa()).format(u"0.00"); }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerAllWindows)) QSKIP(qPrintable(skipReason()));
        CashDay::logIntoDemo(session(), db(), inst_->paths(), kOggi);
    }
    void cleanup() { stop(); }

    // Three days in a row. The demo day: CASSA 121,50 (above); the print
    // and the rows 121,50 - 21,50 = 100,00, no float.
    // The next day, float 100,00: BIANCHI LAURA's IL NOME DELLA ROSA
    // (14,00) collected in cash, a supplier paid 30,00 in cash, prints
    // 6,00: 100,00 + 14,00 - 30,00 + 6,00 = 90,00; 10,00 to the bank, 80,00
    // left; the print 80,00, the rows 90,00 - 100,00 - 10,00 = -20,00.
    // The third day, float 80,00: the demo's FA/1 collected in cash (10,80
    // + 10,80) and the unpaid invoice of the first day (12,00), photocopies
    // 6,40: 80,00 + 21,60 + 12,00 + 6,40 = 120,00, all left; the print
    // 120,00, the rows 120,00 - 80,00 = 40,00.
    // The cash account from the demo day: 100,00 - 20,00 + 40,00 = 120,00,
    // the last final float.
    void threeDaysInARow()
    {
        QCOMPARE(closeTheDemoDay().named(),
                 (QStringList{u"window 121,50"_s, u"stored 121,50"_s, u"print 100,00"_s, u"cash rows 100,00"_s,
                              u"posted later 12,00"_s, u"print later 100,00"_s, u"window later 121,50"_s}));
        const qint32 laterOfTheFirst = value(u"SELECT MAX(numero) FROM fatte WHERE anno = 2026 AND codtipdoc = 'FA'"_s).toInt();

        today(kOggi.addDays(1));
        const qint32 rosa = CashDay::invoice(db(), clock_.today(), 4, 12, {{kRosa, "1"}});
        post();
        salda(fa(rosa), 1);
        QVERIFY(!CashDay::save(db(), clock_.today(), "30", u"40/10/1"_s, u"12/30/1"_s, u"F"_s));
        QCOMPARE(CashDay::closeDay(session(), *registry_, msgs_, {{}, u"6"_s, {}, u"10"_s, u"80"_s}).named(),
                 (QStringList{u"window 90,00"_s, u"stored 90,00"_s, u"print 80,00"_s, u"cash rows -20,00"_s,
                              u"posted later 12,00"_s, u"print later 80,00"_s, u"window later 90,00"_s}));
        QCOMPARE(cashFrom(kOggi), u"80,00"_s);

        today(kOggi.addDays(2));
        salda(u"FA/1"_s, 2);
        salda(fa(laterOfTheFirst), 1);
        QCOMPARE(CashDay::closeDay(session(), *registry_, msgs_, {u"6,40"_s, {}, {}, {}, u"120"_s}).named(),
                 (QStringList{u"window 120,00"_s, u"stored 120,00"_s, u"print 120,00"_s, u"cash rows 40,00"_s,
                              u"posted later 12,00"_s, u"print later 120,00"_s, u"window later 120,00"_s}));
        QCOMPARE(cashFrom(kOggi), u"120,00"_s);
        // Every closing without a difference.
        QCOMPARE(value(u"SELECT COUNT(*) FROM cassab WHERE codutente = 1 AND registra = 'S' AND differenza = 0"_s).toInt(), 3);
    }

    // The day after the demo day, float 100,00, with every kind of
    // registration (customers ROSSI MARIO 12/10/2, LICEO CLASSICO GALVANI
    // 12/10/3 at its 10 %, BIANCHI LAURA 12/10/4):
    // - FA a: ROSSI, I PROMESSI SPOSI + IL GATTOPARDO 23,00, paid 11,50 in
    //   cash and 11,50 by transfer in one registration: cash +11,50;
    // - FA b: BIANCHI, IL NOME DELLA ROSA 14,00, by card booked on 12/30/5:
    //   no cash;
    // - FA c: the school, I PROMESSI SPOSI 10,80, paid with 20,00 and 9,20
    //   given back: cash +20,00 -9,20;
    // - FA d1 and d2: ROSSI, IL GATTOPARDO 11,00 and IL NOME DELLA ROSA
    //   14,00, one payment of 25,00: cash +25,00;
    // - a credit note to ROSSI, IL GATTOPARDO returned, -11,00, refunded in
    //   cash: cash -11,00;
    // - the demo day's FA/1 (10,80 + 10,80) collected in cash: +21,60;
    // - a supplier paid 30,00 in cash: -30,00;
    // - FA s of another kind (a line at VAT code "20"): the school's IL
    //   GATTOPARDO 9,90 + 1,98 = 11,88, of which 5,00 collected: +5,00.
    // The journal's cash: 11,50 + 20,00 - 9,20 + 25,00 - 11,00 + 21,60 -
    // 30,00 + 5,00 = 32,90. Typed: photocopies 30,00, prints 7,50, card
    // payments 12,00. CASSA: 100,00 + 30,00 + 7,50 - 12,00 + 32,90 = 158,40;
    // 50,00 to the bank, 108,40 left. The print 108,40; the rows 158,40 -
    // 100,00 - 50,00 = 8,40; from the demo day 100,00 + 8,40 = 108,40.
    void aDayOfEveryKindOfRegistration()
    {
        closeTheDemoDay();
        today(kOggi.addDays(1));
        const QDate day = clock_.today();
        insertRow(db(), u"aliquote"_s,
                  {{u"codali"_s, u"20"_s}, {u"dscaliquo"_s, u"Aliquota IVA 20%"_s}, {u"perce"_s, 20}, {u"dscbreve"_s, u"IVA 20%"_s}});
        const qint32 a = CashDay::invoice(db(), day, 2, 12, {{kPromessi, "1"}, {kGattopardo, "1"}});
        const qint32 b = CashDay::invoice(db(), day, 4, 12, {{kRosa, "1"}});
        const qint32 c = CashDay::invoice(db(), day, 3, 12, {{kPromessi, "1"}});
        const qint32 d1 = CashDay::invoice(db(), day, 2, 12, {{kGattopardo, "1"}});
        const qint32 d2 = CashDay::invoice(db(), day, 2, 12, {{kRosa, "1"}});
        const qint32 nc = CashDay::invoice(db(), day, 2, 12, {{kGattopardo, "-1"}}, u"NCREDCLI"_s);
        const qint32 s = CashDay::invoice(db(), day, 3, 12, {{kGattopardo, "1", "20"}});
        post();
        const auto total = [&](qint32 numero) {
            return currencyFromVariant(value(u"SELECT MAX(timporto) FROM scadenze WHERE codutente = 1 AND tipmov = 'C' "
                                             "AND RTRIM(numpa) = :p"_s,
                                             {{u"p"_s, fa(numero)}}))
                       .format(u"0.00")
                + u' '
                + value(u"SELECT MAX(tipo) FROM scadenze WHERE RTRIM(numpa) = :p"_s, {{u"p"_s, fa(numero)}}).toString();
        };
        QCOMPARE((QStringList{total(a), total(b), total(c), total(d1), total(d2), total(s), total(nc)}),
                 (QStringList{u"23,00 E"_s, u"14,00 E"_s, u"10,80 E"_s, u"11,00 E"_s, u"14,00 E"_s, u"11,88 S"_s,
                              u"-11,00 E"_s}));
        const qint16 year = 2026;
        CashDay::registration(db(), day, {{"D", kCassa, "11,50"}, {"D", kBanca, "11,50"}, {"A", "12/10/2", "23", fa(a)}},
                              year);
        salda(fa(b), 1, "12/30/5");
        CashDay::registration(db(), day, {{"D", kCassa, "20"}, {"A", "12/10/3", "10,80", fa(c)}, {"A", kCassa, "9,20"}},
                              year);
        CashDay::registration(db(), day,
                              {{"D", kCassa, "25"}, {"A", "12/10/2", "11", fa(d1)}, {"A", "12/10/2", "14", fa(d2)}}, year);
        QVERIFY(!CashDay::save(db(), day, "11", u"12/10/2"_s, u"12/30/1"_s, u"C"_s));
        salda(u"FA/1"_s, 2);
        QVERIFY(!CashDay::save(db(), day, "30", u"40/10/1"_s, u"12/30/1"_s, u"F"_s));
        QVERIFY(!CashDay::save(db(), day, "5", u"12/30/1"_s, u"12/10/3"_s, u"E"_s, fa(s), year));
        // What each settled.
        const auto paid = [&](qint32 numero) {
            return currencyFromVariant(value(u"SELECT SUM(impsal) FROM scadenze WHERE codutente = 1 AND tipmov = 'C' "
                                             "AND RTRIM(numpa) = :p"_s,
                                             {{u"p"_s, fa(numero)}}))
                .format(u"0.00");
        };
        QCOMPARE((QStringList{paid(a), paid(b), paid(c), paid(d1), paid(d2), paid(s), paid(1)}),
                 (QStringList{u"23,00"_s, u"14,00"_s, u"10,80"_s, u"11,00"_s, u"14,00"_s, u"5,00"_s, u"21,60"_s}));
        QCOMPARE(CashDay::cashMoved(db(), day, day, cassa()).format(u"0.00"), u"32,90"_s);

        QCOMPARE(CashDay::closeDay(session(), *registry_, msgs_, {u"30"_s, u"7,50"_s, u"12"_s, u"50"_s, u"108,40"_s}).named(),
                 (QStringList{u"window 158,40"_s, u"stored 158,40"_s, u"print 108,40"_s, u"cash rows 8,40"_s,
                              u"posted later 12,00"_s, u"print later 108,40"_s, u"window later 158,40"_s}));
        QCOMPARE(cashFrom(kOggi), u"108,40"_s);
    }

    // The day after the demo day with nothing but a deposit: float 100,00,
    // 60,00 to the bank, 40,00 left. CASSA 100,00; the print 40,00 (the
    // float's line in, the deposit out); the rows 100,00 - 100,00 - 60,00 =
    // -60,00; from the demo day 100,00 - 60,00 = 40,00. The journal's list
    // shows every entry of the closing, the float and the publishing at
    // 0,00, and the day balances.
    void aDayWithOnlyADeposit()
    {
        closeTheDemoDay();
        today(kOggi.addDays(1));
        QCOMPARE(CashDay::closeDay(session(), *registry_, msgs_, {{}, {}, {}, u"60"_s, u"40"_s}).named(),
                 (QStringList{u"window 100,00"_s, u"stored 100,00"_s, u"print 40,00"_s, u"cash rows -60,00"_s,
                              u"posted later 12,00"_s, u"print later 40,00"_s, u"window later 100,00"_s}));
        QCOMPARE(cashFrom(kOggi), u"40,00"_s);
        Accounting::Journal::Selection day;
        day.data_dal = day.data_al = clock_.today();
        const Accounting::Journal::RowsQuery rq = Accounting::Journal::selectionRows(1, day);
        Query q = run(db(), rq.sql, rq.values);
        QStringList listed;
        while (q.next())
            listed << u"%1 %2 %3/%4/%5 %6 %7"_s.arg(q.integer(u"codpnota"_s))
                          .arg(q.integer(u"nriga"_s))
                          .arg(q.integer(u"gruppo"_s))
                          .arg(q.integer(u"conto"_s))
                          .arg(q.integer(u"sottoco"_s))
                          .arg(q.currency(u"importod"_s).format(u"0.00"), q.currency(u"importoa"_s).format(u"0.00"));
        q.raw().finish();
        QCOMPARE(listed, (QStringList{u"1 1 12/30/8 0,00 0,00"_s, u"1 2 12/30/1 0,00 0,00"_s, u"2 1 12/30/2 0,00 0,00"_s,
                                      u"2 2 12/30/1 0,00 0,00"_s, u"3 1 12/30/3 0,00 0,00"_s, u"3 2 12/30/1 0,00 0,00"_s,
                                      u"4 1 12/30/10 0,00 0,00"_s, u"4 2 12/30/1 0,00 0,00"_s, u"5 1 12/30/5 0,00 0,00"_s,
                                      u"5 2 12/30/1 0,00 0,00"_s, u"6 1 12/30/7 60,00 0,00"_s, u"6 2 12/30/1 0,00 60,00"_s}));
        const Accounting::Journal::Totals t = Accounting::Journal::selectionTotals(db(), 1, day);
        QCOMPARE((QStringList{t.dare.format(u"0.00"), t.avere.format(u"0.00")}), (QStringList{u"60,00"_s, u"60,00"_s}));
    }
};

QTEST_MAIN(TestCashDays)
#include "tst_cashdays.moc"
