#pragma once
// The song being handled: what the poll loop learnt of it and what every
// subsystem reads, as the settings record is read (the main window owns one).

#include <chrono>
#include <cstdint>
#include <string>

#include "base/song_key.h"

namespace cb {

// Written into the handled title, it makes the next tick take the same song up again.
inline constexpr const char* kSearchMarker = "jhd78sh";
inline constexpr int kPollIntervalMs = 200;

struct SongState {
    std::string pendingTitle;  // title + "|" + more, handed in from outside the player
    std::string previousPlayerTitle;
    std::string playerTitle;
    std::string currentTitle;  // the raw title being worked with
    std::string handledTitle = kSearchMarker;
    std::string artist, song;  // display forms
    SongKey key;               // file-name forms, the cache key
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

}  // namespace cb
