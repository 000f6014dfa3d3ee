#pragma once
// Every pair of the logic's writes that meet on a row, run at two
// workstations at once on PostgreSQL, and what they left checked.
//
// An area's race test holds a table of its writes (every save, deletion,
// confirmation, posting, run and closing its windows call): each names the
// scene it works on (the kind of document, set up afresh for every pair) and
// whether it moves the titles of the pair (their stock or reservations).
// Two writes meet when they work on one scene, or when both move the pair's
// titles; every such pair is run, each write against itself too, and the
// pairs on disjoint rows are counted and left out.
//
// A pair runs on titles and a document of its own, in the one database of
// the area: the kit makes the titles (copies of a template title with ten
// copies at their average cost), the scenes of both writes set up their
// document on them, then a third connection holds the rows the scenes name
// (and the titles) while both workstations start behind a barrier, until
// both wait on a lock or one is done (20 s at most, however loaded the
// machine: let go sooner, a slow side would run after the other has written,
// and a hold switched off would show nothing). What is checked, for every
// pair alike:
//   - no database failure reaches the caller, nor any database text in a
//     refusal (a conflict the server reports is the refusal a window shows
//     for it, `conflictRefusal`);
//   - each side either did its write or was refused with a message;
//   - what each side was told is what is stored (each write's `left`);
//   - the figures of the pair's titles and the instalments agree with the
//     stored documents (`FigureCheck`).
// A failing pair names its two writes, the side and what is wrong.
//
// Sequences of three steps: a window shows a row by its number (a document,
// a line of one) and another workstation deletes it; when it held the last
// number, the next new row takes that number again. The kinds of row a
// window shows are declared with the write that deletes one and the write
// that adds one; every write that acts from a window on a shown row names
// its kinds (`acts`). For every kind and every write acting on it the kit
// runs: the scene set up (the window's values in the stage), the row
// deleted at one workstation, a new one added there under its number, then
// the write acting from the window still on the old row: it must be refused
// with a message and write nothing (the rows under that number as the new
// one left them, the figures agreeing). Sequences run on both engines.
//
// Holds shown needed (holdtable.h): the kit runs each hold's pairs with the
// hold switched off and expects one to go wrong; a side the server gave up
// (a deadlock) counts there as wrong, though a pair with every hold in place
// may meet one and is told the conflict's refusal. A scene's `hold` may name
// any statement for the third connection, an INSERT of a key not yet
// committed too (both sides' new rows of that key then meet on it).
//
//   Race::Table t;
//   t.scene({u"bolla"_s, setUpNote, holdNote});
//   t.write({.name = u"riga di bolla cambiata"_s, .sites = {u"documents/ddt.cpp:salvaRiga"_s},
//            .scene = u"bolla"_s, .movesTitles = true, .act = ..., .left = ...});
//   Race::Runner runner(address, setUpConnection, u"9788804668237"_s);
//   const QStringList wrong = runner.run(t, t.pairs()[i], rounds);

#include "core/refusal.h"
#include "db/database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace Race {

// What a workstation was told by its write.
struct Told {
    enum class Kind { Done, Refused, Failed };
    Kind kind = Kind::Done;
    QString message;   // the refusal, or what failed
    // The server gave the write up (a deadlock, a transaction it could not
    // serialise): refused as conflictRefusal says.
    bool conflict = false;
    bool done() const { return kind == Kind::Done; }
    bool refused() const { return kind == Kind::Refused; }
    static Told ok() { return {}; }
    static Told refusal(const QString& message) { return {Kind::Refused, message}; }
    static Told failed(const QString& what) { return {Kind::Failed, what}; }
    // Done when there is no refusal.
    static Told of(const std::optional<Refusal>& r) { return r ? refusal(r->message) : ok(); }
    QString shown() const;
};

// What a pair's set-up made, for its writes to find: the titles the kit
// made and whatever the scenes stored under their own names.
struct Stage {
    int pair = 0;
    int round = 0;
    // The company of the pair (a copy of company 1's settings, counters and
    // accounts when the runner copies companies; 1 otherwise).
    qint16 company = 1;
    QStringList titles;
    // What the scenes stored; each side sees its own scene's values over the
    // other's, when two scenes of one kind meet.
    QVariantMap values;
    const QString& title(int i = 0) const { return titles.at(i); }
    qint32 number(const QString& key) const { return values.value(key).toInt(); }
    // A number of the pair's own, new at each call (a reservation's, a
    // distributor's code).
    qint32 fresh() { return pair * 10 + ++serial; }
    int serial = 0;
};

struct Write;

// What a write's check is handed: which side it ran on, what it was told,
// and the other side's write and what that was told.
struct Side {
    int side = 0;
    const Write* self = nullptr;
    Told told;
    const Write* other = nullptr;
    Told otherTold;
    // The other side went through and its write may take away what this one
    // did (a deletion of the line or of the document, a change of the same line).
    bool clearedByOther() const;
};

