// The title editor's ways out: the moves through the working selection,
// the reorder proposal into a waiting supplier order and the hand-over to the
// reservation window.

#include "movesfixture.h"
#include "purchasing/ord02.h"

// The moves between titles are followed through the window that reopened() finds, since a move may
// leave another editor in place of the one opened. Orders and reservations are checked on both
// sides: what the tables hold and what the window at the other end received.
class TestTitleOrders : public QObject, private MovesFixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!startUp()) QSKIP(qPrintable(skipReason()));
    }
    void init() { reset(); }
    void cleanup() { tearDown(); }
    void cleanupTestCase() { stop(); }

    void navigation_data();
    void navigation();
    void listRowFollows();
    void proposal_data();
    void proposal();
    void proposalWithoutWaitingOrder();
    void orderEditorWaits();
    void reservations();
};

// --- Navigation ----------------------------------------------------------------------

void TestTitleOrders::navigation_data()
{
    QTest::addColumn<QString>("start");     // the title opened
    QTest::addColumn<int>("from");          // cnt_selezione handed (-1: none)
    QTest::addColumn<QString>("how");       // "ind", "ava", "left", "right"
    QTest::addColumn<QString>("shown");     // the title shown afterwards ("": the same editor)
    QTest::addColumn<int>("cnt");

    // The selection numbers A, B and C from 1 to 3, and X is outside it. From B at 2 the next is
    // 3, C; at either end the editor stays as it is, with its position unchanged.
    QTest::newRow("next") << "B" << -1 << "ava" << "C" << 3;
    QTest::newRow("previous") << "B" << -1 << "ind" << "A" << 1;
    QTest::newRow("right arrow") << "B" << -1 << "right" << "C" << 3;
    QTest::newRow("left arrow") << "C" << -1 << "left" << "B" << 2;
    QTest::newRow("first, back") << "A" << -1 << "ind" << "" << 1;
    QTest::newRow("first, left") << "A" << -1 << "left" << "" << 1;
    QTest::newRow("last, next") << "C" << -1 << "ava" << "" << 3;
    QTest::newRow("last, right") << "C" << -1 << "right" << "" << 3;
    // With no position the toolbar button does nothing, while the right arrow goes on to number 2,
    // B, and not to the first title.
    QTest::newRow("no position, next") << "X" << -1 << "ava" << "" << 0;
    QTest::newRow("no position, right") << "X" << -1 << "right" << "B" << 2;
    // A position handed over counts even if the title opened is not the one stored there: from 2
    // the next is 3, C.
    QTest::newRow("not in selection") << "X" << 2 << "ava" << "C" << 3;
}

void TestTitleOrders::navigation()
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
        // The pointers are equal when no other editor was opened, so a move refused at an end is
        // told from one that opened the same title again.
        QCOMPARE(after, w);
        QCOMPARE(after->cod_articolo(), start);
    } else {
        QCOMPARE(after->cod_articolo(), shown);
        QCOMPARE(after->desarw->text(), u"TITOLO "_s + shown);
        QCOMPARE(after->focusWidget(), after->qtariow);
    }
    QCOMPARE(after->cnt_selezione().value_or(0), cnt);
}

