// The reservation windows offscreen, on both engines: the selection ven03c
// (presets, dates, the year it hands over), the list ven01c (state and other
// filters, totals, sorting, the row actions, the reservation opened in its
// own year, the printed list) and the entry ven02p (a new reservation saved
// and printed or not, the refusals shown on their box, "Stampa" before a
// save, the delete).

#include "app/windows.h"
#include "db/claim.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "reservationfixture.h"
#include "reservations/ven01c.h"
#include "reservations/ven02p.h"
#include "reservations/ven03c.h"
#include "sales/ven07.h"
#include "shell/mainmenu.h"
#include "ui/formkit.h"
#include "windowfixture.h"

#include <QHeaderView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Reservations;

namespace {

const QString kNessuna = u"Attenzione!    Devi prima selezionere una Prenotazione"_s;

// A window not built here: it keeps what it was asked.
class Dummy : public FormWindow {
public:
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    // Keeps the whole request, so a test can look at the values passed and use or inspect the
    // hand-back of the calling window.
    void prepare(const OpenRequest& r) override { last = r; }
    OpenRequest last;
};

// One reservation as store() writes it. The price is an integer: 100050 stands for 10,005.
struct Stored {
    qint16 anno;
    qint32 numero;
    const char* stato;
    QDate data;
    qint32 cliente;
    const char* descrizione;
    qint32 quantita;
    qint64 przsco;   // ten-thousandths
};

} // namespace

class TestReservationWindows : public QObject, private WindowFixture {
    Q_OBJECT
public:
    // The fixture's today is 15 June 2026; the date defaults, the 25-day preset and the check on
    // the working year all depend on it.
    TestReservationWindows() : WindowFixture(kOggi) {}

private:
    // Opens the list with the selection packed into request values, the same form in which it
    // travels between windows. The cast gives null if no such window was opened.
    Ven01c* list(const Selection& s)
    {
        OpenRequest r;
        r.values = s.toValues();
        return qobject_cast<Ven01c*>(registry_->open(u"ven01c"_s, r));
    }
    Selection year2026(const QString& modo = u"T"_s) const
    {
        Selection s;
        s.anno_vendita_sel = 2026;
        s.modo_vendita = modo;
        return s;
    }
    QList<int> numbers(Ven01c* w)
    {
        QList<int> out;
        auto* m = w->flex1->model();
        // Column 10 holds the reservation number. The edit role reads the value itself, in the
        // order the grid shows at that moment.
        for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, 10), Qt::EditRole).toInt();
        return out;
    }
    // Inserts straight into the table, bypassing the save rules, so any state can be set up. The
    // stored line total is 0, which means a total shown by the list can only come from copies and
    // price. Every deposit is 50000, that is 5,00, and the title is always kTitoloA, whatever the
    // description says.
    void store(const Stored& s)
    {
        insertRow(inst_->db(), u"prenotazioni"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, s.anno}, {u"bnumer"_s, s.numero}, {u"bns"_s, 1},
                   {u"articoli"_s, kTitoloA}, {u"descrizione"_s, QString::fromLatin1(s.descrizione)},
                   {u"bdator"_s, s.data}, {u"cliente"_s, s.cliente},
                   {u"dsccliente"_s, s.cliente == 7 ? u"ROSSI MARIO"_s : u"CLIENTE BANCO"_s},
                   {u"editorev"_s, u"MONDADORI"_s}, {u"quantita"_s, s.quantita}, {u"przsco"_s, s.przsco},
                   {u"colli"_s, s.quantita}, {u"totrig"_s, 0}, {u"acconto"_s, 50000}, {u"bflag1"_s, QString::fromLatin1(s.stato)}});
    }
    // Five reservations of 2026, one in each state P, O, V, A and I, and one of 2025 that must
    // stay out of lists for 2026. The descriptions are deliberately not alphabetical by number, so
    // a sort is visible. Several tests rely on these exact numbers, dates and customers.
    void storeSample()
    {
        store({2026, 1, "P", QDate(2026, 5, 1), 7, "CIME TEMPESTOSE", 1, 100000});
        store({2026, 2, "O", QDate(2026, 5, 20), 1, "ANNA KARENINA", 2, 100000});
        store({2026, 3, "V", QDate(2026, 6, 1), 7, "BARONE RAMPANTE", 1, 100000});
        store({2026, 4, "A", QDate(2026, 6, 10), 7, "DIVINA COMMEDIA", 1, 100000});
        store({2026, 5, "I", QDate(2026, 6, 12), 1, "ELEGIE DUINESI", 3, 100050});
        store({2025, 9, "P", QDate(2025, 12, 1), 7, "FAUST", 1, 100000});
    }

