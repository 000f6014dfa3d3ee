#pragma once
// How a window hands a range of invoices to the invoice print window: every
// invoice-making window and the invoice list go through here, so the print
// window's opening is written once.

#include <QString>

class FormWindow;
class WindowRegistry;

// Where the print window goes once it has printed, as its opener asks.
enum class PrintRoute {
    None,        // it stays open
    CounterSale, // the sale and the invoice window close, a new counter sale opens
    CustomerOrder // the order and the invoice window close, the order list opens
};

struct InvoicePrintRequest {
    QString serie;     // the invoices' type (numbering series)
    int primo = 0;     // first number
    int ultimo = 0;    // last number (0: the first only)
    int anno = 0;      // the invoices' year, not the session's
    PrintRoute route = PrintRoute::None;
    QString tipo;      // the document type: its letter names the PDF (F invoice, N credit note)
};

// Opens the invoice print window ("prt10", by name) on the range, with the
// year and the route after printing.
void apriStampaFatture(FormWindow& from, const InvoicePrintRequest& request);

// Opens the delivery-note print window ("prt11", by name) on one note of
// that series, year and number, which it prints whatever its boxes show.
void apriStampaDdt(WindowRegistry& windows, const QString& serie, qint16 anno, qint32 numero);
