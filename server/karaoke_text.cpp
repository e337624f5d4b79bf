/*
 * Parses and builds the karaoke texts the program exchanges: record strings into ticks and line
 * keys, "mm:ss" into seconds, and records, length, author and source into the file text.
 * coversSong() applies the posting check to parsed records. syncedLyrics() splits lyrics with
 * lyricsLines(), keys each line, and matches records to lines within a small window around the
 * last match, then writes LRC lines.
 */
#include "server/karaoke_text.h"

#include <charconv>

#include "base/karaoke_codes.h"

namespace cb {
namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Line keys hold letters only; older files may carry Latin-1 ones.
bool isKeyByte(char c) { return isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0xC0; }

// The whole text must be consumed: "", " 5" and "+5" fail, and values that overflow int fail. "-3"
// passes here and is left for the caller to refuse.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// How far the program looks for a record's line: ahead, then back.
constexpr int kLookAhead = 5;
constexpr int kLookBack = 3;

}  // namespace

// Each record is read as a two-byte time code followed by a two-byte key; one bad record rejects
// the whole string.
std::optional<std::vector<KaraokeRecord>> parseKaraokeRecords(std::string_view records) {
    if (records.empty() || records.size() % kKaraokeRecordLength != 0 ||
        records.size() > kMaxKaraokeRecords)
        return std::nullopt;
    std::vector<KaraokeRecord> parsed;
    parsed.reserve(records.size() / kKaraokeRecordLength);
    for (std::size_t at = 0; at < records.size(); at += kKaraokeRecordLength) {
        const std::optional<int> ticks = decodeTimeCode(records.substr(at, 2));
        const std::string_view key = records.substr(at + 2, 2);
        if (!ticks || !isKeyByte(key[0]) || !isKeyByte(key[1])) return std::nullopt;
        parsed.push_back({*ticks, std::string(key)});
    }
    return parsed;
}

// "3:07" and "3:7" both give 187. "3:60", "-1:00" and "1000:00" are refused.
std::optional<int> parseSongTime(std::string_view time) {
    const std::size_t colon = time.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<int> minutes = wholeNumber(time.substr(0, colon));
    const std::optional<int> seconds = wholeNumber(time.substr(colon + 1));
    if (!minutes || !seconds || *minutes < 0 || *minutes > 999 || *seconds < 0 || *seconds > 59)
        return std::nullopt;
    return *minutes * 60 + *seconds;
}

// Both checks are fractions of the song's length in ticks. With the first record at 10% and the
// last at 90%, the result is true; with the last record at 30%, it is false. A length of 0 or less
// returns false before dividing.
bool coversSong(const std::vector<KaraokeRecord>& records, int seconds) {
    if (records.empty() || seconds <= 0) return false;
    const double ticks = seconds * static_cast<double>(kTicksPerSecond);
    return records.front().ticks / ticks < 0.45 && records.back().ticks / ticks > 0.4;
}

// Parts are joined by ';' without escaping.
std::string karaokeFileText(std::string_view records, long long seconds, std::string_view author,
                            std::string_view source) {
    std::string text(records);
    text += ';';
    text += std::to_string(seconds);
    text += ';';
    text += author;
    text += ';';
    text += source;
    return text;
}

// "a\r\nb\n" gives "a", "b" and a final empty line. Empty input gives one empty line.
std::vector<std::string> lyricsLines(std::string_view lyrics) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= lyrics.size()) {
        std::size_t end = lyrics.find('\n', start);
        if (end == std::string_view::npos) end = lyrics.size();
        std::string_view line = lyrics.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == lyrics.size()) break;
        start = end + 1;
    }
    return lines;
}

std::string syncedLyrics(std::string_view lyrics, const std::vector<KaraokeRecord>& records) {
    const std::vector<std::string> lines = lyricsLines(lyrics);
    std::vector<std::string> keys;
    keys.reserve(lines.size());
    for (const std::string& line : lines) keys.push_back(karaokeLineKey(line, 0));

    const int count = static_cast<int>(lines.size());
    std::vector<int> ticks(lines.size(), -1);
    // Starting at -1, the first record searches rows 0 to 4.
    int current = -1;
    bool matched = false;
    for (const KaraokeRecord& record : records) {
        int found = -1;
        // With current at 10, rows 11 to 15 are tried first, then 10, 9, 8 and 7. A matching line
        // ahead wins over one behind.
        for (int row = current + 1; row <= current + kLookAhead && row < count && found < 0; ++row)
            if (!keys[row].empty() && sameLineKey(keys[row], record.key)) found = row;
        for (int row = current; row >= current - kLookBack && row >= 0 && found < 0; --row)
            if (!keys[row].empty() && sameLineKey(keys[row], record.key)) found = row;
        // An unmatched record is skipped and leaves current where it was.
        if (found < 0) continue;
        current = found;
        matched = true;
        // A line keeps the time of the first record that matched it; later records that match it
        // again only move current.
        if (ticks[found] < 0) ticks[found] = record.ticks;
    }
    if (!matched) return {};

    std::string lrc;
    // Lines before the first timed line get time 0.
    int previous = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (ticks[i] >= 0) previous = ticks[i];
        lrc += '[' + karaokeStamp(previous) + ']' + lines[i] + '\n';
    }
    return lrc;
}

}  // namespace cb
