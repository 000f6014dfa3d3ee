// The counter sale's prints from the window ven07: the receipt and voucher on
// the serial cash register (a socat pair of pseudo-terminals, the simulator
// reading the far end), their failures, and "Stampa" on the current printer
// (a PDF file, no printer being installed here). The paper receipt of the
// used copies runs from the sale closed last.

#include "app/schema.h"
#include "app/setup.h"
#include "common/counters.h"
#include "devices/registersimulator.h"
#include "print/printers.h"
#include "sales/salevoucher.h"
#include "sales/serialregister.h"
#include "sales/ven07.h"
#include "golden.h"
#include "salefixture.h"
#include "windowfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace SaleFixture;
using namespace Sales;

namespace {

constexpr qint32 kPorta = 9;
const QString kDomandaApp = u"Attenzione  !!  Questo buono è un APP ?"_s;

// A sale of today's tables, number 1, one line per word: "N:12.50 U:-5.00"
// (`usato` and line total; a negative used copy is one bought back);
// "P:18.00:5" a new copy that sold a reservation whose deposit was 5,00.
void sale(Database& db, const QString& words)
{
    insertRow(db, u"ventet"_s,
              {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 1}, {u"dataor"_s, kToday}, {u"cliente"_s, 1},
               {u"dsccliente"_s, u"CLIENTE GENERICO"_s}});
    int bns = 0;
    for (const QString& w : words.split(u' ', Qt::SkipEmptyParts)) {
        const auto amount = [&](int field) { return *Currency::parse(w.mid(2).section(u':', field, field).replace(u'.', u',')); };
        const Currency total = amount(0);
        const bool bought = w[0] == u'U' && total < Currency();
        const bool reserved = w[0] == u'P';
        ++bns;
        QVariantMap line{{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1}, {u"bns"_s, bns},
                         {u"articoli"_s, kUno}, {u"descrizione"_s, u"RIGA %1"_s.arg(bns)},
                         {u"quantita"_s, bought ? -1 : 1}, {u"colli"_s, 1},
                         {u"prezzo"_s, QVariant::fromValue(bought ? -total : total)},
                         {u"przsco"_s, QVariant::fromValue(bought ? -total : total)}, {u"sconto"_s, 0.0},
                         {u"totrig"_s, QVariant::fromValue(total)}, {u"iva"_s, u"51"_s},
                         {u"usato"_s, reserved ? u"N"_s : QString(w[0])}, {u"bflag1"_s, u"V"_s}, {u"app18"_s, 7}};
        if (reserved) {
            line.insert(u"annabb"_s, 2026);
            line.insert(u"numabb"_s, bns);
            line.insert(u"acconto"_s, QVariant::fromValue(amount(1)));
        }
        insertRow(db, u"venmot"_s, line);
    }
}


} // namespace

class TestVen07Prints : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestVen07Prints() : WindowFixture(kToday) {}

private slots:
    void init();
    void cleanup();
    void receipt_data();
    void receipt();
    void receiptFails_data();
    void receiptFails();
    void voucherTextFails();
    void voucherRefused();
    void failureHalfWayWritesNothing();
    void singleAmountOnTheCompanyPort();
    void printout();
    void usedCopyReceiptOfTheSaleClosedLast();

private:
    Ven07* openSale();
    bool needsLine();
    QByteArray readAll(qsizetype expected);

    std::shared_ptr<FakeReceipt> receipt_;
    QTemporaryDir dir_;
    std::unique_ptr<SerialPtyPair> pair_;
    std::unique_ptr<RegisterSimulator> sim_;
    QString programEnd_;
    int round_ = 0;
};

