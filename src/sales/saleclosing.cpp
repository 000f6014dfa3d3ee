#include "sales/saleclosing.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Sales {

ClosingResult closeSale(Database& db, SaleReceipt& receipt, const ReceiptRequest& request,
                        const QString& mezzo_pagamento)
{
    ClosingResult out;
    const std::optional<SaleHeader> header = leggiTestata(db, request.tables, request.key);
    if (!header) return out;
    switch (bloccoVendita(header)) {
    case SaleLock::Registrata:
        out.status = ClosingResult::Status::AlreadyRegistered;
        return out;
    case SaleLock::Fatturata:
        // The invoice is its fiscal document: a receipt would be a second one.
        out.status = ClosingResult::Status::Invoiced;
        return out;
    case SaleLock::Nessuno:
        break;
    }
    const ReceiptOutcome printed = receipt.print(db, request);
    switch (printed.status) {
    case ReceiptOutcome::Status::NoPrinter:
        out.status = ClosingResult::Status::NotRegistered;
        return out;
    case ReceiptOutcome::Status::Failed:
        out.status = ClosingResult::Status::Failed;
        out.message = printed.message;
        return out;
    case ReceiptOutcome::Status::InDoubt:
        out.status = ClosingResult::Status::InDoubt;
        out.message = printed.message;
        return out;
    case ReceiptOutcome::Status::Printed:
        break;
    }
    const std::optional<bool> contanti = printed.stampsLines ? std::optional(request.contanti) : std::nullopt;
    // The sale is over: the journal is written back now, and the commit of
    // its registration, the first after it, pays for starting the journal
    // afresh (a disk sync), not the first line of the next sale.
    writeBackJournal(db);
    if (!registraVendita(db, request.tables, request.key, mezzo_pagamento, contanti)) {
        // Registered meanwhile at another workstation: never report it as ours.
        out.status = ClosingResult::Status::AlreadyRegistered;
        return out;
    }
    out.status = ClosingResult::Status::Registered;
    out.warning = printed.warning;
    out.voucherPending = printed.voucherPending;
    return out;
}

bool registraVendita(Database& db, const SaleTables& tables, const SaleKey& key, const QString& mezzo_pagamento,
                     std::optional<bool> contanti)
{
    Transaction tx(db);
    QVariantMap v = keyValues(key);
    v.insert(u"tipopag"_s, fixedText(fixedText(mezzo_pagamento, 30), 25));
    Query marked = run(db,
                       tables.sql(u"UPDATE {testata} SET regis = 'R', tipopag = :tipopag, dubbiodoc = NULL, "
                                  "dubbiotot = NULL WHERE anno = :anno "
                                  "AND numero = :numero AND codutente = :codutente "
                                  "AND (regis IS NULL OR TRIM(regis) = '')"_s),
                       v);
    if (marked.rowsAffected() != 1) return false;
    if (contanti) {
        v = keyValues(key);
        v.insert(u"app18"_s, *contanti ? 1 : 0);
        run(db,
            tables.sql(u"UPDATE {righe} SET app18 = :app18 WHERE codute = :codutente AND bannoc = :anno "
                       "AND bnumer = :numero"_s),
            v);
    }
    tx.commit();
    return true;
}

std::optional<ScontrinoInDubbio> leggiDubbio(Database& db, const SaleTables& tables, const SaleKey& key)
{
    Query q = run(db,
                  tables.sql(u"SELECT dubbiodoc, dubbiotot FROM {testata} WHERE anno = :anno AND numero = :numero "
                             "AND codutente = :codutente"_s),
                  keyValues(key));
    if (!q.next() || q.isNull(u"dubbiodoc"_s)) return std::nullopt;
    return ScontrinoInDubbio{q.integer(u"dubbiodoc"_s), q.currency(u"dubbiotot"_s)};
}

QString venditaInDubbio(qint32 numero)
{
    return u"ATTENZIONE !!!! Lo scontrino della vendita n. %1 è stato inviato alla stampante fiscale, ma la "
           "stampante non ha confermato di averlo stampato.\nFinché non si sa se è stato stampato, la vendita non si "
           "può modificare né cancellare.\nChiudere di nuovo la vendita (Stampa scontrino): prima di stampare "
           "qualunque cosa si chiede alla stampante se lo scontrino è già stato stampato."_s
        .arg(numero);
}

void segnaDubbio(Database& db, const SaleTables& tables, const SaleKey& key, const ScontrinoInDubbio& dubbio)
{
    QVariantMap v = keyValues(key);
    v.insert(u"doc"_s, dubbio.documento);
    v.insert(u"tot"_s, QVariant::fromValue(dubbio.totale));
    run(db,
        tables.sql(u"UPDATE {testata} SET dubbiodoc = :doc, dubbiotot = :tot WHERE anno = :anno AND numero = :numero "
                   "AND codutente = :codutente"_s),
        v);
}

void togliDubbio(Database& db, const SaleTables& tables, const SaleKey& key)
{
    run(db,
        tables.sql(u"UPDATE {testata} SET dubbiodoc = NULL, dubbiotot = NULL WHERE anno = :anno AND numero = :numero "
                   "AND codutente = :codutente"_s),
        keyValues(key));
}

} // namespace Sales
