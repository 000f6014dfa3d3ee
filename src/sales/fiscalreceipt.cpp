/*
 * Closes a sale on paper: it plans the sale's prints from its stored lines, then sends receipt,
 * balance and voucher to the fiscal printer in that order. Before a receipt goes out, the sale is
 * marked as in doubt with the printer's last document number, the total and the printer's address.
 * A confirmed receipt or a settled doubt lets the closing go on. A run that surely printed nothing
 * removes its mark, and an unclear one leaves it for the next closing. Prints of a sale renew the
 * till's hold on it through keepHold, so a till that has lost the sale stops printing.
 */
#include "sales/fiscalreceipt.h"

#include "db/query.h"
#include "db/transaction.h"
#include "sales/salevoucher.h"
#include "session/session.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

const QString kAnnoDiverso = u"ATTENZIONE !!!! Anno contabile diverso da data di registrazione ..."_s;
const QString kAbbuonoInesistente = u"ATTENZIONE Codice  ABBUONO   non esiste in archivio !!!!"_s;
const QString kBuonoNonEmesso = u" Il buono non è stato emesso."_s;
const QString kBuonoDovuto = u" Il buono n. %1 è registrato e resta da stampare: riaprendo la vendita se ne può "
                             "ripetere la stampa."_s;
// %1 is the sale, %2 the total sent, %3 the document before sending, %4 the printer's last
// document now, and %5 the optional sentence about another sale.
const QString kDubbio = u"ATTENZIONE !!!! Non si può stabilire se lo scontrino della vendita n. %1 è stato stampato.\n"
                        "Lo scontrino inviato era di € %2; prima dell'invio l'ultimo documento della stampante era "
                        "il n. %3.\nUltimo documento della stampante ora: %4.%5\n\n"
                        "Controllare il giornale della stampante: lo scontrino della vendita è stato stampato ?\n"
                        "Sì: la vendita è registrata senza ristampare. No: lo scontrino viene stampato ora. "
                        "Annulla: la vendita resta aperta."_s;
const QString kDubbioNonVerificato = u"\nLo scontrino della vendita n. %1 resta da verificare: la verifica sarà "
                                     "fatta alla prossima chiusura della vendita. Fino ad allora la vendita non si "
                                     "può modificare né cancellare."_s;
// With both sales sent from document 41, document 42 may belong to either, so the clerk is told of
// the other sale too.
const QString kAltraCassa = u"\nAnche lo scontrino della vendita n. %1 è partito dal documento n. %2 della stampante: "
                           "il documento n. %3 può essere il suo."_s;
const QString kChiudiDiNuovo = u" La vendita resta aperta e si può chiudere di nuovo."_s;
const QString kDubbioVenditaDiversa =
    u"ATTENZIONE !!!! Lo scontrino della vendita n. %1 inviato alla stampante era di € %2 e risulta stampato, ma la "
    "vendita com'è ora darebbe uno scontrino di € %3: lo scontrino stampato non corrisponde alla vendita.\n"
    "Prima dell'invio l'ultimo documento della stampante era il n. %4.\nUltimo documento della stampante ora: %5.\n\n"
    "Controllare la vendita e il giornale della stampante.\n"
    "Sì: la vendita è registrata com'è, senza stampare altro. No: lo scontrino della vendita com'è ora viene "
    "stampato. Annulla: la vendita resta aperta."_s;

ReceiptOutcome failed(const QString& message)
{
    return {ReceiptOutcome::Status::Failed, message};
}

ReceiptOutcome printed()
{
    return {ReceiptOutcome::Status::Printed, QString()};
}

ReceiptOutcome takenElsewhere()
{
    return {ReceiptOutcome::Status::TakenElsewhere, kPresaDaAltraCassa};
}

// `other`: another sale whose receipt began from the same printer document.
ReceiptOutcome inDoubt(const SaleKey& key, const ScontrinoInDubbio& d, const PrinterDocument& now,
                       std::optional<qint32> other = std::nullopt)
{
    // The last two texts go into one arg call, so a percent sign inside the printer's description
    // is not taken for a placeholder.
    return {ReceiptOutcome::Status::InDoubt,
            kDubbio.arg(key.numero)
                .arg(d.totale.format(u"#,###,##0.00"))
                .arg(d.documento)
                .arg(describeDocument(now),
                     other ? kAltraCassa.arg(*other).arg(d.documento).arg(d.documento + 1) : QString())};
}

