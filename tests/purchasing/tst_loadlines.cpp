// The lines of a distributor load on both engines: the finished cost, the
// title's look-up, the save (numbering the load with its header, line
// numbers, amounts, the stock of posted lines, refusals that write nothing,
// a load another workstation deleted that takes no line, a deferred load's
// lines left as they are), the delete, and the arrived copies handed to the
// reservations (two windows, or two workstations, never handing out the
// same copies).

#include "core/clock.h"
#include "db/claim.h"
#include "loadfixture.h"
#include "purchasing/loadconfirm.h"
#include "purchasing/loaddoc.h"
#include "purchasing/loadimport.h"
#include "workstations.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

class TestLoadLines : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { inst_.reset(); }
    void costVectors_data();
    void costVectors();
    void quantityChecks_data();
    void quantityChecks();
    void articoTakesTheTitleWhole();
    void firstLineNumbersTheLoad();
    void noCounterWritesNothing();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void lineAmountsAndNumbers();
    void noteLine();
    void postedLineCorrectsStock_data();
    void postedLineCorrectsStock();
    void postedLineKeepsItsTitle();
    void twoCompaniesLoadsStayApart();
    void deletePostedLine();
    void postedLineCostEditedGoesBackWhole();
    void deleteLineKeepsTheOtherLinesReservations();
    void waitingReservations();
    void allocation();
    void fullyAllocatedLineSavedAgain();
    void twoWindowsShareTheArrivedCopies();
    void twoWorkstationsShareTheArrivedCopies();
    void loadDeletedWhileLineChanged();
    void lineIntoADeletedLoad_data();
    void lineIntoADeletedLoad();
    void twoWorkstationsLineIntoADeletedLoad();
    void numberFindingNoLineIsANewLine();
    void deferredLoadLinesStay();
    void twoWorkstationsDeleteALineOnce();

private:
    // The save of the line window: line `riga` (0 a new one), `esistente`
    // when the window opened it as stored.
    static RichiestaRiga richiesta(const Carico& c, const BoxRiga& b, qint32 riga = 0, bool esistente = false,
                                   const QString& tipo = u"AR"_s)
    {
        RichiestaRiga r;
        r.carico = c;
        r.num_riga = riga;
        r.esistente = esistente;
        r.tipo_riga = tipo;
        r.box = b;
        r.oggi = kOggiCarico;
        return r;
    }
    EsitoRiga save(const Carico& c, const BoxRiga& b, qint32 riga = 0, const QString& tipo = u"AR"_s)
    {
        return salvaRiga(inst_->db(), clock_, richiesta(c, b, riga, false, tipo));
    }
    // Load 20 of 2026, its header stored as the load editor leaves it.
    Carico carico20(const QString& tipodoc = u"FATTACQIMM"_s)
    {
        Carico c = caricoNuovo();
        c.numero = 20;
        c.cod_tipo_doc = tipodoc;
        testataCarico(inst_->db(), 20, tipodoc);
        return c;
    }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(inst_->db(), sql, v); }
    QString stock(const QString& code)
    {
        Query q = run(inst_->db(), u"SELECT qgia, valgia, qacq FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}});
        q.next();
        return u"qgia=%1 valgia=%2 qacq=%3"_s.arg(q.integer(u"qgia"_s))
            .arg(q.currency(u"valgia"_s).format(u"0.00"))
            .arg(q.integer(u"qacq"_s));
    }
    QString written()
    {
        QStringList out;
        out << value(u"SELECT COUNT(*) FROM ordinif"_s).toString() << value(u"SELECT COUNT(*) FROM testaof"_s).toString()
            << value(u"SELECT ultnum FROM numeri WHERE codutente = 1"_s).toString() << stock(kTitoloUno)
            << stock(kTitoloDue);
        return out.join(u' ');
    }
    void reservation(qint32 numero, qint32 quantita, const QString& stato, qint16 codute = 1,
                     const QString& code = kTitoloUno)
    {
        insertRow(inst_->db(), u"prenotazioni"_s,
                  {{u"codute"_s, codute}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, 1},
                   {u"articoli"_s, code}, {u"quantita"_s, quantita}, {u"colli"_s, quantita},
                   {u"dsccliente"_s, u"CLIENTE %1"_s.arg(numero)}, {u"bflag1"_s, stato}});
    }
    // A reservation of the first title as the allocation window's grid shows it.
    static Mostrata shown(qint32 numero, const QString& stato = u"P"_s, const QString& code = kTitoloUno)
    {
        return Mostrata{2026, numero, code, stato};
    }
    QString reserved(qint32 numero)
    {
        Query q = run(inst_->db(), u"SELECT bflag1, colli, quantita, numor, annor FROM prenotazioni WHERE bnumer = :n"_s,
                      {{u"n"_s, numero}});
        q.next();
        return u"%1 colli=%2 q=%3 load=%4/%5"_s.arg(q.text(u"bflag1"_s))
            .arg(q.integer(u"colli"_s))
            .arg(q.integer(u"quantita"_s))
            .arg(q.integer(u"numor"_s))
            .arg(q.integer(u"annor"_s));
    }

    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
    FixedClock clock_{kOggiCarico};
};

void TestLoadLines::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    fillLoadData(inst_->db());
}

void TestLoadLines::init()
{
    Database& db = inst_->db();
    for (const char* t : {"ordinif", "testaof", "prenotazioni"}) run(db, u"DELETE FROM "_s + QString::fromLatin1(t));
    run(db, u"UPDATE numeri SET ultnum = 7 WHERE tipo = 'CF'"_s);
    run(db, u"UPDATE articoli SET qgia = 10, valgia = 1000000, qacq = 10, cosmp = 100000 WHERE codart = :c"_s,
        {{u"c"_s, kTitoloUno}});
    run(db, u"UPDATE articoli SET qgia = 4, valgia = 280000, qacq = 4, cosmp = 70000 WHERE codart = :c"_s,
        {{u"c"_s, kTitoloDue}});
}

// ---- The finished cost ---------------------------------------------------------

