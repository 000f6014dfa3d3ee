// A distributor load as its editor sees it, on both engines: the header and
// lines of a company's load, the totals, the distributor code typed, the
// header's distributor rewrite and the lock mark.

#include "core/clock.h"
#include "loadfixture.h"
#include "purchasing/loaddoc.h"
#include "workstations.h"

#include <QSet>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

// Exercises one company's purchase load through the calls an editor makes: saving lines, reading
// header and lines, totalling, checking a typed distributor code, rewriting the header, toggling
// the lock and listing loads. All tests share one installation, filled once with types and
// distributors, while the per-test setup empties the load tables and puts the counter back. Most
// tests start by saving a line on a new load and go on with the load that the save returns,
// because that one carries the assigned number. The list tests insert header rows directly, to
// control dates, names and amounts.
class TestLoadDoc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { inst_.reset(); }
    void loadTypes();
    void headerAndLinesOfTheCompany();
    void linesSortedByDescription();
    void totals();
    void noLinesLeavesTotals();
    void distributorCode_data();
    void distributorCode();
    void rewriteHeader();
    void unknownDistributorWritesNothing();
    void lockTwice();
    void lockAtTwoWorkstations();
    void listBoundsAndCompanies();
    void listOrder();
    void listTotals();

private:
    // The result's carico carries the number the save assigned. Pass that one to the next call to
    // add a line to the same load; caricoNuovo() has no number yet.
    EsitoRiga save(const Carico& c, const BoxRiga& b, const QString& tipo = u"AR"_s)
    {
        RichiestaRiga r;
        r.carico = c;
        r.tipo_riga = tipo;
        r.box = b;
        r.oggi = kOggiCarico;
        return salvaRiga(inst_->db(), clock_, r);
    }
    QVariant value(const QString& sql) { return scalar(inst_->db(), sql); }

    // Declared before inst_, so it is destroyed after the installation built from it.
    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
    FixedClock clock_{kOggiCarico};
};

// The skip check comes before any filling, since without an engine there is no database to fill.
// QSKIP here skips every test of the class.
void TestLoadDoc::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    fillLoadData(inst_->db());
    run(inst_->db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
                     "('FATTACQDIFF', 'Fattura differita', 'NO', 'FD', 'A')"_s);
    // Distributor 2 is the valid second code that the header, typed code and rewrite tests switch
    // to.
    run(inst_->db(), u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (2, 'FASTBOOK', 'A')"_s);
}

// With the counter at 7 the first load saved in a test gets number 8. The update has no company
// filter, so both companies start from the same number. Document types and distributors stay from
// the one-time filling.
void TestLoadDoc::init()
{
    Database& db = inst_->db();
    for (const char* t : {"ordinif", "testaof", "prenotazioni"}) run(db, u"DELETE FROM "_s + QString::fromLatin1(t));
    run(db, u"UPDATE numeri SET ultnum = 7 WHERE tipo = 'CF'"_s);
}

void TestLoadDoc::loadTypes()
{
    Database& db = inst_->db();
    // The trailing blanks are deliberate: a padded code must find the same type as the bare one.
    const auto imm = tipoCarico(db, u"FATTACQIMM   "_s);
    QVERIFY(imm);
    QCOMPARE(imm->serie, u"CF"_s);
    QVERIFY(imm->magazzino);
    QVERIFY(imm->fattura());
    const auto diff = tipoCarico(db, u"FATTACQDIFF"_s);
    QVERIFY(diff);
    QVERIFY(!diff->magazzino);
    QVERIFY(!diff->fattura());
    QVERIFY(!tipoCarico(db, u"NESSUNO"_s));
}

