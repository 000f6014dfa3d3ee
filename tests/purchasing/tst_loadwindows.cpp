// The load-line window Ord13 and the allocation windows Ord13a/Ord13c
// offscreen, on both engines, with a stand-in for the load editor: a line
// typed and saved (the load numbered, the editor reloaded, the next line
// waiting), the save's checks, the title chosen through the search, the
// search left without a title, the delete, and the copies handed to the
// customers who wait for the title.

#include "loadfixture.h"
#include "purchasing/ord13.h"
#include "purchasing/ord13a.h"
#include "purchasing/windows.h"
#include "tables/windows.h"
#include "titles/art06.h"
#include "titles/lis01.h"
#include "titles/windows.h"
#include "windowfixture.h"

#include <QRegularExpression>
#include <QWindow>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

namespace {

// The load editor as the line windows see it.
struct FakeEditor final : EditoreCarico {
    QStringList calls;
    void disabilita() override { calls << u"disabilita"_s; }
    void abilita() override { calls << u"abilita"_s; }
    void ricarica(const Carico& c) override { calls << u"ricarica %1"_s.arg(c.numero); }
    void rigaEliminata(int row) override { calls << u"eliminata %1"_s.arg(row); }
    QWidget* finestra() const override { return window; }
    QWidget* window = nullptr;
};

// `w` stands in front of `parent`: of the dialog type, `parent` its transient parent.
bool inFrontOf(QWidget* w, QWidget* parent)
{
    return w && w->windowType() == Qt::Dialog && w->windowHandle() && parent->windowHandle()
           && w->windowHandle()->transientParent() == parent->windowHandle();
}

} // namespace

class TestLoadWindows : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestLoadWindows() : WindowFixture(kOggiCarico) {}

