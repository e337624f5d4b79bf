#pragma once
// The request objects other programs make: each belongs to the client that
// made it and goes when that client leaves the bus. Their fields are plain
// values; the client that called FindLyrics last is the one that hears how
// searches end, also those the user or the player start afterwards.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation_bus.h"

namespace cb {

// The status a request's LyricsStatus notice carries.
enum class LyricsStatus { Searching = 0, DownloadingLyrics = 1, Error = 2, Done = 3 };

struct LyricsRequest {
    std::string client;  // the unique bus name of the client that made it
    std::string artistName;
    std::string songName;
    bool registered = false;
};

// Where the notices go: the client that called FindLyrics last, through the
// request it called it on.
struct RequestListener {
    std::string client;
    RequestId request = 0;
};

// The client identifier check: exact, case included. An empty expected
// identifier lets nobody in.
bool isClientId(std::string_view offered, std::string_view expected);

class LyricsRequests {
public:
    // A client making objects in a loop must not exhaust the program.
    static constexpr std::size_t kPerClient = 16;
    static constexpr std::size_t kInAll = 1024;

    // nullopt when the client, or all clients together, hold as many as they may.
    std::optional<RequestId> create(const std::string& client);
    // Removes the client's requests and returns them; the listener goes when
    // it was that client or one of its requests.
    std::vector<RequestId> removeClient(const std::string& client);
    LyricsRequest* find(RequestId request);
    const LyricsRequest* find(RequestId request) const;

    void setListener(RequestListener listener) { m_listener = std::move(listener); }
    const std::optional<RequestListener>& listener() const { return m_listener; }
    std::size_t size() const { return m_requests.size(); }

private:
    std::map<RequestId, LyricsRequest> m_requests;
    RequestId m_next = 1;
    std::optional<RequestListener> m_listener;
};

}  // namespace cb
