// The title editor's movements: stock and used-copy variations, the monthly
// sales recount and the lists of "Movimenti".

#include "movesfixture.h"
#include "workstations.h"

#include <QSet>

// QObject stands first among the bases because moc requires it; the private fixture lends the
// database instance, the session, the recorded messages and the shared helpers. The tests drive
// the editor window for what the user sees, call the Titles functions directly for numbering and
// recount, then compare the stored rows.
class TestTitleMoves : public QObject, private MovesFixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!startUp()) QSKIP(qPrintable(skipReason()));
    }
    // Qt Test calls init() and cleanup() around each test function and each row of its data, so a
    // row starts from the reset state: counter at 5, qinv 10, usato 3, qgia 7. The expected
    // figures below are counted from these.
    void init() { reset(); }
    void cleanup() { tearDown(); }
    void cleanupTestCase() { stop(); }

    void variation_data();
    void variation();
    void variationRefused_data();
    void variationRefused();
    void variationNumbering();
    void variationAtTwoWorkstations();
    void failureLeavesNothing();
    void recount_data();
    void recount();
    void recountAtOpening_data();
    void recountAtOpening();
    void recountButtonAndSave();
    void movementLists();
};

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
    // The stock value after: the copies at the title's average cost of 8,40
    // (a variation moves copies, not costs; used copies too).
    QTest::addColumn<QString>("valgia");

    // Stock goes from 10 to 15 and qgia from 7 to 12. The document is worth 5 x 12,50 = 62,50 at
    // the cover price, the stock 12 x 8,40 = 100,80 at the average cost.
    QTest::newRow("stock up") << "variaw" << "5" << QVariant(10) << "12,50" << QList<int>{15, 3, 12}
                              << QStringList{u"12"_s, u"15"_s} << "62.5" << "100,80";
    // A used-copy variation moves usato (3 - 2 = 1) and qgia (7 - 2 = 5) and leaves qinv at 10.
    // The sign carries into the document: -2 x 12,50 = -25.
    QTest::newRow("used down") << "variauw" << "-2" << QVariant(10) << "12,50" << QList<int>{10, 1, 5}
                               << QStringList{u"5"_s, u"1"_s} << "-25" << "42";
    QTest::newRow("cover price") << "variaw" << "3" << QVariant(10) << "12,50" << QList<int>{13, 3, 10}
                                 << QStringList{u"10"_s, u"13"_s} << "37.5" << "84";
    // A null qinv counts as 0, so +5 stores 5; qgia has its own value and still goes from 7 to 12.
    QTest::newRow("no inventoried quantity") << "variaw" << "5" << QVariant() << "12,50" << QList<int>{5, 3, 12}
                                             << QStringList{u"12"_s, u"5"_s} << "62.5" << "100,80";
    // The number is read from the start of the text, with the leading blank skipped and the word
    // after it ignored: 4 x 10 = 40 and 11 x 8,40 = 92,40.
    QTest::newRow("leading number") << "variaw" << " 4 copie" << QVariant(10) << "10" << QList<int>{14, 3, 11}
                                    << QStringList{u"11"_s, u"14"_s} << "40" << "92,40";
    // A variation may take qgia below zero: 7 - 9 = -2 is stored as it is. The stock value is held
    // at 0 instead of turning negative, while the document keeps its full -9 x 10 = -90.
    QTest::newRow("down below zero: no value") << "variaw" << "-9" << QVariant(10) << "10" << QList<int>{1, 3, -2}
                                               << QStringList{u"-2"_s, u"1"_s} << "-90" << "0";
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
    QFETCH(QString, valgia);
    set(u"qinv"_s, qinv);
    Art03b* w = open(kCode);
    w->przcow->setText(price);
    auto* b = w->findChild<QLineEdit*>(box);
    b->setText(typed);
    QTest::keyClick(b, Qt::Key_Return);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));

    Database& db = inst_->db();
    Query t = run(db, u"SELECT qinv, usato, qgia, valgia, cosmp FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}});
    QVERIFY(t.next());
    QCOMPARE((QList<int>{int(t.integer(u"qinv"_s)), int(t.integer(u"usato"_s)), int(t.integer(u"qgia"_s))}), after);
    QCOMPARE(t.currency(u"valgia"_s), Currency::parse(valgia).value());
    QCOMPARE(t.currency(u"cosmp"_s), Currency::parse(u"8,4").value());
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
    // The data writes the total with a point, while Currency::parse() is given a comma here.
    // replace() changes totrig itself, so 62.5 is 62,5 from this line on.
    QCOMPARE(h.currency(u"totale"_s), Currency::parse(totrig.replace(u'.', u',')).value());
    QCOMPARE(h.currency(u"totimp"_s), h.currency(u"totale"_s));
    Query l = run(db, u"SELECT * FROM invmo"_s);
    QVERIFY(l.next());
    // The signed number of copies is worked back from qgia, which starts at 7 and moves with both
    // kinds of variation: 12 - 7 = 5 for "stock up", 5 - 7 = -2 for "used down".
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

// Two kinds of refusal are told apart. Text that reads as zero ("0", empty, "abc") is passed over
// in silence, while a quantity with decimals, a bad cover price, a missing piece of numbering or a
// title without a record gives a message. The focus column names the box left active: przcow when
// the price is at fault, otherwise the variation box.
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
    QTest::newRow("decimal comma") << "variaw" << "2,5" << "12,50" << "" << Titles::Variazioni::kDatiNonValidi << "variaw";
    QTest::newRow("decimal point") << "variauw" << "1.5" << "12,50" << "" << Titles::Variazioni::kDatiNonValidi << "variauw";
    QTest::newRow("cover price") << "variaw" << "3" << "abc" << "" << Titles::Variazioni::kDatiNonValidi << "przcow";
    // From here to "year zero" the document's number cannot be formed, for a different reason in
    // each row: the type is gone, its numeratore is null, the company's row in numeri is gone, or
    // the working year is 0. The four end in the same message.
    QTest::newRow("no type") << "variaw" << "3" << "12,50" << "tipodoc" << Titles::Variazioni::kNumeroZero << "variaw";
    QTest::newRow("no series") << "variaw" << "3" << "12,50" << "numeratore" << Titles::Variazioni::kNumeroZero << "variaw";
    QTest::newRow("no counter") << "variaw" << "3" << "12,50" << "numeri" << Titles::Variazioni::kNumeroZero << "variaw";
    QTest::newRow("year zero") << "variaw" << "3" << "12,50" << "anno" << Titles::Variazioni::kNumeroZero << "variaw";
    QTest::newRow("new title") << "variaw" << "3" << "12,50" << "titolo" << Titles::Variazioni::kArticoloInesistente << "variaw";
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
    // A refusal must leave no trace: no head, no line, and qgia still 7 in the record. With the
    // new title the box shows 0, since the stored title is not the one on screen.
    QCOMPARE(count(u"SELECT COUNT(*) FROM invte"_s) + count(u"SELECT COUNT(*) FROM invmo"_s), 0);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 7);
    QCOMPARE(w->qgiaw->text(), setUp == u"titolo" ? u"0"_s : u"7"_s);
    if (setUp != u"numeri") QCOMPARE(counter(), 5);
}

