// The counter sale window ven07 closing its sales on the fiscal printer
// simulator. A reservation's deposit is paid already, so it comes off
// "Importo Netto" and the balance print, once, while every line and the
// fiscal receipt keep their full figures, whichever way the reservation came
// into the sale (a title scanned, its number typed, the pick-list, the
// reservation list); a line or a sale deleted gives the reservation back with
// its deposit still to take off; a number typed twice into one sale is told
// so. Paper running out halfway through a receipt: the clerk is told the
// receipt begun was voided and the sale can be closed again. Whichever way
// the sale is closed (the App receipt too), its fiscal receipt covers the
// deposit it took off, so that the day's department 1 is what the printer's
// journal holds. A sale held by a till that stopped is taken over only after
// the question that names that till and the time of its hold, No the default.

#include "app/schema.h"
#include "app/setup.h"
#include "db/servertime.h"
#include "sales/dailyclosing.h"
#include "sales/heartbeat.h"
#include "sales/ven07texts.h"
#include "devices/fiscalsimulator.h"
#include "devices/fiscaltransport.h"
#include "sales/fiscalreceipt.h"
#include "sales/reservationtakeover.h"
#include "sales/salemessages.h"
#include "sales/ven07.h"
#include "sales/vouchers.h"
#include "reservationfixture.h"
#include "voucherfixture.h"
#include "windowfixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace SaleFixture;
using namespace Sales;

namespace {

const QString kGattopardo = u"9788804668237"_s;   // IL GATTOPARDO, 12,00
const QString kAltro = u"9788800000110"_s;        // 11,00

} // namespace

class TestVen07Fiscal : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestVen07Fiscal() : WindowFixture(kToday) {}

private slots:
    void init();
    void cleanup();
    void depositTakenOffOnce_data();
    void depositTakenOffOnce();
    void deletedLineGivesTheDepositBack();
    void numberTypedTwice();
    void paperOutHalfway();
    void depositOnEveryReceipt_data();
    void depositOnEveryReceipt();
    void takeoverAsked();
    void heartbeatWhileTheProgramRuns();

private:
    Ven07* open(qint32 numero = 0);
    void scan(Ven07* w, const QString& code);
    void typeReservation(Ven07* w, qint32 numero);
    void customer(Ven07* w, qint32 code);
    // Commands the printer received in its documents of that kind.
    QStringList documents(SimulatedDocument::Kind kind) const;

    std::unique_ptr<FiscalSimulator> sim_;
    std::shared_ptr<FiscalPrinter> printer_;
};

void TestVen07Fiscal::init()
{
    sim_ = std::make_unique<FiscalSimulator>();
    QVERIFY2(sim_->start(), qPrintable(sim_->errorString()));
    printer_ = std::make_shared<FiscalPrinter>(std::make_unique<TcpFiscalTransport>(3000, 2000));
    printer_->setAddress(u"0.0.0.0"_s, sim_->port());   // the host comes from the company settings
    const auto windows = [this](WindowRegistry& r) {
        r.add(u"ven07"_s, [this](Session& s, WindowRegistry& w) {
            return new Ven07(s, w, std::make_shared<FiscalSaleReceipt>(s, printer_));
        });
    };
    if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
    Database& db = inst_->db();
    App::seedCompanyDatabase(db, 1, u"ALFA"_s);
    reset(db);
    if (!value(u"SELECT 1 FROM articoli WHERE codart = 'ABBUONO'"_s).isValid())
        insertRow(db, u"articoli"_s, {{u"codart"_s, u"ABBUONO"_s}, {u"desart"_s, u"ABBUONO"_s}, {u"ivart"_s, u"51"_s}});
    title(db, kGattopardo, u"EDITORE UNO"_s, "12");
    title(db, kAltro, u"EDITORE UNO"_s, "11");
    run(db, u"UPDATE articoli SET prezzo = przpub, desart = :d WHERE codart = :c"_s,
        {{u"d"_s, u"IL GATTOPARDO"_s}, {u"c"_s, kGattopardo}});
    run(db, u"UPDATE articoli SET prezzo = przpub WHERE codart = :c"_s, {{u"c"_s, kAltro}});
    // ROSSI MARIO (customer 2) reserved IL GATTOPARDO, arrived, 5,00 paid.
    reserve(db, {.numero = 1, .code = kGattopardo, .prezzo = "12", .przsco = "12", .acconto = "5", .sel = u"X"_s});
    VoucherFixture::voucher(db, {.numero = 1, .prezzo = "5"});
    session_->cod_utente = 1;
    session_->anno_contabile = 2026;
    session_->settings.cod_listino = u"01"_s;
    session_->settings.indirizzo_ip_cassa = u"127.0.0.1"_s;
    session_->settings.scadenza_buoni = QDate(2026, 12, 31);
}

