// The return list and "Crea Doc" without windows, on both engines: the
// list's bounds (every type and series of the company and year, numbers,
// distributor by code), its sums; the lines made from the titles'
// quantities to return (order, numbering, fields, stock, the proposals
// cleared), what is refused or undone whole, and two workstations pressing
// "Crea Doc" at once.

#include "common/titlecode.h"
#include "core/clock.h"
#include "db/claim.h"
#include "documents/resielenco.h"
#include "resifixture.h"
#include "workstations.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Documents::Resi;

// Nearly all "Crea Doc" tests work on return 8 of series B2, company 1, year 2026: storeReturn
// writes its header, title adds titles with a quantity to return, crea runs the posting, and
// lines, proposals and value read back what it left. Header and titles must be in place before
// crea is called.
class TestResiElenco : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { inst_.reset(); }
    void listBounds_data();
    void listBounds();
    void listSums();
    void creaDocLines();
    void creaDocFields();
    void creaDocStock_data();
    void creaDocStock();
    void creaDocRefused_data();
    void creaDocRefused();
    void creaDocSecondRunAddsNothing();
    void creaDocFailureUndoesAll();
    void creaDocTwoWorkstations_data();
    void creaDocTwoWorkstations();
    void dueDateRow_data();
    void dueDateRow();

private:
    QVariant value(const QString& sql) { return scalar(inst_->db(), sql); }
    // The defaults describe an open return of distributor 1 in company 1. A test names only the
    // arguments in which its return differs, such as the year or company that must keep it out of
    // the list.
    void storeReturn(qint32 numero, const QString& serie = u"B2"_s, const QString& tipo = u"DDTRESFOR"_s,
                     qint32 cliente = 1, qint16 anno = 2026, qint16 codutente = 1, const QString& fl1ts = u"F"_s)
    {
        // The day is the number modulo 28 plus 1, so any positive number gives a valid day of May:
        // 12 gives the 13th, 28 gives the 1st. Only totimp is filled among the amounts.
        insertRow(inst_->db(), u"reste"_s,
                  {{u"codutente"_s, codutente}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"codtipdoc"_s, serie},
                   {u"cliente"_s, cliente}, {u"fl1ts"_s, fl1ts}, {u"tipodoc"_s, tipo},
                   {u"dataor"_s, QDate(2026, 5, numero % 28 + 1)},
                   {u"totimp"_s, QVariant::fromValue(Currency::fromUnits(125000))}});
    }
    // A title points to its distributor by name, not by code, and the default is the name of
    // distributor 1. Every title starts with 10 in qgia and 0 in qres, the figures the stock
    // checks count from; qtares is the proposal that "Crea Doc" turns into a line.
    void title(const QString& code, const QString& desc, const QString& publisher, qint64 qtares, qint64 price,
               const QString& distrib = u"MESSAGGERIE LIBRARIE"_s)
    {
        insertRow(inst_->db(), u"articoli"_s,
                  {{u"codart"_s, code}, {u"desart"_s, desc}, {u"editore"_s, publisher}, {u"qtares"_s, qtares},
                   {u"prezzo"_s, QVariant::fromValue(Currency::fromUnits(price))}, {u"ivart"_s, u"04"_s},
                   {u"umart"_s, u"PZ"_s}, {u"distrib"_s, distrib}, {u"qgia"_s, 10}, {u"qres"_s, 0},
                   {u"costo"_s, QVariant::fromValue(Currency::fromUnits(50000))}});
    }
    // Puts a line already present into return 8, so that numbering has something to continue from.
    // Its tipmov NO differs from the AR of the generated lines.
    void line(qint32 bns)
    {
        insertRow(inst_->db(), u"resmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 8}, {u"codtipdoc"_s, u"B2"_s},
                   {u"bns"_s, bns}, {u"articoli"_s, u"X"_s}, {u"quantita"_s, 1}, {u"tipmov"_s, u"NO"_s}});
    }
    // The key of return 8 is fixed here, whether or not a test has stored that header. The stamp
    // duty goes in as text, which lets a test pass one that cannot be read.
    EsitoCreaDoc crea(const QString& tipo = u"DDTRESFOR"_s, const QString& bolli = u"0"_s, qint32 coddistrib = 1)
    {
        return creaDoc(inst_->db(), clock_, RifReso{1, 2026, 8, u"B2"_s}, leggiTipo(inst_->db(), tipo), coddistrib,
                       kOggiReso, 0, bolli, u"15"_s);
    }
    QList<QVariantMap> lines() { return leggiRighe(inst_->db(), RifReso{1, 2026, 8, u"B2"_s}); }
    // Counts every quantity other than zero, negative ones included, and for all distributors, so
    // titles outside the run also show up here.
    qint64 proposals() { return value(u"SELECT COUNT(*) FROM articoli WHERE qtares <> 0"_s).toLongLong(); }

    std::unique_ptr<TestInstallation> inst_;
    // A fixed time on the fixture's day makes the dates written from the clock comparable with
    // kOggiReso.
    FixedClock clock_{QDateTime(kOggiReso, QTime(10, 0))};
};

