// Posting: the schedules of the payment terms and their sharing around
// settled instalments, and the two runs on both engines (what is selected and
// marked, the instalments written and kept, notes owing only what no invoice
// took, refusals that write nothing, two workstations at once), and the demo
// posted after a note of it was invoiced.

#include "accounting/posting.h"
#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "core/paths.h"
#include "db/query.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "documents/ddt.h"
#include "documents/noteinvoice.h"
#include "documents/scadenze.h"
#include "faults.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "testinstallation.h"
#include "shell/installation.h"
#include "workstations.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace Accounting::Posting;

namespace {

const QDate kOggi(2024, 6, 30);

Currency eur(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

QStringList dates(const Piano& p)
{
    QStringList out;
    for (int k = 0; k < 6; ++k)
        if (p.date[k].isValid()) out.append(u"%1 %2"_s.arg(p.date[k].toString(u"dd/MM/yyyy"_s), p.importo[k].format(u"0.00")));
    return out;
}

} // namespace

class TestPosting : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }

    Parametri params(QDate oggi = kOggi, qint16 anno = 2024)
    {
        Parametri p;
        p.codutente = 1;
        p.anno = anno;
        p.oggi = oggi;
        p.gruppo_bolli = 10;
        p.gruppo_ricavi = 20;
        p.gruppo_trasporti = 30;
        return p;
    }
    // Terms: 1 one instalment at sight, 2 at 30/60 end of month, 3 at
    // 30/60/90 plain, 4 like 2 but "SI".
    void terms()
    {
        const auto term = [&](int code, int n, QList<int> days, const QString& fine) {
            QVariantMap r{{u"tcod"_s, code}, {u"tdsc"_s, u"TERMINE %1"_s.arg(code)}, {u"tnrate"_s, n},
                          {u"finemese"_s, fine}};
            const char* names[] = {"tprima", "tseconda", "tterza", "tquarta", "tquinta", "tsesta"};
            for (int k = 0; k < 6; ++k) r.insert(QString::fromLatin1(names[k]), k < days.size() ? days[k] : 0);
            insertRow(db(), u"tabsca"_s, r);
        };
        term(1, 1, {0}, u"No"_s);
        term(2, 2, {30, 60}, u"Si"_s);
        term(3, 3, {30, 60, 90}, u"No"_s);
        term(4, 2, {30, 60}, u"SI"_s);
    }
    void customer(int code, const QVariant& codpagamento = QVariant())
    {
        insertRow(db(), u"clienti"_s,
                  {{u"codcliente"_s, code}, {u"dsccliente"_s, u"CLIENTE %1"_s.arg(code)}, {u"codpagamento"_s, codpagamento}});
    }
    void registerRow(int company = 1, int year = 2024)
    {
        insertRow(db(), u"pregistri"_s,
                  {{u"codutente"_s, company}, {u"codice"_s, u"RV"_s}, {u"anno"_s, year}, {u"ultnum"_s, 7},
                   {u"tipo"_s, u"C"_s}, {u"cauft"_s, 1}, {u"caunc"_s, 2}});
    }
    // A document header; `more` overrides or adds columns. A note is owed
    // what its lines and charge say: unless `ownLines`, it gets one line of
    // its `totale` at the exempt code, so it asks for its `totale`.
    void document(const QString& table, int numero, const QVariantMap& more = {}, bool ownLines = false)
    {
        QVariantMap r{{u"codutente"_s, 1},
                      {u"anno"_s, 2024},
                      {u"numero"_s, numero},
                      {u"codtipdoc"_s, u"  "_s},
                      {u"tipodoc"_s, table == u"fatte"_s ? u"FATTIMM"_s : u"BOLLA"_s},
                      {u"dataor"_s, QDate(2024, 3, 10)},
                      {u"cliente"_s, 1},
                      {u"dsccliente"_s, u"CLIENTE 1"_s},
                      {u"codpagamento"_s, 3},
                      {u"totale"_s, eur("100").units()},
                      {u"agente"_s, 4},
                      // An invoice printed; a note made by the order run.
                      {u"fl1ts"_s, table == u"fatte"_s ? u"F"_s : u"S"_s}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) r.insert(it.key(), it.value());
        insertRow(db(), table, r);
        if (table == u"bolte"_s && !ownLines) {
            QVariantMap line{{u"codute"_s, r.value(u"codutente"_s)}, {u"bannoc"_s, r.value(u"anno"_s)},
                             {u"bnumer"_s, numero},          {u"codtipdoc"_s, r.value(u"codtipdoc"_s)},
                             {u"bns"_s, 1},                   {u"tipmov"_s, u"AR"_s},
                             {u"quantita"_s, 1},              {u"totrig"_s, r.value(u"totale"_s)},
                             {u"iva"_s, u"00"_s},             {u"bflag1"_s, u"V"_s},
                             {u"bflag2"_s, u"B"_s}};
            insertRow(db(), u"bolmo"_s, line);
        }
    }
    // A line of note `numero` (written with ownLines): one copy worth
    // `totrig` at `iva`, its state and kind.
    void noteLine(int numero, int bns, const char* totrig, const QString& bflag2, const QString& bflag1 = u"V"_s,
                  const QString& iva = u"00"_s)
    {
        insertRow(db(), u"bolmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2024}, {u"bnumer"_s, numero}, {u"codtipdoc"_s, u"  "_s}, {u"bns"_s, bns},
                   {u"tipmov"_s, u"AR"_s}, {u"quantita"_s, 1}, {u"totrig"_s, eur(totrig).units()}, {u"iva"_s, iva},
                   {u"bflag1"_s, bflag1}, {u"bflag2"_s, bflag2}});
    }
    // A line of invoice `fattura` taken from line `bns` of note `nota`.
    void invoiceLineOf(int fattura, int bns, int nota, const char* totrig)
    {
        insertRow(db(), u"fatmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2024}, {u"bnumer"_s, fattura}, {u"codtipdoc"_s, u"  "_s}, {u"bns"_s, bns},
                   {u"tipmov"_s, u"AR"_s}, {u"quantita"_s, 1}, {u"totrig"_s, eur(totrig).units()}, {u"annobo"_s, 2024},
                   {u"numbo"_s, nota}, {u"codtipdocbo"_s, u"  "_s}, {u"bnsbo"_s, bns}});
    }
    // What customer 1 still owes over all its instalments.
    Currency owed(int customer = 1)
    {
        return currencyFromVariant(value(u"SELECT SUM(saldare) FROM scadenze WHERE codclifor = :c"_s, {{u"c"_s, customer}}));
    }
    QString mark(const QString& table, int numero)
    {
        return value(u"SELECT fl1ts FROM "_s + table + u" WHERE numero = :n"_s, {{u"n"_s, numero}}).toString();
    }
    int rows(const QString& where = u"1 = 1"_s, const QVariantMap& v = {})
    {
        return value(u"SELECT COUNT(*) FROM scadenze WHERE "_s + where, v).toInt();
    }
    // The instalments of a document reference: "nrata date amount kind", by instalment.
    QStringList instalments(const QString& numdocumento, const QString& tipodoc = u"FATTIMM"_s)
    {
        Query q = run(db(),
                      u"SELECT nrata, datascadenza, importo, tipo FROM scadenze WHERE numdocumento = :n "
                      "AND tipodoc = :t ORDER BY nrata"_s,
                      {{u"n"_s, numdocumento.leftJustified(12)}, {u"t"_s, tipodoc.leftJustified(13)}});
        QStringList out;
        while (q.next())
            out.append(u"%1 %2 %3 %4"_s.arg(q.integer(u"nrata"_s))
                           .arg(q.date(u"datascadenza"_s).toString(u"dd/MM/yyyy"_s),
                                q.currency(u"importo"_s).format(u"0.00"), q.text(u"tipo"_s)));
        return out;
    }

