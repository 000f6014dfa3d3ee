/*
 * Reads catalogue records into title changes held in memory, one batch at a time, and hands them
 * to the store in file order. load() comes first, because publishers, mappings and participants
 * are answered from its hashes rather than from the database. In a batch, beginBatch() precedes
 * findTitles(), which fills the hash that title() searches and that updateTitle() and addTitle()
 * change; write() then empties it. State has two levels: what committed batches left, and a
 * pending set that commit() merges or rollback() drops. In a first load, sorted fingerprints of
 * the run's own codes spare most look-ups of new titles.
 */
#include "exchange/titlewrites.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "common/stock.h"
#include "titles/titleprice.h"
#include "titles/titlerecord.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace Exchange::CatalogueMessages;

namespace Exchange {

namespace {

// Codes compare without their trailing blanks.
QString codeKey(QStringView code)
{
    return rightTrimmed(code);
}

// A name as read: an empty column is an empty name.
QString textOf(const QVariant& v)
{
    const QString s = v.toString();
    return s.isNull() ? u""_s : s;
}

// Publisher names compare whatever their case and trailing blanks.
QString nameKey(QStringView name)
{
    return rightTrimmed(name).toUpper();
}

// Stored codes of a title: the code, and the code filled with blanks to the
// width of the column, bound the forms a title code may be stored in.
constexpr int kCodeWidth = 15;
// The record's texts a title takes.
const OutsideField& titolo()
{
    // The static reference makes the search by name happen once, at the first call, and not while
    // the program's globals are being initialised.
    static const OutsideField& f = Exchange::Pricat::recordField(u"titolo");
    return f;
}
const OutsideField& autore()
{
    static const OutsideField& f = Exchange::Pricat::recordField(u"autore");
    return f;
}
const OutsideField& collana()
{
    static const OutsideField& f = Exchange::Pricat::recordField(u"collana");
    return f;
}

// Codes looked up in one statement.
constexpr qsizetype kCodesPerLookup = 200;

// A code's fingerprint among those a first load stored: two codes of the
// same fingerprint are both looked up, so a clash costs a look-up, never a
// title.
quint64 fingerprint(QStringView key)
{
    // The fixed seed makes equal codes give equal fingerprints throughout the run. The key has to
    // come without trailing blanks, or the same title would hash to two values.
    return quint64(qHash(key, size_t(0x51a7c0de)));
}

} // namespace

// The checks run in order (damaged code, price, pieces) and the first that fails fills `refusal`.
// An empty `refusal` means the record may be applied. A price that is merely kept() is not a
// refusal and passes through.
RecordNumbers recordNumbers(const Exchange::Pricat::Line& r, ImportMode mode)
{
    RecordNumbers n;
    if (const QString damaged = Exchange::Pricat::damagedCode(r); !damaged.isEmpty()) {
        n.refusal = damaged + u": titolo non elaborato"_s;
        return n;
    }
    n.price = Exchange::Pricat::coverPrice(r);
    if (n.price.refused()) {
        n.refusal = refusedField(u"Prezzo"_s, r.field(Exchange::Pricat::kCoverPrice), n.price) +
                    u": titolo non elaborato"_s;
        return n;
    }
    // In a first load `pieces` keeps its default of 1, and a bad number of pieces does not stop
    // the record.
    if (mode != ImportMode::Update) return n;   // the first load writes no service fields
    const FieldNumber pieces = Exchange::Pricat::pieces(r);
    if (pieces.refused())
        n.refusal = refusedField(u"Numero pezzi"_s, r.field(Exchange::Pricat::kPieces), pieces) +
                    u": titolo non elaborato"_s;
    else
        n.pieces = qint32(pieces.whole());
    return n;
}

// The run's look-ups: what the database held when the run began, and what
// the batch in progress has added (kept by commit, dropped by rollback).
struct TitleWrites::Lookups {
    // A `codiceKv` of 0 means that the publisher is still to be found, or created, by name;
    // resolvePublisher() does this at the next record with the code.
    struct Mapping {
        QString dscEditore;
        qint32 codiceKv = 0;
    };
    struct Publisher {
        QString dscEditore, dscdistrib;
        double sconto = 0;
        std::optional<double> scoven;
    };

