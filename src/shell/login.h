#pragma once
// What the login window does with the control database, without widgets.

#include "core/fixedtext.h"
#include "db/upgrade.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class Database;
class DbError;
class Paths;
class Schema;
struct SecretStore;

namespace Shell {

struct ListItem {
    qint32 key = 0;
    QString text;
};

struct OperatorRow {
    qint16 codope = 0;
    QString desope;
    QString password;               // stored hash (or a clear password of an older installation)
    QString stato;
    QHash<QString, QString> diritti; // rights field -> its text
};

struct CompanyRow {
    qint16 codute = 0;
    QString desute;
    QString database;
};

class LoginService {
public:
    explicit LoginService(Database& client) : client_(client) {}

    QList<ListItem> operatori();   // sorted by name
    QList<ListItem> societa();     // sorted by name
    QList<ListItem> anni();        // ascending

    std::optional<OperatorRow> operatore(qint16 codope);
    std::optional<CompanyRow> societa(qint16 codute);

    enum class Password { Ok, Wrong, NoneStored };
    // Checks the typed password; writes nothing.
    Password verifica(const OperatorRow& op, QStringView typed);
    // A clear stored password that the typed one matches is rewritten as a hash.
    void proteggiPassword(const OperatorRow& op, QStringView typed);

    // Records the choice of an operator for a company (0: none) and a year.
    void scriviInizio(qint16 codope, qint16 codute, const QString& operatore, const QString& desute, qint16 anno);

    // The company's address as an older row stored it, with its PostgreSQL
    // password in the clear: stored now with the password encrypted. Nothing
    // is done for an address without a clear password, or where values
    // encrypted with a key missing here are present (a new key would leave
    // them unreadable). `dati` is the company database, looked at for such values.
    void proteggiIndirizzo(qint16 codute, const QString& stored, const Paths& paths, SecretStore dati);

    bool attivo(qint16 codope);
    void setAttivo(qint16 codope, bool attivo);

private:
    Database& client_;
};

// The working year typed at login: four digits; nullopt for anything else.
std::optional<qint16> annoContabile(const QString& text);

// The refusal of a company database that a later release of the program
// upgraded (the program on this workstation must be updated first); empty
// when this program may open it. Reads only.
QString rilascioPiuRecente(Database& dati, const Schema& schema);
QString rilascioPiuRecente(int archivio, int programma);

// Brings a company database up to the declared schema and gives it the rows
// a new company gets that it lacks, in one transaction. Throws NewerDatabase
// (nothing written) when a later release upgraded it.
UpgradeReport inserisco_nuovi_campi(Database& dati, const Schema& schema, const UpgradeProgress& progress = {});

// What the login says when the upgrade failed: another workstation's upgrade
// (one by a program that does not take turns) met it, and nothing of this
// one was written, so the login can simply be repeated; otherwise the
// failure as it is (`shown`: the failure's text as the user is told it).
inline const QString kAggiornamentoAltrove =
    QStringLiteral("ATTENZIONE !!! L'archivio della società è in aggiornamento su un'altra postazione: "
                   "attendere qualche istante e ripetere l'accesso.");
QString aggiornamentoNonRiuscito(const DbError& e, const QString& shown);

} // namespace Shell