private slots:
    void schedule_data();
    void schedule();
    void endOfMonthOnlyWhenExactlySi_data();
    void endOfMonthOnlyWhenExactlySi();
    void reference_data();
    void reference();

    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        terms();
        customer(1);
        customer(2, 2);
        registerRow();
        run(db(), u"DELETE FROM aliquote"_s);
        run(db(), u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('00', 'Esente', 0), "
                  "('04', 'Aliquota 4', 4), ('20', 'Aliquota 20', 20)"_s);
    }
    void cleanup() { inst_.reset(); }

    void selectsMarksAndWrites();
    void postingDateOfAnotherYear();
    void kindAndReference();
    void repostKeepsSettledRows();
    void reshare_data();
    void reshare();
    void notesOweWhatNoInvoiceTook();
    void notesOweWhatTheyAsk_data();
    void notesOweWhatTheyAsk();
    void noteOfUnknownCodeIsLeftAndNamed();
    void noteChangedMeanwhileIsLeftAsItWas();
    void noteInvoicedAfterPosting_data();
    void noteInvoicedAfterPosting();
    void demoNoteInvoicedIsOwedOnce();
    void invoiceAndNoteOfOneNumber();
    void customerMissingIsSkippedAndNamed();
    void emptyDocumentsPostNothing();
    void unknownPaymentCode();
    void paymentCodeFromCustomer();
    void missingAccountsStopInvoicesOnly();
    void missingRegisterWritesNothing();
    void failureMidwayWritesNothing();
    void markedElsewhereIsSkipped();
    void twoWorkstationsAtOnce();
    void twoWorkstationsPostOneDocumentOnce();
    void controlPrint();
    void upgradeNamesDuplicateInstalments();
};

void TestPosting::schedule_data()
{
    QTest::addColumn<QDate>("dataor");
    QTest::addColumn<int>("nrate");
    QTest::addColumn<QList<int>>("giorni");
    QTest::addColumn<bool>("fine");
    QTest::addColumn<QString>("totale");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("30/60 end of month across the year")
        << QDate(2024, 11, 15) << 2 << QList<int>{30, 60} << true << u"100"_s
        << QStringList{u"31/12/2024 50,00"_s, u"31/01/2025 50,00"_s};
    QTest::newRow("30/60/90 plain from 31 January")
        << QDate(2024, 1, 31) << 3 << QList<int>{30, 60, 90} << false << u"100"_s
        << QStringList{u"01/03/2024 33,33"_s, u"31/03/2024 33,33"_s, u"30/04/2024 33,34"_s};
    QTest::newRow("end of February in a leap year")
        << QDate(2024, 1, 10) << 1 << QList<int>{30} << true << u"80"_s << QStringList{u"29/02/2024 80,00"_s};
    QTest::newRow("end of February in a common year")
        << QDate(2025, 1, 10) << 1 << QList<int>{30} << true << u"80"_s << QStringList{u"28/02/2025 80,00"_s};
    QTest::newRow("45 days count one whole month")
        << QDate(2024, 1, 10) << 1 << QList<int>{45} << true << u"80"_s << QStringList{u"29/02/2024 80,00"_s};
    QTest::newRow("750 days move two years")
        << QDate(2024, 1, 10) << 1 << QList<int>{750} << true << u"80"_s << QStringList{u"28/02/2026 80,00"_s};
    QTest::newRow("offsets out of order keep their own year")
        << QDate(2024, 11, 10) << 2 << QList<int>{60, 30} << true << u"10"_s
        << QStringList{u"31/01/2025 5,00"_s, u"31/12/2024 5,00"_s};
    QTest::newRow("no instalments counted: one")
        << QDate(2024, 1, 10) << 0 << QList<int>{30, 60} << false << u"100"_s << QStringList{u"09/02/2024 100,00"_s};
    QTest::newRow("one instalment, more offsets, end of month: one")
        << QDate(2024, 1, 10) << 1 << QList<int>{30, 60} << true << u"100"_s << QStringList{u"29/02/2024 100,00"_s};
    QTest::newRow("two counted, three offsets: three sharing the total")
        << QDate(2024, 1, 10) << 2 << QList<int>{30, 60, 90} << false << u"100"_s
        << QStringList{u"09/02/2024 33,33"_s, u"10/03/2024 33,33"_s, u"09/04/2024 33,34"_s};
    QTest::newRow("first offset 0 at the document date")
        << QDate(2024, 1, 10) << 1 << QList<int>{0} << true << u"100"_s << QStringList{u"10/01/2024 100,00"_s};
    QTest::newRow("a gap in the offsets")
        << QDate(2024, 1, 10) << 3 << QList<int>{30, 0, 90} << false << u"0,03"_s
        << QStringList{u"09/02/2024 0,02"_s, u"09/04/2024 0,01"_s};
    QTest::newRow("credit note")
        << QDate(2024, 1, 10) << 3 << QList<int>{30, 60, 90} << false << u"-100"_s
        << QStringList{u"09/02/2024 -33,33"_s, u"10/03/2024 -33,33"_s, u"09/04/2024 -33,34"_s};
    QTest::newRow("no total") << QDate(2024, 1, 10) << 2 << QList<int>{30, 60} << false << u"0"_s
                              << QStringList{u"09/02/2024 0,00"_s, u"10/03/2024 0,00"_s};
}

void TestPosting::schedule()
{
    QFETCH(QDate, dataor);
    QFETCH(int, nrate);
    QFETCH(QList<int>, giorni);
    QFETCH(bool, fine);
    QFETCH(QString, totale);
    QFETCH(QStringList, expected);
    Termini t;
    t.nrate = nrate;
    for (int k = 0; k < giorni.size(); ++k) t.giorni[k] = giorni[k];
    t.fineMese = fine;
    const Piano p = piano(t, dataor, *Currency::parse(totale));
    QCOMPARE(dates(p), expected);
    Currency sum;
    for (const Currency& c : p.importo) sum += c;
    QCOMPARE(sum, *Currency::parse(totale));
}

void TestPosting::endOfMonthOnlyWhenExactlySi_data()
{
    QTest::addColumn<QString>("finemese");
    QTest::addColumn<bool>("rule");
    QTest::newRow("Si") << u"Si"_s << true;
    QTest::newRow("SI") << u"SI"_s << false;
    QTest::newRow("si") << u"si"_s << false;
    QTest::newRow("No") << u"No"_s << false;
}

void TestPosting::endOfMonthOnlyWhenExactlySi()
{
    QFETCH(QString, finemese);
    QFETCH(bool, rule);
    TestInstallation inst(App::companySchema());
    if (!inst.skipReason().isEmpty()) QSKIP(qPrintable(inst.skipReason()));
    insertRow(inst.db(), u"tabsca"_s,
              {{u"tcod"_s, 9}, {u"tnrate"_s, 1}, {u"tprima"_s, 30}, {u"finemese"_s, finemese}});
    const auto t = terminiPagamento(inst.db(), 9);
    QVERIFY(t);
    QCOMPARE(t->fineMese, rule);
    QCOMPARE(piano(*t, QDate(2024, 11, 15), eur("1")).date[0], rule ? QDate(2024, 12, 31) : QDate(2024, 12, 15));
    QVERIFY(!terminiPagamento(inst.db(), 10));
}

