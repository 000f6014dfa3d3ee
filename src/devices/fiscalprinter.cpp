/*
 * Turns a job into a checked exchange with the printer and into Italian messages for the clerk.
 * run() validates the whole job, opens a connection, reads the printer's last document number as a
 * baseline, then sends one command per loop turn. Three locals carry the state: the number the
 * printer should show, whether a document is open, and which command was already sent twice. A
 * lost reply leads to a new connection and a comparison of numbers, which decides between going
 * on, sending again, failing, and failing in doubt. Failures leave through fail(), which closes
 * the connection.
 */
#include "devices/fiscalprinter.h"

namespace {

// The result is at most 60 characters: a command of 61 is cut to 57 plus three dots. Only messages
// use it, never the text that is sent.
QString shown(const QString& command)
{
    return command.size() > 60 ? command.left(57) + QStringLiteral("...") : command;
}

QString jobName(const FiscalJob& job)
{
    return job.name.isEmpty() ? QStringLiteral("stampa") : job.name;
}

// Two endings for a failed job. This one follows a lost reply, once the connection is gone; Voided
// follows a stop made while a document is open, by a refusal or by beforeCommand.
const QString NotPrinted = QStringLiteral(" Il documento non è stato stampato.");
const QString Voided = QStringLiteral(" Il documento iniziato è stato annullato dalla stampante e non è stato stampato.");

} // namespace

// Takes sole ownership of the transport, which must not be null because the methods use it
// unchecked.
FiscalPrinter::FiscalPrinter(std::unique_ptr<FiscalTransport> transport) : transport_(std::move(transport)) {}

FiscalPrinter::~FiscalPrinter() = default;

// A blank host trims to empty, which run() and lastDocument() both test before they connect. The
// address is read at each open, including the reconnect after a lost reply.
void FiscalPrinter::setAddress(const QString& host, quint16 port)
{
    host_ = host.trimmed();
    port_ = port;
}

// The result comes in by value, so the counts and the doubt flag gathered so far survive into the
// failed result. It can run before any open, so closing an unopened transport must do no harm.
// Without a detail the transport's own is read after the close, so it has to outlive that close.
FiscalResult FiscalPrinter::fail(FiscalResult r, const QString& message, const QString& detail)
{
    transport_->close();
    r.ok = false;
    r.message = message;
    r.detail = detail.isEmpty() ? transport_->errorDetail() : detail;
    return r;
}

QString FiscalPrinter::openFailureText(TransportStatus s) const
{
    const QString where = QStringLiteral("Stampante fiscale non raggiungibile (%1:%2): ").arg(host_).arg(port_);
    switch (s) {
    case TransportStatus::Refused:
        return where + QStringLiteral("connessione rifiutata. Controllare che la stampante sia accesa e collegata alla rete.");
    case TransportStatus::ConnectTimeout:
        return where + QStringLiteral("nessuna risposta al collegamento.");
    default:
        return where + QStringLiteral("indirizzo non valido o rete non disponibile.");
    }
}

// The default case words every other status as a dropped connection. run() also calls this with
// BadCommand before connecting, for a command that cannot travel as one line.
QString FiscalPrinter::failureText(const FiscalJob& job, const QString& command, TransportStatus s) const
{
    const QString head = QStringLiteral("Stampa non eseguita (%1): ").arg(jobName(job));
    const QString cmd = shown(command);
    switch (s) {
    case TransportStatus::ReplyTimeout:
        return head + QStringLiteral("la stampante non ha risposto in tempo al comando \"%1\".").arg(cmd);
    case TransportStatus::BadReply:
        return head + QStringLiteral("risposta non valida della stampante al comando \"%1\".").arg(cmd);
    case TransportStatus::BadCommand:
        return head + QStringLiteral("comando non valido \"%1\".").arg(cmd);
    default:
        return head + QStringLiteral("la connessione con la stampante si è interrotta al comando \"%1\".").arg(cmd);
    }
}