// Calls registra() without the window to follow the numbers alone. The counter starts at 5, so the
// first variation takes 6 although company 2 has a 6; 7 is already taken within company 1, so the
// second takes 8; the third, on another connection, takes 9.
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
    // tipo is left at its default for the first two calls, which move the stock, and becomes Usato
    // for the third. That is why usato ends at 3 + 1 = 4, while qgia, moved by all three, ends at
    // 7 + 3 = 10.
    Titles::Variazioni::Variazione v;
    v.importo = u"1"_s;
    v.code = TitleCode::of(kCode);
    v.memorizzato = true;
    v.przcow = u"10"_s;
    v.codutente = 1;
    v.anno = 2026;
    v.oggi = QDate(2026, 4, 15);
    QCOMPARE(Titles::Variazioni::registra(db, v).numero, 6);
    QCOMPARE(Titles::Variazioni::registra(db, v).numero, 8);
    // A second workstation takes the next number.
    std::unique_ptr<Database> other = inst_->openAnother();
    v.tipo = Titles::Variazioni::Tipo::Usato;
    QCOMPARE(Titles::Variazioni::registra(*other, v).numero, 9);
    QCOMPARE(counter(1), 9);
    QCOMPARE(counter(2), 5);
    QCOMPARE(value(u"SELECT totale FROM invte WHERE codutente = 2 AND numero = 6"_s).toLongLong(), money("1").value<Currency>().units());
    QCOMPARE(count(u"SELECT COUNT(*) FROM invmo WHERE codute = 2"_s), 0);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 10);
    QCOMPARE(value(u"SELECT usato FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 4);
}

void TestTitleMoves::variationAtTwoWorkstations()
{
    // Two workstations record +2 and +3 on the same title at once: the
    // counters move by what is stored when each writes (an increment, not a
    // value read before), each document takes its own number.
    if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    Titles::Variazioni::Esito got[2];
    // The statement given here locks the title's row: in PostgreSQL an UPDATE of a row held with
    // FOR UPDATE waits until the holding transaction ends. The two variations can therefore meet
    // at that row instead of happening to run one after the other.
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '%1' FOR UPDATE"_s.arg(kCode),
                                   [&](Database& own, int which) {
                                       Titles::Variazioni::Variazione v;
                                       v.importo = which == 0 ? u"2"_s : u"3"_s;
                                       v.code = TitleCode::of(kCode);
                                       v.memorizzato = true;
                                       v.przcow = u"10"_s;
                                       v.codutente = 1;
                                       v.anno = 2026;
                                       v.oggi = QDate(2026, 4, 15);
                                       got[which] = Titles::Variazioni::registra(own, v);
                                   });
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    QVERIFY(!got[0].refusal && !got[1].refusal);
    // Which workstation gets 6 and which 7 depends on who comes first, so the numbers are compared
    // as a set. The sums do not depend on it: 7 + 2 + 3 = 12 and 10 + 2 + 3 = 15. A quantity read
    // beforehand and written back would lose one of the two.
    QCOMPARE((QSet<qint32>{got[0].numero, got[1].numero}), (QSet<qint32>{6, 7}));
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 12);
    QCOMPARE(value(u"SELECT qinv FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}}).toInt(), 15);
    QCOMPARE(count(u"SELECT COUNT(*) FROM invte"_s), 2);
    QCOMPARE(value(u"SELECT SUM(quantita) FROM invmo"_s).toInt(), 5);
    QCOMPARE(counter(), 7);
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
    // The running month does not go to its own q column but to qp. On 15 April, January gets 6,
    // February 2 - 1 = 1 and March 0; April's 4 + 4 = 8 goes to qp, while q4 keeps 40 and the
    // later months keep their old figures.
    QTest::newRow("this year, April") << "V" << 2026 << QList<int>{6, 1, 0, 40, 50, 60, 70, 80, 90, 100, 110, 120} << 8;
    QTest::newRow("invoices") << "F" << 2026 << QList<int>{6, 1, 0, 40, 50, 60, 70, 80, 90, 100, 110, 120} << 8;
    // For another year the recount runs to December: q1 to q11 are rewritten, here with 0, and the
    // 9 copies of December go to qp, so q12 keeps 120.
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

    const Titles::Movimenti::Ricalcolo r =
        Titles::Movimenti::calc_vend(inst_->db(), TitleCode::of(kCode), qint16(year), statistica, QDate(2026, 4, 15));
    Query t = run(inst_->db(), u"SELECT * FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}});
    QVERIFY(t.next());
    QList<int> stored;
    for (int m = 1; m <= 12; ++m) stored.append(int(t.integer(u"q%1"_s.arg(m))));
    QCOMPARE(stored, months);
    QCOMPARE(t.integer(u"qp"_s), qp);
    // tipges H and datval mark when the figures were recounted; the editor's opening goes by this
    // pair to decide whether to recount. datval takes the day passed in, even when the year
    // recounted is another one.
    QCOMPARE(t.text(u"tipges"_s), u"H"_s);
    QCOMPARE(t.date(u"datval"_s), QDate(2026, 4, 15));
    QCOMPARE(r.mese, year == 2026 ? 4 : 12);
    QCOMPARE(r.campi.value(u"qp"_s).toInt(), qp);
}

// A recount is spared when the mark is H and datval falls in the month and year of today; failing
// one of these is enough to make it due. 30 April 2025 has the right month but the wrong year, so
// it counts as old.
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
    QCOMPARE(Titles::salesRecountDue(tipges, datval, QDate(2026, 4, 15)), recounted);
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
    // January has no sale, so the recount puts 0 there; without it the stored 10 is shown. In the
    // same way venmesw has 3, the sale of 2 April, in place of the stored 4.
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
    // The answer is set beforehand because aggart() runs to its end within this call. The editor
    // is closed when it returns, so w is not used after it.
    w->aggart();
    QVERIFY(!isOpen(u"art03b"_s));
    Query t = run(inst_->db(), u"SELECT q1, q2, q3, q4, qp, tipges FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}});
    QVERIFY(t.next());
    // q1 and q3 are 0 for lack of sales and q2 is 5. q4 keeps 40 because April, the running month,
    // goes to qp, which is 0 as nothing was sold in it.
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
    // The rows have traits a wrong filter would trip on: the load in ordinif belongs to company 2,
    // and the inventory line is of 2025 with a code that ends in blanks. They must be found all
    // the same.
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
    // The grids have no model until the tab with the lists is first visited, so opening a title
    // does not fill them. Tab 2 leaves them unread; tab 1 loads the five together and sets
    // vedo_in_corso to 1.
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
             (QStringList{u"Data"_s, u"Cliente"_s, u"Quantità"_s, u"Sta"_s, u"bnumer"_s, u"bannoc"_s, u"codute"_s}));
    // The company only tells a row's reservation apart: it is not shown.
    QVERIFY(w->flex1->isColumnHidden(6));
    QVERIFY(!w->flex1->isColumnHidden(5));
    // Every company and year; the newest year first.
    QCOMPARE(w->carichi->model()->rowCount(), 1);
    QCOMPARE(w->vendite->model()->rowCount(), 2);
    QCOMPARE(w->vendite->model()->index(0, 1).data().toString(), u"5"_s);
    QCOMPARE(w->fordini->model()->rowCount(), 1);
    QCOMPARE(w->inve->model()->rowCount(), 1);
    QCOMPARE(w->flex1->model()->index(0, 1).data().toString(), u"ROSSI MARIO"_s);

    // A variation after the visit leaves the list as it was; a second visit reads nothing.
    w->variaw->setText(u"2"_s);
    // This writes a second line to invmo. Going to tab 0 and back does not load the list again, so
    // the grid still has 1 row where the table has 2.
    QTest::keyClick(w->variaw, Qt::Key_Return);
    w->SSTab1->setCurrentIndex(0);
    w->SSTab1->setCurrentIndex(1);
    QCOMPARE(w->inve->model()->rowCount(), 1);
    QCOMPARE(count(u"SELECT COUNT(*) FROM invmo"_s), 2);

    // A new title reads no list.
    w->close();
    // Deferred deletions wait for the event loop, which is not running at this point; they are
    // carried out by hand so that the closed editor is gone before the next one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Art03b* fresh = open(u" "_s);
    fresh->SSTab1->setCurrentIndex(1);
    QCOMPARE(fresh->vedo_in_corso(), 0);
    QVERIFY(!fresh->inve->model());
}

QTEST_MAIN(TestTitleMoves)
#include "tst_titlemoves.moc"
