// The printed inventory (prt14): the frame on every page, as many lines a
// page as its column frame holds (35: 38 would run over the totals' boxes),
// the lines' variants, the VAT rows by slot, the totals on the last page,
// one job with its copies, and the window's refusals; one PDF read back.

#include "inventoryfixture.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "purchasing/inv03.h"
#include "purchasing/inventoryprint.h"
#include "purchasing/prt14.h"
#include "purchasing/windows.h"
#include "golden.h"
#include "windowfixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

namespace {

// The recorded lines of each page (the frame and body lines after "page n").
QList<QStringList> pagine(const RecordingDevice& rec)
{
    QList<QStringList> out;
    for (const QString& l : rec.lines()) {
        // A "page " line opens a new list and is not kept itself. Whatever was recorded before the
        // first one belongs to no page and is dropped, since out is still empty then.
        if (l.startsWith(u"page "_s)) out.append(QStringList());
        else if (!out.isEmpty()) out.last().append(l);
    }
    return out;
}

// The texts drawn at x on a page, with their y.
QStringList testiA(const QStringList& pagina, const QString& x)
{
    QStringList out;
    // With x "450" the prefix is "text 450 ", 5 + 3 + 1 characters, so what is left starts at the
    // y: 566 "35,00". The space after x matters: without it x "4" would also match the texts at
    // 450, 460 and 495.
    for (const QString& l : pagina)
        if (l.startsWith(u"text "_s + x + u' ')) out << l.mid(5 + x.size() + 1);
    return out;
}

} // namespace

