/*
 * Fuzzes the title pipeline: the flag byte sets bracket removal, a digit filter from 0 to 3, the
 * wide and underscore options and the allowed alphabet, and the rest is split at its first newline
 * into a title and an ignored-word list that otherwise defaults to a fixed list. The title is
 * cleaned, divided into parts and filtered, each result checked against its input's size and UTF-8
 * state. CreateQuery runs twice, on the divided artist and song and on the raw title cut in two,
 * and must match referenceQuery.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/character_filter.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "detect/title_normalisation.h"

// Input: one flag byte, then the title, optionally "\n" and an ignored-word list.
// Checks: no crash; valid UTF-8 in, valid UTF-8 out; no output outgrows its
// input; CreateQuery agrees with the plain series of replacement passes it
// stands for.

namespace {

// CreateQuery the slow, literal way: one replacement pass per word.
std::string referenceQuery(std::string_view artist, std::string_view song,
                           std::string_view ignored) {
    using namespace cb;
    // Padding with blanks lets the first and last words be matched as " word " like any other.
    std::string a = replaceAll(" " + std::string(artist) + " ", "  ", " ");
    std::string s = replaceAll(" " + std::string(song) + " ", "  ", " ");
    // The leading blank gives split an empty first piece, which is why the loop starts at 1; each
    // artist word is removed from the song, case ignored.
    std::vector<std::string> words = split(a, " ");
    for (std::size_t i = 1; i < words.size(); ++i)
        s = replaceAllNoCase(s, " " + words[i] + " ", " ");
    for (const std::string& entry : split(ignored, ";")) {
        a = replaceAllNoCase(a, " " + entry + " ", " ");
        s = replaceAllNoCase(s, " " + entry + " ", " ");
    }
    std::string q = CleanEnds(replaceAll(a + " " + s, "  ", " "));
    // Nine or more blanks means at least ten words, so both parts are shortened.
    if (std::count(q.begin(), q.end(), ' ') >= 9) {
        a = CleanEnds(a);
        s = CleanEnds(s);
        int c = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] == ' ' && ++c == 4) {
                a.resize(i);
                break;
            }
        // c is not reset, so the song loop starts from the artist's blank count: for artist "A B"
        // and a long song, c is 1 and target 6, and the song is cut before its fifth blank,
        // keeping five words.
        int target = 7 - static_cast<int>(std::count(a.begin(), a.end(), ' '));
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == ' ') ++c;
            if (c == target) {
                s.resize(i);
                break;
            }
        }
    }
    return CleanEnds(replaceAll(replaceAll(a + " " + s, "  ", " "), "  ", " "));
}

void checkQuery(std::string_view artist, std::string_view song, std::string_view ignored,
                bool validIn) {
    std::string query = cb::CreateQuery(artist, song, ignored);
    // CreateQuery may only remove text and join the two parts with one blank, so it can never
    // exceed their sizes plus one.
    if (query.size() > artist.size() + song.size() + 1) __builtin_trap();
    // Valid UTF-8 out is demanded only for valid UTF-8 in.
    if (validIn && !cb::isValidUtf8(query)) __builtin_trap();
    // The reference is quadratic; keep its inputs small.
    if (artist.size() + song.size() <= 1024 && query != referenceQuery(artist, song, ignored))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    const bool removeBrackets = flags & 1;
    // Bits 1 and 2 give a digit filter mode from 0 to 3.
    const int filterDigits = (flags >> 1) & 3;
    const bool wide = flags & 8;
    const bool underscore = flags & 16;

    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view title = input;
    std::string_view ignored =
        "I;the;you;a;in;at;th;st;rd;various;artist;track;unknown;kbps;vbr;mp3";
    // A newline makes the text after it the ignored list, replacing the default even when that
    // text is empty.
    if (std::size_t cut = input.find('\n'); cut != std::string_view::npos) {
        title = input.substr(0, cut);
        ignored = input.substr(cut + 1);
    }
    const bool valid = cb::isValidUtf8(title);

    std::string clean = cb::CleanWinampTitle(title, removeBrackets);
    if (clean.size() > title.size()) __builtin_trap();
    if (valid && !cb::isValidUtf8(clean)) __builtin_trap();

    cb::DividedTitle d = cb::DivideTitle(clean, filterDigits);
    for (const std::string* part : {&d.song, &d.artist, &d.fileSong, &d.fileArtist, &d.rest}) {
        if (part->size() > clean.size()) __builtin_trap();
        if (valid && !cb::isValidUtf8(*part)) __builtin_trap();
    }
    checkQuery(d.artist, d.song, ignored, valid);

    // The raw title as artist and song too: blanks, case and repeats the
    // filters would have smoothed out.
    std::size_t half = title.find(" - ");
    // Without " - " the title is cut at its middle byte, which may fall inside a multibyte
    // character, so each half's UTF-8 state is checked on its own below.
    if (half == std::string_view::npos) half = title.size() / 2;
    // The song half keeps the " - " itself, so separators and raw blanks reach CreateQuery.
    std::string_view artist = title.substr(0, half), song = title.substr(half);
    checkQuery(artist, song, ignored, cb::isValidUtf8(artist) && cb::isValidUtf8(song));

    // Bit 5 narrows the allowed set to lowercase letters.
    std::string_view allowed =
        (flags & 32) ? std::string_view("abcdefghijklmnopqrstuvwxyz") : cb::kAllowedWithDigits;
    std::string filtered = cb::filtername(title, allowed, wide, underscore, filterDigits);
    if (filtered.size() > title.size()) __builtin_trap();
    if (valid && !cb::isValidUtf8(filtered)) __builtin_trap();
    return 0;
}
