/*
 * Builds and reads the text of a cached lyrics file: buildCachedLyrics appends the footer, and the
 * readers find the source, body, footer and markers by matching fixed strings, some in any case
 * and some exact. isStaleEntry combines the file's age with the footer and cleared markers, and
 * the compact-header pair adds and removes the view's title.
 */
#include "base/lyrics_file.h"

#include "base/strings.h"
#include "base/utf8.h"

namespace cb {

std::string buildCachedLyrics(std::string_view lyrics, std::string_view sourceUrl,
                              std::string_view filterName) {
    std::size_t first = lyrics.find_first_not_of("\r\n");
    // Lyrics made only of CR and LF characters become empty, leaving just the footer.
    lyrics = first == std::string_view::npos ? std::string_view{} : lyrics.substr(first);
    std::string text(lyrics);
    text += kFooterSeparator;
    text += kSourcePrefix;
    text += sourceUrl;
    text += "\r\n";
    if (filterName.empty()) {
        text += kNoFilterLine;
    } else {
        text += "* [";
        text += filterName;
        text += "] filter used";
    }
    return text;
}

std::string GetLyricsSource(std::string_view text) {
    return Between(text, "Downloaded from: ", "\r\n", false, true);
}

std::string lyricsBody(std::string_view text) {
    std::size_t end = findNoCase(text, "\r\n----------------\r\n* Downloaded");
    return std::string(end == npos ? text : text.substr(0, end));
}

std::string savedFooter(std::string_view text) {
    return Between(text, "\r\n----------------\r\n* Downloaded from", "filter used", true, true);
}

bool isUnfiltered(std::string_view text) { return containsNoCase(text, "no filter used"); }

bool isCleared(std::string_view text) { return text.ends_with(kClearedMarker); }

bool isStaleEntry(std::string_view text, int oldnessDays, bool reCheck) {
    // U+00A0 anywhere in the text blocks a refetch, while isCleared needs it at the very end.
    return reCheck && oldnessDays >= kStaleAfterDays && containsNoCase(text, "no filter u") &&
           text.find(kClearedMarker) == std::string_view::npos;
}

std::string decodeCacheText(std::string_view bytes) { return legacyTextToUtf8(bytes); }

std::string compactHeader(std::string_view displayArtist, std::string_view displaySong) {
    std::string header;
    if (!displayArtist.empty()) {
        header += displayArtist;
        header += " - ";
    }
    header += displaySong;
    header += "\r\n\r\n";
    return header;
}

std::string withoutCompactHeader(std::string_view viewText, std::string_view header) {
    // An empty header removes nothing; a view text that does not start with the header is returned
    // whole.
    if (!header.empty() && viewText.starts_with(header)) viewText.remove_prefix(header.size());
    return std::string(viewText);
}

}  // namespace cb
