/*
 * Applies one-value-per-title corrections from tab-separated text files to existing rows of
 * `articoli`. A run loads its file's lines, takes the code before the tab, has it read by its
 * outside field's rule and updates the matching title through a prepared statement. Three runs
 * share one loop and differ in file, column and stored width; the discount and cost runs have
 * loops of their own because they parse amounts, and the discount run must read the cover price
 * before it can write. A line that can't be used is reported with its number and the run goes on.
 */
#include "titles/maintenance/textfixes.h"

#include "common/stock.h"
#include "common/titlecode.h"
#include "core/outsidefields.h"
#include "core/fixedtext.h"
#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {
namespace {

// These widths are what `fixedText` brings a line to before its tab is sought, so a tab beyond the
// width counts as missing.
constexpr int kShortLine = 100;
constexpr int kScontoLine = 312;
constexpr int kCostoLine = 25;

const QString kNoTab = u"manca la tabulazione dopo il codice"_s;
const QString kNotFound = u"titolo non trovato"_s;
const QString kNoCode = u"codice vuoto"_s;

// The lines of a file with the progress started over them.
QStringList startOver(RunContext& ctx, RunReport& report, const QString& file)
{
    // The lines are loaded whole because the progress needs their number first; `read` therefore
    // counts the passed-over lines too.
    const QStringList lines = inputLines(ctx.paths, file);
    ctx.progress.start(1000, lines.size());
    report.read = lines.size();
    return lines;
}

// Writes `assignments` (fixed by the run) into the title of `code`; false
// when no title bears it.
class TitleWriter {
public:
    // The statement is built once and bound anew for each line, so the keys given to `write` must
    // be the placeholder names used in `assignments`.
    TitleWriter(Database& db, const QString& assignments)
        : q_(db, u"UPDATE articoli SET "_s + assignments + u" WHERE "_s + codeCondition(u"codart"_s))
    {
    }
    bool write(const TitleCode& code, const QVariantMap& values)
    {
        q_.bind(codeValues(code)).bind(values).exec();
        return q_.rowsAffected() > 0;
    }

private:
    Query q_;
};

// The code before a line's tab as its field's rule reads it; nullopt, the
// line passed over, when it is refused or blank.
std::optional<TitleCode> lineCode(RunReport& report, qint64 n, const OutsideField& field, const QString& given)
{
    // Both refusals are reported here, so a caller that gets nullopt only moves on to its next
    // line; reporting again would count the line twice.
    const FieldText c = readText(given, field);
    if (c.refused()) {
        report.pass(n, QString(), refusedText(u"codice"_s, given, c));
        return std::nullopt;
    }
    const TitleCode code = TitleCode::of(c.text);
    if (code.blank) {
        report.pass(n, c.text, kNoCode);
        return std::nullopt;
    }
    return code;
}

void codeValueRun(RunContext& ctx, RunReport& report, const QString& file, const QString& field,
                  const QString& column, int stored)
{
    // The outside fields are looked up by bare file name: "c:\kv\autore.txt" gives "autore.txt".
    const QString name = file.section(u'\\', -1);
    const OutsideField& codice = outsideField(name, u"codice"_s);
    const OutsideField& valore = outsideField(name, field);
    const QStringList lines = startOver(ctx, report, file);
    TitleWriter writer(ctx.db, column + u" = :valore"_s);
    qint64 n = 0;
    for (const QString& line : lines) {
        // Counted before any `continue`, so the first line is 1 and passed-over lines keep their
        // place in the numbering.
        ++n;
        ctx.progress.advance();
        const std::optional<CodeValue> cv = codeAndValue(line, valore.text.length);
        if (!cv) {
            report.pass(n, QString(), kNoTab);
            continue;
        }
        const std::optional<TitleCode> code = lineCode(report, n, codice, cv->code);
        if (!code) continue;
        // The value was cut to the field's length when the line was split; after its rule has read
        // it, it is brought to `stored` characters, which may be more.
        if (writer.write(*code, {{u"valore"_s, fixedText(readText(cv->value, valore).text, stored)}}))
            ++report.changed;
        else
            report.pass(n, cv->code, kNotFound);
    }
}

} // namespace

std::optional<CodeValue> codeAndValue(const QString& line, int width)
{
    const QString buffer = fixedText(line, kShortLine);
    const qsizetype p = buffer.indexOf(u'\t');
    // Positions count from 0, so a tab at 12 follows a code of 12 characters and is the last one
    // accepted. A tab at 0 gets through with an empty code, which `lineCode` then passes over as
    // blank.
    if (p < 0 || p >= 13) return std::nullopt;
    return CodeValue{buffer.left(p), fixedText(QStringView(buffer).mid(p + 1), width)};
}

Currency przpubScontato(Currency prezzo, Currency sconto)
{
    // Both amounts are scaled, hence the scale in the divisor: a price of 20 at 12.5 per cent
    // loses 20 × 12.5 / 100 = 2.5, leaving 17.5 before the ending is applied.
    const Currency netto = prezzo - prezzo.mulDiv(sconto.units(), 100 * Currency::Scale);
    // The band follows the cover price, not the net one: 10.50 discounted below 10 still takes the
    // upper band, while exactly 10 takes the lower.
    const Currency n = priceEnding(netto, prezzo > Currency::fromWhole(10));
    return n.isZero() ? prezzo : n;
}

