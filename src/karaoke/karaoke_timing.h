#pragma once
// A karaoke file's records placed on the rows of the lyrics, as playback
// places them (findKaraokeRow from the row before), for the timed lines
// written into a media file's tags and the timed-lyrics export.

#include <string>
#include <string_view>
#include <vector>

#include "karaoke/karaoke_lines.h"

namespace cb {

struct TimedRow {
    int ticks = 0;  // from the start of the song, 0.2 s each
    int row = 0;
};

// The rows of the records (field 0 of a karaoke file) in song order; records
// whose key no row near the current one holds are passed over, as playback
// passes them over.
std::vector<TimedRow> timedRows(const KaraokeLines& lines, std::string_view records);

// One stamp "mm:ss.cc" per row of `lines`, "" for a row without a record; a
// row timed twice keeps its first time.
std::vector<std::string> rowStamps(const KaraokeLines& lines, const std::vector<TimedRow>& rows);

}  // namespace cb
