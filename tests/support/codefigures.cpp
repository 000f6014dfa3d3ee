/*
 * Turns a database of titles and trade documents into lines of text, so that two databases can be
 * compared line by line. The stored tables are read first; at whole depth the attempted deletions
 * and assignments, the statistics, commissions, sales report and e-invoices follow, and last the
 * title codes become T1, T2 and so on by their place in the list. TwoHistories plays two histories
 * in step, changes one title's code in the first at a step drawn from the seed, and after each
 * step compares both. The two code lists must keep the titles in the same order, since the place
 * is what names a title.
 */
#include "codefigures.h"

#include "../reports/purchaseruns.h"
#include "agents/commissions.h"
#include "core/clock.h"
#include "core/codes.h"
#include "db/query.h"
#include "db/transaction.h"
#include "exchange/fatturapa.h"
#include "figurecheck.h"
#include "purchasing/loadimport.h"
#include "purchasing/loadline.h"
#include "purchasing/loadnotices.h"
#include "purchasing/orderreceipts.h"
#include "reports/distributorstats.h"
#include "reports/fil05run.h"
#include "reports/fil05sheet.h"
#include "reports/publisherstats.h"
#include "sales/dailyclosing.h"
#include "sales/slsrpt.h"
#include "sheet/workbook.h"
#include "titles/codechange.h"

#include <QDir>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <exception>
#include <functional>

using namespace Qt::StringLiterals;