void situazione(RunContext& ctx, RunReport& report)
{
    codeValueRun(ctx, report, u"c:\\kv\\situazione.txt"_s, u"situazione"_s, u"situazione"_s, 1);
}

void distributore(RunContext& ctx, RunReport& report)
{
    // The 35 characters read, then blanks to the 50 of a distributor's name.
    codeValueRun(ctx, report, u"c:\\kv\\distributore.txt"_s, u"distributore"_s, u"distrib"_s, 50);
}

void autore(RunContext& ctx, RunReport& report)
{
    codeValueRun(ctx, report, u"c:\\kv\\autore.txt"_s, u"autore"_s, u"autore"_s, 35);
}

void sconto(RunContext& ctx, RunReport& report)
{
    const OutsideField& codice = outsideField(u"sconto.txt", u"codice");
    const OutsideField& campo = outsideField(u"sconto.txt", u"sconto");
    const QStringList lines = startOver(ctx, report, u"c:\\kv\\sconto.txt"_s);
    Query price(ctx.db, u"SELECT prezzo FROM articoli WHERE "_s + codeCondition(u"codart"_s));
    TitleWriter writer(ctx.db, u"sconto = :sconto, przpub = :przpub"_s);
    qint64 n = 0;
    for (const QString& line : lines) {
        ++n;
        ctx.line(n);
        ctx.progress.advance();
        const QString buffer = fixedText(line, kScontoLine);
        const qsizetype p = buffer.indexOf(u'\t');
        // The code may take up to 31 characters here, against 12 in the shared loop.
        if (p < 0 || p >= 32) {
            report.pass(n, QString(), kNoTab);
            continue;
        }
        const QString given = readText(buffer.left(p), codice).text;
        const std::optional<TitleCode> found = lineCode(report, n, codice, buffer.left(p));
        if (!found) continue;
        const TitleCode& code = *found;
        // A heading row has a tab and a code that can be read like the others, so it is told apart
        // by its text before its discount is parsed.
        if (given.startsWith(u"CODICE"_s)) {
            report.pass(n, given, u"intestazione"_s);
            continue;
        }
        // The files write amounts the Italian way ("12,5"), or with a point
        // as the decimal sign ("12.5"), in the field's five characters: a
        // number running on past them is none of its own.
        const QString field = buffer.mid(p + 1).section(u'\t', 0, 0);
        // Only for the message: the number itself is read from the whole field, so that characters
        // past the length can be noticed.
        const QString typed = field.left(campo.text.length).trimmed();
        const FieldNumber read = readFixedField(field, campo);
        if (read.refused()) {
            // A reason beginning with "più" quotes the whole field, since the shortened text would
            // hide the excess.
            report.pass(n, given, refusedField(u"sconto"_s, read.why.startsWith(u"più"_s) ? field : typed, read));
            continue;
        }
        const Currency d = read.value;
        price.bind(codeValues(code)).exec();
        if (!price.next()) {
            report.pass(n, given, kNotFound);
            continue;
        }
        const Currency prezzo = price.currency(u"prezzo"_s);
        // The result needs no test, as the price was just found under the same code condition.
        // Discount and public price go in one statement so that they stay in step.
        writer.write(code, {{u"sconto"_s, d.toDouble()}, {u"przpub"_s, przpubScontato(prezzo, d).units()}});
        ++report.changed;
    }
}

void costo(RunContext& ctx, RunReport& report)
{
    const OutsideField& codice = outsideField(u"sielte.txt", u"codice");
    const OutsideField& campo = outsideField(u"sielte.txt", u"costo");
    const QStringList lines = startOver(ctx, report, u"c:\\kv\\sielte.txt"_s);
    TitleWriter writer(ctx.db, u"costo = :costo"_s);
    qint64 n = 0;
    for (const QString& line : lines) {
        ++n;
        ctx.progress.advance();
        // Code, tab, cost, within the line's 25 characters.
        const QString buffer = fixedText(line, kCostoLine);
        // The buffer is the start of the line, so this position serves for the uncut line below as
        // well.
        const qsizetype p = buffer.indexOf(u'\t');
        if (p < 0) {
            report.pass(n, QString(), kNoTab);
            continue;
        }
        const QString given = buffer.left(p);
        const std::optional<TitleCode> found = lineCode(report, n, codice, given);
        if (!found) continue;
        const TitleCode& code = *found;
        // The cost runs to the line's end: cut at its 25 characters it
        // would be another.
        const QString typed = QStringView(line).mid(p + 1).trimmed().toString();
        // With a 12-character code the cost starts at the 14th character and only 12 of its
        // characters would fit in the buffer; a longer one is judged whole.
        const FieldNumber read = readField(typed, campo);
        if (read.refused()) {
            report.pass(n, given, refusedField(u"costo"_s, typed, read));
            continue;
        }
        const Currency c = read.value;
        // No look-up comes first here, so the update's row count is what tells a missing title
        // from a changed one.
        if (writer.write(code, {{u"costo"_s, c.units()}}))
            ++report.changed;
        else
            report.pass(n, given, kNotFound);
    }
}

} // namespace Titles::Maintenance
