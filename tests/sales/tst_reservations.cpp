// Reservations taken into a counter sale on both engines: by number (priced
// from the title) and from the pick-list (priced from the reservation, for
// the copies handed over), what each moves and its exact reversal, the
// pick-list's query and marks, two workstations confirming one reservation;
// and the quantity change of a sale line.

#include "app/schema.h"
#include "app/setup.h"
#include "db/claim.h"
#include "db/transaction.h"
#include "sales/linequantity.h"
#include "sales/reservationtakeover.h"
#include "sales/saleclosing.h"
#include "reservations/reservation.h"
#include "reservationfixture.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QTest>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace SaleFixture;
using namespace Sales;

namespace {

const QDateTime kOra(kToday, QTime(10, 30));
const SaleTables kDay = SaleTables::per(1);

} // namespace

class TestReservations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { inst_.reset(); }
    void byNumberPrice_data();
    void byNumberPrice();
    void byNumberRefusals_data();
    void byNumberRefusals();
    void byNumberMovesOneCopyAndGivesItBack();
    void byNumberVoucherTitleAndAnotherYear();
    void pickListCopiesHandedOver_data();
    void pickListCopiesHandedOver();
    void pickListTakesOnlyTheCustomersMarks();
    void pickListRowsThatStay();
    void pickListNeedsAMark();
    void pickListLockedOrOtherYearSale();
    void pickListQueryAndMarks();
    void fromListNumbersASaleWithItsHeader();
    void fromListJoinsTheSale();
    void fromListCopiesHandedOverAndGivenBack();
    void fromListRefusalsWriteNothing_data();
    void fromListRefusalsWriteNothing();
    void fromListZeroTotalStays();
    void fromListTitleLookedUpWhole();
    void fromListClosedSaleStartsANewOne();
    void saleInDoubtTakesNoReservation_data();
    void saleInDoubtTakesNoReservation();
    void twoWorkstationsConfirmOneReservation();
    void twoWorkstationsTakeOverOnce_data();
    void twoWorkstationsTakeOverOnce();
    void twoTillsScanTheReservedTitle();
    void twoRoadsTakeOverOnce_data();
    void twoRoadsTakeOverOnce();
    void takenOverWhileItsCopiesChange_data();
    void takenOverWhileItsCopiesChange();
    void quantityChange_data();
    void quantityChange();
    void quantityChangeOfAUsedCopy();
    void quantityChangeKeepsTheReservation();
    void lockedLinesStay();

private:
    EsitoPrenotazione byNumber(qint32 numero, const ClienteVendita& cliente, qint32 sale = 0, QDate date = kToday,
                               Database* db = nullptr);
    EsitoPresa fromList(qint32 numero, qint32 sale = 0, qint16 anno_contabile = 2026, Database* db = nullptr);
    EsitoPrelievo fromPickList(qint32 cliente, qint32 sale = 0, Database* db = nullptr);
    SaleKey key(qint32 numero) const { return SaleKey{1, 2026, numero}; }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(inst_->db(), sql, v); }
    SaleLine line(qint32 numero, qint32 bns);
    // A copy of kUno scanned for customer 2 into a new sale.
    // Title one scanned into a new sale of customer 2.
    EsitoRiga scanned(Usato usato = Usato::Nessuno, Database* db = nullptr);
    ClienteVendita customer(qint32 code) { return *anagr(inst_->db(), code); }

    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
};

void TestReservations::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
}

void TestReservations::init()
{
    reset(inst_->db());
}

EsitoPrenotazione TestReservations::byNumber(qint32 numero, const ClienteVendita& cliente, qint32 sale, QDate date,
                                             Database* db)
{
    RichiestaPrenotazione r;
    r.tabelle = kDay;
    r.chiave = key(sale);
    r.testata.dataor = date;
    r.testata.cliente = cliente;
    r.testata.codlis = u"01"_s;
    r.anno = 2026;
    r.numero = numero;
    r.ora = kOra;
    return caricap(db ? *db : inst_->db(), r);
}

EsitoPrelievo TestReservations::fromPickList(qint32 cliente, qint32 sale, Database* db)
{
    Database& on = db ? *db : inst_->db();
    RichiestaPrelievo r;
    r.tabelle = kDay;
    r.chiave = key(sale);
    r.testata.dataor = kToday;
    r.testata.cliente = *anagr(on, cliente);
    r.anno = 2026;
    r.ora = kOra;
    return carica_pre(on, r);
}

EsitoPresa TestReservations::fromList(qint32 numero, qint32 sale, qint16 anno_contabile, Database* db)
{
    RichiestaPresa r;
    r.codute = 1;
    r.anno_contabile = anno_contabile;
    r.num_doc_nuovo = sale;
    r.anno = 2026;
    r.numero = numero;
    r.bns = 1;
    r.codlis = u"01"_s;
    r.ora = kOra;
    return carica_pre(db ? *db : inst_->db(), r);
}

EsitoRiga TestReservations::scanned(Usato usato, Database* db)
{
    Database& on = db ? *db : inst_->db();
    RichiestaRiga r;
    r.tabelle = kDay;
    r.chiave = key(0);
    r.testata.dataor = kToday;
    r.testata.cliente = *anagr(on, 2);
    r.codice = kUno;
    r.usato = usato;
    r.ora = kOra;
    return carica(on, r);
}

SaleLine TestReservations::line(qint32 numero, qint32 bns)
{
    for (const SaleLine& l : leggiRighe(inst_->db(), kDay, key(numero)))
        if (l.bns == bns) return l;
    return SaleLine();
}

