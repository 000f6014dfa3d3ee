#include "titles/maintenance/textimport.h"

#include "common/titlecode.h"
#include "core/outsidefields.h"
#include "core/fixedtext.h"
#include "core/textconv.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/upgrade.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <map>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {
namespace {

constexpr int kLine = 100;
constexpr int kTabWithin = 13;    // a tab after a code of at most 12 characters
constexpr int kFixedCode = 12;
constexpr int kDescription = 75;
constexpr int kName = 35;         // publisher and author, columns 14 to 48
// Lines handed to the database in one statement: far below both engines'
// limits on bound values, few enough round trips on PostgreSQL.
constexpr int kBatch = 1000;

const QString kNoTab = u"manca la tabulazione dopo il codice"_s;
const QString kNoCode = u"codice vuoto"_s;
const QString kShortCode = u"codice di meno di 12 caratteri"_s;
const QString kNotFound = u"titolo non trovato"_s;

struct InputFile {
    QString windowsPath;
    QString name;
    FileTesti kind;
    QString column;   // of the work table; empty for "titoli.txt"
};

const QList<InputFile>& inputFiles()
{
    static const QList<InputFile> files{
        {u"c:\\kv\\titoli.txt"_s, u"titoli.txt"_s, FileTesti::Titoli, QString()},
        {u"c:\\kv\\editore.txt"_s, u"editore.txt"_s, FileTesti::Editore, u"editore"_s},
        {u"c:\\kv\\testiF.txt"_s, u"testiF.txt"_s, FileTesti::Autori, u"autore"_s},
        {u"c:\\kv\\prezzo.txt"_s, u"prezzo.txt"_s, FileTesti::Prezzo, u"prezzo"_s},
        {u"c:\\kv\\costo.txt"_s, u"costo.txt"_s, FileTesti::Costo, u"costo"_s},
    };
    return files;
}

// A file's lines one at a time, in the Windows code page, without their ends.
class LineReader {
public:
    explicit LineReader(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly))
            throw RunRefused(u"File %1 non leggibile: nessun dato modificato"_s.arg(path));
    }
    bool next(QString& line)
    {
        if (file_.atEnd()) return false;
        QByteArray bytes = file_.readLine();
        if (bytes.endsWith('\n')) bytes.chop(1);
        if (bytes.endsWith('\r')) bytes.chop(1);
        line = fromWindows1252(bytes);
        return true;
    }
    // The lines of the file: a last line without its end counts.
    static qint64 count(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw RunRefused(u"File %1 non leggibile: nessun dato modificato"_s.arg(path));
        qint64 lines = 0;
        char last = '\n';
        QByteArray chunk;
        while (!(chunk = f.read(1 << 20)).isEmpty()) {
            lines += chunk.count('\n');
            last = chunk.back();
        }
        return last == '\n' ? lines : lines + 1;
    }

private:
    QFile file_;
};

// Refuses the run unless the five files can be read and "titoli.txt" holds a line.
void checkFiles(const Paths& paths)
{
    for (const InputFile& f : inputFiles()) {
        const QString path = paths.map(f.windowsPath);
        const QFileInfo info(path);
        if (!info.exists() || !info.isFile())
            throw RunRefused(u"File %1 non trovato: nessun dato modificato"_s.arg(path));
        if (!info.isReadable()) throw RunRefused(u"File %1 non leggibile: nessun dato modificato"_s.arg(path));
        if (f.kind == FileTesti::Titoli && info.size() == 0)
            throw RunRefused(u"Il file %1 è vuoto: nessun dato modificato"_s.arg(path));
    }
}

