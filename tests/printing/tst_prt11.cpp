// The delivery-note print window as the clerk uses it: its opening state,
// the mode boxes, the valued print (paper job, PDF copy in the base folder,
// label) and the unvalued one, and its openers: the list's "Stampa" (with
// and without a row, another year's note), the transport data's "Stampa DDT",
// the menu's opening on the last hand-over.

#include "documents/bol01.h"
#include "documents/bol05.h"
#include "documents/windows.h"
#include "golden.h"
#include "print/printers.h"
#include "printfixture.h"
#include "printing/ddtprintrun.h"
#include "printing/pdfmail.h"
#include "printing/prt11.h"
#include "printing/windows.h"
#include "documents/ddtlist.h"
#include "windowfixture.h"

#include <QDir>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 6, 15);

QVariant euro(const char* text)
{
    return QVariant::fromValue(*Currency::parse(QString::fromLatin1(text)));
}

void registrations(WindowRegistry& r)
{
    registerPrintingWindows(r);
    registerDocumentsWindows(r);
}

void storeDdt(Database& db, qint32 numero, qint16 anno, const char* totale)
{
    insertRow(db, u"bolte"_s,
              {{u"codutente"_s, 1}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"codtipdoc"_s, u"BO"_s},
               {u"tipodoc"_s, u"DDTVEN"_s}, {u"dataor"_s, QDate(anno, 6, 15)}, {u"dataus"_s, QDate(anno, 6, 15)},
               {u"cliente"_s, 4}, {u"causa"_s, u"VENDITA"_s}, {u"flagfa"_s, u"B"_s},
               {u"dsccliente"_s, u"BIBLIOTECA COMUNALE"_s}, {u"totale"_s, euro(totale)}, {u"spese"_s, euro("8,50")}});
    insertRow(db, u"bolmo"_s,
              {{u"codute"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"codtipdoc"_s, u"BO"_s}, {u"bns"_s, 1},
               {u"articoli"_s, u"9788800000001"_s}, {u"descrizione"_s, u"TITOLO 1"_s}, {u"quantita"_s, 2},
               {u"unitam"_s, u"PZ"_s}, {u"prezzo"_s, euro("10,00")}, {u"totrig"_s, euro("20,00")},
               {u"iva"_s, u"04"_s}, {u"bflag1"_s, u"V"_s}});
}

} // namespace

class TestPrt11 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestPrt11() : WindowFixture(kOggi) {}

