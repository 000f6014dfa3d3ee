// Customer order records on both engines: numbering per company and year,
// taken inside the save by two workstations at once; the header save's
// refusals, its state rule and what it stores; the removal of an order; the
// list's conditions and its open copies; the descriptions of the codes.

#include "app/schema.h"
#include "core/clock.h"
#include "db/claim.h"
#include "orderfixture.h"
#include "sales/customerorders.h"
#include "testinstallation.h"

#include <QTest>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace Sales::OrdiniClienti;
using namespace OrderFixture;

// listConditions_data passes whole selections through a test column, and QTest stores column
// values by metatype. The macro specialises a global template, so it must stay outside the unnamed
// namespace that follows.
Q_DECLARE_METATYPE(Sales::OrdiniClienti::Selezione)

namespace {

// Builds header data that creot accepts as it stands, so a test changes just the field it is
// about. The date is text, as typed, and state "A" lets the customer through where "S" is refused.
// Fields not set here keep the defaults of DatiTestata.
DatiTestata dati(qint32 cliente = 7, const QString& nome = u"ROSSI MARIO"_s)
{
    DatiTestata d;
    d.dataw = u"15/06/2026"_s;
    d.cod_cliente = cliente;
    d.des_cliente = nome;
    d.cod_listino = u"01"_s;
    d.cod_pagamento = 30;
    d.stato_cliente = u"A"_s;
    return d;
}

} // namespace