// ---- By number ------------------------------------------------------------

void TestReservations::byNumberPrice_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("cliente");
    QTest::addColumn<double>("sconto");
    QTest::addColumn<QString>("przsco");
    // The customer's discount whatever the publisher; none: the title's own.
    QTest::newRow("discount 10, publisher granting it") << kUno << 2 << 10.0 << "18,00";
    QTest::newRow("discount 10, publisher refusing it") << kZero << 2 << 10.0 << "18,00";
    QTest::newRow("discount 0: the title's") << kUno << 3 << 5.0 << "19,00";
}

void TestReservations::byNumberPrice()
{
    QFETCH(QString, code);
    QFETCH(int, cliente);
    QFETCH(double, sconto);
    QFETCH(QString, przsco);
    // A deposit and a reservation price of its own change nothing.
    reserve(inst_->db(), {.numero = 12, .code = code, .cliente = cliente, .acconto = "5"});
    const EsitoPrenotazione e = byNumber(12, customer(cliente));
    QCOMPARE(int(e.esito), int(EsitoPrenotazione::Esito::Aggiunta));
    const SaleLine l = line(e.chiave.numero, 1);
    QCOMPARE(l.sconto, sconto);
    QCOMPARE(l.przsco.format(u"0.00"), przsco);
    QCOMPARE(l.totrig.format(u"0.00"), przsco);
    QCOMPARE(l.prezzo, eur("20"));
    QCOMPARE(l.quantita, 1);
    QCOMPARE(l.colli, 1);
    QCOMPARE(e.totali.netto.format(u"0.00"), przsco);
}

void TestReservations::byNumberRefusals_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<qint32>("numero");
    QTest::addColumn<int>("esito");
    const int nonDisposta = int(EsitoPrenotazione::Esito::NonDisposta);
    QTest::newRow("reserved") << u"P"_s << 12 << nonDisposta;
    QTest::newRow("ordered") << u"O"_s << 12 << nonDisposta;
    QTest::newRow("sold") << u"V"_s << 12 << nonDisposta;
    QTest::newRow("unknown number") << u"A"_s << 13 << int(EsitoPrenotazione::Esito::Inesistente);
}

void TestReservations::byNumberRefusals()
{
    QFETCH(QString, state);
    QFETCH(qint32, numero);
    QFETCH(int, esito);
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .state = state});
    const QString before = shop(db);
    QCOMPARE(int(byNumber(numero, customer(2)).esito), esito);
    QCOMPARE(shop(db), before);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
}

void TestReservations::byNumberMovesOneCopyAndGivesItBack()
{
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .state = u"I"_s, .quantita = 3, .colli = 3});
    const QString before = shop(db);
    // The first takeover of the year numbers the sale: sale 1, line 1.
    const EsitoPrenotazione e = byNumber(12, customer(2));
    QCOMPARE(e.chiave.numero, 1);
    const std::optional<SaleHeader> h = leggiTestata(db, kDay, e.chiave);
    QVERIFY(h);
    QCOMPARE(h->cliente, 2);
    const SaleLine l = line(1, 1);
    QCOMPARE(l.articoli, kUno);
    QCOMPARE(l.descrizione, u"TITOLO "_s + kUno);
    QCOMPARE(l.settorev, QString());   // the title's sector, none here
    QCOMPARE(l.editorev, u"EDITORE UNO"_s);
    QCOMPARE(l.bflag1, u"V"_s);
    QCOMPARE(l.usato, u"N"_s);
    QCOMPARE(l.vgia, 4);
    QCOMPARE(l.annabb, 2026);
    QCOMPARE(l.numabb, 12);
    QCOMPARE(l.statopren, u"I"_s);
    QCOMPARE(l.bdator, kToday);
    // One copy, whatever was reserved; its three copies no longer reserved.
    QCOMPARE(counters(db, kUno), u"qven=11 qp=3 qgia=4 usato=2 qpreno=3 valgia=56,00"_s);
    QCOMPARE(stateOf(db, 12), u"V"_s);
    QCOMPARE(value(u"SELECT quantita FROM scelta"_s).toInt(), 1);
    // A takeover leaves the quantity last ordered alone (the title has 2).
    QVERIFY(value(u"SELECT qultord FROM scelta"_s).isNull());
    // A second takeover of the same number into the same sale is refused as
    // taken already; into another sale as not ready for sale.
    QCOMPARE(int(byNumber(12, customer(2), 1).esito), int(EsitoPrenotazione::Esito::GiaPresa));
    QCOMPARE(int(byNumber(12, customer(2), 0).esito), int(EsitoPrenotazione::Esito::NonDisposta));
    // The line deleted: everything as it was, the reservation committed again.
    QCOMPARE(int(eliminaRiga(db, kDay, e.chiave, 1).esito), int(EsitoVariazione::Esito::Fatto));
    QCOMPARE(shop(db), before);
}

void TestReservations::byNumberVoucherTitleAndAnotherYear()
{
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .code = kBuono});
    reserve(db, {.numero = 13});
    const EsitoPrenotazione e = byNumber(12, customer(2));
    QVERIFY(e.buono);
    QCOMPARE(line(e.chiave.numero, 1).bflag1, u"B"_s);
    QCOMPARE(line(e.chiave.numero, 1).usato, u"A"_s);
    // A date outside the sale's year takes nothing over.
    const QString before = shop(db);
    QCOMPARE(int(byNumber(13, customer(2), e.chiave.numero, QDate(2025, 12, 31)).esito),
             int(EsitoPrenotazione::Esito::AnnoDiverso));
    QCOMPARE(shop(db), before);
    // A title gone from the catalogue: no line.
    run(db, u"UPDATE prenotazioni SET articoli = '9999999999999' WHERE bnumer = 13"_s);
    QCOMPARE(int(byNumber(13, customer(2), e.chiave.numero).esito), int(EsitoPrenotazione::Esito::TitoloInesistente));
    QCOMPARE(shop(db), before);
}

