// The order filled from reorder proposals and from pending reservations,
// and the sales of a period, on both engines: what each line carries, the
// numbering, the marks of other distributors left out, the refusals that
// write nothing and a failing run undone whole.

#include "db/transaction.h"
#include "orderfixture.h"
#include "common/counters.h"
#include "db/claim.h"
#include "purchasing/orderfill.h"
#include "workstations.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

// Calls the order filling and sales functions directly, with no window. A test inserts titles,
// publisher marks, orders and reservations, calls car_sce, solo_pre or ric_ven, and reads the
// tables back through counter(), campo() and stato(). A refusal comes back inside the result while
// a database failure arrives as DbError, and after either one the tables must be as before.
// car_sce can create the order and take its number from the counter, whereas solo_pre needs an
// order that already has one. Both fills and the sales search go by the marks in editori, so these
// are set before the call.
class TestOrderFill : public QObject, private OrderDatabase {
    Q_OBJECT

private:
    // A missing row also reads as 0, because an empty QVariant converts to it, so 0 alone does not
    // prove that the counter row is there.
    int counter() { return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND anno = 2026 AND tipo = 'OF'"_s).toInt(); }
    // qtario is the quantity car_sce orders and qtatre ends up in the line's qtredi. Money is in
    // ten-thousandths: the default costo is 1.00 and the price 15.00. qgia and qultord serve the
    // sales search.
    void titolo(const QString& code, const QString& desart, const QString& editore, int qtario, int qtatre = 0,
                qint64 costo = 10000, const QString& autore = u"AUTORE"_s, int qgia = 0, int qultord = 0)
    {
        insertRow(db(), u"articoli"_s,
                  {{u"codart"_s, code}, {u"desart"_s, desart}, {u"editore"_s, editore}, {u"autore"_s, autore},
                   {u"qtario"_s, qtario}, {u"qtatre"_s, qtatre}, {u"costo"_s, costo}, {u"prezzo"_s, 150000},
                   {u"umart"_s, u"PZ"_s}, {u"ivart"_s, u"04"_s}, {u"codafo"_s, u"AF"_s}, {u"tipart"_s, u"L"_s},
                   {u"qgia"_s, qgia}, {u"qultord"_s, qultord}});
    }
    // Marks by publisher code alone, whatever the distributor, so a test can mark a publisher that
    // the fill must pass over.
    void segna(int codeditore) { run(db(), u"UPDATE editori SET sel = 'S' WHERE codeditore = :c"_s, {{u"c"_s, codeditore}}); }
    // Year and line are fixed, so codute and numero together must differ from call to call for
    // stato() to find a single row. State P is pending, and a fill turns it into O.
    void prenota(int codute, int numero, const QString& code, const QString& descr, const QString& editore,
                 const QString& cliente, int quantita, const QString& stato = u"P"_s)
    {
        insertRow(db(), u"prenotazioni"_s,
                  {{u"codute"_s, codute}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, 1},
                   {u"articoli"_s, code}, {u"descrizione"_s, descr}, {u"editorev"_s, editore},
                   {u"dsccliente"_s, cliente}, {u"quantita"_s, quantita}, {u"bflag1"_s, stato}});
    }
    QString stato(int codute, int numero)
    {
        return value(u"SELECT bflag1 FROM prenotazioni WHERE codute = :u AND bnumer = :n"_s,
                     {{u"u"_s, codute}, {u"n"_s, numero}}).toString();
    }
    // Finds a line by bns alone, without the order number, so it suits tests whose lines all
    // belong to one order. The column name is joined into the text because a name cannot be a
    // bound parameter; callers pass literals.
    QVariant campo(int bns, const QString& field)
    {
        return value(u"SELECT "_s + field + u" FROM ordini WHERE bns = :b"_s, {{u"b"_s, bns}});
    }
    // Number 0 stands for an order not numbered yet, for which car_sce writes the header and takes
    // a number. Tests on a stored order replace rif.
    Testata senzaNumero()
    {
        Testata t;
        t.rif = ordine(0);
        t.serie = u"OF"_s;
        t.codfor = 1;
        t.dscfornitore = u"MESSAGGERIE LIBRARIE"_s;
        return t;
    }
    // A line whose description is "GUASTO" cannot be written: the run fails there.
    void guastoSuRiga()
    {
        // PostgreSQL wants the trigger's body in a function of its own, created first; the other
        // branch keeps condition and error in the trigger itself.
        if (db().engine() == Engine::Postgres) {
            db().execute(u"CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN IF NEW.descrizione = 'GUASTO' THEN "
                      "RAISE EXCEPTION 'guasto'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"_s);
            db().execute(u"CREATE TRIGGER guasto BEFORE INSERT ON ordini FOR EACH ROW EXECUTE FUNCTION guasto()"_s);
        } else {
            // ABORT undoes the failing statement only and leaves the transaction open, so lines
            // written earlier disappear only if the run itself rolls back.
            db().execute(u"CREATE TRIGGER guasto BEFORE INSERT ON ordini WHEN NEW.descrizione = 'GUASTO' "
                      "BEGIN SELECT RAISE(ABORT, 'guasto'); END"_s);
        }
    }

private slots:
    void init()
    {
        // An empty text from apri() means the database is ready; anything else is the reason to
        // skip.
        if (const QString skip = apri(); !skip.isEmpty()) QSKIP(qPrintable(skip));
    }
    void cleanup() { inst_.reset(); }

