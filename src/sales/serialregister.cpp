/*
 * Runs a counter sale's paper on the serial cash register and keeps the database in step with what
 * the register reports. The receipt's line stamps are committed only after the register answers
 * ok, while a voucher goes the other way: recorded first, then sent, then marked printed. Both
 * jobs use the register the caller passes in and hand back its result unchanged.
 */
#include "sales/serialregister.h"

#include "db/query.h"
#include "db/transaction.h"
#include "sales/fiscalreceipt.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Sales {

QString portaRegistratore(Database& db, qint32 porta_stampante_fiscale)
{
    // Port 0 means no register is set, so `porte` is not queried and the name stays empty.
    if (porta_stampante_fiscale == 0) return QString();
    return scalar(db, u"SELECT descrizione FROM porte WHERE numero = :n"_s, {{u"n"_s, porta_stampante_fiscale}})
        .toString()
        .trimmed();
}

CashRegister registratoreAziendale(Database& db, qint32 porta_stampante_fiscale)
{
    CashRegister reg(std::make_unique<SerialPortLine>());
    reg.setPortName(portaRegistratore(db, porta_stampante_fiscale));
    return reg;
}

QList<SaleLine> righeScontrino(Database& db, const SaleTables& tables, const SaleKey& key)
{
    QList<SaleLine> lines = leggiRighe(db, tables, key);
    // The sort must be stable to keep equal totals in the order they were read: 5, 12, 5 becomes
    // 12, first 5, second 5.
    std::stable_sort(lines.begin(), lines.end(), [](const SaleLine& a, const SaleLine& b) { return a.totrig > b.totrig; });
    return lines;
}

ScontrinoSeriale scontrinoSeriale(Database& db, CashRegister& reg, const SaleTables& tables, const SaleKey& key,
                                  Currency net, bool app, bool contanti)
{
    ScontrinoSeriale out;
    out.righe = righeScontrino(db, tables, key);
    QList<ReceiptLine> lines;
    for (const SaleLine& l : out.righe) lines << receiptLine(l);
    // The receipt covers the sale, the deposits it took off included.
    const RegisterJob job = saleReceipt(lines, nettoScontrino(net, out.righe), app);
    // The stamp is written with the receipt: a receipt that did not go out
    // whole leaves the lines as they were.
    Transaction tx(db);
    // A sale without lines has nothing to stamp, yet its job still goes to the register.
    if (!out.righe.isEmpty()) {
        QVariantMap v = keyValues(key);
        v.insert(u"app18"_s, contanti ? 1 : 0);
        run(db,
            tables.sql(u"UPDATE {righe} SET app18 = :app18 WHERE codute = :codutente AND bannoc = :anno "
                       "AND bnumer = :numero"_s),
            v);
    }
    out.inviato = reg.run(job);
    if (out.inviato.ok) {
        tx.commit();
        // The copies in memory change only after the commit, so the returned lines show what is
        // stored, also after a failure.
        for (SaleLine& l : out.righe) l.app18 = contanti ? 1 : 0;
    }
    return out;
}

BuonoSeriale buonoSeriale(Database& db, CashRegister& reg, const RichiestaBuono& richiesta, VoucherTitle title,
                          const QDate& expiry, const QString& customerName, const QString& netShown)
{
    BuonoSeriale out;
    out.esito = controllaBuono(db, richiesta);
    if (out.esito != EsitoBuono::Esito::Emesso) return out;
    // Recorded first, owed until its text went out: a line that fails never
    // loses the customer's credit.
    const EsitoBuono e = emettiBuono(db, richiesta);
    // The writing step can refuse as well; its outcome replaces that of the check, and no text is
    // sent.
    out.esito = e.esito;
    if (e.esito != EsitoBuono::Esito::Emesso) return out;
    out.numero = e.numero;
    out.inviato = reg.run(voucherText(title, expiry, customerName, netShown));
    if (out.inviato.ok) buonoStampato(db, richiesta.codute, richiesta.anno, e.numero);
    return out;
}

} // namespace Sales
