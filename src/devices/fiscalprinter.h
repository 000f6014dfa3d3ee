#pragma once
// The network fiscal printer client: runs print jobs (devices/fiscalcommands.h)
// one command at a time over a FiscalTransport and checks every reply.
//
// A job counts as printed only when the printer confirmed every one of its
// commands. When a reply goes missing (time-out, connection dropped, unreadable
// reply) the client asks the printer for the number of its last document before
// it sends anything else, so that a receipt is never printed twice:
//   - the number moved on: the command that completes the document was carried
//     out, and the job goes on over a new connection;
//   - it did not: whatever document was open was voided by the printer, and the
//     job fails (a command outside any document is simply sent again once);
//   - the printer cannot be asked: the job fails, and the next job first asks
//     for the number; a job with the same key as the one left in doubt is then
//     not printed again when the printer shows the document was completed.
//
// Keep one FiscalPrinter for the whole program, so that what is left in doubt
// is known to the next job. Every wait is bounded by the transport's time-outs.

#include "devices/fiscalcommands.h"
#include "devices/fiscaltransport.h"

#include <QSet>
#include <QString>
#include <memory>
#include <optional>

struct FiscalResult {
    bool ok = false;
    QString message;          // for the clerk, Italian; empty when ok
    QString detail;           // the technical cause, when there is one
    int confirmed = 0;        // commands of the job the printer confirmed
    // The job's document had already been completed by an earlier run whose
    // reply went missing: nothing was sent again.
    bool alreadyPrinted = false;
    // A reply went missing and the printer could not be asked whether the
    // document was completed: it is checked before the next job sends anything.
    bool inDoubt = false;
};

class FiscalPrinter {
public:
    explicit FiscalPrinter(std::unique_ptr<FiscalTransport> transport);
    ~FiscalPrinter();

    // The printer's address (`indirizzo_ip_cassa`) and port.
    void setAddress(const QString& host, quint16 port = FiscalProtocol::DefaultPort);
    QString host() const { return host_; }
    quint16 port() const { return port_; }

    // Runs a job over a connection of its own. An empty job prints nothing and succeeds.
    FiscalResult run(const FiscalJob& job);

    // A document was left in doubt and is checked before anything else is sent.
    bool hasUnverifiedDocument() const { return pending_.has_value(); }

private:
    struct Pending {
        QString key;
        qint64 lastDocumentBefore = 0;
    };
    FiscalResult fail(FiscalResult r, const QString& message, const QString& detail = QString());
    QString failureText(const FiscalJob& job, const QString& command, TransportStatus s) const;
    QString openFailureText(TransportStatus s) const;

    std::unique_ptr<FiscalTransport> transport_;
    QString host_;
    quint16 port_ = FiscalProtocol::DefaultPort;
    std::optional<Pending> pending_;
    QSet<QString> printedAfterLoss_;   // keys whose document turned out completed
};
