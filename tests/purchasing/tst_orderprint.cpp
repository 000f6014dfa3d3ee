// The supplier order on paper (prt15) through the recording device: golden
// page, 32 rows a page, the frame and band on a further page, an order
// without lines, empty and long quantity and amount cells, the delivery
// address falling back to the company's; the window's copies, a missing
// order, the printed mark after a good job only; one PDF read back.

#include "golden.h"
#include "orderfixture.h"
#include "print/page.h"
#include "printextent.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "purchasing/orderprint.h"
#include "purchasing/prt15.h"
#include "purchasing/windows.h"
#include "windowfixture.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {

// Cuts the recording at its page markers and returns what was drawn on each page. The piece before
// the first marker belongs to no page and is dropped, so the size of the list is the number of
// pages and p[0] is page 1.
QStringList pagine(const QString& rec)
{
    QStringList out = rec.split(QRegularExpression(u"\\npage \\d+\\n"_s));
    out.removeFirst();
    return out;
}

// Returns the top edge of every order row on a page, in drawing order, by looking for the row's
// first cell, a box from x 10 to x 70. The band at the foot has a cell of the same width, which is
// left out by its bottom edge at 570.
QList<int> righeDi(const QString& pagina)
{
    QList<int> out;
    // MultilineOption lets ^ and $ match at each recorded line; without it the pattern could match
    // only a recording of that single line.
    static const QRegularExpression re(u"^box 10 (\\d+) 70 (\\d+) pen 1$"_s, QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(pagina); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2) != u"570") out << m.captured(1).toInt();   // not the band's first cell
    }
    return out;
}

// Returns the texts recorded exactly at one position, quotes included. The blank after the
// coordinates keeps "275 30" from also matching "275 300". A text printed twice at the same place
// gives two entries, so comparing with a list of one also proves that it was printed once.
QStringList testiA(const QString& rec, const QString& xy)
{
    QStringList out;
    for (const QString& l : rec.split(u'\n'))
        if (l.startsWith(u"text "_s + xy + u' ')) out << l.mid(l.indexOf(u'"'));
    return out;
}

} // namespace