private:
    QStringList jobs() const
    {
        QDir d(session_->printers.pdfFolder());
        QStringList out;
        for (const QString& f : d.entryList({u"*.pdf"_s}, QDir::Files)) out << pdfText(d.filePath(f));
        return out;
    }
    // The window when open and shown.
    Prt11* prt11()
    {
        auto* w = static_cast<Prt11*>(registry_->find(u"prt11"_s));
        return w && w->isVisible() ? w : nullptr;
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registrations)) QSKIP(qPrintable(skipReason()));
        fillPrintData(inst_->db());
        run(inst_->db(), u"INSERT INTO tipodoc (coddoc, dscdoc, numeratore, archi, testos, stafi, posi) VALUES "
                         "('DDTVEN', 'DDT vendita', 'BO', 'C', 'DOCUMENTO DI TRASPORTO', 'NO', 'B')"_s);
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        session_->settings.prefisso_file = u"ABCD"_s;
        session_->nome_stampante1 = u"HP Ufficio"_s;
        session_->nome_stampante2 = u"Etichette"_s;
        storeDdt(inst_->db(), 57, 2026, "100,00");
        storeDdt(inst_->db(), 57, 2025, "1,00");
    }
    void cleanup() { stop(); }

    void openingState()
    {
        auto* w = static_cast<Prt11*>(registry_->open(u"prt11"_s));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Stampe"_s);
        QCOMPARE(w->Label1->text(), u"Confermi Stampa Bolle"_s);
        // No hand-over yet: note 0 of the working year.
        QCOMPARE(w->ninizw->text(), u"0"_s);
        QCOMPARE(w->Nfiniw->text(), u"0"_s);
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QCOMPARE(w->Label4->text().trimmed(), u"LIBRERIA DI PROVA"_s);
        QVERIFY(w->Check1->isChecked() && !w->Check2->isChecked() && w->spedi->isChecked());
        QCOMPARE(w->flag_valorizzata(), u"V"_s);
        QCOMPARE(w->copiew->count(), 10);
        QCOMPARE(w->copiew->currentText(), u"1"_s);
        QCOMPARE(w->copiew->itemText(9), u"10"_s);
        QCOMPARE(w->DBCombo1->currentText(), u"HP Ufficio"_s);
        QCOMPARE(w->nomefile->text(), QDir(session_->paths.base()).filePath(u"ABCDD0.pdf"_s));
        QVERIFY(w->txtStatus->toPlainText().endsWith(u": "_s + Printing::kPdfPronto));
        QVERIFY(w->Command1->isEnabled());
        // The box clicked last decides, ticking or unticking.
        w->Check2->click();
        QCOMPARE(w->flag_valorizzata(), u" "_s);
        QVERIFY(!w->Check1->isChecked());
        w->Check2->click();
        QCOMPARE(w->flag_valorizzata(), u" "_s);
        w->Check1->click();
        QCOMPARE(w->flag_valorizzata(), u"V"_s);
        QVERIFY(!w->Check2->isChecked());
        // Printing note 0: the message, nothing printed, the window closes.
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), Printing::kDdtNonEsiste);
        QVERIFY(jobs().isEmpty());
        QVERIFY(!prt11());
    }

    void valuedPrintFromTheList()
    {
        // The list without a row: its own message.
        auto* sel = static_cast<Bol05*>(registry_->open(u"bol05"_s));
        sel->Annow->setText(u"2025"_s);
        sel->Command1->click();
        auto* list = static_cast<Bol10*>(registry_->find(u"bol10"_s));
        QVERIFY(list);
        QCOMPARE(list->righe().size(), 1);
        list->flex1->setCurrentIndex(QModelIndex());
        list->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), Documents::Ddt::kSelezionaDocumento);
        QVERIFY(!prt11());
        // The row: the 2025 note, the session's year untouched.
        list->flex1->setCurrentIndex(list->flex1->model()->index(0, 0));
        list->Command1->click();
        Prt11* w = prt11();
        QVERIFY(w);
        QCOMPARE(w->ninizw->text(), u"57"_s);
        QCOMPARE(w->Annow->text(), u"2025"_s);
        QCOMPARE(w->nomefile->text(), QDir(session_->paths.base()).filePath(u"ABCDD57.pdf"_s));
        w->copiew->setCurrentIndex(2);
        // A number or year typed in the boxes does not change the note printed.
        w->ninizw->setText(u"99"_s);
        w->Annow->setText(u"2026"_s);
        w->Command1->click();
        // No failure said: only where the paper job was saved.
        for (const auto& m : msgs_.shown)
            QVERIFY2(m.prompt.contains(u"DDT salvato nel file "_s) || m.prompt == Documents::Ddt::kSelezionaDocumento,
                     qPrintable(m.prompt));
        QCOMPARE(session_->anno_contabile, qint16(2026));
        QVERIFY(!prt11());
        const QString pdf = pdfText(QDir(session_->paths.base()).filePath(u"ABCDD57.pdf"_s));
        // To pay on the page: its line 20,00 + 0,80 VAT + the charge 8,50.
        QVERIFY2(pdf.contains(u"NETTO A PAGARE"_s) && pdf.contains(u"29,30"_s), qPrintable(pdf));
        // The paper job and the label, as files (no printer installed here).
        const QStringList j = jobs();
        QCOMPARE(j.size(), 2);
        QCOMPARE(j.filter(u"NETTO A PAGARE"_s).size(), 1);
        QCOMPARE(j.filter(u"Destinatario:"_s).size(), 1);
        // The label asks for the page's amount to pay, not the stored total with the charge.
        QVERIFY(j.filter(u"Destinatario:"_s)[0].contains(u"29,30"_s));
        QCOMPARE(session_->nome_stampante1, u"HP Ufficio"_s);

        // The menu's opening prints the last hand-over again.
        w = static_cast<Prt11*>(registry_->open(u"prt11"_s));
        QCOMPARE(w->ninizw->text(), u"57"_s);
        QCOMPARE(w->Annow->text(), u"2025"_s);
        w->Command6->click();
        QVERIFY(!prt11());
    }

    void unvaluedPrint()
    {
        auto* w = static_cast<Prt11*>(registry_->open(u"prt11"_s, [] {
            OpenRequest r;
            r.documento.serie_num_doc = u"BO"_s;
            r.documento.anno_documento = 2026;
            r.documento.num_documento = 57;
            return r;
        }()));
        QVERIFY(w);
        w->Check2->click();
        w->Command1->click();
        // One job, one label, no PDF copy.
        const QStringList j = jobs();
        QCOMPARE(j.size(), 2);
        QCOMPARE(j.filter(u"DOCUMENTO"_s).size(), 1);
        QVERIFY(j.filter(u"NETTO A PAGARE"_s).isEmpty());
        QVERIFY(!QFile::exists(QDir(session_->paths.base()).filePath(u"ABCDD57.pdf"_s)));
    }

    void orderRunOpener()
    {
        // An order of customer 4 made into a note: the new note is handed over.
        run(inst_->db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'BO', 2026, 57)"_s);
        insertRow(inst_->db(), u"testa"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 5}, {u"cliente"_s, 4},
                   {u"dsccliente"_s, u"BIBLIOTECA COMUNALE"_s}, {u"codpagamento"_s, 12}, {u"flagfa"_s, u"L"_s}});
        insertRow(inst_->db(), u"movimenti"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 5}, {u"bns"_s, 1},
                   {u"articoli"_s, u"9788800000001"_s}, {u"quantita"_s, euro("4,00")}, {u"prezzo"_s, euro("10,00")},
                   {u"totrig"_s, euro("40,00")}, {u"iva"_s, u"04"_s}, {u"bflag1"_s, u"V"_s}, {u"bflag2"_s, u"O"_s},
                   {u"unitam"_s, u"PZ"_s}});
        OpenRequest r;
        r.documento.num_documento = 5;
        r.documento.anno_documento = 2026;
        r.values.insert(u"cod_cliente"_s, 4);
        auto* b = static_cast<Bol01*>(registry_->open(u"bol01"_s, r));
        QVERIFY(b);
        msgs_.answers = {Msg::AnswerYes, Msg::AnswerYes};
        b->Command2->click();
        Prt11* w = prt11();
        QVERIFY2(w, qPrintable(msgs_.lastPrompt()));
        QCOMPARE(w->ninizw->text(), u"58"_s);
        QCOMPARE(w->Nfiniw->text(), u"58"_s);
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QVERIFY(!b->isVisible());
        w->Command1->click();
        QVERIFY(pdfText(QDir(session_->paths.base()).filePath(u"ABCDD58.pdf"_s)).contains(u"40,00"_s));
    }

    void transportDataOpener()
    {
        OpenRequest r;
        r.documento = RifDocumento{u"DDTVEN"_s, u"BO"_s, 2026, 57, false};
        auto* t = static_cast<Bol01a*>(registry_->open(u"bol01a"_s, r));
        QVERIFY(t);
        t->Command2->click();
        Prt11* w = prt11();
        QVERIFY2(w, qPrintable(msgs_.lastPrompt()));
        QCOMPARE(w->ninizw->text(), u"57"_s);
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QVERIFY(!t->isVisible());
    }
};

QTEST_MAIN(TestPrt11)
#include "tst_prt11.moc"
