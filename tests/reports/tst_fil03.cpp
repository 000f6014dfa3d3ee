// The invoice list of the document search: this workstation's rows by
// number, the totals (hidden until first asked, an empty amount counting 0,
// an empty list keeping the boxes' text), the document a row opens (a note
// in bol04, an invoice in fat02, in the row's year and series; a document
// gone is named, and no new document is prepared), a new search reloading
// the list, and the document search shown again however the list is left.

#include "app/schema.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "recordingwindow.h"
#include "reports/bol06.h"
#include "reports/fil03.h"
#include "windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace Reports::ElencoFatture;

namespace {

const QDate kOggi(2026, 6, 15);

// Turns an amount into whole ten-thousandths, the form in which these tests fill the amount
// columns. The cast cuts toward zero, so the half is added away from zero first: -22.11 becomes
// -221100.5 and then -221100, where adding +0.5 would give -221099. The result needs 64 bits, as
// 1220000.125 gives 12200001250.
qint64 units(double v)
{
    return qint64(v * 10000.0 + (v < 0 ? -0.5 : 0.5));
}

} // namespace

// Cases put rows in with row(), open the window through the registry and judge it by its widgets,
// the prompts kept in msgs_ and the requests kept by the recording windows. Qt Test runs init()
// and cleanup() around each data row as well as each test. Rows have to be inserted before open(),
// which is when the list is read.
class TestFil03 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestFil03() : WindowFixture(kOggi) {}

private:
    // Takes the map by value so that it can fill in the workstation and year a case left out.
    // Values already given win, which is how a case gets a row of workstation ALTRA or of year
    // 2024.
    void row(QVariantMap r)
    {
        if (!r.contains(u"postazione"_s)) r.insert(u"postazione"_s, session_->postazione);
        if (!r.contains(u"anno"_s)) r.insert(u"anno"_s, 2026);
        insertRow(inst_->db(), u"stati02"_s, r);
    }
    // The cast is unchecked, so fil03 must be registered as a Fil03, as init() does. A second call
    // while the window is open gives back the same window, which newSearchReloads() relies on.
    Fil03* open(const QVariantMap& values = {})
    {
        OpenRequest r;
        r.values = values;
        return static_cast<Fil03*>(registry_->open(u"fil03"_s, r));
    }
    // isHidden() looks at the widget's own hidden state, so the answer does not depend on whether
    // its parent is on screen.
    static bool totalsShown(Fil03* w)
    {
        for (QWidget* b : QList<QWidget*>{w->Label2, w->timpw, w->Label1, w->tivaw, w->Label3, w->totaw})
            if (b->isHidden()) return false;
        return true;
    }
    // Only for names given to registerRecording(), because the cast is unchecked. The result is
    // null while no window of that name is open.
    RecordingWindow* recorded(const QString& name) { return static_cast<RecordingWindow*>(registry_->find(name)); }
    // The current index is set first because Enter carries no index of its own. The double-click
    // is emitted as a signal with its index, so no mouse position is needed.
    void choose(Fil03* w, int r, bool enter)
    {
        const QModelIndex i = w->flex1->model()->index(r, 1);
        w->flex1->setCurrentIndex(i);
        if (enter) QTest::keyClick(w->flex1, Qt::Key_Return);
        else emit w->flex1->doubleClicked(i);
    }