void TestTitleOrders::listRowFollows()
{
    Database& db = inst_->db();
    for (int i = 0; i < 3; ++i) {
        addTitle(u"T%1"_s.arg(i), {{u"desart"_s, u"TITOLO"_s}});
        insertRow(db, u"selart"_s, {{u"cnt"_s, i + 1}, {u"codart"_s, u"T%1"_s.arg(i)}});
    }
    Recorder* list = recorder(u"art06a"_s);
    OpenRequest r;
    // The request says the title was opened from the list art06a, at grid row 1. The toolbar moves
    // take the list's current row along, 1 to 2 and back to 1, and the second move shows that this
    // origin is handed on to the editor that replaced the first.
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

void TestTitleOrders::proposal_data()
{
    QTest::addColumn<QString>("state");     // the order's fl1ts
    QTest::addColumn<bool>("hasLine");      // the title already in the order
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: the line holds the proposal

    // hasLine decides between the two ways: with the title already in the order its quantity is
    // replaced, otherwise a line is added.
    QTest::newRow("replace") << "" << true << "8" << "";
    QTest::newRow("add") << "" << false << "8" << "";
    QTest::newRow("fulfilled, replace") << "E" << true << "8" << Purchasing::Ordini::kOrdineEvaso;
    QTest::newRow("fulfilled, add") << "E" << false << "8" << Purchasing::Ordini::kOrdineEvaso;
    // The title's own save reads 8 from this text, so qtario is stored, but adding a line to the
    // order refuses it as invalid.
    QTest::newRow("add, not a number") << "" << false << "8 copie" << Purchasing::Ordini::kDatiNonValidi;
}

void TestTitleOrders::proposal()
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

    // The hand-back is tied to this object, which lives to the end of the test and so stands for
    // an order editor still waiting.
    QObject receiver;
    QList<Choice> received;
    OpenRequest r;
    r.values = {{u"anno_ordine_forn"_s, 2026}, {u"num_ordine_forn"_s, 3}, {u"riga_griglia_sel"_s, 4}};
    r.route.target = HandBack(&receiver, [&received](const Choice& c) { received.append(c); });
    Art03b* w = open(kCode, r);
    w->qtariow->setText(typed);
    // The answer must be ready before the key press, as the save and the order's update both run
    // inside keyClick().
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
            // The other title has the first line, so the added one takes bns 2. Its total uses the
            // title's average cost, not the cover price: 8 x 8,40 = 67,20.
            QCOMPARE(l.integer(u"bns"_s), 2);
            QCOMPARE(l.text(u"bflag1"_s).trimmed(), QString());   // the quick entry's line
            QCOMPARE(l.text(u"tipmov"_s), u"AR"_s);
            QCOMPARE(l.text(u"descrizione"_s), u"I PROMESSI SPOSI"_s);
            QCOMPARE(l.currency(u"costof"_s), Currency::parse(u"8,4").value());
            QCOMPARE(l.currency(u"totrig"_s), Currency::parse(u"67,2").value());
        }
        QCOMPARE(received.size(), 1);
        // The receiver gets the text as typed, the grid row that was sent with the request, and in
        // aggiunta whether a line was added (true) or replaced (false).
        QCOMPARE(received.first().text(u"proposta"_s), typed);
        QCOMPARE(received.first().value(u"riga_griglia_sel"_s).toInt(), 4);
        QCOMPARE(received.first().value(u"aggiunta"_s).toBool(), !hasLine);
    }
    // Never another company's line.
    QCOMPARE(value(u"SELECT quanci FROM ordini WHERE codutente = 2"_s).toDouble(), 5.0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM ordini WHERE codutente = 2"_s), 1);
}

void TestTitleOrders::proposalWithoutWaitingOrder()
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
    // The order has a line for the title, so an update made regardless would show here as 9.
    // Without a receiver the order is left at 2 and just the title is saved.
    QCOMPARE(value(u"SELECT quanci FROM ordini WHERE codutente = 1"_s).toDouble(), 2.0);
}