// A receipt whose total is absent reads as zero euro. An Unknown kind leaves just the number,
// since nothing more can be claimed about the document.
QString describeDocument(const PrinterDocument& document)
{
    if (document.kind == PrinterDocument::Kind::None) return QStringLiteral("nessun documento");
    const QString number = QStringLiteral("n. %1").arg(document.number);
    switch (document.kind) {
    case PrinterDocument::Kind::Receipt:
        return number + QStringLiteral(", scontrino fiscale di € ")
               + document.total.value_or(Currency()).format(u"#,###,##0.00");
    case PrinterDocument::Kind::NonFiscal: return number + QStringLiteral(", documento non fiscale");
    case PrinterDocument::Kind::Closure: return number + QStringLiteral(", chiusura giornaliera");
    case PrinterDocument::Kind::None:
    case PrinterDocument::Kind::Unknown: break;
    }
    return number;
}

// Works apart from any job, so confirmed and documents stay 0. On success the document is handed
// back twice, in the parameter and in the result's before field.
FiscalResult FiscalPrinter::lastDocument(PrinterDocument& document)
{
    FiscalResult r;
    if (host_.isEmpty())
        return fail(r, QStringLiteral("Indirizzo della stampante fiscale non impostato nei dati della ditta."),
                    QStringLiteral("indirizzo vuoto"));
    const TransportStatus s = transport_->open(host_, port_);
    if (s != TransportStatus::Ok) return fail(r, openFailureText(s));
    if (transport_->lastDocument(document) != TransportStatus::Ok)
        return fail(r, QStringLiteral("La stampante fiscale non ha comunicato il suo ultimo documento."));
    transport_->close();
    r.ok = true;
    r.before = document;
    return r;
}

