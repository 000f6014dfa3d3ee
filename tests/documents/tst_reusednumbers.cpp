// A window shows a document and its lines by their numbers, and those
// numbers are handed out again: a deleted last line's number goes to the
// next new line, a deleted last document's number to the next document.
// Three windows, one after the other, each on a connection of its own to
// the same database (both engines): A opens the document; B deletes A's line
// (or the whole document); C adds a line (or makes a new document), which
// takes the number again. Then A, still on what it read, saves: it is
// refused with a message, and C's rows and the stock stay as C left them.
// Delivery notes, invoices, the older credit notes and returns.

#include "documents/ddtorder.h"
#include "documents/saleinvoice.h"
#include "racekit.h"
#include "reusedfixture.h"

#include <QTest>

#include <memory>


class TestReusedNumbers : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }
    qint64 value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v).toLongLong(); }

    void fill(const QString& kind) { fillKind(db(), kind); }
    // The document's header and lines under the number `f` shows, and the
    // stock of both titles: what a refused write must leave as it is.
    QString stored(const Tipo& k, const Finestra& f)
    {
        QVariantMap key = Documents::chiaveDocumento(f.rif);
        QVariantMap lines = key;
        lines.insert(u"s"_s, fixedText(k.serieRighe, 2));
        return Race::rowsText(db(), k.testate, Documents::kChiaveTestata, key, u"numero"_s) + u"\n"_s
               + Race::rowsText(db(), k.righe, Documents::kChiaveRighe, lines, u"bns"_s) + u"\n"_s
               + Race::rowsText(db(), u"articoli"_s, u"codart IN (:a, :b)"_s, {{u"a"_s, kTitoloA}, {u"b"_s, kTitoloB}},
                                u"codart"_s);
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanup() { inst_.reset(); }

    void lineNumberGivenAgain_data();
    void lineNumberGivenAgain();
    void documentNumberGivenAgain_data();
    void documentNumberGivenAgain();
    void newLineAndDocumentIdentities_data();
    void newLineAndDocumentIdentities();
    void twoNewDocuments_data();
    void twoNewDocuments();
    void orderShownGoneIsNotTaken_data();
    void orderShownGoneIsNotTaken();
};

void TestReusedNumbers::lineNumberGivenAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");   // what A's line editor does: "change" (to 5 copies), "delete"
    for (const QString& kind : {u"bolla"_s, u"fattura"_s, u"nota"_s, u"reso"_s})
        for (const QString& action : {u"change"_s, u"delete"_s})
            QTest::newRow(qPrintable(kind + u", the old line's editor: "_s + action)) << kind << action;
}

// A opens line 1; B deletes it; C adds a line, numbered 1 again; A saves or
// deletes its line: refused, C's line and the stock as C left them.
void TestReusedNumbers::lineNumberGivenAgain()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    fill(kind);
    const Tipo k = tipoDi(kind);
    const Finestra a = k.crea(db());
    const std::unique_ptr<Database> b = inst_->openAnother();
    QVERIFY(!k.cancellaRiga(*b, a));
    Finestra c = a;
    QVERIFY(!k.aggiungiRiga(*b, c, 2));
    QCOMPARE(value(u"SELECT COUNT(*) FROM %1 WHERE bns = 1"_s.arg(k.righe)), qint64(1));
    const QString before = stored(k, a);
    const Esito got = action == u"change" ? k.cambiaRiga(db(), a, 5) : k.cancellaRiga(db(), a);
    QVERIFY2(got, "the window on the deleted line was told done");
    QVERIFY2(k.rifiuti.contains(got->message), qPrintable(got->message));
    QCOMPARE(stored(k, a), before);
}

void TestReusedNumbers::documentNumberGivenAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");   // what A's window does: "addLine", "changeLine", "header", "delete"
    for (const QString& kind : {u"bolla"_s, u"fattura"_s, u"nota"_s, u"reso"_s})
        for (const QString& action : {u"addLine"_s, u"changeLine"_s, u"header"_s, u"delete"_s})
            QTest::newRow(qPrintable(kind + u", the old document's window: "_s + action)) << kind << action;
}

