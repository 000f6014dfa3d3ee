#pragma once
// The register's line settings, shared by the client's port and the
// simulator's end of the line.

class QSerialPort;
class QString;

// Names the port and sets 9600 baud, 8 data bits, no parity, one stop bit
// and no flow control; the port takes them as it opens.
void setRegisterLine(QSerialPort& port, const QString& portName);
