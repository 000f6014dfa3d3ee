#pragma once
// A fiscal printer that lives in this program: the printer's state and rules
// (SimulatedPrinter) behind a real TCP server speaking the line framing of
// devices/fiscalprotocol.h (FiscalSimulator). The tests start it on 127.0.0.1
// with a free port; quillmar-fiscalsim runs it as a program for the demo.
//
// It refuses what a printer refuses (a sale line, lottery code or total outside
// a receipt, an empty receipt, a total below zero, text lines inside a receipt,
// malformed fields), keeps the day's department totals and the closure counter,
// voids a document left open when its connection ends, and appends every
// document it completes to an electronic journal file.

#include "core/currency.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QThread;

struct SimulatedDocument {
    enum Kind { Receipt, NonFiscal, Closure };
    Kind kind = Receipt;
    qint64 number = 0;        // the last-document number it took
    int receiptNumber = 0;    // a receipt's number within the day
    QStringList commands;     // the commands that made it, as received
    Currency total;           // a receipt's total
};

class SimulatedPrinter {
public:
    explicit SimulatedPrinter(QString journalPath = QString());

    // Carries out one command and gives the reply line (without CR LF).
    QString execute(const QString& command);
    // The connection ended: a document still open is voided.
    void connectionEnded();

    bool receiptOpen() const { return open_ == Open::Receipt; }
    bool documentOpen() const { return open_ != Open::None; }
    qint64 lastDocument() const { return lastDocument_; }
    int receiptNumber() const { return receiptNumber_; }   // receipts of the day
    int closures() const { return closures_; }              // daily closures done
    QMap<int, Currency> departmentTotals() const { return departments_; }
    const QList<SimulatedDocument>& documents() const { return documents_; }
    int voided() const { return voided_; }
    QString display() const { return display_; }
    QString journalPath() const { return journalPath_; }

private:
    enum class Open { None, Receipt, NonFiscal, Closure };
    QString complete(SimulatedDocument::Kind kind, Currency total = Currency());
    void writeJournal(const QString& text) const;

    QString journalPath_;
    Open open_ = Open::None;
    QStringList current_;                 // commands of the open document
    QList<QPair<int, Currency>> lines_;   // department amounts of the open receipt
    bool lotteryCode_ = false;
    qint64 lastDocument_ = 0;
    int receiptNumber_ = 0;
    int closures_ = 0;
    int voided_ = 0;
    QMap<int, Currency> departments_;
    QList<SimulatedDocument> documents_;
    QString display_;
};

class FiscalSimulator {
public:
    enum class FailureKind {
        Err,              // answers "ERR" and carries out nothing
        DropBeforeReply,  // carries out the command, then drops the connection unanswered
        DropAfterReply,   // carries out and answers, then drops the connection
        Silent,           // carries out nothing and never answers
        SwitchOff,        // carries out, drops unanswered, then refuses every connection
        Lost,             // the command is lost on the way: nothing carried out, the connection dropped
        SwitchOffBefore,  // goes off as the command arrives: nothing carried out, every connection refused
        PaperOut,         // answers "ERR 20 CARTA ESAURITA" and carries out nothing
    };
    struct Failure {
        FailureKind kind = FailureKind::Err;
        QString prefix;   // commands starting with this text; empty: any but the "N/" query
        int times = 1;    // how many commands it hits; 0: every one
        // Two tills on one printer: the moment the failure strikes, another
        // till sends these commands over a connection of its own (a receipt
        // of its own, say) before the client can ask what became of its command.
        QStringList otherTill;
    };
    // "err:PREFIX[:TIMES]", "drop-before:...", "drop-after:...", "silent:...",
    // "off-after:...", "lose:...", "off-before:...", "paper:...". nullopt with an explanation
    // in *error when malformed.
    static std::optional<Failure> parseFailure(const QString& description, QString* error = nullptr);

    explicit FiscalSimulator(const QString& journalPath = QString());
    ~FiscalSimulator();
    FiscalSimulator(const FiscalSimulator&) = delete;
    FiscalSimulator& operator=(const FiscalSimulator&) = delete;

    // Listens on address:port (0 picks a free port). False with errorString() on failure.
    bool start(quint16 port = 0, const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    void stop();
    quint16 port() const;
    QString errorString() const;

    // The printer switched off: every connection is refused until switched on again.
    void setRefusing(bool refusing);
    void addFailure(const Failure& failure);
    void clearFailures();

    // Every command line received, in order, the "N/" queries included (not
    // the commands of another till played by a failure).
    QStringList received() const;
    void clearReceived();
    int connectionsAccepted() const;
    // A copy of the printer's state.
    SimulatedPrinter printer() const;

private:
    class Worker;
    friend class Worker;

    mutable QMutex mutex_;
    SimulatedPrinter printer_;
    QList<Failure> failures_;
    QStringList received_;
    int connections_ = 0;
    QString lastError_;

    std::unique_ptr<QThread> thread_;
    Worker* worker_ = nullptr;
};
