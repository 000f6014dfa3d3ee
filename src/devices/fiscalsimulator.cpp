/*
 * Plays a fiscal printer behind a real TCP socket. On the worker's thread each complete line is
 * recorded, matched against the queued failures and, unless one of them prevents it, run by the
 * printer's state machine, whose reply goes back with CR LF. The state machine holds at most one
 * open document; completing it assigns a number, journals it and clears the per-document state.
 * Starting, stopping and refusing run on the worker's thread while the caller waits. The printer,
 * the failures, the received lines and the connection counter are shared between threads under one
 * mutex.
 */
#include "devices/fiscalsimulator.h"

#include "devices/fiscalprotocol.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Error codes and texts of the simulated printer.
const QString Unknown = FiscalProtocol::errReply(QStringLiteral("01"), QStringLiteral("COMANDO SCONOSCIUTO"));
const QString BadFormat = FiscalProtocol::errReply(QStringLiteral("02"), QStringLiteral("FORMATO ERRATO"));
const QString NoReceipt = FiscalProtocol::errReply(QStringLiteral("10"), QStringLiteral("SCONTRINO NON APERTO"));
const QString AlreadyOpen = FiscalProtocol::errReply(QStringLiteral("11"), QStringLiteral("DOCUMENTO GIA' APERTO"));
const QString EmptyReceipt = FiscalProtocol::errReply(QStringLiteral("12"), QStringLiteral("SCONTRINO VUOTO"));
const QString NegativeTotal = FiscalProtocol::errReply(QStringLiteral("14"), QStringLiteral("TOTALE NEGATIVO"));
const QString DocumentOpen = FiscalProtocol::errReply(QStringLiteral("15"), QStringLiteral("DOCUMENTO APERTO"));
const QString NoDocument = FiscalProtocol::errReply(QStringLiteral("16"), QStringLiteral("NESSUN DOCUMENTO APERTO"));
const QString NoClosure = FiscalProtocol::errReply(QStringLiteral("17"), QStringLiteral("CHIUSURA NON PREDISPOSTA"));
const QString Simulated = FiscalProtocol::errReply(QStringLiteral("90"), QStringLiteral("ERRORE SIMULATO"));
const QString NoPaper = FiscalProtocol::errReply(QStringLiteral("20"), QStringLiteral("CARTA ESAURITA"));

// Tests the half-open range, so from 7 to 9 looks at fields 7 and 8. Bounds are not checked here:
// callers test f.size() earlier in the same condition, and short-circuiting keeps this from
// running on a shorter list.
bool allEmpty(const QStringList& f, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i)
        if (!f[i].isEmpty()) return false;
    return true;
}

// The size test comes first so that s[0] is not read from an empty field.
bool isDigit(const QString& s) { return s.size() == 1 && s[0].isDigit(); }

QString kindName(SimulatedDocument::Kind kind)
{
    switch (kind) {
    case SimulatedDocument::Receipt: return QStringLiteral("SCONTRINO FISCALE");
    case SimulatedDocument::NonFiscal: return QStringLiteral("DOCUMENTO NON FISCALE");
    case SimulatedDocument::Closure: return QStringLiteral("CHIUSURA GIORNALIERA");
    }
    return QString();
}

} // namespace

// ---- SimulatedPrinter ------------------------------------------------------------

SimulatedPrinter::SimulatedPrinter(QString journalPath) : journalPath_(std::move(journalPath)) {}

