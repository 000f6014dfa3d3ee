#include "holdtable.h"

#include "db/holdswitches.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Race {

QString TakenHold::label(const Table& table) const
{
    if (!ofOneWrite || writes.isEmpty()) return name;
    return table.writes().at(writes.first()).name + u": "_s + name;
}

HoldTable::HoldTable(Runner& runner) : runner_(runner)
{
    runner_.around([this](int, int write, const std::function<Told()>& act) {
        HoldSwitches::Context context;
        {
            std::lock_guard lock(m_);
            if (off_ && (!off_->ofOneWrite || off_->writes.contains(write))) context.off.insert(off_->name);
        }
        HoldSwitches::use(&context);
        Told told;
        try {
            told = act();
        } catch (...) {
            HoldSwitches::use(nullptr);
            throw;
        }
        HoldSwitches::use(nullptr);
        std::lock_guard lock(m_);
        seen_.insert(write);
        QStringList& met = met_[write];
        for (const QString& name : std::as_const(context.met))
            if (!met.contains(name)) met.append(name);
        if (!context.skipped.isEmpty()) metOff_ = true;
        return told;
    });
}

HoldTable::~HoldTable()
{
    runner_.around({});
}

QStringList HoldTable::rehearse(const Table& table)
{
    QStringList wrong;
    for (int w = 0; w < table.writes().size(); ++w) {
        {
            std::lock_guard lock(m_);
            if (seen_.contains(w)) continue;
        }
        const Told told = runner_.rehearse(table, w);
        if (told.kind == Told::Kind::Failed) wrong.append(table.writes()[w].name + u" alone: "_s + told.message);
    }
    return wrong;
}

namespace {

bool byOrder(const QString& name)
{
    return name.startsWith(u"heldForChange #"_s) || name.startsWith(u"heldForUpdate #"_s);
}

} // namespace

QList<TakenHold> HoldTable::holds(const Table& table) const
{
    QList<TakenHold> out;
    QHash<QString, int> shared;
    for (int w = 0; w < table.writes().size(); ++w) {
        for (const QString& name : met_.value(w)) {
            if (byOrder(name)) {
                out.append({name, {w}, true});
                continue;
            }
            const auto it = shared.constFind(name);
            if (it != shared.cend()) {
                out[*it].writes.append(w);
                continue;
            }
            shared.insert(name, int(out.size()));
            out.append({name, {w}, false});
        }
    }
    return out;
}

QList<Pair> HoldTable::pairsOf(const Table& table, const TakenHold& hold) const
{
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

HoldTable::Trial HoldTable::tryOff(const Table& table, const TakenHold& hold, int passes, bool every)
{
    Trial trial;
    const QList<Pair> pairs = pairsOf(table, hold);
    {
        std::lock_guard lock(m_);
        off_ = &hold;
        metOff_ = false;
    }
    for (int pass = 0; pass < (every ? 1 : passes) && (every || trial.failed.isEmpty()); ++pass) {
        for (const Pair& p : pairs) {
            ++trial.tried;
            bool staged = false;
            const QStringList wrong = runner_.tryPair(table, p, &staged);
            if (!wrong.isEmpty()) (staged ? trial.failed : trial.unstaged).append(table.pairName(p) + u": "_s + wrong.join(u"; "_s));
            if (!every && !trial.failed.isEmpty()) break;
        }
    }
    std::lock_guard lock(m_);
    trial.met = metOff_;
    off_ = nullptr;
    return trial;
}

} // namespace Race