private:
    std::shared_ptr<FakeEditor> editor_;

    Ord13* open(qint32 numero = 0, qint32 riga = 0, const QString& code = QString(), int row = -1,
               QWidget* editor = nullptr)
    {
        RigaDaAprire r;
        r.carico = caricoNuovo();
        r.carico.numero = numero;
        r.num_riga = riga;
        r.cod_articolo = code;
        r.riga_griglia_sel = row;
        r.editore = editor_;
        OpenRequest request;
        request.answers = editor;
        auto* w = qobject_cast<Ord13*>(registry_->open(u"Ord13"_s, request));
        if (w) w->apri(r);
        return w;
    }
    void reservation(qint32 numero, qint32 quantita, const QString& stato)
    {
        insertRow(inst_->db(), u"prenotazioni"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, 1},
                   {u"articoli"_s, kTitoloUno}, {u"quantita"_s, quantita}, {u"colli"_s, quantita},
                   {u"bdator"_s, QDate(2026, 5, numero)}, {u"dsccliente"_s, u"CLIENTE %1"_s.arg(numero)},
                   {u"bflag1"_s, stato}});
    }
    // A line of 5 copies of title one saved into load 20 with Enter.
    Ord13a* savedWithReservations(const QString& quanci = u"5"_s)
    {
        Ord13* w = open(20, 0, QString(), -1, editor_->window);
        w->codarw->setText(kTitoloUno);
        QTest::keyClick(w->codarw, Qt::Key_Return);
        w->quanciw->setText(quanci);
        QTest::keyClick(w->quanciw, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return qobject_cast<Ord13a*>(registry_->find(u"Ord13a"_s));
    }
    Ord13c* pick(Ord13a* a, int row)
    {
        a->scegli(row);
        return qobject_cast<Ord13c*>(registry_->find(u"Ord13c"_s));
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerTitlesWindows(r);
                registerTablesWindows(r);
                registerPurchasingWindows(r);
            }))
            QSKIP(qPrintable(skipReason()));
        fillLoadData(inst_->db());
        testataCarico(inst_->db(), 20);   // the stored load the tests open
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        editor_ = std::make_shared<FakeEditor>();
    }
    void cleanup()
    {
        stop();
        editor_.reset();
    }

    void lineTypedAndSaved()
    {
        // The fixture's open order lines of the title: company 1's to the
        // load's distributor (6 copies) and company 2's (2).
        run(inst_->db(), u"INSERT INTO testao (codutente, anno, numero, codfor) VALUES (1, 2026, 1, 1), (2, 2025, 3, 1)"_s);
        Ord13* w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Carico Numero  0  2026  1  MESSAGGERIE LIBRARIE"_s + QString(25, u' '));
        QCOMPARE(w->umw->text(), u"PZ"_s);
        QCOMPARE(editor_->calls, QStringList{u"disabilita"_s});
        w->codarw->setText(kTitoloUno);
        QTest::keyClick(w->codarw, Qt::Key_Return);
        QCOMPARE(w->desarw->text(), u"I PROMESSI SPOSI"_s);
        QCOMPARE(w->fisw->text(), u"04"_s);
        // "Q.Ordinata": what the load's distributor still owes the company.
        QCOMPARE(w->colliw->text(), u"6"_s);
        QCOMPARE(w->giacw->text(), u"10"_s);
        // The title's costs with the three decimals the cost boxes show (not "20").
        QCOMPARE(w->costobw->text(), u"20,000"_s);
        QVERIFY2(QRegularExpression(u"^\\d+,\\d{3}$"_s).match(w->costofw->text()).hasMatch(), qPrintable(w->costofw->text()));
        QCOMPARE(w->focusWidget(), w->quanciw);
        // Cover cost 20, discount 30, de-taxation 04, goods discount 10+1.
        QTest::keyClick(w->costobw, Qt::Key_Return);
        QCOMPARE(w->costobw->text(), u"20,000"_s);
        QCOMPARE(w->costofw->text(), u"12,937"_s);
        // The ordered copies go to the delivered box.
        QTest::keyClick(w->colliw, Qt::Key_Return);
        QCOMPARE(w->quanciw->text(), u"6"_s);
        w->quanciw->setText(u"3"_s);
        QTest::keyClick(w->quanciw, Qt::Key_Return);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(value(u"SELECT COUNT(*) FROM testaof WHERE numero = 8"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT quanci FROM ordinif WHERE bnumer = 8 AND bns = 1"_s).toDouble(), 3.0);
        QCOMPARE(value(u"SELECT costof FROM ordinif WHERE bnumer = 8"_s).toLongLong(), 129370);
        // The editor reads the load again; the window waits on line 2, empty.
        QCOMPARE(editor_->calls.mid(1, 1), QStringList{u"ricarica 8"_s});
        QCOMPARE(w->carico().numero, 8);
        QCOMPARE(w->num_riga(), 2);
        QVERIFY(w->codarw->text().isEmpty());
        QVERIFY(w->windowTitle().startsWith(u"Carico Numero  8  2026"_s));
        // The exit button gives the editor back.
        w->Command1->click();
        QCOMPARE(editor_->calls.last(), u"abilita"_s);
    }

    void lineAddedMeanwhileElsewhereStays()
    {
        Ord13* w = open(20);
        QCOMPARE(w->num_riga(), 1);
        // Another workstation saves line 1 of the load while this one types.
        insertRow(inst_->db(), u"ordinif"_s, {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 20}, {u"bns"_s, 1},
                                              {u"articoli"_s, kTitoloDue}, {u"quanci"_s, 7.0}});
        w->codarw->setText(kTitoloUno);
        QTest::keyClick(w->codarw, Qt::Key_Return);
        w->quanciw->setText(u"3"_s);
        QTest::keyClick(w->quanciw, Qt::Key_Return);
        QCOMPARE(value(u"SELECT articoli FROM ordinif WHERE bns = 1"_s).toString(), kTitoloDue);
        QCOMPARE(value(u"SELECT articoli FROM ordinif WHERE bns = 2"_s).toString(), kTitoloUno);
        QCOMPARE(w->num_riga(), 3);
    }

    void saveChecks()
    {
        Ord13* w = open(20);
        w->codarw->setText(kTitoloUno);
        QTest::keyClick(w->codarw, Qt::Key_Return);
        // Enter in the VAT box checks the delivered copies too.
        w->quanciw->setText(u"tre"_s);
        QTest::keyClick(w->ivaw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kQuantitaNonValida);
        QCOMPARE(w->focusWidget(), w->quanciw);
        // Six characters are too many for Enter; the button takes them.
        w->quanciw->setText(u"100000"_s);
        QTest::keyClick(w->quanciw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kQuantitaNonValida);
        // The button turns an empty box into 0, which it refuses.
        w->quanciw->clear();
        w->Command3->click();
        QCOMPARE(w->quanciw->text(), u"0"_s);
        QCOMPARE(msgs_.lastPrompt(), kQuantitaZero);
        // A discount past 100 refuses the computation (an empty one reads 0).
        w->quanciw->setText(u"2"_s);
        w->sco2w->setText(u"150"_s);
        w->Command3->click();
        QCOMPARE(msgs_.lastPrompt(), kSconto2);
        QCOMPARE(w->focusWidget(), w->sco2w);
        QCOMPARE(w->costofw->text(), u"0,000"_s);
        // The VAT code 0; the empty discount box reads 0 and lets the save go on to it.
        w->sco2w->clear();
        w->ivaw->setText(u"0"_s);
        w->Command3->click();
        QCOMPARE(msgs_.lastPrompt(), kIvaErrata);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif"_s).toInt(), 0);
        // Zero ordered copies on a title line.
        w->colliw->setText(u"0"_s);
        QTest::keyClick(w->colliw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kQuantitaZero);
        // An unknown code.
        w->codarw->setText(u"9788800000000"_s);
        QTest::keyClick(w->codarw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kArticoloInesistente);
    }

    void titleChosenInTheSearch()
    {
        Ord13* w = open(20);
        QTest::keyClick(w->codarw, Qt::Key_F3);
        QVERIFY(!w->isVisible());
        auto* search = qobject_cast<Lis01*>(registry_->find(u"lis01"_s));
        QVERIFY(search);
        search->titw->setText(u"GATTOPARDO"_s);
        QTest::keyClick(search->titw, Qt::Key_Return);
        auto* list = qobject_cast<Art06*>(registry_->find(u"art06"_s));
        QVERIFY(list);
        QCOMPARE(list->rowCount(), 1);
        QTest::keyClick(list->flex1, Qt::Key_Return);
        QVERIFY(!isOpen(u"art06"_s));
        QVERIFY(!isOpen(u"lis01"_s));
        QVERIFY(isOpen(u"Ord13"_s));
        QVERIFY(w->isVisible());
        QCOMPARE(w->codarw->text(), kTitoloDue);
        QCOMPARE(w->desarw->text(), u"IL GATTOPARDO"_s);
        QVERIFY(!editor_->calls.contains(u"abilita"_s));
    }

    void titleChosenForAStoredLine()
    {
        Carico c = caricoNuovo();
        c.numero = 20;
        const FixedClock clock(kOggiCarico);
        salvaRiga(inst_->db(), clock, RichiestaRiga{c, 0, u"AR"_s, rigaTitolo(kTitoloUno, u"4"_s), kOggiCarico});
        Ord13* w = open(20, 1);
        QTest::mouseDClick(w->codarw, Qt::LeftButton);
        auto* search = qobject_cast<Lis01*>(registry_->find(u"lis01"_s));
        QVERIFY(search);
        search->titw->setText(u"GATTOPARDO"_s);
        QTest::keyClick(search->titw, Qt::Key_Return);
        auto* list = qobject_cast<Art06*>(registry_->find(u"art06"_s));
        QTest::keyClick(list->flex1, Qt::Key_Return);
        // The stored line stays in the boxes; the code box and the earlier loads are the chosen title's.
        QVERIFY(w->isVisible());
        QCOMPARE(w->num_riga(), 1);
        QCOMPARE(w->codarw->text(), kTitoloDue);
        QCOMPARE(w->desarw->text(), u"I PROMESSI SPOSI"_s);
        QCOMPARE(w->quanciw->text(), u"4"_s);
        QCOMPARE(w->carichi->model()->rowCount(), 0);
        // Enter looks the chosen title up.
        QTest::keyClick(w->codarw, Qt::Key_Return);
        QCOMPARE(w->desarw->text(), u"IL GATTOPARDO"_s);
    }

    void searchLeftWithoutATitle()
    {
        open(20);
        Ord13* w = qobject_cast<Ord13*>(registry_->find(u"Ord13"_s));
        // F3 in the description searches by it.
        w->desarw->setText(u"GATTOPARDO"_s);
        QTest::keyClick(w->desarw, Qt::Key_F3);
        auto* search = qobject_cast<Lis01*>(registry_->find(u"lis01"_s));
        QVERIFY(search);
        QCOMPARE(search->titw->text(), u"GATTOPARDO"_s);
        QVERIFY(!w->isVisible());
        search->Command2->click();
        QVERIFY(!isOpen(u"lis01"_s));
        QVERIFY(!isOpen(u"Ord13"_s));
        QCOMPARE(editor_->calls.last(), u"abilita"_s);
    }

    void deleteLine()
    {
        Database& db = inst_->db();
        Carico c = caricoNuovo();
        c.numero = 20;
        RichiestaRiga r{c, 0, u"AR"_s, rigaTitolo(kTitoloUno, u"4"_s, u"10"_s), kOggiCarico};
        const FixedClock clock(kOggiCarico);
        salvaRiga(db, clock, r);
        run(db, u"UPDATE ordinif SET bflag1 = 'E'"_s);
        Ord13* w = open(20, 1, QString(), 3);
        QCOMPARE(w->codarw->text(), kTitoloUno);
        QCOMPARE(w->quanciw->text(), u"4"_s);
        QCOMPARE(w->costofw->text(), u"10,000"_s);
        msgs_.answers = {Msg::AnswerNo};
        w->Command2->click();
        QVERIFY(isOpen(u"Ord13"_s));
        QCOMPARE(msgs_.shown.last().title, kCancellaTitolo);
        msgs_.answers = {Msg::AnswerYes};
        w->Command2->click();
        QVERIFY(!isOpen(u"Ord13"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloUno}}).toInt(), 6);
        QCOMPARE(editor_->calls.mid(editor_->calls.size() - 2), (QStringList{u"eliminata 3"_s, u"abilita"_s}));
    }

    // The editor waits disabled behind the line window and the allocation
    // windows: each stands in front of it (or of the window it answers),
    // whatever a click on the editor does; the title search the line window
    // hides itself for stands in front of the editor too.
    void waitingEditorStaysBehind()
    {
        reservation(1, 3, u"P"_s);
        QWidget editor;
        editor.setWindowTitle(u"ord11"_s);
        editor.resize(1300, 680);
        editor.show();
        editor_->window = &editor;
        Ord13a* a = savedWithReservations();
        QVERIFY(a);
        QVERIFY(inFrontOf(a, &editor));
        Ord13c* c = pick(a, 0);
        QVERIFY(inFrontOf(c, a));
        c->Command1->click();
        a->Command2->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* line = qobject_cast<Ord13*>(registry_->find(u"Ord13"_s));
        QVERIFY(inFrontOf(line, &editor));
        QTest::keyClick(line->codarw, Qt::Key_F3);
        QVERIFY(line->isHidden());
        QVERIFY(inFrontOf(registry_->find(u"lis01"_s), &editor));
        registry_->find(u"lis01"_s)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        editor_->window = nullptr;
    }

    void copiesHandedToReservations()
    {
        reservation(1, 3, u"P"_s);   // X
        reservation(2, 4, u"O"_s);   // Y
        reservation(3, 1, u"A"_s);   // arrived: not listed
        Ord13a* a = savedWithReservations();
        QVERIFY(a);
        QVERIFY(!isOpen(u"Ord13"_s));
        QCOMPARE(a->codarw->text(), kTitoloUno);
        QCOMPARE(a->quanciw->text(), u"5"_s);
        QCOMPARE(a->rowCount(), 2);
        QCOMPARE(a->cell(0, 2), u"CLIENTE 2"_s);   // the newest first
        QCOMPARE(a->copie_da_assegnare(), 5);
        Ord13c* c = pick(a, 1);
        QVERIFY(c);
        // The confirmation stands in front of the list it answers, whatever a click there does.
        QVERIFY(c->windowHandle() && a->windowHandle());
        QCOMPARE(c->windowHandle()->transientParent(), a->windowHandle());
        // Of the dialog type too: on X11 only a dialog is kept in front of the window it answers.
        QCOMPARE(c->windowType(), Qt::Dialog);
        QCOMPARE(c->quanciw->text(), u"3"_s);
        QCOMPARE(c->Label1->text(), u"I PROMESSI SPOSI"_s);
        c->Command2->click();
        QVERIFY(!isOpen(u"Ord13c"_s));
        QCOMPARE(a->cell(1, 4), u"A"_s);
        QCOMPARE(a->cell(1, 5), u"3"_s);
        QCOMPARE(a->copie_da_assegnare(), 2);
        c = pick(a, 0);
        QCOMPARE(c->quanciw->text(), u"4"_s);
        QTest::keyClick(c->quanciw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kSuperata);
        QVERIFY(isOpen(u"Ord13c"_s));
        c->quanciw->setText(u"2"_s);
        QTest::keyClick(c->quanciw, Qt::Key_Return);
        QCOMPARE(a->copie_da_assegnare(), 0);
        QCOMPARE(value(u"SELECT colli FROM prenotazioni WHERE bnumer = 2"_s).toInt(), 2);
        // "Toglie" on X gives back its 3, whatever the box shows.
        c = pick(a, 1);
        c->quanciw->setText(u"1"_s);
        c->Command3->click();
        QCOMPARE(a->cell(1, 4), u"O"_s);
        QCOMPARE(a->cell(1, 5), u"3"_s);
        QCOMPARE(a->copie_da_assegnare(), 3);
        // A count of 0, and one that is no count.
        c = pick(a, 1);
        c->quanciw->setText(u"0"_s);
        c->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kQuantitaZero);
        c->quanciw->setText(u"-2"_s);
        c->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kDatiNonValidi);
        c->Command1->click();
        // Back: the editor reads the load again and a new line waits.
        a->Command2->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isOpen(u"Ord13a"_s));
        auto* w = qobject_cast<Ord13*>(registry_->find(u"Ord13"_s));
        QVERIFY(w);
        QVERIFY(w->codarw->text().isEmpty());
        QCOMPARE(w->num_riga(), 2);
        QVERIFY(editor_->calls.contains(u"ricarica 20"_s));
    }

    void arrivedBoxAndFrameClose()
    {
        reservation(1, 3, u"P"_s);
        Ord13a* a = savedWithReservations();
        QVERIFY(a);
        a->quanciw->setText(u"x"_s);
        QTest::keyClick(a->quanciw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kQuantitaNonValida);
        QCOMPARE(a->focusWidget(), a->quanciw);
        a->quanciw->setText(u"0"_s);
        QTest::keyClick(a->quanciw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kQuantitaZero);
        // The typed value is not what is handed out.
        QCOMPARE(a->copie_da_assegnare(), 5);
        // Closed by its frame, it goes back as its button does.
        a->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(isOpen(u"Ord13"_s));
        QVERIFY(editor_->calls.contains(u"ricarica 20"_s));
        QVERIFY(!editor_->calls.contains(u"abilita"_s));
    }

    void fulfilledOrderRefusesEnterOnly()
    {
        reservation(1, 3, u"P"_s);
        Ord13a* a = savedWithReservations();
        QVERIFY(a);
        AssegnaCopie again;
        again.carico = caricoNuovo();
        again.carico.numero = 20;
        again.cod_articolo = kTitoloUno;
        again.quantita_arrivata = 5;
        again.stato_ordine = u"E"_s;
        a->apri(again);
        Ord13c* c = pick(a, 0);
        QTest::keyClick(c->quanciw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kOrdineEvaso);
        QCOMPARE(value(u"SELECT bflag1 FROM prenotazioni WHERE bnumer = 1"_s).toString(), u"P"_s);
        c->Command2->click();
        QCOMPARE(value(u"SELECT bflag1 FROM prenotazioni WHERE bnumer = 1"_s).toString(), u"A"_s);
    }

    void fullyAllocatedLineSavedAgain()
    {
        reservation(1, 3, u"P"_s);
        reservation(2, 2, u"P"_s);
        Ord13a* a = savedWithReservations();
        pick(a, 1)->Command2->click();
        pick(a, 0)->Command2->click();
        QCOMPARE(a->copie_da_assegnare(), 0);
        a->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        reservation(3, 1, u"P"_s);
        // The same line saved again: nothing left to hand out.
        Ord13* w = open(20, 1);
        QCOMPARE(w->quanciw->text(), u"5"_s);
        QTest::keyClick(w->quanciw, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        a = qobject_cast<Ord13a*>(registry_->find(u"Ord13a"_s));
        QVERIFY(a);
        QCOMPARE(a->rowCount(), 1);
        QCOMPARE(a->copie_da_assegnare(), 0);
    }
};

QTEST_MAIN(TestLoadWindows)
#include "tst_loadwindows.moc"
