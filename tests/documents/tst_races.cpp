// The writes of the sales documents raced pairwise at two workstations on
// PostgreSQL (tests/support/racekit.h): delivery notes, invoices, the older
// credit notes, returns to distributors, instalments, and the runs that
// take them (invoicing a note, the deferred invoicing, the posting). Each
// pair on a company of its own (a copy of the demo's), its titles and its
// document; every pair that meets is run, each write against itself too.

#include "accounting/posting.h"
#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/catalog.h"
#include "db/claim.h"
#include "db/query.h"
#include "documents/ddt.h"
#include "documents/ddtorder.h"
#include "common/emptydocument.h"
#include "documents/deferredinvoicing.h"
#include "printing/invoicerun.h"
#include "documents/fattura.h"
#include "documents/invoiceconfirm.h"
#include "documents/notacredito.h"
#include "documents/noteinvoice.h"
#include "documents/resi.h"
#include "documents/resielenco.h"
#include "demorace.h"
#include "postingparams.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Race::Side;
using Race::Stage;
using Race::Told;

namespace {

// The day the test's documents carry. Its year stands written out as 2026 in the SQL of this file
// and in the references built below, so a day in another year would leave the checks looking for
// documents that are not there.
const QDate kOggi(2026, 6, 15);
// Built from kOggi, so it must stay below it: the constants of one file are initialised in the
// order they stand. Both sides of a pair are handed this same clock, which reads 15 June 2026,
// 10:00, on whatever day the tests run.
const FixedClock kClock(QDateTime(kOggi, QTime(10, 0)));
const QString kTemplate = u"9788804668237"_s;   // 12,00, cost 8,40, VAT 51

QVariant value(Database& db, const QString& sql, const QVariantMap& v)
{
    return scalar(db, sql, v);
}
// A variant without a value converts to 0, so a query that yields nothing counts as none here and
// the caller's comparison decides what that means.
qint64 count(Database& db, const QString& sql, const QVariantMap& v)
{
    return value(db, sql, v).toLongLong();
}

// What a check says when the stored state is not what the side was told.
QString unless(bool agrees, const QString& what)
{
    // The empty string is the verdict "nothing wrong"; any text is the complaint. The `left`
    // checks below also return an empty string where there is nothing to judge, as for a deletion
    // that was refused.
    return agrees ? QString() : what;
}

// The rows of `table` that `where` selects copied with the columns of
// `replaced` written anew.
void copyRows(Database& db, const QString& table, const QString& where, const QVariantMap& replaced)
{
    // The column list is read from the database, so the copy carries every column the table has
    // without naming them here, and a column added to the schema needs no change in this function.
    const QStringList columns = existingColumns(db, table);
    QStringList select;
    QVariantMap values;
    for (const QString& c : columns) {
        // The lookup is in lower case, so the keys of `replaced` must be written in lower case
        // too. A key with a capital would match no column, and the column would be copied
        // unchanged without any error.
        const auto it = replaced.constFind(c.toLower());
        if (it == replaced.cend()) {
            select.append(c);
            continue;
        }
        // A replaced column becomes a bound value under its own name with the prefix r_. For
        // distributori with coddistrib and dscdistrib replaced, the select reads :r_coddistrib and
        // :r_dscdistrib at those two places and the plain column names at the others.
        select.append(u":r_"_s + c.toLower());
        values.insert(u"r_"_s + c.toLower(), it.value());
    }
    // Both lists were filled in one pass, so they pair off by position. `where` goes in as plain
    // SQL and only the r_ values are bound, so it must bring its own literals, as "coddistrib = 1"
    // does.
    run(db, u"INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4"_s.arg(table, columns.join(u", "_s), select.join(u", "_s), where),
        values);
}

// The identity the window keeps of a row it shows, as the set-up stored it.
qint64 identita(const Stage& s, const QString& key)
{
    // A key the set-up has not stored yet gives 0. The header builders rely on this: they are
    // called before the first save as well as after it, and 0 then stands for a document without
    // an identity.
    return s.values.value(key).toLongLong();
}

// A document a window shows and its first line, as two kinds: `name` (the
// header, deleted by `deletes` and made again under its number by `adds`)
// and "<name>: riga" (its line 1, by `deletesLine` and `addsLine`). Their
// rows: the header of the number shown (`key` binds :u, :n, :s) with its
// lines, or its line 1; nothing while no header holds the number.
struct DocumentKinds {
    // The callers fill this struct by position, and all the fields but the last are strings, so
    // two of them swapped would still compile. The order here is the order in the braces of each
    // documentKinds call.
    QString name, scene, headers, lines;
    // Each of these is the `name` of a write registered in the same add function, spelled exactly
    // as there; renaming a write means changing it here too.
    QString deletes, adds, deletesLine, addsLine;
    // Has to give all three of :u, :n and :s. The keys of delivery notes, invoices and credit
    // notes leave :s out, because their own queries spell the series, so their callers add it;
    // chiaveReso has it already.
    std::function<QVariantMap(const Stage&)> key;
};

void documentKinds(Race::Table& t, const DocumentKinds& d)
{
    // `d` is captured by value because the caller passes a temporary, gone once documentKinds
    // returns, while the lambdas built from this one are handed to the table and called when the
    // pairs run.
    const auto rows = [d](Database& db, const Stage& s, bool line) {
        const QVariantMap key = d.key(s);
        const QString header = u"codutente = :u AND anno = 2026 AND numero = :n AND codtipdoc = :s"_s;
        // Asked first for the line as well: lines found under a number without a header give an
        // empty text, the same as no document at all.
        if (count(db, u"SELECT COUNT(*) FROM %1 WHERE %2"_s.arg(d.headers, header), key) == 0) return QString();
        // The line tables name the same key with other columns: codute, bannoc and bnumer for
        // codutente, anno and numero. Sorting by bns gives the lines a fixed order, so two
        // readings of the same rows give the same text.
        const QString lines = Race::rowsText(db, d.lines,
                                             u"codute = :u AND bannoc = 2026 AND bnumer = :n AND codtipdoc = :s"_s
                                                 + (line ? u" AND bns = 1"_s : QString()),
                                             key, u"bns"_s);
        // For the whole document the header's row comes first and its lines follow after a line
        // break, so a change in either shows in the one text.
        return line ? lines : Race::rowsText(db, d.headers, header, key, u"numero"_s) + u"\n"_s + lines;
    };
    // The document and its line are registered as two kinds because a workstation can lose either
    // alone: a line can be deleted and its number given again while the header stays. They share
    // one scene and one reader, and differ in table, writes and the last argument.
    t.kind({.name = d.name,
            .table = d.headers,
            .scene = d.scene,
            .deletes = d.deletes,
            .adds = d.adds,
            .rows = [rows](Database& db, const Stage& s) { return rows(db, s, false); }});
    t.kind({.name = d.name + u": riga"_s,
            .table = d.lines,
            .scene = d.scene,
            .deletes = d.deletesLine,
            .adds = d.addsLine,
            .rows = [rows](Database& db, const Stage& s) { return rows(db, s, true); }});
}

// --- Delivery notes ---------------------------------------------------------------------

namespace Ddt = Documents::Ddt;

// The note the editor shows: its number and its identity.
Ddt::RifBolla rifBolla(const Stage& s)
{
    // Number and identity travel together: the number finds the note, and the identity tells it
    // from a later note that took the same number. Before setUpBolla has stored them both are 0,
    // the reference of a note still to be numbered.
    return Ddt::RifBolla{s.company, 2026, s.number(u"bolla"_s), u"B1"_s, identita(s, u"bolla.id"_s)};
}

// Binds :u and :n only; the queries on delivery notes write the series 'B1' and the year 2026 as
// literals.
QVariantMap chiaveBolla(const Stage& s)
{
    return {{u"u"_s, s.company}, {u"n"_s, s.number(u"bolla"_s)}};
}

// The header as the editor holds it when the note was opened.
Ddt::Testata testataBolla(const Stage& s)
{
    Ddt::Testata t;
    t.rif = rifBolla(s);
    // Derived rather than fixed, because the same builder serves the set-up and the writes. While
    // setUpBolla runs no number is stored and the note is new; afterwards the stored number makes
    // it an existing one. A write that wants a new note has to reset number and identity itself.
    t.nuovo = s.number(u"bolla"_s) == 0;
    t.cod_tipo_doc = u"DDTVEN"_s;
    t.dataor = kOggi;
    t.cliente = 2;
    t.dsccliente = u"ROSSI MARIO"_s;
    t.codpagamento = 12;
    return t;
}

// A row typed in the editor; `riga` (and its identity `id`) the row chosen
// in the grid, 0 for a new one.
Ddt::Riga rigaBolla(const QString& code, qint64 copie, qint32 riga = 0, qint64 id = 0)
{
    Ddt::Riga r;
    r.riga_sel = riga;
    r.id = id;
    r.codice = code;
    r.eanrig = code;
    r.descrizione = u"TITOLO"_s;
    // The quantity goes as text and the price with a decimal comma, the way the fields of the
    // editor are typed, so the call under test does the conversion itself.
    r.quantita = QString::number(copie);
    r.prezzo = u"12,00"_s;
    r.iva = u"51"_s;
    r.unitam = u"PZ"_s;
    r.stato = u"V"_s;
    return r;
}

// A note of the pair's customer with one line of 3 copies of its first title.
// The editor keeps the note's number and identity and its row's identity.
void setUpBolla(Database& db, Stage& s)
{
    // `t` has to be a variable: salvaRiga takes the header by reference and fills in the number
    // and identity it gave the new note. They are read back from it below, together with the
    // identity of the line from the result.
    Ddt::Testata t = testataBolla(s);
    const Ddt::EsitoRiga e = Ddt::salvaRiga(db, kClock, t, Ddt::leggiTipo(db, u"DDTVEN"_s), rigaBolla(s.title(0), 3));
    // A refusal here is no outcome of a race. Throwing stops the set-up, since the writes that
    // follow would otherwise work on a note that does not exist.
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
    s.values.insert(u"bolla"_s, t.rif.numero);
    s.values.insert(u"bolla.id"_s, t.rif.id);
    s.values.insert(u"bolla.riga.id"_s, e.id);
}

// The row the editor shows, changed to `copie` copies.
Ddt::Riga rigaBollaMostrata(const Stage& s, qint64 copie)
{
    return rigaBolla(s.title(0), copie, 1, identita(s, u"bolla.riga.id"_s));
}

// FOR UPDATE locks the header's row until the holding transaction ends, so a write that needs the
// header has to wait for it. The deferred scene with many notes uses the same hold, on the note
// stored first.
QList<Race::Hold> holdBolla(const Stage& s)
{
    return {{u"SELECT 1 FROM bolte WHERE codutente = :u AND anno = 2026 AND numero = :n AND codtipdoc = 'B1' FOR UPDATE"_s,
             chiaveBolla(s)}};
}

// Counts lines of the pair's note. `where` is appended after an AND, so it cannot be empty: a
// caller with no condition of its own passes "1 = 1". An OR in it would need brackets, or it would
// reach the lines of other notes.
qint64 righeBolla(Database& db, const Stage& s, const QString& where, QVariantMap v = {})
{
    // Merges the key into the caller's values and overwrites equal names, so a condition must not
    // use :u or :n for something else. The callers take :c for the title and :q for the quantity.
    v.insert(chiaveBolla(s));
    return count(db, u"SELECT COUNT(*) FROM bolmo WHERE codute = :u AND bannoc = 2026 AND bnumer = :n AND codtipdoc = 'B1' AND "_s + where, v);
}

// Gives the stored flag without padding blanks. The letters met below are "B" for a note still to
// invoice, "C" once blocked and "F" once invoiced. The text is empty if the note is gone, which
// equals none of them.
QString statoBolla(Database& db, const Stage& s)
{
    return value(db, u"SELECT flagfa FROM bolte WHERE codutente = :u AND anno = 2026 AND numero = :n AND codtipdoc = 'B1'"_s,
                 chiaveBolla(s))
        .toString()
        .trimmed();
}

// Looks by number and series, not by identity, so a later note that took the number counts as
// well.
bool bollaEsiste(Database& db, const Stage& s)
{
    return count(db, u"SELECT COUNT(*) FROM bolte WHERE codutente = :u AND anno = 2026 AND numero = :n AND codtipdoc = 'B1'"_s,
                 chiaveBolla(s)) == 1;
}

// The invoices made from the pair's note.
qint64 fatture(Database& db, const Stage& s)
{
    // The lines of an invoice keep the number of the note they came from in numbo, and an invoice
    // of several lines repeats it. DISTINCT therefore counts invoices, not lines.
    return count(db, u"SELECT COUNT(DISTINCT bnumer) FROM fatmo WHERE codute = :u AND numbo = :n AND codtipdocbo = 'B1'"_s,
                 chiaveBolla(s));
}

// A note invoiced whole: the note "F", no line of it left to invoice, one
// invoice of the company.
QString fatturataTutta(Database& db, const Stage& s)
{
    // The number of invoices comes first because it is the worst outcome of a race: two runs that
    // both invoiced the note give 2 here although the note reads "F" and has no open line.
    if (fatture(db, s) != 1) return u"%1 invoices of the note"_s.arg(fatture(db, s));
    if (statoBolla(db, s) != u"F") return u"the note is \"%1\", not invoiced"_s.arg(statoBolla(db, s));
    // Lines with movement 'NO' are left out of the count, so such a line may keep its 'B' without
    // failing the check. Any other line still at 'B' would be one the invoice missed.
    const qint64 aperte = righeBolla(db, s, u"tipmov <> 'NO' AND bflag2 = 'B'"_s);
    return unless(aperte == 0, u"%1 line(s) of the invoiced note still to invoice"_s.arg(aperte));
}

// What the operator asks when the shown note is invoiced by itself. The series is FA, the one
// whose first free number the deferred scene reads, so both ways of invoicing draw on the same
// numbering and can meet on it.
Documents::FatturaBolla::Richiesta fatturaDaBolla(const Stage& s)
{
    // The reference carries the identity of the note shown, so a note deleted meanwhile and
    // replaced under the same number is not the one asked for here.
    Documents::FatturaBolla::Richiesta r;
    r.bolla = rifBolla(s);
    r.cod_tipo_doc = u"FATTIMM"_s;
    r.serie = u"FA"_s;
    r.anno = 2026;
    r.magazzino = true;
    r.testata.dataor = r.testata.dataus = kOggi;
    r.testata.oraus = u"10:30"_s;
    r.testata.causa = u"VENDITA"_s;
    r.testata.porto = u"FRANCO"_s;
    r.testata.codpagamento = 12;
    r.testata.ivaspe = u"22"_s;
    return r;
}

// The selection of the deferred window, with dates and numbers as text. The period is the whole of
// 2026, so it takes in the pair's note of 15 June. Customer "0" sets no limit: the scene with many
// notes counts on it for customers 1 and 2 alike.
Documents::Differita::Selezione differita(const Stage& s)
{
    Documents::Differita::Selezione d;
    d.codutente = s.company;
    d.data1 = u"01/01/2026"_s;
    d.data2 = u"31/12/2026"_s;
    d.datafa = u"30/06/2026"_s;
    d.tipo = u"DDT vendita"_s;
    d.serie_num_fatt = u"B1"_s;
    d.codcli = u"0"_s;
    d.codsed = u"0"_s;
    d.annofa = u"2026"_s;
    // The number read at set-up, not one read now. Both sides of a pair thus start from the same
    // proposal, as two windows opened before either run would.
    d.numfa = s.values.value(u"differita.numero"_s).toString();
    return d;
}

void addDeliveryNotes(Race::Table& t)
{
    // The common scene of the delivery notes: one note of one line, the identities the editor
    // would hold, and the invoice number the deferred window would propose. If primoNumero has no
    // number to give, 1 is used.
    t.scene({u"bolla"_s,
             [](Database& db, Stage& s) {
                 setUpBolla(db, s);
                 // The first number the deferred window proposes when it opens.
                 s.values.insert(u"differita.numero"_s,
                                 Documents::Differita::primoNumero(db, s.company, u"FA"_s, 2026).value_or(1));
             },
             holdBolla});
    // The marks of the other writes on the note, all of them undone by its deletion. A new write
    // with a mark of its own belongs in this list too; otherwise its check would look for its
    // effect on a note the other side rightly deleted.
    const QStringList marksOfNote{u"bolla.nuova"_s, u"bolla.riga"_s, u"bolla.stato"_s, u"bolla.registrata"_s,
                                  u"bolla.fatturata"_s, u"bolla.trasporto"_s, u"bolla.testata"_s};

    // Reads like every entry below: `act` is what one workstation does, and `left` compares what
    // is stored with what that side was told. `marks` names what the write leaves, `clears` the
    // marks it may undo, and `acts` the kinds of documentKinds whose shown row it works on.
    t.write({.name = u"bolla: riga aggiunta"_s,
             .sites = {u"documents/ddt.cpp:salvaRiga"_s, u"documents/ddt.cpp:creot"_s},
             .scene = u"bolla"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 // Each side builds its own header, which salvaRiga may change. It names the
                 // existing note, so the line joins it and no new note is made.
                 Ddt::Testata t = testataBolla(s);
                 // The quantity tells the sides apart: side 0 adds 1 copy and side 1 adds 2. Both
                 // use the second title, while the line of the set-up has the first.
                 return Told::of(Ddt::salvaRiga(db, kClock, t, Ddt::leggiTipo(db, u"DDTVEN"_s), rigaBolla(s.title(1), 1 + side)).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Searches for exactly this side's line by title and quantity. When both sides
                 // add, two lines of the second title are stored, but each side still finds just
                 // one of its own.
                 const qint64 n = righeBolla(db, s, u"articoli = :c AND quantita = :q"_s, {{u"c"_s, s.title(1)}, {u"q"_s, 1 + x.side}});
                 // A side told done must find its line, unless the other write is one that takes
                 // it away again, such as the note's deletion. A side that was refused must find
                 // nothing, whatever the other did.
                 if (x.told.done()) return unless(n == 1 || x.clearedByOther(), u"the line added is not stored"_s);
                 return unless(n == 0, u"a line refused is stored"_s);
             },
             .marks = {u"bolla.nuova"_s},
             .acts = {u"bolla"_s}});

    t.write({.name = u"bolla: riga cambiata"_s,
             .sites = {u"documents/ddt.cpp:salvaRiga"_s},
             .scene = u"bolla"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 Ddt::Testata t = testataBolla(s);
                 // The new quantity is 4 for side 0 and 5 for side 1. Neither is the 3 of the
                 // set-up, so the stored number shows whether a change was made and whose it was.
                 return Told::of(Ddt::salvaRiga(db, kClock, t, Ddt::leggiTipo(db, u"DDTVEN"_s), rigaBollaMostrata(s, 4 + side)).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const qint64 n = righeBolla(db, s, u"bns = 1 AND quantita = :q"_s, {{u"q"_s, 4 + x.side}});
                 if (x.told.done()) return unless(n == 1 || x.clearedByOther(), u"the line is not as changed"_s);
                 return unless(n == 0, u"a change refused is stored"_s);
             },
             .marks = {u"bolla.riga"_s},
             .clears = {u"bolla.riga"_s},
             .acts = {u"bolla"_s, u"bolla: riga"_s}});

    t.write({.name = u"bolla: riga cancellata"_s,
             .sites = {u"documents/ddt.cpp:cancellaRiga"_s},
             .scene = u"bolla"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 // The line is named by its number and its identity together. With the number
                 // alone, a side coming second could delete a new line that had taken number 1 in
                 // the meantime.
                 return Told::of(Ddt::cancellaRiga(db, kClock, rifBolla(s), u"B"_s, Ddt::leggiTipo(db, u"DDTVEN"_s), 1,
                                                   identita(s, u"bolla.riga.id"_s)));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 return unless(righeBolla(db, s, u"articoli = :c"_s, {{u"c"_s, s.title(0)}}) == 0, u"the line deleted is stored"_s);
             },
             .marks = {u"bolla.riga"_s},
             .clears = {u"bolla.riga"_s},
             .acts = {u"bolla"_s, u"bolla: riga"_s}});