void TestVen07Prints::init()
{
    receipt_ = std::make_shared<FakeReceipt>();
    const auto windows = [this](WindowRegistry& r) {
        r.add(u"ven07"_s, [this](Session& s, WindowRegistry& w) { return new Ven07(s, w, receipt_); });
    };
    if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
    Database& db = inst_->db();
    App::seedCompanyDatabase(db, 1, u"LIBRERIA ALFA DI ESEMPIO E FIGLI"_s);
    reset(db);
    session_->cod_utente = 1;
    session_->des_utente = u"LIBRERIA ALFA DI ESEMPIO E FIGLI"_s;
    session_->anno_contabile = 2026;
    session_->settings.cod_listino = u"01"_s;
    session_->settings.scadenza_buoni = QDate(2026, 12, 31);
    session_->settings.porta_stampante_fiscale = kPorta;
    // The register's line: the program's end named by the company's port.
    programEnd_ = dir_.filePath(u"cassa%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++round_));
    run(db, u"DELETE FROM porte WHERE numero = :n"_s, {{u"n"_s, kPorta}});
    insertRow(db, u"porte"_s, {{u"numero"_s, kPorta}, {u"descrizione"_s, programEnd_}});
    if (SerialPtyPair::socat().isEmpty()) return;
    pair_ = std::make_unique<SerialPtyPair>();
    QVERIFY2(pair_->start(programEnd_, programEnd_ + u".sim"_s), qPrintable(pair_->errorString()));
    sim_ = std::make_unique<RegisterSimulator>();
    QVERIFY2(sim_->start(programEnd_ + u".sim"_s), qPrintable(sim_->errorString()));
}

void TestVen07Prints::cleanup()
{
    sim_.reset();
    pair_.reset();
    stop();
}

bool TestVen07Prints::needsLine()
{
    return sim_ != nullptr;
}

#define NEEDS_LINE()                                                                                                   \
    if (!needsLine()) QSKIP("socat non installato: nessuna linea seriale di prova")

Ven07* TestVen07Prints::openSale()
{
    OpenRequest r;
    r.values.insert(u"num_doc_nuovo"_s, 1);
    return qobject_cast<Ven07*>(registry_->open(u"ven07"_s, r));
}

QByteArray TestVen07Prints::readAll(qsizetype expected)
{
    sim_->waitForBytes(expected, 10000);
    sim_->settle();
    return sim_->reg().received();
}

void TestVen07Prints::receipt_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<bool>("app");
    QTest::addColumn<bool>("contanti");
    QTest::addColumn<QList<int>>("answers");   // to the "App" question; none: not asked
    QTest::addColumn<QByteArray>("receipt");
    QTest::addColumn<QString>("voucherTitle"); // empty: no voucher
    QTest::addColumn<QString>("netShown");

    const QList<int> none;
    QTest::newRow("new and used") << "N:12.50 U:8.00" << false << true << none << QByteArray("1250H1R800H3R1T")
                                  << QString() << "20,50";
    QTest::newRow("used copy bought back, in purchase mode") << "U:8.00 U:-5.00 N:12.50" << false << false << none
                                                             << QByteArray("1250H1R800H3R9M500H4R1T") << QString()
                                                             << "15,50";
    QTest::newRow("App, net below 0") << "N:25.00 N:-40.00 N:10.00" << true << true << none
                                      << QByteArray("2500H1R1000H1R1T") << "********   BUONO PER APP      *********"
                                      << "-5,00";
    QTest::newRow("below 0, answered Yes: App") << "N:25.00 N:-40.00 N:10.00" << false << true
                                                << QList<int>{Msg::AnswerYes} << QByteArray()
                                                << "********   BUONO PER APP      *********" << "-5,00";
    QTest::newRow("below 0, answered No: book return") << "U:3.00 N:-20.00" << false << true
                                                       << QList<int>{Msg::AnswerNo} << QByteArray("300H3R1T")
                                                       << "          BUONO PER RESO LIBRO" << "-17,00";
    QTest::newRow("below 0, used purchase: its receipt") << "U:-5.00" << false << true << QList<int>{Msg::AnswerNo}
                                                         << QByteArray() << "          RICEVUTA ACQUISTO USATO"
                                                         << "-5,00";
    QTest::newRow("net 0: used copies of 0 or more") << "N:10.00 U:5.00 U:0 U:-15.00" << false << true << none
                                                     << QByteArray("500H3R000H3R1T") << QString() << "0,00";
    QTest::newRow("a line of 0, new") << "N:10.00 N:0" << false << true << none << QByteArray("1000H1R000H1R1T")
                                      << QString() << "10,00";
    QTest::newRow("a line of 0, used") << "N:10.00 U:0" << false << true << none << QByteArray("1000H1R000H3R1T")
                                       << QString() << "10,00";
    QTest::newRow("no lines") << "" << false << true << none << QByteArray() << QString() << "0,00";
    // A reservation's deposit comes off what the customer pays, never off the receipt.
    QTest::newRow("a deposit") << "P:18.00:5" << false << true << none << QByteArray("1800H1R1T") << QString()
                               << "13,00";
    QTest::newRow("a deposit that pays it all") << "P:18.00:18 N:10.00" << false << true << none
                                                << QByteArray("1800H1R1000H1R1T") << QString() << "10,00";
    QTest::newRow("a deposit that pays it all, alone") << "P:18.00:18" << false << true << none
                                                       << QByteArray("1800H1R1T") << QString() << "0,00";
}

