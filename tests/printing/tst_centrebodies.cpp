// The print centre's two bodies through the run: the invoice file and the
// delivery-note file against golden recordings with their edge cases, the
// selection and marks, a refused run, a kind rolled back, the PDF read back,
// and the mail of the files to the print centre.

#include "golden.h"
#include "net/memorysmtpclient.h"
#include "print/page.h"
#include "print/printerdevice.h"
#include "printfixture.h"
#include "printing/centrebodies.h"
#include "printing/invoicerun.h"
#include "printing/pdfmail.h"
#include "printing/prt10h.h"
#include "recordedpages.h"
#include "windowfixture.h"
#include "workstations.h"
#include "db/claim.h"
#include "db/transaction.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// The day of the runs. It shows up in expected strings such as ACMEF16122026_1005.pdf and the mail
// subject, so changing it means changing those too.
const QDate kOggi(2026, 12, 16);

// The parsed optional is dereferenced directly, so v must be an amount that Currency::parse
// accepts, such as "1500".
QVariant euro(const char* v)
{
    return QVariant::fromValue(*Currency::parse(QString::fromLatin1(v)));
}

// Changes single columns of a stored line. Each key of `fields` serves as column name and as
// placeholder, so {iva: 22} becomes "SET iva = :iva". The map must not be empty, nor use the names
// n and b, which bind the condition. Series and year are not part of that condition, so lines of
// another document with the same number in the same table would change too.
void setLine(Database& db, const QString& table, qint32 numero, int bns, const QVariantMap& fields)
{
    QStringList sets;
    QVariantMap values{{u"n"_s, numero}, {u"b"_s, bns}};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        sets << it.key() + u" = :"_s + it.key();
        values.insert(it.key(), it.value());
    }
    run(db, u"UPDATE "_s + table + u" SET "_s + sets.join(u", "_s) + u" WHERE bnumer = :n AND bns = :b"_s, values);
}

// A sale note "B1" of customer 4 with `lines` lines of 2 x 10,00 at 4%.
void storeNote(Database& db, qint32 numero, int lines, const QVariantMap& fields = {}, qint16 anno = 2026,
               const QString& serie = u"B1"_s)
{
    // The defaults describe a note ready for the print centre: mark S, no separate site and a
    // charge of 5. The total covers the lines alone, so 50 lines give 1000,00 without the charge.
    QVariantMap h{{u"codutente"_s, 1},       {u"anno"_s, anno},
                  {u"numero"_s, numero},     {u"codtipdoc"_s, serie},
                  {u"tipodoc"_s, fixedText(u"DDTVEN"_s, 13)},
                  {u"dataor"_s, QDate(anno, 6, 15)},
                  {u"cliente"_s, 4},         {u"codsede"_s, 0},
                  {u"causa"_s, u"VENDITA"_s}, {u"porto"_s, u"FRANCO"_s},
                  {u"totale"_s, QVariant::fromValue(Currency::fromWhole(20 * lines))},
                  {u"spese"_s, euro("5")},   {u"trxsta"_s, u"S"_s}};
    // Only the header takes these fields. The lines keep company 1 and the year and series of the
    // parameters, which is why tests pass a different year or series as arguments and not as
    // fields.
    for (auto it = fields.begin(); it != fields.end(); ++it) h.insert(it.key(), it.value());
    insertRow(db, u"bolte"_s, h);
    // With `lines` at 0 the header stands alone, which noteFile() uses for note 5.
    for (int n = 1; n <= lines; ++n)
        insertRow(db, u"bolmo"_s,
                  {{u"codute"_s, 1},
                   {u"bannoc"_s, anno},
                   {u"bnumer"_s, numero},
                   {u"codtipdoc"_s, serie},
                   {u"bns"_s, n},
                   {u"articoli"_s, u"97888000%1"_s.arg(n, 5, 10, QChar(u'0'))},
                   {u"descrizione"_s, u"TITOLO %1"_s.arg(n)},
                   {u"unitam"_s, u"NR"_s},
                   {u"quantita"_s, 2},
                   {u"prezzo"_s, euro("10")},
                   {u"sconto"_s, 0.0},
                   {u"totrig"_s, euro("20")},
                   {u"iva"_s, u"04"_s},
                   {u"bflag1"_s, u"V"_s}});
}

// Each pair is a first and last number, both included, so {3, 3} asks for document 3 alone. A
// nullopt leaves that kind out of the run. The series FA is that of the invoices.
RichiestaCentroStampa richiesta(std::optional<std::pair<qint32, qint32>> fatture,
                                std::optional<std::pair<qint32, qint32>> ddt)
{
    RichiestaCentroStampa r;
    r.anno = 2026;
    r.serie = u"FA"_s;
    r.fatture = fatture;
    r.ddt = ddt;
    return r;
}

// Needs the pdfinfo program on the path. If it does not start or prints no page count, the result
// is an empty string and the caller's comparison fails.
QString pdfInfoPages(const QString& file)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {file});
    p.waitForFinished();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression re(u"Pages:\\s+(\\d+)"_s);
    return re.match(out).captured(1);
}

// The font line in force where `text` is printed.
QString fontBefore(const QString& all, const QString& text)
{
    // The text is matched against the end of the recorded line, where it stands in quotes. Callers
    // therefore pass the quotes as well, and the opening one keeps a longer text with the same
    // ending from matching. A text that was not printed gives an empty string.
    QString font;
    for (const QString& l : all.split(u'\n')) {
        if (l.startsWith(u"font "_s)) font = l;
        if (l.startsWith(u"text "_s) && l.endsWith(text)) return font;
    }
    return QString();
}

// Line breaks and column gaps of the text taken from a PDF become single blanks, so a phrase can
// be searched for whatever the layout put between its words.
QString collapsed(QString s)
{
    return s.replace(QRegularExpression(u"\\s+"_s), u" "_s);
}

} // namespace

// Runs eseguiCentroStampa with the real invoice and note bodies on a database that init() prepares
// again for each test. Tests of the layout go through recorded(), which collects recordings. Tests
// of files left behind or removed write real PDFs into dir_. Tests of two workstations step into a
// run through its callbacks, above all the status message that announces a document.
class TestCentreBodies : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestCentreBodies() : WindowFixture(kOggi) {}

