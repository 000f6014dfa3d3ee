// VAT codes and document types: the VAT pick-list handing its code back to
// the box that opened it, the VAT grid, and the document-type grid writing
// the stock switch as "SI" or "NO".

#include "core/clock.h"
#include "db/query.h"
#include "scriptedmessages.h"
#include "session/session.h"
#include "tables/aliquote.h"
#include "tables/schema.h"
#include "tables/tipodoc.h"
#include "tables/windows.h"
#include "testinstallation.h"
#include "windowsession.h"
#include "ui/picklist.h"
#include "ui/registry.h"

#include <QLineEdit>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QHeaderView>
#include <QTest>

// The installation is created once and shared by the tests, while the window session is built anew
// for each. init therefore empties and refills both tables, and every test may change rows freely.
// Windows are reached through the registry of the current session, and results are read from the
// grid, the box that opened the list or the database.
class TestTables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void vatPickHandsTheCodeToItsBox();
    void vatSearchFromTyped();
    void vatEscapeOrVanishedCodeLeavesTheBox();
    void vatCodeAddedIsListedNextTime();
    void stockSwitchWritten_data();
    void stockSwitchWritten();
    void typeRead();

private:
    // Null when the list isn't open, which is how the tests wait for it to close. The pointer from
    // an earlier call must not be used after that.
    PickListWindow* pickList() { return dynamic_cast<PickListWindow*>(registry().find(QStringLiteral("ali02"))); }
    // VAT codes as text in the order of the rows, so that both the filter and the sorting can be
    // compared.
    QStringList codes(PickListWindow* w);

    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
    ScriptedMessages msgs_;
    // The clock stands still, so no result can depend on the day the tests run.
    FixedClock clock_{QDate(2026, 3, 15)};
    // Built from the installation, schema, clock and messages above. Declared after them, it is
    // destroyed before them. It is empty outside init and cleanup, so registry() and session() may
    // be called only in between.
    std::unique_ptr<WindowSession> windows_;
    WindowRegistry& registry() { return windows_->registry(); }
    Session& session() { return windows_->session(); }
};

void TestTables::initTestCase()
{
    // The tables must be declared before the installation is made from the schema.
    Tables::declareMasterTables(schema_);
    inst_ = std::make_unique<TestInstallation>(schema_);
    // A skip at this point skips all the tests of the class, so none of them meets an installation
    // that is not usable.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
}

void TestTables::cleanupTestCase()
{
    inst_.reset();
}

void TestTables::init()
{
    Database& db = inst_->db();
    // Rows left by the previous test would otherwise remain, since the database outlives the
    // single test. Seeding comes after the deletes and brings the VAT codes the tests expect, such
    // as 04, 10, 22, 51 and 74.
    run(db, QStringLiteral("DELETE FROM aliquote"));
    run(db, QStringLiteral("DELETE FROM tipodoc"));
    Tables::seedMasterTables(db);
    // The three types cover the switches: stock without consignment, both, and neither, the last
    // with a Null conto_dep.
    run(db, QStringLiteral("INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, conto_dep) VALUES "
                           "('DDTVEN', 'DDT di vendita', 'SI', 'B1', 'NO'), "
                           "('DDTCONDEP', 'DDT conto deposito', 'SI', 'B4', 'SI'), "
                           "('ORDCLI', 'Ordine cliente', 'NO', 'OC', NULL)"));
    // msgs_ lives as long as the class, so messages and prepared answers of an earlier test are
    // dropped here.
    msgs_.shown.clear();
    msgs_.answers.clear();
    windows_ = std::make_unique<WindowSession>(*inst_, schema_, clock_, msgs_);
    registerTablesWindows(registry());
}

void TestTables::cleanup()
{
    // Takes the windows still open with it, before the next init deletes rows under them.
    windows_.reset();
}

QStringList TestTables::codes(PickListWindow* w)
{
    QStringList out;
    for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, QStringLiteral("codali")).toString());
    return out;
}