namespace CodeFigures {

namespace {

// The workstation the reports run under here. Their work rows are read back by this same value, so
// both uses must stay on this constant.
const QString kPostazione = u"FIGURE"_s;

// The headers of the documents whose lines name titles, and what else a
// history stores beside them.
const QStringList& otherTables()
{
    // Tables read whole and compared row by row, beside those that Titles::tabelleDelCodice lists.
    static const QStringList all{u"testaof"_s, u"testao"_s, u"ventet"_s,     u"vente"_s,  u"bolte"_s,
                                 u"fatte"_s,   u"reste"_s,  u"invte"_s,      u"testa"_s,  u"ricezioni"_s,
                                 u"scadenze"_s, u"numeri"_s, u"provvigioni"_s};
    return all;
}

// Writes one value so that equal data gives equal text. Null is tested first and becomes "~",
// which keeps it apart from an empty string; dates take the ISO form, and blanks around text are
// dropped so that column padding is no difference.
QString cell(const QVariant& v)
{
    if (v.isNull()) return u"~"_s;
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().toString(Qt::ISODate);
    return v.toString().trimmed();
}

// Every row of `table` (of `where`, when given), its identity left out, as
// "table: column=value|...", sorted.
QStringList rowsOf(Database& db, const QString& table, const QString& where = QString(), const QVariantMap& v = {})
{
    QStringList out;
    // The condition goes into the statement as text, so its values belong in `v` under their
    // placeholder names.
    Query q = run(db, u"SELECT * FROM %1"_s.arg(table) + (where.isEmpty() ? QString() : u" WHERE "_s + where), v);
    // The columns by their lower-case names in order, as a row's map holds
    // them, read by place: a map a row costs more than the statement. The
    // row identity is the database's; the EAN a line was entered with is
    // kept as it was read.
    QMap<QString, int> columns;
    const QSqlRecord record = q.raw().record();
    for (int i = 0; i < record.count(); ++i) columns.insert(record.fieldName(i).toLower(), i);
    // With the identity gone, two rows alike in the rest give the same line twice; both are kept,
    // so a doubled row still counts as a difference.
    columns.remove(u"id"_s);
    columns.remove(u"eanrig"_s);
    const QString head = table + u": "_s;
    while (q.next()) {
        QString line = head;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            if (it != columns.cbegin()) line += u'|';
            line += it.key() + u'=' + cell(q.value(it.value()));
        }
        out << line;
    }
    // The statement has no ORDER BY, so the lines are put in a fixed order here.
    std::sort(out.begin(), out.end());
    return out;
}

// Builds a load from a row of the query in `loads`, keyed by lower-case column name. A value
// missing or null becomes 0 or empty text, as it does for `maga` and `numeratore` when the
// document type has no row of its own; the load then counts as not moving the warehouse.
Purchasing::Carichi::Carico loadOf(const QVariantMap& h)
{
    Purchasing::Carichi::Carico c;
    c.codutente = qint16(h.value(u"codutente"_s).toInt());
    c.anno = qint16(h.value(u"anno"_s).toInt());
    c.numero = h.value(u"numero"_s).toInt();
    c.cod_tipo_doc = h.value(u"tipodoc"_s).toString().trimmed();
    c.serie_num_doc = h.value(u"numeratore"_s).toString().trimmed();
    c.flag_magazzino = h.value(u"maga"_s).toString().trimmed() == u"SI";
    c.cod_distributore = h.value(u"codfor"_s).toInt();
    c.des_distributore = h.value(u"dscfornitore"_s).toString();
    c.id = h.value(u"id"_s).toLongLong();
    return c;
}

// The loads of company 1 by year and number. The left join keeps a load whose document type is not
// in tipodoc, which an inner join would drop from the figures.
QList<Purchasing::Carichi::Carico> loads(Database& db)
{
    QList<Purchasing::Carichi::Carico> out;
    for (Query q = run(db, u"SELECT h.codutente, h.anno, h.numero, h.tipodoc, h.codfor, h.dscfornitore, h.id, d.maga, "
                           "d.numeratore FROM testaof h LEFT JOIN tipodoc d ON RTRIM(d.coddoc) = RTRIM(h.tipodoc) "
                           "WHERE h.codutente = 1 ORDER BY h.anno, h.numero"_s);
         q.next();)
        out << loadOf(q.row());
    return out;
}

QString loadName(const Purchasing::Carichi::Carico& c)
{
    return u"carico %1/%2"_s.arg(c.numero).arg(c.anno);
}

// No refusal means the operation was accepted; otherwise the message itself becomes part of the
// figure, so a change of wording shows as a difference too.
QString refusalText(const std::optional<Refusal>& r)
{
    return r ? u"rifiutato: "_s + r->message : u"accettato"_s;
}

// What `write` says, with everything it wrote rolled back.
QString tried(Database& db, const std::function<QString()>& write)
{
    try {
        // The transaction is never committed: the text to return is built first, then leaving the
        // scope undoes the writes. On a database error it has already been unwound when the catch
        // below makes the error a figure like the others.
        Transaction tx(db);
        return write();
    } catch (const DbError& e) {
        return u"errore del database: "_s + e.fullText();
    }
}

// Figures that need no attempt at a change: the titles' own rows, the tables that name them, and
// what the purchasing functions work out for each load, title and distributor. The titles are
// named by their place from the start, the other lines still carry the real codes until `figures`
// replaces them.
void stored(Database& db, const QStringList& codes, QStringList& out)
{
    for (int i = 0; i < codes.size(); ++i) {
        Query q = run(db, u"SELECT * FROM articoli WHERE RTRIM(codart) = :c"_s, {{u"c"_s, codes[i].trimmed()}});
        // A code without a title gives a line of its own instead of stopping, so a title lost in
        // one history appears as a difference.
        if (!q.next()) {
            out << u"T%1: nessun titolo"_s.arg(i + 1);
            continue;
        }
        const QVariantMap row = q.row();
        // The code itself is left out, being the one column meant to differ after a code change.
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.key() != u"codart") out << u"T%1 %2=%3"_s.arg(i + 1).arg(it.key(), cell(it.value()));
    }
    // Tables marked Resta are skipped, so their rows are not compared.
    for (const Titles::TabellaDelCodice& t : Titles::tabelleDelCodice())
        if (t.trasloco != Titles::Trasloco::Resta) out << rowsOf(db, t.tabella);
    for (const QString& t : otherTables()) out << rowsOf(db, t);
    for (const Purchasing::Carichi::Carico& c : loads(db)) {
        for (const QString& code : codes)
            out << u"%1 %2: libere %3"_s.arg(loadName(c), code)
                       .arg(Purchasing::Carichi::copieLibere(db, c, code));
        // The refusal for copies already sold is asked of the load as a whole, so it stands
        // outside the loop over the codes.
        out << u"%1: copie vendute %2"_s.arg(loadName(c), refusalText(Purchasing::Carichi::copieVendute(db, c)));
        QStringList avvisi;
        for (const Purchasing::Carichi::AvvisoArrivo& a : Purchasing::Carichi::avvisiCarico(db, c.codutente, c.anno, c.numero))
            avvisi << u"%1 %2 %3"_s.arg(cell(a.dsccliente), a.descrizione.trimmed(), cell(a.colli));
        out << u"%1: avvisi %2"_s.arg(loadName(c), avvisi.join(u", "_s));
    }
    for (const QString& code : codes) {
        // The free copies again, counted by FigureCheck's own rule beside copieLibere above, so
        // both counts are compared between the histories. The hash gives its entries in no fixed
        // order, which is harmless because `differences` does not look at order.
        const QHash<FigureCheck::Load, qint64> free = FigureCheck::freeCopiesOf(db, code, qint16(1));
        for (auto it = free.cbegin(); it != free.cend(); ++it)
            out << u"carico %1/%2 %3: libere per la regola %4"_s.arg(it.key().number).arg(it.key().year).arg(code).arg(it.value());
        for (Query q = run(db, u"SELECT coddistrib FROM distributori ORDER BY coddistrib"_s); q.next();)
            out << u"distributore %1 %2: in ordine %3"_s.arg(q.value(0).toString(), code)
                       .arg(Purchasing::Ordini::copieInOrdine(db, 1, q.value(0).toInt(), code));
    }
}

