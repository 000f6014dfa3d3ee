/*
 * Turns the typed boxes of a hand-issued voucher into an `abbuoni` row and its fiscal print.
 * controllaAbbuono converts and checks the boxes without touching the database, and the
 * NuovoAbbuono it fills goes on to emettiAbbuono. That one inserts the row, runs the job built by
 * stampaAbbuono, and commits last. The number shown beforehand and the number taken at save both
 * start from kLast, so the two follow one rule.
 */
#include "sales/voucherentry.h"

#include "core/boxvalues.h"
#include "db/query.h"
#include "db/transaction.h"
#include "devices/fiscalprinter.h"

#include <QTime>

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

const QString kLast = u"SELECT MAX(bnumer) FROM abbuoni WHERE codute = :codute AND bannoc = :anno"_s;

// Tries the form with seconds first, then the one without: "9:05" fails the first and passes the
// second. Text that fits neither, an empty box included, gives nullopt.
std::optional<QTime> typedTime(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& f : {u"H:mm:ss"_s, u"H:mm"_s}) {
        const QTime time = QTime::fromString(t, f);
        if (time.isValid()) return time;
    }
    return std::nullopt;
}

void insertVoucher(Database& db, const NuovoAbbuono& a, qint32 numero)
{
    // The row must stay revocable until the print is confirmed, so the caller has to hold a
    // transaction and decide its end.
    Q_ASSERT(db.transactionDepth() > 0);
    // One amount fills all the price and cost columns; with quantity 1 and discount 0 the row's
    // total equals its price.
    const QVariant amount = QVariant::fromValue(a.importo);
    // The same name, cut to 50 characters, goes into three columns; the voucher search reads it
    // back from `autorev`.
    const QString name = a.cliente.left(50);
    insertRow(db, u"abbuoni"_s,
              {{u"codute"_s, a.codute},         {u"bannoc"_s, a.anno},
               {u"bnumer"_s, numero},           {u"bns"_s, 1},
               {u"bdator"_s, a.data},           {u"bora"_s, a.ora},
               {u"articoli"_s, u"ABBUONO"_s},   {u"descrizione"_s, u"ABBUONO LIBRO"_s},
               {u"prezzo"_s, amount},           {u"przsco"_s, amount},
               {u"totrig"_s, amount},           {u"costof"_s, amount},
               {u"cosmp"_s, amount},            {u"scopro"_s, 0},
               {u"quantita"_s, 1},              {u"colli"_s, 1},
               {u"unitam"_s, u"PZ"_s},          {u"iva"_s, u"51"_s},
               {u"commesso"_s, 0},              {u"autorev"_s, name},
               {u"editorev"_s, name},           {u"distribv"_s, name},
               {u"asterv"_s, u"S"_s},           {u"bflag1"_s, u"A"_s},
               {u"app18"_s, 1}});
}

} // namespace

qint32 nextVoucherNumber(Database& db, qint16 codute, qint16 anno)
{
    // With 41 as the highest number the result is 42. When there are no rows MAX yields null,
    // which reads as 0 and gives 1. Nothing is reserved here, so another workstation may take the
    // number first.
    return qint32(scalar(db, kLast, {{u"codute"_s, codute}, {u"anno"_s, anno}}).toLongLong()) + 1;
}

