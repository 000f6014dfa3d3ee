// The writes of the small line windows on both engines: the quick entry of a
// title (its numbering, the values it takes from the title, its refusals on
// each road) and the two quantity changes. A fulfilled order is changed by
// no road; a refusal writes nothing.

#include "db/claim.h"
#include "orderfixture.h"
#include "purchasing/orderlines.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

// Seeds orders with scriviOrdine, calls one of the line-writing functions and then reads the rows
// back with plain SQL, so the returned result and the stored data are checked apart. init opens a
// database and prepares title kTitoloA before a slot runs, and cleanup releases it. The two
// refusal tables share one pattern: compare the message and the chiudi flag, then show that the
// seeded line was left alone. riga and numeri read order number 1 only, so the lines under test
// have to carry that number. The two metatype declarations let the enums travel through the QFETCH
// columns.
Q_DECLARE_METATYPE(Purchasing::Ordini::Via)
Q_DECLARE_METATYPE(Purchasing::Ordini::QuantitaRiga)

class TestOrderLines : public QObject, private OrderDatabase {
    Q_OBJECT

private:
    // Returns the whole stored line by column name. A line that does not exist gives an empty map,
    // whose values read as null, 0 or empty text. The filter is on bnumer and bns alone, so a test
    // must keep a single order numbered 1.
    QVariantMap riga(int bns)
    {
        Query q = run(db(), u"SELECT * FROM ordini WHERE bnumer = 1 AND bns = :b"_s, {{u"b"_s, bns}});
        return q.next() ? q.row() : QVariantMap();
    }
    QList<int> numeri()
    {
        QList<int> out;
        // The query lives in the loop header and q.next() is the condition, so an order without
        // lines gives an empty list. The ORDER BY makes the result comparable with a literal list.
        for (Query q = run(db(), u"SELECT bns FROM ordini WHERE bnumer = 1 ORDER BY bns"_s); q.next();)
            out.append(int(q.integer(u"bns"_s)));
        return out;
    }

private slots:
    void init()
    {
        // A non-empty text from apri() is the reason for skipping, and a skip inside init keeps
        // the test slot from running without a database.
        if (const QString skip = apri(); !skip.isEmpty()) QSKIP(qPrintable(skip));
        // Money columns hold ten-thousandths, so 123450 is 12.345. The 60-letter author is longer
        // than the 50 characters expected on the line, which makes the cut visible. Only kTitoloA
        // is changed: kTitoloB keeps no cost, and quickEntryWrites relies on that.
        run(db(), u"UPDATE articoli SET costo = 123450, autore = :a, codafo = 'D-77', tipart = 'L', editore = 'MONDADORI' "
                  u"WHERE codart = :c"_s,
            {{u"a"_s, QString(60, u'A')}, {u"c"_s, kTitoloA}});
    }
    void cleanup() { inst_.reset(); }

    void quickEntryNumbers()
    {
        // An order without lines is the starting case: with no highest number to go by, the first
        // line is 1.
        scriviOrdine(db(), 1, {});
        QCOMPARE(inserisciArticolo(db(), clock_, ordine(1), kTitoloA, u"2"_s, Via::Invio).bns, 1);
        // Gaps below the highest number do not count.
        run(db(), u"DELETE FROM ordini"_s);
        // The DELETE above empties only ordini, so these three lines are written under order 2 and
        // then moved to order 1 by the next statement.
        scriviOrdine(db(), 2, {{kTitoloA}, {kTitoloA}, {kTitoloB}});
        run(db(), u"UPDATE ordini SET bnumer = 1"_s);
        // The numbers are now 1, 2 and 5. The next must be 5 + 1 = 6; counting the lines would
        // give 4, and filling the gap would give 3.
        run(db(), u"UPDATE ordini SET bns = 5 WHERE bns = 3"_s);
        QCOMPARE(inserisciArticolo(db(), clock_, ordine(1), kTitoloB, u"1"_s, Via::Pulsante).bns, 6);
        // The same title twice: two lines.
        QCOMPARE(inserisciArticolo(db(), clock_, ordine(1), kTitoloB, u"1"_s, Via::Scheda).bns, 7);
        QCOMPARE(numeri(), (QList<int>{1, 2, 5, 6, 7}));
    }

