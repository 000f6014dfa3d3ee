#include "sales/saleclosing.h"

#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/servertime.h"
#include "db/transaction.h"

#include <QDateTime>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

const QString kStampanteCassaFerma =
    u"ATTENZIONE !!!! La stampante fiscale della cassa %1 non risponde: non si può verificare se lo scontrino della "
    "vendita n. %2 è stato stampato, e la vendita resta in chiusura sulla cassa %1. Riprovare quando la stampante "
    "risponde."_s;

// The program as the hold records it: never empty, so that a hold is
// always seen.
QString holder(const QString& programma)
{
    return programma.isEmpty() ? u"?"_s : programma.left(64);
}

// The hold's values: the program, its computer's name (a hold the name
// alone wrote is that computer's programs' own) and the database's time.
QVariantMap holdValues(const SaleKey& key, const QString& programma, qint64 now)
{
    QVariantMap v = keyValues(key);
    v.insert(u"pos"_s, holder(programma));
    v.insert(u"host"_s, nomeCassa(holder(programma)));
    v.insert(u"ora"_s, now);
    return v;
}

// The hold held by this program, or by the name of its computer alone.
const QString kTenutaPropria = u"(dubbiopos = :pos OR dubbiopos = :host)"_s;

// The hold lapsed by `:limite`: neither its time nor its program's
// heartbeat since then.
QString tenutaScaduta(const SaleTables& tables)
{
    return tables.sql(u"(COALESCE({testata}.dubbioora, 0) < :limite AND NOT EXISTS (SELECT 1 FROM programmi_attivi "
                      "WHERE programmi_attivi.programma = {testata}.dubbiopos AND programmi_attivi.battito >= :limite))"_s);
}

// The sale's hold and its receipt in doubt, as stored.
Query holdAndDoubt(Database& db, const SaleTables& tables, const SaleKey& key)
{
    return run(db,
               tables.sql(u"SELECT dubbiopos, dubbioora, dubbiodoc, dubbiotot, dubbioapp, dubbiostampante "
                          "FROM {testata} WHERE anno = :anno AND numero = :numero AND codutente = :codutente"_s),
               keyValues(key));
}

} // namespace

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
    // Twice at most: a hold let go between the attempt and its reading is
    // tried once more.
    for (int attempt = 0;; ++attempt) {
        const PresaChiusura presa = prendiPerChiusura(db, request.tables, request.key, request.programma);
        if (presa == PresaChiusura::Presa) break;
        if (presa == PresaChiusura::Chiusa) {
            // Registered, invoiced or deleted since it was read.
            const std::optional<SaleHeader> now = leggiTestata(db, request.tables, request.key);
            if (!now || !locked(now)) out.status = ClosingResult::Status::NoSale;
            return out;
        }
        const std::optional<TenutaChiusura> t = leggiTenuta(db, request.tables, request.key);
        if (!t && attempt == 0) continue;
        out.status = ClosingResult::Status::ClosingElsewhere;
        out.message = kInChiusuraAltraCassa;
        // A till that still runs keeps its sale.
        if (!t || !t->scaduta) return out;
        if (!request.subentro || !request.subentro->stessa(*t)) {
            out.status = ClosingResult::Status::HeldByStoppedTill;
            out.message = domandaSubentro(request.key.numero, *t);
            out.tenuta = t;
            return out;
        }
        // The clerk agreed. A receipt in doubt is taken over only when the
        // printer it went to can settle it: nothing changes otherwise.
        if (t->inDubbio) {
            const QString why = receipt.printerUnreachable(t->stampante);
            if (!why.isEmpty()) {
                out.status = ClosingResult::Status::Failed;
                out.message = kStampanteCassaFerma.arg(t->cassa).arg(request.key.numero) + u'\n' + why;
                return out;
            }
        }
        // Its till came back, or another took it meanwhile.
        if (!subentra(db, request.tables, request.key, *t, request.programma)) return out;
        break;
    }
    ReceiptOutcome printed;
    try {
        printed = receipt.print(db, request);
    } catch (...) {
        lasciaChiusura(db, request.tables, request.key, request.programma);
        throw;
    }
    switch (printed.status) {
    case ReceiptOutcome::Status::NoPrinter:
        lasciaChiusura(db, request.tables, request.key, request.programma);
        out.status = ClosingResult::Status::NotRegistered;
        return out;
    case ReceiptOutcome::Status::Failed:
        lasciaChiusura(db, request.tables, request.key, request.programma);
        out.status = ClosingResult::Status::Failed;
        out.message = printed.message;
        return out;
    case ReceiptOutcome::Status::InDoubt:
        out.status = ClosingResult::Status::InDoubt;
        out.message = printed.message;
        return out;
    case ReceiptOutcome::Status::TakenElsewhere:
        out.status = ClosingResult::Status::TakenElsewhere;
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
    Registrazione registrata = Registrazione::NonRegistrata;
    try {
        registrata = registraVendita(db, request.tables, request.key, mezzo_pagamento, contanti, request.programma);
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
        registrata = Registrazione::Registrata;
    }
    switch (registrata) {
    case Registrazione::Registrata: break;
    case Registrazione::NonRegistrata:
        // Registered meanwhile at another workstation: never report it as ours.
        out.status = ClosingResult::Status::AlreadyRegistered;
        return out;
    case Registrazione::PresaAltrove:
        // Taken over while this till stood still: the other till settles the
        // receipt this one sent from the printer, and registers it.
        out.status = ClosingResult::Status::TakenElsewhere;
        out.message = kPresaDaAltraCassa;
        return out;
    }
    out.status = ClosingResult::Status::Registered;
    out.warning = printed.warning;
    out.voucherPending = printed.voucherPending;
    return out;
}

