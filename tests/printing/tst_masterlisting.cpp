// The master-table listings: the recorded pages of the distributors, payment
// terms and payment methods (cells, heading band, cut widths, the payment
// look-up), the page breaks with no look-ahead, and the window printing on
// the current printer, read back from its PDF.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "printfixture.h"
#include "printing/masterlisting.h"
#include "printing/prt01.h"
#include "printing/windows.h"
#include "recordedpages.h"
#include "windowfixture.h"

#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

const QDate kOggi(2026, 6, 15);

void fill(Database& db, const QString& name, int rows)
{
    for (int n = 1; n <= rows; ++n) {
        const QString d = u"VOCE %1"_s.arg(n, 3, 10, QChar(u'0'));
        if (name == u"prt01"_s)
            insertRow(db, u"distributori"_s, {{u"coddistrib"_s, 100 + n}, {u"dscdistrib"_s, d}});
        else if (name == u"prt03"_s)
            insertRow(db, u"tabsca"_s, {{u"tcod"_s, 100 + n}, {u"tdsc"_s, d}});
        else
            insertRow(db, u"pagamenti"_s, {{u"codpagamento"_s, 100 + n}, {u"dscpagamento"_s, d}});
    }
}

QString record(Database& db, const QString& name)
{
    const ListingFrame* f = listingFrame(name);
    RecordingDevice rec;
    Page page(rec);
    stampaListing(page, *f, listingRows(db, *f), kOggi);
    page.endDoc();
    return rec.text();
}

int pages(const QString& all)
{
    return countMatching(all.split(u'\n'), u"^page \\d+$"_s);
}

} // namespace

class TestMasterListing : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestMasterListing() : WindowFixture(kOggi) {}

private:
    bool begin()
    {
        if (!start(companySchema(), [](WindowRegistry& r) { registerPrintingWindows(r); })) return false;
        seedCompanyDatabase(inst_->db(), 1, u"LIBRERIA DI PROVA"_s);
        run(inst_->db(), u"DELETE FROM tabsca"_s);
        run(inst_->db(), u"DELETE FROM pagamenti"_s);
        run(inst_->db(), u"DELETE FROM distributori"_s);
        return true;
    }