// The receipt sent was printed, but the sale would now print another total:
// the clerk settles it.
ReceiptOutcome notTheSalesReceipt(const SaleKey& key, const ScontrinoInDubbio& d, const PrinterDocument& now,
                                  Currency total)
{
    const auto money = [](Currency c) { return c.format(u"#,###,##0.00"); };
    // The two sums fill %2 (what was sent) and %3 (what the sale would print now) together; their
    // order matters, as the clerk decides by comparing them.
    return {ReceiptOutcome::Status::InDoubt, kDubbioVenditaDiversa.arg(key.numero)
                                                 .arg(money(d.totale), money(total))
                                                 .arg(d.documento)
                                                 .arg(describeDocument(now))};
}

// The total a receipt job sends.
Currency receiptTotal(const FiscalJob& job)
{
    // The first command that completes a document decides. A job without one, or one whose command
    // carries no total, counts as zero. This figure is stored in the doubt mark and later compared
    // with what the sale would print.
    for (const FiscalCommand& c : job.commands)
        if (FiscalProtocol::completesDocument(c.text))
            return FiscalProtocol::documentMadeBy(c.text).total.value_or(Currency());
    return Currency();
}

bool confirmed(const FiscalResult& r)
{
    // The document was completed even when a command after it failed.
    return r.ok || r.documents > 0;
}

} // namespace


// Only the first character of the trimmed mark counts, and a blank mark becomes N, so a line
// without a mark is handled like one marked N.
ReceiptLine receiptLine(const SaleLine& l)
{
    ReceiptLine r;
    const QString usato = l.usato.trimmed();
    r.usato = usato.isEmpty() ? QChar(u'N') : usato.at(0);
    r.amount = l.totrig;
    return r;
}

// Used both for the check before the receipt and for the issue after it. Keep the two on this one
// function: if they differed, a voucher could pass the check and be refused once the receipt is
// printed.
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
    r.tabelle = request.tables;
    r.vendita = request.key;
    return r;
}

FiscalPrinter& atCompanyAddress(FiscalPrinter& printer, const Session& session)
{
    // "192.168.1.20" on the printer's own port, or "127.0.0.1:9102" with a
    // port of its own (a second simulator beside the demo's), as the
    // catalogue service's address is written.
    const QString set = session.settings.indirizzo_ip_cassa.trimmed();
    // A colon in first place leaves no host, and more than one colon is not host and port; in both
    // cases the whole text is taken as the address.
    const qsizetype colon = set.indexOf(u':');
    bool number = false;
    const uint port = colon > 0 && set.count(u':') == 1 ? set.mid(colon + 1).toUInt(&number) : 0;
    if (number && port > 0 && port <= 65535)
        printer.setAddress(set.left(colon), quint16(port));
    else
        printer.setAddress(set, printer.port());
    return printer;
}

