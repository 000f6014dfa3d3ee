// The smaller title editor art03a: the load and the presets of a new title,
// the save's refusals in order and what it keeps, the deletion, the recount,
// the variation and the moves into art03b.

#include "movesfixture.h"
#include "titles/art03a.h"
#include "titles/titlesave.h"
#include "ui/formkit.h"
#include "db/query.h"

// The private base supplies the database, the two titles and the windows. Its reset() and
// tearDown() run around each data row too, so a row may alter a title freely.
class TestArt03a : public QObject, private MovesFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { reset(); }
    void cleanup() { tearDown(); }
    void cleanupTestCase() { stop(); }

    void newTitlePresets();
    void unknownCodeOpensEmpty();
    void storedTitleShown();
    void vatChoice();
    void saveRefusals_data();
    void saveRefusals();
    void saveKeepsCountersKindAndAverageCost();
    void averageCostZeroTakesTheWorkedOutCost();
    void newTitleSaved();
    void codeOverAnotherTitleRefused();
    void deletion_data();
    void deletion();
    void recountAtOpening_data();
    void recountAtOpening();
    void variation();
    void navigation();
    void closingSavesNothing();
    void movementLists();
    void keysAndPickers();
    void reservations();
    void enterInReorderQuantity();
    void figures_data();
    void figures();

private:
    // The request is taken by value, so a caller can pass other values along and keep its own copy
    // unchanged. The result is null if what opens is not an Art03a.
    Art03a* openA(const QString& code, OpenRequest r = OpenRequest())
    {
        r.values.insert(u"cod_articolo"_s, code);
        return dynamic_cast<Art03a*>(registry_->open(u"art03a"_s, r));
    }
    // Gives an invalid value when no title has the code, which deletion() uses to tell that the
    // row is gone.
    QVariant field(const QString& column, const QString& code = kCode)
    {
        return value(u"SELECT %1 FROM articoli WHERE codart = :c"_s.arg(column), {{u"c"_s, code}});
    }
    // Positions in selart start from 1 in the order given, and cnt_selezione() is compared with
    // them.
    void selection(const QStringList& codes)
    {
        for (int i = 0; i < codes.size(); ++i)
            insertRow(inst_->db(), u"selart"_s, {{u"codart"_s, codes.at(i)}, {u"cnt"_s, i + 1}});
    }
};

void TestArt03a::initTestCase()
{
    if (!startUp()) QSKIP(qPrintable(skipReason()));
    Database& db = inst_->db();
    // The tests depend on these descriptions and rates, so rows already there under the same codes
    // go first. reset() does not touch this table, and once is enough for the run.
    run(db, u"DELETE FROM aliquote WHERE codali IN ('51', '00', '22')"_s);
    run(db, u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('51', 'IVA ASSOLTA EDITORE', 0), "
            "('00', 'NESSUNA', 0), ('22', 'ORDINARIA 22%', 22)"_s);
}

void TestArt03a::newTitlePresets()
{
    OpenRequest r;
    // The two discounts come with the request and land in different boxes: 32,5 in sco1w, the
    // first purchase discount, and 15 in scontow, the sale discount.
    r.values.insert(u"sconto1_distrib"_s, 32.5);
    r.values.insert(u"sconto_distrib"_s, 15.0);
    Art03a* w = openA(QString(), r);
    QVERIFY(w);
    QCOMPARE(w->stato(), Art03a::Stato::Nuovo);
    QCOMPARE(w->unita_misura(), u"PZ"_s);
    QCOMPARE(w->cod_iva(), u"51"_s);
    QCOMPARE(w->DBCombo4->currentText(), u"IVA ASSOLTA EDITORE"_s);
    // No code is proposed.
    QVERIFY(w->codarw->text().isEmpty());
    QVERIFY(w->desarw->text().isEmpty());
    // A new title shows a plain 0 in these boxes, where an unknown code leaves its boxes empty, as
    // the next test shows.
    for (QLineEdit* b : {w->przpuw, w->cosbaw, w->cosmpw, w->sco2w, w->sco3w, w->cosfiw, w->qinvw, w->qacqw, w->qvenw,
                         w->qgiaw, w->valgiaw})
        QCOMPARE(b->text(), u"0"_s);
    QCOMPARE(w->sco1w->text(), u"32,5"_s);
    QCOMPARE(w->scontow->text(), u"15"_s);
    QCOMPARE(w->SSTab1->tabText(w->SSTab1->currentIndex()), u"Movimenti"_s);
    QVERIFY(msgs_.shown.isEmpty());
    // The window must fit a screen of 1366 by 768, in its minimum as well as its actual size.
    QVERIFY(w->minimumSizeHint().width() <= 1366 && w->minimumSizeHint().height() <= 768);
    QVERIFY(w->width() <= 1366 && w->height() <= 768);
    // A tab click fills nothing for a new title.
    emit w->SSTab1->tabBarClicked(0);
    QCOMPARE(w->vedo_in_corso(), 0);
}

