// The title editor's movements: stock and used-copy variations, the monthly
// sales recount, the lists of "Movimenti", the moves through the working
// selection, the reorder proposal into a waiting supplier order and the
// hand-over to the reservation window.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "common/counters.h"
#include "core/messages.h"
#include "db/transaction.h"
#include "purchasing/orders.h"
#include "titles/art03b.h"
#include "titles/stockvariation.h"
#include "titles/titlemovements.h"
#include "titles/titlerecord.h"
#include "windowfixture.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kCode = u"9788804668237"_s;
const QString kOther = u"9788817106405"_s;

// Stands for a window a later part of the system brings.
class Recorder : public FormWindow {
public:
    Recorder(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name)
    {
        grid = new QTableView(this);
        grid->setObjectName(u"flex1"_s);
        auto* m = new QStandardItemModel(6, 1, grid);
        grid->setModel(m);
    }
    void prepare(const OpenRequest& request) override
    {
        last = request;
        ++opened;
    }
    OpenRequest last;
    int opened = 0;
    QTableView* grid;
};

QVariant money(const char* text)
{
    return QVariant::fromValue(Currency::parse(QString::fromLatin1(text)).value());
}

} // namespace

class TestTitleMoves : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestTitleMoves() : WindowFixture(QDate(2026, 4, 15)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { stop(); }

    void variation_data();
    void variation();
    void variationRefused_data();
    void variationRefused();
    void variationNumbering();
    void failureLeavesNothing();
    void recount_data();
    void recount();
    void recountAtOpening_data();
    void recountAtOpening();
    void recountButtonAndSave();
    void movementLists();
    void navigation_data();
    void navigation();
    void listRowFollows();
    void proposal_data();
    void proposal();
    void proposalWithoutWaitingOrder();
    void reservations();

private:
    Art03b* open(const QString& code, const OpenRequest& base = OpenRequest())
    {
        OpenRequest r = base;
        r.values.insert(u"cod_articolo"_s, code);
        return dynamic_cast<Art03b*>(registry_->open(u"art03b"_s, r));
    }
    // The editor after it closed itself and opened again.
    Art03b* reopened()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    }
    void addTitle(const QString& code, const QVariantMap& fields = {});
    void set(const QString& column, const QVariant& value, const QString& code = kCode)
    {
        run(inst_->db(), u"UPDATE articoli SET %1 = :v WHERE codart = :c"_s.arg(column), {{u"v"_s, value}, {u"c"_s, code}});
    }
    qint64 count(const QString& sql) { return value(sql).toLongLong(); }
    qint32 counter(qint16 company = 1)
    {
        return NumberCounters::documents(inst_->db()).last(CounterKey{company, u"IV"_s, 2026}).value_or(-1);
    }
    void sale(const QString& table, int year, int number, const QVariant& date, int quantity, const QString& code = kCode);
    void order(qint16 company, const QString& fl1ts, const QString& code, int quantity);
    Recorder* recorder(const QString& name)
    {
        Recorder* out = nullptr;
        registry_->add(name, [&out, name](Session& s, WindowRegistry& r) { return out = new Recorder(s, r, name); });
        return dynamic_cast<Recorder*>(registry_->open(name));
    }
};

void TestTitleMoves::initTestCase()
{
    if (!start(companySchema(), nullptr)) QSKIP(qPrintable(skipReason()));
    Database& db = inst_->db();
    seedCompanyDatabase(db, 1, u"ALFA"_s);
    seedCompanyDatabase(db, 2, u"BETA"_s);
    session_->cod_utente = 1;
}

void TestTitleMoves::init()
{
    Database& db = inst_->db();
    for (const char* table : {"invte", "invmo", "selart", "venmo", "fatmo", "ordinif", "ordini", "testao", "prenotazioni"})
        run(db, u"DELETE FROM "_s + QString::fromLatin1(table));
    run(db, u"DELETE FROM articoli WHERE codart <> 'ABBUONO'"_s);
    run(db, u"DELETE FROM numeri"_s);
    run(db, u"DELETE FROM tipodoc WHERE coddoc = 'VARINVE'"_s);
    insertRow(db, u"tipodoc"_s, {{u"coddoc"_s, u"VARINVE"_s}, {u"numeratore"_s, u"IV"_s}, {u"maga"_s, u"NO"_s}});
    for (qint16 company : {qint16(1), qint16(2)}) NumberCounters::documents(db).createYear(company, 2026);
    run(db, u"UPDATE numeri SET ultnum = 5 WHERE tipo = 'IV'"_s);
    addTitle(kCode);
    addTitle(kOther, {{u"desart"_s, u"IL NOME DELLA ROSA"_s}});
    session_->anno_contabile = 2026;
    session_->settings.tipo_statistica = u"V"_s;
    msgs_.shown.clear();
    msgs_.answers.clear();
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    registerAllWindows(*registry_);
}

void TestTitleMoves::cleanup()
{
    if (registry_) registry_->closeAll();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
}

