/*
 * Plays database writes against each other and returns, as lines of text, what came out wrong; an
 * empty list means nothing did. A table of scenes, writes and kinds is asked for the pairs and
 * sequences worth trying, and a runner plays each on freshly made titles. For a pair it locks rows
 * from a connection of its own, lets two workstation threads run into those locks, releases them
 * and then checks what each side was told against what the database holds. For a sequence it
 * deletes a row, adds another and lets a window still showing the deleted one act. Set-up and
 * checks go through one connection, each write through its workstation's, so a set-up must be
 * finished before the write that reads it is posted.
 */
#include "racekit.h"

#include "core/codes.h"
#include "db/catalog.h"
#include "db/claim.h"
#include "db/query.h"
#include "figurecheck.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <latch>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace Race {

QString Told::shown() const
{
    switch (kind) {
    case Kind::Done: return u"done"_s;
    case Kind::Refused: return u"refused \"%1\""_s.arg(message);
    case Kind::Failed: return u"failed: %1"_s.arg(message);
    }
    return QString();
}

// Only a side told done can have cleared anything, so a refused or failed other side gives false
// whatever its write lists. One name common to its clears and this write's marks is enough.
bool Side::clearedByOther() const
{
    if (!self || !other || !otherTold.done()) return false;
    for (const QString& c : other->clears)
        if (self->marks.contains(c)) return true;
    return false;
}

// The search is by substring and respects case: "UPDATE " with its blank is found in a statement,
// while "Update the title" passes. Any message holding "could not" counts as raw text, so a
// window's own refusals must avoid these words.
bool rawDatabaseText(const QString& text)
{
    static const QStringList marks{u"Errore del database"_s, u"ERROR:"_s,   u"duplicate key"_s, u"violates"_s,
                                   u"deadlock"_s,            u"QPSQL"_s,    u"SQLSTATE"_s,      u"syntax error"_s,
                                   u"could not"_s,           u"SELECT "_s,  u"UPDATE "_s,       u"INSERT "_s,
                                   u"DELETE "_s,             u"canceling"_s};
    for (const QString& m : marks)
        if (text.contains(m)) return true;
    return false;
}

// Gives one line per row, its columns as name=value in the map's key order, so two readings can be
// compared as plain strings. That holds only if the order given leaves no ties between rows. Only
// the values are bound; table, condition and order go into the statement as they stand. No rows
// give an empty string.
QString rowsText(Database& db, const QString& table, const QString& where, const QVariantMap& values, const QString& order)
{
    QStringList out;
    Query q = run(db, u"SELECT * FROM %1 WHERE %2 ORDER BY %3"_s.arg(table, where, order), values);
    while (q.next()) {
        QStringList row;
        const QVariantMap r = q.row();
        for (auto it = r.cbegin(); it != r.cend(); ++it) row.append(it.key() + u'=' + it.value().toString());
        out.append(row.join(u' '));
    }
    return out.join(u'\n');
}

int rounds()
{
    return qEnvironmentVariable("QUILLMAR_SLOW_TESTS") == u"1" ? 3 : 1;
}

// --- Table -----------------------------------------------------------------------------

void Table::scene(Scene s)
{
    scenes_.append(std::move(s));
}

void Table::write(Write w)
{
    writes_.append(std::move(w));
}

