// The supplier orders' logic on both engines: numbering of the header with
// its refusals, the type kept once goods came or the order became a note,
// the totals, "Registra ", deletion with reservations and counter,
// fulfilment, and the list with its states and totals.

#include "core/boxvalues.h"
#include "db/transaction.h"
#include "orderfixture.h"
#include "common/counters.h"
#include "db/claim.h"
#include "workstations.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

// Calls the order functions directly, without windows, on a database that init() opens for each
// test. Most of these functions return an optional refusal: empty means done, which is why success
// is written QVERIFY(!...). After a refusal the tests also read the tables again, to prove that
// nothing was left half written. The tests with two workstations run on PostgreSQL only.
class TestOrders : public QObject, private OrderDatabase {
    Q_OBJECT

private:
    // The last number given in a series for company 1 in 2026. A series without a counter row
    // reads as 0, the same as one that has given no number yet.
    int counter(const QString& serie = u"OF"_s)
    {
        return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND anno = 2026 AND tipo = :s"_s, {{u"s"_s, serie}})
            .toInt();
    }
    // A header not saved yet: number 0 asks creot() for the next one, which it writes back into
    // rif. The document type is left at its default, which is stored as ORDFOR.
    Testata nuova(qint32 codfor = 1, const QString& nome = u"MESSAGGERIE LIBRARIE"_s)
    {
        Testata t;
        t.rif = ordine(0);
        t.serie = u"OF"_s;
        t.codfor = codfor;
        t.dscfornitore = nome;
        return t;
    }
    // A reservation is one row per number (its line is always 1).
    void prenota(int numero, const QString& codice, const QString& cliente, const QString& stato)
    {
        // The tests store reservations in state "O" and later count those a deletion has turned to
        // "P".
        insertRow(db(), u"prenotazioni"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, 1}, {u"articoli"_s, codice},
                   {u"dsccliente"_s, cliente}, {u"bflag1"_s, stato}});
    }