std::optional<CompanyHeader> companyHeader(Database& db, qint16 codutente)
{
    Query q = run(db,
                  u"SELECT dscutente, indirizzo, cap, località, piva, codfis, tel1 FROM utenti "
                  "WHERE codutente = :codutente"_s,
                  {{u"codutente"_s, codutente}});
    // An unknown company is not an error here: the caller gets no header and passes that on to the
    // print.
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

// The address is set again from the settings at each call, so a changed setting holds from the
// next print. Code that needs the address as it stands must use printer_ directly.
FiscalPrinter& FiscalSaleReceipt::printer()
{
    return atCompanyAddress(*printer_, session_);
}

// Prints and writes nothing, so it can run again for the same sale. The same reading of the lines
// feeds the receipt lines, the deposits and the receipt's net, which keeps them in agreement.
SaleClosingPlan FiscalSaleReceipt::plan(Database& db, const ReceiptRequest& request) const
{
    SaleClosingInput in;
    const QList<SaleLine> lines = leggiRighe(db, request.tables, request.key);
    for (const SaleLine& l : lines) in.receipt.lines << receiptLine(l);
    for (const AccontoVendita& a : acconti(lines)) in.deposits << testoAcconto(a);
    in.receipt.net = nettoScontrino(request.net, lines);
    // The sum to pay is the one asked for, while the receipt's net above is worked out from that
    // sum and the lines; the two may differ.
    in.toPay = request.net;
    in.receipt.app = request.app;
    in.receipt.lotteryCode = request.codiceLotteria;
    in.fromPrintButton = request.fromPrintButton;
    in.voucherTaken = request.buono_app;
    in.usedPurchase = request.stampa_ricevuta_usato;
    in.voucherReference = request.rif_buono;
    in.company = companyHeader(db, request.key.codutente);
    in.voucherExpiry = session_.settings.scadenza_buoni;
    in.customerName = request.des_cliente;
    return saleClosing(in);
}

FiscalResult FiscalSaleReceipt::lastDocumentAt(const QString& stampante, PrinterDocument& now)
{
    // The till's own printer stays its own: the address it had before the
    // question comes back after it, so that its next print goes there.
    const QString host = printer_->host();
    // Host and port are saved before printer() is called, because that call already overwrites
    // them with the company's address.
    const quint16 port = printer_->port();
    FiscalPrinter& p = printer();
    // The stored text is host:port, so the last colon is the one before the port. An empty text or
    // an unreadable port leaves the company's address in use.
    const qsizetype colon = stampante.lastIndexOf(u':');
    bool ok = false;
    const quint16 theirs = colon > 0 ? stampante.mid(colon + 1).toUShort(&ok) : 0;
    if (ok) p.setAddress(stampante.left(colon), theirs);
    const FiscalResult r = p.lastDocument(now);
    printer_->setAddress(host, port);
    return r;
}

// Gives the check that run makes before a command: an empty text lets it go, any other text stops
// the job. The check keeps references to db and request, so both must outlive the run. `taken` may
// be null when the caller needs only the message.
FiscalPrinter::BeforeCommand FiscalSaleReceipt::keepHold(Database& db, const ReceiptRequest& request, bool* taken)
{
    return [&db, &request, taken]() -> QString {
        try {
            if (rinnovaTenuta(db, request.tables, request.key, request.programma)) return QString();
        } catch (const DbError&) {
            // The database unreachable for a moment: the receipt goes on, and
            // nobody else reaches the sale meanwhile either.
            return QString();
        }
        if (taken) *taken = true;
        return kPresaDaAltraCassa;
    };
}

// An empty text means that the printer answered; the document it reports is not used.
QString FiscalSaleReceipt::printerUnreachable(const QString& stampante)
{
    PrinterDocument now;
    const FiscalResult r = lastDocumentAt(stampante, now);
    return r.ok ? QString() : r.message;
}

// A returned outcome ends the attempt, while no value means that the receipt was not printed and
// must be sent now. The clerk's verdict, when given, decides without asking the printer.
std::optional<ReceiptOutcome> FiscalSaleReceipt::settleDoubt(Database& db, const ReceiptRequest& request,
                                                             const ScontrinoInDubbio& d, Currency total)
{
    switch (request.verdict) {
    case ReceiptVerdict::Printed: return printed();
    case ReceiptVerdict::NotPrinted: return std::nullopt;
    case ReceiptVerdict::Ask: break;
    }
    // The printer the receipt went to is asked, whichever till asks.
    PrinterDocument now;
    const FiscalResult asked = lastDocumentAt(d.stampante, now);
    if (!asked.ok) return failed(asked.message + kDubbioNonVerificato.arg(request.key.numero));
    // Another sale matters only when exactly one document was added. Sent from 41 with the printer
    // now at 42, that single document could be either sale's.
    const std::optional<qint32> other =
        now.number == d.documento + 1 ? altraStampaDa(db, request.key, d.documento) : std::nullopt;
    switch (esitoDubbio(d, now, other, total)) {
    case EsitoDubbio::Stampato: return printed();
    case EsitoDubbio::NonStampato: return std::nullopt;
    case EsitoDubbio::Diverso: return notTheSalesReceipt(request.key, d, now, total);
    case EsitoDubbio::Incerto: break;
    }
    return inDoubt(request.key, d, now, other);
}

// Settles an older doubt first, then sends the receipt. The first callback writes the doubt mark,
// the second tells whether another sale started from the same document, and the third renews the
// hold.
ReceiptOutcome FiscalSaleReceipt::printReceipt(Database& db, const ReceiptRequest& request, const FiscalJob& job,
                                               TipoScontrino tipo, const std::optional<ScontrinoInDubbio>& d)
{
    // This is what the sale would print now; settling compares it with the total stored when the
    // receipt was sent.
    const Currency total = receiptTotal(job);
    if (d) {
        if (std::optional<ReceiptOutcome> settled = settleDoubt(db, request, *d, total)) return *settled;
    }
    bool recorded = false;
    bool takenOver = false;
    const FiscalResult r = printer().run(
        job,
        [&](const PrinterDocument& last) {
            // Kept with the mark so that a till set to a different printer can still ask the one
            // that received the receipt.
            const QString stampante = u"%1:%2"_s.arg(printer_->host()).arg(printer_->port());
            try {
                if (!segnaDubbio(db, request.tables, request.key, {last.number, total, tipo, stampante},
                                 request.programma)) {
                    takenOver = true;
                    return kPresaDaAltraCassa;
                }
            } catch (const DbError& e) {
                // Without a stored mark a lost answer could not be settled later, so a database
                // error here stops the receipt.
                return e.userText();
            }
            recorded = true;
            return QString();
        },
        [&](qint64 startedFrom) { return altraStampaDa(db, request.key, startedFrom).has_value(); },
        keepHold(db, request, &takenOver));
    // Tested before the lost hold: a receipt that came out counts as printed even if another till
    // took the sale meanwhile.
    if (confirmed(r)) return printed();
    // The mark is left alone here, since the sale now belongs to another till.
    if (takenOver) return takenElsewhere();
    if (r.inDoubt && r.printerLast) {
        // The stored mark is read back; if there is none, one is rebuilt from this run, without a
        // printer address.
        const std::optional<ScontrinoInDubbio> sent = leggiDubbio(db, request.tables, request.key);
        const ScontrinoInDubbio mark = sent.value_or(ScontrinoInDubbio{r.before.number, total, tipo, QString()});
        return inDoubt(request.key, mark, *r.printerLast, altraStampaDa(db, request.key, mark.documento));
    }
    // The doubt stays with the sale, settled at the next closing.
    if (r.inDoubt) return failed(r.message + kDubbioNonVerificato.arg(request.key.numero));
    // Reached only when the receipt surely did not print. Only a mark written by this run is
    // removed; if the run stopped earlier, an older doubt stays with the sale. A refused removal
    // means that the hold was lost.
    if (recorded && !togliDubbio(db, request.tables, request.key, request.programma)) return takenElsewhere();
    return failed(r.message + kChiudiDiNuovo);
}

ReceiptOutcome FiscalSaleReceipt::print(Database& db, const ReceiptRequest& asked)
{
    // A receipt in doubt is settled as it was sent: the "App" box it went out
    // with decides, whatever the window shows now.
    const std::optional<ScontrinoInDubbio> d = leggiDubbio(db, asked.tables, asked.key);
    // From here on use request, not asked: plan, receipt and voucher must all follow the same
    // "App" choice.
    const ReceiptRequest request = d ? comeInviato(asked, d->tipo) : asked;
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
        // Stored in the doubt mark, from which comeInviato restores the request at a later
        // closing. A full receipt with the "App" box set is kept apart from a plain one for that
        // reason.
        const TipoScontrino tipo = p.appReceipt ? TipoScontrino::App
                                   : request.app ? TipoScontrino::InteroConApp
                                                 : TipoScontrino::Intero;
        const ReceiptOutcome r = printReceipt(db, request, p.receipt.job, tipo, d);
        // Balance and voucher follow only a receipt known to be printed; otherwise the sale stays
        // unclosed and nothing further goes out.
        if (r.status != ReceiptOutcome::Status::Printed) return r;
    }
    ReceiptOutcome out = printed();
    out.stampsLines = !p.appReceipt;
    QStringList warnings;
    if (p.balance) {
        // The balance is a print for the shop's administration: the receipt
        // stands without it.
        const FiscalResult r = printer().run(*p.balance, {}, {}, keepHold(db, request));
        if (!r.ok) warnings << r.message;
    }
    if (p.voucher) {
        // With no receipt printed nothing happened yet when the voucher's
        // print fails: the sale stays open and is closed again whole.
        const ReceiptOutcome v = issueVoucher(db, request, p, p.receipt.issued());
        if (v.status != ReceiptOutcome::Status::Printed) {
            if (!p.receipt.issued()) return v;
            warnings << v.message;
            // The receipt cannot be taken back, so the closing succeeds with a warning and the
            // voucher is left to be printed later by printVoucher.
            out.voucherPending = true;
        }
    }
    out.warning = warnings.join(u'\n');
    return out;
}

