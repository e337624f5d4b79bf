#pragma once
// Fetches through the platform's HTTP library: the search engine queries, the
// posting channel and every other whole-page fetch. Nothing here blocks: a
// request returns its id at once and ends later, from the event loop, in
// exactly one call of its completion, unless it is cancelled first. Failures
// are never raised: what arrived (possibly nothing) is the answer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cb {

struct HttpOptions {
    // Off: nothing is sent and the answer is "".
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
    // Further request headers (name, value), such as an API's token.
    std::vector<std::pair<std::string, std::string>> headers;
};

// Identifies one request; 0 is never used.
using FetchId = std::uint64_t;
// The body's bytes whatever the status; "" on failure.
using FetchDone = std::function<void(std::string body)>;

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // GET without any cache.
    virtual FetchId get(const std::string& address, const HttpOptions& options, FetchDone done) = 0;
    // POST of `body` with the given Content-Type.
    virtual FetchId post(const std::string& address, const std::string& body,
                         const std::string& contentType, const HttpOptions& options,
                         FetchDone done) = 0;
    // Drops the request: its completion never runs. Unknown or finished ids
    // are ignored.
    virtual void cancel(FetchId id) = 0;
};

}  // namespace cb