void TestLoadLines::costVectors_data()
{
    QTest::addColumn<QString>("costob");
    QTest::addColumn<QString>("sconti");   // "s1/s2/s3"
    QTest::addColumn<QString>("fis");
    QTest::addColumn<QString>("sm");
    QTest::addColumn<QString>("costo");    // ten-thousandths as text, or the box refused
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("base");
    QTest::newRow("cascade and 10+1") << u"20"_s << u"30/10/0"_s << QString() << u"10+1"_s << u"11,4546"_s
                                      << u"11,455"_s << u"20,000"_s;
    QTest::newRow("de-taxation 04, one discount") << u"20"_s << u"30/0/0"_s << u"04"_s << QString() << u"14,2307"_s
                                                  << u"14,231"_s << u"20,000"_s;
    QTest::newRow("de-taxation 04, three discounts") << u"20"_s << u"30/10/5"_s << u"04"_s << QString()
                                                     << u"12,2467"_s << u"12,247"_s << u"20,000"_s;
    QTest::newRow("de-taxation 50 counts as none") << u"20"_s << u"30/10/0"_s << u"50"_s << QString() << u"12,6"_s
                                                   << u"12,600"_s << u"20,000"_s;
    QTest::newRow("12+1") << u"13"_s << u"0/0/0"_s << QString() << u"12+1"_s << u"12"_s << u"12,000"_s << u"13,000"_s;
    QTest::newRow("+5 unchanged") << u"13"_s << u"0/0/0"_s << QString() << u"+5"_s << u"13"_s << u"13,000"_s
                                  << u"13,000"_s;
    QTest::newRow("SM unchanged") << u"13"_s << u"0/0/0"_s << QString() << u"SM"_s << u"13"_s << u"13,000"_s
                                  << u"13,000"_s;
    QTest::newRow("OM unchanged") << u"13"_s << u"0/0/0"_s << QString() << u"OM"_s << u"13"_s << u"13,000"_s
                                  << u"13,000"_s;
    QTest::newRow("discount 0 accepted") << u"1234,5"_s << u"0/0/0"_s << QString() << QString() << u"1234,5"_s
                                         << u"1234,500"_s << u"1234,500"_s;
    QTest::newRow("points parting thousands") << u"1.234,5"_s << u"0/0/0"_s << QString() << QString() << u"costobw"_s
                                              << u"0,000"_s << u"1.234,5"_s;
    QTest::newRow("goods discount summing to 0") << u"13"_s << u"0/0/0"_s << QString() << u"5+-5"_s << u"smw"_s
                                                 << u"13,000"_s << u"13,000"_s;
    QTest::newRow("empty cover cost") << QString() << u"0/0/0"_s << QString() << QString() << u"costobw"_s
                                      << u"0,000"_s << QString();
    // An empty discount box reads 0: 20 less 10 % = 18.
    QTest::newRow("empty discount 2 reads 0") << u"20"_s << u"10//0"_s << QString() << QString() << u"18"_s
                                              << u"18,000"_s << u"20,000"_s;
    QTest::newRow("discount 2 over 100") << u"20"_s << u"10/150/0"_s << QString() << QString() << u"sco2w"_s
                                         << u"0,000"_s << u"20"_s;
    QTest::newRow("discount 3 below 0") << u"20"_s << u"10/0/-5"_s << QString() << QString() << u"sco3w"_s
                                        << u"0,000"_s << u"20"_s;
    // Points are decimal signs: 20,5 less 12,5 % = 17,9375.
    QTest::newRow("points as decimal signs") << u"20.5"_s << u"12.5/0/0"_s << QString() << QString() << u"17,9375"_s
                                             << u"17,938"_s << u"20,500"_s;
    QTest::newRow("discount 3 not a number") << u"20"_s << u"10/0/x"_s << QString() << QString() << u"sco3w"_s
                                             << u"0,000"_s << u"20"_s;
}

void TestLoadLines::costVectors()
{
    QFETCH(QString, costob);
    QFETCH(QString, sconti);
    QFETCH(QString, fis);
    QFETCH(QString, sm);
    QFETCH(QString, costo);
    QFETCH(QString, shown);
    QFETCH(QString, base);
    const QStringList s = sconti.split(u'/');
    const EsitoCosto e = calcos({costob, s[0], s[1], s[2], sm, fis});
    static const QMap<QString, QString> messages{{u"costobw"_s, kCostoBase}, {u"sco2w"_s, kSconto2},
                                                 {u"sco3w"_s, kSconto3}};
    if (costo.front().isLetter()) {
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->column, costo);
        if (messages.contains(costo)) QCOMPARE(e.refusal->message, messages[costo]);
    } else {
        QVERIFY(!e.refusal);
        QCOMPARE(e.costo, *Currency::parse(costo));
    }
    QCOMPARE(e.costofw, shown);
    QCOMPARE(e.costobw, base);
}

void TestLoadLines::quantityChecks_data()
{
    QTest::addColumn<int>("avvio");
    QTest::addColumn<QString>("quanci");
    QTest::addColumn<bool>("titolo");
    QTest::addColumn<QString>("message");
    const int invio = int(Avvio::InvioQuantita), bottone = int(Avvio::Bottone), iva = int(Avvio::InvioIva);
    QTest::newRow("Enter 99999") << invio << u"99999"_s << true << QString();
    QTest::newRow("Enter 100000") << invio << u"100000"_s << true << kQuantitaNonValida;
    QTest::newRow("Enter empty") << invio << QString() << true << kQuantitaNonValida;
    QTest::newRow("Enter 0 on a title line") << invio << u"0"_s << true << kQuantitaZero;
    QTest::newRow("Enter 0 on a note line") << invio << u"0"_s << false << QString();
    QTest::newRow("button empty is 0") << bottone << QString() << true << kQuantitaZero;
    QTest::newRow("button 100000") << bottone << u"100000"_s << true << QString();
    QTest::newRow("button text") << bottone << u"tre"_s << true << kQuantitaNonValida;
    QTest::newRow("VAT Enter text") << iva << u"tre"_s << true << kQuantitaNonValida;
    QTest::newRow("VAT Enter 0") << iva << u"0"_s << true << QString();
}