// The pointer leads into the table's own list, so it must not be kept across a later scene() call,
// which may move the elements. Of two scenes with one name the first is found.
const Scene* Table::sceneNamed(const QString& name) const
{
    for (const Scene& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

// Writes of different scenes have no rows in common except the titles, so they are worth racing
// only when both move titles.
bool Table::meet(const Write& a, const Write& b) const
{
    return a.scene == b.scene || (a.movesTitles && b.movesTitles);
}

// The inner loop starts at i, so a write is also paired with itself, as two windows doing the same
// thing. Three writes that all meet give six pairs: 0-0, 0-1, 0-2, 1-1, 1-2 and 2-2.
QList<Pair> Table::pairs() const
{
    QList<Pair> out;
    for (int i = 0; i < writes_.size(); ++i)
        for (int j = i; j < writes_.size(); ++j)
            if (meet(writes_[i], writes_[j])) out.append({i, j});
    return out;
}

// The possible pairs, self-pairs included, less those that meet: four writes make 4 * 5 / 2 = 10,
// so with 7 meeting the answer is 3.
int Table::disjoint() const
{
    const qint64 n = writes_.size();
    return int(n * (n + 1) / 2 - pairs().size());
}

QString Table::pairName(const Pair& p) const
{
    return writes_[p.first].name + u" x "_s + writes_[p.second].name;
}

void Table::kind(Kind k)
{
    kinds_.append(std::move(k));
}

const Write* Table::writeNamed(const QString& name) const
{
    for (const Write& w : writes_)
        if (w.name == name) return &w;
    return nullptr;
}

QList<Sequence> Table::sequences() const
{
    QList<Sequence> out;
    for (int k = 0; k < kinds_.size(); ++k)
        for (int w = 0; w < writes_.size(); ++w)
            if (writes_[w].acts.kinds.contains(kinds_[k].name)) out.append({k, w});
    return out;
}

QString Table::sequenceName(const Sequence& s) const
{
    const Kind& k = kinds_[s.kind];
    return k.deletes + u", "_s + k.adds + u", then "_s + writes_[s.write].name + u" on the "_s + k.name + u" shown"_s;
}

// An empty list means the kinds and the writes fit together. The kinds are walked first because
// the pass over the writes needs their names and scenes complete.
QStringList Table::incomplete() const
{
    QStringList out;
    QSet<QString> kindNames, scenesWithKinds;
    for (const Kind& k : kinds_) {
        kindNames.insert(k.name);
        scenesWithKinds.insert(k.scene);
        if (!sceneNamed(k.scene)) out.append(u"kind %1: no scene %2"_s.arg(k.name, k.scene));
        for (const QString& w : {k.deletes, k.adds}) {
            const Write* found = writeNamed(w);
            if (!found)
                out.append(u"kind %1: no write %2"_s.arg(k.name, w));
            else if (found->scene != k.scene)
                out.append(u"kind %1: write %2 is not of its scene %3"_s.arg(k.name, w, k.scene));
        }
        if (k.table.isEmpty() || !k.rows) out.append(u"kind %1: its table or its rows are not given"_s.arg(k.name));
    }
    QSet<QString> acted;
    // A write that acts on no shown row must say so: an empty list of kinds alone cannot be told
    // from one forgotten, which would silently drop its sequences.
    for (const Write& w : writes_) {
        if (scenesWithKinds.contains(w.scene) && !w.acts.said)
            out.append(u"write %1: of a scene with kinds, it does not say which shown row it acts on"_s.arg(w.name));
        for (const QString& k : w.acts.kinds) {
            if (!kindNames.contains(k)) out.append(u"write %1: no kind %2"_s.arg(w.name, k));
            acted.insert(k);
        }
    }
    // Such a kind would yield no sequence at all and so go untried without a word.
    for (const Kind& k : kinds_)
        if (!acted.contains(k.name)) out.append(u"kind %1: no write acts on it"_s.arg(k.name));
    return out;
}

// --- Workstations ----------------------------------------------------------------------

// A workstation: a thread of its own with its connection, kept across pairs
// (a connection belongs to the thread that opened it).
struct Runner::Workstation {
    // The thread starts in the body, not in the initialiser list, because its loop uses the mutex
    // and the condition declared after it. The wait lasts until the connection was opened or has
    // failed, so pid and failure can then be read without the lock.
    explicit Workstation(QString address) : address_(std::move(address))
    {
        thread_ = std::thread([this] { loop(); });
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return ready_; });
    }
    // The loop looks at stop_ before the task, so a task not yet taken is dropped, while one
    // already running is waited for by the join.
    ~Workstation()
    {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    // There is room for one task, so the one before must have finished. Clearing finished_ under
    // the same lock that sets the task keeps a following wait() from seeing the end of the
    // previous one. A task must let no exception out, which would end the program.
    void post(std::function<void(Database&)> task)
    {
        {
            std::lock_guard lock(m_);
            task_ = std::move(task);
            finished_ = false;
        }
        cv_.notify_all();
    }
    // Whether the task ended within `ms`.
    bool wait(int ms)
    {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished_; });
    }
    bool finished()
    {
        std::lock_guard lock(m_);
        return finished_;
    }
    // The server process behind the connection, by which the runner asks whether this side waits
    // on a lock; it stays 0 on an engine other than PostgreSQL.
    qint64 pid = 0;
    QString failure;   // what kept the connection from opening