// An empty path turns the journal off. A file that cannot be opened is passed over silently, so
// the document still completes and the client still gets its reply. The file is opened and closed
// for every entry, and entries add up across runs.
void SimulatedPrinter::writeJournal(const QString& text) const
{
    if (journalPath_.isEmpty()) return;
    QFile f(journalPath_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(text.toUtf8());
}

// Turns the open document into a finished one and gives its number as the reply. The caller must
// have checked the state and appended the closing command to current_ already, because both the
// stored document and the journal text are built from it.
QString SimulatedPrinter::complete(SimulatedDocument::Kind kind, Currency total)
{
    SimulatedDocument d;
    d.kind = kind;
    d.number = ++lastDocument_;
    d.commands = current_;
    d.total = total;
    if (kind == SimulatedDocument::Receipt) {
        d.receiptNumber = ++receiptNumber_;
        // Sale amounts reach the day's totals only here, so a receipt that is voided before its
        // total leaves them untouched.
        for (const auto& [department, amount] : lines_) departments_[department] += amount;
    }
    QString text = QStringLiteral("=== DOCUMENTO %1 %2").arg(d.number).arg(kindName(kind));
    if (kind == SimulatedDocument::Receipt) text += QStringLiteral(" N. %1").arg(d.receiptNumber);
    // The counter is raised only further down, hence the + 1: the first closure prints N. 1 while
    // closures_ is still 0.
    if (kind == SimulatedDocument::Closure) text += QStringLiteral(" N. %1").arg(closures_ + 1);
    text += QStringLiteral(" %1 ===\n").arg(QDateTime::currentDateTime().toString(Qt::ISODate));
    for (const QString& c : current_) text += c + u'\n';
    if (kind == SimulatedDocument::Closure) {
        ++closures_;
        // The totals must be written out before they are cleared. QMap iterates in key order, so
        // departments are listed by ascending number.
        for (auto it = departments_.cbegin(); it != departments_.cend(); ++it)
            text += QStringLiteral("TOTALE REPARTO %1: %2\n").arg(it.key()).arg(it.value().format(u"#,###,##0.00"));
        departments_.clear();
        // The next receipt becomes number 1 again. lastDocument_ is not reset: document numbers
        // keep rising across closures.
        receiptNumber_ = 0;
    }
    text += QStringLiteral("=== FINE DOCUMENTO %1 ===\n").arg(d.number);
    writeJournal(text);
    documents_.append(d);
    // Every per-document field has to be reset here and in connectionEnded() alike; a lotteryCode_
    // left true would make the next receipt refuse its sale lines.
    open_ = Open::None;
    current_.clear();
    lines_.clear();
    lotteryCode_ = false;
    return FiscalProtocol::okReply(QString::number(d.number));
}

// A voided document takes no number and is not added to documents_, so the last-document query
// still reports the one before it. An armed closure counts as an open document and is voided too.
void SimulatedPrinter::connectionEnded()
{
    if (open_ == Open::None) return;
    ++voided_;
    QString text = QStringLiteral("=== ANNULLATO: documento aperto alla chiusura della connessione ===\n");
    for (const QString& c : current_) text += c + u'\n';
    writeJournal(text);
    open_ = Open::None;
    current_.clear();
    lines_.clear();
    lotteryCode_ = false;
}

// Each command code has its own block, which returns. Field layout is checked before the printer's
// state, so a malformed command gets error 02 even when no suitable document is open. A refused
// command changes nothing: an open document stays open and the client may go on with it.
QString SimulatedPrinter::execute(const QString& command)
{
    const QStringList f = FiscalProtocol::fields(command);
    // first() needs a non-empty list, so this relies on fields() giving at least one entry, even
    // for an empty line.
    const QString code = f.first();

    // Answered in any state and without changing it, so a client can ask it after a lost reply. It
    // tells of the last completed document, never of one still open; before the first completion
    // the kind is None.
    if (command == QLatin1String(FiscalProtocol::LastDocumentQuery)) {
        PrinterDocument last;
        last.kind = PrinterDocument::Kind::None;
        if (!documents_.isEmpty()) {
            const SimulatedDocument& d = documents_.last();
            last.number = d.number;
            switch (d.kind) {
            case SimulatedDocument::Receipt:
                last.kind = PrinterDocument::Kind::Receipt;
                last.total = d.total;
                break;
            case SimulatedDocument::NonFiscal: last.kind = PrinterDocument::Kind::NonFiscal; break;
            case SimulatedDocument::Closure: last.kind = PrinterDocument::Kind::Closure; break;
            }
        }
        return FiscalProtocol::okReply(FiscalProtocol::lastDocumentData(last));
    }
    if (code == u"a") {   // status: ready
        return command == u"a/" ? FiscalProtocol::okReply() : BadFormat;
    }
    if (code == u"w") {   // paper feed
        if (command != u"w/" && !(f.size() == 3 && isDigit(f[1]) && isDigit(f[2]))) return BadFormat;
        // A feed never opens a document, but inside an open one it becomes part of that document's
        // commands.
        if (open_ != Open::None) current_ << command;
        return FiscalProtocol::okReply();
    }
    if (code == u"q") {   // keyboard and printing mode, between documents only
        if (f.size() != 2 || !isDigit(f[1])) return BadFormat;
        return open_ == Open::None ? FiscalProtocol::okReply() : DocumentOpen;
    }
    if (code == u"7") {   // text line; "7/0/" shows it on the display
        if (f.size() != 4 || (f[1] != u"0" && f[1] != u"1") || (f[2] != u"1" && f[2] != u"2")) return BadFormat;
        // Display text touches no document, so it is accepted even while a receipt or a closure is
        // open.
        if (f[1] == u"0") {
            display_ = f[3];
            return FiscalProtocol::okReply();
        }
        // There is no separate opening command for non-fiscal prints: the first printed text line
        // opens one, and later lines join it until "m/" completes it.
        if (open_ == Open::Receipt || open_ == Open::Closure) return DocumentOpen;
        open_ = Open::NonFiscal;
        current_ << command;
        return FiscalProtocol::okReply();
    }
    if (code == u"m") {   // end of a non-fiscal print
        if (command != u"m/") return BadFormat;
        if (open_ != Open::NonFiscal) return NoDocument;
        current_ << command;
        return complete(SimulatedDocument::NonFiscal);
    }
    if (code == u"W") {   // opens a fiscal receipt
        if (command != u"W/") return BadFormat;
        // Any open document blocks a new receipt, including a non-fiscal print or an armed
        // closure.
        if (open_ != Open::None) return AlreadyOpen;
        open_ = Open::Receipt;
        current_ << command;
        return FiscalProtocol::okReply();
    }
    if (code == u"3") {   // a sale amount in a department
        // Field 2 must hold some text, field 5 is the amount and field 6 the department; fields 3,
        // 7 and 8 must be empty.
        if (f.size() != 9 || f[1] != u"S" || f[2].trimmed().isEmpty() || !f[3].isEmpty() || f[4] != u"1"
            || !allEmpty(f, 7, 9))
            return BadFormat;
        const auto amount = FiscalProtocol::amount(f[5]);
        bool ok = false;
        const int department = f[6].toInt(&ok);
        // Departments run from 1 to 99; ok is false when the field is not a whole number.
        if (!amount || !ok || department < 1 || department > 99) return BadFormat;
        if (open_ != Open::Receipt) return NoReceipt;
        if (lotteryCode_) return BadFormat;   // the code comes after the lines
        // Kept aside until the total is accepted. Two lines of 2.00 and 3.00 in department 1 then
        // raise that department's day total by 5.00.
        lines_.append({department, *amount});
        current_ << command;
        return FiscalProtocol::okReply();
    }
    if (code == u"I") {   // the receipt-lottery code
        // The code is exactly 8 characters, not all blank.
        if (f.size() != 4 || f[1].size() != 8 || f[1].trimmed().isEmpty() || f[2] != u"0" || !f[3].isEmpty())
            return BadFormat;
        if (open_ != Open::Receipt) return NoReceipt;
        // A receipt takes one code; a second gets the same error as a malformed one.
        if (lotteryCode_) return BadFormat;
        lotteryCode_ = true;
        current_ << command;
        return FiscalProtocol::okReply();
    }
    if (code == u"5") {   // the total: prints and closes the receipt
        if (f.size() != 7 || f[1] != u"1" || !allEmpty(f, 3, 7)) return BadFormat;
        const auto total = FiscalProtocol::amount(f[2]);
        if (!total) return BadFormat;
        if (open_ != Open::Receipt) return NoReceipt;
        if (lines_.isEmpty()) return EmptyReceipt;
        // A total of exactly zero is accepted. The document's total is the one in this command,
        // while the department totals come from lines_.
        if (*total < Currency()) return NegativeTotal;
        current_ << command;
        return complete(SimulatedDocument::Receipt, *total);
    }
    if (code == u"x") {   // arms the daily closure
        if (command != u"x/7////") return BadFormat;
        if (open_ != Open::None) return DocumentOpen;
        // A closure takes two commands. Between this one and "j" the printer counts as busy, so
        // receipts and printed text lines are refused, and a connection that ends in between voids
        // the closure.
        open_ = Open::Closure;
        current_ << command;
        return FiscalProtocol::okReply();
    }
    if (code == u"j") {   // the operator's closure: closes the fiscal day
        if (f.size() != 10 || !f[1].startsWith(u"OPERATORE: ") || !f[2].startsWith(u"CASSA NUM. ")
            || !allEmpty(f, 3, 9) || f[9] != u"0")
            return BadFormat;
        // Without the arming command the closure is refused and the day's totals stay as they are.
        if (open_ != Open::Closure) return NoClosure;
        current_ << command;
        return complete(SimulatedDocument::Closure);
    }
    return Unknown;
}

// ---- FiscalSimulator ----------------------------------------------------------------

class FiscalSimulator::Worker : public QObject {
public:
    explicit Worker(FiscalSimulator& owner) : owner_(owner) {}

    bool listen(const QHostAddress& address, quint16 port)
    {
        // Created on the first call, which runs on the worker's thread, so the server and its
        // sockets live there too. Later calls reuse it, and the signal is therefore connected just
        // once.
        if (!server_) {
            server_ = new QTcpServer(this);
            QObject::connect(server_, &QTcpServer::newConnection, this, [this] { accept(); });
        }
        if (!server_->listen(address, port)) {
            error_ = server_->errorString();
            return false;
        }
        address_ = address;
        // With port 0 the system picks a free one. The real number is kept so that switching the
        // printer on again listens where clients already look for it.
        port_ = server_->serverPort();
        return true;
    }

    // Refusing closes the listening socket, so the system itself turns new clients away, and drops
    // the present client. Switching on listens again only if the server exists and is not
    // listening yet, so repeated calls do no harm. It must run on the worker's thread.
    void setRefusing(bool refusing)
    {
        if (refusing) {
            if (server_) server_->close();
            endConnection(false);
        } else if (server_ && !server_->isListening()) {
            listen(address_, port_);
        }
    }

    // Must run on the worker's thread while that still processes events, since sockets may not be
    // used or destroyed from another thread. Deleting the server also deletes the sockets it
    // handed out, which are its children, including any still closing.
    void shutdown()
    {
        endConnection(false);
        delete server_;
        server_ = nullptr;
    }

    quint16 port_ = 0;
    QString error_;

private:
    void accept()
    {
        // One signal may stand for several waiting clients. If two are waiting, both are counted,
        // and the second ends the first.
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            // One client at a time: a new connection ends the older one.
            endConnection(false);
            client_ = socket;
            {
                QMutexLocker lock(&owner_.mutex_);
                ++owner_.connections_;
            }
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // Guards against a signal from a socket that is no longer the current client,
                // which would otherwise end its successor's connection.
                if (client_ == socket) endConnection(false);
            });
        }
    }

    // Ends the current connection; with graceful, the reply already written goes out first.
    void endConnection(bool graceful)
    {
        QTcpSocket* socket = client_;
        if (!socket) return;
        // Cleared, and the signals cut, before the socket is closed: abort() can emit disconnected
        // at once, which would lead back in here. The cleared pointer also tells read() to stop
        // and keeps the printer from being told twice.
        client_ = nullptr;
        socket->disconnect(this);
        {
            // This takes the mutex, which is not recursive, so callers must not hold it.
            QMutexLocker lock(&owner_.mutex_);
            owner_.printer_.connectionEnded();
        }
        if (graceful) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromHost();
            // With nothing left to send the socket may already be disconnected by now, and no
            // further signal would come to delete it. A second deleteLater() is harmless.
            if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
        } else {
            socket->abort();
            socket->deleteLater();
        }
    }

    // One signal may bring several lines, or part of one; a partial line stays in the socket's
    // buffer for the next signal. The client is tested again on every round because a failure may
    // have ended the connection.
    void read(QTcpSocket* socket)
    {
        while (client_ == socket && socket->canReadLine()) {
            QByteArray raw = socket->readLine();
            while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
            const QString command = QString::fromUtf8(raw);
            std::optional<Failure> failure;
            QString reply;
            {
                QMutexLocker lock(&owner_.mutex_);
                // Recorded before any failure is applied, so even a command played as lost shows
                // up in the received list.
                owner_.received_ << command;
                for (qsizetype i = 0; i < owner_.failures_.size(); ++i) {
                    Failure& f = owner_.failures_[i];
                    const bool query = command == QLatin1String(FiscalProtocol::LastDocumentQuery);
                    // An empty prefix spares the last-document query, so a client can still ask
                    // what became of the command that was hit.
                    const bool hit = f.prefix.isEmpty() ? !query : command.startsWith(f.prefix);
                    if (!hit) continue;
                    // Copied before the counter is touched, because f refers into the list and
                    // removeAt() would invalidate it. With times 2 the entry goes after its second
                    // hit; with 0 it is never counted down and stays. The first match in the list
                    // wins, so the order of adding matters.
                    failure = f;
                    if (f.times > 0 && --f.times == 0) owner_.failures_.removeAt(i);
                    break;
                }
                // Settles whether the printer's state changes; the switch below settles only what
                // the client sees. Silent, Lost and SwitchOffBefore thus leave both the printer
                // and the reply untouched.
                const bool carriedOut = !failure || failure->kind == FailureKind::DropBeforeReply
                                        || failure->kind == FailureKind::DropAfterReply
                                        || failure->kind == FailureKind::SwitchOff;
                if (carriedOut)
                    reply = owner_.printer_.execute(command);
                else if (failure->kind == FailureKind::Err)
                    reply = Simulated;
                else if (failure->kind == FailureKind::PaperOut)
                    reply = NoPaper;
            }
            // The lock is released by now, which the calls to endConnection() below depend on.
            if (!failure) {
                socket->write(reply.toUtf8() + "\r\n");
                continue;
            }
            bool ended = true;
            switch (failure->kind) {
            case FailureKind::Err:
            case FailureKind::PaperOut:
                socket->write(reply.toUtf8() + "\r\n");
                ended = false;
                break;
            // The connection stays up without an answer, so the client runs into its own reply
            // timeout.
            case FailureKind::Silent:
                ended = false;
                break;
            case FailureKind::DropAfterReply:
                socket->write(reply.toUtf8() + "\r\n");
                endConnection(true);
                break;
            // Both look alike to the client. The difference was made above: the first has carried
            // out its command, the second has not. A document still open is voided by the drop,
            // while one just completed stays completed.
            case FailureKind::DropBeforeReply:
            case FailureKind::Lost:
                endConnection(false);
                break;
            case FailureKind::SwitchOff:
            case FailureKind::SwitchOffBefore:
                setRefusing(true);
                break;
            }
            // Comes after the switch, so a dropped client's open document is already voided and
            // the other till finds the printer free. After Err, PaperOut or Silent the client is
            // still connected and its document may keep the printer busy.
            if (!failure->otherTill.isEmpty()) otherTill(failure->otherTill);
            if (ended) return;
        }
        // A line with no end in sight is not a command of this printer.
        if (client_ == socket && socket->bytesAvailable() > 65536) endConnection(false);
    }

    // Another till sharing the printer sends these commands over a connection
    // of its own, ended when they are done.
    void otherTill(const QStringList& commands)
    {
        // Held for the whole batch, so no other thread sees the printer halfway through. The
        // commands go straight to the printer: they are neither recorded nor hit by failures, and
        // their replies are discarded.
        QMutexLocker lock(&owner_.mutex_);
        SimulatedPrinter& p = owner_.printer_;
        // A document another connection holds open keeps the printer busy: the
        // other till's commands are refused, and that document is not voided.
        const bool busy = p.documentOpen();
        for (const QString& c : commands) p.execute(c);
        if (!busy) p.connectionEnded();
    }

    FiscalSimulator& owner_;
    QTcpServer* server_ = nullptr;
    QPointer<QTcpSocket> client_;
    QHostAddress address_;
};