    t.write({.name = u"bolla: eliminata"_s,
             .sites = {u"documents/ddt.cpp:elimina"_s},
             .scene = u"bolla"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(Ddt::elimina(db, kClock, rifBolla(s), u"B"_s, Ddt::leggiTipo(db, u"DDTVEN"_s)));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // Asks for the header and the lines separately: a line saved while the note was
                 // being deleted would otherwise be left without a header and go unnoticed.
                 return unless(!bollaEsiste(db, s) && righeBolla(db, s, u"1 = 1"_s) == 0, u"the note deleted is stored"_s);
             },
             .marks = {u"bolla"_s},
             .clears = marksOfNote + QStringList{u"bolla"_s},
             .acts = {u"bolla"_s}});

    t.write({.name = u"bolla: bloccata"_s,
             .sites = {u"documents/ddt.cpp:bloccaSblocca"_s},
             .scene = u"bolla"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // bloccaSblocca answers only with a bool, so the refusal is made here: false
                 // becomes the message that the document was changed elsewhere.
                 return Ddt::bloccaSblocca(db, rifBolla(s)) ? Told::ok() : Told::refusal(kModificatoAltrove);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 // The call turns the state over rather than setting it. From "B" one turn leaves
                 // "C" and a second brings it back to "B", so when both workstations were told
                 // done, the note must look untouched.
                 const bool twice = x.other == x.self && x.otherTold.done();
                 const QString expected = twice ? u"B"_s : u"C"_s;
                 return unless(statoBolla(db, s) == expected,
                               u"the note is \"%1\" where its block leaves \"%2\""_s.arg(statoBolla(db, s), expected));
             },
             .marks = {u"bolla.stato"_s},
             .clears = {u"bolla.stato"_s, u"bolla.fatturata"_s},
             .acts = {u"bolla"_s}});

    t.write({.name = u"bolla: pagamento registrato"_s,
             .sites = {u"documents/ddt.cpp:registra"_s, u"documents/ddt.cpp:creocli"_s},
             .scene = u"bolla"_s,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(Ddt::registra(db, kClock, rifBolla(s), Ddt::Registrazione{2, 0, 12, 0}));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // The registration's due date: paid as it is made, by cheque.
                 const qint64 rate = count(db, u"SELECT COUNT(*) FROM scadenze WHERE codutente = :u AND tipo = 'F' "
                                               "AND note LIKE 'ASSEGNO%'"_s,
                                           {{u"u"_s, s.company}});
                 // Exactly one due date even when both sides were told done, so a second
                 // registration must not add another. A side that was refused, or whose note was
                 // deleted, can only say that there is not more than one.
                 if (x.told.done() && !x.clearedByOther()) return unless(rate == 1, u"%1 due dates registered"_s.arg(rate));
                 return unless(rate <= 1, u"%1 due dates registered"_s.arg(rate));
             },
             .marks = {u"bolla.registrata"_s},
             .acts = {u"bolla"_s}});

    t.write({.name = u"bolla: fatturata"_s,
             .sites = {u"documents/noteinvoice.cpp:elabora"_s},
             .scene = u"bolla"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(Documents::FatturaBolla::elabora(db, kClock, fatturaDaBolla(s)).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // If the other write may have undone the invoicing, nothing is asked. Otherwise
                 // the whole state is checked, not just this call's part of it.
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 return fatturataTutta(db, s);
             },
             .marks = {u"bolla.fatturata"_s},
             .clears = {u"bolla.stato"_s},
             .acts = {u"bolla"_s}});

    t.write({.name = u"bolla: fatturazione differita"_s,
             .sites = {u"documents/deferredinvoicing.cpp:creaFatture"_s},
             .scene = u"bolla"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 // The run finds its notes by dates and series and is given no note a window
                 // shows, which is why it acts on no kind. It leaves the same mark as the
                 // invoicing of a single note, and the same check covers both: one invoice,
                 // whichever of the two made it.
                 const Documents::Differita::EsitoFatture e = Documents::Differita::creaFatture(db, kClock, differita(s));
                 return Told::of(e.refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 return fatturataTutta(db, s);
             },
             .marks = {u"bolla.fatturata"_s},
             .clears = {u"bolla.stato"_s},
             .acts = Race::Write::Acts::none()});

    t.write({.name = u"bolla: controllo della differita"_s,
             .sites = {u"documents/deferredinvoicing.cpp:controlla"_s},
             .scene = u"bolla"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 // The last argument differs by side, RACE0 and RACE1, so the two workstations are
                 // told apart. The entry has no `left` and no mark: it is raced for what the calls
                 // answer, not for a stored result.
                 return Told::of(Documents::Differita::controlla(db, kClock, differita(s), u"RACE%1"_s.arg(side)).refusal);
             },
             .acts = Race::Write::Acts::none()});

    t.write({.name = u"bolla: trasporto"_s,
             .sites = {u"documents/ddtorder.cpp:salvaTrasporto"_s},
             .scene = u"bolla"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Ddt::Trasporto tr;
                 tr.data_doc = tr.data_uscita = kOggi;
                 // 1 parcel from side 0 and 2 from side 1, so the two sides do not save identical
                 // data.
                 tr.colli = 1 + side;
                 tr.aspetto = u"PACCO"_s;
                 return Ddt::salvaTrasporto(db, rifBolla(s), tr, u"VENDITA"_s, u"B"_s) ? Told::ok()
                                                                                        : Told::refusal(kModificatoAltrove);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // An invoiced or blocked note keeps its state.
                 const QString stato = statoBolla(db, s);
                 // Goes by the mark, not by the name of the write, so it holds for the single
                 // invoicing and the deferred run alike. If both sides were told done, the note
                 // must end as "F" in either order: saving the transport after the invoicing must
                 // not open the note again.
                 const bool fatturata = x.otherTold.done() && x.other->marks.contains(u"bolla.fatturata"_s);
                 // The cause's own state otherwise: a blocked note too takes it.
                 return fatturata ? unless(stato == u"F", u"the invoiced note is \"%1\" again"_s.arg(stato)) : QString();
             },
             .marks = {u"bolla.trasporto"_s},
             .clears = {u"bolla.stato"_s},
             .acts = {u"bolla"_s}});

    t.write({.name = u"bolla: testata salvata"_s,
             .sites = {u"documents/ddt.cpp:creot"_s},
             .scene = u"bolla"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Ddt::Testata t = testataBolla(s);
                 // Side 0 saves 0 and side 1 saves 7, so the two headers differ. The rest is the
                 // header as it was when the editor opened.
                 t.codtra = side == 0 ? 0 : 7;
                 return Told::of(Ddt::creot(db, t));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 const QString stato = statoBolla(db, s);
                 const bool fatturata = x.otherTold.done() && x.other->marks.contains(u"bolla.fatturata"_s);
                 const bool bloccata = x.otherTold.done() && x.other->marks.contains(u"bolla.stato"_s);
                 // The invoiced state is looked at first, then the blocked one. In both cases the
                 // header being saved holds nothing of the other side's change, so the state
                 // stored by the other must survive, whichever of the two wrote last.
                 if (fatturata) return unless(stato == u"F", u"the invoiced note is \"%1\" again"_s.arg(stato));
                 if (bloccata) return unless(stato == u"C", u"the blocked note is \"%1\" again"_s.arg(stato));
                 // With neither an invoicing nor a block on the other side, it is enough that the
                 // note is still there, unless the other write deleted it.
                 return unless(bollaEsiste(db, s) || x.clearedByOther(), u"the header saved is not stored"_s);
             },
             .marks = {u"bolla.testata"_s},
             .clears = {u"bolla.testata"_s},
             .acts = {u"bolla"_s}});

    // A new note at "Nuovo": its number from the counter when its first line is saved.
    t.write({.name = u"bolla: nuova"_s,
             .sites = {u"documents/ddt.cpp:salvaRiga"_s, u"documents/ddt.cpp:creot"_s},
             .scene = u"bolla"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 // testataBolla describes the note already shown, so the three fields below are
                 // put back to those of a note not yet saved. With the old number or identity left
                 // in, the line would go to the existing note.
                 Ddt::Testata t = testataBolla(s);
                 t.nuovo = true;
                 t.rif.numero = 0;
                 t.rif.id = 0;
                 // Customer 3 for side 0 and 4 for side 1, neither of them customer 2 of the note
                 // in the scene, so the new notes can be told from it and from each other.
                 t.cliente = 3 + side;
                 return Told::of(Ddt::salvaRiga(db, kClock, t, Ddt::leggiTipo(db, u"DDTVEN"_s), rigaBolla(s.title(1), 2)).refusal);
             },
             .acts = Race::Write::Acts::none()});

    // The note and its line as the editor shows them: deleted at another
    // workstation, their numbers are given to the next note and line.
    documentKinds(t, {u"bolla"_s, u"bolla"_s, u"bolte"_s, u"bolmo"_s, u"bolla: eliminata"_s, u"bolla: nuova"_s,
                      u"bolla: riga cancellata"_s, u"bolla: riga aggiunta"_s, [](const Stage& s) {
                          // chiaveBolla leaves the series out, but the queries of documentKinds
                          // are written for any series and bind :s.
                          QVariantMap k = chiaveBolla(s);
                          k.insert(u"s"_s, u"B1"_s);
                          return k;
                      }});
}


