#pragma once
// Lyrics into a media file's own tags: MP3 (ID3v2 USLT, and SYLT with timed
// lines), FLAC and Ogg Vorbis/Opus (the LYRICS comment) and MP4/M4A (the
// "\xA9lyr" item). The file is replaced whole and atomically, its audio data
// untouched; a failure leaves it as it was.

#include <string>
#include <string_view>
#include <vector>

namespace cb {

struct TimedTagLine {
    int milliseconds = 0;
    std::string text;  // UTF-8
};

struct LyricsTags {
    std::string lyrics;  // UTF-8, line ends "\n"
    // Karaoke: the timed lines (MP3's SYLT frame) and the same as timed-lyrics
    // text ("[mm:ss.cc]line" per line), which the formats without a timed
    // frame store in place of the plain lyrics.
    std::vector<TimedTagLine> timed;
    std::string timedText;
};

enum class TagWriteResult { Written, UnknownFormat, Unreadable, WriteFailed };

class TagWriter {
public:
    virtual ~TagWriter() = default;
    // Whether the file's name is of a kind the writer handles (by extension).
    virtual bool handles(std::string_view path) const = 0;
    virtual TagWriteResult writeLyrics(const std::string& path, const LyricsTags& tags) = 0;
};

}  // namespace cb