void TestResiElenco::init()
{
    inst_ = std::make_unique<TestInstallation>(App::companySchema());
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    fillReturnData(inst_->db());
    // A second document type whose maga is NO, for the case in which posting must leave the stock
    // alone. It is added to the common fixture data for these tests.
    run(inst_->db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore) VALUES "
                     "('RESONOMAG', 'Reso senza magazzino', 'NO', 'B2')"_s);
}

void TestResiElenco::listBounds_data()
{
    QTest::addColumn<qint32>("dal");
    QTest::addColumn<qint32>("al");
    QTest::addColumn<qint32>("distributore");
    QTest::addColumn<QString>("numbers");   // number/series of the rows, in order
    // Zero means no bound in each of the three columns. Rows come by number and then series, so
    // 5/B2 stands before 5/F1, whatever the order in which they were stored.
    QTest::newRow("year and company only") << 0 << 0 << 0 << u"3/B2 5/B2 5/F1 9/F1 12/B2"_s;
    QTest::newRow("up to 10") << 0 << 10 << 0 << u"3/B2 5/B2 5/F1 9/F1"_s;
    // The lower bound includes its own number: both returns numbered 5 are listed and 3 drops out.
    QTest::newRow("from 5") << 5 << 0 << 0 << u"5/B2 5/F1 9/F1 12/B2"_s;
    QTest::newRow("distributor by code") << 0 << 0 << 2 << u"9/F1"_s;
}

void TestResiElenco::listBounds()
{
    QFETCH(qint32, dal);
    QFETCH(qint32, al);
    QFETCH(qint32, distributore);
    QFETCH(QString, numbers);
    // The returns are stored out of order, and the two that must stay out have numbers of their
    // own, 4 and 6, so either would be plain to see in the result.
    storeReturn(12);
    storeReturn(5, u"F1"_s, u"RESOFAT"_s);
    storeReturn(3);
    storeReturn(9, u"F1"_s, u"RESOFAT"_s, 2);
    storeReturn(5);
    storeReturn(4, u"B2"_s, u"DDTRESFOR"_s, 1, 2025);        // another year
    storeReturn(6, u"B2"_s, u"DDTRESFOR"_s, 1, 2026, 2);     // another company
    // The distributor's name does not count: the code does.
    run(inst_->db(), u"UPDATE reste SET dsccliente = 'FASTBOOK' WHERE numero = 3"_s);
    SelezioneResi s;
    s.codutente = 1;
    s.anno = 2026;
    // Type and series are set to B2 values on purpose, yet the expected rows include F1 returns of
    // type RESOFAT: the list takes no account of these two fields.
    s.cod_tipo_reso = u"DDTRESFOR"_s;
    s.serie_num_reso = u"B2"_s;
    s.numero_dal = dal;
    s.numero_al = al;
    s.cod_distributore = distributore;
    QStringList got;
    for (const RigaElencoReso& r : elencoResi(inst_->db(), s))
        got << QString::number(r.numero) + u'/' + r.serie.trimmed();
    QCOMPARE(got.join(u' '), numbers);
}

