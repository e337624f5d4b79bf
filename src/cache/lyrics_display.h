#pragma once
// What the main window shows for a lyrics text (cache hits, downloads,
// clearing, editing), decided without touching the window.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

// Language texts of the status bar for a shown text.
inline constexpr int kTextUnfilteredSource = 204;     // most of the time
inline constexpr int kTextUnfilteredSourceAlt = 201;  // when the random draw is above 0.8
inline constexpr int kTextFilteredSource = 239;       // parameter: the source address
// A source address this long or longer leaves the "open" tool tip as it was.
inline constexpr std::size_t kMaxSourceToolTip = 200;

struct DisplayInputs {
    bool locked = false;   // bit 0 of the song's lyrics file attributes
    bool compact = false;  // the window is in compact mode
    std::string displayArtist;
    std::string displaySong;
    double random = 0;            // uniform in [0, 1): picks one of the two unfiltered notes
    bool mediaFileKnown = false;  // the path of the playing media file is known
};

struct LyricsDisplay {
    // The "lock" button is enabled and pressed exactly when locked; the view
    // is read-only while it is pressed; button image "lock", else "unlock".
    bool locked = false;
    std::string viewText;  // compact-mode header + the text without its footer
    std::string source;    // GetLyricsSource of the text
    bool unfiltered = false;
    int statusText = kTextFilteredSource;    // language text for the status bar
    std::string statusParameter;             // for kTextFilteredSource: address or "unknown"
    std::optional<std::string> openToolTip;  // new tool tip of the "open" button, when it changes
    bool saveTagEnabled = false;             // the save-tag menu entry
};

LyricsDisplay describeLyrics(std::string_view text, const DisplayInputs& inputs);

// The lock button's picture for a lock state.
inline const char* lockButtonImage(bool locked) { return locked ? "lock" : "unlock"; }

}  // namespace cb
