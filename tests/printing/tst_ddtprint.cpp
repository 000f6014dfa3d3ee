// The delivery-note print on its request: the totals of the lines, the
// unvalued pages (quantities, marks, page breaks, transport data, heading
// and frame) as recordings, the runs with their messages and printers, the
// note's label, the PDF copy with its status lines, the printer lookup and
// the path vectors.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "printfixture.h"
#include "recordedpages.h"
#include "printing/ddtprint.h"
#include "printing/ddtprintrun.h"
#include "printing/printutils.h"
#include "sales/receiptprinters.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;
using namespace Sales;

namespace {

// A fixed set of printers. "HP Ufficio" stands at both 1 and 4 to test duplicates, and the default
// is at 0, which is also the position a failed lookup returns.
class Catalogue final : public PrinterCatalogue {
public:
    QStringList names() const override { return {u"Fatture"_s, u"HP Ufficio"_s, u"PDFCreator"_s, u"Etichette"_s, u"HP Ufficio"_s}; }
    QString defaultName() const override { return u"Fatture"_s; }
};

SocietaDdt societa()
{
    return {u"LIBRERIA DI PROVA"_s, u"VIA ROMA 1"_s, u"40100"_s, u"BOLOGNA"_s, u"BO"_s, QString(), QString(),
            u"01234567890"_s, u"IT60X0542811101000000123456"_s};
}

// Builds a note in memory, without the database, with as many lines as asked. It sets no site and
// no carrier; tests that need other values change the returned copy.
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
    d.aspetto = u"SCATOLE"_s;
    d.colli = 3;
    d.porto = u"FRANCO"_s;
    d.acura = u"MITTENTE"_s;
    d.dataus = QDate(2026, 6, 16);
    for (int n = 1; n <= righe; ++n)
        d.righe << RigaDdt{u"97888000%1"_s.arg(n, 5, 10, QChar(u'0')), u"TITOLO %1"_s.arg(n), u"PZ"_s, u"V"_s, 2};
    return d;
}

// Prints the unvalued pages on a recording device and returns the recording as text. A null
// company is passed on as it is, and the page count is handed out only when a pointer is given.
// The text is read after endDoc, so it includes the closing line with the number of pages.
QString record(const DdtStampa& d, const SocietaDdt* s, int* pagine = nullptr)
{
    RecordingDevice rec;
    Page page(rec);
    const int n = stampaPagineDdt(page, s, d);
    if (pagine) *pagine = n;
    page.endDoc();
    return rec.text();
}

// The recording after its last "page" line.
QString ultimaPagina(const QString& all)
{
    // If there is no such line, lastIndexOf gives -1 and mid returns the whole text.
    return all.mid(all.lastIndexOf(u"\npage "_s));
}

// Stores a note as one row in bolte and its lines in bolmo. The two tables are tied by user, year,
// number and document type, so these values must agree in both inserts.
void storeDdt(Database& db, qint32 numero, const QVariantMap& fields = {}, int lines = 1)
{
    QVariantMap h{{u"codutente"_s, 1},  {u"anno"_s, 2026},         {u"numero"_s, numero},
                  {u"codtipdoc"_s, u"BO"_s}, {u"tipodoc"_s, u"DDTVEN"_s}, {u"dataor"_s, QDate(2026, 6, 15)},
                  {u"cliente"_s, 4},    {u"causa"_s, u"VENDITA"_s}, {u"aspetto"_s, u"SCATOLE"_s}};
    // Inserting a key that is already there replaces its value, so a test can override a default
    // as well as add a column.
    for (auto it = fields.begin(); it != fields.end(); ++it) h.insert(it.key(), it.value());
    insertRow(db, u"bolte"_s, h);
    // The lines are stored last first, so a reader gets them in order only by sorting on bns, not
    // by relying on the order of insertion.
    for (int n = lines; n >= 1; --n)
        insertRow(db, u"bolmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"codtipdoc"_s, u"BO"_s},
                   {u"bns"_s, n}, {u"articoli"_s, u"97888000%1"_s.arg(n, 5, 10, QChar(u'0'))},
                   {u"descrizione"_s, u"TITOLO %1"_s.arg(n)}, {u"quantita"_s, 2}, {u"unitam"_s, u"PZ"_s},
                   {u"bflag1"_s, u"V"_s}});
}

// Turns each point into the decimal comma that parse is given here. The text must be a valid
// amount without thousands separators, because the result is dereferenced at once.
Currency euro(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text).replace(u'.', u','));   // written with a point here
}

} // namespace

