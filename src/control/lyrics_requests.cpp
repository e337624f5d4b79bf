/*
 * Keeps each client's requests in a map under ids that only grow. It limits how many requests one
 * client, and all clients together, may hold. When a client leaves, its requests go, along with
 * the listener if that listener pointed at them. A pointer from find stays valid until its entry
 * is erased.
 */
#include "control/lyrics_requests.h"

#include <algorithm>

namespace cb {

bool isClientId(std::string_view offered, std::string_view expected) {
    return !expected.empty() && offered == expected;
}

std::optional<RequestId> LyricsRequests::create(const std::string& client) {
    // The total cap is checked first, so a full table refuses without counting the client's own
    // requests.
    if (m_requests.size() >= kInAll) return std::nullopt;
    const auto own =
        std::count_if(m_requests.begin(), m_requests.end(),
                      [&client](const auto& entry) { return entry.second.client == client; });
    if (static_cast<std::size_t>(own) >= kPerClient) return std::nullopt;
    // An id is never handed out twice, so an id kept after its client left finds nothing.
    const RequestId id = m_next++;
    m_requests.emplace(id, LyricsRequest{client, {}, {}, false});
    return id;
}

std::vector<RequestId> LyricsRequests::removeClient(const std::string& client) {
    std::vector<RequestId> removed;
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        if (it->second.client == client) {
            removed.push_back(it->first);
            it = m_requests.erase(it);
        } else {
            ++it;
        }
    }
    // The listener also goes when its request is gone, even if it names another client.
    if (m_listener && (m_listener->client == client || !m_requests.contains(m_listener->request)))
        m_listener.reset();
    return removed;
}

LyricsRequest* LyricsRequests::find(RequestId request) {
    auto found = m_requests.find(request);
    return found == m_requests.end() ? nullptr : &found->second;
}

const LyricsRequest* LyricsRequests::find(RequestId request) const {
    auto found = m_requests.find(request);
    return found == m_requests.end() ? nullptr : &found->second;
}

}  // namespace cb