    // Each hash the run can add to has a `new` twin for the batch in progress. Keys are codes
    // without trailing blanks.
    QHash<QString, Mapping> mappings, newMappings;
    // The house publisher a service publisher code came to through its
    // mapping row: the same for every later record of the code.
    QHash<QString, RecordPublisher> resolved, newResolved;
    // These two have no twin, because the run only reads them.
    QHash<QString, QString> producers, participants;
    QHash<QString, qint32> byName, newByName;
    QHash<qint32, Publisher> byCode, newByCode;
    // The highest publisher code in use, committed and with the batch's additions; crea_editore()
    // starts from the second plus one.
    qint32 highest = 0, newHighest = 0;

    // The batch's additions are searched first, so they win over a held entry with the same key.
    // The pointer leads into the hash and holds only until that hash changes.
    template <class T, class K>
    static const T* find(const QHash<K, T>& added, const QHash<K, T>& held, const K& key)
    {
        if (auto it = added.constFind(key); it != added.cend()) return &*it;
        if (auto it = held.constFind(key); it != held.cend()) return &*it;
        return nullptr;
    }

    void load(Database& db)
    {
        Query m = run(db, u"SELECT cod_ari, dsceditore, codice_kv FROM editori_arianna"_s);
        while (m.next())
            mappings.insert(codeKey(m.text(u"cod_ari"_s)),
                            {textOf(m.value(u"dsceditore"_s)), qint32(m.integer(u"codice_kv"_s))});
        // A code met twice once its blanks are gone: the first in code order.
        for (const auto& [table, into] :
             {std::pair{u"produttori"_s, &producers}, std::pair{u"partecipanti"_s, &participants}}) {
            Query q = run(db, u"SELECT codice, descrizione FROM %1 ORDER BY codice"_s.arg(table));
            while (q.next()) {
                const QString key = codeKey(q.text(u"codice"_s));
                if (!into->contains(key)) into->insert(key, textOf(q.value(u"descrizione"_s)));
            }
        }
        // The order by code decides which publisher a repeated name leads to: with "Alfa" as 12
        // and "ALFA " as 40, both give the key "ALFA" and 12 is kept. Both stay reachable by code.
        Query e =
            run(db, u"SELECT codeditore, dsceditore, dscdistrib, sconto, scoven FROM editori ORDER BY codeditore"_s);
        while (e.next()) {
            const auto code = qint32(e.integer(u"codeditore"_s));
            Publisher p{textOf(e.value(u"dsceditore"_s)), textOf(e.value(u"dscdistrib"_s)), e.number(u"sconto"_s),
                        std::nullopt};
            if (!e.isNull(u"scoven"_s)) p.scoven = e.number(u"scoven"_s);
            byCode.insert(code, p);
            const QString key = nameKey(p.dscEditore);
            if (!byName.contains(key)) byName.insert(key, code);   // the first of a name is the one found
            highest = std::max(highest, code);
        }
        // Without this the first publisher created would try code 1, whatever the table holds.
        newHighest = highest;
    }

    const Mapping* mapping(const QString& key) const { return find(newMappings, mappings, key); }
    const RecordPublisher* resolution(const QString& key) const { return find(newResolved, resolved, key); }
    const Publisher* publisher(qint32 code) const { return find(newByCode, byCode, code); }
    std::optional<qint32> publisherByName(const QString& name) const
    {
        const QString key = nameKey(name);
        if (const qint32* c = find(newByName, byName, key)) return *c;
        return std::nullopt;
    }
    const QString* producer(const QString& key) const
    {
        auto it = producers.constFind(key);
        return it == producers.cend() ? nullptr : &*it;
    }
    const QString* participant(const QString& key) const
    {
        auto it = participants.constFind(key);
        return it == participants.cend() ? nullptr : &*it;
    }

    // Lets later records of the same batch find the new publisher by name and by code without
    // another query. Its discounts are 0, so calcola_prezzi() adds none to a title that has none
    // of its own.
    void addPublisher(qint32 code, const QString& name)
    {
        newByCode.insert(code, Publisher{name, u" "_s, 0, 0.0});
        newByName.insert(nameKey(name), code);
        newHighest = std::max(newHighest, code);
    }