void TestVen07Prints::receipt()
{
    NEEDS_LINE();
    QFETCH(QString, lines);
    QFETCH(bool, app);
    QFETCH(bool, contanti);
    QFETCH(QList<int>, answers);
    QFETCH(QByteArray, receipt);
    QFETCH(QString, voucherTitle);
    QFETCH(QString, netShown);
    Database& db = inst_->db();
    if (!lines.isEmpty()) sale(db, lines);
    Ven07* w = openSale();
    QVERIFY(w);
    QCOMPARE(w->Txttot->text(), netShown);
    w->appF->setChecked(app);
    w->conta->setChecked(contanti);
    msgs_.answers = answers;
    w->sta_sco();

    QByteArray expected = receipt;
    if (!voucherTitle.isEmpty())
        expected += "j\"" + voucherTitle.toLatin1()
                    + "\"@\"Il presente buono ha validita \"@\"     fino al 31/12/2026\"@\" \"@\"CLIENTE GENERICO\"@\""
                    + netShown.toLatin1() + "\"@J";
    QCOMPARE(readAll(expected.size()), expected);
    QVERIFY(sim_->reg().errors().isEmpty());
    // The question only for a voucher without "App", No preselected.
    QCOMPARE(msgs_.shown.size(), answers.size());
    for (const auto& shown : msgs_.shown) {
        QCOMPARE(shown.prompt, kDomandaApp);
        QCOMPARE(shown.style, Msg::YesNo + Msg::Critical + 256);
    }
    // Every line stamped with "Contanti", sent or not; the grid in the receipt's order.
    const QList<SaleLine> stored = leggiRighe(db, SaleTables::per(1), {1, 2026, 1});
    for (const SaleLine& l : stored) QCOMPARE(int(l.app18), contanti ? 1 : 0);
    for (int row = 1; row < w->righe().size(); ++row) QVERIFY(w->righe().at(row - 1).totrig >= w->righe().at(row).totrig);
    // The voucher recorded, printed, booked as a sale of its own.
    if (voucherTitle.isEmpty()) {
        QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 0);
    } else {
        QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni WHERE dastampare IS NULL AND bflag1 = 'A'"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT przsco FROM abbuoni"_s).toLongLong(), -Currency::parse(netShown)->units());
        QCOMPARE(value(u"SELECT app18 FROM abbuoni"_s).toInt(), voucherTitle.contains(u"APP"_s) ? 1 : 0);
        QCOMPARE(value(u"SELECT numbuono FROM ventet WHERE numero = 1"_s).toInt(), 1);
    }
    // Ready for a new sale: modes off, the buttons grey and visible, the totals "0".
    QCOMPARE(int(w->usato()), int(Usato::Nessuno));
    QVERIFY(!w->stampa_ricevuta_usato());
    for (QPushButton* b : {w->Command3, w->Command7}) {
        QVERIFY(!b->isHidden());
        QVERIFY(b->styleSheet().contains(u"rgb(224, 224, 224)"_s));
    }
    for (QLineEdit* box : {w->totcow, w->quantiw, w->perscow, w->totscw, w->Txttot}) QCOMPARE(box->text(), u"0"_s);
}

void TestVen07Prints::receiptFails_data()
{
    QTest::addColumn<QString>("port");      // "busy": held by another program
    QTest::addColumn<QString>("message");
    QTest::newRow("port missing") << "missing" << "non trovata";
    QTest::newRow("port busy") << "busy" << "occupata";
    QTest::newRow("no port row") << "none" << "non impostata";
}

void TestVen07Prints::receiptFails()
{
    NEEDS_LINE();
    QFETCH(QString, port);
    QFETCH(QString, message);
    Database& db = inst_->db();
    sale(db, u"N:25.00 N:-40.00 N:10.00"_s);
    SerialPortLine holder;
    if (port == u"missing")
        run(db, u"UPDATE porte SET descrizione = :d WHERE numero = :n"_s,
            {{u"d"_s, dir_.filePath(u"nessuna-porta"_s)}, {u"n"_s, kPorta}});
    if (port == u"none") run(db, u"DELETE FROM porte WHERE numero = :n"_s, {{u"n"_s, kPorta}});
    if (port == u"busy") QCOMPARE(holder.open(programEnd_), SerialStatus::Ok);
    Ven07* w = openSale();
    w->appF->setChecked(true);
    w->sta_sco();
    // Shown, nothing written, no voucher: the sale stays on show with its totals.
    QCOMPARE(msgs_.shown.size(), 1);
    QVERIFY2(msgs_.lastPrompt().contains(message), qPrintable(msgs_.lastPrompt()));
    QVERIFY(msgs_.lastPrompt().contains(u"scontrino non inviato"_s));
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE app18 = 7"_s).toInt(), 3);
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 0);
    QCOMPARE(w->Txttot->text(), u"-5,00"_s);
    QCOMPARE(w->totcow->text(), u"-5,00"_s);
    holder.close();
    sim_->settle();
    QCOMPARE(sim_->reg().received(), QByteArray());
}

