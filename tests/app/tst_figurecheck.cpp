// The figure checker (tests/support/figurecheck.h) on the demo company, on
// both engines: along the demo's roads through the program's own logic
// (counter sale, the day archived, a load confirmed against the open order,
// its copy given to a waiting reservation and sold at the counter, a return,
// a delivery note invoiced and posted, an instalment settled and taken back)
// every figure agrees after every step; a figure written past
// its documents is named, with its title (or instalment) and its column; a
// title whose code changed is followed to its new code, its figures checked
// there.

#include "accounting/posting.h"
#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "documents/duedates.h"
#include "documents/noteinvoice.h"
#include "documents/resi.h"
#include "sales/dailyclosing.h"
#include "sales/saleclosing.h"
#include "sales/reservationtakeover.h"
#include "sales/saleline.h"
#include "sales/slsrpt.h"
#include "titles/codechange.h"
#include "figurecheck.h"
#include "postingparams.h"
#include "loadentry.h"
#include "testinstallation.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 6, 15);
const QString kPromessi = u"9788804668237"_s;
const QString kRosa = u"9788817106405"_s;

} // namespace

class TestFigureCheck : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    FixedClock clock_{QDateTime(kOggi, QTime(10, 0))};
    Database& db() { return inst_->db(); }
    QStringList titles()
    {
        QStringList out;
        Query q = run(db(), u"SELECT codart FROM articoli ORDER BY codart"_s);
        while (q.next()) out.append(q.text(u"codart"_s));
        return out;
    }
    // The demo's receivables posted, as opening the customer due dates runs it.
    void post()
    {
        const Accounting::Posting::Parametri p = postingParams(db(), 1, kOggi);
        const Accounting::Posting::Esito posted = Accounting::Posting::registra(db(), p);
        QVERIFY2(posted.completo(), qPrintable(posted.messaggi.join(u'\n')));
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        App::fillDemoCompany(db(), inst_->paths(), u"demo"_s, 2026, kOggi);
    }
    void cleanup() { inst_.reset(); }

    void roadsAgree();
    void disagreementNamed_data();
    void disagreementNamed();
    void renamedTitleFollowed_data();
    void renamedTitleFollowed();
    void sessionLeftAsItWas();
};