// Each pass of the loop ends in one of three ways: the command is confirmed, it is queued to go
// once more, or the job fails. The callbacks may be empty, and each is tested before use.
FiscalResult FiscalPrinter::run(const FiscalJob& job, const BeforeSending& beforeSending,
                                const StartedElsewhere& startedElsewhere, const BeforeCommand& beforeCommand)
{
    FiscalResult r;
    // Tested ahead of the address, so an empty job succeeds even when no printer is set.
    if (job.isEmpty()) {
        r.ok = true;
        return r;
    }
    const QString head = QStringLiteral("Stampa non eseguita (%1): ").arg(jobName(job));
    // The builders clean every text; a command that still spans lines is refused
    // before anything goes out, so it can never become two commands.
    for (const FiscalCommand& c : job.commands) {
        if (!FiscalProtocol::isSendable(c.text))
            return fail(r, failureText(job, c.text, TransportStatus::BadCommand), QStringLiteral("comando su più righe"));
    }
    const auto openMessage = [&](TransportStatus s) {
        return job.openFailureMessage.isEmpty() ? openFailureText(s) : job.openFailureMessage;
    };
    if (host_.isEmpty()) {
        const QString m = job.openFailureMessage.isEmpty()
                              ? QStringLiteral("Indirizzo della stampante fiscale non impostato nei dati della ditta.")
                              : job.openFailureMessage;
        return fail(r, m, QStringLiteral("indirizzo vuoto"));
    }
    TransportStatus s = transport_->open(host_, port_);
    if (s != TransportStatus::Ok) return fail(r, openMessage(s));

    // Before anything is sent: where the printer's documents stand.
    s = transport_->lastDocument(r.before);
    if (s != TransportStatus::Ok) {
        return fail(r, job.openFailureMessage.isEmpty()
                           ? head + QStringLiteral("la stampante non ha comunicato il suo ultimo documento.")
                           : job.openFailureMessage);
    }
    // Runs while the connection is open but before the first command, so a refusal here leaves
    // nothing to void.
    if (beforeSending) {
        const QString refused = beforeSending(r.before);
        if (!refused.isEmpty()) return fail(r, refused, QStringLiteral("stampa non iniziata"));
    }
    // The number the printer should show at this point. It grows by one per document completed:
    // from 42, a job with two documents ends at 44.
    qint64 expected = r.before.number;

    bool documentOpen = false;
    int resentAt = -1;
    for (int i = 0; i < job.commands.size(); ++i) {
        const FiscalCommand& command = job.commands[i];
        const bool completes = FiscalProtocol::completesDocument(command.text);
        // Asked again before a repeated command too. The Voided ending is added only if a document
        // has been begun.
        if (beforeCommand) {
            const QString stop = beforeCommand();
            if (!stop.isEmpty()) return fail(r, stop + (documentOpen ? Voided : QString()), QStringLiteral("stampa fermata"));
        }
        FiscalProtocol::Reply reply;
        s = transport_->exchange(command.text, reply);
        if (s == TransportStatus::Ok) {
            if (!reply.ok) {
                // The three values go in through one arg() call, so a percent sign in the
                // printer's text is not taken for a placeholder.
                const QString m = command.failureMessage.isEmpty()
                                      ? head + QStringLiteral("la stampante ha rifiutato il comando \"%1\" (errore %2: %3).")
                                                   .arg(shown(command.text), reply.code, reply.text)
                                      : command.failureMessage;
                return fail(r, m + (documentOpen ? Voided : QString()),
                            QStringLiteral("ERR %1 %2").arg(reply.code, reply.text));
            }
            ++r.confirmed;
            // Completion is tested first because it ends the document and moves the number;
            // belongsToDocument() does not cover the completing commands.
            if (completes) {
                ++expected;
                ++r.documents;
                documentOpen = false;
            } else if (FiscalProtocol::belongsToDocument(command.text)) {
                documentOpen = true;
            }
            continue;
        }
        const QString lost = command.failureMessage.isEmpty() ? failureText(job, command.text, s) : command.failureMessage;
        // Statuses that replyMayBeLost() turns down end the job here, with no reconnect and no
        // doubt recorded.
        if (!replyMayBeLost(s)) return fail(r, lost);

        // The reply is lost: ask the printer, over a new connection, what became of the command.
        const QString cause = transport_->errorDetail();
        // The cause is saved before this close and reopen, so the detail describes the first
        // failure and not the reconnect.
        transport_->close();
        PrinterDocument now;
        if (transport_->open(host_, port_) != TransportStatus::Ok
            || transport_->lastDocument(now) != TransportStatus::Ok) {
            // Only a completing command leaves a doubt: an earlier one cannot have finished a
            // document. printerLast stays empty because the printer gave no answer.
            if (completes) {
                r.inDoubt = true;
                return fail(r, lost + QStringLiteral(" Non è stato possibile verificare se il documento è stato stampato:"
                                                     " va verificato prima di stamparlo di nuovo."), cause);
            }
            return fail(r, lost + (documentOpen ? NotPrinted : QString()), cause);
        }
        if (completes) {
            // With 42 expected and a 12.00 receipt closing, 43 with a 12.00 receipt means printed,
            // 42 means voided, and 44, or 43 with another total, is in doubt. startedElsewhere can
            // still turn the first case into a doubt. When it is printed, the job goes on over the
            // new connection.
            if (now.number == expected + 1 && FiscalProtocol::sameDocument(FiscalProtocol::documentMadeBy(command.text), now)
                && !(startedElsewhere && startedElsewhere(expected))) {
                // Carried out before the reply was lost: the document is printed.
                ++r.confirmed;
                ++r.documents;
                ++expected;
                documentOpen = false;
                continue;
            }
            if (now.number == expected) return fail(r, lost + NotPrinted, cause);   // voided with the old connection
            r.inDoubt = true;
            r.printerLast = now;
            return fail(r, head + QStringLiteral("la risposta della stampante è andata persa e il suo ultimo documento (%1)"
                                                 " non dice se il documento è stato stampato; controllare il giornale"
                                                 " elettronico prima di ristampare.").arg(describeDocument(now)),
                        QStringLiteral("ultimo documento atteso %1, letto %2").arg(expected + 1).arg(now.number));
        }
        // Not a completing command: nothing of ours was completed meanwhile, so
        // what the number shows now is the printer's, other tills' included;
        // the caller's record of where the job began follows it.
        const bool moved = now.number != expected;
        // Takes the new number as the baseline. If another till moved it from 42 to 44, our next
        // document must be 45; keeping 42 would make a good print look doubtful.
        expected = now.number;
        // The open document went with the old connection.
        if (documentOpen || FiscalProtocol::belongsToDocument(command.text) || resentAt == i)
            return fail(r, lost + (documentOpen ? NotPrinted : QString()), cause);
        // The caller's record names the old starting number, so it must be renewed, and may
        // refuse, before anything more is sent.
        if (moved && beforeSending) {
            const QString refused = beforeSending(now);
            if (!refused.isEmpty()) return fail(r, refused, QStringLiteral("stampa non ripresa"));
        }
        // The step back cancels the loop's increment, so the same command runs again. Remembering
        // its index limits it to one repeat, while a later command still gets its own.
        resentAt = i;   // outside any document: send it once more
        --i;
    }
    transport_->close();
    r.ok = true;
    return r;
}
