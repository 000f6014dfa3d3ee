#pragma once
// The sales clerks of a company data database (`commessi`): a name, a
// password kept as a salted hash (only its first ten characters count, as for
// the operators), and thirteen rights flags stored as "Si" or "No".

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
class Schema;

namespace Shell {

struct ListItem;

// The rights fields in the order of their check boxes Check1 .. Check13.
const QStringList& clerkRights();

struct Clerk {
    qint16 codcommesso = 0;
    QString dsccommesso;
    QString password;              // stored hash (or a clear password of an older row)
    QHash<QString, bool> diritti;  // rights field -> granted ("Si")
};

// Every clerk, by name.
QList<ListItem> clerkList(Database& db);
std::optional<Clerk> loadClerk(Database& db, qint16 codcommesso);

// The code the next clerk gets: the highest + 1, 1 on an empty table.
qint16 nextClerkCode(Database& db);

// Adds a clerk; its code is taken inside the saving transaction. Returns it.
qint16 addClerk(Database& db, const QString& name, const QString& password, const QHash<QString, bool>& diritti);

// Rewrites name and rights, and the password when a new one is given; false
// when the clerk is not there.
bool updateClerk(Database& db, qint16 codcommesso, const QString& name, const std::optional<QString>& newPassword,
                 const QHash<QString, bool>& diritti);

// The typed password is the clerk's (an empty stored password takes an
// empty entry).
bool clerkPasswordMatches(const Clerk& clerk, QStringView typed);

struct ClerkDeletion {
    enum Outcome { Deleted, NotFound, InUse };
    Outcome outcome = NotFound;
};
// Deletes the clerk unless a registered reference still uses it.
ClerkDeletion deleteClerk(Database& db, const Schema& schema, qint16 codcommesso);

} // namespace Shell
