#pragma once
// The counter sale on the serial cash register: the receipt of the sale on
// show (`ven07.sta_sco`) and the voucher text that follows a sale below zero
// (`ven07.sta_buo`), plus the register the company settings name, which the
// invoice windows use for their single-amount receipt:
//
//   CashRegister reg = registratoreAziendale(db, settings.porta_stampante_fiscale);
//   RegisterResult r = reg.run(singleAmountReceipt(totale));
//
// A failure on the line stops the job at once and comes back with the
// clerk's message; nothing of the sale is written then: the receipt stamps
// the lines' `app18` only once it went out whole, and a voucher whose text
// did not go out stays recorded as owed, found again from its sale.

#include "devices/cashregister.h"
#include "sales/salevoucher.h"

class Database;

namespace Sales {

// The device path of the register's port: the `porte` row numbered by the
// company setting `porta_stampante_fiscale`; empty when there is none.
QString portaRegistratore(Database& db, qint32 porta_stampante_fiscale);

// The register on the company's serial port.
CashRegister registratoreAziendale(Database& db, qint32 porta_stampante_fiscale);

// The sale's lines as the receipt sends them: largest line total first,
// lines of equal total by line number.
QList<SaleLine> righeScontrino(Database& db, const SaleTables& tables, const SaleKey& key);

struct ScontrinoSeriale {
    RegisterResult inviato;     // ok, or the clerk's message
    QList<SaleLine> righe;      // the sale's lines in the receipt's order
};

// Sends the receipt of the sale and stamps every line's `app18` with the box
// "Contanti"; with no qualifying line nothing is sent and the lines are
// stamped all the same. A refused or failed receipt writes nothing. `net` is
// "Importo Netto" as shown: the receipt covers it with the deposits it took
// off (nettoScontrino).
ScontrinoSeriale scontrinoSeriale(Database& db, CashRegister& reg, const SaleTables& tables, const SaleKey& key,
                                  Currency net, bool app, bool contanti);

struct BuonoSeriale {
    EsitoBuono::Esito esito = EsitoBuono::Esito::Emesso;   // not Emesso: nothing written, nothing sent
    qint32 numero = 0;          // the voucher recorded
    RegisterResult inviato;     // its text on the register; on a failure the voucher stays owed
};

// Records the voucher of a sale below zero (owed until printed), sends its
// text and marks it printed once the text went out.
BuonoSeriale buonoSeriale(Database& db, CashRegister& reg, const RichiestaBuono& richiesta, VoucherTitle title,
                          const QDate& expiry, const QString& customerName, const QString& netShown);

} // namespace Sales
