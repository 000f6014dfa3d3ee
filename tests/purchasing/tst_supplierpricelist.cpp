// A distributor's price list on both engines: the rows of one list or of
// all, the searches from a text on (typed quotes only a value), the net
// cost of a row, its completion from the title, the cells read and shown,
// rows stored, and "Elimina" with its two refusals.

#include "orderfixture.h"
#include "db/claim.h"
#include "purchasing/supplierpricelist.h"
#include "workstations.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

// Every slot works on the database that apri() opens in init(), with listi02 still empty. That is
// why the row counts below are absolute: 4 after quattroRighe(), 1 after a single save.
class TestSupplierPriceList : public QObject, private OrderDatabase {
    Q_OBJECT

private:
    // Each row gets a base cost of 100000 ten-thousandths, that is 10, and no cofart at all;
    // oneListOrAll() relies on that gap to see an unset net cost read back as null.
    void riga(const QString& codlis, const QString& codart, const QString& desart, const QString& desfor = QString(),
              const QString& codafo = QString())
    {
        insertRow(db(), u"listi02"_s,
                  {{u"codlis"_s, codlis}, {u"codart"_s, codart}, {u"desart"_s, desart}, {u"desfor"_s, desfor},
                   {u"codafo"_s, codafo}, {u"cobart"_s, 100000}});
    }
    // Keeps the order of the rows, so comparing its result checks the sorting as well as the
    // selection. The codes are trimmed so that blanks around a stored code do not matter.
    QStringList codici(const QList<QVariantMap>& righe)
    {
        QStringList out;
        for (const QVariantMap& r : righe) out << r.value(u"codart"_s).toString().trimmed();
        return out;
    }
    // The rows go in out of code order, and the columns of list 01 sort differently: by
    // description B2, A1, C3, by distributor A1, C3, B2, by the distributor's code B2, A1, C3. A
    // search on the wrong column therefore shows. A0 sits alone in list 02 to reveal a missing
    // list filter.
    void quattroRighe()
    {
        riga(u"01"_s, u"C3"_s, u"DANTE"_s, u"MESSAGGERIE"_s, u"Z1"_s);
        riga(u"01"_s, u"A1"_s, u"D'ANNUNZIO"_s, u"ALI"_s, u"Y9"_s);
        riga(u"01"_s, u"B2"_s, u"CALVINO"_s, u"PDE"_s, u"X5"_s);
        riga(u"02"_s, u"A0"_s, u"ZENO"_s, u"ALI"_s, u"A1"_s);
    }

private slots:
    void init()
    {
        if (const QString skip = apri(); !skip.isEmpty()) QSKIP(qPrintable(skip));
    }
    void cleanup() { inst_.reset(); }

    void oneListOrAll()
    {
        quattroRighe();
        QCOMPARE(codici(righeListino(db(), u"01"_s)), (QStringList{u"A1"_s, u"B2"_s, u"C3"_s}));
        // A blank list code means every list here, while cercaListino() takes the same two blanks
        // as a list to look for and finds nothing.
        QCOMPARE(codici(righeListino(db(), u"  "_s)), (QStringList{u"A0"_s, u"A1"_s, u"B2"_s, u"C3"_s}));
        QVERIFY(righeListino(db(), u"03"_s).isEmpty());
        const QVariantMap r = righeListino(db(), u"01"_s).first();
        // Money columns come back as whole ten-thousandths, and reading a row computes nothing:
        // the net cost stays null until calcola() fills it.
        QCOMPARE(r.value(u"cobart"_s).toLongLong(), 100000);
        QVERIFY(r.value(u"cofart"_s).isNull());
    }

    void searches_data()
    {
        QTest::addColumn<QString>("listino");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("codici");
        // The text is a starting point in the sort order, not a prefix: D'ANNUNZIO begins with it,
        // DANTE merely sorts after it, and CALVINO comes before and drops out.
        QTest::newRow("descriptions from D' on") << "01" << int(Ricerca::Descrizione) << "D'" << QStringList{"A1", "C3"};
        QTest::newRow("empty: all, in description order") << "01" << int(Ricerca::Descrizione) << ""
                                                          << QStringList{"B2", "A1", "C3"};
        QTest::newRow("code") << "01" << int(Ricerca::Codice) << "B" << QStringList{"B2", "C3"};
        QTest::newRow("distributor") << "01" << int(Ricerca::Fornitore) << "M" << QStringList{"C3", "B2"};
        QTest::newRow("distributor's code") << "01" << int(Ricerca::ArticoloFornitore) << "Y" << QStringList{"A1", "C3"};
        // The text begins with an apostrophe, which sorts before the letters, so every description
        // of list 01 follows it. A0 of list 02 stays out, which shows the list filter still holds.
        QTest::newRow("quote is a value") << "01" << int(Ricerca::Descrizione) << "' OR 1=1 --" << QStringList{"B2", "A1", "C3"};
        QTest::newRow("no list: two blanks filter") << "  " << int(Ricerca::Descrizione) << "" << QStringList{};
    }
    void searches()
    {
        QFETCH(QString, listino);
        QFETCH(int, campo);
        QFETCH(QString, testo);
        QFETCH(QStringList, codici);
        quattroRighe();
        // The fetched column is a local variable called codici and hides the method of that name,
        // hence the explicit this.
        QCOMPARE(this->codici(cercaListino(db(), listino, Ricerca(campo), testo)), codici);
        QCOMPARE(count(u"listi02"_s), 4);
    }

