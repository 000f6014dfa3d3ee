// The boxed printouts of a supplier delivery note and of a load through the
// recording device: golden pages, the row band under the headings, where
// each document ends a page, the totals alone under a page header, cut and
// whole descriptions, empty cells, the final cost's own format, an empty
// document, and one PDF read back.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "purchasing/ddtnoteprint.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {

// A fixed day for the oggi field of both documents, so that the golden pages come out the same
// whenever the tests run.
const QDate kOggi(2026, 6, 15);
// Exactly 40 characters. The load must cut it to 30, "UNA DESCRIZIONE DI QUARANTA CA", and the
// note must print it whole.
const QString kLunga = u"UNA DESCRIZIONE DI QUARANTA CARATTERI..."_s;

// One printed row whose figures agree with each other. Currency units are ten-thousandths, so
// 200000 is 20,00; less the 30% of sco1 that is 14,00, and 3 copies make the 42,00 of totale. The
// tests lean on these numbers, so a change here moves the expected totals and the golden files.
RigaStampa riga(int i)
{
    RigaStampa r;
    // Two digits are filled in from i % 100, so codes stay distinct only up to 99 rows; the
    // longest list used here has 80.
    r.codice = u"97888046682%1"_s.arg(i % 100, 2, 10, QChar(u'0'));
    r.codafo = u"F%1"_s.arg(i);
    r.desgru = u"MONDADORI EDITORE"_s;
    r.descrizione = u"TITOLO %1"_s.arg(i);
    r.um = u"PZ"_s;
    r.iva = u"04"_s;
    r.quanci = 3.0;
    r.costob = QVariant::fromValue(Currency::fromUnits(200000));
    r.costof = QVariant::fromValue(Currency::fromUnits(140000));
    r.totale = QVariant::fromValue(Currency::fromUnits(420000));
    r.sco1 = 30.0;
    r.sco2 = 0.0;
    r.sco3 = 0.0;
    return r;
}

QList<RigaStampa> righe(int n)
{
    QList<RigaStampa> out;
    for (int i = 1; i <= n; ++i) out.append(riga(i));
    return out;
}

// The header of note B77. It holds no total amount: the tests see the printed total follow the
// rows, 42,00 for one row and 0,00 for none. The quantity in qcow is ready-made text that fits a
// single riga().
StampaNota nota()
{
    StampaNota s;
    s.oggi = kOggi;
    s.des_utente = u"LIBRERIA DI PROVA"_s;
    s.des_distributore = u"MESSAGGERIE LIBRARIE"_s;
    s.numbolw = u"B77"_s;
    s.datbolw = u"01/06/2026"_s;
    s.capw = u"40100"_s;
    s.indirw = u"VIA ROMA 1"_s;
    s.cittaw = u"BOLOGNA"_s;
    s.datacow = u"05/06/2026"_s;
    s.numerw = u"20"_s;
    s.dataw = u"20/05/2026"_s;
    s.qcow = u"3,00"_s;
    return s;
}

// The header of load 8. Its amounts are ready-made text that fits a single riga(), 3 copies for
// 42,00, and they stay the same however many rows a test passes along with them.
StampaCarico carico()
{
    StampaCarico s;
    s.oggi = kOggi;
    s.des_utente = u"LIBRERIA DI PROVA"_s;
    s.des_distributore = u"MESSAGGERIE LIBRARIE"_s;
    s.numerw = u"8"_s;
    s.dataw = u"10/06/2026"_s;
    s.indirw = u"VIA ROMA 1"_s;
    s.capw = u"40100"_s;
    s.cittaw = u"BOLOGNA"_s;
    s.Provw = u"BO"_s;
    s.fatforw = u"123"_s;
    s.datfatw = u"14/06/2026"_s;
    s.totcow = u"3,00"_s;
    s.Txttot = u"42,00"_s;
    s.totivaw = u"0,00"_s;
    s.totalew = u"42,00"_s;
    s.qcow = u"3,00"_s;
    s.icow = u"42,00"_s;
    s.scow = u"0,00"_s;
    s.tcow = u"42,00"_s;
    return s;
}

