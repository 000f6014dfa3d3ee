// The return to a distributor on paper: the publisher groups and their
// totals, the page break after 23 counted rows, the line columns by kind,
// the VAT rows and totals, the frame's party, site and bank line, the
// reading of a stored return and the run over a range with its copies.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "printfixture.h"
#include "recordedpages.h"
#include "printing/returnprint.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

// The groups test carries a QList of RigaResa in a data column, and the list is usable there
// because its element type is declared to Qt's meta-type system. The macro specialises a Qt
// template, so it stands outside every namespace and names the type in full.
Q_DECLARE_METATYPE(Printing::RigaResa)

namespace {

// Lets the tests write amounts with a point: the point becomes the comma that the parser is given,
// so "12.50" is read as 12,50. The result is dereferenced unchecked, so the text has to be a valid
// amount.
Currency euro(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text).replace(u'.', u','));
}

// These bank values reappear in frame(), which looks for each of them with its caption on the bank
// line; a change here has to be made there too.
SocietaDdt societa()
{
    SocietaDdt s;
    s.dscutente = u"LIBRERIA DI PROVA"_s;
    s.indirizzo = u"VIA ROMA 1"_s;
    s.cap = u"40100"_s;
    s.localita = u"BOLOGNA"_s;
    s.pr = u"BO"_s;
    s.tel1 = u"051 1"_s;
    s.fax = u"051 2"_s;
    s.piva = u"01234567890"_s;
    s.banca = u"BANCA DI BOLOGNA"_s;
    s.abi = u"05080"_s;
    s.cab = u"02400"_s;
    s.cin = u"X"_s;
    s.conto_bancario = u"000012345"_s;
    return s;
}

// Builds one line as a plain sale, flag V and no discount set; tests then change the flag or the
// discount on the returned copy. The number n makes both the code and the title, so it has to
// differ between lines that a test wants to tell apart.
RigaResa riga(const QString& editore, int n, double quantita = 2, const char* prezzo = "10.00",
              const char* iva = "04")
{
    RigaResa r;
    // Eight fixed digits and n padded to five give a code of 13 characters: n = 4 becomes
    // 9788800000004, the text lineColumns searches for.
    r.articoli = u"97888000%1"_s.arg(n, 5, 10, QChar(u'0'));
    r.descrizione = u"TITOLO %1"_s.arg(n, 3, 10, QChar(u'0'));
    r.unitam = u"PZ"_s;
    r.bflag1 = u"V"_s;
    r.desfor = editore;
    r.quantita = quantita;
    r.prezzo = euro(prezzo);
    // The total is worked out here, before a caller can set a discount, so a later sconto leaves
    // it at the full amount: 3 copies at 12,50 stay 37,50 with sconto 10. A negative quantity
    // gives a negative total, which the "gruppo a zero" case relies on.
    r.totrig = r.prezzo * Currency::fromDouble(quantita);
    r.iva = QString::fromLatin1(iva);
    return r;
}

// The three codes the tests give their lines. Each rate equals its code, so the expected VAT can
// be worked out by eye: code 22 on 100,00 gives 22,00.
AliquoteIva aliquote()
{
    AliquoteIva a;
    a.aggiungi({u"04"_s, u"IVA 4%"_s, 4, u"IVA 4%"_s});
    a.aggiungi({u"10"_s, u"IVA 10%"_s, 10, u"IVA 10%"_s});
    a.aggiungi({u"22"_s, u"IVA 22%"_s, 22, u"IVA 22%"_s});
    return a;
}

// Wraps the given lines, in the order given, in a fixed return that needs no database. No site is
// set, so the frame prints "I D E M" until a test fills sede; the lines are not sorted here, and a
// test of the groups has to pass them already in group order.
ResaStampa resa(const QList<RigaResa>& righe)
{
    ResaStampa d;
    d.numero = 7;
    d.cliente = 4;
    d.dataor = QDate(2026, 6, 15);
    d.causa = u"RESO"_s;
    d.testos = u"DOCUMENTO DI RESO"_s;
    d.piva = u"09876543210"_s;
    d.destinatario = {u"DISTRIBUZIONE NORD"_s, u"VIA PO 2"_s, u"10100"_s, u"TORINO"_s, u"TO"_s};
    d.pagamento = u"Bonifico 30 gg"_s;
    d.aspetto = u"SCATOLE"_s;
    d.colli = 3;
    d.porto = u"FRANCO"_s;
    d.acura = u"MITTENTE"_s;
    d.note = u"RESA CONCORDATA"_s;
    d.righe = righe;
    d.aliquote = aliquote();
    return d;
}