void TestTitleMoves::addTitle(const QString& code, const QVariantMap& fields)
{
    QVariantMap row{{u"codart"_s, code}, {u"desart"_s, u"I PROMESSI SPOSI"_s}, {u"autore"_s, u"MANZONI"_s},
                    {u"editore"_s, u"MONDADORI"_s}, {u"distrib"_s, u"MESSAGGERIE"_s}, {u"umart"_s, u"PZ"_s},
                    {u"ivart"_s, u"51"_s}, {u"prezzo"_s, money("12,5")}, {u"costo"_s, money("8,4")},
                    {u"przpub"_s, money("12,5")}, {u"sconto"_s, 0.0}, {u"cosmp"_s, money("8,4")},
                    {u"sco1"_s, 30.0}, {u"sco2"_s, 0.0}, {u"sco3"_s, 0.0}, {u"qinv"_s, 10}, {u"qgia"_s, 7}, {u"usato"_s, 3}, {u"qtario"_s, 0},
                    {u"tipges"_s, u"H"_s}, {u"datval"_s, QDate(2026, 4, 1)}};
    for (int m = 1; m <= 12; ++m) row.insert(u"q%1"_s.arg(m), m * 10);
    row.insert(u"qp"_s, 4);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) row.insert(it.key(), it.value());
    insertRow(inst_->db(), u"articoli"_s, row);
}

void TestTitleMoves::sale(const QString& table, int year, int number, const QVariant& date, int quantity, const QString& code)
{
    static int bns = 0;
    QVariantMap row{{u"codute"_s, 1}, {u"bannoc"_s, year}, {u"bnumer"_s, number}, {u"bns"_s, ++bns},
                    {u"articoli"_s, code}, {u"quantita"_s, quantity}, {u"bdator"_s, date},
                    {u"prezzo"_s, money("12,5")}};
    if (table == u"fatmo") row.insert(u"codtipdoc"_s, u"FA"_s);
    else row.insert(u"przsco"_s, money("11"));
    insertRow(inst_->db(), table, row);
}

// --- Variations ------------------------------------------------------------------------

void TestTitleMoves::variation_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("qinv");       // stored before
    QTest::addColumn<QString>("price");       // the cover price box
    QTest::addColumn<QList<int>>("after");    // qinv, usato, qgia stored after
    QTest::addColumn<QStringList>("boxes");   // qgiaw and the counter's box after
    QTest::addColumn<QString>("totrig");

    QTest::newRow("stock up") << "variaw" << "5" << QVariant(10) << "12,50" << QList<int>{15, 3, 12}
                              << QStringList{u"12"_s, u"15"_s} << "62.5";
    QTest::newRow("used down") << "variauw" << "-2" << QVariant(10) << "12,50" << QList<int>{10, 1, 5}
                               << QStringList{u"5"_s, u"1"_s} << "-25";
    QTest::newRow("cover price") << "variaw" << "3" << QVariant(10) << "12,50" << QList<int>{13, 3, 10}
                                 << QStringList{u"10"_s, u"13"_s} << "37.5";
    QTest::newRow("no inventoried quantity") << "variaw" << "5" << QVariant() << "12,50" << QList<int>{5, 3, 12}
                                             << QStringList{u"12"_s, u"5"_s} << "62.5";
    QTest::newRow("leading number") << "variaw" << " 4 copie" << QVariant(10) << "10" << QList<int>{14, 3, 11}
                                    << QStringList{u"11"_s, u"14"_s} << "40";
}

void TestTitleMoves::variation()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QVariant, qinv);
    QFETCH(QString, price);
    QFETCH(QList<int>, after);
    QFETCH(QStringList, boxes);
    QFETCH(QString, totrig);
    set(u"qinv"_s, qinv);
    Art03b* w = open(kCode);
    w->przcow->setText(price);
    auto* b = w->findChild<QLineEdit*>(box);
    b->setText(typed);
    QTest::keyClick(b, Qt::Key_Return);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));

    Database& db = inst_->db();
    Query t = run(db, u"SELECT qinv, usato, qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}});
    QVERIFY(t.next());
    QCOMPARE((QList<int>{int(t.integer(u"qinv"_s)), int(t.integer(u"usato"_s)), int(t.integer(u"qgia"_s))}), after);
    QCOMPARE(w->qgiaw->text(), boxes.at(0));
    QCOMPARE((box == u"variaw" ? w->qinvw : w->usatow)->text(), boxes.at(1));
    QVERIFY(b->text().isEmpty());
    QCOMPARE(w->focusWidget(), b);

    // One confirmed document of one line, numbered from the counter.
    QCOMPARE(counter(), 6);
    QCOMPARE(count(u"SELECT COUNT(*) FROM invte"_s), 1);
    Query h = run(db, u"SELECT * FROM invte"_s);
    QVERIFY(h.next());
    QCOMPARE(h.integer(u"numero"_s), 6);
    QCOMPARE(h.integer(u"anno"_s), 2026);
    QCOMPARE(h.integer(u"codutente"_s), 1);
    QCOMPARE(h.text(u"tipodoc"_s).trimmed(), u"VARINVE"_s);
    QCOMPARE(h.text(u"regis"_s), u"R"_s);
    QCOMPARE(h.text(u"causa"_s), u"INVENT"_s);
    QCOMPARE(h.text(u"dsccliente"_s), u"Inventario"_s);
    QCOMPARE(h.date(u"dataor"_s), QDate(2026, 4, 15));
    QCOMPARE(h.currency(u"totale"_s), Currency::parse(totrig.replace(u'.', u',')).value());
    QCOMPARE(h.currency(u"totimp"_s), h.currency(u"totale"_s));
    Query l = run(db, u"SELECT * FROM invmo"_s);
    QVERIFY(l.next());
    const int amount = after.at(2) - 7;
    QCOMPARE(l.integer(u"bns"_s), 1);
    QCOMPARE(l.integer(u"bnumer"_s), 6);
    QCOMPARE(l.integer(u"codute"_s), 1);
    QCOMPARE(l.number(u"quantita"_s), double(amount));
    QCOMPARE(l.number(u"colli"_s), double(amount));
    QCOMPARE(l.currency(u"totrig"_s), h.currency(u"totale"_s));
    const Currency cover = Currency::parse(price).value();
    for (const char* f : {"prezzo", "costof", "cosmp"}) QCOMPARE(l.currency(QString::fromLatin1(f)), cover);
    QCOMPARE(l.text(u"bflag1"_s), u"E"_s);
    QCOMPARE(l.text(u"tipmov"_s), u"AR"_s);
    QCOMPARE(l.text(u"unitam"_s), u"PZ"_s);
    QCOMPARE(l.text(u"eanrig"_s), kCode.left(13));
    QCOMPARE(l.text(u"articoli"_s).trimmed(), kCode);
    QCOMPARE(l.text(u"desfor"_s), u"MESSAGGERIE"_s);
    QCOMPARE(l.text(u"desgru"_s), u"MONDADORI"_s);
    QVERIFY(l.text(u"taglia"_s).trimmed().isEmpty());
    QCOMPARE(l.date(u"bdator"_s), QDate(2026, 4, 15));
}

