#pragma once
// A serial cash register that lives in this program, for the tests and the
// demo. SimulatedRegister reads the byte stream a register receives and keeps
// what it would print: receipts with their department lines and total, text
// blocks, and whatever it could not read. RegisterSimulator holds the far end
// of a serial line and feeds it; SerialPtyPair makes such a line out of two
// pseudo-terminals joined by socat, one end for the program, one for the
// simulator. quillmar-registersim runs the three as a program.

#include "core/currency.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

struct RegisterLine {
    int department = 0;
    Currency amount;   // negative for a line sent with "9M"

    friend bool operator==(const RegisterLine&, const RegisterLine&) = default;
};

struct RegisterDocument {
    enum Kind { Receipt, Text };
    Kind kind = Receipt;
    int number = 0;             // receipts and text blocks counted apart, from 1
    QList<RegisterLine> lines;  // a receipt's lines
    Currency total;             // a receipt's total
    QStringList text;           // a text block's lines
};

class SimulatedRegister {
public:
    // With a journal file, every document completed and every stretch it
    // could not read is appended to it as a line of text.
    explicit SimulatedRegister(QString journalPath = QString());

    // Takes bytes as they arrive; a command split across two calls is read
    // once whole.
    void feed(const QByteArray& bytes);

    QByteArray received() const { return received_; }
    const QList<RegisterDocument>& documents() const { return documents_; }
    bool receiptOpen() const { return receiptOpen_; }
    QList<RegisterLine> openLines() const { return lines_; }
    bool textOpen() const { return textOpen_; }
    // What it could not read, in order.
    QStringList errors() const { return errors_; }

private:
    // Reads one command from the front of the pending bytes; false when more
    // bytes are needed.
    bool readOne();
    void complete(RegisterDocument document);
    void refuse(const QString& what, qsizetype bytes);
    void writeJournal(const QString& line) const;

    QString journalPath_;
    QByteArray received_;
    QByteArray pending_;
    bool negative_ = false;
    bool receiptOpen_ = false;
    QList<RegisterLine> lines_;
    bool textOpen_ = false;
    QStringList text_;
    QList<RegisterDocument> documents_;
    int receipts_ = 0;
    int texts_ = 0;
    QStringList errors_;
};

class RegisterSimulator {
public:
    explicit RegisterSimulator(const QString& journalPath = QString());
    ~RegisterSimulator();
    RegisterSimulator(const RegisterSimulator&) = delete;
    RegisterSimulator& operator=(const RegisterSimulator&) = delete;

    // Opens the far end of the line, at the register's settings.
    bool start(const QString& portName);
    void stop();
    bool isRunning() const;
    QString errorString() const { return error_; }

    // Reads what has arrived, waiting at most `timeoutMs` for the first byte.
    void poll(int timeoutMs = 0);
    // Reads until `count` bytes in all have arrived; false when the time ran out.
    bool waitForBytes(qsizetype count, int timeoutMs = 3000);
    // Reads whatever still arrives within `quietMs`: for checking that nothing more came.
    void settle(int quietMs = 200);

    const SimulatedRegister& reg() const { return register_; }

private:
    struct Port;
    std::unique_ptr<Port> port_;
    SimulatedRegister register_;
    QString error_;
};

class SerialPtyPair {
public:
    ~SerialPtyPair() { stop(); }

    // The socat program, or an empty text when it is not installed.
    static QString socat();
    // Starts socat with two pseudo-terminals reachable as the links
    // `programEnd` and `deviceEnd`, and waits until both exist.
    bool start(const QString& programEnd, const QString& deviceEnd, int timeoutMs = 5000);
    void stop();
    bool isRunning() const { return process_.state() == QProcess::Running; }
    QString errorString() const { return error_; }

private:
    QProcess process_;
    QString error_;
};
