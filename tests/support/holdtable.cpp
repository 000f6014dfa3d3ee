/*
 * Records which holds each write of a race table meets, then runs pairs of writes with a chosen
 * hold switched off to see whether one goes wrong. The constructor hangs a hook on the runner, and
 * every act passing through it reads the names to switch off and adds what it met to the shared
 * record. That record is filled by rehearsing, so the writes have to be rehearsed before the holds
 * are listed and tried. A hold may instead be accounted for by others taken earlier, or by another
 * area's race program run as a child process. The mutex guards the state that the hook shares with
 * the calling thread.
 */
#include "holdtable.h"

#include "db/holdswitches.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

#include <link.h>

using namespace Qt::StringLiterals;

namespace Race {

HoldTable::HoldTable(Runner& runner) : runner_(runner)
{
    runner_.around([this](int, int write, const std::function<Told()>& act) {
        HoldSwitches::Context context;
        {
            // The lock covers only the copying of the names and, later, the recording. Held across
            // act() it would keep two writes from overlapping, which is what a race needs.
            std::lock_guard lock(m_);
            for (const QString& name : std::as_const(off_)) context.off.insert(name);
        }
        HoldSwitches::use(&context);
        Told told;
        try {
            told = act();
        } catch (...) {
            // The context lives on this stack frame, so the pointer to it is withdrawn on the way
            // out by exception too. A write that throws is not marked seen and records no holds.
            HoldSwitches::use(nullptr);
            throw;
        }
        HoldSwitches::use(nullptr);
        std::lock_guard lock(m_);
        seen_.insert(write);
        // Names are appended once, in the order first met, and later runs only add new ones at the
        // end; uncovered() relies on that order.
        QStringList& met = met_[write];
        for (const QString& name : std::as_const(context.met))
            if (!met.contains(name)) met.append(name);
        if (!context.skipped.isEmpty()) metOff_ = true;
        return told;
    });
}

HoldTable::~HoldTable()
{
    // The hook captures this object, so it is taken off before the members go; the runner must
    // outlive the table.
    runner_.around({});
}

QStringList HoldTable::rehearse(const Table& table)
{
    QStringList wrong;
    for (int w = 0; w < table.writes().size(); ++w) {
        {
            // Released before the write runs, because the hook locks the same non-recursive mutex.
            std::lock_guard lock(m_);
            if (seen_.contains(w)) continue;
        }
        const Told told = runner_.rehearse(table, w);
        if (told.kind == Told::Kind::Failed) wrong.append(table.writes()[w].name + u" alone: "_s + told.message);
    }
    return wrong;
}

namespace {

// The loaded library (or the program's own file) of that base name.
QString loadedPath(const QString& base)
{
    struct Search {
        QString base, path;
    } search{base, QString()};
    // A nonzero return from the callback ends the walk at the first match. The main program is
    // listed with an empty name, hence the link under /proc/self/exe.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const QString name = info->dlpi_name && *info->dlpi_name ? QString::fromLocal8Bit(info->dlpi_name)
                                                                     : QFileInfo(u"/proc/self/exe"_s).symLinkTarget();
            if (QFileInfo(name).fileName() != s->base) return 0;
            s->path = name;
            return 1;
        },
        &search);
    return search.path;
}

// "heldForChange in saleline.cpp: Sales::leggi(...) (libquillmar_saleslogic.so+0x15e003)" for a
// clause's place, as addr2line reads it from the library's symbols; the name as it is otherwise.
QString shownName(const QString& name)
{
    static const QRegularExpression place(u"^(\\w+) in (\\S+)\\+0x([0-9a-f]+)$"_s);
    const QRegularExpressionMatch m = place.match(name);
    if (!m.hasMatch()) return name;
    const QString path = loadedPath(m.captured(2));
    if (path.isEmpty()) return name;
    QProcess p;
    p.start(u"addr2line"_s, {u"-f"_s, u"-C"_s, u"-e"_s, path, u"0x"_s + m.captured(3)});
    // Each failure from here on falls back to the plain name, so a missing tool or missing symbols
    // cost only readability. With -f the function comes on the first line and file:line on the
    // second; a leading question mark means it was not found.
    if (!p.waitForFinished(10000)) return name;
    const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n');
    if (lines.size() < 2 || lines[0].startsWith(u'?')) return name;
    const QString file = lines[1].section(u':', 0, 0);
    return m.captured(1) + u" in "_s + QFileInfo(file).fileName() + u": "_s + lines[0] + u" ("_s + m.captured(2) + u"+0x"_s
           + m.captured(3) + u')';
}

} // namespace

