#pragma once
// What every area's race test does around its table (racekit.h): one
// database for the area on PostgreSQL (skipped on SQLite: two workstations
// at once), filled once, the two workstations kept for every pair; one data
// row per pair that meets, named by its two writes.
//
//   void initTestCase() { race_.start(table_, [](Database& db, const Paths& p) { ... }, kTemplate); }
//   void pairs_data() { race_.rows(); }
//   void pairs() { race_.pair(); }

#include "racekit.h"
#include "testinstallation.h"

#include <QTest>

#include <functional>
#include <memory>

class RaceRun {
public:
    // The database made and filled; false (the test skipped) on SQLite or
    // without a server.
    bool start(const Race::Table& table, const std::function<void(Database&, const Paths&)>& fill,
               const QString& templateTitle, const QStringList& companyTables = {})
    {
        table_ = &table;
        inst_ = std::make_unique<TestInstallation>(companySchema_ ? companySchema_() : Schema());
        if (!inst_->skipReason().isEmpty()) {
            skip_ = inst_->skipReason();
            return false;
        }
        if (inst_->engine() != Engine::Postgres) {
            skip_ = QStringLiteral("two workstations at once: PostgreSQL only");
            return false;
        }
        fill(inst_->db(), inst_->paths());
        runner_ = std::make_unique<Race::Runner>(inst_->address(), inst_->db(), templateTitle);
        if (!companyTables.isEmpty()) runner_->copyCompany(companyTables);
        return true;
    }
    // The schema the database is made from (the company's).
    void schema(std::function<Schema()> s) { companySchema_ = std::move(s); }
    const QString& skipReason() const { return skip_; }

    void rows() const
    {
        QTest::addColumn<int>("pair");
        const QList<Race::Pair> pairs = table_->pairs();
        for (int i = 0; i < pairs.size(); ++i) QTest::newRow(qPrintable(table_->pairName(pairs[i]))) << i;
    }

    // The pair of the current data row, its rounds; a failure names it.
    void pair()
    {
        if (!runner_) QSKIP(qPrintable(skip_));
        QFETCH(int, pair);
        QStringList known;
        const QStringList wrong = runner_->run(*table_, table_->pairs().at(pair), Race::rounds(), &known);
        for (const QString& k : known) qInfo("%s", qPrintable(k));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    Database& db() { return inst_->db(); }
    Race::Runner& runner() { return *runner_; }

private:
    const Race::Table* table_ = nullptr;
    std::function<Schema()> companySchema_;
    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<Race::Runner> runner_;
    QString skip_;
};
