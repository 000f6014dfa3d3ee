#pragma once
// The line framing this system uses with the network fiscal printer, shared by
// the client and the simulator.
//
//   - The client connects over TCP (port 9101 by default) and sends one command
//     at a time, as one line of UTF-8 text ending in CR LF.
//   - The printer answers every command with one line ending in CR LF:
//       "OK"  or  "OK <data>"           the command was carried out
//       "ERR <code> <text>"             the command was refused; nothing changed
//   - "N/" asks for the last document the printer completed. The answer is
//     "OK <number>", followed by " S <total>" for a fiscal receipt (the total in
//     the amount form of the commands, "30.00"), " N" for a non-fiscal print and
//     " C" for a daily closure; plain "OK 0" before the first document. The
//     number counts every document, never goes back, and is not printed.
//   - A document is completed by its last command: the total "5/" of a fiscal
//     receipt, "m/" of a non-fiscal print, "j/" of the daily closure. A
//     document still open when the connection ends is voided by the printer.
//
// So a client whose reply went missing can reconnect and ask "N/": if the number
// did not move, the document was voided and nothing of it counts as printed. A
// number that moved is proof only when it moved by exactly one and the document
// is the one sent (a receipt of the same total): another till sharing the
// printer moves the number too.

#include "core/currency.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the printer tells of its last completed document.
struct PrinterDocument {
    enum class Kind { None, Receipt, NonFiscal, Closure, Unknown };
    qint64 number = 0;
    Kind kind = Kind::Unknown;
    std::optional<Currency> total;   // a fiscal receipt's total
};

namespace FiscalProtocol {

inline constexpr quint16 DefaultPort = 9101;
inline constexpr char LastDocumentQuery[] = "N/";

// A reply line, read.
struct Reply {
    bool valid = false;   // the line is a well-formed "OK..." or "ERR..."
    bool ok = false;
    QString code;         // error code of "ERR"
    QString text;         // data after "OK", or error text after the code
};
Reply parseReply(QStringView line);
QString okReply(const QString& data = QString());
QString errReply(const QString& code, const QString& text);

// The fields of a command: its "/"-separated parts, the code first.
QStringList fields(const QString& command);
QString code(const QString& command);

// A command can travel as one line: it is not empty and holds no CR or LF.
bool isSendable(const QString& command);

// An amount field of a command ("1234.50", "-7.50"); nullopt when malformed.
std::optional<Currency> amount(QStringView field);

// The data of the answer to "N/", and the answer read back (nullopt when malformed).
QString lastDocumentData(const PrinterDocument& document);
std::optional<PrinterDocument> parseLastDocument(QStringView data);

// The command completes a document (advances the last-document number).
bool completesDocument(const QString& command);
// The document a completing command makes: its kind and a receipt's total.
PrinterDocument documentMadeBy(const QString& command);
// The printer's document is the one expected: same kind, and for a receipt
// the same total. An answer that does not say is no proof.
bool sameDocument(const PrinterDocument& expected, const PrinterDocument& printed);
// The command opens or adds to a document (a voided one when the connection drops).
bool belongsToDocument(const QString& command);

} // namespace FiscalProtocol