void TestFigureCheck::roadsAgree()
{
    const FigureCheck figures(db(), titles());
    QVERIFY(figures.titles().contains(kPromessi));
    const auto agree = [&](const char* step) {
        const QStringList wrong = figures.check(db());
        QVERIFY2(wrong.isEmpty(), qPrintable(QString::fromLatin1(step) + u": "_s + wrong.join(u"; "_s)));
    };

    // Two titles sold at the counter, the sale registered, the day archived.
    const Sales::SaleTables giorno = Sales::SaleTables::per(1);
    Sales::SaleKey chiave{1, 2026, 0};
    for (const QString& code : {kPromessi, kRosa}) {
        Sales::RichiestaRiga r;
        r.tabelle = giorno;
        r.chiave = chiave;
        r.testata.dataor = kOggi;
        r.testata.cliente = Sales::clienteGenerico();
        r.testata.codlis = u"01"_s;
        r.codice = code;
        r.ora = clock_.now();
        const Sales::EsitoRiga e = Sales::carica(db(), r);
        QCOMPARE(int(e.esito), int(Sales::EsitoRiga::Esito::Aggiunta));
        chiave = e.chiave;
    }
    agree("counter sale");
    QCOMPARE(int(Sales::prendiPerChiusura(db(), giorno, chiave, u"CASSA"_s)), int(Sales::PresaChiusura::Presa));
    QCOMPARE(int(Sales::registraVendita(db(), giorno, chiave, u"CONTANTI"_s, std::nullopt, u"CASSA"_s)),
             int(Sales::Registrazione::Registrata));
    Sales::SlsrptReport report(kOggi, QDateTime(kOggi, QTime(19, 0)), Sales::SlsrptIdentity{u"libreria"_s, u"8012345678907"_s});
    QCOMPARE(Sales::archiviaGiornata(db(), report, {}).vendite, 1);
    agree("day archived");

    // The open supplier order loaded and confirmed: its lines receive.
    const Purchasing::Carichi::EsitoConferma load =
        demoLoad(db(), clock_, kOggi, 1, u"MESSAGGERIE LIBRARIE EMILIANE"_s, {{kPromessi, 3}, {kRosa, 2}});
    QVERIFY2(load.registrato, qPrintable(load.messaggio));
    agree("load confirmed");

    // The copy of "Il nome della rosa" given to the reservation waiting for
    // it, which then leaves at the counter by its number.
    Purchasing::Carichi::Carico carico;
    carico.codutente = 1;
    carico.anno = 2026;
    carico.numero = qint32(scalar(db(), u"SELECT MAX(numero) FROM testaof WHERE codutente = 1 AND anno = 2026"_s).toLongLong());
    const Purchasing::Carichi::EsitoAssegna given = Purchasing::Carichi::assegna(
        db(), carico, Purchasing::Carichi::Mostrata{2026, 2, kRosa, u"P"_s}, u"1"_s, 1);
    QVERIFY2(!given.refusal, qPrintable(given.refusal ? given.refusal->message : QString()));
    agree("reservation given its copy");
    Sales::RichiestaPrenotazione presa{giorno, Sales::SaleKey{1, 2026, 0}, {}, 2026, 2, clock_.now()};
    presa.testata.dataor = kOggi;
    presa.testata.cliente = *Sales::anagr(db(), 2);
    presa.testata.codlis = u"01"_s;
    QCOMPARE(int(Sales::caricap(db(), presa).esito), int(Sales::EsitoPrenotazione::Esito::Aggiunta));
    QCOMPARE(Purchasing::Carichi::copieLibere(db(), carico, kRosa), 1);
    QCOMPARE(FigureCheck::freeCopies(db(), {1, 2026, carico.numero}, kRosa), 1);
    agree("reservation sold");

    // One copy back to the distributor.
    const Documents::Resi::TipoReso tipo = Documents::Resi::leggiTipo(db(), Documents::Resi::kTipoIniziale);
    Documents::Resi::Testata t;
    t.rif = Documents::Resi::RifReso{1, 2026, Documents::Resi::ultimoNumero(db(), 1, tipo.numeratore, 2026).value_or(0) + 1,
                                     tipo.numeratore};
    t.proposto = true;
    t.cod_tipo_reso = tipo.coddoc;
    t.dataor = kOggi;
    t.cliente = 1;
    t.dsccliente = u"MESSAGGERIE LIBRARIE EMILIANE"_s;
    t.codsede = 2;
    t.dscsede = u"DEPOSITO RESI"_s;
    const Documents::Resi::Predefiniti d = Documents::Resi::dear(db(), 1, 1, kPromessi, u"0"_s, u"0"_s, u"0"_s, u"0"_s);
    QVERIFY(d.trovato);
    Documents::Resi::Riga l;
    l.cod_articolo = kPromessi;
    l.cod_ean = d.cod_ean;
    l.descrizione = d.descrizione;
    l.quantita = u"1"_s;
    l.prezzo = d.prezzo;
    l.sconto = d.sconto;
    l.iva = d.iva;
    l.unitam = d.unitam;
    l.stato = u"V"_s;
    const Documents::Resi::EsitoRiga reso = Documents::Resi::salvaRiga(db(), clock_, t, tipo, l, u"0"_s, u"0"_s);
    QVERIFY2(reso.ok(), qPrintable(reso.refusal ? reso.refusal->message : QString()));
    agree("return");

    // The school's delivery note invoiced, then posted: its instalments.
    Documents::FatturaBolla::Richiesta r;
    r.bolla = Documents::RifDocumento{
        1, 2026,
        qint32(scalar(db(), u"SELECT MIN(numero) FROM bolte WHERE codutente = 1 AND anno = 2026 AND codtipdoc = 'B1' "
                            "AND cliente = 3"_s)
                   .toLongLong()),
        u"B1"_s};
    r.cod_tipo_doc = u"FATTIMM"_s;
    r.serie = u"FA"_s;
    r.anno = 2026;
    r.magazzino = true;
    r.testata.dataor = r.testata.dataus = kOggi;
    r.testata.oraus = u"10:30"_s;
    r.testata.causa = u"VENDITA"_s;
    r.testata.porto = u"FRANCO"_s;
    r.testata.codpagamento = 12;
    r.testata.ivaspe = u"22"_s;
    const Documents::FatturaBolla::Esito fattura = Documents::FatturaBolla::elabora(db(), clock_, r);
    QVERIFY2(fattura.ok(), qPrintable(fattura.refusal ? fattura.refusal->message : QString()));
    agree("note invoiced");
    post();
    QVERIFY(scalar(db(), u"SELECT COUNT(*) FROM scadenze"_s).toLongLong() > 0);
    agree("receivables posted");

    // The invoice's instalment settled in part, then in full, then one payment taken back.
    const Documents::Partita partita{u"C"_s, QString(), 2026, u"FA/%1"_s.arg(fattura.numero)};
    const std::optional<Documents::Instalment> rata =
        Documents::settleInstalment(db(), 1, partita, 3, *Currency::parse(u"10"));
    QVERIFY(rata);
    agree("instalment settled in part");
    QVERIFY(Documents::settleInstalment(db(), 1, partita, 3, *Currency::parse(u"13,40")));
    agree("instalment settled");
    QVERIFY(Documents::reverseSettlement(db(), 1, *rata, *Currency::parse(u"10")));
    agree("payment taken back");
}