// Splits at the first colon into kind and rest, then takes a count off the end of the rest.
// "err:5/1:2" gives prefix "5/1" and two hits; "err:3" gives prefix "3" and one hit, because a
// count needs its own colon; "err::0" hits everything but the query, without end. A bare "silent"
// means an empty prefix and one hit. *error is written only on failure.
std::optional<FiscalSimulator::Failure> FiscalSimulator::parseFailure(const QString& description, QString* error)
{
    const auto bad = [&](const QString& why) -> std::optional<Failure> {
        if (error) *error = why;
        return std::nullopt;
    };
    const qsizetype colon = description.indexOf(u':');
    const QString kind = colon < 0 ? description : description.left(colon);
    QString rest = colon < 0 ? QString() : description.mid(colon + 1);
    Failure f;
    if (kind == u"err") f.kind = FailureKind::Err;
    else if (kind == u"drop-before") f.kind = FailureKind::DropBeforeReply;
    else if (kind == u"drop-after") f.kind = FailureKind::DropAfterReply;
    else if (kind == u"silent") f.kind = FailureKind::Silent;
    else if (kind == u"off-after") f.kind = FailureKind::SwitchOff;
    else if (kind == u"lose") f.kind = FailureKind::Lost;
    else if (kind == u"off-before") f.kind = FailureKind::SwitchOffBefore;
    else if (kind == u"paper") f.kind = FailureKind::PaperOut;
    else return bad(QStringLiteral("tipo di guasto sconosciuto: %1").arg(kind));
    // A trailing ":N" counts the commands hit; the prefix itself may hold ":".
    static const QRegularExpression times(QStringLiteral(":([0-9]+)$"));
    const auto m = times.match(rest);
    if (m.hasMatch()) {
        f.times = m.captured(1).toInt();
        rest.chop(m.capturedLength());
    }
    f.prefix = rest;
    return f;
}