ReceiptOutcome FiscalSaleReceipt::printVoucher(Database& db, const ReceiptRequest& request)
{
    // A first look without taking the sale; with nothing owed the call succeeds and prints
    // nothing.
    if (!buonoDovuto(db, request.tables, request.key)) return printed();
    // Printed by one till only: a second till asking while the first prints
    // it is refused; asked again afterwards, it finds nothing owed.
    if (!prendiPerBuono(db, request.tables, request.key, request.programma)) return failed(kInChiusuraAltraCassa);
    // Releases the sale on each way out below, including a failed print or an exception.
    const auto letGo = qScopeGuard([&] { lasciaChiusura(db, request.tables, request.key, request.programma); });
    // Read again under the hold, because another till may have printed the voucher between the
    // first look and the taking.
    const std::optional<BuonoDovuto> b = buonoDovuto(db, request.tables, request.key);
    if (!b) return printed();
    // Value, holder and "App" kind come from the recorded voucher, not from the request, so the
    // print matches what was issued.
    const FiscalJob job = voucherPrint({companyHeader(db, request.key.codutente),
                                        saleVoucherTitle(b->app, request.stampa_ricevuta_usato),
                                        session_.settings.scadenza_buoni, b->intestatario, b->valore});
    const FiscalResult r = printer().run(job, {}, {}, keepHold(db, request));
    // On failure the voucher is not marked as printed, so it stays owed and can be asked for
    // again.
    if (!confirmed(r)) return failed(r.message + kBuonoDovuto.arg(b->numero));
    buonoStampato(db, request.key.codutente, request.key.anno, b->numero);
    return printed();
}

