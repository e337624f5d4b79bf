#pragma once
// The small codes of karaoke timings, shared by the program and the community
// service: the two-byte time code, the line key that ties a record to its
// lyrics line, the karaoke index record and the timed-lyrics stamp.
//
// Records and keys are single-byte text, as in the karaoke files and the
// index: a character is written as the low 8 bits of its code point, so a
// Latin-1 letter keeps the byte older files hold.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

// One tick is 0.2 s; every karaoke time is whole ticks from the song's start.
inline constexpr int kTicksPerSecond = 5;
inline constexpr int kMaxTimeCodeTicks = 12287;
// A record: the time code of the moment the line starts, then its line key.
inline constexpr std::size_t kKaraokeRecordLength = 4;
inline constexpr std::size_t kIndexRecordLength = 5;

// Two bytes: 64 + ticks div 64, then 64 + ticks mod 64. Negative ticks become
// 0, more than kMaxTimeCodeTicks become kMaxTimeCodeTicks.
std::string encodeTimeCode(int ticks);
// (first - 64) * 64 + (second - 64); nullopt unless `code` is two bytes whose
// first lies in 64..255 and second in 64..127.
std::optional<int> decodeTimeCode(std::string_view code);

// The first two characters that remain of a lyrics line once its blanks are
// removed and the character filter has kept letters only (the digit rule
// follows `filterDigits`); "" when fewer than two remain, so the line never
// gets a record. Single-byte text (see above).
std::string karaokeLineKey(std::string_view line, int filterDigits);
// Keys compare without regard to case (ASCII and Latin-1 letters).
bool sameLineKey(std::string_view a, std::string_view b);

// "artist - song" of the karaoke index: each name kept to letters, digits,
// "." and blanks by the character filter (not trimmed), in lower case, as
// single bytes.
std::string karaokeIndexKey(std::string_view artist, std::string_view song, int filterDigits);
// The first five bytes of the MD5 digest of an index key.
std::array<std::uint8_t, kIndexRecordLength> karaokeIndexRecord(std::string_view indexKey);
// Whether the index (five-byte records, as "kl.dbx" holds them) has the
// record at an offset that is a multiple of five; a match straddling two
// records does not count, nor does a cut record at the end.
bool karaokeIndexContains(std::string_view index,
                          const std::array<std::uint8_t, kIndexRecordLength>& record);

// "mm:ss.cc" of a tick count: minutes (at least two digits), seconds, and the
// hundredths 00, 20, 40, 60 or 80. Negative ticks count as 0.
std::string karaokeStamp(int ticks);

}  // namespace cb
