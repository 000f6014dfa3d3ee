#pragma once
// One title record of a catalogue file turned into the title catalogue: the
// record's house publisher found (through the service's publisher codes,
// its producers and its participants) or created, its distributor looked
// up, then the stored title updated or a new one prepared. The import
// engine decides which records get here; these steps decide what is
// written. No widgets here.
//
// A run loads its look-ups once (mapping rows, producers, participants,
// publishers by name and by code) and keeps what it adds in them, and the
// house publisher each service publisher code came to. The titles of a
// batch stay in memory until `write()`; `commit()` keeps the batch's
// additions to the look-ups and counts, `rollback()` forgets them, so a
// batch the database refused leaves nothing behind.
//
// A first load onto a catalogue that holds no title but those the run has
// written looks up no stored code but the run's own: it keeps a fingerprint
// of each code it stored, and a record whose code matches one is looked up
// as any other. Whether the catalogue is so is decided again in each
// batch's transaction (`beginBatch`).

#include "exchange/cataloguestore.h"
#include "exchange/pricat.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

class Database;
class Query;

namespace Exchange::CatalogueMessages {
// %1: the house publisher code.
inline const QString kEditoreAssente = QStringLiteral("Codice editore %1 non presente in tabella EDITORI");
// %1: the publisher's name.
inline const QString kCodiciEditoreEsauriti =
    QStringLiteral("Codici editore esauriti: l'editore %1 non può essere creato, titolo non elaborato");
} // namespace Exchange::CatalogueMessages

namespace Exchange {

enum class ImportMode {
    Update,      // a catalogue update file
    FirstLoad,   // the first load of a whole catalogue
};

// The house publisher of a record.
struct RecordPublisher {
    qint32 code = 0;
    QString name;
    // No code is left for the new publisher the record needs: the record
    // cannot be applied.
    bool refused = false;
};

// The distributor of a record among the service's participants.
struct RecordDistributor {
    QString name;
    qint32 code = 0;   // 9999 when found, otherwise 0
};

// The numbers of a record, read before anything of it is written: a record
// whose price (or, in the update import, number of pieces) is refused is not
// applied, and `refusal` says why for the register.
struct RecordNumbers {
    FieldNumber price;    // kept(): the stored price stays, a new title has none
    qint32 pieces = 1;
    QString refusal;
};
RecordNumbers recordNumbers(const Exchange::Pricat::Line& record, ImportMode mode);

// The code a service gives to a distributor it knows.
inline constexpr qint32 kDistributoreArianna = 9999;
// Publisher codes are 16-bit in the titles.
inline constexpr qint32 kUltimoCodiceEditore = 32767;

class TitleWrites {
public:
    TitleWrites(Database& db, ImportMode mode, QDate today);
    ~TitleWrites();
    TitleWrites(const TitleWrites&) = delete;
    TitleWrites& operator=(const TitleWrites&) = delete;

    // Reads the look-ups of the run. Throws DbError.
    void load();

    // First load, inside the batch's transaction, before its look-ups:
    // whether the catalogue holds any title the run did not write. While it
    // holds none, on PostgreSQL the table is locked against other writers
    // until the batch commits, so that no title can come in between the
    // count and the batch's own. Throws DbError.
    void beginBatch();
    // First load: the number of title records the file holds, so that the
    // run's fingerprints take their room once.
    void expectTitles(qint64 records);

    // Reads the stored titles of `codes` (title codes) that the batch does
    // not hold yet, each found by its code whatever trailing blanks it was
    // stored with. Throws DbError.
    void findTitles(const QStringList& codes);
    // The title as the batch holds it (stored, or added by an earlier
    // record) under the first of `forms` that names one; nullptr when none does.
    CatalogueTitle* title(const QStringList& forms);

    // The house publisher of the record (field 15, else 14): may add a
    // mapping row and a publisher. Throws DbError.
    RecordPublisher resolvePublisher(const Exchange::Pricat::Line& record);
    // The distributor of the record (field 6).
    RecordDistributor lookupDistributor(const Exchange::Pricat::Line& record);

    // The stored (or earlier added) title takes the record.
    void updateTitle(CatalogueTitle& title, const Exchange::Pricat::Line& record, const RecordPublisher& publisher,
                     const RecordNumbers& numbers, qint64 line);
    // Prepares the new title of `code`; it joins the batch only when its
    // public price is not 0 and its title is not blank. Returns whether it did.
    bool addTitle(const QString& code, const Exchange::Pricat::Line& record, const RecordPublisher& publisher,
                  const RecordDistributor& distributor, const RecordNumbers& numbers, qint64 line);

    // Writes the titles of the batch and forgets them. Throws StoreError.
    void write();
    void commit();
    void rollback();

    // The lines the steps had for the activity register since the last call.
    QStringList takeLines();

    // Titles whose publisher, or distributor, has no counterpart: what the
    // batches committed so far counted.
    qint64 withoutPublisher() const { return withoutPublisher_; }
    qint64 withoutDistributor() const { return withoutDistributor_; }

private:
    struct Prices;
    struct Lookups;
    std::optional<qint32> crea_editore(const QString& nome);
    bool calcola_prezzi(qint32 house, Prices& p, QString& publisherName, QString& distributorName);
    void campi_arianna(CatalogueTitle& t, const Exchange::Pricat::Line& record, const RecordNumbers& numbers) const;

    Database& db_;
    ImportMode mode_;
    QDate today_;
    CatalogueStore store_;
    std::unique_ptr<Lookups> lookups_;
    QHash<QString, CatalogueTitle> titles_;
    std::unique_ptr<Query> findStatement_;
    // First load: the catalogue holds only the run's titles (as far as the
    // last batch's transaction saw), their number, and the fingerprints of
    // their codes in order (the batch in progress apart until it commits).
    bool onlyOwn_ = false;
    qint64 ownStored_ = 0;
    std::vector<quint64> ownCodes_, pendingOwn_;
    QStringList lines_;
    qint64 withoutPublisher_ = 0, withoutDistributor_ = 0;
    qint64 pendingWithoutPublisher_ = 0, pendingWithoutDistributor_ = 0;
};

} // namespace Exchange
