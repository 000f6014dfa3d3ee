// Customer orders from the METEOR file on both engines: the orders and lines
// the records give, their numbers taken inside the run (also by two
// workstations at once), the addition to the company's last order, the bar,
// and every refusal leaving the database as it was.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "documents/ddtorder.h"
#include "documents/saleinvoice.h"
#include "faults.h"
#include "sales/customerorders.h"
#include "stock/handheld/terminalorders.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Stock::OrdiniTerminale;

namespace {
// Two different days of the same year. The header check on dataor expects kData, so a run that
// stored the clock's day would fail there, and every expected number relies on both days falling
// in 2026.
const QDate kOggi(2026, 12, 17);
const QDate kData(2026, 12, 10);

// An order record: customer at 6-9, EAN at 10-22, quantity at 53-57.
QString ordine(const QString& cliente, const QString& ean, const QString& qty)
{
    // The pieces add up to 5 + 4 + 13 + 30 + 5 = 57 characters. Justifying pads but does not cut,
    // so an argument longer than its field would push the later columns to the right.
    return u"00001"_s + cliente.rightJustified(4, u' ') + ean.leftJustified(13, u' ') + QString(30, u'-')
        + qty.rightJustified(5, u' ');
}

// A title record: EAN at 1-13, quantity at 36-40.
QString titolo(const QString& ean, const QString& qty)
{
    // Also 57 characters long: the EAN padded to 35, the quantity in the next 5 and 17 of filler.
    // The quantity is left-aligned here, while ordine() aligns it to the right.
    return ean.leftJustified(35, u' ') + qty.leftJustified(5, u' ') + QString(17, u'x');
}
} // namespace

