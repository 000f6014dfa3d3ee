#include "exchange/catalogueimport.h"

#include "common/titlecode.h"
#include "db/query.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "exchange/linereader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace Exchange::ImportMessages;

namespace Exchange {

namespace {

// The window hears of the run at most four times a second.
constexpr qint64 kReportEveryMs = 250;

QString n(qint64 v)
{
    return QString::number(v);
}

QString onLine(const QString& text, qint64 line)
{
    return text + u" (riga "_s + n(line) + u')';
}

// An update file's last line when no line end closes it: a record cut short
// (on the server, or on its way down) unless it is blank, the header, or a
// whole record.
bool cutShort(QByteArrayView line)
{
    if (std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\x1a'; })) return false;
    if (Exchange::Pricat::lineKind(line) == Exchange::Pricat::LineKind::Header) return false;
    return Exchange::Pricat::Line(line.toByteArray()).commas() != Exchange::Pricat::kCommas;
}

// Lines and progress handed to the sink together, at most every 250 ms.
class Reporter {
public:
    explicit Reporter(ImportSink& sink) : sink_(sink) { timer_.start(); }

    void line(const QString& text) { lines_.append(text); }
    void logLine(const QString& text) { log_.append(text); }
    void setTotal(qint64 total) { total_ = total; }
    void progress(qint64 done)
    {
        done_ = done;
        if (timer_.elapsed() >= kReportEveryMs) flush();
    }
    void flush()
    {
        if (!lines_.isEmpty()) sink_.lines(std::exchange(lines_, {}));
        if (!log_.isEmpty()) sink_.logLines(std::exchange(log_, {}));
        if (total_ > 0) sink_.progress(done_, total_);
        timer_.restart();
    }

private:
    ImportSink& sink_;
    QStringList lines_, log_;
    QElapsedTimer timer_;
    qint64 done_ = 0, total_ = 0;
};

// A line of the file kept for its batch.
struct Entry {
    QByteArray bytes;
    Exchange::Pricat::Line record;   // split when the run looks into it
    Exchange::Pricat::LineKind kind = Exchange::Pricat::LineKind::Other;
    qint64 number = 0;
    qint64 offsetAfter = 0;
    bool tooLong = false;
    bool split = false;
};

struct Stopped {};

// What a SQLite connection is set to while the run writes its batches, then
// set back: its statement journals kept in memory (on a file each title
// written costs a write there, for its full-text triggers), a larger page
// cache, of a fixed size, and the journal written back to the database file
// every 256 MB instead of every 4 MB (each batch of a first load writes more
// than 4 MB, and its index pages again and again: written back at every
// commit they were copied once a batch). A first load's batches but the last
// commit without waiting for the disk: a power cut may take the last of them
// away, never damage the file (the journal keeps the file whole), and the run
// goes on from what is there; the last batch waits for the disk and takes
// every earlier one with it, and a run stopped earlier writes the journal
// back to the database file, which syncs it. The temporary store and the automatic
// checkpoint go back to their own settings before the search indexes are
// built again: their sorts, as large as the catalogue, spill to temporary
// files instead of growing the memory.
class RunSettings {
public:
    RunSettings(Database& db, bool firstLoad) : db_(db)
    {
        if (db.engine() != Engine::Sqlite || db.transactionDepth() > 0) return;
        tempStore_ = int(scalar(db, u"PRAGMA temp_store"_s).toLongLong());
        cacheSize_ = scalar(db, u"PRAGMA cache_size"_s).toLongLong();
        checkpoint_ = scalar(db, u"PRAGMA wal_autocheckpoint"_s).toLongLong();
        synchronous_ = int(scalar(db, u"PRAGMA synchronous"_s).toLongLong());
        db.execute(u"PRAGMA temp_store = MEMORY"_s);
        db.execute(u"PRAGMA cache_size = -65536"_s);   // 64 MB
        db.execute(u"PRAGMA wal_autocheckpoint = 65536"_s);   // pages of 4 KB
        set_ = tempSet_ = true;
        // NORMAL: in write-ahead mode a commit does not sync, a checkpoint does.
        if (firstLoad && synchronous_ > 1) {
            db.execute(u"PRAGMA synchronous = NORMAL"_s);
            relaxed_ = true;
        }
    }
    ~RunSettings()
    {
        if (!set_) return;
        endBatches();
        try {
            db_.execute(u"PRAGMA cache_size = %1"_s.arg(cacheSize_));
        } catch (const DbError&) {
        }
    }
    // Before the last batch begins: its commit waits for the disk.
    void lastBatch()
    {
        if (!relaxed_) return;
        db_.execute(u"PRAGMA synchronous = %1"_s.arg(synchronous_));
        relaxed_ = false;
    }
    // A batch committed; until the last one, without a sync.
    void committed() { unsynced_ = relaxed_; }
    // The batches are written: the temporary store, the checkpoint and the
    // syncs as they were, and what was committed without a sync on the disk.
    void endBatches()
    {
        if (!tempSet_) return;
        tempSet_ = false;
        try {
            if (relaxed_) db_.execute(u"PRAGMA synchronous = %1"_s.arg(synchronous_));
            relaxed_ = false;
            if (std::exchange(unsynced_, false)) writeBackJournal(db_);
            db_.execute(u"PRAGMA temp_store = %1"_s.arg(tempStore_));
            db_.execute(u"PRAGMA wal_autocheckpoint = %1"_s.arg(checkpoint_));
        } catch (const DbError&) {
        }
    }

private:
    Database& db_;
    bool set_ = false, tempSet_ = false, relaxed_ = false, unsynced_ = false;
    int tempStore_ = 0, synchronous_ = 2;
    qint64 cacheSize_ = 0, checkpoint_ = 1000;
};

// The titles' search indexes, away while a first load fills an empty
// catalogue (keeping them would take most of its time) and back before the
// run ends, however it ends. On SQLite the titles' other indexes but the
// key go too: kept row by row, a batch of titles in no order of any of them
// rewrites most of their pages, each commit writing them to the journal
// again; built after the rows, each is one sort.
class SearchIndexes {
public:
    SearchIndexes(Database& db, Reporter& report) : db_(db), report_(report) {}
    ~SearchIndexes() { restore(); }

    void drop(const Schema& schema)
    {
        schema_ = &schema;
        try {
            dropped_ = dropEngineIndexes(db_, schema, kTitles);
            if (db_.engine() == Engine::Sqlite) dropped_ += dropPlainIndexes(db_, schema, kTitles);
        } catch (const DbError&) {
            // Those kept are kept in step: the load is only slower.
        }
    }
    void restore()
    {
        if (dropped_.isEmpty()) return;
        dropped_.clear();
        report_.line(u"Ricostruzione degli indici di ricerca dei titoli ..."_s);
        report_.flush();
        try {
            // On SQLite in one transaction, each index in a savepoint of its
            // own: one sync of the journal for them all, where each index's
            // commit and the checkpoint after it waited for the disk.
            std::optional<Transaction> all;
            if (db_.engine() == Engine::Sqlite) all.emplace(db_);
            const UpgradeReport built = buildIndexes(db_, *schema_, kTitles);
            if (all) all->commit();
            for (const QString& warning : built.warnings) report_.line(warning);
        } catch (const DbError& e) {
            // The next upgrade at login builds them.
            report_.line(u"Indici di ricerca dei titoli non ricostruiti: "_s + e.userText());
        }
    }

private:
    static inline const QString kTitles = u"articoli"_s;
    Database& db_;
    Reporter& report_;
    const Schema* schema_ = nullptr;
    QStringList dropped_;
};

class Import {
public:
    Import(Database& db, const ImportOptions& options, ImportSink& sink)
        : db_(db), o_(options), sink_(sink), report_(sink), writes_(db, options.mode, options.today)
    {
    }

    ImportResult execute(TotaliAggiornamento* totali);

private:
    bool firstLoad() const { return o_.mode == ImportMode::FirstLoad; }
    ImportResult fail(ImportResult::Outcome outcome, const QString& message)
    {
        report_.flush();
        result_.outcome = outcome;
        result_.message = message;
        return result_;
    }
    void prepare(Entry& e);
    bool applicable(const Entry& e) const;
    void handle(Entry& e);
    void handleUpdate(Entry& e);
    void handleFirstLoad(Entry& e);
    void apply(Entry& e);
    void registra_testata(const QString& progressivo, const QString& field3, qint64 line);
    void processBatch(QList<Entry>& batch);
    void stopLines();

    Database& db_;
    const ImportOptions& o_;
    ImportSink& sink_;
    Reporter report_;
    TitleWrites writes_;
    ImportResult result_;
    RiepilogoFile pending_;   // update import: the tally until the file commits
    qint64 current_ = 0;      // the line being handled
    // First load: what the committed batches reached.
    qint64 committedLine_ = 0, committedOffset_ = 0;
    qint64 baseSenzaEditore_ = 0, baseSenzaDistributore_ = 0;
};

void Import::prepare(Entry& e)
{
    if (e.tooLong) return;
    if (!firstLoad()) {
        e.kind = Exchange::Pricat::lineKind(e.bytes);
        if (e.kind == Exchange::Pricat::LineKind::Other) return;
    }
    e.record.split(e.bytes);
    e.split = true;
}

// A record whose stored title the batch looks up.
bool Import::applicable(const Entry& e) const
{
    if (!e.split || e.record.commas() != Exchange::Pricat::kCommas || e.record.field(1) != u"LINE") return false;
    if (!firstLoad() && e.kind != Exchange::Pricat::LineKind::Title) return false;
    return Exchange::Pricat::eanPrefixAccepted(e.record.field(5));
}

void Import::registra_testata(const QString& progressivo, const QString& field3, qint64 line)
{
    // A date with a control character is none: the register keeps its own.
    static const OutsideField& data = Exchange::Pricat::recordField(u"data");
    const FieldText dateRead = readText(field3, data);
    if (dateRead.refused()) {
        const QString why = refusedText(u"Data del file"_s, field3, dateRead) + u": data non registrata"_s;
        report_.line(onLine(why, line));
        report_.logLine(onLine(why, line));
    }
    const QString dateText = Exchange::Pricat::headerDate(dateRead.text);
    const QDate date = QDate::fromString(dateText, u"dd/MM/yyyy"_s);
    // A number that is none (or none at all) leaves the register's number as it is.
    const FieldNumber numero = Exchange::Pricat::progressive(progressivo);
    if (numero.refused()) {
        const QString why = refusedField(u"Numero del file"_s, progressivo, numero) + u": numero non registrato"_s;
        report_.line(onLine(why, line));
        report_.logLine(onLine(why, line));
    }
    const bool read = !numero.refused() && !numero.kept();
    const QVariant number = read ? QVariant(qint32(numero.whole())) : QVariant(QMetaType::fromType<qint32>());
    const QVariantMap values{{u"f"_s, o_.fileName},
                             {u"d"_s, date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>())},
                             {u"n"_s, number}};
    try {
        Query q = run(db_,
                      u"UPDATE aggiornamenti SET data = COALESCE(:d, data), numero = COALESCE(:n, numero) "
                      "WHERE nome_file = :f"_s,
                      values);
        if (q.rowsAffected() == 0) {
            // A row the listing never made: registered today, or on the header's day.
            QVariantMap row = values;
            row.insert(u"d"_s, date.isValid() ? date : o_.today);
            row.insert(u"n"_s, read ? qint32(numero.whole()) : 0);
            run(db_, u"INSERT INTO aggiornamenti (nome_file, stato, data, numero) VALUES (:f, 'N', :d, :n)"_s, row);
        }
    } catch (const DbError& e) {
        throw StoreError(e, line);
    }
    // The register's lines hold the number as a text of their own.
    const QString shown = recordText(progressivo);
    result_.numeroTestata = shown;
    report_.line(u"In elaborazione il file PRICAT N. "_s + shown + u" del "_s + dateText);
    report_.logLine(u"In elaborazione il file PRICAT "_s + o_.fileName + u" N. "_s + shown + u" del "_s +
                    dateText);
}

void Import::handle(Entry& e)
{
    current_ = e.number;
    if (e.tooLong) {
        report_.line(onLine(u"Riga troppo lunga (oltre 1 MB), non elaborata"_s, e.number));
        if (!firstLoad() && Exchange::Pricat::lineKind(e.bytes) == Exchange::Pricat::LineKind::Title) ++pending_.scartati;
        return;
    }
    if (firstLoad())
        handleFirstLoad(e);
    else
        handleUpdate(e);
    for (const QString& l : writes_.takeLines()) report_.line(onLine(l, e.number));
}

void Import::handleUpdate(Entry& e)
{
    const Exchange::Pricat::Line& r = e.record;
    if (e.kind == Exchange::Pricat::LineKind::Header) {
        registra_testata(r.field(2), r.field(3), e.number);
        return;
    }
    if (e.kind != Exchange::Pricat::LineKind::Title || r.field(1) != u"LINE") return;
    if (r.commas() != Exchange::Pricat::kCommas) {
        const QString whole = recordText(r.text());
        report_.line(onLine(u"Lunghezza ="_s + n(r.length()) + u"Numero di virgole = "_s + n(r.commas()), e.number));
        report_.line(whole);
        report_.logLine(onLine(u"RECORD ERRATO "_s + whole, e.number));
        ++pending_.scartati;
        return;
    }
    apply(e);
}

void Import::handleFirstLoad(Entry& e)
{
    const Exchange::Pricat::Line& r = e.record;
    if (r.commas() != Exchange::Pricat::kCommas)
        report_.line(onLine(u"Lunghezza ="_s + n(r.length()) + u"Numero di virgole = "_s + n(r.commas()), e.number));
    if (r.field(1) != u"LINE" || r.commas() != Exchange::Pricat::kCommas) return;
    apply(e);
}

// A title record that passed the comma check: the prefix test, its numbers,
// the publisher and distributor, then the title.
void Import::apply(Entry& e)
{
    const Exchange::Pricat::Line& r = e.record;
    const QString field5 = r.field(5);
    if (!Exchange::Pricat::eanPrefixAccepted(field5)) {
        ++pending_.scartati;
        return;
    }
    const bool deleted = r.field(3).toUpper() == u"DELETED";
    // A price that is no price leaves the record out before anything of it
    // is written (a publisher or a mapping row it would make); an empty one
    // leaves the stored price.
    RecordNumbers numbers;
    if (!deleted) {
        numbers = recordNumbers(r, o_.mode);
        if (!numbers.refusal.isEmpty()) {
            report_.line(onLine(numbers.refusal, e.number));
            report_.logLine(onLine(u"RECORD ERRATO "_s + numbers.refusal, e.number));
            ++pending_.scartati;
            return;
        }
    }
    // The title the shop has under the record's code, or under its first 12
    // characters; a new one takes the whole code, as the title editor stores a scanned one.
    const QStringList forms = codeForms(Exchange::Pricat::titleCode(field5));
    const RecordPublisher publisher = writes_.resolvePublisher(r);
    if (publisher.refused) {
        report_.line(onLine(Exchange::CatalogueMessages::kCodiciEditoreEsauriti.arg(publisher.name), e.number));
        ++pending_.scartati;
        return;
    }
    const RecordDistributor distributor = writes_.lookupDistributor(r);
    if (CatalogueTitle* t = writes_.title(forms)) {
        if (deleted) return;
        writes_.updateTitle(*t, r, publisher, numbers, e.number);
        ++pending_.aggiornati;
    } else if (deleted) {
        ++pending_.scartati;
    } else if (writes_.addTitle(forms.first(), r, publisher, distributor, numbers, e.number)) {
        ++pending_.nuovi;
    }
}

void Import::processBatch(QList<Entry>& batch)
{
    QStringList codes;
    for (Entry& e : batch) {
        prepare(e);
        if (applicable(e)) codes.append(codeForms(Exchange::Pricat::titleCode(e.record.field(5))));
    }
    writes_.findTitles(codes);
    for (Entry& e : batch) {
        if (sink_.stopRequested()) throw Stopped();
        handle(e);
        report_.progress(e.offsetAfter);
    }
    writes_.write();
}

void Import::stopLines()
{
    if (!firstLoad())
        report_.line(u"Elaborazione interrotta: nessuna modifica registrata per l'archivio "_s + o_.fileName);
    else if (committedLine_ > 0)
        report_.line(u"Elaborazione interrotta: registrati i titoli fino alla riga "_s + n(committedLine_));
    else
        report_.line(u"Elaborazione interrotta: nessun titolo registrato"_s);
}

ImportResult Import::execute(TotaliAggiornamento* totali)
{
    if (firstLoad() && Exchange::Pricat::trimBlanks(o_.path).isEmpty())
        return fail(ImportResult::Outcome::Missing, kArchivioInesistente);
    report_.line(u"Elaborazione archivio "_s + (firstLoad() ? o_.path : o_.fileName));
    const QFileInfo info(o_.path);
    if (!info.exists()) return fail(ImportResult::Outcome::Missing, kArchivioInesistente);
    QFile file(o_.path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return fail(ImportResult::Outcome::Unreadable,
                    kArchivioIlleggibile.arg(o_.path, info.isDir() ? u"è una cartella"_s : file.errorString()));

    // First pass: a count of the title records.
    qint64 count = 0, lines = 0;
    std::optional<qint64> cut;   // update import: the line a file cut short ends on
    {
        LineReader reader(file);
        while (reader.next()) {
            ++lines;
            if (firstLoad() ? Exchange::Pricat::beginsWithLine(reader.line()) : Exchange::Pricat::countedAsTitle(reader.line())) ++count;
            if (!firstLoad() && !reader.ended() && !reader.tooLong() && cutShort(reader.line())) cut = reader.number();
        }
        if (reader.failed())
            return fail(ImportResult::Outcome::Unreadable, kArchivioIlleggibile.arg(o_.path, reader.errorString()));
    }
    report_.line(u"Titoli in elaborazione: "_s + n(count));
    if (lines == 0 || (firstLoad() && lines == 1))
        return fail(ImportResult::Outcome::Empty, kArchivioVuoto.arg(o_.path));
    if (cut) {
        report_.logLine(onLine(u"ARCHIVIO INCOMPLETO "_s + o_.fileName, *cut));
        return fail(ImportResult::Outcome::Cut, kArchivioIncompleto.arg(o_.fileName).arg(*cut));
    }

    // Second pass.
    LineReader reader(file);
    const qint64 size = file.size();
    bool seeked = false;
    if (o_.resume && firstLoad()) {
        seeked = reader.seek(o_.resume->offset, o_.resume->line);
        committedLine_ = o_.resume->line;
        committedOffset_ = o_.resume->offset;
        baseSenzaEditore_ = o_.resume->senzaEditore;
        baseSenzaDistributore_ = o_.resume->senzaDistributore;
        report_.line(u"Elaborazione ripresa dalla riga "_s + n(o_.resume->line + 1));
    } else {
        seeked = file.seek(0);
        if (seeked && firstLoad()) reader.next();   // the first line is never applied
    }
    if (!seeked || reader.failed())
        return fail(ImportResult::Outcome::Unreadable, kArchivioIlleggibile.arg(o_.path, file.errorString()));
    report_.setTotal(std::max<qint64>(size, 1));
    report_.progress(reader.offset());
    report_.flush();

    RunSettings settings(db_, firstLoad());
    SearchIndexes search(db_, report_);
    if (firstLoad() && o_.schema && !o_.resume && !scalar(db_, u"SELECT 1 FROM articoli LIMIT 1"_s).isValid())
        search.drop(*o_.schema);
    std::optional<Transaction> fileTx;
    try {
        writes_.load();
        if (firstLoad() && !o_.resume) writes_.expectTitles(count);
        // One import at a time, each transaction of it (an update file's one,
        // a first load's batches) taken in turn: a second workstation
        // importing meanwhile waits, then finds the file registered and each
        // title as the first left it.
        if (!firstLoad()) {
            fileTx.emplace(db_);
            lockNumbering(db_, u"aggiornamenti", 0);
        }
        QList<Entry> batch;
        const qsizetype batchSize = qsizetype(std::max<qint64>(o_.batch, 1));
        // A line read ahead, so that the last batch is known before it begins.
        bool more = reader.next();
        for (;;) {
            batch.clear();
            for (; more && batch.size() < batchSize; more = reader.next())
                batch.append(Entry{reader.line().toByteArray(), {}, Exchange::Pricat::LineKind::Other, reader.number(),
                                   reader.offset(), reader.tooLong(), false});
            if (batch.isEmpty()) break;
            if (firstLoad()) {
                if (!more) settings.lastBatch();
                Transaction tx(db_);
                lockNumbering(db_, u"aggiornamenti", 0);
                writes_.beginBatch();
                processBatch(batch);
                tx.commit();
                settings.committed();
                writes_.commit();
                committedLine_ = batch.last().number;
                committedOffset_ = batch.last().offsetAfter;
            } else {
                processBatch(batch);
            }
        }
        if (reader.failed()) {
            report_.line(u"Errore di lettura dell'archivio: "_s + reader.errorString());
            throw Stopped();
        }
    } catch (const Stopped&) {
        fileTx.reset();
        writes_.rollback();
        result_.outcome = reader.failed() ? ImportResult::Outcome::Failed : ImportResult::Outcome::Stopped;
    } catch (const DbError& e) {
        fileTx.reset();
        writes_.rollback();
        const auto* store = dynamic_cast<const StoreError*>(&e);
        // In the program's words; what the database said goes to the caller's log.
        QString text = u"Errore del database: "_s + e.userText();
        result_.detail = e.fullText();
        const qint64 line = store ? store->line() : current_;
        report_.line(line > 0 ? onLine(text, line) : text);
        result_.outcome = ImportResult::Outcome::Failed;
    }

    // The caller's own writes go with the file's; what they throw is the caller's.
    if (fileTx && result_.outcome == ImportResult::Outcome::Done) {
        if (o_.beforeCommit) o_.beforeCommit(db_);
        fileTx->commit();
        writes_.commit();
    }
    settings.endBatches();
    search.restore();
    if (result_.outcome != ImportResult::Outcome::Done) stopLines();
    if (result_.outcome == ImportResult::Outcome::Done) {
        const qint64 distributors = baseSenzaDistributore_ + writes_.withoutDistributor();
        const qint64 publishers = baseSenzaEditore_ + writes_.withoutPublisher();
        if (distributors > 0)
            report_.line(u"TITOLI CON CODICE DISTRIBUTORE SENZA CORRISPONDENZA: "_s + n(distributors));
        if (publishers > 0) report_.line(u"TITOLI CON CODICE EDITORE SENZA CORRISPONDENZA: "_s + n(publishers));
    }
    if (!firstLoad()) {
        if (result_.outcome == ImportResult::Outcome::Done) {
            result_.riepilogo = pending_;
            if (totali) {
                totali->nuovi += pending_.nuovi;
                totali->aggiornati += pending_.aggiornati;
                totali->scartati += pending_.scartati;
            }
        } else {
            result_.numeroTestata.reset();
        }
    } else if (result_.outcome != ImportResult::Outcome::Done && committedLine_ > 0) {
        const QFileInfo now(o_.path);
        result_.resume = ImportResume{o_.path,          committedLine_, committedOffset_,
                                      now.size(),       now.lastModified(),
                                      baseSenzaEditore_ + writes_.withoutPublisher(),
                                      baseSenzaDistributore_ + writes_.withoutDistributor()};
    }
    result_.riepilogo.senzaEditore = baseSenzaEditore_ + writes_.withoutPublisher();
    result_.riepilogo.senzaDistributore = baseSenzaDistributore_ + writes_.withoutDistributor();
    report_.progress(result_.outcome == ImportResult::Outcome::Done ? size : reader.offset());
    report_.flush();
    return result_;
}

} // namespace

bool resumeFits(const ImportResume& resume)
{
    const QFileInfo info(resume.path);
    return info.exists() && info.size() == resume.size && info.lastModified() == resume.modified;
}

ImportResult elabora_file(Database& db, const ImportOptions& options, ImportSink& sink, TotaliAggiornamento* totali)
{
    return Import(db, options, sink).execute(totali);
}

} // namespace Exchange
