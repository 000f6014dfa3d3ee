// The editor's frame "Selezioni" and "Invia e-mail", and the list's
// "Stampa Elenco", as the clerk uses them: the looks of "Cerca Scelta",
// "Tutti", "Solo prenotati", the sales grid with its sorts and clicks, the
// analysis run again at the next load, the order mailed and marked.

#include "app/schema.h"
#include "net/memorysmtpclient.h"
#include "orderfixture.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "purchasing/ord01a.h"
#include "purchasing/ord02.h"
#include "purchasing/ord03.h"
#include "purchasing/ordermail.h"
#include "purchasing/windows.h"
#include "titles/windows.h"
#include "ui/documentlines.h"
#include "windowfixture.h"

#include <QFile>
#include <QHeaderView>
#include <QPrinterInfo>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

// Drives the order editor, the selection window and the order list by clicking their real widgets,
// then checks the result in three places: the last message shown, the widgets' contents and the
// database tables. Each test starts from the order data that init loads and ends with cleanup, so
// no rows carry over. Tests insert their titles and sales before opening a window or pressing the
// button that reads them. The session object is shared with the windows: it feeds them settings
// and shows what they remember, such as the sort direction and the analysis flag.
class TestOrderFillWindows : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestOrderFillWindows() : WindowFixture(kOggi) {}

private:
    // Number 0 asks for a new order through the last field of the reference. The cast is
    // unchecked, so the key must stay the one that yields an Ord02.
    Ord02* apriOrdine(qint32 numero)
    {
        OpenRequest r;
        r.documento = RifDocumento{u"ORDFOR"_s, u"OF"_s, 2026, numero, numero == 0};
        return static_cast<Ord02*>(registry_->open(u"ord02"_s, r));
    }
    // The author is given the same text as the title, so a sort by author can be predicted from
    // the title. qtario is the quantity proposed for reorder, qgia the stock.
    void titolo(const QString& code, const QString& desart, const QString& editore, int qtario, int qgia = 0)
    {
        insertRow(inst_->db(), u"articoli"_s,
                  {{u"codart"_s, code}, {u"desart"_s, desart}, {u"editore"_s, editore}, {u"autore"_s, desart},
                   {u"qtario"_s, qtario}, {u"costo"_s, 10000}, {u"qgia"_s, qgia}, {u"umart"_s, u"PZ"_s}});
    }
    // The sale is dated giorni days before kOggi. The line number is fixed at 1, so each call
    // needs its own n to make a distinct sale.
    void vendita(int n, const QString& code, const QString& descr, int q, int giorni)
    {
        insertRow(inst_->db(), u"venmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, n}, {u"bns"_s, 1}, {u"articoli"_s, code},
                   {u"descrizione"_s, descr}, {u"autorev"_s, descr}, {u"editorev"_s, u"MONDADORI"_s},
                   {u"quantita"_s, q}, {u"bdator"_s, kOggi.addDays(-giorni)}});
    }
    // Columns of the sales grid used here: 1 title, 2 author, 3 copies sold, 4 stock, 5 proposed
    // quantity, 7 code, 8 Q_Ord.
    QString cell(Ord02* ed, int row, int column) { return ed->flex3->model()->index(row, column).data().toString(); }