// Tries on each load what could be refused: deleting each of its lines, deleting it whole, and
// giving one copy to each waiting reservation. Each attempt runs inside `tried`, so the next one
// starts from the same data and the figures that follow see none of these writes.
void refusals(Database& db, QDate today, QStringList& out)
{
    const FixedClock clock(today);
    for (const Purchasing::Carichi::Carico& c : loads(db)) {
        for (Query q = run(db, u"SELECT bns FROM ordinif WHERE codutente = :u AND bannoc = :a AND bnumer = :n ORDER BY bns"_s,
                           {{u"u"_s, c.codutente}, {u"a"_s, c.anno}, {u"n"_s, c.numero}});
             q.next();) {
            const qint32 bns = q.value(0).toInt();
            out << u"%1 riga %2 cancellata: %3"_s.arg(loadName(c)).arg(bns).arg(tried(db, [&] {
                return refusalText(Purchasing::Carichi::eliminaRiga(db, clock, c, bns).refusal);
            }));
        }
        out << u"%1 eliminato: %2"_s.arg(loadName(c), tried(db, [&] {
            const Purchasing::Carichi::EsitoEliminazione e = Purchasing::Carichi::eliminaCarico(db, clock, c);
            // The counts are written beside the outcome, so two deletions both accepted but
            // reversing a different number of lines still differ.
            return refusalText(e.refusal) + u" %1 righe stornate, %2 bolle, %3 prenotazioni"_s.arg(e.stornate).arg(e.bolle).arg(
                                                 e.prenotazioni);
        }));
        // Each reservation waiting for a title the load brings, given one copy.
        for (Query q = run(db, u"SELECT DISTINCT p.bannoc, p.bnumer, p.articoli, p.bflag1, p.id FROM prenotazioni p JOIN "
                               "ordinif m ON RTRIM(m.articoli) = RTRIM(p.articoli) AND m.codutente = :u AND m.bannoc = :a "
                               "AND m.bnumer = :n WHERE p.codute = :u AND p.bflag1 IN ('P', 'O', 'I') "
                               "ORDER BY p.bannoc, p.bnumer"_s,
                           {{u"u"_s, c.codutente}, {u"a"_s, c.anno}, {u"n"_s, c.numero}});
             q.next();) {
            // Filled by position from the SELECT above: year, number, title, state, identity. A
            // change in the column order there must be made here too.
            const Purchasing::Carichi::Mostrata m{qint16(q.value(0).toInt()), q.value(1).toInt(), q.value(2).toString(),
                                                  q.value(3).toString().trimmed(), q.value(4).toLongLong()};
            out << u"%1: una copia alla prenotazione %2/%3: %4"_s.arg(loadName(c)).arg(m.numero).arg(m.anno).arg(tried(db, [&] {
                // The free copies are read inside the attempt, so the assignment is given the
                // count as it stands in that same transaction.
                return refusalText(
                    Purchasing::Carichi::assegna(db, c, m, u"1"_s, Purchasing::Carichi::copieLibere(db, c, m.articoli))
                        .refusal);
            }));
        }
    }
}