void TestResiElenco::listSums()
{
    storeReturn(1);
    storeReturn(2);
    // Return 2 gets tax and total but a NULL taxable amount, while return 1 has only the taxable
    // amount. Each sum therefore rests on a single return: 125000, 22000 and 147000.
    run(inst_->db(), u"UPDATE reste SET totimp = NULL, totiva = 22000, totale = 147000 WHERE numero = 2"_s);
    SelezioneResi s;
    s.codutente = 1;
    s.anno = 2026;
    const QList<RigaElencoReso> rows = elencoResi(inst_->db(), s);
    QCOMPARE(rows.size(), 2);
    QVERIFY(!rows[1].imponibile);   // an empty amount stays empty in the row ...
    const TotaliResi t = totaliResi(rows);
    QCOMPARE(t.imponibile, Currency::fromUnits(125000));   // ... and counts 0 in the sum
    QCOMPARE(t.iva, Currency::fromUnits(22000));
    QCOMPARE(t.totale, Currency::fromUnits(147000));
    // An empty list adds up to zero amounts.
    QCOMPARE(totaliResi({}).totale, Currency());
}

void TestResiElenco::creaDocLines()
{
    storeReturn(8);
    for (int bns = 1; bns <= 4; ++bns) line(bns);
    // Titles go in against the expected order, publisher B first and A2 before A1, so that
    // insertion order cannot pass for sorting.
    title(u"TB"_s, u"TITOLO B"_s, u"B EDITORE"_s, 2, 100000);
    title(u"TA2"_s, u"TITOLO A2"_s, u"A EDITORE"_s, 1, 100000);
    title(u"TA1"_s, u"TITOLO A1"_s, u"A EDITORE"_s, -2, 100000);
    title(u"TX"_s, u"ALTRO DISTRIBUTORE"_s, u"A EDITORE"_s, 4, 100000, u"FASTBOOK"_s);
    title(u"TZ"_s, u"NESSUNA PROPOSTA"_s, u"A EDITORE"_s, 0, 100000);
    const EsitoCreaDoc e = crea();
    QVERIFY(!e.refusal);
    // Three of the five titles qualify: TX belongs to another distributor and TZ has nothing to
    // return.
    QCOMPARE(e.righe, 3);
    const QList<QVariantMap> l = lines();
    QCOMPARE(l.size(), 7);
    QStringList got;
    // Indexes 4 to 6 are the new lines, since the four older ones come first with the lower
    // numbers.
    for (int i = 4; i < 7; ++i)
        got << l[i].value(u"Ns"_s).toString() + u':' + l[i].value(u"Codice"_s).toString().trimmed() + u':'
                   + l[i].value(u"Quantita"_s).toString();
    // Publisher A first; a negative proposal is taken as it is.
    QCOMPARE(got.join(u' '), u"5:TA1:-2 6:TA2:1 7:TB:2"_s);
    for (int i = 4; i < 7; ++i) {
        QCOMPARE(l[i].value(u"Sconto"_s).toDouble(), 0.0);
        QCOMPARE(l[i].value(u"PrezzoP"_s).toLongLong(), 0);
        QCOMPARE(l[i].value(u"Stato"_s).toString(), u"V"_s);
        QCOMPARE(l[i].value(u"tipmov"_s).toString(), u"AR"_s);
    }
    QCOMPARE(value(u"SELECT qtares FROM articoli WHERE codart = 'TX'"_s).toInt(), 4);
    // The one proposal left is that of TX; those of the three posted titles were set to zero.
    QCOMPARE(proposals(), 1);
    // The totals are written with the lines: 100 - 200 + 200 of goods.
    QCOMPARE(value(u"SELECT totimp FROM reste WHERE numero = 8"_s).toLongLong(), e.totali.imponibile.units());
    // Guards the comparison above, which would also hold if both totals were zero. At one price
    // the quantities -2, 1 and 2 leave one copy, so the amount cannot cancel out.
    QVERIFY(!e.totali.imponibile.isZero());
}