void TestTitleMoves::variationRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("setUp");      // what the set-up lacks
    QTest::addColumn<QString>("message");    // empty: nothing said
    QTest::addColumn<QString>("focus");

    QTest::newRow("zero") << "variaw" << "0" << "12,50" << "" << "" << "variaw";
    QTest::newRow("empty") << "variauw" << "" << "12,50" << "" << "" << "variauw";
    QTest::newRow("not a number") << "variaw" << "abc" << "12,50" << "" << "" << "variaw";
    QTest::newRow("decimal comma") << "variaw" << "2,5" << "12,50" << "" << Variazioni::kDatiNonValidi << "variaw";
    QTest::newRow("decimal point") << "variauw" << "1.5" << "12,50" << "" << Variazioni::kDatiNonValidi << "variauw";
    QTest::newRow("cover price") << "variaw" << "3" << "abc" << "" << Variazioni::kDatiNonValidi << "przcow";
    QTest::newRow("no type") << "variaw" << "3" << "12,50" << "tipodoc" << Variazioni::kNumeroZero << "variaw";
    QTest::newRow("no series") << "variaw" << "3" << "12,50" << "numeratore" << Variazioni::kNumeroZero << "variaw";
    QTest::newRow("no counter") << "variaw" << "3" << "12,50" << "numeri" << Variazioni::kNumeroZero << "variaw";
    QTest::newRow("year zero") << "variaw" << "3" << "12,50" << "anno" << Variazioni::kNumeroZero << "variaw";
    QTest::newRow("new title") << "variaw" << "3" << "12,50" << "titolo" << Variazioni::kArticoloInesistente << "variaw";
}

void TestTitleMoves::variationRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, price);
    QFETCH(QString, setUp);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Database& db = inst_->db();
    if (setUp == u"tipodoc") run(db, u"DELETE FROM tipodoc WHERE coddoc = 'VARINVE'"_s);
    if (setUp == u"numeratore") run(db, u"UPDATE tipodoc SET numeratore = NULL WHERE coddoc = 'VARINVE'"_s);
    if (setUp == u"numeri") run(db, u"DELETE FROM numeri WHERE codutente = 1 AND tipo = 'IV'"_s);
    if (setUp == u"anno") session_->anno_contabile = 0;
    Art03b* w = open(setUp == u"titolo" ? u" "_s : kCode);
    w->przcow->setText(price);
    auto* b = w->findChild<QLineEdit*>(box);
    b->setText(typed);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Return);
    if (message.isEmpty()) {
        QVERIFY(msgs_.shown.isEmpty());
        QCOMPARE(b->text(), typed);   // the text stays
    } else {
        QCOMPARE(msgs_.lastPrompt(), message);
    }
    QVERIFY(w->focusWidget());
    QCOMPARE(w->focusWidget()->objectName(), focus);
    QCOMPARE(count(u"SELECT COUNT(*) FROM invte"_s) + count(u"SELECT COUNT(*) FROM invmo"_s), 0);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 7);
    QCOMPARE(w->qgiaw->text(), setUp == u"titolo" ? u"0"_s : u"7"_s);
    if (setUp != u"numeri") QCOMPARE(counter(), 5);
}