void TestTables::vatPickHandsTheCodeToItsBox()
{
    // Two line editors, each with its VAT box: only the one that opened the
    // pick-list gets the code.
    QWidget editor, other;
    auto* ivaw = new QLineEdit(&editor);
    auto* otherIvaw = new QLineEdit(&other);
    // The box itself is the receiver here, in place of a callback written by the test.
    apriAliquote(registry(), ivaw);
    PickListWindow* w = pickList();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Aliquote Iva"));
    QVERIFY(w->findChild<QLineEdit*>(QStringLiteral("codcw")));
    QCOMPARE(w->grid()->objectName(), QStringLiteral("flex2"));
    QCOMPARE(w->grid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Perc"));
    QCOMPARE(codes(w).first(), QStringLiteral("10"));   // by description
    QTest::keyClicks(w->nameBox(), QStringLiteral("Aliquota IVA 22"));
    // The list starts at the typed description, which brings code 22 to row 0; Return then picks
    // it without any row being selected by hand.
    QCOMPARE(codes(w).first(), QStringLiteral("22"));
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QCOMPARE(ivaw->text(), QStringLiteral("22"));
    QCOMPARE(otherIvaw->text(), QString());
    // Waits with the event loop running, since the window may go only after the key press has
    // returned.
    QTRY_VERIFY(!pickList());
}

void TestTables::vatSearchFromTyped()
{
    QWidget editor;
    auto* ivaw = new QLineEdit(&editor);
    apriAliquote(registry(), ivaw);
    PickListWindow* w = pickList();
    // Not only the descriptions beginning with the text: all from it on.
    QTest::keyClicks(w->nameBox(), QStringLiteral("I"));
    // The descriptions that begin with "Aliquota" sort before "I", so codes such as 10 and 22 drop
    // out.
    QCOMPARE(codes(w), (QStringList{"51", "74"}));
    w->nameBox()->clear();
    QTest::keyClicks(w->nameBox(), QStringLiteral("IVA assolta dall'editore"));
    QCOMPARE(codes(w), (QStringList{"51", "74"}));
    // The box is not cleared, so this is added to the previous text. The longer text sorts after
    // the description of 51, which falls out, and 74 remains.
    QTest::keyClicks(w->nameBox(), QStringLiteral("' OR '1'='1"));
    QCOMPARE(codes(w), (QStringList{"74"}));   // the quote is part of the text, not of the query
}

void TestTables::vatEscapeOrVanishedCodeLeavesTheBox()
{
    QWidget editor;
    // The box starts with 10, so a code wrongly handed over, or a box wrongly emptied, would show.
    auto* ivaw = new QLineEdit(QStringLiteral("10"), &editor);
    apriAliquote(registry(), ivaw);
    QTest::keyClick(pickList()->nameBox(), Qt::Key_Escape);
    QTRY_VERIFY(!pickList());
    QCOMPARE(ivaw->text(), QStringLiteral("10"));

    apriAliquote(registry(), ivaw);
    PickListWindow* w = pickList();
    QTest::keyClicks(w->nameBox(), QStringLiteral("Aliquota IVA 22"));
    // The open list still shows 22. The pick must notice that the code is gone from the table;
    // handing over what the grid displays would put a code without a row into the box.
    run(inst_->db(), QStringLiteral("DELETE FROM aliquote WHERE codali = '22'"));   // removed meanwhile
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QCOMPARE(ivaw->text(), QStringLiteral("10"));
    QTRY_VERIFY(!pickList());
}

void TestTables::vatCodeAddedIsListedNextTime()
{
    auto* grid = dynamic_cast<TableGridWindow*>(registry().open(QStringLiteral("ali01")));
    QVERIFY(grid);
    QCOMPARE(grid->windowTitle(), QStringLiteral("Aliquote Iva"));
    QSqlTableModel* m = grid->model();
    QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("04"));   // by code
    const int row = m->rowCount();
    // The new row is filled by field name and exists only in the model until submitRow writes it.
    m->insertRow(row);
    m->setData(m->index(row, m->record().indexOf(QStringLiteral("codali"))), QStringLiteral("08"));
    m->setData(m->index(row, m->record().indexOf(QStringLiteral("dscaliquo"))), QStringLiteral("Aliquota IVA 8%"));
    m->setData(m->index(row, m->record().indexOf(QStringLiteral("perce"))), 8);
    QVERIFY(grid->submitRow());
    QWidget editor;
    // Opened after the row was written, so the list reads it from the table. The grid window is
    // still open and need not be closed first.
    apriAliquote(registry(), new QLineEdit(&editor));
    QVERIFY(codes(pickList()).contains(QStringLiteral("08")));
}

