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
#include "printing/prt06.h"
#include "printing/prt07.h"
#include "printing/windows.h"
#include "recordedpages.h"
#include "windowfixture.h"

#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// One date for the fixture and for the recorded pages, so the golden files don't change with the
// day; windowPrints() looks for it as 15/06/2026.
const QDate kOggi(2026, 6, 15);

// Adds rows numbered from 1, with codes from 101, to the table behind the listing: distributori
// for prt01, tabsca for prt03, pagamenti for any other name. With rows = 0 the table stays as it
// was.
void fill(Database& db, const QString& name, int rows)
{
    for (int n = 1; n <= rows; ++n) {
        // Padded to three digits, "VOCE 001" and "VOCE 027", so that order by description and
        // order by number agree.
        const QString d = u"VOCE %1"_s.arg(n, 3, 10, QChar(u'0'));
        if (name == u"prt01"_s)
            insertRow(db, u"distributori"_s, {{u"coddistrib"_s, 100 + n}, {u"dscdistrib"_s, d}});
        else if (name == u"prt03"_s)
            insertRow(db, u"tabsca"_s, {{u"tcod"_s, 100 + n}, {u"tdsc"_s, d}});
        else
            insertRow(db, u"pagamenti"_s, {{u"codpagamento"_s, 100 + n}, {u"dscpagamento"_s, d}});
    }
}

// Draws one listing on a recording device and returns its drawing commands as text, which lets the
// tests check positions, boxes and page numbers. The name must be one that listingFrame() knows,
// since the frame is used without a check.
QString record(Database& db, const QString& name)
{
    const ListingFrame* f = listingFrame(name);
    RecordingDevice rec;
    Page page(rec);
    stampaListing(page, *f, listingRows(db, *f), kOggi);
    page.endDoc();
    return rec.text();
}

// Counts whole lines of the form "page N", so printed text that contains the word is not taken for
// a page.
int pages(const QString& all)
{
    return countMatching(all.split(u'\n'), u"^page \\d+$"_s);
}

// Customers "CLIENTE 001".. with agent 5 and status "A" unless told otherwise.
void clienti(Database& db, int from, int to, qint32 agente = 5, const QVariant& stato = u"A"_s)
{
    // Both ends are included. With to below from nothing is inserted, which is how clientiPages()
    // gets its case of no customers. Codes start at 1001, clear of the low codes the tests insert
    // by hand.
    for (int n = from; n <= to; ++n)
        insertRow(db, u"clienti"_s,
                  {{u"codcliente"_s, 1000 + n}, {u"dsccliente"_s, u"CLIENTE %1"_s.arg(n, 3, 10, QChar(u'0'))},
                   {u"agente"_s, agente}, {u"stato"_s, stato}});
}

} // namespace

// Layout is checked on recordings, where coordinates, fonts and boxes can be read; the window
// tests click the real buttons and read back the words of the PDF. Both kinds start from begin()
// and add their own rows.
class TestMasterListing : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestMasterListing() : WindowFixture(kOggi) {}