void TestTitleMoves::variationNumbering()
{
    Database& db = inst_->db();
    // The other company has its own counter at the same number, and a head
    // with the number this company takes next.
    insertRow(db, u"invte"_s, {{u"codutente"_s, 2}, {u"anno"_s, 2026}, {u"numero"_s, 6}, {u"tipodoc"_s, u"INVENTARIO"_s},
                               {u"totale"_s, money("1")}});
    // A head of this company already under number 7: the counter is behind it.
    insertRow(db, u"invte"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 7}, {u"tipodoc"_s, u"INVENTARIO"_s},
                               {u"totale"_s, money("2")}});
    Variazioni::Variazione v;
    v.importo = u"1"_s;
    v.code = TitleCode::of(kCode);
    v.memorizzato = true;
    v.przcow = u"10"_s;
    v.codutente = 1;
    v.anno = 2026;
    v.oggi = QDate(2026, 4, 15);
    QCOMPARE(Variazioni::registra(db, v).numero, 6);
    QCOMPARE(Variazioni::registra(db, v).numero, 8);
    // A second workstation takes the next number.
    std::unique_ptr<Database> other = inst_->openAnother();
    v.tipo = Variazioni::Tipo::Usato;
    QCOMPARE(Variazioni::registra(*other, v).numero, 9);
    QCOMPARE(counter(1), 9);
    QCOMPARE(counter(2), 5);
    QCOMPARE(value(u"SELECT totale FROM invte WHERE codutente = 2 AND numero = 6"_s).toLongLong(), money("1").value<Currency>().units());
    QCOMPARE(count(u"SELECT COUNT(*) FROM invmo WHERE codute = 2"_s), 0);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 10);
    QCOMPARE(value(u"SELECT usato FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 4);
}

void TestTitleMoves::failureLeavesNothing()
{
    Database& db = inst_->db();
    // A line left without its head under the number the variation takes:
    // writing the line fails, and nothing before it stays.
    insertRow(db, u"invmo"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 6}, {u"bns"_s, 1}, {u"articoli"_s, kOther}});
    Art03b* w = open(kCode);
    w->variaw->setText(u"5"_s);
    QTest::keyClick(w->variaw, Qt::Key_Return);
    QCOMPARE(msgs_.shown.size(), 1);   // the database's error
    QCOMPARE(counter(), 5);
    QCOMPARE(count(u"SELECT COUNT(*) FROM invte"_s), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM invmo"_s), 1);
    QCOMPARE(value(u"SELECT qinv FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 10);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 7);
    QCOMPARE(w->qgiaw->text(), u"7"_s);
}

// --- Recount ---------------------------------------------------------------------------

void TestTitleMoves::recount_data()
{
    QTest::addColumn<QString>("statistica");
    QTest::addColumn<int>("year");            // the working year
    QTest::addColumn<QList<int>>("months");   // q1 .. q12 after
    QTest::addColumn<int>("qp");

    // Rows of 2026 (newest number first): n.5 4 April; n.4 undated (counts
    // where n.5 did); n.3 2 February; n.2 -1 February (a credit note under
    // "F"); n.1 6 January. And 9 of 2025, December.
    const QList<int> kept{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    QTest::newRow("this year, April") << "V" << 2026 << QList<int>{6, 1, 0, 40, 50, 60, 70, 80, 90, 100, 110, 120} << 8;
    QTest::newRow("invoices") << "F" << 2026 << QList<int>{6, 1, 0, 40, 50, 60, 70, 80, 90, 100, 110, 120} << 8;
    QTest::newRow("another year") << "V" << 2025 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 120} << 9;
    Q_UNUSED(kept);
}

void TestTitleMoves::recount()
{
    QFETCH(QString, statistica);
    QFETCH(int, year);
    QFETCH(QList<int>, months);
    QFETCH(int, qp);
    const QString table = statistica == u"F" ? u"fatmo"_s : u"venmo"_s;
    sale(table, 2026, 1, QDate(2026, 1, 9), 6);
    sale(table, 2026, 2, QDate(2026, 2, 3), -1);
    sale(table, 2026, 3, QDate(2026, 2, 20), 2);
    sale(table, 2026, 4, QVariant(QMetaType(QMetaType::QDate)), 4);
    sale(table, 2026, 5, QDate(2026, 4, 2), 4);
    sale(table, 2025, 9, QDate(2025, 12, 9), 9);
    sale(table, 2026, 6, QDate(2026, 3, 9), 100, kOther);   // another title
    // The other table holds rows that do not count.
    sale(statistica == u"F" ? u"venmo"_s : u"fatmo"_s, 2026, 7, QDate(2026, 3, 9), 50);

    const Movimenti::Ricalcolo r =
        Movimenti::calc_vend(inst_->db(), TitleCode::of(kCode), qint16(year), statistica, QDate(2026, 4, 15));
    Query t = run(inst_->db(), u"SELECT * FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}});
    QVERIFY(t.next());
    QList<int> stored;
    for (int m = 1; m <= 12; ++m) stored.append(int(t.integer(u"q%1"_s.arg(m))));
    QCOMPARE(stored, months);
    QCOMPARE(t.integer(u"qp"_s), qp);
    QCOMPARE(t.text(u"tipges"_s), u"H"_s);
    QCOMPARE(t.date(u"datval"_s), QDate(2026, 4, 15));
    QCOMPARE(r.mese, year == 2026 ? 4 : 12);
    QCOMPARE(r.campi.value(u"qp"_s).toInt(), qp);
}

void TestTitleMoves::recountAtOpening_data()
{
    QTest::addColumn<QString>("tipges");
    QTest::addColumn<QDate>("datval");
    QTest::addColumn<bool>("recounted");
    QTest::newRow("this month") << "H" << QDate(2026, 4, 1) << false;
    QTest::newRow("April a year ago") << "H" << QDate(2025, 4, 30) << true;
    QTest::newRow("sold since") << "M" << QDate(2026, 4, 10) << true;
    QTest::newRow("no mark") << "" << QDate(2026, 4, 10) << true;
    QTest::newRow("no date") << "H" << QDate() << true;
}

void TestTitleMoves::recountAtOpening()
{
    QFETCH(QString, tipges);
    QFETCH(QDate, datval);
    QFETCH(bool, recounted);
    QCOMPARE(salesRecountDue(tipges, datval, QDate(2026, 4, 15)), recounted);
    set(u"tipges"_s, tipges);
    set(u"datval"_s, datval.isValid() ? QVariant(datval) : QVariant(QMetaType(QMetaType::QDate)));
    sale(u"venmo"_s, 2026, 1, QDate(2026, 4, 2), 3);
    Art03b* w = open(kCode);
    QCOMPARE(w->ricontato(), recounted);
    QCOMPARE(value(u"SELECT tipges FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toString(),
             recounted ? u"H"_s : tipges);
    QCOMPARE(w->Command5->text(), recounted ? u"Elaborazione terminata"_s : u"Ricalcola Statistiche annuali per mese"_s);
    // The figures shown are those of the record as the opening left it.
    QCOMPARE(w->venmesw->text(), recounted ? u"3"_s : u"4"_s);
    QCOMPARE(w->mesi.at(0)->text(), recounted ? u"0"_s : u"10"_s);
}

void TestTitleMoves::recountButtonAndSave()
{
    sale(u"venmo"_s, 2026, 1, QDate(2026, 2, 2), 5);
    sale(u"venmo"_s, 2025, 1, QDate(2025, 5, 2), 7);
    Art03b* w = open(kCode);
    QVERIFY(!w->ricontato());
    w->SSTab1->setCurrentIndex(1);
    QCOMPARE(w->vendite->model()->rowCount(), 2);
    const QString february = w->mesi.at(1)->text();
    QVERIFY(w->Command5->isEnabled());
    w->Command5->click();
    QCOMPARE(w->Command5->text(), u"Elaborazione terminata"_s);
    QCOMPARE(w->vendite->model()->rowCount(), 1);   // the working year's rows only
    QCOMPARE(w->mesi.at(1)->text(), february);       // the labels keep what they showed
    QCOMPARE(value(u"SELECT q2 FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 5);

    // The save writes back what the recount wrote, not the labels.
    msgs_.answers = {Msg::AnswerNo};
    w->aggart();
    QVERIFY(!isOpen(u"art03b"_s));
    Query t = run(inst_->db(), u"SELECT q1, q2, q3, q4, qp, tipges FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}});
    QVERIFY(t.next());
    QCOMPARE((QList<qint64>{t.integer(u"q1"_s), t.integer(u"q2"_s), t.integer(u"q3"_s), t.integer(u"q4"_s), t.integer(u"qp"_s)}),
             (QList<qint64>{0, 5, 0, 40, 0}));
    QCOMPARE(t.text(u"tipges"_s), u"H"_s);

    // A title not stored: the button writes nothing.
    Art03b* fresh = open(u" "_s);
    fresh->Command5->click();
    QCOMPARE(fresh->Command5->text(), u"Ricalcola Statistiche annuali per mese"_s);
}

// --- Movement lists ----------------------------------------------------------------

void TestTitleMoves::movementLists()
{
    Database& db = inst_->db();
    sale(u"venmo"_s, 2026, 1, QDate(2026, 2, 2), 5);
    sale(u"venmo"_s, 2025, 3, QDate(2025, 2, 2), 1);
    insertRow(db, u"ordinif"_s, {{u"codutente"_s, 2}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 4}, {u"bns"_s, 1},
                                 {u"articoli"_s, kCode}, {u"quanci"_s, 3.0}, {u"distribv"_s, u"MESSAGGERIE"_s},
                                 {u"costob"_s, money("12,5")}, {u"costof"_s, money("8,75")}, {u"sc1ord"_s, 30.0}});
    order(1, QString(), kCode, 2);
    insertRow(db, u"invmo"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2025}, {u"bnumer"_s, 2}, {u"bns"_s, 1},
                               {u"articoli"_s, kCode + u"  "_s}, {u"quantita"_s, 4.0}, {u"prezzo"_s, money("12,5")}});
    insertRow(db, u"prenotazioni"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2025}, {u"bnumer"_s, 12}, {u"bns"_s, 1},
                                      {u"articoli"_s, kCode}, {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"quantita"_s, 1},
                                      {u"bflag1"_s, u"A"_s}});
    Art03b* w = open(kCode);
    for (QTableView* g : {w->flex1, w->inve, w->fordini, w->vendite, w->carichi}) QVERIFY(!g->model());
    w->SSTab1->setCurrentIndex(2);
    QCOMPARE(w->vedo_in_corso(), 0);
    w->SSTab1->setCurrentIndex(1);
    QCOMPARE(w->vedo_in_corso(), 1);
    const auto headings = [](QTableView* g) {
        QStringList out;
        for (int c = 0; c < g->model()->columnCount(); ++c) out << g->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    };
    QCOMPARE(headings(w->carichi),
             (QStringList{u"Data"_s, u"Numero"_s, u"Distributore"_s, u"Quantità"_s, u"Costob"_s, u"Sco1"_s, u"CostoF"_s}));
    QCOMPARE(headings(w->vendite), (QStringList{u"Data"_s, u"Quantità"_s, u"PrzVen"_s}));
    QCOMPARE(headings(w->fordini), (QStringList{u"Data"_s, u"Numero"_s, u"Qtà"_s, u"Costo"_s, u"St"_s}));
    QCOMPARE(headings(w->inve), (QStringList{u"Data"_s, u"Quantità"_s, u"Prezzo"_s}));
    QCOMPARE(headings(w->flex1),
             (QStringList{u"Data"_s, u"Cliente"_s, u"Quantità"_s, u"Sta"_s, u"bnumer"_s, u"bannoc"_s}));
    // Every company and year; the newest year first.
    QCOMPARE(w->carichi->model()->rowCount(), 1);
    QCOMPARE(w->vendite->model()->rowCount(), 2);
    QCOMPARE(w->vendite->model()->index(0, 1).data().toString(), u"5"_s);
    QCOMPARE(w->fordini->model()->rowCount(), 1);
    QCOMPARE(w->inve->model()->rowCount(), 1);
    QCOMPARE(w->flex1->model()->index(0, 1).data().toString(), u"ROSSI MARIO"_s);

    // A variation after the visit leaves the list as it was; a second visit reads nothing.
    w->variaw->setText(u"2"_s);
    QTest::keyClick(w->variaw, Qt::Key_Return);
    w->SSTab1->setCurrentIndex(0);
    w->SSTab1->setCurrentIndex(1);
    QCOMPARE(w->inve->model()->rowCount(), 1);
    QCOMPARE(count(u"SELECT COUNT(*) FROM invmo"_s), 2);

    // A new title reads no list.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Art03b* fresh = open(u" "_s);
    fresh->SSTab1->setCurrentIndex(1);
    QCOMPARE(fresh->vedo_in_corso(), 0);
    QVERIFY(!fresh->inve->model());
}

// --- Navigation ----------------------------------------------------------------------

void TestTitleMoves::navigation_data()
{
    QTest::addColumn<QString>("start");     // the title opened
    QTest::addColumn<int>("from");          // cnt_selezione handed (-1: none)
    QTest::addColumn<QString>("how");       // "ind", "ava", "left", "right"
    QTest::addColumn<QString>("shown");     // the title shown afterwards ("": the same editor)
    QTest::addColumn<int>("cnt");

    QTest::newRow("next") << "B" << -1 << "ava" << "C" << 3;
    QTest::newRow("previous") << "B" << -1 << "ind" << "A" << 1;
    QTest::newRow("right arrow") << "B" << -1 << "right" << "C" << 3;
    QTest::newRow("left arrow") << "C" << -1 << "left" << "B" << 2;
    QTest::newRow("first, back") << "A" << -1 << "ind" << "" << 1;
    QTest::newRow("first, left") << "A" << -1 << "left" << "" << 1;
    QTest::newRow("last, next") << "C" << -1 << "ava" << "" << 3;
    QTest::newRow("last, right") << "C" << -1 << "right" << "" << 3;
    QTest::newRow("no position, next") << "X" << -1 << "ava" << "" << 0;
    QTest::newRow("no position, right") << "X" << -1 << "right" << "B" << 2;
    QTest::newRow("not in selection") << "X" << 2 << "ava" << "C" << 3;
}

void TestTitleMoves::navigation()
{
    QFETCH(QString, start);
    QFETCH(int, from);
    QFETCH(QString, how);
    QFETCH(QString, shown);
    QFETCH(int, cnt);
    Database& db = inst_->db();
    const QStringList codes{u"A"_s, u"B"_s, u"C"_s};
    for (int i = 0; i < codes.size(); ++i) {
        addTitle(codes.at(i), {{u"desart"_s, u"TITOLO "_s + codes.at(i)}});
        insertRow(db, u"selart"_s, {{u"cnt"_s, i + 1}, {u"codart"_s, codes.at(i)}});
    }
    addTitle(u"X"_s);
    OpenRequest r;
    if (from >= 0) r.values.insert(u"cnt_selezione"_s, from);
    Art03b* w = open(start, r);
    if (how == u"ind" || how == u"ava") w->toolButton(how)->trigger();
    else QTest::keyClick(w->qtariow, how == u"left" ? Qt::Key_Left : Qt::Key_Right);
    Art03b* after = reopened();
    QVERIFY(after);
    if (shown.isEmpty()) {
        QCOMPARE(after, w);
        QCOMPARE(after->cod_articolo(), start);
    } else {
        QCOMPARE(after->cod_articolo(), shown);
        QCOMPARE(after->desarw->text(), u"TITOLO "_s + shown);
        QCOMPARE(after->focusWidget(), after->qtariow);
    }
    QCOMPARE(after->cnt_selezione().value_or(0), cnt);
}

void TestTitleMoves::listRowFollows()
{
    Database& db = inst_->db();
    for (int i = 0; i < 3; ++i) {
        addTitle(u"T%1"_s.arg(i), {{u"desart"_s, u"TITOLO"_s}});
        insertRow(db, u"selart"_s, {{u"cnt"_s, i + 1}, {u"codart"_s, u"T%1"_s.arg(i)}});
    }
    Recorder* list = recorder(u"art06a"_s);
    OpenRequest r;
    r.values = {{u"da_art06a"_s, u"S"_s}, {u"riga_griglia_sel"_s, 1}};
    open(u"T1"_s, r)->toolButton(u"ava"_s)->trigger();
    Art03b* w = reopened();
    QCOMPARE(w->cod_articolo(), u"T2"_s);
    QCOMPARE(list->grid->currentIndex().row(), 2);
    w->toolButton(u"ind"_s)->trigger();
    w = reopened();
    QCOMPARE(w->cod_articolo(), u"T1"_s);
    QCOMPARE(list->grid->currentIndex().row(), 1);
    // The arrows leave the list's row.
    QTest::keyClick(w->qtariow, Qt::Key_Left);
    w = reopened();
    QCOMPARE(w->cod_articolo(), u"T0"_s);
    QCOMPARE(list->grid->currentIndex().row(), 1);
    QCOMPARE(w->focusWidget(), w->qtariow);
}

// --- Reorder proposal --------------------------------------------------------------

void TestTitleMoves::order(qint16 company, const QString& fl1ts, const QString& code, int quantity)
{
    Database& db = inst_->db();
    if (!value(u"SELECT 1 FROM testao WHERE codutente = :u AND anno = 2026 AND numero = 3"_s, {{u"u"_s, company}}).isValid())
        insertRow(db, u"testao"_s, {{u"codutente"_s, company}, {u"anno"_s, 2026}, {u"numero"_s, 3},
                                    {u"tipodoc"_s, u"ORDFOR"_s}, {u"fl1ts"_s, fl1ts}, {u"codfor"_s, 4}});
    if (code.isEmpty()) return;
    const int bns = value(u"SELECT COUNT(*) FROM ordini WHERE codutente = :u"_s, {{u"u"_s, company}}).toInt() + 1;
    insertRow(db, u"ordini"_s, {{u"codutente"_s, company}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 3}, {u"bns"_s, bns},
                                {u"articoli"_s, code}, {u"quantita"_s, double(quantity)}, {u"quanci"_s, double(quantity)},
                                {u"collic"_s, double(quantity)}, {u"bflag1"_s, u"O"_s}, {u"tipmov"_s, u"AR"_s}});
}

void TestTitleMoves::proposal_data()
{
    QTest::addColumn<QString>("state");     // the order's fl1ts
    QTest::addColumn<bool>("hasLine");      // the title already in the order
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: the line holds the proposal

    QTest::newRow("replace") << "" << true << "8" << "";
    QTest::newRow("add") << "" << false << "8" << "";
    QTest::newRow("fulfilled, replace") << "E" << true << "8" << Ordini::kOrdineEvaso;
    QTest::newRow("fulfilled, add") << "E" << false << "8" << Ordini::kOrdineEvaso;
    QTest::newRow("add, not a number") << "" << false << "8 copie" << Ordini::kDatiNonValidi;
}

void TestTitleMoves::proposal()
{
    QFETCH(QString, state);
    QFETCH(bool, hasLine);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Database& db = inst_->db();
    order(1, state, kOther, 1);
    if (hasLine) order(1, state, kCode, 2);
    // Another company's order under the same year and number, with the title.
    order(2, QString(), kCode, 5);

    QObject receiver;
    QList<Choice> received;
    OpenRequest r;
    r.values = {{u"anno_ordine_forn"_s, 2026}, {u"num_ordine_forn"_s, 3}, {u"riga_griglia_sel"_s, 4}};
    r.route.target = HandBack(&receiver, [&received](const Choice& c) { received.append(c); });
    Art03b* w = open(kCode, r);
    w->qtariow->setText(typed);
    msgs_.answers = {Msg::AnswerNo};
    QTest::keyClick(w->qtariow, Qt::Key_Return);

    // The title's own save is kept whatever the order does.
    QCOMPARE(value(u"SELECT qtario FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 8);
    QCOMPARE(value(u"SELECT aster FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toString().trimmed(), QString());
    Query l = run(db, u"SELECT * FROM ordini WHERE codutente = 1 AND articoli = :c"_s, {{u"c"_s, kCode}});
    const bool found = l.next();
    if (!message.isEmpty()) {
        QCOMPARE(msgs_.lastPrompt(), message);
        QVERIFY(received.isEmpty());
        QCOMPARE(found, hasLine);
        if (found) QCOMPARE(l.number(u"quanci"_s), 2.0);
    } else {
        QVERIFY(found);
        for (const char* f : {"quanci", "quantita"}) QCOMPARE(l.number(QString::fromLatin1(f)), 8.0);
        if (hasLine) {
            QCOMPARE(l.number(u"collic"_s), 8.0);
            QCOMPARE(l.integer(u"bns"_s), 2);
        } else {
            QCOMPARE(l.integer(u"bns"_s), 2);
            QCOMPARE(l.text(u"bflag1"_s), u"O"_s);
            QCOMPARE(l.text(u"tipmov"_s), u"AR"_s);
            QCOMPARE(l.text(u"descrizione"_s), u"I PROMESSI SPOSI"_s);
            QCOMPARE(l.currency(u"costof"_s), Currency::parse(u"8,4").value());
            QCOMPARE(l.currency(u"totrig"_s), Currency::parse(u"67,2").value());
        }
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().text(u"proposta"_s), typed);
        QCOMPARE(received.first().value(u"riga_griglia_sel"_s).toInt(), 4);
        QCOMPARE(received.first().value(u"aggiunta"_s).toBool(), !hasLine);
    }
    // Never another company's line.
    QCOMPARE(value(u"SELECT quanci FROM ordini WHERE codutente = 2"_s).toDouble(), 5.0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM ordini WHERE codutente = 2"_s), 1);
}

void TestTitleMoves::proposalWithoutWaitingOrder()
{
    order(1, QString(), kCode, 2);
    OpenRequest r;
    r.values = {{u"anno_ordine_forn"_s, 2026}, {u"num_ordine_forn"_s, 3}};
    {
        // The order editor has closed: its hand-back reaches nobody.
        QObject gone;
        r.route.target = HandBack(&gone, [](const Choice&) {});
    }
    Art03b* w = open(kCode, r);
    w->qtariow->setText(u"9"_s);
    msgs_.answers = {Msg::AnswerNo};
    QTest::keyClick(w->qtariow, Qt::Key_Return);
    QCOMPARE(value(u"SELECT qtario FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 9);
    QCOMPARE(value(u"SELECT quanci FROM ordini WHERE codutente = 1"_s).toDouble(), 2.0);
}

// --- Reservations ------------------------------------------------------------------

void TestTitleMoves::reservations()
{
    Database& db = inst_->db();
    for (int n : {12, 15})
        insertRow(db, u"prenotazioni"_s, {{u"codute"_s, 1}, {u"bannoc"_s, n == 12 ? 2025 : 2026}, {u"bnumer"_s, n},
                                          {u"bns"_s, 1}, {u"articoli"_s, kCode}, {u"dsccliente"_s, u"ROSSI"_s},
                                          {u"quantita"_s, 1}, {u"bflag1"_s, u"A"_s}});
    Art03b* w = open(kCode);
    QVERIFY(!w->Command3->isEnabled());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Recorder* reservation = nullptr;
    registry_->add(u"ven02p"_s, [&reservation](Session& s, WindowRegistry& r) {
        return reservation = new Recorder(s, r, u"ven02p"_s);
    });
    w = open(kCode);
    QVERIFY(w->Command3->isEnabled());
    w->qtariow->setText(u"6"_s);
    w->Command3->click();
    QVERIFY(reservation);
    QCOMPARE(reservation->last.documento.num_documento, 0);
    QCOMPARE(reservation->last.documento.anno_documento, 2026);
    const QVariantMap& v = reservation->last.values;
    QCOMPARE(v.value(u"cod_articolo"_s).toString(), kCode);
    QCOMPARE(v.value(u"titolo_conferma"_s).toString(), u"I PROMESSI SPOSI"_s);
    QCOMPARE(v.value(u"giacenza_sel"_s).toInt(), 7);
    QCOMPARE(v.value(u"qta_riordino_sel"_s).toInt(), 6);
    QCOMPARE(v.value(u"des_distrib_sel"_s).toString(), u"MESSAGGERIE"_s);
    QVERIFY(!v.contains(u"cod_cliente"_s));

    // A row: its number and year, to the reservation window only.
    w->SSTab1->setCurrentIndex(1);
    const QModelIndex older = w->flex1->model()->index(1, 0);
    QTest::mouseClick(w->flex1->viewport(), Qt::LeftButton, {}, w->flex1->visualRect(older).center());
    QCOMPARE(reservation->last.documento.num_documento, 12);
    QCOMPARE(reservation->last.documento.anno_documento, 2025);
    QCOMPARE(session_->anno_contabile, 2026);
    // A double-click on the frame opens that same reservation again.
    const int before = reservation->opened;
    QTest::mouseDClick(w->Frame11, Qt::LeftButton);
    QCOMPARE(reservation->opened, before + 1);
    QCOMPARE(reservation->last.documento.num_documento, 12);
    QCOMPARE(reservation->last.documento.anno_documento, 2025);
    QCOMPARE(reservation->last.values.value(u"titolo_conferma"_s).toString(), u"I PROMESSI SPOSI"_s);
    // The toolbar's button: a new one, and no customer.
    w->toolButton(u"pre"_s)->trigger();
    QCOMPARE(reservation->last.documento.num_documento, 0);
    QCOMPARE(reservation->last.values.value(u"cod_cliente"_s).toInt(), 0);
}

QTEST_MAIN(TestTitleMoves)
#include "tst_titlemoves.moc"