private slots:
    // Runs before each test and each data row. The windows under test are registered for real,
    // their neighbours as Dummy, so a test can check what was asked of them without their
    // behaviour.
    void init()
    {
        const auto windows = [](WindowRegistry& r) {
            r.add(u"ven03c"_s, [](Session& s, WindowRegistry& w) { return new Ven03c(s, w); });
            r.add(u"ven01c"_s, [](Session& s, WindowRegistry& w) { return new Ven01c(s, w); });
            r.add(u"ven02p"_s, [](Session& s, WindowRegistry& w) { return new Ven02p(s, w); });
            r.add(u"ven07"_s, [](Session& s, WindowRegistry& w) {
                return new Ven07(s, w, std::make_shared<Sales::NoFiscalReceipt>());
            });
            for (const QString& name : {u"cli04"_s, u"ven03"_s, u"Art14"_s, u"art03b"_s})
                r.add(name, [name](Session& s, WindowRegistry& w) { return new Dummy(s, w, name); });
        };
        // When the fixture cannot start, the test is skipped with the reason rather than failed.
        if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
        fillReservationData(inst_->db());
        // Replaces the years with the two that the sample uses.
        run(inst_->db(), u"DELETE FROM anni"_s);
        run(inst_->db(), u"INSERT INTO anni (anno) VALUES (2025), (2026)"_s);
        session_->cod_utente = 1;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void reachable()
    {
        // Stays empty if no menu has the caption, and is checked before it is dereferenced. With
        // several matches the last one would win.
        std::optional<MenuAction> action;
        for (const MainMenu& menu : mainMenus())
            for (const MenuItem& item : menu.items)
                if (item.caption == u"Prenotazioni") action = item.action;
        QVERIFY(action);
        QCOMPARE(action->window, u"ven03c"_s);
        // A registry of its own, filled by the application's registration, because the fixture's
        // one holds just the windows added in init().
        WindowRegistry all(*session_, msgs_);
        registerAllWindows(all);
        for (const QString& name : {u"ven03c"_s, u"ven01c"_s, u"ven02p"_s}) QVERIFY2(all.has(name), qPrintable(name));
    }

    // In these rows 0 and a null date mean no filter. Number 9 belongs to 2025 and must not appear
    // in any of them.
    void listFilters_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("cliente");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("T") << u"T"_s << 0 << 0 << QDate() << QDate() << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("P: all but sold") << u"P"_s << 0 << 0 << QDate() << QDate() << QList<int>{1, 2, 4, 5};
        QTest::newRow("V") << u"V"_s << 0 << 0 << QDate() << QDate() << QList<int>{3};
        QTest::newRow("X: reserved or ordered") << u"X"_s << 0 << 0 << QDate() << QDate() << QList<int>{1, 2};
        // S takes the same states as X, so 1 and 2 qualify; the limit of 10 May keeps 1, dated 1
        // May, and drops 2, dated 20 May.
        QTest::newRow("S with a to-date") << u"S"_s << 0 << 0 << QDate() << QDate(2026, 5, 10) << QList<int>{1};
        // Of the reservations in state P or O, only 1 belongs to customer 7. If the state pair
        // escaped the customer condition, 2 would slip in.
        QTest::newRow("X with a customer: the state pair stays together") << u"X"_s << 7 << 0 << QDate() << QDate()
                                                                          << QList<int>{1};
        QTest::newRow("S with a from-date") << u"S"_s << 0 << 0 << QDate(2026, 5, 10) << QDate() << QList<int>{2};
        // The sample has customer 1 on numbers 2 and 5 alone, so a real filter on that code would
        // give just those two.
        QTest::newRow("customer 1 is everybody") << u"T"_s << 1 << 0 << QDate() << QDate() << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("one number") << u"T"_s << 0 << 4 << QDate() << QDate() << QList<int>{4};
        // Numbers 2 and 4 lie exactly on the two limits, 20 May and 10 June.
        QTest::newRow("dates inclusive") << u"T"_s << 0 << 0 << QDate(2026, 5, 20) << QDate(2026, 6, 10)
                                         << QList<int>{2, 3, 4};
    }
    void listFilters()
    {
        QFETCH(QString, modo);
        QFETCH(int, cliente);
        QFETCH(int, numero);
        QFETCH(QDate, dal);
        QFETCH(QDate, al);
        QFETCH(QList<int>, expected);
        storeSample();
        Selection s = year2026(modo);
        s.cod_cliente = cliente;
        s.numero_dal = s.numero_al = numero;
        s.data_dal = dal;
        s.data_al = al;
        Ven01c* w = list(s);
        QVERIFY(w);
        QCOMPARE(numbers(w), expected);
        QCOMPARE(w->flex1->model()->headerData(3, Qt::Horizontal).toString(), u"Descrizione"_s);
        QVERIFY(w->windowTitle().endsWith(u"  2026"_s));
        // The totals frame stays disabled until the totals are asked for; totalsAndSorting()
        // covers the other half.
        QVERIFY(!w->ftot->isEnabled());
    }

    void totalsAndSorting()
    {
        storeSample();
        Ven01c* w = list(year2026());
        // Computes the totals over the rows listed: 10 + 20 + 10 + 10 + 30,015 = 80,015, shown as
        // 80,02. The five deposits of 5,00 make 25,00.
        w->Command5->click();
        QVERIFY(w->ftot->isEnabled());
        // 3 copies at 10,005 make 30,02; the stored total is not read.
        QCOMPARE(w->totaw->text(), u"80,02"_s);
        QCOMPARE(w->timpw->text(), u"25,00"_s);
        // Two clicks on "Descrizione": descending, then ascending.
        session_->verso_ordine.clear();
        // Emits the header's signal directly, without a mouse. The remembered direction was
        // cleared just before, so the first click has a known result.
        w->flex1->horizontalHeader()->sectionClicked(3);
        QCOMPARE(numbers(w), (QList<int>{5, 4, 1, 3, 2}));
        w->flex1->horizontalHeader()->sectionClicked(3);
        QCOMPARE(numbers(w), (QList<int>{2, 3, 1, 4, 5}));
        // Other headings do not sort.
        w->flex1->horizontalHeader()->sectionClicked(1);
        QCOMPARE(numbers(w), (QList<int>{2, 3, 1, 4, 5}));
        // The printed list follows the order shown and prints the totals boxes.
        RecordingDevice rec;
        Page page(rec);
        w->stampa(page);
        page.endDoc();
        const QString text = rec.text();
        QVERIFY(text.indexOf(u"ANNA KARENINA"_s) < text.indexOf(u"ELEGIE DUINESI"_s));
        // The recording puts each text in quotes, so searching with them matches the whole cell
        // and not part of a longer amount.
        QVERIFY(text.contains(u"\"80,02\""_s));
    }

    // Nothing is stored here, so the list opens without rows. The button, a double click with an
    // invalid index and a key press must all pass silently: no message, no entry window, and the
    // selected number still 0.
    void rowActionsOnAnEmptyGrid()
    {
        Ven01c* w = list(year2026());
        QCOMPARE(w->rowCount(), 0);
        w->Command4->click();
        w->flex1->doubleClicked(QModelIndex());
        QTest::keyClick(w->flex1, Qt::Key_Space);
        QVERIFY(msgs_.shown.isEmpty());
        QVERIFY(!isOpen(u"ven02p"_s));
        QCOMPARE(w->num_vendita_sel(), 0);
    }

    void gestioneOpensTheReservationInItsYear()
    {
        storeSample();
        Selection s;
        // The selection is for 2025 while the session works in 2026, so the entry must take its
        // year from the list and not from the session.
        s.anno_vendita_sel = 2025;
        s.modo_vendita = u"T"_s;
        Ven01c* w = list(s);
        QCOMPARE(numbers(w), QList<int>{9});
        w->flex1->setCurrentIndex(w->flex1->model()->index(0, 1));
        w->Command4->click();
        auto* entry = qobject_cast<Ven02p*>(registry_->find(u"ven02p"_s));
        QVERIFY(entry);
        QCOMPARE(entry->anno(), qint16(2025));
        QCOMPARE(entry->num_documento(), 9);
        QCOMPARE(entry->desarw->text(), u"FAUST"_s);
        QVERIFY(entry->windowTitle().startsWith(u"Righe Prenotazioni Clienti  LIBRERIA DI PROVA"_s));
        QVERIFY(entry->windowTitle().endsWith(u"  2025"_s));
        // Looking at an older reservation leaves the session's working year alone, and the list
        // remains open.
        QCOMPARE(session_->anno_contabile, qint16(2026));
        QVERIFY(isOpen(u"ven01c"_s));
    }

    void keyPressesTakeRowsIntoOneSale()
    {
        storeSample();
        Ven01c* w = list(year2026(u"P"_s));
        QCOMPARE(numbers(w), (QList<int>{1, 2, 4, 5}));
        // Makes a grid row current, as a click would. Row indexes count the filtered list: here
        // row 1 is reservation 2 and row 2 is reservation 4.
        const auto at = [&](int row) { w->flex1->setCurrentIndex(w->flex1->model()->index(row, 1)); };
        // Moving along the list takes nothing.
        at(0);
        for (int k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_F2})
            QTest::keyClick(w->flex1, Qt::Key(k));
        QVERIFY(!isOpen(u"ven07"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
        // A typed character takes the row: sale 1, line 1, shown at the counter.
        at(0);
        QTest::keyClick(w->flex1, Qt::Key_A);
        auto* sale = qobject_cast<Ven07*>(registry_->find(u"ven07"_s));
        QVERIFY(sale);
        QCOMPARE(sale->chiave().numero, 1);
        QCOMPARE(sale->righe().size(), 1);
        // The list remembers the number of the sale it started; the next row taken is added to
        // that sale.
        QCOMPARE(w->num_doc_nuovo(), 1);
        // Enter on another row joins the same sale; the list is not read again.
        at(1);
        QTest::keyClick(w->flex1, Qt::Key_Return);
        QCOMPARE(sale->chiave().numero, 1);
        QCOMPARE(sale->righe().size(), 2);
        // The sale line carries the number of the reservation it came from.
        QCOMPARE(sale->righe().at(1).numabb, 2);
        // Still a single sale header for the two lines.
        QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 1);
        // Taking the row marks the reservation as sold in the database. The grid keeps showing it,
        // although a fresh reading in mode P would leave it out.
        QCOMPARE(value(u"SELECT bflag1 FROM prenotazioni WHERE bnumer = 2"_s).toString(), u"V"_s);
        QCOMPARE(numbers(w), (QList<int>{1, 2, 4, 5}));
        QVERIFY(isOpen(u"ven01c"_s));
        // Taken again, a sold reservation is refused and nothing changes.
        at(1);
        // Row 1 is still reservation 2, because the grid was not reloaded. The refusal therefore
        // has to rest on the stored state, not on what the grid shows.
        QTest::keyClick(w->flex1, Qt::Key_Backspace);
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE!!! Prenotazione non disposta alla vendita ..."_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 2);
    }

    void keyPressMessages()
    {
        storeSample();
        // Reservation 4 is the third row in mode P, hence at(2) below.
        run(inst_->db(), u"UPDATE prenotazioni SET przsco = 0 WHERE bnumer = 4"_s);
        Ven01c* w = list(year2026(u"P"_s));
        const auto at = [&](int row) { w->flex1->setCurrentIndex(w->flex1->model()->index(row, 1)); };
        // A zero total: the warning, and the line stays.
        at(2);
        // Escape takes the row like a typed character does. The zero price brings a warning, not a
        // refusal: one line is written.
        QTest::keyClick(w->flex1, Qt::Key_Escape);
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Articolo con prezzo di vendita zero..."_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
        QVERIFY(isOpen(u"ven01c"_s));
        // The working year is not today's: nothing is written.
        session_->anno_contabile = 2025;
        at(3);
        QTest::keyClick(w->flex1, Qt::Key_1);
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! Anno contabile diverso da data di registrazione ..."_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT bflag1 FROM prenotazioni WHERE bnumer = 5"_s).toString(), u"I"_s);
    }

    void selectionHandsItsChoice()
    {
        auto* sel = qobject_cast<Ven03c*>(registry_->open(u"ven03c"_s));
        QVERIFY(sel);
        // The selection opens on P, with no start date and customer 0.
        QCOMPARE(sel->modo_vendita(), u"P"_s);
        QVERIFY(sel->data1w->text().isEmpty());
        QCOMPARE(sel->codcliw->text(), u"0"_s);
        // Four digits: day and month of the current year.
        QTest::keyClicks(sel->data1w, u"0503"_s);
        QCOMPARE(sel->data1w->text(), u"05/03/2026"_s);
        // "Scaduti da oltre 25 gg": today - 25 in "Alla Data".
        sel->Option1->click();
        // With today at 15/06/2026 the result is 21/05/2026.
        QCOMPARE(sel->data2w->text(), kOggi.addDays(-25).toString(u"dd/MM/yyyy"_s));
        QCOMPARE(sel->modo_vendita(), u"S"_s);
        // Changes the preset to X, as the list confirms further down, but leaves the date the
        // first option filled in.
        sel->Option2->click();
        QCOMPARE(sel->data2w->text(), kOggi.addDays(-25).toString(u"dd/MM/yyyy"_s));
        // A year chosen bounds the list, not the working year.
        sel->annoScelto(2025);
        QCOMPARE(sel->data1w->text(), u"01/01/2025"_s);
        sel->Command1->click();
        // The selection closes as it hands over to the list.
        QVERIFY(!isOpen(u"ven03c"_s));
        auto* w = qobject_cast<Ven01c*>(registry_->find(u"ven01c"_s));
        QVERIFY(w);
        QCOMPARE(w->selection().anno_vendita_sel, qint16(2025));
        QCOMPARE(w->selection().modo_vendita, u"X"_s);
        QCOMPARE(w->selection().data_dal, QDate(2025, 1, 1));
        QVERIFY(w->windowTitle().endsWith(u"  2025"_s));
        QCOMPARE(session_->anno_contabile, qint16(2026));
        // Closing the list brings the selection back, afresh.
        w->close();
        QVERIFY(isOpen(u"ven03c"_s));
        // The window is looked up again because the earlier pointer belongs to the closed one. Its
        // year is back to 2026, so the choice of 2025 was not kept.
        QCOMPARE(qobject_cast<Ven03c*>(registry_->find(u"ven03c"_s))->anno(), qint16(2026));
    }

    void refusedDateStopsGestione()
    {
        auto* sel = qobject_cast<Ven03c*>(registry_->open(u"ven03c"_s));
        // A date missing from the calendar, set without a key press, must be caught by the button
        // itself: the message appears and the list does not open.
        sel->data2w->setText(u"31/02/2026"_s);
        sel->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
        QVERIFY(!isOpen(u"ven01c"_s));
    }

    void newReservationSavedFromTheEntry_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("no print") << int(Msg::AnswerNo) << u"1"_s;
        // Answering Yes with no layout configured must still save and close, with no message after
        // the question.
        QTest::newRow("print, no layout set") << int(Msg::AnswerYes) << QString();
    }
    void newReservationSavedFromTheEntry()
    {
        QFETCH(int, answer);
        QFETCH(QString, tipo);
        session_->settings.tipo_stampa_pren = tipo;
        OpenRequest r;
        // The request names a title but no document number, which makes this a new reservation.
        r.values = {{u"cod_articolo"_s, kTitoloA}, {u"titolo_conferma"_s, u"I PROMESSI SPOSI"_s},
                    {u"giacenza_sel"_s, 4}, {u"qta_riordino_sel"_s, 1}, {u"des_distrib_sel"_s, u"MESSAGGERIE"_s}};
        auto* w = qobject_cast<Ven02p*>(registry_->open(u"ven02p"_s, r));
        QVERIFY(w);
        QCOMPARE(w->dataprew->text(), u"15/06/2026"_s);
        QCOMPARE(w->copiew->text(), u"1"_s);
        QCOMPARE(w->statow->text(), u"P"_s);
        QCOMPARE(w->prezzow->text(), u"12,50"_s);
        QCOMPARE(w->przscow->text(), u"11,25"_s);
        QCOMPARE(w->dataow->text(), u"02/05/2026"_s);
        QCOMPARE(w->disw->text(), u"3"_s);
        // The copies-arrived box is closed for a new reservation in state P;
        // arrivedReservationShowsItsCopies() has the case where it is open.
        QVERIFY(!w->colliw->isEnabled());
        // "Stampa" before the first save: only its message.
        w->Command4->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), kNumeroNonAssegnato);
        QVERIFY(!w->Frame4->isEnabled());
        // A refusal marks its box.
        w->codcliw->setText(u"7"_s);
        // Setting the text is not enough: Return triggers the customer look-up that fills in name
        // and telephone.
        QTest::keyClick(w->codcliw, Qt::Key_Return);
        QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
        QCOMPARE(w->telcliw->text(), u"051 111"_s);
        // The deposit must not be zero. The refusal comes before any write, so the table is still
        // empty afterwards.
        w->accontow->setText(u"0"_s);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!! L'acconto non può essere zero ..."_s);
        QVERIFY(Form::isMarked(w->accontow));
        QCOMPARE(value(u"SELECT COUNT(*) FROM prenotazioni"_s).toInt(), 0);
        // Saved: the question, the window closes.
        w->accontow->setText(u"5"_s);
        // The answer is queued before the click, because the question is asked and answered within
        // it.
        msgs_.answers = {answer};
        // Counting from here proves that saving brings up exactly one message, in both data rows.
        const int before = msgs_.shown.size();
        w->Command1->click();
        QCOMPARE(msgs_.shown.size(), before + 1);
        QCOMPARE(msgs_.shown.last().prompt, u"Attenzione  !!  Vuoi stampare la prenotazione ?"_s);
        QCOMPARE(msgs_.shown.last().style, 276);
        QCOMPARE(msgs_.shown.last().title, u"Prenotazione Testo"_s);
        QVERIFY(!isOpen(u"ven02p"_s));
        // With no reservation stored for 2026, the first one gets number 1.
        QCOMPARE(value(u"SELECT bnumer FROM prenotazioni WHERE bannoc = 2026"_s).toInt(), 1);
        // Saving also raises the title's reserved count by the copies, here from 0 to 1. The
        // delete has to undo this.
        QCOMPARE(value(u"SELECT qpreno FROM articoli WHERE codart = :a"_s, {{u"a"_s, kTitoloA}}).toInt(), 1);
    }

    void receiptAndDeleteFromTheEntry()
    {
        storeSample();
        // A starting count of 10 makes the change by the delete visible: reservation 1 has one
        // copy, so 9 must remain.
        run(inst_->db(), u"UPDATE articoli SET qpreno = 10"_s);
        OpenRequest r;
        // Year and number together identify the stored reservation, and the entry loads it instead
        // of starting a new one.
        r.documento.anno_documento = 2026;
        r.documento.num_documento = 1;
        auto* w = qobject_cast<Ven02p*>(registry_->open(u"ven02p"_s, r));
        QCOMPARE(w->numerw->text(), u"1"_s);
        QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
        QCOMPARE(w->accontow->text(), u"5,00"_s);
        RecordingDevice rec;
        Page page(rec);
        // Prints to the given page without the printer choice or the question, so the content can
        // be checked apart from the button.
        w->stampaSu(page, true);
        page.endDoc();
        QVERIFY(rec.text().contains(u" Prenotazione Nr.   1  Del  01/05/2026"_s));
        QVERIFY(rec.text().contains(u"CIME TEMPESTOSE"_s));
        // "Stampa": this workstation's printer list written again, the question, and No prints nothing.
        session_->num_stampante_def = 3;
        msgs_.answers = {Msg::AnswerNo};
        w->Command4->click();
        QVERIFY(w->Frame4->isEnabled());
        QCOMPARE(msgs_.shown.last().prompt, u"Attenzione vuoi stampare la Prenotazione ?"_s);
        QCOMPARE(msgs_.shown.last().title, u"Stampa Prenotzione"_s);
        QCOMPARE(msgs_.shown.last().style, 276);
        QCOMPARE(session_->num_stampante_def, qint16(0));
        {
            // Reads the workstation's printer table through its own connection, limited to this
            // block. Equal counts show that the rows were replaced and not added to older ones.
            auto workstation = Database::open(session_->paths.printerDatabase());
            QCOMPARE(scalar(*workstation, u"SELECT COUNT(*) FROM stampanti"_s).toInt(),
                     int(session_->printers.listedNames().size()));
        }
        QCOMPARE(w->DBCombo1->count(), int(session_->printers.listedNames().size()));
        // A typed "V" does not spare the count: the stored "P" does not.
        w->statow->setText(u"V"_s);
        msgs_.answers = {Msg::AnswerNo};
        w->Command6->click();
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione  !!  Sei sicuro di voler Cancellare questa Prenotazione ?"_s);
        QCOMPARE(msgs_.shown.last().title, u"Cancellazione Prenotazione"_s);
        QVERIFY(isOpen(u"ven02p"_s));
        msgs_.answers = {Msg::AnswerYes};
        w->Command6->click();
        QVERIFY(!isOpen(u"ven02p"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM prenotazioni WHERE bannoc = 2026 AND bnumer = 1"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT qpreno FROM articoli WHERE codart = :a"_s, {{u"a"_s, kTitoloA}}).toInt(), 9);
    }

    // The entry window and the list keep the identity of the reservation
    // they show: deleted at another workstation and its number taken by a
    // new reservation, "Conferma", "Elimina" and the list's take-over are
    // refused with the window's message, and the new one stays as it is.
    void windowsOnAReservationWhoseNumberWasGivenAgain_data()
    {
        // Three ways to act on a stale reservation: save it, delete it, or take it into a sale
        // from the list.
        QTest::addColumn<QString>("azione");
        for (const char* a : {"Conferma", "Elimina", "elenco"}) QTest::newRow(a) << QString::fromLatin1(a);
    }
    void windowsOnAReservationWhoseNumberWasGivenAgain()
    {
        QFETCH(QString, azione);
        storeSample();
        // The local variable hides the method of the same name, hence the explicit this.
        Ven01c* list = azione == u"elenco" ? this->list(year2026(u"P"_s)) : nullptr;
        Ven02p* entry = nullptr;
        if (!list) {
            // The window is opened before the swap below, so it holds the identity of the first
            // reservation 5.
            OpenRequest r;
            r.documento.anno_documento = 2026;
            r.documento.num_documento = 5;
            entry = qobject_cast<Ven02p*>(registry_->open(u"ven02p"_s, r));
            QCOMPARE(entry->numerw->text(), u"5"_s);
        }
        {
            std::unique_ptr<Database> other = inst_->openAnother();
            run(*other, u"DELETE FROM prenotazioni WHERE bannoc = 2026 AND bnumer = 5"_s);
            Reservations::Entry e = nuovaEntry(u"4"_s, u"I"_s);
            e.numerw = u"5"_s;
            QVERIFY(Reservations::save(*other, {1, 2026, kOggi}, {}, e).ok());
        }
        // Condenses state, copies and customer into one text, so a single comparison shows whether
        // the new reservation was touched.
        const auto stored = [this] {
            return value(u"SELECT bflag1 || ' ' || quantita || ' ' || cliente FROM prenotazioni WHERE bannoc = 2026 "
                         "AND bnumer = 5"_s)
                .toString();
        };
        const QString before = stored();
        QCOMPARE(before, u"I 4 7"_s);
        if (azione == u"Conferma") {
            // A different number of copies makes a wrongly accepted save visible: the text would
            // read "I 1 7".
            entry->copiew->setText(u"1"_s);
            entry->Command1->click();
        } else if (azione == u"Elimina") {
            // The user confirms, and the delete must still be refused.
            msgs_.answers = {Msg::AnswerYes};
            entry->Command6->click();
        } else {
            // Row 3 in mode P is reservation 5. The grid still shows that number, because the list
            // was read before the swap.
            list->flex1->setCurrentIndex(list->flex1->model()->index(3, 1));
            QCOMPARE(numbers(list).at(3), 5);
            QTest::keyClick(list->flex1, Qt::Key_Return);
            QVERIFY(!isOpen(u"ven07"_s));
        }
        // All three paths end in the same message, with the new reservation unchanged and no sale
        // line written.
        QCOMPARE(msgs_.lastPrompt(), kModificatoAltrove);
        QCOMPARE(stored(), before);
        QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
    }

    void entryKeysAndPickedCustomer()
    {
        OpenRequest r;
        // A code with no title behind it, needed for the F4 step further down.
        r.values = {{u"cod_articolo"_s, u"9780000000000"_s}};
        auto* w = qobject_cast<Ven02p*>(registry_->open(u"ven02p"_s, r));
        // A customer picked in cli04 lands here with telephone and e-mail.
        QTest::keyClick(w->codcliw, Qt::Key_F3);
        auto* pick = dynamic_cast<Dummy*>(registry_->find(u"cli04"_s));
        QVERIFY(pick);
        // deliver() reports whether the waiting window took the choice. The choice holds code and
        // name only, so the e-mail must come from the customer's record.
        QVERIFY(pick->last.handBack.deliver(Choice({{u"codcliente"_s, 7}, {u"dsccliente"_s, u"ROSSI MARIO"_s}})));
        QCOMPARE(w->codcliw->text(), u"7"_s);
        QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
        QCOMPARE(w->emailw->text(), u"old@example.it"_s);
        // F3 on the title code: a look-up that hands nothing back.
        QTest::keyClick(w->codarw, Qt::Key_F3);
        auto* lookUp = dynamic_cast<Dummy*>(registry_->find(u"Art14"_s));
        QVERIFY(lookUp);
        // The request carries no live hand-back, so a choice made there cannot change the entry.
        QVERIFY(!lookUp->last.handBack.isLive());
        // F4: the title editor only for a code that is not there.
        QTest::keyClick(w->codarw, Qt::Key_F4);
        auto* editor = dynamic_cast<Dummy*>(registry_->find(u"art03b"_s));
        QVERIFY(editor);
        // The missing code travels to the editor, ready to be created.
        QCOMPARE(editor->last.values.value(u"cod_articolo"_s).toString(), u"9780000000000"_s);
        editor->close();
        // For a title that exists, the same key fills in its description and opens nothing.
        w->codarw->setText(kTitoloA);
        QTest::keyClick(w->codarw, Qt::Key_F4);
        QVERIFY(!isOpen(u"art03b"_s));
        QCOMPARE(w->desarw->text(), u"I PROMESSI SPOSI"_s);
        // F12: to the sales selection.
        QTest::keyClick(w, Qt::Key_F12);
        // F12 leaves the entry without saving: the window closes and the sales selection takes its
        // place.
        QVERIFY(!isOpen(u"ven02p"_s));
        QVERIFY(isOpen(u"ven03"_s));
    }

    void arrivedReservationShowsItsCopies()
    {
        storeSample();
        OpenRequest r;
        r.documento.anno_documento = 2026;
        // Number 4 is in state A. There the arrived-copies box opens with the stored quantity, and
        // the state can no longer be edited by hand.
        r.documento.num_documento = 4;
        auto* w = qobject_cast<Ven02p*>(registry_->open(u"ven02p"_s, r));
        QVERIFY(w->colliw->isEnabled());
        QCOMPARE(w->colliw->text(), u"1"_s);
        QVERIFY(!w->statow->isEnabled());
    }
};

QTEST_MAIN(TestReservationWindows)
#include "tst_reservationwindows.moc"