    void proposalsOfMarkedPublishers()
    {
        segna(1);
        segna(2);
        segna(3);   // marked, but of another distributor
        titolo(u"1001"_s, u"ZETA"_s, u"MONDADORI"_s, 3, 1, 23456);
        titolo(u"1002"_s, u"ALFA"_s, u"FELTRINELLI"_s, 3, 0);
        // Has a qtatre of 2 but a qtario of 0, so it is not ordered: qtario alone decides.
        titolo(u"1003"_s, u"BETA"_s, u"MONDADORI"_s, 0, 2);
        // Would sort first both by description and by publisher, so letting it in would shift the
        // line numbers checked below as well as the count.
        titolo(u"1004"_s, u"AAA ALTRO DISTRIBUTORE"_s, u"EINAUDI"_s, 3);
        run(db(), u"UPDATE numeri SET ultnum = 6 WHERE tipo = 'OF'"_s);
        Testata t = senzaNumero();
        const EsitoRiempimento e = car_sce(db(), clock_, t, 1);
        QVERIFY(!e.refusal);
        QCOMPARE(e.righe, 2);
        // The header first, with the counter's next number.
        QCOMPARE(t.rif.numero, 7);
        // car_sce updates the caller's header in place, so t now names the stored order 7.
        QVERIFY(!t.doc_nuovo);
        QCOMPARE(counter(), 7);
        QCOMPARE(value(u"SELECT codfor FROM testao WHERE numero = 7"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE bnumer = 7"_s).toInt(), 2);
        QCOMPARE(campo(1, u"articoli"_s).toString(), u"1002"_s);
        QCOMPARE(campo(2, u"articoli"_s).toString(), u"1001"_s);
        // All four quantity columns take qtario.
        for (const QString& f : {u"quantita"_s, u"quanci"_s, u"colli"_s, u"collic"_s}) QCOMPARE(campo(2, f).toDouble(), 3.0);
        QCOMPARE(campo(2, u"qtredi"_s).toDouble(), 1.0);
        QCOMPARE(campo(1, u"qtredi"_s).toDouble(), 0.0);
        QCOMPARE(campo(2, u"bflag1"_s).toString(), u"O"_s);
        QCOMPARE(campo(2, u"tipmov"_s).toString(), u"AR"_s);
        QCOMPARE(campo(2, u"eanrig"_s).toString(), u"1001"_s);
        // The cost 2.3456 is rounded to three decimals, 2.346. The line total is 3 * 2.346 =
        // 7.038, rounded to two decimals as 7.04, which is 70400 units.
        QCOMPARE(currencyFromVariant(campo(2, u"costof"_s)).units(), 23460);
        QCOMPARE(currencyFromVariant(campo(2, u"totrig"_s)).units(), 70400);
        // The base cost is the title's price of 15.00, not its costo.
        QCOMPARE(currencyFromVariant(campo(2, u"costob"_s)).units(), 150000);
        QCOMPARE(currencyFromVariant(campo(2, u"conai"_s)).units(), 0);
        QCOMPARE(currencyFromVariant(campo(2, u"sc1ord"_s)).units(), 0);
        QCOMPARE(dateFromVariant(campo(2, u"bdator"_s)), kOggi);
        QCOMPARE(campo(2, u"bflag3"_s).toString(), u"L"_s);
        QCOMPARE(campo(2, u"codafo"_s).toString(), u"AF"_s);
        // The proposals stay until "Registra ".
        QCOMPARE(value(u"SELECT qtario FROM articoli WHERE codart = '1001'"_s).toInt(), 3);
        QCOMPARE(value(u"SELECT qtatre FROM articoli WHERE codart = '1001'"_s).toInt(), 1);
        // No stock moves.
        QCOMPARE(value(u"SELECT COALESCE(qgia, 0) FROM articoli WHERE codart = '1001'"_s).toInt(), 0);
    }

    void proposalsAfterExistingLinesAndCut()
    {
        segna(1);
        scriviOrdine(db(), 3, {{u"1001"_s}, {u"X2"_s}, {u"X3"_s}, {u"X4"_s}});
        // Sixty characters go in so that the cut to fifty shows, here and in the author.
        const QString lungo = QString(60, u'D');
        titolo(u"1001"_s, lungo, u"MONDADORI"_s, 2, 0, 10000, QString(60, u'A'));
        Testata t = senzaNumero();
        // With a number already in rif the fill adds to that order, and the counter must stay
        // where it is.
        t.rif = ordine(3);
        t.doc_nuovo = false;
        const EsitoRiempimento e = car_sce(db(), clock_, t, 1);
        QVERIFY(!e.refusal);
        QCOMPARE(t.rif.numero, 3);
        QCOMPARE(counter(), 0);
        // Line 5, a second line of a title already ordered.
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE articoli = '1001'"_s).toInt(), 2);
        QCOMPARE(campo(5, u"articoli"_s).toString(), u"1001"_s);
        QCOMPARE(campo(5, u"descrizione"_s).toString(), lungo.left(50));
        QCOMPARE(campo(5, u"autoreo"_s).toString(), QString(50, u'A'));
    }

    void proposalRefusalsWriteNothing_data()
    {
        QTest::addColumn<int>("distrib");
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("counterRow");
        QTest::addColumn<QString>("message");
        QTest::newRow("no distributor") << 0 << 0 << true << kPrimaDistributore;
        QTest::newRow("fulfilled order") << 1 << 3 << true << kOrdineEvaso;
        // The empty message stands for a text built in the test itself: it needs an open database,
        // and Qt Test runs a _data function before init().
        QTest::newRow("no counter row") << 1 << 0 << false << QString();
    }
    void proposalRefusalsWriteNothing()
    {
        QFETCH(int, distrib);
        QFETCH(int, numero);
        QFETCH(bool, counterRow);
        QFETCH(QString, message);
        segna(1);
        titolo(u"1001"_s, u"ZETA"_s, u"MONDADORI"_s, 3);
        // Order 3, in state E, is stored in all three cases, so the counts of 1 below are its own
        // line and header.
        scriviOrdine(db(), 3, {{u"X1"_s}}, u"E"_s);
        if (!counterRow) run(db(), u"DELETE FROM numeri"_s);
        Testata t = senzaNumero();
        t.rif = ordine(numero);
        t.doc_nuovo = numero == 0;
        // Copied before the call because car_sce writes into its argument.
        const Testata before = t;
        if (message.isEmpty()) message = NumberCounters::documents(db()).missingMessage(CounterKey{1, u"OF"_s, 2026});
        const EsitoRiempimento e = car_sce(db(), clock_, t, distrib);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(count(u"ordini"_s), 1);
        QCOMPARE(count(u"testao"_s), 1);
        QCOMPARE(t.rif.numero, before.rif.numero);
        // With the row deleted counter() reads 0 in any case, so the check is made only where it
        // can tell something.
        if (counterRow) QCOMPARE(counter(), 0);
    }

    void proposalRunFailingIsUndone()
    {
        segna(1);
        titolo(u"1001"_s, u"ALFA"_s, u"MONDADORI"_s, 3);
        // ALFA sorts ahead of GUASTO by code and by description, so a line is already written when
        // the run fails. Empty tables then show an undo and not a run that never started.
        titolo(u"1002"_s, u"GUASTO"_s, u"MONDADORI"_s, 3);
        guastoSuRiga();
        Testata t = senzaNumero();
        QVERIFY_THROWS_EXCEPTION(DbError, car_sce(db(), clock_, t, 1));
        // The caller's header must not keep a number that was rolled back, or the next try would
        // take it for a stored order.
        QCOMPARE(t.rif.numero, 0);
        QCOMPARE(count(u"ordini"_s), 0);
        QCOMPARE(count(u"testao"_s), 0);
        QCOMPARE(counter(), 0);
    }

    void nothingProposedWritesNothing()
    {
        titolo(u"1001"_s, u"ZETA"_s, u"MONDADORI"_s, 3);   // publisher not marked
        Testata t = senzaNumero();
        // Having nothing to order is not a refusal: the result is zero lines, and no header or
        // number is used up, so the numbering gets no gap.
        const EsitoRiempimento e = car_sce(db(), clock_, t, 1);
        QVERIFY(!e.refusal);
        QCOMPARE(e.righe, 0);
        QCOMPARE(count(u"testao"_s), 0);
        QCOMPARE(counter(), 0);
    }

    void allPublishersMarkedAndCleared()
    {
        // Publishers 1 and 2 are the ones of distributor 1, hence two marks; publisher 3 must stay
        // without.
        segnaTutti(db(), 1, true);
        QCOMPARE(value(u"SELECT COUNT(*) FROM editori WHERE sel = 'S'"_s).toInt(), 2);
        QCOMPARE(value(u"SELECT sel FROM editori WHERE codeditore = 3"_s).toString(), QString());
        // Marked by hand to show that clearing keeps to the given distributor too: of three marks
        // this one is left.
        segna(3);
        segnaTutti(db(), 1, false);
        QCOMPARE(value(u"SELECT COUNT(*) FROM editori WHERE sel = 'S'"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT sel FROM editori WHERE codeditore = 3"_s).toString(), u"S"_s);
    }

    void reservationsOrdered()
    {
        segna(1);
        segna(3);   // another distributor's
        scriviOrdine(db(), 4, {{u"X1"_s}});
        // The title's text differs from the "B TITOLO" of its reservations, so the T's found on
        // the line show that the description comes from articoli.
        titolo(u"1001"_s, QString(60, u'T'), u"MONDADORI"_s, 0, 0, 23456, QString(60, u'A'));
        titolo(u"1002"_s, u"ALTRO"_s, u"FELTRINELLI"_s, 0);
        titolo(u"1003"_s, u"TERZO"_s, u"EINAUDI"_s, 0);
        // Reservations 1 and 2 ask for the same title yet become two lines, because a line carries
        // its own customer in desgru. Numbers 3 to 7 each fail a single condition, so an unwanted
        // line would point to the condition that was lost.
        prenota(1, 1, u"1001"_s, u"B TITOLO"_s, u"MONDADORI"_s, u"ROSSI MARIO"_s, 1);
        prenota(1, 2, u"1001"_s, u"B TITOLO"_s, u"MONDADORI"_s, u"BIANCHI ANNA"_s, 3);
        prenota(1, 3, u"1002"_s, u"A ALTRO"_s, u"FELTRINELLI"_s, u"VERDI"_s, 1);          // publisher not marked
        prenota(1, 4, u"1001"_s, u"B TITOLO"_s, u"MONDADORI"_s, u"NERI"_s, 1, u"A"_s);    // arrived
        prenota(2, 5, u"1001"_s, u"B TITOLO"_s, u"MONDADORI"_s, u"ALTRA SOCIETA"_s, 1);   // another company
        prenota(1, 6, u"1003"_s, u"C TERZO"_s, u"EINAUDI"_s, u"GIALLI"_s, 1);             // another distributor
        prenota(1, 7, u"9999"_s, u"A MANCA"_s, u"MONDADORI"_s, u"BLU"_s, 1);              // no such title
        const EsitoRiempimento e = solo_pre(db(), clock_, ordine(4), 1);
        QVERIFY(!e.refusal);
        QCOMPARE(e.righe, 2);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE bnumer = 4"_s).toInt(), 3);
        QCOMPARE(campo(2, u"desgru"_s).toString(), u"ROSSI MARIO"_s);
        // BIANCHI would come before ROSSI by name; the lines keep the order of the reservations.
        QCOMPARE(campo(3, u"desgru"_s).toString(), u"BIANCHI ANNA"_s);
        for (const QString& f : {u"quantita"_s, u"quanci"_s, u"colli"_s, u"collic"_s}) QCOMPARE(campo(3, f).toDouble(), 3.0);
        QCOMPARE(currencyFromVariant(campo(3, u"costof"_s)).units(), 23460);
        QCOMPARE(currencyFromVariant(campo(3, u"totrig"_s)).units(), 70400);
        QCOMPARE(campo(3, u"descrizione"_s).toString(), QString(50, u'T'));
        QCOMPARE(campo(3, u"autoreo"_s).toString(), QString(50, u'A'));
        QCOMPARE(campo(3, u"bflag1"_s).toString(), u"O"_s);
        // Reservations carry no qtatre, so the column stays null, where a proposal without one
        // writes 0.
        QVERIFY(campo(3, u"qtredi"_s).isNull());
        // State O is what keeps a second press from ordering the same reservation again, so it has
        // to be stored together with the line.
        QCOMPARE(stato(1, 1), u"O"_s);
        QCOMPARE(stato(1, 2), u"O"_s);
        QCOMPARE(stato(1, 3), u"P"_s);
        QCOMPARE(stato(1, 4), u"A"_s);
        QCOMPARE(stato(2, 5), u"P"_s);
        QCOMPARE(stato(1, 6), u"P"_s);
        QCOMPARE(stato(1, 7), u"P"_s);
        // A second press finds nothing left to order.
        const EsitoRiempimento again = solo_pre(db(), clock_, ordine(4), 1);
        QVERIFY(!again.refusal);
        QCOMPARE(again.righe, 0);
        QCOMPARE(count(u"ordini"_s), 3);
    }

    // Two workstations fill orders 4 and 5 from the same pending reservation at
    // the same moment, both having read it pending: it is ordered once, the
    // other workstation is refused and writes nothing.
    void twoWorkstationsOrderAReservationOnce()
    {
        // SELECT ... FOR UPDATE locks a row in PostgreSQL; SQLite has no such statement, so the
        // two runs could not be held at the same point there.
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        segna(1);
        scriviOrdine(db(), 4, {{u"X1"_s}});
        scriviOrdine(db(), 5, {{u"X1"_s}});
        titolo(u"1001"_s, u"TITOLO"_s, u"MONDADORI"_s, 0);
        prenota(1, 1, u"1001"_s, u"B TITOLO"_s, u"MONDADORI"_s, u"ROSSI MARIO"_s, 2);
        EsitoRiempimento got[2];
        // The reservation both runs mark is held.
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM prenotazioni WHERE codute = 1 AND bnumer = 1 FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           const FixedClock clock(kOggi);
                                           // which is 0 or 1 and gives order 4 or 5. Each run has
                                           // its own connection, clock and result slot, so the two
                                           // meet only in the database.
                                           got[which] = solo_pre(own, clock, ordine(4 + which), 1);
                                       });
        // Losing the race is an ordinary refusal, so neither run may end in an error.
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        // Either run may come first, so the refusals are counted and no loser is named in advance.
        QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
        const EsitoRiempimento& refused = got[0].refusal ? got[0] : got[1];
        QCOMPARE(refused.refusal->message, kPresoAltrove);
        QCOMPARE(refused.refusal->style, int(Msg::Critical));
        QCOMPARE(got[0].righe + got[1].righe, 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE articoli = '1001'"_s).toInt(), 1);
        // One line of 2 pieces; a reservation ordered twice would add up to 4.
        QCOMPARE(value(u"SELECT SUM(quantita) FROM ordini WHERE articoli = '1001'"_s).toDouble(), 2.0);
        QCOMPARE(stato(1, 1), u"O"_s);
    }

    void reservationRefusalsWriteNothing_data()
    {
        QTest::addColumn<int>("distrib");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("message");
        QTest::newRow("no distributor") << 0 << 4 << kPrimaDistributore;
        // Number 0 is refused here, while car_sce would take a new number for it.
        QTest::newRow("no number") << 1 << 0 << kPrimaInvio;
        QTest::newRow("fulfilled order") << 1 << 3 << kOrdineEvaso;
    }
    void reservationRefusalsWriteNothing()
    {
        QFETCH(int, distrib);
        QFETCH(int, numero);
        QFETCH(QString, message);
        segna(1);
        titolo(u"1001"_s, u"ZETA"_s, u"MONDADORI"_s, 0);
        // Order 3 has one line and order 4 none, so a count of 1 means that nothing was added.
        scriviOrdine(db(), 3, {{u"X1"_s}}, u"E"_s);
        scriviOrdine(db(), 4, {});
        prenota(1, 1, u"1001"_s, u"ZETA"_s, u"MONDADORI"_s, u"ROSSI"_s, 1);
        const EsitoRiempimento e = solo_pre(db(), clock_, ordine(numero), distrib);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(count(u"ordini"_s), 1);
        QCOMPARE(stato(1, 1), u"P"_s);
        QCOMPARE(counter(), 0);
    }

    void reservationRunFailingIsUndone()
    {
        segna(1);
        scriviOrdine(db(), 4, {});
        titolo(u"1001"_s, u"ALFA"_s, u"MONDADORI"_s, 0);
        // The trigger looks at the description written on the line, which comes from the title, so
        // GUASTO belongs here and not in the reservation.
        titolo(u"1002"_s, u"GUASTO"_s, u"MONDADORI"_s, 0);
        prenota(1, 1, u"1001"_s, u"A"_s, u"MONDADORI"_s, u"ROSSI"_s, 1);
        prenota(1, 2, u"1002"_s, u"B"_s, u"MONDADORI"_s, u"BIANCHI"_s, 1);
        guastoSuRiga();
        QVERIFY_THROWS_EXCEPTION(DbError, solo_pre(db(), clock_, ordine(4), 1));
        QCOMPARE(count(u"ordini"_s), 0);
        // This reservation comes ahead of the failing one. Were its mark to survive the undo, it
        // would count as ordered with no line to show for it.
        QCOMPARE(stato(1, 1), u"P"_s);
        QCOMPARE(stato(1, 2), u"P"_s);
    }

    // --- Sales of a period ---------------------------------------------------------
    void salesOfPeriod()
    {
        segna(1);
        segna(3);   // another distributor's
        // Proposed 4, stock 7 and last ordered 9 are all different, so two swapped columns in the
        // result would be noticed.
        titolo(u"1001"_s, u"ZETA"_s, u"MONDADORI"_s, 4, 0, 10000, u"ROSSI"_s, 7, 9);
        titolo(u"1002"_s, u"ALFA"_s, u"MONDADORI"_s, 0, 0, 10000, u"BIANCHI"_s, 2, 1);
        titolo(u"1003"_s, u"ALTRO"_s, u"EINAUDI"_s, 0, 0, 10000, u"VERDI"_s, 0, 0);
        titolo(u"1004"_s, u"NON SEGNATO"_s, u"FELTRINELLI"_s, 0, 0, 10000, u"NERI"_s, 0, 0);
        int n = 0;
        const auto vendita = [&](int codute, const QString& code, const QString& descr, const QString& autore,
                                 int q, int giorni) {
            // Gives each sale its own number, as the other key-like fields repeat.
            ++n;
            insertRow(db(), u"venmo"_s,
                      {{u"codute"_s, codute}, {u"bannoc"_s, 2026}, {u"bnumer"_s, n}, {u"bns"_s, 1},
                       {u"articoli"_s, code}, {u"descrizione"_s, descr}, {u"autorev"_s, autore},
                       {u"editorev"_s, u"MONDADORI"_s}, {u"quantita"_s, q}, {u"bdator"_s, kOggi.addDays(-giorni)}});
        };
        vendita(1, u"1001"_s, u"ZETA"_s, u"ROSSI"_s, 2, 10);
        vendita(1, u"1001"_s, u"ZETA"_s, u"ROSSI"_s, 1, 3);
        vendita(1, u"1001"_s, u"ZETA"_s, u"ROSSI"_s, 5, 20);
        vendita(1, u"1002"_s, u"ALFA"_s, u"BIANCHI"_s, 1, 5);
        vendita(2, u"1001"_s, u"ZETA"_s, u"ROSSI"_s, 50, 5);     // another company
        vendita(1, u"1003"_s, u"ALTRO"_s, u"VERDI"_s, 1, 5);     // another distributor
        vendita(1, u"1004"_s, u"NON SEGNATO"_s, u"NERI"_s, 1, 5);
        // A null end date leaves the period open. The start, 15 days back, drops the sale of 20
        // days ago, so title 1001 adds up to 2 + 1 = 3.
        FiltroVendite f{1, 1, kOggi.addDays(-15), QDate()};
        QList<RigaVendite> rows = ric_ven(db(), f);
        QCOMPARE(rows.size(), 2);
        // The least stock first.
        QCOMPARE(rows[0].codice, u"1002"_s);
        // Stock 2 comes before stock 7 when no order is asked for.
        QCOMPARE(rows[1].codice, u"1001"_s);
        QCOMPARE(rows[1].ven, 3);
        QCOMPARE(rows[1].gia, 7);
        QCOMPARE(rows[1].pre, 4);
        QCOMPARE(rows[1].qord, 9);
        QCOMPARE(rows[1].titolo, u"ZETA"_s);
        QCOMPARE(rows[1].autore, u"ROSSI"_s);
        QCOMPARE(rows[1].editore, u"MONDADORI"_s);
        // No bounds: every archived sale of the company.
        rows = ric_ven(db(), FiltroVendite{1, 1, QDate(), QDate()});
        // 2 + 1 + 5 = 8; the 50 pieces of company 2 are still not counted.
        QCOMPARE(rows[1].ven, 8);
        // An end date leaves later sales out.
        rows = ric_ven(db(), FiltroVendite{1, 1, QDate(), kOggi.addDays(-6)});
        // The sales of 10 and 20 days ago remain, 2 + 5 = 7. The only sale of 1002 is 5 days old,
        // so that title drops out instead of showing a zero.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].ven, 7);
        // By author, descending then ascending.
        rows = ric_ven(db(), f, OrdineVendite::Autore, true);
        QCOMPARE(rows[0].autore, u"ROSSI"_s);
        rows = ric_ven(db(), f, OrdineVendite::Autore, false);
        QCOMPARE(rows[0].autore, u"BIANCHI"_s);
        rows = ric_ven(db(), f, OrdineVendite::Gia, true);
        // Descending stock puts 7 ahead of 2, the reverse of the default order.
        QCOMPARE(rows[0].codice, u"1001"_s);
    }

    void periodBoxes_data()
    {
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("both") << u"01/06/2026"_s << u"15/06/2026"_s << QString() << QDate(2026, 6, 1) << QDate(2026, 6, 15);
        // Empty and blank boxes both mean no bound, which is a null date and not an error.
        QTest::newRow("none") << QString() << u"  "_s << QString() << QDate() << QDate();
        // Has the shape of a date but names no real day, so checking the digits alone would let it
        // through.
        QTest::newRow("no such day") << u"31/02/2024"_s << QString() << u"data1w"_s << QDate() << QDate();
        // The first box is valid, yet both dates come back null: a refused period hands over no
        // half of itself.
        QTest::newRow("end not a date") << u"01/06/2026"_s << u"abc"_s << u"data2w"_s << QDate() << QDate();
    }
    void periodBoxes()
    {
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QString, column);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const PeriodoVendite p = periodoVendite(dal, al);
        // A row without a column expects no refusal, so the column also tells the two outcomes
        // apart.
        QCOMPARE(bool(p.refusal), !column.isEmpty());
        if (p.refusal) {
            QCOMPARE(p.refusal->message, kDataErrata);
            QCOMPARE(p.refusal->column, column);
        }
        QCOMPARE(p.dal, from);
        QCOMPARE(p.al, to);
    }

    void sortDirectionTurns()
    {
        // The first press sorts descending. "ASC " ends in a space and must be given back exactly
        // so, since the test feeds it in again to return to DESC.
        QCOMPARE(versoSeguente(QString()), u"DESC"_s);
        QCOMPARE(versoSeguente(u"DESC"_s), u"ASC "_s);
        QCOMPARE(versoSeguente(u"ASC "_s), u"DESC"_s);
    }
};

// No widgets are used here, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestOrderFill)
#include "tst_orderfill.moc"
