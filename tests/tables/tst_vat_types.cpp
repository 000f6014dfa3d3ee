// The nature of each VAT code that carries no VAT, as the electronic invoice
// writes it: given by the set-up to the codes it makes, by the upgrade to an
// older table's codes, and shown and edited in the VAT grid.

#include "core/clock.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "scriptedmessages.h"
#include "tables/schema.h"
#include "tables/windows.h"
#include "testinstallation.h"
#include "ui/registry.h"
#include "ui/tablegrid.h"
#include "windowsession.h"

#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTest>

using namespace Qt::StringLiterals;

class TestVatNatures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Tables::declareMasterTables(schema_);
        inst_ = std::make_unique<TestInstallation>(schema_);
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanupTestCase() { inst_.reset(); }
    void init()
    {
        run(inst_->db(), u"DELETE FROM aliquote"_s);
        Tables::seedMasterTables(inst_->db());
    }

    // Code -> nature after the set-up ("" for a code that is its rate).
    void setUp_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("natura");
        QTest::newRow("22 is a rate") << u"22"_s << QString();
        QTest::newRow("04 is a rate") << u"04"_s << QString();
        QTest::newRow("50 exempt") << u"50"_s << u"N4"_s;
        QTest::newRow("51 paid by the publisher") << u"51"_s << u"N2.2"_s;
        QTest::newRow("74 not taxable") << u"74"_s << u"N3.1"_s;
    }
    void setUp()
    {
        QFETCH(QString, codice);
        QFETCH(QString, natura);
        QCOMPARE(naturaDi(codice), natura);
    }

    // An older table without the column: the upgrade adds it and gives the
    // known codes their nature, N2.2 to any other code from 50 up, nothing to
    // a rate; a nature already set (or typed) stays.
    void upgradeOfAnOlderTable()
    {
        Database& db = inst_->db();
        db.execute(u"ALTER TABLE aliquote DROP COLUMN natura"_s);
        run(db, u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('60', 'Fuori campo', 0), ('08', 'Aliquota 8', 8)"_s);
        const UpgradeReport r = upgradeSchema(db, schema_);
        QVERIFY(r.addedColumns.contains(u"aliquote.natura"_s));
        QCOMPARE(naturaDi(u"50"_s), u"N4"_s);
        QCOMPARE(naturaDi(u"51"_s), u"N2.2"_s);
        QCOMPARE(naturaDi(u"74"_s), u"N3.1"_s);
        QCOMPARE(naturaDi(u"60"_s), u"N2.2"_s);
        QCOMPARE(naturaDi(u"08"_s), QString());
        QCOMPARE(naturaDi(u"22"_s), QString());
        run(db, u"UPDATE aliquote SET natura = 'N3.5' WHERE codali = '60'"_s);
        upgradeSchema(db, schema_);
        QCOMPARE(naturaDi(u"60"_s), u"N3.5"_s);
    }

    // The VAT grid shows the nature beside the code and writes a typed one.
    void gridShowsAndWritesTheNature()
    {
        ScriptedMessages msgs;
        FixedClock clock{QDate(2026, 3, 15)};
        WindowSession windows(*inst_, schema_, clock, msgs);
        registerTablesWindows(windows.registry());
        auto* grid = dynamic_cast<TableGridWindow*>(windows.registry().open(u"ali01"_s));
        QVERIFY(grid);
        QSqlTableModel* m = grid->model();
        const int colonna = m->record().indexOf(u"natura"_s);
        QVERIFY(colonna >= 0);
        QVERIFY(!grid->grid()->isColumnHidden(colonna));
        int riga74 = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, m->record().indexOf(u"codali"_s))).toString() == u"74"_s) riga74 = r;
        QVERIFY(riga74 >= 0);
        QCOMPARE(grid->grid()->model()->data(grid->grid()->model()->index(riga74, colonna)).toString().trimmed(), u"N3.1"_s);
        QVERIFY(m->setData(m->index(riga74, colonna), u"N3.2"_s));
        QVERIFY(grid->submitRow());
        QCOMPARE(naturaDi(u"74"_s), u"N3.2"_s);
    }

private:
    QString naturaDi(const QString& codice)
    {
        return scalar(inst_->db(), u"SELECT natura FROM aliquote WHERE codali = :c"_s, {{u"c"_s, codice}}).toString().trimmed();
    }
    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
};

QTEST_MAIN(TestVatNatures)
#include "tst_vat_types.moc"