    void commit()
    {
        mappings.insert(newMappings);
        resolved.insert(newResolved);
        byName.insert(newByName);
        byCode.insert(newByCode);
        // This has to precede rollback(), which sets `newHighest` back to `highest`. With 120 held
        // and 121 and 122 added, `highest` becomes 122 here and the reset then changes nothing; in
        // the other order both codes would be forgotten.
        highest = newHighest;
        rollback();
    }
    void rollback()
    {
        newMappings.clear();
        newResolved.clear();
        newByName.clear();
        newByCode.clear();
        // The codes given out in the abandoned batch become free again, as their rows go with the
        // database transaction.
        newHighest = highest;
    }
};

// The figures `calcola_prezzi` works on.
struct TitleWrites::Prices {
    // `cover`, `extra` and the discounts go in; `costo`, `cosmp` and `przpub` come out. The first
    // three discounts lower the cost, `sconto` the public price. updateTitle() fills this by
    // position, so the order of the members matters.
    Currency cover, przpub, costo, cosmp, extra;
    double sco1 = 0, sco2 = 0, sco3 = 0, sconto = 0;
};

TitleWrites::TitleWrites(Database& db, ImportMode mode, QDate today)
    : db_(db), mode_(mode), today_(today), store_(db), lookups_(std::make_unique<Lookups>()),
      onlyOwn_(mode == ImportMode::FirstLoad)
{
}

// Defined here because the unique pointers need the complete types `Lookups` and `Query` to delete
// them, and the header only declares both.
TitleWrites::~TitleWrites() = default;

void TitleWrites::load()
{
    *lookups_ = Lookups();
    lookups_->load(db_);
}

// Has to run before the batch writes titles, because the count is compared with `ownStored_`,
// which holds committed titles only. Once the answer is no it stays no for the rest of the run,
// and in update mode it is no from the start.
void TitleWrites::beginBatch()
{
    if (!onlyOwn_) return;
    // The lock comes before the count, or a title could slip in between the two. This mode stops
    // other writers until the transaction ends but lets plain reads go on.
    if (db_.engine() == Engine::Postgres) db_.execute(u"LOCK TABLE articoli IN SHARE ROW EXCLUSIVE MODE"_s);
    // With 1000 titles committed by the run, a count of 1000 keeps the shortcut; 1001 means that
    // another writer added one, and the fingerprints are given up.
    onlyOwn_ = scalar(db_, u"SELECT COUNT(*) FROM articoli"_s).toLongLong() == ownStored_;
    if (!onlyOwn_) ownCodes_ = {};   // every code is looked up from here on
}

void TitleWrites::expectTitles(qint64 records)
{
    // Room taken once spares the copy of the whole vector that each growth would need. A negative
    // count is taken as 0.
    if (onlyOwn_) ownCodes_.reserve(size_t(std::max<qint64>(records, 0)));
}

// The codes have to come without trailing blanks: they are compared with keys that codeKey() has
// trimmed, both in `titles_` and among the fingerprints. A code with no stored title simply gets
// no entry, which title() later reports as nullptr.
void TitleWrites::findTitles(const QStringList& codes)
{
    titles_.reserve(titles_.size() + codes.size());   // the batch's titles, without growing step by step
    QStringList wanted;
    QSet<QString> asked;
    // Only the run's own titles stored: a code none of them has is new.
    const auto stored = [this](const QString& c) {
        // The binary search relies on commit() keeping `ownCodes_` sorted. Titles already written
        // but not yet committed are not in it, so the next batch's look-ups have to follow
        // commit().
        return !onlyOwn_ || std::binary_search(ownCodes_.cbegin(), ownCodes_.cend(), fingerprint(c));
    };
    for (const QString& c : codes)
        if (!titles_.contains(c) && !asked.contains(c) && stored(c)) {
            wanted.append(c);
            asked.insert(c);
        }
    if (wanted.isEmpty()) return;
    const auto take = [this, &asked](QSqlQuery& q) {
        while (q.next()) {
            const QString stored = q.value(0).toString();
            const QString key = codeKey(stored);
            // Two stored rows can differ only in trailing blanks and share a key. The first in the
            // order of the query is kept, and a title already changed in this batch is not
            // overwritten by its stored state.
            if (titles_.contains(key) || !asked.contains(key)) continue;
            CatalogueTitle t;
            // The code stays as stored, blanks included, while the key of the hash has none.
            t.codart = stored;
            t.stored = true;
            // Columns are read by position, so these indexes have to follow the SELECT list below.
            t.prezzo = currencyFromVariant(q.value(1));
            t.przpub = currencyFromVariant(q.value(2));
            t.costo = currencyFromVariant(q.value(3));
            t.cosmp = currencyFromVariant(q.value(4));
            t.addiziona = currencyFromVariant(q.value(5));
            t.sco1 = q.value(6).toDouble();
            t.sco2 = q.value(7).toDouble();
            t.sco3 = q.value(8).toDouble();
            t.sconto = q.value(9).toDouble();
            titles_.insert(key, t);
        }
        // Releases the result so that the kept statement can be run again for the next code or
        // group.
        q.finish();
    };
    const QString select = u"SELECT codart, prezzo, przpub, costo, cosmp, addiziona, sco1, sco2, sco3, sconto "
                           "FROM articoli WHERE "_s;
    if (db_.engine() == Engine::Sqlite) {
        // In the same process a look-up a code costs less than a long statement.
        if (!findStatement_)
            findStatement_ = std::make_unique<Query>(db_, select + codeCondition(u"codart"_s) + u" ORDER BY codart"_s);
        for (const QString& code : std::as_const(wanted)) {
            findStatement_->bind(codeValues(TitleCode::of(code))).exec();
            take(findStatement_->raw());
        }
        return;
    }
    // On a server, a group of codes a round trip, each in the two forms its
    // writers store it in: as it is, and filled with blanks to the column's width.
    if (!findStatement_) {
        // 200 codes in two forms make 400 marks. The number is fixed so that one prepared
        // statement serves every group.
        const QString marks = QStringList(2 * kCodesPerLookup, u"?"_s).join(u',');
        findStatement_ = std::make_unique<Query>(db_, select + u"codart IN (%1) ORDER BY codart"_s.arg(marks));
    }
    // Planned for the table as it is now: a plan kept from when the run
    // began would read a first load's growing table from end to end.
    const QVariant planning = scalar(db_, u"SELECT current_setting('plan_cache_mode')"_s);
    scalar(db_, u"SELECT set_config('plan_cache_mode', 'force_custom_plan', false)"_s);
    // For 450 codes the statement runs three times, from 0, 200 and 400. The last group has 50
    // codes of its own and binds the last code for the other 150 places, which adds no rows, since
    // a repeated value in an IN list changes nothing.
    for (qsizetype from = 0; from < wanted.size(); from += kCodesPerLookup) {
        QSqlQuery& q = findStatement_->raw();
        for (qsizetype k = 0; k < kCodesPerLookup; ++k) {
            // A short last group asks for its last code again.
            const QString& code = wanted.at(std::min(from + k, wanted.size() - 1));
            q.bindValue(int(2 * k), code);
            q.bindValue(int(2 * k + 1), fixedText(code, kCodeWidth));
        }
        findStatement_->exec();
        take(q);
    }
    // The setting was changed for the session, not just the transaction, so the earlier value is
    // put back for the connection's other statements.
    scalar(db_, u"SELECT set_config('plan_cache_mode', :v, false)"_s, {{u"v"_s, planning}});
}

// The order of `forms` is the order of preference. The pointer leads into `titles_`: findTitles()
// and addTitle() may move the entries and write() removes them, so it must not be kept across
// those calls.
CatalogueTitle* TitleWrites::title(const QStringList& forms)
{
    for (const QString& code : forms)
        if (auto it = titles_.find(code); it != titles_.end()) return &*it;
    return nullptr;
}

// Returns the code of the publisher with this name, creating it if need be, or nothing when the
// codes have run out. Names are compared by their first 45 characters, without regard to case or
// trailing blanks, so longer names that differ only after that share one publisher.
std::optional<qint32> TitleWrites::crea_editore(const QString& nome)
{
    const QString seek = nome.left(45);
    if (const std::optional<qint32> code = lookups_->publisherByName(seek)) return code;
    const QString name = mode_ == ImportMode::FirstLoad ? seek.toUpper() : seek;
    qint32 code = lookups_->newHighest + 1;
    // Example: with 120 the highest known, 121 is tried. If it is taken and the table now reaches
    // 123, the next try is 124. Taking the larger of the two numbers makes the code grow at every
    // turn, so the loop ends at the limit at the latest.
    for (;;) {
        if (code > kUltimoCodiceEditore) return std::nullopt;
        if (store_.addPublisher(code, name)) break;
        // Another workstation took the code meanwhile: the next free one.
        code = std::max<qint32>(code, qint32(scalar(db_, u"SELECT MAX(codeditore) FROM editori"_s).toLongLong())) + 1;
    }
    lookups_->addPublisher(code, name);
    return code;
}

// Tries, in order, the code's earlier resolution, its mapping row, the producers, and the
// participants by field 14; failing all, the name is "-", so that all such codes share one
// publisher. Only the last three ways out store a new mapping row.
RecordPublisher TitleWrites::resolvePublisher(const Exchange::Pricat::Line& record)
{
    const bool upper = mode_ == ImportMode::FirstLoad;
    const auto read = [upper](const QString& name) { return upper ? name.toUpper() : name; };
    const QString codAri = record.field(15);
    const QString key = codeKey(codAri);
    if (const RecordPublisher* known = lookups_->resolution(key)) return *known;
    RecordPublisher p;
    if (const Lookups::Mapping* m = lookups_->mapping(key)) {
        p.name = read(m->dscEditore);
        p.code = m->codiceKv;
        if (p.code == 0) {
            const std::optional<qint32> made = crea_editore(p.name);
            // Nothing is remembered for a refused code, so a later record with it goes through the
            // same steps again.
            if (!made) return RecordPublisher{0, p.name, true};
            p.code = *made;
        }
        lookups_->newResolved.insert(key, p);
        return p;
    }
    bool unknown = false;
    if (const QString* producer = lookups_->producer(key)) {
        p.name = read(*producer);
    } else {
        const QString field14 = record.isEmpty(14) ? u"0000000000000"_s : record.field(14);
        if (const QString* participant = lookups_->participant(codeKey(field14))) {
            p.name = read(*participant);
        } else {
            p.name = u"-"_s;
            unknown = true;
        }
    }
    const std::optional<qint32> made = crea_editore(p.name);
    if (!made) return RecordPublisher{0, p.name, true};
    p.code = *made;
    // Counted once for each code, not for each record: the mapping added below answers the later
    // ones. A record refused above is not counted.
    if (unknown) ++pendingWithoutPublisher_;
    const QString stored = p.name.left(50);
    store_.addMapping(codAri, stored);
    // Code 0 sends the next record with this code through the mapping branch, where the name finds
    // the publisher just made and the result goes into `newResolved`; from the third record on,
    // that answers at once. The 50 characters stored cover the 45 that crea_editore() compares.
    lookups_->newMappings.insert(key, Lookups::Mapping{stored, 0});
    return p;
}

RecordDistributor TitleWrites::lookupDistributor(const Exchange::Pricat::Line& record)
{
    if (const QString* participant = lookups_->participant(codeKey(record.field(6))))
        return RecordDistributor{*participant, kDistributoreArianna};
    // Unlike the publisher count, this one grows with every record whose distributor is not found.
    ++pendingWithoutDistributor_;
    return RecordDistributor{};
}

// Works out cost and public price from the cover price and the publisher's discounts. When the
// publisher is not in the look-ups it adds a line for the register and returns false with the
// prices and names untouched, and the caller falls back on the cover price.
bool TitleWrites::calcola_prezzi(qint32 house, Prices& p, QString& publisherName, QString& distributorName)
{
    const Lookups::Publisher* e = lookups_->publisher(house);
    if (!e) {
        lines_.append(kEditoreAssente.arg(house));
        return false;
    }
    publisherName = e->dscEditore;
    // A publisher made by an import holds one blank: no distributor.
    if (!Exchange::Pricat::trimBlanks(e->dscdistrib).isEmpty()) distributorName = e->dscdistrib;
    // The title's own discounts win; the publisher's fill in only where the title has 0, so a 0 on
    // the title cannot mean "no discount". The values used go back to the caller through `p`.
    if (p.sco1 == 0) p.sco1 = e->sconto;
    if (p.sconto == 0 && e->scoven) p.sconto = *e->scoven;
    const double discounts[3]{p.sco1, p.sco2, p.sco3};
    p.costo = Titles::costoFinito(p.cover, discounts, Titles::ScontoMerce{}, p.extra);
    p.cosmp = p.costo;
    // A cover of 20.00 with a `sconto` of 15 gives 20.00 - 3.00 = 17.00 before the ending is
    // adjusted. The flag looks at the whole part of the cover, not of the result: 10.50 gives
    // false, 11.00 gives true.
    const Currency pub = p.cover - Currency::fromDouble(p.cover.toDouble() * p.sconto / 100);
    p.przpub = priceEnding(pub, p.cover.wholeFloor() > 10);
    return true;
}

// Fields that are empty in the record leave their optional as it was, so an earlier record's value
// in the same batch survives. Only `numero` is set each time, which is why callers use this in
// update mode alone, where recordNumbers() has read it.
void TitleWrites::campi_arianna(CatalogueTitle& t, const Exchange::Pricat::Line& r, const RecordNumbers& numbers) const
{
    AriannaFields& a = t.arianna;
    const auto take = [&r](std::optional<QString>& into, QStringView name) {
        const OutsideField& f = Exchange::Pricat::recordField(name);
        if (!r.isEmpty(f.at)) into = Exchange::Pricat::fieldText(r, f);
    };
    take(a.tipo, u"tipo");
    a.numero = numbers.pieces;
    take(a.statoed, u"stato editoriale");
    take(a.datapub, u"data di pubblicazione");
    take(a.datafuoricat, u"data fuori catalogo");
    take(a.dispo, u"disponibilità");
    take(a.dettagli, u"dettagli");
    take(a.ordina, u"ordinabilità");
    take(a.dataprev, u"data prevista");
    take(a.ristampa, u"ristampa");
}

// Texts, discounts and VAT code are taken only when the price changes and the publisher can be
// priced by. With an unchanged price only the publisher code, the kind and, in update mode, the
// service fields follow the record.
void TitleWrites::updateTitle(CatalogueTitle& t, const Exchange::Pricat::Line& r, const RecordPublisher& publisher,
                              const RecordNumbers& numbers, qint64 line)
{
    // A record without a price leaves the stored one as it is.
    const Currency cover = numbers.price.kept() ? t.prezzo : numbers.price.value;
    if (t.prezzo != cover) {
        Prices p{cover, t.przpub, t.costo, t.cosmp, t.addiziona, t.sco1, t.sco2, t.sco3, t.sconto};
        QString publisherName = publisher.name, distributorName;
        if (publisher.code >= 1 && calcola_prezzi(publisher.code, p, publisherName, distributorName)) {
            t.costo = p.costo;
            t.cosmp = p.cosmp;
            t.przpub = p.przpub;
            // An empty title in the record leaves the description alone, whereas author and series
            // are taken without that check.
            if (!r.isEmpty(titolo().at)) t.desart = Exchange::Pricat::fieldText(r, titolo());
            t.autore = Exchange::Pricat::fieldText(r, autore());
            t.collana = Exchange::Pricat::fieldText(r, collana());
            t.prezzo = cover;
            t.sco1 = p.sco1;
            t.sco2 = p.sco2;
            t.sco3 = p.sco3;
            t.sconto = p.sconto;
            t.ivart = Exchange::Pricat::vatCode(r.field(33));
        } else {
            // No house publisher to price by: the cover price throughout.
            t.prezzo = t.costo = t.cosmp = t.przpub = cover;
        }
        t.prices = true;
    }
    // Code 0 stands for no publisher and must not replace the one the title has.
    if (publisher.code != 0) t.codedi = publisher.code;
    t.tipo = u"KV"_s;
    if (mode_ == ImportMode::Update) campi_arianna(t, r, numbers);
    t.changed = true;
    // A title met more than once in a batch takes the line of its last record, which sets its
    // place in write().
    t.line = line;
}

// The caller should have asked title() first, since an entry already under `code` would be
// replaced. A false result leaves `titles_` alone, but a publisher or mapping row that
// resolvePublisher() added for the record stays in the batch.
bool TitleWrites::addTitle(const QString& code, const Exchange::Pricat::Line& r, const RecordPublisher& publisher,
                           const RecordDistributor& distributor, const RecordNumbers& numbers, qint64 line)
{
    Prices p;
    p.cover = numbers.price.kept() ? Currency() : numbers.price.value;   // no price: no new title
    p.przpub = p.cover;
    QString kind = u"AN"_s;
    QString publisherName = publisher.name, distributorName;
    bool priced = false;
    if (publisher.code >= 1) {
        // The kind depends on the record having a publisher code, and stays "AE" even if
        // calcola_prezzi() then finds no such publisher.
        kind = u"AE"_s;
        priced = calcola_prezzi(publisher.code, p, publisherName, distributorName);
    }
    if (!priced) p.costo = p.cosmp = p.przpub = p.cover;
    const QString desart = Exchange::Pricat::fieldText(r, titolo());
    if (p.przpub.isZero() || Exchange::Pricat::trimBlanks(desart).isEmpty()) return false;

    CatalogueTitle t;
    t.codart = code;
    t.changed = true;
    t.line = line;
    t.desart = desart;
    t.autore = Exchange::Pricat::fieldText(r, autore());
    t.collana = Exchange::Pricat::fieldText(r, collana());
    t.datacre = Exchange::Pricat::creationDate(r.field(21));
    t.codedi = publisher.code;
    t.editore = publisherName.left(50);
    // The publisher's own distributor goes before the one named in the record. `codistrib` comes
    // from the record's look-up in both cases.
    t.distrib = distributorName.isEmpty() ? distributor.name : distributorName;
    if (t.distrib.isNull()) t.distrib = u""_s;   // no distributor: an empty name
    t.codistrib = distributor.code;
    t.prezzo = p.cover;
    t.przpub = p.przpub;
    t.costo = p.costo;
    t.cosmp = p.cosmp;
    t.ivart = Exchange::Pricat::vatCode(r.field(33));
    t.tipo = kind;
    t.sco1 = p.sco1;
    t.sco2 = p.sco2;
    t.sco3 = p.sco3;
    t.sconto = p.sconto;
    t.datreg = today_;
    if (mode_ == ImportMode::Update) campi_arianna(t, r, numbers);
    titles_.insert(code, t);
    return true;
}

void TitleWrites::write()
{
    // The pointers lead into `titles_`, which must not change until the store is done with them.
    QList<const CatalogueTitle*> rows;
    rows.reserve(titles_.size());
    for (const CatalogueTitle& t : std::as_const(titles_)) rows.append(&t);
    // In file order, so the rows go in as the records came.
    std::sort(rows.begin(), rows.end(),
              [](const CatalogueTitle* a, const CatalogueTitle* b) { return a->line < b->line; });
    store_.writeTitles(rows);
    // The fingerprints wait in `pendingOwn_` because the transaction can still fail. Only new
    // titles count: one that was already stored is in the run's total.
    if (onlyOwn_)
        for (const CatalogueTitle* t : std::as_const(rows))
            if (t->changed && !t->stored) pendingOwn_.push_back(fingerprint(codeKey(t->codart)));
    titles_.clear();
}

// To be called once the database transaction has committed, as from here on the batch's additions
// count as stored for the whole run.
void TitleWrites::commit()
{
    lookups_->commit();
    if (!pendingOwn_.empty()) {
        ownStored_ += qint64(pendingOwn_.size());
        std::sort(pendingOwn_.begin(), pendingOwn_.end());
        // Kept as a number, not an iterator, because the insertion may move the vector.
        const auto held = std::ptrdiff_t(ownCodes_.size());
        ownCodes_.insert(ownCodes_.end(), pendingOwn_.cbegin(), pendingOwn_.cend());
        // Merges two sorted runs instead of sorting everything again: {3, 9} with {1, 7} appended
        // becomes {1, 3, 7, 9}.
        std::inplace_merge(ownCodes_.begin(), ownCodes_.begin() + held, ownCodes_.end());
        pendingOwn_.clear();
    }
    withoutPublisher_ += std::exchange(pendingWithoutPublisher_, 0);
    withoutDistributor_ += std::exchange(pendingWithoutDistributor_, 0);
}

// `ownStored_` and `ownCodes_` need no undoing, since only commit() adds to them. The lines go
// too, as they tell of steps that no longer hold.
void TitleWrites::rollback()
{
    lookups_->rollback();
    pendingOwn_.clear();
    titles_.clear();
    lines_.clear();
    pendingWithoutPublisher_ = 0;
    pendingWithoutDistributor_ = 0;
}

QStringList TitleWrites::takeLines()
{
    return std::exchange(lines_, {});
}

} // namespace Exchange