void TestPosting::reference_data()
{
    QTest::addColumn<QString>("serie");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two places") << u"01"_s << u"01/57       "_s;
    QTest::newRow("blank") << u"  "_s << u"57          "_s;
    QTest::newRow("empty") << QString() << u"57          "_s;
    QTest::newRow("one place keeps its blank") << u"A"_s << u"A /57       "_s;
}

void TestPosting::reference()
{
    QFETCH(QString, serie);
    QFETCH(QString, expected);
    QCOMPARE(Documents::Scadenze::numpa(serie, 57), expected);
}

void TestPosting::selectsMarksAndWrites()
{
    document(u"fatte"_s, 1, {{u"codpagamento"_s, QVariant()}});                        // empty code: 1
    document(u"fatte"_s, 2, {{u"gxml"_s, u"S"_s}, {u"trxsta"_s, u"IN"_s}});             // sent electronically
    document(u"fatte"_s, 3, {{u"fl1ts"_s, QVariant()}});                                // not open
    document(u"fatte"_s, 4, {{u"fl1ts"_s, u" "_s}});                                    // not open
    document(u"fatte"_s, 5, {{u"dataor"_s, QDate(2024, 7, 1)}});                        // after the posting date
    document(u"fatte"_s, 6, {{u"codutente"_s, 2}});                                     // another company
    document(u"fatte"_s, 7, {{u"anno"_s, 2023}, {u"dataor"_s, QDate(2023, 5, 1)}});     // another year
    document(u"fatte"_s, 8, {{u"fl1ts"_s, u"T"_s}});                                    // posted
    document(u"fatte"_s, 9, {{u"dataor"_s, kOggi}, {u"codpagamento"_s, 0}});            // at sight, on the day
    document(u"bolte"_s, 1, {{u"fl1ts"_s, QVariant()}});                                // the editor's: not posted
    document(u"bolte"_s, 2, {{u"fl1ts"_s, u"F"_s}, {u"codpagamento"_s, 2}});
    document(u"bolte"_s, 3, {{u"fl1ts"_s, u"T"_s}});
    document(u"bolte"_s, 4, {{u"dataor"_s, QDate(2024, 7, 1)}});
    document(u"bolte"_s, 5, {{u"fl1ts"_s, u""_s}});                                     // empty: not posted
    document(u"bolte"_s, 6, {{u"fl1ts"_s, u" "_s}});                                    // blank: not posted
    document(u"bolte"_s, 10);                                                           // the order run's "S"

    const Esito e = registra(db(), params());
    QVERIFY2(e.completo(), qPrintable(e.messaggi.join(u'\n')));
    QCOMPARE(e.fatture, 3);
    QCOMPARE(e.bolle, 2);
    QCOMPARE(e.data, kOggi);
    QVERIFY(e.registro);
    QCOMPARE(e.registro->protocollo, 8);

    const QStringList marks{mark(u"fatte"_s, 1), mark(u"fatte"_s, 2), mark(u"fatte"_s, 3), mark(u"fatte"_s, 4),
                            mark(u"fatte"_s, 5), mark(u"fatte"_s, 6), mark(u"fatte"_s, 7), mark(u"fatte"_s, 8),
                            mark(u"fatte"_s, 9)};
    QCOMPARE(marks, (QStringList{u"T"_s, u"T"_s, QString(), u" "_s, u"F"_s, u"F"_s, u"F"_s, u"T"_s, u"T"_s}));
    QCOMPARE((QStringList{mark(u"bolte"_s, 1), mark(u"bolte"_s, 2), mark(u"bolte"_s, 3), mark(u"bolte"_s, 4),
                          mark(u"bolte"_s, 5), mark(u"bolte"_s, 6), mark(u"bolte"_s, 10)}),
             (QStringList{QString(), u"T"_s, u"T"_s, u"S"_s, QString(), u" "_s, u"T"_s}));
    // Posting leaves the electronic invoice's own marks alone.
    QCOMPARE(value(u"SELECT gxml FROM fatte WHERE numero = 2"_s).toString(), u"S"_s);
    QCOMPARE(value(u"SELECT trxsta FROM fatte WHERE numero = 2"_s).toString(), u"IN"_s);
    QCOMPARE(value(u"SELECT codpagamento FROM fatte WHERE numero = 1"_s).toInt(), 1);

    QCOMPARE(instalments(u"1"_s), QStringList{u"1 10/03/2024 100,00 E"_s});
    QCOMPARE(instalments(u"2"_s),
             (QStringList{u"1 09/04/2024 33,33 E"_s, u"2 09/05/2024 33,33 E"_s, u"3 08/06/2024 33,34 E"_s}));
    QCOMPARE(instalments(u"9"_s), QStringList{u"1 30/06/2024 100,00 E"_s});
    QCOMPARE(instalments(u"2"_s, u"BOLLA"_s), (QStringList{u"1 30/04/2024 50,00 E"_s, u"2 31/05/2024 50,00 E"_s}));
    QCOMPARE(instalments(u"10"_s, u"BOLLA"_s).size(), 3);
    for (const char* none : {"1", "5", "6"}) QVERIFY(instalments(QString::fromLatin1(none), u"BOLLA"_s).isEmpty());
    QCOMPARE(rows(), 1 + 3 + 1 + 2 + 3);
    QCOMPARE(rows(u"numdocumento IN ('3           ', '4           ', '5           ', '6           ', "
                  "'7           ', '8           ')"_s),
             0);
    // What else a row carries.
    Query q = run(db(), u"SELECT * FROM scadenze WHERE numdocumento = '2           ' AND nrata = 3 "
                        "AND tipodoc = 'FATTIMM      '"_s);
    QVERIFY(q.next());
    QCOMPARE(q.text(u"tipmov"_s), u"C"_s);
    QCOMPARE(q.text(u"numpa"_s), u"2           "_s);
    QCOMPARE(q.integer(u"codclifor"_s), 1);
    QCOMPARE(q.integer(u"agente"_s), 4);
    QCOMPARE(q.integer(u"codpagamento"_s), 3);
    QCOMPARE(q.currency(u"timporto"_s), eur("100"));
    QCOMPARE(q.currency(u"saldare"_s), eur("33,34"));
    QCOMPARE(q.text(u"pagato"_s), u"No"_s);
    QCOMPARE(e.trasferito, eur("500"));

    // Nothing is pending any more: a second posting writes nothing.
    const Esito again = registra(db(), params());
    QCOMPARE(again.fatture + again.bolle, 0);
    QCOMPARE(rows(), 10);
}

void TestPosting::postingDateOfAnotherYear()
{
    document(u"fatte"_s, 1, {{u"dataor"_s, QDate(2024, 12, 31)}});
    const Esito e = registra(db(), params(QDate(2025, 2, 3), 2024));
    QCOMPARE(e.data, QDate(2024, 12, 31));
    QCOMPARE(e.fatture, 1);
    QCOMPARE(dataRegistrazione(QDate(2024, 2, 3), 2024), QDate(2024, 2, 3));
}