// --- Invoices ---------------------------------------------------------------------------

namespace Fatture = Documents::Fatture;

// The invoice the editor shows: its number and its identity.
Fatture::RifFattura rifFattura(const Stage& s)
{
    // Same rule as for the delivery note: number and identity together, so an invoice that later
    // took the number is not mistaken for the one shown.
    return Fatture::RifFattura{s.company, 2026, s.number(u"fattura"_s), u"FA"_s, identita(s, u"fattura.id"_s)};
}

QVariantMap chiaveFattura(const Stage& s)
{
    return {{u"u"_s, s.company}, {u"n"_s, s.number(u"fattura"_s)}};
}

// Describes an existing invoice: `nuovo` is fixed at false, unlike in testataBolla. Whoever makes
// a new one, as setUpFattura and fatturaNuova do, has to set it and give the number.
Fatture::Testata testataFattura(const Stage& s)
{
    Fatture::Testata t;
    t.rif = rifFattura(s);
    t.nuovo = false;
    t.cod_tipo_doc = u"FATTIMM"_s;
    t.dataor = kOggi;
    t.cliente = 2;
    t.dsccliente = u"ROSSI MARIO"_s;
    t.codpagamento = 12;
    return t;
}

// A line as typed, with 0 for line and identity when it is new. The change of the stored line
// passes 1 and the identity the set-up kept.
Fatture::Riga rigaFattura(const QString& code, qint64 copie, qint32 riga = 0, qint64 id = 0)
{
    Fatture::Riga r;
    r.riga_sel = riga;
    r.id = id;
    r.cod_articolo = code;
    r.cod_ean = code;
    r.descrizione = u"TITOLO"_s;
    r.quantita = QString::number(copie);
    r.prezzo = u"12,00"_s;
    r.sconto = u"0"_s;
    r.iva = u"51"_s;
    r.unitam = u"PZ"_s;
    r.stato = u"V"_s;
    return r;
}

// An immediate invoice of the pair's customer: one line of 3 copies of its
// first title. The editor keeps its number, its identity and its line's; a
// second editor's "Nuovo" proposes the next number.
void setUpFattura(Database& db, Stage& s)
{
    Fatture::Testata t = testataFattura(s);
    t.nuovo = true;
    // An invoice gets its number before its first line is saved, as "Nuovo" proposes it in the
    // editor; a delivery note is saved with number 0 and numbered by the save.
    t.rif.numero = Fatture::numeroNuovo(db, t.rif);
    const Fatture::EsitoRiga e =
        Fatture::salvaRiga(db, kClock, t, Fatture::leggiTipo(db, u"FATTIMM"_s), rigaFattura(s.title(0), 3), QString());
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
    s.values.insert(u"fattura"_s, t.rif.numero);
    s.values.insert(u"fattura.id"_s, t.rif.id);
    s.values.insert(u"fattura.riga.id"_s, e.id);
    // Must be read after the save. Read before, it would give the number this invoice has just
    // taken, and both sides of "fattura: nuova" would collide with the scene instead of with each
    // other.
    s.values.insert(u"fattura.proposta"_s, Fatture::numeroNuovo(db, t.rif));
}

// A new invoice as the editor saves its first line: numbered `numero`
// (proposed at "Nuovo"), to `cliente`, one line of 2 copies of the second title.
Told fatturaNuova(Database& db, const Stage& s, qint32 numero, qint32 cliente)
{
    Fatture::Testata t = testataFattura(s);
    t.nuovo = true;
    t.rif.numero = numero;
    // Cleared because testataFattura fills in the identity of the invoice already shown, and this
    // one is still to be made.
    t.rif.id = 0;
    t.cliente = cliente;
    return Told::of(
        Fatture::salvaRiga(db, kClock, t, Fatture::leggiTipo(db, u"FATTIMM"_s), rigaFattura(s.title(1), 2), QString()).refusal);
}

// The documents of type `tipo` to `cliente` in the pair's company (their
// number in `quante`), each one header with one line.
QString fattureUnaRiga(Database& db, const Stage& s, const QString& tipo, qint32 cliente, qint64* quante)
{
    // Documents are found by customer and type, not by number, since the caller does not know
    // which number a new one got. This needs a customer no other document of that type in the
    // scene has: the scene's own goes to customer 2.
    const QVariantMap v{{u"u"_s, s.company}, {u"c"_s, cliente}, {u"t"_s, tipo}};
    *quante = count(db, u"SELECT COUNT(*) FROM fatte WHERE codutente = :u AND anno = 2026 AND cliente = :c "
                        "AND TRIM(tipodoc) = :t"_s,
                    v);
    // Counts the lines of all those documents together and compares with the headers. Two invoices
    // with a line each give 2 and 2. If the second editor's line went into the first one's
    // invoice, there would be 1 header and 2 lines, and the check reports them as merged.
    const qint64 righe = count(db, u"SELECT COUNT(*) FROM fatmo m JOIN fatte t ON t.codutente = m.codute AND t.anno = m.bannoc "
                                   "AND t.numero = m.bnumer AND t.codtipdoc = m.codtipdoc "
                                   "WHERE t.codutente = :u AND t.anno = 2026 AND t.cliente = :c AND TRIM(t.tipodoc) = :t"_s,
                               v);
    // `quante` was filled before this comparison, so the caller can use it whether or not a
    // complaint comes back.
    return unless(righe == *quante, u"%1 invoice(s) of customer %2 hold %3 lines: two new invoices merged"_s.arg(*quante)
                                        .arg(cliente)
                                        .arg(righe));
}

// The counterpart of righeBolla for series FA: `where` follows an AND and cannot be empty, and the
// names :u and :n are taken.
qint64 righeFattura(Database& db, const Stage& s, const QString& where, QVariantMap v = {})
{
    v.insert(chiaveFattura(s));
    return count(db, u"SELECT COUNT(*) FROM fatmo WHERE codute = :u AND bannoc = 2026 AND bnumer = :n AND codtipdoc = 'FA' AND "_s + where, v);
}

