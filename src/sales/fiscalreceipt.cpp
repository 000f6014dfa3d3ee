#include "sales/fiscalreceipt.h"

#include "db/query.h"
#include "db/transaction.h"
#include "sales/salevoucher.h"
#include "shell/session.h"

using namespace Qt::StringLiterals;

namespace {

const QString kAnnoDiverso = u"ATTENZIONE !!!! Anno contabile diverso da data di registrazione ..."_s;
const QString kAbbuonoInesistente = u"ATTENZIONE Codice  ABBUONO   non esiste in archivio !!!!"_s;
const QString kBuonoNonEmesso = u" Il buono non è stato emesso."_s;

QString saleKeyText(const SaleKey& key)
{
    return u"%1/%2/%3"_s.arg(key.codutente).arg(key.anno).arg(key.numero);
}

ReceiptOutcome failed(const QString& message)
{
    return {ReceiptOutcome::Status::Failed, message};
}

ReceiptLine receiptLine(const SaleLine& l)
{
    ReceiptLine r;
    const QString usato = l.usato.trimmed();
    r.usato = usato.isEmpty() ? QChar(u'N') : usato.at(0);
    r.amount = l.totrig;
    return r;
}

RichiestaBuono voucherRequest(const ReceiptRequest& request, Currency value, const QDateTime& now)
{
    RichiestaBuono r;
    r.codute = request.key.codutente;
    r.anno = request.key.anno;
    r.dataor = request.dataor;
    r.valore = value;
    r.app = request.app;
    r.cliente.cod_cliente = request.cod_cliente;
    r.cliente.des_cliente = request.des_cliente;
    r.codlis = request.codlis;
    r.commesso = request.commesso;
    r.ora = now;
    return r;
}

} // namespace

FiscalPrinter& atCompanyAddress(FiscalPrinter& printer, const Session& session)
{
    printer.setAddress(session.settings.indirizzo_ip_cassa, printer.port());
    return printer;
}

std::optional<CompanyHeader> companyHeader(Database& db, qint16 codutente)
{
    Query q = run(db,
                  u"SELECT dscutente, indirizzo, cap, località, piva, codfis, tel1 FROM utenti "
                  "WHERE codutente = :codutente"_s,
                  {{u"codutente"_s, codutente}});
    if (!q.next()) return std::nullopt;
    CompanyHeader c;
    c.dscutente = q.text(u"dscutente"_s);
    c.indirizzo = q.text(u"indirizzo"_s);
    c.cap = q.text(u"cap"_s);
    c.localita = q.text(u"località"_s);
    c.piva = q.text(u"piva"_s);
    c.codfis = q.text(u"codfis"_s);
    c.tel1 = q.text(u"tel1"_s);
    return c;
}

FiscalSaleReceipt::FiscalSaleReceipt(Session& session, std::shared_ptr<FiscalPrinter> printer)
    : session_(session), printer_(std::move(printer))
{
}

FiscalPrinter& FiscalSaleReceipt::printer()
{
    return atCompanyAddress(*printer_, session_);
}

SaleClosingPlan FiscalSaleReceipt::plan(Database& db, const ReceiptRequest& request) const
{
    SaleClosingInput in;
    for (const SaleLine& l : leggiRighe(db, request.tables, request.key)) in.receipt.lines << receiptLine(l);
    in.receipt.net = request.net;
    in.receipt.app = request.app;
    in.receipt.lotteryCode = request.codiceLotteria;
    in.fromPrintButton = request.fromPrintButton;
    in.voucherTaken = request.buono_app;
    in.usedPurchase = request.stampa_ricevuta_usato;
    in.voucherReference = request.rif_buono;
    in.company = companyHeader(db, request.key.codutente);
    in.voucherExpiry = session_.settings.scadenza_buoni;
    in.customerName = request.des_cliente;
    SaleClosingPlan p = saleClosing(in);
    // A print whose reply goes missing is known by its sale and by what it
    // prints: closing the same sale again after the check never prints it
    // twice, while a sale changed meanwhile, or a new sale that took the
    // number of one deleted meanwhile, is printed, never taken as done.
    const auto key = [&](const QString& what, const FiscalJob& job) {
        return what + saleKeyText(request.key) + u'\n' + job.texts().join(u'\n');
    };
    p.receipt.job.key = key(u"scontrino "_s, p.receipt.job);
    if (p.voucher) p.voucher->key = key(u"buono "_s, *p.voucher);
    return p;
}

ReceiptOutcome FiscalSaleReceipt::print(Database& db, const ReceiptRequest& request)
{
    const SaleClosingPlan p = plan(db, request);
    if (p.voucher) {
        // A voucher that could not be recorded is not printed, and neither is
        // the receipt of its sale: the clerk mends the cause and closes again.
        switch (controllaBuono(db, voucherRequest(request, p.voucherValue, session_.clock.now()))) {
        case EsitoBuono::Esito::AnnoDiverso: return failed(kAnnoDiverso);
        case EsitoBuono::Esito::TitoloInesistente: return failed(kAbbuonoInesistente);
        case EsitoBuono::Esito::Emesso: break;
        }
    }
    if (p.receipt.issued()) {
        const FiscalResult r = printer().run(p.receipt.job);
        if (!r.ok) return failed(r.message);
    }
    ReceiptOutcome out{ReceiptOutcome::Status::Printed, QString()};
    out.stampsLines = !p.appReceipt;
    QStringList warnings;
    if (p.balance) {
        // The balance is a print for the shop's administration: the receipt
        // stands without it.
        const FiscalResult r = printer().run(*p.balance);
        if (!r.ok) warnings << r.message;
    }
    if (p.voucher) {
        const ReceiptOutcome v = issueVoucher(db, request, p);
        if (v.status != ReceiptOutcome::Status::Printed) {
            // With no receipt printed nothing happened yet: the sale stays
            // open and is closed again whole.
            if (!p.receipt.issued()) return v;
            warnings << v.message;
            out.voucherPending = true;
        }
    }
    out.warning = warnings.join(u'\n');
    return out;
}

ReceiptOutcome FiscalSaleReceipt::printVoucher(Database& db, const ReceiptRequest& request)
{
    const SaleClosingPlan p = plan(db, request);
    if (!p.voucher) return {ReceiptOutcome::Status::Printed, QString()};
    return issueVoucher(db, request, p);
}

ReceiptOutcome FiscalSaleReceipt::issueVoucher(Database& db, const ReceiptRequest& request, const SaleClosingPlan& p)
{
    Transaction tx(db);
    const EsitoBuono e = emettiBuono(db, voucherRequest(request, p.voucherValue, session_.clock.now()));
    switch (e.esito) {
    case EsitoBuono::Esito::AnnoDiverso: return failed(kAnnoDiverso);
    case EsitoBuono::Esito::TitoloInesistente: return failed(kAbbuonoInesistente);
    case EsitoBuono::Esito::Emesso: break;
    }
    const FiscalResult r = printer().run(*p.voucher);
    if (!r.ok) return failed(r.message + kBuonoNonEmesso);   // the transaction rolls back
    tx.commit();
    return {ReceiptOutcome::Status::Printed, QString()};
}

ReceiptOutcome FiscalSaleReceipt::testPrinter()
{
    FiscalPrinter& p = printer();
    FiscalResult r = p.run(connectionCheck());
    if (r.ok) r = p.run(testPrint(u"%1:%2"_s.arg(p.host()).arg(p.port())));
    if (!r.ok) return failed(r.message);
    return {ReceiptOutcome::Status::Printed, QString()};
}
