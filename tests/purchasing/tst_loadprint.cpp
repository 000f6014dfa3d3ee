// The load's counter-invoice (prt16) through the recording device: golden
// page, rows 12 apart from 110 to 578 and the 41st on page 2, the totals
// alone under a page header, the closing box, the first three VAT slots with
// the stored totals, cut texts, empty cells and the quantity total; the
// window's printer list, copies, a missing load and the hand-over to ord09;
// one PDF read back.

#include "golden.h"
#include "loadfixture.h"
#include "print/page.h"
#include "printextent.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "purchasing/ddtnoteprint.h"
#include "purchasing/prt16.h"
#include "purchasing/windows.h"
#include "windowfixture.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {

// The recording split at its pages.
QStringList pagine(const QString& rec)
{
    // The split eats the page marks themselves, so the first piece is what precedes page 1, the
    // "begin" line, and is dropped. A recording without pages gives an empty list.
    QStringList out = rec.split(QRegularExpression(u"\\npage \\d+\\n"_s));
    out.removeFirst();
    return out;
}

// The tops of the row boxes of the code column (pen 1) on one page.
QList<int> righeDi(const QString& pagina)
{
    QList<int> out;
    // Only boxes from x 10 to 50 with pen 1 match: the closing box runs to 430 and the title row
    // uses pen 3, so neither counts as a row. Multiline lets ^ and $ anchor at each recorded line.
    static const QRegularExpression re(u"^box 10 (\\d+) 50 (\\d+) pen 1$"_s, QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(pagina); it.hasNext();) out << it.next().captured(1).toInt();
    return out;
}

// The column-title row's top on one page.
int titoliDi(const QString& pagina)
{
    static const QRegularExpression re(u"^box 10 (\\d+) 50 \\d+ pen 3$"_s, QRegularExpression::MultilineOption);
    // Stays -1 when the page has no title row, so a comparison with the expected top fails.
    int top = -1;
    for (auto it = re.globalMatch(pagina); it.hasNext();) top = it.next().captured(1).toInt();
    return top;
}

// The texts printed at X and Y.
QStringList testiA(const QString& rec, const QString& xy)
{
    QStringList out;
    // The blank after the position keeps "12 61" from also matching "12 610". The returned text
    // keeps its quotes, which is why expected values carry them; an empty list means nothing was
    // printed there.
    for (const QString& l : rec.split(u'\n'))
        if (l.startsWith(u"text "_s + xy + u' ')) out << l.mid(l.indexOf(u'"'));
    return out;
}

} // namespace

// QObject has to be the first base for moc. Every test runs between init, which fills a fresh
// start with load 7's header and no lines, and cleanup; a test adds the lines it needs.
class TestLoadPrint : public QObject, WindowFixture {
    Q_OBJECT
public:
    TestLoadPrint() : WindowFixture(kOggiCarico) {}

private:
    Database& db() { return inst_->db(); }

