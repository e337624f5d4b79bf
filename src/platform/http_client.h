#pragma once
// The blocking fetch and the posting channel. Both block their caller and let
// pending user-interface events run while they wait, so callers must expect
// re-entry. Failures are never raised: what arrived (possibly nothing) comes back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "app/options.h"

namespace cb {

struct HttpOptions {
    // Off: nothing is sent and the answer is "" at once.
    bool isNetwork = true;
    std::string userAgent;
    bool useProxy = false;
    std::string proxyServer;
    std::int32_t proxyPort = 0;
    // Sent to the proxy only when both are set.
    std::string proxyUserName;
    std::string proxyPassword;
    // Off: cookies are neither sent nor stored. On: one in-memory jar shared
    // by every call of the client that has them on.
    bool withCookies = false;
    // The answer is cut to this many bytes and reading stops there.
    std::size_t maxLength = 100000;
    // The whole call, connecting included.
    int timeoutSeconds = 20;
};

// The network and proxy settings of the options record.
inline HttpOptions httpOptionsFrom(const Options& options, std::string userAgent) {
    HttpOptions http;
    http.isNetwork = options.IsNetwork;
    http.userAgent = std::move(userAgent);
    http.useProxy = options.UseProxy;
    http.proxyServer = options.ProxyServer;
    http.proxyPort = options.ProxyPort;
    http.proxyUserName = options.ProxyUserName;
    http.proxyPassword = options.ProxyPassword;
    return http;
}

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // GET without any cache; the body's bytes whatever the status, "" on failure.
    virtual std::string FetchUrl(const std::string& address, const HttpOptions& options) = 0;
    // POST of `body` with the given Content-Type; the reply's bytes, "" on failure.
    virtual std::string post(const std::string& address, const std::string& body,
                             const std::string& contentType, const HttpOptions& options) = 0;
};

}  // namespace cb