// Two companies' loads of one year and number stay apart.
void TestLoadDoc::headerAndLinesOfTheCompany()
{
    Database& db = inst_->db();
    const EsitoRiga uno = save(caricoNuovo(1), rigaTitolo(kTitoloUno, u"3"_s));
    QVERIFY(!uno.refusal);
    Carico due = caricoNuovo(2);
    // Another distributor than company 1's load has, so a header read from the wrong company shows
    // up in codfor.
    due.cod_distributore = 2;
    due.des_distributore = u"FASTBOOK"_s;
    const EsitoRiga d = save(due, rigaTitolo(kTitoloDue, u"1"_s));
    QVERIFY(!d.refusal);
    save(d.carico, rigaTitolo(kTitoloUno, u"2"_s));
    QCOMPARE(uno.carico.numero, 8);
    QCOMPARE(d.carico.numero, 8);

    const auto t1 = leggiTestata(db, 1, 2026, 8);
    const auto t2 = leggiTestata(db, 2, 2026, 8);
    QVERIFY(t1 && t2);
    QCOMPARE(t1->codfor, 1);
    QCOMPARE(t2->codfor, 2);
    QCOMPARE(t1->tipodoc, u"FATTACQIMM"_s);
    QCOMPARE(t1->dataor, kOggiCarico);
    QVERIFY(t1->fl1ts.isEmpty());
    QVERIFY(t1->numfa.isNull());
    QVERIFY(!leggiTestata(db, 1, 2025, 8));
    QCOMPARE(leggiRighe(db, uno.carico).size(), 1);
    const QList<RigaCarico> r2 = leggiRighe(db, d.carico);
    QCOMPARE(r2.size(), 2);
    QCOMPARE(r2[0].codice.trimmed(), kTitoloDue);
    QCOMPARE(r2[0].bns, 1);
    QCOMPARE(r2[1].bns, 2);
    QCOMPARE(r2[1].tipmov, u"AR"_s);
}

void TestLoadDoc::linesSortedByDescription()
{
    Database& db = inst_->db();
    const EsitoRiga e = save(caricoNuovo(), rigaTitolo(kTitoloUno));
    BoxRiga b = rigaTitolo(kTitoloDue);
    // "I PROMESSI SPOSI" comes before "IL GATTOPARDO" only if the blank sorts before letters. A
    // collation that skips blanks would compare P with L and turn both results round.
    b.desarw = u"IL GATTOPARDO"_s;
    save(e.carico, b);
    const auto asc = leggiRighe(db, e.carico, OrdineRighe::DescrizioneAsc);
    const auto desc = leggiRighe(db, e.carico, OrdineRighe::DescrizioneDesc);
    QCOMPARE(asc.first().descrizione.trimmed(), u"I PROMESSI SPOSI"_s);
    QCOMPARE(desc.first().descrizione.trimmed(), u"IL GATTOPARDO"_s);
}

// Text lines count nowhere; a line with nothing delivered adds only its ordered copies.
void TestLoadDoc::totals()
{
    QList<RigaCarico> righe;
    auto riga = [&](const QString& tipo, double quantita, double quanci, double costof) {
        RigaCarico r;
        r.tipmov = tipo;
        r.quantita = quantita;
        r.quanci = quanci;
        r.costof = Currency::fromDouble(costof);
        righe.append(r);
    };
    riga(u"AR"_s, 6, 3, 2.375);
    // A text line with large figures: counted by mistake, it would add 9 to both quantities and
    // 900,00 to the amount.
    riga(u"NO"_s, 9, 9, 100);
    // Nothing delivered: the 4 ordered copies count as ordered, but must not stand in for the
    // delivered ones, which would add 30,00.
    riga(u"AR"_s, 4, 0, 7.5);
    riga(u"AR"_s, 2, 2, 1.2345);
    const TotaliCarico t = caltot(righe);
    QVERIFY(!t.vuoto);
    // 6 + 4 + 2 ordered; delivered is 3 + 0 + 2.
    QCOMPARE(t.ordinate, 12.0);
    QCOMPARE(t.consegnate, 5.0);
    // Each line's copies at its cost to the cent (the line rule), as its line
    // stores it: 7,125 to the even cent 7,12, and 2,469 is 2,47.
    QCOMPARE(t.imponibile, Currency::fromDouble(7.12 + 2.47));
}

void TestLoadDoc::noLinesLeavesTotals()
{
    QVERIFY(caltot({}).vuoto);
    QCOMPARE(caltot({}).imponibile, Currency());
}