void TestFigureCheck::disagreementNamed_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    QTest::newRow("stock moved by no document")
        << u"UPDATE articoli SET qgia = qgia + 1 WHERE codart = '9788804668237'"_s << u"9788804668237: stock (qgia)"_s;
    QTest::newRow("a sale line stored that moved no stock")
        << u"INSERT INTO venmot (codute, bannoc, bnumer, bns, articoli, quantita) VALUES (1, 2026, 999, 1, "
           "'9788817106405', 2)"_s
        << u"9788817106405: stock (qgia)"_s;
    QTest::newRow("a value off the average cost")
        << u"UPDATE articoli SET valgia = valgia + 10000 WHERE codart = '9788804668237'"_s
        << u"9788804668237: stock value (valgia)"_s;
    QTest::newRow("copies received with no receipt")
        << u"UPDATE ordini SET ricevute = COALESCE(ricevute, 0) + 1 WHERE codutente = 1 AND bannoc = 2026 "
           "AND bnumer = 1 AND articoli = '9788804668237'"_s
        << u"9788804668237: order line 2026/1 line 1: received (ricevute)"_s;
    QTest::newRow("reserved copies moved by no reservation")
        << u"UPDATE articoli SET qpreno = COALESCE(qpreno, 0) + 1 WHERE codart = '9788804668237'"_s
        << u"9788804668237: reserved copies (qpreno)"_s;
    QTest::newRow("a reservation stored that reserved nothing")
        << u"INSERT INTO prenotazioni (codute, bannoc, bnumer, bns, articoli, quantita, colli, bflag1) VALUES "
           "(1, 2026, 990, 1, '9788817106405', 2, 2, 'O')"_s
        << u"9788817106405: reserved copies (qpreno)"_s;
    QTest::newRow("copies given that no load brought")
        << u"INSERT INTO prenotazioni (codute, bannoc, bnumer, bns, articoli, quantita, colli, bflag1, numor, annor) "
           "VALUES (1, 2026, 991, 1, '9788804668237', 0, 2, 'A', 990, 2026)"_s
        << u"9788804668237: load 990/2026 of company 1: free copies -2"_s;
    QTest::newRow("settled with nothing less to settle")
        << u"UPDATE scadenze SET impsal = 10000 WHERE codscadenza = (SELECT MIN(codscadenza) FROM scadenze WHERE tipmov = 'C')"_s
        << u"left to settle (saldare)"_s;
    QTest::newRow("marked paid with part settled")
        << u"UPDATE scadenze SET pagato = 'Si', impsal = 10000, saldare = importo - 10000 WHERE codscadenza = (SELECT MIN(codscadenza) FROM scadenze WHERE tipmov = 'C')"_s
        << u"marked paid (pagato)"_s;
    QTest::newRow("instalments short of their document")
        << u"UPDATE scadenze SET importo = importo - 10000, saldare = saldare - 10000 "
           "WHERE codscadenza = (SELECT MIN(codscadenza) FROM scadenze WHERE tipmov = 'C')"_s
        << u"the document's amount (timporto)"_s;
}