void TestVen07Fiscal::cleanup()
{
    stop();
    printer_.reset();
    sim_.reset();
}

Ven07* TestVen07Fiscal::open(qint32 numero)
{
    OpenRequest r;
    r.values.insert(u"num_doc_nuovo"_s, numero);
    return qobject_cast<Ven07*>(registry_->open(u"ven07"_s, r));
}

void TestVen07Fiscal::scan(Ven07* w, const QString& code)
{
    w->eanw->setFocus();
    w->eanw->setText(code);
    QTest::keyClick(w->eanw, Qt::Key_Return);
}

void TestVen07Fiscal::typeReservation(Ven07* w, qint32 numero)
{
    w->numprew->setFocus();
    w->numprew->setText(QString::number(numero));
    QTest::keyClick(w->numprew, Qt::Key_Return);
}

void TestVen07Fiscal::customer(Ven07* w, qint32 code)
{
    w->codcliw->setFocus();
    w->codcliw->setText(QString::number(code));
    QTest::keyClick(w->codcliw, Qt::Key_Return);
}

QStringList TestVen07Fiscal::documents(SimulatedDocument::Kind kind) const
{
    QStringList out;
    const SimulatedPrinter p = sim_->printer();
    for (const SimulatedDocument& d : p.documents())
        if (d.kind == kind) out << d.commands;
    return out;
}

void TestVen07Fiscal::depositTakenOffOnce_data()
{
    QTest::addColumn<QString>("how");
    for (const char* how : {"scan", "number", "pick-list", "reservation list"}) QTest::newRow(how) << QString::fromLatin1(how);
}

void TestVen07Fiscal::depositTakenOffOnce()
{
    // IL GATTOPARDO 12,00 and a title of 11,00, the sale discount 10 %: 20,70;
    // less the voucher of 5,00 and the deposit of 5,00: 10,70 to pay. The
    // fiscal receipt is of 20,70 and the balance print ends NETTO A PAGARE 10,70.
    QFETCH(QString, how);
    Database& db = inst_->db();
    Ven07* w = open();
    QVERIFY(w);
    customer(w, 2);
    if (how == u"scan") {
        scan(w, kGattopardo);   // takes his reservation with it
    } else if (how == u"number") {
        typeReservation(w, 1);
    } else if (how == u"pick-list") {
        RichiestaPrelievo r;
        r.tabelle = w->tabelle();
        r.chiave = w->chiave();
        r.testata.dataor = kToday;
        r.testata.cliente = w->cliente();
        r.anno = 2026;
        r.ora = clock_.now();
        const EsitoPrelievo e = carica_pre(db, r);
        QCOMPARE(int(e.esito), int(EsitoPrelievo::Esito::Fatto));
        w->ricarica(e.chiave.numero, 2);   // as the pick-list's "Conferma" hands the sale back
    } else {
        RichiestaPresa r;
        r.codute = 1;
        r.anno_contabile = 2026;
        r.num_doc_nuovo = w->chiave().numero;
        r.anno = 2026;
        r.numero = 1;
        r.ora = clock_.now();
        const EsitoPresa e = carica_pre(db, r);
        QCOMPARE(int(e.esito), int(EsitoPresa::Esito::Presa));
        w = open(e.chiave.numero);   // as the reservation list shows the sale
        customer(w, 2);
    }
    QCOMPARE(scalar(db, u"SELECT bflag1 FROM prenotazioni WHERE bnumer = 1"_s).toString(), u"V"_s);
    QCOMPARE(w->acconti->text(), u"Acconto prenotazione n. 1  5,00"_s);
    QVERIFY(!w->acconti->isHidden());
    scan(w, kAltro);
    const qint32 numero = w->chiave().numero;
    SpendRequest spend;
    spend.buono = {1, 2026, 1, 1};
    spend.anno_contabile = spend.anno_sel = 2026;
    spend.numero = numero;
    spend.testata.cliente = w->cliente();
    spend.ora = clock_.now();
    QCOMPARE(int(spendVoucher(db, spend).esito), int(SpendResult::Esito::Speso));
    w->buonoPreso(numero, u"ROSSI MARIO"_s);   // as the open-voucher list hands it back
    w->perscow->setFocus();
    w->perscow->setText(u"10"_s);
    QTest::keyClick(w->perscow, Qt::Key_Return);

    // Every line at its full figure, the deposit shown once and taken off.
    QCOMPARE(w->totcow->text(), u"18,00"_s);   // 12 + 11 less the voucher's 5
    QCOMPARE(w->Txttot->text(), u"10,70"_s);
    QCOMPARE(w->acconti->text(), u"Acconto prenotazione n. 1  5,00"_s);
    QCOMPARE(scalar(db, u"SELECT SUM(totrig) FROM venmot"_s).toLongLong(), eur("15,70").units());
    QCOMPARE(scalar(db, u"SELECT totale FROM ventet WHERE numero = :n"_s, {{u"n"_s, numero}}).toLongLong(),
             eur("15,70").units());

    msgs_.answers = {Msg::AnswerNo};   // "Questo buono è un APP ?"
    w->Command8->click();
    QCOMPARE(scalar(db, u"SELECT regis FROM ventet WHERE numero = :n"_s, {{u"n"_s, numero}}).toString(), u"R"_s);
    const SimulatedPrinter p = sim_->printer();
    QCOMPARE(p.receiptNumber(), 1);
    for (const SimulatedDocument& d : p.documents())
        if (d.kind == SimulatedDocument::Receipt) QCOMPARE(d.total, eur("20,70"));
    const QStringList balance = documents(SimulatedDocument::NonFiscal);
    const qsizetype deposit = balance.indexOf(u"7/1/1/Acconto prenotazione n. 1  5,00"_s);
    const qsizetype netto = balance.indexOf(u"7/1/1/NETTO A PAGARE  10,70"_s);
    QVERIFY2(deposit >= 0 && netto > deposit, qPrintable(balance.join(u'\n')));
    QVERIFY(balance.contains(u"7/1/1/TOT.  VENDITE  20,70"_s));
    QCOMPARE(balance.count(u"7/1/1/Acconto prenotazione n. 1  5,00"_s), 1);
    // The next sale has nothing of it.
    QCOMPARE(w->chiave().numero, 0);
    QVERIFY(w->acconti->isHidden());
}