// Runs the sales and purchase reports from 1 January to `today` and records both what each run
// returns and the rows it leaves in its work table. These runs are not wrapped in `tried`, so
// their work rows are not undone here.
void statistics(Database& db, QDate today, const QString& workbooks, QStringList& out)
{
    using namespace Reports::Statistiche;
    // With `today` 17 May 2024 the period is "01/01/2024" to "17/05/2024".
    const QString dal = u"01/01/%1"_s.arg(today.year()), al = today.toString(u"dd/MM/yyyy"_s);
    // Reads a run's work rows and puts the run's name before each. Call it straight after the run:
    // several reports share stati01 under the same workstation, and a later read would no longer
    // tell whose rows they are.
    const auto work = [&](const QString& run, const QString& table) {
        QStringList rows = rowsOf(db, table, u"postazione = :p"_s, {{u"p"_s, kPostazione}});
        for (QString& r : rows) r.prepend(run + u" "_s);
        return rows;
    };
    for (const Livello l : {Livello::Distributore, Livello::TitoloDistributore})
        for (const Dati d : {Dati::Vendite, Dati::Acquisti}) {
            SceltaDistributori s;
            s.dati = d;
            s.livello = l;
            s.codutente = 1;
            s.anno_sel = qint16(today.year());
            s.data1 = dal;
            s.data2 = al;
            s.desforw = kTutti;
            s.postazione = kPostazione;
            s.oggi = today;
            // The name tells the runs apart in the list, for example "distributori acquisti 2" for
            // purchases by title.
            const QString name = u"distributori %1 %2"_s.arg(d == Dati::Vendite ? u"vendite"_s : u"acquisti"_s)
                                     .arg(l == Livello::Distributore ? 1 : 2);
            const EsitoDistributori e = elabora(db, s);
            out << name + u": "_s + refusalText(e.refusal) + u" %1 letti %2 righe"_s.arg(e.letti).arg(e.righe);
            out << work(name, u"stati01"_s);
        }
    for (const LivelloEditori l : {LivelloEditori::Editore, LivelloEditori::TitoloEditore}) {
        SceltaEditori s;
        s.livello = l;
        s.codutente = 1;
        s.anno = qint16(today.year());
        s.data1 = dal;
        s.data2 = al;
        s.desforw = kTutti;
        s.postazione = kPostazione;
        s.oggi = today;
        const QString name = u"editori %1"_s.arg(l == LivelloEditori::Editore ? 1 : 2);
        const EsitoEditori e = calc_editori(db, s);
        out << name + u": "_s + refusalText(e.refusal) + u" %1 letti %2 righe"_s.arg(e.letti).arg(e.righe);
        out << work(name, u"stati01"_s);
    }
    for (const QString& r : turnoverRows(db, kPostazione, dal, al)) out << u"fatturato "_s + r;
    out << work(u"fatturato"_s, u"stati01"_s);
    for (const QString& r : purchaseStatisticsRows(db, kPostazione, dal, al)) out << u"acquisti "_s + r;
    out << work(u"acquisti"_s, u"stati03"_s);
    for (const QString& r : abcRows(db, kPostazione)) out << u"abc "_s + r;
    for (const Reports::VenditeTitolo::Variante v : {Reports::VenditeTitolo::Variante::Stampa,
                                                      Reports::VenditeTitolo::Variante::Excel}) {
        const QString name = v == Reports::VenditeTitolo::Variante::Stampa ? u"vendite per titolo (stampa)"_s
                                                                           : u"vendite per titolo (excel)"_s;
        const Reports::VenditeTitolo::Selezione s{dal, al, {}, {}, {}, false, {}};
        out << name + u": "_s + refusalText(Reports::VenditeTitolo::esegui(db, v, s, 1, kPostazione, today).refusal);
        out << work(name, u"stati01"_s);
        // The workbook is made from the rows of the Excel run just done, and only when the caller
        // gave a folder for it.
        if (v != Reports::VenditeTitolo::Variante::Excel || workbooks.isEmpty()) continue;
        // The workbook the run's rows make, cell by cell as written.
        const Reports::VenditeTitolo::EsitoFoglio f =
            Reports::VenditeTitolo::exce(db, kPostazione, QDir(workbooks).filePath(u"vendite.xls"_s), dal, al, false);
        out << u"foglio: %1 righe%2"_s.arg(f.righe).arg(f.errore ? u" "_s + *f.errore : QString());
        // Without a written workbook there is nothing to read back; the error is already in the
        // line above.
        if (f.errore) continue;
        const Sheet::SheetRead r = Sheet::readSheet(f.file, u"Foglio1"_s);
        out << u"foglio letto: "_s + (r.ok ? u"sì"_s : r.error);
        QStringList rows;
        for (int row = 1; row <= r.sheet.lastRow; ++row) {
            QStringList cells;
            // Cells are read up to column 20 and the empty ones at the end dropped, so a row with
            // three filled cells gives "a|b|c" without trailing bars. An empty cell between two
            // filled ones keeps its place.
            for (int c = 1; c <= 20; ++c) cells << r.sheet.cell(row, c);
            while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
            rows << u"foglio: "_s + cells.join(u'|');
        }
        // The rows by title code: where a code sorts among the others is no figure.
        std::sort(rows.begin(), rows.end());
        out << rows;
    }
}

