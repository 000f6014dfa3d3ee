#pragma once
// The counter sale's prints on the network fiscal printer: the receipt of a
// closed sale, the balance print of a sale that spent a voucher, the voucher
// of a sale below zero, and the printer's test print.
//
// Every fiscal receipt of a sale covers the lines' net with the deposits
// its reservations took off "Importo Netto" (nettoScontrino).
//
// The sale is registered only once its receipt was confirmed, or found
// printed when it was left in doubt (sales/saleclosing.h). A receipt in doubt
// is settled from the last document of the printer it went to, before
// anything else goes out for the sale, as it was sent (its "App" box): found
// printed only when the printer moved on by exactly one document, that
// document is a receipt of the total sent, no other sale's receipt began from
// the same document (each sale keeps the printer number its receipt began
// from), and the sale as it is now would print that same total; not printed
// when the printer did not move on; anything else (another till shares the
// printer, the sale no longer matches the receipt printed) is the clerk's to
// settle, shown the printer's last document. The same rule holds inside a
// print whose reply was lost.
//
// The voucher of a sale below zero is recorded before it is printed and stays
// owed until its print is confirmed; only a sale that printed no receipt
// (a voucher alone) records its voucher once printed, the sale staying open
// until then.
//
// The program keeps one FiscalPrinter (made in sales/windows.cpp and shared by
// every window that prints on it). Each job takes the printer's address from
// the company settings as they stand.

#include "devices/fiscalprinter.h"
#include "sales/saleclosing.h"
#include "sales/salevoucher.h"

#include <memory>
#include <optional>

class Session;

namespace Sales {

// A sale line as a receipt sees it: an empty `usato` is a new copy.
ReceiptLine receiptLine(const SaleLine& line);

// The voucher a closing issues for `value`, on the sale of the request.
RichiestaBuono voucherRequest(const ReceiptRequest& request, Currency value, const QDateTime& now);

// The printer at the company's address (`indirizzo_ip_cassa`), on its own
// port; an address written "host:port" names the port too.
FiscalPrinter& atCompanyAddress(FiscalPrinter& printer, const Session& session);

// The company header of the non-fiscal prints, from the company's `utenti`
// row; nullopt when there is no row.
std::optional<CompanyHeader> companyHeader(Database& db, qint16 codutente);

class FiscalSaleReceipt final : public SaleReceipt {
public:
    FiscalSaleReceipt(Session& session, std::shared_ptr<FiscalPrinter> printer);

    ReceiptOutcome print(Database& db, const ReceiptRequest& request) override;
    ReceiptOutcome printVoucher(Database& db, const ReceiptRequest& request) override;
    ReceiptOutcome testPrinter() override;
    QString printerUnreachable(const QString& stampante) override;

    // The doubt rule on the receipt in doubt `d` of the request's sale, which
    // would now print `total`: settled (printed, or for the clerk to
    // settle), or nullopt when it was not printed and is to be printed now.
    // The printer the receipt went to is asked unless the clerk gave the
    // verdict.
    std::optional<ReceiptOutcome> settleDoubt(Database& db, const ReceiptRequest& request, const ScontrinoInDubbio& d,
                                              Currency total);

private:
    SaleClosingPlan plan(Database& db, const ReceiptRequest& request) const;
    // The receipt of the sale, a doubt left by an earlier one settled first.
    ReceiptOutcome printReceipt(Database& db, const ReceiptRequest& request, const FiscalJob& job, TipoScontrino tipo,
                                const std::optional<ScontrinoInDubbio>& doubt);
    // Writes the voucher and prints it. With `owed` the voucher stays recorded
    // whatever its print; otherwise it is written only when printed.
    ReceiptOutcome issueVoucher(Database& db, const ReceiptRequest& request, const SaleClosingPlan& plan, bool owed);
    FiscalPrinter& printer();
    // The last document of the printer at `stampante` ("host:port"; empty:
    // the company's), the till's printer left at the address it had.
    FiscalResult lastDocumentAt(const QString& stampante, PrinterDocument& now);
    // What a print for the held sale calls before each command: the hold
    // renewed, the print stopped once another till took the sale (`taken`
    // set then).
    static FiscalPrinter::BeforeCommand keepHold(Database& db, const ReceiptRequest& request, bool* taken = nullptr);

    Session& session_;
    std::shared_ptr<FiscalPrinter> printer_;
};

} // namespace Sales
