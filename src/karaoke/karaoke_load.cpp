/*
 * Loads the song's karaoke into the player after lyrics are shown, and reports what the window
 * shows.
 */
#include "karaoke/karaoke_load.h"

#include "base/files.h"
#include "karaoke/karaoke_files.h"

namespace cb {

KaraokeLoadOutcome KaraokeLoad(KaraokePlayer& player, const KaraokeLoadInput& input) {
    KaraokeLoadOutcome outcome;
    outcome.fileExists = !input.files.karaoke.empty() && fileExists(input.files.karaoke);
    // Files and rows are set before any early return, so they follow the view even when no karaoke
    // loads.
    player.setSongFiles(input.files);
    player.setLyrics(input.viewText, input.lyricsText, input.filterDigits);
    if (!outcome.fileExists || !input.scrollingOn || input.suppress) {
        player.clearKaraoke();
        return outcome;
    }
    KaraokeFileRead read = loadKaraokeFile(input.files.karaoke);
    outcome.rewritten = read.rewritten;
    // An unreadable or oversized file yields empty text and is treated as no karaoke.
    if (read.text.empty()) {
        player.clearKaraoke();
        return outcome;
    }
    player.setKaraoke(std::move(read.text));
    outcome.loaded = true;
    return outcome;
}

}  // namespace cb