// `owed` says that the sale's receipt is already printed. Then the voucher is committed before its
// print and survives a failure. Otherwise it is printed inside the transaction, and a failed print
// returns without committing, so the sale can be closed again without a second voucher.
ReceiptOutcome FiscalSaleReceipt::issueVoucher(Database& db, const ReceiptRequest& request, const SaleClosingPlan& p,
                                               bool owed)
{
    Transaction tx(db);
    const EsitoBuono e = emettiBuono(db, voucherRequest(request, p.voucherValue, session_.clock.now()));
    switch (e.esito) {
    case EsitoBuono::Esito::AnnoDiverso: return failed(kAnnoDiverso);
    case EsitoBuono::Esito::TitoloInesistente: return failed(kAbbuonoInesistente);
    case EsitoBuono::Esito::Emesso: break;
    }
    if (owed) tx.commit();   // recorded before it is printed: never lost, whatever its print
    const FiscalResult r = printer().run(*p.voucher, {}, {}, keepHold(db, request));
    if (!confirmed(r)) return failed(r.message + (owed ? kBuonoDovuto.arg(e.numero) : kBuonoNonEmesso));
    buonoStampato(db, request.key.codutente, request.key.anno, e.numero);
    // Without a receipt, the voucher and its printed mark are committed together, only after the
    // printer confirmed.
    if (!owed) tx.commit();
    return printed();
}

ReceiptOutcome FiscalSaleReceipt::testPrinter()
{
    FiscalPrinter& p = printer();
    // The test print is tried only if the connection check passes, and it carries the address in
    // use so the operator can see which printer answered.
    FiscalResult r = p.run(connectionCheck());
    if (r.ok) r = p.run(testPrint(u"%1:%2"_s.arg(p.host()).arg(p.port())));
    if (!r.ok) return failed(r.message);
    return {ReceiptOutcome::Status::Printed, QString()};
}

} // namespace Sales