// ---- From the pick-list -------------------------------------------------------

void TestReservations::pickListCopiesHandedOver_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("quantita");
    QTest::addColumn<int>("colli");
    QTest::addColumn<int>("qpreno");
    // The copies handed over (`colli`) are sold; the reservation's copies
    // (`quantita`) leave the title's reserved ones whatever its state: the
    // title's other 3 stay.
    QTest::newRow("2 reserved, 2 handed over") << u"I"_s << 2 << 2 << 3;
    QTest::newRow("4 reserved, 2 arrived") << u"A"_s << 4 << 2 << 3;
    QTest::newRow("reserved, never arrived") << u"P"_s << 2 << 2 << 3;
    QTest::newRow("ordered") << u"O"_s << 2 << 2 << 3;
}

void TestReservations::pickListCopiesHandedOver()
{
    QFETCH(QString, state);
    QFETCH(int, quantita);
    QFETCH(int, colli);
    QFETCH(int, qpreno);
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .state = state, .quantita = quantita, .colli = colli, .sel = u"X"_s});
    const QString before = shop(db);
    const EsitoPrelievo e = fromPickList(2);
    QCOMPARE(int(e.esito), int(EsitoPrelievo::Esito::Fatto));
    QCOMPARE(e.righe.size(), 1);
    QCOMPARE(int(e.righe.first().esito), int(RigaPrelievo::Esito::Presa));
    const SaleLine l = line(e.chiave.numero, 1);
    QCOMPARE(l.quantita, colli);
    QCOMPARE(l.colli, colli);
    QCOMPARE(l.sconto, 0.0);
    QCOMPARE(l.prezzo, eur("10"));
    QCOMPARE(l.przsco, eur("9,50"));
    QCOMPARE(l.totrig, eur("19"));
    QCOMPARE(l.descrizione, u"PRENOTATO "_s + kUno);
    QCOMPARE(l.editorev, u"EDITORE PRENOTATO"_s);
    QCOMPARE(l.iva, u"51"_s);
    QCOMPARE(l.costof, eur("14"));
    QCOMPARE(l.nseqabb, 1);
    QCOMPARE(e.totali.netto, eur("19"));
    QCOMPARE(stateOf(db, 12), u"V"_s);
    QCOMPARE(counters(db, kUno), u"qven=12 qp=4 qgia=3 usato=2 qpreno=%1 valgia=42,00"_s.arg(qpreno));
    QCOMPARE(value(u"SELECT quantita FROM scelta"_s).toInt(), 2);
    QVERIFY(value(u"SELECT qultord FROM scelta"_s).isNull());
    QCOMPARE(l.vgia, 0);   // a pick-list line records no stock
    // Deleting the line gives the copies back and reopens the reservation.
    QCOMPARE(int(eliminaRiga(db, kDay, e.chiave, 1).esito), int(EsitoVariazione::Esito::Fatto));
    QCOMPARE(shop(db), before);
    QCOMPARE(stateOf(db, 12), state);
}

void TestReservations::pickListTakesOnlyTheCustomersMarks()
{
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .cliente = 1, .sel = u"X"_s});
    reserve(db, {.numero = 13, .code = kZero, .cliente = 1, .state = u"I"_s, .sel = u"X"_s});
    reserve(db, {.numero = 14, .cliente = 2, .sel = u"X"_s});   // another customer's
    reserve(db, {.numero = 15, .cliente = 1});                  // not marked
    reserve(db, {.numero = 16, .cliente = 1, .sel = u"X"_s, .anno = 2025});   // another year
    const EsitoPrelievo e = fromPickList(1);
    QCOMPARE(e.righe.size(), 2);
    QCOMPARE(line(e.chiave.numero, 1).numabb, 12);
    QCOMPARE(line(e.chiave.numero, 2).numabb, 13);
    QCOMPARE(line(e.chiave.numero, 2).articoli, kZero);
    QCOMPARE(stateOf(db, 12), u"V"_s);
    QCOMPARE(stateOf(db, 13), u"V"_s);
    QCOMPARE(stateOf(db, 14), u"AX"_s);
    QCOMPARE(stateOf(db, 15), u"A"_s);
    QCOMPARE(value(u"SELECT bflag1 FROM prenotazioni WHERE bannoc = 2025"_s).toString(), u"A"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 2);
}

void TestReservations::pickListRowsThatStay()
{
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .state = u"V"_s, .sel = u"X"_s});
    reserve(db, {.numero = 13, .code = u"978880000002X99"_s, .sel = u"X"_s});   // no such title
    reserve(db, {.numero = 14, .code = kLungo, .sel = u"X"_s});
    reserve(db, {.numero = 15, .code = kGratis, .przsco = "0", .sel = u"X"_s});
    const EsitoPrelievo e = fromPickList(2);
    QCOMPARE(e.righe.size(), 4);
    QCOMPARE(int(e.righe.at(0).esito), int(RigaPrelievo::Esito::GiaVenduta));
    QCOMPARE(int(e.righe.at(1).esito), int(RigaPrelievo::Esito::TitoloInesistente));
    QCOMPARE(int(e.righe.at(2).esito), int(RigaPrelievo::Esito::Presa));
    QCOMPARE(int(e.righe.at(3).esito), int(RigaPrelievo::Esito::Presa));
    QVERIFY(e.righe.at(3).prezzoZero);
    QCOMPARE(stateOf(db, 12), u"VX"_s);
    QCOMPARE(stateOf(db, 13), u"AX"_s);
    // A 15-character code is its own title, not the one of its first 13.
    QCOMPARE(line(e.chiave.numero, 1).articoli, kLungo);
    QCOMPARE(counters(db, kUno), u"qven=10 qp=2 qgia=5 usato=2 qpreno=3 valgia=70,00"_s);
    QCOMPARE(counters(db, kLungo), u"qven=11 qp=3 qgia=4 usato=2 qpreno=3 valgia=56,00"_s);
    QCOMPARE(line(e.chiave.numero, 2).totrig, Currency());
}