private:
    Database& db() { return inst_->db(); }
    // S marks a document waiting for the print centre, T one already sent. The query looks at
    // number and year only, so the company and series must not be needed to tell two documents
    // apart; the note of company 2 is read with a query of its own.
    QString trxsta(const QString& table, qint32 numero, qint16 anno = 2026)
    {
        return scalar(db(), u"SELECT trxsta FROM "_s + table + u" WHERE numero = :n AND anno = :a"_s,
                      {{u"n"_s, numero}, {u"a"_s, anno}})
            .toString();
    }
    // The callback keeps the pointer and not a copy, so the list must outlive the context and any
    // body built from it. With null the messages are dropped.
    ContestoCorpi contesto(QStringList* stati = nullptr)
    {
        return ContestoCorpi{1, u"LIBRERIA DI PROVA"_s, session_->settings, [stati](const QString& t) {
                                 if (stati) *stati << t;
                             }};
    }
    // The run on recording devices: one recording per file made.
    EsitoCentro recorded(const RichiestaCentroStampa& r, QStringList& recordings, QStringList* stati = nullptr,
                         const QString& folder = QString())
    {
        // The device factory ignores the file name it is given, so no PDF is written here.
        // KeptRecording adds its text to `recordings` when the device is destroyed, so the list is
        // read after the run has returned. Messages of the run and of the bodies end up in the
        // same `stati`, in the order they come.
        AmbienteCentro a{db(),
                         folder.isEmpty() ? dir_.path() : folder,
                         u"ACME"_s,
                         session_->postazione,
                         dir_.filePath(kResoconto),
                         [] { return QDateTime(kOggi, QTime(10, 5)); },
                         [&recordings](const QString&) -> std::unique_ptr<PageDevice> {
                             return std::make_unique<KeptRecording>(recordings);
                         },
                         [stati](const QString& t) {
                             if (stati) *stati << t;
                         }};
        const ContestoCorpi c = contesto(stati);
        return eseguiCentroStampa(a, r, corpoFattureCentro(c), corpoDdtCentro(c));
    }

    // Qt Test runs the slots on one object, so this folder and its files last for the whole class.
    // The tests that expect no *.pdf in it stand before runReadsBackAsPdf(), the first one to
    // leave PDFs there; a new test that leaves some belongs after them.
    QTemporaryDir dir_;

