/*
 * Saves a distributor together with its sub-account among the suppliers, and defines the table
 * names, ledger place and messages that go with it.
 */
#include "parties/distributors.h"

#include "db/transaction.h"
#include "session/session.h"

namespace Parties {

const MasterTable kDistributori{QStringLiteral("distributori"), QStringLiteral("coddistrib"), QStringLiteral("dscdistrib")};
const MasterTable kEditori{QStringLiteral("editori"), QStringLiteral("codeditore"), QStringLiteral("dsceditore")};

LedgerPlace supplierLedger(const Session& session)
{
    return LedgerPlace{session.cod_utente, session.settings.gruppo_fornitori, session.settings.conto_fornitori};
}

const QString kGruppoFornitoriZero =
    QStringLiteral("Attenzione !!!,Il gruppo fornitori non può essere zero, vedi in dati azienda !!!");
const QString kContoFornitoriZero =
    QStringLiteral("Attenzione !!!,Il conto fornitori non può essere zero, vedi in dati azienda !!!");

qint32 saveDistributor(Database& db, const Schema& schema, qint32 code, bool known, const QVariantMap& values,
                       const LedgerPlace& place)
{
    Transaction tx(db);
    // A new distributor's code is known only once store() returns, so the sub-account is written
    // after it and under the returned code.
    const auto given = qint32(MasterRecords(db, schema, kDistributori).store(code, known, values));
    // The values must carry dscdistrib even if the name has not changed: without it
    // writeSubAccount() is passed an empty name.
    writeSubAccount(db, place, given, values.value(kDistributori.nameField).toString(), QStringLiteral("F"));
    tx.commit();
    return given;
}

} // namespace Parties