private slots:
    void cleanup() { stop(); }

    // Cut widths, bold name, joined second line, the payment look-up: two
    // unknown codes in a row both print the stars, an absent one too.
    void distributori()
    {
        if (!begin()) QSKIP(qPrintable(skipReason()));
        Database& db = inst_->db();
        run(db, u"INSERT INTO tabsca (tcod, tdsc) VALUES (13, 'Bonifico bancario a 30 giorni')"_s);
        insertRow(db, u"distributori"_s,
                  {{u"coddistrib"_s, 1}, {u"dscdistrib"_s, u"AAA DISTRIBUZIONE LIBRARIA NORD"_s},
                   {u"indirizzo"_s, u"VIA DEI MILLE 123 SCALA B INTERNO 4"_s}, {u"cap"_s, u"10100"_s},
                   {u"citta"_s, u"TORINO"_s}, {u"provincia"_s, u"TO"_s}, {u"telefono1"_s, u"011 111"_s},
                   {u"telefono2"_s, u"011 222"_s}, {u"fax"_s, u"011 333"_s}, {u"banca"_s, u"UNICREDIT"_s},
                   {u"cc"_s, u"000123"_s}, {u"abi"_s, u"02008"_s}, {u"cab"_s, u"01000"_s},
                   {u"piva"_s, u"01234567890"_s}, {u"codpagamento"_s, 13}});
        insertRow(db, u"distributori"_s, {{u"coddistrib"_s, 2}, {u"dscdistrib"_s, u"BBB"_s}, {u"codpagamento"_s, 77}});
        insertRow(db, u"distributori"_s, {{u"coddistrib"_s, 3}, {u"dscdistrib"_s, u"CCC"_s}, {u"codpagamento"_s, 78}});
        insertRow(db, u"distributori"_s, {{u"coddistrib"_s, 4}, {u"dscdistrib"_s, u"DDD"_s}});
        const QString all = record(db, u"prt01"_s);
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/listing_distributori.txt"_s);
        QVERIFY(has(all, u"text 12 69 \"AAA DISTRIBUZIONE LIBRA\""_s));
        QVERIFY(has(all, u"text 302 79 \"Bonifico bancar\""_s));
        QCOMPARE(linesAt(all, 302, 99), QStringList{u"\"**********     \""_s});
        QCOMPARE(linesAt(all, 302, 119), QStringList{u"\"**********     \""_s});
        QCOMPARE(linesAt(all, 302, 139), QStringList{u"\"**********     \""_s});
    }

    void pagamenti()
    {
        if (!begin()) QSKIP(qPrintable(skipReason()));
        Database& db = inst_->db();
        run(db, u"INSERT INTO tabsca (tcod, tdsc, tnrate, tprima, tseconda, finemese, note) VALUES "
                "(1, 'Rimessa diretta 30/60', 2, 30, 60, 'Si', 'Nota lunga che supera la sua cella')"_s);
        run(db, u"INSERT INTO pagamenti (codpagamento, dscpagamento, numrate, incgiorni, note) VALUES "
                "(1, 'Bonifico', 3, 30, NULL)"_s);
        const QString terms = record(db, u"prt03"_s);
        QUILLMAR_COMPARE_GOLDEN(terms, u"printing/listing_pagamenti.txt"_s);
        QVERIFY(has(terms, u"text 142 49 \" GG1\""_s) && has(terms, u"text 142 69 \" 30\""_s));
        QVERIFY(has(terms, u"text 262 69 \"Si\""_s));
        const QString methods = record(db, u"prt04"_s);
        QUILLMAR_COMPARE_GOLDEN(methods, u"printing/listing_modalita.txt"_s);
        // Six empty boxes: no text between " GG1" and " Note" on the row.
        QCOMPARE(countMatching(pageLines(methods, 1), u"^text (162|182|202|222|242|262) 69 "_s), 0);
        QCOMPARE(countMatching(pageLines(methods, 1), u"^box \\d+ 67 \\d+ 87 pen 1$"_s), 10);
    }

    void pageBreaks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageRows");
        QTest::newRow("empty table: the band alone") << u"prt03"_s << 0 << 1 << 0;
        QTest::newRow("distributors 26") << u"prt01"_s << 26 << 1 << 26;
        QTest::newRow("distributors 27: band-only page") << u"prt01"_s << 27 << 2 << 0;
        QTest::newRow("distributors 28") << u"prt01"_s << 28 << 2 << 1;
        QTest::newRow("terms 27") << u"prt03"_s << 27 << 1 << 27;
        QTest::newRow("terms 28: band-only page") << u"prt03"_s << 28 << 2 << 0;
        QTest::newRow("methods 56: band-only third page") << u"prt04"_s << 56 << 3 << 0;
        QTest::newRow("methods 57") << u"prt04"_s << 57 << 3 << 1;
    }
    void pageBreaks()
    {
        QFETCH(QString, name);
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, lastPageRows);
        if (!begin()) QSKIP(qPrintable(skipReason()));
        fill(inst_->db(), name, rows);
        const QString all = record(inst_->db(), name);
        QCOMPARE(::pages(all), pages);
        for (int p = 1; p <= pages; ++p) {
            const QStringList lines = pageLines(all, p);
            QCOMPARE(countMatching(lines, u" STAMPA DATI "_s), 1);
            QCOMPARE(countMatching(lines, u"^text 12 \\d+ \"VOCE "_s), p < pages ? listingFrame(name)->rowLimit : lastPageRows);
        }
    }

    // The menu's windows open, print on the current printer and close.
    void windowPrints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::newRow("prt01") << u"prt01"_s << u"Stampa Distributori"_s << u"STAMPA DATI distributori"_s;
        QTest::newRow("prt03") << u"prt03"_s << u"Stampe"_s << u"STAMPA DATI PAGAMENTI"_s;
        QTest::newRow("prt04") << u"prt04"_s << u"Stampe"_s << u"STAMPA DATI MODALITA PAGAMENTI"_s;
    }
    void windowPrints()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        if (!begin()) QSKIP(qPrintable(skipReason()));
        fill(inst_->db(), name, 3);
        const QString before = session_->printers.current();
        auto* w = static_cast<Prt01*>(registry_->open(name));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->Label3->text(), u"Ritorna al  Menù principale"_s);
        w->Command2->click();
        QVERIFY(!isOpen(name));
        QCOMPARE(session_->printers.current(), before);
        QDir d(session_->printers.pdfFolder());
        const QStringList files = d.entryList({u"*.pdf"_s}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString text = pdfText(d.filePath(files.first())).simplified();
        QVERIFY2(text.contains(title), qPrintable(text));
        QVERIFY2(text.contains(u"VOCE 001"_s) && text.contains(u"VOCE 003"_s), qPrintable(text));
        QVERIFY(text.contains(u"15/06/2026"_s));
    }

    void backButtonPrintsNothing()
    {
        if (!begin()) QSKIP(qPrintable(skipReason()));
        auto* w = static_cast<Prt01*>(registry_->open(u"prt03"_s));
        QVERIFY(w);
        w->Command6->click();
        QVERIFY(!isOpen(u"prt03"_s));
        QCOMPARE(QDir(session_->printers.pdfFolder()).entryList({u"*.pdf"_s}, QDir::Files).size(), 0);
    }
};

QTEST_MAIN(TestMasterListing)
#include "tst_masterlisting.moc"
