#pragma once
// The poll loop: asks the player for its song on every tick, notices a new
// song, closes off the previous one and shows the new one's lyrics from the
// cache or starts a search. The only place where a new song is taken up.

#include <chrono>
#include <cstdint>
#include <string>

#include "cache/song_file_name.h"
#include "platform/player_source.h"

namespace cb {

class App;

// Written into the handled title, it makes the next tick take the same song up again.
inline constexpr const char* kSearchMarker = "jhd78sh";
inline constexpr int kPollIntervalMs = 200;

struct SongState {
    std::string pendingTitle;         // title + "|" + more, handed in from outside the player
    std::string previousPlayerTitle;
    std::string playerTitle;
    std::string currentTitle;         // the raw title being worked with
    std::string handledTitle = kSearchMarker;
    std::string artist, song;         // display forms
    SongKey key;                      // file-name forms, the cache key
    std::string query;
    std::string cachePath;
    std::chrono::system_clock::time_point cacheDate{};
    // Set while a search step waits for the search engine: no new song is
    // taken up meanwhile (the song change waits for the next tick after it).
    bool busy = false;
    // Counts the songs taken up, a retry of the same song included; every
    // fetch and download remembers the value it was started under, and an
    // answer that comes back under another is dropped.
    std::uint64_t serial = 0;
    bool forceSearch = false;
    int playerChanges = 0;
    double elapsedMinutes = 0;
};

class PollLoop {
public:
    PollLoop(App& app, PlayerSource& player);

    // One tick of Timer1.
    void Timer1_Timer();
    // A title typed into the song title box (Enter or the Go button).
    void takeTypedTitle(const std::string& title);
    // Stops the poll timer and disables the window around a modal question.
    void Freeze(bool on);

    SongState& state() { return m_state; }
    const SongState& state() const { return m_state; }
    const PlayerStatus& playerStatus() const { return m_status; }

private:
    bool isNewSong() const;
    void closePreviousSong();
    void takeUpNewSong();
    void renameOnChange();
    // Records the player; the status bar follows when it changed.
    void Player(const std::string& id, const std::string& displayName);

    App& m_app;
    PlayerSource& m_player;
    SongState m_state;
    PlayerStatus m_status;
    std::string m_recordedPlayer = "none";
    // The raw title of the song last taken up: a retry of the same song keeps
    // its place in the candidate queue, any other title is a new song.
    std::string m_songTitle;
};

}  // namespace cb
