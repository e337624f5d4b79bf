#pragma once
// Turning timed lyrics from another program (an ".lrc" file dropped on the
// view, pasted, or found beside the playing file) into the song's karaoke
// file: each stamp's line is matched by its line key to a row of the cached
// lyrics, in song order, and becomes a record.
//
// Matching follows playback's own search (karaoke_lines.h): a stamp takes the
// row playback would find from the row matched last, so the imported timing
// plays back on the rows it was matched to. A line further ahead is taken only
// when its whole text is the same (the cached lyrics hold lines the stamps
// skip); records at the same time are added on the rows between, so playback
// can follow the jump. Stamps whose line the lyrics lack are left out.

#include <cstddef>
#include <string>
#include <string_view>

#include "karaoke/karaoke_lines.h"

namespace cb {

// How far ahead of the row matched last a line of the same text is looked for.
inline constexpr int kImportReach = 20;

struct LrcImport {
    std::string records;      // the karaoke records; empty when nothing matched
    std::string karaokeFile;  // records ";" length ";;" source, or empty
    std::size_t stamps = 0;   // stamps read
    std::size_t matched = 0;  // stamps that became a record (rows between not counted)
};

// `lines` are the karaoke list's rows (the lyrics shown); `source` is the
// address the lyrics came from, kept in the file so the keys can be matched to
// that text later. Stamps beyond the last time code (about 41 minutes) are
// dropped.
LrcImport importLrc(std::string_view lrcBytes, const KaraokeLines& lines, long long lengthSeconds,
                    std::string_view source, int filterDigits);

}  // namespace cb