    void quickEntryWrites()
    {
        scriviOrdine(db(), 1, {});
        // Sixty letters again, so that the 50 characters expected in descrizione show a cut.
        run(db(), u"UPDATE articoli SET desart = :d WHERE codart = :c"_s, {{u"d"_s, QString(60, u'D')}, {u"c"_s, kTitoloA}});
        QVERIFY(!inserisciArticolo(db(), clock_, ordine(1), kTitoloA, u"3"_s, Via::Invio).refusal);
        const QVariantMap l = riga(1);
        // The single quantity typed must reach four columns, which is why they are checked in one
        // loop.
        for (const char* q : {"quantita", "quanci", "colli", "collic"}) QCOMPARE(l.value(QString::fromLatin1(q)).toDouble(), 3.0);
        // The product is rounded to whole cents, with the half going up, and is still stored in
        // ten-thousandths: 37.04 becomes 370400.
        QCOMPARE(l.value(u"totrig"_s).toLongLong(), 370400LL);   // 12,345 x 3 = 37,035 -> 37,04
        QCOMPARE(l.value(u"costob"_s).toLongLong(), 120000LL);   // the cover price
        QCOMPARE(l.value(u"costof"_s).toLongLong(), 123450LL);   // the title's cost
        for (const char* z : {"sc1ord", "sc2ord", "sc3ord", "conai"}) QCOMPARE(l.value(QString::fromLatin1(z)).toDouble(), 0.0);
        QCOMPARE(l.value(u"bflag2"_s).toString(), QString());
        // Trimmed, so a blank flag passes as well as an empty one. bflag2 above is compared as it
        // stands and must be empty.
        QCOMPARE(l.value(u"bflag1"_s).toString().trimmed(), QString());
        QCOMPARE(l.value(u"articoli"_s).toString(), kTitoloA);
        QCOMPARE(l.value(u"eanrig"_s).toString(), kTitoloA);
        QCOMPARE(l.value(u"descrizione"_s).toString(), QString(50, u'D'));
        QCOMPARE(l.value(u"autoreo"_s).toString(), QString(50, u'A'));
        QCOMPARE(l.value(u"editoreo"_s).toString(), u"MONDADORI"_s);
        QCOMPARE(l.value(u"codafo"_s).toString(), u"D-77"_s);
        QCOMPARE(l.value(u"bflag3"_s).toString(), u"L"_s);
        QCOMPARE(l.value(u"unitam"_s).toString(), u"PZ"_s);
        QCOMPARE(l.value(u"iva"_s).toString(), u"04"_s);
        QCOMPARE(l.value(u"tipmov"_s).toString(), u"AR"_s);
        QCOMPARE(l.value(u"bdator"_s).toDate(), kOggi);
        // The extra copies are not part of a quick entry; null and zero are both accepted as none.
        QVERIFY(l.value(u"qtredi"_s).isNull() || l.value(u"qtredi"_s).toDouble() == 0);
        // Zero through the button: four zeros, no amount.
        QVERIFY(!inserisciArticolo(db(), clock_, ordine(1), kTitoloB, u"0"_s, Via::Pulsante).refusal);
        const QVariantMap z = riga(2);
        for (const char* q : {"quantita", "quanci", "colli", "collic"}) QCOMPARE(z.value(QString::fromLatin1(q)).toDouble(), 0.0);
        // No amount means null here, not zero. cambiaQuantita differs: a change to 0 by button
        // stores a total of 0, as quantityChange expects.
        QVERIFY(z.value(u"totrig"_s).isNull());
        QVERIFY(z.value(u"costof"_s).isNull());   // a title without a cost
    }