void TestResiElenco::creaDocFields()
{
    storeReturn(8);
    // The description is 50 characters long, more than a line keeps: the check below expects the
    // first 45.
    title(u"9788804668237"_s, QString(50, u'D'), u"MONDADORI"_s, 3, 99900);
    QVERIFY(!crea().refusal);
    Query q = run(inst_->db(), u"SELECT * FROM resmo WHERE bnumer = 8"_s);
    QVERIFY(q.next());
    QCOMPARE(q.integer(u"bns"_s), 1);
    QCOMPARE(q.integer(u"quantita"_s), 3);
    QCOMPARE(q.integer(u"colli"_s), 3);
    // Quantity times price without discount: 3 times 99900 units makes 299700.
    QCOMPARE(q.currency(u"totrig"_s), Currency::fromUnits(299700));
    QCOMPARE(q.currency(u"prezzo"_s), Currency::fromUnits(99900));
    QCOMPARE(q.text(u"descrizione"_s), QString(45, u'D'));
    QCOMPARE(q.text(u"eanrig"_s).trimmed(), u"9788804668237"_s);
    QCOMPARE(q.text(u"desfor"_s).trimmed(), u"MONDADORI"_s);
    QCOMPARE(q.text(u"iva"_s).trimmed(), u"04"_s);
    // Both cost fields are taken from the title's costo, not from its price.
    QCOMPARE(q.currency(u"costof"_s), Currency::fromUnits(50000));
    QCOMPARE(q.currency(u"cosmp"_s), Currency::fromUnits(50000));
    QCOMPARE(q.date(u"bdator"_s), kOggiReso);
    QVERIFY(!q.next());
}

void TestResiElenco::creaDocStock_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<qint32>("qgia");
    QTest::addColumn<qint32>("qres");
    // Three copies leave qgia, 10 to 7, and enter qres, 0 to 3.
    QTest::newRow("moves stock") << u"DDTRESFOR"_s << 7 << 3;
    // With the type that moves no stock both figures stay as they were, but the line is still
    // written and the proposal cleared.
    QTest::newRow("moves none") << u"RESONOMAG"_s << 10 << 0;
}

void TestResiElenco::creaDocStock()
{
    QFETCH(QString, tipo);
    QFETCH(qint32, qgia);
    QFETCH(qint32, qres);
    storeReturn(8, u"B2"_s, tipo);
    title(u"T1"_s, u"TITOLO"_s, u"E"_s, 3, 10000);
    QVERIFY(!crea(tipo).refusal);
    QCOMPARE(lines().size(), 1);
    QCOMPARE(proposals(), 0);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = 'T1'"_s).toInt(), qgia);
    QCOMPARE(value(u"SELECT qres FROM articoli WHERE codart = 'T1'"_s).toInt(), qres);
}

void TestResiElenco::creaDocRefused_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("fl1ts");
    QTest::addColumn<qint32>("coddistrib");
    QTest::addColumn<QString>("message");
    QTest::newRow("no distributor") << true << u"F"_s << 0 << kInserireDistributore;
    // A header that was never stored gets the same message as a missing distributor, even though a
    // valid code is passed.
    QTest::newRow("header not stored") << false << u"F"_s << 1 << kInserireDistributore;
    QTest::newRow("blocked") << true << u"T"_s << 1 << kNonModificabile;
}

void TestResiElenco::creaDocRefused()
{
    QFETCH(bool, stored);
    QFETCH(QString, fl1ts);
    QFETCH(qint32, coddistrib);
    QFETCH(QString, message);
    if (stored) storeReturn(8, u"B2"_s, u"DDTRESFOR"_s, 1, 2026, 1, fl1ts);
    title(u"T1"_s, u"TITOLO"_s, u"E"_s, 3, 10000);
    const EsitoCreaDoc e = crea(u"DDTRESFOR"_s, u"0"_s, coddistrib);
    // Must come before the message is read: QVERIFY leaves the test on failure, so an empty
    // refusal is never dereferenced.
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, message);
    // A refusal leaves lines, proposal and stock untouched, so the user can put the cause right
    // and press again.
    QCOMPARE(lines().size(), 0);
    QCOMPARE(proposals(), 1);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = 'T1'"_s).toInt(), 10);
}