private:
    void loop()
    {
        std::unique_ptr<Database> db;
        try {
            db = Database::open(address_);
            if (db->engine() == Engine::Postgres) {
                // A pair that waits on a lock past this is reported, not waited for.
                db->execute(u"SET lock_timeout = '15s'"_s);
                pid = scalar(*db, u"SELECT pg_backend_pid()"_s).toLongLong();
            }
        } catch (const DbError& e) {
            failure = e.fullText();
        }
        {
            std::lock_guard lock(m_);
            ready_ = true;
        }
        cv_.notify_all();
        for (;;) {
            std::function<void(Database&)> task;
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [this] { return stop_ || task_; });
                if (stop_) break;
                task = std::move(task_);
                // A moved-from function need not be empty, so it is emptied here; otherwise the
                // loop could wake again for the same task.
                task_ = nullptr;
            }
            // Without a connection the task is skipped but still marked finished, so nobody waits
            // for it in vain. prepare() reports the failure before any task is posted.
            if (db) task(*db);
            {
                std::lock_guard lock(m_);
                finished_ = true;
            }
            cv_.notify_all();
        }
        db.reset();
    }
    QString address_;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    std::function<void(Database&)> task_;
    bool ready_ = false, stop_ = false, finished_ = true;
};

Runner::Runner(const QString& address, Database& setUp, QString templateTitle)
    : address_(address), setUp_(setUp), template_(std::move(templateTitle))
{
    // Two connections, because the holder sits in an open transaction while the watcher polls.
    // Within one transaction PostgreSQL keeps showing the same picture of the sessions' activity,
    // so the holder could not see the sides arrive at their locks.
    holder_ = Database::open(address);
    watcher_ = Database::open(address);
    for (auto& w : ws_) w = std::make_unique<Workstation>(address);
}

// Defined here because the workstations' unique pointers need the complete Workstation type to
// destroy it.
Runner::~Runner() = default;

