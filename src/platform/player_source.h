#pragma once
// The player query: which media player is running and what it plays. The poll
// loop asks on every tick, so an answer must come from what the source already
// knows, never from a round trip to the player.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace cb {

enum class PlaybackState { Stopped, Paused, Playing };

struct PlayerStatus {
    // Artist + " - " + title, or the title alone when there is no artist. Empty
    // when no player plays or pauses a song: a stopped player counts as no song.
    // A paused player keeps its song text, so the poll loop sees the same title
    // again and starts no new lookup.
    std::string songText;
    // Stand-in for the player window: non-zero while a player is found, the same
    // value for as long as that player runs; 0 when none.
    std::uint64_t window = 0;
    // Key of the status panel picture; "none" when no player runs.
    std::string playerId = "none";
    // For the status panel's tool tip; empty when no player runs.
    std::string playerName;
    // Playing position in milliseconds, when the player reports one.
    std::optional<std::int64_t> positionMs;
    // Length of the song in whole seconds, when the player reports one.
    std::optional<std::int64_t> lengthSeconds;
    // The album of the song, when the player knows it.
    std::string album;
    // Local path of the file being played; empty for streams and unknown.
    std::string playingFile;
    PlaybackState state = PlaybackState::Stopped;
};

class PlayerSource {
public:
    virtual ~PlayerSource() = default;
    // Cheap and non-blocking: answers from the source's own record.
    virtual PlayerStatus query() = 0;
    // Called (from the event loop, never from inside query()) when the song
    // text, the player or its playback state may have changed, so the poll loop
    // can run a tick at once instead of waiting for the next one.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

}  // namespace cb
