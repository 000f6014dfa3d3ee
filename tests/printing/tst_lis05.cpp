// Labels from a workbook: one one-page document a row on the label printer,
// the range as typed, the values as the sheet holds them, the name box
// taking only a plain workbook of the label folder, and the deletion's
// questions.

#include "golden.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "printfixture.h"
#include "printing/lis05.h"
#include "printing/masterlisting.h"
#include "printing/windows.h"
#include "recordedpages.h"
#include "windowfixture.h"

#include <QDir>
#include <QtTest>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;
using namespace Printing;

// Apart from label(), which draws on a recording device and needs no session, each test calls
// begin() for a window over a newly written label folder and skips when it returns null.
class TestLis05 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestLis05() : WindowFixture(QDate(2026, 6, 15)) {}

private:
    // Paths handed to the window's opener, in call order. QtTest runs all the slots on one object,
    // so begin() has to empty it or an earlier test's path would still be there.
    QStringList opened_;
    // Local path of the label folder. It is empty until begin() has run, so files a test adds
    // itself must be written after that call.
    QString folder_;

    // Starts the session, writes the folder's files, then opens the window. The files come first
    // because opening() reads File1 straight after the window opens. Returns null when the session
    // can't start, and callers turn that into a skip.
    Lis05* begin()
    {
        if (!start(App::companySchema(), [this](WindowRegistry& r) {
                registerPrintingWindows(r);
                // The opener given to Lis05 here notes the path and reports success, so a click on
                // Command1 starts no outside program and opened_ shows what it was asked to open.
                r.add(u"lis05"_s, [this](Session& s, WindowRegistry& reg) {
                    return new Lis05(s, reg, [this](const QString& f) {
                        opened_ << f;
                        return true;
                    });
                });
            }))
            return nullptr;
        opened_.clear();
        folder_ = session_->paths.map(u"C:\\kv\\etichette\\");
        QDir().mkpath(folder_);
        lxw_workbook* wb = workbook_new(QFile::encodeName(folder_ + u"/indirizzi.xlsx"_s).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Foglio1");
        const char* heads[] = {"Cognome e nome", "Ente", "Indirizzo", "CAP", "Località", "Prov.", "Nazione"};
        for (int c = 0; c < 7; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), heads[c], nullptr);
        // The library counts rows and columns from 0: index 1 is sheet row 2 and index 2 is sheet
        // row 3, which is why the tests speak of rows 2 to 3.
        worksheet_write_string(ws, 1, 0, "Rossi Mario", nullptr);
        worksheet_write_string(ws, 1, 1, "Liceo Galvani", nullptr);
        worksheet_write_string(ws, 1, 2, "Via Roma 1", nullptr);
        // Stored as a number, not as text: the label must still read "100", with no decimals.
        worksheet_write_number(ws, 1, 3, 100, nullptr);
        worksheet_write_string(ws, 1, 4, "Bologna", nullptr);
        worksheet_write_string(ws, 1, 5, "BO", nullptr);
        worksheet_write_string(ws, 1, 6, "Italia", nullptr);
        // Name and town alone; the other cells of this row are never written, so the reader meets
        // gaps in the middle of a row.
        worksheet_write_string(ws, 2, 0, "Verdi Anna", nullptr);
        worksheet_write_string(ws, 2, 4, "Modena", nullptr);
        // The library writes the file at this call and frees the workbook, so wb and ws must not
        // be used after it.
        workbook_close(wb);
        // A workbook by its extension but a single byte by its content: it is listed and can be
        // opened or deleted, yet printing from it has to fail.
        QFile other(folder_ + u"/vecchio.xls"_s);
        other.open(QIODevice::WriteOnly);
        other.write("x");
        other.close();
        // Neither .xls nor .xlsx: opening() expects it left out of the list, failures() expects it
        // to survive a deletion.
        QFile script(folder_ + u"/x.sh"_s);
        script.open(QIODevice::WriteOnly);
        script.close();
        return static_cast<Lis05*>(registry_->open(u"lis05"_s));
    }
    // Text of each PDF in the session's folder, in file-name order. Runs of spaces are collapsed,
    // so the label's "100  Pr:  BO" has to be searched as "100 Pr: BO".
    QStringList pdfs() const
    {
        QDir d(session_->printers.pdfFolder());
        QStringList out;
        for (const QString& f : d.entryList({u"*.pdf"_s}, QDir::Files, QDir::Name))
            out << pdfText(d.filePath(f)).simplified();
        return out;
    }