private slots:
    void init()
    {
        // apri() returns the reason why no database could be opened; an empty text means it is
        // ready.
        if (const QString skip = apri(); !skip.isEmpty()) QSKIP(qPrintable(skip));
    }
    void cleanup() { inst_.reset(); }

    // Saves the same header twice. The first call takes a number from the counter; the second
    // finds the number in t and rewrites the stored header.
    void creotNumbersAndRewrites()
    {
        Testata t = nuova(3, kNome40);
        QVERIFY(!creot(db(), clock_, t));
        QCOMPARE(t.rif.numero, 1);
        // creot() clears the flag itself, so the caller can save the same object again without
        // using up a second number.
        QVERIFY(!t.doc_nuovo);
        QCOMPARE(counter(), 1);
        // The name has 40 characters and the header keeps the first 35.
        QCOMPARE(value(u"SELECT dscfornitore FROM testao"_s).toString(), kNome40.left(35));
        QCOMPARE(dateFromVariant(value(u"SELECT dataor FROM testao"_s)), kOggi);
        QCOMPARE(value(u"SELECT fl2ts FROM testao"_s).toString(), u"O"_s);
        QCOMPARE(value(u"SELECT fl1ts FROM testao"_s).toString(), u" "_s);
        QCOMPARE(value(u"SELECT tipodoc FROM testao"_s).toString(), u"ORDFOR"_s);
        // Another distributor for the same order: number, date and states
        // stay, the supplier's reference and delivery date are emptied.
        run(db(), u"UPDATE testao SET rifor = 'RIF', dataco = :d, fl1ts = ' ', stampato = 'S'"_s, {{u"d"_s, kOggi}});
        // The clock moves three days on, so an order date rewritten from it would differ from
        // kOggi further down.
        const FixedClock later(kOggi.addDays(3));
        t.codfor = 1;
        t.dscfornitore = u"MESSAGGERIE LIBRARIE"_s;
        QVERIFY(!creot(db(), later, t));
        QCOMPARE(count(u"testao"_s), 1);
        QCOMPARE(counter(), 1);
        QCOMPARE(value(u"SELECT codfor FROM testao WHERE numero = 1"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT dscfornitore FROM testao"_s).toString(), u"MESSAGGERIE LIBRARIE"_s);
        QCOMPARE(dateFromVariant(value(u"SELECT dataor FROM testao"_s)), kOggi);
        QCOMPARE(value(u"SELECT stampato FROM testao"_s).toString(), u"S"_s);
        // The two fields must be null, not just empty: they belonged to the agreement with the
        // previous distributor.
        QVERIFY(value(u"SELECT rifor FROM testao"_s).isNull());
        QVERIFY(value(u"SELECT dataco FROM testao"_s).isNull());
    }

    // Cases in which creot() must leave headers, counter and the caller's object as they were. An
    // empty message means that the user is told nothing.
    void creotWritesNothing_data()
    {
        QTest::addColumn<qint32>("codfor");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<bool>("numeroOccupato");
        QTest::addColumn<QString>("message");
        // Without a distributor nothing is written, yet no message is expected.
        QTest::newRow("no distributor") << 0 << u"OF"_s << false << QString();
        QTest::newRow("no counter") << 1 << u"XX"_s << false
                                    << u"ATTENZIONE !!! Manca il numeratore XX dell'anno 2026: crearlo con "
                                       "Tabelle - Numeratori - Crea Numeratori Nuovo Anno ..."_s;
        // The two series have separate counters but share the order numbers of the year, so the
        // first number of OF can already be in use by a header of O2.
        QTest::newRow("number of another series")
            << 1 << u"OF"_s << true << kNumeroOccupato.arg(1).arg(2026).arg(u"ORDSCUOLA"_s);
    }
    void creotWritesNothing()
    {
        QFETCH(qint32, codfor);
        QFETCH(QString, serie);
        QFETCH(bool, numeroOccupato);
        QFETCH(QString, message);
        // This header takes number 1 from the counter of O2. The counter of OF is still 0, so the
        // next order of OF also arrives at 1 and collides.
        if (numeroOccupato) {
            Testata other = nuova();
            other.serie = u"O2"_s;
            other.cod_tipo_doc = u"ORDSCUOLA"_s;
            QVERIFY(!creot(db(), clock_, other));
        }
        // Counted after the other header was saved, so the comparison below concerns the refused
        // one alone.
        const int headers = count(u"testao"_s);
        Testata t = nuova(codfor);
        t.serie = serie;
        const std::optional<Refusal> r = creot(db(), clock_, t);
        QCOMPARE(r ? r->message : QString(), message);
        QCOMPARE(count(u"testao"_s), headers);
        // In the collision case the counter had a number to give, and it must be back at 0, or
        // every refusal would leave a gap.
        QCOMPARE(counter(), 0);
        // The object still has number 0, so the caller can correct it and save it as a new order.
        QCOMPARE(t.rif.numero, 0);
    }

    // Order 1 of distributor 1, stored as `tipodoc`, in a state; the header
    // saved again with distributor 3 and the type `nuovo`. Once any line came
    // or the order became a note its type stays, and nothing is rewritten.
    void creotKeepsTheTypeOfWhatCame_data()
    {
        QTest::addColumn<QString>("tipodoc");
        QTest::addColumn<QString>("stato");      // "fl1ts/fl2ts/the first line's bflag1"
        QTest::addColumn<QString>("nuovo");
        QTest::addColumn<bool>("rifiutato");
        QTest::newRow("open order, other type") << u"ORDFOR"_s << u" /O/ "_s << u"ORDSCUOLA"_s << false;
        QTest::newRow("fulfilled order, same type") << u"ORDFOR"_s << u"E/O/E"_s << u"ORDFOR"_s << false;
        QTest::newRow("fulfilled order, other type") << u"ORDFOR"_s << u"E/O/E"_s << u"ORDSCUOLA"_s << true;
        // The header is still open here; the one line marked "E" is enough to hold the type.
        QTest::newRow("one line delivered, other type") << u"ORDFOR"_s << u" /O/E"_s << u"ORDSCUOLA"_s << true;
        QTest::newRow("note waiting, other type") << u"DDTACQ"_s << u"E/B/ "_s << u"ORDFOR"_s << true;
        QTest::newRow("note in a load, other type") << u"DDTACQ"_s << u"E/F/ "_s << u"ORDFOR"_s << true;
        // The stored type is padded with blanks and the new one is not. They must compare as
        // equal, or saving a note again without changing its type would be refused.
        QTest::newRow("note, same type stored padded") << u"DDTACQ       "_s << u"E/B/ "_s << u"DDTACQ"_s << false;
    }
    void creotKeepsTheTypeOfWhatCame()
    {
        QFETCH(QString, tipodoc);
        QFETCH(QString, stato);
        QFETCH(QString, nuovo);
        QFETCH(bool, rifiutato);
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES ('DDTACQ', 'DDT acquisto', "
                  "'NO', 'BF', 'A')"_s);
        // The blanks between the slashes are values and must reach the database as they are, so
        // the parts are not trimmed.
        const QStringList st = stato.split(u'/');
        scriviOrdine(db(), 1, {{kTitoloA, 3}, {kTitoloB, 2}}, st[0]);
        // No condition is needed, since order 1 is the only header in the table.
        run(db(), u"UPDATE testao SET tipodoc = :t, fl2ts = :f"_s, {{u"t"_s, tipodoc}, {u"f"_s, st[1]}});
        run(db(), u"UPDATE ordini SET bflag1 = :b WHERE bns = 1"_s, {{u"b"_s, st[2]}});
        Testata t = nuova(3, kNome40);
        t.rif = ordine(1);
        // With number 1 and the new-document flag off, creot() takes the path that rewrites a
        // stored header.
        t.doc_nuovo = false;
        t.cod_tipo_doc = nuovo;
        const std::optional<Refusal> r = creot(db(), clock_, t);
        QCOMPARE(bool(r), rifiutato);
        if (!rifiutato) {
            // In the padded case this also shows that the type is stored again without its blanks.
            QCOMPARE(value(u"SELECT tipodoc FROM testao"_s).toString(), nuovo);
            QCOMPARE(value(u"SELECT codfor FROM testao"_s).toInt(), 3);
            return;
        }
        // The message shows the stored type without padding, and the refusal names the column so
        // that the caller can tell which field is at fault.
        QCOMPARE(r->message, kTipoNonModificabile.arg(tipodoc.trimmed(), nuovo));
        QCOMPARE(r->column, u"tipodoc"_s);
        QCOMPARE(r->style, int(Msg::Critical));
        QCOMPARE(value(u"SELECT tipodoc FROM testao"_s).toString(), tipodoc);
        // Distributor 3 was part of the same save. The refusal concerns the type, but the
        // distributor must not change either: the header is rewritten whole or not at all.
        QCOMPARE(value(u"SELECT codfor FROM testao"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT dscfornitore FROM testao"_s).toString(), u"MESSAGGERIE LIBRARIE"_s);
        QCOMPARE(t.rif.numero, 1);
    }

    // Both headers are prepared with number 0 before either is saved. The second connection must
    // count on from what the first one committed, not from what was there when its header was
    // made.
    void twoConnectionsTwoNumbers()
    {
        std::unique_ptr<Database> other = inst_->openAnother();
        Testata a = nuova(), b = nuova(3, u"ALTRO"_s);
        {
            // Here creot() runs inside a transaction opened by the caller, and its number counts
            // once that is committed.
            Transaction tx(db());
            QVERIFY(!creot(db(), clock_, a));
            tx.commit();
        }
        QVERIFY(!creot(*other, clock_, b));
        QCOMPARE(a.rif.numero, 1);
        QCOMPARE(b.rif.numero, 2);
        QCOMPARE(counter(), 2);
    }

    // Title A has 3 copies at 25000 ten-thousandths, that is 2,50, and makes 7,50. The line of
    // title B, given with -1 as cost, adds its 2 copies to the total of 5 but nothing to the
    // amount.
    void totals()
    {
        scriviOrdine(db(), 1, {{kTitoloA, 3, 25000}, {kTitoloB, 2, -1}});
        const Totali t = caltot(leggiRighe(db(), ordine(1)));
        QCOMPARE(t.copie, Currency::fromWhole(5));
        QCOMPARE(t.importo.format(u"#,###,##0.00"), u"7,50"_s);
        QCOMPARE(t.righe, 2);
        const QVariantMap first = leggiRighe(db(), ordine(1)).first();
        // The rows are keyed by "Ns" and "Codice", so renaming a key breaks whoever reads them by
        // name.
        QCOMPARE(first.value(u"Ns"_s).toLongLong(), 1);
        QCOMPARE(first.value(u"Codice"_s).toString(), kTitoloA);
    }

    void registraUpdatesTitles()
    {
        // scriviOrdine() stores the order without going through creot(), so the counter is brought
        // up to its number by hand.
        run(db(), u"UPDATE numeri SET ultnum = 1 WHERE tipo = 'OF'"_s);
        // Between the two titles lie a line without a code and one whose code starts with a blank.
        // Neither is a title, and registra() must pass over them without a refusal.
        scriviOrdine(db(), 1, {{kTitoloA, 3}, {QString()}, {u" NOTA"_s}, {kTitoloB, 12.5}});
        QVERIFY(!registra(db(), ordine(1)));
        const QString sql = u"SELECT %1 FROM articoli WHERE codart = :c"_s;
        for (const QString& f : {u"qtario"_s, u"qtatre"_s}) {
            QCOMPARE(value(sql.arg(f), {{u"c"_s, kTitoloA}}).toInt(), 0);
            QCOMPARE(value(sql.arg(f), {{u"c"_s, kTitoloB}}).toInt(), 0);
        }
        QCOMPARE(value(sql.arg(u"qultord"_s), {{u"c"_s, kTitoloA}}).toInt(), 3);
        // 12,5 copies are kept on the title as 12: the half is dropped, not rounded up.
        QCOMPARE(value(sql.arg(u"qultord"_s), {{u"c"_s, kTitoloB}}).toInt(), 12);
        // The two dates differ from each other and neither is today's, so the titles do not simply
        // receive the day of the call.
        QCOMPARE(dateFromVariant(value(sql.arg(u"dultord"_s), {{u"c"_s, kTitoloA}})), kOggi.addDays(-1));
        QCOMPARE(dateFromVariant(value(sql.arg(u"dultord"_s), {{u"c"_s, kTitoloB}})), kOggi.addDays(-4));
    }

    // Title A comes before the missing one, so its row has been dealt with by the time the refusal
    // arises. Its counters must read as before, 4 and 0: the work on the earlier lines is undone
    // together with the rest.
    void registraMissingTitleChangesNothing()
    {
        scriviOrdine(db(), 1, {{kTitoloA, 3}, {u"MANCANTE"_s, 1}, {kTitoloB, 2}});
        const std::optional<Refusal> r = registra(db(), ordine(1));
        QVERIFY(r);
        QCOMPARE(r->message, kTitoloMancante.arg(u"MANCANTE"_s));
        QCOMPARE(value(u"SELECT qtario FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toInt(), 4);
        QCOMPARE(value(u"SELECT qultord FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toInt(), 0);
    }

    void eliminaGivesBackNumberAndReservations()
    {
        // Two orders; the second holds the last number.
        Testata first = nuova(), second = nuova();
        QVERIFY(!creot(db(), clock_, first));
        QVERIFY(!creot(db(), clock_, second));
        // The apostrophe would end an SQL literal early if the name were pasted into the
        // statement, and the reservations would not be found.
        const QString name = u"L'ALBERO LIBRERIA"_s;
        insertRow(db(), u"ordini"_s, {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 2}, {u"bns"_s, 1},
                                      {u"articoli"_s, kTitoloA}, {u"desgru"_s, name}, {u"quantita"_s, 1}});
        insertRow(db(), u"ordini"_s, {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 2}, {u"bns"_s, 2},
                                      {u"articoli"_s, kTitoloA}, {u"desgru"_s, name}, {u"quantita"_s, 1}});
        // A line without a customer: it has no reservation to give back, so the one of ROSSI MARIO
        // for the same title must stay "O".
        insertRow(db(), u"ordini"_s, {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 2}, {u"bns"_s, 3},
                                      {u"articoli"_s, kTitoloB}, {u"desgru"_s, QString()}, {u"quantita"_s, 1}});
        // Three reservations match the customer and title of two lines, so one of them must be
        // left in state "O".
        prenota(1, kTitoloA, name, u"O"_s);
        prenota(2, kTitoloA, name, u"O"_s);
        prenota(3, kTitoloA, name, u"O"_s);
        prenota(4, kTitoloA, u"ROSSI MARIO"_s, u"O"_s);
        prenota(5, kTitoloB, u"ROSSI MARIO"_s, u"O"_s);
        QVERIFY(!elimina(db(), ordine(2), u"OF"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM testao WHERE numero = 2"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE bnumer = 2"_s).toInt(), 0);
        // One reservation per line, of that title and customer only.
        QCOMPARE(value(u"SELECT COUNT(*) FROM prenotazioni WHERE bflag1 = 'P'"_s).toInt(), 2);
        QCOMPARE(value(u"SELECT COUNT(*) FROM prenotazioni WHERE bflag1 = 'P' AND dsccliente = :n"_s, {{u"n"_s, name}})
                     .toInt(),
                 2);
        // The last number comes back and is given again.
        QCOMPARE(counter(), 1);
        Testata again = nuova();
        QVERIFY(!creot(db(), clock_, again));
        QCOMPARE(again.rif.numero, 2);
        // An older order leaves a gap.
        QVERIFY(!elimina(db(), ordine(1), u"OF"_s));
        // Order 1 is not the last one. Stepping back here would give number 2 a second time while
        // that order still exists.
        QCOMPARE(counter(), 2);
        QCOMPARE(count(u"testao"_s), 1);
    }

    void lineDeletion()
    {
        run(db(), u"UPDATE numeri SET ultnum = 1 WHERE tipo = 'OF'"_s);
        scriviOrdine(db(), 1, {{kTitoloA, 1}, {kTitoloA, 2, -1, u"L'ALBERO"_s}, {kTitoloB, 3}});
        prenota(1, kTitoloA, u"L'ALBERO"_s, u"O"_s);
        prenota(2, kTitoloA, u"L'ALBERO"_s, u"O"_s);
        QVERIFY(!cancellaRiga(db(), ordine(1), 2));
        QCOMPARE(value(u"SELECT COUNT(*) FROM prenotazioni WHERE bflag1 = 'P'"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE bns IN (1, 3)"_s).toInt(), 2);   // no renumbering
        QCOMPARE(count(u"ordini"_s), 2);
        // A fulfilled order keeps its lines.
        run(db(), u"UPDATE testao SET fl1ts = 'E'"_s);
        const std::optional<Refusal> r = cancellaRiga(db(), ordine(1), 1);
        QVERIFY(r);
        QCOMPARE(r->message, kOrdineEvaso);
        QCOMPARE(count(u"ordini"_s), 2);
    }

    // The range arrives as typed text. An empty message means that the deletion ran; in the
    // refused cases all four orders stay.
    void bulkDeletion_data()
    {
        QTest::addColumn<QString>("anno");
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<qint32>>("left");
        // The limits must be compared as numbers: as text "10" comes before "9" and this range
        // would be refused as reversed.
        QTest::newRow("9-10") << u"2026"_s << u"9"_s << u"10"_s << QString() << QList<qint32>{8, 11};
        QTest::newRow("10-9") << u"2026"_s << u"10"_s << u"9"_s << kInizialeMaggiore << QList<qint32>{8, 9, 10, 11};
        QTest::newRow("first zero") << u"2026"_s << u"0"_s << u"9"_s << kInizialeZero << QList<qint32>{8, 9, 10, 11};
        QTest::newRow("last zero") << u"2026"_s << u"9"_s << u"0"_s << kFinaleZero << QList<qint32>{8, 9, 10, 11};
        // "9a" is refused as a whole; it is not read as 9.
        QTest::newRow("letters") << u"2026"_s << u"9a"_s << u"10"_s << kDatiNonValidi << QList<qint32>{8, 9, 10, 11};
        QTest::newRow("empty year") << QString() << u"9"_s << u"10"_s << kDatiNonValidi << QList<qint32>{8, 9, 10, 11};
        // The range covers all four orders, but 9 and 10 are delivery notes here. They are left
        // standing without a refusal, and the result counts them.
        QTest::newRow("notes kept") << u"2026"_s << u"8"_s << u"11"_s << QString() << QList<qint32>{9, 10};
    }
    void bulkDeletion()
    {
        QFETCH(QString, anno);
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QString, message);
        QFETCH(QList<qint32>, left);
        for (qint32 n : {8, 9, 10, 11}) scriviOrdine(db(), n, {{kTitoloA, 1}, {kTitoloB, 2}});
        // Delivery notes of distributors: their copies are in stock.
        run(db(), u"UPDATE testao SET fl2ts = 'B' WHERE numero = 9"_s);
        run(db(), u"UPDATE testao SET fl2ts = 'F' WHERE numero = 10"_s);
        // In the other cases all headers become plain orders again. currentDataTag() is a char
        // pointer, so one side is made a QByteArray to compare the text and not the address.
        if (QTest::currentDataTag() != QByteArray("notes kept")) run(db(), u"UPDATE testao SET fl2ts = 'O'"_s);
        // Another company's order of the same number stays.
        insertRow(db(), u"testao"_s, {{u"codutente"_s, 2}, {u"anno"_s, 2026}, {u"numero"_s, 9}});
        const EsitoCancellazione e = cancellaOrdini(db(), 1, anno, dal, al);
        QCOMPARE(e.refusal ? e.refusal->message : QString(), message);
        QList<qint32> got;
        for (Query q = run(db(), u"SELECT numero FROM testao WHERE codutente = 1 ORDER BY numero"_s); q.next();)
            got.append(qint32(q.integer(u"numero"_s)));
        QCOMPARE(got, left);
        // Two lines per order left: the lines of a deleted order go with it, and the header of
        // company 2 was stored without any.
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini"_s).toInt(), 2 * int(left.size()));
        QCOMPARE(value(u"SELECT COUNT(*) FROM testao WHERE codutente = 2"_s).toInt(), 1);
        if (QTest::currentDataTag() == QByteArray("notes kept")) QCOMPARE(e.tenuti, 2);
        // The counter was never raised for orders 8 to 11 and must not be pushed below 0 by
        // deleting them.
        QCOMPARE(counter(), 0);
    }

    // evadi() marks the header and all its lines together. From then on both a second fulfilment
    // and the deletion of the order are refused.
    void fulfilment()
    {
        run(db(), u"UPDATE numeri SET ultnum = 1 WHERE tipo = 'OF'"_s);
        scriviOrdine(db(), 1, {{kTitoloA, 3}, {kTitoloB, 2}});
        QVERIFY(!evadi(db(), ordine(1)));
        QCOMPARE(value(u"SELECT fl1ts FROM testao"_s).toString(), u"E"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE bflag1 = 'E'"_s).toInt(), 2);
        std::optional<Refusal> r = evadi(db(), ordine(1));
        QVERIFY(r);
        QCOMPARE(r->message, kGiaEvaso);
        // Already fulfilled is news, not an error, so the message has the milder style.
        QCOMPARE(r->style, int(Msg::Information));
        // A fulfilled order is not deleted.
        r = elimina(db(), ordine(1), u"OF"_s);
        QVERIFY(r);
        QCOMPARE(r->message, kNonCancellabile);
        QCOMPARE(count(u"testao"_s), 1);
        QCOMPARE(count(u"ordini"_s), 2);
        // The refused deletion must not give the number back either, although order 1 holds the
        // last one.
        QCOMPARE(counter(), 1);
    }

    // Two workstations mark order 1 fulfilled at the same moment, both having
    // read it open: one marks it, the other waits on the order and is told it
    // is fulfilled, as it is stored by then.
    void twoWorkstationsFulfilOnce()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        run(db(), u"UPDATE numeri SET ultnum = 1 WHERE tipo = 'OF'"_s);
        scriviOrdine(db(), 1, {{kTitoloA, 3}, {kTitoloB, 2}});
        // One slot for each workstation. Each call writes its own element, so the two do not share
        // a variable.
        std::optional<Refusal> got[2];
        // The lines are marked after the header.
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM ordini WHERE codutente = 1 AND bannoc = 2026 AND bnumer = 1 "
                                       "AND bns = 1 FOR UPDATE"_s,
                                       [&](Database& own, int which) { got[which] = evadi(own, ordine(1)); });
        // Checked before the refusals are counted: a workstation that failed with an error leaves
        // its slot empty, which would otherwise look like success.
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(!got[0]) + int(!got[1]), 1);
        // Exactly one slot holds a refusal, as the line before has proved, so reading the other
        // one when the first is empty is allowed.
        const Refusal& refused = got[0] ? *got[0] : *got[1];
        QCOMPARE(refused.message, kGiaEvaso);
        QCOMPARE(refused.style, int(Msg::Information));
        QCOMPARE(value(u"SELECT fl1ts FROM testao"_s).toString(), u"E"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE bflag1 = 'E'"_s).toInt(), 2);
    }

    // Two workstations delete line 2 of order 1 at the same moment, both
    // having read it: the line gives back one reservation, the other
    // workstation is told another workstation changed the order meanwhile.
    void twoWorkstationsDeleteALineOnce()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        run(db(), u"UPDATE numeri SET ultnum = 1 WHERE tipo = 'OF'"_s);
        scriviOrdine(db(), 1, {{kTitoloA, 1}, {kTitoloA, 2, -1, u"L'ALBERO"_s}});
        // Two reservations match the single line, so a line given back twice would show as 2 in
        // the count below.
        prenota(1, kTitoloA, u"L'ALBERO"_s, u"O"_s);
        prenota(2, kTitoloA, u"L'ALBERO"_s, u"O"_s);
        std::optional<Refusal> got[2];
        // The query locks the line both workstations want to delete. They are held there until it
        // is released, so they really meet and do not run one after the other.
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM ordini WHERE codutente = 1 AND bannoc = 2026 AND bnumer = 1 "
                                       "AND bns = 2 FOR UPDATE"_s,
                                       [&](Database& own, int which) { got[which] = cancellaRiga(own, ordine(1), 2); });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(!got[0]) + int(!got[1]), 1);
        const Refusal& refused = got[0] ? *got[0] : *got[1];
        // The loser is told that the order changed elsewhere, although the line it looks for is
        // simply gone.
        QCOMPARE(refused.message, kModificatoAltrove);
        QCOMPARE(value(u"SELECT COUNT(*) FROM prenotazioni WHERE bflag1 = 'P'"_s).toInt(), 1);
        QCOMPARE(count(u"ordini"_s), 1);
    }

    // Two workstations delete order 2 at the same moment: the header taken
    // first holds the second workstation, which then finds nothing left and
    // is told the order changed meanwhile, so each line gives back one
    // reservation and the number comes back once.
    void twoWorkstationsDeleteAnOrderOnce()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        Testata first = nuova(), second = nuova();
        QVERIFY(!creot(db(), clock_, first));
        QVERIFY(!creot(db(), clock_, second));
        const QString name = u"L'ALBERO LIBRERIA"_s;
        // Two lines of the same title and customer against three reservations: a second pass over
        // the lines would turn the third one to "P" as well.
        for (int bns : {1, 2})
            insertRow(db(), u"ordini"_s, {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 2}, {u"bns"_s, bns},
                                          {u"articoli"_s, kTitoloA}, {u"desgru"_s, name}, {u"quantita"_s, 1}});
        for (int n : {1, 2, 3}) prenota(n, kTitoloA, name, u"O"_s);
        std::optional<Refusal> got[2];
        // The lines go after the reservations are given back.
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM ordini WHERE codutente = 1 AND bannoc = 2026 AND bnumer = 2 "
                                       "AND bns = 1 FOR UPDATE"_s,
                                       [&](Database& own, int which) { got[which] = elimina(own, ordine(2), u"OF"_s); });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(!got[0]) + int(!got[1]), 1);
        QCOMPARE((got[0] ? *got[0] : *got[1]).message, kModificatoAltrove);
        QCOMPARE(value(u"SELECT COUNT(*) FROM prenotazioni WHERE bflag1 = 'P'"_s).toInt(), 2);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE bnumer = 2"_s).toInt(), 0);
        // The counter was 2. If both workstations gave the number back it would be 0, and number
        // 1, still in use, would be given again.
        QCOMPARE(counter(), 1);
    }

    // segnaEditore() is a switch: the first call sets "S", the second empties it. Publishers 1, 2
    // and 3 are then all marked, and clearing the marks of distributor 1 leaves one of them.
    void publisherMarks()
    {
        segnaEditore(db(), 1);
        QCOMPARE(value(u"SELECT sel FROM editori WHERE codeditore = 1"_s).toString(), u"S"_s);
        segnaEditore(db(), 1);
        QCOMPARE(value(u"SELECT sel FROM editori WHERE codeditore = 1"_s).toString(), QString());
        segnaEditore(db(), 1);
        segnaEditore(db(), 2);
        segnaEditore(db(), 3);
        azzeraSegni(db(), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM editori WHERE sel = 'S'"_s).toInt(), 1);   // another distributor's stays
        const QList<Editore> list = editoriDi(db(), 1);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.first().dsceditore, u"FELTRINELLI"_s);
    }

    // A 0 in the number limits or in the distributor means no restriction.
    void list_data()
    {
        QTest::addColumn<int>("stato");
        QTest::addColumn<qint32>("dal");
        QTest::addColumn<qint32>("al");
        QTest::addColumn<qint32>("distributore");
        QTest::addColumn<QList<qint32>>("numeri");
        QTest::newRow("in corso") << int(Stato::InCorso) << 0 << 0 << 0 << QList<qint32>{1, 2, 4};
        QTest::newRow("evasi") << int(Stato::Evasi) << 0 << 0 << 0 << QList<qint32>{3};
        // Order 5 has a state that is neither open nor fulfilled, so it appears in this selection
        // and in neither of the two above.
        QTest::newRow("tutti") << int(Stato::Tutti) << 0 << 0 << 0 << QList<qint32>{1, 2, 3, 4, 5};
        QTest::newRow("numbers") << int(Stato::Tutti) << 2 << 3 << 0 << QList<qint32>{2, 3};
        QTest::newRow("distributor") << int(Stato::InCorso) << 0 << 0 << 3 << QList<qint32>{4};
    }
    void list()
    {
        QFETCH(int, stato);
        QFETCH(qint32, dal);
        QFETCH(qint32, al);
        QFETCH(qint32, distributore);
        QFETCH(QList<qint32>, numeri);
        // The orders are stored as 4, 2, 1, 3, 5, so a list in ascending order shows that elenco()
        // sorts by number and does not follow the order of insertion.
        scriviOrdine(db(), 4, {}, u" "_s, 3);
        scriviOrdine(db(), 2, {});
        scriviOrdine(db(), 1, {});
        scriviOrdine(db(), 3, {}, u"E"_s);
        scriviOrdine(db(), 5, {}, u"X"_s);   // neither open nor fulfilled
        Selezione s;
        s.codutente = 1;
        s.anno = 2026;
        s.stato = Stato(stato);
        s.numero_dal = dal;
        s.numero_al = al;
        s.cod_distributore = distributore;
        QList<qint32> got;
        for (const RigaElenco& r : elenco(db(), s)) got.append(r.numero);
        QCOMPARE(got, numeri);
    }

    // The boxes of the line editor as text, filled with values that can be saved, so that a test
    // changes just the box it is about. It stands among the slots, but Qt Test runs as tests only
    // slots without arguments that return nothing.
    BoxRiga riga(const QString& codice, const QString& quantita, const QString& costof = u"10,00"_s)
    {
        BoxRiga b;
        b.codarw = codice;
        b.colliw = quantita;
        // The fields are filled by position, so this list has to follow the order of the members
        // of BoxCosto.
        b.costo = BoxCosto{u"12,00"_s, u"0"_s, u"0"_s, u"0"_s, QString(), QString(), costof};
        b.desarw = u"DESCRIZIONE"_s;
        b.ivaw = u"04"_s;
        return b;
    }
    QVariant campo(const QString& column, int bns = 1)
    {
        return value(u"SELECT "_s + column + u" FROM ordini WHERE bnumer = 1 AND bns = :b"_s, {{u"b"_s, bns}});
    }

    void lineNumbers()
    {
        scriviOrdine(db(), 1, {});
        QCOMPARE(prossimaRiga(db(), ordine(1)), 1);
        // Line number 0 asks for a new line; the number given to it comes back in bns.
        EsitoRiga e = salvaRiga(db(), clock_, ordine(1), 0, riga(kTitoloA, u"2"_s));
        QVERIFY(!e.refusal);
        QCOMPARE(e.bns, 1);
        // The highest number counts, not the gaps below it.
        run(db(), u"UPDATE ordini SET bns = 7"_s);
        QCOMPARE(salvaRiga(db(), clock_, ordine(1), 0, riga(kTitoloB, u"1"_s)).bns, 8);
        QCOMPARE(count(u"ordini"_s), 2);
    }

    // normalizza() gives a text of 15 characters: "12.5" becomes "12,5" followed by 11 blanks, an
    // empty box 15 blanks, and what goes beyond 15 is dropped without notice.
    void normalisedNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimal point") << u"12.5"_s << u"12,5"_s + QString(11, u' ');
        QTest::newRow("empty") << QString() << QString(15, u' ');
        QTest::newRow("cut at 15") << u"12345678901234567890"_s << u"123456789012345"_s;
    }
    void normalisedNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(normalizza(typed), shown);
    }

    void lineSaveWrites()
    {
        scriviOrdine(db(), 1, {});
        // The quantity goes in as the box shows it, with its comma and trailing blanks, so
        // salvaRiga() must read that form too.
        BoxRiga b = riga(kTitoloA, normalizza(u"12.5"_s), u"2,00"_s);
        b.costo.smw = u"10+1"_s;
        b.editorew = u"MONDADORI"_s;
        QVERIFY(!salvaRiga(db(), clock_, ordine(1), 0, b).refusal);
        QCOMPARE(campo(u"quantita"_s).toDouble(), 12.5);
        QCOMPARE(campo(u"colli"_s).toDouble(), 12.5);
        QCOMPARE(campo(u"totrig"_s).toLongLong(), 250000);   // 12,5 x 2,00
        QCOMPARE(campo(u"tipmov"_s).toString(), u"AR"_s);
        QCOMPARE(campo(u"unitam"_s).toString(), u"PZ"_s);
        QCOMPARE(campo(u"desgru"_s).toString(), u"."_s);
        QCOMPARE(campo(u"bflag2"_s).toString(), u"10+1"_s);
        QCOMPARE(campo(u"editoreo"_s).toString(), u"MONDADORI"_s);
        QCOMPARE(campo(u"bflag1"_s).toString().trimmed(), QString());
        QCOMPARE(campo(u"bdator"_s).toDate(), kOggi);
        // Quantity 0: saved, without an amount.
        QVERIFY(!salvaRiga(db(), clock_, ordine(1), 0, riga(kTitoloB, u"0"_s)).refusal);
        // The amount stays null and does not become 0, so a line without copies can be told from
        // one that costs nothing.
        QVERIFY(campo(u"totrig"_s, 2).isNull());
        // No code: a line of its own, blank unit, type and customer.
        QVERIFY(!salvaRiga(db(), clock_, ordine(1), 0, riga(QString(), u"3"_s)).refusal);
        QCOMPARE(campo(u"tipmov"_s, 3).toString(), u"AR"_s);
        QCOMPARE(campo(u"unitam"_s, 3).toString(), u" "_s);
        QCOMPARE(campo(u"bflag3"_s, 3).toString(), u" "_s);
        QCOMPARE(campo(u"desgru"_s, 3).toString(), u" "_s);
        // Received copies set the amount of an existing line.
        run(db(), u"UPDATE ordini SET quanci = 4 WHERE bns = 1"_s);
        // Line number 1 names a stored line, which is rewritten in place: the order still has
        // three lines at the end.
        QVERIFY(!salvaRiga(db(), clock_, ordine(1), 1, riga(kTitoloA, u"12"_s, u"2,00"_s)).refusal);
        QCOMPARE(campo(u"totrig"_s).toLongLong(), 80000);
        QCOMPARE(campo(u"quanci"_s).toDouble(), 4.0);
        QCOMPARE(count(u"ordini"_s), 3);
    }

    void lineBoxesAsTyped_data()
    {
        // An order line of title A saved with its boxes as the clerk left
        // them: points are decimal signs (1,5 x 2,00 = 3,00, never 15 copies
        // at 200); an empty discount box reads 0; a discount outside 0-100 or
        // not one number is refused on its box. "" total: refused.
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("costof");
        QTest::addColumn<QString>("sconti");   // "s1/s2/s3"
        QTest::addColumn<QString>("totrig");
        QTest::newRow("points in quantity and cost") << u"1.5"_s << u"2.00"_s << u"0/0/0"_s << u"3"_s;
        // "//" splits into three empty texts, one for each discount box.
        QTest::newRow("empty discounts read 0") << u"2"_s << u"10,00"_s << u"//"_s << u"20"_s;
        QTest::newRow("discount with a point") << u"2"_s << u"10,00"_s << u"12.5/0/0"_s << u"20"_s;
        // The amount is quantity by final cost as typed, 2 x 10,00 = 20,00. The discounts are
        // checked but do not lower it, not even at 100.
        QTest::newRow("discount 100") << u"2"_s << u"10,00"_s << u"0/0/100"_s << u"20"_s;
        QTest::newRow("discount over 100") << u"2"_s << u"10,00"_s << u"0/150/0"_s << QString();
        QTest::newRow("discount below 0") << u"2"_s << u"10,00"_s << u"-5/0/0"_s << QString();
        QTest::newRow("discount not one number") << u"2"_s << u"10,00"_s << u"0/0/1.2.5"_s << QString();
    }
    void lineBoxesAsTyped()
    {
        QFETCH(QString, quantita);
        QFETCH(QString, costof);
        QFETCH(QString, sconti);
        QFETCH(QString, totrig);
        scriviOrdine(db(), 1, {});
        BoxRiga b = riga(kTitoloA, quantita, costof);
        const QStringList d = sconti.split(u'/');
        b.costo.sco1w = d[0];
        b.costo.sco2w = d[1];
        b.costo.sco3w = d[2];
        const EsitoRiga e = salvaRiga(db(), clock_, ordine(1), 0, b);
        // In the refused cases no line may have been written.
        if (totrig.isEmpty()) {
            QVERIFY(e.refusal);
            QCOMPARE(e.refusal->message, kSconto);
            QCOMPARE(count(u"ordini"_s), 0);
            return;
        }
        QVERIFY(!e.refusal);
        // The expected text goes through the same type that holds the amounts: "3" gives 30000
        // ten-thousandths.
        QCOMPARE(campo(u"totrig"_s).toLongLong(), Currency::parse(totrig)->units());
    }

    // Each case spoils one thing and leaves the other boxes good, so the message shows which check
    // answered.
    void lineSaveRefuses_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("costob");
        QTest::addColumn<QString>("conai");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("message");
        QTest::newRow("cost not a number") << kTitoloA << u"1"_s << u"abc"_s << QString() << u" "_s << kCostoBase;
        QTest::newRow("conai not a number") << kTitoloA << u"1"_s << u"1"_s << u"x"_s << u" "_s << kConai;
        QTest::newRow("quantity not a number") << kTitoloA << u"tre"_s << u"1"_s << QString() << u" "_s << kCampo;
        QTest::newRow("unknown title") << u"NONESISTE"_s << u"1"_s << u"1"_s << QString() << u" "_s
                                       << kArticoloInesistente;
        // The code is not trimmed before the search: the title exists, but not with a blank in
        // front, and the line is refused instead of being saved under the trimmed code.
        QTest::newRow("leading blank sought as typed")
            << u" "_s + kTitoloA << u"1"_s << u"1"_s << QString() << u" "_s << kArticoloInesistente;
        // All boxes are good here; the state of the order alone refuses the line.
        QTest::newRow("fulfilled order") << kTitoloA << u"1"_s << u"1"_s << QString() << u"E"_s << kOrdineEvaso;
    }
    void lineSaveRefuses()
    {
        QFETCH(QString, codice);
        QFETCH(QString, quantita);
        QFETCH(QString, costob);
        QFETCH(QString, conai);
        QFETCH(QString, stato);
        QFETCH(QString, message);
        scriviOrdine(db(), 1, {}, stato);
        BoxRiga b = riga(codice, quantita);
        b.costo.costobw = costob;
        b.costo.conaiw = conai;
        const EsitoRiga e = salvaRiga(db(), clock_, ordine(1), 0, b);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(count(u"ordini"_s), 0);
    }

    void leadingBlankTitle()
    {
        // A title whose very code begins with a blank is found: a line of its own kind.
        run(db(), u"INSERT INTO articoli (codart, desart, umart) VALUES (' ABC', 'SERVIZIO', 'NR')"_s);
        scriviOrdine(db(), 1, {});
        // The code is found because its blank is kept. The line then takes its unit "NR" from the
        // title and the type "NO", where lineSaveWrites() sees "AR" for an ordinary title.
        QVERIFY(!salvaRiga(db(), clock_, ordine(1), 0, riga(u" ABC"_s, u"1"_s)).refusal);
        QCOMPARE(campo(u"tipmov"_s).toString(), u"NO"_s);
        QCOMPARE(campo(u"unitam"_s).toString(), u"NR"_s);
    }

    void titleLookup()
    {
        BoxRiga b;
        // A levy typed before the lookup, to show below that the title's data do not overwrite it.
        b.costo.conaiw = u"0,05"_s;
        QVERIFY(artico(db(), kTitoloA, b));
        QCOMPARE(b.desarw, u"I PROMESSI SPOSI"_s);
        QCOMPARE(b.costo.costobw, u"12,00"_s);
        QCOMPARE(b.ivaw, u"04"_s);
        QCOMPARE(b.umw, u"PZ"_s);
        QCOMPARE(b.costo.conaiw, u"0,05"_s);   // no levy proposed
        BoxRiga vuota;
        // An unknown code returns false and leaves the boxes as they were.
        QVERIFY(!artico(db(), u"NONESISTE"_s, vuota));
        QCOMPARE(vuota.desarw, QString());
        // A cost past a thousand shows as the line's check reads it back.
        run(db(), u"UPDATE articoli SET prezzo = 12505000 WHERE codart = :c"_s, {{u"c"_s, kTitoloA}});
        BoxRiga caro;
        QVERIFY(artico(db(), kTitoloA, caro));
        // No thousands point is shown, because points in these boxes are read as decimal signs and
        // "1.250,50" would not come back as the same cost.
        QCOMPARE(caro.costo.costobw, u"1250,50"_s);
        QCOMPARE(typedAmount(caro.costo.costobw), std::optional<Currency>(Currency::fromUnits(12505000)));
    }

    // Values and costs are in ten-thousandths. The new stock is qgia plus the copies received, the
    // new value is valgia plus those copies at the final cost, and the average is value divided by
    // stock.
    void stockPosting_data()
    {
        QTest::addColumn<int>("qgia");
        QTest::addColumn<qint64>("valgia");     // ten-thousandths
        QTest::addColumn<double>("quanci");
        QTest::addColumn<qint64>("costof");
        QTest::addColumn<int>("nuovaGia");
        QTest::addColumn<qint64>("nuovoValore");
        QTest::addColumn<qint64>("cosmp");
        // Nothing received: counters kept, average from them.
        QTest::newRow("none received") << 4 << 400000LL << 0.0 << 50000LL << 4 << 400000LL << 100000LL;
        // -2 + 2 leaves 0 copies with a value of 10,00. There is nothing to divide by, so the
        // average stays at the 77000 the test has stored.
        QTest::newRow("stock back to 0 keeps the average") << -2 << 0LL << 2.0 << 50000LL << 0 << 100000LL << 77000LL;
        // 3 copies worth 30,00 and 2 received at 12,50 make 5 copies worth 55,00, an average of
        // 11,00.
        QTest::newRow("average follows") << 3 << 300000LL << 2.0 << 125000LL << 5 << 550000LL << 110000LL;
    }
    void stockPosting()
    {
        QFETCH(int, qgia);
        QFETCH(qint64, valgia);
        QFETCH(double, quanci);
        QFETCH(qint64, costof);
        QFETCH(int, nuovaGia);
        QFETCH(qint64, nuovoValore);
        QFETCH(qint64, cosmp);
        // The purchase counter starts at 1, so that adding to it can be told from overwriting it.
        run(db(), u"UPDATE articoli SET qgia = :g, qacq = 1, valgia = :v, cosmp = 77000 WHERE codart = :c"_s,
            {{u"g"_s, qgia}, {u"v"_s, valgia}, {u"c"_s, kTitoloA}});
        insertRow(db(), u"codean"_s, {{u"eanare"_s, kTitoloA}, {u"codare"_s, kTitoloA}, {u"eacq"_s, 1}, {u"egia"_s, 1}});
        // 5 copies are ordered, but none of the expected figures uses them: stock follows the
        // copies received.
        scriviOrdine(db(), 1, {{kTitoloA, 5, costof}});
        run(db(), u"UPDATE ordini SET quanci = :q, eanrig = :e, costob = 200000, sc1ord = 300000, bflag2 = '10+1', "
                  u"conai = 500"_s, {{u"q"_s, quanci}, {u"e"_s, kTitoloA}});
        evaso(db(), ordine(1), 1);
        // The title is read once as a whole row, so all the checks below look at the same state.
        const QVariantMap a = [&] {
            Query q = run(db(), u"SELECT * FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}});
            q.next();
            return q.row();
        }();
        QCOMPARE(a.value(u"qgia"_s).toInt(), nuovaGia);
        QCOMPARE(a.value(u"qacq"_s).toInt(), 1 + int(quanci));
        QCOMPARE(a.value(u"valgia"_s).toLongLong(), nuovoValore);
        QCOMPARE(a.value(u"cosmp"_s).toLongLong(), cosmp);
        // The conditions of the purchase are copied from the line to the title: final and base
        // cost, discount, levy and free-copy terms. This happens also in the case where nothing
        // was received.
        QCOMPARE(a.value(u"cofart"_s).toLongLong(), costof);
        QCOMPARE(a.value(u"cobart"_s).toLongLong(), 200000LL);
        // The line stores the discount in ten-thousandths too: 300000 is 30 per cent.
        QCOMPARE(a.value(u"sc1art"_s).toDouble(), 30.0);
        QCOMPARE(a.value(u"conai"_s).toLongLong(), 500LL);
        QCOMPARE(a.value(u"scomag"_s).toString(), u"10+1"_s);
        // The barcode row moves together with the title, because the line carries its EAN.
        QCOMPARE(value(u"SELECT egia FROM codean"_s).toInt(), 1 + int(quanci));
        QCOMPARE(value(u"SELECT flagean FROM codean"_s).toString(), u"S"_s);
    }

    void stockPostingWithoutEanOrTitle()
    {
        // A barcode row for the title exists, but the order line will name no EAN, so this row
        // must keep its 1.
        insertRow(db(), u"codean"_s, {{u"eanare"_s, kTitoloA}, {u"codare"_s, kTitoloA}, {u"egia"_s, 1}});
        scriviOrdine(db(), 1, {{kTitoloA, 5, 10000}, {u" LIBERO"_s, 1, 10000}});
        run(db(), u"UPDATE ordini SET quanci = 2"_s);
        evaso(db(), ordine(1), 1);   // empty EAN: the title only
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toInt(), 2);
        QCOMPARE(value(u"SELECT egia FROM codean"_s).toInt(), 1);
        evaso(db(), ordine(1), 2);   // no title: nothing
        QCOMPARE(value(u"SELECT SUM(qgia) FROM articoli"_s).toInt(), 2);
        // A line saved by the editor moves no stock.
        QVERIFY(!salvaRiga(db(), clock_, ordine(1), 0, riga(kTitoloB, u"3"_s)).refusal);
        QCOMPARE(value(u"SELECT SUM(qgia) FROM articoli"_s).toInt(), 2);
    }

    // The taxable amounts give 100 + 10 = 110 and the totals 122, the third row having none. The
    // tax is the difference, 12. If the second row were not skipped, its 50 would raise the total
    // to 172 and the tax to 62.
    void listTotals()
    {
        QList<RigaElenco> rows(3);
        rows[0].imponibile = Currency::fromWhole(100);
        rows[0].totale = Currency::fromWhole(122);
        rows[1].totale = Currency::fromWhole(50);   // no taxable amount: skipped whole
        rows[2].imponibile = Currency::fromWhole(10);
        const TotaliElenco t = totaliElenco(rows);
        QCOMPARE(t.imponibile, Currency::fromWhole(110));
        QCOMPARE(t.totale, Currency::fromWhole(122));
        QCOMPARE(t.iva, Currency::fromWhole(12));
    }
};

// No window is opened here, so an application object without a graphical display is enough.
QTEST_GUILESS_MAIN(TestOrders)
#include "tst_orders.moc"