void TestReservations::pickListNeedsAMark()
{
    Database& db = inst_->db();
    reserve(db, {.numero = 12});
    const QString before = shop(db);
    QCOMPARE(int(fromPickList(2).esito), int(EsitoPrelievo::Esito::NienteSelezionato));
    QCOMPARE(shop(db), before);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
}

void TestReservations::pickListLockedOrOtherYearSale()
{
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .sel = u"X"_s});
    run(db, u"INSERT INTO ventet (codutente, anno, numero, regis, flagfa, cliente) VALUES (1, 2026, 5, 'R', 'L', 2)"_s);
    const QString before = shop(db);
    QCOMPARE(int(fromPickList(2, 5).esito), int(EsitoPrelievo::Esito::Registrata));
    QCOMPARE(shop(db), before);
    // A sale to be numbered with a date of another year.
    RichiestaPrelievo r;
    r.tabelle = kDay;
    r.chiave = key(0);
    r.testata.dataor = QDate(2025, 12, 31);
    r.testata.cliente = customer(2);
    r.anno = 2026;
    r.ora = kOra;
    QCOMPARE(int(carica_pre(db, r).esito), int(EsitoPrelievo::Esito::AnnoDiverso));
    QCOMPARE(shop(db), before);
    QCOMPARE(stateOf(db, 12), u"AX"_s);
}

void TestReservations::pickListQueryAndMarks()
{
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .state = u"P"_s, .prezzo = "30"});
    reserve(db, {.numero = 13, .cliente = 3, .prezzo = "10"});
    reserve(db, {.numero = 14, .state = u"I"_s, .prezzo = "20"});
    reserve(db, {.numero = 15, .prezzo = "40"});
    reserve(db, {.numero = 16, .anno = 2025});
    const auto numbers = [&](qint32 cliente, OrdinePrenotazioni ordine, bool desc) {
        const ListQuery q = elencoPrenotazioni(1, 2026, cliente, ordine, desc);
        QStringList out;
        Query rows = run(db, q.sql, q.values);
        while (rows.next()) out.append(QString::number(rows.integer(u"bnumer"_s)));
        return out.join(u' ');
    };
    // The state first, arrived ones on top; the generic customer sees everyone's.
    QCOMPARE(numbers(1, OrdinePrenotazioni::Numero, false), u"13 15 14 12"_s);
    QCOMPARE(numbers(0, OrdinePrenotazioni::Numero, false), u"13 15 14 12"_s);
    QCOMPARE(numbers(2, OrdinePrenotazioni::Numero, false), u"15 14 12"_s);
    QCOMPARE(numbers(1, OrdinePrenotazioni::Prezzo, true), u"15 13 14 12"_s);
    QCOMPARE(numbers(1, OrdinePrenotazioni::Prezzo, false), u"13 15 14 12"_s);
    // A mark is stored at once, and taken away.
    QVERIFY(segnaPrenotazione(db, 1, 2026, 14, true));
    QCOMPARE(stateOf(db, 14), u"IX"_s);
    QVERIFY(segnaPrenotazione(db, 1, 2026, 14, false));
    QCOMPARE(stateOf(db, 14), u"I"_s);
    QVERIFY(!segnaPrenotazione(db, 1, 2026, 99, true));
}

// ---- From the reservation list ---------------------------------------------------

void TestReservations::fromListNumbersASaleWithItsHeader()
{
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .colli = 1});
    const EsitoPresa e = fromList(12);
    QCOMPARE(int(e.esito), int(EsitoPresa::Esito::Presa));
    QCOMPARE(e.chiave.numero, 1);
    QCOMPARE(e.riga.bns, 1);
    // The number is taken with its header, so no other till can take it.
    const std::optional<SaleHeader> h = leggiTestata(db, kDay, e.chiave);
    QVERIFY(h);
    QCOMPARE(h->cliente, 1);
    QCOMPARE(h->dataor, kToday);
    QVERIFY(!h->registrata());
    QCOMPARE(h->totale, eur("9,50"));
    const SaleLine l = line(1, 1);
    QCOMPARE(l.numabb, 12);
    QCOMPARE(l.annabb, qint16(2026));
    QCOMPARE(l.statopren, u"A"_s);
    QCOMPARE(l.bflag1, u"V"_s);
    QCOMPARE(l.vgia, 0);
    QCOMPARE(stateOf(db, 12), u"V"_s);
}