void TestArt03a::unknownCodeOpensEmpty()
{
    selection({u"NOTHERE"_s});
    Art03a* w = openA(u"NOTHERE"_s);
    QCOMPARE(w->stato(), Art03a::Stato::Vuoto);
    QVERIFY(msgs_.shown.isEmpty());
    QVERIFY(w->desarw->text().isEmpty());
    QVERIFY(w->przcow->text().isEmpty());
    QCOMPARE(w->DBCombo4->currentIndex(), -1);
    // The place in the selection is found by code alone, so it is known even for a code with no
    // stored title.
    QCOMPARE(w->cnt_selezione(), std::optional<qint32>(1));
}

void TestArt03a::storedTitleShown()
{
    set(u"qgia"_s, 0);
    set(u"qpreno"_s, 0);
    set(u"costo"_s, money("0"));
    set(u"settore"_s, u"NARRATIVA"_s);
    set(u"codafo"_s, u"MO-123"_s);
    set(u"dultven"_s, QDate(2026, 4, 2));
    Art03a* w = openA(kCode);
    QCOMPARE(w->stato(), Art03a::Stato::Esistente);
    QCOMPARE(w->codarw->text(), kCode);
    QCOMPARE(w->desarw->text(), u"I PROMESSI SPOSI"_s);
    QCOMPARE(w->settorew->text(), u"NARRATIVA"_s);
    QCOMPARE(w->artfow->text(), u"MO-123"_s);
    QCOMPARE(w->przcow->text(), u"12,50"_s);
    QCOMPARE(w->cosbaw->text(), u"12,50"_s);
    // A zero is shown in two ways: stock and reorder quantity stay empty, while the reservations
    // show "0".
    QVERIFY(w->qgiaw->text().isEmpty());
    QCOMPARE(w->qinvw->text(), u"10"_s);
    QCOMPARE(w->prenow->text(), u"0"_s);
    QVERIFY(w->qtariow->text().isEmpty());
    QCOMPARE(w->Label52->text(), u"02/04/2026"_s);
    // The boxes count from 0, so index 1 is February and shows q2, which the fixture sets to 20.
    QCOMPARE(w->mes.at(1)->text(), u"20"_s);
    QCOMPARE(w->Label43->text(), u"Vendita mese in corso : 4"_s);
    // A stored cost of 0 is worked out at the opening: 12,50 less 30 %.
    QCOMPARE(w->cosfiw->text(), u"8,75"_s);
    // The boxes the editor neither loads nor stores take nothing typed.
    for (QLineEdit* b : {w->collanaw, w->ncollanaw, w->scominw, w->valgiaw, w->qtraw, w->qordw, w->dtcmppw, w->cosmppw})
        QVERIFY(b->isReadOnly());
    // A cost with no value is left as it is.
    tearDown();
    // The second case needs fresh rows and a fresh registry. The earlier w is gone by now and is
    // assigned again below.
    reset();
    set(u"costo"_s, QVariant(QMetaType(QMetaType::LongLong)));
    // With null as the cost nothing is worked out, unlike the stored 0 above, which became 8,75.
    w = openA(kCode);
    QVERIFY(w->cosfiw->text().isEmpty());
}

void TestArt03a::vatChoice()
{
    Art03a* w = openA(kCode);
    // The VAT code is the item's data and the description its text, so the lookup goes by data.
    const int i = w->DBCombo4->findData(u"22"_s);
    QVERIFY(i >= 0);
    w->DBCombo4->setCurrentIndex(i);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it.
    emit w->DBCombo4->activated(i);
    QCOMPARE(w->cod_iva(), u"22"_s);
    QCOMPARE(w->perc_iva(), 22);
}