    // Amounts are stored in ten-thousandths: totimp 1234567 prints as 123,46, arro -100 as -0,01,
    // and totale 1283950 (1234567 + 49383) as 128,40. The supplier name stored here differs from
    // the one smallLoad expects after "distrib", so a print that took it from the header would
    // fail.
    void testata(qint32 numero = 7)
    {
        run(db(), u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore, numfa, datafa, "
                  "spese, arro, sconto1, sconto2, imp01, iva01, ims01, totimp, totiva, totale) VALUES (1, 2026, :n, "
                  "'FATTACQIMM', '2026-06-10', 1, 'ALTRO NOME', 123, '2026-06-14', 25000, -100, 2.5, 0, 1234567, '04', "
                  "49383, 1234567, 49383, 1283950)"_s,
            {{u"n"_s, numero}});
    }
    void riga(int bns, const QVariant& quanci = 3.0, const QVariant& costof = qint64(140000),
              const QString& descrizione = QString(), const QString& desgru = u"MONDADORI"_s, qint32 numero = 7)
    {
        run(db(), u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, articoli, descrizione, desgru, unitam, quanci, "
                  "costob, sc1ord, sc2ord, sc3ord, bflag2, costof, totrig, iva) VALUES (1, 2026, :n, :b, :a, :d, :g, "
                  "'PZ', :q, 200000, 30, 0, 0, '10+1', :f, 420000, '04')"_s,
            {{u"n"_s, numero}, {u"b"_s, bns}, {u"a"_s, u"97888046%1"_s.arg(bns, 5, 10, QChar(u'0'))},
             {u"d"_s, descrizione.isEmpty() ? u"TITOLO %1"_s.arg(bns) : descrizione}, {u"g"_s, desgru},
             {u"q"_s, quanci}, {u"f"_s, costof}});
    }
    // Each line takes the default 3 copies, so n lines give a quantity total of 3n.
    void righe(int n)
    {
        for (int i = 1; i <= n; ++i) riga(i);
    }
    Controfattura documento(qint32 numero = 7)
    {
        std::optional<Controfattura> c = leggiControfattura(db(), 1, 2026, numero);
        // QVERIFY returns without a value and cannot be used in a function that returns one;
        // qFatal ends the whole run instead.
        if (!c) qFatal("no load");
        // The date and the company name are set by hand so the recorded page compares equal on
        // every run.
        c->oggi = kOggiCarico;
        c->des_utente = u"LIBRERIA DI PROVA"_s;
        return *c;
    }
    // The device is declared before the page that draws on it, so it outlives the page, and the
    // document is ended before its text is read.
    QString registra(const Controfattura& c)
    {
        RecordingDevice rec;
        Page page(rec);
        stampaControfattura(page, c);
        page.endDoc();
        return rec.text();
    }
    // First and last number are the same, so the range holds one load. The result is null if the
    // registry gives back no Prt16.
    Prt16* apri(qint32 numero)
    {
        OpenRequest p;
        p.values.insert(u"num_da"_s, numero);
        p.values.insert(u"num_a"_s, numero);
        p.values.insert(u"anno_carico"_s, 2026);
        return qobject_cast<Prt16*>(registry_->open(u"prt16"_s, p));
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerPurchasingWindows)) QSKIP(qPrintable(skipReason()));
        fillLoadData(db());
        session_->cod_utente = 1;
        // Differs from the load's year 2026, so the year the window shows has to come from the
        // request and not from the session.
        session_->anno_contabile = 2025;
        testata();
    }
    void cleanup() { stop(); }

    // 60 rows with 13-digit codes, long publishers and descriptions: every
    // cell's text ends inside its box (the EAN no longer runs into the
    // publisher's column).
    void everyCellInsideItsBox()
    {
        // Sixty rows spill over to a second page, so the check covers both. W is a wide letter,
        // which strains the description column.
        for (int i = 1; i <= 60; ++i)
            riga(i, 1234.0, qint64(12345678), u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"_s, u"MONDADORI EDITORE"_s);
        RecordedPrint p = readRecording(registra(documento()));
        QList<PrintedText> righe;
        // Keeps the table rows only: their texts start at y 112, two below the first row's top,
        // and the closing band starts at 600.
        for (const PrintedText& t : p.texts)
            if (t.y >= 108 && t.y < 600) righe << t;
        // Guards the check below, which would pass without testing anything if the filter left no
        // texts.
        QVERIFY(righe.size() >= 60 * 5);
        p.texts = righe;
        const QStringList fuori = outsideBoxes(p);
        QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(u'\n')));
    }

    // Two lines, one with empty cells; five VAT slots of which three print;
    // the long texts cut; the quantity total summed from the lines.
    void smallLoad()
    {
        riga(1, 3.0, qint64(140000), u"UNA DESCRIZIONE DI QUARANTA CARATTERI..."_s, u"MONDADORI EDITORE"_s);
        // Typed nulls store NULL in both columns; leaving the arguments out would store the
        // defaults 3 and 140000.
        riga(2, QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<qint64>()));
        riga(3, 4.0);
        // Slots 4 and 5 are filled so that their absence from the page can be checked. totimp is
        // left as it was, so a total summed from the slots would not print 123,46.
        run(db(), u"UPDATE testaof SET imp02 = 100000, iva02 = '22', ims02 = 22000, imp03 = 50000, iva03 = '10', "
                  "ims03 = 5000, imp04 = 70000, iva04 = '05', ims04 = 3500, imp05 = 10000, iva05 = '00', ims05 = 0"_s);
        Controfattura c = documento();
        // The print keeps 25 characters, the last of them the blank after "UN".
        c.des_utente = u"LIBRERIA DI PROVA CON UN NOME LUNGO"_s;
        const QString rec = registra(c);
        QVERIFY(rec.startsWith(u"begin 450x650"_s));
        QCOMPARE(pagine(rec).size(), 1);
        QCOMPARE(testiA(rec, u"102 30"_s), QStringList{u"\"CARICO FORN. Nr.   7  Del  10/06/2026\""_s});
        QCOMPARE(testiA(rec, u"305 30"_s), QStringList{u"\"LIBRERIA DI PROVA CON UN \""_s});
        QVERIFY2(rec.contains(u"\"distrib : MESSAGGERIE LIBRARIE"_s), qPrintable(rec));
        QVERIFY(rec.contains(u"\"Fattura For. : 123\""_s));
        QVERIFY(rec.contains(u"\"Data Fattura: 14/06/2026\""_s));
        const QList<int> r = righeDi(rec);
        QCOMPARE(r, (QList<int>{110, 122, 134}));
        QVERIFY(rec.contains(u"\"UNA DESCRIZIONE DI QUARANTA CA\""_s));
        QVERIFY(!rec.contains(u"QUARANTA CAR"_s));
        // The publisher: at most 10 characters, cut to its column.
        const QString editore = testiA(rec, u"52 112"_s).value(0).remove(u'"');
        // A range and not a fixed text: the publisher is cut by column width as well as by count,
        // so its length may lie between 6 and 10 characters.
        QVERIFY2(editore.size() >= 6 && u"MONDADORI EDITORE"_s.startsWith(editore), qPrintable(editore));
        QVERIFY(!rec.contains(u"MONDADORI E"_s));
        // Line 2: no quantity, no finished cost.
        QCOMPARE(testiA(rec, u"227 124"_s), QStringList());
        // An empty cell records no text at all, not an empty one. Texts sit 2 below their row's
        // top, so row 2 (top 122) is read at 124.
        QCOMPARE(testiA(rec, u"352 124"_s), QStringList());
        QCOMPARE(testiA(rec, u"352 112"_s), QStringList{u"\"14,00\""_s});
        QCOMPARE(testiA(rec, u"337 112"_s), QStringList{u"\"10+1\""_s});
        // Closing box from the last row's bottom, band, slots 1-3, stored totals.
        QVERIFY(rec.contains(u"box 10 144 430 600 pen 1\n"_s));
        QVERIFY(rec.contains(u"box 370 600 430 640 pen 1\n"_s));
        QCOMPARE(testiA(rec, u"12 610"_s), QStringList{u"\"123,46\""_s});
        QCOMPARE(testiA(rec, u"62 620"_s), QStringList{u"\"22\""_s});
        QCOMPARE(testiA(rec, u"82 630"_s), QStringList{u"\"0,50\""_s});
        QVERIFY(!rec.contains(u"\"7,00\""_s));
        QVERIFY(!rec.contains(u"\"05\""_s));
        // 3 + 4 copies; the line with the NULL quantity adds nothing.
        QCOMPARE(testiA(rec, u"145 620"_s), QStringList{u"\"7\""_s});
        QCOMPARE(testiA(rec, u"302 610"_s), QStringList{u"\"123,46\""_s});
        QCOMPARE(testiA(rec, u"372 612"_s), QStringList{u"\"128,40\""_s});
        QCOMPARE(testiA(rec, u"182 610"_s), QStringList{u"\"2,50\""_s});
        QCOMPARE(testiA(rec, u"182 632"_s), QStringList{u"\"-0,01\""_s});
        QCOMPARE(testiA(rec, u"252 610"_s), QStringList{u"\"2,50\""_s});
        QUILLMAR_COMPARE_GOLDEN(rec, u"purchasing/prt16_small.txt"_s);
    }

    void pageBreaks_data()
    {
        QTest::addColumn<int>("lines");
        // 0 is not the same as -1: a second page exists but carries only the totals.
        QTest::addColumn<int>("onSecond");   // rows on page 2; -1: one page
        QTest::newRow("1: one page") << 1 << -1;
        // The 40th row starts at 110 + 39 x 12 = 578, the last place on a page.
        QTest::newRow("40: the totals on page 2") << 40 << 0;
        QTest::newRow("41: one row on page 2") << 41 << 1;
        QTest::newRow("none: box under the titles") << 0 << -1;
    }
    void pageBreaks()
    {
        QFETCH(int, lines);
        QFETCH(int, onSecond);
        righe(lines);
        const QString rec = registra(documento());
        const QStringList p = pagine(rec);
        QCOMPARE(p.size(), onSecond < 0 ? 1 : 2);
        const QList<int> prima = righeDi(p[0]);
        QCOMPARE(prima.size(), qMin(lines, 40));
        for (int i = 0; i < prima.size(); ++i) QCOMPARE(prima[i], 110 + 12 * i);
        if (lines >= 40) QCOMPARE(prima.last(), 578);
        const QString& ultima = p.last();
        const int titoli = titoliDi(ultima);
        QCOMPARE(titoli, 90);
        const QList<int> r = righeDi(ultima);
        if (onSecond >= 0) QCOMPARE(r.size(), onSecond);
        if (onSecond == 1) QCOMPARE(r.first(), titoli + 20);
        // Without rows the box starts 15 below the titles' top, at 105; otherwise at the last
        // row's bottom, 120 for a single row. The condition also keeps last() from being called on
        // an empty list.
        const int fondo = (lines == 0 || onSecond == 0) ? titoli + 15 : r.last() + 10;
        QVERIFY2(ultima.contains(u"box 10 %1 430 600 pen 1\n"_s.arg(fondo)), qPrintable(ultima));
        QVERIFY(ultima.contains(u"text 372 602 "_s));
        if (p.size() == 2) {
            // The closing box belongs to the last page alone.
            QVERIFY(!p[0].contains(u"430 600"_s));
            QVERIFY(p[1].contains(u"CARICO FORN. Nr.   7"_s));
        }
        // The sum runs over both pages: 41 lines print 123.
        QCOMPARE(testiA(rec, u"145 620"_s), QStringList{u"\"%1\""_s.arg(3 * lines)});
    }

    // The window: printers, copies refused, a missing load, a good run, ord09.
    void window()
    {
        riga(1);
        Prt16* w = apri(7);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Stampa Controfattura Distributori"_s);
        QCOMPARE(w->ninizw->text(), u"7"_s);
        QCOMPARE(w->Nfiniw->text(), u"7"_s);
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QCOMPARE(w->copiew->text(), u"1"_s);
        QCOMPARE(w->Command2->text(), u" Stampa"_s);
        QVERIFY(w->DBCombo1->count() >= 1);
        QCOMPARE(w->DBCombo1->currentText(), session_->printers.listedDefaultName());
        for (const QString& c : {u"0"_s, u"1,5"_s, u""_s, u"-2"_s}) {
            // Cleared each round, so an earlier round's message cannot satisfy the check.
            msgs_.shown.clear();
            w->copiew->setText(c);
            w->Command2->click();
            QCOMPARE(msgs_.lastPrompt(), u"Dati numerici non validi !!!"_s);
            QVERIFY(isOpen(u"prt16"_s));
            QVERIFY(!isOpen(u"ord09"_s));
        }
        w->copiew->setText(u"1"_s);
        msgs_.shown.clear();
        w->Command2->click();
        QVERIFY(!isOpen(u"prt16"_s));
        QVERIFY(isOpen(u"ord09"_s));
        const QString m = msgs_.lastPrompt();
        QVERIFY2(m.contains(u"Controfattura salvata nel file "_s), qPrintable(m));
        // The path is what follows "file " (5 characters) up to the end of the message.
        const QString file = m.mid(m.indexOf(u"file "_s) + 5).trimmed();
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    }

    void missingLoad()
    {
        Prt16* w = apri(99);
        QVERIFY(w);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione!  Il Carico Nr. 99 dell'anno 2026 non esiste: non viene stampato"_s);
        QVERIFY(!isOpen(u"prt16"_s));
        QVERIFY(isOpen(u"ord09"_s));
        RecordingDevice rec;
        {
            Page page(rec);
            // The first window has closed, so another is opened and its print called directly: it
            // returns false and starts no page.
            QVERIFY(!apri(99)->stampa(page, 99));
            page.endDoc();
        }
        QVERIFY(!rec.text().contains(u"page"_s));
    }

    void pdfText()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) QSKIP("pdftotext missing");
        riga(1);
        QTemporaryDir dir;
        Printers printers(dir.path());
        const QString file = dir.filePath(u"controfattura.pdf"_s);
        {
            // The inner block destroys page and device before the PDF is read back.
            auto device = printers.openPdf(file);
            Page page(*device);
            stampaControfattura(page, documento());
            page.endDoc();
        }
        // The leading :: reaches the helper that this test's own name hides. simplified() folds
        // runs of blanks, so the padded "Nr.   7" is found as "Nr. 7".
        const QString text = ::pdfText(file).simplified();
        for (const QString& t : {u"CARICO FORN. Nr. 7 Del 10/06/2026"_s, u"distrib : MESSAGGERIE LIBRARIE"_s,
                                 u"TITOLO 1"_s, u"Tot.imponibile"_s, u"128,40"_s})
            QVERIFY2(text.contains(t), qPrintable(text));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here as well.
QTEST_MAIN(TestLoadPrint)
#include "tst_loadprint.moc"
