#include "titles/maintenance/textfixes.h"

#include "common/stock.h"
#include "common/titlecode.h"
#include "core/filevalues.h"
#include "core/fixedtext.h"
#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {
namespace {

constexpr int kShortLine = 100;
constexpr int kScontoLine = 312;
constexpr int kCostoLine = 25;

const QString kNoTab = u"manca la tabulazione dopo il codice"_s;
const QString kNotFound = u"titolo non trovato"_s;
const QString kNoCode = u"codice vuoto"_s;

// The lines of a file with the progress started over them.
QStringList startOver(RunContext& ctx, RunReport& report, const QString& file)
{
    const QStringList lines = inputLines(ctx.paths, file);
    ctx.progress.start(1000, lines.size());
    report.read = lines.size();
    return lines;
}

// Writes `assignments` (fixed by the run) into the title of `code`; false
// when no title bears it.
class TitleWriter {
public:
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

void codeValueRun(RunContext& ctx, RunReport& report, const QString& file, int width, const QString& column,
                  int stored)
{
    const QStringList lines = startOver(ctx, report, file);
    TitleWriter writer(ctx.db, column + u" = :valore"_s);
    qint64 n = 0;
    for (const QString& line : lines) {
        ++n;
        ctx.progress.advance();
        const std::optional<CodeValue> cv = codeAndValue(line, width);
        if (!cv) {
            report.pass(n, QString(), kNoTab);
            continue;
        }
        const TitleCode code = TitleCode::of(cv->code);
        if (code.blank) {
            report.pass(n, cv->code, kNoCode);
            continue;
        }
        if (writer.write(code, {{u"valore"_s, fixedText(cv->value, stored)}}))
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
    if (p < 0 || p >= 13) return std::nullopt;
    return CodeValue{buffer.left(p), fixedText(QStringView(buffer).mid(p + 1), width)};
}

Currency przpubScontato(Currency prezzo, Currency sconto)
{
    const Currency netto = prezzo - prezzo.mulDiv(sconto.units(), 100 * Currency::Scale);
    const Currency n = priceEnding(netto, prezzo > Currency::fromWhole(10));
    return n.isZero() ? prezzo : n;
}

void situazione(RunContext& ctx, RunReport& report)
{
    codeValueRun(ctx, report, u"c:\\kv\\situazione.txt"_s, 1, u"situazione"_s, 1);
}

void distributore(RunContext& ctx, RunReport& report)
{
    // The 35 characters read, then blanks to the 50 of a distributor's name.
    codeValueRun(ctx, report, u"c:\\kv\\distributore.txt"_s, 35, u"distrib"_s, 50);
}

void autore(RunContext& ctx, RunReport& report)
{
    codeValueRun(ctx, report, u"c:\\kv\\autore.txt"_s, 35, u"autore"_s, 35);
}

void sconto(RunContext& ctx, RunReport& report)
{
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
        if (p < 0 || p >= 32) {
            report.pass(n, QString(), kNoTab);
            continue;
        }
        const QString given = buffer.left(p).left(15);
        const TitleCode code = TitleCode::of(given);
        if (code.blank) {
            report.pass(n, given, kNoCode);
            continue;
        }
        if (given.startsWith(u"CODICE"_s)) {
            report.pass(n, given, u"intestazione"_s);
            continue;
        }
        // The files write amounts the Italian way ("12,5"), or with a point as the decimal sign ("12.5").
        const QString typed = buffer.mid(p + 1, 5).trimmed();
        const FieldNumber read = readField(typed, FieldRules::italian(FieldRules::discount(EmptyField::Refused)));
        if (read.refused()) {
            report.pass(n, given, refusedField(u"sconto"_s, typed, read));
            continue;
        }
        const Currency d = read.value;
        price.bind(codeValues(code)).exec();
        if (!price.next()) {
            report.pass(n, given, kNotFound);
            continue;
        }
        const Currency prezzo = price.currency(u"prezzo"_s);
        writer.write(code, {{u"sconto"_s, d.toDouble()}, {u"przpub"_s, przpubScontato(prezzo, d).units()}});
        ++report.changed;
    }
}

void costo(RunContext& ctx, RunReport& report)
{
    const QStringList lines = startOver(ctx, report, u"c:\\kv\\sielte.txt"_s);
    TitleWriter writer(ctx.db, u"costo = :costo"_s);
    qint64 n = 0;
    for (const QString& line : lines) {
        ++n;
        ctx.progress.advance();
        // Code, tab, cost, within the line's 25 characters.
        const QString buffer = fixedText(line, kCostoLine);
        const qsizetype p = buffer.indexOf(u'\t');
        if (p < 0) {
            report.pass(n, QString(), kNoTab);
            continue;
        }
        const QString given = buffer.left(p);
        const TitleCode code = TitleCode::of(given);
        if (code.blank) {
            report.pass(n, given, kNoCode);
            continue;
        }
        const QString typed = buffer.mid(p + 1).trimmed();
        const FieldNumber read = readField(typed, FieldRules::italian(FieldRules::price(EmptyField::Refused)));
        if (read.refused()) {
            report.pass(n, given, refusedField(u"costo"_s, typed, read));
            continue;
        }
        const Currency c = read.value;
        if (writer.write(code, {{u"costo"_s, c.units()}}))
            ++report.changed;
        else
            report.pass(n, given, kNotFound);
    }
}

} // namespace Titles::Maintenance