    // Units are ten-thousandths. The discounts apply one after the other, then the goods discount
    // n+m scales by n/(n+m), and the levy is added last, undiscounted. First row: 10 less 10% is
    // 9, less 5% is 8.55, times 10/11 is 7.7727, plus 0.10 is 7.8727, so 78727.
    void netCost_data()
    {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("sc1");
        QTest::addColumn<double>("sc2");
        QTest::addColumn<QString>("sm");
        QTest::addColumn<double>("conai");
        QTest::addColumn<qint64>("units");
        QTest::newRow("cascade, 10+1, levy") << 10.0 << 10.0 << 5.0 << "10+1" << 0.10 << qint64(78727);
        // With no number before the plus the goods discount is ignored and 8.55 stands; reading it
        // as 0 out of 0+1 would bring the cost down to nothing.
        QTest::newRow("nothing before the plus") << 10.0 << 10.0 << 5.0 << "+1" << 0.0 << qint64(85500);
        // The plus is the sixth character and is not looked at, so the cost stays 10. Applied,
        // 10000/10001 would give 99990 units.
        QTest::newRow("plus after the fifth") << 10.0 << 0.0 << 0.0 << "10000+1" << 0.0 << qint64(100000);
        QTest::newRow("plus in the fifth") << 10.0 << 0.0 << 0.0 << "1000+" << 0.0 << qint64(100000);
        QTest::newRow("no goods discount") << 12.0 << 25.0 << 0.0 << "" << 0.0 << qint64(90000);
        // The divisor n+m would be zero here, so the goods discount is left out and the base cost
        // kept.
        QTest::newRow("n+m is 0") << 10.0 << 0.0 << 0.0 << "1+-1" << 0.0 << qint64(100000);
        // 0.00025 is 2.5 units, which goes to the even 2; rounding halves up would give 3.
        QTest::newRow("half to even") << 0.00025 << 0.0 << 0.0 << "" << 0.0 << qint64(2);
    }
    void netCost()
    {
        QFETCH(double, base);
        QFETCH(double, sc1);
        QFETCH(double, sc2);
        QFETCH(QString, sm);
        QFETCH(double, conai);
        QFETCH(qint64, units);
        QCOMPARE(costoNetto(base, sc1, sc2, 0, sm, conai).units(), units);
    }

    // The title gets the figures of the first netCost() row, cost 10, discounts 10 and 5, 10+1 and
    // a levy of 0.10, so the completed row must reach the same 78727.
    void calcolaCompletesFromTheTitleOnlyWithoutDescription()
    {
        run(db(), u"UPDATE articoli SET cobart = 100000, sc1art = 10, sc2art = 5, scomag = '10+1', conai = 1000, "
                  "ivart = '04' WHERE codart = :c"_s,
            {{u"c"_s, kTitoloA}});
        QVariantMap r{{u"codart"_s, kTitoloA}};
        // calcola() changes the map in place. The list code and the date come from its arguments,
        // the date because this row has no datval yet.
        calcola(db(), r, u"01"_s, QDate(2025, 3, 1));
        QCOMPARE(r.value(u"desart"_s).toString(), u"I PROMESSI SPOSI"_s);
        QCOMPARE(r.value(u"umart"_s).toString(), u"PZ"_s);
        QCOMPARE(r.value(u"codlis"_s).toString(), u"01"_s);
        QCOMPARE(r.value(u"ivart"_s).toString(), u"04"_s);
        QCOMPARE(r.value(u"cobart"_s).toLongLong(), 100000);
        QCOMPARE(r.value(u"cofart"_s).toLongLong(), 78727);
        QCOMPARE(r.value(u"datval"_s).toDate(), QDate(2025, 3, 1));

        // A filled description is never completed, even for another code.
        QVariantMap s{{u"codart"_s, kTitoloA}, {u"desart"_s, u"MIO"_s}, {u"cobart"_s, 200000},
                      {u"datval"_s, QDate(2024, 1, 1)}};
        // Nothing is taken from the title, its discounts included, so the net cost equals the
        // row's own base cost of 20. The date already in the row also wins over the one passed.
        calcola(db(), s, u"01"_s, QDate(2025, 3, 1));
        QCOMPARE(s.value(u"desart"_s).toString(), u"MIO"_s);
        QVERIFY(!s.contains(u"umart"_s));
        QCOMPARE(s.value(u"cofart"_s).toLongLong(), 200000);
        QCOMPARE(s.value(u"datval"_s).toDate(), QDate(2024, 1, 1));

        // A code no title has: the cost from what the row holds.
        QVariantMap t{{u"codart"_s, u"NESSUNO"_s}, {u"conan"_s, 1000}};
        // A missing base cost counts as zero, which leaves the levy of 0.10 as the whole net cost,
        // 1000 units.
        calcola(db(), t, u"01"_s, QDate());
        QVERIFY(!t.contains(u"desart"_s));
        QCOMPARE(t.value(u"cofart"_s).toLongLong(), 1000);
    }

