// The cash closing window: what it shows on opening, the entry rules, and
// "Registra" writing the day and opening the print on its date.

#include "accounting/journal.h"
#include "accounting/sca09.h"
#include "ledgerfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <chrono>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Stands for the journal print: keeps what it was opened with.
class PrintStandIn : public FormWindow {
public:
    // Registers itself under the same name, prt09a, that init() puts in the window registry, so a
    // request for the journal print reaches this class.
    PrintStandIn(Session& s, WindowRegistry& r) : FormWindow(s, r, u"prt09a"_s) {}
    // Only the date handed over is kept. It is static, so a test can read it without a pointer to
    // the window.
    void prepare(const OpenRequest& request) override { received = request.values.value(u"data_registrazione"_s); }
    inline static QVariant received;
};

} // namespace

// Each slot runs against a ledger that init() has just filled, and cleanup() stops it afterwards.
// Tests that need postings write them first and open the window last, because the boxes are
// already filled when it opens. QObject has to stay the first base, as moc requires.
class TestSca09 : public QObject, LedgerFixture {
    Q_OBJECT
private:
    // Types and confirms with Return, which is when the window reformats the box and works out the
    // totals. Tests that call type() alone check what happens without that confirmation.
    static void enter(QLineEdit* box, const QString& text)
    {
        type(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // The static value outlives a test, so a date left by an earlier one could make the print
        // check pass wrongly.
        PrintStandIn::received = QVariant();
        if (!startLedger([](WindowRegistry& r) {
                r.add(u"prt09a"_s, [](Session& s, WindowRegistry& w) { return new PrintStandIn(s, w); });
            }))
            QSKIP("engine not available");
        insertRow(db(), u"pregistri"_s, {{u"codutente"_s, 1}, {u"codice"_s, u"RV"_s}, {u"anno"_s, 2026}, {u"ultnum"_s, 0}});
        // The settings and the reason codes must be in place before a test opens the window.
        // Reason 12 is the collection reason that the typed entries below also use.
        session_->settings.gruppo_bolli = 1;
        session_->settings.gruppo_ricavi = 2;
        session_->settings.gruppo_trasporti = 3;
        session_->settings.causale_incasso = 12;
        for (int c : {10, 11, 12})
            insertRow(db(), u"pcausa"_s, {{u"codcau"_s, c}, {u"dsccausale"_s, u"CAUSA %1"_s.arg(c)}});
        // Account 12/30/2 is the one the window finds and names on opening; 12/30/1 is the cash
        // account that the postings below debit or credit.
        sub(12, 30, 2, u"FOTOCOPIE"_s);
        sub(12, 30, 1, u"CASSA CONTANTI"_s);
    }
    void cleanup() { stop(); }

    void opensAndComputes()
    {
        auto* w = open<Sca09>("sca09");
        QVERIFY(w);
        QCOMPARE(w->datasaldow->text(), u"20/03/2026"_s);
        // No earlier closing exists in this ledger, so the opening float is zero.
        // showsTheDrawerOnce() covers the case where there is one.
        QCOMPARE(w->impselw->text(), u"0,00"_s);
        QCOMPARE(w->descriw->text(), u"FOTOCOPIE"_s);
        // Found or preset accounts; an "if found" one missing shows zeros.
        QCOMPARE(QStringList({w->grcw->text(), w->cocw->text(), w->socw->text()}), QStringList({u"12"_s, u"30"_s, u"2"_s}));
        QCOMPARE(QStringList({w->grcaw->text(), w->cocaw->text(), w->socaw->text()}), QStringList({u"0"_s, u"0"_s, u"0"_s}));
        QCOMPARE(w->sostw->text(), u"10"_s);
        // A dot is accepted as the decimal mark and shown back as a comma. With a zero float and
        // no other takings, both totals equal this one amount.
        enter(w->fotow, u"12.50"_s);
        QCOMPARE(w->fotow->text(), u"12,50"_s);
        QCOMPARE(w->GTGW->text(), u"12,50"_s);
        QCOMPARE(w->importow->text(), u"12,50"_s);
        enter(w->arrotaw, u"10"_s);
        enter(w->versaw, u"5"_s);
        // The expected cash less what was counted and what was paid in: 12,50 - 10,00 - 5,00 =
        // -2,50.
        QCOMPARE(w->diffew->text(), u"-2,50"_s);
        // The opening float rebuilt to 15 characters in both boxes.
        w->impselw->setText(u"150,50"_s);
        w->impselw->setFocus();
        QTest::keyClick(w->impselw, Qt::Key_Return);
        // 150,50 takes 6 characters, so 9 blanks fill it up to 15. This padding is why later tests
        // trim a box before comparing it.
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
        // Day and month are enough: 3112 is completed with the year 2026 while typing, without
        // Return.
        type(w->datarew, u"3112"_s);
        QCOMPARE(w->datarew->text(), u"31/12/2026"_s);
        // The text has the full shape of a date but names a day that does not exist, so it stays
        // in the box until the button checks it. The refusal must come before any write, hence the
        // empty cassab below.
        type(w->datarew, u"31/02/2026"_s);
        msgs_.shown.clear();
        w->Command2->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.shown.first().prompt, u"La data di registrazione inserita non è corretta !!!"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM cassab"_s).toInt(), 0);
        type(w->datarew, u"20/03/2026"_s);
        w->Command2->click();
        // The row is saved but not marked as registered. Blank, empty and NULL all count as
        // unmarked, so the check does not depend on which of them is stored.
        QCOMPARE(value(u"SELECT COUNT(*) FROM cassab WHERE registra = ' ' OR registra IS NULL OR registra = ''"_s).toInt(), 1);
        // The unpaid documents' account: all three boxes, then the chart.
        msgs_.shown.clear();
        w->grbw->setText(u"12"_s);
        w->cobw->clear();
        w->sobw->setText(u"99"_s);
        // With one box empty the account is incomplete and passes unchecked, even though 99 is in
        // no chart row. Once 30 fills the gap, 12/30/99 is looked up and refused, while 12/30/1
        // exists and passes.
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
        // The values are text, as a user would type them. There is no document number, which keeps
        // the amount among the other takings; showsTheDrawerOnce() gives one and the money appears
        // in the invoice box instead.
        const QVariantMap typed{{u"nriga"_s, u"1"_s},   {u"importo"_s, u"50"_s},  {u"causale"_s, u"12"_s},
                                {u"gruppod"_s, u"12"_s}, {u"contod"_s, u"30"_s},   {u"sottocod"_s, u"1"_s},
                                {u"gruppoa"_s, u"12"_s}, {u"contoa"_s, u"10"_s},   {u"sottocoa"_s, u"7"_s}};
        Accounting::Journal::Registration reg{1, QDate(2026, 3, 20), 0};
        // cpnota() returns an error only on failure, so an empty result means the entry was
        // posted.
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
        // There is no thousands separator. The boxes take a dot as the decimal mark, as 12.50
        // shows, so the text must be one that can be read back as the same amount.
        QCOMPARE(w->Inc_varCw->text().trimmed(), u"1500,00"_s);
        msgs_.shown.clear();
        // Return here makes the window read its boxes again, including the 1500,00 it wrote
        // itself. The counted cash goes into the difference and leaves the expected total
        // unchanged.
        enter(w->arrotaw, u"10"_s);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(w->importow->text().trimmed(), u"1500,00"_s);
        QCOMPARE(w->arrotaw->text().trimmed(), u"10,00"_s);
    }

    // The drawer opened with 100,00; customer 3's invoice of the day, 36,40 in
    // two instalments, collected by a typed 10,00 and the rest of each
    // instalment; a supplier paid 20,00 from the cash account (its row
    // marked with the supplier's class). The boxes against the hand count.
    void showsTheDrawerOnce()
    {
        sub(12, 10, 3, u"LICEO"_s, u"C"_s);
        sub(40, 10, 1, u"FORNITORE"_s, u"F"_s);
        // The previous day's closing, marked as registered, supplies the float. Amounts are stored
        // in ten-thousandths, so 1000000 is 100,00.
        insertRow(db(), u"cassab"_s,
                  {{u"codutente"_s, 1}, {u"data"_s, QDate(2026, 3, 19)}, {u"fondoi"_s, 1000000}, {u"fondof"_s, 1000000},
                   {u"registra"_s, u"S"_s}});
        // Two open instalments of 182000, or 18,20 each, make up the invoice total of 364000, or
        // 36,40. Code and instalment number are the same figure, which save() relies on.
        for (int rata = 1; rata <= 2; ++rata)
            insertRow(db(), u"scadenze"_s,
                      {{u"codscadenza"_s, rata}, {u"codutente"_s, 1}, {u"tipmov"_s, u"C"_s}, {u"annopa"_s, 2026},
                       {u"numpa"_s, u"FA/4"_s.leftJustified(12)}, {u"nrata"_s, rata}, {u"codclifor"_s, 3},
                       {u"tipodoc"_s, u"FATTIMM"_s}, {u"codtipdoc"_s, u"FA"_s}, {u"datadocumento"_s, QDate(2026, 3, 20)},
                       {u"importo"_s, 182000}, {u"timporto"_s, 364000}, {u"impsal"_s, 0}, {u"saldare"_s, 182000},
                       {u"pagato"_s, u"No"_s}, {u"tipo"_s, u"E"_s}});
        // Posts one entry; accounts are written as group/account/subaccount and split on the
        // slash. An empty numpa leaves the document out, and rata 0 hands over no instalment.
        const auto save = [&](const char* importo, const char* dare, const char* avere, const QString& tipmov,
                              const QString& numpa, int rata) {
            QVariantMap typed{{u"nriga"_s, u"1"_s}, {u"importo"_s, QString::fromLatin1(importo)}, {u"causale"_s, u"12"_s}};
            const QStringList d = QString::fromLatin1(dare).split(u'/'), a = QString::fromLatin1(avere).split(u'/');
            typed.insert({{u"gruppod"_s, d[0]}, {u"contod"_s, d[1]}, {u"sottocod"_s, d[2]},
                          {u"gruppoa"_s, a[0]}, {u"contoa"_s, a[1]}, {u"sottocoa"_s, a[2]}});
            if (!numpa.isEmpty()) typed.insert({{u"numpa"_s, numpa}, {u"annopa"_s, u"2026"_s}});
            Accounting::Journal::HandedInstalment handed;
            if (rata != 0) handed = {{rata, qint16(rata)}, numpa, 2026};
            Accounting::Journal::Registration reg{1, QDate(2026, 3, 20), 0};
            const auto r = Accounting::Journal::cpnota(db(), reg, true, Accounting::Journal::Entry{typed, tipmov, handed},
                                                       QDate(2026, 3, 20));
            QVERIFY2(!r, r ? qPrintable(r->message) : "");
        };
        // The typed 10,00 names the invoice but no instalment. The next two entries settle what is
        // left, 18,20 - 10,00 = 8,20 and then 18,20, so the three add up to 36,40.
        save("10", "12/30/1", "12/10/3", u"E"_s, u"FA/4"_s, 0);
        save("8,20", "12/30/1", "12/10/3", u"E"_s, u"FA/4"_s, 1);
        save("18,20", "12/30/1", "12/10/3", u"E"_s, u"FA/4"_s, 2);
        save("20", "40/10/1", "12/30/1", u"F"_s, QString(), 0);
        auto* w = open<Sca09>("sca09");
        QVERIFY(w);
        QCOMPARE(w->impselw->text().trimmed(), u"100,00"_s);
        QCOMPARE(w->editw->text().trimmed(), u"36,40"_s);
        QCOMPARE(w->edituw->text().trimmed(), u"0,00"_s);
        // The invoice money must not turn up here as well, or the drawer would count it twice.
        QCOMPARE(w->Inc_varCw->text().trimmed(), u"0,00"_s);
        QCOMPARE(w->pagacw->text().trimmed(), u"20,00"_s);
        QCOMPARE(w->GTGW->text().trimmed(), u"36,40"_s);
        QCOMPARE(w->importow->text().trimmed(), u"116,40"_s);   // 100,00 + 36,40 - 20,00
        enter(w->arrotaw, u"116,40"_s);
        QCOMPARE(w->diffew->text().trimmed(), u"0,00"_s);
    }

    // Another workstation posts the day's invoice while this one's posting
    // run, started by the window, waits on it: the window says so.
    void toldOfDocumentsPostedElsewhere()
    {
        // The test needs two sessions at once and reads pg_stat_activity, a PostgreSQL view.
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        insertRow(db(), u"clienti"_s, {{u"codcliente"_s, 1}, {u"dsccliente"_s, u"CLIENTE 1"_s}});
        insertRow(db(), u"fatte"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 1}, {u"codtipdoc"_s, u"  "_s},
                   {u"tipodoc"_s, u"FATTIMM"_s}, {u"dataor"_s, QDate(2026, 3, 20)}, {u"cliente"_s, 1},
                   {u"dsccliente"_s, u"CLIENTE 1"_s}, {u"codpagamento"_s, 0}, {u"totale"_s, 1000000},
                   {u"fl1ts"_s, u"F"_s}});
        // Holds the main thread back until the other session has changed the invoice row.
        std::latch marked(1);
        QString failed;
        std::thread other([&] {
            try {
                std::unique_ptr<Database> own = Database::open(inst_->address());
                // A second connection does the watching, because PostgreSQL keeps one reading of
                // pg_stat_activity for a whole transaction and the first connection has one open.
                std::unique_ptr<Database> watcher = Database::open(inst_->address());
                own->execute(u"BEGIN"_s);
                // The uncommitted update keeps the row locked, so the window's posting run has to
                // wait when it reaches this invoice.
                run(*own, u"UPDATE fatte SET fl1ts = 'T', codpagamento = 0 WHERE numero = 1"_s);
                marked.count_down();
                // The deadline lets the thread commit and end even if no session ever waits on a
                // lock.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (std::chrono::steady_clock::now() < until
                       && scalar(*watcher, u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                           "AND wait_event_type = 'Lock'"_s)
                                  .toLongLong()
                              < 1)
                    QThread::msleep(20);
                own->execute(u"COMMIT"_s);
            } catch (const DbError& e) {
                // The error is only stored here; the main thread checks it after join(), when
                // nothing else can be writing to it.
                failed = e.fullText();
                marked.count_down();
            }
        });
        marked.wait();
        msgs_.shown.clear();
        auto* w = open<Sca09>("sca09");
        // Joined before any check that could leave the function, since destroying a thread that is
        // still joinable ends the program.
        other.join();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(w);
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!! Un documento era già stato registrato da un'altra postazione"_s);
        QCOMPARE(msgs_.shown.first().style, int(Msg::Information));
        // The other session only changes the invoice row, so any instalment found here would come
        // from the window's own run.
        QCOMPARE(value(u"SELECT COUNT(*) FROM scadenze"_s).toInt(), 0);
    }

    void registersAndOpensThePrint()
    {
        auto* w = open<Sca09>("sca09");
        QVERIFY(w);
        type(w->fotow, u"100"_s);   // typed without Enter: still counted
        type(w->datarew, u"18/03/2026"_s);
        // The replies for the prompts of a successful registration, in the order they are needed.
        msgs_.answers = {Msg::AnswerYes, Msg::AnswerOk, Msg::AnswerYes};
        w->Command4->click();
        QCOMPARE(value(u"SELECT COUNT(*) FROM pnota WHERE tipodoc = 'INCASSO'"_s).toInt(), 10);
        // Found by the date typed in the window, not the 20/03 it opened on. 100,00 is stored as
        // 1000000.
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
        // Still the ten rows of the first registration.
        QCOMPARE(value(u"SELECT COUNT(*) FROM pnota WHERE tipodoc = 'INCASSO'"_s).toInt(), 10);
        QVERIFY(msgs_.shown.last().prompt.contains(u"già registrata"_s));
    }
};

QTEST_MAIN(TestSca09)
#include "tst_sca09.moc"