// For each agent the year's turnover and the commissions worked out from those same invoice lines,
// first the totals and then invoice by invoice.
void commissions(Database& db, QDate today, QStringList& out)
{
    for (Query q = run(db, u"SELECT codage FROM agenti ORDER BY codage"_s); q.next();) {
        const qint64 agente = q.value(0).toLongLong();
        Agents::SelezioneFatturato s;
        s.agente = agente;
        s.codutente = 1;
        s.anno = qint16(today.year());
        const Agents::Fatturato f = Agents::fatturato(db, s);
        const Agents::Provvigioni p = Agents::calcolaProvvigioni(db, agente, f.righe);
        out << u"agente %1: imponibile %2 costo %3 provvigioni %4"_s.arg(agente).arg(
            f.imponibile.toPlainText(), f.costo.toPlainText(), p.totale.toPlainText());
        // Commission and invoice are paired by position, so `p.fatture` must follow the order of
        // `f.righe`. The double bound stops at the shorter list.
        for (qsizetype i = 0; i < p.fatture.size() && i < f.righe.size(); ++i)
            out << u"agente %1 fattura %2 %3: %4 (titoli %5, listino %6)"_s.arg(agente)
                       .arg(f.righe[i].numero)
                       .arg(f.righe[i].codtipdoc.trimmed(), p.fatture[i].provvigione.toPlainText(),
                            p.fatture[i].baseTitoli.toPlainText(), p.fatture[i].baseListino.toPlainText());
    }
}

// The catalogue service's sales report of the day, made again from the
// archived sales: the copies of each title sold, by its EAN.
void salesReport(Database& db, QDate today, QStringList& out)
{
    // The report's time is fixed at 20:00 of the day, not taken from the clock, so two runs get
    // the same one.
    Sales::SlsrptReport report(today, QDateTime(today, QTime(20, 0)), std::nullopt);
    Sales::reportGiornoArchiviato(db, today, report, {});
    for (const QString& r : report.records()) out << u"slsrpt: "_s + r;
}