QList<TakenHold> HoldTable::holds(const Table& table) const
{
    QList<TakenHold> out;
    // Maps a name to its index in the result, which stays valid as the list grows. If write 0 met
    // A, B and write 1 met B, C, the result is A {0}, B {0, 1}, C {1}.
    QHash<QString, int> shared;
    for (int w = 0; w < table.writes().size(); ++w) {
        for (const QString& name : met_.value(w)) {
            const auto it = shared.constFind(name);
            if (it != shared.cend()) {
                out[*it].writes.append(w);
                continue;
            }
            shared.insert(name, int(out.size()));
            out.append({name, {w}, shownName(name)});
        }
    }
    return out;
}

bool HoldTable::names(const TakenHold& hold, const QString& part)
{
    // A run of digits becomes a single #, so "row 12" finds a hold named "row #". The shown name
    // may keep its digits and is also tried with the part as written.
    static const QRegularExpression digits(u"[0-9]+"_s);
    // "...$": the name ends there.
    if (part.endsWith(u'$')) {
        const QString whole = part.chopped(1);
        return hold.name.endsWith(QString(whole).replace(digits, u"#"_s)) || hold.shown.endsWith(whole);
    }
    const QString p = QString(part).replace(digits, u"#"_s);
    return hold.name.contains(p) || hold.shown.contains(part) || hold.shown.contains(p);
}

QStringList HoldTable::uncovered(const Table& table, const TakenHold& hold, const CoveredHold& c,
                                 const QList<TakenHold>& all) const
{
    // The holds each part names, each shown by a pair of its own.
    QList<QStringList> byPart;
    QStringList wrong;
    for (const QString& part : c.by.parts) {
        QStringList by;
        for (const TakenHold& h : all) {
            // A hold cannot cover itself. One that is itself declared covered or open is refused
            // below, since the cover would then rest on a hold no pair shows needed.
            if (h.name == hold.name || !names(h, part)) continue;
            by.append(h.name);
            for (const CoveredHold& d : table.coveredHolds())
                if (names(h, d.hold)) wrong.append(u"%1 covers it, and is declared covered itself"_s.arg(h.shown));
            for (const OpenHold& o : table.openHolds())
                if (names(h, o.hold)) wrong.append(u"%1 covers it, and is declared open: no pair shows it"_s.arg(h.shown));
        }
        if (by.isEmpty()) wrong.append(u"no hold of the table is named by \"%1\""_s.arg(part));
        byPart.append(by);
    }
    if (!wrong.isEmpty()) return wrong;
    // One covering hold met earlier is enough, whichever part names it. With B covered by A, a
    // write that met A, B passes and one that met B, A is reported.
    for (int w : hold.writes) {
        const QStringList met = met_.value(w);
        const qsizetype at = met.indexOf(hold.name);
        bool first = false;
        for (const QStringList& by : std::as_const(byPart))
            for (const QString& b : by) {
                const qsizetype i = met.indexOf(b);
                if (i >= 0 && i < at) first = true;
            }
        if (!first) wrong.append(u"%1 takes it before %2"_s.arg(table.writes()[w].name, c.by.shown()));
    }
    return wrong;
}

