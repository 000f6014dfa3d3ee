// The reservation record on both engines: numbering per company and year,
// the reserved-copies counter on save and delete (every state saved from
// every state, a retyped title moving both titles), what an arrived or a
// sold reservation keeps, the save's refusals in order, two workstations
// numbering at once, and two workstations saving or deleting one
// reservation at once.

#include "reservationfixture.h"

#include "core/boxvalues.h"
#include "db/claim.h"
#include "workstations.h"

#include <QThread>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace Reservations;

namespace {

// The entry window's states ("A=Arrivato,P=Prenotato, O=Ordinato,V=Venduto,I=Impegnato").
const QStringList kStati{u"P"_s, u"O"_s, u"A"_s, u"I"_s, u"V"_s};

} // namespace


class TestReservation : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestInstallation> inst_;

    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    QVariant qpreno(const QString& codart) { return value(u"SELECT qpreno FROM articoli WHERE codart = :a"_s, {{u"a"_s, codart}}); }
    int reservations() { return value(u"SELECT COUNT(*) FROM prenotazioni"_s).toInt(); }

    Context context(qint16 anno = 2026, qint16 utente = 1) { return Context{utente, anno, kOggi}; }

    Saved saveOk(Entry e, const Opened& opened = {}, const Context& ctx = Context{1, 2026, kOggi})
    {
        const SaveResult r = save(db(), ctx, opened, e);
        if (r.refusal) qWarning() << r.refusal->message;
        [&] { QVERIFY(r.ok()); }();
        return r.ok() ? r.saved : Saved{};
    }

    // A stored reservation of 2026 as another window left it.
    void stored(qint32 numero, const QString& stato, qint32 copie, const QString& codart = kTitoloA)
    {
        insertRow(db(), u"prenotazioni"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, 1}, {u"articoli"_s, codart},
                   {u"quantita"_s, copie}, {u"colli"_s, copie}, {u"bflag1"_s, stato}, {u"cliente"_s, 7},
                   {u"acconto"_s, 50000}});
    }
    // What the entry window takes from the stored row when it opens it.
    Opened opened(qint32 numero)
    {
        const auto row = load(db(), {1, 2026, numero});
        if (!row) return {};
        return Opened{numero, row->value(u"bflag1"_s).toString(), row->value(u"quantita"_s).toInt(),
                      row->value(u"articoli"_s).toString()};
    }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(App::companySchema(), TestInstallation::Filling::ofData(u"prenotazioni"_s, fillReservationData));
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanup() { inst_.reset(); }

    void numbersRunPerCompanyAndYear()
    {
        QCOMPARE(saveOk(nuovaEntry()).numero, 1);
        QCOMPARE(saveOk(nuovaEntry()).numero, 2);
        QCOMPARE(saveOk(nuovaEntry(), {}, context(2025)).numero, 1);
        QCOMPARE(saveOk(nuovaEntry(), {}, context(2026, 2)).numero, 1);
        // The row carries what the window showed and what the title holds.
        const auto row = load(db(), {1, 2026, 2});
        QVERIFY(row);
        QCOMPARE(row->value(u"descrizione"_s).toString(), u"I PROMESSI SPOSI"_s);
        QCOMPARE(row->value(u"dsccliente"_s).toString(), u"ROSSI MARIO"_s);
        QCOMPARE(row->value(u"bdator"_s).toDate(), kOggi);
        QCOMPARE(row->value(u"bns"_s).toInt(), 1);
        QCOMPARE(row->value(u"colli"_s).toInt(), 3);
        QCOMPARE(row->value(u"totrig"_s).toLongLong(), 375000);   // cover price x copies
        QCOMPARE(row->value(u"costof"_s).toLongLong(), 80000);
        QCOMPARE(row->value(u"editorev"_s).toString(), u"MONDADORI"_s);
        QCOMPARE(row->value(u"tipmov"_s).toString(), u"AR"_s);
        QCOMPARE(row->value(u"unitam"_s).toString(), u"PZ"_s);
        QVERIFY(row->value(u"settorev"_s).isNull());
        // The last number deleted is given again; an older one leaves a gap.
        QVERIFY(remove(db(), {1, 2026, 2}).found);
        QCOMPARE(saveOk(nuovaEntry()).numero, 2);
        QVERIFY(remove(db(), {1, 2026, 1}).found);
        QCOMPARE(saveOk(nuovaEntry()).numero, 3);
    }

    void typedNumbers()
    {
        Entry e = nuovaEntry();
        e.numerw = u"40"_s;
        QCOMPARE(saveOk(e).numero, 40);
        // Another new one typed on 40 is refused, nothing written.
        const QVariant before = qpreno(kTitoloA);
        auto r = save(db(), context(), {}, e);
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->column, u"bnumer"_s);
        QCOMPARE(reservations(), 1);
        QCOMPARE(qpreno(kTitoloA), before);
        // Opened 40 and retyped 41: the same reservation under its new number.
        e.numerw = u"41"_s;
        QCOMPARE(saveOk(e, opened(40)).numero, 41);
        QCOMPARE(reservations(), 1);
        QVERIFY(load(db(), {1, 2026, 41}));
        QCOMPARE(qpreno(kTitoloA).toInt(), 3);
        // The next new number follows the last.
        QCOMPARE(saveOk(nuovaEntry()).numero, 42);
    }

    // Every state the entry window stores the reservation in, from every
    // state it may find it in (a new one included): the title's reserved
    // copies move by the copies the reservation counts after the save less
    // those it counted before (every state counts but "V"). An arrived
    // reservation holds a load's copies: it keeps its state, its copies
    // arrived and its load; one made arrived here is tied to no load.
    void reservedCopiesOnSave_data()
    {
        QTest::addColumn<QString>("statoPrima");   // empty: a new reservation
        QTest::addColumn<QString>("stato");
        QTest::addColumn<bool>("rifiutata");
        QTest::addColumn<int>("variazione");
        QTest::addColumn<QString>("dopo");        // colli and load afterwards
        const auto conta = [](const QString& st) { return st == u"P" || st == u"O" || st == u"A" || st == u"I"; };
        for (const QString& prima : QStringList{QString()} + kStati)
            for (const QString& dopo : kStati) {
                // Stored with 3 copies (2 arrived from load 20 when "A" or "V"), saved with 5.
                const bool rifiutata = prima == u"A" && dopo != u"A";
                const int variazione = rifiutata ? 0 : (conta(dopo) ? 5 : 0) - (conta(prima) ? 3 : 0);
                QString resto;
                if (rifiutata) resto = u"colli=2 load=20"_s;
                else if (prima == dopo && (prima == u"A" || prima == u"V")) resto = u"colli=2 load=20"_s;
                else if (dopo == u"A") resto = u"colli=5 load=0"_s;
                else resto = prima.isEmpty() ? u"colli=5 load=0"_s : u"colli=5 load=20"_s;
                QTest::addRow("%s -> %s", prima.isEmpty() ? "new" : qPrintable(prima), qPrintable(dopo))
                    << prima << dopo << rifiutata << variazione << resto;
            }
    }
    void reservedCopiesOnSave()
    {
        QFETCH(QString, statoPrima);
        QFETCH(QString, stato);
        QFETCH(bool, rifiutata);
        QFETCH(int, variazione);
        QFETCH(QString, dopo);
        run(db(), u"UPDATE articoli SET qpreno = 10 WHERE codart = :a"_s, {{u"a"_s, kTitoloA}});
        Opened o;
        if (!statoPrima.isEmpty()) {
            stored(5, statoPrima, 3);
            run(db(), u"UPDATE prenotazioni SET numor = 20, annor = 2026, colli = :c WHERE bnumer = 5"_s,
                {{u"c"_s, statoPrima == u"A" || statoPrima == u"V" ? 2 : 3}});
            o = opened(5);
        }
        Entry e = nuovaEntry(u"5"_s, stato);
        e.numerw = statoPrima.isEmpty() ? QString() : u"5"_s;
        const SaveResult r = save(db(), context(), o, e);
        QCOMPARE(bool(r.refusal), rifiutata);
        if (rifiutata) QCOMPARE(r.refusal->message, kArrivata);
        QCOMPARE(qpreno(kTitoloA).toInt(), 10 + variazione);
        if (!rifiutata) QCOMPARE(r.saved.qpreno, 10 + variazione);
        QCOMPARE(reservations(), 1);
        const auto row = load(db(), {1, 2026, statoPrima.isEmpty() ? r.saved.numero : 5});
        QCOMPARE(row->value(u"quantita"_s).toInt(), rifiutata ? 3 : 5);
        QCOMPARE(u"colli=%1 load=%2"_s.arg(row->value(u"colli"_s).toInt()).arg(row->value(u"numor"_s).toInt()), dopo);
    }

    // The states the table above runs through are the entry window's: the
    // save takes exactly those letters (and their lower case), no other.
    void statesOfTheTableAreTheWindows()
    {
        QStringList accepted;
        for (char c = 'A'; c <= 'Z'; ++c) {
            Entry e = nuovaEntry(u"1"_s, QString(QLatin1Char(c)));
            const SaveResult r = save(db(), context(), Opened{}, e);
            if (r.ok()) accepted << QString(QLatin1Char(c));
        }
        std::sort(accepted.begin(), accepted.end());
        QStringList ours = kStati;
        std::sort(ours.begin(), ours.end());
        QCOMPARE(accepted, ours);
    }

    // A reservation a counter sale's line sold keeps its state, title and
    // number (removing the line gives it back); one sold by no line, made
    // "V" here, opens again as any other.
    void soldAtTheCounterStaysSold_data()
    {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("rifiutata");
        QTest::newRow("saved sold") << u"V"_s << kTitoloA << u"5"_s << false;
        for (const QString& st : {u"P"_s, u"O"_s, u"A"_s, u"I"_s})
            QTest::addRow("to %s", qPrintable(st)) << st << kTitoloA << u"5"_s << true;
        QTest::newRow("another title") << u"V"_s << kTitoloB << u"5"_s << true;
        QTest::newRow("another number") << u"V"_s << kTitoloA << u"6"_s << true;
    }
    void soldAtTheCounterStaysSold()
    {
        QFETCH(QString, stato);
        QFETCH(QString, titolo);
        QFETCH(QString, numero);
        QFETCH(bool, rifiutata);
        run(db(), u"UPDATE articoli SET qpreno = 10"_s);
        for (const bool daUnaRiga : {true, false}) {
            run(db(), u"DELETE FROM prenotazioni"_s);
            run(db(), u"DELETE FROM venmot"_s);
            stored(5, u"V"_s, 3);
            if (daUnaRiga)
                insertRow(db(), u"venmot"_s,
                          {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1}, {u"bns"_s, 1}, {u"articoli"_s, kTitoloA},
                           {u"quantita"_s, 1}, {u"annabb"_s, 2026}, {u"numabb"_s, 5}, {u"statopren"_s, u"A"_s}});
            Entry e = nuovaEntry(u"3"_s, stato);
            e.codarw = titolo;
            e.numerw = numero;
            const SaveResult r = save(db(), context(), opened(5), e);
            const bool no = daUnaRiga && rifiutata;
            QCOMPARE(bool(r.refusal), no);
            if (no) {
                QCOMPARE(r.refusal->message, kVendutaAlBanco);
                QCOMPARE(load(db(), {1, 2026, 5})->value(u"bflag1"_s).toString(), u"V"_s);
            }
            const int conta = !no && stato != u"V" ? 3 : 0;
            QCOMPARE(qpreno(titolo).toInt(), 10 + conta);
            run(db(), u"UPDATE articoli SET qpreno = 10"_s);
        }
    }

    // Sold, or given copies by a load, since the window opened it: the save
    // of what the window showed is refused, nothing written.
    void changedSinceOpened_data()
    {
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<QString>("ora");
        QTest::newRow("given copies") << u"P"_s << u"A"_s;
        QTest::newRow("sold") << u"A"_s << u"V"_s;
        QTest::newRow("sold from ordered") << u"O"_s << u"V"_s;
        QTest::newRow("its sale line removed") << u"V"_s << u"A"_s;
    }
    void changedSinceOpened()
    {
        QFETCH(QString, mostrato);
        QFETCH(QString, ora);
        run(db(), u"UPDATE articoli SET qpreno = 3 WHERE codart = :a"_s, {{u"a"_s, kTitoloA}});
        stored(5, mostrato, 3);
        const Opened o = opened(5);
        run(db(), u"UPDATE prenotazioni SET bflag1 = :s WHERE bnumer = 5"_s, {{u"s"_s, ora}});
        Entry e = nuovaEntry(u"4"_s, mostrato);
        e.numerw = u"5"_s;
        const SaveResult r = save(db(), context(), o, e);
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->message, kModificatoAltrove);
        QCOMPARE(qpreno(kTitoloA).toInt(), 3);
        QCOMPARE(load(db(), {1, 2026, 5})->value(u"quantita"_s).toInt(), 3);
    }

    // An arrived reservation keeps its title: the copies it got are of it.
    void arrivedKeepsItsTitle()
    {
        run(db(), u"UPDATE articoli SET qpreno = 10"_s);
        stored(5, u"A"_s, 3);
        Entry e = nuovaEntry(u"3"_s, u"A"_s);
        e.numerw = u"5"_s;
        e.codarw = kTitoloB;
        const SaveResult r = save(db(), context(), opened(5), e);
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->message, kArrivata);
        QCOMPARE(qpreno(kTitoloA).toInt(), 10);
        QCOMPARE(qpreno(kTitoloB).toInt(), 10);
    }

    void reservedCopiesOfANewTitle_data()
    {
        QTest::addColumn<QString>("codart");
        QTest::addColumn<int>("atteso");
        QTest::newRow("never reserved") << kTitoloA << 3;
        QTest::newRow("2 reserved") << kTitoloB << 5;
    }
    void reservedCopiesOfANewTitle()
    {
        QFETCH(QString, codart);
        QFETCH(int, atteso);
        Entry e = nuovaEntry();
        e.codarw = codart;
        saveOk(e);
        QCOMPARE(qpreno(codart).toInt(), atteso);
    }

    void retypedTitleMovesBoth()
    {
        run(db(), u"UPDATE articoli SET qpreno = 10"_s);
        stored(5, u"P"_s, 3, kTitoloA);
        Entry e = nuovaEntry(u"2"_s);
        e.numerw = u"5"_s;
        e.codarw = kTitoloB;
        saveOk(e, opened(5));
        QCOMPARE(qpreno(kTitoloA).toInt(), 7);
        QCOMPARE(qpreno(kTitoloB).toInt(), 12);
        QCOMPARE(load(db(), {1, 2026, 5})->value(u"articoli"_s).toString(), kTitoloB);
    }

    void reservedCopiesOnDelete_data()
    {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<int>("variazione");
        for (const QString& st : kStati) QTest::addRow("%s", qPrintable(st)) << st << (st == u"V" ? 0 : -3);
    }
    void reservedCopiesOnDelete()
    {
        QFETCH(QString, stato);
        QFETCH(int, variazione);
        run(db(), u"UPDATE articoli SET qpreno = 10"_s);
        stored(5, stato, 3);
        // The stored row decides, whatever the window's state box shows.
        const Deleted d = remove(db(), {1, 2026, 5});
        QVERIFY(d.found);
        QCOMPARE(d.articoli, kTitoloA);
        QCOMPARE(d.qpreno, 10 + variazione);
        QCOMPARE(qpreno(kTitoloA).toInt(), 10 + variazione);
        QCOMPARE(reservations(), 0);
        // Nothing left to delete: nothing moves.
        QVERIFY(!remove(db(), {1, 2026, 5}).found);
        QCOMPARE(qpreno(kTitoloA).toInt(), 10 + variazione);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("telephoneWritten");
        QTest::newRow("suspended") << u"stato_cliente"_s << u"S"_s << u"cliente"_s
                                   << u"ATTENZIONE !!!! Cliente momentaneamente sospeso ......."_s << false;
        QTest::newRow("empty copies") << u"copiew"_s << QString() << u"quantita"_s
                                      << u"ATTENZIONE !!!! Quantità immessa è zero ..."_s << false;
        QTest::newRow("zero copies") << u"copiew"_s << u"0"_s << u"quantita"_s
                                     << u"ATTENZIONE !!!! Quantità immessa è zero ..."_s << false;
        QTest::newRow("copies not a number") << u"copiew"_s << u"tre"_s << u"quantita"_s
                                             << u"ATTENZIONE !!!! Le copie devono essere un numero intero ..."_s << false;
        QTest::newRow("copies 2,5") << u"copiew"_s << u"2,5"_s << u"quantita"_s
                                    << u"ATTENZIONE !!!! Le copie devono essere un numero intero ..."_s << false;
        QTest::newRow("copies past the column") << u"copiew"_s << u"2147483648"_s << u"quantita"_s
                                                << u"ATTENZIONE !!!! Le copie devono essere un numero intero ..."_s << false;
        QTest::newRow("deposit with points parting thousands") << u"accontow"_s << u"1.250,50"_s << u"acconto"_s
                                               << u"ATTENZIONE !!!! L'acconto inserito non è un importo ..."_s << false;
        QTest::newRow("deposit 0") << u"accontow"_s << u"0"_s << u"acconto"_s
                                   << u"ATTENZIONE !!!! L'acconto non può essere zero ..."_s << false;
        QTest::newRow("deposit empty") << u"accontow"_s << QString() << u"acconto"_s
                                       << u"ATTENZIONE !!!! L'acconto non può essere zero ..."_s << false;
        QTest::newRow("deposit 0 with i typed") << u"statow+acconto0"_s << u"i"_s << u"acconto"_s
                                                << u"ATTENZIONE !!!! L'acconto non può essere zero ..."_s << false;
        QTest::newRow("deposit not an amount") << u"accontow"_s << u"cinque"_s << u"acconto"_s
                                               << u"ATTENZIONE !!!! L'acconto inserito non è un importo ..."_s << false;
        QTest::newRow("state x") << u"statow"_s << u"x"_s << u"bflag1"_s
                                 << u"ATTENZIONE !!!! La lettera inserita non è corretta ..."_s << false;
        QTest::newRow("customer 0") << u"codcliw"_s << u"0"_s << u"cliente"_s
                                    << u"ATTENZIONE !!!! Il Cliente non è stato inserito ..."_s << false;
        QTest::newRow("customer empty") << u"codcliw"_s << QString() << u"cliente"_s
                                        << u"ATTENZIONE !!!! Il Cliente non è stato inserito ..."_s << false;
        QTest::newRow("customer not a number") << u"codcliw"_s << u"7a"_s << u"cliente"_s
                                               << u"ATTENZIONE !!!! Il codice cliente deve essere un numero ..."_s << false;
        QTest::newRow("empty date") << u"dataprew"_s << QString() << u"bdator"_s
                                    << u"ATTENZIONE !!!! La data della prenotazione non è stata inserita ..."_s << false;
        QTest::newRow("unknown title") << u"codarw"_s << u"9780000000000"_s << u"articoli"_s
                                       << u"ATTENZIONE !!!! Il codice testo non esiste in archivio ..."_s << false;
        QTest::newRow("invalid date") << u"dataprew"_s << u"31/02/2026"_s << u"bdator"_s
                                      << u"La data inserita non è corretta !!!"_s << true;
    }
    void refusals()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QString, message);
        QFETCH(bool, telephoneWritten);
        Entry e = nuovaEntry();
        if (box == u"stato_cliente") e.stato_cliente = typed;
        if (box == u"copiew") e.copiew = typed;
        if (box == u"accontow") e.accontow = typed;
        if (box == u"statow+acconto0") {
            e.statow = typed;
            e.accontow = u"0"_s;
        }
        if (box == u"statow") e.statow = typed;
        if (box == u"codcliw") e.codcliw = typed;
        if (box == u"dataprew") e.dataprew = typed;
        if (box == u"codarw") e.codarw = typed;
        auto r = save(db(), context(), {}, e);
        QVERIFY(r.refusal);
        const Refusal& refusal = *r.refusal;
        QCOMPARE(refusal.column, column);
        QCOMPARE(refusal.message, message);
        QCOMPARE(refusal.style, column == u"bdator" && telephoneWritten ? int(Msg::Information) : int(Msg::Critical));
        QCOMPARE(reservations(), 0);
        QVERIFY(qpreno(kTitoloA).isNull());
        QCOMPARE(value(u"SELECT telefono1 FROM clienti WHERE codcliente = 7"_s).toString(),
                 telephoneWritten ? u"333 1234567"_s : u"051 111"_s);
    }

    void depositRule_data()
    {
        QTest::addColumn<QString>("acconto");
        QTest::addColumn<QString>("stato");
        QTest::newRow("0 committed") << u"0"_s << u"I"_s;
        QTest::newRow("fifty cents") << u"0,50"_s << u"P"_s;
        QTest::newRow("lower-case p") << u"5"_s << u"p"_s;
    }
    void depositRule()
    {
        QFETCH(QString, acconto);
        QFETCH(QString, stato);
        Entry e = nuovaEntry(u"1"_s, stato, acconto);
        auto r = save(db(), context(), {}, e);
        QVERIFY(r.ok());
        const Saved s = r.saved;
        const auto row = load(db(), {1, 2026, s.numero});
        QCOMPARE(row->value(u"bflag1"_s).toString(), stato.toUpper());
        QCOMPARE(Currency::fromUnits(row->value(u"acconto"_s).toLongLong()), *typedAmountOrZero(acconto));
        QCOMPARE(e.statow, stato.toUpper());
        // The telephone and e-mail typed went back to the customer.
        QCOMPARE(value(u"SELECT nazione FROM clienti WHERE codcliente = 7"_s).toString(), u"mario.rossi@example.it"_s);
    }

    void twoConnectionsNumberApart()
    {
        constexpr int kEach = 5;
        QList<qint32> numbers[2];
        QString failures[2];
        QList<QThread*> threads;
        for (int t = 0; t < 2; ++t)
            threads.append(QThread::create([this, t, &numbers, &failures] {
                try {
                    auto conn = inst_->openAnother();
                    for (int i = 0; i < kEach; ++i) {
                        Entry e = nuovaEntry(u"1"_s);
                        auto r = save(*conn, Context{1, 2026, kOggi}, {}, e);
                        if (r.ok()) numbers[t].append(r.saved.numero);
                    }
                } catch (const std::exception& ex) {
                    failures[t] = QString::fromUtf8(ex.what());
                }
            }));
        for (QThread* t : threads) t->start();
        for (QThread* t : threads) {
            QVERIFY(t->wait(60000));
            delete t;
        }
        QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
        QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
        QList<qint32> all = numbers[0] + numbers[1];
        std::sort(all.begin(), all.end());
        QList<qint32> expected;
        for (int n = 1; n <= 2 * kEach; ++n) expected.append(n);
        QCOMPARE(all, expected);
        QCOMPARE(qpreno(kTitoloA).toInt(), 2 * kEach);
    }

    void twoWorkstationsOnOneReservation_data()
    {
        // Reservation 5 of 3 copies in "P" (the title counts them), opened at
        // both workstations: "save" with 5 copies, or "delete" it.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("qpreno");   // the title's reserved copies afterwards
        QTest::newRow("saved twice") << u"save"_s << u"save"_s << 5;
        QTest::newRow("deleted twice") << u"delete"_s << u"delete"_s << 0;
        QTest::newRow("saved while deleted") << u"save"_s << u"delete"_s << 0;
    }

    // Both workstations opened it and press at once (the title's row held
    // until both wait): the second reads the row as the first stored it, or
    // finds it gone and writes nothing, told kModificatoAltrove; the title's
    // count is that of the two one after the other.
    void twoWorkstationsOnOneReservation()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, qpreno);
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        stored(5, u"P"_s, 3);
        run(db(), u"UPDATE articoli SET qpreno = 3 WHERE codart = :a"_s, {{u"a"_s, kTitoloA}});
        const Opened both = opened(5);
        QString refused[2];
        bool found[2] = {false, false};
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '%1' FOR UPDATE"_s.arg(kTitoloA),
                                       [&](Database& own, int which) {
                                           if ((which == 0 ? first : second) == u"delete") {
                                               found[which] = remove(own, {1, 2026, 5}).found;
                                               return;
                                           }
                                           Entry e = nuovaEntry(u"5"_s);
                                           e.numerw = u"5"_s;
                                           const SaveResult r = save(own, context(), both, e);
                                           found[which] = r.ok();
                                           if (r.refusal) refused[which] = r.refusal->message;
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(this->qpreno(kTitoloA).toInt(), qpreno);
        if (first == second && first == u"save") {
            QVERIFY(found[0] && found[1]);
            QCOMPARE(load(db(), {1, 2026, 5})->value(u"quantita"_s).toInt(), 5);
            return;
        }
        // Deleted in the end; a workstation that came second to a deletion found it gone.
        QVERIFY(!load(db(), {1, 2026, 5}));
        if (first == second) QCOMPARE(int(found[0]) + int(found[1]), 1);
        for (int w = 0; w < 2; ++w)
            if (!found[w] && (w == 0 ? first : second) == u"save") QCOMPARE(refused[w], kModificatoAltrove);
    }
};

QTEST_GUILESS_MAIN(TestReservation)
#include "tst_reservation.moc"