QString SaleReceipt::printerUnreachable(const QString&)
{
    return u"Nessuna stampante fiscale è collegata al programma."_s;
}

QString nomeCassa(const QString& programma)
{
    return programma.section(u'#', 0, 0);
}

void battito(Database& db, const QString& programma)
{
    run(db,
        u"INSERT INTO programmi_attivi (programma, battito) VALUES (:p, :ora) "
        "ON CONFLICT (programma) DO UPDATE SET battito = excluded.battito"_s,
        {{u"p"_s, holder(programma)}, {u"ora"_s, serverSeconds(db)}});
}

void programmiFermi(Database& db)
{
    run(db, u"DELETE FROM programmi_attivi WHERE battito < :prima"_s, {{u"prima"_s, serverSeconds(db) - 86400}});
}

void fineProgramma(Database& db, const QString& programma)
{
    run(db, u"DELETE FROM programmi_attivi WHERE programma = :p"_s, {{u"p"_s, holder(programma)}});
}

std::optional<TenutaChiusura> leggiTenuta(Database& db, const SaleTables& tables, const SaleKey& key)
{
    Query q = holdAndDoubt(db, tables, key);
    if (!q.next() || q.isNull(u"dubbiopos"_s)) return std::nullopt;
    TenutaChiusura t;
    t.programma = q.text(u"dubbiopos"_s);
    t.cassa = nomeCassa(t.programma);
    t.dal = q.integer(u"dubbioora"_s);
    t.inDubbio = !q.isNull(u"dubbiodoc"_s);
    t.stampante = q.text(u"dubbiostampante"_s).trimmed();
    const qint64 beat =
        scalar(db, u"SELECT battito FROM programmi_attivi WHERE programma = :p"_s, {{u"p"_s, t.programma}}).toLongLong();
    t.scaduta = std::max(t.dal, beat) < serverSeconds(db) - kScadenzaTenuta;
    return t;
}

QString domandaSubentro(qint32 numero, const TenutaChiusura& t)
{
    const QDateTime dal = QDateTime::fromSecsSinceEpoch(t.dal);
    QString text = u"ATTENZIONE !!!! La vendita n. %1 è in chiusura sulla cassa %2 dalle %3 del %4, ma il programma di "
                   "quella cassa non dà segni di vita da più di %5 secondi: risulta fermo.\n"_s
                       .arg(numero)
                       .arg(t.cassa, dal.toString(u"HH:mm:ss"), dal.toString(u"dd/MM/yyyy"))
                       .arg(kScadenzaTenuta);
    text += t.inDubbio ? u"Quella cassa ha inviato lo scontrino senza la conferma della stampante: prendendo la vendita, "
                         "lo scontrino viene verificato sulla stampante fiscale di quella cassa e non viene stampato una "
                         "seconda volta.\n"_s
                       : u"Quella cassa non ha inviato lo scontrino: prendendo la vendita, la si chiude su questa "
                         "cassa.\n"_s;
    return text + u"Prendere la vendita su questa cassa ?"_s;
}

bool subentra(Database& db, const SaleTables& tables, const SaleKey& key, const TenutaChiusura& t,
              const QString& programma)
{
    Transaction tx(db);
    const qint64 now = serverSeconds(db);
    battito(db, programma);
    QVariantMap v = holdValues(key, programma, now);
    v.insert(u"prima"_s, t.programma);
    v.insert(u"dal"_s, t.dal);
    v.insert(u"limite"_s, now - kScadenzaTenuta);
    if (!claim(db,
               tables.sql(u"UPDATE {testata} SET dubbiopos = :pos, dubbioora = :ora WHERE anno = :anno "
                          "AND numero = :numero AND codutente = :codutente AND dubbiopos = :prima "
                          "AND COALESCE(dubbioora, 0) = :dal AND "_s)
                   + tenutaScaduta(tables),
               v))
        return false;
    tx.commit();
    return true;
}

