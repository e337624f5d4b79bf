/*
 * Picks a file's format from its extension, then writes lyrics into a private copy made beside the
 * file with the format's own tag fields. The copy is flushed to disk and renamed over the
 * original. Any failure along the way deletes the copy and leaves the original untouched. MP3 gets
 * separate plain and timed frames. The other formats store one text field: the timed text when
 * there is some, else the plain lyrics.
 */
#include "platform/taglib/taglib_tag_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/strings.h"

namespace cb {

namespace {

enum class Format { None, Mpeg, Flac, Vorbis, Opus, Mp4 };

// Only the part after the last "/" is searched for a ".", so a dotted folder name never counts:
// "a.b/song" is None, while "Song.MP3" is lowered and gives Mpeg.
Format formatOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return Format::None;
    const std::string extension = toLower(name.substr(dot + 1));
    if (extension == "mp3") return Format::Mpeg;
    if (extension == "flac") return Format::Flac;
    if (extension == "ogg" || extension == "oga") return Format::Vorbis;
    if (extension == "opus") return Format::Opus;
    if (extension == "m4a" || extension == "mp4" || extension == "m4b") return Format::Mp4;
    return Format::None;
}

TagLib::String utf8(const std::string& text) { return TagLib::String(text, TagLib::String::UTF8); }

// What the formats without a timed frame store: the timed lines when there are some.
const std::string& commentText(const LyricsTags& tags) {
    return tags.timedText.empty() ? tags.lyrics : tags.timedText;
}

bool writeMpeg(const std::string& path, const LyricsTags& tags) {
    // The false argument skips reading the audio properties, which writing tags does not need.
    TagLib::MPEG::File file(path.c_str(), false);
    // TagLib takes any bytes for an MPEG file; one without a single audio
    // frame is not what the player plays, and is left alone.
    if (!file.isValid() || file.firstFrameOffset() < 0) return false;
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    // Removing the old frames first leaves exactly one frame of each kind instead of stacking new
    // ones beside earlier ones.
    tag->removeFrames("USLT");
    tag->removeFrames("SYLT");
    auto* lyrics = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
    lyrics->setLanguage("XXX");
    lyrics->setText(utf8(tags.lyrics));
    tag->addFrame(lyrics);
    // Without timed lines no SYLT is added, and any old one is already gone, so the file keeps the
    // plain lyrics only.
    if (!tags.timed.empty()) {
        auto* timed = new TagLib::ID3v2::SynchronizedLyricsFrame(TagLib::String::UTF8);
        timed->setLanguage("XXX");
        timed->setTimestampFormat(TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds);
        timed->setType(TagLib::ID3v2::SynchronizedLyricsFrame::Lyrics);
        TagLib::ID3v2::SynchronizedLyricsFrame::SynchedTextList lines;
        // Each line carries its own start time in milliseconds from the beginning of the track,
        // matching the absolute timestamp format set above.
        for (const TimedTagLine& line : tags.timed)
            lines.append(TagLib::ID3v2::SynchronizedLyricsFrame::SynchedText(
                static_cast<unsigned int>(line.milliseconds), utf8(line.text)));
        timed->setSynchedText(lines);
        tag->addFrame(timed);
    }
    // Only the ID3v2 tag is rewritten; an ID3v1 or APE tag stays as it was.
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone);
}

template <typename File>
bool writeXiph(File& file, const LyricsTags& tags) {
    if (!file.isValid()) return false;
    TagLib::Ogg::XiphComment* comment = file.tag();
    if (!comment) return false;
    // The final true replaces any existing LYRICS values rather than adding a second field.
    comment->addField("LYRICS", utf8(commentText(tags)), true);
    return file.save();
}

bool writeFlac(const std::string& path, const LyricsTags& tags) {
    TagLib::FLAC::File file(path.c_str(), false);
    if (!file.isValid()) return false;
    // Unlike writeXiph, a FLAC file without a comment block gets one created here instead of
    // failing.
    file.xiphComment(true)->addField("LYRICS", utf8(commentText(tags)), true);
    return file.save();
}

bool writeMp4(const std::string& path, const LyricsTags& tags) {
    TagLib::MP4::File file(path.c_str(), false);
    if (!file.isValid() || !file.tag()) return false;
    // setItem replaces any lyrics item already present under that key.
    file.tag()->setItem("\251lyr", TagLib::MP4::Item(TagLib::StringList(utf8(commentText(tags)))));
    return file.save();
}

// Format::None falls through to false, as does any writer failure; the caller then deletes the
// copy.
bool writeTags(Format format, const std::string& path, const LyricsTags& tags) {
    switch (format) {
        case Format::Mpeg:
            return writeMpeg(path, tags);
        case Format::Flac:
            return writeFlac(path, tags);
        case Format::Vorbis: {
            TagLib::Ogg::Vorbis::File file(path.c_str(), false);
            return writeXiph(file, tags);
        }
        case Format::Opus: {
            TagLib::Ogg::Opus::File file(path.c_str(), false);
            return writeXiph(file, tags);
        }
        case Format::Mp4:
            return writeMp4(path, tags);
        case Format::None:
            break;
    }
    return false;
}

// A private copy of `path` beside it, created exclusively (never through a
// link someone placed there); "" on failure.
std::string copyBeside(const std::string& path, mode_t mode) {
    // A path without "/" uses ".", so the copy always sits in the same folder as the file, which
    // the final rename requires.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = folder + "/.cantabox-tags-XXXXXX";
    // mkstemp fills in the X's and creates a new file that no other name already used.
    const int out = ::mkstemp(name.data());
    if (out < 0) return "";
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // The original's permission bits go onto the copy, so the replaced file keeps them.
    bool ok = in >= 0 && ::fchmod(out, mode & 07777) == 0;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            ok = false;
            break;
        }
        // A short write is resumed from where it stopped; a write of 0 bytes counts as failure so
        // the loop cannot spin.
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            ok = put > 0;
            if (ok) done += put;
        }
    }
    if (in >= 0) ::close(in);
    // A failing close also counts as a failed copy.
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(name.c_str());
        return "";
    }
    return name;
}

// Flushing the copy before the rename keeps a crash from leaving the new name pointing at data not
// yet on disk.
bool syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool TagLibTagWriter::handles(std::string_view path) const {
    return formatOf(path) != Format::None;
}

TagWriteResult TagLibTagWriter::writeLyrics(const std::string& path, const LyricsTags& tags) {
    const Format format = formatOf(path);
    if (format == Format::None) return TagWriteResult::UnknownFormat;
    struct stat info {};
    // Only regular files are taken; directories, devices and missing paths give Unreadable.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return TagWriteResult::Unreadable;
    const std::string copy = copyBeside(path, info.st_mode);
    if (copy.empty()) return TagWriteResult::WriteFailed;
    // The steps run in order: tag the copy, flush it, rename it over the original. The first one
    // to fail stops the rest and deletes the copy.
    if (!writeTags(format, copy, tags) || !syncFile(copy) ||
        std::rename(copy.c_str(), path.c_str()) != 0) {
        ::unlink(copy.c_str());
        return TagWriteResult::WriteFailed;
    }
    return TagWriteResult::Written;
}

}  // namespace cb