// An empty map means there is no header under the number. The callers use that as the sign that
// the invoice is gone, so no separate query for its existence is needed.
QVariantMap testataFatturaMemorizzata(Database& db, const Stage& s)
{
    Query q = run(db, u"SELECT fl1ts, totale FROM fatte WHERE codutente = :u AND anno = 2026 AND numero = :n AND codtipdoc = 'FA'"_s,
                  chiaveFattura(s));
    return q.next() ? q.row() : QVariantMap();
}

// What the invoice's lines add up to against the total its header stores.
QString totaleFattura(Database& db, const Stage& s)
{
    const QVariantMap h = testataFatturaMemorizzata(db, s);
    // A deleted invoice has no total to compare, and whether the deletion was right is for its own
    // check to say.
    if (h.isEmpty()) return QString();
    // Works the total out again from the lines and compares it with the header. The last argument
    // is false here, while the write that recalculates the totals passes true. A total written
    // from lines read before the other side changed them shows up as a difference.
    const Fatture::EsitoTotali t = Fatture::caltot(db, rifFattura(s), QString(), QString(), false);
    if (t.refusal) return QString();
    const Currency stored = currencyFromVariant(h.value(u"totale"_s));
    return unless(stored == t.totali.totale, u"the invoice stores %1, its lines make %2"_s.arg(
                                                 stored.toPlainText(), t.totali.totale.toPlainText()));
}

// The check of a new document of type `tipo` begun at two windows on the
// number proposed to both, to customer 3 + side: stored once with its own
// line, or refused with `numeroInUso` (the other went first), never merged.
std::function<QString(Database&, const Stage&, const Side&)> nuovoUnoSolo(const QString& tipo, const QString& numeroInUso)
{
    // Both texts are captured by value, since the check is kept in the table and runs long after
    // this function has returned.
    return [tipo, numeroInUso](Database& db, const Stage& s, const Side& x) {
        qint64 quante = 0;
        // Customer 3 belongs to side 0 and 4 to side 1, so each side counts just its own document.
        // A merge is reported before anything else, because then the counts below would mislead.
        if (const QString merged = fattureUnaRiga(db, s, tipo, 3 + x.side, &quante); !merged.isEmpty()) return merged;
        if (x.told.done()) return unless(quante == 1, u"%1 documents of the new one"_s.arg(quante));
        // The exact message is asked for only when both sides ran this same write and the other
        // was told done. Then the number can only have gone to the other editor, and the operator
        // must be told so. Against another write a different refusal is accepted.
        if (x.other == x.self && x.otherTold.done() && x.told.message != numeroInUso)
            return u"the second new document was told \"%1\""_s.arg(x.told.message);
        return unless(quante == 0, u"a new document refused is stored"_s);
    };
}

// The posting is asked for the pair's company as a whole, up to the test's day, not for one
// invoice.
Accounting::Posting::Parametri posting(Database& db, const Stage& s)
{
    return postingParams(db, qint16(s.company), kOggi);
}

void addInvoices(Race::Table& t)
{
    t.scene({u"fattura"_s, setUpFattura, [](const Stage& s) {
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM fatte WHERE codutente = :u AND anno = 2026 AND numero = :n AND codtipdoc = 'FA' FOR UPDATE"_s,
                      chiaveFattura(s)}};
             }});
    // As for the delivery notes: all that the deletion of an invoice undoes. A new write that
    // leaves a mark on the invoice belongs here too.
    const QStringList marksOfInvoice{u"fattura.nuova"_s, u"fattura.riga"_s, u"fattura.stato"_s, u"fattura.testata"_s,
                                     u"fattura.contabilizzata"_s};
    // Shared by the writes that touch lines or header: a side told done must leave a header whose
    // total agrees with its lines. A side that was refused makes no claim about it.
    const auto totali = [](Database& db, const Stage& s, const Side& x) {
        return x.told.done() ? totaleFattura(db, s) : QString();
    };

    t.write({.name = u"fattura: riga aggiunta"_s,
             .sites = {u"documents/fattura.cpp:salvaRiga"_s, u"documents/fattura.cpp:creot"_s},
             .scene = u"fattura"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 Fatture::Testata t = testataFattura(s);
                 return Told::of(Fatture::salvaRiga(db, kClock, t, Fatture::leggiTipo(db, u"FATTIMM"_s),
                                                    rigaFattura(s.title(1), 1 + side), QString())
                                     .refusal);
             },
             .left = [totali](Database& db, const Stage& s, const Side& x) {
                 // 1 copy from side 0, 2 from side 1, both of the second title, so each side finds
                 // its own line among those stored.
                 const qint64 n = righeFattura(db, s, u"articoli = :c AND quantita = :q"_s, {{u"c"_s, s.title(1)}, {u"q"_s, 1 + x.side}});
                 if (x.told.done() && n != 1 && !x.clearedByOther()) return u"the line added is not stored"_s;
                 if (!x.told.done() && n != 0) return u"a line refused is stored"_s;
                 // Reached only when the line is as it should be. Two lines can both be stored
                 // while the total counts just one of them, which only this comparison shows.
                 return totali(db, s, x);
             },
             .marks = {u"fattura.nuova"_s},
             .acts = {u"fattura"_s}});

    t.write({.name = u"fattura: riga cambiata"_s,
             .sites = {u"documents/fattura.cpp:salvaRiga"_s},
             .scene = u"fattura"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 Fatture::Testata t = testataFattura(s);
                 return Told::of(Fatture::salvaRiga(db, kClock, t, Fatture::leggiTipo(db, u"FATTIMM"_s),
                                                    rigaFattura(s.title(0), 4 + side, 1, identita(s, u"fattura.riga.id"_s)),
                                                    QString())
                                     .refusal);
             },
             .left = [totali](Database& db, const Stage& s, const Side& x) {
                 // 4 copies for side 0, 5 for side 1, against the 3 of the set-up.
                 const qint64 n = righeFattura(db, s, u"bns = 1 AND quantita = :q"_s, {{u"q"_s, 4 + x.side}});
                 if (x.told.done() && n != 1 && !x.clearedByOther()) return u"the line is not as changed"_s;
                 if (!x.told.done() && n != 0) return u"a change refused is stored"_s;
                 return totali(db, s, x);
             },
             .marks = {u"fattura.riga"_s},
             .clears = {u"fattura.riga"_s},
             .acts = {u"fattura"_s, u"fattura: riga"_s}});

    t.write({.name = u"fattura: riga cancellata"_s,
             .sites = {u"documents/fattura.cpp:cancellaRiga"_s},
             .scene = u"fattura"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 // The identity is the last argument, after the number of the line. Without it a
                 // side coming second could remove a line that took number 1 after the first
                 // deletion.
                 return Told::of(Fatture::cancellaRiga(db, kClock, rifFattura(s), Fatture::leggiTipo(db, u"FATTIMM"_s), 1,
                                                       QString(), QString(), identita(s, u"fattura.riga.id"_s)));
             },
             .left = [totali](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 if (righeFattura(db, s, u"articoli = :c"_s, {{u"c"_s, s.title(0)}}) != 0) return u"the line deleted is stored"_s;
                 return totali(db, s, x);
             },
             .marks = {u"fattura.riga"_s},
             .clears = {u"fattura.riga"_s},
             .acts = {u"fattura"_s, u"fattura: riga"_s}});

    t.write({.name = u"fattura: eliminata"_s,
             .sites = {u"documents/fattura.cpp:elimina"_s},
             .scene = u"fattura"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(Fatture::elimina(db, kClock, rifFattura(s), Fatture::leggiTipo(db, u"FATTIMM"_s)));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // The header's empty map and the count of lines are both needed: either part left
                 // alone is an invoice only half deleted.
                 return unless(testataFatturaMemorizzata(db, s).isEmpty() && righeFattura(db, s, u"1 = 1"_s) == 0,
                               u"the invoice deleted is stored"_s);
             },
             .marks = {u"fattura"_s},
             .clears = marksOfInvoice + QStringList{u"fattura"_s},
             .acts = {u"fattura"_s}});

    t.write({.name = u"fattura: bloccata"_s,
             .sites = {u"documents/fattura.cpp:bloccaSblocca"_s},
             .scene = u"fattura"_s,
             .act = [](Database& db, const Stage& s, int) {
                 return Fatture::bloccaSblocca(db, rifFattura(s)) ? Told::ok() : Told::refusal(kModificatoAltrove);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 // The lock turns the mark over: "T" after one turn, "F" again after two. When
                 // both sides ran it and both were told done, the invoice must be back where it
                 // was.
                 const bool twice = x.other == x.self && x.otherTold.done();
                 const QString expected = twice ? u"F"_s : u"T"_s;
                 const QString stored = testataFatturaMemorizzata(db, s).value(u"fl1ts"_s).toString().trimmed();
                 return unless(stored == expected, u"the invoice's mark is \"%1\" where its lock leaves \"%2\""_s.arg(stored, expected));
             },
             .marks = {u"fattura.stato"_s},
             .clears = {u"fattura.stato"_s, u"fattura.contabilizzata"_s},
             .acts = {u"fattura"_s}});

    t.write({.name = u"fattura: totali ricalcolati"_s,
             .sites = {u"documents/fattura.cpp:caltot"_s},
             .scene = u"fattura"_s,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(Fatture::caltot(db, rifFattura(s), QString(), QString(), true).refusal);
             },
             .left = totali,
             .acts = {u"fattura"_s}});

    t.write({.name = u"fattura: testata confermata"_s,
             .sites = {u"documents/invoiceconfirm.cpp:conferma"_s},
             .scene = u"fattura"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Documents::ConfermaFattura::Conferma c;
                 c.rif = rifFattura(s);
                 c.dati.dataor = kOggi;
                 c.dati.codpagamento = 12;
                 // 1 or 2 by side, so the two confirmations differ. What is checked is the total,
                 // which a confirmation must leave in agreement with the lines.
                 c.dati.colli = 1 + side;
                 c.dati.ivaspe = u"22"_s;
                 return Told::of(Documents::ConfermaFattura::conferma(db, c).refusal);
             },
             .left = totali,
             .marks = {u"fattura.testata"_s},
             .clears = {u"fattura.testata"_s},
             .acts = {u"fattura"_s}});

    t.write({.name = u"fattura: contabilizzata"_s,
             .sites = {u"accounting/posting.cpp:eseguiRun"_s, u"documents/scadenze.cpp:scriviRata"_s},
             .scene = u"fattura"_s,
             .act = [](Database& db, const Stage& s, int) {
                 const Accounting::Posting::Esito e = Accounting::Posting::registra(db, posting(db, s));
                 // A posting not complete gives several messages instead of one refusal; they are
                 // joined into one text so that the side counts as refused.
                 return e.completo() ? Told::ok() : Told::refusal(e.messaggi.join(u'\n'));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done() || x.clearedByOther()) return QString();
                 const QVariantMap h = testataFatturaMemorizzata(db, s);
                 if (h.isEmpty()) return QString();
                 // Adds up the 'C' instalments of the whole company, which holds this one invoice
                 // to post. Two postings of it would give twice the total, and a posting made from
                 // an older total would give the old amount; both differ from the header as it now
                 // stands.
                 const Currency rate = currencyFromVariant(
                     value(db, u"SELECT SUM(importo) FROM scadenze WHERE codutente = :u AND tipmov = 'C'"_s, {{u"u"_s, s.company}}));
                 const Currency totale = currencyFromVariant(h.value(u"totale"_s));
                 return unless(rate == totale, u"instalments of %1 posted for an invoice of %2"_s.arg(rate.toPlainText(),
                                                                                                    totale.toPlainText()));
             },
             // The posting and the lock write the same mark.
             .marks = {u"fattura.contabilizzata"_s},
             .clears = {u"fattura.stato"_s},
             .acts = Race::Write::Acts::none()});

    // Two editors pressed "Nuovo" once the invoice was stored: both propose
    // the next number; one stores its invoice, the other is told the number
    // is taken, never adding its line to the other's invoice.
    t.write({.name = u"fattura: nuova"_s,
             .sites = {u"documents/fattura.cpp:salvaRiga"_s, u"documents/fattura.cpp:creot"_s},
             .scene = u"fattura"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 // Both sides use the number kept at set-up, as two editors would that were opened
                 // before either saved. Reading it afresh would let the second side move on to the
                 // next number and miss the collision.
                 return fatturaNuova(db, s, s.number(u"fattura.proposta"_s), 3 + side);
             },
             .left = nuovoUnoSolo(u"FATTIMM"_s, Fatture::kNumeroUsato),
             .acts = Race::Write::Acts::none()});
    // "Nuovo" pressed now: the number proposed is the counter's next, the
    // number of a last invoice deleted included.
    t.write({.name = u"fattura: nuova al numero proposto ora"_s,
             .sites = {u"documents/fattura.cpp:salvaRiga"_s, u"documents/fattura.cpp:creot"_s},
             .scene = u"fattura"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) { return fatturaNuova(db, s, Fatture::numeroNuovo(db, rifFattura(s)), 1); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Both sides write to customer 1 here, so a count can be 2 and belongs to neither
                 // alone. The check therefore asks only for at least one, and for no two documents
                 // merged into one.
                 qint64 quante = 0;
                 const QString merged = fattureUnaRiga(db, s, u"FATTIMM"_s, 1, &quante);
                 if (!merged.isEmpty() || !x.told.done()) return merged;
                 return unless(quante >= 1, u"the new invoice is not stored"_s);
             },
             .acts = Race::Write::Acts::none()});

    // The invoice and its line as the editor shows them: deleted at another
    // workstation, their numbers are given to the next invoice and line.
    documentKinds(t, {u"fattura"_s, u"fattura"_s, u"fatte"_s, u"fatmo"_s, u"fattura: eliminata"_s,
                      u"fattura: nuova al numero proposto ora"_s, u"fattura: riga cancellata"_s, u"fattura: riga aggiunta"_s,
                      [](const Stage& s) {
                          // The queries of documentKinds bind the series as :s, which
                          // chiaveFattura does not give.
                          QVariantMap k = chiaveFattura(s);
                          k.insert(u"s"_s, u"FA"_s);
                          return k;
                      }});
}