void TestArt03a::saveRefusals_data()
{
    // The columns are the name of the box, the text put in it, a VAT code to choose instead, and
    // the message expected. An empty box name means that nothing is typed.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("message");
    const QString numeri = Titles::TitleMessages::kDatiNumerici;
    QTest::newRow("cover price") << u"przcow"_s << u"abc"_s << QString() << Titles::TitleMessages::kPrezzoCopertina;
    QTest::newRow("empty sale discount") << u"scontow"_s << QString() << QString() << Titles::TitleMessages::kSconto;
    QTest::newRow("public price") << u"przpuw"_s << u"x"_s << QString() << Titles::TitleMessages::kPrezzoPubblico;
    QTest::newRow("empty finished cost") << u"cosfiw"_s << QString() << QString() << numeri;
    QTest::newRow("first discount") << u"sco1w"_s << u"?"_s << QString() << numeri;
    QTest::newRow("third discount") << u"sco3w"_s << u"z"_s << QString() << numeri;
    // 150 is a valid number, so this row gets past the numeric check and meets the check of the
    // range, which has its own message.
    QTest::newRow("discount beyond 100") << u"sco2w"_s << u"150"_s << QString() << Titles::TitleMessages::kScontoFuoriMisura;
    QTest::newRow("description") << u"desarw"_s << QString() << QString()
                                 << u"ATTENZIONE !!!.La Descrizione articolo deve essere inserito !!!"_s;
    // A leading blank is refused like an empty code, although characters follow it.
    QTest::newRow("code with a leading blank") << u"codarw"_s << u" 123"_s << QString()
                                               << u"ATTENZIONE !!!. Il codice articolo non può essere nullo..."_s;
    QTest::newRow("empty code") << u"codarw"_s << QString() << QString()
                                << u"ATTENZIONE !!!. Il codice articolo non può essere nullo..."_s;
    QTest::newRow("VAT 00") << QString() << QString() << u"00"_s
                            << u"ATTENZIONE !!!. L'aliquota iva  non può essere nulla..."_s;
    // "0,00" passes as a number, unlike the empty cost above, and is then refused for its value.
    QTest::newRow("finished cost zero") << u"cosfiw"_s << u"0,00"_s << QString()
                                        << u"ATTENZIONE !!!. Il Costo Finito non può essere zero..."_s;
    QTest::newRow("no unit") << u"umart"_s << QString() << QString() << Titles::kUnitaMancante;
}

void TestArt03a::saveRefusals()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, vat);
    QFETCH(QString, message);
    // The unit is blanked in the table, before the editor opens, because it is loaded from there.
    if (box == u"umart") set(u"umart"_s, u"  "_s);
    Art03a* w = openA(kCode);
    // No author is asked for here.
    w->autorew->clear();
    // The box is found by its object name. A name with no line edit behind it is passed over.
    if (auto* b = box.isEmpty() ? nullptr : w->findChild<QLineEdit*>(box)) b->setText(typed);
    if (!vat.isEmpty()) {
        const int i = w->DBCombo4->findData(vat);
        // The signal carries the index, so the choice is made without moving the combo's current
        // item.
        emit w->DBCombo4->activated(i);
    }
    w->Command2->click();
    QCOMPARE(msgs_.lastPrompt(), message);
    // Exactly one message: the save stops at the first refusal and the window stays open for
    // correction.
    QCOMPARE(msgs_.shown.size(), 1);
    QVERIFY(w->isVisible());
    // The author was cleared in the box, so finding MANZONI in the table proves that nothing was
    // written.
    QCOMPARE(field(u"autore"_s).toString(), u"MANZONI"_s);
    if (box == u"desarw") QVERIFY(Form::isMarked(w->desarw));
}

void TestArt03a::saveKeepsCountersKindAndAverageCost()
{
    set(u"tipart"_s, u"F"_s);
    set(u"cosmp"_s, money("9,1"));
    set(u"codafo"_s, u"OLD-1"_s);
    set(u"qven"_s, 4);
    Art03a* w = openA(kCode);
    w->desarw->setText(u"I PROMESSI SPOSI - NUOVA EDIZIONE"_s);
    // A decimal reorder quantity is not refused. It is stored as a whole number, 2,5 becoming 2
    // and not 3.
    w->qtariow->setText(u"2,5"_s);
    w->addizw->clear();
    w->qtatrew->clear();
    w->artfow->clear();
    // A typed average cost must not reach the table: the 9,10 stored above is still there after
    // the save.
    w->cosmpw->setText(u"1,00"_s);
    w->Command2->click();
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    // The editor may be hidden first and destroyed later, so either state counts as closed, and
    // the macro keeps the event loop running while it waits.
    QTRY_VERIFY(!registry_->find(u"art03a"_s) || !registry_->find(u"art03a"_s)->isVisible());
    QCOMPARE(field(u"desart"_s).toString(), u"I PROMESSI SPOSI - NUOVA EDIZIONE"_s);
    QCOMPARE(field(u"qtario"_s).toInt(), 2);
    QCOMPARE(field(u"qtatre"_s).toInt(), 0);
    // These counters are moved by sales, purchases and variations. The save of the title must
    // leave them as they are.
    QCOMPARE(field(u"qinv"_s).toInt(), 10);
    QCOMPARE(field(u"qgia"_s).toInt(), 7);
    QCOMPARE(field(u"qven"_s).toInt(), 4);
    QCOMPARE(field(u"tipart"_s).toString(), u"F"_s);
    QCOMPARE(currencyFromVariant(field(u"cosmp"_s)), Currency::parse(u"9,1").value());
    // An empty publisher code leaves the stored one.
    QCOMPARE(field(u"codafo"_s).toString(), u"OLD-1"_s);
    QCOMPARE(field(u"q2"_s).toInt(), 20);
}