void oraTenutePrecedenti(Database& db)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const QVariantMap v{{u"ora"_s, serverSeconds(db)}};
    for (const char* table : {"ventet", "vente"})
        run(db,
            u"UPDATE %1 SET dubbioora = :ora WHERE dubbiopos IS NOT NULL AND dubbioora IS NULL"_s.arg(
                QLatin1StringView(table)),
            v);
}

PresaChiusura prendiPerChiusura(Database& db, const SaleTables& tables, const SaleKey& key, const QString& programma)
{
    Transaction tx(db);
    const qint64 now = serverSeconds(db);
    battito(db, programma);
    // On PostgreSQL a second till's update waits for the first and then finds
    // the sale held by it.
    if (claim(db,
              tables.sql(u"UPDATE {testata} SET dubbiopos = :pos, dubbioora = :ora WHERE anno = :anno "
                         "AND numero = :numero AND codutente = :codutente AND (regis IS NULL OR TRIM(regis) = '') "
                         "AND (flagfa IS NULL OR TRIM(flagfa) <> 'F') AND COALESCE(numfa, 0) = 0 "
                         "AND (dubbiopos IS NULL OR "_s)
                  + kTenutaPropria + u")"_s,
              holdValues(key, programma, now))) {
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

bool prendiPerBuono(Database& db, const SaleTables& tables, const SaleKey& key, const QString& programma)
{
    Transaction tx(db);
    const qint64 now = serverSeconds(db);
    battito(db, programma);
    QVariantMap v = holdValues(key, programma, now);
    v.insert(u"limite"_s, now - kScadenzaTenuta);
    // A voucher owed by a registered sale puts no receipt at stake: the hold
    // of a till that stopped is simply taken.
    if (!claim(db,
               tables.sql(u"UPDATE {testata} SET dubbiopos = :pos, dubbioora = :ora WHERE anno = :anno "
                          "AND numero = :numero AND codutente = :codutente AND (dubbiopos IS NULL OR "_s)
                   + kTenutaPropria + u" OR "_s + tenutaScaduta(tables) + u")"_s,
               v))
        return false;
    tx.commit();
    return true;
}

void lasciaChiusura(Database& db, const SaleTables& tables, const SaleKey& key, const QString& programma)
{
    QVariantMap v = keyValues(key);
    v.insert(u"pos"_s, holder(programma));
    run(db,
        tables.sql(u"UPDATE {testata} SET dubbiopos = NULL, dubbioora = NULL WHERE anno = :anno AND numero = :numero "
                   "AND codutente = :codutente AND dubbiopos = :pos AND dubbiodoc IS NULL"_s),
        v);
}

Registrazione registraVendita(Database& db, const SaleTables& tables, const SaleKey& key,
                              const QString& mezzo_pagamento, std::optional<bool> contanti, const QString& programma)
{
    Transaction tx(db);
    QVariantMap v = holdValues(key, programma, 0);
    v.remove(u"ora"_s);
    v.insert(u"tipopag"_s, fixedText(fixedText(mezzo_pagamento, 30), 25));
    Query marked = run(db,
                       tables.sql(u"UPDATE {testata} SET regis = 'R', tipopag = :tipopag, dubbiodoc = NULL, "
                                  "dubbiotot = NULL, dubbioapp = NULL, dubbiopos = NULL, dubbioora = NULL, dubbiostampante = NULL "
                                  "WHERE anno = :anno "
                                  "AND numero = :numero AND codutente = :codutente "
                                  "AND (regis IS NULL OR TRIM(regis) = '') AND "_s)
                           + kTenutaPropria,
                       v);
    if (marked.rowsAffected() != 1) {
        // Read after the update, which waited for any till writing the sale.
        const QVariant regis = scalar(db, tables.sql(u"SELECT regis FROM {testata} WHERE anno = :anno AND numero = :numero "
                                                     "AND codutente = :codutente"_s),
                                      keyValues(key));
        return regis.isValid() && regis.toString().trimmed().isEmpty() ? Registrazione::PresaAltrove
                                                                        : Registrazione::NonRegistrata;
    }
    if (contanti) {
        v = keyValues(key);
        v.insert(u"app18"_s, *contanti ? 1 : 0);
        run(db,
            tables.sql(u"UPDATE {righe} SET app18 = :app18 WHERE codute = :codutente AND bannoc = :anno "
                       "AND bnumer = :numero"_s),
            v);
    }
    tx.commit();
    return Registrazione::Registrata;
}

bool rinnovaTenuta(Database& db, const SaleTables& tables, const SaleKey& key, const QString& programma)
{
    // One plain read before each command, the clock with it: the hold is
    // written only when due.
    QVariantMap v = holdValues(key, programma, 0);
    v.remove(u"ora"_s);
    Query q = run(db,
                  tables.sql(u"SELECT dubbioora, "_s + serverSecondsExpression(db)
                             + u" AS adesso FROM {testata} WHERE anno = :anno AND numero = :numero "
                               "AND codutente = :codutente AND "_s)
                      + kTenutaPropria,
                  v);
    if (!q.next()) return false;
    const qint64 now = q.integer(u"adesso"_s);
    if (!q.isNull(u"dubbioora"_s) && now - q.integer(u"dubbioora"_s) < kRinnovoTenuta) return true;
    v.insert(u"ora"_s, now);
    Transaction tx(db);
    battito(db, programma);
    if (!claim(db,
               tables.sql(u"UPDATE {testata} SET dubbioora = :ora WHERE anno = :anno AND numero = :numero "
                          "AND codutente = :codutente AND "_s)
                   + kTenutaPropria,
               v))
        return false;
    tx.commit();
    return true;
}

std::optional<ScontrinoInDubbio> leggiDubbio(Database& db, const SaleTables& tables, const SaleKey& key)
{
    Query q = holdAndDoubt(db, tables, key);
    if (!q.next() || q.isNull(u"dubbiodoc"_s)) return std::nullopt;
    const qint64 tipo = q.integer(u"dubbioapp"_s);
    return ScontrinoInDubbio{q.integer(u"dubbiodoc"_s), q.currency(u"dubbiotot"_s),
                             tipo == 2   ? TipoScontrino::App
                             : tipo == 1 ? TipoScontrino::InteroConApp
                                         : TipoScontrino::Intero,
                             q.text(u"dubbiostampante"_s).trimmed()};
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

bool segnaDubbio(Database& db, const SaleTables& tables, const SaleKey& key, const ScontrinoInDubbio& dubbio,
                 const QString& programma)
{
    QVariantMap v = keyValues(key);
    v.insert(u"doc"_s, dubbio.documento);
    v.insert(u"tot"_s, QVariant::fromValue(dubbio.totale));
    v.insert(u"tipo"_s, qint16(dubbio.tipo));
    v.insert(u"stampante"_s, dubbio.stampante.left(80));
    v.insert(u"pos"_s, holder(programma));
    v.insert(u"host"_s, nomeCassa(holder(programma)));
    return run(db,
               tables.sql(u"UPDATE {testata} SET dubbiodoc = :doc, dubbiotot = :tot, dubbioapp = :tipo, "
                          "dubbiostampante = :stampante, stampadoc = :doc WHERE anno = :anno AND numero = :numero "
                          "AND codutente = :codutente AND "_s)
                   + kTenutaPropria,
               v)
               .rowsAffected()
           == 1;
}

EsitoDubbio esitoDubbio(const ScontrinoInDubbio& d, const PrinterDocument& now, std::optional<qint32> altraVendita,
                        Currency totaleOra)
{
    // The receipt sent was printed when the printer moved on by exactly one
    // receipt, of the total sent, and no other sale's receipt began from the
    // same document (another till's receipt of the same total cannot be told
    // from it). The sale is registered on it only when it is still the
    // receipt of the sale: what a sale gained since would never have a
    // receipt.
    if (now.number == d.documento + 1 && now.kind == PrinterDocument::Kind::Receipt && now.total
        && *now.total == d.totale) {
        if (altraVendita) return EsitoDubbio::Incerto;
        return totaleOra == d.totale ? EsitoDubbio::Stampato : EsitoDubbio::Diverso;
    }
    // Nothing printed since it was sent: it was not printed.
    return now.number == d.documento ? EsitoDubbio::NonStampato : EsitoDubbio::Incerto;
}

bool togliDubbio(Database& db, const SaleTables& tables, const SaleKey& key, const QString& programma)
{
    QVariantMap v = holdValues(key, programma, 0);
    v.remove(u"ora"_s);
    return run(db,
               tables.sql(u"UPDATE {testata} SET dubbiodoc = NULL, dubbiotot = NULL, dubbioapp = NULL, dubbiopos = NULL, "
                          "dubbioora = NULL, dubbiostampante = NULL, stampadoc = NULL WHERE anno = :anno "
                          "AND numero = :numero AND codutente = :codutente AND "_s)
                   + kTenutaPropria,
               v)
               .rowsAffected()
           == 1;
}

} // namespace Sales