// Refuses the run while a row of a table that refers to the titles names a
// title of the catalogue. One statement per referring table; the range on
// the code keeps each look-up on the titles' key whatever trailing blanks
// either side was stored with.
void checkReferences(Database& db, const Schema& schema)
{
    const QStringList present = existingTables(db);
    for (const Reference& r : schema.referencesTo(u"articoli"_s)) {
        bool there = false;
        for (const QString& t : present) there = there || t.compare(r.table, Qt::CaseInsensitive) == 0;
        if (!there) continue;
        const QString col = u"r."_s + quoted(r.column);
        QString sql = u"SELECT %1 FROM %2 r WHERE %1 IS NOT NULL"_s.arg(col, quoted(r.table));
        if (!r.only.isEmpty()) sql += u" AND ("_s + r.only + u')';
        sql += u" AND EXISTS (SELECT 1 FROM articoli a WHERE a.codart >= RTRIM(%1) "
               "AND a.codart <= SUBSTR(RTRIM(%1) || CAST(:pad AS VARCHAR(%2)), 1, %2) "
               "AND RTRIM(a.codart) = RTRIM(%1)) LIMIT 1"_s
                   .arg(col)
                   .arg(kTitleCodeLength);
        Query q(db, sql);
        q.bind(u"pad"_s, QString(kTitleCodeLength, u' ')).exec();
        if (q.next())
            throw RunRefused(u"Il titolo %1 è ancora usato in %2 (%3): nessun titolo cancellato"_s.arg(
                rightTrimmed(q.value(0).toString()), r.table, r.column));
    }
}

// The titles being built, in work tables of this connection: the codes of
// "titoli.txt" with their descriptions, and for each completing file the
// value of each code it gives, the later line of a code replacing the
// earlier. Rows are only added (a repeated code aside), so the look-ups of
// the codes stay on a table that does not grow with every file. The
// catalogue is written from them in one statement at the end. Statements
// are prepared once per number of rows they carry.
class WorkTables {
public:
    explicit WorkTables(Database& db) : db_(db)
    {
        create(u"desart"_s, u"VARCHAR(75)"_s);
        create(u"editore"_s, u"VARCHAR(35)"_s);
        create(u"autore"_s, u"VARCHAR(35)"_s);
        create(u"prezzo"_s, u"BIGINT"_s);
        create(u"costo"_s, u"BIGINT"_s);
    }

    // Writes `values` (code -> value) into the table of `column`.
    void write(const QString& column, const QHash<QString, QVariant>& values)
    {
        Q_ASSERT(db_.transactionDepth() > 0);
        if (values.isEmpty()) return;
        const int n = int(values.size());
        std::unique_ptr<Query>& q = writes_[{column, n}];
        if (!q) {
            QStringList rows(n, u"(?, ?)"_s);
            q = std::make_unique<Query>(db_, u"INSERT INTO testi_%1 (codart, valore) VALUES %2 "
                                             "ON CONFLICT (codart) DO UPDATE SET valore = excluded.valore"_s
                                                 .arg(column, rows.join(u", "_s)));
        }
        int at = 0;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            q->raw().bindValue(at++, it.key());
            q->raw().bindValue(at++, it.value());
        }
        q->exec();
    }

    // The codes of `codes` that "titoli.txt" gave.
    QSet<QString> held(const QSet<QString>& codes)
    {
        QSet<QString> out;
        if (codes.isEmpty()) return out;
        const int n = int(codes.size());
        std::unique_ptr<Query>& q = finds_[n];
        if (!q) {
            q = std::make_unique<Query>(db_, u"SELECT codart FROM testi_desart WHERE codart IN (%1)"_s.arg(
                                                 QStringList(n, u"?"_s).join(u", "_s)));
        }
        int at = 0;
        for (const QString& c : codes) q->raw().bindValue(at++, c);
        q->exec();
        while (q->next()) out.insert(q->value(0).toString());
        return out;
    }

    // PostgreSQL keeps no figures on a work table by itself: without them
    // its plans would read whole tables.
    void analyse(const QString& column)
    {
        if (db_.engine() == Engine::Postgres) db_.execute(u"ANALYZE testi_"_s + column);
    }

    // Writes the titles into the catalogue; the number written.
    qint64 intoCatalogue()
    {
        Q_ASSERT(db_.transactionDepth() > 0);
        writes_.clear();
        finds_.clear();
        for (const QString& c : names_) analyse(c);
        const qint64 added =
            run(db_, u"INSERT INTO articoli (codart, desart, umart, ivart, editore, autore, prezzo, przpub, costo) "
                     "SELECT t.codart, t.valore, CAST(:umart AS VARCHAR(2)), CAST(:ivart AS VARCHAR(2)), e.valore, "
                     "a.valore, p.valore, p.valore, c.valore FROM testi_desart t "
                     "LEFT JOIN testi_editore e ON e.codart = t.codart LEFT JOIN testi_autore a ON a.codart = t.codart "
                     "LEFT JOIN testi_prezzo p ON p.codart = t.codart LEFT JOIN testi_costo c ON c.codart = t.codart "
                     "ORDER BY t.codart"_s,
                {{u"umart"_s, u"PZ"_s}, {u"ivart"_s, u"20"_s}})
                .rowsAffected();
        for (const QString& c : names_) db_.execute(u"DROP TABLE testi_"_s + c);
        return added;
    }

