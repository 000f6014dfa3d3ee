#pragma once
// The figures the program keeps beside its documents, recomputed from the
// stored documents and compared with what is stored: a test calls it after
// every step of a sequence, or after two workstations met, and gets the
// disagreements as text naming the title (or the instalment) and the figure.
//
//   FigureCheck figures(db, {kTitoloA, kTitoloB});   // the figures as they stand
//   ... writes ...
//   const QStringList wrong = figures.check(db);     // empty when every figure agrees
//   QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
//
// A title's stock is the sum of what its documents moved, from whatever it
// held when the checker was made: the stored documents are summed then and
// at each check, and the stock must have moved by the difference. The
// documents that move stock, as their writers move it:
//   - counter-sale lines of the day and of the archive (`venmot`, `venmo`): out;
//   - delivery-note lines (`bolmo`) of a note whose type moves stock: out (a
//     line invoiced in part by what it invoiced, its rest being the open line
//     the invoice left on the note);
//   - invoice and credit-note lines (`fatmo`) of a type that moves stock or
//     whose quantities are negative (credit notes move whatever the type says),
//     neither copied from a delivery note nor taken from a counter sale: out;
//   - lines of returns to distributors (`resmo`) of a type that moves stock: out;
//   - posted load lines (`ordinif`, `bflag1` "E") of a type that moves stock,
//     by the copies arrived (`quanci`): in;
//   - lines of a supplier note that moved stock (`testao.maga` "SI"), by the
//     copies delivered: in;
//   - posted inventory lines (`invmo`, `bflag1` "E"): in.
// Only lines that carry a title count (`tipmov` other than "NO").
//
// The stock value agrees with the copies at the average cost (none below
// one copy), within the rounding the stock routines keep, for a title whose
// value agreed when the checker was made.
//
// The copies a supplier-order line has received (`ordini.ricevute`) move as
// its recorded receipts (`ricezioni`, a load's or a note's) do, plus its own
// delivered copies when it is a line of a note that moved stock before
// notes recorded their receipts (`testao.ricevuta` not "S"); an order line
// is never received beyond what it ordered while it stays open.
//
// Every instalment (`scadenze`) holds what is left to settle as its amount
// less what was settled, is marked paid exactly when settled in full (a
// payment registered as it is made is marked paid with nothing settled), and
// the instalments of a document add up to the document's amount they carry.
// Only instalments that agreed when the checker was made are checked, so
// older rows of another test's making do not speak here.
//
// A title's reserved copies (`qpreno`) move as the copies (`quantita`) of
// its reservations of every company in "P", "O", "A" or "I" do. The free
// copies of a load and title (what its lines bring, `quanci`, less the
// copies, `colli`, of the load's reservations of the title in "A" and of
// those sold while "A" from it, a counter line of theirs having found them
// so, `statopren`) are never below 0: no reservation holds copies its load
// did not bring. They are recomputed by the identities, not by the numbers
// handed out again: a reservation names its load by the header's identity
// (`idcarico`), a sale line its reservation by the reservation's
// (`idpren`); a row with no identity (older data) by year and number. Loads
// already below 0 when the checker was made are left out.
//
// A title whose code changed is followed to its new code, with every figure
// its documents make: the rows that named it (by their identities, as the
// last check found them) name the new code. A caller that changed the code
// itself may say so (`follow`). A title found under no code was deleted, and
// its documents with it.
//
// On PostgreSQL each call reads in a read-only transaction of its own (a
// savepoint inside the caller's), its statements planned once for any
// title, and leaves the session's own planning as it was.

#include "core/currency.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

class FigureCheck {
public:
    // The figures of `titles` (codes as the tests write them) and of every
    // instalment (of `company` alone, when given) as they stand.
    FigureCheck(Database& db, const QStringList& titles, std::optional<qint16> company = std::nullopt);

    // Every figure that disagrees with the stored documents now, one line
    // each: "9788804668237: stock (qgia) 7, its documents make it 4".
    QStringList check(Database& db) const;

    // The titles looked at, by the codes they were given under.
    const QStringList& titles() const { return titles_; }
    // The code the title given as `title` has now, as the last check found it.
    QString codeOf(const QString& title) const;
    // The title under `from` has the code `to` now.
    void follow(const QString& from, const QString& to);

    // A load's free copies of `title` as the rule makes them from the
    // stored lines, reservations and sale lines.
    struct Load {
        qint16 company = 0, year = 0;
        qint32 number = 0;
        bool operator==(const Load&) const = default;
    };
    static qint64 freeCopies(Database& db, const Load& load, const QString& title);
    // The same, of every load that brings copies of `title` or that its
    // reservations name (of `company` alone, when given), in one statement.
    static QHash<Load, qint64> freeCopiesOf(Database& db, const QString& title, std::optional<qint16> company = std::nullopt);
    // Those loads, in order.
    static QList<Load> loadsOf(Database& db, const QString& title, std::optional<qint16> company = std::nullopt);

private:
    struct Title {
        qint64 qgia = 0;
        qint64 moved = 0;   // the documents' sum when the checker was made
        bool valueAgreed = true;
        qint64 qpreno = 0;
        qint64 reserved = 0;   // its reservations' copies then
    };
    // A supplier-order line of a title: what it ordered, what it holds as
    // received, and what its receipts gave it.
    struct OrderLine {
        double quantita = 0, ricevute = 0, receipts = 0;
        bool open = false;
        double gap() const { return ricevute - receipts; }
    };
    // Keyed by `label` (the title as given) and the line.
    static QHash<QString, OrderLine> orderLines(Database& db, const QString& code, const QString& label);
    // The title's code now: the one the last check found it under, or the
    // one the rows that named it name now.
    QString currentCode(Database& db, const QString& title) const;
    // The rows naming the title now, by table and identity.
    using Rows = QList<std::pair<QString, qint64>>;
    static Rows rowsNaming(Database& db, const QString& code);
    QStringList titles_;
    mutable QHash<QString, QString> codes_;   // title as given -> its code now
    mutable QHash<QString, Rows> naming_;     // the rows that named it at the last check
    QHash<QString, Title> baseline_;
    // Order lines as they were (older lines may hold receipts never recorded).
    QHash<QString, OrderLine> linesAtStart_;
    QSet<QString> openAtStart_;
    std::optional<qint16> company_;
    QSet<QString> wrongAtStart_;   // instalment findings already there
    QSet<QString> shortAtStart_;   // loads below 0 free copies already
};

inline size_t qHash(const FigureCheck::Load& l, size_t seed = 0)
{
    return qHashMulti(seed, l.company, l.year, l.number);
}

// What the stored documents moved of `title` in all: the sum the checker compares the stock's change with.
qint64 storedDocumentsMoved(Database& db, const QString& title);