void TestArt03a::averageCostZeroTakesTheWorkedOutCost()
{
    set(u"cosmp"_s, money("0"));
    Art03a* w = openA(kCode);
    // The average cost is replaced because it is stored as 0: the cover price of 12,50 less the
    // first discount of 30 % gives 8,75. The save then stores it, whereas an average cost already
    // there is kept, as the test before this one shows.
    w->Command5->click();
    QCOMPARE(w->cosmpw->text(), u"8,75"_s);
    w->Command2->click();
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(currencyFromVariant(field(u"cosmp"_s)), Currency::parse(u"8,75").value());
}

void TestArt03a::newTitleSaved()
{
    Art03a* w = openA(QString());
    // Code, description, cover price, finished cost and reorder quantity are typed. The unit and
    // the VAT code come from the presets, and without them the save would be refused.
    w->codarw->setText(u"NUOVO0001"_s);
    w->desarw->setText(u"TITOLO NUOVO"_s);
    w->przcow->setText(u"10,00"_s);
    w->cosfiw->setText(u"6,00"_s);
    w->qtariow->setText(u"3"_s);
    w->Command2->click();
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    const QString code = u"NUOVO0001"_s;
    QCOMPARE(field(u"desart"_s, code).toString(), u"TITOLO NUOVO"_s);
    QCOMPARE(field(u"umart"_s, code).toString(), u"PZ"_s);
    QCOMPARE(field(u"ivart"_s, code).toString(), u"51"_s);
    QCOMPARE(field(u"qtario"_s, code).toInt(), 3);
    // toInt() reads null as 0, so a counter without a value passes too.
    for (const char* f : {"qinv", "qacq", "qven", "qgia", "qres", "q1", "q12"})
        QCOMPARE(field(QString::fromLatin1(f), code).toInt(), 0);
    QCOMPARE(field(u"tipart"_s, code).toString().trimmed(), QString());
}

void TestArt03a::codeOverAnotherTitleRefused()
{
    Art03a* w = openA(kCode);
    // The code box is editable on a stored title. Typing the code of another one must change
    // neither of the two titles.
    w->codarw->setText(kOther);
    w->desarw->setText(u"SOVRASCRITTO"_s);
    w->Command2->click();
    QCOMPARE(msgs_.lastPrompt(), Titles::TitleMessages::kCodiceEsistente);
    QCOMPARE(field(u"desart"_s, kOther).toString(), u"IL NOME DELLA ROSA"_s);
    QCOMPARE(field(u"desart"_s, kCode).toString(), u"I PROMESSI SPOSI"_s);
}

void TestArt03a::deletion_data()
{
    QTest::addColumn<int>("qgia");
    QTest::addColumn<int>("qven");
    QTest::addColumn<int>("qacq");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    const QString gone = u"Il Testo è stato eliminato ..."_s;
    const QString moved = u"Questo Titolo non può essere eliminato perchè è movimentato ..."_s;
    // The fixture gives the title an inventoried quantity of 10, which does not prevent the
    // deletion. Stock and sold quantity do.
    QTest::newRow("no movement, inventoried 10") << 0 << 0 << 0 << int(Msg::AnswerYes) << true << gone;
    QTest::newRow("sold 1") << 0 << 1 << 0 << int(Msg::AnswerYes) << false << moved;
    QTest::newRow("in stock") << 3 << 0 << 0 << int(Msg::AnswerYes) << false << moved;
    // After "No" nothing follows the question, so the question itself is the last message.
    QTest::newRow("answer no") << 0 << 0 << 0 << int(Msg::AnswerNo) << false << u"Sei sicuro di voler cancellare questo Titolo ..."_s;
}