void TestVen07Prints::voucherTextFails()
{
    NEEDS_LINE();
    // No line qualifies for the receipt (below 0 without App, no used copy):
    // the port is first opened by the voucher, and it is missing.
    Database& db = inst_->db();
    sale(db, u"N:25.00 N:-40.00 N:10.00"_s);
    run(db, u"UPDATE porte SET descrizione = :d WHERE numero = :n"_s,
        {{u"d"_s, dir_.filePath(u"nessuna-porta"_s)}, {u"n"_s, kPorta}});
    Ven07* w = openSale();
    w->sta_sco();
    QCOMPARE(msgs_.shown.size(), 2);
    QCOMPARE(msgs_.shown.at(0).prompt, kDomandaApp);
    const QString shown = msgs_.shown.at(1).prompt;
    QVERIFY2(shown.contains(u"non trovata"_s) && shown.contains(u"testo del buono non inviato"_s), qPrintable(shown));
    QVERIFY2(shown.contains(u"Il buono n. 1 è registrato e resta da stampare"_s), qPrintable(shown));
    // Kept as owed, found again from its sale; the totals stay on show.
    const std::optional<BuonoDovuto> owed = buonoDovuto(db, SaleTables::per(1), {1, 2026, 1});
    QVERIFY(owed);
    QCOMPARE(owed->numero, 1);
    QCOMPARE(owed->valore, eur("5"));
    QCOMPARE(w->Txttot->text(), u"-5,00"_s);
    QCOMPARE(w->quantiw->text(), u"3"_s);
    // The lines were stamped ("Contanti" not ticked) by the receipt that had nothing to send.
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE bnumer = 1 AND app18 = 0"_s).toInt(), 3);
}

void TestVen07Prints::voucherRefused()
{
    NEEDS_LINE();
    // The voucher cannot be recorded (no "ABBUONO" title): nothing of it is
    // sent, and the sale stays on show after its receipt.
    Database& db = inst_->db();
    sale(db, u"N:25.00 N:-40.00 N:10.00"_s);
    run(db, u"DELETE FROM articoli WHERE codart = 'ABBUONO'"_s);
    Ven07* w = openSale();
    w->appF->setChecked(true);
    w->sta_sco();
    QCOMPARE(readAll(16), QByteArray("2500H1R1000H1R1T"));
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE Codice  ABBUONO   non esiste in archivio !!!!"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 0);
    QCOMPARE(w->Txttot->text(), u"-5,00"_s);
}

void TestVen07Prints::failureHalfWayWritesNothing()
{
    // A write refused half way: the lines keep their stamp, the line is closed.
    Database& db = inst_->db();
    sale(db, u"N:12.50 U:8.00"_s);
    auto memory = std::make_unique<MemorySerialLine>();
    MemorySerialLine* line = memory.get();
    CashRegister reg(std::move(memory));
    reg.setPortName(u"/dev/ttyS0"_s);
    line->failWriteAfter(1);
    const ScontrinoSeriale s = scontrinoSeriale(db, reg, SaleTables::per(1), {1, 2026, 1}, eur("20,50"), false, true);
    QVERIFY(!s.inviato.ok);
    QCOMPARE(line->written(), QByteArray("1250H1R"));
    QVERIFY(!line->isOpen());
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE app18 = 7"_s).toInt(), 2);
    // An amount outside the register's field refuses the receipt before anything is sent.
    run(db, u"UPDATE venmot SET totrig = :t WHERE bns = 1"_s, {{u"t"_s, QVariant::fromValue(eur("1000000"))}});
    line->clearWritten();
    const ScontrinoSeriale refused =
        scontrinoSeriale(db, reg, SaleTables::per(1), {1, 2026, 1}, eur("1000008"), false, true);
    QVERIFY(!refused.inviato.ok);
    QVERIFY(refused.inviato.message.contains(u"1.000.000,00"_s));
    QCOMPARE(line->written(), QByteArray());
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE app18 = 7"_s).toInt(), 2);
}

