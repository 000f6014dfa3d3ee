// The older delivery-note print: the A4 sheet and the continuous form as
// recordings (page breaks, columns, marks, bank row, party block, footer),
// the continuous form's totals, and the window as the clerk uses it (the
// A4 question, the refused form, ranges, missing notes, the copies box),
// with one PDF of each layout read back.

#include "golden.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "printfixture.h"
#include "printing/ddtprint.h"
#include "printing/ddtprintrun.h"
#include "printing/prt11b.h"
#include "printing/windows.h"
#include "recordedpages.h"
#include "windowfixture.h"

#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

const QDate kOggi(2026, 6, 15);

// Currency::parse is given a decimal comma, so "10.00" becomes "10,00". Every dot is replaced, so
// the text must not carry thousands separators, and it must parse, as the result is dereferenced
// unchecked.
Currency euro(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text).replace(u'.', u','));
}

// Holds two addresses on purpose: VIA DESTINO 9 and the registered VIA ROMA 1. a4Heading() relies
// on them being different to tell which one the sheet prints.
SocietaDdt societa()
{
    SocietaDdt s{u"LIBRERIA DI PROVA"_s, u"VIA DESTINO 9"_s, u"40100"_s, u"BOLOGNA"_s, u"BO"_s,
                 u"051 123456"_s,        u"051 654321"_s,   u"01234567890"_s, u"IT60X0542811101000000123456"_s};
    s.legaleIndirizzo = u"VIA ROMA 1"_s;
    s.legaleCap = u"40121"_s;
    s.legaleLocalita = u"BOLOGNA"_s;
    s.legalePr = u"BO"_s;
    s.banca = u"BANCA DI BOLOGNA"_s;
    s.abi = u"05428"_s;
    s.cab = u"11101"_s;
    s.cin = u"X"_s;
    s.conto_bancario = u"000000123456"_s;
    return s;
}

// A note with the given number of sold rows, each 2 pieces at 10.00, so 20.00 at code 04. It has
// no site, which makes the layouts print "I D E M"; tests that need a site or another kind of row
// change the copy they get.
DdtStampa nota(int righe)
{
    DdtStampa d;
    d.numero = 57;
    d.cliente = 4;
    d.dataor = QDate(2026, 6, 15);
    d.causa = u"VENDITA"_s;
    d.piva = u"09876543210"_s;
    d.destinatario = {u"BIBLIOTECA COMUNALE"_s, u"PIAZZA GRANDE 1"_s, u"40100"_s, u"BOLOGNA"_s, u"BO"_s};
    d.pagamento = u"Contanti"_s;
    d.testos = u"DOCUMENTO DI TRASPORTO"_s;
    d.aspetto = u"SCATOLE"_s;
    d.colli = 3;
    d.peso = 12.5;
    d.porto = u"FRANCO"_s;
    d.acura = u"MITTENTE"_s;
    d.note = u"CONSEGNARE AL MATTINO"_s;
    d.dataus = QDate(2026, 6, 16);
    // Only the time matters here: 30 December 1899 is day zero of OLE Automation dates, the usual
    // carrier for a time without a date.
    d.oraus = QDateTime(QDate(1899, 12, 30), QTime(9, 30));
    // The number is padded to five digits, so row 7 gets article 9788800000007. Zero rows leave
    // the list empty.
    for (int n = 1; n <= righe; ++n)
        d.righe << RigaDdt{u"97888000%1"_s.arg(n, 5, 10, QChar(u'0')), u"TITOLO %1"_s.arg(n), u"PZ"_s, u"V"_s, 2,
                           euro("10.00"), euro("20.00"), 0, u"04"_s};
    return d;
}

// Runs the A4 layout against a recorder instead of a printer and returns its drawing calls as
// text, one per line. The page count is handed back only when asked for.
QString recordA4(const DdtStampa& d, int* pagine = nullptr)
{
    RecordingDevice rec;
    Page page(rec);
    const SocietaDdt s = societa();
    const int n = stampaPagineDdt(page, &s, d, LayoutDdt::FoglioA4);
    if (pagine) *pagine = n;
    // The document is ended before the text is read, so that the recording is complete.
    page.endDoc();
    return rec.text();
}

// The same for the continuous form. Here totali also selects the mode: a null pointer prints the
// note unvalued, without prices, amounts or totals.
QString recordModulo(const DdtStampa& d, const TotaliDdt* totali, int* pagine = nullptr)
{
    RecordingDevice rec;
    Page page(rec);
    const int n = stampaPagineDdtModulo(page, societa(), d, totali);
    if (pagine) *pagine = n;
    page.endDoc();
    return rec.text();
}