// Every invoice's and credit note's e-invoice as it would be made again now,
// line by line of its text.
void einvoices(Database& db, QStringList& out)
{
    for (Query q = run(db, u"SELECT anno, numero, codtipdoc FROM fatte WHERE codutente = 1 ORDER BY anno, numero"_s); q.next();) {
        const Exchange::ChiaveFatturaXml k{1, qint16(q.value(0).toInt()), q.value(1).toInt(), q.value(2).toString()};
        const QString name = u"e-fattura %1/%2"_s.arg(k.numero).arg(k.anno);
        const Exchange::TestoFatturaXml x = Exchange::componiFatturaXml(db, k, {u"01234567897"_s, QString(), QString()});
        // An invoice that cannot be made into an e-invoice gives its refusal as the figure, and
        // the loop goes on with the next.
        if (x.refusal) {
            out << name + u": "_s + refusalText(x.refusal);
            continue;
        }
        for (const QString& l : QString::fromUtf8(x.xml).split(u'\n')) out << name + u": "_s + l.trimmed();
    }
}

} // namespace

// Replaces the codes by their places, so that a title has the same name in both histories whatever
// its code is now.
QString named(QString text, const QStringList& codes)
{
    // The longer codes first: one code may begin another.
    QList<int> order;
    for (int i = 0; i < codes.size(); ++i) order << i;
    // With the codes "12" and "123", the text "123" becomes "T2". Taken the other way round, "12"
    // would be replaced first and leave "T13".
    std::sort(order.begin(), order.end(), [&](int a, int b) { return codes[a].trimmed().size() > codes[b].trimmed().size(); });
    for (int i : order)
        if (!codes[i].trimmed().isEmpty()) text.replace(codes[i].trimmed(), u"T%1"_s.arg(i + 1));
    return text;
}

// Gathers the figures at the depth asked for. The stored ones are read first, before the reports
// write their work rows; `workbooks` may be empty, and then no workbook is written.
QStringList figures(Database& db, const QStringList& codes, Depth depth, QDate today, const QString& workbooks)
{
    QStringList out;
    stored(db, codes, out);
    if (depth == Depth::Whole) {
        refusals(db, today, out);
        statistics(db, today, workbooks, out);
        commissions(db, today, out);
        salesReport(db, today, out);
        einvoices(db, out);
    }
    // The codes are replaced last, because the queries above need the real ones. The rows were
    // sorted by their real codes, so the same row may stand at another place in the other
    // history's list.
    for (QString& l : out) l = named(l, codes);
    return out;
}

// Compares the lists as bags of lines: order does not count, repetitions do. With a = x, x, y and
// b = x, z the counts are x 1, y 1, z -1, and the result is "- x", "- y", "+ z". Equal lists give
// an empty string.
QString differences(const QStringList& a, const QStringList& b)
{
    QHash<QString, int> count;
    for (const QString& l : a) ++count[l];
    for (const QString& l : b) --count[l];
    QStringList out;
    for (const QString& l : a)
        if (count.value(l) > 0) {
            out << u"- "_s + l;
            --count[l];
        }
    for (const QString& l : b)
        if (count.value(l) < 0) {
            out << u"+ "_s + l;
            ++count[l];
        }
    return out.join(u'\n');
}

