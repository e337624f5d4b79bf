/*
 * Polls the station feed on timRadio while no player reports a song, and feeds a changed title
 * into the same entry point a typed title uses. m_request numbers each fetch; stop() and each new
 * fetch raise it, so onFeed ignores any answer whose number is stale. m_inFlight keeps at most one
 * fetch running.
 */
#include "app/radio_follower.h"

#include "app/app.h"
#include "base/strings.h"
#include "detect/radio_feed.h"

namespace cb {

void RadioFollower::start() {
    if (!m_app.options().RadioFeed.empty())
        m_app.timers().start(TimerId::timRadio, kRadioIntervalMs);
}

void RadioFollower::stop() {
    m_app.timers().stop(TimerId::timRadio);
    if (m_inFlight) m_app.road().cancelFetch(m_inFlight);
    m_inFlight = 0;
    // Raising the number makes a completion that still arrives fail the check in onFeed.
    ++m_request;
}

bool RadioFollower::playerPlays() { return !m_app.pollLoop().playerStatus().songText.empty(); }

void RadioFollower::onRadioTimer() {
    const std::string& address = m_app.options().RadioFeed;
    if (address.empty()) {
        m_app.timers().stop(TimerId::timRadio);
        return;
    }
    // One fetch at a time; a player's song wins over the station's.
    if (m_inFlight || playerPlays()) return;
    const std::uint64_t request = ++m_request;
    m_inFlight =
        m_app.road().fetch(address, kRadioFeedLimit, false,
                           [this, request](const std::string& page) { onFeed(request, page); });
}

void RadioFollower::onFeed(std::uint64_t request, const std::string& page) {
    if (request != m_request) return;  // stopped meanwhile
    m_inFlight = 0;
    // A failed fetch, or a player that started meanwhile, changes nothing.
    if (playerPlays()) return;
    const std::optional<std::string> title = radioFeedTitle(page);
    if (!title) return;
    m_app.verbose("radio feed: " + *title);
    // The case-insensitive comparison keeps a song already in the title box from being taken up
    // again when the next fetch a minute later reports it.
    if (equalsNoCase(*title, m_app.window().songTitle())) return;
    m_app.window().setSongTitle(*title);
    m_app.onSongTitleEntered(*title);
}

}  // namespace cb