// Rows to hold while the pair starts: SELECT ... FOR UPDATE over bound values.
using Hold = std::pair<QString, QVariantMap>;

// A kind of document the writes work on, set up afresh for each pair on
// the stage's titles.
struct Scene {
    QString name;
    std::function<void(Database&, Stage&)> setUp;
    // The rows of the scene's document both sides write late (its header, a
    // line a deletion writes late, a key a new row takes): statements the
    // third connection runs in a transaction it rolls back.
    std::function<QList<Hold>(const Stage&)> hold;
    // Rows held longer (a line one side changes late, the key of the line a
    // side adds): once both sides wait, the rows of `hold` are let go first,
    // and these only when neither side moves any more (each done, or waiting
    // on a lock), so that a side waiting on them writes after the other has
    // read, and written, what it decides on.
    std::function<QList<Hold>(const Stage&)> holdLonger;
};

struct Write {
    QString name;
    // The sites of the logic it runs (`file:function` under src/), for the
    // check that every site that writes has a row.
    QStringList sites;
    QString scene;
    // It moves the stage's titles (stock, counters, reservations): it meets
    // every other write that moves them, whatever their scenes.
    bool movesTitles = false;
    // What it does, at workstation `side` (0 or 1): a write whose sides
    // differ (two new lines) makes each side's its own.
    std::function<Told(Database&, const Stage&, int side)> act;
    // What is stored against what it was told; empty when they agree.
    std::function<QString(Database&, const Stage&, const Side&)> left;
    // The marks of what it does, and the marks of another's it may take
    // away when it goes through ("line", "document"...): its check lets a
    // missing effect pass when the other side took it away.
    QStringList marks;
    QStringList clears;
    // A fault known and left for later: its pairs are run and reported,
    // not failed.
    QString knownFault;
    // The kinds of row (`Kind::name`) its window shows and it acts on; empty
    // for a write that acts on no row a window shows (a run over a
    // selection). Every write of a scene that has kinds says which.
    struct Acts {
        Acts() = default;   // not said
        Acts(std::initializer_list<QString> k) : said(true), kinds(k) {}
        static Acts none() { return Acts({}); }
        bool said = false;
        QStringList kinds;
    };
    Acts acts;
};

struct Pair {
    int first = 0, second = 0;
};

// A kind of row a window shows and acts on by its number.
struct Kind {
    QString name;     // "bolla", "bolla: riga"
    QString table;    // the table its rows live in, which has a row identity
    QString scene;    // whose set-up stores the row shown (its number and identity in the stage)
    QString deletes;  // the write that deletes the row shown (its number the last)
    QString adds;     // the write that adds a new row of the kind, taking that number again
    // The rows stored under the shown number (a document's header and lines,
    // or the line), as text; empty when there are none.
    std::function<QString(Database&, const Stage&)> rows;
};

// A sequence: a kind, and a write acting from a window on a row of it.
struct Sequence {
    int kind = 0, write = 0;
};

// A hold no pair can show going wrong alone, because another hold of the
// same transaction, taken first by every write that takes it, holds the same
// rows already (a document's lines, after its header): `by`. A hold that
// writes reach along different roads may name one covering hold for each
// (`{a, b}`): each write that takes it takes one of them first. The kit
// checks that one of them comes first in each of those writes, and that each
// is itself shown by a pair (neither declared covered nor open).
// Holds are named by a part of their name (holdtable.h), digits as written;
// a part ending in "$" ends the name.
struct CoveringHolds {
    CoveringHolds(QString one) : parts{std::move(one)} {}
    CoveringHolds(std::initializer_list<QString> any) : parts(any) {}
    QStringList parts;
    QString shown() const { return u'"' + parts.join(QStringLiteral("\" or \"")) + u'"'; }
};
struct CoveredHold {
    QString hold;
    CoveringHolds by;
    QString why;
};
// Two holds each holding what the other does, every write that takes one
// taking the other too (a load's header and its lines of a title): neither
// shows going wrong alone, so each is run with the other switched off as
// well, and then a pair has to go wrong.
struct JointHold {
    QString hold;
    QString with;
    QString why;
};
// A hold another area's race table shows, where the writes that need it
// meet (the counter's holds, met here by a title's sale that meets only the
// title's own writes): the kit runs that table's trial of the hold, in that
// area's race test (`area`: tests/<area>, test_<area>_races), and a pair of
// it has to go wrong there with the hold off.
struct ShownElsewhere {
    QString hold;
    QString area;
    QString why;
};
// A hold whose removal no pair of the table shows yet: its trial runs among
// the slow tests only, and a pair that does show it there asks for the
// declaration to go.
struct OpenHold {
    QString hold;
    QString why;
};

class Table {
public:
    void scene(Scene s);
    void write(Write w);
    const QList<Write>& writes() const { return writes_; }
    const Scene* sceneNamed(const QString& name) const;
    // Every pair that meets (each write with itself too), in table order.
    QList<Pair> pairs() const;
    // How many pairs were left out, on disjoint rows.
    int disjoint() const;
    QString pairName(const Pair& p) const;
    bool meet(const Write& a, const Write& b) const;