// Read in two places that must agree: makeTable adds the scene with many notes when this is true,
// and addHolds lists the hold that scene would show as open when it is false. Only the value "1"
// turns the slow tests on.
bool slowTests()
{
    return qEnvironmentVariable("QUILLMAR_SLOW_TESTS") == u"1";
}

// --- A deferred run over more than a batch of notes ------------------------------------------

// The notes a run claims go by batches (2500 to a statement on PostgreSQL),
// each locked in the selection's order first. The scene: the note of the
// customer 2 stored first, then 2500 notes of the customer 1 after it, the
// first a day older. The whole selection claims the 2500 in its first batch
// and the customer 2's note in its second; the selection from that day on
// (2499 and that note) in one batch, which would take the note stored first
// first.
void setUpBolleOltreUnLotto(Database& db, Stage& s)
{
    // Starts from the ordinary scene, so the note of customer 2 is stored first and the copies
    // below are made from it.
    setUpBolla(db, s);
    s.values.insert(u"differita.numero"_s, Documents::Differita::primoNumero(db, s.company, u"FA"_s, 2026).value_or(1));
    // Copies the pair's note 2500 times in a single statement. The values of `other` are SQL
    // expressions put into the select, not bound values as in copyRows, because one of them
    // depends on the running number g.
    const auto copia = [&](const QString& table, const QString& numero, const QMap<QString, QString>& other) {
        QStringList columns, select;
        for (const QString& c : existingColumns(db, table)) {
            // The identity is left out so that the copies do not repeat that of the first note.
            if (c.compare(u"id"_s, Qt::CaseInsensitive) == 0) continue;
            columns.append(c);
            // The number column becomes number plus g. A note numbered 1 gives copies 2 to 2501,
            // with no number used twice. The other columns are copied, or replaced by the
            // expression given for them.
            select.append(c.compare(numero, Qt::CaseInsensitive) == 0 ? c + u" + g"_s : other.value(c.toLower(), c));
        }
        // Header and line tables name their key differently, so the condition is chosen by table.
        // Both select rows of the first note only, which keeps the copies from being copied again.
        const QString key = table == u"bolte"_s ? u"codutente = :u AND anno = 2026 AND numero = :n AND codtipdoc = 'B1'"_s
                                                : u"codute = :u AND bannoc = 2026 AND bnumer = :n AND codtipdoc = 'B1'"_s;
        run(db, u"INSERT INTO %1 (%2) SELECT %3 FROM %1, generate_series(1, 2500) g WHERE %4 ORDER BY g"_s.arg(
                    table, columns.join(u", "_s), select.join(u", "_s), key),
            chiaveBolla(s));
    };
    // The first copy is dated 14 June and the other 2499 the 15th, like the original. The
    // selection from 15 June thus holds 2499 and the original, 2500 in all; the selection of the
    // whole year holds 2501.
    copia(u"bolte"_s, u"numero"_s,
          {{u"cliente"_s, u"1"_s}, {u"dataor"_s, u"CASE WHEN g = 1 THEN dataor - 1 ELSE dataor END"_s}});
    // The lines get the same shift of the number as the headers, so every copied note has its one
    // line.
    copia(u"bolmo"_s, u"bnumer"_s, {});
}

Documents::Differita::Selezione differitaDal(const Stage& s, int side)
{
    Documents::Differita::Selezione d = differita(s);
    // Side 0 keeps the whole year and side 1 begins on 15 June. The date is written as day, month
    // and year because the selection holds text, like the "01/01/2026" it replaces.
    if (side == 1) d.data1 = kOggi.toString(u"dd/MM/yyyy"_s);
    return d;
}

void addDeferredBatches(Race::Table& t)
{
    t.scene({u"bolle oltre un lotto"_s, setUpBolleOltreUnLotto, holdBolla});
    // Two runs at once, over the whole selection and over the notes from a
    // day on: one invoices, the other is refused; neither is given up by the
    // server for holding notes the other waits on.
    t.write({.name = u"bolle oltre un lotto: fatturazione differita"_s,
             .sites = {u"documents/deferredinvoicing.cpp:creaFatture"_s},
             .scene = u"bolle oltre un lotto"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 return Told::of(Documents::Differita::creaFatture(db, kClock, differitaDal(s, side)).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // The two selections share 2500 notes, so both runs cannot have succeeded in
                 // full: two of them told done means that some note was invoiced twice or that one
                 // run was told wrong.
                 if (x.other == x.self && x.otherTold.done()) return u"both runs were told done"_s;
                 // The same starting day differitaDal gives this side, so each run answers only
                 // for the notes it selected. For side 1 the note of 14 June may rightly stay
                 // open.
                 const QDate dal = x.side == 1 ? kOggi : QDate(2026, 1, 1);
                 const qint64 aperte = count(db, u"SELECT COUNT(*) FROM bolte WHERE codutente = :u AND codtipdoc = 'B1' "
                                                 "AND flagfa = 'B' AND dataor >= :d"_s,
                                             {{u"u"_s, s.company}, {u"d"_s, dal}});
                 return unless(aperte == 0, u"%1 notes of the run still to invoice"_s.arg(aperte));
             },
             .acts = Race::Write::Acts::none()});
}

// --- The older credit notes ---------------------------------------------------------------

namespace NoteCredito = Documents::NoteCredito;

// These credit notes share the series FA and the tables fatte and fatmo with the invoices. Their
// type, NCREDCLI, is what tells them apart, so number and identity mean the same here as for an
// invoice.
NoteCredito::Testata testataNota(const Stage& s)
{
    NoteCredito::Testata t;
    t.rif = NoteCredito::RifNota{s.company, 2026, s.number(u"nota"_s), u"FA"_s, identita(s, u"nota.id"_s)};
    t.nuovo = false;
    t.cod_tipo_doc = u"NCREDCLI"_s;
    t.dataor = kOggi;
    t.cliente = 2;
    t.dsccliente = u"ROSSI MARIO"_s;
    t.codpagamento = 12;
    return t;
}

NoteCredito::Riga rigaNota(const QString& code, qint64 copie, qint32 riga = 0, qint64 id = 0)
{
    NoteCredito::Riga r;
    r.riga_sel = riga;
    r.id = id;
    r.cod_articolo = code;
    r.descrizione = u"TITOLO"_s;
    // The copies given back are stored as a negative quantity: 3 copies become -3. The checks
    // below look for negative numbers for this reason.
    r.quantita = QString::number(-copie);
    r.prezzo = u"12,00"_s;
    r.iva = u"51"_s;
    r.unitam = u"PZ"_s;
    return r;
}

QVariantMap chiaveNota(const Stage& s)
{
    return {{u"u"_s, s.company}, {u"n"_s, s.number(u"nota"_s)}};
}

// Reads fatmo with the same key as righeFattura. Only the number keeps the lines of a note apart
// from those of an invoice, and the number comes from the "nota" the set-up stored.
qint64 righeNota(Database& db, const Stage& s, const QString& where, QVariantMap v = {})
{
    v.insert(chiaveNota(s));
    return count(db, u"SELECT COUNT(*) FROM fatmo WHERE codute = :u AND bannoc = 2026 AND bnumer = :n AND codtipdoc = 'FA' AND "_s + where, v);
}

// A new credit note as its editor saves its first line: numbered `numero`
// (proposed when the editor opened, or typed), to `cliente`, one line of 2
// copies of the second title given back.
Told notaNuova(Database& db, const Stage& s, qint32 numero, qint32 cliente)
{
    // testataNota describes the note already stored; the lines below turn it into a new one by
    // setting number and customer and clearing the identity.
    NoteCredito::Testata n = testataNota(s);
    n.nuovo = true;
    n.rif.numero = numero;
    n.rif.id = 0;
    n.cliente = cliente;
    return Told::of(NoteCredito::salvaRiga(db, kClock, n, rigaNota(s.title(1), 2)).refusal);
}