void TestLoadLines::quantityChecks()
{
    QFETCH(int, avvio);
    QFETCH(QString, quanci);
    QFETCH(bool, titolo);
    QFETCH(QString, message);
    const std::optional<Refusal> r = controllaQuantita(Avvio(avvio), quanci, titolo);
    QCOMPARE(r ? r->message : QString(), message);
}

// ---- The title -------------------------------------------------------------------

void TestLoadLines::articoTakesTheTitleWhole()
{
    Database& db = inst_->db();
    // The fixture's order lines under their orders, all to the load's
    // distributor: company 1's 6 copies (2 came already) and 9 received,
    // company 2's 2; and an order of company 1 to another distributor.
    run(db, u"INSERT INTO testao (codutente, anno, numero, codfor) VALUES (1, 2026, 1, 1), (2, 2025, 3, 1), "
            "(1, 2026, 4, 2)"_s);
    run(db, u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, articoli, quantita, bflag1) VALUES "
            "(1, 2026, 4, 1, '9788804668237', 5, 'O')"_s);
    run(db, u"UPDATE ordini SET ricevute = 2 WHERE codutente = 1 AND bannoc = 2026 AND bnumer = 1 AND bns = 1"_s);
    const Carico carico = caricoNuovo();
    const std::optional<TitoloCarico> t = artico(db, carico, kTitoloUno);
    Carico altro = carico;
    altro.cod_distributore = 2;
    const std::optional<TitoloCarico> t2 = artico(db, altro, kTitoloUno);
    run(db, u"DELETE FROM testao"_s);
    run(db, u"DELETE FROM ordini WHERE bnumer = 4"_s);
    run(db, u"UPDATE ordini SET ricevute = NULL"_s);
    QVERIFY(t);
    QCOMPARE(t->desart, u"I PROMESSI SPOSI"_s);
    QCOMPARE(t->codlif, u"04"_s);
    // What the load's distributor still owes the load's company: the rest of
    // its open lines; received lines, other companies and other distributors
    // do not count.
    QCOMPARE(t->ordinata, 4.0);
    QCOMPARE(t2->ordinata, 5.0);
    QCOMPARE(currencyFromVariant(t->prezzo), Currency::fromWhole(20));
    const std::optional<TitoloCarico> due = artico(db, carico, kTitoloDue);
    QVERIFY(due);
    QVERIFY(due->codlif.isEmpty());
    QVERIFY(due->umart.isEmpty());
    QCOMPARE(due->ordinata, 0.0);
    QVERIFY(!artico(db, carico, kTitoloUno + u"99"_s));
    QVERIFY(!artico(db, carico, kTitoloUno.left(12)));
}

// ---- The save ----------------------------------------------------------------------

void TestLoadLines::firstLineNumbersTheLoad()
{
    Carico c = caricoNuovo();
    c.rif_carico_nuovo = u"RIF"_s;
    const EsitoRiga e = save(c, rigaTitolo());
    QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
    QCOMPARE(e.carico.numero, 8);
    QCOMPARE(e.bns, 1);
    QCOMPARE(value(u"SELECT ultnum FROM numeri WHERE codutente = 1"_s).toInt(), 8);
    Query h = run(inst_->db(), u"SELECT * FROM testaof"_s);
    QVERIFY(h.next());
    QCOMPARE(h.integer(u"numero"_s), 8);
    QCOMPARE(h.date(u"dataor"_s), kOggiCarico);
    QCOMPARE(h.text(u"dscfornitore"_s), u"MESSAGGERIE LIBRARIE"_s);
    QCOMPARE(h.integer(u"codfor"_s), 1);
    QCOMPARE(h.text(u"rifor"_s), u"RIF"_s);
    QCOMPARE(h.text(u"tipodoc"_s).trimmed(), u"FATTACQIMM"_s);
    // The second line finds the number set and creates nothing.
    const EsitoRiga second = save(e.carico, rigaTitolo(kTitoloDue));
    QCOMPARE(second.carico.numero, 8);
    QCOMPARE(second.bns, 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM testaof"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT ultnum FROM numeri WHERE codutente = 1"_s).toInt(), 8);
    // A new line moves no stock.
    QCOMPARE(stock(kTitoloUno), u"qgia=10 valgia=100,00 qacq=10"_s);
}

void TestLoadLines::noCounterWritesNothing()
{
    Carico c = caricoNuovo();
    c.serie_num_doc = u"ZZ"_s;
    const QString before = written();
    const EsitoRiga e = save(c, rigaTitolo());
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kNumeroZero);
    QCOMPARE(e.carico.numero, 0);
    QCOMPARE(written(), before);
    // No distributor: no number either.
    c = caricoNuovo();
    c.cod_distributore = 0;
    QCOMPARE(save(c, rigaTitolo()).refusal->message, kNumeroZero);
    QCOMPARE(written(), before);
}

void TestLoadLines::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("iva");
    QTest::addColumn<QString>("quanci");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("message");
    QTest::newRow("VAT 0") << kTitoloUno << u"0"_s << u"3"_s << u"AR"_s << kIvaErrata;
    QTest::newRow("VAT empty") << kTitoloUno << QString() << u"3"_s << u"AR"_s << kIvaErrata;
    QTest::newRow("VAT two blanks") << kTitoloUno << u"  "_s << u"3"_s << u"AR"_s << kIvaErrata;
    QTest::newRow("note line, VAT 0") << u" NOTA"_s << u"00"_s << u"3"_s << u"NO"_s << kIvaErrata;
    QTest::newRow("unknown title") << u"9788800000000"_s << u"04"_s << u"3"_s << u"AR"_s << kTestoInesistente;
    QTest::newRow("delivered not a number") << kTitoloUno << u"04"_s << u"tre"_s << u"AR"_s << kQuantitaNonValida;
}