private slots:
    // QtTest calls this after each data row as well as each plain test, skipped or failed ones
    // included, so a row never inherits the session of the one before.
    void cleanup() { stop(); }

    void opening()
    {
        Lis05* w = begin();
        if (!w) QSKIP(qPrintable(skipReason()));
        QCOMPARE(w->windowTitle(), u"Stampa etichette da file Excel"_s);
        QCOMPARE(w->inizw->text(), u"2"_s);
        QCOMPARE(w->finew->text(), u"3"_s);
        QCOMPARE(w->c1w->text(), u"Cognome e nome"_s);
        QStringList listed;
        for (int i = 0; i < w->File1->count(); ++i) listed << w->File1->item(i)->text();
        QCOMPARE(listed, (QStringList{u"indirizzi.xlsx"_s, u"vecchio.xls"_s}));
        w->File1->setCurrentRow(0);
        // setCurrentRow() does not emit itemClicked, so the click is sent by hand.
        emit w->File1->itemClicked(w->File1->item(0));
        QCOMPARE(w->numfatw->text(), u"indirizzi.xlsx"_s);
        w->Command1->click();
        QCOMPARE(opened_, QStringList{folder_ + u"/indirizzi.xlsx"_s});
    }

    // The label's layout, a postcode stored as a number, an empty organisation.
    void label()
    {
        RecordingDevice rec;
        Page page(rec);
        // Seven values in the workbook's column order; the null second one is the organisation.
        sta_spedi(page, {u"Rossi Mario"_s, QString(), u"Via Roma 1"_s, u"100"_s, u"Bologna"_s, u"BO"_s, u"Italia"_s});
        page.endDoc();
        const QString all = rec.text();
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/etichetta_excel.txt"_s);
        // The caption is printed even when its value is empty; the value's own place at x 115 then
        // holds no text at all.
        QCOMPARE(linesAt(all, 5, 100), QStringList{u"\"Ente/Ist.:\""_s});
        QVERIFY(linesAt(all, 115, 100).isEmpty());
        QCOMPARE(linesAt(all, 115, 310), QStringList{u"\"100  Pr:  BO\""_s});
    }

    // lastName is what the name box shows after the run. In 5-4 nothing is read, so it keeps the
    // text it had at opening; row 4 lies past the sheet's three rows, still gives a label, and
    // leaves the box empty.
    void printsRange_data()
    {
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::addColumn<int>("documents");
        QTest::addColumn<QString>("lastName");
        QTest::newRow("2-3 offered: two documents") << u"2"_s << u"3"_s << 2 << u"Verdi Anna"_s;
        QTest::newRow("5-4: none, boxes kept") << u"5"_s << u"4"_s << 0 << u"Cognome e nome"_s;
        QTest::newRow("leading number read") << u"2 a"_s << u"2x"_s << 1 << u"Rossi Mario"_s;
        QTest::newRow("an empty row still labels") << u"4"_s << u"4"_s << 1 << QString();
    }
    void printsRange()
    {
        QFETCH(QString, da);
        QFETCH(QString, a);
        QFETCH(int, documents);
        QFETCH(QString, lastName);
        Lis05* w = begin();
        if (!w) QSKIP(qPrintable(skipReason()));
        w->numfatw->setText(u"indirizzi.xlsx"_s);
        w->inizw->setText(da);
        w->finew->setText(a);
        w->Command4->click();
        const QStringList docs = pdfs();
        QCOMPARE(docs.size(), documents);
        QCOMPARE(w->c1w->text(), lastName);
        // File-name order need not be row order, so Rossi may be in either document.
        if (documents == 2) {
            QVERIFY2(docs[0].contains(u"Destinatario: Rossi Mario"_s) || docs[1].contains(u"Destinatario: Rossi Mario"_s),
                     qPrintable(docs.join(u" | "_s)));
            QVERIFY(docs.join(u" "_s).contains(u"100 Pr: BO"_s));
        }
    }

    // A workbook of 10,000 rows (its sheet unpacking to megabytes) is read
    // whole: the last rows print.
    void wholeWorkbook()
    {
        Lis05* w = begin();
        if (!w) QSKIP(qPrintable(skipReason()));
        lxw_workbook* wb = workbook_new(QFile::encodeName(folder_ + u"/scuole.xlsx"_s).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Foglio1");
        for (int r = 0; r < 10000; ++r) {
            // There is no heading row here: index r holds "Nome r+1", so a name's number is also
            // its sheet row.
            worksheet_write_string(ws, lxw_row_t(r), 0, qPrintable(u"Nome %1"_s.arg(r + 1)), nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 2, qPrintable(u"Via Roma %1"_s.arg(r + 1)), nullptr);
            // Postcodes run from 40100 to 40199 and start again. The last row has r = 9999, and
            // 9999 % 100 = 99 gives the 40199 checked below.
            worksheet_write_number(ws, lxw_row_t(r), 3, 40100 + r % 100, nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 4, "Bologna", nullptr);
        }
        // The file is written at closing, so a failed write is caught here and not taken for a
        // fault of the reader.
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
        w->numfatw->setText(u"scuole.xlsx"_s);
        w->inizw->setText(u"9999"_s);
        w->finew->setText(u"10000"_s);
        w->Command4->click();
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        const QStringList docs = pdfs();
        QCOMPARE(docs.size(), 2);
        QCOMPARE(w->c1w->text(), u"Nome 10000"_s);
        QCOMPARE(w->c4w->text(), u"40199"_s);
        QVERIFY2(docs.join(u" "_s).contains(u"Destinatario: Nome 9999"_s), qPrintable(docs.join(u" | "_s)));
    }

    // viewable says whether Command1 may open the name. It is true where the file exists in the
    // folder and printing fails for another reason, its content or the row number.
    void failures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("da");
        QTest::addColumn<bool>("viewable");
        QTest::newRow("parent folder") << u"../x.xls"_s << u"2"_s << false;
        QTest::newRow("a sub-folder") << u"scratch/x.xls"_s << u"2"_s << false;
        QTest::newRow("not a workbook name") << u"x.sh"_s << u"2"_s << false;
        QTest::newRow("absolute") << u"/tmp/x.xls"_s << u"2"_s << false;
        QTest::newRow("drive") << u"C:x.xls"_s << u"2"_s << false;
        QTest::newRow("missing workbook") << u"manca.xlsx"_s << u"2"_s << false;
        QTest::newRow("not really a workbook") << u"vecchio.xls"_s << u"2"_s << true;
        QTest::newRow("row below 1") << u"indirizzi.xlsx"_s << u"0"_s << true;
    }
    void failures()
    {
        QFETCH(QString, name);
        QFETCH(QString, da);
        QFETCH(bool, viewable);
        Lis05* w = begin();
        if (!w) QSKIP(qPrintable(skipReason()));
        w->numfatw->setText(name);
        w->inizw->setText(da);
        w->Command4->click();
        // One message for each refusal, neither silence nor a second one on top.
        QCOMPARE(msgs_.shown.size(), 1);
        QVERIFY(pdfs().isEmpty());
        w->Command1->click();
        QCOMPARE(opened_.isEmpty(), !viewable);
        if (viewable) return;   // a name of the folder: deletion takes it
        // Yes is prepared so that a refused name, and not a No, is what keeps the files in place.
        msgs_.answers = {Msg::AnswerYes};
        w->Command3->click();
        QVERIFY(QFileInfo::exists(folder_ + u"/x.sh"_s));
        QVERIFY(QFileInfo::exists(folder_ + u"/vecchio.xls"_s));
    }

    // Three presses of Command3 in a row: refused, confirmed, then with the name box emptied by
    // the deletion before it. The order matters, as each press relies on the state the last one
    // left.
    void deletion()
    {
        Lis05* w = begin();
        if (!w) QSKIP(qPrintable(skipReason()));
        w->numfatw->setText(u"vecchio.xls"_s);
        w->Command3->click();   // No, the default
        QCOMPARE(msgs_.shown.last().prompt, u"Attenzione  !!  Sei sicuro di voler Eliminare il file selezionato ?"_s);
        QCOMPARE(msgs_.shown.last().title, u"Elimina file"_s);
        QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::Information | Msg::DefaultButton2));
        QVERIFY(QFileInfo::exists(folder_ + u"/vecchio.xls"_s));
        QCOMPARE(w->numfatw->text(), u"vecchio.xls"_s);
        msgs_.answers = {Msg::AnswerYes};
        w->Command3->click();
        QVERIFY(!QFileInfo::exists(folder_ + u"/vecchio.xls"_s));
        QVERIFY(w->numfatw->text().isEmpty());
        // indirizzi.xlsx remains; x.sh is still in the folder but was never listed.
        QCOMPARE(w->File1->count(), 1);
        msgs_.answers = {Msg::AnswerYes};
        w->Command3->click();
        QCOMPARE(msgs_.shown.last().prompt, u"Attenzione !!! Devi prima selezionare il file ..."_s);
        QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc file has to be included here or
// the test would not link.
QTEST_MAIN(TestLis05)
#include "tst_lis05.moc"