// A shows the document; B deletes it; C makes a new one, which takes its
// number again; A adds a line, changes its line, saves its header or
// deletes: refused, C's document (header fields, lines) and the stock as C
// left them.
void TestReusedNumbers::documentNumberGivenAgain()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    fill(kind);
    const Tipo k = tipoDi(kind);
    Finestra a = k.crea(db());
    const std::unique_ptr<Database> b = inst_->openAnother();
    QVERIFY(!k.elimina(*b, a));
    const Finestra c = k.nuovo(*b, a.rif.numero);
    QCOMPARE(c.rif.numero, a.rif.numero);
    QVERIFY(c.rif.id != a.rif.id);
    const QString before = stored(k, a);
    Esito got;
    if (action == u"addLine")
        got = k.aggiungiRiga(db(), a, 4);
    else if (action == u"changeLine")
        got = k.cambiaRiga(db(), a, 5);
    else if (action == u"header")
        got = k.salvaTestata(db(), a);
    else
        got = k.elimina(db(), a);
    QVERIFY2(got, "the window on the deleted document was told done");
    QVERIFY2(k.rifiuti.contains(got->message), qPrintable(got->message));
    QCOMPARE(stored(k, a), before);
    // C's own window goes on with its document.
    Finestra mine = c;
    QVERIFY(!k.aggiungiRiga(*b, mine, 1));
}

void TestReusedNumbers::newLineAndDocumentIdentities_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString& kind : {u"bolla"_s, u"fattura"_s, u"nota"_s, u"reso"_s}) QTest::newRow(qPrintable(kind)) << kind;
}

// What a save hands back is what the window keeps: the identities of the
// header it created and of the line it wrote, as stored; the lines it reads
// carry theirs.
void TestReusedNumbers::newLineAndDocumentIdentities()
{
    QFETCH(QString, kind);
    fill(kind);
    const Tipo k = tipoDi(kind);
    const Finestra a = k.crea(db());
    QVariantMap key = Documents::chiaveDocumento(a.rif);
    QCOMPARE(value(u"SELECT id FROM %1 WHERE %2"_s.arg(k.testate, Documents::kChiaveTestata), key), a.rif.id);
    key.insert(u"s"_s, fixedText(k.serieRighe, 2));
    QCOMPARE(value(u"SELECT id FROM %1 WHERE %2 AND bns = 1"_s.arg(k.righe, Documents::kChiaveRighe), key), a.riga);
    const QList<QVariantMap> shown = k.righeMostrate(db(), a);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].value(u"id"_s).toLongLong(), a.riga);
    // A changed line keeps its identity; a line added has one of its own.
    QVERIFY(!k.cambiaRiga(db(), a, 4));
    QCOMPARE(value(u"SELECT id FROM %1 WHERE %2 AND bns = 1"_s.arg(k.righe, Documents::kChiaveRighe), key), a.riga);
    Finestra same = a;
    QVERIFY(!k.aggiungiRiga(db(), same, 1));
    const QList<QVariantMap> two = k.righeMostrate(db(), a);
    QCOMPARE(two.size(), 2);
    QVERIFY(two[1].value(u"id"_s).toLongLong() != 0 && two[1].value(u"id"_s) != two[0].value(u"id"_s));
}

void TestReusedNumbers::twoNewDocuments_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("twoStored");   // both go through under numbers of their own; else the second is refused
    // Numbered by the counter at the first save.
    QTest::newRow("delivery notes") << u"bolla"_s << true;
    QTest::newRow("returns") << u"reso"_s << true;
    // Numbered when the window opens.
    QTest::newRow("invoices") << u"fattura"_s << false;
    QTest::newRow("older credit notes") << u"nota"_s << false;
}

// Two windows opened on a new document at once, each showing the number it
// proposes; the first saves its line, then the second: two documents, or the
// second refused with the kind's message, its line stored nowhere; never
// one document holding both lines.
void TestReusedNumbers::twoNewDocuments()
{
    QFETCH(QString, kind);
    QFETCH(bool, twoStored);
    fill(kind);
    const Tipo k = tipoDi(kind);
    const qint32 proposta = k.proposta(db());
    const std::unique_ptr<Database> other = inst_->openAnother();
    QCOMPARE(k.proposta(*other), proposta);
    Finestra first, second;
    QVERIFY(!k.nuovoProposto(db(), proposta, 1, &first));
    const Esito got = k.nuovoProposto(*other, proposta, 2, &second);
    const auto copies = [&](const Finestra& f) {
        QVariantMap key = Documents::chiaveDocumento(f.rif);
        key.insert(u"s"_s, fixedText(k.serieRighe, 2));
        // Copies as typed: a credit note's in negative.
        return qAbs(value(u"SELECT COALESCE(SUM(quantita), 0) FROM %1 WHERE %2"_s.arg(k.righe, Documents::kChiaveRighe), key));
    };
    QCOMPARE(copies(first), qint64(1));
    if (twoStored) {
        QVERIFY2(!got, qPrintable(got ? got->message : QString()));
        QVERIFY(second.rif.numero != first.rif.numero);
        QVERIFY(second.rif.id != first.rif.id);
        QCOMPARE(copies(second), qint64(2));
    } else {
        QVERIFY2(got, "the second new document was told done");
        QCOMPARE(got->message, k.numeroInUso);
        QCOMPARE(value(u"SELECT COUNT(*) FROM %1 WHERE quantita IN (2, -2)"_s.arg(k.righe)), qint64(0));
    }
}