// Draws the change from the seed alone, so the same seed, steps and titles repeat the same run.
// `titles` must not be empty, since the drawn place is read from it at once.
TwoHistories::TwoHistories(Database& changed, Database& unchanged, quint32 seed, int steps, const QStringList& titles,
                           QDate today)
    : changed_(changed), unchanged_(unchanged), seed_(seed), steps_(steps), today_(today)
{
    // When, which and to what, from the seed: a generator of its own, so
    // that both histories draw their steps alike.
    QRandomGenerator g(seed * 7919u + 13u);
    // Leaves at least 20 steps after the change when there are more than 20: with 60 steps the
    // draw is 0 to 39 and the change falls on step 1 to 40. With 20 steps or fewer it falls on
    // step 1.
    when_ = 1 + int(g.bounded(quint32(std::max(steps - 20, 1))));
    which_ = int(g.bounded(quint32(titles.size())));
    // The new code keeps the first nine characters of the old one: from "9788804668237" comes
    // "978880466999", which cifra_ean then completes.
    code_ = titles[which_].left(9) + u"999"_s;
    code_ = cifra_ean(code_);
    QDir().mkpath(workbooks_.filePath(u"a"_s));
    QDir().mkpath(workbooks_.filePath(u"b"_s));
}

// Plays the histories step by step and stops at the first failure, returning the seed, the step,
// what went wrong and the steps so far; an empty string means that all steps agreed. The code
// change comes before the step of its number, so that step already works with the new code.
QString TwoHistories::run(const History& changed, const std::function<void(const QString&, const QString&)>& renamed,
                          const History& unchanged, const std::function<QStringList()>& checks)
{
    QStringList steps;
    // Holds `steps` by reference, so the report lists the steps made up to the moment of the
    // failure.
    const auto failed = [&](int n, const QString& what) {
        return u"seme %1, passo %2: %3\npassi:\n%4"_s.arg(seed_).arg(n).arg(what, steps.join(u'\n'));
    };
    for (int n = 1; n <= steps_; ++n) {
        if (n == when_) {
            // The old code is taken before the change, since `renamed` needs both the old and the
            // new.
            const QString was = changed.codes().at(which_);
            steps << u"%1. codice di T%2 cambiato in %3"_s.arg(n).arg(which_ + 1).arg(code_);
            if (Titles::cambiaCodice(changed_, was, code_).esito != Titles::CambioCodice::Esito::Fatto)
                return failed(n, u"codice non cambiato"_s);
            // Told only once the database has the new code, so that the caller's history can go on
            // with it; from here the place `which_` stands for the new code.
            renamed(was, code_);
        }
        QString what;
        // An exception ends neither the loop nor the test here: its text is kept, so the step can
        // first be added to the list and the failure then reported with it. If the changed history
        // throws, the other does not take this step.
        try {
            changed.step();
            unchanged.step();
        } catch (const DbError& e) {
            what = u"errore del database "_s + e.fullText();
        } catch (const std::exception& e) {
            what = QString::fromUtf8(e.what());
        }
        steps << u"%1. %2"_s.arg(n).arg(named(changed.said(), changed.codes()));
        if (!what.isEmpty()) return failed(n, what);
        QStringList wrong = checks();
        // The caller's checks and the comparison are both made even when one has failed, and the
        // comparison is put first in the report.
        if (const QString d = after(n, changed.codes(), unchanged.codes()); !d.isEmpty()) wrong.prepend(d);
        if (!wrong.isEmpty()) return failed(n, wrong.join(u'\n'));
    }
    return QString();
}

// Compares the two databases after step `n`. The whole figures are taken at the change, at every
// twentieth step and at the last, the stored ones otherwise: with 50 steps and the change at 7,
// whole at 7, 20, 40 and 50.
QString TwoHistories::after(int n, const QStringList& changedCodes, const QStringList& unchangedCodes)
{
    const Depth d = n == when_ || n % 20 == 0 || n == steps_ ? Depth::Whole : Depth::Stored;
    // Each history has a folder of its own, because both write a workbook named vendite.xls. Lines
    // found just in the changed history get "-", those just in the other "+".
    const QString wrong = differences(figures(changed_, changedCodes, d, today_, workbooks_.filePath(u"a"_s)),
                                      figures(unchanged_, unchangedCodes, d, today_, workbooks_.filePath(u"b"_s)));
    return wrong.isEmpty() ? QString() : u"con il cambio di codice (-) e senza (+):\n"_s + wrong;
}

} // namespace CodeFigures
