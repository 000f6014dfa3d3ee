// The invoice editor as the clerk uses it: a new number dated today, the
// four-digit date, the party creating the header, a suspended customer, the
// stamp duty preset, a line typed and saved with its totals, the lock with
// every change refused, a deferred invoice keeping its stored totals, and a
// document of another year opened without touching the working year.

#include "common/bollo.h"
#include "documents/fat01.h"
#include "documents/fat02.h"
#include "documents/fat03.h"
#include "documents/windows.h"
#include "faults.h"
#include "golden.h"
#include "fatturafixture.h"
#include "ui/documentlines.h"
#include "ui/linesmodel.h"
#include "windowfixture.h"

#include <QAction>
#include <QHeaderView>

using namespace Qt::StringLiterals;
using namespace Documents::Fatture;

class TestFatWindows : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestFatWindows() : WindowFixture(kOggi) {}

private:
    Fat02* open(qint32 numero, qint16 anno = 2026, const QString& tipo = u"FATTIMM"_s)
    {
        OpenRequest r;
        r.documento = RifDocumento{tipo, QString(), anno, numero, true};
        return static_cast<Fat02*>(registry_->open(u"fat02"_s, r));
    }
    void enter(QWidget* w, const QString& text)
    {
        if (auto* b = qobject_cast<QLineEdit*>(w)) b->setText(text);
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void tool(Fat02* w, const QString& key) { w->Toolbar1->findChild<QAction*>(key)->trigger(); }
    void tool(Fat01* w, const QString& key) { w->Toolbar1->findChild<QAction*>(key)->trigger(); }
    static QList<qint32> numeri(const Fat01* w)
    {
        QList<qint32> out;
        for (const RigaElencoFattura& r : w->righe()) out.append(r.numero);
        return out;
    }
    static QList<qint32> range(qint32 from, qint32 to)
    {
        QList<qint32> out;
        for (qint32 n = from; n <= to; ++n) out.append(n);
        return out;
    }
    Fat01* gestione(Fat03* sel)
    {
        sel->Command1->click();
        return static_cast<Fat01*>(registry_->find(u"fat01"_s));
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

    void newInvoice()
    {
        Fat02* w = open(5);
        QVERIFY(w);
        QCOMPARE(w->numerw->text(), u"5"_s);
        QCOMPARE(w->dataw->text(), u"15/06/2026"_s);
        QVERIFY(w->nuovo());
        QVERIFY(w->windowTitle().endsWith(u"  2026"_s));
        // Four digits become a date of this year; a date with slashes waits for Enter.
        w->dataw->clear();
        QTest::keyClicks(w->dataw, u"1203"_s);
        QCOMPARE(w->dataw->text(), u"12/03/2026"_s);
        w->dataw->clear();
        QTest::keyClicks(w->dataw, u"12/03/2026"_s);
        QCOMPARE(w->dataw->text(), u"12/03/2026"_s);
        QVERIFY(msgs_.shown.isEmpty());
        enter(w->dataw, w->dataw->text());
        QVERIFY(msgs_.shown.isEmpty());
        // The party creates header 5 and raises the counter.
        enter(w->codcliw, u"2"_s);
        QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
        QVERIFY(!w->nuovo());
        QCOMPARE(value(u"SELECT fl1ts FROM fatte WHERE numero = 5"_s).toString(), u"F"_s);
        QCOMPARE(value(u"SELECT trxsta FROM fatte WHERE numero = 5"_s).toString().trimmed(), u"S"_s);
        QCOMPARE(value(u"SELECT dataor FROM fatte WHERE numero = 5"_s).toDate(), QDate(2026, 3, 12));
        QCOMPARE(value(u"SELECT ultnum FROM numeri WHERE tipo = 'FA'"_s).toInt(), 5);
        // A line: the title's defaults, the decimal comma, the save and the totals.
        enter(w->codarw, kTitoloA);
        QCOMPARE(w->descrw->text(), u"I PROMESSI SPOSI"_s);
        QCOMPARE(w->prezzow->text(), u"12,00"_s);
        QCOMPARE(w->focusWidget(), w->quanw);
        enter(w->quanw, u"2"_s);
        QCOMPARE(w->quanw->text().size(), 15);
        w->Command7->click();
        QCOMPARE(w->lines()->lines()->rowCount(), 1);
        QCOMPARE(w->totalew->text(), u"24,96"_s);
        QCOMPARE(w->ivaw[0]->text(), u"04"_s);
        QCOMPARE(w->impow[0]->text(), u"24,00"_s);
        QCOMPARE(w->bnsw->text(), u"2"_s);
        QCOMPARE(w->focusWidget(), w->codarw);
    }

    void anotherYearIsDatedWithinIt_data()
    {
        // Today is 15/06/2026: a new invoice of its year takes today; of an
        // earlier year its last day, of a later year its first.
        QTest::addColumn<qint16>("anno");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("this year") << qint16(2026) << u"15/06/2026"_s;
        QTest::newRow("an earlier year") << qint16(2025) << u"31/12/2025"_s;
        QTest::newRow("a later year") << qint16(2027) << u"01/01/2027"_s;
    }
    void anotherYearIsDatedWithinIt()
    {
        QFETCH(qint16, anno);
        QFETCH(QString, proposed);
        Fat02* w = open(9, anno);
        QVERIFY(w->nuovo());
        QCOMPARE(w->dataw->text(), proposed);
        // A date of another year is refused on Enter; the invoice is not made.
        const QString other = QDate(anno + 1, 3, 1).toString(u"dd/MM/yyyy"_s);
        enter(w->dataw, other);
        QCOMPARE(msgs_.lastPrompt(), kDataErrata);
        QCOMPARE(w->focusWidget(), w->dataw);
        msgs_.shown.clear();
        enter(w->codcliw, u"2"_s);
        QCOMPARE(msgs_.lastPrompt(), kDataErrata);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE numero = 9"_s).toInt(), 0);
        // Its own year's date goes through.
        enter(w->dataw, proposed);
        enter(w->codcliw, u"2"_s);
        QCOMPARE(value(u"SELECT dataor FROM fatte WHERE numero = 9"_s).toDate(),
                 QDate::fromString(proposed, u"dd/MM/yyyy"_s));
    }

    void lineBoxesReadAsTypedWithoutEnter()
    {
        // Quantity and price typed with points and saved with the button,
        // without Enter in their boxes: "1.5" copies is refused (not 15), then
        // 2 at "12.50" is 2 x 12,50 = 25,00 + 4 % VAT = 26,00; stock 10 -> 8.
        // A discount past 100 is refused on its box.
        Fat02* w = open(5);
        enter(w->dataw, w->dataw->text());
        enter(w->codcliw, u"2"_s);
        enter(w->codarw, kTitoloA);
        w->quanw->setText(u"1.5"_s);
        w->prezzow->setText(u"12.50"_s);
        w->Command7->click();
        QCOMPARE(msgs_.lastPrompt(), kQuantita);
        QCOMPARE(w->focusWidget(), w->quanw);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 0);
        w->quanw->setText(u"2"_s);
        w->scow->setText(u"150"_s);
        w->Command7->click();
        QCOMPARE(msgs_.lastPrompt(), kSconto);
        QCOMPARE(w->focusWidget(), w->scow);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 0);
        w->scow->setText(u"0"_s);
        w->Command7->click();
        QCOMPARE(value(u"SELECT prezzo FROM fatmo"_s).toLongLong(), 125000);
        QCOMPARE(value(u"SELECT quantita FROM fatmo"_s).toLongLong(), 2);
        QCOMPARE(w->totalew->text(), u"26,00"_s);
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong(), 8);
    }

    void selectionOpensEditor()
    {
        auto* sel = static_cast<Fat03*>(registry_->open(u"fat03"_s));
        QCOMPARE(sel->DBCombo1->currentData().toString(), u"FATTIMM"_s);
        QCOMPARE(sel->tipnumw->text(), u"FA"_s);
        QCOMPARE(sel->ultimow->text(), u"3"_s);
        sel->Annow->setText(u"0"_s);
        sel->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione!   anno contabile non può essere zero"_s);
        sel->Annow->setText(u"2026"_s);
        sel->Command2->click();
        auto* w = static_cast<Fat02*>(registry_->find(u"fat02"_s));
        QVERIFY(w);
        QCOMPARE(w->numerw->text(), u"4"_s);
        QVERIFY(w->nuovo());
        QCOMPARE(w->tipdocw->text(), u"Fattura immediata"_s);
    }

    void numberZeroAndSuspended()
    {
        Fat02* w = open(0);
        enter(w->codcliw, u"2"_s);
        QCOMPARE(msgs_.lastPrompt(), kNumeroZero);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        Fat02* s = open(6);
        msgs_.shown.clear();
        enter(s->codcliw, u"5"_s);
        QCOMPARE(msgs_.shown.size(), 2);
        QCOMPARE(msgs_.shown[0].prompt, kClienteSospeso);
        QCOMPARE(msgs_.shown[1].prompt, kClienteInesistente);
        QCOMPARE(s->focusWidget(), s->codcliw);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        // Type and customer carry the stamp duty; with no line it is not owed yet.
        enter(s->codcliw, u"4"_s);
        QCOMPARE(s->bolliw->text(), u"0"_s);
        QCOMPARE(s->codpagw->text(), u"12"_s);
        QCOMPARE(s->despagw->text(), u"Contanti"_s);
    }

    // The stamp duty is preset, for a customer and type that carry it, once
    // the lines owe it (exempt 77,48), and taken off when they no longer do;
    // an amount typed where it is owed stays.
    void stampDutyPresetWhereOwed()
    {
        Fat02* w = open(6);
        enter(w->codcliw, u"4"_s);
        const auto line = [&](const QString& prezzo, const QString& iva) {
            enter(w->codarw, kTitoloA);
            w->prezzow->setText(prezzo);
            w->scow->setText(u"0"_s);
            w->Ivaw->setText(iva);
            enter(w->quanw, u"1"_s);
            w->Command7->click();
            QCoreApplication::processEvents();
        };
        const auto bolli = [&] { return currencyFromVariant(value(u"SELECT bolli FROM fatte WHERE numero = 6"_s)); };
        line(u"77,47"_s, u"50"_s);
        QCOMPARE(w->bolliw->text(), u"0"_s);
        QCOMPARE(bolli(), Currency());
        QCOMPARE(w->totalew->text(), u"77,47"_s);
        line(u"0,01"_s, u"50"_s);
        QCOMPARE(w->bolliw->text(), u"2,00"_s);
        QCOMPARE(bolli(), Currency::fromWhole(2));
        QCOMPARE(w->totalew->text(), u"79,48"_s);
        // Deleted again: owed no longer; the duty preset goes without a word.
        msgs_.shown.clear();
        emit w->lines()->linePicked(1);   // the line clicked in the grid
        w->Command3->click();
        QCoreApplication::processEvents();
        QCOMPARE(w->bolliw->text(), u"0"_s);
        QCOMPARE(bolli(), Currency());
        QCOMPARE(w->totalew->text(), u"77,47"_s);
        QCOMPARE(msgs_.shown.size(), 0);
        // Typed where it is not owed: not charged, and the clerk is told.
        enter(w->bolliw, u"2,00"_s);
        QCOMPARE(msgs_.lastPrompt(), ImpostaBollo::nonDovuta(Currency::fromWhole(2)));
        QVERIFY(msgs_.lastPrompt().startsWith(u"Bollo non dovuto:"_s));
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(w->bolliw->text(), u"0"_s);
        QCOMPARE(bolli(), Currency());
        QCOMPARE(w->totalew->text(), u"77,47"_s);
        // Typed where owed: kept.
        line(u"10"_s, u"50"_s);
        QCOMPARE(w->bolliw->text(), u"2,00"_s);
        enter(w->bolliw, u"1,50"_s);
        line(u"5"_s, u"50"_s);
        QCOMPARE(w->bolliw->text(), u"1,50"_s);
        QCOMPARE(bolli(), *Currency::parse(u"1,50"_s));
        // A customer who pays none: owed, but not charged.
        Fat02* d = open(7);
        enter(d->codcliw, u"2"_s);
        enter(d->codarw, kTitoloA);
        d->prezzow->setText(u"100"_s);
        d->scow->setText(u"0"_s);
        d->Ivaw->setText(u"50"_s);
        enter(d->quanw, u"1"_s);
        d->Command7->click();
        QCoreApplication::processEvents();
        QCOMPARE(d->bolliw->text(), u"0"_s);
        QCOMPARE(currencyFromVariant(value(u"SELECT bolli FROM fatte WHERE numero = 7"_s)), Currency());
    }

    void lockRefusesChanges()
    {
        Fat02* w = open(4);
        enter(w->codcliw, u"2"_s);
        msgs_.answers = {Msg::AnswerYes};
        tool(w, u"chi"_s);
        QCOMPARE(msgs_.lastPrompt(), u"* * * LA FATTURA E' STATA BLOCCATA  * * *"_s);
        QVERIFY(w->chiusa());
        QCOMPARE(value(u"SELECT fl1ts FROM fatte WHERE numero = 4"_s).toString(), u"T"_s);
        w->Command7->click();
        QCOMPARE(msgs_.lastPrompt(), kNonModificabile);
        enter(w->dataw, u"16/06/2026"_s);
        QCOMPARE(msgs_.lastPrompt(), kNonModificabile);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 0);
        // No to the question changes nothing; Yes opens it again.
        tool(w, u"chi"_s);
        QVERIFY(w->chiusa());
        msgs_.answers = {Msg::AnswerYes};
        tool(w, u"chi"_s);
        QVERIFY(!w->chiusa());
        QCOMPARE(value(u"SELECT fl1ts FROM fatte WHERE numero = 4"_s).toString(), u"F"_s);
        QVERIFY(!w->Command3->isEnabled());
        // The whole invoice deleted on Yes; the editor closes.
        msgs_.answers = {Msg::AnswerYes};
        tool(w, u"eli"_s);
        QCOMPARE(msgs_.shown[msgs_.shown.size() - 1].title, u"Cancellazione Fattura"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        QVERIFY(!isOpen(u"fat02"_s));
    }

    void storedTotalsAndYear()
    {
        run(inst_->db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, "
                         "trxbloc, fl1ts, totale, totimp, totiva, sconto) VALUES (1, 2025, 9, 'FA', 'FATTDIFF', "
                         "'2025-11-30', 2, 'ROSSI MARIO', 'S', 'F', 9990000, 9600000, 390000, 0)"_s);
        run(inst_->db(), u"INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, articoli, quantita, prezzo, "
                         "totrig, iva, bflag1, tipmov) VALUES (1, 2025, 9, 'FA', 1, '9788804668237', 2, 100000, "
                         "200000, '04', 'V', 'AR')"_s);
        Fat02* w = open(9, 2025, u"FATTDIFF"_s);
        QCOMPARE(w->totalew->text(), u"999,00"_s);
        QVERIFY(w->windowTitle().endsWith(u"  2025"_s));
        w->close();
        QCOMPARE(value(u"SELECT totale FROM fatte WHERE numero = 9"_s).toLongLong(), 9990000);
        QCOMPARE(session_->anno_contabile, qint16(2026));
        // An open invoice shows its computed totals and stores them only on `cal`.
        run(inst_->db(), u"UPDATE fatte SET trxbloc = ' ' WHERE numero = 9"_s);
        w = open(9, 2025, u"FATTDIFF"_s);
        QCOMPARE(w->totalew->text(), u"20,80"_s);
        QCOMPARE(value(u"SELECT totale FROM fatte WHERE numero = 9"_s).toLongLong(), 9990000);
        tool(w, u"cal"_s);
        QCOMPARE(value(u"SELECT totale FROM fatte WHERE numero = 9"_s).toLongLong(), 208000);
        // Previous and next stay in the document's year.
        tool(w, u"ind"_s);
        QCOMPARE(w->documento().anno, qint16(2025));
        QCOMPARE(w->documento().numero, 8);
        QVERIFY(w->nuovo());
    }

    void selectionTypesAndReturn()
    {
        auto* sel = static_cast<Fat03*>(registry_->open(u"fat03"_s));
        QCOMPARE(sel->codcliw->text(), u"0"_s);
        QVERIFY(sel->sin->isChecked());
        sel->DBCombo1->setCurrentIndex(sel->DBCombo1->findData(u"NCREDCLI"_s));
        QMetaObject::invokeMethod(sel->DBCombo1, "activated", Q_ARG(int, sel->DBCombo1->currentIndex()));
        QCOMPARE(sel->segnoDoc(), u"M"_s);
        sel->DBCombo1->setCurrentIndex(sel->DBCombo1->findData(u"FATTDIFF"_s));
        QMetaObject::invokeMethod(sel->DBCombo1, "activated", Q_ARG(int, sel->DBCombo1->currentIndex()));
        QCOMPARE(sel->segnoDoc(), QString());
        // A bad date keeps the selection open.
        sel->data1w->setText(u"31/02/2026"_s);
        sel->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
        QVERIFY(isOpen(u"fat03"_s));
        sel->data1w->clear();
        sel->numer1w->setText(u"2"_s);
        sel->rag->setChecked(true);
        Fat01* list = gestione(sel);
        QVERIFY(list);
        QVERIFY(!isOpen(u"fat03"_s));
        QCOMPARE(list->selezione().tipo, u"FATTDIFF"_s);
        QCOMPARE(list->selezione().numero_dal, 2);
        QVERIFY(list->selezione().raggruppa);
        // Back from the list: same type and year, empty boxes, "Singolo".
        QTest::keyClick(list->flex1, Qt::Key_Escape);
        sel = static_cast<Fat03*>(registry_->find(u"fat03"_s));
        QVERIFY(sel);
        QCOMPARE(sel->DBCombo1->currentData().toString(), u"FATTDIFF"_s);
        QCOMPARE(sel->Annow->text(), u"2026"_s);
        QCOMPARE(sel->numer1w->text(), QString());
        QCOMPARE(sel->codcliw->text(), u"0"_s);
        QVERIFY(sel->sin->isChecked());
        sel->Command3->click();
        sel = static_cast<Fat03*>(registry_->open(u"fat03"_s));
        QCOMPARE(sel->DBCombo1->currentData().toString(), u"FATTIMM"_s);
    }

    void listPagesSortsAndTotals()
    {
        storeInvoiceHeaders(inst_->db(), 1, 30);
        Fat01* list = gestione(static_cast<Fat03*>(registry_->open(u"fat03"_s)));
        QCOMPARE(numeri(list), range(30, 30));
        tool(list, u"ind"_s);
        QCOMPARE(numeri(list), range(8, 30));
        tool(list, u"ind"_s);
        QCOMPARE(numeri(list), range(1, 30));
        tool(list, u"ava"_s);
        QCOMPARE(numeri(list), range(23, 30));
        // "Calcola" totals the whole selection and shows it whole.
        QVERIFY(list->totali->isHidden());
        tool(list, u"cal"_s);
        QCOMPARE(numeri(list), range(1, 30));
        QCOMPARE(list->timpw->text(), u"300,00"_s);
        QCOMPARE(list->tivaw->text(), u"12,00"_s);
        QCOMPARE(list->totaw->text(), u"312,00"_s);
        QVERIFY(!list->totali->isHidden());
        // Past the end after the totals: "Avanti" starts from 1.
        tool(list, u"ava"_s);
        QCOMPARE(numeri(list), range(1, 30));
        // "Data" sorts only while row 1 is current, the direction turning.
        session_->verso_ordine.clear();
        list->flex1->horizontalHeader()->sectionClicked(0);
        QCOMPARE(numeri(list).first(), 30);
        list->flex1->horizontalHeader()->sectionClicked(0);
        QCOMPARE(numeri(list).first(), 1);
        list->flex1->setCurrentIndex(list->flex1->model()->index(3, 0));
        list->flex1->horizontalHeader()->sectionClicked(0);
        QCOMPARE(numeri(list).first(), 1);
        QCOMPARE(list->flex1->currentIndex().row(), 3);
        // Opening a row, then F12 in the editor shows the list again.
        QTest::keyClick(list->flex1, Qt::Key_Return);
        auto* ed = static_cast<Fat02*>(registry_->find(u"fat02"_s));
        QVERIFY(ed);
        QCOMPARE(ed->documento().numero, 4);
        QTest::keyClick(ed->codarw, Qt::Key_F12);
        QVERIFY(!isOpen(u"fat02"_s));
        QCOMPARE(registry_->find(u"fat01"_s), list);
        QCOMPARE(numeri(list), range(1, 30));
    }

    void listPrintsWhatItHolds()
    {
        if (!session_->printers.names().isEmpty()) QSKIP("printers installed: the listing would go to paper");
        storeInvoiceHeaders(inst_->db(), 1, 30);
        Fat01* list = gestione(static_cast<Fat03*>(registry_->open(u"fat03"_s)));
        QCOMPARE(numeri(list), range(30, 30));
        // With no printer the listing becomes a PDF file, which the message names.
        const auto printed = [&] {
            const QString prompt = msgs_.lastPrompt();
            const QString prefix = u"Elenco salvato nel file "_s;
            const QString saved = prompt.split(u'\n').last();
            if (!saved.startsWith(prefix)) return u"<nessun file: %1>"_s.arg(prompt);
            return pdfText(saved.mid(prefix.size())).simplified();
        };
        // Before "Calcola": the rows held (number 30 alone), the totals band empty.
        tool(list, u"ele"_s);
        QString text = printed();
        QVERIFY2(text.contains(u"ELENCO FATTURE"_s), qPrintable(text));
        QVERIFY(text.contains(u"30 31/01/2026 ROSSI MARIO"_s));
        QVERIFY(!text.contains(u" 29 "_s));
        QVERIFY2(text.contains(u"Totali Imponibile = Iva = Totale ="_s), qPrintable(text));
        // The listing read the rows to the end: "Avanti" starts from 1.
        tool(list, u"ava"_s);
        QCOMPARE(numeri(list), range(1, 30));
        // After "Calcola": the whole selection with the boxes' totals.
        tool(list, u"cal"_s);
        tool(list, u"ele"_s);
        text = printed();
        QVERIFY(text.contains(u"1 02/01/2026 ROSSI MARIO"_s));
        QVERIFY2(text.contains(u"Totali Imponibile = 300,00 Iva = 12,00 Totale = 312,00"_s), qPrintable(text));
        QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    }

    void deleteFromTheList()
    {
        storeInvoiceHeaders(inst_->db(), 1, 3);
        Fat01* list = gestione(static_cast<Fat03*>(registry_->open(u"fat03"_s)));
        QCOMPARE(numeri(list), range(1, 3));
        list->flex1->setCurrentIndex(list->flex1->model()->index(1, 0));
        QTest::keyClick(list->flex1, Qt::Key_Return);
        auto* ed = static_cast<Fat02*>(registry_->find(u"fat02"_s));
        QVERIFY(ed);
        QCOMPARE(ed->documento().numero, 2);
        // No, the default of the question: nothing changes.
        msgs_.answers = {Msg::AnswerNo};
        tool(ed, u"eli"_s);
        QCOMPARE(msgs_.shown.last().prompt, u"Attenzione  !!  Sei sicuro di voler Cancellare questa Fattura ?"_s);
        QCOMPARE(msgs_.shown.last().style, 276);
        QVERIFY(isOpen(u"fat02"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 3);
        // A database failure: told, nothing deleted, the editor stays.
        injectFailure(inst_->db(), u"fatte"_s, u"DELETE"_s, u"OLD.numero = 2"_s);
        msgs_.answers = {Msg::AnswerYes};
        tool(ed, u"eli"_s);
        QCOMPARE(msgs_.shown.last().title, u"Error!"_s);
        QVERIFY(isOpen(u"fat02"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 3);
        removeFailure(inst_->db(), u"fatte"_s);
        // Yes: gone, the editor closed, the list under it without it.
        msgs_.answers = {Msg::AnswerYes};
        tool(ed, u"eli"_s);
        QVERIFY(!isOpen(u"fat02"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 2);
        QCOMPARE(numeri(list), (QList<qint32>{1, 3}));
    }

    void listRefusalsAndOtherYear()
    {
        storeInvoiceHeaders(inst_->db(), 1, 3, 2, u"ROSSI MARIO"_s, 0, u"FATTIMM"_s, 2025);
        auto* sel = static_cast<Fat03*>(registry_->open(u"fat03"_s));
        sel->Annow->setText(u"2024"_s);
        Fat01* list = gestione(sel);
        QVERIFY(list->righe().isEmpty());
        tool(list, u"mod"_s);
        QCOMPARE(msgs_.lastPrompt(), kSelezionaFattura);
        tool(list, u"sta"_s);
        QCOMPARE(msgs_.lastPrompt(), kSelezionaFatturaStampa);
        tool(list, u"cal"_s);
        QCOMPARE(list->totaw->text(), QString());
        tool(list, u"usc"_s);
        sel = static_cast<Fat03*>(registry_->find(u"fat03"_s));
        QCOMPARE(sel->Annow->text(), u"2024"_s);
        sel->Annow->setText(u"2025"_s);
        list = gestione(sel);
        QCOMPARE(numeri(list), range(1, 3));
        QCOMPARE(session_->anno_contabile, qint16(2026));
        QTest::keyClick(list->flex1, Qt::Key_Return);
        auto* ed = static_cast<Fat02*>(registry_->find(u"fat02"_s));
        QCOMPARE(ed->documento().anno, qint16(2025));
        QCOMPARE(ed->documento().numero, 1);
    }
};

QTEST_MAIN(TestFatWindows)
#include "tst_fatwindows.moc"
