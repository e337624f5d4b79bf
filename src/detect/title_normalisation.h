#pragma once
// From the player's one-line song text to the song key and the search query:
// CleanWinampTitle, then DivideTitle, then CreateQuery.

#include <string>
#include <string_view>

namespace cb {

// Strips the player's name, file extensions, a leading track number and (with
// removeBrackets) passages in {}, () and []; turns hyphens inside words into
// blanks while keeping the " - " between artist and song. Comparisons ignore
// case. The result is never longer than the input.
// "12. Some Artist - Some Song [Live].mp3 - Winamp" -> "Some Artist - Some Song".
std::string CleanWinampTitle(std::string_view title, bool removeBrackets);

struct DividedTitle {
    std::string song;      // display and matching form
    std::string artist;    // display and matching form; empty without " - "
    std::string fileSong;  // safe for file names: filtered characters become "_"
    std::string fileArtist;
    std::string allowed;  // the allowed characters used, by the digit filter
    std::string rest;     // the input after the first " - ", or all of it
};

// Splits a cleaned title at its first " - " into artist and song and runs both
// through the character filter (trimmed), once for display and once for file
// names. filterDigits is the digit-filter setting (0, 1 or 2).
DividedTitle DivideTitle(std::string_view cleanedTitle, int filterDigits);

// The search words for an artist and song: the artist's words are taken out of
// the song, the ignored words (`ignored`, ";"-separated, whole words, ignoring
// case) out of both. A long query is shortened: more than nine pieces between
// blanks, where the joint of artist and song counts as an empty piece (so more
// than eight words when both are there). Then at most four artist words stay,
// and 7, 5, 3, 1 or no song words for an artist of 1, 2, 3, 4 or more words.
std::string CreateQuery(std::string_view artist, std::string_view song, std::string_view ignored);

}  // namespace cb
