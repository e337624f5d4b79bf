/*
 * Reads, repairs, builds and retimes karaoke texts as raw bytes. prepareKaraokeText normalises a
 * file's bytes before they are split, and splitKaraokeFields and karaokeLengthSeconds take the
 * text apart. formatKaraokeFile builds a new file from its parts. readKaraokeRecord decodes one
 * four-byte record, and shiftKaraokeTimes uses it to rewrite time codes in place.
 */
#include "karaoke/kas_file.h"

#include <algorithm>
#include <cmath>

#include "base/karaoke_codes.h"
#include "base/numbers.h"
#include "base/strings.h"

namespace cb {

namespace {

// The upper bound for field 1: one day in seconds.
constexpr long long kLongestSongSeconds = 24 * 60 * 60;
constexpr unsigned char kOldMarker = 8;
constexpr std::size_t kOldMarkerLength = 4;

// Everything before the first ';', or the whole text when it has none.
std::string_view recordsPart(std::string_view text) { return text.substr(0, text.find(';')); }

}  // namespace

KaraokeFields splitKaraokeFields(std::string_view text) {
    // The appended separators guarantee four parts. For example, "AB" becomes "AB;;;", which
    // splits into "AB", "", "" and "".
    const std::string padded = std::string(text) + ";;;";
    std::string_view rest = padded;
    std::array<std::string, 4> parts;
    for (std::string& part : parts) {
        const std::size_t cut = rest.find(';');
        part = std::string(rest.substr(0, cut));
        // Once no ';' remains, `rest` becomes empty, so every later part stays empty.
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    return {std::move(parts[0]), std::move(parts[1]), std::move(parts[2]), std::move(parts[3])};
}

std::optional<long long> karaokeLengthSeconds(std::string_view lengthField) {
    if (!isNumericText(lengthField)) return std::nullopt;
    const double seconds = leadingNumber(lengthField);
    // For a non-finite value, positive infinity counts as a full day, and negative infinity and
    // NaN count as 0.
    if (!std::isfinite(seconds)) return seconds > 0 ? kLongestSongSeconds : 0;
    // The fraction is dropped first, then the value is held to [0, one day]. For example, 215.9
    // gives 215 and -3 gives 0.
    return static_cast<long long>(
        std::clamp(std::trunc(seconds), 0.0, static_cast<double>(kLongestSongSeconds)));
}

PreparedKaraoke prepareKaraokeText(std::string_view fileBytes) {
    PreparedKaraoke prepared;
    prepared.text = replaceAll(fileBytes, "\r\n", "");
    if (prepared.text.find(";http://") == std::string::npos &&
        prepared.text.find("http://") != std::string::npos)
        prepared.text = replaceAll(prepared.text, "http://", ";http://");
    if (!prepared.text.empty() && static_cast<unsigned char>(prepared.text[0]) == kOldMarker) {
        // std::min keeps the erase within a text shorter than four bytes.
        prepared.text.erase(0, std::min(kOldMarkerLength, prepared.text.size()));
        prepared.rewrite = true;
    }
    return prepared;
}

std::string formatKaraokeFile(std::string_view records, long long lengthSeconds,
                              std::string_view source) {
    std::string file(records);
    file += ';';
    file += std::to_string(lengthSeconds);
    file += ";;";
    file += source;
    return file;
}

std::optional<KaraokeRecord> readKaraokeRecord(std::string_view records, std::size_t offset) {
    // Testing `offset` first also keeps `size() - offset` from wrapping around below zero.
    if (offset > records.size() || records.size() - offset < kKaraokeRecordLength)
        return std::nullopt;
    const std::optional<int> ticks = decodeTimeCode(records.substr(offset, 2));
    if (!ticks) return std::nullopt;
    KaraokeRecord record;
    record.ticks = *ticks;
    record.key = {records[offset + 2], records[offset + 3]};
    return record;
}

std::string shiftKaraokeTimes(std::string_view text, int shiftTicks) {
    std::string shifted(text);
    // Only field 0 is walked, so a byte past the first ';' is never read as a record.
    const std::size_t end = recordsPart(text).size();
    // A cut tail shorter than one record fails this condition and is left untouched.
    for (std::size_t at = 0; at + kKaraokeRecordLength <= end; at += kKaraokeRecordLength) {
        const std::optional<KaraokeRecord> record = readKaraokeRecord(text, at);
        if (!record) continue;
        // The subtraction is done in long long before clamping. For example, ticks 3 with a shift
        // of 5 give -2, which is written as 0.
        const long long moved = static_cast<long long>(record->ticks) - shiftTicks;
        const std::string code = encodeTimeCode(
            static_cast<int>(std::clamp(moved, 0LL, static_cast<long long>(kMaxTimeCodeTicks))));
        // Only the record's two time-code bytes at `at` are replaced; its key bytes stay.
        shifted.replace(at, 2, code);
    }
    return shifted;
}

}  // namespace cb