void addCreditNotes(Race::Table& t)
{
    t.scene({u"nota"_s,
             [](Database& db, Stage& s) {
                 NoteCredito::Testata n = testataNota(s);
                 n.nuovo = true;
                 // The number comes from the function of the invoices, because notes and invoices
                 // of the series FA share one numbering.
                 n.rif.numero = Fatture::numeroNuovo(db, n.rif);
                 const NoteCredito::EsitoRiga e = NoteCredito::salvaRiga(db, kClock, n, rigaNota(s.title(0), 3));
                 if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
                 // The editor keeps the note's number and identity and its line's;
                 // the list proposes the next number to a second editor.
                 s.values.insert(u"nota"_s, n.rif.numero);
                 s.values.insert(u"nota.id"_s, n.rif.id);
                 s.values.insert(u"nota.riga.id"_s, e.id);
                 // After the save, so that it gives the number after this note's and two new notes
                 // meet on it.
                 s.values.insert(u"nota.proposta"_s, Fatture::numeroNuovo(db, n.rif));
             },
             [](const Stage& s) {
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM fatte WHERE codutente = :u AND anno = 2026 AND numero = :n AND codtipdoc = 'FA' FOR UPDATE"_s,
                      chiaveNota(s)}};
             }});

    t.write({.name = u"nota di credito: riga aggiunta"_s,
             .sites = {u"documents/notacredito.cpp:salvaRiga"_s, u"documents/notacredito.cpp:creot"_s},
             .scene = u"nota"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 NoteCredito::Testata n = testataNota(s);
                 return Told::of(NoteCredito::salvaRiga(db, kClock, n, rigaNota(s.title(1), 1 + side)).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Side 0 adds -1 and side 1 adds -2, each of the second title.
                 const qint64 n = righeNota(db, s, u"articoli = :c AND quantita = :q"_s, {{u"c"_s, s.title(1)}, {u"q"_s, -1 - x.side}});
                 if (x.told.done()) return unless(n == 1 || x.clearedByOther(), u"the line added is not stored"_s);
                 return unless(n == 0, u"a line refused is stored"_s);
             },
             .marks = {u"nota.nuova"_s},
             .acts = {u"nota di credito"_s}});

    t.write({.name = u"nota di credito: riga cambiata"_s,
             .sites = {u"documents/notacredito.cpp:salvaRiga"_s},
             .scene = u"nota"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 NoteCredito::Testata n = testataNota(s);
                 return Told::of(
                     NoteCredito::salvaRiga(db, kClock, n, rigaNota(s.title(0), 4 + side, 1, identita(s, u"nota.riga.id"_s))).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const qint64 n = righeNota(db, s, u"bns = 1 AND quantita = :q"_s, {{u"q"_s, -4 - x.side}});
                 if (x.told.done()) return unless(n == 1 || x.clearedByOther(), u"the line is not as changed"_s);
                 return unless(n == 0, u"a change refused is stored"_s);
             },
             .marks = {u"nota.riga"_s},
             .clears = {u"nota.riga"_s},
             .acts = {u"nota di credito"_s, u"nota di credito: riga"_s}});

    t.write({.name = u"nota di credito: riga cancellata"_s,
             .sites = {u"documents/notacredito.cpp:cancellaRiga"_s},
             .scene = u"nota"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) {
                 // Only the reference is taken from the header. The line is again given by number
                 // and identity.
                 return Told::of(NoteCredito::cancellaRiga(db, kClock, testataNota(s).rif, 1, identita(s, u"nota.riga.id"_s)));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 return unless(righeNota(db, s, u"articoli = :c"_s, {{u"c"_s, s.title(0)}}) == 0, u"the line deleted is stored"_s);
             },
             .marks = {u"nota.riga"_s},
             .clears = {u"nota.riga"_s},
             .acts = {u"nota di credito"_s, u"nota di credito: riga"_s}});

    t.write({.name = u"nota di credito: eliminata"_s,
             .sites = {u"documents/notacredito.cpp:elimina"_s},
             .scene = u"nota"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) { return Told::of(NoteCredito::elimina(db, kClock, testataNota(s).rif)); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // The note deleted gone with its lines; the number it leaves
                 // may hold another document since, with lines of its own.
                 QVariantMap v = chiaveNota(s);
                 // The identity is needed because the number can come back at once: "nuova col
                 // numero battuto" takes the number of the deleted note.
                 v.insert(u"i"_s, identita(s, u"nota.id"_s));
                 const qint64 questa = count(db, u"SELECT COUNT(*) FROM fatte WHERE id = :i"_s, v);
                 const qint64 altra = count(db, u"SELECT COUNT(*) FROM fatte WHERE codutente = :u AND anno = 2026 AND numero = :n "
                                                "AND codtipdoc = 'FA' AND id <> :i"_s,
                                            v);
                 // The deleted note is looked for by identity. Lines are kept by number only, so
                 // if another document holds the number they may be its own and are not held
                 // against the deletion; with no such document there must be none.
                 return unless(questa == 0 && (altra == 1 || righeNota(db, s, u"1 = 1"_s) == 0), u"the note deleted is stored"_s);
             },
             .marks = {u"nota"_s},
             .clears = {u"nota"_s, u"nota.nuova"_s, u"nota.riga"_s, u"nota.saldata"_s},
             .acts = {u"nota di credito"_s}});

    t.write({.name = u"nota di credito: totali ricalcolati"_s,
             .sites = {u"documents/notacredito.cpp:caltot"_s},
             .scene = u"nota"_s,
             .act = [](Database& db, const Stage& s, int) { return Told::of(NoteCredito::caltot(db, testataNota(s).rif, true).refusal); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 // Worked out with false, where the write itself passed true, and compared with
                 // the stored total. If the note is gone or the calculation is refused, there is
                 // nothing to compare.
                 const NoteCredito::EsitoTotali now = NoteCredito::caltot(db, testataNota(s).rif, false);
                 const QVariant stored = value(db, u"SELECT totale FROM fatte WHERE codutente = :u AND anno = 2026 AND numero = :n "
                                                   "AND codtipdoc = 'FA'"_s,
                                               chiaveNota(s));
                 if (!stored.isValid() || now.refusal) return QString();
                 return unless(currencyFromVariant(stored) == now.totali.totale, u"the note's total is not its lines'"_s);
             },
             .acts = {u"nota di credito"_s}});

    t.write({.name = u"nota di credito: saldata con assegno"_s,
             .sites = {u"documents/notacredito.cpp:saldaAssegno"_s},
             .scene = u"nota"_s,
             .act = [](Database& db, const Stage& s, int) {
                 return Told::of(NoteCredito::saldaAssegno(db, kClock, testataNota(s).rif, 2, 12).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Both tables are counted over the company, where the note is the only one to be
                 // settled. Due date and journal row are written together, so a payment made twice
                 // shows as 2 and 2, and one interrupted half way as 1 and 0.
                 const qint64 rate = count(db, u"SELECT COUNT(*) FROM scadenze WHERE codutente = :u"_s, {{u"u"_s, s.company}});
                 const qint64 righe = count(db, u"SELECT COUNT(*) FROM pnota WHERE codutente = :u"_s, {{u"u"_s, s.company}});
                 if (x.told.done() && !x.clearedByOther())
                     return unless(rate == 1 && righe == 1, u"%1 due dates and %2 journal rows"_s.arg(rate).arg(righe));
                 return unless(rate <= 1 && righe <= 1, u"%1 due dates and %2 journal rows"_s.arg(rate).arg(righe));
             },
             .marks = {u"nota.saldata"_s},
             .acts = {u"nota di credito"_s}});

    // Two editors opened on the number the list proposed once the note was
    // stored: one stores its note, the other is told the number exists,
    // never adding its line to the other's note.
    t.write({.name = u"nota di credito: nuova"_s,
             .sites = {u"documents/notacredito.cpp:salvaRiga"_s, u"documents/notacredito.cpp:creot"_s},
             .scene = u"nota"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) { return notaNuova(db, s, s.number(u"nota.proposta"_s), 3 + side); },
             .left = nuovoUnoSolo(u"NCREDCLI"_s, NoteCredito::kNumeroEsiste),
             .acts = Race::Write::Acts::none()});
    // A deleted note keeps its number from the counter: a new note takes it
    // again when its number is typed in the editor.
    t.write({.name = u"nota di credito: nuova col numero battuto"_s,
             .sites = {u"documents/notacredito.cpp:salvaRiga"_s, u"documents/notacredito.cpp:creot"_s},
             .scene = u"nota"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int) { return notaNuova(db, s, s.number(u"nota"_s), 1); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 qint64 quante = 0;
                 const QString merged = fattureUnaRiga(db, s, u"NCREDCLI"_s, 1, &quante);
                 if (!merged.isEmpty()) return merged;
                 // One note for a side told done, none for a side refused. When both sides ran
                 // this same write both notes go to customer 1, so the side refused finds the
                 // other's; that case is let off, since a merge has been ruled out just above.
                 return unless(quante == (x.told.done() ? 1 : 0) || (x.other == x.self && x.otherTold.done()),
                               u"%1 new notes stored"_s.arg(quante));
             },
             .acts = Race::Write::Acts::none()});

    documentKinds(t, {u"nota di credito"_s, u"nota"_s, u"fatte"_s, u"fatmo"_s, u"nota di credito: eliminata"_s,
                      u"nota di credito: nuova col numero battuto"_s, u"nota di credito: riga cancellata"_s,
                      u"nota di credito: riga aggiunta"_s, [](const Stage& s) {
                          // Series FA, added because chiaveNota leaves it to the queries.
                          QVariantMap k = chiaveNota(s);
                          k.insert(u"s"_s, u"FA"_s);
                          return k;
                      }});
}

// --- Returns to distributors -------------------------------------------------------------

namespace Resi = Documents::Resi;

// The return the editor shows: its number and its identity.
Resi::RifReso rifReso(const Stage& s)
{
    // The series is not a literal here: setUpReso reads it from the type of return and stores it,
    // so number, identity and series all come from the scene.
    return Resi::RifReso{s.company, 2026, s.number(u"reso"_s), s.values.value(u"reso.serie"_s).toString(),
                         identita(s, u"reso.id"_s)};
}

QVariantMap chiaveReso(const Stage& s)
{
    // Includes the series, unlike the keys of the other documents, and so serves documentKinds as
    // it stands.
    return {{u"u"_s, s.company}, {u"n"_s, s.number(u"reso"_s)}, {u"s"_s, s.values.value(u"reso.serie"_s)}};
}

Resi::Testata testataReso(const Stage& s)
{
    // Needs the distributor, its name and the series in the scene's values, so setUpReso stores
    // them before it calls this for the first time.
    Resi::Testata t;
    t.rif = rifReso(s);
    t.nuovo = false;
    t.cod_tipo_reso = Resi::kTipoIniziale;
    t.dataor = kOggi;
    t.cliente = s.number(u"distributore"_s);
    t.dsccliente = s.values.value(u"distributore.nome"_s).toString();
    t.codsede = 2;
    t.dscsede = u"DEPOSITO RESI"_s;
    return t;
}

// As for the other documents, with the discount filled in as text; line and identity 0 make a new
// line.
Resi::Riga rigaReso(const QString& code, qint64 copie, qint32 riga = 0, qint64 id = 0)
{
    Resi::Riga r;
    r.riga_sel = riga;
    r.id = id;
    r.cod_articolo = code;
    r.cod_ean = code;
    r.descrizione = u"TITOLO"_s;
    r.quantita = QString::number(copie);
    r.prezzo = u"12,00"_s;
    r.sconto = u"30"_s;
    r.iva = u"51"_s;
    r.unitam = u"PZ"_s;
    r.stato = u"V"_s;
    return r;
}

// Same rules as righeBolla, but :s is taken too, so a condition must keep off :u, :n and :s.
qint64 righeReso(Database& db, const Stage& s, const QString& where, QVariantMap v = {})
{
    v.insert(chiaveReso(s));
    return count(db, u"SELECT COUNT(*) FROM resmo WHERE codute = :u AND bannoc = 2026 AND bnumer = :n AND codtipdoc = :s AND "_s + where, v);
}

bool resoEsiste(Database& db, const Stage& s)
{
    return count(db, u"SELECT COUNT(*) FROM reste WHERE codutente = :u AND anno = 2026 AND numero = :n AND codtipdoc = :s"_s,
                 chiaveReso(s)) == 1;
}