class TestDdtPrint : public QObject {
    Q_OBJECT
private:
    // Empty until a test calls openDb, so db() may be used only after that call; tests on plain
    // recordings never need it.
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }
    // Makes a new installation for the calling test and fills it with the shared print data. On
    // false the caller skips, and no data has been written.
    bool openDb()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) return false;
        fillPrintData(db());
        return true;
    }

private slots:
    // Qt Test runs this after each test function and each data row. Dropping the installation lets
    // several tests store their own note 57 without clashing.
    void cleanup() { inst_.reset(); }

    // ---- totals ----

    void totals()
    {
        AliquoteIva aliquote;
        aliquote.aggiungi({u"22"_s, u"IVA 22%"_s, 22, u"22%"_s});
        aliquote.aggiungi({u"10"_s, u"IVA 10%"_s, 10, u"10%"_s});
        // The same slots and totals serve all the cases below, so each call also shows what caltot
        // clears from the case before and what it leaves.
        CastellettoIva c(aliquote);
        TotaliDdt t;
        const auto riga = [](const char* importo, const char* iva, std::optional<QString> flag) {
            return RigaTotaliDdt{euro(importo), QString::fromLatin1(iva), flag};
        };

        // VAT is 2.20 on 10.00 and 2.211 on 10.05. The slot keeps the unrounded 4.411, the total
        // takes 4.41, and 20.05 + 4.41 gives 24.46.
        caltot(c, {riga("10.00", "22", u"V"_s), riga("10.05", "22", u"V"_s)}, t);
        QCOMPARE(c.vendite()[0].codice, u"22"_s);
        QCOMPARE(c.vendite()[0].imponibile, euro("20.05"));
        QCOMPARE(c.vendite()[0].imposta, euro("4.411"));
        QCOMPARE(t.totale_calc2, euro("20.05"));
        QCOMPARE(t.iva_spese, euro("4.41"));
        QCOMPARE(t.totale_calc3, euro("24.46"));

        // Free copies: VAT only.
        caltot(c, {riga("10.00", "22", u"O"_s)}, t);
        QCOMPARE(t.totale_calc2, Currency());
        QCOMPARE(t.iva_spese, euro("2.20"));
        QCOMPARE(t.totale_calc3, euro("2.20"));
        // The slot filled by the first case is free again: free copies don't count among the
        // sales, though their VAT is still in the total.
        QVERIFY(c.vendite()[0].libero());

        // VAT summed unrounded, rounded once.
        caltot(c, {riga("0.05", "10", u"V"_s), riga("0.05", "10", u"V"_s), riga("0.05", "10", u"V"_s)}, t);
        // Each line gives 0.005 and three give 0.015, rounded to 0.02. Rounding line by line would
        // give 0.00 or 0.03, never 0.02.
        QCOMPARE(t.iva_spese, euro("0.02"));
        QCOMPARE(t.totale_calc2, euro("0.15"));

        // Null kind: a sale; "S" and amount 0 or empty: nothing.
        caltot(c, {riga("10.00", "22", std::nullopt), riga("50.00", "22", u"S"_s), riga("0", "22", u"V"_s),
                   RigaTotaliDdt{std::nullopt, u"22"_s, u"V"_s}},
               t);
        // Only the first line counts: 10.00 and its VAT of 2.20. The 50.00 marked "S" adds neither
        // goods nor VAT.
        QCOMPARE(t.totale_calc2, euro("10.00"));
        QCOMPARE(t.iva_spese, euro("2.20"));

        // No lines: slots cleared, totals as they were.
        caltot(c, {}, t);
        QVERIFY(c.vendite()[0].libero());
        // These are the figures of the case before, 10.00 + 2.20 = 12.20, so this check depends on
        // running straight after it.
        QCOMPARE(t.totale_calc2, euro("10.00"));
        QCOMPARE(t.totale_calc3, euro("12.20"));
    }

    // ---- the pages ----

    void quantityColumn_data()
    {
        QTest::addColumn<double>("quantita");
        QTest::addColumn<QString>("printed");
        // The expected texts are all ten characters wide, filled with blanks on the left, with a
        // comma for decimals and a point for thousands. A minus sign takes one of the blanks.
        QTest::newRow("5") << 5.0 << u"      5,00"_s;
        QTest::newRow("12") << 12.0 << u"     12,00"_s;
        QTest::newRow("999") << 999.0 << u"    999,00"_s;
        QTest::newRow("1000") << 1000.0 << u"  1.000,00"_s;
        QTest::newRow("-3") << -3.0 << u"     -3,00"_s;
    }
    void quantityColumn()
    {
        QFETCH(double, quantita);
        QFETCH(QString, printed);
        DdtStampa d = nota(1);
        d.righe[0].quantita = quantita;
        const SocietaDdt s = societa();
        const QString all = record(d, &s);
        // The heading leaves the line below 212; the first row is 10 below it.
        const QStringList q = all.split(u'\n').filter(u"text 465 "_s);
        // The note has one line, so exactly one text may start at x 465, the quantity column.
        QCOMPARE(q.size(), 1);
        // The opening quote is part of the comparison, so a wrong number of leading blanks fails
        // too.
        QVERIFY2(q[0].endsWith(u"\""_s + printed + u"\""_s), qPrintable(q[0]));
    }

    void marks()
    {
        DdtStampa d = nota(3);
        // The three lines differ on purpose: a free copy with its unit, an "S" line without a
        // unit, and a plain sale whose description is far too long for its column.
        d.righe[0].bflag1 = u"O"_s;
        d.righe[1].bflag1 = u"S"_s;
        d.righe[1].unitam.clear();
        d.righe[2].descrizione = QString(200, u'W');
        const SocietaDdt s = societa();
        const QStringList l = record(d, &s).split(u'\n');
        // A long description is cut where the unit column begins.
        const QString cut = l.filter(QRegularExpression(u"^text 105 \\d+ \"W+\"$"_s)).value(0);
        QVERIFY(!cut.isEmpty() && cut.count(u'W') < 200);
        // A second device measures the text in the same font, to show that the cut is the longest
        // that fits. The column runs from 105 to 400: the W's that were kept must end by 400, and
        // one more must pass it.
        RecordingDevice probe;
        Page measure(probe);
        measure.setFontName(u"times new roman"_s);
        measure.setFontSize(10);
        QVERIFY(105 + measure.textWidth(QString(cut.count(u'W'), u'W')) <= 400);
        QVERIFY(105 + measure.textWidth(QString(cut.count(u'W') + 1, u'W')) > 400);
        // "PZ" alone in the unit's box, "OM" at 435 in the quantity's box on
        // the same row, before the quantity; "SM" there too with no unit;
        // nothing for a sale.
        const int pz = l.indexOf(QRegularExpression(u"^text 405 \\d+ \"PZ\"$"_s));
        QVERIFY(pz >= 0);
        const QStringList om = l[pz + 1].split(u' ');
        QCOMPARE(om.value(0), u"text"_s);
        QCOMPARE(om.value(1), u"435"_s);
        // The third field of a text entry is its height on the page; equal values put the unit and
        // the mark on the same row.
        QCOMPARE(om.value(2), l[pz].split(u' ').value(2));
        QCOMPARE(om.value(3), u"\"OM\""_s);
        QCOMPARE(l.filter(QRegularExpression(u"^text 435 \\d+ \"SM\"$"_s)).size(), 1);
        // Two marks in the whole recording, one for each of the first two lines, so the sale has
        // none.
        QCOMPARE(l.filter(u"\"OM\""_s).size() + l.filter(u"\"SM\""_s).size(), 2);
    }

    void pages_data()
    {
        QTest::addColumn<int>("righe");
        QTest::addColumn<int>("pagine");
        // The expected count is the number of lines divided by 28, rounded down, plus one. A page
        // is closed as soon as its 28th row is filled, so 28 lines already give two pages and 56
        // give three, the last without rows.
        QTest::newRow("no lines") << 0 << 1;
        QTest::newRow("27") << 27 << 1;
        QTest::newRow("28: a further page") << 28 << 2;
        QTest::newRow("29") << 29 << 2;
        QTest::newRow("56") << 56 << 3;
    }
    void pages()
    {
        QFETCH(int, righe);
        QFETCH(int, pagine);
        const SocietaDdt s = societa();
        int n = 0;
        const QString all = record(nota(righe), &s, &n);
        QCOMPARE(n, pagine);
        QVERIFY(all.endsWith(u"end pages %1\n"_s.arg(pagine)) || all.contains(u"end pages %1"_s.arg(pagine)));
        // Every page has its heading and page number; transport data on the last only.
        QCOMPARE(all.count(u"\"DOCUMENTO\""_s), pagine);
        QCOMPARE(linesAt(all, 485, 177).size(), pagine);
        // The number is printed with a blank on each side, and the last one found must equal the
        // page count.
        QCOMPARE(linesAt(all, 485, 177).last(), u"\" %1 \""_s.arg(pagine));
        QCOMPARE(all.count(u"\"SCATOLE\""_s), 1);
        // Together with the single count above, this places the transport data on the last page
        // and on no other.
        QCOMPARE(linesAt(ultimaPagina(all), 10, 578), QStringList{u"\"SCATOLE\""_s});
        // 28 rows 10 apart on a full page.
        if (righe >= 28) {
            // Keeps what comes before the second page and then the texts at x 5, where the article
            // codes start.
            const QStringList first = all.left(all.indexOf(u"\npage 2"_s)).split(u'\n').filter(u"text 5 "_s);
            QCOMPARE(first.filter(u"\"97888"_s).size(), 28);
        }
    }

    void heading()
    {
        // Thirty lines make two pages, which is why the texts of the heading are expected twice
        // below.
        DdtStampa d = nota(30);
        d.oraus = QDateTime(QDate(2026, 6, 16), QTime(8, 5));
        // The notes are 95 characters long, 45 A's and 50 B's, to go past the 90 that are printed.
        d.note = QString(45, u'A') + QString(50, u'B');
        const SocietaDdt s = societa();
        const QString all = record(d, &s);
        // The golden file fixes the whole recording; the checks after it name single positions, so
        // a change to the layout needs both brought up to date.
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/ddt_non_valorizzato.txt"_s);
        QCOMPARE(linesAt(all, 15, 112), QStringList({u"\"I D E M\""_s, u"\"I D E M\""_s}));
        QCOMPARE(linesAt(all, 280, 112).value(0), u"\"BIBLIOTECA COMUNALE\""_s);
        QCOMPARE(linesAt(all, 5, 197).value(0), u"\"Contanti\""_s);
        QCOMPARE(linesAt(all, 175, 197).value(0), u"\"IBAN: IT60X0542811101000000123456\""_s);
        QCOMPARE(linesAt(all, 3, 172).size(), 2);
        QCOMPARE(linesAt(all, 51, 172).value(0), u"\"COD.AG.\""_s);
        // Nothing in the agent's cell: no text between x 51 and 79 on the row.
        for (int x = 52; x < 80; ++x) QVERIFY(linesAt(all, x, 177).isEmpty());
        QVERIFY(all.contains(u"\"Tel.   Fax \""_s));
        // Found once although there are two pages, as the time belongs to the transport data. Only
        // hours and minutes are printed, with leading zeros.
        QCOMPARE(linesAt(all, 350, 598), QStringList{u"\"08:05\""_s});
        // The 90 characters of the notes over the lines of their box, from 618.
        QCOMPARE(linesAt(all, 205, 618).size(), 1);
        // Joining the printed lines again shows that no character is lost at a line break and that
        // just the last five B's are dropped.
        QCOMPARE(linesFrom(all, 205, 618, 652).join(QString()), QString(45, u'A') + QString(45, u'B'));
        QVERIFY(all.contains(u"box 2 210 100 220 pen 4 #010000"_s));
        // A site: its name in bold instead.
        d.sede = IndirizzoDdt{u"SEDE DI VIA VERDI"_s, u"VIA VERDI 7"_s, u"40121"_s, u"BOLOGNA"_s, u"BO"_s};
        // With a site set, its name takes the place where "I D E M" stood.
        QCOMPARE(linesAt(record(d, &s), 15, 112).value(0), u"\"SEDE DI VIA VERDI\""_s);
        // No company: no heading, the lines still print.
        const QString senza = record(nota(2), nullptr);
        QVERIFY(!senza.contains(u"DOCUMENTO"_s));
        QCOMPARE(senza.split(u'\n').filter(u"\"97888"_s).size(), 2);
    }

    // ---- the note read and run ----

    void readNote()
    {
        if (!openDb()) QSKIP("no database");
        // The site code 0 means no site, so the note must come back with sede unset.
        storeDdt(db(), 57, {{u"codsede"_s, 0}}, 2);
        auto d = leggiDdt(db(), 1, 57, 2026, u"BO"_s);
        QVERIFY(d);
        QVERIFY(!d->sede);
        // The row has no payment code of its own, so the terms come from customer 4.
        QCOMPARE(d->pagamento, u"Contanti"_s);   // the customer's terms
        QCOMPARE(d->righe.size(), 2);
        // The first line stored was number 2, so this shows that the lines come back sorted.
        QCOMPARE(d->righe[0].articoli, u"9788800000001"_s);
        // A column that was never filled stays empty and does not become 0.
        QVERIFY(!d->colli);
        // The note's own terms first; unknown terms: empty.
        run(db(), u"UPDATE bolte SET codpagamento = 13, codsede = 1 WHERE numero = 57"_s);
        d = leggiDdt(db(), 1, 57, 2026, u"BO"_s);
        QCOMPARE(d->pagamento, u"Bonifico 30 gg"_s);
        QVERIFY(d->sede && d->sede->nome == u"SEDE DI VIA VERDI"_s);
        // A customer that isn't found doesn't make the read fail: the note comes back with a blank
        // recipient and blank terms.
        run(db(), u"UPDATE bolte SET cliente = 99, codpagamento = NULL WHERE numero = 57"_s);
        d = leggiDdt(db(), 1, 57, 2026, u"BO"_s);
        QVERIFY(d->pagamento.isEmpty() && d->destinatario.nome.isEmpty());
        // The year is part of the key: the same number in another year is no note at all.
        QVERIFY(!leggiDdt(db(), 1, 57, 2025, u"BO"_s));
    }

    // The carrier the note names (`codtra`), with its address, in the box
    // "VETTORE CONDUCENTE" of both prints; none without a carrier or with
    // one that is not found.
    void carrier()
    {
        if (!openDb()) QSKIP("no database");
        // Three cases: note 57 names a carrier that exists, 58 names none, and 59 names code 99,
        // which isn't found.
        storeDdt(db(), 57, {{u"codtra"_s, 7}}, 2);
        storeDdt(db(), 58, {}, 1);
        storeDdt(db(), 59, {{u"codtra"_s, 99}}, 1);
        const std::optional<SocietaDdt> s = leggiSocietaDdt(db(), 1);
        const auto d = leggiDdt(db(), 1, 57, 2026, u"BO"_s);
        QVERIFY(d && d->vettore);
        QCOMPARE(d->vettore->nome, u"BARTOLINI"_s);
        // Both prints must put the carrier at the same place, so one set of positions serves the
        // two passes.
        for (const bool valorizzato : {false, true}) {
            RecordingDevice rec;
            Page page(rec);
            page.setScale(520, 680);
            if (valorizzato) stampaPagineDdtValorizzato(page, &*s, *d, {});
            else stampaPagineDdt(page, &*s, *d);
            page.endDoc();
            const QString all = rec.text();
            // Name, street and town take three rows, 10 apart, from 622.
            QCOMPARE(linesAt(all, 10, 622), QStringList{u"\"BARTOLINI\""_s});
            QCOMPARE(linesAt(all, 10, 632), QStringList{u"\"VIA EMILIA 1\""_s});
            QCOMPARE(linesAt(all, 10, 642), QStringList{u"\"40100 BOLOGNA BO\""_s});
        }
        // An unknown code must behave like no carrier: vettore unset and the box left blank.
        for (qint32 numero : {58, 59}) {
            const auto senza = leggiDdt(db(), 1, numero, 2026, u"BO"_s);
            QVERIFY(senza && !senza->vettore);
            QVERIFY(linesAt(record(*senza, &*s), 10, 622).isEmpty());
        }
    }

    void runs()
    {
        if (!openDb()) QSKIP("no database");
        storeDdt(db(), 57, {{u"numord"_s, 881}}, 3);
        QTemporaryDir tmp;
        Printers printers(tmp.path(), std::make_unique<Catalogue>());
        QStringList messages, opened;
        RichiestaStampaDdt r{1, 57, 2026, u"BO"_s};
        r.copie = 3;
        // Written in small letters to go through the lookup that ignores case; the name opened
        // below is the catalogue's own spelling.
        r.stampante = u"hp ufficio"_s;
        r.stampante2 = u"Etichette"_s;
        r.contoPostale = u"000123456"_s;
        r.desUtente = u"LIBRERIA DI PROVA"_s;
        r.etichetta = true;
        r.messaggio = [&](const QString& m) { messages << m; };
        // Devices outlive the call only through their texts.
        QStringList texts;
        // The hook holds this flag by reference, so changing it later makes the next job fail
        // without setting a new hook.
        bool failing = false;
        // Takes the place of a real printer: notes which name was asked for and gives back a
        // device that leaves its text in texts.
        r.apri = [&](const QString& name) {
            opened << name;
            return std::make_unique<KeptRecording>(texts, failing);
        };
        EsitoStampaDdt e = stampaDdtNonValorizzato(db(), printers, r);
        QVERIFY(e.stampato && e.etichetta);
        QCOMPARE(e.pagine, 1);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QCOMPARE(opened, QStringList({u"HP Ufficio"_s, u"Etichette"_s}));   // the lower of two equal names
        // One recording for the note and one for the label. The three copies are a setting of the
        // job, seen in its first line, not three recordings.
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].startsWith(u"begin 520x680 portrait copies 3"_s));
        QVERIFY(texts[0].contains(u"\"DOCUMENTO\""_s));
        // The run must end on the default printer, although it has just used two others.
        QCOMPARE(printers.current(), u"Fatture"_s);
        // The label: customer, its second line, "Importo:" alone, the order number.
        QCOMPARE(linesAt(texts[1], 65, 5), QStringList{u"\"BIBLIOTECA COMUNALE\""_s});
        QCOMPARE(linesAt(texts[1], 65, 15), QStringList{u"\"SEZIONE RAGAZZI\""_s});
        QCOMPARE(linesAt(texts[1], 5, 60), QStringList{u"\"Importo:\""_s});
        // The unvalued print has no amount for the label, so the caption stands alone.
        QVERIFY(linesAt(texts[1], 55, 60).isEmpty());
        QCOMPARE(linesAt(texts[1], 205, 75), QStringList{u"\"881\""_s});
        QUILLMAR_COMPARE_GOLDEN(texts[1], u"printing/etichetta_ddt_cliente.txt"_s);

        // A printer failing: a clear message, nothing printed, the default current.
        messages.clear();
        failing = true;
        // Without the label, the only message that can come is the one about the failed note.
        r.etichetta = false;
        e = stampaDdtNonValorizzato(db(), printers, r);
        QVERIFY(!e.stampato);
        // The device's own reason is carried inside the message shown to the user.
        QCOMPARE(messages, QStringList{stampaDdtFallita(u"stampante non pronta"_s)});
        QCOMPARE(printers.current(), u"Fatture"_s);
        failing = false;
        r.etichetta = true;
        messages.clear();

        // A missing note: the message, no job, no label, the default current.
        opened.clear();
        texts.clear();
        // Another printer is made current first, so the check below proves that the default is put
        // back even when the run stops early.
        printers.makeCurrent(u"Etichette"_s);
        r.numero = 58;
        e = stampaDdtNonValorizzato(db(), printers, r);
        QVERIFY(!e.stampato && !e.etichetta);
        QCOMPARE(messages, QStringList{kDdtNonEsiste});
        // The missing note is noticed before a device is opened, so no empty job is started.
        QVERIFY(opened.isEmpty());
        QCOMPARE(printers.current(), u"Fatture"_s);

        // No second printer: a message, no label.
        messages.clear();
        r.numero = 57;
        r.stampante2.clear();
        e = stampaDdtNonValorizzato(db(), printers, r);
        // The empty second printer costs only the label; the note itself is still printed.
        QVERIFY(e.stampato && !e.etichetta);
        QCOMPARE(messages, QStringList{kEtichettaSenzaStampante});

        // No company row: the message, no heading.
        messages.clear();
        texts.clear();
        r.etichetta = false;
        // Done last, because the cases above need the company row.
        run(db(), u"DELETE FROM utenti WHERE codutente = 1"_s);
        e = stampaDdtNonValorizzato(db(), printers, r);
        QCOMPARE(messages, QStringList{kSocietaNonPresente});
        QCOMPARE(texts.size(), 1);
        QVERIFY(!texts[0].contains(u"DOCUMENTO"_s));
        // The lines are printed even though the company message was given, so this message doesn't
        // stop the run.
        QVERIFY(texts[0].contains(u"\"9788800000001\""_s));
    }

    void labelAmount()
    {
        // The valued print's amount: total and charges.
        EtichettaSpedizione e;
        e.nome = u"X"_s;
        // The label gets one amount: 100.00 + 5.50 is printed as 105,50 after the euro sign.
        e.importo = euro("100.00") + euro("5.50");
        RecordingDevice rec;
        Page page(rec);
        stampaEtichetta(page, e, u"1"_s, u"A"_s);
        page.endDoc();
        QCOMPARE(linesAt(rec.text(), 55, 60), QStringList{u"\"€  105,50\""_s});
        QCOMPARE(linesAt(rec.text(), 135, 75), QStringList{u"\"Ordine Nr.\""_s});
        // Without an order number its caption is still printed, and only the place of the value
        // stays empty.
        QVERIFY(linesAt(rec.text(), 205, 75).isEmpty());
    }

    void labelSite()
    {
        if (!openDb()) QSKIP("no database");
        // With a site on the note, the label takes the name of the site, and the customer's second
        // line is left out.
        storeDdt(db(), 57, {{u"codsede"_s, 1}});
        const auto e = leggiEtichettaDdt(db(), 1, 57, 2026, u"BO"_s);
        QVERIFY(e);
        QCOMPARE(e->nome, u"SEDE DI VIA VERDI"_s);
        QVERIFY(!e->nome2);
        // Unset rather than zero, which is how stampaEtichetta knows to print the caption alone.
        QVERIFY(!e->importo);
        QVERIFY(e->numord.isEmpty());
        RecordingDevice rec;
        Page page(rec);
        stampaEtichetta(page, *e, u"000123456"_s, u"LIBRERIA DI PROVA"_s);
        page.endDoc();
        QUILLMAR_COMPARE_GOLDEN(rec.text(), u"printing/etichetta_ddt_sede.txt"_s);
        QCOMPARE(linesAt(rec.text(), 65, 5), QStringList{u"\"SEDE DI VIA VERDI\""_s});
        QVERIFY(linesAt(rec.text(), 65, 15).isEmpty());
        QCOMPARE(linesAt(rec.text(), 5, 60), QStringList{u"\"Importo:\""_s});
        QVERIFY(linesAt(rec.text(), 55, 60).isEmpty());
        // A note that isn't there gives no label, rather than a blank one.
        QVERIFY(!leggiEtichettaDdt(db(), 1, 58, 2026, u"BO"_s));
    }

    // ---- the PDF copy ----

    void pdfCopy()
    {
        if (!openDb()) QSKIP("no database");
        // The header says 100.00, but the stored lines have no amounts. The check on 8,50 below
        // therefore shows that the goods are summed from the lines and not taken from totale.
        storeDdt(db(), 57, {{u"totale"_s, QVariant::fromValue(euro("100.00"))}, {u"spese"_s, QVariant::fromValue(euro("8.50"))},
                            {u"codtra"_s, 7}}, 2);
        QTemporaryDir tmp;
        Printers printers(tmp.path(), std::make_unique<Catalogue>());
        QString status;
        QDateTime now(QDate(2026, 12, 17), QTime(10, 0, 0));
        RichiestaStampaDdt r{1, 57, 2026, u"BO"_s};
        r.nomefile = nomeFilePdfDdt(tmp.path() + u"/"_s, u"AB"_s, 57);
        // The two-letter code is filled with blanks to four characters before the D and the
        // number.
        QCOMPARE(QFileInfo(r.nomefile).fileName(), u"AB  D57.pdf"_s);
        // Each new status text is added to the ones before it. It uses the clock without moving it
        // on.
        r.stato = [&](const QString& t) { status = logstato(status, now.time(), t); };
        // A clock that moves 3 seconds at each reading, after giving the old time. One reading at
        // the start and the next at the end give the "(3 seconds)" expected below; a further
        // reading in between would change it.
        r.adesso = [&] {
            const QDateTime t = now;
            now = now.addSecs(3);
            return t;
        };
        // A file of the same name is already there, so the run must replace it for the text checks
        // to succeed.
        QFile old(r.nomefile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QVERIFY(stampaDdtPdf(db(), printers, r));
        const QStringList lines = status.split(u"\r\n"_s);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith(u": Start creating pdf ..."_s));
        QVERIFY(lines[1].endsWith(u"\""_s + r.nomefile + u"\" was created! (3 seconds)"_s));
        const QString text = pdfText(r.nomefile);
        // The valued note.
        // Lines without amounts: the amount to pay is the charge alone.
        QVERIFY2(text.contains(u"NETTO A PAGARE"_s) && text.contains(u"8,50"_s), qPrintable(text));
        QVERIFY(text.contains(u"9788800000001"_s) && text.contains(u"9788800000002"_s));
        // The carrier with its address.
        const QString piatto = text.simplified();
        QVERIFY2(piatto.contains(u"BARTOLINI"_s) && piatto.contains(u"VIA EMILIA 1"_s)
                     && piatto.contains(u"40100 BOLOGNA BO"_s),
                 qPrintable(text));

        // An unwritable folder: the error line.
        status.clear();
        // No folder can be created under /proc, not even by root, so the failure doesn't depend on
        // who runs the test.
        r.nomefile = u"/proc/nessuna/cartella/x.pdf"_s;
        QStringList messages;
        r.messaggio = [&](const QString& m) { messages << m; };
        QVERIFY(!stampaDdtPdf(db(), printers, r));
        // The first status line is passed over, as it only tells of the start; the error must come
        // after it.
        QVERIFY2(status.section(u"\r\n"_s, 1).contains(u": Error["_s), qPrintable(status));
        // The failure is told twice, in the status and in one message to the user.
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(u"Error["_s));
    }

    // ---- lookup and paths ----

    void lookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("position");
        QTest::newRow("case ignored") << u"pdfcreator"_s << 2;
        QTest::newRow("duplicates: the lower") << u"HP UFFICIO"_s << 1;
        QTest::newRow("trailing blank") << u"PDFCreator "_s << 0;
        // An unknown name gives 0, the same as the first printer, so the caller can't tell the two
        // apart by the position alone.
        QTest::newRow("unknown") << u"Nessuna"_s << 0;
        QTest::newRow("the first") << u"Fatture"_s << 0;
    }
    void lookup()
    {
        QFETCH(QString, name);
        QFETCH(int, position);
        Printers printers(QDir::tempPath(), std::make_unique<Catalogue>());
        QCOMPARE(trovastampante(printers, name), position);
    }

    void paths()
    {
        QString p = u"  C:\\dati  "_s;
        // Outer blanks are removed and a closing backslash added. One that is already there isn't
        // doubled, and an empty path stays empty instead of becoming the root.
        QCOMPARE(CompletePath(p), u"C:\\dati\\"_s);
        p = u"C:\\dati\\"_s;
        QCOMPARE(CompletePath(p), u"C:\\dati\\"_s);
        p.clear();
        QCOMPARE(CompletePath(p), QString());
        // A code of four characters needs no filling. The folder is given without its closing
        // backslash, which is added.
        QCOMPARE(nomeFilePdfDdt(u"C:\\Prog"_s, u"ABCD"_s, 57), u"C:\\Prog\\ABCDD57.pdf"_s);
        QCOMPARE(nomeFilePdfDdt(u"C:\\Prog"_s, u"AB"_s, 57), u"C:\\Prog\\AB  D57.pdf"_s);
        struct V { QString full, drive, path, filename, file, ext; };
        // Marks a drive that SplitPath leaves as it was: a name without a drive doesn't clear that
        // argument.
        const QString kept = u"<kept>"_s;
        // The folder loses its closing backslash except at the root, where "C:\" keeps it. For a
        // network path the server, such as "\\pc1", counts as the drive.
        const QList<V> vectors{
            {u"C:\\Prog\\ABCDD57.pdf"_s, u"C:"_s, u"C:\\Prog"_s, u"ABCDD57.pdf"_s, u"ABCDD57"_s, u"pdf"_s},
            {u"C:\\x.pdf"_s, u"C:"_s, u"C:\\"_s, u"x.pdf"_s, u"x"_s, u"pdf"_s},
            {u"\\\\pc1\\doc\\d.pdf"_s, u"\\\\pc1"_s, u"\\\\pc1\\doc"_s, u"d.pdf"_s, u"d"_s, u"pdf"_s},
            {u"\\\\pc1"_s, u"\\\\pc1"_s, QString(), QString(), QString(), QString()},
            {u"d.pdf"_s, kept, QString(), u"d.pdf"_s, u"d"_s, u"pdf"_s},
        };
        for (const V& v : vectors) {
            // The other results start as "x", so one that should come back empty can't pass by
            // merely being left alone.
            QString d = kept, f = u"x"_s, fn = u"x"_s, b = u"x"_s, e = u"x"_s;
            SplitPath(v.full, d, f, fn, b, e);
            QCOMPARE(QStringList({d, f, fn, b, e}), QStringList({v.drive, v.path, v.filename, v.file, v.ext}));
        }
    }
};

QTEST_MAIN(TestDdtPrint)
#include "tst_ddtprint.moc"