// Ten cases: five typed texts, each on a changed and on a new row. Only "SI" in capitals is kept;
// "Si", "si", other text and an empty cell are all stored as "NO".
void TestTables::stockSwitchWritten_data()
{
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    for (bool added : {false, true}) {
        const char* how = added ? "new row" : "changed row";
        QTest::addRow("%s: si in lower case", how) << added << "si" << "NO";
        QTest::addRow("%s: SI", how) << added << "SI" << "SI";
        QTest::addRow("%s: Si", how) << added << "Si" << "NO";
        QTest::addRow("%s: empty", how) << added << "" << "NO";
        QTest::addRow("%s: other text", how) << added << "X" << "NO";
    }
}

void TestTables::stockSwitchWritten()
{
    QFETCH(bool, newRow);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    auto* w = dynamic_cast<Ali03*>(registry().open(QStringLiteral("ali03")));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Tabella Documenti Abilitati"));
    QSqlTableModel* m = w->model();
    const int codeCol = m->record().indexOf(QStringLiteral("coddoc"));
    const int magaCol = m->record().indexOf(QStringLiteral("maga"));
    // Integer division again: 1800 / 15 gives 120 and 2000 / 15 gives 133.
    QCOMPARE(w->grid()->columnWidth(codeCol), 1800 / 15);
    QCOMPARE(w->grid()->columnWidth(m->record().indexOf(QStringLiteral("testos"))), 2000 / 15);
    // At least as given, wider where the heading needs it.
    QVERIFY(w->grid()->columnWidth(magaCol) >= 500 / 15);
    QVERIFY(w->grid()->columnWidth(magaCol) >= w->grid()->horizontalHeader()->sectionSizeHint(magaCol));
    QString code = QStringLiteral("ORDCLI");
    int row = 0;
    if (newRow) {
        code = QStringLiteral("FATTIMM");
        row = m->rowCount();
        m->insertRow(row);
        m->setData(m->index(row, codeCol), code);
        m->setData(m->index(row, m->record().indexOf(QStringLiteral("dscdoc"))), QStringLiteral("Fattura immediata"));
    } else {
        while (m->data(m->index(row, codeCol)).toString() != code) ++row;
        // ORDCLI starts with NO, which is also the result for four of the five texts. Passing
        // through SI first makes the next setData a real change for them.
        m->setData(m->index(row, magaCol), QStringLiteral("SI"));   // a change of the switch alone, then another
    }
    // An empty text goes in as a Null value, so this case checks that Null too ends up as "NO" in
    // the table.
    m->setData(m->index(row, magaCol), typed.isEmpty() ? QVariant() : QVariant(typed));
    QVERIFY(w->submitRow());
    // Read straight from the table by code, so the check doesn't lean on what the model remembers.
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT maga FROM tipodoc WHERE coddoc = :c"), {{QStringLiteral("c"), code}})
                 .toString(),
             stored);
    QCOMPARE(m->data(m->index(row, magaCol)).toString(), stored);   // the grid shows what was written
}

void TestTables::typeRead()
{
    Database& db = inst_->db();
    // Document rows hold the code padded to 13 characters.
    const std::optional<Tables::TipoDoc> ddt = Tables::leggiTipoDoc(db, QStringLiteral("DDTVEN       "));
    QVERIFY(ddt);
    QCOMPARE(ddt->numeratore, QStringLiteral("B1"));
    // movimento() turns the texts into flags: maga 'SI' gives true and conto_dep 'NO' gives false.
    QVERIFY(ddt->movimento().flag_magazzino);
    QVERIFY(!ddt->movimento().flag_conto_deposito);
    QVERIFY(Tables::leggiTipoDoc(db, u"DDTCONDEP")->movimento().flag_conto_deposito);
    // A Null consignment switch reads as not consignment.
    const std::optional<Tables::TipoDoc> order = Tables::leggiTipoDoc(db, u"ORDCLI");
    // The Null arrives as an empty string, and the flag derived from it is false.
    QCOMPARE(order->conto_dep, QString());
    QVERIFY(!order->movimento().flag_conto_deposito);
    QVERIFY(!order->movimento().flag_magazzino);
    // An unknown code gives an empty optional, which callers have to test before reading it. The
    // quoted text below is just another code that no row has.
    QVERIFY(!Tables::leggiTipoDoc(db, u"INVENTARIO"));
    QVERIFY(!Tables::leggiTipoDoc(db, u"' OR '1'='1"));
}

QTEST_MAIN(TestTables)
#include "tst_tables.moc"