void TestArt03a::deletion()
{
    QFETCH(int, qgia);
    QFETCH(int, qven);
    QFETCH(int, qacq);
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    set(u"qgia"_s, qgia);
    set(u"qven"_s, qven);
    set(u"qacq"_s, qacq);
    Art03a* w = openA(kCode);
    // One answer is queued for the question. The message that follows it reports the outcome.
    msgs_.answers = {answer};
    w->Command6->click();
    QCOMPARE(msgs_.shown.first().style, int(Msg::YesNo | Msg::DefaultButton2));
    QCOMPARE(msgs_.lastPrompt(), message);
    // Both outcomes, deleted and refused, are reported in the Critical style.
    if (msgs_.shown.size() > 1) QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QCOMPARE(!field(u"codart"_s).isValid(), deleted);
    QCOMPARE(w->isVisible(), !deleted);
}

void TestArt03a::recountAtOpening_data()
{
    QTest::addColumn<int>("anno");
    QTest::addColumn<QString>("tipges");
    QTest::addColumn<QDate>("datval");
    QTest::addColumn<bool>("recounted");
    // The opening recounts unless tipges is "H" and datval lies in today's month and year. With
    // today on 15 April 2026, "H" of 1 April 2026 is still good, while "H" of 3 April 2025 has the
    // right month in the wrong year.
    QTest::newRow("not marked") << 2026 << u" "_s << QDate(2026, 4, 1) << true;
    QTest::newRow("marked this month") << 2026 << u"H"_s << QDate(2026, 4, 1) << false;
    QTest::newRow("marked April a year before") << 2026 << u"H"_s << QDate(2025, 4, 3) << true;
    // The recount follows the clock and not the working year: with 2025 in the session it still
    // counts the sales of 2026.
    QTest::newRow("another working year") << 2025 << u" "_s << QDate(2026, 3, 1) << true;
}

void TestArt03a::recountAtOpening()
{
    QFETCH(int, anno);
    QFETCH(QString, tipges);
    QFETCH(QDate, datval);
    QFETCH(bool, recounted);
    session_->anno_contabile = qint16(anno);
    set(u"tipges"_s, tipges);
    set(u"datval"_s, datval);
    // Two copies in February and three in April, the current month. March has no sale, so a
    // recount must bring q3 from 30 down to 0.
    sale(u"venmo"_s, 2026, 1, QDate(2026, 2, 10), 2);
    sale(u"venmo"_s, 2026, 2, QDate(2026, 4, 2), 3);
    // Invoice lines do not count here, whatever the company's statistics.
    session_->settings.tipo_statistica = u"F"_s;
    sale(u"fatmo"_s, 2026, 3, QDate(2026, 2, 11), 50);
    Art03a* w = openA(kCode);
    // Recounted, q2 is 2, q3 is 0 and qp, the current month, is 3. Otherwise the fixture's 20, 30
    // and 4 stay. A 52 in q2 would mean that the invoice line had been added.
    QCOMPARE(field(u"q2"_s).toInt(), recounted ? 2 : 20);
    QCOMPARE(field(u"q3"_s).toInt(), recounted ? 0 : 30);
    QCOMPARE(field(u"qp"_s).toInt(), recounted ? 3 : 4);
    // From today's month on nothing is written.
    QCOMPARE(field(u"q4"_s).toInt(), 40);
    QCOMPARE(field(u"q12"_s).toInt(), 120);
    QCOMPARE(w->mes.at(1)->text(), recounted ? u"2"_s : u"20"_s);
    QCOMPARE(w->Label43->text(), u"Vendita mese in corso : "_s + (recounted ? u"3"_s : u"4"_s));
    // The recount leaves the title marked "H", so that another opening in the same month can do
    // without it.
    QCOMPARE(field(u"tipges"_s).toString(), recounted ? u"H"_s : tipges);
}

void TestArt03a::variation()
{
    set(u"qgia"_s, 10);
    Art03a* w = openA(kCode);
    w->variaw->setText(u"-2"_s);
    // Return applies the signed amount to the stock: 10 less 2 is 8, and the variation of 1 that
    // follows brings it to 9.
    QTest::keyClick(w->variaw, Qt::Key_Return);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(field(u"qgia"_s).toInt(), 8);
    QCOMPARE(w->qgiaw->text(), u"8"_s);
    w->variaw->setText(u"1"_s);
    QTest::keyClick(w->variaw, Qt::Key_Return);
    QCOMPARE(count(u"SELECT COUNT(*) FROM invte"_s), 2);
    // Two documents with consecutive numbers: each variation takes one number from the counter.
    QCOMPARE(count(u"SELECT MAX(numero) - MIN(numero) FROM invte"_s), 1);
    // A decimal amount is refused.
    w->variaw->setText(u"2,5"_s);
    QTest::keyClick(w->variaw, Qt::Key_Return);
    QCOMPARE(msgs_.lastPrompt(), u"Dati numerici non validi !!!"_s);
    QCOMPARE(field(u"qgia"_s).toInt(), 9);
    // No counter: the number message.
    run(inst_->db(), u"DELETE FROM numeri"_s);
    // With the counter rows gone no number can be given. The stock must stay at 9, so the quantity
    // does not move without its document.
    w->variaw->setText(u"1"_s);
    QTest::keyClick(w->variaw, Qt::Key_Return);
    QCOMPARE(msgs_.lastPrompt(), Titles::Variazioni::kNumeroZero);
    QCOMPARE(field(u"qgia"_s).toInt(), 9);
}