void TestLoadLines::refusalsWriteNothing()
{
    QFETCH(QString, code);
    QFETCH(QString, iva);
    QFETCH(QString, quanci);
    QFETCH(QString, tipo);
    QFETCH(QString, message);
    // A new load: the refused line leaves no header and no raised counter.
    const QString before = written();
    BoxRiga b = rigaTitolo(code, quanci);
    b.ivaw = iva;
    b.sco2w.clear();
    const EsitoRiga e = save(caricoNuovo(), b, 0, tipo);
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, message);
    QCOMPARE(written(), before);
    QCOMPARE(e.carico.numero, 0);
    // The empty boxes the save read as 0 show it.
    QCOMPARE(e.box.sco2w, u"0"_s);
    if (message == kTestoInesistente) QCOMPARE(e.box.colliw, u"0"_s);
}

void TestLoadLines::lineAmountsAndNumbers()
{
    Carico c = carico20();
    for (qint32 bns : {1, 2, 4})
        insertRow(inst_->db(), u"ordinif"_s, {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 20}, {u"bns"_s, bns},
                                              {u"articoli"_s, kTitoloDue}, {u"bdator"_s, QDate(2026, 1, 2)}});
    EsitoRiga e = save(c, rigaTitolo(kTitoloUno, u"3"_s, u"2,375"_s));
    QCOMPARE(e.bns, 5);
    QCOMPARE(value(u"SELECT totrig FROM ordinif WHERE bns = 5"_s).toLongLong(), 71200);
    QCOMPARE(value(u"SELECT tipmov FROM ordinif WHERE bns = 5"_s).toString(), u"AR"_s);
    QCOMPARE(value(u"SELECT bflag3 FROM ordinif WHERE bns = 5"_s).toString(), u"L"_s);
    QCOMPARE(value(u"SELECT colli FROM ordinif WHERE bns = 5"_s).toDouble(), 0.0);
    QVERIFY(value(u"SELECT imballo FROM ordinif WHERE bns = 5"_s).isNull());
    QCOMPARE(e.quantita_arrivata, 3);
    // Edited: the line keeps its date and number.
    e = save(c, rigaTitolo(kTitoloUno, u"3"_s, u"2,625"_s), 2);
    QCOMPARE(e.bns, 2);
    QCOMPARE(value(u"SELECT totrig FROM ordinif WHERE bns = 2"_s).toLongLong(), 78800);
    QCOMPARE(value(u"SELECT bdator FROM ordinif WHERE bns = 2"_s).toDate(), QDate(2026, 1, 2));
    QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif"_s).toInt(), 4);
    // Nothing delivered: the ordered copies make the amount.
    e = save(c, rigaTitolo(kTitoloUno, u"0"_s, u"2"_s));
    QCOMPARE(e.bns, 6);
    QCOMPARE(value(u"SELECT totrig FROM ordinif WHERE bns = 6"_s).toLongLong(), 120000);
    QCOMPARE(value(u"SELECT bdator FROM ordinif WHERE bns = 6"_s).toDate(), kOggiCarico);
}

void TestLoadLines::noteLine()
{
    Carico c = carico20();
    BoxRiga b = rigaTitolo(u" Rif.Bolla nr. 3"_s, u"0"_s, u"0"_s);
    b.colliw = u"2"_s;
    const EsitoRiga e = save(c, b, 0, u"NO"_s);
    QVERIFY(!e.refusal);
    QCOMPARE(value(u"SELECT tipmov FROM ordinif"_s).toString(), u"NO"_s);
    QCOMPARE(value(u"SELECT imballo FROM ordinif"_s).toDouble(), 1.0);
    QCOMPARE(value(u"SELECT colli FROM ordinif"_s).toDouble(), 2.0);
    QCOMPARE(value(u"SELECT bflag3 FROM ordinif"_s).toString(), u" "_s);
}

// The line was posted with 5 copies at 2,375. A new finished cost moves the
// value of those 5 copies to it (3,375: + 5 x 1,000); then copies added enter
// and copies taken back leave at the cost the line shows now (5 to 3 at
// 3,375: 100 + 5,00 - 2 x 3,375), so what the line takes out later is what
// the stock holds of it.
void TestLoadLines::postedLineCorrectsStock_data()
{
    QTest::addColumn<QString>("quanci");
    QTest::addColumn<QString>("costof");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<QString>("after");
    QTest::newRow("5 to 7") << u"7"_s << u"2,375"_s << true << u"qgia=12 valgia=104,75 qacq=12"_s;
    QTest::newRow("5 to 3") << u"3"_s << u"2,375"_s << true << u"qgia=8 valgia=95,25 qacq=8"_s;
    QTest::newRow("unchanged") << u"5"_s << u"2,375"_s << true << u"qgia=10 valgia=100,00 qacq=10"_s;
    QTest::newRow("type moving no stock") << u"7"_s << u"2,375"_s << false << u"qgia=10 valgia=100,00 qacq=10"_s;
    QTest::newRow("5 to 7 at a new cost") << u"7"_s << u"3,375"_s << true << u"qgia=12 valgia=111,75 qacq=12"_s;
    QTest::newRow("5 to 3 at a new cost") << u"3"_s << u"3,375"_s << true << u"qgia=8 valgia=98,25 qacq=8"_s;
    QTest::newRow("5 to 3 at a lower cost") << u"3"_s << u"1,375"_s << true << u"qgia=8 valgia=92,25 qacq=8"_s;
    QTest::newRow("the same copies at a new cost") << u"5"_s << u"3,375"_s << true << u"qgia=10 valgia=105,00 qacq=10"_s;
    QTest::newRow("a new cost, type moving no stock") << u"3"_s << u"3,375"_s << false
                                                      << u"qgia=10 valgia=100,00 qacq=10"_s;
}

void TestLoadLines::postedLineCorrectsStock()
{
    QFETCH(QString, quanci);
    QFETCH(QString, costof);
    QFETCH(bool, moves);
    QFETCH(QString, after);
    Carico c = carico20();
    c.flag_magazzino = moves;
    save(c, rigaTitolo(kTitoloUno, u"5"_s));
    run(inst_->db(), u"UPDATE ordinif SET bflag1 = 'E'"_s);
    const EsitoRiga e = save(c, rigaTitolo(kTitoloUno, quanci, costof), 1);
    QVERIFY(!e.refusal);
    QCOMPARE(stock(kTitoloUno), after);
    QCOMPARE(value(u"SELECT quanci FROM ordinif"_s).toDouble(), quanci.toDouble());
}