void TestResiElenco::creaDocSecondRunAddsNothing()
{
    storeReturn(8);
    title(u"T1"_s, u"TITOLO"_s, u"E"_s, 3, 10000);
    // This run sets qtares to zero, and that alone keeps the second run from posting the same
    // copies again: it finds nothing and ends with 0 lines and no refusal.
    QCOMPARE(crea().righe, 1);
    const EsitoCreaDoc again = crea();
    QVERIFY(!again.refusal);
    QCOMPARE(again.righe, 0);
    // With no proposal left even a blocked return has nothing to say.
    run(inst_->db(), u"UPDATE reste SET fl1ts = 'T'"_s);
    QVERIFY(!crea().refusal);
    QCOMPARE(lines().size(), 1);
    // 10 less 3 gives 7, so the later runs did not move the stock again.
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = 'T1'"_s).toInt(), 7);
}

void TestResiElenco::creaDocFailureUndoesAll()
{
    // The totals fail after every line is written: nothing of the run stays.
    storeReturn(8);
    title(u"T1"_s, u"TITOLO"_s, u"E"_s, 3, 10000);
    title(u"T2"_s, u"TITOLO"_s, u"F"_s, 2, 10000);
    // Stamp duty "abc" is no amount, which makes the totals fail. Two titles are used so that more
    // than one line, proposal and stock movement has to be taken back.
    const EsitoCreaDoc e = crea(u"DDTRESFOR"_s, u"abc"_s);
    QVERIFY(e.refusal);
    QCOMPARE(lines().size(), 0);
    QCOMPARE(proposals(), 2);
    // Two titles with 10 copies each: 20 shows that neither stock movement survived.
    QCOMPARE(value(u"SELECT SUM(qgia) FROM articoli"_s).toInt(), 20);
    // And the run goes through once the stamp duty reads.
    QCOMPARE(crea().righe, 2);
}

void TestResiElenco::creaDocTwoWorkstations_data()
{
    QTest::addColumn<qint32>("other");   // the return the second workstation has open
    // With a different return the two runs share no header, only the titles, so a lock on the
    // header alone would not keep the proposals from being posted twice.
    QTest::newRow("same return") << 8;
    QTest::newRow("another return of the distributor") << 9;
}