void TestPosting::kindAndReference()
{
    document(u"fatte"_s, 57, {{u"codtipdoc"_s, u"01"_s}, {u"iva07"_s, u"20"_s}, {u"codpagamento"_s, 1}});
    document(u"fatte"_s, 58, {{u"codtipdoc"_s, u"A"_s}, {u"iva03"_s, u"20"_s}, {u"codpagamento"_s, 1}});
    document(u"bolte"_s, 59, {{u"codpagamento"_s, 1}}, true);
    document(u"bolte"_s, 60, {{u"codpagamento"_s, 1}}, true);
    // 83,33 + 20 % (16,666: 16,67) and 96,15 + 4 % (3,846: 3,85): 100,00 each.
    noteLine(60, 1, "83,33", u"B"_s, u"V"_s, u"20"_s);
    noteLine(59, 1, "96,15", u"B"_s, u"V"_s, u"04"_s);
    QVERIFY(registra(db(), params()).completo());
    QCOMPARE(instalments(u"01/57"_s), QStringList{u"1 10/03/2024 100,00 E"_s});
    QCOMPARE(instalments(u"A /58"_s), QStringList{u"1 10/03/2024 100,00 S"_s});
    QCOMPARE(instalments(u"59"_s, u"BOLLA"_s), QStringList{u"1 10/03/2024 100,00 E"_s});
    QCOMPARE(instalments(u"60"_s, u"BOLLA"_s), QStringList{u"1 10/03/2024 100,00 S"_s});
    QCOMPARE(value(u"SELECT codtipdoc FROM scadenze WHERE numdocumento = 'A /58       '"_s).toString().trimmed(),
             u"A"_s);
}

void TestPosting::repostKeepsSettledRows()
{
    document(u"fatte"_s, 1);
    QVERIFY(registra(db(), params()).completo());
    const QVariantList codes = [&] {
        QVariantList out;
        Query q = run(db(), u"SELECT codscadenza FROM scadenze ORDER BY nrata"_s);
        while (q.next()) out.append(q.value(0).toLongLong());
        return out;
    }();
    QCOMPARE(codes.size(), 3);
    run(db(), u"UPDATE scadenze SET impsal = :s, saldare = :r WHERE nrata = 1"_s,
        {{u"s"_s, eur("10").units()}, {u"r"_s, eur("23,33").units()}});
    // Opened again with another total and terms of two instalments.
    run(db(), u"UPDATE fatte SET fl1ts = 'F', totale = :t, codpagamento = 2"_s, {{u"t"_s, eur("200").units()}});
    QVERIFY(registra(db(), params()).completo());
    // The settled one stays as it was; the open one is rewritten under its
    // code; the one the terms no longer give is gone.
    // The open one takes what the settled one leaves of the new total: 200,00 - 33,33.
    QCOMPARE(instalments(u"1"_s), (QStringList{u"1 09/04/2024 33,33 E"_s, u"2 31/05/2024 166,67 E"_s}));
    Query q = run(db(), u"SELECT codscadenza FROM scadenze WHERE nrata = 2"_s);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), codes[1].toLongLong());
    QCOMPARE(value(u"SELECT saldare FROM scadenze WHERE nrata = 1"_s).toLongLong(), eur("23,33").units());
}

// Notes of the order run ("S"), one instalment at the document date each,
// with lines of one copy. What an invoice took is owed on the invoice only:
//   11  its whole total invoiced ("F")                   nothing; left as it is
//   12  totale 100: a line of 40,00 invoiced, 60,00 open  60,00
//   13  blocked, nothing invoiced                          100,00
//   14  totale 100 (a goods discount of 10,00 counts for nothing): its 30,00
//       line invoiced                                      70,00
void TestPosting::notesOweWhatNoInvoiceTook()
{
    document(u"bolte"_s, 11, {{u"codpagamento"_s, 1}, {u"flagfa"_s, u"F"_s}}, true);
    noteLine(11, 1, "100", u"F"_s);
    document(u"bolte"_s, 12, {{u"codpagamento"_s, 1}, {u"flagfa"_s, u"B"_s}}, true);
    noteLine(12, 1, "40", u"F"_s);
    noteLine(12, 2, "60", u"B"_s);
    document(u"bolte"_s, 13, {{u"codpagamento"_s, 1}, {u"flagfa"_s, u"C"_s}}, true);
    noteLine(13, 1, "100", u"B"_s);
    document(u"bolte"_s, 14, {{u"codpagamento"_s, 1}, {u"flagfa"_s, u"B"_s}}, true);
    noteLine(14, 1, "10", u"F"_s, u"S"_s);
    noteLine(14, 2, "30", u"F"_s);
    noteLine(14, 3, "70", u"B"_s);
    const Esito e = registra(db(), params());
    QVERIFY2(e.completo(), qPrintable(e.messaggi.join(u'\n')));
    QCOMPARE(e.bolle, 3);
    QVERIFY(instalments(u"11"_s, u"BOLLA"_s).isEmpty());
    QCOMPARE(mark(u"bolte"_s, 11), u"S"_s);
    QCOMPARE(instalments(u"12"_s, u"BOLLA"_s), QStringList{u"1 10/03/2024 60,00 E"_s});
    QCOMPARE(instalments(u"13"_s, u"BOLLA"_s), QStringList{u"1 10/03/2024 100,00 E"_s});
    QCOMPARE(instalments(u"14"_s, u"BOLLA"_s), QStringList{u"1 10/03/2024 70,00 E"_s});
    QCOMPARE(owed(), eur("230"));
    QCOMPARE(e.trasferito, eur("230"));
    // Each row says what its note was posted for.
    QCOMPARE(currencyFromVariant(value(u"SELECT timporto FROM scadenze WHERE numdocumento = '12          '"_s)), eur("60"));
}

void TestPosting::notesOweWhatTheyAsk_data()
{
    QTest::addColumn<QStringList>("righe");   // each line: "kind amount code state"
    QTest::addColumn<QString>("spese");
    QTest::addColumn<QString>("dovuto");
    // Stored as the editor keeps it (45,00: the goods, the free copy
    // included, no VAT); the note asks 40,00 + 1,60 + the free copy's 0,20
    // + the charge 8,50; a goods discount counts for nothing.
    QTest::newRow("VAT, a free copy, a charge") << QStringList{u"V 40 04 B"_s, u"O 5 04 B"_s, u"S 3 04 B"_s} << u"8,50"_s
                                                << u"50,30"_s;
    // Two lines of 10,13 at 4 %, one invoiced: the note asks 20,26 + 0,81 =
    // 21,07, the invoice took 10,13 + 0,41 = 10,54, so 10,53 is left (and the
    // customer owes the note's 21,07 once over both documents).
    QTest::newRow("one line of two invoiced") << QStringList{u"V 10,13 04 F"_s, u"V 10,13 04 B"_s} << u"0"_s
                                              << u"10,53"_s;
    QTest::newRow("invoiced in part, a charge") << QStringList{u"V 10,13 04 F"_s, u"V 10,13 04 B"_s} << u"5"_s
                                                << u"15,53"_s;
    // An empty kind is summed nowhere, as the valued print leaves it out.
    QTest::newRow("a line of no kind") << QStringList{u"V 10 04 B"_s, u"- 7 04 B"_s} << u"0"_s << u"10,40"_s;
}