// An empty message means the code is accepted. Text that is not a whole number gets
// kCodiceDistributore; a number that is out of form or unknown gets kDistributoreNonValido. Only a
// typed zero also asks for the picker.
void TestLoadDoc::distributorCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("picker");
    QTest::addColumn<qint32>("code");
    QTest::newRow("empty") << QString() << kCodiceDistributore << false << 0;
    QTest::newRow("letters") << u"12a"_s << kCodiceDistributore << false << 0;
    QTest::newRow("decimal") << u"1,5"_s << kCodiceDistributore << false << 0;
    QTest::newRow("zero") << u"0"_s << kDistributoreNonValido << true << 0;
    // Its value is 1, an existing distributor, yet it is refused for its length; the six-digit row
    // below has the same value and passes.
    QTest::newRow("seven digits") << u"0000001"_s << kDistributoreNonValido << false << 0;
    QTest::newRow("unknown") << u"999"_s << kDistributoreNonValido << false << 0;
    QTest::newRow("known") << u" 2"_s << QString() << false << 2;
    QTest::newRow("six digits") << u"000001"_s << QString() << false << 1;
}

void TestLoadDoc::distributorCode()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, picker);
    QFETCH(qint32, code);
    const EsitoCodiceDistributore e = controllaDistributore(inst_->db(), typed);
    QCOMPARE(e.refusal ? e.refusal->message : QString(), message);
    QCOMPARE(e.apriScelta, picker);
    QCOMPARE(e.codice, code);
    // A malformed entry is only an information message, while an invalid code is a critical one.
    if (e.refusal)
        QCOMPARE(e.refusal->style, message == kCodiceDistributore ? int(Msg::Information) : int(Msg::Critical));
}

void TestLoadDoc::rewriteHeader()
{
    Database& db = inst_->db();
    Carico c = caricoNuovo();
    // Reference and date are set so that the NULL columns checked after the rewrite cannot be put
    // down to a load that had none.
    c.rif_carico_nuovo = u"RIF"_s;
    c.data_carico_nuovo = QDate(2026, 1, 2);
    const EsitoRiga e = save(c, rigaTitolo());
    c = e.carico;
    c.cod_distributore = 2;
    // The name differs from the registered 'FASTBOOK', which shows that the header takes the text
    // passed in and not the distributor's own description.
    QVERIFY(riscriviTestata(db, c, u"FASTBOOK SPA"_s));
    const auto t = leggiTestata(db, 1, 2026, c.numero);
    QCOMPARE(t->codfor, 2);
    QCOMPARE(t->dscfornitore.trimmed(), u"FASTBOOK SPA"_s);
    QVERIFY(value(u"SELECT rifor FROM testaof"_s).isNull());
    QVERIFY(value(u"SELECT dataco FROM testaof"_s).isNull());
    // The other company's load of the same number is not touched, nor is a load without header.
    c.codutente = 2;
    QVERIFY(!riscriviTestata(db, c, u"X"_s));
    // Company 1 again, so that the zero number alone is the reason for the next refusal.
    c.codutente = 1;
    c.numero = 0;
    QVERIFY(!riscriviTestata(db, c, u"X"_s));
}

// The rewrite is all or nothing: with code 999 it returns false, and neither the code nor the name
// "ALTRO" reaches the header.
void TestLoadDoc::unknownDistributorWritesNothing()
{
    Database& db = inst_->db();
    Carico c = save(caricoNuovo(), rigaTitolo()).carico;
    c.cod_distributore = 999;
    QVERIFY(!riscriviTestata(db, c, u"ALTRO"_s));
    const auto t = leggiTestata(db, 1, 2026, c.numero);
    QCOMPARE(t->codfor, 1);
    QCOMPARE(t->dscfornitore.trimmed(), u"MESSAGGERIE LIBRARIE"_s);
}

