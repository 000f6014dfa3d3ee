// The invoice of a counter sale on both engines: the lines (vouchers left
// out, remainders open above the sale's last line, amounts to the cent, no
// stock moved), the numbering (counter + 1, a used number, no counter row),
// the header with its marks and texts, the totals with stamp duty and
// transport charge, the type of a customer with its own, a sale invoiced
// once: a second run, two workstations at once, a failure halfway; a sale
// whose receipt is in doubt, not invoiced; and the invoice of a sale or of
// an order deleted, which gives back exactly what it took (twice in a row,
// across the daily closing, a line alone, two workstations at once).

#include "fatturafixture.h"
#include "core/paths.h"
#include "db/transaction.h"
#include "documents/invoicecreation.h"
#include "documents/invoicerun.h"
#include "documents/saleinvoice.h"
#include "faults.h"
#include "sales/dailyclosing.h"
#include "sales/saleclosing.h"
#include "sales/slsrpt.h"
#include "session/dailylog.h"
#include "workstations.h"

#include <QFile>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace Documents::SaleInvoice;

namespace {

Currency eur(const QString& text)
{
    return *Currency::parse(text);
}

// A sale line: code, kind, copies recorded, copies sold, price, total, VAT code.
struct L {
    QString articoli;
    QString bflag1 = u"V"_s;
    int colli = 1, quantita = 1;
    QString prezzo = u"12"_s, totrig = u"12"_s, iva = u"04"_s;
};

} // namespace

