#include "detect/title_normalisation.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/character_filter.h"
#include "base/remove_blocks.h"
#include "base/strings.h"
#include "settings/settings_file.h"

namespace cb {
namespace {

// Byte offset where the count-th character from the end starts; npos when the
// text has fewer characters. Steps over UTF-8 continuation bytes so a cut there
// never splits a character.
std::size_t startFromEnd(std::string_view text, std::size_t count) {
    std::size_t pos = text.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (pos == 0) return npos;
        --pos;
        for (int extra = 0;
             extra < 3 && pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80;
             ++extra)
            --pos;
    }
    return pos;
}

// Cuts ".xyz" (extensionLength 3) or ".wxyz" (4) from the end: the character
// before the last extensionLength ones is "." and those hold no ".".
void cutExtension(std::string& text, std::size_t extensionLength) {
    std::size_t dot = startFromEnd(text, extensionLength + 1);
    if (dot == npos || text[dot] != '.') return;
    if (text.find('.', dot + 1) != npos) return;
    text.resize(dot);
}

std::string collapseBlanks(std::string_view text) { return replaceAll(text, "  ", " "); }

// Removes each artist word from the blank-padded song exactly as a series of
// one-pass replacements of " word " by " " would, one pass per word in the
// artist's order, but in linear time: the padded song is a list of tokens
// between single blanks, and a pass removes every token equal to the word
// except one that directly follows a token removed in the same pass (its
// leading blank went with that match).
std::string removeArtistWords(const std::vector<std::string>& artistPieces,
                              std::string_view paddedSong) {
    std::vector<std::string> tokens = split(paddedSong, " ");
    const std::size_t count = tokens.size();
    std::vector<std::size_t> next(count), prev(count);
    for (std::size_t i = 0; i < count; ++i) {
        next[i] = i + 1;
        prev[i] = i == 0 ? npos : i - 1;
    }
    // The first and last pieces have no blank on their outer side, so no pass
    // can match them; only inner tokens are indexed.
    std::unordered_map<std::string, std::vector<std::size_t>> byWord;
    for (std::size_t i = 1; i + 1 < count; ++i) byWord[toLower(tokens[i])].push_back(i);

    for (std::size_t w = 1; w < artistPieces.size(); ++w) {
        auto found = byWord.find(toLower(artistPieces[w]));
        if (found == byWord.end()) continue;
        std::vector<std::size_t>& alive = found->second;
        std::vector<std::size_t> kept;
        std::size_t blocked = npos;
        for (std::size_t i : alive) {
            if (i == blocked) {
                kept.push_back(i);
                continue;
            }
            blocked = next[i];
            next[prev[i]] = next[i];
            prev[next[i]] = prev[i];
        }
        // At least half of a word's tokens go per pass, so repeated artist
        // words cost no more than the tokens they remove.
        alive = std::move(kept);
    }

    std::string out;
    out.reserve(paddedSong.size());
    for (std::size_t i = 0; i < count; i = next[i]) {
        if (i != 0) out.push_back(' ');
        out += tokens[i];
    }
    return out;
}

}  // namespace

std::string CleanWinampTitle(std::string_view title, bool removeBrackets) {
    std::string t = replaceAllNoCase(title, " - Winamp", "");

    // Hyphens inside words become blanks; the artist separator survives.
    t = replaceAll(t, " - ", "@@@");
    t = replaceAll(t, "-", " ");
    t = collapseBlanks(collapseBlanks(t));
    t = replaceAll(t, "@@@", " - ");
    t = collapseBlanks(t);

    for (std::string_view noise : {".wma", ".mp3", "winamp"}) t = replaceAllNoCase(t, noise, "");

    if (removeBrackets) {
        t = RemoveBlocks(t, "{", "}");
        t = RemoveBlocks(t, "(", ")");
        t = RemoveBlocks(t, "[", "]");
    }
    t = CleanEnds(collapseBlanks(t));

    cutExtension(t, 3);
    cutExtension(t, 4);

    // A leading track number: "07. Artist - Song".
    std::size_t dot = t.find(". ");
    if (dot != npos && dot >= 1 && isNumericText(std::string_view(t).substr(0, dot)))
        t.erase(0, dot + 2);
    return t;
}

DividedTitle DivideTitle(std::string_view cleanedTitle, int filterDigits) {
    DividedTitle d;
    std::string rawArtist;
    std::string_view songPart = cleanedTitle;
    std::size_t separator = cleanedTitle.find(" - ");
    if (separator != npos) {
        rawArtist = CleanEnds(cleanedTitle.substr(0, separator));
        songPart = cleanedTitle.substr(separator + 3);
    }
    d.rest = std::string(songPart);
    d.allowed = std::string(filterDigits == 0 ? kAllowedWithDigits : kAllowedLetters);
    d.fileSong = CleanEnds(filtername(songPart, d.allowed, false, true, filterDigits));
    d.fileArtist = CleanEnds(filtername(rawArtist, d.allowed, false, true, filterDigits));
    d.song = CleanEnds(filtername(songPart, d.allowed, false, false, filterDigits));
    d.artist = CleanEnds(filtername(rawArtist, d.allowed, false, false, filterDigits));
    return d;
}

std::string CreateQuery(std::string_view artist, std::string_view song, std::string_view ignored) {
    std::string a = replaceAll(" " + std::string(artist) + " ", "  ", " ");
    std::string s = replaceAll(" " + std::string(song) + " ", "  ", " ");

    // Every piece after the first counts, the empty last one too: it takes
    // double blanks out of the song, as its "  " pattern always did.
    s = removeArtistWords(split(a, " "), s);

    for (const std::string& entry : split(ignored, ";")) {
        std::string word = " " + entry + " ";
        a = replaceAllNoCase(a, word, " ");
        s = replaceAllNoCase(s, word, " ");
    }

    std::string query = CleanEnds(collapseBlanks(a + " " + s));
    if (std::count(query.begin(), query.end(), ' ') + 1 > 9) {
        a = CleanEnds(a);
        s = CleanEnds(s);
        int blanks = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == ' ' && ++blanks == 4) {
                a.resize(i);
                break;
            }
        }
        // The counter runs on into the song, so a longer artist leaves fewer
        // song words: 7, 5, 3, 1 or none.
        const auto target = 7 - static_cast<int>(std::count(a.begin(), a.end(), ' '));
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == ' ') ++blanks;
            if (blanks == target) {
                s.resize(i);
                break;
            }
        }
    }
    return CleanEnds(collapseBlanks(collapseBlanks(a + " " + s)));
}

}  // namespace cb