private slots:
    void init()
    {
        // bol04 and fat02 are registered as recording windows, so opening() can read the request
        // they were opened with. When start() fails, the test is skipped with its reason rather
        // than failed.
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerDrillDownWindows(r);
                registerRecording(r, {u"bol04"_s, u"fat02"_s});
            }))
            QSKIP(qPrintable(skipReason()));
        // User 1 owns the documents that opening() inserts. The accounting year is 2026 while
        // those documents are of 2024, so a change of the session's year to the document's would
        // be noticed.
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->des_utente = FixedText<30>(u"LIBRERIA DI PROVA"_s);
    }
    void cleanup() { stop(); }

    void listsOwnRowsByNumber()
    {
        // Number 9 goes in before 2, so the order expected below cannot come from the order of
        // insertion.
        row({{u"numero"_s, 9}, {u"dataor"_s, QDate(2026, 3, 9)}, {u"dsccliente"_s, u"ROSSI"_s}, {u"tipodoc"_s, u"FATTIMM"_s},
             {u"totale"_s, units(122)}});
        row({{u"numero"_s, 2}, {u"dataor"_s, QDate(2026, 3, 2)}, {u"dsccliente"_s, u"BIANCHI"_s}, {u"tipodoc"_s, u"DDTVEN"_s},
             {u"totale"_s, 0}});
        // This number lies between 2 and 9, so if the other workstation's row were listed, both
        // the row count and the second row would be wrong.
        row({{u"numero"_s, 5}, {u"postazione"_s, u"ALTRA"_s}});
        Fil03* w = open();
        QCOMPARE(w->windowTitle(), u"Gestione Fatture"_s);
        QCOMPARE(w->rowCount(), 2);
        QCOMPARE(w->cell(0, u"numero"_s).toInt(), 2);
        QCOMPARE(w->cell(1, u"numero"_s).toInt(), 9);
        QStringList heads;
        for (int c = 0; c < kColonneVisibili; ++c) heads << w->heading(c);
        QCOMPARE(heads, (QStringList{u"Data"_s, u"Numero"_s, u"Cliente"_s, u"Sede"_s, u"Imponibile"_s, u"Iva"_s,
                                     u"Totale"_s, u"Tipo"_s, u"anno"_s, u"codlis"_s}));
        QVERIFY(w->flex1->isColumnHidden(kColonneVisibili));
        const QAbstractItemModel* m = w->flex1->model();
        QCOMPARE(m->index(1, 0).data().toString(), u"09/03/2026"_s);
        QCOMPARE(m->index(1, 6).data().toString(), u"122"_s);
        QCOMPARE(m->index(1, 4).data().toString(), QString());   // the search leaves it empty
        QVERIFY(!totalsShown(w));
        QCOMPARE(w->Command4->text(), u"Gestione "_s);
        w->Command4->click();   // does nothing
        QVERIFY(msgs_.shown.isEmpty());
        QVERIFY(w->width() <= 1366 && w->height() <= 768);
    }

    void totals_data()
    {
        QTest::addColumn<QList<QVariantMap>>("rows");
        QTest::addColumn<QStringList>("boxes");
        using L = QList<QVariantMap>;
        // The button still shows the boxes here, but they stay blank rather than reading 0,00.
        QTest::newRow("empty keeps the text") << L{} << QStringList{QString(), QString(), QString()};
        QTest::newRow("search rows: no taxable, no VAT")
            << L{{{u"numero"_s, 1}, {u"totale"_s, units(122)}}, {{u"numero"_s, 2}, {u"totale"_s, 0}}}
            << QStringList{u"0,00"_s, u"0,00"_s, u"122,00"_s};
        // Taxable 1000000 - 100.50 = 999899.50, VAT 220000 - 22.11 = 219977.89, total 1220000.125
        // - 122.61 = 1219877.515, shown rounded as ,52. The third row has no amounts and changes
        // nothing.
        QTest::newRow("sums and signs")
            << L{{{u"numero"_s, 1}, {u"totimp"_s, units(1000000)}, {u"totiva"_s, units(220000)},
                  {u"totale"_s, units(1220000.125)}},
                 {{u"numero"_s, 2}, {u"totimp"_s, units(-100.5)}, {u"totiva"_s, units(-22.11)},
                  {u"totale"_s, units(-122.61)}},
                 {{u"numero"_s, 3}}}
            << QStringList{u"999.899,50"_s, u"219.977,89"_s, u"1.219.877,52"_s};
    }
    void totals()
    {
        QFETCH(QList<QVariantMap>, rows);
        QFETCH(QStringList, boxes);
        for (const QVariantMap& r : rows) row(r);
        Fil03* w = open();
        w->Command5->click();
        QVERIFY(totalsShown(w));
        QCOMPARE((QStringList{w->timpw->text(), w->tivaw->text(), w->totaw->text()}), boxes);
    }

    void opening_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("message");
        const QVariantMap note{{u"numero"_s, 12}, {u"anno"_s, 2024}, {u"tipodoc"_s, u"DDTVEN"_s}, {u"codtipdoc"_s, u"B1"_s},
                               {u"origine"_s, u"B"_s}};
        const QVariantMap invoice{{u"numero"_s, 12}, {u"anno"_s, 2024}, {u"tipodoc"_s, u"FATTIMM"_s},
                                  {u"codtipdoc"_s, u"F1"_s}, {u"origine"_s, u"F"_s}};
        // With no series in the row, the F1 expected comes from the numeratore that opening()
        // stores for type FATTIMM.
        QVariantMap noSeries = invoice;
        noSeries.remove(u"codtipdoc"_s);
        // opening() stores only number 12, so 13 names a document that does not exist.
        QVariantMap gone = invoice;
        gone[u"numero"_s] = 13;
        QVariantMap zero = invoice;
        zero[u"numero"_s] = 0;
        for (bool enter : {false, true}) {
            auto name = [enter](const char* n) { return QByteArray(n) + (enter ? " enter" : " click"); };
            QTest::newRow(name("note")) << note << enter << u"bol04"_s << u"B1"_s << QString();
            QTest::newRow(name("invoice")) << invoice << enter << u"fat02"_s << u"F1"_s << QString();
            QTest::newRow(name("series of the type")) << noSeries << enter << u"fat02"_s << u"F1"_s << QString();
            QTest::newRow(name("invoice gone"))
                << gone << enter << QString() << QString()
                << u"ATTENZIONE !!!! Il documento FATTIMM nr. 13 anno 2024 non è più in archivio ..."_s;
            QTest::newRow(name("number 0")) << zero << enter << QString() << QString() << kSelezionaFattura;
        }
    }
    void opening()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(bool, enter);
        QFETCH(QString, window);
        QFETCH(QString, serie);
        QFETCH(QString, message);
        Database& db = inst_->db();
        // The type code is padded to 13 characters, the same form the request is compared with
        // below.
        insertRow(db, u"tipodoc"_s, {{u"coddoc"_s, fixedText(u"FATTIMM"_s, 13)}, {u"maga"_s, u"SI"_s}, {u"numeratore"_s, u"F1"_s}});
        run(db, u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, cliente) VALUES (1, 2024, 12, 'B1', 'DDTVEN', 2)"_s);
        run(db, u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, cliente) VALUES (1, 2024, 12, 'F1', 'FATTIMM', 2)"_s);
        // A row of another type before: Enter never keeps its type.
        row({{u"numero"_s, 99}, {u"anno"_s, 2024}, {u"tipodoc"_s, u"FATTDIFF"_s}, {u"codtipdoc"_s, u"F2"_s}, {u"origine"_s, u"F"_s}});
        row(fields);
        // The list is ordered by number, and 12, 13 and 0 all come before 99, so the row under
        // test is at index 0 and the FATTDIFF row at index 1.
        Fil03* w = open();
        choose(w, 1, false);   // a row whose document is gone
        // The choice above raises a prompt of its own, so it is cleared to let only the next
        // choice be judged.
        msgs_.shown.clear();
        choose(w, 0, enter);
        QCOMPARE(msgs_.shown.isEmpty() ? QString() : msgs_.lastPrompt(), message);
        QCOMPARE(registry_->find(u"bol04"_s) != nullptr, window == u"bol04");
        QCOMPARE(registry_->find(u"fat02"_s) != nullptr, window == u"fat02");
        // A refused choice opened nothing, so there is no request to read.
        if (window.isEmpty()) return;
        const RifDocumento& d = recorded(window)->last.documento;
        QCOMPARE(d.anno_documento, qint16(2024));
        QCOMPARE(d.num_documento, 12);
        QCOMPARE(d.serie_num_doc, serie);
        QCOMPARE(d.cod_tipo_doc, fixedText(fields.value(u"tipodoc"_s).toString(), 13));
        QVERIFY(!d.doc_nuovo);
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    // With no row to choose, Enter gives the same prompt as a row numbered 0.
    void emptyGridMessage()
    {
        Fil03* w = open();
        QTest::keyClick(w->flex1, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kSelezionaFattura);
    }

    // A new search while the list is open: its rows, totals hidden again.
    void newSearchReloads()
    {
        row({{u"numero"_s, 1}, {u"totale"_s, units(10)}});
        Fil03* w = open();
        w->Command5->click();
        QCOMPARE(w->totaw->text(), u"10,00"_s);
        run(inst_->db(), u"DELETE FROM stati02"_s);
        row({{u"numero"_s, 7}, {u"totale"_s, units(3)}});
        // Opening again reuses the window on screen and is what makes it read the new rows.
        QCOMPARE(open(), w);
        QCOMPARE(w->rowCount(), 1);
        QCOMPARE(w->cell(0, u"numero"_s).toInt(), 7);
        QVERIFY(!totalsShown(w));
        // The old 10,00 must be cleared, not just hidden: an empty list leaves the boxes' text
        // alone, so the stale sum would come back when the button is pressed.
        QCOMPARE(w->totaw->text(), QString());
    }

    // The print takes the period handed, the rows and the boxes as they stand.
    void printsFromWindow()
    {
        row({{u"numero"_s, 4}, {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"totale"_s, units(5)}});
        // The upper bound is 0 rather than a date, and the print must leave it blank after "Al".
        Fil03* w = open({{u"data_dal"_s, QDate(2026, 1, 1)}, {u"data_al"_s, 0}});
        RecordingDevice before;
        {
            Page page(before);
            w->stampa(page);
            page.endDoc();
        }
        QVERIFY(before.text().contains(u"\"Dal           01/01/2026          Al          \""_s));
        QVERIFY(before.text().contains(u"\"ROSSI MARIO"_s));
        // The quotes are part of the text sought, so only a printed text that is exactly 5,00
        // matches.
        QVERIFY(!before.text().contains(u"\"5,00\""_s));
        w->Command5->click();
        RecordingDevice after;
        {
            Page page(after);
            w->stampa(page);
            page.endDoc();
        }
        QVERIFY(after.text().contains(u"text 390 "_s));
        QVERIFY(after.text().contains(u"\"5,00\""_s));
    }

    void leavingShowsSearch_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Uscita") << 0;
        QTest::newRow("Esc in the grid") << 1;
        QTest::newRow("close box") << 2;
    }
    void leavingShowsSearch()
    {
        QFETCH(int, how);
        // Leaving the list opens FIL02, so the registry must know that name before the window is
        // left.
        registerRecording(*registry_, {u"FIL02"_s});
        Fil03* w = open();
        if (how == 0) w->Command3->click();
        if (how == 1) QTest::keyClick(w->flex1, Qt::Key_Escape);
        if (how == 2) w->close();
        QVERIFY(!isOpen(u"fil03"_s));
        QVERIFY(isOpen(u"FIL02"_s));
    }
};

QTEST_MAIN(TestFil03)
#include "tst_fil03.moc"
