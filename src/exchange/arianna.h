#pragma once
// The catalogue-service ("Arianna") settings row `parametri_arianna`: the
// house's FTP account at the service and its codes there. The password is
// kept encrypted with the installation's key (session/secrets.h) and is held in
// the clear in memory only, by whoever sends it to the server; a password an
// older installation stored in the clear is still read.

#include <QString>
#include <optional>

class Database;
class SecretBox;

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

// The first row of the table; nullopt when the table has none.
std::optional<ParametriArianna> leggiParametriArianna(Database& db, const SecretBox& secrets);

// Writes the codes and the account into the row (the first one, or a new
// one), the password encrypted; the ISBN partitions stay as they are.
void salvaParametriArianna(Database& db, const SecretBox& secrets, const ParametriArianna& p);