void TestArt03a::navigation()
{
    const QString third = u"9788845292613"_s;
    addTitle(third, {{u"desart"_s, u"IL SIGNORE DEGLI ANELLI"_s}});
    selection({kCode, kOther, third});
    // The recorder opens under the name of the list before the editor does. Its grid has rows
    // enough for the moves below.
    Recorder* scelta = recorder(u"art06a"_s);
    Q_UNUSED(scelta);
    OpenRequest r;
    r.values.insert(u"da_art06a"_s, u"S"_s);
    // The grid's row counts from 0 and the place in the selection from 1, so the first title has
    // row 0 and place 1. The two must move together.
    r.values.insert(u"riga_griglia_sel"_s, 0);
    Art03a* w = openA(kCode, r);
    QCOMPARE(w->cnt_selezione(), std::optional<qint32>(1));
    // "Precedente" at the first title: nothing, not even the row.
    w->Command1->click();
    QVERIFY(!registry_->find(u"art03b"_s));
    QCOMPARE(w->riga_griglia_sel(), 0);
    // "Successivo": art03b on the next title, its reorder quantity in focus.
    w->Command7->click();
    auto* b = dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    QVERIFY(b);
    QCOMPARE(b->cod_articolo(), kOther);
    // The editor stays on its own title. What moves is the row and the place, and art03b shows the
    // title reached.
    QCOMPARE(w->cod_articolo(), kCode);
    QCOMPARE(w->riga_griglia_sel(), 1);
    QCOMPARE(w->cnt_selezione(), std::optional<qint32>(2));
    // Again: art03b closes and opens on the third title.
    w->Command7->click();
    // art03b is closed and opened again through the event loop, so the test waits, and looks it up
    // anew because the old pointer may be dead.
    QTRY_VERIFY(dynamic_cast<Art03b*>(registry_->find(u"art03b"_s))
                && dynamic_cast<Art03b*>(registry_->find(u"art03b"_s))->cod_articolo() == third);
    b = dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    QCOMPARE(b->focusWidget(), b->qtariow);
    // The last title: nothing moves.
    w->Command7->click();
    // Lets a reopening run if one had been queued by mistake, so that the checks below would see
    // it.
    QCoreApplication::processEvents();
    QCOMPARE(w->riga_griglia_sel(), 2);
    QCOMPARE(w->cnt_selezione(), std::optional<qint32>(3));
    QCOMPARE(dynamic_cast<Art03b*>(registry_->find(u"art03b"_s))->cod_articolo(), third);
    // Back one: the second title.
    w->Command1->click();
    // Between closing and reopening there is no art03b. An empty code stands for that moment, so
    // the wait goes on instead of reading a null pointer.
    QTRY_COMPARE(dynamic_cast<Art03b*>(registry_->find(u"art03b"_s)) ? dynamic_cast<Art03b*>(registry_->find(u"art03b"_s))->cod_articolo() : QString(), kOther);
    QCOMPARE(w->riga_griglia_sel(), 1);
}

void TestArt03a::closingSavesNothing()
{
    Art03a* w = openA(kCode);
    w->desarw->setText(u"NON SALVATO"_s);
    w->Cmdann->click();
    // The changed description is dropped with no question and no message.
    QCOMPARE(field(u"desart"_s).toString(), u"I PROMESSI SPOSI"_s);
    QVERIFY(msgs_.shown.isEmpty());
}