void TestLoadLines::postedLineKeepsItsTitle()
{
    Carico c = carico20();
    save(c, rigaTitolo(kTitoloUno, u"5"_s));
    run(inst_->db(), u"UPDATE ordinif SET bflag1 = 'E'"_s);
    const QString before = written();
    const EsitoRiga e = save(c, rigaTitolo(kTitoloDue, u"7"_s), 1);
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kTitoloCaricato);
    QCOMPARE(e.refusal->column, u"codarw"_s);
    QCOMPARE(written(), before);
    QCOMPARE(value(u"SELECT articoli FROM ordinif"_s).toString(), kTitoloUno);
    // A line not yet posted may change title.
    run(inst_->db(), u"UPDATE ordinif SET bflag1 = NULL"_s);
    QVERIFY(!save(c, rigaTitolo(kTitoloDue, u"7"_s), 1).refusal);
    QCOMPARE(value(u"SELECT articoli FROM ordinif"_s).toString(), kTitoloDue);
}

void TestLoadLines::twoCompaniesLoadsStayApart()
{
    // Both counters stand at 7: each company's load 8 of 2026 has its own header and lines.
    const EsitoRiga uno = save(caricoNuovo(1), rigaTitolo(kTitoloUno));
    const EsitoRiga due = save(caricoNuovo(2), rigaTitolo(kTitoloDue));
    QCOMPARE(uno.carico.numero, 8);
    QCOMPARE(due.carico.numero, 8);
    QCOMPARE(value(u"SELECT COUNT(*) FROM testaof WHERE anno = 2026 AND numero = 8"_s).toInt(), 2);
    QCOMPARE(prossimaRiga(inst_->db(), uno.carico), 2);
    QCOMPARE(leggiRiga(inst_->db(), due.carico, 1).value(u"articoli"_s).toString(), kTitoloDue);
    QVERIFY(eliminaRiga(inst_->db(), clock_, uno.carico, 1));
    QCOMPARE(leggiRiga(inst_->db(), due.carico, 1).value(u"articoli"_s).toString(), kTitoloDue);
}

void TestLoadLines::deletePostedLine()
{
    Carico c = carico20();
    save(c, rigaTitolo(kTitoloUno, u"4"_s, u"10"_s));
    run(inst_->db(), u"UPDATE ordinif SET bflag1 = 'E'"_s);
    run(inst_->db(), u"UPDATE articoli SET qgia = 14, valgia = 1400000, qacq = 14 WHERE codart = :c"_s,
        {{u"c"_s, kTitoloUno}});
    reservation(1, 3, u"P"_s);
    reservation(2, 4, u"P"_s);
    reservation(3, 2, u"P"_s, 2);
    QVERIFY(!assegna(inst_->db(), c, shown(1), u"2"_s, 4).refusal);
    QVERIFY(!assegna(inst_->db(), c, shown(2), u"2"_s, 2).refusal);
    run(inst_->db(), u"UPDATE prenotazioni SET bflag1 = 'A', numor = 20, annor = 2026 WHERE bnumer = 3"_s);
    QVERIFY(eliminaRiga(inst_->db(), clock_, c, 1));
    QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif"_s).toInt(), 0);
    QCOMPARE(stock(kTitoloUno), u"qgia=10 valgia=100,00 qacq=10"_s);
    QCOMPARE(reserved(1), u"O colli=3 q=3 load=20/2026"_s);
    QCOMPARE(reserved(2), u"O colli=4 q=4 load=20/2026"_s);
    QCOMPARE(reserved(3), u"A colli=2 q=2 load=20/2026"_s);   // another company's
    // No such line (another workstation deleted it): refused, nothing moves.
    const EsitoElimina again = eliminaRiga(inst_->db(), clock_, c, 1);
    QVERIFY(!again);
    QCOMPARE(again.refusal->message, kModificatoAltrove);
    QCOMPARE(again.refusal->style, int(Msg::Critical));
    QCOMPARE(stock(kTitoloUno), u"qgia=10 valgia=100,00 qacq=10"_s);
}

// Stock 10 worth 100,00; a load line of 5 at 14,00 confirmed (15 / 170,00);
// its cost made 16,00 with the copies kept, then 3 copies, then the line
// deleted: the stock is back at 10 / 100,00, every copy leaving at what it
// is held at.
void TestLoadLines::postedLineCostEditedGoesBackWhole()
{
    Database& db = inst_->db();
    const EsitoRiga first = save(caricoNuovo(), rigaTitolo(kTitoloUno, u"5"_s, u"14"_s));
    QVERIFY(!first.refusal);
    const Carico c = first.carico;
    RichiestaConferma conferma;
    conferma.carico = c;
    conferma.des_causale_trasp = u"ACQUISTO"_s;
    conferma.box = {u"15/06/2026"_s, u"123"_s, u"2026"_s, u"14/06/2026"_s, u"1"_s, u"0"_s, QString(), u"0"_s,
                    QString(), u"0"_s, u"0"_s, u"0"_s};
    const EsitoConferma posted = elabora(db, clock_, conferma);
    QVERIFY2(posted.registrato, qPrintable(posted.messaggio + (posted.refusal ? posted.refusal->message : QString())));
    QCOMPARE(stock(kTitoloUno), u"qgia=15 valgia=170,00 qacq=15"_s);
    QVERIFY(!save(c, rigaTitolo(kTitoloUno, u"5"_s, u"16"_s), first.bns).refusal);
    QCOMPARE(stock(kTitoloUno), u"qgia=15 valgia=180,00 qacq=15"_s);
    QVERIFY(!save(c, rigaTitolo(kTitoloUno, u"3"_s, u"16"_s), first.bns).refusal);
    QCOMPARE(stock(kTitoloUno), u"qgia=13 valgia=148,00 qacq=13"_s);
    QVERIFY(eliminaRiga(db, clock_, c, first.bns));
    QCOMPARE(stock(kTitoloUno), u"qgia=10 valgia=100,00 qacq=10"_s);
}

