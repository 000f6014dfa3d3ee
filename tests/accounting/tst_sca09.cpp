// The cash closing window: what it shows on opening, the entry rules, and
// "Registra" writing the day and opening the print on its date.

#include "accounting/journal.h"
#include "accounting/sca09.h"
#include "ledgerfixture.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Stands for the journal print: keeps what it was opened with.
class PrintStandIn : public FormWindow {
public:
    PrintStandIn(Session& s, WindowRegistry& r) : FormWindow(s, r, u"prt09a"_s) {}
    void prepare(const OpenRequest& request) override { received = request.values.value(u"data_registrazione"_s); }
    inline static QVariant received;
};

} // namespace

class TestSca09 : public QObject, LedgerFixture {
    Q_OBJECT
private:
    static void enter(QLineEdit* box, const QString& text)
    {
        type(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void init()
    {
        PrintStandIn::received = QVariant();
        if (!startLedger([](WindowRegistry& r) {
                r.add(u"prt09a"_s, [](Session& s, WindowRegistry& w) { return new PrintStandIn(s, w); });
            }))
            QSKIP("engine not available");
        insertRow(db(), u"pregistri"_s, {{u"codutente"_s, 1}, {u"codice"_s, u"RV"_s}, {u"anno"_s, 2026}, {u"ultnum"_s, 0}});
        session_->settings.gruppo_bolli = 1;
        session_->settings.gruppo_ricavi = 2;
        session_->settings.gruppo_trasporti = 3;
        session_->settings.causale_incasso = 12;
        for (int c : {10, 11, 12})
            insertRow(db(), u"pcausa"_s, {{u"codcau"_s, c}, {u"dsccausale"_s, u"CAUSA %1"_s.arg(c)}});
        sub(12, 30, 2, u"FOTOCOPIE"_s);
        sub(12, 30, 1, u"CASSA CONTANTI"_s);
    }
    void cleanup() { stop(); }

    void opensAndComputes()
    {
        auto* w = open<Sca09>("sca09");
        QVERIFY(w);
        QCOMPARE(w->datasaldow->text(), u"20/03/2026"_s);
        QCOMPARE(w->impselw->text(), u"0,00"_s);
        QCOMPARE(w->descriw->text(), u"FOTOCOPIE"_s);
        // Found or preset accounts; an "if found" one missing shows zeros.
        QCOMPARE(QStringList({w->grcw->text(), w->cocw->text(), w->socw->text()}), QStringList({u"12"_s, u"30"_s, u"2"_s}));
        QCOMPARE(QStringList({w->grcaw->text(), w->cocaw->text(), w->socaw->text()}), QStringList({u"0"_s, u"0"_s, u"0"_s}));
        QCOMPARE(w->sostw->text(), u"10"_s);
        enter(w->fotow, u"12.50"_s);
        QCOMPARE(w->fotow->text(), u"12,50"_s);
        QCOMPARE(w->GTGW->text(), u"12,50"_s);
        QCOMPARE(w->importow->text(), u"12,50"_s);
        enter(w->arrotaw, u"10"_s);
        enter(w->versaw, u"5"_s);
        QCOMPARE(w->diffew->text(), u"-2,50"_s);
        // The opening float rebuilt to 15 characters in both boxes.
        w->impselw->setText(u"150,50"_s);
        w->impselw->setFocus();
        QTest::keyClick(w->impselw, Qt::Key_Return);
        QCOMPARE(w->impselw->text(), u"150,50"_s + QString(9, u' '));
        QCOMPARE(w->importow->text(), w->impselw->text());
        // Not an amount: refused with a message, no total.
        msgs_.shown.clear();
        enter(w->stampew, u"abc"_s);
        QCOMPARE(msgs_.shown.size(), 1);
    }

    void dateAndAccountChecks()
    {
        auto* w = open<Sca09>("sca09");
        QVERIFY(w);
        type(w->datarew, u"3112"_s);
        QCOMPARE(w->datarew->text(), u"31/12/2026"_s);
        type(w->datarew, u"31/02/2026"_s);
        msgs_.shown.clear();
        w->Command2->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.shown.first().prompt, u"La data di registrazione inserita non è corretta !!!"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM cassab"_s).toInt(), 0);
        type(w->datarew, u"20/03/2026"_s);
        w->Command2->click();
        QCOMPARE(value(u"SELECT COUNT(*) FROM cassab WHERE registra = ' ' OR registra IS NULL OR registra = ''"_s).toInt(), 1);
        // The unpaid documents' account: all three boxes, then the chart.
        msgs_.shown.clear();
        w->grbw->setText(u"12"_s);
        w->cobw->clear();
        w->sobw->setText(u"99"_s);
        QVERIFY(w->anagr());
        w->cobw->setText(u"30"_s);
        QVERIFY(!w->anagr());
        QCOMPARE(msgs_.shown.last().prompt, u"ATTENZIONE !!! Il Gruppo/Conto/Sottoconto inserito non esiste !!!"_s);
        w->sobw->setText(u"1"_s);
        QVERIFY(w->anagr());
    }

    // A collection typed in the journal's entry window (cash in debit, the
    // customer in credit) shows among the day's other takings and in the balance.
    void showsTheDaysCollection()
    {
        sub(12, 10, 7, u"LIBRERIA BLU"_s, u"C"_s);
        const QVariantMap typed{{u"nriga"_s, u"1"_s},   {u"importo"_s, u"50"_s},  {u"causale"_s, u"12"_s},
                                {u"gruppod"_s, u"12"_s}, {u"contod"_s, u"30"_s},   {u"sottocod"_s, u"1"_s},
                                {u"gruppoa"_s, u"12"_s}, {u"contoa"_s, u"10"_s},   {u"sottocoa"_s, u"7"_s}};
        Accounting::Journal::Registration reg{1, QDate(2026, 3, 20), 0};
        QVERIFY(!Accounting::Journal::cpnota(db(), reg, true, Accounting::Journal::Entry{typed, u"E"_s, {}}, QDate(2026, 3, 20)));
        auto* w = open<Sca09>("sca09");
        QVERIFY(w);
        QCOMPARE(w->Inc_varCw->text().trimmed(), u"50,00"_s);
        QCOMPARE(w->importow->text().trimmed(), u"50,00"_s);
    }

    // A day's takings past a thousand: the boxes show them as the totals
    // read them back, so working the totals out again refuses nothing.
    void takingsPastAThousandReadBack()
    {
        sub(12, 10, 7, u"LIBRERIA BLU"_s, u"C"_s);
        const QVariantMap typed{{u"nriga"_s, u"1"_s},   {u"importo"_s, u"1500"_s}, {u"causale"_s, u"12"_s},
                                {u"gruppod"_s, u"12"_s}, {u"contod"_s, u"30"_s},    {u"sottocod"_s, u"1"_s},
                                {u"gruppoa"_s, u"12"_s}, {u"contoa"_s, u"10"_s},    {u"sottocoa"_s, u"7"_s}};
        Accounting::Journal::Registration reg{1, QDate(2026, 3, 20), 0};
        QVERIFY(!Accounting::Journal::cpnota(db(), reg, true, Accounting::Journal::Entry{typed, u"E"_s, {}}, QDate(2026, 3, 20)));
        auto* w = open<Sca09>("sca09");
        QVERIFY(w);
        QCOMPARE(w->Inc_varCw->text().trimmed(), u"1500,00"_s);
        msgs_.shown.clear();
        enter(w->arrotaw, u"10"_s);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(w->importow->text().trimmed(), u"1500,00"_s);
        QCOMPARE(w->arrotaw->text().trimmed(), u"10,00"_s);
    }

    void registersAndOpensThePrint()
    {
        auto* w = open<Sca09>("sca09");
        QVERIFY(w);
        type(w->fotow, u"100"_s);   // typed without Enter: still counted
        type(w->datarew, u"18/03/2026"_s);
        msgs_.answers = {Msg::AnswerYes, Msg::AnswerOk, Msg::AnswerYes};
        w->Command4->click();
        QCOMPARE(value(u"SELECT COUNT(*) FROM pnota WHERE tipodoc = 'INCASSO'"_s).toInt(), 10);
        QCOMPARE(value(u"SELECT fotocopie FROM cassab WHERE data = :d"_s, {{u"d"_s, QDate(2026, 3, 18)}}).toLongLong(),
                 1000000);
        QCOMPARE(value(u"SELECT gtg FROM cassab"_s).toLongLong(), 1000000);
        QCOMPARE(PrintStandIn::received.toDate(), QDate(2026, 3, 18));

        // The same day again: refused, nothing more written.
        w = open<Sca09>("sca09");
        type(w->datarew, u"18/03/2026"_s);
        msgs_.answers = {Msg::AnswerYes};
        msgs_.shown.clear();
        w->Command4->click();
        QCOMPARE(value(u"SELECT COUNT(*) FROM pnota WHERE tipodoc = 'INCASSO'"_s).toInt(), 10);
        QVERIFY(msgs_.shown.last().prompt.contains(u"già registrata"_s));
    }
};

QTEST_MAIN(TestSca09)
#include "tst_sca09.moc"