// The Y of each body row on one page: the texts at X `x` below the header.
QList<int> rowsAt(const QStringList& lines, int x, int below)
{
    QList<int> out;
    // Matches recorded lines such as "text 17 265 ..." for x = 17 and captures 265. The space
    // after %1 keeps X 17 from matching 170.
    const QRegularExpression re(u"^text %1 (\\d+) "_s.arg(x));
    for (const QString& l : lines) {
        const auto m = re.match(l);
        // The limit itself is excluded, which keeps column headings drawn at or above it out of
        // the row count.
        if (m.hasMatch() && m.captured(1).toInt() > below) out << m.captured(1).toInt();
    }
    return out;
}

void storeDdt(Database& db, qint32 numero, int lines = 1, qint16 company = 1)
{
    insertRow(db, u"bolte"_s,
              {{u"codutente"_s, company}, {u"anno"_s, 2026}, {u"numero"_s, numero}, {u"codtipdoc"_s, u"BO"_s},
               {u"tipodoc"_s, u"DDTVEN"_s}, {u"dataor"_s, QDate(2026, 6, 15)}, {u"cliente"_s, 4},
               {u"causa"_s, u"VENDITA"_s}, {u"aspetto"_s, u"SCATOLE"_s}, {u"porto"_s, u"FRANCO"_s}});
    for (int n = 1; n <= lines; ++n)
        insertRow(db, u"bolmo"_s,
                  {{u"codute"_s, company}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"codtipdoc"_s, u"BO"_s},
                   {u"bns"_s, n}, {u"articoli"_s, u"97888000%1"_s.arg(n, 5, 10, QChar(u'0'))},
                   {u"descrizione"_s, u"TITOLO %1 DEL DDT %2"_s.arg(n).arg(numero)}, {u"quantita"_s, 2},
                   {u"unitam"_s, u"PZ"_s}, {u"prezzo"_s, QVariant::fromValue(euro("10.00"))},
                   {u"totrig"_s, QVariant::fromValue(euro("20.00"))}, {u"iva"_s, u"04"_s},
                   {u"bflag1"_s, n == 2 ? u"S"_s : u"V"_s}});
}

} // namespace

// There is no init() here: the layout and totals tests work on the recorder or in memory, and only
// the tests that need a database and windows call begin() and skip when it fails.
class TestPrt11b : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestPrt11b() : WindowFixture(kOggi) {}

private:
    // The jobs printed, as their PDF files' text, oldest first.
    QStringList jobs() const
    {
        QDir d(session_->printers.pdfFolder());
        QStringList out;
        // Sorted by time and reversed, which gives oldest first.
        for (const QString& f : d.entryList({u"*.pdf"_s}, QDir::Files, QDir::Time | QDir::Reversed))
            out << pdfText(d.filePath(f));
        return out;
    }
    // The window takes its company and range from the session when it opens, so these fields have
    // to be set before registry_->open().
    Prt11b* open(qint16 company, qint32 da, qint32 a)
    {
        session_->cod_utente = company;
        session_->ddt_num_da = da;
        session_->ddt_num_a = a;
        auto* w = static_cast<Prt11b*>(registry_->open(u"prt11b"_s));
        return w;
    }

    // Starts the fixture and fills the data that the window tests share. Returns false when the
    // fixture cannot start, and the caller then skips with skipReason().
    bool begin()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) { registerPrintingWindows(r); })) return false;
        Database& db = inst_->db();
        fillPrintData(db);
        // The document type named by the notes that storeDdt() writes; its heading is the
        // DOCUMENTO text looked for in the jobs.
        run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, numeratore, archi, testos, stafi, posi) VALUES "
                "('DDTVEN', 'DDT vendita', 'BO', 'C', 'DOCUMENTO DI TRASPORTO', 'NO', 'B')"_s);
        // Gives company 1 the bank details that the tests then look for in the printed bank row.
        run(db, u"UPDATE utenti SET banca = 'BANCA DI BOLOGNA', abi = '05428', conto_bancario = '000000123456' "
                "WHERE codutente = 1"_s);
        session_->anno_contabile = 2026;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        // Year and series of the hand-over. The notes are searched by these, not by the year shown
        // in the window.
        session_->ddt_anno = 2026;
        session_->ddt_serie = u"BO"_s;
        // Both companies get the same numbers, so that a test can change company and nothing else.
        // Note 0 serves the empty boxes, the gap at 5 a missing note, 40000 a number beyond 16
        // bits, and note 3 has the goods-discount line.
        for (qint16 company : {1, 2}) {
            storeDdt(db, 0, 1, company);
            storeDdt(db, 3, 2, company);
            storeDdt(db, 4, 1, company);
            storeDdt(db, 6, 1, company);
            storeDdt(db, 40000, 1, company);
        }
        return true;
    }
    bool closed() { return !isOpen(u"prt11b"_s); }

