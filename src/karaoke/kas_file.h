#pragma once
// The karaoke file (".kas", beside the song's lyrics file): single-byte text
// without line ends, four fields separated by ";":
//
//   records ";" length in whole seconds ";" author ";" source address
//
// The records are 4 bytes each, a time code and a line key
// (base/karaoke_codes.h). The author is empty in files recorded here and
// filled in files from the service; the source is the address of the lyrics
// that were timed. Files are kept as the bytes read: a time code past 13
// minutes is a byte above 127, so the text is never decoded as UTF-8.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

struct KaraokeFields {
    std::string records;  // field 0: the records, concatenated
    std::string length;   // field 1: the song's length in whole seconds, as written
    std::string author;   // field 2
    std::string source;   // field 3
};

// The fields of a karaoke text, split at ";" after ";;;" is appended so that
// all four exist; anything after a fourth ";" is ignored.
KaraokeFields splitKaraokeFields(std::string_view text);

// Field 1 as a number of seconds; nullopt when it is not numeric. Fractions
// are dropped and absurd values held to a day.
std::optional<long long> karaokeLengthSeconds(std::string_view lengthField);

// What `KaraokeLoad` makes of a file's bytes: every CR LF removed; when the
// text holds "http://" but no ";http://", each "http://" gains a ";" so the
// address gets a field of its own (older files lacked it); and a text
// beginning with the byte 8 (a marker of older versions) loses its first 4
// bytes. `rewrite` says the file must be written back as `text`.
struct PreparedKaraoke {
    std::string text;
    bool rewrite = false;
};
PreparedKaraoke prepareKaraokeText(std::string_view fileBytes);

// A local recording as a file: records ";" seconds ";;" source.
std::string formatKaraokeFile(std::string_view records, long long lengthSeconds,
                              std::string_view source);

// One record of a record string; nullopt when fewer than 4 bytes remain at
// `offset` or its time code is unreadable.
struct KaraokeRecord {
    int ticks = 0;
    std::array<char, 2> key{};
    std::string_view keyView() const { return {key.data(), key.size()}; }
};
std::optional<KaraokeRecord> readKaraokeRecord(std::string_view records, std::size_t offset);

// The karaoke text with every readable record's time moved by -shiftTicks
// (a positive shift makes lines due earlier); times below 0 become 0 and
// beyond the last time code stay at it. Unreadable records, a cut record at
// the end and the other fields are kept byte for byte, so the text keeps its
// length.
std::string shiftKaraokeTimes(std::string_view text, int shiftTicks);

}  // namespace cb