// Tests the order print at three levels: the drawing alone through registra(), the window that
// starts the job, and a real PDF read back. init() stores order 5 with a header and no lines, and
// each test adds the rows it needs before documento() reads the order from the database.
class TestOrderPrint : public QObject, WindowFixture {
    Q_OBJECT
public:
    TestOrderPrint() : WindowFixture(kOggi) {}

private:
    Database& db() { return inst_->db(); }
    void riga(int bns, const QVariant& quantita, const QVariant& costof, const QVariant& totrig, qint32 numero = 5)
    {
        run(db(), u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, articoli, descrizione, autoreo, editoreo, "
                  "quantita, qtredic, costof, totrig) VALUES (1, 2026, :n, :b, :a, :d, 'ALESSANDRO MANZONI DETTO', "
                  "'MONDADORI EDITORE', :q, NULL, :c, :t)"_s,
            {{u"n"_s, numero}, {u"b"_s, bns}, {u"a"_s, u"97888046%1"_s.arg(bns, 5, 10, QChar(u'0'))},
             {u"d"_s, u"TITOLO %1 CON UNA DESCRIZIONE LUNGA DA TAGLIARE"_s.arg(bns)}, {u"q"_s, quantita},
             {u"c"_s, costof}, {u"t"_s, totrig}});
    }
    // n equal lines of 2 copies at 1,00, amount 2,00, for tests that look at the layout and not at
    // the figures.
    void righe(int n)
    {
        for (int i = 1; i <= n; ++i) riga(i, 2.0, qint64(10000), qint64(20000));
    }
    // Reads the order as stored at this moment, then sets the date and the company name to fixed
    // values so that the recorded page is the same on every run. A missing order ends the program,
    // because QVERIFY cannot be used in a function that returns a value.
    OrdineStampa documento(qint32 numero = 5)
    {
        std::optional<OrdineStampa> o = leggiOrdineStampa(db(), 1, 2026, numero);
        if (!o) qFatal("no order");
        o->oggi = kOggi;
        o->des_utente = u"LIBRERIA DI PROVA"_s;
        return *o;
    }
    // Draws the order on the recording device and returns the recording. Nothing here goes through
    // the window, so the order's printed mark is not involved.
    QString registra(const OrdineStampa& o)
    {
        RecordingDevice rec;
        Page page(rec);
        stampaOrdine(page, o);
        page.endDoc();
        return rec.text();
    }
    QVariant stampato() { return value(u"SELECT stampato FROM testao WHERE numero = 5"_s); }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerPurchasingWindows)) QSKIP(qPrintable(skipReason()));
        fillOrderData(db());
        run(db(), u"UPDATE utenti SET indirizzo = 'VIA ROMA 1', cap = '40100', località = 'BOLOGNA', pr = 'BO', "
                  "piva = '01234567890', codfis = '01234567890' WHERE codutente = 1"_s);
        run(db(), u"UPDATE distributori SET indirizzo = 'VIA PO 2', cap = '20100', provincia = 'MI', "
                  "telefono1 = '02 123', fax = '02 456', codlib = 'L77' WHERE coddistrib = 1"_s);
        scriviOrdine(db(), 5, {});
        // The mark is emptied here, so an "S" found later can come only from the job under test.
        run(db(), u"UPDATE testao SET dataor = '2026-06-10', dataco = '2026-06-30', stampato = NULL WHERE numero = 5"_s);
        session_->cod_utente = 1;
    }
    void cleanup() { stop(); }

    // Quantity 0 an empty cell, an amount past 11 characters whole and
    // right-aligned, the computed sum in "Imp.=", the company as destination.
    void smallOrder()
    {
        riga(1, 2.0, qint64(12345), qint64(99999));
        riga(2, 0.0, qint64(10000), qint64(0));
        // 12345678900 ten-thousandths are 1.234.567,89, twelve characters long.
        riga(3, 1.0, qint64(12345678900), qint64(12345678900));
        riga(4, QVariant(QMetaType::fromType<double>()), qint64(10000), QVariant(QMetaType::fromType<qint64>()));
        const QString rec = registra(documento());
        QCOMPARE(pagine(rec).size(), 1);
        // Rows start at 160 and are 15 high, so four of them have their tops at 160, 175, 190 and
        // 205.
        QCOMPARE(righeDi(rec), (QList<int>{160, 175, 190, 205}));
        QCOMPARE(testiA(rec, u"275 30"_s), QStringList{u"\"ORDINE Nr.   5  Del  10/06/2026\""_s});
        QCOMPARE(testiA(rec, u"255 55"_s), QStringList{u"\"A:  LIBRERIA DI PROVA\""_s});
        QCOMPARE(testiA(rec, u"255 65"_s), QStringList{u"\"     VIA ROMA 1\""_s});
        QCOMPARE(testiA(rec, u"255 75"_s), QStringList{u"\"     40100  BOLOGNA  BO\""_s});
        QCOMPARE(testiA(rec, u"235 45"_s), QStringList{u"\"Consegna entro il: 30/06/2026\""_s});
        QCOMPARE(testiA(rec, u"235 85"_s), QStringList{u"\"Codice libreria: L77\""_s});
        // Figures right-aligned on their cell's edge, under their heading.
        const RecordedPrint p = readRecording(rec);
        // The area is a strip one unit high just under the top of row 1 at 160, between the sides
        // of the quantity cell at 350 and 380. The text must end at 378, two units inside the
        // cell.
        const QList<PrintedText> q1 = p.textsIn(1, 350, 162, 380, 163);
        QCOMPARE(q1.size(), 1);
        QCOMPARE(q1[0].text, u"2"_s);
        QCOMPARE(qRound(q1[0].right), 378);
        // Quantity 0 shows no digit.
        QVERIFY(p.textsIn(1, 350, 177, 380, 178).isEmpty());
        QVERIFY2(rec.contains(u"\"1.234.567,89\""_s), qPrintable(rec.split(u'\n').filter(u"567"_s).join(u'|')));
        // This is what the amount would look like if it were cut to 11 characters.
        QVERIFY(!rec.contains(u"\"1.234.567,8\""_s));
        const QList<PrintedText> a1 = p.textsIn(1, 395, 162, 440, 163);
        QCOMPARE(a1.size(), 1);
        // The stored amount 99999 is 9,9999, which prints as 10,00. The band does not add this
        // figure: it multiplies quantity by cost again.
        QCOMPARE(a1[0].text, u"10,00"_s);
        QCOMPARE(qRound(a1[0].right), 438);
        QVERIFY2(outsideBoxes(p).isEmpty(), qPrintable(outsideBoxes(p).join(u'\n')));
        // 2 x 1,235 (the cost to three decimals) + 0 + 1.234.567,89; line 4 has no quantity.
        QCOMPARE(testiA(rec, u"190 552"_s), QStringList{u"\"1.234.570,36\""_s});
        QCOMPARE(testiA(rec, u"290 552"_s), QStringList{u"\"0,00\""_s});
        QCOMPARE(testiA(rec, u"390 552"_s), QStringList{u"\"1.234.570,36\""_s});
        QCOMPARE(testiA(rec, u"110 552"_s), QStringList{u"\" 3 \""_s});
        // The frame fills the space left under the last row: 205 + 15 = 220, down to the band at
        // 550.
        QVERIFY(rec.contains(u"box 10 220 440 550 pen 1\n"_s));
        QVERIFY(stampato().isNull() || stampato().toString().isEmpty());
        QUILLMAR_COMPARE_GOLDEN(rec, u"purchasing/prt15_small.txt"_s);
    }

    // With its own delivery fields filled, the company's destination replaces the address that
    // smallOrder() sees, and the company's name moves to a line of its own below it.
    void destination()
    {
        run(db(), u"UPDATE utenti SET dest = 'MAGAZZINO NORD', dint = 'VIA PO 9', dcap = '20100', dloc = 'MILANO', "
                  "dpr = 'MI' WHERE codutente = 1"_s);
        const QString rec = registra(documento());
        QCOMPARE(testiA(rec, u"255 55"_s), QStringList{u"\"A:  MAGAZZINO NORD\""_s});
        QCOMPARE(testiA(rec, u"255 75"_s), QStringList{u"\"     20100  MILANO  MI\""_s});
        QCOMPARE(testiA(rec, u"255 105"_s), QStringList{u"\"LIBRERIA DI PROVA\""_s});
    }

    void pageBreaks_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("onLast");
        QTest::newRow("none") << 0 << 1 << 0;
        // 26 rows of 15 starting at 160 end at 160 + 390 = 550, exactly where the band begins.
        // This is the highest number of lines that fits on one page together with the band.
        QTest::newRow("26 fit") << 26 << 1 << 26;
        // Row 27 ends at 565, over the band's place, so the band moves to a page that has no rows.
        QTest::newRow("27: frame and band on page 2") << 27 << 2 << 0;
        QTest::newRow("32: page 2 header, frame, band") << 32 << 2 << 0;
        QTest::newRow("33: line 33 at 160 on page 2") << 33 << 2 << 1;
    }
    void pageBreaks()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        QFETCH(int, onLast);
        righe(lines);
        const QStringList p = pagine(registra(documento()));
        QCOMPARE(p.size(), pages);
        QCOMPARE(righeDi(p[0]).size(), qMin(lines, 32));
        const QList<int> r = righeDi(p.last());
        QCOMPARE(r.size(), onLast);
        if (onLast > 0) QCOMPARE(r.first(), 160);
        // With no row the frame starts below the column titles (145-160).
        const int fondo = onLast == 0 ? 160 : r.last() + 15;
        // For 33 lines the frame starts at 175. For 26 lines it starts at 550 and so has no
        // height, but it is still recorded.
        QVERIFY2(p.last().contains(u"box 10 %1 440 550 pen 1\n"_s.arg(fondo)), qPrintable(p.last()));
        QVERIFY(p.last().contains(u"box 340 550 440 570 pen 1\n"_s));
        QVERIFY(p.last().contains(u"ORDINE Nr.   5"_s));
        // A page that is followed by another must not show the band.
        if (pages == 2) QVERIFY(!p[0].contains(u"box 340 550 440 570"_s));
    }

    // The window: the year 0 made current, copies refused, a missing order,
    // the mark after the job.
    // A distributor's order of 60 lines with every field at its longest:
    // each value ends inside its heading's cell and the header's boxes, and
    // the band's totals are the sums of what the pages show.
    void everyValueInsideItsCell()
    {
        run(db(), u"UPDATE utenti SET dscutente = 'LIBRERIA INTERNAZIONALE CENTRO', "
                  "piva = '01234567890', codfis = 'RSSMRA80A01H501U', indirizzo = 'VIA DELL''INDIPENDENZA 1234/BIS', "
                  "località = 'SAN LAZZARO SAVENA' WHERE codutente = 1"_s);
        run(db(), u"UPDATE distributori SET dscdistrib = 'MESSAGGERIE LIBRARIE DISTRIBUZIONE NAZIONALE SPA', "
                  "indirizzo = 'VIALE DELLA LIBERAZIONE 102 SCALA C', citta = 'CERNUSCO S/NAVIGLIO', "
                  "telefono1 = '02 123456789', fax = '02 987654321', codlib = 'L7777777' WHERE coddistrib = 1"_s);
        for (int i = 1; i <= 60; ++i)
            run(db(), u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, articoli, descrizione, autoreo, editoreo, "
                      "quantita, qtredic, costof, totrig) VALUES (1, 2026, 5, :b, :a, :d, 'ALESSANDRO MANZONI DETTO', "
                      "'MONDADORI EDITORE', :q, 12, :c, :t)"_s,
                {{u"b"_s, i}, {u"a"_s, u"97888046%1"_s.arg(i, 5, 10, QChar(u'0'))},
                 {u"d"_s, u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"_s}, {u"q"_s, 1000 + i},
                 // 1.234,56 x (1000 + i): amounts of twelve characters.
                 {u"c"_s, qint64(12345600)}, {u"t"_s, qint64(12345600) * (1000 + i)}});
        OrdineStampa o = documento();
        // documento() has set a short name, so the long one must be put in after it.
        o.des_utente = u"LIBRERIA INTERNAZIONALE DEL CENTRO STORICO"_s;
        const RecordedPrint p = readRecording(registra(o));
        const QStringList fuori = outsideBoxes(p);
        QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(u'\n')));
        // The quantity under "Q.tà Ord.", the amount under " Importo".
        qint64 copie = 0, importi = 0;
        for (int page = 1; page <= p.pages; ++page) {
            // A full page's rows run down to 640; the band sits on the last page only.
            const double fondo = page == p.pages ? 550 : 650;
            // Quantities print with a thousands point, "1.001", which has to go before the text
            // can be read as a number.
            for (const PrintedText& t : p.textsIn(page, 350, 160, 380, fondo)) copie += t.text.trimmed().remove(u'.').toLongLong();
            importi += sumOfColumn(p, page, 395, 160, 440, fondo);
            // As many amounts as quantities on each page, so no row has lost one of the two.
            QCOMPARE(p.textsIn(page, 395, 160, 440, fondo).size(), p.textsIn(page, 350, 160, 380, fondo).size());
        }
        // The quantities are 1001 to 1060: 60000 + 1830 = 61830 copies.
        QCOMPARE(copie, 60 * 1000 + 60 * 61 / 2);
        const QList<PrintedText> band = p.textsIn(p.pages, 140, 550, 440, 570);
        QStringList valori;
        for (const PrintedText& t : band) valori << t.text.trimmed();
        // The cost 1.234,56 has no third decimal, so the printed amounts and the band agree to the
        // cent: 61830 x 1.234,56 = 76.332.844,80. value() returns an empty text for a missing
        // index, so a shorter band fails the comparison and does not read past the list.
        QCOMPARE(printedCents(valori.value(1)), std::optional<qint64>(importi));
        QCOMPARE(printedCents(valori.value(5)), std::optional<qint64>(importi));
    }

    void window()
    {
        righe(2);
        apriStampaOrdine(*registry_, 5, 0);
        auto* w = qobject_cast<Prt15*>(registry_->find(u"prt15"_s));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Stampa Ordini a Distributori"_s);
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QCOMPARE(w->ninizw->text(), u"5"_s);
        QCOMPARE(w->DBCombo1->currentText(), session_->printers.listedDefaultName());
        // Zero copies are refused at the click: the window stays open for the correction and the
        // order stays unmarked.
        w->copiew->setText(u"0"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), u"Dati numerici non validi !!!"_s);
        QVERIFY(stampato().toString() != u"S"_s);
        w->copiew->setText(u"2"_s);
        w->Command2->click();
        QVERIFY2(msgs_.lastPrompt().contains(u"Ordine salvato nel file"_s), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(stampato().toString(), u"S"_s);
        // After a good job the window closes itself.
        QVERIFY(!isOpen(u"prt15"_s));
    }

    // Order 9 was never stored. The window opens all the same and the refusal comes at the click;
    // the mark read afterwards is that of order 5, which must not have been touched.
    void missingOrder()
    {
        apriStampaOrdine(*registry_, 9, 2026);
        auto* w = qobject_cast<Prt15*>(registry_->find(u"prt15"_s));
        QVERIFY(w);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione!  L'Ordine Nr. 9 dell'anno 2026 non esiste: non viene stampato"_s);
        QVERIFY(stampato().toString() != u"S"_s);
    }

    void pdfText()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) QSKIP("pdftotext missing");
        righe(1);
        QTemporaryDir dir;
        Printers printers(dir.path());
        const QString file = dir.filePath(u"ordine.pdf"_s);
        {
            // The inner block destroys the page and then the device before the file is read, so
            // that the PDF is complete by then.
            auto device = printers.openPdf(file);
            Page page(*device);
            stampaOrdine(page, documento());
            page.endDoc();
        }
        // The leading :: reaches the global helper, which this slot's own name hides. simplified()
        // joins runs of blanks, so "Nr.   5  Del" reads "Nr. 5 Del".
        const QString text = ::pdfText(file).simplified();
        for (const QString& t : {u"ORDINE Nr. 5 Del 10/06/2026"_s, u"Spett: 1 MESSAGGERIE LIBRARIE"_s,
                                 u"Fatturare a:"_s, u"Codice libreria: L77"_s, u"Imp.="_s})
            QVERIFY2(text.contains(t), qPrintable(text));
    }
};

// The tests open real windows, so they need an application object with widgets.
QTEST_MAIN(TestOrderPrint)
#include "tst_orderprint.moc"
