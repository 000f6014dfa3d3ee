#pragma once
// The line framing this system uses with the network fiscal printer, shared by
// the client and the simulator.
//
//   - The client connects over TCP (port 9101 by default) and sends one command
//     at a time, as one line of UTF-8 text ending in CR LF.
//   - The printer answers every command with one line ending in CR LF:
//       "OK"  or  "OK <data>"           the command was carried out
//       "ERR <code> <text>"             the command was refused; nothing changed
//   - "N/" asks for the number of the last document the printer completed; the
//     answer is "OK <number>". The number counts every document (fiscal receipt,
//     non-fiscal print, daily closure), never goes back, and is not printed.
//   - A document is completed by its last command: the total "5/" of a fiscal
//     receipt, "m/" of a non-fiscal print, "j/" of the daily closure. A
//     document still open when the connection ends is voided by the printer.
//
// So a client whose reply went missing can reconnect and ask "N/": if the number
// moved on, the command that completes the document was carried out; if not,
// the document was voided and nothing of it counts as printed.

#include <QString>
#include <QStringList>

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

// The command completes a document (advances the last-document number).
bool completesDocument(const QString& command);
// The command opens or adds to a document (a voided one when the connection drops).
bool belongsToDocument(const QString& command);

} // namespace FiscalProtocol