// A note of the order run is owed what its valued print says is to be paid,
// less what invoices took of it in the same figures; its stored `totale` is
// not what it asks.
void TestPosting::notesOweWhatTheyAsk()
{
    QFETCH(QStringList, righe);
    QFETCH(QString, spese);
    QFETCH(QString, dovuto);
    document(u"bolte"_s, 30,
             {{u"codpagamento"_s, 1}, {u"flagfa"_s, u"B"_s}, {u"totale"_s, eur("45").units()},
              {u"spese"_s, Currency::parse(spese)->units()}},
             true);
    int bns = 0;
    for (const QString& r : righe) {
        const QStringList f = r.split(u' ');
        const QByteArray amount = f[1].toLatin1();
        noteLine(30, ++bns, amount.constData(), f[3], u"V"_s, f[2]);
        // "-": an empty kind, as no writer of the program leaves it.
        run(db(), u"UPDATE bolmo SET bflag1 = :k WHERE bns = :b"_s,
            {{u"k"_s, f[0] == u"-"_s ? QString(u""_s) : f[0]}, {u"b"_s, bns}});
    }
    const Esito e = registra(db(), params());
    QVERIFY2(e.completo(), qPrintable(e.messaggi.join(u'\n')));
    QCOMPARE(e.bolle, 1);
    QCOMPARE(instalments(u"30"_s, u"BOLLA"_s), QStringList{u"1 10/03/2024 %1 E"_s.arg(dovuto)});
    QCOMPARE(e.trasferito, *Currency::parse(dovuto));
    QCOMPARE(currencyFromVariant(value(u"SELECT timporto FROM scadenze WHERE numdocumento = '30          '"_s)),
             *Currency::parse(dovuto));
}

