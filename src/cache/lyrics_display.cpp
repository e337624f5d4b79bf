/*
 * Turns a lyrics text and the window's state into the fields the main window shows, without any
 * side effects.
 */
#include "cache/lyrics_display.h"

#include "base/lyrics_file.h"
#include "base/utf8.h"

namespace cb {

LyricsDisplay describeLyrics(std::string_view text, const DisplayInputs& inputs) {
    LyricsDisplay shown;
    shown.locked = inputs.locked;
    if (inputs.compact) shown.viewText = compactHeader(inputs.displayArtist, inputs.displaySong);
    shown.viewText += lyricsBody(text);
    shown.source = GetLyricsSource(text);
    shown.unfiltered = isUnfiltered(text);
    if (shown.unfiltered) {
        // For example, a draw of 0.5 gives kTextUnfilteredSource and 0.9 gives
        // kTextUnfilteredSourceAlt.
        shown.statusText = inputs.random <= 0.8 ? kTextUnfilteredSource : kTextUnfilteredSourceAlt;
    } else {
        shown.statusText = kTextFilteredSource;
        shown.statusParameter = shown.source.empty() ? "unknown" : shown.source;
        // The limit counts code points, not bytes.
        if (codePointCount(shown.source) < kMaxSourceToolTip) shown.openToolTip = shown.source;
    }
    shown.saveTagEnabled = !shown.unfiltered && inputs.mediaFileKnown;
    return shown;
}

}  // namespace cb
