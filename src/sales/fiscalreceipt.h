#pragma once
// The counter sale's prints on the network fiscal printer: the receipt of a
// closed sale, the balance print of a sale that spent a voucher, the voucher
// of a sale below zero, and the printer's test print.
//
// Nothing is registered or issued unless the printer confirmed it: the sale
// is registered only after its receipt was confirmed (sales/saleclosing.h),
// and the voucher of a sale below zero is written in a transaction that is
// committed only once its print was confirmed.
//
// The program keeps one FiscalPrinter (made in sales/windows.cpp and shared by
// every window that prints on it), so that a document left in doubt by a lost
// reply is checked by the next job whatever window runs it. Each job takes
// the printer's address from the company settings as they stand.

#include "devices/fiscalprinter.h"
#include "sales/saleclosing.h"

#include <memory>
#include <optional>

class Session;

// The printer at the company's address (`indirizzo_ip_cassa`), on its port.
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

private:
    SaleClosingPlan plan(Database& db, const ReceiptRequest& request) const;
    // Writes the voucher, prints it and commits only when the print was confirmed.
    ReceiptOutcome issueVoucher(Database& db, const ReceiptRequest& request, const SaleClosingPlan& plan);
    FiscalPrinter& printer();

    Session& session_;
    std::shared_ptr<FiscalPrinter> printer_;
};
