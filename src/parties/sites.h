#pragma once
// Delivery sites of a customer (`sedi`) and of a distributor (`sedid`): rows
// keyed by their owner's code and a site number within it. The windows that
// list, edit and pick them call these and show what comes back; no widgets.

#include "core/refusal.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class Database;
class Schema;

namespace Parties {

// Which sites: the table and its owner's columns.
struct SiteOwner {
    QString table;        // "sedi"
    QString ownerField;   // "codcliente": the owner's code, first part of the key
    QString ownerName;    // "dsccliente": the owner's name when the site was made, 45 characters
    QString master;       // "clienti"
    QString masterKey;    // "codcliente"
    QString masterName;   // "dsccliente"
};
const SiteOwner& customerSites();
const SiteOwner& distributorSites();

// Messages of the site windows.
inline const QString kSedeClienteMancante = QStringLiteral("Il campo Cliente deve essere inserito !!!");
inline const QString kSedeMancante = QStringLiteral("Il campo Sede deve essere inserito !!!");
inline const QString kSedeCodiceErrato = QStringLiteral("Il Codice Sede deve essere un numero da 1 a 32767 !!!");
inline const QString kSedeCodiceUsato = QStringLiteral("Il Codice Sede è già stato utilizzato !!!");
inline const QString kSedeDomanda = QStringLiteral("Sei sicuro di voler cancellare questa Sede ...");
inline const QString kSedeInUso = QStringLiteral("Questa Sede non può essere eliminata perchè ha dei movimenti in scadenze ...");

// The number a new site of `owner` gets: its highest plus one (1 when it has
// none); numbers freed by deleted sites are not given again.
qint16 nextSiteCode(Database& db, const SiteOwner& sites, qint64 owner);

// The site's row by lower-case column names; nullopt when there is none.
std::optional<QVariantMap> readSite(Database& db, const SiteOwner& sites, qint64 owner, qint64 code);

// The site number typed in a box: a whole number from 1 to 32767, else nullopt.
std::optional<qint16> siteCode(const QString& typed);

// Adds a site of `owner` under the typed number, with the owner's name (all
// 45 characters) and `values` (the columns every save writes). A number that
// is not a valid site number, or that the owner already uses (also when
// another workstation has just taken it), is refused on "codsed" and nothing
// is written.
std::optional<Refusal> addSite(Database& db, const SiteOwner& sites, qint64 owner, const QString& ownerName,
                               const QString& typedCode, const QVariantMap& values);

// Rewrites `values` of the site; its key and owner's name stay. False when
// the site is gone.
bool changeSite(Database& db, const SiteOwner& sites, qint64 owner, qint64 code, const QVariantMap& values);

// Saves the site a window opened on `code`: changes it when it is there at
// the moment of the save, otherwise adds it under the typed number, which
// `code` then takes.
std::optional<Refusal> storeSite(Database& db, const SiteOwner& sites, qint64 owner, const QString& ownerName,
                                 qint64& code, const QString& typedCode, const QVariantMap& values);

enum class SiteDeletion { Deleted, InUse, Missing };
// Deletes the site unless a document names it (the references to the pair
// declared with the schema).
SiteDeletion deleteSite(Database& db, const Schema& schema, const SiteOwner& sites, qint64 owner, qint64 code);

// What a pick-list hands back for a chosen site: the site's row, the owner's
// current name, and, for a customer, its discount and price list with that
// list's description ("dsclistino"). nullopt when the site is gone.
std::optional<QVariantMap> siteChoice(Database& db, const SiteOwner& sites, qint64 owner, qint64 code);

} // namespace Parties
