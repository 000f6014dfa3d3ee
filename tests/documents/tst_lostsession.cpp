// The invoice editor on PostgreSQL when the session with the server is lost
// (ended from another connection, as a restart ends it): a line whose save
// lost it is refused in a plain sentence, nothing written, the line kept in
// its boxes, and saved at the next press; the idle editor's next action
// simply works; an invoice left without lines by the failure goes when the
// editor closes; a save lost at its commit says its outcome is unknown and
// the editor shows the invoice as stored.

#include "common/emptydocument.h"
#include "documents/bol04.h"
#include "documents/fat02.h"
#include "documents/windows.h"
#include "fatturafixture.h"
#include "lostsession.h"
#include "ui/documentlines.h"
#include "ui/linesmodel.h"
#include "windowfixture.h"

using namespace Qt::StringLiterals;

class TestLostSession : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestLostSession() : WindowFixture(kOggi) {}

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
    static void typeLine(QLineEdit* code, QLineEdit* quantity, const QString& title)
    {
        code->setFocus();
        QTest::keyClicks(code, title);
        QTest::keyClick(code, Qt::Key_Return);
        quantity->setFocus();
        QTest::keyClicks(quantity, u"1"_s);
    }
    qint64 count(const QString& sql) { return value(sql).toLongLong(); }
    // Invoice 4 made here, a line typed, its save's session lost at the
    // commit; nullptr when the session was not ended there.
    Fat02* lineLostAtTheCommit(SessionEndsWhen::Then then)
    {
        Fat02* w = invoice(4);
        enter(w->codcliw, u"2"_s);
        typeLine(w->codarw, w->quanw, kTitoloA);
        msgs_.shown.clear();
        SessionEndsWhen cut(inst_->db(), inst_->address(), u"fatmo"_s, u"INSERT"_s, u"TRUE"_s,
                            SessionEndsWhen::At::Commit, then);
        w->Command7->click();
        return cut.ended() == 1 ? w : nullptr;
    }
    qint64 stock() { return value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong(); }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerDocumentsWindows)) QSKIP(qPrintable(skipReason()));
        if (inst_->engine() != Engine::Postgres) QSKIP("una sessione con il server: solo PostgreSQL");
        fillInvoiceData(inst_->db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void lineRefusedThenSaved()
    {
        Fat02* w = invoice(4);
        enter(w->codcliw, u"2"_s);
        typeLine(w->codarw, w->quanw, kTitoloA);
        const qint64 before = stock();
        msgs_.shown.clear();
        {
            SessionEndsWhen cut(inst_->db(), inst_->address(), u"fatmo"_s, u"INSERT"_s, u"TRUE"_s);
            w->Command7->click();
            QCOMPARE(cut.ended(), 1);
        }
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), kConnessioneInterrotta);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo"_s), 0);
        QCOMPARE(stock(), before);
        // The line is still in its boxes; the next press saves it.
        QCOMPARE(w->codarw->text(), kTitoloA);
        QCOMPARE(w->quanw->text(), u"1"_s);
        w->Command7->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo WHERE bnumer = 4"_s), 1);
        QCOMPARE(w->lines()->lines()->rowCount(), 1);
    }

    void idleEditorGoesOn()
    {
        Fat02* w = invoice(4);
        endSession(inst_->db(), inst_->address());
        msgs_.shown.clear();
        enter(w->codcliw, u"2"_s);
        QVERIFY(msgs_.shown.isEmpty());
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatte WHERE numero = 4"_s), 1);
        QVERIFY(inst_->db().reopenings() >= 1);
    }

    void emptyInvoiceGoesOnClosing()
    {
        Fat02* w = invoice(4);
        enter(w->codcliw, u"2"_s);
        typeLine(w->codarw, w->quanw, kTitoloA);
        {
            SessionEndsWhen cut(inst_->db(), inst_->address(), u"fatmo"_s, u"INSERT"_s, u"TRUE"_s);
            w->Command7->click();
        }
        QCOMPARE(msgs_.lastPrompt(), kConnessioneInterrotta);
        // Closed with the line unsaved: asked, and the invoice left without
        // lines goes with its number, as when closed without a failure.
        msgs_.answers = {Msg::AnswerYes};
        QTest::keyClick(w->quanw, Qt::Key_Escape);
        QVERIFY(!isOpen(u"fat02"_s));
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatte WHERE numero = 4"_s), 0);
        QCOMPARE(count(u"SELECT ultnum FROM numeri WHERE tipo = 'FA'"_s), 3);
    }

    // The session lost as the invoice left without lines is taken away: it
    // stays, and the editor says so.
    void emptyInvoiceKeptWhenItCannotGo()
    {
        Fat02* w = invoice(4);
        enter(w->codcliw, u"2"_s);
        msgs_.shown.clear();
        {
            SessionEndsWhen cut(inst_->db(), inst_->address(), u"fatte"_s, u"DELETE"_s, u"TRUE"_s);
            w->close();
            QCOMPARE(cut.ended(), 1);
        }
        QVERIFY(!isOpen(u"fat02"_s));
        QCOMPARE(msgs_.shown.size(), 2);
        QCOMPARE(msgs_.shown[0].prompt, kConnessioneInterrotta);
        QCOMPARE(msgs_.shown[1].prompt, noLinesLostMessage(4));
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatte WHERE numero = 4"_s), 1);
        QCOMPARE(count(u"SELECT ultnum FROM numeri WHERE tipo = 'FA'"_s), 4);
    }

    void lostAtTheCommitReadsAgain()
    {
        Fat02* w = lineLostAtTheCommit(SessionEndsWhen::Then::ComesBack);
        QVERIFY(w);
        QCOMPARE(msgs_.lastPrompt(), kEsitoIgnoto);
        // Never a "repeat": the invoice as stored, the line not written here.
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo"_s), 0);
        QCOMPARE(w->documento().numero, 4);
        QCOMPARE(w->lines()->lines()->rowCount(), 0);
        QCOMPARE(w->codarw->text(), QString());
        QVERIFY(!w->hasUnsavedChanges());
        for (const ScriptedMessages::Shown& m : msgs_.shown) QVERIFY(!m.prompt.contains(u"ripetere"_s));
        // Read again, it is still the invoice this editor created: closed
        // without lines it goes, as after Escape at any other time.
        QCOMPARE(msgs_.shown.size(), 1);
        QTest::keyClick(w->codarw, Qt::Key_Escape);
        QVERIFY(!isOpen(u"fat02"_s));
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatte WHERE numero = 4"_s), 0);
        QCOMPARE(count(u"SELECT ultnum FROM numeri WHERE tipo = 'FA'"_s), 3);
    }

    // The server still down when the editor reads the invoice again: it
    // says it could not, and keeps the invoice it shows; once the server is
    // back the line is saved into it.
    // The delivery-note editor alike: the note it made, read again with no
    // line after a commit lost, still goes when it is closed.
    void emptyNoteGoesAfterTheCommitLost()
    {
        OpenRequest r;
        r.documento = RifDocumento{u"DDTVEN"_s, u"B1"_s, 2026, 0, true};
        auto* ed = static_cast<Bol04*>(registry_->open(u"bol04"_s, r));
        ed->dataw->setText(u"15/06/2026"_s);
        QTest::keyClick(ed->dataw, Qt::Key_Return);
        QCOMPARE(ed->numerw->text(), u"42"_s);
        enter(ed->codcliw, u"2"_s);
        ed->codarw->setText(kTitoloA);
        QTest::keyClick(ed->codarw, Qt::Key_Return);
        ed->quanw->setText(u"3"_s);
        ed->prezzow->setText(u"10"_s);
        msgs_.shown.clear();
        {
            SessionEndsWhen cut(inst_->db(), inst_->address(), u"bolmo"_s, u"INSERT"_s, u"TRUE"_s,
                                SessionEndsWhen::At::Commit);
            QTest::keyClick(ed->prezzow, Qt::Key_Return);
            QCOMPARE(cut.ended(), 1);
        }
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), kEsitoIgnoto);
        QCOMPARE(ed->lines()->lines()->rowCount(), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolte WHERE numero = 42"_s), 1);
        QTest::keyClick(ed->codarw, Qt::Key_Escape);
        QVERIFY(!isOpen(u"bol04"_s));
        QCOMPARE(count(u"SELECT COUNT(*) FROM bolte WHERE numero = 42"_s), 0);
        QCOMPARE(count(u"SELECT ultnum FROM numeri WHERE tipo = 'B1'"_s), 41);
    }

    void lostAtTheCommitServerStillDown()
    {
        Fat02* w = lineLostAtTheCommit(SessionEndsWhen::Then::StaysDown);
        QVERIFY(w);
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), kEsitoIgnotoNonRiletto);
        QCOMPARE(w->documento().numero, 4);
        QCOMPARE(w->documento().anno, qint16(2026));
        QVERIFY(w->documento().id != 0);
        QCOMPARE(w->codcliw->text(), u"2"_s);
        // Back: nothing refuses a zero year; the line goes into invoice 4.
        w->codarw->clear();
        w->quanw->clear();
        typeLine(w->codarw, w->quanw, kTitoloA);
        w->Command7->click();
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo WHERE bnumer = 4"_s), 1);
    }
};

QTEST_MAIN(TestLostSession)
#include "tst_lostsession.moc"