// Most tests put lines into document 12 of 2026, draw it through stampa() on a recording device
// and compare the drawing commands as text. Only window() goes through the windows, and only
// pdfText() reads a real PDF back.
class TestInventoryPrint : public QObject, WindowFixture {
    Q_OBJECT
public:
    TestInventoryPrint() : WindowFixture(kOggiInventario) {}

private:
    Database& db() { return inst_->db(); }
    void riga(int bns, const QString& codice, const QString& descrizione, double quantita, qint64 prezzo,
              qint64 totrig, const QString& bflag1 = u"V"_s, double sconto = 0, const QString& iva = u"04"_s)
    {
        // Adds one line to the document whose head init() inserts. Amounts are in ten-thousandths,
        // so prezzo 10000 prints as 1,00; totrig is stored as given and not worked out from
        // quantity and price.
        run(db(), u"INSERT INTO invmo (codute, bannoc, bnumer, bns, articoli, descrizione, unitam, quantita, prezzo, "
                  "sconto, bflag1, totrig, iva) VALUES (1, 2026, 12, :b, :c, :d, 'PZ', :q, :p, :s, :f, :t, :i)"_s,
            {{u"b"_s, bns}, {u"c"_s, codice}, {u"d"_s, descrizione}, {u"q"_s, quantita}, {u"p"_s, prezzo},
             {u"s"_s, sconto}, {u"f"_s, bflag1}, {u"t"_s, totrig}, {u"i"_s, iva}});
    }
    void righe(int n)
    {
        for (int i = 1; i <= n; ++i)
            riga(i, u"97888%1"_s.arg(i, 8, 10, QChar(u'0')), u"TITOLO %1"_s.arg(i), 1, 10000, 10000);
    }
    DocumentoStampa documento()
    {
        // A document that cannot be read means the set-up is broken, so the run stops instead of
        // failing in some later comparison. The telephone line is set here to give pdfText() a
        // known text to look for.
        std::optional<DocumentoStampa> d = leggiStampa(db(), 1, 2026, 12);
        if (!d) qFatal("no inventory");
        d->societa.telfax = u"Tel. 06 1234567  Fax 06 7654321"_s;
        return *d;
    }
    QList<QStringList> stampa(int copie = 1, RecordingDevice* out = nullptr)
    {
        // A caller that wants the raw recording passes its own device; otherwise a local one
        // serves. The pages returned hold copies of the strings, so they outlive the local device.
        RecordingDevice local;
        RecordingDevice& rec = out ? *out : local;
        Page page(rec);
        stampa2(page, documento(), copie);
        page.endDoc();
        return pagine(rec);
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerPurchasingWindows)) QSKIP(qPrintable(skipReason()));
        fillInventoryData(db());
        run(db(), u"UPDATE utenti SET indirizzo = 'VIA ROMA 1', cap = '00100', località = 'ROMA', pr = 'RM', "
                  "piva = '01234567890' WHERE codutente = 1"_s);
        run(db(), u"UPDATE tipodoc SET testos = 'INVENTARIO MAGAZZINO' WHERE coddoc = 'INVENTARIO'"_s);
        // 123,45 at 4% is 4,938 of VAT (49380) and 128,388 in all (1283880). These totals live in
        // the head and do not follow from the lines, so a document without lines prints them too.
        run(db(), u"INSERT INTO invte (codutente, anno, numero, tipodoc, dataor, totimp, totiva, totale, imp01, iva01, "
                  "ims01) VALUES (1, 2026, 12, 'INVENTARIO', '2026-06-10', 1234500, 49380, 1283880, 1234500, '04', "
                  "49380)"_s);
        session_->cod_utente = 1;
        // A year other than the document's 2026: the print has to take the year from the document,
        // and window() checks that this one is left as it was.
        session_->anno_contabile = 2025;
    }
    void cleanup() { stop(); }

    void smallDocument()
    {
        // The five lines differ in what can change their look: "Rif" and "RIF" at the start, no
        // quantity, the flags "O" and "S", a discount, and a quantity above a thousand (1234 x
        // 1,00 = 12340000).
        riga(1, u"A1"_s, u"Rif. ordine 12"_s, 0, 0, 0, u""_s, 0, u""_s);
        riga(2, u"A2"_s, u"RIF IN MAIUSCOLO"_s, 2, 12345, 24690);
        riga(3, u"A3"_s, u"OMAGGIO DI PROVA"_s, 3, 0, 0, u"O"_s);
        riga(4, u"A4"_s, u"SCONTO MERCE"_s, 1, 50000, 0, u"S"_s, 10);
        riga(5, u"A5"_s, u"GRANDE QUANTITA"_s, 1234, 10000, 12340000);
        run(db(), u"UPDATE invte SET imp02 = 100000, iva02 = '22', ims02 = 22000, imp03 = 50000, iva03 = '10', "
                  "ims03 = 5000 WHERE numero = 12"_s);
        RecordingDevice rec;
        stampa(1, &rec);
        // The golden file holds the whole recording, so a change to any position, pen or text of
        // the page shows up here.
        QUILLMAR_COMPARE_GOLDEN(rec.text(), u"purchasing/prt14_small.txt"_s);
    }

    void pageBreaks_data()
    {
        QTest::addColumn<int>("lines");
        // How many lines are expected on page 2; -1 stands for a document that has no second page
        // at all.
        QTest::addColumn<int>("onSecond");
        // The column frame ends at 540: 35 lines, not 38, end above it.
        QTest::newRow("35: page 2 frame and totals") << 35 << 0;
        QTest::newRow("36: one line on page 2") << 36 << 1;
        QTest::newRow("none: frame and totals") << 0 << -1;
    }
    void pageBreaks()
    {
        QFETCH(int, lines);
        QFETCH(int, onSecond);
        righe(lines);
        const QList<QStringList> p = stampa();
        QCOMPARE(p.size(), onSecond < 0 ? 1 : 2);
        const QStringList& last = p.last();
        // The page label and number are looked for on the last page, where the number must equal
        // the count of pages.
        QVERIFY(testiA(last, u"460"_s).contains(u"90 \"PAGINA\""_s));
        QCOMPARE(testiA(last, u"495"_s), QStringList{u"90 \" %1 \""_s.arg(p.size())});
        QCOMPARE(testiA(last, u"450"_s).size(), 2);   // totimp and totale
        // The lines are worth 1,00 apiece, so 36 lines give "36,00" and none gives "0,00". The sum
        // covers both pages, not just the lines of the last one.
        QCOMPARE(testiA(last, u"470"_s), QStringList{u"566 \"%1,00\""_s.arg(lines)});
        if (onSecond >= 0) {
            // The codes at x 4 are counted through their opening quote and common prefix, so other
            // texts drawn at the same x do not count.
            QCOMPARE(testiA(p[0], u"4"_s).filter(u"\"97888"_s).size(), 35);
            QCOMPARE(testiA(p[0], u"450"_s).size(), 0);   // no totals on the first page
            QCOMPARE(testiA(last, u"4"_s).filter(u"\"97888"_s).size(), onSecond);
        } else {
            QCOMPARE(testiA(last, u"4"_s).filter(u"\"97888"_s).size(), 0);
            // Without lines the column frame is still drawn down to its full depth of 540.
            QVERIFY(last.contains(u"box 490 115 510 540 pen 4"_s));
        }
    }

    void vatRows_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<QStringList>("rows");   // the texts at x 171
        QTest::newRow("slot 1") << QString() << QStringList{u"550 \"123,45\""_s};
        // An empty slot draws nothing but keeps its place: slot 2 stays at 560 and does not move
        // up to 550.
        QTest::newRow("slot 1 empty, 2 not")
            << u"UPDATE invte SET imp01 = 0, imp02 = 100000, iva02 = '22', ims02 = 22000"_s
            << QStringList{u"560 \"10,00\""_s};
        QTest::newRow("three rates")
            << u"UPDATE invte SET imp02 = 100000, iva02 = '22', ims02 = 22000, imp03 = 50000, iva03 = '10', ims03 = 5000"_s
            << QStringList{u"550 \"123,45\""_s, u"560 \"10,00\""_s, u"570 \"5,00\""_s};
        // Rows are 10 apart as long as slot 5 is the last in use: 550 + 4 x 10 = 590. The unused
        // slots 2 to 4 leave a gap.
        QTest::newRow("five fit")
            << u"UPDATE invte SET imp05 = 70000, iva05 = '22', ims05 = 1000"_s
            << QStringList{u"550 \"123,45\""_s, u"590 \"7,00\""_s};
        // With slot 7 in use the rows are 7 apart: 550 + 6 x 7 = 592, where a step of 10 would
        // have reached 610.
        QTest::newRow("seven closer")
            << u"UPDATE invte SET imp07 = 80000, iva07 = '22', ims07 = 1000"_s
            << QStringList{u"550 \"123,45\""_s, u"592 \"8,00\""_s};
    }
    void vatRows()
    {
        QFETCH(QString, update);
        QFETCH(QStringList, rows);
        // The updates in the table have no WHERE of their own; it is added here so that the
        // fixture's other documents keep their amounts.
        if (!update.isEmpty()) run(db(), update + u" WHERE numero = 12"_s);
        const QList<QStringList> p = stampa();
        QCOMPARE(testiA(p.last(), u"171"_s), rows);
    }

    void copiesOneJob()
    {
        riga(1, u"A1"_s, u"UNO"_s, 1, 10000, 10000);
        RecordingDevice rec;
        stampa(3, &rec);
        QVERIFY2(rec.lines().first().endsWith(u"copies 3"_s), qPrintable(rec.lines().first()));
        // The number of copies is handed to the job as a setting; the document is not started
        // three times.
        QCOMPARE(rec.lines().filter(u"begin "_s).size(), 1);
    }

    void window()
    {
        // inv01 "Stampa" hands over the row's number and date and the list's year.
        OpenRequest sel;
        // The reference carries number 0; the document is named by numero_dal and numero_al, both
        // 12, which narrows the list to one row.
        sel.documento = RifDocumento{u"INVENTARIO"_s, u"IV"_s, 2026, 0, false};
        sel.values.insert(u"numero_dal"_s, 12);
        sel.values.insert(u"numero_al"_s, 12);
        auto* list = qobject_cast<Inv01*>(registry_->open(u"inv01"_s, sel));
        QVERIFY(list);
        QCOMPARE(list->righe().size(), 1);
        // The row is made current before the click, because its number and date are what the print
        // window receives.
        list->flex1->setCurrentIndex(list->flex1->model()->index(0, 1));
        list->Command1->click();
        auto* w = qobject_cast<Prt14*>(registry_->find(u"prt14"_s));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Stampa Inventario"_s);
        QCOMPARE(w->ninizw->text(), u"12"_s);
        QCOMPARE(w->dataw->text(), u"10/06/2026"_s);
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QCOMPARE(w->copiew->text(), u"1"_s);
        // Copies not a whole number of at least 1, and a number that names no inventory.
        for (const QString& c : {u"0"_s, u"1,5"_s, u""_s}) {
            // Cleared on every round, so the prompt compared below must come from this value of
            // the copies and not from the one before.
            msgs_.shown.clear();
            w->copiew->setText(c);
            RecordingDevice rec;
            Page page(rec);
            QVERIFY(!w->stampa(page));
            QCOMPARE(msgs_.lastPrompt(), kDatiNonValidi);
        }
        // The copies are made valid again first, so that the refusal can only be about the number.
        w->copiew->setText(u"2"_s);
        w->ninizw->setText(u"99"_s);
        msgs_.shown.clear();
        {
            RecordingDevice rec;
            Page page(rec);
            QVERIFY(!w->stampa(page));
            QCOMPARE(msgs_.lastPrompt(), kInventarioInesistente);
        }
        w->ninizw->setText(u"12"_s);
        msgs_.shown.clear();
        w->Command1->click();   // no printer here: a PDF in the installation's folder
        // A print that succeeds closes its window.
        QVERIFY(!isOpen(u"prt14"_s));
        QCOMPARE(session_->anno_contabile, qint16(2025));
    }

    void pdfText()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) QSKIP("pdftotext missing");
        // 39 lines are 35 on the first page and 4 on the second, so the last title, TITOLO 39, has
        // to come from page 2.
        righe(39);
        QTemporaryDir dir;
        Printers printers(dir.path());
        const QString file = dir.filePath(u"inventario.pdf"_s);
        {
            // The page draws on the device, so it is declared after it and destroyed before it;
            // both are gone by the time the file is read.
            auto device = printers.openPdf(file);
            Page page(*device);
            stampa2(page, documento(), 1);
            QCOMPARE(page.endDoc().pages, 2);
        }
        // simplified() turns each run of blanks into one, which is why the telephone line is
        // expected with a single space before "Fax". The :: is needed because this slot has the
        // same name as the helper.
        const QString text = ::pdfText(file).simplified();
        QVERIFY2(text.contains(u"INVENTARIO MAGAZZINO"_s), qPrintable(text));
        QVERIFY(text.contains(u"LIBRERIA DI PROVA"_s));
        QVERIFY(text.contains(u"Tel. 06 1234567 Fax 06 7654321"_s));
        QVERIFY(text.contains(u"COSTO FINITO"_s));
        QVERIFY(text.contains(u"QUANTITA)"_s));
        QVERIFY(text.contains(u"TITOLO 39"_s));
        // The head's 128,388, rounded to the cent.
        QVERIFY(text.contains(u"128,39"_s));
    }
};

QTEST_MAIN(TestInventoryPrint)
#include "tst_inventoryprint.moc"
