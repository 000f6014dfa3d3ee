/*
 * Cuts the lines of one text file at their tabs and uses them for two tables. distributori empties
 * its table and fills it again with new codes; editori only updates publishers it finds by name,
 * and stores the distributor there as a name. collegaDistributori does not open the file: it looks
 * those stored names up among the distributors and writes the code, so its result depends on what
 * the other two left. Each run expects an open transaction; a line or row it cannot use goes to
 * the report and the run goes on.
 */
#include "titles/maintenance/partyimport.h"

#include "core/outsidefields.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/schema.h"


using namespace Qt::StringLiterals;

namespace Titles::Maintenance {
namespace {

const QString kFile = u"c:\\kv\\editori.txt"_s;
// A tab past this width is not seen, so the field it would end reads as empty.
constexpr int kLine = 256;

// A name compared as the old engine compared texts: trailing blanks and
// letter case do not count.
QString sameName(const QString& column, const QString& value)
{
    // Both arguments become part of the SQL text, so `value` has to be a placeholder such as
    // ":nome"; the name itself is bound later.
    return caseless(u"RTRIM("_s + column + u')') + u" = "_s + caseless(u"RTRIM("_s + value + u')');
}

// A field of the line by its rule (outsidefields.h), at its place.
QString fieldText(const TabRecord& r, const OutsideField& f)
{
    return readText(r.field(f.at), f).text;
}

} // namespace

TabRecord::TabRecord(const QString& line) : buffer_(fixedText(line, kLine))
{
    for (qsizetype i = 0; i < buffer_.size(); ++i)
        if (buffer_.at(i) == u'\t') tabs_.append(i);
}

QString TabRecord::field(int k) const
{
    if (k < 1 || k > tabs_.size()) return QString();
    // The k-th tab is at index k - 1, and a field starts one past the tab before it. With tabs at
    // 2 and 5, field 2 starts at 3 and has 5 - 3 = 2 characters.
    const qsizetype from = k == 1 ? 0 : tabs_.at(k - 2) + 1;
    return buffer_.mid(from, tabs_.at(k - 1) - from);
}

QString TabRecord::after(int k, int n) const
{
    if (k < 1 || k > tabs_.size()) return QString();
    // Does not stop at the next tab, so the text may run on into later fields and the caller has
    // to cut it.
    return buffer_.mid(tabs_.at(k - 1) + 1, n);
}

void distributori(RunContext& ctx, RunReport& report)
{
    // The delete and the inserts belong together: without a transaction a failure midway would
    // leave the table half filled.
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    const QStringList lines = inputLines(ctx.paths, kFile);
    // A distributor that other rows still use cannot go: the run is refused
    // before anything is deleted.
    {
        Query all(ctx.db, u"SELECT coddistrib, dscdistrib FROM distributori ORDER BY coddistrib"_s);
        all.exec();
        while (all.next()) {
            const QVariant key = all.value(u"coddistrib"_s);
            if (const std::optional<Reference> used = referenceInUse(ctx.db, ctx.schema, u"distributori"_s, key))
                throw RunRefused(u"Il distributore %1 %2 è ancora usato in %3 (%4): nessun distributore cancellato"_s
                                     .arg(key.toString(), all.text(u"dscdistrib"_s).trimmed(), used->table,
                                          used->column));
        }
    }
    report.deleted = run(ctx.db, u"DELETE FROM distributori"_s).rowsAffected();
    ctx.progress.start(1000, lines.size());
    report.read = lines.size();
    const QString layout = u"editori.txt (distributori)"_s;
    const OutsideField& fNome = outsideField(layout, u"nome");
    const OutsideField& fIndirizzo = outsideField(layout, u"indirizzo");
    const OutsideField& fTelefono = outsideField(layout, u"telefono");
    const OutsideField& fFax = outsideField(layout, u"fax");
    Query insert(ctx.db, u"INSERT INTO distributori (coddistrib, dscdistrib, indirizzo, telefono1, fax, cap, citta, "
                         "codpagamento) VALUES (:n, :nome, :indirizzo, :telefono, :fax, '', '', 1)"_s);
    qint64 n = 0;
    for (const QString& line : lines) {
        ++n;
        ctx.progress.advance();
        const TabRecord r(line);
        const QString nome = fieldText(r, fNome);
        if (nome.isEmpty()) {
            report.pass(n, QString(), u"nome del distributore vuoto"_s);
            continue;
        }
        insert.bind(u"n"_s, n)
            .bind(u"nome"_s, nome)
            .bind(u"indirizzo"_s, fieldText(r, fIndirizzo))
            .bind(u"telefono"_s, fieldText(r, fTelefono))
            .bind(u"fax"_s, fieldText(r, fFax))
            .exec();
        ++report.added;
    }
}

void editori(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    const QStringList lines = inputLines(ctx.paths, kFile);
    ctx.progress.start(1000, lines.size());
    report.read = lines.size();
    const QString layout = u"editori.txt (editori)"_s;
    const OutsideField& fNome = outsideField(layout, u"nome");
    const OutsideField& fSconto = outsideField(layout, u"sconto");
    const OutsideField& fDistributore = outsideField(layout, u"distributore");
    const OutsideField& fIndirizzo = outsideField(layout, u"indirizzo");
    const OutsideField& fFax = outsideField(layout, u"fax");
    const OutsideField& fPagamento = outsideField(layout, u"codice di pagamento");
    // Of several publishers with the same name only the one with the lowest code is updated, since
    // one row is read per line.
    Query find(ctx.db, u"SELECT codeditore FROM editori WHERE "_s + sameName(u"dsceditore"_s, u":nome"_s)
                           + u" ORDER BY codeditore"_s);
    Query update(ctx.db, u"UPDATE editori SET indirizzo = :indirizzo, dscdistrib = :distrib, fax = :fax, "
                         "codpagamento = :pagamento, sconto = :sconto WHERE codeditore = :codice"_s);
    qint64 n = 0;
    for (const QString& line : lines) {
        ++n;
        ctx.progress.advance();
        const TabRecord r(line);
        const FieldText letto = readText(r.field(fNome.at), fNome);
        const QString nome = letto.text;
        if (letto.refused()) {
            report.pass(n, r.field(fNome.at).left(20), refusedText(u"nome dell'editore"_s, r.field(fNome.at), letto));
            continue;
        }
        if (nome.isEmpty()) {
            report.pass(n, QString(), u"nome dell'editore vuoto"_s);
            continue;
        }
        // The discount as a box takes one (an empty field is 0); the terms a
        // whole code, read from the three characters after the seventh tab up
        // to a tab that ends them.
        Currency sconto;
        qint64 pagamento = 0;
        // A name starting with "EDITOR", in capitals, skips the check of the terms but still goes
        // on to the look-up, with payment code 0.
        if (!nome.startsWith(u"EDITOR"_s)) {
            const QString scontoLetto = r.field(fSconto.at);
            const FieldNumber s = readField(scontoLetto, fSconto);
            // field would give an empty text if no tab followed the code; after reads on
            // regardless, and section cuts at the next tab.
            const QString termini = r.after(fPagamento.at - 1, 256).section(u'\t', 0, 0);
            const FieldNumber t = readFixedField(termini, fPagamento);
            // Tested before the look-up, so a line with one bad figure changes nothing; if both
            // are refused the report names only the discount.
            if (s.refused() || t.refused()) {
                report.pass(n, nome, s.refused() ? refusedField(u"sconto"_s, scontoLetto, s)
                                                 : refusedField(u"codice di pagamento"_s, termini, t));
                continue;
            }
            sconto = s.value;
            pagamento = t.whole();
        }
        find.bind(u"nome"_s, nome).exec();
        if (!find.next()) {
            report.pass(n, nome, u"editore non trovato"_s);
            continue;
        }
        // The distributor's name is held to 50 characters here and again in collegaDistributori;
        // trailing blanks do not matter there, as sameName drops them.
        update.bind(u"indirizzo"_s, fieldText(r, fIndirizzo))
            .bind(u"distrib"_s, fixedText(fieldText(r, fDistributore), 50))
            .bind(u"fax"_s, fieldText(r, fFax))
            .bind(u"pagamento"_s, pagamento)
            .bind(u"sconto"_s, sconto.toDouble())
            .bind(u"codice"_s, find.value(u"codeditore"_s))
            .exec();
        ++report.changed;
    }
}

void collegaDistributori(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    Query publishers(ctx.db, u"SELECT codeditore, dscdistrib FROM editori WHERE dscdistrib IS NOT NULL "
                             "ORDER BY codeditore"_s);
    Query distributor(ctx.db, u"SELECT coddistrib FROM distributori WHERE "_s
                                  + sameName(u"dscdistrib"_s, u":nome"_s) + u" ORDER BY coddistrib"_s);
    Query update(ctx.db, u"UPDATE editori SET coddistrib = :distrib WHERE codeditore = :codice"_s);
    publishers.exec();
    qint64 n = 0;
    // The number reported is the publisher's position in code order, not its code or a line of the
    // file.
    while (publishers.next()) {
        ++n;
        ++report.read;
        const QString nome = fixedText(publishers.text(u"dscdistrib"_s), 50);
        distributor.bind(u"nome"_s, nome).exec();
        if (!distributor.next()) {
            // The publisher keeps the `coddistrib` it had.
            report.pass(n, nome, u"distributore non trovato"_s);
            continue;
        }
        update.bind(u"distrib"_s, distributor.value(u"coddistrib"_s))
            .bind(u"codice"_s, publishers.value(u"codeditore"_s))
            .exec();
        ++report.changed;
    }
}

} // namespace Titles::Maintenance
