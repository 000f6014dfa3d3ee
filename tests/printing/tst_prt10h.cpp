// The print-centre dispatch window as the clerk opens it (ranges, grids,
// year, Enter in the first number), the run's refusals, the names of its PDF
// files, and the summary of the printed titles with its workbook.

#include "print/page.h"
#include "print/printerdevice.h"
#include "printfixture.h"
#include "printing/centrelabel.h"
#include "printing/centreframe.h"
#include "recordedpages.h"
#include "printing/pdfmail.h"
#include "printing/printcentre.h"
#include "printing/prt10h.h"
#include "printing/windows.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// Every test takes this fixed day as today. The file names built from it (16122026) and the
// workbook's title line (16/12/2026) are compared literally, so changing the date means changing
// those texts too.
const QDate kOggi(2026, 12, 16);

// Puts one document in the given table, fatte or bolte, both of which take the same columns here.
// Status S is what the window counts as waiting; a test passes T for one already sent. The date
// falls in mid June of the same anno, so year and date always agree.
void waiting(Database& db, const QString& table, qint16 anno, qint32 numero, const QString& codtipdoc = u"FA"_s,
             const QString& trxsta = u"S"_s)
{
    insertRow(db, table,
              {{u"codutente"_s, 1}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"codtipdoc"_s, codtipdoc},
               {u"dataor"_s, QDate(anno, 6, 15)}, {u"cliente"_s, 4}, {u"dsccliente"_s, u"BIBLIOTECA COMUNALE"_s},
               {u"trxsta"_s, trxsta}});
}

// The stored description is "TITOLO " plus the code, while line() writes "RIGA " plus the number.
// That difference lets the summary test tell which of the two texts ended up in the row.
void title(Database& db, const QString& code, int pagine, const QString& fcol, const QString& fdvd)
{
    insertRow(db, u"articoli"_s,
              {{u"codart"_s, code}, {u"desart"_s, u"TITOLO "_s + code}, {u"pagine"_s, pagine},
               {u"formato"_s, u"17x24"_s}, {u"fcol"_s, fcol}, {u"fdvd"_s, fdvd}});
}

// Builds a printed line whose description carries its document number, so a merged row shows which
// line it was started from. The price must be valid text with a decimal comma, because the parse
// result is dereferenced straight away.
RigaStampata line(const QString& code, int qty, qint32 numero, const char* prezzo = "10,00")
{
    RigaStampata r;
    r.codart = code;
    r.descrizione = u"RIGA "_s + QString::number(numero);
    r.unitam = u"PZ"_s;
    r.iva = u"04"_s;
    r.prezzo = *Currency::parse(QString::fromLatin1(prezzo));
    r.quantita = Currency::fromWhole(qty);
    r.anno = 2026;
    r.numero = numero;
    r.codute = 1;
    return r;
}