FiscalSimulator::FiscalSimulator(const QString& journalPath) : printer_(journalPath) {}

FiscalSimulator::~FiscalSimulator()
{
    stop();
}

// Any earlier run is stopped first. The blocking call waits for the worker's event loop to run the
// lambda, which is why it may capture locals by reference; it would deadlock if made from the
// worker's own thread.
bool FiscalSimulator::start(quint16 port, const QHostAddress& address)
{
    stop();
    thread_ = std::make_unique<QThread>();
    worker_ = new Worker(*this);
    worker_->moveToThread(thread_.get());
    thread_->start();
    bool ok = false;
    QMetaObject::invokeMethod(worker_, [&] { ok = worker_->listen(address, port); }, Qt::BlockingQueuedConnection);
    if (!ok) {
        // Copied first, since stop() deletes the worker that holds it.
        const QString error = worker_->error_;
        stop();
        lastError_ = error;
    }
    return ok;
}

// The order matters: sockets are closed on their own thread, then the thread ends, and only then
// may the worker be deleted from here. The printer's state, failures and received lines belong to
// this object and outlive the run. Does nothing when not started.
void FiscalSimulator::stop()
{
    if (!thread_) return;
    QMetaObject::invokeMethod(worker_, [this] { worker_->shutdown(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete worker_;
    worker_ = nullptr;
    thread_.reset();
}

// Keeps giving the port while connections are refused; 0 when not started.
quint16 FiscalSimulator::port() const
{
    return worker_ ? worker_->port_ : 0;
}

QString FiscalSimulator::errorString() const
{
    return lastError_;
}

void FiscalSimulator::setRefusing(bool refusing)
{
    if (!worker_) return;
    QMetaObject::invokeMethod(worker_, [this, refusing] { worker_->setRefusing(refusing); },
                              Qt::BlockingQueuedConnection);
}

void FiscalSimulator::addFailure(const Failure& failure)
{
    QMutexLocker lock(&mutex_);
    failures_.append(failure);
}

void FiscalSimulator::clearFailures()
{
    QMutexLocker lock(&mutex_);
    failures_.clear();
}

QStringList FiscalSimulator::received() const
{
    QMutexLocker lock(&mutex_);
    return received_;
}

void FiscalSimulator::clearReceived()
{
    QMutexLocker lock(&mutex_);
    received_.clear();
}

int FiscalSimulator::connectionsAccepted() const
{
    QMutexLocker lock(&mutex_);
    return connections_;
}

// The copy does not follow later commands. It carries the journal path too, so documents completed
// on the copy are appended to the same file.
SimulatedPrinter FiscalSimulator::printer() const
{
    QMutexLocker lock(&mutex_);
    return printer_;
}
