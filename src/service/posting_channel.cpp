/*
 * Connect validates and stores the host and options, and PostRequest combines them with a path to
 * post through the shared HttpClient. m_request holds the id of the one post in flight, so a newer
 * post, Disconnect or the destructor can cancel it. A completion clears it only while it still
 * names that post.
 */
#include "service/posting_channel.h"

#include <memory>
#include <utility>

namespace cb {

bool PostingChannel::Connect(std::string_view host, const HttpOptions& options) {
    // Closing first leaves the channel closed when the new host is refused.
    Disconnect();
    std::string address(host);
    if (address.find("//") == std::string::npos) address = "http://" + address;
    const std::size_t name = address.find("//") + 2;
    const bool usable =
        name < address.size() && address.find_first_of("/?# \t\r\n", name) == std::string::npos;
    if (!usable) return false;
    m_host = std::move(address);
    m_options = options;
    return true;
}

bool PostingChannel::PostRequest(const std::string& body, const std::string& path,
                                 int timeoutSeconds, FetchDone done) {
    if (m_disabled || !connected()) return false;
    if (m_request != 0) m_http.cancel(std::exchange(m_request, 0));
    HttpOptions options = m_options;
    options.timeoutSeconds = timeoutSeconds;
    // A path without a leading "/" gets one.
    const std::string address = m_host + (path.starts_with('/') ? path : "/" + path);
    // The id is known only once post() returns; the completion never runs before.
    auto id = std::make_shared<FetchId>(0);
    *id = m_http.post(address, body, "application/x-www-form-urlencoded", options,
                      [this, id, done = std::move(done)](std::string reply) {
                          // Comparing ids keeps a superseded post's completion from clearing the
                          // id of the newer post.
                          if (m_request == *id) m_request = 0;
                          done(std::move(reply));
                      });
    m_request = *id;
    return true;
}

void PostingChannel::Disconnect() {
    if (m_request != 0) m_http.cancel(std::exchange(m_request, 0));
    m_host.clear();
}

std::string hostOfAddress(std::string_view address) {
    // Without "#" or "?" or a path, the whole address is returned.
    const std::size_t slashes = address.find("//");
    if (slashes == std::string_view::npos) return {};
    return std::string(address.substr(0, address.find_first_of("/?#", slashes + 2)));
}

}  // namespace cb
