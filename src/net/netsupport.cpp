/*
 * Prepares texts and curl handles for the network clients: one function cleans text for display,
 * one tests it for a command line, one starts libcurl and one applies the common options to a
 * handle.
 */
#include "net/netsupport.h"

#include <curl/curl.h>

#include <algorithm>

namespace NetSupport {

QString printable(QString text)
{
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return text;
}

bool fitsOnOneLine(const QString& text)
{
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return false;
    }
    return true;
}

void initialiseCurl()
{
    // The static's initialiser runs on the first call only, and C++ makes concurrent callers wait
    // for it.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    Q_UNUSED(done);
}

// Milliseconds are rounded up to whole seconds: 1500 gives 2, and 0 gives 1. The buffer is not
// copied by libcurl, so it must outlive the handle's use of it.
void setCallOptions(void* curl, const char* url, const char* protocols, char* errorBuffer,
                    std::chrono::milliseconds connect, std::chrono::milliseconds response,
                    std::chrono::milliseconds total)
{
    // Some options take whole seconds: at least one.
    const long responseSeconds = std::max<long>(1, static_cast<long>((response.count() + 999) / 1000));
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(connect.count()));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, responseSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(total.count()));
    // Less than one byte per second for responseSeconds aborts a stalled transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, responseSeconds);
}

} // namespace NetSupport