// Prints the note on a fresh device, so each recording starts at its own first page. The document
// is ended before its text is taken.
QString registraNota(const QList<RigaStampa>& r)
{
    RecordingDevice rec;
    Page page(rec);
    stampaNota(page, nota(), r);
    page.endDoc();
    return rec.text();
}

QString registraCarico(const QList<RigaStampa>& r)
{
    RecordingDevice rec;
    Page page(rec);
    stampaCarico(page, carico(), r);
    page.endDoc();
    return rec.text();
}

// The recording split at its pages.
QStringList pagine(const QString& rec)
{
    QStringList out = rec.split(QRegularExpression(u"\\npage \\d+\\n"_s));
    // The piece before the first page mark holds only the opening of the document, such as "begin
    // 450x650". Dropping it makes index 0 the first page.
    out.removeFirst();
    return out;
}

// The tops of the row boxes starting at X 10 (pen 1) of one page.
QList<int> righeDi(const QString& pagina)
{
    QList<int> out;
    // The right edge at 50 and pen 1 set a row's first cell apart from the totals box (right edge
    // 70), the note's frame (430) and the column headings (pen 3). Given a whole recording instead
    // of one page, this gathers the rows of all its pages.
    static const QRegularExpression re(u"^box 10 (\\d+) 50 (\\d+) pen 1$"_s, QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(pagina); it.hasNext();) out << it.next().captured(1).toInt();
    return out;
}

// The text printed at X and Y.
QStringList testiA(const QString& rec, const QString& xy)
{
    QStringList out;
    for (const QString& l : rec.split(u'\n'))
        if (l.startsWith(u"text "_s + xy + u' ')) out << l.mid(l.indexOf(u'"'));
    return out;
}

// Y1: the row of the first page's column headings less 50.
int y1(const QString& rec)
{
    static const QRegularExpression re(u"^box 10 (\\d+) 50 \\d+ pen 3$"_s, QRegularExpression::MultilineOption);
    QList<int> tops;
    for (auto it = re.globalMatch(pagine(rec).first()); it.hasNext();) tops << it.next().captured(1).toInt();
    return tops.isEmpty() ? -1 : tops.last() - 50;
}

} // namespace

// Each test builds its own recordings and shares nothing with the others. Positions that matter
// are checked one by one, which tells what moved; the golden files then hold the rest of the page.
class TestDdtNotePrint : public QObject {
    Q_OBJECT
private slots:
    void oneLineNote()
    {
        const QString rec = registraNota(righe(1));
        QVERIFY(rec.startsWith(u"begin 450x650"_s));
        QCOMPARE(pagine(rec).size(), 1);
        const int y = y1(rec);
        QVERIFY(y > 30);
        QCOMPARE(righeDi(rec), QList<int>{y + 70});
        QVERIFY2(rec.contains(u"box 10 %1 430 550 pen 1\n"_s.arg(y + 80)), qPrintable(rec));
        QVERIFY(rec.contains(u"box 10 550 70 570 pen 1\n"_s));
        QCOMPARE(testiA(rec, u"12 552"_s), QStringList{u"\"TOTALI\""_s});
        QCOMPARE(testiA(rec, u"190 552"_s), QStringList{u"\"42,00\""_s});
        // A load prints its title at X 102 and a note at X 110. The sum of 1 shows that the note
        // has its own title once and none in the load's place.
        QCOMPARE(testiA(rec, u"102 30"_s).size() + testiA(rec, u"110 30"_s).size(), 1);
        QCOMPARE(testiA(rec, u"110 30"_s), QStringList{u"\"DDT distrib Nr.   B77  Del  01/06/2026\""_s});
        QUILLMAR_COMPARE_GOLDEN(rec, u"purchasing/bolla_fornitore_1.txt"_s);
    }

