#pragma once
// The catalogue-service ("Arianna") settings row `parametri_arianna`: the
// house's FTP account at the service and its codes there. The password is
// kept encrypted with the installation's key (session/secrets.h) and is held in
// the clear in memory only, by whoever sends it to the server; a password an
// older installation stored in the clear is still read.

#include <QList>
#include <QString>
#include <optional>

class Database;
class SecretBox;

namespace Exchange {

struct ParametriArianna {
    QString codice_produttore;
    QString ean_arianna;    // the shop's code at the service
    QString sito_ftp;       // host name, "host:port" for a port other than 21
    QString utenza_ftp;
    QString password;       // in the clear, in memory only
    QString cartella;
    QString cartella_l;

    // The host and port of `sito_ftp`.
    QString ftpHost() const;
    int ftpPort() const;
};

// An ISBN partition of the row: its number (1 to 10), its text and the
// length typed beside it.
struct PartizioneIsbn {
    int numero = 0;
    QString testo;
    qint16 lunghezza = 0;
};

// What a save writes besides the codes and the account.
struct SalvataggioArianna {
    // Written in pairs; the partitions not listed stay as they are.
    QList<PartizioneIsbn> partizioni;
    // The stored password stays as it is (nothing typed in its box).
    bool passwordInvariata = false;
};

// The first row of the table; nullopt when the table has none.
std::optional<ParametriArianna> leggiParametriArianna(Database& db, const SecretBox& secrets);

// The ten partitions of the first row, index 0 for partition 1; a null
// partition is nullopt. Empty when the table has no row.
QList<std::optional<QString>> leggiPartizioniArianna(Database& db);

// Writes the codes and the account into the row (the first one, or a new
// one), the password encrypted, and the partitions `extra` lists; one
// transaction. Host, user, password and folders are cut to 20 characters.
void salvaParametriArianna(Database& db, const SecretBox& secrets, const ParametriArianna& p,
                           const SalvataggioArianna& extra = {});

} // namespace Exchange

namespace Exchange::Arianna {
inline const QString kCodiceProduttoreInvalido = QStringLiteral("Codice Produttore invalido");
inline const QString kCodiceAriannaInvalido = QStringLiteral("Codice Arianna invalido");
inline const QString kParametriAggiornati = QStringLiteral("I parametri Arianna sono stati aggiornati");

// A code of the exchange: 13 digits whose last is the EAN-13 check digit of
// the first 12 (as crea_ean_interno completes them).
bool codiceValido(const QString& codice);
// The first refusal of the two codes, already trimmed: the producer code is
// checked first, the recipient code only when the first passes.
std::optional<QString> controllaCodici(const QString& produttore, const QString& destinatario);
} // namespace Exchange::Arianna
