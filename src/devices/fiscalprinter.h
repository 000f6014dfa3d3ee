#pragma once
// The network fiscal printer client: runs print jobs (devices/fiscalcommands.h)
// one command at a time over a FiscalTransport and checks every reply.
//
// A job counts as printed only when the printer confirmed every one of its
// commands. Before sending anything the client asks the printer for its last
// document. When a reply goes missing (time-out, connection dropped,
// unreadable reply) it asks again, over a new connection, before it sends
// anything else, so that a document is never printed twice:
//   - the number moved by exactly one and the last document is the one the
//     command completes (for a receipt, of the same total): it was carried
//     out, and the job goes on, unless the caller knows of another till whose
//     document began from the same number (then that document may be the
//     other till's: the job fails in doubt);
//   - the number did not move: whatever document was open was voided by the
//     printer, and the job fails (a command outside any document is simply
//     sent again once);
// A command the printer refuses inside a document (paper out, say) ends the
// job too: the document begun is voided as the connection closes, and the
// message says so.
//   - anything else (another till sharing the printer printed meanwhile), or
//     the printer cannot be asked: the job fails in doubt. The client keeps
//     nothing of it: the caller keeps the doubt with what it printed (a sale
//     keeps it in the database) and settles it before printing it again.
//
// Every wait is bounded by the transport's time-outs.

#include "devices/fiscalcommands.h"
#include "devices/fiscaltransport.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct FiscalResult {
    bool ok = false;
    QString message;          // for the clerk, Italian; empty when ok
    QString detail;           // the technical cause, when there is one
    int confirmed = 0;        // commands of the job the printer confirmed
    // Documents of the job the printer completed (a job that failed after its
    // receipt was completed still printed that receipt).
    int documents = 0;
    // The reply to a command that completes a document went missing and the
    // printer's answer does not tell whether it was carried out.
    bool inDoubt = false;
    PrinterDocument before;   // the printer's last document when the job began
    // What the printer showed when the doubt arose; nullopt when it could not be asked.
    std::optional<PrinterDocument> printerLast;
};

// The printer's document for the clerk: "n. 43, scontrino fiscale di € 12,00".
QString describeDocument(const PrinterDocument& document);

class FiscalPrinter {
public:
    explicit FiscalPrinter(std::unique_ptr<FiscalTransport> transport);
    ~FiscalPrinter();

    // The printer's address (`indirizzo_ip_cassa`) and port.
    void setAddress(const QString& host, quint16 port = FiscalProtocol::DefaultPort);
    QString host() const { return host_; }
    quint16 port() const { return port_; }

    // Called with the printer's last document once it is known and before any
    // command of the job goes out; a text it returns stops the job unsent
    // (the caller could not keep a record of what it is about to print).
    using BeforeSending = std::function<QString(const PrinterDocument& last)>;

    // Asked when a lost reply's document looks carried out: whether another
    // till's document began from `startedFrom` too, so that the document
    // after it may be that till's.
    using StartedElsewhere = std::function<bool(qint64 startedFrom)>;

    // Called before each command goes out (a job takes as long as its
    // printer: the caller keeps what it holds alive meanwhile); a text it
    // returns stops the job there, a document begun voided as the
    // connection closes, with that text as the message.
    using BeforeCommand = std::function<QString()>;

    // Runs a job over a connection of its own. An empty job prints nothing and
    // succeeds. `beforeSending` is called again when the printer's number moved
    // before a document of the job began (another till printed meanwhile).
    FiscalResult run(const FiscalJob& job, const BeforeSending& beforeSending = {},
                     const StartedElsewhere& startedElsewhere = {}, const BeforeCommand& beforeCommand = {});

    // Asks the printer for its last document over a connection of its own.
    FiscalResult lastDocument(PrinterDocument& document);

private:
    FiscalResult fail(FiscalResult r, const QString& message, const QString& detail = QString());
    QString failureText(const FiscalJob& job, const QString& command, TransportStatus s) const;
    QString openFailureText(TransportStatus s) const;

    std::unique_ptr<FiscalTransport> transport_;
    QString host_;
    quint16 port_ = FiscalProtocol::DefaultPort;
};
