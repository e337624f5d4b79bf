#pragma once
// "Show with player": the lyrics window comes up when the player comes
// forward. A player on the session bus has no window to watch, so a player
// that starts playing (a new one, or one that was stopped or paused) is
// what counts as coming forward.

#include "platform/player_source.h"

namespace cb {

class PlayerPresence {
public:
    // Each poll tick's player status; true once when the player has just
    // started playing.
    bool cameForward(const PlayerStatus& status) {
        const bool playing = status.state == PlaybackState::Playing && status.window != 0;
        const bool came = playing && !(m_wasPlaying && status.window == m_window);
        m_wasPlaying = playing;
        m_window = status.window;
        return came;
    }

private:
    bool m_wasPlaying = false;
    std::uint64_t m_window = 0;
};

}  // namespace cb
