#pragma once
// The posting channel: form posts to one host at a time, apart from the page
// downloader. Connect names the host and the connection's settings (proxy and
// its credentials, the network switch), PostRequest sends a form body to a
// path of it, Disconnect closes it. Nothing waits: a post ends later in one
// call of its completion. While posting is switched off (the service's status
// said "noposting") nothing is sent.

#include <string>
#include <string_view>

#include "platform/http_client.h"

namespace cb {

class PostingChannel {
public:
    explicit PostingChannel(HttpClient& http) : m_http(http) {}
    // A post in flight ends unheard.
    ~PostingChannel() { Disconnect(); }
    PostingChannel(const PostingChannel&) = delete;
    PostingChannel& operator=(const PostingChannel&) = delete;

    void setPostingDisabled(bool disabled) { m_disabled = disabled; }
    bool postingDisabled() const { return m_disabled; }

    // Opens the channel to `host`: a scheme, "//" and a host name with an
    // optional port ("http://127.0.0.1:8642"); "http://" is taken when the
    // scheme is missing. False, and the channel closed, for an empty host or
    // one holding a path, a query or blanks.
    bool Connect(std::string_view host, const HttpOptions& options);
    bool connected() const { return !m_host.empty(); }
    // A post is in flight.
    bool busy() const { return m_request != 0; }

    // Posts `body` as "application/x-www-form-urlencoded" to `path` (which
    // starts with "/"), waiting at most `timeoutSeconds`. One post at a time:
    // a post still in flight ends unheard. `done` runs once with the reply,
    // "" when nothing came. Returns false, and `done` never runs, while
    // posting is disabled or the channel is not connected.
    bool PostRequest(const std::string& body, const std::string& path, int timeoutSeconds,
                     FetchDone done);
    // Closes the channel; a post in flight ends unheard.
    void Disconnect();

private:
    HttpClient& m_http;
    HttpOptions m_options;
    std::string m_host;
    FetchId m_request = 0;
    bool m_disabled = false;
};

// The scheme and host (with its port) of an address: "http://a.org:81/x?y"
// gives "http://a.org:81"; "" when it has no "//".
std::string hostOfAddress(std::string_view address);

}  // namespace cb
