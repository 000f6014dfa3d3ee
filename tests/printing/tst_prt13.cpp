// The returns print window as the clerk uses it: its opening state with the
// return handed over and the file it will write, the print of the range in
// one job of the copies typed, said where it went, a number without a
// return named, copies that read 0, and the returns selection shown after a
// print opened by the return's completion.

#include "documents/windows.h"
#include "print/printers.h"
#include "printfixture.h"
#include "printing/prt13.h"
#include "printing/windows.h"
#include "golden.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

void registrations(WindowRegistry& r)
{
    registerPrintingWindows(r);
    registerDocumentsWindows(r);
}

void storeResa(Database& db, qint32 numero, qint16 anno)
{
    insertRow(db, u"reste"_s,
              {{u"codutente"_s, 1}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"codtipdoc"_s, u"B2"_s},
               {u"tipodoc"_s, u"DDTRESFOR"_s}, {u"dataor"_s, QDate(anno, 6, 15)}, {u"cliente"_s, 4},
               {u"causa"_s, u"RESO"_s}});
    insertRow(db, u"resmo"_s,
              {{u"codute"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"codtipdoc"_s, u"B2"_s}, {u"bns"_s, 1},
               {u"articoli"_s, u"9788800000001"_s}, {u"descrizione"_s, u"TITOLO 1"_s}, {u"desfor"_s, u"ALFA"_s},
               {u"quantita"_s, 2}, {u"unitam"_s, u"PZ"_s},
               {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(10))},
               {u"totrig"_s, QVariant::fromValue(Currency::fromWhole(20))}, {u"iva"_s, u"04"_s},
               {u"bflag1"_s, u"V"_s}});
}

} // namespace

class TestPrt13 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestPrt13() : WindowFixture(QDate(2026, 6, 15)) {}

private:
    QStringList jobs() const
    {
        QDir d(session_->printers.pdfFolder());
        QStringList out;
        for (const QString& f : d.entryList({u"*.pdf"_s}, QDir::Files, QDir::Name)) out << pdfText(d.filePath(f));
        return out;
    }
    Prt13* open(qint32 da, qint32 a, qint16 anno, bool fat05 = false)
    {
        OpenRequest r;
        r.values = {{u"num_da"_s, da}, {u"num_a"_s, a}, {u"anno_documento"_s, anno},
                    {u"serie_num_reso"_s, u"B2"_s}, {u"apri_fat05"_s, fat05}};
        return static_cast<Prt13*>(registry_->open(u"prt13"_s, r));
    }
    bool isOpen(const QString& name)
    {
        QWidget* w = registry_->find(name);
        return w && w->isVisible();
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registrations)) QSKIP(qPrintable(skipReason()));
        fillPrintData(inst_->db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        clock_.set(QDateTime(QDate(2026, 6, 15), QTime(9, 30, 5)));
        storeResa(inst_->db(), 7, 2025);
        storeResa(inst_->db(), 9, 2025);
    }
    void cleanup() { stop(); }

    void openingAndPrint()
    {
        Prt13* w = open(7, 7, 2025);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Stampa Documenti"_s);
        QCOMPARE(w->Label1->text(), u"Conferma Stampa"_s);
        QCOMPARE(w->ninizw->text(), u"7"_s);
        QCOMPARE(w->Nfiniw->text(), u"7"_s);
        QCOMPARE(w->Annow->text(), u"2025"_s);   // the return's year, not the session's
        QCOMPARE(w->copiew->text(), u"2"_s);
        QCOMPARE(w->Command1->text(), u"Stampa su Foglio A4"_s);
        QVERIFY(w->width() <= 1366 && w->height() <= 768);
        // The box names the file the print writes, no printer being installed.
        const QString shown = QDir::fromNativeSeparators(w->nomefile->text());
        QCOMPARE(shown, session_->printers.pdfFolder() + u"/Resi_20260615_093005.pdf"_s);
        QVERIFY(!QFile::exists(shown));
        w->Nfiniw->setText(u"9"_s);
        w->Command1->click();
        // 7 and 9 in one file (the copies are the printer's); 8 has no
        // return and is named; the window says where the file is.
        const QStringList printed = jobs();
        QCOMPARE(printed.size(), 1);
        QVERIFY(QFile::exists(shown));
        QCOMPARE(printed[0].count(u"NETTO A PAGARE"_s), 2);
        QVERIFY2(printed[0].contains(u"RESA"_s), qPrintable(printed[0]));
        QCOMPARE(msgs_.shown.size(), 2);
        QCOMPARE(msgs_.shown[0].prompt, u"Attenzione !!!, resi non presenti in archivio: 8"_s);
        QVERIFY2(msgs_.shown[1].prompt.contains(u"Resi salvati nel file "_s + QDir::toNativeSeparators(shown)),
                 qPrintable(msgs_.shown[1].prompt));
        QVERIFY(!isOpen(u"prt13"_s));
        QVERIFY(!isOpen(u"fat05"_s));
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    void zeroCopies()
    {
        Prt13* w = open(7, 7, 2025);
        w->copiew->setText(u"abc"_s);
        w->Command1->click();
        QVERIFY(jobs().isEmpty());
        QVERIFY(!isOpen(u"prt13"_s));
    }

    void afterCompletion()
    {
        Prt13* w = open(9, 9, 2025, true);
        w->copiew->setText(u"1"_s);
        w->Command1->click();
        QCOMPARE(jobs().size(), 1);
        QVERIFY(isOpen(u"fat05"_s));
    }
};

QTEST_MAIN(TestPrt13)
#include "tst_prt13.moc"
