/*
 * Implements the karaoke codes: two-byte time codes offset from 64, line and index keys that the
 * character filter cuts and toSingleBytes reduces to one byte per code point, the MD5-prefix
 * lookup over five-byte index records, and the timed-lyrics stamp. foldByte gives sameLineKey and
 * karaokeIndexKey the same Latin-1 lower case.
 */
#include "base/karaoke_codes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/character_filter.h"
#include "base/md5.h"
#include "base/utf8.h"

namespace cb {

namespace {

constexpr std::string_view kLineKeyAllowed = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kIndexKeyAllowed = "abcdefghijklmnopqrstuvwxyz1234567890. ";

// Each code point as its low 8 bits; a broken UTF-8 byte stays as it is.
std::string toSingleBytes(std::string_view text, std::size_t limit = std::string_view::npos) {
    std::string bytes;
    // Stops once limit bytes are out, so a limit of 2 decodes only two code points; a code point
    // above 255 keeps its low byte alone, e.g. U+0141 becomes 0x41.
    for (std::size_t pos = 0; pos < text.size() && bytes.size() < limit;) {
        const Utf8Step step = decodeUtf8At(text, pos);
        bytes += static_cast<char>(step.codePoint & 0xFF);
        pos += step.length;
    }
    return bytes;
}

// Lower case of a single byte read as Latin-1.
unsigned char foldByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Latin-1 capitals 0xC0 to 0xDE move to their small letters, e.g. 0xC0 to 0xE0; 0xD7 is not a
    // letter and stays as it is.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}

}  // namespace

std::string encodeTimeCode(int ticks) {
    // Clamping keeps the first byte at most 64 + 191 = 255; e.g. 100 ticks give 65 ('A') then 100
    // ('d').
    const int n = std::clamp(ticks, 0, kMaxTimeCodeTicks);
    return {static_cast<char>(64 + n / 64), static_cast<char>(64 + n % 64)};
}

std::optional<int> decodeTimeCode(std::string_view code) {
    if (code.size() != 2) return std::nullopt;
    const int first = static_cast<unsigned char>(code[0]);
    const int second = static_cast<unsigned char>(code[1]);
    // The first byte is at most 255 as an unsigned char, so only its lower bound needs checking.
    if (first < 64 || second < 64 || second > 127) return std::nullopt;
    return (first - 64) * 64 + (second - 64);
}

std::string karaokeLineKey(std::string_view line, int filterDigits) {
    std::string packed;
    packed.reserve(line.size());
    for (const char c : line)
        if (c != ' ') packed += c;
    const std::string key =
        toSingleBytes(filtername(packed, kLineKeyAllowed, false, false, filterDigits), 2);
    // Fewer than two kept characters leave the key shorter than 2, and the line gets no key.
    return key.size() == 2 ? key : std::string();
}

bool sameLineKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldByte(static_cast<unsigned char>(x)) ==
                      foldByte(static_cast<unsigned char>(y));
           });
}

std::string karaokeIndexKey(std::string_view artist, std::string_view song, int filterDigits) {
    std::string key =
        toSingleBytes(filtername(artist, kIndexKeyAllowed, false, false, filterDigits)) + " - " +
        toSingleBytes(filtername(song, kIndexKeyAllowed, false, false, filterDigits));
    for (char& c : key) c = static_cast<char>(foldByte(static_cast<unsigned char>(c)));
    return key;
}

std::array<std::uint8_t, kIndexRecordLength> karaokeIndexRecord(std::string_view indexKey) {
    const auto digest = md5Digest(indexKey);
    std::array<std::uint8_t, kIndexRecordLength> record{};
    std::copy_n(digest.begin(), kIndexRecordLength, record.begin());
    return record;
}

bool karaokeIndexContains(std::string_view index,
                          const std::array<std::uint8_t, kIndexRecordLength>& record) {
    for (std::size_t at = 0; at + kIndexRecordLength <= index.size(); at += kIndexRecordLength)
        if (std::memcmp(index.data() + at, record.data(), kIndexRecordLength) == 0) return true;
    return false;
}

std::string karaokeStamp(int ticks) {
    const int n = std::max(ticks, 0);
    const int seconds = n / kTicksPerSecond;
    char text[32];
    // E.g. 367 ticks: 73 seconds give 01:13, and 367 mod 5 = 2 ticks give 40 hundredths, so
    // "01:13.40".
    std::snprintf(text, sizeof text, "%02d:%02d.%02d", seconds / 60, seconds % 60,
                  (n % kTicksPerSecond) * 20);
    return text;
}

}  // namespace cb