// Each test function, and each data row, starts with a fresh database and a fresh directory made
// by init(), so the order numbers expected below begin again from the same seed. The helpers
// before the slots write the terminal's file, run the import for company 1 and turn the stored
// lines into strings that compare in one step.
class TestTerminalOrders : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<QTemporaryDir> dir_;
    // The import takes its notion of today from this clock, so results do not depend on the day
    // the tests run. aggiungiAOrdine is given no date at all, and the clock is what ties it to
    // 2026.
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql) { return scalar(db(), sql); }
    // Counts headers and lines of every company and year together, so a row left behind anywhere
    // shows. It does not notice a changed quantity in an existing row, which is why addRefusals()
    // also reads the quantity itself.
    qint64 written() { return value(u"SELECT (SELECT COUNT(*) FROM testa) + (SELECT COUNT(*) FROM movimenti)"_s).toLongLong(); }
    QString path() { return dir_->filePath(u"eacq.dat"_s); }
    // Replaces the whole file on each call, ending each record with CR LF; an empty list leaves a
    // file of zero bytes. toLatin1() keeps one byte per character, so columns equal byte
    // positions. A failed QVERIFY returns from this helper only, not from the test that called it.
    void write(const QStringList& lines)
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& l : lines) f.write(l.toLatin1() + "\r\n");
    }
    // Runs the import for company 1 with the order date kData. Without a list the callback is
    // still installed but drops the values, so the same path is exercised whether or not a test
    // looks at the bar.
    Esito crea(QList<qint32>* bar = nullptr)
    {
        Avanzamento a;
        a.barra = [bar](qint32 v) { if (bar) bar->append(v); };
        return creaOrdini(db(), clock_, path(), 1, kData, a);
    }
    // Each line of company 1, 2026, as numero|bns|articoli|eanrig|quantita|colli|prezzo|totrig.
    QStringList lines(const QString& where = u"codute = 1"_s)
    {
        // The condition is pasted into the SQL and replaces the default one, so callers that pass
        // their own must name the company themselves. The order by number and then line makes the
        // resulting list comparable as a whole.
        Query l = run(db(), u"SELECT bnumer, bns, articoli, eanrig, quantita, colli, prezzo, totrig FROM movimenti "
                            "WHERE bannoc = 2026 AND "_s + where + u" ORDER BY bnumer, bns"_s);
        QStringList got;
        while (l.next())
            got << QString::number(l.integer(u"bnumer"_s)) + u'|' + QString::number(l.integer(u"bns"_s)) + u'|'
                    + l.text(u"articoli"_s) + u'|' + l.text(u"eanrig"_s) + u'|'
                    + QString::number(l.currency(u"quantita"_s).units() / 10000) + u'|'
                    + QString::number(l.integer(u"colli"_s)) + u'|'
                    + QString::number(l.currency(u"prezzo"_s).units()) + u'|'
                    + QString::number(l.currency(u"totrig"_s).units());
        return got;
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        // QSKIP leaves init() and skips the test, so nothing below touches a database that could
        // not be set up.
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        dir_ = std::make_unique<QTemporaryDir>();
        App::seedCompanyDatabase(db(), 1, u"LIBRERIA DI PROVA"_s);
        // Customers 5 and 1234 buy on price list 01 and customer 7 on list 02, so the same title
        // gets a different price depending on the customer in the record.
        run(db(), u"INSERT INTO clienti (codcliente, dsccliente, codlis) VALUES (5, 'ROSSI MARIO', '01'), "
                  "(7, 'BIANCHI', '02'), (1234, 'VERDI', '01')"_s);
        // Company 1's last order of 2026 is 10; another company's and another year's are higher.
        run(db(), u"INSERT INTO testa (codutente, anno, numero, cliente, dsccliente) VALUES (1, 2026, 10, 5, 'ROSSI'), "
                  "(1, 2026, 3, 5, 'ROSSI'), (2, 2026, 40, 5, 'ROSSI'), (1, 2025, 99, 5, 'ROSSI')"_s);
        // Each article serves a case: a description longer than 35 characters with a pack of 2, a
        // short code stored with leading zeros, a pack size of 0, a title known only by its full
        // code, and one coded with twelve digits. The catalogue prices differ from the list prices
        // below, so a test can tell which one was used.
        run(db(), u"INSERT INTO articoli (codart, desart, ivart, umart, imbart, prezzo) VALUES "
                  "('9788804000009', 'UNA DESCRIZIONE MOLTO LUNGA CHE SUPERA I TRENTACINQUE CARATTERI', '04', 'PZ', 2, 150000), "
                  "('0000012345678', 'CODICE CORTO', '22', 'CF', 1, 50000), "
                  "('9788804000016', 'SENZA IMBALLO', '04', 'PZ', 0, 90000), "
                  "('9788804668237', 'I PROMESSI SPOSI', '04', 'PZ', 1, 120000), "
                  "('978880400003', 'DODICI CIFRE', '04', 'PZ', 1, 60000)"_s);
        // 9788804000023 is listed here and has a list price, but has no row in articoli.
        // 9788804668237 and 978880400003 are the reverse: they are in articoli and absent here,
        // which forces the search by code.
        run(db(), u"INSERT INTO codean (eanare, codare) VALUES ('9788804000009', '9788804000009'), "
                  "('0000012345678', '0000012345678'), ('9788804000016', '9788804000016'), "
                  "('9788804000023', '9788804000023')"_s);
        run(db(), u"INSERT INTO listi01 (codart, codlis, przart) VALUES ('9788804000009', '01', 120000), "
                  "('9788804000009', '02', 130000), ('0000012345678', '01', 45000), ('9788804000016', '01', 80000), "
                  "('9788804000023', '01', 70000), ('9788804668237', '01', 110000), ('978880400003', '01', 55000)"_s);
    }
    void cleanup()
    {
        inst_.reset();
        dir_.reset();
    }

    void numbersShown()
    {
        // The highest number counts, not the last inserted: order 3 is added after order 10. Order
        // 40 of company 2 and order 99 of 2025 must not raise it.
        const Numeri uno = numeri(db(), 1, 2026);
        QCOMPARE(uno.ultimo, 10);
        QCOMPARE(uno.primoLibero, 11);
        // Company 3 has no orders, so the last number reads 0 and the first free one is 1.
        const Numeri nessuno = numeri(db(), 3, 2026);
        QCOMPARE(nessuno.ultimo, 0);
        QCOMPARE(nessuno.primoLibero, 1);
    }

    void newOrders_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("headers");   // numero|cliente|codlis
        QTest::addColumn<QStringList>("expected");
        // A new order starts whenever the customer differs from the record before, so the last
        // record for 5 opens order 13 instead of joining 11. "5" and "0005" are the same customer.
        // The line total is packs times price: 3 copies with a pack of 2 give 6, and 6 x 120000 =
        // 720000. A pack size of 0 gives a total of 0.
        QTest::newRow("customers 5, 5, 7, 5: three orders")
            << QStringList{ordine(u"5"_s, u"9788804000009"_s, u"3"_s), ordine(u"0005"_s, u"9788804000016"_s, u"1"_s),
                           ordine(u"7"_s, u"9788804000009"_s, u"1"_s), ordine(u"5"_s, u"9788804000009"_s, u"  12 "_s)}
            << QStringList{u"11|5|01"_s, u"12|7|02"_s, u"13|5|01"_s}
            << QStringList{u"11|1|9788804000009|9788804000009|3|6|120000|720000"_s,
                           u"11|2|9788804000016|9788804000016|1|0|80000|0"_s,
                           u"12|1|9788804000009|9788804000009|1|2|130000|260000"_s,
                           u"13|1|9788804000009|9788804000009|12|24|120000|2880000"_s};
        // The eight digits are filled with five zeros on the left to make the thirteen of the
        // stored code. Repeated records are not merged in a new order, unlike in an addition to an
        // existing one.
        QTest::newRow("short EAN keeps its zeros; a code twice makes two lines")
            << QStringList{ordine(u"1234"_s, u"12345678"_s, u"2"_s), ordine(u"1234"_s, u"12345678"_s, u"1"_s)}
            << QStringList{u"11|1234|01"_s}
            << QStringList{u"11|1|0000012345678|0000012345678|2|2|45000|90000"_s,
                           u"11|2|0000012345678|0000012345678|1|1|45000|45000"_s};
        // The first title is unknown everywhere and gets price 0. The second is in the EAN table
        // and the price list but not in articoli, so it becomes 999999, keeps the list price 70000
        // and still totals 0. The third is found, and its blank quantity is read as 0 without a
        // refusal.
        QTest::newRow("titles not found: 999999, no price")
            << QStringList{ordine(u"5"_s, u"1111111111111"_s, u"4"_s), ordine(u"5"_s, u"9788804000023"_s, u"1"_s),
                           ordine(u"5"_s, u"9788804000009"_s, u""_s)}
            << QStringList{u"11|5|01"_s}
            << QStringList{u"11|1|999999|1111111111111|4|0|0|0"_s, u"11|2|999999|9788804000023|1|0|70000|0"_s,
                           u"11|3|9788804000009|9788804000009|0|0|120000|0"_s};
        // EANs the EAN table does not hold: the catalogue by the code as read
        // (a title coded by its whole EAN, as the demo codes them), then by
        // its first twelve characters; priced from the list by the code found.
        QTest::newRow("titles by code when the EAN table lacks them")
            << QStringList{ordine(u"5"_s, u"9788804668237"_s, u"2"_s), ordine(u"5"_s, u"9788804000030"_s, u"1"_s)}
            << QStringList{u"11|5|01"_s}
            << QStringList{u"11|1|9788804668237|9788804668237|2|2|110000|220000"_s,
                           u"11|2|978880400003|9788804000030|1|1|55000|55000"_s};
        // A blank line is no record: the orders around it are read as if it were not there.
        QTest::newRow("blank lines left out")
            << QStringList{ordine(u"5"_s, u"9788804000009"_s, u"3"_s), QString(), QString(57, u' '),
                           ordine(u"5"_s, u"9788804000016"_s, u"1"_s)}
            << QStringList{u"11|5|01"_s}
            << QStringList{u"11|1|9788804000009|9788804000009|3|6|120000|720000"_s,
                           u"11|2|9788804000016|9788804000016|1|0|80000|0"_s};
    }
    void newOrders()
    {
        QFETCH(QStringList, records);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, expected);
        write(records);
        const Esito e = crea();
        // The conditional keeps the message from being read through a refusal that is not there.
        // The same form is used wherever a run is expected to succeed.
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.anno, qint16(2026));
        // The count covers the lines of all the orders in the run, so it must equal the full
        // expected list and not that of one order.
        QCOMPARE(e.righeNuove, int(expected.size()));
        // The lower bound leaves out the seeded orders 3 and 10, so only what the run created is
        // compared.
        Query h = run(db(), u"SELECT numero, cliente, codlis FROM testa WHERE codutente = 1 AND anno = 2026 AND "
                            "numero > 10 ORDER BY numero"_s);
        QStringList got;
        while (h.next())
            got << QString::number(h.integer(u"numero"_s)) + u'|' + QString::number(h.integer(u"cliente"_s)) + u'|'
                    + h.text(u"codlis"_s);
        QCOMPARE(got, headers);
        QCOMPARE(e.numeri.size(), headers.size());
        QCOMPARE(lines(), expected);
        // The import leaves the terminal's file where it is, also after success.
        QVERIFY(QFile::exists(path()));
    }

    // An imported order is an open order like a typed one: header "L",
    // lines open ("O"), title lines of sold copies, the customer's terms.
    void headerAndLineFields()
    {
        // The seed gives customer 5 no payment terms, so the 12 found in the header further down
        // can only have come from this update.
        run(db(), u"UPDATE clienti SET codpagamento = 12 WHERE codcliente = 5"_s);
        // One known and one unknown title for the same customer, so both kinds of line are checked
        // within order 11.
        write({ordine(u"5"_s, u"9788804000009"_s, u"3"_s), ordine(u"5"_s, u"1111111111111"_s, u"1"_s)});
        QVERIFY(!crea().refusal);
        Query h = run(db(), u"SELECT * FROM testa WHERE codutente = 1 AND numero = 11"_s);
        QVERIFY(h.next());
        QCOMPARE(h.integer(u"anno"_s), 2026);
        QCOMPARE(h.date(u"dataor"_s), kData);
        QCOMPARE(h.text(u"dsccliente"_s).trimmed(), u"ROSSI MARIO"_s);
        QCOMPARE(h.integer(u"cliente"_s), 5);
        QCOMPARE(h.text(u"codlis"_s), u"01"_s);
        QCOMPARE(h.text(u"flagfa"_s), u"L"_s);
        QCOMPARE(h.integer(u"codpagamento"_s), 12);
        Query l = run(db(), u"SELECT * FROM movimenti WHERE codute = 1 AND bannoc = 2026 AND bnumer = 11 ORDER BY bns"_s);
        QVERIFY(l.next());
        // The catalogue description is cut to its first 35 characters, in the middle of a word.
        QCOMPARE(l.text(u"descrizione"_s), u"UNA DESCRIZIONE MOLTO LUNGA CHE SUP"_s);
        QCOMPARE(l.text(u"unitam"_s), u"PZ"_s);
        QCOMPARE(l.text(u"iva"_s), u"04"_s);
        QCOMPARE(l.integer(u"imballo"_s), 2);
        QCOMPARE(l.text(u"bflag2"_s), u"O"_s);
        QCOMPARE(l.text(u"bflag1"_s), u"V"_s);
        QCOMPARE(l.text(u"tipmov"_s), u"AR"_s);
        QVERIFY(l.next());
        QCOMPARE(l.text(u"bflag2"_s), u"O"_s);
        // A title that is not found still makes an open line, with fixed text and placeholder
        // values where the catalogue would have supplied unit, VAT code and pack size.
        QCOMPARE(l.text(u"descrizione"_s), kNonTrovato);
        QCOMPARE(l.text(u"unitam"_s), u"00"_s);
        QCOMPARE(l.text(u"iva"_s), u"0"_s);
        QCOMPARE(l.integer(u"imballo"_s), 0);
    }

    // Imported orders go the way typed ones go: listed among the open
    // orders, totalled, delivered by a note and invoiced, the stock moving
    // once for each.
    void importedOrdersListedDeliveredInvoiced()
    {
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno, conto_dep, posi, causale, porto, archi) "
                  "VALUES ('DDTVEN', 'DDT vendita', 'SI', 'B1', '', '', 'B', 1, 1, ''), "
                  "('FATTIMM', 'Fattura immediata', 'SI', 'FA', '', '', 'V', 0, 0, 'C')"_s);
        // The counters hold the last number given, so the note must come out as 42 and the invoice
        // as 4.
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'B1', 2026, 41), (1, 'FA', 2026, 3)"_s);
        // Removed before being inserted, so that whatever the seed holds for code 22, a single row
        // with the rate 22 remains for the totals below.
        run(db(), u"DELETE FROM aliquote WHERE codali = '22'"_s);
        run(db(), u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('22', 'Aliquota 22', 22)"_s);
        // A starting stock of 10 makes each movement visible: 2 copies leave with the note and 3
        // with the invoice, so a movement booked twice or left out would miss the final 5.
        run(db(), u"UPDATE articoli SET qgia = 10 WHERE codart = '0000012345678'"_s);
        // Order 11: customer 5, 2 copies at 4,50 (VAT 22); order 12: customer 1234, 3 copies.
        write({ordine(u"5"_s, u"12345678"_s, u"2"_s), ordine(u"1234"_s, u"12345678"_s, u"3"_s)});
        QVERIFY(!crea().refusal);

        Sales::OrdiniClienti::Selezione lista;   // the list opens on the open orders ("L")
        lista.codutente = 1;
        lista.anno = 2026;
        QList<qint32> listed;
        for (const Sales::OrdiniClienti::RigaOrdine& r : Sales::OrdiniClienti::elenco(db(), lista)) listed << r.numero;
        QCOMPARE(listed, (QList<qint32>{11, 12}));
        // 2 x 4,50 = 9,00 + 22% = 1,98.
        const Documents::Ddt::TotaliMerce t = Documents::Ddt::totaliOrdine(db(), 1, 2026, 11);
        QVERIFY(t.righe);
        QCOMPARE(t.imponibile, Currency::fromUnits(90000));
        QCOMPARE(t.iva, Currency::fromUnits(19800));

        // Only order 11 is delivered. Order 12 stays open and is invoiced directly, so each way of
        // closing an imported order is tried once.
        Documents::Ddt::Elabora nota;
        nota.codutente = 1;
        nota.anno = 2026;
        nota.ordine = 11;
        nota.cod_tipo_doc = u"DDTVEN"_s;
        nota.tipo = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
        nota.causa = u"Vendita"_s;
        nota.trasporto.data_doc = kData;
        const Documents::Ddt::EsitoElabora consegna = Documents::Ddt::elabora(db(), clock_, nota);
        QVERIFY2(!consegna.refusal, qPrintable(consegna.refusal ? consegna.refusal->message : QString()));
        QCOMPARE(consegna.numero, 42);
        QCOMPARE(value(u"SELECT quantita FROM bolmo WHERE bnumer = 42"_s).toInt(), 2);
        // The header flag moves from "L" to "B" on delivery, and to "F" for the order invoiced
        // below. That change is what takes both out of the list of open orders.
        QCOMPARE(value(u"SELECT flagfa FROM testa WHERE codutente = 1 AND numero = 11"_s).toString(), u"B"_s);

        Documents::SaleInvoice::Request fattura;
        fattura.tables = Documents::SaleInvoice::tabelleOrdine();
        fattura.ordine = true;
        // The request holds a pointer to the clock; clock_ is a member of the test object, so it
        // outlives the call.
        fattura.clock = &clock_;
        fattura.sale = Sales::SaleKey{1, 2026, 12};
        fattura.cod_tipo_doc = u"FATTIMM"_s;
        fattura.serie = u"FA"_s;
        fattura.testata.dataor = kData;
        const Documents::SaleInvoice::Result f = Documents::SaleInvoice::crea(db(), fattura);
        QVERIFY2(f.ok(), qPrintable(f.refusal ? f.refusal->message : QString()));
        QCOMPARE(f.numero, 4);
        QCOMPARE(value(u"SELECT quantita FROM fatmo WHERE bnumer = 4"_s).toInt(), 3);
        QCOMPARE(value(u"SELECT flagfa FROM testa WHERE codutente = 1 AND numero = 12"_s).toString(), u"F"_s);
        // Stock 10 - 2 delivered - 3 invoiced.
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '0000012345678'"_s).toInt(), 5);
        QVERIFY(Sales::OrdiniClienti::elenco(db(), lista).isEmpty());

        // Copies added to the delivered order make a new open line (the
        // delivered one stays as it was) and open the order again.
        write({titolo(u"12345678"_s, u"1"_s)});
        // The title matches the line already in order 11, but that line is now marked "F", so it
        // is not raised. The new line costs 50000, the price in articoli, although the import had
        // used 45000 from the customer's list.
        const Esito aggiunta = aggiungiAOrdine(db(), clock_, path(), 1, 11);
        QVERIFY2(!aggiunta.refusal, qPrintable(aggiunta.refusal ? aggiunta.refusal->message : QString()));
        QCOMPARE(aggiunta.righeNuove, 1);
        QCOMPARE(aggiunta.righeAumentate, 0);
        QCOMPARE(lines(u"codute = 1 AND bnumer = 11 AND bflag2 = 'O'"_s),
                 QStringList{u"11|2|0000012345678|0000012345678|1|1|50000|50000"_s});
        QCOMPARE(lines(u"codute = 1 AND bnumer = 11 AND bflag2 = 'F'"_s),
                 QStringList{u"11|1|0000012345678|0000012345678|2|2|45000|90000"_s});
        listed.clear();
        for (const Sales::OrdiniClienti::RigaOrdine& r : Sales::OrdiniClienti::elenco(db(), lista)) listed << r.numero;
        // Order 11 is back among the open ones, while the invoiced order 12 stays out.
        QCOMPARE(listed, QList<qint32>{11});
    }

    // The bar: 1000 / records, halves to even, never past 1200.
    void bar_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("last");
        // 1000 / 3 is rounded to 333, so the bar ends at 999. With 7 records the step is 143 and
        // the end 1001: the rounding is not corrected on the last record.
        QTest::newRow("3") << 3 << 333 << 999;
        QTest::newRow("7") << 7 << 143 << 1001;
        QTest::newRow("610: full from the 600th") << 610 << 2 << 1200;
        // 1000 / 2000 is exactly 0.5, and a half goes to the even neighbour, here 0, so the bar is
        // still called for each record but never moves.
        QTest::newRow("2000: still") << 2000 << 0 << 0;
    }
    void bar()
    {
        QFETCH(int, records);
        QFETCH(int, step);
        QFETCH(int, last);
        // All the records are the same, so they form a single order and the number of calls
        // depends on the records alone.
        write(QStringList(records, ordine(u"5"_s, u"9788804000009"_s, u"1"_s)));
        QList<qint32> bar;
        QVERIFY(!crea(&bar).refusal);
        QCOMPARE(bar.size(), records);
        QCOMPARE(bar.first(), step);
        QCOMPARE(bar.last(), last);
        // The last value alone would not show an overshoot in between. With 610 records and a step
        // of 2, the 600th call reaches 1200 and the ten after it must stay there.
        QVERIFY(*std::max_element(bar.cbegin(), bar.cend()) <= 1200);
        if (records == 610) QCOMPARE(bar.at(599), 1200);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("message");
        const QString buona = ordine(u"5"_s, u"9788804000009"_s, u"3"_s);
        // The quantity ends in the letter O, not a zero. A good record comes first in most of
        // these rows, so a refusal must also leave out what was already readable.
        QTest::newRow("malformed quantity") << QStringList{buona, ordine(u"5"_s, u"9788804000009"_s, u"1O"_s)}
                                            << u"eacq.dat, riga 2: quantità non valido ..."_s;
        QTest::newRow("malformed customer") << QStringList{buona, ordine(u"A5"_s, u"9788804000009"_s, u"1"_s)}
                                            << u"eacq.dat, riga 2: cliente non valido ..."_s;
        QTest::newRow("customer 0") << QStringList{buona, buona, ordine(u"0"_s, u"9788804000009"_s, u"1"_s)}
                                    << u"eacq.dat, riga 3: codice cliente mancante"_s;
        QTest::newRow("blank customer first") << QStringList{ordine(u""_s, u"9788804000009"_s, u"1"_s), buona}
                                              << u"eacq.dat, riga 1: codice cliente mancante"_s;
        QTest::newRow("blank customer after a blank line")
            << QStringList{buona, QString(), ordine(u""_s, u"9788804000009"_s, u"1"_s)}
            << u"eacq.dat, riga 3: codice cliente mancante"_s;
        // The EAN begins at column 10 and the character follows five digits, hence column 15. The
        // message gives the column in the record, not the position inside the field.
        QTest::newRow("control character")
            << QStringList{buona, ordine(u"5"_s, u"97888\u009d4000009"_s, u"1"_s)}
            << u"eacq.dat, riga 2, colonna 15: carattere non ammesso (codice 0x9D)"_s;
        QTest::newRow("unknown customer") << QStringList{buona, ordine(u"8"_s, u"9788804000009"_s, u"1"_s)}
                                          << u"eacq.dat, riga 2: il cliente 8 non esiste in archivio"_s;
        QTest::newRow("empty file") << QStringList{} << u"non contiene dati"_s;
    }
    void refusals()
    {
        QFETCH(QStringList, records);
        QFETCH(QString, message);
        write(records);
        const qint64 before = written();
        const Esito e = crea();
        QVERIFY(e.refusal);
        // Only a part of the message is compared, so any text around it is free to differ.
        QVERIFY2(e.refusal->message.contains(message), qPrintable(e.refusal->message));
        QCOMPARE(written(), before);
        QVERIFY(QFile::exists(path()));
    }

    void missingFileAndCompany()
    {
        const qint64 before = written();
        // Nothing has been written yet and the directory is new, so the file is truly absent.
        // fileMancante lets a caller tell this case from other refusals without comparing text.
        Esito e = crea();
        QVERIFY(e.refusal);
        QVERIFY(e.fileMancante);
        QCOMPARE(e.refusal->message, kFileNonEsiste);
        // A good file is put in place first, so that company 0 is the only reason left for the
        // second refusal.
        write({ordine(u"5"_s, u"9788804000009"_s, u"3"_s)});
        e = creaOrdini(db(), clock_, path(), 0, kData);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kAziendaMancante);
        QCOMPARE(written(), before);
    }

    // A failure on the third line leaves neither the first order nor the second.
    void failureMidway()
    {
        write({ordine(u"5"_s, u"9788804000009"_s, u"3"_s), ordine(u"7"_s, u"9788804000009"_s, u"1"_s),
               ordine(u"7"_s, u"9788804000016"_s, u"1"_s)});
        injectFailure(db(), u"movimenti"_s, u"INSERT"_s, u"NEW.bnumer = 12 AND NEW.bns = 2"_s);
        const qint64 before = written();
        // A database error comes out as an exception, unlike the problems of input, which come
        // back in the refusal.
        QVERIFY_THROWS_EXCEPTION(std::exception, crea());
        removeFailure(db(), u"movimenti"_s);
        QCOMPARE(written(), before);
    }

    void twoWorkstations()
    {
        write({ordine(u"5"_s, u"9788804000009"_s, u"3"_s), ordine(u"7"_s, u"9788804000009"_s, u"1"_s)});
        // One place for each workstation, so neither writes where the other does. A refused run
        // leaves its list empty, and the size checks below catch it before any element is read.
        std::array<QList<qint32>, 2> got;
        const QString file = path();
        const auto errors = atOnce(inst_->address(), [&](Database& own, int which) {
            const Esito e = creaOrdini(own, clock_, file, 1, kData);
            if (!e.refusal) got[which] = e.numeri;
        });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(got[0].size(), 2);
        QCOMPARE(got[1].size(), 2);
        // The four numbers must be distinct and without gaps, whichever workstation goes first. A
        // run that worked out its numbers beforehand would give 11 and 12 twice.
        QCOMPARE(QSet<qint32>({got[0][0], got[0][1], got[1][0], got[1][1]}), QSet<qint32>({11, 12, 13, 14}));
        // Each workstation's orders follow one another.
        QCOMPARE(got[0][1], got[0][0] + 1);
        QCOMPARE(got[1][1], got[1][0] + 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti WHERE codute = 1 AND bannoc = 2026"_s).toInt(), 4);
    }

    // --- "Aggiunge a Ordine" ----------------------------------------------------------------

    void addToOrder()
    {
        // Order 10 holds the code twice (the first line is raised) and a line
        // without pack size; company 2's order 10 holds it too and stays.
        run(db(), u"INSERT INTO testa (codutente, anno, numero, cliente) VALUES (2, 2026, 10, 5)"_s);
        // Inserted out of order and with a gap: the highest line number is 5, so new lines must
        // start at 6, not at 4. The lines give no bflag2 and are raised all the same.
        run(db(), u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, articoli, eanrig, quantita, colli, prezzo, totrig) "
                  "VALUES (1, 2026, 10, 2, '9788804000009', '9788804000009', 20000, 4, 150000, 600000), "
                  "(1, 2026, 10, 5, '9788804000009', '9788804000009', 10000, 2, 150000, 300000), "
                  "(1, 2026, 10, 3, '9788804000016', '9788804000016', 10000, 0, 90000, 0), "
                  "(2, 2026, 10, 1, '9788804000009', '9788804000009', 10000, 2, 150000, 300000)"_s);
        // The short code comes twice, and both records end in one new line of 1 + 2 = 3 copies.
        write({titolo(u"9788804000009"_s, u"3"_s), titolo(u"12345678"_s, u"1"_s), titolo(u"9788804000016"_s, u"4"_s),
               titolo(u"12345678"_s, u"2"_s), titolo(u"1111111111111"_s, u"1"_s)});
        QList<qint32> bar;
        Avanzamento a;
        a.barra = [&bar](qint32 v) { bar.append(v); };
        const Esito e = aggiungiAOrdine(db(), clock_, path(), 1, 10, a);
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.numeri, QList<qint32>{10});
        // The new lines are 6 and 7, the raised ones 2 and 3. The second record of the short code,
        // which adds to a line made in this same run, counts in neither figure.
        QCOMPARE(e.righeNuove, 2);
        QCOMPARE(e.righeAumentate, 2);
        QCOMPARE(bar, (QList<qint32>{200, 400, 600, 800, 1000}));
        QCOMPARE(lines(u"codute = 1 AND bnumer = 10"_s),
                 (QStringList{u"10|2|9788804000009|9788804000009|5|10|150000|1500000"_s,
                              u"10|3|9788804000016|9788804000016|5|0|90000|0"_s,
                              u"10|5|9788804000009|9788804000009|1|2|150000|300000"_s,
                              u"10|6|0000012345678|0000012345678|3|3|50000|150000"_s,
                              u"10|7|999999|1111111111111|1|0|0|0"_s}));
        QCOMPARE(lines(u"codute = 2"_s), QStringList{u"10|1|9788804000009|9788804000009|1|2|150000|300000"_s});
        // The four seeded headers and the one added above: an addition creates no header.
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa"_s).toInt(), 5);
        QVERIFY(QFile::exists(path()));
    }

    // Order 10 deleted at one workstation while the terminal's file is added
    // to it at another: whichever goes first, no line of the order is left
    // behind its deleted header (the addition after the deletion finds no
    // order and says so).
    void addToAnOrderDeletedMeanwhile()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        run(db(), u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, articoli, eanrig, quantita, colli, prezzo, totrig) "
                  "VALUES (1, 2026, 10, 1, '9788804000009', '9788804000009', 20000, 4, 150000, 600000)"_s);
        write({titolo(u"9788804000009"_s, u"3"_s), titolo(u"9788804000016"_s, u"4"_s)});
        const QString file = path();
        Esito added;
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM movimenti WHERE codute = 1 AND bannoc = 2026 AND bnumer = 10 "
                                       "AND bns = 1 FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           if (which == 0)
                                               Sales::OrdiniClienti::eliminaOrdine(own, {1, 2026, 10});
                                           else
                                               added = aggiungiAOrdine(own, clock_, file, 1, 10, {});
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        // Either outcome is valid. If the addition goes first there is no refusal and the deletion
        // then removes its lines too; if the deletion goes first, this is the only refusal
        // accepted.
        if (added.refusal) QCOMPARE(added.refusal->message, ordineMancante(2026, 10));
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa WHERE codutente = 1 AND anno = 2026 AND numero = 10"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti WHERE codute = 1 AND bannoc = 2026 AND bnumer = 10"_s).toInt(), 0);
    }

    void addRefusals_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("message");
        const QStringList buone{titolo(u"9788804000009"_s, u"3"_s)};
        // 0 is the value numeri() gives as the last order when a company has none, so it is
        // answered with a message of its own rather than as an order not found.
        QTest::newRow("no order in the year") << 0 << buone << nessunOrdine(2026);
        // Number 40 exists in 2026, but under company 2, so the search must go by company as well
        // as by number.
        QTest::newRow("order of another company") << 40 << buone << ordineMancante(2026, 40);
        // The first record is good and would raise the line that addRefusals() puts in order 10,
        // so the bad second one must prevent that as well.
        QTest::newRow("malformed quantity") << 10 << QStringList{buone[0], titolo(u"9788804000009"_s, u"x"_s)}
                                            << u"eacq.dat, riga 2: quantità non valido ..."_s;
        QTest::newRow("empty file") << 10 << QStringList{} << u"non contiene dati"_s;
    }
    void addRefusals()
    {
        QFETCH(int, numero);
        QFETCH(QStringList, records);
        QFETCH(QString, message);
        run(db(), u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, eanrig, quantita) "
                  "VALUES (1, 2026, 10, 1, '9788804000009', 10000)"_s);
        write(records);
        const qint64 before = written();
        const Esito e = aggiungiAOrdine(db(), clock_, path(), 1, numero);
        QVERIFY(e.refusal);
        QVERIFY2(e.refusal->message.contains(message), qPrintable(e.refusal->message));
        QCOMPARE(written(), before);
        // The row count would stay the same if the line had been raised to 4 copies, 40000 units,
        // so the quantity is read directly. The table holds just this one line.
        QCOMPARE(value(u"SELECT quantita FROM movimenti"_s).toLongLong(), 10000);
    }
};

// Runs the slots without a GUI application. The moc file has to be included after it because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestTerminalOrders)
#include "tst_terminalorders.moc"