void TestReservations::fromListJoinsTheSale()
{
    Database& db = inst_->db();
    for (qint32 n : {12, 13, 14, 15}) reserve(db, {.numero = n});
    // A sale of another year does not count for this year's numbers.
    insertRow(db, u"ventet"_s, {{u"anno"_s, 2025}, {u"numero"_s, 7}, {u"codutente"_s, 1}});
    qint32 sale = 0;
    for (qint32 n : {12, 13, 14}) {
        const EsitoPresa e = fromList(n, sale);
        QCOMPARE(int(e.esito), int(EsitoPresa::Esito::Presa));
        sale = e.chiave.numero;
    }
    QCOMPARE(sale, 1);
    const EsitoPresa e = fromList(15, sale);
    QCOMPARE(e.chiave.numero, 1);
    QCOMPARE(e.riga.bns, 4);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet WHERE anno = 2026"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 4);
    QCOMPARE(value(u"SELECT totale FROM ventet WHERE anno = 2026"_s).toLongLong(), eur("38").units());
}

void TestReservations::fromListCopiesHandedOverAndGivenBack()
{
    // Copies handed over, not those reserved: the line, the stock and the
    // proposal move by them, and removing the line gives the same back.
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .state = u"A"_s, .quantita = 4, .colli = 2});
    const QString before = shop(db);
    const EsitoPresa e = fromList(12);
    QCOMPARE(int(e.esito), int(EsitoPresa::Esito::Presa));
    const SaleLine l = line(e.chiave.numero, 1);
    QCOMPARE(l.quantita, 2);
    QCOMPARE(l.colli, 2);
    QCOMPARE(l.totrig, eur("19"));
    QCOMPARE(counters(db, kUno), u"qven=12 qp=4 qgia=3 usato=2 qpreno=3 valgia=42,00"_s);
    QCOMPARE(value(u"SELECT quantita FROM scelta"_s).toInt(), 2);
    QCOMPARE(int(eliminaRiga(db, kDay, e.chiave, 1).esito), int(EsitoVariazione::Esito::Fatto));
    QCOMPARE(shop(db), before);
    QCOMPARE(stateOf(db, 12), u"A"_s);
}

void TestReservations::fromListRefusalsWriteNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("esito");
    using E = EsitoPresa::Esito;
    QTest::newRow("already sold") << u"V"_s << kUno << 2026 << 12 << int(E::NonDisposta);
    QTest::newRow("no state") << u" "_s << kUno << 2026 << 12 << int(E::NonDisposta);
    QTest::newRow("working year not today's") << u"A"_s << kUno << 2025 << 12 << int(E::AnnoDiverso);
    QTest::newRow("title not in the catalogue") << u"A"_s << u"9788800009999"_s << 2026 << 12
                                                << int(E::TitoloInesistente);
    QTest::newRow("empty code") << u"A"_s << QString() << 2026 << 12 << int(E::TitoloInesistente);
    QTest::newRow("no such reservation") << u"A"_s << kUno << 2026 << 99 << int(E::Inesistente);
}

void TestReservations::fromListRefusalsWriteNothing()
{
    QFETCH(QString, state);
    QFETCH(QString, code);
    QFETCH(int, year);
    QFETCH(int, numero);
    QFETCH(int, esito);
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .code = code, .state = state});
    const QString before = shop(db);
    const EsitoPresa e = fromList(numero, 0, qint16(year));
    QCOMPARE(int(e.esito), esito);
    QCOMPARE(shop(db), before);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
}

void TestReservations::fromListZeroTotalStays()
{
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .przsco = "0"});
    const EsitoPresa e = fromList(12);
    QCOMPARE(int(e.esito), int(EsitoPresa::Esito::Presa));
    QVERIFY(e.prezzoZero);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
    QCOMPARE(stateOf(db, 12), u"V"_s);
}

void TestReservations::fromListTitleLookedUpWhole()
{
    // A 15-character code is its own title, not the one of its first 13.
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .code = kLungo, .colli = 1});
    const QString uno = counters(db, kUno);
    const EsitoPresa e = fromList(12);
    QCOMPARE(int(e.esito), int(EsitoPresa::Esito::Presa));
    QCOMPARE(line(e.chiave.numero, 1).articoli, kLungo);
    QCOMPARE(counters(db, kUno), uno);
    QCOMPARE(counters(db, kLungo), u"qven=11 qp=3 qgia=4 usato=2 qpreno=3 valgia=56,00"_s);
}

void TestReservations::fromListClosedSaleStartsANewOne()
{
    Database& db = inst_->db();
    reserve(db, {.numero = 12});
    reserve(db, {.numero = 13});
    const EsitoPresa first = fromList(12);
    run(db, u"UPDATE ventet SET regis = 'R'"_s);
    const EsitoPresa e = fromList(13, first.chiave.numero);
    QCOMPARE(e.chiave.numero, 2);
    QCOMPARE(e.riga.bns, 1);
    // A sale deleted meanwhile: a new one too.
    reserve(db, {.numero = 14});
    const EsitoPresa again = fromList(14, 41);
    QCOMPARE(again.chiave.numero, 3);
}

void TestReservations::saleInDoubtTakesNoReservation_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("by number") << u"by number"_s;
    QTest::newRow("pick-list") << u"pick-list"_s;
    QTest::newRow("reservation list") << u"reservation list"_s;
}