private:
    void create(const QString& column, const QString& type)
    {
        db_.execute(u"CREATE TEMP TABLE testi_%1 (codart VARCHAR(15) PRIMARY KEY, valore %2)"_s.arg(column, type));
        names_.append(column);
    }

    Database& db_;
    QStringList names_;
    std::map<std::pair<QString, int>, std::unique_ptr<Query>> writes_;
    std::map<int, std::unique_ptr<Query>> finds_;
};

// The lines of one of the four completing files waiting to be written.
struct Pending {
    qint64 line;
    QString code;
    QVariant value;
};

void flushEdits(WorkTables& work, const InputFile& f, QList<Pending>& pending, RunReport& report)
{
    QSet<QString> codes;
    for (const Pending& p : pending) codes.insert(p.code);
    const QSet<QString> held = work.held(codes);
    // The later line of a code wins, as each line saves the title in turn.
    QHash<QString, QVariant> values;
    for (const Pending& p : std::as_const(pending)) {
        if (!held.contains(p.code)) {
            report.pass(p.line, p.code, f.name + u": "_s + kNotFound);
            continue;
        }
        values.insert(p.code, p.value);
        ++report.changed;
    }
    work.write(f.column, values);
    pending.clear();
}

// The fields of a file's line, by the table of the outside files' fields.
struct Campi {
    const OutsideField& codice;
    const OutsideField& valore;
};

Campi campi(FileTesti file)
{
    const auto of = [](const QString& f, const QString& v) {
        return Campi{outsideField(f, u"codice"_s), outsideField(f, v)};
    };
    switch (file) {
    case FileTesti::Titoli: return of(u"titoli.txt"_s, u"descrizione"_s);
    case FileTesti::Editore: return of(u"editore.txt"_s, u"editore"_s);
    case FileTesti::Autori: return of(u"testiF.txt"_s, u"autore"_s);
    case FileTesti::Prezzo: return of(u"prezzo.txt"_s, u"prezzo"_s);
    case FileTesti::Costo: return of(u"costo.txt"_s, u"costo"_s);
    }
    throw std::logic_error("text file");
}

// The code of a line as its field's rule reads it: false, with the reason
// in `r`, when the line is passed over.
bool codeOf(RigaTesti& r, const OutsideField& field, QStringView code)
{
    const FieldText c = readText(code, field);
    if (c.refused()) {
        r.passedOver = refusedText(u"codice"_s, code, c);
        return false;
    }
    r.code = c.text;
    if (TitleCode::of(r.code).blank) {
        r.passedOver = kNoCode;
        return false;
    }
    return true;
}

// A line's amount written the Italian way ("12,50", or "12.50"): the text
// from the field's first column to the end of the line, since nothing
// follows it; passed over when it is not one a price box takes (letters,
// below nothing, none at all).
RigaTesti amountLine(RigaTesti r, const OutsideField& field, QStringView amount, const QString& what)
{
    const QString typed = amount.toString();
    const FieldNumber read = readField(typed, field);
    if (read.refused())
        r.passedOver = refusedField(what, typed, read);
    else
        r.amount = read.value;
    return r;
}

} // namespace