void TestVen07Fiscal::deletedLineGivesTheDepositBack()
{
    // Taken by number: 10,80 (his 10 %) less 5,00. The line deleted, the
    // reservation is ready again with its deposit, which the next takeover
    // takes off again; so does a sale deleted.
    Database& db = inst_->db();
    Ven07* w = open();
    typeReservation(w, 1);
    QCOMPARE(w->Txttot->text(), u"5,80"_s);
    const qint32 numero = w->chiave().numero;
    QCOMPARE(int(eliminaRiga(db, w->tabelle(), w->chiave(), 1).esito), int(EsitoVariazione::Esito::Fatto));
    w->ricarica(numero, 2);
    QCOMPARE(w->Txttot->text(), u"0,00"_s);
    QVERIFY(w->acconti->isHidden());
    QCOMPARE(scalar(db, u"SELECT bflag1 FROM prenotazioni WHERE bnumer = 1"_s).toString(), u"A"_s);
    QCOMPARE(scalar(db, u"SELECT acconto FROM prenotazioni WHERE bnumer = 1"_s).toLongLong(), eur("5").units());
    typeReservation(w, 1);
    QCOMPARE(w->Txttot->text(), u"5,80"_s);
    QCOMPARE(w->acconti->text(), u"Acconto prenotazione n. 1  5,00"_s);

    msgs_.answers = {Msg::AnswerYes};   // "Sei sicuro di voler Cancellare questa Vendita ?"
    w->Command6->click();
    QCOMPARE(scalar(db, u"SELECT bflag1 FROM prenotazioni WHERE bnumer = 1"_s).toString(), u"A"_s);
    QCOMPARE(w->chiave().numero, 0);
    customer(w, 2);
    scan(w, kGattopardo);   // his title scanned takes it again
    QCOMPARE(w->Txttot->text(), u"5,80"_s);
    QCOMPARE(w->acconti->text(), u"Acconto prenotazione n. 1  5,00"_s);
}