void TestReservations::saleInDoubtTakesNoReservation()
{
    // Sale 1 holds one copy scanned for customer 2; its receipt went to the
    // printer and the reply was lost. Every way of taking a reservation into
    // it is refused and writes nothing: the sale keeps its one line and its
    // total, the reservation stays arrived and marked, stock and proposals
    // stay; the reservation list starts no other sale either.
    QFETCH(QString, route);
    Database& db = inst_->db();
    const EsitoRiga sale = scanned();
    QCOMPARE(sale.chiave.numero, 1);
    reserve(db, {.numero = 12, .sel = u"X"_s});
    prendiPerChiusura(db, kDay, sale.chiave, QString());   // as the closing takes it before it sends
    segnaDubbio(db, kDay, sale.chiave, {0, sale.totali.netto}, QString());
    const QString before = shop(db);
    const QVariant total = value(u"SELECT totale FROM ventet"_s);
    int esito = -1, inDubbio = -2;
    if (route == u"by number") {
        esito = int(byNumber(12, customer(2), 1).esito);
        inDubbio = int(EsitoPrenotazione::Esito::InDubbio);
    } else if (route == u"pick-list") {
        esito = int(fromPickList(2, 1).esito);
        inDubbio = int(EsitoPrelievo::Esito::InDubbio);
    } else {
        esito = int(fromList(12, 1).esito);
        inDubbio = int(EsitoPresa::Esito::InDubbio);
    }
    QCOMPARE(esito, inDubbio);
    QCOMPARE(shop(db), before);
    QCOMPARE(stateOf(db, 12), u"AX"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT totale FROM ventet"_s), total);
    QVERIFY(leggiDubbio(db, kDay, sale.chiave));
}

void TestReservations::twoWorkstationsConfirmOneReservation()
{
    constexpr int kRounds = 8;
    const QString address = inst_->address();
    Database& db = inst_->db();
    for (int round = 0; round < kRounds; ++round) {
        reset(db);
        reserve(db, {.numero = 12, .colli = 1, .sel = u"X"_s});
        reserve(db, {.numero = 13, .colli = 1});
        std::latch start(2);
        QString errors[2];
        auto workstation = [&](int which) {
            try {
                std::unique_ptr<Database> own = Database::open(address);
                start.arrive_and_wait();
                fromPickList(2, 0, own.get());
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
        // Sold once: one line, one copy out of stock.
        QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
        QCOMPARE(stateOf(db, 12), u"V"_s);
        QCOMPARE(counters(db, kUno), u"qven=11 qp=3 qgia=4 usato=2 qpreno=4 valgia=56,00"_s);
    }
}

void TestReservations::twoWorkstationsTakeOverOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("by number") << u"numero"_s;
    QTest::newRow("pick-list") << u"prelievo"_s;
    QTest::newRow("reservation list") << u"elenco"_s;
}

// Both workstations have read the reservation as ready before either sells
// it (the title's stock row is held until both wait): one takes it over, the
// other takes nothing, and the shop's figures are those of one takeover.
void TestReservations::twoWorkstationsTakeOverOnce()
{
    QFETCH(QString, how);
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Database& db = inst_->db();
    const ClienteVendita rossi = customer(2);
    // Whether the takeover wrote its line.
    const auto takeOver = [&](Database& on) {
        if (how == u"numero") return byNumber(12, rossi, 0, kToday, &on).esito == EsitoPrenotazione::Esito::Aggiunta;
        if (how == u"elenco") return fromList(12, 0, 2026, &on).esito == EsitoPresa::Esito::Presa;
        const EsitoPrelievo e = fromPickList(2, 0, &on);
        return e.righe.size() == 1 && e.righe[0].esito == RigaPrelievo::Esito::Presa;
    };
    const auto figures = [&] {
        return shop(db) + u"\nrighe "_s + value(u"SELECT COUNT(*) FROM venmot"_s).toString() + u" totale "_s
               + value(u"SELECT SUM(totrig) FROM venmot"_s).toString();
    };
    // One takeover alone gives the figures to expect.
    reserve(db, {.numero = 12, .colli = 1, .sel = u"X"_s});
    QVERIFY(takeOver(db));
    const QString once = figures();
    reset(db);
    reserve(db, {.numero = 12, .colli = 1, .sel = u"X"_s});
    bool took[2] = {false, false};
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '9788800000020' FOR UPDATE"_s,
                                   [&](Database& own, int which) { took[which] = takeOver(own); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(int(took[0]) + int(took[1]), 1);
    QCOMPARE(figures(), once);
    QCOMPARE(stateOf(db, 12).left(1), u"V"_s);
}

// The customer's reserved title scanned at two tills at once (its stock row
// held until both wait): each till sells a copy, one of them sells the
// reservation with its deposit, the other a plain copy; the deposit comes
// off once and the reserved copies go down once.
void TestReservations::twoTillsScanTheReservedTitle()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .colli = 1, .acconto = "5"});
    run(db, u"UPDATE articoli SET qpreno = 1 WHERE codart = :c"_s, {{u"c"_s, kUno}});
    const ClienteVendita rossi = customer(2);
    EsitoRiga scans[2];
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '9788800000020' FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       RichiestaRiga r;
                                       r.tabelle = kDay;
                                       r.chiave = key(0);
                                       r.testata.dataor = kToday;
                                       r.testata.cliente = rossi;
                                       r.codice = kUno;
                                       r.ora = kOra;
                                       scans[which] = carica(own, r);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    for (const EsitoRiga& e : scans) QCOMPARE(int(e.esito), int(EsitoRiga::Esito::Aggiunta));
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE articoli = :c"_s, {{u"c"_s, kUno}}).toInt(), 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE bnumer IS NOT NULL AND numabb = 12"_s).toInt(), 1);
    QCOMPARE(currencyFromVariant(value(u"SELECT SUM(acconto) FROM venmot"_s)), eur("5"));
    QCOMPARE(stateOf(db, 12).left(1), u"V"_s);
    QCOMPARE(value(u"SELECT qpreno FROM articoli WHERE codart = :c"_s, {{u"c"_s, kUno}}).toInt(), 0);
}