namespace {

// Customer order 5 of 2026 to `cliente`, its line 1 of 2 copies of
// kTitoloA open; the identity of its header.
qint64 storeOrder(Database& db, qint32 cliente)
{
    const qint64 id = insertIdentified(db, u"testa"_s,
                                       {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 5}, {u"cliente"_s, cliente},
                                        {u"dsccliente"_s, u"CLIENTE"_s}, {u"flagfa"_s, u"L"_s}, {u"dataor"_s, kOggi}});
    insertRow(db, u"movimenti"_s,
              {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 5}, {u"bns"_s, 1}, {u"articoli"_s, kTitoloA},
               {u"colli"_s, 2}, {u"quantita"_s, QVariant::fromValue(Currency::fromWhole(2))},
               {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(12))},
               {u"totrig"_s, QVariant::fromValue(Currency::fromWhole(24))}, {u"iva"_s, u"04"_s},
               {u"bflag1"_s, u"V"_s}, {u"bflag2"_s, u"O"_s}, {u"tipmov"_s, u"AR"_s}});
    return id;
}

} // namespace

void TestReusedNumbers::orderShownGoneIsNotTaken_data()
{
    QTest::addColumn<bool>("invoice");   // the order's invoice, else its delivery note
    QTest::newRow("its delivery note") << false;
    QTest::newRow("its invoice") << true;
}

// The order window shows order 5; another workstation deletes it and stores
// a new order 5; the note (or the invoice) asked from the window is refused,
// the new order left open, nothing made of it.
void TestReusedNumbers::orderShownGoneIsNotTaken()
{
    QFETCH(bool, invoice);
    fillKind(db(), u"fattura"_s);
    // The notes' counter past the notes stored: the run's number is free.
    run(db(), u"UPDATE numeri SET ultnum = 42 WHERE tipo = 'B1' AND anno = 2026"_s);
    const qint64 shown = storeOrder(db(), 2);
    const std::unique_ptr<Database> other = inst_->openAnother();
    run(*other, u"DELETE FROM movimenti WHERE bnumer = 5"_s);
    run(*other, u"DELETE FROM testa WHERE numero = 5"_s);
    QVERIFY(storeOrder(*other, 3) != shown);
    Esito got;
    if (invoice) {
        Documents::SaleInvoice::Request r;
        r.tables = Documents::SaleInvoice::tabelleOrdine();
        r.ordine = true;
        r.idOrdine = shown;
        r.clock = &kOra;
        r.sale = Sales::SaleKey{1, 2026, 5};
        r.cod_tipo_doc = u"FATTIMM"_s;
        r.serie = u"FA"_s;
        r.testata.dataor = r.testata.dataus = kOggi;
        got = Documents::SaleInvoice::crea(db(), r).refusal;
    } else {
        Documents::Ddt::Elabora e;
        e.codutente = 1;
        e.anno = 2026;
        e.ordine = 5;
        e.idOrdine = shown;
        e.cod_tipo_doc = u"DDTVEN"_s;
        e.tipo = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
        e.trasporto.data_doc = kOggi;
        got = Documents::Ddt::elabora(db(), kOra, e).refusal;
    }
    QVERIFY2(got, "the window on the deleted order was told done");
    QCOMPARE(got->message, kModificatoAltrove);
    QCOMPARE(scalar(db(), u"SELECT bflag2 FROM movimenti WHERE bnumer = 5 AND bns = 1"_s).toString(), u"O"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s) + value(u"SELECT COUNT(*) FROM bolte WHERE numord = 5"_s), qint64(0));
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}), qint64(10));
}

QTEST_GUILESS_MAIN(TestReusedNumbers)
#include "tst_reusednumbers.moc"