private slots:
    void init()
    {
        // Where the fixture cannot start, the test is skipped with the reason and does not count
        // as failed.
        if (!start(App::companySchema(), [](WindowRegistry&) {})) QSKIP(qPrintable(skipReason()));
        fillPrintData(db());
        // fillPrintData() brings invoice types only, so the two types of delivery note are added
        // here: DDTVEN is the default of storeNote(), DDTCONDEP is for the consignment heading.
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, numeratore, archi, testos, stafi, posi) VALUES "
                  "('DDTVEN', 'Ddt vendita', 'B1', 'C', 'DOCUMENTO DI TRASPORTO', 'NO', 'V'), "
                  "('DDTCONDEP', 'Ddt conto deposito', 'B4', 'C', 'DDT CONTO DEPOSITO', 'NO', 'V')"_s);
        run(db(), u"UPDATE utenti SET dscutente = 'EDITRICE ACME', indirizzo = 'VIA ROMA 1', cap = '40100', "
                  "località = 'BOLOGNA', pr = 'BO', iban = NULL WHERE codutente = 1"_s);
        session_->cod_utente = 1;
        session_->des_utente = u"ACME"_s;
    }
    void cleanup() { stop(); }

    void invoiceFile()
    {
        // Invoice 3: 24 rows with the row cases, slots 01, 02, 04, a charge
        // of 1500 whose code is known; invoice 5: 23 rows, a distributor's
        // type (no transport data) and a charge whose code is unknown.
        storeInvoice(db(), 3, 2026,
                     {{u"trxsta"_s, u"S"_s}, {u"imp02"_s, euro("100")}, {u"ims02"_s, euro("22")},
                      {u"iva02"_s, u"22"_s}, {u"imp04"_s, euro("50")}, {u"ims04"_s, euro("5")},
                      {u"iva04"_s, u"10"_s}, {u"spese"_s, euro("1500")}, {u"imspes"_s, euro("60")},
                      {u"ivaspe"_s, u"04"_s}, {u"aspetto"_s, u"PACCO"_s}, {u"note"_s, u"CONSEGNA AL MATTINO"_s},
                      {u"porto"_s, u"FRANCO"_s}},
                     24);
        // Rows 1 and 2 are a pair. Row 1 begins with "Rif." and has quantity 0: it is expected in
        // bold and without the unit PZ. Row 2 begins with a small letter and keeps its 2 copies:
        // it stays plain and has its unit.
        setLine(db(), u"fatmo"_s, 3, 1, {{u"descrizione"_s, u"Rif. DDT N° 12 del 15/06/2026"_s}, {u"quantita"_s, 0}});
        setLine(db(), u"fatmo"_s, 3, 2, {{u"descrizione"_s, u"rif. minuscolo"_s}});
        setLine(db(), u"fatmo"_s, 3, 3, {{u"descrizione"_s, QString(u"ABCDEFGHIJ"_s).repeated(6)}});
        // The flag decides what stands beside the row: O is expected as "OM" with "OMAGGIO", S as
        // the discount 5,00 with "Sconto Merce".
        setLine(db(), u"fatmo"_s, 3, 4, {{u"bflag1"_s, u"O"_s}, {u"totrig"_s, euro("0")}});
        setLine(db(), u"fatmo"_s, 3, 5, {{u"bflag1"_s, u"S"_s}, {u"sconto"_s, 5.0}});
        // A quantity above 999 shows the thousands point and the padding of its column: 1234 is
        // expected as "  1.234,00".
        setLine(db(), u"fatmo"_s, 3, 6, {{u"quantita"_s, 1234}, {u"totrig"_s, euro("12345")}});
        // Exactly 23 rows fill a page, so the foot finds no room and needs a second one. With 24
        // rows, as in invoice 3, the foot shares page 2 with the last row.
        storeInvoice(db(), 5, 2026,
                     {{u"trxsta"_s, u"S"_s}, {u"tipodoc"_s, fixedText(u"FATTDIS"_s, 13)}, {u"spese"_s, euro("7")},
                      {u"imspes"_s, euro("1")}, {u"ivaspe"_s, u"ZZ"_s}},
                     23);
        storeInvoice(db(), 4, 2026, {{u"trxsta"_s, u"T"_s}});   // already sent
        QStringList recordings, stati;
        const EsitoCentro e = recorded(richiesta(std::pair{1, 9}, std::nullopt), recordings, &stati);
        QCOMPARE(recordings.size(), 1);
        const QString all = recordings[0];
        // The golden file compares the whole recording. The checks after it spell out single
        // rules, so a golden file recorded anew still has to satisfy them.
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/centro_fatture.txt"_s);
        QVERIFY(stati.contains(elaborando(3)) && stati.contains(elaborando(5)));
        QVERIFY(!stati.contains(elaborando(4)));

        // Invoice 3: pages 1-2 (23 + 1 rows and the foot), label page 3.
        const QString p1 = pageLines(all, 1).join(u'\n'), p2 = pageLines(all, 2).join(u'\n');
        // 23 rows: the reference row has no copies and prints no unit.
        QCOMPARE(countMatching(pageLines(all, 1), u"^text 4 [\\d.]+ \""_s), 23 + 1);   // and the column's title
        QCOMPARE(countMatching(pageLines(all, 1), u"^text 272 [\\d.]+ \"PZ\"$"_s), 22);
        QCOMPARE(countMatching(pageLines(all, 2), u"^text 272 [\\d.]+ \"PZ\"$"_s), 1);
        QVERIFY(fontBefore(p1, u"\"Rif. DDT N° 12 del 15/06/2026\""_s).contains(u"bold"_s));
        QVERIFY(!fontBefore(p1, u"\"rif. minuscolo\""_s).contains(u"bold"_s));
        QVERIFY(p1.contains(u"\"Rif. DDT N° 12 del 15/06/2026\""_s));
        // The description: at most 45 characters, cut to its column.
        QVERIFY(p1.contains(u"\""_s + QString(u"ABCDEFGHIJ"_s).repeated(6).left(36)));
        // The check for 36 characters leaves out the closing quote, so together the two accept a
        // cut anywhere from 36 to 45 characters.
        QVERIFY(!p1.contains(QString(u"ABCDEFGHIJ"_s).repeated(6).left(46)));
        QVERIFY(p1.contains(u"\"  1.234,00\""_s));
        QVERIFY(p1.contains(u"\"OM\""_s) && p1.contains(u"\"OMAGGIO\""_s));
        QVERIFY(p1.contains(u"\"5,00\""_s) && p1.contains(u"\"Sconto Merce\""_s));
        // VAT slot n prints at y = 510 + 10n. Slots 01, 02 and 04 fill 520, 530 and 550, and the
        // unused slot 03 leaves 540 blank instead of letting 04 move up.
        for (int y : {520, 530, 550}) QCOMPARE(linesAt(p2, 5, y).size(), 1);
        QCOMPARE(linesAt(p2, 5, 540), QStringList());
        QCOMPARE(linesAt(p2, 5, 560), QStringList{u"\"04\""_s});   // the charge after slot 04
        // The same charge is written in two ways: without a thousands point at x 470, with one in
        // the VAT table at x 141.
        QCOMPARE(linesAt(p2, 470, 521), QStringList{u"\"1500,00\""_s});
        QCOMPARE(linesAt(p2, 141, 560), QStringList{u"\"1.500,00\""_s});
        QCOMPARE(linesAt(p2, 10, 578), QStringList{u"\"PACCO\""_s});
        QCOMPARE(linesAt(p2, 205, 618), QStringList{u"\"CONSEGNA AL MATTINO\""_s});
        QCOMPARE(linesAt(pageLines(all, 3).join(u'\n'), 70, 105), QStringList{u"\"Destinatario:\""_s});

        // Invoice 5: 23 rows on its page 1 (run page 4), the foot on a page
        // of the frame alone, numbered 2; no transport data, no description
        // nor "Trasporto" value for the unknown charge code.
        const QString p5 = pageLines(all, 5).join(u'\n');
        QCOMPARE(countMatching(pageLines(all, 4), u"^text 272 [\\d.]+ \"PZ\"$"_s), 23);
        QCOMPARE(countMatching(pageLines(all, 5), u"^text 272 [\\d.]+ \"PZ\"$"_s), 0);
        QCOMPARE(linesAt(p5, 485, 177), QStringList{u"\" 2 \""_s});
        QCOMPARE(linesAt(p5, 10, 578), QStringList());
        // The charge takes the row at 550 because this invoice leaves slot 04 empty. Invoice 3
        // uses that slot, so its charge went one row lower, to 560.
        QCOMPARE(linesAt(p5, 5, 550), QStringList{u"\"ZZ\""_s});
        QCOMPARE(linesAt(p5, 35, 550), QStringList());
        QCOMPARE(linesAt(p5, 470, 521), QStringList());
        // pageLines() answers a page that was not recorded with one empty string, so this
        // comparison proves that the file has six pages: two and a label for each invoice.
        QCOMPARE(pageLines(all, 7), QStringList{QString()});   // label page 6 ends the file

        QCOMPARE(trxsta(u"fatte"_s, 3), u"T"_s);
        QCOMPARE(trxsta(u"fatte"_s, 5), u"T"_s);
        QVERIFY(!e.nomefile.isEmpty());
        QVERIFY(e.errori.isEmpty());
    }

    // An invoice with no rows is still printed and marked T. Only its label is left out, so the
    // label depends on there being rows.
    void invoiceWithoutRows()
    {
        storeInvoice(db(), 3, 2026, {{u"trxsta"_s, u"S"_s}}, 0);
        QStringList recordings;
        recorded(richiesta(std::pair{3, 3}, std::nullopt), recordings);
        QCOMPARE(recordings.size(), 1);
        QVERIFY(pageLines(recordings[0], 2) == QStringList{QString()});   // one page, no label
        QVERIFY(!recordings[0].contains(u"Destinatario:"_s));
        QCOMPARE(trxsta(u"fatte"_s, 3), u"T"_s);
    }

    void genericCustomerFirstRefusesTheRun()
    {
        // Invoice 3 is the first of the range and belongs to customer 1, which is enough to refuse
        // the whole run before a device is opened. Invoice 4 and the note are in order by
        // themselves; the note must still read S afterwards, which shows that the refusal stops
        // both kinds.
        storeInvoice(db(), 3, 2026, {{u"trxsta"_s, u"S"_s}, {u"cliente"_s, 1}});
        storeInvoice(db(), 4, 2026, {{u"trxsta"_s, u"S"_s}});
        storeNote(db(), 1, 2);
        QStringList recordings;
        const EsitoCentro e = recorded(richiesta(std::pair{1, 9}, std::pair{1, 9}), recordings);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kClienteGenerico);
        QVERIFY(recordings.isEmpty());
        QCOMPARE(trxsta(u"fatte"_s, 3), u"S"_s);
        QCOMPARE(trxsta(u"bolte"_s, 1), u"S"_s);

        // A later invoice of the generic customer prints like the others.
        run(db(), u"UPDATE fatte SET cliente = 4 WHERE numero = 3"_s);
        // The two customers change places, so the generic one is now on the second invoice and the
        // same range is accepted.
        run(db(), u"UPDATE fatte SET cliente = 1 WHERE numero = 4"_s);
        QVERIFY(recorded(richiesta(std::pair{1, 9}, std::nullopt), recordings).ok());
        QCOMPARE(trxsta(u"fatte"_s, 4), u"T"_s);
    }

    void takenMeanwhileRollsTheKindBack()
    {
        storeInvoice(db(), 3, 2026, {{u"trxsta"_s, u"S"_s}});
        storeInvoice(db(), 4, 2026, {{u"trxsta"_s, u"S"_s}});
        title(u"9788800000001"_s);
        QStringList recordings, stati;
        // Another workstation takes invoice 4 while 3 prints.
        AmbienteCentro a{db(), dir_.path(), u"ACME"_s, session_->postazione, dir_.filePath(kResoconto),
                         [] { return QDateTime(kOggi, QTime(10, 5)); },
                         [](const QString& f) -> std::unique_ptr<PageDevice> { return PrinterDevice::toPdf(f); },
                         [&stati](const QString& t) { stati << t; }};
        ContestoCorpi c = contesto();
        // The body announces an invoice before it takes it, so the message for 4 is the moment to
        // mark it T under the run's hands. By then invoice 3 has been dealt with, and the failure
        // has something to undo. The update goes through the run's own connection, so it cannot
        // block against the run.
        c.stato = [this](const QString& t) {
            if (t == elaborando(4)) run(db(), u"UPDATE fatte SET trxsta = 'T' WHERE numero = 4"_s);
        };
        const EsitoCentro e = eseguiCentroStampa(a, richiesta(std::pair{1, 9}, std::nullopt), corpoFattureCentro(c),
                                                 corpoDdtCentro(c));
        QVERIFY(e.nomefile.isEmpty());
        QCOMPARE(e.errori.size(), 1);
        QVERIFY(e.errori[0].contains(documentoPreso(u"fatte"_s, 4)));
        QVERIFY(stati.last().startsWith(u"Error["_s));
        // Invoice 3 went through without trouble, yet it goes back to S because 4 failed. Marks,
        // file and summary rows of a kind stand or fall together; otherwise an invoice could read
        // T without being in a file.
        QCOMPARE(trxsta(u"fatte"_s, 3), u"S"_s);
        QCOMPARE(QDir(dir_.path()).entryList({u"*.pdf"_s}), QStringList());
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM stati01"_s).toInt(), 0);
    }

    // Another workstation sends every waiting invoice and note after the run
    // found them waiting and before it marks them: no file of that kind, no
    // error, nothing marked, no summary row.
    void allTakenMeanwhileMakesNoFile_data()
    {
        QTest::addColumn<bool>("fatture");
        QTest::newRow("fatture") << true;
        QTest::newRow("bolle") << false;
    }
    void allTakenMeanwhileMakesNoFile()
    {
        QFETCH(bool, fatture);
        storeInvoice(db(), 3, 2026, {{u"trxsta"_s, u"S"_s}});
        storeNote(db(), 2, 3);
        title(u"9788800000001"_s);
        QStringList stati;
        AmbienteCentro a{db(), dir_.path(), u"ACME"_s, session_->postazione, dir_.filePath(kResoconto),
                         [] { return QDateTime(kOggi, QTime(10, 5)); },
                         [](const QString& f) -> std::unique_ptr<PageDevice> { return PrinterDevice::toPdf(f); },
                         [&stati](const QString& t) { stati << t; }};
        const ContestoCorpi c = contesto();
        CorpoCentro f = corpoFattureCentro(c), d = corpoDdtCentro(c);
        // The kind under test is reached through a reference, so replacing its step below changes
        // the very body handed to the run. The other kind is not requested.
        CorpoCentro& presi = fatture ? f : d;
        // Copied before the member is replaced. A wrapper calling presi.primo itself would call
        // itself without end.
        const auto primo = presi.primo;
        const QString tabella = fatture ? u"fatte"_s : u"bolte"_s;
        // The real step runs first and finds a waiting document; only then are the waiting ones
        // marked, so the run goes on with an answer that no longer holds. The mark is X and not T,
        // so that the count of T at the end can only find marks set by the run.
        presi.primo = [&](Database& db, const RichiestaCentroStampa& r) {
            const std::optional<QString> p = primo(db, r);
            run(db, u"UPDATE "_s + tabella + u" SET trxsta = 'X' WHERE trxsta = 'S'"_s);
            return p;
        };
        const RichiestaCentroStampa r = fatture ? richiesta(std::pair{1, 9}, std::nullopt)
                                                : richiesta(std::nullopt, std::pair{1, 9});
        const EsitoCentro e = eseguiCentroStampa(a, r, f, d);
        QVERIFY(e.nomefile.isEmpty());
        QVERIFY(e.nomefile2.isEmpty());
        QVERIFY2(e.errori.isEmpty(), qPrintable(e.errori.join(u'\n')));
        // The counterpart of takenMeanwhileRollsTheKindBack(). There one invoice had already been
        // taken when the next was lost, which is an error. Here none could be taken, so the run
        // ends with a plain message.
        QCOMPARE(stati.last(), kNessunDocumento);
        QCOMPARE(QDir(dir_.path()).entryList({u"*.pdf"_s}), QStringList());
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM "_s + tabella + u" WHERE trxsta = 'T'"_s).toInt(), 0);
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM stati01"_s).toInt(), 0);
    }

    void twoWorkstationsAtOnce()
    {
        // Workstation B runs invoice 4 on a connection of its own while A,
        // having marked 3, is about to take 4. Whichever engine decides,
        // no invoice stands in two files and only filed ones are marked.
        storeInvoice(db(), 3, 2026, {{u"trxsta"_s, u"S"_s}});
        storeInvoice(db(), 4, 2026, {{u"trxsta"_s, u"S"_s}});
        // A connection of its own gives B its own transaction. On A's connection B would see A's
        // uncommitted marks and there would be nothing to wait for.
        std::unique_ptr<Database> altra = inst_->openAnother();
        QStringList recordingsA, recordingsB;
        EsitoCentro b;
        bool bFailed = false;
        AmbienteCentro ab{*altra, dir_.path(), u"ACME"_s, u"ALTRA"_s, dir_.filePath(u"altra.xls"_s),
                          [] { return QDateTime(kOggi, QTime(10, 6)); },
                          [&recordingsB](const QString&) -> std::unique_ptr<PageDevice> {
                              return std::make_unique<KeptRecording>(recordingsB);
                          },
                          [](const QString&) {}};
        AmbienteCentro aa{db(), dir_.path(), u"ACME"_s, session_->postazione, dir_.filePath(kResoconto),
                          [] { return QDateTime(kOggi, QTime(10, 5)); },
                          [&recordingsA](const QString&) -> std::unique_ptr<PageDevice> {
                              return std::make_unique<KeptRecording>(recordingsA);
                          },
                          [](const QString&) {}};
        // B runs on its own thread, as another workstation does, and goes
        // as far as it can while A holds its invoices (it waits for A's
        // commit, or gives up).
        std::thread bThread;
        // Atomic because B's thread sets it while A's thread polls it. The plain b and bFailed are
        // read only after the join.
        std::atomic<bool> bDone = false;
        std::unique_ptr<Database> watcher = inst_->openAnother();
        ContestoCorpi ca = contesto();
        ca.stato = [&](const QString& t) {
            // Lets the start happen once, at invoice 4. A started thread stays joinable until it
            // is joined, and assigning a new one over it would end the program.
            if (t != elaborando(4) || bThread.joinable()) return;
            bThread = std::thread([&] {
                // B builds its own context and bodies, so its messages do not reach A's callback
                // and cannot start a further thread. Exceptions are caught inside the thread
                // because one that left it would end the program.
                const ContestoCorpi cb = contesto();
                try {
                    b = eseguiCentroStampa(ab, richiesta(std::pair{4, 4}, std::nullopt), corpoFattureCentro(cb),
                                           corpoDdtCentro(cb));
                } catch (const std::exception&) {
                    bFailed = true;   // SQLite: the other workstation's write waits, then gives up
                }
                bDone = true;
            });
            // A stands still in the middle of its run until B is waiting or has finished, so the
            // two runs really overlap. Waiting for B to finish alone could block for good, as B
            // may need A's commit to go on.
            untilOneWaits(*watcher, [&] { return bool(bDone); }, 2000);
        };
        const EsitoCentro a = eseguiCentroStampa(aa, richiesta(std::pair{1, 9}, std::nullopt),
                                                 corpoFattureCentro(ca), corpoDdtCentro(ca));
        // Joined before b and bFailed are read, and also because destroying a joinable thread ends
        // the program. The test is needed for a run of A that did not get as far as invoice 4.
        if (bThread.joinable()) bThread.join();
        // A file made by A holds 3 and 4 together, since losing 4 would have taken 3 back as well.
        // B asked for 4 alone, so its file can hold nothing else.
        const QSet<int> inA = a.nomefile.isEmpty() ? QSet<int>() : QSet<int>{3, 4};
        const QSet<int> inB = bFailed || b.nomefile.isEmpty() ? QSet<int>() : QSet<int>{4};
        QVERIFY(!inA.intersects(inB));
        QVERIFY(!inA.isEmpty() || !inB.isEmpty());
        // Marks and files must agree in both directions: T exactly for the invoices in a file, S
        // for the rest.
        for (int n : {3, 4}) QCOMPARE(trxsta(u"fatte"_s, n), (inA.contains(n) || inB.contains(n)) ? u"T"_s : u"S"_s);
        altra.reset();
    }

    // Another workstation changes invoice 4 (its header held first, as a
    // change of an invoice holds it) while the print centre's run starts on
    // the waiting invoices, the header held by a third connection until both
    // wait and the change queued first: the file and its summary take the
    // invoice as changed, never what it held before the change.
    void invoiceChangedWhileTheRunStarts()
    {
        // The order of events rests on row locks taken with SELECT ... FOR UPDATE, which SQLite
        // does not have.
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        storeInvoice(db(), 3, 2026, {{u"trxsta"_s, u"S"_s}});
        storeInvoice(db(), 4, 2026, {{u"trxsta"_s, u"S"_s}});
        title(u"9788800000001"_s);
        QStringList recordings;
        EsitoCentro e;
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM fatte WHERE numero = 4 FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           if (which == 1) {
                                               Transaction tx(own);
                                               // The header is locked before the lines are touched,
                                               // so the change queues behind the connection that
                                               // holds invoice 4, and its lines cannot change ahead
                                               // of it.
                                               lockRows(own, u"fatte"_s, u"numero = 4"_s, {});
                                               // Stored amounts count 10000 to the unit, so 500000
                                               // is 50,00, the total of 5 copies at 10,00.
                                               run(own, u"UPDATE fatmo SET quantita = 5, totrig = 500000 WHERE bnumer = 4"_s);
                                               tx.commit();
                                               return;
                                           }
                                           // The run starts once the change is seen waiting, which
                                           // puts it second in the queue for invoice 4. Started at
                                           // the same time, it could get the header first and
                                           // rightly print the old 2 copies, and the expected
                                           // count would depend on chance.
                                           untilOneWaits(own);
                                           AmbienteCentro a{own, dir_.path(), u"ACME"_s, session_->postazione,
                                                            dir_.filePath(kResoconto),
                                                            [] { return QDateTime(kOggi, QTime(10, 5)); },
                                                            [&recordings](const QString&) -> std::unique_ptr<PageDevice> {
                                                                return std::make_unique<KeptRecording>(recordings);
                                                            },
                                                            [](const QString&) {}};
                                           const ContestoCorpi c = contesto();
                                           e = eseguiCentroStampa(a, richiesta(std::pair{1, 9}, std::nullopt),
                                                                  corpoFattureCentro(c), corpoDdtCentro(c));
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QVERIFY(!e.nomefile.isEmpty());
        QCOMPARE(trxsta(u"fatte"_s, 4), u"T"_s);
        // Two copies of invoice 3 and the five invoice 4 holds now.
        QCOMPARE(scalar(db(), u"SELECT qua FROM stati01 WHERE codart = '9788800000001'"_s).toLongLong(),
                 Currency::fromWhole(7).units());
    }

    void noteFile()
    {
        // Note 2: 50 lines at two rates, a zero quantity, a free copy and a
        // goods discount; note 7: 23 lines, consignment heading, no terms of
        // its own, total 100 with no charge, a note of 100 characters.
        storeNote(db(), 2, 50);
        for (int n = 26; n <= 50; ++n) setLine(db(), u"bolmo"_s, 2, n, {{u"iva"_s, u"22"_s}});
        // Quantity 0 with an article of its own. The line still prints its code and counts among
        // the 23 of page 1, and its title must reach the summary.
        setLine(db(), u"bolmo"_s, 2, 3,
                {{u"quantita"_s, 0}, {u"descrizione"_s, u"Rif. ordine 7"_s}, {u"articoli"_s, u"9788899999999"_s}});
        setLine(db(), u"bolmo"_s, 2, 4, {{u"bflag1"_s, u"O"_s}, {u"totrig"_s, euro("0")}});
        setLine(db(), u"bolmo"_s, 2, 5, {{u"bflag1"_s, u"S"_s}});
        setLine(db(), u"bolmo"_s, 2, 6, {{u"quantita"_s, 1234}, {u"totrig"_s, euro("12")}});
        // The stored total of 100 is far from the 460,00 of the 23 lines, and the charge is null.
        // The amount to pay is therefore checked further down against the figures printed in the
        // closing block.
        storeNote(db(), 7, 23,
                  {{u"tipodoc"_s, fixedText(u"DDTCONDEP"_s, 13)}, {u"totale"_s, euro("100")}, {u"spese"_s, QVariant()},
                   {u"note"_s, QString(u"0123456789"_s).repeated(10)}});
        // Expected to be marked T although no page is made for it: the page list below goes from
        // the label of note 2 straight to note 7. An invoice without rows, by contrast, does get a
        // page.
        storeNote(db(), 5, 0);                                        // no lines
        storeNote(db(), 3, 2, {}, 2026, u"B4"_s);                     // consignment series
        storeNote(db(), 4, 2, {{u"trxsta"_s, u"T"_s}});                // already sent
        storeNote(db(), 6, 2, {}, 2025);                               // another year
        storeNote(db(), 8, 2, {{u"codutente"_s, 2}});                  // another company
        storeNote(db(), 9, 2);                                        // beyond the range
        title(u"9788899999999"_s);   // the zero-quantity line's title
        title(u"9788800000004"_s);
        QStringList recordings;
        // From 2 to 8, so notes 2, 5 and 7 are the ones taken. The others in the table each miss
        // one condition: series, mark, year, company or range.
        const EsitoCentro e = recorded(richiesta(std::nullopt, std::pair{2, 8}), recordings);
        QCOMPARE(recordings.size(), 1);
        QVERIFY2(e.errori.isEmpty(), qPrintable(e.errori.join(u'\n')));
        const QString all = recordings[0];
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/centro_ddt.txt"_s);
        // 23/23/4 on pages 1-3, label 4; note 7: 23 lines, a page of frame
        // and closing block numbered 2, label.
        const QList<int> lines{23, 23, 4, 0, 23, 0, 0};
        for (int p = 0; p < lines.size(); ++p)
            QCOMPARE(countMatching(pageLines(all, p + 1), u"^text 4 [\\d.]+ \"97888"_s), lines[p]);
        // The number at (485, 177) counts within the note, not within the file: note 2 has 1 to 3,
        // and note 7 begins again at 1 on page 5.
        for (int p = 1; p <= 3; ++p)
            QCOMPARE(linesAt(pageLines(all, p).join(u'\n'), 485, 177), QStringList{u"\" %1 \""_s.arg(p)});
        QCOMPARE(linesAt(pageLines(all, 5).join(u'\n'), 485, 177), QStringList{u"\" 1 \""_s});
        const QString p3 = pageLines(all, 3).join(u'\n'), p6 = pageLines(all, 6).join(u'\n');
        // Two rates: two VAT rows whose sums are the totals.
        QCOMPARE(linesAt(p3, 5, 520), QStringList{u"\"04\""_s});
        QCOMPARE(linesAt(p3, 5, 530), QStringList{u"\"22\""_s});
        // Turns a printed amount back into a number by dropping quotes, thousands points and
        // padding. A text that is absent becomes -1, so when two parts and their total are all
        // absent, -2 meets -1 and the comparison still fails.
        const auto amount = [](const QStringList& l) {
            return Currency::parse(l.value(0).remove(u'"').remove(u'.').trimmed()).value_or(Currency::fromWhole(-1));
        };
        // The rows at 520 and 530 are the two rates. Their taxable amounts at x 141 must add up to
        // the taxable total, and their taxes at x 241 to the VAT total in the line below.
        QCOMPARE(amount(linesAt(p3, 141, 520)) + amount(linesAt(p3, 141, 530)), amount(linesAt(p3, 410, 516)));
        QCOMPARE(amount(linesAt(p3, 241, 520)) + amount(linesAt(p3, 241, 530)), amount(linesAt(p3, 380, 536)));
        QCOMPARE(linesAt(p3, 410, 556).size(), 1);
        QVERIFY(!all.contains(u"\"Omaggio\""_s));
        QVERIFY(pageLines(all, 1).join(u'\n').contains(u"\"        12,00\""_s));
        QVERIFY(pageLines(all, 1).join(u'\n').contains(u"\"  1.234,00\""_s));
        // The amount to pay: the taxable total, its VAT and the charge printed above it.
        QCOMPARE(amount(linesAt(p6, 410, 556)),
                 amount(linesAt(p6, 410, 516)) + amount(linesAt(p6, 380, 536)) + amount(linesAt(p6, 471, 520)));
        // The first 90 characters of the notes over the lines of their box, from 618.
        QCOMPARE(linesAt(p6, 205, 618).size(), 1);
        QCOMPARE(linesFrom(p6, 205, 618, 652).join(QString()), QString(u"0123456789"_s).repeated(9));
        // Note 7, of the consignment type, prints the six-month term. Note 2 goes to the same
        // customer 4 and prints that customer's terms 12, Contanti.
        QCOMPARE(linesAt(p6, 5, 197), QStringList{u"\"Scadenza a 6 mesi dalla data consegna\""_s});
        QCOMPARE(linesAt(pageLines(all, 1).join(u'\n'), 5, 197), QStringList{u"\"Contanti\""_s});
        QCOMPARE(linesAt(p6, 175, 197), QStringList{u"\"IBAN: \""_s});
        QCOMPARE(linesAt(p6, 15, 112), QStringList{u"\"I D E M\""_s});

        // The zero-quantity line is summarised too: its title with 0 copies.
        QCOMPARE(scalar(db(), u"SELECT qua FROM stati01 WHERE codart = '9788899999999'"_s).toInt(), 0);
        // An absent row would also read as 0 in the check above, because a null value converts to
        // 0. The count proves that the row is there.
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM stati01 WHERE codart = '9788899999999'"_s).toInt(), 1);
        // Two copies in note 2 and two in note 7, held at 10000 to the copy, make 40000. The free
        // line of note 2 counts like a sold one.
        QCOMPARE(scalar(db(), u"SELECT qua FROM stati01 WHERE codart = '9788800000004'"_s).toLongLong(), 2 * 2 * 10000);
        for (qint32 n : {2, 5, 7}) QCOMPARE(trxsta(u"bolte"_s, n), u"T"_s);
        QCOMPARE(trxsta(u"bolte"_s, 3), u"S"_s);
        QCOMPARE(trxsta(u"bolte"_s, 6, 2025), u"S"_s);
        QCOMPARE(trxsta(u"bolte"_s, 9), u"S"_s);
        QCOMPARE(scalar(db(), u"SELECT trxsta FROM bolte WHERE codutente = 2"_s).toString(), u"S"_s);
        QVERIFY(!e.nomefile2.isEmpty());
    }

    void runReadsBackAsPdf()
    {
        // One invoice on two pages and one on a single page, so the page count also shows that
        // each gets just one label: 3 + 2 = 5.
        storeInvoice(db(), 3, 2026, {{u"trxsta"_s, u"S"_s}}, 24);
        storeInvoice(db(), 4, 2026, {{u"trxsta"_s, u"S"_s}});
        storeNote(db(), 1, 50);
        storeNote(db(), 2, 3);
        AmbienteCentro a{db(), dir_.path(), u"ACME"_s, session_->postazione, dir_.filePath(kResoconto),
                         [] { return QDateTime(kOggi, QTime(10, 5)); },
                         [](const QString& f) -> std::unique_ptr<PageDevice> { return PrinterDevice::toPdf(f); },
                         [](const QString&) {}};
        const ContestoCorpi c = contesto();
        const RichiestaCentroStampa r = richiesta(std::pair{1, 9}, std::pair{1, 9});
        const EsitoCentro e = eseguiCentroStampa(a, r, corpoFattureCentro(c), corpoDdtCentro(c));
        // The name is the prefix ACME, F for invoices or D for notes, the day as 16122026 and the
        // time as 1005, all from the clock handed to the run.
        QCOMPARE(QFileInfo(e.nomefile).fileName(), u"ACMEF16122026_1005.pdf"_s);
        QCOMPARE(QFileInfo(e.nomefile2).fileName(), u"ACMED16122026_1005.pdf"_s);
        QCOMPARE(pdfInfoPages(e.nomefile), u"5"_s);    // 2 + label, 1 + label
        QCOMPARE(pdfInfoPages(e.nomefile2), u"6"_s);   // 3 + label, 1 + label
        const QString f = collapsed(pdfText(e.nomefile)), d = collapsed(pdfText(e.nomefile2));
        QVERIFY2(f.contains(u"NETTO A PAGARE"_s), qPrintable(f.left(400)));
        QVERIFY(d.contains(u"Doc.N."_s));
        // Letter-spaced words come back with the spacing pdftotext sees.
        const QString compatto = QString(d).remove(u' ');
        QVERIFY2(compatto.contains(u"IDEM"_s) && compatto.contains(u"NETTOAPAGARE"_s), qPrintable(d.left(1500)));
        for (qint32 n : {3, 4}) QCOMPARE(trxsta(u"fatte"_s, n), u"T"_s);
        for (qint32 n : {1, 2}) QCOMPARE(trxsta(u"bolte"_s, n), u"T"_s);

        // A second run selects none and keeps the files.
        const EsitoCentro again = eseguiCentroStampa(a, r, corpoFattureCentro(c), corpoDdtCentro(c));
        // The clock still says 10:05, so a file made now would bear the same name as the first.
        // Nothing is waiting any more, no device is opened and the earlier files stay as they
        // were.
        QVERIFY(again.nomefile.isEmpty() && again.nomefile2.isEmpty());
        QVERIFY(QFileInfo::exists(e.nomefile) && QFileInfo::exists(e.nomefile2));

        // An unwritable folder: "Error[", no marks.
        run(db(), u"UPDATE bolte SET trxsta = 'S'"_s);
        QStringList stati;
        // The parent folder does not exist either, so the PDF cannot be created. The rest of the
        // environment is used again as it is.
        a.cartella = dir_.filePath(u"manca/ancora"_s);
        a.stato = [&stati](const QString& t) { stati << t; };
        const EsitoCentro failed = eseguiCentroStampa(a, richiesta(std::nullopt, std::pair{1, 9}),
                                                      corpoFattureCentro(c), corpoDdtCentro(c));
        QVERIFY(failed.nomefile2.isEmpty());
        QCOMPARE(failed.errori.size(), 1);
        QVERIFY(stati.last().startsWith(u"Error["_s));
        QCOMPARE(trxsta(u"bolte"_s, 1), u"S"_s);
    }

    void mailToThePrintCentre()
    {
        // Only the first and third address are filled. The list keeps four places, with empty
        // strings for the other two, and the blanks around the third are removed.
        run(db(), u"UPDATE utenti SET email1 = 'centro@stampa.it', email3 = ' copia@stampa.it ' WHERE codutente = 1"_s);
        session_->settings.server_posta = u"127.0.0.1:2525"_s;
        session_->settings.utente_posta = u"acme@acme.it"_s;
        // Differs from utente_posta on purpose: the messages must go out with utente_posta as
        // sender, and this setting must read the same afterwards.
        session_->settings.mittente_posta = u"resta@acme.it"_s;
        QStringList files;
        for (const QString& n : {u"ACMEF.pdf"_s, u"ACMED.pdf"_s, u"resoconto.xlsx"_s}) {
            QFile f(dir_.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Each file starts with its own name, so an attachment sent in the wrong place shows
            // up when the bytes are compared. The filler goes through as raw bytes, not as text.
            f.write(n.toUtf8() + QByteArray(300, '\x7f'));
            files << f.fileName();
        }
        const QStringList indirizzi = indirizziCentroStampa(db(), 1);
        QCOMPARE(indirizzi, (QStringList{u"centro@stampa.it"_s, QString(), u"copia@stampa.it"_s, QString()}));
        const QString oggetto = oggettoCentroStampa(kOggi, u"ACME"_s);
        // The prefix is padded to 30 characters: ACME and 26 blanks.
        QCOMPARE(oggetto, u"Fatture inviate il 16/12/2026ACME"_s + QString(26, u' '));

        MemorySmtpClient client;
        QStringList righe;
        const auto riga = [&righe](const QString& t) { righe << t; };
        inviaCentroStampa(client, session_->settings, indirizzi, files, oggetto, riga);
        // Three files to two addresses make six messages, each with one attachment. The empty
        // addresses are passed over without a line of their own.
        QCOMPARE(client.sent().size(), 6);
        QCOMPARE(righe, QStringList(6, kInviato));
        for (int i = 0; i < 6; ++i) {
            const auto& s = client.sent()[i];
            // The order is by file and then by address: message 3 is the second file (3 / 2 = 1)
            // to the second address (3 % 2 = 1).
            QCOMPARE(s.message.recipient, i % 2 == 0 ? u"centro@stampa.it"_s : u"copia@stampa.it"_s);
            QCOMPARE(s.message.sender, u"acme@acme.it"_s);
            QCOMPARE(s.message.subject, oggetto);
            QCOMPARE(s.message.body, kCorpoCentroStampa);
            QFile f(files[i / 2]);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(s.attachment, f.readAll());
            QCOMPARE(s.route.port, 2525);
            QVERIFY(s.route.security != SmtpRoute::Security::Opportunistic);
        }
        QCOMPARE(session_->settings.mittente_posta, u"resta@acme.it"_s);

        // A refusal for one address: its own line, the rest sent.
        client.clearSent();
        righe.clear();
        // Only the next message fails, which is the first file to the first address. The other
        // five must still go, including the later files to that same address.
        client.failNext(SmtpClient::Error::Refused, u"550 mailbox unavailable"_s);
        inviaCentroStampa(client, session_->settings, indirizzi, files, oggetto, riga);
        QCOMPARE(client.sent().size(), 5);
        QVERIFY(righe[0].startsWith(u"Error 10. "_s));
        QVERIFY(righe[0].contains(u"550"_s));
        QCOMPARE(righe.mid(1), QStringList(5, kInviato));

        // Both kinds unticked (no names) and a named file missing.
        client.clearSent();
        righe.clear();
        inviaCentroStampa(client, session_->settings, indirizzi,
                          {QString(), dir_.filePath(u"manca.pdf"_s), files[2]}, oggetto, riga);
        // The empty name is passed over in silence. The file that does not exist is reported once
        // and not once per address, and the workbook still goes to both.
        QCOMPARE(client.sent().size(), 2);
        QCOMPARE(righe, (QStringList{allegatoAssente(dir_.filePath(u"manca.pdf"_s)), kInviato, kInviato}));

        // No address: a message, nothing sent.
        client.clearSent();
        righe.clear();
        // Four empty places, as a company without addresses would have. One message covers the
        // whole call instead of one for each file.
        inviaCentroStampa(client, session_->settings, QStringList(4), files, oggetto, riga);
        QVERIFY(client.sent().isEmpty());
        QCOMPARE(righe, QStringList{kNessunIndirizzo});
    }

    void windowRunAndMail()
    {
        auto smtp = std::make_shared<MemorySmtpClient>();
        // The window asks its factory for a client and gets this one, while the test keeps its own
        // share of the pointer to look at what was sent. Nothing leaves the machine.
        registry_->add(u"prt10h"_s, [smtp](Session& s, WindowRegistry& r) {
            return new Prt10h(s, r, [smtp] { return std::shared_ptr<SmtpClient>(smtp); });
        });
        session_->anno_contabile = 2026;
        session_->settings.prefisso_file = u"ACME"_s;
        session_->settings.server_posta = u"127.0.0.1"_s;
        session_->settings.utente_posta = u"acme@acme.it"_s;
        run(db(), u"UPDATE utenti SET email2 = 'centro@stampa.it' WHERE codutente = 1"_s);
        storeInvoice(db(), 3, 2026, {{u"trxsta"_s, u"S"_s}});
        storeNote(db(), 4, 2);
        auto* w = static_cast<Prt10h*>(registry_->open(u"prt10h"_s));
        // On opening, the window proposes the first waiting number of each kind, so the invoice
        // and the note have to be stored before it is opened.
        QCOMPARE(w->ninizw->text(), u"3"_s);
        QCOMPARE(w->ninizbw->text(), u"4"_s);
        w->Command1->click();
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        // Compared only up to the day, because the time in the name is not fixed here as it is in
        // the other tests.
        QVERIFY(QFileInfo(w->nomefile->text()).fileName().startsWith(u"ACMEF16122026_"_s));
        QVERIFY(QFileInfo::exists(w->nomefile->text()));
        QVERIFY(QFileInfo::exists(w->nomefile2->text()));
        QVERIFY(w->txtStatus->toPlainText().contains(elaborando(3)));
        QCOMPARE(trxsta(u"fatte"_s, 3), u"T"_s);
        QCOMPARE(trxsta(u"bolte"_s, 4), u"T"_s);

        // Both files and the workbook to the one address, a line each.
        w->invia->click();
        QCOMPARE(smtp->sent().size(), 3);
        QCOMPARE(smtp->sent()[2].attachmentName, u"resoconto.xlsx"_s);
        QCOMPARE(w->txtStatus->toPlainText().count(kInviato), 3);

        // A first invoice of the generic customer: the message, the window closed.
        storeInvoice(db(), 5, 2026, {{u"trxsta"_s, u"S"_s}, {u"cliente"_s, 1}});
        // Both ends are set to 5, so the refusal concerns this invoice alone.
        w->ninizw->setText(u"5"_s);
        w->nfinew->setText(u"5"_s);
        // The refusal closes the window during this click, so w must not be used from here on. The
        // checks that follow ask the message list, the registry and the database.
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kClienteGenerico);
        QVERIFY(!isOpen(u"prt10h"_s));
        QCOMPARE(trxsta(u"fatte"_s, 5), u"S"_s);
    }

private:
    // storeInvoice() and storeNote() write article codes into the lines without adding the
    // articles. The tests that look at stati01 add the ones they ask for through this method.
    void title(const QString& code)
    {
        insertRow(db(), u"articoli"_s, {{u"codart"_s, code}, {u"desart"_s, u"TITOLO"_s}});
    }
};

QTEST_MAIN(TestCentreBodies)
#include "tst_centrebodies.moc"
