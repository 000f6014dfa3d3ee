#pragma once
// What every area's race test does around its table (racekit.h): one
// database for the area on PostgreSQL (skipped on SQLite: two workstations
// at once), filled once, the two workstations kept for every pair; one data
// row per pair that meets, named by its two writes.
//
//   void initTestCase() { race_.start(table_, [](Database& db, const Paths& p) { ... }, kTemplate); }
//   void pairs_data() { race_.rows(); }
//   void pairs() { race_.pair(); }
//   void sequences_data() { race_.sequenceRows(); }   // both engines
//   void sequences() { race_.sequence(); }
//   void kindsComplete() { race_.kindsComplete(u"documents"_s); }
//   void holds_data() { race_.holdRows(); }                // PostgreSQL
//   void holds() { race_.hold(); }

#include "holdtable.h"
#include "identitykinds.h"
#include "racekit.h"
#include "testinstallation.h"

#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

class RaceRun {
public:
    // The database made and filled; false (the test skipped) without a
    // server. The pairs run on PostgreSQL only (on SQLite they skip); the
    // sequences of three steps, one write after the other, on both engines.
    bool start(const Race::Table& table, const std::function<void(Database&, const Paths&)>& fill,
               const QString& templateTitle, const QStringList& companyTables = {})
    {
        table_ = &table;
        inst_ = std::make_unique<TestInstallation>(companySchema_ ? companySchema_() : Schema());
        if (!inst_->skipReason().isEmpty()) {
            skip_ = inst_->skipReason();
            return false;
        }
        if (inst_->engine() != Engine::Postgres) pairsSkip_ = QStringLiteral("two workstations at once: PostgreSQL only");
        fill(inst_->db(), inst_->paths());
        runner_ = std::make_unique<Race::Runner>(inst_->address(), inst_->db(), templateTitle);
        if (!companyTables.isEmpty()) runner_->copyCompany(companyTables);
        holds_ = std::make_unique<Race::HoldTable>(*runner_);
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
        if (!pairsSkip_.isEmpty()) QSKIP(qPrintable(pairsSkip_));
        QFETCH(int, pair);
        QStringList known;
        const QStringList wrong = runner_->run(*table_, table_->pairs().at(pair), Race::rounds(), &known);
        for (const QString& k : known) qInfo("%s", qPrintable(k));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // One data row per sequence of three steps, named by its kind and write.
    void sequenceRows() const
    {
        QTest::addColumn<int>("sequence");
        const QList<Race::Sequence> all = table_->sequences();
        for (int i = 0; i < all.size(); ++i) QTest::newRow(qPrintable(table_->sequenceName(all[i]))) << i;
    }
    void sequence()
    {
        if (!runner_) QSKIP(qPrintable(skip_));
        QFETCH(int, sequence);
        const QStringList wrong = runner_->run(*table_, table_->sequences().at(sequence));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }
    // The table's kinds complete (racekit.h, Table::incomplete), and every
    // table with a row identity that `area` answers for (identitykinds.h)
    // with a kind of its own; every table of the company's schema with an
    // identity answered for by some area.
    void kindsComplete(const QString& area) const
    {
        QStringList wrong = table_->incomplete();
        QSet<QString> mapped, covered;
        for (const Race::Kind& k : table_->kinds()) covered.insert(k.table);
        for (const auto& [table, owner] : identityKinds()) {
            mapped.insert(table);
            if (owner == area && !covered.contains(table))
                wrong.append(QStringLiteral("table %1 (identitykinds.h) has no kind in the %2 race table").arg(table, area));
        }
        if (companySchema_) {
            QSet<QString> identified;
            for (const Table& t : companySchema_().tables()) {
                if (t.identity().isEmpty()) continue;
                identified.insert(t.name());
                if (!mapped.contains(t.name()))
                    wrong.append(QStringLiteral("table %1 has a row identity and no area in identitykinds.h").arg(t.name()));
            }
            for (const QString& t : mapped)
                if (!identified.contains(t))
                    wrong.append(QStringLiteral("table %1 is in identitykinds.h and has no row identity").arg(t));
        }
        for (const QString& t : covered)
            if (!mapped.contains(t)) wrong.append(QStringLiteral("a kind of table %1, which has no row in identitykinds.h").arg(t));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // One data row per hold the table's writes take (each write run alone
    // first, when the pairs have not run it): PostgreSQL only.
    void holdRows()
    {
        QTest::addColumn<int>("hold");
        if (!runner_ || !pairsSkip_.isEmpty()) {
            QTest::newRow("none") << -1;
            return;
        }
        rehearsal_ = holds_->rehearse(*table_);
        takenHolds_ = holds_->holds(*table_);
        // QUILLMAR_HOLDS_LIST=1: the holds each write takes, in order.
        if (qEnvironmentVariable("QUILLMAR_HOLDS_LIST") == u"1")
            for (int w = 0; w < table_->writes().size(); ++w)
                qInfo("%s: %s", qPrintable(table_->writes()[w].name), qPrintable(holds_->met(w).join(u" | ")));
        for (int i = 0; i < takenHolds_.size(); ++i) QTest::newRow(qPrintable(takenHolds_[i].shown)) << i;
        if (takenHolds_.isEmpty()) QTest::newRow("none") << -1;
    }
    // The hold of the current data row switched off: some pair of its writes
    // has to go wrong. QUILLMAR_HOLDS_EVERY=1 runs each of its pairs and
    // names every one that went wrong.
    void hold()
    {
        if (!runner_) QSKIP(qPrintable(skip_));
        if (!pairsSkip_.isEmpty()) QSKIP(qPrintable(pairsSkip_));
        QFETCH(int, hold);
        QVERIFY2(rehearsal_.isEmpty(), qPrintable(rehearsal_.join(u'\n')));
        QVERIFY2(hold >= 0, "the writes took no hold: claim.cpp is not the race tests' own (quillmar_db_switchable)");
        const Race::TakenHold& h = takenHolds_.at(hold);
        const bool slow = qEnvironmentVariable("QUILLMAR_SLOW_TESTS") == u"1";
        for (const Race::CoveredHold& c : table_->coveredHolds()) {
            if (!Race::HoldTable::names(h, c.hold)) continue;
            const QStringList wrong = holds_->uncovered(*table_, h, c, takenHolds_);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1, declared covered: %2").arg(h.shown, wrong.join(u"; "))));
            qInfo("covered by %s: %s", qPrintable(c.by.shown()), qPrintable(c.why));
            return;
        }
        for (const Race::ShownElsewhere& e : table_->shownElsewhere()) {
            if (!Race::HoldTable::names(h, e.hold)) continue;
            for (const Race::OpenHold& o : table_->openHolds())
                if (Race::HoldTable::names(h, o.hold))
                    QFAIL(qPrintable(QStringLiteral("%1: declared open, and shown in the %2 race table").arg(h.shown, e.area)));
            if (!slow) QSKIP(qPrintable(QStringLiteral("shown in the %1 race table (slow tests only): %2").arg(e.area, e.why)));
            QString there;
            const QStringList wrong = Race::HoldTable::notShownIn(h, e, &there);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1, declared shown in the %2 race table: %3")
                                                     .arg(h.shown, e.area, wrong.join(u"; "))));
            qInfo("shown in the %s race table: %s", qPrintable(e.area), qPrintable(e.why));
            qInfo("there off -> %s", qPrintable(there));
            return;
        }
        // Held together with another: both off, a pair has to go wrong.
        QList<Race::TakenHold> with;
        QStringList jointWhy;
        for (const Race::JointHold& j : table_->jointHolds()) {
            const bool first = Race::HoldTable::names(h, j.hold), second = Race::HoldTable::names(h, j.with);
            if (!first && !second) continue;
            bool found = false;
            for (const Race::TakenHold& b : std::as_const(takenHolds_))
                if (b.name != h.name && Race::HoldTable::names(b, first ? j.with : j.hold)) {
                    with.append(b);
                    found = true;
                }
            QVERIFY2(found, qPrintable(QStringLiteral("%1: no hold of the table is named by \"%2\"").arg(h.shown, first ? j.with : j.hold)));
            jointWhy.append(j.why);
        }
        const Race::OpenHold* open = nullptr;
        for (const Race::OpenHold& o : table_->openHolds())
            if (Race::HoldTable::names(h, o.hold)) open = &o;
        if (open && !slow) QSKIP(qPrintable(QStringLiteral("no pair shows it yet (slow tests only): ") + open->why));
        const bool every = qEnvironmentVariable("QUILLMAR_HOLDS_EVERY") == u"1";
        const Race::HoldTable::Trial t = holds_->tryOff(*table_, h, 4, every, with);
        QStringList withShown;
        for (const Race::TakenHold& b : std::as_const(with)) withShown.append(b.shown);
        const QString alsoOff = with.isEmpty() ? QString() : QStringLiteral(" (with %1 off too: %2)").arg(withShown.join(u", "), jointWhy.join(u"; "));
        for (const QString& u : t.unstaged) qWarning("set-up -> %s", qPrintable(u.left(2000)));
        // An open hold that its pairs did not reach this time (a till's hold
        // taken over only once it is stale) showed nothing either way.
        if (open && !t.met) QSKIP(qPrintable(QStringLiteral("not met in its pairs this time: ") + open->why));
        QVERIFY2(t.met, qPrintable(QStringLiteral("%1: not met again when switched off").arg(h.shown)));
        if (open) {
            QVERIFY2(t.failed.isEmpty(), qPrintable(QStringLiteral("%1, declared open, is shown: take the declaration out. %2")
                                                        .arg(h.shown, t.failed.join(u'\n'))));
            QSKIP(qPrintable(QStringLiteral("no pair shows it yet: ") + open->why));
        }
        QVERIFY2(!t.failed.isEmpty(), qPrintable(QStringLiteral("%1 off%2: none of %3 pairs went wrong")
                                                     .arg(h.shown, alsoOff)
                                                     .arg(t.tried)));
        if (!alsoOff.isEmpty()) qInfo("off%s", qPrintable(alsoOff));
        for (const QString& f : t.failed) qInfo("off -> %s", qPrintable(f.left(every ? 400 : 2000)));
    }

    Database& db() { return inst_->db(); }
    Race::Runner& runner() { return *runner_; }

private:
    const Race::Table* table_ = nullptr;
    std::function<Schema()> companySchema_;
    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<Race::Runner> runner_;
    std::unique_ptr<Race::HoldTable> holds_;
    QList<Race::TakenHold> takenHolds_;
    QStringList rehearsal_;
    QString skip_;
    QString pairsSkip_;
};