    // The comma is the decimal sign. An accepted cost is shown with four decimals, while discounts
    // and the levy lose their trailing zeros. For a refused text mostrato is left blank and never
    // compared.
    void cells_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("base cost") << "cobart" << "1234,5" << true << "1234,5000";
        QTest::newRow("base cost, points parting thousands") << "cobart" << "1.234,5" << false << "";
        QTest::newRow("discount past 100") << "sc1art" << "150" << false << "";
        QTest::newRow("discount") << "sc1art" << "12,5" << true << "12,5";
        QTest::newRow("levy") << "conan" << "0,10" << true << "0,1";
        // An emptied cell is a valid entry, not an error, so valoreCella() returns a value that is
        // shown as empty text.
        QTest::newRow("empty") << "cobart" << "" << true << "";
        QTest::newRow("text in a cost") << "cobart" << "abc" << false << "";
        QTest::newRow("text in a discount") << "sc2art" << "5%" << false << "";
        QTest::newRow("date") << "datval" << "01/03/2025" << true << "01/03/2025";
        QTest::newRow("no such date") << "datval" << "31/02/2025" << false << "";
        QTest::newRow("text") << "scomag" << "10+1" << true << "10+1";
    }
    // Goes from typed text to value and back to shown text; an optional without a value is how
    // valoreCella() refuses a text.
    void cells()
    {
        QFETCH(QString, campo);
        QFETCH(QString, testo);
        QFETCH(bool, valido);
        QFETCH(QString, mostrato);
        const std::optional<QVariant> v = valoreCella(campo, testo);
        QCOMPARE(v.has_value(), valido);
        if (v) QCOMPARE(testoCella(campo, *v), mostrato);
    }

    void storedNewAndChanged()
    {
        QVariantMap r{{u"codart"_s, kTitoloA}, {u"codlis"_s, u"01"_s}, {u"cobart"_s, 50000}};
        // An empty key map means a new row; otherwise the map names the row to change by the code
        // and list it had when read.
        QVERIFY(!salvaRigaListino(db(), {}, r));
        QCOMPARE(count(u"listi02"_s), 1);
        QVERIFY(!salvaRigaListino(db(), {}, QVariantMap{{u"codlis"_s, u"01"_s}}));   // no code: nothing
        QCOMPARE(count(u"listi02"_s), 1);
        QVariantMap changed = righeListino(db(), u"01"_s).first();
        changed.insert(u"codart"_s, kTitoloB);
        changed.insert(u"sc1art"_s, 7.5);
        // The key holds the old code, because the changed map already carries the new one and
        // could not find the stored row.
        QVERIFY(!salvaRigaListino(db(), {{u"codart"_s, kTitoloA}, {u"codlis"_s, u"01"_s}}, changed));
        const QVariantMap back = righeListino(db(), u"01"_s).first();
        QCOMPARE(back.value(u"codart"_s).toString(), kTitoloB);
        QCOMPARE(back.value(u"sc1art"_s).toDouble(), 7.5);
        QCOMPARE(back.value(u"cobart"_s).toLongLong(), 50000);
        // Still one row: changing the code moved the row instead of adding a second, and the base
        // cost it was read with came along.
        QCOMPARE(count(u"listi02"_s), 1);
    }

    // What another workstation did to the list since this one read it: a
    // new row of the same code and list stored first, the row deleted, the
    // row changed and still there.
    void storedOverAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("nuova");       // this save stores a new row
        QTest::addColumn<bool>("rifiutata");
        QTest::addColumn<qint64>("cobart");    // what is stored after it; -1: no row
        QTest::newRow("the new row's key just taken") << u"INSERT INTO listi02 (codlis, codart, cobart) VALUES ('01', '%1', 70000)"_s
                                                      << true << true << qint64(70000);
        QTest::newRow("the row deleted") << u"DELETE FROM listi02 WHERE codart = '%1'"_s << false << true << qint64(-1);
        QTest::newRow("the row changed: the last save wins")
            << u"UPDATE listi02 SET cobart = 70000 WHERE codart = '%1'"_s << false << false << qint64(90000);
    }
    void storedOverAnotherWorkstation()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, nuova);
        QFETCH(bool, rifiutata);
        QFETCH(qint64, cobart);
        // An existing row has to be there before the other workstation's statement changes or
        // deletes it. For a new row nothing is written first, so that the INSERT can take the key.
        if (!nuova) riga(u"01"_s, kTitoloA, u"I PROMESSI SPOSI"_s);
        run(db(), meanwhile.arg(kTitoloA));
        const QVariantMap chiave = nuova ? QVariantMap() : QVariantMap{{u"codart"_s, kTitoloA}, {u"codlis"_s, u"01"_s}};
        const std::optional<Refusal> r =
            salvaRigaListino(db(), chiave, {{u"codart"_s, kTitoloA}, {u"codlis"_s, u"01"_s}, {u"cobart"_s, 90000}});
        QCOMPARE(r.has_value(), rifiutata);
        if (r) QCOMPARE(r->message, kModificatoAltrove);
        const QVariant stored = scalar(db(), u"SELECT cobart FROM listi02 WHERE codart = :c"_s, {{u"c"_s, kTitoloA}});
        // A deleted row gives an invalid value, mapped to the -1 of the data table so that it
        // cannot be confused with a cost of 0.
        QCOMPARE(stored.isValid() ? stored.toLongLong() : qint64(-1), cobart);
        QCOMPARE(count(u"listi02"_s), cobart < 0 ? 0 : 1);
    }

    // The same new row at two workstations at once: one stores it, the
    // other is refused with a sentence, never the database's text.
    void sameNewRowAtTwoWorkstations()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
        std::optional<Refusal> refused[2];
        // The row's key taken by a third connection, not committed: both wait on it, then meet.
        const auto errors = atOnceHeld(inst_->address(),
                                       u"INSERT INTO listi02 (codlis, codart) VALUES ('01', '%1')"_s.arg(kTitoloA),
                                       [&](Database& db, int which) {
                                           // Each connection writes its own element of the array,
                                           // so the two concurrent calls share no result. The
                                           // costs differ as well, 10000 and 20000.
                                           refused[which] = salvaRigaListino(
                                               db, {}, {{u"codart"_s, kTitoloA}, {u"codlis"_s, u"01"_s}, {u"cobart"_s, 10000 * (which + 1)}});
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        // Exactly one may lose, and since both error texts are empty it loses through a Refusal,
        // not through a database error.
        QCOMPARE(int(refused[0].has_value()) + int(refused[1].has_value()), 1);
        for (const auto& r : refused)
            if (r) QCOMPARE(r->message, kModificatoAltrove);
        QCOMPARE(count(u"listi02"_s), 1);
    }

    // A refusal carries a message, while a delete that finds no row returns none and changes
    // nothing. Callers cannot tell that case from a successful delete by the result alone.
    void elimina()
    {
        quattroRighe();
        QCOMPARE(eliminaTitolo(db(), u"01"_s, u" "_s)->message, kSelezionaArticolo);
        QCOMPARE(eliminaTitolo(db(), u"01"_s, QString())->message, kSelezionaArticolo);
        // The two blanks that mean every list when reading are refused here, so a delete never
        // spreads across lists.
        QCOMPARE(eliminaTitolo(db(), u"  "_s, u"A1"_s)->message, kListinoNonSelezionato);
        QCOMPARE(count(u"listi02"_s), 4);
        QVERIFY(!eliminaTitolo(db(), u"01"_s, u"A0"_s));   // in another list: nothing
        QCOMPARE(count(u"listi02"_s), 4);
        QVERIFY(!eliminaTitolo(db(), u"01"_s, u"A1"_s));
        QCOMPARE(codici(righeListino(db(), u"  "_s)), (QStringList{u"A0"_s, u"B2"_s, u"C3"_s}));
    }
};

// Runs the slots without a GUI application. The .moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSupplierPriceList)
#include "tst_supplierpricelist.moc"