void TestArt03a::movementLists()
{
    Database& db = inst_->db();
    // reset() does not empty this table, so the test does it.
    run(db, u"DELETE FROM testaof"_s);
    // The same year and number in both companies, each with its own header.
    for (qint16 company : {qint16(1), qint16(2)}) {
        insertRow(db, u"testaof"_s, {{u"codutente"_s, company}, {u"anno"_s, 2026}, {u"numero"_s, 7},
                                     {u"dataor"_s, QDate(2026, 3, company)},
                                     {u"dscfornitore"_s, company == 1 ? u"MESSAGGERIE"_s : u"FASTBOOK"_s}});
        // The line has to find its header by company as well as by year and number. Matched by the
        // last two alone, the two lines of document 7 would give four rows instead of two.
        insertRow(db, u"ordinif"_s, {{u"codutente"_s, company}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 7}, {u"bns"_s, 1},
                                     {u"articoli"_s, kCode}, {u"quanci"_s, 5.0}});
    }
    // An order of the year before belongs in the purchase list, which is not limited to the
    // working year as the sales list is.
    insertRow(db, u"testaof"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2025}, {u"numero"_s, 90},
                                 {u"dataor"_s, QDate(2025, 12, 1)}, {u"dscfornitore"_s, u"VECCHIO"_s}});
    insertRow(db, u"ordinif"_s, {{u"codutente"_s, 1}, {u"bannoc"_s, 2025}, {u"bnumer"_s, 90}, {u"bns"_s, 1},
                                 {u"articoli"_s, kCode}, {u"quanci"_s, 2.0}});
    sale(u"venmo"_s, 2026, 1, QDate(2026, 4, 2), 3);
    sale(u"venmo"_s, 2025, 1, QDate(2025, 4, 2), 1);
    Art03a* w = openA(kCode);
    QCOMPARE(w->vedo_in_corso(), 0);
    // Before the first click the view may have no model or an empty one; both mean that nothing
    // has been read.
    QVERIFY(!w->carichi->model() || w->carichi->model()->rowCount() == 0);
    // The first click on any tab fills the lists.
    emit w->SSTab1->tabBarClicked(2);
    QCOMPARE(w->vedo_in_corso(), 1);
    QAbstractItemModel* m = w->carichi->model();
    // Two orders of 2026, one for each company, and one of 2025, which comes last.
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), u"Distributore"_s);
    QCOMPARE(m->index(0, 2).data().toString(), u"MESSAGGERIE"_s);
    QCOMPARE(m->index(1, 2).data().toString(), u"FASTBOOK"_s);
    QCOMPARE(m->index(2, 2).data().toString(), u"VECCHIO"_s);
    QCOMPARE(m->index(0, 0).data().toString(), u"01/03/2026"_s);
    // Sales of the working year only.
    QCOMPARE(w->vendite->model()->rowCount(), 1);
    // Later clicks read nothing again.
    sale(u"venmo"_s, 2026, 2, QDate(2026, 4, 3), 1);
    emit w->SSTab1->tabBarClicked(1);
    // The sale was added after the lists were filled, so a count of 2 would show that the click
    // had read them again.
    QCOMPARE(w->vendite->model()->rowCount(), 1);
}

void TestArt03a::keysAndPickers()
{
    Art03a* w = openA(kCode);
    w->activateWindow();
    // Focus moves in the active window, so the checks of focusWidget() below would fail without
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Enter in settorew goes to distribw; other keys are typed.
    w->settorew->setFocus();
    QTest::keyClick(w->settorew, Qt::Key_S);
    QCOMPARE(w->settorew->text(), u"s"_s);
    QTest::keyClick(w->settorew, Qt::Key_Return);
    // settorew holds a text by now, so Return just moves on.
    QCOMPARE(QApplication::focusWidget(), w->distribw);
    // Any key in distribw moves on to collanaw, the name untouched.
    QTest::keyClick(w->distribw, Qt::Key_A);
    // Even a letter moves on and is not typed, so the distributor cannot be altered by hand while
    // the box has a name in it.
    QCOMPARE(QApplication::focusWidget(), w->collanaw);
    QCOMPARE(w->distribw->text(), u"MESSAGGERIE"_s);
    // No "." turned into "," here.
    w->przcow->setFocus();
    w->przcow->clear();
    QTest::keyClicks(w->przcow, u"12.5"_s);
    // The point stays as typed, so the box keeps "12.5".
    QCOMPARE(w->przcow->text(), u"12.5"_s);
    // Enter in an empty distribw opens the distributor picker, which hands back here.
    w->distribw->clear();
    w->distribw->setFocus();
    QTest::keyClick(w->distribw, Qt::Key_Return);
    QVERIFY(registry_->find(u"for04"_s));
    // Enter in an empty editorew opens the publisher picker.
    w->editorew->clear();
    w->editorew->setFocus();
    QTest::keyClick(w->editorew, Qt::Key_Return);
    QVERIFY(registry_->find(u"for04a"_s));
}