// Each test, and each row of a data-driven one, works on its own copy of a filled database. Rows
// come from the fixture's order() and line() or from a save through creot, and are read back with
// plain SQL, leggiOrdine or the list functions. Several checks count whole tables, so the template
// filling must not contain order headers.
class TestCustomerOrders : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    // The time has seconds on purpose: whatTheSaveStores expects "09:41", so the stored creation
    // time is cut to hours and minutes.
    FixedClock clock_{QDateTime(kOggi, QTime(9, 41, 30))};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    // Returns the number of the saved order, or -1 when creot refuses. The refusal's text goes to
    // the log, so a failed number comparison can be explained. Tests about a refusal call creot
    // themselves, because this helper drops the details.
    qint32 save(OrderKey key, bool nuovo, const DatiTestata& d)
    {
        const SavedHeader r = creot(db(), clock_, key, nuovo, d);
        if (r.refusal) qWarning() << r.refusal->message;
        return r.ok() ? r.numero : -1;
    }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"ordini"_s, [](Database& d) { fillOrderData(d); }));
        // The reason has to be checked before a test touches db(); skipping here keeps the test
        // body from running.
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    // QTest calls this after each data row as well, so rows such as those of listConditions can
    // insert the same order numbers again.
    void cleanup() { inst_.reset(); }

    // A new number is the highest of that company and year plus one. Company 1 has nothing in 2026
    // and starts at 1, its 9 in 2025 leads to 10, and the 5 of company 2 leads to 6.
    void numbersPerCompanyAndYear()
    {
        // If the company were left out of the count, the first save below would give 6 instead of
        // 1; if the year were left out, the 9 of the next line would make it 10.
        order(db(), 2, 2026, 5);
        order(db(), 1, 2025, 9);
        QCOMPARE(save({1, 2026, 0}, true, dati()), 1);
        QCOMPARE(save({1, 2026, 0}, true, dati()), 2);
        QCOMPARE(save({1, 2025, 0}, true, dati()), 10);
        QCOMPARE(save({2, 2026, 0}, true, dati()), 6);
        // The highest removed: the next order takes its number again.
        eliminaOrdine(db(), {1, 2026, 2});
        // With order 2 gone the highest is 1 again, so numbers are not kept back after a removal.
        QCOMPARE(save({1, 2026, 0}, true, dati()), 2);
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa WHERE codutente = 1 AND anno = 2026"_s).toInt(), 2);
    }

    // Eight rounds of two simultaneous saves must give the 16 numbers from 1 to 16. The number is
    // taken inside the save, so neither thread knows it beforehand; both pass 0 in the key.
    void twoWorkstationsTakeTwoNumbers()
    {
        constexpr int kRounds = 8;
        const QString address = inst_->address();
        // Each thread writes to its own element, and the test reads them after the joins, so no
        // lock is needed.
        QList<qint32> numbers[2];
        QString errors[2];
        for (int round = 0; round < kRounds; ++round) {
            // A std::latch cannot be reset, so each round needs a new one. It is reached after the
            // connection is open, which brings the two saves close together.
            std::latch start(2);
            auto workstation = [&](int which) {
                try {
                    std::unique_ptr<Database> other = Database::open(address);
                    start.arrive_and_wait();
                    const auto r = creot(*other, clock_, {1, 2026, 0}, true, dati());
                    if (r.ok()) numbers[which].append(r.numero);
                    else errors[which] = r.refusal->message;
                } catch (const DbError& e) {
                    // An exception leaving a thread function would end the whole program, so it is
                    // carried out as text and checked on the main thread.
                    errors[which] = e.fullText();
                }
            };
            std::thread a(workstation, 0);
            std::thread b(workstation, 1);
            a.join();
            b.join();
            // Checked after both joins: QVERIFY2 returns from the test on failure, and destroying
            // a thread that is still joinable would terminate the program.
            QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
            QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
        }
        QList<qint32> all = numbers[0] + numbers[1];
        std::sort(all.begin(), all.end());
        QCOMPARE(all.size(), 2 * kRounds);
        QVERIFY(std::adjacent_find(all.begin(), all.end()) == all.end());
        // Sixteen different numbers with 16 as the highest means that no number was skipped
        // either.
        QCOMPARE(all.last(), 2 * kRounds);
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa"_s).toInt(), 2 * kRounds);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("dataw");
        QTest::addColumn<qint32>("cliente");
        QTest::addColumn<QString>("stato");
        // QTest compares the type of a streamed value with its column, hence the casts to qint16
        // for the year and to int for the style in the rows below.
        QTest::addColumn<qint16>("anno");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        QTest::newRow("empty date") << u""_s << 7 << u"A"_s << qint16(2026) << u"Inserire la data !!!"_s
                                    << int(Msg::Information);
        QTest::newRow("31 February") << u"31/02/2026"_s << 7 << u"A"_s << qint16(2026)
                                     << u"La data inserita non è corretta !!!"_s << int(Msg::Information);
        // The date and year are valid here, so the refusal comes from state "S" of the customer.
        QTest::newRow("suspended") << u"15/06/2026"_s << 9 << u"S"_s << qint16(2026) << kSospeso << int(Msg::Critical);
        QTest::newRow("year 0") << u"15/06/2026"_s << 7 << u"A"_s << qint16(0) << kAnnoZero << int(Msg::Critical);
    }
    // A refusal carries both the message and the style of its box, and must leave the header table
    // empty. The key asks for a new order, so a save that went through would show up as one row.
    void refusalsWriteNothing()
    {
        QFETCH(QString, dataw);
        QFETCH(qint32, cliente);
        QFETCH(QString, stato);
        QFETCH(qint16, anno);
        QFETCH(QString, message);
        QFETCH(int, style);
        DatiTestata d = dati(cliente);
        d.dataw = dataw;
        d.stato_cliente = stato;
        const auto r = creot(db(), clock_, {1, anno, 0}, true, d);
        // QVERIFY leaves the test when there is no refusal, so the dereferences after it are
        // reached with a value present.
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->message, message);
        QCOMPARE(r.refusal->style, style);
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa"_s).toInt(), 0);
    }

    // Number 0 is valid just for a new order, where it asks for the next number. With nuovo false
    // the same key names no stored row and is refused.
    void existingOrderNumberZeroRefused()
    {
        const auto r = creot(db(), clock_, {1, 2026, 0}, false, dati());
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->message, kNumeroZero);
    }

    // The window stands on order 3, stored; another workstation deletes it
    // with its lines; the header saved then is refused and nothing comes back.
    void deletedMeanwhileIsNotWrittenAgain()
    {
        order(db(), 1, 2026, 3);
        line(db(), 1, 2026, 3, 1, 4, u"O"_s);
        eliminaOrdine(db(), {1, 2026, 3});
        // nuovo is false and the number is real, so the save expects to find its row. Inserting
        // when the row is missing would bring back a header without its lines.
        const auto r = creot(db(), clock_, {1, 2026, 3}, false, dati());
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->message, kModificatoAltrove);
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa"_s).toInt(), 0);
    }

    // Saves a new order, checks the stored fields one by one, then saves it again under its
    // number. The second save must update the row in place.
    void whatTheSaveStores()
    {
        // The descriptions test shows that 4711 is not in the customer data; the save does not
        // refuse it and keeps the typed name too.
        DatiTestata d = dati(4711, u"SCONOSCIUTO"_s);
        d.cod_sede_sel = 2;
        d.dscsede = u"MAGAZZINO NORD"_s;
        d.cod_trasp_sel = 5;
        // Read as day, month and two-digit year: 14, 03, 26 becomes 14 March 2026.
        d.dataw = u"140326"_s;   // digits alone, as the date box takes them
        QCOMPARE(save({1, 2026, 0}, true, d), 1);
        const std::optional<OrderHeader> h = leggiOrdine(db(), {1, 2026, 1});
        QVERIFY(h);
        QCOMPARE(h->dataor, QDate(2026, 3, 14));
        QCOMPARE(h->cliente, 4711);   // an unknown code is stored as typed
        // The customer name is stored padded to 45 characters, here 11 letters and 34 blanks,
        // while the site description below comes back without padding. Code that compares names
        // has to allow for this.
        QCOMPARE(h->dsccliente, u"SCONOSCIUTO"_s.leftJustified(45, u' '));
        QCOMPARE(h->codsede, qint16(2));
        QCOMPARE(h->dscsede, u"MAGAZZINO NORD"_s);
        QCOMPARE(h->codtra, 5);
        QCOMPARE(h->codpagamento, 30);
        QCOMPARE(h->flagfa, u"L"_s);
        QCOMPARE(h->oracreaz, u"09:41"_s);
        // Saved again: the same row, its creation time kept.
        d.cod_pagamento = 40;
        // The key now holds the number given by the first save; 0 with nuovo true would have added
        // a second order.
        QCOMPARE(save({1, 2026, 1}, false, d), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa"_s).toInt(), 1);
        QCOMPARE(leggiOrdine(db(), {1, 2026, 1})->codpagamento, 40);
        QCOMPARE(leggiOrdine(db(), {1, 2026, 1})->oracreaz, u"09:41"_s);
    }

    // A delivered or invoiced order returns to "L" only while it has an open line.
    void stateOnResave_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("lines");   // bflag2 of each line
        QTest::addColumn<QString>("after");
        QTest::newRow("open, no lines") << u"L"_s << u""_s << u"L"_s;
        QTest::newRow("delivered") << u"B"_s << u"FF"_s << u"B"_s;
        // Having no lines is not the same as having an open one, so the state stays B.
        QTest::newRow("delivered, no lines") << u"B"_s << u""_s << u"B"_s;
        QTest::newRow("delivered, a rest open") << u"B"_s << u"FO"_s << u"L"_s;
        QTest::newRow("invoiced") << u"F"_s << u"F"_s << u"F"_s;
        QTest::newRow("invoiced, a line open") << u"F"_s << u"O"_s << u"L"_s;
    }
    void stateOnResave()
    {
        QFETCH(QString, before);
        QFETCH(QString, lines);
        QFETCH(QString, after);
        order(db(), 1, 2026, 3, kOggi, 7, u"ROSSI MARIO"_s, before);
        for (int i = 0; i < lines.size(); ++i) line(db(), 1, 2026, 3, i + 1, 1, lines.mid(i, 1));
        // Another order's open line counts for nothing.
        line(db(), 1, 2026, 4, 1, 1, u"O"_s);
        // Saving an existing order returns its own number, 3, and not a new one.
        QCOMPARE(save({1, 2026, 3}, false, dati()), 3);
        QCOMPARE(leggiOrdine(db(), {1, 2026, 3})->flagfa, after);
    }

    // Both companies have an order 3 of 2026, so a removal that left the company out of its
    // conditions would also take the other one's rows. The company column is codutente in the
    // headers and codute in the lines.
    void removalTakesLinesAndHeaderOfOneCompany()
    {
        order(db(), 1, 2026, 3);
        line(db(), 1, 2026, 3, 1, 4, u"O"_s);
        line(db(), 1, 2026, 3, 2, 4, u"F"_s);
        order(db(), 2, 2026, 3);
        line(db(), 2, 2026, 3, 1, 4, u"O"_s);
        eliminaOrdine(db(), {1, 2026, 3});
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa WHERE codutente = 1"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti WHERE codute = 1"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa WHERE codutente = 2"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti WHERE codute = 2"_s).toInt(), 1);
    }

    // The expected numbers refer to the orders that listConditions inserts, so the two functions
    // must be changed together. A blank modo_elenco sets no condition on the state. The variable s
    // can be reused because each row takes a copy of it.
    void listConditions_data()
    {
        QTest::addColumn<Selezione>("sel");
        QTest::addColumn<QList<qint32>>("numbers");
        const auto base = [] {
            Selezione s;
            s.codutente = 1;
            s.anno = 2026;
            s.modo_elenco = u" "_s;
            return s;
        };
        QTest::newRow("every state") << base() << QList<qint32>{1, 2, 3, 4, 5};
        Selezione s = base();
        s.modo_elenco = u"L"_s;
        QTest::newRow("open") << s << QList<qint32>{1, 3, 5};
        s = base();
        s.modo_elenco = u"B"_s;
        QTest::newRow("delivered") << s << QList<qint32>{2};
        s = base();
        // Order 3 is dated exactly 1 March and is expected both here and in the next row, so both
        // date bounds are inclusive.
        s.data_dal = QDate(2026, 3, 1);
        QTest::newRow("from a date") << s << QList<qint32>{3, 4, 5};
        s = base();
        s.data_al = QDate(2026, 3, 1);
        QTest::newRow("up to a date") << s << QList<qint32>{1, 2, 3};
        s = base();
        // Crossed bounds give an empty list; they are neither swapped nor reported as an error.
        s.data_dal = QDate(2026, 12, 31);
        s.data_al = QDate(2026, 1, 1);
        QTest::newRow("bounds crossed") << s << QList<qint32>{};
        s = base();
        s.numero_dal = 2;
        QTest::newRow("from a number") << s << QList<qint32>{2, 3, 4, 5};
        s = base();
        s.numero_al = 4;
        QTest::newRow("up to a number") << s << QList<qint32>{1, 2, 3, 4};
        s = base();
        s.cod_cliente = 11;
        QTest::newRow("customer code") << s << QList<qint32>{4, 5};
        s = base();
        // The name is searched in its padded form and has to match order 4, which is stored
        // without trailing blanks. The apostrophe would break a query that pasted the name into
        // its text.
        s.des_cliente = u"D'AMICO LIBRI"_s.leftJustified(45, u' ');
        QTest::newRow("name with apostrophe") << s << QList<qint32>{4, 5};
        s = base();
        // A name whose first character is a blank counts as no condition at all, so the orders of
        // the other customer are listed too.
        s.des_cliente = u" D'AMICO LIBRI"_s;
        QTest::newRow("name beginning with a blank") << s << QList<qint32>{1, 2, 3, 4, 5};
        s = base();
        s.anno = 2025;
        QTest::newRow("another year") << s << QList<qint32>{7};
        s = base();
        s.codutente = 2;
        QTest::newRow("another company") << s << QList<qint32>{1};
    }
    void listConditions()
    {
        QFETCH(Selezione, sel);
        QFETCH(QList<qint32>, numbers);
        // Order 5 is inserted first on purpose: the expected lists are ascending, so the order
        // must come from elenco and not from the insertion.
        order(db(), 1, 2026, 5, QDate(2026, 6, 1), 11, u"D'AMICO LIBRI"_s);
        order(db(), 1, 2026, 1, QDate(2026, 1, 10));
        order(db(), 1, 2026, 2, QDate(2026, 2, 10), 7, u"ROSSI MARIO"_s, u"B"_s);
        order(db(), 1, 2026, 3, QDate(2026, 3, 1));
        // A name stored without its trailing blanks is found all the same.
        insertRow(db(), u"testa"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 4},
                                    {u"dataor"_s, QDate(2026, 4, 1)}, {u"cliente"_s, 11},
                                    {u"dsccliente"_s, u"D'AMICO LIBRI"_s}, {u"flagfa"_s, u"F"_s}});
        order(db(), 1, 2025, 7);
        order(db(), 2, 2026, 1);
        QList<qint32> got;
        for (const RigaOrdine& r : elenco(db(), sel)) got.append(r.numero);
        QCOMPARE(got, numbers);
    }

    // Adds up the copies on lines with state O of the orders in the list: 6 from order 1 and 3
    // from order 2 make 9. The closed line of 10 and the 50 of company 2 stay out.
    void openCopiesOfTheListedOrders()
    {
        // 10 ordered, 4 delivered: the delivered line is closed and 6 stay open.
        order(db(), 1, 2026, 1);
        line(db(), 1, 2026, 1, 1, 10, u"F"_s);
        line(db(), 1, 2026, 1, 2, 6, u"O"_s);
        order(db(), 1, 2026, 2, kOggi, 11, u"D'AMICO LIBRI"_s);
        line(db(), 1, 2026, 2, 1, 3, u"O"_s);
        order(db(), 2, 2026, 1);
        line(db(), 2, 2026, 1, 1, 50, u"O"_s);
        Selezione s;
        s.codutente = 1;
        s.anno = 2026;
        s.modo_elenco = u" "_s;
        QCOMPARE(colliAperti(db(), s, elenco(db(), s)), 9);
        // The customer condition leaves order 1 with its 6 open copies; the code 99 further down
        // matches no order and must give 0 from an empty list.
        s.cod_cliente = 7;
        QCOMPARE(colliAperti(db(), s, elenco(db(), s)), 6);
        s.cod_cliente = 99;
        QCOMPARE(colliAperti(db(), s, elenco(db(), s)), 0);
    }

    // anagr looks up customer, site, carrier and payment terms in one call and sets a flag for
    // each. The cases show which missing code ends the search.
    void descriptions()
    {
        Anagrafica a = anagr(db(), 7, 2, 5, 30);
        QVERIFY(a.cliente);
        QCOMPARE(a.dsccliente, u"ROSSI MARIO"_s);
        QCOMPARE(a.codpagamento, 30);
        QCOMPARE(a.citta, u"MONZA"_s);
        QCOMPARE(a.telefono1, u"039111"_s);
        QCOMPARE(a.dsctraspo, u"BARTOLINI"_s);
        QCOMPARE(a.tdsc, u"RIMESSA 30 GG"_s);
        // Site 2 was given but is not found, since the customer it goes with is unknown. Carrier 0
        // does not stop the search, and the terms 40 still give their document type.
        a = anagr(db(), 4711, 2, 0, 40);
        QVERIFY(!a.cliente);
        QVERIFY(!a.sede);
        QCOMPARE(a.tip_doc, u"CD"_s);
        // A missing carrier stops before the terms.
        a = anagr(db(), 7, 0, 99, 77);
        QVERIFY(!a.trasportatore);
        // The terms 77 do not exist, yet the flag is still true because the search ended at
        // carrier 99. With carrier 0, below, the same 77 is looked up and the flag turns false.
        QVERIFY(a.pagamento);
        a = anagr(db(), 7, 0, 0, 77);
        QVERIFY(!a.pagamento);
    }

    // An empty text is accepted by both functions. 20250 would fit in 16 bits, whose highest value
    // is 32767, so the year is held to a tighter limit than its type. 3000000000 exceeds
    // 2147483647 and fails as a number too.
    void typedYearAndNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("yearFits");
        QTest::addColumn<bool>("numberFits");
        QTest::newRow("empty") << u""_s << true << true;
        QTest::newRow("2025") << u"2025"_s << true << true;
        QTest::newRow("five digits") << u"20250"_s << false << true;
        QTest::newRow("beyond 32 bits") << u"3000000000"_s << false << false;
    }
    void typedYearAndNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, yearFits);
        QFETCH(bool, numberFits);
        QCOMPARE(annoDigitato(text).ok(), yearFits);
        QCOMPARE(numeroDigitato(text).ok(), numberFits);
    }
};

// Starts a core application without a GUI, so the tests need no display. The moc include that
// follows is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCustomerOrders)
#include "tst_customerorders.moc"
