#pragma once
// Follows a radio station's now-playing feed (the RadioFeed address) while no
// player plays: every minute the feed is fetched, and a song that differs
// from the title box is taken up as if the user had typed it.

#include <cstdint>
#include <string>

#include "platform/http_client.h"

namespace cb {

class App;

inline constexpr int kRadioIntervalMs = 60000;

class RadioFollower {
public:
    explicit RadioFollower(App& app) : m_app(app) {}
    RadioFollower(const RadioFollower&) = delete;
    RadioFollower& operator=(const RadioFollower&) = delete;

    // Start-up: timRadio runs when a feed address is set.
    void start();
    // timRadio.
    void onRadioTimer();
    // Shutdown: a fetch in flight ends unheard.
    void stop();
    bool fetching() const { return m_inFlight != 0; }

private:
    bool playerPlays();
    void onFeed(std::uint64_t request, const std::string& page);

    App& m_app;
    std::uint64_t m_request = 0;
    FetchId m_inFlight = 0;
};

}  // namespace cb
