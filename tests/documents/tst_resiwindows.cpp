// The return selection fat05 and the return editor fat07 offscreen, on both
// engines: the type and its last number, the bounds handed to the list, a
// new return proposed on the year typed; the editor opening a new or a
// stored return (suspended distributor, unknown carrier, stored totals, the
// lines of "F1" of 2005), the distributor and site checks on Enter, the
// header saves with their numbers, the block, moving between returns.

#include "documents/fat05.h"
#include "documents/bol02d.h"
#include "documents/fat06.h"
#include "documents/fat07.h"
#include "documents/windows.h"
#include "parties/windows.h"
#include "resifixture.h"
#include "tables/windows.h"
#include "titles/art06.h"
#include "titles/lis01.h"
#include "titles/windows.h"
#include "ui/documentlines.h"
#include "ui/linesmodel.h"
#include "golden.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QTableView>
#include "ui/formkit.h"
#include "ui/picklist.h"
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Documents::Resi;

// Each test gets a fresh fixture from init(), drives real windows opened through registry_ by
// setting boxes and sending keys, then compares widget text, messages recorded in msgs_ and rows
// read back with value(). Amounts are stored as whole numbers with four implied decimals, so
// 1000000 in a column shows as 100,00 in a box. Quantities in the line table are plain whole
// numbers.
class TestResiWindows : public QObject, private WindowFixture {
    Q_OBJECT
public:
    // kOggiReso sets the day the tests work on. The exit date of the completion window is checked
    // as one day after it, so changing it moves those expectations.
    TestResiWindows() : WindowFixture(kOggiReso) {}

private:
    Fat05* selection() { return qobject_cast<Fat05*>(registry_->open(u"fat05"_s)); }
    // With `proposto` true the number is a mere proposal and the save takes the next one from the
    // counter. With false the number is meant as it stands, and opens either the stored return or
    // an empty new one. The defaults name the type and series of most tests, so a call usually
    // gives just the number.
    Fat07* editor(qint32 numero, bool proposto = false, const QString& serie = u"B2"_s, qint16 anno = 2026,
                  const QString& tipo = u"DDTRESFOR"_s)
    {
        OpenRequest r;
        r.documento = RifDocumento{tipo, serie, anno, numero, proposto};
        return qobject_cast<Fat07*>(registry_->open(u"fat07"_s, r));
    }
    // Windows closed by a click may still wait for their deferred deletion. Running those
    // deletions first keeps a closed editor from being found, so a null result here means that the
    // editor has really gone.
    Fat07* openedEditor()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return qobject_cast<Fat07*>(registry_->find(u"fat07"_s));
    }
    // Writes a header straight into the table, past the editor's checks and without touching the
    // counter. Entries of `more` replace the defaults of the same key, because inserting into a
    // QVariantMap overwrites. The default date, 4 May 2026, is relied on by tests that check that
    // a stored date was shown or left alone.
    void storeReturn(qint32 numero, const QVariantMap& more = {})
    {
        QVariantMap v{{u"codutente"_s, 1}, {u"anno"_s, 2026},       {u"numero"_s, numero},
                      {u"codtipdoc"_s, u"B2"_s}, {u"cliente"_s, 1}, {u"fl1ts"_s, u"F"_s},
                      {u"tipodoc"_s, u"DDTRESFOR"_s}, {u"dataor"_s, QDate(2026, 5, 4)}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
        insertRow(inst_->db(), u"reste"_s, v);
    }
    // The line table spells its key columns differently from the header: codute, bannoc and bnumer
    // here stand against codutente, anno and numero there. No price or amount is given, so totals
    // worked out from such lines come to zero while their quantities still count.
    void line(qint16 anno, qint32 numero, const QString& serie, qint32 bns, qint32 quantita)
    {
        insertRow(inst_->db(), u"resmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"codtipdoc"_s, serie},
                   {u"bns"_s, bns}, {u"articoli"_s, u"TITOLO"_s}, {u"quantita"_s, quantita}, {u"tipmov"_s, u"AR"_s}});
    }
    // Reads the B2 counter of user 1 for the given year. The year matters because the same series
    // keeps a separate count in each year.
    qint32 ultnum(qint16 anno = 2026)
    {
        return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'B2' AND anno = %1"_s.arg(anno)).toInt();
    }
    qint32 headers() { return value(u"SELECT COUNT(*) FROM reste"_s).toInt(); }
    // The key event goes to the given widget whether or not it has the focus, so a test can
    // confirm a box it has filled with setText().
    void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // Return 8 stored for distributor 1, with the titles, open in the editor.
    Fat07* returnWithTitles()
    {
        fillReturnTitles(inst_->db());
        // The header is dated kOggiReso in place of the helper's usual 4 May. It bypasses the
        // save, so the counter still says 7 although return 8 exists.
        storeReturn(8, {{u"dataor"_s, kOggiReso}});
        Fat07* e = editor(8);
        // QVERIFY expands to a bare return and cannot be used in a function that returns a
        // pointer. qFatal ends the whole run instead, which is better than handing a null editor
        // to the callers.
        if (!e) qFatal("editor not open");
        return e;
    }
    // A title typed in the code box and its line saved with `quantity` (as shown when empty).
    void saveTitle(Fat07* e, const QString& code, const QString& quantity = QString())
    {
        e->codarw->setText(code);
        enter(e->codarw);
        // When `quantity` is empty the box is left alone, so the quantity proposed by the title is
        // the one saved. Enter in the code box has to come first, since it loads the title and
        // would otherwise fill the box after the typed value.
        if (!quantity.isEmpty()) e->quanw->setText(quantity);
        enter(e->quanw);
        enter(e->prezzow);
        // Lets events already queued run before the caller looks at the grid and the totals.
        QCoreApplication::processEvents();
    }
    // The stock figure a return line works on: saving a line takes its quantity off and deleting
    // the line gives it back. With 10 copies at the start, a line of 5 leaves 5.
    qint64 qgia(const QString& code) { return value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}}).toLongLong(); }
    // A failed QVERIFY in here returns from this helper alone, so the calling test goes on and
    // fails at its own checks. The closing flush destroys the list window, so that a later find()
    // cannot meet it.
    void pickFirst(PickListWindow* pick)
    {
        QVERIFY(pick);
        pick->grid()->selectRow(0);
        QTest::keyClick(pick->grid(), Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    // QtTest runs this before each test function and each data row, so nothing written by one case
    // is seen by the next. If the database cannot be started the case is skipped with the reason,
    // not failed.
    void init()
    {
        // Four sets of windows are registered because the tests leave the documents module: F3
        // opens pick-lists for distributors, sites, carriers and VAT codes, and the title browser.
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerTablesWindows(r);
                registerPartiesWindows(r);
                registerDocumentsWindows(r);
                registerTitlesWindows(r);
            }))
            QSKIP(qPrintable(skipReason()));
        fillReturnData(inst_->db());
        // The user and the year must match the rows the helpers write, which use codutente 1 and
        // mostly 2026. Otherwise the windows would look for counters and returns under another
        // key.
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    // QtTest calls this after a failed case as well, so open windows and the database do not leak
    // into the next one.
    void cleanup() { stop(); }

    // --- fat05 ---

    void selectionOpens()
    {
        Fat05* w = selection();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Gestione Resi a Fornitori"_s);
        QCOMPARE(w->DBCombo1->currentData().toString(), u"DDTRESFOR"_s);
        // The last number used by series B2 in 2026. A new return of that year is therefore
        // proposed as 8, a figure many tests below build on.
        QCOMPARE(w->ultimow->text(), u"7"_s);
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QCOMPARE(w->codforw->text(), u"0"_s);
        QCOMPARE(w->serie_num_reso(), u"B2"_s);
        // A type whose series has no counter this year leaves the number shown.
        w->DBCombo1->setCurrentIndex(w->DBCombo1->findData(u"RESOFAT"_s));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user. The signal is sent by hand so that the window reacts to the new type.
        emit w->DBCombo1->activated(w->DBCombo1->currentIndex());
        QCOMPARE(w->serie_num_reso(), u"F1"_s);
        QCOMPARE(w->ultimow->text(), u"7"_s);
    }

    // Without a counter row the last number is empty and the proposal starts from 1. Opening the
    // editor still works, since nothing is written yet. The missing row matters at the save, which
    // must name the series and the year in its message and store no header.
    void noCounterProposesOne()
    {
        run(inst_->db(), u"DELETE FROM numeri WHERE tipo = 'B2' AND anno = 2026"_s);
        Fat05* w = selection();
        QVERIFY(w->ultimow->text().isEmpty());
        w->Command2->click();
        Fat07* e = openedEditor();
        QVERIFY(e);
        QCOMPARE(e->numerw->text(), u"1"_s);
        // Opening the editor from the selection closes the selection.
        QVERIFY(!isOpen(u"fat05"_s));
        // Saving it is refused: no counter names the series and the year.
        e->codforw->setText(u"1"_s);
        enter(e->codforw);
        QVERIFY(msgs_.lastPrompt().contains(u"B2"_s));
        QVERIFY(msgs_.lastPrompt().contains(u"2026"_s));
        QCOMPARE(headers(), 0);
    }

    // An empty message means that the bounds are accepted. In the two refused rows the last three
    // columns are placeholders, because the test returns before comparing them. A missing date is
    // expected as a null QDate and a missing distributor as 0.
    void bounds_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        QTest::addColumn<qint32>("distributor");
        QTest::newRow("no such day") << u"31/02/2024"_s << QString() << u"0"_s << u"La data inserita non è corretta !!!"_s
                                     << QDate() << QDate() << 0;
        QTest::newRow("bad upper date") << u"01/02/2024"_s << u"32/01/2024"_s << u"0"_s
                                        << u"La data inserita non è corretta !!!"_s << QDate() << QDate() << 0;
        QTest::newRow("no dates") << QString() << QString() << u"0"_s << QString() << QDate() << QDate() << 0;
        QTest::newRow("upper only") << QString() << u"30/06/2026"_s << u"0"_s << QString() << QDate()
                                    << QDate(2026, 6, 30) << 0;
        // The code is set without Enter, so no lookup has filled the name boxes. The bounds must
        // still carry distributor 1, read from the box itself.
        QTest::newRow("both, code typed without Enter") << u"01/01/2026"_s << u"30/06/2026"_s << u"1"_s << QString()
                                                        << QDate(2026, 1, 1) << QDate(2026, 6, 30) << 1;
    }
    void bounds()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Fat05* w = selection();
        w->data1w->setText(from);
        w->data2w->setText(to);
        w->codforw->setText(code);
        w->numer1w->setText(u"3"_s);
        const std::optional<SelezioneResi> s = w->selezione();
        // lastPrompt() is empty when nothing was shown, so this one comparison covers both the
        // refused rows and the accepted ones.
        QCOMPARE(msgs_.lastPrompt(), message);
        QCOMPARE(s.has_value(), message.isEmpty());
        // A refused selection is an empty optional and must not be dereferenced by the checks that
        // follow.
        if (!s) return;
        QTEST(s->data_dal, "dal");
        QTEST(s->data_al, "al");
        QTEST(s->cod_distributore, "distributor");
        QCOMPARE(s->numero_dal, 3);
        // The upper number box was left empty, and 0 stands for no upper bound.
        QCOMPARE(s->numero_al, 0);
        QCOMPARE(s->anno, qint16(2026));
        QCOMPARE(s->cod_tipo_reso, u"DDTRESFOR"_s);
        // The list takes them as they went.
        const SelezioneResi back = SelezioneResi::from(s->values());
        // The bounds travel to the list as a QVariantMap, so a round trip through values() and
        // from() must bring back the same date, a null one included, and the same distributor.
        QCOMPARE(back.data_al, s->data_al);
        QCOMPARE(back.cod_distributore, s->cod_distributore);
    }

    // Covers both outcomes of the same button. The refused date leaves fat06 unopened. With the
    // date cleared and an upper number of 10, return 3 is listed and return 12 is left out, which
    // shows that the typed bound reaches the query.
    void gestioneOpensList()
    {
        // A refused date stops before.
        Fat05* w = selection();
        w->data1w->setText(u"31/02/2024"_s);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
        QVERIFY(!isOpen(u"fat06"_s));
        storeReturn(3);
        storeReturn(12);
        w->data1w->clear();
        w->numer2w->setText(u"10"_s);
        w->Command1->click();
        // The selection closes itself when the list opens. The deferred deletion has to run before
        // isOpen() can report it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isOpen(u"fat05"_s));
        auto* l = qobject_cast<Fat06*>(registry_->find(u"fat06"_s));
        QVERIFY(l);
        QCOMPARE(l->windowTitle(), u"Gestione Resi a Fornitore"_s);
        QCOMPARE(l->righe().size(), 1);
        QCOMPARE(l->righe()[0].numero, 3);
    }

    void distributorEnterFillsBoxes()
    {
        Fat05* w = selection();
        w->codforw->setText(u"1"_s);
        enter(w->codforw);
        QCOMPARE(w->desforw->text(), u"MESSAGGERIE LIBRARIE"_s);
        QCOMPARE(w->localiw->text(), u"MILANO"_s);
        // Unknown: nothing changes and nothing is said.
        w->codforw->setText(u"9"_s);
        enter(w->codforw);
        QCOMPARE(w->desforw->text(), u"MESSAGGERIE LIBRARIE"_s);
        QVERIFY(msgs_.shown.isEmpty());
    }

    // Year 0 is refused before anything opens: the selection stays on screen with its message and
    // no editor appears.
    void newWithYearZero()
    {
        Fat05* w = selection();
        w->Annow->setText(u"0"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kAnnoNuovoZero);
        QVERIFY(isOpen(u"fat05"_s));
        QVERIFY(!isOpen(u"fat07"_s));
    }

    // The number proposed and the number saved come from different years here. The proposal is the
    // 2026 counter plus one, 7 + 1 = 8, while the save reads the counter of the return's own year
    // 2025, then at 40, and stores 41. The 2026 counter and the session's working year must not
    // move.
    void newReturnOfTheYearTyped()
    {
        Fat05* w = selection();
        w->Annow->setText(u"2025"_s);
        w->Command2->click();
        Fat07* e = openedEditor();
        QVERIFY(e);
        QCOMPARE(e->documento().anno, qint16(2025));
        QCOMPARE(e->numerw->text(), u"8"_s);   // the working year's last + 1, only a proposal
        e->codforw->setText(u"1"_s);
        enter(e->codforw);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        // The save took the next number of the return's own year.
        QCOMPARE(e->numerw->text(), u"41"_s);
        QCOMPARE(ultnum(2025), 41);
        QCOMPARE(ultnum(2026), 7);
        QCOMPARE(value(u"SELECT anno FROM reste WHERE numero = 41"_s).toInt(), 2025);
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    // --- fat07: opening ---

    void newNumberWritesNothing()
    {
        // Return 20 is not stored, so the editor treats it as new although `proposto` is false.
        // The checks show that opening fills in date, series and type, leaves the party boxes
        // empty, and writes no header until a save.
        Fat07* e = editor(20);
        QVERIFY(e);
        QCOMPARE(e->numerw->text(), u"20"_s);
        QVERIFY(!e->numerw->isReadOnly());
        QCOMPARE(e->dataw->text(), u"15/06/2026"_s);
        QCOMPARE(e->tipnumw->text(), u"B2"_s);
        QCOMPARE(e->tipdocw->text(), u"DDT Reso a Fornitori"_s);
        for (QLineEdit* b : {e->codforw, e->desforw, e->codsedw, e->desedew, e->codtraw, e->destraw, e->bolliw})
            QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName()));
        QCOMPARE(e->lines()->lines()->rowCount(), 0);
        // The columns exist even when the return has no lines.
        QCOMPARE(e->lines()->grid()->model()->columnCount(), 29);
        QVERIFY(msgs_.shown.isEmpty());
        QCOMPARE(headers(), 0);
        QVERIFY(e->windowTitle().startsWith(u"Gestione Documenti  1  "_s));
        // Command3 and Command7 act on a chosen line, so they stay disabled until one is picked in
        // the grid. Command5 and Command9 act on the whole return.
        for (QPushButton* b : {e->Command3, e->Command7}) QVERIFY(!b->isEnabled());
        for (QPushButton* b : {e->Command5, e->Command9}) QVERIFY(b->isEnabled());
    }

    void dayAndMonthTyped()
    {
        Fat07* e = editor(20);
        e->dataw->clear();
        e->dataw->setFocus();
        // The text is typed key by key because the completion depends on typing. Three digits stay
        // as they are, and the fourth turns 0103 into 01/03/2026.
        QTest::keyClicks(e->dataw, u"010"_s);
        QCOMPARE(e->dataw->text(), u"010"_s);
        QTest::keyClicks(e->dataw, u"3"_s);
        QCOMPARE(e->dataw->text(), u"01/03/2026"_s);
    }

    // Distributor 2 is suspended. The header still shows its codes, date and number, but no
    // description is filled in: the stored site name stays hidden and carrier 5 stays unnamed,
    // although that carrier exists and is named in storedReturnShown(). The number is read-only
    // because the return is stored.
    void suspendedDistributorOnOpening()
    {
        storeReturn(5, {{u"cliente"_s, 2}, {u"codsede"_s, 3}, {u"dscsede"_s, u"X"_s}, {u"codtra"_s, 5}});
        Fat07* e = editor(5);
        QCOMPARE(msgs_.lastPrompt(), kSospeso);
        QCOMPARE(e->esito_scelta_anag(), u"S"_s);
        QVERIFY(e->desforw->text().isEmpty());
        QVERIFY(e->desedew->text().isEmpty());
        QVERIFY(e->destraw->text().isEmpty());
        QCOMPARE(e->codtraw->text(), u"5"_s);
        QVERIFY(e->numerw->isReadOnly());
        QCOMPARE(e->dataw->text(), u"04/05/2026"_s);
    }

    void storedReturnShown()
    {
        // The stamp duty of 20000 must appear as 2,00, by the four implied decimals.
        storeReturn(5, {{u"codsede"_s, 3}, {u"codtra"_s, 5}, {u"bolli"_s, 20000}, {u"codlis"_s, u"01"_s}});
        Fat07* e = editor(5);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(e->codforw->text(), u"1"_s);
        QCOMPARE(e->desforw->text(), u"MESSAGGERIE LIBRARIE"_s);
        QCOMPARE(e->desedew->text(), u"MAGAZZINO NORD"_s);
        QCOMPARE(e->indisew->text(), u"VIA NORD 3"_s);
        QCOMPARE(e->destraw->text(), u"CORRIERE ESPRESSO"_s);
        QCOMPARE(e->codlisw->text(), u"01"_s);
        QCOMPARE(e->bolliw->text(), u"2,00"_s);
    }

    // Unlike a suspended distributor, an unknown carrier does not empty its code: 6 stays in the
    // box, so the user can see what is stored, and the description alone is left blank.
    void unknownCarrier()
    {
        storeReturn(5, {{u"codtra"_s, 6}});
        Fat07* e = editor(5);
        QCOMPARE(msgs_.lastPrompt(), kTrasportatore);
        // Just the bits under the mask are held against Msg::Critical, so whatever else the style
        // carries does not affect the check.
        QCOMPARE(msgs_.shown.last().style & 0x70, int(Msg::Critical));
        QCOMPARE(e->codtraw->text(), u"6"_s);
        QVERIFY(e->destraw->text().isEmpty());
    }

    // The mark `trxbloc` = S makes the editor show the totals as stored, here 100,00 plus 4,00
    // making 104,00, although the two lines have no amounts that could produce them. The total
    // quantity does come from the lines: 2 + 3 = 5,00.
    void storedTotals()
    {
        storeReturn(5, {{u"trxbloc"_s, u"S"_s}, {u"iva01"_s, u"04"_s}, {u"imp01"_s, 1000000}, {u"ims01"_s, 40000},
                        {u"iva02"_s, u"0"_s}, {u"imp02"_s, 55000}, {u"totimp"_s, 1000000}, {u"totiva"_s, 40000},
                        {u"totale"_s, 1040000}, {u"sconto"_s, 0}});
        line(2026, 5, u"B2"_s, 1, 2);
        line(2026, 5, u"B2"_s, 2, 3);
        Fat07* e = editor(5);
        QCOMPARE(e->lines()->lines()->rowCount(), 2);
        // The first eleven columns are locked, the others not.
        const QAbstractItemModel* grid = e->lines()->grid()->model();
        QVERIFY(!(grid->flags(grid->index(0, 10)) & Qt::ItemIsEditable));
        QVERIFY(grid->flags(grid->index(0, 11)) & Qt::ItemIsEditable);
        QCOMPARE(grid->headerData(10, Qt::Horizontal).toString(), u"Totale"_s);
        QCOMPARE(e->impow[0]->text(), u"100,00"_s);
        QCOMPARE(e->ivaw[0]->text(), u"04"_s);
        QVERIFY(e->impow[1]->text().isEmpty());   // code 0: not shown
        QCOMPARE(e->totalew->text(), u"104,00"_s);
        QCOMPARE(e->tivaw->text(), u"4,00"_s);
        QCOMPARE(e->quantiw->text(), u"5,00"_s);
        // Without the mark the totals are worked out from the lines (without amounts here) and stored.
        run(inst_->db(), u"UPDATE reste SET trxbloc = ' '"_s);
        // The editor is closed and opened again because the mark is read with the header on
        // opening. The recalculated total of 0,00 is also written to the table at once, without
        // any save by the user.
        e->Command2->click();
        e = editor(5);
        QCOMPARE(e->totalew->text(), u"0,00"_s);
        QCOMPARE(e->quantiw->text(), u"5,00"_s);
        QCOMPARE(e->bnsw->text(), u"3"_s);
        QCOMPARE(value(u"SELECT totale FROM reste"_s).toLongLong(), 0);
    }

    // A return of series F1 in 2005 keeps its lines under series FA. Two lines are stored under FA
    // and one under F1, so the row count of 2 proves which series is read. Looking the lines up
    // under the header's own series would give 1.
    void linesOfF1In2005()
    {
        insertRow(inst_->db(), u"reste"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2005}, {u"numero"_s, 4}, {u"codtipdoc"_s, u"F1"_s},
                   {u"cliente"_s, 1}, {u"tipodoc"_s, u"RESOFAT"_s}});
        line(2005, 4, u"FA"_s, 1, 1);
        line(2005, 4, u"FA"_s, 2, 1);
        line(2005, 4, u"F1"_s, 3, 1);
        // The type passed differs on purpose from the one stored with the header. It serves for
        // new returns, while for a stored one the header's own type replaces it.
        Fat07* e = editor(4, false, u"F1"_s, 2005, u"DDTRESFOR"_s);
        QVERIFY(!e->nuovo());
        QCOMPARE(e->cod_tipo_reso(), u"RESOFAT"_s);   // the stored type rules
        QCOMPARE(e->lines()->lines()->rowCount(), 2);
        QCOMPARE(e->windowTitle().right(4), u"2005"_s);
    }

    // --- fat07: checks on Enter ---

    void unknownDistributorTyped()
    {
        Fat07* e = editor(20, true);
        e->codforw->setText(u"9"_s);
        enter(e->codforw);
        QCOMPARE(msgs_.lastPrompt(), kDistributoreInesistente);
        // focusWidget() of a window names the child that holds or would get the focus, so the
        // check works even when the offscreen window is not the active one.
        QCOMPARE(e->focusWidget(), e->codforw);
        QCOMPARE(headers(), 0);
    }

    // The suspension is reported first, and the code then counts as not found, which brings the
    // second message. The order is part of the check, and no header may be left behind by either.
    void suspendedDistributorTyped()
    {
        Fat07* e = editor(20, true);
        e->codforw->setText(u"2"_s);
        enter(e->codforw);
        QCOMPARE(msgs_.shown.size(), 2);
        QCOMPARE(msgs_.shown[0].prompt, kSospeso);
        QCOMPARE(msgs_.shown[1].prompt, kDistributoreInesistente);
        QCOMPARE(headers(), 0);
    }

    // Keys alone must not write. A save is started by Enter, so text typed in two boxes leaves the
    // header table empty.
    void typingSavesNothing()
    {
        Fat07* e = editor(20, true);
        e->codforw->setFocus();
        QTest::keyClicks(e->codforw, u"1"_s);
        QTest::keyClicks(e->codsedw, u"3"_s);
        QCOMPARE(headers(), 0);
    }

    // The site typed in the box is sought among the distributor's sites
    // whatever the type's registry: the set-up's type and another "F" type
    // (the party a distributor, as the print reads it) and a customer's type.
    void siteConfirmedSaves_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("archi");
        QTest::addColumn<QString>("sede");     // typed in the site box
        QTest::addColumn<int>("stored");       // reste.codsede afterwards
        QTest::addColumn<QString>("desede");   // the site name shown
        const QString nord = u"MAGAZZINO NORD"_s;
        // Site 3 belongs to distributor 1 and site 4 does not. A foreign site is dropped without a
        // message: 0 is stored and both site boxes end up empty. The three types must give the
        // same pair of results.
        QTest::newRow("set-up type, its site") << u"DDTRESFOR"_s << u"B2"_s << u"F"_s << u"3"_s << 3 << nord;
        QTest::newRow("set-up type, another's site") << u"DDTRESFOR"_s << u"B2"_s << u"F"_s << u"4"_s << 0 << QString();
        QTest::newRow("F type, its site") << u"RESOFAT"_s << u"F1"_s << u"F"_s << u"3"_s << 3 << nord;
        QTest::newRow("F type, another's site") << u"RESOFAT"_s << u"F1"_s << u"F"_s << u"4"_s << 0 << QString();
        QTest::newRow("customer type, its site") << u"RESOCLI"_s << u"B2"_s << u"C"_s << u"3"_s << 3 << nord;
        QTest::newRow("customer type, another's site") << u"RESOCLI"_s << u"B2"_s << u"C"_s << u"4"_s << 0 << QString();
    }
    void siteConfirmedSaves()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, serie);
        QFETCH(QString, sede);
        QFETCH(int, stored);
        QFETCH(QString, desede);
        // The RESOFAT rows save under series F1, and a save is refused when the series has no
        // counter for the year. Its last number is set to 7 like that of B2, so return 8 is the
        // next one in both series.
        run(inst_->db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'F1', 2026, 7)"_s);
        run(inst_->db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, archi) VALUES "
                         "('RESOCLI', 'Reso cliente', 'SI', 'B2', 'C')"_s);
        // Checks the premise of the row before using it: the type must really carry the registry
        // letter that the row is about.
        QTEST(leggiTipo(inst_->db(), tipo).archi, "archi");
        Fat07* e = editor(8, true, serie, 2026, tipo);
        e->codforw->setText(u"1"_s);
        // Enter on the distributor already saves the header. Enter on the site then saves a second
        // time, so the row read below must be that same header with the site added.
        enter(e->codforw);
        e->codsedw->setText(sede);
        enter(e->codsedw);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(e->desedew->text(), desede);
        QCOMPARE(e->codsedw->text(), stored ? QString::number(stored) : QString());
        // The series belongs in the condition, since a number identifies a return within its
        // series.
        const QString where = u" FROM reste WHERE numero = 8 AND codtipdoc = '%1'"_s.arg(serie);
        QCOMPARE(value(u"SELECT cliente"_s + where).toInt(), 1);
        QCOMPARE(value(u"SELECT tipodoc"_s + where).toString().trimmed(), tipo);
        QCOMPARE(value(u"SELECT codsede"_s + where).toInt(), stored);
        if (stored) QCOMPARE(value(u"SELECT dscsede"_s + where).toString(), desede);
        // The focus moves on to the title code whether the site was accepted or dropped.
        QCOMPARE(e->focusWidget(), e->codarw);
    }

    // --- fat07: saves ---

    void saves_data()
    {
        QTest::addColumn<QString>("typed");      // the number box before the save; empty: the proposal
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint32>("stored");
        QTest::addColumn<qint32>("counter");
        // The counter stands at 7 and return 5 is stored. The proposal saves as 8 and moves the
        // counter to 8. A typed 12 is above it and pulls it up to 12, while a free 3 is stored and
        // leaves it at 7. Numbers 5 and 0 are refused without touching it.
        QTest::newRow("proposal") << QString() << QString() << 8 << 8;
        QTest::newRow("typed above") << u"12"_s << QString() << 12 << 12;
        QTest::newRow("typed below, free") << u"3"_s << QString() << 3 << 7;
        QTest::newRow("typed, in use") << u"5"_s << kNumeroEsiste << 0 << 7;
        QTest::newRow("zero") << u"0"_s << kNumeroZero << 0 << 7;
    }
    void saves()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(qint32, stored);
        storeReturn(5);
        Fat07* e = editor(8, true);
        if (!typed.isEmpty()) e->numerw->setText(typed);
        e->codforw->setText(u"1"_s);
        enter(e->codforw);
        QCOMPARE(msgs_.lastPrompt(), message);
        QTEST(ultnum(), "counter");
        // After a refusal the one header is the return 5 stored beforehand. The number box stays
        // editable and marked, so the user can correct it.
        if (stored == 0) {
            QCOMPARE(headers(), 1);
            QVERIFY(!e->numerw->isReadOnly());
            QVERIFY(Form::isMarked(e->numerw));
            return;
        }
        QCOMPARE(e->numerw->text(), QString::number(stored));
        // Once saved, the number is the key of the stored row and can no longer be edited.
        QVERIFY(e->numerw->isReadOnly());
        QCOMPARE(value(u"SELECT causa FROM reste WHERE numero = %1"_s.arg(stored)).toString(), u"Reso"_s);
        QCOMPARE(value(u"SELECT fl1ts FROM reste WHERE numero = %1"_s.arg(stored)).toString(), u"F"_s);
        QCOMPARE(e->bolliw->text(), u"0"_s);
        // A second save, from the date, rewrites the same header.
        e->dataw->setText(u"20/06/2026"_s);
        enter(e->dataw);
        // Return 5 plus the one just saved. A third row would mean that the second save had
        // inserted a copy.
        QCOMPARE(headers(), 2);
        QCOMPARE(dateFromVariant(value(u"SELECT dataor FROM reste WHERE numero = %1"_s.arg(stored))), QDate(2026, 6, 20));
        QCOMPARE(e->focusWidget(), e->codforw);
    }

    // Enter on the date starts a save too, but with no distributor it ends quietly, without a
    // message or a header. This lets the user go through the date box first on a new return.
    void noDistributorNoSave()
    {
        Fat07* e = editor(8, true);
        enter(e->dataw);
        QVERIFY(msgs_.shown.isEmpty());
        QCOMPARE(headers(), 0);
    }

    void dateRefused_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << u"Inserire la data !!!"_s;
        QTest::newRow("no such day") << u"31/02/2026"_s << u"La data inserita non è corretta !!!"_s;
    }
    // The date is checked by the save that Enter on the distributor starts, before a number is
    // taken. The counter therefore stays at 7 and a refused save leaves no gap in the numbering.
    void dateRefused()
    {
        QFETCH(QString, date);
        Fat07* e = editor(8, true);
        e->codforw->setText(u"1"_s);
        e->dataw->setText(date);
        enter(e->codforw);
        QTEST(msgs_.lastPrompt(), "message");
        QCOMPARE(headers(), 0);
        QCOMPARE(ultnum(), 7);
    }

    // The flag T in `fl1ts` marks a blocked return, and an ordinary save writes F there. The
    // refusal must come before the write, otherwise changing the date would also lift the block.
    void blockedReturnKeepsItsBlock()
    {
        storeReturn(5, {{u"fl1ts"_s, u"T"_s}});
        Fat07* e = editor(5);
        e->dataw->setText(u"20/06/2026"_s);
        enter(e->dataw);
        QCOMPARE(msgs_.lastPrompt(), kNonModificabile);
        QCOMPARE(value(u"SELECT fl1ts FROM reste"_s).toString(), u"T"_s);
        QCOMPARE(dateFromVariant(value(u"SELECT dataor FROM reste"_s)), QDate(2026, 5, 4));
    }

    // --- Pick-lists hand their choice back to the window that opened them ---

    void selectionDistributorPicker()
    {
        Fat05* w = selection();
        w->codforw->setText(u"1"_s);
        // F3 opens the distributor list for the box it is pressed in. The choice fills the address
        // boxes as well as the name.
        QTest::keyClick(w->codforw, Qt::Key_F3);
        auto* pick = qobject_cast<PickListWindow*>(registry_->find(u"for04"_s));
        QVERIFY(pick);
        pickFirst(pick);
        QCOMPARE(w->desforw->text(), u"MESSAGGERIE LIBRARIE"_s);
        QCOMPARE(w->indirw->text(), u"VIA VERDI 1"_s);
        QCOMPARE(w->capw->text(), u"20100"_s);
        QCOMPARE(w->localiw->text(), u"MILANO"_s);
    }

    // The three pickers are used in turn: the site list is opened after the distributor is chosen
    // and offers that distributor's site 3. Each choice lands in its own code and description
    // boxes.
    void editorPickers()
    {
        Fat07* e = editor(8, true);
        e->codforw->setText(u"1"_s);
        QTest::keyClick(e->codforw, Qt::Key_F3);
        pickFirst(qobject_cast<PickListWindow*>(registry_->find(u"for04"_s)));
        QCOMPARE(e->codforw->text(), u"1"_s);
        QCOMPARE(e->desforw->text(), u"MESSAGGERIE LIBRARIE"_s);
        // A for an accepted distributor, against the S that a suspended one leaves.
        QCOMPARE(e->esito_scelta_anag(), u"A"_s);
        QTest::keyClick(e->codsedw, Qt::Key_F3);
        pickFirst(qobject_cast<PickListWindow*>(registry_->find(u"sed06"_s)));
        QCOMPARE(e->codsedw->text(), u"3"_s);
        QCOMPARE(e->desedew->text(), u"MAGAZZINO NORD"_s);
        QCOMPARE(e->indisew->text(), u"VIA NORD 3"_s);
        QTest::keyClick(e->codtraw, Qt::Key_F3);
        pickFirst(qobject_cast<PickListWindow*>(registry_->find(u"tra04"_s)));
        QCOMPARE(e->codtraw->text(), u"5"_s);
        QCOMPARE(e->destraw->text(), u"CORRIERE ESPRESSO"_s);
        // Picking saves nothing; the date's Enter saves it all.
        QCOMPARE(headers(), 0);
        enter(e->dataw);
        QCOMPARE(value(u"SELECT codtra FROM reste WHERE numero = 8"_s).toInt(), 5);
        QCOMPARE(value(u"SELECT codsede FROM reste WHERE numero = 8"_s).toInt(), 3);
        // F4 in the carrier box opens nothing yet.
        QTest::keyClick(e->codtraw, Qt::Key_F4);
        QVERIFY(msgs_.shown.isEmpty());
    }

    // Moving on from stored return 5 lands on 6, which is not stored and so counts as new. Moving
    // back finds 5 again. Neither step consults the counter, unlike Command4, which proposes the
    // last number plus one, 7 + 1 = 8.
    void previousNextNew()
    {
        storeReturn(5);
        Fat07* e = editor(5);
        e->Command11->click();
        QCOMPARE(e->numerw->text(), u"6"_s);
        QVERIFY(e->nuovo());
        e->Command12->click();
        QCOMPARE(e->numerw->text(), u"5"_s);
        QVERIFY(!e->nuovo());
        e->Command4->click();
        QCOMPARE(e->numerw->text(), u"8"_s);
        // The new-number button's proposal is taken from the counter at the save.
        run(inst_->db(), u"UPDATE numeri SET ultnum = 9 WHERE tipo = 'B2' AND anno = 2026"_s);
        e->codforw->setText(u"1"_s);
        enter(e->codforw);
        QCOMPARE(e->numerw->text(), u"10"_s);
        QCOMPARE(ultnum(), 10);
        e->Command2->click();
        QVERIFY(!isOpen(u"fat07"_s));
    }

    // --- The line row ---

    void titleLoadedThenSaved()
    {
        // Follows one title through its whole course. Loading proposes the quantity kept in
        // `qtares` without using it up, saving moves that quantity to `qultres` and takes it off
        // the stock, and loading the title again changes the existing line.
        Fat07* e = returnWithTitles();
        e->codarw->setText(kResoA);
        enter(e->codarw);
        QCOMPARE(e->quanw->text(), u"5"_s);
        QCOMPARE(e->prezzow->text(), u"12,50"_s);
        QCOMPARE(e->descrw->text(), u"I PROMESSI SPOSI"_s);
        QCOMPARE(e->Ivaw->text(), u"04"_s);
        QCOMPARE(e->giacew->text(), u"10"_s);
        QCOMPARE(e->focusWidget(), e->quanw);
        // The proposal stays on the title until a line is saved.
        e->Command7->setEnabled(true);
        e->Command7->click();
        QVERIFY(e->quanw->text().isEmpty());
        QCOMPARE(value(u"SELECT qtares FROM articoli WHERE codart = :c"_s, {{u"c"_s, kResoA}}).toInt(), 5);
        // No quantity is given, so the proposed 5 is saved. This sets `qtares` to 0 and `qultres`
        // to 5, and the stock falls from 10 to 5.
        saveTitle(e, kResoA);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(value(u"SELECT qtares FROM articoli WHERE codart = :c"_s, {{u"c"_s, kResoA}}).toInt(), 0);
        QCOMPARE(value(u"SELECT qultres FROM articoli WHERE codart = :c"_s, {{u"c"_s, kResoA}}).toInt(), 5);
        QCOMPARE(qgia(kResoA), 5);
        QCOMPARE(e->lines()->lines()->rowCount(), 1);
        for (QLineEdit* b : {e->codarw, e->quanw, e->prezzow, e->descrw, e->giacew})
            QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName()));
        QCOMPARE(e->statow->text(), u"V"_s);
        QCOMPARE(e->focusWidget(), e->codarw);
        // Five copies at 12,50 make 62,50. VAT at 4 % adds 2,50, which gives the total of 65,00.
        QCOMPARE(e->timplw->text(), u"62,50"_s);
        QCOMPARE(e->totalew->text(), u"65,00"_s);
        QCOMPARE(e->bnsw->text(), u"2"_s);
        // Enter on a title already in the return loads its line for change.
        e->codarw->setText(kResoA);
        enter(e->codarw);
        QCOMPARE(e->riga_sel(), 1);
        QCOMPARE(e->quanw->text(), u"5"_s);
        e->quanw->setText(u"3"_s);
        enter(e->quanw);
        enter(e->prezzow);
        QCOMPARE(e->lines()->lines()->rowCount(), 1);
        // Changing the line from 5 to 3 gives back the old quantity before taking the new one: 5 +
        // 5 - 3 = 7. Taking off the new quantity alone would leave 2.
        QCOMPARE(qgia(kResoA), 7);
    }

    // Goes through the refusals of the line row one after another in the same editor. Each step
    // sets again the boxes that the previous one spoiled, so their order matters. The line table
    // is counted after the first three refusals and must still be empty.
    void lineBoxes()
    {
        Fat07* e = returnWithTitles();
        // A dot typed in the quantity reads as a comma, the box padded to 15.
        e->quanw->setFocus();
        QTest::keyClicks(e->quanw, u"12.5"_s);
        enter(e->quanw);
        QCOMPARE(e->quanw->text(), u"12,5           "_s);
        QCOMPARE(e->focusWidget(), e->prezzow);
        // ... and is refused as no whole number; nothing written.
        e->codarw->setText(kResoA);
        e->prezzow->setText(u"10"_s);
        e->Ivaw->setText(u"04"_s);
        // Enter in this box runs the checks of the line, as it does in the kind and unit boxes
        // further down. The focus goes back to the box at fault, not to the one where Enter was
        // pressed.
        enter(e->Ivaw);
        QCOMPARE(msgs_.lastPrompt(), u"La quantità non contiene dati validi !!!"_s);
        QCOMPARE(e->focusWidget(), e->quanw);
        // A small letter in the kind.
        e->quanw->setText(u"2"_s);
        // The kind is compared with its capital letter as typed, so v is refused although V is
        // valid.
        e->statow->setText(u"v"_s);
        enter(e->statow);
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Immettere solo V=Vendita,O=Omaggi,S=Sconto merci ..."_s);
        QCOMPARE(e->focusWidget(), e->statow);
        // An empty quantity shows 0 and is refused.
        e->statow->setText(u"V"_s);
        e->quanw->clear();
        enter(e->umw);
        QCOMPARE(e->quanw->text(), u"0"_s);
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Quantità immessa è zero ..."_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM resmo"_s).toInt(), 0);
        // An unknown title.
        e->quanw->clear();
        e->prezzow->clear();
        e->codarw->setText(u"0000000000001"_s);
        enter(e->codarw);
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Articolo non presente Listino ..."_s);
        // A failed search puts 0 in the price box, which had just been emptied.
        QCOMPARE(e->prezzow->text(), u"0"_s);
        // F3 in the VAT box opens the VAT pick-list, whose choice lands there.
        QTest::keyClick(e->Ivaw, Qt::Key_F3);
        auto* vat = qobject_cast<PickListWindow*>(registry_->find(u"ali02"_s));
        QVERIFY(vat);
        vat->grid()->selectRow(0);
        // Read before Return is pressed, because the list closes on the choice and the flush below
        // may destroy it.
        const QString first = vat->grid()->model()->index(0, 0).data().toString().trimmed();
        QTest::keyClick(vat->grid(), Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(e->Ivaw->text().trimmed(), first);
        // Enter in an empty EAN box does nothing.
        const int shown = int(msgs_.shown.size());
        e->eanw->clear();
        enter(e->eanw);
        QCOMPARE(int(msgs_.shown.size()), shown);
    }

    // A note line has no title and a quantity of 0, both of which an ordinary line would be
    // refused for. The button switches the row to notes and a second click does not switch it
    // back. Saving the note returns the row to kind AR and the button to its first caption.
    void noteLine()
    {
        Fat07* e = returnWithTitles();
        e->Command8->click();
        e->Command8->click();   // twice is once
        QCOMPARE(e->tipo_riga(), u"NO"_s);
        QCOMPARE(e->Command8->text(), u"Ins.Note"_s);
        QCOMPARE(e->focusWidget(), e->descrw);
        QCOMPARE(e->quanw->text(), u"0"_s);
        e->descrw->setText(u"RESO PER DIFETTO DI STAMPA"_s);
        enter(e->prezzow);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(value(u"SELECT tipmov FROM resmo"_s).toString(), u"NO"_s);
        QCOMPARE(e->tipo_riga(), u"AR"_s);
        QCOMPARE(e->Command8->text(), u"Note"_s);
    }

    void gridChoiceAndDelete()
    {
        Fat07* e = returnWithTitles();
        saveTitle(e, kResoA, u"4"_s);
        saveTitle(e, kResoB, u"3"_s);
        QCOMPARE(qgia(kResoB), 7);
        QTableView* grid = e->lines()->grid();
        grid->setCurrentIndex(grid->model()->index(1, 1));
        QCOMPARE(e->riga_sel(), 2);
        QCOMPARE(e->codarw->text(), kResoB);
        QCOMPARE(e->quanw->text(), u"3"_s);
        QCOMPARE(e->prezzow->text(), u"20,00"_s);
        QVERIFY(e->Command3->isEnabled() && e->Command7->isEnabled());
        QCOMPARE(e->focusWidget(), e->codarw);
        // Blocked: the delete is refused.
        run(inst_->db(), u"UPDATE reste SET fl1ts = 'T'"_s);
        e->Command3->click();
        QCOMPARE(msgs_.lastPrompt(), kNonModificabile);
        QCOMPARE(e->lines()->lines()->rowCount(), 2);
        run(inst_->db(), u"UPDATE reste SET fl1ts = 'F'"_s);
        e->Command3->click();
        QCOMPARE(e->lines()->lines()->rowCount(), 1);
        // Deleting the line of 3 copies returns them to the stock, 7 + 3 = 10. The chosen line
        // goes back to 0, which means none.
        QCOMPARE(qgia(kResoB), 10);
        QCOMPARE(e->prezzow->text(), u"0"_s);
        QCOMPARE(e->riga_sel(), 0);
        QVERIFY(!e->Command3->isEnabled());
        QCOMPARE(e->quantiw->text(), u"4,00"_s);
    }

    void sortByDescription()
    {
        Fat07* e = returnWithTitles();
        saveTitle(e, kResoA, u"1"_s);   // I PROMESSI SPOSI
        saveTitle(e, kResoB, u"1"_s);   // IL GATTOPARDO
        // The direction is kept in the session with a trailing blank after ASC, and the
        // comparisons below expect that exact text.
        session_->verso_ordine = u"ASC "_s;
        QTableView* grid = e->lines()->grid();
        const auto first = [&] { return e->lines()->lines()->line(0).value(u"Descrizione"_s).toString(); };
        // The double-click signal is emitted by hand. The direction is turned round before the
        // sort, so starting from ASC the first double-click sorts downwards. The two titles differ
        // at their second character, a blank against an L, and the blank comes first in ascending
        // order.
        emit grid->doubleClicked(grid->model()->index(0, 0));
        QCOMPARE(session_->verso_ordine, u"DESC"_s);
        QCOMPARE(first(), u"IL GATTOPARDO"_s);
        emit grid->doubleClicked(grid->model()->index(0, 0));
        QCOMPARE(session_->verso_ordine, u"ASC "_s);
        QCOMPARE(first(), u"I PROMESSI SPOSI"_s);
    }

    // The title travels back through two windows: F3 opens the search, the search opens the list,
    // and Return in the list fills the line row of the editor. Both windows must be closed
    // afterwards, and the focus waits on the quantity as if the code had been typed.
    void titleFromTheBrowser()
    {
        Fat07* e = returnWithTitles();
        QTest::keyClick(e->codarw, Qt::Key_F3);
        auto* search = qobject_cast<Lis01*>(registry_->find(u"lis01"_s));
        QVERIFY(search);
        search->codw->setText(kResoB);
        search->selez();
        auto* list = qobject_cast<Art06*>(registry_->find(u"art06"_s));
        QVERIFY(list);
        list->flex1->setFocus();
        QTest::keyClick(list->flex1, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(e->codarw->text(), kResoB);
        QCOMPARE(e->descrw->text(), u"IL GATTOPARDO"_s);
        QCOMPARE(e->prezzow->text(), u"20,00"_s);
        QCOMPARE(e->focusWidget(), e->quanw);
        QVERIFY(!isOpen(u"art06"_s));
        QVERIFY(!isOpen(u"lis01"_s));
    }

    void deleteAndBlock()
    {
        Fat07* e = returnWithTitles();
        saveTitle(e, kResoA, u"4"_s);
        // storeReturn() does not move the counter, so it is set to 8 here as a real save would
        // have left it. Deleting the return with the last number can then step the counter back to
        // 7.
        run(inst_->db(), u"UPDATE numeri SET ultnum = 8 WHERE codutente = 1 AND tipo = 'B2' AND anno = 2026"_s);
        // The block, twice.
        msgs_.answers = {Msg::AnswerYes, Msg::AnswerOk, Msg::AnswerYes, Msg::AnswerOk};
        e->Command10->click();
        QCOMPARE(msgs_.lastPrompt(), kBloccata);
        QCOMPARE(msgs_.shown.last().title, u"Blocca/Sblocca Fattura"_s);
        e->Command10->click();
        QCOMPARE(msgs_.lastPrompt(), kSbloccata);
        // No to the whole delete: nothing changes.
        e->Command6->click();
        QCOMPARE(msgs_.shown.last().title, u"Cancellazione Fattura"_s);
        QVERIFY(isOpen(u"fat07"_s));
        msgs_.answers = {Msg::AnswerYes};
        e->Command6->click();
        QVERIFY(!openedEditor());
        QCOMPARE(headers(), 0);
        // Deleting the return also undoes its line, and the 4 copies go back to the stock.
        QCOMPARE(qgia(kResoA), 10);
        QCOMPARE(ultnum(), 7);
        // A return never stored: the editor closes, nothing written.
        e = editor(9, true);
        msgs_.answers = {Msg::AnswerYes};
        e->Command10->click();
        QCOMPARE(msgs_.lastPrompt(), kNonMemorizzata);
        msgs_.answers = {Msg::AnswerYes};
        e->Command6->click();
        QVERIFY(!openedEditor());
        QCOMPARE(ultnum(), 7);
    }

    void recalculateAndStampDuty()
    {
        Fat07* e = returnWithTitles();
        // No line yet: each recalculation proposes the next line number.
        QCOMPARE(e->bnsw->text(), u"1"_s);
        e->Command1->click();
        QCOMPARE(e->bnsw->text(), u"2"_s);
        e->bnsw->clear();
        saveTitle(e, kResoA, u"10"_s);
        // The line's discount and the amount a line save stores with it.
        run(inst_->db(), u"UPDATE resmo SET sconto = 30, totrig = 875000"_s);
        e->Command1->click();
        QCOMPARE(e->timplw->text(), u"125,00"_s);
        QCOMPARE(e->tsconw->text(), u"37,50"_s);
        QCOMPARE(e->timpw->text(), u"87,50"_s);
        QCOMPARE(e->tivaw->text(), u"3,50"_s);
        QCOMPARE(e->totalew->text(), u"91,00"_s);
        e->bolliw->setText(u"2,00"_s);
        enter(e->bolliw);
        // The stamp duty is added to the total without VAT: 91,00 + 2,00 = 93,00. Enter also
        // stores it in the header.
        QCOMPARE(e->totalew->text(), u"93,00"_s);
        QCOMPARE(currencyFromVariant(value(u"SELECT bolli FROM reste"_s)), Currency::fromWhole(2));
        // F12 in the code box closes the editor and lists the returns of its distributor.
        storeReturn(20, {{u"cliente"_s, 2}});
        QTest::keyClick(e->codarw, Qt::Key_F12);
        QVERIFY(!openedEditor());
        auto* l = qobject_cast<Fat06*>(registry_->find(u"fat06"_s));
        QVERIFY(l);
        QCOMPARE(l->righe().size(), 1);
        QCOMPARE(l->righe()[0].numero, 8);
    }

    // --- fat06 ---

    Fat06* list(const QVariantMap& more = {})
    {
        // Builds the same map of bounds that the selection window would send, with entries of
        // `more` replacing those of the same key. The map travels in the request's values, not in
        // its document reference.
        SelezioneResi s;
        s.codutente = 1;
        s.anno = 2026;
        s.cod_tipo_reso = u"DDTRESFOR"_s;
        s.serie_num_reso = u"B2"_s;
        QVariantMap v = s.values();
        for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
        OpenRequest r;
        r.values = v;
        return qobject_cast<Fat06*>(registry_->open(u"fat06"_s, r));
    }

    void listOpensRowUnderItsSeries_data()
    {
        QTest::addColumn<int>("how");   // 0 "Gestione ", 1 double-click, 2 Enter
        QTest::newRow("Gestione") << 0;
        QTest::newRow("double-click") << 1;
        QTest::newRow("Enter") << 2;
    }
    void listOpensRowUnderItsSeries()
    {
        QFETCH(int, how);
        // This return differs from the selection in both series and type, yet it is listed,
        // because the selection's bounds do not restrict the rows to them. The editor must then be
        // opened with the row's own series.
        storeReturn(4, {{u"codtipdoc"_s, u"F1"_s}, {u"tipodoc"_s, u"RESOFAT"_s}, {u"cliente"_s, 2}});
        storeReturn(5);
        Fat06* l = list();
        QVERIFY(l);
        QCOMPARE(l->righe().size(), 2);
        QVERIFY(l->flex1->isColumnHidden(10));
        l->flex1->setCurrentIndex(l->flex1->model()->index(0, 1));
        if (how == 0)
            l->Command4->click();
        else if (how == 1)
            emit l->flex1->doubleClicked(l->flex1->currentIndex());
        else
            QTest::keyClick(l->flex1, Qt::Key_Return);
        Fat07* e = openedEditor();
        QVERIFY(e);
        QCOMPARE(e->documento().serie, u"F1"_s);
        QCOMPARE(e->documento().numero, 4);
        QCOMPARE(e->cod_tipo_reso(), u"RESOFAT"_s);
        QVERIFY(!e->nuovo());
        // The list stays open behind the editor, whereas the selection window closes when it opens
        // one.
        QVERIFY(isOpen(u"fat06"_s));
        // Saving it rewrites the stored return, never a copy under the selection's series.
        enter(e->dataw);
        QCOMPARE(headers(), 2);
    }

    void listEmptyRowAndExit()
    {
        Fat06* l = list();
        QVERIFY(l->righe().isEmpty());
        for (QPushButton* b : {l->Command4, l->Command1}) {
            // Clearing the record makes the prompt checked below belong to this button and not to
            // the one before.
            msgs_.shown.clear();
            b->click();
            QCOMPARE(msgs_.lastPrompt(), kSelezionaReso);
        }
        QVERIFY(!openedEditor());
        // isHidden() tells whether the box itself was hidden, even when its window is not on
        // screen.
        QVERIFY(l->timpw->isHidden());
        l->Command5->click();
        QVERIFY(!l->timpw->isHidden());
        QVERIFY(l->timpw->text().isEmpty());
        QTest::keyClick(l->flex1, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isOpen(u"fat06"_s));
        // Nothing in this test opened the selection, so its presence shows that leaving the list
        // brings it up.
        QVERIFY(isOpen(u"fat05"_s));
    }

    void listTotals()
    {
        // The amounts are beyond 32 bits, so the sums have to be made in 64. Taxable 1.234.567,00
        // + 12,50 gives 1.234.579,50. The second return has no VAT or total stored and adds
        // nothing to those two sums.
        storeReturn(1, {{u"totimp"_s, 12345670000LL}, {u"totiva"_s, 220000}, {u"totale"_s, 12345890000LL}});
        storeReturn(2, {{u"totimp"_s, 125000}});
        Fat06* l = list();
        // The grid drops the trailing zero, while the total boxes keep two decimals.
        QCOMPARE(l->flex1->model()->index(1, 4).data().toString(), u"12,5"_s);
        // The second click must start its sums from zero again, otherwise the totals would double.
        for (int twice = 0; twice < 2; ++twice) {
            l->Command5->click();
            QCOMPARE(l->timpw->text(), u"1.234.579,50"_s);
            QCOMPARE(l->tivaw->text(), u"22,00"_s);
            QCOMPARE(l->totaw->text(), u"1.234.589,00"_s);
        }
    }

    void listPrintsWithTheBoxes()
    {
        if (!session_->printers.names().isEmpty()) QSKIP("printers installed: the listing would go to paper");
        storeReturn(5, {{u"dsccliente"_s, u"MESSAGGERIE LIBRARIE"_s}, {u"totimp"_s, 125000}, {u"totiva"_s, 5000},
                        {u"totale"_s, 130000}});
        Fat06* l = list();
        // Takes the file path from the last line of the latest message and reads the PDF back as
        // text. When no file was reported it returns the message itself, so that a failed check
        // shows what happened. simplified() folds line breaks and runs of blanks, which the texts
        // searched for rely on.
        const auto printed = [&] {
            const QString saved = msgs_.lastPrompt().split(u'\n').last();
            const QString prefix = u"Elenco salvato nel file "_s;
            if (!saved.startsWith(prefix)) return u"<nessun file: %1>"_s.arg(msgs_.lastPrompt());
            return pdfText(saved.mid(prefix.size())).simplified();
        };
        l->Command2->click();
        QString text = printed();
        QVERIFY2(text.contains(u"ELENCO RESI DISTRIBUTORI"_s), qPrintable(text));
        QVERIFY2(text.contains(u"5 04/05/2026 MESSAGGERIE LIBRARIE"_s), qPrintable(text));
        // The footer prints the total boxes as they stand. Before Command5 has filled them, the
        // labels appear with no figures.
        QVERIFY2(text.contains(u"Totali Imponibile = Iva = Totale ="_s), qPrintable(text));
        l->Command5->click();
        l->Command2->click();
        text = printed();
        QVERIFY2(text.contains(u"Totali Imponibile = 12,50 Iva = 0,50 Totale = 13,00"_s), qPrintable(text));
    }

    void listPrintWaitsForPrint()
    {
        storeReturn(5);
        // No row is chosen by hand. A list that has rows already counts one as chosen, so this
        // gets past the request to select a return that an empty list gives.
        Fat06* l = list();
        l->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Funzione non ancora disponibile ..."_s);
        QVERIFY(isOpen(u"fat06"_s));
    }

    // --- Stampa Reso ---

    // Return 8 with one title line of 100,00 at 22 %, its totals stored by the editor.
    Bol02d* completion(qint16 anno = 2026, const QVariantMap& more = {})
    {
        QVariantMap h{{u"anno"_s, anno}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) h.insert(it.key(), it.value());
        storeReturn(8, h);
        insertRow(inst_->db(), u"resmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, 8}, {u"codtipdoc"_s, u"B2"_s}, {u"bns"_s, 1},
                   {u"articoli"_s, u"TITOLO"_s}, {u"quantita"_s, 1}, {u"colli"_s, 1}, {u"tipmov"_s, u"AR"_s},
                   {u"prezzo"_s, 1000000}, {u"totrig"_s, 1000000}, {u"iva"_s, u"22"_s}, {u"bflag1"_s, u"V"_s}});
        // Opening the editor is more than a way to the button: the header has no totals mark, so
        // the editor works them out and stores them, 100,00 plus 22,00 making 1220000. The
        // completion window is then opened from it.
        Fat07* e = editor(8, false, u"B2"_s, anno);
        if (!e) qFatal("editor not open");
        e->Command9->click();
        return qobject_cast<Bol02d*>(registry_->find(u"bol02d"_s));
    }
    // A column name cannot be bound as a parameter, so it is put into the text. The year is not in
    // the condition, so this suits tests with a single return 8.
    qint64 stored(const QString& field)
    {
        return value(u"SELECT %1 FROM reste WHERE numero = 8"_s.arg(field)).toLongLong();
    }

    // The four combos are preset by code: cause 2, and code 1 for carriage, care and appearance.
    // The expected texts are read from their tables, so the check does not depend on wording or on
    // the order of the entries. The extra cause makes sure there is more than the preset one to
    // choose from.
    void completionPresets()
    {
        run(inst_->db(), u"INSERT INTO causave (codcau, dsccausale) VALUES (7, 'ZETA')"_s);
        Bol02d* w = completion();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Stampa Reso"_s);
        QCOMPARE(w->data2w->text(), kOggiReso.addDays(1).toString(u"dd/MM/yyyy"_s));
        QVERIFY(!w->oraw->text().isEmpty());
        QCOMPARE(w->numbow->text(), u"8"_s);
        QCOMPARE(w->annobow->text(), u"2026"_s);
        QCOMPARE(w->totimpw->text(), u"100,00"_s);
        QCOMPARE(w->totivaw->text(), u"22,00"_s);
        QCOMPARE(w->totalew->text(), u"122,00"_s);
        QCOMPARE(w->DBCombo4->currentText(), value(u"SELECT dsccausale FROM causave WHERE codcau = 2"_s).toString().trimmed());
        QCOMPARE(w->DBCombo2->currentText(), value(u"SELECT dscporto FROM porto WHERE codpor = 1"_s).toString().trimmed());
        QCOMPARE(w->DBCombo3->currentText(), value(u"SELECT dsccura FROM acura WHERE codcur = 1"_s).toString().trimmed());
        QCOMPARE(w->DBCombo1->currentText(), value(u"SELECT dscaspetto FROM aspetto WHERE codasp = 1"_s).toString().trimmed());
        for (QComboBox* c : {w->DBCombo1, w->DBCombo2, w->DBCombo3, w->DBCombo4}) QVERIFY(c->count() > 0);
    }

    void completionFocusColours()
    {
        Bol02d* w = completion();
        w->show();
        w->activateWindow();
        const auto colour = [](QWidget* b) {
            // Samples one pixel near the right edge at half height. Both boxes are emptied first,
            // so that no text lies under it.
            const QImage img = b->grab().toImage();
            return QColor(img.pixel(img.width() - 4, img.height() / 2));
        };
        w->notew->clear();
        w->spesew->clear();
        w->spesew->setFocus();
        // The offscreen window may not become active, and then setFocus() alone delivers no focus
        // event. Sending one directly makes the box repaint in its focus colour.
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(w->spesew, &in);
        QCOMPARE(colour(w->spesew), QColor(0x80, 0xFF, 0x80));
        QCOMPARE(colour(w->notew), QColor(0xE0, 0xE0, 0xE0));
    }

    void completionCharge_data()
    {
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("ivaTrasporto");
        QTest::addColumn<QString>("previewVat");
        QTest::addColumn<QString>("previewTotal");
        QTest::addColumn<qint64>("spese");
        QTest::addColumn<qint64>("imspes");
        QTest::newRow("empty charge") << QString() << u"22"_s << u"22,00"_s << u"122,00"_s << 0LL << 0LL;
        // A charge of 100,00 at 22 % adds 22,00 of VAT, so VAT goes from 22,00 to 44,00 and the
        // total from 122,00 to 244,00. With no transport code, in the next row, the charge carries
        // no VAT and the total is 222,00.
        QTest::newRow("100 at 22 %") << u"100"_s << u"22"_s << u"44,00"_s << u"244,00"_s << 1000000LL << 220000LL;
        QTest::newRow("no transport code") << u"100"_s << QString() << u"22,00"_s << u"222,00"_s << 1000000LL << 0LL;
    }
    void completionCharge()
    {
        QFETCH(QString, charge);
        QFETCH(QString, ivaTrasporto);
        session_->settings.iva_trasporto = FixedText<2>(ivaTrasporto);
        Bol02d* w = completion();
        w->spesew->setText(charge);
        enter(w->spesew);
        enter(w->spesew);   // twice: the charge's VAT once
        QTEST(w->totivaw->text(), "previewVat");
        QTEST(w->totalew->text(), "previewTotal");
        if (charge.isEmpty()) QCOMPARE(w->spesew->text(), u"0"_s);
        // The second round confirms the same return again without typing the charge, which now
        // comes from the stored header. If it were added to totals that already include it, the
        // sums below would differ from those of the first round.
        for (int twice = 0; twice < 2; ++twice) {
            if (twice == 1) {
                // The confirmation closed both the completion window and the editor, so the way to
                // the window starts again from the editor.
                Fat07* e = editor(8);
                e->Command9->click();
                w = qobject_cast<Bol02d*>(registry_->find(u"bol02d"_s));
                QVERIFY(w);
            }
            w->Command2->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTEST(stored(u"spese"_s), "spese");
            QTEST(stored(u"imspes"_s), "imspes");
            // The goods alone in the taxable total; the charge and its VAT counted once.
            QCOMPARE(stored(u"totimp"_s), 1000000);
            QCOMPARE(stored(u"totiva"_s), 220000 + stored(u"imspes"_s));
            // For 100 at 22 % this is 1220000 + 1000000 + 220000 = 2440000, the 244,00 shown in
            // the preview.
            QCOMPARE(stored(u"totale"_s), 1220000 + stored(u"spese"_s) + stored(u"imspes"_s));
        }
        QVERIFY(!isOpen(u"bol02d"_s));
        QVERIFY(!isOpen(u"fat07"_s));
        QVERIFY(isOpen(u"fat05"_s));
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Funzione non ancora disponibile ..."_s);
    }

    void completionTexts()
    {
        // The description has 30 characters and must be changed before the window opens, since it
        // is the one preset in the combo. It is stored cut to 25, while a shorter text is filled
        // up with blanks to 25.
        run(inst_->db(), u"UPDATE aspetto SET dscaspetto = 'UNA DESCRIZIONE DI TRENTA CARA' WHERE codasp = 1"_s);
        Bol02d* w = completion();
        // The combos accept text that is not in their table.
        w->DBCombo3->setEditText(u"BREVE"_s);
        w->Command2->click();
        QCOMPARE(value(u"SELECT aspetto FROM reste"_s).toString().size(), 25);
        QCOMPARE(value(u"SELECT aspetto FROM reste"_s).toString(), u"UNA DESCRIZIONE DI TRENTA"_s);
        QCOMPARE(value(u"SELECT acura FROM reste"_s).toString(), u"BREVE"_s.leftJustified(25));
        QCOMPARE(value(u"SELECT dataus FROM reste"_s).toDate(), kOggiReso.addDays(1));
    }

    void completionRefusals_data()
    {
        // Holds the object name by which the test finds the box, so a renamed box would yield a
        // null pointer there.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such day") << u"data1w"_s << u"31/02/2024"_s << u"La data inserita non è corretta !!!"_s;
        QTest::newRow("exit date") << u"data2w"_s << u"31/02/2024"_s << u"La data inserita non è corretta !!!"_s;
        QTest::newRow("emptied date") << u"data1w"_s << QString() << u"Inserire la data !!!"_s;
        QTest::newRow("time") << u"oraw"_s << u"25:99"_s << kOraErrata;
        QTest::newRow("charge") << u"spesew"_s << u"abc"_s << u"Il campo Spese Trasporto non contiene dati validi !!!"_s;
        QTest::newRow("weight") << u"pesow"_s << u"tanto"_s << u"Il campo Peso(Kg) non contiene dati validi !!!"_s;
        QTest::newRow("packages") << u"colliw"_s << u"2,5"_s << u"Il campo Nr.Colli non contiene dati validi !!!"_s;
    }
    void completionRefusals()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Bol02d* w = completion();
        w->findChild<QLineEdit*>(box)->setText(text);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), message);
        QVERIFY(isOpen(u"bol02d"_s));
        // The checks run before the first write. After a refusal the exit time and the charge are
        // still unset, and the total is the one stored when the editor opened.
        QVERIFY(value(u"SELECT oraus FROM reste"_s).toString().isEmpty());
        QVERIFY(value(u"SELECT spese FROM reste"_s).isNull());
        QCOMPARE(stored(u"totale"_s), 1220000);
    }

    void completionBlockedStillPrints()
    {
        Bol02d* w = completion(2026, {{u"fl1ts"_s, u"T"_s}});
        w->spesew->setText(u"100"_s);
        w->Command2->click();
        // The refusal to update is the last message but one because the print still follows and
        // shows its own. A blocked return can thus be printed, but the charge typed here is not
        // stored.
        QCOMPARE(msgs_.shown.at(msgs_.shown.size() - 2).prompt, kNonAggiornabile);
        QVERIFY(value(u"SELECT spese FROM reste"_s).isNull());
        QVERIFY(!isOpen(u"fat07"_s));
    }

    // Two returns share the number 8 in different years. The charge must reach the one of the
    // editor's year and leave the other unset, which would fail if the working year of the session
    // were used in the key.
    void completionOfAnotherYear()
    {
        // The working year is 2026; the editor holds return 8 of 2025, and 8 of 2026 exists too.
        storeReturn(8);
        Bol02d* w = completion(2025);
        QCOMPARE(w->annobow->text(), u"2025"_s);
        w->spesew->setText(u"10"_s);
        w->Command2->click();
        QCOMPARE(value(u"SELECT spese FROM reste WHERE anno = 2025"_s).toLongLong(), 100000);
        QVERIFY(value(u"SELECT spese FROM reste WHERE anno = 2026"_s).isNull());
    }

    // --- Creazione DDT ---

    Bol02b* second(const QString& tipo, const QVariantMap& more = {})
    {
        // Opens the window directly, without an editor. The type goes in the request, while the
        // stored header keeps its own DDTRESFOR, so the tests can pass a different type or none.
        storeReturn(8, more);
        OpenRequest r;
        r.documento = RifDocumento{tipo, u"B2"_s, 2026, 8, false};
        return qobject_cast<Bol02b*>(registry_->open(u"bol02b"_s, r));
    }

    void secondWindowCause_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("cause");   // 0: the stored text
        // Cause 2 belongs to DDTRESFOR, and another type or an empty one falls back to cause 1. A
        // text already stored in the header wins over both.
        QTest::newRow("DDTRESFOR") << u"DDTRESFOR"_s << QString() << 2;
        QTest::newRow("another type") << u"RESOFAT"_s << QString() << 1;
        QTest::newRow("no type") << QString() << QString() << 1;
        QTest::newRow("stored cause kept") << u"DDTRESFOR"_s << u"CAUSALE SCRITTA"_s << 0;
    }
    void secondWindowCause()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, stored);
        QFETCH(int, cause);
        QVariantMap more;
        // The column is left unset when the row has no text, which is what makes the window choose
        // a preset.
        if (!stored.isEmpty()) more.insert(u"causa"_s, stored);
        Bol02b* w = second(tipo, more);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Creazione DDT"_s);
        // isVisibleTo() tells whether the box would appear if its window were shown, so the test
        // holds without showing it.
        QVERIFY(!w->totimpw->isVisibleTo(w));
        const QString expected = cause == 0 ? stored
            : value(u"SELECT dsccausale FROM causave WHERE codcau = %1"_s.arg(cause)).toString().trimmed();
        // Without this check a cause missing from the table would give an empty text, and an empty
        // combo would pass the comparison below.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(w->DBCombo4->currentText(), expected);
    }

    void secondWindowWritesTransportOnly()
    {
        // Stored combo texts are kept; the charge changes no total; a blocked return is written too.
        Bol02b* w = second(u"DDTRESFOR"_s, {{u"porto"_s, u"PORTO SCRITTO"_s}, {u"acura"_s, u"VETTORE SCRITTO"_s},
                                            {u"aspetto"_s, u"SCATOLE"_s}, {u"fl1ts"_s, u"T"_s},
                                            {u"totale"_s, 500000}, {u"spese"_s, 125000}});
        QCOMPARE(w->DBCombo2->currentText(), u"PORTO SCRITTO"_s);
        QCOMPARE(w->DBCombo3->currentText(), u"VETTORE SCRITTO"_s);
        QCOMPARE(w->DBCombo1->currentText(), u"SCATOLE"_s);
        QCOMPARE(w->spesew->text(), u"12,50"_s);
        QVERIFY(w->DBCombo2->count() > 0);
        w->spesew->setText(u"100"_s);
        enter(w->spesew);
        // Enter on the charge gives no preview of the totals in this window. The stored total
        // stays at 500000 and the charge's VAT stays unset, although the charge itself changes
        // from 125000 to 1000000.
        QVERIFY(w->totalew->text().isEmpty());
        w->Command2->click();
        QCOMPARE(value(u"SELECT spese FROM reste"_s).toLongLong(), 1000000);
        QCOMPARE(value(u"SELECT totale FROM reste"_s).toLongLong(), 500000);
        QVERIFY(value(u"SELECT imspes FROM reste"_s).isNull());
        QCOMPARE(value(u"SELECT porto FROM reste"_s).toString(), u"PORTO SCRITTO"_s.leftJustified(25));
        // The confirmation also writes the return's own number into this column.
        QCOMPARE(value(u"SELECT numfa FROM reste"_s).toInt(), 8);
        QVERIFY(!isOpen(u"bol02b"_s));
    }

    // --- Crea Doc ---

    void creaDocChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        QTest::newRow("no distributor") << QString() << u"15/06/2026"_s << int(Msg::AnswerYes)
                                        << kInserireDistributore << 0;
        QTest::newRow("bad date") << u"1"_s << u"31/02/2024"_s << int(Msg::AnswerYes)
                                  << u"La data inserita non è corretta !!!"_s << 0;
        QTest::newRow("answered No") << u"1"_s << u"15/06/2026"_s << int(Msg::AnswerNo) << kCreaDocDomanda << 0;
        // The last prompt is the question itself in both answered rows. With Yes this also shows
        // that creating the line brings no further message.
        QTest::newRow("Yes") << u"1"_s << u"15/06/2026"_s << int(Msg::AnswerYes) << kCreaDocDomanda << 1;
    }
    void creaDocChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, date);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(int, lines);
        Fat07* e = returnWithTitles();
        // Titles are matched to the distributor by name, so the name has to be the one that code 1
        // shows.
        run(inst_->db(), u"UPDATE articoli SET distrib = 'MESSAGGERIE LIBRARIE'"_s);
        QVERIFY(e->Command5->isEnabled());
        e->codforw->setText(code);
        e->dataw->setText(date);
        msgs_.answers = {answer};
        e->Command5->click();
        QCOMPARE(msgs_.lastPrompt(), message);
        QCOMPARE(e->lines()->lines()->lines().size(), lines);
        QCOMPARE(value(u"SELECT COUNT(*) FROM resmo"_s).toInt(), lines);
        if (lines == 1) {
            // The line takes the 5 copies proposed for the title, with the same effect as saving
            // it by hand: the stock falls from 10 to 5 and the proposal is used up.
            QCOMPARE(qgia(kResoA), 5);
            QCOMPARE(value(u"SELECT qtares FROM articoli WHERE codart = :c"_s, {{u"c"_s, kResoA}}).toInt(), 0);
            QCOMPARE(e->totalew->text().isEmpty(), false);
        }
    }

    void creocliForTheDistributor()
    {
        storeReturn(8);
        // The existing entry belongs to user 2. The new code is still 81, so the numbering goes on
        // across users and does not start afresh for user 1. The new row carries the return's
        // distributor and the current user.
        insertRow(inst_->db(), u"scadenze"_s, {{u"codscadenza"_s, 80}, {u"codutente"_s, 2}});
        Fat07* e = editor(8);
        QCOMPARE(e->creocli(), 81);
        QCOMPARE(value(u"SELECT codclifor FROM scadenze WHERE codscadenza = 81"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT codutente FROM scadenze WHERE codscadenza = 81"_s).toInt(), 1);
    }

    void creaDocWithoutHeaderRefused()
    {
        fillReturnTitles(inst_->db());
        run(inst_->db(), u"UPDATE articoli SET distrib = 'MESSAGGERIE LIBRARIE'"_s);
        Fat07* e = editor(8, true);
        // The distributor is typed but not confirmed with Enter, so no header is stored. Creating
        // lines then would leave them without a return, and the request is refused even though the
        // answer is Yes.
        e->codforw->setText(u"1"_s);
        msgs_.answers = {Msg::AnswerYes};
        e->Command5->click();
        QCOMPARE(msgs_.lastPrompt(), kInserireDistributore);
        QCOMPARE(value(u"SELECT COUNT(*) FROM resmo"_s).toInt(), 0);
    }
};

// The generated moc file is included after this because the Q_OBJECT class is declared in a source
// file, so its meta-object code has to be compiled here.
QTEST_MAIN(TestResiWindows)
#include "tst_resiwindows.moc"