// A note whose line the VAT summary refuses (a code not on file) asks for
// nothing that can be posted: it is left unposted and named, the others go;
// once its code is on file the next run posts it.
void TestPosting::noteOfUnknownCodeIsLeftAndNamed()
{
    document(u"bolte"_s, 31, {{u"codpagamento"_s, 1}}, true);
    noteLine(31, 1, "10", u"B"_s, u"V"_s, u"99"_s);
    document(u"bolte"_s, 32, {{u"codpagamento"_s, 1}});
    const Esito e = registra(db(), params());
    QCOMPARE(e.bolle, 1);
    QCOMPARE(e.senzaTotali.size(), 1);
    QVERIFY(e.senzaTotali[0].startsWith(u"Bolla 2024 31 (cliente 1): "_s));
    QVERIFY(e.senzaTotali[0].contains(u"\"99\""_s));
    QCOMPARE(e.messaggi.size(), 1);
    QVERIFY(e.messaggi[0].startsWith(u"ATTENZIONE !!! Totali non calcolabili: documenti non trasferiti."_s));
    QCOMPARE(mark(u"bolte"_s, 31), u"S"_s);
    QVERIFY(instalments(u"31"_s, u"BOLLA"_s).isEmpty());
    QCOMPARE(instalments(u"32"_s, u"BOLLA"_s), QStringList{u"1 10/03/2024 100,00 E"_s});
    run(db(), u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('99', 'Aliquota 10', 10)"_s);
    const Esito again = registra(db(), params());
    QVERIFY2(again.completo(), qPrintable(again.messaggi.join(u'\n')));
    QCOMPARE(again.bolle, 1);
    QCOMPARE(instalments(u"31"_s, u"BOLLA"_s), QStringList{u"1 10/03/2024 11,00 E"_s});
}

// A note whose line another workstation changes, once the run has marked it,
// into a code the VAT summary refuses: left as it was, its mark and its
// payment code (none) too, and named.
void TestPosting::noteChangedMeanwhileIsLeftAsItWas()
{
    document(u"bolte"_s, 33, {{u"codpagamento"_s, QVariant()}}, true);
    noteLine(33, 1, "10", u"B"_s, u"V"_s, u"04"_s);
    if (db().engine() == Engine::Sqlite) {
        db().execute(u"CREATE TRIGGER cambiata AFTER UPDATE OF fl1ts ON bolte WHEN NEW.fl1ts = 'T' BEGIN "
                     "UPDATE bolmo SET iva = '99' WHERE bnumer = 33; END"_s);
    } else {
        db().execute(u"CREATE FUNCTION cambiata() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "IF NEW.fl1ts = 'T' THEN UPDATE bolmo SET iva = '99' WHERE bnumer = 33; END IF; RETURN NEW; END $$"_s);
        db().execute(u"CREATE TRIGGER cambiata AFTER UPDATE ON bolte FOR EACH ROW EXECUTE FUNCTION cambiata()"_s);
    }
    const QString before = mark(u"bolte"_s, 33);
    const Esito e = registra(db(), params());
    QCOMPARE(e.bolle, 0);
    QCOMPARE(e.senzaTotali.size(), 1);
    QVERIFY(e.senzaTotali[0].startsWith(u"Bolla 2024 33 (cliente 1): "_s));
    QCOMPARE(mark(u"bolte"_s, 33), before);
    QVERIFY(value(u"SELECT codpagamento FROM bolte WHERE numero = 33"_s).isNull());
    QVERIFY(instalments(u"33"_s, u"BOLLA"_s).isEmpty());
}

void TestPosting::noteInvoicedAfterPosting_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QStringList>("expected");
    // 90,00 in three of 30,00, the first settled; left after the invoice:
    // 45,00 (one of its two lines of 45,00), less the 30,00 settled: 15,00
    // for the other two.
    QTest::newRow("one line of two") << false
                                     << QStringList{u"1 09/04/2024 30,00 E"_s, u"2 09/05/2024 7,50 E"_s,
                                                    u"3 08/06/2024 7,50 E"_s};
    // Nothing left: the 30,00 settled on the note is owed back against the invoice.
    QTest::newRow("the whole note") << true
                                    << QStringList{u"1 09/04/2024 30,00 E"_s, u"2 09/05/2024 -15,00 E"_s,
                                                   u"3 08/06/2024 -15,00 E"_s};
}

// A note posted, then invoiced: when the invoice is posted the note's open
// instalments share what is left of it, less what was settled on it; the
// customer owes the 90,00 of goods once, less the 30,00 paid: 60,00.
void TestPosting::noteInvoicedAfterPosting()
{
    QFETCH(bool, whole);
    QFETCH(QStringList, expected);
    document(u"bolte"_s, 20, {{u"totale"_s, eur("90").units()}, {u"flagfa"_s, u"B"_s}}, true);
    noteLine(20, 1, "45", u"B"_s);
    noteLine(20, 2, "45", u"B"_s);
    QVERIFY(registra(db(), params()).completo());
    QCOMPARE(instalments(u"20"_s, u"BOLLA"_s).size(), 3);
    run(db(), u"UPDATE scadenze SET impsal = importo, saldare = 0, pagato = 'Si' WHERE nrata = 1"_s);

    const char* total = whole ? "90" : "45";
    document(u"fatte"_s, 7, {{u"codpagamento"_s, 1}, {u"totale"_s, eur(total).units()}});
    invoiceLineOf(7, 1, 20, "45");
    run(db(), u"UPDATE bolmo SET bflag2 = 'F' WHERE bns = 1"_s);
    if (whole) {
        invoiceLineOf(7, 2, 20, "45");
        run(db(), u"UPDATE bolmo SET bflag2 = 'F'"_s);
        run(db(), u"UPDATE bolte SET flagfa = 'F'"_s);
    }
    const Esito e = registra(db(), params());
    QVERIFY2(e.completo(), qPrintable(e.messaggi.join(u'\n')));
    QCOMPARE(e.fatture, 1);
    QCOMPARE(instalments(u"7"_s), QStringList{u"1 10/03/2024 %1,00 E"_s.arg(QString::fromLatin1(total))});
    QCOMPARE(instalments(u"20"_s, u"BOLLA"_s), expected);
    QCOMPARE(owed(), eur("60"));
    // Posted again, nothing moves.
    QCOMPARE(registra(db(), params()).fatture, 0);
    QCOMPARE(instalments(u"20"_s, u"BOLLA"_s), expected);
}

// On the demo, as an office user would: a note typed in the editor for the
// school (B1/3) invoiced from it (FA/2), the school's B1/1 invoiced in part
// (FA/3), then the posting. The editor's notes are never posted (B1/1 with
// what it still holds, the blocked B1/2, the consignment B4/1, B1/3); each
// invoice is owed once. VAT is borne by the publisher (code 51, 0 %):
//   FA/2 = 2 x 12,00 + 11,00 + 14,00 = 49,00
//   FA/3 = 1 x 12,00 (1 of B1/1's 2 copies) + 14,00 = 26,00
void TestPosting::demoNoteInvoicedIsOwedOnce()
{
    QTemporaryDir dir;
    const Paths paths(dir.path());
    const QDate today = QDate::currentDate();
    const qint16 year = qint16(today.year());
    App::createDemo(paths, u"demo"_s, year);
    std::unique_ptr<Database> demo = Database::open(Shell::Installation::defaultCompanyDatabase(paths, 1));
    Database& d = *demo;
    const FixedClock clock(today);

    Documents::Ddt::Testata t;
    t.rif = Documents::Ddt::RifBolla{1, year, 0, u"B1"_s};
    t.cod_tipo_doc = u"DDTVEN"_s;
    t.dataor = today;
    t.cliente = 3;
    t.dsccliente = u"LICEO CLASSICO GALVANI"_s;
    t.codtra = 7;
    QVERIFY(!Documents::Ddt::creot(d, t));
    QCOMPARE(t.rif.numero, 3);
    const Documents::Ddt::TipoBolla tipo = Documents::Ddt::leggiTipo(d, u"DDTVEN"_s);
    for (const auto& [code, copies, price] : {std::tuple{"9788804668237", "2", "12,00"}, {"9788806219352", "1", "11,00"},
                                              {"9788817106405", "1", "14,00"}}) {
        Documents::Ddt::Riga r;
        r.codice = QString::fromLatin1(code);
        r.descrizione = r.codice;
        r.quantita = QString::fromLatin1(copies);
        r.prezzo = QString::fromLatin1(price);
        r.iva = u"51"_s;
        r.unitam = u"PZ"_s;
        QVERIFY(!Documents::Ddt::salvaRiga(d, clock, t, tipo, r).refusal);
    }
    const auto fromNote = [&](qint32 numero) {
        Documents::FatturaBolla::Richiesta r;
        r.bolla = Documents::RifDocumento{1, year, numero, u"B1"_s};
        r.cod_tipo_doc = u"FATTIMM"_s;
        r.serie = u"FA"_s;
        r.anno = year;
        r.magazzino = true;
        r.testata.dataor = today;
        r.testata.codpagamento = 12;
        return Documents::FatturaBolla::elabora(d, clock, r);
    };
    QCOMPARE(fromNote(3).numero, 2);
    QCOMPARE(fromNote(1).numero, 3);

    Parametri p;
    p.codutente = 1;
    p.anno = year;
    p.oggi = today;
    p.gruppo_bolli = p.gruppo_ricavi = p.gruppo_trasporti = 1;
    const Esito e = registra(d, p);
    QCOMPARE(e.bolle, 0);
    QCOMPARE(scalar(d, u"SELECT COUNT(*) FROM scadenze WHERE tipodoc LIKE 'DDT%'"_s).toInt(), 0);
    const auto owes = [&](const QString& numpa) {
        return currencyFromVariant(scalar(d, u"SELECT SUM(saldare) FROM scadenze WHERE codclifor = 3 AND numdocumento = :n"_s,
                                          {{u"n"_s, numpa.leftJustified(12)}}));
    };
    QCOMPARE(owes(u"FA/2"_s), eur("49"));
    QCOMPARE(owes(u"FA/3"_s), eur("23,40"));   // 12,00 + 14,00 less the school's 10 %
    // The school owes its three invoices, each once.
    const Currency invoices =
        currencyFromVariant(scalar(d, u"SELECT SUM(totale) FROM fatte WHERE cliente = 3 AND anno = :a"_s, {{u"a"_s, year}}));
    QCOMPARE(currencyFromVariant(scalar(d, u"SELECT SUM(saldare) FROM scadenze WHERE codclifor = 3"_s)), invoices);
    QCOMPARE(scalar(d, u"SELECT COUNT(DISTINCT numdocumento) FROM scadenze WHERE codclifor = 3"_s).toInt(), 3);
}

void TestPosting::reshare_data()
{
    QTest::addColumn<int>("nrate");          // plain terms at 30, 60, 90 days from 10/01/2024
    QTest::addColumn<QString>("totale");
    QTest::addColumn<QStringList>("saldate");  // "number amount" of each settled instalment
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("none settled: the plan") << 3 << u"100"_s << QStringList{}
                                            << QStringList{u"09/02/2024 33,33"_s, u"10/03/2024 33,33"_s, u"09/04/2024 33,34"_s};
    // 200,00 - 33,33 = 166,67 for two: 83,335 to the even cent, 83,34, and the 83,33 left.
    QTest::newRow("first settled: the others share the rest")
        << 3 << u"200"_s << QStringList{u"1 33,33"_s}
        << QStringList{u"09/02/2024 33,33"_s, u"10/03/2024 83,34"_s, u"09/04/2024 83,33"_s};
    QTest::newRow("a middle one settled") << 3 << u"90"_s << QStringList{u"2 50"_s}
                                          << QStringList{u"09/02/2024 20,00"_s, u"10/03/2024 50,00"_s, u"09/04/2024 20,00"_s};
    // The plan's only instalment is settled: the rest on number 2, at its date.
    QTest::newRow("plan of one, settled") << 1 << u"100"_s << QStringList{u"1 33,33"_s}
                                          << QStringList{u"09/02/2024 33,33"_s, u"09/02/2024 66,67"_s};
    QTest::newRow("the total settled: the open ones go") << 3 << u"100"_s << QStringList{u"1 100"_s}
                                                         << QStringList{u"09/02/2024 100,00"_s};
    // Number 5, settled, is no longer in the plan: it still counts. 80,00 for three.
    QTest::newRow("settled outside the plan")
        << 3 << u"100"_s << QStringList{u"5 20"_s}
        << QStringList{u"09/02/2024 26,67"_s, u"10/03/2024 26,67"_s, u"09/04/2024 26,66"_s};
    QTest::newRow("total below what is settled") << 1 << u"20"_s << QStringList{u"1 50"_s}
                                                 << QStringList{u"09/02/2024 50,00"_s, u"09/02/2024 -30,00"_s};
    QTest::newRow("credit note") << 3 << u"-100"_s << QStringList{u"1 -33,33"_s}
                                 << QStringList{u"09/02/2024 -33,33"_s, u"10/03/2024 -33,34"_s, u"09/04/2024 -33,33"_s};
}

// Re-posting: the instalments a settlement holds stay; every instalment
// together always makes the total.
void TestPosting::reshare()
{
    QFETCH(int, nrate);
    QFETCH(QString, totale);
    QFETCH(QStringList, saldate);
    QFETCH(QStringList, expected);
    Termini t;
    t.nrate = nrate;
    t.giorni = {30, 60, 90, 0, 0, 0};
    const Currency total = *Currency::parse(totale);
    QMap<int, Currency> held;
    for (const QString& s : saldate) held.insert(s.section(u' ', 0, 0).toInt(), *Currency::parse(s.section(u' ', 1)));
    const Piano p = ripartisci(piano(t, QDate(2024, 1, 10), total), held, total);
    QCOMPARE(dates(p), expected);
    Currency sum;
    for (const Currency& c : held) sum += c;
    for (int k = 0; k < 6; ++k)
        if (p.date[k].isValid() && !held.contains(k + 1)) sum += p.importo[k];
    QCOMPARE(sum, total);
}

void TestPosting::invoiceAndNoteOfOneNumber()
{
    document(u"fatte"_s, 57);
    document(u"bolte"_s, 57, {{u"totale"_s, eur("60").units()}});
    QVERIFY(registra(db(), params()).completo());
    QCOMPARE(instalments(u"57"_s).size(), 3);
    QCOMPARE(instalments(u"57"_s, u"BOLLA"_s),
             (QStringList{u"1 09/04/2024 20,00 E"_s, u"2 09/05/2024 20,00 E"_s, u"3 08/06/2024 20,00 E"_s}));
    QCOMPARE(instalments(u"57"_s),
             (QStringList{u"1 09/04/2024 33,33 E"_s, u"2 09/05/2024 33,33 E"_s, u"3 08/06/2024 33,34 E"_s}));
}

void TestPosting::customerMissingIsSkippedAndNamed()
{
    document(u"fatte"_s, 1, {{u"cliente"_s, 99}});
    document(u"fatte"_s, 2);
    document(u"bolte"_s, 3, {{u"cliente"_s, 98}});
    const Esito e = registra(db(), params());
    QCOMPARE(e.fatture, 1);
    QCOMPARE(e.bolle, 0);
    QCOMPARE(e.senzaCliente, (QStringList{u"Fattura 2024 1 (cliente 99)"_s, u"Bolla 2024 3 (cliente 98)"_s}));
    QCOMPARE(e.messaggi.size(), 1);
    QVERIFY(e.messaggi[0].contains(u"Fattura 2024 1 (cliente 99)"_s));
    QVERIFY(e.messaggi[0].contains(u"Bolla 2024 3 (cliente 98)"_s));
    QCOMPARE(mark(u"fatte"_s, 1), u"F"_s);
    QCOMPARE(mark(u"bolte"_s, 3), u"S"_s);
    QCOMPARE(rows(u"codclifor IN (98, 99)"_s), 0);
    QCOMPARE(instalments(u"2"_s).size(), 3);
}

void TestPosting::emptyDocumentsPostNothing()
{
    // A numbered document left without a single line (its editor stopped by
    // a failure) is no debt: no instalment of 0,00, its mark left, named.
    // One of 0,00 with a line (a free copy) is posted as before.
    document(u"fatte"_s, 1, {{u"totale"_s, 0}});
    document(u"fatte"_s, 2, {{u"totale"_s, 0}});
    invoiceLineOf(2, 1, 0, "0");
    document(u"bolte"_s, 3, {{u"totale"_s, 0}}, true);
    document(u"fatte"_s, 4);
    const Esito e = registra(db(), params());
    QCOMPARE(e.senzaRighe, (QStringList{u"Fattura 2024 1 (cliente 1)"_s, u"Bolla 2024 3 (cliente 1)"_s}));
    QCOMPARE(e.fatture, 2);
    QCOMPARE(e.bolle, 0);
    QCOMPARE(mark(u"fatte"_s, 1), u"F"_s);
    QCOMPARE(mark(u"bolte"_s, 3), u"S"_s);
    QCOMPARE(instalments(u"1"_s), QStringList());
    QCOMPARE(instalments(u"3"_s, u"BOLLA"_s), QStringList());
    QCOMPARE(instalments(u"4"_s).size(), 3);
    QCOMPARE(e.messaggi.size(), 1);
    QVERIFY(e.messaggi[0].startsWith(u"ATTENZIONE !!! Documenti senza righe, di importo 0,00: non trasferiti."_s));
}

void TestPosting::unknownPaymentCode()
{
    document(u"fatte"_s, 1, {{u"codpagamento"_s, 77}});
    const Esito e = registra(db(), params());
    QCOMPARE(e.messaggi, QStringList{u"ATTENZIONE !!! Codice Pagamento non esiste in tabella. Codice = 77"_s});
    QCOMPARE(instalments(u"1"_s), QStringList{u"1 10/03/2024 100,00 E"_s});
    QCOMPARE(value(u"SELECT codpagamento FROM fatte"_s).toInt(), 77);
}

void TestPosting::paymentCodeFromCustomer()
{
    // Customer 2 pays at 30/60 end of month; customer 1 has no code of its own.
    document(u"fatte"_s, 1, {{u"cliente"_s, 2}, {u"codpagamento"_s, 3}});
    document(u"fatte"_s, 2, {{u"cliente"_s, 1}, {u"codpagamento"_s, 1}});
    Parametri p = params();
    p.pag = true;
    QVERIFY(registra(db(), p).completo());
    QCOMPARE(value(u"SELECT codpagamento FROM fatte WHERE numero = 1"_s).toInt(), 2);
    QCOMPARE(instalments(u"1"_s), (QStringList{u"1 30/04/2024 50,00 E"_s, u"2 31/05/2024 50,00 E"_s}));
    QCOMPARE(instalments(u"2"_s), QStringList{u"1 10/03/2024 100,00 E"_s});
}

void TestPosting::missingAccountsStopInvoicesOnly()
{
    document(u"fatte"_s, 1);
    document(u"bolte"_s, 2);
    Parametri p = params();
    p.gruppo_bolli = 0;
    p.gruppo_ricavi = 0;
    Esito e = registra(db(), p);
    QCOMPARE(e.messaggi,
             QStringList{u"ATTENZIONE !!! Il sottoconto Bolli non è stato inserito. Vedi gestione Società "_s});
    QCOMPARE(mark(u"fatte"_s, 1), u"F"_s);
    QCOMPARE(mark(u"bolte"_s, 2), u"T"_s);
    QCOMPARE(rows(), 3);
    p = params();
    p.gruppo_trasporti = 0;
    e = registra(db(), p);
    QCOMPARE(e.messaggi,
             QStringList{u"ATTENZIONE !!! Il sottoconto Trasporti non è stato inserito. Vedi gestione Società "_s});
}

void TestPosting::missingRegisterWritesNothing()
{
    run(db(), u"DELETE FROM pregistri"_s);
    registerRow(2, 2024);   // another company's and another year's rows do not count
    registerRow(1, 2023);
    insertRow(db(), u"pregistri"_s, {{u"codutente"_s, 1}, {u"codice"_s, u"RA"_s}, {u"anno"_s, 2024}});
    document(u"fatte"_s, 1);
    document(u"bolte"_s, 2);
    const Esito e = registra(db(), params());
    QCOMPARE(e.messaggi, QStringList{u"ATTENZIONE !!! Dati registro iva non presenti (registro RV, anno 2024)"_s});
    QVERIFY(!e.registro);
    QCOMPARE(mark(u"fatte"_s, 1), u"F"_s);
    QCOMPARE(mark(u"bolte"_s, 2), u"S"_s);
    QCOMPARE(rows(), 0);
}

void TestPosting::failureMidwayWritesNothing()
{
    document(u"fatte"_s, 1);
    document(u"fatte"_s, 2);
    document(u"fatte"_s, 3);
    injectFailure(db(), u"scadenze"_s, u"INSERT"_s, u"NEW.numdocumento = '2           ' AND NEW.nrata = 2"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, registra(db(), params()));
    removeFailure(db(), u"scadenze"_s);
    QCOMPARE(rows(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE fl1ts = 'F'"_s).toInt(), 3);
    // Stopped from the progress: the same.
    Parametri p = params();
    p.avanzamento = [](int, int done, int) {
        if (done == 2) throw DbError(u"interrotto"_s);
    };
    QVERIFY_THROWS_EXCEPTION(DbError, registra(db(), p));
    QCOMPARE(rows(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE fl1ts = 'F'"_s).toInt(), 3);
    QCOMPARE(registra(db(), params()).fatture, 3);
}

void TestPosting::markedElsewhereIsSkipped()
{
    document(u"fatte"_s, 1);
    document(u"fatte"_s, 2);
    document(u"bolte"_s, 3);
    // Another workstation posted invoice 2 and note 3 after this run read them.
    Parametri p = params();
    p.avanzamento = [&](int run, int done, int) {
        if (run == 0 && done == 1) ::run(db(), u"UPDATE fatte SET fl1ts = 'T', codpagamento = 9 WHERE numero = 2"_s);
        if (run == 1 && done == 0) ::run(db(), u"UPDATE bolte SET fl1ts = 'T' WHERE numero = 3"_s);
    };
    const Esito e = registra(db(), p);
    QCOMPARE(e.fatture, 1);
    QCOMPARE(e.bolle, 0);
    QCOMPARE(e.altrove, 2);
    QCOMPARE(rows(), 3);
    QCOMPARE(value(u"SELECT codpagamento FROM fatte WHERE numero = 2"_s).toInt(), 9);
}

void TestPosting::twoWorkstationsAtOnce()
{
    constexpr int kDocs = 30;
    for (int n = 1; n <= kDocs; ++n) {
        document(u"fatte"_s, n);
        document(u"bolte"_s, n, {{u"codpagamento"_s, 2}});
    }
    const QString address = inst_->address();
    Esito esiti[2];
    QString errors[2];
    std::latch start(2);
    auto workstation = [&](int which) {
        try {
            std::unique_ptr<Database> own = Database::open(address);
            start.arrive_and_wait();
            esiti[which] = registra(*own, params());
        } catch (const DbError& e) {
            errors[which] = e.fullText();
        }
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    a.join();
    b.join();
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    QCOMPARE(esiti[0].fatture + esiti[1].fatture, kDocs);
    QCOMPARE(esiti[0].bolle + esiti[1].bolle, kDocs);
    QCOMPARE(rows(u"tipodoc = 'FATTIMM      '"_s), 3 * kDocs);
    QCOMPARE(rows(u"tipodoc = 'BOLLA        '"_s), 2 * kDocs);
    QCOMPARE(value(u"SELECT COUNT(DISTINCT codscadenza) FROM scadenze"_s).toInt(), 5 * kDocs);
}

// The invoices and the notes are posted in two runs, one after the other.
// The invoice's row is held until both workstations wait, so both have read
// it as pending before either marks it: the conditional mark lets one post it
// and the other skip it. The note, posted in the second run, may be met the
// same way or already posted when the slower workstation reads the notes;
// either way each document is posted once.
void TestPosting::twoWorkstationsPostOneDocumentOnce()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    document(u"fatte"_s, 1);
    document(u"bolte"_s, 1, {{u"codpagamento"_s, 2}});
    Esito got[2];
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM fatte WHERE numero = 1 FOR UPDATE"_s,
                                   [&](Database& own, int which) { got[which] = registra(own, params()); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(got[0].fatture + got[1].fatture, 1);
    QCOMPARE(got[0].bolle + got[1].bolle, 1);
    // The invoice was skipped by one of them; the note maybe too.
    const int skipped = got[0].altrove + got[1].altrove;
    QVERIFY2(skipped >= 1 && skipped <= 2, qPrintable(QString::number(skipped)));
    // The one that skipped is told how many the other posted.
    for (const Esito& e : got) QCOMPARE(registratiAltrove(e.altrove).isEmpty(), e.altrove == 0);
    QCOMPARE(registratiAltrove(2), u"ATTENZIONE !!! 2 documenti erano già stati registrati da un'altra postazione"_s);
    QCOMPARE(got[0].trasferito + got[1].trasferito, eur("200"));
    QCOMPARE(instalments(u"1"_s),
             (QStringList{u"1 09/04/2024 33,33 E"_s, u"2 09/05/2024 33,33 E"_s, u"3 08/06/2024 33,34 E"_s}));
    QCOMPARE(instalments(u"1"_s, u"BOLLA"_s), (QStringList{u"1 30/04/2024 50,00 E"_s, u"2 31/05/2024 50,00 E"_s}));
    QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE fl1ts = 'T'"_s).toInt(), 1);
}

void TestPosting::controlPrint()
{
    document(u"fatte"_s, 1);
    document(u"bolte"_s, 2, {{u"codpagamento"_s, 1}});
    RecordingDevice device;
    {
        Page page(device);
        Parametri p = params();
        p.controllo = &page;
        QVERIFY(registra(db(), p).completo());
        page.endDoc();
    }
    const QString text = device.text();
    QVERIFY(text.contains(u"text 5 5 \"30/06/2024  ==O== CONTROLLO TRASFERIMENTO DATI IN CONTABILITA ==O==\""_s));
    QVERIFY(text.contains(u"text 20 15 \"1           \""_s));
    QVERIFY(text.contains(u"text 200 35 \"33,34\""_s));
    QVERIFY(text.contains(u"text 50 45 \"CLIENTE 1\""_s));
    QVERIFY(text.contains(u"text 250 45 \"Saldaconto OK\""_s));
    // Something was written, so the closing line is not printed.
    QVERIFY(!text.contains(u"TUTTI I DATI"_s));
}

void TestPosting::upgradeNamesDuplicateInstalments()
{
    // A database of before the key: the same instalment of one document twice.
    const QString index = u"scadenze_documento_tipo"_s;
    QVERIFY(existingIndexes(db()).contains(index));
    db().execute(u"DROP INDEX "_s + index);
    for (int code : {1, 2})
        insertRow(db(), u"scadenze"_s,
                  {{u"codscadenza"_s, code}, {u"codutente"_s, 1}, {u"tipmov"_s, u"C"_s}, {u"annopa"_s, 2024},
                   {u"numdocumento"_s, u"57          "_s}, {u"nrata"_s, 1}, {u"tipodoc"_s, u"FATTIMM      "_s}});
    const UpgradeReport refused = upgradeSchema(db(), App::companySchema());
    QVERIFY(!refused.createdIndexes.contains(index));
    QCOMPARE(refused.warnings.size(), 1);
    QVERIFY2(refused.warnings[0].contains(index), qPrintable(refused.warnings[0]));
    QVERIFY2(refused.warnings[0].contains(
                 u"Doppioni: codutente=1 tipmov=C annopa=2024 numdocumento=57 nrata=1 tipodoc=FATTIMM (2 righe)"_s),
             qPrintable(refused.warnings[0]));
    // Mended, the next login builds it.
    run(db(), u"DELETE FROM scadenze WHERE codscadenza = 2"_s);
    QCOMPARE(upgradeSchema(db(), App::companySchema()).createdIndexes, QStringList{index});
}

QTEST_MAIN(TestPosting)
#include "tst_posting.moc"