    void oneLineLoad()
    {
        const QString rec = registraCarico(righe(1));
        QCOMPARE(testiA(rec, u"102 30"_s), QStringList{u"\"CARICO FORN. Nr.   8  Del  10/06/2026\""_s});
        QCOMPARE(testiA(rec, u"120 552"_s), QStringList{u"\"3,00\""_s});
        QCOMPARE(testiA(rec, u"390 572"_s), QStringList{u"\"42,00\""_s});
        QUILLMAR_COMPARE_GOLDEN(rec, u"purchasing/carico_fornitore_1.txt"_s);
    }

    // Where a page ends: a load after a row top of 568 or more, a note after one above 618.
    void pageBreaks_data()
    {
        QTest::addColumn<bool>("load");
        QTest::addColumn<int>("limite");
        // Row tops are whole numbers, so "above 618" for a note is written as 619 or more, and
        // both cases can use the same comparison.
        QTest::newRow("load") << true << 568;
        QTest::newRow("note") << false << 619;
    }
    void pageBreaks()
    {
        QFETCH(bool, load);
        QFETCH(int, limite);
        const QString rec = load ? registraCarico(righe(60)) : registraNota(righe(60));
        const QStringList p = pagine(rec);
        QVERIFY(p.size() >= 2);
        const QList<int> prima = righeDi(p[0]);
        QVERIFY(prima.size() > 2);
        QVERIFY(prima.last() >= limite);
        // The row before the last must still be under the limit, or the page ended too late. With
        // rows 12 apart, the last top falls within 568 to 579 on a load and 619 to 630 on a note.
        QVERIFY(prima[prima.size() - 2] < limite);
        for (int i = 1; i < prima.size(); ++i) QCOMPARE(prima[i] - prima[i - 1], 12);
        // The second page starts under its own header.
        QCOMPARE(righeDi(p[1]).first(), prima.first());
    }

    // The last row ends its page: the totals stand alone under a page header.
    void totalsAloneOnTheLastPage_data()
    {
        QTest::addColumn<bool>("load");
        QTest::newRow("load") << true;
        QTest::newRow("note") << false;
    }
    void totalsAloneOnTheLastPage()
    {
        QFETCH(bool, load);
        auto registra = [load](int n) { return load ? registraCarico(righe(n)) : registraNota(righe(n)); };
        // The number of rows in a page is measured on an 80-row printout, long enough to overflow
        // the first page, so the test survives a change in the header's height.
        const int perPagina = righeDi(pagine(registra(80)).first()).size();
        const QString rec = registra(perPagina);
        const QStringList p = pagine(rec);
        QCOMPARE(p.size(), 2);
        QCOMPARE(righeDi(p[1]).size(), 0);
        QVERIFY(p[1].contains(u"box 10 550 70 570 pen 1"_s));
        QVERIFY(p[1].contains(load ? u"CARICO FORN. Nr."_s : u"DDT distrib Nr."_s));
        if (!load) {
            // The frame runs from just below the headings.
            const int y = y1(rec);
            QVERIFY2(p[1].contains(u"box 10 %1 430 550 pen 1"_s.arg(y + 60)), qPrintable(p[1]));
        }
        // Rows past the foot of the totals that end no page push the totals on too.
        const QString oltre = registra(perPagina - 1);
        QCOMPARE(pagine(oltre).size(), 2);
        QCOMPARE(righeDi(pagine(oltre)[1]).size(), 0);
        // Rows well above it leave the totals on their page.
        QCOMPARE(pagine(registra(10)).size(), 1);
    }