// Prints a return on a recording device and gives back its drawing calls as text, one per line,
// such as: text 410 556 "30,00". Positions in the tests are in the 520 by 680 scale set here, so
// changing it would move what they look for. The page count goes to pagine when the caller wants
// it.
QString record(const ResaStampa& d, int* pagine = nullptr, const SocietaDdt* s = nullptr)
{
    const SocietaDdt soc = societa();
    RecordingDevice rec;
    Page page(rec);
    page.setScale(520, 680);
    const int n = stampaPagineResa(page, s ? s : &soc, d);
    if (pagine) *pagine = n;
    // The document is ended before the recording is read, so the text returned is that of a
    // finished job.
    page.endDoc();
    return rec.text();
}

// Keeps the recorded lines that match, in the order they were printed. The pattern may match
// anywhere in a line, so callers anchor it: "^text 4 " with its closing space finds x = 4 and
// leaves out 402 or 430.
QStringList texts(const QString& all, const QString& pattern)
{
    QStringList out;
    const QRegularExpression re(pattern);
    for (const QString& l : all.split(u'\n'))
        if (re.match(l).hasMatch()) out << l;
    return out;
}

const QString kTotale = u"Totale Editore"_s;

} // namespace

// The tests of the body and the frame build a return in memory and read the recorded drawing;
// those of the reading and the run store rows in a temporary database first. Every database test
// calls openDb itself and skips when it returns false, so the others still run where no database
// can be had.
class TestReturnPrint : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    // Usable once openDb has created the installation; before that inst_ is null.
    Database& db() { return inst_->db(); }
    // Creates a new installation, fills it with the shared print data and adds what the returns
    // need. Distributor 4 and customer 4 both exist, each with a site 1, so the same codes on a
    // return lead to different names according to the archi of its type. The two VAT numbers
    // differ as well, which shows a mix-up of the two tables.
    bool openDb()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) return false;
        fillPrintData(db());
        const QStringList sql{
            // The set-up's return type, a distributor's (`archi` "F").
            u"UPDATE tipodoc SET testos = 'DOCUMENTO DI RESO' WHERE coddoc = 'DDTRESFOR'"_s,
            u"INSERT INTO tipodoc (coddoc, dscdoc, numeratore, archi, testos, stafi, posi) VALUES "
            "('RESCLI', 'Reso a cliente', 'B2', 'C', 'RESO CLIENTE', 'NO', 'R')"_s,
            u"INSERT INTO sedid (coddis, codsed, desede, indirizzo, cap, citta, provincia) VALUES "
            "(4, 1, 'MAGAZZINO TORINO', 'VIA DORA 5', '10152', 'TORINO', 'TO')"_s,
            u"UPDATE distributori SET piva = '11122233344' WHERE coddistrib = 4"_s,
            u"UPDATE utenti SET banca = 'BANCA DI BOLOGNA', abi = '05080', cab = '02400', cin = 'X', "
            "conto_bancario = '000012345', cc = '/cartella/fe' WHERE codutente = 1"_s,
        };
        for (const QString& s : sql) {
            try {
                run(db(), s);
            } catch (const DbError& e) {
                // The database's full message is logged before the exception goes on, so a failed
                // set-up statement stops the test with its cause in the log.
                qWarning() << e.fullText();
                throw;
            }
        }
        return true;
    }
    // Stores a return and its lines with the codes that leggiResa and stampaResi look up: company
    // 1, series B2, and the year and number given. Party 4 and site 1 are the same for every
    // return, so the type alone decides whom it is addressed to.
    void storeResa(qint32 numero, int righe = 1, const QString& tipo = u"DDTRESFOR"_s, qint16 anno = 2026)
    {
        insertRow(db(), u"reste"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"codtipdoc"_s, u"B2"_s},
                   {u"tipodoc"_s, fixedText(tipo, 13)}, {u"dataor"_s, QDate(anno, 6, 15)}, {u"cliente"_s, 4},
                   {u"codsede"_s, 1}, {u"codpagamento"_s, 13}, {u"causa"_s, u"RESO"_s},
                   {u"aspetto"_s, u"SCATOLE"_s}, {u"colli"_s, 2}});
        // Odd lines go to BETA and even ones to ALFA, so the stored order is not the printed
        // order: with three lines, title 2 comes first under ALFA, then 1 and 3 under BETA. A
        // single line has BETA alone.
        for (int n = 1; n <= righe; ++n)
            insertRow(db(), u"resmo"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"codtipdoc"_s, u"B2"_s},
                       {u"bns"_s, n}, {u"articoli"_s, u"97888000%1"_s.arg(n, 5, 10, QChar(u'0'))},
                       {u"descrizione"_s, u"TITOLO %1"_s.arg(n)}, {u"desfor"_s, n % 2 ? u"BETA"_s : u"ALFA"_s},
                       {u"quantita"_s, 2}, {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(10))},
                       {u"sconto"_s, 0.0}, {u"totrig"_s, QVariant::fromValue(Currency::fromWhole(20))},
                       {u"iva"_s, u"04"_s}, {u"bflag1"_s, u"V"_s}, {u"unitam"_s, u"PZ"_s}});
    }

