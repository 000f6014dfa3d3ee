#pragma once
// The company settings: the company's `utenti` row, read when the main window
// loads, under the names the rest of the system uses. Every load starts from
// the defaults, so nothing of another company stays behind.
//
// Columns of `utenti` that hold one thing each (the older rows used one
// column for two things, and are still read):
//   `arrotprz`   the rounding switch of sale prices (older rows: `soric`, which
//                is also the revenue sub-account);
//   `listino`    the company's default price list (older rows: the first two
//                characters of `codlis`, which is the cash register's port);
//   `cartellafe` the folder of the electronic-invoice files (older rows: `cc`,
//                which is the bank current account).

#include "core/fixedtext.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;
class SecretBox;

struct CompanySettings {
    FixedText<2> cod_listino;
    qint16 gruppo_clienti = 0, conto_clienti = 0;
    qint16 gruppo_fornitori = 0, conto_fornitori = 0;
    qint16 gruppo_banca = 0, conto_banca = 0;
    double sottoconto_banca = 0;
    qint16 gruppo_cassa = 0, conto_cassa = 0;
    double sottoconto_cassa = 0;
    qint16 causale_incasso = 0, causale_pagamento = 0;
    qint16 gruppo_arrot = 0, conto_arrot = 0;
    double sottoconto_arrot = 0;
    FixedText<2> iva_bolli;
    FixedText<2> iva_trasporto;
    qint16 gruppo_bolli = 0, conto_bolli = 0;
    double sottoconto_bolli = 0;
    qint16 gruppo_ricavi = 0, conto_ricavi = 0;
    double sottoconto_ricavi = 0;
    qint16 gruppo_trasporti = 0, conto_trasporti = 0;
    double sottoconto_trasporti = 0;
    qint16 gruppo_casa = 0, conto_casa = 0;
    double sottoconto_casa = 0;
    QString indirizzo_ip_cassa;
    FixedText<1> tipo_stampa_fatt;
    FixedText<1> tipo_stampa_pren;
    QString nr_editore_fisso;
    QDate scadenza_buoni;
    qint16 num_stampante1 = 0, num_stampante2 = 0;
    QString nome_stampante1;
    QString server_posta;
    QString mittente_posta;
    QString utente_posta;
    QString password_posta;     // in the clear, in memory only
    QString indirizzo_ordini;   // the order desk supplier orders are mailed to; empty: none
    FixedText<4> prefisso_file;
    FixedText<1> tipo_statistica;
    qint32 flag_attivita = 0;
    qint32 porta_stampante_fiscale = 0;
    QString pec_mittente;
    QString pec_server;
    QString pec_password;       // in the clear, in memory only
    qint32 pec_porta = 0;
    qint16 pec_ssl = 0;
    QString pec_sdi;
    QString cartella_fatture_xml;
    QString piva_trasmittente;  // who sends the electronic invoices to the exchange system
    QString indirizzo_sito;     // the web shop's address; empty: no picture addresses
    QString conto_postale;      // the postal current account, on the shipping labels
    QString tariffa_postale;    // the postal tariff authorisation printed before it
    QString messaggio1;
    QString messaggio2;
    qint16 flag_arrot_prezzi = 0;
    QString percorso_copertine;
    // The archive maintenance's settings (see `utenti`).
    QString prefisso_rete_copertine;
    QString db_trasferimento;
    QString db_editoria;
    // The outside customer database the customer import reads: a SQLite
    // file named relative to the installation's base folder (empty: the
    // import's usual name there).
    QString db_clienti;
};

// The settings of a company, or nullopt when it has no `utenti` row. A
// password encrypted with a key whose file is missing here reads as empty,
// and *keyMissing (when given) receives what to tell the user: the file
// missing and how to import the key.
std::optional<CompanySettings> loadCompanySettings(Database& db, qint16 cod_utente, const SecretBox& secrets,
                                                   QString* keyMissing = nullptr);