// Two posted lines of the title on load 20, 3 and 2 copies, all handed out:
// reservation 1 holds 2, reservation 2 holds 2 (of 3 asked), reservation 3
// holds 1. Deleting the line of 2 leaves 3 copies on the load, which serve the
// reservations in the order they were made while they cover one whole:
// reservation 1 keeps its 2, reservation 2 (2 more, 1 left) goes back to
// ordered, reservation 3 keeps the 1 left. Deleting the line of 3 leaves none.
void TestLoadLines::deleteLineKeepsTheOtherLinesReservations()
{
    Database& db = inst_->db();
    Carico c = carico20();
    save(c, rigaTitolo(kTitoloUno, u"3"_s));
    save(c, rigaTitolo(kTitoloUno, u"2"_s));
    run(db, u"UPDATE ordinif SET bflag1 = 'E'"_s);
    run(db, u"UPDATE articoli SET qgia = 15, valgia = 1120000, qacq = 15 WHERE codart = :c"_s, {{u"c"_s, kTitoloUno}});
    reservation(1, 2, u"P"_s);
    reservation(2, 3, u"P"_s);
    reservation(3, 1, u"P"_s);
    QVERIFY(!assegna(db, c, shown(1), u"2"_s, 5).refusal);
    QVERIFY(!assegna(db, c, shown(2), u"2"_s, 3).refusal);
    QVERIFY(!assegna(db, c, shown(3), u"1"_s, 1).refusal);
    QCOMPARE(copieLibere(db, c, kTitoloUno), 0);

    QVERIFY(eliminaRiga(db, clock_, c, 2));
    QCOMPARE(stock(kTitoloUno), u"qgia=13 valgia=107,25 qacq=13"_s);   // 112 - 2 x 2,375
    QCOMPARE(reserved(1), u"A colli=2 q=2 load=20/2026"_s);
    QCOMPARE(reserved(2), u"O colli=3 q=3 load=20/2026"_s);
    QCOMPARE(reserved(3), u"A colli=1 q=1 load=20/2026"_s);
    QCOMPARE(copieLibere(db, c, kTitoloUno), 0);

    QVERIFY(eliminaRiga(db, clock_, c, 1));
    QCOMPARE(reserved(1), u"O colli=2 q=2 load=20/2026"_s);
    QCOMPARE(reserved(3), u"O colli=1 q=1 load=20/2026"_s);
    QCOMPARE(copieLibere(db, c, kTitoloUno), 0);
}

// ---- Reservations ---------------------------------------------------------------------

void TestLoadLines::waitingReservations()
{
    Carico c = carico20();
    reservation(1, 1, u"A"_s);
    reservation(2, 1, u"V"_s);
    reservation(3, 1, u" "_s);
    reservation(4, 1, u"P"_s, 2);
    QVERIFY(!save(c, rigaTitolo()).prenotazioni);
    reservation(5, 1, u"O"_s);
    reservation(6, 1, u"I"_s);
    QVERIFY(save(c, rigaTitolo()).prenotazioni);
    Query q = run(inst_->db(), prenotazioniSql(), prenotazioniValori(1, kTitoloUno));
    QList<qint64> listed;
    while (q.next()) listed << q.integer(u"bnumer"_s);
    QCOMPARE(listed, (QList<qint64>{6, 5}));
}

void TestLoadLines::allocation()
{
    // 5 copies arrive for X (3 reserved) and Y (4 reserved).
    Database& db = inst_->db();
    Carico c = carico20();
    save(c, rigaTitolo(kTitoloUno, u"5"_s));
    reservation(1, 3, u"P"_s);   // X
    reservation(2, 4, u"P"_s);   // Y
    reservation(3, 4, u"P"_s);   // Z, never assigned
    qint32 free = copieLibere(db, c, kTitoloUno);
    QCOMPARE(free, 5);
    // The grid shows what each confirmation wrote.
    QHash<qint32, QString> stato{{1, u"P"_s}, {2, u"P"_s}, {3, u"P"_s}};
    const auto give = [&](qint32 numero, const QString& n) {
        const EsitoAssegna e = assegna(db, c, shown(numero, stato.value(numero)), n, free);
        free = e.libere;
        if (!e.refusal) stato[numero] = u"A"_s;
        return e.refusal ? e.refusal->message : QString();
    };
    const auto takeBack = [&](qint32 numero) {
        const EsitoToglie e = toglie(db, c, shown(numero, stato.value(numero, u"P"_s)));
        if (e.refusal) return e.refusal->message;
        free = e.libere;
        stato[numero] = u"O"_s;
        return QString();
    };
    QCOMPARE(give(1, u"3"_s), QString());
    QCOMPARE(free, 2);
    QCOMPARE(give(2, u"4"_s), kSuperata);
    QCOMPARE(free, 2);
    QCOMPARE(give(2, u"2"_s), QString());
    QCOMPARE(free, 0);
    QCOMPARE(reserved(2), u"A colli=2 q=4 load=20/2026"_s);
    QCOMPARE(give(1, u"1"_s), QString());
    QCOMPARE(free, 2);
    QCOMPARE(give(1, u"4"_s), kSuperata);
    QCOMPARE(give(1, u"3"_s), QString());
    QCOMPARE(free, 0);
    // Counts that are no count of copies.
    QCOMPARE(give(1, u"0"_s), kQuantitaZero);
    QCOMPARE(give(1, QString()), kDatiNonValidi);
    QCOMPARE(give(1, u"-1"_s), kDatiNonValidi);
    QCOMPARE(give(1, u"tre"_s), kDatiNonValidi);
    QCOMPARE(free, 0);
    // "Toglie" gives back what X held, whatever the box shows.
    QCOMPARE(takeBack(1), QString());
    QCOMPARE(free, 3);
    QCOMPARE(reserved(1), u"O colli=3 q=3 load=20/2026"_s);
    // Never assigned: nothing back, still it goes to ordered.
    QCOMPARE(takeBack(3), QString());
    QCOMPARE(free, 3);
    QCOMPARE(reserved(3), u"O colli=4 q=4 load=0/0"_s);
    // Gone: refused, as one changed meanwhile.
    QCOMPARE(takeBack(99), kModificatoAltrove);
    // What the windows would start from now: the line's 5 less Y's 2.
    QCOMPARE(copieLibere(db, c, kTitoloUno), 3);
}