    void kind(Kind k);
    const QList<Kind>& kinds() const { return kinds_; }
    const Write* writeNamed(const QString& name) const;
    // Every kind with every write that acts on it, in table order.
    QList<Sequence> sequences() const;
    QString sequenceName(const Sequence& s) const;
    // What keeps the kinds from being complete: a kind naming a write or a
    // scene the table lacks, a write of a scene with kinds that does not say
    // what it acts on, a write naming a kind the table lacks, a kind no
    // write acts on.
    QStringList incomplete() const;

    void covered(CoveredHold c) { covered_.append(std::move(c)); }
    void open(OpenHold o) { open_.append(std::move(o)); }
    void joint(JointHold j) { joint_.append(std::move(j)); }
    void shownIn(ShownElsewhere e) { elsewhere_.append(std::move(e)); }
    const QList<CoveredHold>& coveredHolds() const { return covered_; }
    const QList<OpenHold>& openHolds() const { return open_; }
    const QList<JointHold>& jointHolds() const { return joint_; }
    const QList<ShownElsewhere>& shownElsewhere() const { return elsewhere_; }

private:
    QList<Scene> scenes_;
    QList<Write> writes_;
    QList<Kind> kinds_;
    QList<CoveredHold> covered_;
    QList<OpenHold> open_;
    QList<JointHold> joint_;
    QList<ShownElsewhere> elsewhere_;
};

// The two workstations, their connections kept across pairs, and the
// connections that hold and watch.
class Runner {
public:
    // `setUp` is the test's connection for set-ups and checks; `template`
    // is the title the pair's titles are copied from.
    Runner(const QString& address, Database& setUp, QString templateTitle);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Runs the pair `rounds` times; each disagreement a line naming the
    // writes. Known faults come back in `known` instead.
    QStringList run(const Table& table, const Pair& pair, int rounds, QStringList* known = nullptr);
    // Runs a sequence of three steps; each disagreement a line naming it.
    // Both engines.
    QStringList run(const Table& table, const Sequence& sequence);
    // Runs the pair once; each disagreement a line, and a line for each side
    // the server gave up (`Told::conflict`), which a pair running with every
    // hold in place may meet but one running with a hold off has to answer for.
    // `staged`: whether its scenes were set up and their rows held (false:
    // what went wrong is the set-up's, the writes never ran).
    QStringList tryPair(const Table& table, const Pair& pair, bool* staged = nullptr);
    // The write alone at one workstation, on a scene of its own: what it was told.
    Told rehearse(const Table& table, int write);

    // Wraps every write a workstation runs, in that workstation's thread:
    // `around(side, write, act)` runs `act` and returns what it gives.
    using Around = std::function<Told(int side, int write, const std::function<Told()>& act)>;
    void around(Around a) { around_ = std::move(a); }

    // The stage's titles: each a copy of the template with its own code.
    QStringList makeTitles(int count);
    // Each pair in a company of its own: the rows of company 1 in `tables`
    // copied under its code, so that runs over a company's documents (the
    // deferred invoicing, the posting, the daily closing) meet only the pair's.
    void copyCompany(const QStringList& tables) { companyTables_ = tables; }

private:
    struct Workstation;
    QStringList runOnce(const Table& table, const Pair& pair, int round, Told (*told)[2] = nullptr, bool* staged = nullptr);
    // The pair's company, titles and scenes set up (each scene's own values
    // in `sceneValues`); what failed, empty when it went through.
    QString prepare(const QList<const Scene*>& scenes, Stage& stage, QHash<const Scene*, QVariantMap>& sceneValues);
    // One write at workstation `ws`, waited for; what it was told.
    Told step(int ws, const Table& table, const Write& w, const Stage& stage, int side);
    // The write at the workstation's connection, through `around_`.
    Told act(const Table& table, const Write& w, Database& db, const Stage& stage, int side) const;
    Around around_;
    QString address_;
    Database& setUp_;
    QString template_;
    QStringList companyTables_;
    QHash<QString, QStringList> columns_;
    qint16 makeCompany();
    int titles_ = 0;
    qint16 companies_ = 100;
    int pairs_ = 0;
    std::unique_ptr<Database> holder_, watcher_;
    std::unique_ptr<Workstation> ws_[2];
};

// The rows of `table` that `where` selects (bound from `values`), every
// column, in the order of `order`, as one text: what a kind's `rows` gives.
QString rowsText(Database& db, const QString& table, const QString& where, const QVariantMap& values, const QString& order);

// The rounds each pair runs: one, three under QUILLMAR_SLOW_TESTS=1.
int rounds();

// Whether a text is the database's own (a failure's text, a driver message).
bool rawDatabaseText(const QString& text);

} // namespace Race