    void descriptionsAndCosts()
    {
        QList<RigaStampa> r = righe(1);
        r[0].descrizione = kLunga;
        // Both costs become 12,50 to show the two formats side by side: the base cost prints as
        // "12,50" and the final cost drops its last zero. The discount stays at 30,00 because it
        // is printed from sco1, not worked out from the costs.
        r[0].costof = QVariant::fromValue(Currency::fromUnits(125000));
        r[0].costob = QVariant::fromValue(Currency::fromUnits(125000));
        const QString c = registraCarico(r);
        const QString n = registraNota(r);
        const int yc = y1(c) + 72, yn = y1(n) + 72;
        QCOMPARE(testiA(c, u"92 %1"_s.arg(yc)), QStringList{u'"' + kLunga.left(30) + u'"'});
        QCOMPARE(testiA(n, u"82 %1"_s.arg(yn)), QStringList{u'"' + kLunga + u'"'});
        // The same column differs by document: a load prints the first ten characters of desgru,
        // here with the blank after the name, and a note prints codafo.
        QCOMPARE(testiA(c, u"52 %1"_s.arg(yc)), QStringList{u"\"MONDADORI \""_s});
        QCOMPARE(testiA(n, u"52 %1"_s.arg(yn)), QStringList{u"\"F1\""_s});
        for (const auto& [rec, y] : {std::pair{c, yc}, std::pair{n, yn}}) {
            QCOMPARE(testiA(rec, u"352 %1"_s.arg(y)), QStringList{u"\"12,5\""_s});
            QCOMPARE(testiA(rec, u"247 %1"_s.arg(y)), QStringList{u"\"12,50\""_s});
            QCOMPARE(testiA(rec, u"277 %1"_s.arg(y)), QStringList{u"\"30,00\""_s});
        }
        QCOMPARE(costoFinale(Currency::fromUnits(120000)), u"12"_s);
        // 12,345 goes down to 12,34 and 12,335 goes up to 12,34, both ending on the even digit.
        // Rounding halves up would give 12,35 for the first.
        QCOMPARE(costoFinale(Currency::fromUnits(123450)), u"12,34"_s);   // half to even
        QCOMPARE(costoFinale(Currency::fromUnits(123350)), u"12,34"_s);
        QCOMPARE(costoFinale(Currency::fromUnits(12345670)), u"1234,57"_s);
    }

    // A reference line carries only its text: its other cells stay empty, and it adds nothing.
    void emptyCells()
    {
        RigaStampa vuota;
        vuota.codice = u" "_s;
        vuota.descrizione = u"Rif.Bolla nr. B77 Del 01/06/2026"_s;
        const QString rec = registraNota({riga(1), vuota});
        // The text line of the second row: 72 for the first, plus 12.
        const int y = y1(rec) + 84;
        QStringList testi;
        for (const QString& l : rec.split(u'\n'))
            if (l.startsWith(u"text "_s) && l.section(u' ', 2, 2) == QString::number(y)) testi << l;
        // Two texts, as many as the fields filled above; the blank code is recorded as a text too.
        QCOMPARE(testi.size(), 2);
        QCOMPARE(testiA(rec, u"190 552"_s), QStringList{u"\"42,00\""_s});
        QCOMPARE(righeDi(rec).size(), 2);
    }

    void emptyDocument()
    {
        for (const QString& rec : {registraNota({}), registraCarico({})}) {
            QCOMPARE(pagine(rec).size(), 1);
            QCOMPARE(righeDi(rec).size(), 0);
            QVERIFY(rec.contains(u"box 10 550 70 570 pen 1"_s));
        }
        QCOMPARE(testiA(registraNota({}), u"190 552"_s), QStringList{u"\"0,00\""_s});
    }

    void readBackFromPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"bolla.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampaNota(page, nota(), righe(2));
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        // The title is laid out with runs of spaces, "Nr.   B77  Del". simplified() folds them
        // into one, so the expected strings are written with single spaces.
        const QString text = pdfText(file).simplified();
        for (const QString& expected : {u"DDT distrib Nr. B77 Del 01/06/2026"_s, u"distrib : MESSAGGERIE LIBRARIE"_s,
                                        u"Data Consegna : 05/06/2026"_s, u"TITOLO 2"_s, u"TOTALI"_s,
                                        u"Imponibile = 84,00"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    }
};

QTEST_MAIN(TestDdtNotePrint)
#include "tst_ddtnoteprint.moc"