void TestLoadLines::fullyAllocatedLineSavedAgain()
{
    Database& db = inst_->db();
    Carico c = carico20();
    save(c, rigaTitolo(kTitoloUno, u"5"_s));
    reservation(1, 3, u"P"_s);
    reservation(2, 2, u"P"_s);
    QVERIFY(!assegna(db, c, shown(1), u"3"_s, 5).refusal);
    QVERIFY(!assegna(db, c, shown(2), u"2"_s, 2).refusal);
    reservation(3, 1, u"P"_s);
    const EsitoRiga e = save(c, rigaTitolo(kTitoloUno, u"5"_s), 1);
    QVERIFY(e.prenotazioni);
    QCOMPARE(e.quantita_arrivata, 5);
    QCOMPARE(copieLibere(db, e.carico, kTitoloUno), 0);
    QCOMPARE(assegna(db, c, shown(3), u"1"_s, 0).refusal->message, kSuperata);
}

// Two Ord13a windows opened on load 20 while its 5 copies were all free:
// what one hands out is no longer free for the other, whatever count the
// other took when it opened.
void TestLoadLines::twoWindowsShareTheArrivedCopies()
{
    Database& db = inst_->db();
    Carico c = carico20();
    save(c, rigaTitolo(kTitoloUno, u"5"_s));
    reservation(1, 3, u"P"_s);
    reservation(2, 3, u"P"_s);
    const qint32 opened = copieLibere(db, c, kTitoloUno);
    QCOMPARE(opened, 5);
    const EsitoAssegna first = assegna(db, c, shown(1), u"3"_s, opened);
    QVERIFY(!first.refusal);
    QCOMPARE(first.libere, 2);
    const EsitoAssegna second = assegna(db, c, shown(2), u"3"_s, opened);
    QVERIFY(second.refusal);
    QCOMPARE(second.refusal->message, kSuperata);
    QCOMPARE(reserved(2), u"P colli=3 q=3 load=0/0"_s);
    // What is left is still there for it.
    const EsitoAssegna rest = assegna(db, c, shown(2), u"2"_s, opened);
    QVERIFY(!rest.refusal);
    QCOMPARE(rest.libere, 0);
    QCOMPARE(reserved(2), u"A colli=2 q=3 load=20/2026"_s);
    // A reservation this window gave copies gives them back when re-counted here.
    QCOMPARE(assegna(db, c, shown(1, u"A"_s), u"4"_s, opened).refusal->message, kSuperata);
    QVERIFY(!assegna(db, c, shown(1, u"A"_s), u"1"_s, opened).refusal);
    QCOMPARE(copieLibere(db, c, kTitoloUno), 2);
    // One given copies by another load meanwhile is not what the window
    // showed: refused, its copies left to that load.
    run(db, u"UPDATE prenotazioni SET numor = 19 WHERE bnumer = 2"_s);
    QCOMPARE(copieLibere(db, c, kTitoloUno), 4);
    QCOMPARE(assegna(db, c, shown(2, u"A"_s), u"4"_s, 4).refusal->message, kModificatoAltrove);
    QCOMPARE(reserved(2), u"A colli=2 q=3 load=19/2026"_s);
}

// Two workstations hand the copies of load 20 to two reservations at the
// same moment, each with the 5 copies its window counted: one goes through,
// the other is told the arrived quantity is exceeded.
void TestLoadLines::twoWorkstationsShareTheArrivedCopies()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Carico c = carico20();
    save(c, rigaTitolo(kTitoloUno, u"5"_s));
    reservation(1, 3, u"P"_s);
    reservation(2, 3, u"P"_s);
    EsitoAssegna got[2];
    const auto errors = atOnceHeld(inst_->address(),
                                   u"SELECT 1 FROM prenotazioni WHERE bnumer IN (1, 2) FOR UPDATE"_s,
                                   [&](Database& own, int which) { got[which] = assegna(own, c, shown(which + 1), u"3"_s, 5); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
    const int refused = got[0].refusal ? 0 : 1;
    QCOMPARE(got[refused].refusal->message, kSuperata);
    QCOMPARE(got[1 - refused].libere, 2);
    QCOMPARE(reserved(refused + 1), u"P colli=3 q=3 load=0/0"_s);
    QCOMPARE(reserved(2 - refused), u"A colli=3 q=3 load=20/2026"_s);
    QCOMPARE(copieLibere(inst_->db(), c, kTitoloUno), 2);
}

// Load 20, its line of 5 copies posted (stock 15 / 150,00), deleted at one
// workstation while another changes the line to 3 copies: the stock is back
// at 10 / 100,00 whichever goes first, and a save that comes second finds the
// line gone and says so, writing nothing.
void TestLoadLines::loadDeletedWhileLineChanged()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Database& db = inst_->db();
    Carico c = caricoNuovo();
    c.numero = 20;
    run(db, u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor) VALUES "
            "(1, 2026, 20, 'FATTACQIMM', '2026-06-10', 1)"_s);
    save(c, rigaTitolo(kTitoloUno, u"5"_s, u"10"_s));
    run(db, u"UPDATE ordinif SET bflag1 = 'E'"_s);
    run(db, u"UPDATE articoli SET qgia = 15, valgia = 1500000, qacq = 15 WHERE codart = :c"_s, {{u"c"_s, kTitoloUno}});
    RichiestaRiga cambio;
    cambio.carico = c;
    cambio.num_riga = 1;
    cambio.esistente = true;
    cambio.box = rigaTitolo(kTitoloUno, u"3"_s, u"10"_s);
    cambio.oggi = kOggiCarico;
    EsitoRiga saved;
    EsitoEliminazione deleted;
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '9788804668237' FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       if (which == 0) {
                                           deleted = eliminaCarico(own, clock_, c);
                                       } else {
                                           // Mostly after the deletion holds the load's lines, the
                                           // harder case; the outcome is checked either way.
                                           QThread::msleep(300);
                                           saved = salvaRiga(own, clock_, cambio);
                                       }
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QVERIFY(deleted.testata);
    if (saved.refusal) QCOMPARE(saved.refusal->message, kModificatoAltrove);
    QCOMPARE(stock(kTitoloUno), u"qgia=10 valgia=100,00 qacq=10"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif"_s).toInt(), 0);
}

