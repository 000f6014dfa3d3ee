// The movement lists over this workstation's rows of `stati01`: totals by
// member (one table of cases), the caption and header boxes, columns and
// order, the document a chosen row opens (always the row's own; a document
// gone is named and nothing opens), a new search reloading an open list,
// and the purchase search shown again when bol06a or bol09a closes.

#include "app/schema.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "purchasing/ord11.h"
#include "purchasing/windows.h"
#include "recordingwindow.h"
#include "reports/bol06.h"
#include "windowfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace Reports::Movimenti;

namespace {

// Handed to the fixture as the current day. The rows that open documents are dated 2023 and 2024,
// so a year taken from the clock or the session instead of the row shows up as a mismatch.
const QDate kOggi(2026, 6, 15);
// This prompt and the next are compared whole with what the window showed, so the spelling and the
// run of spaces are part of the expected value.
const QString kDocumento = u"Attenzione!    Devi prima selezionere un Documento"_s;
const QString kOrdine = u"Attenzione!    Devi prima selezionere un Ordine"_s;

using Rows = QList<QVariantMap>;

// Amounts go into stati01 as whole ten-thousandths: 2.5 becomes 25000 and -1.25 becomes -12500.
// The conversion cuts towards zero, so the half added for rounding has to carry the sign of v;
// with +0.5 throughout, -12500 would turn into -12499.
qint64 units(double v)
{
    return qint64(v * 10000.0 + (v < 0 ? -0.5 : 0.5));
}

} // namespace

// QObject has to stay the first base, as moc requires. Qt Test runs init() and cleanup() around
// every data row of a slot, so a case starts from a newly started fixture and must insert the rows
// it needs itself.
class TestDrillDown : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestDrillDown() : WindowFixture(kOggi) {}

private:
    // Replaces a document type. The code is stored padded to 13 characters, and the delete names
    // both the padded and the plain form so that neither spelling of an older row stays beside the
    // new one. maga decides whether bol06a counts the type's quantities; serie is the series the
    // opening tests expect for the sales documents.
    void type(const QString& code, const QString& maga, const QString& serie)
    {
        run(inst_->db(), u"DELETE FROM tipodoc WHERE coddoc IN (:a, :b)"_s,
            {{u"a"_s, fixedText(code, 13)}, {u"b"_s, code}});
        insertRow(inst_->db(), u"tipodoc"_s,
                  {{u"coddoc"_s, fixedText(code, 13)}, {u"dscdoc"_s, code}, {u"maga"_s, maga}, {u"numeratore"_s, serie}});
    }
    // A row of stati01 for this workstation unless the map names another.
    void row(QVariantMap r)
    {
        // The map is taken by value, so filling in the workstation leaves the caller's data alone.
        // Cases that pass their own postazione use it to prove that the row stays out of the list.
        if (!r.contains(u"postazione"_s)) r.insert(u"postazione"_s, session_->postazione);
        r.insert(u"codcom"_s, 0);
        insertRow(inst_->db(), u"stati01"_s, r);
    }
    // The cast is unchecked, so name must be one of the movement lists. Calling it again for a
    // list that is already open returns the same window, reloaded with the new values, as
    // newSearchReloads() checks.
    MovementListWindow* open(const QString& name, const QVariantMap& values = {})
    {
        OpenRequest r;
        r.values = values;
        return static_cast<MovementListWindow*>(registry_->open(name, r));
    }
    // Valid only for names given to registerRecording(), because the cast is unchecked. Callers
    // first make sure the window is open before they read its last request.
    RecordingWindow* recorded(const QString& name)
    {
        return static_cast<RecordingWindow*>(registry_->find(name));
    }
    // Both ways of choosing a row must lead to the same result. The row is made current first,
    // since the Return key carries no row of its own; the double click is emitted as a signal with
    // its index, so no mouse position is involved.
    void choose(MovementListWindow* w, int r, bool enter)
    {
        const QModelIndex i = w->flex1->model()->index(r, 0);
        w->flex1->setCurrentIndex(i);
        if (enter) QTest::keyClick(w->flex1, Qt::Key_Return);
        else emit w->flex1->doubleClicked(i);
    }