// A distributor of the pair's own (its titles come from it, so that the
// return's proposals are the pair's alone), and a return to it of 3 copies
// of the first title; the second title proposed for return (2 copies).
void setUpReso(Database& db, Stage& s)
{
    // A code not in use, and below a name made from the pair. The distributors are shared by the
    // companies of the database, so a common one would bring the titles of other pairs into the
    // proposals.
    const qint32 codice = s.fresh();
    const QString nome = u"DISTRIBUTORE %1"_s.arg(s.pair);
    copyRows(db, u"distributori"_s, u"coddistrib = 1"_s, {{u"coddistrib"_s, codice}, {u"dscdistrib"_s, nome}});
    // The new distributor also needs its places of delivery, copied from the same model, as the
    // header of the return names one of them.
    copyRows(db, u"sedid"_s, u"coddis = 1"_s, {{u"coddis"_s, codice}});
    // A title is tied to its distributor by name, not by code, so the name must be the very one
    // written just above.
    for (const QString& code : s.titles)
        run(db, u"UPDATE articoli SET distrib = :d WHERE codart = :c"_s, {{u"d"_s, nome}, {u"c"_s, code}});
    s.values.insert(u"distributore"_s, codice);
    s.values.insert(u"distributore.nome"_s, nome);
    const Resi::TipoReso tipo = Resi::leggiTipo(db, Resi::kTipoIniziale);
    s.values.insert(u"reso.serie"_s, tipo.numeratore);
    // The number shown at "Nuovo": the last of the series plus one, or 1 when there is none yet.
    // It is only a proposal, replaced below by the number the save gave.
    s.values.insert(u"reso"_s, Resi::ultimoNumero(db, s.company, tipo.numeratore, 2026).value_or(0) + 1);
    Resi::Testata t = testataReso(s);
    t.nuovo = true;
    // Tells the save that the operator left the proposed number alone, so the counter decides it.
    // This is why the number is read back from `t` afterwards and not taken from the proposal.
    t.proposto = true;
    const Resi::EsitoRiga e = Resi::salvaRiga(db, kClock, t, tipo, rigaReso(s.title(0), 3), u"0"_s, u"0"_s);
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
    // The editor keeps the return's number and identity and its line's; a
    // second editor's "Nuovo" proposes the next number.
    s.values.insert(u"reso"_s, t.rif.numero);
    s.values.insert(u"reso.id"_s, t.rif.id);
    s.values.insert(u"reso.riga.id"_s, e.id);
    // Read again after the save, so that it is the number a second editor would see with this
    // return already stored.
    s.values.insert(u"reso.proposta"_s, Resi::ultimoNumero(db, s.company, tipo.numeratore, 2026).value_or(0) + 1);
    // The 2 copies proposed for return. The check of "creato dalle proposte" looks for a line of
    // exactly 2 copies of this title, so the two numbers go together.
    run(db, u"UPDATE articoli SET qtares = 2 WHERE codart = :c"_s, {{u"c"_s, s.title(1)}});
}