// The mark goes to T on the first call and to E on the second, and only T reads as locked. A key
// without a header, here the other company or number 0, gives an empty optional.
void TestLoadDoc::lockTwice()
{
    Database& db = inst_->db();
    const Carico c = save(caricoNuovo(), rigaTitolo()).carico;
    QCOMPARE(bloccaSblocca(db, 1, 2026, c.numero), std::optional<QString>(u"T"_s));
    QVERIFY(leggiTestata(db, 1, 2026, c.numero)->bloccata());
    QCOMPARE(bloccaSblocca(db, 1, 2026, c.numero), std::optional<QString>(u"E"_s));
    QVERIFY(!leggiTestata(db, 1, 2026, c.numero)->bloccata());
    QVERIFY(!bloccaSblocca(db, 2, 2026, c.numero));
    QVERIFY(!bloccaSblocca(db, 1, 2026, 0));
}

// "Blocca/Sblocca" pressed at two workstations at once on an open load:
// each turns what the other left, so one locks it, the other unlocks it.
void TestLoadDoc::lockAtTwoWorkstations()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    const Carico c = save(caricoNuovo(), rigaTitolo()).carico;
    std::optional<QString> got[2];
    // The statement locks the header row that both calls need, so they compete for it. Each call
    // works on its own connection and writes its own slot of got.
    const auto errors = atOnceHeld(inst_->address(),
                                   u"SELECT 1 FROM testaof WHERE codutente = 1 AND anno = 2026 FOR UPDATE"_s,
                                   [&](Database& own, int which) { got[which] = bloccaSblocca(own, 1, 2026, c.numero); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    // Compared as a set because either workstation may come first. Had both read the open load,
    // both would return T and the load would end up locked.
    QCOMPARE(QSet<QString>({got[0].value_or(QString()), got[1].value_or(QString())}), QSet<QString>({u"T"_s, u"E"_s}));
    QVERIFY(!leggiTestata(inst_->db(), 1, 2026, c.numero)->bloccata());
}

namespace {
// Tax and total derive from totimp: 1000000 gives 40000 and 1040000. A null totimp leaves the tax
// null but still stores a total of 500000. The number is also the day of July in dataor, so it
// must stay between 1 and 31.
void head(Database& db, qint16 codute, qint32 numero, const QString& tipo, QDate datafa, qint32 codfor,
          const QString& nome, const QVariant& totimp)
{
    insertRow(db, u"testaof"_s,
              {{u"codutente"_s, codute}, {u"anno"_s, 2026}, {u"numero"_s, numero}, {u"tipodoc"_s, tipo},
               {u"datafa"_s, datafa}, {u"numfa"_s, 100 + numero}, {u"codfor"_s, codfor}, {u"dscfornitore"_s, nome},
               {u"dataor"_s, QDate(2026, 7, numero)}, {u"totimp"_s, totimp},
               {u"totiva"_s, totimp.isNull() ? QVariant() : QVariant(totimp.toLongLong() / 25)},
               {u"totale"_s, totimp.isNull() ? QVariant(500000) : QVariant(totimp.toLongLong() * 26 / 25)}});
}

// Document dates run 2, 3, 1 and names 3, 2, 1, so each sort order can be told from the others.
// Load 4 differs from load 3 in type, and company 2 repeats number 3, to catch a missing filter.
void fillHeads(Database& db)
{
    head(db, 1, 1, u"FATTACQIMM"_s, QDate(2026, 3, 1), 1, u"MESSAGGERIE"_s, 1000000);
    head(db, 1, 2, u"FATTACQIMM"_s, QDate(2026, 1, 5), 2, u"FASTBOOK"_s, QVariant());
    head(db, 1, 3, u"FATTACQIMM"_s, QDate(2026, 2, 9), 1, u"ALI"_s, 250000);
    head(db, 1, 4, u"FATTACQDIFF"_s, QDate(2026, 2, 9), 1, u"ALI"_s, 250000);
    head(db, 2, 3, u"FATTACQIMM"_s, QDate(2026, 2, 9), 1, u"ALTRA SOCIETA"_s, 250000);
}

QList<qint32> numbers(const QList<RigaElencoCarichi>& rows)
{
    QList<qint32> out;
    for (const auto& r : rows) out << r.numero;
    return out;
}
} // namespace

void TestLoadDoc::listBoundsAndCompanies()
{
    Database& db = inst_->db();
    fillHeads(db);
    // The empty dates and the zeros set no bound. The last three numbers are the first load
    // number, the last one and the distributor.
    SelezioneCarichi s{1, 2026, u"FATTACQIMM"_s, {}, {}, 0, 0, 0};
    QCOMPARE(numbers(elencoCarichi(db, s)), (QList<qint32>{3, 2, 1}));
    // The bound applies to datafa: load 2 of 5 January drops out, although every dataor is in
    // July.
    s.data_dal = QDate(2026, 2, 1);
    QCOMPARE(numbers(elencoCarichi(db, s)), (QList<qint32>{3, 1}));
    s.data_al = QDate(2026, 2, 28);
    QCOMPARE(numbers(elencoCarichi(db, s)), (QList<qint32>{3}));
    s = {1, 2026, u"FATTACQIMM"_s, {}, {}, 2, 0, 0};
    QCOMPARE(numbers(elencoCarichi(db, s)), (QList<qint32>{3, 2}));
    // Both ends are included, so from 2 to 2 still finds load 2.
    s.numero_al = 2;
    QCOMPARE(numbers(elencoCarichi(db, s)), (QList<qint32>{2}));
    s = {1, 2026, u"FATTACQIMM"_s, {}, {}, 0, 0, 1};
    QCOMPARE(numbers(elencoCarichi(db, s)), (QList<qint32>{3, 1}));
    s = {2, 2026, u"FATTACQIMM"_s, {}, {}, 0, 0, 0};
    const auto other = elencoCarichi(db, s);
    QCOMPARE(other.size(), 1);
    QCOMPARE(other[0].distrib.trimmed(), u"ALTRA SOCIETA"_s);
    s.anno = 2025;
    QVERIFY(elencoCarichi(db, s).isEmpty());
}

void TestLoadDoc::listOrder()
{
    Database& db = inst_->db();
    fillHeads(db);
    const SelezioneCarichi s{1, 2026, u"FATTACQIMM"_s, {}, {}, 0, 0, 0};
    // The last argument true means descending: 1 March, 9 February, 5 January.
    QCOMPARE(numbers(elencoCarichi(db, s, OrdineElenco::DataDoc, true)), (QList<qint32>{1, 3, 2}));
    QCOMPARE(numbers(elencoCarichi(db, s, OrdineElenco::DataDoc, false)), (QList<qint32>{2, 3, 1}));
    QCOMPARE(numbers(elencoCarichi(db, s, OrdineElenco::Distrib, false)), (QList<qint32>{3, 2, 1}));
    QCOMPARE(numbers(elencoCarichi(db, s, OrdineElenco::NumDoc, true)), (QList<qint32>{3, 2, 1}));
    QCOMPARE(numbers(elencoCarichi(db, s, OrdineElenco::Data, false)), (QList<qint32>{1, 2, 3}));
}

// An empty taxable amount adds to no sum, not even the total it carries.
void TestLoadDoc::listTotals()
{
    Database& db = inst_->db();
    fillHeads(db);
    const auto rows = elencoCarichi(db, SelezioneCarichi{1, 2026, u"FATTACQIMM"_s, {}, {}, 0, 0, 0});
    const TotaliElencoCarichi t = totaliElenco(rows);
    // Loads 1 and 3 only: 1000000 + 250000, with tax 40000 + 10000. The 500000 total of load 2
    // stays out of the 1300000 below.
    QCOMPARE(t.imponibile, Currency::fromUnits(1250000));
    QCOMPARE(t.iva, Currency::fromUnits(50000));
    QCOMPARE(t.totale, Currency::fromUnits(1300000));
    // A second call on the same rows must give the same sum, so nothing may accumulate between
    // calls.
    const TotaliElencoCarichi again = totaliElenco(rows);
    QCOMPARE(again.totale, t.totale);
    QCOMPARE(totaliElenco({}).totale, Currency());
}

QTEST_GUILESS_MAIN(TestLoadDoc)
#include "tst_loaddoc.moc"