void TestReservations::twoRoadsTakeOverOnce_data()
{
    QTest::addColumn<QString>("prima");
    QTest::addColumn<QString>("seconda");
    const QStringList vie{u"numero"_s, u"prelievo"_s, u"elenco"_s, u"scansione"_s};
    for (qsizetype i = 0; i < vie.size(); ++i)
        for (qsizetype j = i + 1; j < vie.size(); ++j)
            QTest::newRow(qPrintable(vie[i] + u" + "_s + vie[j])) << vie[i] << vie[j];
}

// Reservation 12 taken into two sales at once by two different roads (by
// number, the pick-list, the reservation list, the customer's scan of its
// title), the reservation held by a third connection until both wait: each
// road holds the sale, then the reservation, then the title, so neither
// waits on the other crosswise (no deadlock reaches a till); one sale takes
// the reservation, the other nothing of it.
void TestReservations::twoRoadsTakeOverOnce()
{
    QFETCH(QString, prima);
    QFETCH(QString, seconda);
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .colli = 1, .sel = u"X"_s});
    const ClienteVendita rossi = customer(2);
    // Whether the road's sale took the reservation.
    const auto takeOver = [&](Database& on, const QString& how) {
        if (how == u"numero") return byNumber(12, rossi, 0, kToday, &on).esito == EsitoPrenotazione::Esito::Aggiunta;
        if (how == u"elenco") return fromList(12, 0, 2026, &on).esito == EsitoPresa::Esito::Presa;
        if (how == u"prelievo") {
            const EsitoPrelievo e = fromPickList(2, 0, &on);
            return e.righe.size() == 1 && e.righe[0].esito == RigaPrelievo::Esito::Presa;
        }
        const EsitoRiga e = scanned(Usato::Nessuno, &on);
        return e.esito == EsitoRiga::Esito::Aggiunta && e.riga.numabb == 12;
    };
    bool took[2] = {false, false};
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM prenotazioni WHERE bnumer = 12 FOR UPDATE"_s,
                                   [&](Database& own, int which) { took[which] = takeOver(own, which == 0 ? prima : seconda); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(int(took[0]) + int(took[1]), 1);
    QCOMPARE(stateOf(db, 12).left(1), u"V"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE numabb = 12"_s).toInt(), 1);
}

void TestReservations::takenOverWhileItsCopiesChange_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("pick-list") << u"elenco cliente"_s;
    QTest::newRow("reservation list") << u"elenco"_s;
}

// The office saves the reservation with 2 copies while the counter takes it
// over from the pick-list or the reservation list (its row held until both
// wait): the line hands over the copy arrived, which the save of an arrived
// reservation keeps, and a save that comes second to the sale does not put
// the sold reservation back on sale.
void TestReservations::takenOverWhileItsCopiesChange()
{
    QFETCH(QString, how);
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .colli = 1, .acconto = "5", .sel = u"X"_s});
    const Reservations::Opened opened{12, u"A"_s, 1, kUno};
    bool took = false;
    Reservations::SaveResult saved;
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM prenotazioni WHERE bnumer = 12 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       if (which == 0 && how == u"elenco") {
                                           took = fromList(12, 0, 2026, &own).esito == EsitoPresa::Esito::Presa;
                                           return;
                                       }
                                       if (which == 0) {
                                           const EsitoPrelievo e = fromPickList(2, 0, &own);
                                           took = e.righe.size() == 1 && e.righe[0].esito == RigaPrelievo::Esito::Presa;
                                           return;
                                       }
                                       Reservations::Entry e;
                                       e.numerw = u"12"_s;
                                       e.dataprew = u"01/02/2026"_s;
                                       e.codcliw = u"2"_s;
                                       e.descliw = u"ROSSI MARIO"_s;
                                       e.copiew = u"2"_s;
                                       e.accontow = u"5,00"_s;
                                       e.statow = u"A"_s;
                                       e.codarw = kUno;
                                       e.desarw = u"PRENOTATO"_s;
                                       e.prezzow = u"10"_s;
                                       e.scontow = u"5"_s;
                                       e.przscow = u"9,50"_s;
                                       e.stato_cliente = u"A"_s;
                                       saved = Reservations::save(own, {1, 2026, kToday}, opened, e);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QVERIFY(took);
    QCOMPARE(stateOf(db, 12).left(1), u"V"_s);   // the reservation list leaves its mark
    QCOMPARE(value(u"SELECT colli FROM prenotazioni WHERE bnumer = 12"_s).toInt(), 1);
    const SaleLine l = line(1, 1);
    QCOMPARE(l.quantita, 1);
    QCOMPARE(l.totrig, eur("9,50"));
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kUno}}).toInt(), 4);
    // First to the sale: its copies stored; second: refused, nothing written.
    const qint32 quantita = value(u"SELECT quantita FROM prenotazioni WHERE bnumer = 12"_s).toInt();
    QCOMPARE(quantita, saved.ok() ? 2 : 1);
    if (!saved.ok()) QCOMPARE(saved.refusal->message, kModificatoAltrove);
}

// ---- Quantity change ------------------------------------------------------------

void TestReservations::quantityChange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("totrig");
    QTest::addColumn<int>("qgia");
    QTest::addColumn<int>("qven");
    // A line of customer 2 (18,00 a copy); the title had 5 in stock.
    QTest::newRow("1 to 3") << 1 << 3 << "54,00" << 2 << 13;
    QTest::newRow("3 to 1") << 3 << 1 << "18,00" << 4 << 11;
    QTest::newRow("1 to -1, a copy taken back") << 1 << -1 << "-18,00" << 6 << 9;
    QTest::newRow("1 to 0") << 1 << 0 << "0,00" << 5 << 10;
}