void TestFigureCheck::disagreementNamed()
{
    QFETCH(QString, sql);
    QFETCH(QString, named);
    post();
    QVERIFY(scalar(db(), u"SELECT COUNT(*) FROM scadenze"_s).toLongLong() > 0);
    const FigureCheck figures(db(), titles());
    QCOMPARE(figures.check(db()), QStringList());
    run(db(), sql);
    const QStringList wrong = figures.check(db());
    QVERIFY2(std::any_of(wrong.cbegin(), wrong.cend(), [&](const QString& w) { return w.contains(named); }),
             qPrintable(wrong.join(u"; "_s)));
}

// The checker made before a title's code changed follows the title, found
// by the rows that named it: its figures agree under the new code, and a
// figure written past its documents there is named, the title by both codes.
void TestFigureCheck::renamedTitleFollowed_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    const QString t = u"9788804668237 (was 9788804000009)"_s;
    QTest::newRow("nothing else") << QString() << QString();
    QTest::newRow("stock moved by no document")
        << u"UPDATE articoli SET qgia = qgia + 1 WHERE codart = '9788804000009'"_s
        << u"9788804000009 (was 9788804668237): stock (qgia)"_s;
    QTest::newRow("a sale line left under the old code")
        << u"UPDATE venmo SET articoli = '9788804668237' WHERE articoli = '9788804000009'"_s
        << u"9788804000009 (was 9788804668237): stock (qgia)"_s;
    QTest::newRow("a reservation left under the old code")
        << u"UPDATE prenotazioni SET articoli = '9788804668237' WHERE articoli = '9788804000009'"_s
        << u"9788804000009 (was 9788804668237): reserved copies (qpreno)"_s;
}

void TestFigureCheck::renamedTitleFollowed()
{
    QFETCH(QString, sql);
    QFETCH(QString, named);
    const QString nuovo = u"9788804000009"_s;
    const FigureCheck figures(db(), titles());
    QCOMPARE(int(Titles::cambiaCodice(db(), kPromessi, nuovo).esito), int(Titles::CambioCodice::Esito::Fatto));
    QCOMPARE(figures.check(db()), QStringList());
    QCOMPARE(figures.codeOf(kPromessi), nuovo);
    if (sql.isEmpty()) return;
    run(db(), sql);
    const QStringList wrong = figures.check(db());
    QVERIFY2(std::any_of(wrong.cbegin(), wrong.cend(), [&](const QString& w) { return w.contains(named); }),
             qPrintable(wrong.join(u"; "_s)));
}

// The checker reads in a way of its own, and leaves the program's session
// as it found it: a check between the program's statements, or inside a
// caller's transaction, changes neither how the program's next statements
// are planned nor what the caller's transaction writes and keeps.
void TestFigureCheck::sessionLeftAsItWas()
{
    const bool server = inst_->engine() == Engine::Postgres;
    const auto planning = [&] {
        return server ? scalar(db(), u"SELECT current_setting('plan_cache_mode')"_s).toString() : QString();
    };
    const QString was = planning();
    if (server) QCOMPARE(was, u"force_custom_plan"_s);
    const FigureCheck figures(db(), titles());
    QCOMPARE(planning(), was);
    QCOMPARE(figures.check(db()), QStringList());
    QCOMPARE(planning(), was);
    (void)FigureCheck::loadsOf(db(), kPromessi);   // a static reading of its own
    QCOMPARE(planning(), was);
    {
        Transaction tx(db());
        run(db(), u"UPDATE articoli SET qgia = qgia + 1 WHERE codart = :c"_s, {{u"c"_s, kRosa}});
        const QStringList wrong = figures.check(db());
        QVERIFY2(std::any_of(wrong.cbegin(), wrong.cend(), [&](const QString& w) { return w.contains(u"stock (qgia)"_s); }),
                 qPrintable(wrong.join(u"; "_s)));
        QCOMPARE(planning(), was);
        run(db(), u"UPDATE articoli SET qgia = qgia - 1 WHERE codart = :c"_s, {{u"c"_s, kRosa}});
        run(db(), u"UPDATE articoli SET desart = desart || ' (visto)' WHERE codart = :c"_s, {{u"c"_s, kRosa}});
        tx.commit();
    }
    QCOMPARE(planning(), was);
    QVERIFY(scalar(db(), u"SELECT desart FROM articoli WHERE codart = :c"_s, {{u"c"_s, kRosa}}).toString().endsWith(u"(visto)"));
    QCOMPARE(figures.check(db()), QStringList());
}

QTEST_GUILESS_MAIN(TestFigureCheck)
#include "tst_figurecheck.moc"