    void quickEntryRefuses_data()
    {
        // QTest checks that a streamed value has exactly the type of its column, so the year needs
        // its qint16 cast in the rows; a plain int already matches qint32.
        QTest::addColumn<Via>("via");
        QTest::addColumn<qint32>("numero");
        QTest::addColumn<qint16>("anno");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("chiudi");
        const QString a = kTitoloA;
        // Zero is refused on Enter but accepted through the button, as quickEntryWrites shows. In
        // this table chiudi is true for unreadable quantities and unknown titles, and false for
        // zero values and fulfilled orders.
        QTest::newRow("zero on Enter") << Via::Invio << 1 << qint16(2026) << a << u"0"_s << u" "_s << kQuantitaZero << false;
        QTest::newRow("letters") << Via::Pulsante << 1 << qint16(2026) << a << u"tre"_s << u" "_s << kDatiNonValidi << true;
        QTest::newRow("empty box") << Via::Invio << 1 << qint16(2026) << a << QString() << u" "_s << kDatiNonValidi << true;
        QTest::newRow("order zero") << Via::Pulsante << 0 << qint16(2026) << a << u"2"_s << u" "_s << kNumeroOrdineZero
                                    << false;
        QTest::newRow("year zero") << Via::Pulsante << 1 << qint16(0) << a << u"2"_s << u" "_s << kAnnoOrdineZero << false;
        QTest::newRow("order zero, title editor")
            << Via::Scheda << 0 << qint16(2026) << a << u"2"_s << u" "_s << kNumeroOrdineZero << false;
        QTest::newRow("unknown title") << Via::Invio << 1 << qint16(2026) << u"NONESISTE"_s << u"2"_s << u" "_s
                                       << kArticoloInesistente << true;
        QTest::newRow("blank code") << Via::Pulsante << 1 << qint16(2026) << QString(15, u' ') << u"2"_s << u" "_s
                                    << kArticoloInesistente << true;
        QTest::newRow("fulfilled, Enter") << Via::Invio << 1 << qint16(2026) << a << u"2"_s << u"E"_s << kOrdineEvaso << false;
        QTest::newRow("fulfilled, button") << Via::Pulsante << 1 << qint16(2026) << a << u"2"_s << u"E"_s << kOrdineEvaso
                                           << false;
        QTest::newRow("fulfilled, title editor")
            << Via::Scheda << 1 << qint16(2026) << a << u"2"_s << u"E"_s << kOrdineEvaso << false;
        // The button would accept a zero on an open order, so this row shows that the fulfilled
        // state still stops it.
        QTest::newRow("fulfilled, zero by button")
            << Via::Pulsante << 1 << qint16(2026) << a << u"0"_s << u"E"_s << kOrdineEvaso << false;
    }
    void quickEntryRefuses()
    {
        QFETCH(Via, via);
        QFETCH(qint32, numero);
        QFETCH(qint16, anno);
        QFETCH(QString, codice);
        QFETCH(QString, testo);
        QFETCH(QString, stato);
        QFETCH(QString, message);
        QFETCH(bool, chiudi);
        // The order starts with one line of kTitoloB, so the final count of 1 proves that nothing
        // was added. In stato a blank is an open order and E a fulfilled one.
        scriviOrdine(db(), 1, {{kTitoloB, 4}}, stato);
        // The reference is built from the row's own year and number instead of ordine(1), so that
        // a zero in either reaches the function.
        const EsitoLinea e = inserisciArticolo(db(), clock_, RifOrdine{1, anno, numero}, codice, testo, via);
        // QVERIFY leaves the slot on failure, so the refusal is dereferenced below only when there
        // is one.
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(e.chiudi, chiudi);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini"_s).toInt(), 1);
    }

    void quantityChange_data()
    {
        QTest::addColumn<QuantitaRiga>("quale");
        QTest::addColumn<Via>("via");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<double>("ordinate");   // quantita, quanci, colli, collic after
        QTest::addColumn<qint64>("totrig");
        QTest::addColumn<double>("tre");        // qtredi, qtredic after
        // 12.345 x 4 = 49.38, stored as 493800. The extra copies stay at the seeded 1.
        QTest::newRow("10 to 4 at 12,345") << QuantitaRiga::Ordinata << Via::Invio << u"4"_s << 4.0 << 493800LL << 1.0;
        // The comma is the decimal sign. 12.345 x 2.5 = 30.8625, which rounds to 30.86 and is
        // stored as 308600.
        QTest::newRow("decimal copies") << QuantitaRiga::Ordinata << Via::Invio << u"2,5"_s << 2.5 << 308600LL << 1.0;
        QTest::newRow("0 by button") << QuantitaRiga::Ordinata << Via::Pulsante << u"0"_s << 0.0 << 0LL << 1.0;
        // Changing the extra copies must leave the ordered quantity at 10 and the total at the
        // seeded 999: extra copies are not charged.
        QTest::newRow("extra copies") << QuantitaRiga::Tre << Via::Invio << u"3"_s << 10.0 << 999LL << 3.0;
        QTest::newRow("extra copies 0 by button") << QuantitaRiga::Tre << Via::Pulsante << u"0"_s << 10.0 << 999LL << 0.0;
    }
    void quantityChange()
    {
        QFETCH(QuantitaRiga, quale);
        QFETCH(Via, via);
        QFETCH(QString, testo);
        QFETCH(double, ordinate);
        QFETCH(qint64, totrig);
        QFETCH(double, tre);
        scriviOrdine(db(), 1, {{kTitoloA, 10, 123450}, {kTitoloB, 7, 10000}});
        // The seed gives both lines a total of 999, which no expected product equals, and extra
        // copies of 1. A column that was wrongly written or wrongly skipped therefore shows up.
        run(db(), u"UPDATE ordini SET quanci = quantita, colli = quantita, collic = quantita, totrig = 999, qtredi = 1, "
                  u"qtredic = 1"_s);
        const EsitoLinea e = cambiaQuantita(db(), ordine(1), 1, quale, testo, via);
        QVERIFY(!e.refusal);
        QVERIFY(e.chiudi);
        // On success bns names the changed line; on a refusal it is 0, as quantityChangeRefuses
        // checks.
        QCOMPARE(e.bns, 1);
        const QVariantMap l = riga(1);
        for (const char* q : {"quantita", "quanci", "colli", "collic"})
            QCOMPARE(l.value(QString::fromLatin1(q)).toDouble(), ordinate);
        QCOMPARE(l.value(u"totrig"_s).toLongLong(), totrig);
        QCOMPARE(l.value(u"qtredi"_s).toDouble(), tre);
        QCOMPARE(l.value(u"qtredic"_s).toDouble(), tre);
        // The other line is untouched.
        QCOMPARE(riga(2).value(u"quantita"_s).toDouble(), 7.0);
        QCOMPARE(riga(2).value(u"qtredi"_s).toDouble(), 1.0);
    }

