/*
 * Stores the system's printer names with their positions, and works out from that list which
 * printers a company uses. resolvePrinters looks names up among the rows that rebuildPrinterList
 * wrote, so the list must be filled first.
 */
#include "shell/printers.h"

#include "db/query.h"
#include "db/transaction.h"

namespace Shell {

void rebuildPrinterList(Database& workstation, const QStringList& names)
{
    // Deletion and inserts are committed together, so a failure midway does not leave a partial
    // list.
    Transaction tx(workstation);
    run(workstation, QStringLiteral("DELETE FROM stampanti"));
    Query insert(workstation, QStringLiteral("INSERT INTO stampanti (codice, descrizione) VALUES (:c, :d)"));
    for (int i = 0; i < names.size(); ++i) insert.bind(QStringLiteral("c"), i).bind(QStringLiteral("d"), names[i]).exec();
    tx.commit();
}

ResolvedPrinters resolvePrinters(Database& workstation, qint16 cod_utente, const QString& settingsName1,
                                 qint16 settingsNum1, const QString& defaultName)
{
    ResolvedPrinters r;
    r.nome_stampante1 = settingsName1;
    r.num_stampante1 = settingsNum1;
    Query q = run(workstation, QStringLiteral("SELECT stampante1, stampante2 FROM società WHERE codute = :c"),
                  {{QStringLiteral("c"), cod_utente}});
    if (q.next()) {
        // A null column keeps the name already set; an empty text that is not null replaces it.
        if (!q.isNull(QStringLiteral("stampante1"))) r.nome_stampante1 = q.text(QStringLiteral("stampante1"));
        if (!q.isNull(QStringLiteral("stampante2"))) r.nome_stampante2 = q.text(QStringLiteral("stampante2"));
    }
    auto position = [&](const QString& name) {
        // MIN picks the lowest position among equal names, and still returns one row, holding
        // null, when nothing matches.
        return scalar(workstation, QStringLiteral("SELECT MIN(codice) FROM stampanti WHERE descrizione = :d"),
                      {{QStringLiteral("d"), name}});
    };
    // Only the number falls back, not the name. With A at 0 and B at 1, a missing "C" and default
    // B give number 1 while the name stays "C"; if B is missing too, settingsNum1 stands.
    QVariant found = position(r.nome_stampante1);
    if (found.isNull()) found = position(defaultName);
    if (!found.isNull()) r.num_stampante1 = qint16(found.toInt());
    const QVariant def = position(defaultName);
    r.num_stampante_def = def.isNull() ? 0 : qint16(def.toInt());
    return r;
}

} // namespace Shell