// Reads one member of the zip container that an xlsx file is. It needs the unzip program on the
// path; without it the result is empty, cells() finds nothing and the comparisons on its map fail.
QByteArray member(const QString& file, const QString& name)
{
    QProcess p;
    p.start(u"unzip"_s, {u"-p"_s, file, name});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// The cells of the workbook's one sheet by reference ("A1" -> "s:text" for
// a text, "n:4" for a number), and "sheet" -> the sheet's name.
QMap<QString, QString> cells(const QString& file)
{
    // The shared strings are collected first, in file order, because a text cell holds just an
    // index into that list.
    QMap<QString, QString> out;
    QStringList shared;
    QXmlStreamReader s(member(file, u"xl/sharedStrings.xml"_s));
    while (!s.atEnd())
        if (s.readNext() == QXmlStreamReader::StartElement && s.name() == u"t"_s) shared << s.readElementText();
    QXmlStreamReader w(member(file, u"xl/workbook.xml"_s));
    while (!w.atEnd())
        if (w.readNext() == QXmlStreamReader::StartElement && w.name() == u"sheet"_s)
            out.insert(u"sheet"_s, w.attributes().value(u"name"_s).toString());
    QXmlStreamReader c(member(file, u"xl/worksheets/sheet1.xml"_s));
    QString ref, type;
    while (!c.atEnd()) {
        // A cell's v element comes inside its c element, so ref and type still belong to the right
        // cell when the value is met. A cell without a value is never inserted, which is why the
        // tests can use contains() to check that a cell is empty.
        if (c.readNext() != QXmlStreamReader::StartElement) continue;
        if (c.name() == u"c"_s) {
            ref = c.attributes().value(u"r"_s).toString();
            type = c.attributes().value(u"t"_s).toString();
        } else if (c.name() == u"v"_s) {
            const QString v = c.readElementText();
            // Type "s" marks an index into the shared strings: with v = 4 the text is the fifth
            // string collected. An index outside the list gives an empty text instead of a crash.
            out.insert(ref, type == u"s"_s ? u"s:"_s + shared.value(v.toInt()) : u"n:"_s + v);
        }
    }
    return out;
}

// Draws the label on a recording device and returns the calls as text. The scale set here is the
// coordinate system of the positions the label tests look up, such as 130, 105 for the customer's
// name.
QString recordLabel(const EtichettaCentro& e)
{
    RecordingDevice rec;
    Page page(rec);
    page.setScale(520, 680);
    sta_spedi(page, e);
    page.endDoc();
    return rec.text();
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each row of a
// data-driven one, so no test sees rows or session values left by another.
class TestPrt10h : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestPrt10h() : WindowFixture(kOggi) {}

private:
    // Opens the window through the registry, as the application does. The window fills its boxes
    // and lists while opening, so a test must insert its rows and set the session first. A null
    // from the registry passes through the cast, hence the QVERIFY in the first load test.
    Prt10h* open()
    {
        auto* w = static_cast<Prt10h*>(registry_->open(u"prt10h"_s));
        return w;
    }
    Database& db() { return inst_->db(); }

private slots:
    void init()
    {
        // If the fixture cannot start, the test is skipped with the fixture's reason and does not
        // count as failed. The rows and session values below need the started instance, so this
        // comes first.
        if (!start(App::companySchema(), registerPrintingWindows)) QSKIP(qPrintable(skipReason()));
        fillPrintData(db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        // The prefix opens the name of each PDF file, which is where ACME in the expected names
        // comes from.
        session_->settings.prefisso_file = u"ACME"_s;
    }
    void cleanup() { stop(); }

    void loadProposesRangesOverEveryYear()
    {
        waiting(db(), u"fatte"_s, 2025, 950);
        waiting(db(), u"fatte"_s, 2026, 3);
        waiting(db(), u"fatte"_s, 2026, 7);
        waiting(db(), u"fatte"_s, 2026, 8, u"FA"_s, u"T"_s);   // already sent
        waiting(db(), u"bolte"_s, 2026, 12, u"B1"_s);
        waiting(db(), u"bolte"_s, 2026, 4, u"B4"_s);
        Prt10h* w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Prt10h-Invio Documenti per Posta elettronica a centro stampa"_s);
        QCOMPARE(w->Label4->text().trimmed(), u"LIBRERIA DI PROVA"_s);
        QCOMPARE(w->Annow->text(), u"2026"_s);
        // The proposal runs from the first to the last waiting document ordered by year and then
        // number, not from the lowest to the highest number. With 950 of 2025 and 3 and 7 of 2026
        // it is 950 to 7, a start greater than its end. Invoice 8 is left out because its status
        // is T. The B1 note goes to the second pair of boxes and the B4 note to the third.
        const QList<std::pair<QLineEdit*, QString>> expected{{w->ninizw, u"950"_s},  {w->nfinew, u"7"_s},
                                                             {w->ninizbw, u"12"_s}, {w->nfinebw, u"12"_s},
                                                             {w->ninizcw, u"4"_s},  {w->nfinecw, u"4"_s}};
        for (const auto& [box, text] : expected) QCOMPARE(box->text(), text);
        for (QCheckBox* c : {w->f10, w->v10, w->c10, w->pdfs}) QVERIFY(c->isChecked());
        // Three rows are 950, 3 and 7; the sent invoice 8 is missing here as well. The oldest year
        // leads, so the first row shows 950.
        QCOMPARE(w->vendite->model()->rowCount(), 3);
        QCOMPARE(w->vendite->model()->index(0, 1).data().toInt(), 950);
        QCOMPARE(w->bollev->model()->rowCount(), 1);
        // This list gets no model even though a B4 note is waiting; that note shows up in its
        // number boxes alone.
        QVERIFY(!w->bollec->model());
        QVERIFY(w->txtStatus->toPlainText().endsWith(u": "_s + kPdfPronto));
        QVERIFY(!w->txtStatus->toPlainText().contains(u"\r\n"_s));

        // Enter in the first number makes the range that one invoice.
        w->ninizw->setText(u"15"_s);
        // The key handling depends on where the focus is, so the box gets it before the key is
        // sent. Enter then does two things: it copies 15 over the proposed 7 and moves the focus
        // to the second box.
        w->ninizw->setFocus();
        QTest::keyClick(w->ninizw, Qt::Key_Return);
        QCOMPARE(w->nfinew->text(), u"15"_s);
        QCOMPARE(w->focusWidget(), w->nfinew);
    }

    void loadWithNothingWaiting()
    {
        // With no year in the session the box still shows 2026, but the window must not write that
        // year back: the session value is checked to be 0 afterwards.
        session_->anno_contabile = 0;
        Prt10h* w = open();
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QCOMPARE(session_->anno_contabile, qint16(0));
        for (QLineEdit* b : {w->ninizw, w->nfinew, w->ninizbw, w->nfinebw}) QVERIFY(b->text().isEmpty());
        QVERIFY(w->f10->isChecked());
    }

    void proposalFollowsTheLastDocument()
    {
        // The last printed document is a delivery note numbered 12, and the proposed name is the
        // prefix, the letter N and that number, placed in the base folder: ACMEN12.pdf.
        session_->cod_tipo_doc_stampa = u"DDTVEN"_s;
        session_->num_doc_stampa = 12;
        Prt10h* w = open();
        QCOMPARE(w->nomefile->text(), QDir(session_->paths.base()).filePath(u"ACMEN12.pdf"_s));
    }

    // Each row breaks one thing. The box column is the name the refusal must point to, and it
    // stays empty when the trouble lies in the database and not in a box. The year 70000 is
    // refused because a signed 16-bit number ends at 32767.
    void runRefusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("message");
        QTest::newRow("no settings row") << u"DELETE FROM utenti"_s << QString() << u"2026"_s << kSocietaAssente;
        QTest::newRow("no FATTIMM") << u"DELETE FROM tipodoc WHERE coddoc = 'FATTIMM'"_s << QString() << u"2026"_s
                                    << tipoAssente(u"FATTIMM"_s);
        QTest::newRow("year beyond 16 bits") << QString() << u"Annow"_s << u"70000"_s << fuoriLimite(u"Annow"_s);
    }
    void runRefusals()
    {
        QFETCH(QString, sql);
        QFETCH(QString, box);
        QFETCH(QString, year);
        QFETCH(QString, message);
        waiting(db(), u"fatte"_s, 2026, 3);
        Prt10h* w = open();
        // The rows are deleted after the window has opened, so loading still finds complete data
        // and the refusal comes from the click.
        if (!sql.isEmpty()) run(db(), sql);
        w->Annow->setText(year);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), message);
        // A refused run must change nothing: the invoice is still waiting.
        QCOMPARE(value(u"SELECT trxsta FROM fatte WHERE numero = 3"_s).toString(), u"S"_s);
        // The window's message does not show which box is at fault, so the same request is read
        // again directly to compare the column named in the refusal.
        const auto r = leggiRichiesta(db(), 1, {year, u"1"_s, u"3"_s, u"1"_s, u"2"_s});
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->column, box);
    }

    void runReadsItsBoxes()
    {
        // No leading number reads 0; an unticked kind selects nothing.
        const auto r = leggiRichiesta(db(), 1, {u"2026"_s, u"x"_s, u"9"_s, u"4"_s, u"5"_s, true, false});
        QVERIFY(r.ok());
        const auto& v = r.richiesta;
        QCOMPARE(v.anno, qint16(2026));
        QCOMPARE(v.serie.trimmed(), u"FA"_s);
        QCOMPARE(v.fatture, std::optional(std::pair<qint32, qint32>{0, 9}));
        QVERIFY(!v.ddt);
        // Text without a leading number becomes 0, but a number too large for 32 bits is refused:
        // 3000000000 is above 2147483647, and the refusal names the box that held it.
        const auto big = leggiRichiesta(db(), 1, {u"2026"_s, u"1"_s, u"3000000000"_s, u"1"_s, u"2"_s});
        QVERIFY(big.refusal);
        QCOMPARE(big.refusal->column, u"nfinew"_s);
    }

    void fileNames()
    {
        QTemporaryDir dir;
        // The names carry day, month, year, hour and minute. The 30 seconds are dropped, so two
        // batches within one minute would get the same name; nomeLibero() below settles that. An
        // empty document type is named like FATTIMM, while NOTACRED gets a name without a date.
        const QDateTime t(QDate(2026, 12, 16), QTime(10, 5, 30));
        QCOMPARE(QFileInfo(nomePdfFattureCentro(dir.path(), u"ACME"_s, u"FATTIMM"_s, t)).fileName(),
                 u"ACMEF16122026_1005.pdf"_s);
        QCOMPARE(QFileInfo(nomePdfFattureCentro(dir.path(), u"ACME"_s, QString(), t)).fileName(),
                 u"ACMEF16122026_1005.pdf"_s);
        QCOMPARE(QFileInfo(nomePdfFattureCentro(dir.path(), u"ACME"_s, u"NOTACRED"_s, t)).fileName(),
                 u"ACMENXXXX.pdf"_s);
        QCOMPARE(QFileInfo(nomePdfDdtCentro(dir.path(), u"ACME"_s, t)).fileName(), u"ACMED16122026_1005.pdf"_s);
        // The prefix keeps its four characters, blanks included.
        QCOMPARE(QFileInfo(nomePdfDdtCentro(dir.path(), u"AB"_s, t)).fileName(), u"AB  D16122026_1005.pdf"_s);
        // A batch in the same minute never replaces the earlier file.
        const QString first = nomePdfDdtCentro(dir.path(), u"ACME"_s, t);
        QCOMPARE(nomeLibero(first), first);
        // The temporary object creates an empty file and closes it at the end of the statement.
        // Its existence is enough to make the name count as taken.
        QFile(first).open(QIODevice::WriteOnly);
        const QString second = nomeLibero(first);
        QCOMPARE(QFileInfo(second).fileName(), u"ACMED16122026_1005_2.pdf"_s);
        QFile(second).open(QIODevice::WriteOnly);
        // The search starts from the plain name again: that and _2 both exist by now, so _3 is the
        // next one free.
        QCOMPARE(QFileInfo(nomeLibero(first)).fileName(), u"ACMED16122026_1005_3.pdf"_s);
        QCOMPARE(pdfCentroCreato(u"C:/x/a.pdf"_s, 3), u"\"C:/x/a.pdf was created! (3 seconds)"_s);
    }

    void summaryAddsUpOneRowPerTitle()
    {
        title(db(), u"9788800000001"_s, 120, u"COL"_s, u"DVD"_s);
        title(db(), u"L'ALBERO"_s, 64, u"B/N"_s, u"."_s);
        Riepilogo s(db(), session_->postazione);
        s.svuota();
        // Stored padded or not, the same title is one row.
        s.carico_exc(line(u"9788800000001  "_s, 2, 3));
        // Quantities add up while the other line data stay those of the first line. 2 + 3 + 5
        // gives 10, but the price remains 10,00 although this line says 12,00, and the number and
        // description remain those of document 3.
        s.carico_exc(line(u"9788800000001"_s, 3, 7, "12,00"));
        s.carico_exc(line(u"9788800000001"_s, 5, 12));
        s.carico_exc(line(u" "_s, 4, 3));                 // a text line
        s.carico_exc(line(u"            X"_s, 4, 3));     // blank in its first 12
        s.carico_exc(line(u"NONESISTE"_s, 4, 3));         // not a title
        s.carico_exc(line(u"L'ALBERO"_s, 1, 3));          // an apostrophe counts
        RigaStampata nulla = line(u"L'ALBERO"_s, 0, 4);
        // A line whose quantity is null adds nothing to its title: the sum for L'ALBERO stays 1.
        nulla.quantita.reset();
        s.carico_exc(nulla);
        QCOMPARE(value(u"SELECT COUNT(*) FROM stati01"_s).toInt(), 2);
        Query q = run(db(), u"SELECT * FROM stati01 WHERE codart = '9788800000001'"_s);
        QVERIFY(q.next());
        QCOMPARE(q.currency(u"qua"_s), Currency::fromWhole(10));
        QCOMPARE(q.text(u"desart"_s), u"RIGA 3"_s);
        QCOMPARE(q.currency(u"przven"_s), Currency::fromWhole(10));
        QCOMPARE(q.integer(u"numero"_s), 3);
        // Several columns hold something other than their names suggest: valven takes the title's
        // 120 pages, ean its fcol and tipodoc its fdvd.
        QCOMPARE(q.currency(u"valven"_s), Currency::fromWhole(120));
        QCOMPARE(q.text(u"ean"_s), u"COL"_s);
        QCOMPARE(q.text(u"tipodoc"_s), u"DVD"_s);
        // Read raw, a currency column is an integer in ten-thousandths, so a quantity of 1 is
        // stored as 10000.
        QCOMPARE(value(u"SELECT qua FROM stati01 WHERE codart = 'L''ALBERO'"_s).toLongLong(), 1 * 10000);

        // Another workstation's rows stay through this one's emptying.
        insertRow(db(), u"stati01"_s, {{u"postazione"_s, u"ALTRA"_s}, {u"codart"_s, u"X"_s}});
        s.svuota();
        QCOMPARE(value(u"SELECT COUNT(*) FROM stati01"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT postazione FROM stati01"_s).toString(), u"ALTRA"_s);
    }

    void workbookReadBack()
    {
        // The leading zeros matter: the code must reach the workbook as a text. Written as a
        // number it would lose them, and the A3 check below would see "n:" instead of "s:".
        title(db(), u"0012345"_s, 120, u"COL"_s, u"DVD"_s);
        Riepilogo s(db(), session_->postazione);
        s.carico_exc(line(u"0012345"_s, 4, 3));
        insertRow(db(), u"stati01"_s, {{u"postazione"_s, u"ALTRA"_s}, {u"codart"_s, u"ZZZ"_s}});
        QTemporaryDir dir;
        const EsitoResoconto e = exce(db(), session_->postazione, dir.filePath(kResoconto), kOggi);
        QVERIFY2(e.errore.isEmpty(), qPrintable(e.errore));
        QVERIFY(e.file.endsWith(u"kv/resoconto.xlsx"_s));
        const auto c = cells(e.file);
        QCOMPARE(c.value(u"sheet"_s), u"Foglio1"_s);
        // Row 1 is the title, row 2 the column heads, and the titles start at row 3. Quantity and
        // pages are numbers, the rest of the checked cells are texts.
        QCOMPARE(c.value(u"A1"_s), u"s:RESOCONTO STAMPE DEL  16/12/2026"_s);
        QCOMPARE(c.value(u"B2"_s), u"s:DESCRIZIONE"_s);
        QCOMPARE(c.value(u"I2"_s), u"s:OPERTAORE STAMPA"_s);
        QCOMPARE(c.value(u"A3"_s), u"s:0012345"_s);
        QCOMPARE(c.value(u"D3"_s), u"n:4"_s);
        QCOMPARE(c.value(u"E3"_s), u"n:120"_s);
        QCOMPARE(c.value(u"F3"_s), u"s:COL"_s);
        QCOMPARE(c.value(u"G3"_s), u"s:DVD"_s);
        QVERIFY(!c.contains(u"H3"_s));
        QVERIFY(!c.contains(u"A4"_s));   // the other workstation's row

        // Written afresh: an empty summary leaves the title and the heads.
        s.svuota();
        // The same path is written again, so a leftover A3 would mean that the old content had
        // survived. The other workstation's row is still in the table and must not appear either.
        const auto empty = cells(exce(db(), session_->postazione, dir.filePath(kResoconto), kOggi).file);
        QVERIFY(empty.contains(u"A2"_s));
        QVERIFY(!empty.contains(u"A3"_s));
    }
    void labelFollowsDocument_data()
    {
        QTest::addColumn<qint16>("sede");
        QTest::addColumn<QVariant>("terms");   // the document's own, or none
        QTest::addColumn<QString>("porto");
        QTest::addColumn<QStringList>("at115");
        QTest::addColumn<QStringList>("at125");
        QTest::addColumn<QStringList>("amount");
        QTest::addColumn<QStringList>("shipping");
        QTest::addColumn<QString>("address");
        const QStringList none;
        // With no terms of its own the document takes the customer's, and the amount is printed.
        // In the second row site 1 supplies the address, and terms 14, entered below with type N,
        // suppress the amount. In the third, site 5 falls back to the customer's address, unknown
        // terms 99 still print the amount, and a blank porto prints no shipping line.
        QTest::newRow("customer, its terms")
            << qint16(0) << QVariant() << u"FRANCO"_s << QStringList{u"\"SEZIONE RAGAZZI\""_s} << none
            << QStringList{u"\"€  1.234,50\""_s} << QStringList{u"\"FRANCO  Doc.N.   57 \""_s}
            << u"PIAZZA GRANDE 1"_s;
        QTest::newRow("site, terms N")
            << qint16(1) << QVariant(14) << QString() << none << QStringList{u"\"C/O :   SEDE DI VIA VERDI\""_s}
            << none << none << u"VIA VERDI 7"_s;
        QTest::newRow("unknown terms print the amount")
            << qint16(5) << QVariant(99) << u"  "_s << QStringList{u"\"SEZIONE RAGAZZI\""_s} << none
            << QStringList{u"\"€  1.234,50\""_s} << none << u"PIAZZA GRANDE 1"_s;
    }
    void labelFollowsDocument()
    {
        QFETCH(qint16, sede);
        QFETCH(QVariant, terms);
        QFETCH(QString, porto);
        QFETCH(QStringList, at115);
        QFETCH(QStringList, at125);
        QFETCH(QStringList, amount);
        QFETCH(QStringList, shipping);
        QFETCH(QString, address);
        run(db(), u"INSERT INTO tabsca (tcod, tdsc, tiporata) VALUES (14, 'Rimessa', 'N')"_s);
        run(db(), u"UPDATE utenti SET dscutente = 'EDITRICE ACME', indirizzo = 'VIA ROMA 1', cap = '40100', "
                  "tel1 = '051 000000', sito = 'www.acme.it' WHERE codutente = 1"_s);
        session_->settings.conto_postale = u"000123456"_s;
        session_->settings.tariffa_postale = u"Aut. DCB/BO/1 / "_s;
        DocumentoEtichetta d;
        d.cliente = 4;
        d.codsede = sede;
        // An invalid variant leaves the field unset, which is how a document without terms of its
        // own is represented.
        if (terms.isValid()) d.codpagamento = terms.toLongLong();
        d.totale = *Currency::parse(u"1234,5"_s);
        d.porto = porto;
        d.numero = 57;
        d.notec = u"FRAGILE"_s;
        const EtichettaCentro e =
            leggiEtichettaCentro(db(), 1, u"LIBRERIA DI PROVA"_s, session_->settings, d);
        QVERIFY(e.clienteTrovato);
        const QString all = recordLabel(e);
        QCOMPARE(linesAt(all, 130, 105), QStringList{u"\"BIBLIOTECA COMUNALE\""_s});
        QCOMPARE(linesAt(all, 130, 115), at115);
        QCOMPARE(linesAt(all, 130, 125), at125);
        // The caption and the amount go together: when no amount is expected, the word "Importo:"
        // must be missing too.
        QCOMPARE(linesAt(all, 70, 185), amount.isEmpty() ? QStringList() : QStringList{u"\"Importo:\""_s});
        QCOMPARE(linesAt(all, 120, 185), amount);
        QCOMPARE(linesAt(all, 210, 200), shipping);
        QCOMPARE(linesAt(all, 120, 140), QStringList{u"\""_s + address + u"\""_s});
        QCOMPARE(linesAt(all, 100, 65), QStringList{u"\"       EDITRICE ACME\""_s});
        QCOMPARE(linesAt(all, 70, 215), QStringList{u"\"Note: FRAGILE\""_s});
        QCOMPARE(linesAt(all, 70, 235),
                 QStringList{u"\"Aut. DCB/BO/1 / C/C Nr. 000123456 Intestato a: LIBRERIA DI PROVA             \""_s});
        QVERIFY(linesAt(all, 70, 265).value(0).contains(u"www.acme.it"_s));
        QVERIFY(all.contains(u"fill 55 55 435 95"_s));
    }

    void labelWithoutCustomer()
    {
        DocumentoEtichetta d;
        // No customer has this code. The reader still returns a label, with the flag false and the
        // name and address empty, so a caller has to look at clienteTrovato.
        d.cliente = 777;
        const EtichettaCentro e = leggiEtichettaCentro(db(), 1, u"LIBRERIA DI PROVA"_s, session_->settings, d);
        QVERIFY(!e.clienteTrovato);
        QVERIFY(e.dsccliente.isEmpty() && e.indirizzo.isEmpty());
    }
    void runMakesOneFilePerKind()
    {
        title(db(), u"9788800000001"_s, 120, u"COL"_s, u"DVD"_s);
        waiting(db(), u"fatte"_s, 2026, 3);
        // A row left by an earlier run of this same workstation. The count of 1 after the run
        // shows that the summary was emptied before the new title was added.
        insertRow(db(), u"stati01"_s, {{u"postazione"_s, session_->postazione}, {u"codart"_s, u"VECCHIA"_s}});
        QTemporaryDir dir;
        QStringList stati;
        QDateTime now(kOggi, QTime(10, 5, 0));
        // Clock, output device and status line are passed in, so the run can be followed exactly.
        // Each reading of the clock moves it on by 3 seconds, so the expected "3 seconds" holds
        // when the end is the very next reading after the start. All readings stay within 10:05,
        // the minute in the file name.
        AmbienteCentro a{db(), dir.path(), u"ACME"_s, session_->postazione, dir.filePath(kResoconto),
                         [&now] { now = now.addSecs(3); return now; },
                         [](const QString& f) -> std::unique_ptr<PageDevice> { return PrinterDevice::toPdf(f); },
                         [&stati](const QString& t) { stati << t; }};
        QStringList order;
        // A body has two steps. The first answers with the document type, or with nothing when
        // there is nothing to print; the second draws the pages, updates the documents and feeds
        // the summary.
        CorpoCentro fatture{[&](Database&, const RichiestaCentroStampa&) -> std::optional<QString> {
                                order << u"F?"_s;
                                return u"FATTIMM"_s;
                            },
                            [&](Database& d, const RichiestaCentroStampa&, Page& page, Riepilogo& s) {
                                order << u"F"_s;
                                run(d, u"UPDATE fatte SET trxsta = 'T' WHERE numero = 3"_s);
                                page.moveTo(10, 10);
                                page.print(u"FATTURA 3"_s);
                                s.carico_exc(line(u"9788800000001"_s, 2, 3));
                                return 1;
                            }};
        CorpoCentro ddt{[&](Database&, const RichiestaCentroStampa&) -> std::optional<QString> {
                            order << u"D?"_s;
                            // No type means no delivery notes: the printing step below is never
                            // called, so "D" is missing from the recorded order, and no second
                            // file is made.
                            return std::nullopt;
                        },
                        [&](Database&, const RichiestaCentroStampa&, Page&, Riepilogo&) {
                            order << u"D"_s;
                            return 0;
                        }};
        RichiestaCentroStampa r;
        r.anno = 2026;
        r.fatture = std::pair{3, 3};
        r.ddt = std::pair{1, 9};
        const EsitoCentro e = eseguiCentroStampa(a, r, fatture, ddt);
        // Invoices are finished before the delivery notes are even asked for.
        QCOMPARE(order, (QStringList{u"F?"_s, u"F"_s, u"D?"_s}));
        QCOMPARE(QFileInfo(e.nomefile).fileName(), u"ACMEF16122026_1005.pdf"_s);
        QVERIFY(QFileInfo(e.nomefile).size() > 0);
        QVERIFY(e.nomefile2.isEmpty());   // no note: no file
        QCOMPARE(QDir(dir.path()).entryList({u"*.pdf"_s}).size(), 1);
        QCOMPARE(stati, (QStringList{kPdfInizio, pdfCentroCreato(e.nomefile, 3)}));
        QCOMPARE(value(u"SELECT trxsta FROM fatte WHERE numero = 3"_s).toString(), u"T"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM stati01"_s).toInt(), 1);   // the earlier run's row gone
        QVERIFY(e.resoconto.errore.isEmpty());
        QCOMPARE(cells(e.resoconto.file).value(u"A3"_s), u"s:9788800000001"_s);

        // A new batch in the same minute keeps the first file.
        now = QDateTime(kOggi, QTime(10, 5, 0));
        run(db(), u"UPDATE fatte SET trxsta = 'S'"_s);
        QCOMPARE(QFileInfo(eseguiCentroStampa(a, r, fatture, ddt).nomefile).fileName(), u"ACMEF16122026_1005_2.pdf"_s);

        // A file that cannot be written leaves the invoice waiting.
        run(db(), u"UPDATE fatte SET trxsta = 'S'"_s);
        stati.clear();
        // The folder does not exist, so the PDF cannot be created. The invoice body sets the
        // status to T when it runs, yet the row must read S afterwards: a failed file leaves no
        // status change behind. The error is reported through the status line and the returned
        // name is empty.
        a.cartella = dir.filePath(u"manca/ancora"_s);
        const EsitoCentro failed = eseguiCentroStampa(a, r, fatture, ddt);
        QVERIFY(failed.nomefile.isEmpty());
        QVERIFY(stati.last().startsWith(u"Error["_s));
        QCOMPARE(value(u"SELECT trxsta FROM fatte WHERE numero = 3"_s).toString(), u"S"_s);
    }
    void invoiceFrame_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("banca");
        QTest::addColumn<QStringList>("at15_112");
        QTest::addColumn<QStringList>("receipt");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("terms");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("ibanX");
        QTest::addColumn<QStringList>("at130_177");
        // An ibanX of -1 skips the IBAN check; 185 is where the IBAN is expected when the bank
        // name is empty. Without a site the destination reads "I D E M". Unknown terms 99 give an
        // empty text here, not the customer's terms.
        QTest::newRow("no site, customer terms, empty bank")
            << QVariantMap{} << QString() << QStringList{u"\"I D E M\""_s} << QStringList() << QStringList()
            << u"Contanti"_s << u" "_s << 185 << QStringList();
        QTest::newRow("site, unknown terms, receipt and order")
            << QVariantMap{{u"codsede"_s, 1}, {u"codpagamento"_s, 99}, {u"scontrino"_s, u"R7"_s},
                           {u"datasco"_s, QDate(2026, 6, 14)}, {u"numord"_s, 33}}
            << u"BANCA"_s << QStringList{u"\"SEDE DI VIA VERDI\""_s}
            << QStringList{u"\"Scontrino Nr.   R7  Del  14/06/2026\""_s} << QStringList{u"\"Ordine Nr.   33\""_s}
            << QString() << u" "_s << -1 << QStringList();
    }
    void invoiceFrame()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(QString, banca);
        QFETCH(QStringList, at15_112);
        QFETCH(QStringList, receipt);
        QFETCH(QStringList, order);
        QFETCH(QString, terms);
        QFETCH(QString, flag);
        QFETCH(int, ibanX);
        QFETCH(QStringList, at130_177);
        run(db(), u"UPDATE utenti SET banca = :b, iban = 'IT60X0542811101000000123456' WHERE codutente = 1"_s,
            {{u"b"_s, banca}});
        // Clearing both the VAT number and the tax code makes the place at 130, 177 empty, which
        // the last column of the data expects.
        run(db(), u"UPDATE clienti SET piva = NULL, codfis = NULL WHERE codcliente = 4"_s);
        storeInvoice(db(), 57, 2026, fields);
        const auto t = leggiTestataCentro(db(), 1, 2026, 57, u"FA"_s);
        QVERIFY(t);
        QCOMPARE(t->pagamento.trimmed(), terms);
        QCOMPARE(t->flagEtichetta, flag);
        RecordingDevice rec;
        Page page(rec);
        page.setScale(520, 680);
        // The same header is drawn on three pages, each with its own page number. A new page is
        // started just between pages, since the first one is already there.
        for (int p = 1; p <= 3; ++p) {
            if (p > 1) page.newPage();
            testap2(page, *t, p);
        }
        page.endDoc();
        const QString all = rec.text();
        for (int p = 1; p <= 3; ++p)
            QCOMPARE(linesAt(pageLines(all, p).join(u'\n'), 485, 177), QStringList{u"\" %1 \""_s.arg(p)});
        // The header repeats on each page, so the position is found several times and the first
        // hit is enough. mid(0, 1) also copes with no hit at all: it returns an empty list, which
        // is what the rows without receipt or order expect.
        QCOMPARE(linesAt(all, 15, 112).mid(0, 1), at15_112);
        QCOMPARE(linesAt(all, 300, 75).mid(0, 1), receipt);
        QCOMPARE(linesAt(all, 300, 85).mid(0, 1), order);
        QCOMPARE(linesAt(all, 425, 177).value(0), u"\" 57 \""_s);
        QCOMPARE(linesAt(all, 130, 177), at130_177);   // no VAT number, no tax code
        QVERIFY(fontAt(all, 15, 22).contains(u"16"_s));
        QVERIFY(has(all, u"text 431 534 \"BOLLI(Es.ART.15)\""_s));
        if (ibanX > 0) QCOMPARE(linesAt(all, ibanX, 197).value(0), u"\"IBAN: IT60X0542811101000000123456\""_s);
    }

    void invoiceFrameOfDistributor()
    {
        // A distributor's type names the distributor of the invoice's code.
        storeInvoice(db(), 58, 2026, {{u"tipodoc"_s, u"FATTDIS"_s}});
        const auto t = leggiTestataCentro(db(), 1, 2026, 58, u"FA"_s);
        QCOMPARE(t->nome, u"DISTRIBUZIONE NORD"_s);
        QCOMPARE(t->testos.trimmed(), u"FATTURA DISTRIBUTORE"_s);
    }

    void invoiceFrameWithoutCompany()
    {
        run(db(), u"DELETE FROM utenti"_s);
        QVERIFY(!leggiTestataCentro(db(), 1, 2026, 57, u"FA"_s));
    }
};

// The macro supplies main() with the application object that the widgets need. The moc file is
// included after it because the Q_OBJECT class is declared in a source file, and without that
// include its meta-object code would not be linked.
QTEST_MAIN(TestPrt10h)
#include "tst_prt10h.moc"