class TestSaleInvoice : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    int count(const QString& sql) { return value(sql).toInt(); }
    QVariant counter(qint16 anno = 2026) { return value(u"SELECT ultnum FROM numeri WHERE tipo = 'FA' AND anno = :a"_s, {{u"a"_s, anno}}); }
    void setCounter(int n) { run(db(), u"UPDATE numeri SET ultnum = :n WHERE tipo = 'FA' AND anno = 2026"_s, {{u"n"_s, n}}); }

    void storeSale(const QList<L>& lines, int firstBns = 1, const QString& righe = u"venmot"_s,
                   const QString& testata = u"ventet"_s)
    {
        run(db(), u"INSERT INTO %1 (codutente, anno, numero, cliente, dsccliente, regis, codlis, commesso, agente, flagfa, numfa) "
                  "VALUES (1, 2026, 8, 2, 'ROSSI MARIO', 'R', '01', 3, 0, 'L', 0)"_s.arg(testata));
        int bns = firstBns;
        for (const L& l : lines)
            run(db(), u"INSERT INTO %1 (codute, bannoc, bnumer, bns, articoli, descrizione, bflag1, bflag2, colli, quantita, "
                      "prezzo, totrig, iva, unitam, costof, cosmp, sconto, commesso, bdator, eanrig) VALUES (1, 2026, 8, :b, "
                      ":a, 'TITOLO', :k, '', :c, :q, :p, :t, :i, 'PZ', 80000, 80000, 0, 3, :d, :e)"_s.arg(righe),
                {{u"b"_s, bns++}, {u"a"_s, l.articoli}, {u"k"_s, l.bflag1}, {u"c"_s, l.colli}, {u"q"_s, l.quantita},
                 {u"p"_s, QVariant::fromValue(eur(l.prezzo))}, {u"t"_s, QVariant::fromValue(eur(l.totrig))},
                 {u"i"_s, l.iva}, {u"d"_s, kOggi}, {u"e"_s, l.articoli.left(13)}});
    }
    Request request(const QString& archivio = QString())
    {
        Request r;
        if (!archivio.isEmpty()) r.tables = Sales::SaleTables::per(2);
        r.sale = Sales::SaleKey{1, 2026, 8};
        r.cod_tipo_doc = u"FATTIMM"_s;
        r.serie = u"FA"_s;
        r.testata.dataor = kOggi;
        r.testata.dataus = kOggi;
        r.testata.oraus = u"10:15"_s;
        r.testata.causa = u"Vendita"_s;
        r.testata.aspetto = u"A vista"_s;
        r.testata.porto = u"Franco"_s;
        r.testata.acura = u"Mittente"_s;
        return r;
    }
    // Everything a run may write, as text.
    QStringList snapshot()
    {
        QStringList out;
        for (const QString& sql :
             {u"SELECT codart, qgia, qven, tipges FROM articoli ORDER BY codart"_s, u"SELECT * FROM numeri ORDER BY tipo, anno"_s,
              u"SELECT * FROM ventet"_s, u"SELECT * FROM venmot ORDER BY bns"_s, u"SELECT * FROM fatte ORDER BY anno, numero"_s,
              u"SELECT * FROM fatmo ORDER BY bnumer, bns"_s}) {
            for (Query q = run(db(), sql); q.next();) {
                QStringList cells;
                const QVariantMap row = q.row();
                for (auto it = row.begin(); it != row.end(); ++it) cells.append(it.key() + u'=' + it.value().toString());
                out.append(cells.join(u' '));
            }
        }
        return out;
    }
    QVariantMap invoiceLine(int bns)
    {
        Query q = run(db(), u"SELECT * FROM fatmo WHERE bnumer = 4 AND bns = :b"_s, {{u"b"_s, bns}});
        return q.next() ? q.row() : QVariantMap();
    }
    QVariantMap saleLine(int bns)
    {
        Query q = run(db(), u"SELECT * FROM venmot WHERE bnumer = 8 AND bns = :b"_s, {{u"b"_s, bns}});
        return q.next() ? q.row() : QVariantMap();
    }
    // The rows `sql` reads, each as text.
    // The rows `sql` reads, every column but those of `without`.
    QStringList rows(const QString& sql, const QStringList& without = {})
    {
        QStringList out;
        for (Query q = run(db(), sql); q.next();) {
            QStringList cells;
            const QVariantMap row = q.row();
            for (auto it = row.begin(); it != row.end(); ++it)
                if (!without.contains(it.key()))
                    cells.append(it.key() + u'=' + (it.value().isNull() ? u"<null>"_s : it.value().toString()));
            out.append(cells.join(u' '));
        }
        return out;
    }
    // Sale or order 8 (`kind` "ordine": order 8 of `testa`), header and lines as stored.
    QStringList document(const Sales::SaleTables& t)
    {
        return rows(t.sql(u"SELECT * FROM {testata} WHERE numero = 8"_s))
               + rows(t.sql(u"SELECT * FROM {righe} WHERE bnumer = 8 ORDER BY bns"_s));
    }
    // Invoice 4 as stored, but for the row identities: an invoice made again
    // is new rows, each with an identity of its own.
    QStringList invoice4()
    {
        return rows(u"SELECT * FROM fatte WHERE numero = 4"_s, {u"id"_s})
               + rows(u"SELECT * FROM fatmo WHERE bnumer = 4 ORDER BY bns"_s, {u"id"_s});
    }
    int stockOf(const QString& titolo)
    {
        return value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, titolo}}).toInt();
    }
    // Order 8 of customer 2: bns, title, ordered, to deliver, state.
    void storeOrder(const QList<std::tuple<int, QString, int, int, QString>>& lines)
    {
        run(db(), u"INSERT INTO testa (codutente, anno, numero, cliente, dsccliente, flagfa, codlis) "
                  "VALUES (1, 2026, 8, 2, 'ROSSI MARIO', 'L', '01')"_s);
        for (const auto& [bns, titolo, colli, consegna, stato] : lines)
            run(db(), u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, articoli, descrizione, bflag1, bflag2, colli, "
                      "quantita, prezzo, totrig, iva, tipmov) VALUES (1, 2026, 8, :b, :a, 'TITOLO', 'V', :f, :c, :q, "
                      "100000, :t, '04', 'AR')"_s,
                {{u"b"_s, bns}, {u"a"_s, titolo}, {u"f"_s, stato}, {u"c"_s, colli},
                 {u"q"_s, QVariant::fromValue(Currency::fromWhole(consegna))},
                 {u"t"_s, QVariant::fromValue(Currency::fromWhole(10 * consegna))}});
    }
    // A counter sale as the counter leaves it (no state on its lines): a
    // voucher, two titles, a title with a copy recorded and not sold when
    // `resto`; its lines from 3 on.
    void storeCounterSale(bool resto, const QString& righe = u"venmot"_s, const QString& testata = u"ventet"_s)
    {
        QList<L> lines{L{u"ABBUONO"_s, u"B"_s}, L{kTitoloA}, L{kTitoloB}};
        if (resto) lines.append(L{kTitoloA, u"V"_s, 2, 1});
        storeSale(lines, 3, righe, testata);
        run(db(), u"UPDATE %1 SET bflag2 = NULL"_s.arg(righe));
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        fillInvoiceData(db());   // FATTIMM: series FA, counter 2026 at 3
        run(db(), u"DELETE FROM aliquote WHERE codali IN ('04', '22', '00')"_s);
        run(db(), u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('04', 'Aliquota 4', 4), "
                  "('22', 'Aliquota 22', 22), ('00', 'Esente', 0)"_s);
        run(db(), u"UPDATE articoli SET tipges = 'D'"_s);
    }
    void cleanup() { inst_.reset(); }

    void vouchersLeftOutEveryLineRead()
    {
        storeSale({L{u"ABBUONO"_s, u"B"_s}, L{kTitoloA}, L{kTitoloB}});
        const QStringList stock = QStringList{value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toString(),
                                              value(u"SELECT qven FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toString()};
        QStringList steps;
        const Result r = crea(db(), request(), [&](const QString& s) { steps.append(s); });
        QVERIFY2(r.ok(), qPrintable(r.refusal ? r.refusal->message : QString()));
        QCOMPARE(r.numero, 4);
        QCOMPARE(r.righe, 2);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo WHERE bnumer = 4"_s), 2);
        QCOMPARE(invoiceLine(1).value(u"articoli"_s).toString().trimmed(), kTitoloA);
        QCOMPARE(invoiceLine(2).value(u"articoli"_s).toString().trimmed(), kTitoloB);
        QCOMPARE(count(u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'F'"_s), 3);
        QCOMPARE(value(u"SELECT flagfa FROM ventet WHERE numero = 8"_s).toString(), u"F"_s);
        QCOMPARE(value(u"SELECT numfa FROM ventet WHERE numero = 8"_s).toInt(), 4);
        QVERIFY(r.venditaChiusa);
        // Titles managed, stock as the sale left it.
        QCOMPARE(count(u"SELECT COUNT(*) FROM articoli WHERE tipges = 'M'"_s), 2);
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toString(), stock[0]);
        QCOMPARE(value(u"SELECT qven FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toString(), stock[1]);
        const QVariantMap l = invoiceLine(1);
        QCOMPARE(l.value(u"unitam"_s).toString(), u"NR"_s);
        QCOMPARE(l.value(u"przpro"_s).toLongLong(), 0);
        QCOMPARE(l.value(u"numbo"_s).toInt(), 0);
        QCOMPARE(l.value(u"annobo"_s).toInt(), 0);
        QVERIFY(l.value(u"databo"_s).isNull());
        QCOMPARE(l.value(u"codtipdoc"_s).toString(), u"FA"_s);
        QCOMPARE(steps, (QStringList{u"Leggo dati vendita"_s, u"Controllo fattura"_s, u"Testata Creata"_s,
                                     u"Creo movimenti"_s, u"fine creazione movimenti"_s, u"Ho calcolato i totali"_s}));
    }

    void remaindersStayOpen()
    {
        // Lines 1..5; lines 2 and 4 sold fewer copies than recorded.
        storeSale({L{kTitoloA}, L{kTitoloA, u"V"_s, 3, 2, u"12"_s, u"24"_s}, L{kTitoloB}, L{kTitoloB, u"V"_s, 2, 1},
                   L{kTitoloA}});
        const Result r = crea(db(), request());
        QVERIFY(r.ok());
        QCOMPARE(r.residui, 2);
        QVERIFY(!r.venditaChiusa);
        const QVariantMap il = invoiceLine(2);
        QCOMPARE(il.value(u"quantita"_s).toInt(), 2);
        QCOMPARE(il.value(u"colli"_s).toInt(), 2);
        const QVariantMap six = saleLine(6);
        QCOMPARE(six.value(u"colli"_s).toInt(), 1);
        QCOMPARE(six.value(u"quantita"_s).toInt(), 0);
        QCOMPARE(six.value(u"totrig"_s).toLongLong(), 0);
        QCOMPARE(six.value(u"bflag2"_s).toString(), u"O"_s);
        QCOMPARE(saleLine(7).value(u"colli"_s).toInt(), 1);
        QCOMPARE(saleLine(7).value(u"articoli"_s).toString().trimmed(), kTitoloB);
        QCOMPARE(value(u"SELECT flagfa FROM ventet WHERE numero = 8"_s).toString(), u"L"_s);
        QCOMPARE(value(u"SELECT numfa FROM ventet WHERE numero = 8"_s).toInt(), 0);
        // The remainders are the sale's open lines: a second invoice takes
        // them alone, and its remainders go above line 7.
        const Result second = crea(db(), request());
        QVERIFY(second.ok());
        QCOMPARE(second.numero, 5);
        QCOMPARE(second.righe, 2);
        QCOMPARE(saleLine(8).value(u"bflag2"_s).toString(), u"O"_s);
    }

    void amountsCopiedAsSold()
    {
        storeSale({L{kTitoloA, u"O"_s, 1, 1, u"12"_s, u"12"_s}, L{kTitoloB, u"V"_s, 1, 1, u"2,345"_s, u"2,345"_s},
                   L{u" 123"_s, u"V"_s, 1, 1, u"10"_s, u"10"_s}, L{kTitoloA, u"V"_s, 0, 0, u"5"_s, u"0"_s}});
        run(db(), u"INSERT INTO articoli (codart, desart, tipges) VALUES (' 123', 'SPAZIO', 'D')"_s);
        const Result r = crea(db(), request());
        QVERIFY(r.ok());
        QCOMPARE(r.righe, 4);
        QCOMPARE(invoiceLine(1).value(u"totrig"_s).toLongLong(), eur(u"12"_s).units());   // free copy copied
        // The price as sold: 1 x 2,345 is the amount, 2,34 to the cent.
        QCOMPARE(invoiceLine(2).value(u"prezzo"_s).toLongLong(), eur(u"2,345"_s).units());
        // Not priced again: its amount to the cent, as it counts (half to the even cent).
        QCOMPARE(invoiceLine(2).value(u"totrig"_s).toLongLong(), eur(u"2,34"_s).units());
        QCOMPARE(invoiceLine(3).value(u"articoli"_s).toString(), u" 123"_s);
        QCOMPARE(value(u"SELECT tipges FROM articoli WHERE codart = ' 123'"_s).toString(), u"D"_s);   // no look-up
        QCOMPARE(invoiceLine(4).value(u"quantita"_s).toInt(), 0);
        // Each line to the cent (2,34 + 10 + 0 at 4%); the free copy's VAT
        // charged, in its own slot, its amount in no taxable total.
        Query h = run(db(), u"SELECT totimp, totiva, totale, iva01, imp01, impom1, imsm1 FROM fatte WHERE numero = 4"_s);
        QVERIFY(h.next());
        QCOMPARE(h.currency(u"imp01"_s), eur(u"12,34"_s));
        QCOMPARE(h.currency(u"impom1"_s), eur(u"12"_s));
        QCOMPARE(h.currency(u"imsm1"_s), eur(u"0,48"_s));
        QCOMPARE(h.currency(u"totimp"_s), eur(u"12,34"_s));
        QCOMPARE(h.currency(u"totiva"_s), eur(u"0,97"_s));   // 0,49 + 0,48
        QCOMPARE(h.currency(u"totale"_s), eur(u"13,31"_s));
    }

    void depositNotOffTheInvoice()
    {
        // The sale sold a reservation whose deposit (5,00) came off what the
        // customer paid: the invoice made from it, the sale's fiscal
        // document, is of the whole sale, and so is its receipt on the
        // serial register.
        storeSale({L{kTitoloA, u"V"_s, 1, 1, u"18"_s, u"18"_s, u"00"_s}});
        run(db(), u"UPDATE venmot SET annabb = 2026, numabb = 5, acconto = :a WHERE bnumer = 8"_s,
            {{u"a"_s, QVariant::fromValue(eur(u"5"_s))}});
        QVERIFY(crea(db(), request()).ok());
        const Currency totale = currencyFromVariant(value(u"SELECT totale FROM fatte WHERE numero = 4"_s));
        QCOMPARE(totale, eur(u"18"_s));
        QCOMPARE(Documents::FatturaCreazione::scontrinoFattura(totale).commands, (QStringList{u"1800H1R"_s, u"1T"_s}));
    }

    void numbering()
    {
        setCounter(10);
        storeSale({L{kTitoloA}});
        // An invoice 11 of another series and of another year neither blocks nor changes.
        run(db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, dsccliente) VALUES "
                  "(1, 2026, 11, 'FB', 'ALTRA SERIE'), (1, 2025, 11, 'FA', 'ALTRO ANNO')"_s);
        const Result r = crea(db(), request());
        QVERIFY(r.ok());
        QCOMPARE(r.numero, 11);
        QCOMPARE(counter().toInt(), 11);
        Query h = run(db(), u"SELECT * FROM fatte WHERE anno = 2026 AND numero = 11 AND codtipdoc = 'FA'"_s);
        QVERIFY(h.next());
        QCOMPARE(h.text(u"fl1ts"_s), u"F"_s);
        QVERIFY(h.isNull(u"trxsta"_s));
        QCOMPARE(h.text(u"gxml"_s).trimmed(), QString());
        QCOMPARE(h.integer(u"numfa"_s), 11);
        QCOMPARE(h.date(u"datafa"_s), kOggi);
        QCOMPARE(h.integer(u"annofa"_s), 2026);
        QCOMPARE(h.text(u"tipodoc"_s), u"FATTIMM      "_s);
        QCOMPARE(h.integer(u"cliente"_s), 2);
        QCOMPARE(h.text(u"scontrino"_s), u"0"_s);
        QCOMPARE(h.text(u"regis"_s), u"R"_s);
        QCOMPARE(h.integer(u"commesso"_s), 3);
        QCOMPARE(value(u"SELECT dsccliente FROM fatte WHERE codtipdoc = 'FB'"_s).toString().trimmed(), u"ALTRA SERIE"_s);
        QCOMPARE(value(u"SELECT dsccliente FROM fatte WHERE anno = 2025"_s).toString().trimmed(), u"ALTRO ANNO"_s);
    }

    void usedNumberWritesNothing()
    {
        setCounter(10);
        storeSale({L{kTitoloA}});
        run(db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc) VALUES (1, 2026, 11, 'FA')"_s);
        const QStringList before = snapshot();
        const Result r = crea(db(), request());
        QVERIFY(!r.ok());
        QCOMPARE(r.refusal->message, Documents::InvoiceRun::kNumeroGiaCreato);
        QCOMPARE(snapshot(), before);
    }

    void noCounterRowWritesNothing()
    {
        run(db(), u"DELETE FROM numeri WHERE tipo = 'FA'"_s);
        storeSale({L{kTitoloA}});
        const QStringList before = snapshot();
        const Result r = crea(db(), request());
        QVERIFY(!r.ok());
        QCOMPARE(r.refusal->message, NumberCounters::documents(db()).missingMessage(CounterKey{1, u"FA"_s, 2026}));
        QVERIFY(r.refusal->message.contains(u"FA"_s) && r.refusal->message.contains(u"2026"_s));
        QCOMPARE(snapshot(), before);
        QVERIFY(!counter().isValid());
    }

    void totals_data()
    {
        QTest::addColumn<QString>("totrig");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("bolli");
        QTest::addColumn<QString>("spese");
        QTest::addColumn<QString>("ivaTrasporto");
        QTest::addColumn<QString>("totimp");
        QTest::addColumn<QString>("imspes");
        QTest::addColumn<QString>("totale");
        // Exempt goods over 77,47 owe the stamp duty; goods with VAT owe none.
        QTest::newRow("stamp duty") << u"100,005"_s << u"50"_s << u"2"_s << u"0"_s << u"22"_s << u"100"_s << u"0"_s << u"102"_s;
        QTest::newRow("charge at 22") << u"100"_s << u"00"_s << u"0"_s << u"10"_s << u"22"_s << u"100"_s << u"2,20"_s
                                      << u"112,20"_s;
        QTest::newRow("charge without VAT") << u"100"_s << u"00"_s << u"0"_s << u"10"_s << u"  "_s << u"100"_s << u"0"_s
                                            << u"110"_s;
    }
    void totals()
    {
        QFETCH(QString, totrig);
        QFETCH(QString, iva);
        QFETCH(QString, bolli);
        QFETCH(QString, spese);
        QFETCH(QString, ivaTrasporto);
        storeSale({L{kTitoloA, u"V"_s, 1, 1, totrig, totrig, iva}});
        Request q = request();
        q.testata.bolli = eur(bolli);
        q.testata.spese = eur(spese);
        q.testata.ivaspe = ivaTrasporto;
        QVERIFY(crea(db(), q).ok());
        Query h = run(db(), u"SELECT totimp, spese, imspes, totale, bolli, ivaspe FROM fatte WHERE numero = 4"_s);
        QVERIFY(h.next());
        QFETCH(QString, totimp);
        QCOMPARE(h.currency(u"totimp"_s), eur(totimp));
        QCOMPARE(h.currency(u"spese"_s), eur(spese));
        QCOMPARE(h.currency(u"bolli"_s), eur(bolli));
        QFETCH(QString, imspes);
        QFETCH(QString, totale);
        QCOMPARE(h.currency(u"imspes"_s), eur(imspes));
        QCOMPARE(h.currency(u"totale"_s), eur(totale));
    }

    void refusedVatCodeWritesNothing()
    {
        storeSale({L{kTitoloA}, L{kTitoloB, u"V"_s, 1, 1, u"5"_s, u"5"_s, u"99"_s}});
        const QStringList before = snapshot();
        const Result r = crea(db(), request());
        QVERIFY(!r.ok());
        QVERIFY(r.refusal->message.contains(u"99"_s));
        QCOMPARE(snapshot(), before);
    }

    void headerTextsCut()
    {
        storeSale({L{kTitoloA}});
        Request q = request();
        q.testata.dscsede = u"SEDE DI VIA GARIBALDI NUMERO 12"_s;
        q.testata.causa = u"VENDITA CON CONSEGNA A DOMICILIO"_s;
        q.testata.scontrino = u"77"_s;
        q.testata.cig = u"CIG123"_s;
        q.testata.cup = u"CUP456"_s;
        q.testata.codsede = 2;
        q.testata.codpagamento = 12;
        QVERIFY(crea(db(), q).ok());
        Query h = run(db(), u"SELECT dscsede, causa, scontrino, cig, cup, codsede, codpagamento, porto FROM fatte WHERE numero = 4"_s);
        QVERIFY(h.next());
        QCOMPARE(h.text(u"dscsede"_s), q.testata.dscsede.left(25));
        QCOMPARE(h.text(u"causa"_s), q.testata.causa.left(25));
        QCOMPARE(h.text(u"porto"_s), fixedText(u"Franco"_s, 25));
        QCOMPARE(h.text(u"scontrino"_s), u"77"_s);
        QCOMPARE(h.text(u"cig"_s), u"CIG123"_s);
        QCOMPARE(h.text(u"cup"_s), u"CUP456"_s);
        QCOMPARE(h.integer(u"codsede"_s), 2);
        QCOMPARE(h.integer(u"codpagamento"_s), 12);
    }

    void customerTypeAndProposal()
    {
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore) VALUES ('FATTSCUOLA', 'Fattura scuole', 'NO', 'FS')"_s);
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FS', 2026, 20)"_s);
        const Type own = invoiceType(db(), 1, 2026, u"FATTIMM"_s, u"FATTSCUOLA   "_s);
        QVERIFY(own.found);
        QCOMPARE(own.cod_tipo_doc.trimmed(), u"FATTSCUOLA"_s);
        QCOMPARE(own.serie, u"FS"_s);
        QCOMPARE(own.maga, u"NO"_s);
        QCOMPARE(own.dscdoc, u"Fattura scuole"_s);
        QCOMPARE(own.proposta, std::optional<qint32>(21));
        const Type plain = invoiceType(db(), 1, 2026, u"FATTIMM"_s, u"   "_s);
        QCOMPARE(plain.serie, u"FA"_s);
        QCOMPARE(plain.proposta, std::optional<qint32>(4));
        QVERIFY(!invoiceType(db(), 1, 2025, u"FATTIMM"_s, QString()).proposta);   // no counter row: no number
    }

    void logLine()
    {
        FixedClock clock(QDateTime(QDate(2024, 12, 16), QTime(10, 15, 30)));
        DailyLog log(inst_->paths(), clock);
        QVERIFY(log.scrivi(u"- Inizio Creo fattura"_s));
        QFile f(log.percorso());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()).contains(u"16/12/2024-10:15:30- Inizio Creo fattura"_s));
    }

    void saleWithoutLines()
    {
        storeSale({});
        const QStringList before = snapshot();
        const Result r = crea(db(), request());
        QVERIFY(!r.ok());
        QCOMPARE(r.refusal->message, kNessunaRiga);
        QCOMPARE(snapshot(), before);
    }

    void invoicedOnce()
    {
        storeSale({L{kTitoloA}, L{kTitoloB}});
        QVERIFY(crea(db(), request()).ok());
        const QStringList before = snapshot();
        const Result again = crea(db(), request());
        QVERIFY(!again.ok());
        QCOMPARE(again.refusal->message, kGiaFatturata);
        QCOMPARE(snapshot(), before);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatte"_s), 1);
    }

    void saleInDoubtIsNotInvoiced()
    {
        // Sale 8 of two titles (12,00 each, 24,00) is not registered: its
        // receipt went to the printer and the reply was lost. The invoice is
        // refused with the reason and writes nothing: no invoice, the lines
        // still open, the counter at 3, the titles not marked managed.
        storeSale({L{kTitoloA}, L{kTitoloB}});
        run(db(), u"UPDATE ventet SET regis = ' '"_s);
        Sales::prendiPerChiusura(db(), Sales::SaleTables::per(1), {1, 2026, 8}, QString());
        Sales::segnaDubbio(db(), Sales::SaleTables::per(1), {1, 2026, 8}, {0, eur(u"24"_s)}, QString());
        const QStringList before = snapshot();
        const Result r = crea(db(), request());
        QVERIFY(!r.ok());
        QCOMPARE(r.refusal->message, Sales::venditaInDubbio(8));
        QCOMPARE(snapshot(), before);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatte"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'F'"_s), 0);
        QCOMPARE(counter().toInt(), 3);
    }

    void archiveSale()
    {
        storeSale({L{kTitoloA}}, 1, u"venmo"_s, u"vente"_s);
        const Result r = crea(db(), request(u"archivio"_s));
        QVERIFY(r.ok());
        QCOMPARE(value(u"SELECT flagfa FROM vente WHERE numero = 8"_s).toString(), u"F"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM venmo WHERE bflag2 = 'F'"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo"_s), 1);
    }

    void twoWorkstationsOneInvoice()
    {
        storeSale({L{kTitoloA}, L{kTitoloB}, L{kTitoloA}});
        std::atomic<int> ready{0};
        QString outcome[2];
        const QString address = inst_->address();
        const auto workstation = [&](int i) {
            try {
                std::unique_ptr<Database> own = Database::open(address);
                ++ready;
                while (ready.load() < 2) std::this_thread::yield();
                const Result r = crea(*own, request());
                outcome[i] = r.ok() ? u"ok"_s : r.refusal->message;
            } catch (const DbError& e) {
                outcome[i] = e.fullText();
            }
        };
        std::thread a(workstation, 0), b(workstation, 1);
        a.join();
        b.join();
        QStringList got{outcome[0], outcome[1]};
        QCOMPARE(got.count(u"ok"_s), 1);
        const QString other = got[got.indexOf(u"ok"_s) == 0 ? 1 : 0];
        QVERIFY2(other == kGiaFatturata || other == Documents::InvoiceRun::kPresoDaAltraPostazione, qPrintable(other));
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatte"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo"_s), 3);
        QCOMPARE(counter().toInt(), 4);
    }

    void twoWorkstationsOneInvoiceOfWhatBothRead_data()
    {
        QTest::addColumn<bool>("ordine");
        QTest::addColumn<int>("qgia");   // the first title's stock after the invoice
        QTest::newRow("counter sale") << false << 10;
        QTest::newRow("customer order") << true << 8;
    }

    // Both workstations have read the document's open lines before either
    // takes them (the first title's row is held until both wait): one
    // invoices, the other is refused and writes nothing; one invoice, one
    // number, the stock moved once.
    void twoWorkstationsOneInvoiceOfWhatBothRead()
    {
        QFETCH(bool, ordine);
        QFETCH(int, qgia);
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        const FixedClock clock(QDateTime(kOggi, QTime(10, 0)));
        Request r = request();
        if (ordine) {
            run(db(), u"INSERT INTO testa (codutente, anno, numero, cliente, dsccliente, flagfa, codlis) "
                      "VALUES (1, 2026, 8, 2, 'ROSSI MARIO', 'L', '01')"_s);
            for (int bns : {1, 2})
                run(db(), u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, articoli, descrizione, bflag1, bflag2, "
                          "colli, quantita, prezzo, totrig, iva, tipmov) VALUES (1, 2026, 8, :b, :a, 'TITOLO', 'V', 'O', 1, "
                          "10000, 100000, 100000, '04', 'AR')"_s,
                    {{u"b"_s, bns}, {u"a"_s, kTitoloA}});
            r.tables = tabelleOrdine();
            r.ordine = true;
            r.clock = &clock;
        } else {
            storeSale({L{kTitoloA}, L{kTitoloA}});
        }
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toInt(), 10);
        Result got[2];
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '9788804668237' FOR UPDATE"_s,
                                       [&](Database& own, int which) { got[which] = crea(own, r); });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(got[0].ok()) + int(got[1].ok()), 1);
        const Result& refused = got[0].ok() ? got[1] : got[0];
        QCOMPARE(refused.refusal->message, Documents::InvoiceRun::kPresoDaAltraPostazione);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatte"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo"_s), 2);
        QCOMPARE(counter().toInt(), 4);
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toInt(), qgia);
    }

    void deletedTwiceInARow_data()
    {
        QTest::addColumn<QString>("kind");   // "vendita", "archivio", "ordine"
        QTest::addColumn<bool>("resto");     // a line leaves a remainder open
        QTest::addColumn<int>("qgiaA");      // the first title's stock while invoiced (10 before)
        QTest::addColumn<int>("qgiaB");
        // The counter sale moved the copies when it rang them up: its invoice
        // moves none, and its deletion gives none back.
        QTest::newRow("counter sale, a remainder") << u"vendita"_s << true << 10 << 10;
        QTest::newRow("counter sale, whole") << u"vendita"_s << false << 10 << 10;
        QTest::newRow("archived sale, a remainder") << u"archivio"_s << true << 10 << 10;
        // An order moved none: its invoice of a type that moves stock does.
        QTest::newRow("customer order, a remainder") << u"ordine"_s << true << 8 << 9;
        QTest::newRow("customer order, whole") << u"ordine"_s << false << 7 << 9;
    }

    // Made, deleted, made again, deleted again: after each deletion the sale
    // or order is as it was before the first invoice (its lines open in
    // their own state, the remainder gone, the header to invoice), the stock
    // as it was, the number free again; the second invoice is the first.
    void deletedTwiceInARow()
    {
        QFETCH(QString, kind);
        QFETCH(bool, resto);
        QFETCH(int, qgiaA);
        QFETCH(int, qgiaB);
        const FixedClock clock(QDateTime(kOggi, QTime(10, 0)));
        Request r = request(kind == u"archivio"_s ? kind : QString());
        if (kind == u"ordine"_s) {
            // Line 4 was delivered before; line 3 has nothing to deliver yet.
            if (resto) storeOrder({{1, kTitoloA, 3, 2, u"O"_s}, {2, kTitoloB, 1, 1, u"O"_s}, {3, kTitoloB, 5, 0, u"O"_s},
                                   {4, kTitoloA, 2, 2, u"F"_s}});
            else storeOrder({{1, kTitoloA, 3, 3, u"O"_s}, {2, kTitoloB, 1, 1, u"O"_s}, {4, kTitoloA, 2, 2, u"F"_s}});
            r.tables = tabelleOrdine();
            r.ordine = true;
            r.clock = &clock;
        } else if (kind == u"archivio"_s) {
            storeCounterSale(resto, u"venmo"_s, u"vente"_s);
        } else {
            storeCounterSale(resto);
        }
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        const QStringList before = document(r.tables);
        QStringList first;
        qint64 firstHeader = 0;
        for (int round = 1; round <= 2; ++round) {
            const Result made = crea(db(), r);
            QVERIFY2(made.ok(), qPrintable(made.refusal ? made.refusal->message : QString()));
            QCOMPARE(made.numero, 4);
            QCOMPARE(made.residui, resto ? 1 : 0);
            QCOMPARE(stockOf(kTitoloA), qgiaA);
            QCOMPARE(stockOf(kTitoloB), qgiaB);
            QCOMPARE(value(r.tables.sql(u"SELECT flagfa FROM {testata} WHERE numero = 8"_s)).toString(),
                     resto ? u"L"_s : u"F"_s);
            const qint64 header = value(u"SELECT id FROM fatte WHERE numero = 4"_s).toLongLong();
            if (round == 1) {
                first = invoice4();
                firstHeader = header;
            } else {
                QCOMPARE(invoice4(), first);   // the same lines taken, the same invoice
                QVERIFY(header != firstHeader);   // under the same number, a header of its own
            }
            QVERIFY(!Documents::Fatture::elimina(db(), clock, fattura(4), tipo));
            QCOMPARE(document(r.tables), before);
            QCOMPARE(stockOf(kTitoloA), 10);
            QCOMPARE(stockOf(kTitoloB), 10);
            QCOMPARE(count(u"SELECT COUNT(*) FROM fatte"_s), 0);
            QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo"_s), 0);
            QCOMPARE(counter().toInt(), 3);
        }
    }

    // A day's sale invoiced, then archived by the daily closing under a
    // number and line numbers of its own: the invoice's references follow
    // it, so deleting the invoice reopens the archived sale's lines, and the
    // invoice made again from the archive is the one deleted.
    void deletedAfterTheClosing()
    {
        storeCounterSale(true);   // lines 3 to 6, the remainder written as 7
        QVERIFY(crea(db(), request()).ok());
        Sales::SlsrptReport report(kOggi, QDateTime(kOggi, QTime(20, 0)), std::nullopt);
        QCOMPARE(Sales::archiviaGiornata(db(), report, {}).numeri, QList<qint32>{1});
        QCOMPARE(count(u"SELECT COUNT(*) FROM venmot"_s), 0);
        const QStringList made = invoice4();
        QCOMPARE(rows(u"SELECT origve, numve, bnsve, bnsres FROM fatmo ORDER BY bns"_s),
                 (QStringList{u"bnsres=0 bnsve=2 numve=1 origve=A"_s, u"bnsres=0 bnsve=3 numve=1 origve=A"_s,
                              u"bnsres=5 bnsve=4 numve=1 origve=A"_s}));
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        const FixedClock clock(QDateTime(kOggi.addDays(1), QTime(9, 0)));
        QVERIFY(!Documents::Fatture::elimina(db(), clock, fattura(4), tipo));
        // The archived sale 1: its four lines open, the remainder gone, to invoice again.
        QCOMPARE(rows(u"SELECT bns, bflag2 FROM venmo WHERE bnumer = 1 ORDER BY bns"_s),
                 (QStringList{u"bflag2=<null> bns=1"_s, u"bflag2=<null> bns=2"_s, u"bflag2=<null> bns=3"_s,
                              u"bflag2=<null> bns=4"_s}));
        QCOMPARE(value(u"SELECT flagfa FROM vente WHERE numero = 1"_s).toString(), u"L"_s);
        const QStringList archived = rows(u"SELECT * FROM vente"_s) + rows(u"SELECT * FROM venmo ORDER BY bns"_s);
        Request again = request(u"archivio"_s);
        again.sale.numero = 1;
        QVERIFY(crea(db(), again).ok());
        QCOMPARE(invoice4(), made);
        QVERIFY(!Documents::Fatture::elimina(db(), clock, fattura(4), tipo));
        QCOMPARE(rows(u"SELECT * FROM vente"_s) + rows(u"SELECT * FROM venmo ORDER BY bns"_s), archived);
        QCOMPARE(stockOf(kTitoloA), 10);
    }

    // One line of a counter sale's invoice deleted: no copy back (the sale
    // moved it), its sale line open for a new invoice, the sale to invoice
    // again; that invoice takes that line alone.
    void lineDeletedGivesItsSaleLineBack()
    {
        storeCounterSale(false);
        QVERIFY(crea(db(), request()).ok());
        QCOMPARE(value(u"SELECT numfa FROM ventet WHERE numero = 8"_s).toInt(), 4);
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        const FixedClock clock(QDateTime(kOggi, QTime(11, 0)));
        // Invoice line 2 is the sale's line 5, title B.
        QVERIFY(!Documents::Fatture::cancellaRiga(db(), clock, fattura(4), tipo, 2, u"0"_s, u"  "_s));
        QCOMPARE(stockOf(kTitoloB), 10);
        QCOMPARE(rows(u"SELECT bns, bflag2 FROM venmot ORDER BY bns"_s),
                 (QStringList{u"bflag2=F bns=3"_s, u"bflag2=F bns=4"_s, u"bflag2=<null> bns=5"_s}));
        QCOMPARE(value(u"SELECT flagfa FROM ventet WHERE numero = 8"_s).toString(), u"L"_s);
        QCOMPARE(value(u"SELECT numfa FROM ventet WHERE numero = 8"_s).toInt(), 0);
        const Result second = crea(db(), request());
        QVERIFY2(second.ok(), qPrintable(second.refusal ? second.refusal->message : QString()));
        QCOMPARE(second.numero, 5);
        QCOMPARE(second.righe, 1);
        QCOMPARE(rows(u"SELECT articoli, bnsve FROM fatmo WHERE bnumer = 5"_s),
                 QStringList{u"articoli=%1 bnsve=5"_s.arg(kTitoloB)});
        QCOMPARE(value(u"SELECT numfa FROM ventet WHERE numero = 8"_s).toInt(), 5);
    }

    void lineChangedMovesWhatTheInvoiceMoved_data()
    {
        QTest::addColumn<QString>("kind");    // "vendita", "archivio", "ordine", "senza riferimento"
        QTest::addColumn<int>("invoiced");   // the first title's stock with the invoice (10 before)
        QTest::addColumn<int>("changed");    // ... once its line holds 3 copies
        // The counter sale moved its copies: a change of its line on the
        // invoice moves none, and the deletion gives none back.
        QTest::newRow("counter sale") << u"vendita"_s << 10 << 10;
        QTest::newRow("archived sale") << u"archivio"_s << 10 << 10;
        // The order's invoice moved them, by its type: its change too.
        QTest::newRow("customer order") << u"ordine"_s << 9 << 7;
        // An invoice stored before its lines kept their sale line: as a
        // line typed in the editor, by the type.
        QTest::newRow("no reference") << u"senza riferimento"_s << 10 << 8;
    }

    // The first line of the invoice (title A, 1 copy) changed to 3 copies in
    // the invoice editor, then the invoice deleted: the stock moves only by
    // what the invoice moved of it.
    void lineChangedMovesWhatTheInvoiceMoved()
    {
        QFETCH(QString, kind);
        QFETCH(int, invoiced);
        QFETCH(int, changed);
        const FixedClock clock(QDateTime(kOggi, QTime(10, 0)));
        Request r = request(kind == u"archivio"_s ? kind : QString());
        if (kind == u"ordine"_s) {
            storeOrder({{1, kTitoloA, 1, 1, u"O"_s}, {2, kTitoloB, 1, 1, u"O"_s}});
            r.tables = tabelleOrdine();
            r.ordine = true;
            r.clock = &clock;
        } else if (kind == u"archivio"_s) {
            storeCounterSale(false, u"venmo"_s, u"vente"_s);
        } else {
            storeCounterSale(false);
        }
        QVERIFY(crea(db(), r).ok());
        if (kind == u"senza riferimento"_s) run(db(), u"UPDATE fatmo SET origve = NULL, numve = NULL, bnsve = NULL"_s);
        QCOMPARE(stockOf(kTitoloA), invoiced);
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        Documents::Fatture::Testata t;
        t.rif = fattura(4);
        Documents::Fatture::caricaTestata(t, *Documents::Fatture::leggiTestata(db(), t.rif));
        t.nuovo = false;
        t.cod_tipo_doc = u"FATTIMM"_s;
        Documents::Fatture::Riga riga;
        riga.riga_sel = 1;
        riga.cod_articolo = kTitoloA;
        riga.cod_ean = kTitoloA;
        riga.descrizione = u"TITOLO"_s;
        riga.quantita = u"3"_s;
        riga.prezzo = u"12"_s;
        riga.sconto = u"0"_s;
        riga.iva = u"04"_s;
        riga.unitam = u"NR"_s;
        riga.stato = u"V"_s;
        const Documents::Fatture::EsitoRiga e = Documents::Fatture::salvaRiga(db(), clock, t, tipo, riga, u"  "_s);
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(invoiceLine(1).value(u"quantita"_s).toInt(), 3);
        QCOMPARE(stockOf(kTitoloA), changed);
        if (kind == u"senza riferimento"_s) return;
        // The line keeps where it came from: the deletion undoes what the invoice did.
        QVERIFY(!Documents::Fatture::elimina(db(), clock, fattura(4), tipo));
        QCOMPARE(stockOf(kTitoloA), 10);
        QCOMPARE(stockOf(kTitoloB), 10);
        QCOMPARE(value(r.tables.sql(u"SELECT flagfa FROM {testata} WHERE numero = 8"_s)).toString(), u"L"_s);
    }

    void deletedAtTwoWorkstations_data()
    {
        QTest::addColumn<bool>("ordine");
        QTest::newRow("counter sale") << false;
        QTest::newRow("customer order") << true;
    }

    // The same invoice deleted at two workstations, the sale's or order's
    // header held until both wait: one deletes it, the other finds it gone;
    // the lines are given back once and the stock moves back once.
    void deletedAtTwoWorkstations()
    {
        QFETCH(bool, ordine);
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        const FixedClock clock(QDateTime(kOggi, QTime(10, 0)));
        Request r = request();
        if (ordine) {
            storeOrder({{1, kTitoloA, 3, 2, u"O"_s}, {2, kTitoloB, 1, 1, u"O"_s}});
            r.tables = tabelleOrdine();
            r.ordine = true;
            r.clock = &clock;
        } else {
            storeCounterSale(true);
        }
        const QStringList before = document(r.tables);
        QVERIFY(crea(db(), r).ok());
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        std::optional<Refusal> got[2];
        const auto errors = atOnceHeld(inst_->address(), r.tables.sql(u"SELECT 1 FROM {testata} FOR UPDATE"_s),
                                       [&](Database& own, int which) {
                                           got[which] = Documents::Fatture::elimina(own, clock, fattura(4), tipo);
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QVERIFY(!got[0] && !got[1]);
        QCOMPARE(document(r.tables), before);
        QCOMPARE(stockOf(kTitoloA), 10);
        QCOMPARE(stockOf(kTitoloB), 10);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo"_s), 0);
    }

    void failureHalfwayLeavesTheSaleOpen()
    {
        storeSale({L{kTitoloA}, L{kTitoloB}, L{kTitoloA, u"V"_s, 2, 1}});
        const QStringList before = snapshot();
        injectFailure(db(), u"fatmo"_s, u"INSERT"_s, u"NEW.bns = 3"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, crea(db(), request()));
        removeFailure(db(), u"fatmo"_s);
        QCOMPARE(snapshot(), before);
        QCOMPARE(count(u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'F'"_s), 0);
        QCOMPARE(value(u"SELECT flagfa FROM ventet WHERE numero = 8"_s).toString(), u"L"_s);
        // Mended, the same sale invoices whole.
        QVERIFY(crea(db(), request()).ok());
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo"_s), 3);
    }
};

QTEST_GUILESS_MAIN(TestSaleInvoice)
#include "tst_saleinvoice.moc"