std::optional<ClienteAbbuono> clienteAbbuono(Database& db, qint32 code)
{
    Query q = run(db, u"SELECT codcliente, dsccliente, stato FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, code}});
    if (!q.next()) return std::nullopt;
    return ClienteAbbuono{qint32(q.integer(u"codcliente"_s)), q.text(u"dsccliente"_s), q.text(u"stato"_s)};
}

// The first check that fails decides the outcome, so the order of the tests is the order in which
// the user meets the messages. After a refusal `abbuono` holds only the fields set up to that
// point.
ControlloAbbuono controllaAbbuono(const AbbuonoDigitato& b, qint16 codute, qint16 anno, QDate today)
{
    using Esito = ControlloAbbuono::Esito;
    ControlloAbbuono out;
    NuovoAbbuono& a = out.abbuono;
    a.codute = codute;
    a.anno = anno;
    // Text that is not a whole number becomes 0, which makes emettiAbbuono take the next number.
    a.numero = isWholeNumber(b.numerw) ? qint32(leadingWhole(b.numerw)) : 0;
    a.cliente = b.descliw;
    a.app = b.app;
    const auto refuse = [&](Esito e) {
        out.esito = e;
        return out;
    };
    if (b.stato_cliente == u"S") return refuse(Esito::Sospeso);
    const std::optional<Currency> amount = typedAmountOrZero(b.accontow);
    if (!amount) return refuse(Esito::ImportoNonValido);
    // Only zero is refused here; a negative amount passes with its sign.
    if (amount->isZero()) return refuse(Esito::ImportoZero);
    a.importo = *amount;
    // The code is only tested against 0 and does not travel with the voucher, which keeps the
    // customer's name alone.
    const qint64 code = isWholeNumber(b.codcliw) ? leadingWhole(b.codcliw) : 0;
    if (code == 0) return refuse(Esito::ClienteZero);
    if (anno == 0) return refuse(Esito::AnnoZero);
    // Tested before parsing, so that an empty box gets its own message instead of the one for a
    // wrong date.
    if (b.dataprew.trimmed().isEmpty()) return refuse(Esito::DataVuota);
    const std::optional<QDate> date = typedDate(b.dataprew, today);
    if (!date) return refuse(Esito::DataErrata);
    a.data = *date;
    const std::optional<QTime> time = typedTime(b.oraw);
    if (!time) return refuse(Esito::OraErrata);
    a.ora = QDateTime(*date, *time);
    return out;
}

FiscalJob stampaAbbuono(const NuovoAbbuono& a, const StampaAbbuono& s)
{
    return voucherPrint({s.company, a.app ? VoucherTitle::App : VoucherTitle::HandEntry, s.scadenza, a.cliente,
                         a.importo});
}

// Each return before the final commit leaves `tx` uncommitted, which undoes the insert. A database
// error is thrown to the caller, except a duplicate of a typed number, which becomes
// NumeroEsistente.
EsitoAbbuono emettiAbbuono(Database& db, FiscalPrinter& printer, const NuovoAbbuono& a, const StampaAbbuono& s)
{
    EsitoAbbuono out;
    Transaction tx(db);
    const QVariantMap where{{u"codute"_s, a.codute}, {u"anno"_s, a.anno}};
    if (a.numero == 0) {
        out.numero = insertNumbered(db, kLast, where, [&](qint32 n) { insertVoucher(db, a, n); });
    } else {
        out.numero = a.numero;
        // The copy adds the number that the lookup below binds; kLast has no such placeholder, so
        // `where` stays without it.
        QVariantMap key = where;
        key.insert(u"numero"_s, a.numero);
        bool taken = scalar(db,
                            u"SELECT 1 FROM abbuoni WHERE codute = :codute AND bannoc = :anno AND bnumer = :numero "
                            "AND bns = 1"_s,
                            key)
                         .isValid();
        if (!taken) {
            try {
                // The insert has its own inner transaction, which is unwound before the catch
                // block turns a duplicate key into NumeroEsistente.
                Transaction row(db);
                insertVoucher(db, a, a.numero);
                row.commit();
            } catch (const DbError& e) {
                if (!e.isDuplicateKey()) throw;
                taken = true;   // written meanwhile by another workstation
            }
        }
        if (taken) {
            out.esito = EsitoAbbuono::Esito::NumeroEsistente;
            return out;
        }
    }
    // Printing comes after the insert so that a row the database refuses stops the work before any
    // paper comes out.
    const FiscalResult printed = printer.run(stampaAbbuono(a, s));
    if (!printed.ok) {
        // `numero` still carries the number that was tried, although its row is about to
        // disappear.
        out.esito = EsitoAbbuono::Esito::StampaFallita;
        out.message = printed.message;
        return out;   // rolled back: no voucher that was not printed
    }
    tx.commit();
    return out;
}

} // namespace Sales
