#pragma once
// Small pieces the FTP and SMTP clients share.

#include <QString>
#include <chrono>

namespace NetSupport {
// Control characters would break the operator's message: shown as '?'.
QString printable(QString text);
// Text that can travel on a protocol's command line: no CR, LF or NUL.
bool fitsOnOneLine(const QString& text);
// libcurl's global set-up, once per process.
void initialiseCurl();
// The options every call sets on a curl handle (`void*`, as curl.h declares
// CURL): address, protocols, no signals, the error text buffer, and the
// time-outs: reaching the server, each answer (and the longest stall of a
// transfer), the whole call.
void setCallOptions(void* curl, const char* url, const char* protocols, char* errorBuffer,
                    std::chrono::milliseconds connect, std::chrono::milliseconds response,
                    std::chrono::milliseconds total);
} // namespace NetSupport