private:
    // Starts the session and seeds the company, then empties the three tables the master listings
    // read, so that their row counts are the test's alone. The deletions must follow the seeding.
    // clienti and agenti are not emptied here; clientiWindow() clears agenti itself.
    bool begin()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) { registerPrintingWindows(r); })) return false;
        App::seedCompanyDatabase(inst_->db(), 1, u"LIBRERIA DI PROVA"_s);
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
        // The one payment description in the table: code 13 is found, while 77, 78 and a missing
        // code are not.
        run(db, u"INSERT INTO tabsca (tcod, tdsc) VALUES (13, 'Bonifico bancario a 30 giorni')"_s);
        insertRow(db, u"distributori"_s,
                  {{u"coddistrib"_s, 1}, {u"dscdistrib"_s, u"AAA DISTRIBUZIONE LIBRARIA NORD"_s},
                   {u"indirizzo"_s, u"VIA DEI MILLE 123 SCALA B INTERNO 4"_s}, {u"cap"_s, u"10100"_s},
                   {u"citta"_s, u"TORINO"_s}, {u"provincia"_s, u"TO"_s}, {u"telefono1"_s, u"011 111"_s},
                   {u"telefono2"_s, u"011 222"_s}, {u"fax"_s, u"011 333"_s}, {u"banca"_s, u"UNICREDIT"_s},
                   {u"cc"_s, u"000123"_s}, {u"abi"_s, u"02008"_s}, {u"cab"_s, u"01000"_s},
                   {u"piva"_s, u"01234567890"_s}, {u"codpagamento"_s, 13}});
        // Two different unknown codes one after the other: a look-up that kept its last result, or
        // went blank on the second miss, would show up here.
        insertRow(db, u"distributori"_s, {{u"coddistrib"_s, 2}, {u"dscdistrib"_s, u"BBB"_s}, {u"codpagamento"_s, 77}});
        insertRow(db, u"distributori"_s, {{u"coddistrib"_s, 3}, {u"dscdistrib"_s, u"CCC"_s}, {u"codpagamento"_s, 78}});
        insertRow(db, u"distributori"_s, {{u"coddistrib"_s, 4}, {u"dscdistrib"_s, u"DDD"_s}});
        const QString all = record(db, u"prt01"_s);
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/listing_distributori.txt"_s);
        // The 31-character name is cut to the 23 that fit its cell.
        QVERIFY(has(all, u"text 12 69 \"AAA DISTRIBUZIONE LIBRA\""_s));
        // The payment text is cut to 15 characters and sits on the row's second line, 10 below the
        // name at 69.
        QVERIFY(has(all, u"text 302 79 \"Bonifico bancar\""_s));
        // Rows are 20 apart, so the payment cells of distributors 2, 3 and 4 are at 99, 119 and
        // 139. The ten stars are padded with five blanks to the same 15 characters.
        QCOMPARE(linesAt(all, 302, 99), QStringList{u"\"**********     \""_s});
        QCOMPARE(linesAt(all, 302, 119), QStringList{u"\"**********     \""_s});
        QCOMPARE(linesAt(all, 302, 139), QStringList{u"\"**********     \""_s});
    }

    // Two listings from two tables: prt03 prints the terms in tabsca, prt04 the methods in
    // pagamenti. The first row has a note too long for its cell, the second a null one.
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
        // Heading at 49 and first row at 69 share x 142, so the 30 days of tprima stand under "
        // GG1".
        QVERIFY(has(terms, u"text 142 49 \" GG1\""_s) && has(terms, u"text 142 69 \" 30\""_s));
        QVERIFY(has(terms, u"text 262 69 \"Si\""_s));
        const QString methods = record(db, u"prt04"_s);
        QUILLMAR_COMPARE_GOLDEN(methods, u"printing/listing_modalita.txt"_s);
        // Six empty boxes: no text between " GG1" and " Note" on the row.
        QCOMPARE(countMatching(pageLines(methods, 1), u"^text (162|182|202|222|242|262) 69 "_s), 0);
        // The row is 20 high, from 67 to 87, and keeps all ten of its boxes, the empty ones too.
        QCOMPARE(countMatching(pageLines(methods, 1), u"^box \\d+ 67 \\d+ 87 pen 1$"_s), 10);
    }

    // A page is closed as soon as it holds its limit of rows, without asking whether more follow.
    // The limit is 27 for distributors and 28 for the other two, so a count that fills the last
    // page exactly leaves one more page with just the band.
    void pageBreaks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageRows");
        QTest::newRow("empty table: the band alone") << u"prt03"_s << 0 << 1 << 0;
        QTest::newRow("distributors 26") << u"prt01"_s << 26 << 1 << 26;
        QTest::newRow("distributors 27: band-only page") << u"prt01"_s << 27 << 2 << 0;
        // 27 rows fill page 1 and the 28th goes alone on page 2.
        QTest::newRow("distributors 28") << u"prt01"_s << 28 << 2 << 1;
        QTest::newRow("terms 27") << u"prt03"_s << 27 << 1 << 27;
        QTest::newRow("terms 28: band-only page") << u"prt03"_s << 28 << 2 << 0;
        // 56 is 28 + 28: two full pages, then the band by itself on a third.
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
        // The fetched variable hides the function of the same name, hence the "::".
        QCOMPARE(::pages(all), pages);
        for (int p = 1; p <= pages; ++p) {
            const QStringList lines = pageLines(all, p);
            // The heading band stands once on each page, the one without rows included.
            QCOMPARE(countMatching(lines, u" STAMPA DATI "_s), 1);
            // Pages before the last must hold exactly the frame's limit. The count is taken from
            // the description cells at x 12.
            QCOMPARE(countMatching(lines, u"^text 12 \\d+ \"VOCE "_s), p < pages ? listingFrame(name)->rowLimit : lastPageRows);
        }
    }

    // The menu's windows open, print on the current printer and close.
    void windowPrints_data()
    {
        // prt03 and prt04 share the caption "Stampe", so the printed title is what tells whether
        // the right listing came out.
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
        // Printing must leave the session's current printer as it found it.
        const QString before = session_->printers.current();
        // The three names are all opened as Prt01. static_cast checks nothing, so a name added to
        // the table must open a window of that type too.
        auto* w = static_cast<Prt01*>(registry_->open(name));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->Label3->text(), u"Ritorna al  Menù principale"_s);
        // The click prints and closes the window, so w is not used after it.
        w->Command2->click();
        QVERIFY(!isOpen(name));
        QCOMPARE(session_->printers.current(), before);
        QDir d(session_->printers.pdfFolder());
        const QStringList files = d.entryList({u"*.pdf"_s}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString text = pdfText(d.filePath(files.first())).simplified();
        QVERIFY2(text.contains(title), qPrintable(text));
        // The first and the last of the three rows, to show that neither end is lost.
        QVERIFY2(text.contains(u"VOCE 001"_s) && text.contains(u"VOCE 003"_s), qPrintable(text));
        QVERIFY(text.contains(u"15/06/2026"_s));
    }

    // The customer listing's page: title band, agent band, heads, the row
    // in its fonts, the payment text and codes in the small face.
    void clientiPage()
    {
        if (!begin()) QSKIP(qPrintable(skipReason()));
        Database& db = inst_->db();
        // 45 characters, longer than the cell: the page keeps the first 30, up to the "g" of
        // "giorni".
        run(db, u"INSERT INTO tabsca (tcod, tdsc) VALUES (12, 'Ricevuta bancaria a 30 60 90 giorni fine mese')"_s);
        insertRow(db, u"clienti"_s,
                  {{u"codcliente"_s, 4}, {u"dsccliente"_s, u"BIBLIOTECA COMUNALE DI SAN LAZZARO"_s},
                   {u"indirizzo"_s, u"PIAZZA GRANDE 1"_s}, {u"cap"_s, u"40100"_s}, {u"citta"_s, u"BOLOGNA"_s},
                   {u"provincia"_s, u"BO"_s}, {u"piva"_s, u"09876543210"_s}, {u"abi"_s, u"05428"_s},
                   {u"cab"_s, u"11101"_s}, {u"codpagamento"_s, 12}, {u"agente"_s, 5}});
        // A second customer with name and agent alone, so that empty address, codes and payment
        // are drawn as well.
        insertRow(db, u"clienti"_s, {{u"codcliente"_s, 5}, {u"dsccliente"_s, u"CARTOLERIA"_s}, {u"agente"_s, 5}});
        RecordingDevice rec;
        Page page(rec);
        stampaClienti(page, clientiRows(db, OrdineClienti::Agente, 5, StatoClienti::Tutti),
                      {kOggi, u"LIBRERIA DI PROVA CON UN NOME LUNGO"_s, 5, u"MARIO BIANCHI"_s});
        page.endDoc();
        const QString all = rec.text();
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/listing_clienti.txt"_s);
        // Cut by count of characters and not at a word: 25 for the company and 23 for the customer
        // below, so both texts keep the blank they end on.
        QVERIFY(all.contains(u"\"LIBRERIA DI PROVA CON UN \""_s));
        QVERIFY(all.contains(u"\"BIBLIOTECA COMUNALE DI \""_s));
        QVERIFY(all.contains(u"\"09876543210   4\""_s));
        QVERIFY(all.contains(u"\"Ricevuta bancaria a 30 60 90 g\""_s));
        QVERIFY(all.contains(u"\"AGENTE:  5\""_s));
        // Two customers on the page, and exactly two changes to the small face in the whole
        // recording.
        QCOMPARE(countMatching(all.split(u'\n'), u"^font \"TERMINAL\" 5$"_s), 2);
    }

    // The limit is 27 rows and there is no look-ahead here either: 27 customers already open a
    // second page, and the 28th is the first to be printed on it.
    void clientiPages_data()
    {
        QTest::addColumn<int>("customers");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageRows");
        QTest::newRow("none: the header alone") << 0 << 1 << 0;
        QTest::newRow("27: page 2 header only") << 27 << 2 << 0;
        QTest::newRow("28: one row on page 2") << 28 << 2 << 1;
    }
    void clientiPages()
    {
        QFETCH(int, customers);
        QFETCH(int, pages);
        QFETCH(int, lastPageRows);
        if (!begin()) QSKIP(qPrintable(skipReason()));
        clienti(inst_->db(), 1, customers);
        RecordingDevice rec;
        Page page(rec);
        // The customers belong to agent 5 but the heading is given agent 0: the band follows the
        // heading's value and not the rows, so "AGENTE:" must not appear.
        stampaClienti(page, clientiRows(inst_->db(), OrdineClienti::Nessuno, 0, StatoClienti::Tutti),
                      {kOggi, u"LIBRERIA"_s, 0, QString()});
        page.endDoc();
        const QString all = rec.text();
        QCOMPARE(::pages(all), pages);
        for (int p = 1; p <= pages; ++p) {
            const QStringList lines = pageLines(all, p);
            QCOMPARE(countMatching(lines, u"\"STAMPA DATI CLIENTI\""_s), 1);
            QCOMPARE(countMatching(lines, u"AGENTE:"_s), 0);
            QCOMPARE(countMatching(lines, u"^text 12 \\d+ \"CLIENTE "_s), p < pages ? 27 : lastPageRows);
        }
    }

    // The window's selections, as the clerk makes them, read back from the PDF.
    void clientiWindow_data()
    {
        // Each word is one action: "agent" picks ROSSI, "BIANCHI" picks that agent, and anything
        // else is the object name of a radio button to click.
        QTest::addColumn<QString>("steps");   // clicks and the agent chosen, in order
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("agentBands");
        QTest::newRow("no order: by name") << u""_s << QString()
                                           << QStringList{u"CLIENTE 001"_s, u"CLIENTE 002"_s, u"SENZA AGENTE"_s,
                                                          u"SOSPESO"_s, u"SENZA STATO"_s} << 0;
        // With the order by agent chosen but no agent picked, the selection falls on agent 0,
        // which is the customer without one.
        QTest::newRow("per agente, no agent: agent 0, no band")
            << u"Option3"_s << QString() << QStringList{u"SENZA AGENTE"_s} << 0;
        // Changing to alphabetical after picking an agent drops the filter but not the band: all
        // five customers are listed under ROSSI.
        QTest::newRow("agent then alphabetical: everyone, band")
            << u"Option3 agent Option1"_s << QString()
            << QStringList{u"CLIENTE 001"_s, u"CLIENTE 002"_s, u"SENZA AGENTE"_s, u"SOSPESO"_s, u"SENZA STATO"_s}
            << 1;
        // A customer with no status counts neither as active nor as suspended, so SENZA STATO is
        // missing from this row and from the next.
        QTest::newRow("agent, active only: no null status")
            << u"Option3 agent Option4"_s << QString() << QStringList{u"CLIENTE 001"_s, u"CLIENTE 002"_s} << 1;
        QTest::newRow("agent, suspended only") << u"Option3 agent Option5"_s << QString()
                                               << QStringList{u"SOSPESO"_s} << 1;
        // The one customer of agent 0 is active, so asking for the suspended leaves nothing to
        // print.
        QTest::newRow("agent 0, suspended only: none")
            << u"Option3 Option5"_s << u"Non ci sono clienti Sospesi"_s << QStringList{} << 0;
        // BIANCHI is agent 6, and the five customers belong to agents 5 and 0.
        QTest::newRow("agent without customers, active only: none")
            << u"Option3 BIANCHI Option4"_s << u"Non ci sono clienti Attivi"_s << QStringList{} << 0;
    }
    void clientiWindow()
    {
        QFETCH(QString, steps);
        QFETCH(QString, message);
        QFETCH(QStringList, listed);
        QFETCH(int, agentBands);
        if (!begin()) QSKIP(qPrintable(skipReason()));
        Database& db = inst_->db();
        run(db, u"DELETE FROM agenti"_s);
        run(db, u"INSERT INTO agenti (codage, dscagente) VALUES (5, 'ROSSI'), (6, 'BIANCHI')"_s);
        // CLIENTE 001 and 002 take the defaults, agent 5 and status "A". The three customers after
        // them each differ in one thing: the agent, the status, or no status given.
        clienti(db, 1, 2);
        insertRow(db, u"clienti"_s, {{u"codcliente"_s, 20}, {u"dsccliente"_s, u"SENZA AGENTE"_s}, {u"agente"_s, 0},
                                     {u"stato"_s, u"A"_s}});
        insertRow(db, u"clienti"_s, {{u"codcliente"_s, 21}, {u"dsccliente"_s, u"SOSPESO"_s}, {u"agente"_s, 5},
                                     {u"stato"_s, u"S"_s}});
        insertRow(db, u"clienti"_s, {{u"codcliente"_s, 22}, {u"dsccliente"_s, u"SENZA STATO"_s}, {u"agente"_s, 5}});
        auto* w = static_cast<Prt06*>(registry_->open(u"prt06"_s));
        QVERIFY(w);
        // The window opens with Option6 on and no order chosen; the agent box is hidden until it
        // is called for.
        QVERIFY(w->Option6->isChecked());
        QVERIFY(!w->Option1->isChecked() && !w->Option2->isChecked() && !w->Option3->isChecked());
        QVERIFY(w->DBCombo1->isHidden() && w->Frame2->isHidden() && w->Label4->isHidden());
        // The agents are listed by name: BIANCHI comes first although it was inserted second and
        // has the higher code.
        QCOMPARE(w->DBCombo1->itemText(0), u"BIANCHI"_s);
        for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
            if (step == u"agent"_s || step == u"BIANCHI"_s) {
                const int i = w->DBCombo1->findText(step == u"agent"_s ? u"ROSSI"_s : step);
                w->DBCombo1->setCurrentIndex(i);
                // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by
                // the user, so the signal is sent by hand.
                emit w->DBCombo1->activated(i);
            } else {
                // click() sends the same signals as the mouse. The word has to match a button's
                // object name exactly, since the result of findChild() is used unchecked.
                w->findChild<QRadioButton*>(step)->click();
            }
        }
        w->Command2->click();
        // Unlike the Prt01 windows this one stays open and swaps its button for the notice, also
        // when there was nothing to print: the check stands before the two cases part.
        QVERIFY(w->Command2->isHidden());
        QVERIFY(!w->Label4->isHidden());
        QDir d(session_->printers.pdfFolder());
        const QStringList files = d.entryList({u"*.pdf"_s}, QDir::Files);
        if (!message.isEmpty()) {
            QCOMPARE(msgs_.shown.size(), 1);
            QCOMPARE(msgs_.shown.first().prompt, message);
            QCOMPARE(msgs_.shown.first().style, int(Msg::Information));
            QVERIFY(files.isEmpty());
            return;
        }
        QCOMPARE(files.size(), 1);
        const QString text = pdfText(d.filePath(files.first())).simplified();
        QVERIFY2(text.contains(u"STAMPA DATI CLIENTI"_s), qPrintable(text));
        // Names that should be missing are checked as well as those that should be there, so a
        // filter that lets too much through fails too.
        for (const QString& name : {u"CLIENTE 001"_s, u"CLIENTE 002"_s, u"SENZA AGENTE"_s, u"SOSPESO"_s,
                                    u"SENZA STATO"_s})
            QVERIFY2(text.contains(name) == listed.contains(name),
                     qPrintable(name + u": "_s + text));
        // The colon keeps the customer SENZA AGENTE out of the count.
        QCOMPARE(int(text.count(u"AGENTE:"_s)), agentBands);
        if (agentBands) QVERIFY(text.contains(u"ROSSI"_s));
    }

    // Three labels a row, six rows a sheet; a part row keeps its blank places.
    void etichettePages_data()
    {
        // 18 labels fill one sheet and no empty sheet follows, unlike the listings. 20 customers
        // give 18 + 2: the second sheet has one row, with two names and a blank place.
        QTest::addColumn<int>("customers");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageRows");
        QTest::addColumn<QStringList>("lastRowNames");   // the last row's three places
        // A place without a customer still prints its name line, as 30 blanks.
        const QString blank(30, u' ');
        QTest::newRow("1") << 1 << 1 << 1 << QStringList{u"CLIENTE 001"_s, blank, blank};
        QTest::newRow("18: one full sheet") << 18 << 1 << 6 << QStringList{u"CLIENTE 016"_s, u"CLIENTE 017"_s, u"CLIENTE 018"_s};
        QTest::newRow("19") << 19 << 2 << 1 << QStringList{u"CLIENTE 019"_s, blank, blank};
        QTest::newRow("20") << 20 << 2 << 1 << QStringList{u"CLIENTE 019"_s, u"CLIENTE 020"_s, blank};
    }
    void etichettePages()
    {
        QFETCH(int, customers);
        QFETCH(int, pages);
        QFETCH(int, lastPageRows);
        QFETCH(QStringList, lastRowNames);
        if (!begin()) QSKIP(qPrintable(skipReason()));
        clienti(inst_->db(), 1, customers);
        RecordingDevice rec;
        Page page(rec);
        stampaEtichette(page, etichetteRows(inst_->db(), QString(), QString()));
        page.endDoc();
        const QString all = rec.text();
        // One golden file serves the table, so it is compared in the row with a single customer.
        if (customers == 1) QUILLMAR_COMPARE_GOLDEN(all, u"printing/etichette_clienti.txt"_s);
        QCOMPARE(::pages(all), pages);
        const QStringList last = pageLines(all, pages);
        // The greeting is printed on blank places too, so a part row still counts three.
        QCOMPARE(countMatching(last, u"\"Gent.mo/ma\""_s), 3 * lastPageRows);
        // Top of each of the six rows on a sheet, 110 apart.
        const QList<int> tops{30, 140, 250, 360, 470, 580};
        // linesAt() searches the whole recording. A row that the last sheet has is on the sheets
        // before it as well, so each of its places must turn up once a page: twice for 19
        // customers.
        for (int r = 0; r < lastPageRows; ++r)
            for (int x : {15, 165, 310}) QCOMPARE(linesAt(all, x, tops[r]).size(), pages);
        // The names of the last row, line 2 of its labels.
        QStringList names;
        for (const QString& l : last) {
            static const QRegularExpression re(u"^text (15|165|310) (\\S+) \"(.{30})\"$"_s);
            const auto m = re.match(l);
            // The name line is found by height, between 5 and 25 below the top of the last row:
            // for 19 customers that is between 35 and 55. Names are then trimmed, while a blank
            // place is put back to 30 blanks to match the table.
            if (m.hasMatch() && m.captured(2).toDouble() > tops[lastPageRows - 1] + 5 &&
                m.captured(2).toDouble() < tops[lastPageRows - 1] + 25)
                names << m.captured(3).trimmed().leftJustified(m.captured(3).trimmed().isEmpty() ? 30 : 0);
        }
        QCOMPARE(names, lastRowNames);
    }

    // The bounds are compared with the whole name, ignoring case, and both are included. "Rossi
    // Mario" sorts after "Rossi", so a range from Rossi to Rossi leaves it out.
    void etichetteBounds_data()
    {
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QStringList>("names");
        // An empty upper bound stands for "zz". "ZZZ Srl" sorts after that and is left out, as is
        // the customer whose name is null.
        QTest::newRow("both empty: up to zz") << QString() << QString()
                                              << QStringList{u"Bianchi"_s, u"D'Amico"_s, u"rossi"_s, u"Rossi Mario"_s};
        QTest::newRow("one surname leaves out its continuation") << u"Rossi"_s << u"Rossi"_s << QStringList{u"rossi"_s};
        QTest::newRow("case ignored") << u"ROSSI"_s << u"rossi"_s << QStringList{u"rossi"_s};
        // The quote has to reach the query as part of the name and not end the text there.
        QTest::newRow("apostrophe as typed") << u"D'Amico"_s << u"D'Amico"_s << QStringList{u"D'Amico"_s};
        QTest::newRow("from a bound") << u"c"_s << QString() << QStringList{u"D'Amico"_s, u"rossi"_s, u"Rossi Mario"_s};
        QTest::newRow("empty range") << u"x"_s << u"y"_s << QStringList{};
    }
    void etichetteBounds()
    {
        QFETCH(QString, da);
        QFETCH(QString, a);
        QFETCH(QStringList, names);
        if (!begin()) QSKIP(qPrintable(skipReason()));
        int code = 1;
        // Inserted out of name order, so the expected lists also check the sorting. The last
        // customer has a null name.
        for (const QVariant& n : {QVariant(u"rossi"_s), QVariant(u"Rossi Mario"_s), QVariant(u"D'Amico"_s),
                                  QVariant(u"Bianchi"_s), QVariant(u"ZZZ Srl"_s), QVariant()})
            insertRow(inst_->db(), u"clienti"_s, {{u"codcliente"_s, code++}, {u"dsccliente"_s, n}});
        QStringList got;
        for (const QVariantMap& r : etichetteRows(inst_->db(), da, a)) got << r.value(u"dsccliente"_s).toString();
        QCOMPARE(got, names);
    }

    void etichetteWindow()
    {
        if (!begin()) QSKIP(qPrintable(skipReason()));
        clienti(inst_->db(), 1, 4);
        auto* w = static_cast<Prt07*>(registry_->open(u"prt07"_s));
        QVERIFY(w);
        QVERIFY(w->Label4->isHidden() && w->clidaw->text().isEmpty() && w->cliaaw->text().isEmpty());
        // Typed in small letters against names stored in capitals: the range must still start at
        // CLIENTE 002, which is itself included.
        w->clidaw->setText(u"cliente 002"_s);
        w->Command2->click();
        // The empty upper box is filled in with the bound that was used.
        QCOMPARE(w->cliaaw->text(), u"zz"_s);
        for (QWidget* x : QList<QWidget*>{w->Command2, w->Label2, w->Label3, w->clidaw, w->cliaaw, w->Label6})
            QVERIFY(x->isHidden());
        QVERIFY(!w->Label4->isHidden());
        QDir d(session_->printers.pdfFolder());
        const QStringList files = d.entryList({u"*.pdf"_s}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString text = pdfText(d.filePath(files.first())).simplified();
        QVERIFY2(!text.contains(u"CLIENTE 001"_s) && text.contains(u"CLIENTE 002"_s) && text.contains(u"CLIENTE 004"_s),
                 qPrintable(text));
        // Customers 2, 3 and 4 make exactly one row, so there are three greetings and no blank
        // place among them.
        QCOMPARE(int(text.count(u"Gent.mo/ma"_s)), 3);
    }

    // An error ends the run with its message, never with the end notice.
    void etichetteError()
    {
        if (!begin()) QSKIP(qPrintable(skipReason()));
        auto* w = static_cast<Prt07*>(registry_->open(u"prt07"_s));
        QVERIFY(w);
        // The table is renamed after the window has opened, so that the failure comes from the
        // query made at printing.
        inst_->db().execute(u"ALTER TABLE clienti RENAME TO clienti_altrove"_s);
        w->Command2->click();
        QCOMPARE(msgs_.shown.size(), 1);
        // In the program's words; what the database said goes to the daily log.
        QCOMPARE(msgs_.shown.first().prompt, kErroreArchivio);
        // The log must name the table, so the cause can still be found although the message
        // doesn't give it.
        QFile log(session_->log.percorso());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(u"clienti"_s));
        // Label4 is the notice that etichetteWindow() sees after a good run; here it has to stay
        // hidden.
        QVERIFY(w->Label4->isHidden());
        QCOMPARE(QDir(session_->printers.pdfFolder()).entryList({u"*.pdf"_s}, QDir::Files).size(), 0);
    }

    // The table is left empty on purpose or not at no risk: an empty listing would still print its
    // band, so finding no PDF does show that Command6 printed nothing.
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

// The tests open real widgets, which need the QApplication that this macro creates when Qt Widgets
// is in use.
QTEST_MAIN(TestMasterListing)
#include "tst_masterlisting.moc"