void TestVen07Fiscal::numberTypedTwice()
{
    // The scan took reservation 1 into the sale: typing its number says so,
    // and nothing changes.
    Database& db = inst_->db();
    Ven07* w = open();
    customer(w, 2);
    scan(w, kGattopardo);
    const QString before = shop(db);
    typeReservation(w, 1);
    QCOMPARE(msgs_.lastPrompt(), SaleMsg::kGiaPresa.arg(1));
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QCOMPARE(shop(db), before);
    QCOMPARE(w->righe().size(), 1);
    QCOMPARE(w->Txttot->text(), u"5,80"_s);
    // Into another sale it is not ready for sale.
    QCOMPARE(int(caricap(db, {w->tabelle(), SaleKey{1, 2026, 0}, {kToday, w->cliente(), u"01"_s, 0}, 2026, 1,
                              clock_.now()})
                     .esito),
             int(EsitoPrenotazione::Esito::NonDisposta));
}

void TestVen07Fiscal::paperOutHalfway()
{
    Database& db = inst_->db();
    Ven07* w = open();
    scan(w, kGattopardo);
    scan(w, kAltro);
    const qint32 numero = w->chiave().numero;
    sim_->addFailure(*FiscalSimulator::parseFailure(u"paper:3/S/REPARTO 01//1/11.00"_s));
    w->Command8->click();
    QVERIFY2(msgs_.lastPrompt().contains(u"CARTA ESAURITA"_s), qPrintable(msgs_.lastPrompt()));
    QVERIFY2(msgs_.lastPrompt().contains(u"Il documento iniziato è stato annullato dalla stampante"_s),
             qPrintable(msgs_.lastPrompt()));
    QVERIFY(msgs_.lastPrompt().endsWith(u"La vendita resta aperta e si può chiudere di nuovo."_s));
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QCOMPARE(w->chiave().numero, numero);   // still the sale on show
    QCOMPARE(sim_->printer().receiptNumber(), 0);
    QTRY_COMPARE(sim_->printer().voided(), 1);   // once the printer sees the connection end
    // Paper in: closed again, printed once and registered.
    w->Command8->click();
    QCOMPARE(scalar(db, u"SELECT regis FROM ventet WHERE numero = :n"_s, {{u"n"_s, numero}}).toString(), u"R"_s);
    QCOMPARE(sim_->printer().receiptNumber(), 1);
}

void TestVen07Fiscal::depositOnEveryReceipt_data()
{
    // How the first of two twin sales is closed; the twin is closed with
    // "Stampa scontrino", "App" not ticked.
    QTest::addColumn<bool>("app");
    QTest::addColumn<bool>("fromPrintButton");
    QTest::addColumn<QString>("acconto");
    QTest::addColumn<QString>("netto");   // "Importo Netto"
    QTest::newRow("App receipt") << true << true << u"5"_s << u"13,00"_s;
    QTest::newRow("Stampa scontrino") << false << true << u"5"_s << u"13,00"_s;
    QTest::newRow("code box") << false << false << u"5"_s << u"13,00"_s;
    QTest::newRow("code box, App") << true << false << u"5"_s << u"13,00"_s;
    QTest::newRow("deposit pays it all, App") << true << true << u"18"_s << u"0,00"_s;
    QTest::newRow("deposit pays it all") << false << true << u"18"_s << u"0,00"_s;
}

void TestVen07Fiscal::depositOnEveryReceipt()
{
    // ROSSI MARIO (his 10 %) reserved a title of 20,00 twice and paid a
    // deposit on each: each sale's line is 18,00, "Importo Netto" 18,00 less
    // the deposit. Each fiscal receipt is of 18,00, however it is printed,
    // and the day's department 1 (36,00) is the journal's receipts.
    QFETCH(bool, app);
    QFETCH(bool, fromPrintButton);
    QFETCH(QString, acconto);
    QFETCH(QString, netto);
    Database& db = inst_->db();
    const QByteArray deposit = acconto.toLatin1();
    for (qint32 n : {2, 3})
        reserve(db, {.numero = n, .code = kUno, .prezzo = "20", .przsco = "18", .acconto = deposit.constData()});
    for (qint32 n : {2, 3}) {
        Ven07* w = open();
        typeReservation(w, n);
        QCOMPARE(w->Txttot->text(), netto);
        const bool first = n == 2;
        w->appF->setChecked(first && app);
        if (!first || fromPrintButton) {
            w->Command8->click();
        } else {
            scan(w, u" "_s);   // Enter on a code beginning with a blank
        }
        QVERIFY2(w->chiave().numero == 0, qPrintable(msgs_.lastPrompt()));   // closed: a new sale on show
    }
    QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM ventet WHERE regis = 'R'"_s).toInt(), 2);
    const SimulatedPrinter p = sim_->printer();
    Currency journal;
    for (const SimulatedDocument& d : p.documents()) {
        if (d.kind != SimulatedDocument::Receipt) continue;
        QCOMPARE(d.total, eur("18"));
        QVERIFY2(d.commands.contains(u"3/S/REPARTO 01//1/18.00/1//"_s), qPrintable(d.commands.join(u' ')));
        journal += d.total;
    }
    QCOMPARE(p.receiptNumber(), 2);
    const TotaliGiornata day = totaliGiornata(db, 1, 2026);
    QCOMPARE(day.reparti[0], journal);
    QCOMPARE(journal, eur("36"));
}