// A line editor still open on load 20 (a new line, or the line it shows)
// while another workstation deletes the whole load: the save is told the
// load changed meanwhile and stores nothing, so the next load, taking the
// number back, finds no stray line (nor posts its copies).
void TestLoadLines::lineIntoADeletedLoad_data()
{
    QTest::addColumn<bool>("mostrata");
    QTest::newRow("a new line") << false;
    QTest::newRow("the line shown") << true;
}

void TestLoadLines::lineIntoADeletedLoad()
{
    QFETCH(bool, mostrata);
    Carico c = caricoNuovo();
    const EsitoRiga prima = save(c, rigaTitolo(kTitoloUno, u"2"_s));
    QVERIFY(!prima.refusal);
    c = prima.carico;
    QVERIFY(eliminaCarico(inst_->db(), clock_, c).testata);
    const EsitoRiga e =
        salvaRiga(inst_->db(), clock_, richiesta(c, rigaTitolo(kTitoloUno, u"3"_s), mostrata ? 1 : 0, mostrata));
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kModificatoAltrove);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM testaof"_s).toInt(), 0);
    // The next load takes the number back with no line of its own.
    const EsitoRiga nuovo = save(caricoNuovo(), rigaTitolo(kTitoloDue, u"1"_s));
    QCOMPARE(nuovo.carico.numero, c.numero);
    QCOMPARE(nuovo.bns, 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif"_s).toInt(), 1);
}

// A new line saved into load 20 while another workstation deletes it, both
// having read it (its header held by a third connection until both wait):
// the line is stored only with its load, never alone.
void TestLoadLines::twoWorkstationsLineIntoADeletedLoad()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Carico c = carico20();
    QVERIFY(!save(c, rigaTitolo(kTitoloUno, u"2"_s)).refusal);
    EsitoRiga saved;
    EsitoEliminazione deleted;
    const auto errors = atOnceHeld(inst_->address(),
                                   u"SELECT 1 FROM testaof WHERE codutente = 1 AND anno = 2026 AND numero = 20 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       if (which == 0) {
                                           deleted = eliminaCarico(own, clock_, c);
                                       } else {
                                           saved = salvaRiga(own, clock_, richiesta(c, rigaTitolo(kTitoloDue, u"3"_s)));
                                       }
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QVERIFY(deleted.testata);
    if (saved.refusal) QCOMPARE(saved.refusal->message, kModificatoAltrove);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM testaof"_s).toInt(), 0);
}

// A line asked for by a number that finds no line (not one the window
// showed) is a new line after the last, never written under that number,
// where another workstation's next line would land.
void TestLoadLines::numberFindingNoLineIsANewLine()
{
    Carico c = carico20();
    QVERIFY(!save(c, rigaTitolo(kTitoloUno, u"2"_s)).refusal);
    const EsitoRiga e = save(c, rigaTitolo(kTitoloDue, u"3"_s), 2);
    QVERIFY(!e.refusal);
    QCOMPARE(e.bns, 2);
    QCOMPARE(save(c, rigaTitolo(kTitoloDue, u"1"_s), 9).bns, 3);
    QCOMPARE(value(u"SELECT MAX(bns) FROM ordinif"_s).toInt(), 3);
}

// The lines of a load whose type moves no stock (a deferred invoice) are its
// notes': the editor opens none of them, and a save of one shown is refused
// with the editor's own message. New lines are still taken.
void TestLoadLines::deferredLoadLinesStay()
{
    run(inst_->db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
                     "('FATTACQDIFF', 'Fattura differita', 'NO', 'CF', 'A')"_s);
    Carico c = carico20(u"FATTACQDIFF"_s);
    c.flag_magazzino = false;
    QVERIFY(!save(c, rigaTitolo(kTitoloUno, u"2"_s)).refusal);
    const EsitoRiga e = salvaRiga(inst_->db(), clock_, richiesta(c, rigaTitolo(kTitoloUno, u"5"_s), 1, true));
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kDifferitaNonModificabile);
    QCOMPARE(value(u"SELECT quanci FROM ordinif"_s).toDouble(), 2.0);
}

// The posted line of 4 copies deleted at two workstations at once: the
// copies leave the stock once, the second workstation is told the load
// changed meanwhile.
void TestLoadLines::twoWorkstationsDeleteALineOnce()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Carico c = carico20();
    save(c, rigaTitolo(kTitoloUno, u"4"_s, u"10"_s));
    run(inst_->db(), u"UPDATE ordinif SET bflag1 = 'E'"_s);
    run(inst_->db(), u"UPDATE articoli SET qgia = 14, valgia = 1400000, qacq = 14 WHERE codart = :c"_s,
        {{u"c"_s, kTitoloUno}});
    EsitoElimina got[2];
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '9788804668237' FOR UPDATE"_s,
                                   [&](Database& own, int which) { got[which] = eliminaRiga(own, clock_, c, 1); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(int(bool(got[0])) + int(bool(got[1])), 1);
    QCOMPARE((got[0] ? got[1] : got[0]).refusal->message, kModificatoAltrove);
    QCOMPARE(stock(kTitoloUno), u"qgia=10 valgia=100,00 qacq=10"_s);
}

QTEST_GUILESS_MAIN(TestLoadLines)
#include "tst_loadlines.moc"