    void quantityChangeRefuses_data()
    {
        QTest::addColumn<QuantitaRiga>("quale");
        QTest::addColumn<Via>("via");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<int>("bns");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("chiudi");
        const auto O = QuantitaRiga::Ordinata, T = QuantitaRiga::Tre;
        QTest::newRow("zero on Enter") << O << Via::Invio << u"0"_s << u" "_s << 1 << kQuantitaZero << false;
        // The text 0,0 is refused just like 0, so the zero test goes by the value read and not by
        // the characters typed.
        QTest::newRow("extra zero on Enter") << T << Via::Invio << u"0,0"_s << u" "_s << 1 << kQuantitaZero << false;
        // A number followed by a letter is refused whole; it is not read as 4.
        QTest::newRow("letters") << O << Via::Pulsante << u"4x"_s << u" "_s << 1 << kDatiNonValidi << true;
        QTest::newRow("extra letters") << T << Via::Invio << u"abc"_s << u" "_s << 1 << kDatiNonValidi << true;
        QTest::newRow("fulfilled, Enter") << O << Via::Invio << u"4"_s << u"E"_s << 1 << kOrdineEvaso << false;
        QTest::newRow("fulfilled, button") << O << Via::Pulsante << u"4"_s << u"E"_s << 1 << kOrdineEvaso << false;
        QTest::newRow("extra, fulfilled, button") << T << Via::Pulsante << u"4"_s << u"E"_s << 1 << kOrdineEvaso << false;
        // Deleted at another workstation while the window showed it: said, so the clerk knows nothing changed.
        QTest::newRow("line gone") << O << Via::Invio << u"4"_s << u" "_s << 9 << kModificatoAltrove << true;
    }
    void quantityChangeRefuses()
    {
        QFETCH(QuantitaRiga, quale);
        QFETCH(Via, via);
        QFETCH(QString, testo);
        QFETCH(QString, stato);
        QFETCH(int, bns);
        QFETCH(QString, message);
        QFETCH(bool, chiudi);
        scriviOrdine(db(), 1, {{kTitoloA, 10, 123450}}, stato);
        const EsitoLinea e = cambiaQuantita(db(), ordine(1), bns, quale, testo, via);
        // A missing refusal compares as empty text, so the test fails with a readable message
        // instead of dereferencing an empty optional.
        QCOMPARE(e.refusal ? e.refusal->message : QString(), message);
        QCOMPARE(e.chiudi, chiudi);
        QCOMPARE(e.bns, 0);
        const QVariantMap l = riga(1);
        QCOMPARE(l.value(u"quantita"_s).toDouble(), 10.0);
        // The seeded line has no total, so a null here shows that no amount was worked out before
        // the refusal.
        QVERIFY(l.value(u"totrig"_s).isNull());
        QVERIFY(l.value(u"qtredi"_s).isNull() || l.value(u"qtredi"_s).toDouble() == 0);
    }

    void deletedLineNumberNotReused()
    {
        scriviOrdine(db(), 1, {{kTitoloA}, {kTitoloB}, {kTitoloA}});
        QVERIFY(!cancellaRiga(db(), ordine(1), 2));
        QCOMPARE(inserisciArticolo(db(), clock_, ordine(1), kTitoloB, u"1"_s, Via::Invio).bns, 4);
        QCOMPARE(numeri(), (QList<int>{1, 3, 4}));
    }
};

// Runs the slots under a core application, without a GUI. The moc include that follows is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestOrderLines)
#include "tst_orderlines.moc"