void TestVen07Fiscal::takeoverAsked()
{
    // Another till took the sale and stopped two minutes ago, before sending
    // its receipt. "Stampa scontrino" asks whether to take the sale over,
    // naming that till and the time of its hold, No the default: No leaves
    // everything as it was; Yes closes the sale here, with one receipt.
    Database& db = inst_->db();
    Ven07* w = open();
    scan(w, kGattopardo);
    const SaleKey key = w->chiave();
    const qint64 dal = serverSeconds(db) - 120;
    run(db, u"UPDATE ventet SET dubbiopos = 'CASSA9#77#1', dubbioora = :dal WHERE numero = :n"_s,
        {{u"dal"_s, dal}, {u"n"_s, key.numero}});
    msgs_.answers = {Msg::AnswerNo};
    w->Command8->click();
    const QDateTime at = QDateTime::fromSecsSinceEpoch(dal);
    const QString asked = msgs_.lastPrompt();
    QVERIFY2(asked.contains(u"sulla cassa CASSA9 dalle %1 del %2"_s.arg(at.toString(u"HH:mm:ss"),
                                                                      at.toString(u"dd/MM/yyyy"))),
             qPrintable(asked));
    QVERIFY(asked.endsWith(u"Prendere la vendita su questa cassa ?"_s));
    QCOMPARE(msgs_.shown.last().style, Ven07Texts::kYesNoQuestion);
    QCOMPARE(Msg::defaultButton(msgs_.shown.last().style), 1);   // No
    QCOMPARE(w->chiave().numero, key.numero);
    QCOMPARE(scalar(db, u"SELECT dubbiopos FROM ventet WHERE numero = :n"_s, {{u"n"_s, key.numero}}).toString(),
             u"CASSA9#77#1"_s);
    QCOMPARE(sim_->printer().receiptNumber(), 0);
    msgs_.answers = {Msg::AnswerYes};
    w->Command8->click();
    QCOMPARE(scalar(db, u"SELECT regis FROM ventet WHERE numero = :n"_s, {{u"n"_s, key.numero}}).toString(), u"R"_s);
    QCOMPARE(sim_->printer().receiptNumber(), 1);
    QCOMPARE(w->chiave().numero, 0);
}

void TestVen07Fiscal::heartbeatWhileTheProgramRuns()
{
    // The program beats while it runs: the sale its till holds stays its own
    // past the time of the hold; once the program ends, the hold lapses.
    Database& db = inst_->db();
    Ven07* w = open();
    scan(w, kGattopardo);
    const SaleKey key = w->chiave();
    QCOMPARE(int(prendiPerChiusura(db, w->tabelle(), key, session_->programma)), int(PresaChiusura::Presa));
    auto beating = std::make_unique<BattitoProgramma>(*session_);
    const auto aged = [&] {
        const QVariantMap v{{u"s"_s, kScadenzaTenuta + 1}};
        run(db, u"UPDATE programmi_attivi SET battito = battito - :s"_s, v);
        run(db, u"UPDATE ventet SET dubbioora = dubbioora - :s"_s, v);
    };
    aged();
    beating->batti();
    QVERIFY(!leggiTenuta(db, w->tabelle(), key)->scaduta);
    beating.reset();
    QVERIFY(leggiTenuta(db, w->tabelle(), key)->scaduta);
    QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM programmi_attivi WHERE programma = :p"_s,
                    {{u"p"_s, session_->programma}})
                 .toInt(),
             0);
}

QTEST_MAIN(TestVen07Fiscal)
#include "tst_ven07fiscal.moc"