// Both workstations have read the distributor's proposals before either
// posts (the second title is held until both wait): the proposals go into
// one return once, the other workstation is refused and writes nothing.
void TestResiElenco::creaDocTwoWorkstations()
{
    // The test relies on a row lock taken with FOR UPDATE and on two sessions working side by
    // side, so it is run on PostgreSQL alone.
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    QFETCH(qint32, other);
    storeReturn(8);
    // Return 8 is there already, so it must not be stored twice in the "same return" case.
    if (other != 8) storeReturn(other);
    title(u"T1"_s, u"TITOLO UNO"_s, u"A EDITORE"_s, 3, 10000);
    title(u"T2"_s, u"TITOLO DUE"_s, u"B EDITORE"_s, 2, 10000);
    std::array<EsitoCreaDoc, 2> got;
    // While another session holds the row of T2, PostgreSQL still lets both workstations read it
    // but makes a write to it wait. That brings both past the reading before either can finish.
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = 'T2' FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       const FixedClock clock(QDateTime(kOggiReso, QTime(10, 0)));
                                       got[which] = creaDoc(own, clock, RifReso{1, 2026, which == 0 ? 8 : other, u"B2"_s},
                                                            leggiTipo(own, u"DDTRESFOR"_s), 1, kOggiReso, 0, u"0"_s, u"15"_s);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    // Exactly one run may succeed. Which one is left open, so the winner and the loser are picked
    // out afterwards.
    QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
    const EsitoCreaDoc& posted = got[0].refusal ? got[1] : got[0];
    const EsitoCreaDoc& refused = got[0].refusal ? got[0] : got[1];
    QCOMPARE(posted.righe, 2);
    QCOMPARE(refused.refusal->message, kPresoAltrove);
    QCOMPARE(refused.righe, 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM resmo"_s).toInt(), 2);
    // 3 copies of T1 and 2 of T2: a second posting, even into the other return, would make it 10.
    QCOMPARE(value(u"SELECT SUM(quantita) FROM resmo"_s).toInt(), 5);
    QCOMPARE(proposals(), 0);
    // The stock moved once: 3 and 2 copies out to the distributor.
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = 'T1'"_s).toInt(), 7);
    QCOMPARE(value(u"SELECT qres FROM articoli WHERE codart = 'T1'"_s).toInt(), 3);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = 'T2'"_s).toInt(), 8);
    QCOMPARE(value(u"SELECT qres FROM articoli WHERE codart = 'T2'"_s).toInt(), 2);
}

void TestResiElenco::dueDateRow_data()
{
    QTest::addColumn<qint32>("ours");     // highest code of this company (0: none)
    QTest::addColumn<qint32>("theirs");   // of another company (0: none)
    QTest::addColumn<qint32>("code");
    QTest::newRow("empty table") << 0 << 0 << 1;
    // Codes run across all companies: with 57 here and 80 elsewhere the next is 81, not 58. An
    // empty table starts at 1.
    QTest::newRow("another company higher") << 57 << 80 << 81;
    QTest::newRow("this company higher") << 57 << 20 << 58;
}

void TestResiElenco::dueDateRow()
{
    QFETCH(qint32, ours);
    QFETCH(qint32, theirs);
    QFETCH(qint32, code);
    const auto row = [&](qint32 c, qint16 company) {
        insertRow(inst_->db(), u"scadenze"_s, {{u"codscadenza"_s, c}, {u"codutente"_s, company}});
    };
    // Zero stands for no row, so "empty table" inserts nothing at all.
    if (ours) row(ours, 1);
    if (theirs) row(theirs, 2);
    ScadenzaReso s;
    s.codutente = 1;
    s.coddistrib = 1;
    s.codpagamento = 3;
    s.note = u"CONTANTI"_s;
    QCOMPARE(creocli(inst_->db(), clock_, s), code);
    Query q = run(inst_->db(), u"SELECT * FROM scadenze WHERE codscadenza = :c"_s, {{u"c"_s, code}});
    QVERIFY(q.next());
    // The document number is the code itself written as text, as the caller gives none.
    QCOMPARE(q.text(u"numdocumento"_s).trimmed(), QString::number(code));
    QCOMPARE(q.integer(u"codutente"_s), 1);
    QCOMPARE(q.integer(u"codclifor"_s), 1);
    QCOMPARE(q.integer(u"codpagamento"_s), 3);
    // No amount was given, so both amount fields must be NULL rather than zero.
    QVERIFY(q.isNull(u"importo"_s));
    QVERIFY(q.isNull(u"timporto"_s));
    QCOMPARE(q.text(u"pagato"_s), u"Si"_s);
    QCOMPARE(q.text(u"tipo"_s), u"F"_s);
    QCOMPARE(q.text(u"tipmov"_s), u"C"_s);
    QCOMPARE(q.integer(u"nrata"_s), 1);
    // All five dates come from the clock's day, since the caller sets none of them.
    for (const QString& d : {u"datadocumento"_s, u"datascadenza"_s, u"finescadenza"_s, u"datapagamento"_s, u"dtscpa"_s})
        QCOMPARE(q.date(d), kOggiReso);
    QCOMPARE(q.text(u"note"_s).trimmed(), u"CONTANTI"_s);
    // The next one follows.
    QCOMPARE(creocli(inst_->db(), clock_, s), code + 1);
}

QTEST_MAIN(TestResiElenco)
#include "tst_resielenco.moc"
