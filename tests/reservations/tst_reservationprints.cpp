// The reservation receipt in its two layouts and the printed reservation
// list, through the recording device (golden files, amounts, the company
// name cut, the body without a stored row, page breaks at 50 rows, the
// period cell) and read back from PDF files.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "reservations/receipt.h"
#include "reservations/reservationlist.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Reservations;

namespace {

// Turns an Italian amount text into the scaled integer the rows carry, at ten-thousandths: "12,50"
// becomes 125000 and "10,005" becomes 100050. The parse result is dereferenced unchecked, so the
// text must be a valid amount.
qint64 units(const char* text)
{
    return Currency::parse(QString::fromLatin1(text))->units();
}

ReceiptHeading heading()
{
    ReceiptHeading h;
    h.num_documento = 12;
    h.dataprew = u"15/06/2026"_s;
    h.descliw = u"ROSSI MARIO"_s;
    // The cut to 30 characters leaves "LIBRERIA ALFA DI ESEMPIO E FIG".
    h.des_utente = u"LIBRERIA ALFA DI ESEMPIO E FIGLI S"_s.left(30);
    // A fixed print time keeps the golden files independent of the clock.
    h.adesso = QDateTime(QDate(2026, 6, 15), QTime(10, 30));
    h.company = {u"VIA ROMA 1"_s, u"40100"_s, u"BOLOGNA"_s, u"051 123456"_s, u"info@alfa.it"_s, u"www.alfa.it"_s};
    return h;
}

// A stored reservation as the receipt functions read it, keyed by column name. The list price
// stays at 13,50 and differs from przsco, so a total built on the wrong price shows up: the
// defaults must give 2 x 12,50 = 25,00, not 27,00.
QVariantMap row(const char* przsco = "12,50", int quantita = 2, const char* acconto = "5")
{
    return {{u"articoli"_s, u"9788804668237"_s},     {u"descrizione"_s, u"I PROMESSI SPOSI"_s},
            {u"autorev"_s, u"MANZONI"_s},            {u"editorev"_s, u"MONDADORI"_s},
            {u"quantita"_s, quantita},              {u"prezzo"_s, units("13,50")},
            {u"przsco"_s, units(przsco)},           {u"acconto"_s, units(acconto)},
            {u"settorev"_s, u"Ritira il sabato"_s}};
}

// The texts printed, in order.
QStringList texts(const RecordingDevice& rec)
{
    QStringList out;
    // Takes what stands between the first two quotes of a recorded line, so a text that itself
    // held a quote would come back cut there.
    for (const QString& l : rec.lines())
        if (l.startsWith(u"text "_s)) out << l.section(u'"', 1, 1);
    return out;
}

// The y of the first text line with this text.
double yOf(const RecordingDevice& rec, const QString& text)
{
    // A recorded line reads: text, x, y, then the quoted string. The y is therefore the third
    // field split at blanks. Without a match the result is -1.
    for (const QString& l : rec.lines())
        if (l.startsWith(u"text "_s) && l.section(u'"', 1, 1) == text) return l.section(u' ', 2, 2).toDouble();
    return -1;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A missing program, a timeout after 60 seconds or a failing exit code all give a marker text
    // instead of an error. The caller's search for its expected words then fails and shows that
    // marker in its message.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return u"<%1 non riuscito>"_s.arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Builds n rows with 13-digit codes, such as 9788800000001 for i = 1. rowsPerPage() recognises
// body rows by the 97888 prefix, so the two must change together. The value 27 is not 2 x 12,5 =
// 25, so a recomputed cell would differ from the one handed over.
QList<PrintedRow> listRows(int n)
{
    QList<PrintedRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({u"97888000%1"_s.arg(i, 5, 10, QChar(u'0')), QDate(2026, 6, 1), u"TITOLO %1"_s.arg(i),
                     u"CLIENTE %1"_s.arg(i), 2, units("12,5"), units("27"), units("5")});
    return rows;
}

// Body rows printed on each page (their code cell at x 4 below the heads).
QList<int> rowsPerPage(const RecordingDevice& rec)
{
    QList<int> counts;
    for (const QString& l : rec.lines()) {
        // A page line must come before any code cell: last() on an empty list is not allowed. A
        // page without rows keeps its 0.
        if (l.startsWith(u"page "_s)) counts.append(0);
        if (l.startsWith(u"text 4 "_s) && l.section(u'"', 1, 1).startsWith(u"97888"_s)) ++counts.last();
    }
    return counts;
}

} // namespace

// Each test draws through a Page, ends the document and only then reads the result back, from the
// recorded lines or from a PDF. stampa() draws the A4 receipt, stampa2() the Sprint one and
// stampaElenco() the list.
class TestReservationPrints : public QObject {
    Q_OBJECT

private slots:
    void receiptsMatchGolden_data()
    {
        QTest::addColumn<bool>("sprint");
        QTest::addColumn<QString>("golden");
        QTest::newRow("A4") << false << u"reservations/ricevuta_a4.txt"_s;
        QTest::newRow("Sprint") << true << u"reservations/ricevuta_sprint.txt"_s;
    }
    void receiptsMatchGolden()
    {
        QFETCH(bool, sprint);
        QFETCH(QString, golden);
        RecordingDevice rec;
        Page page(rec);
        if (sprint)
            stampa2(page, heading(), row());
        else
            stampa(page, heading(), row());
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), golden);
    }

    // The three expected texts are total, deposit and balance, in the order they are printed. The
    // trailing blank after the first two belongs to the printed text, and the comparison is exact.
    void amounts_data()
    {
        QTest::addColumn<QString>("przsco");
        QTest::addColumn<int>("copie");
        QTest::addColumn<QString>("acconto");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("2 at 12,50, deposit 5") << u"12,50"_s << 2 << u"5"_s
                                               << QStringList{u"25,00 € "_s, u"5,00 € "_s, u"20,00 €"_s};
        QTest::newRow("thousands") << u"1234,5"_s << 1 << u"0"_s
                                   << QStringList{u"1.234,50 € "_s, u"0,00 € "_s, u"1.234,50 €"_s};
        // The balance is not held at zero: 10 - 15 prints as -5,00.
        QTest::newRow("deposit above the total") << u"10"_s << 1 << u"15"_s
                                                 << QStringList{u"10,00 € "_s, u"15,00 € "_s, u"-5,00 €"_s};
        // 3 x 10,005 = 30,015, which prints as 30,02, and 30,015 - 1 = 29,015 prints as 29,02.
        // Rounding the price to 10,01 first would give 30,03.
        QTest::newRow("no rounding before the total") << u"10,005"_s << 3 << u"1"_s
                                                      << QStringList{u"30,02 € "_s, u"1,00 € "_s, u"29,02 €"_s};
    }
    void amounts()
    {
        QFETCH(QString, przsco);
        QFETCH(int, copie);
        QFETCH(QString, acconto);
        QFETCH(QStringList, printed);
        for (bool sprint : {false, true}) {
            RecordingDevice rec;
            Page page(rec);
            // The temporary byte arrays live until the end of this statement, and row() has parsed
            // them by then.
            const QVariantMap r = row(przsco.toLatin1().constData(), copie, acconto.toLatin1().constData());
            if (sprint)
                stampa2(page, heading(), r);
            else
                stampa(page, heading(), r);
            page.endDoc();
            const QStringList t = texts(rec);
            // Captions and amounts alternate from here on, so the amounts sit at offsets 1, 3 and
            // 5. value() gives an empty string past the end, so a receipt that stops short fails
            // the comparison instead of asserting.
            const qsizetype at = t.indexOf(u"Totale Importo...:"_s);
            QVERIFY(at >= 0);
            QCOMPARE((QStringList{t.value(at + 1), t.value(at + 3), t.value(at + 5)}), printed);
        }
    }

    void companyNameOnlyOnA4()
    {
        ReceiptHeading h = heading();
        h.des_utente = u"LIBRERIA UNIVERSITARIA BOLOGN"_s + u"A"_s;   // 30 characters
        RecordingDevice a4, roll;
        Page p1(a4), p2(roll);
        stampa(p1, h, row());
        stampa2(p2, h, row());
        p1.endDoc();
        p2.endDoc();
        // A4 prints the first 25 of the 30 characters. contains() on a list compares whole
        // entries, so the uncut name would not pass.
        QVERIFY(texts(a4).contains(u"LIBRERIA UNIVERSITARIA BO"_s));
        // Joining the texts makes this a substring search, which also catches a shortened name on
        // the roll.
        QVERIFY(!texts(roll).join(u'|').contains(u"LIBRERIA"_s));
    }

    void withoutTheStoredRow_data()
    {
        QTest::addColumn<bool>("sprint");
        QTest::addColumn<double>("totalsY");
        // A negative value tells the test to work the position out from the customer line; Sprint
        // has a fixed y.
        QTest::newRow("A4: 30 under the customer box top") << false << -1.0;
        QTest::newRow("Sprint: 10 under the customer line") << true << 145.0;
    }
    void withoutTheStoredRow()
    {
        QFETCH(bool, sprint);
        QFETCH(double, totalsY);
        RecordingDevice rec;
        Page page(rec);
        // Without a row the title code and the sentence about the book disappear, while the totals
        // and the price footnote are still printed.
        if (sprint)
            stampa2(page, heading(), std::nullopt);
        else
            stampa(page, heading(), std::nullopt);
        page.endDoc();
        const QStringList t = texts(rec);
        QVERIFY(!t.contains(u"Codice testo:"_s));
        QVERIFY(!t.join(u'|').contains(u"Il libro prenotato"_s));
        QVERIFY(t.contains(u"Totale Importo...:"_s));
        QVERIFY(t.contains(u"(*) Il prezzo indicato può subire modifiche"_s));
        // The customer text's own y anchors the sum: less 10, plus 5, plus 30 puts the totals 25
        // under that text. The expectation thus follows the customer box if it moves.
        if (totalsY < 0) totalsY = yOf(rec, u"Cliente      : ROSSI MARIO"_s) - 10 + 5 + 30;
        QCOMPARE(yOf(rec, u"Totale Importo...:"_s), totalsY);
    }

    void receiptReadBackFromPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"ricevuta.pdf"_s);
        // The PDF lives in the temporary directory and goes away with it when the test returns.
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampa(page, heading(), row());
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(report.pages, 1);
        // pdftotext must be on the path. The layout option keeps a caption and its amount on one
        // line, and simplified() squeezes runs of blanks, so the expected texts below use single
        // spaces.
        const QString text = run(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s}).simplified();
        for (const QString& expected :
             {u"Prenotazione Nr. 12 Del"_s, u"Cliente : ROSSI MARIO"_s, u"I PROMESSI SPOSI"_s,
              u"Totale Importo...: 25,00 €"_s, u"Acconto..........: 5,00 €"_s, u"Totale da saldare: 20,00 €"_s,
              u"Note............: Ritira il sabato"_s, u"(*) Il prezzo indicato può subire modifiche"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    }

    void listTotals_data()
    {
        QTest::addColumn<QVariantList>("quantita");
        QTest::addColumn<QVariantList>("przsco");
        QTest::addColumn<QVariantList>("acconto");
        QTest::addColumn<QString>("timpw");
        QTest::addColumn<QString>("totaw");
        // The unrounded product 30,015 becomes 30,02 only when shown. timpw is the sum of the
        // deposits, totaw that of the amounts.
        QTest::newRow("3 at 10,005") << QVariantList{3} << QVariantList{units("10,005")} << QVariantList{units("5")}
                                     << u"5,00"_s << u"30,02"_s;
        // The first line has 2 copies but neither price nor deposit, so only the second counts: 1
        // x 1000 and 1234,5.
        QTest::newRow("empty price and deposit add nothing")
            << QVariantList{2, 1} << QVariantList{QVariant(), units("1000")} << QVariantList{QVariant(), units("1234,5")}
            << u"1.234,50"_s << u"1.000,00"_s;
    }
    void listTotals()
    {
        QFETCH(QVariantList, quantita);
        QFETCH(QVariantList, przsco);
        QFETCH(QVariantList, acconto);
        QFETCH(QString, timpw);
        QFETCH(QString, totaw);
        ListTotals t;
        // The three lists are read in step and must have the same length.
        for (int i = 0; i < quantita.size(); ++i) t.add(quantita[i], przsco[i], acconto[i]);
        QCOMPARE(t.timpw(), timpw);
        QCOMPARE(t.totaw(), totaw);
    }

    void listMatchesGolden()
    {
        RecordingDevice rec;
        Page page(rec);
        QList<PrintedRow> rows = listRows(2);
        // This row overruns the title and customer columns and leaves two amounts empty, to fix
        // both cases in the golden file.
        rows.append({u"9788806219352"_s, QDate(2026, 6, 2), u"UN TITOLO CHE SUPERA DI MOLTO I TRENTA CARATTERI"_s,
                     u"UN CLIENTE DAL NOME DAVVERO LUNGO"_s, 1, QVariant(), units("10,5"), QVariant()});
        // The totals are handed over as text. They agree with the two rows from listRows(): 2 x 5
        // = 10,00 and 2 x 2 x 12,5 = 50,00. The null end date leaves the period open.
        stampaElenco(page, {QDate(2026, 6, 15), u"LIBRERIA ALFA DI ESEMPIO E FIGLI"_s, QDate(2026, 6, 1), QDate()},
                     rows, u"10,00"_s, u"50,00"_s);
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), u"reservations/elenco_prenotazioni.txt"_s);
    }

    void listPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("perPage");
        // An empty list still produces one page, with its heads and totals.
        QTest::newRow("none") << 0 << QList<int>{0};
        QTest::newRow("49") << 49 << QList<int>{49};
        // The break comes as soon as the 50th row is printed, so exactly 50 rows leave a second
        // page that carries no row, only heads and totals.
        QTest::newRow("50 fill a page") << 50 << QList<int>{50, 0};
        QTest::newRow("51") << 51 << QList<int>{50, 1};
    }
    void listPages()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, perPage);
        RecordingDevice rec;
        Page page(rec);
        stampaElenco(page, {QDate(2026, 6, 15), u"LIBRERIA"_s, QDate(), QDate()}, listRows(rows), QString(), QString());
        const PrintReport report = page.endDoc();
        QCOMPARE(report.pages, perPage.size());
        QCOMPARE(rowsPerPage(rec), perPage);
        // The totals once, on the last page, 10 under the last row (or where the first row goes).
        QCOMPARE(texts(rec).count(u" Totali "_s), 1);
        // The title must appear once for each page.
        QCOMPARE(texts(rec).count(u"ELENCO PRENOTAZIONI "_s), perPage.size());
    }

    void listReadBackFromPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"elenco.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampaElenco(page, {QDate(2026, 6, 15), u"LIBRERIA ALFA"_s, QDate(2026, 6, 1), QDate(2026, 6, 30)}, listRows(3),
                     u"15,00"_s, u"75,00"_s);
        QVERIFY(page.endDoc().ok);
        const QString text = run(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s}).simplified();
        // List cells keep the amounts short, 12,5 and 27, whereas the totals arrive already
        // formatted with two decimals.
        for (const QString& expected : {u"ELENCO PRENOTAZIONI"_s, u"LIBRERIA ALFA"_s, u"Codice Data Titolo Cliente"_s,
                                        u"TITOLO 3 CLIENTE 3 2 12,5 27 5"_s, u"Acconti = 15,00"_s, u"Importo = 75,00"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    }
};

QTEST_MAIN(TestReservationPrints)
#include "tst_reservationprints.moc"
