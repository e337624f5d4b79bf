#pragma once
// `KaraokeLoad`: after every display of lyrics, the song's karaoke file (when
// there is one and karaoke may play) and the list's rows are loaded into the
// player; the outcome says what the window shows.

#include <string_view>

#include "karaoke/karaoke_player.h"

namespace cb {

struct KaraokeLoadInput {
    KaraokeSongFiles files;   // empty paths: the lyrics path is not known
    bool scrollingOn = true;  // the setting ScrollingOn
    bool suppress = false;
    std::string_view viewText;    // the lyrics view's text
    std::string_view lyricsText;  // the whole current lyrics text
    int filterDigits = 0;
};

struct KaraokeLoadOutcome {
    // The karaoke file exists: the vote menu entries are shown.
    bool fileExists = false;
    // A karaoke is loaded: the karaoke panel is shown (it stays while
    // karaoke mode is on), the adjuster outside compact mode, and the export
    // entry is enabled; otherwise all three are hidden or disabled.
    bool loaded = false;
    bool rewritten = false;  // the file was written back without its old marker
};

// The list's rows always follow the view; the availability indicator is
// refreshed afterwards (karaoke_index.h).
KaraokeLoadOutcome KaraokeLoad(KaraokePlayer& player, const KaraokeLoadInput& input);

}  // namespace cb
