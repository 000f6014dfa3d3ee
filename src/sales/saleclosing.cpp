#include "sales/saleclosing.h"

#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Sales {

ClosingResult closeSale(Database& db, SaleReceipt& receipt, const ReceiptRequest& request,
                        const QString& mezzo_pagamento)
{
    ClosingResult out;
    const auto locked = [&out](const std::optional<SaleHeader>& h) {
        switch (bloccoVendita(h)) {
        case SaleLock::Registrata: out.status = ClosingResult::Status::AlreadyRegistered; return true;
        // The invoice is its fiscal document: a receipt would be a second one.
        case SaleLock::Fatturata: out.status = ClosingResult::Status::Invoiced; return true;
        case SaleLock::Nessuno: break;
        }
        return false;
    };
    const std::optional<SaleHeader> header = leggiTestata(db, request.tables, request.key);
    if (!header || locked(header)) return out;
    switch (prendiPerChiusura(db, request.tables, request.key, request.postazione)) {
    case PresaChiusura::Presa: break;
    case PresaChiusura::AltraCassa:
        out.status = ClosingResult::Status::ClosingElsewhere;
        out.message = kInChiusuraAltraCassa;
        return out;
    case PresaChiusura::Chiusa: {
        // Registered, invoiced or deleted since it was read.
        const std::optional<SaleHeader> now = leggiTestata(db, request.tables, request.key);
        if (!now || !locked(now)) out.status = ClosingResult::Status::NoSale;
        return out;
    }
    }
    ReceiptOutcome printed;
    try {
        printed = receipt.print(db, request);
    } catch (...) {
        lasciaChiusura(db, request.tables, request.key, request.postazione);
        throw;
    }
    switch (printed.status) {
    case ReceiptOutcome::Status::NoPrinter:
        lasciaChiusura(db, request.tables, request.key, request.postazione);
        out.status = ClosingResult::Status::NotRegistered;
        return out;
    case ReceiptOutcome::Status::Failed:
        lasciaChiusura(db, request.tables, request.key, request.postazione);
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
    bool registrata = false;
    try {
        registrata = registraVendita(db, request.tables, request.key, mezzo_pagamento, contanti);
    } catch (const DbError& e) {
        if (!e.isConnectionLost()) throw;
        // The receipt is out. Its doubt stays with the sale: the next closing
        // finds it on the printer and registers the sale without printing it
        // again. Lost at the commit, the registration may have gone through.
        std::optional<SaleHeader> now;
        try {
            now = leggiTestata(db, request.tables, request.key);
        } catch (const DbError&) {
        }
        if (!now || bloccoVendita(now) != SaleLock::Registrata) {
            out.status = ClosingResult::Status::Failed;
            out.message = kRegistrazioneInterrotta;
            return out;
        }
        registrata = true;
    }
    if (!registrata) {
        // Registered meanwhile at another workstation: never report it as ours.
        out.status = ClosingResult::Status::AlreadyRegistered;
        return out;
    }
    out.status = ClosingResult::Status::Registered;
    out.warning = printed.warning;
    out.voucherPending = printed.voucherPending;
    return out;
}

namespace {

// The workstation as the hold records it: never empty, so that a hold is
// always seen.
QString holder(const QString& postazione)
{
    return postazione.isEmpty() ? u"?"_s : postazione.left(64);
}

} // namespace

PresaChiusura prendiPerChiusura(Database& db, const SaleTables& tables, const SaleKey& key, const QString& postazione)
{
    Transaction tx(db);
    QVariantMap v = keyValues(key);
    v.insert(u"pos"_s, holder(postazione));
    // On PostgreSQL a second till's update waits for the first and then finds
    // the sale held by it.
    if (claim(db,
              tables.sql(u"UPDATE {testata} SET dubbiopos = :pos WHERE anno = :anno AND numero = :numero "
                         "AND codutente = :codutente AND (regis IS NULL OR TRIM(regis) = '') "
                         "AND (flagfa IS NULL OR TRIM(flagfa) <> 'F') AND COALESCE(numfa, 0) = 0 "
                         "AND (dubbiopos IS NULL OR dubbiopos = :pos)"_s),
              v)) {
        tx.commit();
        return PresaChiusura::Presa;
    }
    const QVariant held =
        scalar(db,
               tables.sql(u"SELECT dubbiopos FROM {testata} WHERE anno = :anno AND numero = :numero "
                          "AND codutente = :codutente AND (regis IS NULL OR TRIM(regis) = '') "
                          "AND (flagfa IS NULL OR TRIM(flagfa) <> 'F') AND COALESCE(numfa, 0) = 0"_s),
               keyValues(key));
    return held.isValid() && !held.isNull() ? PresaChiusura::AltraCassa : PresaChiusura::Chiusa;
}

bool prendiPerBuono(Database& db, const SaleTables& tables, const SaleKey& key, const QString& postazione)
{
    Transaction tx(db);
    QVariantMap v = keyValues(key);
    v.insert(u"pos"_s, holder(postazione));
    if (!claim(db,
               tables.sql(u"UPDATE {testata} SET dubbiopos = :pos WHERE anno = :anno AND numero = :numero "
                          "AND codutente = :codutente AND (dubbiopos IS NULL OR dubbiopos = :pos)"_s),
               v))
        return false;
    tx.commit();
    return true;
}

void lasciaChiusura(Database& db, const SaleTables& tables, const SaleKey& key, const QString& postazione)
{
    QVariantMap v = keyValues(key);
    v.insert(u"pos"_s, holder(postazione));
    run(db,
        tables.sql(u"UPDATE {testata} SET dubbiopos = NULL WHERE anno = :anno AND numero = :numero "
                   "AND codutente = :codutente AND dubbiopos = :pos AND dubbiodoc IS NULL"_s),
        v);
}

bool registraVendita(Database& db, const SaleTables& tables, const SaleKey& key, const QString& mezzo_pagamento,
                     std::optional<bool> contanti)
{
    Transaction tx(db);
    QVariantMap v = keyValues(key);
    v.insert(u"tipopag"_s, fixedText(fixedText(mezzo_pagamento, 30), 25));
    Query marked = run(db,
                       tables.sql(u"UPDATE {testata} SET regis = 'R', tipopag = :tipopag, dubbiodoc = NULL, "
                                  "dubbiotot = NULL, dubbioapp = NULL, dubbiopos = NULL WHERE anno = :anno "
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
                  tables.sql(u"SELECT dubbiodoc, dubbiotot, dubbioapp FROM {testata} WHERE anno = :anno "
                             "AND numero = :numero AND codutente = :codutente"_s),
                  keyValues(key));
    if (!q.next() || q.isNull(u"dubbiodoc"_s)) return std::nullopt;
    const qint64 tipo = q.integer(u"dubbioapp"_s);
    return ScontrinoInDubbio{q.integer(u"dubbiodoc"_s), q.currency(u"dubbiotot"_s),
                             tipo == 2   ? TipoScontrino::App
                             : tipo == 1 ? TipoScontrino::InteroConApp
                                         : TipoScontrino::Intero};
}

ReceiptRequest comeInviato(ReceiptRequest r, TipoScontrino tipo)
{
    r.app = tipo != TipoScontrino::Intero;
    // The App receipt is printed by "Stampa scontrino" only.
    if (tipo != TipoScontrino::Intero) r.fromPrintButton = tipo == TipoScontrino::App;
    return r;
}

std::optional<qint32> altraStampaDa(Database& db, const SaleKey& key, qint64 documento)
{
    QVariantMap v = keyValues(key);
    v.insert(u"doc"_s, documento);
    // Archived sales were registered: none of them is this one.
    const QVariant other =
        scalar(db,
               u"SELECT numero FROM ventet WHERE stampadoc = :doc AND NOT (anno = :anno AND numero = :numero "
               "AND codutente = :codutente) UNION ALL SELECT numero FROM vente WHERE stampadoc = :doc"_s,
               v);
    if (!other.isValid() || other.isNull()) return std::nullopt;
    return qint32(other.toLongLong());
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
    v.insert(u"tipo"_s, qint16(dubbio.tipo));
    run(db,
        tables.sql(u"UPDATE {testata} SET dubbiodoc = :doc, dubbiotot = :tot, dubbioapp = :tipo, stampadoc = :doc "
                   "WHERE anno = :anno AND numero = :numero AND codutente = :codutente"_s),
        v);
}

void togliDubbio(Database& db, const SaleTables& tables, const SaleKey& key)
{
    run(db,
        tables.sql(u"UPDATE {testata} SET dubbiodoc = NULL, dubbiotot = NULL, dubbioapp = NULL, dubbiopos = NULL, "
                   "stampadoc = NULL WHERE anno = :anno AND numero = :numero AND codutente = :codutente"_s),
        keyValues(key));
}

} // namespace Sales