private slots:
    void init()
    {
        // The four document editors are registered as recording windows, so a test can read the
        // request an editor received without building the real one. If the fixture cannot start,
        // the test is skipped with its reason instead of failing.
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerDrillDownWindows(r);
                registerRecording(r, {u"bol04"_s, u"fat02"_s, u"ord02b"_s, u"ord11"_s});
            }))
            QSKIP(qPrintable(skipReason()));
        // The user number matches codutente = 1 in the documents that opening() inserts. The year
        // and the user's name reappear in the captions checked by captionAndHeader().
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->des_utente = FixedText<30>(u"LIBRERIA DI PROVA"_s);
        // SI and NO split the types for the bol06a total: DDTACQ and FATTACQIMM count, FATTACQDIFF
        // does not. B1, F1 and F2 come back as the series of the opened sales documents.
        type(u"DDTACQ"_s, u"SI"_s, u"BF"_s);
        type(u"FATTACQIMM"_s, u"SI"_s, u"CF"_s);
        type(u"FATTACQDIFF"_s, u"NO"_s, u"CD"_s);
        type(u"DDTVEN"_s, u"SI"_s, u"B1"_s);
        type(u"FATTIMM"_s, u"SI"_s, u"F1"_s);
        type(u"FATTDIFF"_s, u"NO"_s, u"F2"_s);
        // ORDFOR must be absent from tipodoc in either spelling, as the total cases use it as the
        // type nobody has defined.
        run(inst_->db(), u"DELETE FROM tipodoc WHERE coddoc IN ('ORDFOR', 'ORDFOR       ')"_s);
    }
    void cleanup() { stop(); }

    void total_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("expected");
        // qua builds a quantity line of a chosen type, tot an amount line whose type is fixed
        // because the bol09 and bol09a cases vary only the amount.
        auto qua = [](const QString& t, double q) { return QVariantMap{{u"tipodoc"_s, t}, {u"qua"_s, units(q)}}; };
        auto tot = [](double v) { return QVariantMap{{u"tipodoc"_s, u"FATTIMM"_s}, {u"totale"_s, units(v)}}; };
        // With no rows the box reads a bare 0 in all four lists. The zero cases below differ on
        // purpose: a row that adds up to nothing gives 0,00, except in bol06, which shows whole
        // numbers.
        for (const QString& m : {u"bol06"_s, u"bol06a"_s, u"bol09"_s, u"bol09a"_s})
            QTest::newRow(qPrintable(m + u" empty"_s)) << m << Rows{} << u"0"_s;
        QTest::newRow("bol06 zero") << u"bol06"_s << Rows{qua(u"DDTVEN"_s, 0)} << u"0"_s;
        QTest::newRow("bol06a zero") << u"bol06a"_s << Rows{qua(u"DDTACQ"_s, 0)} << u"0,00"_s;
        QTest::newRow("bol09 zero") << u"bol09"_s << Rows{tot(0)} << u"0,00"_s;
        QTest::newRow("bol09a zero") << u"bol09a"_s << Rows{tot(0)} << u"0,00"_s;
        QTest::newRow("bol06a moves stock") << u"bol06a"_s << Rows{qua(u"DDTACQ"_s, 5)} << u"5,00"_s;
        QTest::newRow("bol06a moves none") << u"bol06a"_s << Rows{qua(u"FATTACQDIFF"_s, 5)} << u"0,00"_s;
        QTest::newRow("bol06a unknown type") << u"bol06a"_s << Rows{qua(u"ORDFOR"_s, 5)} << u"0,00"_s;
        // The first type arrives padded and the second plain, and both must find their tipodoc
        // row: 2 + 1234.5 = 1236.5, shown as 1.236,50 with the Italian separators.
        QTest::newRow("bol06a padded type")
            << u"bol06a"_s << Rows{qua(u"DDTACQ       "_s, 2), qua(u"FATTACQIMM"_s, 1234.5)} << u"1.236,50"_s;
        // Only the DDTACQ lines count: 5 - 1.25 = 3.75. The 7 is dropped because its type has maga
        // NO, the 3 because its type is not in tipodoc.
        QTest::newRow("bol06a mixed") << u"bol06a"_s
                                      << Rows{qua(u"DDTACQ"_s, 5), qua(u"FATTACQDIFF"_s, 7), qua(u"ORDFOR"_s, 3),
                                              qua(u"DDTACQ"_s, -1.25)}
                                      << u"3,75"_s;
        // The first row has no quantity at all. It must add nothing and must not spoil the sum,
        // which stays at 2.
        QTest::newRow("bol06a empty quantity")
            << u"bol06a"_s << Rows{{{u"tipodoc"_s, u"DDTACQ"_s}}, qua(u"DDTACQ"_s, 2)} << u"2,00"_s;
        // Unlike bol06a, this list ignores the type's maga setting and even an undefined type: 3 +
        // 1234 = 1237, without decimals.
        QTest::newRow("bol06 every type") << u"bol06"_s << Rows{qua(u"ORDFOR"_s, 3), qua(u"DDTVEN"_s, 1234)}
                                          << u"1.237"_s;
        QTest::newRow("bol09 sum") << u"bol09"_s << Rows{tot(1000.5), tot(2)} << u"1.002,50"_s;
        QTest::newRow("bol09a negative") << u"bol09a"_s << Rows{tot(10), tot(-25.5)} << u"-15,50"_s;
        // The foreign row has a countable type and quantity, so only the workstation can exclude
        // it. The expected text is 0 and not 0,00, which shows that the list found no rows, not
        // rows adding up to zero.
        QTest::newRow("another workstation")
            << u"bol06a"_s
            << Rows{{{u"tipodoc"_s, u"DDTACQ"_s}, {u"qua"_s, units(5)}, {u"postazione"_s, u"ALTRA"_s}}} << u"0"_s;
    }
    // Rows go in before the window opens, because the list reads them at that moment. The box name
    // and label are compared with the member's own description, so the lists cannot swap them.
    void total()
    {
        QFETCH(QString, member);
        QFETCH(Rows, rows);
        QFETCH(QString, expected);
        for (const QVariantMap& r : rows) row(r);
        MovementListWindow* w = open(member);
        QVERIFY(w);
        QCOMPARE(w->totalBox->text(), expected);
        QCOMPARE(w->totalBox->objectName(), membro(member).boxTotale);
        QCOMPARE(w->totalLabel->text(), membro(member).etichettaTotale);
    }

    void captionAndHeader()
    {
        // bol06a: no bounds, no supplier.
        MovementListWindow* a = open(u"bol06a"_s, {{u"data_dal"_s, 0}, {u"data_al"_s, 0}, {u"cod_distributore"_s, 0}});
        // The caption is compared with its padding: the name and the year stand in fixed-width
        // places, so trimming either side would hide a shift.
        QCOMPARE(a->windowTitle(), u"Selezione Movimenti  1  LIBRERIA DI PROVA               2026"_s);
        // Zero means no bound, yet the two ends show it differently: the start stays blank while
        // the end reads 31/12/2050. Supplier 0 stands for all suppliers and gets the spaced-out
        // wording.
        QCOMPARE(a->data1w->text(), QString());
        QCOMPARE(a->data2w->text(), u"31/12/2050"_s);
        QCOMPARE(a->codforw->text(), u"0"_s);
        QCOMPARE(a->desforw->text(), u" T U T T I "_s);
        QCOMPARE(a->Frame1->title(), u"Selezioni"_s);
        // A supplier and a period, the dates as serial day numbers.
        a = open(u"bol06a"_s, {{u"data_dal"_s, 45658}, {u"data_al"_s, QDate(2025, 12, 31)}, {u"cod_distributore"_s, 12},
                               {u"des_distributore"_s, u"MESSAGGERIE"_s}});
        QCOMPARE(a->data1w->text(), u"01/01/2025"_s);
        QCOMPARE(a->data2w->text(), u"31/12/2025"_s);
        QCOMPARE(a->codforw->text(), u"12"_s);
        QCOMPARE(a->desforw->text(), u"MESSAGGERIE"_s);

        MovementListWindow* b = open(u"bol06"_s, {{u"cod_articolo"_s, u"9788800000001  "_s},
                                                  {u"des_articolo_sel"_s, u"IL LIBRO"_s},
                                                  {u"data_dal"_s, QDate(2026, 1, 1)}});
        QCOMPARE(b->windowTitle(), a->windowTitle());
        QCOMPARE(b->Frame1->title(), u"Scheda Testo"_s);
        QCOMPARE(b->codartw->text(), u"9788800000001  "_s);
        QCOMPARE(b->desartw->text(), u"IL LIBRO"_s);
        QCOMPARE(b->data1w->text(), u"01/01/2026"_s);
        // No data_al was passed here, and the box shows the same far end date as for an explicit
        // 0.
        QCOMPARE(b->data2w->text(), u"31/12/2050"_s);
        // Boxes a list does not have stay null pointers, so code shared by the lists must test
        // them before use; bol09a has no date box in the same way.
        QVERIFY(!b->codforw);

        QCOMPARE(open(u"bol09"_s)->windowTitle(), u"Selezione Dati Movimenti "_s);
        MovementListWindow* d = open(u"bol09a"_s);
        // This caption differs from the bol09 one only by its second space after the first word.
        QCOMPARE(d->windowTitle(), u"Selezione  Dati Movimenti "_s);
        QCOMPARE(d->desutew->text().trimmed(), u"LIBRERIA DI PROVA"_s);
        QVERIFY(!d->data1w);
        // All four lists were opened above and are still open, which the lookup relies on: find()
        // is used here without a null check. None may outgrow a 1366 by 768 screen.
        for (const QString& m : membri()) {
            QWidget* w = registry_->find(m);
            QVERIFY(w->width() <= 1366 && w->height() <= 768);
        }
    }

    void columns_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("headings");
        QTest::newRow("bol06") << u"bol06"_s << u"anno Numero Data Tipo Qua Prezzo Sconto PrzSco Costo Editore Distributore bns"_s;
        QTest::newRow("bol06a") << u"bol06a"_s
                                << u"Numdoc DataDoc Tipodoc distrib Codice Descrizione Qua Costo Totale Iva UM anno Numero Data"_s;
        QTest::newRow("bol09") << u"bol09"_s << u"Numero Data Tipodoc Cliente Descrizione Sede Totale anno bns"_s;
        QTest::newRow("bol09a") << u"bol09a"_s
                                << u"NumFa DataFa Tipodoc NumBol DataBo distrib Descrizione Totale anno Numero Data bns"_s;
    }
    void columns()
    {
        QFETCH(QString, member);
        QFETCH(QString, headings);
        // One row serves all four lists. data and datafa hold different days, so a column bound to
        // the wrong date field would show 01/02/2026 where 03/02/2026 is expected.
        row({{u"tipodoc"_s, u"DDTACQ"_s}, {u"anno"_s, 2026}, {u"numero"_s, 4}, {u"data"_s, QDate(2026, 2, 3)},
             {u"datafa"_s, QDate(2026, 2, 1)}, {u"numfa"_s, 77}, {u"qua"_s, units(2.5)}, {u"totale"_s, units(12)},
             {u"codart"_s, u"9788800000001"_s}, {u"dsccliente"_s, u"MESSAGGERIE"_s}});
        MovementListWindow* w = open(member);
        QStringList heads;
        for (int c = 0; c < w->flex1->model()->columnCount(); ++c) heads << w->heading(c);
        // Joining the headings checks names, number and order in a single comparison.
        QCOMPARE(heads.join(u' '), headings);
        // Values as the database gives them: a date, a plain amount.
        const QAbstractItemModel* m = w->flex1->model();
        // The lookup matches the whole heading, so in bol06a it finds Data and not DataDoc, which
        // stands earlier.
        const int data = heads.indexOf(u"Data"_s);
        QCOMPARE(m->index(0, data).data().toString(), u"03/02/2026"_s);
        const int qua = heads.indexOf(u"Qua"_s);
        // Cells drop needless decimals, unlike the total box: 25000 stored units read 2,5 and
        // 120000 read 12. The lists without a Qua column give -1 and skip the check.
        if (qua >= 0) QCOMPARE(m->index(0, qua).data().toString(), u"2,5"_s);
        const int totale = heads.indexOf(u"Totale"_s);
        if (member.startsWith(u"bol09"_s)) QCOMPARE(m->index(0, totale).data().toString(), u"12"_s);
    }

    void order_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QList<int>>("bns");
        // Lines 1..3: by data, by datafa and by datbol they fall in three different orders.
        QTest::newRow("bol06a by date") << u"bol06a"_s << QString() << QList<int>{2, 3, 1};
        QTest::newRow("bol09 by date") << u"bol09"_s << QString() << QList<int>{2, 3, 1};
        QTest::newRow("bol09a by invoice") << u"bol09a"_s << u"FATTACQIMM"_s << QList<int>{3, 1, 2};
        // A blank type, here one space, must order bol09a as an invoice type does, by datafa. Only
        // the DDTACQ case switches to datbol.
        QTest::newRow("bol09a blank") << u"bol09a"_s << u" "_s << QList<int>{3, 1, 2};
        QTest::newRow("bol09a by note") << u"bol09a"_s << u"DDTACQ"_s << QList<int>{1, 2, 3};
    }
    void order()
    {
        QFETCH(QString, member);
        QFETCH(QString, tipo);
        QFETCH(QList<int>, bns);
        const QDate d[3][3] = {{QDate(2026, 3, 3), QDate(2026, 2, 2), QDate(2026, 1, 1)},
                               {QDate(2026, 1, 1), QDate(2026, 3, 3), QDate(2026, 2, 2)},
                               {QDate(2026, 2, 2), QDate(2026, 1, 1), QDate(2026, 3, 3)}};
        for (int i = 0; i < 3; ++i)
            row({{u"tipodoc"_s, u"DDTACQ"_s}, {u"anno"_s, 2026}, {u"numero"_s, 5}, {u"bns"_s, i + 1},
                 {u"codart"_s, QString::number(i + 1)},
                 {u"data"_s, d[i][0]}, {u"datafa"_s, d[i][1]}, {u"numfa"_s, 10}, {u"datbol"_s, d[i][2]},
                 {u"numbol"_s, 10}});
        // Should this row of another workstation get in, the list would have four lines and the
        // comparison would fail.
        row({{u"tipodoc"_s, u"DDTACQ"_s}, {u"bns"_s, 9}, {u"postazione"_s, u"ALTRA"_s}});
        MovementListWindow* w = open(member, {{u"cod_tipo_doc"_s, tipo}});
        // bol06a shows no line number: each line's title code is its number.
        const QString by = member == u"bol06a" ? u"codice"_s : u"bns"_s;
        QList<int> got;
        for (int r = 0; r < w->rowCount(); ++r) got << w->cell(r, by).toInt();
        QCOMPARE(got, bns);
    }

    // The maps are built from one another so that a case differs from a working one in a single
    // respect where possible. All cases run twice, once by double click and once by Return.
    void opening_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("window");    // opened; empty: none
        QTest::addColumn<QString>("message");   // shown; empty: none
        // The supplier's date, 15 March, and the registration date, 16 March, differ so that the
        // test can tell which one reaches the editor. Likewise numfa 123 and numero 7 are two
        // numbers for the same document.
        const QVariantMap ddtacq{{u"tipodoc"_s, u"DDTACQ"_s}, {u"anno"_s, 2023}, {u"numero"_s, 7},
                                 {u"numfa"_s, 123}, {u"datafa"_s, QDate(2023, 3, 15)}, {u"data"_s, QDate(2023, 3, 16)}};
        QVariantMap load = ddtacq;
        load[u"tipodoc"_s] = u"FATTACQIMM"_s;
        load[u"numero"_s] = 8;
        QVariantMap ordfor = ddtacq;
        ordfor[u"tipodoc"_s] = u"ORDFOR"_s;
        QVariantMap noNumber = ddtacq;
        // The field is removed, not set to 0: a missing number must be treated as number 0. noYear
        // does the same with the year.
        noNumber.remove(u"numero"_s);
        const QVariantMap ddtven{{u"tipodoc"_s, u"DDTVEN       "_s}, {u"anno"_s, 2024}, {u"numero"_s, 12},
                                 {u"data"_s, QDate(2024, 5, 2)}};
        QVariantMap fattimm = ddtven;
        fattimm[u"tipodoc"_s] = u"FATTIMM"_s;
        fattimm[u"numero"_s] = 30;
        QVariantMap fattdiff = fattimm;
        fattdiff[u"tipodoc"_s] = u"FATTDIFF"_s;
        fattdiff[u"numero"_s] = 31;
        // bol09a works with the supplier's number, so this row needs one to get past the number 0
        // prompt. What is left to test is that a sales type opens nothing there.
        QVariantMap fattimmNumFa = fattimm;
        fattimmNumFa[u"numfa"_s] = 40;
        QVariantMap noYear = fattimm;
        noYear.remove(u"anno"_s);
        QVariantMap goneNote = ddtven;
        goneNote[u"numero"_s] = 99;
        QVariantMap goneSupplier = ddtacq;
        // numero is still 7, which exists. Only numfa changes, so the prompt proves that a
        // purchase note is looked up by the supplier's number and date.
        goneSupplier[u"numfa"_s] = 124;
        QVariantMap goneLoad = load;
        goneLoad[u"numero"_s] = 98;
        for (bool enter : {false, true}) {
            const char* how = enter ? " enter" : " click";
            auto name = [how](const char* n) { return QByteArray(n) + how; };
            QTest::newRow(name("bol06a DDTACQ")) << u"bol06a"_s << ddtacq << enter << u"ord02b"_s << QString();
            QTest::newRow(name("bol06a FATTACQIMM")) << u"bol06a"_s << load << enter << u"ord11"_s << QString();
            QTest::newRow(name("bol06a ORDFOR")) << u"bol06a"_s << ordfor << enter << QString() << QString();
            QTest::newRow(name("bol06a number 0")) << u"bol06a"_s << noNumber << enter << QString() << kOrdine;
            QTest::newRow(name("bol06a note gone"))
                << u"bol06a"_s << goneSupplier << enter << QString()
                << u"ATTENZIONE !!!! Il documento DDTACQ nr. 124 del 15/03/2023 non è più in archivio ..."_s;
            QTest::newRow(name("bol06a load gone"))
                << u"bol06a"_s << goneLoad << enter << QString()
                << u"ATTENZIONE !!!! Il documento FATTACQIMM nr. 98 anno 2023 non è più in archivio ..."_s;
            QTest::newRow(name("bol06 DDTVEN")) << u"bol06"_s << ddtven << enter << u"bol04"_s << QString();
            QTest::newRow(name("bol06 FATTIMM")) << u"bol06"_s << fattimm << enter << u"fat02"_s << QString();
            QTest::newRow(name("bol06 ORDFOR")) << u"bol06"_s << ordfor << enter << QString() << QString();
            // The same incomplete row gives the Documento prompt here and the Ordine prompt in
            // bol09.
            QTest::newRow(name("bol06 year 0")) << u"bol06"_s << noYear << enter << QString() << kDocumento;
            QTest::newRow(name("bol06 note gone"))
                << u"bol06"_s << goneNote << enter << QString()
                << u"ATTENZIONE !!!! Il documento DDTVEN nr. 99 anno 2024 non è più in archivio ..."_s;
            QTest::newRow(name("bol09 FATTDIFF")) << u"bol09"_s << fattdiff << enter << u"fat02"_s << QString();
            QTest::newRow(name("bol09 DDTVEN")) << u"bol09"_s << ddtven << enter << u"bol04"_s << QString();
            QTest::newRow(name("bol09 year 0")) << u"bol09"_s << noYear << enter << QString() << kOrdine;
            QTest::newRow(name("bol09a DDTACQ")) << u"bol09a"_s << ddtacq << enter << u"ord02b"_s << QString();
            // The type alone is not enough to choose an editor: bol06a opens ord11 for this row,
            // while bol09a opens nothing and shows nothing.
            QTest::newRow(name("bol09a FATTACQIMM")) << u"bol09a"_s << load << enter << QString() << QString();
            QTest::newRow(name("bol09a FATTIMM")) << u"bol09a"_s << fattimmNumFa << enter << QString() << QString();
        }
    }
    void opening()
    {
        QFETCH(QString, member);
        QFETCH(QVariantMap, fields);
        QFETCH(bool, enter);
        QFETCH(QString, window);
        QFETCH(QString, message);
        Database& db = inst_->db();
        // One header is stored for each document the cases expect to open. Numbers 98, 99 and 124
        // are left out, and these are the ones whose cases expect the prompt that the document is
        // gone.
        run(db, u"INSERT INTO testao (codutente, anno, numero, tipodoc, numbol, datbol, codfor) "
                "VALUES (1, 2023, 7, 'DDTACQ', '123', :d, 5)"_s, {{u"d"_s, QDate(2023, 3, 15)}});
        run(db, u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor) "
                "VALUES (1, 2023, 8, 'FATTACQIMM', :d, 5)"_s, {{u"d"_s, QDate(2023, 3, 15)}});
        run(db, u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, cliente) "
                "VALUES (1, 2024, 12, 'B1', 'DDTVEN', 2)"_s);
        run(db, u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, cliente) "
                "VALUES (1, 2024, 30, 'F1', 'FATTIMM', 2), (1, 2024, 31, 'F2', 'FATTDIFF', 2)"_s);
        row(fields);
        MovementListWindow* w = open(member);
        // Exactly one row must be there, otherwise row 0 chosen next might not be the case's own.
        QCOMPARE(w->rowCount(), 1);
        choose(w, 0, enter);
        QCOMPARE(msgs_.shown.isEmpty() ? QString() : msgs_.lastPrompt(), message);
        // All four editors are looked up, so opening a second or a wrong one fails too. With an
        // empty window name none may be open.
        for (const QString& editor : {u"bol04"_s, u"fat02"_s, u"ord02b"_s, u"ord11"_s})
            QCOMPARE(registry_->find(editor) != nullptr, editor == window);
        // The checks that follow read the recorded request, which exists only if an editor was
        // opened.
        if (window.isEmpty()) return;
        const OpenRequest& r = recorded(window)->last;
        // The request carries the type padded to 13 characters whether the row had it plain or
        // padded, so the expected value is padded the same way.
        const QString tipo = fixedText(fields.value(u"tipodoc"_s).toString(), 13);
        QCOMPARE(r.documento.cod_tipo_doc, tipo);
        QCOMPARE(r.documento.anno_documento, qint16(fields.value(u"anno"_s).toInt()));
        // bol09a hands the supplier's number, the others the document's.
        QCOMPARE(r.documento.num_documento, fields.value(member == u"bol09a" ? u"numfa"_s : u"numero"_s).toInt());
        QVERIFY(!r.documento.doc_nuovo);
        if (window == u"ord02b") {
            // The supplier's note number travels as text filled to ten characters. The date beside
            // it is datafa, 15 March, not data, 16 March.
            QCOMPARE(r.values.value(u"num_bolla_forn_sel"_s).toString(), u"123       "_s);
            QCOMPARE(r.values.value(u"data_seriale"_s).toDate(), QDate(2023, 3, 15));
        }
        if (window == u"bol04") QCOMPARE(r.documento.serie_num_doc, u"B1"_s);
        if (window == u"fat02")
            QCOMPARE(r.documento.serie_num_doc, fields.value(u"tipodoc"_s).toString() == u"FATTIMM" ? u"F1"_s : u"F2"_s);
        if (window == u"ord11") QCOMPARE(r.values.value(u"num_carico"_s).toInt(), 8);
        // The working year stays.
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    // The load editor itself opens on the row's load.
    void opensLoadEditor()
    {
        // init() has registered ord11 as a recording window, so that fixture is stopped and a
        // second one started with the real purchasing windows. Its session and document type have
        // to be set again; cleanup() then stops this second fixture.
        stop();
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerPurchasingWindows(r);
                registerDrillDownWindows(r);
            }))
            QSKIP(qPrintable(skipReason()));
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        type(u"FATTACQIMM"_s, u"SI"_s, u"CF"_s);
        run(inst_->db(), u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore) "
                         "VALUES (1, 2023, 8, 'FATTACQIMM', :d, 5, 'MESSAGGERIE')"_s,
            {{u"d"_s, QDate(2023, 3, 15)}});
        // numfa 55 is a decoy: the editor must come up on load 8 of 2023, neither on the
        // supplier's number nor on the working year 2026.
        row({{u"tipodoc"_s, u"FATTACQIMM"_s}, {u"anno"_s, 2023}, {u"numero"_s, 8}, {u"numfa"_s, 55}});
        choose(open(u"bol06a"_s), 0, false);
        // The checked cast also proves the kind of window: anything other than the real editor
        // gives null and stops the test before it is used.
        auto* editor = qobject_cast<Ord11*>(registry_->find(u"ord11"_s));
        QVERIFY(editor);
        QCOMPARE(editor->carico().anno, qint16(2023));
        QCOMPARE(editor->carico().numero, 8);
        QCOMPARE(editor->desforw->text().trimmed(), u"MESSAGGERIE"_s);
    }

    // No row chosen: bol06a does nothing; the others take it as number 0.
    void noRowChosen_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("message");
        QTest::newRow("bol06a") << u"bol06a"_s << QString();
        QTest::newRow("bol06") << u"bol06"_s << kDocumento;
        QTest::newRow("bol09a") << u"bol09a"_s << kOrdine;
    }
    void noRowChosen()
    {
        QFETCH(QString, member);
        QFETCH(QString, message);
        MovementListWindow* w = open(member);
        // Nothing was inserted, so the list is empty and Return arrives with no current row.
        QTest::keyClick(w->flex1, Qt::Key_Return);
        QCOMPARE(msgs_.shown.isEmpty() ? QString() : msgs_.lastPrompt(), message);
    }

    // A new search while the list is open: its rows, total and boxes.
    void newSearchReloads()
    {
        row({{u"tipodoc"_s, u"DDTACQ"_s}, {u"qua"_s, units(5)}, {u"codart"_s, u"A"_s}});
        MovementListWindow* w = open(u"bol06a"_s, {{u"cod_distributore"_s, 0}});
        QCOMPARE(w->rowCount(), 1);
        QCOMPARE(w->totalBox->text(), u"5,00"_s);
        // The window stays open while the rows beneath it are exchanged. B and C replace A, so
        // leftovers of the first search would show in the row count, the first code or the total,
        // which must be 1 + 2 = 3.
        run(inst_->db(), u"DELETE FROM stati01"_s);
        row({{u"tipodoc"_s, u"DDTACQ"_s}, {u"qua"_s, units(1)}, {u"codart"_s, u"B"_s}});
        row({{u"tipodoc"_s, u"DDTACQ"_s}, {u"qua"_s, units(2)}, {u"codart"_s, u"C"_s}});
        // The returned pointer must equal w: the second search reuses the open window, which keeps
        // w valid for the checks below.
        QCOMPARE(open(u"bol06a"_s, {{u"cod_distributore"_s, 3}, {u"des_distributore"_s, u"FORNITORE"_s}}), w);
        QCOMPARE(w->rowCount(), 2);
        QCOMPARE(w->cell(0, u"codice"_s).toString(), u"B"_s);
        QCOMPARE(w->totalBox->text(), u"3,00"_s);
        QCOMPARE(w->desforw->text(), u"FORNITORE"_s);
        run(inst_->db(), u"DELETE FROM stati01"_s);
        open(u"bol06a"_s);
        QCOMPARE(w->rowCount(), 0);
        // After a reload without rows the box goes back to the bare 0 and does not keep 3,00.
        QCOMPARE(w->totalBox->text(), u"0"_s);
    }

    // Closing bol06a or bol09a shows the purchase search; bol06 and bol09 nothing.
    void closingShowsSearch_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("search");
        QTest::newRow("bol06a") << u"bol06a"_s << true;
        QTest::newRow("bol09a") << u"bol09a"_s << true;
        QTest::newRow("bol06") << u"bol06"_s << false;
        QTest::newRow("bol09") << u"bol09"_s << false;
    }
    void closingShowsSearch()
    {
        QFETCH(QString, member);
        QFETCH(bool, search);
        // Before the search is there, closing shows nothing.
        open(member)->Command2->click();
        QVERIFY(!isOpen(member));
        // Registered only now, after the first close; from here on the same button can bring up
        // the search.
        registerRecording(*registry_, {u"FIL04"_s});
        open(member)->Command2->click();
        QVERIFY(!isOpen(member));
        QCOMPARE(isOpen(u"FIL04"_s), search);
        if (!search) return;
        // Still open: brought forward, not opened afresh.
        recorded(u"FIL04"_s)->last.values = {{u"kept"_s, true}};
        open(member)->close();
        QVERIFY(recorded(u"FIL04"_s)->last.values.value(u"kept"_s).toBool());
    }
};

// Builds the QApplication that the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestDrillDown)
#include "tst_drilldown.moc"
