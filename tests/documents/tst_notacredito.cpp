// The credit-note editor's logic on both engines: the header with its
// counter and refusals, the title defaults from the price list, the line
// save with its sign, costs and the stock of title and variant in one
// transaction, the totals, the deletes of a line and of the whole note, and
// the settlement into a due date and a journal row.

#include "db/claim.h"
#include "notacreditofixture.h"
#include "accounting/posting.h"
#include "faults.h"
#include "common/counters.h"

using namespace Qt::StringLiterals;
using namespace Documents::NoteCredito;

namespace {

// EAN of the title A variant most tests move; its lines come back as colour ROSSO, size M. Given
// an empty EAN box, dear also picks it as the title's first variant.
const QString kVariante = u"2000000000015"_s;

// The text uses the decimal comma, as in "7,50". The parsed result is dereferenced unchecked, so
// pass only literals that Currency::parse accepts.
Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

} // namespace

// Runs the credit-note functions straight against a database, with no window. A test builds a
// header with testataNota, saves lines through salvaRiga, then reads the tables back with raw SQL
// rather than trusting the returned values alone. Refusals and rollbacks are proved by taking a
// snapshot before the call and comparing it after, so a partial write in any table it lists fails
// the test.
class TestNotaCredito : public QObject {
    Q_OBJECT
private:
    // Made anew in init and dropped in cleanup, so no test sees another's rows. db() dereferences
    // it and is usable only between the two.
    std::unique_ptr<TestInstallation> inst_;
    // Stays at kOggi, which lets settlement compare the stored due date with a constant.
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    qint64 counter() { return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND anno = 2026 AND tipo = 'FA'"_s).toLongLong(); }
    // A column name cannot be a bound parameter, so it is pasted into the SQL text and must be a
    // literal from this file; the code is bound. Reads whole-number columns such as qgia and qven,
    // while money columns go through titleMoney.
    qint64 title(const char* field, const QString& code)
    {
        return value(u"SELECT %1 FROM articoli WHERE codart = :c"_s.arg(QLatin1String(field)), {{u"c"_s, code}}).toLongLong();
    }
    Currency titleMoney(const char* field, const QString& code)
    {
        return currencyFromVariant(value(u"SELECT %1 FROM articoli WHERE codart = :c"_s.arg(QLatin1String(field)), {{u"c"_s, code}}));
    }
    qint64 variant(const char* field, const QString& ean = kVariante)
    {
        return value(u"SELECT %1 FROM codean WHERE eanare = :e"_s.arg(QLatin1String(field)), {{u"e"_s, ean}}).toLongLong();
    }
    // Selects by number alone, without company or year, so it suits tests where a single header
    // carries that number.
    Currency header(const char* field, qint32 n = 12)
    {
        return currencyFromVariant(value(u"SELECT %1 FROM fatte WHERE numero = :n"_s.arg(QLatin1String(field)), {{u"n"_s, n}}));
    }
    int count(const char* table) { return value(u"SELECT COUNT(*) FROM %1"_s.arg(QLatin1String(table))).toInt(); }
    // The header is passed by reference because the first successful save clears its nuovo flag.
    // Reusing the same Testata therefore adds lines to the stored note, while a fresh testataNota
    // with the same number asks for a new note and is refused if that number is taken.
    EsitoRiga save(Testata& t, const Riga& r) { return salvaRiga(db(), clock_, t, r); }
    // Every row a save, delete or settlement may touch, as text.
    QStringList snapshot()
    {
        // Each query has an ORDER BY, so two snapshots of unchanged tables compare equal whatever
        // order the engine would return rows in. From articoli only the stock, sold and value
        // columns are taken; the other tables are compared on all their columns.
        QStringList out;
        for (const QString& sql :
             {u"SELECT codart, qgia, qven, valgia FROM articoli ORDER BY codart"_s, u"SELECT * FROM codean ORDER BY eanare"_s,
              u"SELECT * FROM numeri ORDER BY tipo"_s, u"SELECT * FROM bolte ORDER BY numero"_s,
              u"SELECT * FROM fatte ORDER BY numero"_s, u"SELECT * FROM fatmo ORDER BY bnumer, bns"_s,
              u"SELECT * FROM scadenze ORDER BY codscadenza"_s, u"SELECT * FROM pnota ORDER BY codpnota"_s}) {
            Query q = run(db(), sql);
            while (q.next()) {
                QStringList cells;
                const QVariantMap row = q.row();
                // QVariantMap iterates in key order, so the cells of a row stand in the same order
                // in every snapshot.
                for (auto it = row.begin(); it != row.end(); ++it) cells.append(it.key() + u'=' + it.value().toString());
                out.append(cells.join(u' '));
            }
        }
        return out;
    }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"note di credito"_s, [](Database& d) { fillCreditNoteData(d); }));
        // Without a usable installation the tests are skipped with its reason rather than failed.
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanup() { inst_.reset(); }

    // Follows the number through four cases: the next free one, a second line on the same note, a
    // number below the counter, and a number already held. The counter is only ever raised to the
    // note's number: 11 becomes 12 for note 12, but 15 stays 15 for note 13.
    void numbering()
    {
        // Note 12 over a counter at 11: the header made with the first line, counter 12.
        Testata t = testataNota(12);
        const EsitoRiga first = save(t, rigaNota(kTitoloB, u"-1"_s));
        QVERIFY(!first.refusal);
        QCOMPARE(first.bns, 1);
        QVERIFY(!t.nuovo);
        QCOMPARE(counter(), 12);
        QCOMPARE(count("fatte"), 1);
        QCOMPARE(value(u"SELECT codtipdoc FROM fatte WHERE numero = 12"_s).toString(), u"FA"_s);
        QCOMPARE(value(u"SELECT codtipdoc FROM fatmo WHERE bnumer = 12"_s).toString(), u"FA"_s);
        QCOMPARE(value(u"SELECT fl1ts FROM fatte WHERE numero = 12"_s).toString(), u"F"_s);
        QCOMPARE(value(u"SELECT trxsta FROM fatte WHERE numero = 12"_s).toString().trimmed(), u"S"_s);
        QCOMPARE(value(u"SELECT tipodoc FROM fatte WHERE numero = 12"_s).toString().trimmed(), u"NCREDCLI"_s);
        QCOMPARE(value(u"SELECT codlis FROM fatte WHERE numero = 12"_s).toString(), u"05"_s);
        // A second line: no new header, the counter as it was, the header rewritten.
        t.dsccliente = u"ROSSI MARIO SRL"_s;
        QCOMPARE(save(t, rigaNota(kTitoloB, u"-2"_s)).bns, 2);
        QCOMPARE(count("fatte"), 1);
        QCOMPARE(counter(), 12);
        QCOMPARE(value(u"SELECT dsccliente FROM fatte WHERE numero = 12"_s).toString().trimmed(), u"ROSSI MARIO SRL"_s);
        // A counter already past the number stays where it is.
        run(db(), u"UPDATE numeri SET ultnum = 15"_s);
        Testata low = testataNota(13);
        QVERIFY(!save(low, rigaNota(kTitoloB, u"-1"_s)).refusal);
        QCOMPARE(counter(), 15);
        // Another document holds the number: refused with the warning, nothing written.
        Testata held = testataNota(12);
        const QStringList before = snapshot();
        const EsitoRiga r = save(held, rigaNota(kTitoloB, u"-1"_s));
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->message, kNumeroEsiste);
        QCOMPARE(r.refusal->column, u"numero"_s);
        QCOMPARE(snapshot(), before);
    }

    // Each row breaks one thing in an otherwise good line. The setup word names a change
    // refusedLines makes to the header or the database; an empty one means the fault is in the
    // typed values. The last two columns are the expected message and the field it points at,
    // empty when no single field is to blame.
    void refusedLines_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<qint32>("numero");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("ean");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("column");
        const QString a = kTitoloA;
        QTest::newRow("number 0") << QString() << 0 << u"-1"_s << u"20"_s << u"04"_s << a << QString() << Documents::Fatture::kNumeroZero << u"numero"_s;
        QTest::newRow("empty quantity") << QString() << 12 << QString() << u"20"_s << u"04"_s << a << QString() << Documents::Fatture::kQuantitaZero << u"quantita"_s;
        QTest::newRow("quantity not a number") << QString() << 12 << u"-1x"_s << u"20"_s << u"04"_s << a << QString() << kDatiNumerici << u"quantita"_s;
        QTest::newRow("price not a number") << QString() << 12 << u"-1"_s << u"2o"_s << u"04"_s << a << QString() << kDatiNumerici << u"prezzo"_s;
        // Lines of a credit note carry negative quantities. Zero typed as "0" is accepted, as
        // titleLines shows, but an empty box is refused by the row above.
        QTest::newRow("positive quantity") << QString() << 12 << u"3"_s << u"20"_s << u"04"_s << a << QString() << Documents::Fatture::kNegativo << u"quantita"_s;
        QTest::newRow("customer 0") << u"cliente"_s << 12 << u"-1"_s << u"20"_s << u"04"_s << a << QString() << Documents::Fatture::kCliente << u"cliente"_s;
        QTest::newRow("empty date") << u"data"_s << 12 << u"-1"_s << u"20"_s << u"04"_s << a << QString() << Documents::Fatture::kDataErrata << u"dataor"_s;
        // VAT codes are matched as text, so "4" does not stand for "04".
        QTest::newRow("VAT 4 is not 04") << QString() << 12 << u"-1"_s << u"20"_s << u"4"_s << a << QString() << Documents::Fatture::kIva << u"iva"_s;
        QTest::newRow("EAN no variant") << QString() << 12 << u"-1"_s << u"20"_s << u"04"_s << a << u"2000000000099"_s << Documents::Fatture::kArticoloInesistente << u"codice"_s;
        QTest::newRow("EAN without title") << QString() << 12 << u"-1"_s << u"20"_s << u"04"_s << QString() << kVariante << Documents::Fatture::kArticoloInesistente << u"codice"_s;
        QTest::newRow("no such title") << QString() << 12 << u"-1"_s << u"20"_s << u"04"_s << u"9999999999999"_s << QString() << Documents::Fatture::kArticoloInesistente << u"codice"_s;
        // The message is left empty here because it is built from the database; refusedLines fills
        // it in once the counter row is gone.
        QTest::newRow("no counter") << u"contatore"_s << 12 << u"-1"_s << u"20"_s << u"04"_s << a << QString()
                                    << QString() << QString();
        QTest::newRow("closed note") << u"chiusa"_s << 12 << u"-1"_s << u"20"_s << u"04"_s << a << QString() << Documents::Fatture::kNonModificabile << QString();
    }
    void refusedLines()
    {
        QFETCH(QString, setup);
        QFETCH(qint32, numero);
        QFETCH(QString, quantita);
        QFETCH(QString, prezzo);
        QFETCH(QString, iva);
        QFETCH(QString, codice);
        QFETCH(QString, ean);
        QFETCH(QString, message);
        QFETCH(QString, column);
        Testata t = testataNota(numero);
        if (setup == u"cliente") t.cliente = 0;
        if (setup == u"data") t.dataor = QDate();
        if (setup == u"contatore") {
            run(db(), u"DELETE FROM numeri WHERE tipo = 'FA'"_s);
            message = NumberCounters::documents(db()).missingMessage({1, u"FA"_s, 2026});
        }
        if (setup == u"chiusa") {
            // A note has to exist before it can be closed, so one good line is saved first. That
            // save also clears t.nuovo, so the next one reaches the closed note instead of
            // stopping at a number already taken.
            QVERIFY(!save(t, rigaNota(kTitoloB, u"-1"_s)).refusal);
            run(db(), u"UPDATE fatte SET fl1ts = 'T'"_s);
        }
        // Taken after the setup, so its own changes do not count as something the refused save
        // wrote.
        const QStringList before = snapshot();
        const EsitoRiga r = save(t, rigaNota(codice, quantita, prezzo, ean, iva));
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->message, message);
        QCOMPARE(r.refusal->column, column);
        QCOMPARE(snapshot(), before);
    }

    // Follows title and variant stock through adding, changing, moving and deleting lines. A
    // returned copy counts as a negative sale: quantity -3 takes qven from 0 to -3 and qgia from
    // 10 to 13, and the variant's egia from 4 to 7. The steps build on one another, so changing
    // one quantity shifts the figures expected after it.
    void titleLines()
    {
        Testata t = testataNota(12);
        // 20 x -3 with the customer's 10 %, on the title's red variant.
        Riga r = rigaNota(kTitoloA, u"-3"_s, u"20"_s, kVariante);
        r.sconto = 10;
        QVERIFY(!save(t, r).refusal);
        // 20 x -3 is -60; less 10 % it is -54. The discount applies to the line total, and the
        // sign comes from the quantity.
        QCOMPARE(currencyFromVariant(value(u"SELECT totrig FROM fatmo WHERE bns = 1"_s)), eur("-54"));
        QCOMPARE(value(u"SELECT sconto FROM fatmo WHERE bns = 1"_s).toDouble(), 10.0);
        QCOMPARE(value(u"SELECT tipmov FROM fatmo WHERE bns = 1"_s).toString(), u"AR"_s);
        QCOMPARE(value(u"SELECT iva FROM fatmo WHERE bns = 1"_s).toString(), u"04"_s);
        QCOMPARE(currencyFromVariant(value(u"SELECT costof FROM fatmo WHERE bns = 1"_s)), eur("7,50"));
        QCOMPARE(currencyFromVariant(value(u"SELECT cosmp FROM fatmo WHERE bns = 1"_s)), eur("8"));
        QCOMPARE(value(u"SELECT dsccolore FROM fatmo WHERE bns = 1"_s).toString().trimmed(), u"ROSSO"_s);
        QCOMPARE(value(u"SELECT taglia FROM fatmo WHERE bns = 1"_s).toString().trimmed(), u"M"_s);
        QCOMPARE(title("qven", kTitoloA), -3);
        QCOMPARE(title("qgia", kTitoloA), 13);
        // The stock value follows the copies at the title's cost: 13 x 8 = 104, and back to 80
        // once the lines are deleted and 10 copies remain.
        QCOMPARE(titleMoney("valgia", kTitoloA), eur("8") * 13);
        QCOMPARE(variant("even"), -3);
        QCOMPARE(variant("egia"), 7);
        // A title without variants moves the title alone, and takes its costs.
        QVERIFY(!save(t, rigaNota(kTitoloB, u"-2"_s)).refusal);
        QCOMPARE(title("qgia", kTitoloB), 12);
        QCOMPARE(value(u"SELECT eanrig FROM fatmo WHERE bns = 2"_s).toString().trimmed(), QString());
        QCOMPARE(currencyFromVariant(value(u"SELECT cosmp FROM fatmo WHERE bns = 2"_s)), eur("7"));
        // Changing -2 to -3 moves one more; -5 to -6 on the variant likewise.
        Riga change = rigaNota(kTitoloB, u"-3"_s);
        change.riga_sel = 2;
        QCOMPARE(save(t, change).bns, 2);
        QCOMPARE(title("qgia", kTitoloB), 13);
        QCOMPARE(title("qven", kTitoloB), -3);
        Riga v5 = rigaNota(kTitoloA, u"-5"_s, u"20"_s, kVariante);
        v5.riga_sel = 1;
        QVERIFY(!save(t, v5).refusal);
        Riga v6 = v5;
        v6.quantita = u"-6"_s;
        QVERIFY(!save(t, v6).refusal);
        QCOMPARE(title("qgia", kTitoloA), 16);
        QCOMPARE(variant("egia"), 10);
        QCOMPARE(variant("even"), -6);
        // The line moved to the other variant gives the first its copies back.
        Riga blu = v6;
        blu.cod_ean = u"2000000000022"_s;
        QVERIFY(!save(t, blu).refusal);
        // All 6 copies leave the first variant, 10 back to 4, and enter the second, 6 up to 12.
        // The title's total stays at 16, because the move is between variants of the same title.
        QCOMPARE(variant("egia"), 4);
        QCOMPARE(variant("even"), 0);
        QCOMPARE(variant("egia", u"2000000000022"_s), 12);
        QCOMPARE(title("qgia", kTitoloA), 16);
        // Quantity 0 is a line; a note line moves nothing.
        QVERIFY(!save(t, rigaNota(kTitoloB, u"0"_s)).refusal);
        Riga nota = rigaNota(QString(), u"0"_s, u"0"_s, QString(), u"0"_s);
        nota.tipo_riga = u"NO"_s;
        nota.descrizione = u"RESO PER DIFETTO DI STAMPA"_s;
        // The line of quantity 0 took number 3, so the text line is number 4. Title B stays at 13
        // after both.
        QCOMPARE(save(t, nota).bns, 4);
        QCOMPARE(value(u"SELECT tipmov FROM fatmo WHERE bns = 4"_s).toString(), u"NO"_s);
        QCOMPARE(title("qgia", kTitoloB), 13);
        // "Cancella riga" gives back everything each line moved.
        for (qint32 bns : {1, 2, 3, 4}) QVERIFY(!cancellaRiga(db(), clock_, t.rif, bns));
        QCOMPARE(count("fatmo"), 0);
        QCOMPARE(title("qgia", kTitoloA), 10);
        QCOMPARE(title("qven", kTitoloA), 0);
        QCOMPARE(titleMoney("valgia", kTitoloA), eur("80"));
        QCOMPARE(title("qgia", kTitoloB), 10);
        QCOMPARE(variant("egia"), 4);
        QCOMPARE(variant("egia", u"2000000000022"_s), 6);
        QCOMPARE(variant("even", u"2000000000022"_s), 0);
    }

    // The next number is the highest plus one, and gaps are not filled: after 1, 2 and 5 comes 6,
    // not 3. The rows are inserted directly because salvaRiga would number them itself.
    void lineNumbers()
    {
        // Lines 1, 2 and 5: the next is 6; a line chosen but gone meanwhile is refused.
        Testata t = testataNota(12);
        QVERIFY(!save(t, rigaNota(kTitoloB, u"-1"_s)).refusal);
        run(db(), u"INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, quantita, tipmov) VALUES "
                  "(1, 2026, 12, 'FA', 2, 0, 'NO'), (1, 2026, 12, 'FA', 5, 0, 'NO')"_s);
        QCOMPARE(save(t, rigaNota(kTitoloB, u"-1"_s)).bns, 6);
        Riga gone = rigaNota(kTitoloB, u"-1"_s);
        gone.riga_sel = 9;
        QCOMPARE(save(t, gone).refusal->message, kModificatoAltrove);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE bnumer = 12"_s).toInt(), 4);
        // A grid edit keeps the line's own discount and works its total by the line rule.
        Riga grid = rigaNota(kTitoloB, u"-4"_s, u"10"_s);
        grid.riga_sel = 6;
        grid.sconto = 25;
        QVERIFY(!save(t, grid).refusal);
        // 10 x -4 is -40; less 25 % it is -30.
        QCOMPARE(currencyFromVariant(value(u"SELECT totrig FROM fatmo WHERE bns = 6"_s)), eur("-30"));
    }

    // Checks what dear proposes for a title on a price list, and which list and payment terms
    // anagr takes from the customer. An empty EAN box and one full of blanks differ: the first
    // receives the title's first variant, the second stays without one.
    void titleDefaults()
    {
        // The price list's row, then the title's first variant.
        Predefiniti p = dear(db(), kTitoloA, QString(), u"05"_s, QString());
        QVERIFY(p.trovato);
        QVERIFY(!p.refusal);
        QCOMPARE(p.descrizione, u"I PROMESSI SPOSI SCUOLA"_s);
        QCOMPARE(p.prezzo, u"20,00"_s);
        QCOMPARE(p.iva, u"04"_s);
        QCOMPARE(p.unitam, u"PZ"_s);
        QCOMPARE(p.cod_ean, kVariante);
        // An EAN box of 13 blanks asks for no variant; a title without variants keeps the EAN.
        QCOMPARE(dear(db(), kTitoloA, QString(), u"05"_s, QString(13, u' ')).cod_ean, QString());
        QCOMPARE(dear(db(), kTitoloB, QString(), u"05"_s, QString()).cod_ean, QString());
        // Not in the list, or no list: reported, nothing filled.
        for (const QString& lis : {u"02"_s, u"  "_s}) {
            // List "02" does not hold the title and the two blanks name no list. Both must report
            // a missing article rather than fall back on some other price.
            p = dear(db(), kTitoloA, QString(), lis, QString());
            QVERIFY(!p.trovato);
            QCOMPARE(p.refusal->message, Documents::Fatture::kArticoloInesistente);
        }
        QCOMPARE(dear(db(), QString(), u"2000000000099"_s, u"05"_s, QString()).refusal->message,
                 Documents::Fatture::kArticoloInesistente);
        // The party: a code typed in the list box wins over the customer's.
        Anagrafica a = anagr(db(), 1, 2, 0, QString(), u"  "_s);
        QVERIFY(a.cliente);
        QCOMPARE(a.cod_listino, u"05"_s);
        QCOMPARE(a.deslis, u"LISTINO SCUOLE"_s);
        QCOMPARE(anagr(db(), 1, 2, 0, u"03"_s, u"  "_s).cod_listino, u"03"_s);
        run(db(), u"UPDATE clienti SET codpagamento2 = 12 WHERE codcliente = 2"_s);
        // The second argument is the company: company 2 gets the customer's second payment terms,
        // 12, while company 1 keeps the first ones, still 0 here.
        QCOMPARE(anagr(db(), 2, 2, 0, QString(), QString()).codpagamento, 12);
        QCOMPARE(anagr(db(), 1, 2, 0, QString(), QString()).codpagamento, 0);
    }

    void totals_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QString>("ims01");
        QTest::addColumn<QString>("totimp");
        QTest::addColumn<QString>("totiva");
        QTest::addColumn<QString>("totale");
        // 10 % of -21,25 is -2,125 and becomes -2,12, while in the next row -2,135 becomes -2,14.
        // Halves go to the even cent, and the two rows together tell this from rounding halves
        // always up or always down.
        QTest::newRow("10 on -21,25") << QStringList{u"10"_s} << QStringList{u"21,25"_s} << u"-2,12"_s << u"-21,25"_s
                                      << u"-2,12"_s << u"-23,37"_s;
        QTest::newRow("10 on -21,35") << QStringList{u"10"_s} << QStringList{u"21,35"_s} << u"-2,14"_s << u"-21,35"_s
                                      << u"-2,14"_s << u"-23,49"_s;
        QTest::newRow("51 at 0") << QStringList{u"51"_s} << QStringList{u"30"_s} << u"0"_s << u"-30"_s << u"0"_s << u"-30"_s;
        // Code 74 carries no VAT, so the tax is 4 % of the single -10 line: -0,40. The two 74
        // lines share the first slot, whose tax ims01 is 0.
        QTest::newRow("books with 74 and 04") << QStringList{u"74"_s, u"04"_s, u"74"_s}
                                              << QStringList{u"10"_s, u"10"_s, u"5"_s} << u"0"_s << u"-25"_s << u"-0,40"_s
                                              << u"-25,40"_s;
        // The taxable amounts add up to -10,02; 22 % of that is -2,2044, kept as -2,20.
        QTest::newRow("22 twice") << QStringList{u"22"_s, u"22"_s} << QStringList{u"10,01"_s, u"0,01"_s} << u"-2,20"_s
                                  << u"-10,02"_s << u"-2,20"_s << u"-12,22"_s;
    }
    // Saves one line of -1 copy per code, then compares three sources that must agree: the header
    // columns, the totals returned by the last save, and a fresh run of caltot.
    void totals()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, prices);
        QFETCH(QString, ims01);
        QFETCH(QString, totimp);
        QFETCH(QString, totiva);
        QFETCH(QString, totale);
        Testata t = testataNota(12);
        EsitoRiga last;
        for (int i = 0; i < codes.size(); ++i) {
            last = save(t, rigaNota(kTitoloB, u"-1"_s, prices[i], QString(), codes[i]));
            QVERIFY2(!last.refusal, qPrintable(last.refusal ? last.refusal->message : QString()));
        }
        QCOMPARE(header("ims01"), *Currency::parse(ims01));
        QCOMPARE(header("totimp"), *Currency::parse(totimp));
        QCOMPARE(header("totiva"), *Currency::parse(totiva));
        QCOMPARE(header("totale"), *Currency::parse(totale));
        QCOMPARE(last.totali.totale, *Currency::parse(totale));
        // Worked out again: the same stored values.
        QVERIFY(!caltot(db(), t.rif, true).refusal);
        QCOMPARE(header("totale"), *Currency::parse(totale));
        // No data row uses more than two different codes, so the third slot must stay blank. In
        // the row with 74, 04 and 74 this shows that a repeated code reuses its slot.
        QCOMPARE(value(u"SELECT iva03 FROM fatte WHERE numero = 12"_s).toString(), u"  "_s);
        const QVariantMap boxes = caselle(last.totali);
        QCOMPARE(boxes.value(u"totscw"_s).toString(), u"0"_s);
        // The quantity box shows the sum of the copies, so three lines of -1 give -3,00.
        QCOMPARE(boxes.value(u"quantiw"_s).toString(), Currency::fromWhole(-codes.size()).format(u"###,##0.00"));
    }

    // The header has room for seven VAT codes. The loop fills all seven, so an eighth code with an
    // amount must be refused before anything is written.
    void eighthCode()
    {
        // Both rates must exist, or the save would stop at an unknown VAT code and never reach the
        // check on the slots.
        run(db(), u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('20', 'IVA 20', 20), ('21', 'IVA 21', 21)"_s);
        Testata t = testataNota(12);
        for (const QString& code : {u"22"_s, u"10"_s, u"05"_s, u"04"_s, u"50"_s, u"51"_s, u"74"_s})
            QVERIFY(!save(t, rigaNota(kTitoloB, u"-1"_s, u"10"_s, QString(), code)).refusal);
        const QStringList before = snapshot();
        const EsitoRiga r = save(t, rigaNota(kTitoloB, u"-1"_s, u"10"_s, QString(), u"20"_s));
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->message, CastellettoIva::messaggio(CastellettoIva::TroppeAliquote, u"20"));
        QCOMPARE(snapshot(), before);
        // A line of total 0 takes no slot, so an eighth code at price 0 passes.
        QVERIFY(!save(t, rigaNota(kTitoloB, u"-1"_s, u"0"_s, QString(), u"21"_s)).refusal);
    }

    // Once gxml is 'S' the note can be neither changed nor deleted, just as with fl1ts 'T' in
    // refusedLines. Its totals are read as stored and not worked out from the lines.
    void closedNote()
    {
        Testata t = testataNota(12);
        QVERIFY(!save(t, rigaNota(kTitoloB, u"-1"_s)).refusal);
        // 999 is a total the single line could never give, so getting it back shows caltot did not
        // recalculate. The column holds Currency units, hence fromUnits below.
        run(db(), u"UPDATE fatte SET gxml = 'S', totale = 999"_s);
        const QStringList before = snapshot();
        QCOMPARE(cancellaRiga(db(), clock_, t.rif, 1)->message, Documents::Fatture::kNonModificabile);
        QCOMPARE(elimina(db(), clock_, t.rif)->message, Documents::Fatture::kNonModificabile);
        const EsitoTotali shown = caltot(db(), t.rif, true);
        QVERIFY(shown.totali.memorizzati);
        QCOMPARE(shown.totali.totale, Currency::fromUnits(999));
        QCOMPARE(snapshot(), before);
    }

    void deletion()
    {
        // Three title lines from two delivery notes, one text line, one title line of another editor.
        Testata t = testataNota(12);
        QVERIFY(!save(t, rigaNota(kTitoloA, u"-2"_s, u"20"_s, kVariante)).refusal);
        QVERIFY(!save(t, rigaNota(kTitoloB, u"-1"_s)).refusal);
        QVERIFY(!save(t, rigaNota(kTitoloB, u"-3"_s)).refusal);
        Riga nota = rigaNota(QString(), u"0"_s, u"0"_s, QString(), u"0"_s);
        nota.tipo_riga = u"NO"_s;
        QVERIFY(!save(t, nota).refusal);
        run(db(), u"UPDATE fatmo SET numbo = 41, annobo = 2026, codtipdocbo = 'B1' WHERE bns IN (1, 2)"_s);
        run(db(), u"UPDATE fatmo SET numbo = 42, annobo = 2026, codtipdocbo = 'B1' WHERE bns = 3"_s);
        // Title A has 10 + 2 copies; title B has 10 + 1 + 3 over its two lines.
        QCOMPARE(title("qgia", kTitoloA), 12);
        QCOMPARE(title("qgia", kTitoloB), 14);
        // A failure on the header's delete leaves every row as it was.
        const QStringList before = snapshot();
        // Makes the database reject the delete of header 12. The lines, the stock and the delivery
        // notes must then come back exactly as they were, which holds only if elimina does all its
        // work in one transaction.
        injectFailure(db(), u"fatte"_s, u"DELETE"_s, u"OLD.numero = 12"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, elimina(db(), clock_, t.rif));
        // Must come before the second elimina, which would otherwise hit the same failure.
        removeFailure(db(), u"fatte"_s);
        QCOMPARE(snapshot(), before);
        // The delete: copies back, both notes to invoice again, the counter kept.
        QVERIFY(!elimina(db(), clock_, t.rif));
        QCOMPARE(count("fatmo"), 0);
        QCOMPARE(count("fatte"), 0);
        QCOMPARE(title("qgia", kTitoloA), 10);
        QCOMPARE(title("qven", kTitoloA), 0);
        QCOMPARE(title("qgia", kTitoloB), 10);
        QCOMPARE(variant("egia"), 4);
        QCOMPARE(variant("even"), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte WHERE flagfa = 'B'"_s).toInt(), 2);
        // Deleting the note does not give its number back: the counter stays at 12.
        QCOMPARE(counter(), 12);
    }

    // Settles a stored note by cheque: one due date already marked paid, one journal row pointing
    // to it, and the header marked 'R'. A note not yet saved is refused, and so is one already
    // settled.
    void settlement()
    {
        // Another company's rows: the due-date code follows the whole table, the journal's the company.
        run(db(), u"INSERT INTO scadenze (codscadenza, codutente, tipmov, nrata) VALUES (7, 2, 'C', 1)"_s);
        run(db(), u"INSERT INTO pnota (codpnota, codutente, nriga) VALUES (40, 2, 1)"_s);
        QCOMPARE(saldaAssegno(db(), clock_, notaCredito(12), 2, 12).refusal->message, kNonMemorizzata);
        Testata t = testataNota(12);
        QVERIFY(!save(t, rigaNota(kTitoloB, u"-1"_s, u"10"_s, QString(), u"10"_s)).refusal);
        const EsitoSaldo s = saldaAssegno(db(), clock_, t.rif, 2, 12);
        QVERIFY(!s.refusal);
        // The highest due-date code in the whole table is 7, in company 2, so the next is 8.
        // Journal codes count per company, so company 2's 40 is ignored and company 1 starts at 1.
        QCOMPARE(s.saldo.cod_scadenza, 8);
        QCOMPARE(s.saldo.num_pnota, 1);
        QCOMPARE(value(u"SELECT regis FROM fatte WHERE numero = 12"_s).toString(), u"R"_s);
        Query d = run(db(), u"SELECT * FROM scadenze WHERE codscadenza = 8"_s);
        QVERIFY(d.next());
        QCOMPARE(d.text(u"pagato"_s), u"Si"_s);
        QCOMPARE(d.text(u"tipo"_s), u"F"_s);
        QCOMPARE(d.text(u"tipmov"_s), u"C"_s);
        QCOMPARE(d.integer(u"nrata"_s), 1);
        QCOMPARE(d.integer(u"codclifor"_s), 2);
        // The document number stored here is the due date's own code, 8, and not the note's
        // number, 12.
        QCOMPARE(d.text(u"numdocumento"_s).trimmed(), u"8"_s);
        // One copy at -10 with 10 % VAT gives -11. The amount keeps its minus sign in the due date
        // and on the 'D' side of the journal row.
        QCOMPARE(d.currency(u"importo"_s), eur("-11"));
        QCOMPARE(d.currency(u"timporto"_s), eur("-11"));
        QCOMPARE(dateFromVariant(d.value(u"datascadenza"_s)), kOggi);
        QCOMPARE(d.text(u"note"_s).trimmed(), u"ASSEGNO"_s);
        Query j = run(db(), u"SELECT * FROM pnota WHERE codutente = 1"_s);
        QVERIFY(j.next());
        QCOMPARE(j.integer(u"codpnota"_s), 1);
        QCOMPARE(j.integer(u"codscadenza"_s), 8);
        QCOMPARE(j.text(u"da"_s), u"D"_s);
        QCOMPARE(j.currency(u"importod"_s), eur("-11"));
        QVERIFY(!j.next());
        // Again: refused, nothing written; a line saved after keeps the mark.
        const QStringList before = snapshot();
        QCOMPARE(saldaAssegno(db(), clock_, t.rif, 2, 12).refusal->message, kGiaRegistrata);
        QCOMPARE(snapshot(), before);
        // Saving a line rewrites the header, which must not clear the 'R' or the note could be
        // settled twice.
        QVERIFY(!save(t, rigaNota(kTitoloB, u"-1"_s)).refusal);
        QCOMPARE(value(u"SELECT regis FROM fatte WHERE numero = 12"_s).toString(), u"R"_s);
    }

    // The note carries its customer's payment terms (for company 2 the
    // second ones when the customer has them), and the posting run makes its
    // instalments from them: no code nobody chose.
    void paymentTermsOfTheCustomer()
    {
        // Terms 30 mean two instalments, at 30 and 60 days; the four remaining terms are unused.
        run(db(), u"INSERT INTO tabsca (tcod, tdsc, tnrate, tprima, tseconda, tterza, tquarta, tquinta, tsesta, finemese) "
                  "VALUES (30, 'RIBA 30/60', 2, 30, 60, 0, 0, 0, 0, 'No')"_s);
        // The two codes differ so that the test can tell which one each company's note received.
        run(db(), u"UPDATE clienti SET codpagamento = 30, codpagamento2 = 12 WHERE codcliente = 2"_s);
        insertRow(db(), u"pregistri"_s, {{u"codutente"_s, 1}, {u"codice"_s, u"RV"_s}, {u"anno"_s, 2026}, {u"ultnum"_s, 0}});
        Testata t = testataNota(12);
        QVERIFY(!save(t, rigaNota(kTitoloB, u"-2"_s)).refusal);
        QCOMPARE(value(u"SELECT codpagamento FROM fatte WHERE numero = 12"_s).toInt(), 30);
        Accounting::Posting::Parametri p;
        p.codutente = 1;
        p.anno = 2026;
        p.oggi = kOggi;
        p.gruppo_bolli = p.gruppo_ricavi = p.gruppo_trasporti = 60;
        const Accounting::Posting::Esito e = Accounting::Posting::registra(db(), p);
        QVERIFY2(e.completo(), qPrintable(e.messaggi.join(u'\n')));
        Query q = run(db(), u"SELECT nrata, importo, codpagamento, datascadenza FROM scadenze WHERE annopa = 2026 "
                            "ORDER BY nrata"_s);
        QStringList rate;   // 2 copies of 20,00 with VAT 4%, in two
        while (q.next())
            rate << u"%1 %2 %3 %4"_s.arg(q.integer(u"nrata"_s))
                        .arg(q.currency(u"importo"_s).format(u"0.00"))
                        .arg(q.integer(u"codpagamento"_s))
                        .arg(q.date(u"datascadenza"_s).toString(u"dd/MM/yyyy"_s));
        const QDate d = kOggi;
        // 2 x 20,00 is 40,00, plus 4 % VAT 41,60, split in two equal parts of 20,80, negative for
        // a credit note. Each instalment carries code 30, and its date counts from kOggi.
        QCOMPARE(rate, (QStringList{u"1 -20,80 30 %1"_s.arg(d.addDays(30).toString(u"dd/MM/yyyy"_s)),
                                    u"2 -20,80 30 %1"_s.arg(d.addDays(60).toString(u"dd/MM/yyyy"_s))}));
        // Company 2 takes the customer's second terms.
        Testata second = testataNota(1);
        second.rif.codutente = 2;
        // Counters are kept per company. Without this row the save would be refused for a missing
        // counter, as in the "no counter" case.
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (2, 'FA', 2026, 0)"_s);
        QVERIFY(!save(second, rigaNota(kTitoloB, u"-1"_s)).refusal);
        QCOMPARE(value(u"SELECT codpagamento FROM fatte WHERE codutente = 2 AND numero = 1"_s).toInt(), 12);
    }

    // tenibile accepts a note not yet stored and one made of ordinary lines. It turns down a note
    // with a line flagged 'O' or with an amount in bolli.
    void keptWhole()
    {
        Testata t = testataNota(12);
        QVERIFY(tenibile(db(), t.rif));
        QVERIFY(!save(t, rigaNota(kTitoloB, u"-1"_s)).refusal);
        QVERIFY(tenibile(db(), t.rif));
        run(db(), u"UPDATE fatmo SET bflag1 = 'O'"_s);
        QVERIFY(!tenibile(db(), t.rif));
        // Puts the line flag back to an accepted value first, so the refusal below can come only
        // from bolli.
        run(db(), u"UPDATE fatmo SET bflag1 = 'V'"_s);
        run(db(), u"UPDATE fatte SET bolli = 20000"_s);
        QVERIFY(!tenibile(db(), t.rif));
        // Its lines under the grid's names.
        const QList<QVariantMap> lines = leggiRighe(db(), t.rif);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].value(u"Codice"_s).toString().trimmed(), kTitoloB);
        QCOMPARE(lines[0].value(u"Quantita"_s).toLongLong(), -1);
        // The grid's row carries the total as raw Currency units, so it is compared with units()
        // and not with an amount in euros.
        QCOMPARE(lines[0].value(u"Totale"_s).toLongLong(), eur("-20").units());
    }
};

// Runs on a QCoreApplication without a display, so nothing in this class may create a widget.
QTEST_GUILESS_MAIN(TestNotaCredito)
#include "tst_notacredito.moc"