RigaTesti rigaTesti(FileTesti file, const QString& line)
{
    // The fixed fields stand within the line's 100 characters; an amount
    // runs to the line's end.
    const QString b = fixedText(line, kLine);
    const Campi f = campi(file);
    RigaTesti r;
    switch (file) {
    case FileTesti::Titoli:
    case FileTesti::Prezzo: {
        const qsizetype tab = b.left(kTabWithin).indexOf(u'\t');
        if (tab < 0) {
            r.passedOver = kNoTab;
            return r;
        }
        if (!codeOf(r, f.codice, QStringView(b).left(tab))) return r;
        if (file == FileTesti::Prezzo) return amountLine(r, f.valore, QStringView(line).mid(tab + 1), u"prezzo"_s);
        r.text = fixedText(readText(QStringView(b).mid(tab + 1, kDescription), f.valore).text, kDescription);
        return r;
    }
    case FileTesti::Editore:
    case FileTesti::Autori:
        if (b.left(kFixedCode).contains(u' ')) {
            r.advances = false;
            r.passedOver = kShortCode;
            return r;
        }
        if (!codeOf(r, f.codice, QStringView(b).left(kFixedCode))) return r;
        r.text = fixedText(readText(QStringView(b).mid(kFixedCode + 1, kName), f.valore).text, kName);
        return r;
    case FileTesti::Costo:
        if (!codeOf(r, f.codice, QStringView(b).left(kFixedCode))) return r;
        return amountLine(r, f.valore, QStringView(line).mid(kFixedCode + 1), u"costo"_s);
    }
    return r;
}

QString domandaTestiKv(const RunContext& ctx)
{
    const std::optional<RunReport> r = trialRun(importaTestiKv, ctx);
    if (!r) return QString();
    return u"Attenzione !!! Verrà cancellato tutto l'archivio dei Testi (%1 testi), di tutte le società, e ricreato "
           "dai file titoli.txt, editore.txt, testiF.txt, prezzo.txt e costo.txt della cartella c:\\kv (%2 testi). "
           "Vuoi proseguire ?"_s.arg(r->deleted).arg(r->added);
}

void importaTestiKv(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    checkFiles(ctx.paths);
    checkReferences(ctx.db, ctx.schema);

    report.deleted = run(ctx.db, u"DELETE FROM articoli"_s).rowsAffected();
    WorkTables work(ctx.db);
    qint64 running = 0;   // lines of the files read so far, the current one included
    for (const InputFile& f : inputFiles()) {
        const QString path = ctx.paths.map(f.windowsPath);
        running += LineReader::count(path);
        ctx.progress.start(1000, running);
        LineReader reader(path);
        QHash<QString, QVariant> titles;
        QList<Pending> pending;
        QString text;
        qint64 n = 0;
        while (reader.next(text)) {
            ++n;
            ++report.read;
            const RigaTesti r = rigaTesti(f.kind, text);
            if (r.advances) ctx.progress.advance();
            if (!r.passedOver.isEmpty()) {
                report.pass(n, r.code, f.name + u": "_s + r.passedOver);
                continue;
            }
            const QString code = TitleCode::of(r.code).trimmed;
            if (f.kind == FileTesti::Titoli) {
                titles.insert(code, r.text);
                if (titles.size() >= kBatch) {
                    work.write(u"desart"_s, titles);
                    titles.clear();
                }
                continue;
            }
            pending.append({n, code, r.amount ? QVariant(r.amount->units()) : QVariant(r.text)});
            if (pending.size() >= kBatch) flushEdits(work, f, pending, report);
        }
        work.write(u"desart"_s, titles);
        if (f.kind == FileTesti::Titoli) work.analyse(u"desart"_s);
        if (!pending.isEmpty()) flushEdits(work, f, pending, report);
    }
    report.added = work.intoCatalogue();
}

} // namespace Titles::Maintenance