// Runs the whole round with the real order editor: it opens the title from a proposal, Return
// saves the title and adds the line, and the hand-back brings the order's grid and the proposal up
// to date.
void TestTitleOrders::orderEditorWaits()
{
    order(1, QString(), kOther, 1);
    OpenRequest r;
    r.documento = RifDocumento{u"ORDFOR"_s, u"OF"_s, 2026, 3, false};
    auto* ord = dynamic_cast<Ord02*>(registry_->open(u"ord02"_s, r));
    QVERIFY(ord);
    const int lines = ord->flex1()->model()->rowCount();
    // The proposals the order was filled from, the title in column 7.
    auto* proposals = static_cast<QStandardItemModel*>(ord->flex3->model());
    // The proposal is put in row 1, not row 0, so a hand-back that lost the row would show; the
    // quantity comes back in column 5 of the same row.
    proposals->setRowCount(2);
    proposals->setColumnCount(8);
    proposals->setItem(1, 7, new QStandardItem(kCode));
    ord->apriTitoloProposta(1);
    auto* w = dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    QVERIFY(w);
    QCOMPARE(w->cod_articolo(), kCode);
    w->qtariow->setText(u"7"_s);
    msgs_.answers = {Msg::AnswerNo};
    QTest::keyClick(w->qtariow, Qt::Key_Return);
    QCOMPARE(proposals->item(1, 5)->text(), u"7"_s);
    QCOMPARE(ord->flex1()->model()->rowCount(), lines + 1);
    QCOMPARE(value(u"SELECT quantita FROM ordini WHERE codutente = 1 AND articoli = :c"_s, {{u"c"_s, kCode}}).toDouble(), 7.0);
}

// --- Reservations ------------------------------------------------------------------

void TestTitleOrders::reservations()
{
    Database& db = inst_->db();
    for (int n : {12, 15})
        insertRow(db, u"prenotazioni"_s, {{u"codute"_s, 1}, {u"bannoc"_s, n == 12 ? 2025 : 2026}, {u"bnumer"_s, n},
                                          {u"bns"_s, 1}, {u"articoli"_s, kCode}, {u"dsccliente"_s, u"ROSSI"_s},
                                          {u"quantita"_s, 1}, {u"bflag1"_s, u"A"_s}});
    // An installation without the reservation entry.
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    // The new registry knows just the title editor, so Command3 is disabled and neither a click on
    // a row nor a double-click on the frame opens ven02p.
    registry_->add(u"art03b"_s, [](Session& s, WindowRegistry& r) { return new Art03b(s, r); });
    Art03b* w = open(kCode);
    QVERIFY(!w->Command3->isEnabled());
    w->SSTab1->setCurrentIndex(1);
    w->flex1->clicked(w->flex1->model()->index(0, 0));
    QTest::mouseDClick(w->Frame11, Qt::LeftButton);
    QVERIFY(!registry_->find(u"ven02p"_s));
    w->close();
    // Carries out the pending deletion of the closed editor, so that the next open() builds one
    // that finds ven02p registered.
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
    // Number 0 with the working year asks for a new reservation. The request carries what is on
    // screen, including the reorder quantity of 6 that has not been saved.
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
    // The newest year comes first, so row 1 is number 12 of 2025. The reservation's year travels
    // in the request, and the session's working year stays 2026.
    const QModelIndex older = w->flex1->model()->index(1, 0);
    QTest::mouseClick(w->flex1->viewport(), Qt::LeftButton, {}, w->flex1->visualRect(older).center());
    QCOMPARE(reservation->last.documento.num_documento, 12);
    QCOMPARE(reservation->last.documento.anno_documento, 2025);
    QCOMPARE(session_->anno_contabile, 2026);
    // A double-click on the frame opens that same reservation again.
    const int before = reservation->opened;
    // The count of openings is compared as well, because the last request alone would look the
    // same had the double-click done nothing.
    QTest::mouseDClick(w->Frame11, Qt::LeftButton);
    QCOMPARE(reservation->opened, before + 1);
    QCOMPARE(reservation->last.documento.num_documento, 12);
    QCOMPARE(reservation->last.documento.anno_documento, 2025);
    QCOMPARE(reservation->last.values.value(u"titolo_conferma"_s).toString(), u"I PROMESSI SPOSI"_s);
    // The toolbar's button: a new one, and no customer.
    w->toolButton(u"pre"_s)->trigger();
    // toInt() gives 0 both for a key that is missing and for one set to 0, so either form of "no
    // customer" passes.
    QCOMPARE(reservation->last.documento.num_documento, 0);
    QCOMPARE(reservation->last.values.value(u"cod_cliente"_s).toInt(), 0);
}

QTEST_MAIN(TestTitleOrders)
#include "tst_titleorders.moc"