QStringList HoldTable::notShownIn(const TakenHold& hold, const ShownElsewhere& e, QString* there)
{
    // Beside this one in the build: tests/<area>/test_<area>_races.
    const QString program = QCoreApplication::applicationDirPath() + u"/../%1/test_%1_races"_s.arg(e.area);
    if (!QFileInfo(program).isExecutable()) return {u"no race test of area %1 at %2"_s.arg(e.area, program)};
    // The child runs its slow trials whatever this run was given, and does not inherit this run's
    // own hold settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QUILLMAR_SLOW_TESTS"_s, u"1"_s);
    env.remove(u"QUILLMAR_HOLDS_EVERY"_s);
    env.remove(u"QUILLMAR_HOLDS_LIST"_s);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {u"holds:"_s + hold.shown});
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        return {u"the %1 race test did not finish its trial within ten minutes"_s.arg(e.area)};
    }
    const QStringList lines = QString::fromLocal8Bit(p.readAll()).split(u'\n');
    const QString row = u"::holds("_s + hold.shown + u')';
    bool passed = false;
    QStringList wrong;
    for (const QString& l : lines) {
        if (!l.contains(row)) continue;
        if (l.startsWith(u"PASS"_s)) passed = true;
        // A hold covered or left open there is shown by no pair of it.
        if (l.startsWith(u"FAIL"_s) || l.startsWith(u"SKIP"_s) || l.contains(u") covered by "_s)) wrong.append(l.left(2000));
        if (there && there->isEmpty() && l.contains(u") off -> "_s)) *there = l.section(u") off -> "_s, 1).left(2000);
    }
    // These checks go from the most telling reason to the least, each speaking only if nothing was
    // found before it; the exit code comes last.
    if (wrong.isEmpty() && !passed) wrong.append(u"the %1 race test has no trial of it: "_s.arg(e.area) + lines.filter(u"FAIL"_s).join(u"; "_s).left(2000));
    if (wrong.isEmpty() && (!there || there->isEmpty())) wrong.append(u"no pair of the %1 race table went wrong with it off"_s.arg(e.area));
    if (wrong.isEmpty() && p.exitCode() != 0) wrong.append(u"the %1 race test failed"_s.arg(e.area));
    return wrong;
}

QList<Pair> HoldTable::pairsOf(const Table& table, const TakenHold& hold) const
{
    // The order matters to tryOff(), which normally stops at the first failure. For a hold of
    // writes 0 and 1, the pairs (1,2), (0,1), (0,0), (2,2) come out as (0,0), (0,1), (1,2), and
    // (2,2) is dropped.
    QList<Pair> selves, among, rest;
    for (const Pair& p : table.pairs()) {
        const bool a = hold.writes.contains(p.first), b = hold.writes.contains(p.second);
        if (!a && !b) continue;
        if (p.first == p.second)
            selves.append(p);
        else if (a && b)
            among.append(p);
        else
            rest.append(p);
    }
    // A pair whose fault is known goes wrong with every hold in place: it shows nothing.
    QList<Pair> out;
    for (const QList<Pair>* l : {&selves, &among, &rest})
        for (const Pair& p : *l)
            if (table.writes()[p.first].knownFault.isEmpty() && table.writes()[p.second].knownFault.isEmpty()) out.append(p);
    return out;
}

HoldTable::Trial HoldTable::tryOff(const Table& table, const TakenHold& hold, int passes, bool every,
                                   const QList<TakenHold>& alsoOff)
{
    Trial trial;
    const QList<Pair> pairs = pairsOf(table, hold);
    {
        std::lock_guard lock(m_);
        off_ = {hold.name};
        for (const TakenHold& h : alsoOff) off_.append(h.name);
        metOff_ = false;
    }
    // Three pairs that all hold up are run six times over two passes, but three times with
    // `every`, which makes one pass and does not stop at a failure.
    for (int pass = 0; pass < (every ? 1 : passes) && (every || trial.failed.isEmpty()); ++pass) {
        for (const Pair& p : pairs) {
            ++trial.tried;
            bool staged = false;
            const QStringList wrong = runner_.tryPair(table, p, &staged);
            // A pair whose scene was never staged says nothing about the hold, so it is kept apart
            // and does not end the search.
            if (!wrong.isEmpty()) (staged ? trial.failed : trial.unstaged).append(table.pairName(p) + u": "_s + wrong.join(u"; "_s));
            if (!every && !trial.failed.isEmpty()) break;
        }
    }
    std::lock_guard lock(m_);
    trial.met = metOff_;
    // With the list emptied, later runs through the hook have every hold in place again.
    off_.clear();
    return trial;
}

} // namespace Race