void addReturns(Race::Table& t)
{
    t.scene({u"reso"_s, setUpReso, [](const Stage& s) {
                 return QList<Race::Hold>{
                     {u"SELECT 1 FROM reste WHERE codutente = :u AND anno = 2026 AND numero = :n AND codtipdoc = :s FOR UPDATE"_s,
                      chiaveReso(s)}};
             }});
    // Reads the type at the time of the write and through that side's own connection, instead of
    // sharing one read at set-up.
    const auto tipo = [](Database& db) { return Resi::leggiTipo(db, Resi::kTipoIniziale); };

    t.write({.name = u"reso: riga aggiunta"_s,
             .sites = {u"documents/resi.cpp:salvaRiga"_s, u"documents/resi.cpp:creot"_s},
             .scene = u"reso"_s,
             .movesTitles = true,
             .act = [tipo](Database& db, const Stage& s, int side) {
                 Resi::Testata r = testataReso(s);
                 return Told::of(Resi::salvaRiga(db, kClock, r, tipo(db), rigaReso(s.title(1), 1 + side), u"0"_s, u"0"_s).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // 1 copy from side 0, 2 from side 1, of the second title.
                 const qint64 n = righeReso(db, s, u"articoli = :c AND quantita = :q"_s, {{u"c"_s, s.title(1)}, {u"q"_s, 1 + x.side}});
                 if (x.told.done()) return unless(n == 1 || x.clearedByOther(), u"the line added is not stored"_s);
                 return unless(n == 0, u"a line refused is stored"_s);
             },
             .marks = {u"reso.nuova"_s},
             .acts = {u"reso"_s}});

    t.write({.name = u"reso: riga cambiata"_s,
             .sites = {u"documents/resi.cpp:salvaRiga"_s},
             .scene = u"reso"_s,
             .movesTitles = true,
             .act = [tipo](Database& db, const Stage& s, int side) {
                 Resi::Testata r = testataReso(s);
                 return Told::of(Resi::salvaRiga(db, kClock, r, tipo(db),
                                                 rigaReso(s.title(0), 4 + side, 1, identita(s, u"reso.riga.id"_s)), u"0"_s, u"0"_s)
                                     .refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const qint64 n = righeReso(db, s, u"bns = 1 AND quantita = :q"_s, {{u"q"_s, 4 + x.side}});
                 if (x.told.done()) return unless(n == 1 || x.clearedByOther(), u"the line is not as changed"_s);
                 return unless(n == 0, u"a change refused is stored"_s);
             },
             .marks = {u"reso.riga"_s},
             .clears = {u"reso.riga"_s},
             .acts = {u"reso"_s, u"reso: riga"_s}});

    t.write({.name = u"reso: riga cancellata"_s,
             .sites = {u"documents/resi.cpp:cancellaRiga"_s},
             .scene = u"reso"_s,
             .movesTitles = true,
             .act = [tipo](Database& db, const Stage& s, int) {
                 return Told::of(
                     Resi::cancellaRiga(db, kClock, rifReso(s), tipo(db), 1, u"0"_s, u"0"_s, identita(s, u"reso.riga.id"_s)));
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 return unless(righeReso(db, s, u"articoli = :c"_s, {{u"c"_s, s.title(0)}}) == 0, u"the line deleted is stored"_s);
             },
             .marks = {u"reso.riga"_s},
             .clears = {u"reso.riga"_s},
             .acts = {u"reso"_s, u"reso: riga"_s}});

    t.write({.name = u"reso: eliminato"_s,
             .sites = {u"documents/resi.cpp:elimina"_s},
             .scene = u"reso"_s,
             .movesTitles = true,
             .act = [tipo](Database& db, const Stage& s, int) { return Told::of(Resi::elimina(db, kClock, rifReso(s), tipo(db))); },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 if (!x.told.done()) return QString();
                 return unless(!resoEsiste(db, s) && righeReso(db, s, u"1 = 1"_s) == 0, u"the return deleted is stored"_s);
             },
             .marks = {u"reso"_s},
             .clears = {u"reso"_s, u"reso.nuova"_s, u"reso.riga"_s, u"reso.stato"_s, u"reso.proposte"_s},
             .acts = {u"reso"_s}});

    t.write({.name = u"reso: bloccato"_s,
             .sites = {u"documents/resi.cpp:bloccaSblocca"_s},
             .scene = u"reso"_s,
             .act = [](Database& db, const Stage& s, int) {
                 return Resi::bloccaSblocca(db, rifReso(s)) ? Told::ok() : Told::refusal(kModificatoAltrove);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Turned at both workstations it is back as it was; turned
                 // here only (or by another write after) it is locked.
                 const bool twice = x.other == x.self && x.otherTold.done();
                 // Differs from the locks of the other documents: two turns by the same write are
                 // judged even if one clears the other's mark, since their result is known. Any
                 // other write that clears the mark ends the check.
                 if (!x.told.done() || (x.clearedByOther() && !twice)) return QString();
                 const QString stored =
                     value(db, u"SELECT fl1ts FROM reste WHERE codutente = :u AND anno = 2026 AND numero = :n AND codtipdoc = :s"_s,
                           chiaveReso(s))
                         .toString()
                         .trimmed();
                 // One turn must leave "T", two must not. With `twice` false the stored mark has
                 // to be "T"; with `twice` true, a "T" would mean that one of the two turns was
                 // lost.
                 return unless((stored == u"T") != twice, u"the return's mark is \"%1\" after its lock"_s.arg(stored));
             },
             .marks = {u"reso.stato"_s},
             .clears = {u"reso.stato"_s},
             .acts = {u"reso"_s}});

    t.write({.name = u"reso: totali ricalcolati"_s,
             .sites = {u"documents/resi.cpp:caltot"_s},
             .scene = u"reso"_s,
             .act = [](Database& db, const Stage& s, int) { return Told::of(Resi::caltot(db, rifReso(s), u"0"_s, u"0"_s, true).refusal); },
             .acts = {u"reso"_s}});

    t.write({.name = u"reso: completato per la stampa"_s,
             .sites = {u"documents/resielenco.cpp:completaReso"_s},
             .scene = u"reso"_s,
             .act = [](Database& db, const Stage& s, int side) {
                 Resi::CompletamentoReso c;
                 c.letti.dataor = c.letti.dataus = kOggi;
                 // 1 or 2 by side, so the two completions differ. There is no check of the stored
                 // row: the second to be saved may replace the first.
                 c.letti.colli = 1 + side;
                 c.oraus = u"10:00"_s;
                 c.causa = u"RESO"_s;
                 return Told::of(Resi::completaReso(db, rifReso(s), c, u"22"_s, u"0"_s).refusal);
             },
             .acts = {u"reso"_s}});

    t.write({.name = u"reso: creato dalle proposte"_s,
             .sites = {u"documents/resielenco.cpp:creaDoc"_s},
             .scene = u"reso"_s,
             .movesTitles = true,
             .act = [tipo](Database& db, const Stage& s, int) {
                 // Makes lines out of what is proposed for the pair's distributor, here the 2
                 // copies of the second title. They go to the return already shown, whose
                 // reference is passed.
                 return Told::of(Resi::creaDoc(db, kClock, rifReso(s), tipo(db), s.number(u"distributore"_s), kOggi, 0, u"0"_s, u"0"_s)
                                     .refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const qint64 righe = righeReso(db, s, u"articoli = :c AND quantita = 2"_s, {{u"c"_s, s.title(1)}});
                 if (x.told.done() && !x.clearedByOther()) return unless(righe == 1, u"%1 lines of the proposal"_s.arg(righe));
                 // A side that was refused can still meet the line made by the other, so it may
                 // find one. More than one would be the same proposal returned twice.
                 return unless(righe <= 1, u"%1 lines of the proposal"_s.arg(righe));
             },
             .marks = {u"reso.proposte"_s},
             .acts = {u"reso"_s}});

    t.write({.name = u"reso: pagamento registrato"_s,
             .sites = {u"documents/resielenco.cpp:creocli"_s},
             .scene = u"reso"_s,
             .act = [](Database& db, const Stage& s, int) {
                 Resi::ScadenzaReso r;
                 r.codutente = s.company;
                 r.coddistrib = s.number(u"distributore"_s);
                 r.codpagamento = 12;
                 r.note = u"CONTANTI"_s;
                 // creocli gives nothing back, so the side is always told done, and the check has
                 // no refused case to consider.
                 Resi::creocli(db, kClock, r);
                 return Told::ok();
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Each registration its own due date, numbered apart.
                 const qint64 rate = count(db, u"SELECT COUNT(DISTINCT codscadenza) FROM scadenze WHERE codutente = :u "
                                               "AND codclifor = :d"_s,
                                           {{u"u"_s, s.company}, {u"d"_s, s.number(u"distributore"_s)}});
                 // Two registrations at once are both valid, so two codes are expected, and one
                 // otherwise. Counting distinct codes shows two due dates that were given the same
                 // one. The distributor is the pair's own, so nothing else is counted.
                 const qint64 attese = x.other == x.self && x.otherTold.done() ? 2 : 1;
                 return unless(rate == attese, u"%1 due dates for %2 registrations"_s.arg(rate).arg(attese));
             },
             .acts = Race::Write::Acts::none()});

    // A new return at "Nuovo": the number proposed is left as it is, so the
    // counter gives it when the first line is saved; two at once get two.
    t.write({.name = u"reso: nuovo"_s,
             .sites = {u"documents/resi.cpp:salvaRiga"_s, u"documents/resi.cpp:creot"_s},
             .scene = u"reso"_s,
             .movesTitles = true,
             .act = [tipo](Database& db, const Stage& s, int side) {
                 // Turned from the return shown into a new one. The number is the proposal both
                 // editors saw, but `proposto` leaves the choice to the counter, so the same
                 // number on both sides is no collision here.
                 Resi::Testata r = testataReso(s);
                 r.nuovo = true;
                 r.proposto = true;
                 r.rif.numero = s.number(u"reso.proposta"_s);
                 r.rif.id = 0;
                 // 5 copies from side 0 and 6 from side 1, quantities no other write gives the
                 // second title, so the line can be found without knowing the number of its
                 // return.
                 return Told::of(Resi::salvaRiga(db, kClock, r, tipo(db), rigaReso(s.title(1), 5 + side), u"0"_s, u"0"_s).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // Each new return one header with its one line, whatever number it took.
                 const QVariantMap v{{u"u"_s, s.company}, {u"c"_s, s.title(1)}, {u"q"_s, 5 + x.side}};
                 const qint64 righe = count(db, u"SELECT COUNT(*) FROM resmo WHERE codute = :u AND articoli = :c AND quantita = :q"_s, v);
                 if (!x.told.done()) return unless(righe == 0, u"a new return refused is stored"_s);
                 // Counts this side's line if its return has any other line beside it. The line
                 // must be stored once and alone: sharing a return would mean that two new returns
                 // got one number and were merged.
                 const qint64 conAltre = count(db, u"SELECT COUNT(*) FROM resmo m WHERE codute = :u AND articoli = :c AND quantita = :q "
                                                   "AND EXISTS (SELECT 1 FROM resmo o WHERE o.codute = m.codute AND o.bannoc = m.bannoc "
                                                   "AND o.bnumer = m.bnumer AND o.codtipdoc = m.codtipdoc AND o.bns <> m.bns)"_s,
                                               v);
                 return unless(righe == 1 && conAltre == 0, u"the new return's line is not a return of its own"_s);
             },
             .acts = Race::Write::Acts::none()});

    documentKinds(t, {u"reso"_s, u"reso"_s, u"reste"_s, u"resmo"_s, u"reso: eliminato"_s, u"reso: nuovo"_s,
                      u"reso: riga cancellata"_s, u"reso: riga aggiunta"_s, chiaveReso});
}

// --- A note left without lines, and the invoice prints ---------------------------------------

void addEmptyAndPrints(Race::Table& t)
{
    // A note whose header the editor wrote, with no line yet.
    t.scene({u"bolla vuota"_s,
             [](Database& db, Stage& s) {
                 Ddt::Testata h = testataBolla(s);
                 h.nuovo = true;
                 h.rif.numero = 0;
                 // Calls creot directly to write a header and nothing else. It takes the header by
                 // reference, gives the number and identity read back below, and returns a refusal
                 // only if there is one.
                 if (const std::optional<Refusal> r = Ddt::creot(db, h)) throw std::runtime_error(r->message.toStdString());
                 s.values.insert(u"bolla"_s, h.rif.numero);
                 s.values.insert(u"bolla.id"_s, h.rif.id);
             },
             // The series' counter, which the note's removal gives back late,
             // once it has found the note without lines.
             [](const Stage& s) {
                 return QList<Race::Hold>{{u"SELECT 1 FROM numeri WHERE codutente = :u AND tipo = 'B1' AND anno = 2026 FOR UPDATE"_s,
                                           {{u"u"_s, s.company}}}};
             }});
    t.write({.name = u"bolla vuota: tolta"_s,
             .sites = {u"common/emptydocument.cpp:removeEmptyDocument"_s},
             .scene = u"bolla vuota"_s,
             .act = [](Database& db, const Stage& s, int) {
                 // Describes the note as the removal needs it: the key of the header, the key of
                 // the lines, the counter to give the number back to, and the identity. Both keys
                 // are made from the same reference, so they cannot point to different notes.
                 EmptyDocument d;
                 d.headers = u"bolte"_s;
                 d.headerKey = Documents::kChiaveTestata;
                 d.headerValues = Documents::chiaveDocumento(rifBolla(s));
                 d.lines = u"bolmo"_s;
                 d.lineKey = Documents::kChiaveRighe;
                 d.lineValues = Documents::chiaveDocumento(rifBolla(s));
                 d.counter = CounterKey{s.company, u"B1"_s, 2026};
                 d.number = s.number(u"bolla"_s);
                 d.identity = identita(s, u"bolla.id"_s);
                 const EmptyOutcome e = removeEmptyDocument(db, d);
                 // Any outcome but Removed counts as a refusal, also the proper one where a line
                 // was found and the note was kept.
                 return e == EmptyOutcome::Removed ? Told::ok() : Told::refusal(u"bolla tenuta"_s);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 // A line saved meanwhile keeps the note: never a line without it.
                 return unless(righeBolla(db, s, u"1 = 1"_s) == 0 || bollaEsiste(db, s), u"lines of a note taken away"_s);
             },
             .marks = {u"bolla"_s},
             .clears = {u"bolla.nuova"_s}});
    t.write({.name = u"bolla vuota: riga aggiunta"_s,
             .sites = {u"documents/ddt.cpp:salvaRiga"_s},
             .scene = u"bolla vuota"_s,
             .movesTitles = true,
             .act = [](Database& db, const Stage& s, int side) {
                 Ddt::Testata h = testataBolla(s);
                 return Told::of(Ddt::salvaRiga(db, kClock, h, Ddt::leggiTipo(db, u"DDTVEN"_s), rigaBolla(s.title(1), 1 + side)).refusal);
             },
             .left = [](Database& db, const Stage& s, const Side& x) {
                 const qint64 n = righeBolla(db, s, u"articoli = :c AND quantita = :q"_s, {{u"c"_s, s.title(1)}, {u"q"_s, 1 + x.side}});
                 // Stricter than the same check on the ordinary note, with no allowance for the
                 // other side. The removal takes a note only if it has no lines, so a line told as
                 // saved must be there whichever write came first.
                 if (x.told.done()) return unless(n == 1, u"the line added is not stored"_s);
                 return unless(n == 0, u"a line refused is stored"_s);
             },
             .marks = {u"bolla.nuova"_s}});

    t.write({.name = u"fattura: stampata"_s,
             .sites = {u"printing/invoicerun.cpp:preparaStampaFatture"_s},
             .scene = u"fattura"_s,
             .act = [](Database& db, const Stage& s, int) {
                 Printing::IntervalloFatture r;
                 r.codutente = s.company;
                 r.anno = 2026;
                 r.serie = u"FA"_s;
                 // A range of one number, the pair's invoice. The result of the preparation is not
                 // looked at; the write is here to be raced, and it leaves no mark.
                 r.dal = r.al = s.number(u"fattura"_s);
                 Printing::preparaStampaFatture(db, r);
                 return Told::ok();
             },
             .acts = Race::Write::Acts::none()});
    t.write({.name = u"fattura: letta per la stampa A4"_s,
             .sites = {u"printing/invoicerun.cpp:leggiFatturePrt10a"_s},
             .scene = u"fattura"_s,
             .act = [](Database& db, const Stage& s, int) {
                 Printing::SelezionePrt10a r;
                 r.codutente = s.company;
                 r.anno = 2026;
                 r.numero = s.number(u"fattura"_s);
                 return Told::of(Printing::leggiFatturePrt10a(db, r).refusal);
             },
             .acts = Race::Write::Acts::none()});
}

// The holds no pair shows going wrong alone: a line held after its
// document's header (every write of the lines takes the header first), and
// those left open.
void addHolds(Race::Table& t)
{
    // These texts name holds as they appear in the code of the documents. Each covered entry gives
    // the hold itself, the one that protects it and the reason; a statement reworded there must be
    // reworded here as well.
    const QString bolla = u"readHeld: SELECT flagfa FROM bolte"_s;
    const QString fattura = u"lockRows: fatte WHERE codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s AND id = :i"_s;
    const QString reso = u"lockRows: reste WHERE codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s AND id = :i"_s;
    const QString righe = u"the document's header, held first by every write of its lines"_s;
    // The lines of delivery notes, invoices and returns follow, each paired with the header of its
    // own document. No race can show such a hold missing: the second writer already waits on the
    // header before it comes to the lines.
    t.covered({u"readHeld: SELECT articoli, tipmov, bflag2, quantita, id FROM bolmo"_s, bolla, righe});
    t.covered({u"readHeld: SELECT articoli, quantita, tipmov FROM bolmo"_s, bolla, righe});
    t.covered({u"readHeld: SELECT articoli, tipmov, quantita, numbo FROM fatmo"_s, fattura, righe});
    t.covered({u"lockRows: fatmo WHERE"_s, fattura, righe});
    t.covered({u"readHeld: SELECT tipmov, articoli, eanrig, quantita, id FROM fatmo"_s, fattura, righe});
    t.covered({u"readHeld: SELECT articoli, eanrig, quantita, tipmov, numbo, annobo, codtipdocbo FROM fatmo"_s, fattura, righe});
    t.covered({u"readHeld: SELECT articoli, tipmov, quantita, id FROM resmo"_s, reso, righe});
    t.covered({u"readHeld: SELECT articoli, tipmov, quantita FROM resmo"_s, reso, righe});
    // The header of an invoice by its number alone, without the identity the text of `fattura`
    // goes on with. This is the form for a document not stored yet, so the lock on the numbering
    // protects it, not a header.
    t.covered({u"lockRows: fatte WHERE codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s$"_s,
               u"lockNumbering: fatte:"_s,
               u"a new invoice's number, taken under the series' numbering lock first"_s});
    // Left open only when the slow scene is not run. With the slow tests on, addDeferredBatches
    // races that hold itself, so listing it as open would contradict it.
    if (!slowTests())
        t.open({u"Documents::Differita::creaFatture("_s,
                u"orders the locks of a run over several batches of notes: shown by two runs of more than a batch each "
                "(2500 notes on PostgreSQL), some 13 s a run, among the slow tests (documents_holds_slow)"_s});
    t.covered({u"lockNumbering: pnota"_s, u"lockNumbering: scadenze"_s,
               u"a cheque's journal code is taken after its due date's code, under the due dates' lock that every cheque "
               "takes first"_s});
}

// Puts the whole table together. The prints of addEmptyAndPrints use the scene "fattura" that
// addInvoices registers, so they cannot do without it.
Race::Table makeTable()
{
    Race::Table t;
    addHolds(t);
    addDeliveryNotes(t);
    // Some 13 s a run of 2501 notes: among the slow tests.
    if (slowTests()) addDeferredBatches(t);
    addInvoices(t);
    addCreditNotes(t);
    addReturns(t);
    addEmptyAndPrints(t);
    return t;
}

} // namespace

// Hands the table to the race kit and lets Qt Test drive it: the pairs of writes first, then the
// completeness of the kinds, the holds and the sequences. The work is in the kit; a new write,
// kind or hold goes into the table and needs no new slot here.
class TestDocumentRaces : public QObject {
    Q_OBJECT
private:
    // Built with the test object, when main is already running, so the constants the entries copy
    // from other files, such as the messages about a number in use, are initialised by then.
    Race::Table table_ = makeTable();
    // Declared after the table and therefore destroyed before it, so the table is there for as
    // long as the run that works from it.
    RaceRun race_;

private slots:
    // Qt Test calls this once before the other slots. If the start fails here, the slots that
    // follow are not run.
    void initTestCase() { startOnDemo(race_, table_); }
    // A slot ending in _data fills the rows, and Qt Test then calls the slot of the same name once
    // for each row. Every pair is thus reported by itself, and can be run alone by its row's name.
    void pairs_data() { race_.rows(); }
    void pairs() { race_.pair(); }
    void kindsComplete() { race_.kindsComplete(QStringLiteral("documents")); }
    void holds_data() { race_.holdRows(); }
    void holds() { race_.hold(); }
    void sequences_data() { race_.sequenceRows(); }
    void sequences() { race_.sequence(); }
};

// The guiless main starts an application without a display, so the test can run on a machine with
// no screen.
QTEST_GUILESS_MAIN(TestDocumentRaces)
#include "tst_races.moc"