void TestVen07Prints::singleAmountOnTheCompanyPort()
{
    NEEDS_LINE();
    // What the invoice windows send: the register of the company's port.
    QCOMPARE(portaRegistratore(inst_->db(), kPorta), programEnd_);
    QCOMPARE(portaRegistratore(inst_->db(), 0), QString());
    CashRegister reg = registratoreAziendale(inst_->db(), kPorta);
    QVERIFY(reg.run(singleAmountReceipt(eur("1234,50"))).ok);
    QVERIFY(reg.run(singleAmountReceipt(eur("-12"))).ok);
    QCOMPARE(readAll(22), QByteArray("123450H1R1T9M1200H1R1T"));
    QCOMPARE(sim_->reg().documents().size(), 2);
    QCOMPARE(sim_->reg().documents().at(1).total, eur("-12"));
}

void TestVen07Prints::printout()
{
    // "Stampa" prints the sale on show (a PDF file here) and ends the
    // purchase of used copies.
    Database& db = inst_->db();
    sale(db, u"N:12.50 U:-5.00"_s);
    Ven07* w = openSale();
    QCOMPARE(int(w->usato()), int(Usato::Acquisto));
    QVERIFY(w->stampa_ricevuta_usato());
    QVERIFY(w->Command4->isEnabled());
    const QStringList before = QDir(session_->printers.pdfFolder()).entryList({u"*.pdf"_s});
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    QCOMPARE(int(w->usato()), int(Usato::Nessuno));
    QVERIFY(!w->stampa_ricevuta_usato());
    QCOMPARE(msgs_.shown.size(), 1);
    const QString saved = u"Vendita salvata nel file "_s;
    QVERIFY2(msgs_.lastPrompt().contains(saved), qPrintable(msgs_.lastPrompt()));
    const QString file = msgs_.lastPrompt().section(saved, 1);
    QVERIFY(QFile::exists(file));
    QVERIFY(!before.contains(QFileInfo(file).fileName()));
    const QString text = pdfText(file).simplified();
    for (const QString& expected :
         {u"16/03/2026"_s, u"ACQUISTO USATO Nr. 1 Del 16/03/2026"_s, u"LIBRERIA ALFA DI ESEMPIO"_s,
          u"Cliente : CLIENTE GENERICO"_s, u"Codice Descrizione Prezzo Cop. Sconto Prezzo Sc. Qtà Importo Iva"_s,
          u"RIGA 1 12,5 0 12,5 1 12,5 51"_s, u"RIGA 2 5 0 5 -1 -5 51"_s, u"Totali Quantità = 0"_s,
          u"Importo = 7,50"_s, u"Netto = 7,50"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    QVERIFY(!text.contains(u"LIBRERIA ALFA DI ESEMPIO E"_s));   // 25 characters of the company
    // Printed again: no longer a purchase.
    msgs_.shown.clear();
    w->stampa();
    const QString again = msgs_.lastPrompt().section(saved, 1);
    QVERIFY(pdfText(again).simplified().contains(u"VENDITA Nr. 1 Del"_s));
}

void TestVen07Prints::usedCopyReceiptOfTheSaleClosedLast()
{
    Database& db = inst_->db();
    NumberCounters::documents(db).createYear(1, 2026);
    sale(db, u"N:12.50 U:-5.00 U:-12.50"_s);
    Ven07* w = openSale();
    // Nothing closed yet: nothing printed, no number taken.
    w->stampa2();
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(value(u"SELECT ultnum FROM numeri WHERE tipo = 'US' AND anno = 2026"_s).toInt(), 0);
    // Closed (no fiscal printer: not registered), then its receipt, twice.
    w->eanw->setText(u" "_s);
    QTest::keyClick(w->eanw, Qt::Key_Return);
    QCOMPARE(w->vendita_chiusa().numero, 1);
    w->stampa2();
    w->stampa2();
    // No printer here: each receipt a file, said where.
    QCOMPARE(msgs_.shown.size(), 2);
    for (const auto& m : msgs_.shown) QVERIFY2(m.prompt.contains(u"Ricevuta salvata nel file "_s), qPrintable(m.prompt));
    QCOMPARE(value(u"SELECT ultnum FROM numeri WHERE tipo = 'US' AND anno = 2026"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'C'"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'C' AND usato = 'N'"_s).toInt(), 0);
}

QTEST_MAIN(TestVen07Prints)
#include "tst_ven07prints.moc"