// Each title is a copy of the template's row under a new code, with its stock figures then set to
// a known start. The calls are written ::run because the runner's own run() would hide the free
// function.
QStringList Runner::makeTitles(int count)
{
    // Kept for the thread, not for the runner: every runner on this thread uses the columns the
    // first one read.
    static thread_local QStringList columns;
    if (columns.isEmpty()) columns = existingColumns(setUp_, u"articoli"_s);
    QStringList select;
    // The code column becomes a bound value and the rest are copied by name: columns codart, qgia
    // give "SELECT :code, qgia".
    for (const QString& c : columns) select.append(c.compare(u"codart"_s, Qt::CaseInsensitive) == 0 ? u":code"_s : c);
    const QString insert = u"INSERT INTO articoli (%1) SELECT %2 FROM articoli WHERE codart = :t"_s.arg(
        columns.join(u", "_s), select.join(u", "_s));
    QStringList out;
    for (int i = 0; i < count; ++i) {
        // A code of its own for every title of the run, a valid EAN-13.
        const QString body = u"979"_s + QStringLiteral("%1").arg(++titles_, 9, 10, QLatin1Char('0'));
        // With the counter at 1 the body is 979000000001. Its weighted sum is 9 + 21 + 9 + 3 = 42,
        // so the check digit is 8 and the code 9790000000018.
        const QString code = body + QString::number(eanCheckDigit(body));
        ::run(setUp_, insert, {{u"code"_s, code}, {u"t"_s, template_}});
        // Ten copies at their average cost, nothing sold, reserved or proposed.
        const Currency cosmp = currencyFromVariant(scalar(setUp_, u"SELECT cosmp FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}}));
        ::run(setUp_,
            u"UPDATE articoli SET qgia = 10, valgia = :v, qven = 0, qp = 0, qacq = 0, qres = 0, qinv = 0, usato = 0, "
            "qpreno = 0, qcont = 0, qtario = 0, qtatre = 0, qtares = 0, tipges = 'M' WHERE codart = :c"_s,
            {{u"v"_s, QVariant::fromValue(cosmp * 10)}, {u"c"_s, code}});
        out.append(code);
    }
    return out;
}

// Copies company 1's rows in each company table under a number this runner has not used yet, so
// one pair's changes to them do not reach the next. Company 1 must have its rows there.
qint16 Runner::makeCompany()
{
    const qint16 company = ++companies_;
    for (const QString& table : companyTables_) {
        if (!columns_.contains(table)) columns_.insert(table, existingColumns(setUp_, table));
        const QStringList& columns = columns_[table];
        QString key;
        QStringList select;
        for (const QString& c : columns) {
            // The company column goes by either of two names. Every table listed must have one of
            // them, since the copy's WHERE clause is built on the name found here.
            const bool isKey = c.compare(u"codutente"_s, Qt::CaseInsensitive) == 0 || c.compare(u"codute"_s, Qt::CaseInsensitive) == 0;
            if (isKey) key = c;
            select.append(isKey ? u":company"_s : c);
        }
        ::run(setUp_,
              u"INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = 1"_s.arg(table, columns.join(u", "_s), select.join(u", "_s), key),
              {{u"company"_s, company}});
    }
    return company;
}

QStringList Runner::run(const Table& table, const Pair& pair, int rounds, QStringList* known)
{
    QStringList wrong;
    for (int r = 1; r <= rounds; ++r) {
        const QStringList found = runOnce(table, pair, r);
        const Write& a = table.writes()[pair.first];
        const Write& b = table.writes()[pair.second];
        // If both writes carry a known fault, the first one's is named. Without a list for known
        // faults the findings count as wrong like any other.
        const QString fault = !a.knownFault.isEmpty() ? a.knownFault : b.knownFault;
        for (const QString& f : found) {
            const QString line = table.pairName(pair) + (rounds > 1 ? u" (round %1)"_s.arg(r) : QString()) + u": "_s + f;
            if (!fault.isEmpty() && known)
                known->append(line + u" [known: "_s + fault + u']');
            else
                wrong.append(line);
        }
    }
    return wrong;
}

// Returns what kept the scenes from being made, or an empty string. A new company, if any, and two
// new titles come first, because the scenes' set-ups build on them.
QString Runner::prepare(const QList<const Scene*>& scenes, Stage& stage, QHash<const Scene*, QVariantMap>& sceneValues)
{
    for (const auto& w : ws_)
        if (!w->failure.isEmpty()) return u"a workstation could not connect: "_s + w->failure;
    try {
        if (!companyTables_.isEmpty()) stage.company = makeCompany();
        stage.titles = makeTitles(2);
        for (const Scene* s : scenes) {
            // Each scene starts from the common stage with no values, so it cannot lean on
            // another's. Its serial is carried back so that the next scene goes on from there.
            Stage own = stage;
            own.values.clear();
            if (s->setUp) s->setUp(setUp_, own);
            stage.serial = own.serial;
            sceneValues.insert(s, own.values);
            // Where two scenes use the same name the later one wins here, which is why each
            // scene's own values are also kept apart for runOnce() to restore.
            for (auto it = own.values.cbegin(); it != own.values.cend(); ++it) stage.values.insert(it.key(), it.value());
        }
    } catch (const DbError& e) {
        return u"the set-up failed: "_s + e.fullText();
    } catch (const std::exception& e) {
        return u"the set-up failed: "_s + QString::fromStdString(e.what());
    }
    return QString();
}

namespace {

// A write run at a workstation's connection: what it was told, a failure of
// the database made the refusal a window shows for it, when it is one.
Told acted(const Write& w, Database& db, const Stage& stage, int side)
{
    Told told;
    try {
        told = w.act(db, stage, side);
    } catch (const DbError& e) {
        const std::optional<QString> refusal = conflictRefusal(e);
        told = refusal ? Told::refusal(*refusal) : Told::failed(e.fullText());
        // Kept beside the wording, because a conflict turned into a proper refusal looks like any
        // other refusal, and tryPair() needs to tell them apart.
        told.conflict = e.isConflict();
    } catch (const std::exception& e) {
        told = Told::failed(QString::fromLocal8Bit(e.what()));
    }
    // This overrides even a write told done. The connection is kept for later pairs, so an open
    // transaction would carry its locks into them; should the rollback fail too, the failure is
    // already recorded.
    if (db.transactionDepth() != 0) {
        told = Told::failed(u"a transaction was left open"_s);
        try {
            db.execute(u"ROLLBACK"_s);
        } catch (const DbError&) {
        }
    }
    return told;
}

} // namespace

Told Runner::act(const Table& table, const Write& w, Database& db, const Stage& stage, int side) const
{
    if (!around_) return acted(w, db, stage, side);
    // The index comes from the write's place in memory, so w must be an element of this table's
    // list and not a copy.
    return around_(side, int(&w - table.writes().data()), [&] { return acted(w, db, stage, side); });
}

Told Runner::step(int ws, const Table& table, const Write& w, const Stage& stage, int side)
{
    Told told;
    ws_[ws]->post([&](Database& db) { told = act(table, w, db, stage, side); });
    // The task writes to a local of this call, so returning while it still runs would leave it a
    // dangling reference; the program is stopped instead.
    if (!ws_[ws]->wait(60000)) qFatal("%s: a workstation did not finish within a minute", qPrintable(w.name));
    return told;
}

// Plays one write alone, with no rows held and nobody against it, to show whether it succeeds on
// its scene at all. What it leaves behind is not checked.
Told Runner::rehearse(const Table& table, int write)
{
    const Write& w = table.writes().at(write);
    const Scene* scene = table.sceneNamed(w.scene);
    if (!scene) return Told::failed(u"no scene "_s + w.scene);
    Stage stage;
    stage.pair = ++pairs_;
    stage.round = 1;
    QHash<const Scene*, QVariantMap> sceneValues;
    if (const QString failed = prepare({scene}, stage, sceneValues); !failed.isEmpty()) return Told::failed(failed);
    return step(0, table, w, stage, 0);
}

// Stricter than a plain run: runOnce() accepts a conflict worded as a proper refusal, while here a
// side the server gave up is wrong however it was worded.
QStringList Runner::tryPair(const Table& table, const Pair& pair, bool* staged)
{
    Told told[2];
    QStringList wrong = runOnce(table, pair, 1, &told, staged);
    for (int side = 0; side < 2; ++side)
        if (told[side].conflict)
            wrong.append(u"side %1 (%2) was given up by the server: %3"_s.arg(side).arg(
                table.writes()[side == 0 ? pair.first : pair.second].name, told[side].message));
    return wrong;
}

// The second workstation deletes the shown row and adds another, one after the other; the first
// then acts with the values of the deleted one. The only right outcome is a refusal with a message
// of its own, the new row and the figures left intact.
QStringList Runner::run(const Table& table, const Sequence& sequence)
{
    const Kind& kind = table.kinds().at(sequence.kind);
    const Write& acting = table.writes().at(sequence.write);
    const Write* deletes = table.writeNamed(kind.deletes);
    const Write* adds = table.writeNamed(kind.adds);
    const Scene* scene = table.sceneNamed(kind.scene);
    const QString name = table.sequenceName(sequence) + u": "_s;
    if (!deletes || !adds || !scene) return {name + u"the kind is not complete"_s};
    Stage stage;
    stage.pair = ++pairs_;
    stage.round = 1;
    QHash<const Scene*, QVariantMap> sceneValues;
    if (const QString failed = prepare({scene}, stage, sceneValues); !failed.isEmpty()) return {name + failed};
    const FigureCheck figures(setUp_, stage.titles, companyTables_.isEmpty() ? std::nullopt : std::optional(stage.company));
    // The window's values stay as the set-up left them: it still shows the old row.
    const Told deleted = step(1, table, *deletes, stage, 1);
    if (!deleted.done()) return {name + u"the deletion was "_s + deleted.shown()};
    const Told added = step(1, table, *adds, stage, 1);
    if (!added.done()) return {name + u"the new row was "_s + added.shown()};
    QString before;
    try {
        before = kind.rows(setUp_, stage);
    } catch (const DbError& e) {
        return {name + u"its rows could not be read: "_s + e.fullText()};
    }
    // Unless the new row answers to the same number, the old window has nothing to mistake for its
    // own, and its refusal would prove nothing.
    if (before.isEmpty()) return {name + u"the new row did not take the number shown again: the sequence shows nothing"_s};
    const Told told = step(0, table, acting, stage, 0);
    QStringList wrong;
    if (told.done())
        wrong.append(name + u"the window on the deleted row was told done"_s);
    else if (told.kind == Told::Kind::Failed)
        wrong.append(name + u"the window's write failed: "_s + told.message);
    else if (told.message.trimmed().isEmpty())
        wrong.append(name + u"the window was refused with no message"_s);
    else if (rawDatabaseText(told.message))
        wrong.append(name + u"the window was shown the database's text: "_s + told.message);
    try {
        const QString after = kind.rows(setUp_, stage);
        if (after != before) wrong.append(name + u"the new row changed:\n  was %1\n  now %2"_s.arg(before, after));
        for (const QString& f : figures.check(setUp_)) wrong.append(name + f);
    } catch (const DbError& e) {
        wrong.append(name + u"the check failed: "_s + e.fullText());
    }
    return wrong;
}

namespace {
// Bounds each of the two waits on its own, so the rows held longer can stay locked for about 40
// seconds in all.
constexpr qint64 kHeldAtMostMs = 20000;
}

// staged becomes true only when the holding begins and goes back to false if it fails, so a caller
// can tell a pair that was played from one that never started.
QStringList Runner::runOnce(const Table& table, const Pair& pair, int round, Told (*toldOut)[2], bool* staged)
{
    if (staged) *staged = false;
    QElapsedTimer clock;
    clock.start();
    QStringList wrong;
    const Write* writes[2] = {&table.writes()[pair.first], &table.writes()[pair.second]};
    Stage stage;
    QHash<const Scene*, QVariantMap> sceneValues;
    stage.pair = ++pairs_;
    stage.round = round;
    QList<const Scene*> scenes;
    for (const Write* w : writes) {
        const Scene* s = table.sceneNamed(w->scene);
        if (!s) return {u"no scene "_s + w->scene};
        // Two writes of one scene share a single set-up and so act on the same rows.
        if (!scenes.contains(s)) scenes.append(s);
    }
    if (const QString failed = prepare(scenes, stage, sceneValues); !failed.isEmpty()) return {failed};
    const FigureCheck figures(setUp_, stage.titles, companyTables_.isEmpty() ? std::nullopt : std::optional(stage.company));
    const qint64 setUpMs = clock.elapsed();

    // The rows both write late held, so that each side has read what it
    // decides on before either writes.
    QList<Hold> holds, longer;
    // A scene's own rows are held only when both sides belong to it. Sides of two scenes meet on
    // the titles alone, and those are held in every case.
    if (scenes.size() == 1 && scenes.first()->hold) holds = scenes.first()->hold(stage);
    if (scenes.size() == 1 && scenes.first()->holdLonger) longer = scenes.first()->holdLonger(stage);
    for (const QString& t : stage.titles)
        holds.append({u"SELECT 1 FROM articoli WHERE codart = :c FOR UPDATE"_s, {{u"c"_s, t}}});
    if (staged) *staged = true;
    holder_->execute(u"BEGIN"_s);
    try {
        // The rows held longer first, under the savepoint that lets the others go.
        for (const Hold& h : longer) ::run(*holder_, h.first, h.second);
        if (!longer.isEmpty()) holder_->execute(u"SAVEPOINT qm_race_longer"_s);
        for (const Hold& h : holds) ::run(*holder_, h.first, h.second);
    } catch (const DbError& e) {
        holder_->execute(u"ROLLBACK"_s);
        if (staged) *staged = false;
        return {u"the rows to hold could not be held: "_s + e.fullText()};
    }

    // Each side on its own scene's values.
    Stage sides[2] = {stage, stage};
    // Puts back what the merging overwrote: if the first scene set a value to 5 and the second set
    // the same name to 7, the common stage holds 7 and side 0 gets its 5 again.
    for (int side = 0; side < 2; ++side) {
        const QVariantMap own = sceneValues.value(table.sceneNamed(writes[side]->scene));
        for (auto it = own.cbegin(); it != own.cend(); ++it) sides[side].values.insert(it.key(), it.value());
    }
    Told told[2];
    // Neither write begins until both threads have arrived, so the time one takes to wake gives
    // the other no lead.
    std::latch start(2);
    for (int side = 0; side < 2; ++side) {
        const Write* w = writes[side];
        // The write and the side are copied because they change with the loop. The rest is taken
        // by reference and must outlive the task, which the waits further down ensure.
        ws_[side]->post([&, w, side](Database& db) {
            start.arrive_and_wait();
            told[side] = act(table, *w, db, sides[side], side);
        });
    }
    // Until both wait on a lock or one is done. The bound only stands for a
    // side that runs on and on: on a loaded machine a side can take seconds
    // to reach its first held row, and letting the rows go before it has read
    // would run the two one after the other (a hold switched off would then
    // show nothing).
    QElapsedTimer waited;
    waited.start();
    const QVariantMap pids{{u"a"_s, ws_[0]->pid}, {u"b"_s, ws_[1]->pid}};
    while (waited.elapsed() < kHeldAtMostMs && !ws_[0]->finished() && !ws_[1]->finished()
           && scalar(*watcher_, u"SELECT COUNT(*) FROM pg_stat_activity WHERE pid IN (:a, :b) AND wait_event_type = 'Lock'"_s,
                     pids)
                      .toLongLong()
                  < 2)
        QThread::msleep(3);
    if (!longer.isEmpty()) {
        // Rolling back to the savepoint frees only the locks taken after it. The sides move on
        // from the first rows and run up against those held longer.
        holder_->execute(u"ROLLBACK TO SAVEPOINT qm_race_longer"_s);
        // Until each side is done or waits on a lock, with the same bound.
        const auto still = [&](int side) {
            // A side is still moving when it has not finished and no session blocks it. One
            // stopped by the other side counts as waiting, just like one stopped by the holder.
            return !ws_[side]->finished()
                   && scalar(*watcher_, u"SELECT cardinality(pg_blocking_pids(CAST(:p AS integer)))"_s, {{u"p"_s, ws_[side]->pid}}).toLongLong() == 0;
        };
        QElapsedTimer moving;
        moving.start();
        while (moving.elapsed() < kHeldAtMostMs && (still(0) || still(1))) QThread::msleep(3);
    }
    // Must come before the final waits: a side stopped at a row still held could only end by its
    // lock timeout.
    holder_->execute(u"ROLLBACK"_s);
    const qint64 heldMs = waited.elapsed();
    for (const auto& w : ws_)
        if (!w->wait(60000)) qFatal("%s: a workstation did not finish within a minute", qPrintable(table.pairName(pair)));
    const qint64 ranMs = clock.elapsed();

    for (int side = 0; side < 2; ++side) {
        const Write& w = *writes[side];
        const QString who = u"side %1 (%2)"_s.arg(side).arg(w.name);
        const Told& t = told[side];
        if (t.kind == Told::Kind::Failed) {
            wrong.append(who + u" failed: "_s + t.message);
            continue;
        }
        if (t.refused() && t.message.trimmed().isEmpty()) wrong.append(who + u" was refused with no message"_s);
        if (t.refused() && rawDatabaseText(t.message)) wrong.append(who + u" was shown the database's text: "_s + t.message);
        if (!w.left) continue;
        Side s;
        s.side = side;
        s.self = &w;
        s.told = t;
        s.other = writes[1 - side];
        s.otherTold = told[1 - side];
        // Both writes have ended by now, so the check sees their joint result. It is given the
        // other side's write and answer to allow for what that one changed.
        try {
            const QString l = w.left(setUp_, sides[side], s);
            if (!l.isEmpty()) wrong.append(who + u", told "_s + t.shown() + u": "_s + l);
        } catch (const DbError& e) {
            wrong.append(who + u": its check failed: "_s + e.fullText());
        }
    }
    try {
        for (const QString& f : figures.check(setUp_))
            wrong.append(f + u" (sides "_s + told[0].shown() + u", "_s + told[1].shown() + u')');
    } catch (const DbError& e) {
        wrong.append(u"the figure check failed: "_s + e.fullText());
    }
    if (toldOut)
        for (int side = 0; side < 2; ++side) (*toldOut)[side] = told[side];
    // QUILLMAR_RACE_TRACE=1: where each pair's time goes.
    static const bool trace = qEnvironmentVariable("QUILLMAR_RACE_TRACE") == u"1";
    // The time run is counted from the end of the set-up and so includes the time held: set-up 40,
    // held 300 and a clock at 500 print as ran 460.
    if (trace)
        qInfo("%s: set-up %lld ms, held %lld ms, ran %lld ms, checked %lld ms", qPrintable(table.pairName(pair)), setUpMs,
              heldMs, ranMs - setUpMs, clock.elapsed() - ranMs);
    return wrong;
}

} // namespace Race
