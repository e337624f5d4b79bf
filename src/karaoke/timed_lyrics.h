#pragma once
// The timed-lyrics text (an ".lrc" file beside the song's lyrics) written
// when a recording is saved: one line per lyrics row, "[" + the row's stamp
// "mm:ss.cc" + "]" + the row's text, CR LF after each (a row that was not
// timed has an empty stamp, "[]"); then an empty line and the line naming
// the program and its web address.

#include <string>
#include <string_view>
#include <vector>

#include "karaoke/karaoke_lines.h"

namespace cb {

// "Created using Cantabox (" + address + ")".
std::string timedLyricsFooter(std::string_view webAddress);

// `stamps` holds one stamp per row ("" for a row not timed; missing slots
// count as ""). The empty row the list appends is not written.
std::string buildTimedLyrics(const KaraokeLines& lines, const std::vector<std::string>& stamps,
                             std::string_view webAddress);

}  // namespace cb