void TestReservations::quantityChange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, totrig);
    QFETCH(int, qgia);
    QFETCH(int, qven);
    Database& db = inst_->db();
    const EsitoRiga added = scanned();
    if (from != 1) cambiaQuantita(db, kDay, added.chiave, 1, from, kOra);
    const EsitoVariazione v = cambiaQuantita(db, kDay, added.chiave, 1, to, kOra);
    QCOMPARE(int(v.esito), int(EsitoVariazione::Esito::Fatto));
    const SaleLine l = line(added.chiave.numero, 1);
    QCOMPARE(l.quantita, to);
    QCOMPARE(l.totrig.format(u"0.00"), totrig);
    QCOMPARE(l.przsco, eur("18"));
    QCOMPARE(l.sconto, 10.0);
    QCOMPARE(v.totali.netto.format(u"0.00"), totrig);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kUno}}).toInt(), qgia);
    QCOMPARE(value(u"SELECT qven FROM articoli WHERE codart = :c"_s, {{u"c"_s, kUno}}).toInt(), qven);
    QCOMPARE(value(u"SELECT quantita FROM scelta"_s).toInt(), to);
    QCOMPARE(value(u"SELECT totale FROM ventet"_s).toLongLong(), l.totrig.units());
    // Deleting the line gives back what the line moved at its last quantity.
    eliminaRiga(db, kDay, added.chiave, 1);
    QCOMPARE(counters(db, kUno), u"qven=10 qp=2 qgia=5 usato=2 qpreno=3 valgia=70,00"_s);
    QCOMPARE(int(cambiaQuantita(db, kDay, added.chiave, 1, 2, kOra).esito), int(EsitoVariazione::Esito::NonTrovata));
}

void TestReservations::quantityChangeOfAUsedCopy()
{
    Database& db = inst_->db();
    const EsitoRiga added = scanned(Usato::Vendita);
    // The stock value is the copies at the title's average cost (14,00), a used copy as any other.
    QCOMPARE(counters(db, kUno), u"qven=11 qp=3 qgia=4 usato=1 qpreno=3 valgia=56,00"_s);
    // Sold at half price, taken back: it costs what the customer is paid.
    cambiaQuantita(db, kDay, added.chiave, 1, -1, kOra);
    const SaleLine l = line(added.chiave.numero, 1);
    QCOMPARE(l.przsco, eur("10"));
    QCOMPARE(l.costof, l.przsco);
    QCOMPARE(l.cosmp, l.przsco);
    QCOMPARE(l.totrig, eur("-10"));
    // Bought back: no sale, one used copy more in stock.
    QCOMPARE(counters(db, kUno), u"qven=10 qp=2 qgia=6 usato=3 qpreno=3 valgia=84,00"_s);
    eliminaRiga(db, kDay, added.chiave, 1);
    QCOMPARE(counters(db, kUno), u"qven=10 qp=2 qgia=5 usato=2 qpreno=3 valgia=70,00"_s);
}

void TestReservations::quantityChangeKeepsTheReservation()
{
    Database& db = inst_->db();
    reserve(db, {.numero = 12, .quantita = 4, .colli = 2, .sel = u"X"_s});
    const EsitoPrelievo e = fromPickList(2);
    QCOMPARE(int(cambiaQuantita(db, kDay, e.chiave, 1, 3, kOra).esito), int(EsitoVariazione::Esito::Fatto));
    QCOMPARE(stateOf(db, 12), u"V"_s);
    QCOMPARE(line(e.chiave.numero, 1).statopren, u"A"_s);
    QCOMPARE(line(e.chiave.numero, 1).totrig, eur("28,50"));
    QCOMPARE(counters(db, kUno), u"qven=13 qp=5 qgia=2 usato=2 qpreno=3 valgia=28,00"_s);
    eliminaRiga(db, kDay, e.chiave, 1);
    QCOMPARE(stateOf(db, 12), u"A"_s);
    // Arrived again: its 4 copies reserved again.
    QCOMPARE(counters(db, kUno), u"qven=10 qp=2 qgia=5 usato=2 qpreno=7 valgia=70,00"_s);
}

void TestReservations::lockedLinesStay()
{
    Database& db = inst_->db();
    const EsitoRiga added = scanned();
    run(db, u"UPDATE ventet SET regis = 'R'"_s);
    const QString before = shop(db);
    QCOMPARE(int(cambiaQuantita(db, kDay, added.chiave, 1, 3, kOra).esito), int(EsitoVariazione::Esito::Registrata));
    QCOMPARE(int(bloccoRiga(db, kDay, added.chiave)), int(SaleLock::Registrata));
    run(db, u"UPDATE ventet SET regis = '', flagfa = 'F'"_s);
    QCOMPARE(int(cambiaQuantita(db, kDay, added.chiave, 1, 3, kOra).esito), int(EsitoVariazione::Esito::Fatturata));
    // Every archived line, whatever its header says.
    run(db, u"INSERT INTO vente (codutente, anno, numero, flagfa) VALUES (1, 2026, 30, 'L')"_s);
    QCOMPARE(int(cambiaQuantita(db, SaleTables::per(2), key(30), 1, 3, kOra).esito),
             int(EsitoVariazione::Esito::Registrata));
    QCOMPARE(shop(db), before);
    QCOMPARE(line(added.chiave.numero, 1).quantita, 1);
}

QTEST_GUILESS_MAIN(TestReservations)
#include "tst_reservations.moc"
