// What a document editor does with what the clerk typed and did not save,
// and with a new document left without lines: Esc on an invoice with a line
// typed asks first and, told Yes, leaves no empty invoice and gives its
// number back; told No, it stays as it was. A saved line asks nothing. A new
// invoice left empty stays when a later number was given meanwhile (the
// editor says so); moving to another number takes it away as closing would.
// The delivery-note and return editors do the same. Two workstations: the
// number given back while another takes the next never goes twice.

#include "common/emptydocument.h"
#include "db/transaction.h"
#include "documents/bol04.h"
#include "documents/bol05.h"
#include "documents/fat02.h"
#include "documents/fat07.h"
#include "documents/windows.h"
#include "fatturafixture.h"
#include "ui/documentlines.h"
#include "ui/linesmodel.h"
#include "windowfixture.h"
#include "workstations.h"

#include <QAction>

using namespace Qt::StringLiterals;

class TestUnsaved : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestUnsaved() : WindowFixture(kOggi) {}

private:
    Fat02* invoice(qint32 numero)
    {
        OpenRequest r;
        r.documento = RifDocumento{u"FATTIMM"_s, QString(), 2026, numero, true};
        return static_cast<Fat02*>(registry_->open(u"fat02"_s, r));
    }
    static void enter(QLineEdit* box, const QString& text)
    {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // A line typed as the clerk types it: the title's code and its Enter, one copy.
    static void typeLine(QLineEdit* code, QLineEdit* quantity, const QString& title)
    {
        code->setFocus();
        QTest::keyClicks(code, title);
        QTest::keyClick(code, Qt::Key_Return);
        quantity->setFocus();
        QTest::keyClicks(quantity, u"1"_s);
    }
    qint64 counter(const QString& serie) { return value(u"SELECT ultnum FROM numeri WHERE tipo = :t"_s, {{u"t"_s, serie}}).toLongLong(); }
    qint64 invoices(qint32 numero)
    {
        return value(u"SELECT COUNT(*) FROM fatte WHERE numero = :n AND codtipdoc = 'FA'"_s, {{u"n"_s, numero}}).toLongLong();
    }
    qint64 questions() const
    {
        qint64 n = 0;
        for (const ScriptedMessages::Shown& s : msgs_.shown) n += s.prompt == kModificheNonSalvate;
        return n;
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerDocumentsWindows)) QSKIP(qPrintable(skipReason()));
        fillInvoiceData(inst_->db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void escapeOnInvoiceWithTypedLine_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No keeps it") << int(Msg::AnswerNo);
        QTest::newRow("Yes drops it") << int(Msg::AnswerYes);
    }
    void escapeOnInvoiceWithTypedLine()
    {
        QFETCH(int, answer);
        Fat02* w = invoice(4);
        enter(w->codcliw, u"2"_s);
        QCOMPARE(invoices(4), 1);   // the party made the header
        QCOMPARE(counter(u"FA"_s), 4);
        typeLine(w->codarw, w->quanw, kTitoloA);
        QCOMPARE(w->prezzow->text(), u"12,00"_s);
        msgs_.shown.clear();
        msgs_.answers = {answer};
        QTest::keyClick(w->quanw, Qt::Key_Escape);
        QCOMPARE(questions(), 1);
        QCOMPARE(msgs_.shown.first().style, kModificheNonSalvateStile);
        QVERIFY(Msg::defaultButton(msgs_.shown.first().style) == 1);   // No
        if (answer == Msg::AnswerNo) {
            QVERIFY(isOpen(u"fat02"_s));
            QCOMPARE(w->quanw->text(), u"1"_s);
            QCOMPARE(w->codarw->text(), kTitoloA);
            QCOMPARE(invoices(4), 1);
            return;
        }
        QVERIFY(!isOpen(u"fat02"_s));
        // Nothing written on closing; the empty invoice and its number go back.
        QCOMPARE(invoices(4), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE bnumer = 4"_s).toLongLong(), 0);
        QCOMPARE(counter(u"FA"_s), 3);
    }

    void savedLineAsksNothing()
    {
        Fat02* w = invoice(4);
        enter(w->codcliw, u"2"_s);
        typeLine(w->codarw, w->quanw, kTitoloA);
        w->Command7->click();
        QCOMPARE(w->lines()->lines()->rowCount(), 1);
        msgs_.shown.clear();
        QTest::keyClick(w->codarw, Qt::Key_Escape);
        QCOMPARE(questions(), 0);
        QVERIFY(!isOpen(u"fat02"_s));
        QCOMPARE(invoices(4), 1);
        QCOMPARE(counter(u"FA"_s), 4);
    }

    void emptyInvoiceStaysBehindALaterNumber()
    {
        Fat02* w = invoice(4);
        enter(w->codcliw, u"2"_s);
        // Another workstation takes number 5 meanwhile.
        Documents::Fatture::Testata other = testataFattura(5);
        other.nuovo = true;
        QVERIFY(!Documents::Fatture::creot(inst_->db(), other));
        QCOMPARE(counter(u"FA"_s), 5);
        msgs_.shown.clear();
        w->close();
        QVERIFY(!isOpen(u"fat02"_s));
        QCOMPARE(questions(), 0);   // nothing typed
        QCOMPARE(msgs_.lastPrompt(), noLinesMessage(4));
        QCOMPARE(invoices(4), 1);
        QCOMPARE(counter(u"FA"_s), 5);
    }

    void movingOnTakesTheEmptyInvoiceAway()
    {
        Fat02* w = invoice(4);
        enter(w->codcliw, u"2"_s);
        QCOMPARE(invoices(4), 1);
        w->Toolbar1->findChild<QAction*>(u"ava"_s)->trigger();
        QCOMPARE(w->documento().numero, 5);
        QVERIFY(w->nuovo());
        QCOMPARE(invoices(4), 0);
        QCOMPARE(counter(u"FA"_s), 3);
        // A line typed, then "Avanti": asked first; No stays on the document.
        enter(w->codcliw, u"2"_s);
        typeLine(w->codarw, w->quanw, kTitoloA);
        msgs_.shown.clear();
        w->Toolbar1->findChild<QAction*>(u"ava"_s)->trigger();
        QCOMPARE(questions(), 1);
        QCOMPARE(w->documento().numero, 5);
        QCOMPARE(w->quanw->text(), u"1"_s);
    }

    void deliveryNote_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No keeps it") << int(Msg::AnswerNo);
        QTest::newRow("Yes drops it") << int(Msg::AnswerYes);
    }
    void deliveryNote()
    {
        QFETCH(int, answer);
        auto* sel = static_cast<Bol05*>(registry_->open(u"bol05"_s));
        sel->Command2->click();
        auto* ed = static_cast<Bol04*>(registry_->find(u"bol04"_s));
        QVERIFY(ed);
        enter(ed->dataw, u"15/06/2026"_s);
        QCOMPARE(ed->numerw->text(), u"42"_s);
        QCOMPARE(counter(u"B1"_s), 42);
        typeLine(ed->codarw, ed->quanw, kTitoloA);
        msgs_.shown.clear();
        msgs_.answers = {answer};
        QTest::keyClick(ed->quanw, Qt::Key_Escape);
        QCOMPARE(questions(), 1);
        const qint64 notes = value(u"SELECT COUNT(*) FROM bolte WHERE numero = 42"_s).toLongLong();
        if (answer == Msg::AnswerNo) {
            QVERIFY(isOpen(u"bol04"_s));
            QCOMPARE(ed->quanw->text(), u"1"_s);
            QCOMPARE(notes, 1);
            return;
        }
        QVERIFY(!isOpen(u"bol04"_s));
        QCOMPARE(notes, 0);
        QCOMPARE(counter(u"B1"_s), 41);
    }

    void returnEditor()
    {
        // The set-up's return type, series B2.
        run(inst_->db(), u"DELETE FROM numeri WHERE tipo = 'B2'"_s);
        run(inst_->db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'B2', 2026, 6)"_s);
        run(inst_->db(), u"INSERT INTO distributori (coddistrib, dscdistrib, stato, codpagamento) VALUES "
                         "(1, 'MESSAGGERIE LIBRARIE', 'A', 0)"_s);
        OpenRequest r;
        r.documento = RifDocumento{u"DDTRESFOR"_s, u"B2"_s, 2026, 7, true};
        auto* w = static_cast<Fat07*>(registry_->open(u"fat07"_s, r));
        QVERIFY(w);
        enter(w->codforw, u"1"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM reste WHERE numero = 7"_s).toLongLong(), 1);
        QCOMPARE(counter(u"B2"_s), 7);
        typeLine(w->codarw, w->quanw, kTitoloA);
        msgs_.shown.clear();
        msgs_.answers = {Msg::AnswerYes};
        QTest::keyClick(w->quanw, Qt::Key_Escape);
        QCOMPARE(questions(), 1);
        QVERIFY(!isOpen(u"fat07"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM reste WHERE numero = 7"_s).toLongLong(), 0);
        QCOMPARE(counter(u"B2"_s), 6);
    }

    // One workstation leaves its empty invoice 4 while the other takes the
    // next number: either 4 goes back and the other gets it, or the other
    // gets 5 and 4 stays; never two invoices numbered alike, never a gap.
    void twoWorkstations()
    {
        if (inst_->db().engine() != Engine::Postgres) QSKIP("Two workstations at once: PostgreSQL only");
        Documents::Fatture::Testata first = testataFattura(4);
        first.nuovo = true;
        QVERIFY(!Documents::Fatture::creot(inst_->db(), first));
        const EmptyDocument empty = Documents::documentoVuoto(u"fatte"_s, u"fatmo"_s, fattura(4));
        EmptyOutcome outcome = EmptyOutcome::NotEmpty;
        qint32 taken = 0;
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM numeri WHERE tipo = 'FA' FOR UPDATE"_s,
                                       [&](Database& db, int which) {
                                           if (which == 0) {
                                               outcome = removeEmptyDocument(db, empty);
                                               return;
                                           }
                                           Transaction tx(db);
                                           taken = *NumberCounters::documents(db).take(CounterKey{1, u"FA"_s, 2026});
                                           tx.commit();
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        if (outcome == EmptyOutcome::Removed) {
            QCOMPARE(taken, 4);
            QCOMPARE(invoices(4), 0);
        } else {
            QCOMPARE(outcome, EmptyOutcome::Kept);
            QCOMPARE(taken, 5);
            QCOMPARE(invoices(4), 1);
        }
        QCOMPARE(counter(u"FA"_s), taken);
    }
};

QTEST_MAIN(TestUnsaved)
#include "tst_unsaved.moc"
