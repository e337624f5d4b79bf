#pragma once
// Reading timed lyrics in the common ".lrc" form other players and lyrics
// programs write:
//
//   [ar:Artist]                  tags of other kinds are ignored
//   [offset:+250]                milliseconds; a positive offset shows lines earlier
//   [00:12.34]First line         [mm:ss], [mm:ss.x], [mm:ss.xx], [mm:ss.xxx],
//   [01:02:03.45]Late line       [mm:ss:xx] and [hh:mm:ss.xx] stamps
//   [00:20.00][01:20.00]Chorus   several stamps share one line
//   [00:30.00]<00:30.10>Word     word stamps inside the text are dropped
//
// The bytes may start with a byte-order mark (UTF-8, or UTF-16 of either
// order), use CR LF, LF or CR alone, and be in a legacy code page. Anything
// else on a line, and lines without stamps, are ignored; nonsense gives an
// empty document.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Input beyond this is not read; stamps beyond the second cap are dropped.
inline constexpr std::size_t kLrcInputCap = 4 * 1024 * 1024;
inline constexpr std::size_t kLrcStampCap = 100000;

struct LrcStamp {
    long long milliseconds = 0;  // the offset applied, at 0 at least
    std::size_t text = 0;        // index into LrcDocument::texts
};

struct LrcDocument {
    std::vector<std::string> texts;  // each timed line's text, UTF-8, trimmed
    std::vector<LrcStamp> stamps;    // in time order; equal times keep the file's order
    long long offsetMilliseconds = 0;
};

LrcDocument parseLrc(std::string_view bytes);

}  // namespace cb
