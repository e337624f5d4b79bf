/*
 * Builds karaoke records from a parsed LRC document. It walks the time-sorted stamps and matches
 * each stamp's line to a lyrics row, searching from the row matched last. A stamp within
 * playback's search reach becomes one record. Otherwise importLrc scans further ahead for a row
 * with the same key and comparable text, and bridgeTo adds same-time records on the rows between
 * so that playback can follow. `current` is the only state carried from one stamp to the next.
 */
#include "karaoke/lrc_import.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/karaoke_codes.h"
#include "karaoke/kas_file.h"
#include "karaoke/lrc_reader.h"

namespace cb {

namespace {

// Integer division: a stamp's milliseconds divided by this give its tick, truncated.
constexpr long long kMillisecondsPerTick = 1000 / kTicksPerSecond;

// Letters and digits in ASCII lower case, other code points kept: two
// spellings of a line that differ in punctuation or case compare equal.
std::string comparable(std::string_view line) {
    std::string kept;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept, so multibyte UTF-8 sequences survive whole; ASCII
        // punctuation and spaces are dropped.
        if (byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
            kept += c;
        else if (c >= 'A' && c <= 'Z')
            kept += static_cast<char>(c + ('a' - 'A'));
    }
    return kept;
}

void appendRecord(std::string& records, long long ticks, std::string_view key) {
    records += encodeTimeCode(static_cast<int>(ticks));
    records += key;
}

// The row of a line found further ahead than playback looks, with the records
// that lead playback to it from `current`: rows between, each the first of its
// key within reach of the one before. Nullopt when no such path exists.
std::optional<int> bridgeTo(const KaraokeLines& lines, int current, int target, long long ticks,
                            std::string& records) {
    std::string bridge;
    int at = current;
    // While the target lies beyond playback's reach from `at`, one hop forward is taken per pass.
    while (target - at > kRowsAhead) {
        int step = -1;
        // The search runs from the farthest reachable row back, so each hop covers as many rows as
        // it can. A row qualifies only if the search from `at` lands on that very row, not on an
        // earlier row with the same key.
        for (int row = at + kRowsAhead; row > at && step < 0; --row) {
            const std::optional<RowMatch> found = findKaraokeRow(lines, at, lines.key(row));
            if (found && found->row == row) step = row;
        }
        if (step < 0) return std::nullopt;
        // Each row in between gets the target stamp's time, so playback passes through them all in
        // the same tick.
        appendRecord(bridge, ticks, lines.key(step));
        at = step;
    }
    const std::optional<RowMatch> found = findKaraokeRow(lines, at, lines.key(target));
    if (!found || found->row != target) return std::nullopt;
    // The bridge joins `records` only after the whole path is found, so a failed bridge leaves
    // `records` unchanged.
    records += bridge;
    appendRecord(records, ticks, lines.key(target));
    return target;
}

}  // namespace

LrcImport importLrc(std::string_view lrcBytes, const KaraokeLines& lines, long long lengthSeconds,
                    std::string_view source, int filterDigits) {
    LrcImport result;
    const LrcDocument lrc = parseLrc(lrcBytes);
    result.stamps = lrc.stamps.size();
    // With no stamps or no lyrics rows, the result holds only the stamp count; the records and the
    // file stay empty.
    if (lrc.stamps.empty() || lines.lyricsRows() == 0) return result;

    std::vector<std::string> keys;
    std::vector<std::string> texts;
    keys.reserve(lrc.texts.size());
    texts.reserve(lrc.texts.size());
    for (const std::string& text : lrc.texts) {
        keys.push_back(karaokeLineKey(text, filterDigits));
        texts.push_back(comparable(text));
    }
    // Each row's comparable text is computed on first use and cached, because only rows beyond the
    // reach are ever compared.
    std::vector<std::optional<std::string>> rows(static_cast<std::size_t>(lines.count()));
    auto rowText = [&](int row) -> const std::string& {
        std::optional<std::string>& slot = rows[static_cast<std::size_t>(row)];
        if (!slot) slot = comparable(lines.line(row));
        return *slot;
    };

    int current = -1;
    for (const LrcStamp& stamp : lrc.stamps) {
        // At 0.2 s per tick (karaoke_timing.h), a stamp at 12 345 ms becomes tick 61.
        const long long ticks = stamp.milliseconds / kMillisecondsPerTick;
        // Because parseLrc sorts the stamps, every later stamp is also too late.
        if (ticks > kMaxTimeCodeTicks) break;  // the stamps are in time order
        const std::string& key = keys[stamp.text];
        // A line that yields no key, such as a blank one, can match no row.
        if (key.empty()) continue;
        if (const std::optional<RowMatch> found = findKaraokeRow(lines, current, key)) {
            // The record takes the row's own key rather than the stamp's, so playback finds
            // exactly that row.
            appendRecord(result.records, ticks, lines.key(found->row));
            current = found->row;
            ++result.matched;
            continue;
        }
        const std::string& wanted = texts[stamp.text];
        const int last = std::min(current + kImportReach, lines.count() - 1);
        // Rows within playback's reach already failed the search above, so the scan starts just
        // past them. It ends kImportReach rows past `current`, or at the last row.
        for (int row = current + kRowsAhead + 1; row <= last; ++row) {
            // Both the line key and the comparable whole text must match.
            if (!sameLineKey(lines.key(row), key) || rowText(row) != wanted) continue;
            if (const std::optional<int> reached =
                    bridgeTo(lines, current, row, ticks, result.records)) {
                current = *reached;
                ++result.matched;
            }
            // Only the first candidate is tried: if no bridge reaches it, the stamp is dropped.
            break;
        }
    }
    // A karaoke file is produced only when at least one record was made.
    if (!result.records.empty())
        result.karaokeFile = formatKaraokeFile(result.records, lengthSeconds, source);
    return result;
}

}  // namespace cb
