/*
 * Turns the lyrics rows and their stamps into timed-lyrics text, then adds a blank line and the
 * footer naming the program and web address.
 */
#include "karaoke/timed_lyrics.h"

namespace cb {

std::string timedLyricsFooter(std::string_view webAddress) {
    return "Created using Cantabox (" + std::string(webAddress) + ")";
}

std::string buildTimedLyrics(const KaraokeLines& lines, const std::vector<std::string>& stamps,
                             std::string_view webAddress) {
    std::string text;
    for (int row = 0; row < lines.lyricsRows(); ++row) {
        const auto slot = static_cast<std::size_t>(row);
        text += '[';
        // Rows past the end of `stamps` are written as "[]" followed by the text.
        if (slot < stamps.size()) text += stamps[slot];
        text += ']';
        text += lines.line(row);
        text += "\r\n";
    }
    text += "\r\n";
    text += timedLyricsFooter(webAddress);
    return text;
}

}  // namespace cb