private slots:
    // Runs after the recorder tests too, where begin() was never called.
    void cleanup() { stop(); }

    // ---- the window ----

    void openingState()
    {
        if (!begin()) QSKIP(qPrintable(skipReason()));
        Prt11b* w = open(1, 3, 4);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Stampe"_s);
        QCOMPARE(w->Label1->text(), u"Confermi Stampa Bolle di carico"_s);
        QCOMPARE(w->Label4->text().trimmed(), u"LIBRERIA DI PROVA"_s);
        QCOMPARE(w->ninizw->text(), u"3"_s);
        QCOMPARE(w->Nfiniw->text(), u"4"_s);
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QCOMPARE(w->copiew->text(), u"1"_s);
        QCOMPARE(session_->num_copie, qint16(1));
        // This window opens unvalued: Check2 is ticked and the flag is a blank, not an empty
        // string.
        QVERIFY(!w->Check1->isChecked() && w->Check2->isChecked());
        QCOMPARE(w->flag_valorizzata(), u" "_s);
        w->Check1->click();
        QCOMPARE(w->flag_valorizzata(), u"V"_s);
        QVERIFY(!w->Check2->isChecked());
        // A second click on the same box does not go back to the other mode; the flag follows the
        // box clicked last.
        w->Check1->click();
        QCOMPARE(w->flag_valorizzata(), u"V"_s);
        w->Check2->click();
        QCOMPARE(w->flag_valorizzata(), u" "_s);
        // Leaving by this button closes the window without a job or a message.
        w->Command6->click();
        QVERIFY(closed());
        QVERIFY(jobs().isEmpty());
        QVERIFY(msgs_.shown.isEmpty());
    }

    void a4AsksCompanyOne()
    {
        if (!begin()) QSKIP(qPrintable(skipReason()));
        // No answer is queued, so the question gets its default button: nothing is printed and the
        // window closes all the same.
        open(1, 3, 4)->Command1->click();   // No, the default
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.shown[0].prompt, u"Attenzione  !!  Sei sicuro di voler stampare su foglio A4 ?"_s);
        QCOMPARE(msgs_.shown[0].style, Msg::YesNo | Msg::Critical | Msg::DefaultButton2);
        QCOMPARE(msgs_.shown[0].title, u"Stampa Fattura"_s);
        QVERIFY(jobs().isEmpty());
        QVERIFY(closed());

        // Queued before the click, because the question is answered while the click is being
        // handled.
        msgs_.answers = {Msg::AnswerYes};
        Prt11b* w = open(1, 3, 4);
        w->Annow->setText(u"2025"_s);   // not read: the hand-over's year prints
        w->Command1->click();
        QVERIFY(closed());
        const QStringList j = jobs();
        // Notes 3 and 4 come out as two separate jobs, although they were asked for as one range.
        QCOMPARE(j.size(), 2);
        // One job per note, each from page 1, the bank row read from the company.
        const QString a = j.join(u'\n').simplified();
        QVERIFY(a.contains(u"TITOLO 2 DEL DDT 3"_s));
        QVERIFY(a.contains(u"TITOLO 1 DEL DDT 4"_s));
        for (const QString& job : j) {
            QVERIFY(job.contains(u"DOCUMENTO"_s));
            QVERIFY(job.simplified().contains(u"C/C: 000000123456"_s));
            QVERIFY(job.simplified().contains(u"Abi: 05428"_s));
            // The boxes were left unvalued, so the line amount of 20,00 must not appear.
            QVERIFY(!job.contains(u"20,00"_s));
        }
    }

    // stampati counts the jobs and mancanti the messages for numbers without a note. From 4 to 6,
    // notes 4 and 6 print and 5 gives one message: a gap does not end the run.
    void a4Ranges_data()
    {
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::addColumn<int>("stampati");
        QTest::addColumn<int>("mancanti");
        // A reversed range prints nothing and says nothing.
        QTest::newRow("5 to 3") << u"5"_s << u"3"_s << 0 << 0;
        QTest::newRow("3 to 4") << u"3"_s << u"4"_s << 2 << 0;
        QTest::newRow("4 to 6, 5 missing") << u"4"_s << u"6"_s << 2 << 1;
        // Boxes that hold no number count as 0, and begin() stores a note 0, so one job comes out.
        QTest::newRow("empty boxes: note 0") << QString() << QString() << 1 << 0;
        QTest::newRow("text: note 0") << u"abc"_s << u"0"_s << 1 << 0;
        QTest::newRow("above 32767") << u"39999"_s << u"40000"_s << 1 << 1;
    }
    void a4Ranges()
    {
        QFETCH(QString, da);
        QFETCH(QString, a);
        QFETCH(int, stampati);
        QFETCH(int, mancanti);
        if (!begin()) QSKIP(qPrintable(skipReason()));
        // The hand-over names note 1, which is not stored. The expected counts can therefore come
        // only from the numbers typed into the boxes.
        Prt11b* w = open(2, 1, 1);
        w->ninizw->setText(da);
        w->Nfiniw->setText(a);
        w->Command1->click();
        // No question for company 2.
        QCOMPARE(jobs().size(), stampati);
        QCOMPARE(msgs_.shown.size(), mancanti);
        for (const auto& m : msgs_.shown) QCOMPARE(m.prompt, kDdtNonEsiste);
        QVERIFY(closed());
    }

    // The box has to hold a whole number of at least 1. "1,5" is refused rather than rounded.
    void a4Copies_data()
    {
        QTest::addColumn<QString>("copie");
        QTest::addColumn<bool>("valide");
        QTest::newRow("2") << u"2"_s << true;
        QTest::newRow("abc") << u"abc"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("0") << u"0"_s << false;
        QTest::newRow("-1") << u"-1"_s << false;
        QTest::newRow("1,5") << u"1,5"_s << false;
    }
    void a4Copies()
    {
        QFETCH(QString, copie);
        QFETCH(bool, valide);
        if (!begin()) QSKIP(qPrintable(skipReason()));
        Prt11b* w = open(2, 3, 3);
        w->copiew->setText(copie);
        w->Command1->click();
        // Two copies are still one PDF, so the number asked for is checked in the session instead.
        // An invalid entry prints nothing, not a single copy.
        QCOMPARE(jobs().size(), valide ? 1 : 0);
        if (valide) {
            QVERIFY(msgs_.shown.isEmpty());
            QCOMPARE(session_->num_copie, qint16(2));
        } else {
            QCOMPARE(msgs_.lastPrompt(), u"Dati numerici non validi !!!"_s);
        }
        // The window closes whether the entry was accepted or refused.
        QVERIFY(closed());
    }

    void continuousForm()
    {
        if (!begin()) QSKIP(qPrintable(skipReason()));
        // Refused above company 1.
        open(2, 3, 3)->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione !!! per questa Azienda non si può stampare sul modulo continuo."_s);
        QVERIFY(jobs().isEmpty());
        QVERIFY(closed());
        // Drops the refusal message, so that the empty check below speaks for the valued print
        // alone.
        msgs_.shown.clear();

        // Valued: amounts and totals; the copies box is not read.
        Prt11b* w = open(1, 3, 3);
        // Text that the A4 print would refuse; it shows that the form goes ahead without reading
        // the box.
        w->copiew->setText(u"abc"_s);
        w->Check1->click();
        w->Command2->click();
        QVERIFY(msgs_.shown.isEmpty());
        QVERIFY(closed());
        QStringList j = jobs();
        QCOMPARE(j.size(), 1);
        QString t = j[0].simplified();
        QVERIFY2(t.contains(u"TITOLO 2 DEL DDT 3"_s), qPrintable(t));
        QVERIFY(t.contains(u"Sconto Merce"_s));
        QVERIFY(t.contains(u"SM"_s));
        QVERIFY(t.contains(u"C/C: 000000123456"_s));
        // Note 3 has a sold line of 20,00 and a goods-discount line of 20,00. The second stays out
        // of the totals: 20,00 + 0,80 VAT = 20,80.
        QVERIFY(t.contains(u"20,80"_s));   // 20,00 at 4 %
        // "I D E M" may stand in for the site only if the customer's name is printed as well.
        QVERIFY(!t.contains(u"I D E M"_s) || t.contains(u"BIBLIOTECA COMUNALE"_s));

        // Unvalued, two notes: no amounts.
        QDir(session_->printers.pdfFolder()).removeRecursively();
        QDir().mkpath(session_->printers.pdfFolder());
        // Check1 is not clicked this time: the valued mode chosen before does not carry over to a
        // newly opened window.
        open(1, 3, 4)->Command2->click();
        j = jobs();
        QCOMPARE(j.size(), 2);
        for (const QString& job : j) {
            QVERIFY(!job.contains(u"Sconto Merce"_s));
            QVERIFY(!job.contains(u"20,00"_s));
        }
    }

    // ---- the A4 sheet ----

    void a4Golden()
    {
        DdtStampa d = nota(2);
        // Makes the second row a free copy, so that the recording covers a row that is not an
        // ordinary sale.
        d.righe[1].bflag1 = u"O"_s;
        // Compares the whole recording with a stored text, so a moved coordinate or a changed font
        // shows up as a difference.
        QUILLMAR_COMPARE_GOLDEN(recordA4(d), u"printing/ddt_a4.txt"_s);
    }

    // A page takes 28 rows, and the break comes right after the 28th. Exactly 28 rows therefore
    // give a second page with no rows, holding just the closing data, while 29 give a second page
    // with one.
    void a4PageBreaks_data()
    {
        QTest::addColumn<int>("righe");
        QTest::addColumn<int>("pagine");
        QTest::addColumn<int>("ultima");   // rows on the last page
        QTest::newRow("none") << 0 << 1 << 0;
        QTest::newRow("28") << 28 << 2 << 0;
        QTest::newRow("29") << 29 << 2 << 1;
    }
    void a4PageBreaks()
    {
        QFETCH(int, righe);
        QFETCH(int, pagine);
        QFETCH(int, ultima);
        int n = 0;
        const QString all = recordA4(nota(righe), &n);
        QCOMPARE(n, pagine);
        const QStringList first = pageLines(all, 1);
        const QStringList last = pageLines(all, pagine);
        // 212 lies below the heading and above the first row, so what is counted at X 5 is article
        // codes.
        QCOMPARE(rowsAt(first, 5, 212).size(), qMin(righe, 28));
        // With a single page the last one is also the first, so all rows are expected on it.
        QCOMPARE(rowsAt(last, 5, 212).size(), pagine > 1 ? ultima : righe);
        // Every page has the frame and its number; the transport data only the last.
        QVERIFY(last.contains(u"text 481 172 \"PAGINA\""_s));
        QVERIFY(last.contains(u"text 485 177 \" %1 \""_s.arg(pagine)));
        QVERIFY(last.contains(u"text 10 578 \"SCATOLE\""_s));
        QVERIFY(last.contains(u"text 205 618 \"CONSEGNARE AL MATTINO\""_s));
        if (pagine > 1) QVERIFY(!first.contains(u"text 10 578 \"SCATOLE\""_s));
    }

    // Quantities are padded on the left to ten characters, which lines up the decimals: "5,00"
    // gets six spaces. A longer one, such as 1.234.567,00 with twelve characters, is printed
    // whole.
    void a4Quantity_data()
    {
        QTest::addColumn<double>("quantita");
        QTest::addColumn<QString>("printed");
        QTest::newRow("5") << 5.0 << u"      5,00"_s;
        QTest::newRow("1234") << 1234.0 << u"  1.234,00"_s;
        QTest::newRow("-5") << -5.0 << u"     -5,00"_s;
        QTest::newRow("seven digits") << 1234567.0 << u"1.234.567,00"_s;
    }
    void a4Quantity()
    {
        QFETCH(double, quantita);
        QFETCH(QString, printed);
        DdtStampa d = nota(1);
        d.righe[0].quantita = quantita;
        // X 455 is the quantity column; one match means that nothing else is drawn there.
        const QStringList q = recordA4(d).split(u'\n').filter(u"text 455 "_s);
        QCOMPARE(q.size(), 1);
        // The opening quote is part of the comparison, so the number of leading spaces is checked
        // too.
        QVERIFY2(q[0].endsWith(u"\""_s + printed + u"\""_s), qPrintable(q[0]));
    }

    void a4Heading()
    {
        DdtStampa d = nota(1);
        // A goods-discount row, so that the missing "SM" below proves that the A4 sheet leaves out
        // the mark.
        d.righe[0].bflag1 = u"S"_s;
        const QString all = recordA4(d);
        const QStringList l = all.split(u'\n');
        // No site: "I D E M" and an empty site column.
        QVERIFY(l.contains(u"text 15 112 \"I D E M\""_s));
        // Looks for text at X 15 with Y from 120 to 169, the lines under "I D E M" where a site's
        // address would stand.
        QCOMPARE(l.filter(QRegularExpression(u"^text 15 1[2-6]\\d "_s)).size(), 0);
        QVERIFY(l.contains(u"text 280 112 \"BIBLIOTECA COMUNALE\""_s));
        // The registered address, the phone line, the bank coordinates.
        QVERIFY(all.contains(u"\"VIA ROMA 1\""_s));
        QVERIFY(!all.contains(u"VIA DESTINO"_s));
        QVERIFY(all.contains(u"\"Tel. 051 123456 Fax  051 654321\""_s));
        QVERIFY(!all.contains(u"IBAN"_s));
        QVERIFY(l.contains(u"text 175 197 \"BANCA DI BOLOGNA\""_s));
        const QStringList banca = l.filter(QRegularExpression(u"^text \\d+ 197 \"(Abi|Cab|Cin|C/C):"_s));
        QCOMPARE(banca.size(), 4);
        // The bank name has a variable width, so the X of the first coordinate is read from the
        // recording. The other three stand at fixed distances of 50, 100 and 140 from it.
        const int x = banca[0].section(u' ', 1, 1).toInt();
        QVERIFY(x > 185);
        QCOMPARE(banca[1], u"text %1 197 \"Cab: 11101\""_s.arg(x + 50));
        QCOMPARE(banca[2], u"text %1 197 \"Cin: X\""_s.arg(x + 100));
        QCOMPARE(banca[3], u"text %1 197 \"C/C: 000000123456\""_s.arg(x + 140));
        // Never valued, no marks.
        QVERIFY(!all.contains(u"20,00"_s) && !all.contains(u"\"SM\""_s) && !all.contains(u"09:30"_s));
    }

    // ---- the continuous form ----

    void moduloGolden()
    {
        // One recording covers the three kinds of row: sold, goods discount (S) with an amount of
        // 3.50, and free copy (O) with a reference as its description. The site is set, so its
        // address is printed in place of "I D E M".
        DdtStampa d = nota(3);
        d.sede = IndirizzoDdt{u"SEDE DI VIA VERDI"_s, u"VIA VERDI 7"_s, u"40121"_s, u"BOLOGNA"_s, u"BO"_s};
        d.righe[1].bflag1 = u"S"_s;
        d.righe[1].totrig = euro("3.50");
        d.righe[2].bflag1 = u"O"_s;
        d.righe[2].descrizione = u"Rif. ordine 12"_s;
        // The totals are handed in as they are to be printed; recordModulo() does not derive them
        // from the rows.
        const TotaliDdt t{euro("20.00"), euro("0.80"), euro("20.80")};
        QUILLMAR_COMPARE_GOLDEN(recordModulo(d, &t), u"printing/ddt_modulo.txt"_s);
    }

    // The form takes 23 rows to a page and breaks right after the 23rd, so full pages are followed
    // by one without rows: 23 rows give 2 pages, 46 give 3.
    void moduloPages_data()
    {
        QTest::addColumn<int>("righe");
        QTest::addColumn<int>("pagine");
        QTest::newRow("23") << 23 << 2;
        QTest::newRow("24") << 24 << 2;
        QTest::newRow("46") << 46 << 3;
    }
    void moduloPages()
    {
        QFETCH(int, righe);
        QFETCH(int, pagine);
        int n = 0;
        const QString all = recordModulo(nota(righe), nullptr, &n);
        QCOMPARE(n, pagine);
        QList<int> first = rowsAt(pageLines(all, 1), 17, 255);
        QCOMPARE(first.size(), 23);
        QCOMPARE(first.first(), 265);
        // Rows are 10 apart, so the 23rd stands at 265 + 22 * 10 = 485.
        QCOMPARE(first.last(), 485);
        const QStringList last = pageLines(all, pagine);
        const QList<int> rows = rowsAt(last, 17, 255);
        // Rows left after the full pages: 24 - 23 = 1, 46 - 46 = 0.
        QCOMPARE(rows.size(), righe - 23 * (pagine - 1));
        // first() must not be called on an empty list, and a last page without rows is a valid
        // case here.
        if (!rows.isEmpty()) QCOMPARE(rows.first(), 265);
        QVERIFY(last.filter(QRegularExpression(u"^text 450 \\d+ \" %1 \"$"_s.arg(pagine))).size() == 1);
        // The footer on the last page only.
        QVERIFY(last.contains(u"text 95 500 \"SCATOLE\""_s));
        QVERIFY(!pageLines(all, 1).contains(u"text 95 500 \"SCATOLE\""_s));
    }

    // Each case prints one row, which stands at Y 265. The cases show how the row's kind, discount
    // and amount decide between a mark, words and a figure.
    void moduloColumns_data()
    {
        QTest::addColumn<bool>("valorizzata");
        QTest::addColumn<QString>("bflag1");
        QTest::addColumn<double>("sconto");
        QTest::addColumn<QString>("totrig");
        QTest::addColumn<QString>("mark");      // at 402, empty: none
        QTest::addColumn<QString>("amount");    // at 410, empty: none
        QTest::newRow("goods discount valued") << true << u"S"_s << 0.0 << u"3.50"_s << u"SM"_s << u"Sconto Merce"_s;
        QTest::newRow("goods discount unvalued") << false << u"S"_s << 0.0 << u"3.50"_s << u"SM"_s << QString();
        // With an amount of zero the words "Sconto Merce" are left out even in the valued print,
        // and the mark keeps its usual place.
        QTest::newRow("goods discount no amount") << true << u"S"_s << 0.0 << u"0"_s << u"SM"_s << QString();
        // A free copy's amount is in no total: marked instead of a sold row's amount.
        QTest::newRow("free copy") << true << u"O"_s << 0.0 << u"10.00"_s << u"OM"_s << u"OMAGGIO"_s;
        // With a discount on the row the "OM" mark is dropped, but the amount is still replaced by
        // the word.
        QTest::newRow("discounted free copy") << true << u"O"_s << 20.0 << u"8.00"_s << QString() << u"OMAGGIO"_s;
        // Figures are padded on the left to 13 characters. The leading space is also how the test
        // tells a figure from words.
        QTest::newRow("amount 5") << true << u"V"_s << 0.0 << u"5.00"_s << QString() << u"         5,00"_s;
        QTest::newRow("amount 1200") << true << u"V"_s << 0.0 << u"1200.00"_s << QString() << u"     1.200,00"_s;
    }
    void moduloColumns()
    {
        QFETCH(bool, valorizzata);
        QFETCH(QString, bflag1);
        QFETCH(double, sconto);
        QFETCH(QString, totrig);
        QFETCH(QString, mark);
        QFETCH(QString, amount);
        DdtStampa d = nota(1);
        RigaDdt& r = d.righe[0];
        r.bflag1 = bflag1;
        r.sconto = sconto;
        r.totrig = euro(totrig.toLatin1().constData());
        const TotaliDdt t{euro("1.00"), euro("0.04"), euro("1.04")};
        const QString all = recordModulo(d, valorizzata ? &t : nullptr);
        // True when words, not a figure, follow the mark. The mark is then moved left, so it is
        // searched for by its text along the row and must start before 402.
        if (!mark.isEmpty() && !amount.isEmpty() && !amount.startsWith(u' ')) {
            // Before "Sconto Merce" or "OMAGGIO" (at 410), not on it.
            const QStringList sm =
                all.split(u'\n').filter(QRegularExpression(u"^text \\S+ 265 \"%1\"$"_s.arg(mark)));
            QCOMPARE(sm.size(), 1);
            QVERIFY(sm[0].split(u' ')[1].toDouble() < 402);
        } else {
            QCOMPARE(linesAt(all, 402, 265), mark.isEmpty() ? QStringList() : QStringList{u"\""_s + mark + u"\""_s});
        }
        QCOMPARE(linesAt(all, 410, 265), amount.isEmpty() ? QStringList() : QStringList{u"\""_s + amount + u"\""_s});
        // The unit price is printed with three decimals, and like the VAT code it appears in the
        // valued print only.
        QCOMPARE(linesAt(all, 360, 265), valorizzata ? QStringList{u"\"10,000\""_s} : QStringList());
        QCOMPARE(linesAt(all, 480, 265), valorizzata ? QStringList{u"\"04\""_s} : QStringList());
        // Totals in the valued print only.
        QCOMPARE(linesAt(all, 400, 600), valorizzata ? QStringList{u"\"1,04\""_s} : QStringList());
        QCOMPARE(linesAt(all, 400, 555).size(), valorizzata ? 1 : 0);
    }

    void moduloRows()
    {
        // Four rows, at Y 265, 275, 285 and 295, each trying one special case.
        DdtStampa d = nota(4);
        // A description starting with "Rif." makes the row's article and title bold. The match is
        // case-sensitive: "RIF." in the next row stays plain.
        d.righe[0].descrizione = u"Rif. bolla 3"_s;
        d.righe[1].descrizione = u"RIF. bolla 4"_s;
        d.righe[2].quantita = 1200;
        // Leaves the quantity blank while the unit "PZ" is still printed.
        d.righe[3].senzaQuantita = true;
        // A long party block: the rows still start at 265.
        d.sede = IndirizzoDdt{u"SEDE"_s, u"VIA LUNGA"_s, u"40100"_s, u"BOLOGNA"_s, u"BO"_s};
        const QString all = recordModulo(d, nullptr);
        QVERIFY(fontAt(all, 17, 265).contains(u"bold"_s));
        QVERIFY(fontAt(all, 77, 265).contains(u"bold"_s));
        QVERIFY(!fontAt(all, 259, 265).contains(u"bold"_s));
        QVERIFY(!fontAt(all, 17, 275).contains(u"bold"_s));
        QCOMPARE(linesAt(all, 280, 265), QStringList{u"\"      2,00\""_s});
        QCOMPARE(linesAt(all, 280, 285), QStringList{u"\"  1.200,00\""_s});
        QCOMPARE(linesAt(all, 280, 295), QStringList());
        QCOMPARE(linesAt(all, 259, 295), QStringList{u"\"PZ\""_s});
        // The bank row: the account after "C/C:".
        QVERIFY(all.contains(u"BANCA DI BOLOGNA Cin: X C/C: 000000123456"_s + QString(35, u' ') + u"05428"_s +
                             QString(10, u' ') + u"11101"_s));
        QVERIFY(all.contains(u"\"SEDE\""_s));
        QVERIFY(!all.contains(u"I D E M"_s));
    }

    // The customer, its site and its terms as both print windows read them.
    void readingTheNote()
    {
        if (!begin()) QSKIP(qPrintable(skipReason()));
        Database& db = inst_->db();
        // Note 3 has a known site but no payment terms of its own, so the terms must come from the
        // customer.
        run(db, u"UPDATE bolte SET codsede = 1, codpagamento = NULL WHERE codutente = 1 AND numero = 3"_s);
        // Customer 99 is not found. The note is still returned, with empty customer fields, and
        // its site code 1 yields no site either.
        run(db, u"UPDATE bolte SET cliente = 99, codsede = 1, codpagamento = NULL WHERE codutente = 1 AND numero = 4"_s);
        // Site 5 is not found, which leaves the site unset. The note's own terms, code 13, win
        // over the customer's.
        run(db, u"UPDATE bolte SET codsede = 5, codpagamento = 13 WHERE codutente = 1 AND numero = 6"_s);
        const auto d3 = leggiDdt(db, 1, 3, 2026, u"BO"_s);
        QVERIFY(d3 && d3->sede);
        QCOMPARE(d3->sede->nome, u"SEDE DI VIA VERDI"_s);
        QCOMPARE(d3->destinatario.nome, u"BIBLIOTECA COMUNALE"_s);
        QCOMPARE(d3->pagamento, u"Contanti"_s);   // the customer's
        const auto d4 = leggiDdt(db, 1, 4, 2026, u"BO"_s);
        QVERIFY(d4 && !d4->sede);
        QVERIFY(d4->destinatario.nome.isEmpty() && d4->piva.isEmpty() && d4->pagamento.isEmpty());
        const auto d6 = leggiDdt(db, 1, 6, 2026, u"BO"_s);
        QVERIFY(d6 && !d6->sede);
        QCOMPARE(d6->pagamento, u"Bonifico 30 gg"_s);
        // The company's bank row.
        const auto s = leggiSocietaDdt(db, 1);
        QVERIFY(s);
        QCOMPARE(s->conto_bancario, u"000000123456"_s);
        QCOMPARE(s->abi, u"05428"_s);
    }

    // ---- totals ----

    void totals_data()
    {
        QTest::addColumn<QStringList>("righe");   // amount:code:kind
        QTest::addColumn<QString>("imponibile");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("totale");
        QTest::newRow("no lines") << QStringList() << u"0"_s << u"0"_s << u"0"_s;
        // A free copy adds nothing to the taxable amount, but its VAT is still charged: 4 % of
        // 10.00 gives 0.40, which is the whole total.
        QTest::newRow("free copy") << QStringList{u"10.00:04:O"_s} << u"0"_s << u"0.40"_s << u"0.40"_s;
        // Goods discount counts neither in the taxable amount nor in the VAT.
        QTest::newRow("goods discount") << QStringList{u"10.00:04:S"_s} << u"0"_s << u"0"_s << u"0"_s;
        // Eight codes at 1 % with 1 each give 7.00 and 0.07: the totals take in seven of them.
        QTest::newRow("eight codes") << QStringList{u"1:21:V"_s, u"1:22:V"_s, u"1:23:V"_s, u"1:24:V"_s,
                                                    u"1:25:V"_s, u"1:26:V"_s, u"1:27:V"_s, u"1:28:V"_s}
                                     << u"7.00"_s << u"0.07"_s << u"7.07"_s;
        // Halves are rounded to the even cent. 10 % of 123.45 is 12.345 and becomes 12.34, while
        // 10 % of 123.55 is 12.355 and becomes 12.36.
        QTest::newRow("12.3450") << QStringList{u"123.45:10:V"_s} << u"123.45"_s << u"12.34"_s << u"135.79"_s;
        QTest::newRow("12.3550") << QStringList{u"123.55:10:V"_s} << u"123.55"_s << u"12.36"_s << u"135.91"_s;
        // The taxable amount follows the same rule: 0.125 goes down to 0.12 and 0.135 in the next
        // case up to 0.14.
        QTest::newRow("0.125") << QStringList{u"0.125:00:V"_s} << u"0.12"_s << u"0"_s << u"0.12"_s;
        QTest::newRow("0.135") << QStringList{u"0.135:00:V"_s} << u"0.14"_s << u"0"_s << u"0.14"_s;
    }
    void totals()
    {
        QFETCH(QStringList, righe);
        QFETCH(QString, imponibile);
        QFETCH(QString, iva);
        QFETCH(QString, totale);
        // Holds all the codes used by the cases: 00, 04, 10, and 21 to 28 at 1 % each.
        AliquoteIva aliquote;
        aliquote.aggiungi({u"00"_s, u"ESENTE"_s, 0, u"0%"_s});
        aliquote.aggiungi({u"04"_s, u"IVA 4%"_s, 4, u"4%"_s});
        aliquote.aggiungi({u"10"_s, u"IVA 10%"_s, 10, u"10%"_s});
        for (int n = 1; n <= 8; ++n) aliquote.aggiungi({u"2%1"_s.arg(n), u"IVA %1"_s.arg(n), 1, u"1%"_s});
        CastellettoIva c(aliquote);
        QList<RigaTotaliDdt> l;
        for (const QString& r : righe) {
            // Splits "10.00:04:O" into amount, VAT code and kind; all three parts must be present.
            const QStringList p = r.split(u':');
            l << RigaTotaliDdt{euro(p[0].toLatin1().constData()), p[1], p[2]};
        }
        // Totals left from an earlier note.
        TotaliDdt t{euro("9.99"), euro("9.99"), euro("9.99")};
        // The result replaces what t held. The "no lines" case proves it, as 9.99 must turn into 0
        // even with nothing to add up.
        caltot(c, l, t, true);
        QCOMPARE(t.totale_calc2, euro(imponibile.toLatin1().constData()));
        QCOMPARE(t.iva_spese, euro(iva.toLatin1().constData()));
        QCOMPARE(t.totale_calc3, euro(totale.toLatin1().constData()));
    }
};

QTEST_MAIN(TestPrt11b)
#include "tst_prt11b.moc"