private slots:
    // Qt runs this after each test and each data row, so no stored return is left over for the
    // next; with no installation opened the reset does nothing.
    void cleanup() { inst_.reset(); }

    // ---- the body ----

    void golden()
    {
        // The golden return puts the special lines together: a discount, goods given as discount
        // (S), a free copy (O), a quantity of 0, three publishers and three VAT codes. Any change
        // in position, font or text shows as a difference from the stored file.
        RigaResa sconto = riga(u"ALFA EDIZIONI"_s, 2, 3, "12.50");
        sconto.sconto = 10;
        RigaResa merce = riga(u"ALFA EDIZIONI"_s, 3, 1, "8.00");
        merce.bflag1 = u"S"_s;
        RigaResa omaggio = riga(u"BETA LIBRI"_s, 4, 1, "9.00");
        omaggio.bflag1 = u"O"_s;
        const ResaStampa d = resa({riga(u"ALFA EDIZIONI"_s, 1), sconto, merce, omaggio,
                                   riga(u"BETA LIBRI"_s, 5, 0), riga(u"BETA LIBRI"_s, 6, 1, "20.00", "10"),
                                   riga(u"GAMMA"_s, 7, 1, "30.00", "22")});
        QUILLMAR_COMPARE_GOLDEN(record(d), u"printing/resa_editori.txt"_s);
    }

    // One publisher with four lines, one of each kind, so that each column can be checked by the
    // row it stands on. The row is not written as a number: it is taken from the line that prints
    // the item's code, the third word of the recorded call.
    void lineColumns()
    {
        RigaResa sconto = riga(u"A"_s, 1, 3, "12.50");
        sconto.sconto = 10;
        RigaResa merce = riga(u"A"_s, 2, 1, "8.00");
        merce.bflag1 = u"S"_s;
        RigaResa omaggio = riga(u"A"_s, 3, 1, "9.00");
        omaggio.bflag1 = u"O"_s;
        const QString all = record(resa({sconto, merce, omaggio, riga(u"A"_s, 4, 0)}));
        // Heading at 226; rows 4 units below where the last line ended.
        const QStringList l = all.split(u'\n');
        // Discount 10: nothing under "SC.", quantity x price in full.
        QVERIFY(has(all, u"text 430 %1 \"        37,50\""_s.arg(texts(all, u"^text 4 \\d+ \"9788800000001\""_s)[0].section(u' ', 2, 2))));
        QCOMPARE(texts(all, u"^text 402 "_s).size(), 3);   // the caption "SC.", "SM", "OM"
        QCOMPARE(texts(all, u"\"SM\"$"_s).size(), 1);
        QCOMPARE(texts(all, u"\"OM\"$"_s).size(), 1);
        // The goods discount has a descriptive row of its own, printed once, beside the SM mark on
        // its line.
        QCOMPARE(texts(all, u"\"Sconto Merce\"$"_s).size(), 1);
        // The free copy taken off the sold code it shares, as the return's totals take it.
        QVERIFY(!texts(all, u"^text 430 \\d+ \"        -9,00\"$"_s).isEmpty());
        // Quantity 0: code, description, unit only.
        const QString y4 = texts(all, u"^text 4 \\d+ \"9788800000004\""_s)[0].section(u' ', 2, 2);
        QCOMPARE(texts(all, u"^text \\d+ %1 "_s.arg(y4)).size(), 3);
        // Group: 37,50 + 8,00 + 9,00; copies 3 + 1 + 1 (the goods discount counted).
        QVERIFY(!texts(all, u"^text 440 \\d+ \"54,50  --------\"$"_s).isEmpty());
        QCOMPARE(linesAt(all, 450, 538), QStringList{u"\"5\""_s});
        // The return's figures, as its editor stores them: 37,50 less the free
        // copy's 9,00 at 4 % (1,14), the free copy's VAT in a row of its own
        // (0,36); the rows add up to the totals.
        QCOMPARE(linesAt(all, 410, 516), QStringList{u"\"28,50\""_s});
        QCOMPARE(linesAt(all, 141, 520), QStringList{u"\"28,50\""_s});
        QCOMPARE(linesAt(all, 241, 520), QStringList{u"\"1,14\""_s});
        QCOMPARE(linesAt(all, 35, 550), QStringList{u"\"Omaggio\""_s});
        QCOMPARE(linesAt(all, 241, 550), QStringList{u"\"0,36\""_s});
        // The VAT is the sum of both rows, 1,14 + 0,36 = 1,50, and the amount due is 28,50 + 1,50
        // = 30,00. The goods discount's 8,00 is in neither figure, though the publisher's total
        // above includes it.
        QCOMPARE(linesAt(all, 370, 538), QStringList{u"\"1,50\""_s});
        QCOMPARE(linesAt(all, 410, 556), QStringList{u"\"30,00\""_s});
        Q_UNUSED(l);
    }

    void groups_data()
    {
        QTest::addColumn<QList<RigaResa>>("righe");
        QTest::addColumn<QStringList>("editori");   // the headings in order
        QTest::addColumn<QStringList>("totali");    // the group totals' values in order
        // Each group's total starts afresh: 2 copies at 10,00 make 20,00 for ALFA, and 1 copy
        // makes 10,00 for BETA.
        QTest::newRow("cambio editore") << QList<RigaResa>{riga(u"ALFA"_s, 1), riga(u"BETA"_s, 2, 1)}
                                        << QStringList{u"ALFA"_s, u"BETA"_s}
                                        << QStringList{u"20,00"_s, u"10,00"_s};
        // Publishers are compared on their first 10 characters. "EDITORIALE" is exactly 10 long,
        // so both names fall into one group, headed by the first, with 20,00 + 20,00 = 40,00.
        QTest::newRow("simili in 10") << QList<RigaResa>{riga(u"EDITORIALE ALFA"_s, 1), riga(u"EDITORIALE BETA"_s, 2)}
                                      << QStringList{u"EDITORIALE ALFA"_s} << QStringList{u"40,00"_s};
        // A line without a publisher stays in the group already open, with no heading of its own,
        // and its 20,00 is added to ALFA's.
        QTest::newRow("senza editore") << QList<RigaResa>{riga(u"ALFA"_s, 1), riga(QString(), 2)}
                                       << QStringList{u"ALFA"_s} << QStringList{u"40,00"_s};
        // A group of quantity 0 has no total and carries nothing on.
        RigaResa resoZero = riga(u"ALFA"_s, 1, 2);
        // ALFA is worth 20,00 - 10,00 = 10,00 with 2 - 2 = 0 copies, so the quantity and not the
        // value withholds its total. The 10,00 expected is BETA's own; had ALFA's value been
        // carried on, it would read 20,00.
        RigaResa resoMeno = riga(u"ALFA"_s, 2, -2, "5.00");   // value 10,00, quantity 0
        QTest::newRow("gruppo a zero") << QList<RigaResa>{resoZero, resoMeno, riga(u"BETA"_s, 3, 1)}
                                       << QStringList{u"ALFA"_s, u"BETA"_s} << QStringList{u"10,00"_s};
        // A last group worth nothing ends without its total.
        QTest::newRow("ultimo a zero") << QList<RigaResa>{riga(u"ALFA"_s, 1), riga(u"BETA"_s, 2, 1, "0.00")}
                                       << QStringList{u"ALFA"_s, u"BETA"_s} << QStringList{u"20,00"_s};
    }

    void groups()
    {
        QFETCH(QList<RigaResa>, righe);
        QFETCH(QStringList, editori);
        QFETCH(QStringList, totali);
        const QString all = record(resa(righe));
        QStringList headings, values;
        for (const QString& l : texts(all, u"^text 4 \\d+ \"EDITORE: "_s)) headings << l.section(u"EDITORE: "_s, 1).chopped(1);
        // The recorded text holds the value and the dashes after it, as in "54,50  --------"; the
        // part between the quotes is cut at the first space to leave 54,50.
        for (const QString& l : texts(all, u"^text 440 "_s)) values << l.section(u'"', 1, 1).section(u' ', 0, 0);
        QCOMPARE(headings, editori);
        QCOMPARE(values, totali);
        // The captions are counted too, since a caption printed without its value would escape the
        // comparison above.
        QCOMPARE(texts(all, kTotale).size(), totali.size());
    }

    void pages_data()
    {
        QTest::addColumn<int>("titoli");
        QTest::addColumn<int>("pagine");
        QTest::addColumn<int>("suPrima");   // title rows on page 1
        // The publisher's heading takes one of the 23 rows, so 21 titles make 22 and still leave
        // the total and the foot on page 1.
        QTest::newRow("21") << 21 << 1 << 21;
        // The heading and 22 titles fill the page; total and foot go on the next.
        QTest::newRow("22") << 22 << 2 << 22;
        QTest::newRow("23") << 23 << 2 << 22;
        // Page 1 takes 22 titles and page 2 the other 23, which fills it, so the total and the
        // foot need a third page.
        QTest::newRow("45") << 45 << 3 << 22;
    }

    void pages()
    {
        QFETCH(int, titoli);
        QFETCH(int, pagine);
        QFETCH(int, suPrima);
        QList<RigaResa> righe;
        // A single publisher for all titles keeps the count simple: one heading, one total, and
        // page breaks caused by the titles alone.
        for (int n = 1; n <= titoli; ++n) righe << riga(u"ALFA"_s, n);
        int n = 0;
        const QString all = record(resa(righe), &n);
        QCOMPARE(n, pagine);
        const QStringList p1 = pageLines(all, 1);
        QCOMPARE(countMatching(p1, u"^text 4 \\d+ \"978"_s), suPrima);
        QCOMPARE(countMatching(p1, u"EDITORE: ALFA"_s), 1);
        for (int p = 1; p <= pagine; ++p) {
            const QStringList lines = pageLines(all, p);
            QVERIFY(lines.contains(u"text 485 177 \" %1 \""_s.arg(p)));
            QVERIFY(lines.contains(u"text 350 70 \"RESA\""_s));
            // The foot's values on the last page only.
            QCOMPARE(countMatching(lines, u"^text 410 556 "_s), p == pagine ? 1 : 0);
            QCOMPARE(countMatching(lines, kTotale), p == pagine ? 1 : 0);
        }
        // The last group's total after a break that followed the last line
        // prints at the frame's size 10; otherwise at the lines' 8.
        QString font;
        // The recording notes a font when it is set, not with each text, so the last font line
        // before the total is the one the total is printed in.
        for (const QString& l : pageLines(all, pagine)) {
            if (l.startsWith(u"font "_s)) font = l;
            if (l.contains(kTotale)) break;
        }
        // The remainder is 0 when the titles exactly fill a page: 22 gives 0 and 45 gives 23 % 23
        // = 0, hence size 10. 21 gives -1 and 23 gives 1, both other than 0, hence size 8.
        QCOMPARE(font, (titoli - 22) % 23 == 0 ? u"font \"times new roman\" 10 bold"_s : u"font \"times new roman\" 8 bold"_s);
    }

    void vatRows_data()
    {
        QTest::addColumn<QStringList>("codici");
        QTest::addColumn<QList<int>>("ys");
        QTest::newRow("una") << QStringList{u"04"_s} << QList<int>{520};
        // Each VAT code has a row of its own, 10 units below the one before, starting at 520.
        QTest::newRow("tre") << QStringList{u"04"_s, u"10"_s, u"22"_s} << QList<int>{520, 530, 540};
    }

    void vatRows()
    {
        QFETCH(QStringList, codici);
        QFETCH(QList<int>, ys);
        QList<RigaResa> righe;
        int n = 0;
        // One copy at 100,00 per code makes each taxable amount 100,00. The byte array is a
        // temporary that lasts until the end of the statement, long enough because riga copies the
        // text into a QString.
        for (const QString& c : codici) righe << riga(u"ALFA"_s, ++n, 1, "100.00", c.toLatin1().constData());
        const QString all = record(resa(righe));
        for (qsizetype i = 0; i < codici.size(); ++i) {
            QCOMPARE(linesAt(all, 5, ys[i]), QStringList{u"\"%1\""_s.arg(codici[i])});
            QCOMPARE(linesAt(all, 141, ys[i]), QStringList{u"\"100,00\""_s});
        }
        // With all three codes the VAT is 4,00 + 10,00 + 22,00 = 36,00 and the amount due 300,00 +
        // 36,00 = 336,00. The 22,00 at 540 shows that each row uses its own rate.
        if (codici.size() == 3) {
            QCOMPARE(linesAt(all, 241, 540), QStringList{u"\"22,00\""_s});
            QCOMPARE(linesAt(all, 410, 516), QStringList{u"\"300,00\""_s});
            QCOMPARE(linesAt(all, 370, 538), QStringList{u"\"36,00\""_s});
            QCOMPARE(linesAt(all, 410, 556), QStringList{u"\"336,00\""_s});
        }
    }

    // ---- the frame ----

    void frame()
    {
        ResaStampa d = resa({riga(u"ALFA"_s, 1)});
        const QString all = record(d);
        QCOMPARE(linesAt(all, 15, 112), QStringList{u"\"I D E M\""_s});
        QCOMPARE(linesAt(all, 280, 112), QStringList{u"\"DISTRIBUZIONE NORD\""_s});
        QCOMPARE(linesAt(all, 300, 45), QStringList{u"\"DOCUMENTO DI RESO        \""_s});
        QCOMPARE(linesAt(all, 51, 172), QStringList{u"\"COD.AG.\""_s});
        // The caption COD.AG. is printed but its box stays empty: no text starts between x = 52
        // and 79 on the row of values.
        QCOMPARE(countMatching(all.split(u'\n'), u"^text (5[2-9]|6\\d|7\\d) 177 "_s), 0);
        QCOMPARE(linesAt(all, 5, 177), QStringList{u"\" 4 \""_s});
        // The bank's coordinates: 10 after its name, then 50-unit steps.
        const QStringList abi = texts(all, u"\"Abi: 05080\"$"_s);
        QCOMPARE(abi.size(), 1);
        const int x = abi[0].section(u' ', 1, 1).toInt();
        {
            // The bank's name has a width that depends on the font, so the expected x is measured
            // and not written down: a second page with the same scale, font, size and starting
            // point prints the name, and the place where it ends is read back. A change of font on
            // the bank line has to be repeated here.
            RecordingDevice probe;
            Page page(probe);
            page.setScale(520, 680);
            page.setFontName(u"times new roman"_s);
            page.setFontSize(10);
            page.moveTo(175, 197);
            page.print(u"BANCA DI BOLOGNA"_s);
            QCOMPARE(x, wholeUnits(page.currentX()) + 10);
        }
        QCOMPARE(linesAt(all, x + 50, 197), QStringList{u"\"Cab: 02400\""_s});
        QCOMPARE(linesAt(all, x + 100, 197), QStringList{u"\"Cin: X\""_s});
        // The account stands 140 units from the Abi, that is 40 after the Cin and not 50.
        QCOMPARE(linesAt(all, x + 140, 197), QStringList{u"\"C/C: 000012345\""_s});

        // With a site set, its name takes the place of "I D E M" in the same box.
        d.sede = IndirizzoDdt{u"MAGAZZINO TORINO"_s, u"VIA DORA 5"_s, u"10152"_s, u"TORINO"_s, u"TO"_s};
        const QString conSede = record(d);
        QCOMPARE(linesAt(conSede, 15, 112), QStringList{u"\"MAGAZZINO TORINO\""_s});
        QVERIFY(!texts(conSede, u"\"VIA DORA 5\"$"_s).isEmpty());
    }

    // ---- reading and the run ----

    void reading()
    {
        if (!openDb()) QSKIP("no database");
        storeResa(7, 3);
        auto d = leggiResa(db(), 1, 7, 2026, u"B2"_s);
        QVERIFY(d);
        // "F": the distributor and its site.
        QCOMPARE(d->destinatario.nome, u"DISTRIBUZIONE NORD"_s);
        // This number was given to distributor 4 by openDb and differs from customer 4's, so it
        // proves that the VAT number comes from the same table as the name.
        QCOMPARE(d->piva, u"11122233344"_s);
        QVERIFY(d->sede && d->sede->nome == u"MAGAZZINO TORINO"_s);
        QCOMPARE(d->testos.trimmed(), u"DOCUMENTO DI RESO"_s);
        QCOMPARE(d->pagamento, u"Bonifico 30 gg"_s);
        // By publisher, then description.
        QCOMPARE(d->righe.size(), 3);
        QCOMPARE(d->righe[0].desfor, u"ALFA"_s);
        // Titles 1 and 3 are both BETA's; title 1 coming first shows the order by description
        // within the publisher.
        QCOMPARE(d->righe[1].desfor, u"BETA"_s);
        QCOMPARE(d->righe[1].descrizione, u"TITOLO 1"_s);
        // Another kind of type: the customer and the customer's site.
        storeResa(8, 1, u"RESCLI"_s);
        d = leggiResa(db(), 1, 8, 2026, u"B2"_s);
        QCOMPARE(d->destinatario.nome, u"BIBLIOTECA COMUNALE"_s);
        QVERIFY(d->sede && d->sede->nome == u"SEDE DI VIA VERDI"_s);
        // A type not found: no heading, never another document's.
        run(db(), u"UPDATE reste SET tipodoc = 'NESSUNO' WHERE numero = 8"_s);
        d = leggiResa(db(), 1, 8, 2026, u"B2"_s);
        QVERIFY(d->testos.isEmpty());
        QCOMPARE(d->destinatario.nome, u"BIBLIOTECA COMUNALE"_s);
        // Number 9 was not stored, and the reading gives an empty result instead of a return with
        // blank fields.
        QVERIFY(!leggiResa(db(), 1, 9, 2026, u"B2"_s));
        // The company's bank account, not the folder kept in `cc`.
        QCOMPARE(leggiSocietaDdt(db(), 1)->conto_bancario, u"000012345"_s);
    }

    // A return of the set-up's type, as the editor and the terminal import
    // write it (a distributor's code and one of its sites), names the
    // distributor and its `sedid` site; a customer's type names the customer
    // and the customer's site under the same codes.
    void partyOfTheType_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("archi");
        QTest::addColumn<QString>("destinatario");
        QTest::addColumn<QString>("indirizzo");
        QTest::addColumn<QString>("sede");
        QTest::addColumn<QString>("piva");
        QTest::newRow("set-up type") << u"DDTRESFOR"_s << u"F"_s << u"DISTRIBUZIONE NORD"_s << u"VIA PO 2"_s
                                     << u"MAGAZZINO TORINO"_s << u"11122233344"_s;
        QTest::newRow("customer type") << u"RESCLI"_s << u"C"_s << u"BIBLIOTECA COMUNALE"_s << u"PIAZZA GRANDE 1"_s
                                       << u"SEDE DI VIA VERDI"_s << u"09876543210"_s;
    }
    void partyOfTheType()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, destinatario);
        QFETCH(QString, indirizzo);
        QFETCH(QString, sede);
        QFETCH(QString, piva);
        if (!openDb()) QSKIP("no database");
        // The type's archi is read back from the database first: the parties expected below follow
        // from it, and a change in the set-up data then fails here, at its cause.
        QTEST(scalar(db(), u"SELECT archi FROM tipodoc WHERE coddoc = :c"_s, {{u"c"_s, tipo}}).toString().trimmed(),
              "archi");
        storeResa(7, 1, tipo);
        QStringList jobs;
        RichiestaStampaResi r{1, 2026, u"B2"_s, 7, 7};
        r.copie = 1;
        // The run opens its devices through this function. Each one adds its recording to jobs,
        // which is declared first so that it outlives them.
        r.apri = [&](const QString&) { return std::make_unique<KeptRecording>(jobs); };
        QCOMPARE(stampaResi(db(), r).lavori, 1);
        QCOMPARE(jobs.size(), 1);
        const QString& all = jobs[0];
        const auto quoted = [](const QString& t) { return QStringList{u'"' + t + u'"'}; };
        QCOMPARE(linesAt(all, 280, 112), quoted(destinatario));
        QCOMPARE(linesAt(all, 15, 112), quoted(sede));
        QCOMPARE(linesAt(all, 85, 177), quoted(piva));
        QCOMPARE(linesAt(all, 5, 177), QStringList{u"\" 4 \""_s});
        // The address is looked for as a whole text and has to be there once, so one party's
        // address under the other's name would fail.
        QCOMPARE(texts(all, u"\"%1\"$"_s.arg(indirizzo)).size(), 1);
    }

    void runs_data()
    {
        QTest::addColumn<int>("da");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("copie");
        QTest::addColumn<QStringList>("numeri");   // the number on each job, in order
        QTest::addColumn<QList<qint32>>("mancanti");
        // The copies of one number come together, 7 7 8 8 9 9, and not as the whole range printed
        // twice.
        QTest::newRow("7-9 x2") << 7 << 9 << 2 << QStringList{u"7"_s, u"7"_s, u"8"_s, u"8"_s, u"9"_s, u"9"_s}
                                << QList<qint32>{};
        // A range that runs backwards prints nothing and reports no number as missing.
        QTest::newRow("9-7") << 9 << 7 << 2 << QStringList{} << QList<qint32>{};
        // 10 is stored for 2025 and not for 2026, so it is reported as missing while the run goes
        // on to 11.
        QTest::newRow("mancante") << 9 << 11 << 1 << QStringList{u"9"_s, u"11"_s} << QList<qint32>{10};
        // Return 7 exists, so the empty list of missing numbers shows that 0 copies is not taken
        // for a return not found.
        QTest::newRow("copie 0") << 7 << 7 << 0 << QStringList{} << QList<qint32>{};
        // Return numbers go beyond a 16-bit integer, whose highest value is 32767; a narrower type
        // anywhere on the way would lose 40000.
        QTest::newRow("oltre 32767") << 40000 << 40000 << 1 << QStringList{u"40000"_s} << QList<qint32>{};
    }

    void runs()
    {
        QFETCH(int, da);
        QFETCH(int, a);
        QFETCH(int, copie);
        QFETCH(QStringList, numeri);
        QFETCH(QList<qint32>, mancanti);
        if (!openDb()) QSKIP("no database");
        // Return 8 has 30 lines, more than the 23 rows of a page, so the jobs after it show
        // whether the page number starts again from 1.
        for (int n : {7, 8, 9, 11, 40000}) storeResa(n, n == 8 ? 30 : 1);
        storeResa(10, 1, u"DDTRESFOR"_s, 2025);   // another year's
        QStringList jobs, opened;
        RichiestaStampaResi r{1, 2026, u"B2"_s, da, a};
        r.copie = copie;
        r.stampante = u"HP Ufficio"_s;
        r.apri = [&](const QString& name) {
            opened << name;
            return std::make_unique<KeptRecording>(jobs);
        };
        const EsitoStampaResi e = stampaResi(db(), r);
        QStringList got;
        for (const QString& j : jobs) {
            // The number is printed with spaces around it, so the quotes and spaces are removed
            // before comparing. When nothing stands at that place value(0) gives an empty string,
            // and the comparison fails without an index out of range.
            got << linesAt(j, 425, 177).value(0).remove(u'"').trimmed();
            // Every job's pages from 1.
            QVERIFY(j.contains(u"text 485 177 \" 1 \""_s));
        }
        QCOMPARE(got, numeri);
        QCOMPARE(e.lavori, numeri.size());
        QCOMPARE(e.mancanti, mancanti);
        QCOMPARE(opened.size(), numeri.size());
        if (!mancanti.isEmpty()) QVERIFY(e.messaggio().contains(u"10"_s));
        else QVERIFY(e.messaggio().isEmpty());
        // With two copies each, jobs 0 and 1 are return 7 and job 2 is the first copy of return 8.
        if (da == 7 && a == 9) QVERIFY(jobs[2].contains(u"text 485 177 \" 2 \""_s));   // 30 lines: two pages
    }

    void pdf()
    {
        if (!openDb()) QSKIP("no database");
        // Two lines are needed for the text checked below: the first is BETA's, and ALFA appears
        // with the second.
        storeResa(7, 2);
        QTemporaryDir tmp;
        Printers printers(tmp.path());
        const QString file = tmp.filePath(u"resa.pdf"_s);
        RichiestaStampaResi r{1, 2026, u"B2"_s, 7, 7};
        r.copie = 1;
        // The printer's name is ignored and a PDF file is opened in its place, so the same run is
        // checked on a real output device. The return type is written out to match what the
        // request's opener gives back, a pointer to the base device.
        r.apri = [&](const QString&) -> std::unique_ptr<PageDevice> { return printers.openPdf(file); };
        QCOMPARE(stampaResi(db(), r).lavori, 1);
        const QString text = pdfText(file);
        QVERIFY2(text.contains(u"RESA"_s) && text.contains(u"NETTO A PAGARE"_s), qPrintable(text));
        QVERIFY2(text.contains(u"EDITORE: ALFA"_s) && text.contains(u"MAGAZZINO TORINO"_s), qPrintable(text));
    }
};

QTEST_MAIN(TestReturnPrint)
#include "tst_returnprint.moc"