void TestArt03a::reservations()
{
    // Two years and three numbers, so that the row picked below can be recognised by its year as
    // well as its number.
    for (const auto& [anno, numero] : {std::pair{2026, 9}, std::pair{2026, 7}, std::pair{2025, 4}})
        insertRow(inst_->db(), u"prenotazioni"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"bns"_s, 1}, {u"articoli"_s, kCode},
                   {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"quantita"_s, 2}, {u"bflag1"_s, u"P"_s}});
    Recorder* reservation = recorder(u"ven02p"_s);
    reservation->last = OpenRequest();
    Art03a* w = openA(kCode);
    emit w->SSTab1->tabBarClicked(1);
    QAbstractItemModel* grid = w->flex1->model();
    QCOMPARE(grid->rowCount(), 3);
    // The third row opens its own reservation in its own year; the session's year stays.
    emit w->flex1->clicked(grid->index(2, 0));
    // The list runs from the newest down, 2026/9, 2026/7, 2025/4, so the row with index 2 is
    // number 4 of 2025.
    QCOMPARE(reservation->last.documento.num_documento, 4);
    QCOMPARE(reservation->last.documento.anno_documento, qint16(2025));
    // The year travels in the request. Changing it in the session would affect the other windows,
    // which share that session.
    QCOMPARE(session_->anno_contabile, qint16(2026));
    // "Prenotazione" and "Inserimento nuova prenotazione": a new one, with no customer.
    for (QPushButton* b : {w->Command4, w->Command3}) {
        // Clearing the last request makes sure that the values checked come from this button and
        // not from the one before.
        reservation->last = OpenRequest();
        b->click();
        QCOMPARE(reservation->last.values.value(u"cod_articolo"_s).toString(), kCode);
        QCOMPARE(reservation->last.values.value(u"cod_cliente"_s).toInt(), 0);
        // toInt() gives 0 for an absent key as well, so the presence of the key is checked on its
        // own: "no customer" has to be stated.
        QVERIFY(reservation->last.values.contains(u"cod_cliente"_s));
    }
}

void TestArt03a::enterInReorderQuantity()
{
    set(u"aster"_s, u"*"_s);
    Art03a* w = openA(kCode);
    w->qtariow->setText(u"3"_s);
    // Return in this box saves the quantity, blanks the mark in aster and closes the editor, all
    // in one key.
    QTest::keyClick(w->qtariow, Qt::Key_Return);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(field(u"qtario"_s).toInt(), 3);
    QCOMPARE(field(u"aster"_s).toString().trimmed(), QString());
    QVERIFY(!w->isVisible());
}

void TestArt03a::figures_data()
{
    // Each row types a text in one box, presses Return there and reads the figure that another box
    // shows.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    // The sale price moved up to the house's endings, whatever the company's switch.
    QTest::newRow("7,15 -> 7,30") << u"przcow"_s << u"7,15"_s << u"przpuw"_s << u"7,30"_s;
    QTest::newRow("10,80 stays") << u"przcow"_s << u"10,80"_s << u"przpuw"_s << u"10,80"_s;
    // 15,00 less 15 % is 12,75, which is then moved up to 13,00.
    QTest::newRow("15,00 at 15 %") << u"scontow"_s << u"15"_s << u"przpuw"_s << u"13,00"_s;
    // Goods discount 10+1 on 11,00: ten paid out of eleven.
    QTest::newRow("10+1 on 11,00") << u"smw"_s << u"10+1"_s << u"cosfiw"_s << u"10,00"_s;
    // The same proportion as 10+1: 11,00 times 100 out of 110 is 10,00 again.
    QTest::newRow("100+10") << u"smw"_s << u"100+10"_s << u"cosfiw"_s << u"10,00"_s;
}

void TestArt03a::figures()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    session_->settings.flag_arrot_prezzi = 0;
    Art03a* w = openA(kCode);
    // The sale discount is set to 0 first, so that the public price comes from the cover price
    // alone, except in the row that types a discount.
    w->scontow->setText(u"0"_s);
    if (box == u"scontow") w->przcow->setText(u"15,00"_s);
    if (box == u"smw") {
        w->przcow->setText(u"11,00"_s);   // the cost works from the cover price
        // The title carries a first discount of 30 %, which would lower the cost too. With these
        // boxes at 0 the goods discount is the one thing at work.
        for (QLineEdit* b : {w->sco1w, w->sco2w, w->sco3w, w->addizw}) b->setText(u"0"_s);
    }
    auto* b = w->findChild<QLineEdit*>(box);
    b->setText(typed);
    // The figure is worked out on Return. The test fills the box with setText() and then sends the
    // key, as a user does at the end of typing.
    QTest::keyClick(b, Qt::Key_Return);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(w->findChild<QLineEdit*>(shown)->text(), expected);
}

QTEST_MAIN(TestArt03a)
#include "tst_art03a.moc"