private slots:
    void init()
    {
        // The title windows are registered too because a click in the sales grid must open art03b.
        const auto windows = [](WindowRegistry& r) {
            registerPurchasingWindows(r);
            registerTitlesWindows(r);
        };
        if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
        fillOrderData(inst_->db());
        // User 1 and year 2026 match the keys that apriOrdine and vendita write; with other values
        // the windows would look for different documents. The user's description ends up in the
        // mail subject.
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
    }
    void cleanup() { stop(); }

    void withoutDistributor()
    {
        Ord02* ed = apriOrdine(0);
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(ed->Command10), static_cast<QAbstractButton*>(ed->Command11),
                                   static_cast<QAbstractButton*>(ed->tut), static_cast<QAbstractButton*>(ed->Command9)}) {
            // Cleared before each click, otherwise the prompt left by the previous button would
            // satisfy the check.
            msgs_.shown.clear();
            b->click();
            QCOMPARE(msgs_.lastPrompt(), kPrimaDistributore);
        }
        // The refusal must come before any write: no publisher marked, no order header made.
        QCOMPARE(value(u"SELECT COUNT(*) FROM editori WHERE sel = 'S'"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM testao"_s).toInt(), 0);
        QCOMPARE(ed->Command10->text(), kCercaScelta);
        // "Cerca" remembers the analysis even so.
        QCOMPARE(session_->flag_analisi.str(), u"1"_s);
    }

    void proposalsFillTheOrder()
    {
        // Two publishers and two titles, inserted with ALFA last, so finding 1002 on the first
        // line shows that the fill sorts instead of keeping insertion order.
        titolo(u"1001"_s, u"ZETA"_s, u"MONDADORI"_s, 3);
        titolo(u"1002"_s, u"ALFA"_s, u"FELTRINELLI"_s, 2);
        Ord02* ed = apriOrdine(0);
        ed->codforw->setText(u"1"_s);
        // Return in the distributor box makes the header and takes the order number, which the
        // fill below depends on.
        QTest::keyClick(ed->codforw, Qt::Key_Return);
        QCOMPARE(ed->numerw->text(), u"1"_s);
        ed->tut->click();
        QCOMPARE(ed->flex2->model()->index(0, 1).data().toString(), u"S"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM editori WHERE sel = 'S'"_s).toInt(), 2);
        ed->Command10->click();
        QCOMPARE(ed->Command10->text(), kSceltaTerminata);
        QVERIFY(!ed->Command10->isEnabled());
        QCOMPARE(ed->lines()->lines()->lines().size(), 2);
        QCOMPARE(ed->lines()->lines()->lines()[0].value(u"Codice"_s).toString(), u"1002"_s);
        // Total copies: 3 of ZETA plus 2 of ALFA.
        QCOMPARE(ed->totcow->text(), u"5"_s);
        QVERIFY(ed->Command5->isEnabled());
        // The same button works as a toggle: with every publisher marked, a second click unmarks
        // them all.
        ed->tut->click();
        QCOMPARE(value(u"SELECT COUNT(*) FROM editori WHERE sel = 'S'"_s).toInt(), 0);
    }

    void fulfilledOrderRefused()
    {
        titolo(u"1001"_s, u"ZETA"_s, u"MONDADORI"_s, 3);
        scriviOrdine(inst_->db(), 3, {{u"X1"_s}}, u"E"_s);
        // Publishers are marked so that the fulfilled state, and not an empty selection, is what
        // stops the fill.
        run(inst_->db(), u"UPDATE editori SET sel = 'S'"_s);
        Ord02* ed = apriOrdine(3);
        for (QPushButton* b : {ed->Command10, ed->Command11}) {
            msgs_.shown.clear();
            b->click();
            QCOMPARE(msgs_.lastPrompt(), kOrdineEvaso);
        }
        // The one row is the X1 line written above. The button must also stay enabled with its
        // first caption, since a refused fill does not count as done.
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini"_s).toInt(), 1);
        QCOMPARE(ed->Command10->text(), kCercaScelta);
        QVERIFY(ed->Command10->isEnabled());
    }

    void reservationsNeedANumber()
    {
        Ord02* ed = apriOrdine(0);
        ed->codforw->setText(u"1"_s);
        // The distributor known, the header not yet made.
        run(inst_->db(), u"DELETE FROM numeri"_s);
        // With the numbering rows gone, Return cannot give the order a number. The distributor is
        // filled in all the same, so the next click gets past that check and meets the one for the
        // missing header.
        QTest::keyClick(ed->codforw, Qt::Key_Return);
        msgs_.shown.clear();
        ed->Command11->click();
        QCOMPARE(msgs_.lastPrompt(), kPrimaInvio);
    }

    void salesGrid()
    {
        titolo(u"1001"_s, u"ZETA"_s, u"MONDADORI"_s, 4, 7);
        titolo(u"1002"_s, u"ALFA"_s, u"MONDADORI"_s, 0, 2);
        // ZETA sells 2, 1 and 5 copies at 10, 3 and 20 days. The editor's default start is 15 days
        // back, so the first search counts 2 + 1 = 3 and leaves out the 5.
        vendita(1, u"1001"_s, u"ZETA"_s, 2, 10);
        vendita(2, u"1001"_s, u"ZETA"_s, 1, 3);
        vendita(3, u"1001"_s, u"ZETA"_s, 5, 20);
        vendita(4, u"1002"_s, u"ALFA"_s, 1, 1);
        run(inst_->db(), u"UPDATE editori SET sel = 'S' WHERE codeditore = 1"_s);
        Ord02* ed = apriOrdine(0);
        QCOMPARE(ed->data1w->text(), kOggi.addDays(-15).toString(u"dd/MM/yyyy"_s));
        ed->codforw->setText(u"1"_s);
        QTest::keyClick(ed->codforw, Qt::Key_Return);
        QVERIFY(!ed->flex3->isEnabled());
        ed->Command9->click();
        QVERIFY(ed->flex3->isEnabled());
        QCOMPARE(ed->flex3->model()->rowCount(), 2);
        // ALFA has 2 in stock and ZETA 7, so ALFA is row 0. The later clicks rely on this order.
        QCOMPARE(cell(ed, 0, 7), u"1002"_s);   // least stock first
        QCOMPARE(cell(ed, 1, 3), u"3"_s);
        QCOMPARE(cell(ed, 1, 4), u"7"_s);
        QCOMPARE(ed->flex3->model()->headerData(8, Qt::Horizontal).toString(), u"Q_Ord"_s);
        // Autore: descending, then ascending; Ven changes nothing.
        session_->verso_ordine = u"ASC "_s;
        // The direction is kept in the session and flipped before sorting, so starting from "ASC "
        // the first click gives "DESC" and puts ZETA on top. The ascending value carries a
        // trailing space, which the comparisons below include.
        emit ed->flex3->horizontalHeader()->sectionClicked(2);
        QCOMPARE(session_->verso_ordine, u"DESC"_s);
        QCOMPARE(cell(ed, 0, 7), u"1001"_s);
        emit ed->flex3->horizontalHeader()->sectionClicked(2);
        QCOMPARE(cell(ed, 0, 7), u"1002"_s);
        for (int column : {0, 3, 7, 8}) {
            emit ed->flex3->horizontalHeader()->sectionClicked(column);
            QCOMPARE(session_->verso_ordine, u"ASC "_s);
            QCOMPARE(cell(ed, 0, 7), u"1002"_s);
        }
        // Pre 4 opens the quick entry with 4; Pre 0 with an empty box.
        emit ed->flex3->clicked(ed->flex3->model()->index(1, 5));
        auto* quick = static_cast<Ord01a*>(registry_->find(u"Ord01a"_s));
        QVERIFY(quick);
        QCOMPARE(quick->quanciw->text(), u"4"_s);
        QCOMPARE(quick->Label1->text(), u"ZETA"_s);
        // Closed before the next click, so that the window found afterwards is a newly opened one
        // holding its own quantity.
        quick->close();
        QVERIFY(!isOpen(u"Ord01a"_s));
        emit ed->flex3->clicked(ed->flex3->model()->index(0, 8));
        quick = static_cast<Ord01a*>(registry_->find(u"Ord01a"_s));
        QVERIFY(quick);
        QCOMPARE(quick->quanciw->text(), QString());
        quick->close();
        QVERIFY(!isOpen(u"Ord01a"_s));
        // The author cell does nothing; the title cell opens the title.
        emit ed->flex3->clicked(ed->flex3->model()->index(0, 2));
        QVERIFY(!isOpen(u"Ord01a"_s));
        emit ed->flex3->clicked(ed->flex3->model()->index(0, 1));
        QVERIFY(isOpen(u"art03b"_s));
        // A wrong date: the message, the grid as it was.
        msgs_.shown.clear();
        // 31 February has the right shape but is no calendar date, so it tests the date itself and
        // not just its format.
        ed->data1w->setText(u"31/02/2024"_s);
        ed->Command9->click();
        QCOMPARE(msgs_.lastPrompt(), kDataErrata);
        QCOMPARE(ed->flex3->model()->rowCount(), 2);
        // Both boxes empty: every sale counts.
        ed->data1w->clear();
        ed->Command9->click();
        // With no lower limit the 20-day-old sale counts too: 2 + 1 + 5 = 8.
        QCOMPARE(cell(ed, 1, 3), u"8"_s);
    }

    void analysisRunsAgainAtLoad()
    {
        titolo(u"1001"_s, u"ZETA"_s, u"MONDADORI"_s, 4, 7);
        vendita(1, u"1001"_s, u"ZETA"_s, 2, 1);
        run(inst_->db(), u"UPDATE editori SET sel = 'S' WHERE codeditore = 1"_s);
        scriviOrdine(inst_->db(), 3, {{u"1001"_s}});
        // Set before the order is opened, because the load reads it: the grid then fills without a
        // click on Command9, yet stays disabled.
        session_->flag_analisi = u"1"_s;
        Ord02* ed = apriOrdine(3);
        QCOMPARE(ed->flex3->model()->rowCount(), 1);
        QVERIFY(!ed->flex3->isEnabled());
        ed->close();
        // A new order from the selection starts without it.
        auto* sel = static_cast<Ord03*>(registry_->open(u"ord03"_s));
        sel->Command2->click();
        QCOMPARE(session_->flag_analisi.str(), u" "_s);
    }

    void mailFromTheEditor()
    {
        scriviOrdine(inst_->db(), 7, {{u"9788804668237"_s, 3}});
        auto mail = std::make_shared<MemorySmtpClient>();
        session_->settings.server_posta = u"smtp.libreria.test"_s;
        session_->settings.utente_posta = u"ordini@libreria.test"_s;
        session_->settings.password_posta = u"x"_s;
        Ord02* ed = apriOrdine(7);
        // The lambda hands the editor the same client the test holds, so sent() shows what the
        // editor mailed.
        ed->setMailClient([mail] { return mail; });
        // No order desk set: said, nothing sent.
        ed->Command7->click();
        QCOMPARE(msgs_.lastPrompt(), kIndirizzoOrdini);
        QVERIFY(mail->sent().isEmpty());
        session_->settings.indirizzo_ordini = u"ordini@distributore.test"_s;
        ed->Command7->click();
        QCOMPARE(mail->sent().size(), 1);
        // Opportunistic encryption may fall back to plain text, which would expose the login, so
        // the route must not use it even on port 25.
        QVERIFY(mail->sent()[0].route.security != SmtpRoute::Security::Opportunistic);
        QCOMPARE(mail->sent()[0].route.port, 25);
        QCOMPARE(mail->sent()[0].message.recipient, u"ordini@distributore.test"_s);
        QCOMPARE(mail->sent()[0].message.subject, u"Ordine inviato il 15/06/2026 LIBRERIA DI PROVA"_s);
        QCOMPARE(mail->sent()[0].attachment, recordOrdine(2026, 7, u"9788804668237"_s, 3, u"TITOLO"_s));
        QVERIFY(!ed->txtStatus->isHidden());
        QCOMPARE(ed->txtStatus->toPlainText(), kInviatoOk);
        // The order is marked as printed only once the mail has gone; the refused login further
        // down must leave the mark empty.
        QCOMPARE(value(u"SELECT stampato FROM testao WHERE numero = 7"_s).toString(), u"S"_s);
        QVERIFY(QFile::exists(session_->paths.file(u"kv/ordineKV.txt")));
        // A refused login: the error in the status box.
        run(inst_->db(), u"UPDATE testao SET stampato = ''"_s);
        // Only the next send fails. The mark was blanked just above, so an "S" found afterwards
        // could only come from this failed attempt.
        mail->failNext(SmtpClient::Error::LoginFailed, u"535 credenziali errate"_s);
        ed->Command7->click();
        QVERIFY(ed->txtStatus->toPlainText().startsWith(u"Error 9. "_s));
        QCOMPARE(value(u"SELECT stampato FROM testao WHERE numero = 7"_s).toString(), QString());
    }

    void listPrintedWithTheBoxes()
    {
        scriviOrdine(inst_->db(), 1, {});
        // Amounts are stored in ten-thousandths: 100000 prints as 10,00, and the difference 104000
        // - 100000 = 4000 as 0,40.
        run(inst_->db(), u"UPDATE testao SET totimp = 100000, totale = 104000"_s);
        auto* sel = static_cast<Ord03*>(registry_->open(u"ord03"_s));
        sel->Command1->click();
        auto* list = static_cast<Ord05*>(registry_->find(u"ord05"_s));
        QVERIFY(list);
        QCOMPARE(list->righe().size(), 1);
        // Before "Calcola Totali" the boxes print as they stand.
        list->timpw->setText(u"PRIMA"_s);
        RecordingDevice before;
        Page p1(before);
        list->stampa(p1);
        // The page is ended before the recorder's text is read, so that the whole output is there.
        p1.endDoc();
        QVERIFY(before.text().contains(u"\"PRIMA\""_s));
        list->Command5->click();
        RecordingDevice after;
        Page p2(after);
        list->stampa(p2);
        p2.endDoc();
        QVERIFY(after.text().contains(u"\"10,00\""_s));
        QVERIFY(after.text().contains(u"\"0,40\""_s));
        // The same 0,40 appears a second time in another format, with a leading space and no
        // trailing zero.
        QVERIFY(after.text().contains(u"\" 0,4\""_s));
        // The button prints on the current printer; with none installed, a PDF file.
        msgs_.shown.clear();
        list->Command2->click();
        // The file is checked only when no printer is installed; otherwise the click sends the
        // list to the printer and nothing more is verified.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            const QString said = msgs_.lastPrompt().section(u'\n', -1);
            QVERIFY2(said.startsWith(u"Elenco salvato nel file "_s), qPrintable(msgs_.lastPrompt()));
            // The prefix "Elenco salvato nel file " is 24 characters long, so the rest of the line
            // is the path. Changing that wording means changing this number.
            QVERIFY(QFile::exists(said.mid(24)));
        }
    }
};

// The windows are widgets and need the full application object this macro creates; the guiless
// variant would not do.
QTEST_MAIN(TestOrderFillWindows)
#include "tst_orderfillwindows.moc"
